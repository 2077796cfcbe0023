#pragma once
// Conversion between the program's UTF-8 texts and the system code page used by files and packet
// bodies (GBK unless set otherwise).

#include <string>
#include <string_view>

namespace text {

// The code page's iconv name ("GBK", "GB18030", "UTF-8" ...). Set once at start-up.
std::string SystemCodePage();
// False (and nothing changed) when iconv does not know the name.
bool SetSystemCodePage(std::string_view name);
bool SystemCodePageIsUtf8();

// UTF-8 to the code page; a character the code page lacks becomes '?'.
std::string ToCodePage(std::string_view utf8);
// The same, appended to `out`.
void AppendToCodePage(std::string_view utf8, std::string& out);
// The code page to UTF-8; an invalid byte becomes U+FFFD.
std::string FromCodePage(std::string_view bytes);
// The same into `out`, keeping its room for large texts read again and again; `bytes` must not
// lie in `out`.
void FromCodePage(std::string_view bytes, std::string& out);

// Between UTF-8 and a named encoding; the same substitution rules.
std::string ConvertFromUtf8(std::string_view utf8, std::string_view encoding);
std::string ConvertToUtf8(std::string_view bytes, std::string_view encoding);

// The conversion by iconv itself, text by text, with the replacements above ('?' into a code page,
// U+FFFD into UTF-8). A code page whose characters are single bytes and pairs is otherwise
// converted through tables taken from iconv once, which give what this gives.
std::string ConvertWithIconv(std::string_view bytes, std::string_view from, std::string_view to);

bool IsValidUtf8(std::string_view bytes);
// Whether every byte sequence is a character of the code page.
bool IsValidCodePageText(std::string_view bytes);

// Bytes that a file holds, decoded: UTF-8 when they are valid UTF-8 (a byte order mark is
// dropped), otherwise the code page. `wasUtf8` tells which, so the file can be written back alike.
struct TDecodedText {
    std::string Text;
    bool WasUtf8 = false;
    bool HadBom = false;
};
TDecodedText DecodeFileText(std::string_view bytes);
std::string EncodeFileText(std::string_view utf8, bool asUtf8, bool withBom = false);

// Widths and cuts counted as the code page counts: a character takes one byte when it is ASCII,
// its UTF-8 length in a UTF-8 code page, and two otherwise (a Chinese character in GBK). Answers
// the UTF-8 length of the longest start of `utf8` that takes at most `bytes` such bytes and ends
// between two characters.
std::size_t CodePagePrefixLength(std::string_view utf8, std::size_t bytes);

} // namespace text
