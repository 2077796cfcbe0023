/*
 * Takes over what the module needs at login and answers lookups from it until the logout.
 * BeginLogin renews settings and parameters, fetches the host's services, takes the login answer
 * and then loads the table files into the shared globals; EndLogin drops the tables, settings and
 * parameters again. Blocks are loaded before wares because each ware keeps a pointer into
 * BlockList. The lookups return null, empty text or the key itself when nothing matches, and
 * ResolveFieldValues builds on them to complete a record's pair text.
 */
#include "Module/uJXLoginData.h"

#include "Module/uCommonFuncs.h"
#include "Module/uModuleIntf.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/StringList.h"
#include "Platform/Text/SysUtils.h"

#include <exception>

std::unique_ptr<TDataResourceManager> DataResourceManager;
std::unique_ptr<TRecordList<TBlockRcd>> BlockList;
std::unique_ptr<TRecordList<TWareInfoRcd>> WareInfoList;
std::unique_ptr<TQueryStringDataGeneral> SharedQueryData;
std::unique_ptr<TQueryStringDataGeneral> SharedQueryData2;
std::unique_ptr<TAutoBackData> AutoBackData;
std::string SystemStatusText;

namespace {

constexpr std::string_view LoadFailedText = "[%s]系统参数加载失败,原因:%s";

// Shows and logs the same message. The loaders call it from their catch blocks, so a failing table
// ends only its own loop and the login carries on with the rows read so far.
void ReportLoadFailure(std::string_view table, std::string_view reason) {
    const std::string message = text::FormatText(LoadFailedText, {table, reason});
    TSelfParams& settings = SelfParams();
    settings.Box().ShowError(message);
    settings.Logs().WriteLog(message);
}

std::string TrimmedField(data::TDataSet& table, std::string_view name) {
    return text::Trim(table.FieldByName(name).AsString());
}

// The pair text of the current row: every column in table order, values as they stand.
std::string RowPairText(data::TDataSet& table) {
    std::string out;
    for (std::size_t f = 0; f < table.FieldCount(); ++f) {
        const data::TField& field = table.Field(f);
        out += field.FieldName();
        out += '=';
        out += field.AsString();
        // The delimiter follows the last pair too: columns WAREID and WARENAME holding A1 and Gold
        // give WAREID=A1, byte 1, WARENAME=Gold, byte 1.
        out += PairDelimiter;
    }
    return out;
}

// True when the pair text holds a pair of that name (without regard to case).
// An item without "=" has no name.
bool HasPair(std::string_view recordText, std::string_view name) {
    for (const std::string& item : text::SplitDelimited(recordText, PairDelimiter)) {
        const std::size_t eq = item.find('=');
        // A pair with an empty value still counts as present: "FIRMID=" keeps ResolveFieldValues
        // from supplying a FIRMID of its own.
        if (eq != std::string::npos &&
            text::SameText(text::TrimView(std::string_view(item).substr(0, eq)), name))
            return true;
    }
    return false;
}

data::TDataSet* LoadedTable(std::string_view name) {
    return DataResourceManager ? DataResourceManager->FindTable(name) : nullptr;
}

void GetService(std::string_view name, com::ComPtr<ITCPService>& service) {
    // Dropped before the host is asked, so a reference from an earlier login cannot outlast a
    // request that sets nothing.
    service.Reset();
    ModuleHost->GetService(name, service);
}

void TakeLoginAnswer() {
    TDataInfo info;
    ModuleHost->GetData("Trade.LoginRet", info);
    try {
        // An empty answer leaves the user's fields as they are; SetUser below runs in either case.
        if (!info.Buffer.empty()) {
            TUserClass& user = Params().User();
            user.LoginBlock = info.Buffer;
            ModuleHost->GetValue("Trade.TraderID", user.TraderID);
            user.FirmID = LoginAnswerText(info.Buffer, LoginFirmID);
            user.FirmName = LoginAnswerText(info.Buffer, LoginFirmName);
            user.IP = LoginAnswerText(info.Buffer, LoginIP);
        }
    } catch (const std::exception&) {
        // the settings take the same record all the same
    }
    SelfParams().SetUser(Params().SharedUser());
}

} // namespace

