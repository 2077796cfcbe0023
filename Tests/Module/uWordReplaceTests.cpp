#include "Module/uWordReplace.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

class WordReplacement : public ::testing::Test {
protected:
    TempFolder module, app;
    void SetUp() override {
        module.Write("WordList.ini", "[WordList]\n买入 = Buy\nBlank=\n; comment\n"
                                     "[VagueList]\nware = Item\nITEM=Goods\n");
        app.Write("wordlist.INI", "[WordList]\n买入=Purchase\n卖出=Sell\n[VagueList]\nx=y\n"
                                  "[WordList]\n卖出=later section\n");
    }
};

TEST_F(WordReplacement, ExactThenVague) {
    TWordReplaceClass replace(module.Dir(), app.Dir());
    struct Case {
        std::string_view text, expected;
    };
    const Case cases[] = {
        {"买入", "Buy"},             // in both files: the module folder's wins
        {"卖出", "Sell"},            // only in the application folder's (first section of the name)
        {"Ware list", "Goods list"}, // vague pairs in order: ware->Item, then ITEM->Goods
        {"blank", "blank"},          // blank exact value: vague pairs apply
        {"   ", "   "},              // a blank text is returned unchanged
        {"x-ray", "y-ray"},
        {"none", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replace.Replace(c.text), c.expected) << c.text;
}

TEST_F(WordReplacement, MissingFilesLeaveCaptionsUnchanged) {
    TempFolder empty;
    TWordReplaceClass replace(empty.Dir(), "");
    EXPECT_TRUE(replace.WordList().Empty());
    EXPECT_EQ(replace.Replace("买入"), "买入");
}

TEST_F(WordReplacement, ReadIniSection) {
    auto lines = TWordReplaceClass::ReadIniSection(module.File("WordList.ini"), "wordlist");
    EXPECT_EQ(lines->Strings(), (std::vector<std::string>{"买入=Buy", "Blank="}));
    EXPECT_TRUE(TWordReplaceClass::ReadIniSection(module.File("none.ini"), "WordList")->Empty());
}

} // namespace
