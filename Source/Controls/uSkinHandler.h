#pragma once
// The skinning walk: restyles a form or frame and everything on it to the host's skin, by the
// exact class name of each control and owned component. Tag 77 keeps a control out.

#include "Screens/uXMLGrid.h"

#include <string_view>

namespace vcl {
class TComponent;
class TControl;
class TFont;
} // namespace vcl

inline constexpr int SkinSkipTag = 77;

// The grid formatter the walk reads its grid options and styles from: never attached to a grid,
// it keeps what the formatter gives them when it is made.
class TMemFormatCxGridHook : public TMemFormatCxGrid {
public:
    using TMemFormatCxGrid::TMemFormatCxGrid;
};

// Made on the first use, with the settings' dictionaries, the popup menu and the dataset.
TMemFormatCxGridHook& GridSkinFormatter();
// Freed when the module lets go of the host; a later grid makes it again.
void FreeGridSkinFormatter();

// The entry point: nothing for a root with Tag 77; otherwise the control walk, then the
// component walk, both from the root.
void SkinControls(vcl::TControl* root);
// The control itself, then each child (Tag not 77), descending into windowed children.
void SkinControlTree(vcl::TControl* control);
// The component itself, then each owned component (Tag not 77) and what it owns.
void SkinComponentTree(vcl::TComponent* component);
// The rule of the component's class name (without regard to case); no rule, no change.
void SkinByClassName(vcl::TComponent* component);
// With force the font takes UI_FONT_DEFAULT_NAME; without, only a font named exactly "宋体".
void ApplyDefaultFont(vcl::TFont& font, bool force);
