#pragma once
// The list view of the message and log windows: banded row backgrounds, a text colour per item
// chosen by its state index, a tiled background picture outside the report view, and sorting by
// a click on a column header with the sort sign drawn in that column's header.

#include "Platform/Text/StringList.h"
#include "Platform/Vcl/ListView.h"

#include <memory>

namespace vcl {
class TPicture;
}

enum class TSortDirection { sdAscending, sdDescending };
using enum TSortDirection;

class THvListView : public vcl::TListView {
    VCL_CLASS(THvListView, vcl::TListView)
public:
    explicit THvListView(vcl::TComponent* owner);
    ~THvListView() override;

    // Offered to the owner for exports; the list view does not use it.
    char ExpSeparator() const { return expSeparator_; }
    void SetExpSeparator(char value) { expSeparator_ = value; }
    bool DrawSortSign() const { return drawSortSign_; }
    void SetDrawSortSign(bool value);
    // Header clicks sort the items.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool value) { sorted_ = value; }

    vcl::TColor Color1() const { return color1_; }
    void SetColor1(vcl::TColor value);
    vcl::TColor Color2() const { return color2_; }
    void SetColor2(vcl::TColor value);
    vcl::TColor FirstColor() const { return firstColor_; }
    void SetFirstColor(vcl::TColor value);
    bool DrawFirstColor() const { return drawFirstColor_; }
    void SetDrawFirstColor(bool value);
    vcl::TColor LastColor() const { return lastColor_; }
    void SetLastColor(vcl::TColor value);
    bool DrawLastColor() const { return drawLastColor_; }
    void SetDrawLastColor(bool value);
    // Banded backgrounds.
    bool DrawBackColor() const { return drawBackColor_; }
    void SetDrawBackColor(bool value);
    // Item text colours from FontColors.
    bool DrawFontColor() const { return drawFontColor_; }
    void SetDrawFontColor(bool value);
    // Rows per band.
    int ColorRowCount() const { return colorRowCount_; }
    void SetColorRowCount(int value);
    // Colour texts ("clRed", "$0000FF", numbers) by item state index.
    const text::TStringList& FontColors() const { return fontColors_; }
    void SetFontColors(const text::TStringList& colors);
    const vcl::TPicture& Picture() const { return *picture_; }
    // Copies the picture.
    void SetPicture(const vcl::TPicture& picture);
    // Tiles Picture behind the items outside the report view.
    bool DrawBackground() const { return drawBackground_; }
    void SetDrawBackground(bool value);

    // From another THvListView: its columns and its items (caption and sub-items), in one update.
    // Anything else cannot be assigned (std::invalid_argument).
    void Assign(const vcl::TComponent* source);

    // The sort state: the sorted column (-1 for none), whether it sorts as numbers, its
    // direction and the direction the next click takes.
    int SortColumn() const { return sortColumn_; }
    bool SortAsNumbers() const { return sortAsNumbers_; }
    TSortDirection SortDirection() const { return sortDirection_; }
    TSortDirection NextDirection() const { return nextDirection_; }

    // Where the sort sign lies in the header's viewport: its top-left corner; nothing without a
    // sign to draw.
    std::optional<vcl::TPoint> SortSignPoint() const;

protected:
    void ColClick(vcl::TListColumn* column) override;
    bool IsCustomDrawn() const override;
    bool CustomDrawItem(vcl::TListItem* item, vcl::TCustomDrawState state) override;
    QBrush BackgroundBrush() const override;

private:
    class TSortSign;
    void SortItems();
    void RepaintItems();

    char expSeparator_ = '\t';
    bool drawSortSign_ = true;
    bool sorted_ = true;
    vcl::TColor color1_ = 0xF0FBFD;
    vcl::TColor color2_ = 0xFFE6E7;
    vcl::TColor firstColor_ = 0xFFE6E7;
    bool drawFirstColor_ = false;
    vcl::TColor lastColor_ = 0xFFE6E7;
    bool drawLastColor_ = false;
    bool drawBackColor_ = false;
    bool drawFontColor_ = false;
    int colorRowCount_ = 5;
    text::TStringList fontColors_;
    std::unique_ptr<vcl::TPicture> picture_;
    bool drawBackground_ = false;
    int sortColumn_ = -1;
    bool sortAsNumbers_ = false;
    TSortDirection sortDirection_ = sdAscending;
    TSortDirection nextDirection_ = sdDescending;
    TSortSign* sign_ = nullptr; // a child widget of the header
};
