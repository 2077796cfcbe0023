#include "Controls/uCustomColors.h"

TCustomColors CustomColors;
