/*
 * Shows the trader's funds as a strip of titled value panels, with a list of money movements that
 * opens below it. The free functions at the top build and style such panels and know nothing of
 * the frame, so they work for any owner and parent given to them. TJXFrameMoney builds its
 * controls in the constructor, but its query object lives only from InitFrame to DoneFrame;
 * outside that span RefreshMoney leaves the panels as they are. The buttons in the value panels
 * share one handler, and their image index is the record of which list is open.
 */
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
#include "Screens/uJXFrameIOMoney.h"

#include <QPainter>
#include <QPointer>

#include <utility>

using namespace vcl;

namespace {

constexpr TColor TitleColor = 0x404040, ValueColor = 0x262626, TextColor = 0xC0C0C0;
constexpr int TitleHeight = 24;

// Falls back to the given colour while no skin service exists.
TColor SkinColor(std::string_view key, TColor defaultValue) {
    return SkinService ? SkinService->GetColor(key, defaultValue) : defaultValue;
}

// The panel's current colours serve as the defaults, so a key the skin lacks changes nothing,
// however often the panel is styled.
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

// Writes each new title and value panel back through the pointers of its column entry, so the
// caller's fields are set when this returns. The owner frees the panels; the parent only places
// them.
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
        // No adjustment, so the frame is drawn in exactly the colour given above.
        p->SetFlatColorAdjustment(0);
        p->SetColor(color);
        p->Font().SetColor(TextColor);
        return p;
    };
    auto* header = Create<TRzPanel>(&owner);
    header->SetParent(&parent);
    header->SetAlign(alTop);
    // 52 pixels: 24 for the title, and the 28 below it go to the value, which fills the rest of
    // its column.
    header->SetHeight(2 * TitleHeight + 4);
    header->SetBorderOuter(fsNone);
    for (const TMoneyColumn& c : columns) {
        // The column is only a holder without a frame or a name; the visible lines come from the
        // title and value inside it.
        TRzPanel* column = panel("", *header, c.Width > 0 ? alLeft : alClient, ValueColor);
        column->SetBorderOuter(fsNone);
        if (c.Width > 0)
            column->SetWidth(c.Width);
        *c.Title = panel(c.TitleName, *column, alTop, TitleColor);
        (*c.Title)->SetHeight(TitleHeight);
        (*c.Title)->SetCaption(c.Caption);
        *c.Value = panel(c.ValueName, *column, alClient, ValueColor);
    }
}

TRzPanel* AddListPanel(TComponent& owner, TWinControl& parent) {
    auto* list = Create<TRzPanel>(&owner);
    list->SetName("pnlIOMoney");
    list->SetParent(&parent);
    list->SetAlign(alClient);
    list->SetBorderOuter(fsNone);
    list->SetVisible(false);
    return list;
}

// Draws both images side by side in one strip 22 wide, which the list cuts into pieces of its own
// size; that size must therefore be set before Add.
void AddListImages(TImageList& images) {
    images.SetSize(11, 11);
    QImage strip(22, 11, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the background has to be cleared before painting.
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(TextColor));
    // closed: pointing down; open: pointing up
    p.drawPolygon(QPolygonF({QPointF(1.5, 3), QPointF(9.5, 3), QPointF(5.5, 8)}));
    // The second image starts at x = 11: its corners are those of the first moved by 11 (1.5 to
    // 12.5, 5.5 to 16.5), with the heights swapped.
    p.drawPolygon(QPolygonF({QPointF(12.5, 8), QPointF(20.5, 8), QPointF(16.5, 3)}));
    // Painting has to be finished before the strip is handed to the list.
    p.end();
    images.Add(strip);
}

// A QPointer turns null when its widget is destroyed, so it can be asked after the messages have
// run, when the reference itself may no longer be valid. On false the caller must return without
// touching the control or its members.
bool RunPostedMessages(const TControl& control) {
    const QPointer<const QWidget> alive(&control);
    win::ProcessPostedMessages();
    return !alive.isNull();
}

