/*
 * Keeps rows in memory column by column and moves one cursor over them. Each field holds null
 * flags and one typed array; a text column stores offset and length spans into a single character
 * buffer. Edits collect in buffer_ and reach the columns in Post, while the bulk appends write to
 * the columns directly. A row has a storage index and a cursor position, which differ only while
 * an index field is set and order_ maps one to the other. Cursor moves and changes of data are
 * announced through Changed, which holds notices back while controls are disabled.
 */
#include "Platform/Data/DataSet.h"

#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <type_traits>

namespace data {
namespace {

// Copies `n` bytes without a library call for the short texts of most values: two moves of a
// word (or half or quarter of one) that may overlap.
void CopyShort(char* to, const char* from, std::size_t n) {
    // Both words are loaded before either is stored. For n = 5 the 4-byte moves cover bytes 0-3
    // and 1-4; the overlap writes the same bytes twice, and nothing outside the n bytes is
    // touched.
    const auto pair = [&](auto word) {
        constexpr std::size_t w = sizeof word;
        decltype(word) head, tail;
        std::memcpy(&head, from, w);
        std::memcpy(&tail, from + n - w, w);
        std::memcpy(to, &head, w);
        std::memcpy(to + n - w, &tail, w);
    };
    if (n > 16)
        std::memcpy(to, from, n);
    else if (n >= 8)
        pair(std::uint64_t{});
    else if (n >= 4)
        pair(std::uint32_t{});
    else if (n >= 2)
        pair(std::uint16_t{});
    else if (n == 1)
        *to = *from;
}

} // namespace

// ---- TField ----

TField::TField(TDataSet& owner, TFieldDef def, std::size_t index)
    : owner_(owner), def_(std::move(def)), index_(index), kind_(ValueKindOf(def_.Type)) {}

// `record` is a storage index, not a cursor position; the caller keeps it in range.
TCell TField::Stored(std::size_t record) const {
    TCell cell;
    Load(record, cell);
    return cell;
}

// Clears the cell first, so nothing of its previous value survives when it is reused for another
// row.
void TField::Load(std::size_t record, TCell& cell) const {
    cell.Clear();
    if (nulls_[record])
        return;
    cell.Null = false;
    switch (kind_) {
    case TValueKind::vkInteger:
        cell.Int = ints_[record];
        break;
    case TValueKind::vkFloat:
        cell.Float = floats_[record];
        break;
    default:
        cell.Text = TextAt(record);
        break;
    }
}

// A replaced text is not removed from chars_: the row's span just points to the newly added copy,
// and the old bytes stay until PackTexts runs.
void TField::Store(std::size_t record, TCell&& cell) {
    nulls_[record] = cell.Null;
    switch (kind_) {
    case TValueKind::vkInteger:
        ints_[record] = cell.Null ? 0 : cell.Int;
        break;
    case TValueKind::vkFloat:
        floats_[record] = cell.Null ? 0 : cell.Float;
        break;
    default:
        texts_[record] = cell.Null ? NullText() : AddText(cell.Text);
        break;
    }
}

// Adds one value at the end of this column only. The caller must do the same for each other field
// before raising rowCount_, or the columns no longer line up.
void TField::Push(TCell&& cell) {
    nulls_.push_back(cell.Null);
    switch (kind_) {
    case TValueKind::vkInteger:
        ints_.push_back(cell.Null ? 0 : cell.Int);
        break;
    case TValueKind::vkFloat:
        floats_.push_back(cell.Null ? 0 : cell.Float);
        break;
    default:
        texts_.push_back(cell.Null ? NullText() : AddText(cell.Text));
        break;
    }
}

void TField::PushText(std::string_view text) {
    PushTexts(&text, 1, 1);
}

void TField::PushConverted(std::string_view text) {
    TCell cell;
    TextToCell(def_, text, cell);
    Push(std::move(cell));
}

// Adds rows to the null flags and to the one array this kind uses, for FillTexts to overwrite.
// They stay outside the dataset until rowCount_ is raised.
void TField::PrepareRows(std::size_t rows) {
    const std::size_t n = nulls_.size() + rows;
    nulls_.resize(n);
    switch (kind_) {
    case TValueKind::vkInteger:
        ints_.resize(n);
        break;
    case TValueKind::vkFloat:
        floats_.resize(n);
        break;
    default:
        texts_.resize(n);
        break;
    }
}

// Leaves chars_ alone, so the caller must cut it back itself. The arrays this kind does not use
// are empty, and the min keeps resize from growing them.
void TField::DropRows(std::size_t rows) {
    nulls_.resize(rows);
    ints_.resize(std::min(ints_.size(), rows));
    floats_.resize(std::min(floats_.size(), rows));
    texts_.resize(std::min(texts_.size(), rows));
}

// One loop per kind of conversion; texts in their common forms are stored without a TCell.
void TField::FillTexts(std::size_t row, const std::string_view* texts, std::size_t stride,
                       std::size_t count, std::string& chars, std::size_t textBytes) {
    // The rows from `row` on must already exist through PrepareRows. Span offsets are relative to
    // `chars`, which is either the field's own buffer or that of one part, whose offsets
    // AdoptTexts shifts later. For the plain text types textBytes must cover the sum of the text
    // lengths.
    std::uint8_t* const nulls = nulls_.data() + row;
    const auto each = [&](auto&& put) {
        for (std::size_t i = 0; i < count; ++i)
            put(i, texts[i * stride]);
    };
    const auto addText = [&](std::string_view text) {
        const TTextSpan span{static_cast<std::uint32_t>(chars.size()),
                             static_cast<std::uint32_t>(text.size())};
        chars.append(text);
        return span;
    };
    // The slow path for a single text: TextToCell decides on the value or throws, and a null is
    // stored as zero or as an empty span.
    const auto converted = [&](std::size_t i, std::string_view text) {
        TCell cell;
        TextToCell(def_, text, cell);
        nulls[i] = cell.Null;
        switch (kind_) {
        case TValueKind::vkInteger:
            ints_[row + i] = cell.Null ? 0 : cell.Int;
            break;
        case TValueKind::vkFloat:
            floats_[row + i] = cell.Null ? 0 : cell.Float;
            break;
        default:
            texts_[row + i] = addText(cell.Null ? std::string_view() : cell.Text);
            break;
        }
    };
    // the common forms a run at a time; each text they leave goes through the full conversion
    const auto numbers = [&](auto* column) {
        // QuickReadColumn reports how many texts it read before one it left. With 10 texts of
        // which the fifth is unusual, it reads 4, `converted` takes index 4 and the next run
        // starts at 5. Each round consumes at least one text, so the loop ends even when nothing
        // is read quickly.
        std::size_t i = 0;
        while (i < count) {
            const std::size_t read =
                QuickReadColumn(def_, texts + i * stride, stride, count - i, column + i);
            std::fill_n(nulls + i, read, std::uint8_t{0});
            i += read;
            if (i < count) {
                converted(i, texts[i * stride]);
                ++i;
            }
        }
    };
    switch (def_.Type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob: {
        // Only ftString has a length limit here; 0 means the text is stored whole.
        const std::size_t size = def_.Type == TFieldType::ftString ? def_.Size : 0;
        TTextSpan* const spans = texts_.data() + row;
        // room for all of them first, so that each short text is copied in place
        std::size_t at = chars.size();
        // This sizes the buffer for the full lengths, an upper bound since fitting can only
        // shorten a text. No growth happens inside the loop, so the pointer `to` stays valid.
        chars.resize(at + textBytes);
        char* const to = chars.data();
        each([&](std::size_t i, std::string_view text) {
            if (size > 0 && text.size() > size)
                text = FitToCodePageBytes(text, size);
            spans[i] = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(text.size())};
            CopyShort(to + at, text.data(), text.size());
            at += text.size();
            // An empty text counts as null; KeyCell follows the same rule, so an empty search key
            // finds these rows.
            nulls[i] = text.empty();
        });
        // Gives back the bytes that were set aside for texts cut to the field size.
        chars.resize(at);
        break;
    }
    case TFieldType::ftBoolean:
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
        numbers(ints_.data() + row);
        break;
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        numbers(floats_.data() + row);
        break;
    default:
        each(converted);
        break;
    }
}

