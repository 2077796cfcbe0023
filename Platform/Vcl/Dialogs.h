#pragma once
// The colour and font dialogs of the platform, modal.

#include "Platform/Vcl/Graphics.h"

#include <optional>
#include <string>
#include <string_view>

namespace vcl {

// The colour chosen, or nothing when cancelled or when there is no application.
std::optional<TColor> PromptForColor(TColor initial);
// Opens on the font; true when the user confirmed, the font then holding the choice (its colour
// is kept).
bool PromptForFont(TFont& font);

enum class TMsgIcon { miNone, miInformation, miWarning, miError, miQuestion };
using enum TMsgIcon;

// A modal message box with one OK button; false when there is no application to show it in.
bool ShowMessageBox(std::string_view text, std::string_view caption, TMsgIcon icon);
// The application's title, which the module's own boxes carry as their caption.
std::string ApplicationTitle();

} // namespace vcl
