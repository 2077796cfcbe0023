/*
 * Turns a quote grid's look, columns and, on request, its records into ini text and back. Small
 * converters handle one value each (a font, a colour, a column entry, a list of cells), many of
 * them in pairs whose text forms must agree. LoadLayout reads the file, or the grid's default text
 * when there is none, and applies it in a fixed order: captions first, because they give the
 * column count that later steps check against, then the column map, the data, the settings and a
 * view refresh. SaveLayout writes its sections inside one update, and SaveLayoutAsDefault runs it
 * before adding a Default section.
 */
#include "Controls/HvGridLayout.h"

#include "Controls/HvGrid.h"
#include "Module/uMemoryIniFile.h"
#include "Module/uPathsClass.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/IniFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// Keeps empty parts, so n separators give n + 1 parts: "a,,b" gives "a", "" and "b", and an empty
// text gives one empty part. The callers count on this when they index fields after counting
// commas. The parts are views into `text`, which must outlive them.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string NativeFolder(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

bool ReadInt(std::string_view text, int& value) {
    return text::TryStrToInt(text, value);
}

// Any number but 0 counts as true. `value` is left alone when the text is not a number, which lets
// a column or row item keep the flag it had.
bool ReadFlag(std::string_view text, bool& value) {
    int v = 0;
    if (!ReadInt(text, v))
        return false;
    value = v != 0;
    return true;
}

} // namespace

// With no ModuleHost set the folder starts as empty text and still passes through the same slash
// handling, so callers need no separate case.
std::string HostAppFolder() {
    std::string folder;
    if (ModuleHost)
        ModuleHost->GetAppPath(folder);
    return IncludeTrailingSlash(NativeFolder(folder));
}

TIniPara::TIniPara() : FilePath(HostAppFolder()) {}

// Raises instead of creating anything, so loading and saving both need an existing folder. The
// name is tested before the folder, so a bad name is reported first when both are wrong.
std::string TIniPara::LayoutPath() const {
    const std::string name = text::Trim(FileName);
    if (name.empty())
        throw EHvGridError("文件名不能为空！");
    if (!IsConfinedName(name))
        throw EHvGridError("文件名无效：" + name);
    const std::string folder = UseAppPath ? HostAppFolder() : NativeFolder(FilePath);
    // The error_code form of is_directory does not throw; a folder that cannot be examined ends in
    // the same "does not exist" error as a missing one.
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        throw EHvGridError("路径：" + folder + "不存在！");
    std::string path = folder;
    if (!path.ends_with('/'))
        path += '/';
    std::string file = name;
    std::replace(file.begin(), file.end(), '\\', '/');
    return path + file;
}

// Fonts ---------------------------------------------------------------------------------------

void ReadFontText(std::string_view textValue, vcl::TFont& font) {
    // Field order: name, size, bold, italic, underline, charset, colour. Seven is a minimum and
    // not an exact count, because FontText ends with a comma and its text therefore splits into
    // eight parts, the last one empty.
    const auto fields = SplitAt(textValue, ',');
    if (fields.size() < 7)
        throw text::EConvertError("'" + std::string(textValue) + "' is not a valid font text");
    // The parts that can fail are converted before the first setter runs, so a bad size, charset
    // or colour raises with the font still as it was.
    const int size = text::StrToInt(text::TrimView(fields[1]));
    const int charset = text::StrToInt(fields[5]);
    const vcl::TColor color = ReadColorText(fields[6]);
    vcl::TFontStyles style = 0;
    if (text::TrimView(fields[2]) == "1")
        style |= vcl::fsBold;
    if (text::TrimView(fields[3]) == "1")
        style |= vcl::fsItalic;
    if (text::TrimView(fields[4]) == "1")
        style |= vcl::fsUnderline;
    font.SetName(fields[0]);
    font.SetSize(size);
    font.SetStyle(style);
    font.SetCharset(static_cast<std::uint8_t>(charset));
    font.SetColor(color);
}

