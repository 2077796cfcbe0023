#pragma once
// The platform's page control: sheets with captions, one shown at a time, and a strip of tabs
// (or buttons) on one side that the user clicks. The page area is what the control answers to
// its own TCM_ADJUSTRECT request, so that a descendant's WndProc can move it.

#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/Forms.h"

#include <vector>

namespace vcl {

class TPageControl;

enum class TTabStyle { tsTabs, tsButtons, tsFlatButtons };
using enum TTabStyle;

enum class TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
using enum TTabPosition;

// The platform's window border of a control; only bsNone and bsSingle apply.
using TBorderStyle = TFormBorderStyle;

// The request for the page area: with WParam 0 the message carries the control's client
// rectangle in and the page area out.
inline constexpr win::UINT TCM_ADJUSTRECT = 0x1328;
struct TTabAdjustRect : win::TMessage {
    TRect Rect;
};

class TPagedControl;

// A page of a paged control: it shows while it is the control's active page; its tab can hide.
class TPageSheet : public TWinControl {
    VCL_CLASS(TPageSheet, TWinControl)
public:
    explicit TPageSheet(TComponent* owner);
    ~TPageSheet() override;

    // -1 outside a control.
    int PageIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool value);

protected:
    TPagedControl* Host() const { return host_; }
    // Takes the sheet into the control (or out of it, with null), as its last page.
    void SetHost(TPagedControl* host);
    void CaptionChanged() override;

private:
    friend class TPagedControl;
    TPagedControl* host_ = nullptr;
    bool tabVisible_ = true;
};

// The pages of a page control: one active page laid over the page area (AdjustClientRect), the
// others hidden.
class TPagedControl : public TCustomControl {
    VCL_CLASS(TPagedControl, TCustomControl)
public:
    int PageCount() const { return static_cast<int>(sheets_.size()); }
    // -1 without an active page.
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);

protected:
    explicit TPagedControl(TComponent* owner);
    ~TPagedControl() override;

    TPageSheet* Sheet(int index) const { return sheets_.at(static_cast<std::size_t>(index)); }
    TPageSheet* ActiveSheet() const { return active_; }
    // A sheet of this control, or none; lays the pages out again either way.
    void ActivateSheet(TPageSheet* sheet);
    void ShowActive();
    // After another sheet became the active page.
    virtual void Activated() {}
    // After a sheet's tab was hidden or shown or its caption changed.
    virtual void SheetChanged(TPageSheet* sheet) {
        (void)sheet;
        ShowActive();
    }

private:
    friend class TPageSheet;
    void InsertSheet(TPageSheet* sheet);
    void RemoveSheet(TPageSheet* sheet);

    std::vector<TPageSheet*> sheets_;
    TPageSheet* active_ = nullptr;
};

class TTabSheet : public TPageSheet {
    VCL_CLASS(TTabSheet, TPageSheet)
public:
    explicit TTabSheet(TComponent* owner) : TPageSheet(owner) {}
    TPageControl* PageControl() const;
    void SetPageControl(TPageControl* control);
};

class TPageControl : public TPagedControl {
    VCL_CLASS(TPageControl, TPagedControl)
public:
    explicit TPageControl(TComponent* owner);

    TTabSheet* Pages(int index) const { return static_cast<TTabSheet*>(Sheet(index)); }
    TTabSheet* ActivePage() const { return static_cast<TTabSheet*>(ActiveSheet()); }
    // A sheet without its tab shows too when made active.
    void SetActivePage(TTabSheet* page) { ActivateSheet(page); }

    TTabStyle Style() const { return style_; }
    void SetStyle(TTabStyle value);
    TTabPosition TabPosition() const { return position_; }
    void SetTabPosition(TTabPosition value);
    // 0: from the font (tab height) and from each caption (tab width).
    int TabHeight() const { return tabHeight_; }
    void SetTabHeight(int value);
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int value);

    // Where the tab of a page lies; empty for a hidden tab.
    TRect TabRect(int index) const;
    // The page area, as the control answers TCM_ADJUSTRECT.
    TRect DisplayRect() const;

    // After the user clicked another tab.
    TNotifyEvent OnChange;

    // TCM_ADJUSTRECT: the page area of the client rectangle, 4 pixels in from the control's
    // edges and 6 from the strip (2 for the tabs' raised edge): (4, strip + 6, width - 4,
    // height - 4) with the tabs at the top.
    void WndProc(win::TMessage& msg) override;

protected:
    TRect AdjustClientRect() const override { return DisplayRect(); }
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // Hiding the tab of the active page moves on to the next page whose tab shows.
    void SheetChanged(TPageSheet* sheet) override;

private:
    // The depth of the strip across the tabs' side; 0 while no tab shows.
    int StripDepth() const;
    // A tab's length along the strip (across it for tabs on the left or right).
    int TabExtent(const TPageSheet* page) const;
    int RowHeight() const;

    TTabStyle style_ = tsTabs;
    TTabPosition position_ = tpTop;
    int tabHeight_ = 0;
    int tabWidth_ = 0;
};

} // namespace vcl
