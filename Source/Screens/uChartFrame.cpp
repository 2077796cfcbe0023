/*
 * Reads a dataset into plain series models and builds the Qt chart from them. Plot fills the
 * points of series_ through bindings_, then ShowSeries replaces the old Qt series, axes and marks,
 * and PlaceMarks sets each value mark at its bar's end. PlaceMarks also runs when the plot area
 * changes, so a resize needs no new plot. AddSeries has to come before BindField, which drops a
 * binding whose series name it cannot find.
 */
#include "Screens/uChartFrame.h"

#include "Controls/uUIColors.h"
#include "Module/uShare.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Win/HandlerGuard.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <map>

using namespace vcl;

// The value marks: a framed text per point, placed at its bar's end whenever the plot area
// moves.
struct TFmChart::TMarks {
    // Series points at an object the chart owns, Box at one that Clear deletes together with the
    // text inside it. X is the bar's slot counted from 0, not the record number.
    struct TMark {
        QAbstractSeries* Series;
        double X, Y;
        QGraphicsRectItem* Box;
    };
    std::vector<TMark> Items;

    void Clear() {
        for (TMark& m : Items)
            delete m.Box;
        Items.clear();
    }
};

namespace {

constexpr int MarkPadding = 2;

// Everything the chart shows is rebuilt at each plot: the series, their sets and the axes.
void ClearChart(QChart& chart) {
    chart.removeAllSeries();
    // removeAxis hands the axis back to the caller, so it is deleted by hand. axes() returns a
    // list of its own, which lets the loop remove axes as it goes.
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

} // namespace

const std::vector<TColor>& TFmChart::AutoColors() {
    static const std::vector<TColor> colors = {0x3C4CE7, 0x129CF3, 0x0FC4F1, 0x71CC2E,
                                               0x9CBC1A, 0xDB9834, 0xB6599B, 0x9A6BFF};
    return colors;
}

TFmChart::TFmChart(TComponent* owner)
    : TFrame(owner), chart_(new QChart), view_(std::make_unique<QChartView>(chart_, this)),
      marks_(std::make_unique<TMarks>()) {
    SetBounds(0, 0, 443, 277);
    view_->setObjectName("ctChart");
    view_->setRenderHint(QPainter::Antialiasing, false);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setRubberBand(QChartView::NoRubberBand);
    chart_->legend()->hide();
    chart_->setTitle({});
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(4, 8, 4, 4));
    // The chart's own colour unless the skin names one.
    TColor color = MarkColor;
    if (SkinService)
        color = SkinService->GetColor("UI_COLOR_CHART_COLOR", color);
    chart_->setBackgroundBrush(ToQColor(color));
    chart_->setPlotAreaBackgroundVisible(false);
    QObject::connect(chart_, &QChart::plotAreaChanged, chart_,
                     [this] { win::Guarded([this] { PlaceMarks(); }); });

    // AddSeries picks these two by position, bar at 0 and pie at 1. The vector keeps this size
    // afterwards, so the indices in bindings_ and the pointers from FindSeries stay good.
    TChartSeries bars;
    bars.Kind = TChartSeries::TKind::Bar;
    TChartSeries pie;
    pie.Kind = TChartSeries::TKind::Pie;
    pie.Active = false;
    series_ = {bars, pie};
}

TFmChart::~TFmChart() {
    // The marks hold plain pointers, so the boxes are deleted here, while the view and its chart
    // still exist.
    marks_->Clear();
}

TFmChart::TChartSeries* TFmChart::FindSeries(std::string_view name) {
    const std::string wanted = text::UpperCase(name);
    for (TChartSeries& s : series_)
        if (s.Attached && text::UpperCase(s.Name) == wanted)
            return &s;
    return nullptr;
}

void TFmChart::AddSeries(std::string_view, std::string_view name) {
    if (FindSeries(name))
        return;
    TChartSeries& model = series_[templateFlag_ ? 0 : 1];
    model.Attached = true;
    model.Name = std::string(name);
}

