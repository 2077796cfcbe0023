/*
 * Keeps server answers as shared texts cut at separators, indexes their records by key, and
 * carries the data objects' requests, pushed packets and owner messages. A record stores only
 * offsets into a layout that holds the heads, keys and values, and its line readers build on one
 * visitor. The hash table takes over a record's ownership of its layout, counts the records per
 * layout, and builds its ordered walk lazily. The data objects bind to a trade or market channel,
 * register a command code there, exchange packets through it and message their owner window. Logs,
 * captions and identities come through one shared set of replaceable functions.
 */
#include "Module/uDataInstance.h"

#include "Module/uParamsBase.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Module/uWordReplace.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// Table for a CRC-8 with polynomial 0x07, most significant bit first. Entry 1 shifts seven times
// to 0x80, and the eighth step drops that bit and leaves 0x07; entry 0x80 comes out as 0x89.
constexpr std::array<std::uint8_t, 256> MakeCrc8Table() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? ((crc << 1) ^ 0x07) & 0xFF : (crc << 1) & 0xFF;
        table[i] = static_cast<std::uint8_t>(crc);
    }
    return table;
}
constexpr auto Crc8Table = MakeCrc8Table();

// The pieces of a text cut at a separator: two in a row give an empty piece, one at the very end
// adds none.
std::vector<std::string_view> CutPieces(std::string_view text, char separator) {
    // With "|" as separator, "a||b|" gives "a", "" and "b"; an empty text gives no piece. The
    // pieces are views into the text, so they live no longer than it does.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// The value at a position of a record cut at the separator; false when it has fewer values.
bool ValueAt(std::string_view record, char separator, std::size_t position,
             std::string_view& value) {
    // Unlike CutPieces, an empty record has one empty value here, and a separator at the end is
    // followed by one: in "a|" position 1 is empty but present, and position 2 is missing.
    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
        const std::size_t end = record.find(separator, start);
        if (i == position) {
            value = record.substr(start, end == std::string_view::npos ? end : end - start);
            return true;
        }
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

// The logs tactic's flag and log kind of pushed quotes ("MarketLog").
constexpr int MarketLogKind = 3;

} // namespace

// ---- TDataRecord

TDataRecord::TDataRecord(std::vector<std::string> lines) {
    // A record made from plain lines has heads and no values; it owns a layout of its own, so it
    // reads like any other record.
    auto layout = std::make_shared<TLayout>();
    layout->Heads = std::move(lines);
    layout_ = layout.get();
    owner_ = std::move(layout);
}

// A record stored in the hash table has no owner of its own. Its copy takes a share through
// shared_from_this, so the copy stays readable after the table has dropped the record or been
// cleared.
TDataRecord::TDataRecord(const TDataRecord& other)
    : layout_(other.layout_),
      owner_(other.owner_ || !other.layout_ ? other.owner_ : other.layout_->shared_from_this()),
      valuesStart_(other.valuesStart_), valuesLength_(other.valuesLength_),
      keyStart_(other.keyStart_), keyLength_(other.keyLength_), hasValues_(other.hasValues_),
      keyLine_(other.keyLine_) {}

// The copy is built first, with its share in the layout, and then moved in. The test for
// self-assignment leaves the ownership as it stands.
TDataRecord& TDataRecord::operator=(const TDataRecord& other) {
    if (this != &other)
        *this = TDataRecord(other);
    return *this;
}

// The layout is read by the delegated constructor before the pointer is moved into owner_. From
// then on the record keeps its layout alive.
TDataRecord::TDataRecord(std::shared_ptr<const TLayout> layout, std::string_view values,
                         bool keyLine, std::string_view key)
    : TDataRecord(*layout, values, keyLine, key) {
    owner_ = std::move(layout);
}

// Values must be a view into layout.Text, and with a key line, key a view into layout.Keys, since
// only the offsets are kept. This record owns nothing: the caller keeps the layout alive, and it
// must belong to a shared_ptr, because copying calls shared_from_this.
TDataRecord::TDataRecord(const TLayout& layout, std::string_view values, bool keyLine,
                         std::string_view key)
    : layout_(&layout), valuesStart_(static_cast<std::size_t>(values.data() - layout.Text.data())),
      valuesLength_(values.size()),
      keyStart_(keyLine ? static_cast<std::size_t>(key.data() - layout.Keys.data()) : 0),
      keyLength_(keyLine ? key.size() : 0), hasValues_(true), keyLine_(keyLine) {}

// Calls visit(head, value) for each line in order until it returns true; a line's text is the head
// followed by the value. With heads "A=" and "B=" and the text "1|2|3" the lines are "A=1", "B=2"
// and "3", the last with an empty head; the text "1" gives "A=1" and "B=".
template <typename TVisit> void TDataRecord::ForEachLine(TVisit&& visit) const {
    if (!layout_)
        return;
    if (keyLine_ && visit(std::string_view("KEY="),
                          std::string_view(layout_->Keys).substr(keyStart_, keyLength_)))
        return;
    const auto& heads = layout_->Heads;
    if (!hasValues_) {
        for (const std::string& head : heads)
            if (visit(std::string_view(head), std::string_view()))
                return;
        return;
    }
    // the values cut at the separator: at least one, also from an empty text
    const std::string_view values =
        std::string_view(layout_->Text).substr(valuesStart_, valuesLength_);
    std::size_t start = 0;
    bool more = true;
    // Must be called only while more is true. A separator at the end leaves start at the text's
    // size, which yields one last empty value and then clears more.
    const auto next = [&] {
        const std::size_t end = values.find(layout_->Separator, start);
        std::string_view value;
        if (end == std::string_view::npos) {
            value = values.substr(start);
            more = false;
        } else {
            value = values.substr(start, end - start);
            start = end + 1;
        }
        return value;
    };
    for (const std::string& head : heads)
        if (visit(std::string_view(head), more ? next() : std::string_view()))
            return;
    while (more)
        if (visit(std::string_view(), next()))
            return;
}

// Counts without visiting lines, and must agree with ForEachLine: heads lacking a value still
// count, and surplus values add lines. Two heads and "1|2|3" give three values, so 2 + (3 - 2) = 3
// lines, plus one for a key line.
std::size_t TDataRecord::Count() const {
    if (!layout_)
        return 0;
    std::size_t count = (keyLine_ ? 1 : 0) + layout_->Heads.size();
    if (hasValues_) {
        const std::string_view text =
            std::string_view(layout_->Text).substr(valuesStart_, valuesLength_);
        const auto values =
            static_cast<std::size_t>(std::count(text.begin(), text.end(), layout_->Separator)) + 1;
        if (values > layout_->Heads.size())
            count += values - layout_->Heads.size();
    }
    return count;
}

// Walks from the first line on each call, so reading a whole record by index costs quadratic time;
// Strings does it in one pass. An index past the last line raises EStringListError.
std::string TDataRecord::Get(std::size_t index) const {
    std::string line;
    std::size_t i = 0;
    bool found = false;
    ForEachLine([&](std::string_view head, std::string_view value) {
        if (i++ != index)
            return false;
        line.reserve(head.size() + value.size());
        line.append(head).append(value);
        found = true;
        return true;
    });
    if (!found)
        throw text::EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    return line;
}

// The first line with the name wins. A missing name and an empty value both give an empty text, so
// the caller cannot tell them apart here.
std::string TDataRecord::Values(std::string_view name) const {
    std::string result;
    ForEachLine([&](std::string_view head, std::string_view value) {
        // the line's name ends at its first "=", in the head or else in the value
        if (const std::size_t eq = head.find('='); eq != std::string_view::npos) {
            if (!text::SameText(head.substr(0, eq), name))
                return false;
            result.append(head.substr(eq + 1)).append(value);
            return true;
        }
        // The head has no "=", so the name may run across head and value: head "AB" with value
        // "C=5" answers the name "ABC" with "5". Comparing the lengths first also keeps both cuts
        // of name inside its range.
        const std::size_t eq = value.find('=');
        if (eq == std::string_view::npos || head.size() + eq != name.size() ||
            !text::SameText(head, name.substr(0, head.size())) ||
            !text::SameText(value.substr(0, eq), name.substr(head.size())))
            return false;
        result.assign(value.substr(eq + 1));
        return true;
    });
    return result;
}

std::vector<std::string> TDataRecord::Strings() const {
    std::vector<std::string> lines;
    // Returning false keeps the visit going, so the key line, the heads without values and the
    // surplus values are all collected.
    ForEachLine([&](std::string_view head, std::string_view value) {
        std::string& line = lines.emplace_back();
        line.reserve(head.size() + value.size());
        line.append(head).append(value);
        return false;
    });
    return lines;
}

std::string TDataRecord::DelimitedText(char delimiter) const {
    std::string text;
    WriteDelimitedText(text, delimiter, nullptr);
    return text;
}

// Writes the lines joined by the delimiter, quoting where needed. When spans is given it receives
// the place of each name and value in the text, or stays empty if any line needed quotes or had no
// head ending in "="; an empty list therefore means the text has to be read the ordinary way.
void TDataRecord::WriteDelimitedText(std::string& text, char delimiter,
                                     std::vector<TLineSpan>* spans) const {
    text.clear();
    if (spans)
        spans->clear();
    if (layout_) {
        // room for the lines and a few pairs more, which the screens append
        std::size_t size = valuesLength_ + keyLength_ + 8;
        for (const std::string& head : layout_->Heads)
            size += head.size() + 1;
        text.reserve(size + 32);
    }
    std::size_t lines = 0;
    bool empty = true;
    // No byte that asks for quotes, the separator between the values aside (a loop without
    // branches, which the compiler runs over many bytes at a time).
    const auto plain = [delimiter](std::string_view s, char separator) {
        // Blanks, control characters, quotes and the delimiter count as bad. The separator between
        // values is let through even if it is one of these, because it is cut away and never
        // reaches the written text.
        unsigned bad = 0;
        for (const char c : s) {
            const auto u = static_cast<unsigned char>(c);
            bad |= static_cast<unsigned>((u <= 32) | (c == '"') | (c == delimiter)) &
                   static_cast<unsigned>(c != separator);
        }
        return bad == 0;
    };
    // A record none of whose values needs quotes is written without looking at each line.
    bool allPlain =
        layout_ && plain(std::string_view(layout_->Keys).substr(keyStart_, keyLength_), '\0');
    if (allPlain)
        allPlain = plain(std::string_view(layout_->Text).substr(valuesStart_, valuesLength_),
                         layout_->Separator);
    // The heads are checked too, since one that needs quotes sends the whole record down the
    // quoting path.
    if (allPlain)
        for (const std::string& head : layout_->Heads)
            allPlain = allPlain && plain(head, '\0');
    bool named = true;
    ForEachLine([&](std::string_view head, std::string_view value) {
        if (lines++ > 0)
            text.push_back(delimiter);
        empty = head.empty() && value.empty();
        if (!allPlain) {
            text::AppendDelimitedItem(text, head, value, delimiter);
            return false;
        }
        named = named && head.ends_with('=');
        // The four numbers are name start, name length, value start and value length. "A=1" at the
        // front gives 0, 1, 2, 1; "B=22" after the delimiter starts at 4 and gives 4, 1, 6, 2.
        // They must be taken before the line is appended.
        if (spans && named)
            spans->push_back({static_cast<std::uint32_t>(text.size()),
                              static_cast<std::uint32_t>(head.size() - 1),
                              static_cast<std::uint32_t>(text.size() + head.size()),
                              static_cast<std::uint32_t>(value.size())});
        text.append(head).append(value);
        return false;
    });
    // Spans are all or nothing: a later line without a name also discards those gathered before
    // it.
    if (spans && (!allPlain || !named))
        spans->clear();
    // One empty line is written as two quotes, so that it differs from a record with no lines,
    // which gives an empty text.
    if (lines == 1 && empty)
        text.assign(2, '"');
}

// Gives the raw values without pairing them with heads. A record without values returns false with
// the list emptied and keyLine and key untouched. The key and values are views into the layout, so
// they last only as long as it does.
bool TDataRecord::ReadValues(bool& keyLine, std::string_view& key,
                             std::vector<std::string_view>& values) const {
    values.clear();
    if (!layout_ || !hasValues_)
        return false;
    keyLine = keyLine_;
    key = std::string_view(layout_->Keys).substr(keyStart_, keyLength_);
    const std::string_view text =
        std::string_view(layout_->Text).substr(valuesStart_, valuesLength_);
    // as ForEachLine cuts them: at least one value, also from an empty text; mostly one for
    // each head, so the values between the separators are cut in one go
    const std::size_t chunk = layout_->Heads.size() + 1;
    std::size_t pos = 0, got = 0;
    // A full chunk means more separators may follow, so another round runs. With two heads a chunk
    // has room for three; "1|2" has one cut, the loop ends, and the rest "2" is appended below.
    do {
        const std::size_t cut = values.size();
        values.resize(cut + chunk);
        got = text::CutTokens(text, pos, layout_->Separator, values.data() + cut, chunk);
        values.resize(cut + got);
    } while (got == chunk);
    values.push_back(text.substr(pos));
    return true;
}

text::TStringList TDataRecord::ToStringList() const {
    text::TStringList list;
    for (const std::string& line : Strings())
        list.Add(line);
    return list;
}

// ---- THashTable

std::uint8_t THashTable::BucketOf(std::string_view key) {
    // Keys under 32 bytes enter the CRC whole, longer ones by sample: a 40-byte key has step 40 /
    // 32 + 1 = 2 and uses bytes 0, 2 and so on up to 38. The result decides the walk order, so
    // changing it reorders KeyAt and RecordAt.
    std::uint8_t crc = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
    if (key.size() < 32) {
        for (std::size_t i = 0; i < key.size(); ++i)
            crc = Crc8Table[crc ^ bytes[i]];
    } else {
        const std::size_t step = key.size() / 32 + 1;
        for (std::size_t i = 0; i < key.size() - 1; i += step)
            crc = Crc8Table[crc ^ bytes[i]];
    }
    return crc;
}

void THashTable::Clear() {
    // the room stays, so that the next answer of a like size is stored without growing
    entries_.clear();
    keys_.clear();
    held_.clear();
    std::fill(slots_.begin(), slots_.end(), TSlot{0, 0});
    walk_.clear();
    walkKeys_.clear();
    walkValid_ = true;
}

// Linear probing: returns the key's slot, or the free one where it belongs. The slot count must be
// a power of two for the mask, and at least one slot must be free, or the search for a missing key
// would not end. An entry number is stored plus one, leaving 0 for free; the tag spares most
// whole-key comparisons.
std::size_t THashTable::SlotOf(std::string_view key, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = TagOf(hash);
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const TSlot held = slots_[slot];
        if (held.entry == 0 || (held.tag == tag && KeyOf(entries_[held.entry - 1]) == key))
            return slot;
    }
}

