/*
 * Checks the drawn scroll bars laid over a control's real ones and the skinned list view header,
 * mostly by rendering the form to an image and reading single pixels. Synthetic mouse events go to
 * the drawn bars, and the real bars and the grid's top row are then read to see that they
 * followed. Positions are valid only after the form has been shown and pending events have run, so
 * tests call Show or processEvents before measuring. Counting owned components shows whether skins
 * were attached once, or not at all.
 */
#include "Controls/HvGrid.h"
#include "Controls/uSkinHandler.h"
#include "Controls/uSkinListView.h"
#include "Controls/uSkinScrollBar.h"
#include "Controls/uUIColors.h"
#include "FakeSkinService.h"
#include "Module/uShare.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/RzListView.h"

#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>

#include <string>

using namespace vcl;
using vcltest::PixelAt;

namespace {

// The skin's colours the bars and headers are drawn in (their built-in values).
constexpr TColor Back = 0x262626, Frame = 0x595959, Title = 0x404040, Font = 0xC0C0C0;

// A control of the class name that is never bordered.
class TImageScrollBox : public TListView {
    // Derives from TListView, which does have a border, so a borderless result can come only from
    // the class name.
    VCL_CLASS(TImageScrollBox, TListView)
public:
    explicit TImageScrollBox(TComponent* owner) : TListView(owner) {}
};

// Looks only at what the owner holds directly, not deeper. The cast also accepts classes derived
// from T, and each match adds 1 because the comparison yields a bool.
template <class T> int CountOwned(const TComponent& owner) {
    int n = 0;
    for (const TComponent* c : owner.ComponentList())
        n += dynamic_cast<const T*>(c) != nullptr;
    return n;
}

struct SkinOverlaysTest : ::testing::Test {
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 640, 480);
        // White is none of the skin's colours, so a bare patch of form cannot be mistaken for a
        // drawn bar or header in the pixel checks.
        form->SetColor(clWhite);
    }
    void TearDown() override {
        // The form goes first, taking its controls and their attached skins with it, while the
        // settings and the service they may use are still in place. The global service pointer is
        // cleared last, but still before the `service` member is destroyed.
        form.reset();
        UIColors = TUIColorSettings{};
        SkinService.Reset();
    }
    void Show() {
        form->show();
        // Layout and visibility changes reach the widgets through queued events. Until these have
        // run, rectangles and isVisible() may still be the old ones.
        QApplication::processEvents();
    }
    QImage Shot() {
        // Runs pending repaints and moves first, so the image shows the state after the latest
        // change.
        QApplication::processEvents();
        return vcltest::Render(*form);
    }
    // A quote grid of 100 rows and 10 wide columns: both its bars show.
    THvGrid* QuoteGrid() {
        auto* grid = Create<THvGrid>(form.get());
        grid->SetParent(form.get());
        grid->LoadWordLists("", "");
        grid->SetBounds(20, 10, 400, 300);
        std::vector<std::string> captions;
        for (int c = 0; c < 10; ++c)
            captions.push_back("栏" + std::to_string(c));
        grid->SetItems(captions);
        for (int r = 0; r < 100; ++r) {
            std::string line;
            // Cell values count on across the rows, so row 3 reads 30 to 39. Every cell ends with
            // a comma, the last one included.
            for (int c = 0; c < 10; ++c)
                line += std::to_string(r * 10 + c) + ",";
            grid->UpdateRecord(line);
        }
        grid->RefreshView();
        // Ten columns of 110 pixels need 1100 in a grid 400 wide, and 100 rows do not fit in a
        // height of 300, so both bars are needed.
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetColWidths(c, 110);
        return grid;
    }
    // The overlay's rectangle on the form.
    static QRect OnForm(const QWidget& w) { return w.geometry(); }
    // The real bar's rectangle on the form.
    QRect RealOnForm(const QScrollBar& bar) const {
        // The real bar is nested inside the control, so its position has to be translated step by
        // step up to the form. The overlay is a direct child of the form, and its geometry is
        // already in form coordinates.
        return QRect(bar.mapTo(form.get(), QPoint(0, 0)), bar.size());
    }

    // Takes effect only in a test that assigns it to SkinService. The others run on the built-in
    // colours.
    FakeSkinService service;
    TComponentPtr<TForm> form;
};

} // namespace

