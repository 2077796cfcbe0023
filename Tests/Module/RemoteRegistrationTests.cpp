// Registration of the remote declarations when the library loads, and their removal when it
// unloads.

#include "Module/BusinessServerLibrary_Intf.h"
#include "Module/FinancingLibrary_Intf.h"
#include "Module/uModuleEntry.h"
#include "Platform/Remote/Registry.h"
#include "RemoteRecorders.h"

#include <gtest/gtest.h>

namespace BSL = BusinessServerLibrary_Intf;
namespace FL = FinancingLibrary_Intf;

namespace {

// Keeps the order in which the registry lists its classes, because the tests compare the order as
// well as the names.
std::vector<std::string> TypeNames() {
    std::vector<std::string> names;
    for (const ro::TClass* c : ro::RegisteredROClasses())
        names.emplace_back(c->Name);
    return names;
}

// Joins the interface id and the class name in one line, so a proxy class filed under the wrong id
// fails the comparison.
std::vector<std::string> ProxyNames() {
    std::vector<std::string> names;
    for (const auto& p : ro::RegisteredProxyClasses())
        names.push_back(p.InterfaceID + " " + std::string(p.Class->Name));
    return names;
}

// Listed in the order of registration. TStringArray must stay last here, because the test of a
// refused name expects everything before it to be registered.
const std::vector<std::string> BusinessTypes{"TClientLoginRcd",          "TClientGPNewWareApplyRcd",
                                             "TClientJJNewWareApplyRcd", "TManagerLoginRcd",
                                             "TBillNoListArray",         "TStringArray"};

const std::vector<std::string> BusinessProxies{
    "{A1F778E2-F6BC-4DFB-B842-479DFBB6C1F9} TClientLoginService_Proxy",
    "{648BFECD-7A29-44CC-A3F5-7DA8ED8DA66B} TDataService_Proxy",
    "{2768AB98-4607-401D-9B2F-67ECEE020AEE} TJQService_Proxy",
    "{CE68E325-FE02-47F0-9C69-2D9DBFF68B09} TCDService_Proxy",
    "{060BBB02-EE27-4C9D-AD0A-0AE2E5EF3865} TGPService_Proxy",
    "{9CD2958F-296E-4076-BBD8-EFAFE653AABC} TJJService_Proxy",
    "{42228AB6-5834-4BAF-8BFF-6D731436FD9A} TFileService_Proxy"};

const std::string RzProxy = "{F8B6A263-C7BC-4BEF-A510-7BF7526434DD} TRzService_Proxy";

// The first list is taken by value, so the shared constants stay unchanged. V is deduced from it
// alone when the second argument is a braced list.
template <class V> V Joined(V a, const V& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Another class of the platform that already goes by one of the declared names.
template <const char* Name> class Foreign : public ro::TPersistent {
public:
    static constexpr std::string_view TypeName = Name;
    const ro::TClass& ClassType() const override { return ro::ClassOf<Foreign>(); }
};
// A template argument of pointer type must point to an object with static storage and cannot be a
// string literal, hence the named arrays.
constexpr char StringArrayName[] = "TStringArray";
constexpr char ParamsName[] = "TParams";

class RemoteRegistration : public testing::Test {
protected:
    // The registries are global, so whatever a test leaves would reach the next one. The unload
    // and the removals run even when a test registered nothing of the kind, which relies on
    // removing an absent entry doing nothing. The two checks then catch any entry left behind.
    void TearDown() override {
        LibraryUnload();
        ro::UnRegisterClass(ro::ClassOf<Foreign<StringArrayName>>());
        ro::UnRegisterClass(ro::ClassOf<Foreign<ParamsName>>());
        EXPECT_TRUE(ro::RegisteredROClasses().empty());
        EXPECT_TRUE(ro::RegisteredProxyClasses().empty());
    }
};

} // namespace

TEST_F(RemoteRegistration, LoadingRegistersTypesThenProxiesAndUnloadingRemovesThem) {
    // The financing declarations follow the business server's, so TParams comes seventh after six
    // types and the RzService proxy eighth after seven proxies.
    LibraryStart();
    EXPECT_EQ(TypeNames(), Joined(BusinessTypes, {"TParams"}));
    EXPECT_EQ(ProxyNames(), Joined(BusinessProxies, {RzProxy}));
    EXPECT_EQ(ro::FindROClass("TStringArray"), &ro::ClassOf<BSL::TStringArray>());
    EXPECT_EQ(ro::FindROClass("TParams"), &ro::ClassOf<FL::TParams>());
    EXPECT_EQ(ro::GetClass("TParams"), &ro::ClassOf<FL::TParams>())
        << "the class registry knows the registered types";

    LibraryUnload();
    EXPECT_TRUE(TypeNames().empty());
    EXPECT_TRUE(ProxyNames().empty());
    EXPECT_EQ(ro::GetClass("TStringArray"), nullptr);
    EXPECT_EQ(ro::FindProxyClass("{648BFECD-7A29-44CC-A3F5-7DA8ED8DA66B}"), nullptr);
}

TEST_F(RemoteRegistration, RegisteringTwiceKeepsOneEntryAndRemovingTheAbsentDoesNothing) {
    // Nothing is registered at this point, so both calls exercise the removal of absent entries.
    BSL::UnregisterTypesAndProxies();
    FL::UnregisterTypesAndProxies();
    EXPECT_TRUE(TypeNames().empty());

    BSL::RegisterTypesAndProxies();
    BSL::RegisterTypesAndProxies();
    FL::RegisterTypesAndProxies();
    FL::RegisterTypesAndProxies();
    EXPECT_EQ(TypeNames(), Joined(BusinessTypes, {"TParams"}));
    EXPECT_EQ(ProxyNames(), Joined(BusinessProxies, {RzProxy}));

    FL::UnregisterTypesAndProxies();
    FL::UnregisterTypesAndProxies();
    // Removing the financing entries twice must leave the business server's own lists complete and
    // in order.
    EXPECT_EQ(TypeNames(), BusinessTypes);
    EXPECT_EQ(ProxyNames(), BusinessProxies);
}

TEST_F(RemoteRegistration, ANameTheClassRegistryKnowsIsRefused) {
    using StringArrayLookalike = Foreign<StringArrayName>;
    // The lookalike is entered in the class registry alone and not among the remote classes, so
    // the clash arises when the library reaches the same name.
    ro::RegisterClass(ro::ClassOf<StringArrayLookalike>());
    try {
        BSL::RegisterTypesAndProxies();
        // Reached only when no exception was raised, in which case the test has to fail.
        ADD_FAILURE() << "the clash is raised";
    } catch (const ro::EROException& e) {
        EXPECT_STREQ(e.what(), "Class \"TStringArray\" is already registered");
    }
    // The refusal undoes nothing: the five types ahead of TStringArray stay registered until they
    // are removed explicitly.
    EXPECT_EQ(TypeNames(), std::vector<std::string>(BusinessTypes.begin(), BusinessTypes.end() - 1))
        << "registration stops at the refused class";
    // Types are registered before proxies, so an error among the types means no proxy class was
    // entered.
    EXPECT_TRUE(ProxyNames().empty());

    // Removal has to cope with a half-finished registration. It must also go by the class and not
    // merely by its name, or the lookalike would lose its entry.
    BSL::UnregisterTypesAndProxies();
    EXPECT_TRUE(TypeNames().empty());
    EXPECT_EQ(ro::GetClass("TStringArray"), &ro::ClassOf<StringArrayLookalike>())
        << "the other class keeps its name";
}

TEST_F(RemoteRegistration, AClashAtLoadIsReportedAndTheLibraryStaysLoaded) {
    ro::RegisterClass(ro::ClassOf<Foreign<ParamsName>>());
    // The capture has to start before the load, since the report is written to stderr while
    // LibraryStart runs.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(LibraryStart());
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("Class \"TParams\" is already registered"), std::string::npos)
        << reported;
    // The business server's declarations are complete by the time TParams clashes. The RzService
    // proxy is missing from the list below because its registration comes after the refused type.
    EXPECT_EQ(TypeNames(), BusinessTypes) << "the business server's declarations stand";
    EXPECT_EQ(ProxyNames(), BusinessProxies);