TJXFrameMoney::TJXFrameMoney(TComponent* owner) : TJXFrameBase(owner) {
    // The numbers of titles and values do not run in parallel: RzPanel3 to RzPanel9 head pnlMoney1
    // to pnlMoney7, RzPanel1 heads pnlMoney9 and RzPanel2 heads pnlMoney8. Eight columns of 84
    // take 672 pixels, so in a panel 900 wide the total gets 228.
    const TMoneyColumn columns[] = {
        {&RzPanel3, "RzPanel3", "期初权益", &pnlMoney1, "pnlMoney1", 84},
        {&RzPanel4, "RzPanel4", "收入", &pnlMoney2, "pnlMoney2", 84},
        {&RzPanel5, "RzPanel5", "支出", &pnlMoney3, "pnlMoney3", 84},
        {&RzPanel6, "RzPanel6", "冻结", &pnlMoney4, "pnlMoney4", 84},
        {&RzPanel7, "RzPanel7", "可用资金", &pnlMoney5, "pnlMoney5", 84},
        {&RzPanel8, "RzPanel8", "当前受托资金", &pnlMoney6, "pnlMoney6", 84},
        {&RzPanel9, "RzPanel9", "当前委托资金", &pnlMoney7, "pnlMoney7", 84},
        {&RzPanel1, "RzPanel1", "待入账收益", &pnlMoney9, "pnlMoney9", 84},
        {&RzPanel2, "RzPanel2", "     帐户总权益=（冻结+可用+当前受托资金）", &pnlMoney8,
         "pnlMoney8", 0},
    };
    AddMoneyColumns(*this, *N7Container, columns);
    // the total's title and value lead with blanks: they read from the left
    RzPanel2->SetAlignment(taLeftJustify);
    pnlMoney8->SetAlignment(taLeftJustify);

    ImageList = vcl::Create<TImageList>(this);
    AddListImages(*ImageList);
    // A button without a caption is just the arrow, 16 wide. The tag is the kind of movements to
    // list.
    const auto button = [this](std::string_view name, TRzPanel* on, int tag,
                               std::string_view caption) {
        auto* b = vcl::Create<n7::TN7BitBtn>(this);
        b->SetName(name);
        b->SetParent(on);
        b->SetAlign(alRight);
        b->SetWidth(caption.empty() ? 16 : 86);
        b->SetCaption(caption);
        b->SetTag(tag);
        b->SetImages(ImageList);
        b->SetImageIndex(0);
        b->OnClick = [this](TComponent* s) { btnQueryClick(s); };
        return b;
    };
    // Tags do not follow the names: btnM1 in the income panel carries 2 and btnM2 in the expenses
    // panel carries 1.
    btnM1 = button("btnM1", pnlMoney2, 2, "");
    btnM2 = button("btnM2", pnlMoney3, 1, "");
    btnM3 = button("btnM3", pnlMoney4, 3, "");
    btnQuery = button("btnQuery", pnlMoney8, 0, "资金明细");

    pnlIOMoney = AddListPanel(*this, *N7Container);
    FrameIOMoney = vcl::Create<TJXFrameIOMoney>(this);
    FrameIOMoney->SetName("FrameIOMoney");
    FrameIOMoney->SetParent(pnlIOMoney);
    FrameIOMoney->SetAlign(alClient);
}

TJXFrameMoney::~TJXFrameMoney() = default;

// The query must exist before RefreshMoney can fill anything. With QYMoneyType 1 the total's title
// changes here, and RefreshMoney picks the matching field by the same setting.
void TJXFrameMoney::InitFrame() {
    TJXFrameBase::InitFrame();
    query_ = std::make_unique<TQueryStringDataGeneral>();
    if (GetSelfParams().Config().QYMoneyType == 1)
        RzPanel2->SetCaption("     " + ReplaceWords("总权益=（冻结+可用）"));
    FrameIOMoney->InitOnce();
    StylePanels();
}

