/*
 * Holds the working side of the grid's table view: from a bound dataset it builds a list of
 * storage record indices that are filtered, then sorted by the columns, and it turns stored values
 * into cell, filter and footer text. Setters on a column report to its view, either as a layout or
 * data change through Changed, or through DataChanged when the rows themselves must be built
 * again. Dataset notices arrive by subscription and take a cheap path when the row list can be
 * patched. Between BeginUpdate and EndUpdate changes are only marked as pending, and the outermost
 * EndUpdate rebuilds the rows once and notifies once.
 */
#include "Platform/Grid/GridView.h"

#include "Platform/Grid/GridEditors.h"

#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"

#include <algorithm>

namespace grid {

// --- columns ---

TcxGridDBColumn::TcxGridDBColumn(vcl::TComponent* owner, TcxGridDBTableView& view)
    : vcl::TComponent(owner), view_(view) {}

// Defined here, where GridEditors.h is included, because the header only forward-declares
// TcxCustomEditProperties and the unique_ptr needs the complete type to delete it.
TcxGridDBColumn::~TcxGridDBColumn() = default;

bool TcxGridDBColumn::SetPropertiesClassName(std::string_view name) {
    const TcxRegisteredEditProperties* registered = FindRegisteredEditProperties(name);
    // Both an unknown name and a registration without a factory leave the current editor in place.
    if (!registered || !registered->Create)
        return false;
    SetEditProperties(registered->Create());
    return true;
}

// Takes ownership of the editor; null goes back to the one of Properties.Kind. The callback
// captures this column, which is why the editor belongs to one column and must not be handed on to
// another with the callback still set. Swapping the editor is reported as a data change, since
// neither widths nor column order depend on it.
void TcxGridDBColumn::SetEditProperties(std::unique_ptr<TcxCustomEditProperties> properties) {
    editProperties_ = std::move(properties);
    if (editProperties_)
        editProperties_->OnChanged = [this] { view_.Changed(true); };
    view_.Changed(true);
}

// A linear search in the view's list, so the result follows each move. A column that is no longer
// in the list answers the column count, not -1.
int TcxGridDBColumn::Index() const {
    const auto& list = view_.columns_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TcxGridDBColumn::SetIndex(int index) {
    view_.MoveColumn(this, index);
}

void TcxGridDBColumn::SetWidth(int width) {
    width_ = std::max(width, 0);
    view_.Changed();
}

void TcxGridDBColumn::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    view_.Changed();
}

void TcxGridDBColumn::SetSortOrder(TcxDataSortOrder order) {
    if (sortOrder_ == order)
        return;
    sortOrder_ = order;
    // A new order changes the sequence of the rows, so this goes through DataChanged, which
    // rebuilds them; width and visibility need only a Changed notice.
    view_.DataChanged();
}

// Looked up by trimmed name on each call and not cached, so a change of FieldName or of the
// dataset takes effect at once. Loops over many records should find the field once and pass it on,
// as ColumnValues does.
data::TField* TcxGridDBColumn::Field() const {
    data::TDataSet* ds = view_.DataController().DataSet();
    return ds ? ds->FindField(text::TrimView(FieldName)) : nullptr;
}

namespace {

double NumberOf(const data::TField& field, const data::TCell& cell) {
    if (cell.Null)
        return 0;
    // Numbers kept in text fields count too: " 12.5 " gives 12.5, while text that is no number
    // gives 0.
    if (data::ValueKindOf(field.DataType()) == data::TValueKind::vkText) {
        double v = 0;
        return text::TryStrToFloat(text::TrimView(cell.Text), v) ? v : 0;
    }
    return data::CellToFloat(field.Def(), cell);
}

// A number pattern without a digit place shows itself, whatever the value ("合计").
std::string FormatSummary(std::string_view format, double value, bool integral) {
    // Without a pattern a count prints as a whole number and a sum or average as a plain float.
    if (format.empty())
        return integral ? std::to_string(static_cast<long long>(value)) : text::FloatToStr(value);
    if (format.find_first_of("0#") == std::string_view::npos)
        return std::string(format);
    return text::FormatFloat(format, value);
}

} // namespace

std::string TcxGridDBColumn::DisplayText(std::size_t record) const {
    const data::TField* field = Field();
    return field ? DisplayText(*field, record) : std::string();
}

std::string TcxGridDBColumn::DisplayText(const data::TField& f, std::size_t record) const {
    const data::TField* field = &f;
    // The kind of editor decides the text. Check boxes answer an empty string because their state
    // is drawn, and ColumnValues relies on that emptiness to fall back to the stored text.
    switch (Properties.Kind) {
    case ekCheckBox:
    case ekGlyphCheckBox:
        return {};
    case ekCalcEdit: {
        const data::TCell cell = field->StoredValue(record);
        // A null cell stays blank; without this test NumberOf would turn it into a formatted 0.
        if (cell.Null)
            return {};
        return text::FormatFloat(Properties.DisplayFormat, NumberOf(*field, cell));
    }
    case ekImageComboBox:
        return ValueText(field->StoredText(record));
    default:
        return field->StoredText(record);
    }
}

// The first item whose Value equals the stored text exactly supplies the description, so "01" does
// not match an item "1". A code that is not listed shows as itself.
std::string TcxGridDBColumn::ValueText(std::string_view stored) const {
    if (Properties.Kind == ekImageComboBox)
        for (const auto& item : Properties.Items)
            if (item.Value == stored)
                return item.Description;
    return std::string(stored);
}

// --- the view's filter ---

std::string_view FilterOperatorCaption(TcxFilterOperator op) {
    // Indexed by the operator's numeric value, so the captions must stay in the order of
    // TcxFilterOperator, with one entry for each operator.
    static constexpr std::string_view captions[] = {"等于", "不等于",     "小于", "小于或等于",
                                                    "大于", "大于或等于", "类似", "不类似",
                                                    "为空", "不为空"};
    return captions[static_cast<int>(op)];
}

std::string_view FilterJoinCaption(bool orJoin) {
    return orJoin ? "或" : "与";
}

// Field names are compared trimmed and through SameText, the same test the two methods below use,
// so one column cannot get two entries by a difference in spacing. The pointer leads into Items
// and is no longer valid once the list changes.
const TcxColumnFilter* TcxDataFilter::Find(std::string_view fieldName) const {
    for (const TcxColumnFilter& item : Items)
        if (text::SameText(text::TrimView(item.FieldName), text::TrimView(fieldName)))
            return &item;
    return nullptr;
}

void TcxDataFilter::RemoveColumnFilter(std::string_view fieldName) {
    std::erase_if(Items, [&](const TcxColumnFilter& item) {
        return text::SameText(text::TrimView(item.FieldName), text::TrimView(fieldName));
    });
}

void TcxDataFilter::SetColumnFilter(TcxColumnFilter filter) {
    const auto same = [&](const TcxColumnFilter& item) {
        return text::SameText(text::TrimView(item.FieldName), text::TrimView(filter.FieldName));
    };
    // An existing entry is replaced in place, so the column keeps its position in the filter text;
    // a new one goes to the end.
    const auto it = std::find_if(Items.begin(), Items.end(), same);
    if (filter.Conditions.empty()) {
        if (it != Items.end())
            Items.erase(it);
    } else if (it != Items.end()) {
        *it = std::move(filter);
    } else {
        Items.push_back(std::move(filter));
    }
}

// Builds the text that ParseFilterText reads back into a predicate. Each condition is bracketed,
// then each column's group, so the inner and outer joins cannot mix: two conditions joined by or
// on one column, with a second column joined by and, come out as ((a) or (b)) and ((c)).
std::string TcxDataFilter::FilterText(const data::TDataSet& dataSet) const {
    std::string out;
    for (const TcxColumnFilter& item : Items) {
        const data::TField* field = dataSet.FindField(text::TrimView(item.FieldName));
        // The field's kind is passed on with the value to FilterConditionText; a field the dataset
        // does not have is treated as text.
        const data::TValueKind kind =
            field ? data::ValueKindOf(field->DataType()) : data::TValueKind::vkText;
        std::string part;
        for (const TcxFilterCondition& c : item.Conditions) {
            if (!part.empty())
                part.append(item.Or ? " or " : " and ");
            part.append("(")
                .append(FilterConditionText(text::Trim(item.FieldName), c.Operator, c.Value, kind))
                .append(")");
        }
        // An entry without conditions adds nothing, not even a join word or an empty pair of
        // brackets.
        if (part.empty())
            continue;
        if (!out.empty())
            out.append(Or ? " or " : " and ");
        out.append("(").append(part).append(")");
    }
    return out;
}

std::string TcxDataFilter::DisplayText(const TcxGridDBTableView& view) const {
    std::string out;
    for (const TcxColumnFilter& item : Items) {
        const TcxGridDBColumn* column = view.GetColumnByFieldName(item.FieldName);
        const std::string caption = column ? column->Caption : text::Trim(item.FieldName);
        std::string part;
        for (const TcxFilterCondition& c : item.Conditions) {
            if (!part.empty())
                part.append(" ").append(FilterJoinCaption(item.Or)).append(" ");
            part.append(caption).append(" ").append(FilterOperatorCaption(c.Operator));
            // The blank tests take no value. For the others the stored code is shown as its
            // description, so the user reads the same words as in the cells.
            if (c.Operator != foBlanks && c.Operator != foNonBlanks)
                part.append(" '").append(column ? column->ValueText(c.Value) : c.Value).append("'");
        }
        if (part.empty())
            continue;
        if (!out.empty())
            out.append(" ").append(FilterJoinCaption(Or)).append(" ");
        // Brackets are needed only where two joins meet: a column with several conditions beside
        // another column. A single column with two conditions is shown without them.
        const bool group = item.Conditions.size() > 1 && Items.size() > 1;
        out.append(group ? "(" : "").append(part).append(group ? ")" : "");
    }
    return out;
}

// --- data controller ---

void TcxDataController::SetFilter(TRowFilter filter) {
    filter_ = std::move(filter);
}

// Searches the shown rows from the top, so the cost grows with their number; a record that is
// filtered out gives -1.
std::ptrdiff_t TcxDataController::RowOfRecord(std::size_t record) const {
    const auto it = std::find(rows_.begin(), rows_.end(), record);
    return it == rows_.end() ? -1 : it - rows_.begin();
}

// Builds rows_ anew in three steps: turn the view's filter into a predicate, collect the records
// that pass both filters in cursor order, then sort them. The entries are storage indices, not
// cursor positions. Without an active dataset the list is left empty.
void TcxDataController::Rebuild(const TcxGridDBTableView& view) {
    rows_.clear();
    if (!dataSet_ || !dataSet_->Active())
        return;
    viewPredicate_ = nullptr;
    filterError_.clear();
    if (viewFilter_.Active && !viewFilter_.Empty()) {
        // The filter takes the route through its text form, so what is applied is what FilterText
        // writes. If the text cannot be read, the predicate is null, the error is kept for
        // FilterError, and the view's filter holds back no rows.
        TFilterParse parsed = ParseFilterText(viewFilter_.FilterText(*dataSet_), *dataSet_);
        viewPredicate_ = std::move(parsed.Predicate);
        filterError_ = std::move(parsed.Error);
    }
    const std::size_t count = dataSet_->RecordCount();
    rows_.reserve(count);
    for (std::size_t position = 0; position < count; ++position) {
        const std::size_t record = dataSet_->RecordAtPosition(position);
        if ((!filter_ || filter_(*dataSet_, record)) &&
            (!viewPredicate_ || viewPredicate_(*dataSet_, record)))
            rows_.push_back(record);
    }
    struct TSortKey {
        const data::TField* Field;
        bool Descending;
    };
    std::vector<TSortKey> keys;
    // Keys are gathered in column order, so the leftmost sorted column ranks first and moving a
    // column can change the sorting at the next rebuild. A sorted column whose field is missing is
    // passed over.
    for (int i = 0; i < view.ColumnCount(); ++i) {
        const TcxGridDBColumn* c = view.Columns(i);
        if (c->SortOrder() != soNone)
            if (const data::TField* f = c->Field())
                keys.push_back({f, c->SortOrder() == soDescending});
    }
    if (keys.empty())
        return;
    // The first key that differs decides. Descending turns the comparison round instead of
    // negating the result, so equal rows still answer false, as the sort requires, and keep their
    // cursor order.
    std::stable_sort(rows_.begin(), rows_.end(), [&](std::size_t a, std::size_t b) {
        for (const TSortKey& k : keys) {
            const int c = data::CompareCells(data::ValueKindOf(k.Field->DataType()),
                                             k.Field->StoredValue(a), k.Field->StoredValue(b));
            if (c != 0)
                return k.Descending ? c > 0 : c < 0;
        }
        return false;
    });
}

// Works on the dataset's records and not on rows_, so values hidden by the present filter can
// still be chosen. Nulls and text of spaces alone are left out.
std::vector<TcxFilterValue> TcxDataController::ColumnValues(const TcxGridDBColumn& column) const {
    std::vector<TcxFilterValue> values;
    const data::TField* field = column.Field();
    if (!field || !dataSet_ || !dataSet_->Active())
        return values;
    const data::TValueKind kind = data::ValueKindOf(field->DataType());
    std::vector<std::size_t> records;
    for (std::size_t position = 0; position < dataSet_->RecordCount(); ++position) {
        const std::size_t record = dataSet_->RecordAtPosition(position);
        const data::TCell cell = field->StoredValue(record);
        if (!cell.Null && !(kind == data::TValueKind::vkText && text::TrimView(cell.Text).empty()))
            records.push_back(record);
    }
    const auto compare = [&](std::size_t a, std::size_t b) {
        return data::CompareCells(kind, field->StoredValue(a), field->StoredValue(b));
    };
    std::stable_sort(records.begin(), records.end(),
                     [&](std::size_t a, std::size_t b) { return compare(a, b) < 0; });
    // After sorting, equal values lie side by side, so comparing with the previous record is
    // enough to drop repeats. Stored values 3, 1, 3 sort to 1, 3, 3 and give two entries.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (i == 0 || compare(records[i - 1], records[i]) != 0) {
            std::string stored = field->StoredText(records[i]);
            std::string shown = column.DisplayText(*field, records[i]);
            values.push_back({stored, shown.empty() ? stored : shown});
        }
    return values;
}

