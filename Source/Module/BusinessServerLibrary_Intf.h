/*
 * Lets a caller use seven remote services as ordinary C++ objects. A caller fills a record or a
 * string array, calls an operation on a proxy through its abstract interface, and gets back a bool
 * together with whatever the operation writes into its non-const reference parameters. Each
 * interface carries an id and has one proxy class, which repeats its operations as overrides.
 * Parameter names are part of the exchange with the server, so the irregular spellings and
 * capitals below belong to the protocol and are not free to be tidied.
 */
#pragma once
// The client side of the business server's remote library "BusinessServerLibrary": its records,
// arrays, service interfaces and proxies. Nothing in the module makes a proxy or calls a service;
// whoever does supplies the message and the channel, and with it the server's endpoint.

#include "Platform/Com/Interface.h"
#include "Platform/Remote/ComplexType.h"
#include "Platform/Remote/Proxy.h"
#include "Platform/Remote/StringArray.h"
#include "Platform/Remote/Values.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace BusinessServerLibrary_Intf {

// Inline constexpr, so every translation unit that includes the header shares one definition and
// no source file has to define it.
inline constexpr std::string_view LibraryName = "BusinessServerLibrary";

// Records

class TClientLoginRcd : public ro::TROComplexType {
public:
    // A literal kept apart from the C++ identifier: renaming the class does not change it, and
    // changing it does not touch the class. It is static, so it can be read without an instance.
    static constexpr std::string_view TypeName = "TClientLoginRcd";

    // The fields are plain strings that start empty, so a field the caller forgets to set is an
    // empty string rather than an indeterminate value.
    std::string aUserID;
    std::string aFirmID;
    std::string aPassword;
    std::string aClientVersion;
    std::string aComputerName;
    std::string aMACAddress;

    // Names its own class explicitly. A record copied from this one as a template must change the
    // template argument too, or it would report itself as a TClientLoginRcd.
    const ro::TClass& ClassType() const override { return ro::ClassOf<TClientLoginRcd>(); }
    // Takes the general persistent base, so the compiler accepts a pointer to any class derived
    // from it; whether the source fits can be decided only at run time.
    void CopyFrom(const ro::TPersistent* source) override;
    // Fills this object from the serializer, hence not const. Together with CopyFrom and
    // WriteFields it deals with the fields by hand, so a field added to the record has to be added
    // to all three overrides, or it is lost on one of the paths.
    void ReadFields(ro::TROSerializer& serializer) override;
    // The counterpart of ReadFields. It is const, so writing a record out cannot alter it, which
    // lets Login accept its record by const reference.
    void WriteFields(ro::TROSerializer& serializer) const override;
};

// The argument of ManagerLogin. It is a separate type and not a base of TClientLoginRcd, although
// both have aUserID and aPassword, so neither can be passed where the other is expected.
class TManagerLoginRcd : public ro::TROComplexType {
public:
    static constexpr std::string_view TypeName = "TManagerLoginRcd";

    std::string aUserID;
    std::string aPassword;

    const ro::TClass& ClassType() const override { return ro::ClassOf<TManagerLoginRcd>(); }
    // Copies between records of this design through a base pointer; with two fields it has less to
    // carry over than the client record, whose firm and machine fields have no place here.
    void CopyFrom(const ro::TPersistent* source) override;
    void ReadFields(ro::TROSerializer& serializer) override;
    void WriteFields(ro::TROSerializer& serializer) const override;
};

// Holds the applying firm along with the contact and the ware name in one object. GP_NewWareApply
// takes the contact and the ware name as separate strings and has no firm parameter, so a change
// to this record does not change that call.
class TClientGPNewWareApplyRcd : public ro::TROComplexType {
public:
    static constexpr std::string_view TypeName = "TClientGPNewWareApplyRcd";

    std::string FirmID;
    std::string FirmName;
    std::string LinkMan;
    std::string LinkTel;
    std::string WareName;

