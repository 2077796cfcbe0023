#pragma once
// The chart frame: a bar chart of a dataset's records, one bar a record, each bar in a colour of
// its own with its value marked above it (below it for a negative value), the records' labels
// along the bottom axis and the values along the right one. Series are bound to fields by name.

#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/Graphics.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QChart;
class QChartView;
namespace data {
class TDataSet;
}

class TFmChart : public vcl::TFrame {
    VCL_CLASS(TFmChart, vcl::TFrame)
public:
    // The colours the bars take in turn.
    static const std::vector<vcl::TColor>& AutoColors();
    // The marks: their text and their background.
    static constexpr vcl::TColor MarkTextColor = 0x5561FD;
    static constexpr vcl::TColor MarkColor = 0x262626;
    // Each bar takes this share of its slot.
    static constexpr double BarWidth = 0.8;

    struct TChartPoint {
        double X = 0, Y = 0;
        std::string Label;
        vcl::TColor Color = 0;
    };
    struct TChartSeries {
        enum class TKind { Bar, Pie };
        TKind Kind = TKind::Bar;
        std::string Name;
        bool Active = true;
        // on the chart
        bool Attached = false;
        std::vector<TChartPoint> Points;
    };

    explicit TFmChart(vcl::TComponent* owner);
    ~TFmChart() override;

    // Attaches the template series under that name, unless a series has it already (names
    // compared upper-cased). The caption is not shown.
    void AddSeries(std::string_view caption, std::string_view name);
    // Binds a field to the series of that name, when there is one and the field is not bound yet.
    void BindField(std::string_view seriesName, std::string_view fieldName);
    // Clears the series, then adds a point per record of the dataset for each binding: x the
    // record number, y the field's value, the label field's text as its label. The dataset's
    // current record and its controls are restored, also when the walk fails.
    void Plot();

    std::shared_ptr<data::TDataSet> DataSet;
    std::string LabelField;

    const std::vector<TChartSeries>& Series() const { return series_; }
    // The template is the first series (the bar series) while on, else the second.
    bool TemplateFlag() const { return templateFlag_; }
    QChart& Chart() const { return *chart_; }
    QChartView& ChartView() const { return *view_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TBinding {
        std::string FieldName;
        std::size_t Series;
    };
    TChartSeries* FindSeries(std::string_view name);
    // Shows the bar series that are on the chart.
    void ShowSeries();
    void PlaceMarks();

    std::vector<TChartSeries> series_;
    std::vector<TBinding> bindings_;
    bool templateFlag_ = true;
    QChart* chart_ = nullptr;
    std::unique_ptr<QChartView> view_;
    struct TMarks;
    std::unique_ptr<TMarks> marks_;
};
