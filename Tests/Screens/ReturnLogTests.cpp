// The return log as the trader reads it: the host's time before every line, the newest on top,
// the tags of a line colouring and styling its parts, at most 300 lines; and the lines the
// down-order frame writes into it.

#include "Controls/uUIColors.h"
#include "Module/uJXDataObjects.h"
#include "Module/uJXLoginData.h"
#include "Module/uLogsManager.h"
#include "Module/uMessageUnit.h"
#include "Module/uPacketClass.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/DateTime.h"
#include "Platform/Vcl/Menus.h"
#include "Platform/Vcl/PageControl.h"
#include "Screens/ShellHost.h"
#include "Screens/uFrameAutoBackEx.h"
#include "Screens/uJXFrameDownOrder.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// It equals none of the colours that the tags set, so a run carrying it shows that no colour was
// in force. A TColor keeps red in its lowest byte: 0x0000FF is red and 0xFF0000 blue.
constexpr TColor D = 0x123456; // the default colour handed to the splitter

// Positions count characters of the plain text, and the end is exclusive: 2 to 7 covers the five
// characters of "12.50" in "t 12.50".
TStyleRun StyleRun(int start, int end, TFontStyles style, TColor color) {
    return {start, end, style, color};
}

} // namespace

TEST(ReturnLogLine, SplitsIntoPlainTextAndStyleRuns) {
    struct Case {
        const char* line;
        const char* plain;
        std::vector<TStyleRun> runs;
    };
    // In the first tagged case the run starts at 2, where "<RED>" opens, and "<B>" does not move
    // it. "</F>" closes it at 7 with both attributes. "</C>" then finds no run open, starts one at
    // 7 and closes it there, with the style and colour already reset.
    const Case cases[] = {
        {"09:30:00 plain", "09:30:00 plain", {}},
        // Red and bold, then the empty run of "</C>" that resets the defaults.
        {"t <RED><B>12.50</F></C>",
         "t 12.50",
         {StyleRun(2, 7, fsBold, 0x0000FF), StyleRun(7, 7, 0, D)}},
        {"t <b><i><u>x</f>", "t x", {StyleRun(2, 3, fsBold | fsItalic | fsUnderline, D)}},
        {"t <Yellow>a</c><BLUE>b</C><green>c</C><BLACK>d</C><PURPLE>e</C>",
         "t abcde",
         {StyleRun(2, 3, 0, 0x00FFFF), StyleRun(3, 4, 0, 0xFF0000), StyleRun(4, 5, 0, 0x008000),
          StyleRun(5, 6, 0, 0), StyleRun(6, 7, 0, 0x800080)}},
        // A colour of eight hexadecimal digits; six digits are no colour.
        {"t <$000000FF>r</C>", "t r", {StyleRun(2, 3, 0, 0x0000FF)}},
        {"t <$0000FF>r</C>", "t r", {StyleRun(2, 3, 0, D)}},
        {"t <$0000FFZZ>r</C>", "t r", {StyleRun(2, 3, 0, D)}},
        // An unknown tag begins a run too, and adds nothing.
        {"t <X>a</F>b", "t ab", {StyleRun(2, 3, 0, D)}},
        {"a<BR>b", "ab", {}},
        // A "<" inside a tag belongs to the tag.
        {"t <x<B>y</F>", "t y", {StyleRun(2, 3, 0, D)}},
        // A tag the line ends inside is text.
        {"t <B>x <RED", "t x <RED", {}},
        // A run never begins at the first character: there it begins at the next tag.
        {"<B>a</F>", "a", {StyleRun(1, 1, fsBold, D)}},
        // Characters, not bytes.
        {"委托<RED>成功</C>了", "委托成功了", {StyleRun(2, 4, 0, 0x0000FF)}},
        {"t >x", "t >x", {}},
    };
    for (const Case& c : cases) {
        const TTaggedLine split = SplitLogLine(c.line, D);
        EXPECT_EQ(split.Plain, c.plain) << c.line;
        EXPECT_EQ(split.Runs, c.runs) << c.line;
    }
}