// Appends `count` values to this column, taking every stride-th text; AppendRows passes the row
// width as stride to walk one column of a row-major array. If a conversion throws, the column is
// put back to its former length.
void TField::PushTexts(const std::string_view* texts, std::size_t stride, std::size_t count) {
    // ReserveTexts has to run before PrepareRows, because it adds `count` to the present number of
    // rows itself.
    const std::size_t row = nulls_.size();
    // room for the texts of all of them at once
    const std::size_t bytes = kind_ == TValueKind::vkText ? ReserveTexts(texts, stride, count) : 0;
    // Read after ReserveTexts, which may pack the buffer and so change its size; an earlier value
    // would cut at the wrong place on failure.
    const std::size_t charsBefore = chars_.size();
    PrepareRows(count);
    try {
        FillTexts(row, texts, stride, count, chars_, bytes);
    } catch (...) {
        DropRows(row);
        chars_.resize(charsBefore);
        throw;
    }
}

// Joins the parts' buffers to the field's own and turns part-relative offsets into final ones.
// With 10 characters present and a first part of 4, offsets of the first part grow by 10 and those
// of the second by 14. Running it twice would shift the rows twice. The caller has checked that
// the total fits 32 bits.
void TField::AdoptTexts(std::size_t firstRow, std::span<const std::size_t> partRows,
                        std::span<std::string> partChars) {
    if (kind_ != TValueKind::vkText)
        return;
    std::size_t total = chars_.size();
    for (const std::string& c : partChars)
        total += c.size();
    chars_.reserve(total);
    std::size_t row = firstRow;
    for (std::size_t p = 0; p < partChars.size(); ++p) {
        const auto base = static_cast<std::uint32_t>(chars_.size());
        for (const std::size_t end = row + partRows[p]; row < end; ++row)
            texts_[row].Offset += base;
        chars_ += partChars[p];
    }
}

// Undoes an append, the text buffer included. A column that never received the extra rows is left
// as it is, which lets AppendRows call this on all fields after only some were filled.
void TField::Truncate(std::size_t rows) {
    // the texts of the dropped rows were added after those of the rows that stay
    if (rows < texts_.size()) {
        chars_.resize(texts_[rows].Offset);
        texts_.resize(rows);
    }
    nulls_.resize(std::min(nulls_.size(), rows));
    ints_.resize(std::min(ints_.size(), rows));
    floats_.resize(std::min(floats_.size(), rows));
}

