// The guide file reader over any bytes: the file is read with its include lines (from a host
// folder holding a guide of its own, and refused outside it), then built into a tree view for
// two trade types with a menu table. Afterwards every node carries its record and the tree holds
// no more nodes than its lines allow (a top line with inner blanks is also a child of the one
// before it, so n lines make at most n(n+1)/2 nodes), and the conditions answer.

#include "Host/TableSource.h"
#include "Module/uWareInfoFileClass.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Vcl/TreeView.h"
#include "Screens/uInitTreeView.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::string Folder;

class TFuzzGuide : public TInitTreeView {
protected:
    std::string HostFolder() const override { return Folder + "host/"; }
};

// The menu table as a table file of the host brings it.
std::unique_ptr<TDataResourceManager> MenuTable() {
    auto tables = std::make_unique<TDataResourceManager>();
    tables->LoadBytes(WriteTableFile(ParseTableSource(
        "[TB_WH_CLIENTMENULIST]\nLISTID:String:10 | TRADETYPE:String:4 | NEWNAME:String:40 | "
        "ICONID:Integer | ACTIVEICONID:Integer | ISVISIBLE:Integer\n"
        "1|JX|一|1|2|1\n2|JX|二|0|0|0\n3|XH| 三 |3|4|1\n")));
    return tables;
}

int CountNodes(const vcl::TTreeNodes& nodes) {
    int n = 0;
    for (const vcl::TTreeNode* node = nodes.GetFirstNode(); node; node = node->GetNext()) {
        Check(NodeDateOf(node) != nullptr);
        Check(NodeDateOf(node)->Caption == node->Text());
        ++n;
    }
    return n;
}

} // namespace

// Fontconfig keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libdbus\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "GuideTreeFuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole run
    Folder = (std::filesystem::temp_directory_path() / "guidetreefuzz").string() + "/";
    std::filesystem::create_directories(Folder + "host");
    std::ofstream(Folder + "host/Sub.Dat", std::ios::binary) << "  B,0,2\n  C,0,3\nEXP,Sub.Dat\n";
    std::ofstream(Folder + "host/flag", std::ios::binary) << "";
    std::ofstream(Folder + "Outside.Dat", std::ios::binary) << "X\n";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = Folder + "GuideTree.Dat";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    static const std::unique_ptr<TDataResourceManager> tables = MenuTable();
    data::TDataSet* menu = tables->FindTable("TB_WH_CLIENTMENULIST");
    static vcl::TComponentPtr<vcl::TRzTreeView> tree = vcl::CreateOwnerless<vcl::TRzTreeView>();
    TFuzzGuide guide;
    guide.Context = "0,华东";
    guide.LoadFromFile(file);
    std::size_t limit = 0;
    for (const std::string& line : guide.Lines()) {
        Check(line.find('\n') == std::string::npos);
        ++limit;
    }
    for (const char* tradeType : {"JX", "XH"}) {
        guide.RestrictList().Clear();
        guide.RestrictList().Add(static_cast<std::int32_t>(size % 5));
        const bool built = guide.BuildTree(tree.get(), tradeType, menu);
        Check(built == !guide.Lines().empty());
        if (built)
            Check(CountNodes(tree->Items()) <= static_cast<int>(limit * (limit + 1) / 2));
    }
    for (const std::string& line : guide.Lines())
        if (line.size() < 64)
            guide.CheckCondition(line); // answers, whatever the text
    return 0;
}