namespace {

// The clock stands at 10:05:30, so each line gets that prefix unless a test moves the time. The
// colours are loaded before the log is made, since the log takes them over.
struct ReturnLogTest : ::testing::Test {
    ShellHost shell;
    TComponentPtr<TForm> form;
    TFrameAutoBackEx* log = nullptr;

    void SetUp() override {
        shell.host.sysDate = text::EncodeDate(2026, 12, 27) + text::EncodeTime(10, 5, 30);
        LoadUIColors(&shell.host.Skin());
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 700, 300);
        log = TFrameBase::Create<TFrameAutoBackEx>(form.get(), 0);
        form->Show();
    }
    void TearDown() override { form.reset(); }

    // The foreground colour of character `pos` of line `line` (0 the top line).
    TColor ColorAt(int line, int pos) const {
        const QTextBlock block = log->mmoLogs->document()->findBlockByNumber(line);
        QTextCursor cursor(block);
        // A cursor's charFormat describes the character before it, so the cursor goes one place
        // past the character asked for.
        cursor.setPosition(block.position() + pos + 1);
        const QTextCharFormat format = cursor.charFormat();
        // Untagged text has no brush of its own and is drawn in the colour of the widget's
        // palette, so the palette answers for it.
        return format.hasProperty(QTextFormat::ForegroundBrush)
                   ? FromQColor(format.foreground().color())
                   : FromQColor(log->mmoLogs->palette().color(QPalette::Text));
    }
    bool BoldAt(int line, int pos) const {
        const QTextBlock block = log->mmoLogs->document()->findBlockByNumber(line);
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + pos + 1);
        return cursor.charFormat().fontWeight() == QFont::Bold;
    }
};

} // namespace