TEST_F(SkinOverlaysTest, AttachingMakesOneSkinAndNoneWithTheSwitchOff) {
    auto* list = Create<TListView>(form.get());
    list->SetParent(form.get());
    // With the switch off the call must return null and also leave nothing behind in the list's
    // components, which the count below checks.
    UIColors.UI_SKIN_ScrollBar = false;
    EXPECT_EQ(AttachSkinScrollBar(list), nullptr);
    EXPECT_EQ(CountOwned<TSkinScrollBar>(*list), 0);

    UIColors.UI_SKIN_ScrollBar = true;
    TSkinScrollBar* skin = AttachSkinScrollBar(list);
    ASSERT_NE(skin, nullptr);
    // A repeated call finds the skin already owned by the list and returns it. Callers can
    // therefore use attaching as a lookup, as the header test does later.
    EXPECT_EQ(AttachSkinScrollBar(list), skin);
    EXPECT_EQ(CountOwned<TSkinScrollBar>(*list), 1);
    EXPECT_TRUE(skin->Bordered());

    auto* flat = Create<TListView>(form.get());
    flat->SetParent(form.get());
    // Set before attaching, so that the new skin finds a control without a border.
    flat->SetBorderStyle(bsNone);
    EXPECT_FALSE(AttachSkinScrollBar(flat)->Bordered());
    auto* box = Create<TImageScrollBox>(form.get());
    box->SetParent(form.get());
    EXPECT_FALSE(AttachSkinScrollBar(box)->Bordered()) << "an image scroll box never is";
}

TEST_F(SkinOverlaysTest, TheBarsLieOverAQuoteGridsOwnInTheSkinsColours) {
    THvGrid* grid = QuoteGrid();
    Show();
    TSkinScrollBar* skin = AttachSkinScrollBar(grid);
    ASSERT_NE(skin, nullptr);
    QApplication::processEvents();
    QScrollBar* vbar = grid->WindowScrollBar(sbVertical);
    QScrollBar* hbar = grid->WindowScrollBar(sbHorizontal);
    // Stops the test here if the grid shows no real bars, since the positions compared below would
    // mean nothing.
    ASSERT_TRUE(vbar->isVisible() && hbar->isVisible());
    TWScrollbar* v = skin->VertBar();
    TWScrollbar* h = skin->HorzBar();
    ASSERT_TRUE(v->Shown() && h->Shown());
    EXPECT_EQ(OnForm(*v), RealOnForm(*vbar));
    EXPECT_EQ(OnForm(*h), RealOnForm(*hbar));
    // The overlay is a sibling above the grid and not its child, which is why its rectangle has to
    // be kept in step with the real bar's.
    EXPECT_EQ(v->Parent(), form.get());

    const QImage image = Shot();
    const QRect r = OnForm(*v);
    const int mid = r.left() + r.width() / 2;
    // Arrow buttons with their glyphs, the track, the thumb where the real bar has it.
    EXPECT_EQ(PixelAt(image, r.left() + 1, r.top() + 1), Back);
    // Counts glyph pixels in the button's area instead of testing one point, so the exact shape of
    // the arrow does not matter.
    EXPECT_GT(
        vcltest::CountPixels(image, Bounds(r.left(), r.top(), r.width(), v->ButtonSize()), Font),
        5);
    // QRect::bottom() is the last row inside, hence the + 1. With a top of 10 and a height of 300
    // it is 309, and a button 17 high starts at 310 - 17 = 293.
    EXPECT_GT(vcltest::CountPixels(
                  image,
                  Bounds(r.left(), r.bottom() + 1 - v->ButtonSize(), r.width(), v->ButtonSize()),
                  Font),
              5);
    // The thumb's face (the grip's lines cross its middle).
    const int thumbTop = r.top() + v->ThumbStart();
    // ThumbStart counts from the top of the bar, so r.top() is added to get a form position. Two
    // pixels further in is thumb face, clear of the grip lines.
    EXPECT_EQ(PixelAt(image, mid, thumbTop + 2), Frame);
    EXPECT_EQ(PixelAt(image, r.left(), thumbTop + 2), Back) << "the track shows beside the thumb";
    EXPECT_EQ(PixelAt(image, mid, r.top() + v->ThumbEnd() + 10), Back);
    // The square between the two bars takes the grid's colour.
    ASSERT_NE(skin->Corner(), nullptr);
    EXPECT_TRUE(skin->Corner()->isVisible());
    // Left edge of the vertical bar and top edge of the horizontal one: the square that neither
    // bar covers. ColorToRGB turns a system colour into the real value that a pixel can hold.
    EXPECT_EQ(PixelAt(image, r.left() + 2, OnForm(*h).top() + 2), ColorToRGB(grid->Color()));

    // Scrolling the grid moves the drawn thumb.
    grid->SetTopRow(50);
    QApplication::processEvents();
    // Half of the 100 rows are scrolled past, so a third of the bar's height is a cautious lower
    // limit that does not depend on the exact thumb size.
    EXPECT_GT(v->ThumbStart(), r.height() / 3);
    EXPECT_EQ(PixelAt(Shot(), mid, r.top() + v->ThumbStart() + 2), Frame);
}

