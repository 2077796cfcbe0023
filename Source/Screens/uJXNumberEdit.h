#pragma once
// The number fields of the order dialogs and the interest calculator, until the kit's numeric
// and calculator edits take their place: a kit edit that takes digits, one decimal point and a
// leading sign, reads its text as a number the way those edits do (every digit and the point
// kept, negative with a "-" or "(" anywhere, 0 when nothing is left), shows a value through its
// display format, and corrects a value outside its range when the focus leaves it.

#include "Controls/N7_Edits.h"

#include <cstdint>
#include <string>
#include <string_view>

class TJXNumberEdit : public n7::TN7CustomEdit {
    VCL_CLASS(TJXNumberEdit, n7::TN7CustomEdit)
public:
    explicit TJXNumberEdit(vcl::TComponent* owner);

    // The text read as a number; an empty text is Min.
    double Value() const;
    // Shows the value through the display format, unless the text already reads as it.
    void SetValue(double value);
    // Value rounded to a whole number, halves to the even neighbour.
    std::int64_t IntValue() const;
    static double TextToValue(std::string_view text);
    std::string FormatText(double value) const;

    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(std::string_view format);
    bool IntegersOnly() const { return integersOnly_; }
    void SetIntegersOnly(bool value) { integersOnly_ = value; }
    // Leaving the field corrects a value outside [Min, Max] to the nearer bound, when the two
    // differ or CheckRange is on.
    double Min() const { return min_; }
    void SetMin(double value);
    double Max() const { return max_; }
    void SetMax(double value);
    bool CheckRange() const { return checkRange_; }
    void SetCheckRange(bool value) { checkRange_ = value; }

    // Whether `ch` may be typed at the caret now; a refused character beeps.
    bool IsValidChar(char32_t ch) const;
    void KeyPress(char32_t& key) override;
    void DoEnter() override;
    void DoExit() override;

private:
    std::string displayFormat_ = "0.##;-0.##";
    bool integersOnly_ = true;
    double min_ = 0, max_ = 0;
    bool checkRange_ = false;
};
