#pragma once
// The XML document the module's data files are read into: parsed from memory and written to
// memory, element and attribute order kept, names found without regard to case. A document in a
// Chinese code page (by its declaration, or by bytes that are not UTF-8) is held as UTF-8 and
// written back in the encoding it was read in.

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xml {

class EXmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that could not be opened or read; Reason is the system's.
class EXmlReadError : public EXmlError {
public:
    EXmlReadError(const std::string& fileName, std::string reason)
        : EXmlError("cannot read " + fileName + ": " + reason), reason_(std::move(reason)) {}
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// A handle to one element of a document; empty when no element was found. Copies share the
// element, which lives as long as its document.
class TXmlNode {
public:
    TXmlNode() = default;
    explicit TXmlNode(pugi::xml_node node) : node_(node) {}

    explicit operator bool() const { return node_.type() == pugi::node_element; }
    bool operator==(const TXmlNode& other) const { return node_ == other.node_; }

    std::string_view Name() const { return node_.name(); }
    void SetName(std::string_view name) const;

    // The value of the first attribute of that name (without regard to case); empty when absent.
    std::string_view AttributeByName(std::string_view name) const;
    bool HasAttribute(std::string_view name) const;
    // values[i] := AttributeByName(names[i]) for every name, in one pass over the attributes.
    void ReadAttributes(std::span<const std::string_view> names,
                        std::span<std::string_view> values) const;
    // Sets the first attribute of that name, or appends one.
    void SetAttribute(std::string_view name, std::string_view value) const;

    // Child elements only: text, comments and declarations are passed over.
    std::size_t ElementCount() const;
    TXmlNode FirstElement() const;
    TXmlNode NextSibling() const;
    TXmlNode ElementByName(std::string_view name) const;
    // Depth-first in document order over every element below this one.
    TXmlNode FindDescendant(std::string_view name) const;
    TXmlNode AddElement(std::string_view name) const;

    template <typename F> void ForEachElement(F&& f) const {
        // type() is node_null past the last child: one call a node tells both.
        for (pugi::xml_node n = node_.first_child();; n = n.next_sibling()) {
            const pugi::xml_node_type type = n.type();
            if (type == pugi::node_null)
                break;
            if (type == pugi::node_element)
                f(TXmlNode(n));
        }
    }

    std::string Text() const { return node_.text().get(); }
    void SetText(std::string_view text) const;

    pugi::xml_node Raw() const { return node_; }

private:
    mutable pugi::xml_node node_; // a handle: changing the element does not change the handle
};

// Bytes for a document to be parsed from in place: made to size without being zeroed first,
// since they are read into at once.
class TByteBuffer {
public:
    TByteBuffer() = default;
    explicit TByteBuffer(std::size_t size)
        : data_(std::make_unique_for_overwrite<char[]>(size)), size_(size) {}

    char* Data() { return data_.get(); }
    std::size_t Size() const { return size_; }
    std::string_view View() const { return {data_.get(), size_}; }
    // Keeps the first `size` bytes.
    void Truncate(std::size_t size) { size_ = std::min(size_, size); }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

class TXmlDocument {
public:
    TXmlDocument() = default;
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    // Replaces the document by the parsed bytes; throws EXmlError with the parser's message
    // (and keeps an empty document) when they are not well-formed XML with one root element.
    void LoadFromMemory(std::string_view bytes);
    // The same, taking over the bytes from `offset` on without copying them.
    void LoadFromBuffer(TByteBuffer bytes, std::size_t offset = 0);
    // The document's text in the encoding it was read in (UTF-8 for a new document).
    std::string SaveToMemory() const;

    TXmlNode Root() const;
    // Makes the root element when the document has none.
    TXmlNode EnsureRoot(std::string_view name);
    void Clear();

    // Finds the first element of each name below the root (depth-first, without regard to case)
    // in one walk and keeps the answers: readers that share the document look their sections up
    // here instead of walking again. Kept until the document is loaded again or cleared; a caller
    // that adds an element of an indexed name before the indexed one must index again.
    void IndexFirstElements(std::span<const std::string_view> names);
    // Names to index as by IndexFirstElements at every load, from the start tags of the text
    // (which costs less than a walk over the parsed tree). Kept over loads.
    void IndexOnLoad(std::span<const std::string_view> names);
    // The indexed element of that name (empty when the walk found none); `indexed` tells whether
    // the name was indexed at all.
    TXmlNode IndexedFirstElement(std::string_view name, bool& indexed) const;
    void SetIndexedFirstElement(std::string_view name, TXmlNode element);

    // The encoding the text was read in: empty for UTF-8, else an iconv name.
    const std::string& Encoding() const { return encoding_; }
    void SetEncoding(std::string_view encoding) { encoding_ = encoding; }

    // Set when the document was read from the protected container (and is written back as one).
    bool FromContainer = false;

private:
    void IndexByWalk();
    void IndexFromStartTags(std::string_view parsed, const std::vector<const char*>& candidates);
    bool ElementNamedAt(std::string_view parsed, const char* name, pugi::xml_node& element) const;

    // The parsed text the document points into: the bytes as read, or their conversion to UTF-8.
    TByteBuffer buffer_;
    std::string converted_;
    std::vector<std::string> indexOnLoad_;
    std::vector<std::pair<std::string, TXmlNode>> firstElements_;
    pugi::xml_document doc_;
    std::string encoding_;
    bool hadBom_ = false;
};

} // namespace xml