// The keys in entries_ are already distinct, so each one just takes the first free slot without
// comparing. The slot count must be a power of two greater than the number of entries.
void THashTable::Rehash(std::size_t slotCount) {
    slots_.assign(slotCount, TSlot{0, 0});
    const std::size_t mask = slotCount - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::size_t hash = HashOf(KeyOf(entries_[i]));
        std::size_t slot = hash & mask;
        while (slots_[slot].entry != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = {static_cast<std::uint32_t>(i + 1), TagOf(hash)};
    }
}

// Keeps at least two slots per key and never shrinks: 100 keys need 200 slots, and doubling from
// 16 gives 256.
void THashTable::Reserve(std::size_t keys) {
    entries_.reserve(keys);
    std::size_t slotCount = 16;
    while (slotCount < keys * 2)
        slotCount *= 2;
    if (slotCount > slots_.size())
        Rehash(slotCount);
}

bool THashTable::Exists(std::string_view key) const {
    return Find(key) != nullptr;
}

// Null when the key is missing or nothing was ever stored. The pointer leads into entries_, so
// storing a new key or clearing the table can invalidate it.
const THashTable::TRecord* THashTable::Find(std::string_view key) const {
    if (slots_.empty())
        return nullptr;
    const TSlot held = slots_[SlotOf(key, HashOf(key))];
    return held.entry ? &entries_[held.entry - 1].Record : nullptr;
}

