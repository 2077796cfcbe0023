#include "Screens/uJXFrameOrderBaseEx.h"

#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "Module/uMessageUnit.h"

win::HWND OrderFrameHandle = 0;

TJXFrameOrderBaseEx::TJXFrameOrderBaseEx(vcl::TComponent* owner) : TFrameContainerBase(owner) {}

TJXFrameOrderBaseEx::~TJXFrameOrderBaseEx() {
    if (HandleAllocated() && OrderFrameHandle == Handle())
        OrderFrameHandle = 0;
}

void TJXFrameOrderBaseEx::InitFrame() {
    TFrameContainerBase::InitFrame();
    OrderFrameHandle = Handle();
    SkinControls(N7Container);
}

void TJXFrameOrderBaseEx::WndProc(win::TMessage& msg) {
    if (msg.Msg == ProcMessage(pcRelayout) && msg.LParam == 2012) {
        ++relayouts_;
        AlignFrame();
        return;
    }
    TFrameContainerBase::WndProc(msg);
}
