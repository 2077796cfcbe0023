/*
 * Draws a string grid whose texts come from a packed store through two maps, one of columns and
 * one of rows, so hiding, moving and sorting change the maps while the records stay where they
 * are. UpdateRecord splits a delimited line, finds or adds its data row by key, stores it, adjusts
 * the running totals and lets CopyRowToView mark and repaint what changed. Data row 0 holds the
 * captions. The view's lookup tables hold positions in the maps, so a change of order or
 * visibility has to be followed by RebuildViewMaps. Until the first RefreshView sets loaded_,
 * records are stored but not put into the view.
 */
#include "Controls/HvGrid.h"

#include "Module/uCommonFuncs.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Dialogs.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_set>

namespace {

// The number a text starts with (after blanks); 0 when it does not start with one.
double LeadingNumber(std::string_view s) {
    // Only a plain decimal is measured off, so whatever follows it is ignored: " 12.5%" gives 12.5
    // and "1e3" gives 1.
    s = text::TrimLeftView(s);
    std::size_t n = 0;
    if (n < s.size() && (s[n] == '+' || s[n] == '-'))
        ++n;
    const std::size_t digitsFrom = n;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9')
        ++n;
    if (n < s.size() && s[n] == '.') {
        ++n;
        while (n < s.size() && s[n] >= '0' && s[n] <= '9')
            ++n;
    }
    // A sign or a point without digits is no number: "-" leaves n at digitsFrom, and "+." leaves
    // it one further with the point in between. Both give 0.
    if (n == digitsFrom || (n == digitsFrom + 1 && s[digitsFrom] == '.'))
        return 0;
    std::string_view number = s.substr(0, n);
    // std::from_chars accepts a leading minus but not a plus, so the plus is cut off first.
    if (number.starts_with('+'))
        number.remove_prefix(1);
    double value = 0;
    // When the number is out of range from_chars leaves value untouched, so the result is then 0.
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

// A whole cell read as a number for sorting (a trailing "%" allowed); nothing when it is not one.
std::optional<double> SortNumber(std::string_view s) {
    // Unlike LeadingNumber this needs the whole cell to convert: "12.5%" sorts as 12.5, while
    // "12abc" gives nothing and is sorted as text.
    s = text::TrimView(s);
    if (s.ends_with('%'))
        s.remove_suffix(1);
    double v = 0;
    if (s.empty() || !text::TryStrToFloat(s, v))
        return std::nullopt;
    return v;
}

// Compares the spelling, not the value: "0.00" counts as zero, but "-0", "0%" and "0.00000" do
// not.
bool IsZeroText(std::string_view s) {
    return s == "0" || s == "0.00" || s == "0.0" || s == "0.000" || s == "0.0000";
}

// Both arrows must have the same length in bytes, because DropArrow cuts off ArrowUp.size() bytes
// whichever of the two it finds.
constexpr std::string_view ArrowUp = "↑";
constexpr std::string_view ArrowDown = "↓";

std::string_view ArrowOf(TSortMode mode) {
    return mode == smUp ? ArrowUp : ArrowDown;
}

// The milliseconds are cut to 32 bits and so wrap after about 49.7 days. They serve for unsigned
// differences, as Expire takes them, not for comparing which of two readings is larger.
std::uint32_t SystemTicks() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The entry a map gets for a data index it does not know yet. A column starts out referring to
// itself, which ApplyTextRules takes as a comparison with zero.
template <class T> T EntryFor(int index);
template <> TColInfoItem EntryFor<TColInfoItem>(int index) {
    TColInfoItem item;
    item.DataCol = index;
    item.RefCol = index;
    return item;
}
template <> TRowInfoItem EntryFor<TRowInfoItem>(int index) {
    TRowInfoItem item;
    item.DataRow = index;
    return item;
}

} // namespace

// Maps ----------------------------------------------------------------------------------------

template <class TItem> void TInfoList<TItem>::Check(int index) const {
    if (index < 0 || index >= Count())
        throw text::EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Growing appends entries that point at their own index. Shrinking cuts from the end of the map's
// present order, not by data index.
template <class TItem> void TInfoList<TItem>::SetCount(int count) {
    count = std::max(0, count);
    const int old = Count();
    items_.resize(static_cast<std::size_t>(count));
    for (int i = old; i < count; ++i)
        items_[static_cast<std::size_t>(i)] = EntryFor<TItem>(i);
}

// The entries in between shift by one place and keep their order: from A B C D, Move(0, 2) makes B
// C A D and Move(2, 0) makes C A B D.
template <class TItem> void TInfoList<TItem>::Move(int from, int to) {
    Check(from);
    Check(to);
    const auto f = items_.begin() + from, t = items_.begin() + to;
    if (from < to)
        std::rotate(f, f + 1, t + 1);
    else if (from > to)
        std::rotate(t, f, f + 1);
}

// The members are defined in this source file, so the two item types have to be instantiated here
// for other translation units to link.
template class TInfoList<TColInfoItem>;
template class TInfoList<TRowInfoItem>;

// Changed cells -------------------------------------------------------------------------------

std::string TJudgeChanged::TJudgeItem::CellText() const {
    return std::to_string(Col) + "," + std::to_string(Row);
}

TJudgeChanged::TJudgeChanged(vcl::TComponent* owner)
    : timer_(vcl::Create<vcl::TTimer>(owner)), clock_(SystemTicks) {
    // The timer stays off until Record has listed a cell. The interval is a starting value that
    // THvGrid replaces in ApplyDelayTime.
    timer_->SetEnabled(false);
    timer_->SetInterval(1500);
}

void TJudgeChanged::Grow() {
    // The list grows by 4 while small, by 16 up to 64, then by a quarter.
    const std::size_t cap = items_.capacity();
    if (items_.size() < cap)
        return;
    // A capacity of 64 asks for 80, and 80 asks for 100.
    const std::size_t delta = cap > 64 ? cap / 4 : cap > 8 ? 16 : 4;
    items_.reserve(cap + delta);
}

// Linear probing over a table whose size is a power of two, so the mask can stand for a modulo.
// The loop ends because Index keeps at least half of the slots free. It must not be called while
// index_ is empty, since the mask would then cover no real slot.
std::size_t TJudgeChanged::SlotOf(std::uint64_t key) const {
    // the slot holding the key, else the free one where it would go
    const std::size_t mask = index_.size() - 1;
    // The mask takes the low bits only, so the product's high bits are folded down into them;
    // otherwise they would have no say in the choice of slot.
    std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask)
        if (index_[i].Entry == 0 || index_[i].Key == key)
            return i;
}

// Has to run before the new item is appended, because the rebuild enters the items already listed
// and the new key follows at the end. Entry is the item's position plus one, leaving 0 for a free
// slot. With 32 slots the 17th item doubles the table, as 17 * 2 exceeds 32.
void TJudgeChanged::Index(std::uint64_t key, std::size_t entry) {
    if ((items_.size() + 1) * 2 > index_.size()) {
        index_.assign(std::max<std::size_t>(32, index_.size() * 2), TSlot{});
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const std::uint64_t k = KeyOf(items_[i].Col, items_[i].Row);
            index_[SlotOf(k)] = {k, static_cast<std::uint32_t>(i + 1)};
        }
    }
    index_[SlotOf(key)] = {key, static_cast<std::uint32_t>(entry + 1)};
}

// Needed whenever items change position. Blanking single slots would not do: a gap in a probe
// chain would hide the keys behind it from SlotOf.
void TJudgeChanged::Reindex() {
    std::fill(index_.begin(), index_.end(), TSlot{});
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const std::uint64_t k = KeyOf(items_[i].Col, items_[i].Row);
        index_[SlotOf(k)] = {k, static_cast<std::uint32_t>(i + 1)};
    }
}

void TJudgeChanged::Record(int col, int row) {
    const std::uint32_t now = Now();
    {
        std::lock_guard guard(lock_);
        const std::uint64_t key = KeyOf(col, row);
        if (!index_.empty()) {
            if (const TSlot& slot = index_[SlotOf(key)]; slot.Entry != 0) {
                // A cell that is already listed only gets a new time, so repeated changes prolong
                // its one entry instead of adding another.
                items_[slot.Entry - 1].Tick = now;
                return;
            }
        }
        Grow();
        Index(key, items_.size());
        items_.push_back({col, row, now});
    }
    // A running timer keeps its schedule, so a steady stream of changes cannot hold it off.
    timer_->SetEnabled(true);
}

bool TJudgeChanged::Contains(int col, int row) const {
    std::lock_guard guard(lock_);
    // The test for an empty list comes first because index_ has no slots before the first Record,
    // and SlotOf needs some.
    return !items_.empty() && index_[SlotOf(KeyOf(col, row))].Entry != 0;
}

int TJudgeChanged::Count() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(items_.size());
}

std::size_t TJudgeChanged::Capacity() const {
    std::lock_guard guard(lock_);
    return items_.capacity();
}

