/*
 * Draws the grid's buttons, scroll bar troughs, cells, column header, row indicator and footer,
 * taking colours from a look-and-feel object and the view's styles. Styles are laid over one
 * another into a TCellLook, whose font and colours then drive the painting. The cell delegate and
 * the header also take the mouse: they keep which editor cell or filter button is under it, ask
 * for a repaint when that changes, and pass clicks to the view, the data set or handlers. The
 * rectangles that place buttons in cells and headers also serve the hit tests, so drawing and
 * clicking stay in step.
 */
#include "Platform/Grid/GridPainter.h"

#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Win/HandlerGuard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>
#include <QTableView>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace grid {
namespace {

QColor Q(vcl::TColor c) {
    return vcl::ToQColor(vcl::ColorToRGB(c));
}

// Lays a style over the look: a null style or an unset flag leaves the earlier value, so the order
// of calls decides which style wins. The font brings its own colour, and the explicit text colour
// comes after it so that it overrides the font's.
void ApplyStyle(TCellLook& look, const TcxStyle* style) {
    if (!style)
        return;
    if (style->HasFont) {
        look.Font = style->Font;
        look.TextColor = style->Font.Color();
    }
    if (style->HasColor)
        look.Color = style->Color;
    if (style->HasTextColor)
        look.TextColor = style->TextColor;
}

// Shrinks on both sides, so a width of 20 with dx 3 becomes 14. A small rectangle can come out
// empty or with a negative size, which Frame tests for.
QRect Inner(const QRect& r, int dx, int dy) {
    return r.adjusted(dx, dy, -dx, -dy);
}

// A one-pixel frame just inside `r`.
void Frame(QPainter& p, const QRect& r, const QColor& c) {
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

// A caption stays readable on any face.
QColor CaptionColorOn(const QColor& face, bool enabled) {
    if (!enabled)
        return Q(vcl::clGrayText);
    // Qt's lightness runs from 0 to 255: a face at 127 gets white text, one at 128 the system's
    // button text colour.
    return face.lightness() < 128 ? QColor(Qt::white) : Q(vcl::clBtnText);
}

} // namespace

// --- buttons ---

QColor ButtonFaceColor(TcxButtonState state, const TcxLookAndFeel& look, bool lookColors) {
    if (look.Kind != lfUltraFlat && !lookColors)
        return Q(vcl::clBtnFace);
    const TcxPainterColors& c = look.Colors;
    switch (state) {
    case cxbsHot:
        return Q(c.ButtonHot);
    case cxbsPressed:
        return Q(c.ButtonPressed);
    default:
        return Q(c.ButtonDefault);
    }
}

QColor ButtonSymbolColor(const TcxLookAndFeel& look) {
    return Q(look.Kind == lfUltraFlat ? look.Colors.ButtonSymbol : vcl::clBtnText);
}

void PaintButton(QPainter& p, const QRect& r, TcxButtonState state, const TcxLookAndFeel& look,
                 bool lookColors) {
    p.fillRect(r, ButtonFaceColor(state, look, lookColors));
    const TcxPainterColors& c = look.Colors;
    switch (look.Kind) {
    case lfUltraFlat:
        switch (state) {
        case cxbsDefault:
            Frame(p, r, Q(c.ButtonBorderDefault));
            Frame(p, Inner(r, 1, 1), Q(c.ButtonBorderDefault));
            break;
        case cxbsNormal:
            Frame(p, r, Q(c.ButtonBorderNormal));
            break;
        case cxbsDisabled:
            Frame(p, r, Q(c.ButtonBorderDisabled));
            break;
        default:
            Frame(p, r, Q(c.ButtonBorderOther));
            break;
        }
        return;
    case lfStandard: {
        // Raised, or sunk while pressed.
        const bool down = state == cxbsPressed;
        // Swapping the two colours while the button is held turns the raised edge into a sunk one.
        // The strips in `dark` are drawn last and so own the top right and bottom left corners.
        const QColor light = Q(down ? vcl::clBtnShadow : vcl::clBtnHighlight);
        const QColor dark = Q(down ? vcl::clBtnHighlight : vcl::clBtnShadow);
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), light);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), light);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dark);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), dark);
        return;
    }
    default:
        Frame(p, r,
              Q(state == cxbsHot || state == cxbsPressed ? vcl::cl3DDkShadow : vcl::clBtnShadow));
        return;
    }
}

