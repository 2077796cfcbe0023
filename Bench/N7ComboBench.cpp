// The kit combo box's completion as the order entry's item code field does it: one typed key in
// the edit style completes the code to the first item it begins with.
//
// BM_Completion: the keystroke that completes a code over 5,000 item codes (findprefix_ns), the
// target being the last code of the list so that the search passes every item, and the same over
// 50,000 codes against 5,000 (findprefix_growth, goal at most 11: the cost follows the items).
// findprefix_vs_scan compares the keystroke with a plain pass of the same prefix test over the
// same codes, measured in the same run.

#include "Controls/N7_CmboBx.h"
#include "GuiBenchMain.h"
#include "Platform/Vcl/Forms.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vcl;
using namespace n7;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Distinct six-digit codes in no order (the keyed store's walk order is none).
std::vector<std::string> Codes(int count) {
    std::vector<int> numbers(900000);
    std::iota(numbers.begin(), numbers.end(), 100000);
    std::mt19937 random(20240105);
    std::shuffle(numbers.begin(), numbers.end(), random);
    std::vector<std::string> codes;
    codes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        codes.push_back(std::to_string(numbers[static_cast<std::size_t>(i)]));
    return codes;
}

// A form with the code field, focused, as the order pane holds it.
struct TCodeField {
    explicit TCodeField(const std::vector<std::string>& codes) : form(CreateOwnerless<TForm>()) {
        form->SetBounds(0, 0, 300, 100);
        box = Create<TN7ComboBox>(form.get());
        box->SetParent(form.get());
        box->SetBounds(80, 10, 150, 21);
        box->Items().Assign(codes);
        form->Show();
        target = codes.back();
    }
    void Key(char c) {
        const QString text(QChar::fromLatin1(c));
        QKeyEvent down(QEvent::KeyPress, Qt::Key_0 + (c - '0'), Qt::NoModifier, text);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_0 + (c - '0'), Qt::NoModifier, text);
        QWidget* focus = QApplication::focusWidget();
        QApplication::sendEvent(focus, &down);
        QApplication::sendEvent(focus, &up);
    }
    // Types all but the last digit of the target; answers the time of the last keystroke.
    Clock::duration CompleteOnce() {
        QApplication::setActiveWindow(form.get());
        box->SetFocus();
        box->SetTextQuietly("");
        for (std::size_t i = 0; i + 1 < target.size(); ++i)
            Key(target[i]);
        const auto t0 = Clock::now();
        Key(target.back());
        const auto t1 = Clock::now();
        if (box->TControl::Text() != target)
            throw std::runtime_error("the code did not complete");
        return t1 - t0;
    }

    TComponentPtr<TForm> form;
    TN7ComboBox* box = nullptr;
    std::string target;
};

// The same prefix test over the same codes, without the control.
int PlainScan(const std::vector<std::string>& codes, const std::string& prefix) {
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i].size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), codes[i].begin(), [](char a, char b) {
                const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
                return fold(a) == fold(b);
            }))
            return static_cast<int>(i);
    return -1;
}

void BM_Completion(benchmark::State& state) {
    const std::vector<std::string> small = Codes(5000);
    const std::vector<std::string> large = Codes(50000);
    TCodeField smallField(small);
    TCodeField largeField(large);
    Clock::duration smallTime{}, largeTime{}, scanTime{};
    for (auto _ : state) {
        smallTime += smallField.CompleteOnce();
        largeTime += largeField.CompleteOnce();
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(PlainScan(small, smallField.target));
        scanTime += Clock::now() - t0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["findprefix_ns"] = 1e9 * Seconds(smallTime) / n;
    state.counters["findprefix_growth"] = Seconds(largeTime) / Seconds(smallTime);
    state.counters["findprefix_vs_scan"] = Seconds(smallTime) / Seconds(scanTime);
}
BENCHMARK(BM_Completion)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
