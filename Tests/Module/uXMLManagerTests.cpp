/*
 * Tests the readers that turn the sections of an XML dictionary file into records: texts, grids,
 * protocols and function codes. A reader either opens the file itself or works on a document that
 * TXMLBase::LoadDocument has parsed once for several readers. While loading, it copies the
 * attributes of its section into records, adjusting case, length and defaults, and lookups then
 * search those records by code. Captions also pass through the process-wide word replacement,
 * which the fixture frees before and after each test. Further tests cover saving, the texts of
 * load failures, the code index, and a comparison of every record with its attributes.
 */
#include "Module/uXMLManager.h"

#include "Host/HostStandIn.h"
#include "Module/uShare.h"
#include "Module/uWordReplace.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/StringList.h"
#include "Platform/Xml/XmlContainer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

// Both texts are longer than the records hold: a grid description is cut to 100 and a protocol
// description to 255.
const std::string LongDesc(120, 'd');
const std::string LongProtocolDesc(300, 'p');

// Holds the awkward cases the tests rely on: sections at different depths, entries that share a
// code within Dict and across Dict and String, codes with blanks around them, attribute names in
// lower case, and numbers and booleans that do not parse. The raw string is closed and reopened to
// insert the long descriptions.
std::string Dictionary() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Dictionary>
  <Other>
    <Dict>
      <E Code="Message" Name="messages">
        <I Code="m1" Desc="from dict"/>
        <I Code=" m2 " Desc=" first "/>
        <I code="m2" desc=" last "/>
      </E>
      <E Code="Message" Name="second of the same code">
        <I Code="m1" Desc="never read"/>
      </E>
      <E Code="Flags" AllowEdit="true">
        <I Code="on" Desc="TRUE"/>
        <I Code="off" Desc="0"/>
        <I Code="num" Desc=" 42 "/>
        <I Code="word" Desc="yes"/>
      </E>
    </Dict>
  </Other>
  <String>
    <E Code="Message"><I Code="m1" Desc="from string"/><I Code="m9" Desc="only in string"/></E>
    <E Code="Values"><I Code="v2025" Desc="值"/></E>
  </String>
  <Grid>
    <G Code="G1" Name="grid">
      <C AEntityID="wareid" FieldDesc=")" +
           LongDesc + R"(" Visible="true" SysVisible="yes"
         ColFilter="1" FieldType="2" ColWidth="x" Alignment="0"/>
      <C FieldType="11"/>
      <C FieldType="5" FieldName="tradedate" Visible="TRUE"/>
    </G>
  </Grid>
  <Protocol>
    <P Code="PL_X" MainType="40" SubType="49">
      <F EntityID="a" Usable="True" Need="1" FieldType="1" FieldDesc=")" +
           LongProtocolDesc + R"("/>
      <F EntityID="b" Usable="false" FieldType="2"/>
    </P>
  </Protocol>
  <FunctionCode>
    <Group Code="QueryFrame">
      <Fn FunctionCode="q1" FunctionName="first" FormCaption="  Caption  " ProtocolID="pl_a"/>
      <Fn FunctionCode=" Q1 " FunctionName="second"/>
    </Group>
  </FunctionCode>
</Dictionary>
)";
}

class DictionaryReaders : public ::testing::Test {
protected:
    void SetUp() override {
        // Word lists loaded by an earlier test would otherwise change the captions read in this
        // one.
        FreeWordReplace();
        file = dir.Write("JXModule.dat", Dictionary());
    }
    void TearDown() override { FreeWordReplace(); }
    TempFolder dir;
    std::string file;
};

TEST_F(DictionaryReaders, DictComesBeforeStringAndFirstEntryWins) {
    TStringXML strings(file);
    EXPECT_EQ(strings.ReadString("Message", "m1", "?"), "from dict");
    // The search stops at the first entry called Message, the one in Dict. It has no m9, so the
    // default is returned and the entry of the same code in String is not tried.
    EXPECT_EQ(strings.ReadString("Message", "m9", "?"), "?"); // "String"'s Message is never found
    EXPECT_EQ(strings.ReadString("Values", "v2025", "?"), "值");
    const TDictInfo* entry = nullptr;
    ASSERT_TRUE(strings.FindEntry("message", entry));
    EXPECT_EQ(entry->Name, "messages");
    // Three entries from Dict and two from String: entries with a repeated code stay in the list,
    // even though a search by code answers the first.
    EXPECT_EQ(strings.Entries().size(), 5u);
}

