#pragma once
// The flat controls of the quote boards: a push button, a scroll bar and a one-row tab strip. All
// three paint the kit's shaded face into an off-screen bitmap copied in one piece, and notice that
// the mouse has left them by polling the cursor on a timer that runs only while the mouse is over
// them (or a button is held). Every timer starts switched off.

#include "Platform/Text/StringList.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/Timers.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QMouseEvent;
class QWheelEvent;

namespace n7 {

// A small push button whose shaded face lightens while the mouse is over it.
class TN7FlatButton : public vcl::TCustomControl {
    VCL_CLASS(TN7FlatButton, vcl::TCustomControl)
public:
    static constexpr int HoverInterval = 50;

    explicit TN7FlatButton(vcl::TComponent* owner);

    // The outer fill and frame.
    vcl::TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(vcl::TColor value) { StoreAndInvalidate(frameColor_, value); }
    vcl::TColor GradientColorStart() const { return gradientStart_; }
    void SetGradientColorStart(vcl::TColor value) { StoreAndInvalidate(gradientStart_, value); }
    // The inner frame, and where the shading stops.
    vcl::TColor GradientColorEnd() const { return gradientEnd_; }
    void SetGradientColorEnd(vcl::TColor value) { StoreAndInvalidate(gradientEnd_, value); }

    bool Pressed() const { return pressed_; }
    bool Hot() const { return hot_; }

protected:
    void Paint() override;
    void CaptionChanged() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    // A double click is a second plain press, so two quick clicks are two clicks.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void HoverTick();

    vcl::TColor frameColor_ = 0x666666;
    vcl::TColor gradientStart_ = 0xA4A4A4;
    vcl::TColor gradientEnd_ = 0xE6E6E6;
    bool pressed_ = false;
    bool hot_ = false;
    vcl::TTimer* hoverTimer_ = nullptr;
};

using TN7ScrollBarPageSizeChanged = std::function<void(vcl::TComponent* sender, int pageSize)>;
using TN7ScrollBarPositionChanged = std::function<void(vcl::TComponent* sender, int position)>;

// A scroll bar drawn whole by itself: a frame, an arrow button at each end and a thumb on the
// track between them. A held arrow or track repeats from the fourth tick of its timer on; every
// move of the position goes through SetPosition.
class TN7FlatScrollBar : public vcl::TCustomControl {
    VCL_CLASS(TN7FlatScrollBar, vcl::TCustomControl)
public:
    static constexpr int TimerInterval = 100;

    // What a point of the bar lies on.
    enum TPart : int {
        spNone = 0,
        spFirstButton = 1,
        spSecondButton = 2,
        spTrackBefore = 3, // the track before the thumb
        spTrackAfter = 4,  // the track after the thumb
        spThumb = 5,
    };

    explicit TN7FlatScrollBar(vcl::TComponent* owner);

    vcl::TScrollBarKind Kind() const { return kind_; }
    void SetKind(vcl::TScrollBarKind value);
    int Position() const { return position_; }
    // Clamped to [Min, Max] (Max wins should Min lie above it); OnPositionChanged tells the new
    // position when it changed.
    void SetPosition(int value);
    int Min() const { return min_; }
    void SetMin(int value); // never below 0
    int Max() const { return max_; }
    // Never below 0; a page size above the new Max becomes Max, silently.
    void SetMax(int value);
    // The thumb's length in positions: clamped to [0, the larger of 1 and Max - Min];
    // OnPageSizeChanged tells the new size when it changed.
    int PageSize() const { return pageSize_; }
    void SetPageSize(int value);
    std::uint16_t SmallChange() const { return smallChange_; }
    void SetSmallChange(std::uint16_t value) { smallChange_ = value; }
    std::uint16_t LargeChange() const { return largeChange_; }
    void SetLargeChange(std::uint16_t value) { largeChange_ = value; }
    // The length of each arrow button along the bar.
    int ScrollButtonSize() const { return scrollButtonSize_; }
    void SetScrollButtonSize(int value) { scrollButtonSize_ = value; }

