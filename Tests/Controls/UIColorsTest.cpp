/*
 * Checks how LoadUIColors fills the two global settings, UIColors and CustomColors, from a skin
 * service. A test puts texts into the fake service's values, loads, and then reads the globals or
 * the list of questions the load asked. Keys without an answer keep their built-in value. The
 * globals outlive each test, so the fixture restores them before and after it.
 */
#include "Controls/uUIColors.h"

#include <gtest/gtest.h>

#include "FakeSkinService.h"

namespace {

class UIColorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIColors = {};
        CustomColors = {};
    }
    void TearDown() override {
        UIColors = {};
        CustomColors = {};
    }
    FakeSkinService skin;
};

} // namespace

TEST_F(UIColorsTest, ASkinThatKnowsNoKeyLeavesEveryBuiltInValue) {
    LoadUIColors(&skin);
    // Every key asked once, in order, by its kind, with the built-in value as the default.
    const std::vector<FakeSkinService::Question> expected = {
        {"GetString", "cxGrid.newstyle", ""},
        {"GetString", "UI_SKIN_ScrollBar", ""},
        {"GetString", "UI_FONT_DEFAULT_NAME", "微软雅黑"},
        {"GetColor", "UI_COLOR_RED", "$005561FD"},
        {"GetColor", "UI_COLOR_GREEN", "$00119E37"},
        {"GetColor", "UI_COLOR_BLUE", "$00FF3C3C"},
        {"GetColor", "UI_COLOR_GRAY", "$00424242"},
        {"GetColor", "UI_COLOR_SILVER", "clSilver"},
        {"GetColor", "UI_COLOR_WHITE", "$00EFEFEF"},
        {"GetColor", "UI_COLOR_BLACK", "$000A0A0A"},
        {"GetString", "html.msg.highlight", "$FFFFFF"},
        {"GetColor", "UI_COLOR_DEFAULT_FONT", "clSilver"},
        {"GetColor", "UI_COLOR_DEFAULT_FONT2", "clGray"},
        {"GetColor", "UI_COLOR_DEFAULT_FONT3", "clWhite"},
        {"GetColor", "UI_COLOR_TREEVIEW_SELECTED_COLOR", "$00404040"},
        {"GetColor", "UI_COLOR_TREEVIEW_SELECTED_FONT", "clWhite"},
        {"GetColor", "UI_COLOR_FLATBUTTON_COLOR_START", "$00404040"},
        {"GetColor", "UI_COLOR_FLATBUTTON_COLOR_STOP", "$00404040"},
        {"GetColor", "UI_COLOR_FLATBUTTON_FRAME", "$00595959"},
        {"GetString", "UI_STYLE_BUTTON_ROUND", ""},
        {"GetColor", "UI_COLOR_BUTTON_COLOR_START", "$00404040"},
        {"GetColor", "UI_COLOR_BUTTON_COLOR_STOP", "$00404040"},
        {"GetColor", "UI_COLOR_BUTTON_FRAME", "$00404040"},
        {"GetColor", "UI_COLOR_BUTTON_HOT", "clSilver"},
        {"GetColor", "UI_COLOR_PANEL_TITLE", "$00404040"},
        {"GetColor", "UI_COLOR_PANEL_FRAME", "$00595959"},
        {"GetColor", "UI_COLOR_PANEL_BACK", "$00262626"},
        {"GetColor", "UI_COLOR_PAGE_SELECT_FRAME", "$005561FD"},
        {"GetColor", "UI_COLOR_TREEVIEW_FRAME", "$00595959"},
        {"GetColor", "UI_COLOR_TREEVIEW_BACK", "$00262626"},
        {"GetColor", "UI_COLOR_TREEVIEW_FONT", "clSilver"},
        {"GetColor", "UI_COLOR_MEMO_FRAME", "$00595959"},
        {"GetColor", "UI_COLOR_MEMO_BACK", "$00262626"},
        {"GetColor", "UI_COLOR_PAGE_FRAME", "$00595959"},
        {"GetColor", "UI_COLOR_PAGE_BACK", "$00262626"},
        {"GetColor", "UI_COLOR_PAGE_TEXT_SELECT", "clWhite"},
        {"GetColor", "UI_COLOR_PAGE_TEXT_UNSELECT", "clSilver"},
        {"GetColor", "UI_COLOR_PAGE_TEXT_HOT", "clWhite"},
        {"GetColor", "cxGrid_HeaderBorderColor", "$00323232"},
        {"GetColor", "cxGrid_DropDownButtonBorderColor", "$002B2927"},
        {"GetColor", "cxGrid_DropDownButtonArrowColor", "$008D8781"},
        {"GetColor", "cxGrid_SortingMarkArrowColor1", "clWhite"},
        {"GetColor", "cxGrid_SortingMarkArrowColor2", "clWhite"},
        {"GetColor", "cxGrid_GridBorderColor", "$002B2927"},
        {"GetColor", "cxGrid_FooterSeparatorColor", "$002B2927"},
        {"GetColor", "cxGrid_FooterFillColor", "$00D7962D"},
        {"GetColor", "cxGrid_ButtonSymbolColor", "clBlack"},
        {"GetColor", "cxGrid_ButtonHotColor", "$002B2927"},
        {"GetColor", "cxGrid_ButtonPressedColor", "$003D3936"},
        {"GetColor", "cxGrid_ButtonDefaultColor", "$003D3936"},
        {"GetColor", "cxGrid_ButtonBorderNormalColor", "$002B2927"},
        {"GetColor", "cxGrid_ButtonBorderDisabledColor", "$00D7962D"},
        {"GetColor", "cxGrid_ButtonBorderDefaultColor", "$00D7962D"},
        {"GetColor", "cxGrid_ButtonBorderOtherColor", "$003D3936"},
        {"GetColor", "cxGrid_StatusBarBorderColor", "$00CA9874"},
        {"GetColor", "cxGrid_StatusBarColor1", "$00FDE8D9"},
        {"GetColor", "cxGrid_StatusBarColor2", "$00E6B490"},
        {"GetInteger", "cxGrid_ToolBarBackgroundStretchWidth", "15"},
        {"GetColor", "cxGrid_ToolBarBorderColor", "$00D7962D"},
        {"GetColor", "cxGrid_ScrollBarBack1", "$00555553"},
        {"GetColor", "cxGrid_ScrollBarBack2", "$00555553"},
    };
    // Kind, key, default and order must all match, so a key that is added, dropped, moved or asked
    // twice fails here.
    EXPECT_EQ(skin.questions, expected);
    EXPECT_EQ(UIValueKeys().size(), 61u);
    // Bounded by both sizes: the checks above don't stop the test on a mismatch, and the shorter
    // list must not be read past its end.
    for (std::size_t i = 0; i < expected.size() && i < UIValueKeys().size(); ++i)
        EXPECT_EQ(UIValueKeys()[i].Key, expected[i].key);

    EXPECT_EQ(UIColors.UI_FONT_DEFAULT_NAME, "微软雅黑");
    // The three switches are all asked with an empty default, yet this one ends on and the other
    // two off. An empty text therefore decides nothing, and the built-in value has to come from
    // the settings themselves.
    EXPECT_TRUE(UIColors.UI_SKIN_ScrollBar);
    EXPECT_FALSE(UIColors.cxGrid_newstyle);
    EXPECT_FALSE(UIColors.UI_STYLE_BUTTON_ROUND);
    EXPECT_EQ(UIColors.UI_COLOR_PANEL_BACK, 0x262626);
    // Stays text as the skin gives it, with its $ sign, unlike the colours, which become numbers:
    // $00262626 gives 0x262626.
    EXPECT_EQ(UIColors.html_msg_highlight, "$FFFFFF");
    EXPECT_EQ(CustomColors.cxGrid_ToolBarBackgroundStretchWidth, 15);
    EXPECT_EQ(CustomColors.cxGrid_ScrollBarBack2, 0x555553);
}

