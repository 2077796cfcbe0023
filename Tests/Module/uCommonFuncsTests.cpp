/*
 * Pins down helpers that convert money, dates, rows of name=value pairs, tagged text and font
 * descriptions, mostly through tables of input and expected output. The pair tests share one
 * separator, and the font tests start from one known font, so that a field left alone can be told
 * from a field that was read. The status log tests lend a host object to the global ModuleHost,
 * make their calls, clear the pointer again and then read the log back from disk. One of them runs
 * the test program a second time from a prepared folder.
 */
#include "Host/CommandRun.h"
#include "Host/HostStandIn.h"
#include "Module/uCommonFuncs.h"
#include "Module/uLogsManager.h"
#include "Module/uMemoryIniFile.h"
#include "Module/uPathsClass.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/StringList.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Classes.h"
#include "Platform/Vcl/Graphics.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

// A separate string rather than an escape inside the literals: in "A=1\x01B=2" the B is a hex
// digit and would be read as part of the escape.
const std::string B1(1, '\x01');

struct TextCase {
    std::string Input;
    std::string Expected;
};

class FormatMoneyTest : public testing::TestWithParam<TextCase> {};

TEST_P(FormatMoneyTest, Formats) {
    EXPECT_EQ(FormatMoney(GetParam().Input), GetParam().Expected);
}

// Blanks around the number are dropped and two decimals are always written. Rounding goes half up
// in 0.005, which gives 0.01, and it comes before the grouping: 999999.999 carries into a seventh
// digit and so gains a second comma.
INSTANTIATE_TEST_SUITE_P(Cases, FormatMoneyTest,
                         testing::Values(TextCase{"1234567.891", "1,234,567.89"},
                                         TextCase{"  12.5 ", "12.50"}, TextCase{"0", "0.00"},
                                         TextCase{"-1000", "-1,000.00"}, TextCase{"0.005", "0.01"},
                                         TextCase{"999999.999", "1,000,000.00"}));

TEST(FormatMoneyTest, NotANumberIsAConversionError) {
    EXPECT_THROW(FormatMoney("abc"), text::EConvertError);
    EXPECT_THROW(FormatMoney(""), text::EConvertError);
    // The grouping comma that the function writes is refused on input, so a formatted amount of a
    // thousand or more cannot be formatted again.
    EXPECT_THROW(FormatMoney("1,234"), text::EConvertError);
}

TEST(FormatDifferenceTest, SubtractsThenFormats) {
    EXPECT_EQ(FormatDifference("10.5", "0.25", "0.00"), "10.25");
    // The third argument is the number format, here with its own part for negative results after
    // the semicolon: 1 - 3 is written by "-0.##", which leaves out the empty decimals and the
    // point.
    EXPECT_EQ(FormatDifference("1", "3", "0.##;-0.##"), "-2");
}

// A function pointer in each row lets one table and one test body serve four converters that share
// a signature.
struct DateTextCase {
    std::string (*Fn)(std::string_view);
    std::string Input;
    std::string Expected;
};

class DateTextTest : public testing::TestWithParam<DateTextCase> {};

TEST_P(DateTextTest, ConvertsOnlyItsLength) {
    EXPECT_EQ(GetParam().Fn(GetParam().Input), GetParam().Expected);
}

// The length decides whether a text is converted: 8 characters for FormatDateText, 6 for
// FormatTimeText, 10 for PackDateText and 8 for PackTimeText. A text of another length, such as
// the seven digits of "2024013", comes back unchanged and without an error, so the caller has to
// notice it.
INSTANTIATE_TEST_SUITE_P(Cases, DateTextTest,
                         testing::Values(DateTextCase{FormatDateText, "20240131", "2024-01-31"},
                                         DateTextCase{FormatDateText, "2024013", "2024013"},
                                         DateTextCase{FormatTimeText, "093000", "09:30:00"},
                                         DateTextCase{FormatTimeText, "0930", "0930"},
                                         DateTextCase{PackDateText, "2024-01-31", "20240131"},
                                         DateTextCase{PackDateText, "2024-1-31", "2024-1-31"},
                                         DateTextCase{PackTimeText, "09:30:00", "093000"},
                                         DateTextCase{PackTimeText, "9:30:00", "9:30:00"}));