std::string LoginAnswerText(std::span<const std::uint8_t> block, TLoginAnswerField field) {
    // This test also keeps the subtraction below from wrapping around, as the offset is now known
    // to be smaller than the size.
    if (field.Offset >= block.size())
        return {};
    // A short block yields the part it has: LoginFirmName starts at 114 with length 30, so a block
    // of 120 bytes gives the 6 bytes 114 to 119.
    const std::size_t length = std::min(field.Length, block.size() - field.Offset);
    const std::string_view bytes(reinterpret_cast<const char*>(block.data()) + field.Offset,
                                 length);
    std::string value = text::FromCodePage(text::TrimView(bytes));
    // a block that ends within a character leaves that character out
    constexpr std::string_view Replacement = "\xEF\xBF\xBD";
    // Only a field cut short by the block's end loses its closing replacement character (three
    // bytes in UTF-8). In a field of full width it stays, since there it does not come from the
    // cut.
    if (length < field.Length && value.ends_with(Replacement))
        value.resize(value.size() - Replacement.size());
    return text::Trim(value);
}

void BeginLogin() {
    if (!ModuleHost)
        return;
    // Settings and parameters made before the login (a quote object asking for its log flag, say)
    // knew neither the login's folders nor its user: they are made again for it.
    FreeSelfParams();
    // Both must be freed before anything below runs: LoadSystemValues writes DaysOfYear into the
    // settings, and freeing them later would lose that value along with the user set by
    // TakeLoginAnswer.
    FreeParams();
    const tactics::TConfig& config = SelfParams().Config();
    GetService(config.TradeTCPManagerMask, TradeService);
    GetService(config.MarketTCPManagerMask, MarketService);
    GetService(config.FTPTCPManagerMask, FTPService);
    GetService(config.OperationTCPManagerMask, OperationService);
    SkinService.Reset();
    ModuleHost->GetSkinService(SkinService);
    TakeLoginAnswer();
    LoadLoginData();
}

// Needs ModuleHost to be set, which BeginLogin checks. Each global is replaced by a new object, so
// pointers and references into the former ones end here.
void LoadLoginData() {
    std::string resourcePath;
    ModuleHost->GetResourcePath(resourcePath);
    DataResourceManager = std::make_unique<TDataResourceManager>();
    DataResourceManager->LoadFromFolder(resourcePath);
    BlockList = std::make_unique<TRecordList<TBlockRcd>>();
    WareInfoList = std::make_unique<TRecordList<TWareInfoRcd>>();
    SharedQueryData = std::make_unique<TQueryStringDataGeneral>();
    AutoBackData = std::make_unique<TAutoBackData>();
    SharedQueryData2 = std::make_unique<TQueryStringDataGeneral>();
    // Both lists must exist by now, since LoadBlocksAndWares returns at once when either is null.
    LoadBlocksAndWares();
    LoadSystemValues();
}

// Frees in the reverse order of LoadLoginData, so the wares go before the blocks they point to.
// Calling it with nothing loaded does no harm, as resetting a null pointer has no effect.
void FreeLoginData() {
    SharedQueryData2.reset();
    AutoBackData.reset();
    SharedQueryData.reset();
    WareInfoList.reset();
    BlockList.reset();
    DataResourceManager.reset();
}

void EndLogin() {
    FreeLoginData();
    FreeSelfParams();
    FreeParams();
}

