// SPDX-License-Identifier: MIT
// Startup: the units started in link order and finished in the reverse.
#include "Startup.h"

#include "BigIntegers.h"
#include "MathsLib.h"
#include "Platform.h"

namespace Geomark {

TStartup::TStartup() {
    Platform::LoadRegionalSettings();
    BigIntegers::Initialize();
    MathsLib::Initialize();
}

TStartup::~TStartup() {
    MathsLib::Finalize();
    BigIntegers::Finalize();
}

} // namespace Geomark
