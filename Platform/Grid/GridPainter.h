#pragma once
// How the formatted grid paints: the cells with their styles, editors and grid lines, the
// header sections with their sort marks, and the footer row kept in step with the header.

#include "Platform/Grid/GridEditors.h"
#include "Platform/Grid/GridModel.h"
#include "Platform/Grid/GridView.h"

#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class QTableView;

namespace grid {

// The colours the grid's painters use where the platform's would use system colours.
struct TcxPainterColors {
    vcl::TColor HeaderBorder = vcl::clBtnShadow;
    vcl::TColor SortingMarkArrow1 = vcl::clBtnShadow;
    vcl::TColor SortingMarkArrow2 = vcl::clBtnHighlight;
    vcl::TColor GridBorder = vcl::clBtnShadow;
    vcl::TColor FooterSeparator = vcl::clBtnShadow;
};

struct TcxLookAndFeel {
    TcxLookAndFeelKind Kind = lfStandard;
    TcxPainterColors Colors;
};

// The look of a cell: its style's parts over the view's styles.
struct TCellLook {
    vcl::TFont Font;
    vcl::TColor Color = vcl::clWindow;
    vcl::TColor TextColor = vcl::clWindowText;
};
TCellLook CellLook(const TcxGridDBTableView& view, const TcxGridDBColumn& column, int row,
                   bool selected);

class TGridCellDelegate : public QStyledItemDelegate {
public:
    TGridCellDelegate(TGridTableModel& model, QTableView& table);
    ~TGridCellDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Cells are edited by their own clicks, never by an editor widget.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return nullptr;
    }

    // The button of a button edit cell.
    static QRect ButtonRect(const QRect& cell);

protected:
    // The mouse leaving the cells.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A cell of a registered editor as it is now, with the mouse.
    TcxEditCell EditCell(TcxGridDBColumn& column, std::size_t record, const QModelIndex& index,
                         const QRect& rect) const;
    // The mouse over a registered editor's cell: its state, a press, the hint.
    bool EditorMouse(TcxGridDBColumn& column, QMouseEvent& event,
                     const QStyleOptionViewItem& option, const QModelIndex& index);
    void LeaveEditorCell();
    void PaintContent(QPainter& p, const QRect& r, const TcxGridDBColumn& column,
                      std::size_t record, const QString& text, const TCellLook& look) const;
    // Sets a check box cell to its next value and posts it at once.
    void ToggleCheck(TcxGridDBColumn& column, std::size_t record) const;

    TGridTableModel& model_;
    QTableView& table_;
    QPointer<QWidget> viewport_;
    // The registered editors' view of the mouse.
    QPersistentModelIndex mouseCell_, pressedCell_;
    QPoint mouse_{-1, -1};
    Qt::MouseButtons buttons_;
    bool leftCaused_ = false;
};

class TGridHeaderView : public QHeaderView {
public:
    TGridHeaderView(TGridTableModel& model, const TcxLookAndFeel& lookAndFeel, QWidget* parent);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TGridTableModel& model_;
    const TcxLookAndFeel& lookAndFeel_;
};

// The footer row: one cell under each visible column, at the header section's place.
class TGridFooter : public QWidget {
public:
    TGridFooter(TGridTableModel& model, QTableView& table, const TcxLookAndFeel& lookAndFeel,
                QWidget* parent);
    // The text under a column, as painted.
    QString CellText(const TcxGridDBColumn& column) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TGridTableModel& model_;
    QTableView& table_;
    const TcxLookAndFeel& lookAndFeel_;
};

} // namespace grid