// Offsets are 32 bits wide, so the buffer may hold at most 4294967295 bytes. When a text would
// pass that, packing first drops bytes no row refers to, and only then does the call fail. `text`
// must not view chars_ itself, since packing replaces that buffer.
TField::TTextSpan TField::AddText(std::string_view text) {
    constexpr std::size_t limit = std::numeric_limits<std::uint32_t>::max();
    if (chars_.size() + text.size() > limit) {
        PackTexts();
        if (chars_.size() + text.size() > limit)
            throw EDatabaseError("Field '" + def_.Name + "' cannot hold more text");
    }
    const TTextSpan span{static_cast<std::uint32_t>(chars_.size()),
                         static_cast<std::uint32_t>(text.size())};
    chars_.append(text);
    return span;
}

// Rebuilds the buffer from the live spans in row order, leaving out texts of erased or overwritten
// rows. Offsets change, so spans or views taken earlier are no longer valid.
void TField::PackTexts() {
    std::string packed;
    for (TTextSpan& span : texts_) {
        const std::string_view text = std::string_view(chars_).substr(span.Offset, span.Length);
        span.Offset = static_cast<std::uint32_t>(packed.size());
        packed.append(text);
    }
    chars_ = std::move(packed);
}

// Makes room for a whole batch and returns its byte count. Lengths are counted before any fitting,
// so the sum can be more than what is finally stored.
std::size_t TField::ReserveTexts(const std::string_view* texts, std::size_t stride,
                                 std::size_t count) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i)
        bytes += texts[i * stride].size();
    if (chars_.size() + bytes > std::numeric_limits<std::uint32_t>::max()) {
        PackTexts();
        if (chars_.size() + bytes > std::numeric_limits<std::uint32_t>::max())
            throw EDatabaseError("Field '" + def_.Name + "' cannot hold more text");
    }
    const std::size_t need = chars_.size() + bytes;
    if (need <= chars_.capacity())
        return bytes;
    // Growing by at least half keeps a long series of small appends from moving the buffer each
    // time.
    std::size_t room = std::max(need, chars_.capacity() + chars_.capacity() / 2);
    const std::size_t rows = texts_.size() + count;
    if (rows > 0 && reservedRows_ > rows) {
        // Projects the average text length so far onto the announced row count and adds an eighth.
        // With need = 2050, 100 rows and 1000 reserved, 2050 / 100 gives 20, so 20000 expected
        // bytes and 22500 reserved.
        const std::size_t expected = need / rows * reservedRows_;
        room = std::max(room, expected + expected / 8);
    }
    chars_.reserve(room);
    return bytes;
}

// The row count is remembered because text lengths are not known yet; ReserveTexts uses it once
// texts arrive.
void TField::Reserve(std::size_t rows) {
    reservedRows_ = rows;
    nulls_.reserve(rows);
    switch (kind_) {
    case TValueKind::vkInteger:
        ints_.reserve(rows);
        break;
    case TValueKind::vkFloat:
        floats_.reserve(rows);
        break;
    default:
        texts_.reserve(rows);
        break;
    }
}

// Rows behind the erased one move down by one storage index, so Delete must renumber order_ to
// match. The erased text's bytes stay in chars_.
void TField::Erase(std::size_t record) {
    const auto at = static_cast<std::ptrdiff_t>(record);
    nulls_.erase(nulls_.begin() + at);
    switch (kind_) {
    case TValueKind::vkInteger:
        ints_.erase(ints_.begin() + at);
        break;
    case TValueKind::vkFloat:
        floats_.erase(floats_.begin() + at);
        break;
    default:
        texts_.erase(texts_.begin() + at);
        break;
    }
}

// Also forgets the announced row count, so a Reserve made before Open has no effect on the text
// estimate.
void TField::ClearRows() {
    nulls_.clear();
    ints_.clear();
    floats_.clear();
    texts_.clear();
    chars_.clear();
    chars_.shrink_to_fit();
    reservedRows_ = 0;
}

// While editing or inserting, reads come from the edit buffer, so values already assigned are
// visible before Post. Otherwise the stored row under the cursor is read, or an empty cell when
// there is none.
TCell TField::Current() const {
    if (owner_.state_ == TDataSetState::dsEdit || owner_.state_ == TDataSetState::dsInsert)
        return owner_.buffer_[index_];
    const std::size_t record = owner_.CurrentRecord();
    return record == TDataSet::NoRow ? TCell{} : Stored(record);
}

// The gate for the setters and Clear: it hands out the buffer cell, so the columns stay unchanged
// until Post.
TCell& TField::Writable() {
    if (owner_.state_ != TDataSetState::dsEdit && owner_.state_ != TDataSetState::dsInsert)
        throw EDatabaseError("Dataset not in edit or insert mode (field '" + def_.Name + "')");
    return owner_.buffer_[index_];
}

bool TField::IsNull() const {
    return Current().Null;
}
std::string TField::AsString() const {
    return CellToText(def_, Current());
}
std::int64_t TField::AsInteger() const {
    return CellToInteger(def_, Current());
}
double TField::AsFloat() const {
    return CellToFloat(def_, Current());
}
bool TField::AsBoolean() const {
    return CellToBoolean(def_, Current());
}

// A text field is tried as a date and time, then as a time alone. Blank text gives 0 and anything
// else unreadable throws; a null or a non-text field takes the numeric conversion.
text::TDateTime TField::AsDateTime() const {
    const TCell cell = Current();
    if (kind_ != TValueKind::vkText || cell.Null)
        return CellToFloat(def_, cell);
    text::TDateTime value = 0;
    if (!TryTextToDateTime(cell.Text, value) && !TryTextToTime(cell.Text, value)) {
        if (text::TrimView(cell.Text).empty())
            return 0;
        throw EDatabaseError("'" + cell.Text + "' is not a valid date and time value for field '" +
                             def_.Name + "'");
    }
    return value;
}

