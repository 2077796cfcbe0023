/*
 * Exercises reading and writing INI files on disk, mostly by comparing whole files byte by byte. A
 * write may change just the lines it concerns: encoding, line ends, comments and file mode have to
 * stay, and a refused write must leave the file untouched. Writes reach the disk at once unless
 * they are gathered between BeginUpdate and EndUpdate, and reads follow changes that others make
 * to the file. The last part also checks the document class on plain bytes, without a file.
 */
#include "Platform/Text/CodePage.h"
#include "Platform/Vcl/IniFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using vcl::TIniFile;

namespace {

// GoogleTest builds a new fixture for each test, so each has its own TempFolder.
struct IniFileTest : ::testing::Test {
    TempFolder dir;
    // Gives the path without creating the file; tests that need one write it first.
    std::string Path() const { return dir.File("Config.ini"); }
};

} // namespace

TEST_F(IniFileTest, ReadsKeysAsTheProfileFunctionsDid) {
    // Mixes odd spacing, quotes, repeated names and lines outside the key=value form, so that the
    // rules for each show up in the lookups below.
    dir.Write("Config.ini", "x=before any section\r\n"
                            "; a comment\r\n"
                            "[Config]\r\n"
                            "  AutoQuery =  1  \r\n"
                            "Quoted=\"C:\\a b.wav\"\r\n"
                            "Single='x'\r\n"
                            "Half=\"x\r\n"
                            "Empty=\r\n"
                            "Twice=first\r\n"
                            "twice=second\r\n"
                            ";Hidden=1\r\n"
                            "no equals sign\r\n"
                            "[ Second ]\r\n"
                            "A=2\r\n"
                            "[config]\r\n"
                            "Later=1\r\n"
                            "AutoQuery=0\r\n");
    TIniFile ini(Path());
    struct Case {
        const char *section, *key, *expected;
    };
    // Names match without regard to case, and outer spaces are dropped. A matching pair of quotes
    // is removed, but the lone one in Half stays. The first of two equal names wins, for keys and
    // for sections: Later stands under the second [config], so looking it up gives the default.
    const Case cases[] = {
        {"Config", "AutoQuery", "1"},        {"CONFIG", "autoquery", "1"},
        {"Config", "Quoted", "C:\\a b.wav"}, {"Config", "Single", "x"},
        {"Config", "Half", "\"x"},           {"Config", "Empty", ""},
        {"Config", "Twice", "first"},        {"Config", "Later", "<default>"},
        {"Config", ";Hidden", "<default>"},  {"Config", "Hidden", "<default>"},
        {"Config", "x", "<default>"},        {"Second", "A", "2"},
        {"Missing", "A", "<default>"},       {"", "x", "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected)
            << c.section << "/" << c.key;

    std::vector<std::string> list;
    ini.ReadSections(list);
    // Unlike lookups, the list shows a repeated section again, with its own spelling and in file
    // order.
    EXPECT_EQ(list, (std::vector<std::string>{"Config", "Second", "config"}));
    ini.ReadSection("config", list);
    // Both spellings of the repeated key are listed, while the comment and the line without an
    // equals sign are not.
    EXPECT_EQ(list, (std::vector<std::string>{"AutoQuery", "Quoted", "Single", "Half", "Empty",
                                              "Twice", "twice"}));
    // The list still holds the keys from the call before; the result shows that its contents are
    // replaced, not added to.
    ini.ReadSectionValues("Second", list);
    EXPECT_EQ(list, (std::vector<std::string>{"A=2"}));
    EXPECT_TRUE(ini.SectionExists("second"));
    EXPECT_FALSE(ini.SectionExists("Missing"));
    // A key with an empty value still exists.
    EXPECT_TRUE(ini.ValueExists("Config", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("Config", "Later"));
}

TEST_F(IniFileTest, WritingAKeyLeavesEveryOtherLineAsItWas) {
    const std::string before = "; settings\n"
                               "\n"
                               "[Config]\n"
                               "   autoquery =  1   ; odd spacing\n"
                               "RollTextSpeed=10\n"
                               "\n"
                               "; about the next section\n"
                               "[Custom]\n"
                               "Values0=abc\n";
    dir.Write("Config.ini", before);
    TIniFile ini(Path());
    // The key keeps the file's spelling, but its line is rebuilt: the indent goes, and so does the
    // text after the 1, which belonged to the value.
    ini.WriteString("CONFIG", "AutoQuery", "0");
    // A new key goes right after the section's last key, ahead of the blank line and the comment
    // that lead to the next section.
    ini.WriteString("Config", "DefaultMarketPage", "Page 2");
    // An unknown section is appended at the end, with the line ends the file already uses.
    ini.WriteString("Sound", "OFF", "1");
    EXPECT_EQ(ReadFileBytes(dir.File("Config.ini")), "; settings\n"
                                                     "\n"
                                                     "[Config]\n"
                                                     "autoquery=0\n"
                                                     "RollTextSpeed=10\n"
                                                     "DefaultMarketPage=Page 2\n"
                                                     "\n"
                                                     "; about the next section\n"
                                                     "[Custom]\n"
                                                     "Values0=abc\n"
                                                     "[Sound]\n"
                                                     "OFF=1\n");
    // A new object has to take the value from the disk.
    EXPECT_EQ(TIniFile(Path()).ReadString("config", "defaultmarketpage", ""), "Page 2");
}

TEST_F(IniFileTest, AFreshFileGetsCrLfLinesAndSectionsInWriteOrder) {
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("Config", "AutoQuery", "none"), "none");
    EXPECT_FALSE(std::filesystem::exists(dir.File("Config.ini"))) << "reading creates nothing";
    ini.WriteInteger("Config", "AutoQuery", 1);
    ini.WriteBool("Sound", "OFF", false);
    ini.WriteFloat("PriceNumTactic", "BuyPriceUp", 5.0);
    // Config is no longer the last section by now, so the key must be inserted in the middle of
    // the file.
    ini.WriteInteger("Config", "RollTextSpeed", 10);
    EXPECT_EQ(ReadFileBytes(dir.File("Config.ini")),
              "[Config]\r\nAutoQuery=1\r\nRollTextSpeed=10\r\n"
              "[Sound]\r\nOFF=0\r\n"
              "[PriceNumTactic]\r\nBuyPriceUp=5\r\n");
}

TEST_F(IniFileTest, KeepsTheEncodingOfTheFile) {
    // The expected bytes below depend on this code page, so the test stops here if it differs.
    ASSERT_EQ(text::SystemCodePage(), "GBK");
    const std::string gbkValue = text::ToCodePage("大宗商品");
    dir.Write("gbk.ini", "[Config]\r\nModuleCaption=" + gbkValue + "\r\n");
    TIniFile gbk(dir.File("gbk.ini"));
    EXPECT_EQ(gbk.ReadString("Config", "ModuleCaption", ""), "大宗商品");
    // The new value must be stored in the file's own encoding; UTF-8 bytes here would leave two
    // encodings in one file.
    gbk.WriteString("Config", "Other", "交易");
    EXPECT_EQ(ReadFileBytes(dir.File("gbk.ini")), "[Config]\r\nModuleCaption=" + gbkValue +
                                                      "\r\nOther=" + text::ToCodePage("交易") +
                                                      "\r\n");

    // The byte order mark identifies the file as UTF-8 and must survive the write.
    dir.Write("utf8.ini", "\xEF\xBB\xBF[配置]\nName=交易\n");
    TIniFile utf8(dir.File("utf8.ini"));
    EXPECT_EQ(utf8.ReadString("配置", "Name", ""), "交易");
    utf8.WriteString("配置", "Name", "模式");
    EXPECT_EQ(ReadFileBytes(dir.File("utf8.ini")), "\xEF\xBB\xBF[配置]\nName=模式\n");

    dir.Write("ascii.ini", "[Config]\nA=1\n");
    TIniFile ascii(dir.File("ascii.ini"));
    // Pure ASCII bytes are the same in GBK and UTF-8, so the first Chinese value forces a choice.
    ascii.WriteString("Config", "B", "模式");
    EXPECT_EQ(ReadFileBytes(dir.File("ascii.ini")),
              "[Config]\nA=1\nB=" + text::ToCodePage("模式") + "\n")
        << "a plain ASCII file is taken as the code page";

    TIniFile fresh(dir.File("new.ini"));
    fresh.WriteString("节", "键", "值");
    EXPECT_EQ(ReadFileBytes(dir.File("new.ini")), text::ToCodePage("[节]\r\n键=值\r\n"));
    EXPECT_EQ(fresh.ReadString("节", "键", ""), "值");
}

TEST_F(IniFileTest, NumbersFlagsAndFloats) {
    struct Case {
        const char* text;
        // Takes decimal or hexadecimal whole numbers that fit 32 bits: $1F is 31, while 1.5 and
        // 99999999999 give the default 7.
        int integer;
        // Follows the integer reading: non-zero is true, and text that is no integer gives the
        // default. That is why 1.5 and abc are both true here.
        bool flag;
        // Takes decimals and exponents but no hexadecimal, so $1F gives 2.5, while 99999999999 is
        // fine as a double.
        double number;
    };
    // Defaults: 7, true, 2.5.
    const Case cases[] = {
        {"12", 12, true, 12.0},   {" -3 ", -3, true, -3.0},
        {"0", 0, false, 0.0},     {"", 7, true, 2.5},
        {"abc", 7, true, 2.5},    {"1.5", 7, true, 1.5},
        {"5,0", 7, true, 2.5},    {"$1F", 31, true, 2.5},
        {"0x10", 16, true, 2.5},  {"99999999999", 7, true, 99999999999.0},
        {"1e3", 7, true, 1000.0}, {"+4", 4, true, 4.0},
        {"12abc", 7, true, 2.5},  {"-", 7, true, 2.5},
    };
    dir.Write("Config.ini", "");
    TIniFile ini(Path());
    for (const auto& c : cases) {
        ini.WriteString("N", "K", c.text);
        EXPECT_EQ(ini.ReadInteger("N", "K", 7), c.integer) << c.text;
        EXPECT_EQ(ini.ReadBool("N", "K", true), c.flag) << c.text;
        EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "K", 2.5), c.number) << c.text;
    }
    // Up to 15 significant digits are written, without trailing zeros: 0.1 stays short and a third
    // ends after fifteen threes.
    const std::pair<double, const char*> floats[] = {{5.0, "5"},
                                                     {0.1, "0.1"},
                                                     {100000.0, "100000"},
                                                     {-2.25, "-2.25"},
                                                     {1.0 / 3, "0.333333333333333"}};
    for (const auto& [value, text] : floats) {
        ini.WriteFloat("N", "F", value);
        EXPECT_EQ(ini.ReadString("N", "F", ""), text);
    }
}

