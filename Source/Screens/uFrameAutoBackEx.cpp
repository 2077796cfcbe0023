#include "Screens/uFrameAutoBackEx.h"

#include "Controls/N7_Panels.h"
#include "Controls/uUIColors.h"
#include "Module/uParamsBase.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Menus.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Win/HandlerGuard.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <charconv>

using namespace vcl;

namespace {

// "$" and eight hexadecimal digits as a colour.
std::optional<TColor> HexColor(QStringView digits) {
    if (digits.size() != 9 || digits[0] != u'$')
        return std::nullopt;
    const std::string hex = digits.mid(1).toString().toStdString();
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    if (ec != std::errc() || end != hex.data() + hex.size())
        return std::nullopt;
    return static_cast<TColor>(value);
}

QTextCharFormat RunFormat(TFontStyles style, TColor color) {
    QTextCharFormat format;
    format.setFontWeight(style & fsBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic((style & fsItalic) != 0);
    format.setFontUnderline((style & fsUnderline) != 0);
    format.setForeground(ToQColor(color));
    return format;
}

// F5 and the other keys of the log reach mmoLogsKeyDown.
class TLogKeys : public QObject {
public:
    TLogKeys(TFrameAutoBackEx& frame, QObject* parent) : QObject(parent), frame_(frame) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        std::uint16_t key = KeyCodeOf(keyEvent->key(), keyEvent->modifiers());
        win::Guarded(
            [&] { frame_.mmoLogsKeyDown(&frame_, key, ShiftStateOf(keyEvent->modifiers())); });
        return key == 0;
    }

private:
    TFrameAutoBackEx& frame_;
};

// What a tag, upper-cased, does to the current style and colour; true when it ends a run.
bool ApplyTag(QStringView upper, TColor defaultColor, TFontStyles& style, TColor& color) {
    if (upper == u"</F>" || upper == u"</C>")
        return true;
    if (upper == u"<B>")
        style |= fsBold;
    else if (upper == u"<I>")
        style |= fsItalic;
    else if (upper == u"<U>")
        style |= fsUnderline;
    else if (upper == u"<RED>")
        color = 0x0000FF;
    else if (upper == u"<YELLOW>")
        color = 0x00FFFF;
    else if (upper == u"<BLUE>")
        color = 0xFF0000;
    else if (upper == u"<GREEN>")
        color = 0x008000;
    else if (upper == u"<BLACK>")
        color = 0;
    else if (upper == u"<PURPLE>")
        color = 0x800080;
    else if (upper.startsWith(u"<$"))
        color = HexColor(upper.mid(1, 9)).value_or(defaultColor);
    return false;
}

// The tag upper-cased into `upper`: byte by byte when it is plain ASCII (the common case, with no
// allocation once the buffer has grown), else as the full Unicode mapping does it.
void UpperTag(QStringView tag, QString& upper) {
    const bool ascii =
        std::all_of(tag.begin(), tag.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        upper = tag.toString().toUpper();
        return;
    }
    upper.resize(tag.size());
    QChar* out = upper.data();
    for (const QChar c : tag) {
        const char16_t u = c.unicode();
        *out++ = QChar(u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - (u'a' - u'A')) : u);
    }
}

// The splitter on the line's characters: the plain text into `plain`, the runs into `runs`.
void SplitLine(QStringView text, TColor defaultColor, QString& plain,
               std::vector<TStyleRun>& runs) {
    plain.clear();
    plain.reserve(text.size());
    runs.clear();
    TFontStyles style = 0;
    TColor color = defaultColor;
    std::int32_t pendingStart = 0; // 0 is none: a run never begins at the first character
    QString upper;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'<', at);
        if (open < 0) {
            plain += text.mid(at);
            break;
        }
        plain += text.mid(at, open - at);
        if (pendingStart == 0)
            pendingStart = static_cast<std::int32_t>(plain.size());
        // A "<" inside a tag belongs to the tag; a tag still open at the end is text.
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0) {
            plain += text.mid(open);
            break;
        }
        at = close + 1;
        UpperTag(text.mid(open, at - open), upper);
        if (ApplyTag(upper, defaultColor, style, color)) {
            runs.push_back({pendingStart, static_cast<std::int32_t>(plain.size()), style, color});
            style = 0;
            color = defaultColor;
            pendingStart = 0;
        }
    }
}

} // namespace

TTaggedLine SplitLogLine(std::string_view line, TColor defaultColor) {
    QString plain;
    TTaggedLine out;
    SplitLine(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())), defaultColor,
              plain, out.Runs);
    out.Plain = plain.toStdString();
    return out;
}

