/*
 * Turns each method of the financing proxy into one named remote call, and enters the library's
 * record and proxy in the registries. Every method passes the library name, the operation name and
 * a list of named parameters to Call, and returns its bool unchanged. In marks values that are
 * sent and Out the variable that receives the server's message.
 */
#include "Module/FinancingLibrary_Intf.h"

#include "Platform/Remote/Registry.h"

namespace FinancingLibrary_Intf {

using ro::In;
using ro::Out;

bool TRzService_Proxy::RZ_FinancingOrder(const std::string& TRADETYPE, const std::string& WSETDATE,
                                         const std::string& WSETNO, const std::string& FIRMID,
                                         const std::string& SETTLEFLAG, std::string& RtnMsg) {
    // The quoted names are what is sent, independent of the C++ identifiers beside them. Renaming
    // a parameter in C++ changes nothing on the wire; editing a string does.
    return Call(LibraryName, "RZ_FinancingOrder",
                {In("TRADETYPE", TRADETYPE), In("WSETDATE", WSETDATE), In("WSETNO", WSETNO),
                 In("FIRMID", FIRMID), In("SETTLEFLAG", SETTLEFLAG), Out("RtnMsg", RtnMsg)});
}

// FIRMID comes first here, while RZ_FinancingOrder begins with TRADETYPE. Both are strings, so the
// wrong order compiles.
bool TRzService_Proxy::RZ_ContFinancingApply(const std::string& FIRMID,
                                             const std::string& TRADETYPE,
                                             const std::string& SETDATE, const std::string& SETNO,
                                             double ApplyMoney, std::string& RtnMsg) {
    return Call(LibraryName, "RZ_ContFinancingApply",
                {In("FIRMID", FIRMID), In("TRADETYPE", TRADETYPE), In("SETDATE", SETDATE),
                 In("SETNO", SETNO), In("ApplyMoney", ApplyMoney), Out("RtnMsg", RtnMsg)});
}

// PRICE and NUM are adjacent doubles and easily exchanged. TRADETYPE comes after the amount, not
// second as in the neighbouring applications.
bool TRzService_Proxy::RZ_CDFinancingApply(const std::string& FIRMID, double PRICE, double NUM,
                                           const std::string& WAREKINDID,
                                           const std::string& SOURCEBILLID, double ApplyMoney,
                                           const std::string& TRADETYPE, std::string& RtnMsg) {
    return Call(LibraryName, "RZ_CDFinancingApply",
                {In("FIRMID", FIRMID), In("PRICE", PRICE), In("NUM", NUM),
                 In("WAREKINDID", WAREKINDID), In("SOURCEBILLID", SOURCEBILLID),
                 In("ApplyMoney", ApplyMoney), In("TRADETYPE", TRADETYPE), Out("RtnMsg", RtnMsg)});
}

bool TRzService_Proxy::RZ_GoodsDevolveNotify(const TParams& Params, std::string& RtnMsg) {
    // The whole record travels as one parameter named Params, instead of one entry for each value.
    return Call(LibraryName, "RZ_GoodsDevolveNotify",
                {In("Params", Params), Out("RtnMsg", RtnMsg)});
}

bool TRzService_Proxy::RZ_BuyFinancingApply(const std::string& FIRMID, const std::string& TRADETYPE,
                                            const std::string& SETDATE, const std::string& SETNO,
                                            double ApplyMoney, std::string& RtnMsg) {
    // The parameters are those of RZ_ContFinancingApply, RZ_SCContFinancingApply and
    // RZ_SCHoldFinancingApply. Only the operation string separates the four calls, so it must be
    // changed whenever one body is copied from another.
    return Call(LibraryName, "RZ_BuyFinancingApply",
                {In("FIRMID", FIRMID), In("TRADETYPE", TRADETYPE), In("SETDATE", SETDATE),
                 In("SETNO", SETNO), In("ApplyMoney", ApplyMoney), Out("RtnMsg", RtnMsg)});
}

bool TRzService_Proxy::RZ_SCContFinancingApply(const std::string& FIRMID,
                                               const std::string& TRADETYPE,
                                               const std::string& SETDATE, const std::string& SETNO,
                                               double ApplyMoney, std::string& RtnMsg) {
    return Call(LibraryName, "RZ_SCContFinancingApply",
                {In("FIRMID", FIRMID), In("TRADETYPE", TRADETYPE), In("SETDATE", SETDATE),
                 In("SETNO", SETNO), In("ApplyMoney", ApplyMoney), Out("RtnMsg", RtnMsg)});
}

bool TRzService_Proxy::RZ_SCHoldFinancingApply(const std::string& FIRMID,
                                               const std::string& TRADETYPE,
                                               const std::string& SETDATE, const std::string& SETNO,
                                               double ApplyMoney, std::string& RtnMsg) {
    return Call(LibraryName, "RZ_SCHoldFinancingApply",
                {In("FIRMID", FIRMID), In("TRADETYPE", TRADETYPE), In("SETDATE", SETDATE),
                 In("SETNO", SETNO), In("ApplyMoney", ApplyMoney), Out("RtnMsg", RtnMsg)});
}

void RegisterTypesAndProxies() {
    ro::RegisterROClass(ro::ClassOf<TParams>());
    // The key is the text form of the interface id, not the interface's name. Unregistering builds
    // the same text from the same constant, so the two always agree.
    ro::RegisterProxyClass(IRzService::IID.ToString(), ro::ProxyClassOf<TRzService_Proxy>());
}

void UnregisterTypesAndProxies() {
    // Takes the record out by its class, while the proxy below is taken out by its interface id
    // alone. A type added to the registration needs its line here too.
    ro::UnregisterROClass(ro::ClassOf<TParams>());
    ro::UnregisterProxyClass(IRzService::IID.ToString());
}

} // namespace FinancingLibrary_Intf
