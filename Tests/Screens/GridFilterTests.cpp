/*
 * Drives the grid's filter list, filter dialog, filter builder, navigator, column list and
 * painting through real widgets, then checks the rows shown, the filter text and rendered pixels.
 * All tests but the one for button painting build a Screen from dictionary XML, where Options
 * supplies the view settings under test. Modal dialogs run their own event loop, so a test hands
 * its answer to OnNextDialog before the call that opens the dialog, and that answer has to close
 * it. Results needed afterwards are copied into locals captured by reference. Popups and the
 * global CustomColors outlive a single check, so the fixture clears both after each test.
 */
#include "Controls/uCustomColors.h"
#include "Platform/Grid/GridFilterBox.h"
#include "Platform/Grid/GridFilterBuilder.h"
#include "Platform/Grid/GridFilterDialog.h"
#include "Platform/Grid/GridNavigator.h"
#include "Screens/GridFixture.h"
#include "TempFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace gridtest;
using namespace grid;

namespace {

// MEMO allows no filtering; SYS is a hidden system column.
const std::string Goods =
    "<Entry Code=\"G\">"
    "<Column FieldName=\"NAME\" FieldDesc=\"名称\" Visible=\"1\" SysVisible=\"1\" ColFilter=\"1\"/>"
    "<Column FieldName=\"MONEY\" FieldDesc=\"金额\" Visible=\"1\" SysVisible=\"1\" FieldType=\"3\" "
    "ColFilter=\"1\"/>"
    "<Column FieldName=\"TYPE\" FieldDesc=\"类型\" Visible=\"1\" SysVisible=\"1\" "
    "DictCode=\"ItemType\" ColFilter=\"1\"/>"
    "<Column FieldName=\"MEMO\" FieldDesc=\"备注\" Visible=\"1\" SysVisible=\"1\"/>"
    "<Column FieldName=\"SYS\" FieldDesc=\"系统\" Visible=\"1\" ColFilter=\"1\"/>"
    "</Entry>";

using Names = std::vector<std::string>;

// The grid's own view options.
std::string Options(std::initializer_list<std::pair<std::string_view, std::string_view>> items) {
    // The entry code G is the grid name that Screen passes to Format, which ties these options to
    // the Goods columns. The pair FilterPosition and 0 becomes one Item with that Code and Desc.
    // Texts go in unescaped, so they must not contain quotes, ampersands or angle brackets.
    std::string xml = "<Entry Code=\"G\">";
    for (const auto& [code, desc] : items)
        xml += "<Item Code=\"" + std::string(code) + "\" Desc=\"" + std::string(desc) + "\"/>";
    return xml + "</Entry>";
}

// A shown form with the Goods grid and four known rows, plus helpers that act and read as a user
// would: they click at widget coordinates and read the displayed texts.
struct Screen : GridScreen {
    // The extra rows follow the four fixed ones, so the grid holds 4 + rows records and the last
    // row index is 3 + rows. The strings argument is dictionary XML, normally what Options
    // returns.
    explicit Screen(const std::string& strings = "", int rows = 0)
        : GridScreen(Dictionary(Goods, strings)) {
        EXPECT_TRUE(Format("G"));
        // Values are in field order: NAME, MONEY, TYPE, MEMO, SYS. TYPE holds codes that the
        // ItemType dictionary shows as texts, A as 普通项目 and B as 受托项目. The last row has a blank
        // name, which the empty-value conditions and the contents of the drop-down list depend on.
        std::vector<std::vector<std::string>> data = {{"大宗商品", "1234.5", "A", "a", "s"},
                                                      {"煤炭", "-7", "B", "b", "s"},
                                                      {"钢材现货", "300", "A", "c", "s"},
                                                      {"", "0", "B", "d", "s"}};
        // Filler rows are named 行0, 行1 and so on, and serve to make the grid taller than the form.
        for (int i = 0; i < rows; ++i)
            data.push_back({"行" + std::to_string(i), std::to_string(i), "A", "", ""});
        Fill(data);
        // The form has to be shown before the tests ask isVisible, which is false for a child of a
        // hidden window.
        form->Show();
    }
    // Reads the names from the table's model, so rows removed by a filter are missing and the
    // others come in display order. With the four fixed rows and no filter the result has four
    // entries, the last one empty.
    Names Shown() const {
        Names names;
        for (int row = 0; row < grid->Table().model()->rowCount(); ++row)
            names.push_back(Cell(row, "NAME"));
        return names;
    }
    // The rectangle is in the coordinates of the header's viewport, the widget that DropDown
    // clicks. It is empty for a column that has no filter button.
    QRect FilterButton(std::string_view field) const {
        return grid->Header()->FilterButtonRect(grid->Model()->SectionOf(&Column(field)));
    }
    // Clicks the column's filter button and answers the list that drops down.
    QListWidget* DropDown(std::string_view field) const {
        // The popup stays open on return, and the list belongs to it, so the pointer must not be
        // used once an entry has been clicked or CloseMenus has run. The result is null if no
        // popup opened or if it holds no list.
        const QRect button = FilterButton(field);
        vcltest::Click(*grid->Header()->viewport(), button.center().x(), button.center().y());
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup->findChild<QListWidget*>() : nullptr;
    }
    static Names Entries(const QListWidget& list) {
        Names entries;
        for (int i = 0; i < list.count(); ++i)
            entries.push_back(list.item(i)->text().toStdString());
        return entries;
    }
    static void ClickEntry(QListWidget& list, std::string_view text) {
        // The match is on the whole text, so an entry that merely contains the wanted text is not
        // taken.
        const auto found =
            list.findItems(QString::fromUtf8(text.data(), text.size()), Qt::MatchExactly);
        // A fatal assertion leaves this helper alone; the calling test goes on and fails at its
        // next check of the rows.
        ASSERT_FALSE(found.isEmpty()) << text;
        const QRect r = list.visualItemRect(found.front());
        vcltest::Click(*list.viewport(), r.center().x(), r.center().y());
    }
    std::string BoxText() const { return grid->FilterBox()->Text->text().toStdString(); }
};

// Finds the entry by its whole text, so 大于 does not pick 大于或等于. Selecting by index makes the combo
// box emit its change signals, and a missing text ends this helper without changing the box.
void Choose(QComboBox& box, std::string_view text) {
    const int index = box.findText(QString::fromUtf8(text.data(), text.size()));
    ASSERT_GE(index, 0) << text;
    box.setCurrentIndex(index);
}

// Replaces the whole edit text, whether or not the list has such an entry. The box must be
// editable, as lineEdit is null otherwise.
void Type(QComboBox& box, std::string_view text) {
    box.lineEdit()->setText(QString::fromUtf8(text.data(), text.size()));
}

struct GridFilterTest : ::testing::Test {
    // A popup left open by a failed assertion would be taken for the next test's own by
    // activePopupWidget, and skin colours set in one test would colour the grids of the next.
    void TearDown() override {
        CloseMenus();
        CustomColors = TCustomColors();
    }
};

} // namespace