// Decides whether rows_ can stand without a rebuild. True means the rows already match the
// dataset, after appending one if needed; false leaves them untouched for DataChanged to build
// again.
bool TcxDataController::Follow(const TcxGridDBTableView& view, const data::TDataChange& change) {
    using enum data::TDataChange::TKind;
    if (change.Kind == dcScroll)
        return true; // no value changed
    // A changed value could move a row or alter whether it passes, so a filter, a sorted column or
    // a dataset index rules out the short way.
    if (change.Kind != dcRecord || filter_ || (viewFilter_.Active && !viewFilter_.Empty()) ||
        !dataSet_ || !dataSet_->Active() || !dataSet_->IndexFieldName().empty())
        return false;
    for (int i = 0; i < view.ColumnCount(); ++i)
        if (view.Columns(i)->SortOrder() != soNone)
            return false;
    const std::size_t count = dataSet_->RecordCount();
    // With 3 rows, an added record 3 and a count of 4, the new record belongs at the end and is
    // appended. An insertion elsewhere, or several additions at once, fails this test.
    if (change.Added && change.Record == rows_.size() && count == rows_.size() + 1) {
        rows_.push_back(change.Record);
        return true;
    }
    // An edit in place keeps the list as it is. If the count differs, as after a deletion, the
    // rows must be rebuilt.
    return !change.Added && count == rows_.size() && change.Record < count;
}

