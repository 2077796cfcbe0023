#include "Screens/uJXFrameMoney.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Panels.h"
#include "Controls/uUIColors.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXDataObjects.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/ImgList.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Win/Messages.h"

#include <QPainter>
#include <QPointer>

using namespace vcl;

namespace {

constexpr TColor TitleColor = 0x404040, ValueColor = 0x262626, TextColor = 0xC0C0C0;
constexpr int TitleHeight = 24;

TColor SkinColor(std::string_view key, TColor defaultValue) {
    return SkinService ? SkinService->GetColor(key, defaultValue) : defaultValue;
}

void StylePanelGrid(TRzPanel& panel, std::string_view colorKey, std::string_view fontKey) {
    panel.Font().SetName(UIColors.UI_FONT_DEFAULT_NAME);
    panel.SetColor(SkinColor(colorKey, panel.Color()));
    panel.Font().SetColor(SkinColor(fontKey, panel.Font().Color()));
    panel.SetFlatColor(SkinColor("UI_COLOR_PANELGRID_FRAME", panel.FlatColor()));
}

} // namespace

void StylePanelGridTitle(TRzPanel& panel) {
    StylePanelGrid(panel, "UI_COLOR_PANELGRID_TITLE", "UI_COLOR_PANELGRID_TITLE_FONT");
}

void StylePanelGridData(TRzPanel& panel) {
    StylePanelGrid(panel, "UI_COLOR_PANELGRID_DATA", "UI_COLOR_PANELGRID_DATA_FONT");
}

void AddMoneyColumns(TComponent& owner, TWinControl& parent,
                     std::span<const TMoneyColumn> columns) {
    const auto panel = [&owner](std::string_view name, TWinControl& in, TAlign align,
                                TColor color) {
        auto* p = Create<TRzPanel>(&owner);
        p->SetName(name);
        p->SetParent(&in);
        p->SetAlign(align);
        p->SetBorderOuter(fsFlat);
        p->SetFlatColor(0x595959);
        p->SetFlatColorAdjustment(0);
        p->SetColor(color);
        p->Font().SetColor(TextColor);
        return p;
    };
    for (const TMoneyColumn& c : columns) {
        TRzPanel* column = panel("", parent, c.Width > 0 ? alLeft : alClient, ValueColor);
        column->SetBorderOuter(fsNone);
        if (c.Width > 0)
            column->SetWidth(c.Width);
        *c.Title = panel(c.TitleName, *column, alTop, TitleColor);
        (*c.Title)->SetHeight(TitleHeight);
        (*c.Title)->SetCaption(c.Caption);
        *c.Value = panel(c.ValueName, *column, alClient, ValueColor);
    }
}

void AddListImages(TImageList& images) {
    images.SetSize(11, 11);
    QImage strip(22, 11, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(TextColor));
    // closed: pointing down; open: pointing up
    p.drawPolygon(QPolygonF({QPointF(1.5, 3), QPointF(9.5, 3), QPointF(5.5, 8)}));
    p.drawPolygon(QPolygonF({QPointF(12.5, 8), QPointF(20.5, 8), QPointF(16.5, 3)}));
    p.end();
    images.Add(strip);
}

bool RunPostedMessages(const TControl& control) {
    const QPointer<const QWidget> alive(&control);
    win::ProcessPostedMessages();
    return !alive.isNull();
}
