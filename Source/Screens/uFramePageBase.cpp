/*
 * Fills the inherited container with a page control holding two tab sheets, all made in the
 * constructor so that InitFrame finds them when it selects the first page.
 */
#include "Screens/uFramePageBase.h"

#include "Controls/N7_Panels.h"
#include "Platform/Vcl/PageControl.h"

using namespace vcl;

TFramePageBase::TFramePageBase(TComponent* owner) : TFrameContainerBase(owner) {
    Page = vcl::Create<TRzPageControl>(this);
    Page->SetName("Page");
    Page->SetParent(N7Container);
    Page->SetAlign(alClient);
    Page->SetTabOrientation(toLeft);
    Page->SetTabWidth(150);
    Page->SetTabHeight(30);
    Page->SetHighlightColor(clRed);
    Page->SetSelectedTextColor(clRed);
    Page->SetUnselectedColor(clWhite);
    TabSheet1 = vcl::Create<TRzTabSheet>(this);
    TabSheet1->SetName("TabSheet1");
    TabSheet1->SetCaption("TabSheet1");
    TabSheet1->SetPageControl(Page);
    TabSheet2 = vcl::Create<TRzTabSheet>(this);
    TabSheet2->SetName("TabSheet2");
    TabSheet2->SetCaption("TabSheet2");
    TabSheet2->SetPageControl(Page);
}

void TFramePageBase::InitFrame() {
    TFrameContainerBase::InitFrame();
    ShowFirstPage();
}

// Virtual and called by InitFrame after the inherited work, so a descendant can open on another
// page by overriding this alone.
void TFramePageBase::ShowFirstPage() {
    Page->SetActivePageIndex(0);
}