void TField::SetAsString(std::string_view value) {
    TCell& cell = Writable();
    TextToCell(def_, value, cell);
}

void TField::SetAsInteger(std::int64_t value) {
    TCell& cell = Writable();
    IntegerToCell(def_, value, cell);
}

void TField::SetAsFloat(double value) {
    TCell& cell = Writable();
    FloatToCell(def_, value, cell);
}

void TField::SetAsBoolean(bool value) {
    TCell& cell = Writable();
    BooleanToCell(def_, value, cell);
}

void TField::SetAsDateTime(text::TDateTime value) {
    TCell& cell = Writable();
    DateTimeToCell(def_, value, cell);
}

void TField::Clear() {
    Writable().Clear();
}

// Reads a row by storage index regardless of cursor and edit state, so pending edits do not show.
// An index past the end gives an empty string.
std::string TField::StoredText(std::size_t record) const {
    if (record >= nulls_.size())
        return {};
    return CellToText(def_, Stored(record));
}

// ---- TDataSet ----

TDataSet::TDataSet() = default;
TDataSet::~TDataSet() = default;

void TDataSet::CheckActive() const {
    if (!Active())
        throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
    if (Active())
        throw EDatabaseError("Cannot perform this operation on an open dataset");
}

// Called ahead of moves, searches and appends: a pending edit or insert is posted, not discarded,
// so these calls can change data and send a notice before their own work begins.
void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        Post();
}

TField& TDataSet::AddField(std::string_view name, TFieldType type, std::uint16_t size) {
    CheckInactive();
    if (text::TrimView(name).empty())
        throw EDatabaseError("Field name missing");
    if (FindField(name))
        throw EDatabaseError("Duplicate field name '" + std::string(name) + "'");
    if (type == TFieldType::ftUnknown || static_cast<int>(type) > LastFieldTypeCode)
        throw EDatabaseError("Field '" + std::string(name) + "' is of an unknown type");
    // The field's index is the size before the insertion, hence its slot in fields_ and later in
    // buffer_. Fields are held by pointer, so references returned earlier survive growth of the
    // vector.
    fields_.push_back(
        std::make_unique<TField>(*this, TFieldDef{std::string(name), type, size}, fields_.size()));
    return *fields_.back();
}

void TDataSet::ClearFields() {
    CheckInactive();
    fields_.clear();
    indexName_.clear();
    // indexField_ points into the fields just destroyed and must not outlive them.
    indexField_ = nullptr;
}

TField* TDataSet::FindField(std::string_view name) const {
    for (const auto& f : fields_)
        if (text::SameText(f->FieldName(), name))
            return f.get();
    return nullptr;
}

TField& TDataSet::FieldByName(std::string_view name) const {
    if (TField* f = FindField(name))
        return *f;
    throw EDatabaseError("Field '" + std::string(name) + "' not found");
}

// Starts with no rows; opening an open dataset changes nothing. A chosen index field is kept, and
// order_ then grows along with the rows.
void TDataSet::Open() {
    if (Active())
        return;
    for (auto& f : fields_)
        f->ClearRows();
    buffer_.assign(fields_.size(), TCell{});
    rowCount_ = 0;
    position_ = 0;
    eof_ = bof_ = true;
    nextAutoInc_ = 1;
    order_.clear();
    state_ = TDataSetState::dsBrowse;
    Changed();
}

// Drops the rows along with any unposted edit. The field definitions and the index field stay for
// the next Open.
void TDataSet::Close() {
    if (!Active())
        return;
    for (auto& f : fields_)
        f->ClearRows();
    buffer_.clear();
    order_.clear();
    rowCount_ = 0;
    position_ = 0;
    eof_ = bof_ = true;
    state_ = TDataSetState::dsInactive;
    Changed();
}

// Translates a cursor position to a storage index; without an index the two are equal and order_
// is empty.
std::size_t TDataSet::RecordAt(std::size_t position) const {
    return indexField_ ? order_[position] : position;
}

// An insert has no stored row until Post, so it answers NoRow even when other rows exist.
std::size_t TDataSet::CurrentRecord() const {
    if (!Active() || rowCount_ == 0 || state_ == TDataSetState::dsInsert)
        return NoRow;
    return RecordAt(position_);
}

std::size_t TDataSet::RecNo() const {
    return CurrentRecord() == NoRow ? 0 : position_ + 1;
}

// Does no range check: callers pass a position below rowCount_. Landing on a row clears both end
// flags before handlers run, so they see the new state.
void TDataSet::MoveTo(std::size_t position, TDataChange change) {
    position_ = position;
    eof_ = bof_ = false;
    Changed(change);
}

void TDataSet::SetRecNo(std::size_t recNo) {
    CheckBrowseMode();
    if (recNo < 1 || recNo > rowCount_)
        throw EDatabaseError("Record " + std::to_string(recNo) + " not found");
    MoveTo(recNo - 1);
}

// Takes back the latest push. For a text column this relies on the last row's text being the tail
// of chars_, so it is not a general way to delete a row.
void TField::PopBack() {
    nulls_.pop_back();
    switch (kind_) {
    case TValueKind::vkInteger:
        ints_.pop_back();
        break;
    case TValueKind::vkFloat:
        floats_.pop_back();
        break;
    default:
        chars_.resize(texts_.back().Offset);
        texts_.pop_back();
        break;
    }
}

