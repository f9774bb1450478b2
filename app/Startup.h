// SPDX-License-Identifier: MIT
// Startup: the program's start-up and shutdown as one scoped object, for every
// program body (the Qt window, the Windows program, another front end).
//
// Making it starts, in this order, the platform's regional number settings
// (the decimal mark and thousands separator of the user's locale), then the
// units in link order: BigIntegers (its digit base, scratch pool and random
// seed), then MathsLib (the prime table); GeoRoute and u_Geomark have no
// start-up work. Destroying it finishes the units in the reverse order. One
// object lives at a time, made before the window and destroyed after it.
#pragma once

namespace Geomark {

class TStartup {
public:
    TStartup();
    ~TStartup();
    TStartup(const TStartup&) = delete;
    TStartup& operator=(const TStartup&) = delete;
};

} // namespace Geomark
