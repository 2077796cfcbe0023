#pragma once
// How the formatted grid paints: the cells with their styles, editors and grid lines, the
// header sections with their sort marks, and the footer row kept in step with the header.

#include "Platform/Grid/GridEditors.h"
#include "Platform/Grid/GridModel.h"
#include "Platform/Grid/GridView.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QImage>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QProxyStyle>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QTableView;

namespace grid {

// The colours the grid's painters use where the platform's would use system colours.
struct TcxPainterColors {
    vcl::TColor HeaderBorder = vcl::clBtnShadow;
    vcl::TColor SortingMarkArrow1 = vcl::clBtnShadow;
    vcl::TColor SortingMarkArrow2 = vcl::clBtnHighlight;
    vcl::TColor GridBorder = vcl::clBtnShadow;
    vcl::TColor FooterSeparator = vcl::clBtnShadow;
    vcl::TColor DropDownButtonBorder = vcl::clBtnShadow;
    vcl::TColor DropDownButtonArrow = vcl::clBtnText;
    vcl::TColor ButtonSymbol = vcl::clBtnText;
    vcl::TColor ButtonHot = vcl::clBtnFace;
    vcl::TColor ButtonPressed = vcl::clBtnFace;
    vcl::TColor ButtonDefault = vcl::clBtnFace;
    vcl::TColor ButtonBorderNormal = vcl::clBtnShadow;
    vcl::TColor ButtonBorderDisabled = vcl::clBtnShadow;
    vcl::TColor ButtonBorderDefault = vcl::cl3DDkShadow;
    vcl::TColor ButtonBorderOther = vcl::clBtnShadow;
    // The scroll bars' track, and the part of it held pressed.
    vcl::TColor ScrollBarBack1 = vcl::clScrollBar;
    vcl::TColor ScrollBarBack2 = vcl::cl3DDkShadow;
};

struct TcxLookAndFeel {
    TcxLookAndFeelKind Kind = lfStandard;
    TcxPainterColors Colors;
};

enum class TcxButtonState { cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled };
using enum TcxButtonState;

// A button of the grid (cell buttons, navigator, customisation, the filter dialogs) in the look:
// the face and border by state. `lookColors` gives the face the look's button colours whatever
// the kind, as the grid's dialogs take them; otherwise only the ultra-flat look has them.
void PaintButton(QPainter& p, const QRect& r, TcxButtonState state, const TcxLookAndFeel& look,
                 bool lookColors = false);
QColor ButtonFaceColor(TcxButtonState state, const TcxLookAndFeel& look, bool lookColors = false);
// The colour of the glyphs on the grid's buttons.
QColor ButtonSymbolColor(const TcxLookAndFeel& look);
enum class TArrowDirection { adDown, adUp, adLeft, adRight };
using enum TArrowDirection;
// A small solid triangle centred in `r`, `size` pixels across its base.
void PaintArrow(QPainter& p, const QRect& r, const QColor& color, TArrowDirection direction,
                int size = 7);
// The drop-down button of a header's filter; the ultra-flat look draws it only when it is hot
// or pressed.
void PaintDropDownButton(QPainter& p, const QRect& r, TcxButtonState state,
                         const TcxLookAndFeel& look);

// A push button painted by the grid's look (with the look's button colours, see PaintButton).
class TGridButton : public QAbstractButton {
public:
    TGridButton(const QString& caption, const TcxLookAndFeel& look, QWidget* parent);
    // The glyph drawn instead of a caption.
    std::function<void(QPainter&, const QRect&, const QColor&)> Glyph;
    bool LookColors = true;
    // Drawn in the default state while nothing else holds.
    bool Default = false;
    TcxButtonState State() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    const TcxLookAndFeel& look_;
    bool hot_ = false;
};

// The scroll bars of a grid: the platform's, with the track in the look's colours (the standard,
// flat and ultra-flat looks).
class TGridScrollBarStyle : public QProxyStyle {
public:
    explicit TGridScrollBarStyle(const TcxLookAndFeel& look);
    // Fills the two track patterns from the look's colours again.
    void Refresh();
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;

private:
    const TcxLookAndFeel& look_;
    QImage released_, pressed_; // 8 x 8 patterns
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
    TGridCellDelegate(TGridTableModel& model, QTableView& table, const TcxLookAndFeel& look);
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
    void PaintCell(QPainter* painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index) const;
    bool CellEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index);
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
    const TcxLookAndFeel& look_;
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

    // The filter button of a section, in the header's coordinates; empty for a column without
    // one.
    QRect FilterButtonRect(int logicalIndex) const;
    // A click on a filter button (the section, the button in global coordinates).
    std::function<void(int logicalIndex, const QRect& button)> OnFilterButton;
    // The section whose filter list is open, drawn pressed until it closes (-1: none).
    void SetPressedSection(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void PaintHeaderSection(QPainter* painter, const QRect& rect, int logicalIndex) const;
    bool HasFilterButton(int logicalIndex) const;
    int FilterButtonAt(const QPoint& pos) const;

    TGridTableModel& model_;
    const TcxLookAndFeel& lookAndFeel_;
    int hotSection_ = -1, pressedSection_ = -1;
};

// The indicator: a narrow column left of the rows, an arrow at the focused row.
class TGridIndicatorView : public QHeaderView {
public:
    TGridIndicatorView(TGridTableModel& model, const TcxLookAndFeel& lookAndFeel, QWidget* parent);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;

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
    void PaintFooter();

    TGridTableModel& model_;
    QTableView& table_;
    const TcxLookAndFeel& lookAndFeel_;
};

} // namespace grid
