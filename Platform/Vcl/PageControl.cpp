#include "Platform/Vcl/PageControl.h"

#include "Platform/Vcl/Canvas.h"

#include <algorithm>

namespace vcl {

// TRzTabSheet -----------------------------------------------------------------------------------

TRzTabSheet::TRzTabSheet(TComponent* owner) : TWinControl(owner) {
    SetAlign(alCustom);
}

TRzTabSheet::~TRzTabSheet() {
    SetPageControl(nullptr);
}

void TRzTabSheet::SetPageControl(TRzPageControl* control) {
    if (control == pageControl_)
        return;
    if (pageControl_)
        pageControl_->RemovePage(this);
    pageControl_ = control;
    if (control)
        control->InsertPage(this);
}

int TRzTabSheet::PageIndex() const {
    if (!pageControl_)
        return -1;
    const auto& pages = pageControl_->pages_;
    const auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

void TRzTabSheet::SetTabVisible(bool value) {
    tabVisible_ = value;
    if (pageControl_)
        pageControl_->Invalidate();
}

void TRzTabSheet::CaptionChanged() {
    TWinControl::CaptionChanged();
    if (pageControl_)
        pageControl_->Invalidate();
}

// TRzPageControl --------------------------------------------------------------------------------

TRzPageControl::TRzPageControl(TComponent* owner) : TCustomControl(owner) {
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 289, 193);
}

TRzPageControl::~TRzPageControl() {
    for (TRzTabSheet* page : pages_)
        page->pageControl_ = nullptr;
    pages_.clear();
    active_ = nullptr;
}

void TRzPageControl::InsertPage(TRzTabSheet* page) {
    pages_.push_back(page);
    page->SetParent(this);
    page->SetVisible(false);
    if (!active_)
        SetActivePage(page);
    else
        ShowActive();
}

void TRzPageControl::RemovePage(TRzTabSheet* page) {
    std::erase(pages_, page);
    if (active_ == page) {
        active_ = nullptr;
        if (!pages_.empty() && !Destroying())
            SetActivePage(pages_.front());
    }
    Invalidate();
}

int TRzPageControl::ActivePageIndex() const {
    return active_ ? active_->PageIndex() : -1;
}

void TRzPageControl::SetActivePage(TRzTabSheet* page) {
    if (page && page->pageControl_ != this)
        return;
    if (page == active_) {
        ShowActive();
        return;
    }
    active_ = page;
    ShowActive();
    if (OnChange)
        OnChange(this);
}

void TRzPageControl::SetActivePageIndex(int index) {
    if (index >= 0 && index < PageCount())
        SetActivePage(pages_[static_cast<std::size_t>(index)]);
}

void TRzPageControl::ShowActive() {
    const TRect r = AdjustClientRect();
    for (TRzTabSheet* page : pages_) {
        if (page == active_)
            page->SetBoundsRect(r);
        page->SetVisible(page == active_);
    }
    Invalidate();
}

void TRzPageControl::SetTabOrientation(TTabOrientation value) {
    orientation_ = value;
    ShowActive();
}

void TRzPageControl::SetTabWidth(int value) {
    tabWidth_ = std::max(0, value);
    ShowActive();
}

void TRzPageControl::SetTabHeight(int value) {
    tabHeight_ = std::max(0, value);
    ShowActive();
}

void TRzPageControl::SetHighlightColor(TColor value) {
    highlight_ = value;
    Invalidate();
}

void TRzPageControl::SetSelectedTextColor(TColor value) {
    selectedText_ = value;
    Invalidate();
}

void TRzPageControl::SetUnselectedColor(TColor value) {
    unselected_ = value;
    Invalidate();
}

TRect TRzPageControl::AdjustClientRect() const {
    TRect r = ClientRect();
    switch (orientation_) {
    case toTop:
        r.Top = std::min(r.Bottom, r.Top + tabHeight_);
        break;
    case toBottom:
        r.Bottom = std::max(r.Top, r.Bottom - tabHeight_);
        break;
    case toLeft:
        r.Left = std::min(r.Right, r.Left + tabWidth_);
        break;
    case toRight:
        r.Right = std::max(r.Left, r.Right - tabWidth_);
        break;
    }
    return r;
}

TRect TRzPageControl::TabRect(int index) const {
    if (index < 0 || index >= PageCount() || !pages_[static_cast<std::size_t>(index)]->TabVisible())
        return {};
    int slot = 0;
    for (int i = 0; i < index; ++i)
        if (pages_[static_cast<std::size_t>(i)]->TabVisible())
            ++slot;
    switch (orientation_) {
    case toLeft:
        return Bounds(0, slot * tabHeight_, tabWidth_, tabHeight_);
    case toRight:
        return Bounds(Width() - tabWidth_, slot * tabHeight_, tabWidth_, tabHeight_);
    case toBottom:
        return Bounds(slot * tabWidth_, Height() - tabHeight_, tabWidth_, tabHeight_);
    default:
        return Bounds(slot * tabWidth_, 0, tabWidth_, tabHeight_);
    }
}

void TRzPageControl::Paint() {
    TCanvas& c = Canvas();
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    for (int i = 0; i < PageCount(); ++i) {
        TRect r = TabRect(i);
        if (r.IsEmpty())
            continue;
        const bool selected = pages_[static_cast<std::size_t>(i)] == active_;
        c.Brush().SetColor(selected ? highlight_ : unselected_);
        c.FillRect(r);
        c.Brush().SetStyle(bsClear);
        c.Font().Assign(Font());
        if (selected)
            c.Font().SetColor(selectedText_);
        c.DrawText(pages_[static_cast<std::size_t>(i)]->Caption(), r,
                   DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        c.Brush().SetStyle(bsSolid);
    }
}

void TRzPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    for (int i = 0; i < PageCount(); ++i)
        if (TabRect(i).Contains({x, y})) {
            SetActivePageIndex(i);
            return;
        }
}

} // namespace vcl
