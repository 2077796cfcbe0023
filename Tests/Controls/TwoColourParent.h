#pragma once
// A painted parent for transparent kit controls: its left half red, its right half blue.

#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Controls.h"

class TTwoColourParent : public vcl::TCustomControl {
public:
    explicit TTwoColourParent(vcl::TComponent* owner) : vcl::TCustomControl(owner) {}

protected:
    void Paint() override {
        Canvas().Brush().SetColor(vcl::clRed);
        Canvas().FillRect(vcl::Rect(0, 0, Width() / 2, Height()));
        Canvas().Brush().SetColor(vcl::clBlue);
        Canvas().FillRect(vcl::Rect(Width() / 2, 0, Width(), Height()));
    }
};