TEST_F(DictionaryReaders, ReadDescAnswersTheLastItemUntrimmed) {
    TStringXML strings(file);
    struct Case {
        std::string_view entry, item, expected;
    };
    // Among items of one code the last wins, the opposite of the rule for entries. Only the stored
    // code is trimmed, so " m2 " in the file is found by "m2" but not by " m2", and the
    // description keeps its own blanks.
    const Case cases[] = {
        {"Message", "m2", " last "},   // last of two items, item side trimmed
        {"Message", "M2", " last "},   // without regard to case
        {"Message", " m2", "default"}, // the caller's code is not trimmed
        {" Message", "m1", "default"}, // nor the entry code
        {"", "m1", "default"},         // a blank entry code finds nothing
        {"Missing", "m1", "default"},
    };
    for (const Case& c : cases) {
        std::string desc;
        strings.ReadDesc(c.entry, c.item, desc, "default");
        EXPECT_EQ(desc, c.expected) << c.entry << "/" << c.item;
    }
}

TEST_F(DictionaryReaders, TypedReads) {
    TStringXML strings(file);
    EXPECT_TRUE(strings.ReadBool("Flags", "on", false));
    // "0" is a valid boolean, so it overrides the default of true; only a text that is no boolean,
    // or a missing item, falls back.
    EXPECT_FALSE(strings.ReadBool("Flags", "off", true));
    EXPECT_TRUE(strings.ReadBool("Flags", "word", true)); // not a boolean: the default
    EXPECT_FALSE(strings.ReadBool("Flags", "word", false));
    EXPECT_TRUE(strings.ReadBool("Flags", "missing", true));
    // The blanks around 42 do not stop the conversion.
    EXPECT_EQ(strings.ReadInteger("Flags", "num", 7), 42);
    EXPECT_EQ(strings.ReadInteger("Flags", "word", 7), 7);
    EXPECT_EQ(strings.ReadInteger("Flags", "missing", 7), 7);
}

TEST_F(DictionaryReaders, ListsAreClearedThenFilledTrimmed) {
    TStringXML strings(file);
    text::TStringList codes, descs, pairs;
    // A leftover line shows that the list is emptied before it is filled.
    codes.Add("old");
    strings.GetItems("Message", &codes, &descs);
    // Repeated codes are kept, so position i in the codes still belongs to position i in the
    // descriptions.
    EXPECT_EQ(codes.Strings(), (std::vector<std::string>{"m1", "m2", "m2"}));
    EXPECT_EQ(descs.Strings(), (std::vector<std::string>{"from dict", "first", "last"}));
    strings.GetItemPairs("Message", &pairs);
    EXPECT_EQ(pairs[1], "m2=first");
    // A list the caller does not want may be null. The unknown entry still empties the other list
    // instead of leaving the old codes in it.
    strings.GetItems("Missing", &codes, nullptr);
    EXPECT_TRUE(codes.Empty());
}

TEST_F(DictionaryReaders, GridColumns) {
    TGridXML grids(file);
    const TGridInfo* grid = nullptr;
    ASSERT_TRUE(grids.FindGrid("g1", grid));
    ASSERT_EQ(grid->ItemCount, 3);
    const TGridItem& c = grid->Items[0];
    EXPECT_EQ(c.AEntityID, "WAREID");
    EXPECT_EQ(c.FieldDesc, std::string(100, 'D')); // cut to 100, upper case
    EXPECT_TRUE(c.Visible);                        // "true"
    EXPECT_FALSE(c.SysVisible);                    // "yes" is not true
    EXPECT_TRUE(c.ColFilter);                      // "1"
    EXPECT_EQ(c.FieldType, TDictFieldType::Float);
    EXPECT_EQ(c.ColWidth, 80); // not a number: the default
    // A written 0 is kept; the default of 2 applies only when the attribute is missing, as in the
    // next column.
    EXPECT_EQ(c.Alignment, 0);
    EXPECT_EQ(c.FieldSize, 30);
    // Type 11 lies outside the range 1 to 9 that a grid knows, so the column becomes text.
    EXPECT_EQ(grid->Items[1].FieldType, TDictFieldType::Text);
    EXPECT_EQ(grid->Items[1].Alignment, 2);
    EXPECT_EQ(grid->Items[2].FieldType, TDictFieldType::Date);
    EXPECT_EQ(grid->Items[2].FieldName, "TRADEDATE");
}

TEST_F(DictionaryReaders, ProtocolFields) {
    TProtocolXML protocols(file);
    const TProtInfo* p = nullptr;
    ASSERT_TRUE(protocols.FindProtocol("pl_x", p));
    ASSERT_EQ(p->Items.size(), 2u);
    EXPECT_EQ(p->Items[0].EntityID, "A");
    EXPECT_TRUE(p->Items[0].Usable);
    EXPECT_TRUE(p->Items[0].Need);
    // Protocol fields read the type number by their own rule: 1 is an integer and anything else is
    // text, whereas a grid column of type 2 is a float.
    EXPECT_EQ(p->Items[0].FieldType, TDictFieldType::Integer);
    EXPECT_EQ(p->Items[0].FieldDesc.size(), 255u);
    EXPECT_FALSE(p->Items[1].Usable);
    EXPECT_EQ(p->Items[1].FieldType, TDictFieldType::Text); // protocol type 2 is text
}

