#pragma once
// Loads a trading module library and finds its two exports.

#include "Module/uHostIntf.h"

#include <string>

class ModuleLoader {
public:
    ModuleLoader() = default;
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;
    ~ModuleLoader() { Unload(); }

    // False with Error() set when the file cannot be loaded or lacks an export.
    bool Load(const std::string& path);
    void Unload();

    const std::string& Error() const { return error_; }
    TInterfaceVersionProc InterfaceVersion() const { return interfaceVersion_; }
    TInitModuleProc InitModule() const { return initModule_; }

private:
    void* handle_ = nullptr;
    std::string error_;
    TInterfaceVersionProc interfaceVersion_ = nullptr;
    TInitModuleProc initModule_ = nullptr;
};

// The module library that lies beside the running executable.
std::string DefaultModulePath();
