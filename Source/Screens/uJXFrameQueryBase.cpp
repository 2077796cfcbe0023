/*
 * Turns a function code into a server request and the answer's records into grid rows.
 * SetQueryCode looks the code up and prepares the request text, key fields and grid; RunQuery puts
 * the password into a copy, sends it, and has RefillGrid clear the grid and call FillRows.
 * FillRows hands the records to a TRowAppender, which stores them in chunks, while UpdateRow
 * merges one pushed record into the row that TRowKeyIndex finds by key. Between these steps a row
 * travels as NAME=value pairs separated by PairDelimiter. InitFrame has to run before a query,
 * because it creates queryData_, and DoneFrame releases it.
 */
#include "Screens/uJXFrameQueryBase.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "Controls/uUIColors.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXDataObjects.h"
#include "Module/uJXLoginData.h"
#include "Module/uMessageUnit.h"
#include "Module/uProtocolManager.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SecretText.h"
#include "Platform/Text/StringList.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Dialogs.h"
#include "Screens/uXMLGrid.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>

using namespace vcl;

// ---- what both families share

void ShowQueryMessage(std::string_view text) {
    vcl::ShowMessageBox(text, vcl::ApplicationTitle(), miNone);
}

n7::TN7Panel* StyleQueryToolBar(TFrameQueryBase& frame) {
    // a thin frame, so the tool bar's panels have the height of its controls
    frame.N7ContainerTool->SetFrameWidth(2);
    auto* label = vcl::Create<n7::TN7Panel>(&frame);
    label->SetName("pnlCondition");
    label->SetParent(frame.N7ContainerTool);
    label->SetAlign(alLeft);
    label->SetWidth(80);
    label->SetAlignment(taLeftJustify);
    label->SetBevelOuter(bvNone);
    label->SetCaption("  查询条件");
    label->Font().SetName(UIColors.UI_FONT_DEFAULT_NAME);
    label->Font().SetColor(UIColors.UI_COLOR_DEFAULT_FONT);
    frame.btnQuery->SetTag(77);
    // The button starts 8 pixels right of the label: 80 + 8 = 88.
    frame.btnQuery->SetLeft(label->Width() + 8);
    // VCL colours are written blue, green, red: 0x5561FD is red FD, green 61, blue 55.
    frame.btnQuery->SetFlatButtonColor(0x5561FD);
    frame.btnQuery->SetFrameColor(0x5561FD);
    frame.btnQuery->Font().SetName("微软雅黑");
    // A negative height sets the height of the characters themselves, without the leading that a
    // positive one includes.
    frame.btnQuery->Font().SetHeight(-15);
    frame.btnQuery->Font().SetColor(clWhite);
    frame.btnExport->SetVisible(false);
    frame.btnPreview->SetVisible(false);
    return label;
}

void InitQueryFormatter(TFrameCxDBGridBase& frame) {
    TSelfParams& params = SelfParams();
    TMemFormatCxGrid& formatter =
        frame.CreateFormatter(params.StringDict(), params.GridDict(), true, true);
    formatter.AppPath = params.GetAppPath();
    // Without a user root the layout name has no folder in front and is just the module name with
    // ".dat".
    const TPathsBase* userRoot = params.Paths().UserRoot();
    formatter.LayoutFileName = (userRoot ? userRoot->Root() : std::string()) +
                               std::string(TSelfBaseParams::ModuleName) + ".dat";
}

// Null stands for both a dictionary that is not there and a code it does not know, so callers need
// a single test.
const TFunctionCodeItem* FindQueryItem(std::string_view group, std::string_view code) {
    const TFunctionCodeXML* functions = SelfParams().FunctionCodeDict();
    const TFunctionCodeItem* item = nullptr;
    if (!functions || !functions->FindFunction(group, code, item))
        return nullptr;
    return item;
}

// Blank items are dropped and the rest trimmed: "A, ,B" gives "A" and "B".
std::vector<std::string> SplitCommaList(std::string_view text) {
    std::vector<std::string> items;
    for (std::string& item : text::SplitDelimited(text, ','))
        if (!text::TrimView(item).empty())
            items.push_back(text::Trim(item));
    return items;
}

// Both Ctrl and Shift must be down; a further modifier does not prevent the match. The key is a
// virtual key code, so 'H' matches whatever the Caps Lock state.
bool IsQueryInfoKey(std::uint16_t key, TShiftState shift) {
    return key == 'H' && (shift & (ssCtrl | ssShift)) == (ssCtrl | ssShift);
}

std::string QueryInfoText(std::string_view code, std::string_view grid, std::string_view protocol) {
    return "功能码：" + std::string(code) + "    节点名: " + std::string(grid) + "    协议号：" +
           std::string(protocol);
}