    LibraryUnload();
    EXPECT_TRUE(TypeNames().empty());
    // The unload removes the library's own classes and leaves the foreign TParams to TearDown.
    EXPECT_EQ(ro::GetClass("TParams"), &ro::ClassOf<Foreign<ParamsName>>());
}

TEST_F(RemoteRegistration, AnInterfaceIdKeepsTheProxyClassRegisteredFirst) {
    const std::string dataID = BSL::IDataService::IID.ToString();
    // The id of IDataService is bound to the proxy class of another service, so the later
    // registration of TDataService_Proxy under the same id is recognisable as ignored.
    ro::RegisterProxyClass(dataID, ro::ProxyClassOf<BSL::TJQService_Proxy>());
    LibraryStart();
    EXPECT_EQ(ro::FindProxyClass(dataID), &ro::ProxyClassOf<BSL::TJQService_Proxy>());
    ro::UnregisterProxyClass("{00000000-0000-0000-0000-000000000001}");
    // Seven business ids and one financing id make eight entries; the id registered twice counts
    // once, and removing the unknown id took nothing away.
    EXPECT_EQ(ProxyNames().size(), BusinessProxies.size() + 1);
}

TEST_F(RemoteRegistration, ARegisteredProxyClassMakesAWorkingProxy) {
    LibraryStart();
    // The id is written in lower case here and in upper case in the expected list.
    const ro::TROProxyClass* cls = ro::FindProxyClass("{f8b6a263-c7bc-4bef-a510-7bf7526434dd}");
    ASSERT_NE(cls, nullptr) << "ids compare without regard to case";
    remote_test::Recorder rec;
    // An empty name makes the proxy fall back on its service's own name, RzService, in the
    // initialize line.
    const auto rz =
        com::QueryInterface<FL::IRzService>(cls->Create("", rec.Message(), rec.Channel()));
    ASSERT_TRUE(rz);
    std::string msg;
    EXPECT_TRUE(rz->RZ_GoodsDevolveNotify(FL::TParams(), msg));
    EXPECT_EQ(rec.log.lines.front(), "initialize FinancingLibrary RzService RZ_GoodsDevolveNotify");

    const auto named =
        com::QueryInterface<FL::IRzService>(cls->Create("Financing", rec.Message(), rec.Channel()));
    // The first call's lines are cleared so that front() is the start of the second call.
    rec.log.lines.clear();
    named->RZ_SCHoldFinancingApply("F", "T", "D", "N", 1.0, msg);
    EXPECT_EQ(rec.log.lines.front(),
              "initialize FinancingLibrary Financing RZ_SCHoldFinancingApply");

    // A registered record class can be made from its name alone, and the object reports that same
    // name.
    const auto made = ro::FindROClass("TClientLoginRcd")->Create();
    EXPECT_EQ(made->ClassName(), "TClientLoginRcd");
}