// Builds the triangle from one-pixel strips around the centre of r; r does not limit its size.
// Size 5 gives strips of 5, 3 and 1 pixels, for adDown one above, on and one below the centre. An
// even size rounds down to the odd one below: 4 gives strips of 3 and 1.
void PaintArrow(QPainter& p, const QRect& r, const QColor& color, TArrowDirection direction,
                int size) {
    const int rows = (size + 1) / 2;
    const QPoint c = r.center();
    for (int i = 0; i < rows; ++i) {
        const int half = rows - 1 - i; // the widest row first
        switch (direction) {
        case adDown:
            p.fillRect(QRect(c.x() - half, c.y() - rows / 2 + i, 2 * half + 1, 1), color);
            break;
        case adUp:
            p.fillRect(QRect(c.x() - half, c.y() + rows / 2 - i, 2 * half + 1, 1), color);
            break;
        case adRight:
            p.fillRect(QRect(c.x() - rows / 2 + i, c.y() - half, 1, 2 * half + 1), color);
            break;
        case adLeft:
            p.fillRect(QRect(c.x() + rows / 2 - i, c.y() - half, 1, 2 * half + 1), color);
            break;
        }
    }
}

void PaintDropDownButton(QPainter& p, const QRect& r, TcxButtonState state,
                         const TcxLookAndFeel& look) {
    if (look.Kind == lfUltraFlat) {
        // At rest nothing is drawn, so the face beneath shows through; the button appears under
        // the mouse or while pressed.
        if (state != cxbsHot && state != cxbsPressed)
            return;
        Frame(p, r, Q(look.Colors.DropDownButtonBorder));
        p.fillRect(Inner(r, 1, 1), ButtonFaceColor(state, look));
        PaintArrow(p, r, Q(look.Colors.DropDownButtonArrow), adDown);
        return;
    }
    PaintButton(p, r, state, look);
    PaintArrow(p, r, Q(vcl::clBtnText), adDown);
}

TGridButton::TGridButton(const QString& caption, const TcxLookAndFeel& look, QWidget* parent)
    : QAbstractButton(parent), look_(look) {
    setText(caption);
    setFocusPolicy(Qt::StrongFocus);
}

// The tests run in order of priority: a held button under the mouse is pressed, not hot, and
// keyboard focus gives the default look when neither applies.
TcxButtonState TGridButton::State() const {
    if (!isEnabled())
        return cxbsDisabled;
    if (isDown())
        return cxbsPressed;
    if (hot_)
        return cxbsHot;
    return Default || hasFocus() ? cxbsDefault : cxbsNormal;
}

QSize TGridButton::sizeHint() const {
    if (Glyph)
        return {17, 17};
    return {std::max(75, fontMetrics().horizontalAdvance(text()) + 16), 25};
}

void TGridButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const TcxButtonState state = State();
    PaintButton(p, rect(), state, look_, LookColors);
    if (Glyph) {
        Glyph(p, Inner(rect(), 2, 2), isEnabled() ? ButtonSymbolColor(look_) : Q(vcl::clGrayText));
        return;
    }
    p.setPen(CaptionColorOn(ButtonFaceColor(state, look_, LookColors), isEnabled()));
    p.drawText(rect(), Qt::AlignCenter, text());
}

