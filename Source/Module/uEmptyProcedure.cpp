/*
 * The body is empty, so a call returns at once.
 */
#include "Module/uEmptyProcedure.h"

void EmptyProcedure() {}
