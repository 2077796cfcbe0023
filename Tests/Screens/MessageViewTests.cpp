// The message form the host opens: the categories of MSGTree.dat, the lines of the chosen log file
// of one day in their colours and bands, and what a missing or outside file does.

#include "Controls/HvListView.h"
#include "Controls/N7_Button.h"
#include "Module/uTacticClass.h"
#include "Platform/Text/DateTime.h"
#include "Platform/Text/Format.h"
#include "Platform/Vcl/RzEdit.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/StdCtrls.h"
#include "Platform/Vcl/TreeView.h"
#include "Screens/ShellHost.h"
#include "Screens/uJXFormMessage.h"
#include "Vcl/EditorInput.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <string>
#include <vector>

using namespace vcl;
namespace fs = std::filesystem;

namespace {

// Sets up a program folder with one trader's user folder below it. Tests write the categories and
// log files first, then call Form(), then choose a category with ClickNode and compare the rows
// from Shown().
struct MessageViewTest : ::testing::Test {
    ShellHost shell;
    std::string app;

    MessageViewTest() {
        // The host program's folder, which holds the users' folders as the message targets
        // name them.
        app = shell.dir.Dir() + "app/";
        shell.host.appPath = app;
        shell.host.userDataPath = app + "User/";
        fs::create_directories(app + "User/JXModule/Logs");
        // The blanks around the ID matter: the first test expects the file under User/T0001, so
        // the path must be built from the trimmed ID.
        Params().User().TraderID = " T0001 "; // as the login leaves it
    }
    void Categories(std::string_view lines) const {
        shell.dir.Write("common/JXModule/MSGTree.dat", text::ToCodePage(lines));
    }
    // The log file as the log writer leaves it: code-page text, lines ended by CR LF.
    void Log(std::string_view name, const std::vector<std::string>& lines) const {
        std::string all;
        for (const std::string& l : lines)
            all += l + "\r\n";
        shell.dir.Write("app/" + std::string(name), text::ToCodePage(all));
    }
    static TComponentPtr<TfrmJXMessage> Form() {
        auto form = CreateOwnerless<TfrmJXMessage>();
        // A fixed size gives the tree and the list room, since the tests click at coordinates
        // worked out from their row rectangles.
        form->SetBounds(0, 0, 900, 500);
        form->Show();
        QApplication::setActiveWindow(form.get());
        return form;
    }
    static void ClickNode(TfrmJXMessage& form, std::string_view caption) {
        TTreeNode* node = nullptr;
        // Walks the nodes of all levels in tree order. Should a caption occur twice, the last node
        // wins, so captions in a test's categories should differ.
        for (TTreeNode* n = form.TreeView->Items().GetFirstNode(); n; n = n->GetNext())
            if (n->Text() == caption)
                node = n;
        ASSERT_NE(node, nullptr) << caption;
        const TRect r = form.TreeView->NodeRect(node);
        QWidget* viewport = form.TreeView->View()->viewport();
        // NodeRect is relative to the tree control, but the mouse event goes to the viewport
        // inside it, so the point is mapped first.
        const QPoint at = viewport->mapFrom(form.TreeView, QPoint(r.Left, r.Top));
        // Steps 19 pixels for each level plus one, then 8 more, to get past the indentation: 27
        // pixels from the left for a top node, 46 for its child.
        vcltest::Click(*viewport, at.x() + 19 * (node->Level() + 1) + 8, at.y() + r.Height() / 2);
    }
    static std::vector<std::string> Shown(const TfrmJXMessage& form) {
        std::vector<std::string> rows;
        for (int i = 0; i < form.ListView->Items().Count(); ++i) {
            const TListItem* item = form.ListView->Items()[i];
            // Puts the state index in front of the caption, so one comparison covers both. Callers
            // that need the bare caption cut off "-1 " with substr(3) or "3 " with substr(2).
            rows.push_back(std::to_string(item->StateIndex()) + " " + item->Caption());
        }
        return rows;
    }
    static void TypeDate(TfrmJXMessage& form, const QString& date) {
        form.edtDate->SetFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // Delete is needed for an empty date: no keys are typed then, and the selected old text
        // would otherwise stay.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClicks(QApplication::focusWidget(), date);
    }
};

using Rows = std::vector<std::string>;

} // namespace

