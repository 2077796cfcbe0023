// Every operation of the business server's and the financing library's services, played against
// its proxy over a recording message and channel.

#include "Module/BusinessServerLibrary_Intf.h"
#include "Module/FinancingLibrary_Intf.h"
#include "RemoteRecorders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

using namespace BusinessServerLibrary_Intf;
using FinancingLibrary_Intf::IRzService;
using FinancingLibrary_Intf::TParams;
using FinancingLibrary_Intf::TRzService_Proxy;
using remote_test::Answer;
using remote_test::Recorder;

namespace {

using Stream = std::unique_ptr<ro::TROBinaryMemoryStream>;

// The arguments of one call: in texts, lists and streams hold their parameter's name; out values
// start stale so that emptying shows.
class Args {
public:
    // The text equals the parameter's name, so two swapped string arguments show up as the wrong
    // value under a name, which the compiler could not catch. Asking again for the same name
    // returns the same string.
    const std::string& S(std::string_view name) { return texts_[std::string(name)] = name; }
    // Gives a list with one element that holds the name, so List("BillList") is written to the
    // message as "BillList".
    TStringArray& List(std::string_view name) { return Fill(lists_[std::string(name)], name); }
    TParams& Params(std::string_view name) { return Fill(params_[std::string(name)], name); }
    // The stream is built from the bytes of the name, which ValueText turns back into the same
    // text when the stream is written.
    const ro::TROBinaryMemoryStream& InStream(std::string_view name) {
        auto& s = inStreams_[std::string(name)];
        s = std::make_unique<ro::TROBinaryMemoryStream>(
            std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
        return *s;
    }
    // The reference is taken before the pointer is moved into the list; moving a unique_ptr does
    // not move the record, so the reference stays valid until the Args goes. The record keeps its
    // default field values, and it is not filed under a name.
    template <class R> const R& Record() {
        auto r = std::make_unique<R>();
        const R& ref = *r;
        records_.push_back(std::move(r));
        return ref;
    }

    std::string& OutS(std::string_view name) { return outTexts_[std::string(name)] = "stale"; }
    // Five differs from both 42, which the recording message answers, and zero, so a test can tell
    // a value that was read from one that was left alone or cleared.
    std::int32_t& OutInt(std::string_view name) { return outInts_[std::string(name)] = 5; }
    ro::TVariant& OutVar(std::string_view name) {
        return outVariants_[std::string(name)] = std::string("stale");
    }
    // Starts as a stream that exists but is empty, so both a reset to null and a replacement by
    // the answer can be seen.
    Stream& OutStream(std::string_view name) {
        return outStreams_[std::string(name)] = std::make_unique<ro::TROBinaryMemoryStream>();
    }

    // Every out value holds what the recording message answered for its name.
    void ExpectAnswered() const {
        // These loops cover the out values that were asked for in this call. An operation without
        // any, such as UpLoadFile, has nothing to compare here.
        for (const auto& [name, text] : outTexts_)
            EXPECT_EQ(text, Answer(name));
        for (const auto& [name, value] : outInts_)
            EXPECT_EQ(value, 42) << name;
        for (const auto& [name, value] : outVariants_)
            EXPECT_EQ(value, ro::TVariant(Answer(name))) << name;
        for (const auto& [name, stream] : outStreams_) {
            // A fatal check, because the next line dereferences the stream; it leaves this method
            // but not the calling test.
            ASSERT_TRUE(stream) << name;
            const auto bytes = stream->Bytes();
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), Answer(name));
        }
    }

    // The one element of a list passed in.
    std::string ListItem(const std::string& name) const {
        // The at call throws for a name that was never requested through List, where the index
        // operator would add an empty slot and then dereference null. A wrong number of elements
        // comes back as text such as "count 3", so the failed comparison shows it.
        const auto& list = *lists_.at(name);
        return list.Count() == 1 ? list.GetItem(0) : "count " + std::to_string(list.Count());
    }

