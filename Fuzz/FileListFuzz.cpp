// FileList.ini of any bytes over a resource folder: only ".Dat" files inside the folder are
// loaded. A table file inside and one beside the folder (reachable by "..", or by its absolute
// path) tell which were read.

#include "FuzzSupport.h"
#include "Host/TableSource.h"
#include "Module/uWareInfoFileClass.h"

namespace {

std::string TableFile(const std::string& name) {
    return WriteTableFile(ParseTableSource("[" + name + "]\nID:String:8\n1\n"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        const auto root = fuzz::Folder() / "FileList";
        fuzz::WriteFile(root / "Resource/Inside.Dat", TableFile("INSIDE"));
        fuzz::WriteFile(root / "Resource/Sub/Deeper.Dat", TableFile("DEEPER"));
        fuzz::WriteFile(root / "Outside.Dat", TableFile("OUTSIDE"));
        return root / "Resource";
    }();
    fuzz::WriteFile(folder / "FileList.ini",
                    std::string_view(reinterpret_cast<const char*>(data), size));
    TDataResourceManager manager;
    manager.LoadFromFolder(folder.string() + "/");
    fuzz::Check(manager.FindTable("OUTSIDE") == nullptr);
    for (std::size_t i = 0; i < manager.TableCount(); ++i)
        fuzz::Check(manager.FindTable(manager.TableName(i)) != nullptr);
    return 0;
}