TEST(PairTextTest, SplitAtDelimiter) {
    std::string name, value;
    // The first delimiter splits and later ones belong to the value, hence "b=c". Both halves are
    // trimmed.
    SplitAtDelimiter(" A = b=c ", '=', name, value);
    EXPECT_EQ(name, "A");
    EXPECT_EQ(value, "b=c");
    // Without a delimiter the whole text becomes the name, untrimmed, and the value is emptied.
    // Reusing the variables shows this, as value still holds "b=c" from the call before.
    SplitAtDelimiter(" no delimiter ", '=', name, value);
    EXPECT_EQ(name, " no delimiter ");
    EXPECT_EQ(value, "");
    EXPECT_EQ(GetPairValue("PRICE= 12.5 "), "12.5");
}

struct ValueCase {
    std::string Name;
    std::string Text;
    char Delimiter;
    std::string Expected;
};

class GetDelimitedValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(GetDelimitedValueTest, FindsTheFirstValue) {
    const ValueCase& c = GetParam();
    EXPECT_EQ(GetDelimitedValue(c.Name, c.Text, c.Delimiter), c.Expected);
}

// A blank ends an unquoted item even when the delimiter is another character, so "NAME=two words"
// yields "two"; quotes around the whole pair keep it together. Names are trimmed and compared
// without case, and the first match wins: of A=1 and a=2 the result is 1. A name that is absent or
// empty gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetDelimitedValueTest,
    testing::Values(ValueCase{"PRICE", "CODE=A1" + B1 + "PRICE=12.5", '\x01', "12.5"},
                    ValueCase{"NAME", "NAME=two words", '\x01', "two"},
                    ValueCase{" price ", "CODE=A1" + B1 + "PRICE=12.5", '\x01', "12.5"},
                    ValueCase{"A", "A=1" + B1 + "a=2", '\x01', "1"},
                    ValueCase{"NAME", "\"NAME=two words\"", '\x01', "two words"},
                    ValueCase{"B", "A=1,B=2", ',', "2"}, ValueCase{"C", "A=1,B=2", ',', ""},
                    ValueCase{"", "A=1", ',', ""}, ValueCase{"A", "  ", ',', ""}));

// The value as a list of the items finds it: the list made, then its first item of the name.
TEST(PairTextTest, DelimitedValueIsWhatTheListOfTheItemsFinds) {
    const std::string gbkName = text::ToCodePage("名称");
    // Runs from K0=0 to K4999=34993 and then LAST, so the lookups of K4999 and LAST must get
    // through the whole text.
    const std::string huge = [] {
        std::string t;
        for (int i = 0; i < 5000; ++i)
            t += "K" + std::to_string(i) + "=" + std::to_string(i * 7) + B1;
        return t + "LAST=end";
    }();
    // Awkward rows: blank text, quoted pairs, doubled quotes, an empty first value, items without
    // a name or an equals sign, and a lone GBK lead byte directly before the separator. The text
    // with a zero byte is given its length of 7, since the constructor would otherwise stop at
    // that byte.
    const std::string texts[] = {
        "",
        "   ",
        "A=1" + B1 + "B=2" + B1 + "a=3",
        "WARENAME=钢 板" + B1 + "PARA3011=8.5" + B1 + "MINTRADE=1000",
        "\"WARENAME=钢 板\"" + B1 + "X=\"q\"\"d\"",
        "NAME=" + B1 + "NAME=second",
        "=lone" + B1 + "NOEQUAL" + B1 + " SPACED = 7 ",
        gbkName + "=\xB0" + B1 + "\xB0=lead",
        "A=1,B=2,,C=3,",
        std::string("A=1\0B=2", 7),
        huge,
    };
    // Holds names in both cases, blank names, and one in UTF-8 whose GBK bytes stand in a row
    // above, so that the two encodings are compared as bytes on both sides.
    const char* names[] = {"A",        "a",        "B",    "C",      "NAME",   "WARENAME",
                           "PARA3011", "MINTRADE", "X",    "SPACED", "",       " ",
                           "LAST",     "K4999",    "\xB0", "名称",   "NOEQUAL"};
    for (const std::string& t : texts)
        for (const char delimiter : {'\x01', ','})
            for (const char* name : names) {
                text::TStringList list;
                list.SetDelimiter(delimiter);
                list.SetDelimitedText(t);
                const std::string key(text::TrimView(name));
                // The two early exits come first, because an empty key or a blank text must give
                // an empty value whatever the list would find. Otherwise the list's value is
                // trimmed, as GetDelimitedValue trims its own.
                const std::string expected = key.empty() || text::TrimView(t).empty()
                                                 ? std::string()
                                                 : text::Trim(list.Values(key));
                EXPECT_EQ(GetDelimitedValue(name, t, delimiter), expected)
                    << name << " in " << t.substr(0, 60);
            }
}

