/*
 * Checks how a page control places and switches its sheets and how a picture reads image files.
 * Each page control test starts from the same fixture, a 200 by 120 control on a form with three
 * sheets, so the expected rectangles follow from those sizes. The tests switch pages by click, by
 * index or by hiding tabs and read the outcome from ActivePage, the sheets' visibility and
 * TabRect. The picture test runs one TPicture through loads, a clear and failed loads while a
 * counter follows OnChange.
 */
#include "Platform/Vcl/ComCtrls.h"
#include "Platform/Vcl/Picture.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "VclTestApp.h"

#include <QImage>

#include <stdexcept>

using namespace vcl;

namespace {

struct PageControlTest : ::testing::Test {
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        pages = Create<TPageControl>(form.get());
        pages->SetParent(form.get());
        pages->SetBounds(0, 0, 200, 120);
        pages->SetTabHeight(20);
        pages->SetTabWidth(50);
        for (const char* caption : {"一", "二", "三"}) {
            auto* sheet = Create<TTabSheet>(form.get());
            sheet->SetCaption(caption);
            sheet->SetPageControl(pages);
            sheets.push_back(sheet);
        }
    }
    TComponentPtr<TForm> form;
    // The form owns the page control and the sheets, so these pointers are valid only while form
    // lives.
    TPageControl* pages = nullptr;
    std::vector<TTabSheet*> sheets;
};

} // namespace

TEST_F(PageControlTest, TheFirstSheetShowsOverThePageAreaBesideTheStrip) {
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    EXPECT_TRUE(sheets[0]->Visible());
    EXPECT_FALSE(sheets[1]->Visible());
    struct Case {
        TTabPosition position;
        TRect area;
    };
    // The strip takes its 20 height or 50 width plus 6 on its own side, and the other sides keep
    // 4: on top 20 + 6 = 26, at the bottom 120 - 20 - 6 = 94, at the right 200 - 50 - 6 = 144.
    const Case cases[] = {
        {tpTop, Rect(4, 26, 196, 116)},
        {tpBottom, Rect(4, 4, 196, 94)},
        {tpLeft, Rect(56, 4, 196, 116)},
        {tpRight, Rect(4, 4, 144, 116)},
    };
    for (const Case& c : cases) {
        pages->SetTabPosition(c.position);
        EXPECT_EQ(pages->DisplayRect(), c.area) << int(c.position);
        EXPECT_EQ(sheets[0]->BoundsRect(), c.area) << int(c.position);
    }
}

TEST_F(PageControlTest, AClickOnATabShowsItsSheetAndTellsOnChange) {
    int changes = 0;
    pages->OnChange = [&](TComponent*) { ++changes; };
    form->Show();
    const TRect third = pages->TabRect(2);
    ASSERT_FALSE(third.IsEmpty());
    vcltest::Click(*pages, third.Left + 5, third.Top + 5);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_TRUE(sheets[2]->isVisible());
    EXPECT_FALSE(sheets[0]->isVisible());
    EXPECT_EQ(changes, 1);
    vcltest::Click(*pages, third.Left + 5, third.Top + 5);
    EXPECT_EQ(changes, 1) << "the tab already showing";
    pages->SetActivePageIndex(1);
    EXPECT_EQ(changes, 1) << "only the user's choice is told";
}

TEST_F(PageControlTest, HidingTheShowingTabMovesOnToTheNextTabThatShows) {
    pages->SetActivePageIndex(1);
    sheets[1]->SetTabVisible(false);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_TRUE(pages->TabRect(1).IsEmpty());
    EXPECT_EQ(pages->TabRect(2).Left, pages->TabRect(0).Right) << "the hidden tab takes no room";
    sheets[0]->SetTabVisible(false);
    sheets[2]->SetTabVisible(false);
    EXPECT_EQ(pages->ActivePage(), sheets[2]) << "no tab shows: the page stays";
    // Without the strip's 20 the top edge moves up from 26 to 6.
    EXPECT_EQ(pages->DisplayRect(), Rect(4, 6, 196, 116)) << "no strip";
    pages->SetActivePage(sheets[0]);
    EXPECT_TRUE(sheets[0]->Visible()) << "a sheet without its tab still shows when made active";
}

TEST(PictureTest, ReadsImageFilesAndTellsOfEveryChange) {
    vcltest::App();
    TempFolder folder;
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor(0x10, 0x20, 0x30));
    const std::string png = folder.File("logo.png");
    ASSERT_TRUE(image.save(QString::fromStdString(png), "PNG"));
    // A PNG under another name is still read by its contents.
    const std::string named = folder.File("logo.bmp");
    ASSERT_TRUE(image.save(QString::fromStdString(named), "PNG"));

    TPicture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    EXPECT_TRUE(picture.Empty());
    picture.LoadFromFile(png);
    EXPECT_EQ(picture.Width(), 6);
    EXPECT_EQ(picture.Height(), 4);
    // Pixels compare with red in the low byte, so the fill 10, 20, 30 in hexadecimal reads back as
    // 0x302010; (5, 3) is the last pixel of the 6 by 4 image.
    EXPECT_EQ(vcltest::PixelAt(picture.Bitmap().Image(), 5, 3), 0x302010);
    EXPECT_EQ(changes, 1);
    // Clear counts as a change too, which takes the counter to 2 before the next load makes it 3.
    picture.Clear();
    picture.LoadFromFile(named);
    EXPECT_EQ(picture.Width(), 6);
    EXPECT_EQ(changes, 3);

    const std::string broken = folder.Write("broken.png", "not an image");
    EXPECT_THROW(picture.LoadFromFile(broken), std::runtime_error);
    EXPECT_THROW(picture.LoadFromFile(folder.File("missing.png")), std::runtime_error);
    EXPECT_EQ(picture.Width(), 6) << "a failed read keeps the picture";
    EXPECT_EQ(changes, 3);

    TPicture copy;
    copy.Assign(picture);
    EXPECT_EQ(copy.Height(), 4);
}
