// The quote board settings dialog as the big screen's "参数设置" opens it: what it shows from the
// board's MarketSet and the host's System section, what "应 用" writes where, and what cancelling,
// a refused scroll time and a failed write leave behind.

#include "Screens/BoardHost.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_CmboBx.h"
#include "Controls/N7_Edits.h"
#include "Platform/Vcl/IniFiles.h"
#include "Platform/Vcl/Menus.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/RzRadChk.h"
#include "Screens/uFormMarketSet.h"
#include "Screens/uJXFrameItemMarket.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>

using namespace boardtest;

namespace {

using Notices = std::vector<std::array<std::int32_t, 3>>;

// Keeps apart the two files the dialog works with: marketFile is the path held by the board
// itself, systemFile lies under the host's appPath. A test seeds them with dir.Write, acts inside
// Open, and reads the files and notices once Open has returned.
struct MarketSetTest : BoardHost {
    TJXFrameItemMarket* board = nullptr;
    std::string marketFile, systemFile;

    void SetUp() override {
        BoardHost::SetUp();
        host.loginRecord.SetByte(TLoginRecord::BigScreenFlagAt, 1);
        // In milliseconds. The dialog falls back on this when the file has no MarketScrollSpeed,
        // which is why the cancel test expects "4" seconds.
        host.loginRecord.SetInteger(TLoginRecord::ScrollIntervalAt, 4000);
        board = &MakeBoard<TJXFrameItemMarket>();
        // The chained assignment gives the test and the board the same path, so the checks read
        // the very file the board uses.
        marketFile = board->MarketSetFile = dir.File("module/Config.ini");
        systemFile = host.appPath + "Config.ini";
        // Only the folders are made. A test that seeds no file starts without one, and the cancel
        // test relies on this when it expects that systemFile still does not exist.
        fs::create_directories(dir.File("module"));
        fs::create_directories(host.appPath);
        // Drops whatever the set-up has gathered, so that the tests can compare the whole list of
        // notices and not just its end.
        host.marketSettingsNotices.clear();
    }
    // Opens the dialog from the board's menu; `user` works in it once it shows. A dialog still
    // open after five seconds is closed, so that a failure cannot hang the test.
    void Open(const std::function<void(TfrmMarketSet&)>& user) {
        // Must be queued before the Click below: Click does not return until the modal dialog
        // closes, so the user's steps can only run from the dialog's own event loop.
        QTimer::singleShot(0, [user] {
            auto* dialog = dynamic_cast<TfrmMarketSet*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only this lambda, not the test, which goes on after Open.
            ASSERT_NE(dialog, nullptr);
            QApplication::setActiveWindow(dialog);
            // The dialog is the timer's context object, so a dialog that is closed and destroyed
            // in time takes the pending timer with it.
            QTimer::singleShot(5000, dialog, [dialog] { dialog->SetModalResult(vcl::mrAbort); });
            user(*dialog);
        });
        board->m_MarketSet->Click();
    }
    static void Click(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton); }
    static void ClickBox(vcl::TWinControl& control) {
        // The control wraps a Qt button as a child, and that child has to receive the mouse event.
        // The point is 7 pixels from the left at half height, because QTest would otherwise click
        // the centre, which may lie beyond the box and its caption.
        auto* button = control.findChild<QAbstractButton*>();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
    }
    // Replaces the text of an edit as a user does: focus, select all, type.
    static void Retype(vcl::TWinControl& edit, const QString& text) {
        edit.SetFocus();
        // The keys go to whichever widget holds the focus after SetFocus, which may be an inner
        // one. This needs the dialog to be the active window, as Open makes it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    static std::string Read(const std::string& file, std::string_view section,
                            std::string_view key) {
        vcl::TIniFile ini(file);
        return ini.ReadString(section, key, "<none>");
    }
};

} // namespace