// Writes the fields in the order ReadFontText expects, for instance name,9,1,0,0,134,colour, for a
// bold font of size 9. A new field can only go at the end, since the reader goes by position.
std::string FontText(const vcl::TFont& font) {
    const auto flag = [&](vcl::TFontStyle s) { return (font.Style() & s) ? "1" : "0"; };
    return font.Name() + "," + std::to_string(font.Size()) + "," + flag(vcl::fsBold) + "," +
           flag(vcl::fsItalic) + "," + flag(vcl::fsUnderline) + "," +
           std::to_string(font.Charset()) + "," + vcl::ColorToString(font.Color()) + ",";
}

vcl::TColor ReadColorText(std::string_view textValue) {
    if (const auto c = vcl::TryStringToColor(text::TrimView(textValue)))
        return *c;
    throw text::EConvertError("'" + std::string(textValue) + "' is not a valid integer value");
}

// Only the first character decides, and everything else, empty text included, means left.
// AlignmentText writes the same digits, so the two must change together.
vcl::TAlignment AlignmentOfText(std::string_view textValue) {
    if (textValue.starts_with('2'))
        return vcl::taRightJustify;
    if (textValue.starts_with('3'))
        return vcl::taCenter;
    return vcl::taLeftJustify;
}

std::string AlignmentText(vcl::TAlignment alignment) {
    switch (alignment) {
    case vcl::taRightJustify:
        return "2";
    case vcl::taCenter:
        return "3";
    default:
        return "1";
    }
}

// Column and row items ------------------------------------------------------------------------

void ReadColItemText(std::string_view textValue, TColInfoItem& item) {
    // Ten fields need exactly nine commas. A missing entry is read as empty text, has no comma and
    // so raises here as well.
    if (std::count(textValue.begin(), textValue.end(), ',') != 9)
        throw EHvGridError("列信息错误,请与管理员联系！");
    const auto f = SplitAt(textValue, ',');
    int number = 0;
    // Fields are stored one by one and reading stops at the first that is not a number; those
    // after it keep what `item` already held. ReadLayout passes the same item for column after
    // column, so such fields take over the values of the column before.
    if (!ReadInt(f[0], item.DataCol) || !ReadInt(f[1], item.RefCol) ||
        !ReadFlag(f[2], item.UpDown) || !ReadInt(f[3], item.Numeric) ||
        !ReadFlag(f[4], item.Visible) || !ReadFlag(f[5], item.Flash) ||
        !ReadFlag(f[6], item.DashZero) || !ReadFlag(f[7], item.InMenu))
        return;
    const auto color = vcl::TryStringToColor(text::TrimView(f[8]));
    if (!color)
        return;
    item.Color = *color;
    if (!ReadInt(f[9], number))
        return;
    // The whole number is compared here, unlike AlignmentOfText, which looks at the first
    // character only: 25 is left here but right there.
    item.Alignment = number == 2   ? vcl::taRightJustify
                     : number == 3 ? vcl::taCenter
                                   : vcl::taLeftJustify;
}

std::string ColItemText(const TColInfoItem& item) {
    // The dollar sign, eight hex digits and the terminator take 10 of the 16 bytes. The cast to
    // unsigned gives a negative colour value eight digits too. A right-aligned number column might
    // read 2,3,1,1,1,0,1,1,$000000FF,2.
    char color[16];
    std::snprintf(color, sizeof color, "$%08X", static_cast<unsigned>(item.Color));
    const auto b = [](bool v) { return v ? "1" : "0"; };
    return std::to_string(item.DataCol) + "," + std::to_string(item.RefCol) + "," + b(item.UpDown) +
           "," + std::to_string(item.Numeric) + "," + b(item.Visible) + "," + b(item.Flash) + "," +
           b(item.DashZero) + "," + b(item.InMenu) + "," + color + "," +
           AlignmentText(item.Alignment);
}

