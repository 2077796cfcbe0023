/*
 * Turns a comma-separated guide text into tree nodes. LoadFromFile gathers the lines and splices
 * in included files; BuildTree then stores the trade type and menu table and walks those lines, so
 * loading must come first. Each top-level line starts a scan of the lines below it for its
 * descendants, and AddLine decides for every line whether it becomes a node and with what record.
 * The restrict list and Context are read during the build, so changes to them show only after the
 * next one. The module-wide loaders at the end keep this state between builds.
 */
#include "Screens/uInitTreeView.h"

#include "Module/uCommonFuncs.h"
#include "Module/uPathsClass.h"
#include "Module/uShare.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Text/StringList.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/TreeView.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The fields of a guide line: split at every comma, at least eleven, each trimmed.
constexpr std::size_t GuideFieldCount = 11;

// Holds views into the line, so the line must outlive it. "a, b" gives "a" and "b" and leaves the
// other nine fields empty; text after an eleventh comma is dropped.
struct TGuideFields {
    std::array<std::string_view, GuideFieldCount> Field{};

    explicit TGuideFields(std::string_view line) {
        std::size_t n = 0, start = 0;
        while (n < GuideFieldCount) {
            const std::size_t comma = line.find(',', start);
            const std::string_view part =
                line.substr(start, comma == std::string_view::npos ? line.npos : comma - start);
            Field[n++] = text::TrimView(part);
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
    }
    std::string_view Text(std::size_t i) const { return Field[i]; }
    // The default stands in for an empty field as well as for one that is no number.
    std::int32_t Int(std::size_t i, std::int32_t def) const {
        return text::StrToIntDef(Field[i], def);
    }
};

// The text after the first `count` characters (UTF-8 sequences count as one).
std::string_view AfterCharacters(std::string_view s, std::size_t count) {
    // With a count of 4, "EXP:more.dat" gives "more.dat", whatever the fourth character is. A text
    // shorter than the count gives an empty view.
    std::size_t p = 0;
    while (count > 0 && p < s.size()) {
        ++p;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are passed over without
        // being counted.
        while (p < s.size() && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80)
            ++p;
        --count;
    }
    return s.substr(p);
}

bool IsIncludeLine(std::string_view trimmed) {
    return trimmed.size() >= 3 && text::StartsText("EXP", trimmed);
}

std::vector<std::string> ReadLines(const std::string& path) {
    text::TStringList lines;
    lines.LoadFromFile(path);
    return lines.Strings();
}

bool StartsWithTwoBlanks(std::string_view line) {
    return line.size() >= 2 && line[0] == ' ' && line[1] == ' ';
}

} // namespace

int GuideLineDepth(std::string_view line) {
    const std::string_view cut = text::TrimRightView(line);
    return static_cast<int>(std::count(cut.begin(), cut.end(), ' '));
}

// The pointer form of any_cast answers null instead of throwing when the node holds no record. The
// record stays the node's own, so the pointer must not be kept beyond the node or a later SetData.
const TNodeDate* NodeDateOf(const vcl::TTreeNode* node) {
    return node ? std::any_cast<TNodeDate>(&node->Data()) : nullptr;
}

int TRestrictList::IndexOf(std::int32_t id) const {
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    return it == ids_.end() ? -1 : static_cast<int>(it - ids_.begin());
}

// TInitGuideBase --------------------------------------------------------------------------------

TInitGuideBase::TInitGuideBase() {
    const std::string file = FindFileInFolder(GetModulePath(), "GuideTree.XML");
    if (file.empty())
        return;
    try {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        auto doc = std::make_unique<xml::TXmlDocument>();
        doc->LoadFromMemory(bytes);
        // Handed over only after a full load, so GuideXml() stays null when parsing throws.
        guideXml_ = std::move(doc);
    } catch (const std::exception&) {
        // Nothing reads the document: a damaged one is as good as none.
    }
}

TInitGuideBase::~TInitGuideBase() = default;

std::string TInitGuideBase::HostFolder() const {
    std::string folder;
    if (ModuleHost)
        ModuleHost->GetAppPath(folder);
    return IncludeTrailingSlash(folder);
}

