#pragma once
// The board of announced items ("项目预告"): the wares of the ware table at step A.

#include "Screens/uJXFrameMarket.h"

class TJXFrameCallBoard : public TJXFrameMarket {
    VCL_CLASS(TJXFrameCallBoard, TJXFrameMarket)
public:
    explicit TJXFrameCallBoard(vcl::TComponent* owner) : TJXFrameMarket(owner) {}

    void SetupGrid() override;
    void BuildRows();

protected:
    void BoardTabChange(const TWareInfoRcd* ware) override;
};
