#pragma once
// The root of every window of the module: life-cycle hooks, caption translation, Esc on dialogs,
// and the embedded mode inside a host panel.

#include "Module/uHostIntf.h"
#include "Platform/Vcl/Forms.h"

#include <exception>
#include <string>
#include <string_view>

class TParams;

// Shows why a form could not be made or freed in the host's error box.
void ReportFormFailure(std::string_view reason);

class TfrmBase : public vcl::TForm {
    VCL_CLASS(TfrmBase, vcl::TForm)
public:
    // A set dialog flag gives the form a dialog border before anything else is made.
    explicit TfrmBase(vcl::TComponent* owner, bool dialog = false);

    // Run from FormCreate; turns double buffering on.
    virtual void InitForm();
    // Run once from the first FormShow (and again by ReShow).
    virtual void FirstShow();
    virtual void DoActivate() {}
    virtual void TranslateControls();
    virtual void ReShow() { FirstShow(); }

    TParams& GetParams() const;
    static std::string ReplaceWords(std::string_view text);

    // Published handlers.
    virtual void FormCreate(vcl::TComponent* sender);
    virtual void FormShow(vcl::TComponent* sender);
    virtual void FormActivate(vcl::TComponent* sender);
    virtual void FormKeyDown(vcl::TComponent* sender, std::uint16_t& key, vcl::TShiftState shift);
    virtual void FormClose(vcl::TComponent*, vcl::TCloseAction&) {}
    virtual void FormDestroy(vcl::TComponent*) {}

    bool FirstShown() const { return firstShown_; }
    // Set before the form is made complete (Loaded): the form then lives inside the panel.
    bool Embedded() const { return embedded_; }
    void SetEmbedded(bool value, vcl::TWinControl* hostPanel) {
        embedded_ = value;
        hostPanel_ = hostPanel;
    }

    void Loaded() override;

protected:
    // Switches the form to the chosen language before the creation event runs.
    void DoCreate() override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool firstShown_ = false;
    bool embedded_ = false;
    vcl::TWinControl* hostPanel_ = nullptr;
};

// The class reference of a form class, for the host. Nothing is thrown to the host: a form that
// cannot be made is reported in the host's error box and answered as none.
template <class TForm> class TFormClassOf final : public TFormClass {
public:
    std::string_view ClassName() const override { return TForm::StaticClassName; }
    TFormPtr CreateForm(QWidget* parent) const override {
        try {
            auto form = vcl::CreateOwnerless<TForm>();
            if (parent)
                form->QWidget::setParent(parent);
            return TFormPtr(form.release(), TFormDeleter{&Free});
        } catch (const std::exception& e) {
            ReportFormFailure(e.what());
        } catch (...) {
            ReportFormFailure("");
        }
        return nullptr;
    }

private:
    static void Free(QWidget* form) noexcept {
        try {
            vcl::TComponentDeleter()(static_cast<TForm*>(form));
        } catch (const std::exception& e) {
            ReportFormFailure(e.what());
        } catch (...) {
            ReportFormFailure("");
        }
    }
};

template <class TForm> const TFormClass* FormClassOf() {
    static const TFormClassOf<TForm> formClass;
    return &formClass;
}
