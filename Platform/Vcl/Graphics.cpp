/*
 * Turns the platform's colour values and font records into Qt colours and fonts, and colour texts
 * into values and back. A colour goes through ColorToRGB, where a negative value picks an entry of
 * the fixed system table, before its bytes reach a QColor. The font setters compare first and end
 * in Changed, so OnChange hears real differences only. ToQFont makes sure the family substitutions
 * are installed and then builds a new QFont from the font's current values on each call.
 */
#include "Platform/Vcl/Graphics.h"

#include "Platform/Text/SysUtils.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace vcl {
namespace {

// The classic system colour scheme, so that drawing does not depend on the desktop.
constexpr std::array<TColor, 31> SystemColors = {
    0xC8C8C8, // scroll bar
    0xA56E3A, // desktop
    0x6A240A, // active caption
    0x808080, // inactive caption
    0xC8D0D4, // menu
    0xFFFFFF, // window
    0x000000, // window frame
    0x000000, // menu text
    0x000000, // window text
    0xFFFFFF, // caption text
    0xC8D0D4, // active border
    0xC8D0D4, // inactive border
    0x808080, // application work space
    0x6A240A, // highlight
    0xFFFFFF, // highlight text
    0xC8D0D4, // button face
    0x808080, // button shadow
    0x808080, // grey text
    0x000000, // button text
    0xC8D0D4, // inactive caption text
    0xFFFFFF, // button highlight
    0x404040, // 3-D dark shadow
    0xC8D0D4, // 3-D light
    0x000000, // info text
    0xE1FFFF, // info background
    0x000000, // (unused)
    0x800000, // hot light
    0xF0CAA6, // gradient active caption
    0xC0C0C0, // gradient inactive caption
    0xC56A31, // menu highlight
    0xC8D0D4, // menu bar
};

struct ColorIdent {
    TColor value;
    std::string_view name;
};

// IdentToColor and ColorToIdent search this table in opposite directions. Each value stands here
// once, so the first match by value is the only one; clLtGray and clDkGray equal clSilver and
// clGray and have no entry.
constexpr ColorIdent ColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

// The platform's integer texts as 32-bit values: "$hex" and "0xhex" may use the sign bit.
std::optional<std::int64_t> ParseInteger(std::string_view s) {
    std::int32_t v = 0;
    if (!text::TryStrToInt(s, v))
        return std::nullopt;
    // Widening keeps the sign: a text that sets bit 31 comes back negative, and the cast in
    // TryStringToColor restores the same 32-bit pattern.
    return v;
}

} // namespace

TColor GetSysColor(int index) {
    // ColorToRGB passes a whole byte, so indexes 31 to 255 can arrive here and give black.
    if (index < 0 || index >= static_cast<int>(SystemColors.size()))
        return clBlack;
    return SystemColors[static_cast<std::size_t>(index)];
}

TColor ColorToRGB(TColor color) {
    // The sign bit is the whole test. clBtnFace is 0xFF00000F, so its low byte 15 gives 0xC8D0D4;
    // clNone and clDefault are positive and come back unchanged.
    return color < 0 ? GetSysColor(color & 0xFF) : color;
}

std::optional<TColor> IdentToColor(std::string_view ident) {
    ident = text::TrimView(ident);
    for (const ColorIdent& c : ColorIdents)
        if (text::SameText(c.name, ident))
            return c.value;
    return std::nullopt;
}

// Compares values as they are, without resolving them: the literal 0xC8D0D4 gets no name although
// clBtnFace resolves to it.
std::optional<std::string> ColorToIdent(TColor color) {
    for (const ColorIdent& c : ColorIdents)
        if (c.value == color)
            return std::string(c.name);
    return std::nullopt;
}

std::string ColorToString(TColor color) {
    if (auto ident = ColorToIdent(color))
        return *ident;
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string r = "$";
    const auto v = static_cast<std::uint32_t>(color);
    // Takes eight digits from the highest down, so 0x123456 gives "$00123456", a text that
    // TryStringToColor reads back to the same value.
    for (int shift = 28; shift >= 0; shift -= 4)
        r += Hex[(v >> shift) & 0xF];
    return r;
}

std::optional<TColor> TryStringToColor(std::string_view text) {
    if (auto c = IdentToColor(text))
        return c;
    if (auto v = ParseInteger(text))
        return static_cast<TColor>(static_cast<std::uint32_t>(*v));
    return std::nullopt;
}

TColor StringToColor(std::string_view text) {
    if (auto c = TryStringToColor(text))
        return *c;
    throw std::invalid_argument("'" + std::string(text) + "' is not a valid integer value");
}

