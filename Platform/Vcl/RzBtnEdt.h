#pragma once
// The Raize button edit: the platform's edit with a main button and an alternate button inside
// its right edge. A button shows the picture of its kind (the custom kind: its glyph text), takes
// no focus, and its click runs OnButtonClick or OnAltBtnClick. The text keeps clear of the
// buttons.

#include "Platform/Vcl/StdCtrls.h"

#include <memory>
#include <string>
#include <string_view>

class QToolButton;

namespace vcl {

enum class TButtonKind {
    bkCustom,
    bkLookup,
    bkDropDown,
    bkCalendar,
    bkAccept,
    bkReject,
    bkFolder,
    bkFind,
    bkSearch,
    bkCalc
};

class TRzButtonEdit : public TCustomEdit {
    VCL_CLASS(TRzButtonEdit, TCustomEdit)
public:
    static constexpr int DefaultButtonWidth = 17;

    explicit TRzButtonEdit(TComponent* owner);
    ~TRzButtonEdit() override;

    TButtonKind ButtonKind() const { return buttonKind_; }
    void SetButtonKind(TButtonKind value);
    TButtonKind AltBtnKind() const { return altBtnKind_; }
    void SetAltBtnKind(TButtonKind value);
    bool ButtonVisible() const { return buttonVisible_; }
    void SetButtonVisible(bool value);
    bool AltBtnVisible() const { return altBtnVisible_; }
    void SetAltBtnVisible(bool value);
    // What a button of the custom kind shows.
    void SetButtonGlyphText(std::string_view value);
    void SetAltBtnGlyphText(std::string_view value);
    void SetButtonHint(std::string_view value);
    void SetAltBtnHint(std::string_view value);

    TNotifyEvent OnButtonClick, OnAltBtnClick;
    // A click on the button, as the user's.
    virtual void ButtonClick();
    virtual void AltBtnClick();

    QToolButton* MainButton() const { return button_.get(); }
    QToolButton* AltButton() const { return altBtn_.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void EnabledChanged() override;

private:
    void ShowKind(QToolButton& button, TButtonKind kind, const std::string& glyphText);
    void ArrangeButtons();

    std::unique_ptr<QToolButton> button_, altBtn_;
    TButtonKind buttonKind_ = TButtonKind::bkLookup;
    TButtonKind altBtnKind_ = TButtonKind::bkLookup;
    std::string buttonGlyphText_, altBtnGlyphText_;
    bool buttonVisible_ = true;
    bool altBtnVisible_ = false;
};

} // namespace vcl
