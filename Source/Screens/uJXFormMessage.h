#pragma once
// The module's message form as the host opens it: the categories of "MSGTree.dat" over the
// module's log files.

#include "Screens/uFormSysMessageBase.h"

class TfrmJXMessage : public TfrmSysMessageBase {
    VCL_CLASS(TfrmJXMessage, TfrmSysMessageBase)
public:
    static constexpr std::string_view CategoryFileName = "MSGTree.dat";

    explicit TfrmJXMessage(vcl::TComponent* owner, bool dialog = false)
        : TfrmSysMessageBase(owner, dialog) {}

    // The category file of the user root, else the common root's, read by the module's guide
    // loader into the tree for the trading mode "JX".
    void LoadCategories() override;
};
