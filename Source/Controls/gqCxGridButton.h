#pragma once
// The grid's in-cell button editor: a row of small image buttons read from the cell's text and
// a report of the button the user pressed. "0 1 -2=买入,卖出,撤单" shows images 0, 1 and 2 (the
// last greyed) and, over the second button, the hint "卖出". Registered with the grid as
// "GridButton|Represents a GridButton control that allows selecting an option".

#include "Platform/Grid/GridEditors.h"
#include "Platform/Grid/GridView.h"
#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/ImgList.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The token of no button.
inline constexpr int NoGridButton = INT_MAX;
// A cell shows at most this many buttons; tokens after them are ignored.
inline constexpr std::size_t MaxGridButtons = 64;

inline constexpr std::string_view GridButtonDescription =
    "GridButton|Represents a GridButton control that allows selecting an option";

// The tokens of the button part of a cell text (up to the first "=" or control character): "-"
// and digits build a token, any other character ends it. A token of zero or more shows that
// image, a negative one image |token| greyed; an empty token or one that is no 32-bit number reads
// as -1.
std::vector<int> ReadGridButtonTokens(std::string_view cellText);
// The captions after the first "=", split at commas; at least `count` of them.
std::vector<std::string> ReadGridButtonCaptions(std::string_view cellText, std::size_t count);
// Where `count` buttons of `width` x `height` lie in `rect` with `margin` between them and the
// edge: centred with equal gaps, from the left, or from the right (in token order either way).
std::vector<vcl::TRect> LayoutGridButtons(const vcl::TRect& rect, std::size_t count, int width,
                                          int height, int margin, vcl::TAlignment alignment);

// The token of the button pressed, negative for a greyed one.
using TGridButtonClickEvent = std::function<void(vcl::TComponent* sender, int index)>;

class TgqCustomGridButtonProperties;

// What one cell shows and where the mouse is over it.
class TgqCustomGridButtonViewInfo {
public:
    vcl::TAlignment Alignment = vcl::taLeftJustify;
    // 0 normal, 1 hot, 2 pressed, 3 disabled.
    int ButtonState = 0;
    vcl::TPoint HotPoint{-1, -1};
    int Margin = 8;
    const vcl::TCustomImageList* ImageList = nullptr;
    // The token under the hot point; NoGridButton for none.
    int HotButton = NoGridButton;
    // The cell text of the buttons.
    std::string Text;
    // The cell's client rectangle; the editor shows no text of its own.
    vcl::TRect ButtonArea{}, TextArea{};

    // The background is the grid's; then each button's image, the hot one a pixel higher.
    void DrawButtons(vcl::TCanvas& canvas) const;
    // The token of the first button holding the point; NoGridButton for none.
    int ButtonAtPoint(vcl::TPoint point) const;
    // The place of that button among the buttons; -1 for none.
    int ButtonIndexAtPoint(vcl::TPoint point) const;
    // The hot button again from the hot point; true when it changed.
    bool UpdateHotButton();
    // The caption of the hovered button and where it shows (4 right of and 24 below the hot
    // point); empty without one.
    std::string GetHintText(vcl::TPoint& at) const;

private:
    // The buttons over a rectangle: for drawing the client rectangle grown by a pixel, for hit
    // tests the client rectangle itself.
    std::vector<vcl::TRect> Layout(const vcl::TRect& rect, std::size_t count) const;
};

// Makes a cell's view info from the properties, the cell's text and the mouse.
class TgqCustomGridButtonViewData {
public:
    explicit TgqCustomGridButtonViewData(const TgqCustomGridButtonProperties& properties)
        : properties_(properties) {}
    void Calculate(const grid::TcxEditCell& cell, TgqCustomGridButtonViewInfo& info) const;

private:
    const TgqCustomGridButtonProperties& properties_;
};

// The look of the stand-alone editor.
class TgqGridButtonStyle : public grid::TcxStyle {};

class TgqCustomGridButtonProperties : public grid::TcxCustomEditProperties {
public:
    TgqCustomGridButtonProperties();

    // Not owned; forgotten when the list goes.
    vcl::TCustomImageList* ImageList() const { return imageLink_.Sender(); }
    void SetImageList(vcl::TCustomImageList* list);
    const std::string& ImageIndexs() const { return imageIndexs_; }
    void SetImageIndexs(std::string_view value);
    // Pixels between the buttons and to the edge (left or right alignment); 8 at creation.
    int Margin() const { return margin_; }
    void SetMargin(int value);
    const std::string& CaptionLists() const { return captionLists_; }
    void SetCaptionLists(std::string_view value);

    // From other button properties: the base properties, the image list, the indexes, the
    // captions and the margin, in one update; from others the base properties only.
    void Assign(const grid::TcxCustomEditProperties& source) override;

    void PaintCell(vcl::TCanvas& canvas, const grid::TcxEditCell& cell) override;
    // Passes the pressed button's token to OnButtonClick.
    void CellPressed(const grid::TcxEditCell& cell, vcl::TComponent* sender) override;
    std::string CellHint(const grid::TcxEditCell& cell, vcl::TPoint& at) const override;

protected:
    TGridButtonClickEvent onButtonClick_;

private:
    friend class TgqCustomGridButtonViewData;
    friend class TgqCustomGridButton;
    vcl::TChangeLink imageLink_;
    std::string imageIndexs_, captionLists_;
    int margin_ = 8;
};

// The registered properties, with the button event (the buttons' alignment is the base
// properties' Alignment).
class TgqGridButtonProperties : public TgqCustomGridButtonProperties {
public:
    const TGridButtonClickEvent& OnButtonClick() const { return onButtonClick_; }
    void SetOnButtonClick(TGridButtonClickEvent handler) { onButtonClick_ = std::move(handler); }
};

// The editor as a control of its own, outside a grid: the buttons of its value.
class TgqCustomGridButton : public vcl::TCustomControl {
    VCL_CLASS(TgqCustomGridButton, vcl::TCustomControl)
public:
    explicit TgqCustomGridButton(vcl::TComponent* owner);

    TgqGridButtonProperties& Properties() { return properties_; }
    TgqGridButtonStyle& Style() { return style_; }
    // The cell text of the buttons; empty at creation.
    const std::string& Value() const { return value_; }
    void SetValue(std::string_view value);
    // The height follows the font ("Gg" measured, plus three pixels).
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    const TgqCustomGridButtonViewInfo& ViewInfo() const { return info_; }

protected:
    void Paint() override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseLeave() override;
    void Resize() override;
    void FontChanged() override;

private:
    void Calculate();
    void AdjustHeight();

    TgqGridButtonProperties properties_;
    TgqGridButtonStyle style_;
    std::string value_;
    TgqCustomGridButtonViewInfo info_;
    vcl::TPoint mouse_{-1, -1};
    vcl::TShiftState buttons_ = 0;
    bool inside_ = false;
    bool pressed_ = false;
    bool autoSize_ = false;
};