TEST_F(GridFilterTest, TheGridsViewOptionsShowOrHideTheirParts) {
    struct Case {
        std::string items;
        // What should be visible for the given items: the filter button in the NAME header, the
        // indicator column at the left, the customization button and the navigator.
        bool filterButton, indicator, customization, navigator;
    };
    // The empty case fixes the defaults: the filter button is on and the other three parts are
    // off. Quick customization brings the indicator column with it, and both 1 and True switch an
    // option on.
    const std::vector<Case> cases = {
        {"", true, false, false, false},
        {"<Item Code=\"ColumnFilterVisible\" Desc=\"False\"/>", false, false, false, false},
        {"<Item Code=\"ColumnsQuickCustomization\" Desc=\"1\"/>", true, true, true, false},
        {"<Item Code=\"NavigatorVisible\" Desc=\"True\"/>", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        Screen s("<Entry Code=\"G\">" + c.items + "</Entry>");
        EXPECT_EQ(!s.FilterButton("NAME").isEmpty(), c.filterButton);
        EXPECT_EQ(s.grid->Table().verticalHeader()->isVisible(), c.indicator);
        EXPECT_EQ(s.grid->CustomizationButton()->isVisible(), c.customization);
        EXPECT_EQ(s.grid->Navigator()->isVisible(), c.navigator);
        EXPECT_FALSE(s.view->Options().GroupByBox);
        EXPECT_EQ(s.view->Options().NavigatorOffset, 0);
    }
}

TEST_F(GridFilterTest, TheColumnsFilterListFiltersByAValueAndTheFilterBoxSaysHow) {
    Screen s;
    // In Goods, MEMO is the visible column without a ColFilter attribute.
    EXPECT_TRUE(s.FilterButton("MEMO").isEmpty()) << "a column without filtering has no button";
    EXPECT_FALSE(s.grid->FilterBox()->isVisible());
    QListWidget* list = s.DropDown("NAME");
    ASSERT_NE(list, nullptr);
    // The two commands come first, then the distinct values. The blank name of the fourth row gets
    // no entry, so four rows give three values.
    EXPECT_EQ(Screen::Entries(*list),
              (Names{"(全部)", "(自定义...)", "大宗商品", "煤炭", "钢材现货"}));
    Screen::ClickEntry(*list, "煤炭");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(s.Shown(), Names{"煤炭"});
    ASSERT_TRUE(s.grid->FilterBox()->isVisible());
    EXPECT_EQ(s.BoxText(), "名称 等于 '煤炭'");
    // Below the rows: the filter box's default place.
    EXPECT_GT(s.grid->FilterBox()->y(), s.grid->Table().geometry().bottom());

    // A second column's list shows what the cells show and filters by the stored code.
    list = s.DropDown("TYPE");
    ASSERT_NE(list, nullptr);
    // TYPE occurs as A, B, A, B in the rows, which gives two entries with the dictionary's texts
    // instead of the codes.
    EXPECT_EQ(Screen::Entries(*list), (Names{"(全部)", "(自定义...)", "普通项目", "受托项目"}));
    Screen::ClickEntry(*list, "受托项目");
    // Conditions on different columns must all hold: 受托项目 alone fits 煤炭 and the blank row, and the
    // filter on NAME still in force leaves 煤炭.
    EXPECT_EQ(s.Shown(), Names{"煤炭"});
    EXPECT_EQ(s.BoxText(), "名称 等于 '煤炭' 与 类型 等于 '受托项目'");
    list = s.DropDown("NAME");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentItem()->text().toStdString(), "煤炭") << "the value in force is marked";
    // Choosing all in one column's list drops that column's condition and leaves the others. TYPE
    // still asks for B, so the second and the fourth row remain.
    Screen::ClickEntry(*list, "(全部)");
    EXPECT_EQ(s.Shown(), (Names{"煤炭", ""}));
    EXPECT_EQ(s.BoxText(), "类型 等于 '受托项目'");
}