TEST_F(DictionaryReaders, FunctionCodes) {
    TFunctionCodeXML functions(file);
    const TFunctionCodeItem* item = nullptr;
    // The stored code " Q1 " is trimmed and compared without case, so it clashes with "q1", and
    // the later of the two answers.
    ASSERT_TRUE(functions.FindFunction("QueryFrame", "Q1", item));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FunctionName, "second"); // the last of the group
    // A known group with an unknown function returns true and sets the pointer to null, so a
    // caller must test both. Only an unknown group returns false.
    ASSERT_TRUE(functions.FindFunction("QueryFrame", "none", item));
    EXPECT_EQ(item, nullptr);
    EXPECT_FALSE(functions.FindFunction("NoGroup", "q1", item));
    const TFunctionCodeInfo* group = nullptr;
    ASSERT_TRUE(functions.FindGroup("queryframe", group));
    // The caption is trimmed but keeps its case, while the protocol identifier is turned to upper
    // case.
    EXPECT_EQ(group->Items[0].FormCaption, "Caption");
    EXPECT_EQ(group->Items[0].ProtocolID, "PL_A");
}

TEST_F(DictionaryReaders, RootIsRenamedAndAMissingSectionIsAddedEmpty) {
    TGridXML grids(file);
    // The file calls its root element Dictionary; the reader renames it.
    EXPECT_EQ(grids.Root().Name(), "Root");
    // Asking for a section that is not there adds an empty one, so the node can be used without a
    // null check.
    const xml::TXmlNode section = grids.FindSection("Nothing");
    EXPECT_TRUE(section);
    EXPECT_EQ(section.ElementCount(), 0u);
    EXPECT_FALSE(grids.EntryExists(""));
    EXPECT_TRUE(grids.EntryExists("G1"));
    // The code passed in is compared with its blanks, so a leading blank finds nothing.
    EXPECT_FALSE(grids.EntryExists(" G1"));
}

TEST_F(DictionaryReaders, ReadersShareOneParse) {
    std::string name;
    // LoadDocument fills name, which the readers take together with the document, so this call has
    // to come first.
    auto document = TXMLBase::LoadDocument(file, name);
    TStringXML strings(document, name);
    TGridXML grids(document, name);
    TProtocolXML protocols(document, name);
    TFunctionCodeXML functions(document, name);
    EXPECT_EQ(strings.ReadString("Message", "m1", ""), "from dict");
    EXPECT_TRUE(grids.EntryExists("G1"));
    EXPECT_TRUE(protocols.EntryExists("PL_X"));
    EXPECT_TRUE(functions.EntryExists("QueryFrame"));
}

TEST_F(DictionaryReaders, LoadColumnsRereadsOneEntry) {
    TGridXML grids(file);
    const TGridInfo* grid = nullptr;
    ASSERT_TRUE(grids.FindGrid("G1", grid));
    // The entry is reached through a pointer to const, but Element is a handle into the tree, so
    // the new column goes into the document itself. The records follow only when LoadColumns reads
    // the entry again.
    grid->Element.AddElement("C").SetAttribute("FieldName", "added");
    grids.LoadColumns(grid);
    ASSERT_EQ(grid->ItemCount, 4);
    EXPECT_EQ(grid->Items[3].FieldName, "ADDED");
    // Null stands for all entries. They are rebuilt from the tree, so the old pointer must not be
    // used afterwards and the grid is looked up again.
    grids.LoadColumns(nullptr);
    ASSERT_TRUE(grids.FindGrid("G1", grid));
    // Still four: the reload reads the document in memory, where the added column remains although
    // it was never saved to the file.
    EXPECT_EQ(grid->ItemCount, 4);
    EXPECT_EQ(grids.Entries().size(), 1u); // the grid reader clears before loading
}

TEST_F(DictionaryReaders, SaveWritesTheFormItWasReadIn) {
    // The same dictionary as a packed container, whose bytes begin with "XML".
    const std::string packed =
        dir.Write("Packed.dat", xml::PackContainer(Dictionary(), xml::ContainerKey()));
    TGridXML grids(packed);
    grids.Save();
    EXPECT_TRUE(ReadFileBytes(packed).starts_with("XML"));
    // A new reader shows that the rewritten file can still be loaded, beyond merely starting with
    // the right mark.
    TGridXML again(packed);
    EXPECT_TRUE(again.EntryExists("G1"));
    grids.SaveAs(dir.File("Copy.dat"));
    EXPECT_TRUE(ReadFileBytes(dir.File("Copy.dat")).starts_with("XML"));
}