TEST(PairTextTest, DelimitedCurrency) {
    EXPECT_DOUBLE_EQ(GetDelimitedCurr("M", "M=12.34" + B1 + "N=x"), 12.34);
    // A value that is no number and a name that is absent both give 0 instead of an exception, so
    // the caller cannot tell either from a real zero.
    EXPECT_DOUBLE_EQ(GetDelimitedCurr("N", "M=12.34" + B1 + "N=x"), 0);
    EXPECT_DOUBLE_EQ(GetDelimitedCurr("Z", "M=12.34"), 0);
}

TEST(PairTextTest, ListMembership) {
    EXPECT_TRUE(IsInCommaList(" b ", "a,B,c"));
    EXPECT_FALSE(IsInCommaList("d", "a,b,c"));
    // An empty name is not a member, even though "a,,b" has an empty item between its commas.
    EXPECT_FALSE(IsInCommaList("", "a,,b"));
    EXPECT_FALSE(IsInCommaList("a", " "));
    // The quotes keep "x y" together as one item; they are not part of what is compared.
    EXPECT_TRUE(IsInDelimitedList("x y", "\"x y\"|z", '|'));
    EXPECT_TRUE(HasCommaListName("price", "CODE=1,PRICE=2"));
    // The whole name has to match: PRICE is only the beginning of PRICEX.
    EXPECT_FALSE(HasCommaListName("PRICE", "CODE=1,PRICEX=2"));
    EXPECT_FALSE(HasCommaListName(" ", "A=1"));
}

struct SetCase {
    std::string Row;
    std::string Name;
    std::string Value;
    std::string Expected;
};

class SetPairValueTest : public testing::TestWithParam<SetCase> {};

TEST_P(SetPairValueTest, Sets) {
    const SetCase& c = GetParam();
    EXPECT_EQ(SetPairValue(c.Row, c.Name, c.Value), c.Expected);
}

// An empty value has two meanings: it removes a pair that is there, so VOL=5 disappears, but
// appends "VOL=" when the name is new. A blank name returns the row byte for byte, with its
// doubled separator and double blank. A pair whose value holds a blank is quoted as a whole, so
// that it can be read back as one item.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetPairValueTest,
    testing::Values(SetCase{"KEY=1" + B1 + "PRICE=10", "PRICE", "11", "KEY=1" + B1 + "PRICE=11"},
                    SetCase{"KEY=1", "VOL", "5", "KEY=1" + B1 + "VOL=5"},
                    SetCase{"KEY=1", "VOL", "", "KEY=1" + B1 + "VOL="},
                    SetCase{"KEY=1" + B1 + "VOL=5", "vol", "", "KEY=1"},
                    SetCase{"KEY=1" + B1 + B1 + "odd  row", " ", "x",
                            "KEY=1" + B1 + B1 + "odd  row"},
                    SetCase{"", "A", "1", "A=1"},
                    SetCase{"KEY=1", "NAME", "two words", "KEY=1" + B1 + "\"NAME=two words\""}));