TEST_F(SkinOverlaysTest, TheMouseOnABarMovesTheRealBar) {
    THvGrid* grid = QuoteGrid();
    Show();
    TSkinScrollBar* skin = AttachSkinScrollBar(grid);
    QApplication::processEvents();
    TWScrollbar& v = *skin->VertBar();
    QScrollBar& real = *grid->WindowScrollBar(sbVertical);
    const int x = v.Width() / 2, length = v.BarLength();

    // Hovering shows the part under the mouse.
    vcltest::Mouse(v, QEvent::MouseMove, x, length - 3);
    EXPECT_EQ(v.HotPart(), SB_LINEDOWN);
    const QRect r = OnForm(v);
    EXPECT_EQ(PixelAt(Shot(), r.left() + 1, r.bottom() - 1), Frame) << "a hot arrow button";
    vcltest::Mouse(v, QEvent::MouseMove, x, (v.ThumbStart() + v.ThumbEnd()) / 2);
    EXPECT_EQ(v.HotPart(), SB_THUMBTRACK);
    // Sent by hand because no real pointer leaves the bar. Without it the last hot part would stay
    // lit.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&v, &leave);
    EXPECT_EQ(v.HotPart(), SB_NOPART);

    struct Case {
        const char* what;
        int at; // along the bar
        int expectedValue;
    };
    const int page = real.pageStep();
    // The cases build on each other and must run in this order. Starting at 0, two arrow clicks
    // give 1 and 2, a click below the thumb adds a page, and the first arrow takes one off. With a
    // page of 12 that is 1, 2, 14, 13.
    const Case cases[] = {
        {"second arrow", length - 3, 1},
        {"second arrow again", length - 3, 2},
        {"page after the thumb", length - v.ButtonSize() - 3, 2 + page},
        {"first arrow", 2, 1 + page},
    };
    for (const Case& c : cases) {
        vcltest::Click(v, x, c.at);
        EXPECT_EQ(real.value(), c.expectedValue) << c.what;
        // The bar's value counts scrolled rows from 0, whereas TopRow counts the fixed rows as
        // well, so the two differ by FixedRows().
        EXPECT_EQ(grid->TopRow(), grid->FixedRows() + c.expectedValue) << c.what;
        EXPECT_FALSE(v.Pressed());
    }

    // Dragging the thumb: the drawn thumb follows the mouse, the real bar scrolls.
    const int before = real.value();
    // Grabbing the middle leaves room for error at both ends of the thumb. Its start is saved
    // because the checks measure how far it has moved from there.
    const int grab = (v.ThumbStart() + v.ThumbEnd()) / 2, start = v.ThumbStart();
    vcltest::Mouse(v, QEvent::MouseButtonPress, x, grab);
    EXPECT_TRUE(v.Pressed());
    // A drag is a move with the left button held: the changed button is NoButton, and LeftButton
    // is passed as the held state.
    QMouseEvent drag(QEvent::MouseMove, QPointF(x, grab + 60), v.mapToGlobal(QPointF(x, grab + 60)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&v, &drag);
    const QImage dragged = Shot();
    // The mouse moved 60 pixels, so the thumb's face is looked for 60 further down plus 2 to get
    // past its edge. This is checked before the release, while the pressed colour still applies.
    EXPECT_EQ(PixelAt(dragged, r.left() + x, r.top() + start + 60 + 2), Title)
        << "a pressed thumb, moved with the mouse";
    vcltest::Mouse(v, QEvent::MouseButtonRelease, x, grab + 60);
    EXPECT_FALSE(v.Pressed());
    EXPECT_GT(real.value(), before + 5);
    QApplication::processEvents();
    // After the release the thumb stands where the real bar's whole-number value puts it, so 40 of
    // the 60 pixels is enough here.
    EXPECT_GT(v.ThumbStart(), start + 40);
}

TEST_F(SkinOverlaysTest, BarsHideWithTheControlAndFollowItsEnabling) {
    auto* list = Create<TListView>(form.get());
    list->SetParent(form.get());
    list->SetBounds(10, 10, 200, 150);
    list->SetViewStyle(vsReport);
    // One column of 150 fits into a list 200 wide, so there is no horizontal bar, while 200 items
    // are far too many for its height. Just one of the two overlays should therefore appear.
    list->Columns().Add()->SetWidth(150);
    for (int i = 0; i < 200; ++i)
        list->Items().Add()->SetCaption("消息 " + std::to_string(i));
    TSkinScrollBar* skin = AttachSkinScrollBar(list);
    EXPECT_FALSE(skin->VertBar()->Shown()) << "the form is not shown yet";
    Show();
    EXPECT_TRUE(skin->VertBar()->Shown());
    EXPECT_FALSE(skin->HorzBar()->Shown()) << "the list has no horizontal bar";
    EXPECT_EQ(OnForm(*skin->VertBar()), RealOnForm(*list->WindowScrollBar(sbVertical)));

    list->Hide();
    QApplication::processEvents();
    EXPECT_FALSE(skin->VertBar()->isVisible());
    list->Show();
    QApplication::processEvents();
    EXPECT_TRUE(skin->VertBar()->isVisible());
    // Changes position and size together, as the overlay has to follow both.
    list->SetBounds(30, 40, 250, 180);
    QApplication::processEvents();
    EXPECT_EQ(OnForm(*skin->VertBar()), RealOnForm(*list->WindowScrollBar(sbVertical)));

    list->SetEnabled(false);
    // No events are run in between: the enabled state has to pass to the overlay at once, unlike
    // the moves above.
    EXPECT_FALSE(skin->VertBar()->Enabled());
    list->SetEnabled(true);
    EXPECT_TRUE(skin->VertBar()->Enabled());
}

TEST_F(SkinOverlaysTest, TheSkinningWalkSkinsAListViewsHeaderAndBarsOnce) {
    auto* list = Create<TRzListView>(form.get());
    list->SetParent(form.get());
    list->SetBounds(10, 10, 420, 200);
    list->SetViewStyle(vsReport);
    const std::pair<TAlignment, int> columns[] = {
        {taLeftJustify, 100}, {taCenter, 100}, {taRightJustify, 100}, {taLeftJustify, 40}};
    for (const auto& [alignment, width] : columns) {
        TListColumn* c = list->Columns().Add();
        // Full blocks fill their cells, so the first and last coloured pixels mark the ends of the
        // text closely enough to measure alignment. The 40 pixel column gets a caption that cannot
        // fit.
        c->SetCaption(width == 40 ? "很长很长的栏目名称" : "██");
        c->SetAlignment(alignment);
        c->SetWidth(width);
    }
    for (int i = 0; i < 100; ++i)
        list->Items().Add()->SetCaption(std::to_string(i));
    Show();
    SkinControls(form.get());
    // A second walk must not stack another header or scroll bar skin on the first; the three
    // counts below would then be 2.
    SkinControls(form.get());
    EXPECT_EQ(list->Color(), Back);
    EXPECT_EQ(list->FrameColor(), Frame);
    EXPECT_EQ(list->Font().Color(), Font);
    EXPECT_EQ(list->Font().Name(), UIColors.UI_FONT_DEFAULT_NAME);
    EXPECT_EQ(list->HelpKeyword(), "Skined");
    EXPECT_EQ(CountOwned<TSkinListView>(*list), 1);
    EXPECT_EQ(CountOwned<TSkinHeader>(*list), 1);
    EXPECT_EQ(CountOwned<TSkinScrollBar>(*list), 1);

    QHeaderView* header = list->View().header();
    const QPoint at = header->viewport()->mapTo(form.get(), QPoint(0, 0));
    const int h = header->height();
    const QImage image = Shot();
    // Returns offsets from the section's left edge, or -1 for both if no text is found. Two rows
    // are left out at the top and bottom, and the right line is excluded by its colour.
    const auto textColumns = [&](int section) {
        // The first and last columns of pixels that are neither title nor frame.
        const int left = at.x() + header->sectionViewportPosition(section);
        const int right = left + header->sectionSize(section);
        int first = -1, last = -1;
        for (int x = left; x < right; ++x)
            for (int y = at.y() + 2; y < at.y() + h - 2; ++y) {
                const TColor c = PixelAt(image, x, y);
                if (c != Title && c != Frame) {
                    if (first < 0)
                        first = x - left;
                    last = x - left;
                }
            }
        return std::pair{first, last};
    };
    for (int s = 0; s < 4; ++s) {
        const int left = at.x() + header->sectionViewportPosition(s);
        const int right = left + header->sectionSize(s);
        EXPECT_EQ(PixelAt(image, left + 1, at.y() + 1), Title) << s;
        EXPECT_EQ(PixelAt(image, right - 1, at.y() + h / 2), Frame) << "right line " << s;
        EXPECT_EQ(PixelAt(image, left + 1, at.y() + h - 1), Frame) << "bottom line " << s;
    }
    EXPECT_GT(vcltest::CountPixels(image, Bounds(at.x(), at.y(), 300, h), Font), 20);
    const auto [leftFirst, leftLast] = textColumns(0);
    EXPECT_EQ(leftFirst, 3) << "left-aligned: 3 pixels from the left edge";
    const auto [rightFirst, rightLast] = textColumns(2);
    // The glyph's own side bearing may leave a pixel.
    EXPECT_NEAR(rightLast, 100 - 3, 1) << "right-aligned: 2 pixels from the right edge";
    const auto [midFirst, midLast] = textColumns(1);
    // Compares the left and right margins, each less one. Text from 40 to 59 has 40 free columns
    // on either side, giving 39 and 100 - 1 - 59 - 1 = 39.
    EXPECT_NEAR(midFirst - 1, 100 - 1 - midLast - 1, 1) << "centred";
    // Both captions are the same two blocks, so their measured widths must agree. A difference
    // would mean that one of them was clipped or shifted.
    EXPECT_EQ(rightLast - rightFirst, leftLast - leftFirst);
    const auto [longFirst, longLast] = textColumns(3);
    EXPECT_LE(longLast, 40 - 2) << "a long caption ends with an ellipsis inside its item";
    // Right of the last item: the title colour with its lines.
    const int end = at.x() + header->sectionViewportPosition(3) + 40;
    // The four sections take 340 of the list's 420 pixels, so this point lies in the empty rest of
    // the header, which has to be painted too.
    EXPECT_EQ(PixelAt(image, end + 20, at.y() + 2), Title);
    EXPECT_EQ(PixelAt(image, end + 20, at.y() + h - 1), Frame);
    EXPECT_EQ(PixelAt(image, at.x() + header->viewport()->width() - 1, at.y() + 2), Frame);

    // The item under the mouse is tracked.
    TSkinHeader* skin = nullptr;
    // The counts above found exactly one header skin, so the last match is the only one.
    for (TComponent* c : list->ComponentList())
        if (auto* s = dynamic_cast<TSkinHeader*>(c))
            skin = s;
    ASSERT_NE(skin, nullptr);
    vcltest::Mouse(*header->viewport(), QEvent::MouseMove, header->sectionViewportPosition(1) + 50,
                   h / 2);
    EXPECT_EQ(skin->HotItem(), 1);
    // One pixel into section 1 still belongs to it for Qt, but not for the skin's narrowed
    // rectangle, so no item is hot.
    vcltest::Mouse(*header->viewport(), QEvent::MouseMove, header->sectionViewportPosition(1) + 1,
                   h / 2);
    EXPECT_EQ(skin->HotItem(), -1) << "the items' rectangles are narrowed by 3 pixels";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(header->viewport(), &leave);
    EXPECT_EQ(skin->HotItem(), -1);

    // The list's own bar is skinned too.
    TSkinScrollBar* bars = AttachSkinScrollBar(list);
    EXPECT_TRUE(bars->VertBar()->Shown());
    const QRect v = OnForm(*bars->VertBar());
    // The image taken before the mouse moves still serves here, because nothing has scrolled
    // since.
    EXPECT_EQ(PixelAt(image, v.left() + v.width() / 2, v.top() + bars->VertBar()->ThumbStart() + 2),
              Frame);
}

TEST_F(SkinOverlaysTest, AHeaderWithoutItemsIsFilledWithItsLines) {
    auto* list = Create<TRzListView>(form.get());
    list->SetParent(form.get());
    list->SetBounds(10, 10, 300, 120);
    list->SetViewStyle(vsReport);
    Show();
    SkinControls(form.get());
    QHeaderView* header = list->View().header();
    // Without columns the header has no height of its own: give it one.
    header->setFixedHeight(20);
    header->show();
    QApplication::processEvents();
    const QPoint at = header->viewport()->mapTo(form.get(), QPoint(0, 0));
    const QImage image = Shot();
    const int w = header->viewport()->width(), h = header->viewport()->height();
    // A width of 0 would put the points below outside the header, so the test stops here in that
    // case.
    ASSERT_GT(w, 0);
    EXPECT_EQ(PixelAt(image, at.x() + 5, at.y() + 5), Title);
    EXPECT_EQ(PixelAt(image, at.x() + 5, at.y() + h - 1), Frame);
    // Just inside the right edge, at w - 1: with no items to draw their own right lines, the
    // closing line comes from the fill.
    EXPECT_EQ(PixelAt(image, at.x() + w - 1, at.y() + 5), Frame);
}

TEST_F(SkinOverlaysTest, WithTheListViewSkinOffOnlyTheFontChanges) {
    // The switch is read from the skin service as text under this key. It has to be in place
    // before the walk below.
    service.values["UI_SKIN_TRzListView"] = "0";
    SkinService = com::ComPtr<ISkinService>(&service);
    auto* list = Create<TRzListView>(form.get());
    list->SetParent(form.get());
    list->SetViewStyle(vsReport);
    SkinControls(form.get());
    EXPECT_EQ(list->Font().Color(), Font);
    EXPECT_EQ(list->Font().Name(), UIColors.UI_FONT_DEFAULT_NAME);
    // The colours of an untouched list: clWindow and clBtnShadow are what it had before the walk,
    // although its font was changed.
    EXPECT_EQ(list->Color(), clWindow);
    EXPECT_EQ(list->FrameColor(), clBtnShadow);
    // The mark that a skinned list carries must be absent too, as must the header and bar skins
    // counted below. TearDown removes the service once the form is gone.
    EXPECT_EQ(list->HelpKeyword(), "");
    EXPECT_EQ(CountOwned<TSkinListView>(*list), 0);
    EXPECT_EQ(CountOwned<TSkinScrollBar>(*list), 0);
}
