#pragma once
// The quote display settings: the boards' automatic scrolling, row height and scroll bar
// (section MarketSet of the Config.ini in the module's folder) and the big-screen window and
// title (section System of the Config.ini in the host's folder). "应 用" writes both and closes
// the dialog; cancelling writes nothing.

#include "Platform/Vcl/Graphics.h"
#include "Screens/uFormDialogBase.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {
class TLabel;
class TRzCheckBox;
class TRzGroupBox;
class TRzPanel;
class TRzRadioButton;
} // namespace vcl
namespace n7 {
class TN7ButtonEdit;
class TN7ComboBox;
class TN7Edit;
class TN7NumericEdit;
} // namespace n7

// The quote pages' names offered as the default page; nothing in the module adds to it.
std::vector<std::string>& MarketPageNames();
// The default page: "DefaultMarketPage" of MarketSet, read when first asked for.
std::string& DefaultMarketPageText();

class TfrmMarketSet : public TfrmDialogFormBase {
    VCL_CLASS(TfrmMarketSet, TfrmDialogFormBase)
public:
    static constexpr std::string_view MarketSection = "MarketSet";
    static constexpr std::string_view SystemSection = "System";

    // `marketSetFile` is the Config.ini of the module's folder unless given.
    explicit TfrmMarketSet(vcl::TComponent* owner, bool dialog = true,
                           std::string marketSetFile = DefaultMarketSetFileName());

    void InitForm() override;

    // The Config.ini beside the module, and the one in the host's folder.
    static std::string DefaultMarketSetFileName();
    static std::string SystemFileName();
    const std::string& MarketSetFileName() const { return MarketSetFile_; }

    void btnOkClick(vcl::TComponent* sender);
    void chkTitleClick(vcl::TComponent* sender);
    void edtTitBackButtonClick(vcl::TComponent* sender);
    void edtTitFontButtonClick(vcl::TComponent* sender);

    // The colour and font choosers; the platform's dialogs unless replaced.
    std::function<std::optional<vcl::TColor>(vcl::TColor initial)> ColorDialog;
    std::function<bool(vcl::TFont& font)> FontDialog;

    vcl::TRzGroupBox* gpbWindow = nullptr;
    n7::TN7NumericEdit *edtTop = nullptr, *edtLeft = nullptr, *edtWidth = nullptr,
                       *edtHeight = nullptr;
    vcl::TRzCheckBox* chkTitle = nullptr;
    vcl::TRzGroupBox* GroupTit = nullptr;
    n7::TN7Edit* edtTitle = nullptr;
    n7::TN7NumericEdit* edtTitHeight = nullptr;
    n7::TN7ButtonEdit *edtTitFont = nullptr, *edtTitBack = nullptr;
    vcl::TRzPanel* pnlDemo = nullptr;
    vcl::TRzCheckBox* chkWinTitle = nullptr;
    vcl::TRzGroupBox* gpbScroll = nullptr;
    vcl::TRzRadioButton *rdbNone = nullptr, *rdbScroll = nullptr, *rdbPage = nullptr;
    n7::TN7NumericEdit* edtTime = nullptr;
    vcl::TRzGroupBox* gpbOther = nullptr;
    vcl::TRzCheckBox* chkScrollBar = nullptr;
    n7::TN7ComboBox* cmbMarketPage = nullptr;
    n7::TN7NumericEdit* edtRowHeight = nullptr;

private:
    void LoadValues();
    void ShowDemo();

    std::string MarketSetFile_;
};

// Shows the dialog over `marketSetFile` modally, its scroll bar setting taken from the board's;
// answers its modal result. The dialog is freed in every case.
int ExecuteMarketSet(bool scrollBarShown, const std::string& marketSetFile);
