#include "Platform/Xml/XmlDocument.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <functional>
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
// the C string first; names mostly match exactly, so bytes are compared as they stand first.
bool NameIs(const char* s, std::string_view name) {
    for (char c : name) {
        const char d = *s;
        if (d != c && (d == '\0' || text::AsciiUpper(d) != text::AsciiUpper(c)))
            return false;
        ++s;
    }
    return *s == '\0';
}

// A node's name exactly as `name` is spelled. Names are a few bytes: a loop here costs less than
// a call to the library's compare. It stops at the node name's end, which is never read past.
bool SpelledAs(const char* s, std::string_view name) {
    for (char c : name) {
        if (*s != c || c == '\0')
            return false;
        ++s;
    }
    return *s == '\0';
}

// The positions of the names after each '<' that begin like one of `names` (without regard to
// case), in text order.
std::vector<const char*> StartTagsLike(std::string_view text,
                                       const std::vector<std::string>& names) {
    bool firstLetters[256] = {};
    for (const std::string& name : names)
        if (!name.empty()) {
            firstLetters[static_cast<unsigned char>(text::AsciiUpper(name[0]))] = true;
            firstLetters[static_cast<unsigned char>(text::AsciiLower(name[0]))] = true;
        }
    std::vector<const char*> found;
    const char* p = text.data();
    const char* const end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p))))) {
        if (++p == end)
            break;
        if (!firstLetters[static_cast<unsigned char>(*p)])
            continue;
        const std::string_view rest(p, static_cast<std::size_t>(end - p));
        for (const std::string& name : names)
            if (!name.empty() && text::StartsText(name, rest)) {
                found.push_back(p);
                break;
            }
    }
    return found;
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
    const std::size_t tracked = std::min<std::size_t>(n, 64); // names past 64: one by one
    std::uint64_t found = 0;
    for (std::size_t i = 0; i < n; ++i)
        values[i] = {};
    // Elements of one kind usually list their attributes in the same order as `names`: each
    // search starts after the last name found, so that most attributes cost one comparison.
    std::size_t next = 0;
    for (pugi::xml_attribute a = node_.first_attribute(); tracked > 0; a = a.next_attribute()) {
        // A parsed attribute always has a name: an empty one is mostly the end of the list.
        const char* attr = a.name();
        if (*attr == '\0' && !a)
            break;
        // The name expected next, spelled as listed: compared as a whole, not byte by byte.
        if (!(found & (std::uint64_t{1} << next)) && SpelledAs(attr, names[next])) {
            values[next] = a.value();
            found |= std::uint64_t{1} << next;
            next = next + 1 == tracked ? 0 : next + 1;
            continue;
        }
        for (std::size_t step = 0; step < tracked; ++step) {
            std::size_t i = next + step;
            if (i >= tracked)
                i -= tracked;
            if (!(found & (std::uint64_t{1} << i)) && NameIs(attr, names[i])) {
                values[i] = a.value();
                found |= std::uint64_t{1} << i;
                next = i + 1 == tracked ? 0 : i + 1;
                break;
            }
        }
    }
    for (std::size_t i = tracked; i < n; ++i)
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
    ForEachElement([&n](TXmlNode) { ++n; });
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
    TByteBuffer copy(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.Data());
    LoadFromBuffer(std::move(copy));
}

void TXmlDocument::LoadFromBuffer(TByteBuffer bytes, std::size_t offset) {
    Clear();
    std::string_view text = bytes.View().substr(std::min(offset, bytes.Size()));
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
    char* parsed = nullptr;
    if (!encoding.empty() && !text::SameText(encoding, "UTF-8")) {
        converted_ = text::ConvertToUtf8(text, encoding);
        text = converted_;
        parsed = converted_.data();
    } else {
        encoding.clear();
        parsed = bytes.Data() + (text.data() - bytes.View().data());
        buffer_ = std::move(bytes);
    }

    // Start tags spelled like a name to index, found while the text is still as it was read (the
    // in-place parse overwrites some of the '<' before names).
    std::vector<const char*> candidates;
    if (!indexOnLoad_.empty())
        candidates = StartTagsLike(text, indexOnLoad_);

    // Parsed in place: the document points into the buffer, which it never outlives.
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;
    const pugi::xml_parse_result result =
        doc_.load_buffer_inplace(parsed, text.size(), options, pugi::encoding_utf8);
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
    if (!indexOnLoad_.empty())
        IndexFromStartTags(text, candidates);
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

void TXmlDocument::IndexOnLoad(std::span<const std::string_view> names) {
    indexOnLoad_.assign(names.begin(), names.end());
}

void TXmlDocument::IndexFirstElements(std::span<const std::string_view> names) {
    firstElements_.clear();
    for (std::string_view name : names)
        firstElements_.emplace_back(std::string(name), TXmlNode());
    IndexByWalk();
}

// The element whose name starts at `name` in the parsed text, found by descending from the root
// through the children whose names come before it; empty when no element starts there (the tag
// was inside a comment, for instance). False when an element on the way has a name outside the
// text.
bool TXmlDocument::ElementNamedAt(std::string_view parsed, const char* name,
                                  pugi::xml_node& element) const {
    const std::less<const char*> before;
    const char* const first = parsed.data();
    const char* const last = first + parsed.size();
    element = {};
    pugi::xml_node parent = Root().Raw();
    for (;;) {
        pugi::xml_node candidate;
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (!IsElement(c))
                continue;
            const char* at = c.name();
            if (before(at, first) || !before(at, last))
                return false;
            if (before(name, at))
                break;
            candidate = c;
        }
        if (!candidate)
            return true;
        if (candidate.name() == name) {
            element = candidate;
            return true;
        }
        parent = candidate;
    }
}

// Every element's name follows a '<' in the text and the in-place parse leaves it where it was:
// the start tags spelled like a wanted name are looked up in the tree in text order, which is
// document order, instead of visiting every element.
void TXmlDocument::IndexFromStartTags(std::string_view parsed,
                                      const std::vector<const char*>& candidates) {
    firstElements_.clear();
    for (const std::string& name : indexOnLoad_)
        firstElements_.emplace_back(name, TXmlNode());
    for (const char* at : candidates) {
        pugi::xml_node element;
        if (!ElementNamedAt(parsed, at, element)) {
            IndexByWalk();
            return;
        }
        if (!element)
            continue;
        for (auto& [name, found] : firstElements_)
            if (!found && NameIs(element.name(), name))
                found = TXmlNode(element);
    }
}

void TXmlDocument::IndexByWalk() {
    for (auto& entry : firstElements_)
        entry.second = TXmlNode();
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
        if (const pugi::xml_node child = n.first_child()) {
            n = child;
            continue;
        }
        pugi::xml_node next = n.next_sibling();
        while (!next && n != top) {
            n = n.parent();
            if (!n || n == top)
                break;
            next = n.next_sibling();
        }
        n = next;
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
    buffer_ = TByteBuffer();
    converted_.clear();
    converted_.shrink_to_fit();
    encoding_.clear();
    hadBom_ = false;
    FromContainer = false;
}

} // namespace xml
