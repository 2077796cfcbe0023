#include "Platform/Xml/XmlContainer.h"

#include "Platform/Text/FileSave.h"
#include "Platform/Text/SysUtils.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xml {
namespace {

constexpr std::string_view Magic = "XML";
constexpr std::string_view ProjectKey = "Zq7#Lm4";

bool IsValidKey(std::string_view key) {
    if (key.size() != ContainerKeyLength)
        return false;
    for (char c : key)
        if (c < 0x21 || c > 0x7E)
            return false;
    return true;
}

struct KeySetting {
    std::mutex mutex;
    std::string key;
    KeySetting() {
        const char* env = std::getenv("JX_CONTAINER_KEY");
        key = env && IsValidKey(env) ? std::string(env) : std::string(ProjectKey);
    }
};

KeySetting& Key() {
    static KeySetting setting;
    return setting;
}

// The standard CRC-32 table laid out little-endian as 1024 bytes, read as words at byte offsets
// 0 to 255 (not entries 0 to 255): stored files depend on this. W(1) straddles entries 0 and 1.
struct CrcTable {
    std::array<std::uint32_t, 256> W{};
    CrcTable() {
        std::array<std::uint8_t, 1024 + 3> bytes{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            for (int b = 0; b < 4; ++b)
                bytes[n * 4 + b] = static_cast<std::uint8_t>(c >> (8 * b));
        }
        for (std::uint32_t i = 0; i < 256; ++i)
            W[i] = static_cast<std::uint32_t>(bytes[i]) |
                   static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
                   static_cast<std::uint32_t>(bytes[i + 2]) << 16 |
                   static_cast<std::uint32_t>(bytes[i + 3]) << 24;
    }
};

const CrcTable& MakeCrcTable() {
    static const CrcTable table;
    return table;
}

// The scramble pattern of the key repeated: byte i of a buffer is XORed with Pattern[i % 7].
struct TScramblePattern {
    std::array<std::uint8_t, ContainerKeyLength> Bytes{};
    explicit TScramblePattern(std::string_view key) {
        if (key.size() != ContainerKeyLength)
            throw EXmlError("the container key must be 7 characters");
        for (std::size_t i = 0; i < ContainerKeyLength; ++i)
            Bytes[i] = static_cast<std::uint8_t>(
                static_cast<std::uint8_t>(key[(i + 1) % ContainerKeyLength]) + i);
    }
};

std::uint32_t ReadLittleEndian32(std::string_view bytes) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[3])) << 24;
}

} // namespace

std::string ContainerKey() {
    KeySetting& s = Key();
    std::lock_guard lock(s.mutex);
    return s.key;
}

std::string_view DefaultContainerKey() {
    return ProjectKey;
}

bool SetContainerKey(std::string_view key) {
    if (!IsValidKey(key))
        return false;
    KeySetting& s = Key();
    std::lock_guard lock(s.mutex);
    s.key = std::string(key);
    return true;
}

std::uint32_t ContainerChecksum(std::span<const std::uint8_t> body) {
    const auto& w = MakeCrcTable().W;
    std::uint32_t h = ContainerChecksumStart;
    for (std::uint8_t b : body)
        h = (h >> 8) ^ w[(h ^ b) & 0xFF];
    return h;
}

std::uint32_t ContainerChecksum(std::string_view body) {
    return ContainerChecksum(
        std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

void ScrambleBytes(std::span<std::uint8_t> buffer, std::string_view key) {
    const TScramblePattern pattern(key);
    std::size_t k = 0;
    for (std::uint8_t& b : buffer) {
        b ^= pattern.Bytes[k];
        k = k + 1 == ContainerKeyLength ? 0 : k + 1;
    }
}

void ScrambleBytes(std::string& buffer, std::size_t start, std::string_view key) {
    if (start >= buffer.size())
        return;
    ScrambleBytes(
        std::span(reinterpret_cast<std::uint8_t*>(buffer.data()) + start, buffer.size() - start),
        key);
}

bool IsContainer(std::string_view fileBytes) {
    return fileBytes.size() > ContainerHeaderSize && fileBytes.starts_with(Magic);
}

std::string UnpackContainer(std::string_view fileBytes, bool& fromContainer, std::string_view key) {
    fromContainer = IsContainer(fileBytes);
    if (!fromContainer)
        return std::string(fileBytes);
    std::string body(fileBytes.substr(ContainerHeaderSize));
    UnpackContainerBody(body, ReadLittleEndian32(fileBytes.substr(Magic.size())), key);
    return body;
}

void UnpackContainerBody(std::span<char> body, std::uint32_t storedChecksum, std::string_view key) {
    // One pass: the checksum of each stored byte, then the byte unscrambled in place.
    const auto& w = MakeCrcTable().W;
    const TScramblePattern pattern(key);
    std::uint32_t h = ContainerChecksumStart;
    std::size_t k = 0;
    for (char& c : body) {
        const auto b = static_cast<std::uint8_t>(c);
        h = (h >> 8) ^ w[(h ^ b) & 0xFF];
        c = static_cast<char>(b ^ pattern.Bytes[k]);
        k = k + 1 == ContainerKeyLength ? 0 : k + 1;
    }
    if (h != storedChecksum)
        throw EXmlError(std::string(BadDataFileText));
}

std::string PackContainer(std::string_view xmlBytes, std::string_view key) {
    std::string out;
    out.reserve(ContainerHeaderSize + xmlBytes.size());
    out += Magic;
    out.append(4, '\xFF');
    out += xmlBytes;
    ScrambleBytes(out, ContainerHeaderSize, key);
    const std::uint32_t sum = ContainerChecksum(std::string_view(out).substr(ContainerHeaderSize));
    for (int b = 0; b < 4; ++b)
        out[Magic.size() + b] = static_cast<char>(sum >> (8 * b));
    return out;
}

TByteBuffer ReadFileBuffer(const std::string& fileName) {
    std::string reason;
    const int fd = text::OpenForReading(fileName, reason);
    if (fd < 0)
        throw EXmlReadError(fileName, reason);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 0) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        throw EXmlReadError(fileName, reason);
    }
    TByteBuffer bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.Size()) {
        const ssize_t n = ::read(fd, bytes.Data() + done, bytes.Size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const std::string reason = std::strerror(errno);
            ::close(fd);
            throw EXmlReadError(fileName, reason);
        }
        if (n == 0)
            break; // the file became shorter meanwhile
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.Truncate(done);
    return bytes;
}

void ReplaceFileContent(const std::string& fileName, std::string_view content) {
    try {
        text::SaveFileContent(fileName, content);
    } catch (const text::EInOutError& e) {
        throw EXmlError(e.what());
    }
}

void LoadXmlFile(TXmlDocument& doc, const std::string& fileName) {
    TByteBuffer bytes = ReadFileBuffer(fileName);
    const bool fromContainer = IsContainer(bytes.View());
    std::size_t start = 0;
    if (fromContainer) {
        const std::uint32_t stored = ReadLittleEndian32(bytes.View().substr(Magic.size()));
        start = ContainerHeaderSize;
        UnpackContainerBody(std::span(bytes.Data(), bytes.Size()).subspan(start), stored,
                            ContainerKey());
    }
    doc.LoadFromBuffer(std::move(bytes), start);
    doc.FromContainer = fromContainer;
}

void SaveXmlFile(const TXmlDocument& doc, const std::string& fileName) {
    const std::string text = doc.SaveToMemory();
    ReplaceFileContent(fileName, doc.FromContainer ? PackContainer(text, ContainerKey()) : text);
}

} // namespace xml
