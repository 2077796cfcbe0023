#pragma once
// The library's start-up and unload, and what its two exports do.

#include "Module/uHostIntf.h"

inline constexpr const char* ModuleInterfaceVersion = "1.0.20";

void LibraryStart();
// Removes the remote declarations, then ReleaseHost.
void LibraryUnload();
// Lets go of the host: the library's frame classes and guide loaders leave the process, the
// shared interfaces are released and the library's own application and screen objects restored.
// Runs at the first of the library's unload and the end of the host's application; a second run
// finds nothing to release.
void ReleaseHost();
// Keeps the host, adopts its application and screen objects and registers the module object.
// Never throws: a failure is reported through the host.
void InitModuleWith(IModuleHost* host) noexcept;
