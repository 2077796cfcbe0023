#pragma once
// Saving a whole file so that a crash leaves the old file or the new one, never half of either.

#include <string>
#include <string_view>

namespace text {

// Writes `bytes` to a temporary file beside `path` (".NAME.tmpPID.N") and renames it over
// `path`; the new file keeps the old one's permissions. Temporary files that an earlier save of
// the same file left behind, because its process ended half-way, are removed first. Raises
// EInOutError "Unable to write to PATH: reason"; the old file then stays as it was.
void SaveFileContent(const std::string& path, std::string_view bytes);

} // namespace text