namespace {

// Marks a name the dataset has no column for. It is cached like a real index, so unknown names are
// looked up once too.
constexpr std::size_t NoField = static_cast<std::size_t>(-1);

// Calls f(name, value) for each NAME=value pair of a byte-1 text, both trimmed; pairs without
// "=" or a name are skipped. Quoted items are valid during the call only.
template <typename F> void ForEachPair(std::string_view pairs, F&& f) {
    text::ForEachDelimited(pairs, PairDelimiter, '"', [&](std::string_view item) {
        // The first "=" splits the pair, so "A=b=c" gives the value "b=c".
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            return;
        const std::string_view name = text::TrimView(item.substr(0, eq));
        // The whole item goes along as a third argument: by its address AddPairs can tell a view
        // into the scanned text from a temporary unquoted copy.
        if (!name.empty())
            f(name, text::TrimView(item.substr(eq + 1)), item);
    });
}

std::string JoinComma(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty())
            out += ',';
        out += item;
    }
    return out;
}

// The place of a stored record in the cursor order.
std::size_t PositionOf(const data::TDataSet& ds, std::size_t record) {
    // Without an index the cursor follows the stored order, so both numbers are equal. With one,
    // the positions are searched from the start, at a cost that grows with the row count.
    if (ds.IndexFieldName().empty())
        return record;
    for (std::size_t position = 0; position < ds.RecordCount(); ++position)
        if (ds.RecordAtPosition(position) == record)
            return position;
    return record;
}

// Accepts a decimal number only, and the whole trimmed text must be used up: "12" gives 12, while
// "12a" and an empty text give 0, which RunQuery takes as nothing to send.
std::uint16_t CommandOf(std::string_view alias) {
    const std::string_view t = text::TrimView(alias);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size())
        return 0;
    return static_cast<std::uint16_t>(value);
}

// The pairs of `request` whose names are listed, and a "TRADEPWD" pair, get `password` as
// value, in place; with `appendTradePwd` a "TRADEPWD" pair is appended when there is none.
std::string WithPassword(std::string_view request, const std::vector<std::string>& fields,
                         std::string_view password, bool appendTradePwd) {
    std::string out;
    // Room for one password per listed field and one for the appended pair is taken at the start,
    // so that growth does not leave copies of the password in released buffers. The 12 covers the
    // delimiter and the nine characters of "TRADEPWD=". Wiping the returned string is up to the
    // caller.
    text::ReserveWiping(out, request.size() + (fields.size() + 1) * (password.size() + 12));
    bool tradePwd = false;
    std::size_t start = 0;
    // The "<=" gives a trailing delimiter its empty last item, so the text is rebuilt exactly.
    // After the last item start becomes size + 1 and the loop ends.
    while (start <= request.size()) {
        std::size_t end = request.find(PairDelimiter, start);
        if (end == std::string_view::npos)
            end = request.size();
        const std::string_view item = request.substr(start, end - start);
        const std::size_t eq = item.find('=');
        const std::string_view name = text::TrimView(item.substr(0, eq));
        if (start > 0)
            out += PairDelimiter;
        bool isPassword = text::SameText(name, "TRADEPWD");
        tradePwd = tradePwd || isPassword;
        for (const std::string& field : fields)
            isPassword = isPassword || text::SameText(name, field);
        // Only the part after "=" is replaced; an item without "=" is copied as it is. With "|"
        // for the delimiter, the field PWD and the password x, "A=1|PWD=old" becomes "A=1|PWD=x",
        // and appendTradePwd then adds "|TRADEPWD=x".
        if (isPassword && eq != std::string_view::npos) {
            out.append(item.substr(0, eq + 1));
            out.append(password);
        } else {
            out.append(item);
        }
        start = end + 1;
    }
    if (appendTradePwd && !tradePwd) {
        if (!out.empty())
            out += PairDelimiter;
        out.append("TRADEPWD=").append(password);
    }
    return out;
}

} // namespace

// The dataset must already be in insert or edit state. Columns the pairs do not name keep their
// value, which makes UpdateRow's edit a merge; names without a column are ignored, and the last of
// a repeated name wins.
void SetRowFields(data::TDataSet& ds, std::string_view pairs) {
    ForEachPair(pairs, [&](std::string_view name, std::string_view value, std::string_view) {
        if (data::TField* field = ds.FindField(name))
            field->SetAsString(value);
    });
}

// The appender keeps a reference, so the dataset must outlive it. A fill ends with Flush, so that
// the last, partly filled chunk is stored as well.
TRowAppender::TRowAppender(data::TDataSet& dataSet) : dataSet_(dataSet) {}

