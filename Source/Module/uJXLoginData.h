#pragma once
// What the module takes over at login: the host's connection services and skin service, the
// logged-in user's values, the table files, the mode's blocks and wares and the system values;
// lookups over them, the resolver of well-known field names and the named host query.

#include "Module/uJXDataObjects.h"
#include "Module/uWareInfoFileClass.h"
#include "Platform/Text/SysUtils.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace text {
class TStringList;
}

// One trading block (texts trimmed).
struct TBlockRcd {
    std::string BLOCKID, BLOCKNAME, TRADETYPE, LISTID, TRADEFLAG;
};

// One ware (texts trimmed), its block when that is a block of the mode, and every column of its
// table row as a pair text: NAME=value and byte 1 for each column, values as they stand.
struct TWareInfoRcd {
    std::string WAREID, WARENAME, STEPSTATUS, USETYPE;
    const TBlockRcd* Block = nullptr;
    std::string InfoText;
};

// Records in the order they were added, found by key without regard to case (the first of
// equal keys).
template <typename T> class TRecordList {
public:
    void Clear() {
        index_.clear();
        items_.clear();
    }
    T& Add(std::string key, T record) {
        items_.emplace_back(std::move(key), std::make_unique<T>(std::move(record)));
        index_.emplace(items_.back().first, items_.size() - 1);
        return *items_.back().second;
    }
    T* Find(std::string_view key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : items_[it->second].second.get();
    }
    std::size_t Count() const { return items_.size(); }
    const std::string& Key(std::size_t i) const { return items_.at(i).first; }
    T& At(std::size_t i) const { return *items_.at(i).second; }

private:
    std::vector<std::pair<std::string, std::unique_ptr<T>>> items_;
    std::unordered_map<std::string, std::size_t, text::TextHash, text::TextEqual> index_;
};

// Made by BeginLogin, freed by EndLogin; null before and after.
extern std::unique_ptr<TDataResourceManager> DataResourceManager;
extern std::unique_ptr<TRecordList<TBlockRcd>> BlockList;
extern std::unique_ptr<TRecordList<TWareInfoRcd>> WareInfoList;
extern std::unique_ptr<TQueryStringDataGeneral> SharedQueryData;
extern std::unique_ptr<TQueryStringDataGeneral> SharedQueryData2;
extern std::unique_ptr<TAutoBackData> AutoBackData;
// The system status the quote pane shows, recomputed by the module object.
extern std::string SystemStatusText;

// Login answer block ("Trade.LoginRet"): fixed-width texts in the code page.
struct TLoginAnswerField {
    std::size_t Offset, Length;
};
inline constexpr TLoginAnswerField LoginFirmID{48, 16};
inline constexpr TLoginAnswerField LoginFirmName{114, 30};
inline constexpr TLoginAnswerField LoginIP{233, 30};
// The field's text, trimmed; what lies beyond the block's size is missing.
std::string LoginAnswerText(std::span<const std::uint8_t> block, TLoginAnswerField field);

void BeginLogin();
void EndLogin();
void LoadLoginData();
void FreeLoginData();
void LoadBlocksAndWares();
void LoadSystemValues();

TBlockRcd* FindBlock(std::string_view blockID);
std::string GetBlockName(std::string_view blockID);
TWareInfoRcd* FindWareInfo(std::string_view wareID);
std::string GetWareInfoText(std::string_view wareID);
std::string GetWareInfoValue(std::string_view wareID, std::string_view columnName);

// The pairs of the well-known field names that the record text lacks, each as byte 1,
// NAME=value; empty when none has a value.
std::string ResolveFieldValues(std::string_view fieldNames, std::string_view recordText);

// The named host query "DURirud.Simple"; null when the name is blank or the query gives no
// dataset. A failure is shown in the host's error box.
std::shared_ptr<data::TDataSet> QuerySimple(std::string_view name, text::TStringList* params);
