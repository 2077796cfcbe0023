/*
 * Checks the XML document class by loading short texts from memory, walking the nodes it hands
 * out, and saving back to a string that is searched for expected bytes. The earlier tests fix the
 * rules for order, name matching, failed loads, encodings and editing. The last two hold
 * ReadAttributes and the index built on load against the plain lookups AttributeByName and
 * FindDescendant, which serve as the reference. Each test builds its own documents, so none
 * depends on another having run.
 */
#include "Platform/Xml/XmlDocument.h"

#include "Platform/Text/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(XmlDocument, KeepsElementAndAttributeOrder) {
    xml::TXmlDocument doc;
    doc.LoadFromMemory("<r><b z='1' a='2'/><a/><c/></r>");
    std::string names;
    doc.Root().ForEachElement([&](xml::TXmlNode e) { names += e.Name(); });
    EXPECT_EQ(names, "bac");
    const std::string out = doc.SaveToMemory();
    // Saving writes double quotes for single ones and puts a space before the closing slash, so
    // this matches the written form, not the source text. z stays ahead of a, which rules out
    // sorting by name.
    EXPECT_NE(out.find("<b z=\"1\" a=\"2\" />"), std::string::npos) << out;
    EXPECT_LT(out.find("<b"), out.find("<a"));
}

TEST(XmlDocument, FindsNamesWithoutRegardToCase) {
    xml::TXmlDocument doc;
    doc.LoadFromMemory("<root><x/><Sec><DICT Code='c1' ALLOWEDIT='True'/></Sec></root>");
    const xml::TXmlNode dict = doc.Root().FindDescendant("dict");
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict.AttributeByName("code"), "c1");
    EXPECT_EQ(dict.AttributeByName("AllowEdit"), "True");
    EXPECT_TRUE(dict.HasAttribute("CODE"));
    EXPECT_FALSE(dict.HasAttribute("Name"));
    // A missing attribute reads as an empty string, so HasAttribute is needed to tell it from one
    // that is present but empty.
    EXPECT_EQ(dict.AttributeByName("Name"), "");
    EXPECT_TRUE(doc.Root().ElementByName("SEC"));
    // ElementByName looks at direct children only: DICT sits under Sec, so the root finds it
    // through FindDescendant but not here.
    EXPECT_FALSE(doc.Root().ElementByName("dict"));
    EXPECT_FALSE(doc.Root().FindDescendant("none"));
}

TEST(XmlDocument, FindDescendantIsDepthFirstInDocumentOrder) {
    xml::TXmlDocument doc;
    // The s with n='1' is one level deeper but starts earlier in the text. A level-by-level search
    // would return 2.
    doc.LoadFromMemory("<r><a><s n='1'/></a><s n='2'/></r>");
    EXPECT_EQ(doc.Root().FindDescendant("S").AttributeByName("n"), "1");
}

TEST(XmlDocument, RenamesTheRoot) {
    xml::TXmlDocument doc;
    // The declaration and the comment stand before the element, so Root must pass over both to
    // reach Other.
    doc.LoadFromMemory("<?xml version='1.0'?><!-- c --><Other><a/></Other>");
    doc.Root().SetName("Root");
    EXPECT_EQ(doc.Root().Name(), "Root");
    EXPECT_NE(doc.SaveToMemory().find("<Root>"), std::string::npos);
}

TEST(XmlDocument, CountsChildElementsOnly) {
    xml::TXmlDocument doc;
    // The element e has four child nodes, a text, two i elements and a comment, of which two
    // count.
    doc.LoadFromMemory("<r><e>text<i/><!-- c --><i/></e></r>");
    EXPECT_EQ(doc.Root().FirstElement().ElementCount(), 2u);
}

TEST(XmlDocument, BadXmlThrowsAndLeavesAnEmptyDocument) {
    xml::TXmlDocument doc;
    // The last text is a complete comment, yet it has no root element, so it must throw like the
    // broken ones.
    for (std::string_view bad : {"", "<r>", "<r></s>", "just text", "<!-- only -->"}) {
        EXPECT_THROW(doc.LoadFromMemory(bad), xml::EXmlError) << bad;
        EXPECT_FALSE(doc.Root());
    }
}