void TGridButton::enterEvent(QEnterEvent* event) {
    hot_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TGridButton::leaveEvent(QEvent* event) {
    hot_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// --- scroll bars ---

TGridScrollBarStyle::TGridScrollBarStyle(const TcxLookAndFeel& look)
    : look_(look), released_(8, 8, QImage::Format_RGB32), pressed_(8, 8, QImage::Format_RGB32) {
    // The images start with undefined pixels, so they are filled before the style can draw with
    // them.
    Refresh();
}

// The images hold copies of the two colours, so a change in look_.Colors reaches the scroll bars
// only through this call.
void TGridScrollBarStyle::Refresh() {
    released_.fill(Q(look_.Colors.ScrollBarBack1));
    pressed_.fill(Q(look_.Colors.ScrollBarBack2));
}

void TGridScrollBarStyle::drawComplexControl(ComplexControl control,
                                             const QStyleOptionComplex* option, QPainter* painter,
                                             const QWidget* widget) const {
    // The base style draws the whole bar first; the page areas before and after the slider are
    // then painted over it, while the slider and arrow buttons keep the base look.
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || look_.Kind == lfOffice11 ||
        !(bar->state & State_Enabled))
        return;
    for (const SubControl part : {SC_ScrollBarSubPage, SC_ScrollBarAddPage}) {
        const QRect r = subControlRect(CC_ScrollBar, bar, part, widget);
        if (r.isEmpty())
            continue;
        const bool held = (bar->activeSubControls & part) && (bar->state & State_Sunken);
        painter->fillRect(r, QBrush(held ? pressed_ : released_));
    }
}

// Later layers win: background, content, even or odd row, column, selection. Rows count from zero,
// so the top row is even. Because a layer changes just the fields its style sets, a selection
// style with only a colour keeps the column's font and text colour.
TCellLook CellLook(const TcxGridDBTableView& view, const TcxGridDBColumn& column, int row,
                   bool selected) {
    TCellLook look;
    const auto& s = view.Styles;
    ApplyStyle(look, s.Background);
    ApplyStyle(look, s.Content);
    ApplyStyle(look, row % 2 == 0 ? s.ContentEven : s.ContentOdd);
    ApplyStyle(look, column.ContentStyle);
    if (selected) {
        if (s.Selection) {
            ApplyStyle(look, s.Selection);
        } else {
            look.Color = vcl::clHighlight;
            look.TextColor = vcl::clHighlightText;
        }
    }
    return look;
}

// --- cells ---

TGridCellDelegate::TGridCellDelegate(TGridTableModel& model, QTableView& table,
                                     const TcxLookAndFeel& look)
    : QStyledItemDelegate(&table), model_(model), table_(table), look_(look),
      viewport_(table.viewport()) {
    // Registered editors follow the mouse over their cells.
    viewport_->setMouseTracking(true);
    // The filter sees the mouse leave the viewport and move over cells without a registered
    // editor, for which EditorMouse is not called.
    viewport_->installEventFilter(this);
}

TGridCellDelegate::~TGridCellDelegate() {
    if (viewport_)
        viewport_->removeEventFilter(this);
}

// Packs the cell and the mouse state kept by EditorMouse for a registered editor. Painting,
// presses and hints go through it, so the editor gets its bounds in one form for drawing and for
// hit tests.
TcxEditCell TGridCellDelegate::EditCell(TcxGridDBColumn& column, std::size_t record,
                                        const QModelIndex& index, const QRect& rect) const {
    TcxEditCell cell;
    cell.Column = &column;
    cell.Record = record;
    cell.Text = column.DisplayText(record);
    // The VCL rectangle ends one past the last pixel: a cell at left 10 and 20 wide has QRect
    // right 29 and becomes 10 to 30.
    cell.Bounds = vcl::Rect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    cell.Enabled = table_.isEnabled();
    cell.MouseInside = mouseCell_.isValid() && mouseCell_ == index;
    cell.Mouse = {mouse_.x(), mouse_.y()};
    cell.Buttons = vcl::ShiftStateOf({}, buttons_);
    cell.LeftCaused = leftCaused_;
    cell.WasPressed = pressedCell_.isValid() && pressedCell_ == index;
    return cell;
}

// Handles the mouse over a cell whose column has EditProperties, which the caller has checked.
// Returns true, meaning handled, for a left press; other buttons, moves and releases return false
// so that the table goes on with them.
bool TGridCellDelegate::EditorMouse(TcxGridDBColumn& column, QMouseEvent& event,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QEvent::Type type = event.type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    const QModelIndex old = mouseCell_;
    mouseCell_ = index;
    mouse_ = event.position().toPoint();
    buttons_ = event.buttons();
    leftCaused_ = event.button() == Qt::LeftButton;
    // The cell the mouse came from was drawn with the mouse inside and needs a repaint too.
    // update() just schedules the painting, which then sees the fields as this method leaves them.
    if (old.isValid() && old != index)
        table_.viewport()->update(table_.visualRect(old));
    table_.viewport()->update(option.rect);
    TcxCustomEditProperties& editor = *column.EditProperties();
    const std::size_t record = model_.RecordAt(index.row());
    // The second press of a quick pair arrives as a double click, so without this test it would
    // not reach the editor.
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (press && event.button() == Qt::LeftButton) {
        // The focus moves first, so the editor's press handler runs with this row already focused.
        model_.View().SetFocusedRow(index.row());
        if (table_.isEnabled())
            editor.CellPressed(EditCell(column, record, index, option.rect), &column);
        // Set after CellPressed, so that WasPressed in that call tells of an earlier press and not
        // of this one.
        pressedCell_ = index;
        QToolTip::hideText();
        return true;
    }
    if (type == QEvent::MouseButtonRelease) {
        if (event.button() == Qt::LeftButton)
            pressedCell_ = QModelIndex();
        return false;
    }
    vcl::TPoint at{};
    const std::string hint = editor.CellHint(EditCell(column, record, index, option.rect), at);
    if (!hint.empty() && model_.View().Options().CellHints)
        QToolTip::showText(table_.viewport()->mapToGlobal(QPoint(at.X, at.Y)),
                           QString::fromStdString(hint), table_.viewport());
    else
        QToolTip::hideText();
    return false;
}

void TGridCellDelegate::LeaveEditorCell() {
    // The repaint is asked for while mouseCell_ still names the cell; after the reset its
    // rectangle could not be found.
    if (mouseCell_.isValid())
        table_.viewport()->update(table_.visualRect(mouseCell_));
    mouseCell_ = pressedCell_ = QModelIndex();
    mouse_ = {-1, -1};
    buttons_ = {};
}

bool TGridCellDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_) {
        if (event->type() == QEvent::Leave) {
            LeaveEditorCell();
        } else if (event->type() == QEvent::MouseMove) {
            // Off the cells of registered editors the hint goes.
            const QModelIndex at =
                table_.indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            const TcxGridDBColumn* column = at.isValid() ? model_.ColumnAt(at.column()) : nullptr;
            // A move from one editor cell to another is left to EditorMouse, which repaints both.
            if (mouseCell_.isValid() && (!column || !column->EditProperties())) {
                LeaveEditorCell();
                QToolTip::hideText();
            }
        }
    }
    return false;
}