void TInitGuideBase::LoadFromFile(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec))
        return;
    // Filled aside and moved into lines_ at the very end, so an exception from reading the main
    // file leaves the earlier guide whole.
    std::vector<std::string> lines;
    const std::string hostFolder = HostFolder();
    for (std::string& line : ReadLines(fileName)) {
        const std::string_view trimmed = text::TrimView(line);
        if (!IsIncludeLine(trimmed)) {
            lines.push_back(std::move(line));
            continue;
        }
        // Only a file inside the host's folder is read; a missing or unreadable one adds
        // nothing, and its own include lines stay as they are.
        const std::string include =
            FindFileInFolder(hostFolder, text::TrimView(AfterCharacters(trimmed, 4)));
        if (include.empty())
            continue;
        try {
            // Included lines keep their own blanks, so they hang under whichever node before the
            // include line fits their depth.
            std::vector<std::string> included = ReadLines(include);
            std::move(included.begin(), included.end(), std::back_inserter(lines));
        } catch (const std::exception&) {
        }
    }
    lines_ = std::move(lines);
}

bool TInitGuideBase::CheckCondition(std::string_view condition) const {
    condition = text::TrimView(condition);
    if (condition.empty())
        return true;
    // With Context "A1" and trade type "2" the text searched is "A1,2". The search is for a
    // substring, so "A1", "X|A1" and also "1" hold.
    const std::string context = Context + "," + tradeType_;
    const auto occurs = [&context](std::string_view part) {
        // An empty part would be found in any text; the test keeps a condition such as "X||Y" from
        // holding because of its gap.
        return !part.empty() && context.find(part) != std::string::npos;
    };
    if (condition.find('|') == std::string_view::npos) {
        if (occurs(condition))
            return true;
    } else {
        std::size_t start = 0;
        while (true) {
            const std::size_t bar = condition.find('|', start);
            if (occurs(text::TrimView(condition.substr(
                    start, bar == std::string_view::npos ? condition.npos : bar - start))))
                return true;
            if (bar == std::string_view::npos)
                break;
            start = bar + 1;
        }
    }
    // The file looked for is named by the whole condition, bars included, not by its single
    // alternatives.
    return !FindFileInFolder(HostFolder(), condition).empty();
}

// Although const, it moves the table's current record, and AddLine reads the override fields from
// there straight after a true answer.
bool TInitGuideBase::FindOverride(std::string_view idText, std::string_view tradeType) const {
    if (!override_ || !override_->Active() || !override_->FindField("LISTID") ||
        !override_->FindField("TRADETYPE"))
        return false;
    // The keys must stand in the same order as the field names passed to Locate.
    const std::array<std::string_view, 2> keys{idText, tradeType};
    return override_->Locate("LISTID;TRADETYPE", keys);
}

// TInitTreeView ---------------------------------------------------------------------------------

bool TInitTreeView::BuildTree(vcl::TCustomTreeView* tree, std::string_view tradeType,
                              data::TDataSet* overrides) {
    // Stored before the checks below, so they are replaced even when the answer is false.
    tradeType_ = std::string(tradeType);
    override_ = overrides;
    if (tree)
        tree_ = tree;
    if (!tree_ || lines_.empty())
        return false;
    built_ = Build();
    return built_;
}

vcl::TCustomTreeView* TInitTreeView::TreeView() const {
    return tree_.data();
}

bool TInitTreeView::Build() {
    vcl::TTreeNodes& nodes = tree_->Items();
    nodes.Clear();
    nodes.BeginUpdate();
    // Ends the update in its destructor, so the tree view is released even if adding a node
    // throws.
    struct EndUpdate {
        vcl::TTreeNodes& n;
        ~EndUpdate() { n.EndUpdate(); }
    };
    {
        EndUpdate end{nodes};
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const std::string_view line = text::TrimRightView(lines_[i]);
            // Indented lines are reached only through AddChildren of the top-level line above
            // them. When that line is left out, its whole branch is left out too.
            if (StartsWithTwoBlanks(line))
                continue;
            if (vcl::TTreeNode* node = AddLine(nullptr, line))
                AddChildren(node, i, 2);
        }
    }
    // Runs after the inner block has ended the update; of the top-level nodes, only the first is
    // expanded, with all its descendants.
    if (vcl::TTreeNode* first = nodes.GetFirstNode())
        first->Expand(true);
    return true;
}