// Copies the expired items out and packs the others to the front in one pass, keeping their order.
// The caller gets the expired ones by value and can redraw them without holding lock_.
std::vector<TJudgeChanged::TJudgeItem> TJudgeChanged::Expire() {
    const std::uint32_t now = Now();
    std::vector<TJudgeItem> expired;
    bool empty = false;
    {
        std::lock_guard guard(lock_);
        std::size_t keep = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            // The unsigned difference stays right over a wrap of the counter: a Tick of 4294967290
            // and a now of 4 make an age of 10. An age equal to ExpireAge already counts as
            // expired.
            if (static_cast<std::uint32_t>(now - items_[i].Tick) >= ExpireAge) {
                expired.push_back(items_[i]);
                continue;
            }
            items_[keep++] = items_[i];
        }
        items_.resize(keep);
        if (!expired.empty())
            Reindex();
        empty = items_.empty();
    }
    // With nothing left to expire the timer stops; the next new cell in Record starts it again.
    if (empty)
        timer_->SetEnabled(false);
    return expired;
}

void TJudgeChanged::Clear() {
    {
        std::lock_guard guard(lock_);
        items_.clear();
        std::fill(index_.begin(), index_.end(), TSlot{});
    }
    timer_->SetEnabled(false);
}

// The data grid ---------------------------------------------------------------------------------

std::string_view THvDataRows::Cell(int col, int row) const {
    // A row is one string: cols_ end offsets of type TEnd, then the texts run together, with
    // offsets counted from the first text. For "ab", "" and "c" the ends are 2, 2 and 3, so column
    // 2 runs from 2 to 3. An empty string stands for a row of empty fields. The view returned
    // points into the row and is good only until that row is written.
    if (row < 0 || row >= RowCount() || col < 0 || col >= cols_)
        return {};
    const std::string& bytes = rows_[static_cast<std::size_t>(row)];
    if (bytes.empty())
        return {};
    const auto endOf = [&](int c) {
        TEnd end;
        // The offsets lie among plain characters, so they are copied out rather than read through
        // a TEnd pointer.
        std::memcpy(&end, bytes.data() + static_cast<std::size_t>(c) * sizeof(TEnd), sizeof end);
        return static_cast<std::size_t>(end);
    };
    const std::size_t start = col == 0 ? 0 : endOf(col - 1);
    return std::string_view(bytes).substr(static_cast<std::size_t>(cols_) * sizeof(TEnd) + start,
                                          endOf(col) - start);
}

std::vector<std::string> THvDataRows::Fields(int row) const {
    std::vector<std::string> fields;
    fields.reserve(static_cast<std::size_t>(cols_));
    for (int c = 0; c < cols_; ++c)
        fields.emplace_back(Cell(c, row));
    return fields;
}

// The number of offsets in front of a row's texts depends on cols_, so the texts are taken out
// under the old count before it changes. Added columns start empty, and the texts of dropped ones
// are lost.
void THvDataRows::SetColCount(int cols) {
    cols = std::max(0, cols);
    if (cols == cols_)
        return;
    // every row is written again for the new column count
    std::vector<std::vector<std::string>> kept;
    kept.reserve(rows_.size());
    for (int r = 0; r < RowCount(); ++r)
        kept.push_back(Fields(r));
    cols_ = cols;
    for (int r = 0; r < RowCount(); ++r) {
        std::vector<std::string_view> fields(kept[static_cast<std::size_t>(r)].begin(),
                                             kept[static_cast<std::size_t>(r)].end());
        // Emptied first, so that bytes laid out for the former count are not read by the new one.
        rows_[static_cast<std::size_t>(r)].clear();
        SetRow(r, fields);
    }
}

void THvDataRows::SetRowCount(int rows) {
    // Row 0 stays even when no rows are asked for, since it holds the captions. Added rows are
    // empty strings, which Cell reads as empty fields.
    rows_.resize(static_cast<std::size_t>(std::max(1, rows)));
}

void THvDataRows::SetCell(int col, int row, std::string_view text) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= cols_)
        return;
    // The whole row is written again, because a text of another length moves the ends of the
    // columns after it. The copies in fields also let a caller pass a view into this same row, as
    // DropArrow does.
    std::vector<std::string> fields = Fields(row);
    fields[static_cast<std::size_t>(col)] = std::string(text);
    const std::vector<std::string_view> views(fields.begin(), fields.end());
    SetRow(row, views);
}

// Builds the new bytes in scratch_, which keeps its memory between calls, and replaces the row at
// the end, so the old fields can be compared on the way. Missing fields count as empty and surplus
// ones are ignored. changed receives the differing columns in ascending order, and is emptied even
// when the row is out of range.
void THvDataRows::SetRow(int row, std::span<const std::string_view> fields,
                         std::vector<int>* changed) {
    if (changed)
        changed->clear();
    if (row < 0 || row >= RowCount())
        return;
    const auto cols = static_cast<std::size_t>(cols_);
    std::size_t bytes = 0;
    for (std::size_t c = 0; c < cols && c < fields.size(); ++c)
        bytes += fields[c].size();
    std::string& target = rows_[static_cast<std::size_t>(row)];
    // The short way is open only when nobody asks for the changes. Otherwise the walk below must
    // still report the fields that have become empty.
    if (bytes == 0 && !changed) {
        target.clear(); // a row of empty fields holds nothing
        return;
    }
    scratch_.resize(cols * sizeof(TEnd) + bytes);
    // the old fields walked side by side with the new ones
    const std::string_view old = target;
    std::size_t end = 0, oldStart = 0;
    for (std::size_t c = 0; c < cols; ++c) {
        const std::string_view field = c < fields.size() ? fields[c] : std::string_view();
        if (changed) {
            std::string_view before;
            // An old row without bytes has no offsets to read. before then stays empty, and every
            // non-empty new field counts as changed.
            if (!old.empty()) {
                TEnd oldEnd;
                std::memcpy(&oldEnd, old.data() + c * sizeof(TEnd), sizeof oldEnd);
                before = old.substr(cols * sizeof(TEnd) + oldStart, oldEnd - oldStart);
                oldStart = oldEnd;
            }
            if (before != field)
                changed->push_back(static_cast<int>(c));
        }
        // An empty view may hold a null pointer, which memcpy must not be given even for a length
        // of 0.
        if (!field.empty())
            std::memcpy(scratch_.data() + cols * sizeof(TEnd) + end, field.data(), field.size());
        end += field.size();
        const auto e = static_cast<TEnd>(end);
        std::memcpy(scratch_.data() + c * sizeof(TEnd), &e, sizeof e);
    }
    if (bytes == 0)
        target.clear();
    else
        target.assign(scratch_);
}

// Rows by key -----------------------------------------------------------------------------------

void THvKeyIndex::Clear() {
    slots_.clear();
    count_ = 0;
}

// Starts at row 1 because row 0 holds the captions and because a Row of 0 marks a free slot. Of
// several rows with the same key only the first is entered, so Find gives the lowest row number.
void THvKeyIndex::Rebuild(int rows, const TKeyOf& keyOf) {
    Clear();
    for (int r = 1; r < rows; ++r)
        if (Find(keyOf(r), keyOf) < 0)
            Add(r, keyOf(r), keyOf);
}

// The stored hash is compared first, so keyOf has to fetch a text only when all 32 bits agree.
// TextHash must give equal values for keys that SameText calls equal, or such keys would be
// missed. The walk ends at a free slot, and Add sees to it that there is one.
int THvKeyIndex::Find(std::string_view key, const TKeyOf& keyOf) const {
    if (slots_.empty())
        return -1;
    const auto hash = static_cast<std::uint32_t>(text::TextHash{}(key));
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].Row != 0; i = (i + 1) & mask)
        if (slots_[i].Hash == hash && text::SameText(keyOf(slots_[i].Row), key))
            return slots_[i].Row;
    return -1;
}

// Does not look whether the key is already there; Rebuild asks Find beforehand for that reason.
// The row must not be 0.
void THvKeyIndex::Add(int row, std::string_view key, const TKeyOf& keyOf) {
    // At least half of the slots stay free: 16 slots hold 8 rows, and the 9th row doubles them.
    if ((count_ + 1) * 2 > slots_.size())
        Grow(keyOf);
    const auto hash = static_cast<std::uint32_t>(text::TextHash{}(key));
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].Row != 0)
        i = (i + 1) & mask;
    slots_[i] = {hash, row};
    ++count_;
}

