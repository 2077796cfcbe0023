// The parameter settings screen as the trader meets it in the work panel: which keys each page
// writes (into the user's Config.ini only), what comes back at the next login, what cancelling
// and restoring leave, the behaviour presets, the sound file chooser and a write that fails.

#include "Controls/N7_Button.h"
#include "Controls/N7_Panels.h"
#include "Module/uCommonFuncs.h"
#include "Platform/Vcl/IniFiles.h"
#include "Platform/Vcl/PageControl.h"
#include "Platform/Vcl/RzBtnEdt.h"
#include "Platform/Vcl/RzCmboBx.h"
#include "Platform/Vcl/RzEdit.h"
#include "Platform/Vcl/RzLstBox.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/RzRadChk.h"
#include "Platform/Vcl/TreeView.h"
#include "Screens/ShellHost.h"
#include "Screens/uFrameBuilder.h"
#include "Screens/uJXFrameDownOrder.h"
#include "Screens/uJXFrameOrderTree.h"
#include "Screens/uJXFrameParamsSet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace vcl;
namespace fs = std::filesystem;

namespace {

using Sections = std::map<std::string, std::map<std::string, std::string>>;

// As the form is declared after the shell, it closes while the host still exists. The panel and
// tree pointers hold only until the form is reset, by Open() or NewLogin().
struct ParamsSetTest : ::testing::Test {
    ShellHost shell;
    TComponentPtr<TForm> form;
    TRzPanel* work = nullptr;
    TJXFrameOrderTree* tree = nullptr;
    std::string commonFile, userFile;