// A 100 by 20 cell at the origin gives x 83 to 98 and y 1 to 18, leaving the last column and row
// for the grid lines. In a cell narrower than 17 pixels the button takes the whole width except
// that column.
QRect TGridCellDelegate::ButtonRect(const QRect& cell) {
    const int w = std::min(17, cell.width());
    return QRect(cell.right() - w + 1, cell.top() + 1, w - 1, cell.height() - 2);
}

// Qt calls these while it paints or handles a cell's clicks: a handler's error stops here.
void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    win::Guarded([&] { PaintCell(painter, option, index); });
}

bool TGridCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    bool handled = false;
    win::Guarded([&] { handled = CellEvent(event, model, option, index); });
    return handled;
}

// Draws in layers: the view's handler; then, unless it reports done, the background with the
// registered editor or PaintContent; last the grid lines and focus rectangle, which also go over
// cells the handler drew.
void TGridCellDelegate::PaintCell(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    TcxGridDBColumn* column = model_.ColumnAt(index.column());
    if (!column || index.row() >= model_.rowCount())
        return;
    TcxGridDBTableView& view = model_.View();
    const std::size_t record = model_.RecordAt(index.row());
    const bool selected = option.state & QStyle::State_Selected;
    const TCellLook look = CellLook(view, *column, index.row(), selected);
    const QRect r = option.rect;
    painter->save();
    // Long text and unscaled glyphs would otherwise run into the neighbouring cells.
    painter->setClipRect(r);
    bool done = false;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (view.OnCustomDrawCell) {
        // The canvas starts with the cell's colours and font. If the handler leaves done false,
        // the background is filled over its drawing, and the content starts again from look, not
        // from what the handler set.
        vcl::TCanvas canvas(*painter);
        canvas.Brush().SetColor(look.Color);
        canvas.Font().Assign(look.Font);
        canvas.Font().SetColor(look.TextColor);
        TcxCustomDrawCell cell{canvas, *column, record, text.toStdString(),
                               vcl::Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1)};
        view.OnCustomDrawCell(view, cell, done);
    }
    if (!done) {
        painter->fillRect(r, Q(look.Color));
        if (TcxCustomEditProperties* editor = column->EditProperties()) {
            vcl::TCanvas canvas(*painter);
            canvas.Font().Assign(look.Font);
            canvas.Font().SetColor(look.TextColor);
            editor->PaintCell(canvas, EditCell(*column, record, index, r));
        } else {
            PaintContent(*painter, r, *column, record, text, look);
        }
    }
    const TcxViewOptions& o = view.Options();
    // The lines lie on the cell's own last column and row, so neighbours do not double them.
    // glHorizontal drops the right line and glVertical the bottom one.
    if (o.GridLines != glNone) {
        painter->setPen(Q(o.GridLineColor));
        if (o.GridLines != glHorizontal)
            painter->drawLine(r.topRight(), r.bottomRight());
        if (o.GridLines != glVertical)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
    }
    if (o.FocusRect && !o.HideFocusRect && (option.state & QStyle::State_HasFocus) &&
        table_.hasFocus()) {
        QPen pen(Q(look.TextColor));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->drawRect(Inner(r, 1, 1));
    }
    painter->restore();
}

