/*
 * Shows one ware's columns in a form laid out by an XML file. The constructor builds the fixed
 * controls, and the first showing calls ShowWare, which finds the ware's row, reads the layout and
 * makes one label grid for each element that suits the ware. WareID must therefore be set before
 * the form is shown, but after InitForm, which clears it. When the id, layout file or row is
 * missing, the form still opens, with its placeholder caption.
 */
#include "Screens/uJXWareMore.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Panels.h"
#include "Controls/N7_WebControl.h"
#include "Controls/uSkinHandler.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXLoginData.h"
#include "Module/uPathsClass.h"
#include "Module/uXMLManager.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/PageControl.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/RzURLLabel.h"
#include "Platform/Vcl/ScrollBox.h"

#include <filesystem>
#include <memory>

using namespace vcl;

namespace {

// A value that is blank or not a whole number gives the default, so the layout may leave sizes
// out.
int IntAttribute(const xml::TXmlNode& node, std::string_view name, int defaultValue) {
    return text::StrToIntDef(text::TrimView(node.AttributeByName(name)), defaultValue);
}

} // namespace

TfrmJXWareMore::TfrmJXWareMore(TComponent* owner, bool dialog)
    : TfrmJXDialogFormBase(owner, dialog) {
    SetCaption("品种详细信息");
    pnlDummyTitle->SetCaption("品种详细信息");
    PnlTop->SetVisible(false);
    SetBounds(0, 0, 680, 420);

    Page = Create<TRzPageControl>(this);
    Page->SetName("Page");
    Page->SetParent(N7Container1);
    Page->SetAlign(alClient);
    TabSheet1 = Create<TRzTabSheet>(this);
    TabSheet1->SetName("TabSheet1");
    TabSheet1->SetCaption("基本信息");
    TabSheet1->SetPageControl(Page);

    ScrollBox1 = Create<TScrollBox>(this);
    ScrollBox1->SetName("ScrollBox1");
    ScrollBox1->SetParent(TabSheet1);
    ScrollBox1->SetAlign(alClient);
    ScrollBox1->OnMouseWheel = [this](TComponent* s, TShiftState shift, int delta, TPoint p,
                                      bool& handled) {
        ScrollBox1MouseWheel(s, shift, delta, p, handled);
    };

    pnlBase = Create<TRzPanel>(this);
    pnlBase->SetName("pnlBase");
    pnlBase->SetParent(ScrollBox1);
    pnlBase->SetAlign(alTop);
    pnlBase->SetHeight(200);
    pnlBase->SetBorderOuter(fsNone);
    // This text stays on show when ShowWare gives up early; it is removed only once a row and a
    // layout have been found.
    pnlBase->SetCaption("无信息");

    lblURL = Create<TRzURLLabel>(this);
    lblURL->SetName("lblURL");
    lblURL->SetParent(PnlBottom);
    lblURL->SetCaption("点击查看商品详细信息");
    lblURL->SetBounds(16, 14, 160, 14);
    // Shown later, only for a ware that has a web address.
    lblURL->SetVisible(false);

    btnOk->SetCaption("刷 新");
    btnOk->SetVisible(false);
    btnCancel->SetCaption("返 回");
}

void TfrmJXWareMore::InitForm() {
    TfrmJXDialogFormBase::InitForm();
    WareID.clear();
    // LayoutFileName is not reset here, unlike the id and the table.
    WareTable = nullptr;
    for (int i = 0; i < Page->PageCount(); ++i)
        Page->Pages(i)->SetTabVisible(false);
}

void TfrmJXWareMore::FirstShow() {
    TfrmJXDialogFormBase::FirstShow();
    ShowWare();
}