// Finds the column index through a cache keyed by the upper-case name. Cached indexes are not
// checked again, so the dataset's columns must stay the same while the appender is in use.
std::size_t TRowAppender::FieldOf(std::string_view name) {
    std::string key = text::UpperCase(name);
    const auto it = fields_.find(key);
    if (it != fields_.end())
        return it->second;
    const data::TField* field = dataSet_.FindField(name);
    const std::size_t index = field ? field->Index() : NoField;
    fields_.emplace(std::move(key), index);
    return index;
}

// Rows are stored a few hundred at a time: what they point into stays in the cache.
constexpr std::size_t ChunkRows = 256;

// The cell buffer needs room for one chunk at most, the dataset for all the rows. With 1000 rows
// of 20 fields that is 256 * 20 = 5120 cells and 1000 further records.
void TRowAppender::Reserve(std::size_t rows) {
    cells_.reserve(std::min(rows, ChunkRows) * dataSet_.FieldCount());
    dataSet_.Reserve(dataSet_.RecordCount() + rows);
}

// Remembers the name last seen at each place within a row. Rows of one answer tend to repeat their
// names in the same order, so a plain comparison replaces the map lookup. Places must be asked for
// from 0 upwards without gaps, because the list grows by one entry at a time.
std::size_t TRowAppender::FieldAt(std::size_t place, std::string_view name) {
    if (place == lastNames_.size())
        lastNames_.emplace_back();
    auto& [lastName, lastField] = lastNames_[place];
    // names are short: compared in place, not through a call
    if (lastName.size() != name.size() || !std::equal(name.begin(), name.end(), lastName.begin())) {
        lastName = name;
        lastField = FieldOf(name);
    }
    return lastField;
}

void TRowAppender::Add(std::string_view pairs) {
    Add(pairs, {}, 0);
}

// `lines` describes the first `known` characters of `pairs`, so only the rest is parsed. If
// `lines` is empty, `known` is ignored and the whole text is parsed.
void TRowAppender::Add(std::string_view pairs, const std::vector<TDataRecord::TLineSpan>& lines,
                       std::size_t known) {
    const std::size_t width = dataSet_.FieldCount();
    const std::size_t row = text_.size();
    text_.append(pairs);
    // Rows from AddValues can lie between text rows, so each text row notes its row number within
    // the chunk.
    textRows_.push_back(rows_);
    // These cells stay blank until Flush. text_ may move while it grows, so values_ holds offsets
    // for now: a value at 5 in a row that starts at 100 is kept as 105.
    cells_.resize(cells_.size() + width);
    const std::size_t first = values_.size();
    values_.resize(first + width);
    std::size_t place = 0;
    for (const TDataRecord::TLineSpan& line : lines) {
        const std::size_t field = FieldAt(place++, pairs.substr(line.Name, line.NameLength));
        if (field != NoField)
            values_[first + field] = {static_cast<std::uint32_t>(row + line.Value),
                                      line.ValueLength, false};
    }
    AddPairs(first, row, lines.empty() ? 0 : known, place);
    RowAdded();
}

// Parses the row's text from `from` on. `place` continues the count of the lines already taken, so
// that FieldAt compares each name with the one at the same place in the previous row.
void TRowAppender::AddPairs(std::size_t first, std::size_t row, std::size_t from,
                            std::size_t place) {
    const std::string_view pairs = std::string_view(text_).substr(row);
    const auto pair = [&](std::string_view name, std::string_view value, std::string_view item) {
        const std::size_t field = FieldAt(place++, name);
        if (field == NoField)
            return;
        // a quoted item lives only during the call: its value is kept aside
        if (item.data() < pairs.data() || item.data() >= pairs.data() + pairs.size()) {
            // The offset is taken before the append, so it points at the value about to be added.
            values_[first + field] = {static_cast<std::uint32_t>(unquoted_.size()),
                                      static_cast<std::uint32_t>(value.size()), true};
            unquoted_.append(value);
            return;
        }
        values_[first + field] = {static_cast<std::uint32_t>(value.data() - text_.data()),
                                  static_cast<std::uint32_t>(value.size()), false};
    };
    ForEachPair(pairs.substr(std::min(from, pairs.size())), pair);
}

// Sets pairs that are added to each record given afterwards. They are parsed once here, and they
// win over the record's own values of the same name, as they would at the end of its text.
void TRowAppender::SetRecordTail(std::string_view pairs) {
    // the cells of the rows so far point into the old tail
    Flush();
    tail_.assign(pairs);
    tailValues_.clear();
    tailPairs_.clear();
    ForEachPair(tail_, [&](std::string_view name, std::string_view value, std::string_view) {
        if (const std::size_t field = FieldOf(name); field != NoField) {
            // Offsets are kept instead of views because tailValues_ can still move while later
            // pairs are added.
            tailPairs_.push_back({field, tailValues_.size(), value.size()});
            tailValues_.append(value);
        }
    });
}

