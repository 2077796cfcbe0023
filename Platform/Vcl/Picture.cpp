/*
 * Holds one bitmap that is never null and reports each replacement of its contents through
 * Changed.
 */
#include "Platform/Vcl/Picture.h"

#include <QImage>
#include <QImageReader>

#include <stdexcept>

namespace vcl {

TPicture::TPicture() : bitmap_(std::make_unique<TBitmap>()) {}

TPicture::~TPicture() = default;

void TPicture::Assign(const TPicture& other) {
    if (&other == this)
        return;
    Assign(other.Bitmap().Image());
}

void TPicture::Assign(const QImage& image) {
    bitmap_->Assign(image);
    Changed();
}

void TPicture::Clear() {
    // This replaces the TBitmap object, so references taken from Bitmap() end here; Assign keeps
    // the object.
    bitmap_ = std::make_unique<TBitmap>();
    Changed();
}

void TPicture::LoadFromFile(const std::string& fileName) {
    QImageReader reader(QString::fromStdString(fileName));
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    // Thrown before Assign, so the old bitmap stays and OnChange does not run.
    if (image.isNull())
        throw std::runtime_error("Cannot read the picture " + fileName + ": " +
                                 reader.errorString().toStdString());
    Assign(image);
}

void TPicture::Changed() {
    if (OnChange)
        OnChange();
}

} // namespace vcl