TEST_F(MarketSetTest, ItShowsBothFilesAndApplyWritesEachKeyToItsFileAndSection) {
    dir.Write("module/Config.ini", "[MarketSet]\r\nMarketScrollKind=1\r\nMarketScrollSpeed=2500\r\n"
                                   "MarketScrollBar=0\r\nDefaultRowHeight=30\r\n");
    dir.Write("app/Config.ini", "[System]\r\nMaxScreenTitle=钢材大屏\r\nMaxScreenWidth=1024\r\n"
                                "[Other]\r\nKeep=1\r\n");
    Open([this](TfrmMarketSet& d) {
        EXPECT_TRUE(d.rdbScroll->Checked());
        EXPECT_EQ(d.edtTime->Text(), "2") << "2500 ms shows as whole seconds";
        EXPECT_FALSE(d.chkScrollBar->Checked()) << "the board's hidden bar, not the file";
        EXPECT_EQ(d.edtRowHeight->Text(), "30");
        EXPECT_FALSE(d.chkTitle->Checked());
        EXPECT_FALSE(d.GroupTit->Enabled()) << "the title group follows 显示大屏标题";
        EXPECT_TRUE(d.chkWinTitle->Checked());
        EXPECT_EQ(d.edtTitle->Text(), "钢材大屏");
        // This height, the font, the background and the height of 600 below are not in the seeded
        // file: they are what the dialog shows for keys that are absent.
        EXPECT_EQ(d.edtTitHeight->Text(), "25");
        EXPECT_EQ(d.edtTitFont->Text(), "隶书,22,B,0,clYellow,GB2312_CHARSET");
        EXPECT_EQ(d.edtTitBack->Text(), "clBlack");
        EXPECT_EQ(d.pnlDemo->Color(), vcl::clBlack);
        EXPECT_EQ(d.pnlDemo->Font().Name(), "隶书");
        EXPECT_EQ(d.edtWidth->Text(), "1024");
        EXPECT_EQ(d.edtHeight->Text(), "600");
        EXPECT_FALSE(d.cmbMarketPage->Visible()) << "no page names in the module";
        // Kind 1 becomes 2, and the unchecked scroll bar box becomes checked, so both keys must
        // change in the file.
        ClickBox(*d.rdbPage);
        ClickBox(*d.chkScrollBar);
        Retype(*d.edtRowHeight, "28");
        Retype(*d.edtLeft, "12");
        Click(*d.btnOk);
    });
    // The first notice is also there after a cancel or a failed write. Only a successful save adds
    // the second.
    EXPECT_EQ(host.marketSettingsNotices, (Notices{{0, 1, 0}, {0, 0, 0}}));
    struct Key {
        std::string file;
        std::string_view section, key, value;
    };
    // The speed was not touched, yet 2500 comes back as 2000: it was shown as 2 whole seconds and
    // is written as 2 * 1000. The last three rows show that a foreign section survives and that
    // neither section leaks into the other file.
    for (const Key& k : std::vector<Key>{
             {marketFile, "MarketSet", "MarketScrollKind", "2"},
             {marketFile, "MarketSet", "MarketScrollSpeed", "2000"},
             {marketFile, "MarketSet", "MarketScrollBar", "1"},
             {marketFile, "MarketSet", "DefaultRowHeight", "28"},
             {marketFile, "MarketSet", "DefaultMarketPage", ""},
             {systemFile, "System", "ShowMaxScreenTitle", "0"},
             {systemFile, "System", "ShowTitle", "1"},
             {systemFile, "System", "MaxScreenTitle", "钢材大屏"},
             {systemFile, "System", "MaxScreenTitleHeight", "25"},
             {systemFile, "System", "MaxScreenTitleFont", "隶书,22,B,0,clYellow,GB2312_CHARSET"},
             {systemFile, "System", "MaxScreenTitleBack", "clBlack"},
             {systemFile, "System", "MaxScreenLeft", "12"},
             {systemFile, "System", "MaxScreenTop", "0"},
             {systemFile, "System", "MaxScreenWidth", "1024"},
             {systemFile, "System", "MaxScreenHeight", "600"},
             {systemFile, "Other", "Keep", "1"},
             {marketFile, "System", "ShowTitle", "<none>"},
             {systemFile, "MarketSet", "MarketScrollKind", "<none>"},
         })
        EXPECT_EQ(Read(k.file, k.section, k.key), k.value) << k.section << " " << k.key;
    // The file held 30 before the dialog opened, so 28 can only come from reading it again after
    // the save.
    EXPECT_EQ(board->GridMarket->DefaultRowHeight(), 28) << "the board reads MarketSet again";
}

TEST_F(MarketSetTest, CancelWritesNothingAndAnUnknownKindSetsNoRadioButton) {
    const std::string market = "[MarketSet]\r\nMarketScrollKind=7\r\n";
    dir.Write("module/Config.ini", market);
    Open([](TfrmMarketSet& d) {
        for (const vcl::TRzRadioButton* r : {d.rdbNone, d.rdbScroll, d.rdbPage})
            EXPECT_FALSE(r->Checked()) << r->Name();
        EXPECT_EQ(d.edtTime->Text(), "4") << "the login's interval when the file has none";
        // Switches the title on so that its group is enabled before the title is retyped.
        // Cancelling then has real changes to throw away.
        ClickBox(*d.chkTitle);
        EXPECT_TRUE(d.GroupTit->Enabled());
        Retype(*d.edtTitle, "changed");
        Click(*d.btnCancel);
    });
    EXPECT_EQ(host.marketSettingsNotices, (Notices{{0, 1, 0}}));
    // Compared byte for byte, so even rewriting the same values in another layout would fail.
    EXPECT_EQ(ReadFileBytes(marketFile), market);
    EXPECT_FALSE(fs::exists(systemFile));
}