QColor ToQColor(TColor color) {
    // Must come before ColorToRGB, which lets both values through: their low bytes would then make
    // clNone opaque white and clDefault opaque black.
    if (color == clNone || color == clDefault)
        return QColor(0, 0, 0, 0);
    const TColor c = ColorToRGB(color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor FromQColor(const QColor& color) {
    // Both special colours are transparent in Qt, so clDefault comes back from a round trip as
    // clNone. A partial alpha is dropped.
    if (color.alpha() == 0)
        return clNone;
    return RGB(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
               static_cast<std::uint8_t>(color.blue()));
}

// Fonts ----------------------------------------------------------------------------------------

void TFont::Assign(const TFont& other) {
    if (this == &other)
        return;
    // Equal fonts return without a notification. OnChange itself is not copied: the listener stays
    // with its own font, and a copy-constructed font starts with none.
    if (SameAs(other))
        return;
    name_ = other.name_;
    height_ = other.height_;
    style_ = other.style_;
    color_ = other.color_;
    charset_ = other.charset_;
    pitch_ = other.pitch_;
    // One call for all six fields, made when the font is complete, so a listener does not see a
    // half-copied one.
    Changed();
}

bool TFont::SameAs(const TFont& other) const {
    return name_ == other.name_ && height_ == other.height_ && style_ == other.style_ &&
           color_ == other.color_ && charset_ == other.charset_ && pitch_ == other.pitch_;
}

void TFont::Changed() {
    if (OnChange)
        OnChange();
}

void TFont::SetName(std::string_view name) {
    // An empty name is ignored and the font keeps the family it has.
    if (name.empty() || name == name_)
        return;
    name_ = std::string(name);
    Changed();
}

void TFont::SetHeight(int height) {
    if (height == height_)
        return;
    height_ = height;
    Changed();
}

namespace {
// a * b / c rounded half away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c) {
    // The double keeps the product from overflowing an int. The divisor must not be zero; the
    // callers here pass constants.
    const double v = static_cast<double>(a) * b / c;
    return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}
} // namespace

int TFont::Size() const {
    // The default height of -12 gives 12 * 72 / 96 = 9 points. A positive cell height gives a
    // negative size.
    return -MulDiv(height_, 72, PixelsPerInch);
}

void TFont::SetSize(int points) {
    // Stores a character height, hence the minus sign: 10 points are 13.33 pixels, kept as -13,
    // and Size rounds that back to 10.
    SetHeight(-MulDiv(points, PixelsPerInch, 72));
}

void TFont::SetStyle(TFontStyles style) {
    if (style == style_)
        return;
    style_ = style;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    Changed();
}

void TFont::SetCharset(std::uint8_t charset) {
    if (charset == charset_)
        return;
    charset_ = charset;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch == pitch_)
        return;
    pitch_ = pitch;
    Changed();
}

void InstallFontSubstitutions() {
    // This test stays outside call_once: a call made too early must not use up the flag.
    if (!QGuiApplication::instance())
        return; // the font database needs the application; try again later
    static std::once_flag once;
    std::call_once(once, [] {
        static constexpr const char* Candidates[] = {"WenQuanYi Micro Hei", "Noto Sans CJK SC",
                                                     "Noto Sans SC", "Droid Sans Fallback",
                                                     "AR PL UMing CN"};
        // Keeps the order of Candidates, which is the order of preference among the installed
        // fonts.
        QStringList targets;
        const QStringList installed = QFontDatabase::families();
        for (const char* c : Candidates)
            if (installed.contains(QString::fromUtf8(c), Qt::CaseInsensitive))
                targets << QString::fromUtf8(c);
        // With none of the candidates installed the names are left to Qt's own matching; the flag
        // is used up all the same, so the search is not repeated.
        if (targets.isEmpty())
            return;
        static constexpr const char* ChineseNames[] = {
            "宋体",        "新宋体",   "SimSun", "NSimSun",     "微软雅黑", "Microsoft YaHei",
            "黑体",        "SimHei",   "楷体",   "楷体_GB2312", "KaiTi",    "仿宋",
            "仿宋_GB2312", "FangSong", "幼圆",   "隶书",        "System"};
        for (const char* name : ChineseNames)
            QFont::insertSubstitutions(QString::fromUtf8(name), targets);
    });
}

// Colour and charset do not enter the QFont; whoever draws has to apply the colour.
QFont ToQFont(const TFont& font) {
    InstallFontSubstitutions();
    QFont f(QString::fromStdString(font.Name()));
    // A height of -12 gives 12 pixels, and a cell of 16 gives (80 + 3) / 6 = 13. Zero becomes 1,
    // since Qt accepts only positive pixel sizes.
    const int h = font.Height();
    // A positive height counts the cell (with the internal leading): about 5/6 of it is the em.
    f.setPixelSize(std::max(1, h < 0 ? -h : (h * 5 + 3) / 6));
    f.setBold(font.Style() & fsBold);
    f.setItalic(font.Style() & fsItalic);
    f.setUnderline(font.Style() & fsUnderline);
    f.setStrikeOut(font.Style() & fsStrikeOut);
    // The pitch guides the choice of a face when the named one is not installed.
    if (font.Pitch() == fpFixed) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter);
    } else if (font.Pitch() == fpVariable) {
        f.setFixedPitch(false);
        f.setStyleHint(QFont::SansSerif);
    }
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

} // namespace vcl
