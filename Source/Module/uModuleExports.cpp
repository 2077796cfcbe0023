// The library's only exports, and its load and unload hooks.

#include "Module/uModuleEntry.h"

#define JX_EXPORT __attribute__((visibility("default")))

extern "C" {

JX_EXPORT const char* InterfaceVersion() {
    return ModuleInterfaceVersion;
}

JX_EXPORT void InitModule(IModuleHost* host, std::int32_t /*value*/) {
    InitModuleWith(host);
}

} // extern "C"

namespace {
__attribute__((constructor)) void OnLibraryLoad() {
    LibraryStart();
}
__attribute__((destructor)) void OnLibraryUnload() {
    LibraryUnload();
}
} // namespace
