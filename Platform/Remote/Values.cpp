/*
 * Copies bytes in and out at one position shared by reads and writes, so reading back what was
 * just written needs a Seek first.
 */
#include "Platform/Remote/Values.h"

#include <algorithm>

namespace ro {

void TROBinaryMemoryStream::Write(std::span<const std::uint8_t> data) {
    // Grows only by the overhang: 4 bytes written at position 8 of 10 make 12.
    if (position_ + data.size() > bytes_.size())
        bytes_.resize(position_ + data.size());
    std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += data.size();
}

std::size_t TROBinaryMemoryStream::Read(std::span<std::uint8_t> buffer) {
    // The subtraction cannot wrap, since Seek and Write keep position_ within the size; at the end
    // n is 0.
    const std::size_t n = std::min(buffer.size(), bytes_.size() - position_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), n, buffer.begin());
    position_ += n;
    return n;
}

} // namespace ro
