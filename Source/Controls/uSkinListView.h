#pragma once
// The skin of a list view's header: TSkinListView takes over the list view and hands its header
// to a TSkinHeader, which paints every item in the skin's title, frame and font colours and
// tracks the item under the mouse.

#include "Controls/uSkinScrollBar.h"
#include "Platform/Vcl/Graphics.h"

#include <QPointer>

#include <vector>

class QHeaderView;

namespace vcl {
class TListView;
}

class TSkinHeader;

class TSkinListView : public TSkinControl {
    VCL_CLASS(TSkinListView, TSkinControl)
public:
    explicit TSkinListView(vcl::TComponent* owner);

    // "Tahoma", 9 points, black at creation; the captions take its colour.
    vcl::TFont& HeaderFont() { return headerFont_; }
    vcl::TColor TitleColor() const { return titleColor_; }
    void SetTitleColor(vcl::TColor color);
    vcl::TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(vcl::TColor color);
    // Kept for the skin; nothing draws with it.
    vcl::TColor BackColor() const { return backColor_; }
    void SetBackColor(vcl::TColor color) { backColor_ = color; }

    // Takes over the list view and, when it has a header, skins the header (the header skin is
    // owned by this skin's owner).
    void HookListView(vcl::TListView* listView);
    TSkinHeader* Header() const { return header_; }

protected:
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    void RepaintHeader();

    vcl::TFont headerFont_;
    vcl::TColor titleColor_ = vcl::clBtnFace;
    vcl::TColor frameColor_ = vcl::clBtnShadow;
    vcl::TColor backColor_ = vcl::clWhite;
    QPointer<QObject> headerWindow_;
    TSkinHeader* header_ = nullptr;
};

class TSkinHeader : public TSkinControl {
    VCL_CLASS(TSkinHeader, TSkinControl)
public:
    explicit TSkinHeader(vcl::TComponent* owner);

    void SetSkin(TSkinListView* skin);
    TSkinListView* Skin() const { return skin_; }
    // Paints the header's items in place of the header.
    void HookHeader(QHeaderView* header);
    // The item under the mouse, -1 for none; the items' rectangles narrowed by 3 pixels on both
    // sides, as last painted.
    int HotItem() const { return hotItem_; }
    const std::vector<vcl::TRect>& ItemRects() const { return itemRects_; }

    bool BeforeMessage(QEvent& event) override;
    void AfterMessage(QEvent& event) override;
    void PaintSkin(vcl::TCanvas& canvas, const vcl::TRect& rect) override;

protected:
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    void SetHotItem(int item);

    TSkinListView* skin_ = nullptr;
    QPointer<QHeaderView> header_;
    std::vector<vcl::TRect> itemRects_;
    int hotItem_ = -1;
};