TEST_F(GridFilterTest, TheCustomFilterDialogShowsItsTextsAndFiltersByTwoConditions) {
    struct Case {
        // An empty op2 leaves the second condition of the dialog untouched; orJoin then has no
        // effect on the result.
        std::string field, op1, value1;
        bool orJoin;
        std::string op2, value2;
        Names shown;
    };
    // In the like operators % stands for any run of characters and _ for exactly one: 钢材__ fits
    // the four characters of 钢材现货, 钢材_ does not. Above 100 or below 0 takes 1234.5, -7 and 300,
    // while 0 to 300 inclusive takes 300 and 0. A TYPE value may be given as the shown text or as
    // the code B. The unlike operator keeps the blank name, and the two empty-value operators need
    // no value.
    const std::vector<Case> cases = {
        {"NAME", "类似", "%商%", false, "", "", {"大宗商品"}},
        {"NAME", "不类似", "%商%", false, "", "", {"煤炭", "钢材现货", ""}},
        {"NAME", "类似", "钢材__", false, "", "", {"钢材现货"}},
        {"NAME", "类似", "钢材_", false, "", "", {}},
        {"MONEY", "大于", "100", true, "小于", "0", {"大宗商品", "煤炭", "钢材现货"}},
        {"MONEY", "大于或等于", "0", false, "小于或等于", "300", {"钢材现货", ""}},
        {"TYPE", "等于", "受托项目", false, "", "", {"煤炭", ""}},
        {"TYPE", "不等于", "B", false, "", "", {"大宗商品", "钢材现货"}},
        {"NAME", "为空", "", false, "", "", {""}},
        {"NAME", "不为空", "", false, "等于", "煤炭", {"煤炭"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " " + c.op1 + " " + c.value1 + " " + c.op2 + " " + c.value2);
        Screen s;
        std::map<std::string, std::string> texts;
        // Registered before the click on the custom entry, because that click opens the dialog and
        // does not return until it is closed. The texts are copied here, while the dialog's
        // widgets exist, and compared afterwards.
        OnNextDialog([&](QDialog& d) {
            auto* dialog = dynamic_cast<TcxFilterDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            texts = {{"caption", dialog->windowTitle().toStdString()},
                     {"title", dialog->Title->text().toStdString()},
                     {"column", dialog->ColumnCaption->text().toStdString()},
                     {"single", dialog->SingleHint->text().toStdString()},
                     {"series", dialog->SeriesHint->text().toStdString()},
                     {"and", dialog->Conditions->AndButton->text().toStdString()},
                     {"or", dialog->Conditions->OrButton->text().toStdString()},
                     {"ok", dialog->OkButton->text().toStdString()},
                     {"cancel", dialog->CancelButton->text().toStdString()}};
            TGridFilterConditionEditor& e = *dialog->Conditions;
            Choose(*e.Operator1, c.op1);
            Type(*e.Value1, c.value1);
            (c.orJoin ? e.OrButton : e.AndButton)->click();
            if (!c.op2.empty()) {
                Choose(*e.Operator2, c.op2);
                Type(*e.Value2, c.value2);
            }
            dialog->OkButton->click();
            // If the conditions are refused, OK leaves the dialog open and its event loop running.
            // Cancel ends it, so a wrong case shows up as a failed row check instead of a test
            // that hangs.
            if (dialog->isVisible())
                dialog->CancelButton->click();
        });
        QListWidget* list = s.DropDown(c.field);
        ASSERT_NE(list, nullptr);
        Screen::ClickEntry(*list, "(自定义...)");
        EXPECT_EQ(s.Shown(), c.shown);
        // The dialog puts a blank after the column's caption, so the expected text has one too.
        const std::string caption = s.Column(c.field).Caption + " ";
        EXPECT_EQ(texts,
                  (std::map<std::string, std::string>{{"caption", "数据筛选"},
                                                      {"title", "筛选条件"},
                                                      {"column", caption},
                                                      {"single", "提示:"},
                                                      {"series", "使用 % 号可以填补剩余字节"},
                                                      {"and", "与"},
                                                      {"or", "或"},
                                                      {"ok", "确认"},
                                                      {"cancel", "取消"}}));
    }
}

TEST_F(GridFilterTest, AValueThatIsNoNumberKeepsTheDialogOpenAndCancelChangesNothing) {
    Screen s;
    bool stayedOpen = false;
    std::string error;
    // The handler runs inside ShowColumnFilterDialog, so visibility and error text have to be read
    // here, before Esc closes the dialog.
    OnNextDialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<TcxFilterDialog&>(d);
        Choose(*dialog.Conditions->Operator1, "大于");
        Type(*dialog.Conditions->Value1, "十块");
        // Enter in the value box is the OK button; Esc is Cancel.
        vcltest::Key(*dialog.Conditions->Value1->lineEdit(), Qt::Key_Return);
        stayedOpen = dialog.isVisible();
        // The label's text counts when the label is showing; otherwise the error stays empty and
        // the prefix check below fails.
        error = dialog.Error->isVisible() ? dialog.Error->text().toStdString() : "";
        vcltest::Key(*dialog.Conditions->Value1->lineEdit(), Qt::Key_Escape);
    });
    // Called directly instead of through the drop-down list, to get at the result: false says that
    // the dialog was cancelled.
    EXPECT_FALSE(s.grid->ShowColumnFilterDialog(s.Column("MONEY")));
    EXPECT_TRUE(stayedOpen);
    // A reverse search limited to position 0 is a test for the prefix; the rest of the message is
    // left open and printed on failure.
    EXPECT_EQ(error.rfind("筛选条件有误: ", 0), 0u) << error;
    EXPECT_EQ(s.Shown().size(), 4u);
    EXPECT_TRUE(s.view->DataController().Filter().Empty());
}