TEST(MergePairsTest, AppliesEveryUpdateInOrder) {
    EXPECT_EQ(MergePairs("KEY=1" + B1 + "PRICE=10", "PRICE=11" + B1 + "VOL=5"),
              "KEY=1" + B1 + "PRICE=11" + B1 + "VOL=5");
    // Updates follow the rule of SetPairValue for empty values: PRICE= deletes the existing pair,
    // while NEW= in the next check is appended because the name was not there.
    EXPECT_EQ(MergePairs("KEY=1" + B1 + "PRICE=10", "PRICE="), "KEY=1");
    EXPECT_EQ(MergePairs("KEY=1", "NEW="), "KEY=1" + B1 + "NEW=");
    // Updates apply one after the other to the growing row: A=1 is appended first, then A=2
    // replaces it.
    EXPECT_EQ(MergePairs("KEY=1", "A=1" + B1 + "A=2"), "KEY=1" + B1 + "A=2");
    // An update without an equals sign has no name to set and is skipped.
    EXPECT_EQ(MergePairs("KEY=1", "noname"), "KEY=1");
    EXPECT_EQ(MergePairs("", "A=1"), "A=1");
}

TEST(ReplaceDelimiterTest, OneLinePerItem) {
    // The new text follows each item instead of standing between items, so even a single "a" gets
    // one. The empty item between two commas counts, but the comma at the end starts no further
    // item: "a,b,,c," makes four lines. A blank text has no items and gives nothing.
    EXPECT_EQ(ReplaceDelimiter("a,b,,c,", ',', "\r\n"), "a\r\nb\r\n\r\nc\r\n");
    EXPECT_EQ(ReplaceDelimiter("a", ',', "|"), "a|");
    EXPECT_EQ(ReplaceDelimiter("  ", ',', "|"), "");
    EXPECT_EQ(ReplaceDelimiter("A=1" + B1 + "B=2", '\x01', "\r\n"), "A=1\r\nB=2\r\n");
}

TEST(NextTokenTest, WalksTheText) {
    // NextToken starts at pos and moves it past the delimiter it stopped at: "a" ends at 1 and
    // leaves 2. After the last token pos equals the size, and a further call returns an empty
    // text, so a loop can end on pos.
    std::size_t pos = 0;
    const std::string s = "a,b;c";
    EXPECT_EQ(NextToken(s, pos, ",;"), "a");
    EXPECT_EQ(pos, 2u);
    EXPECT_EQ(NextToken(s, pos, ",;"), "b");
    EXPECT_EQ(NextToken(s, pos, ",;"), "c");
    EXPECT_EQ(pos, s.size());
    EXPECT_EQ(NextToken(s, pos, ",;"), "");
}

class StripTagsTest : public testing::TestWithParam<TextCase> {};

TEST_P(StripTagsTest, Strips) {
    EXPECT_EQ(StripTags(GetParam().Input), GetParam().Expected);
}

// Blanks, tabs and line breaks of the input are dropped, and <BR> in either case puts one blank
// in, which is why "Order</B> done<BR>now" becomes "Orderdone now". Other closed tags vanish. A
// "<" that is never closed stays as text, as does a lone ">". In "a<b<BR>c" the unclosed "<b" goes
// away with the tag that follows it.
INSTANTIATE_TEST_SUITE_P(Cases, StripTagsTest,
                         testing::Values(TextCase{"<B>Order</B> done<BR>now", "Orderdone now"},
                                         TextCase{"<B>Done</B> at 10:00", "Doneat10:00"},
                                         TextCase{"a<br>b<Br>c", "a b c"},
                                         TextCase{"<RED>红色</C>文字", "红色文字"},
                                         TextCase{"<$FF0000>x", "x"}, TextCase{"a<b<BR>c", "a c"},
                                         TextCase{"tail <unfinished", "tail<unfinished"},
                                         TextCase{"x >y", "x>y"},
                                         TextCase{"tab\there\r\nnext", "tabherenext"},
                                         TextCase{"<BR >", ""}, TextCase{"", ""}));