TEST_F(ReturnLogTest, LinesGoOnTopWithTheHostsTime) {
    EXPECT_TRUE(log->Lines().empty());
    log->AddLine("first", 1);
    // Two seconds pass between the lines, which shows that the time is read when a line is added
    // and not when the log is drawn.
    shell.host.sysDate += text::EncodeTime(0, 0, 2);
    log->AddLine("<B>second</F>", 1);
    log->AddLine("not for the log", 0);
    log->AddLine("nor this", 2);
    // Only the lines added with 1 are in; the 0 and the 2 were dropped. The text comes back
    // without its tags.
    EXPECT_EQ(log->Lines(), (std::vector<std::string>{"10:05:32 second", "10:05:30 first"}));
    EXPECT_EQ(log->LineCount(), 2);
    EXPECT_TRUE(log->mmoLogs->isReadOnly());
    EXPECT_EQ(log->mmoLogs->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(ReturnLogTest, TheTagsColourAndStyleTheirPartsAsShown) {
    log->AddLine("委托成功 <RED><B>12.50</F></C> 元", 1);
    const TUIColorSettings& ui = UIColors;
    // "10:05:30 委托成功 " is 14 characters; "12.50" follows.
    EXPECT_EQ(ColorAt(0, 0), ui.UI_COLOR_DEFAULT_FONT2) << "untagged text in the log's colour";
    EXPECT_FALSE(BoldAt(0, 0));
    // The time takes 8 characters, the blank 1, the Chinese text 4 and the next blank 1, which
    // makes 14. The amount covers 14 to 18, and 19 is the blank after it.
    for (int pos = 14; pos < 19; ++pos) {
        EXPECT_EQ(ColorAt(0, pos), 0x0000FF) << pos;
        EXPECT_TRUE(BoldAt(0, pos)) << pos;
    }
    EXPECT_EQ(ColorAt(0, 19), ui.UI_COLOR_DEFAULT_FONT2);
    EXPECT_FALSE(BoldAt(0, 19));
    // The "</C>" made an empty run: the log's default attributes are plain and the default colour.
    EXPECT_EQ(log->DefaultStyle(), 0);
    // Two colours are at work: this one is what the splitter falls back to, while untagged text on
    // screen shows the palette's UI_COLOR_DEFAULT_FONT2, as checked above.
    EXPECT_EQ(log->DefaultColor(), ui.UI_COLOR_DEFAULT_FONT);

    // On screen: red pixels where the amount stands, none elsewhere; the log's background.
    const QImage shot = vcltest::Render(*log->mmoLogs);
    // The bottom right corner is far from the single line of text, so only the background can be
    // there.
    EXPECT_EQ(vcltest::PixelAt(shot, shot.width() - 3, shot.height() - 3), ui.UI_COLOR_MEMO_BACK);
    // The rectangle of a cursor at the start of the document gives the place and height of the top
    // line, from which the regions to search are worked out.
    const QRect line = log->mmoLogs->cursorRect(QTextCursor(log->mmoLogs->document()));
    // Smoothing at the glyph edges mixes the colours, so the test asks for more than ten pure red
    // pixels and not for an exact number.
    EXPECT_GT(vcltest::CountPixels(shot, Rect(0, 0, shot.width(), line.bottom() + 4), 0x0000FF),
              10);
    log->AddLine("plain", 1);
    const QImage after = vcltest::Render(*log->mmoLogs);
    const int lineHeight = line.height();
    EXPECT_EQ(vcltest::CountPixels(after, Rect(0, 0, after.width(), lineHeight), 0x0000FF), 0)
        << "the new top line has no red";
    EXPECT_GT(vcltest::CountPixels(after, Rect(0, lineHeight, after.width(), 3 * lineHeight + 4),
                                   0x0000FF),
              10)
        << "the red line moved down";
}

// A full log is emptied, not trimmed: after 300 lines the next one clears it and stands alone. So
// 301 added leaves 1 and 302 leaves 2; the log is full again at 600, and 601 leaves 1.
TEST_F(ReturnLogTest, TheLogHoldsAtMostThreeHundredLines) {
    struct Case {
        int added;
        int held;
    };
    // The count runs on through the cases. Their first number is a total, and each case adds only
    // what is missing to reach it.
    int added = 0;
    for (const Case& c : {Case{1, 1}, Case{299, 299}, Case{300, 300}, Case{301, 1}, Case{302, 2},
                          Case{600, 300}, Case{601, 1}}) {
        for (; added < c.added; ++added)
            log->AddLine("line " + std::to_string(added + 1), 1);
        EXPECT_EQ(log->LineCount(), c.held) << c.added;
        ASSERT_EQ(static_cast<int>(log->Lines().size()), c.held) << c.added;
        // The newest line is in front, also right after the log was emptied: the line that caused
        // the clearing is not lost with the others.
        EXPECT_EQ(log->Lines().front(), "10:05:30 line " + std::to_string(c.added)) << c.added;
    }
}

TEST_F(ReturnLogTest, F5AndTheMenuEmptyTheLog) {
    log->AddLine("a", 1);
    vcltest::Key(*log->mmoLogs, Qt::Key_F4);
    vcltest::Key(*log->mmoLogs, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(log->LineCount(), 1) << "other keys leave it";
    vcltest::Key(*log->mmoLogs, Qt::Key_F5);
    EXPECT_EQ(log->LineCount(), 0);
    // The count and the text are checked separately, as the widget has to be emptied along with
    // the log's own count.
    EXPECT_TRUE(log->mmoLogs->toPlainText().isEmpty());
    log->AddLine("b", 1);
    // After being emptied the log takes lines as before.
    EXPECT_EQ(log->Lines(), std::vector<std::string>{"10:05:30 b"});
    log->N1->Click();
    EXPECT_TRUE(log->Lines().empty());
    EXPECT_EQ(log->N1->Caption(), "清空日志");
    EXPECT_FALSE(log->N3->Enabled());
    EXPECT_FALSE(log->N4->Visible());
}

namespace {

// A pushed packet of the exchange's shape: a names record and one value record.
std::unique_ptr<TSocketPacket> Pushed(std::uint16_t command, const std::string& names,
                                      const std::string& values) {
    auto packet = std::make_unique<TSocketPacket>(0, command);
    // Fields are divided by \x01 and each record ends with \x06. The text is put together in UTF-8
    // and converted as a whole to the code page in which the packet carries it.
    packet->WriteText(text::ToCodePage(names + "\x06" + values + "\x06"));
    return packet;
}

struct DownOrderLogTest : ::testing::Test {
    ShellHost shell;
    TComponentPtr<TForm> form;
    TJXFrameDownOrder* frame = nullptr;

    // Called by each test instead of running as SetUp, because one test has to write its settings
    // file before the frame is made, and makes the frame several times.
    void Start() {
        shell.host.sysDate = text::EncodeDate(2026, 12, 27) + text::EncodeTime(14, 0, 0);
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 800, 300);
        frame = TFrameBase::Create<TJXFrameDownOrder>(form.get(), 0);
        form->Show();
        AutoBackData = std::make_unique<TAutoBackData>();
    }
    // Also called by hand from the loop of the last test, after which the framework calls it once
    // more. Resetting an empty pointer does nothing, so the second run does no harm.
    void TearDown() override {
        AutoBackData.reset();
        form.reset();
    }
    std::vector<std::string> Lines() const { return frame->FrameAutoBack->Lines(); }
    std::string OrderLog() const {
        // Lines may still be waiting to be written, so the manager is flushed before the file is
        // read.
        LogManager().Flush();
        const std::string file = SelfParams().LogsTactic().GetLogFileName(0);
        return text::DecodeFileText(ReadFileBytes(file)).Text;
    }
    // The values belong to the names by position. A field can be left empty between two
    // separators, but it must not be left out in the middle. The packet goes straight to
    // ReceivePacket, without a connection.
    void Push(std::uint16_t command, const std::string& values) {
        const auto packet = Pushed(command,
                                   "APPNO\x01PCODE\x01PNAME\x01"
                                   "CONTNO\x01"
                                   "CONTMONEY",
                                   values);
        AutoBackData->ReceivePacket(*packet);
    }
};

} // namespace

TEST_F(DownOrderLogTest, ResultLinesAndDealReturnsGoOnTopOfTheReturnLog) {
    Start();
    EXPECT_EQ(frame->FrameAutoBack->Parent(), frame->TabSheet8);
    EXPECT_TRUE(frame->FrameAutoBack->Initialized());
    const win::HWND window = DownOrderFrameHandle;
    TProcMessage messages;
    // Sent, not posted, so the line is in the log when the call returns.
    messages.SendText(window, "<B>委托成功</F>", pcTextLine, 0, pmSend);
    messages.SendText(window, "any lParam", pcTextLine, 77, pmSend);
    // A message without its text, a posted one and a forwarded broadcast change nothing.
    win::SendMessage(window, ProcMessage(pcTextLine), 0, 0);
    messages.SendText(window, "posted", pcTextLine, 0, pmPost);
    win::SendMessage(window, ProcMessage(pcDataReady), 1, cmdDealReturn);
    // The posted message gets its turn before the check. Without this the log would lack its line
    // merely because nothing had fetched it yet.
    win::ProcessPostedMessages();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"14:00:00 any lParam", "14:00:00 委托成功"}));

    Push(cmdDealReturn, "00000007\x01"
                        "A1001\x01螺纹钢一号\x01"
                        "00000003\x01"
                        "5000");
    // The two separators in a row leave CONTNO empty, and the amount is still read as 1500, from
    // the fifth field.
    Push(cmdRepealReturn, "00000008\x01"
                          "A1002\x01热轧卷板\x01\x01"
                          "1500");
    Push(cmdOrderReturn, "00000009\x01"
                         "A1002\x01热轧卷板\x01\x01"
                         "0");
    Push(cmdMoneyReturn, "T0001\x01"
                         "1000");
    // Two lines came from the messages and two from the packets. The order return with amount 0
    // and the money return, which fills only two of the five fields, added none.
    ASSERT_EQ(Lines().size(), 4u);
    EXPECT_EQ(Lines()[0], "14:00:00 受托成功!单号:00000008,项目:A1002 热轧卷板,金额:1500");
    EXPECT_EQ(Lines()[1], "14:00:00 成交回报!委托号:00000007,项目:A1001 螺纹钢一号,成交金额:5000");
    // The order log has both, tags and blanks dropped as for every log line.
    const std::string orderLog = OrderLog();
    // The return log keeps the blank between A1001 and the name; the order log has them joined.
    // The text searched for is therefore not the one compared above.
    EXPECT_NE(orderLog.find("成交回报!委托号:00000007,项目:A1001螺纹钢一号,成交金额:5000"),
              std::string::npos)
        << orderLog;
    EXPECT_NE(orderLog.find("受托成功!单号:00000008"), std::string::npos) << orderLog;
}

