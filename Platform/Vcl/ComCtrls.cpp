/*
 * Keeps sheets stacked over one page area and draws and hit-tests the strip of tabs that picks
 * between them. SetHost ties a sheet to its control on both sides, and ActivateSheet and
 * ShowActive size the active sheet to the page area and hide the rest. That area comes from
 * DisplayRect, which sends TCM_ADJUSTRECT through WndProc, and there StripDepth and the margins
 * are taken off. Changes of style, position, tab size, caption or tab visibility end in
 * ShowActive, because each can alter the strip and so the area left for pages.
 */
#include "Platform/Vcl/ComCtrls.h"

#include "Platform/Vcl/Canvas.h"

#include <QFontMetrics>

#include <algorithm>

namespace vcl {

// TPageSheet -----------------------------------------------------------------------------------

TPageSheet::TPageSheet(TComponent* owner) : TWinControl(owner) {
    // AlignControls has no pass for alCustom and AnchorControls skips whatever is not alNone, so
    // neither moves a sheet and ShowActive alone sets its place.
    SetAlign(alCustom);
}

// Leaves the control's list before the sheet goes. If the control went first, its destructor has
// already cleared host_ and this does nothing.
TPageSheet::~TPageSheet() {
    SetHost(nullptr);
}

// The old control lets go first. host_ must then be set before InsertSheet, because InsertSheet
// may call ActivateSheet, which ignores a sheet whose host_ is another control.
void TPageSheet::SetHost(TPagedControl* host) {
    if (host == host_)
        return;
    if (host_)
        host_->RemoveSheet(this);
    host_ = host;
    if (host)
        host->InsertSheet(this);
}

int TPageSheet::PageIndex() const {
    if (!host_)
        return -1;
    const auto& sheets = host_->sheets_;
    const auto it = std::find(sheets.begin(), sheets.end(), this);
    return it == sheets.end() ? -1 : static_cast<int>(it - sheets.begin());
}

// The page itself is not hidden here; SheetChanged decides whether the active page has to give
// way.
void TPageSheet::SetTabVisible(bool value) {
    if (value == tabVisible_)
        return;
    tabVisible_ = value;
    if (host_)
        host_->SheetChanged(this);
}

void TPageSheet::CaptionChanged() {
    TWinControl::CaptionChanged();
    if (host_)
        host_->SheetChanged(this);
}

// TPagedControl --------------------------------------------------------------------------------

TPagedControl::TPagedControl(TComponent* owner) : TCustomControl(owner) {}

// Clears each sheet's host_, so that a sheet freed later does not call RemoveSheet on a control
// that is gone.
TPagedControl::~TPagedControl() {
    for (TPageSheet* sheet : sheets_)
        sheet->host_ = nullptr;
    sheets_.clear();
    active_ = nullptr;
}

// The first sheet becomes the active one. A later sheet stays hidden, but the pages are still laid
// out again, since its tab may deepen the strip.
void TPagedControl::InsertSheet(TPageSheet* sheet) {
    sheets_.push_back(sheet);
    sheet->SetParent(this);
    sheet->SetVisible(false);
    if (!active_)
        ActivateSheet(sheet);
    else
        ShowActive();
}

// When the active sheet leaves, the first remaining one takes over, whatever the position of the
// one that left. A control being destroyed activates nothing more.
void TPagedControl::RemoveSheet(TPageSheet* sheet) {
    std::erase(sheets_, sheet);
    if (active_ == sheet) {
        active_ = nullptr;
        if (!sheets_.empty() && !Destroying())
            ActivateSheet(sheets_.front());
    }
    Invalidate();
}

int TPagedControl::ActivePageIndex() const {
    return active_ ? active_->PageIndex() : -1;
}

// An index out of range is ignored and leaves the active page as it was.
void TPagedControl::SetActivePageIndex(int index) {
    if (index >= 0 && index < PageCount())
        ActivateSheet(sheets_[static_cast<std::size_t>(index)]);
}

// Null is accepted and hides every page. The layout runs even for the sheet that is already
// active, while Activated runs after it and only on a real change.
void TPagedControl::ActivateSheet(TPageSheet* sheet) {
    if (sheet && sheet->host_ != this)
        return;
    const bool changed = sheet != active_;
    active_ = sheet;
    ShowActive();
    if (changed)
        Activated();
}

void TPagedControl::ShowActive() {
    const TRect r = AdjustClientRect();
    for (TPageSheet* sheet : sheets_) {
        // The active sheet gets its bounds before it is shown, so it does not appear at its old
        // size.
        if (sheet == active_)
            sheet->SetBoundsRect(r);
        sheet->SetVisible(sheet == active_);
    }
    Invalidate();
}

// TTabSheet, TPageControl ----------------------------------------------------------------------

TPageControl* TTabSheet::PageControl() const {
    // The cast holds because SetPageControl accepts nothing but a TPageControl as host.
    return static_cast<TPageControl*>(Host());
}

void TTabSheet::SetPageControl(TPageControl* control) {
    SetHost(control);
}

TPageControl::TPageControl(TComponent* owner) : TPagedControl(owner) {
    SetFillsBackground(false);
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

void TPageControl::SheetChanged(TPageSheet* sheet) {
    if (sheet == ActiveSheet() && !sheet->TabVisible()) {
        // The platform moves on to the next page whose tab shows; with none the page stays.
        const int at = sheet->PageIndex(), n = PageCount();
        // Searches forward with wrap-around and stops short of the starting page: with 3 pages and
        // page 2 hidden, it tries page 0 and then page 1.
        for (int step = 1; step < n; ++step)
            if (TPageSheet* next = Sheet((at + step) % n); next->TabVisible()) {
                ActivateSheet(next);
                return;
            }
    }
    ShowActive();
}

void TPageControl::SetStyle(TTabStyle value) {
    style_ = value;
    ShowActive();
}

void TPageControl::SetTabPosition(TTabPosition value) {
    position_ = value;
    ShowActive();
}

void TPageControl::SetTabHeight(int value) {
    // Negative values become 0, which means measured from the font.
    tabHeight_ = std::max(0, value);
    ShowActive();
}

void TPageControl::SetTabWidth(int value) {
    tabWidth_ = std::max(0, value);
    ShowActive();
}

// A measured tab is its caption's width plus 12 pixels; a set width applies to every tab alike.
int TPageControl::TabExtent(const TPageSheet* page) const {
    if (tabWidth_ > 0)
        return tabWidth_;
    const QFontMetrics fm(ToQFont(Font()));
    return fm.horizontalAdvance(QString::fromStdString(page->Caption())) + 12;
}

int TPageControl::RowHeight() const {
    return tabHeight_ > 0 ? tabHeight_ : QFontMetrics(ToQFont(Font())).height() + 6;
}

// Tabs at the top or bottom are one row deep. On the left or right the widest visible tab decides,
// so extents of 40 and 70 give a depth of 70.
int TPageControl::StripDepth() const {
    int widest = 0;
    bool shown = false;
    for (int i = 0; i < PageCount(); ++i)
        if (const TPageSheet* page = Sheet(i); page->TabVisible()) {
            shown = true;
            widest = std::max(widest, TabExtent(page));
        }
    if (!shown)
        return 0;
    return position_ == tpTop || position_ == tpBottom ? RowHeight() : widest;
}

// Adds up the visible tabs before this one; hidden tabs take no room. With tabs at the top and a
// first tab of 50 pixels, the second starts at 2 + 50 = 52 for tsTabs, and at 50 + 3 = 53 for the
// button styles.
TRect TPageControl::TabRect(int index) const {
    if (index < 0 || index >= PageCount() || !Sheet(index)->TabVisible())
        return {};
    const bool across = position_ == tpTop || position_ == tpBottom;
    const int depth = StripDepth();
    const int gap = style_ == tsTabs ? 0 : 3;
    const int rowHeight = RowHeight();
    int at = style_ == tsTabs ? 2 : 0;
    for (int i = 0; i < index; ++i)
        if (const TPageSheet* page = Sheet(i); page->TabVisible())
            at += (across ? TabExtent(page) : rowHeight) + gap;
    const int length = TabExtent(Sheet(index));
    switch (position_) {
    case tpBottom:
        return Bounds(at, Height() - depth, length, depth);
    case tpLeft:
        return Bounds(0, at, depth, rowHeight);
    case tpRight:
        return Bounds(Width() - depth, at, depth, rowHeight);
    default:
        return Bounds(at, 0, length, depth);
    }
}

TRect TPageControl::DisplayRect() const {
    TTabAdjustRect msg;
    msg.Msg = TCM_ADJUSTRECT;
    msg.WParam = 0;
    msg.Rect = ClientRect();
    // The request goes through WndProc, where a descendant may change the answer.
    const_cast<TPageControl*>(this)->WndProc(msg);
    TRect r = msg.Rect;
    // A control smaller than its margins gives an empty area rather than one with its edges
    // crossed.
    r.Right = std::max(r.Left, r.Right);
    r.Bottom = std::max(r.Top, r.Bottom);
    return r;
}

void TPageControl::WndProc(win::TMessage& msg) {
    if (msg.Msg != TCM_ADJUSTRECT || msg.WParam != 0) {
        TCustomControl::WndProc(msg);
        return;
    }
    // The cast relies on the sender: a message with this number and WParam 0 must be a
    // TTabAdjustRect. For a client area of 289 by 193 with a strip of 20 at the top, the answer is
    // (4, 26, 285, 189).
    TRect& r = static_cast<TTabAdjustRect&>(msg).Rect;
    const int strip = StripDepth();
    r = Rect(r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4);
    switch (position_) {
    case tpTop:
        r.Top += strip + 2;
        break;
    case tpBottom:
        r.Bottom -= strip + 2;
        break;
    case tpLeft:
        r.Left += strip + 2;
        break;
    case tpRight:
        r.Right -= strip + 2;
        break;
    }
}

namespace {
// A raised (or, pressed, sunken) one-pixel edge.
void Edge(TCanvas& c, const TRect& r, bool sunken) {
    c.Brush().SetColor(sunken ? clBtnShadow : clBtnHighlight);
    c.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
    c.FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
    // Drawn second, so this colour takes the two shared corners, top right and bottom left.
    c.Brush().SetColor(sunken ? clBtnHighlight : clBtnShadow);
    c.FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    c.FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
}
} // namespace

void TPageControl::Paint() {
    TCanvas& c = Canvas();
    // The control turned its automatic background off in the constructor, so Paint has to cover
    // the whole client area itself.
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    if (style_ == tsTabs && PageCount() > 0)
        Edge(c, InflateRect(DisplayRect(), 2, 2), false);
    for (int i = 0; i < PageCount(); ++i) {
        TRect r = TabRect(i);
        if (r.IsEmpty())
            continue;
        const bool active = Sheet(i) == ActiveSheet();
        // Flat buttons have an edge only when active. The active button is drawn sunken, whereas
        // the active tab keeps the raised edge.
        if (style_ != tsFlatButtons || active)
            Edge(c, r, active && style_ != tsTabs);
        c.Brush().SetStyle(bsClear);
        c.Font().Assign(Font());
        c.DrawText(Sheet(i)->Caption(), r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        // Edge fills with the brush for the next tab, so the solid style must be back by then.
        c.Brush().SetStyle(bsSolid);
    }
}

// The OnMouseDown handler runs first. OnChange is raised here alone, so switching pages from code
// does not raise it, nor does a click on the tab already active.
void TPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    for (int i = 0; i < PageCount(); ++i)
        if (TabRect(i).Contains({x, y})) {
            if (Sheet(i) != ActiveSheet()) {
                SetActivePageIndex(i);
                if (OnChange)
                    OnChange(this);
            }
            return;
        }
}

} // namespace vcl
