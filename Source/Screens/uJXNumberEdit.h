#pragma once
// The number fields of the order dialogs and the interest calculator, until the kit's numeric
// and calculator edits take their place: a line edit that takes digits, one decimal point and a
// leading sign, reads its text as a number the way those edits do (every digit and the point
// kept, negative with a "-" or "(" anywhere, 0 when nothing is left), shows a value through its
// display format, and checks its range when the focus leaves it. The text is the control's Text;
// OnChange runs after every change of it, typed or set.

#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/ExtCtrls.h"

#include <memory>
#include <string>
#include <string_view>

class QLineEdit;

class TJXNumberEdit : public vcl::TWinControl {
    VCL_CLASS(TJXNumberEdit, vcl::TWinControl)
public:
    explicit TJXNumberEdit(vcl::TComponent* owner);
    ~TJXNumberEdit() override;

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
    bool ReadOnly() const;
    void SetReadOnly(bool value);
    // Enter moves the focus on like Tab.
    bool TabOnEnter() const { return tabOnEnter_; }
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }
    vcl::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(vcl::TAlignment value);

    void SelectAll();
    void Clear() { SetText(""); }

    vcl::TNotifyEvent OnChange;
    // Whether `ch` may be typed at the caret now; a refused character beeps.
    bool IsValidChar(char32_t ch) const;

    unsigned DialogCode() const override { return vcl::DLGC_WANTCHARS | vcl::DLGC_WANTARROWS; }
    QLineEdit& LineEdit() const { return *edit_; }

protected:
    void CaptionChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    void DoEnter() override;
    void DoExit() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EditorTextChanged();

    std::unique_ptr<QLineEdit> edit_;
    std::string displayFormat_ = "0.##;-0.##";
    bool integersOnly_ = true;
    double min_ = 0, max_ = 0;
    bool checkRange_ = false;
    bool tabOnEnter_ = false;
    vcl::TAlignment alignment_ = vcl::taRightJustify;
    bool syncing_ = false;
};
