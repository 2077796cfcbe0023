#pragma once
// The order entry's fields: the item code with its item list, the item's name, the amount with
// its "-" and "+" steps, the expected income and the amount still open for application, looked
// up at the exchange for the chosen item; the keys that move between the fields.

#include "Controls/N7_Button.h"
#include "Controls/N7_CmboBx.h"
#include "Controls/N7_Edits.h"
#include "Screens/uJXFrameBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TOperationDataGeneral;

namespace n7 {
class TN7HTMLLabel;
}

namespace jxcommand {

// The item code's combo box: the kit's, without the mouse wheel.
class TN7ComboBox : public n7::TN7ComboBox {
    VCL_CLASS(TN7ComboBox, n7::TN7ComboBox)
public:
    explicit TN7ComboBox(vcl::TComponent* owner) : n7::TN7ComboBox(owner) {}
    bool DoMouseWheel(vcl::TShiftState, int, vcl::TPoint) override { return true; }

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// The kit's bitmap button with a hook that hears every key pressed on it before the button does;
// a key the hook sets to 0 goes no further.
class TN7BitBtn : public n7::TN7BitBtn {
    VCL_CLASS(TN7BitBtn, n7::TN7BitBtn)
public:
    explicit TN7BitBtn(vcl::TComponent* owner) : n7::TN7BitBtn(owner) {}
    std::function<void(std::uint16_t& key, vcl::TShiftState shift)> KeyHook;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace jxcommand

class TJXFrameCommandBase : public TJXFrameBase {
    VCL_CLASS(TJXFrameCommandBase, TJXFrameBase)
public:
    explicit TJXFrameCommandBase(vcl::TComponent* owner);
    ~TJXFrameCommandBase() override;

    void InitFrame() override;
    void DoneFrame() override;

    // Moving on from (or back from) a field with the arrow keys; handled false lets the focus move
    // to the next (previous) control.
    virtual void FocusNextFrom(vcl::TWinControl* control, bool& handled);
    virtual void FocusPriorFrom(vcl::TWinControl* control, bool& handled);
    virtual void SubmitOrder() {}
    virtual void ResetEntry();
    // Where the cursor goes after an order, by the shortcut tactic's OrderSucceedCursorKind.
    virtual void PlaceCursor();

    // 0 the item code when it is one of the items (as the item list spells it), else empty; 1 the
    // amount as shown, "0" when blank.
    std::string GetField(int index) const;
    // 0 a new item code (the list filled first; name and amount cleared when it changes); 1 the
    // amount (cleared unless above 0); 2 the caption of the amount still open.
    void SetField(int index, std::string_view text);
    void FillWareList();
    // The chosen item's column text, step and income, and the amount still open at the exchange.
    void RefreshWare();
    bool Validate();

    const std::string& WareText() const { return wareText_; }
    double MinTrade() const { return minTrade_; }
    TOperationDataGeneral* WareQuery() const { return wareQuery_.get(); }

    void cmbWareIDChange(vcl::TComponent* sender);
    void cmbWareIDDropDown(vcl::TComponent* sender);
    void cmbWareIDExit(vcl::TComponent* sender);
    void cmbWareIDSelect(vcl::TComponent* sender);
    void cmbWareIDKeyDown(vcl::TComponent* sender, std::uint16_t& key, vcl::TShiftState shift);
    void edtMoneyChange(vcl::TComponent* sender);
    void edtMoneyEnter(vcl::TComponent* sender);
    void btnCommitClick(vcl::TComponent* sender);
    void btnClearClick(vcl::TComponent* sender);
    void btnDownClick(vcl::TComponent* sender);
    void btnUpClick(vcl::TComponent* sender);
    void btnMoreClick(vcl::TComponent* sender);
    void btnCalcClick(vcl::TComponent* sender);

    n7::TN7HTMLLabel* lblTips = nullptr;
    jxcommand::TN7ComboBox* cmbWareID = nullptr;
    n7::TN7Edit* edtWareName = nullptr;
    n7::TN7NumericEdit* edtMoney = nullptr;
    n7::TN7Button* btnDown = nullptr;
    n7::TN7Button* btnUp = nullptr;
    n7::TN7NumericEdit* edtProfit = nullptr;
    n7::TN7Button* btnMore = nullptr;
    n7::TN7Button* btnCalc = nullptr;
    jxcommand::TN7BitBtn* btnCommit = nullptr;
    n7::TN7BitBtn* btnClear = nullptr;

protected:
    // The exit handling of the code field: for a recognised code its name, the code to the quote
    // pages and the ware look-up.
    void WareChosen();
    // The income: PARA3011 of the ware (a percentage) times the amount, over 100.
    void UpdateProfit();
    double Amount();
    // Focus to the amount field with all of it selected, when it can take the focus.
    void FocusAmount();
    void wheelEvent(QWheelEvent* event) override;

private:
    std::unique_ptr<TOperationDataGeneral> wareQuery_;
    std::string wareText_;
    double minTrade_ = 0;
    // The code the code field's changes looked up last: it is looked up once, although the combo
    // box tells one change twice and its completion passes the code (and an empty text) again
    // while the code is typed; again only after another code was looked up.
    std::string changeLookedUp_;
};