// The two logs are independent: the flag decides about the order log, and the frame's presence
// about the return log. With the flag at 0 and the frame shown, the line appears on screen and is
// missing from the file.
TEST_F(DownOrderLogTest, ADealReturnWithoutTheFrameStillWritesTheOrderLog) {
    struct Case {
        const char* flag;
        bool frameShown;
        bool logged;
    };
    for (const Case& c :
         {Case{"1", false, true}, Case{"0", true, false}, Case{"0", false, false}}) {
        SCOPED_TRACE(std::string("OrderLogFlag=") + c.flag + (c.frameShown ? ", shown" : ""));
        shell.dir.Write("user/JXModule/Config.ini",
                        std::string("[LogsTactic]\nOrderLogFlag=") + c.flag + "\n");
        // The settings already in memory are dropped, so that the next access reads the file just
        // written. This has to come before Start, which uses them.
        FreeSelfParams();
        Start();
        if (!c.frameShown)
            form.reset(); // the director freed the frame for another screen
        EXPECT_EQ(DownOrderFrameHandle != 0, c.frameShown);
        // Flag and visibility are built into the number, giving 000001010, 000001001 and
        // 000001000. A line that an earlier case left in the log file cannot be taken for one of
        // this case.
        const std::string appNo = std::string("0000010") + c.flag + (c.frameShown ? "1" : "0");
        Push(cmdDealReturn, appNo + "\x01"
                                    "A1001\x01螺纹钢一号\x01"
                                    "00000003\x01"
                                    "5000");
        EXPECT_EQ(OrderLog().find("委托号:" + appNo) != std::string::npos, c.logged);
        // Lines reads through the frame, which no longer exists once the form has been reset.
        if (c.frameShown) {
            EXPECT_EQ(Lines().size(), 1u) << "shown all the same";
        }
        TearDown();
    }
}

