#pragma once
// The open-file dialog, with filters written the platform's way: "Description|mask|...", masks
// within one pair separated by ";".

#include <optional>
#include <string>
#include <string_view>

namespace vcl {

// The filter as Qt's name filters: "Text (*.txt)|*.txt;*.log" gives "Text (*.txt) (*.txt *.log)".
std::string QtNameFilters(std::string_view filter);

// A modal open-file dialog for an existing file; a name typed without extension gets
// `defaultExt`. The chosen file, or nothing when cancelled or when there is no application.
std::optional<std::string> PromptForOpenFileName(std::string_view filter,
                                                 std::string_view defaultExt);

struct TSaveDialogChoice {
    std::string FileName;
    int FilterIndex = 1; // 1 for the first filter, as the platform counts
};

// A modal save-file dialog opening on the filter of `filterIndex`; a name typed without extension
// gets `defaultExt`. The chosen file and filter, or nothing when cancelled or when there is no
// application.
std::optional<TSaveDialogChoice>
PromptForSaveFileName(std::string_view filter, std::string_view defaultExt, int filterIndex = 1);

} // namespace vcl