    vcl::TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(vcl::TColor value) { StoreAndInvalidate(frameColor_, value); }
    // The fill of the button and thumb faces.
    vcl::TColor ButtonFrameColor() const { return buttonFrameColor_; }
    void SetButtonFrameColor(vcl::TColor value) { buttonFrameColor_ = value; }
    vcl::TColor GradientColorStart() const { return gradientStart_; }
    void SetGradientColorStart(vcl::TColor value) { StoreAndInvalidate(gradientStart_, value); }
    vcl::TColor GradientColorEnd() const { return gradientEnd_; }
    void SetGradientColorEnd(vcl::TColor value) { StoreAndInvalidate(gradientEnd_, value); }
    vcl::TColor ArrowColor() const { return arrowColor_; }
    void SetArrowColor(vcl::TColor value) { arrowColor_ = value; }

    // The parts in client coordinates (right and bottom exclusive).
    vcl::TRect FirstButtonRect() const;
    vcl::TRect SecondButtonRect() const;
    vcl::TRect TrackRect() const;
    vcl::TRect ThumbRect() const;
    int ThumbLength() const;
    // The thumb's distance from the start of the track.
    int ThumbOffset() const;
    // The thumb first, then the buttons, then the track on either side; every edge belongs to the
    // part (a point on a shared edge to the first part tested).
    TPart PartAt(vcl::TPoint p) const;

    TN7ScrollBarPageSizeChanged OnPageSizeChanged;
    TN7ScrollBarPositionChanged OnPositionChanged;

protected:
    void Paint() override;
    void KeyDown(std::uint16_t& key, vcl::TShiftState shift) override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool Horizontal() const { return kind_ == vcl::sbHorizontal; }
    int TrackLength() const;
    int Along(int x, int y) const { return Horizontal() ? x : y; }
    // Moves the position as a press on the part does: the arrows by SmallChange, the track by
    // LargeChange, towards the part.
    void StepBy(int part);
    void TimerTick();
    void PaintButton(vcl::TCanvas& c, const vcl::TRect& button, bool first);

    vcl::TScrollBarKind kind_ = vcl::sbHorizontal;
    int position_ = 0;
    int min_ = 0;
    int max_ = 100;
    int pageSize_ = 1;
    vcl::TColor frameColor_ = 0xA8A8A8;
    vcl::TColor buttonFrameColor_ = 0x666666;
    vcl::TColor gradientStart_ = 0xB6B6B6;
    vcl::TColor gradientEnd_ = 0xE6E6E6;
    std::uint16_t smallChange_ = 1;
    std::uint16_t largeChange_ = 1;
    vcl::TColor arrowColor_ = vcl::clBlack;
    vcl::TTimer* timer_ = nullptr;
    int tickCount_ = 0;
    bool dragging_ = false;
    int heldPart_ = spNone;
    int pressedButton_ = 0; // 1 first, 2 second
    int scrollButtonSize_ = 14;
    int thumbBase_ = 0;
    int grabX_ = 0, grabY_ = 0;
    int partUnderMouse_ = spNone;
    int wheelDelta_ = 0; // eighths of a degree not yet turned into a step
};

enum class TTabHighlightStyle { thsNone, thsTab, thsLine, thsRect };
using enum TTabHighlightStyle;

class TN7FlatTabSet;

// The captions of a tab set, each with an object beside it. Every change repaints the strip;
// removing and inserting keep the selection's number on a tab that exists, without events.
class TN7FlatTabList : private text::TStringList {
public:
    explicit TN7FlatTabList(TN7FlatTabSet& owner) : owner_(owner) {}

    using TStringList::Count;
    using TStringList::Empty;
    using TStringList::Get;
    using TStringList::IndexOf;
    using TStringList::Objects;
    using TStringList::operator[];
    using TStringList::PutObject;
    using TStringList::Strings;
    using TStringList::Text;

    std::size_t Add(std::string_view s);
    std::size_t AddObject(std::string_view s, std::any object);
    void AddStrings(const text::TStringList& other);
    void Clear();
    // Keeps the selected number unless it is now past the last tab; the click event fires when
    // the selected tab itself went.
    void Delete(std::size_t index);
    // A selection at or after the index moves on with its tab.
    void Insert(std::size_t index, std::string_view s);
    void InsertObject(std::size_t index, std::string_view s, std::any object);
    void Put(std::size_t index, std::string_view s);

