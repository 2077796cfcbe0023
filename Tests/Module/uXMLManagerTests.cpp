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

const std::string LongDesc(120, 'd');
const std::string LongProtocolDesc(300, 'p');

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
    EXPECT_EQ(strings.ReadString("Message", "m9", "?"), "?"); // "String"'s Message is never found
    EXPECT_EQ(strings.ReadString("Values", "v2025", "?"), "值");
    const TDictInfo* entry = nullptr;
    ASSERT_TRUE(strings.FindEntry("message", entry));
    EXPECT_EQ(entry->Name, "messages");
    EXPECT_EQ(strings.Entries().size(), 5u);
}

TEST_F(DictionaryReaders, ReadDescAnswersTheLastItemUntrimmed) {
    TStringXML strings(file);
    struct Case {
        std::string_view entry, item, expected;
    };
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
    EXPECT_FALSE(strings.ReadBool("Flags", "off", true));
    EXPECT_TRUE(strings.ReadBool("Flags", "word", true)); // not a boolean: the default
    EXPECT_FALSE(strings.ReadBool("Flags", "word", false));
    EXPECT_TRUE(strings.ReadBool("Flags", "missing", true));
    EXPECT_EQ(strings.ReadInteger("Flags", "num", 7), 42);
    EXPECT_EQ(strings.ReadInteger("Flags", "word", 7), 7);
    EXPECT_EQ(strings.ReadInteger("Flags", "missing", 7), 7);
}

TEST_F(DictionaryReaders, ListsAreClearedThenFilledTrimmed) {
    TStringXML strings(file);
    text::TStringList codes, descs, pairs;
    codes.Add("old");
    strings.GetItems("Message", &codes, &descs);
    EXPECT_EQ(codes.Strings(), (std::vector<std::string>{"m1", "m2", "m2"}));
    EXPECT_EQ(descs.Strings(), (std::vector<std::string>{"from dict", "first", "last"}));
    strings.GetItemPairs("Message", &pairs);
    EXPECT_EQ(pairs[1], "m2=first");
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
    EXPECT_EQ(c.Alignment, 0);
    EXPECT_EQ(c.FieldSize, 30);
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
    EXPECT_EQ(p->Items[0].FieldType, TDictFieldType::Integer);
    EXPECT_EQ(p->Items[0].FieldDesc.size(), 255u);
    EXPECT_FALSE(p->Items[1].Usable);
    EXPECT_EQ(p->Items[1].FieldType, TDictFieldType::Text); // protocol type 2 is text
}

TEST_F(DictionaryReaders, FunctionCodes) {
    TFunctionCodeXML functions(file);
    const TFunctionCodeItem* item = nullptr;
    ASSERT_TRUE(functions.FindFunction("QueryFrame", "Q1", item));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FunctionName, "second"); // the last of the group
    ASSERT_TRUE(functions.FindFunction("QueryFrame", "none", item));
    EXPECT_EQ(item, nullptr);
    EXPECT_FALSE(functions.FindFunction("NoGroup", "q1", item));
    const TFunctionCodeInfo* group = nullptr;
    ASSERT_TRUE(functions.FindGroup("queryframe", group));
    EXPECT_EQ(group->Items[0].FormCaption, "Caption");
    EXPECT_EQ(group->Items[0].ProtocolID, "PL_A");
}

TEST_F(DictionaryReaders, RootIsRenamedAndAMissingSectionIsAddedEmpty) {
    TGridXML grids(file);
    EXPECT_EQ(grids.Root().Name(), "Root");
    const xml::TXmlNode section = grids.FindSection("Nothing");
    EXPECT_TRUE(section);
    EXPECT_EQ(section.ElementCount(), 0u);
    EXPECT_FALSE(grids.EntryExists(""));
    EXPECT_TRUE(grids.EntryExists("G1"));
    EXPECT_FALSE(grids.EntryExists(" G1"));
}

TEST_F(DictionaryReaders, ReadersShareOneParse) {
    std::string name;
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
    grid->Element.AddElement("C").SetAttribute("FieldName", "added");
    grids.LoadColumns(grid);
    ASSERT_EQ(grid->ItemCount, 4);
    EXPECT_EQ(grid->Items[3].FieldName, "ADDED");
    grids.LoadColumns(nullptr);
    ASSERT_TRUE(grids.FindGrid("G1", grid));
    EXPECT_EQ(grid->ItemCount, 4);
    EXPECT_EQ(grids.Entries().size(), 1u); // the grid reader clears before loading
}

