#pragma once
// The platform's masked edit. Its edit mask is in the platform's own syntax ("!9999-99-99;1; ":
// the mask, whether Text keeps the literal characters, the blank character) and is translated
// into Qt's input mask by what each mask character means; Text shows blanks as spaces.

#include "Platform/Vcl/StdCtrls.h"

#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// An edit mask taken apart.
struct TEditMaskInfo {
    // The same mask in Qt's input-mask syntax, blank character included; empty for no mask.
    std::string QtMask;
    // One entry per position of the edited text: true where the mask puts a literal.
    std::vector<bool> Literals;
    // Text holds the literal characters (the second field is not "0").
    bool SaveLiterals = true;
    char32_t Blank = U'_';
};

// Platform mask characters: L/l a letter, A/a a letter or digit, C/c any character, 0/9 a digit,
// # a digit or sign (upper case and 0 required, the others optional), > upper case, < lower case,
// <> as typed, \ the next character literally, : and / the time and date separators, _ a blank;
// ! (blanks leading) is left out; anything else is a literal.
TEditMaskInfo ParseEditMask(std::string_view editMask);

class TCustomMaskEdit : public TCustomEdit {
    VCL_CLASS(TCustomMaskEdit, TCustomEdit)
public:
    explicit TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

    const std::string& EditMask() const { return editMask_; }
    void SetEditMask(std::string_view value);
    bool IsMasked() const { return !mask_.QtMask.empty(); }
    // What the edit shows: empty positions in the blank character.
    std::string EditText() const;

protected:
    std::string TextFromEditor() const override;
    void TextToEditor(std::string_view text) override;

private:
    std::string editMask_;
    TEditMaskInfo mask_;
};

class TMaskEdit : public TCustomMaskEdit {
    VCL_CLASS(TMaskEdit, TCustomMaskEdit)
public:
    explicit TMaskEdit(TComponent* owner) : TCustomMaskEdit(owner) {}
};

} // namespace vcl