TEST_F(GridFilterTest, TheFilterBoxSwitchesTheFilterOffAndOnAndRemovesIt) {
    // Position 0 puts the filter box above the rows, position 1 below them.
    for (const auto& [position, onTop] : {std::pair{"0", true}, std::pair{"1", false}}) {
        Screen s(Options({{"FilterPosition", position}}));
        // Taken before any filter is set, while the filter box is hidden and the table has the
        // full height to itself.
        const int fullHeight = s.grid->Table().height();
        Screen::ClickEntry(*s.DropDown("NAME"), "煤炭");
        TGridFilterBox& box = *s.grid->FilterBox();
        ASSERT_TRUE(box.isVisible());
        const QRect table = s.grid->Table().geometry();
        EXPECT_EQ(onTop ? box.geometry().bottom() < table.top()
                        : box.geometry().top() > table.bottom(),
                  true)
            << position;
        // The check box toggles whether the filter applies: the first click brings all four rows
        // back with the condition still displayed, the second applies it again.
        box.ActiveBox->click();
        EXPECT_EQ(s.Shown().size(), 4u) << "switched off, the filter is kept";
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(s.BoxText(), "名称 等于 '煤炭'");
        box.ActiveBox->click();
        EXPECT_EQ(s.Shown(), Names{"煤炭"});
        // Unlike the check box, the close button removes the filter itself, so the box has nothing
        // to show and hides.
        box.CloseButton->click();
        EXPECT_EQ(s.Shown().size(), 4u);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(s.grid->Table().height(), fullHeight) << "the rows take the box's place back";
    }
}

