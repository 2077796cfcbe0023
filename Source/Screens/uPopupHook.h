#pragma once
// Hides a pop-up form when the user presses the left button somewhere else in the form of the
// pop-up's anchor control. The platform's thread mouse hook becomes an application event filter
// here, installed while a pop-up form is held (Qt sees no clicks on window frames). Nothing in
// the module sets a pop-up form, so every event passes on unchanged.

namespace vcl {
class TControl;
class TCustomForm;
} // namespace vcl

// Holds the pop-up form and its anchor (both weakly); null for either lets go of the pop-up.
void SetPopupForm(vcl::TCustomForm* popup, vcl::TControl* anchor);
vcl::TCustomForm* PopupForm();
