#pragma once
// The board of positions that can be settled ("了结行情"): rows only from the flat quotes the
// exchange pushes, and the take-over cell that opens the take-over dialog.

#include "Screens/uJXFrameMarket.h"

#include <memory>

class TFlatStaticMarket;
class TFlatDynamicMarket;
class TfrmJXRecvOrder;

class TJXFrameFlatMarket : public TJXFrameMarket {
    VCL_CLASS(TJXFrameFlatMarket, TJXFrameMarket)
public:
    explicit TJXFrameFlatMarket(vcl::TComponent* owner);
    ~TJXFrameFlatMarket() override;

    void InitFrame() override;
    void DoneFrame() override;
    void SetupGrid() override;
    void WndProc(win::TMessage& msg) override;
    void CellDrawCallback(int col, int row, vcl::TGridDrawState state,
                          const vcl::TRect& rect) override;
    void GridMarketClick(vcl::TComponent* sender) override;

    // The text of the take-over cell, after word replacement.
    static std::string TakeOverText();
    // "|", then the row's values in the flat board's order, each followed by "|".
    static std::string FlatLine(const TMarketItem& item);
    // Adds or merges the records of a flat quote answer (in the code page) and shows their rows.
    void ApplyAnswer(std::string_view body);
    // Fills the take-over dialog from the row, as the take-over cell opens it.
    static void FillTakeOver(TfrmJXRecvOrder& dialog, const TMarketItem& item);

    std::unique_ptr<TFlatStaticMarket> StaticQuotes;
    std::unique_ptr<TFlatDynamicMarket> DynamicQuotes;

protected:
    void BoardTabChange(const TWareInfoRcd* ware) override;
    void KeepShownKeys(std::vector<std::string>& keys) override;
};
