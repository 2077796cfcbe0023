/*
 * Checks the container format that wraps an XML file: the bytes "XML", a four byte checksum, then
 * the body scrambled with a seven character key. The first tests take the checksum, the scrambling
 * and the key setting by themselves, comparing the fast forms with plain ones written here. The
 * ContainerFile tests then load and save real files in a temporary folder, where a document
 * remembers whether it came from a container and is saved the same way.
 */
#include "Platform/Xml/XmlContainer.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>

namespace {

constexpr std::string_view SampleXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><Dict><E "
                                       "Code=\"a\" Name=\"甲\"/></Dict></Root>\n";

// Takes its bytes by value because ScrambleBytes works in place; the caller's string stays as it
// was.
std::string Scrambled(std::string bytes, std::string_view key) {
    xml::ScrambleBytes(bytes, 0, key);
    return bytes;
}

TEST(ContainerChecksum, IndexesTheTableByByteOffset) {
    EXPECT_EQ(xml::ContainerChecksum(std::string_view("abc")), 0x6CD439F9u);
    // With no bytes the start value comes back as it is, since no final inversion follows.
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

// The checksum and the scrambling as the file format states them, a byte at a time: the
// reference for the forms that run a word or a chain of table bytes at a time.
std::uint32_t PlainChecksum(std::string_view body) {
    std::uint8_t table[1024 + 3] = {};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Eight shift steps with the reflected CRC-32 polynomial give the usual table entry, which
        // is then laid out as four bytes, lowest first.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        for (int b = 0; b < 4; ++b)
            table[n * 4 + b] = static_cast<std::uint8_t>(c >> (8 * b));
    }
    std::uint32_t h = 0xFFFFFFFF;
    for (const char c : body) {
        // Here the result leaves ordinary CRC-32: i is used as a byte offset, not multiplied by 4.
        // With i = 5 the word is made of bytes 5 to 8, the last three of entry 1 and the first of
        // entry 2. As i is at most 255, the reads end at byte 258.
        const std::uint32_t i = (h ^ static_cast<std::uint8_t>(c)) & 0xFF;
        // The top byte is widened to unsigned before the shift, as a value of 0x80 or more shifted
        // by 24 would not fit a signed int.
        const std::uint32_t w = table[i] | table[i + 1] << 8 | table[i + 2] << 16 |
                                static_cast<std::uint32_t>(table[i + 3]) << 24;
        h = (h >> 8) ^ w;
    }
    return h;
}

std::string PlainScrambled(std::string bytes, std::string_view key) {
    // The mask repeats every 7 bytes: byte 6 uses key[0] + 6 and byte 7 is back at key[1] + 0. The
    // sum is cut to one byte by the cast.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ static_cast<char>(key[(i + 1) % 7] + i % 7));
    return bytes;
}

TEST(ContainerChecksum, AgreesWithTheByteByByteFormulaAtEveryLength) {
    // A fixed seed gives the same bytes on every run, so a failing length can be reproduced.
    std::mt19937 random(1123);
    std::string body;
    // Going through every length from 0 to 300 covers whatever remainder is left over when bytes
    // are taken in groups.
    for (std::size_t size = 0; size <= 300; ++size) {
        body.resize(size);
        for (char& c : body)
            c = static_cast<char>(random());
        ASSERT_EQ(xml::ContainerChecksum(std::string_view(body)), PlainChecksum(body)) << size;
        for (const std::string_view key : {std::string_view("ABCDEFG"), xml::DefaultContainerKey()})
            ASSERT_EQ(Scrambled(body, key), PlainScrambled(body, key)) << size;
    }
    std::string large(1 << 20, '\0');
    for (char& c : large)
        c = static_cast<char>(random());
    EXPECT_EQ(xml::ContainerChecksum(std::string_view(large)), PlainChecksum(large));
    EXPECT_EQ(xml::ContainerChecksum(std::string_view(std::string(5000, '\xFF'))),
              PlainChecksum(std::string(5000, '\xFF')));
    // unpacking checks the stored bytes before it unscrambles them
    const std::string key(xml::DefaultContainerKey());
    const std::string packed = xml::PackContainer(large, key);
    bool fromContainer = false;
    EXPECT_EQ(xml::UnpackContainer(packed, fromContainer, key), large);
    std::string damaged = packed;
    // The middle of the packed data lies far behind the 7 byte header, so this flips one bit of
    // the body and leaves the stored checksum as it was.
    damaged[damaged.size() / 2] ^= 1;
    EXPECT_THROW(xml::UnpackContainer(damaged, fromContainer, key), xml::EXmlError);
}

TEST(ScrambleBytes, UsesKeyCharactersOneToSixThenZero) {
    const std::string key = "ABCDEFG";
    // XOR with zero leaves the mask itself in the buffer, and nine bytes are enough to see it
    // start over at byte 7.
    std::string zeros(9, '\0');
    xml::ScrambleBytes(zeros, 0, key);
    // byte i is key[(i + 1) % 7] + i % 7
    const std::string expected = {'B',     'C' + 1, 'D' + 2, 'E' + 3, 'F' + 4,
                                  'G' + 5, 'A' + 6, 'B',     'C' + 1};
    EXPECT_EQ(zeros, expected);
}

TEST(ScrambleBytes, TwiceRestoresTheBuffer) {
    std::string bytes;
    // 37 is odd, so the first 256 steps already run through every byte value once.
    for (int i = 0; i < 600; ++i)
        bytes += static_cast<char>(i * 37);
    std::string copy = bytes;
    xml::ScrambleBytes(copy, 0, xml::DefaultContainerKey());
    EXPECT_NE(copy, bytes);
    xml::ScrambleBytes(copy, 0, xml::DefaultContainerKey());
    EXPECT_EQ(copy, bytes);
}

TEST(ContainerKey, IsASettingOfSevenPrintableCharacters) {
    // The key is shared by the whole program, and the file tests pack and load with it. It is put
    // back at the end, and the checks between are non-fatal so that a failure does not skip that.
    const std::string before = xml::ContainerKey();
    EXPECT_EQ(xml::DefaultContainerKey().size(), 7u);
    EXPECT_FALSE(xml::SetContainerKey("short"));
    EXPECT_FALSE(xml::SetContainerKey("eight888"));
    // Seven characters long, so the line break alone is the reason to refuse it.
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
        // LoadXmlFile takes no key argument, so the file is packed with the key in force at this
        // moment.
        return dir.Write("JXModule.dat", xml::PackContainer(SampleXml, xml::ContainerKey()));
    }
};