TEST_F(MarketSetTest, AScrollTimeBelowOneSecondIsRefusedWithTheFocusOnItsEdit) {
    dir.Write("module/Config.ini", "[MarketSet]\r\nMarketScrollSpeed=800\r\n");
    const std::string before = ReadFileBytes(marketFile);
    Open([this, before](TfrmMarketSet& d) {
        // 800 ms is 0 whole seconds, so the stored value itself is shown as one that the dialog
        // refuses.
        EXPECT_EQ(d.edtTime->Text(), "0");
        for (const QString& typed : {QString("0"), QString("-3")}) {
            Retype(*d.edtTime, typed);
            // Moves the focus away first. Otherwise the edit would still be focused from the
            // typing, and the check below would pass without the refusal bringing it back.
            d.btnOk->SetFocus();
            Click(*d.btnOk);
            EXPECT_TRUE(d.Visible()) << "the dialog stays open";
            // Guards back(), which is undefined on an empty vector.
            ASSERT_FALSE(host.errorBoxes.empty());
            EXPECT_EQ(host.errorBoxes.back(), "变化时间必须大于0秒!");
            EXPECT_TRUE(d.edtTime->Focused());
            EXPECT_EQ(ReadFileBytes(marketFile), before);
        }
        // The same dialog must still accept a good value after two refusals: 3 seconds are stored
        // as 3000.
        Retype(*d.edtTime, "3");
        Click(*d.btnOk);
    });
    EXPECT_EQ(host.errorBoxes.size(), 2u);
    EXPECT_EQ(Read(marketFile, "MarketSet", "MarketScrollSpeed"), "3000");
}

TEST_F(MarketSetTest, AWriteThatFailsIsSaidAndTheDialogStaysOpen) {
    // A folder takes the place of the ini file, so the file cannot be opened for writing. The
    // folder inside it keeps it from being removed as an empty one.
    fs::create_directories(host.appPath + "Config.ini/in-the-way");
    Open([this](TfrmMarketSet& d) {
        Click(*d.btnOk);
        EXPECT_TRUE(d.Visible());
        ASSERT_EQ(host.errorBoxes.size(), 1u);
        EXPECT_TRUE(host.errorBoxes[0].starts_with("行情参数保存失败,原因:")) << host.errorBoxes[0];
        // Ends the modal loop. Without it Open would wait for the five-second guard.
        Click(*d.btnCancel);
    });
    EXPECT_EQ(host.marketSettingsNotices, (Notices{{0, 1, 0}}))
        << "not announced as changed, and the board reads nothing";
}

TEST_F(MarketSetTest, TheTitleButtonsTakeTheChosenColourAndFontOrKeepTheOldOnes) {
    Open([](TfrmMarketSet& d) {
        ClickBox(*d.chkTitle);
        // Empty stands for a cancelled colour dialog. Both handlers capture their answer by
        // reference, so one pair of handlers serves the cancelled and the accepted round.
        std::optional<vcl::TColor> colour;
        d.ColorDialog = [&colour](vcl::TColor initial) {
            // Holds in both rounds, because the cancelled one leaves the background black.
            EXPECT_EQ(initial, vcl::clBlack);
            return colour;
        };
        bool fontChosen = false;
        // The font is changed even when the answer is false, so the cancelled round proves that
        // the dialog discards a font already altered by the handler.
        d.FontDialog = [&fontChosen](vcl::TFont& font) {
            font.SetName("黑体");
            font.SetSize(18);
            return fontChosen;
        };
        Click(*d.edtTitBack->Buttons()->MainButton());
        Click(*d.edtTitFont->Buttons()->MainButton());
        EXPECT_EQ(d.edtTitBack->Text(), "clBlack") << "cancelled";
        EXPECT_EQ(d.edtTitFont->Text(), "隶书,22,B,0,clYellow,GB2312_CHARSET");
        colour = vcl::clRed;
        fontChosen = true;
        Click(*d.edtTitBack->Buttons()->MainButton());
        Click(*d.edtTitFont->Buttons()->MainButton());
        EXPECT_EQ(d.edtTitBack->Text(), "clRed");
        EXPECT_EQ(d.pnlDemo->Color(), vcl::clRed);
        // Only name and size are compared, as the handler sets nothing else.
        EXPECT_TRUE(d.edtTitFont->Text().starts_with("黑体,18,")) << d.edtTitFont->Text();
        EXPECT_EQ(d.pnlDemo->Font().Name(), "黑体");
        Click(*d.btnCancel);
    });
}