TEST(FontTextTest, StylesAndCharsets) {
    // The bits 1, 2, 4 and 8 stand for B, I, U and S, and are written in that order whatever order
    // they were combined in. Reading takes the letters in any order and case and skips unknown
    // ones: "XI" gives 2.
    EXPECT_EQ(FontStylesToStr(0), "");
    EXPECT_EQ(FontStylesToStr(1), "B");
    EXPECT_EQ(FontStylesToStr(1 | 2 | 4 | 8), "BIUS");
    EXPECT_EQ(FontStylesToStr(8 | 2), "IS");
    EXPECT_EQ(StrToFontStyles("XI"), 2);
    EXPECT_EQ(StrToFontStyles("sub"), 4 | 8 | 1);
    EXPECT_EQ(StrToFontStyles(""), 0);
    EXPECT_EQ(CharsetToIdent(134), "GB2312_CHARSET");
    EXPECT_EQ(CharsetToIdent(1), "DEFAULT_CHARSET");
    // An unknown charset has no name, and an unknown name no number; the empty optional lets
    // callers choose their own fallback, as FontToStr does by writing the number.
    EXPECT_FALSE(CharsetToIdent(99).has_value());
    EXPECT_EQ(IdentToCharset("gb2312_charset"), 134);
    EXPECT_FALSE(IdentToCharset("GBK").has_value());
}

// The base font of the read tests. A field that the text leaves out must show up again with these
// values, and the bold style makes it visible when reading clears the styles.
vcl::TFont BoldSong() {
    vcl::TFont font;
    font.SetName("宋体");
    font.SetSize(9);
    font.SetStyle(vcl::fsBold);
    font.SetColor(vcl::clBlack);
    font.SetCharset(vcl::GB2312_CHARSET);
    return font;
}

TEST(FontTextTest, Writes) {
    // The fields are name, size, styles, pitch, colour and charset. A pitch that was not set is
    // written as 0.
    EXPECT_EQ(FontToStr(BoldSong()), "宋体,9,B,0,clBlack,GB2312_CHARSET");
    vcl::TFont font;
    font.SetName("Arial");
    font.SetSize(12);
    font.SetStyle(vcl::fsItalic | vcl::fsStrikeOut | vcl::fsUnderline);
    font.SetColor(0x123456);
    font.SetCharset(99);
    // Without a known name the colour is written as a dollar sign with eight hex digits and the
    // charset as a plain number.
    EXPECT_EQ(FontToStr(font), "Arial,12,IUS,0,$00123456,99");
    for (const auto& [pitch, field] :
         {std::pair{vcl::fpVariable, "1"}, std::pair{vcl::fpFixed, "2"}}) {
        font.SetPitch(pitch);
        EXPECT_EQ(FontToStr(font), "Arial,12,IUS," + std::string(field) + ",$00123456,99");
        // Reading into a font with another pitch proves that the field is applied and not just
        // left as it was.
        vcl::TFont back = BoldSong();
        StrToFont(FontToStr(font), back);
        EXPECT_EQ(back.Pitch(), pitch);
    }
}

struct FontCase {
    std::string Text;
    std::string Expected; // FontToStr after reading into BoldSong()
};

class StrToFontTest : public testing::TestWithParam<FontCase> {};

TEST_P(StrToFontTest, Reads) {
    vcl::TFont font = BoldSong();
    StrToFont(GetParam().Text, font);
    EXPECT_EQ(FontToStr(font), GetParam().Expected) << GetParam().Text;
}