    void SetUp() override {
        RegisterFrameClasses(
            {&FrameClassOf<TJXFrameDownOrder>(), &FrameClassOf<TJXFrameParamsSet>()});
        commonFile = shell.host.commonDataPath + "JXModule/Config.ini";
        userFile = shell.host.userDataPath + "JXModule/Config.ini";
        // The tests change a copy, so Common() leaves the shipped file as it is for the next test.
        fs::copy_file(std::string(JX_BIN_DIR) + "/Data/JXModule/Config.ini", commonFile);
        // Only the user's folder is made, not the file. Its later existence therefore shows that
        // something was saved.
        fs::create_directories(shell.host.userDataPath + "JXModule");
    }
    // A value of the common file, as the market's administrator sets it.
    void Common(std::string_view section, std::string_view key, std::string_view value) const {
        // Call this before Open(): the settings object is shared and reads the files when it is
        // created, so a later change would wait for the next login. The temporary TIniFile is gone
        // at the end of the statement.
        TIniFile(commonFile).WriteString(section, key, value);
    }
    // The trader's screen: the tree beside the work panel, "参数设置" clicked in it.
    TJXFrameParamsSet& Open() {
        form.reset();
        form = CreateOwnerless<TForm>();
        work = Create<TRzPanel>(form.get());
        tree = Create<TJXFrameOrderTree>(form.get());
        form->SetBounds(0, 0, 1000, 560);
        work->SetParent(form.get());
        work->SetBorderOuter(fsNone);
        work->SetAlign(alClient);
        tree->SetParent(form.get());
        tree->SetWidth(200);
        tree->SetAlign(alRight);
        tree->InitOnce();
        tree->SetWorkPanel(work);
        tree->Reload();
        form->Show();
        // Retype() sends its keys to the application's focus widget, and there is one only while a
        // window is active.
        QApplication::setActiveWindow(form.get());
        TTreeNode* node = nullptr;
        for (TTreeNode* n = tree->TreeView->Items().GetFirstNode(); n; n = n->GetNext())
            if (n->Text() == "参数设置")
                node = n;
        // ASSERT_NE cannot be used here, since it returns without a value and this method returns
        // a reference.
        EXPECT_NE(node, nullptr);
        for (TTreeNode* p = node->Parent(); p; p = p->Parent())
            p->Expand(false);
        const TRect r = tree->TreeView->NodeRect(node);
        QWidget* viewport = tree->TreeView->View()->viewport();
        const QPoint at = viewport->mapFrom(tree->TreeView, QPoint(r.Left, r.Top));
        vcltest::Click(*viewport, at.x() + 19 * (node->Level() + 1) + 8, at.y() + r.Height() / 2);
        for (TControl* c : work->ControlList())
            if (auto* frame = dynamic_cast<TJXFrameParamsSet*>(c); frame && frame->Visible())
                return *frame;
        // With no screen there is nothing to refer to, so the failure is recorded and the
        // exception ends the test.
        ADD_FAILURE() << "no settings screen";
        throw std::runtime_error("no settings screen");
    }
    // Logs out and in again: the next settings object reads the files afresh.
    void NewLogin() {
        // The form goes first because its screens work on the shared settings that are freed last.
        // Freeing those also frees the sound object, which saves what it holds, so this call can
        // itself write the user file.
        form.reset();
        FreeGuideLoaders();
        FreeSelfParams();
    }
    static void ShowPage(TJXFrameParamsSet& f, int index) {
        // A hidden tab has an empty rectangle, so the check stops a click that would land on some
        // other place of the page control.
        const TRect tab = f.Page->TabRect(index);
        ASSERT_FALSE(tab.IsEmpty()) << index;
        vcltest::Click(*f.Page, tab.Left + 5, tab.Top + 5);
        ASSERT_EQ(f.Page->ActivePageIndex(), index);
    }
    static void Click(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton); }
    static void ClickBox(TWinControl& control) {
        auto* button = control.findChild<QAbstractButton*>();
        ASSERT_NE(button, nullptr) << control.Name();
        // The real button sits inside the control. A point 7 pixels from its left edge hits the
        // mark itself, whereas the middle of a wide box may lie beyond the caption, where Qt
        // ignores the click.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
    }
    static void Retype(TWinControl& edit, const QString& text) {
        edit.SetFocus();
        // Ctrl+A selects the old text, so the typed text replaces it instead of being added. The
        // keys go to the focus widget because the editor that takes them may be a child of the
        // control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    static void ClickListItem(TRzCheckList& list, int row) {
        auto* view = list.findChild<QListWidget*>();
        // The point is taken from the row's own rectangle, near its left edge where the check mark
        // is, so it fits any row that is scrolled into view.
        const QRect r = view->visualItemRect(view->item(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(r.left() + 10, r.center().y()));
    }
    // Every section and key of a file.
    static Sections Read(const std::string& file) {
        Sections all;
        TIniFile ini(file);
        std::vector<std::string> sections, keys;
        ini.ReadSections(sections);
        // An entry is created only for a key that was found, so a section without keys is missing
        // from the result.
        for (const std::string& s : sections) {
            ini.ReadSection(s, keys);
            for (const std::string& k : keys)
                all[s][k] = ini.ReadString(s, k, "");
        }
        return all;
    }
    std::vector<std::string> Infos() {
        std::vector<std::string> boxes;
        // Swapping empties the host's list, so each call returns just the boxes shown since the
        // last one.
        boxes.swap(shell.host.infoBoxes);
        return boxes;
    }
};

std::set<std::string> Names(const Sections& s) {
    std::set<std::string> names;
    for (const auto& [name, keys] : s)
        names.insert(name);
    return names;
}

} // namespace

