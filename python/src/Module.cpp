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

namespace {

// The collector of the calling thread's messages, if one is alive.
thread_local std::vector<std::string>* collector = nullptr;

} // namespace

void InstallMessageSink() {
    Platform::SetMessageSink([](const std::string& text) {
        if (collector) collector->push_back(text);
    });
}

ShownMessages::ShownMessages() : previous_(std::exchange(collector, &texts_)) {
}

ShownMessages::~ShownMessages() {
    collector = previous_;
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
