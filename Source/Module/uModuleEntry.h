#pragma once
// The library's start-up and unload, and what its two exports do.

#include "Module/uHostIntf.h"

inline constexpr const char* ModuleInterfaceVersion = "1.0.20";

void LibraryStart();
void LibraryUnload();
// Keeps the host, adopts its application and screen objects and registers the module object.
// Never throws: a failure is reported through the host.
void InitModuleWith(IModuleHost* host) noexcept;