void TInitTreeView::AddChildren(vcl::TTreeNode* parent, std::size_t index, int depth) {
    // The nodes whose children are looked for now, innermost last, each with the depth of its
    // children. A line less deep than the innermost ends it; one deeper belongs to no node.
    struct TLevel {
        vcl::TTreeNode* Node;
        int Depth;
    };
    // For depths 2, 4, 2 the first line goes under the parent and pushes a level of 4, the second
    // goes under that node and pushes 6, and the third pops both and goes under the parent again.
    std::vector<TLevel> levels{{parent, depth}};
    for (std::size_t j = index + 1; j < lines_.size(); ++j) {
        const std::string_view line = text::TrimRightView(lines_[j]);
        const int d = static_cast<int>(std::count(line.begin(), line.end(), ' '));
        while (!levels.empty() && d < levels.back().Depth)
            levels.pop_back();
        // A line shallower than the starting depth empties the stack and ends this branch; Build
        // goes on from there.
        if (levels.empty())
            return;
        // This also drops the children of a left-out node: it was never pushed, so with 2
        // innermost its child at depth 4 does not match.
        if (d != levels.back().Depth)
            continue;
        if (vcl::TTreeNode* node = AddLine(levels.back().Node, line))
            levels.push_back({node, d + 2});
    }
}

vcl::TTreeNode* TInitTreeView::AddLine(vcl::TTreeNode* parent, std::string_view line) {
    const TGuideFields f(line);
    // A missing or unreadable id becomes 0, so restricting id 0 leaves out all such lines.
    const std::int32_t id = f.Int(2, 0);
    if (restrict_.IndexOf(id) >= 0)
        return nullptr;
    if (!f.Text(8).empty() && !CheckCondition(f.Text(8)))
        return nullptr;
    TNodeDate date;
    // A matching menu record takes over caption, icons and visibility from the line; id, kind,
    // condition, target and parameter still come from the line.
    if (FindOverride(f.Text(2), tradeType_)) {
        // A column the table lacks reads as 0, so without ISVISIBLE every node with a menu record
        // is hidden.
        const auto integer = [this](std::string_view name) -> std::int32_t {
            const data::TField* field = override_->FindField(name);
            return field ? static_cast<std::int32_t>(field->AsInteger()) : 0;
        };
        date.Visible = integer("ISVISIBLE");
        if (date.Visible == 0)
            return nullptr;
        const data::TField* name = override_->FindField("NEWNAME");
        date.Caption = name ? text::Trim(name->AsString()) : std::string();
        date.ImageIndex = integer("ICONID");
        date.SelectedIndex = integer("ACTIVEICONID");
    } else {
        // The default of 1 lets a line with no value here through; a written 0 hides it.
        if (f.Int(6, 1) == 0)
            return nullptr;
        date.Caption = std::string(f.Text(0));
        date.ImageIndex = f.Int(4, 0);
        date.SelectedIndex = f.Int(5, 0);
        date.Visible = f.Int(6, 0);
    }
    date.Value1 = f.Int(1, 0);
    date.NodeID = id;
    date.Value3 = f.Int(3, 0);
    date.Kind = f.Int(7, 0);
    date.Condition = std::string(f.Text(8));
    date.Target = std::string(f.Text(9));
    date.Param = std::string(f.Text(10));
    vcl::TTreeNode* node = tree_->Items().AddChild(parent, date.Caption);
    node->SetImageIndex(date.ImageIndex);
    node->SetSelectedIndex(date.SelectedIndex);
    // Comes last because the move empties the record, whose caption and icon indices are used just
    // above.
    node->SetData(std::move(date));
    return node;
}

// The module-wide loaders -----------------------------------------------------------------------

namespace {
struct TGuideLoaders {
    std::unique_ptr<TInitTreeView> Tree;
    std::unique_ptr<TInitOutBar> OutBar;
    std::unique_ptr<TInitGroupBar> GroupBar;
};
// A static inside the function is made at the first call, so the loaders do not depend on the
// order in which other globals start up.
TGuideLoaders& Loaders() {
    static TGuideLoaders loaders;
    return loaders;
}
// Each loader is made separately, so asking for the tree loader does not construct the two bar
// loaders.
template <class T> T& MadeOnFirstUse(std::unique_ptr<T>& loader) {
    if (!loader)
        loader = std::make_unique<T>();
    return *loader;
}
} // namespace

TInitTreeView& GuideTree() {
    return MadeOnFirstUse(Loaders().Tree);
}

TInitOutBar& GuideOutBar() {
    return MadeOnFirstUse(Loaders().OutBar);
}

TInitGroupBar& GuideGroupBar() {
    return MadeOnFirstUse(Loaders().GroupBar);
}

// Destroys all three loaders, so references obtained earlier must no longer be used. A later call
// makes a fresh loader without lines, context or restricted ids.
void FreeGuideLoaders() {
    Loaders() = TGuideLoaders{};
}