// Adds one row straight to the columns, without going through insert state. The row counts only
// once each field has its value, so a failure midway leaves the row count as it was.
void TDataSet::AppendTexts(std::span<const std::string_view> texts) {
    CheckBrowseMode();
    if (texts.size() != fields_.size())
        throw EDatabaseError("A row needs one value for each field");
    // Counts the fields that completed their push. The handler pops exactly those, since the field
    // that threw in PushText has already restored itself.
    std::size_t pushed = 0;
    try {
        for (; pushed < fields_.size(); ++pushed) {
            TField& f = *fields_[pushed];
            if (f.def_.Type != TFieldType::ftAutoInc) {
                f.PushText(texts[pushed]);
                continue;
            }
            TCell& cell = buffer_[pushed];
            TextToCell(f.def_, texts[pushed], cell);
            if (cell.Null) {
                cell.Null = false;
                cell.Int = nextAutoInc_;
            }
            // A given number moves the counter past itself and a smaller one leaves it: with the
            // counter at 5, a value of 40 makes it 41, while 3 keeps it at 5.
            nextAutoInc_ = std::max(nextAutoInc_, cell.Int + 1);
            f.Push(std::move(cell));
            cell.Clear();
        }
    } catch (...) {
        while (pushed > 0)
            fields_[--pushed]->PopBack();
        for (auto& cell : buffer_)
            cell.Clear();
        throw;
    }
    const std::size_t record = rowCount_++;
    const TDataChange added{TDataChange::TKind::dcRecord, record, true};
    if (indexField_) {
        // The row must already be stored, because the search reads its value from the column, and
        // must not yet be in order_.
        const std::size_t at = IndexPositionFor(record);
        order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(at), record);
        MoveTo(at, added);
    } else {
        MoveTo(record, added);
    }
}

// Adds many rows from a row-major array, all or none: on failure the row count, cursor, end flags
// and counter return to their former values. The fast path sends one notice for the batch, the
// row-wise path one per row.
void TDataSet::AppendRows(std::span<const std::string_view> texts) {
    CheckBrowseMode();
    const std::size_t width = fields_.size();
    if (width == 0 || texts.size() % width != 0)
        throw EDatabaseError("A row needs one value for each field");
    const std::size_t rows = texts.size() / width;
    // An index needs each row placed in order, and an auto-increment field needs the counter row
    // by row; neither fits filling a whole column at once.
    const bool byRow = indexField_ || std::any_of(fields_.begin(), fields_.end(), [](auto& f) {
                           return f->DataType() == TFieldType::ftAutoInc;
                       });
    const std::size_t before = rowCount_, position = position_;
    const std::int64_t nextAutoInc = nextAutoInc_;
    const bool eof = eof_, bof = bof_;
    // Works from any mixture of filled and unfilled columns. The saved position is valid again
    // because rows at or above `before` also leave order_.
    const auto dropAdded = [&] {
        for (std::size_t f = 0; f < width; ++f)
            fields_[f]->Truncate(before);
        std::erase_if(order_, [before](std::size_t r) { return r >= before; });
        rowCount_ = before;
        position_ = position;
        nextAutoInc_ = nextAutoInc;
        eof_ = eof;
        bof_ = bof;
    };
    if (byRow || rows <= 1) {
        try {
            for (std::size_t r = 0; r < rows; ++r)
                AppendTexts(texts.subspan(r * width, width));
        } catch (...) {
            dropAdded();
            throw;
        }
        return;
    }
    // Field by field: each column's loop runs one kind of conversion.
    try {
        // Field f starts at text f and steps by the row width: with 3 fields, field 1 reads texts
        // 1, 4, 7 and so on.
        for (std::size_t f = 0; f < width; ++f)
            fields_[f]->PushTexts(texts.data() + f, width, rows);
    } catch (const EDatabaseError&) {
        dropAdded();
        // Row by row again, so the error is that of the first bad text in row order.
        try {
            for (std::size_t r = 0; r < rows; ++r)
                AppendTexts(texts.subspan(r * width, width));
        } catch (...) {
            dropAdded();
            throw;
        }
        return;
    } catch (...) {
        dropAdded();
        throw;
    }
    // The rows become visible here, after all columns are complete, and the cursor goes to the
    // last of them.
    rowCount_ += rows;
    MoveTo(rowCount_ - 1, {});
}

void TDataSet::Reserve(std::size_t rows) {
    for (auto& f : fields_)
        f->Reserve(rows);
}

// Part-wise filling writes rows out of sequence, so it is open only to a dataset in browse state
// with neither an index nor an auto-increment field.
bool TDataSet::FillsInParts() const {
    return state_ == TDataSetState::dsBrowse && !indexField_ &&
           std::none_of(fields_.begin(), fields_.end(),
                        [](auto& f) { return f->DataType() == TFieldType::ftAutoInc; });
}

// Lays the new rows out part after part behind the existing ones. With 100 rows present and parts
// of 30 and 20, they start at 100 and 130. The columns get their full length now, while rowCount_
// stays unchanged until Commit.
TDataSet::TRowFiller::TRowFiller(TDataSet& ds, std::vector<std::size_t> partRows)
    : ds_(ds), before_(ds.rowCount_), partRows_(std::move(partRows)), partFirst_(partRows_.size()),
      partFilled_(partRows_.size(), 0) {
    if (!ds_.FillsInParts())
        throw EDatabaseError("Rows cannot be filled in parts here");
    std::size_t rows = 0;
    for (std::size_t p = 0; p < partRows_.size(); ++p) {
        partFirst_[p] = before_ + rows;
        rows += partRows_[p];
    }
    for (auto& f : ds_.fields_) {
        f->PrepareRows(rows);
        chars_.emplace_back(partRows_.size());
        charsBefore_.push_back(f->chars_.size());
    }
    adopted_.assign(ds_.fields_.size(), 0);
}

