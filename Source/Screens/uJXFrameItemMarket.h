#pragma once
// The board of the mode's items ("项目行情"): the wares in trading and the current-stage wares of
// the ware table, kept up to date by the item quotes the exchange pushes.

#include "Screens/uJXFrameMarket.h"

#include <memory>

class TItemStaticMarket;
class TItemDynamicMarket;

class TJXFrameItemMarket : public TJXFrameMarket {
    VCL_CLASS(TJXFrameItemMarket, TJXFrameMarket)
public:
    explicit TJXFrameItemMarket(vcl::TComponent* owner);
    ~TJXFrameItemMarket() override;

    void InitFrame() override;
    void DoneFrame() override;
    void SetupGrid() override;
    void BuildBlockTabs() override;
    void ClearItems() override;
    // The hint line with the sums of the items' ALLMONEY and RPTMONEY.
    void UpdateTotals() override;
    void WndProc(win::TMessage& msg) override;

    void BuildItemRows();
    void BuildCurrentRows();
    void ReshowItems();
    // Merges the records of a quote answer (in the code page) into the items of their keys.
    void ApplyAnswer(std::string_view body);

    bool CurrentStageMode = false;
    std::unique_ptr<TItemStaticMarket> StaticQuotes;
    std::unique_ptr<TItemDynamicMarket> DynamicQuotes;

protected:
    void BoardTabChange(const TWareInfoRcd* ware) override;

private:
    // Adds (or, with -1, takes away) the item's two amounts to the sums.
    void CountAmounts(const TMarketItem& item, int sign);

    // The sums of the totals in ten-thousandths (each amount a currency value of four
    // decimals), kept as items come, change and go, so that a packet walks no other item.
    long long allUnits_ = 0, reportedUnits_ = 0;
};
