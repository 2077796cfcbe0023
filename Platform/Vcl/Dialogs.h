#pragma once
// The colour and font dialogs of the platform, modal.

#include "Platform/Vcl/Graphics.h"

#include <optional>

namespace vcl {

// The colour chosen, or nothing when cancelled or when there is no application.
std::optional<TColor> PromptForColor(TColor initial);
// Opens on the font; true when the user confirmed, the font then holding the choice (its colour
// is kept).
bool PromptForFont(TFont& font);

} // namespace vcl