void TFmChart::BindField(std::string_view seriesName, std::string_view fieldName) {
    TChartSeries* series = FindSeries(seriesName);
    if (!series)
        return;
    // The test covers the bindings of both series, so a field feeds one series at most.
    for (const TBinding& b : bindings_)
        if (text::SameText(b.FieldName, fieldName))
            return;
    bindings_.push_back(
        {std::string(fieldName), static_cast<std::size_t>(series - series_.data())});
}

// show is declared before restore and so destroyed after it: the dataset is back on its record
// before the chart is drawn. The early return passes through show too, so without data the chart
// is emptied.
void TFmChart::Plot() {
    for (TChartSeries& s : series_)
        s.Points.clear();
    // the chart shows what the series hold, also when the walk below fails
    struct TShow {
        TFmChart& Frame;
        ~TShow() { Frame.ShowSeries(); }
    } show{*this};
    data::TDataSet* ds = DataSet.get();
    if (!ds || !ds->Active() || ds->IsEmpty() || bindings_.empty())
        return;
    struct TRestore {
        data::TDataSet& DataSet;
        std::size_t RecNo;
        ~TRestore() {
            // The range test skips a position that no record has. The move comes before
            // EnableControls so that the controls do not follow it.
            if (RecNo >= 1 && RecNo <= DataSet.RecordCount())
                DataSet.SetRecNo(RecNo);
            DataSet.EnableControls();
        }
    } restore{*ds, ds->RecNo()};
    ds->DisableControls();
    const data::TField* label = ds->FindField(LabelField);
    std::vector<const data::TField*> fields;
    for (const TBinding& b : bindings_)
        fields.push_back(&ds->FieldByName(b.FieldName));
    const std::vector<TColor>& colors = AutoColors();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const double x = static_cast<double>(ds->RecNo());
        const std::string text = label ? label->AsString() : std::string();
        for (std::size_t i = 0; i < bindings_.size(); ++i) {
            std::vector<TChartPoint>& points = series_[bindings_[i].Series].Points;
            // The colour comes from the number of points the series already holds: with eight
            // colours the first point takes colour 0, and the ninth, 8 % 8, takes colour 0 again.
            points.push_back(
                {x, fields[i]->AsFloat(), text, colors[points.size() % colors.size()]});
        }
    }
}

