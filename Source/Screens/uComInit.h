#pragma once
// The platform initialised COM for the thread that loads the library and undid it at unload.
// Nothing here needs COM: interfaces between the module and its host are plain C++ objects, so
// on Linux this unit has nothing to do.
