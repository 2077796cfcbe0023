#pragma once
// Layout files of the quote grid: where the file lies, and the texts of its fonts, colours,
// column items, row items and data rows.

#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Graphics.h"

#include <string>
#include <string_view>
#include <vector>

struct TColInfoItem;
struct TRowInfoItem;

// The layout file's location. The path operations raise EHvGridError.
class TIniPara {
public:
    TIniPara();

    std::string FileName = "Param.ini";
    std::string FilePath; // the host program's folder at creation
    bool UseAppPath = true;

    // The folder (host program's folder or FilePath) and the file name joined; raises
    // "文件名不能为空！", "文件名无效：" with the name when it could leave its folder, or
    // "路径：" folder "不存在！".
    std::string LayoutPath() const;
};

// The host program's folder, ending in "/"; empty without a host.
std::string HostAppFolder();

// "name,size,bold,italic,underline,charset,colour," — raises text::EConvertError on a text with
// fewer than seven fields or a size, character set or colour that does not convert.
void ReadFontText(std::string_view text, vcl::TFont& font);
std::string FontText(const vcl::TFont& font);

// A colour identifier or a number ("$00BBGGRR"); raises text::EConvertError otherwise.
vcl::TColor ReadColorText(std::string_view text);

// Alignments of the layout files: "1" left, "2" right, "3" centre; other first characters left.
vcl::TAlignment AlignmentOfText(std::string_view text);
std::string AlignmentText(vcl::TAlignment alignment);

// "datacol,refcol,updown,numeric,visible,flash,dash,inmenu,$colour,align". Raises
// "列信息错误,请与管理员联系！" unless the text has exactly 9 commas; a field that does not
// convert ends the reading, the fields from it on keep the values `item` had.
void ReadColItemText(std::string_view text, TColInfoItem& item);
std::string ColItemText(const TColInfoItem& item);
// "datarow,updated,visible"; raises "行信息错误！" unless the text has exactly 2 commas. A field
// that does not convert ends the reading the same way.
void ReadRowItemText(std::string_view text, TRowInfoItem& item);
std::string RowItemText(const TRowInfoItem& item);

// Cells each followed by a comma. A cell that holds a comma or a line break, or begins with a
// double quote, is written in double quotes with inner quotes doubled, so that it reads back.
std::string JoinLayoutCells(const std::vector<std::string>& cells);
// `count` cells: each takes the text up to the next comma (a cell that begins with a double quote
// runs to its closing quote); once no comma is left, this and every following cell take the rest.
std::vector<std::string> SplitLayoutCells(std::string_view text, std::size_t count);
// The captions of "TitleCaption": comma separated, a trailing comma adds no empty caption.
std::vector<std::string> SplitCaptions(std::string_view text);

// "|"-separated lists of the layout files.
std::vector<std::string> SplitBarList(std::string_view text);
