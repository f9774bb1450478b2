// SPDX-License-Identifier: MIT
// BigIntegers, internal: write access to a TInteger's representation (its
// sign, digits and base) for the unit's code that builds values digit by
// digit or from limbs outside TInteger's own methods (the reciprocal layer,
// the long division of values, the scratch pool in BigIntegers.cpp, the
// hexadecimal, series, number theory and factor layers), and for the unit's
// tests and fuzzers, which build values of other bases and broken operands
// on purpose. Not installed.
//
// Whoever writes through it keeps the normal form of BigIntegers.h (or, in a
// test, breaks it on purpose); NormaliseMagnitude restores it for a
// magnitude.
#pragma once

#include "BigIntegers.h"

#include <cstdint>

namespace BigIntegers {

// The one way into a TInteger's private representation; never made.
class TRepresentation {
public:
    TRepresentation() = delete;
    static TDigits& DigitsOf(TInteger& x) { return x.fDigits; }
    static std::int32_t& SignOf(TInteger& x) { return x.Sign; }
    static std::int32_t& BaseOf(TInteger& x) { return x.Base; }
    static void MultiplyQuietly(TInteger& x, const TInteger& y) { x.QuietFastMult(y); }
};

inline TDigits& DigitsOf(TInteger& x) {
    return TRepresentation::DigitsOf(x);
}
inline const TDigits& DigitsOf(const TInteger& x) {
    return x.Digits();
}
inline std::int32_t& SignOf(TInteger& x) {
    return TRepresentation::SignOf(x);
}
inline std::int32_t& BaseOf(TInteger& x) {
    return TRepresentation::BaseOf(x);
}
// x := x × y by FastMult's paths without letting messages through.
inline void QuietFastMult(TInteger& x, const TInteger& y) {
    TRepresentation::MultiplyQuietly(x, y);
}

// Drops the high zero digits of a magnitude x (an empty array becomes [0])
// and gives it sign +1, or 0 for zero.
inline void NormaliseMagnitude(TInteger& x) {
    TDigits& d = DigitsOf(x);
    while (d.size() > 1 && d.back() == 0)
        d.pop_back();
    if (d.empty()) d.push_back(0);
    SignOf(x) = d.size() == 1 && d[0] == 0 ? 0 : 1;
}

} // namespace BigIntegers