void THashTable::Put(std::string_view key, TRecord record) {
    // Grows before the table would be more than half full, which also guarantees SlotOf a free
    // slot. With 16 slots the eighth key still fits, as 8 * 2 = 16; the ninth makes room for 16
    // keys and so 32 slots.
    if ((entries_.size() + 1) * 2 > slots_.size())
        Reserve(std::max<std::size_t>(entries_.size() * 2, 8));
    PutHashed(key, HashOf(key), std::move(record));
}

// Stores the items in order and moves their records out, so the items' records are not to be used
// afterwards. Of equal keys the last one wins.
void THashTable::PutAll(std::span<TItem> items) {
    if ((entries_.size() + items.size()) * 2 > slots_.size())
        Reserve(std::max<std::size_t>((entries_.size() + items.size()) * 2, 8));
    // the slots are far apart in a large table: ask for all of them before the first is needed
    constexpr std::size_t Ahead = 16;
    std::array<std::size_t, Ahead> hashes;
    // Taken after the growth above; no rehash happens during the loop, so the mask and the
    // prefetched addresses stay right.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t done = 0; done < items.size(); done += Ahead) {
        const std::size_t n = std::min(Ahead, items.size() - done);
        for (std::size_t i = 0; i < n; ++i) {
            hashes[i] = HashOf(items[done + i].Key);
            __builtin_prefetch(&slots_[hashes[i] & mask]);
        }
        for (std::size_t i = 0; i < n; ++i)
            PutHashed(items[done + i].Key, hashes[i], std::move(items[done + i].Record));
    }
}