void TFmChart::ShowSeries() {
    // The marks go first: they hold raw pointers to the series that ClearChart deletes, and a plot
    // area change in between would make PlaceMarks use them.
    marks_->Clear();
    ClearChart(*chart_);
    const TColor font = UIColors.UI_COLOR_DEFAULT_FONT;
    QBarCategoryAxis* categories = nullptr;
    QValueAxis* values = nullptr;
    QFont markFont = view_->font();
    markFont.setPixelSize(10);
    for (const TChartSeries& model : series_) {
        if (!model.Attached || !model.Active || model.Kind != TChartSeries::TKind::Bar ||
            model.Points.empty())
            continue;
        // one bar set per colour, each holding its own points' values and 0 for the others, so
        // that every bar stands alone in its slot in its own colour
        std::map<TColor, QList<qreal>> byColor;
        // Each list starts as zeros, one per point. Values 5, 7 and 2 in colours A, B and A become
        // A = {5, 0, 2} and B = {0, 7, 0}.
        for (const TChartPoint& p : model.Points)
            byColor.try_emplace(p.Color, QList<qreal>(static_cast<qsizetype>(model.Points.size())));
        for (std::size_t i = 0; i < model.Points.size(); ++i)
            byColor[model.Points[i].Color][static_cast<qsizetype>(i)] = model.Points[i].Y;
        auto* series = new QStackedBarSeries;
        series->setName(QString::fromStdString(model.Name));
        series->setBarWidth(BarWidth);
        QList<QBarSet*> sets;
        for (const TChartPoint& p : model.Points) {
            auto it = byColor.find(p.Color);
            if (it == byColor.end())
                continue;
            auto* set = new QBarSet({});
            set->setColor(ToQColor(p.Color));
            set->setBorderColor(ToQColor(p.Color));
            set->append(it->second);
            sets.push_back(set);
            byColor.erase(it);
        }
        series->append(sets);
        // The chart takes over the series here, and attachAxis below works only for a series that
        // is already in a chart.
        chart_->addSeries(series);
        if (!categories) {
            categories = new QBarCategoryAxis;
            QStringList labels;
            for (const TChartPoint& p : model.Points)
                labels.push_back(QString::fromStdString(p.Label));
            categories->append(labels);
            categories->setLabelsAngle(-90);
            // a date stands whole below its bar, however narrow the slot
            categories->setTruncateLabels(false);
            categories->setLabelsColor(ToQColor(font));
            categories->setGridLineVisible(false);
            chart_->addAxis(categories, Qt::AlignBottom);
            values = new QValueAxis;
            values->setLabelsColor(ToQColor(font));
            values->setGridLineColor(ToQColor(UIColors.UI_COLOR_PANEL_FRAME));
            values->setLabelFormat("%.2f");
            chart_->addAxis(values, Qt::AlignRight);
        }
        series->attachAxis(categories);
        series->attachAxis(values);
        for (std::size_t i = 0; i < model.Points.size(); ++i) {
            const TChartPoint& p = model.Points[i];
            auto* box = new QGraphicsRectItem(chart_);
            box->setBrush(ToQColor(MarkColor));
            box->setPen(QPen(ToQColor(UIColors.UI_COLOR_PANEL_FRAME)));
            auto* textItem = new QGraphicsSimpleTextItem(
                QString::fromStdString(text::FormatFloat("#,##0.###", p.Y)), box);
            textItem->setBrush(ToQColor(MarkTextColor));
            textItem->setFont(markFont);
            const QRectF r = textItem->boundingRect();
            box->setRect(0, 0, r.width() + 2 * MarkPadding, r.height() + MarkPadding);
            textItem->setPos(MarkPadding, MarkPadding / 2.0);
            box->setZValue(10);
            marks_->Items.push_back({series, static_cast<double>(i), p.Y, box});
        }
    }
    if (values) {
        // room for the marks above the highest bar and below the lowest
        double low = 0, high = 0;
        for (const TFmChart::TMarks::TMark& m : marks_->Items) {
            low = std::min(low, m.Y);
            high = std::max(high, m.Y);
        }
        // low and high start from 0, so the base line stays in view. Values 20 and 100 give a room
        // of 15 and a range of 0 to 115; -10 and 30 give 6 and -16 to 36.
        const double room = std::max(1.0, (high - low) * 0.15);
        values->setRange(low < 0 ? low - room : 0, high > 0 ? high + room : 0);
        values->applyNiceNumbers();
    }
    // The plot area may not have changed, so the signal alone might leave the new boxes unplaced.
    // The axis range has to be set by now, as the mapping depends on it.
    PlaceMarks();
}

void TFmChart::PlaceMarks() {
    for (const TMarks::TMark& m : marks_->Items) {
        const QPointF end = chart_->mapToPosition(QPointF(m.X, m.Y), m.Series);
        const QRectF box = m.Box->rect();
        // y grows downwards: for a bar end at 100 and a box 14 high, a positive value puts the box
        // at 84 to 98, and a negative one puts its top at 102.
        const double y = m.Y >= 0 ? end.y() - box.height() - 2 : end.y() + 2;
        m.Box->setPos(end.x() - box.width() / 2, y);
    }
}

void TFmChart::resizeEvent(QResizeEvent* event) {
    TFrame::resizeEvent(event);
    view_->setGeometry(0, 0, Width(), Height());
}