    // The captions as a plain list, to read.
    const text::TStringList& List() const { return *this; }

private:
    TN7FlatTabSet& owner_;
};

using TN7FlatTabChangeEvent =
    std::function<void(vcl::TComponent* sender, int newTab, bool& allowChange)>;

// A one-row strip of tabs with two scroll arrows that scroll it by one tab. The selected tab gets
// a face marked by the highlight style; the tab under the mouse shows its caption in TabHot.
//
// Which tabs show where (the first tab shown and each shown tab's place) is kept here and worked
// out when asked for, so a click, a key or a selection before any painting finds the tabs where
// the painting will put them; painting only draws.
class TN7FlatTabSet : public vcl::TCustomControl {
    VCL_CLASS(TN7FlatTabSet, vcl::TCustomControl)
public:
    static constexpr int TimerInterval = 100;

    explicit TN7FlatTabSet(vcl::TComponent* owner);
    ~TN7FlatTabSet() override;

    TN7FlatTabList& Tabs() { return *tabs_; }
    // Takes the captions (and their objects); no selection without events, then tab 0 is selected
    // as a click would select it.
    void SetTabs(const text::TStringList& captions);
    int TabIndex() const { return tabIndex_; }
    // Nothing for the same tab, below -1 or past the last tab; OnChange may refuse. Otherwise the
    // tab is selected, brought into view and OnClick fires.
    void SetTabIndex(int value);

    // The leftmost tab shown.
    int FirstIndex();
    // How many tabs are placed, the last possibly cut at the right arrow.
    int VisibleTabs();
    // Where a tab shows (start, 1, start + width, Height - 1); empty when it is not placed.
    vcl::TRect TabRect(int index);
    bool CanScrollLeft();
    bool CanScrollRight();

    int TabsMargin() const { return tabsMargin_; }
    void SetTabsMargin(int value);
    // The width of each scroll-arrow area; 0 hides the arrows.
    int ScrollButtonSize() const { return scrollButtonSize_; }
    void SetScrollButtonSize(int value);
    TTabHighlightStyle TabHighlightStyle() const { return highlightStyle_; }
    void SetTabHighlightStyle(TTabHighlightStyle value) {
        StoreAndInvalidate(highlightStyle_, value);
    }
    // The selected caption drawn once (on) or embossed (off).
    bool FlatText() const { return flatText_; }
    void SetFlatText(bool value) { StoreAndInvalidate(flatText_, value); }

    vcl::TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(vcl::TColor value) { StoreAndInvalidate(frameColor_, value); }
    vcl::TColor TabFrameColor() const { return tabFrameColor_; }
    void SetTabFrameColor(vcl::TColor value) { StoreAndInvalidate(tabFrameColor_, value); }
    vcl::TColor TabRectColor() const { return tabRectColor_; }
    void SetTabRectColor(vcl::TColor value) { StoreAndInvalidate(tabRectColor_, value); }
    vcl::TColor TabColorStart() const { return tabColorStart_; }
    void SetTabColorStart(vcl::TColor value) { StoreAndInvalidate(tabColorStart_, value); }
    vcl::TColor TabColorEnd() const { return tabColorEnd_; }
    void SetTabColorEnd(vcl::TColor value) { StoreAndInvalidate(tabColorEnd_, value); }
    vcl::TColor TabSelect() const { return tabSelect_; }
    void SetTabSelect(vcl::TColor value) { StoreAndInvalidate(tabSelect_, value); }
    vcl::TColor TabHot() const { return tabHot_; }
    void SetTabHot(vcl::TColor value) { StoreAndInvalidate(tabHot_, value); }
    vcl::TColor TabNormal() const { return tabNormal_; }
    void SetTabNormal(vcl::TColor value) { StoreAndInvalidate(tabNormal_, value); }
    vcl::TColor TabHighlight() const { return tabHighlight_; }
    void SetTabHighlight(vcl::TColor value) { StoreAndInvalidate(tabHighlight_, value); }
    vcl::TColor ScrollDisable() const { return scrollDisable_; }
    void SetScrollDisable(vcl::TColor value) { StoreAndInvalidate(scrollDisable_, value); }
    vcl::TColor ScrollEnable() const { return scrollEnable_; }
    void SetScrollEnable(vcl::TColor value) { StoreAndInvalidate(scrollEnable_, value); }
    // Kept for the form's sake; the painting does not use them.
    vcl::TColor ScrollColor() const { return scrollColor_; }
    void SetScrollColor(vcl::TColor value) { StoreAndInvalidate(scrollColor_, value); }
    vcl::TColor UnselectedColor() const { return unselectedColor_; }
    void SetUnselectedColor(vcl::TColor value) { StoreAndInvalidate(unselectedColor_, value); }
    vcl::TColor BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(vcl::TColor value);
    bool DitherBackground() const { return ditherBackground_; }
    void SetDitherBackground(bool value);