    // Out values are empty before the call is made; an out Integer keeps its value.
    void ExpectEmptied() const {
        // Meant for calls that failed before anything was read, so what the values hold then is
        // the proxy's own preparation and no answer from the message.
        for (const auto& [name, text] : outTexts_)
            EXPECT_EQ(text, "") << name;
        for (const auto& [name, value] : outInts_)
            EXPECT_EQ(value, 5) << name;
        for (const auto& [name, value] : outVariants_)
            EXPECT_TRUE(std::holds_alternative<std::monostate>(value)) << name;
        for (const auto& [name, stream] : outStreams_)
            EXPECT_FALSE(stream) << name;
    }

private:
    // Replaces whatever the slot held, so a reference from an earlier request for the same name
    // becomes invalid. The array is resized first because SetItem needs an existing index; index 0
    // is the one element made here.
    template <class A> static A& Fill(std::unique_ptr<A>& slot, std::string_view name) {
        slot = std::make_unique<A>();
        slot->Resize(1);
        slot->SetItem(0, std::string(name));
        return *slot;
    }
    // A std::map does not move its entries when others are added, so a reference handed out for
    // one argument stays valid while the remaining arguments of the same call are built.
    std::map<std::string, std::string> texts_;
    std::map<std::string, std::unique_ptr<TStringArray>> lists_;
    std::map<std::string, std::unique_ptr<TParams>> params_;
    std::map<std::string, std::unique_ptr<ro::TROBinaryMemoryStream>> inStreams_;
    // Growing the vector moves the pointers and not the records, so references to earlier records
    // remain good.
    std::vector<std::unique_ptr<ro::TROComplexType>> records_;
    std::map<std::string, std::string> outTexts_;
    std::map<std::string, std::int32_t> outInts_;
    std::map<std::string, ro::TVariant> outVariants_;
    std::map<std::string, Stream> outStreams_;
};

// One proxy of each service, all over the same message and channel.
struct Proxies {
    // The eight pointers have different interface types, and a row of the table picks the one it
    // calls. Each proxy holds its own reference to the recorder's message and channel, so the
    // Recorder must be declared before this and destroyed after it.
    com::ComPtr<IClientLoginService> login;
    com::ComPtr<IDataService> data;
    com::ComPtr<IJQService> jq;
    com::ComPtr<ICDService> cd;
    com::ComPtr<IGPService> gp;
    com::ComPtr<IJJService> jj;
    com::ComPtr<IFileService> file;
    com::ComPtr<IRzService> rz;

    // A non-empty interface name is given to every proxy.
    Proxies(Recorder& r, std::string_view interfaceName) {
        // Making the proxies must leave the log empty, because the expected sequences start with
        // the initialize line of the call itself.
        Make<TClientLoginService_Proxy>(login, r, interfaceName);
        Make<TDataService_Proxy>(data, r, interfaceName);
        Make<TJQService_Proxy>(jq, r, interfaceName);
        Make<TCDService_Proxy>(cd, r, interfaceName);
        Make<TGPService_Proxy>(gp, r, interfaceName);
        Make<TJJService_Proxy>(jj, r, interfaceName);
        Make<TFileService_Proxy>(file, r, interfaceName);
        Make<TRzService_Proxy>(rz, r, interfaceName);
    }
    template <class P, class I>
    static void Make(com::ComPtr<I>& slot, Recorder& r, std::string_view interfaceName) {
        slot = com::QueryInterface<I>(ro::NewProxy<P>(r.Message(), r.Channel(), interfaceName));
    }
};

// One row describes an operation twice, as the text expected in the log and as the real call. The
// views point at string literals, so they stay valid for the whole run. A new operation needs one
// row, and the tests that loop over the table then cover it.
struct Operation {
    std::string_view Library;
    std::string_view Service;
    std::string_view Name;
    std::string_view In;  // "name:Type ..." in declaration order
    std::string_view Out; // the same, read after "Result"
    // Has to ask Args for the same names that In and Out list, because the checks match values by
    // name. The literals it passes for numbers must be the ones SentValue answers.
    std::function<bool(Proxies&, Args&)> Invoke;
};

// The two library names open the initialize line, which is how a call to the wrong library would
// show.
constexpr std::string_view BSL = "BusinessServerLibrary";
constexpr std::string_view FL = "FinancingLibrary";
// Twelve thousand three hundred and forty-five is the raw Value, and ValueText prints it in just
// that form.
constexpr ro::TCurrency Money{12345};

