#pragma once
// A page control as the screens use it: pages with captions, one shown at a time, and a strip of
// tabs on one side that the user clicks.

#include "Platform/Vcl/Controls.h"

#include <vector>

namespace vcl {

class TRzPageControl;

class TRzTabSheet : public TWinControl {
    VCL_CLASS(TRzTabSheet, TWinControl)
public:
    explicit TRzTabSheet(TComponent* owner);
    ~TRzTabSheet() override;

    TRzPageControl* PageControl() const { return pageControl_; }
    // Takes the sheet into the control (or out of it, with null), as its last page.
    void SetPageControl(TRzPageControl* control);
    int PageIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool value);

protected:
    void CaptionChanged() override;

private:
    friend class TRzPageControl;
    TRzPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
};

enum class TTabOrientation { toTop, toBottom, toLeft, toRight };
using enum TTabOrientation;

class TRzPageControl : public TCustomControl {
    VCL_CLASS(TRzPageControl, TCustomControl)
public:
    explicit TRzPageControl(TComponent* owner);
    ~TRzPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TRzTabSheet* Pages(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    TRzTabSheet* ActivePage() const { return active_; }
    void SetActivePage(TRzTabSheet* page);
    // -1 without pages.
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);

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

private:
    friend class TRzTabSheet;
    void InsertPage(TRzTabSheet* page);
    void RemovePage(TRzTabSheet* page);
    void ShowActive();

    std::vector<TRzTabSheet*> pages_;
    TRzTabSheet* active_ = nullptr;
    TTabOrientation orientation_ = toTop;
    int tabWidth_ = 80;
    int tabHeight_ = 22;
    TColor highlight_ = clHighlight;
    TColor selectedText_ = clWindowText;
    TColor unselected_ = clBtnFace;
};

} // namespace vcl
