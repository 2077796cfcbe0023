/*
 * Draws banded rows, per-item text colours and a background picture in a list view, and sorts its
 * items when a header is clicked. The setters store a value and request a repaint; the drawing
 * overrides read those fields again at paint time. A click goes through ColClick, which settles
 * column, direction and numeric mode before either the owner's handler or SortItems runs. The sort
 * sign is a separate transparent widget on the header's viewport that reads the same sort state,
 * so a change to that state must be followed by an update of the sign.
 */
#include "Controls/HvListView.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Picture.h"

#include <QBrush>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

using namespace vcl;

namespace {

// Where the sign lies from the sorted column's right edge and the header's top.
constexpr int SignRightOffset = 12;
constexpr int SignTop = 5;
constexpr int SignWidth = 7;

// The small engraved triangle of a sorted header: its slanted edges in clAppWorkSpace, its flat
// edge and a highlight line beside it in white; pointing down for descending.
void PaintSortSign(TCanvas& c, TPoint at, TSortDirection direction) {
    // With a width of 7, h is 4 and apex is x + 3. LineTo leaves out its end point, so each
    // slanted line aims one pixel beyond the last one wanted: descending, the left edge covers x
    // to x + 3 and the right edge x + 6 down to x + 3, meeting at the tip.
    const int x = at.X, y = at.Y, h = SignWidth / 2 + 1; // 4 rows: 7, 5, 3, 1 pixels
    const int apex = x + SignWidth / 2;
    c.Pen().SetColor(clAppWorkSpace);
    if (direction == sdDescending) {
        c.MoveTo(x, y);
        c.LineTo(apex + 1, y + h);
        c.MoveTo(x + SignWidth - 1, y);
        c.LineTo(apex - 1, y + h);
        // White comes after the slanted edges because the flat edge overwrites their outermost
        // pixels. The highlight lies one row above y, so the sign reaches above the point it was
        // given.
        c.Pen().SetColor(clWhite);
        c.MoveTo(x, y);
        c.LineTo(x + SignWidth, y);
        c.MoveTo(x, y - 1);
        c.LineTo(x + SignWidth, y - 1);
    } else {
        c.MoveTo(apex, y);
        c.LineTo(x - 1, y + h);
        c.MoveTo(apex, y);
        c.LineTo(x + SignWidth, y + h);
        c.Pen().SetColor(clWhite);
        c.MoveTo(x, y + h - 1);
        c.LineTo(x + SignWidth, y + h - 1);
        c.MoveTo(x, y + h);
        c.LineTo(x + SignWidth, y + h);
    }
}

// What one item sorts by in the sorted column.
struct TSortKey {
    std::string Bytes; // the text in the code page
    double Number = 0;
    bool IsNumber = false;
};

// Numbers and texts form two separate groups in numeric mode, which keeps the order consistent for
// mixed columns: "9", "10", "n/a" ascend in that order. Two texts fall through to the text
// comparison.
int CompareKeys(const TSortKey& a, const TSortKey& b, bool asNumbers) {
    if (asNumbers) {
        if (a.IsNumber && b.IsNumber)
            return a.Number < b.Number ? -1 : a.Number > b.Number ? 1 : 0;
        // A text that is no number sorts after the numbers.
        if (a.IsNumber != b.IsNumber)
            return a.IsNumber ? -1 : 1;
    }
    return text::CompareText(a.Bytes, b.Bytes);
}

} // namespace

// The sort sign, drawn over the header after the header painted (whoever painted it).
class THvListView::TSortSign : public QWidget {
public:
    TSortSign(THvListView& owner, QWidget* headerViewport)
        : QWidget(headerViewport), owner_(owner) {
        // Clicks must reach the header below, since they start the sorting; without a background
        // of its own the widget lets the header show through.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        headerViewport->installEventFilter(this);
        setGeometry(headerViewport->rect());
        show();
    }

protected:
    // Keeps the sign's widget as large as the header viewport. Returning false lets the viewport
    // still handle its own resize.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        const auto at = owner_.SortSignPoint();
        if (!at)
            return;
        QPainter p(this);
        TCanvas canvas(p);
        PaintSortSign(canvas, *at, owner_.sortDirection_);
    }

private:
    THvListView& owner_;
};