// Works like ReadColItemText with three fields: a wrong comma count raises, while an unreadable
// field ends the reading and leaves the later ones unchanged.
void ReadRowItemText(std::string_view textValue, TRowInfoItem& item) {
    if (std::count(textValue.begin(), textValue.end(), ',') != 2)
        throw EHvGridError("行信息错误！");
    const auto f = SplitAt(textValue, ',');
    if (!ReadInt(f[0], item.DataRow) || !ReadFlag(f[1], item.Updated))
        return;
    ReadFlag(f[2], item.Visible);
}

std::string RowItemText(const TRowInfoItem& item) {
    return std::to_string(item.DataRow) + "," + (item.Updated ? "1" : "0") + "," +
           (item.Visible ? "1" : "0");
}

// Data rows and captions ----------------------------------------------------------------------

std::string JoinLayoutCells(const std::vector<std::string>& cells) {
    std::string out;
    for (const std::string& cell : cells) {
        // Quotes are added only where NextCell would otherwise misread the cell. It gives a quote
        // meaning only at the start of a cell, so one further in, as in 5"x, is written as it is.
        // The cells a and b,c become a,"b,c", in the file.
        if (cell.find_first_of(",\r\n") != std::string::npos || cell.starts_with('"')) {
            out += '"';
            for (char c : cell) {
                out += c;
                if (c == '"')
                    out += '"';
            }
            out += '"';
        } else {
            out += cell;
        }
        // Every cell gets a comma, the last one too. SplitCaptions and SplitLayoutCells both
        // depend on it to tell a finished cell from a cut-off text.
        out += ',';
    }
    return out;
}

namespace {

// One cell from `pos` on: true when a comma ended it (`pos` then stands behind the comma), false
// when no comma is left (the cell is the rest of the text).
bool NextCell(std::string_view text, std::size_t& pos, std::string& cell) {
    // The min keeps substr from throwing should `pos` lie beyond the end; the rest is then empty
    // and the result is an empty last cell.
    const std::string_view rest = text.substr(std::min(pos, text.size()));
    cell.clear();
    if (rest.starts_with('"')) {
        std::string quoted;
        for (std::size_t i = 1; i < rest.size(); ++i) {
            if (rest[i] != '"') {
                quoted += rest[i];
                continue;
            }
            // Two quotes in a row stand for one quote inside the cell, so the second is skipped
            // and the cell goes on.
            if (i + 1 < rest.size() && rest[i + 1] == '"') {
                quoted += '"';
                ++i;
                continue;
            }
            // The closing quote counts only before a comma or at the end.
            if (i + 1 == rest.size()) {
                cell = std::move(quoted);
                pos = text.size();
                return false;
            }
            if (rest[i + 1] == ',') {
                cell = std::move(quoted);
                // Steps over the closing quote at `i` and the comma behind it. For "a",b read from
                // 0 the closing quote is at 2, so `pos` becomes 4, where b starts.
                pos += i + 2;
                return true;
            }
            // A quote followed by anything else means the cell was not quoted after all. What was
            // gathered is dropped and the cell is read again as plain text, quotes included, up to
            // the next comma: "ab"c,d gives "ab"c. A quote that is never closed ends up there too.
            break;
        }
    }
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
        cell.assign(rest);
        pos = text.size();
        return false;
    }
    cell.assign(rest.substr(0, comma));
    pos += comma + 1;
    return true;
}

} // namespace

// Answers exactly `count` cells whatever the text holds, so the caller can store a full row. Cells
// beyond `count` are ignored.
std::vector<std::string> SplitLayoutCells(std::string_view textValue, std::size_t count) {
    std::vector<std::string> cells;
    cells.reserve(count);
    std::size_t pos = 0;
    std::string cell;
    while (cells.size() < count) {
        if (NextCell(textValue, pos, cell)) {
            cells.push_back(cell);
            continue;
        }
        // The text has run out, and its last piece fills the remaining places. After a closing
        // comma that piece is empty: "a,b," with a count of 4 gives a, b and two empty cells.
        // Without it, "a,b" gives a, b, b, b.
        while (cells.size() < count)
            cells.push_back(cell);
    }
    return cells;
}