void LoadBlocksAndWares() {
    if (!BlockList || !WareInfoList)
        return;
    // Clearing destroys the records, so a pointer got from FindBlock or FindWareInfo must not be
    // kept across a reload.
    BlockList->Clear();
    // A table that is not there is no error: the list just stays empty.
    if (data::TDataSet* blocks = LoadedTable("TB_WH_BLOCK")) {
        try {
            for (blocks->First(); !blocks->Eof(); blocks->Next()) {
                TBlockRcd block{TrimmedField(*blocks, "BLOCKID"),
                                TrimmedField(*blocks, "BLOCKNAME"),
                                TrimmedField(*blocks, "TRADETYPE"), TrimmedField(*blocks, "LISTID"),
                                TrimmedField(*blocks, "TRADEFLAG")};
                // Blocks of other trade types are left out, so a ware that belongs to one gets a
                // null Block.
                if (!text::SameText(block.TRADETYPE, "JX"))
                    continue;
                // The key is copied first because the next call moves the record away, and the
                // order in which its arguments are evaluated is not fixed.
                std::string key = block.BLOCKID;
                BlockList->Add(std::move(key), std::move(block));
            }
        } catch (const std::exception& e) {
            ReportLoadFailure("TB_WH_BLOCK", e.what());
        }
    }
    // The block list has to be complete at this point, as the loop below resolves each ware's
    // BLOCKID through FindBlock.
    WareInfoList->Clear();
    if (data::TDataSet* wares = LoadedTable("TB_JX_WARE")) {
        try {
            for (wares->First(); !wares->Eof(); wares->Next()) {
                TWareInfoRcd ware{TrimmedField(*wares, "WAREID"),
                                  TrimmedField(*wares, "WARENAME"),
                                  TrimmedField(*wares, "STEPSTATUS"),
                                  TrimmedField(*wares, "USETYPE"),
                                  FindBlock(TrimmedField(*wares, "BLOCKID")),
                                  RowPairText(*wares)};
                std::string key = ware.WAREID;
                WareInfoList->Add(std::move(key), std::move(ware));
            }
        } catch (const std::exception& e) {
            ReportLoadFailure("TB_JX_WARE", e.what());
        }
    }
}

void LoadSystemValues() {
    data::TDataSet* table = LoadedTable("TB_WH_COMDBCONFIG");
    // Without usable rows DaysOfYear keeps the value the settings already hold.
    if (!table || !table->Active() || table->IsEmpty())
        return;
    try {
        for (table->First(); !table->Eof(); table->Next()) {
            // The loop does not stop at a match: with several such rows, the last one whose code
            // is not blank decides.
            if (table->FieldByName("CFGID").AsInteger() != 6307)
                continue;
            const std::string code = TrimmedField(*table, "CFGCODE");
            if (code.empty())
                continue;
            // the interest calculator divides by it: a year of no days is no year
            const int days = text::StrToIntDef(code, 360);
            // "365" gives 365, while "abc", "0" and "-5" all end as 360.
            SelfParams().Config().DaysOfYear = days > 0 ? days : 360;
        }
    } catch (const std::exception& e) {
        ReportLoadFailure("TB_WH_COMDBCONFIG", e.what());
    }
}

TBlockRcd* FindBlock(std::string_view blockID) {
    return BlockList ? BlockList->Find(blockID) : nullptr;
}

// An unknown ID comes back as its own name, so callers have something to display even before the
// blocks are loaded.
std::string GetBlockName(std::string_view blockID) {
    const TBlockRcd* block = FindBlock(blockID);
    return block ? block->BLOCKNAME : std::string(blockID);
}

TWareInfoRcd* FindWareInfo(std::string_view wareID) {
    return WareInfoList ? WareInfoList->Find(wareID) : nullptr;
}

std::string GetWareInfoText(std::string_view wareID) {
    const TWareInfoRcd* ware = FindWareInfo(wareID);
    return ware ? ware->InfoText : std::string();
}

// Reads from the whole row's pair text, so it also reaches columns that have no field in
// TWareInfoRcd. An unknown ware gives empty text.
std::string GetWareInfoValue(std::string_view wareID, std::string_view columnName) {
    const TWareInfoRcd* ware = FindWareInfo(wareID);
    return ware ? GetDelimitedValue(columnName, ware->InfoText, PairDelimiter) : std::string();
}

