#pragma once
// The return log, the first page of the down-order frame: newest line on top, each line the host's
// time and a text, at most 300 lines. (For now its lines are shown as plain text, without the
// colours and styles of their tags.)

#include "Screens/uFrameContainerBase.h"

#include <string>
#include <string_view>
#include <vector>

class QPlainTextEdit;

namespace vcl {
class TPanel;
}

class TFrameAutoBackEx : public TFrameContainerBase {
    VCL_CLASS(TFrameAutoBackEx, TFrameContainerBase)
public:
    static constexpr int MaxLines = 300;

    explicit TFrameAutoBackEx(vcl::TComponent* owner);

    void InitFrame() override;

    // Adds one line; only kind 1 does anything.
    void AddLine(std::string_view text, int kind, int reserved = 0);
    void ClearLog();
    // The lines as shown, newest first.
    std::vector<std::string> Lines() const;

    vcl::TPanel* pnlLogsBack = nullptr;
    QPlainTextEdit* mmoLogs = nullptr;
};
