#pragma once
// The in-memory dataset: typed fields, rows kept by column, a cursor with append/edit/post,
// locate over several fields, an optional index on one field, and change notices for whatever
// shows the data (suspended while controls are disabled).

#include "Platform/Data/FieldValue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace data {

class TDataSet;

// Room for the values of a column that is written right after it is made: growing it leaves the
// new values unset instead of zeroing them first.
template <typename T> struct TUnsetAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = TUnsetAllocator<U>; };
    TUnsetAllocator() = default;
    template <typename U> TUnsetAllocator(const TUnsetAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... A> void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
};
template <typename T> using TColumn = std::vector<T, TUnsetAllocator<T>>;

enum class TDataSetState : std::uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert };

// One column of a dataset: its definition, its stored values, and the value of the current row.
class TField {
public:
    TField(TDataSet& owner, TFieldDef def, std::size_t index);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const std::string& FieldName() const { return def_.Name; }
    TFieldType DataType() const { return def_.Type; }
    std::uint16_t Size() const { return def_.Size; }
    const TFieldDef& Def() const { return def_; }
    std::size_t Index() const { return index_; }
    TDataSet& DataSet() const { return owner_; }

    // The value of the current row (the edit buffer while editing); null without a row.
    bool IsNull() const;
    std::string AsString() const;
    std::int64_t AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    text::TDateTime AsDateTime() const;

    // Only while the dataset edits or inserts.
    void SetAsString(std::string_view value);
    void SetAsInteger(std::int64_t value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(text::TDateTime value);
    void Clear();

    // The stored value of row `record` in storage order, whatever the cursor.
    std::string StoredText(std::size_t record) const;
    TCell StoredValue(std::size_t record) const { return Stored(record); }

private:
    friend class TDataSet;
    TCell Current() const;
    TCell& Writable();
    void Load(std::size_t record, TCell& cell) const;
    void Store(std::size_t record, TCell&& cell);
    void Push(TCell&& cell);
    // The value of a text as a new stored row; raises, storing nothing, when it does not convert.
    void PushText(std::string_view text);
    void PushConverted(std::string_view text);
    // The texts at every `stride`-th place, `count` of them.
    void PushTexts(const std::string_view* texts, std::size_t stride, std::size_t count);
    // Room for `rows` more rows, each to be written by FillTexts.
    void PrepareRows(std::size_t rows);
    // The rows from `row` on, `count` of them, from the texts at every `stride`-th place, as
    // PushTexts would append them; their texts are appended to `chars`, where their spans point.
    // `textBytes`: the sizes of the texts added up, for a field that keeps texts (its callers
    // count them to make room). Raises on a text that does not convert, leaving the rows half
    // written.
    void FillTexts(std::size_t row, const std::string_view* texts, std::size_t stride,
                   std::size_t count, std::string& chars, std::size_t textBytes);
    // Keeps the first `rows` rows and the texts as they are.
    void DropRows(std::size_t rows);
    // The texts of rows filled by parts, `partRows[p]` rows each from `firstRow` on, whose spans
    // point into `partChars[p]`, become the field's own; together they fit a span's offset.
    void AdoptTexts(std::size_t firstRow, std::span<const std::size_t> partRows,
                    std::span<std::string> partChars);
    // Drops the rows from `rows` on, which were appended after every edit.
    void Truncate(std::size_t rows);
    void PopBack();
    void Reserve(std::size_t rows);
    // Room for the texts of a chunk and, while reserved rows remain, for as many more as the
    // rows so far suggest, so a column's texts move rarely; answers the chunk's bytes.
    std::size_t ReserveTexts(const std::string_view* texts, std::size_t stride, std::size_t count);
    void Erase(std::size_t record);
    void ClearRows();
    TCell Stored(std::size_t record) const;

    TDataSet& owner_;
    TFieldDef def_;
    std::size_t index_;
    TValueKind kind_;
    TColumn<std::uint8_t> nulls_;
    TColumn<std::int64_t> ints_;
    TColumn<double> floats_;
    // Texts lie one after the other in chars_; an edit appends the new text, and the texts are
    // packed again when the next one would lie beyond what a span can point at.
    struct TTextSpan {
        std::uint32_t Offset;
        std::uint32_t Length;
    };
    TTextSpan AddText(std::string_view text);
    TTextSpan NullText() const { return {static_cast<std::uint32_t>(chars_.size()), 0}; }
    void PackTexts();
    std::string_view TextAt(std::size_t record) const {
        return std::string_view(chars_).substr(texts_[record].Offset, texts_[record].Length);
    }
    TColumn<TTextSpan> texts_;
    std::string chars_;
    std::size_t reservedRows_ = 0;
};

// What a change notice is about: the cursor moved and no value changed, one stored record's
// values changed or it was added, or anything (rows added, dropped, reordered, values changed).
struct TDataChange {
    enum class TKind : std::uint8_t { dcAny, dcScroll, dcRecord };
    TKind Kind = TKind::dcAny;
    std::size_t Record = 0; // dcRecord: its storage index
    bool Added = false;     // dcRecord: the record is new
};

struct TLocateOptions {
    bool CaseInsensitive = false;
    bool PartialKey = false; // a text field matches when it starts with the key
};

class TDataSet {
public:
    TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;
    virtual ~TDataSet();

    // Field definitions; only while closed. A name is unique without regard to case.
    TField& AddField(std::string_view name, TFieldType type, std::uint16_t size = 0);
    void ClearFields();
    std::size_t FieldCount() const { return fields_.size(); }
    TField& Field(std::size_t index) const { return *fields_.at(index); }
    TField* FindField(std::string_view name) const;
    TField& FieldByName(std::string_view name) const; // raises when missing