    // Since the JJ record below has identical fields, the class reported here is what tells the
    // two apart once an object is held through its base.
    const ro::TClass& ClassType() const override { return ro::ClassOf<TClientGPNewWareApplyRcd>(); }
    void CopyFrom(const ro::TPersistent* source) override;
    void ReadFields(ro::TROSerializer& serializer) override;
    void WriteFields(ro::TROSerializer& serializer) const override;
};

// The same fields as TClientGPNewWareApplyRcd; neither converts into the other.
class TClientJJNewWareApplyRcd : public ro::TROComplexType {
public:
    static constexpr std::string_view TypeName = "TClientJJNewWareApplyRcd";

    std::string FirmID;
    std::string FirmName;
    std::string LinkMan;
    std::string LinkTel;
    std::string WareName;

    const ro::TClass& ClassType() const override { return ro::ClassOf<TClientJJNewWareApplyRcd>(); }
    // The source arrives as a base pointer, so passing a GP record here compiles in spite of the
    // rule above; the compiler gives no help in keeping the two apart.
    void CopyFrom(const ro::TPersistent* source) override;
    void ReadFields(ro::TROSerializer& serializer) override;
    void WriteFields(ro::TROSerializer& serializer) const override;
};

// Arrays: two distinct classes of the same design; one does not copy from the other.

class TBillNoListArray : public ro::TROStringArray<TBillNoListArray> {
public:
    // The class hands itself to the base template, so its base is a different class from that of
    // TStringArray. A TBillNoListArray therefore does not bind to the BillList parameters of the
    // services below, which are declared as TStringArray in spite of their name.
    static constexpr std::string_view TypeName = "TBillNoListArray";
};
using TBillNoListArray_String = TBillNoListArray::TStorage;

// The list type the service operations take, whether the strings are bill numbers, sequence ids or
// the parameters of a function code. What the strings mean is settled by the operation, and the
// type does not check it.
class TStringArray : public ro::TROStringArray<TStringArray> {
public:
    static constexpr std::string_view TypeName = "TStringArray";
};
using TStringArray_String = TStringArray::TStorage;

// Services. Every operation answers the "Result" of the answer; the parameters travel under
// their names exactly as declared.

class IClientLoginService : public virtual com::IInterface {
public:
    // Evaluated at compile time, as a constexpr member must be. The id identifies the interface
    // independently of its C++ name, so it has to stay fixed when the interface is renamed.
    static constexpr com::TGUID IID = com::MakeGUID("{A1F778E2-F6BC-4DFB-B842-479DFBB6C1F9}");
    // The message parameter is aRtnMsg here but RtnMsg in ManagerLogin. Making the two alike would
    // change a name the server is sent.
    virtual bool Login(const TClientLoginRcd& LoginRcd, std::string& aRtnMsg) = 0;
    // Its record parameter is also called LoginRcd, but the type differs, so the record built for
    // Login is refused at compile time.
    virtual bool ManagerLogin(const TManagerLoginRcd& LoginRcd, std::string& RtnMsg) = 0;
};

// A general entry point: FunctionCode chooses what the server does and the arrays carry its
// arguments as text. A new function therefore needs no new method here, but the compiler cannot
// check that the strings suit the code.
class IDataService : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = com::MakeGUID("{648BFECD-7A29-44CC-A3F5-7DA8ED8DA66B}");
    // The stream is handed over through a reference to a unique_ptr, so the caller owns whatever
    // the pointer holds after the call. The pointer can be empty, so test both it and the result
    // before reading.
    virtual bool QueryData(const std::string& FunctionCode, const TStringArray& aParams,
                           std::unique_ptr<ro::TROBinaryMemoryStream>& aStream,
                           std::string& aRtnMsg) = 0;
    // Called like QueryData, with a code and its parameters, but gives back one variant instead of
    // a stream, so the caller has to look at the type of the value it receives.
    virtual bool GetSingleValue(const std::string& FunctionCode, const TStringArray& aParams,
                                ro::TVariant& aValue, std::string& aRtnMsg) = 0;
    // The two arrays have the same type and stand side by side, so swapping them compiles. The
    // names also differ from the operations above: aParam without the final s, and ARtnMsg with a
    // capital A.
    virtual bool BusinessExecute(const std::string& FunctionCode, const TStringArray& aParam,
                                 const TStringArray& aList, std::string& ARtnMsg) = 0;
    // Takes its text as a single string and has no function code, unlike the other three
    // operations of this service.
    virtual bool ClientLog(const std::string& STATE, std::string& RtnMsg) = 0;
};