std::vector<std::string> SplitCaptions(std::string_view textValue) {
    std::vector<std::string> captions;
    std::size_t pos = 0;
    std::string cell;
    // Stopping once `pos` reaches the end keeps the closing comma from adding an empty caption:
    // "a,b," gives two captions, while "a,,b" gives three with an empty one between.
    while (pos < textValue.size()) {
        const bool more = NextCell(textValue, pos, cell);
        captions.push_back(cell);
        if (!more)
            break;
    }
    return captions;
}

// Blank parts are dropped and the others trimmed, so "x| |y|" gives x and y and a closing bar does
// no harm.
std::vector<std::string> SplitBarList(std::string_view textValue) {
    std::vector<std::string> items;
    if (textValue.empty())
        return items;
    for (std::string_view part : SplitAt(textValue, '|'))
        if (!text::TrimView(part).empty())
            items.emplace_back(text::TrimView(part));
    return items;
}

// Reading and writing the layout of a grid ----------------------------------------------------

namespace {

// Count keys read as far as they are a number ("12.0" is 12); 0 when missing or not a number.
int ReadCount(vcl::TCustomIniFile& ini, std::string_view section) {
    const std::string value = text::Trim(ini.ReadString(section, "Count", "0"));
    // Takes an optional sign and the digits after it. A negative count can come out, but callers
    // either ask for more than 0 or compare with a count that is never negative, so it acts like a
    // missing section.
    std::size_t n = 0;
    if (n < value.size() && (value[n] == '-' || value[n] == '+'))
        ++n;
    while (n < value.size() && value[n] >= '0' && value[n] <= '9')
        ++n;
    int count = 0;
    if (!text::TryStrToInt(std::string_view(value).substr(0, n), count))
        return 0;
    return count;
}

// A file that cannot be read gives empty text, which ReadLayout then treats as a layout without
// any keys, falling back on its built-in values and not on the grid's default text.
std::string ReadFileText(const std::string& path) {
    std::string bytes;
    if (!text::ReadDataFile(path, bytes))
        return {};
    return text::DecodeFileText(bytes).Text;
}

// Gives "", "1", "2" or "12"; ReadLayout looks at the first and last character, which covers each
// of these.
std::string GridLineText(TGridLines lines) {
    std::string s;
    if (lines & glHorzLine)
        s += '1';
    if (lines & glVertLine)
        s += '2';
    return s;
}

TGridLines GridLineOfChar(char c) {
    return c == '1' ? glHorzLine : c == '2' ? glVertLine : 0;
}

// The layout file as it is on disk: its path, found without regard to case, or empty.
std::string ExistingFile(const std::string& path) {
    const std::filesystem::path p(path);
    return FindFileInFolder(p.parent_path().string(), p.filename().string());
}

} // namespace

void THvGrid::ReadHiddenList(std::string_view key, text::TStringList& list) {
    // Asked for before the list is cleared, so that an error about the path leaves the old list
    // standing.
    const std::string path = param_->IniParaInfo().LayoutPath();
    list.Clear();
    // The list comes from the file on disk alone. Without a file it ends up empty, even while
    // ReadLayout takes its other values from the default text.
    if (ExistingFile(path).empty())
        return;
    vcl::TIniFile disk(path);
    for (const std::string& item : SplitBarList(disk.ReadString("Param", key, "")))
        list.Add(item);
}

// Loading has no rollback. After a failure the row map is put in order before the view maps are
// rebuilt from it and the cells filled, and then the same exception goes on to the caller.
void THvGrid::LoadLayout(bool withData) {
    try {
        ReadLayout(withData);
    } catch (...) {
        // The layout stays partly applied, but the view keeps showing what the maps say.
        if (loaded_) {
            NormaliseRowMap();
            RebuildViewMaps();
            FillView();
        }
        throw;
    }
}

