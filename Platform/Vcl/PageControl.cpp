#include "Platform/Vcl/PageControl.h"

#include "Platform/Vcl/Canvas.h"

#include <algorithm>

namespace vcl {

// TRzTabSheet -----------------------------------------------------------------------------------

TRzPageControl* TRzTabSheet::PageControl() const {
    return static_cast<TRzPageControl*>(Host());
}

void TRzTabSheet::SetPageControl(TRzPageControl* control) {
    SetHost(control);
}

// TRzPageControl --------------------------------------------------------------------------------

TRzPageControl::TRzPageControl(TComponent* owner) : TPagedControl(owner) {
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 289, 193);
}

void TRzPageControl::Activated() {
    if (OnChange)
        OnChange(this);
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
    if (index < 0 || index >= PageCount() || !Sheet(index)->TabVisible())
        return {};
    int slot = 0;
    for (int i = 0; i < index; ++i)
        if (Sheet(i)->TabVisible())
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
        const bool selected = Sheet(i) == ActiveSheet();
        c.Brush().SetColor(selected ? highlight_ : unselected_);
        c.FillRect(r);
        c.Brush().SetStyle(bsClear);
        c.Font().Assign(Font());
        if (selected)
            c.Font().SetColor(selectedText_);
        c.DrawText(Sheet(i)->Caption(), r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        c.Brush().SetStyle(bsSolid);
    }
}

void TRzPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TPagedControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    for (int i = 0; i < PageCount(); ++i)
        if (TabRect(i).Contains({x, y})) {
            SetActivePageIndex(i);
            return;
        }
}

} // namespace vcl