TEST_F(IniFileTest, FindsTheFileWithoutRegardToCase) {
    dir.Write("CONFIG.INI", "[Config]\nA=1\n");
    // The path asks for Config.ini, which on a case-sensitive file system is a different name from
    // CONFIG.INI, so the folder has to be searched for a match.
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("Config", "A", ""), "1");
    ini.WriteString("Config", "A", "2");
    EXPECT_FALSE(std::filesystem::exists(dir.File("Config.ini")))
        << "the existing file is written, not a second one";
    EXPECT_EQ(ReadFileBytes(dir.File("CONFIG.INI")), "[Config]\nA=2\n");
}

TEST_F(IniFileTest, SeesChangesMadeByOthers) {
    // Both objects work on one path, and neither may answer from an outdated copy after the other
    // has written.
    TIniFile first(Path()), second(Path());
    first.WriteString("S", "K", "1");
    EXPECT_EQ(second.ReadString("S", "K", ""), "1");
    second.WriteString("S", "K", "2");
    EXPECT_EQ(first.ReadString("S", "K", ""), "2");
    // Deleting the file must also discard what the first object had read from it.
    std::filesystem::remove(Path());
    EXPECT_EQ(first.ReadString("S", "K", "gone"), "gone");
}

TEST_F(IniFileTest, SavesThroughATemporaryFileAndKeepsTheFileMode) {
    dir.Write("Config.ini", "[S]\nK=1\n");
    ::chmod(Path().c_str(), 0640);
    // Holds the permissions; the inode numbers are compared through the two stat structs.
    const auto inodeBefore = std::filesystem::status(Path()).permissions();
    struct stat before {};
    ::stat(Path().c_str(), &before);
    TIniFile ini(Path());
    ini.WriteString("S", "K", "2");
    struct stat after {};
    ::stat(Path().c_str(), &after);
    // Writing in place would keep the inode number, while a rename over the old name brings a new
    // one.
    EXPECT_NE(before.st_ino, after.st_ino) << "a new file took the old one's name";
    // The mask removes the file type bits from st_mode.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(std::filesystem::status(Path()).permissions(), inodeBefore);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST_F(IniFileTest, RefusesWhatCannotBeWrittenAndKeepsTheFile) {
    const std::string before = "[S]\nK=1\n";
    dir.Write("Config.ini", before);
    TIniFile ini(Path());
    struct Case {
        const char *section, *key;
        std::string value;
    };
    // Stored as they are, these would read back as something else: a line break adds lines of its
    // own, an equals sign moves the split between key and value, and a leading bracket or
    // semicolon turns the key into a section or a comment. The value with a zero byte needs an
    // explicit length, since the literal would otherwise end at the a.
    const Case cases[] = {
        {"S", "K", "a\r\n[Evil]\r\nX=1"},
        {"S", "K", std::string("a\0b", 3)},
        {"S", "K=2", "v"},
        {"S", "", "v"},
        {"S", "[K]", "v"},
        {"S", ";K", "v"},
        {"S]x", "K", "v"},
        {"", "K", "v"},
        {"S\nT", "K", "v"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), vcl::EIniFileException)
            << c.section << "/" << c.key;
    EXPECT_EQ(ReadFileBytes(dir.File("Config.ini")), before);

    // The folder is missing too. Writing does not create it, and reading just gives the default.
    TIniFile nowhere(dir.File("missing/Config.ini"));
    EXPECT_THROW(nowhere.WriteString("S", "K", "1"), vcl::EIniFileException);
    EXPECT_EQ(nowhere.ReadString("S", "K", "none"), "none");
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverOverwritten) {
    std::filesystem::create_directory(Path()); // opens, but reading fails
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("S", "K", "none"), "none");
    // If the failed read were taken for an empty file, this write would try to replace content
    // that nobody has seen.
    EXPECT_THROW(ini.WriteString("S", "K", "1"), vcl::EIniFileException);
    EXPECT_TRUE(std::filesystem::is_directory(Path()));
}

