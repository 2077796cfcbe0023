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
    std::array<std::uint8_t, 1024> Bytes{};
    CrcTable() {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            for (int b = 0; b < 4; ++b)
                Bytes[n * 4 + b] = static_cast<std::uint8_t>(c >> (8 * b));
        }
    }
};

const CrcTable& MakeCrcTable() {
    static const CrcTable table;
    return table;
}

// The checksum of the stored bytes. A step is h := (h >> 8) XOR W(i) with i = (h XOR b) AND 0xFF:
// byte by byte, the new low byte is the old second byte XOR table byte i, the second the old
// third XOR table byte i + 1, and so on. Held as the index of the next step and the three upper
// bytes, each step waits on one table byte and one XOR; the rest of the step runs beside it.
std::uint32_t Checksum(const std::uint8_t* p, std::size_t n) {
    if (n == 0)
        return ContainerChecksumStart;
    const std::uint8_t* const t = MakeCrcTable().Bytes.data();
    unsigned h1 = 0xFF, h2 = 0xFF, h3 = 0xFF;
    unsigned i = 0xFFu ^ p[0];
    for (std::size_t k = 1; k < n; ++k) {
        unsigned next = h1 ^ p[k];
        // the XOR with the next byte is made before the table byte comes, not after it
        asm("" : "+r"(next));
        h1 = h2 ^ t[i + 1];
        h2 = h3 ^ t[i + 2];
        h3 = t[i + 3];
        i = t[i] ^ next;
    }
    return (h1 ^ t[i]) | (h2 ^ t[i + 1]) << 8 | (h3 ^ t[i + 2]) << 16 |
           static_cast<std::uint32_t>(t[i + 3]) << 24;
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
    return Checksum(body.data(), body.size());
}

std::uint32_t ContainerChecksum(std::string_view body) {
    return ContainerChecksum(
        std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

void ScrambleBytes(std::span<std::uint8_t> buffer, std::string_view key) {
    // The pattern repeats every 7 bytes, so 56 bytes of it are seven words.
    const TScramblePattern pattern(key);
    std::uint8_t repeated[8 * ContainerKeyLength];
    for (std::size_t i = 0; i < sizeof repeated; ++i)
        repeated[i] = pattern.Bytes[i % ContainerKeyLength];
    std::uint64_t words[ContainerKeyLength];
    std::memcpy(words, repeated, sizeof words);
    std::uint8_t* p = buffer.data();
    std::size_t n = buffer.size();
    for (; n >= sizeof words; n -= sizeof words, p += sizeof words) {
        for (std::size_t w = 0; w < ContainerKeyLength; ++w) {
            std::uint64_t v;
            std::memcpy(&v, p + 8 * w, 8);
            v ^= words[w];
            std::memcpy(p + 8 * w, &v, 8);
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        p[i] ^= repeated[i];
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
    // The checksum's chain of steps leaves no room beside it: unscrambling in a pass of its own,
    // a word at a time, costs less than in the same loop.
    const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(body.data()), body.size());
    if (Checksum(bytes.data(), bytes.size()) != storedChecksum)
        throw EXmlError(std::string(BadDataFileText));
    ScrambleBytes(bytes, key);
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
    std::size_t size = 0;
    const int fd = text::OpenForReading(fileName, reason, size);
    if (fd < 0)
        throw EXmlReadError(fileName, reason);
    TByteBuffer bytes(size);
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
