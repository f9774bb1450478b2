// SPDX-License-Identifier: MIT
// Reads finite geodesy inputs from fuzzer bytes: latitudes within ±90,
// longitudes and bearings of any finite size, distances within a limit.
// Besides arbitrary values it favours the places where geodesy formulae
// break: the poles, the equator, the 180° meridian, coincident and
// antipodal points, and values a few units of rounding away from them.
#pragma once

#include "Platform.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace GeoInput {

constexpr Extended QuarterTurn = 90;
constexpr Extended HalfTurn = 180;
constexpr Extended AnySize = LDBL_MAX;

class Reader {
public:
    explicit Reader(FuzzedDataProvider& data) : data_(data) {}

    // A finite value within ±limit.
    Extended Value(Extended limit) { return Fold(Raw(), limit); }

    // A finite value within ±limit, often tied to `other`: equal to it, its
    // negation (the antipodal latitude), half a turn from it (the antipodal
    // longitude), or a few units of rounding from one of those.
    Extended Near(Extended other, Extended limit) {
        switch (data_.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return Fold(Nudge(other), limit);
        case 1:
            return Fold(Nudge(-other), limit);
        case 2:
            return Fold(Nudge(other + (data_.ConsumeBool() ? HalfTurn : -HalfTurn)), limit);
        default:
            return Value(limit);
        }
    }

    // A distance in [0, limit].
    Extended Distance(Extended limit) { return std::fabs(Value(limit)); }

    int Choice(int last) { return data_.ConsumeIntegralInRange(0, last); }

private:
    Extended Raw() {
        static constexpr Extended Special[] = {0,
                                               QuarterTurn,
                                               -QuarterTurn,
                                               HalfTurn,
                                               -HalfTurn,
                                               360,
                                               45,
                                               1,
                                               0.5L,
                                               1e-12L,
                                               179.4L,
                                               179.7L,
                                               0.5L - 1e-9L,
                                               89.999999999L,
                                               LDBL_MIN,
                                               LDBL_TRUE_MIN,
                                               1e18L,
                                               9223372036854775807.0L,
                                               1e300L,
                                               LDBL_MAX};
        switch (data_.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return (data_.ConsumeBool() ? -1 : 1) * data_.PickValueInArray(Special);
        case 1: // a moderate magnitude, the usual case
            return Scaled(data_.ConsumeIntegralInRange(-70, 16));
        case 2: // any magnitude
            return Scaled(data_.ConsumeIntegralInRange(LDBL_MIN_EXP - LDBL_MANT_DIG, LDBL_MAX_EXP));
        default:
            return Nudge(data_.PickValueInArray(Special));
        }
    }

    // A 64-bit mantissa times 2^exponent, with a sign; infinite when too large.
    Extended Scaled(int exponent) {
        const auto mantissa = static_cast<Extended>(data_.ConsumeIntegral<std::uint64_t>());
        const Extended x = std::ldexp(mantissa, exponent - 64);
        return data_.ConsumeBool() ? -x : x;
    }

    // x, or x moved by up to 8 representable steps.
    Extended Nudge(Extended x) {
        for (int steps = data_.ConsumeIntegralInRange(-8, 8); steps != 0;
             steps += steps < 0 ? 1 : -1)
            x = std::nextafter(x, steps < 0 ? -INFINITY : INFINITY);
        return x;
    }

    static Extended Fold(Extended x, Extended limit) {
        if (!std::isfinite(x)) return 0;
        return std::fabs(x) > limit ? std::fmod(x, limit) : x;
    }

    FuzzedDataProvider& data_;
};

} // namespace GeoInput
