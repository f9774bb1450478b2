// SPDX-License-Identifier: MIT
// GeoRoute internal: angle and summation helpers of the double-precision
// geodesy (geodesic, rhumb line, polygon area). Not installed.
//
// Notation: angles in degrees unless a name says radians; s and c prefixes
// are sines and cosines. Each helper is exact where its comment says so: the
// reductions to a quarter turn are exact in binary floating point, so that
// sin 180 is 0, cos 90 is 0, and longitudes far from 0 keep their digits.
#pragma once

#include "Platform.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace GeoRoute::AngleMath {

inline constexpr double QuarterTurn = 90, HalfTurn = 180, FullTurn = 360; // degrees
inline constexpr double Degree = std::numbers::pi / HalfTurn;             // radians per degree
inline constexpr double Epsilon = std::numeric_limits<double>::epsilon();
// The smallest normal double's square root: a cosine below it stands for 0
// (at a pole) without underflow in its square.
inline const double Tiny = std::sqrt(std::numeric_limits<double>::min());

[[noreturn]] inline void ThrowInvalidOperation() {
    throw Platform::FloatFault::InvalidOperation();
}

// x itself; a NaN or an infinity throws Platform::FloatFault::InvalidOperation().
inline double Finite(double x) {
    if (!std::isfinite(x)) [[unlikely]]
        ThrowInvalidOperation();
    return x;
}

// A latitude checked to be in [-90, 90] (NaN fails too).
inline double CheckedLatitude(double lat) {
    if (!(std::fabs(lat) <= QuarterTurn)) [[unlikely]]
        ThrowInvalidOperation();
    return lat;
}

inline double Sq(double x) {
    return x * x;
}

// p[0] x^n + p[1] x^(n-1) + ... + p[n] by Horner's rule.
inline double Polyval(int n, const double* p, double x) {
    double y = *p++;
    while (n-- > 0)
        y = y * x + *p++;
    return y;
}

// Knuth's two-sum: u + v = s + t exactly, s the rounded sum.
inline double TwoSum(double u, double v, double& t) {
    const double s = u + v;
    const double up = s - v, vpp = s - up;
    t = (u - up) + (v - vpp);
    return s;
}

// std::remainder(x, 360), without the call for |x| <= 180 (where it is x).
inline double Remainder360(double x) {
    return std::fabs(x) <= HalfTurn ? x : std::remainder(x, FullTurn);
}

// x reduced exactly into [-180, 180), -0 kept as -0.
inline double AngNormalize(double x) {
    double y = Remainder360(x); // in [-180, 180]
    if (y == HalfTurn) y = -HalfTurn;
    return y;
}

// x reduced exactly into [-180, 180], a half turn taking the sign of x (so
// that an azimuth of 180 or -180 keeps its side: sin(-180) is -0).
inline double AngReduce(double x) {
    const double y = Remainder360(x);
    return std::fabs(y) == HalfTurn ? std::copysign(HalfTurn, x) : y;
}

// x reduced exactly into (-180, 180] (the sign of 180 that of a difference's
// usual direction, east).
inline double AngNormalizeEast(double x) {
    const double y = Remainder360(x);
    return y == -HalfTurn ? HalfTurn : y;
}

// y - x reduced as d + e exactly, d + e in (-180, 180], d in [-180, 180] and
// |e| a rounding error of d (d = 180 and e < 0 make a value just below 180).
inline double AngDiff(double x, double y, double& e) {
    double d = TwoSum(Remainder360(-x), Remainder360(y), e);
    d = Remainder360(d); // exact: |d| <= 360
    if (d == -HalfTurn && e <= 0)
        d = HalfTurn; // -180 + e is 180 + e
    else if (d == HalfTurn && e > 0)
        d = -HalfTurn;
    return d;
}

// Rounds x so that tiny values differ from 0 by a multiple of 2^-57 (about
// 1/16 of a degree's ulp scale): sums of such angles with a quarter turn are
// exact, which keeps lines that nearly follow the equator or a meridian
// symmetric.
inline double AngRound(double x) {
    constexpr double z = 1.0 / 16;
    const double y = std::fabs(x), w = z - y;
    return std::copysign(w > 0 ? z - w : y, x);
}

// x - 90 q with |x - 90 q| <= 45 and q as std::remquo(x, 90, &q) gives them
// (an odd multiple of 45 goes to the even q); for |x| <= 180, where the
// difference is exact (Sterbenz), without the call.
inline double QuarterTurns(double x, int& q) {
    const double y = std::fabs(x);
    if (y <= QuarterTurn / 2) {
        q = 0;
        return x;
    }
    if (!(y <= HalfTurn)) return std::remquo(x, QuarterTurn, &q);
    const int k = y < 3 * QuarterTurn / 2 ? 1 : 2;
    const double r = y - k * QuarterTurn;
    q = std::signbit(x) ? -k : k;
    return std::signbit(x) ? -r : r;
}

