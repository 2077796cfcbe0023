/*
 * Runs the contract query and turns its focused row into a filled settle dialog. PrepareRow copies
 * the row's own pairs into a comma-delimited MEMO pair, and SettleClick later takes REMDAYS back
 * out of that MEMO, so both must keep the same delimiter. The dialog runs through a replaceable
 * callback, and an mrOk answer leads to a new query.
 */
#include "Screens/uJXFrameQueryCont.h"

#include "Controls/N7_Control.h"
#include "Controls/N7_WebControl.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXLoginData.h"
#include "Module/uSelfParams.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/StringList.h"
#include "Platform/Text/SysUtils.h"
#include "Screens/uJXFormRecvFlat.h"
#include "Screens/uXMLGrid.h"

using namespace vcl;

TJXFrameQueryCont::TJXFrameQueryCont(TComponent* owner) : TJXFrameQueryBase(owner) {
    ShowSettleDialog = [](TfrmJXRecvFlat& dialog) { return dialog.ShowModal(); };
}

void TJXFrameQueryCont::InitFrame() {
    TJXFrameQueryBase::InitFrame();
    SetRowAction("了结");
    ColumnAction = [this](TComponent* sender) { SettleClick(sender); };
    SetQueryCode("QueryCont");
}

void TJXFrameQueryCont::SetGridName(std::string_view name) {
    TJXFrameQueryBase::SetGridName(name);
    // Without settlements the grid offers no settle column, nor its item in the column menu.
    if (!SelfParams().Config().FlatFlag)
        if (TMemFormatCxGrid* formatter = Formatter())
            formatter->HideColumns({"OPT"});
}

void TJXFrameQueryCont::PrepareRow(std::string& record) {
    // The action goes in before the memo is built, so the memo also carries whatever this call
    // adds to the record.
    AppendRowAction(record);
    // The memo is one pair of the record: quoted when a value in it would cut it.
    const std::string memo = "MEMO=" + ReplaceDelimiter(record, PairDelimiter, ",");
    record += PairDelimiter;
    record += memo.find_first_of(" \"\x01\x02\x03\x04\x05\x06\x07\x08\t\n\r") == std::string::npos
                  ? memo
                  : text::QuotedText(memo);
}

void TJXFrameQueryCont::SettleClick(TComponent*) {
    if (Busy())
        return;
    // A blank or malformed amount counts as 0 instead of raising an error.
    const auto currency = [](std::string_view value) {
        return text::StrToFloatDef(text::TrimView(value), 0);
    };
    const std::string code = FocusedText("PCODE");
    const std::string contMoney = FocusedText("CONTMONEY");
    auto dialog = vcl::CreateOwnerless<TfrmJXRecvFlat>();
    dialog->WareText = GetWareInfoText(code);
    dialog->ContMoney = currency(contMoney);
    dialog->EndProfit = currency(FocusedText("ENDPROFIT"));
    dialog->lbgID->SetValue(code);
    dialog->lbgName->SetValue(FocusedText("PNAME"));
    const TStringXML* strings = SelfParams().StringDict();
    // Without a string dictionary the type stays empty; the raw PTYPE code is not shown in its
    // place.
    dialog->lbgType->SetValue(strings ? strings->ReadString("ItemType", FocusedText("PTYPE"), "")
                                      : std::string());
    dialog->lbgDays->SetValue(GetDelimitedValue("REMDAYS", FocusedText("MEMO"), ',') + "天");
    dialog->SetMaxMoney(dialog->ContMoney);
    // The label's caption is itself the format pattern, so it can be filled once per dialog; each
    // click makes a new one. The amount goes in as the row's own text, not as the parsed number.
    dialog->lblMoney->SetCaption(text::FormatText(dialog->lblMoney->Caption(), {contMoney}));
    dialog->ContDate = FocusedText("CONTDATE");
    dialog->ContNo = FocusedText("CONTNO");
    if (ShowSettleDialog(*dialog) == mrOk)
        Requery();
}