void THvKeyIndex::Grow(const TKeyOf&) {
    // the slots keep the hashes of their keys: growing reads no key
    std::vector<TSlot> old = std::move(slots_);
    // Sizes run 16, 32, 64 and so on, as the mask needs a power of two. Each row is placed anew
    // because the larger mask picks one more bit of its hash.
    slots_.assign(std::max<std::size_t>(16, old.size() * 2), TSlot{});
    const std::size_t mask = slots_.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Row == 0)
            continue;
        std::size_t i = slot.Hash & mask;
        while (slots_[i].Row != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

// Settings ------------------------------------------------------------------------------------

TGridParam::TGridParam() {
    for (vcl::TFont* f : {&firstColFont_, &firstRowFont_, &gridFont_}) {
        f->SetName("宋体");
        f->SetSize(9);
        f->SetCharset(vcl::GB2312_CHARSET);
        f->SetColor(vcl::clWhite);
        // Set after the defaults, so that they raise no change. The handler holds this, so the
        // object has to stay at its address; THvGrid keeps it behind a unique_ptr.
        f->OnChange = [this] { Changed(); };
    }
}

void TGridParam::SetGridLine(TGridLines lines) {
    // Bits other than the two line flags are dropped. The line handler runs before Changed, so the
    // grid's options already match when the general change is announced.
    gridLine_ = lines & (glHorzLine | glVertLine);
    if (OnGridLineChange)
        OnGridLineChange();
    Changed();
}

void TGridParam::SetChgDelayTime(int milliseconds) {
    if (milliseconds == chgDelayTime_)
        return;
    // An interval of 0 or less would never clear a highlight.
    if (milliseconds <= 0)
        throw EHvGridError("变动延时不能为0");
    chgDelayTime_ = milliseconds;
    if (OnDelayChange)
        OnDelayChange();
}

void TGridParam::SetWareIsNoView(bool value) {
    // There is no test for an unchanged value: setting the same one again makes the grid show its
    // rows and filter them once more.
    wareIsNoView_ = value;
    if (OnWareIsNoViewChange)
        OnWareIsNoViewChange();
}

void TGridParam::SetUseWareColor(bool value) {
    if (value == useWareColor_)
        return;
    useWareColor_ = value;
    Changed();
}

// The grid ------------------------------------------------------------------------------------

THvGrid::THvGrid(vcl::TComponent* owner)
    : vcl::TStringGrid(owner), param_(std::make_unique<TGridParam>()),
      judge_(std::make_unique<TJudgeChanged>(this)) {
    SetColor(vcl::clBlack);
    SetDefaultDrawing(false);
    SetOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine |
               vcl::goRowSizing | vcl::goColSizing | vcl::goRowMoving | vcl::goColMoving);
    SetRowCount(1);
    SetColCount(1);
    // The caption row exists from the start, so map, view and inverse table begin with one entry
    // for it, and a cell of row 0 can be looked up before any data arrives.
    rowInfo_.SetCount(1);
    viewRows_ = {0};
    dataViewRow_ = {0};
    param_->OnChange = [this] { ParamChanged(); };
    param_->OnGridLineChange = [this] { ApplyGridLineOptions(); };
    param_->OnDelayChange = [this] { ApplyDelayTime(); };
    // RefreshView only hides rows, so all entries are made visible first; otherwise those hidden
    // under the former meaning of the list would stay hidden. While a layout is being loaded
    // nothing is done.
    param_->OnWareIsNoViewChange = [this] {
        if (loadingLayout_)
            return;
        for (auto& entry : rowInfo_.Entries())
            entry.Visible = true;
        RefreshView();
    };
    ApplyDelayTime();
    judge_->Timer().SetOnTimer([this](vcl::TComponent*) { HighlightTimer(); });
    ColorDialog = [](vcl::TColor c) { return vcl::PromptForColor(c); };
    FontDialog = [](vcl::TFont& f) { return vcl::PromptForFont(f); };
    LoadWordLists(GetModulePath(), HostAppFolder());
    // The hidden items of the default layout file, when it is there.
    try {
        // A failure to read the list is swallowed, because an exception leaving the constructor
        // would mean no grid at all.
        ReadHiddenList("NoViewWareList", noViewWareList_);
    } catch (const std::exception&) {
    }
}

THvGrid::~THvGrid() {
    // Stops the timer as well as emptying the list, so that no tick reaches HighlightTimer while
    // the grid is being taken down.
    judge_->Clear();
}

void THvGrid::LoadWordLists(std::string moduleFolder, std::string appFolder) {
    wordLists_ = std::make_unique<TWordReplaceClass>(std::move(moduleFolder), std::move(appFolder));
}

std::string THvGrid::TranslateCaption(std::string_view caption) const {
    return wordLists_->Replace(caption);
}

void THvGrid::ParamChanged() {
    update();
}

void THvGrid::ApplyGridLineOptions() {
    // The four line flags are taken out and set anew from the parameter, so the options for sizing
    // and moving pass through unchanged.
    vcl::TGridOptions o = Options() & ~(vcl::goFixedVertLine | vcl::goFixedHorzLine |
                                        vcl::goVertLine | vcl::goHorzLine);
    if (param_->GridLine() & glHorzLine)
        o |= vcl::goFixedHorzLine | vcl::goHorzLine;
    if (param_->GridLine() & glVertLine)
        o |= vcl::goFixedVertLine | vcl::goVertLine;
    SetOptions(o);
}

void THvGrid::ApplyDelayTime() {
    // This sets how often the list is looked through. How old an entry must be to leave it is
    // ExpireAge, which is not touched here.
    judge_->Timer().SetInterval(param_->ChgDelayTime());
}

void THvGrid::SetSelRow(bool value) {
    selRow_ = value;
    update();
}

void THvGrid::SetSelRowColor(vcl::TColor value) {
    selRowColor_ = value;
    update();
}

void THvGrid::SetHightLightSelfBlock(bool value) {
    highLightSelfBlock_ = value;
    update();
}

std::string_view THvGrid::ViewCell(int col, int row) const {
    // The view keeps no texts of its own, so storing a record is enough for the next paint to show
    // it, and invalidating the cell is all that remains. Positions outside the view become -1 and
    // read as empty text.
    return data_.Cell(DataColOfView(col), DataRowOfView(row));
}

void THvGrid::SizeChanged(int, int) {}

// Goes from the view column to its map entry and from there to the data column: with viewCols_ {0,
// 2}, view column 1 leads to entry 2 and gives that entry's DataCol.
int THvGrid::DataColOfView(int col) const {
    if (col < 0 || col >= static_cast<int>(viewCols_.size()))
        return -1;
    return colInfo_.Entries()[static_cast<std::size_t>(viewCols_[static_cast<std::size_t>(col)])]
        .DataCol;
}

int THvGrid::DataRowOfView(int row) const {
    if (row < 0 || row >= static_cast<int>(viewRows_.size()))
        return -1;
    return rowInfo_.Entries()[static_cast<std::size_t>(viewRows_[static_cast<std::size_t>(row)])]
        .DataRow;
}

// The answer -1 covers both a row outside the data and one that is not shown at present.
int THvGrid::ViewRowOfData(int dataRow) const {
    if (dataRow < 0 || dataRow >= static_cast<int>(dataViewRow_.size()))
        return -1;
    return dataViewRow_[static_cast<std::size_t>(dataRow)];
}

// Captions ------------------------------------------------------------------------------------

void THvGrid::SetItems(const text::TStringList& captions) {
    ApplyItems(captions.Strings());
}

void THvGrid::SetItems(const std::vector<std::string>& captions) {
    ApplyItems(captions);
}

void THvGrid::ApplyItems(const std::vector<std::string>& captions) {
    items_.Clear();
    for (const std::string& c : captions)
        items_.Add(c);
    const int cols = static_cast<int>(captions.size());
    // The kept rows are laid out for the new column count before row 0 gets the captions. Map
    // entries, flags and widths of columns that remain are kept; added columns get a width of 64.
    data_.SetColCount(cols);
    const std::vector<std::string_view> views(captions.begin(), captions.end());
    data_.SetRow(0, views);
    dataWidths_.resize(static_cast<std::size_t>(cols), 64);
    colInfo_.SetCount(cols);
    SetColCount(std::max(1, cols));
    update();
    // Marks the key index as out of date, since the key column may now hold other texts.
    // FindDataRow notices the difference and rebuilds it.
    keyIndexCol_ = -1;
    if (loaded_) {
        RebuildViewMaps();
        FillView();
        return;
    }
    // Until the first RefreshView the view takes one column per map entry, whatever its Visible
    // flag says.
    viewCols_.resize(static_cast<std::size_t>(cols));
    std::iota(viewCols_.begin(), viewCols_.end(), 0);
    viewColOfData_ = viewCols_;
    viewColsUnique_ = true;
}

// Merging -------------------------------------------------------------------------------------

void THvGrid::RebuildKeyIndex() {
    keyRows_.Clear();
    const int key = param_->KeyIndex();
    // Noted even when the column is out of range, or FindDataRow would rebuild on every call.
    keyIndexCol_ = key;
    if (!ColumnInRange(key))
        return;
    keyRows_.Rebuild(DataRowCount(), [&](int r) { return data_.Cell(key, r); });
}

