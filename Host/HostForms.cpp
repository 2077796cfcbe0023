/*
 * Builds the bulletin form without an owner, puts the caller's parameter into its text label and
 * hands it out as a shared pointer. Ownership moves from the component pointer into that shared
 * pointer, whose deleter leads back to FreeHostForm.
 */
#include "Host/HostForms.h"

#include "Module/uHostIntf.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/StdCtrls.h"

namespace {

class TfrmHostBulletin final : public vcl::TForm {
    VCL_CLASS(TfrmHostBulletin, vcl::TForm)
public:
    explicit TfrmHostBulletin(vcl::TComponent* owner) : vcl::TForm(owner) {
        SetCaption("市场公告");
        SetColor(0x262626);
        SetBounds(0, 0, 480, 320);
        Title = vcl::Create<vcl::TLabel>(this);
        Title->SetName("lblTitle");
        Title->SetParent(this);
        Title->Font().SetHeight(-16);
        Title->Font().SetColor(vcl::clWhite);
        Title->SetBounds(16, 12, 400, 24);
        Title->SetCaption("市场公告");
        Text = vcl::Create<vcl::TLabel>(this);
        Text->SetName("lblText");
        Text->SetParent(this);
        Text->Font().SetColor(vcl::clSilver);
        Text->SetBounds(16, 48, 400, 20);
    }
    vcl::TLabel* Title = nullptr;
    vcl::TLabel* Text = nullptr;
};

// The cast holds only for forms made by MakeBulletinForm: the deleter gets a plain QWidget
// pointer, and the form has to be destroyed as the component it was created as.
void FreeHostForm(QWidget* form) {
    vcl::TComponentDeleter()(static_cast<TfrmHostBulletin*>(form));
}

} // namespace

std::shared_ptr<QWidget> MakeBulletinForm(std::string_view param) {
    vcl::TComponentPtr<TfrmHostBulletin> form = vcl::CreateOwnerless<TfrmHostBulletin>();
    form->Text->SetCaption(param);
    return std::shared_ptr<QWidget>(form.release(), TFormDeleter{&FreeHostForm});
}