void TRowAppender::ReadHeads(const TDataRecord::TLayout& layout) {
    // Sharing ownership keeps the layout alive, so its address cannot be reused by another layout
    // and pass the pointer comparison in AddValues by mistake.
    layout_ = layout.shared_from_this();
    headFields_.clear();
    const auto hasZero = [](std::string_view s) {
        return std::memchr(s.data(), 0, s.size()) != nullptr;
    };
    straight_ = !hasZero(layout.Text) && !hasZero(layout.Keys);
    for (const std::string& head : layout.Heads) {
        const std::size_t eq = head.find('=');
        // A head must end at its first "=": in "NAME=" eq is 4 and the size 5. "NAME=x" fails with
        // 5 against 6, and "NAME" fails because npos + 1 wraps to 0. One head that fails sends all
        // records of this layout through the text path.
        straight_ = straight_ && eq + 1 == head.size() && !hasZero(head);
        const std::string_view name = text::TrimView(std::string_view(head).substr(0, eq));
        headFields_.push_back(name.empty() ? NoField : FieldOf(name));
    }
    keyField_ = FieldOf("KEY");
}

// Adds a record by column position, without writing out and parsing its text. All the refusals
// come before cells_ grows, so after false no partial row is left and the caller can take the text
// path.
bool TRowAppender::AddValues(const TDataRecord& record) {
    const TDataRecord::TLayout* layout = record.Layout();
    if (!layout)
        return false;
    if (layout != layout_.get())
        ReadHeads(*layout);
    bool keyLine = false;
    std::string_view key;
    // a record without heads or key line may be blank, which the text tells
    if (!straight_ || !record.ReadValues(keyLine, key, recordValues_) ||
        (headFields_.empty() && !keyLine))
        return false;
    // Cells are views, not copies: what key and recordValues_ point to must stay in place until
    // the next Flush.
    const std::size_t first = cells_.size();
    cells_.resize(first + dataSet_.FieldCount());
    // As the record's text is read back: its lines in order, each a name, "=" and a value, both
    // trimmed, the last of a name winning; then the pairs that follow the record.
    if (keyLine && keyField_ != NoField)
        cells_[first + keyField_] = text::TrimView(key);
    // With 5 heads and 3 values, heads 0 to 2 take the values and heads 3 and 4 become empty. With
    // 3 heads and 5 values, values 3 and 4 are read below as NAME=value lines.
    const std::size_t heads = std::min(headFields_.size(), recordValues_.size());
    for (std::size_t i = 0; i < heads; ++i)
        if (headFields_[i] != NoField)
            cells_[first + headFields_[i]] = text::TrimView(recordValues_[i]);
    // the heads beyond the values name empty ones
    for (std::size_t i = heads; i < headFields_.size(); ++i)
        if (headFields_[i] != NoField)
            cells_[first + headFields_[i]] = {};
    // values beyond the heads are lines of their own
    std::size_t place = 0;
    for (std::size_t i = heads; i < recordValues_.size(); ++i) {
        const std::string_view line = recordValues_[i];
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view name = text::TrimView(line.substr(0, eq));
        if (name.empty())
            continue;
        const std::size_t field = FieldAt(place++, name);
        if (field != NoField)
            cells_[first + field] = text::TrimView(line.substr(eq + 1));
    }
    for (const TTailPair& pair : tailPairs_)
        cells_[first + pair.Field] = std::string_view(tailValues_).substr(pair.Offset, pair.Length);
    RowAdded();
    return true;
}

void TRowAppender::Add(const TDataRecord& record) {
    if (AddValues(record))
        return;
    record.WriteDelimitedText(recordText_, PairDelimiter, &spans_);
    // Only the record's own text is covered by the spans; its length tells Add where the appended
    // tail begins and parsing has to start.
    const std::size_t known = recordText_.size();
    recordText_.append(tail_);
    if (!text::TrimView(recordText_).empty())
        Add(recordText_, spans_, known);
}

void TRowAppender::RowAdded() {
    if (++rows_ == ChunkRows)
        Flush();
}