// The index is rebuilt lazily, when the key column differs from the one it was built for. With no
// usable key column it is empty, and every key is reported as not found.
int THvGrid::FindDataRow(std::string_view key) {
    if (keyIndexCol_ != param_->KeyIndex())
        RebuildKeyIndex();
    const int col = param_->KeyIndex();
    return keyRows_.Find(key, [&](int r) { return data_.Cell(col, r); });
}

bool THvGrid::KeyHidden(const std::string& key) const {
    const std::string trimmed = text::Trim(key);
    bool listed = false;
    for (std::size_t i = 0; i < noViewWareList_.Count() && !listed; ++i)
        listed = text::TrimView(noViewWareList_[i]) == trimmed;
    // The same list is read in two ways: with WareIsNoView it names the keys to hide, without it
    // the keys to show, so an empty list then hides every record. RefreshView applies the same
    // rule and has to be changed along with this.
    return param_->WareIsNoView() ? listed : !listed;
}

// Keeps the structures that count data rows in step: the store, the map, the inverse table and the
// key index. The row has no text yet, as UpdateRecord stores it afterwards, which is why the key
// is passed in.
int THvGrid::AddDataRow(const std::string& key) {
    const int row = DataRowCount();
    data_.SetRowCount(row + 1);
    TRowInfoItem entry;
    entry.DataRow = row;
    entry.Visible = !KeyHidden(key);
    rowInfo_.Entries().push_back(entry);
    dataViewRow_.push_back(-1);
    // Only an index that is up to date takes the row; an outdated one gets it when FindDataRow
    // rebuilds the whole.
    if (keyIndexCol_ == param_->KeyIndex() && ColumnInRange(keyIndexCol_)) {
        const int col = keyIndexCol_;
        keyRows_.Add(row, key, [&](int r) { return data_.Cell(col, r); });
    }
    return row;
}