// sin and cos of x degrees, reduced exactly to a quarter turn: exact zeros
// and ones at multiples of 90 degrees; a zero sine takes the sign of x (so
// sin(-180) = -0), a cosine is never -0.
inline void SinCosd(double x, double& s, double& c) {
    int q = 0;
    const double r = QuarterTurns(x, q) * Degree; // |r| <= pi/4
    const double sr = std::sin(r), cr = std::cos(r);
    switch (unsigned(q) & 3u) {
    case 0:
        s = sr;
        c = cr;
        break;
    case 1:
        s = cr;
        c = -sr;
        break;
    case 2:
        s = -sr;
        c = -cr;
        break;
    default:
        s = -cr;
        c = sr;
        break;
    }
    c += 0;                              // -0 to +0
    if (s == 0) s = std::copysign(s, x); // sin(-180) = -0, as sin(-0)
}

// sin and cos of x radians; for |x| < 1/50 (the small corrections of the
// series) by their Taylor polynomials, exact to rounding there (the first
// terms left out are below 1e-19 of the result), else by the library.
inline void SinCosSmall(double x, double& s, double& c) {
    if (std::fabs(x) < 0.02) {
        const double x2 = x * x;
        s = x + x * x2 * (-1.0 / 6 + x2 * (1.0 / 120 - x2 * (1.0 / 5040)));
        c = 1 + x2 * (-1.0 / 2 + x2 * (1.0 / 24 + x2 * (-1.0 / 720 + x2 * (1.0 / 40320))));
    } else {
        s = std::sin(x);
        c = std::cos(x);
    }
}

// atan2(y, x) in radians; for x > 0 and |y| < x/50 (the small corrections of
// the series) by the Taylor polynomial of atan(y/x), exact to rounding there
// (the first term left out is below 1e-18 of the result), else by the
// library.
inline double Atan2Small(double y, double x) {
    if (x > 0 && std::fabs(y) < 0.02 * x) {
        const double t = y / x, t2 = t * t;
        return t + t * t2 * (-1.0 / 3 + t2 * (1.0 / 5 + t2 * (-1.0 / 7 + t2 * (1.0 / 9))));
    }
    return std::atan2(y, x);
}

// atan2(y, x) in degrees, in [-180, 180]; exact at multiples of 45 degrees
// and, by reduction to the first octant, accurate to round-off relative to
// the smaller of |y|, |x|.
inline double Atan2d(double y, double x) {
    int q = 0;
    if (std::fabs(y) > std::fabs(x)) {
        std::swap(x, y);
        q = 2;
    }
    if (std::signbit(x)) {
        x = -x;
        ++q;
    }
    // Now x >= |y|: the angle is in [-45, 45].
    const double ang = std::atan2(y, x) / Degree;
    switch (q) {
    case 1:
        return std::copysign(HalfTurn, y) - ang; // x was negative
    case 2:
        return QuarterTurn - ang; // y, x swapped
    case 3:
        return -QuarterTurn + ang; // swapped, y was negative
    default:
        return ang;
    }
}

// sqrt(x^2 + y^2) to about an ulp; std::hypot's care against overflow and
// underflow (and its cost, a quarter of a geodesic) only where the squares
// leave the normal range.
inline double Hypot(double x, double y) {
    const double r2 = x * x + y * y;
    return r2 >= 0x1p-1000 && r2 <= 0x1p1000 ? std::sqrt(r2) : std::hypot(x, y);
}

// (x, y) scaled to unit length to within an ulp of 1, the accuracy of
// std::hypot: for the reduced latitudes, whose sines and cosines enter
// differences of squares that take x^2 + y^2 = 1 for granted (an ulp more
// there turns the azimuths of a long line by some 1e-12 degrees).
inline void NormalizeExactly(double& x, double& y) {
    const double r = std::hypot(x, y);
    x /= r;
    y /= r;
}

// (x, y) scaled to unit length, to about two ulps.
inline void Normalize(double& x, double& y) {
    const double r = Hypot(x, y);
    x /= r;
    y /= r;
}

// A sum of many doubles carried in two (the rounded sum and its error), so
// that adding n terms loses no more than one rounding of the total.
class Accumulator {
public:
    void Add(double y) {
        double u;
        y = TwoSum(y, t_, u);
        s_ = TwoSum(y, s_, t_);
        // Now s_ + t_ + u is the exact sum: u joins the error term, or
        // becomes the sum where the leading parts cancelled.
        if (s_ == 0)
            s_ = u;
        else
            t_ += u;
    }
    double Sum() const { return s_; }
    // Reduces the sum modulo m into [-m/2, m/2] (to its error term), the
    // reduction of the leading part being exact.
    void Remainder(double m) {
        s_ = std::remainder(s_, m);
        Add(0);
    }

private:
    double s_ = 0, t_ = 0;
};

} // namespace GeoRoute::AngleMath