// Moves the record's share in its layout to the table: held_ keeps one shared pointer per layout
// with the number of records using it. The share is secured before owner_ is reset, since the
// record may be the layout's last owner.
void THashTable::Hold(TRecord& record) {
    if (!record.layout_)
        return;
    // the records of one answer come one after another: the last layout is looked at first
    auto held = std::find_if(held_.rbegin(), held_.rend(), [&](const THeldLayout& h) {
        return h.Layout.get() == record.layout_;
    });
    if (held == held_.rend()) {
        held_.push_back({record.owner_ ? record.owner_ : record.layout_->shared_from_this(), 0});
        held = held_.rbegin();
    }
    ++held->Records;
    record.owner_.reset();
}

// Counterpart of Hold, to be called once for each record that leaves the table. At zero the
// layout's place is filled with the last one and removed, so the order of held_ carries no
// meaning.
void THashTable::Release(const TRecord& record) {
    if (!record.layout_)
        return;
    const auto held = std::find_if(held_.rbegin(), held_.rend(), [&](const THeldLayout& h) {
        return h.Layout.get() == record.layout_;
    });
    if (held != held_.rend() && --held->Records == 0) {
        std::swap(*held, held_.back());
        held_.pop_back();
    }
}

// The caller must have made room already: nothing here grows the slots, which keeps the slot
// reference valid throughout.
void THashTable::PutHashed(std::string_view key, std::size_t hash, TRecord&& record) {
    TSlot& slot = slots_[SlotOf(key, hash)];
    // Must come before Release. If the old record is the only one of the same layout, the count
    // goes 1, 2, 1; the other way round it would reach 0 and the layout could be freed while the
    // new record points into it.
    Hold(record);
    if (slot.entry) {
        // the old record is released; the walk stands
        TRecord& old = entries_[slot.entry - 1].Record;
        Release(old);
        old = std::move(record);
        return;
    }
    // The key's start is the size of keys_ before the key is appended, so these two steps cannot
    // change places. Only a new key invalidates the walk.
    entries_.emplace_back(keys_.size(), key.size(), std::move(record));
    keys_ += key;
    slot = {static_cast<std::uint32_t>(entries_.size()), TagOf(hash)};
    walkValid_ = false;
}