// Merges one line. What the row held before is needed for the stale test, the totals and the foot
// report, so it is read before SetRow replaces it. A line that is too short, lacks the key or is
// stale is dropped before anything is stored.
void THvGrid::UpdateRecord(std::string_view line) {
    const TGridParam& p = *param_;
    const char delimiter = p.Delimiter();
    // Leading fields dropped.
    for (int i = 0; i < p.StripSect(); ++i) {
        // With a comma as delimiter and one field to drop, "x,a,b," becomes "a,b,". A line that
        // runs out of delimiters becomes empty and is turned away below for having too few fields.
        const std::size_t at = line.find(delimiter);
        if (at == std::string_view::npos) {
            line = {};
            break;
        }
        line.remove_prefix(at + 1);
    }
    // Fields end at a delimiter; text after the last one is not a field.
    const int cols = DataColCount();
    std::vector<std::string_view>& fields = fields_;
    fields.clear();
    // "a,b,c" gives the two fields a and b, while "a,b,c," gives three.
    for (std::size_t start = 0;;) {
        const std::size_t at = line.find(delimiter, start);
        if (at == std::string_view::npos)
            break;
        fields.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    const int count = static_cast<int>(fields.size());
    // One field too few drops the whole line, so a cut-off record cannot blank the last columns.
    // Surplus fields are allowed and not stored.
    if (cols == 0 || count < cols)
        return;
    const int keyCol = p.KeyIndex();
    if (!ColumnInRange(keyCol) || keyCol >= count)
        return;
    const std::string key(fields[static_cast<std::size_t>(keyCol)]);

    // Without HaveKey no search is made, and each line counts as a new row.
    int row = p.HaveKey() ? FindDataRow(key) : -1;
    const bool isNew = row < 0;
    const int dealCol = p.DealNumCol(), avgCol = p.AvgPriceCol();
    const bool totals = p.SumDealed() && ColumnInRange(dealCol) && ColumnInRange(avgCol);
    // the deal counts read once: for the stale test and for the totals
    const double newCount =
        ColumnInRange(dealCol) ? LeadingNumber(fields[static_cast<std::size_t>(dealCol)]) : 0;
    // Both stay 0 for a new row, so the totals then take in its full amount.
    double oldCount = 0, oldAvg = 0;
    if (!isNew) {
        if (ColumnInRange(dealCol)) {
            // The count is expected not to fall: with 1200 stored, a line with 1100 is dropped as
            // late. An equal count goes through, because other fields may still differ.
            oldCount = LeadingNumber(data_.Cell(dealCol, row));
            // whole counts compared, as integers would be, without a cast that can overflow
            if (std::trunc(newCount) < std::trunc(oldCount))
                return; // stale
        }
        if (totals)
            oldAvg = LeadingNumber(data_.Cell(avgCol, row));
        else
            oldCount = 0;
    } else {
        // Before the view is loaded any unknown key adds a row; afterwards that takes NewAutoAdd.
        if (loaded_ && !p.NewAutoAdd())
            return;
        row = AddDataRow(key);
    }

    const int todayCol = p.TodayFootCol(), yesCol = p.YesFootCol();
    const bool foot =
        p.FootChanged() && FootChange && ColumnInRange(todayCol) && ColumnInRange(yesCol);
    std::string oldToday, oldYes;
    if (foot) {
        // Copied into strings, because the views that Cell returns point into the bytes SetRow is
        // about to replace.
        oldToday = text::Trim(data_.Cell(todayCol, row));
        oldYes = text::Trim(data_.Cell(yesCol, row));
    }

    // The columns that differ are left in changedCols_ for CopyRowToView. The handlers called in
    // between must not merge another record, which would fill the list anew.
    data_.SetRow(row,
                 std::span<const std::string_view>(fields.data(), static_cast<std::size_t>(cols)),
                 &changedCols_);

    if (foot) {
        // The flag is read before CopyRowToView sets it, so it is still false at the first merge
        // into a shown row. A new or hidden row counts as not updated.
        const int viewRow = ViewRowOfData(row);
        const bool updated =
            viewRow >= 0 && !isNew &&
            rowInfo_
                .Entries()[static_cast<std::size_t>(viewRows_[static_cast<std::size_t>(viewRow)])]
                .Updated;
        enum class TFoot { Report, Zero, Quiet };
        // A zero is recognised before any comparison, even when it has not changed. Another value
        // is reported when it differs or when the row was not updated before: "5" after "5" in an
        // updated row is quiet.
        const auto classify = [&](const std::string& now, const std::string& before) {
            if (now == "0")
                return TFoot::Zero;
            if (now != before || !updated)
                return TFoot::Report;
            return TFoot::Quiet;
        };
        const std::string today = text::Trim(data_.Cell(todayCol, row));
        const std::string yes = text::Trim(data_.Cell(yesCol, row));
        const std::string ware(data_.Cell(keyCol, row));
        // The first column decides unless it is zero; then the second is looked at. If both are
        // zero the handler is called with "0" at each merge, and a second value that has not
        // changed calls nothing.
        switch (classify(today, oldToday)) {
        case TFoot::Report:
            FootChange(this, ware, today);
            break;
        case TFoot::Zero:
            switch (classify(yes, oldYes)) {
            case TFoot::Report:
                FootChange(this, ware, yes);
                break;
            case TFoot::Zero:
                FootChange(this, ware, today);
                break;
            case TFoot::Quiet:
                break;
            }
            break;
        case TFoot::Quiet:
            break;
        }
    }

    if (totals) {
        const double newAvg = LeadingNumber(data_.Cell(avgCol, row));
        // The row's former share is taken out and the new one put in, which saves a walk over the
        // rows: 100 at 10 becoming 150 at 11 adds 1650 - 1000 = 650 to the money and 50 to the
        // count.
        dealMoney_ += newCount * newAvg - oldCount * oldAvg;
        dealNum_ += newCount - oldCount;
        RaiseSumChange();
    }

    if (loaded_) {
        CopyRowToView(row);
        // A fixed row needs another row beside it, so the caption row is fixed once a first record
        // is shown.
        if (RowCount() > 1 && FixedRows() != 1)
            SetFixedRows(1);
    }
}

void THvGrid::RaiseSumChange() {
    if (SumChange)
        SumChange(this, dealNum_, dealMoney_);
}

void THvGrid::CopyRowToView(int dataRow) {
    // Entry of the row in the map: the view knows it when shown; a new row is the last entry.
    int viewRow = ViewRowOfData(dataRow);
    const bool shown = viewRow >= 0;
    if (!shown) {
        // Only a row appended since the view was built can be missing from it.
        const int mapIndex = rowInfo_.Count() - 1;
        const TRowInfoItem& last = rowInfo_.Entries().back();
        // When the row asked for is an older hidden one, the last entry belongs to another row; a
        // new row may also be hidden by the key list. In both cases the view stays as it is.
        if (last.DataRow != dataRow || !last.Visible)
            return;
        // The new view row takes the number RowCount(), which must equal the size of viewRows_, or
        // DataRowOfView would answer for another row.
        viewRow = RowCount();
        SetRowCount(viewRow + 1);
        viewRows_.push_back(mapIndex);
        dataViewRow_[static_cast<std::size_t>(dataRow)] = viewRow;
        return; // the new view row shows its data as it is read
    }
    TRowInfoItem& entry =
        rowInfo_.Entries()[static_cast<std::size_t>(viewRows_[static_cast<std::size_t>(viewRow)])];
    // Set by a merge into a shown row, not by the one that appends it. From then on ApplyTextRules
    // lets a zero stand in columns without DashZero.
    entry.Updated = true;
    // The view reads the data: what it showed before are the cells the merge did not change.
    // Most rows are off the screen, and then no cell needs repainting.
    const bool onScreen = RowShown(viewRow);
    const auto changed = [&](int c) {
        const TColInfoItem& col =
            colInfo_.Entries()[static_cast<std::size_t>(viewCols_[static_cast<std::size_t>(c)])];
        // Recorded by data position, so the mark stays with its cell when rows are sorted or
        // columns moved. This is done for rows off the screen too, which show it when they are
        // scrolled in.
        if (col.Flash)
            judge_->Record(col.DataCol, dataRow);
        if (onScreen)
            InvalidateCell(c, viewRow);
    };
    // While each data column is shown at most once, the inverse table leads straight to its view
    // column, with -1 for a hidden one. Otherwise the walk below has to find every view column
    // that shows it.
    if (viewColsUnique_) {
        for (const int dataCol : changedCols_)
            if (const int c = viewColOfData_[static_cast<std::size_t>(dataCol)]; c >= 0)
                changed(c);
        return;
    }
    for (int c = 0; c < static_cast<int>(viewCols_.size()); ++c)
        if (std::find(changedCols_.begin(), changedCols_.end(), DataColOfView(c)) !=
            changedCols_.end())
            changed(c);
}

// The view ------------------------------------------------------------------------------------

void THvGrid::NormaliseRowMap() {
    // Every data row once, the caption row first: drop entries outside or repeated (a saved order
    // older than the data), then add the missing rows in arrival order.
    const int rows = DataRowCount();
    // Of repeated entries the first is kept with its flags. With four data rows and entries for 2,
    // 0, 2 and 9, the map becomes 0, 2, 1, 3.
    std::vector<char> seen(static_cast<std::size_t>(rows), 0);
    auto& entries = rowInfo_.Entries();
    std::vector<TRowInfoItem> kept;
    kept.reserve(static_cast<std::size_t>(rows));
    for (const TRowInfoItem& e : entries) {
        if (e.DataRow < 0 || e.DataRow >= rows || seen[static_cast<std::size_t>(e.DataRow)])
            continue;
        seen[static_cast<std::size_t>(e.DataRow)] = 1;
        kept.push_back(e);
    }
    for (int r = 0; r < rows; ++r)
        if (!seen[static_cast<std::size_t>(r)])
            kept.push_back(EntryFor<TRowInfoItem>(r));
    if (kept.empty() || kept.front().DataRow != 0) {
        const auto caption = std::find_if(kept.begin(), kept.end(),
                                          [](const TRowInfoItem& e) { return e.DataRow == 0; });
        if (caption != kept.end())
            std::rotate(kept.begin(), caption, caption + 1);
    }
    entries = std::move(kept);
}

// Derives the view from the maps: viewCols_ and viewRows_ lead from a view position to a map
// entry, viewColOfData_ and dataViewRow_ from a data position back to the view, with -1 for what
// is hidden.
void THvGrid::RebuildViewMaps() {
    viewCols_.clear();
    viewColOfData_.assign(static_cast<std::size_t>(DataColCount()), -1);
    viewColsUnique_ = true;
    for (int i = 0; i < colInfo_.Count(); ++i) {
        const TColInfoItem& e = colInfo_.Entries()[static_cast<std::size_t>(i)];
        if (!e.Visible || !ColumnInRange(e.DataCol))
            continue;
        // A data column with two visible entries keeps the later position here, and the cleared
        // flag tells CopyRowToView not to rely on it.
        int& viewCol = viewColOfData_[static_cast<std::size_t>(e.DataCol)];
        if (viewCol >= 0)
            viewColsUnique_ = false;
        viewCol = static_cast<int>(viewCols_.size());
        viewCols_.push_back(i);
    }
    viewRows_.clear();
    dataViewRow_.assign(static_cast<std::size_t>(DataRowCount()), -1);
    for (int i = 0; i < rowInfo_.Count(); ++i) {
        const TRowInfoItem& e = rowInfo_.Entries()[static_cast<std::size_t>(i)];
        // The first entry is shown whatever its flag says, being the caption row.
        if (i != 0 && !e.Visible)
            continue;
        // Unlike the columns, row entries are not checked against the data, so each DataRow has to
        // be in range, as NormaliseRowMap ensures.
        dataViewRow_[static_cast<std::size_t>(e.DataRow)] = static_cast<int>(viewRows_.size());
        viewRows_.push_back(i);
    }
}

void THvGrid::FillView() {
    const int cols = static_cast<int>(viewCols_.size());
    const int rows = static_cast<int>(viewRows_.size());
    // The grid keeps at least one column and one row, even when the maps show none.
    SetColCount(std::max(1, cols));
    SetRowCount(std::max(1, rows));
    for (int c = 0; c < cols; ++c) {
        const int dataCol = DataColOfView(c);
        // Widths are kept by data column, so a column takes its width along when it is moved or
        // hidden and shown again.
        SetColWidths(c, dataWidths_[static_cast<std::size_t>(dataCol)]);
    }
    if (RowCount() > 1)
        SetFixedRows(1);
    if (ColCount() > 1)
        SetFixedCols(1);
    update();
}

void THvGrid::RefreshView() {
    if (!loaded_ && sorted_) {
        // Has to be set before the sort, because SortByDataColumn ends by calling RefreshView
        // again. Without it the two would go on calling each other.
        loaded_ = true;
        SortByDataColumn(param_->KeyIndex());
        return;
    }
    loaded_ = true;
    NormaliseRowMap();
    const int key = param_->KeyIndex();
    // The trimmed keys go into a set, so each row costs one lookup instead of a walk through the
    // list as in KeyHidden.
    std::unordered_set<std::string> listed;
    for (std::size_t i = 0; i < noViewWareList_.Count(); ++i)
        listed.insert(text::Trim(noViewWareList_[i]));
    const bool noView = param_->WareIsNoView();
    for (TRowInfoItem& e : rowInfo_.Entries()) {
        if (e.DataRow == 0)
            continue;
        // With the key column out of range no row counts as listed, so all records are hidden
        // unless WareIsNoView is set.
        const bool inList =
            ColumnInRange(key) && listed.contains(text::Trim(data_.Cell(key, e.DataRow)));
        if (noView ? inList : !inList)
            e.Visible = false;
    }
    RebuildViewMaps();
    FillView();
}

void THvGrid::ClearRows() {
    // The entry that survives is the first of the map, where NormaliseRowMap keeps the caption
    // row.
    rowInfo_.SetCount(1);
    data_.SetRowCount(1);
    keyRows_.Clear();
    // The saved order names rows that are gone, so RestoreKeyOrder must not find it.
    savedRowInfo_.reset();
    // The records go, and their highlights with them.
    judge_->Clear();
    RebuildViewMaps();
    SetRowCount(1);
    RecomputeDealTotals();
}

void THvGrid::RecomputeDealTotals() {
    dealNum_ = 0;
    dealMoney_ = 0;
    const int dealCol = param_->DealNumCol(), avgCol = param_->AvgPriceCol();
    // Hidden rows are summed as well, in line with the running differences in UpdateRecord, which
    // do not ask whether a row is shown.
    if (ColumnInRange(dealCol) && ColumnInRange(avgCol))
        for (int r = 1; r < DataRowCount(); ++r) {
            const double n = LeadingNumber(data_.Cell(dealCol, r));
            dealNum_ += n;
            dealMoney_ += n * LeadingNumber(data_.Cell(avgCol, r));
        }
    RaiseSumChange();
}

// Moving and hiding ---------------------------------------------------------------------------

void THvGrid::MoveRow(int fromIndex, int toIndex) {
    vcl::TStringGrid::MoveRow(fromIndex, toIndex);
}

void THvGrid::MoveColumn(int fromIndex, int toIndex) {
    vcl::TStringGrid::MoveColumn(fromIndex, toIndex);
}

void THvGrid::RowMoved(int fromIndex, int toIndex) {
    if (loaded_ && fromIndex < static_cast<int>(viewRows_.size()) &&
        toIndex < static_cast<int>(viewRows_.size())) {
        // The indexes are view positions, but hidden entries may lie between them in the map. With
        // viewRows_ {0, 2, 3}, moving view row 2 to 1 moves entry 3 to place 2.
        rowInfo_.Move(viewRows_[static_cast<std::size_t>(fromIndex)],
                      viewRows_[static_cast<std::size_t>(toIndex)]);
        RebuildViewMaps();
    }
    // The call names TCustomGrid rather than TStringGrid; the texts shown live in data_, which a
    // move does not touch.
    vcl::TCustomGrid::RowMoved(fromIndex, toIndex);
}

void THvGrid::ColumnMoved(int fromIndex, int toIndex) {
    if (fromIndex < static_cast<int>(viewCols_.size()) &&
        toIndex < static_cast<int>(viewCols_.size())) {
        colInfo_.Move(viewCols_[static_cast<std::size_t>(fromIndex)],
                      viewCols_[static_cast<std::size_t>(toIndex)]);
        RebuildViewMaps();
    }
    vcl::TCustomGrid::ColumnMoved(fromIndex, toIndex);
}

void THvGrid::SetColumnVisible(std::string_view caption, bool visible) {
    // The caption is looked up in items_, which holds it as it was set, without the arrow that row
    // 0 of the data may carry.
    const long index = items_.IndexOf(caption);
    if (index < 0 || index >= colInfo_.Count())
        return;
    for (TColInfoItem& e : colInfo_.Entries())
        if (e.DataCol == index)
            e.Visible = visible;
    // The widths are read while the old maps still describe the grid's columns. FillView then
    // writes them back under the new ones.
    CopyWidthsToData();
    RebuildViewMaps();
    FillView();
}

void THvGrid::CopyWidthsToData() {
    for (int c = 0; c < static_cast<int>(viewCols_.size()) && c < ColCount(); ++c) {
        const int dataCol = DataColOfView(c);
        if (ColumnInRange(dataCol))
            dataWidths_[static_cast<std::size_t>(dataCol)] = ColWidths(c);
    }
}

// Sorting -------------------------------------------------------------------------------------

void THvGrid::DropArrow(int dataCol) {
    if (!ColumnInRange(dataCol))
        return;
    const std::string_view caption = data_.Cell(dataCol, 0);
    if (caption.ends_with(ArrowUp) || caption.ends_with(ArrowDown))
        data_.SetCell(dataCol, 0, caption.substr(0, caption.size() - ArrowUp.size()));
}

void THvGrid::SortRowMap(int dataCol, TSortMode mode) {
    // With fewer than three entries there is at most one record beside the captions, so nothing
    // needs sorting.
    if (!ColumnInRange(dataCol) || rowInfo_.Count() < 3)
        return;
    // The column's map entry says how its cells compare.
    const auto entry = std::find_if(colInfo_.Entries().begin(), colInfo_.Entries().end(),
                                    [&](const TColInfoItem& e) { return e.DataCol == dataCol; });
    // A column without a map entry sorts as text. A Numeric other than 0 or 1 means the order is
    // left alone.
    const int numeric = entry == colInfo_.Entries().end() ? 0 : entry->Numeric;
    if (numeric != 0 && numeric != 1)
        return;
    auto& entries = rowInfo_.Entries();
    // After this the first entry is the caption row, which the sort leaves out, and every DataRow
    // can be read.
    NormaliseRowMap();
    // Texts compare by their code-page bytes, as the platform's strings held them. In a numeric
    // column numbers go first, in the direction asked; texts that are not numbers follow them.
    struct TKeyed {
        std::optional<double> Number;
        std::string Bytes;
        TRowInfoItem Entry;
    };
    // The keys are worked out once per row, as converting inside the comparison would repeat it
    // for each pair.
    std::vector<TKeyed> keyed;
    keyed.reserve(entries.size() - 1);
    for (auto it = entries.begin() + 1; it != entries.end(); ++it) {
        const std::string_view cell = data_.Cell(dataCol, it->DataRow);
        keyed.push_back(
            {numeric == 1 ? SortNumber(cell) : std::nullopt, text::ToCodePage(cell), *it});
    }
    const bool up = mode == smUp;
    // The cells "10", "abc" and "2" become 2, 10, abc upwards and 10, 2, abc downwards. Rows that
    // compare equal keep their former order in both directions.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const TKeyed& a, const TKeyed& b) {
        if (a.Number && b.Number)
            return up ? *a.Number < *b.Number : *a.Number > *b.Number;
        if (a.Number || b.Number)
            return a.Number.has_value();
        const int c = text::CompareText(a.Bytes, b.Bytes);
        return up ? c < 0 : c > 0;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        entries[i + 1] = keyed[i].Entry;
}

void THvGrid::SortByViewColumn(int col) {
    if (!loaded_ || !sorted_)
        return;
    const int dataCol = DataColOfView(col);
    if (!ColumnInRange(dataCol))
        return;
    // RefreshView sets the widths from dataWidths_, so without this step the widths the user has
    // dragged would be lost.
    CopyWidthsToData();
    SortByDataColumn(dataCol);
}

void THvGrid::SortByDataColumn(int dataCol) {
    const int key = param_->KeyIndex();
    // Picks the direction last used, which the next line turns round. A column not sorted before
    // starts from smDown and so sorts upwards first; the key column remembers its own direction
    // while others are sorted.
    TSortMode mode = dataCol == key ? keySortMode_ : dataCol == sortedCol_ ? sortMode_ : smDown;
    mode = mode == smUp ? smDown : smUp;
    // Saved only when leaving the key order. Going on from one other column to the next keeps the
    // order saved first.
    if (sortedCol_ == key && dataCol != key)
        savedRowInfo_ = rowInfo_.Entries();
    DropArrow(sortedCol_);
    sortedCol_ = dataCol;
    sortMode_ = mode;
    if (dataCol == key)
        keySortMode_ = mode;
    SortRowMap(dataCol, mode);
    RefreshView();
}

void THvGrid::RestoreKeyOrder() {
    const int key = param_->KeyIndex();
    if (sortedCol_ == key)
        return;
    DropArrow(sortedCol_);
    if (ColumnInRange(key))
        data_.SetCell(key, 0, std::string(data_.Cell(key, 0)).append(ArrowOf(keySortMode_)));
    if (savedRowInfo_) {
        // The saved map may be older than the data; rows that arrived since are appended by
        // NormaliseRowMap within RefreshView.
        rowInfo_.Entries() = *savedRowInfo_;
    } else {
        // Arrival order, each entry keeping its flags.
        std::stable_sort(
            rowInfo_.Entries().begin(), rowInfo_.Entries().end(),
            [](const TRowInfoItem& a, const TRowInfoItem& b) { return a.DataRow < b.DataRow; });
    }
    sortedCol_ = key;
    sortMode_ = keySortMode_;
    RefreshView();
}

// Changed cells -------------------------------------------------------------------------------

bool THvGrid::IsCellChanged(int viewCol, int viewRow) const {
    return judge_->Contains(DataColOfView(viewCol), DataRowOfView(viewRow));
}

void THvGrid::HighlightTimer() {
    // The entries leave the list first; the cells are redrawn after the lock is released.
    for (const TJudgeChanged::TJudgeItem& cell : judge_->Expire()) {
        // The row may have been hidden since the change was recorded, and then there is nothing to
        // redraw.
        const int viewRow = ViewRowOfData(cell.Row);
        if (viewRow < 0)
            continue;
        // The walk does not stop at the first match, because a data column can be shown more than
        // once.
        for (int c = 0; c < static_cast<int>(viewCols_.size()); ++c)
            if (DataColOfView(c) == cell.Col)
                InvalidateCell(c, viewRow);
    }
}

// Drawing -------------------------------------------------------------------------------------

THvGrid::TCellLook THvGrid::CellLook(int col, int row) const {
    // Later steps override earlier ones: colours by position, then row banding, then the colour
    // listed for the key, then the mark of a changed cell, and last the text rules.
    const TGridParam& p = *param_;
    TCellLook look;
    look.Text = ViewCell(col, row);
    const bool caption = row == 0;
    if (caption) {
        look.Background = p.FirstRowColor();
        look.Font = p.FirstRowFont();
    } else if (col >= 2) {
        look.Background = Color();
        look.Font = p.GridFont();
    } else {
        look.Background = p.FirstColColor();
        look.Font = p.FirstColFont();
        if (col == 1)
            look.Font.SetStyle(look.Font.Style() & ~vcl::fsBold);
        else
            look.Font.SetName("System");
    }
    const int dataCol = DataColOfView(col);
    const int dataRow = DataRowOfView(row);
    // row is the view row, so the bands still alternate after sorting or hiding.
    if (!caption && p.ChangeRowColorFlag())
        look.Background = row % 2 ? p.OldRowColor() : p.EvenRowColor();
    if (!caption && p.UseWareColor() && dataRow > 0) {
        const std::string value = p.WareColorList().Values(data_.Cell(p.KeyIndex(), dataRow));
        // A key without an entry, or with a text that is no colour, keeps the background chosen so
        // far.
        if (const auto c = vcl::TryStringToColor(text::TrimView(value)))
            look.Background = *c;
    }
    look.Changed = !caption && col != 0 && judge_->Contains(dataCol, dataRow);
    if (look.Changed) {
        if (p.ChgColorType() == cctFont)
            look.Font.SetColor(p.ChangedColor());
        else
            look.Background = p.ChangedColor();
    }
    look.Alignment = vcl::taLeftJustify;
    // ApplyTextRules reads the map tables without checking, so it may be called only for a cell
    // that has both a data column and a data row.
    if (!loaded_ || dataCol < 0 || dataRow < 0)
        return look;
    ApplyTextRules(col, row, look);
    // The text colour of a changed cell wins over the rules, or it would never show.
    if (look.Changed && p.ChgColorType() == cctFont)
        look.Font.SetColor(p.ChangedColor());
    return look;
}

void THvGrid::ApplyTextRules(int col, int row, TCellLook& look) const {
    const TGridParam& p = *param_;
    const bool caption = row == 0;
    const int dataRow = DataRowOfView(row);

    const TColInfoItem& info =
        colInfo_.Entries()[static_cast<std::size_t>(viewCols_[static_cast<std::size_t>(col)])];
    look.Alignment = info.Alignment;
    if (caption) {
        look.Alignment = col >= 2 ? vcl::taCenter : vcl::taLeftJustify;
        return;
    }
    const bool numeric = info.Numeric == 1;
    // "12.50" becomes "12.5", "3.00" becomes "3" and "0.00" becomes "---". A text that does not
    // end in a zero, such as "12.5", is left as stored.
    if (p.IntegerFlag() && numeric && look.Text.find('%') == std::string::npos &&
        look.Text.find('.') != std::string::npos && look.Text.ends_with('0')) {
        double v = 0;
        if (text::TryStrToFloat(look.Text, v))
            look.Text = text::FormatFloat("0.########", v);
        if (look.Text == "0")
            look.Text = "---";
    }
    bool coloured = look.Text != "---";
    const bool updated =
        rowInfo_.Entries()[static_cast<std::size_t>(viewRows_[static_cast<std::size_t>(row)])]
            .Updated;
    // A zero counts as no value when the column has DashZero or the row has not been updated yet.
    // A numeric column then shows dashes in the grid font's colour; a text column keeps its zero
    // but gets no rule colour.
    if (IsZeroText(look.Text) && !(!info.DashZero && updated)) {
        coloured = false;
        if (numeric) {
            look.Text = "---";
            look.Font.SetColor(p.GridFont().Color());
        }
    }
    if (look.Text == "---") {
        look.Dashed = true;
        look.Alignment = vcl::taLeftJustify;
    }
    if (coloured) {
        vcl::TColor color = info.Color;
        if (info.UpDown && numeric) {
            // The value is compared with the RefCol cell of the same row, or with zero when RefCol
            // is the column itself or out of range. 10.5 against 10 gives 0.5 and riseColor_;
            // equal values give the column's own colour.
            const double value = LeadingNumber(look.Text);
            double diff = value;
            if (info.RefCol >= 0 && info.RefCol != info.DataCol && ColumnInRange(info.RefCol))
                diff = value - LeadingNumber(data_.Cell(info.RefCol, dataRow));
            color = diff > 0 ? riseColor_ : diff < 0 ? fallColor_ : info.Color;
        }
        look.Font.SetColor(color);
    }
    // The text looked up is that of view column 0, while the colour goes to column 1 and replaces
    // what the rules above chose.
    if (col == 1 && highLightSelfBlock_ && selfBlock_.IndexOf(ViewCell(0, row)) >= 0)
        look.Font.SetColor(16579668);
    // Must stay last, since it goes by the final font colour. A changed cell in the rise or fall
    // colour takes that colour as its ground, with white or black text on it; others keep
    // ChangedColor.
    if (look.Changed && p.ChgColorType() == cctBackground) {
        if (look.Font.Color() == riseColor_) {
            look.Background = riseColor_;
            look.Font.SetColor(vcl::clWhite);
        } else if (look.Font.Color() == fallColor_) {
            look.Background = fallColor_;
            look.Font.SetColor(vcl::clBlack);
        }
    }
}

void THvGrid::DrawCell(int col, int row, const vcl::TRect& rect, vcl::TGridDrawState state) {
    const TGridParam& p = *param_;
    vcl::TCanvas& canvas = Canvas();
    const TCellLook look = CellLook(col, row);
    canvas.Font().Assign(look.Font);
    canvas.Brush().SetStyle(vcl::bsSolid);
    canvas.Brush().SetColor(look.Background);
    if (CellDrawCallback)
        CellDrawCallback(col, row, state, rect);
    // The callback may have set another brush style. A colour it set is kept and used for the
    // fill.
    canvas.Brush().SetStyle(vcl::bsSolid);
    canvas.FillRect(rect);
    const vcl::TColor fill = canvas.Brush().Color();

    // Lines.
    const TGridLines lines = p.GridLine();
    canvas.Brush().SetColor(p.GridLineColor());
    // The lines lie one pixel outside the cell's rectangle, which is why Paint widens its dirty
    // area by one.
    if ((lines & glHorzLine) && (lines & glVertLine))
        canvas.FrameRect(vcl::InflateRect(rect, 1, 1));
    else if (lines & glHorzLine)
        canvas.FillRect(vcl::Rect(rect.Left - 1, rect.Bottom, rect.Right + 1, rect.Bottom + 1));
    else if (lines & glVertLine)
        canvas.FillRect(vcl::Rect(rect.Right, rect.Top - 1, rect.Right + 1, rect.Bottom + 1));
    if (row == 0 && p.TitleLineFlag()) {
        canvas.Brush().SetColor(p.TitleLineColor());
        canvas.FrameRect(
            vcl::Rect(col == 0 ? rect.Left : rect.Left - 1, rect.Top - 1, rect.Right, rect.Bottom));
    }

    vcl::TRect textRect = rect;
    canvas.Brush().SetStyle(vcl::bsClear);
    // The number strip of the first column.
    if (col == 0) {
        // The underline of the selected row works out the same width further down, so the two
        // expressions have to change together.
        const int strip = canvas.TextWidth("000") + 8;
        const vcl::TRect stripRect = vcl::Rect(rect.Left, rect.Top, rect.Left + strip, rect.Bottom);
        const vcl::TColor saved = canvas.Font().Color();
        canvas.Font().SetColor(row == 0 ? p.FirstRowFont().Color() : p.GridFont().Color());
        vcl::TRect r = stripRect;
        canvas.DrawText(row == 0 ? "#" : std::to_string(row), r,
                        vcl::DT_CENTER | vcl::DT_VCENTER | vcl::DT_SINGLELINE | vcl::DT_NOPREFIX);
        canvas.Font().SetColor(saved);
        if (lines & glVertLine) {
            canvas.Brush().SetStyle(vcl::bsSolid);
            canvas.Brush().SetColor(p.GridLineColor());
            canvas.FillRect(vcl::Rect(stripRect.Right, rect.Top, stripRect.Right + 1, rect.Bottom));
            canvas.Brush().SetStyle(vcl::bsClear);
        }
        textRect.Left = stripRect.Right + 1;
    }
    // The sort arrow of the sorted column's caption.
    const int dataCol = DataColOfView(col);
    const bool arrow = row == 0 && loaded_ && dataCol >= 0 && dataCol == sortedCol_;
    if (arrow && look.Alignment != vcl::taLeftJustify)
        textRect.Right -= 7;

    vcl::TRect inner =
        vcl::Rect(textRect.Left + 2, textRect.Top + 1, textRect.Right - 2, textRect.Bottom - 1);
    if (!look.Text.empty() && !inner.IsEmpty()) {
        const int width = canvas.TextWidth(look.Text);
        int x = inner.Left;
        // A text wider than the cell starts at the left edge whatever its alignment, so that its
        // beginning can be read.
        if (width <= inner.Width()) {
            if (look.Alignment == vcl::taRightJustify)
                x = inner.Right - width;
            else if (look.Alignment == vcl::taCenter)
                x = inner.Left + (inner.Width() - width) / 2;
        }
        const int y = inner.Top + (inner.Height() - canvas.TextHeight(look.Text)) / 2;
        canvas.TextRect(inner, x, y, look.Text);
    }
    if (arrow) {
        const vcl::TColor saved = canvas.Font().Color();
        canvas.Font().SetColor(vcl::clRed);
        vcl::TRect r = vcl::Rect(rect.Right - 9, rect.Top, rect.Right, rect.Bottom);
        canvas.DrawText(ArrowOf(sortMode_), r,
                        vcl::DT_CENTER | vcl::DT_VCENTER | vcl::DT_SINGLELINE | vcl::DT_NOCLIP);
        canvas.Font().SetColor(saved);
    }
    // The selected row's underline.
    if (selRow_ && row > 0 && row == Row()) {
        canvas.Brush().SetStyle(vcl::bsSolid);
        canvas.Brush().SetColor(selRowColor_);
        const int left = col == 0 ? rect.Left + canvas.TextWidth("000") + 8 : rect.Left;
        canvas.FillRect(vcl::Rect(left, rect.Bottom - 1, rect.Right, rect.Bottom));
    }
    canvas.Brush().SetStyle(vcl::bsSolid);
    // Leaves the canvas with the cell's own ground as brush colour, not that of a line.
    canvas.Brush().SetColor(fill);
}

void THvGrid::Paint() {
    vcl::TCanvas& c = Canvas();
    const auto rows = VisibleRows();
    const auto cols = VisibleCols();
    const int line = GridLineWidth();
    const bool vert = Options() & (vcl::goVertLine | vcl::goFixedVertLine);
    const bool horz = Options() & (vcl::goHorzLine | vcl::goFixedHorzLine);
    int right = 0, bottom = 0;
    // a cell draws its lines a pixel around it: one that reaches the paint's part is drawn
    const vcl::TRect dirty = vcl::InflateRect(PaintRect(), 1, 1);
    for (const TLine& r : rows)
        for (const TLine& k : cols) {
            const vcl::TRect rect =
                vcl::Rect(k.Start, r.Start, k.Start + k.Extent, r.Start + r.Extent);
            // Measured before the dirty test, so that skipped cells count too; the fill after the
            // loops must begin behind the last visible cell.
            right = std::max(right, rect.Right + (vert ? line : 0));
            bottom = std::max(bottom, rect.Bottom + (horz ? line : 0));
            if (vcl::IntersectRect(rect, dirty).IsEmpty())
                continue;
            const vcl::TGridDrawState state = CellState(k.Index, r.Index);
            DrawCell(k.Index, r.Index, rect, state);
            if ((state & vcl::gdFocused) && !param_->ChangeRowColorFlag()) {
                c.Brush().SetColor(vcl::clWhite);
                c.FrameRect(rect);
            }
        }
    const vcl::TRect area = GridRect();
    c.Brush().SetStyle(vcl::bsSolid);
    c.Brush().SetColor(Color());
    // The strip on the right takes the full height and the one below ends at right, so they do not
    // overlap and no cell is painted over.
    c.FillRect(vcl::Rect(right, 0, area.Right, area.Bottom));
    c.FillRect(vcl::Rect(0, bottom, right, area.Bottom));
}

bool THvGrid::SelectCell(int col, int row) {
    const bool can = vcl::TStringGrid::SelectCell(col, row);
    // Everything is redrawn, because the underline leaves one row and appears in another.
    if (can)
        update();
    return can;
}

// Keyboard and mouse --------------------------------------------------------------------------

void THvGrid::KeyDown(std::uint16_t& key, vcl::TShiftState shift) {
    const int before = TopRow();
    switch (key) {
    case vcl::VK_ESCAPE:
        if (sorted_) {
            // A key of 0 tells the caller that it has been handled; without sorting, Escape is
            // passed on as it came.
            key = 0;
            RestoreKeyOrder();
        }
        return;
    case vcl::VK_ADD:
        Enlarge();
        return;
    case vcl::VK_SUBTRACT:
        Shrink();
        return;
    default:
        break;
    }
    // The base class gets key by reference and may clear it, so the value is kept for the tests
    // below.
    const std::uint16_t pressed = key;
    vcl::TStringGrid::KeyDown(key, shift);
    // The grid scrolls with the current row, a page or a line at a time.
    if (TopRow() != before)
        return;
    // Reached only when the base class has not scrolled, so a page is not turned twice. A page
    // counts at least one row, even when none fits whole.
    const int page = std::max(1, VisibleRowCount());
    if (pressed == vcl::VK_PRIOR)
        SetTopRow(TopRow() - page);
    else if (pressed == vcl::VK_NEXT)
        SetTopRow(TopRow() + page);
    else if (pressed == vcl::VK_UP && Row() < TopRow())
        SetTopRow(TopRow() - 1);
    else if (pressed == vcl::VK_DOWN && Row() >= TopRow() + page)
        SetTopRow(TopRow() + 1);
}

void THvGrid::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
    if (button == vcl::mbLeft && (shift & vcl::ssDouble)) {
        const vcl::TGridCoord at = MouseCoord(x, y);
        if (at.Y == 0 && at.X >= 0)
            SortByViewColumn(at.X);
    }
    if (button == vcl::mbRight) {
        const vcl::TGridCoord at = MouseCoord(x, y);
        if (at.X >= FixedCols() && at.Y >= FixedRows())
            FocusCell(at.X, at.Y);
    }
    vcl::TStringGrid::MouseDown(button, shift, x, y);
}

