#pragma once
// A page control as the screens use it: pages with captions, one shown at a time, and a strip of
// tabs on one side that the user clicks.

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

    // Where the tab of a page lies; empty for a hidden tab.
    TRect TabRect(int index) const;

    // After the user or the code chose another page.
    TNotifyEvent OnChange;

protected:
    TRect AdjustClientRect() const override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Activated() override;

private:
    TTabOrientation orientation_ = toTop;
    int tabWidth_ = 80;
    int tabHeight_ = 22;
    TColor highlight_ = clHighlight;
    TColor selectedText_ = clWindowText;
    TColor unselected_ = clBtnFace;
};

} // namespace vcl
