#pragma once
// Free helpers the whole module shares: number, date and time texts; name=value pair texts; the
// window tests, caption translation and key dispatch of the form and frame bases; the
// host's error box and status line with the dated status log; the log text filter and the log
// entry points.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Pair texts of requests, answers and quote rows separate their items with byte 1.
inline constexpr char PairDelimiter = '\x01';

// Numbers are read with "." whatever the locale; a text that is not a number raises
// text::EConvertError.
std::string FormatMoney(std::string_view text);
std::string FormatDifference(std::string_view a, std::string_view b, std::string_view pattern);
// "yyyymmdd" -> "yyyy-mm-dd"; other lengths unchanged.
std::string FormatDateText(std::string_view text);
// "hhmmss" -> "hh:mm:ss"; other lengths unchanged.
std::string FormatTimeText(std::string_view text);
// "yyyy-mm-dd" -> "yyyymmdd"; other lengths unchanged.
std::string PackDateText(std::string_view text);
// "hh:mm:ss" -> "hhmmss"; other lengths unchanged.
std::string PackTimeText(std::string_view text);

// Name and Value are the trimmed parts around the first delimiter; without one, Name is the
// whole text, untrimmed, and Value is empty.
void SplitAtDelimiter(std::string_view text, char delimiter, std::string& name, std::string& value);
void SplitPair(std::string_view text, std::string& name, std::string& value);
std::string GetPairValue(std::string_view text);

std::string GetDelimitedValue(std::string_view name, std::string_view text,
                              char delimiter = PairDelimiter);
// The value read as a currency amount; 0 when it is not a number.
double GetDelimitedCurr(std::string_view name, std::string_view text,
                        char delimiter = PairDelimiter);
bool IsInDelimitedList(std::string_view value, std::string_view text, char delimiter);
bool IsInCommaList(std::string_view value, std::string_view text);
bool HasCommaListName(std::string_view name, std::string_view text);
// A new name is appended as "NAME=value" (also with an empty value); a present one takes the
// value, an empty value removing it. A blank name returns the text unchanged.
std::string SetPairValue(std::string_view text, std::string_view name, std::string_view value);
// Every item of Update applied to Row in Update's order, as SetPairValue does.
std::string MergePairs(std::string_view row, std::string_view update);
// Each item between delimiters followed by the separator; a delimiter at the very end adds
// nothing; a blank text gives an empty result.
std::string ReplaceDelimiter(std::string_view text, char delimiter, std::string_view separator);

// The styles field of a font text: "B" bold, "I" italic, "U" underline, "S" strikeout, in this
// order, for the style bits 1, 2, 4 and 8. Reading, each letter anywhere in any case sets its
// style.
std::string FontStylesToStr(std::uint8_t styles);
std::uint8_t StrToFontStyles(std::string_view text);
// The platform's charset identifiers ("GB2312_CHARSET", "DEFAULT_CHARSET" ...).
std::optional<std::string_view> CharsetToIdent(std::uint8_t charset);
std::optional<std::uint8_t> IdentToCharset(std::string_view ident);

namespace vcl {
class TComponent;
class TFont;
} // namespace vcl

// The font text "name,size,styles,pitch,colour,charset" (format "%s,%d,%s,%d,%s,%s").
std::string FontToStr(const vcl::TFont& font);
// Applies a font text: fields split at commas and trimmed, a blank field keeps the font's value
// (a blank styles field clears the styles), a size or pitch that is not a number keeps its value,
// a charset that is neither an identifier nor a number keeps its value; a colour that is not a
// colour ends the reading, keeping the fields applied so far. The font's change notification is
// held back and fired once at the end. Never raises.
void StrToFont(std::string_view text, vcl::TFont& font);
// The same after copying `fallback` (when given) into the font.
void StrToFontEx(std::string_view text, vcl::TFont& font, const vcl::TFont* fallback);

// The text from `position` up to the next character of `characters`; `position` moves behind that
// character (to the end when there is none).
std::string NextToken(std::string_view text, std::size_t& position, std::string_view characters);

// Whether the component's class or one of its ancestors has that name (without regard to case);
// false for no component.
bool InheritsFromClassName(const vcl::TComponent* component, std::string_view name);
// Whether the component's class publishes a property of that name; false for no component.
bool HasProperty(const vcl::TComponent* component, std::string_view name);

namespace vcl {
class TPersistentClass;
}
// Registers each class with the class registry, passing over one whose name is registered
// already.
void RegisterFrameClasses(std::initializer_list<const vcl::TPersistentClass*> classes);

// The folder of the module file itself, ending in a separator.
std::string GetModulePath();

namespace vcl {
class TCustomIniFile;
}

// The lines "Item0" to "Item(Count-1)" of the section `key` that exist, each followed by CR LF;
// empty without the section.
std::string ReadWordDataFrom(vcl::TCustomIniFile& wordData, std::string_view key);
// The same from "WordData.ini" in the module folder, read wholly into memory once, on first use;
// empty without the file.
std::string ReadWordData(std::string_view key);

// The host's error box; nothing without a host.
void ShowErrorText(std::string_view text);
// The host's status line (level 1 for errors, 0 otherwise), then the dated status log. A status
// log that cannot be written is said once a file in the general log; the caller goes on.
void ShowStatusText(std::string_view text, int level);
// Appends "hh:mm:ss  text" to the module folder's "yyyymmdd.logs"; raises text::EInOutError,
// naming the file and the reason, when it cannot.
void AppendStatusLog(std::string_view text);
void PassGridValueToHost(std::string_view value);

// Drops tags (by the syntax of the kit's tag text) and the blanks and control characters outside
// them; "<BR>" becomes one blank, a tag the text ends inside stays as it is.
std::string StripTags(std::string_view text);
void QueueErrorLog(std::string_view text, std::string_view fileName);
void QueueInfoLog(std::string_view text, std::string_view fileName);

// Windows and controls: all false for a missing control or window.
namespace vcl {
class TComponent;
class TControl;
class TWinControl;
class TCustomForm;
} // namespace vcl
namespace win {
using HWND = std::uint64_t;
}

bool IsControlWindow(vcl::TWinControl* control, win::HWND window);
// The window lies below the control's window.
bool IsChildOfControl(vcl::TWinControl* control, win::HWND window);
// Depth first over the control's windowed children: a child's own window, one found in its
// children, or one below it.
bool SearchChildControls(vcl::TWinControl* control, win::HWND window);
bool IsWindowInsideControl(vcl::TWinControl* control, win::HWND window);
// The window is the control's form or lies inside it; for a form without a parent control, also
// inside the outermost window that holds the form.
bool IsWindowInControlForm(vcl::TControl* control, win::HWND window);
// Makes a foreign window a borderless child filling the panel and shows it; never raises.
void EmbedWindow(win::HWND window, vcl::TWinControl* panel);

// Caption translation over the components owned by `container`.
using TTranslateProc = std::function<std::string(std::string_view)>;
// Labels and radio buttons then take the word data of "container.component" when it is not blank.
void TranslateCaptions(const TTranslateProc& translate, vcl::TComponent* container);
// The same with the word data read through `wordData` (ReadWordData above).
void TranslateCaptions(const TTranslateProc& translate, vcl::TComponent* container,
                       const TTranslateProc& wordData);

// Offers the key to the form's active control when `container` owns it; true when a kit bitmap
// button took Enter as a click.
bool HandleFormKeyDown(vcl::TComponent* container, std::uint16_t& key, std::uint16_t shift,
                       vcl::TCustomForm* form);