void TRowAppender::Flush() {
    const std::size_t width = dataSet_.FieldCount();
    // The texts no longer grow at this point, so offsets can become views. With a width of 10 and
    // text rows at 0 and 2 of the chunk, values 10 to 19 belong to the second text row and fill
    // cells 20 to 29.
    for (std::size_t i = 0; i < textRows_.size(); ++i)
        for (std::size_t f = 0; f < width; ++f) {
            const TValue& v = values_[i * width + f];
            cells_[textRows_[i] * width + f] =
                std::string_view(v.Unquoted ? unquoted_ : text_).substr(v.Offset, v.Length);
        }
    // Runs on each way out, failures included, because rows left in the buffers would be stored
    // again by the next Flush. The cached names, the layout and the tail are kept for the rows to
    // come.
    const auto done = [this] {
        rows_ = 0;
        text_.clear();
        unquoted_.clear();
        values_.clear();
        textRows_.clear();
        cells_.clear();
    };
    if (width == 0 || cells_.empty()) {
        done();
        return;
    }
    try {
        dataSet_.AppendRows(cells_);
    } catch (...) {
        // the rows before the one that did not convert are kept, as a row at a time would
        try {
            // This retry relies on AppendRows keeping no rows when it throws; otherwise the good
            // rows would be stored twice. The row that fails here throws its own error from the
            // inner catch.
            for (std::size_t r = 0; r * width < cells_.size(); ++r)
                dataSet_.AppendTexts(
                    std::span<const std::string_view>(cells_).subspan(r * width, width));
        } catch (...) {
            done();
            throw;
        }
        // Reached only if the retry stored each row without an error; the first error is still
        // passed on.
        done();
        throw;
    }
    done();
}

// Replaces the grid's rows by what `fill` adds. A standard exception from `fill` is held back
// until the end, so the update and busy states are closed, `after` still runs, and the rows stored
// before the failure stay visible.
void RefillGrid(TFrameQueryBase& frame, const std::function<void()>& fill,
                const std::function<void()>& after) {
    TMemFormatCxGrid* formatter = frame.Formatter();
    std::string error;
    frame.BeginBusy();
    if (formatter)
        formatter->BeginUpdate();
    try {
        if (formatter)
            formatter->Clear();
        fill();
    } catch (const std::exception& e) {
        // Drops a row that was still being entered or edited when the failure came, before the
        // filter is applied.
        if (TMemDataSet* ds = formatter ? formatter->DataSet() : nullptr)
            ds->Cancel();
        error = e.what();
    }
    // The filter is set while the update is still open, so the view is released with the filter
    // already in force.
    frame.ApplyFilter();
    if (formatter)
        formatter->EndUpdate();
    frame.EndBusy();
    if (after)
        after();
    const data::TDataSet* ds = formatter ? formatter->DataSet() : nullptr;
    if (!text::TrimView(frame.FrameCaption()).empty()) {
        const std::string format = SelfParams().Values()->GetValue("v2025");
        ShowStatusText(text::FormatText(format, {frame.FrameCaption(),
                                                 static_cast<std::int64_t>(
                                                     ds && ds->Active() ? ds->RecordCount() : 0)}),
                       0);
    }
    if (frame.cxGridDBTableView->DataController().RowCount() > 0)
        frame.cxGridDBTableView->SetFocusedRow(0);
    // The failure goes to the log only and is not raised again, so the caller continues as after a
    // successful fill.
    if (!error.empty())
        SelfParams().Logs().WriteLog(text::FormatText("数据更新失败,原因:%s", {error}));
}

// ---- the row key index

void TRowKeyIndex::Reset() {
    // With no dataset noted, the next Sync cannot match and builds the index again from record 0.
    dataSet_ = nullptr;
    fieldNames_.clear();
    fields_.clear();
    indexed_ = 0;
    rows_.clear();
}

// The delimiter keeps the key parts apart: without it the values "1", "23" and "12", "3" would
// both read "123".
std::string TRowKeyIndex::StoredKey(std::size_t record) const {
    std::string key;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0)
            key += PairDelimiter;
        key += fields_[i]->StoredText(record);
    }
    return key;
}

void TRowKeyIndex::Sync(data::TDataSet& ds, const std::vector<std::string>& keyFields) {
    // Another dataset, other key fields or fewer rows than indexed force a rebuild. Otherwise only
    // new rows are read: with 100 indexed and 103 present, records 100 to 102. Rows replaced
    // without a drop in the count go unnoticed here and are caught by the check in Find.
    if (dataSet_ != &ds || fieldNames_ != keyFields || ds.RecordCount() < indexed_) {
        Reset();
        for (const std::string& name : keyFields)
            fields_.push_back(&ds.FieldByName(name));
        // Noted only after all fields were found. If FieldByName raises, dataSet_ stays null and
        // the next call starts afresh.
        dataSet_ = &ds;
        fieldNames_ = keyFields;
    }
    for (; indexed_ < ds.RecordCount(); ++indexed_)
        rows_.emplace(StoredKey(indexed_), indexed_); // the first of equal keys stays
}