std::string TcxDataController::FooterText(const TcxGridDBColumn& column) const {
    const TcxFooterSummary& summary = column.Summary;
    if (summary.Kind == skNone)
        return {};
    // A count is of the shown rows and needs no field, so it also works for a column without one.
    if (summary.Kind == skCount)
        return FormatSummary(summary.Format, static_cast<double>(rows_.size()), true);
    const data::TField* field = column.Field();
    double sum = 0;
    std::size_t counted = 0;
    if (field)
        for (const std::size_t record : rows_) {
            const data::TCell cell = field->StoredValue(record);
            // Nulls are kept out of the divisor, but text that is no number counts as 0: the text
            // values "4", "x" and a null average to 4 / 2 = 2.
            if (cell.Null)
                continue;
            sum += NumberOf(*field, cell);
            ++counted;
        }
    if (summary.Kind == skAverage) {
        // With nothing to average the footer stays blank, which also avoids a division by zero; a
        // sum in the same case shows 0 in its format.
        if (counted == 0)
            return {};
        sum /= static_cast<double>(counted);
    }
    return FormatSummary(summary.Format, sum, false);
}

// --- view ---

TcxGridDBTableView::TcxGridDBTableView(vcl::TComponent* owner) : vcl::TComponent(owner) {}

TcxGridDBTableView::~TcxGridDBTableView() {
    // Ends the subscription, whose callback captures this view and must not outlive it. The
    // dataset therefore has to be alive still when the view goes, unless it was unbound before.
    SetDataSet(nullptr);
    OnChanged = nullptr;
}

