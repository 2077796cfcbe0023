#pragma once
// The third-party list view the screens' skin rules name: the platform's list view whose
// single-line border is drawn in a frame colour of its own.

#include "Platform/Vcl/ListView.h"

namespace vcl {

class TRzListView : public TListView {
    VCL_CLASS(TRzListView, TListView)
public:
    explicit TRzListView(TComponent* owner) : TListView(owner) {}

    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor color) {
        frameColor_ = color;
        update();
    }

protected:
    TColor BorderColor() const override { return frameColor_; }

private:
    TColor frameColor_ = clBtnShadow;
};

} // namespace vcl