void THashTable::Add(std::string_view key, TRecord record) {
    Put(key, std::move(record));
}

// Rewrites the cached walk although it is const; KeyAt and RecordAt call it at the first read
// after a new key was stored.
void THashTable::BuildWalk() const {
    // Bucket by bucket (a counting pass), then each bucket in byte order. A bucket is sorted on
    // the first eight bytes of its keys, read as a number that orders as the bytes do, held
    // beside the place of the key; whole keys are compared only where those bytes tie.
    struct TSortItem {
        std::uint64_t Head;
        std::uint32_t KeyStart, KeyLength, Entry;
    };
    // The first byte lands highest: "AB" becomes 0x4142 followed by six zero bytes. Short keys are
    // padded with zeros, so "A" and "A" plus a zero byte tie here and are settled by the full
    // comparison.
    const auto head = [](std::string_view key) {
        unsigned char bytes[8] = {};
        std::memcpy(bytes, key.data(), std::min<std::size_t>(key.size(), 8));
        std::uint64_t h = 0;
        for (const unsigned char b : bytes)
            h = h << 8 | b;
        return h;
    };
    std::array<std::uint32_t, 257> start{};
    std::vector<std::uint8_t> bucketOf(entries_.size());
    // Each CRC is a chain of table look-ups: four keys of one short length run side by side.
    constexpr std::size_t Lanes = 4;
    std::size_t i = 0;
    for (; i + Lanes <= entries_.size(); i += Lanes) {
        std::array<std::string_view, Lanes> keys;
        bool same = true;
        for (std::size_t lane = 0; lane < Lanes; ++lane) {
            keys[lane] = KeyOf(entries_[i + lane]);
            same = same && keys[lane].size() == keys[0].size();
        }
        // Unequal lengths cannot share one loop, and from 32 bytes on BucketOf samples the key, so
        // such groups go through it one key at a time.
        if (!same || keys[0].size() >= 32) {
            for (std::size_t lane = 0; lane < Lanes; ++lane)
                bucketOf[i + lane] = BucketOf(keys[lane]);
            continue;
        }
        // Must give the same result as the short-key branch of BucketOf, because the keys left
        // over below are placed by that one.
        std::array<std::uint8_t, Lanes> crc{};
        for (std::size_t b = 0; b < keys[0].size(); ++b)
            for (std::size_t lane = 0; lane < Lanes; ++lane)
                crc[lane] = Crc8Table[crc[lane] ^ static_cast<unsigned char>(keys[lane][b])];
        std::copy(crc.begin(), crc.end(), bucketOf.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (; i < entries_.size(); ++i)
        bucketOf[i] = BucketOf(KeyOf(entries_[i]));
    // Counting one place higher makes the running sum the start of each bucket: two keys in bucket
    // 0 and three in bucket 1 give start[1] = 2 and start[2] = 5, so bucket 1 fills places 2 to 4.
    for (const std::uint8_t bucket : bucketOf)
        ++start[bucket + 1u];
    for (std::size_t b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];
    std::vector<TSortItem> items(entries_.size());
    // A separate copy moves on as the buckets fill; start must stay unchanged for the sorting
    // below.
    std::array<std::uint32_t, 256> next{};
    std::copy_n(start.begin(), 256, next.begin());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const TEntry& entry = entries_[i];
        items[next[bucketOf[i]]++] = {
            head(KeyOf(entry)), static_cast<std::uint32_t>(entry.KeyStart),
            static_cast<std::uint32_t>(entry.KeyLength), static_cast<std::uint32_t>(i)};
    }
    const std::string_view keys = keys_;
    const auto before = [keys](const TSortItem& x, const TSortItem& y) {
        if (x.Head != y.Head)
            return x.Head < y.Head;
        return keys.substr(x.KeyStart, x.KeyLength) < keys.substr(y.KeyStart, y.KeyLength);
    };
    for (std::size_t b = 0; b < 256; ++b)
        std::sort(items.begin() + start[b], items.begin() + start[b + 1], before);
    // the keys side by side in walk order, so that walking reads memory in order
    walkKeys_.clear();
    walkKeys_.reserve(keys_.size());
    walk_.clear();
    walk_.reserve(items.size());
    for (const TSortItem& item : items) {
        // The offset is the size of walkKeys_ before this key is appended.
        walk_.push_back({static_cast<std::uint32_t>(walkKeys_.size()), item.KeyLength, item.Entry});
        walkKeys_.append(keys.substr(item.KeyStart, item.KeyLength));
    }
    walkValid_ = true;
}

// The index follows the walk order, by bucket and then by bytes, not the order of storing. Past
// the end the view is empty; otherwise it holds until the walk is rebuilt or the table cleared.
std::string_view THashTable::KeyAt(std::size_t index) const {
    if (index >= entries_.size())
        return {};
    if (!walkValid_)
        BuildWalk();
    const TWalkEntry& e = walk_[index];
    return std::string_view(walkKeys_).substr(e.offset, e.length);
}

// Uses the same order as KeyAt, so one index gives a key and its record as long as no new key is
// stored in between.
const THashTable::TRecord* THashTable::RecordAt(std::size_t index) const {
    if (index >= entries_.size())
        return nullptr;
    if (!walkValid_)
        BuildWalk();
    return &entries_[walk_[index].entry].Record;
}

// ---- TAnalyzeFormatString

TAnalyzeFormatString::TAnalyzeFormatString(char fieldSeparator, char recordSeparator)
    : fieldSeparator_(fieldSeparator), recordSeparator_(recordSeparator) {}

void TAnalyzeFormatString::Clear() {
    fieldNames_.Clear();
    records_.clear();
}

// The first piece names the fields and the others are records. A blank text returns false and
// leaves the earlier contents; a text with field names alone also returns false, but by then the
// contents are cleared and no record is current.
bool TAnalyzeFormatString::Parse(std::string_view textIn) {
    if (text::TrimView(textIn).empty())
        return false;
    Clear();
    currentRecord_ = -1;
    const auto pieces = CutPieces(textIn, recordSeparator_);
    // A separator at the very end adds no piece, so with "|" between records "A,B|" still counts
    // as names without a record.
    if (pieces.size() <= 1)
        return false;
    fieldNames_.SetDelimiter(fieldSeparator_);
    fieldNames_.SetDelimitedText(text::TrimView(pieces[0]));
    records_.assign(pieces.begin() + 1, pieces.end());
    currentRecord_ = 0;
    return true;
}

// Reads from the current record, trimmed. An unknown field, no current record and a record with
// too few values all give an empty text.
std::string TAnalyzeFormatString::GetValue(std::string_view name) const {
    const long position = fieldNames_.IndexOf(name);
    if (position < 0 || currentRecord_ < 0 ||
        static_cast<std::size_t>(currentRecord_) >= records_.size())
        return {};
    std::string_view value;
    if (!ValueAt(records_[static_cast<std::size_t>(currentRecord_)], fieldSeparator_,
                 static_cast<std::size_t>(position), value))
        return {};
    return text::Trim(value);
}

// Every pair is followed by the separator, the last one included: fields A and B with the record
// "1" give "A=1,B=," when the separator is a comma. Values beyond the named fields are left out.
std::string TAnalyzeFormatString::RecordText(long index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= records_.size())
        return {};
    const std::string_view record = records_[static_cast<std::size_t>(index)];
    std::string out;
    for (std::size_t i = 0; i < fieldNames_.Count(); ++i) {
        out += text::TrimView(fieldNames_[i]);
        out += '=';
        std::string_view value;
        if (ValueAt(record, fieldSeparator_, i, value))
            out += text::TrimView(value);
        out += fieldSeparator_;
    }
    return out;
}

