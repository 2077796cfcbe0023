/*
 * Measures a window's scroll bar by filling a style option from the live bar and asking its style
 * where the thumb and the first arrow button lie. Lengths and thumb positions are in the bar's own
 * coordinates, while the rectangle is moved to the screen.
 */
#include "Platform/Vcl/ScrollBarInfo.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vcl {

bool GetScrollBarInfo(const TWinControl& control, TScrollBarKind kind, TScrollBarInfo& info) {
    const QScrollBar* bar = control.WindowScrollBar(kind);
    // Without a bar the caller's record is left untouched.
    if (!bar)
        return false;
    info = {};
    const bool vertical = kind == sbVertical;
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    if (!vertical)
        opt.state |= QStyle::State_Horizontal;
    const QStyle* style = bar->style();
    const QRect thumb =
        style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    const QRect arrow =
        style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSubLine, bar);
    const QPoint origin = bar->mapToGlobal(QPoint(0, 0));
    info.rcScrollBar = Bounds(origin.x(), origin.y(), bar->width(), bar->height());
    info.dxyLineButton = vertical ? arrow.height() : arrow.width();
    // QRect's bottom and right are the last pixel inside, hence the 1: a thumb at 20 of height 30
    // has bottom 49 and ends at 50.
    info.xyThumbTop = vertical ? thumb.top() : thumb.left();
    info.xyThumbBottom = vertical ? thumb.bottom() + 1 : thumb.right() + 1;
    // isVisibleTo tells a bar hidden in itself from one whose window is not shown.
    if (!control.isVisible() || !bar->isVisibleTo(&control))
        info.State |= STATE_SYSTEM_INVISIBLE;
    if (!bar->isEnabled() || bar->minimum() >= bar->maximum())
        info.State |= STATE_SYSTEM_UNAVAILABLE;
    return true;
}

} // namespace vcl