TEST_F(DictionaryReaders, SaveWritesTheFormItWasReadIn) {
    const std::string packed =
        dir.Write("Packed.dat", xml::PackContainer(Dictionary(), xml::ContainerKey()));
    TGridXML grids(packed);
    grids.Save();
    EXPECT_TRUE(ReadFileBytes(packed).starts_with("XML"));
    TGridXML again(packed);
    EXPECT_TRUE(again.EntryExists("G1"));
    grids.SaveAs(dir.File("Copy.dat"));
    EXPECT_TRUE(ReadFileBytes(dir.File("Copy.dat")).starts_with("XML"));
}

TEST_F(DictionaryReaders, DescriptionsPassThroughWordReplacement) {
    TempFolder appFolder;
    appFolder.Write("WordList.ini", "[VagueList]\nfrom=FROM\nwareid=ware\nHERE=there\n");
    HostStandIn host;
    host.appPath = appFolder.Dir();
    ModuleHost = com::ComPtr<IModuleHost>(&host);
    FreeWordReplace();
    TStringXML strings(file);
    TGridXML grids(file);
    const std::string captions =
        dir.Write("Captions.dat", "<R><Grid><G Code='g'><C FieldDesc='here'/></G></Grid><Protocol>"
                                  "<P Code='p'><F FieldDesc='here'/></P></Protocol></R>");
    TGridXML captionGrids(captions);
    TProtocolXML captionProtocols(captions);
    ModuleHost.Reset();
    EXPECT_EQ(strings.ReadString("Message", "m1", ""), "FROM dict");
    const TGridInfo* grid = nullptr;
    ASSERT_TRUE(grids.FindGrid("G1", grid));
    EXPECT_EQ(grid->Items[0].AEntityID, "WAREID"); // identifiers are not replaced
    // column and field captions are replaced after upper-casing
    ASSERT_TRUE(captionGrids.FindGrid("g", grid));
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
    EXPECT_LE(text::ToCodePage(cut).size(), 100u);
    EXPECT_TRUE(text::IsValidUtf8(cut));
    EXPECT_EQ(cut.size(), 50u * 3); // 50 whole characters
}

TEST_F(DictionaryReaders, FailuresAreTheReadersOwnTexts) {
    try {
        TStringXML missing(dir.File("none.dat"));
        ADD_FAILURE();
    } catch (const EDictionaryError& e) {
        EXPECT_EQ(std::string(e.what()), dir.File("none.dat") + "文件没有找到!");
    }
    const std::string damaged = dir.Write("Damaged.dat", "<Root><Dict>");
    try {
        TStringXML bad(damaged);
        ADD_FAILURE();
    } catch (const EDictionaryError& e) {
        EXPECT_EQ(std::string(e.what()), "配置文件[" + damaged + "]已损坏,系统无法正常启动!");
    }
    std::string container = xml::PackContainer(Dictionary(), xml::ContainerKey());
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
    wrongChecksum[3] = static_cast<char>(wrongChecksum[3] ^ 1);
    std::string changedBody = packed;
    changedBody[packed.size() / 2] = static_cast<char>(changedBody[packed.size() / 2] ^ 0x20);
    const std::string folder = dir.File("Folder.dat");
    std::filesystem::create_directories(folder);
    const std::string fifo = dir.File("Fifo.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string notFound = "文件没有找到!";
    const std::string damaged = "]已损坏,系统无法正常启动!";
    struct Case {
        std::string file, expected;
    };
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
    for (const TProtocolXML* reader : {&shared, &own}) {
        EXPECT_TRUE(reader->EntryExists("inner"));
        EXPECT_FALSE(reader->EntryExists("outer"));
    }
    // A missing section is added once and found again by the next reader of the document.
    TFunctionCodeXML first(document, name);
    TFunctionCodeXML second(document, name);
    EXPECT_EQ(first.Section(), second.Section());
    EXPECT_EQ(document->Root().ElementCount(), 3u);
}

TEST(CodeIndex, FirstOrLastPositionWithoutRegardToCase) {
    TCodeIndex first, last;
    for (std::size_t i = 0; i < 1000; ++i) {
        const std::string code = std::string(1, 'c').append(std::to_string(i % 500));
        first.Add(code, i, false);
        last.Add(i % 2 ? text::UpperCase(code) : code, i, true);
    }
    EXPECT_EQ(first.Find("C7"), 7u);
    EXPECT_EQ(last.Find("c7"), 507u);
    EXPECT_EQ(first.Find("c499"), 499u);
    EXPECT_EQ(first.Find("c500"), TCodeIndex::NotFound);
    EXPECT_EQ(first.Find(""), TCodeIndex::NotFound);
    TCodeIndex empty;
    EXPECT_EQ(empty.Find("x"), TCodeIndex::NotFound);
}

} // namespace
