// A screen holding one control of every class the skinning walk styles, walked with the skin the
// host stand-in ships, and what the user then sees of it.

#include "Controls/N7_Button.h"
#include "Controls/N7_CmboBx.h"
#include "Controls/N7_Control.h"
#include "Controls/N7_Edits.h"
#include "Controls/N7_FlatControls.h"
#include "Controls/N7_Panels.h"
#include "Controls/N7_WebControl.h"
#include "Controls/uSkinHandler.h"
#include "Controls/uUIColors.h"
#include "Host/HostSkinService.h"
#include "Module/uShare.h"
#include "Platform/Grid/GridControl.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/PageControl.h"
#include "Platform/Vcl/RzListView.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/RzRadChk.h"
#include "Platform/Vcl/RzStatus.h"
#include "Platform/Vcl/Splitter.h"
#include "Platform/Vcl/StdCtrls.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

using namespace vcl;
using vcltest::PixelAt;

namespace {

// A screen's form: a descendant of TForm under its own name.
class TfrmSkinned : public TForm {
    VCL_CLASS(TfrmSkinned, TForm)
public:
    explicit TfrmSkinned(TComponent* owner) : TForm(owner) {}
};

// A panel class of its own name: no rule.
class TMyPanel : public TPanel {
    // The walk goes by the class's own name, which this macro gives, and not by descent: a plain
    // TPanel takes the skin's back colour in the test below, while this descendant keeps its blue.
    VCL_CLASS(TMyPanel, TPanel)
public:
    explicit TMyPanel(TComponent* owner) : TPanel(owner) {}
};

// The tests run against globals: SkinService, the loaded colours and the grid formatter. SetUp
// fills them from the skin and TearDown clears them again. A failed load of the ini file is fatal,
// so the test body is skipped, but TearDown still runs.
struct SkinWalkScreenTest : ::testing::Test {
    void SetUp() override {
        vcltest::App();
        ASSERT_TRUE(skin.LoadFile(std::string(JX_SOURCE_DIR) + "/Data/Skin.ini"));
        // The grids in the skin's new style, whose colours the skin gives.
        skin.SetValue("cxGrid.newstyle", "1");
        // Blue is the high byte of the colour and red the low one: $00302820 is red 0x20, green
        // 0x28, blue 0x30.
        skin.SetValue("cxGrid.BackGround.Color", "$00302820");
        skin.SetValue("cxGrid.HeaderStyle.Color", "$00403830");
        SkinService = com::ComPtr<ISkinService>(&skin);
        // Comes after the SetValue calls, because the grid switch is read into UIColors here and a
        // later change of the key would not reach it.
        LoadUIColors(&skin);
    }
    void TearDown() override {
        // The form goes first: its grid view points at a style of the shared formatter, as the
        // check of Styles.Background shows, so the formatter must outlive the view. SkinService is
        // reset while the skin member it points to still exists.
        form.reset();
        FreeGridSkinFormatter();
        SkinService.Reset();
        UIColors = TUIColorSettings{};
    }
    // The skin's colour for a key.
    TColor Skin(std::string_view key) { return skin.GetColor(key, clFuchsia); }
    // The form owns each control placed here, whatever its parent. The walk judges by owner: a
    // control inside a tagged panel is still styled when the form owns it.
    template <class T> T* Place(TWinControl* parent, int left, int top, int width, int height) {
        auto* c = Create<T>(form.get());
        c->SetParent(parent);
        c->SetBounds(left, top, width, height);
        return c;
    }
    // The pixel at (x, y) of a control, on the form's image.
    static TColor At(const QImage& image, const QWidget& c, int x, int y) {
        // The offset is taken from the top-level window, so the image must show that whole window.
        // For the button placed at (230, 10), the point (5, 12) is read at (235, 22).
        const QPoint p = c.mapTo(c.window(), QPoint(x, y));
        return PixelAt(image, p.x(), p.y());
    }

