/*
 * Keeps a packet as one byte vector, 32 header bytes and then the body, with a single position
 * counted from the first header byte. Both ways of changing the size, SetSize and Write, finish by
 * storing the body length in the header, so the two agree up to 65535 bytes. The constructor and
 * ResetAll go through Reset, which lays out a new header over a zeroed body. Only the packet
 * counter and the in-use value are atomic; the bytes and the position are not, so one thread at a
 * time may work on a packet.
 */
#include "Module/uPacketClass.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>

namespace {

// A function-local static is ready at its first use, even for a packet made while other globals
// are still being built.
std::atomic<std::int32_t>& PacketCounter() {
    static std::atomic<std::int32_t> counter{0};
    return counter;
}

// Milliseconds since the system started, as fine as the platform's tick count (which moves in
// steps of 10 to 16 ms): the coarse clock costs a fraction of the precise one, and every packet
// operation reads it.
std::uint32_t TickCount() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    // The 32-bit value wraps after about 49.7 days, so ages must be computed as unsigned 32-bit
    // differences.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

} // namespace

TSocketPacket::TSocketPacket(std::int64_t bodySize, std::uint16_t command)
    : number_(PacketCounter().fetch_add(1) + 1) {
    stream_.resize(HeaderSize + static_cast<std::size_t>(bodySize < 0 ? 0 : bodySize));
    Reset(bodySize, command);
}

void TSocketPacket::Touch() {
    lastUse_ = TickCount();
}

void TSocketPacket::StoreLength() {
    // Low byte first, unlike the command: a body of 300 bytes (0x012C) stores 0x2C, 0x01. Only the
    // low 16 bits are kept, so 65536 would store 0.
    const auto n = static_cast<std::uint64_t>(BodySize());
    stream_[0] = static_cast<std::uint8_t>(n & 0xFF);
    stream_[1] = static_cast<std::uint8_t>((n >> 8) & 0xFF);
}

void TSocketPacket::SetSize(std::int64_t n) {
    Touch();
    if (n < 0)
        n = 0;
    // The header survives since n is at least 0 here; bytes gained by growing are zero.
    stream_.resize(static_cast<std::size_t>(n + HeaderSize));
    StoreLength();
    position_ = HeaderSize;
}

std::int64_t TSocketPacket::Read(void* buffer, std::int64_t count) {
    Touch();
    const auto size = static_cast<std::int64_t>(stream_.size());
    if (count <= 0 || position_ >= size)
        return 0;
    // A read near the end is cut short: with 10 body bytes and 6 already read, asking for 8 gives
    // 4.
    const std::int64_t n = std::min(count, size - position_);
    std::memcpy(buffer, stream_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

std::int64_t TSocketPacket::Write(const void* buffer, std::int64_t count) {
    if (count <= 0)
        return 0;
    const std::int64_t end = position_ + count;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // what lies within the stream is overwritten, the rest appended (not zeroed first)
    const auto size = static_cast<std::int64_t>(stream_.size());
    // With a 10-byte body, position 8 and count 5, two bytes are overwritten and three appended.
    // The buffer must not point into this packet, because growing the vector can move its bytes.
    const std::int64_t inside = std::clamp<std::int64_t>(size - position_, 0, count);
    if (position_ > size)
        stream_.resize(static_cast<std::size_t>(position_));
    if (inside > 0)
        std::memcpy(stream_.data() + position_, bytes, static_cast<std::size_t>(inside));
    stream_.insert(stream_.end(), bytes + inside, bytes + count);
    position_ = end;
    StoreLength();
    return count;
}

std::int64_t TSocketPacket::Seek(std::int64_t offset, int origin) {
    Touch();
    std::int64_t target;
    switch (origin) {
    case soBeginning:
        target = HeaderSize + offset;
        break;
    case soCurrent:
        target = position_ + offset;
        break;
    case soEnd:
        target = static_cast<std::int64_t>(stream_.size()) + offset;
        break;
    default: // counts from the first header byte
        target = offset;
        break;
    }
    // The end itself is allowed, so a following Write can append. A refused seek throws before the
    // position changes.
    if (target < HeaderSize || target > static_cast<std::int64_t>(stream_.size()))
        throw EStreamError("Stream seek out of bounds (" + std::to_string(target - HeaderSize) +
                           ")");
    position_ = target;
    return target - HeaderSize;
}

std::string TSocketPacket::ReadText() {
    Touch();
    position_ = HeaderSize;
    if (BodySize() <= 0)
        return {};
    std::string text(reinterpret_cast<const char*>(Body()), static_cast<std::size_t>(BodySize()));
    // The whole body was taken whatever the position was, so a following Read returns 0.
    position_ = static_cast<std::int64_t>(stream_.size());
    return text;
}

void TSocketPacket::WriteText(std::string_view text) {
    // Sizing the body to the text first leaves no tail of a longer earlier body.
    SetSize(static_cast<std::int64_t>(text.size()));
    position_ = HeaderSize;
    Write(text.data(), static_cast<std::int64_t>(text.size()));
}

void TSocketPacket::Reset(std::int64_t bodySize, std::uint16_t command) {
    cleared_ = 0;
    SetSize(bodySize);
    std::fill(stream_.begin(), stream_.end(), std::uint8_t{0});
    // The fill has just wiped the length that SetSize stored, so it is written again.
    StoreLength();
    SetCommand(command);
    // A fresh packet therefore counts as a success until another return code is set.
    std::memcpy(stream_.data() + 4, "00000", 5);
    stream_[9] = 'N';
    stream_[11] = '0';
    position_ = HeaderSize;
}

void TSocketPacket::ResetAll() {
    Reset(0, 0);
    // The field is a plain integer, so each access that may race with another thread has to go
    // through atomic_ref.
    std::atomic_ref<std::int32_t>(inUse_).exchange(0);
}

std::uint16_t TSocketPacket::GetCommand() const {
    // High byte first: bytes 0x01, 0x02 give command 0x0102.
    return static_cast<std::uint16_t>(stream_[2] << 8 | stream_[3]);
}

void TSocketPacket::SetCommand(std::uint16_t code) {
    Touch();
    stream_[2] = static_cast<std::uint8_t>(code >> 8);
    stream_[3] = static_cast<std::uint8_t>(code & 0xFF);
}

std::uint16_t TSocketPacket::LengthField() const {
    return static_cast<std::uint16_t>(stream_[0] | stream_[1] << 8);
}

std::string TSocketPacket::ReturnCode() const {
    return std::string(reinterpret_cast<const char*>(stream_.data() + 4), 5);
}

void TSocketPacket::SetReturnCode(std::string_view code) {
    // Exactly five bytes are written: "12" is padded with three spaces, and a longer code is cut.
    for (std::size_t i = 0; i < 5; ++i)
        stream_[4 + i] = i < code.size() ? static_cast<std::uint8_t>(code[i]) : ' ';
}

std::unique_ptr<TSocketPacket> TSocketPacket::Clone() const {
    // The copy gets its own number, an in-use value of 0 and a position at the body's start; only
    // the bytes are carried over.
    auto copy = std::make_unique<TSocketPacket>(BodySize(), GetCommand());
    std::memcpy(copy->stream_.data(), stream_.data(), stream_.size());
    return copy;
}

std::int32_t TSocketPacket::InUse() const {
    return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(inUse_)).load();
}

void TSocketPacket::SetInUse(std::int32_t value) {
    std::atomic_ref<std::int32_t>(inUse_).exchange(value);
}