// An empty or unusable name, size, pitch, colour or charset keeps the font's own value, but the
// styles are replaced even when their field is empty or absent: the empty text turns "宋体,9,B" into
// "宋体,9,". Blanks around fields are ignored, and so are fields after the sixth. Numbers and names
// mean the same on input, so $000000FF is written back as clRed and 134 as GB2312_CHARSET.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrToFontTest,
    testing::Values(
        FontCase{"Arial,,XI", "Arial,9,I,0,clBlack,GB2312_CHARSET"},
        FontCase{" 黑体 , 12 , bu , 1 , clRed , DEFAULT_CHARSET ",
                 "黑体,12,BU,1,clRed,DEFAULT_CHARSET"},
        FontCase{",,B,2", "宋体,9,B,2,clBlack,GB2312_CHARSET"},
        // a pitch that is not one of the three keeps the font's
        FontCase{",,B,x", "宋体,9,B,0,clBlack,GB2312_CHARSET"},
        FontCase{",,B,3", "宋体,9,B,0,clBlack,GB2312_CHARSET"},
        FontCase{",x,B,,,", "宋体,9,B,0,clBlack,GB2312_CHARSET"},
        FontCase{",,,,", "宋体,9,,0,clBlack,GB2312_CHARSET"},
        FontCase{"", "宋体,9,,0,clBlack,GB2312_CHARSET"},
        FontCase{",,B,,$000000FF,134", "宋体,9,B,0,clRed,GB2312_CHARSET"},
        FontCase{",,B,,clWindowText,0", "宋体,9,B,0,clWindowText,ANSI_CHARSET"},
        // a colour that is not one ends the reading: the charset after it is not applied
        FontCase{"Arial,10,I,0,notacolour,DEFAULT_CHARSET", "Arial,10,I,0,clBlack,GB2312_CHARSET"},
        FontCase{",,B,,,GBK", "宋体,9,B,0,clBlack,GB2312_CHARSET"},
        FontCase{",,B,,,300", "宋体,9,B,0,clBlack,GB2312_CHARSET"},
        FontCase{"Arial,10,B,0,clBlack,DEFAULT_CHARSET,extra,fields",
                 "Arial,10,B,0,clBlack,DEFAULT_CHARSET"}));

TEST(FontTextTest, ChangeNotificationFiresOnce) {
    vcl::TFont font = BoldSong();
    int changes = 0;
    font.OnChange = [&] { ++changes; };
    StrToFont("Arial,12,I,0,clRed,DEFAULT_CHARSET", font);
    // Six fields were set, but a listener hears of them as one change and so does not see a
    // half-read font.
    EXPECT_EQ(changes, 1);
    // The colour cannot be read and the fields before it equal what the font already holds, yet
    // one more notification arrives.
    StrToFont("Arial,12,I,0,bad", font);
    EXPECT_EQ(changes, 2);
    // The handler must still be attached when reading has stopped early.
    ASSERT_TRUE(font.OnChange);
}

TEST(FontTextTest, FallbackIsCopiedFirst) {
    vcl::TFont font;
    const vcl::TFont fallback = BoldSong();
    // The font first takes every property of the fallback and then the text is read over it: the
    // name stays, the size becomes 11, and the bold style is lost because the text has no style
    // field.
    StrToFontEx(",11", font, &fallback);
    EXPECT_EQ(FontToStr(font), "宋体,11,,0,clBlack,GB2312_CHARSET");
    vcl::TFont other = BoldSong();
    // With a null fallback the font's own values are the base, so the size 9 and the charset
    // remain.
    StrToFontEx("Arial,,B", other, nullptr);
    EXPECT_EQ(FontToStr(other), "Arial,9,B,0,clBlack,GB2312_CHARSET");
}

// Gives the name search a chain to climb: TMyLabel, then this class, then TComponent.
class TRzLabel : public vcl::TComponent {
    VCL_CLASS(TRzLabel, vcl::TComponent)
public:
    using vcl::TComponent::TComponent;
};

class TMyLabel : public TRzLabel {
    VCL_CLASS(TMyLabel, TRzLabel)
public:
    using TRzLabel::TRzLabel;
};

TEST(ClassNameTest, InheritsFromClassName) {
    TMyLabel label(nullptr);
    EXPECT_TRUE(InheritsFromClassName(&label, "TMyLabel"));
    // Class names match without case, and a base counts as much as the object's own class.
    EXPECT_TRUE(InheritsFromClassName(&label, "trzlabel"));
    EXPECT_TRUE(InheritsFromClassName(&label, "TComponent"));
    EXPECT_FALSE(InheritsFromClassName(&label, "TLabel"));
    EXPECT_FALSE(InheritsFromClassName(nullptr, "TComponent"));
}