void THvGrid::ReadLayout(bool withData) {
    TGridParam& p = *param_;
    // A bad name or folder raises here, before the grid has been touched.
    const std::string path = p.IniParaInfo().LayoutPath();
    const std::string onDisk = ExistingFile(path);
    TMemoryIniFile ini(onDisk.empty() ? p.DefaultParam().Text() : ReadFileText(onDisk));

    // Must come before the column entries, whose loop looks up each caption in this list.
    ReadHiddenList("NoViewColums", noViewColums_);

    const std::string captionText = ini.ReadString("TitleCaption", "Caption", "");
    if (!captionText.empty()) {
        std::vector<std::string> captions = SplitCaptions(captionText);
        for (std::string& c : captions)
            c = TranslateCaption(c);
        ApplyItems(captions);
    }
    // Taken only after the file's captions are applied, since they may change the number of
    // columns. The checks of column entries, widths and key column below all use the new number.
    const int cols = DataColCount();

    if (const int count = ReadCount(ini, "ColInfo"); count > 0) {
        if (count != cols)
            throw EHvGridError("列数:" + std::to_string(cols) +
                               "，列信息:" + std::to_string(count) + " 不匹配！");
        auto& entries = colInfo_.Entries();
        // Declared outside the loop on purpose: it carries the last readable values from one entry
        // to the next, and the first entry starts from what column 0 had. The loop stores by plain
        // index, so colInfo_ must already hold an entry for each caption.
        TColInfoItem item = entries.empty() ? TColInfoItem{} : entries[0];
        for (int i = 0; i < cols; ++i) {
            ReadColItemText(ini.ReadString("ColInfo", "Item" + std::to_string(i), ""), item);
            // The reference column may lie anywhere: the cell rules check it where it is used.
            if (!ColumnInRange(item.DataCol))
                throw EHvGridError("列信息错误,请与管理员联系！");
            // The hiding is done on a copy. Done on `item`, it could pass on to the next column
            // when that column's own flags are unreadable.
            TColInfoItem stored = item;
            // Looked up by data column, not by position `i`, because the entries stand in display
            // order. The comparison is exact apart from outer blanks and uses the caption as the
            // grid holds it, after translation.
            const std::string caption = text::Trim(items_[static_cast<std::size_t>(item.DataCol)]);
            for (std::size_t h = 0; h < noViewColums_.Count(); ++h)
                if (text::Trim(noViewColums_[h]) == caption) {
                    stored.Visible = false;
                    stored.InMenu = false;
                }
            entries[static_cast<std::size_t>(i)] = stored;
        }
    }

    if (withData) {
        if (const int count = ReadCount(ini, "Data"); count > 0) {
            rowInfo_.Clear();
            // One more than the records, for the caption row: 3 records need entries 0 to 3. The
            // fresh entries point at their own rows, and that order stays unless the file has a
            // RowInfo section of just this size.
            rowInfo_.SetCount(count + 1);
            if (ReadCount(ini, "RowInfo") == count + 1) {
                TRowInfoItem item = rowInfo_.Entries()[0];
                for (int i = 0; i <= count; ++i) {
                    ReadRowItemText(ini.ReadString("RowInfo", "Item" + std::to_string(i), ""),
                                    item);
                    if (item.DataRow < 0 || item.DataRow > count)
                        throw EHvGridError("行信息错误！");
                    rowInfo_.Entries()[static_cast<std::size_t>(i)] = item;
                }
            }
            // Cutting down to the caption row first drops the old records, so the rows added next
            // start empty.
            data_.SetRowCount(1);
            data_.SetRowCount(count + 1);
            for (int r = 1; r <= count; ++r) {
                const std::vector<std::string> cells =
                    SplitLayoutCells(ini.ReadString("Data", "Item" + std::to_string(r), ""),
                                     static_cast<std::size_t>(cols));
                const std::vector<std::string_view> views(cells.begin(), cells.end());
                data_.SetRow(r, views);
            }
            // The rows now hold other records, so whatever refers to them by number has to go: -1
            // matches no column and marks the key index as not built, the saved row order is
            // dropped, and so are the lit cells.
            keyIndexCol_ = -1;
            savedRowInfo_.reset();
            judge_->Clear();
            RecomputeDealTotals();
        }
    }

    // Param, in this order.
    if (const int delay = ini.ReadInteger("Param", "ChgDelayTime", 0); delay > 0)
        p.SetChgDelayTime(delay);
    // Widths are kept by data column, so they are taken only when the section was written for the
    // same number of columns. A single missing width becomes 20.
    if (ReadCount(ini, "ColWidth") == cols)
        for (int c = 0; c < cols; ++c)
            dataWidths_[static_cast<std::size_t>(c)] =
                ini.ReadInteger("ColWidth", "Col" + std::to_string(c), 20);
    // From here to the default sizes a missing key generally resets the setting to the value given
    // in the call; only the selection colour falls back on its present value. The fonts and most
    // colours further down are left as they are when their key is missing.
    p.SetChangeRowColorFlag(ini.ReadBool("Param", "ChangeRowColorFlag", false));
    p.SetOldRowColor(ini.ReadInteger("Param", "OldColor", 0));
    p.SetEvenRowColor(ini.ReadInteger("Param", "EvenColor", 0));
    // Row selection has no key of its own; it follows the row colouring flag just read.
    SetSelRow(p.ChangeRowColorFlag());
    SetSelRowColor(ini.ReadInteger("Param", "SelectColor", selRowColor_));
    p.SetChangeFirstRowColor(ini.ReadBool("Param", "ChangeFirstRowColorFlag", false));
    p.SetOldFirstRowColor(ini.ReadInteger("Param", "OldFirstColor", 0));
    p.SetEvenFirstRowColor(ini.ReadInteger("Param", "EvenFirstColor", 0));
    p.SetTitleLineColor(ini.ReadInteger("Param", "TitleLineColor", 0xFFFFFF));
    p.SetTitleLineFlag(ini.ReadBool("Param", "TitleLine", false));
    p.SetRowMoveFlag(ini.ReadBool("Param", "RowMoveFlag", true));
    p.SetColMoveFlag(ini.ReadBool("Param", "ColMoveFlag", true));
    p.SetIntegerFlag(ini.ReadBool("Param", "InterFlag", true));
    // A deal count column outside the columns only switches the stale test and the totals off.
    p.SetDealNumCol(ini.ReadInteger("Param", "DealNumCol", 8));
    p.SetDefRowHeight(ini.ReadInteger("Param", "DefaultRowHeight", 24));
    p.SetDefColWidth(ini.ReadInteger("Param", "DefaultColWidth", 64));
    SetDefaultRowHeight(p.DefRowHeight());
    SetDefaultColWidth(p.DefColWidth());
    // Both moving options are taken out first, so a flag that is off really switches its option
    // off while the other options stay.
    vcl::TGridOptions options = Options() & ~(vcl::goRowMoving | vcl::goColMoving);
    if (p.RowMoveFlag())
        options |= vcl::goRowMoving;
    if (p.ColMoveFlag())
        options |= vcl::goColMoving;
    SetOptions(options);
    // An absent font keeps the present one, but a malformed one raises and ends the load with the
    // settings before it already applied.
    const auto readFont = [&](std::string_view key, vcl::TFont& font) {
        const std::string value = ini.ReadString("Param", key, "");
        if (!value.empty())
            ReadFontText(value, font);
    };
    readFont("FirstRowFont", p.FirstRowFont());
    readFont("FirstColFont", p.FirstColFont());
    readFont("GridFont", p.GridFont());
    const auto readColor = [&](std::string_view key, auto set) {
        const std::string value = ini.ReadString("Param", key, "");
        if (!value.empty())
            set(ReadColorText(value));
    };
    readColor("FirstRowColor", [&](vcl::TColor c) { p.SetFirstRowColor(c); });
    // SaveLayout writes this key with the same spelling. Changing it on one side only would make
    // existing files lose the first column's colour.
    readColor("FistColColor", [&](vcl::TColor c) { p.SetFirstColColor(c); });
    readColor("GridLineColor", [&](vcl::TColor c) { p.SetGridLineColor(c); });
    SetColor(ReadColorText(ini.ReadString("Param", "BackColor", "clblack")));
    if (const std::string a = ini.ReadString("Param", "TitleAlignment", ""); !a.empty())
        p.SetTitleAlignment(AlignmentOfText(a));
    if (const std::string a = ini.ReadString("Param", "ValueAlignment", ""); !a.empty())
        p.SetValueAlignment(AlignmentOfText(a));
    // The lines named in the file are added to those already on. "12" gives 1 | 2, both kinds; in
    // "1" the first and last character are the same one.
    if (const std::string g = ini.ReadString("Param", "GridLine", ""); !g.empty())
        p.SetGridLine(p.GridLine() | GridLineOfChar(g.front()) | GridLineOfChar(g.back()));
    if (const std::string d = ini.ReadString("Param", "Delimiter", ""); !d.empty())
        p.SetDelimiter(d.front());
    if (const std::string n = ini.ReadString("Param", "NewAutoAdd", ""); !n.empty())
        p.SetNewAutoAdd(n.front() == '1');
    // -1 stands for a missing key and keeps the present column. Any other value outside the
    // columns raises, since records are merged by this column.
    if (const int key = ini.ReadInteger("Param", "KeyIndex", -1); key != -1) {
        if (!ColumnInRange(key))
            throw EHvGridError("列信息错误,请与管理员联系！");
        p.SetKeyIndex(key);
    }
    // -1 again means missing; other negative values are raised to 0.
    if (const int strip = ini.ReadInteger("Param", "StripSect", -1); strip != -1)
        p.SetStripSect(std::max(0, strip));
    p.SetUseWareColor(ini.ReadBool("Param", "UseWareColor", false));
    std::string colors = ini.ReadString("Param", "WareColorList", "");
    // The bars SaveLayout puts behind each entry become line breaks, so that SetText splits the
    // text back into entries.
    std::replace(colors.begin(), colors.end(), '|', '\n');
    p.WareColorList().SetText(colors);

    // Read ahead of RefreshView so that the view is refreshed with the new list in place.
    ReadHiddenList("NoViewWareList", noViewWareList_);
    RefreshView();
    // Only notes the key column and its direction as the current sort; nothing is sorted in this
    // block.
    if (sorted_) {
        sortedCol_ = p.KeyIndex();
        sortMode_ = keySortMode_;
    }
}

