/*
 * Checks the button editor of grid cells from its text to the screen: how a cell text splits into
 * tokens and captions, where the buttons lie, and how they are painted, hinted and clicked. The
 * text and layout tests call plain functions, while the fixture shows a real grid over a five-row
 * dataset and sends mouse events to its viewport. Each test image is one flat colour, so a single
 * pixel tells which image was drawn. Pixel positions rest on 16-pixel images and the editor's
 * default margin of 8, which put neighbouring buttons 24 pixels apart. The last test repeats the
 * clicks on the editor without a grid.
 */
#include "Controls/gqCxGridButton.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Grid/GridControl.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/ImgList.h"

#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <QElapsedTimer>
#include <QTableView>
#include <QThread>
#include <QToolTip>

#include <string>
#include <vector>

using namespace vcl;
using vcltest::PixelAt;

namespace {

// Six 16 x 16 images, each of one colour.
const TColor ImageColors[] = {0x0000C0, 0x00C000, 0xC00000, 0x00C0C0, 0xC000C0, 0xC0C000};

// The list's size is set before the strip is added, because the list cuts the strip into images of
// that width. With size 16 the strip is 96 x 16 and x = 40 falls in image 2 (32 to 47).
void FillImages(TImageList& list, int size) {
    list.SetSize(size, size);
    QImage strip(size * 6, size, QImage::Format_RGB32);
    for (int i = 0; i < 6; ++i)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                strip.setPixelColor(i * size + x, y, ToQColor(ImageColors[i]));
    list.Add(strip);
}

} // namespace

TEST(GridButtonText, CellTextsGiveButtonsGreyedButtonsAndCaptions) {
    struct Case {
        std::string text;
        std::vector<int> tokens;
        std::vector<std::string> captions; // padded to the buttons
    };
    // One number more than the 64 buttons a cell can hold; the 65th must be dropped.
    std::string many;
    for (int i = 0; i < 65; ++i)
        many += std::to_string(i % 6) + " ";
    const std::vector<int> first64 = [] {
        std::vector<int> v;
        for (int i = 0; i < 64; ++i)
            v.push_back(i % 6);
        return v;
    }();
    // An empty or unreadable token becomes -1. In the third text the leading blank is trimmed, but
    // the blank before "=" leaves an empty fourth token, hence the final -1. Its caption part is
    // trimmed as a whole, not caption by caption, so " 卖出 " keeps its blanks. "-0" gives 0, and
    // 99999999999 overflows to -1.
    const Case cases[] = {
        {"0 1 2", {0, 1, 2}, {"", "", ""}},
        {"3 -4=甲,乙", {3, -4}, {"甲", "乙"}},
        {" 0 1 -2 = 买入, 卖出 ,撤单 ", {0, 1, -2, -1}, {"买入", " 卖出 ", "撤单", ""}},
        {"1  2", {1, -1, 2}, {"", "", ""}}, // two blanks: a button showing image 1 greyed
        // Buttons after a control character are ignored; the captions follow the first "=".
        {"1 2\x01"
         "3 4=甲",
         {1, 2},
         {"甲", ""}},
        {"-0 - 3-4 7", {0, -1, -1, 7}, {"", "", "", ""}},
        {"99999999999 2147483647 -2147483648", {-1, 2147483647, -2147483648}, {"", "", ""}},
        {"a1,2", {-1, 1, 2}, {"", "", ""}},
        {many, first64, {}},
    };
    for (const Case& c : cases) {
        const std::vector<int> tokens = ReadGridButtonTokens(c.text);
        EXPECT_EQ(tokens, c.tokens) << c.text;
        const std::vector<std::string> captions = ReadGridButtonCaptions(c.text, tokens.size());
        // Compares just the captions a case lists, so the 64-button case checks its tokens alone.
        for (std::size_t i = 0; i < c.captions.size(); ++i)
            EXPECT_EQ(captions.at(i), c.captions[i]) << c.text << " #" << i;
    }
}