// Check boxes, progress bars and button edits draw everything and return; a hyperlink changes font
// and pen and goes on to the shared text drawing at the end, as the plain kinds do.
void TGridCellDelegate::PaintContent(QPainter& p, const QRect& r, const TcxGridDBColumn& column,
                                     std::size_t record, const QString& text,
                                     const TCellLook& look) const {
    const TcxEditorProperties& props = column.Properties;
    const data::TField* field = column.Field();
    const Qt::Alignment align = QtAlignment(props.Alignment, props.VertAlignment);
    QFont font = vcl::ToQFont(look.Font);
    p.setPen(Q(look.TextColor));
    switch (props.Kind) {
    case ekCheckBox:
    case ekGlyphCheckBox: {
        const std::string value = field ? field->StoredText(record) : std::string();
        QStyleOptionButton box;
        const int size = std::min({13, r.width() - 2, r.height() - 2});
        box.rect = QRect(r.center().x() - size / 2, r.center().y() - size / 2, size, size);
        box.state = QStyle::State_Enabled;
        if (value == props.ValueChecked)
            box.state |= QStyle::State_On;
        else if (value == props.ValueGrayed)
            box.state |= QStyle::State_NoChange;
        else
            box.state |= QStyle::State_Off;
        if (props.Kind == ekGlyphCheckBox && !props.GlyphFile.empty()) {
            QPixmap glyph;
            const QString file = QString::fromStdString(props.GlyphFile);
            // The pixmap cache keeps the glyph under its file name, since painting a column would
            // otherwise load the file cell after cell. When loading fails, the pixmap stays null
            // and the ordinary check box is drawn.
            if (!QPixmapCache::find(file, &glyph) && glyph.load(file))
                QPixmapCache::insert(file, glyph);
            if (!glyph.isNull()) {
                // A glyph list holds the unchecked and checked faces side by side.
                const int count = std::max(props.GlyphCount, 1);
                const int w = glyph.width() / count;
                // With two faces in a 32 pixel wide image w is 16, and a checked cell takes x 16
                // to 31. The grayed state has no State_On and so shows the first face.
                const int face = count > 1 && (box.state & QStyle::State_On) ? 1 : 0;
                const QRect source(face * w, 0, w, glyph.height());
                const QRect target(r.center().x() - w / 2, r.center().y() - glyph.height() / 2, w,
                                   glyph.height());
                p.drawPixmap(target, glyph, source);
                return;
            }
        }
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p);
        return;
    }
    case ekProgressBar: {
        double v = 0;
        text::TryStrToFloat(text::TrimView(text.toStdString()), v);
        QStyleOptionProgressBar bar;
        const int border = std::max(props.BorderWidth, 0);
        bar.rect = Inner(r, border + 1, border + 1);
        bar.minimum = 0;
        bar.maximum = 100;
        // Rounded, then held to the bar's range: 42.5 gives 43 and 130 gives 100, and the text
        // shows the held value. The bounds are long because lround returns long and std::clamp
        // takes one type.
        bar.progress = static_cast<int>(std::clamp(std::lround(v), 0L, 100L));
        bar.textVisible = true;
        bar.text = QString::number(bar.progress) + "%";
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, &p);
        return;
    }
    case ekHyperLink:
        font.setUnderline(true);
        p.setPen(QColor(0, 0, 255));
        break;
    case ekButtonEdit: {
        const QRect button = ButtonRect(r);
        PaintButton(p, button, cxbsNormal, look_);
        // The ellipsis glyph: three dots.
        const QColor symbol = ButtonSymbolColor(look_);
        const QPoint c = button.center();
        for (const int dx : {-3, 0, 3})
            p.fillRect(QRect(c.x() + dx - 1, c.y() + 2, 2, 2), symbol);
        p.setFont(font);
        p.setPen(Q(look.TextColor));
        // The text gives up the button's width at the right, so a long value ends before the
        // button.
        p.drawText(Inner(r.adjusted(0, 0, -button.width(), 0), 2, 0), static_cast<int>(align),
                   text);
        return;
    }
    default:
        break;
    }
    p.setFont(font);
    p.drawText(Inner(r, 2, 0), static_cast<int>(align), text);
}