// Derives virtually from IInterface, like the other services, so a class that implements several
// of them still has a single IInterface base.
class IJQService : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = com::MakeGUID("{2768AB98-4607-401D-9B2F-67ECEE020AEE}");
    // AllNum is a second value the call can write besides the message. It is a 32-bit integer
    // passed by reference, so the caller needs a variable of exactly that type.
    virtual bool Select_CDApply(const TStringArray& BillList, std::int32_t& AllNum,
                                std::string& RtnMsg) = 0;
    virtual bool Select_CDSetRPT(const TStringArray& BillList, const std::string& WaterID,
                                 std::string& RtnMsg) = 0;
    // Takes the WaterID alone, whereas Select_CDSetRPT takes it after a bill list. A caller that
    // wants to use both must keep the WaterID, as the list is not accepted here.
    virtual bool UnSelect_CDSetRPT(const std::string& WaterID, std::string& RtnMsg) = 0;
    // Three ids of the same string type follow one another: depot, ware, brand. The compiler
    // cannot notice a wrong order.
    virtual bool Select_DepotID(const std::string& DepotID, const std::string& WareID,
                                const std::string& BrandID, std::string& RtnMsg) = 0;
    // Has the same parameter list as JCDM_Apply, so a call to the wrong one of the two compiles;
    // only the operation name separates them.
    virtual bool CDDM_Apply(const TStringArray& BillList, std::string& RtnMsg) = 0;
    virtual bool JCDM_Apply(const TStringArray& BillList, std::string& RtnMsg) = 0;
    // Both lists are sent and read back into the same objects.
    virtual bool GetWareAndDepotInfo(TStringArray& WareList, TStringArray& DepotList) = 0;
    virtual bool MsgAwakeConfirm(const TStringArray& SeqIDList, std::string& RtnMsg) = 0;
    // The date and number are named WSetDate and WSetNo here and in ConferSet_Apply, but SetDate
    // and SetNo in the two affirm operations below.
    virtual bool PayMent_Apply(const std::string& WSetDate, const std::string& WSetNo,
                               const std::string& TRADETYPE, std::string& RtnMsg) = 0;
    virtual bool ConferSet_Apply(const std::string& WSetDate, const std::string& WSetNo,
                                 std::int32_t XYNum, const std::string& OppFirmID,
                                 const std::string& Memo, std::string& RtnMsg) = 0;
    // SetNum is a TCurrency, not the double used for the amount in Invoic_Affirm. IJJService has a
    // Set_Affirm as well, but with a WareID and with neither TRADETYPE nor SetNum, so the two are
    // not interchangeable.
    virtual bool Set_Affirm(const std::string& SetDate, const std::string& SetNo,
                            const std::string& ConfirmItem, const std::string& DissentContent,
                            const std::string& TRADETYPE, ro::TCurrency SetNum,
                            std::string& RtnMsg) = 0;
    // TRADETYPE comes after the amount here, while in Set_Affirm it comes before. The spellings
    // Invoic and SSInvoceMoney are to be kept as they stand.
    virtual bool Invoic_Affirm(const std::string& SetDate, const std::string& SetNo,
                               const std::string& ConfirmItem, double SSInvoceMoney,
                               const std::string& TRADETYPE, std::string& RtnMsg) = 0;
};