TEST(WordDataTest, ExistingItemLinesInOrder) {
    // Holds a gap at Item2, which is skipped without an empty line, and an Item4 that lies outside
    // because a Count of 4 ends at Item3. The section named empty has an item but no Count, so
    // nothing is read from it.
    TMemoryIniFile ini(
        "[frmA.lblHint]\r\nCount=4\r\nItem0=第一行\r\nItem1= second \r\nItem3=fourth\r\n"
        "Item4=past the count\r\n[empty]\r\nItem0=x\r\n");
    EXPECT_EQ(ReadWordDataFrom(ini, "FRMA.LBLHINT"), "第一行\r\nsecond\r\nfourth\r\n");
    EXPECT_EQ(ReadWordDataFrom(ini, "empty"), "");
    EXPECT_EQ(ReadWordDataFrom(ini, "missing"), "");
}

TEST(WordDataTest, AHugeCountReadsOnlyTheItemsThere) {
    // The items are the keys Item0 to Item(Count-1); a Count of two thousand million once meant
    // as many lookups. The lines read are those that item by item up to the count gives.
    const std::string items = "Item7=seven\r\nitem2=two\r\nItem01=no\r\nItem-1=no\r\n"
                              "ItemX=no\r\nItem2=second two\r\nItem0=zero\r\n";
    // Huge and Nine hold the same keys, of which Item0, Item2 and Item7 are ones that counting up
    // can produce; Item01, Item-1 and ItemX are not and must be passed over. The items are out of
    // order and Item2 occurs twice, so both the sorting and the choice between duplicates are
    // tested.
    TMemoryIniFile ini("[Huge]\r\nCount=2147483647\r\n" + items + "[Nine]\r\nCount=9\r\n" + items +
                       "[C.D]\r\nCount=3\r\nItem2=in\r\nItem3=out\r\n" +
                       "[E.F]\r\nCount=-5\r\nItem0=no\r\n");
    // The reference answer, made by plain counting. Nine tries are enough because the highest item
    // is 7, so the huge Count must give the same lines.
    std::string byItem;
    for (int i = 0; i < 9; ++i)
        if (ini.ValueExists("Nine", "Item" + std::to_string(i)))
            byItem += ini.ReadString("Nine", "Item" + std::to_string(i), "") + "\r\n";
    EXPECT_EQ(ReadWordDataFrom(ini, "Nine"), byItem);
    EXPECT_EQ(ReadWordDataFrom(ini, "Huge"), byItem);
    EXPECT_NE(byItem.find("seven\r\n"), std::string::npos);
    // A Count of 3 ends at Item2, so Item3 stays out; a negative Count reads nothing.
    EXPECT_EQ(ReadWordDataFrom(ini, "C.D"), "in\r\n");
    EXPECT_EQ(ReadWordDataFrom(ini, "E.F"), "");
}

TEST(WordDataTest, NoFileBesideTheModuleGivesNothing) {
    // ReadWordData searches the module's own folder, so a file lying there would decide the
    // result.
    if (!FindFileInFolder(GetModulePath(), "WordData.ini").empty())
        GTEST_SKIP() << "a WordData.ini lies beside the module";
    EXPECT_EQ(ReadWordData("frmA.lblHint"), "");
}

TEST(StatusLogTest, ShowStatusTextAppendsTheDatedLog) {
    const std::string file =
        GetModulePath() + text::FormatDateTime("yyyymmdd", text::Now()) + ".logs";
    // other tests may write the same dated file: find this test's own lines by a marker
    const std::string marker = "标记" + std::to_string(::getpid());
    HostStandIn host;
    ModuleHost = com::ComPtr<IModuleHost>(&host);
    ShowStatusText("  " + marker + " line  ", 0);
    ShowStatusText(marker + " second", 1);
    ShowErrorText("box");
    // Cleared while host is still in scope, since the global pointer must not outlast an object on
    // the stack.
    ModuleHost.Reset();
    // ShowErrorText goes to the error box alone, so three calls leave two status lines.
    ASSERT_EQ(host.statusLines.size(), 2u);
    // The host receives the text with its blanks; trimming concerns only the line in the file.
    EXPECT_EQ(host.statusLines[0].text, "  " + marker + " line  ");
    EXPECT_EQ(host.statusLines[0].level, 0);
    EXPECT_EQ(host.statusLines[1].level, 1);
    EXPECT_EQ(host.errorBoxes, std::vector<std::string>{"box"});

    // Opened as binary so that the line ends reach the patterns below as they were written.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string utf8 = text::FromCodePage(bytes);
    // "hh:mm:ss" and two blanks before the text; the whole line trimmed at both ends only
    EXPECT_TRUE(std::regex_search(
        utf8, std::regex("(^|\n)\\d\\d:\\d\\d:\\d\\d    " + marker + " line\r\n")))
        << utf8;
    EXPECT_TRUE(std::regex_search(
        utf8, std::regex("(^|\n)\\d\\d:\\d\\d:\\d\\d  " + marker + " second\r\n")))
        << utf8;
}