// Writes the opposite value through the data set. A grayed or unknown value becomes checked, since
// just the checked one turns unchecked.
void TGridCellDelegate::ToggleCheck(TcxGridDBColumn& column, std::size_t record) const {
    data::TField* field = column.Field();
    if (!field)
        return;
    data::TDataSet& ds = field->DataSet();
    const TcxEditorProperties& props = column.Properties;
    const std::string next =
        field->StoredText(record) == props.ValueChecked ? props.ValueUnchecked : props.ValueChecked;
    // SetRecNo takes a one-based position in the data set's order, not the record itself, so the
    // position is searched for: found at 4, it becomes record number 5. Edit and Post work on the
    // current record, so the move comes first. A record that is not found changes nothing.
    for (std::size_t position = 0; position < ds.RecordCount(); ++position)
        if (ds.RecordAtPosition(position) == record) {
            ds.SetRecNo(position + 1);
            ds.Edit();
            field->SetAsString(next);
            ds.Post();
            return;
        }
}

// Routes an event: mouse events over columns with a registered editor go to EditorMouse, and the
// other columns act on a left release inside the cell. Returning true tells Qt that the event is
// used up.
bool TGridCellDelegate::CellEvent(QEvent* event, QAbstractItemModel*,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (TcxGridDBColumn* column = model_.ColumnAt(index.column());
        column && column->EditProperties() && index.row() < model_.rowCount() &&
        dynamic_cast<QMouseEvent*>(event))
        return EditorMouse(*column, *static_cast<QMouseEvent*>(event), option, index);
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Pressing in a cell and letting go outside it thus does nothing.
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
    TcxGridDBColumn* column = model_.ColumnAt(index.column());
    if (!column || index.row() >= model_.rowCount())
        return false;
    TcxGridDBTableView& view = model_.View();
    // Read before the focus moves, so the toggle below still addresses the record that was clicked
    // even if focusing changes the rows.
    const std::size_t record = model_.RecordAt(index.row());
    view.SetFocusedRow(index.row());
    switch (column->Properties.Kind) {
    case ekCheckBox:
    case ekGlyphCheckBox:
        if (!column->Editing || !view.Options().Editing)
            return false;
        ToggleCheck(*column, record);
        if (column->Properties.Kind == ekGlyphCheckBox && column->OnChange)
            column->OnChange(column);
        return true;
    case ekHyperLink:
        if (column->OnStartClick)
            column->OnStartClick(column);
        return true;
    case ekButtonEdit:
        // The same rectangle the painting uses; a click beside it has just focused the row.
        if (ButtonRect(option.rect).contains(mouse->position().toPoint()) &&
            column->OnButtonClick) {
            column->OnButtonClick(column);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// --- header ---

TGridHeaderView::TGridHeaderView(TGridTableModel& model, const TcxLookAndFeel& lookAndFeel,
                                 QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), model_(model), lookAndFeel_(lookAndFeel) {
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setMouseTracking(true);
}

bool TGridHeaderView::HasFilterButton(int logicalIndex) const {
    const TcxGridDBColumn* column = model_.ColumnAt(logicalIndex);
    return column && column->Filtering && model_.View().Options().ColumnFiltering;
}

// Answers in viewport coordinates. A section at 100, 80 wide, in a header 21 high gives x 165 to
// 177 and y 2 to 18, with two pixels free at the right. The result is empty when the section has
// no button or is narrower than 21 pixels, or when the header is 8 pixels high or less.
QRect TGridHeaderView::FilterButtonRect(int logicalIndex) const {
    if (!HasFilterButton(logicalIndex) || isSectionHidden(logicalIndex))
        return {};
    const int left = sectionViewportPosition(logicalIndex), size = sectionSize(logicalIndex);
    const int w = 13, h = std::min(height() - 4, 17);
    if (size < w + 8 || h <= 4)
        return {};
    return QRect(left + size - 2 - w, (height() - h) / 2, w, h);
}

// An empty rectangle contains no point, so sections without a button give -1, as does a place
// outside the sections.
int TGridHeaderView::FilterButtonAt(const QPoint& pos) const {
    const int logical = logicalIndexAt(pos);
    return logical >= 0 && FilterButtonRect(logical).contains(pos) ? logical : -1;
}

// The mouse handling here does not change this value, so the button stays drawn pressed until the
// next call. A negative index matches no section and clears it.
void TGridHeaderView::SetPressedSection(int logicalIndex) {
    pressedSection_ = logicalIndex;
    viewport()->update();
}

void TGridHeaderView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // A press on a filter button is kept from QHeaderView, which would start a click or a move of
    // the section with it.
    const int logical = event->button() == Qt::LeftButton ? FilterButtonAt(pos) : -1;
    if (logical < 0) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    event->accept();
    if (OnFilterButton) {
        const QRect r = FilterButtonRect(logical);
        OnFilterButton(logical, QRect(viewport()->mapToGlobal(r.topLeft()), r.size()));
    }
}

void TGridHeaderView::mouseMoveEvent(QMouseEvent* event) {
    const int hot = FilterButtonAt(event->position().toPoint());
    if (hot != hotSection_) {
        hotSection_ = hot;
        viewport()->update();
    }
    QHeaderView::mouseMoveEvent(event);
}

void TGridHeaderView::leaveEvent(QEvent* event) {
    if (hotSection_ >= 0) {
        hotSection_ = -1;
        viewport()->update();
    }
    QHeaderView::leaveEvent(event);
}

void TGridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    win::Guarded([&] { PaintHeaderSection(painter, rect, logicalIndex); });
}

// Starts from the system's button colours, lays the view's header style and then the column's over
// them, and draws face, filter button, sorting mark and caption. The button and the mark take
// their room from the right before the caption is laid out.
void TGridHeaderView::PaintHeaderSection(QPainter* painter, const QRect& rect,
                                         int logicalIndex) const {
    const TcxGridDBColumn* column = model_.ColumnAt(logicalIndex);
    if (!column)
        return;
    TcxGridDBTableView& view = model_.View();
    TCellLook look;
    look.Color = vcl::clBtnFace;
    look.TextColor = vcl::clBtnText;
    ApplyStyle(look, view.Styles.Header);
    ApplyStyle(look, column->HeaderStyle);
    painter->save();
    painter->setClipRect(rect);
    const TcxPainterColors& colors = lookAndFeel_.Colors;
    if (lookAndFeel_.Kind == lfStandard) {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logicalIndex;
        opt.palette.setColor(QPalette::Button, Q(look.Color));
        opt.palette.setColor(QPalette::Window, Q(look.Color));
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    } else {
        painter->fillRect(rect, Q(look.Color));
        // Right and bottom edges always; the left one only for the first section.
        painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()),
                          Q(colors.HeaderBorder));
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1),
                          Q(colors.HeaderBorder));
        // Asked by visual index, so the left edge stays with the leftmost section after columns
        // are moved.
        if (visualIndex(logicalIndex) == 0)
            painter->fillRect(QRect(rect.left(), rect.top(), 1, rect.height()),
                              Q(colors.HeaderBorder));
    }
    QRect textRect = Inner(rect, 3, 0);
    int marksRight = rect.right();
    if (const QRect button = FilterButtonRect(logicalIndex); !button.isEmpty()) {
        // FilterButtonRect answers for the section's place in the viewport, while rect may start
        // elsewhere, as when Qt paints a dragged section into a pixmap; the difference moves the
        // button along.
        const QRect at(rect.left() + button.left() - sectionViewportPosition(logicalIndex),
                       rect.top() + button.top(), button.width(), button.height());
        const TcxButtonState state = pressedSection_ == logicalIndex ? cxbsPressed
                                     : hotSection_ == logicalIndex   ? cxbsHot
                                                                     : cxbsNormal;
        PaintDropDownButton(*painter, at, state, lookAndFeel_);
        marksRight = at.left() - 1;
        textRect.setRight(marksRight - 1);
    }
    if (column->SortOrder() != soNone) {
        // The sorting mark: a triangle outlined with the first colour on its left edges and the
        // second on its right ones.
        const int h = 4, w = 8;
        // With marksRight at 164 the centre is x 156, the mark spans 152 to 160 and the caption
        // ends at 148.
        const QPoint c(marksRight - 8, rect.center().y());
        textRect.setRight(c.x() - w);
        const bool up = column->SortOrder() == soAscending;
        const QPoint apex(c.x(), up ? c.y() - h / 2 : c.y() + h / 2);
        const QPoint left(c.x() - w / 2, up ? c.y() + h / 2 : c.y() - h / 2);
        const QPoint right(c.x() + w / 2, left.y());
        painter->setPen(Q(colors.SortingMarkArrow1));
        // Ascending has its base at the bottom, drawn in the second colour; descending has it at
        // the top, in the first.
        painter->drawLine(left, apex);
        if (!up)
            painter->drawLine(left, right);
        painter->setPen(Q(colors.SortingMarkArrow2));
        painter->drawLine(apex, right);
        if (up)
            painter->drawLine(left, right);
    }
    painter->setFont(vcl::ToQFont(look.Font));
    painter->setPen(Q(look.TextColor));
    const QString caption = QString::fromStdString(column->Caption);
    // textRect has already lost the room for the button and the mark, so the ellipsis falls before
    // them.
    const QString shown =
        view.Options().HeaderEndEllipsis
            ? painter->fontMetrics().elidedText(caption, Qt::ElideRight, textRect.width())
            : caption;
    painter->drawText(
        textRect,
        static_cast<int>(QtAlignment(column->HeaderAlignmentHorz, column->HeaderAlignmentVert)),
        shown);
    painter->restore();
}

