/*
 * Checks the braced text form of a GUID in both directions and the reference counting of ComPtr.
 * The pointer test uses an object that counts references but never deletes itself, so it can live
 * on the stack and be inspected after each step.
 */
#include "Platform/Com/Guid.h"
#include "Platform/Com/Interface.h"

#include <gtest/gtest.h>

using com::TGUID;

TEST(Guid, ParsesAndPrintsTheBracedForm) {
    // constexpr makes the text parse at compile time.
    constexpr TGUID g = com::MakeGUID("{03C2AA86-1C26-4F46-A69E-EB422DD46648}");
    EXPECT_EQ(g.D1, 0x03C2AA86u);
    EXPECT_EQ(g.D2, 0x1C26);
    EXPECT_EQ(g.D3, 0x4F46);
    // D4 joins the last two groups into eight bytes, from A6 to 48.
    EXPECT_EQ(g.D4[0], 0xA6);
    EXPECT_EQ(g.D4[7], 0x48);
    EXPECT_EQ(g.ToString(), "{03C2AA86-1C26-4F46-A69E-EB422DD46648}");
    EXPECT_EQ(TGUID::Parse("{03c2aa86-1c26-4f46-a69e-eb422dd46648}"), g);
}

TEST(Guid, RefusesMalformedTexts) {
    // In order: empty, no braces, a digit short, a letter where a dash belongs, a non-hexadecimal
    // letter, and a space for a dash.
    for (const char* text :
         {"", "03C2AA86-1C26-4F46-A69E-EB422DD46648", "{03C2AA86-1C26-4F46-A69E-EB422DD4664}",
          "{03C2AA86-1C26-4F46-A69EEEB422DD46648}", "{03C2AA86-1C26-4F46-A69E-EB422DD4664G}",
          "{03C2AA86 1C26-4F46-A69E-EB422DD46648}"})
        EXPECT_FALSE(TGUID::Parse(text).has_value()) << text;
}

namespace {
class Counted : public com::IInterface {
public:
    com::HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        if (iid == IInterface::IID) {
            *obj = static_cast<IInterface*>(this);
            // The caller receives a reference of its own and must release it.
            _AddRef();
            return com::S_OK;
        }
        *obj = nullptr;
        return com::E_NOINTERFACE;
    }
    std::int32_t _AddRef() override { return ++refs; }
    std::int32_t _Release() override { return --refs; }
    int refs = 0;
};
} // namespace

TEST(ComPtr, HoldsOneReferenceForItsLifetime) {
    Counted obj;
    {
        com::ComPtr<com::IInterface> a(&obj);
        EXPECT_EQ(obj.refs, 1);
        com::ComPtr<com::IInterface> b = a;
        EXPECT_EQ(obj.refs, 2);
        // Moving hands over b's reference, so the count stays at 2.
        com::ComPtr<com::IInterface> c = std::move(b);
        EXPECT_EQ(obj.refs, 2);
        auto q = com::QueryInterface<com::IInterface>(a);
        EXPECT_EQ(obj.refs, 3);
        // Reset releases at once, leaving the references of c and q.
        a.Reset();
        EXPECT_EQ(obj.refs, 2);
    }
    EXPECT_EQ(obj.refs, 0);
}
