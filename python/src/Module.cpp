// SPDX-License-Identifier: MIT
// geomark for Python: the extension module geomark._geomark. Its import
// starts the maths units once, on the importing thread and before any loop
// can start another; the functions themselves are bound by the layers
// beside this file (geodesy, angle text, primes, Integer).
#include "Arrays.h"
#include "Messages.h"

#include "BigIntegers.h"
#include "MathsLib.h"
#include "Platform.h"

namespace GeomarkPython {

void InstallMessageSink() {
    Platform::SetMessageSink([](const std::string& text) { Platform::CollectMessage(text); });
}

} // namespace GeomarkPython

PYBIND11_MODULE(_geomark, m) {
    m.doc() = "Geomark's maths units: geodesy, angle text, primes and big integers.";
    GeomarkPython::InstallMessageSink();
    BigIntegers::Initialize();
    MathsLib::Initialize();
    GeomarkPython::BindGeodesy(m);
    GeomarkPython::BindAngles(m);
    GeomarkPython::BindPrimes(m);
    GeomarkPython::BindInteger(m);
}
