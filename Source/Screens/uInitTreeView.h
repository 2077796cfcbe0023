#pragma once
// The navigation guide: the guide file ("GuideTree.Dat", one node a line, indentation for the
// tree, "EXP" lines pulling in further files, conditions on the trader's firm and the trading
// mode) read into a tree view, with a menu table that renames, re-icons or hides nodes per
// trading mode. Each tree node owns a TNodeDate record that says what opening it does.

#include "Platform/Xml/XmlDocument.h"

#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class TDataSet;
}
namespace vcl {
class TCustomTreeView;
class TTreeNode;
} // namespace vcl

// The record of one navigation node.
struct TNodeDate {
    std::string Caption;
    std::int32_t Value1 = 0;
    std::int32_t NodeID = 0;
    std::int32_t Value3 = 0;
    std::int32_t ImageIndex = 0;
    std::int32_t SelectedIndex = 0;
    std::int32_t Visible = 0;
    std::int32_t Kind = 0;
    std::string Condition;
    std::string Target;
    std::string Param;
};

// The record a tree node owns; null for a node without one.
const TNodeDate* NodeDateOf(const vcl::TTreeNode* node);

// Node ids left out of the tree.
class TRestrictList {
public:
    void Clear() { ids_.clear(); }
    void Add(std::int32_t id) { ids_.push_back(id); }
    // The position of the id; -1 when absent.
    int IndexOf(std::int32_t id) const;
    int Count() const { return static_cast<int>(ids_.size()); }

private:
    std::vector<std::int32_t> ids_;
};

class TInitGuideBase {
public:
    // Empty lines and restrict list, no context and trade type; "GuideTree.XML" of the module's
    // folder is read when it is there (nothing else reads it).
    TInitGuideBase();
    TInitGuideBase(const TInitGuideBase&) = delete;
    TInitGuideBase& operator=(const TInitGuideBase&) = delete;
    virtual ~TInitGuideBase();

    // Replaces the lines by the file's, with its include lines replaced by the lines of the files
    // they name in the host program's folder; a missing file changes nothing. A file that cannot
    // be read raises and leaves the lines as they were.
    virtual void LoadFromFile(const std::string& fileName);

    // The trader's firm context the conditions are tested against (before the trade type).
    std::string Context;

    const std::vector<std::string>& Lines() const { return lines_; }
    void SetLines(std::vector<std::string> lines) { lines_ = std::move(lines); }
    TRestrictList& RestrictList() { return restrict_; }
    const std::string& TradeType() const { return tradeType_; }
    data::TDataSet* OverrideDataSet() const { return override_; }
    bool Built() const { return built_; }
    // The document of "GuideTree.XML"; null without that file.
    const xml::TXmlDocument* GuideXml() const { return guideXml_.get(); }

    // An empty condition holds always. Otherwise it holds when the condition, or one of its
    // alternatives split at "|" and trimmed, occurs in the context, a comma and the trade type,
    // or else when a file of that name lies in the host program's folder.
    bool CheckCondition(std::string_view condition) const;
    // Moves the menu table to the record of that node id and trade type; false when there is
    // none (or no table).
    bool FindOverride(std::string_view idText, std::string_view tradeType) const;

protected:
    // The host program's folder, where included files and condition files lie.
    virtual std::string HostFolder() const;

    std::vector<std::string> lines_;
    TRestrictList restrict_;
    std::string tradeType_;
    data::TDataSet* override_ = nullptr;
    bool built_ = false;
    std::unique_ptr<xml::TXmlDocument> guideXml_;
};

// Builds the tree of the guide lines into a tree view.
class TInitTreeView : public TInitGuideBase {
public:
    // Keeps the trade type and the menu table (not owned); a tree view given replaces the kept
    // one, which is held weakly: a tree view that was freed is never touched. False without a
    // tree view or without lines; otherwise the tree is built and the answer is true.
    bool BuildTree(vcl::TCustomTreeView* tree, std::string_view tradeType,
                   data::TDataSet* overrides);
    vcl::TCustomTreeView* TreeView() const;

protected:
    bool Build();
    // The lines after `index` at `depth` become children of `parent`, and theirs theirs.
    void AddChildren(vcl::TTreeNode* parent, std::size_t index, int depth);
    // The node of one line under the parent (at the top level for none); null when the line is
    // left out.
    vcl::TTreeNode* AddLine(vcl::TTreeNode* parent, std::string_view line);

private:
    QPointer<vcl::TCustomTreeView> tree_;
};

// Loaders that read guide files like their base and build no control.
class TInitOutBar : public TInitGuideBase {
public:
    std::vector<std::vector<std::byte>> Items;
    int ItemIndex = -1;
};

class TInitGroupBar : public TInitGuideBase {
public:
    std::vector<std::vector<std::byte>> Items;
    int ItemIndex = -1;
};

// The module-wide loaders, made on first use and freed when the library goes; the order tree and
// the message view build with GuideTree.
TInitTreeView& GuideTree();
TInitOutBar& GuideOutBar();
TInitGroupBar& GuideGroupBar();
void FreeGuideLoaders();

// The depth of a guide line: its blanks, trailing ones cut off.
int GuideLineDepth(std::string_view line);