// ---- sources

TDataObjectSources& DataObjectSources() {
    // Built once, on first use, and handed out by reference, so replacing a member changes it for
    // all callers. The functions ask Params and SelfParams when they are called, not while the set
    // is built.
    static TDataObjectSources sources = [] {
        TDataObjectSources s;
        s.ModuleCaption = [] {
            try {
                return SelfParams().Config().ModuleCaption;
            } catch (const std::exception&) {
                return std::string(DefaultModuleCaption);
            }
        };
        s.TraderID = [] { return text::Trim(Params().User().TraderID); };
        s.WriteGeneralLog = [](std::string_view line) { Params().Logs().WriteLog(line); };
        // Null both when there is no manager and when asking for it raised, so callers have to
        // test the pointer.
        s.ProtocolManager = []() -> const TProtocolManager* {
            try {
                return SelfParams().ProtocolManager();
            } catch (const std::exception&) {
                return nullptr;
            }
        };
        s.MarketLogFlag = [] {
            try {
                return SelfParams().LogsTactic().GetFlag(MarketLogKind);
            } catch (const std::exception&) {
                return false;
            }
        };
        s.WriteMarketLog = [](std::string_view line) {
            SelfParams().LogsTactic().WriteInfoLog(line, MarketLogKind);
        };
        // Falls back to the code itself when there are no messages or the look-up raises.
        s.MessageText = [](std::string_view code) {
            try {
                if (const TMessageClass* messages = SelfParams().Message())
                    return messages->GetText(code);
            } catch (const std::exception&) {
            }
            return std::string(code);
        };
        s.OrderLogFlag = [] {
            try {
                return SelfParams().LogsTactic().GetFlag(TLogsTactic::OrderLogFlag);
            } catch (const std::exception&) {
                return false;
            }
        };
        s.WriteOrderLog = [](std::string_view line) {
            SelfParams().LogsTactic().WriteInfoLog(line, TLogsTactic::OrderLogKind);
        };
        return s;
    }();
    return sources;
}

