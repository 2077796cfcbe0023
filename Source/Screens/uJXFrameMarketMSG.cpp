#include "Screens/uJXFrameMarketMSG.h"

#include "Module/uMessageUnit.h"

win::HWND MarketMsgFrameHandle = 0;

TJXFrameMarketMSG::TJXFrameMarketMSG(vcl::TComponent* owner) : TJXFrameBase(owner) {}

TJXFrameMarketMSG::~TJXFrameMarketMSG() {
    if (HandleAllocated() && MarketMsgFrameHandle == Handle())
        MarketMsgFrameHandle = 0;
}

void TJXFrameMarketMSG::InitFrame() {
    TJXFrameBase::InitFrame();
    MarketMsgFrameHandle = Handle();
}

void TJXFrameMarketMSG::WndProc(win::TMessage& msg) {
    if (msg.Msg == ProcMessage(pcRelayout) && msg.LParam == 2012) {
        ++relayouts_;
        AlignFrame();
        return;
    }
    TJXFrameBase::WndProc(msg);
}
