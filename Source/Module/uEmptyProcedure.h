#pragma once
// The one procedure of its unit: it does nothing. The form base calls it once while it switches
// languages.

void EmptyProcedure();