// ---- TDataBase

TDataBase::TDataBase() = default;

TDataBase::~TDataBase() {
    // Mended: whatever registered with a channel lets go of it, so the channel never calls an
    // object that is gone.
    if (channel_ && (registered_ || autoRegister_)) {
        channel_->UnregisterCommands(this);
        channel_->DetachReceiver(this);
    }
}

void* TDataBase::GetInterface(const com::TGUID& iid) {
    if (void* p = InterfaceOf<IDataReceiver>(this, iid))
        return p;
    return TInterfaceModule::GetInterface(iid);
}

// Exceptions from Receive end in the general log instead of travelling back into the caller; the
// second handler covers those not derived from std::exception and so without a reason to print.
void TDataBase::ReceivePacket(TSocketPacket& packet) {
    try {
        Receive(packet);
    } catch (const std::exception& e) {
        DataObjectSources().WriteGeneralLog(std::string("数据接收失败,原因:") + e.what());
    } catch (...) {
        DataObjectSources().WriteGeneralLog("数据接收失败");
    }
}

// command_ keeps the plain code, while the channel may get a shifted one: code 100 with subsystem
// byte 120 registers 220, and with 119 it registers 100.
void TDataBase::SetCommand(std::int16_t code) {
    command_ = code;
    auto registered = static_cast<std::uint16_t>(code);
    if (subsystemByte_ >= 120)
        registered = static_cast<std::uint16_t>(registered + subsystemByte_);
    Register(registered);
}

// Does nothing without autoRegister_ or a channel, so the channel has to be bound before the
// command is set.
void TDataBase::Register(std::uint16_t code) {
    if (!autoRegister_ || !channel_)
        return;
    channel_->RegisterCommand(this, code);
    channel_->AttachReceiver(this);
    registered_ = true;
}