TEST(XmlDocument, ChineseCodePageIsReadAsUtf8AndWrittenBack) {
    struct Case {
        std::string declaration;
        std::string encoding;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"GBK\"?>", "GBK"},
        {"<?xml version=\"1.0\" encoding=\"gb2312\"?>", "gb2312"},
        {"<?xml version=\"1.0\" encoding='GB18030'?>", "GB18030"},
        {"", text::SystemCodePage()}, // not UTF-8 and no declaration: the code page
    };
    for (const Case& c : cases) {
        // Only the element is converted. The declaration is plain ASCII, whose bytes are the same
        // in these Chinese code pages.
        const std::string bytes =
            c.declaration + text::ConvertFromUtf8("<r t=\"交易\">行情</r>", c.encoding);
        xml::TXmlDocument doc;
        doc.LoadFromMemory(bytes);
        EXPECT_EQ(doc.Root().AttributeByName("t"), "交易") << c.encoding;
        EXPECT_EQ(doc.Root().Text(), "行情");
        const std::string out = doc.SaveToMemory();
        // Invalid UTF-8 shows that the output did not stay in the form used in memory; the next
        // check looks for the exact converted bytes.
        EXPECT_FALSE(text::IsValidUtf8(out)) << c.encoding;
        EXPECT_NE(out.find(text::ConvertFromUtf8("交易", c.encoding)), std::string::npos);
    }
}

TEST(XmlDocument, Utf8StaysUtf8WithItsByteOrderMark) {
    xml::TXmlDocument doc;
    // The last hex escape ends at '<' because that is no hex digit. A letter from a to f in its
    // place would be read as part of the escape.
    doc.LoadFromMemory("\xEF\xBB\xBF<r t=\"交易\"/>");
    EXPECT_EQ(doc.Root().AttributeByName("t"), "交易");
    EXPECT_TRUE(doc.SaveToMemory().starts_with("\xEF\xBB\xBF"));
    // The same document is loaded again, now with neither mark nor declaration, so UTF-8 has to be
    // recognised from the bytes themselves.
    doc.LoadFromMemory("<r t=\"交易\"/>");
    const std::string out = doc.SaveToMemory();
    EXPECT_TRUE(text::IsValidUtf8(out));
    EXPECT_NE(out.find("交易"), std::string::npos);
}

TEST(XmlDocument, AddsElementsAndAttributes) {
    xml::TXmlDocument doc;
    xml::TXmlNode root = doc.EnsureRoot("Root");
    xml::TXmlNode e = root.AddElement("Grid");
    e.SetAttribute("Code", "g1");
    // AttributeByName gives the first match without regard to case, so reading g2 below shows that
    // this call replaced the value instead of appending a second attribute.
    e.SetAttribute("CODE", "g2");
    EXPECT_EQ(e.AttributeByName("code"), "g2");
    EXPECT_EQ(doc.Root(), root);
    EXPECT_EQ(root.ElementCount(), 1u);
}