void THvGrid::DoEnter() {
    if (param_->ChangeFirstRowColor())
        param_->SetFirstRowColor(param_->EvenFirstRowColor());
    vcl::TStringGrid::DoEnter();
}

void THvGrid::DoExit() {
    // Puts back OldFirstRowColor, not the colour that DoEnter found.
    if (param_->ChangeFirstRowColor())
        param_->SetFirstRowColor(param_->OldFirstRowColor());
    vcl::TStringGrid::DoExit();
}

void THvGrid::Enlarge() {
    TGridParam& p = *param_;
    // The caption font alone decides the limit: size 50 still grows to 51, and Shrink stops at 7.
    // All three fonts change by one, so their differences remain.
    if (p.FirstRowFont().Size() > 50)
        return;
    for (vcl::TFont* f : {&p.FirstRowFont(), &p.FirstColFont(), &p.GridFont()})
        f->SetSize(f->Size() + 1);
    SetDefaultRowHeight(DefaultRowHeight() + 1);
    SetDefaultColWidth(DefaultColWidth() + 5);
}

void THvGrid::Shrink() {
    TGridParam& p = *param_;
    if (p.FirstRowFont().Size() <= 7)
        return;
    for (vcl::TFont* f : {&p.FirstRowFont(), &p.FirstColFont(), &p.GridFont()})
        f->SetSize(f->Size() - 1);
    SetDefaultRowHeight(DefaultRowHeight() - 1);
    SetDefaultColWidth(DefaultColWidth() - 5);
}