    // A typed accelerator: selects the tab whose caption has it after "&" and answers true; false
    // when no caption has it.
    bool DialogChar(char32_t ch, vcl::TShiftState shift) override;
    // The tab of that caption, where it is placed.
    std::optional<vcl::TRect> PartRect(std::string_view caption) override;
    // The strip keeps every key from the form's dialog stage.
    unsigned DialogCode() const override { return vcl::DLGC_WANTALLKEYS; }

    TN7FlatTabChangeEvent OnChange;

protected:
    void Paint() override;
    void FontChanged() override;
    void Resize() override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    friend class TN7FlatTabList;
    struct TPlacedTab {
        int Start = 0, Width = 0;
    };

    int TabCount() const { return static_cast<int>(tabs_->Count()); }
    // The caption's width in the control's font plus the margins.
    int TabWidth(int index);
    // The tabs, the size, the font or the first tab changed: place again when next asked.
    void LayoutChanged();
    void EnsureLayout();
    void PlaceTabs();
    void BringSelectedIntoView();
    void ScrollBy(int step);
    // The placed number of the tab at x (edges included), -1 between or beyond the tabs.
    int PlacedTabAt(int x);
    bool OnLeftArrow(int x) const { return x >= 0 && x <= scrollButtonSize_; }
    bool OnRightArrow(int x) const {
        return x >= Width() - scrollButtonSize_ - 1 && x <= Width() - 1;
    }
    void TimerTick();
    void DrawTab(vcl::TCanvas& c, vcl::TRect r, int index, bool hot, bool selected);
    void DrawArrows(vcl::TCanvas& c);
    // The tab list's changes.
    void SelectSilently(int index);
    void TabDeleted(std::size_t index);
    void TabInserted(std::size_t index);

    int tabsMargin_ = 8;
    std::unique_ptr<TN7FlatTabList> tabs_;
    int tabIndex_ = -1;
    int firstTab_ = 0;
    int visibleTabs_ = 0;
    vcl::TColor unselectedColor_ = vcl::clWindow;
    vcl::TColor backgroundColor_ = vcl::clBtnFace;
    bool ditherBackground_ = true;
    vcl::TColor frameColor_ = 0x999999;
    vcl::TColor tabFrameColor_ = 0x666666;
    vcl::TColor tabRectColor_ = 0x666666;
    vcl::TColor tabColorStart_ = 0xA4A4A4;
    vcl::TColor tabColorEnd_ = 0xE6E6E6;
    vcl::TColor tabSelect_ = vcl::clBlack;
    vcl::TColor tabHot_ = 0xFFFFFF;
    vcl::TColor tabNormal_ = 0xBBBBBB;
    vcl::TColor tabHighlight_;
    TTabHighlightStyle highlightStyle_ = thsNone;
    int scrollButtonSize_ = 14;
    vcl::TColor scrollDisable_ = 0x878787;
    vcl::TColor scrollColor_ = 0x555555;
    vcl::TColor scrollEnable_ = 0xFFFFFF;
    bool flatText_ = false;
    vcl::TBitmap bitmap_;
    int hotTab_ = -1; // placed number
    std::vector<TPlacedTab> placed_;
    bool layoutValid_ = false;
    // The next layout brings the selected tab into view (after a resize).
    bool recalc_ = false;
    int pressedArrow_ = 0; // 1 left, 2 right
    int hotArrow_ = 0;
    int lowestFirst_ = 0, highestFirst_ = 0;
    vcl::TTimer* timer_ = nullptr;
    int tickCount_ = 0;
};

} // namespace n7