// Without a Commit the prepared rows and any adopted texts are removed again, so giving up halfway
// leaves the dataset as it was before.
TDataSet::TRowFiller::~TRowFiller() {
    if (committed_)
        return;
    for (std::size_t f = 0; f < ds_.fields_.size(); ++f) {
        ds_.fields_[f]->DropRows(before_);
        ds_.fields_[f]->chars_.resize(charsBefore_[f]);
    }
}

// Stores consecutive rows of one part. Different parts write to disjoint rows and to separate
// character buffers, so their calls may come in any order relative to each other; within one part,
// `first` must continue where the last call ended.
void TDataSet::TRowFiller::Fill(std::size_t part, std::size_t first,
                                std::span<const std::string_view> texts) {
    const std::size_t width = ds_.fields_.size();
    if (width == 0 || texts.size() % width != 0)
        throw EDatabaseError("A row needs one value for each field");
    const std::size_t rows = texts.size() / width;
    if (part >= partRows_.size() || first != partFilled_[part] || first + rows > partRows_[part])
        throw EDatabaseError("The rows of a part are filled in order, within the part");
    for (std::size_t f = 0; f < width; ++f) {
        TField& field = *ds_.fields_[f];
        std::string& chars = chars_[f][part];
        std::size_t bytes = 0;
        if (field.kind_ == TValueKind::vkText) {
            // room for the part's texts as the rows so far suggest, so they move rarely
            for (std::size_t r = 0; r < rows; ++r)
                bytes += texts[r * width + f].size();
            if (const std::size_t need = chars.size() + bytes; need > chars.capacity()) {
                // Estimates the part's total from its average so far: 2000 bytes after 100 of 1000
                // rows gives 20000, and 22500 with the extra eighth. An empty call at the start
                // never gets here, as zero bytes need no room, so the divisor is not zero.
                const std::size_t expected = need / (first + rows) * partRows_[part];
                chars.reserve(std::max(need, expected + expected / 8));
            }
        }
        field.FillTexts(partFirst_[part] + first, texts.data() + f, width, rows, chars, bytes);
    }
    partFilled_[part] = first + rows;
}

// Finishes the text of one field, once its parts are all filled. It may be called ahead of Commit,
// but only once for each field; the mark set at the end makes Commit skip it.
void TDataSet::TRowFiller::Adopt(std::size_t field) {
    TField& f = *ds_.fields_.at(field);
    std::size_t total = f.chars_.size();
    for (const std::string& c : chars_[field])
        total += c.size();
    // Each part's offsets fit on their own, but the joined buffer must stay within 32 bits as
    // well. Checked before anything is shifted.
    if (total > std::numeric_limits<std::uint32_t>::max())
        throw EDatabaseError("Field '" + f.FieldName() + "' cannot hold more text");
    f.AdoptTexts(before_, partRows_, chars_[field]);
    adopted_[field] = 1;
}

// Requires each part to be complete, adopts the remaining fields and only then raises rowCount_.
// Zero rows succeed without moving the cursor or sending a notice.
void TDataSet::TRowFiller::Commit() {
    if (partFilled_ != partRows_)
        throw EDatabaseError("Rows of a part were not filled");
    for (std::size_t f = 0; f < ds_.fields_.size(); ++f)
        if (!adopted_[f])
            Adopt(f);
    committed_ = true;
    std::size_t rows = 0;
    for (const std::size_t n : partRows_)
        rows += n;
    if (rows == 0)
        return;
    ds_.rowCount_ += rows;
    ds_.MoveTo(ds_.rowCount_ - 1);
}

// Leaves position_ alone, so Cancel returns to the row the cursor was on.
void TDataSet::Append() {
    CheckBrowseMode();
    for (auto& cell : buffer_)
        cell.Clear();
    state_ = TDataSetState::dsInsert;
}

// Copies the current row into the buffer. A call while already editing or inserting does nothing,
// which protects values assigned so far.
void TDataSet::Edit() {
    CheckActive();
    if (state_ != TDataSetState::dsBrowse)
        return;
    if (rowCount_ == 0)
        throw EDatabaseError("Cannot edit an empty dataset");
    const std::size_t record = CurrentRecord();
    for (auto& f : fields_)
        f->Load(record, buffer_[f->Index()]);
    state_ = TDataSetState::dsEdit;
}

// Equal values are ordered by storage index, the same order RebuildIndex produces. With rows 0 and
// 2 holding 5 and row 1 holding 9, a new row 3 with value 5 goes to position 2, after row 2. The
// record itself must be absent from order_.
std::size_t TDataSet::IndexPositionFor(std::size_t record) const {
    const TField& f = *indexField_;
    const TCell value = f.Stored(record);
    // the first position whose (value, record) comes after the record's own
    const auto it = std::upper_bound(
        order_.begin(), order_.end(), record, [&](std::size_t r, std::size_t other) {
            const int c = CompareCells(f.kind_, value, f.Stored(other));
            return c != 0 ? c < 0 : r < other;
        });
    return static_cast<std::size_t>(it - order_.begin());
}