// Five of the seven operations take a bill list and a message and nothing else, so they differ by
// name alone; the two splits take one bill and a quantity.
class ICDService : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = com::MakeGUID("{CE68E325-FE02-47F0-9C69-2D9DBFF68B09}");
    virtual bool CD_DepotEnrolApply(const TStringArray& BillList, std::string& RtnMsg) = 0;
    virtual bool CD_DepotEnrolLossApply(const TStringArray& BillList, std::string& RtnMsg) = 0;
    virtual bool CD_DepotEnrolMailApply(const TStringArray& BillList, std::string& RtnMsg) = 0;
    // Works on a single BillID, not on a list. Num is a double, so fractional quantities such as
    // 2.5 can be passed. Deopt is the spelling of the operation's name, although its neighbours
    // have Depot.
    virtual bool CD_DeoptSplit(const std::string& BillID, double Num, std::string& RtnMsg) = 0;
    // Has the same parameters as CD_DeoptSplit, so the choice between them rests on the name and a
    // mix-up is not reported.
    virtual bool CD_DeoptSplitUnit(const std::string& BillID, double Num, std::string& RtnMsg) = 0;
    virtual bool CD_ImpawnApply(const TStringArray& BillList, std::string& RtnMsg) = 0;
    virtual bool CD_DepotMerge(const TStringArray& BillList, std::string& RtnMsg) = 0;
};

// Several operations come in variants: a plain one with the bill list alone, and forms ending in
// Ex or GQ that put a WaterID in front of it. They are separate operations with names of their
// own, not overloads.
class IGPService : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = com::MakeGUID("{060BBB02-EE27-4C9D-AD0A-0AE2E5EF3865}");
    virtual bool GP_NewWareApply(const std::string& LinkMan, const std::string& LinkTel,
                                 const std::string& NewWareName, std::string& RtnMsg) = 0;
    // WaterID comes before the list here, while Select_CDSetRPT in IJQService has it after.
    // GP_CDGPApplyGQ has the same parameters as this one.
    virtual bool GP_CDGPApplyEx(const std::string& WaterID, const TStringArray& BillList,
                                std::string& RtnMsg) = 0;
    // CANCELNUM is a string despite its name, so a number has to be formatted first: 5 is passed
    // as "5". The same holds for GP_CDJCGPGQ.
    virtual bool GP_CDJCGPEx(const std::string& WaterID, const std::string& CANCELNUM,
                             const TStringArray& BillList, std::string& RtnMsg) = 0;
    virtual bool GP_CDGPApplyGQ(const std::string& WaterID, const TStringArray& BillList,
                                std::string& RtnMsg) = 0;
    virtual bool GP_CDJCGPGQ(const std::string& WaterID, const std::string& CANCELNUM,
                             const TStringArray& BillList, std::string& RtnMsg) = 0;
    virtual bool GP_CDGPApply(const TStringArray& BillList, std::string& RtnMsg) = 0;
    virtual bool GP_CDJCGP(const TStringArray& BillList, std::string& RtnMsg) = 0;
    // SetNum is a 32-bit integer here but a TCurrency in IJQService's Set_Affirm. A double given
    // for it is converted implicitly and loses its fraction, so 2.5 would arrive as 2.
    virtual bool GP_PayMent_Apply(const std::string& SetDate, const std::string& SetNo,
                                  const std::string& WareID, const std::string& TRADETYPE,
                                  std::int32_t SetNum, double PayMoney, std::string& RtnMsg) = 0;
    // The two amounts have different types: YSInvoceMoney is a double and SSInvoceMoney a string.
    // An amount of 1500 is passed as 1500.0 for the first and as "1500" for the second. In
    // Invoic_Affirm of IJQService, SSInvoceMoney is a double.
    virtual bool GP_Invoic_Affirm(const std::string& SetDate, const std::string& SetNo,
                                  const std::string& WareID, const std::string& ConfirmItem,
                                  double YSInvoceMoney, const std::string& SSInvoceMoney,
                                  std::string& RtnMsg) = 0;
    // Five strings in a row, so the order has to be checked by eye. It is the order of
    // IJJService's Set_Affirm, which has the same parameters.
    virtual bool GP_Set_Affirm(const std::string& SetDate, const std::string& SetNo,
                               const std::string& WareID, const std::string& ConfirmItem,
                               const std::string& DissentContent, std::string& RtnMsg) = 0;
};