TEST_F(IniFileTest, OnlyARegularFileIsReadAndTheReasonSaysWhy) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
        // The second round needs the name that the FIFO still occupies.
        std::filesystem::remove_all(Path());
        if (fifo)
            ASSERT_EQ(::mkfifo(Path().c_str(), 0644), 0); // a read would wait for a writer
        else
            std::filesystem::create_directory(Path());
        TIniFile ini(Path());
        EXPECT_EQ(ini.ReadString("S", "K", "none"), "none");
        // The FIFO is refused for its type before any read could block, while the folder is
        // reported in the system's own words.
        EXPECT_EQ(ini.ReadProblem(), fifo ? "is not a regular file" : "Is a directory");
        EXPECT_THROW(ini.WriteString("S", "K", "1"), vcl::EIniFileException);
    }
    std::filesystem::remove_all(Path());
    TIniFile missing(Path());
    EXPECT_EQ(missing.ReadProblem(), "") << "a missing file is no problem";
    dir.Write("Config.ini", "[S]\nK=1\n");
    // The object was created before the file existed and still finds it now.
    EXPECT_EQ(missing.ReadString("S", "K", "none"), "1");
    EXPECT_EQ(missing.ReadProblem(), "");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
    dir.Write("Config.ini", "[A]\nX=1\nY=2\n[B]\nZ=3\n[a]\nW=4\n");
    TIniFile ini(Path());
    ini.DeleteKey("a", "y");
    // A missing key or section is no error and leaves the file as it is.
    ini.DeleteKey("A", "Missing");
    ini.DeleteKey("Missing", "X");
    EXPECT_EQ(ReadFileBytes(dir.File("Config.ini")), "[A]\nX=1\n[B]\nZ=3\n[a]\nW=4\n");
    // Lookups stop at the first section of a name, but erasing takes [A] and [a] alike, since
    // otherwise the second would come to light in its place.
    ini.EraseSection("A");
    EXPECT_EQ(ReadFileBytes(dir.File("Config.ini")), "[B]\nZ=3\n")
        << "every section of the name goes";
    ini.EraseSection("Missing");
    EXPECT_EQ(ReadFileBytes(dir.File("Config.ini")), "[B]\nZ=3\n");
}

