/*
 * Translates an edit mask into Qt's input mask and converts between the text the editor shows and
 * the text the control reports. ParseEditMask walks the first mask field once and builds the Qt
 * mask and the list of literal positions in step. SetEditMask stores that result in mask_ before
 * any text moves, because TextToEditor and TextFromEditor decide by it which positions are blanks
 * and which are literals.
 */
#include "Platform/Vcl/Mask.h"

#include "Platform/Text/Format.h"

#include <QLineEdit>

#include <utility>

namespace vcl {

namespace {

// The fields of an edit mask: up to the first ';' that no '\' escapes, then up to the next.
std::vector<std::string_view> MaskFields(std::string_view mask) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        // Escapes count only in the first field. The '\' stays in the field, since ParseEditMask
        // needs it to tell an escaped character from a mask character.
        if (mask[i] == '\\' && fields.empty()) {
            ++i;
        } else if (mask[i] == ';' && fields.size() < 2) {
            fields.push_back(mask.substr(start, i - start));
            start = i + 1;
        }
    }
    // The rest is added even when empty, so there is always a fields[0]. A ';' after the second
    // one stays part of the third field.
    fields.push_back(mask.substr(start));
    return fields;
}

// Qt's mask character for a platform one that takes input; 0 for the others. Upper case and
// 0 require their character, the others allow it.
char32_t QtInputChar(char32_t c) {
    static constexpr std::pair<char32_t, char32_t> chars[] = {
        {U'L', U'A'}, {U'l', U'a'}, // a letter
        {U'A', U'N'}, {U'a', U'n'}, // a letter or digit
        {U'C', U'X'}, {U'c', U'x'}, // any character
        {U'0', U'9'}, {U'9', U'0'}, // a digit
        {U'#', U'#'},               // a digit or sign
    };
    for (const auto& [platform, qt] : chars)
        if (platform == c)
            return qt;
    return 0;
}

// A character Qt reads literally.
void AddQtLiteral(std::u32string& out, char32_t c) {
    static constexpr std::u32string_view special = U"AaNnXx90Dd#HhBb><!\\;[]{}";
    // Characters that are plain to the platform can have a meaning in Qt: an H in the mask must
    // become "\H", or Qt would ask for a hexadecimal digit there.
    if (special.find(c) != std::u32string_view::npos)
        out += U'\\';
    out += c;
}

} // namespace

TEditMaskInfo ParseEditMask(std::string_view editMask) {
    TEditMaskInfo info;
    const std::vector<std::string_view> fields = MaskFields(editMask);
    if (fields.size() > 1)
        info.SaveLiterals = fields[1] != "0";
    if (fields.size() > 2 && !fields[2].empty())
        info.Blank = QString::fromUtf8(fields[2].data(), static_cast<qsizetype>(fields[2].size()))
                         .toUcs4()
                         .value(0, U'_');
    const QList<uint> mask =
        QString::fromUtf8(fields[0].data(), static_cast<qsizetype>(fields[0].size())).toUcs4();
    // QtMask stays empty here, which is what IsMasked takes as having no mask.
    if (mask.isEmpty())
        return info;
    std::u32string qt;
    // Both helpers add exactly one entry to Literals for one position of the edited text. The case
    // switches below go to qt alone, because they take up no position.
    const auto input = [&](char32_t qtChar) {
        qt += qtChar;
        info.Literals.push_back(false);
    };
    const auto literal = [&](char32_t c) {
        AddQtLiteral(qt, c);
        info.Literals.push_back(true);
    };
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const char32_t c = mask[i];
        if (const char32_t q = QtInputChar(c)) {
            input(q);
            continue;
        }
        switch (c) {
        case U'!':
            break;
        case U'>':
            qt += U'>';
            break;
        case U'<':
            // "<>" has to be tried before a lone '<'. It becomes Qt's '!', which ends case
            // conversion, and the '>' is skipped so that it does not switch to upper case.
            if (i + 1 < mask.size() && mask[i + 1] == U'>') {
                qt += U'!';
                ++i;
            } else {
                qt += U'<';
            }
            break;
        case U'\\':
            if (i + 1 < mask.size())
                literal(mask[++i]);
            break;
        case U':':
            literal(static_cast<char32_t>(text::TimeSeparator));
            break;
        case U'/':
            literal(static_cast<char32_t>(text::DateSeparator));
            break;
        case U'_':
            literal(U' ');
            break;
        default:
            literal(c);
            break;
        }
    }
    // Qt reads the character after this ';' as the blank. "!9999-99-99;1; " ends up as
    // "0000-00-00; " with Literals true at positions 4 and 7.
    qt += U';';
    qt += info.Blank;
    info.QtMask = QString::fromUcs4(qt.data(), static_cast<qsizetype>(qt.size())).toStdString();
    return info;
}

void TCustomMaskEdit::SetEditMask(std::string_view value) {
    const std::string text = Text();
    editMask_ = std::string(value);
    mask_ = ParseEditMask(value);
    LineEdit().setInputMask(QString::fromStdString(mask_.QtMask));
    TextToEditor(text);
    // The caption is read back from the editor, since Qt may have dropped characters that do not
    // fit the new mask.
    SetCaption(TextFromEditor());
}

std::string TCustomMaskEdit::EditText() const {
    return LineEdit().displayText().toStdString();
}

std::string TCustomMaskEdit::TextFromEditor() const {
    if (!IsMasked())
        return TCustomEdit::TextFromEditor();
    // displayText keeps the blanks, so index i matches Literals[i]; QLineEdit::text would leave
    // them out and shift the positions.
    const QList<uint> shown = LineEdit().displayText().toUcs4();
    std::u32string out;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool literal =
            static_cast<std::size_t>(i) < mask_.Literals.size() && mask_.Literals[i];
        if (literal && !mask_.SaveLiterals)
            continue;
        // With the mask "99-99;0;_" a shown "1_-3_" gives "1 3 "; with literals saved it gives "1
        // -3 ". A literal equal to the blank character is kept as it is.
        out += !literal && shown[i] == mask_.Blank ? U' ' : static_cast<char32_t>(shown[i]);
    }
    return QString::fromUcs4(out.data(), static_cast<qsizetype>(out.size())).toStdString();
}

void TCustomMaskEdit::TextToEditor(std::string_view text) {
    QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Lengths are compared in code points, as Literals counts them. With the blank '_', "2024-
    // -01" becomes "2024-__-01" for a date mask; a text of another length goes to Qt unchanged.
    if (IsMasked() && mask_.SaveLiterals &&
        static_cast<std::size_t>(q.toUcs4().size()) == mask_.Literals.size()) {
        // A text in the edit's own form: its spaces are blanks.
        QList<uint> chars = q.toUcs4();
        for (qsizetype i = 0; i < chars.size(); ++i)
            if (!mask_.Literals[i] && chars[i] == U' ')
                chars[i] = mask_.Blank;
        std::u32string u(chars.begin(), chars.end());
        q = QString::fromUcs4(u.data(), static_cast<qsizetype>(u.size()));
    }
    LineEdit().setText(q);
}

} // namespace vcl