TEST_F(ParamsSetTest, ApplyWritesTheShownPagesSectionsToTheUserFileOnly) {
    // The log page has a tab only with this value on; without it ShowPage(5) would fail.
    Common("LogsTactic", "DisplayLogsTactic", "1");
    // Taken after Common() has written, so any later difference comes from the screen.
    const std::string common = ReadFileBytes(commonFile);
    struct Case {
        int page;
        std::set<std::string> sections;
        std::vector<std::string> keys; // some of the keys, as section/key
    };
    // Every page has its own sections, and the sets must match exactly: a section too many means
    // that Apply also saved a page that was not shown. The keys are only samples.
    for (const Case& c : {
             Case{0,
                  {"Config", "DownOrderTactic", "InitShowFrames"},
                  {"Config/FirstShowFrameID", "Config/AutoQueryWareIDLen", "Config/AutoQuery",
                   "Config/ClickMarketToOrderFlag", "DownOrderTactic/SystemAutoBack",
                   "DownOrderTactic/DisplayPactQuery", "DownOrderTactic/OrderWayKind"}},
             Case{1,
                  {"PriceNumTactic"},
                  {"PriceNumTactic/PriceTactic", "PriceNumTactic/BuyPriceUp",
                   "PriceNumTactic/SaleMinNum"}},
             Case{2,
                  {"NumTactic"},
                  {"NumTactic/BuyNumTacticKind", "NumTactic/BuyOfMoney", "NumTactic/SaleNum"}},
             Case{3, {"ShortcutTactic"}, {"ShortcutTactic/ShortCutKind"}},
             Case{4, {"Sound"}, {"Sound/OFF", "Sound/Box", "Sound/HintSoundFile"}},
             Case{5,
                  {"LogsTactic"},
                  {"LogsTactic/OrderLogFlag", "LogsTactic/AutoBackLogFlag",
                   "LogsTactic/ClearLogFileFlag"}},
         }) {
        TJXFrameParamsSet& f = Open();
        ShowPage(f, c.page);
        Click(*f.btnApply);
        EXPECT_EQ(Infos(), std::vector<std::string>{"参数设置已保存!"}) << c.page;
        const Sections user = Read(userFile);
        EXPECT_EQ(Names(user), c.sections) << c.page;
        for (const std::string& key : c.keys) {
            // "Config/AutoQuery" splits at position 6 into the section "Config" and the key
            // "AutoQuery".
            const auto slash = key.find('/');
            // The section is tested first because at() would throw for a missing one.
            EXPECT_TRUE(user.contains(key.substr(0, slash)) &&
                        user.at(key.substr(0, slash)).contains(key.substr(slash + 1)))
                << c.page << " " << key;
        }
        EXPECT_EQ(ReadFileBytes(commonFile), common) << c.page;
        // Logging out comes before the removal, since the freed sound object may still write. In
        // the other order its file could survive into the next case and add a section there.
        NewLogin();
        fs::remove(userFile);
    }
}

