#pragma once
// A picture as the platform's image properties hold it: one graphic (here always a bitmap), read
// from an image file or assigned, with a notice after each change.

#include "Platform/Vcl/Canvas.h"

#include <functional>
#include <memory>
#include <string>

class QImage;

namespace vcl {

class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The graphic. Drawing on it directly tells nobody: call Changed afterwards.
    TBitmap& Bitmap() { return *bitmap_; }
    const TBitmap& Bitmap() const { return *bitmap_; }
    bool Empty() const { return bitmap_->Width() == 0 || bitmap_->Height() == 0; }
    int Width() const { return bitmap_->Width(); }
    int Height() const { return bitmap_->Height(); }

    void Assign(const TPicture& other);
    void Assign(const QImage& image);
    void Clear();
    // BMP, PNG, JPEG or GIF, told by the file's contents. Throws std::runtime_error naming the
    // file when it cannot be read; the picture stays as it was then.
    void LoadFromFile(const std::string& fileName);

    // Runs OnChange.
    void Changed();
    std::function<void()> OnChange;

private:
    std::unique_ptr<TBitmap> bitmap_;
};

} // namespace vcl
