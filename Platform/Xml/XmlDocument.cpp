#include "Platform/Xml/XmlDocument.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"

#include <sstream>

namespace xml {
namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// The encoding named by the declaration at the start of the text, or empty.
std::string_view DeclaredEncoding(std::string_view bytes) {
    if (!bytes.starts_with("<?xml"))
        return {};
    const std::size_t end = bytes.find("?>");
    const std::string_view decl = bytes.substr(0, end);
    std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos)
        return {};
    at = decl.find_first_of("\"'", at);
    if (at == std::string_view::npos)
        return {};
    const std::size_t close = decl.find(decl[at], at + 1);
    if (close == std::string_view::npos)
        return {};
    return decl.substr(at + 1, close - at - 1);
}

bool IsChineseCodePage(std::string_view name) {
    return text::SameText(name, "gb2312") || text::SameText(name, "gbk") ||
           text::SameText(name, "gb18030");
}

bool IsElement(pugi::xml_node n) {
    return n.type() == pugi::node_element;
}

pugi::xml_node NextElement(pugi::xml_node n) {
    while (n && !IsElement(n))
        n = n.next_sibling();
    return n;
}

} // namespace

void TXmlNode::SetName(std::string_view name) const {
    node_.set_name(std::string(name).c_str());
}

std::string_view TXmlNode::AttributeByName(std::string_view name) const {
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
        if (text::SameText(a.name(), name))
            return a.value();
    return {};
}

bool TXmlNode::HasAttribute(std::string_view name) const {
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
        if (text::SameText(a.name(), name))
            return true;
    return false;
}

void TXmlNode::SetAttribute(std::string_view name, std::string_view value) const {
    const std::string v(value);
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
        if (text::SameText(a.name(), name)) {
            a.set_value(v.c_str());
            return;
        }
    node_.append_attribute(std::string(name).c_str()).set_value(v.c_str());
}

std::size_t TXmlNode::ElementCount() const {
    std::size_t n = 0;
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling())
        n += IsElement(c);
    return n;
}

TXmlNode TXmlNode::FirstElement() const {
    return TXmlNode(NextElement(node_.first_child()));
}

TXmlNode TXmlNode::NextSibling() const {
    return TXmlNode(NextElement(node_.next_sibling()));
}

TXmlNode TXmlNode::ElementByName(std::string_view name) const {
    for (TXmlNode e = FirstElement(); e; e = e.NextSibling())
        if (text::SameText(e.Name(), name))
            return e;
    return {};
}

TXmlNode TXmlNode::FindDescendant(std::string_view name) const {
    // Iterative pre-order walk: a deeply nested file must not exhaust the stack.
    pugi::xml_node n = node_.first_child();
    while (n) {
        if (IsElement(n) && text::SameText(n.name(), name))
            return TXmlNode(n);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && !n.next_sibling() && n != node_)
            n = n.parent();
        if (!n || n == node_)
            break;
        n = n.next_sibling();
    }
    return {};
}

TXmlNode TXmlNode::AddElement(std::string_view name) const {
    return TXmlNode(node_.append_child(std::string(name).c_str()));
}

void TXmlNode::SetText(std::string_view text) const {
    node_.text().set(std::string(text).c_str());
}

void TXmlDocument::LoadFromMemory(std::string_view bytes) {
    Clear();
    bool bom = false;
    if (bytes.starts_with(Utf8Bom)) {
        bytes.remove_prefix(Utf8Bom.size());
        bom = true;
    }
    std::string encoding;
    std::string converted;
    const std::string_view declared = DeclaredEncoding(bytes);
    if (!bom && IsChineseCodePage(declared))
        encoding = std::string(declared);
    else if (!bom && !text::IsValidUtf8(bytes))
        encoding = text::SystemCodePage();
    if (!encoding.empty() && !text::SameText(encoding, "UTF-8")) {
        converted = text::ConvertToUtf8(bytes, encoding);
        bytes = converted;
    } else {
        encoding.clear();
    }

    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
    const pugi::xml_parse_result result =
        doc_.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_utf8);
    if (!result) {
        doc_.reset();
        throw EXmlError("XML error at offset " + std::to_string(result.offset) + ": " +
                        result.description());
    }
    if (!Root()) {
        doc_.reset();
        throw EXmlError("XML error: the document has no root element");
    }
    encoding_ = std::move(encoding);
    hadBom_ = bom;
}

std::string TXmlDocument::SaveToMemory() const {
    std::ostringstream out;
    unsigned flags = pugi::format_default;
    if (hadBom_ && encoding_.empty())
        flags |= pugi::format_write_bom;
    doc_.save(out, "\t", flags, pugi::encoding_utf8);
    if (encoding_.empty())
        return std::move(out).str();
    return text::ConvertFromUtf8(out.str(), encoding_);
}

TXmlNode TXmlDocument::Root() const {
    return TXmlNode(NextElement(doc_.first_child()));
}

TXmlNode TXmlDocument::EnsureRoot(std::string_view name) {
    if (TXmlNode root = Root())
        return root;
    return TXmlNode(doc_.append_child(std::string(name).c_str()));
}

void TXmlDocument::Clear() {
    doc_.reset();
    encoding_.clear();
    hadBom_ = false;
    FromContainer = false;
}

} // namespace xml
