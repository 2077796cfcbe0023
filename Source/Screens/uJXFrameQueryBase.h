#pragma once
// The query screens of the trade family. A query code names an item of the function-code group
// "QueryFrame": caption, command code, request protocol, grid and key fields. The exchange's
// answer fills the grid; a pushed record updates the row with its key values in place.
//
// Also what both query families share: the tool bar, turning NAME=value pairs into grid rows, and
// the refill of a grid around the rows of an answer.

#include "Module/uDataInstance.h"
#include "Platform/Data/DataSet.h"
#include "Screens/uFrameQueryBase.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TQueryStringDataGeneral;
class TOperationDataGeneral;

namespace n7 {
class TN7Panel;
}

// The function-code groups of the two families.
inline constexpr std::string_view QueryFrameGroup = "QueryFrame";
inline constexpr std::string_view CommonFrameGroup = "CommonFrame";
// The host's query notices of a refill.
inline constexpr int QueryNotifyStart = 401;
inline constexpr int QueryNotifyProgress = 402;
inline constexpr int QueryNotifyEnd = 403;

struct TFunctionCodeItem;

// The formatter of a query screen over the module's dictionaries, its layouts saved in the
// user's copy of the dictionary (the user root, the module name and ".dat").
void InitQueryFormatter(TFrameCxDBGridBase& frame);
// The function-code item of a group with that code (the last of several), or null.
const TFunctionCodeItem* FindQueryItem(std::string_view group, std::string_view code);
// The items of a comma list, trimmed, blanks left out.
std::vector<std::string> SplitCommaList(std::string_view text);
// Ctrl+Shift+H, the key that tells what a query screen asks, and what it tells.
bool IsQueryInfoKey(std::uint16_t key, vcl::TShiftState shift);
std::string QueryInfoText(std::string_view code, std::string_view grid, std::string_view protocol);

// The tool bar of a query screen: the label panel "  查询条件" and the query button in its own
// colours (Tag 77 keeps the skin off it); export and preview stay in the grid's menu.
n7::TN7Panel* StyleQueryToolBar(TFrameQueryBase& frame);
// A plain message box with the application's title.
void ShowQueryMessage(std::string_view text);
// What both query families set up when created: the tool bar, the grid's keys going to the
// frame's key handler, and the plain message box.
template <class TFrame> void SetUpQueryFrame(TFrame& frame) {
    frame.pnlCondition = StyleQueryToolBar(frame);
    frame.cxGridDBTableView->OnKeyDown = [&frame](grid::TcxGridDBTableView& view,
                                                  std::uint16_t& key, vcl::TShiftState shift) {
        frame.cxGridDBTableViewKeyDown(view, key, shift);
    };
    frame.MessageBox = ShowQueryMessage;
}

// Sets every field of the dataset's edited row that a pair of the text names (byte 1 between
// pairs, names and values trimmed); names the dataset lacks are dropped, the last pair of a name
// wins. A value that does not convert raises.
void SetRowFields(data::TDataSet& dataSet, std::string_view pairs);

// Appends the rows of pair texts in their order, as Append, SetRowFields and Post would for each;
// when a value does not convert, the rows before it stay and the error passes on. Rows may be
// stored before Flush, a chunk at a time.
class TRowAppender {
public:
    explicit TRowAppender(data::TDataSet& dataSet);
    // Room for that many rows.
    void Reserve(std::size_t rows);
    void Add(std::string_view pairs);
    // The same for pairs whose first `known` bytes hold the lines given (as a record's text
    // tells them), so only the rest is read.
    void Add(std::string_view pairs, const std::vector<TDataRecord::TLineSpan>& lines,
             std::size_t known);
    // The pairs (byte 1 before each) that follow the text of each record added from now on.
    void SetRecordTail(std::string_view pairs);
    // The row of a stored record's text and the tail, as Add of that text would add it, mostly
    // without making the text: the pairs are taken from the record where they lie. The record
    // must stay as it is until the rows are stored.
    void Add(const TDataRecord& record);
    // Stores the rows added so far.
    void Flush();

private:
    // Where a value of a row added as text lies: in the rows' text, or among the values of
    // quoted items.
    struct TValue {
        std::uint32_t Offset = 0, Length = 0;
        bool Unquoted = false;
    };
    std::size_t FieldOf(std::string_view name);
    // The field of the pair at that place in a row.
    std::size_t FieldAt(std::size_t place, std::string_view name);
    // The pairs of the row that starts at `row` in the text, from its byte `from` on.
    void AddPairs(std::size_t first, std::size_t row, std::size_t from, std::size_t place);
    // The record's row from its values; false where its lines must be read as text.
    bool AddValues(const TDataRecord& record);
    // The fields the heads of the record's layout name, found once for the records of an answer.
    void ReadHeads(const TDataRecord::TLayout& layout);
    void RowAdded();

    data::TDataSet& dataSet_;
    std::size_t rows_ = 0;
    // The values of the rows, field by field and row after row; those of rows added as text
    // are set from values_ when the rows are stored.
    std::vector<std::string_view> cells_;
    std::string text_, unquoted_;
    std::vector<TValue> values_;
    // The rows added as text, as their places among the rows.
    std::vector<std::size_t> textRows_;
    // The field of each name met so far (upper-cased), or none; and of the names in the order
    // the last row gave them, which the next rows mostly give again.
    std::unordered_map<std::string, std::size_t> fields_;
    std::vector<std::pair<std::string, std::size_t>> lastNames_;
    // What follows the records: its text, and the field and value of each of its pairs that
    // names one, the values side by side.
    std::string tail_, tailValues_;
    struct TTailPair {
        std::size_t Field, Offset, Length;
    };
    std::vector<TTailPair> tailPairs_;
    // The layout of the last record added, kept so that it stays where it is while it is
    // looked up by address; the field of each of its heads, or none, and of "KEY"; whether
    // each head is a name and "=", and the layout holds no zero byte (at which a record's text
    // is cut), as the records' pairs are then read straight.
    std::shared_ptr<const TDataRecord::TLayout> layout_;
    std::vector<std::size_t> headFields_;
    std::size_t keyField_ = 0;
    bool straight_ = false;
    std::vector<std::string_view> recordValues_;
    std::string recordText_;
    std::vector<TDataRecord::TLineSpan> spans_;
};