std::size_t TRowKeyIndex::Find(data::TDataSet& ds, const std::vector<std::string>& keyFields,
                               const std::vector<std::string>& values) {
    Sync(ds, keyFields);
    std::string key;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const data::TField& field = *fields_[i];
        data::TCell cell;
        // Each value passes through the field's cell type and back to text, so it is compared in
        // the form the field gives it. A missing value counts as empty.
        data::TextToCell(field.Def(), i < values.size() ? values[i] : std::string(), cell);
        if (i > 0)
            key += PairDelimiter;
        key += data::CellToText(field.Def(), cell);
    }
    // The first pass may meet an outdated entry, which leads to a rebuild; the second searches the
    // fresh index. A key that is not in the map ends the search at once.
    for (int pass = 0; pass < 2; ++pass) {
        const auto it = rows_.find(key);
        if (it == rows_.end())
            return NoRow;
        // The count is tested first, so that StoredKey does not read a record that no longer
        // exists.
        if (it->second < ds.RecordCount() && StoredKey(it->second) == key)
            return it->second;
        // the rows changed under the index
        Reset();
        Sync(ds, keyFields);
    }
    return NoRow;
}

// ---- the trade family

TJXFrameQueryBase::TJXFrameQueryBase(TComponent* owner) : TFrameQueryBase(owner) {
    SetUpQueryFrame(*this);
}

TJXFrameQueryBase::~TJXFrameQueryBase() = default;

void TJXFrameQueryBase::InitFrame() {
    TFrameQueryBase::InitFrame();
    queryData_ = std::make_unique<TQueryStringDataGeneral>();
    queryData_->SetOwner(Handle());
    // Holds until SetQueryCode puts the function's own key fields in its place.
    keyFields_ = {"KEY"};
    InitQueryFormatter(*this);
    SkinControls(N7Container);
}

void TJXFrameQueryBase::RefreshFrame() {
    TFrameQueryBase::RefreshFrame();
    if (SelfParams().Config().AutoQuery)
        DoQuery();
}

void TJXFrameQueryBase::DoneFrame() {
    keyFields_.clear();
    operation_.reset();
    // The index points to the dataset and its fields, so it is emptied before the base takes the
    // frame down. queryData_ goes last, and the methods that use it test it for null.
    keyIndex_.Reset();
    TFrameQueryBase::DoneFrame();
    queryData_.reset();
}

// The zero command code makes RunQuery return at once, and without key fields UpdateRow drops
// pushed records. The caption and the grid name are left as they were.
void TJXFrameQueryBase::ClearQuery() {
    requestText_.clear();
    passwordFields_.clear();
    extraFieldNames_.clear();
    commandCode_ = 0;
    keyFields_.clear();
}

void TJXFrameQueryBase::SetQueryCode(std::string_view code) {
    if (text::SameText(code, queryCode_))
        return;
    // Stored even if the lookup fails, so setting the same unknown code again returns early with
    // the query still cleared.
    queryCode_ = std::string(code);
    const TFunctionCodeItem* item = FindQueryItem(QueryFrameGroup, queryCode_);
    if (!item) {
        ClearQuery();
        return;
    }
    TSelfParams& params = SelfParams();
    SetFrameCaption(item->FunctionName);
    // Comm1 lists the key fields separated by commas, FunctionAlias carries the command number as
    // text, and Comm2 further down names the extra fields worked out for each row.
    keyFields_ = SplitCommaList(item->Comm1);
    commandCode_ = CommandOf(item->FunctionAlias);
    // The request is kept without the password: its fields stay empty until a query fills a
    // copy of the text.
    passwordFields_.clear();
    requestText_.clear();
    if (const TProtocolManager* protocols = params.ProtocolManager()) {
        const TProtInfo* protocol = nullptr;
        // Password fields are recognised by the placeholder in their expression, so a protocol may
        // give them any name.
        if (protocols->FindProtocol(item->ProtocolID, protocol) && protocol)
            for (const TProtItem& field : protocol->Items)
                if (TProtocolManager::PlaceholderOf(field.Expressions) ==
                    TProtocolManager::TPlaceholder::TradePwd)
                    passwordFields_.push_back(text::Trim(field.FieldName));
        std::string built = protocols->BuildRequest(item->ProtocolID);
        // The built text may already contain the password. It is wiped on leaving the block, and
        // only the copy with emptied password fields is kept.
        const text::TWipeOnExit wipe(built);
        requestText_ = WithPassword(built, passwordFields_, "", false);
    }
    extraFieldNames_ = item->Comm2;
    // The next lookup takes its field pointers anew, even if the dataset and the key names turn
    // out the same for the new grid.
    keyIndex_.Reset();
    SetGridName(item->GridID);
}

