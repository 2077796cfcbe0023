#pragma once
// A page control as the screens use it: pages with captions, one shown at a time, and a strip of
// tabs on one side that the user clicks. Screens may paint the background, the card (the area of
// the pages) and each tab themselves through the paint events; what they mark handled is not
// painted by the control.

#include "Platform/Vcl/ComCtrls.h"
#include "Platform/Vcl/Controls.h"

namespace vcl {

class TRzPageControl;

class TRzTabSheet : public TPageSheet {
    VCL_CLASS(TRzTabSheet, TPageSheet)
public:
    explicit TRzTabSheet(TComponent* owner) : TPageSheet(owner) {}

    TRzPageControl* PageControl() const;
    // Takes the sheet into the control (or out of it, with null), as its last page.
    void SetPageControl(TRzPageControl* control);
};

enum class TTabOrientation { toTop, toBottom, toLeft, toRight };
using enum TTabOrientation;

enum class TRzTabStyle { tsSquareCorners, tsRoundCorners, tsCutCorner };
using enum TRzTabStyle;

class TCanvas;
using TPaintBackgroundEvent =
    std::function<void(TComponent* sender, TCanvas& canvas, const TRect& rect, bool& handled)>;
using TPaintTabBackgroundEvent = std::function<void(
    TComponent* sender, TCanvas& canvas, int tabIndex, const TRect& rect, bool& handled)>;

class TRzPageControl : public TPagedControl {
    VCL_CLASS(TRzPageControl, TPagedControl)
public:
    explicit TRzPageControl(TComponent* owner);

    TRzTabSheet* Pages(int index) const { return static_cast<TRzTabSheet*>(Sheet(index)); }
    TRzTabSheet* ActivePage() const { return static_cast<TRzTabSheet*>(ActiveSheet()); }
    void SetActivePage(TRzTabSheet* page) { ActivateSheet(page); }

    TTabOrientation TabOrientation() const { return orientation_; }
    void SetTabOrientation(TTabOrientation value);
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int value);
    int TabHeight() const { return tabHeight_; }
    void SetTabHeight(int value);
    TColor HighlightColor() const { return highlight_; }
    void SetHighlightColor(TColor value);
    TColor SelectedTextColor() const { return selectedText_; }
    void SetSelectedTextColor(TColor value);
    TColor UnselectedColor() const { return unselected_; }
    void SetUnselectedColor(TColor value);
    // The text of the other tabs; clNone: the font's colour.
    TColor UnselectedTextColor() const { return unselectedText_; }
    void SetUnselectedTextColor(TColor value);
    // The text of the tab under the mouse; clNone: no hot tracking.
    TColor HotTrackColor() const { return hotTrack_; }
    void SetHotTrackColor(TColor value);
    // Behind the tabs; the card and the pages take Color.
    TColor BackgroundColor() const { return background_; }
    void SetBackgroundColor(TColor value);
    // The frame of the card and of the tabs.
    TColor FlatColor() const { return flatColor_; }
    void SetFlatColor(TColor value);
    TRzTabStyle TabStyle() const { return tabStyle_; }
    void SetTabStyle(TRzTabStyle value);
    bool BoldCurrentTab() const { return boldCurrentTab_; }
    void SetBoldCurrentTab(bool value);
    // A frame of one pixel around the card, inside which the pages lie.
    bool ShowCardFrame() const { return showCardFrame_; }
    void SetShowCardFrame(bool value);
    // A frame in FlatColor around each tab the control paints itself.
    bool TabFrames() const { return tabFrames_; }
    void SetTabFrames(bool value);

    // Where the tab of a page lies; empty for a hidden tab.
    TRect TabRect(int index) const;
    // The area of the pages, their frame included.
    TRect CardRect() const;
    // The tab under the mouse; -1 for none.
    int HotIndex() const { return hotIndex_; }

    // After the user or the code chose another page.
    TNotifyEvent OnChange;
    TPaintBackgroundEvent OnPaintBackground, OnPaintCardBackground;
    TPaintTabBackgroundEvent OnPaintTabBackground;

protected:
    TRect AdjustClientRect() const override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseLeave() override;
    void Activated() override;

private:
    void PaintTab(TCanvas& canvas, int index, const TRect& r);
    void PaintHighlightBar(TCanvas& canvas, const TRect& r) const;
    int TabAt(int x, int y) const;

    TTabOrientation orientation_ = toTop;
    int tabWidth_ = 80;
    int tabHeight_ = 22;
    TColor highlight_ = clHighlight;
    TColor selectedText_ = clWindowText;
    TColor unselected_ = clBtnFace;
    TColor unselectedText_ = clNone;
    TColor hotTrack_ = clNone;
    TColor background_ = clBtnFace;
    TColor flatColor_ = clBtnShadow;
    TRzTabStyle tabStyle_ = tsSquareCorners;
    bool boldCurrentTab_ = false;
    bool showCardFrame_ = false;
    bool tabFrames_ = true;
    int hotIndex_ = -1;
};

} // namespace vcl
