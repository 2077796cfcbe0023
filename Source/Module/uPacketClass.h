#pragma once
// The request and reply packet exchanged with the host's connection services: a 32-byte header
// followed by the body. Positions and sizes seen through the stream operations are body-relative.

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TSeekOrigin : int { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TSocketPacket {
public:
    static constexpr std::int32_t HeaderSize = 32;
    // The length field holds 16 bits: a longer body cannot be sent.
    static constexpr std::int64_t MaxSendableBody = 0xFFFF;

    TSocketPacket(std::int64_t bodySize, std::uint16_t command);
    TSocketPacket(const TSocketPacket&) = delete;
    TSocketPacket& operator=(const TSocketPacket&) = delete;
    ~TSocketPacket() = default;

    // Stream operations, body-relative.
    void SetSize(std::int64_t n);
    std::int64_t Read(void* buffer, std::int64_t count);
    std::int64_t Write(const void* buffer, std::int64_t count);
    std::int64_t Seek(std::int64_t offset, int origin);
    std::int64_t Size() const { return BodySize(); }
    std::int64_t Position() const { return position_ - HeaderSize; }

    std::int64_t BodySize() const { return static_cast<std::int64_t>(stream_.size()) - HeaderSize; }
    std::int64_t TotalSize() const { return static_cast<std::int64_t>(stream_.size()); }
    std::uint8_t* Header() { return stream_.data(); }
    const std::uint8_t* Header() const { return stream_.data(); }
    const std::uint8_t* Body() const { return stream_.data() + HeaderSize; }

    std::string ReadText();
    void WriteText(std::string_view text);

    void Reset(std::int64_t bodySize, std::uint16_t command);
    void ResetAll();

    std::uint16_t GetCommand() const;
    void SetCommand(std::uint16_t code);
    std::uint16_t LengthField() const;
    std::string ReturnCode() const;
    void SetReturnCode(std::string_view code);
    std::uint8_t SubSystem() const { return stream_[10]; }
    void SetSubSystem(std::uint8_t value) { stream_[10] = value; }
    // The five return-code bytes are "00000".
    bool IsSuccess() const { return std::memcmp(stream_.data() + 4, "00000", 5) == 0; }
    // True when the length field can describe the body (see MaxSendableBody).
    bool FitsLengthField() const { return BodySize() <= MaxSendableBody; }

    std::unique_ptr<TSocketPacket> Clone() const;

    std::int32_t Number() const { return number_; }
    std::uint32_t LastUseTick() const { return lastUse_; }
    std::int32_t InUse() const;
    void SetInUse(std::int32_t value);

private:
    void Touch();
    void StoreLength();

    std::int32_t number_;
    std::vector<std::uint8_t> stream_;
    std::int64_t position_ = HeaderSize;
    std::int32_t inUse_ = 0;
    [[maybe_unused]] std::int32_t one_ = 1;
    std::uint32_t lastUse_ = 0;
    [[maybe_unused]] std::uint8_t cleared_ = 0;
};
