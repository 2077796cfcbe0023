#pragma once
// One set of colours and frame settings that a non-visual component pushes, by published
// property name, into every kit control linked to it.

#include "Controls/N7_Common.h"
#include "Platform/Vcl/Classes.h"
#include "Platform/Vcl/Graphics.h"

#include <vector>

namespace n7 {

class TN7FrameController : public vcl::TComponent {
    VCL_CLASS(TN7FrameController, vcl::TComponent)
public:
    // What UpdateControl pushes: everything (0) or one setting.
    enum TUpdateKind : int {
        ukAll = 0,
        ukColor = 1,
        ukFocusColor = 2,
        ukDisabledColor = 3,
        ukParentColor = 4,
        ukFlatButtonColor = 5,
        ukFrameColor = 6,
        ukFrameHotColor = 7,
        ukFrameHotTrack = 8,
        ukFrameSides = 9,
    };

    explicit TN7FrameController(vcl::TComponent* owner);
    ~TN7FrameController() override;

    // Links a control (once) and pushes everything into it.
    void AddControl(vcl::TComponent* control);
    void RemoveControl(vcl::TComponent* control);
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    void BeginUpdate() { ++updateCount_; }
    // At 0 (or below, which counts as 0) everything is pushed into every control.
    void EndUpdate();

    virtual void UpdateControl(vcl::TComponent* control, int kind);
    // Nothing while an update is open.
    virtual void UpdateControls(int kind);

    vcl::TColor Color() const { return color_; }
    virtual void SetColor(vcl::TColor value);
    bool ParentColor() const { return parentColor_; }
    virtual void SetParentColor(bool value);
    vcl::TColor FlatButtonColor() const { return flatButtonColor_; }
    virtual void SetFlatButtonColor(vcl::TColor value);
    vcl::TColor DisabledColor() const { return disabledColor_; }
    virtual void SetDisabledColor(vcl::TColor value);
    vcl::TColor FocusColor() const { return focusColor_; }
    virtual void SetFocusColor(vcl::TColor value);
    vcl::TColor FrameColor() const { return frameColor_; }
    virtual void SetFrameColor(vcl::TColor value);
    vcl::TColor FrameHotColor() const { return frameHotColor_; }
    virtual void SetFrameHotColor(vcl::TColor value);
    bool FrameHotTrack() const { return frameHotTrack_; }
    virtual void SetFrameHotTrack(bool value);
    TSides FrameSides() const { return frameSides_; }
    virtual void SetFrameSides(TSides value);
    bool ChangeSides() const { return changeSides_; }
    void SetChangeSides(bool value);

    // From another controller: every setting but ChangeSides, pushed once. Anything else cannot
    // be assigned (std::invalid_argument).
    virtual void Assign(const vcl::TComponent& source);
    void Loaded() override;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    vcl::TColor color_ = vcl::clWindow;
    bool parentColor_ = false;
    std::vector<vcl::TComponent*> controls_;
    vcl::TColor flatButtonColor_ = vcl::clBtnFace;
    bool flatButtons_ = true;
    vcl::TColor disabledColor_ = vcl::clBtnFace;
    vcl::TColor focusColor_ = vcl::clWindow;
    vcl::TColor frameColor_ = vcl::clBtnShadow;
    vcl::TColor frameHotColor_ = vcl::clBtnShadow;
    bool frameHotTrack_ = false;
    TSides frameSides_ = AllSides;
    int updateCount_ = 0;
    bool changeSides_ = true;
};

// A kit control's reference to its frame controller: linked while set, unlinked when it changes
// or the control goes, cleared when the controller goes (the control's Notification calls
// Forget).
class TN7ControllerLink {
public:
    explicit TN7ControllerLink(vcl::TComponent& control) : control_(control) {}
    ~TN7ControllerLink() { Set(nullptr); }
    TN7ControllerLink(const TN7ControllerLink&) = delete;
    TN7ControllerLink& operator=(const TN7ControllerLink&) = delete;

    TN7FrameController* Get() const { return controller_; }
    void Set(TN7FrameController* controller);
    // True when `component` was the controller, which is then forgotten.
    bool Forget(const vcl::TComponent* component);

private:
    vcl::TComponent& control_;
    TN7FrameController* controller_ = nullptr;
};

} // namespace n7