TEST_F(GridFilterTest, TheFilterBuilderSetsFiltersOnSeveralColumnsAndKeepsThemInFiles) {
    TempFolder dir;
    const std::string file = dir.File("goods.flt");
    Screen s;
    // Makes a handler that answers a file dialog with the given name. The inner lambda holds the
    // name by value because it runs later, from a timer, when the argument of this call is gone.
    const auto fileDialog = [](std::string name) {
        return [name](QDialog& d) {
            auto* files = qobject_cast<QFileDialog*>(&d);
            ASSERT_NE(files, nullptr);
            files->selectFile(QString::fromStdString(name));
            d.accept(); // the dialog's own OK: QFileDialog checks the name it holds
        };
    };
    OnNextDialog([&](QDialog& d) {
        auto& builder = dynamic_cast<TcxFilterBuilderDialog&>(d);
        EXPECT_EQ(builder.Rows().size(), 0u);
        builder.AddButton->click();
        builder.AddButton->click();
        ASSERT_EQ(builder.Rows().size(), 2u);
        Choose(*builder.Rows()[0].Column, "金额");
        Choose(*builder.Rows()[0].Conditions->Operator1, "小于");
        Type(*builder.Rows()[0].Conditions->Value1, "0");
        Choose(*builder.Rows()[1].Column, "类型");
        // The operator of this row is left at its initial choice, equals, as the filter text
        // checked below shows.
        Type(*builder.Rows()[1].Conditions->Value1, "普通项目");
        builder.OrButton->click();
        // Nested on purpose: the builder is already open, and the save click runs the file dialog
        // on top of it. The timer next fires in the event loop of the file dialog, which is by
        // then the active modal widget.
        OnNextDialog(fileDialog(file));
        builder.SaveAsButton->click();
        builder.OkButton->click();
    });
    EXPECT_TRUE(s.grid->ShowFilterBuilder());
    // 煤炭 comes in by -7 below 0, the other two by type A. The blank row has 0 and type B and fits
    // neither condition. Rows keep the grid's order, not that of the conditions.
    EXPECT_EQ(s.Shown(), (Names{"大宗商品", "煤炭", "钢材现货"}));
    EXPECT_EQ(s.BoxText(), "金额 小于 '0' 或 类型 等于 '普通项目'");
    // Kept from before the close button clears the filter, to compare with what the file brings
    // back.
    const TcxDataFilter saved = s.view->DataController().Filter();

    s.grid->FilterBox()->CloseButton->click();
    EXPECT_EQ(s.Shown().size(), 4u);
    OnNextDialog([&](QDialog& d) {
        auto& builder = dynamic_cast<TcxFilterBuilderDialog&>(d);
        OnNextDialog(fileDialog(file));
        builder.OpenButton->click();
        EXPECT_EQ(builder.Rows().size(), 2u);
        // Apply puts the loaded filter on the grid without closing the builder, so the rows are
        // checked from inside the handler.
        builder.ApplyButton->click();
        EXPECT_EQ(s.Shown().size(), 3u) << "applied while the builder stays open";
        builder.CancelButton->click();
    });
    // The result tells how the builder was closed, not whether the grid changed: Cancel gives
    // false, yet the filter applied before it stays in force.
    EXPECT_FALSE(s.grid->ShowFilterBuilder());
    EXPECT_EQ(s.view->DataController().Filter(), saved);

    // A file that holds no filter is refused in the builder and changes nothing.
    dir.Write("bad.flt", "<Other/>");
    std::string error;
    OnNextDialog([&](QDialog& d) {
        auto& builder = dynamic_cast<TcxFilterBuilderDialog&>(d);
        OnNextDialog(fileDialog(dir.File("bad.flt")));
        builder.OpenButton->click();
        error = builder.Error->text().toStdString();
        // The builder opened with the two conditions in force, and the refused file has not
        // replaced them.
        EXPECT_EQ(builder.Rows().size(), 2u);
        builder.CancelButton->click();
    });
    s.grid->ShowFilterBuilder();
    EXPECT_EQ(error, "不是筛选文件: " + dir.File("bad.flt"));
}

