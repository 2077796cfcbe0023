#pragma once
// Image lists: images of one size, drawn normally or in the platform's disabled look, with change
// links through which controls hear of every change.

#include "Platform/Vcl/Classes.h"
#include "Platform/Vcl/Graphics.h"

#include <QImage>

#include <vector>

namespace vcl {

class TCanvas;
class TBitmap;
class TCustomImageList;

// A control's registration with an image list: OnChange runs after each change of the list.
class TChangeLink {
public:
    TChangeLink() = default;
    ~TChangeLink();
    TChangeLink(const TChangeLink&) = delete;
    TChangeLink& operator=(const TChangeLink&) = delete;

    // The list this link is registered with; null when none (or the list is gone).
    TCustomImageList* Sender() const { return sender_; }
    TNotifyEvent OnChange;

private:
    friend class TCustomImageList;
    TCustomImageList* sender_ = nullptr;
};

class TCustomImageList : public TComponent {
    VCL_CLASS(TCustomImageList, TComponent)
public:
    explicit TCustomImageList(TComponent* owner);
    ~TCustomImageList() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Empties the list when the size changes.
    void SetSize(int width, int height);
    int Count() const { return static_cast<int>(images_.size()); }

    // Adds each image-sized cell of the strip, left to right; the pixels of `transparent` (for
    // clDefault the strip's bottom-left pixel, for clNone none) are left out when drawn. Answers
    // the index of the first one added, or -1 when the strip is narrower than one image.
    int AddMasked(const TBitmap& strip, TColor transparent);
    // The same for an image with its own transparency.
    int Add(const QImage& strip);
    void Delete(int index);
    void Clear();
    // The image as it was added, transparent where it is.
    QImage Image(int index) const;

    // Draws image `index` with its top-left corner at (x, y); nothing for an index outside the
    // list. Disabled, its shape is drawn in the button highlight colour one pixel down and right
    // and in the shadow colour in place, as the platform draws disabled images.
    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;

    void RegisterChanges(TChangeLink* link);
    void UnRegisterChanges(TChangeLink* link);

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    // Tells every registered link.
    void Change();

private:
    int width_ = 16;
    int height_ = 16;
    std::vector<QImage> images_;
    std::vector<TChangeLink*> links_;
};

class TImageList : public TCustomImageList {
    VCL_CLASS(TImageList, TCustomImageList)
public:
    explicit TImageList(TComponent* owner) : TCustomImageList(owner) {}
};

} // namespace vcl
