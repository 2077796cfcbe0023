// Tag texts come from the dictionary and from amounts the screens format into them: the painter,
// the stripper and the log filter must take any bytes. The first byte sets the width of the
// painting rectangle (negative ones too), the second the line spacing.

#include "Controls/N7_Common.h"
#include "Module/uCommonFuncs.h"
#include "Platform/Vcl/Canvas.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

// The font database keeps what fontconfig gives it until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "TagTextFuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const int width = static_cast<int>(data[0]) - 16;
    const int spacing = static_cast<int>(data[1] % 16) - 4;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    // The runs are pieces of the text, and joined with their line breaks they are the text the
    // stripper gives.
    std::string joined;
    n7::ForEachTaggedRun(text, 0, 0, [&](const n7::TTaggedRun& run) {
        if (run.LineBreak) {
            joined += "\r\n";
            return;
        }
        Check(!run.Text.empty());
        Check(run.Text.data() >= text.data() &&
              run.Text.data() + run.Text.size() <= text.data() + text.size());
        joined += run.Text;
    });
    const std::string stripped = n7::StripTextTags(text);
    Check(joined == stripped);
    Check(n7::StripTextTags(stripped) == stripped);
    Check(StripTags(text).size() <= text.size());

    // Painting ends, whatever the rectangle, in the style and colour the tags leave.
    if (text.size() <= 512) {
        vcl::TBitmap bitmap(64, 64);
        vcl::TCanvas& c = bitmap.Canvas();
        c.Brush().SetStyle(vcl::bsClear);
        n7::PaintTaggedText(c, text, vcl::Rect(2, 2, 2 + width, 62), spacing);
        const n7::TTagTextEnd end =
            n7::ForEachTaggedRun(text, 0, vcl::clWindowText, [](const n7::TTaggedRun&) {});
        Check(c.Font().Style() == end.Style && c.Font().Color() == end.Color);
    }
    return 0;
}