TEST(GridButtonLayout, ButtonsLieByAlignmentMarginAndTheImagesWidth) {
    struct Case {
        TAlignment alignment;
        int width;
        std::vector<int> lefts;
    };
    // For 16-pixel images in 200 pixels: left alignment starts at the margin and steps by 16 + 8,
    // giving 8, 32, 56; right alignment ends at 200 - 8, so the last button starts at 176.
    // Centring ignores the margin and shares the free space over four gaps: (200 - 48) / 4 = 38,
    // giving 38, 38 + 16 + 38 = 92, and 146.
    const Case cases[] = {
        {taLeftJustify, 16, {8, 32, 56}},      {taLeftJustify, 24, {8, 40, 72}},
        {taCenter, 16, {38, 92, 146}},         {taCenter, 24, {32, 88, 144}},
        {taRightJustify, 16, {128, 152, 176}}, {taRightJustify, 24, {104, 136, 168}},
    };
    for (const Case& c : cases) {
        const auto rects =
            LayoutGridButtons(Rect(0, 0, 200, 21), 3, c.width, c.width, 8, c.alignment);
        ASSERT_EQ(rects.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(rects[i].Left, c.lefts[i]) << static_cast<int>(c.alignment) << "/" << c.width;
            EXPECT_EQ(rects[i].Width(), c.width);
            // A 24-pixel image is taller than the 21-pixel cell: -3 / 2 gives -1 in C++, not -2,
            // so it starts one pixel above the cell.
            EXPECT_EQ(rects[i].Top, (21 - c.width) / 2) << "halved toward zero";
        }
        EXPECT_LE(rects.back().Right, 200) << "no button beyond the cell";
    }
    // Three buttons need 48 pixels but have 30; the negative gap counts as 0 and the second button
    // starts right after the first.
    EXPECT_EQ(LayoutGridButtons(Rect(0, 0, 30, 21), 3, 16, 16, 8, taCenter)[1].Left, 16)
        << "no gap when the buttons do not fit";
}

namespace {

// A shown grid whose one column takes the button editor by its description.
struct GridButtonTest : ::testing::Test {
    void SetUp() override {
        vcltest::App();
        ds.AddField("OPS", data::TFieldType::ftString, 100);
        ds.Open();
        // The tests address these texts by row, 0 to 4, so their order matters: a greyed last
        // button, the same token twice, a blank and a missing caption, an empty cell, and tokens
        // without captions.
        for (const char* text : {"0 1 -2=买入,卖出,撤单", "3 3=甲,乙", "1 2 4=甲, ", "", "5 4"}) {
            ds.Append();
            ds.FieldByName("OPS").SetAsString(text);
            ds.Post();
        }
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 400, 300);
        images = Create<TImageList>(form.get());
        FillImages(*images, 16);
        view = Create<grid::TcxGridDBTableView>(form.get());
        view->Options().DataRowHeight = 24;
        view->Options().CellHints = true;
        // Grid lines would add pixels around the cells and upset the exact colour checks.
        view->Options().GridLines = grid::glNone;
        view->SetDataSet(&ds);
        column = view->CreateColumn();
        column->FieldName = "OPS";
        column->SetWidth(200);
        EXPECT_TRUE(column->SetPropertiesClassName(GridButtonDescription));
        props = dynamic_cast<TgqGridButtonProperties*>(column->EditProperties());
        EXPECT_NE(props, nullptr);
        props->SetImageList(images);
        props->SetOnButtonClick([this](TComponent* sender, int index) {
            clicks.push_back(index);
            EXPECT_EQ(sender, column);
        });
        grid = Create<grid::TcxGrid>(form.get());
        grid->SetParent(form.get());
        grid->SetAlign(alClient);
        grid->SetView(view);
        form->show();
        // The shown form must process its events before the tests ask for cell rectangles, which
        // depend on the finished layout.
        QApplication::processEvents();
    }
    void TearDown() override {
        QToolTip::hideText();
        // The form owns the grid, view and image list, so they go here, while the dataset the view
        // reads is still alive.
        form.reset();
    }
    QTableView& Table() { return grid->Table(); }
    QRect Cell(int row) { return Table().visualRect(grid->Model()->index(row, 0)); }
    // Where button `i` of the row is hit (the drawing lies a pixel left and up of it).
    QPoint ButtonCentre(int row, int i) {
        // Margin, then 24 pixels per button, then half an image: button 1 is centred 8 + 24 + 8 =
        // 40 pixels from the cell's left. In a cell 24 high the centre lies 12 pixels down.
        const QRect c = Cell(row);
        return {c.left() + 8 + i * 24 + 8, c.top() + (c.height() - 16) / 2 + 8};
    }
    QImage Shot() {
        QApplication::processEvents();
        return vcltest::Render(*Table().viewport());
    }
    // The hint leaves the screen (the platform lets it linger for a moment).
    static bool HintGoes() {
        QElapsedTimer waited;
        waited.start();
        // Events must be pumped while waiting, since Qt hides the tip from a timer; after five
        // seconds the wait gives up and the caller's check fails.
        while (QToolTip::isVisible() && waited.elapsed() < 5000) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        return !QToolTip::isVisible();
    }
    void Move(QPoint p) { vcltest::Mouse(*Table().viewport(), QEvent::MouseMove, p.x(), p.y()); }
    void Press(QPoint p) {
        vcltest::Mouse(*Table().viewport(), QEvent::MouseButtonPress, p.x(), p.y());
        vcltest::Mouse(*Table().viewport(), QEvent::MouseButtonRelease, p.x(), p.y());
    }