TEST_F(GridFilterTest, TheNavigatorMovesTheFocusedRowBesideTheScrollBar) {
    {
        // In a block of its own, so that this form is gone before the next one is shown.
        Screen hidden;
        EXPECT_FALSE(hidden.grid->Navigator()->isVisible());
    }
    // 4 fixed and 40 filler rows make 44, so the last row index is 43.
    Screen s(Options({{"NavigatorVisible", "True"}}), 40);
    TGridNavigator& nav = *s.grid->Navigator();
    ASSERT_TRUE(nav.isVisible());
    QScrollBar& bar = *s.grid->Table().horizontalScrollBar();
    ASSERT_TRUE(bar.isVisible()) << "the navigator's row is always there";
    // Both positions are mapped to the table, since the two widgets may have different parents and
    // their own coordinates could not be compared.
    const QPoint navAt = nav.mapTo(&s.grid->Table(), QPoint(0, 0));
    const QPoint barAt = bar.mapTo(&s.grid->Table(), QPoint(0, 0));
    EXPECT_EQ(navAt.x(), 0);
    EXPECT_EQ(barAt.x(), nav.width()) << "offset 0: the scroll bar adjoins the navigator";
    EXPECT_EQ(navAt.y(), barAt.y());
    // Clicks the middle of a navigator button and returns the row focused afterwards, so the
    // presses below build on one another and their order matters.
    const auto press = [&](TGridNavigator::TButton b) {
        TGridButton& button = nav.Button(b);
        vcltest::Click(button, button.width() / 2, button.height() / 2);
        return s.grid->Table().currentIndex().row();
    };
    EXPECT_EQ(press(TGridNavigator::nbLast), 43);
    // On the last row there is nothing to move on to, so the next button is disabled; the first
    // row does the same to the prior button.
    EXPECT_FALSE(nav.Button(TGridNavigator::nbNext).isEnabled());
    EXPECT_EQ(press(TGridNavigator::nbPrior), 42);
    EXPECT_EQ(press(TGridNavigator::nbFirst), 0);
    EXPECT_FALSE(nav.Button(TGridNavigator::nbPrior).isEnabled());
    EXPECT_EQ(press(TGridNavigator::nbNext), 1);
    // The page size depends on the height of the rows, so no exact row is expected. Starting from
    // row 1, a result above 2 proves a step of more than one row, and paging back must return to
    // row 1.
    const int page = press(TGridNavigator::nbNextPage);
    EXPECT_GT(page, 2);
    EXPECT_EQ(press(TGridNavigator::nbPriorPage), 1);
}

TEST_F(GridFilterTest, QuickCustomizationShowsTheIndicatorAndItsColumnList) {
    {
        Screen plain;
        EXPECT_FALSE(plain.grid->Table().verticalHeader()->isVisible()) << "indicator off";
        EXPECT_FALSE(plain.grid->CustomizationButton()->isVisible());
    }
    Screen s(Options({{"ColumnsQuickCustomization", "True"}}));
    EXPECT_TRUE(s.grid->Table().verticalHeader()->isVisible());
    QAbstractButton& button = *s.grid->CustomizationButton();
    ASSERT_TRUE(button.isVisible());
    // The button sits in the table's top left corner, where the header and the indicator column
    // meet.
    EXPECT_EQ(button.mapTo(&s.grid->Table(), QPoint(0, 0)), QPoint(0, 0));
    vcltest::Click(button, 3, 3);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QListWidget& list = *popup->findChild<QListWidget*>();
    EXPECT_EQ(Screen::Entries(list), (Names{"名称", "金额", "类型", "备注"}))
        << "the hidden system column is not offered";
    // Item 1 is 金额, the MONEY column. Unchecking it acts at once, without a confirmation, and must
    // reach both the column object and the table's section.
    list.item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(s.Column("MONEY").Visible());
    EXPECT_TRUE(s.grid->Table().isColumnHidden(s.grid->Model()->SectionOf(&s.Column("MONEY"))));
}