TEST_F(ParamsSetTest, EditsOnEveryPageAreBackAtTheNextLoginAndCancelLeavesBothFiles) {
    Common("LogsTactic", "DisplayLogsTactic", "1");
    const std::string common = ReadFileBytes(commonFile);
    // A click turns a box over from whatever the shipped file says, so the state reached is
    // remembered rather than assumed.
    bool autoQuery = false, cancelTwice = false, marketLog = false;
    {
        TJXFrameParamsSet& f = Open();
        ShowPage(f, 0);
        ClickBox(*f.chkAutoQuery);
        autoQuery = f.chkAutoQuery->Checked();
        // The row starts checked, so this click clears it; after the next login it must be off and
        // stored as "0" under DisplayOrderQuery.
        ClickListItem(*f.lstCheckBox, 3); // 委托查询
        ShowPage(f, 1);
        ClickBox(*f.chkPriceTactic);
        EXPECT_EQ(f.pnlPrice->Enabled(), f.chkPriceTactic->Checked());
        Retype(*f.edtBuyPriceUp, "7.5");
        ShowPage(f, 2);
        ClickBox(*f.rdbBuyNum);
        // Only the edit that belongs to the chosen way of counting takes input, so the choice has
        // to be clicked before the number is typed.
        EXPECT_TRUE(f.edtBuyNum->Enabled());
        EXPECT_FALSE(f.edtBuyMoney->Enabled());
        Retype(*f.edtBuyNum, "30");
        ShowPage(f, 3);
        // The flag boxes lie in a group that is enabled for the custom behaviour alone, so this
        // click must precede the one on a flag.
        ClickBox(*f.rdbCustom);
        EXPECT_TRUE(f.gpbShortcut->Enabled());
        ClickBox(*f.ShortcutFlagBox(8)); // 撤单时需要两次确认提示
        cancelTwice = f.ShortcutFlagBox(8)->Checked();
        ShowPage(f, 4);
        ClickBox(*f.rdbBox);
        EXPECT_TRUE(f.GroupSet->Enabled());
        // The sound output and the on/off choice are separate radio groups: this click leaves
        // rdbBox checked, as the second login confirms.
        ClickBox(*f.rdbOFF);
        Retype(*f.txtHint, "/sounds/hint.wav");
        ShowPage(f, 5);
        ClickBox(*f.chkMarketLog);
        marketLog = f.chkMarketLog->Checked();
        Click(*f.btnApplyAll);
        EXPECT_EQ(Infos(), std::vector<std::string>{"参数设置已保存!"});
    }
    // Read before NewLogin(), so the values are those the button wrote and not what the sound
    // object adds when it is freed.
    const Sections saved = Read(userFile);
    EXPECT_EQ(ReadFileBytes(commonFile), common);
    NewLogin();
    {
        TJXFrameParamsSet& f = Open();
        EXPECT_EQ(f.chkAutoQuery->Checked(), autoQuery);
        EXPECT_FALSE(f.lstCheckBox->ItemChecked(3));
        EXPECT_EQ(saved.at("DownOrderTactic").at("DisplayOrderQuery"), "0");
        EXPECT_DOUBLE_EQ(f.edtBuyPriceUp->Value(), 7.5);
        EXPECT_TRUE(f.rdbBuyNum->Checked());
        EXPECT_EQ(f.edtBuyNum->IntValue(), 30);
        EXPECT_TRUE(f.rdbCustom->Checked());
        // The custom behaviour is stored as kind 3; the normal preset, in the next test, is 0.
        EXPECT_EQ(saved.at("ShortcutTactic").at("ShortCutKind"), "3");
        EXPECT_EQ(f.ShortcutFlagBox(8)->Checked(), cancelTwice);
        EXPECT_TRUE(f.rdbBox->Checked());
        EXPECT_TRUE(f.rdbOFF->Checked());
        EXPECT_EQ(f.txtHint->Text(), "/sounds/hint.wav");
        EXPECT_EQ(f.chkMarketLog->Checked(), marketLog);
        EXPECT_EQ(saved.at("Sound").at("HintSoundFile"), "/sounds/hint.wav");

        // Edits, then the host's cancel (the settings reloaded) and the hidden restore button.
        const std::string user = ReadFileBytes(userFile);
        ShowPage(f, 4);
        ClickBox(*f.rdbON);
        Retype(*f.txtError, "/sounds/error.wav");
        ShowPage(f, 2);
        ClickBox(*f.rdbBuyAll);
        // Reloading has to undo edits on pages 4 and 2 alike, not just on the page shown.
        f.LoadAll();
        EXPECT_TRUE(f.rdbOFF->Checked());
        EXPECT_EQ(f.txtError->Text(), "");
        EXPECT_TRUE(f.rdbBuyNum->Checked());
        ShowPage(f, 4);
        Retype(*f.txtWarning, "/sounds/warning.wav");
        // The button is hidden, so no mouse click could reach it and its Click() is called
        // directly.
        f.btnDefault->Click();
        EXPECT_EQ(Infos(), std::vector<std::string>{"已恢复为当前保存的设置!"});
        EXPECT_EQ(f.txtWarning->Text(), "");
        NewLogin(); // the sound object is freed and saves what it holds
        // Equal bytes show that the discarded sound files were dropped from the sound object too
        // and not merely from the edits; otherwise logging out would have saved them.
        EXPECT_EQ(ReadFileBytes(userFile), user);
        EXPECT_EQ(ReadFileBytes(commonFile), common);
    }
}