    data::TDataSet ds;
    TComponentPtr<TForm> form;
    TImageList* images = nullptr;
    grid::TcxGridDBTableView* view = nullptr;
    grid::TcxGridDBColumn* column = nullptr;
    TgqGridButtonProperties* props = nullptr;
    grid::TcxGrid* grid = nullptr;
    std::vector<int> clicks;
};

} // namespace

TEST_F(GridButtonTest, TheEditorIsRegisteredByItsDescription) {
    const grid::TcxRegisteredEditProperties* r =
        grid::FindRegisteredEditProperties(GridButtonDescription);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ClassName, "TgqGridButtonProperties");
    // The class name finds the same registration as the description, whatever its case.
    EXPECT_EQ(grid::FindRegisteredEditProperties("tgqgridbuttonproperties"), r);
    EXPECT_FALSE(column->SetPropertiesClassName("TNoSuchProperties"));
    EXPECT_EQ(column->EditProperties(), props) << "an unknown name changes nothing";
}

TEST_F(GridButtonTest, CellsShowTheirImagesGreyedButtonsAndNothingForABlankText) {
    const QImage image = Shot();
    struct Case {
        int row, button;
        TColor expected; // at the image's centre; clNone: not the image's own colour
        int image;
    };
    const Case cases[] = {
        {0, 0, ImageColors[0], 0}, {0, 1, ImageColors[1], 1}, {0, 2, clNone, 2},
        {1, 0, ImageColors[3], 3}, {1, 1, ImageColors[3], 3}, {2, 2, ImageColors[4], 4},
        {4, 0, ImageColors[5], 5}, {4, 1, ImageColors[4], 4},
    };
    for (const Case& c : cases) {
        // Drawn over the cell grown by a pixel: a pixel left of where it is hit.
        const QPoint p = ButtonCentre(c.row, c.button) - QPoint(1, 0);
        const TColor at = PixelAt(image, p.x(), p.y());
        // A greyed image has no fixed colour to expect, so the check is just that its own colour
        // is absent.
        if (c.expected == clNone)
            EXPECT_NE(at, ImageColors[c.image]) << "a greyed button, row " << c.row;
        else
            EXPECT_EQ(at, c.expected) << "row " << c.row << " button " << c.button;
    }
    // The first button's left edge: drawn from 7 pixels right of the cell's left.
    const QRect cell0 = Cell(0);
    const int y = ButtonCentre(0, 0).y();
    EXPECT_EQ(PixelAt(image, cell0.left() + 7, y), ImageColors[0]);
    EXPECT_NE(PixelAt(image, cell0.left() + 6, y), ImageColors[0]);
    const QRect blank = Cell(3);
    for (const TColor c : ImageColors)
        EXPECT_EQ(vcltest::CountPixels(
                      image, Rect(blank.left(), blank.top(), blank.right(), blank.bottom()), c),
                  0);
}

TEST_F(GridButtonTest, TheHotButtonRisesAPixelAndShowsItsCaptionAsHint) {
    const QPoint second = ButtonCentre(0, 1);
    // The image's top row, drawn one pixel below the hit rectangle's top.
    const int top = second.y() - 8 + 1;
    // Taken before the mouse moves, as proof that this row of pixels is free of the image while
    // the button is not hot.
    EXPECT_NE(PixelAt(Shot(), second.x() - 1, top - 1), ImageColors[1]);
    Move(second);
    EXPECT_EQ(PixelAt(Shot(), second.x() - 1, top - 1), ImageColors[1]) << "drawn a pixel higher";
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "卖出");

    struct Case {
        int row, button;
        const char* hint;
    };
    const Case shown[] = {
        {0, 0, "买入"},
        {0, 2, "撤单"}, // a greyed button has its hint too
        {1, 0, "甲"},
        {1, 1, "乙"}, // the same token twice: each its own caption
    };
    for (const Case& c : shown) {
        Move(ButtonCentre(c.row, c.button));
        EXPECT_TRUE(QToolTip::isVisible()) << c.row << "/" << c.button;
        EXPECT_EQ(QToolTip::text().toStdString(), c.hint) << c.row << "/" << c.button;
    }
    // A blank caption, a missing one, a text without "=" and the space between two buttons.
    const QPoint none[] = {ButtonCentre(2, 1), ButtonCentre(2, 2), ButtonCentre(4, 0),
                           ButtonCentre(0, 0) + QPoint(12, 0)};
    for (const QPoint& p : none) {
        Move(p);
        EXPECT_TRUE(HintGoes()) << p.x() << "," << p.y();
    }
    view->Options().CellHints = false;
    Move(ButtonCentre(0, 1));
    EXPECT_FALSE(QToolTip::isVisible()) << "the view shows no cell hints";
}

