#pragma once
// The return log, the first page ("系统回报") of the down-order frame: a read-only rich-text log,
// newest line on top, each line the host's time and a text whose inline tags colour and style its
// parts; at most 300 lines.

#include "Platform/Vcl/Graphics.h"
#include "Screens/uFrameContainerBase.h"

#include <QString>
#include <QTextCharFormat>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QPlainTextEdit;

namespace vcl {
class TMenuItem;
class TPopupMenu;
class TRzPanel;
} // namespace vcl

// One styled stretch of a log line: characters [Start, End) of the plain line, counted from 0.
struct TStyleRun {
    std::int32_t Start = 0;
    std::int32_t End = 0;
    vcl::TFontStyles Style = 0;
    vcl::TColor Color = 0;

    bool Empty() const { return End <= Start; }
    friend bool operator==(const TStyleRun&, const TStyleRun&) = default;
};

struct TTaggedLine {
    std::string Plain;
    std::vector<TStyleRun> Runs;
};

// Splits a log line into its plain text and style runs. "</F>" and "</C>" end a run (empty when
// nothing came since it began) and reset style and colour; "<B>", "<I>", "<U>" add a style;
// "<RED>", "<YELLOW>", "<BLUE>", "<GREEN>", "<BLACK>", "<PURPLE>" and "<$" with eight
// hexadecimal digits set the colour; "<BR>" and other tags add nothing. A run begins at the
// first tag after the last one ended, but never at the line's first character.
TTaggedLine SplitLogLine(std::string_view line, vcl::TColor defaultColor);

class TFrameAutoBackEx : public TFrameContainerBase {
    VCL_CLASS(TFrameAutoBackEx, TFrameContainerBase)
public:
    static constexpr int MaxLines = 300;

    explicit TFrameAutoBackEx(vcl::TComponent* owner);

    void InitFrame() override;

    // Adds one line on top; only kind 1 does anything. A log of MaxLines lines is emptied first.
    void AddLine(std::string_view text, int kind, int reserved = 0);
    void ClearLog();
    int LineCount() const { return lineCount_; }
    // The lines as shown, newest first.
    std::vector<std::string> Lines() const;

    // The style and colour that text written into the log after the last empty run would take.
    vcl::TFontStyles DefaultStyle() const { return defaultStyle_; }
    vcl::TColor DefaultColor() const { return defaultColor_; }

    void mmoLogsKeyDown(vcl::TComponent* sender, std::uint16_t& key, vcl::TShiftState shift);
    void N1Click(vcl::TComponent* sender);
    void N4Click(vcl::TComponent*) {}

    vcl::TRzPanel* pnlLogsBack = nullptr;
    QPlainTextEdit* mmoLogs = nullptr;
    vcl::TPopupMenu* PopMenuLogs = nullptr;
    vcl::TMenuItem *N1 = nullptr, *N3 = nullptr, *N4 = nullptr;

private:
    // The plain text and style runs of the line being added, kept for the next line.
    QString plain_;
    std::vector<TStyleRun> runs_;
    // Untagged text: regular, in the log's own font colour.
    QTextCharFormat plainFormat_;
    // The format of a run's style and colour, made once.
    const QTextCharFormat& StyledFormat(vcl::TFontStyles style, vcl::TColor color);
    std::vector<std::pair<std::uint64_t, QTextCharFormat>> styledFormats_;
    int lineCount_ = 0;
    vcl::TFontStyles defaultStyle_ = 0;
    vcl::TColor defaultColor_ = 0;
};