void THvGrid::SaveLayout(bool withData) {
    const TGridParam& p = *param_;
    vcl::TIniFile ini(p.IniParaInfo().LayoutPath());
    // The writes run up to EndUpdate as one update. If any of them throws, the update is cancelled
    // and the exception passed on.
    ini.BeginUpdate();
    try {
        ini.WriteString("TitleCaption", "Caption", JoinLayoutCells(items_.Strings()));
        const int cols = DataColCount();
        ini.WriteInteger("ColWidth", "Count", cols);
        for (int c = 0; c < cols; ++c) {
            // The width on screen wins over the stored one, as the user may have dragged it; a
            // hidden column keeps its stored width. With data columns 2 and 0 in view, column 1 is
            // written from dataWidths_. If two view columns show the same data column, the later
            // one counts.
            int width = dataWidths_[static_cast<std::size_t>(c)];
            for (int v = 0; v < static_cast<int>(viewCols_.size()) && v < ColCount(); ++v)
                if (DataColOfView(v) == c)
                    width = ColWidths(v);
            ini.WriteInteger("ColWidth", "Col" + std::to_string(c), width);
        }
        // Entries are written in display order, hidden ones included, so their positions in the
        // file carry the column order.
        ini.WriteInteger("ColInfo", "Count", colInfo_.Count());
        for (int i = 0; i < colInfo_.Count(); ++i)
            ini.WriteString("ColInfo", "Item" + std::to_string(i), ColItemText(colInfo_.Items(i)));
        if (withData) {
            // The caption row is not counted, and items are numbered from 1 to match the data
            // rows, as ReadLayout expects.
            ini.WriteInteger("Data", "Count", DataRowCount() - 1);
            for (int r = 1; r < DataRowCount(); ++r)
                ini.WriteString("Data", "Item" + std::to_string(r),
                                JoinLayoutCells(data_.Fields(r)));
        }
        ini.WriteString("Param", "FirstRowFont", FontText(p.FirstRowFont()));
        ini.WriteString("Param", "FirstColFont", FontText(p.FirstColFont()));
        ini.WriteString("Param", "GridFont", FontText(p.GridFont()));
        ini.WriteString("Param", "FirstRowColor", vcl::ColorToString(p.FirstRowColor()));
        ini.WriteString("Param", "FistColColor", vcl::ColorToString(p.FirstColColor()));
        ini.WriteString("Param", "GridLineColor", vcl::ColorToString(p.GridLineColor()));
        ini.WriteString("Param", "BackColor", vcl::ColorToString(Color()));
        ini.WriteString("Param", "Delimiter", std::string(1, p.Delimiter()));
        ini.WriteInteger("Param", "KeyIndex", p.KeyIndex());
        ini.WriteInteger("Param", "StripSect", p.StripSect());
        ini.WriteString("Param", "NewAutoAdd", p.NewAutoAdd() ? "1" : "0");
        ini.WriteString("Param", "TitleAlignment", AlignmentText(p.TitleAlignment()));
        ini.WriteString("Param", "ValueAlignment", AlignmentText(p.ValueAlignment()));
        ini.WriteString("Param", "GridLine", GridLineText(p.GridLine()));
        ini.WriteBool("Param", "UseWareColor", p.UseWareColor());
        std::string colors;
        for (std::size_t i = 0; i < p.WareColorList().Count(); ++i)
            colors += p.WareColorList()[i] + "|";
        ini.WriteString("Param", "WareColorList", colors);
        ini.EndUpdate();
    } catch (...) {
        ini.CancelUpdate();
        throw;
    }
}