TEST_F(ContainerFile, RoundTripStaysAContainer) {
    const std::string file = PackedFile();
    xml::TXmlDocument doc;
    xml::LoadXmlFile(doc, file);
    EXPECT_TRUE(doc.FromContainer);
    // The path goes from Root to Dict to E.
    EXPECT_EQ(doc.Root().FirstElement().FirstElement().AttributeByName("Name"), "甲");
    doc.Root().FirstElement().FirstElement().SetAttribute("Name", "乙");
    xml::SaveXmlFile(doc, file);
    EXPECT_TRUE(ReadFileBytes(file).starts_with("XML"));

    xml::TXmlDocument again;
    xml::LoadXmlFile(again, file);
    EXPECT_TRUE(again.FromContainer);
    // Asking for "name" finds the attribute written as "Name": the lookup ignores case.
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
    // The first and last checksum bytes, then the first, a middle and the last byte of the body.
    // Offsets 0 to 2 are left out, because without the leading "XML" the file would no longer
    // count as a container.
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
    // The length is given because the text holds zero bytes; without it the string would end after
    // "XML". The stored checksum of 0 does not match that of the one byte body.
    const std::string file = dir.Write("Eight.dat", std::string("XML\0\0\0\0a", 8));
    xml::TXmlDocument doc;
    EXPECT_THROW(
        {
            try {
                xml::LoadXmlFile(doc, file);
            } catch (const xml::EXmlError& e) {
                EXPECT_STREQ(e.what(), "Bad Data File!");
                // Thrown on so that EXPECT_THROW still sees the exception after its message has
                // been checked.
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
        // Too short for a container, the text fails as XML instead, so the message must be a
        // different one.
        EXPECT_STRNE(e.what(), "Bad Data File!");
    }
}

TEST_F(ContainerFile, AnotherKeyReadsNoXml) {
    // The checksum is taken over the stored bytes and does not involve the key, so it still
    // matches. Loading fails later, when the wrongly unscrambled text is parsed, and so the
    // message is not checked.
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
    // The one entry is the saved file itself; anything left over from writing would raise the
    // count.
    EXPECT_EQ(files, 1u);

    // The target folder does not exist, so the save must throw, and the file written earlier must
    // keep its bytes.
    EXPECT_THROW(xml::SaveXmlFile(doc, dir.File("missing/JXModule.dat")), xml::EXmlError);
    EXPECT_EQ(ReadFileBytes(file), before);
}

TEST_F(ContainerFile, MissingFileIsAnError) {
    xml::TXmlDocument doc;
    EXPECT_THROW(xml::LoadXmlFile(doc, dir.File("none.dat")), xml::EXmlError);
}

} // namespace