TEST_F(MessageViewTest, TheLinesOfTheChosenCategoryFilteredByTheDay) {
    // The tenth field names the log file, relative to the program folder, and its %s takes the
    // trader's ID.
    Categories("系统日志,0,5000,0,0,1,1,0,,,\r\n"
               "  委托日志,0,5002,0,2,3,1,0,,User\\%s\\Orders.Log,\r\n");
    // Literals are broken after \x01 wherever a hex digit follows, because a hex escape takes in
    // as many digits as it finds: "\x01" and "2026" written together would be one escape. The b in
    // the fourth line needs the same break.
    Log("User/T0001/Orders.Log",
        {"lgInfo\x01"
         "2026-12-26 09:30:00\x01委托成功 螺纹钢 100吨",
         "没有分隔的行", " lgError \x01 2026-12-27 10:00:01\x01委托失败:资金不足",
         "LGDEBUG\x01"
         "2026-12-27 10:00:02",
         "lgDebug\x01"
         "2026-12-27 10:00:03\x01"
         "a\x01"
         "b",
         "lgWarning\x01"
         "2026-12-28 08:00:00\x01次日"});
    auto form = Form();
    EXPECT_EQ(form->pnlHint->Caption(), "  消息分类：  共有消息 0  条");
    ClickNode(*form, "委托日志");
    // The kind is recognised despite blanks around it or other letter case: " lgError " gives 3
    // and "LGDEBUG" gives 1, while lgInfo and lgWarning give -1. A missing text leaves the caption
    // ending in a blank, a fourth part is dropped, and the blank before the second date is kept.
    const Rows all = {"-1 2026-12-26 09:30:00 委托成功 螺纹钢 100吨",
                      "3  2026-12-27 10:00:01 委托失败:资金不足", "1 2026-12-27 10:00:02 ",
                      "1 2026-12-27 10:00:03 a", "-1 2026-12-28 08:00:00 次日"};
    EXPECT_EQ(Shown(*form), all) << "the trader's own file; a line without byte 1 is skipped";
    const std::string file = app + "User/T0001/Orders.Log";
    EXPECT_EQ(form->FileName(), file);
    EXPECT_EQ(form->pnlHint->Caption(), " 消息分类:【委托日志】 共消息 5 条  " + file);
    EXPECT_EQ(form->Memo->Text(), all[0].substr(3)) << "the first line, selected";

    struct Case {
        QString date;
        Rows shown;
    };
    // The blank date comes last, so the full list has to return after a day with no rows.
    // Filtering only what is already shown would fail here.
    for (const Case& c :
         {Case{"2026-12-27", {all[1], all[2], all[3]}}, Case{"2026-12-25", {}}, Case{"", all}}) {
        TypeDate(*form, c.date);
        QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
        EXPECT_EQ(Shown(*form), c.shown) << c.date.toStdString();
    }
    // All five rows are back after the last case, so index 1 is the error line again.
    const TRect second = form->ListView->ItemRect(1);
    QWidget* viewport = form->ListView->View().viewport();
    const QPoint at = viewport->mapFrom(form->ListView, QPoint(second.Left + 40, second.Top + 2));
    vcltest::Click(*viewport, at.x(), at.y());
    // substr(2) removes just the "3 ", so the memo must keep the blank that stood before the date
    // in the file.
    EXPECT_EQ(form->Memo->Text(), all[1].substr(2));
}

