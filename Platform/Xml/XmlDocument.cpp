#include "Platform/Xml/XmlDocument.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <cstring>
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

// A node's name (a C string) against a name, without regard to ASCII case and without measuring
// the C string first.
bool NameIs(const char* s, std::string_view name) {
    for (char c : name) {
        if (*s == '\0' || text::AsciiUpper(*s) != text::AsciiUpper(c))
            return false;
        ++s;
    }
    return *s == '\0';
}

} // namespace

void TXmlNode::SetName(std::string_view name) const {
    node_.set_name(std::string(name).c_str());
}

std::string_view TXmlNode::AttributeByName(std::string_view name) const {
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
        if (NameIs(a.name(), name))
            return a.value();
    return {};
}

void TXmlNode::ReadAttributes(std::span<const std::string_view> names,
                              std::span<std::string_view> values) const {
    const std::size_t n = std::min(names.size(), values.size());
    std::uint64_t found = 0; // names past 64 are looked up one by one
    for (std::size_t i = 0; i < n; ++i)
        values[i] = {};
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute()) {
        const char* attr = a.name();
        const std::size_t length = std::strlen(attr);
        if (length == 0)
            continue;
        const char first = text::AsciiUpper(attr[0]);
        for (std::size_t i = 0; i < n && i < 64; ++i) {
            const std::string_view name = names[i];
            if (name.size() == length && text::AsciiUpper(name[0]) == first &&
                !(found & (std::uint64_t{1} << i)) &&
                text::SameText(std::string_view(attr, length), name)) {
                values[i] = a.value();
                found |= std::uint64_t{1} << i;
                break;
            }
        }
    }
    for (std::size_t i = 64; i < n; ++i)
        values[i] = AttributeByName(names[i]);
}

bool TXmlNode::HasAttribute(std::string_view name) const {
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
        if (NameIs(a.name(), name))
            return true;
    return false;
}

void TXmlNode::SetAttribute(std::string_view name, std::string_view value) const {
    const std::string v(value);
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
        if (NameIs(a.name(), name)) {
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
        if (NameIs(e.Raw().name(), name))
            return e;
    return {};
}

TXmlNode TXmlNode::FindDescendant(std::string_view name) const {
    // Iterative pre-order walk: a deeply nested file must not exhaust the stack.
    pugi::xml_node n = node_.first_child();
    while (n) {
        if (IsElement(n) && NameIs(n.name(), name))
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
    LoadFromBuffer(std::string(bytes));
}

void TXmlDocument::LoadFromBuffer(std::string bytes, std::size_t offset) {
    Clear();
    std::string_view text = std::string_view(bytes).substr(std::min(offset, bytes.size()));
    bool bom = false;
    if (text.starts_with(Utf8Bom)) {
        text.remove_prefix(Utf8Bom.size());
        bom = true;
    }
    std::string encoding;
    const std::string_view declared = DeclaredEncoding(text);
    if (!bom && IsChineseCodePage(declared))
        encoding = std::string(declared);
    else if (!bom && !text::IsValidUtf8(text))
        encoding = text::SystemCodePage();
    if (!encoding.empty() && !text::SameText(encoding, "UTF-8")) {
        buffer_ = text::ConvertToUtf8(text, encoding);
        text = buffer_;
    } else {
        encoding.clear();
        const std::size_t start = static_cast<std::size_t>(text.data() - bytes.data());
        buffer_ = std::move(bytes);
        text = std::string_view(buffer_).substr(start, text.size());
    }

    // Parsed in place: the document points into buffer_, which it never outlives.
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
    const pugi::xml_parse_result result = doc_.load_buffer_inplace(
        buffer_.data() + (text.data() - buffer_.data()), text.size(), options, pugi::encoding_utf8);
    if (!result) {
        Clear();
        throw EXmlError("XML error at offset " + std::to_string(result.offset) + ": " +
                        result.description());
    }
    if (!Root()) {
        Clear();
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

void TXmlDocument::IndexFirstElements(std::span<const std::string_view> names) {
    firstElements_.clear();
    for (std::string_view name : names)
        firstElements_.emplace_back(std::string(name), TXmlNode());
    const pugi::xml_node top = Root().Raw();
    std::size_t missing = firstElements_.size();
    pugi::xml_node n = top.first_child();
    while (n && missing > 0) {
        if (IsElement(n)) {
            for (auto& [name, found] : firstElements_)
                if (!found && NameIs(n.name(), name)) {
                    found = TXmlNode(n);
                    --missing;
                }
        }
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && !n.next_sibling() && n != top)
            n = n.parent();
        if (!n || n == top)
            break;
        n = n.next_sibling();
    }
}

TXmlNode TXmlDocument::IndexedFirstElement(std::string_view name, bool& indexed) const {
    for (const auto& [key, found] : firstElements_)
        if (text::SameText(key, name)) {
            indexed = true;
            return found;
        }
    indexed = false;
    return {};
}

void TXmlDocument::SetIndexedFirstElement(std::string_view name, TXmlNode element) {
    for (auto& [key, found] : firstElements_)
        if (text::SameText(key, name)) {
            found = element;
            return;
        }
    firstElements_.emplace_back(std::string(name), element);
}

void TXmlDocument::Clear() {
    firstElements_.clear();
    doc_.reset();
    buffer_.clear();
    buffer_.shrink_to_fit();
    encoding_.clear();
    hadBom_ = false;
    FromContainer = false;
}

} // namespace xml