TFrameAutoBackEx::TFrameAutoBackEx(TComponent* owner) : TFrameContainerBase(owner) {
    plainFormat_ = RunFormat(0, 0);
    plainFormat_.clearForeground();
    pnlLogsBack = vcl::Create<TRzPanel>(this);
    pnlLogsBack->SetName("pnlLogsBack");
    pnlLogsBack->SetParent(N7Container);
    pnlLogsBack->SetAlign(alClient);
    pnlLogsBack->SetCaption("");

    // The plain-text view keeps the character formats of the runs and lays out only the lines it
    // shows, so a line on top costs the same however many lines lie below it.
    mmoLogs = new QPlainTextEdit(pnlLogsBack);
    mmoLogs->setObjectName(QStringLiteral("mmoLogs"));
    mmoLogs->setReadOnly(true);
    mmoLogs->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoLogs->setFrameShape(QFrame::NoFrame);
    mmoLogs->setUndoRedoEnabled(false);
    mmoLogs->setFont(ToQFont(Font()));
    mmoLogs->installEventFilter(new TLogKeys(*this, mmoLogs));
    pnlLogsBack->OnResize = [this](TComponent*) {
        mmoLogs->setGeometry(QRect(QPoint(0, 0), pnlLogsBack->size()));
    };

    // The log's menu; no control offers it.
    PopMenuLogs = vcl::Create<TPopupMenu>(this);
    PopMenuLogs->SetName("PopMenuLogs");
    struct TItem {
        TMenuItem*& Item;
        const char* Name;
        const char* Caption;
    };
    for (const TItem& i : {TItem{N1, "N1", "清空日志"}, TItem{N3, "N3", "显示接收日志"},
                           TItem{N4, "N4", "显示发送日志"}}) {
        i.Item = PopMenuLogs->Items().AddNew();
        i.Item->SetName(i.Name);
        i.Item->SetCaption(i.Caption);
    }
    N1->OnClick = [this](TComponent* sender) { N1Click(sender); };
    N3->SetEnabled(false);
    N4->SetVisible(false);
    N4->OnClick = [this](TComponent* sender) { N4Click(sender); };
}

void TFrameAutoBackEx::InitFrame() {
    TFrameContainerBase::InitFrame();
    QPalette palette = mmoLogs->palette();
    palette.setColor(QPalette::Base, ToQColor(UIColors.UI_COLOR_MEMO_BACK));
    palette.setColor(QPalette::Text, ToQColor(UIColors.UI_COLOR_DEFAULT_FONT2));
    mmoLogs->setPalette(palette);
    pnlLogsBack->SetBorderOuter(fsNone);
    pnlLogsBack->SetFlatColor(UIColors.UI_COLOR_PANEL_FRAME);
    ClearLog();
}

void TFrameAutoBackEx::AddLine(std::string_view text, int kind, int) {
    if (kind != 1)
        return;
    if (lineCount_ >= MaxLines)
        ClearLog();
    const std::string line =
        text::FormatDateTime("hh:nn:ss ", Params().GetSysDate()) + std::string(text);
    SplitLine(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())),
              UIColors.UI_COLOR_DEFAULT_FONT, plain_, runs_);

    // One edit: the view lays the document out once. A new cursor stands at the start (moving
    // one there would lay out the line there first). Each stretch goes in with its own format,
    // so no stretch is split again to be styled; untagged text takes the log's own font colour.
    QTextCursor cursor(mmoLogs->document());
    cursor.beginEditBlock();
    std::int32_t written = 0;
    const auto write = [&](std::int32_t end, const QTextCharFormat& format) {
        if (end > written)
            cursor.insertText(plain_.sliced(written, end - written), format);
        written = end;
    };
    for (const TStyleRun& run : runs_) {
        if (run.Empty())
            continue;
        write(run.Start, plainFormat_);
        write(run.End, StyledFormat(run.Style, run.Color));
    }
    write(static_cast<std::int32_t>(plain_.size()), plainFormat_);
    if (lineCount_ > 0)
        cursor.insertBlock(cursor.blockFormat(), plainFormat_);
    for (const TStyleRun& run : runs_) {
        if (!run.Empty())
            continue;
        defaultStyle_ = run.Style;
        defaultColor_ = run.Color;
        mmoLogs->setCurrentCharFormat(RunFormat(run.Style, run.Color));
    }
    cursor.endEditBlock();
    ++lineCount_;
}

const QTextCharFormat& TFrameAutoBackEx::StyledFormat(TFontStyles style, TColor color) {
    const std::uint64_t key = std::uint64_t{style} << 32 | static_cast<std::uint32_t>(color);
    for (const auto& [k, format] : styledFormats_)
        if (k == key)
            return format;
    // a log uses a handful of styles; an odd line with many colours does not make the list long
    if (styledFormats_.size() >= 32)
        styledFormats_.clear();
    return styledFormats_.emplace_back(key, RunFormat(style, color)).second;
}

void TFrameAutoBackEx::ClearLog() {
    mmoLogs->clear();
    lineCount_ = 0;
    defaultStyle_ = 0;
    defaultColor_ = UIColors.UI_COLOR_DEFAULT_FONT;
}

std::vector<std::string> TFrameAutoBackEx::Lines() const {
    std::vector<std::string> lines;
    if (lineCount_ == 0)
        return lines;
    for (QTextBlock b = mmoLogs->document()->begin(); b.isValid(); b = b.next())
        lines.push_back(b.text().toStdString());
    return lines;
}

void TFrameAutoBackEx::mmoLogsKeyDown(TComponent*, std::uint16_t& key, TShiftState) {
    if (key == VK_F5) {
        ClearLog();
        key = 0;
    }
}

void TFrameAutoBackEx::N1Click(TComponent*) {
    ClearLog();
}