    HostSkinService skin;
    TComponentPtr<TfrmSkinned> form;
};

} // namespace

TEST_F(SkinWalkScreenTest, EveryKitClassShowsTheSkinsColoursAndTag77KeepsItsOwn) {
    form = CreateOwnerless<TfrmSkinned>();
    form->SetBounds(0, 0, 800, 520);
    form->SetColor(clWhite);
    auto* root = Place<n7::TN7Container>(form.get(), 0, 0, 800, 520);

    auto* panel = Place<TPanel>(root, 10, 10, 100, 40);
    auto* rzPanel = Place<TRzPanel>(root, 120, 10, 100, 40);
    auto* button = Place<n7::TN7BitBtn>(root, 230, 10, 80, 24);
    button->SetCaption("确定");
    auto* push = Place<n7::TN7Button>(root, 720, 10, 70, 24);
    auto* flat = Place<n7::TN7FlatButton>(root, 320, 10, 80, 24);
    auto* tabs = Place<n7::TN7FlatTabSet>(root, 410, 10, 300, 21);
    text::TStringList captions;
    captions.Add("现货");
    captions.Add("期货");
    tabs->SetTabs(captions);
    auto* bar = Place<n7::TN7FlatScrollBar>(root, 10, 60, 200, 17);
    auto* labelGrid = Place<n7::TN7LabelGrid>(root, 220, 60, 200, 24);
    labelGrid->SetCaptionWidth(60);
    auto* marquee = Place<TRzMarqueeStatus>(root, 430, 60, 200, 20);
    marquee->SetColor(0x404040);
    auto* label = Place<TLabel>(root, 10, 100, 80, 16);
    label->SetCaption("数量");
    label->Font().SetColor(clBlack);
    auto* tagLabel = Place<n7::TN7HTMLLabel>(root, 100, 100, 80, 16);
    auto* edit = Place<n7::TN7Edit>(root, 200, 100, 120, 22);
    auto* box = Place<n7::TN7ComboBox>(root, 330, 100, 120, 22);
    auto* radio = Place<TRzRadioButton>(root, 600, 100, 90, 20);
    radio->SetCaption("滚屏显示");
    // The check box has no rule of its own name.
    auto* check = Place<TRzCheckBox>(root, 700, 100, 90, 20);
    check->SetCaption("显示标题");
    // Every kit edit with its caption label at its left.
    const std::vector<n7::TN7CustomEdit*> edits = {Place<n7::TN7NumericEdit>(root, 50, 470, 70, 22),
                                                   Place<n7::TN7ButtonEdit>(root, 180, 470, 70, 22),
                                                   Place<n7::TN7DateEdit>(root, 310, 470, 100, 22),
                                                   Place<n7::TN7CalcEdit>(root, 470, 470, 70, 22),
                                                   edit};
    for (n7::TN7CustomEdit* e : edits)
        e->SetCaption("金额");
    auto* pages = Place<TRzPageControl>(root, 10, 140, 300, 150);
    const std::array<TRzTabSheet*, 2> sheets = {Create<TRzTabSheet>(form.get()),
                                                Create<TRzTabSheet>(form.get())};
    // The sheets join in array order, so tab 1 is the second sheet. The check of the unselected
    // tab relies on that, with the first sheet being the one shown.
    for (TRzTabSheet* s : sheets)
        s->SetPageControl(pages);
    sheets[0]->SetCaption("持仓");
    sheets[1]->SetCaption("委托");
    auto* splitter = Place<TRzSplitter>(root, 320, 140, 200, 150);
    auto* pane = Place<TPanel>(splitter->LowerRight(), 0, 0, 40, 40);
    auto* list = Place<TRzListView>(root, 530, 140, 250, 150);
    list->SetViewStyle(vsReport);
    list->Columns().Add()->SetCaption("时间");
    auto* view = Create<grid::TcxGridDBTableView>(form.get());
    grid::TcxGridDBColumn* column = view->CreateColumn();
    column->Caption = "时间";
    // The table is 400 wide, so the header sample at x 200 falls on this column. The view gets no
    // rows, which leaves the sample at (200, 100) of the viewport on bare background.
    column->SetWidth(300);
    auto* table = Place<grid::TcxGrid>(root, 10, 300, 400, 150);
    table->SetView(view);
    auto* subFrame = Place<TFrame>(root, 720, 300, 70, 60);
    subFrame->SetColor(clWhite);
    auto* mine = Place<TMyPanel>(root, 420, 300, 60, 60);
    mine->SetColor(clBlue);
    // Kept out: neither it nor what it owns is styled; a child the form owns still is.
    auto* kept = Place<TPanel>(root, 500, 300, 200, 100);
    kept->SetTag(SkinSkipTag);
    kept->SetColor(clRed);
    auto* formOwned = Place<TPanel>(kept, 10, 10, 60, 60);
    formOwned->SetColor(clBlue);
    // Created directly, since Place would make the form its owner. With kept as both owner and
    // parent it shares the exclusion, whereas formOwned sits in the same panel and is styled.
    auto* keptOwned = Create<TPanel>(kept);
    keptOwned->SetParent(kept);
    keptOwned->SetBounds(100, 10, 60, 60);
    keptOwned->SetColor(clBlue);

    SkinControls(form.get());
    SkinControls(form.get()); // a second walk changes nothing
    form->show();
    QApplication::processEvents();
    const QImage image = vcltest::Render(*form);

    const TColor back = Skin("UI_COLOR_PANEL_BACK"), frame = Skin("UI_COLOR_PANEL_FRAME");
    // Fuchsia is what Skin answers for a key without a colour. Many checks below compare with the
    // panel colour, so the test stops here if it is missing.
    ASSERT_NE(back, clFuchsia);
    EXPECT_EQ(At(image, *root, 795, 470), back);
    EXPECT_EQ(At(image, *panel, 50, 20), back);
    EXPECT_EQ(At(image, *rzPanel, 0, 20), frame) << "a raised border becomes flat";
    EXPECT_EQ(At(image, *rzPanel, 50, 20), back);
    EXPECT_EQ(At(image, *button, 5, 12), Skin("UI_COLOR_BUTTON_COLOR_START"));
    EXPECT_EQ(button->Height(), 22);
    EXPECT_EQ(At(image, *push, 5, 12), Skin("UI_COLOR_BUTTON_COLOR_START"));
    EXPECT_EQ(At(image, *subFrame, 30, 30), back);
    EXPECT_EQ(At(image, *flat, 5, 12), Skin("UI_COLOR_FLATBUTTON_COLOR_START"));
    EXPECT_EQ(At(image, *flat, 0, 12), Skin("UI_COLOR_FLATBUTTON_FRAME"));
    EXPECT_EQ(At(image, *tabs, 295, 2), Skin("UI_COLOR_FlatTabSet_Color"));
    EXPECT_EQ(At(image, *bar, 100, 8), Skin("UI_COLOR_FLATSCROLLBAR_BK"));
    EXPECT_EQ(At(image, *labelGrid, 30, 12), Skin("UI_COLOR_LABELGRID_CAPTION"));
    EXPECT_EQ(At(image, *labelGrid, 150, 12), Skin("UI_COLOR_LABELGRID_VALUE"));
    EXPECT_EQ(At(image, *marquee, 0, 10), Skin("UI_COLOR_MARQUEESTATUS_FRAME"));
    EXPECT_EQ(At(image, *marquee, 100, 10), Skin("UI_COLOR_MARQUEESTATUS_COLOR"));
    // The pixel is the last one of the top row, clear of the caption's text at the left. The label
    // paints nothing there, so the container's back colour shows through.
    EXPECT_EQ(At(image, *label, 79, 0), back) << "transparent";
    EXPECT_EQ(label->Font().Color(), Skin("UI_COLOR_DEFAULT_FONT"));
    EXPECT_EQ(tagLabel->Font().Color(), Skin("UI_COLOR_DEFAULT_FONT"));
    // Counts exact matches only, so the softened edges of letters, drawn in mixed colours, are
    // left out. A count above 5 is enough to show that text was drawn in the colour.
    const auto textPixels = [&](const QWidget& w, TColor color) {
        const QPoint p = w.mapTo(form.get(), QPoint(0, 0));
        return vcltest::CountPixels(image, Bounds(p.x(), p.y(), w.width(), w.height()), color);
    };
    EXPECT_EQ(radio->Font().Color(), Skin("UI_COLOR_DEFAULT_FONT"));
    EXPECT_GT(textPixels(*radio, Skin("UI_COLOR_DEFAULT_FONT")), 5);
    EXPECT_EQ(check->Font().Color(), clWindowText);
    EXPECT_EQ(textPixels(*check, Skin("UI_COLOR_DEFAULT_FONT")), 0);
    for (n7::TN7CustomEdit* e : edits) {
        EXPECT_EQ(e->LabelFont().Color(), UIColors.UI_COLOR_DEFAULT_FONT2) << e->ClassName();
        // The caption is a widget of its own beside the edit, outside the edit's rectangle, so the
        // count takes the label's position and size.
        const QPoint p = e->EditLabel()->mapTo(form.get(), QPoint(0, 0));
        EXPECT_GT(vcltest::CountPixels(
                      image,
                      Bounds(p.x(), p.y(), e->EditLabel()->Width(), e->EditLabel()->Height()),
                      UIColors.UI_COLOR_DEFAULT_FONT2),
                  5)
            << e->ClassName() << ": the caption in the second font colour";
    }
    EXPECT_EQ(box->LabelFont().Color(), UIColors.UI_COLOR_DEFAULT_FONT2);
    const TRect unselected = pages->TabRect(1);
    EXPECT_EQ(At(image, *pages, unselected.Left + 4, unselected.Top + 4),
              Skin("UI_COLOR_PAGE_TAB_UNSELECT"));
    // At the height of the tabs but near the right end of the 300 pixels, past the two short tabs.
    EXPECT_EQ(At(image, *pages, 295, 4), Skin("UI_COLOR_PAGE_BACK"));
    EXPECT_EQ(At(image, *sheets[0], 50, 50), back);
    EXPECT_EQ(At(image, *pane, 20, 20), back);
    EXPECT_EQ(At(image, *splitter, 100, 100), Skin("UI_COLOR_SPLITTER_COLOR"));
    QHeaderView* header = list->View().header();
    EXPECT_EQ(At(image, *header->viewport(), 200, 2), Skin("UI_COLOR_PANEL_TITLE"));
    EXPECT_EQ(At(image, *list, 0, 100), frame);
    EXPECT_EQ(At(image, *list, 100, 100), back);
    // The check compares addresses, not colours: the view must refer to the formatter's own style
    // object, and an equal but separate style would fail.
    const grid::TcxStyle* background = GridSkinFormatter().Styles().GetStyle(7);
    EXPECT_EQ(view->Styles.Background, background) << "the grid took the walk's styles";
    EXPECT_EQ(At(image, *table->Table().viewport(), 200, 100), Skin("cxGrid.BackGround.Color"));
    EXPECT_EQ(At(image, *table->Table().horizontalHeader(), 200, 5),
              Skin("cxGrid.HeaderStyle.Color"));

    EXPECT_EQ(At(image, *mine, 30, 30), clBlue) << "a class of another name has no rule";
    // (5, 5) lies outside both children, which start at y 10, so it reads the tagged panel itself.
    EXPECT_EQ(At(image, *kept, 5, 5), clRed);
    EXPECT_EQ(At(image, *keptOwned, 30, 30), clBlue);
    EXPECT_EQ(At(image, *formOwned, 30, 30), back);
}
