/*
 * Declares one remote service in two layers: the abstract interface that callers program against,
 * and a proxy class that overrides each of its methods. Every call takes its inputs read-only,
 * returns a bool and hands a text back through RtnMsg, which is the last parameter throughout.
 * RegisterTypesAndProxies has to run before the library is used and UnregisterTypesAndProxies
 * closes that span.
 */
#pragma once
// The client side of the remote library "FinancingLibrary": its text array TParams and the
// service "RzService". This TParams is its own class, apart from the module's parameter object
// of the same name; each lives in its own namespace.

#include "Platform/Com/Interface.h"
#include "Platform/Remote/Proxy.h"
#include "Platform/Remote/StringArray.h"

#include <string>
#include <string_view>

namespace FinancingLibrary_Intf {

inline constexpr std::string_view LibraryName = "FinancingLibrary";

// Passes itself to its base as the template argument, so the base can reach the static TypeName at
// compile time without a virtual call.
class TParams : public ro::TROStringArray<TParams> {
public:
    static constexpr std::string_view TypeName = "TParams";
};
using TParams_String = TParams::TStorage;

// Each method is pure virtual, so a method added here leaves TRzService_Proxy abstract until it is
// overridden there too. The virtual base keeps a single IInterface in an object that reaches it by
// several paths.
class IRzService : public virtual com::IInterface {
public:
    // Belongs to the type and not to an object, so the id can be read before a proxy exists.
    static constexpr com::TGUID IID = com::MakeGUID("{F8B6A263-C7BC-4BEF-A510-7BF7526434DD}");
    // FIRMID stands fourth here but first in the other calls that take it. All five inputs are
    // texts, so the compiler accepts swapped arguments without a word.
    virtual bool RZ_FinancingOrder(const std::string& TRADETYPE, const std::string& WSETDATE,
                                   const std::string& WSETNO, const std::string& FIRMID,
                                   const std::string& SETTLEFLAG, std::string& RtnMsg) = 0;
    virtual bool RZ_ContFinancingApply(const std::string& FIRMID, const std::string& TRADETYPE,
                                       const std::string& SETDATE, const std::string& SETNO,
                                       double ApplyMoney, std::string& RtnMsg) = 0;
    // Three doubles share this list, with ApplyMoney apart from PRICE and NUM, and TRADETYPE comes
    // after the amount instead of second as in the other apply calls.
    virtual bool RZ_CDFinancingApply(const std::string& FIRMID, double PRICE, double NUM,
                                     const std::string& WAREKINDID, const std::string& SOURCEBILLID,
                                     double ApplyMoney, const std::string& TRADETYPE,
                                     std::string& RtnMsg) = 0;
    // The inputs travel as one text array, so neither their number nor their order is checked by
    // the compiler.
    virtual bool RZ_GoodsDevolveNotify(const TParams& Params, std::string& RtnMsg) = 0;
    virtual bool RZ_BuyFinancingApply(const std::string& FIRMID, const std::string& TRADETYPE,
                                      const std::string& SETDATE, const std::string& SETNO,
                                      double ApplyMoney, std::string& RtnMsg) = 0;
    virtual bool RZ_SCContFinancingApply(const std::string& FIRMID, const std::string& TRADETYPE,
                                         const std::string& SETDATE, const std::string& SETNO,
                                         double ApplyMoney, std::string& RtnMsg) = 0;
    virtual bool RZ_SCHoldFinancingApply(const std::string& FIRMID, const std::string& TRADETYPE,
                                         const std::string& SETDATE, const std::string& SETNO,
                                         double ApplyMoney, std::string& RtnMsg) = 0;
};

// Adds no data of its own and takes over the base's constructors, so a proxy is built exactly as
// the base allows.
class TRzService_Proxy : public ro::TROServiceProxy<IRzService> {
public:
    static constexpr std::string_view TypeName = "TRzService_Proxy";
    using TROServiceProxy::TROServiceProxy;
    // The service's name, distinct from the class name in TypeName. The view points at a literal,
    // so it stays valid after the proxy is gone.
    std::string_view DefaultInterfaceName() const override { return "RzService"; }

    // Marked override like the methods below: a signature changed only in IRzService stops the
    // build here instead of leaving two unrelated overloads.
    bool RZ_FinancingOrder(const std::string& TRADETYPE, const std::string& WSETDATE,
                           const std::string& WSETNO, const std::string& FIRMID,
                           const std::string& SETTLEFLAG, std::string& RtnMsg) override;
    bool RZ_ContFinancingApply(const std::string& FIRMID, const std::string& TRADETYPE,
                               const std::string& SETDATE, const std::string& SETNO,
                               double ApplyMoney, std::string& RtnMsg) override;
    bool RZ_CDFinancingApply(const std::string& FIRMID, double PRICE, double NUM,
                             const std::string& WAREKINDID, const std::string& SOURCEBILLID,
                             double ApplyMoney, const std::string& TRADETYPE,
                             std::string& RtnMsg) override;
    bool RZ_GoodsDevolveNotify(const TParams& Params, std::string& RtnMsg) override;
    bool RZ_BuyFinancingApply(const std::string& FIRMID, const std::string& TRADETYPE,
                              const std::string& SETDATE, const std::string& SETNO,
                              double ApplyMoney, std::string& RtnMsg) override;
    bool RZ_SCContFinancingApply(const std::string& FIRMID, const std::string& TRADETYPE,
                                 const std::string& SETDATE, const std::string& SETNO,
                                 double ApplyMoney, std::string& RtnMsg) override;
    bool RZ_SCHoldFinancingApply(const std::string& FIRMID, const std::string& TRADETYPE,
                                 const std::string& SETDATE, const std::string& SETNO,
                                 double ApplyMoney, std::string& RtnMsg) override;
};

// When the library loads: TParams with the type registry, then the proxy with the proxy
// registry. A refused type raises its EROException.
void RegisterTypesAndProxies();
// When the library unloads: TParams, then the interface id.
void UnregisterTypesAndProxies();

} // namespace FinancingLibrary_Intf