// Runs `fill` inside the refill of the frame's grid: busy, dataset controls off, the rows
// cleared; then, however the fill ends: the filter, controls on, not busy, `after`, the status
// text "v2025" with the caption and the rows shown, and the first row focused. An error of the
// fill is written to the general log as "数据更新失败,原因:%s".
void RefillGrid(TFrameQueryBase& frame, const std::function<void()>& fill,
                const std::function<void()>& after);

// The keys of the rows of a dataset, so that finding a row by its key values costs the same
// whatever the number of rows. Rows appended since the last look are indexed on the next one;
// an index that no longer matches its rows (another dataset, rows dropped, a key edited) is made
// again.
class TRowKeyIndex {
public:
    static constexpr std::size_t NoRow = static_cast<std::size_t>(-1);
    // The stored record holding these values in the key fields, or NoRow. Values convert as the
    // fields keep them; a key field the dataset lacks raises.
    std::size_t Find(data::TDataSet& dataSet, const std::vector<std::string>& keyFields,
                     const std::vector<std::string>& values);
    void Reset();

private:
    std::string StoredKey(std::size_t record) const;
    void Sync(data::TDataSet& dataSet, const std::vector<std::string>& keyFields);

    data::TDataSet* dataSet_ = nullptr;
    std::vector<std::string> fieldNames_;
    std::vector<const data::TField*> fields_;
    std::size_t indexed_ = 0;
    std::unordered_map<std::string, std::size_t> rows_;
};

class TJXFrameQueryBase : public TFrameQueryBase {
    VCL_CLASS(TJXFrameQueryBase, TFrameQueryBase)
public:
    explicit TJXFrameQueryBase(vcl::TComponent* owner);
    ~TJXFrameQueryBase() override;

    // A code equal to the current one (without regard to case) changes nothing; a code without
    // an item clears the query and leaves the grid as it is.
    virtual void SetQueryCode(std::string_view code);
    // Prepares the pairs of a record for its row: here the row action is appended, where the
    // screen has one.
    virtual void PrepareRow(std::string& record);
    // Whether PrepareRow appends the same pairs to every record and does nothing else: the fill
    // then takes each record's pairs from the stored answer instead of making its text. False
    // here, so a screen that prepares its rows otherwise gets each record's text.
    virtual bool TakesPairsStraight() const;
    virtual void FillRows();
    virtual void ClearQuery();
    // Merges one pushed record into the rows by the key fields.
    void UpdateRow(std::string_view record);

    void InitFrame() override;
    void RefreshFrame() override;
    void DoneFrame() override;
    void DoQuery() override;

    // Ctrl+Shift+H tells the query code, grid and command code.
    void cxGridDBTableViewKeyDown(grid::TcxGridDBTableView& sender, std::uint16_t& key,
                                  vcl::TShiftState shift);

    const std::string& QueryCode() const { return queryCode_; }
    std::uint16_t CommandCode() const { return commandCode_; }
    // The request as stored: the password fields are empty until a query fills a copy.
    const std::string& RequestText() const { return requestText_; }
    const std::string& ExtraFieldNames() const { return extraFieldNames_; }
    const std::vector<std::string>& KeyFields() const { return keyFields_; }
    TQueryStringDataGeneral* QueryData() const { return queryData_.get(); }

    n7::TN7Panel* pnlCondition = nullptr;
    // The frame's own message boxes (the application's title as caption); tests set another.
    std::function<void(std::string_view text)> MessageBox;

protected:
    // The query of DoQuery with the command code, the request text and the caption.
    void RunQuery();
    // The host's query notices, unless the shortcut tactic turns the progress bar off.
    void NotifyProgress(int kind, std::int64_t value);

    // A row action that cancels what the focused row names: asks, sends the protocol with the
    // row's values, logs the result, tells the return log and queries again after a success.
    struct TCancelAction {
        std::string_view AskCode;                   // question, with the three ask fields
        std::array<std::string_view, 3> AskFields;  // e.g. PCODE, PNAME, APPMONEY
        std::string_view Protocol;                  // e.g. "PL_Repeal"
        std::array<std::string_view, 2> ParamNames; // request names, e.g. APPDATE, APPNO
        std::array<std::string_view, 2> RowFields;  // the row's fields they take
        std::string_view NumberField;               // the number the result texts name
        std::string_view SuccessCode, FailureCode;
    };
    void CancelFromRow(const TCancelAction& action);
    // The focused row's value of a field, trimmed.
    std::string FocusedText(std::string_view fieldName) const;
    // The row action's pair "OPT=" and the word-replaced caption, which PrepareRow appends to
    // every row (replaced once, not for each row).
    void SetRowAction(std::string_view caption);
    void AppendRowAction(std::string& record) const;

private:
    std::unique_ptr<TQueryStringDataGeneral> queryData_;
    std::uint16_t commandCode_ = 0;
    std::string requestText_;
    std::vector<std::string> passwordFields_;
    std::string extraFieldNames_;
    std::string queryCode_;
    std::vector<std::string> keyFields_;
    std::unique_ptr<TOperationDataGeneral> operation_;
    TRowKeyIndex keyIndex_;
    std::string rowAction_;
};