// Moves the buffer into the columns: a new row at the end for an insert, the current row for an
// edit. In browse state it does nothing.
void TDataSet::Post() {
    CheckActive();
    if (state_ == TDataSetState::dsInsert) {
        for (auto& f : fields_) {
            TCell& cell = buffer_[f->Index()];
            if (f->DataType() == TFieldType::ftAutoInc) {
                if (cell.Null) {
                    cell.Null = false;
                    cell.Int = nextAutoInc_;
                }
                nextAutoInc_ = std::max(nextAutoInc_, cell.Int + 1);
            }
            f->Push(std::move(cell));
            cell.Clear();
        }
        const std::size_t record = rowCount_++;
        state_ = TDataSetState::dsBrowse;
        const TDataChange added{TDataChange::TKind::dcRecord, record, true};
        if (indexField_) {
            const std::size_t at = IndexPositionFor(record);
            order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(at), record);
            MoveTo(at, added);
        } else {
            MoveTo(record, added);
        }
    } else if (state_ == TDataSetState::dsEdit) {
        const std::size_t record = CurrentRecord();
        for (auto& f : fields_)
            f->Store(record, std::move(buffer_[f->Index()]));
        // Back in browse state before the notice goes out, so handlers read the stored row and not
        // the emptied buffer.
        state_ = TDataSetState::dsBrowse;
        if (indexField_) {
            // The row leaves its old place before the search, since its changed value may no
            // longer fit there and a binary search needs sorted input. position_ still names that
            // old place at this point.
            order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(position_));
            const std::size_t at = IndexPositionFor(record);
            order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(at), record);
            position_ = at;
        }
        MoveTo(position_, {TDataChange::TKind::dcRecord, record, false});
    }
}

void TDataSet::Cancel() {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    for (auto& cell : buffer_)
        cell.Clear();
    state_ = TDataSetState::dsBrowse;
    Changed();
}

// During an insert this only cancels, as no row is stored yet. During an edit the pending values
// are dropped together with the row.
void TDataSet::Delete() {
    CheckActive();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (rowCount_ == 0)
        throw EDatabaseError("Cannot perform this operation on an empty dataset");
    state_ = TDataSetState::dsBrowse;
    const std::size_t record = CurrentRecord();
    for (auto& f : fields_)
        f->Erase(record);
    --rowCount_;
    if (indexField_) {
        order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(position_));
        // Storage indices above the erased row have moved down by one. Deleting record 2 from the
        // order 4, 2, 0, 3, 1 leaves 4, 0, 3, 1, which becomes 3, 0, 2, 1.
        for (auto& r : order_)
            if (r > record)
                --r;
    }
    if (rowCount_ == 0) {
        position_ = 0;
        eof_ = bof_ = true;
        Changed();
    } else {
        // The cursor keeps its position and so lands on the following row, or on the new last row
        // if the final one was deleted.
        MoveTo(std::min(position_, rowCount_ - 1), {});
    }
}

void TDataSet::First() {
    CheckBrowseMode();
    position_ = 0;
    bof_ = true;
    eof_ = rowCount_ == 0;
    Changed({TDataChange::TKind::dcScroll});
}

void TDataSet::Last() {
    CheckBrowseMode();
    position_ = rowCount_ == 0 ? 0 : rowCount_ - 1;
    eof_ = true;
    bof_ = rowCount_ == 0;
    Changed({TDataChange::TKind::dcScroll});
}

// On the last row the cursor stays put and only eof_ is raised, without a notice. A loop that runs
// until eof_ therefore sees the last row before it stops.
void TDataSet::Next() {
    CheckBrowseMode();
    if (position_ + 1 < rowCount_) {
        MoveTo(position_ + 1);
    } else {
        eof_ = true;
        bof_ = rowCount_ == 0;
    }
}

// Mirrors Next at the front: the first row stays current and bof_ is raised. On an empty dataset
// both flags are set.
void TDataSet::Prior() {
    CheckBrowseMode();
    if (position_ > 0 && rowCount_ > 0) {
        MoveTo(position_ - 1);
    } else {
        bof_ = true;
        eof_ = rowCount_ == 0;
    }
}

namespace {

// The key of a locate: a text kind takes the text as it stands, the others convert.
TCell KeyCell(const TField& field, std::string_view value) {
    TCell cell;
    if (ValueKindOf(field.DataType()) == TValueKind::vkText) {
        cell.Null = value.empty();
        cell.Text.assign(value);
    } else {
        TextToCell(field.Def(), value, cell);
    }
    return cell;
}

} // namespace

// All fields must match. A null matches only a null, and the options affect text fields alone.
bool TDataSet::RowMatches(std::size_t record, std::span<TField* const> fields,
                          std::span<const TCell> keys, TLocateOptions options) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const TField& f = *fields[i];
        const TCell stored = f.Stored(record);
        const TCell& key = keys[i];
        if (key.Null || stored.Null) {
            if (key.Null != stored.Null)
                return false;
            continue;
        }
        if (f.kind_ != TValueKind::vkText) {
            if (CompareCells(f.kind_, stored, key) != 0)
                return false;
            continue;
        }
        // For a partial key the stored text is cut to the key's length: key "ab" matches "abc"
        // since "ab" is compared. A stored text shorter than the key is compared whole and fails.
        std::string_view have = stored.Text;
        if (options.PartialKey && have.size() > key.Text.size())
            have = have.substr(0, key.Text.size());
        if (options.CaseInsensitive ? !text::SameText(have, key.Text) : have != key.Text)
            return false;
    }
    return true;
}

