// BigIntegers: TInteger, a signed integer of unlimited size.
#pragma once

#include "Platform.h"

namespace BigIntegers {

// Start-up of the unit, run once before the window is created.
void Initialize();
// Shutdown of the unit, run once after the window is closed.
void Finalize();

} // namespace BigIntegers