// Most of its parameters are strings, dates and flags included, so the types say little about the
// format expected, and neighbouring arguments can be swapped without an error.
class IJJService : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = com::MakeGUID("{9CD2958F-296E-4076-BBD8-EFAFE653AABC}");
    virtual bool JJ_NewWareApply(const std::string& LinkMan, const std::string& LinkTel,
                                 const std::string& NewWareName, std::string& RtnMsg) = 0;
    // Six strings, then the integer Num, then ten more strings before the message. Num is the one
    // fixed point the compiler checks; an exchange on either side of it passes unnoticed.
    virtual bool JJ_ClientApply(const std::string& RegDate, const std::string& SectType,
                                const std::string& Grantor, const std::string& GrantorTel,
                                const std::string& HaveFlag, const std::string& JJWareKindName,
                                std::int32_t Num, const std::string& Model,
                                const std::string& MakeDate, const std::string& MakeArea,
                                const std::string& Factory, const std::string& Brand,
                                const std::string& Hourse, const std::string& SDate,
                                const std::string& DiffRange, const std::string& Memo,
                                const std::string& Attrib, std::string& RtnMsg) = 0;
    // The parameters of JJ_ClientApply with six more put between Memo and Attrib: five doubles and
    // OverPriceFlag. Attrib thus moves from 17th to 23rd place, so a call cannot be converted by
    // adding arguments at the end.
    virtual bool JJ_ClientApplyEx(
        const std::string& RegDate, const std::string& SectType, const std::string& Grantor,
        const std::string& GrantorTel, const std::string& HaveFlag,
        const std::string& JJWareKindName, std::int32_t Num, const std::string& Model,
        const std::string& MakeDate, const std::string& MakeArea, const std::string& Factory,
        const std::string& Brand, const std::string& Hourse, const std::string& SDate,
        const std::string& DiffRange, const std::string& Memo, double OpenPrice, double UDRange,
        double RtnPrice, double HighPrice, double OnceNum, const std::string& OverPriceFlag,
        const std::string& Attrib, std::string& RtnMsg) = 0;
    // The bill list stands between strings, after WaterID and before PAYBILLFLAG, which is passed
    // as text and not as a bool.
    virtual bool JJ_ConsignJD(const std::string& ReqDate, const std::string& WaterID,
                              const TStringArray& BillList, const std::string& PAYBILLFLAG,
                              std::string& RtnMsg) = 0;
    // Grantor, GrantorTel and HaveFlag follow SectType as in JJ_ClientApply, but the first
    // argument is a WareID here, not a RegDate.
    virtual bool JJ_JJMenApply(const std::string& WareID, const std::string& SectType,
                               const std::string& Grantor, const std::string& GrantorTel,
                               const std::string& HaveFlag, std::string& RtnMsg) = 0;
    // Both amounts are doubles, unlike GP_Invoic_Affirm, where the second is a string. As they are
    // adjacent and alike, exchanging them compiles.
    virtual bool JJ_ConferSet_Apply(const std::string& SetDate, const std::string& SetNo,
                                    const std::string& WareID, const std::string& ConfirmItem,
                                    double YSInvoceMoney, double SSInvoceMoney,
                                    std::string& RtnMsg) = 0;
    virtual bool Set_Affirm(const std::string& SetDate, const std::string& SetNo,
                            const std::string& WareID, const std::string& ConfirmItem,
                            const std::string& DissentContent, std::string& RtnMsg) = 0;
};

// Moves file contents as streams. A stream to be sent is borrowed by const reference; one that is
// received is handed to the caller through a unique_ptr.
class IFileService : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = com::MakeGUID("{42228AB6-5834-4BAF-8BFF-6D731436FD9A}");
    // Has no message parameter, unlike the two downloads, so the bool is all a caller learns of
    // the outcome. The stream stays the caller's and is not changed.
    virtual bool UpLoadFile(const std::string& AFileName,
                            const ro::TROBinaryMemoryStream& AFileStream) = 0;
    // The text comes back in ARtnStr, placed before the stream, whereas QueryData has the stream
    // before the message.
    virtual bool DownLoadFile(const std::string& AFileName, std::string& ARtnStr,
                              std::unique_ptr<ro::TROBinaryMemoryStream>& AFileStream) = 0;
    // DownLoadFile with a width and a height added. Both are 32-bit integers, width first, so 120
    // by 80 is passed as 120, 80; the reverse order compiles as well.
    virtual bool DownMinImage(const std::string& AFileName, std::int32_t AWidth,
                              std::int32_t AHeight, std::string& ARtnStr,
                              std::unique_ptr<ro::TROBinaryMemoryStream>& AFileStream) = 0;
};