TEST_F(UIColorsTest, TheSkinsAnswersReplaceTheBuiltInValues) {
    // The colours come in three notations: hexadecimal with $, a colour name, and plain decimal,
    // where 1193046 is 0x123456. Red sits in the low byte, so $000000FF is clRed. The negative
    // stretch width shows that the number is taken as it is, without a lower limit of zero.
    skin.values = {{"UI_COLOR_RED", "$000000FF"},
                   {"UI_COLOR_PANEL_BACK", "clBlack"},
                   {"UI_FONT_DEFAULT_NAME", "宋体"},
                   {"html.msg.highlight", "$00FF00"},
                   {"cxGrid_ToolBarBackgroundStretchWidth", "-3"},
                   {"cxGrid_HeaderBorderColor", "1193046"}};
    LoadUIColors(&skin);
    EXPECT_EQ(UIColors.UI_COLOR_RED, vcl::clRed);
    EXPECT_EQ(UIColors.UI_COLOR_PANEL_BACK, vcl::clBlack);
    EXPECT_EQ(UIColors.UI_COLOR_GREEN, 0x119E37); // unknown to the skin: built-in
    EXPECT_EQ(UIColors.UI_FONT_DEFAULT_NAME, "宋体");
    EXPECT_EQ(UIColors.html_msg_highlight, "$00FF00");
    EXPECT_EQ(CustomColors.cxGrid_ToolBarBackgroundStretchWidth, -3);
    EXPECT_EQ(CustomColors.cxGrid_HeaderBorderColor, 0x123456);
}

TEST_F(UIColorsTest, SwitchTexts) {
    // The same text goes to a switch that is built-in on and to ones that are built-in off. Equal
    // results mean the text decided; true with false means it was not understood and the built-in
    // values stayed.
    struct Case {
        const char* text;
        bool scrollBar; // built-in on
        bool newStyle;  // built-in off
    };
    // Whole numbers other than zero switch on, so -1 and 2 do; true and false work in mixed case
    // too. The other texts in the table, such as 1.5, yes, no or the empty one, leave the switch
    // alone.
    const Case cases[] = {
        {"1", true, true},       {"-1", true, true},   {"2", true, true},   {"true", true, true},
        {"TRUE", true, true},    {"tRuE", true, true}, {"0", false, false}, {"false", false, false},
        {"False", false, false}, {"yes", true, false}, {"", true, false},   {"on", true, false},
        {"1.5", true, false},    {"no", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Needed in each round: after False has turned the scroll bar switch off, yes would find
        // it off and keep that, where the case expects the built-in on.
        UIColors = {};
        skin.values = {{"UI_SKIN_ScrollBar", c.text},
                       {"cxGrid.newstyle", c.text},
                       {"UI_STYLE_BUTTON_ROUND", c.text}};
        LoadUIColors(&skin);
        EXPECT_EQ(UIColors.UI_SKIN_ScrollBar, c.scrollBar);
        EXPECT_EQ(UIColors.cxGrid_newstyle, c.newStyle);
        EXPECT_EQ(UIColors.UI_STYLE_BUTTON_ROUND, c.newStyle);
    }
}

TEST_F(UIColorsTest, WithoutASkinServiceNothingChanges) {
    // 1 is not the built-in red, so finding it again shows that a null service leaves the settings
    // untouched and doesn't reset them either.
    UIColors.UI_COLOR_RED = 1;
    LoadUIColors(nullptr);
    EXPECT_EQ(UIColors.UI_COLOR_RED, 1);
}
