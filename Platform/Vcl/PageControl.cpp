/*
 * Lays out a strip of tabs beside a card that holds the pages, paints both and turns mouse input
 * into page changes. TabRect is the one source of tab positions: painting and hit testing both use
 * it, so they cannot drift apart. CardRect is what the strip leaves over, and AdjustClientRect
 * takes the card's frame off it for the pages. Setters that affect this geometry go through
 * ShowActive, while those for colours and style only repaint. MouseMove and MouseLeave keep
 * hotIndex_, which PaintTab reads.
 */
#include "Platform/Vcl/PageControl.h"

#include "Platform/Vcl/Canvas.h"

#include <algorithm>

namespace vcl {

// TRzTabSheet -----------------------------------------------------------------------------------

TRzPageControl* TRzTabSheet::PageControl() const {
    // The cast is unchecked and relies on the host being a TRzPageControl, as SetPageControl
    // ensures. A null host stays null.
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
    // A negative width counts as 0; otherwise CardRect would reach beyond the client area.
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

void TRzPageControl::SetUnselectedTextColor(TColor value) {
    unselectedText_ = value;
    Invalidate();
}

void TRzPageControl::SetHotTrackColor(TColor value) {
    hotTrack_ = value;
    Invalidate();
}

void TRzPageControl::SetBackgroundColor(TColor value) {
    background_ = value;
    Invalidate();
}

void TRzPageControl::SetFlatColor(TColor value) {
    flatColor_ = value;
    Invalidate();
}

void TRzPageControl::SetTabStyle(TRzTabStyle value) {
    tabStyle_ = value;
    Invalidate();
}

void TRzPageControl::SetBoldCurrentTab(bool value) {
    boldCurrentTab_ = value;
    Invalidate();
}

void TRzPageControl::SetShowCardFrame(bool value) {
    showCardFrame_ = value;
    // The frame changes what AdjustClientRect returns, so a repaint alone is not enough.
    ShowActive();
}

void TRzPageControl::SetTabFrames(bool value) {
    tabFrames_ = value;
    Invalidate();
}

TRect TRzPageControl::CardRect() const {
    TRect r = ClientRect();
    // without a tab to show there is no strip of tabs: the card takes the whole control
    bool anyTab = false;
    for (int i = 0; i < PageCount() && !anyTab; ++i)
        anyTab = Sheet(i)->TabVisible();
    if (!anyTab)
        return r;
    // The limits keep the card from turning inside out in a small control: with a client height of
    // 15 and tabs 22 high at the top, Top stops at 15 and the card is empty.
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

TRect TRzPageControl::AdjustClientRect() const {
    TRect r = CardRect();
    // Below two pixels, taking one off each side would give a negative size.
    if (showCardFrame_ && r.Width() >= 2 && r.Height() >= 2)
        r = InflateRect(r, -1, -1);
    return r;
}

TRect TRzPageControl::TabRect(int index) const {
    if (index < 0 || index >= PageCount() || !Sheet(index)->TabVisible())
        return {};
    // Only visible tabs before this one take a slot, so a hidden page leaves no gap. With page 1
    // hidden, page 2 gets slot 1 and starts at x = 80 for the default width.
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
    bool handled = false;
    if (OnPaintBackground)
        OnPaintBackground(this, c, ClientRect(), handled);
    if (!handled) {
        c.Brush().SetColor(background_);
        c.FillRect(ClientRect());
    }
    const TRect card = CardRect();
    // Reset so that a handler that painted the background does not also suppress the card. Marking
    // the card handled leaves out its frame too.
    handled = false;
    if (OnPaintCardBackground)
        OnPaintCardBackground(this, c, card, handled);
    if (!handled) {
        c.Brush().SetColor(Color());
        c.FillRect(card);
        if (showCardFrame_) {
            c.Brush().SetColor(flatColor_);
            c.FrameRect(card);
        }
    }
    for (int i = 0; i < PageCount(); ++i) {
        const TRect r = TabRect(i);
        if (!r.IsEmpty())
            PaintTab(c, i, r);
    }
}

void TRzPageControl::PaintTab(TCanvas& c, int index, const TRect& r) {
    const bool selected = Sheet(index) == ActiveSheet();
    bool handled = false;
    if (OnPaintTabBackground)
        OnPaintTabBackground(this, c, index, r, handled);
    if (!handled) {
        // The selected tab joins its card and is marked by a bar in the highlight colour
        // along its outer edge, so a selected text in that colour stays readable.
        c.Brush().SetColor(selected ? Color() : unselected_);
        c.FillRect(r);
        // The bar comes before the frame and the corners, which are painted over it.
        if (selected)
            PaintHighlightBar(c, r);
        if (tabFrames_) {
            c.Brush().SetColor(flatColor_);
            c.FrameRect(r);
        }
        if (tabStyle_ != tsSquareCorners && r.Width() > 2 && r.Height() > 2) {
            // The two outer corners are left to the background.
            c.Brush().SetColor(background_);
            // Bottom is exclusive, so the last row is Bottom - 1: a bottom tab from 171 to 193 has
            // its outer row at 192.
            const int y = orientation_ != toBottom ? r.Top : r.Bottom - 1;
            c.FillRect(Rect(r.Left, y, r.Left + 1, y + 1));
            c.FillRect(Rect(r.Right - 1, y, r.Right, y + 1));
        }
    }
    // The caption is drawn even when a handler painted the tab. The clear brush keeps the text
    // from filling its background; it is set back to solid at the end for the fills of the next
    // tab.
    c.Brush().SetStyle(bsClear);
    // The canvas font is shared by the tabs, so it starts from the control's font each time;
    // otherwise bold or a colour would carry over from the tab before.
    c.Font().Assign(Font());
    // Selected wins over hot, and hot over unselected. Where the colour that applies is clNone,
    // the font's own colour stays.
    if (selected) {
        c.Font().SetColor(selectedText_);
        if (boldCurrentTab_)
            c.Font().SetStyle(c.Font().Style() | fsBold);
    } else if (index == hotIndex_ && hotTrack_ != clNone) {
        c.Font().SetColor(hotTrack_);
    } else if (unselectedText_ != clNone) {
        c.Font().SetColor(unselectedText_);
    }
    TRect textRect = r;
    c.DrawText(Sheet(index)->Caption(), textRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    c.Brush().SetStyle(bsSolid);
}

void TRzPageControl::PaintHighlightBar(TCanvas& c, const TRect& r) const {
    constexpr int bar = 3;
    TRect b = r;
    // The bar lies on the edge away from the card. The limits keep it inside a tab thinner than
    // three pixels, which it then fills.
    switch (orientation_) {
    case toTop:
        b.Bottom = std::min(r.Bottom, r.Top + bar);
        break;
    case toBottom:
        b.Top = std::max(r.Top, r.Bottom - bar);
        break;
    case toLeft:
        b.Right = std::min(r.Right, r.Left + bar);
        break;
    case toRight:
        b.Left = std::max(r.Left, r.Right - bar);
        break;
    }
    c.Brush().SetColor(highlight_);
    c.FillRect(b);
}

int TRzPageControl::TabAt(int x, int y) const {
    for (int i = 0; i < PageCount(); ++i)
        if (TabRect(i).Contains({x, y}))
            return i;
    return -1;
}

void TRzPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TPagedControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    // A click beside the tabs gives -1 and leaves the active page alone.
    if (const int i = TabAt(x, y); i >= 0)
        SetActivePageIndex(i);
}

void TRzPageControl::MouseMove(TShiftState shift, int x, int y) {
    TPagedControl::MouseMove(shift, x, y);
    const int hot = TabAt(x, y);
    // Mouse moves come in quick succession, so the control repaints only when another tab, or
    // none, becomes hot.
    if (hot != hotIndex_) {
        hotIndex_ = hot;
        Invalidate();
    }
}

void TRzPageControl::MouseLeave() {
    TPagedControl::MouseLeave();
    // No further move arrives once the mouse is outside, so without this the last tab would stay
    // hot.
    if (hotIndex_ != -1) {
        hotIndex_ = -1;
        Invalidate();
    }
}

} // namespace vcl
