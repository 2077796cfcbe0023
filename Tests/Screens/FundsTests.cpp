// The funds pages as the trader sees them: the income panel filled from the host's queries and
// its chart of the last 30 days, drawn offscreen and looked at pixel by pixel.

#include "Platform/Data/DataSet.h"
#include "Platform/Vcl/RzPanel.h"
#include "Screens/uChartFrame.h"
#include "Screens/uJXFrameIOMoney.h"
#include "Screens/uJXFrameMoney.h"
#include "Screens/uJXFrameMoneyEx.h"

#include "Controls/N7_Button.h"
#include "Controls/uUIColors.h"
#include "Module/uMessageUnit.h"
#include "Screens/TradingHost.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QMouseEvent>

#include <cmath>

using namespace vcl;

namespace {

// Builds an open data set with one record per pair and leaves it on the first record. Values are
// handed over as text; with a string field a test can store one that is no number, such as "abc",
// and have it fail later, when the chart reads it.
std::shared_ptr<data::TDataSet> Days(const std::vector<std::pair<std::string, std::string>>& days,
                                     data::TFieldType valueType = data::TFieldType::ftFloat) {
    auto ds = std::make_shared<data::TDataSet>();
    ds->AddField("FDATE", data::TFieldType::ftString, 8);
    ds->AddField("A_INTEREST", valueType, 20);
    ds->Open();
    for (const auto& [date, value] : days) {
        ds->Append();
        ds->Field(0).SetAsString(date);
        ds->Field(1).SetAsString(value);
        ds->Post();
    }
    ds->First();
    return ds;
}

// The frame on a shown form, with the chart bound as the income panel binds it.
struct ChartFixture {
    // Comes first because members are initialised in order of declaration, and the form needs the
    // application to exist.
    QApplication& app = vcltest::App();
    TComponentPtr<TForm> form = CreateOwnerless<TForm>();
    TFmChart* chart = nullptr;
    ChartFixture() {
        form->SetBounds(0, 0, 760, 360);
        chart = Create<TFmChart>(form.get());
        chart->SetParent(form.get());
        chart->SetAlign(alClient);
        chart->AddSeries("", "A_INTEREST");
        // The two spellings differ only in case and must still lead to the same series, or the
        // plots below would have no points.
        chart->BindField("a_interest", "A_INTEREST");
        chart->LabelField = "FDATE";
        form->Show();
    }
    // Pending events run first, so that layout is settled before the picture is taken. The fixed
    // pixel format lets colours be compared directly.
    QImage Render() {
        QApplication::processEvents();
        return chart->ChartView().grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Where the chart draws the value of bar `index`.
    QPoint At(int index, double value) const {
        // The position within the chart is passed on as a scene position and then turned into view
        // pixels, the coordinates of the image from Render. This holds while the chart sits at the
        // scene's origin.
        QAbstractSeries* series = chart->Chart().series().value(0);
        const QPointF p = chart->Chart().mapToPosition(QPointF(index, value), series);
        return chart->ChartView().mapFromScene(p);
    }
};

} // namespace

TEST(ChartFrameTest, ThirtyDaysGiveThirtyBarsInTheirColoursNegativeDaysBelowTheAxis) {
    ChartFixture f;
    // Days divisible by 5 are negative: day 5 gives -25 and day 30 gives -50, while day 1 gives 43
    // and day 29 gives 127. The added zero keeps dates at 8 characters, as in "20261201".
    std::vector<std::pair<std::string, std::string>> days;
    for (int d = 1; d <= 30; ++d)
        days.push_back({"202612" + std::string(d < 10 ? "0" : "") + std::to_string(d),
                        d % 5 == 0 ? "-" + std::to_string(20 + d) : std::to_string(40 + 3 * d)});
    f.chart->DataSet = Days(days);
    f.chart->Plot();
    ASSERT_EQ(f.chart->Series().size(), 2u);
    const std::vector<TFmChart::TChartPoint>& points = f.chart->Series()[0].Points;
    ASSERT_EQ(points.size(), 30u);
    const std::vector<TColor>& colors = TFmChart::AutoColors();
    const QImage image = f.Render();
    for (int i = 0; i < 30; ++i) {
        const TFmChart::TChartPoint& p = points[static_cast<std::size_t>(i)];
        // X counts from 1 like the record number, whereas At takes the bar's index from 0.
        EXPECT_EQ(p.X, i + 1) << "the record number";
        EXPECT_EQ(p.Label, days[static_cast<std::size_t>(i)].first);
        // The palette starts over when it runs out, so with n colours bar n has the colour of bar
        // 0.
        EXPECT_EQ(p.Color, colors[static_cast<std::size_t>(i) % colors.size()]);
        // Pixel rows grow downwards, so the end of a negative bar has the larger y. The margin of
        // 5 pixels asks for a bar that is really visible and leaves room to probe its middle.
        const QPoint zero = f.At(i, 0), end = f.At(i, p.Y);
        if (p.Y < 0) {
            EXPECT_GT(end.y(), zero.y() + 5) << "below the axis: day " << i + 1;
        } else {
            EXPECT_LT(end.y(), zero.y() - 5) << "above the axis: day " << i + 1;
        }
        // the middle of the bar in the bar's colour, the gap beside it not
        const QPoint mid((zero.x() + end.x()) / 2, (zero.y() + end.y()) / 2);
        EXPECT_EQ(vcltest::PixelAt(image, mid.x(), mid.y()), p.Color) << "day " << i + 1;
        // The distance between two neighbouring bar centres is one slot. A bar of 80 percent
        // reaches 0.4 of a slot to each side, so half a slot from the centre lies in the gap.
        const int slot = f.At(1, 0).x() - f.At(0, 0).x();
        EXPECT_NE(vcltest::PixelAt(image, mid.x() + slot / 2, mid.y()), p.Color)
            << "the bars take 80 percent of their slot";
    }
    // the value marks: the mark's text colour stands above a positive bar and below a negative
    const auto markNear = [&](QPoint at, int from, int to) {
        for (int y = from; y != to; y += from < to ? 1 : -1)
            for (int x = at.x() - 12; x <= at.x() + 12; ++x)
                if (vcltest::PixelAt(image, x, y) == TFmChart::MarkTextColor)
                    return true;
        return false;
    };
    // Bar 0 is day 1 with 43, searched in the 19 rows above its end; bar 4 is day 5 with -25,
    // searched in the 19 rows below.
    EXPECT_TRUE(markNear(f.At(0, points[0].Y), f.At(0, points[0].Y).y() - 1,
                         f.At(0, points[0].Y).y() - 20));
    EXPECT_TRUE(markNear(f.At(4, points[4].Y), f.At(4, points[4].Y).y() + 1,
                         f.At(4, points[4].Y).y() + 20));
}

TEST(ChartFrameTest, PlottingAgainReplacesTheBarsAndAWalkThatFailsRestoresTheDataSet) {
    ChartFixture f;
    f.chart->DataSet = Days({{"20261201", "10"}, {"20261202", "-5"}, {"20261203", "7"}});
    f.chart->Plot();
    // Three records plotted twice must still give three points; six would mean that the second
    // plot was added to the first.
    f.chart->Plot();
    EXPECT_EQ(f.chart->Series()[0].Points.size(), 3u) << "cleared before each plot";
    f.chart->AddSeries("ignored", "a_INTEREST"); // the name is there: nothing changes
    EXPECT_EQ(f.chart->Series()[0].Name, "A_INTEREST");

    auto text = Days({{"20261201", "1"}, {"20261202", "2"}, {"20261203", "abc"}},
                     data::TFieldType::ftString);
    // Record 2 is neither where the walk begins nor where it fails, which is record 3. Finding the
    // data set on 2 afterwards therefore proves that the position was put back.
    text->SetRecNo(2);
    f.chart->DataSet = text;
    EXPECT_ANY_THROW(f.chart->Plot());
    EXPECT_EQ(text->RecNo(), 2u) << "back on the record it was on";
    // The walk must also undo its disabling of controls when it ends with an exception, otherwise
    // controls bound to the data set would stop following it.
    EXPECT_FALSE(text->ControlsDisabled());
    EXPECT_EQ(f.chart->Series()[0].Points.size(), 2u) << "the bars before the bad value";

    // Plotting no records is not an error, and it still removes the two bars left by the failed
    // plot.
    f.chart->DataSet = Days({});
    f.chart->Plot();
    EXPECT_TRUE(f.chart->Series()[0].Points.empty());
}

// The income panel
// ----------------------------------------------------------------------------------

namespace {

// The host is declared before the form, so it can answer while the frame starts and is destroyed
// after the frame is gone. The form owns the frame.
struct IncomePanel {
    TradingHost trading;
    TComponentPtr<TForm> form = CreateOwnerless<TForm>();
    TJXFrameMoneyEx* frame = nullptr;
    IncomePanel() {
        form->SetBounds(0, 0, 900, 420);
        frame = TFrameBase::Create<TJXFrameMoneyEx>(form.get(), 0);
        form->Show();
    }
};

} // namespace

TEST(IncomePanelTest, TheHostsIncomeFillsThePanelsAndTheButtonOpensAndClosesTheChart) {
    IncomePanel p;
    p.frame->RefreshIncome();
    EXPECT_EQ(p.frame->pnlMoney1->Caption(), "1000000.00");
    EXPECT_EQ(p.frame->pnlMoney2->Caption(), "181.25");
    EXPECT_EQ(p.frame->pnlMoney3->Caption(), "862.05");
    EXPECT_EQ(p.frame->pnlMoney4->Caption(), "3146.80");
    EXPECT_EQ(p.frame->pnlMoney5->Caption(), "3146.80");
    EXPECT_EQ(p.frame->pnlMoney2->Font().Color(), UIColors.UI_COLOR_RED) << "yesterday in red";
    EXPECT_FALSE(p.frame->pnlIOMoney->Visible());

    // One button works both ways: the first click shows the chart, hides pnlTool and switches to
    // image 1, the second hides the chart and returns to image 0.
    vcltest::Click(*p.frame->btnQuery, 5, 5);
    EXPECT_TRUE(p.frame->pnlIOMoney->Visible());
    EXPECT_FALSE(p.frame->pnlTool->Visible());
    EXPECT_EQ(p.frame->btnQuery->ImageIndex(), 1);
    const std::vector<TFmChart::TChartPoint>& points = p.frame->FmChart->Series()[0].Points;
    // Four days from 27 to 30 November and 26 days in December make 30. The last bar is the 26th,
    // so the closing date of the range has no bar.
    ASSERT_EQ(points.size(), 30u) << "2026-11-27 to 2026-12-27";
    EXPECT_EQ(points.front().Label, "20261127");
    EXPECT_EQ(points.back().Label, "20261226");
    int negative = 0;
    for (const TFmChart::TChartPoint& point : points)
        negative += point.Y < 0;
    EXPECT_EQ(negative, 6);

    vcltest::Click(*p.frame->btnQuery, 5, 5);
    EXPECT_FALSE(p.frame->pnlIOMoney->Visible());
    EXPECT_EQ(p.frame->btnQuery->ImageIndex(), 0);
}

TEST(IncomePanelTest, AFailedOrEmptyQueryLeavesPanelsAndChartAsTheyWere) {
    IncomePanel p;
    p.frame->RefreshIncome();
    // Opening and closing the chart once loads its 30 points, so there is something to keep when
    // the queries stop delivering.
    vcltest::Click(*p.frame->btnQuery, 5, 5);
    ASSERT_EQ(p.frame->FmChart->Series()[0].Points.size(), 30u);
    vcltest::Click(*p.frame->btnQuery, 5, 5);

    // The two queries come back with nothing in different ways: this one with an error text and a
    // null data set, the next with a valid data set that has no records. A single error box is
    // expected, so the empty answer is not reported as an error.
    p.trading.host.simpleQueries["10015-JX"] = [](const text::TStringList*, std::string& error) {
        error = "日收益查询失败";
        return std::shared_ptr<data::TDataSet>();
    };
    p.trading.host.simpleQueries["10010-JX"] = [](const text::TStringList*, std::string&) {
        return Days({}); // no records
    };
    p.frame->RefreshIncome();
    EXPECT_EQ(p.frame->pnlMoney2->Caption(), "181.25");
    vcltest::Click(*p.frame->btnQuery, 5, 5);
    EXPECT_EQ(p.frame->FmChart->Series()[0].Points.size(), 30u);
    ASSERT_EQ(p.trading.host.errorBoxes.size(), 1u);
    EXPECT_EQ(p.trading.host.errorBoxes[0], "日收益查询失败");
}

TEST(IncomePanelTest, ARefreshRunsOnlyTheModulesPostedMessagesAndStopsWhenTheyFreedThePanel) {
    IncomePanel p;
    // a queued click of the user's waits until the refresh is done
    int clicks = 0;
    // Replaces the button's own handler, so the click is merely counted and does not open the
    // chart.
    p.frame->btnQuery->OnClick = [&](TComponent*) { ++clicks; };
    const QPointF at(5, 5);
    // A click takes both a press and a release. They are posted and not sent, so they are still
    // waiting in the queue when the refresh begins; Qt deletes posted events itself, which is why
    // no pointer is kept.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            p.frame->btnQuery,
            new QMouseEvent(type, at, p.frame->btnQuery->mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
    int delivered = 0;
    win::TWindowHandle module([&](win::TMessage&) { ++delivered; });
    // Waits in the queue together with the mouse events. The refresh has to pick out this message
    // and leave the others where they are.
    win::PostMessage(module.Get(), ProcMessage(pcRelayout), 0, 2012);
    p.frame->RefreshIncome();
    EXPECT_EQ(delivered, 1) << "the module's own message ran";
    EXPECT_EQ(clicks, 0) << "the user's click did not run inside the refresh";
    EXPECT_EQ(p.frame->pnlMoney2->Caption(), "181.25");
    // Now the whole queue is worked off, which shows that the click was put off and not lost.
    QApplication::processEvents();
    EXPECT_EQ(clicks, 1);

    // a posted message that frees the panel: the refresh stops without touching it
    const std::size_t queries = p.trading.host.simpleQueries.size();
    int asked = 0;
    p.trading.host.simpleQueries["10010-JX"] = [&](const text::TStringList*, std::string&) {
        ++asked;
        return std::shared_ptr<data::TDataSet>();
    };
    // The frame is deleted by the message that runs inside RefreshIncome. Neither this pointer nor
    // p.frame may be used after that call, so the checks read only the counter and the host.
    TJXFrameMoneyEx* doomed = p.frame;
    win::TWindowHandle freer([&](win::TMessage&) { TComponentDeleter()(doomed); });
    win::PostMessage(freer.Get(), ProcMessage(pcRelayout), 0, 2012);
    doomed->RefreshIncome();
    EXPECT_EQ(asked, 0) << "no query for a panel that is gone";
    EXPECT_EQ(p.trading.host.simpleQueries.size(), queries);
}

// The funds panel
// ----------------------------------------------------------------------------------

namespace {

struct FundsPanel {
    TradingHost trading;
    TComponentPtr<TForm> form = CreateOwnerless<TForm>();
    TJXFrameMoney* frame = nullptr;
    explicit FundsPanel(int moneyType = 0) {
        // Set before the frame is created, because the title that depends on it is expected before
        // the first refresh.
        SelfParams().Config().QYMoneyType = moneyType;
        form->SetBounds(0, 0, 1100, 420);
        frame = TFrameBase::Create<TJXFrameMoney>(form.get(), 0);
        form->Show();
    }
    // The setting is shared by the whole program, so it goes back to 0 for the tests that follow.
    ~FundsPanel() { SelfParams().Config().QYMoneyType = 0; }
    // The exchange answers the funds query with these values, all else as it would.
    void AnswerFunds(const std::vector<std::pair<std::string, std::string>>& funds) {
        const std::uint16_t command = trading.exchange.CommandOf("PL_QueryMoney");
        // The handler keeps its own copy of the values but reaches the exchange through this
        // object, so it must not be called once the panel fixture is gone.
        trading.host.Service("Trade")->SetRequestHandler(
            [this, command, funds](const TSocketPacket& request, TSocketPacket& answer,
                                   std::string& error) {
                if (request.GetCommand() != command)
                    return trading.exchange.Answer(request, answer, error);
                // Builds one row of names and one of values: byte 1 ends an item and byte 6 ends a
                // row. Two pairs give name, 1, name, 1, 6 and then value, 1, value, 1, 6. An empty
                // list gives two bare row ends, which is the answer without records.
                std::string names, values;
                for (const auto& [name, value] : funds) {
                    names += name + "\x01";
                    values += value + "\x01";
                }
                answer.Reset(0, command);
                answer.SetReturnCode("00000");
                answer.WriteText(names + "\x06" + values + "\x06");
                return true;
            });
    }
};

} // namespace

TEST(FundsPanelTest, TheExchangesFundsFillThePanelsAndTheTotalFollowsTheMoneyType) {
    struct Case {
        int moneyType;
        std::string totalTitle, total;
    };
    // With 0 frozen, 990,000 available and 10,000 in trust, type 0 adds all three to 1,000,000,
    // while type 1 leaves out the trust money and shows 990,000. The leading blanks belong to the
    // captions.
    const Case cases[] = {
        {0, "     帐户总权益=（冻结+可用+当前受托资金）", "    1,000,000.00"},
        {1, "     总权益=（冻结+可用）", "    990,000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moneyType);
        FundsPanel p(c.moneyType);
        std::string answer;
        // The order moves 10,000 from available to in trust, so that the two totals differ. The
        // literal is split after the first \x01 because a hex escape takes in all hex digits that
        // follow, and the A of APPMONEY is one.
        ASSERT_TRUE(TradingHost::Request("PL_Order",
                                         "PCODE=A1001\x01"
                                         "APPMONEY=10000\x01",
                                         answer))
            << answer;
        EXPECT_EQ(p.frame->RzPanel2->Caption(), c.totalTitle);
        p.frame->RefreshMoney();
        const std::pair<TRzPanel*, std::string> shown[] = {
            {p.frame->pnlMoney1, "1,000,000.00"}, {p.frame->pnlMoney2, "0.00"},
            {p.frame->pnlMoney3, "10,000.00"},    {p.frame->pnlMoney4, "0.00"},
            {p.frame->pnlMoney5, "990,000.00"},   {p.frame->pnlMoney6, "10,000.00"},
            {p.frame->pnlMoney7, "0.00"},         {p.frame->pnlMoney8, c.total}};
        for (const auto& [panel, text] : shown)
            EXPECT_EQ(panel->Caption(), text) << panel->Name();
        EXPECT_EQ(p.frame->pnlMoney5->Font().Color(), UIColors.UI_COLOR_RED) << "available";
        EXPECT_EQ(p.frame->pnlMoney6->Font().Color(), UIColors.UI_COLOR_GREEN) << "in trust";
        // The count is taken on a new host, so 1 means that the refresh asked once and that
        // creating the frame did not ask at all.
        EXPECT_EQ(p.trading.Requests("PL_QueryMoney"), 1u);
    }
}

TEST(FundsPanelTest, ABlankOrNonNumericValueShowsItsTextAndAFailedQueryKeepsThePanels) {
    FundsPanel p;
    // Text that is no number passes through unchanged, " 12 " is read despite its blanks, and
    // -3.456 is rounded to two places. Frozen plus available would be 8.544, so the expected total
    // is an amount from the answer and not a sum made by the panel.
    p.AnswerFunds({{"YESMONEY", "1234567.5"},
                   {"INMONEY", ""},
                   {"OUTMONEY", "n/a"},
                   {"FRZMONEY", " 12 "},
                   {"USEMONEY", "-3.456"},
                   {"SUMMONEY", "1234567.5"}});
    p.frame->RefreshMoney();
    EXPECT_EQ(p.frame->pnlMoney1->Caption(), "1,234,567.50");
    EXPECT_EQ(p.frame->pnlMoney2->Caption(), "");
    EXPECT_EQ(p.frame->pnlMoney3->Caption(), "n/a");
    EXPECT_EQ(p.frame->pnlMoney4->Caption(), "12.00");
    EXPECT_EQ(p.frame->pnlMoney5->Caption(), "-3.46");
    EXPECT_EQ(p.frame->pnlMoney8->Caption(), "    1,234,567.50");

    // a refused query and an answer without records leave the panels as they were
    p.trading.host.Service("Trade")->SetRequestHandler(
        [](const TSocketPacket& request, TSocketPacket& answer, std::string&) {
            answer.Reset(0, request.GetCommand());
            // The request itself succeeds, as the handler returns true; the refusal lies in a
            // return code other than "00000", so the panel has to look at the code before it uses
            // the text.
            answer.SetReturnCode("10001");
            answer.WriteText("交易员代码或密码错误");
            return true;
        });
    p.frame->RefreshMoney();
    EXPECT_EQ(p.frame->pnlMoney1->Caption(), "1,234,567.50");
    p.AnswerFunds({});
    p.frame->RefreshMoney();
    EXPECT_EQ(p.frame->pnlMoney3->Caption(), "n/a");
}

TEST(FundsPanelTest, EachButtonOpensTheMovementsOfItsKindAndClosesThemAgain) {
    FundsPanel p;
    TJXFrameMoney& f = *p.frame;
    EXPECT_FALSE(f.pnlIOMoney->Visible());
    EXPECT_EQ(f.FrameIOMoney->QueryCode(), "QueryIOMoney");
    struct Step {
        n7::TN7BitBtn* pressed;
        bool open;
        int kind;
    };
    // Each step starts from the state the last one left. Another button changes the kind while the
    // list stays open; the same button again closes it, and the kind keeps its last value.
    const Step steps[] = {
        {f.btnM2, true, 1},    // expenses: type A
        {f.btnM1, true, 2},    // income: type B, the list stays open
        {f.btnM1, false, 2},   // pressed again: closed
        {f.btnM3, true, 3},    // frozen: types C and D
        {f.btnQuery, true, 0}, // all of them
        {f.btnQuery, false, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.pressed->Name());
        vcltest::Click(*s.pressed, 5, 5);
        EXPECT_EQ(f.pnlIOMoney->Visible(), s.open);
        EXPECT_EQ(f.FrameIOMoney->DetailKind, s.kind);
        // Checks all four buttons, so the one lit before must go dark: in the second step btnM1
        // gets image 1 and btnM2 returns to 0. After a closing step all four show 0.
        for (n7::TN7BitBtn* b : {f.btnM1, f.btnM2, f.btnM3, f.btnQuery})
            EXPECT_EQ(b->ImageIndex(), b == s.pressed && s.open ? 1 : 0) << b->Name();
    }
}