THvListView::THvListView(TComponent* owner)
    : TListView(owner), picture_(std::make_unique<TPicture>()) {
    QHeaderView* header = View().header();
    sign_ = new TSortSign(*this, header->viewport());
    // The sign's place depends on section widths and the horizontal scroll position, so each of
    // these signals repaints it. With sign_ as the context object, the connections end when the
    // sign is deleted.
    const auto repaintSign = [sign = sign_] { sign->update(); };
    QObject::connect(header, &QHeaderView::sectionResized, sign_, repaintSign);
    QObject::connect(header, &QHeaderView::geometriesChanged, sign_, repaintSign);
    QObject::connect(View().horizontalScrollBar(), &QScrollBar::valueChanged, sign_, repaintSign);
}

THvListView::~THvListView() {
    // The sign paints from this list view's state: it goes first.
    delete sign_;
}

void THvListView::RepaintItems() {
    View().viewport()->update();
}

void THvListView::SetDrawSortSign(bool value) {
    drawSortSign_ = value;
    sign_->update();
}

void THvListView::SetColor1(TColor value) {
    color1_ = value;
    RepaintItems();
}

void THvListView::SetColor2(TColor value) {
    color2_ = value;
    RepaintItems();
}

void THvListView::SetFirstColor(TColor value) {
    firstColor_ = value;
    RepaintItems();
}

void THvListView::SetDrawFirstColor(bool value) {
    drawFirstColor_ = value;
    RepaintItems();
}

void THvListView::SetLastColor(TColor value) {
    lastColor_ = value;
    RepaintItems();
}

void THvListView::SetDrawLastColor(bool value) {
    drawLastColor_ = value;
    RepaintItems();
}

void THvListView::SetDrawBackColor(bool value) {
    if (value == drawBackColor_)
        return;
    drawBackColor_ = value;
    RepaintItems();
}

void THvListView::SetDrawFontColor(bool value) {
    drawFontColor_ = value;
    RepaintItems();
}

void THvListView::SetColorRowCount(int value) {
    // Stored as given; CustomDrawItem treats values below 1 as 1.
    colorRowCount_ = value;
    RepaintItems();
}

void THvListView::SetFontColors(const text::TStringList& colors) {
    fontColors_ = colors;
    RepaintItems();
}

void THvListView::SetPicture(const TPicture& picture) {
    picture_->Assign(picture);
    UpdateBackground();
}

void THvListView::SetDrawBackground(bool value) {
    drawBackground_ = value;
    UpdateBackground();
}

QBrush THvListView::BackgroundBrush() const {
    // A brush made from a pixmap repeats it as a texture. In report view, or with the picture
    // switched off or empty, the inherited brush applies.
    if (ViewStyle() != vsReport && drawBackground_ && !picture_->Empty())
        return QBrush(QPixmap::fromImage(picture_->Bitmap().Image()));
    return TListView::BackgroundBrush();
}

void THvListView::Assign(const TComponent* source) {
    const auto* other = dynamic_cast<const THvListView*>(source);
    if (!other) {
        const std::string from = source ? std::string(source->ClassName()) : "nil";
        throw std::invalid_argument("Cannot assign a " + from + " to a " +
                                    std::string(ClassName()));
    }
    // Self-assignment must stop here, as the Clear calls below would empty the source before it is
    // read.
    if (other == this)
        return;
    Items().BeginUpdate();
    try {
        Columns().Clear();
        for (int i = 0; i < other->Columns().Count(); ++i) {
            const TListColumn* from = other->Columns()[i];
            TListColumn* to = Columns().Add();
            to->SetCaption(from->Caption());
            to->SetWidth(from->Width());
            to->SetAlignment(from->Alignment());
            // The tag has to come along because ColClick sorts a column as numbers when its tag is
            // 1.
            to->SetTag(from->Tag());
        }
        Items().Clear();
        for (int i = 0; i < other->Items().Count(); ++i) {
            const TListItem* from = other->Items()[i];
            TListItem* to = Items().Add();
            to->SetCaption(from->Caption());
            to->SubItems() = from->SubItems();
        }
    } catch (...) {
        // BeginUpdate needs its matching EndUpdate on the failure path too.
        Items().EndUpdate();
        throw;
    }
    Items().EndUpdate();
}

bool THvListView::IsCustomDrawn() const {
    return drawBackColor_ || drawFontColor_ || TListView::IsCustomDrawn();
}