TEST_F(ParamsSetTest, ABehaviourClickSticksAndShowsThePresetOfItsSection) {
    TJXFrameParamsSet& f = Open();
    ShowPage(f, 3);
    ClickBox(*f.rdbCustom);
    ClickBox(*f.ShortcutFlagBox(0));
    // The flag is clicked away from its starting state, so the saved value must come from the box
    // and cannot be a default that happens to match.
    const bool custom0 = f.ShortcutFlagBox(0)->Checked();
    Click(*f.btnApply);
    Sections user = Read(userFile);
    ASSERT_TRUE(user.contains("ShortcutCustomTactic"));
    EXPECT_EQ(user.at("ShortcutCustomTactic").size(), 21u) << "20 flags and the cursor kind";
    EXPECT_EQ(user.at("ShortcutCustomTactic").at("OrderMsgBoxFlag"), custom0 ? "1" : "0");

    ClickBox(*f.rdbNormally);
    EXPECT_TRUE(f.rdbNormally->Checked()) << "the click is not undone by the saved kind";
    EXPECT_FALSE(f.rdbCustom->Checked());
    EXPECT_FALSE(f.gpbShortcut->Enabled());
    const TShortcutTactic& t = SelfParams().ShortcutTactic();
    // The kind changes in the shared settings at once, before Apply, and the boxes take their
    // state from it.
    EXPECT_EQ(t.ShortCutKind(), 0);
    // Not every flag has a box on the page; for those ShortcutFlagBox() returns null and the flag
    // is passed over.
    for (int flag = 0; flag < TShortcutTactic::FlagCount; ++flag)
        if (const TRzCheckBox* box = f.ShortcutFlagBox(flag)) {
            EXPECT_EQ(box->Checked(), t.GetFlag(flag)) << flag;
        }
    // The trader's own flags must outlast a preset, or going back to the custom behaviour would
    // find them overwritten by the preset's values.
    const auto customBefore = Read(userFile).at("ShortcutCustomTactic");
    Click(*f.btnApply);
    user = Read(userFile);
    EXPECT_EQ(user.at("ShortcutTactic").at("ShortCutKind"), "0");
    EXPECT_EQ(user.at("ShortcutCustomTactic"), customBefore) << "a preset writes only its kind";
}

TEST_F(ParamsSetTest, TheStartScreenListAndTheHiddenLogPage) {
    // DisplayLogsTactic off (the default): no log tab, yet "全部应用" saves the log page.
    Common("InitShowFrames", "1002", "参数设置");
    // The key is the id of a start screen and the value its caption. "abc" stands for an id that
    // cannot be turned into a number.
    Common("InitShowFrames", "abc", "行情");
    shell.dir.Write("user/JXModule/Config.ini", "[Config]\nFirstShowFrameID=1002\n");
    TJXFrameParamsSet& f = Open();
    EXPECT_TRUE(f.Page->TabRect(5).IsEmpty());
    EXPECT_FALSE(f.Page->TabRect(4).IsEmpty());
    EXPECT_EQ(f.cmbInit->Value(), "1002");
    EXPECT_EQ(f.cmbInit->Text(), "参数设置");
    const int abc = f.cmbInit->Items().IndexOf("行情");
    // With an index of -1 the key loop below would never end, so a missing entry has to stop the
    // test here.
    ASSERT_GE(abc, 0);
    f.cmbInit->SetFocus();
    // Each key press moves one entry down from 1002. The loop relies on 行情 lying below it in the
    // list.
    while (f.cmbInit->ItemIndex() != abc)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    Click(*f.btnApplyAll);
    const Sections user = Read(userFile);
    EXPECT_EQ(user.at("Config").at("FirstShowFrameID"), "0") << "a value that is no number";
    EXPECT_EQ(user.at("InitShowFrames"),
              (std::map<std::string, std::string>{
                  {"0", "委托下单"}, {"1002", "参数设置"}, {"abc", "行情"}}))
        << "every entry is copied to the user file";
    // Apply all does not depend on the tabs: the log page is saved although the trader cannot open
    // it.
    EXPECT_TRUE(user.contains("LogsTactic"));
    EXPECT_EQ(user.at("LogsTactic").at("OrderLogFlag"),
              SelfParams().LogsTactic().GetFlag(0) ? "1" : "0");
}