    // Opening starts empty; closing drops every row and keeps the fields.
    void Open();
    void Close();
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    TDataSetState State() const { return state_; }

    // Append and Edit post a pending edit first; Post stores the buffer and moves the cursor to
    // the stored row; Cancel drops it.
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Appends and posts one row from a text per field, as Append, SetAsString on each field and
    // Post would; a text that does not convert raises and adds nothing.
    void AppendTexts(std::span<const std::string_view> texts);
    // Appends the rows of `texts`, one text per field and row after row, as AppendTexts would
    // for each row; when a text does not convert, raises the error of the first such text in row
    // order and adds none of the rows.
    void AppendRows(std::span<const std::string_view> texts);
    // Room for that many rows, so appending them moves nothing.
    void Reserve(std::size_t rows);

    // Rows appended by several threads at once. The filler makes room for as many rows as
    // `partRows` adds up to after the dataset's rows, split into parts in that order; the rows of
    // a part are filled by one thread, in order, with Fill (one text per field, row after row, as
    // AppendRows takes them), and the parts at the same time. Commit makes them the dataset's
    // rows as AppendRows of all of them would; without it they are dropped. When a text does not
    // convert, Fill raises its error; the caller then drops the rows and appends them with
    // AppendRows, which names the first bad text in row order.
    class TRowFiller {
    public:
        TRowFiller(TDataSet& ds, std::vector<std::size_t> partRows);
        TRowFiller(const TRowFiller&) = delete;
        TRowFiller& operator=(const TRowFiller&) = delete;
        ~TRowFiller();
        // Rows of part `part` from its row `first` on.
        void Fill(std::size_t part, std::size_t first, std::span<const std::string_view> texts);
        // Once every row is filled: the texts of one field become the field's own; fields may
        // take theirs at the same time. Raises when they would not fit a span's offset.
        void Adopt(std::size_t field);
        // Raises when a part has rows that were not filled; takes the texts of the fields that
        // did not take them yet.
        void Commit();

    private:
        TDataSet& ds_;
        std::size_t before_;
        std::vector<std::size_t> partRows_, partFirst_, partFilled_;
        std::vector<std::vector<std::string>> chars_; // by field, then part
        std::vector<std::size_t> charsBefore_;        // by field
        std::vector<char> adopted_;                   // by field
        bool committed_ = false;
    };
    // Whether a filler may add rows: browsing, without an index and without an auto-increment
    // field, whose values follow the order of appending.
    bool FillsInParts() const;

    // The cursor runs over the rows in index order when an index is set, storage order otherwise.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return RecordCount() == 0; }
    std::size_t RecordCount() const { return rowCount_; }
    std::size_t RecNo() const; // 1-based; 0 without a row or while appending
    void SetRecNo(std::size_t recNo);
    // The storage index of the row at a place in cursor order, for views that read rows directly.
    std::size_t RecordAtPosition(std::size_t position) const { return RecordAt(position); }

    // Moves to the first row, in cursor order, whose fields (names separated by ';') hold the
    // values; the cursor stays where it was when none does. Key texts convert by field kind.
    bool Locate(std::string_view fieldNames, std::span<const std::string_view> values,
                TLocateOptions options = {});
    bool Locate(std::string_view fieldName, std::string_view value, TLocateOptions options = {});

    // Orders the rows by one field (ascending, nulls first, texts without regard to case,
    // equal values in storage order); an empty name returns to storage order.
    void SetIndexFieldName(std::string_view name);
    const std::string& IndexFieldName() const { return indexName_; }
    // Binary search on the index: moves to the first row whose indexed field holds `value`.
    bool FindKey(std::string_view value);

    // Change notices to whatever shows the data; held back while controls are disabled and
    // given once when they are enabled again.
    void DisableControls() { ++disableCount_; }
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    using TChangeHandler = std::function<void(TDataSet&)>;
    std::size_t Subscribe(TChangeHandler handler);
    void Unsubscribe(std::size_t id);
    // What the notice being given is about (changes held back while controls were disabled
    // are told as one).
    const TDataChange& LastChange() const { return change_; }

private:
    friend class TField;
    friend class TRowFiller;
    static constexpr std::size_t NoRow = static_cast<std::size_t>(-1);

    void CheckActive() const;
    void CheckInactive() const;
    void CheckBrowseMode();
    std::size_t CurrentRecord() const; // storage index of the cursor row, or NoRow
    std::size_t RecordAt(std::size_t position) const;
    void MoveTo(std::size_t position, TDataChange change = {TDataChange::TKind::dcScroll});
    void RebuildIndex(std::size_t current);
    std::size_t IndexPositionFor(std::size_t record) const;
    bool RowMatches(std::size_t record, std::span<TField* const> fields,
                    std::span<const TCell> keys, TLocateOptions options) const;
    void Changed(TDataChange change = {});

    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<TCell> buffer_;
    TDataSetState state_ = TDataSetState::dsInactive;
    std::size_t rowCount_ = 0;
    std::size_t position_ = 0; // cursor position in cursor order
    bool eof_ = true, bof_ = true;
    std::int64_t nextAutoInc_ = 1;

    std::string indexName_;
    TField* indexField_ = nullptr;
    std::vector<std::size_t> order_; // storage indexes in index order, when indexed

    int disableCount_ = 0;
    bool changePending_ = false;
    TDataChange change_, pending_;
    std::size_t nextHandlerId_ = 1;
    std::vector<std::pair<std::size_t, TChangeHandler>> handlers_;
};

} // namespace data
