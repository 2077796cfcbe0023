#pragma once
// The parameter settings screen: the trader's tactics page by page (system values and the order
// pane's list, price and quantity limits, position sizing, order and cancel behaviour, sounds,
// logs), each page loaded from and saved to its tactic of the module settings, which write the
// user's Config.ini only. Hosts that embed the screen reach it through ISettingsPage.

#include "Platform/Com/Interface.h"
#include "Screens/uFramePageBase.h"

#include <array>
#include <string>
#include <string_view>

class TSelfParams;
namespace vcl {
class TLabel;
class TRzButtonEdit;
class TRzCheckBox;
class TRzCheckList;
class TRzComboBox;
class TRzGroupBox;
class TRzNumericEdit;
class TRzPanel;
class TRzRadioButton;
class TWinControl;
} // namespace vcl
namespace n7 {
class TN7BitBtn;
class TN7ComboBox;
} // namespace n7

inline constexpr com::TGUID IID_ISettingsPage =
    com::MakeGUID("{846BD354-A6E2-4627-B30F-A563A439D4B4}");

// A settings page a host shows in a settings window of its own.
class ISettingsPage : public com::IInterface {
public:
    static constexpr com::TGUID IID = IID_ISettingsPage;
    // The control that holds the page.
    virtual vcl::TWinControl* GetContainer() = 0;
    // "%s参数设置" with the module caption.
    virtual std::string GetCaption() = 0;
    // Loads every page from the settings (and so drops edits not applied).
    virtual void LoadAll() = 0;
    // Saves every page.
    virtual void ApplyAll() = 0;

protected:
    ~ISettingsPage() = default;
};

class TJXFrameParamsSet : public TFramePageBase, public ISettingsPage {
    VCL_CLASS(TJXFrameParamsSet, TFramePageBase)
public:
    static constexpr int PageCount = 6;
    // LoadPage and SavePage of another index act on every page.
    static constexpr int AllPages = -1;

    explicit TJXFrameParamsSet(vcl::TComponent* owner);

    // The page base's start, the host's skin on the container, then every page loaded.
    void InitFrame() override;
    // Page 0; the log page's tab only with DisplayLogsTactic.
    void ShowFirstPage() override;

    // The tactics read their keys again and the controls show them.
    void LoadPage(int index);
    // The controls' values go into the tactics, which write them. A write that fails raises.
    void SavePage(int index);

