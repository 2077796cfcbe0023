#include "Screens/uFrameAutoBackEx.h"

#include "Controls/N7_Common.h"
#include "Controls/N7_Panels.h"
#include "Controls/uUIColors.h"
#include "Module/uCommonFuncs.h"
#include "Module/uParamsBase.h"
#include "Platform/Text/Format.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Graphics.h"
#include "Platform/Win/HandlerGuard.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

using namespace vcl;

namespace {

// The line without its tags; a tag the text ends inside stays as it is.
std::string PlainText(std::string_view text) {
    std::string plain;
    n7::WalkTaggedText(
        text, [&](std::string_view piece) { plain += piece; }, [](std::string_view) {},
        [&](std::string_view openTag) { plain += openTag; });
    return plain;
}

// F5 on the log empties it.
class TLogKeys : public QObject {
public:
    explicit TLogKeys(TFrameAutoBackEx& frame) : QObject(frame.mmoLogs), frame_(frame) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F5)
            return false;
        win::Guarded([this] { frame_.ClearLog(); });
        return true;
    }

private:
    TFrameAutoBackEx& frame_;
};

} // namespace

TFrameAutoBackEx::TFrameAutoBackEx(TComponent* owner) : TFrameContainerBase(owner) {
    pnlLogsBack = vcl::Create<TPanel>(this);
    pnlLogsBack->SetName("pnlLogsBack");
    pnlLogsBack->SetParent(N7Container);
    pnlLogsBack->SetAlign(alClient);
    pnlLogsBack->SetBevelOuter(bvNone);
    pnlLogsBack->SetShowCaption(false);
    mmoLogs = new QPlainTextEdit(pnlLogsBack);
    mmoLogs->setObjectName(QStringLiteral("mmoLogs"));
    mmoLogs->setReadOnly(true);
    mmoLogs->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoLogs->setFrameShape(QFrame::NoFrame);
    mmoLogs->installEventFilter(new TLogKeys(*this));
    pnlLogsBack->OnResize = [this](TComponent*) {
        mmoLogs->setGeometry(0, 0, pnlLogsBack->Width(), pnlLogsBack->Height());
    };
}

void TFrameAutoBackEx::InitFrame() {
    TFrameContainerBase::InitFrame();
    QPalette palette = mmoLogs->palette();
    palette.setColor(QPalette::Base, ToQColor(UIColors.UI_COLOR_MEMO_BACK));
    palette.setColor(QPalette::Text, ToQColor(UIColors.UI_COLOR_DEFAULT_FONT2));
    mmoLogs->setPalette(palette);
    pnlLogsBack->SetColor(UIColors.UI_COLOR_PANEL_FRAME);
    ClearLog();
}

void TFrameAutoBackEx::AddLine(std::string_view text, int kind, int) {
    if (kind != 1)
        return;
    if (mmoLogs->blockCount() >= MaxLines && !mmoLogs->document()->isEmpty())
        ClearLog();
    const std::string line =
        text::FormatDateTime("hh:nn:ss ", Params().GetSysDate()) + PlainText(text);
    const QString shown = QString::fromStdString(line);
    if (mmoLogs->document()->isEmpty()) {
        mmoLogs->setPlainText(shown);
        return;
    }
    QTextCursor cursor(mmoLogs->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(shown + QChar('\n'));
}

void TFrameAutoBackEx::ClearLog() {
    mmoLogs->clear();
}

std::vector<std::string> TFrameAutoBackEx::Lines() const {
    std::vector<std::string> lines;
    if (mmoLogs->document()->isEmpty())
        return lines;
    for (QTextBlock b = mmoLogs->document()->begin(); b.isValid(); b = b.next())
        lines.push_back(b.text().toStdString());
    return lines;
}
