// The dictionary's costs: loading the shipped dictionary and a large one through the four readers
// against pugixml parsing the same text in place, building a request, and looking up a message
// text.

#include "BenchFolder.h"
#include "Host/HostStandIn.h"
#include "Module/uParamsBase.h"
#include "Module/uProtocolManager.h"
#include "Module/uShare.h"
#include "Module/uXMLManager.h"
#include "Platform/Xml/XmlContainer.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A dictionary of `messages` message items, `protocols` protocols of 10 fields and `grids` grids
// of 12 columns, indented like the sample dictionary (20,000, 500 and 300 make about 5 MB).
std::string GenerateDictionary(int messages, int protocols, int grids) {
    // The sections come in the order Dict, String, Grid, Protocol and FunctionCode. String and
    // FunctionCode hold one small entry each, so the size is set by the three arguments alone.
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n  <Dict>\n"
                    "    <Entry Code=\"Message\" Name=\"提示信息\" AllowEdit=\"False\">\n";
    // The codes run m0, m1, m2 and so on without gaps; BM_MessageLookup computes the codes it asks
    // for and depends on this numbering.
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
    // The remainder keeps SubType within 0 to 255: protocol 300 gets 44. With 500 protocols the
    // SubTypes therefore repeat under the one MainType, and only the Code stays unique.
    for (int p = 0; p < protocols; ++p) {
        x += "    <Entry Code=\"PL_" + std::to_string(p) +
             "\" Name=\"协议\" MainType=\"17\" SubType=\"" + std::to_string(p % 256) + "\">\n";
        // The first five fields are marked as needed, and the first two carry an expression. Its
        // angle brackets are written as entities because a bare < may not stand in an XML
        // attribute; the parser turns the value back into <TRADERID>.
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

// The text is parsed once and the four readers are built over the same document. They and the
// document are destroyed before the function returns, so a caller that times the call also pays
// for freeing them. The summed entry counts give the compiler a result it has to keep.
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

// Loading `file` through the four readers, against pugixml parsing `plain` (the file's plain
// text) in place from a copy made beforehand (the parse overwrites it): the ratio of the times.
double LoadVsPugixml(benchmark::State& state, const std::string& file, const std::string& plain) {
    // One buffer serves all iterations, so its allocation is never timed. It needs no closing zero
    // because the parser is given the length.
    std::vector<char> scratch(plain.size());
    double ours = 0, reference = 0;
    for (auto _ : state) {
        // The copy is renewed before the clock starts, since the previous pass left the parser's
        // changes in it.
        std::memcpy(scratch.data(), plain.data(), plain.size());
        auto t0 = std::chrono::steady_clock::now();
        {
            // The inner block destroys the document before the clock is read, so pugixml's time
            // includes freeing its tree, just as LoadFourReaders includes freeing its own.
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_buffer_inplace(scratch.data(), plain.size()));
        }
        reference += Seconds(t0, std::chrono::steady_clock::now());
        t0 = std::chrono::steady_clock::now();
        // This side starts from the file and so includes reading it, while pugixml starts from
        // text already in memory.
        LoadFourReaders(file);
        const double seconds = Seconds(t0, std::chrono::steady_clock::now());
        ours += seconds;
        // Only the readers' time is reported as the iteration's time. Benchmarks that call this
        // function must be registered with UseManualTime, or the copy and the reference parse
        // would be counted too.
        state.SetIterationTime(seconds);
    }
    // The quotient of the two sums, not a mean of ratios, so one odd iteration weighs little: 30
    // ms against 10 ms in total gives 3.
    return ours / reference;
}

// The dictionary the build ships, JXModule.dat in the protected container, read as the module
// reads it at login (checksum, unscramble, parse, the four readers), against pugixml parsing the
// plain text of the same dictionary in place.
void BM_DictionaryLoad(benchmark::State& state) {
    const std::string shipped = std::string(JX_BINARY_DIR) + "/bin/Data/JXModule/JXModule.dat";
    bool fromContainer = false;
    // Unpacked once ahead of the timing, only to give pugixml its plain text; the readers are
    // handed the file itself and unpack it anew in each iteration.
    const std::string plain = xml::UnpackContainer(xml::ReadFileBuffer(shipped).View(),
                                                   fromContainer, xml::ContainerKey());
    // A plain file would load as well but without the unpacking that is to be measured, so the run
    // is skipped instead of reporting a figure for something else.
    if (!fromContainer) {
        state.SkipWithError("the shipped dictionary is not a container");
        return;
    }
    state.counters["container_vs_pugixml"] = LoadVsPugixml(state, shipped, plain);
    state.counters["dictionary_kB"] = static_cast<double>(plain.size()) / 1e3;
}
// With manual time the minimum of one second counts the readers' loading alone; the reference
// parses come on top.
BENCHMARK(BM_DictionaryLoad)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A large plain dictionary of about 5 MB through the four readers, against pugixml parsing the
// same text in place.
void BM_LargeDictionaryLoad(benchmark::State& state) {
    // Declared first so that it is destroyed last: the file inside is read again in every
    // iteration.
    TBenchFolder folder;
    const std::string xmlText = GenerateDictionary(20000, 500, 300);
    const std::string plainFile = folder.File("JXModule.xml");
    xml::ReplaceFileContent(plainFile, xmlText);
    state.counters["vs_pugixml"] = LoadVsPugixml(state, plainFile, xmlText);
    state.counters["dictionary_MB"] = static_cast<double>(xmlText.size()) / 1e6;
}
BENCHMARK(BM_LargeDictionaryLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BuildRequest(benchmark::State& state) {
    // The host lives on the stack and the global ModuleHost merely points to it, so it has to
    // outlast every use made through that pointer.
    HostStandIn host;
    host.values["Trade.Password"] = "pw";
    ModuleHost = com::ComPtr<IModuleHost>(&host);
    Params().User().TraderID = "T001";
    Params().User().FirmID = "F01";
    TProtocolManager protocols(std::string(JX_SOURCE_DIR) + "/Data/JXModule.xml");
    const TProtInfo* order = nullptr;
    // The pointer serves this check alone. Fixing the field count at five keeps the figures
    // comparable when the dictionary is edited.
    if (!protocols.FindProtocol("PL_Order", order) || order->Items.size() != 5) {
        state.SkipWithError("PL_Order with five fields is missing");
        return;
    }
    std::string body, error;
    for (auto _ : state) {
        // The literal is split after \x01 on purpose: a hex escape takes in every hex digit that
        // follows, so the A of APPMONEY would become part of the character.
        protocols.BuildRequest("PL_Order",
                               "PCODE=A1\x01"
                               "APPMONEY=5000.00",
                               body, error);
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The parameters are freed while the host is still set, and the global pointer is cleared
    // before the local host goes out of scope.
    FreeParams();
    ModuleHost.Reset();
}
BENCHMARK(BM_BuildRequest);

void BM_MessageLookup(benchmark::State& state) {
    TBenchFolder folder;
    const int items = static_cast<int>(state.range(0));
    fs::create_directories(folder.Path() / "JXModule");
    // Written as plain XML under the .dat name, with one protocol and one grid, so that the number
    // of messages is what differs between the two sizes.
    xml::ReplaceFileContent(folder.File("JXModule/JXModule.dat"), GenerateDictionary(items, 1, 1));
    TParams params;
    // Folders and module name have to be set before CreateDictionaries, which takes no arguments
    // and finds the file through them.
    params.Paths().SetFolders(folder.Path().string() + "/", folder.Path().string(), "");
    params.Paths().SetModuleName("JXModule");
    params.CreateDictionaries();
    const TMessageClass& message = *params.Message();
    // The same 200 codes at either size, spread over the dictionary.
    std::vector<std::string> codes;
    // The step is items / 200: with 200 items it is 1 and gives m0 to m199, with 20,000 it is 100
    // and gives m0 to m19900. Fewer than 200 items would make the step 0 and every code m0.
    for (int i = 0; i < 200; ++i)
        codes.push_back(std::string(1, 'm').append(std::to_string(i * (items / 200))));
    std::size_t n = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // All 200 lookups share one pair of clock readings, so the cost of reading the clock
        // hardly shows in the time per lookup.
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