void TfrmJXWareMore::ShowWare() {
    if (text::TrimView(WareID).empty())
        return;
    const std::string layoutFile = LayoutFileName.empty()
                                       ? FindFileInFolder(GetModulePath(), "XMLS\\WareInfo.xml")
                                       : LayoutFileName;
    if (layoutFile.empty() || !std::filesystem::is_regular_file(layoutFile))
        return;
    data::TDataSet* table = WareTable;
    // A table set by the caller wins; the shared one is looked up only when none was given.
    if (!table && DataResourceManager)
        table = DataResourceManager->FindTable("TB_JX_WARE");
    // Locate also moves the table to the ware's record, and every column read below comes from
    // that current record. Nothing moves it back afterwards.
    if (!table || !table->Active() || table->IsEmpty() || !table->Locate("WAREID", WareID))
        return;
    std::unique_ptr<TXMLFile> layout;
    try {
        // Parsed only after the ware is found, so a damaged file is not reported for an unknown
        // ware.
        layout = std::make_unique<TXMLFile>(layoutFile);
    } catch (const std::exception& e) {
        // a damaged layout leaves the details empty, and says why
        ShowErrorText(e.what());
        return;
    }
    const xml::TXmlNode root = layout->Root();

    // A column the table lacks reads as empty text, so a layout naming an unknown field does not
    // fail.
    const auto column = [table](std::string_view name) {
        const data::TField* field = table->FindField(name);
        return field ? field->AsString() : std::string();
    };
    const std::string web = text::Trim(column("WEBADDRESS"));
    lblURL->SetURL(web);
    lblURL->SetVisible(!web.empty());
    pnlBase->SetCaption("");

    const int captionWidth = IntAttribute(root, "CaptionWidth", 150);
    const int width = IntAttribute(root, "Width", 320);
    const int height = IntAttribute(root, "Height", 25);
    const int columnCount = IntAttribute(root, "ColumnCount", 2);
    SetWidth(width * 2 + 20);
    const std::string useType = text::Trim(column("USETYPE"));
    int x = 10, row = 0, k = 0;
    root.ForEachElement([&](const xml::TXmlNode& node) {
        ++k;
        // USETYPE is a comma list of kinds. With "1,3" an element of Kind 1 is shown and one of
        // Kind 2 is passed over.
        if (!IsInCommaList(useType, node.AttributeByName("Kind")))
            return;
        auto* grid = Create<n7::TN7LabelGrid>(this);
        grid->SetParent(pnlBase);
        grid->SetCaptionWidth(captionWidth);
        grid->SetCaptionAlignMent(taRightJustify);
        // A font is changed only when the layout names one; otherwise the grid keeps its own.
        if (const std::string_view font = node.AttributeByName("CaptionFont"); !font.empty())
            StrToFont(font, grid->Font());
        if (const std::string_view font = node.AttributeByName("ValueFont"); !font.empty())
            StrToFont(font, grid->ValueFont());
        // With the default height of 25, row 0 covers 2 to 27 and row 1 starts at 30, which leaves
        // a gap of 3.
        grid->SetBounds(x, row * RowPitch + 2, width, height);
        grid->SetCaption(node.AttributeByName("Caption"));
        std::string value;
        if (table->FindField(node.AttributeByName("FieldName")))
            value = column(node.AttributeByName("FieldName"));
        // Dict holds code=name pairs: with "1=A,2=B" the column value 1 is shown as A. This must
        // come before the unit is added, or the lookup would search for the code with its unit.
        if (const std::string_view dict = node.AttributeByName("Dict"); !dict.empty())
            value = GetDelimitedValue(value, dict, ',');
        // The unit is added even when the value is empty.
        value += node.AttributeByName("Unit");
        grid->SetValue(value);
        grid->SetTag(SkinSkipTag);
        // All three colours follow the panel, so the grid has no visible frame or focus change.
        grid->SetColor(pnlBase->Color());
        grid->SetFocusColor(pnlBase->Color());
        grid->SetFrameColor(pnlBase->Color());
        if (k % columnCount == 0) {
            ++row;
            x = 10;
        } else {
            x += width + 20;
        }
    });
    // The row count leaves out a last row that is only partly filled; the extra 50 makes room for
    // it. With row at 3 the height is 134, and default cells in that row end at 111.
    pnlBase->SetHeight(row * RowPitch + 50);
    ScrollBox1->SetFocus();
}

void TfrmJXWareMore::ScrollBox1MouseWheel(TComponent*, TShiftState, int wheelDelta, TPoint,
                                          bool& handled) {
    // towards the user is down
    ScrollBox1->ScrollLine(wheelDelta < 0);
    handled = true;
}

void ShowWareMore(std::string_view wareID) {
    auto form = CreateOwnerless<TfrmJXWareMore>();
    // ShowWare reads the id during the first showing, so it is set before ShowModal.
    form->WareID = std::string(wareID);
    form->ShowModal();
}
