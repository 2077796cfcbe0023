/*
 * Checks colour and font values and their conversion to and from text and Qt types. Colours are
 * integers with blue in the high byte and red in the low one, the reverse of the usual web order,
 * and system colours are markers that must be resolved before use. Fonts keep one size that can be
 * read as points or as a pixel height. Only the font tests need the application running.
 */
#include "Platform/Vcl/Graphics.h"

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <gtest/gtest.h>

#include "VclTestApp.h"

#include <stdexcept>

using namespace vcl;

// Red 0xFD, green 0x61 and blue 0x55 pack as 0x5561FD, so reading the number from the left gives
// blue first.
TEST(ColorTest, LiteralColoursAreBlueGreenRed) {
    EXPECT_EQ(clRed, 0x0000FF);
    EXPECT_EQ(clBlue, 0xFF0000);
    EXPECT_EQ(RGB(0xFD, 0x61, 0x55), 0x5561FD);
    EXPECT_EQ(GetRValue(0x5561FD), 0xFD);
    EXPECT_EQ(GetGValue(0x5561FD), 0x61);
    EXPECT_EQ(GetBValue(0x5561FD), 0x55);
    EXPECT_EQ(clNone, 0x1FFFFFFF);
}

TEST(ColorTest, SystemColoursResolveToFixedValues) {
    // The top byte 0xFF marks a system colour and the low byte is its index. The cast is needed
    // because the stored value is negative.
    EXPECT_EQ(static_cast<std::uint32_t>(clBtnFace), 0xFF00000Fu);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xC8D0D4);
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clBtnShadow), clGray);
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    // clNone is no system colour and comes through unchanged.
    EXPECT_EQ(ColorToRGB(clNone), clNone);
}

TEST(ColorTest, ColourTextsBothWays) {
    struct Case {
        const char* text;
        TColor value;
    };
    // Names ignore case and outer spaces; "$" and "0x" both start hexadecimal. "-16777201" is
    // 0xFF00000F read as a signed number, hence clBtnFace.
    const Case cases[] = {
        {"clRed", clRed},         {"CLRED", clRed},      {" clBtnFace ", clBtnFace},
        {"clNone", clNone},       {"$00FF0000", clBlue}, {"$5561FD", 0x5561FD},
        {"0x5561FD", 0x5561FD},   {"16777215", clWhite}, {"-16777201", clBtnFace},
        {"$FF00000F", clBtnFace}, {"0", clBlack},        {"-1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(TryStringToColor(c.text).has_value());
        EXPECT_EQ(StringToColor(c.text), c.value);
    }
    EXPECT_EQ(ColorToString(clRed), "clRed");
    EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
    EXPECT_EQ(ColorToString(clNone), "clNone");
    EXPECT_EQ(ColorToString(0x5561FD), "$005561FD");
    // Two names share this value, and the text form settles on one of them.
    EXPECT_EQ(ColorToString(clLtGray), "clSilver");
    // Texts must read back to the same value, negative numbers without a name included.
    for (TColor c : {clRed, clBtnFace, TColor{0x5561FD}, clNone, TColor{-5}})
        EXPECT_EQ(StringToColor(ColorToString(c)), c);
}

TEST(ColorTest, BadColourTextsAreRefused) {
    // The last three test the range: 4294967296 and $100000000 need 33 bits, and 2147483648 is one
    // above the largest signed value. Hexadecimal may use all 32 bits, decimal may not.
    for (const char* bad :
         {"", "red", "$", "$1G", "0x", "12a", "4294967296", "$100000000", "2147483648"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TryStringToColor(bad).has_value());
    }
    try {
        StringToColor("red");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "'red' is not a valid integer value");
    }
}

TEST(ColorTest, QtColours) {
    EXPECT_EQ(ToQColor(0x5561FD), QColor(0xFD, 0x61, 0x55));
    EXPECT_EQ(ToQColor(clBtnFace), QColor(0xD4, 0xD0, 0xC8));
    EXPECT_EQ(ToQColor(clNone).alpha(), 0);
    EXPECT_EQ(FromQColor(QColor(0xFD, 0x61, 0x55)), 0x5561FD);
}

// At 96 dots per inch, 9 points are 9 * 96 / 72 = 12 pixels, stored as a negative height. The
// count of 1 further down shows that the font started at that size, as SetSize(9) reported
// nothing.
TEST(FontTest, PointsAndPixels) {
    vcltest::App();
    TFont f;
    int changes = 0;
    f.OnChange = [&] { ++changes; };
    f.SetSize(9);
    EXPECT_EQ(f.Height(), -12);
    f.SetHeight(-16);
    EXPECT_EQ(f.Size(), 12);
    f.SetSize(12);
    EXPECT_EQ(changes, 1); // -16 already
    f.SetStyle(fsBold | fsUnderline);
    f.SetColor(clRed);
    // Style and colour add one change each to the earlier one.
    EXPECT_EQ(changes, 3);
    TFont g;
    g.Assign(f);
    EXPECT_TRUE(g.SameAs(f));
    const QFont q = ToQFont(g);
    EXPECT_EQ(q.pixelSize(), 16);
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.underline());
    EXPECT_FALSE(q.italic());
    EXPECT_FALSE(q.fixedPitch());
    // The pitch is a font setting of its own, and becomes Qt's hints.
    g.SetPitch(fpFixed);
    // The pitch takes part in the comparison, so fonts alike in all else now differ.
    EXPECT_FALSE(g.SameAs(f));
    f.Assign(g);
    EXPECT_EQ(f.Pitch(), fpFixed);
    EXPECT_TRUE(ToQFont(f).fixedPitch());
    EXPECT_EQ(ToQFont(f).styleHint(), QFont::TypeWriter);
    f.SetPitch(fpVariable);
    EXPECT_FALSE(ToQFont(f).fixedPitch());
    EXPECT_EQ(ToQFont(f).styleHint(), QFont::SansSerif);
}

TEST(FontTest, ChineseNamesMapToAnInstalledCjkFont) {
    vcltest::App();
    for (const char* name : {"宋体", "微软雅黑", "黑体"}) {
        TFont f;
        f.SetName(name);
        // QFontInfo tells which font was really chosen, whereas QFont would only repeat the name
        // asked for.
        const QFontInfo info(ToQFont(f));
        SCOPED_TRACE(name);
        EXPECT_TRUE(info.family().contains("WenQuanYi", Qt::CaseInsensitive) ||
                    info.family().contains("CJK", Qt::CaseInsensitive))
            << info.family().toStdString();
    }
}