    // ISettingsPage, without reference counting.
    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) override;
    std::int32_t _AddRef() override { return -1; }
    std::int32_t _Release() override { return -1; }
    vcl::TWinControl* GetContainer() override;
    std::string GetCaption() override;
    void LoadAll() override { LoadPage(AllPages); }
    void ApplyAll() override { SavePage(AllPages); }

    // Published handlers.
    void chkPriceTacticClick(vcl::TComponent* sender);
    void chkNumTacticClick(vcl::TComponent* sender);
    void chkBuyMinNumClick(vcl::TComponent* sender);
    void chkSaleMinNumClick(vcl::TComponent* sender);
    void rdbBuyUserClick(vcl::TComponent* sender);
    void rdbSaleNumClick(vcl::TComponent* sender);
    void rdbNormallyClick(vcl::TComponent* sender);
    void rdbBoxClick(vcl::TComponent* sender);
    void txtHintButtonClick(vcl::TComponent* sender);
    void txtHintAltBtnClick(vcl::TComponent* sender);
    void btnApplyClick(vcl::TComponent* sender);
    void btnApplyAllClick(vcl::TComponent* sender);
    void btnDefaultClick(vcl::TComponent* sender);

    vcl::TRzTabSheet *TabSheet3 = nullptr, *TabSheet4 = nullptr, *TabSheet5 = nullptr,
                     *TabSheet6 = nullptr;
    vcl::TRzPanel* PnlBottom = nullptr;
    vcl::TLabel* lblNote = nullptr;
    n7::TN7BitBtn *btnApply = nullptr, *btnApplyAll = nullptr, *btnDefault = nullptr;

    // Page 0.
    vcl::TRzComboBox* cmbInit = nullptr;
    vcl::TRzNumericEdit* edtAtuoWareIDLen = nullptr;
    vcl::TRzCheckBox *chkAutoQuery = nullptr, *chkQueryTotal = nullptr, *chkQueryToolFlag = nullptr,
                     *chkClickMarketToOrderFlag = nullptr, *chkClickHoldToOrderFlag = nullptr;
    vcl::TRzCheckList* lstCheckBox = nullptr;
    vcl::TRzComboBox* cmbOrderKind = nullptr;
    // Page 1.
    vcl::TRzCheckBox *chkPriceTactic = nullptr, *chkNumTactic = nullptr, *chkBuyMinNum = nullptr,
                     *chkSaleMinNum = nullptr;
    vcl::TRzGroupBox *pnlPrice = nullptr, *pnlNum = nullptr;
    vcl::TRzNumericEdit *edtBuyPriceUp = nullptr, *edtSalePriceDown = nullptr, *edtNumUp = nullptr,
                        *edtBuyMinNum = nullptr, *edtSaleMinNum = nullptr;
    // Page 2.
    vcl::TRzGroupBox *gpbBuy = nullptr, *gpbSale = nullptr;
    vcl::TRzRadioButton *rdbBuyUser = nullptr, *rdbBuyAll = nullptr, *rdbBuyNum = nullptr,
                        *rdbBuyMoney = nullptr, *rdbSaleUser = nullptr, *rdbSaleAll = nullptr,
                        *rdbSaleNum = nullptr;
    vcl::TRzNumericEdit *edtBuyNum = nullptr, *edtBuyMoney = nullptr, *edtSaleNum = nullptr;
    // Page 3.
    vcl::TRzRadioButton *rdbNormally = nullptr, *rdbFast = nullptr, *rdbBest = nullptr,
                        *rdbCustom = nullptr;
    vcl::TRzGroupBox* gpbShortcut = nullptr;
    vcl::TRzComboBox* cmbCursor = nullptr;
    // Page 4.
    vcl::TRzGroupBox *gpbSource = nullptr, *gpbSwitch = nullptr, *GroupSet = nullptr;
    vcl::TRzRadioButton *rdbBox = nullptr, *rdbSpeak = nullptr, *rdbON = nullptr, *rdbOFF = nullptr;
    vcl::TRzButtonEdit *txtHint = nullptr, *txtError = nullptr, *txtWarning = nullptr,
                       *txtOrderSucceed = nullptr, *txtOrderUnSucceed = nullptr,
                       *txtRemoveSucceed = nullptr, *txtRemoveUnSucceed = nullptr,
                       *txtDataChange = nullptr;
    // Page 5.
    vcl::TRzCheckBox *chkOrderLog = nullptr, *chkCancelLog = nullptr, *chkMarketLog = nullptr,
                     *chkAutoBackLog = nullptr, *chkClearLog = nullptr;

    // The page 3 check box of each behaviour flag (flag 6 has none).
    vcl::TRzCheckBox* ShortcutFlagBox(int flag) const;

private:
    TSelfParams& Settings() const;
    void BuildSystemPage();
    void BuildPricePage();
    void BuildPositionPage();
    void BuildShortcutPage();
    void BuildSoundPage();
    void BuildLogsPage();
    void LoadOnePage(int index);
    void SaveOnePage(int index);
    // The page 3 controls from the shortcut tactic as it is now.
    void ShowShortcutFlags();
    // The eight sound edits in the order of their keys.
    std::array<vcl::TRzButtonEdit*, 8> SoundEdits() const;
    // The info box of a message code.
    void ShowMessageInfo(std::string_view code) const;
    // Runs a save; a failure shows its reason and answers false.
    bool Saved(int index);

    std::array<vcl::TRzCheckBox*, 20> shortcutFlags_{};
};