void TJXFrameMoney::DoneFrame() {
    query_.reset();
    TJXFrameBase::DoneFrame();
}

void TJXFrameMoney::StylePanels() {
    for (TRzPanel* p :
         {RzPanel2, RzPanel3, RzPanel4, RzPanel5, RzPanel6, RzPanel7, RzPanel8, RzPanel9})
        StylePanelGridTitle(*p);
    for (TRzPanel* p :
         {pnlMoney1, pnlMoney2, pnlMoney3, pnlMoney4, pnlMoney5, pnlMoney6, pnlMoney7, pnlMoney8})
        StylePanelGridData(*p);
    // After the data style, which would otherwise overwrite these two text colours.
    pnlMoney5->Font().SetColor(UIColors.UI_COLOR_RED);
    pnlMoney6->Font().SetColor(UIColors.UI_COLOR_GREEN);
    // The buttons take the value panel's styled background for face and frame, so only their arrow
    // and caption stand out.
    for (n7::TN7BitBtn* b : {btnM1, btnM2, btnM3, btnQuery}) {
        b->SetColor(pnlMoney2->Color());
        b->SetFlatButtonColor(pnlMoney2->Color());
        b->SetFrameColor(pnlMoney2->Color());
    }
}

// Asks the exchange for the funds and writes the first record into the panels. A failed or empty
// answer leaves the old figures standing.
void TJXFrameMoney::RefreshMoney() {
    // When the messages have destroyed this frame the method returns without reading another
    // member.
    if (refreshing_ || !RunPostedMessages(*this))
        return;
    // A second call that arrives while the query is under way returns at once, so it cannot
    // disturb the record being read.
    const TScopedValue busy(refreshing_, true);
    if (!query_ || !query_->QueryProtocol("PL_QueryMoney", "") || query_->RecordCount() == 0)
        return;
    const TDataRecord& record = *query_->GetRecord(0);
    const auto money = [&record](std::string_view field) {
        const std::string value = text::Trim(record.Values(field));
        try {
            return FormatMoney(value);
        } catch (const text::EConvertError&) {
            // a blank or a text that is no number shows as it came
            return value;
        }
    };
    const std::pair<TRzPanel*, std::string_view> fields[] = {
        {pnlMoney1, "YESMONEY"}, {pnlMoney2, "INMONEY"},  {pnlMoney3, "OUTMONEY"},
        {pnlMoney4, "FRZMONEY"}, {pnlMoney5, "USEMONEY"}, {pnlMoney6, "LENDMONEY"},
        {pnlMoney7, "BORMONEY"}, {pnlMoney9, "STAYIN"}};
    for (const auto& [panel, field] : fields)
        panel->SetCaption(money(field));
    // The leading blanks set the figure off from the left edge, where this panel's text is
    // aligned.
    pnlMoney8->SetCaption(
        "    " + money(GetSelfParams().Config().QYMoneyType == 1 ? "ALLMONEY" : "SUMMONEY"));
}

// Works as a switch with one list open at most. With btnM1 open, pressing btnM2 sets btnM1 back to
// 0 and btnM2 to 1, and the list stays visible with kind 1; pressing btnM2 again closes it without
// a query.
void TJXFrameMoney::btnQueryClick(TComponent* sender) {
    auto* pressed = dynamic_cast<n7::TN7BitBtn*>(sender);
    if (!pressed)
        return;
    for (n7::TN7BitBtn* b : {btnM1, btnM2, btnM3, btnQuery})
        if (b != pressed)
            b->SetImageIndex(0);
    pressed->SetImageIndex(pressed->ImageIndex() == 0 ? 1 : 0);
    pnlIOMoney->SetVisible(pressed->ImageIndex() == 1);
    if (!pnlIOMoney->Visible())
        return;
    // The kind is set before Requery so that the list is fetched for the button just pressed.
    FrameIOMoney->DetailKind = pressed->Tag();
    FrameIOMoney->Requery();
}