TEST_F(DictionaryReaders, DescriptionsPassThroughWordReplacement) {
    TempFolder appFolder;
    // Three vague pairs: one must act on a description, one would hit an identifier if identifiers
    // were replaced, and one shows in which order replacing and upper-casing happen.
    appFolder.Write("WordList.ini", "[VagueList]\nfrom=FROM\nwareid=ware\nHERE=there\n");
    HostStandIn host;
    host.appPath = appFolder.Dir();
    ModuleHost = com::ComPtr<IModuleHost>(&host);
    // Drops any replacement already built, so that the next one is made from the folder of the
    // host just installed.
    FreeWordReplace();
    TStringXML strings(file);
    TGridXML grids(file);
    const std::string captions =
        dir.Write("Captions.dat", "<R><Grid><G Code='g'><C FieldDesc='here'/></G></Grid><Protocol>"
                                  "<P Code='p'><F FieldDesc='here'/></P></Protocol></R>");
    TGridXML captionGrids(captions);
    TProtocolXML captionProtocols(captions);
    // The global pointer refers to a local host. It is cleared before the first ASSERT, because a
    // failing ASSERT returns at once and would leave the pointer behind.
    ModuleHost.Reset();
    EXPECT_EQ(strings.ReadString("Message", "m1", ""), "FROM dict");
    const TGridInfo* grid = nullptr;
    ASSERT_TRUE(grids.FindGrid("G1", grid));
    // The pair wareid=ware would have turned this into "ware" had it been applied.
    EXPECT_EQ(grid->Items[0].AEntityID, "WAREID"); // identifiers are not replaced
    // column and field captions are replaced after upper-casing
    ASSERT_TRUE(captionGrids.FindGrid("g", grid));
    // The lower-case answer proves the order: "here" becomes HERE and then "there". Replacing
    // first and upper-casing afterwards would give THERE.
    EXPECT_EQ(grid->Items[0].FieldDesc, "there");
    const TProtInfo* protocol = nullptr;
    ASSERT_TRUE(captionProtocols.FindProtocol("p", protocol));
    EXPECT_EQ(protocol->Items[0].FieldDesc, "there");
}

TEST_F(DictionaryReaders, CutLengthsCountCodePageBytesAndKeepCharactersWhole) {
    // 60 Chinese characters: 120 bytes in GBK, 180 in UTF-8; a grid description keeps 100 bytes.
    std::string desc;
    for (int i = 0; i < 60; ++i)
        desc += "汉";
    const std::string f =
        dir.Write("Cut.dat", "<R><Grid><G Code='g'><C FieldDesc='" + desc + "a'/></G></Grid></R>");
    TGridXML grids(f);
    const TGridInfo* grid = nullptr;
    ASSERT_TRUE(grids.FindGrid("g", grid));
    const std::string& cut = grid->Items[0].FieldDesc;
    // The limit counts bytes of the code page, so it is measured after conversion; the UTF-8 text
    // itself may be longer than 100 bytes.
    EXPECT_LE(text::ToCodePage(cut).size(), 100u);
    EXPECT_TRUE(text::IsValidUtf8(cut));
    // Each character takes two bytes in GBK and three in UTF-8: 50 * 2 reaches the limit of 100,
    // which leaves 150 bytes here.
    EXPECT_EQ(cut.size(), 50u * 3); // 50 whole characters
}

TEST_F(DictionaryReaders, FailuresAreTheReadersOwnTexts) {
    try {
        TStringXML missing(dir.File("none.dat"));
        // Reached only when the constructor does not throw; without it a missing exception would
        // pass unnoticed.
        ADD_FAILURE();
    } catch (const EDictionaryError& e) {
        EXPECT_EQ(std::string(e.what()), dir.File("none.dat") + "文件没有找到!");
    }
    // Neither element is closed, so this is not well-formed XML.
    const std::string damaged = dir.Write("Damaged.dat", "<Root><Dict>");
    try {
        TStringXML bad(damaged);
        ADD_FAILURE();
    } catch (const EDictionaryError& e) {
        EXPECT_EQ(std::string(e.what()), "配置文件[" + damaged + "]已损坏,系统无法正常启动!");
    }
    std::string container = xml::PackContainer(Dictionary(), xml::ContainerKey());
    // A single changed byte in the container is enough for the file to be refused.
    container[20] = static_cast<char>(container[20] ^ 0x55);
    const std::string badData = dir.Write("BadData.dat", container);
    EXPECT_THROW(TStringXML{badData}, EDictionaryError);
}