namespace {

// A look whose every colour differs, to see which one a painter takes.
TcxLookAndFeel Distinct(TcxLookAndFeelKind kind) {
    TcxLookAndFeel look;
    look.Kind = kind;
    TcxPainterColors& c = look.Colors;
    c.DropDownButtonBorder = 0x000011;
    c.DropDownButtonArrow = 0x000022;
    c.ButtonSymbol = 0x000033;
    c.ButtonHot = 0x000044;
    c.ButtonPressed = 0x000055;
    c.ButtonDefault = 0x000066;
    c.ButtonBorderNormal = 0x000077;
    c.ButtonBorderDisabled = 0x000088;
    c.ButtonBorderDefault = 0x000099;
    c.ButtonBorderOther = 0x0000AA;
    return look;
}

// Renders the widget anew on each call, so the pixel reflects its state at that moment. The
// coordinates are the widget's own.
vcl::TColor At(QWidget& w, int x, int y) {
    return vcltest::PixelAt(vcltest::Render(w), x, y);
}

} // namespace

TEST_F(GridFilterTest, ButtonsTakeTheirFaceAndBorderByStateInTheUltraFlatLook) {
    // No Screen is built here to start the application, and Qt needs it before the first widget is
    // created.
    vcltest::App();
    struct Case {
        std::string state;
        TcxLookAndFeelKind kind;
        bool lookColors;
        // Expected colours at three points of the button: its left edge, one pixel further in, and
        // the face at 3, 3.
        vcl::TColor outer, inner, face;
    };
    const vcl::TColor shadow = vcl::ColorToRGB(vcl::clBtnShadow);
    const vcl::TColor btnFace = vcl::ColorToRGB(vcl::clBtnFace);
    // The default button has a border two pixels wide, so outer and inner are both 0x000099. In
    // the other states the border is one pixel, and inner already shows the face.
    const std::vector<Case> cases = {
        {"default", lfUltraFlat, false, 0x000099, 0x000099, 0x000066},
        {"normal", lfUltraFlat, false, 0x000077, 0x000066, 0x000066},
        {"disabled", lfUltraFlat, false, 0x000088, 0x000066, 0x000066},
        {"hot", lfUltraFlat, false, 0x0000AA, 0x000044, 0x000044},
        {"pressed", lfUltraFlat, false, 0x0000AA, 0x000055, 0x000055},
        {"normal", lfFlat, false, shadow, btnFace, btnFace},
        // The filter dialogs' buttons take the look's face colours in any look.
        {"normal", lfFlat, true, shadow, 0x000066, 0x000066},
        {"hot", lfFlat, true, vcl::ColorToRGB(vcl::cl3DDkShadow), 0x000044, 0x000044},
        {"pressed", lfStandard, true, vcl::ColorToRGB(vcl::clBtnShadow), 0x000055, 0x000055},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state + " " + std::to_string(static_cast<int>(c.kind)) +
                     (c.lookColors ? " dialog" : ""));
        const TcxLookAndFeel look = Distinct(c.kind);
        QWidget parent;
        TGridButton button("确认", look, &parent);
        button.LookColors = c.lookColors;
        // Keeps the button from taking the focus when the parent is shown, so that focus cannot
        // mix with the state under test.
        button.setFocusPolicy(Qt::NoFocus);
        button.setGeometry(0, 0, 40, 20);
        parent.show();
        if (c.state == "default")
            button.Default = true;
        if (c.state == "disabled")
            button.setEnabled(false);
        // The enter event is sent by hand, so the hot state does not depend on where the real
        // pointer is.
        if (c.state == "hot") {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(&button, &enter);
        }
        if (c.state == "pressed")
            button.setDown(true);
        EXPECT_EQ(At(button, 0, 10), c.outer);
        EXPECT_EQ(At(button, 1, 10), c.inner);
        EXPECT_EQ(At(button, 3, 3), c.face);
    }
}