// Answers true or throws; it never answers false, so a failure reaches the caller as an exception.
bool THvGrid::SaveLayoutAsDefault() {
    // Runs as an update of its own, finished before the file is opened again below. If the second
    // part fails, the plain layout has therefore already been saved.
    SaveLayout(false);
    const TGridParam& p = *param_;
    vcl::TIniFile ini(p.IniParaInfo().LayoutPath());
    ini.BeginUpdate();
    try {
        ini.WriteString("Default", "UseDefault", "Yes");
        ini.WriteString("Default", "FirstRowFont", FontText(p.FirstRowFont()));
        ini.WriteString("Default", "FirstColFont", FontText(p.FirstColFont()));
        ini.WriteString("Default", "GridFont", FontText(p.GridFont()));
        ini.WriteString("Default", "FirstRowColor", vcl::ColorToString(p.FirstRowColor()));
        ini.WriteString("Default", "FistColColor", vcl::ColorToString(p.FirstColColor()));
        ini.WriteString("Default", "GridLineColor", vcl::ColorToString(p.GridLineColor()));
        ini.WriteString("Default", "TitleAlignment", AlignmentText(p.TitleAlignment()));
        ini.WriteString("Default", "ValueAlignment", AlignmentText(p.ValueAlignment()));
        ini.WriteString("Default", "GridLine", GridLineText(p.GridLine()));
        // These four go to Param and not to Default because ReadLayout looks for them there. The
        // colours are written as plain RGB numbers, since it reads them with ReadInteger and not
        // as colour names.
        ini.WriteBool("Param", "ChangeRowColorFlag", p.ChangeRowColorFlag());
        ini.WriteInteger("Param", "OldColor", vcl::ColorToRGB(p.OldRowColor()));
        ini.WriteInteger("Param", "EvenColor", vcl::ColorToRGB(p.EvenRowColor()));
        ini.WriteInteger("Param", "SelectColor", vcl::ColorToRGB(SelRowColor()));
        ini.EndUpdate();
    } catch (...) {
        ini.CancelUpdate();
        throw;
    }
    return true;
}
