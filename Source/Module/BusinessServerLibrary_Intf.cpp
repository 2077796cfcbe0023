/*
 * Client side of a remote service library: it turns typed C++ calls into named remote calls and
 * describes the record types that travel with them. The records hand their copying, reading and
 * writing to shared ro helpers, driven by constant tables of field names and member pointers. A
 * proxy method does nothing but list its arguments by name and direction and return the bool that
 * Call gives, so an exception from Call goes straight to the caller. RegisterTypesAndProxies makes
 * the record, array and proxy classes known to the ro registry, and UnregisterTypesAndProxies
 * takes the same entries out again.
 */
#include "Module/BusinessServerLibrary_Intf.h"

#include "Platform/Remote/Registry.h"

#include <array>

namespace BusinessServerLibrary_Intf {

using ro::In;
using ro::InOut;
using ro::Out;

namespace {

// The same six members twice: the second list is sorted by name, so aClientVersion comes before
// aComputerName because l sorts before o. A new field goes into both lists, at its sorted place in
// the second, and the 6 goes up with it. The names are plain text that the compiler does not
// compare with the members, so a name paired with the wrong member would go unnoticed.
constexpr ro::TStringFields<TClientLoginRcd, 6> ClientLoginFields{
    {{{"aUserID", &TClientLoginRcd::aUserID},
      {"aFirmID", &TClientLoginRcd::aFirmID},
      {"aPassword", &TClientLoginRcd::aPassword},
      {"aClientVersion", &TClientLoginRcd::aClientVersion},
      {"aComputerName", &TClientLoginRcd::aComputerName},
      {"aMACAddress", &TClientLoginRcd::aMACAddress}}},
    {{{"aClientVersion", &TClientLoginRcd::aClientVersion},
      {"aComputerName", &TClientLoginRcd::aComputerName},
      {"aFirmID", &TClientLoginRcd::aFirmID},
      {"aMACAddress", &TClientLoginRcd::aMACAddress},
      {"aPassword", &TClientLoginRcd::aPassword},
      {"aUserID", &TClientLoginRcd::aUserID}}}};

// Sorting swaps the two rows here, as aPassword comes before aUserID.
constexpr ro::TStringFields<TManagerLoginRcd, 2> ManagerLoginFields{
    {{{"aUserID", &TManagerLoginRcd::aUserID}, {"aPassword", &TManagerLoginRcd::aPassword}}},
    {{{"aPassword", &TManagerLoginRcd::aPassword}, {"aUserID", &TManagerLoginRcd::aUserID}}}};

// The new-ware records' fields are in name order as declared.
template <class R> constexpr std::array<ro::TStringField<R>, 5> NewWareApplyFields() {
    // Works for a record type R that has these five string members. A row added here must keep the
    // name order, since the result is used for both lists of a table, and the 5 has to change in
    // the return type and in both tables below.
    return {{{"FirmID", &R::FirmID},
             {"FirmName", &R::FirmName},
             {"LinkMan", &R::LinkMan},
             {"LinkTel", &R::LinkTel},
             {"WareName", &R::WareName}}};
}

// One row list serves for both orders because declared order and name order are the same for this
// record. If a member is added out of name order, the two lists have to be written out separately,
// as for the login records.
constexpr ro::TStringFields<TClientGPNewWareApplyRcd, 5> GPNewWareApplyFields{
    NewWareApplyFields<TClientGPNewWareApplyRcd>(), NewWareApplyFields<TClientGPNewWareApplyRcd>()};

// A table of its own, although the names equal those of the GP record, because a member pointer
// belongs to one class.
constexpr ro::TStringFields<TClientJJNewWareApplyRcd, 5> JJNewWareApplyFields{
    NewWareApplyFields<TClientJJNewWareApplyRcd>(), NewWareApplyFields<TClientJJNewWareApplyRcd>()};

} // namespace

// Records

void TClientLoginRcd::CopyFrom(const ro::TPersistent* source) {
    // A true answer ends the copy, so the base sees just the sources that the field copy turned
    // down. The base name in front of the call matters: without it the virtual call would come
    // back to this method and recurse.
    if (!ro::CopyStringFields(*this, source, ClientLoginFields))
        TROComplexType::CopyFrom(source);
}
void TClientLoginRcd::ReadFields(ro::TROSerializer& serializer) {
    // Uses the table that WriteFields uses, so both directions agree on names and order as long as
    // fields are changed in the table and not here.
    ro::ReadStringFields(*this, serializer, ClientLoginFields);
}
void TClientLoginRcd::WriteFields(ro::TROSerializer& serializer) const {
    ro::WriteStringFields(*this, serializer, ClientLoginFields);
}

void TManagerLoginRcd::CopyFrom(const ro::TPersistent* source) {
    // Same pattern as TClientLoginRcd::CopyFrom, with the two-field table; a manager login has no
    // firm, version or machine fields to copy.
    if (!ro::CopyStringFields(*this, source, ManagerLoginFields))
        TROComplexType::CopyFrom(source);
}
void TManagerLoginRcd::ReadFields(ro::TROSerializer& serializer) {
    ro::ReadStringFields(*this, serializer, ManagerLoginFields);
}
void TManagerLoginRcd::WriteFields(ro::TROSerializer& serializer) const {
    ro::WriteStringFields(*this, serializer, ManagerLoginFields);
}

void TClientGPNewWareApplyRcd::CopyFrom(const ro::TPersistent* source) {
    // The table is typed for this record, so passing the JJ table by mistake would not compile,
    // even though both hold the same names.
    if (!ro::CopyStringFields(*this, source, GPNewWareApplyFields))
        TROComplexType::CopyFrom(source);
}
void TClientGPNewWareApplyRcd::ReadFields(ro::TROSerializer& serializer) {
    ro::ReadStringFields(*this, serializer, GPNewWareApplyFields);
}
void TClientGPNewWareApplyRcd::WriteFields(ro::TROSerializer& serializer) const {
    ro::WriteStringFields(*this, serializer, GPNewWareApplyFields);
}

void TClientJJNewWareApplyRcd::CopyFrom(const ro::TPersistent* source) {
    if (!ro::CopyStringFields(*this, source, JJNewWareApplyFields))
        TROComplexType::CopyFrom(source);
}
void TClientJJNewWareApplyRcd::ReadFields(ro::TROSerializer& serializer) {
    ro::ReadStringFields(*this, serializer, JJNewWareApplyFields);
}
void TClientJJNewWareApplyRcd::WriteFields(ro::TROSerializer& serializer) const {
    ro::WriteStringFields(*this, serializer, JJNewWareApplyFields);
}

// ClientLoginService

bool TClientLoginService_Proxy::Login(const TClientLoginRcd& LoginRcd, std::string& aRtnMsg) {
    // The quoted names belong to the remote call and are independent of the C++ parameter names.
    // Their case varies from method to method: the message is aRtnMsg here, RtnMsg in ManagerLogin
    // and ARtnMsg in BusinessExecute. Renaming a parameter in C++ must leave the text alone.
    return Call(LibraryName, "Login", {In("LoginRcd", LoginRcd), Out("aRtnMsg", aRtnMsg)});
}

bool TClientLoginService_Proxy::ManagerLogin(const TManagerLoginRcd& LoginRcd,
                                             std::string& RtnMsg) {
    // The parameter is called LoginRcd as in Login but carries a different record type, so the two
    // methods cannot be exchanged by changing the method text alone.
    return Call(LibraryName, "ManagerLogin", {In("LoginRcd", LoginRcd), Out("RtnMsg", RtnMsg)});
}

// DataService

bool TDataService_Proxy::QueryData(const std::string& FunctionCode, const TStringArray& aParams,
                                   std::unique_ptr<ro::TROBinaryMemoryStream>& aStream,
                                   std::string& aRtnMsg) {
    // FunctionCode says which query is meant and aParams carries its arguments as texts. The
    // result comes back as a stream that the caller owns through the unique_ptr; test the pointer
    // before use, as nothing here makes sure that it was filled.
    return Call(LibraryName, "QueryData",
                {In("FunctionCode", FunctionCode), In("aParams", aParams), Out("aStream", aStream),
                 Out("aRtnMsg", aRtnMsg)});
}

bool TDataService_Proxy::GetSingleValue(const std::string& FunctionCode,
                                        const TStringArray& aParams, ro::TVariant& aValue,
                                        std::string& aRtnMsg) {
    // Takes the same inputs as QueryData but brings back one variant in place of a stream.
    return Call(LibraryName, "GetSingleValue",
                {In("FunctionCode", FunctionCode), In("aParams", aParams), Out("aValue", aValue),
                 Out("aRtnMsg", aRtnMsg)});
}

bool TDataService_Proxy::BusinessExecute(const std::string& FunctionCode,
                                         const TStringArray& aParam, const TStringArray& aList,
                                         std::string& ARtnMsg) {
    // Two lists of the same type stand side by side, so exchanging aParam and aList compiles
    // without a word. The first is named aParam here, without the s it has in QueryData and
    // GetSingleValue.
    return Call(LibraryName, "BusinessExecute",
                {In("FunctionCode", FunctionCode), In("aParam", aParam), In("aList", aList),
                 Out("ARtnMsg", ARtnMsg)});
}

bool TDataService_Proxy::ClientLog(const std::string& STATE, std::string& RtnMsg) {
    return Call(LibraryName, "ClientLog", {In("STATE", STATE), Out("RtnMsg", RtnMsg)});
}

// JQService

bool TJQService_Proxy::Select_CDApply(const TStringArray& BillList, std::int32_t& AllNum,
                                      std::string& RtnMsg) {
    // AllNum is an output, so the value it holds before the call is not an input to the service.
    return Call(LibraryName, "Select_CDApply",
                {In("BillList", BillList), Out("AllNum", AllNum), Out("RtnMsg", RtnMsg)});
}

bool TJQService_Proxy::Select_CDSetRPT(const TStringArray& BillList, const std::string& WaterID,
                                       std::string& RtnMsg) {
    // The list comes before WaterID here, while GP_CDGPApplyEx and its relatives take WaterID
    // first; the differing types make the compiler catch a mix-up.
    return Call(LibraryName, "Select_CDSetRPT",
                {In("BillList", BillList), In("WaterID", WaterID), Out("RtnMsg", RtnMsg)});
}

bool TJQService_Proxy::UnSelect_CDSetRPT(const std::string& WaterID, std::string& RtnMsg) {
    // Needs no bill list, unlike Select_CDSetRPT: WaterID alone says what the call is about.
    return Call(LibraryName, "UnSelect_CDSetRPT", {In("WaterID", WaterID), Out("RtnMsg", RtnMsg)});
}

bool TJQService_Proxy::Select_DepotID(const std::string& DepotID, const std::string& WareID,
                                      const std::string& BrandID, std::string& RtnMsg) {
    // Three texts in a row: the compiler cannot tell a depot from a ware or a brand, so check the
    // order at the call site.
    return Call(LibraryName, "Select_DepotID",
                {In("DepotID", DepotID), In("WareID", WareID), In("BrandID", BrandID),
                 Out("RtnMsg", RtnMsg)});
}

bool TJQService_Proxy::CDDM_Apply(const TStringArray& BillList, std::string& RtnMsg) {
    // Has the same signature as JCDM_Apply and differs from it just in the method text, so a wrong
    // text here would compile and call the other operation.
    return Call(LibraryName, "CDDM_Apply", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
}

bool TJQService_Proxy::JCDM_Apply(const TStringArray& BillList, std::string& RtnMsg) {
    return Call(LibraryName, "JCDM_Apply", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
}

bool TJQService_Proxy::GetWareAndDepotInfo(TStringArray& WareList, TStringArray& DepotList) {
    // Both lists travel in both directions, so what they hold before the call counts as input;
    // pass empty lists if nothing is meant to be sent. There is no message parameter, which leaves
    // the bool as the one sign of failure.
    return Call(LibraryName, "GetWareAndDepotInfo",
                {InOut("WareList", WareList), InOut("DepotList", DepotList)});
}

bool TJQService_Proxy::MsgAwakeConfirm(const TStringArray& SeqIDList, std::string& RtnMsg) {
    return Call(LibraryName, "MsgAwakeConfirm",
                {In("SeqIDList", SeqIDList), Out("RtnMsg", RtnMsg)});
}

bool TJQService_Proxy::PayMent_Apply(const std::string& WSetDate, const std::string& WSetNo,
                                     const std::string& TRADETYPE, std::string& RtnMsg) {
    // The date and number are named WSetDate and WSetNo here and in ConferSet_Apply, but SetDate
    // and SetNo in Set_Affirm and Invoic_Affirm. Lines copied between these methods need their
    // texts adapted.
    return Call(LibraryName, "PayMent_Apply",
                {In("WSetDate", WSetDate), In("WSetNo", WSetNo), In("TRADETYPE", TRADETYPE),
                 Out("RtnMsg", RtnMsg)});
}

bool TJQService_Proxy::ConferSet_Apply(const std::string& WSetDate, const std::string& WSetNo,
                                       std::int32_t XYNum, const std::string& OppFirmID,
                                       const std::string& Memo, std::string& RtnMsg) {
    // XYNum is a 32-bit integer between texts, so a fraction given by a caller is cut off before
    // the call: 2.7 goes out as 2.
    return Call(LibraryName, "ConferSet_Apply",
                {In("WSetDate", WSetDate), In("WSetNo", WSetNo), In("XYNum", XYNum),
                 In("OppFirmID", OppFirmID), In("Memo", Memo), Out("RtnMsg", RtnMsg)});
}

bool TJQService_Proxy::Set_Affirm(const std::string& SetDate, const std::string& SetNo,
                                  const std::string& ConfirmItem, const std::string& DissentContent,
                                  const std::string& TRADETYPE, ro::TCurrency SetNum,
                                  std::string& RtnMsg) {
    // TJJService_Proxy has a method with this same text but other parameters: it takes WareID and
    // has no TRADETYPE or SetNum. The proxy class is what keeps the two apart. SetNum is a
    // TCurrency here, while GP_PayMent_Apply passes a SetNum as a 32-bit integer.
    return Call(LibraryName, "Set_Affirm",
                {In("SetDate", SetDate), In("SetNo", SetNo), In("ConfirmItem", ConfirmItem),
                 In("DissentContent", DissentContent), In("TRADETYPE", TRADETYPE),
                 In("SetNum", SetNum), Out("RtnMsg", RtnMsg)});
}

bool TJQService_Proxy::Invoic_Affirm(const std::string& SetDate, const std::string& SetNo,
                                     const std::string& ConfirmItem, double SSInvoceMoney,
                                     const std::string& TRADETYPE, std::string& RtnMsg) {
    // SSInvoceMoney is a double here and in JJ_ConferSet_Apply but a text in GP_Invoic_Affirm, so
    // the three argument lists are not interchangeable.
    return Call(LibraryName, "Invoic_Affirm",
                {In("SetDate", SetDate), In("SetNo", SetNo), In("ConfirmItem", ConfirmItem),
                 In("SSInvoceMoney", SSInvoceMoney), In("TRADETYPE", TRADETYPE),
                 Out("RtnMsg", RtnMsg)});
}

// CDService

bool TCDService_Proxy::CD_DepotEnrolApply(const TStringArray& BillList, std::string& RtnMsg) {
    // The three CD_DepotEnrol calls share one signature and differ in the method text alone, so
    // the choice between them rests wholly on that text.
    return Call(LibraryName, "CD_DepotEnrolApply",
                {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
}

bool TCDService_Proxy::CD_DepotEnrolLossApply(const TStringArray& BillList, std::string& RtnMsg) {
    return Call(LibraryName, "CD_DepotEnrolLossApply",
                {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
}

bool TCDService_Proxy::CD_DepotEnrolMailApply(const TStringArray& BillList, std::string& RtnMsg) {
    return Call(LibraryName, "CD_DepotEnrolMailApply",
                {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
}

bool TCDService_Proxy::CD_DeoptSplit(const std::string& BillID, double Num, std::string& RtnMsg) {
    // The method text has Deopt where its neighbours have Depot. It is the name the call goes out
    // under, so it cannot be respelled on this side alone. Num is a double, so a fraction such as
    // 0.5 is passed on as it is.
    return Call(LibraryName, "CD_DeoptSplit",
                {In("BillID", BillID), In("Num", Num), Out("RtnMsg", RtnMsg)});
}

bool TCDService_Proxy::CD_DeoptSplitUnit(const std::string& BillID, double Num,
                                         std::string& RtnMsg) {
    // Same arguments as CD_DeoptSplit; the ending Unit in the text is the whole difference on this
    // side.
    return Call(LibraryName, "CD_DeoptSplitUnit",
                {In("BillID", BillID), In("Num", Num), Out("RtnMsg", RtnMsg)});
}

bool TCDService_Proxy::CD_ImpawnApply(const TStringArray& BillList, std::string& RtnMsg) {
    return Call(LibraryName, "CD_ImpawnApply", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
}

bool TCDService_Proxy::CD_DepotMerge(const TStringArray& BillList, std::string& RtnMsg) {
    // The bills to merge go in one list. Its length is not checked here, so an empty list or a
    // single bill is sent like any other.
    return Call(LibraryName, "CD_DepotMerge", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
}

// GPService

bool TGPService_Proxy::GP_NewWareApply(const std::string& LinkMan, const std::string& LinkTel,
                                       const std::string& NewWareName, std::string& RtnMsg) {
    // Sends three separate texts, not a TClientGPNewWareApplyRcd, and so passes no firm. The ware
    // goes out as NewWareName, whereas the record calls its field WareName.
    return Call(LibraryName, "GP_NewWareApply",
                {In("LinkMan", LinkMan), In("LinkTel", LinkTel), In("NewWareName", NewWareName),
                 Out("RtnMsg", RtnMsg)});
}

bool TGPService_Proxy::GP_CDGPApplyEx(const std::string& WaterID, const TStringArray& BillList,
                                      std::string& RtnMsg) {
    // Takes the same arguments as GP_CDGPApplyGQ. Beside GP_CDGPApply it adds WaterID in front of
    // the list.
    return Call(LibraryName, "GP_CDGPApplyEx",
                {In("WaterID", WaterID), In("BillList", BillList), Out("RtnMsg", RtnMsg)});
}

bool TGPService_Proxy::GP_CDJCGPEx(const std::string& WaterID, const std::string& CANCELNUM,
                                   const TStringArray& BillList, std::string& RtnMsg) {
    // Like GP_CDGPApplyEx with CANCELNUM put between WaterID and the list. CANCELNUM is a text in
    // spite of its name, so a caller with a number has to format it, and swapping it with WaterID
    // would compile.
    return Call(LibraryName, "GP_CDJCGPEx",
                {In("WaterID", WaterID), In("CANCELNUM", CANCELNUM), In("BillList", BillList),
                 Out("RtnMsg", RtnMsg)});
}

bool TGPService_Proxy::GP_CDGPApplyGQ(const std::string& WaterID, const TStringArray& BillList,
                                      std::string& RtnMsg) {
    return Call(LibraryName, "GP_CDGPApplyGQ",
                {In("WaterID", WaterID), In("BillList", BillList), Out("RtnMsg", RtnMsg)});
}

bool TGPService_Proxy::GP_CDJCGPGQ(const std::string& WaterID, const std::string& CANCELNUM,
                                   const TStringArray& BillList, std::string& RtnMsg) {
    // Same argument list as GP_CDJCGPEx; a change to the parameters of one is worth comparing with
    // the other.
    return Call(LibraryName, "GP_CDJCGPGQ",
                {In("WaterID", WaterID), In("CANCELNUM", CANCELNUM), In("BillList", BillList),
                 Out("RtnMsg", RtnMsg)});
}

bool TGPService_Proxy::GP_CDGPApply(const TStringArray& BillList, std::string& RtnMsg) {
    return Call(LibraryName, "GP_CDGPApply", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
}

bool TGPService_Proxy::GP_CDJCGP(const TStringArray& BillList, std::string& RtnMsg) {
    // The short form without WaterID and CANCELNUM, which GP_CDJCGPEx and GP_CDJCGPGQ do send.
    return Call(LibraryName, "GP_CDJCGP", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
}

bool TGPService_Proxy::GP_PayMent_Apply(const std::string& SetDate, const std::string& SetNo,
                                        const std::string& WareID, const std::string& TRADETYPE,
                                        std::int32_t SetNum, double PayMoney, std::string& RtnMsg) {
    // Compared with PayMent_Apply there is a WareID before TRADETYPE and two numbers after it.
    // SetNum and PayMoney convert into each other silently, so swapped arguments compile, and a
    // PayMoney of 10.5 landing in SetNum would go out as 10.
    return Call(LibraryName, "GP_PayMent_Apply",
                {In("SetDate", SetDate), In("SetNo", SetNo), In("WareID", WareID),
                 In("TRADETYPE", TRADETYPE), In("SetNum", SetNum), In("PayMoney", PayMoney),
                 Out("RtnMsg", RtnMsg)});
}

bool TGPService_Proxy::GP_Invoic_Affirm(const std::string& SetDate, const std::string& SetNo,
                                        const std::string& WareID, const std::string& ConfirmItem,
                                        double YSInvoceMoney, const std::string& SSInvoceMoney,
                                        std::string& RtnMsg) {
    // The two amounts differ in type: YSInvoceMoney is a double, SSInvoceMoney a text. The caller
    // therefore settles how the second one is formatted.
    return Call(LibraryName, "GP_Invoic_Affirm",
                {In("SetDate", SetDate), In("SetNo", SetNo), In("WareID", WareID),
                 In("ConfirmItem", ConfirmItem), In("YSInvoceMoney", YSInvoceMoney),
                 In("SSInvoceMoney", SSInvoceMoney), Out("RtnMsg", RtnMsg)});
}

bool TGPService_Proxy::GP_Set_Affirm(const std::string& SetDate, const std::string& SetNo,
                                     const std::string& WareID, const std::string& ConfirmItem,
                                     const std::string& DissentContent, std::string& RtnMsg) {
    // Has the same parameters as TJJService_Proxy::Set_Affirm, which goes out without a prefix in
    // its method text.
    return Call(LibraryName, "GP_Set_Affirm",
                {In("SetDate", SetDate), In("SetNo", SetNo), In("WareID", WareID),
                 In("ConfirmItem", ConfirmItem), In("DissentContent", DissentContent),
                 Out("RtnMsg", RtnMsg)});
}

// JJService

bool TJJService_Proxy::JJ_NewWareApply(const std::string& LinkMan, const std::string& LinkTel,
                                       const std::string& NewWareName, std::string& RtnMsg) {
    // The JJ twin of GP_NewWareApply with identical parameters; the proxy class and the method
    // text tell them apart.
    return Call(LibraryName, "JJ_NewWareApply",
                {In("LinkMan", LinkMan), In("LinkTel", LinkTel), In("NewWareName", NewWareName),
                 Out("RtnMsg", RtnMsg)});
}

bool TJJService_Proxy::JJ_ClientApply(
    const std::string& RegDate, const std::string& SectType, const std::string& Grantor,
    const std::string& GrantorTel, const std::string& HaveFlag, const std::string& JJWareKindName,
    std::int32_t Num, const std::string& Model, const std::string& MakeDate,
    const std::string& MakeArea, const std::string& Factory, const std::string& Brand,
    const std::string& Hourse, const std::string& SDate, const std::string& DiffRange,
    const std::string& Memo, const std::string& Attrib, std::string& RtnMsg) {
    // Seventeen inputs, sixteen of them texts. Num, the seventh, is the one number, so the
    // compiler notices a shifted argument just when the shift crosses Num. Keep the list in the
    // same order as the signature, so that the two can be compared by eye.
    return Call(LibraryName, "JJ_ClientApply",
                {In("RegDate", RegDate), In("SectType", SectType), In("Grantor", Grantor),
                 In("GrantorTel", GrantorTel), In("HaveFlag", HaveFlag),
                 In("JJWareKindName", JJWareKindName), In("Num", Num), In("Model", Model),
                 In("MakeDate", MakeDate), In("MakeArea", MakeArea), In("Factory", Factory),
                 In("Brand", Brand), In("Hourse", Hourse), In("SDate", SDate),
                 In("DiffRange", DiffRange), In("Memo", Memo), In("Attrib", Attrib),
                 Out("RtnMsg", RtnMsg)});
}

bool TJJService_Proxy::JJ_ClientApplyEx(
    const std::string& RegDate, const std::string& SectType, const std::string& Grantor,
    const std::string& GrantorTel, const std::string& HaveFlag, const std::string& JJWareKindName,
    std::int32_t Num, const std::string& Model, const std::string& MakeDate,
    const std::string& MakeArea, const std::string& Factory, const std::string& Brand,
    const std::string& Hourse, const std::string& SDate, const std::string& DiffRange,
    const std::string& Memo, double OpenPrice, double UDRange, double RtnPrice, double HighPrice,
    double OnceNum, const std::string& OverPriceFlag, const std::string& Attrib,
    std::string& RtnMsg) {
    // Repeats the first sixteen inputs of JJ_ClientApply, up to Memo, then adds five doubles and
    // OverPriceFlag. Attrib stays last of the inputs and so moves from seventeenth to twenty-third
    // place. The doubles from OpenPrice to OnceNum stand in a row and can be swapped without a
    // compiler error. OnceNum is a double although Num is an integer.
    return Call(LibraryName, "JJ_ClientApplyEx",
                {In("RegDate", RegDate),
                 In("SectType", SectType),
                 In("Grantor", Grantor),
                 In("GrantorTel", GrantorTel),
                 In("HaveFlag", HaveFlag),
                 In("JJWareKindName", JJWareKindName),
                 In("Num", Num),
                 In("Model", Model),
                 In("MakeDate", MakeDate),
                 In("MakeArea", MakeArea),
                 In("Factory", Factory),
                 In("Brand", Brand),
                 In("Hourse", Hourse),
                 In("SDate", SDate),
                 In("DiffRange", DiffRange),
                 In("Memo", Memo),
                 In("OpenPrice", OpenPrice),
                 In("UDRange", UDRange),
                 In("RtnPrice", RtnPrice),
                 In("HighPrice", HighPrice),
                 In("OnceNum", OnceNum),
                 In("OverPriceFlag", OverPriceFlag),
                 In("Attrib", Attrib),
                 Out("RtnMsg", RtnMsg)});
}

bool TJJService_Proxy::JJ_ConsignJD(const std::string& ReqDate, const std::string& WaterID,
                                    const TStringArray& BillList, const std::string& PAYBILLFLAG,
                                    std::string& RtnMsg) {
    // The list stands between texts here: ReqDate and WaterID before it, PAYBILLFLAG after it.
    return Call(LibraryName, "JJ_ConsignJD",
                {In("ReqDate", ReqDate), In("WaterID", WaterID), In("BillList", BillList),
                 In("PAYBILLFLAG", PAYBILLFLAG), Out("RtnMsg", RtnMsg)});
}

bool TJJService_Proxy::JJ_JJMenApply(const std::string& WareID, const std::string& SectType,
                                     const std::string& Grantor, const std::string& GrantorTel,
                                     const std::string& HaveFlag, std::string& RtnMsg) {
    // Carries the group SectType, Grantor, GrantorTel and HaveFlag in the order JJ_ClientApply
    // uses, but starts with the WareID of a ware in place of RegDate and the ware's description.
    return Call(LibraryName, "JJ_JJMenApply",
                {In("WareID", WareID), In("SectType", SectType), In("Grantor", Grantor),
                 In("GrantorTel", GrantorTel), In("HaveFlag", HaveFlag), Out("RtnMsg", RtnMsg)});
}

bool TJJService_Proxy::JJ_ConferSet_Apply(const std::string& SetDate, const std::string& SetNo,
                                          const std::string& WareID, const std::string& ConfirmItem,
                                          double YSInvoceMoney, double SSInvoceMoney,
                                          std::string& RtnMsg) {
    // In spite of its name it shares no input with ConferSet_Apply; its parameters are those of
    // GP_Invoic_Affirm, with SSInvoceMoney as a double.
    return Call(LibraryName, "JJ_ConferSet_Apply",
                {In("SetDate", SetDate), In("SetNo", SetNo), In("WareID", WareID),
                 In("ConfirmItem", ConfirmItem), In("YSInvoceMoney", YSInvoceMoney),
                 In("SSInvoceMoney", SSInvoceMoney), Out("RtnMsg", RtnMsg)});
}

bool TJJService_Proxy::Set_Affirm(const std::string& SetDate, const std::string& SetNo,
                                  const std::string& WareID, const std::string& ConfirmItem,
                                  const std::string& DissentContent, std::string& RtnMsg) {
    // The text has no JJ_ prefix, unlike the other methods of this proxy, and equals the one
    // TJQService_Proxy uses for a different parameter list.
    return Call(LibraryName, "Set_Affirm",
                {In("SetDate", SetDate), In("SetNo", SetNo), In("WareID", WareID),
                 In("ConfirmItem", ConfirmItem), In("DissentContent", DissentContent),
                 Out("RtnMsg", RtnMsg)});
}

// FileService

bool TFileService_Proxy::UpLoadFile(const std::string& AFileName,
                                    const ro::TROBinaryMemoryStream& AFileStream) {
    // The stream stays the caller's, as it is taken by const reference. There is no output at all,
    // so the bool is the whole result.
    return Call(LibraryName, "UpLoadFile",
                {In("AFileName", AFileName), In("AFileStream", AFileStream)});
}

bool TFileService_Proxy::DownLoadFile(const std::string& AFileName, std::string& ARtnStr,
                                      std::unique_ptr<ro::TROBinaryMemoryStream>& AFileStream) {
    // The text result comes before the stream here, the reverse of QueryData. The stream belongs
    // to the caller afterwards, as there.
    return Call(
        LibraryName, "DownLoadFile",
        {In("AFileName", AFileName), Out("ARtnStr", ARtnStr), Out("AFileStream", AFileStream)});
}

bool TFileService_Proxy::DownMinImage(const std::string& AFileName, std::int32_t AWidth,
                                      std::int32_t AHeight, std::string& ARtnStr,
                                      std::unique_ptr<ro::TROBinaryMemoryStream>& AFileStream) {
    // Width comes before height and both are 32-bit integers, so swapped values compile. Zero and
    // negative sizes are passed on unchecked.
    return Call(LibraryName, "DownMinImage",
                {In("AFileName", AFileName), In("AWidth", AWidth), In("AHeight", AHeight),
                 Out("ARtnStr", ARtnStr), Out("AFileStream", AFileStream)});
}

// Registration

namespace {

// Tables made on first use: the library's start-up may run before this unit's static objects.
const std::array<const ro::TClass*, 6>& Types() {
    // Holds the four records and then the two array types, as pointers because an array cannot
    // hold references. The 6 must match the rows: with one row too few the last pointer would be
    // null, and the loops below dereference it.
    static const std::array<const ro::TClass*, 6> types{
        &ro::ClassOf<TClientLoginRcd>(),          &ro::ClassOf<TClientGPNewWareApplyRcd>(),
        &ro::ClassOf<TClientJJNewWareApplyRcd>(), &ro::ClassOf<TManagerLoginRcd>(),
        &ro::ClassOf<TBillNoListArray>(),         &ro::ClassOf<TStringArray>(),
    };
    return types;
}

// Pairs an interface with the proxy class that implements it; the interface ID, as text, is the
// registry key.
struct ProxyEntry {
    // Kept as an ID and turned into text at each use, so registering and unregistering form the
    // key in the same way.
    com::TGUID InterfaceID;
    // Points to the class object from ProxyClassOf, which this entry does not own.
    const ro::TROProxyClass* Class;
};

const std::array<ProxyEntry, 7>& Proxies() {
    // One row for each of the seven services. A new service needs its row and a higher count; a
    // count raised without a row would leave a null Class that RegisterTypesAndProxies
    // dereferences.
    static const std::array<ProxyEntry, 7> proxies{{
        {IClientLoginService::IID, &ro::ProxyClassOf<TClientLoginService_Proxy>()},
        {IDataService::IID, &ro::ProxyClassOf<TDataService_Proxy>()},
        {IJQService::IID, &ro::ProxyClassOf<TJQService_Proxy>()},
        {ICDService::IID, &ro::ProxyClassOf<TCDService_Proxy>()},
        {IGPService::IID, &ro::ProxyClassOf<TGPService_Proxy>()},
        {IJJService::IID, &ro::ProxyClassOf<TJJService_Proxy>()},
        {IFileService::IID, &ro::ProxyClassOf<TFileService_Proxy>()},
    }};
    return proxies;
}

} // namespace

// Types go in first, then the proxies whose methods use them. No note is kept that this has run,
// so it is for the caller to run it once and to pair it with UnregisterTypesAndProxies.
void RegisterTypesAndProxies() {
    for (const ro::TClass* type : Types())
        ro::RegisterROClass(*type);
    // The proxy is filed under the text of its interface ID, so a lookup has to use the same text
    // form.
    for (const ProxyEntry& p : Proxies())
        ro::RegisterProxyClass(p.InterfaceID.ToString(), *p.Class);
}

// Walks the same two tables, so an entry added to them is removed here with no further change. The
// order is types and then proxies again, not the reverse of registration.
void UnregisterTypesAndProxies() {
    for (const ro::TClass* type : Types())
        ro::UnregisterROClass(*type);
    // The ID text is enough to find the entry; the class itself is not needed for removal.
    for (const ProxyEntry& p : Proxies())
        ro::UnregisterProxyClass(p.InterfaceID.ToString());
}

} // namespace BusinessServerLibrary_Intf
