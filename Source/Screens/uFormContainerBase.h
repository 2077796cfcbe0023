#pragma once
// The form base with the skinned title bar drawn inside the form, and the container panel that
// holds every screen's controls.

#include "Screens/uFormBase.h"

#include <cstdint>

namespace vcl {
class TImage;
}
namespace n7 {
class TN7Panel;
class TN7Container;
class TN7BitBtn;
} // namespace n7

class TfrmContainerBase : public TfrmBase {
    VCL_CLASS(TfrmContainerBase, TfrmBase)
public:
    // Controls keep their design colours under ApplySkin with this Tag.
    static constexpr int KeepColorsTag = 99;
    // A drag on the title does not start this soon after a maximise toggle.
    static constexpr std::uint32_t DragPauseMs = 200;
    // The title's buttons: squares this size, this far below the title's top.
    static constexpr int TitleButtonSize = 18;
    static constexpr int TitleButtonTop = 2;

    explicit TfrmContainerBase(vcl::TComponent* owner, bool dialog = false);

    void InitForm() override;
    void FirstShow() override;
    // The host's title and frame colours.
    virtual void ApplySkin();
    virtual void PrepareForm() {}

    void Loaded() override;

    void bt_CloseClick(vcl::TComponent* sender);
    void bt_MaxClick(vcl::TComponent* sender);
    void pnlDummyTitleDblClick(vcl::TComponent* sender);
    void pnlDummyTitleMouseDown(vcl::TComponent* sender, vcl::TMouseButton button,
                                vcl::TShiftState shift, int x, int y);

    bool TitleBar() const { return titleBar_; }
    bool Maximized() const { return maximized_; }
    std::uint32_t LastToggleTick() const { return lastToggleTick_; }
    // Whether the last title mouse-down started a window drag.
    bool DragStarted() const { return dragStarted_; }

    n7::TN7Panel* pnlDummyTitle = nullptr;
    vcl::TImage* img_AppIcon = nullptr;
    n7::TN7BitBtn* bt_Close = nullptr;
    n7::TN7BitBtn* bt_Max = nullptr;
    n7::TN7BitBtn* bt_Max2 = nullptr;
    n7::TN7Panel* pl_Container = nullptr;
    n7::TN7Container* N7Container = nullptr;

protected:
    void SetTitleBar(bool value) { titleBar_ = value; }

private:
    bool titleBar_ = false;
    std::uint32_t lastToggleTick_ = 0;
    bool maximized_ = false;
    int savedWidth_ = 0, savedHeight_ = 0, savedLeft_ = 0, savedTop_ = 0;
    bool dragStarted_ = false;
};

// Milliseconds of a steady clock, as the platform's tick count.
std::uint32_t TickCount();
