#pragma once
// The Raize check box and radio button over Qt's buttons: the Qt button draws the box and the
// caption and takes the user's clicks and Space; around it the platform's rules hold. Changing
// the state, by the user or by the program, runs OnClick: a check box on every change, a radio
// button when it becomes checked. A radio button that becomes checked unchecks the other radio
// buttons of its parent, and a click on a checked one leaves it checked.

#include "Platform/Vcl/Controls.h"

#include <memory>

class QAbstractButton;

namespace vcl {

class TRzButtonControl : public TWinControl {
    VCL_CLASS(TRzButtonControl, TWinControl)
public:
    ~TRzButtonControl() override;

    bool Checked() const { return checked_; }
    void SetChecked(bool value);

    // The caption's accelerator focuses the control and clicks it.
    bool DialogChar(char32_t ch, TShiftState shift) override;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;
    bool HasProperty(std::string_view name) const override;

protected:
    TRzButtonControl(TComponent* owner, std::unique_ptr<QAbstractButton> button);
    QAbstractButton& Button() const { return *button_; }
    // After the state changed (checked_ holds the new one).
    virtual void StateChanged() = 0;
    // A click of the user that asks for the other state; a radio button refuses unchecking.
    virtual bool AcceptsUncheck() const { return true; }

    void CaptionChanged() override;
    void ColorChanged() override;
    void FontChanged() override;
    void EnabledChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyLook();
    void ButtonToggled(bool checked);

    std::unique_ptr<QAbstractButton> button_;
    bool checked_ = false;
    bool syncing_ = false;
};

class TRzCheckBox : public TRzButtonControl {
    VCL_CLASS(TRzCheckBox, TRzButtonControl)
public:
    explicit TRzCheckBox(TComponent* owner);

protected:
    void StateChanged() override { Click(); }
};

class TRzRadioButton : public TRzButtonControl {
    VCL_CLASS(TRzRadioButton, TRzButtonControl)
public:
    explicit TRzRadioButton(TComponent* owner);

protected:
    void StateChanged() override;
    bool AcceptsUncheck() const override { return false; }
};

} // namespace vcl
