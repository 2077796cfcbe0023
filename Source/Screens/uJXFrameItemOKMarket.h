#pragma once
// The board of items whose offers were taken up ("受托成功"): the wares of the ware table at
// step C, other than the current-stage wares.

#include "Screens/uJXFrameMarket.h"

class TJXFrameItemOKMarket : public TJXFrameMarket {
    VCL_CLASS(TJXFrameItemOKMarket, TJXFrameMarket)
public:
    explicit TJXFrameItemOKMarket(vcl::TComponent* owner) : TJXFrameMarket(owner) {}

    void SetupGrid() override;
    void BuildRows();

protected:
    void BoardTabChange(const TWareInfoRcd* ware) override;
};