// --- indicator ---

TGridIndicatorView::TGridIndicatorView(TGridTableModel& model, const TcxLookAndFeel& lookAndFeel,
                                       QWidget* parent)
    : QHeaderView(Qt::Vertical, parent), model_(model), lookAndFeel_(lookAndFeel) {
    setSectionsClickable(false);
    setHighlightSections(false);
}

QSize TGridIndicatorView::sizeHint() const {
    return {12, QHeaderView::sizeHint().height()};
}

// Draws a blank label with right and bottom edges, and an arrow in the focused row. A negative
// focused row matches no section, so no arrow appears.
void TGridIndicatorView::paintSection(QPainter* painter, const QRect& rect,
                                      int logicalIndex) const {
    TCellLook look;
    look.Color = vcl::clBtnFace;
    look.TextColor = vcl::clBtnText;
    ApplyStyle(look, model_.View().Styles.Header);
    painter->fillRect(rect, Q(look.Color));
    const QColor border =
        Q(lookAndFeel_.Kind == lfUltraFlat ? lookAndFeel_.Colors.HeaderBorder : vcl::clBtnShadow);
    painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), border);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), border);
    if (logicalIndex == model_.View().FocusedRow())
        PaintArrow(*painter, rect, Q(look.TextColor), adRight);
}