void TJXFrameQueryBase::PrepareRow(std::string& record) {
    if (!rowAction_.empty())
        AppendRowAction(record);
}

// Answering true promises that PrepareRow only appends, and appends the same text to every record:
// FillRows then calls it once on an empty string and uses the result as the tail of all records.
bool TJXFrameQueryBase::TakesPairsStraight() const {
    return false;
}

void TJXFrameQueryBase::NotifyProgress(int kind, std::int64_t value) {
    if (SelfParams().ShortcutTactic().GetFlag(TShortcutTactic::NoProcessBarFlag) || !ModuleHost)
        return;
    const auto count = static_cast<std::int32_t>(queryData_ ? queryData_->RecordCount() : 0);
    switch (kind) {
    case QueryNotifyStart:
    case QueryNotifyEnd:
        // Start and end both report position 0; only the progress kind passes its value on.
        ModuleHost->QueryNotify(count, 0);
        break;
    case QueryNotifyProgress:
        ModuleHost->QueryNotify(count, static_cast<std::int32_t>(value));
        break;
    default:
        break;
    }
}

void TJXFrameQueryBase::RunQuery() {
    if (commandCode_ == 0 || !queryData_)
        return;
    queryData_->SetKeyFields(JoinComma(keyFields_));
    bool ok = false;
    {
        // Each guard is declared after its string, so it is destroyed first and wipes the text
        // before the string releases it. The block ends before the answer is handled, so neither
        // copy lives through the grid fill.
        std::string password = Params().User().GetPassword();
        const text::TWipeOnExit wipePassword(password);
        std::string request = WithPassword(requestText_, passwordFields_, password, true);
        const text::TWipeOnExit wipeRequest(request);
        ok = queryData_->Query(commandCode_, request);
    }
    // A failed query returns before RefillGrid, so the grid keeps the rows of the last successful
    // one.
    if (!ok) {
        ShowStatusText(queryData_->GetLastError(), 1);
        return;
    }
    const auto count = static_cast<std::int64_t>(queryData_->RecordCount());
    RefillGrid(
        *this,
        [&] {
            NotifyProgress(QueryNotifyStart, count);
            FillRows();
        },
        [&] { NotifyProgress(QueryNotifyEnd, count); });
}

void TJXFrameQueryBase::FillRows() {
    TMemFormatCxGrid* formatter = Formatter();
    TMemDataSet* ds = formatter ? formatter->DataSet() : nullptr;
    if (!ds || !ds->Active() || !queryData_)
        return;
    TRowAppender rows(*ds);
    rows.Reserve(queryData_->RecordCount());
    // Extra fields are resolved from each record's own text, so the path without text is open only
    // if there are none.
    if (TakesPairsStraight() && text::TrimView(extraFieldNames_).empty()) {
        std::string tail;
        PrepareRow(tail);
        rows.SetRecordTail(tail);
        for (std::size_t i = 0; i < queryData_->RecordCount(); ++i)
            if (const TDataRecord* record = queryData_->GetRecord(i))
                rows.Add(*record);
        rows.Flush();
        return;
    }
    std::vector<TDataRecord::TLineSpan> lines;
    std::string record, original;
    for (std::size_t i = 0; i < queryData_->RecordCount(); ++i) {
        queryData_->GetRecordText(i, record, lines);
        // Kept to find out whether PrepareRow only appended. If it changed the front part, the
        // line offsets no longer fit and the whole text is parsed.
        original.assign(record);
        PrepareRow(record);
        if (text::TrimView(record).empty())
            continue;
        // Resolved after PrepareRow, so extra fields can also draw on what it added.
        record += ResolveFieldValues(extraFieldNames_, record);
        // where the record's own text is still there, its lines need no reading again
        if (!lines.empty() && std::string_view(record).starts_with(original))
            rows.Add(record, lines, original.size());
        else
            rows.Add(record);
    }
    rows.Flush();
}

