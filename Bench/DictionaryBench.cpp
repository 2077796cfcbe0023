// The dictionary's costs: loading through the four readers against pugixml parsing the same
// bytes once, building a request, and looking up a message text.

#include "Host/HostStandIn.h"
#include "Module/uParamsBase.h"
#include "Module/uProtocolManager.h"
#include "Module/uShare.h"
#include "Module/uXMLManager.h"
#include "Platform/Xml/XmlContainer.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A dictionary of `messages` message items, `protocols` protocols of 10 fields and `grids` grids
// of 12 columns, indented like the sample dictionary (20,000, 500 and 300 make about 5 MB).
std::string GenerateDictionary(int messages, int protocols, int grids) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n  <Dict>\n"
                    "    <Entry Code=\"Message\" Name=\"提示信息\" AllowEdit=\"False\">\n";
    for (int i = 0; i < messages; ++i)
        x += "      <Item Code=\"m" + std::to_string(i) +
             "\" Desc=\"委托成功,委托号:%s,项目:%s %s,金额:%s,请在委托查询中查看委托的处理结果,"
             "如有疑问请联系客服 " +
             std::to_string(i) + "\"/>\n";
    x += "    </Entry>\n  </Dict>\n  <String>\n    <Entry Code=\"Values\">\n"
         "      <Item Code=\"v1\" Desc=\"v\"/>\n    </Entry>\n  </String>\n  <Grid>\n";
    for (int g = 0; g < grids; ++g) {
        x += "    <Entry Code=\"GD_" + std::to_string(g) + "\" Name=\"网格\" AllowEdit=\"True\">\n";
        for (int c = 0; c < 12; ++c)
            x += "      <Column AEntityID=\"F" + std::to_string(c) +
                 "\" TableName=\"TB_JX_WARE\" "
                 "FieldName=\"FIELD" +
                 std::to_string(c) + "\" FieldDesc=\"字段说明" + std::to_string(c) +
                 "\" DataField=\"FIELD" + std::to_string(c) +
                 "\" Visible=\"True\" SysVisible=\"True\" ColIndex=\"" + std::to_string(c) +
                 "\" ColWidth=\"80\" FieldType=\"3\" FieldSize=\"30\" Alignment=\"1\" "
                 "DisplayFormat=\"###,##0.00\"/>\n";
        x += "    </Entry>\n";
    }
    x += "  </Grid>\n  <Protocol>\n";
    for (int p = 0; p < protocols; ++p) {
        x += "    <Entry Code=\"PL_" + std::to_string(p) +
             "\" Name=\"协议\" MainType=\"17\" SubType=\"" + std::to_string(p % 256) + "\">\n";
        for (int f = 0; f < 10; ++f)
            x += "      <Field EntityID=\"FIELD" + std::to_string(f) + "\" FieldName=\"FIELD" +
                 std::to_string(f) + "\" FieldDesc=\"字段" + std::to_string(f) +
                 "\" Usable=\"True\" Need=\"" + (f < 5 ? "True" : "False") + "\" ColIndex=\"" +
                 std::to_string(f) + "\" FieldType=\"0\" FieldSize=\"30\" Expressions=\"" +
                 (f < 2 ? "&lt;TRADERID&gt;" : "") + "\"/>\n";
        x += "    </Entry>\n";
    }
    x += "  </Protocol>\n  <FunctionCode>\n    <Entry Code=\"QueryFrame\">\n"
         "      <Function FunctionCode=\"Q\"/>\n    </Entry>\n  </FunctionCode>\n</Root>\n";
    return x;
}

struct BenchFolder {
    fs::path path = fs::temp_directory_path() / ("jxbench-" + std::to_string(::getpid()));
    BenchFolder() { fs::create_directories(path); }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void LoadFourReaders(const std::string& file) {
    std::string name;
    auto document = TXMLBase::LoadDocument(file, name);
    TStringXML strings(document, name);
    TGridXML grids(document, name);
    TFunctionCodeXML functions(document, name);
    TProtocolManager protocols(document, name);
    benchmark::DoNotOptimize(strings.Entries().size() + grids.Entries().size() +
                             functions.Entries().size() + protocols.Entries().size());
}

double Seconds(std::chrono::steady_clock::time_point from,
               std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The dictionary as the module reads it: the plain file (the bytes pugixml parses) and the same
// document in the protected container, whose checksum reads every byte in one dependent chain.
void BM_DictionaryLoad(benchmark::State& state) {
    BenchFolder folder;
    const std::string xmlText = GenerateDictionary(20000, 500, 300);
    const std::string plainFile = (folder.path / "JXModule.xml").string();
    const std::string containerFile = (folder.path / "JXModule.dat").string();
    xml::ReplaceFileContent(plainFile, xmlText);
    xml::ReplaceFileContent(containerFile, xml::PackContainer(xmlText, xml::ContainerKey()));
    double plain = 0, container = 0, reference = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_buffer(xmlText.data(), xmlText.size()));
        }
        const auto t1 = std::chrono::steady_clock::now();
        LoadFourReaders(plainFile);
        const auto t2 = std::chrono::steady_clock::now();
        LoadFourReaders(containerFile);
        const auto t3 = std::chrono::steady_clock::now();
        reference += Seconds(t0, t1);
        plain += Seconds(t1, t2);
        container += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t1, t2));
    }
    state.counters["vs_pugixml"] = plain / reference;
    state.counters["container_vs_pugixml"] = container / reference;
    state.counters["dictionary_MB"] = static_cast<double>(xmlText.size()) / 1e6;
}
BENCHMARK(BM_DictionaryLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BuildRequest(benchmark::State& state) {
    HostStandIn host;
    host.values["Trade.Password"] = "pw";
    ModuleHost = com::ComPtr<IModuleHost>(&host);
    Params().User().TraderID = "T001";
    Params().User().FirmID = "F01";
    TProtocolManager protocols(std::string(JX_SOURCE_DIR) + "/Data/JXModule.xml");
    const TProtInfo* order = nullptr;
    if (!protocols.FindProtocol("PL_Order", order) || order->Items.size() != 5) {
        state.SkipWithError("PL_Order with five fields is missing");
        return;
    }
    std::string body, error;
    for (auto _ : state) {
        protocols.BuildRequest("PL_Order",
                               "PCODE=A1\x01"
                               "APPMONEY=5000.00",
                               body, error);
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    FreeParams();
    ModuleHost.Reset();
}
BENCHMARK(BM_BuildRequest);

void BM_MessageLookup(benchmark::State& state) {
    BenchFolder folder;
    const int items = static_cast<int>(state.range(0));
    fs::create_directories(folder.path / "JXModule");
    xml::ReplaceFileContent((folder.path / "JXModule" / "JXModule.dat").string(),
                            GenerateDictionary(items, 1, 1));
    TParams params;
    params.Paths().SetFolders(folder.path.string() + "/", folder.path.string(), "");
    params.Paths().SetModuleName("JXModule");
    params.CreateDictionaries();
    const TMessageClass& message = *params.Message();
    // The same 200 codes at either size, spread over the dictionary.
    std::vector<std::string> codes;
    for (int i = 0; i < 200; ++i)
        codes.push_back(std::string(1, 'm').append(std::to_string(i * (items / 200))));
    std::size_t n = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const std::string& code : codes)
            benchmark::DoNotOptimize(message.GetText(code));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        n += codes.size();
    }
    state.counters["lookup_ns"] = seconds * 1e9 / static_cast<double>(n);
}
BENCHMARK(BM_MessageLookup)->Arg(200)->Arg(20000);

} // namespace

BENCHMARK_MAIN();
