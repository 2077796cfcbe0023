#include "Platform/Xml/XmlContainer.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr std::string_view SampleXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><Dict><E "
                                       "Code=\"a\" Name=\"甲\"/></Dict></Root>\n";

std::string Scrambled(std::string bytes, std::string_view key) {
    xml::ScrambleBytes(bytes, 0, key);
    return bytes;
}

TEST(ContainerChecksum, IndexesTheTableByByteOffset) {
    EXPECT_EQ(xml::ContainerChecksum(std::string_view("abc")), 0x6CD439F9u);
    EXPECT_EQ(xml::ContainerChecksum(std::string_view()), 0xFFFFFFFFu);
}

TEST(ContainerChecksum, IsStoredLittleEndianAtOffsetThree) {
    const std::string key(xml::DefaultContainerKey());
    // A body whose stored (scrambled) form is "abc".
    const std::string packed = xml::PackContainer(Scrambled("abc", key), key);
    ASSERT_EQ(packed.size(), 10u);
    EXPECT_EQ(packed.substr(0, 3), "XML");
    EXPECT_EQ(packed.substr(3, 4), std::string("\xF9\x39\xD4\x6C"));
    EXPECT_EQ(packed.substr(7), "abc");
}

TEST(ScrambleBytes, UsesKeyCharactersOneToSixThenZero) {
    const std::string key = "ABCDEFG";
    std::string zeros(9, '\0');
    xml::ScrambleBytes(zeros, 0, key);
    // byte i is key[(i + 1) % 7] + i % 7
    const std::string expected = {'B',     'C' + 1, 'D' + 2, 'E' + 3, 'F' + 4,
                                  'G' + 5, 'A' + 6, 'B',     'C' + 1};
    EXPECT_EQ(zeros, expected);
}

TEST(ScrambleBytes, TwiceRestoresTheBuffer) {
    std::string bytes;
    for (int i = 0; i < 600; ++i)
        bytes += static_cast<char>(i * 37);
    std::string copy = bytes;
    xml::ScrambleBytes(copy, 0, xml::DefaultContainerKey());
    EXPECT_NE(copy, bytes);
    xml::ScrambleBytes(copy, 0, xml::DefaultContainerKey());
    EXPECT_EQ(copy, bytes);
}

TEST(ContainerKey, IsASettingOfSevenPrintableCharacters) {
    const std::string before = xml::ContainerKey();
    EXPECT_EQ(xml::DefaultContainerKey().size(), 7u);
    EXPECT_FALSE(xml::SetContainerKey("short"));
    EXPECT_FALSE(xml::SetContainerKey("eight888"));
    EXPECT_FALSE(xml::SetContainerKey(std::string("abc\ndef")));
    EXPECT_EQ(xml::ContainerKey(), before);
    EXPECT_TRUE(xml::SetContainerKey("Other77"));
    EXPECT_EQ(xml::ContainerKey(), "Other77");
    EXPECT_TRUE(xml::SetContainerKey(before));
}

TEST(IsContainer, NeedsMoreThanSevenBytesStartingWithXML) {
    struct Case {
        std::string_view bytes;
        bool container;
    };
    const Case cases[] = {
        {"XMLabcd", false},    {"XMLabcde", true}, {"<?xml version='1.0'?><a/>", false},
        {"xmlabcdefg", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xml::IsContainer(c.bytes), c.container) << c.bytes;
}

class ContainerFile : public ::testing::Test {
protected:
    TempFolder dir;
    std::string PackedFile() {
        return dir.Write("JXModule.dat", xml::PackContainer(SampleXml, xml::ContainerKey()));
    }
};

TEST_F(ContainerFile, RoundTripStaysAContainer) {
    const std::string file = PackedFile();
    xml::TXmlDocument doc;
    xml::LoadXmlFile(doc, file);
    EXPECT_TRUE(doc.FromContainer);
    EXPECT_EQ(doc.Root().FirstElement().FirstElement().AttributeByName("Name"), "甲");
    doc.Root().FirstElement().FirstElement().SetAttribute("Name", "乙");
    xml::SaveXmlFile(doc, file);
    EXPECT_TRUE(ReadFileBytes(file).starts_with("XML"));

    xml::TXmlDocument again;
    xml::LoadXmlFile(again, file);
    EXPECT_TRUE(again.FromContainer);
    EXPECT_EQ(again.Root().FirstElement().FirstElement().AttributeByName("name"), "乙");
}

TEST_F(ContainerFile, PlainXmlLoadsAndSavesPlain) {
    const std::string file = dir.Write("Plain.xml", SampleXml);
    xml::TXmlDocument doc;
    xml::LoadXmlFile(doc, file);
    EXPECT_FALSE(doc.FromContainer);
    xml::SaveXmlFile(doc, file);
    EXPECT_TRUE(ReadFileBytes(file).starts_with("<?xml"));
}

TEST_F(ContainerFile, OneChangedByteIsBadDataFile) {
    const std::string good = xml::PackContainer(SampleXml, xml::ContainerKey());
    for (std::size_t at :
         {std::size_t{3}, std::size_t{6}, std::size_t{7}, good.size() / 2, good.size() - 1}) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x01);
        const std::string file = dir.Write("Bad.dat", bad);
        xml::TXmlDocument doc;
        try {
            xml::LoadXmlFile(doc, file);
            ADD_FAILURE() << "loaded with byte " << at << " changed";
        } catch (const xml::EXmlError& e) {
            EXPECT_STREQ(e.what(), "Bad Data File!") << at;
        }
    }
}

TEST_F(ContainerFile, EightBytesStartingWithXMLAreCheckedAsAContainer) {
    const std::string file = dir.Write("Eight.dat", std::string("XML\0\0\0\0a", 8));
    xml::TXmlDocument doc;
    EXPECT_THROW(
        {
            try {
                xml::LoadXmlFile(doc, file);
            } catch (const xml::EXmlError& e) {
                EXPECT_STREQ(e.what(), "Bad Data File!");
                throw;
            }
        },
        xml::EXmlError);
}

TEST_F(ContainerFile, SevenBytesAreHandedToTheParser) {
    const std::string file = dir.Write("Seven.dat", "XMLabcd");
    xml::TXmlDocument doc;
    try {
        xml::LoadXmlFile(doc, file);
        ADD_FAILURE();
    } catch (const xml::EXmlError& e) {
        EXPECT_STRNE(e.what(), "Bad Data File!");
    }
}

TEST_F(ContainerFile, AnotherKeyReadsNoXml) {
    const std::string file = dir.Write("Other.dat", xml::PackContainer(SampleXml, "Another"));
    xml::TXmlDocument doc;
    EXPECT_THROW(xml::LoadXmlFile(doc, file), xml::EXmlError);
}

TEST_F(ContainerFile, SavingLeavesNoTemporaryFileAndAFailedSaveKeepsTheOldFile) {
    const std::string file = PackedFile();
    xml::TXmlDocument doc;
    xml::LoadXmlFile(doc, file);
    xml::SaveXmlFile(doc, file);
    const std::string before = ReadFileBytes(file);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1u);

    EXPECT_THROW(xml::SaveXmlFile(doc, dir.File("missing/JXModule.dat")), xml::EXmlError);
    EXPECT_EQ(ReadFileBytes(file), before);
}

TEST_F(ContainerFile, MissingFileIsAnError) {
    xml::TXmlDocument doc;
    EXPECT_THROW(xml::LoadXmlFile(doc, dir.File("none.dat")), xml::EXmlError);
}

} // namespace