TcxGridDBColumn* TcxGridDBTableView::CreateColumn() {
    auto* column = vcl::Create<TcxGridDBColumn>(this, *this);
    columns_.push_back(column);
    Changed();
    return column;
}

// The update bracket joins the removals into one notice. Each column leaves the list before it is
// deleted, so columns_ holds no pointer to a destroyed one.
void TcxGridDBTableView::ClearItems() {
    BeginUpdate();
    while (!columns_.empty()) {
        TcxGridDBColumn* last = columns_.back();
        columns_.pop_back();
        vcl::TComponentDeleter()(last);
    }
    // Set by hand because the loop bypasses Changed; without it EndUpdate would see nothing
    // pending and stay silent.
    layoutPending_ = true;
    EndUpdate();
}

TcxGridDBColumn* TcxGridDBTableView::GetColumnByFieldName(std::string_view fieldName) const {
    for (TcxGridDBColumn* c : columns_)
        if (text::SameText(text::TrimView(c->FieldName), text::TrimView(fieldName)))
            return c;
    return nullptr;
}

void TcxGridDBTableView::MoveColumn(TcxGridDBColumn* column, int index) {
    const auto it = std::find(columns_.begin(), columns_.end(), column);
    if (it == columns_.end())
        return;
    columns_.erase(it);
    // The index is the place after the move, clamped once the column is out of the list: moving A
    // to 2 in A, B, C leaves B, C and inserts at 2, giving B, C, A.
    index = std::clamp(index, 0, static_cast<int>(columns_.size()));
    columns_.insert(columns_.begin() + index, column);
    Changed();
}