// Settings of the board's menu ----------------------------------------------------------------

void THvGrid::ChooseGridColor(int kind) {
    TGridParam& p = *param_;
    vcl::TColor current = 0;
    // This switch reads the current colour for the dialog and the one below stores the choice, so
    // both must know the same kinds. An unknown kind leaves before the dialog opens.
    switch (kind) {
    case 0:
        current = p.FirstRowColor();
        break;
    case 1:
        current = p.FirstColColor();
        break;
    case 2:
        current = p.GridLineColor();
        break;
    case 3:
        current = Color();
        break;
    case 4:
        current = p.OldRowColor();
        break;
    case 5:
        current = p.EvenRowColor();
        break;
    case 6:
        current = selRowColor_;
        break;
    default:
        return;
    }
    const auto chosen = ColorDialog ? ColorDialog(current) : std::nullopt;
    if (!chosen)
        return;
    switch (kind) {
    case 0:
        p.SetFirstRowColor(*chosen);
        break;
    case 1:
        p.SetFirstColColor(*chosen);
        break;
    case 2:
        p.SetGridLineColor(*chosen);
        break;
    case 3:
        SetColor(*chosen);
        break;
    case 4:
        p.SetOldRowColor(*chosen);
        break;
    case 5:
        p.SetEvenRowColor(*chosen);
        break;
    case 6:
        SetSelRowColor(*chosen);
        break;
    }
    update();
}