TEST_F(ParamsSetTest, TheSoundFolderButtonChoosesAndACancelledChoiceKeepsTheFile) {
    // Written before Open(), so the screen starts with the media box chosen and a file to keep.
    shell.dir.Write("user/JXModule/Config.ini", "[Sound]\nBox=1\nHintSoundFile=/s/old.wav\n");
    TJXFrameParamsSet& f = Open();
    ShowPage(f, 4);
    EXPECT_TRUE(f.rdbBox->Checked());
    EXPECT_TRUE(f.GroupSet->Enabled());
    TPlaySound& sound = SelfParams().SoundTactic().PlaySound();
    // Empty means that the trader cancelled. The chooser holds this variable by reference, so
    // setting it later changes the next answer.
    std::optional<std::string> chosen;
    // Replacing the chooser keeps a real file dialog from opening, which would wait for input.
    sound.FileChooser = [&chosen](std::string_view, std::string_view) { return chosen; };
    Click(*f.txtHint->MainButton());
    EXPECT_EQ(f.txtHint->Text(), "/s/old.wav");
    chosen = "/s/new.wav";
    Click(*f.txtHint->MainButton());
    EXPECT_EQ(f.txtHint->Text(), "/s/new.wav");
    ClickBox(*f.rdbSpeak);
    EXPECT_FALSE(f.GroupSet->Enabled());
    Click(*f.btnApply);
    TIniFile ini(userFile);
    // The path is saved even though its group is disabled for the speaker, so it is there again
    // when the media box is chosen later.
    EXPECT_EQ(ini.ReadString("Sound", "HintSoundFile", ""), "/s/new.wav");
    EXPECT_EQ(ini.ReadString("Sound", "Box", ""), "0") << "the PC speaker, not the media box";
}

TEST_F(ParamsSetTest, AWriteThatFailsIsSaidAndNotShownAsSaved) {
    TJXFrameParamsSet& f = Open();
    // A folder stands where the file should be, so it cannot be opened for writing. The inner
    // folder keeps it from being empty and thus from being simply removed.
    fs::create_directories(userFile + "/in-the-way");
    // Page 4 is tried besides an ordinary page because its values live in the sound object, which
    // saves once more when it is freed.
    for (int page : {2, 4}) {
        ShowPage(f, page);
        Click(*f.btnApply);
        EXPECT_TRUE(Infos().empty()) << page;
        ASSERT_FALSE(shell.host.errorBoxes.empty()) << page;
        // Only the start is compared, as the reason after it depends on the system.
        EXPECT_TRUE(shell.host.errorBoxes.back().starts_with("参数设置保存失败,原因:"))
            << shell.host.errorBoxes.back();
    }
    EXPECT_EQ(shell.host.errorBoxes.size(), 2u);
    // The obstacle goes before the logout, so a late write by the sound object would succeed and
    // be noticed by the last check.
    fs::remove_all(userFile);
    NewLogin(); // the sound object keeps no unsaved values to write at logout
    EXPECT_FALSE(fs::exists(userFile));
}

TEST_F(ParamsSetTest, TheSettingsPageInterface) {
    TJXFrameParamsSet& f = Open();
    ISettingsPage* page = nullptr;
    ASSERT_EQ(f.QueryInterface(IID_ISettingsPage, reinterpret_cast<void**>(&page)), com::S_OK);
    // The cast brings the container to the type that GetContainer() returns, so the same base
    // pointers are compared.
    EXPECT_EQ(page->GetContainer(), static_cast<TWinControl*>(f.N7Container));
    EXPECT_EQ(page->GetCaption(), SelfParams().Config().ModuleCaption + "参数设置");
    ShowPage(f, 2);
    ClickBox(*f.rdbBuyAll);
    page->LoadAll();
    // Nothing was applied, so LoadAll() brings back the saved choice, rdbBuyUser, in place of the
    // click.
    EXPECT_TRUE(f.rdbBuyUser->Checked());
    ClickBox(*f.rdbBuyAll);
    page->ApplyAll();
    // Choosing rdbBuyAll is stored as kind 1, and ApplyAll() writes it without the Apply button.
    EXPECT_EQ(Read(userFile).at("NumTactic").at("BuyNumTacticKind"), "1");
}