TEST_F(GridButtonTest, APressReportsTheTokenOfTheButtonUnderTheMouse) {
    Press(ButtonCentre(0, 1));
    Press(ButtonCentre(0, 2));
    Press(ButtonCentre(1, 1));
    Press(ButtonCentre(0, 0) + QPoint(12, 0)); // between two buttons
    Press(ButtonCentre(3, 0));                 // a blank cell
    // The handler gets the token, not the button's position: a greyed button still reports, with
    // its negative token, and the second button of row 1 reports 3. The gap and the blank cell
    // report nothing, though the press on the blank cell still moves the focus to row 3.
    EXPECT_EQ(clicks, (std::vector<int>{1, -2, 3}));
    EXPECT_EQ(view->FocusedRow(), 3);

    // The hit rectangle starts 8 pixels from the cell's left.
    const QRect cell = Cell(0);
    const int y = ButtonCentre(0, 0).y();
    // The image is painted from this pixel on, yet the hit area starts one further right, so only
    // the next press adds a click, token 0.
    Press({cell.left() + 7, y});
    Press({cell.left() + 8, y});
    EXPECT_EQ(clicks, (std::vector<int>{1, -2, 3, 0}));
}

TEST_F(GridButtonTest, AssignCopiesTheButtonPropertiesInOneUpdate) {
    TgqGridButtonProperties copy;
    int changes = 0;
    copy.OnChanged = [&] { ++changes; };
    props->SetMargin(4);
    props->SetImageIndexs("0 1");
    props->SetCaptionLists("甲,乙");
    props->Alignment = taRightJustify;
    copy.Assign(*props);
    // Several properties differ, but the listener must hear of the copy once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(copy.ImageList(), images);
    EXPECT_EQ(copy.Margin(), 4);
    EXPECT_EQ(copy.ImageIndexs(), "0 1");
    EXPECT_EQ(copy.CaptionLists(), "甲,乙");
    EXPECT_EQ(copy.Alignment, taRightJustify);

    // The list going leaves the properties without one.
    TComponentDeleter()(images);
    images = nullptr;
    EXPECT_EQ(copy.ImageList(), nullptr);
    EXPECT_EQ(props->ImageList(), nullptr);
    Shot(); // cells without an image list show only their background
}

TEST(GridButtonControl, TheStandAloneEditorReportsItsButtons) {
    vcltest::App();
    auto form = CreateOwnerless<TForm>();
    auto* images = Create<TImageList>(form.get());
    FillImages(*images, 16);
    auto* editor = Create<TgqCustomGridButton>(form.get());
    editor->SetParent(form.get());
    EXPECT_EQ(editor->Width(), 121);
    EXPECT_EQ(editor->Value(), "");
    editor->Properties().SetImageList(images);
    editor->SetValue("2 -3");
    std::vector<int> clicks;
    editor->Properties().SetOnButtonClick([&](TComponent* sender, int index) {
        EXPECT_EQ(sender, editor);
        clicks.push_back(index);
    });
    const int y = editor->Height() / 2;
    // The second button covers 32 to 47, so x = 36 hits it and reports -3; x = 12 hits the first
    // and reports 2. At x = 100 there is no button and no report.
    vcltest::Click(*editor, 8 + 24 + 4, y);
    vcltest::Click(*editor, 8 + 4, y);
    vcltest::Click(*editor, 100, y);
    EXPECT_EQ(clicks, (std::vector<int>{-3, 2}));
    const QImage image = vcltest::Render(*editor);
    EXPECT_EQ(PixelAt(image, 8 + 4 - 1, y), ImageColors[2]);
    vcltest::Mouse(*editor, QEvent::MouseMove, 8 + 4, y);
    EXPECT_EQ(editor->ViewInfo().ButtonState, 1);
    // The hot button is held as its token, 2, not as its position in the text.
    EXPECT_EQ(editor->ViewInfo().HotButton, 2);
}