void THvGrid::ChooseGridFont(int kind) {
    TGridParam& p = *param_;
    vcl::TFont& target = kind == 0 ? p.FirstRowFont() : kind == 1 ? p.FirstColFont() : p.GridFont();
    // The dialog works on a copy, so cancelling leaves the setting as it was. Any kind but 0 and 1
    // means the grid font.
    vcl::TFont chosen = target;
    if (FontDialog && FontDialog(chosen))
        target.Assign(chosen);
    update();
}

void THvGrid::SetGridAlignment(int target, int menuPosition) {
    const vcl::TAlignment a = menuPosition == 1   ? vcl::taCenter
                              : menuPosition == 2 ? vcl::taRightJustify
                                                  : vcl::taLeftJustify;
    if (target == 0)
        param_->SetTitleAlignment(a);
    else if (target == 1)
        param_->SetValueAlignment(a);
    update();
}

void THvGrid::SetGridLineShown(int menuPosition, bool remove) {
    const TGridLines kind = menuPosition == 0 ? glHorzLine : menuPosition == 1 ? glVertLine : 0;
    if (!kind)
        return;
    const TGridLines now = param_->GridLine();
    // Changes one direction and leaves the other: with both lines on, removing position 0 leaves
    // glVertLine. SetGridLine then brings the grid's options into line through its handler.
    param_->SetGridLine(remove ? now & ~kind : now | kind);
    update();
}

void THvGrid::SetGridRowBanding(bool value) {
    param_->SetChangeRowColorFlag(value);
    update();
}