// Proxies: each answers its service name as the default interface name.

class TClientLoginService_Proxy : public ro::TROServiceProxy<IClientLoginService> {
public:
    static constexpr std::string_view TypeName = "TClientLoginService_Proxy";
    using TROServiceProxy::TROServiceProxy;
    // The interface's name without its leading I. It is a string of its own, so renaming the
    // interface or the proxy leaves it unchanged.
    std::string_view DefaultInterfaceName() const override { return "ClientLoginService"; }

    // Marked override, so a signature that drifts from the interface fails to compile. Parameter
    // names are not compared by the compiler and have to be kept in step by hand.
    bool Login(const TClientLoginRcd& LoginRcd, std::string& aRtnMsg) override;
    bool ManagerLogin(const TManagerLoginRcd& LoginRcd, std::string& RtnMsg) override;
};

// Adds no state of its own; its constructors are inherited, so what the base needs is passed
// straight through when the proxy is made.
class TDataService_Proxy : public ro::TROServiceProxy<IDataService> {
public:
    static constexpr std::string_view TypeName = "TDataService_Proxy";
    using TROServiceProxy::TROServiceProxy;
    std::string_view DefaultInterfaceName() const override { return "DataService"; }

    bool QueryData(const std::string& FunctionCode, const TStringArray& aParams,
                   std::unique_ptr<ro::TROBinaryMemoryStream>& aStream,
                   std::string& aRtnMsg) override;
    bool GetSingleValue(const std::string& FunctionCode, const TStringArray& aParams,
                        ro::TVariant& aValue, std::string& aRtnMsg) override;
    bool BusinessExecute(const std::string& FunctionCode, const TStringArray& aParam,
                         const TStringArray& aList, std::string& ARtnMsg) override;
    bool ClientLog(const std::string& STATE, std::string& RtnMsg) override;
};

// An operation added to IJQService must be overridden here too; otherwise the class stays abstract
// and cannot be instantiated. The same holds for the other proxies.
class TJQService_Proxy : public ro::TROServiceProxy<IJQService> {
public:
    static constexpr std::string_view TypeName = "TJQService_Proxy";
    using TROServiceProxy::TROServiceProxy;
    std::string_view DefaultInterfaceName() const override { return "JQService"; }

    bool Select_CDApply(const TStringArray& BillList, std::int32_t& AllNum,
                        std::string& RtnMsg) override;
    bool Select_CDSetRPT(const TStringArray& BillList, const std::string& WaterID,
                         std::string& RtnMsg) override;
    bool UnSelect_CDSetRPT(const std::string& WaterID, std::string& RtnMsg) override;
    bool Select_DepotID(const std::string& DepotID, const std::string& WareID,
                        const std::string& BrandID, std::string& RtnMsg) override;
    bool CDDM_Apply(const TStringArray& BillList, std::string& RtnMsg) override;
    bool JCDM_Apply(const TStringArray& BillList, std::string& RtnMsg) override;
    // The two arrays are non-const because they serve as input as well, so a caller that needs its
    // original lists must copy them before the call.
    bool GetWareAndDepotInfo(TStringArray& WareList, TStringArray& DepotList) override;
    bool MsgAwakeConfirm(const TStringArray& SeqIDList, std::string& RtnMsg) override;
    bool PayMent_Apply(const std::string& WSetDate, const std::string& WSetNo,
                       const std::string& TRADETYPE, std::string& RtnMsg) override;
    bool ConferSet_Apply(const std::string& WSetDate, const std::string& WSetNo, std::int32_t XYNum,
                         const std::string& OppFirmID, const std::string& Memo,
                         std::string& RtnMsg) override;
    // Overrides IJQService's version. The Set_Affirm in TJJService_Proxy belongs to another
    // interface with other parameters, so a change to one does not call for a change to the other.
    bool Set_Affirm(const std::string& SetDate, const std::string& SetNo,
                    const std::string& ConfirmItem, const std::string& DissentContent,
                    const std::string& TRADETYPE, ro::TCurrency SetNum,
                    std::string& RtnMsg) override;
    bool Invoic_Affirm(const std::string& SetDate, const std::string& SetNo,
                       const std::string& ConfirmItem, double SSInvoceMoney,
                       const std::string& TRADETYPE, std::string& RtnMsg) override;
};