TEST_F(MessageViewTest, TheModulesOwnLogOfADayInItsColoursAndBandsOfFiveRows) {
    // The shipped categories, over the module's own log as the log writer leaves it.
    fs::copy_file(std::string(JX_BIN_DIR) + "/Data/JXModule/MSGTree.dat",
                  shell.host.commonDataPath + "JXModule/MSGTree.dat");
    TLogsTactic& logs = SelfParams().LogsTactic();
    // Seven lines fill one band of five rows and start a second with rows 5 and 6. Only row 2 is
    // written as an error.
    for (int i = 0; i < 7; ++i) {
        const std::string text = "第" + std::to_string(i) + "条行情连接已断开";
        if (i == 2)
            logs.WriteErrorLog(text, 10);
        else
            logs.WriteInfoLog(text, 10);
    }
    // The form reads the file from disk, so lines still waiting in the log writer have to be
    // written out first.
    LogManager().Flush();
    auto form = Form();
    ClickNode(*form, "模块日志");
    TypeDate(*form, QString::fromStdString(text::FormatDateTime("yyyy-mm-dd", text::Now())));
    QTest::mouseClick(form->btnUpdate, Qt::LeftButton);
    // Stops here on a wrong count, because the rows are indexed below.
    ASSERT_EQ(form->ListView->Items().Count(), 7);
    EXPECT_NE(form->ListView->Items()[2]->Caption().find("第2条行情连接已断开"), std::string::npos);

    // Lets pending layout and paint events run before the list is drawn into the image.
    QApplication::processEvents();
    const QImage image = vcltest::Render(*form->ListView);
    for (int i = 0; i < 7; ++i) {
        const TRect r = form->ListView->ItemRect(i);
        ASSERT_FALSE(r.IsEmpty()) << i;
        // Counting pure red pixels in the row tests the colour without comparing glyphs. Asking
        // for more than 20 keeps a few stray pixels from passing as text.
        const int red = vcltest::CountPixels(image, r, clRed);
        if (i == 2)
            EXPECT_GT(red, 20) << "the error line";
        else
            EXPECT_EQ(red, 0) << i;
        if (i != 0) { // the first row is selected
            // Samples the background 3 pixels from the right edge at half height, away from the
            // text at the left. Rows 1 to 4 must have the first band's colour, rows 5 and 6 the
            // second's.
            EXPECT_EQ(vcltest::PixelAt(image, r.Right - 3, (r.Top + r.Bottom) / 2),
                      i < 5 ? 0xF0FBFDu : 0xFFE6E7u)
                << i;
        }
    }
}

TEST_F(MessageViewTest, AMissingFileEmptiesTheViewAndAFileOutsideTheFolderIsRefused) {
    Categories("系统日志,0,5000,0,0,1,1,0,,,\r\n"
               "  委托日志,0,5002,0,2,3,1,0,,Orders.Log,\r\n"
               "  撤单日志,0,5003,0,2,3,1,0,,Cancel.Log,\r\n"
               "  外部文件,0,5004,0,2,3,1,0,,..\\secret.Log,\r\n");
    Log("Orders.Log", {"lgInfo\x01"
                       "2026-12-27 10:00:00\x01委托成功"});
    // Lies beside the app folder, just where ..\secret.Log leads from it. The file exists, so an
    // empty view comes from the refusal and not from a missing file.
    shell.dir.Write("secret.Log", "lgInfo\x01"
                                  "2026-12-27 10:00:00\x01不该看到\r\n");
    auto form = Form();
    ClickNode(*form, "委托日志");
    ASSERT_EQ(form->ListView->Items().Count(), 1);
    const std::string hint = form->pnlHint->Caption();
    ClickNode(*form, "撤单日志");
    EXPECT_EQ(form->ListView->Items().Count(), 0);
    EXPECT_EQ(form->Memo->Text(), "");
    EXPECT_EQ(form->pnlHint->Caption(), hint) << "the status panel stays";
    // The missing file was Cancel.Log, so the name stays that of the last file shown, as the
    // panel's text does.
    EXPECT_EQ(form->FileName(), app + "Orders.Log");
    ClickNode(*form, "外部文件");
    EXPECT_EQ(form->ListView->Items().Count(), 0);
    ASSERT_FALSE(shell.host.statusLines.empty());
    EXPECT_EQ(shell.host.statusLines.back().text,
              "消息文件[..\\secret.Log]不在程序目录中,不能显示!");
}

TEST_F(MessageViewTest, TheGuideLoaderOutlivesTheClosedFormsTree) {
    Categories("系统日志,0,5000,0,0,1,1,0,,,\r\n"
               "  委托日志,0,5002,0,2,3,1,0,,Orders.Log,\r\n");
    // Builds the form and destroys it at once, together with the tree that its categories were
    // loaded into.
    Form().reset();
    auto other = vcltest::ActiveForm();
    // The form owns the tree and so frees it. SetParent is a separate step that places it on the
    // form.
    auto* tree = Create<TRzTreeView>(other.get());
    tree->SetParent(other.get());
    // A loader still tied to the destroyed tree would fail here. It must fill another tree with
    // both categories.
    EXPECT_TRUE(GuideTree().BuildTree(tree, "JX", nullptr));
    EXPECT_EQ(tree->Items().Count(), 2);
}