// Each file that does not load says why in the readers' own words: not there (or not a regular
// file), damaged (a wrong checksum, a cut container, no XML); a good container loads.
TEST_F(DictionaryReaders, EachFileThatDoesNotLoadSaysWhy) {
    const std::string key = xml::ContainerKey();
    const std::string packed = xml::PackContainer(Dictionary(), key);
    std::string wrongChecksum = packed;
    // Index 3 is the first byte behind the "XML" mark; flipping its lowest bit leaves the mark
    // itself intact, so the file is still recognised as a container.
    wrongChecksum[3] = static_cast<char>(wrongChecksum[3] ^ 1);
    std::string changedBody = packed;
    changedBody[packed.size() / 2] = static_cast<char>(changedBody[packed.size() / 2] ^ 0x20);
    const std::string folder = dir.File("Folder.dat");
    std::filesystem::create_directories(folder);
    const std::string fifo = dir.File("Fifo.dat");
    // A FIFO exists but is no regular file. An ordinary open for reading would wait for a writer,
    // so the loader has to turn it down by its type or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string notFound = "文件没有找到!";
    const std::string damaged = "]已损坏,系统无法正常启动!";
    struct Case {
        std::string file, expected;
    };
    // An empty expected text marks the one file that must load. The others need the full message,
    // including the path. The containers are cut at a third of their length and after 8 bytes, so
    // both a short body and a bare beginning are covered.
    const Case cases[] = {
        {dir.File("none.dat"), dir.File("none.dat") + notFound},
        {folder, folder + notFound},
        {fifo, fifo + notFound},
        {dir.Write("Checksum.dat", wrongChecksum),
         "配置文件[" + dir.File("Checksum.dat") + damaged},
        {dir.Write("Body.dat", changedBody), "配置文件[" + dir.File("Body.dat") + damaged},
        {dir.Write("Cut.dat", packed.substr(0, packed.size() / 3)),
         "配置文件[" + dir.File("Cut.dat") + damaged},
        {dir.Write("Header.dat", packed.substr(0, 8)),
         "配置文件[" + dir.File("Header.dat") + damaged},
        {dir.Write("Empty.dat", ""), "配置文件[" + dir.File("Empty.dat") + damaged},
        {dir.Write("Good.dat", packed), ""},
    };
    for (const Case& c : cases) {
        std::string name;
        try {
            const auto document = TXMLBase::LoadDocument(c.file, name);
            // Also fails when a bad file loads without an exception, because its expected text is
            // not empty. In the same way the catch branch fails if the good file throws.
            EXPECT_EQ(c.expected, "") << c.file;
            EXPECT_TRUE(document->FromContainer);
            TStringXML strings(document, name);
            EXPECT_EQ(strings.ReadString("Values", "v2025", ""), "值");
        } catch (const EDictionaryError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

TEST_F(DictionaryReaders, ANonBooleanAllowEditRaises) {
    const std::string f =
        dir.Write("Edit.dat", "<R><Dict><E Code='a' AllowEdit='maybe'/></Dict></R>");
    // AllowEdit is converted strictly, unlike Visible or Usable, where an unknown word simply
    // means false. The exception leaves the constructor, so one bad value keeps the whole reader
    // from being built.
    EXPECT_THROW(TDictXML{f}, text::EConvertError);
}

} // namespace

namespace {

TEST(DictionarySections, TheFirstInDocumentOrderEvenWhenNested) {
    TempFolder dir;
    const std::string file =
        dir.Write("Nested.dat", "<R><Grid><G Code='g'><Protocol><P Code='inner'/></Protocol></G>"
                                "</Grid><Protocol><P Code='outer'/></Protocol></R>");
    std::string name;
    auto document = TXMLBase::LoadDocument(file, name);
    TProtocolXML shared(document, name);
    TProtocolXML own(file);
    // Both ways of building a reader, on a shared document and from the file, must choose the same
    // section: the nested Protocol, because it starts before the outer one in the text.
    for (const TProtocolXML* reader : {&shared, &own}) {
        EXPECT_TRUE(reader->EntryExists("inner"));
        EXPECT_FALSE(reader->EntryExists("outer"));
    }
    // A missing section is added once and found again by the next reader of the document.
    TFunctionCodeXML first(document, name);
    // The first reader has added the missing FunctionCode section, and this one must find it
    // instead of adding another.
    TFunctionCodeXML second(document, name);
    EXPECT_EQ(first.Section(), second.Section());
    // Grid, Protocol and the single added FunctionCode; the nested Protocol is not a direct child
    // and does not count.
    EXPECT_EQ(document->Root().ElementCount(), 3u);
}

TEST(CodeIndex, FirstOrLastPositionWithoutRegardToCase) {
    TCodeIndex first, last;
    // The codes c0 to c499 each come twice, 500 apart: c7 is added at positions 7 and 507. With
    // false as the last argument the first position is kept, with true the last.
    for (std::size_t i = 0; i < 1000; ++i) {
        const std::string code = std::string(1, 'c').append(std::to_string(i % 500));
        first.Add(code, i, false);
        // Odd positions go in as upper case, so finding 507 with "c7" also shows that case is
        // ignored.
        last.Add(i % 2 ? text::UpperCase(code) : code, i, true);
    }
    EXPECT_EQ(first.Find("C7"), 7u);
    EXPECT_EQ(last.Find("c7"), 507u);
    EXPECT_EQ(first.Find("c499"), 499u);
    EXPECT_EQ(first.Find("c500"), TCodeIndex::NotFound);
    EXPECT_EQ(first.Find(""), TCodeIndex::NotFound);
    // An index that was never filled must answer NotFound as well.
    TCodeIndex empty;
    EXPECT_EQ(empty.Find("x"), TCodeIndex::NotFound);
}

} // namespace

namespace {

// What a reader's records hold, read one attribute at a time by name: the slow way the records
// must agree with.
std::string Upper(std::string_view s) {
    // Changes ASCII letters only, so the bytes of Chinese characters stay as they are. It neither
    // cuts nor replaces words, so the values compared with it must be short and free of
    // replacements.
    std::string out(s);
    for (char& c : out)
        c = text::AsciiUpper(c);
    return out;
}

bool TrueText(std::string_view s) {
    // Any other text, such as "yes" or an empty one, counts as false and raises no error.
    return text::SameText(s, "TRUE") || s == "1";
}

std::int32_t Number(const xml::TXmlNode& e, std::string_view name, std::int32_t fallback) {
    // The fallback covers both a missing attribute and one that is not a number: ColWidth='x'
    // gives 80, as does no ColWidth at all.
    return text::StrToIntDef(e.AttributeByName(name), fallback);
}

// Spells out the rules for a grid column: identifiers and the description are compared in upper
// case, while formats, fonts, colours and the dictionary code must be exactly as written.
void ExpectGridItem(const TGridItem& item, const xml::TXmlNode& e, const std::string& where) {
    EXPECT_EQ(item.AEntityID, Upper(e.AttributeByName("AEntityID"))) << where;
    EXPECT_EQ(item.TableName, Upper(e.AttributeByName("TableName"))) << where;
    EXPECT_EQ(item.FieldName, Upper(e.AttributeByName("FieldName"))) << where;
    EXPECT_EQ(item.FieldDesc, Upper(e.AttributeByName("FieldDesc"))) << where;
    EXPECT_EQ(item.DataField, Upper(e.AttributeByName("DataField"))) << where;
    EXPECT_EQ(item.Visible, TrueText(e.AttributeByName("Visible"))) << where;
    EXPECT_EQ(item.SysVisible, TrueText(e.AttributeByName("SysVisible"))) << where;
    EXPECT_EQ(item.ColIndex, Number(e, "ColIndex", 0)) << where;
    EXPECT_EQ(item.ColWidth, Number(e, "ColWidth", 80)) << where;
    // Only 1 to 9 are taken over as they are; 11, 0 or a missing type all give 0. The enumeration
    // is compared by its number, so its values must keep matching those in the file.
    const std::int32_t type = Number(e, "FieldType", 0);
    EXPECT_EQ(static_cast<int>(item.FieldType), type >= 1 && type <= 9 ? type : 0) << where;
    EXPECT_EQ(item.FieldSize, Number(e, "FieldSize", 30)) << where;
    // The record holds one byte, so the expected number is narrowed in the same way before the
    // comparison.
    EXPECT_EQ(item.Alignment, static_cast<std::uint8_t>(Number(e, "Alignment", 2))) << where;
    EXPECT_EQ(item.CalcType, static_cast<std::uint8_t>(Number(e, "CalcType", 0))) << where;
    EXPECT_EQ(item.DisplayFormat, e.AttributeByName("DisplayFormat")) << where;
    EXPECT_EQ(item.DictCode, e.AttributeByName("DictCode")) << where;
    EXPECT_EQ(item.ColFont, e.AttributeByName("ColFont")) << where;
    EXPECT_EQ(item.ColKind, Number(e, "ColKind", 0)) << where;
    EXPECT_EQ(item.ColButtonBMP, e.AttributeByName("ColButtonBMP")) << where;
    EXPECT_EQ(item.ColFilter, TrueText(e.AttributeByName("ColFilter"))) << where;
    EXPECT_EQ(item.ColColor, e.AttributeByName("ColColor")) << where;
}

void ExpectProtItem(const TProtItem& item, const xml::TXmlNode& e, const std::string& where) {
    EXPECT_EQ(item.EntityID, Upper(e.AttributeByName("EntityID"))) << where;
    EXPECT_EQ(item.FieldName, Upper(e.AttributeByName("FieldName"))) << where;
    EXPECT_EQ(item.FieldDesc, Upper(e.AttributeByName("FieldDesc"))) << where;
    EXPECT_EQ(item.Usable, TrueText(e.AttributeByName("Usable"))) << where;
    EXPECT_EQ(item.Need, TrueText(e.AttributeByName("Need"))) << where;
    EXPECT_EQ(item.ColIndex, Number(e, "ColIndex", 0)) << where;
    EXPECT_EQ(item.FieldType,
              Number(e, "FieldType", 0) == 1 ? TDictFieldType::Integer : TDictFieldType::Text)
        << where;
    EXPECT_EQ(item.FieldSize, Number(e, "FieldSize", 30)) << where;
    EXPECT_EQ(item.Unit, e.AttributeByName("Unit")) << where;
    EXPECT_EQ(item.Expressions, e.AttributeByName("Expressions")) << where;
}

void ExpectFunctionItem(const TFunctionCodeItem& item, const xml::TXmlNode& e,
                        const std::string& where) {
    EXPECT_EQ(item.FunctionCode, Upper(e.AttributeByName("FunctionCode"))) << where;
    EXPECT_EQ(item.FunctionAlias, Upper(e.AttributeByName("FunctionAlias"))) << where;
    EXPECT_EQ(item.FunctionName, e.AttributeByName("FunctionName")) << where;
    EXPECT_EQ(item.ProtocolID, Upper(e.AttributeByName("ProtocolID"))) << where;
    EXPECT_EQ(item.FormID, Upper(e.AttributeByName("FormID"))) << where;
    // Only the caption is trimmed; the function name and the three Comm values keep both their
    // case and their blanks.
    EXPECT_EQ(item.FormCaption, text::TrimView(e.AttributeByName("FormCaption"))) << where;
    EXPECT_EQ(item.GridID, Upper(e.AttributeByName("GridID"))) << where;
    EXPECT_EQ(item.Comm1, e.AttributeByName("Comm1")) << where;
    EXPECT_EQ(item.Comm2, e.AttributeByName("Comm2")) << where;
    EXPECT_EQ(item.Comm3, e.AttributeByName("Comm3")) << where;
}

void ExpectDictItem(const TDictItem& item, const xml::TXmlNode& e, const std::string& where) {
    // The record keeps the code as it is written; trimming, where a lookup needs it, must not
    // change the stored value.
    EXPECT_EQ(item.Code, e.AttributeByName("Code")) << where;
    EXPECT_EQ(item.Desc, e.AttributeByName("Desc")) << where;
}

// Every entry of a reader against its element, and every record against its item element.
template <typename Reader, typename Check>
void ExpectEntries(const Reader& reader, xml::TXmlNode section, Check check,
                   const std::string& where) {
    std::size_t n = 0;
    for (const auto& entry : reader.Entries()) {
        // A TStringXML also holds the Dict entries. Comparing the parent element leaves them out
        // here, so that the count at the end covers this section alone.
        if (entry.Element.Raw().parent() != section.Raw())
            continue; // the Dict entries of a TStringXML are checked against their own section
        EXPECT_EQ(entry.Code, entry.Element.AttributeByName("Code")) << where;
        EXPECT_EQ(entry.Name, entry.Element.AttributeByName("Name")) << where;
        bool allowEdit = false;
        const std::string_view allow = entry.Element.AttributeByName("AllowEdit");
        // A missing AllowEdit counts as "False". A failing ASSERT leaves only this helper, so the
        // calling test goes on with its next reader.
        ASSERT_TRUE(TryStrToBool(allow.empty() ? "False" : allow, allowEdit)) << where;
        EXPECT_EQ(entry.AllowEdit, allowEdit) << where;
        // Has to hold before the loop below, which uses one index for records and elements and
        // would otherwise run past the end of Items.
        ASSERT_EQ(entry.Items.size(), entry.Element.ElementCount()) << where;
        EXPECT_EQ(entry.ItemCount, static_cast<std::int32_t>(entry.Items.size())) << where;
        std::size_t i = 0;
        for (xml::TXmlNode e = entry.Element.FirstElement(); e; e = e.NextSibling(), ++i)
            check(entry.Items[i], e, where + " " + entry.Code + "#" + std::to_string(i));
        ++n;
    }
    // The loop sees only entries the reader has, so this count is what reveals an element the
    // reader skipped.
    EXPECT_EQ(n, section.ElementCount()) << where;
}

// The records the readers fill from each attribute list match what asking for each attribute by
// name gives: Chinese values, entities, line ends and tabs inside values, attributes in another
// order, twice or in another case, missing attributes, empty sections and documents.
TEST(DictionaryRecords, EveryFieldIsWhatItsAttributeSays) {
    // Descriptions are compared with the plain attribute text, so no word list from an earlier
    // test may still be loaded.
    FreeWordReplace();
    // The first column has its attributes in the usual order and the second in reverse. The third
    // repeats names in another case and holds a tab and a line end, the fourth has character
    // references, an unknown attribute and numbers that do not fit, and the last has no
    // attributes, so every default shows.
    const std::string columns =
        "<C AEntityID='wareid' TableName='tb_jx' FieldName='f1' FieldDesc='品名' DataField='d1' "
        "Visible='True' SysVisible='False' ColIndex='3' ColWidth='90' FieldType='5' "
        "FieldSize='12' Alignment='1' CalcType='1' DisplayFormat='#,##0.00' DictCode='dc' "
        "ColFont='宋体' ColKind='2' ColButtonBMP='b.bmp' ColFilter='1' ColColor='clRed'/>"
        "<C ColColor='x' ColFilter='true' ColButtonBMP='y' ColKind='-1' ColFont='f' DictCode='c' "
        "DisplayFormat='0' CalcType='2' Alignment='0' FieldSize='$10' FieldType='9' "
        "ColWidth=' 7 ' ColIndex='+4' DataField='dd' SysVisible='TRUE' Visible='yes' "
        "FieldDesc='说明&amp;&lt;备注&gt;' FieldName='fn' TableName='tn' AEntityID='id'/>"
        "<C aentityid='lower' FIELDNAME='upper' fielddesc='a\tb\r\nc' visible='true' "
        "AEntityID='second'/>"
        "<C FieldDesc='&#x4E2D;&#25991;' FieldType='11' ColWidth='x' Extra='e'/>"
        "<C/>";
    // The same idea for protocol fields: usual order, reverse order, one name twice in different
    // case, and an element without attributes.
    const std::string fields =
        "<F EntityID='traderid' FieldName='tn' FieldDesc='交易员' Usable='True' Need='1' "
        "ColIndex='1' FieldType='1' FieldSize='20' Unit='元' Expressions='&lt;TRADERID&gt;'/>"
        "<F Expressions=':=*100' Unit='u' FieldSize='x' FieldType='2' ColIndex='2' Need='no' "
        "Usable='TRUE' FieldDesc='d' FieldName='f' EntityID='e'/>"
        "<F entityid='a' ENTITYID='b' need='true'/><F/>";
    const std::string functions =
        "<Fn FunctionCode='q1' FunctionAlias='4101' FunctionName='出入金查询' "
        "ProtocolID='pl_q' FormID='tform' FormCaption='  标题 \t' GridID='gd_q' Comm1='KEY' "
        "Comm2='' Comm3='c3'/>"
        "<Fn Comm3='3' Comm2='2' Comm1='1' GridID='g' FormCaption='c' FormID='f' "
        "ProtocolID='p' FunctionName='n' FunctionAlias='a' FunctionCode='code'/>"
        "<Fn functioncode='x' FUNCTIONCODE='y'/><Fn/>";
    // One item carries an attribute Code2 beside Code, which must not be mistaken for it.
    const std::string items = "<I Code='m1' Desc='委托成功!&lt;B&gt;%s'/><I Desc='d' Code='c'/>"
                              "<I code='lower' DESC='upper\r\nline'/><I Code='dup' Code2='x'/><I/>";
    // The first document fills all five sections and includes entries without a name or code. The
    // second puts line ends and tabs between elements and leaves out Dict and String, the third
    // has only empty sections, and the fourth has only a root.
    const std::string documents[] = {
        "<Root><Dict><E Code='Message' Name='消息' AllowEdit='True'>" + items +
            "</E></Dict><String><E Code='Values'>" + items + "</E><E code='Other'/></String>" +
            "<Grid><G Code='G1' Name='网格'>" + columns + "</G><G Code='g1'/><G/></Grid>" +
            "<Protocol><P Code='PL_1' MainType='1' SubType='2'>" + fields + "</P></Protocol>" +
            "<FunctionCode><E Code='QueryFrame'>" + functions + "</E></FunctionCode></Root>",
        "<Root>\r\n\t<Grid>\r\n\t\t<G Code='a'>" + columns + columns + "</G>\r\n\t</Grid>\r\n" +
            "<FunctionCode><E Name='n' Code='F'>" + functions + "</E></FunctionCode>" +
            "<Protocol><P Code='x'/><P Code='y'>" + fields + "</P></Protocol></Root>",
        "<Root><Grid/><Protocol/><FunctionCode/><Dict/><String/></Root>",
        "<Root/>",
    };
    int n = 0;
    for (const std::string& text : documents) {
        TempFolder dir;
        // The number of the document goes into each failure message, since all four run through
        // the same checks.
        const std::string where = "document " + std::to_string(n++);
        const std::string file = dir.Write("JXModule.dat", text);
        std::string name;
        auto document = TXMLBase::LoadDocument(file, name);
        TStringXML strings(document, name);
        TGridXML grids(document, name);
        TProtocolXML protocols(document, name);
        TFunctionCodeXML functionCodes(document, name);
        // Opens the file on its own, apart from the document the other four readers share.
        TDictXML dict(file);
        // FindSection adds a section the document lacks, so for a bare root this compares no
        // entries with no elements.
        ExpectEntries(dict, dict.FindSection("Dict"), ExpectDictItem, where + " Dict");
        // Only the entries of String are compared here; those of Dict were checked through the
        // reader above.
        ExpectEntries(strings, strings.FindSection("String"), ExpectDictItem, where + " String");
        ExpectEntries(grids, grids.FindSection("Grid"), ExpectGridItem, where + " Grid");
        ExpectEntries(protocols, protocols.FindSection("Protocol"), ExpectProtItem,
                      where + " Protocol");
        ExpectEntries(functionCodes, functionCodes.FindSection("FunctionCode"), ExpectFunctionItem,
                      where + " FunctionCode");
    }
}

} // namespace