namespace {

// Names match without regard to case. Empty text means "no value", and ResolveFieldValues then
// leaves the name out. The record matters only for the ware, block and ISSELF names; the others
// come from the user and the parameters.
std::string ResolvedValue(std::string_view name, std::string_view record) {
    const TUserClass& user = Params().User();
    const auto is = [name](std::string_view known) { return text::SameText(name, known); };
    if (is("TRADERID"))
        return user.TraderID;
    if (is("FIRMID"))
        return user.FirmID;
    if (is("FIRMNAME"))
        return user.FirmName;
    if (is("TRADPWD"))
        return user.GetPassword();
    if (is("IP"))
        return user.IP;
    if (is("SUBNO"))
        return user.GetSubNo();
    if (is("VER"))
        return Params().GetAppVersion();
    if (is("SYSDATE"))
        return Params().GetSysDateText();
    if (is("COUNTDATE"))
        return Params().GetCountDate();
    if (is("APPPATH"))
        return Params().GetAppPath();
    // Both are derived from the record's WAREID, so a record without that pair, or with an unknown
    // ware, gives nothing.
    if (is("WARENAME") || is("BLOCKID")) {
        if (!HasPair(record, "WAREID"))
            return {};
        const TWareInfoRcd* ware = FindWareInfo(GetDelimitedValue("WAREID", record, PairDelimiter));
        if (!ware)
            return {};
        if (is("WARENAME"))
            return ware->WARENAME;
        return ware->Block ? ware->Block->BLOCKID : std::string();
    }
    // Looks at the caller's record only: a BLOCKID resolved earlier in the same ResolveFieldValues
    // call is not seen here.
    if (is("BLOCKNAME"))
        return GetBlockName(GetDelimitedValue("BLOCKID", record, PairDelimiter));
    // A record without FIRMID gives no value rather than "N", which keeps "unknown" apart from
    // "another firm".
    if (is("ISSELF")) {
        if (!HasPair(record, "FIRMID"))
            return {};
        return text::SameText(GetDelimitedValue("FIRMID", record, PairDelimiter), user.FirmID)
                   ? "Y"
                   : "N";
    }
    return {}; // WAREKINDID, WAREKINDNAME, UNITNAME and unknown names have no value
}

} // namespace

// For the names "WAREID,WARENAME" and the record "WAREID=A1", WAREID is skipped as present, and a
// ware named Gold yields byte 1 and WARENAME=Gold. The leading delimiter lets the result be
// appended to a record that does not end in one.
std::string ResolveFieldValues(std::string_view fieldNames, std::string_view recordText) {
    std::string result;
    if (text::TrimView(fieldNames).empty())
        return result;
    for (const std::string& item : text::SplitDelimited(fieldNames, ',')) {
        const std::string name = text::Trim(item);
        // Presence is tested against the record, not the result, so a name listed twice is also
        // added twice.
        if (name.empty() || HasPair(recordText, name))
            continue;
        const std::string value = ResolvedValue(name, recordText);
        if (text::TrimView(value).empty())
            continue;
        result += PairDelimiter;
        result += name;
        result += '=';
        result += value;
    }
    return result;
}

std::shared_ptr<data::TDataSet> QuerySimple(std::string_view name, text::TStringList* params) {
    if (text::TrimView(name).empty() || !ModuleHost)
        return nullptr;
    TDataInfo info;
    SetDataInfoStrings(info, params);
    // The same info object carries the parameters in and the answer out; on failure its Text holds
    // the message to show.
    if (!ModuleHost->CallFunction("DURirud.Simple", name, info)) {
        SelfParams().Box().ShowError(info.Text);
        return nullptr;
    }
    // A successful query that returned no dataset also gives null, but without an error box.
    return (info.Kind & dikHasDataSet) ? info.DataSet : nullptr;
}
