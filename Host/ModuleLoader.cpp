/*
 * Opens a module library, resolves its two entry points and keeps the handle until Unload or the
 * next Load; a failed load ends with no library held.
 */
#include "Host/ModuleLoader.h"

#include <dlfcn.h>

#include <filesystem>

bool ModuleLoader::Load(const std::string& path) {
    Unload();
    error_.clear();
    // RTLD_NOW makes an unresolved function symbol fail here rather than at its first call.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = "cannot load " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    interfaceVersion_ = reinterpret_cast<TInterfaceVersionProc>(dlsym(handle_, "InterfaceVersion"));
    initModule_ = reinterpret_cast<TInitModuleProc>(dlsym(handle_, "InitModule"));
    if (!interfaceVersion_ || !initModule_) {
        error_ =
            path + " lacks the export " + (interfaceVersion_ ? "InitModule" : "InterfaceVersion");
        Unload();
        return false;
    }
    return true;
}

void ModuleLoader::Unload() {
    // The pointers lead into the library and would dangle once it is closed.
    interfaceVersion_ = nullptr;
    initModule_ = nullptr;
    if (handle_) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

std::string DefaultModulePath() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto dir = ec ? std::filesystem::current_path() : exe.parent_path();
    return (dir / "libJXModule.so").string();
}
