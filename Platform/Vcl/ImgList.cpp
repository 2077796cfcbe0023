/*
 * Keeps a list of equally sized ARGB images cut from strips, draws them by index and tells
 * registered links when the list changes. Add and AddMasked fill the list, and AddMasked only
 * clears the key colour before handing over to Add. Size changes, additions and removals end in
 * Change, which calls the links' handlers. List and link point at each other, so whichever is
 * destroyed first detaches itself from the other.
 */
#include "Platform/Vcl/ImgList.h"

#include "Platform/Vcl/Canvas.h"

#include <QPainter>

#include <algorithm>

namespace vcl {

TChangeLink::~TChangeLink() {
    if (sender_)
        sender_->UnRegisterChanges(this);
}

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::~TCustomImageList() {
    // Links may outlive the list; a null sender_ keeps their destructors from calling into it.
    for (TChangeLink* link : links_)
        link->sender_ = nullptr;
}

void TCustomImageList::SetSize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Compared after clamping to at least 1, so an unchanged size keeps the images and notifies
    // nobody.
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    // The stored images were cut to the old size, so the list starts empty again.
    images_.clear();
    Change();
}

int TCustomImageList::Add(const QImage& strip) {
    if (strip.width() < width_ || strip.height() < height_)
        return -1;
    const int first = Count();
    const QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
    // Only whole cells are taken: with width_ 16, a strip 40 wide gives images at x 0 and 16, and
    // the last 8 columns are dropped, as are rows below height_.
    for (int x = 0; x + width_ <= argb.width(); x += width_)
        images_.push_back(argb.copy(x, 0, width_, height_));
    Change();
    return first;
}

int TCustomImageList::AddMasked(const TBitmap& strip, TColor transparent) {
    QImage image = strip.Image().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return -1;
    // clDefault takes the bottom left pixel as the key; clNone skips masking.
    if (transparent == clDefault)
        transparent = FromQColor(image.pixelColor(0, image.height() - 1));
    if (transparent != clNone) {
        // Alpha is masked off on both sides, so a pixel matches by colour alone.
        const QRgb key = ToQColor(ColorToRGB(transparent)).rgb() & 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key)
                    line[x] = 0;
        }
    }
    return Add(image);
}

void TCustomImageList::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    images_.erase(images_.begin() + index);
    Change();
}

void TCustomImageList::Clear() {
    images_.clear();
    Change();
}

QImage TCustomImageList::Image(int index) const {
    return index >= 0 && index < Count() ? images_[static_cast<std::size_t>(index)] : QImage();
}

namespace {
// The shape of an image (every pixel that shows and is not white) in one colour.
QImage Shape(const QImage& image, TColor color) {
    QImage shape(image.size(), QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    const QRgb ink = ToQColor(ColorToRGB(color)).rgb();
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(shape.scanLine(y));
        // Pixels less than half opaque stay transparent; the ARGB32 format that Add stores makes
        // the QRgb access valid.
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(from[x]) >= 128 && (from[x] & 0xFFFFFF) != 0xFFFFFF)
                to[x] = ink;
    }
    return shape;
}
} // namespace

void TCustomImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
    if (index < 0 || index >= Count())
        return;
    const QImage& image = images_[static_cast<std::size_t>(index)];
    QPainter& p = canvas.Painter();
    if (enabled) {
        p.drawImage(x, y, image);
        return;
    }
    // The highlight goes first, one pixel down and right, so the shadow shape covers it and leaves
    // an engraved edge.
    p.drawImage(x + 1, y + 1, Shape(image, clBtnHighlight));
    p.drawImage(x, y, Shape(image, clBtnShadow));
}

void TCustomImageList::RegisterChanges(TChangeLink* link) {
    if (!link || link->sender_ == this)
        return;
    // A link belongs to one list at a time, so it leaves the old one first.
    if (link->sender_)
        link->sender_->UnRegisterChanges(link);
    links_.push_back(link);
    link->sender_ = this;
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link) {
    if (!link || link->sender_ != this)
        return;
    std::erase(links_, link);
    link->sender_ = nullptr;
}

void TCustomImageList::Change() {
    const std::vector<TChangeLink*> links = links_; // a handler may unregister links
    // The copy keeps the loop valid, and the lookup in links_ skips a link that an earlier handler
    // unregistered or destroyed.
    for (TChangeLink* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end() && link->OnChange)
            link->OnChange(this);
}

std::optional<std::int64_t> TCustomImageList::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "Width"))
        return width_;
    if (text::SameText(name, "Height"))
        return height_;
    return TComponent::GetOrdProp(name);
}

bool TCustomImageList::SetOrdProp(std::string_view name, std::int64_t value) {
    // Goes through SetSize, so a new value empties the list.
    if (text::SameText(name, "Width"))
        SetSize(static_cast<int>(value), height_);
    else if (text::SameText(name, "Height"))
        SetSize(width_, static_cast<int>(value));
    else
        return TComponent::SetOrdProp(name, value);
    return true;
}

} // namespace vcl
