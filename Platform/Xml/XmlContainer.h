#pragma once
// The protected container of the module's XML data files: "XML", a checksum of the stored body
// (little-endian) and the document's text scrambled byte by byte. Loading accepts a container or
// plain XML; a document read from a container is saved as one.

#include "Platform/Xml/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace xml {

inline constexpr std::size_t ContainerKeyLength = 7;
inline constexpr std::size_t ContainerHeaderSize = 7;
inline constexpr std::uint32_t ContainerChecksumStart = 0xFFFFFFFF;
inline constexpr std::string_view BadDataFileText = "Bad Data File!";

// The scramble key: a setting of 7 ASCII characters, the same for reading and writing. It starts
// as the value of the environment variable JX_CONTAINER_KEY when that holds a valid key, else
// as the project's default. Files written with one key cannot be read with another.
std::string ContainerKey();
std::string_view DefaultContainerKey();
// False (and the key unchanged) unless `key` is 7 printable ASCII characters.
bool SetContainerKey(std::string_view key);

// The checksum over stored bytes; an empty body gives ContainerChecksumStart.
std::uint32_t ContainerChecksum(std::span<const std::uint8_t> body);
std::uint32_t ContainerChecksum(std::string_view body);
// XORs each byte with key[(i + 1) % 7] + i % 7; applying it twice restores the buffer.
void ScrambleBytes(std::span<std::uint8_t> buffer, std::string_view key);
void ScrambleBytes(std::string& buffer, std::size_t start, std::string_view key);

bool IsContainer(std::string_view fileBytes);
// The plain XML bytes of a file's content: unpacked from a container (throws EXmlError with
// "Bad Data File!" when its checksum is wrong) or the content itself. `fromContainer` tells which.
std::string UnpackContainer(std::string_view fileBytes, bool& fromContainer, std::string_view key);
// Checks the stored body against the checksum and unscrambles it in place; throws EXmlError
// "Bad Data File!" on a mismatch.
void UnpackContainerBody(std::span<char> body, std::uint32_t storedChecksum, std::string_view key);
// A container holding `xmlBytes`.
std::string PackContainer(std::string_view xmlBytes, std::string_view key);

// Loads the file, container or plain, into `doc` (FromContainer tells which). Throws EXmlError
// when the file cannot be read, is a damaged container or holds no well-formed XML.
void LoadXmlFile(TXmlDocument& doc, const std::string& fileName);
// Writes `doc` as it was read in: a container when FromContainer is set, plain XML otherwise.
// The text goes to a temporary file beside the target, which is then renamed over it.
void SaveXmlFile(const TXmlDocument& doc, const std::string& fileName);

// Reads a whole file; throws EXmlReadError when it cannot be opened or read.
TByteBuffer ReadFileBuffer(const std::string& fileName);
// Writes through a temporary file in the same folder and a rename; throws EXmlError on failure.
void ReplaceFileContent(const std::string& fileName, std::string_view content);

} // namespace xml