// --- footer ---

TGridFooter::TGridFooter(TGridTableModel& model, QTableView& table,
                         const TcxLookAndFeel& lookAndFeel, QWidget* parent)
    : QWidget(parent), model_(model), table_(table), lookAndFeel_(lookAndFeel) {}

QString TGridFooter::CellText(const TcxGridDBColumn& column) const {
    return QString::fromStdString(model_.View().DataController().FooterText(column));
}

void TGridFooter::paintEvent(QPaintEvent*) {
    win::Guarded([&] { PaintFooter(); });
}

// Lines its cells up with the table's header, so widths, order and scrolling follow the sections.
// The offset subtracts the footer's own place from a place in the table's parent, so both widgets
// must share that parent.
void TGridFooter::PaintFooter() {
    QPainter p(this);
    TcxGridDBTableView& view = model_.View();
    TCellLook look;
    look.Color = vcl::clBtnFace;
    look.TextColor = vcl::clBtnText;
    ApplyStyle(look, view.Styles.Footer);
    p.fillRect(rect(), Q(look.Color));
    const QColor separator =
        Q(lookAndFeel_.Kind == lfOffice11 ? vcl::clBtnShadow : lookAndFeel_.Colors.FooterSeparator);
    p.fillRect(QRect(0, 0, width(), 1), separator);
    const QHeaderView* header = table_.horizontalHeader();
    // The header's sections sit inside the table's frame.
    const int offset =
        table_.viewport()->mapTo(table_.parentWidget(), QPoint(0, 0)).x() - geometry().x();
    p.setFont(vcl::ToQFont(look.Font));
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const TcxGridDBColumn* column = model_.ColumnAt(logical);
        if (!column || header->isSectionHidden(logical))
            continue;
        // sectionViewportPosition includes the scrolling: with an offset of 13 and a section at 40
        // the cell starts at 53, and scrolling right by 30 moves it to 23. The top pixel is left
        // to the separator.
        const QRect cell(offset + header->sectionViewportPosition(logical), 1,
                         header->sectionSize(logical), height() - 1);
        p.fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), separator);
        p.setPen(Q(look.TextColor));
        p.drawText(Inner(cell, 3, 0),
                   static_cast<int>(QtAlignment(column->FooterAlignmentHorz, vaCenter)),
                   CellText(*column));
    }
}

} // namespace grid