class TCDService_Proxy : public ro::TROServiceProxy<ICDService> {
public:
    static constexpr std::string_view TypeName = "TCDService_Proxy";
    using TROServiceProxy::TROServiceProxy;
    std::string_view DefaultInterfaceName() const override { return "CDService"; }

    bool CD_DepotEnrolApply(const TStringArray& BillList, std::string& RtnMsg) override;
    bool CD_DepotEnrolLossApply(const TStringArray& BillList, std::string& RtnMsg) override;
    bool CD_DepotEnrolMailApply(const TStringArray& BillList, std::string& RtnMsg) override;
    // The spelling has to match the interface's; with Depot here, override would find nothing to
    // override and the build would stop.
    bool CD_DeoptSplit(const std::string& BillID, double Num, std::string& RtnMsg) override;
    bool CD_DeoptSplitUnit(const std::string& BillID, double Num, std::string& RtnMsg) override;
    bool CD_ImpawnApply(const TStringArray& BillList, std::string& RtnMsg) override;
    bool CD_DepotMerge(const TStringArray& BillList, std::string& RtnMsg) override;
};

// The plain, Ex and GQ variants are overridden one by one, with no shared overload, so a change to
// one variant's parameters leaves the others as they are.
class TGPService_Proxy : public ro::TROServiceProxy<IGPService> {
public:
    static constexpr std::string_view TypeName = "TGPService_Proxy";
    using TROServiceProxy::TROServiceProxy;
    std::string_view DefaultInterfaceName() const override { return "GPService"; }

    bool GP_NewWareApply(const std::string& LinkMan, const std::string& LinkTel,
                         const std::string& NewWareName, std::string& RtnMsg) override;
    bool GP_CDGPApplyEx(const std::string& WaterID, const TStringArray& BillList,
                        std::string& RtnMsg) override;
    bool GP_CDJCGPEx(const std::string& WaterID, const std::string& CANCELNUM,
                     const TStringArray& BillList, std::string& RtnMsg) override;
    bool GP_CDGPApplyGQ(const std::string& WaterID, const TStringArray& BillList,
                        std::string& RtnMsg) override;
    bool GP_CDJCGPGQ(const std::string& WaterID, const std::string& CANCELNUM,
                     const TStringArray& BillList, std::string& RtnMsg) override;
    bool GP_CDGPApply(const TStringArray& BillList, std::string& RtnMsg) override;
    bool GP_CDJCGP(const TStringArray& BillList, std::string& RtnMsg) override;
    bool GP_PayMent_Apply(const std::string& SetDate, const std::string& SetNo,
                          const std::string& WareID, const std::string& TRADETYPE,
                          std::int32_t SetNum, double PayMoney, std::string& RtnMsg) override;
    bool GP_Invoic_Affirm(const std::string& SetDate, const std::string& SetNo,
                          const std::string& WareID, const std::string& ConfirmItem,
                          double YSInvoceMoney, const std::string& SSInvoceMoney,
                          std::string& RtnMsg) override;
    bool GP_Set_Affirm(const std::string& SetDate, const std::string& SetNo,
                       const std::string& WareID, const std::string& ConfirmItem,
                       const std::string& DissentContent, std::string& RtnMsg) override;
};

