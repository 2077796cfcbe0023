#pragma once
// The order pane of the main form. For now a plain frame of its class that keeps its window in
// OrderFrameHandle and takes the relayout message.

#include "Screens/uFrameContainerBase.h"

// The trading shell's window; 0 until it exists.
extern win::HWND OrderFrameHandle;

class TJXFrameOrderBaseEx : public TFrameContainerBase {
    VCL_CLASS(TJXFrameOrderBaseEx, TFrameContainerBase)
public:
    explicit TJXFrameOrderBaseEx(vcl::TComponent* owner);
    ~TJXFrameOrderBaseEx() override;

    void InitFrame() override;
    void WndProc(win::TMessage& msg) override;

    int RelayoutCount() const { return relayouts_; }

private:
    int relayouts_ = 0;
};
