/*
 * These tests hold the remoting base to three rules: one registered class per name, with case
 * ignored; an assignment error that names both classes; and a memory stream whose reads, writes
 * and seeks share one position. The class registry is reached through free functions and outlives
 * a test, so the test that fills it also takes its entry out again.
 */
#include "Platform/Remote/Persistent.h"
#include "Platform/Remote/Values.h"

#include <gtest/gtest.h>

namespace {

class Plain : public ro::TPersistent {
public:
    static constexpr std::string_view TypeName = "TPlain";
    const ro::TClass& ClassType() const override { return ro::ClassOf<Plain>(); }
};

// The name differs from Plain's in case alone, so the two classes compete for one registry entry
// while their class objects stay distinct.
class SameName : public ro::TPersistent {
public:
    static constexpr std::string_view TypeName = "tplain";
    const ro::TClass& ClassType() const override { return ro::ClassOf<SameName>(); }
};

} // namespace

TEST(RemotePlatform, TheClassRegistryKnowsOneClassPerName) {
    ro::RegisterClass(ro::ClassOf<Plain>());
    // Registering the same class object again is accepted; the error further down comes from a
    // different class under a taken name.
    ro::RegisterClass(ro::ClassOf<Plain>());
    EXPECT_EQ(ro::GetClass("TPLAIN"), &ro::ClassOf<Plain>());
    EXPECT_THROW(ro::RegisterClass(ro::ClassOf<SameName>()), ro::EClassRegistryError);
    ro::UnRegisterClass(ro::ClassOf<SameName>());
    EXPECT_EQ(ro::GetClass("TPlain"), &ro::ClassOf<Plain>()) << "only the registered class goes";
    ro::UnRegisterClass(ro::ClassOf<Plain>());
    EXPECT_EQ(ro::GetClass("TPlain"), nullptr);
}

TEST(RemotePlatform, GeneralAssignmentFailsWithBothClassNames) {
    Plain a, b;
    try {
        a.CopyFrom(&b);
        ADD_FAILURE();
    } catch (const ro::EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TPlain to a TPlain");
    }
    EXPECT_THROW(a.CopyFrom(nullptr), ro::EConvertError);
}

TEST(RemotePlatform, AMemoryStreamReadsWhatWasWritten) {
    ro::TROBinaryMemoryStream s;
    const std::uint8_t data[] = {1, 2, 3, 4};
    s.Write(data);
    EXPECT_EQ(s.Size(), 4u);
    EXPECT_EQ(s.Position(), 4u);
    s.Seek(1);
    // Writing at position 1 overwrites in place: 1,2,3,4 becomes 1,1,3,4 and the size stays 4.
    s.Write(std::span(data, 1));
    // A seek past the end stops at the size, here 4, and does not grow the stream.
    s.Seek(100);
    EXPECT_EQ(s.Position(), 4u);
    s.Seek(0);
    std::uint8_t back[8] = {};
    EXPECT_EQ(s.Read(back), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 4), (std::vector<std::uint8_t>{1, 1, 3, 4}));
    EXPECT_EQ(s.Read(back), 0u);
}
