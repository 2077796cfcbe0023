#pragma once
// The quote pane of the main form. For now a plain frame of its class that keeps its window in
// MarketMsgFrameHandle and takes the relayout message.

#include "Screens/uJXFrameBase.h"

// The quote pages frame's window; 0 until it exists.
extern win::HWND MarketMsgFrameHandle;

class TJXFrameMarketMSG : public TJXFrameBase {
    VCL_CLASS(TJXFrameMarketMSG, TJXFrameBase)
public:
    explicit TJXFrameMarketMSG(vcl::TComponent* owner);
    ~TJXFrameMarketMSG() override;

    void InitFrame() override;
    void WndProc(win::TMessage& msg) override;

    int RelayoutCount() const { return relayouts_; }

private:
    int relayouts_ = 0;
};
