#include "Platform/Grid/GridPainter.h"

#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Canvas.h"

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

QRect Inner(const QRect& r, int dx, int dy) {
    return r.adjusted(dx, dy, -dx, -dy);
}

} // namespace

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

TGridCellDelegate::TGridCellDelegate(TGridTableModel& model, QTableView& table)
    : QStyledItemDelegate(&table), model_(model), table_(table), viewport_(table.viewport()) {
    // Registered editors follow the mouse over their cells.
    viewport_->setMouseTracking(true);
    viewport_->installEventFilter(this);
}

TGridCellDelegate::~TGridCellDelegate() {
    if (viewport_)
        viewport_->removeEventFilter(this);
}

TcxEditCell TGridCellDelegate::EditCell(TcxGridDBColumn& column, std::size_t record,
                                        const QModelIndex& index, const QRect& rect) const {
    TcxEditCell cell;
    cell.Column = &column;
    cell.Record = record;
    cell.Text = column.DisplayText(record);
    cell.Bounds = vcl::Rect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    cell.Enabled = table_.isEnabled();
    cell.MouseInside = mouseCell_.isValid() && mouseCell_ == index;
    cell.Mouse = {mouse_.x(), mouse_.y()};
    cell.Buttons = vcl::ShiftStateOf({}, buttons_);
    cell.LeftCaused = leftCaused_;
    cell.WasPressed = pressedCell_.isValid() && pressedCell_ == index;
    return cell;
}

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
    if (old.isValid() && old != index)
        table_.viewport()->update(table_.visualRect(old));
    table_.viewport()->update(option.rect);
    TcxCustomEditProperties& editor = *column.EditProperties();
    const std::size_t record = model_.RecordAt(index.row());
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (press && event.button() == Qt::LeftButton) {
        model_.View().SetFocusedRow(index.row());
        if (table_.isEnabled())
            editor.CellPressed(EditCell(column, record, index, option.rect), &column);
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
            if (mouseCell_.isValid() && (!column || !column->EditProperties())) {
                LeaveEditorCell();
                QToolTip::hideText();
            }
        }
    }
    return false;
}

QRect TGridCellDelegate::ButtonRect(const QRect& cell) {
    const int w = std::min(17, cell.width());
    return QRect(cell.right() - w + 1, cell.top() + 1, w - 1, cell.height() - 2);
}

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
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
    painter->setClipRect(r);
    bool done = false;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (view.OnCustomDrawCell) {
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
            if (!QPixmapCache::find(file, &glyph) && glyph.load(file))
                QPixmapCache::insert(file, glyph);
            if (!glyph.isNull()) {
                // A glyph list holds the unchecked and checked faces side by side.
                const int count = std::max(props.GlyphCount, 1);
                const int w = glyph.width() / count;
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
        QStyleOptionButton opt;
        opt.rect = button;
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
        opt.text = "...";
        QApplication::style()->drawControl(QStyle::CE_PushButton, &opt, &p);
        p.setFont(font);
        p.setPen(Q(look.TextColor));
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

void TGridCellDelegate::ToggleCheck(TcxGridDBColumn& column, std::size_t record) const {
    data::TField* field = column.Field();
    if (!field)
        return;
    data::TDataSet& ds = field->DataSet();
    const TcxEditorProperties& props = column.Properties;
    const std::string next =
        field->StoredText(record) == props.ValueChecked ? props.ValueUnchecked : props.ValueChecked;
    for (std::size_t position = 0; position < ds.RecordCount(); ++position)
        if (ds.RecordAtPosition(position) == record) {
            ds.SetRecNo(position + 1);
            ds.Edit();
            field->SetAsString(next);
            ds.Post();
            return;
        }
}

bool TGridCellDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (TcxGridDBColumn* column = model_.ColumnAt(index.column());
        column && column->EditProperties() && index.row() < model_.rowCount() &&
        dynamic_cast<QMouseEvent*>(event))
        return EditorMouse(*column, *static_cast<QMouseEvent*>(event), option, index);
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
    TcxGridDBColumn* column = model_.ColumnAt(index.column());
    if (!column || index.row() >= model_.rowCount())
        return false;
    TcxGridDBTableView& view = model_.View();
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
}

void TGridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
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
        if (visualIndex(logicalIndex) == 0)
            painter->fillRect(QRect(rect.left(), rect.top(), 1, rect.height()),
                              Q(colors.HeaderBorder));
    }
    QRect textRect = Inner(rect, 3, 0);
    if (column->SortOrder() != soNone) {
        const int h = 4, w = 8;
        const QPoint c(rect.right() - 8, rect.center().y());
        textRect.setRight(c.x() - w);
        QPolygon arrow;
        if (column->SortOrder() == soAscending)
            arrow << QPoint(c.x() - w / 2, c.y() + h / 2) << QPoint(c.x() + w / 2, c.y() + h / 2)
                  << QPoint(c.x(), c.y() - h / 2);
        else
            arrow << QPoint(c.x() - w / 2, c.y() - h / 2) << QPoint(c.x() + w / 2, c.y() - h / 2)
                  << QPoint(c.x(), c.y() + h / 2);
        painter->setPen(Q(colors.SortingMarkArrow1));
        painter->setBrush(Q(colors.SortingMarkArrow2));
        painter->drawPolygon(arrow);
    }
    painter->setFont(vcl::ToQFont(look.Font));
    painter->setPen(Q(look.TextColor));
    const QString caption = QString::fromStdString(column->Caption);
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

// --- footer ---

TGridFooter::TGridFooter(TGridTableModel& model, QTableView& table,
                         const TcxLookAndFeel& lookAndFeel, QWidget* parent)
    : QWidget(parent), model_(model), table_(table), lookAndFeel_(lookAndFeel) {}

QString TGridFooter::CellText(const TcxGridDBColumn& column) const {
    return QString::fromStdString(model_.View().DataController().FooterText(column));
}

void TGridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    TcxGridDBTableView& view = model_.View();
    TCellLook look;
    look.Color = vcl::clBtnFace;
    look.TextColor = vcl::clBtnText;
    ApplyStyle(look, view.Styles.Footer);
    p.fillRect(rect(), Q(look.Color));
    const QColor separator = Q(lookAndFeel_.Colors.FooterSeparator);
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