void TcxGridDBTableView::EndUpdate() {
    // Only the outermost call acts, and only if something is pending; a call without a matching
    // BeginUpdate does nothing.
    if (updateCount_ > 0 && --updateCount_ == 0 && (changePending_ || layoutPending_)) {
        // One layout change makes the whole batch a layout change: a new width together with a new
        // sort order is reported once, with dataOnly false. The flags are cleared before OnChanged
        // runs, so changes made by the handler are not lost.
        const bool dataOnly = !layoutPending_;
        changePending_ = layoutPending_ = false;
        controller_.Rebuild(*this);
        // A focus beyond the new end goes to the first row, or to -1 if there are none: row 7 with
        // 4 rows left becomes 0. Otherwise the row number stays, even if another record now stands
        // there.
        if (focusedRow_ >= static_cast<std::ptrdiff_t>(controller_.RowCount()))
            focusedRow_ = controller_.RowCount() == 0 ? -1 : 0;
        if (OnChanged)
            OnChanged(dataOnly);
    }
}

void TcxGridDBTableView::Changed(bool dataOnly) {
    if (updateCount_ > 0) {
        (dataOnly ? changePending_ : layoutPending_) = true;
        return;
    }
    if (OnChanged)
        OnChanged(dataOnly);
}

void TcxGridDBTableView::DataChanged() {
    // During an update the rebuild is left to EndUpdate, which the Changed call below makes sure
    // of by marking data as pending.
    if (updateCount_ == 0)
        controller_.Rebuild(*this);
    if (focusedRow_ >= static_cast<std::ptrdiff_t>(controller_.RowCount()))
        focusedRow_ = controller_.RowCount() == 0 ? -1 : 0;
    Changed(true);
}

