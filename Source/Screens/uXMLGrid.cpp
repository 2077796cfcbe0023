/*
 * Formats a grid view from the XML dictionaries and the skin service, and serves the popup menu
 * that goes with it. SetGridView stores the grid and view and ends in FormatGrid, which loads the
 * parameters, applies the view options, creates the columns from the grid's definitions and then
 * builds the menu. Menu clicks come back to the formatter to save the layout, refresh, change the
 * column widths or export. The in-memory variant adds a data set with fields made from the same
 * definitions, plus sorting and filtering. The view holds pointers to the formatter's styles and
 * handlers that capture the formatter, so the destructors take these out of the view again.
 */
#include "Screens/uXMLGrid.h"

#include "Controls/uCustomColors.h"
#include "Controls/uUIColors.h"
#include "Module/uCommonFuncs.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Grid/GridExport.h"
#include "Platform/Grid/GridFilter.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/StringList.h"

#include <filesystem>

using namespace grid;

namespace {

// The skin service's answers; the default without one.
int SkinInteger(std::string_view key, int def) {
    return SkinService ? SkinService->GetInteger(key, def) : def;
}
vcl::TColor SkinColor(std::string_view key, vcl::TColor def) {
    return SkinService ? SkinService->GetColor(key, def) : def;
}
std::string SkinText(std::string_view key, std::string_view def) {
    std::string text(def);
    if (SkinService)
        SkinService->GetString(key, def, text);
    return text;
}
bool SkinNewStyle() {
    // Without a skin service the default of 1 makes this true, so TGridParams::Load takes its skin
    // branch and ends up with the defaults written there. LoadStyle does not ask here but tests
    // the flag in UIColors.
    return SkinInteger("cxGrid.newstyle", 1) == 1;
}

bool FileExists(const std::string& name) {
    std::error_code ec;
    // The error code overload reports a path that cannot be queried as no file instead of
    // throwing, so callers can pass whatever name the skin or dictionary gave them.
    return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

// The fifth field of a font text as a colour; the window text colour when it is none.
vcl::TColor FontTextColor(std::string_view fontText) {
    std::size_t position = 0;
    std::string field;
    // Each pass overwrites the field, so the text "a,b,c,d,clRed" leaves "clRed" after the fifth.
    // The position test ends the loop early when the text runs out.
    for (int i = 0; i < 5 && position <= fontText.size(); ++i)
        field = NextToken(fontText, position, ",");
    const std::string_view trimmed = text::TrimView(field);
    if (trimmed.empty())
        return vcl::clWindowText;
    return vcl::TryStringToColor(trimmed).value_or(vcl::clWindowText);
}

vcl::TAlignment AlignmentOf(std::uint8_t value) {
    switch (value) {
    case 0:
        return vcl::taLeftJustify;
    case 1:
        return vcl::taRightJustify;
    default:
        return vcl::taCenter;
    }
}

data::TFieldType DataTypeOf(TDictFieldType type) {
    switch (type) {
    case TDictFieldType::Integer:
        return data::TFieldType::ftInteger;
    case TDictFieldType::Float:
        return data::TFieldType::ftFloat;
    case TDictFieldType::Currency:
        return data::TFieldType::ftCurrency;
    case TDictFieldType::Boolean:
        return data::TFieldType::ftBoolean;
    case TDictFieldType::Date:
        return data::TFieldType::ftDate;
    case TDictFieldType::Time:
        return data::TFieldType::ftTime;
    case TDictFieldType::DateTime:
        return data::TFieldType::ftDateTime;
    case TDictFieldType::Memo:
        return data::TFieldType::ftMemo;
    case TDictFieldType::Graphic:
        return data::TFieldType::ftBlob;
    // Types without a case of their own become strings, the one type for which InitDataSet works
    // out a field size.
    default:
        return data::TFieldType::ftString;
    }
}

// The dictionary number of a definition's type: the inverse of the reader's map.
int FieldTypeNumber(TDictFieldType type) {
    // The enum's own value is the stored number, so renumbering TDictFieldType would change the
    // meaning of saved layouts. Values outside 1 to 9 are written as 0.
    const int n = static_cast<int>(type);
    return n >= 1 && n <= 9 ? n : 0;
}

// Keeps empty fields so that positions stay fixed for AddItem: "a,,b" gives "a", "" and "b", and
// an empty definition gives one empty field. There is no quoting, so a menu caption cannot contain
// a comma.
std::vector<std::string> SplitFields(std::string_view definition) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = definition.find(',', start);
        fields.push_back(text::Trim(definition.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

bool BoolField(const std::vector<std::string>& fields, std::size_t index, bool def) {
    bool value = def;
    return index < fields.size() && TryStrToBool(fields[index], value) ? value : def;
}

} // namespace

// --- params ---

void TGridParams::Load(const TStringXML* strings) {
    // In the new style the skin alone decides and the dictionary is not read. Both branches use
    // the same defaults, which have to be kept equal by hand.
    if (SkinNewStyle()) {
        FrameWidth = SkinInteger("cxGrid.GridParams.FrameWidth", 0);
        FrameColor = SkinColor("cxGrid.GridParams.FrameColor", vcl::clWindow);
        LookAndFeelKind = SkinInteger("cxGrid.GridParams.LookAndFeelKind", 0);
        DataRowHeight = SkinInteger("cxGrid.GridParams.DataRowHeight", 23);
        HeaderHeight = SkinInteger("cxGrid.GridParams.HeaderHeight", 25);
        return;
    }
    // Without a dictionary the current values stay as they are, unlike TGridPrivateParams::Load,
    // which resets its values first.
    if (!strings)
        return;
    FrameWidth = strings->ReadInteger("GridParams", "FrameWidth", 0);
    FrameColor = strings->ReadInteger("GridParams", "FrameColor", vcl::clWindow);
    LookAndFeelKind = strings->ReadInteger("GridParams", "LookAndFeelKind", 0);
    DataRowHeight = strings->ReadInteger("GridParams", "DataRowHeight", 23);
    HeaderHeight = strings->ReadInteger("GridParams", "HeaderHeight", 25);
}

// Starts from a fresh object so that nothing of an earlier grid's settings survives, even when
// there is no dictionary to read from.
void TGridPrivateParams::Load(const TStringXML* strings, std::string_view gridName) {
    *this = TGridPrivateParams();
    if (strings) {
        // The choice of entry is made once for the whole set. A grid with an entry of its own does
        // not fall back to DefaultPrivateParams for a single missing value; it gets the default
        // given in the call.
        const std::string entry =
            strings->EntryExists(gridName) ? std::string(gridName) : "DefaultPrivateParams";
        const auto s = [&](std::string_view name) { return strings->ReadString(entry, name, ""); };
        const auto b = [&](std::string_view name, bool def) {
            return strings->ReadBool(entry, name, def);
        };
        const auto i = [&](std::string_view name, int def) {
            return strings->ReadInteger(entry, name, def);
        };
        DetailKeyFieldName = s("DetailKeyFieldName");
        KeyFieldName = s("KeyFieldName");
        MasterKeyFieldName = s("MasterKeyFieldName");
        FilterPosition = i("FilterPosition", 1);
        ColumnFilterVisible = b("ColumnFilterVisible", true);
        ColumnsQuickCustomization = b("ColumnsQuickCustomization", false);
        ColumnsAutoWidth = b("ColumnsAutoWidth", false);
        FooterVisible = b("FooterVisible", false);
        GridLineColor = vcl::StringToColor(strings->ReadString(entry, "GridLineColor", "clBlack"));
        GridLines = i("GridLines", 0);
        NavigatorVisible = b("NavigatorVisible", false);
        CellSelect = b("CellSelect", true);
        HideSelection = b("HideSelection", false);
        HideFocusRect = b("HideFocusRect", true);
        HideFocusRectOnExit = b("HideFocusRectOnExit", true);
        UnselectFocusedRecordOnExit = b("UnselectFocusedRecordOnExit", false);
    }
    // Each lookup passes the colour found so far as its default. The new-style key therefore wins
    // over cxGrid_GridBorderColor, which wins over the dictionary's value.
    GridLineColor = SkinColor("cxGrid_GridBorderColor", GridLineColor);
    if (SkinNewStyle())
        GridLineColor = SkinColor("cxGrid.GridPrivateParams.GridLineColor", GridLineColor);
}

void TGridPrivateParams::Save(TStringXML* strings) const {
    if (!strings)
        return;
    // These go to the shared default entry, not to one named after the grid, so they reach the
    // grids that have no entry of their own. The other private settings are not written back.
    strings->WriteBool("DefaultPrivateParams", "ColumnsAutoWidth", ColumnsAutoWidth);
    strings->WriteString("DefaultPrivateParams", "GridLineColor",
                         vcl::ColorToString(GridLineColor));
    strings->WriteInteger("DefaultPrivateParams", "GridLines", GridLines);
}

void TResourceParam::Load(const TStringXML* strings) {
    // Keys are upper-cased here and in FileOf, which makes the lookup ignore case. Of two codes
    // that differ only in case, the later one wins.
    files_.clear();
    if (!strings)
        return;
    text::TStringList codes, descs;
    strings->GetItems("ResourceParam", &codes, &descs);
    for (std::size_t i = 0; i < codes.Count() && i < descs.Count(); ++i)
        files_[text::UpperCase(codes[i])] = descs[i];
}

std::string TResourceParam::FileOf(std::string_view key, std::string_view folder) const {
    // Gives an empty string for an unknown key, a blank name or a name refused below, and
    // FileExists then treats it as no file. The folder is joined as plain text, so it must end
    // with a slash: "Resource/" and "grid\head.bmp" give "Resource/grid/head.bmp".
    const auto it = files_.find(text::UpperCase(text::TrimView(key)));
    if (it == files_.end() || text::TrimView(it->second).empty())
        return {};
    std::string name = it->second;
    // Has to come before the test below, which looks for a leading forward slash and would
    // otherwise miss a name that begins with a backslash.
    for (char& c : name)
        if (c == '\\')
            c = '/';
    // Resource names stay inside the resource folder.
    if (!name.empty() && (name[0] == '/' || name.find("..") != std::string::npos))
        return {};
    return std::string(folder) + name;
}

// --- styles ---

grid::TcxStyle* TGridStyles::GetStyle(int index) {
    return index >= 0 && index < static_cast<int>(styles_.size())
               ? &styles_[static_cast<std::size_t>(index)]
               : nullptr;
}

void TGridStyles::Load(const TFormatCxGridBase& owner) {
    // Style i is read under Names[i], while ApplyViewOptionsTo picks the styles by number, from 0
    // for the header to 7 for the background. The order of Names must therefore match those
    // numbers.
    for (std::size_t i = 0; i < Names.size(); ++i)
        LoadStyle(owner, Names[i], styles_[i]);
}

void TGridStyles::LoadStyle(const TFormatCxGridBase& owner, std::string_view name,
                            grid::TcxStyle& style) {
    const std::string n(name);
    // The new style reads bitmap, font and colours from the skin and returns before the dictionary
    // is looked at. The two sources are not mixed within one style.
    if (UIColors.cxGrid_newstyle) {
        const std::string bitmap =
            owner.ResourceFolder() + SkinText("cxGrid.ResourceParam." + n + "BMP", "");
        if (FileExists(bitmap))
            style.BitmapFile = bitmap;
        try {
            const std::string font = SkinText("cxGrid." + n + ".font", "");
            if (!font.empty()) {
                // The flag is set only after the font text was read. If StrToFont throws, HasFont
                // stays as it was, and the colours below are skipped as well.
                StrToFont(font, style.Font);
                style.HasFont = true;
            }
            style.SetColor(SkinColor("cxGrid." + n + ".Color", vcl::clWindow));
            style.SetTextColor(SkinColor("cxGrid." + n + ".TextColor", vcl::clWindowText));
        } catch (const std::exception&) {
            // a skin that answers nonsense keeps what was read so far
        }
        return;
    }
    const std::string bitmap = owner.ResourceParams().FileOf(n + "BMP", owner.ResourceFolder());
    if (FileExists(bitmap))
        style.BitmapFile = bitmap;
    const TStringXML* strings = owner.StringDictionary();
    // Without a dictionary the style keeps the bitmap found above, and its font and colours are
    // left untouched.
    if (!strings)
        return;
    const std::string font = strings->ReadString(name, "Font", "");
    if (!font.empty()) {
        StrToFont(font, style.Font);
        style.HasFont = true;
    }
    style.SetColor(vcl::StringToColor(strings->ReadString(name, "Color", "clWindow")));
    style.SetTextColor(vcl::StringToColor(strings->ReadString(name, "TextColor", "clWindowText")));
}

const grid::TcxStyle* TGridContentStyles::FontStyle(std::string_view fontText) {
    // Indexing makes an empty slot on first use, which the test below then fills; later calls
    // return the same style. If the font text makes StrToFont throw, the slot stays empty and the
    // next call tries again. The styles sit behind unique_ptr, so pointers already given to
    // columns stay valid when more are added.
    auto& slot = styles_[std::string(fontText)];
    if (!slot) {
        auto style = std::make_unique<grid::TcxStyle>();
        StrToFont(fontText, style->Font);
        style->HasFont = true;
        style->SetTextColor(FontTextColor(fontText));
        slot = std::move(style);
    }
    return slot.get();
}

const grid::TcxStyle* TGridContentStyles::ColorStyle(std::string_view fontText,
                                                     std::string_view colorText) {
    // The key joins both texts, so the same font with another colour is a separate style. The
    // entries share one map with those of FontStyle.
    const std::string key = std::string(fontText) + std::string(colorText);
    if (const auto it = styles_.find(key); it != styles_.end())
        return it->second.get();
    auto style = std::make_unique<grid::TcxStyle>();
    if (!text::TrimView(fontText).empty()) {
        StrToFont(fontText, style->Font);
        style->HasFont = true;
    }
    // A blank font text gives the window text colour here, so a column with only a face colour
    // still gets a defined text colour.
    style->SetTextColor(FontTextColor(fontText));
    style->SetColor(vcl::StringToColor(text::TrimView(colorText)));
    // Stored only after both texts were read, so a throw on the way leaves no half-made style in
    // the map.
    return (styles_[key] = std::move(style)).get();
}

// --- column definitions ---

void TColumnsData::Save(const grid::TcxGridDBTableView& view) const {
    if (!entry_)
        return;
    // The entry's element is emptied and written anew in the view's column order. The definitions
    // in entry_->Items are still needed after the old nodes are gone, so they must not depend on
    // those nodes. SaveLayout rereads them from the new nodes afterwards.
    pugi::xml_node element = entry_->Element.Raw();
    while (pugi::xml_node child = element.first_child())
        element.remove_child(child);
    const xml::TXmlNode node(element);
    for (int c = 0; c < view.ColumnCount(); ++c) {
        const grid::TcxGridDBColumn& column = *view.Columns(c);
        // Only the column's name is upper-cased, so a definition must hold its field name in upper
        // case to match. A column without a definition is left out of the saved layout; if several
        // definitions share a name, the last one is used.
        const std::string fieldName = text::UpperCase(text::TrimView(column.FieldName));
        const TGridItem* def = nullptr;
        for (const TGridItem& item : entry_->Items)
            if (text::TrimView(item.FieldName) == fieldName)
                def = &item;
        if (!def)
            continue;
        const xml::TXmlNode f = node.AddElement("Field");
        const auto t = [](const std::string& s) { return text::Trim(s); };
        const auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
        f.SetAttribute("AEntityID", t(def->AEntityID));
        f.SetAttribute("TableName", t(def->TableName));
        f.SetAttribute("FieldName", t(def->FieldName));
        // Caption, visibility and width are taken from the view, because they can change while it
        // is in use. The remaining attributes are copied from the definition, including ColIndex,
        // which CreateColumns reads as a sort direction and not as a position.
        f.SetAttribute("FieldDesc", text::Trim(column.Caption));
        f.SetAttribute("DataField", t(def->DataField));
        f.SetAttribute("Visible", flag(column.Visible()));
        f.SetAttribute("SysVisible", flag(def->SysVisible));
        f.SetAttribute("ColIndex", std::to_string(def->ColIndex));
        f.SetAttribute("ColWidth", std::to_string(column.Width()));
        f.SetAttribute("FieldType", std::to_string(FieldTypeNumber(def->FieldType)));
        f.SetAttribute("FieldSize", std::to_string(def->FieldSize));
        f.SetAttribute("Alignment", std::to_string(def->Alignment));
        f.SetAttribute("CalcType", std::to_string(def->CalcType));
        f.SetAttribute("DisplayFormat", t(def->DisplayFormat));
        f.SetAttribute("DictCode", t(def->DictCode));
        f.SetAttribute("ColFont", t(def->ColFont));
        f.SetAttribute("ColColor", t(def->ColColor));
        f.SetAttribute("ColKind", std::to_string(def->ColKind));
        f.SetAttribute("ColButtonBMP", t(def->ColButtonBMP));
        f.SetAttribute("ColFilter", flag(def->ColFilter));
    }
}

const grid::TcxEditorProperties* TDynResourceParam::Find(std::string_view code) const {
    const auto it = items_.find(text::UpperCase(code));
    return it == items_.end() ? nullptr : &it->second;
}

void TDynResourceParam::Register(std::string_view code,
                                 const grid::TcxEditorProperties& properties) {
    // An existing entry is left alone by emplace, so the first registration of a code wins. Find
    // upper-cases in the same way.
    items_.emplace(text::UpperCase(code), properties);
}

// --- popup menu ---

TGridPopupMenu::TGridPopupMenu(TFormatCxGridBase& owner)
    : owner_(owner), ownMenu_(vcl::CreateOwnerless<vcl::TPopupMenu>()), menu_(ownMenu_.get()) {
    menu_->SetAutoHotkeys(true);
}

void TGridPopupMenu::SetPopupMenu(vcl::TPopupMenu* menu) {
    // Null keeps the current menu. A menu given here is not owned by this class, so it must stay
    // alive while menu_ points to it. Items already added to the earlier menu are not moved; the
    // next Build fills the new one.
    if (menu)
        menu_ = menu;
}

void TGridPopupMenu::SetImageList(vcl::TImageList* images) {
    if (images)
        menu_->SetImages(images);
}

vcl::TMenuItem* TGridPopupMenu::AddLine(vcl::TMenuItem* parent) {
    vcl::TMenuItem* line = (parent ? *parent : menu_->Items()).AddNew();
    // The counter keeps the names apart: Line1, Line2 and so on. Build resets it after deleting
    // the old lines. The tag marks the item as one that Build may delete.
    line->SetName(text::FormatText("Line%d", {++lines_}));
    line->SetCaption("-");
    line->SetTag(GridMenuItemTag);
    return line;
}

vcl::TMenuItem* TGridPopupMenu::AddItem(std::string_view definition, bool clickable,
                                        vcl::TMenuItem* parent, bool checked) {
    const std::vector<std::string> fields = SplitFields(definition);
    // Six fields are needed: caption, name, one that is not read, enabled, visible and image
    // index. "Refresh,cm03,,True,True,4" makes an enabled, visible item named cm03 with image 4. A
    // shorter definition gives null, which Build has to allow for.
    if (fields.size() <= 5)
        return nullptr;
    vcl::TMenuItem* item = (parent ? *parent : menu_->Items()).AddNew();
    item->SetName(fields[1]);
    item->SetTag(GridMenuItemTag);
    item->SetCaption(fields[0]);
    item->SetEnabled(BoolField(fields, 3, true));
    item->SetVisible(BoolField(fields, 4, true));
    item->SetChecked(checked);
    item->SetImageIndex(text::StrToIntDef(fields[5], -1));
    if (clickable)
        item->OnClick = [this](vcl::TComponent* sender) { MenuItemClick(sender); };
    return item;
}

void TGridPopupMenu::Build() {
    definitions_.clear();
    if (const TStringXML* strings = owner_.StringDictionary()) {
        text::TStringList descs;
        strings->GetDescs("GridMenus", &descs);
        for (std::size_t i = 0; i < descs.Count(); ++i)
            definitions_.push_back(descs[i]);
    }
    // The items are placed by number below, so any other count leaves the menu as it was,
    // including the items of an earlier Build.
    if (definitions_.size() != 9)
        return;
    vcl::TMenuItem& root = menu_->Items();
    // Runs backwards because deleting an item shifts those after it. Only tagged items go, so the
    // items an outside menu brought along stay.
    for (int i = root.Count() - 1; i >= 0; --i)
        if (root.Items(i)->Tag() == GridMenuItemTag)
            root.Delete(i);
    // It pointed to one of the items just deleted, and FillColumnItems and HideColumnItems rely on
    // null to know that there is no column submenu.
    columnMenu_ = nullptr;
    lines_ = 0;
    // Only items from outside can be left at this point; the line sets them apart from the ones
    // added next.
    if (root.Count() > 0)
        AddLine(nullptr);
    AddItem(definitions_[0], true, nullptr, false);
    AddLine(nullptr);
    // Not clickable, since it merely holds the column items. If its definition is too short the
    // pointer is null and FillColumnItems does nothing.
    columnMenu_ = AddItem(definitions_[1], false, nullptr, false);
    FillColumnItems();
    AddItem(definitions_[2], true, nullptr, false);
    const grid::TcxGridDBTableView* view = owner_.View();
    AddItem(definitions_[3], true, nullptr, view && view->Options().ColumnAutoWidth);
    AddLine(nullptr);
    // Definitions 5 to 7 become children of the export item. If that item could not be made they
    // are left out, because a null parent would put them at the top level.
    if (vcl::TMenuItem* exports = AddItem(definitions_[4], true, nullptr, false))
        for (std::size_t i = 5; i <= 7; ++i)
            AddItem(definitions_[i], true, exports, false);
    AddLine(nullptr);
    AddItem(definitions_[8], true, nullptr, false);
}

void TGridPopupMenu::FillColumnItems() {
    if (!columnMenu_)
        return;
    columnMenu_->Clear();
    const grid::TcxGridDBTableView* view = owner_.View();
    if (!view)
        return;
    for (int i = 0; i < view->ColumnCount(); ++i) {
        const grid::TcxGridDBColumn* column = view->Columns(i);
        const int tag = column->Tag();
        // Check box columns and columns hidden by the system are not offered, so the user cannot
        // switch them from this menu.
        if (tag == SysHiddenColumnTag || tag == CheckBoxColumnTag || tag == GlyphCheckBoxColumnTag)
            continue;
        vcl::TMenuItem* item = columnMenu_->AddNew();
        // The field name serves as the item's name: ColumnItemClick uses it to find the column and
        // HideColumnItems to find the item.
        item->SetName(text::Trim(column->FieldName));
        item->SetCaption(column->Caption);
        item->SetChecked(column->Visible());
        item->OnClick = [this](vcl::TComponent* sender) { ColumnItemClick(sender); };
    }
}

void TGridPopupMenu::HideColumnItems(const std::vector<std::string>& fieldNames) {
    if (!columnMenu_)
        return;
    for (const std::string& name : fieldNames)
        if (vcl::TMenuItem* item = columnMenu_->Find(name))
            item->SetVisible(false);
}

void TGridPopupMenu::ColumnItemClick(vcl::TComponent* sender) {
    auto* item = static_cast<vcl::TMenuItem*>(sender);
    // The check mark is flipped first and the column then follows it, so the two agree after each
    // click.
    item->SetChecked(!item->Checked());
    if (grid::TcxGridDBTableView* view = owner_.View())
        if (grid::TcxGridDBColumn* column = view->GetColumnByFieldName(item->Name()))
            column->SetVisible(item->Checked());
}

void TGridPopupMenu::MenuItemClick(vcl::TComponent* sender) {
    auto* item = static_cast<vcl::TMenuItem*>(sender);
    // The name is the second field of the dictionary's definition, so the dictionary and this
    // chain have to use the same names. A name without a branch does nothing when clicked.
    const std::string& name = item->Name();
    if (text::SameText(name, "cm01")) {
        bool written = false;
        owner_.SaveLayout(written);
        owner_.MessageBox(written ? "表格布局保存成功!" : "表格布局保存失败!",
                          written ? vcl::miInformation : vcl::miWarning);
    } else if (text::SameText(name, "cm03")) {
        owner_.RefreshData();
    } else if (text::SameText(name, "cm04")) {
        // The mark is the switch itself: its new state is passed on as the auto width setting.
        // Build sets it again from the view's options.
        item->SetChecked(!item->Checked());
        owner_.SetColumnAutoWidth(item->Checked());
    } else if (text::SameText(name, "cm06")) {
        owner_.ExportToExcel();
    } else if (text::SameText(name, "cm07")) {
        owner_.ExportToHtml();
    } else if (text::SameText(name, "cm08")) {
        owner_.ExportToText();
    } else if (text::SameText(name, "cm09")) {
        owner_.ExtraCommand();
    }
}

// --- formatter ---

TFormatCxGridBase::TFormatCxGridBase(TStringXML* strings, TGridXML* grids, bool withPopup,
                                     bool withDataSet)
    : strings_(strings), grids_(grids) {
    Construct(withPopup, withDataSet);
}

TFormatCxGridBase::TFormatCxGridBase(bool withPopup, bool withDataSet) {
    Construct(withPopup, withDataSet);
}

TFormatCxGridBase::~TFormatCxGridBase() {
    // The grid and the view outlive the formatter: they keep nothing of it.
    if (grid_ && popupMenu_ && grid_->PopupMenu() == popupMenu_->GetPopupMenu())
        grid_->SetPopupMenu(nullptr);
    if (view_) {
        // These pointers lead into styles_ and contentStyles_, and the handlers cleared below
        // capture this formatter. Left in place, they would dangle once it is gone, and the next
        // paint or click would use them.
        view_->Styles = {};
        for (int i = 0; i < view_->ColumnCount(); ++i) {
            view_->Columns(i)->ContentStyle = nullptr;
            view_->Columns(i)->HeaderStyle = nullptr;
            view_->Columns(i)->OnStartClick = nullptr;
            view_->Columns(i)->OnChange = nullptr;
            view_->Columns(i)->OnButtonClick = nullptr;
        }
    }
}

// The order counts: styles_.Load reads the resource folder, the resource names and the string
// dictionary back through this object, so they must be ready before it. LoadParams later rereads
// the parameters but not the styles.
void TFormatCxGridBase::Construct(bool withPopup, bool withDataSet) {
    resourceFolder_ = GetModulePath() + "Resource/";
    gridName_.clear();
    LayoutFileName.clear();
    withPopup_ = withPopup;
    withDataSet_ = withDataSet;
    resourceParams_.Load(StringDictionary());
    gridParams_.Load(StringDictionary());
    privateParams_.Load(StringDictionary(), gridName_);
    styles_.Load(*this);
    columnsData_.SetEntry(nullptr);
    if (withPopup_)
        popupMenu_ = std::make_unique<TGridPopupMenu>(*this);
}

TStringXML* TFormatCxGridBase::StringDictionary() const {
    // A dictionary given to the constructor is kept. Otherwise the shared one is fetched on first
    // need, and asked for again on later calls as long as it is null. GridDictionary works the
    // same way.
    if (!strings_)
        strings_ = SelfParams().StringDict();
    return strings_;
}

TGridXML* TFormatCxGridBase::GridDictionary() const {
    if (!grids_)
        grids_ = SelfParams().GridDict();
    return grids_;
}

void TFormatCxGridBase::SetGrid(grid::TcxGrid* grid) {
    if (grid)
        grid_ = grid;
}

void TFormatCxGridBase::SetGridView(grid::TcxGrid* grid, grid::TcxGridDBTableView* view) {
    grid_ = grid;
    view_ = view;
    // Formats at once, so the grid's name and the dictionaries should be set before this call. A
    // null grid or view makes CheckGrid throw EGridException.
    FormatGrid();
}

void TFormatCxGridBase::CheckGrid() const {
    if (!grid_)
        throw EGridException("cxGrid 不能为NIL");
    if (!view_)
        throw EGridException("cxDBTableView 不能为NIL");
}

void TFormatCxGridBase::PostNotice(const std::string& text) const {
    if (NoticeWindow)
        win::SendTextMessage(NoticeWindow, GridNoticeMessage, text, 0);
}

void TFormatCxGridBase::LoadParams() {
    resourceParams_.Load(StringDictionary());
    gridParams_.Load(StringDictionary());
    privateParams_.Load(StringDictionary(), gridName_);
    // Starts as null so that, without a grid dictionary, the column data is reset and does not
    // keep the entry of an earlier grid.
    const TGridInfo* entry = nullptr;
    if (TGridXML* grids = GridDictionary())
        grids->FindGrid(gridName_, entry);
    columnsData_.SetEntry(entry);
}

bool TFormatCxGridBase::FormatGrid() {
    CheckGrid();
    // Must come first, because the view options and the columns are made from what it loads. The
    // menu comes last: Build lists the view's columns and reads its auto width option. With no
    // column definitions the menu is not built and the result is false.
    LoadParams();
    ApplyViewOptions();
    CreateColumns();
    if (formatted_ && popupMenu_) {
        popupMenu_->Build();
        grid_->SetPopupMenu(popupMenu_->GetPopupMenu());
    }
    return formatted_;
}

void TFormatCxGridBase::ApplyViewOptions() {
    ApplyViewOptionsTo(*grid_, *view_);
}

void TFormatCxGridBase::ApplyViewOptionsTo(grid::TcxGrid& control,
                                           grid::TcxGridDBTableView& tableView) {
    grid::TcxLookAndFeel& look = control.LookAndFeel();
    switch (gridParams_.LookAndFeelKind) {
    case 1:
        look.Kind = lfStandard;
        break;
    case 2:
        look.Kind = lfUltraFlat;
        break;
    case 3:
        look.Kind = lfOffice11;
        break;
    default:
        look.Kind = lfFlat;
    }
    look.Colors.HeaderBorder = CustomColors.cxGrid_HeaderBorderColor;
    look.Colors.SortingMarkArrow1 = CustomColors.cxGrid_SortingMarkArrowColor1;
    look.Colors.SortingMarkArrow2 = CustomColors.cxGrid_SortingMarkArrowColor2;
    look.Colors.GridBorder = CustomColors.cxGrid_GridBorderColor;
    look.Colors.FooterSeparator = CustomColors.cxGrid_FooterSeparatorColor;
    look.Colors.DropDownButtonBorder = CustomColors.cxGrid_DropDownButtonBorderColor;
    look.Colors.DropDownButtonArrow = CustomColors.cxGrid_DropDownButtonArrowColor;
    look.Colors.ButtonSymbol = CustomColors.cxGrid_ButtonSymbolColor;
    look.Colors.ButtonHot = CustomColors.cxGrid_ButtonHotColor;
    look.Colors.ButtonPressed = CustomColors.cxGrid_ButtonPressedColor;
    look.Colors.ButtonDefault = CustomColors.cxGrid_ButtonDefaultColor;
    look.Colors.ButtonBorderNormal = CustomColors.cxGrid_ButtonBorderNormalColor;
    look.Colors.ButtonBorderDisabled = CustomColors.cxGrid_ButtonBorderDisabledColor;
    look.Colors.ButtonBorderDefault = CustomColors.cxGrid_ButtonBorderDefaultColor;
    look.Colors.ButtonBorderOther = CustomColors.cxGrid_ButtonBorderOtherColor;
    look.Colors.ScrollBarBack1 = CustomColors.cxGrid_ScrollBarBack1;
    look.Colors.ScrollBarBack2 = CustomColors.cxGrid_ScrollBarBack2;
    control.SetFrameWidth(gridParams_.FrameWidth);
    control.SetFrameColor(gridParams_.FrameColor);

    grid::TcxViewOptions& o = tableView.Options();
    const TGridPrivateParams& p = privateParams_;
    o.DataRowHeight = gridParams_.DataRowHeight;
    o.HeaderHeight = gridParams_.HeaderHeight;
    o.FocusRect = false;
    o.CellSelect = p.CellSelect;
    o.HideSelection = p.HideSelection;
    o.HideFocusRect = p.HideFocusRect;
    o.HideFocusRectOnExit = p.HideFocusRectOnExit;
    o.UnselectFocusedRecordOnExit = p.UnselectFocusedRecordOnExit;
    grid::TcxDataController& dc = tableView.DataController();
    dc.DetailKeyFieldName = p.DetailKeyFieldName;
    dc.KeyFieldName = p.KeyFieldName;
    dc.MasterKeyFieldName = p.MasterKeyFieldName;
    dc.Options = static_cast<std::uint8_t>(TcxDataControllerOption::dcoAssignGroupingValues) |
                 static_cast<std::uint8_t>(TcxDataControllerOption::dcoAssignMasterDetailKeys) |
                 static_cast<std::uint8_t>(TcxDataControllerOption::dcoSaveExpanding);
    // Zero puts the filter box on top and any other number at the bottom, which is also where the
    // default of 1 leads.
    o.FilterBoxPosition = p.FilterPosition == 0 ? fpTop : fpBottom;
    o.ColumnFiltering = p.ColumnFilterVisible;
    o.ColumnsQuickCustomization = p.ColumnsQuickCustomization;
    o.Appending = false;
    o.Deleting = false;
    // Allows editing for the view as a whole. CreateColumns switches it off for each column, and
    // ApplyEditor switches it on again for check boxes, glyph check boxes and button columns.
    o.Editing = true;
    o.Inserting = false;
    o.DeletingConfirmation = false;
    o.ColumnAutoWidth = p.ColumnsAutoWidth;
    o.Footer = p.FooterVisible;
    o.HeaderAutoHeight = false;
    o.HeaderEndEllipsis = true;
    o.Indicator = false;
    o.Navigator = p.NavigatorVisible;
    o.NavigatorOffset = 0;
    o.GridLineColor = p.GridLineColor;
    // Zero and numbers not listed here show both kinds of lines, so an entry without the setting
    // gets the full grid.
    o.GridLines = p.GridLines == 1   ? glNone
                  : p.GridLines == 2 ? glVertical
                  : p.GridLines == 3 ? glHorizontal
                                     : glBoth;
    o.GroupByBox = false;
    auto& s = tableView.Styles;
    s.Header = styles_.GetStyle(0);
    s.Footer = styles_.GetStyle(1);
    s.Content = styles_.GetStyle(2);
    s.ContentEven = styles_.GetStyle(3);
    s.ContentOdd = styles_.GetStyle(4);
    s.Inactive = styles_.GetStyle(5);
    s.Selection = styles_.GetStyle(6);
    s.Background = styles_.GetStyle(7);
    // Comes after the options and styles have been filled in, so the grid applies the finished
    // set.
    control.SetView(&tableView);
    control.ApplyView();
}

// Chooses the editor in three steps, each able to replace the properties of the one before: the
// column kind, then a dictionary code, then a display format. Sorting, tag and handlers set by the
// kind stay. For example, kind 6 with a dictionary code ends as an image combo box that cannot be
// edited.
void TFormatCxGridBase::ApplyEditor(grid::TcxGridDBColumn& column, const TGridItem& item) {
    grid::TcxEditorProperties& props = column.Properties;
    const vcl::TAlignment alignment = AlignmentOf(item.Alignment);
    // ColumnAction is looked up at the time of the click, so it may be assigned or changed after
    // the columns were made. ButtonClick below is treated the same way.
    const auto action = [this](grid::TcxGridDBColumn* sender) {
        if (ColumnAction)
            ColumnAction(sender);
    };
    props = {};
    switch (item.ColKind) {
    case 0:
        props.Kind = ekText;
        props.ReadOnly = true;
        props.VertAlignment = vaCenter;
        props.Alignment = alignment;
        break;
    case 1:
        props.Kind = ekCheckBox;
        column.Editing = true;
        column.Sorting = false;
        // Replaces the tag CreateColumns may have set for a system-hidden column. Either tag keeps
        // the column out of the popup menu's column list.
        column.SetTag(CheckBoxColumnTag);
        props.NullAsUnchecked = true;
        props.ImmediatePost = true;
        break;
    case 2:
        props.Kind = ekHyperLink;
        column.Sorting = false;
        props.VertAlignment = vaCenter;
        props.Alignment = alignment;
        props.Prefix = item.ColButtonBMP;
        props.SingleClick = true;
        column.OnStartClick = action;
        break;
    case 3:
        props.Kind = ekProgressBar;
        column.Sorting = false;
        props.BorderWidth = 1;
        break;
    case 4: {
        props.Kind = ekGlyphCheckBox;
        column.Editing = true;
        column.Sorting = false;
        column.SetTag(GlyphCheckBoxColumnTag);
        props.NullAsUnchecked = true;
        props.ImmediatePost = true;
        const std::string glyph = resourceParams_.FileOf(item.ColButtonBMP, resourceFolder_);
        // The glyph is set only when the file is there; otherwise the column keeps the glyph check
        // box kind without a picture of its own.
        if (FileExists(glyph)) {
            props.GlyphFile = glyph;
            props.GlyphCount = 1;
        }
        column.OnChange = action;
        break;
    }
    case 6:
        props.Kind = ekButtonEdit;
        column.Editing = true;
        column.Sorting = false;
        props.ReadOnly = true;
        column.OnButtonClick = [this](grid::TcxGridDBColumn* sender) {
            if (ButtonClick)
                ButtonClick(sender);
        };
        break;
    default:
        break;
    }
    const std::string dictCode = text::Trim(item.DictCode);
    if (!dictCode.empty()) {
        // The first column to use a code builds the item list and registers it. Later columns copy
        // the registered properties as a whole, alignment included, without reading the dictionary
        // again, so a changed list does not reach a formatter that has used the code.
        if (const grid::TcxEditorProperties* known = dynResourceParams_.Find(dictCode)) {
            props = *known;
        } else {
            props = {};
            props.Kind = ekImageComboBox;
            props.VertAlignment = vaCenter;
            props.Alignment = alignment;
            text::TStringList codes, descs;
            if (const TStringXML* strings = StringDictionary())
                strings->GetItems(dictCode, &codes, &descs);
            // Codes and descriptions are paired by position, and the loop stops at the shorter
            // list.
            for (std::size_t i = 0; i < codes.Count() && i < descs.Count(); ++i)
                props.Items.push_back({descs[i], codes[i]});
            dynResourceParams_.Register(dictCode, props);
        }
        column.Editing = false;
    }
    if (!text::TrimView(item.DisplayFormat).empty()) {
        // A display format wins over both the kind and the dictionary code, since the properties
        // are started afresh here.
        props = {};
        props.Kind = ekCalcEdit;
        props.DisplayFormat = item.DisplayFormat;
        props.VertAlignment = vaCenter;
        props.Alignment = alignment;
        column.Editing = false;
    }
}

void TFormatCxGridBase::CreateColumns() {
    // Changes are held back until the end. Both the normal path and the handler below call
    // EndUpdate, so the view is not left locked when a definition makes something throw.
    view_->BeginUpdate();
    try {
        view_->ClearItems();
        for (std::size_t i = 0; i < columnsData_.Count(); ++i) {
            const TGridItem& item = columnsData_.Items(i);
            grid::TcxGridDBColumn& column = *view_->CreateColumn();
            // These are starting values. ApplyEditor has to run after them, because some kinds
            // turn editing on or sorting off again.
            column.Editing = false;
            column.Filtering = item.ColFilter;
            // One flag governs both filtering and sorting, so a column that cannot be filtered
            // cannot be sorted either.
            column.Sorting = item.ColFilter;
            column.FieldName = text::Trim(item.FieldName);
            column.Caption = text::Trim(item.FieldDesc);
            column.SetWidth(item.ColWidth);
            column.HeaderAlignmentHorz = vcl::taCenter;
            column.HeaderAlignmentVert = vaCenter;
            column.FooterAlignmentHorz = vcl::taCenter;
            column.SetVisible(item.Visible);
            // Must follow the line above, since it overrides the user's visibility setting. The
            // column also disappears from the customization list and, through its tag, from the
            // popup menu.
            if (!item.SysVisible) {
                column.SetVisible(false);
                column.SetTag(SysHiddenColumnTag);
                column.VisibleForCustomization = false;
            }
            if (!text::TrimView(item.ColFont).empty())
                column.ContentStyle = contentStyles_.FontStyle(item.ColFont);
            if (!text::TrimView(item.ColColor).empty())
                column.ContentStyle = column.HeaderStyle =
                    contentStyles_.ColorStyle(item.ColFont, item.ColColor);
            column.SetSortOrder(item.ColIndex == 1   ? soAscending
                                : item.ColIndex == 2 ? soDescending
                                                     : soNone);
            ApplyEditor(column, item);
            switch (item.CalcType) {
            case 1:
                column.Summary = {skCount, "合计"};
                break;
            case 2:
                column.Summary = {skCount, ""};
                break;
            case 3:
                column.Summary = {skSum, "0.####"};
                // Replaces the centred footer set above, so sums and averages line up on the
                // right. The format shows up to four decimals and drops trailing zeros: 2.5 stays
                // 2.5.
                column.FooterAlignmentHorz = vcl::taRightJustify;
                break;
            case 4:
                column.Summary = {skAverage, "0.####"};
                column.FooterAlignmentHorz = vcl::taRightJustify;
                break;
            default:
                column.Summary = {};
            }
        }
    } catch (...) {
        view_->EndUpdate();
        throw;
    }
    view_->EndUpdate();
    // True only if there was at least one definition. FormatGrid returns this, and the in-memory
    // variant makes its data set only when it holds.
    formatted_ = columnsData_.Count() > 0;
}

void TFormatCxGridBase::SetColumnAutoWidth(bool on) {
    // Kept here as well so that SaveLayout writes it. A setting that was not saved is lost at the
    // next FormatGrid, which rereads the dictionary and sets the view's option from it.
    privateParams_.ColumnsAutoWidth = on;
    if (view_)
        view_->Options().ColumnAutoWidth = on;
    if (grid_)
        grid_->ApplyView();
}

// The result tells whether the grid dictionary was written to its file. The private parameters are
// handed to the string dictionary first, even when the rest cannot go on for want of a grid
// dictionary or view.
void TFormatCxGridBase::SaveLayout(bool& written) {
    written = false;
    privateParams_.Save(StringDictionary());
    TGridXML* grids = GridDictionary();
    if (!grids || !view_)
        return;
    columnsData_.Save(*view_);
    try {
        grids->SaveAs(LayoutFileName);
        written = true;
    } catch (const std::exception&) {
        return;
    }
    // Save rebuilt the entry's XML element but not its item list. Reading the columns again brings
    // the list into line, so the next formatting uses the saved captions, widths and visibility.
    grids->LoadColumns(columnsData_.Entry());
}

void TFormatCxGridBase::ExportTo(TExportKind kind, const std::string& chosenName) {
    static constexpr std::string_view extensions[] = {"XLS", "HTM", "TXT"};
    std::filesystem::path file(chosenName);
    // The table is indexed by the enum's value, so its order must follow TExportKind. "list.xls"
    // is kept, while "list" and "list.csv" both become "list.XLS".
    const std::string_view ext = extensions[static_cast<int>(kind)];
    // The name gets the kind's extension unless it has it already in any case.
    if (!text::SameText(file.extension().string(), "." + std::string(ext)))
        file.replace_extension(std::string(ext));
    // Stands outside the try block, so a missing grid or view reaches the caller as an exception,
    // while a failed export is shown in a message box.
    CheckGrid();
    try {
        switch (kind) {
        case TExportKind::Excel:
            ExportGridToExcel(*view_, file.string());
            break;
        case TExportKind::Html:
            ExportGridToHtml(*view_, file.string());
            break;
        case TExportKind::Text:
            ExportGridToText(*view_, file.string());
            break;
        }
    } catch (const std::exception& e) {
        MessageBox(e.what(), vcl::miError);
        return;
    }
    MessageBox(text::FormatText("[%s]文件导出成功!", {chosenName}), vcl::miInformation);
}

void TFormatCxGridBase::ExportGrid() {
    const auto choice = SaveDialog(
        "Excel 文档 (*.xls)|*.XLS|HTML 文件 (*.htm)|*.HTM|文本文件 (*.txt)|*.TXT", "", 1);
    if (!choice)
        return;
    // The dialog counts its filters from 1, in the order of the filter string above; the two must
    // be changed together.
    switch (choice->FilterIndex) {
    case 1:
        ExportTo(TExportKind::Excel, choice->FileName);
        break;
    case 2:
        ExportTo(TExportKind::Html, choice->FileName);
        break;
    case 3:
        ExportTo(TExportKind::Text, choice->FileName);
        break;
    default:
        break;
    }
}

void TFormatCxGridBase::ExportOne(TExportKind kind) {
    // Both tables are indexed by TExportKind, like the one in ExportTo. A new kind needs an entry
    // in all three and a case in ExportTo.
    static constexpr std::string_view filters[] = {
        "Excel文件 (*.xls)|*.xls", "Html 文件 (*.htm)|*.htm", "文本文件 (*.txt)|*.txt"};
    static constexpr std::string_view extensions[] = {"XLS", "HTM", "TXT"};
    const auto choice =
        SaveDialog(filters[static_cast<int>(kind)], extensions[static_cast<int>(kind)], 1);
    if (choice)
        ExportTo(kind, choice->FileName);
}

void TFormatCxGridBase::ExportToExcel() {
    ExportOne(TExportKind::Excel);
}

void TFormatCxGridBase::ExportToHtml() {
    ExportOne(TExportKind::Html);
}

void TFormatCxGridBase::ExportToText() {
    ExportOne(TExportKind::Text);
}

// --- in-memory variant ---

TMemFormatCxGridBase::TMemFormatCxGridBase(TStringXML* strings, TGridXML* grids, bool withPopup,
                                           bool withDataSet)
    : TFormatCxGridBase(strings, grids, withPopup, withDataSet) {
    // Without a data set the pointer stays null, and the methods below that work on the rows test
    // for it and do nothing.
    if (withDataSet)
        dataSet_ = std::make_unique<TMemDataSet>();
}

TMemFormatCxGridBase::TMemFormatCxGridBase(bool withPopup, bool withDataSet)
    : TFormatCxGridBase(withPopup, withDataSet) {
    if (withDataSet)
        dataSet_ = std::make_unique<TMemDataSet>();
}

TMemFormatCxGridBase::~TMemFormatCxGridBase() {
    // The data set is freed after this body ends, so the view has to let go of it now. If the view
    // was given another data set in the meantime, that one is left in place.
    if (View() && dataSet_ && View()->DataController().DataSet() == dataSet_.get())
        View()->SetDataSet(nullptr);
}

void TMemFormatCxGridBase::SetGridView(grid::TcxGrid* grid, grid::TcxGridDBTableView* view) {
    TFormatCxGridBase::SetGridView(grid, view);
}

bool TMemFormatCxGridBase::FormatGrid() {
    // The base part runs first, because it loads the definitions that InitDataSet turns into
    // fields. InitDataSet can set formatted_ back to false, so the value returned also tells
    // whether the data set opened.
    TFormatCxGridBase::FormatGrid();
    if (dataSet_ && formatted_) {
        View()->SetDataSet(dataSet_.get());
        InitDataSet();
    }
    return formatted_;
}

void TMemFormatCxGridBase::InitDataSet() {
    data::TDataSet& ds = *dataSet_;
    // Each way out of this method must call EnableControls once: the end, the early return after a
    // failed field, and the handler that rethrows.
    ds.DisableControls();
    try {
        if (ds.Active())
            ds.Close();
        // The index names a field, so it is dropped before the fields are cleared.
        ds.SetIndexFieldName("");
        ds.ClearFields();
        try {
            for (std::size_t i = 0; i < ColumnsData().Count(); ++i) {
                const TGridItem& item = ColumnsData().Items(i);
                const data::TFieldType type = DataTypeOf(item.FieldType);
                // Only strings carry a size. A stored 0 becomes 50, a negative number 1 and 70000
                // becomes 65535, which also makes the cast to 16 bits below fit.
                const int size =
                    type == data::TFieldType::ftString
                        ? (item.FieldSize == 0 ? 50 : std::clamp(item.FieldSize, 1, 65535))
                        : 0;
                ds.AddField(text::Trim(item.FieldName), type, static_cast<std::uint16_t>(size));
            }
        } catch (const std::exception& e) {
            // With the flag off, RefreshData does nothing and FormatGrid reports failure. The
            // fields added so far are removed, so no partial set remains.
            formatted_ = false;
            ds.ClearFields();
            ds.EnableControls();
            PostNotice(std::string("uXMLGrid -> InitDataSet -> 数据集创建失败!") + e.what());
            return;
        }
        try {
            ds.Open();
            formatted_ = true;
        } catch (const std::exception& e) {
            formatted_ = false;
            PostNotice(std::string("uXMLGrid -> InitDataSet ->") + e.what());
        }
    } catch (...) {
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
}

void TMemFormatCxGridBase::BeginUpdate() {
    if (dataSet_)
        dataSet_->DisableControls();
}

void TMemFormatCxGridBase::Clear() {
    if (!dataSet_ || !dataSet_->Active())
        return;
    dataSet_->Close();
    dataSet_->Open();
    // Drops the sort index if one is set. sortField_ is kept, so the next EndUpdate sorts the new
    // rows by the same field.
    DeleteIndex(dataSet_->IndexFieldName());
}

void TMemFormatCxGridBase::EndUpdate() {
    if (!dataSet_)
        return;
    dataSet_->EnableControls();
    // Restores the last sort chosen through SortByField. Clear, RefreshData and SetIndexName
    // change the index without touching sortField_, so filling rows between BeginUpdate and
    // EndUpdate brings the order back.
    if (!sortField_.empty())
        SortByField(sortField_);
}

void TMemFormatCxGridBase::SortByField(std::string_view fieldName) {
    if (!dataSet_ || !dataSet_->FindField(fieldName))
        return;
    try {
        // The field is remembered only after the data set accepted it, so EndUpdate does not
        // repeat a sort that failed. Unknown fields were turned away above.
        dataSet_->SetIndexFieldName(fieldName);
        sortField_ = fieldName;
    } catch (const std::exception&) {
        // an index that cannot be made leaves the rows in their order
    }
}

void TMemFormatCxGridBase::DeleteIndex(std::string_view name) {
    // The name only has to be non-blank. The data set has one current index, and that is the one
    // dropped, whatever name is given.
    if (!dataSet_ || text::TrimView(name).empty())
        return;
    try {
        dataSet_->SetIndexFieldName("");
    } catch (const std::exception& e) {
        PostNotice(std::string("uXMLGrid -> DeleteIndex->") + e.what());
    }
}

void TMemFormatCxGridBase::SetIndexName(std::string_view name) {
    if (!dataSet_ || text::TrimView(name).empty())
        return;
    std::string field(name);
    // Accepts index names as well as field names: "CODE_IDX" becomes "CODE", with the ending
    // matched in any case. The length test keeps "_IDX" alone from shrinking to nothing.
    if (field.size() > 4 &&
        text::SameText(std::string_view(field).substr(field.size() - 4), "_IDX"))
        field.resize(field.size() - 4);
    try {
        dataSet_->SetIndexFieldName(field);
    } catch (const std::exception&) {
    }
}

void TMemFormatCxGridBase::RefreshData() {
    if (!formatted_ || !dataSet_)
        return;
    try {
        // Puts the rows back in their unsorted order before the view is refreshed. The remembered
        // sort field stays and returns with the next EndUpdate.
        dataSet_->SetIndexFieldName("");
        if (View())
            View()->Refresh();
    } catch (const std::exception&) {
    }
}

void TMemFormatCxGridBase::SetFilterText(std::string_view text) {
    // Read when filtering is switched on.
    filterText_ = text;
}

void TMemFormatCxGridBase::SetFiltered(bool on) {
    if (!dataSet_ || !View())
        return;
    grid::TcxGridDBTableView& view = *View();
    // Stays empty when filtering is off, the text is blank or it cannot be parsed, and setting the
    // empty filter removes the previous one. The text is parsed on each call, so after
    // SetFilterText this has to be called again. A parse error goes out as a notice.
    grid::TcxDataController::TRowFilter filter;
    if (on && !text::TrimView(filterText_).empty()) {
        grid::TFilterParse parsed = grid::ParseFilterText(filterText_, *dataSet_);
        if (!parsed.Predicate)
            PostNotice("uXMLGrid -> SetFiltered -> " + parsed.Error);
        filter = std::move(parsed.Predicate);
    }
    view.DataController().SetFilter(std::move(filter));
    view.Refresh();
}

void TMemFormatCxGridBase::HideColumns(const std::vector<std::string>& fieldNames) {
    if (!View())
        return;
    // Names are compared trimmed and without regard to case, and the search goes on after a match,
    // so several columns on the same field are all hidden.
    for (const std::string& name : fieldNames)
        for (int i = 0; i < View()->ColumnCount(); ++i)
            if (text::SameText(text::TrimView(View()->Columns(i)->FieldName), text::TrimView(name)))
                View()->Columns(i)->SetVisible(false);
    // Hides the menu items too, so the user cannot bring the columns back there. The next Build
    // makes the items anew, so this call has to follow each formatting.
    if (PopupMenu())
        PopupMenu()->HideColumnItems(fieldNames);
}