// clang-format off
const Operation Operations[] = {
    {BSL, "ClientLoginService", "Login", "LoginRcd:TClientLoginRcd", "aRtnMsg:String",
     [](Proxies& p, Args& a) { return p.login->Login(a.Record<TClientLoginRcd>(), a.OutS("aRtnMsg")); }},
    {BSL, "ClientLoginService", "ManagerLogin", "LoginRcd:TManagerLoginRcd", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.login->ManagerLogin(a.Record<TManagerLoginRcd>(), a.OutS("RtnMsg")); }},

    {BSL, "DataService", "QueryData", "FunctionCode:String aParams:TStringArray", "aStream:Stream aRtnMsg:String",
     [](Proxies& p, Args& a) { return p.data->QueryData(a.S("FunctionCode"), a.List("aParams"), a.OutStream("aStream"), a.OutS("aRtnMsg")); }},
    {BSL, "DataService", "GetSingleValue", "FunctionCode:String aParams:TStringArray", "aValue:Variant aRtnMsg:String",
     [](Proxies& p, Args& a) { return p.data->GetSingleValue(a.S("FunctionCode"), a.List("aParams"), a.OutVar("aValue"), a.OutS("aRtnMsg")); }},
    {BSL, "DataService", "BusinessExecute", "FunctionCode:String aParam:TStringArray aList:TStringArray", "ARtnMsg:String",
     [](Proxies& p, Args& a) { return p.data->BusinessExecute(a.S("FunctionCode"), a.List("aParam"), a.List("aList"), a.OutS("ARtnMsg")); }},
    {BSL, "DataService", "ClientLog", "STATE:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.data->ClientLog(a.S("STATE"), a.OutS("RtnMsg")); }},

    {BSL, "JQService", "Select_CDApply", "BillList:TStringArray", "AllNum:Integer RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jq->Select_CDApply(a.List("BillList"), a.OutInt("AllNum"), a.OutS("RtnMsg")); }},
    {BSL, "JQService", "Select_CDSetRPT", "BillList:TStringArray WaterID:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jq->Select_CDSetRPT(a.List("BillList"), a.S("WaterID"), a.OutS("RtnMsg")); }},
    {BSL, "JQService", "UnSelect_CDSetRPT", "WaterID:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jq->UnSelect_CDSetRPT(a.S("WaterID"), a.OutS("RtnMsg")); }},
    {BSL, "JQService", "Select_DepotID", "DepotID:String WareID:String BrandID:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jq->Select_DepotID(a.S("DepotID"), a.S("WareID"), a.S("BrandID"), a.OutS("RtnMsg")); }},
    {BSL, "JQService", "CDDM_Apply", "BillList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jq->CDDM_Apply(a.List("BillList"), a.OutS("RtnMsg")); }},
    {BSL, "JQService", "JCDM_Apply", "BillList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jq->JCDM_Apply(a.List("BillList"), a.OutS("RtnMsg")); }},
    {BSL, "JQService", "GetWareAndDepotInfo", "WareList:TStringArray DepotList:TStringArray", "WareList:TStringArray DepotList:TStringArray",
     [](Proxies& p, Args& a) { return p.jq->GetWareAndDepotInfo(a.List("WareList"), a.List("DepotList")); }},
    {BSL, "JQService", "MsgAwakeConfirm", "SeqIDList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jq->MsgAwakeConfirm(a.List("SeqIDList"), a.OutS("RtnMsg")); }},
    {BSL, "JQService", "PayMent_Apply", "WSetDate:String WSetNo:String TRADETYPE:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jq->PayMent_Apply(a.S("WSetDate"), a.S("WSetNo"), a.S("TRADETYPE"), a.OutS("RtnMsg")); }},
    {BSL, "JQService", "ConferSet_Apply", "WSetDate:String WSetNo:String XYNum:Integer OppFirmID:String Memo:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jq->ConferSet_Apply(a.S("WSetDate"), a.S("WSetNo"), 7, a.S("OppFirmID"), a.S("Memo"), a.OutS("RtnMsg")); }},
    {BSL, "JQService", "Set_Affirm", "SetDate:String SetNo:String ConfirmItem:String DissentContent:String TRADETYPE:String SetNum:Currency", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jq->Set_Affirm(a.S("SetDate"), a.S("SetNo"), a.S("ConfirmItem"), a.S("DissentContent"), a.S("TRADETYPE"), Money, a.OutS("RtnMsg")); }},
    {BSL, "JQService", "Invoic_Affirm", "SetDate:String SetNo:String ConfirmItem:String SSInvoceMoney:Double TRADETYPE:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jq->Invoic_Affirm(a.S("SetDate"), a.S("SetNo"), a.S("ConfirmItem"), 2.5, a.S("TRADETYPE"), a.OutS("RtnMsg")); }},

    {BSL, "CDService", "CD_DepotEnrolApply", "BillList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.cd->CD_DepotEnrolApply(a.List("BillList"), a.OutS("RtnMsg")); }},
    {BSL, "CDService", "CD_DepotEnrolLossApply", "BillList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.cd->CD_DepotEnrolLossApply(a.List("BillList"), a.OutS("RtnMsg")); }},
    {BSL, "CDService", "CD_DepotEnrolMailApply", "BillList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.cd->CD_DepotEnrolMailApply(a.List("BillList"), a.OutS("RtnMsg")); }},
    {BSL, "CDService", "CD_DeoptSplit", "BillID:String Num:Double", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.cd->CD_DeoptSplit(a.S("BillID"), 2.5, a.OutS("RtnMsg")); }},
    {BSL, "CDService", "CD_DeoptSplitUnit", "BillID:String Num:Double", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.cd->CD_DeoptSplitUnit(a.S("BillID"), 2.5, a.OutS("RtnMsg")); }},
    {BSL, "CDService", "CD_ImpawnApply", "BillList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.cd->CD_ImpawnApply(a.List("BillList"), a.OutS("RtnMsg")); }},
    {BSL, "CDService", "CD_DepotMerge", "BillList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.cd->CD_DepotMerge(a.List("BillList"), a.OutS("RtnMsg")); }},

    {BSL, "GPService", "GP_NewWareApply", "LinkMan:String LinkTel:String NewWareName:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.gp->GP_NewWareApply(a.S("LinkMan"), a.S("LinkTel"), a.S("NewWareName"), a.OutS("RtnMsg")); }},
    {BSL, "GPService", "GP_CDGPApplyEx", "WaterID:String BillList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.gp->GP_CDGPApplyEx(a.S("WaterID"), a.List("BillList"), a.OutS("RtnMsg")); }},
    {BSL, "GPService", "GP_CDJCGPEx", "WaterID:String CANCELNUM:String BillList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.gp->GP_CDJCGPEx(a.S("WaterID"), a.S("CANCELNUM"), a.List("BillList"), a.OutS("RtnMsg")); }},
    {BSL, "GPService", "GP_CDGPApplyGQ", "WaterID:String BillList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.gp->GP_CDGPApplyGQ(a.S("WaterID"), a.List("BillList"), a.OutS("RtnMsg")); }},
    {BSL, "GPService", "GP_CDJCGPGQ", "WaterID:String CANCELNUM:String BillList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.gp->GP_CDJCGPGQ(a.S("WaterID"), a.S("CANCELNUM"), a.List("BillList"), a.OutS("RtnMsg")); }},
    {BSL, "GPService", "GP_CDGPApply", "BillList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.gp->GP_CDGPApply(a.List("BillList"), a.OutS("RtnMsg")); }},
    {BSL, "GPService", "GP_CDJCGP", "BillList:TStringArray", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.gp->GP_CDJCGP(a.List("BillList"), a.OutS("RtnMsg")); }},
    {BSL, "GPService", "GP_PayMent_Apply", "SetDate:String SetNo:String WareID:String TRADETYPE:String SetNum:Integer PayMoney:Double", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.gp->GP_PayMent_Apply(a.S("SetDate"), a.S("SetNo"), a.S("WareID"), a.S("TRADETYPE"), 7, 2.5, a.OutS("RtnMsg")); }},
    {BSL, "GPService", "GP_Invoic_Affirm", "SetDate:String SetNo:String WareID:String ConfirmItem:String YSInvoceMoney:Double SSInvoceMoney:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.gp->GP_Invoic_Affirm(a.S("SetDate"), a.S("SetNo"), a.S("WareID"), a.S("ConfirmItem"), 2.5, a.S("SSInvoceMoney"), a.OutS("RtnMsg")); }},
    {BSL, "GPService", "GP_Set_Affirm", "SetDate:String SetNo:String WareID:String ConfirmItem:String DissentContent:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.gp->GP_Set_Affirm(a.S("SetDate"), a.S("SetNo"), a.S("WareID"), a.S("ConfirmItem"), a.S("DissentContent"), a.OutS("RtnMsg")); }},

    {BSL, "JJService", "JJ_NewWareApply", "LinkMan:String LinkTel:String NewWareName:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jj->JJ_NewWareApply(a.S("LinkMan"), a.S("LinkTel"), a.S("NewWareName"), a.OutS("RtnMsg")); }},
    {BSL, "JJService", "JJ_ClientApply",
     "RegDate:String SectType:String Grantor:String GrantorTel:String HaveFlag:String JJWareKindName:String Num:Integer Model:String "
     "MakeDate:String MakeArea:String Factory:String Brand:String Hourse:String SDate:String DiffRange:String Memo:String Attrib:String",
     "RtnMsg:String",
     [](Proxies& p, Args& a) {
         // Of these seventeen in parameters sixteen are strings and one, Num in seventh place, is
         // an integer. The compiler accepts any order among the strings, so the check rests on
         // each text naming its own parameter.
         return p.jj->JJ_ClientApply(a.S("RegDate"), a.S("SectType"), a.S("Grantor"), a.S("GrantorTel"), a.S("HaveFlag"),
                                     a.S("JJWareKindName"), 7, a.S("Model"), a.S("MakeDate"), a.S("MakeArea"), a.S("Factory"),
                                     a.S("Brand"), a.S("Hourse"), a.S("SDate"), a.S("DiffRange"), a.S("Memo"), a.S("Attrib"),
                                     a.OutS("RtnMsg"));
     }},
    {BSL, "JJService", "JJ_ClientApplyEx",
     "RegDate:String SectType:String Grantor:String GrantorTel:String HaveFlag:String JJWareKindName:String Num:Integer Model:String "
     "MakeDate:String MakeArea:String Factory:String Brand:String Hourse:String SDate:String DiffRange:String Memo:String "
     "OpenPrice:Double UDRange:Double RtnPrice:Double HighPrice:Double OnceNum:Double OverPriceFlag:String Attrib:String",
     "RtnMsg:String",
     [](Proxies& p, Args& a) {
         // The five doubles from OpenPrice to OnceNum sit between Memo and OverPriceFlag, and
         // Attrib stays at the end as in the shorter operation. They share the value 2.5, which
         // SentValue expects for any Double, while their names and order are checked through the
         // log lines.
         return p.jj->JJ_ClientApplyEx(a.S("RegDate"), a.S("SectType"), a.S("Grantor"), a.S("GrantorTel"), a.S("HaveFlag"),
                                       a.S("JJWareKindName"), 7, a.S("Model"), a.S("MakeDate"), a.S("MakeArea"), a.S("Factory"),
                                       a.S("Brand"), a.S("Hourse"), a.S("SDate"), a.S("DiffRange"), a.S("Memo"), 2.5, 2.5, 2.5,
                                       2.5, 2.5, a.S("OverPriceFlag"), a.S("Attrib"), a.OutS("RtnMsg"));
     }},
    {BSL, "JJService", "JJ_ConsignJD", "ReqDate:String WaterID:String BillList:TStringArray PAYBILLFLAG:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jj->JJ_ConsignJD(a.S("ReqDate"), a.S("WaterID"), a.List("BillList"), a.S("PAYBILLFLAG"), a.OutS("RtnMsg")); }},
    {BSL, "JJService", "JJ_JJMenApply", "WareID:String SectType:String Grantor:String GrantorTel:String HaveFlag:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jj->JJ_JJMenApply(a.S("WareID"), a.S("SectType"), a.S("Grantor"), a.S("GrantorTel"), a.S("HaveFlag"), a.OutS("RtnMsg")); }},
    {BSL, "JJService", "JJ_ConferSet_Apply", "SetDate:String SetNo:String WareID:String ConfirmItem:String YSInvoceMoney:Double SSInvoceMoney:Double", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jj->JJ_ConferSet_Apply(a.S("SetDate"), a.S("SetNo"), a.S("WareID"), a.S("ConfirmItem"), 2.5, 2.5, a.OutS("RtnMsg")); }},
    {BSL, "JJService", "Set_Affirm", "SetDate:String SetNo:String WareID:String ConfirmItem:String DissentContent:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.jj->Set_Affirm(a.S("SetDate"), a.S("SetNo"), a.S("WareID"), a.S("ConfirmItem"), a.S("DissentContent"), a.OutS("RtnMsg")); }},

    {BSL, "FileService", "UpLoadFile", "AFileName:String AFileStream:Stream", "",
     [](Proxies& p, Args& a) { return p.file->UpLoadFile(a.S("AFileName"), a.InStream("AFileStream")); }},
    {BSL, "FileService", "DownLoadFile", "AFileName:String", "ARtnStr:String AFileStream:Stream",
     [](Proxies& p, Args& a) { return p.file->DownLoadFile(a.S("AFileName"), a.OutS("ARtnStr"), a.OutStream("AFileStream")); }},
    {BSL, "FileService", "DownMinImage", "AFileName:String AWidth:Integer AHeight:Integer", "ARtnStr:String AFileStream:Stream",
     [](Proxies& p, Args& a) { return p.file->DownMinImage(a.S("AFileName"), 7, 7, a.OutS("ARtnStr"), a.OutStream("AFileStream")); }},

    {FL, "RzService", "RZ_FinancingOrder", "TRADETYPE:String WSETDATE:String WSETNO:String FIRMID:String SETTLEFLAG:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.rz->RZ_FinancingOrder(a.S("TRADETYPE"), a.S("WSETDATE"), a.S("WSETNO"), a.S("FIRMID"), a.S("SETTLEFLAG"), a.OutS("RtnMsg")); }},
    {FL, "RzService", "RZ_ContFinancingApply", "FIRMID:String TRADETYPE:String SETDATE:String SETNO:String ApplyMoney:Double", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.rz->RZ_ContFinancingApply(a.S("FIRMID"), a.S("TRADETYPE"), a.S("SETDATE"), a.S("SETNO"), 2.5, a.OutS("RtnMsg")); }},
    {FL, "RzService", "RZ_CDFinancingApply", "FIRMID:String PRICE:Double NUM:Double WAREKINDID:String SOURCEBILLID:String ApplyMoney:Double TRADETYPE:String", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.rz->RZ_CDFinancingApply(a.S("FIRMID"), 2.5, 2.5, a.S("WAREKINDID"), a.S("SOURCEBILLID"), 2.5, a.S("TRADETYPE"), a.OutS("RtnMsg")); }},
    {FL, "RzService", "RZ_GoodsDevolveNotify", "Params:TParams", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.rz->RZ_GoodsDevolveNotify(a.Params("Params"), a.OutS("RtnMsg")); }},
    {FL, "RzService", "RZ_BuyFinancingApply", "FIRMID:String TRADETYPE:String SETDATE:String SETNO:String ApplyMoney:Double", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.rz->RZ_BuyFinancingApply(a.S("FIRMID"), a.S("TRADETYPE"), a.S("SETDATE"), a.S("SETNO"), 2.5, a.OutS("RtnMsg")); }},
    {FL, "RzService", "RZ_SCContFinancingApply", "FIRMID:String TRADETYPE:String SETDATE:String SETNO:String ApplyMoney:Double", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.rz->RZ_SCContFinancingApply(a.S("FIRMID"), a.S("TRADETYPE"), a.S("SETDATE"), a.S("SETNO"), 2.5, a.OutS("RtnMsg")); }},
    {FL, "RzService", "RZ_SCHoldFinancingApply", "FIRMID:String TRADETYPE:String SETDATE:String SETNO:String ApplyMoney:Double", "RtnMsg:String",
     [](Proxies& p, Args& a) { return p.rz->RZ_SCHoldFinancingApply(a.S("FIRMID"), a.S("TRADETYPE"), a.S("SETDATE"), a.S("SETNO"), 2.5, a.OutS("RtnMsg")); }},
};
// clang-format on

struct Param {
    // The two halves of one "name:Type" item, both as they appear in a log line.
    std::string Name, Type;
};

// Splits a list at white space and then at the first colon, so "BillID:String Num:Double" gives
// BillID with String and Num with Double. An empty list gives no parameters, which is how an
// operation without out values is written.
std::vector<Param> Params(std::string_view list) {
    std::vector<Param> params;
    std::istringstream in{std::string(list)};
    // Reading a word skips any run of blanks. Where a row's list is built from several adjacent
    // literals, a piece that is followed by another has to end in a blank, or two items would run
    // together.
    for (std::string item; in >> item;) {
        // An item must contain its colon: without one, npos + 1 wraps to 0 and the whole word
        // becomes both the name and the type.
        const auto colon = item.find(':');
        params.push_back({item.substr(0, colon), item.substr(colon + 1)});
    }
    return params;
}

// What the message and the channel see of one call, from initialisation to the clean-up.
std::vector<std::string> Sequence(const Operation& op, std::string_view interfaceName) {
    // For UpLoadFile this gives eight lines: initialize, two writes, finalize, dispatch, the read
    // of Result, unset attributes and free stream. The interface name is passed separately because
    // a proxy can be given one that differs from its service.
    std::vector<std::string> lines{"initialize " + std::string(op.Library) + " " +
                                   std::string(interfaceName) + " " + std::string(op.Name)};
    for (const Param& p : Params(op.In))
        lines.push_back("write " + p.Name + " " + p.Type);
    // The request has to be finalized before it is sent. Result is read ahead of the out
    // parameters, and it is a Boolean for each operation in the table.
    lines.insert(lines.end(), {"finalize", "dispatch", "read Result Boolean"});
    for (const Param& p : Params(op.Out))
        lines.push_back("read " + p.Name + " " + p.Type);
    // These two lines close a failed call as well, which the test of a failed dispatch uses when
    // it cuts the expected list.
    lines.insert(lines.end(), {"unset attributes", "free stream"});
    return lines;
}

// The value each in parameter was written with.
std::string SentValue(const Param& p) {
    // The numbers here mirror the literals in the table, so a row that passes another integer or
    // double fails the comparison.
    if (p.Type == "Integer")
        return "7";
    if (p.Type == "Double")
        return "2.5";
    if (p.Type == "Currency")
        return "12345";
    // A record left at its defaults is a row of empty fields joined by commas: six fields in the
    // client login give five commas, and two in the manager login give one.
    if (p.Type == "TClientLoginRcd" || p.Type == "TManagerLoginRcd")
        return p.Type == "TClientLoginRcd" ? ",,,,," : ",";
    return p.Name; // texts, lists and streams carry their parameter's name
}

// The service is part of the label because an operation name alone is ambiguous: Set_Affirm occurs
// in both JQService and JJService.
std::string Trace(const Operation& op) {
    return std::string(op.Service) + "." + std::string(op.Name);
}

} // namespace

TEST(RemoteServiceCall, EveryOperationRunsTheCallSequenceWithItsNamesAndTypes) {
    for (const Operation& op : Operations) {
        SCOPED_TRACE(Trace(op));
        // A new recorder for each row keeps the log to a single call. It is declared ahead of the
        // proxies so that it is destroyed after them, as they still release its message and
        // channel.
        Recorder rec;
        Proxies proxies(rec, "");
        Args args;
        // The recording message answers true for any Boolean, so a true result here shows that the
        // proxy passed on what it read.
        EXPECT_TRUE(op.Invoke(proxies, args)) << "answers the Result read";
        // Comparing the whole list checks the order and the number of steps, so an extra or
        // repeated step fails as surely as a missing one.
        EXPECT_EQ(rec.log.lines, Sequence(op, op.Service));
        // The log lines show names and types but not values, so those are compared separately. A
        // parameter that was not written yields an empty text here, because the index operator
        // creates the missing entry.
        for (const Param& p : Params(op.In))
            EXPECT_EQ(rec.log.written[p.Name], SentValue(p)) << p.Name;
        args.ExpectAnswered();
        // A list sent and received is read back into the same object; one only sent is left.
        const auto outs = Params(op.Out);
        for (const Param& p : Params(op.In)) {
            if (p.Type != "TStringArray")
                continue;
            // GetWareAndDepotInfo is the one row with lists in both directions: its WareList goes
            // out holding "WareList" and comes back holding "answer:WareList". The BillList of
            // CDDM_Apply is sent and must still hold "BillList".
            const bool received = std::any_of(outs.begin(), outs.end(),
                                              [&](const Param& o) { return o.Name == p.Name; });
            EXPECT_EQ(args.ListItem(p.Name), received ? Answer(p.Name) : p.Name) << p.Name;
        }
    }
}

TEST(RemoteServiceCall, AProxyMadeWithAnInterfaceNameSendsThatName) {
    for (const Operation& op : Operations) {
        SCOPED_TRACE(Trace(op));
        Recorder rec;
        // The joined name is a temporary that ends with this statement, while the call comes
        // later, so the proxies have to keep their own copy of the text.
        Proxies proxies(rec, "Other" + std::string(op.Service));
        Args args;
        op.Invoke(proxies, args);
        // The given name replaces the service's name in the initialize line and changes nothing
        // else in the sequence.
        EXPECT_EQ(rec.log.lines, Sequence(op, "Other" + std::string(op.Service)));
    }
}

TEST(RemoteServiceCall, AFailedDispatchStillReleasesTheMessageAndReachesTheCaller) {
    for (const Operation& op : Operations) {
        SCOPED_TRACE(Trace(op));
        Recorder rec;
        // The failure is set before the call and matches the channel's line exactly, so the writes
        // and finalize still succeed and the error arises inside the channel.
        rec.log.failAt = "dispatch";
        Proxies proxies(rec, "");
        Args args;
        try {
            op.Invoke(proxies, args);
            // Reached when the proxy swallowed the error, since otherwise control has already left
            // for the handler.
            ADD_FAILURE() << "the channel's error reaches the caller";
        } catch (const ro::EROException& e) {
            EXPECT_STREQ(e.what(), "failed at dispatch");
        }
        std::vector<std::string> expected = Sequence(op, op.Service);
        const auto dispatch = std::find(expected.begin(), expected.end(), "dispatch");
        // Cuts the reads out of the full sequence: everything after dispatch goes except the last
        // two clean-up lines. For UpLoadFile the eight lines become seven, as Result is its one
        // read.
        expected.erase(dispatch + 1, expected.end() - 2);
        EXPECT_EQ(rec.log.lines, expected);
        // No read took place, so the empty values show that the proxy clears its out parameters
        // before it dispatches and does not leave the caller with stale ones.
        args.ExpectEmptied();
    }
}

TEST(RemoteServiceCall, AFailedWriteOrReadStillReleasesTheMessage) {
    Recorder rec;
    Proxies proxies(rec, "");
    Args args;
    TStringArray params;
    // Both references point into args and are used for the two calls below, so the second call
    // starts with what the first one left in them.
    Stream& stream = args.OutStream("aStream");
    std::string& text = args.OutS("aRtnMsg");

    // Fails the second of the two writes. The message is then neither finalized nor dispatched,
    // but the clean-up still runs in its usual order.
    rec.log.failAt = "write aParams TStringArray";
    EXPECT_THROW(proxies.data->QueryData("code", params, stream, text), ro::EROException);
    EXPECT_EQ(rec.log.lines,
              (std::vector<std::string>{"initialize BusinessServerLibrary DataService QueryData",
                                        "write FunctionCode String", "write aParams TStringArray",
                                        "unset attributes", "free stream"}));

    // Out parameters hold what was read before the error.
    rec.log.lines.clear();
    // Fails the last read of the same operation, after Result and aStream have already been read.
    rec.log.failAt = "read aRtnMsg String";
    EXPECT_THROW(proxies.data->QueryData("code", params, stream, text), ro::EROException);
    ASSERT_TRUE(stream);
    // The stream was read before the error and holds the text "answer:aStream", which is 14 bytes.
    EXPECT_EQ(stream->Size(), Answer("aStream").size());
    // The message text was emptied before the call, and the failing read raises before it assigns
    // anything.
    EXPECT_EQ(text, "");
    EXPECT_EQ(rec.log.lines.back(), "free stream");
}

TEST(RemoteServiceCall, ArraysAndRecordsStreamThemselvesIntoTheMessage) {
    Recorder rec;
    Proxies proxies(rec, "");
    std::string msg;

    TParams empty;
    EXPECT_TRUE(proxies.rz->RZ_GoodsDevolveNotify(empty, msg));
    EXPECT_EQ(rec.log.written["Params"], "") << "a TParams of Count 0 writes no element";

    TStringArray bills;
    // Index 1 is left unset after the resize, so it shows that an untouched element is sent as an
    // empty text and keeps its place between the two others.
    bills.Resize(3);
    bills.SetItem(0, "B1");
    bills.SetItem(2, "B3");
    EXPECT_TRUE(proxies.cd->CD_DepotMerge(bills, msg));
    EXPECT_EQ(rec.log.written["BillList"], "B1,,B3");

    TClientLoginRcd login;
    // The first and the last of the six fields are set, so the text starts with U, ends with M and
    // has the four empty fields between them.
    login.aUserID = "U";
    login.aMACAddress = "M";
    EXPECT_TRUE(proxies.login->Login(login, msg));
    EXPECT_EQ(rec.log.written["LoginRcd"], "U,,,,,M") << "fields in declaration order";
}

TEST(RemoteServiceCall, AProxyAnswersOnlyItsServiceAndHoldsItsMessageForItsLife) {
    Recorder rec;
    {
        // The block limits the life of the proxy, so that the counts can be compared while it
        // lives and again after it has gone.
        com::ComPtr<TDataService_Proxy> proxy =
            ro::NewProxy<TDataService_Proxy>(rec.Message(), rec.Channel());
        // The temporary pointers passed to NewProxy are gone by now, so the one remaining
        // reference is the proxy's own.
        EXPECT_EQ(rec.message.refs, 1);
        EXPECT_EQ(rec.channel.refs, 1);
        // No interface name was given, so the name in use is the default one.
        EXPECT_EQ(proxy->DefaultInterfaceName(), "DataService");
        EXPECT_EQ(proxy->InterfaceName(), "DataService");
        // The pointers these queries return are temporaries released within each statement, so
        // they do not keep the proxy alive past the block.
        EXPECT_TRUE(com::QueryInterface<IDataService>(proxy));
        EXPECT_TRUE(com::QueryInterface<com::IInterface>(proxy));
        // A proxy answers null for a service other than its own, even one from the same library.
        EXPECT_FALSE(com::QueryInterface<IJQService>(proxy));
        EXPECT_FALSE(com::QueryInterface<IRzService>(proxy));
    }
    EXPECT_EQ(rec.message.refs, 0) << "the last reference frees the proxy and its holds";
    EXPECT_EQ(rec.channel.refs, 0);

    // A proxy cannot be made without both a message and a channel; the error comes at construction
    // and not at the first call.
    EXPECT_THROW(ro::NewProxy<TDataService_Proxy>(nullptr, rec.Channel()), ro::EROException);
    EXPECT_THROW(ro::NewProxy<TDataService_Proxy>(rec.Message(), nullptr), ro::EROException);
    // The channel passed along with the null message is released again although no proxy came of
    // it.
    EXPECT_EQ(rec.channel.refs, 0);
}