// Works without autoRegister_ and does not attach the object as a receiver. Setting registered_
// makes the destructor withdraw the codes.
void TDataBase::RegisterCodes(std::span<const std::uint16_t> codes) {
    if (!channel_)
        return;
    channel_->RegisterCommands(this, codes);
    registered_ = true;
}

void TDataBase::SetOwner(win::HWND window) {
    owner_ = window;
}

// The two services are shared and fetched from the host only while still empty. Without a host the
// channel can stay null, which the other methods test for; a kind other than 0 or 1 leaves it as
// it was.
void TDataBase::BindChannel(int kind) {
    if (!TradeService && ModuleHost)
        ModuleHost->GetService("Trade", TradeService);
    if (!MarketService && ModuleHost)
        ModuleHost->GetService("Market", MarketService);
    if (kind == 0)
        channel_ = TradeService;
    else if (kind == 1)
        channel_ = MarketService;
}

// Clears the old error first, so that GetLastError speaks of this exchange. False covers a missing
// channel, a lost connection, an oversized body and a failed send alike.
bool TDataBase::Exchange(TSocketPacket& request, TSocketPacket& answer) {
    ClearAnswerError();
    if (!channel_)
        return false;
    if (!channel_->Connected()) {
        if (ModuleHost)
            ModuleHost->ShowStatus(DisconnectedText, 1);
        return false;
    }
    // Mended: a body the 16-bit length field cannot describe is refused, not cut.
    if (!request.FitsLengthField()) {
        const std::string text =
            text::FormatText("指令发送失败,原因:请求数据长度%d超过%d字节!",
                             {request.BodySize(), TSocketPacket::MaxSendableBody});
        if (ModuleHost)
            ModuleHost->ShowStatus(text, 1);
        // Kept as well as shown, because the channel never sees this request and could not report
        // the reason.
        SetAnswerError(text);
        return false;
    }
    return channel_->SendAndWait(request, answer);
}

// An error kept by this object goes before the channel's own. No channel or a blank error gives
// the general unknown-error text, but a channel that raises gives an empty one.
std::string TDataBase::GetLastError() {
    if (!answerError_.empty())
        return answerError_;
    if (!channel_)
        return std::string(UnknownErrorText);
    std::string error;
    try {
        channel_->GetLastError(error);
    } catch (...) {
        return {};
    }
    if (text::TrimView(error).empty())
        return std::string(UnknownErrorText);
    return error;
}

// Goes out whatever notifyFlag_ says; only NotifyText obeys it.
void TDataBase::NotifyOwner(win::LPARAM lParam) {
    messages_.SendCode(owner_, pcDataReady, 0, lParam, pmSend);
}

void TDataBase::NotifyText(int code, const std::string& textIn, win::LPARAM lParam) {
    if (notifyFlag_)
        messages_.SendText(owner_, textIn, code, lParam, pmSend);
}

void TDataBase::SendTextTo(win::HWND window, int code, win::LPARAM lParam,
                           const std::string& textIn) {
    messages_.SendText(window, textIn, code, lParam, pmSend);
}

void TDataBase::SetName(std::string_view name) {
    name_ = WordReplace().Replace(name);
}

// ---- TInstanceBase

void* TInstanceBase::GetInterface(const com::TGUID& iid) {
    if (void* p = InterfaceOf<IInstanceLookup>(this, iid))
        return p;
    return TDataBase::GetInterface(iid);
}

// -1 tells the caller that this object does not serve the command. The comparison uses the plain
// code, not the shifted one registered with the channel.
std::int32_t TInstanceBase::GetInstanceID(std::int16_t command) {
    return command == command_ ? instanceID_ : -1;
}

std::string TInstanceBase::GetTraderID() const {
    return DataObjectSources().TraderID();
}

// Asked from the host on each call and not kept in the object; empty without a host.
std::string TInstanceBase::GetPassword() const {
    std::string password;
    if (ModuleHost)
        ModuleHost->GetValue("Trade.Password", password);
    return password;
}

// ---- TTradeDataBase, TMarketDataBase

TTradeDataBase::TTradeDataBase() {
    BindChannel(0);
}

TMarketDataBase::TMarketDataBase() {
    BindChannel(1);
}

// Only notes the code; registration waits for SetOwner, and no subsystem byte is added.
void TMarketDataBase::SetCommand(std::int16_t code) {
    command_ = code;
}

// Registers when there was no owner before, so the command must be set first, or the code held
// until then is registered. Passing from one window to another registers nothing new.
void TMarketDataBase::SetOwner(win::HWND window) {
    const win::HWND previous = owner_;
    owner_ = window;
    if (previous == 0)
        Register(static_cast<std::uint16_t>(command_));
}
