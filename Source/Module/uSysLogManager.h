#pragma once
// The log writer's unit is uLogsManager; this name reaches the same declarations.
#include "Module/uLogsManager.h"