// Scans from the first row in cursor order, so with an index the first match in index order wins.
// Field names are separated by semicolons, blank names are skipped, and each remaining name needs
// one value. Without a match the cursor stays, though a pending edit has been posted.
bool TDataSet::Locate(std::string_view fieldNames, std::span<const std::string_view> values,
                      TLocateOptions options) {
    CheckBrowseMode();
    std::vector<TField*> fields;
    while (true) {
        const std::size_t sep = fieldNames.find(';');
        const std::string_view name = text::TrimView(fieldNames.substr(0, sep));
        if (!name.empty())
            fields.push_back(&FieldByName(name));
        if (sep == std::string_view::npos)
            break;
        fieldNames.remove_prefix(sep + 1);
    }
    if (fields.empty() || fields.size() != values.size())
        throw EDatabaseError("Locate needs one value for each field");
    std::vector<TCell> keys;
    for (std::size_t i = 0; i < fields.size(); ++i)
        keys.push_back(KeyCell(*fields[i], values[i]));
    for (std::size_t pos = 0; pos < rowCount_; ++pos) {
        if (RowMatches(RecordAt(pos), fields, keys, options)) {
            MoveTo(pos);
            return true;
        }
    }
    return false;
}

bool TDataSet::Locate(std::string_view fieldName, std::string_view value, TLocateOptions options) {
    return Locate(fieldName, std::span<const std::string_view>(&value, 1), options);
}

// `current` is the storage index of the row the cursor stays on.
void TDataSet::RebuildIndex(std::size_t current) {
    order_.resize(rowCount_);
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    // Without an index, order_ stays empty and a position is the storage index itself.
    if (!indexField_) {
        order_.clear();
        if (current != NoRow)
            position_ = current;
        return;
    }
    const TField& f = *indexField_;
    // Loads each key once, so the sort does not read the column again at every comparison.
    std::vector<TCell> keys(rowCount_);
    for (std::size_t r = 0; r < rowCount_; ++r)
        f.Load(r, keys[r]);
    // Stability keeps equal keys in storage order, which IndexPositionFor relies on for later
    // insertions.
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        return CompareCells(f.kind_, keys[a], keys[b]) < 0;
    });
    if (current != NoRow)
        position_ = static_cast<std::size_t>(std::find(order_.begin(), order_.end(), current) -
                                             order_.begin());
}

// An empty name removes the index. An unknown name throws before the index changes. On a closed
// dataset only the choice is recorded, as there are no rows to sort.
void TDataSet::SetIndexFieldName(std::string_view name) {
    if (Active())
        CheckBrowseMode();
    const std::string_view trimmed = text::TrimView(name);
    TField* field = trimmed.empty() ? nullptr : &FieldByName(trimmed);
    indexName_ = field ? field->FieldName() : std::string();
    if (!Active()) {
        indexField_ = field;
        return;
    }
    // Must be read before indexField_ changes, because RecordAt uses that pointer to decide
    // whether position_ goes through order_.
    const std::size_t current = CurrentRecord();
    indexField_ = field;
    RebuildIndex(current);
    Changed();
}

// Binary search over the index order that stops at the first of several equal keys. A miss returns
// false and leaves the cursor where it is.
bool TDataSet::FindKey(std::string_view value) {
    CheckBrowseMode();
    if (!indexField_)
        throw EDatabaseError("No index field is set");
    const TField& f = *indexField_;
    const TCell key = KeyCell(f, value);
    const auto it = std::partition_point(order_.begin(), order_.end(), [&](std::size_t r) {
        return CompareCells(f.kind_, f.Stored(r), key) < 0;
    });
    if (it == order_.end() || CompareCells(f.kind_, f.Stored(*it), key) != 0)
        return false;
    MoveTo(static_cast<std::size_t>(it - order_.begin()));
    return true;
}

// Disabling nests: only the call that brings the count to zero sends the merged notice, and only
// if something changed meanwhile. Surplus calls are ignored.
void TDataSet::EnableControls() {
    if (disableCount_ > 0 && --disableCount_ == 0 && changePending_) {
        changePending_ = false;
        Changed(pending_);
    }
}

// The returned number identifies the handler for Unsubscribe; the counter only goes up, so a
// removed handler's number is not handed out again.
std::size_t TDataSet::Subscribe(TChangeHandler handler) {
    handlers_.emplace_back(nextHandlerId_, std::move(handler));
    return nextHandlerId_++;
}

void TDataSet::Unsubscribe(std::size_t id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

namespace {

// The changes of two notices told as one.
TDataChange Merged(const TDataChange& a, const TDataChange& b) {
    using enum TDataChange::TKind;
    // A scroll adds nothing to a change of data, so the other notice stands for both.
    if (a.Kind == dcScroll)
        return b;
    if (b.Kind == dcScroll)
        return a;
    // A row added and then edited is still told as added. Changes to two different records fall
    // through to the default notice below.
    if (a.Kind == dcRecord && b.Kind == dcRecord && a.Record == b.Record)
        return {dcRecord, a.Record, a.Added || b.Added};
    return {};
}

} // namespace

// Sends the change to the handlers, or folds it into the pending one while controls are disabled.
// The change is kept in change_ before the first handler runs, since handlers receive only the
// dataset.
void TDataSet::Changed(TDataChange change) {
    if (disableCount_ > 0) {
        pending_ = changePending_ ? Merged(pending_, change) : change;
        changePending_ = true;
        return;
    }
    change_ = change;
    // Because the loop runs over a copy, a handler removed during the round is still called in it,
    // and one added during the round waits for the next notice.
    const auto handlers = handlers_; // a handler may unsubscribe
    for (const auto& h : handlers)
        h.second(*this);
}

} // namespace data