namespace {

// The splitter as the rules read, one character at a time: what the log's own splitter must give.
TTaggedLine SplitOneCharacterAtATime(std::string_view line, TColor defaultColor) {
    // QString counts UTF-16 units, so the positions do too: a Chinese character is one, though it
    // has three bytes in UTF-8, and a character outside the basic plane is two.
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    QString plain;
    TTaggedLine out;
    TFontStyles style = 0;
    TColor color = defaultColor;
    // Zero doubles as "no run begun", which is why a run cannot begin at the first character. In
    // "<B>a</F>" the "<B>" stores 0, so "</F>" sets the start anew to 1 and the run is 1 to 1,
    // bold but empty.
    std::int32_t pendingStart = 0;
    QString tag;
    bool inTag = false;
    for (const QChar ch : text) {
        if (!inTag && ch == u'<') {
            // Only the first tag after a closing one fixes the start. Later tags add to the same
            // run, even with text between them.
            if (pendingStart == 0)
                pendingStart = static_cast<std::int32_t>(plain.size());
            tag = ch;
            inTag = true;
            continue;
        }
        if (!inTag) {
            plain += ch;
            continue;
        }
        // Everything up to ">" is collected, a further "<" included, so "<x<B>" is one unknown tag
        // and does not turn on bold.
        tag += ch;
        if (ch != u'>')
            continue;
        inTag = false;
        // Case is ignored by Unicode's rules, not just for ASCII: the dotless "ı" becomes "I", so
        // "<ı>" means italic.
        const QString upper = tag.toUpper();
        // Either closing tag ends the run and resets style and colour together, so "</F>" after
        // "<RED><B>" ends the red as well.
        if (upper == u"</F>" || upper == u"</C>") {
            out.Runs.push_back(
                {pendingStart, static_cast<std::int32_t>(plain.size()), style, color});
            style = 0;
            color = defaultColor;
            pendingStart = 0;
        } else if (upper == u"<B>") {
            // Styles add up until the run closes, while a colour tag replaces the colour before
            // it.
            style |= fsBold;
        } else if (upper == u"<I>") {
            style |= fsItalic;
        } else if (upper == u"<U>") {
            style |= fsUnderline;
        } else if (upper == u"<RED>") {
            color = 0x0000FF;
        } else if (upper == u"<YELLOW>") {
            color = 0x00FFFF;
        } else if (upper == u"<BLUE>") {
            color = 0xFF0000;
        } else if (upper == u"<GREEN>") {
            color = 0x008000;
        } else if (upper == u"<BLACK>") {
            color = 0;
        } else if (upper == u"<PURPLE>") {
            color = 0x800080;
        } else if (upper.startsWith(u"<$")) {
            bool ok = false;
            // Nine characters after the "<" are looked at: the "$" and eight digits. "<$0000FF>"
            // has too few and fails, as its ">" is no digit, while in "<$00ff00FFtail>" the tail
            // is ignored.
            const QStringView digits = QStringView(upper).mid(1, 9);
            const uint value =
                digits.size() == 9 && digits[0] == u'$' ? digits.mid(1).toUInt(&ok, 16) : 0;
            // The parser's verdict is not enough: each of the eight characters must itself be a
            // digit or A to F, which keeps out signs and prefixes.
            const bool hex = ok && std::all_of(digits.begin() + 1, digits.end(), [](QChar c) {
                                 return c.isDigit() || (c >= u'A' && c <= u'F');
                             });
            // A malformed colour is not skipped like an unknown tag. It puts the default back,
            // also over a colour set earlier in the same run.
            color = hex ? static_cast<TColor>(value) : defaultColor;
        }
    }
    // A tag still open at the end goes back into the text as it was written: "t <B>x <RED" gives
    // "t x <RED".
    if (inTag)
        plain += tag;
    out.Plain = plain.toStdString();
    return out;
}

QTextCharFormat StyleFormat(TFontStyles style, TColor color) {
    QTextCharFormat format;
    // Weight, italic and underline are set even when they are off. Formats compare by the
    // properties they hold, so one left unset would differ from one set to normal.
    format.setFontWeight(style & fsBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic((style & fsItalic) != 0);
    format.setFontUnderline((style & fsUnderline) != 0);
    format.setForeground(ToQColor(color));
    return format;
}

// A line put on top of a document as the rules read: the plain text first, then each run's
// characters styled; untagged text without a colour of its own.
void AddStyledLine(QTextDocument& doc, bool first, std::string_view line, TColor defaultColor) {
    const TTaggedLine tagged = SplitOneCharacterAtATime(line, defaultColor);
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    QTextCharFormat plain = StyleFormat(0, defaultColor);
    // Without a foreground the text takes the palette's colour, which is what the log does with
    // untagged text.
    plain.clearForeground();
    cursor.insertText(QString::fromStdString(tagged.Plain), plain);
    // The break pushes the former top line into its own block. The first line has nothing below
    // it, and a break there would leave an empty block at the end.
    if (!first)
        cursor.insertBlock();
    // The run positions serve directly as document positions, because the new line starts at 0.
    // This works only for a line put on top.
    for (const TStyleRun& run : tagged.Runs) {
        if (run.Empty())
            continue;
        cursor.setPosition(run.Start);
        cursor.setPosition(run.End, QTextCursor::KeepAnchor);
        cursor.setCharFormat(StyleFormat(run.Style, run.Color));
    }
    cursor.endEditBlock();
}

// Used both by the comparison of the splitters and by that of the finished documents. Besides
// ordinary lines it holds empty text, tags that never close, lone brackets, letters whose upper
// case is unusual, and full-width brackets that are no tags.
const char* const TaggedLines[] = {
    "",
    " ",
    "plain",
    "委托成功 <RED><B>12.50</F></C> 元",
    "<B>a</F>",
    "t <b><i><u>x</f>y<GREEN>z</C>",
    "t <Yellow>a</c><BLUE>b</C><green>c</C><BLACK>d</C><PURPLE>e</C>",
    "t <$000000FF>r</C> <$0000FF>s</C> <$0000FFZZ>u</C> <$00ff00FFtail>v</C> <$-0000001>w</C>",
    "t <X>a</F>b<BR>c",
    "t <x<B>y</F>",
    "t <B>x <RED",
    "t <",
    "<",
    ">",
    "t >x</F>",
    "<ı>dotless</F><ſ>long s</F><ß>sharp</F><İ>dotted</F>",
    "全角＜ＲＥＤ＞文字</F>「<RED>红</C>」",
    "\xF0\x9F\x98\x80 <RED>\xF0\x9F\x98\x80</C> after",
    "成交: 合同00000001 <B><RED>1000.00</C>",
};

} // namespace

TEST(ReturnLogLine, TheSplitterGivesWhatTheRulesGiveCharacterByCharacter) {
    std::vector<std::string> lines(std::begin(TaggedLines), std::end(TaggedLines));
    std::string huge;
    // Each round closes two runs, one red and one bold, so the line has 4000 runs with steadily
    // growing positions.
    for (int i = 0; i < 2000; ++i)
        huge += "项目<RED>" + std::to_string(i) + "</C><B>粗</F>";
    lines.push_back(huge);
    // The first "<" opens a tag that never closes and takes in all the others, so the whole 5000
    // come back as text without a run. The ">" of the next line are plain text from the start.
    lines.push_back(std::string(5000, '<'));
    lines.push_back(std::string(5000, '>'));
    for (const std::string& line : lines) {
        const TTaggedLine expected = SplitOneCharacterAtATime(line, D);
        const TTaggedLine split = SplitLogLine(line, D);
        // The message shows only the beginning of a line, as some are thousands of characters
        // long.
        EXPECT_EQ(split.Plain, expected.Plain) << line.substr(0, 80);
        EXPECT_EQ(split.Runs, expected.Runs) << line.substr(0, 80);
    }
}

TEST_F(ReturnLogTest, EachCharacterOfTheLogHasTheFormatOfItsStyledLine) {
    QTextDocument expected;
    bool first = true;
    for (const char* line : TaggedLines) {
        log->AddLine(line, 1);
        // The time is put in front here because the log adds it by itself. It also moves each tag
        // away from the first character: in "<B>a</F>" the bold run is now 9 to 10 and no longer
        // empty.
        AddStyledLine(expected, first, std::string("10:05:30 ") + line,
                      UIColors.UI_COLOR_DEFAULT_FONT);
        first = false;
    }
    const QTextDocument& shown = *log->mmoLogs->document();
    // Asserted so that the loop can step through both documents together and test only one of them
    // for its end.
    ASSERT_EQ(shown.blockCount(), expected.blockCount());
    for (QTextBlock a = shown.begin(), b = expected.begin(); a.isValid();
         a = a.next(), b = b.next()) {
        ASSERT_EQ(a.text(), b.text());
        EXPECT_EQ(a.charFormat(), b.charFormat()) << a.text().toStdString();
        // A block's length includes its separator, so the last position checked is the one after
        // the text. An empty line is thereby checked once as well.
        for (int pos = 0; pos <= a.length() - 1; ++pos) {
            QTextCursor ca(a), cb(b);
            ca.setPosition(a.position() + pos);
            cb.setPosition(b.position() + pos);
            // The selection covers exactly one character, with the cursor's position after it, and
            // that is the character whose format charFormat gives.
            ca.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            cb.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            EXPECT_EQ(ca.charFormat(), cb.charFormat()) << a.text().toStdString() << " @" << pos;
        }
    }
}