bool THvListView::CustomDrawItem(TListItem* item, TCustomDrawState state) {
    TCanvas& c = Canvas();
    const int index = item->Index();
    if (drawBackColor_) {
        const int rows = std::max(colorRowCount_, 1);
        // The first row's colour wins over the last row's when a single item is both; either one
        // replaces the band colour.
        if (drawFirstColor_ && index == 0)
            c.Brush().SetColor(firstColor_);
        else if (drawLastColor_ && index == Items().Count() - 1)
            c.Brush().SetColor(lastColor_);
        else
            c.Brush().SetColor(index % (2 * rows) < rows ? color1_ : color2_);
    }
    // The list's own font colour stands when the state index is outside the list of colours or its
    // text does not convert.
    TColor text = Font().Color();
    const int s = item->StateIndex();
    if (drawFontColor_ && s >= 0 && static_cast<std::size_t>(s) < fontColors_.Count())
        if (const auto named = TryStringToColor(fontColors_[static_cast<std::size_t>(s)]))
            text = *named;
    c.Font().SetColor(text);
    return TListView::CustomDrawItem(item, state);
}

std::optional<TPoint> THvListView::SortSignPoint() const {
    // The column is checked against the current count because columns can be removed after a sort,
    // as Assign does.
    if (!drawSortSign_ || sortColumn_ < 0 || sortColumn_ >= Columns().Count())
        return std::nullopt;
    const QHeaderView* header = View().header();
    if (sortColumn_ >= header->count())
        return std::nullopt;
    // Viewport coordinates already include scrolling: a section at 100 with width 80 ends at 180,
    // which puts the sign at 168.
    const int right =
        header->sectionViewportPosition(sortColumn_) + header->sectionSize(sortColumn_);
    return TPoint{right - SignRightOffset, SignTop};
}

void THvListView::ColClick(TListColumn* column) {
    if (!sorted_) {
        TListView::ColClick(column);
        return;
    }
    if (Items().Count() <= 1 || !column)
        return;
    // The old sign goes with the repaint of its header.
    if (sortColumn_ >= 0 && sortColumn_ < Columns().Count())
        Columns()[sortColumn_]->SetCaption(Columns()[sortColumn_]->Caption());
    const int index = column->Index();
    // Another column starts ascending, whatever direction was due. Repeated clicks on one column
    // alternate: ascending, descending, ascending.
    if (index != sortColumn_)
        nextDirection_ = sdAscending;
    sortColumn_ = index;
    sortDirection_ = nextDirection_;
    sortAsNumbers_ = column->Tag() == 1;
    // The sort state is already set here, so a handler can read it. A handler replaces the
    // built-in sort; the direction still flips afterwards.
    if (OnColumnClick)
        OnColumnClick(this, column);
    else
        SortItems();
    nextDirection_ = nextDirection_ == sdAscending ? sdDescending : sdAscending;
    sign_->update();
}

void THvListView::SortItems() {
    const int count = Items().Count();
    // Keys are built once per item, so text conversion is not repeated for every comparison.
    std::vector<TSortKey> keys(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TListItem& item = *Items()[i];
        TSortKey& key = keys[static_cast<std::size_t>(i)];
        // Column 0 is the caption and column n is sub-item n - 1. For column 0 this wraps to a
        // huge value, which the selection below never uses; an item with too few sub-items sorts
        // as empty text.
        const std::size_t sub = static_cast<std::size_t>(sortColumn_ - 1);
        const std::string empty;
        const std::string& shown = sortColumn_ == 0                ? item.Caption()
                                   : sub < item.SubItems().Count() ? item.SubItems()[sub]
                                                                   : empty;
        key.Bytes = text::ToCodePage(shown);
        if (sortAsNumbers_)
            key.IsNumber = text::TryStrToFloat(text::TrimView(shown), key.Number);
    }
    const bool descending = sortDirection_ == sdDescending;
    const bool asNumbers = sortAsNumbers_;
    // The items still stand at their old places while the comparison runs.
    CustomSort([&](const TListItem& a, const TListItem& b) {
        const int r = CompareKeys(keys[static_cast<std::size_t>(a.Index())],
                                  keys[static_cast<std::size_t>(b.Index())], asNumbers);
        // Negating reverses the whole order, so in a descending numeric sort the texts come before
        // the numbers.
        return descending ? -r : r;
    });
}