TEST(IniDocument, BytesWithoutChangesComeBackAsTheyWere) {
    // The texts include a missing final line end, lone carriage returns, an unclosed bracket and
    // bytes that are not valid UTF-8. Parsing must keep what it does not understand, or changing
    // one key would alter other lines.
    const std::string texts[] = {
        "",
        "[A]",
        "[A]\r\nB=1",
        "\r\n\r\n",
        "[A\nB=1\nC=2",
        "[A]\rB=1\r",
        std::string("\xEF\xBB\xBF[\xE4\xB8\xAD]\n", 7),
        std::string("[S]\nK=\xB4\xF3\xFF\x80\n", 11),
    };
    for (const auto& t : texts)
        EXPECT_EQ(vcl::TIniDocument::FromBytes(t).ToBytes(), t);
}

TEST_F(IniFileTest, GatheredWritesAreSavedOnceOrNotAtAll) {
    const std::string before = "[S]\nA=1\n";
    dir.Write("Config.ini", before);
    struct stat st {};
    ::stat(Path().c_str(), &st);
    // Copied out because st is filled again after the save.
    const auto inode = st.st_ino;
    TIniFile ini(Path());
    ini.BeginUpdate();
    ini.WriteString("S", "A", "2");
    ini.WriteString("S", "B", "3");
    EXPECT_EQ(ini.ReadString("S", "B", ""), "3") << "reads see gathered writes";
    EXPECT_EQ(ReadFileBytes(Path()), before) << "nothing is saved before EndUpdate";
    ini.EndUpdate();
    EXPECT_EQ(ReadFileBytes(Path()), "[S]\nA=2\nB=3\n");
    ::stat(Path().c_str(), &st);
    EXPECT_NE(st.st_ino, inode);

    ini.BeginUpdate();
    ini.WriteString("S", "A", "4");
    // The refused write does not end the update, so CancelUpdate is still needed; it also drops
    // the valid A=4 gathered before it.
    EXPECT_THROW(ini.WriteString("S", "Bad", "x\ny"), vcl::EIniFileException);
    ini.CancelUpdate();
    EXPECT_EQ(ReadFileBytes(Path()), "[S]\nA=2\nB=3\n");
    // After the cancel, reads return to what the disk holds.
    EXPECT_EQ(ini.ReadString("S", "A", ""), "2");
}
