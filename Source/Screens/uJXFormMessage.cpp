/*
 * Fills the message form's category tree from a file found through the module's paths.
 */
#include "Screens/uJXFormMessage.h"

#include "Module/uSelfParams.h"
#include "Platform/Vcl/TreeView.h"
#include "Screens/uInitTreeView.h"

#include <filesystem>

void TfrmJXMessage::LoadCategories() {
    const std::string file = SelfParams().Paths().GetFileName(CategoryFileName);
    std::error_code ec;
    // With the error code argument a failed file check yields false instead of throwing, and the
    // tree stays as it was.
    if (file.empty() || !std::filesystem::is_regular_file(file, ec))
        return;
    TInitTreeView& guide = GuideTree();
    guide.LoadFromFile(file);
    guide.RestrictList().Clear();
    guide.BuildTree(TreeView, "JX", nullptr);
    TreeView->FullExpand();
}