TEST_F(GridFilterTest, TheHeadersFilterButtonOfTheUltraFlatLookShowsOnlyHotOrPressed) {
    Screen s;
    TcxLookAndFeel& look = s.grid->LookAndFeel();
    // The reference leads to the grid's own look, so the assignment changes it in place; ApplyView
    // then makes the grid take it over.
    look = Distinct(lfUltraFlat);
    s.grid->ApplyView();
    QWidget& header = *s.grid->Header()->viewport();
    const QRect b = s.FilterButton("NAME");
    // Two pixels left of the button lies plain header of the same column, which gives the colour
    // to expect where no button is drawn.
    const vcl::TColor background = At(header, b.left() - 2, b.center().y());
    // Every pixel of the button must have the background colour. QRect's right and bottom are the
    // last pixels inside while this rectangle ends one past them, hence the + 1: left 80 and width
    // 15 give right 94, and 95 - 80 is 15 again.
    EXPECT_EQ(vcltest::CountPixels(vcltest::Render(header),
                                   vcl::Rect(b.left(), b.top(), b.right() + 1, b.bottom() + 1),
                                   background),
              b.width() * b.height())
        << "nothing in the normal state";
    vcltest::Mouse(header, QEvent::MouseMove, b.center().x(), b.center().y());
    // Hovering draws the button: border at the left edge, hot face just inside the corner, arrow
    // in the middle.
    EXPECT_EQ(At(header, b.left(), b.center().y()), 0x000011);
    EXPECT_EQ(At(header, b.left() + 1, b.top() + 1), 0x000044);
    EXPECT_EQ(At(header, b.center().x(), b.center().y()), 0x000022);
    QListWidget* list = s.DropDown("NAME");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(At(header, b.left() + 1, b.top() + 1), 0x000055) << "pressed while its list is open";
    CloseMenus();
    // With the list closed, the pointer still has to leave the button, or the hot face would
    // remain.
    vcltest::Mouse(header, QEvent::MouseMove, 2, 2);
    EXPECT_EQ(At(header, b.left() + 1, b.top() + 1), background);
}

TEST_F(GridFilterTest, TheScrollBarTrackTakesTheSkinsColoursReleasedAndPressed) {
    struct Case {
        int kind; // the dictionary's LookAndFeelKind
        vcl::TColor back1, back2;
        // Whether this look paints the track in the skin's colours; if not, neither colour may
        // appear there.
        bool coloured;
    };
    const std::vector<Case> cases = {{2, 0x535555, 0x203040, true},
                                     {0, 0x535555, 0x203040, true},
                                     {1, 0x535555, 0x535555, true},
                                     {3, 0x535555, 0x203040, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Set before the Screen is built, so the grid sees the skin's colours from the start.
        CustomColors.cxGrid_ScrollBarBack1 = c.back1;
        CustomColors.cxGrid_ScrollBarBack2 = c.back2;
        // 64 rows do not fit a form 300 pixels high, so the vertical scroll bar has to appear.
        Screen s(Options({}), 60);
        // The dictionary's kinds in the order of the looks.
        s.grid->LookAndFeel().Kind = static_cast<TcxLookAndFeelKind>(c.kind);
        s.grid->ApplyView();
        QScrollBar& bar = *s.grid->Table().verticalScrollBar();
        ASSERT_TRUE(bar.isVisible());
        // Above the lower arrow, below the thumb at the top: the page area.
        const QPoint page(bar.width() / 2, bar.height() - bar.width() - 4);
        EXPECT_EQ(At(bar, page.x(), page.y()) == c.back1, c.coloured);
        // The pressed colour exists while the button is held, so the pixel is read between press
        // and release. The release comes before the checks, so the bar is not left pressed.
        vcltest::Mouse(bar, QEvent::MouseButtonPress, page.x(), page.y());
        const vcl::TColor held = At(bar, page.x(), page.y());
        vcltest::Mouse(bar, QEvent::MouseButtonRelease, page.x(), page.y());
        if (c.coloured) {
            EXPECT_EQ(held, c.back2);
        } else {
            EXPECT_NE(held, c.back2);
        }
    }
}

TEST_F(GridFilterTest, TheFooterSeparatorIsTheSkinsExceptInTheOffice11Look) {
    CustomColors.cxGrid_FooterSeparatorColor = 0x102030;
    Screen s(Options({{"FooterVisible", "True"}}));
    QWidget& footer = s.grid->Footer();
    ASSERT_TRUE(footer.isVisible());
    // The separator is the footer's topmost pixel row.
    EXPECT_EQ(At(footer, 5, 0), 0x102030);
    // The look is changed without ApplyView: the footer has to go by the kind in force when it
    // paints. In this look the system's shadow colour replaces the skin's.
    s.grid->LookAndFeel().Kind = lfOffice11;
    footer.update();
    EXPECT_EQ(At(footer, 5, 0), vcl::ColorToRGB(vcl::clBtnShadow));
}