// The dated status log lies in the module's folder, here the folder of the test program. The test
// runs again from a folder in which today's status log cannot be written (a folder of its name
// stands there), as in a read-only module folder.
TEST(StatusLogTest, AStatusLogThatCannotBeWrittenIsSaidOnceAndTheCallerGoesOn) {
    const std::string today = text::FormatDateTime("yyyymmdd", text::Now()) + ".logs";
    // The first run prepares the folder: it links the test program into it, puts a directory where
    // the log file would go, and starts the linked program with the variable set. That second run
    // skips this block and does the real checks.
    if (!std::getenv("JX_UNWRITABLE_STATUS_LOG")) {
        const TempFolder folder;
        std::filesystem::create_symlink(std::string(JX_BIN_DIR) + "/ModuleTests",
                                        folder.File("ModuleTests"));
        std::filesystem::create_directory(folder.File(today));
        const CommandRun r =
            RunCommand("JX_UNWRITABLE_STATUS_LOG=1 " + folder.File("ModuleTests") +
                       " --gtest_filter=StatusLogTest.AStatusLogThatCannotBeWritten*");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        // The exit code alone would not show that the filter matched a test, so the count is
        // checked as well.
        EXPECT_NE(r.out.find("[  PASSED  ] 1 test."), std::string::npos) << r.out;
        return;
    }
    // Confirms that the module path is the folder of the link and not that of its target;
    // otherwise the log could be written and the test would prove nothing.
    ASSERT_TRUE(std::filesystem::is_directory(GetModulePath() + today));
    const TempFolder data;
    HostStandIn host;
    // The general log goes to a separate writable folder, so the complaint about the status log
    // has somewhere to land.
    host.commonDataPath = data.Dir() + "Common/";
    host.userDataPath = data.Dir() + "User/";
    ModuleHost = com::ComPtr<IModuleHost>(&host);
    // Fetched now because FreeSelfParams() comes before the file is read.
    const std::string generalLog = SelfParams().Logs().LogFileName;
    ShowStatusText("first", 1);
    ShowStatusText("second", 0);
    ASSERT_EQ(host.statusLines.size(), 2u) << "the status is shown and the caller goes on";
    EXPECT_EQ(host.statusLines[1].text, "second");
    FreeSelfParams();
    LogManager().Flush();
    ModuleHost.Reset();
    const std::string logged = text::FromCodePage(ReadFileBytes(generalLog));
    // Logged text has its blanks removed, so the expected message is put through StripTags too and
    // is searched for as "Cannotwrite" and so on.
    const std::string said = StripTags("Cannot write \"" + GetModulePath() + today + "\"");
    const std::size_t at = logged.find(said);
    EXPECT_NE(at, std::string::npos) << logged;
    // Both status calls failed to write, but a second search from just behind the first hit must
    // find nothing.
    EXPECT_EQ(logged.find(said, at + 1), std::string::npos) << "once: " << logged;
}

TEST(StatusLogTest, WithoutAHostNothingIsShown) {
    // Relies on earlier tests having cleared ModuleHost. The two calls have no result to compare;
    // they only have to return.
    ASSERT_FALSE(ModuleHost);
    ShowErrorText("nobody sees this");
    PassGridValueToHost("nor this");
}

} // namespace