// Reading a list of names in one pass gives what asking for each name alone gives: the first
// attribute of that name without regard to case, whatever the order, spelling or values.
TEST(XmlDocument, ReadAttributesFindsWhatAttributeByNameFinds) {
    std::vector<std::string> many;
    std::string manyAttributes;
    for (int i = 0; i < 70; ++i) {
        many.push_back("A" + std::to_string(i));
        // The attributes run opposite to the names: a69='0' comes first and a0='69' last, so
        // asking for A0 must give 69.
        manyAttributes += " a" + std::to_string(69 - i) + "='" + std::to_string(i) + "'";
    }
    // XML itself is case-sensitive, so Code, code and CODE may stand on one element, and the first
    // must win. Cod, Codes and CodeX catch a match on a mere prefix.
    const std::string elements[] = {
        "<e Code='c' Name='甲' AllowEdit='True'/>",
        "<e AllowEdit='True' Name='名称' Code='c'/>",
        "<e code='lower' NAME='upper' allowedit=''/>",
        "<e Code='first' code='second' CODE='third'/>",
        "<e Other='x' Code='c' Extra='y' Name='n'/>",
        "<e Cod='short' Codes='long' CodeX='x' Code='real' Nam='n' Names='n2'/>",
        "<e Code='' Name='' AllowEdit=''/>",
        "<e Code='&lt;TRADERID&gt;' Name='a&amp;b&quot;c'/>",
        "<e Name='only'/>",
        "<e/>",
        "<e" + manyAttributes + "/>",
    };
    const std::vector<std::vector<std::string>> nameLists = {
        {"Code", "Name", "AllowEdit"},
        {"AllowEdit", "Code"},
        {"CODE", "name", "allowedit", "Missing"},
        {"Cod", "Codes", "Code", "CodeX", "Nam"},
        {},
        many,
    };
    for (const std::string& text : elements) {
        xml::TXmlDocument doc;
        doc.LoadFromMemory("<r>" + text + "</r>");
        const xml::TXmlNode e = doc.Root().FirstElement();
        for (const std::vector<std::string>& list : nameLists) {
            const std::vector<std::string_view> names(list.begin(), list.end());
            // The marker proves that every slot is written: a name the element lacks must come
            // back empty, and an untouched slot would still read stale.
            std::vector<std::string_view> values(names.size(), "stale");
            e.ReadAttributes(names, values);
            for (std::size_t i = 0; i < names.size(); ++i)
                EXPECT_EQ(values[i], e.AttributeByName(names[i])) << text << " " << names[i];
        }
    }
}

// Sections indexed while loading are the ones a depth-first walk finds, whatever the text holds
// that looks like their start tags.
TEST(XmlDocumentIndex, IndexOnLoadFindsWhatTheWalkFinds) {
    const std::string documents[] = {
        "<R><Dict/><String/><Grid/></R>",
        "<R><!-- <Dict a='1'/> --><x><![CDATA[<Grid/>]]></x><Dict a='2'/><Grid a='3'/></R>",
        "<R><a><b><grid a='deep'/></b></a><Grid a='top'/></R>",
        "<R><Dictionary/><DICT a='upper'/><dict a='lower'/></R>",
        "<?xml version='1.0'?><!DOCTYPE R><?Dict pi?><R>text<Dict a='after "
        "text'/>more<String/></R>",
        "<Dict><Dict a='inner'/></Dict>",
        "<R><Item Code='Dict'>Grid &lt;Grid&gt;<Grid a='x'/></Item></R>",
        "<R/>",
    };
    // Start tags after blanks of every length up to forty, and a long text.
    std::vector<std::string> all(std::begin(documents), std::end(documents));
    // A pad of 20 gives 20 spaces before the comment and 3 tabs before the a element. The nested
    // Grid carrying the pad precedes the bare one, so it is the one to find.
    for (std::size_t pad = 0; pad < 40; ++pad)
        all.push_back("<R>" + std::string(pad, ' ') + "<!--<Grid a='c'/>--><String/>" +
                      std::string(pad % 17, '\t') + "<a><Grid a='" + std::to_string(pad) +
                      "'/></a><Dict/><Grid/></R>");
    std::string large = "<R>";
    for (int i = 0; i < 5000; ++i)
        large += "<Item Code='" + std::to_string(i) + "' Desc='委托'/>";
    all.push_back(large + "<Grid/><Dict/></R>");
    static constexpr std::string_view names[] = {"Dict", "String", "Grid"};
    for (const std::string& text : all) {
        xml::TXmlDocument doc;
        // The names have to be set before the load, because the index is filled while loading.
        doc.IndexOnLoad(names);
        doc.LoadFromMemory(text);
        for (std::string_view name : names) {
            bool indexed = false;
            const xml::TXmlNode found = doc.IndexedFirstElement(name, indexed);
            // The flag tells whether the index can answer for the name, not whether an element
            // exists: for <R/> it must be true although there is nothing to find.
            EXPECT_TRUE(indexed) << text;
            EXPECT_TRUE(found == doc.Root().FindDescendant(name)) << text << " " << name;
        }
    }
}

} // namespace