void TcxGridDBTableView::DataSetChanged() {
    // Follow is not tried during an update: rows_ may already lag behind the dataset then, and a
    // single change could not bring it level.
    if (updateCount_ > 0 || !controller_.dataSet_ ||
        !controller_.Follow(*this, controller_.dataSet_->LastChange())) {
        DataChanged();
        return;
    }
    if (focusedRow_ >= static_cast<std::ptrdiff_t>(controller_.RowCount()))
        focusedRow_ = controller_.RowCount() == 0 ? -1 : 0;
    Changed(true);
}

void TcxGridDBTableView::SetDataSet(data::TDataSet* dataSet) {
    // The old dataset is released before the pointer is replaced, as the subscription number has
    // meaning only there; 0 stands for no subscription.
    if (controller_.dataSet_ && subscription_)
        controller_.dataSet_->Unsubscribe(subscription_);
    subscription_ = 0;
    controller_.dataSet_ = dataSet;
    if (dataSet)
        subscription_ = dataSet->Subscribe([this](data::TDataSet&) { DataSetChanged(); });
    // Rebuilds for the new dataset, or empties the rows when unbinding.
    DataChanged();
}

// The filter is tried against the dataset first, so one that cannot be read leaves the present
// filter and rows as they were. An inactive or empty filter, or a view without a dataset, skips
// the trial.
std::string TcxGridDBTableView::SetFilter(const TcxDataFilter& filter) {
    if (controller_.dataSet_ && filter.Active && !filter.Empty()) {
        const TFilterParse parsed =
            ParseFilterText(filter.FilterText(*controller_.dataSet_), *controller_.dataSet_);
        if (!parsed.Predicate)
            return parsed.Error;
    }
    // Setting an equal filter again costs no rebuild and raises no event.
    if (filter == controller_.viewFilter_)
        return {};
    controller_.viewFilter_ = filter;
    DataChanged();
    if (OnFilterChanged)
        OnFilterChanged();
    return {};
}

void TcxGridDBTableView::SetFocusedRow(std::ptrdiff_t row) {
    // A row out of range clears the focus instead of being clamped: with 5 rows, 5 becomes -1.
    if (row < -1 || row >= static_cast<std::ptrdiff_t>(controller_.RowCount()))
        row = -1;
    if (row == focusedRow_)
        return;
    // Stored before the event, so a handler that asks for FocusedRecord or FocusedValue gets the
    // new row.
    focusedRow_ = row;
    if (OnFocusedRowChanged)
        OnFocusedRowChanged();
}

std::ptrdiff_t TcxGridDBTableView::FocusedRecord() const {
    if (focusedRow_ < 0 || focusedRow_ >= static_cast<std::ptrdiff_t>(controller_.RowCount()))
        return -1;
    // The row is a place in the shown order; the answer is the dataset's storage index, which is
    // what StoredText and DisplayText take.
    return static_cast<std::ptrdiff_t>(
        controller_.RowRecord(static_cast<std::size_t>(focusedRow_)));
}

std::string TcxGridDBTableView::FocusedValue(std::string_view fieldName) const {
    const std::ptrdiff_t record = FocusedRecord();
    data::TDataSet* ds = controller_.DataSet();
    const data::TField* field = ds ? ds->FindField(fieldName) : nullptr;
    if (record < 0 || !field)
        return {};
    return field->StoredText(static_cast<std::size_t>(record));
}

std::optional<std::int64_t> TcxGridDBTableView::GetOrdProp(std::string_view name) const {
    // ColumnCount is worked out from the list and answered here; other names go to the base class.
    if (text::SameText(name, "ColumnCount"))
        return ColumnCount();
    return vcl::TComponent::GetOrdProp(name);
}

} // namespace grid