void TJXFrameQueryBase::UpdateRow(std::string_view pushed) {
    std::string record(pushed);
    PrepareRow(record);
    if (text::TrimView(record).empty())
        return;
    record += ResolveFieldValues(extraFieldNames_, record);
    // Without key fields the record cannot be matched to a row, so it is dropped rather than
    // appended as a possible duplicate.
    if (keyFields_.empty())
        return;
    std::vector<std::string> values;
    for (const std::string& field : keyFields_)
        values.push_back(GetDelimitedValue(field, record, PairDelimiter));
    TMemFormatCxGrid* formatter = Formatter();
    TMemDataSet* ds = formatter ? formatter->DataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    const std::size_t found = keyIndex_.Find(*ds, keyFields_, values);
    // one change notice for the whole merge
    ds->DisableControls();
    try {
        if (found == TRowKeyIndex::NoRow) {
            ds->Append();
        } else {
            // Find gives the stored record number, while RecNo counts from 1 in cursor order:
            // record 4 at position 2 has RecNo 3.
            ds->SetRecNo(PositionOf(*ds, found) + 1);
            ds->Edit();
        }
        SetRowFields(*ds, record);
        ds->Post();
    } catch (...) {
        // The unfinished edit is cancelled and the controls are enabled again before the error
        // goes on; otherwise the grid would stay cut off from later changes.
        ds->Cancel();
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

void TJXFrameQueryBase::DoQuery() {
    RunQuery();
}

void TJXFrameQueryBase::cxGridDBTableViewKeyDown(grid::TcxGridDBTableView&, std::uint16_t& key,
                                                 TShiftState shift) {
    if (!IsQueryInfoKey(key, shift))
        return;
    char number[16];
    // At least two hex digits are shown: command 10 reads 0x0a and 1000 reads 0x3e8.
    std::snprintf(number, sizeof number, "0x%.2x", static_cast<unsigned>(commandCode_));
    MessageBox(QueryInfoText(queryCode_, GridName(), number));
}

// The pair is built once here and reaches the OPT column when PrepareRow next runs for a fill or a
// pushed record; rows already in the grid do not change.
void TJXFrameQueryBase::SetRowAction(std::string_view caption) {
    rowAction_ = "OPT=" + ReplaceWords(caption);
}

void TJXFrameQueryBase::AppendRowAction(std::string& record) const {
    // The leading delimiter separates the pair from any text before it. On an empty record it only
    // makes an empty first item, which ForEachPair skips.
    record += PairDelimiter;
    record += rowAction_;
}

std::string TJXFrameQueryBase::FocusedText(std::string_view fieldName) const {
    return text::Trim(cxGridDBTableView->FocusedValue(fieldName));
}

// Cancels what the focused row stands for. `action` supplies the message codes, the columns to
// read and the request's parameter names, so one flow serves differing cancel protocols.
void TJXFrameQueryBase::CancelFromRow(const TCancelAction& action) {
    // While the grid is being refilled, the focused row may be gone or belong to the old answer.
    if (Busy())
        return;
    TSelfParams& params = SelfParams();
    TShortcutTactic& shortcut = params.ShortcutTactic();
    const TMessageClass& messages = *params.Message();
    if (shortcut.GetFlag(TShortcutTactic::CancelMsgBoxFlag)) {
        const std::string question =
            text::FormatText(messages.GetText(action.AskCode),
                             {FocusedText(action.AskFields[0]), FocusedText(action.AskFields[1]),
                              FocusedText(action.AskFields[2])});
        if (params.Box().Ask(question, 0) != 1)
            return;
    }
    // Read before the request is sent, so the result text names the row the cancel was started
    // from.
    const std::string number = FocusedText(action.NumberField);
    std::string request =
        std::string(action.ParamNames[0]) + "=" + FocusedText(action.RowFields[0]) + PairDelimiter +
        std::string(action.ParamNames[1]) + "=" + FocusedText(action.RowFields[1]);
    // Created at the first cancel and reused for later ones until DoneFrame releases it.
    if (!operation_)
        operation_ = std::make_unique<TOperationDataGeneral>();
    const bool ok = operation_->ExecuteProtocol(action.Protocol, request);
    const std::string result = ok ? text::FormatText(messages.GetText(action.SuccessCode), {number})
                                  : text::FormatText(messages.GetText(action.FailureCode),
                                                     {number, operation_->GetLastError()});
    if (params.LogsTactic().GetFlag(TLogsTactic::CancelLogFlag))
        params.LogsTactic().WriteInfoLog(result, TLogsTactic::CancelLogKind);
    // Success and failure are both reported to the order window, whatever the box and log flags
    // say.
    params.WindowMessages().SendText(DownOrderFrameHandle, result, pcTextLine, 0, pmSend);
    // The cancel's own box flags of the settings screen, not the order's.
    if (ok) {
        if (shortcut.GetFlag(TShortcutTactic::CancelOverMsgBoxFlag))
            params.Box().ShowInfo(result);
        // Only a successful cancel reloads the rows; after a failure the grid and its focus stay
        // as they are.
        Requery();
    } else if (shortcut.GetFlag(TShortcutTactic::CancelErrorOverMsgBoxFlag)) {
        params.Box().ShowError(result);
    }
}
