// The item details: the ware's row laid out by the layout file as the trader sees it, the web
// link, and the wheel over the values.

#include "Controls/N7_WebControl.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/RzURLLabel.h"
#include "Platform/Vcl/ScrollBox.h"
#include "Screens/uJXWareMore.h"

#include "Screens/TradingHost.h"
#include "Vcl/EditorInput.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

using namespace vcl;

namespace {

// Catches what the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Desktop handlers hold for the whole process and call the slot by its name, so open must
    // remain a slot of a Q_OBJECT class. The file and ftp schemes are caught too, so that an
    // address opened wrongly is recorded here instead of starting a program.
    UrlCatcher() {
        for (const char* scheme : {"http", "https", "file", "ftp"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Gives the schemes back, so that later tests in the same process don't meet this catcher.
    ~UrlCatcher() override {
        for (const char* scheme : {"http", "https", "file", "ftp"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    std::vector<std::string> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

// Three items, one of each kind, stand in a table in memory, and each test writes the layout that
// shows them. The forms keep a pointer to the table, so it lives in the fixture and outlasts the
// forms that Show returns.
struct WareMoreTest : ::testing::Test {
    void SetUp() override {
        for (const char* f : {"WAREID", "WARENAME", "USETYPE", "RTNTYPE", "DAYS", "WEBADDRESS"})
            wares.AddField(f, data::TFieldType::ftString, 40);
        wares.Open();
        // The blanks around A1's address are deliberate: the link test expects it to be opened
        // without them. C1 has an address that is not a web one, and B1 has none.
        AddWare({"A1", "一号", "A", "1", "90", " https://example.com/a1 "});
        AddWare({"C1", "现标", "C", "3", "30", "file:///etc/passwd"});
        AddWare({"B1", "乙", "B", "2", "60", ""});
    }
    // Values go to the fields by position, in the order SetUp adds them, so there may be no more
    // than six.
    void AddWare(std::vector<std::string> values) {
        wares.Append();
        for (std::size_t i = 0; i < values.size(); ++i)
            wares.Field(i).SetAsString(values[i]);
        wares.Post();
    }
    // Writes the same file on each call, so a test has one layout at a time. The nodes go in as
    // they are and must be well-formed XML. Cells are 200 by 24 with a caption of 90, two to a
    // row, and the expected positions follow from that.
    std::string Layout(std::string_view nodes) {
        return folder.Write("XMLS/WareInfo.xml",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<WareInfo CaptionWidth=\"90\" Width=\"200\" Height=\"24\" "
                            "ColumnCount=\"2\">\n" +
                                std::string(nodes) + "</WareInfo>\n");
    }
    // The item, table and layout are set before the form is shown, as its content is built from
    // them. Activating the window lets the scroll box take the focus, which the wheel test checks.
    TComponentPtr<TfrmJXWareMore> Show(std::string_view ware, const std::string& layout) {
        auto form = CreateOwnerless<TfrmJXWareMore>();
        form->WareID = std::string(ware);
        form->WareTable = &wares;
        form->LayoutFileName = layout;
        form->Show();
        QApplication::setActiveWindow(form.get());
        return form;
    }
    // Looks only at the panel's own children and skips other controls. Tests index the result in
    // the order of the layout's nodes.
    static std::vector<n7::TN7LabelGrid*> Grids(TfrmJXWareMore& form) {
        std::vector<n7::TN7LabelGrid*> grids;
        for (TControl* c : form.pnlBase->ControlList())
            if (auto* g = dynamic_cast<n7::TN7LabelGrid*>(c))
                grids.push_back(g);
        return grids;
    }

    // Declared first, so the login exists before the table and the folder and ends after both are
    // gone.
    TradingHost trading;
    TempFolder folder;
    data::TDataSet wares;
};

} // namespace

TEST_F(WareMoreTest, NodesOfTheItemsKindTakeTheirPlacesWithTheirValues) {
    // Each node tries one rule: a list of kinds, a kind that doesn't match, a code turned into
    // text by Dict, blanks in the list together with a unit and fonts, a column the table lacks,
    // and a plain value.
    const std::string layout = Layout(
        R"(<Item Kind="A,B" Caption="代码" FieldName="WAREID"/>
           <Item Kind="C" Caption="现标" FieldName="WARENAME"/>
           <Item Kind="A" Caption="还款方式" FieldName="RTNTYPE" Dict="1=按月付息,2=到期还本付息"/>
           <Item Kind=" A , B " Caption="期限" FieldName="DAYS" Unit="天"
                 CaptionFont="宋体,11,B,0,$000000FF,GB2312_CHARSET" ValueFont="宋体,12,I,0,$00FF0000,GB2312_CHARSET"/>
           <Item Kind="A" Caption="没有的列" FieldName="NOSUCH" Unit="元"/>
           <Item Kind="A" Caption="名称" FieldName="WARENAME"/>
        )");
    auto form = Show("A1", layout);
    EXPECT_EQ(form->Width(), 200 * 2 + 20);
    EXPECT_EQ(form->pnlBase->Caption(), "");
    const std::vector<n7::TN7LabelGrid*> grids = Grids(*form);
    struct Expect {
        int left, top;
        std::string caption, value;
    };
    // the second node is skipped, yet counted: the third goes to the second column and the
    // fourth to a third, after which a row begins
    const Expect expected[] = {
        {10, 2, "代码", "A1"},      {230, 2, "还款方式", "按月付息"}, {450, 2, "期限", "90天"},
        {10, 30, "没有的列", "元"}, {230, 30, "名称", "一号"},
    };
    // Stops the test on a wrong count, since the loop would otherwise read past the end of
    // expected.
    ASSERT_EQ(grids.size(), std::size(expected));
    for (std::size_t i = 0; i < grids.size(); ++i) {
        EXPECT_EQ(grids[i]->Left(), expected[i].left) << i;
        EXPECT_EQ(grids[i]->Top(), expected[i].top) << i;
        EXPECT_EQ(grids[i]->Width(), 200);
        EXPECT_EQ(grids[i]->Height(), 24);
        EXPECT_EQ(grids[i]->CaptionWidth(), 90);
        EXPECT_EQ(grids[i]->CaptionAlignMent(), taRightJustify);
        EXPECT_EQ(grids[i]->Caption(), expected[i].caption);
        EXPECT_EQ(grids[i]->GetValue(), expected[i].value) << i;
        EXPECT_EQ(grids[i]->Tag(), 77);
        EXPECT_EQ(grids[i]->FrameColor(), form->pnlBase->Color());
    }
    // Colours are stored as blue, green, red from the high byte down: $000000FF is red and
    // $00FF0000 blue.
    EXPECT_EQ(grids[2]->Font().Color(), 0x0000FFu);
    EXPECT_TRUE(grids[2]->Font().Style() & fsBold);
    EXPECT_EQ(grids[2]->ValueFont().Color(), 0xFF0000u);
    EXPECT_TRUE(grids[2]->ValueFont().Style() & fsItalic);
    EXPECT_EQ(form->pnlBase->Height(), 2 * TfrmJXWareMore::RowPitch + 50)
        << "six nodes, two rows begun";
}

TEST_F(WareMoreTest, ACodeTheDictionaryLacksShowsNothingAndAnotherKindShowsItsOwnNodes) {
    const std::string layout =
        Layout(R"(<Item Kind="A,B,C" Caption="还款方式" FieldName="RTNTYPE" Dict="1=按月,2=到期"/>
                  <Item Kind="C" Caption="现标" FieldName="WARENAME"/>)");
    auto form = Show("C1", layout);
    const std::vector<n7::TN7LabelGrid*> grids = Grids(*form);
    ASSERT_EQ(grids.size(), 2u);
    // The raw code must not show through: C1 holds 3 while Dict lists only 1 and 2. The cell
    // itself still takes its place, so the next one lands in the second column at 230.
    EXPECT_EQ(grids[0]->GetValue(), "") << "code 3 is not listed";
    EXPECT_EQ(grids[1]->GetValue(), "现标");
    EXPECT_EQ(grids[1]->Left(), 230);
}

TEST_F(WareMoreTest, WithoutLayoutWareOrTableTheDetailsStayEmpty) {
    const std::string layout = Layout(R"(<Item Kind="A" Caption="代码" FieldName="WAREID"/>)");
    struct Case {
        std::string ware, layout;
        bool table;
    };
    // Each row lacks just one thing: the layout file, the item's number, a matching row in the
    // table, or an open table.
    const Case cases[] = {
        {"A1", folder.File("XMLS/None.xml"), true},
        {"", layout, true},
        {"ZZ", layout, true},
        {"A1", layout, false},
    };
    for (const Case& c : cases) {
        auto form = CreateOwnerless<TfrmJXWareMore>();
        form->WareID = c.ware;
        data::TDataSet closed;
        form->WareTable = c.table ? &wares : &closed;
        form->LayoutFileName = c.layout;
        form->Show();
        EXPECT_TRUE(Grids(*form).empty()) << c.ware << " " << c.layout;
        // The panel's caption tells an empty result from a filled one, where the first test finds
        // it blank.
        EXPECT_EQ(form->pnlBase->Caption(), "无信息");
        EXPECT_FALSE(form->lblURL->Visible());
    }
}

TEST_F(WareMoreTest, TheLinkOpensOnlyWebAddresses) {
    UrlCatcher desktop;
    const std::string layout = Layout(R"(<Item Kind="A,B,C" Caption="代码" FieldName="WAREID"/>)");
    auto web = Show("A1", layout);
    ASSERT_TRUE(web->lblURL->Visible());
    vcltest::Click(*web->lblURL, 3, 3);
    auto file = Show("C1", layout);
    ASSERT_TRUE(file->lblURL->Visible()) << "the address is shown";
    vcltest::Click(*file->lblURL, 3, 3);
    auto none = Show("B1", layout);
    EXPECT_FALSE(none->lblURL->Visible());
    // Comparing the whole list proves both that A1's address was opened once, trimmed, and that
    // the click on C1's visible label opened nothing.
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://example.com/a1"})
        << "the file is never handed to the desktop";

    struct Case {
        const char* text;
        bool web;
    };
    // The scheme may be in capitals, but it has to be http or https and something must follow it.
    const Case cases[] = {{"http://a.cn/x?y=1", true},
                          {"HTTPS://A.CN", true},
                          {"https://", false},
                          {"ftp://a.cn", false},
                          {"/usr/bin/xterm", false},
                          {"javascript:alert(1)", false},
                          {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsWebAddress(c.text), c.web) << c.text;
}

TEST_F(WareMoreTest, TheWheelScrollsTheValuesALineANotch) {
    std::string nodes;
    // All forty nodes match kind A, so they fill twenty full rows and make the panel higher than
    // the scroll box.
    for (int i = 0; i < 40; ++i)
        nodes += R"(<Item Kind="A" Caption="代码" FieldName="WAREID"/>)";
    auto form = Show("A1", Layout(nodes));
    ASSERT_EQ(form->pnlBase->Height(), 20 * TfrmJXWareMore::RowPitch + 50);
    EXPECT_TRUE(form->ScrollBox1->Focused());
    EXPECT_TRUE(form->ScrollBox1->VertScrollBarVisible());
    vcltest::Wheel(*form->ScrollBox1, -1); // towards the user
    EXPECT_EQ(form->ScrollBox1->VertPosition(), TScrollBox::LineIncrement);
    EXPECT_EQ(form->pnlBase->Top(), -TScrollBox::LineIncrement);
    vcltest::Wheel(*form->ScrollBox1, 1);
    // The first notch up already returns to 0, and the second would go one line above it, so this
    // one checks the stop at the top.
    vcltest::Wheel(*form->ScrollBox1, 1);
    EXPECT_EQ(form->ScrollBox1->VertPosition(), 0) << "never above the top";
    EXPECT_EQ(form->pnlBase->Top(), 0);
}

#include "WareMoreTests.moc"
