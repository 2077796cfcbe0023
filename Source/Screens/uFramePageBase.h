#pragma once
// A container frame around a page control with its tabs on the left.

#include "Screens/uFrameContainerBase.h"

namespace vcl {
class TRzPageControl;
class TRzTabSheet;
} // namespace vcl

class TFramePageBase : public TFrameContainerBase {
    VCL_CLASS(TFramePageBase, TFrameContainerBase)
public:
    explicit TFramePageBase(vcl::TComponent* owner);

    // Inherited, then the first page shows.
    void InitFrame() override;
    virtual void ShowFirstPage();

    vcl::TRzPageControl* Page = nullptr;
    vcl::TRzTabSheet* TabSheet1 = nullptr;
    vcl::TRzTabSheet* TabSheet2 = nullptr;
};
