/*
 * Checks an INI file that lives only in memory: it is parsed from text, read and changed through
 * the usual INI calls, and the source text stays as it was. Names match without regard to case.
 * Where a section or key occurs twice, the later one answers and takes the writes, so several
 * checks remove the later one to bring the earlier back into view. The order of calls within such
 * a test therefore matters.
 */
#include "Module/uMemoryIniFile.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

TEST(MemoryIniFile, FindsSectionsAndKeysWithoutRegardToCase) {
    TMemoryIniFile ini("[Param]\r\n  Width  =  80  \r\n");
    struct Case {
        const char *section, *key, *expected;
    };
    // Blanks around key and value are trimmed from the text but not from the key asked for, so "
    // Width" finds nothing.
    const Case cases[] = {
        {"Param", "Width", "80"},         {"param", "WIDTH", "80"},
        {"Param", " Width", "<default>"}, {"Param", "Height", "<default>"},
        {"Other", "Width", "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(ini.ReadInteger("PARAM", "width", 0), 80);
}

TEST(MemoryIniFile, ParsesLineByLine) {
    // The text mixes LF, a lone CR and CR LF, and each of them must end a line.
    const std::string text = "; heading comment\n"
                             "x=1\n"
                             "[First]\r"
                             "a = 1\r\n"
                             "  ; indented comment\n"
                             "\n"
                             "Data=1,2,,3\n"
                             "Expr = a=b \n"
                             "bare words \n"
                             "[ Spaced ]\n"
                             "[Broken\n"
                             "[first]\n"
                             "a=2\n"
                             "b=1\n"
                             "b=2\n";
    TMemoryIniFile ini(text);
    Lines list;
    ini.ReadSections(list);
    // Sections of the same name are not merged; each is listed with its own spelling.
    EXPECT_EQ(list, (Lines{"First", "Spaced", "first"}));

    struct Case {
        const char *section, *key, *expected;
    };
    const Case cases[] = {
        {"First", "a", "2"},         // the later section of the name is found
        {"First", "b", "2"},         // and the later line of a repeated key
        {"First", "Data", "<none>"}, // only the later section is seen
        {"Spaced", "x", "<none>"},   // lines before any section are ignored
        {"Spaced", "[Broken", "<none>"},
        {"First", "; heading comment", "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<none>"), c.expected)
            << c.section << "/" << c.key;

    // Only the later [first] goes, which uncovers the lines of the earlier one for the checks
    // below.
    ini.EraseSection("FIRST");
    ini.ReadSections(list);
    EXPECT_EQ(list, (Lines{"First", "Spaced"}));
    EXPECT_EQ(ini.ReadString("first", "a", ""), "1") << "the earlier section shows again";
    EXPECT_EQ(ini.ReadString("first", "Expr", ""), "a=b") << "the value runs to the line's end";
    ini.ReadSectionValues("First", list);
    EXPECT_EQ(list, (Lines{"a=1", "Data=1,2,,3", "Expr=a=b", "bare words"}));
    // Only lines with "=" have a key, so "bare words" is among the values above but not among the
    // keys.
    ini.ReadSection("First", list);
    EXPECT_EQ(list, (Lines{"a", "Data", "Expr"}));
    ini.ReadSectionValues("Spaced", list);
    EXPECT_EQ(list, (Lines{"[Broken"})) << "a line without a closing bracket is a plain line";
}

TEST(MemoryIniFile, WritesStayInMemory) {
    const std::string text = "[Param]\nWidth=80\n";
    TMemoryIniFile ini(text);
    ini.WriteString("param", "WIDTH", "90");
    ini.WriteInteger("Param", "Height", 20);
    ini.WriteBool("New", "Flag", true);
    ini.WriteFloat("New", "Ratio", 0.5);
    // There is no file behind the object: its name is empty, and the changes stay readable after
    // this call.
    ini.UpdateFile();
    EXPECT_EQ(ini.ReadString("Param", "Width", ""), "90");
    EXPECT_EQ(ini.ReadInteger("Param", "Height", 0), 20);
    EXPECT_TRUE(ini.ReadBool("new", "flag", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("New", "Ratio", 0), 0.5);
    Lines list;
    ini.ReadSectionValues("Param", list);
    EXPECT_EQ(list, (Lines{"Width=90", "Height=20"})) << "the key keeps its spelling";
    EXPECT_EQ(ini.FileName(), "");
    EXPECT_EQ(text, "[Param]\nWidth=80\n");
}

TEST(MemoryIniFile, DuplicateKeysAndSectionsFollowTheLaterOne) {
    TMemoryIniFile ini("[S]\nk=1\nK=2\n[s]\nz=9\n");
    // The write goes to the later [s], although the name is spelled like the first section.
    ini.WriteString("S", "z", "10");
    EXPECT_EQ(ini.ReadString("S", "z", ""), "10");
    ini.DeleteKey("S", "z");
    EXPECT_EQ(ini.ReadString("S", "z", "gone"), "gone");
    // This removes the later [s], which has no lines left by now. The first [S] then answers, with
    // K=2 as the later of its two lines.
    ini.EraseSection("S");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "2");
    ini.WriteString("S", "k", "3");
    Lines list;
    ini.ReadSectionValues("S", list);
    EXPECT_EQ(list, (Lines{"k=1", "K=3"})) << "the later line of a repeated key is written";
    ini.DeleteKey("S", "K");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "1") << "the earlier line shows again";

    ini.AddSection("s");
    EXPECT_EQ(ini.ReadString("S", "k", "<empty>"), "<empty>") << "a new section shadows the old";
    ini.ReadSections(list);
    EXPECT_EQ(list, (Lines{"S", "s"}));
    ini.SetText("");
    ini.ReadSections(list);
    EXPECT_TRUE(list.empty());
    // LoadValues takes ready lines and parses them like text, so the section and key are found in
    // either case.
    ini.LoadValues({"[A]", "b=1"});
    EXPECT_EQ(ini.ReadString("a", "B", ""), "1");
    ini.Clear();
    EXPECT_FALSE(ini.SectionExists("A"));
}