// The long parameter lists repeat the interface's. Where neighbouring strings change places, the
// signature stays the same and override does not notice, so compare the names when editing either
// copy.
class TJJService_Proxy : public ro::TROServiceProxy<IJJService> {
public:
    static constexpr std::string_view TypeName = "TJJService_Proxy";
    using TROServiceProxy::TROServiceProxy;
    std::string_view DefaultInterfaceName() const override { return "JJService"; }

    bool JJ_NewWareApply(const std::string& LinkMan, const std::string& LinkTel,
                         const std::string& NewWareName, std::string& RtnMsg) override;
    bool JJ_ClientApply(const std::string& RegDate, const std::string& SectType,
                        const std::string& Grantor, const std::string& GrantorTel,
                        const std::string& HaveFlag, const std::string& JJWareKindName,
                        std::int32_t Num, const std::string& Model, const std::string& MakeDate,
                        const std::string& MakeArea, const std::string& Factory,
                        const std::string& Brand, const std::string& Hourse,
                        const std::string& SDate, const std::string& DiffRange,
                        const std::string& Memo, const std::string& Attrib,
                        std::string& RtnMsg) override;
    bool JJ_ClientApplyEx(const std::string& RegDate, const std::string& SectType,
                          const std::string& Grantor, const std::string& GrantorTel,
                          const std::string& HaveFlag, const std::string& JJWareKindName,
                          std::int32_t Num, const std::string& Model, const std::string& MakeDate,
                          const std::string& MakeArea, const std::string& Factory,
                          const std::string& Brand, const std::string& Hourse,
                          const std::string& SDate, const std::string& DiffRange,
                          const std::string& Memo, double OpenPrice, double UDRange,
                          double RtnPrice, double HighPrice, double OnceNum,
                          const std::string& OverPriceFlag, const std::string& Attrib,
                          std::string& RtnMsg) override;
    bool JJ_ConsignJD(const std::string& ReqDate, const std::string& WaterID,
                      const TStringArray& BillList, const std::string& PAYBILLFLAG,
                      std::string& RtnMsg) override;
    bool JJ_JJMenApply(const std::string& WareID, const std::string& SectType,
                       const std::string& Grantor, const std::string& GrantorTel,
                       const std::string& HaveFlag, std::string& RtnMsg) override;
    bool JJ_ConferSet_Apply(const std::string& SetDate, const std::string& SetNo,
                            const std::string& WareID, const std::string& ConfirmItem,
                            double YSInvoceMoney, double SSInvoceMoney,
                            std::string& RtnMsg) override;
    bool Set_Affirm(const std::string& SetDate, const std::string& SetNo, const std::string& WareID,
                    const std::string& ConfirmItem, const std::string& DissentContent,
                    std::string& RtnMsg) override;
};

// The received streams keep the interface's reference to a unique_ptr: a caller passes its own
// pointer variable and owns what is in it afterwards.
class TFileService_Proxy : public ro::TROServiceProxy<IFileService> {
public:
    static constexpr std::string_view TypeName = "TFileService_Proxy";
    using TROServiceProxy::TROServiceProxy;
    std::string_view DefaultInterfaceName() const override { return "FileService"; }

    bool UpLoadFile(const std::string& AFileName,
                    const ro::TROBinaryMemoryStream& AFileStream) override;
    bool DownLoadFile(const std::string& AFileName, std::string& ARtnStr,
                      std::unique_ptr<ro::TROBinaryMemoryStream>& AFileStream) override;
    bool DownMinImage(const std::string& AFileName, std::int32_t AWidth, std::int32_t AHeight,
                      std::string& ARtnStr,
                      std::unique_ptr<ro::TROBinaryMemoryStream>& AFileStream) override;
};

// When the library loads: the six types with the type registry, then the seven proxies with the
// proxy registry. A refused type raises its EROException and stops the registration there.
void RegisterTypesAndProxies();
// When the library unloads: the six types, then the seven interface ids, in the same order.
void UnregisterTypesAndProxies();

} // namespace BusinessServerLibrary_Intf
