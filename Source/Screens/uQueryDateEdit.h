#pragma once
// The date edits of the history screen's tool bar: a date shown "yyyy-mm-dd" with a drop-down
// calendar, in the skin's edit colours, and its caption label to its left. (It takes the place of
// the kit's date edit until that exists.)

#include "Platform/Text/DateTime.h"
#include "Platform/Vcl/Controls.h"

#include <string>
#include <string_view>

class QDateEdit;

namespace vcl {
class TLabel;
}

class TQueryDateEdit : public vcl::TCustomControl {
    VCL_CLASS(TQueryDateEdit, vcl::TCustomControl)
public:
    explicit TQueryDateEdit(vcl::TComponent* owner);

    text::TDateTime Date() const;
    void SetDate(text::TDateTime date);
    // The date as shown, "yyyy-mm-dd".
    std::string Text() const;

    // The caption label beside the edit, made with the edit's owner and parent.
    vcl::TLabel& BoundLabel();
    void SetLabelCaption(std::string_view caption);
    // Colour of the face, of the frame and of the face while focused.
    void SetEditColors(vcl::TColor color, vcl::TColor frame, vcl::TColor focus);
    void SetFontName(std::string_view name);

    QDateEdit& Editor() const { return *editor_; }
    void SetParent(vcl::TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void Paint() override;

private:
    void PlaceLabel();
    void ApplyColors();

    QDateEdit* editor_ = nullptr; // a child widget
    vcl::TLabel* label_ = nullptr;
    vcl::TColor color_ = vcl::clWindow, frame_ = vcl::clBtnShadow, focus_ = vcl::clWindow;
};
