// The module library registers its remote declarations in the platform's registries when it is
// loaded and removes them when it is unloaded.

#include "Host/ModuleLoader.h"
#include "Platform/Remote/Registry.h"

#include <gtest/gtest.h>

TEST(ModuleLibrary, LoadingRegistersTheRemoteDeclarationsAndUnloadingRemovesThem) {
    ASSERT_TRUE(ro::RegisteredROClasses().empty());
    ModuleLoader loader;
    ASSERT_TRUE(loader.Load(std::string(JX_BIN_DIR) + "/libJXModule.so")) << loader.Error();
    EXPECT_EQ(ro::RegisteredROClasses().size(), 7u);
    EXPECT_EQ(ro::RegisteredProxyClasses().size(), 8u);
    ASSERT_NE(ro::FindROClass("TParams"), nullptr);
    EXPECT_NE(ro::FindProxyClass("{F8B6A263-C7BC-4BEF-A510-7BF7526434DD}"), nullptr);

    loader.Unload();
    EXPECT_TRUE(ro::RegisteredROClasses().empty());
    EXPECT_TRUE(ro::RegisteredProxyClasses().empty());
    EXPECT_EQ(ro::GetClass("TStringArray"), nullptr);
}
