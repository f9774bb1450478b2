// SPDX-License-Identifier: MIT
// GeoRoute: the geodesic on an ellipsoid of revolution by Karney's method
// (C. F. F. Karney, "Algorithms for geodesics", J. Geodesy 87 (2013) 43-55):
// the inverse and direct problems (the inverse also for two lines at once,
// with the bits of one at a time), a geodesic line with its coefficients
// computed once, and the area of a geodesic polygon.
//
// Notation (as the paper's): phi latitude, beta reduced latitude
// (tan beta = (1 - f) tan phi), alp azimuth, alp0 the azimuth at the node
// (where the geodesic crosses the equator northwards), sig the arc length
// from the node on the auxiliary sphere, omg the longitude on the auxiliary
// sphere, lam the longitude on the ellipsoid, tau the scaled distance
// s / (b A1); a suffix 1 or 2 names the point, 12 a difference from 1 to 2.
// s and c prefixes are sines and cosines (sbet1 = sin beta1, calp0 =
// cos alp0); angles in radians inside, degrees at the interfaces. Lengths
// with a suffix b (s12b, m12b) are in units of b, the polar radius.
// k2 = ep2 cos^2 alp0, eps = (sqrt(1 + k2) - 1) / (sqrt(1 + k2) + 1), the
// small parameter of the series of the distance (A1, C1, C1p), the reduced
// length (A2, C2), the longitude (A3, C3) and the area (C4), each carried to
// sixth order.
#include "GeoRoute.h"
#include "GeoRouteMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace GeoRoute {

using namespace AngleMath;

namespace {

constexpr int Order = Ellipsoid::SeriesOrder;
// Coefficient arrays of the sine series are indexed by l = 1..Order (entry 0
// unused), those of the longitude by l = 1..Order-1 and of the area by
// l = 0..Order-1.
using SineCoefficients = double[Order + 1];
using AreaCoefficients = double[Order];

// Tolerances of the inverse problem.
// Newton's method on alp1 stops once the longitude misses by less than a
// rounding of 1 (Tol0, radians); bisection stops once the bracket is that
// narrow.
constexpr double Tol0 = Epsilon;
// The square root of Tol0: the size of a short line's arc below which the
// sphere of the mean radius solves it to round-off (scaled by f, see
// InverseStart), and from which the astroid's cusp is reckoned.
const double Tol2 = std::sqrt(Tol0);
// Within these of the astroid's cusp (y = 0, x >= -1) the starting guess
// comes straight from x.
constexpr double Tol1 = 200 * Tol0;
const double XThreshold = 1000 * Tol2;
// Passes of Newton's method before it gives way to bisection, and the
// passes in all: each bisection halves the bracket, so 53 more reach the
// last bit of alp1 and 10 more leave room for the Newton passes that the
// bracket turned down.
constexpr int MaxNewtonPasses = 20;
constexpr int MaxPasses = MaxNewtonPasses + std::numeric_limits<double>::digits + 10;

// ---- Series in eps ------------------------------------------------------------

double EpsFromK2(double k2) {
    return k2 / (2 * (1 + std::sqrt(1 + k2)) + k2);
}

// A1 - 1, A1 = (1 + eps^2/4 + eps^4/64 + eps^6/256) / (1 - eps).
double A1m1(double eps) {
    constexpr double p[] = {1.0 / 256, 1.0 / 64, 1.0 / 4, 0};
    const double t = Polyval(3, p, eps * eps);
    return (t + eps) / (1 - eps);
}

// A2 - 1, A2 = (1 - eps) (1 + eps^2/4 + 9 eps^4/64 + 25 eps^6/256).
double A2m1(double eps) {
    constexpr double p[] = {25.0 / 256, 9.0 / 64, 1.0 / 4, 0};
    const double t = Polyval(3, p, eps * eps);
    return t - eps * (1 + t);
}

// c[l] = eps^l P_l(eps^2), l = 1..N, for the rows of P_l (highest power
// first), each padded to three entries: the sine series of the distance and
// reduced length, whose terms in eps^l have the parity of l.
template <int N>
void EvenOddSeries(const double (&rows)[Order][3], double eps, SineCoefficients& c) {
    const double eps2 = eps * eps;
    double d = eps;
    for (int l = 1; l <= N; ++l) {
        const int degree = (Order - l) / 2; // powers of eps2 in the row
        c[l] = d * Polyval(degree, rows[l - 1] + (2 - degree), eps2);
        d *= eps;
    }
}

// C1: I1 = A1 (sig + sum_l C1[l] sin 2 l sig); the first N of them.
template <int N = Order>
void C1(double eps, SineCoefficients& c) {
    constexpr double rows[Order][3] = {
        {-1.0 / 32, 3.0 / 16, -1.0 / 2},
        {-9.0 / 2048, 1.0 / 32, -1.0 / 16},
        {0, 3.0 / 256, -1.0 / 48},
        {0, 3.0 / 512, -5.0 / 512},
        {0, 0, -7.0 / 1280},
        {0, 0, -7.0 / 2048},
    };
    EvenOddSeries<N>(rows, eps, c);
}

// C1p, the reversion of C1: sig = tau + sum_l C1p[l] sin 2 l tau.
void C1p(double eps, SineCoefficients& c) {
    constexpr double rows[Order][3] = {
        {205.0 / 1536, -9.0 / 32, 1.0 / 2},
        {1335.0 / 4096, -37.0 / 96, 5.0 / 16},
        {0, -75.0 / 128, 29.0 / 96},
        {0, -2391.0 / 2560, 539.0 / 1536},
        {0, 0, 3467.0 / 7680},
        {0, 0, 38081.0 / 61440},
    };
    EvenOddSeries<Order>(rows, eps, c);
}

// C2: I2 = A2 (sig + sum_l C2[l] sin 2 l sig); the first N of them.
template <int N = Order>
void C2(double eps, SineCoefficients& c) {
    constexpr double rows[Order][3] = {
        {1.0 / 32, 1.0 / 16, 1.0 / 2}, {35.0 / 2048, 1.0 / 32, 3.0 / 16},
        {0, 5.0 / 256, 5.0 / 48},      {0, 7.0 / 512, 35.0 / 512},
        {0, 0, 63.0 / 1280},           {0, 0, 77.0 / 2048},
    };
    EvenOddSeries<N>(rows, eps, c);
}

// A3 = sum_k A3x[k] eps^k.
double A3(const Ellipsoid& e, double eps) {
    const double* x = e.A3x();
    double y = 0;
    for (int k = Order - 1; k >= 0; --k)
        y = y * eps + x[k];
    return y;
}

// Rows of the triangular tables C3x (l = 1..5) and C4x (l = 0..5): the row
// of l holds the coefficients of eps^l .. eps^5; c[l] their sum.
void TriangularSeries(const double* x, int first, double eps, double* c) {
    double d = 1;
    for (int l = 0; l < first; ++l)
        d *= eps;
    for (int l = first; l < Order; ++l) {
        const int m = Order - l; // terms in the row
        double y = 0;
        for (int k = m - 1; k >= 0; --k)
            y = y * eps + x[k];
        c[l] = d * y;
        x += m;
        d *= eps;
    }
}

void C3(const Ellipsoid& e, double eps, AreaCoefficients& c) {
    TriangularSeries(e.C3x(), 1, eps, c);
}

void C4(const Ellipsoid& e, double eps, AreaCoefficients& c) {
    TriangularSeries(e.C4x(), 0, eps, c);
}

// sum_{l=1}^{n} c[l] sin 2 l x by Clenshaw's recurrence, from sin x, cos x.
template <int N>
double SinSeries(double sinx, double cosx, const double* c) {
    const double ar = 2 * (cosx - sinx) * (cosx + sinx); // 2 cos 2x
    double b1 = 0, b2 = 0;
    for (int l = N; l >= 1; --l) {
        const double b0 = ar * b1 - b2 + c[l];
        b2 = b1;
        b1 = b0;
    }
    return 2 * sinx * cosx * b1;
}

// sum_{l=0}^{n-1} c[l] cos (2 l + 1) x by Clenshaw's recurrence.
template <int N>
double CosSeries(double sinx, double cosx, const double* c) {
    const double ar = 2 * (cosx - sinx) * (cosx + sinx);
    double b1 = 0, b2 = 0;
    for (int l = N - 1; l >= 0; --l) {
        const double b0 = ar * b1 - b2 + c[l];
        b2 = b1;
        b1 = b0;
    }
    return cosx * (b1 - b2);
}

// ---- Inverse problem --------------------------------------------------------

// The distance, reduced length and scales of the arc sig12 from sig1 to sig2
// on a geodesic with parameter eps; lengths in units of b.
struct Lengths {
    double s12b = 0, m12b = 0, m0 = 0, M12 = 0, M21 = 0;
};

// J12 = (I1(sig2) - I1(sig1)) - (I2(sig2) - I2(sig1)) in units of b, the
// integral of the reduced length, by one series of the combined
// coefficients A1 C1 - A2 C2 carried to Terms of them; m0 = A1 - A2.
template <int Terms>
double ReducedLengthIntegral(double eps, double sig12, double ssig1, double csig1, double ssig2,
                             double csig2, double& m0) {
    SineCoefficients c1, c2;
    const double A1 = 1 + A1m1(eps), A2 = 1 + A2m1(eps);
    C1<Terms>(eps, c1);
    C2<Terms>(eps, c2);
    m0 = A1 - A2;
    for (int l = 1; l <= Terms; ++l)
        c2[l] = A1 * c1[l] - A2 * c2[l];
    return m0 * sig12 + (SinSeries<Terms>(ssig2, csig2, c2) - SinSeries<Terms>(ssig1, csig1, c2));
}

Lengths ArcLengths(const Ellipsoid& e, double eps, double sig12, double ssig1, double csig1,
                   double dn1, double ssig2, double csig2, double dn2, double cbet1, double cbet2,
                   bool distance, bool reduced, bool scale) {
    Lengths r;
    SineCoefficients c1, c2;
    const double A1 = 1 + A1m1(eps);
    C1(eps, c1);
    const bool needJ = reduced || scale;
    double J12 = 0, m0 = 0;
    if (needJ && !distance) {
        J12 = ReducedLengthIntegral<Order>(eps, sig12, ssig1, csig1, ssig2, csig2, m0);
    } else if (needJ) {
        const double A2 = 1 + A2m1(eps);
        C2(eps, c2);
        m0 = A1 - A2;
        const double B1 = SinSeries<Order>(ssig2, csig2, c1) - SinSeries<Order>(ssig1, csig1, c1);
        const double B2 = SinSeries<Order>(ssig2, csig2, c2) - SinSeries<Order>(ssig1, csig1, c2);
        J12 = m0 * sig12 + (A1 * B1 - A2 * B2);
        if (distance) r.s12b = A1 * (sig12 + B1);
    } else if (distance) {
        const double B1 = SinSeries<Order>(ssig2, csig2, c1) - SinSeries<Order>(ssig1, csig1, c1);
        r.s12b = A1 * (sig12 + B1);
    }
    if (reduced) {
        r.m0 = m0;
        // Keep the antisymmetry in sig1, sig2 to round-off.
        r.m12b = dn2 * (csig1 * ssig2) - dn1 * (ssig1 * csig2) - csig1 * csig2 * J12;
    }
    if (scale) {
        const double csig12 = csig1 * csig2 + ssig1 * ssig2;
        const double t = e.ep2() * (cbet1 - cbet2) * (cbet1 + cbet2) / (dn1 + dn2);
        r.M12 = csig12 + (t * ssig2 - csig2 * J12) * ssig1 / dn1;
        r.M21 = csig12 - (t * ssig1 - csig1 * J12) * ssig2 / dn2;
    }
    return r;
}

// The positive root k of the astroid's quartic
//   k^4 + 2 k^3 - (x^2 + y^2 - 1) k^2 - 2 y^2 k - y^2 = 0,
// solved in closed form; 0 on the cusp y = 0, x^2 <= 1.
double Astroid(double x, double y) {
    const double p = Sq(x), q = Sq(y), r = (p + q - 1) / 6;
    if (q == 0 && r <= 0) return 0;
    const double S = p * q / 4, r2 = Sq(r), r3 = r * r2;
    // The discriminant of the quadratic in t^3.
    const double disc = S * (S + 2 * r3);
    double u = r;
    if (disc >= 0) {
        double T3 = S + r3;
        // Choose the sign of the root that avoids cancellation.
        T3 += T3 < 0 ? -std::sqrt(disc) : std::sqrt(disc);
        const double T = std::cbrt(T3);
        u += T + (T != 0 ? r2 / T : 0);
    } else {
        // Three real roots: take the one that gives u > 0.
        const double ang = std::atan2(std::sqrt(-disc), -(S + r3));
        u += 2 * r * std::cos(ang / 3);
    }
    const double v = std::sqrt(Sq(u) + q);
    // u + v without cancellation when u < 0.
    const double uv = u < 0 ? q / (v - u) : u + v;
    const double w = (uv - q) / (2 * v);
    return uv / (std::sqrt(uv + Sq(w)) + w);
}

// The two points after the reductions of the inverse problem: lat1 <= 0,
// |lat2| <= -lat1, 0 <= lam12 <= pi.
struct Reduced {
    double sbet1, cbet1, dn1, sbet2, cbet2, dn2;
    double lam12, slam12, clam12, lon12s;
    // cos^2 bet2 - cos^2 bet1, from the difference of the smaller pair.
    double dcbet12sq;
    bool pole1; // point 1 at the (south) pole
    // The points within about 0.01 rad (60 km) of each other or of each
    // other's antipode: the arc comes from differences of nearly equal unit
    // vectors, which must then be of unit length to the rounding of
    // std::hypot (an ulp more turns a line of a metre by 1e-8 degrees).
    bool close;
};

// (x, y) to unit length, as closely as the line between p's points needs.
void UnitVector(const Reduced& p, double& x, double& y) {
    if (p.close)
        NormalizeExactly(x, y);
    else
        Normalize(x, y);
}

// A starting azimuth for Newton's method (section 4), or, for short lines
// (less than about 1e-4 of a quarter meridian in size), the solution itself
// on a sphere of the local radius: sig12 >= 0 then, with alp2 and the
// scale dnm. Nearly antipodal lines start from the astroid (section 5).
struct Start {
    double sig12 = -1, salp1, calp1, salp2 = 0, calp2 = 0, dnm = 0;
    double somg12 = 0, comg12 = 0; // omg12 of a short line
};

// The azimuth (unnormalised: its size is sin sig12) of the great circle
// from point 1 to point 2 of p omg12 apart on the auxiliary sphere, written
// to lose no digits when omg12 is near 0 or near pi; sbet12 and sbet12a are
// sin(bet2 - bet1) and sin(bet2 + bet1).
void GreatCircleAzimuth(const Reduced& p, double sbet12, double sbet12a, double somg12,
                        double comg12, double& salp1, double& calp1) {
    salp1 = p.cbet2 * somg12;
    calp1 = comg12 >= 0 ? sbet12 + p.cbet2 * p.sbet1 * Sq(somg12) / (1 + comg12)
                        : sbet12a - p.cbet2 * p.sbet1 * Sq(somg12) / (1 - comg12);
}

// The great circle of omg12 = lam12 (st's azimuth, sin and cos sig12
// ssig12 and csig12) moved to the omg12 that lam12 is on the ellipsoid to
// first order in f: lam12 = omg12 - f A3 sin(alp0) sig12, the periodic terms
// of the longitude left out. Newton's method then starts some f^2 from the
// root instead of f, which saves it a pass on most lines. The guess stays as
// it is on a sphere (where it is the answer) and where the shift would reach
// the antipode.
void ShiftToEllipsoid(const Ellipsoid& e, const Reduced& p, double sbet12, double sbet12a,
                      double ssig12, double csig12, Start& st) {
    if (e.f() == 0 || !(ssig12 > 0)) return;
    const double salp1 = st.salp1 / ssig12, calp1 = st.calp1 / ssig12, salp0 = salp1 * p.cbet1;
    const double eps = EpsFromK2((Sq(calp1) + Sq(salp1 * p.sbet1)) * e.ep2());
    const double domg12 = e.f() * A3(e, eps) * salp0 * std::atan2(ssig12, csig12);
    if (!(p.lam12 + domg12 < std::numbers::pi)) return;
    // omg12 = lam12 + domg12, from lam12's exact sine and cosine.
    double sd, cd;
    SinCosSmall(domg12, sd, cd);
    GreatCircleAzimuth(p, sbet12, sbet12a, p.slam12 * cd + p.clam12 * sd,
                       p.clam12 * cd - p.slam12 * sd, st.salp1, st.calp1);
}

// The short-line criterion: below this arc of the great circle the sphere of
// radius b dnm solves the problem to round-off.
double ShortLineArc(double f) {
    return 0.1 * Tol2 / std::sqrt(std::max(0.001, std::fabs(f)) * std::min(1.0, 1 - f / 2) / 2);
}

Start InverseStart(const Ellipsoid& e, const Reduced& p) {
    const double f = e.f(), f1 = 1 - f, n = e.n();
    Start st;
    const double sbet12 = p.sbet2 * p.cbet1 - p.cbet2 * p.sbet1;  // sin(bet2 - bet1)
    const double cbet12 = p.cbet2 * p.cbet1 + p.sbet2 * p.sbet1;  // cos(bet2 - bet1)
    const double sbet12a = p.sbet2 * p.cbet1 + p.cbet2 * p.sbet1; // sin(bet2 + bet1)
    const bool shortline = cbet12 >= 0 && sbet12 < 0.5 && p.cbet2 * p.lam12 < 0.5;
    double somg12, comg12;
    if (shortline) {
        // omg12 from lam12 on a sphere of the mean latitude's radius.
        double sbetm2 = Sq(p.sbet1 + p.sbet2);
        sbetm2 /= sbetm2 + Sq(p.cbet1 + p.cbet2);
        st.dnm = std::sqrt(1 + e.ep2() * sbetm2);
        const double omg12 = p.lam12 / (f1 * st.dnm);
        somg12 = std::sin(omg12);
        comg12 = std::cos(omg12);
    } else {
        somg12 = p.slam12;
        comg12 = p.clam12;
    }
    GreatCircleAzimuth(p, sbet12, sbet12a, somg12, comg12, st.salp1, st.calp1);
    const double ssig12 = Hypot(st.salp1, st.calp1);
    const double csig12 = p.sbet1 * p.sbet2 + p.cbet1 * p.cbet2 * comg12;
    if (shortline && ssig12 < ShortLineArc(f)) {
        st.salp2 = p.cbet1 * somg12;
        st.calp2 =
            sbet12 - p.cbet1 * p.sbet2 * (comg12 >= 0 ? Sq(somg12) / (1 + comg12) : 1 - comg12);
        UnitVector(p, st.salp2, st.calp2);
        st.sig12 = std::atan2(ssig12, csig12);
        st.somg12 = somg12;
        st.comg12 = comg12;
    } else if (std::fabs(n) > 0.1 || csig12 >= 0 ||
               ssig12 >= 6 * std::fabs(n) * std::numbers::pi * Sq(p.cbet1)) {
        // Not nearly antipodal: the great circle is the guess.
        if (!shortline) ShiftToEllipsoid(e, p, sbet12, sbet12a, ssig12, csig12, st);
    } else {
        // Nearly antipodal: scale the offsets from the antipode to the
        // astroid's x, y.
        const double lam12x = std::atan2(-p.slam12, -p.clam12); // lam12 - pi
        double x, y, lamscale, betscale;
        if (f >= 0) {
            const double k2 = Sq(p.sbet1) * e.ep2(), eps = EpsFromK2(k2);
            lamscale = f * p.cbet1 * A3(e, eps) * std::numbers::pi;
            betscale = lamscale * p.cbet1;
            x = lam12x / lamscale;
            y = sbet12a / betscale;
        } else {
            const double cbet12a = p.cbet2 * p.cbet1 - p.sbet2 * p.sbet1;
            const double bet12a = std::atan2(sbet12a, cbet12a);
            // The reduced length of the meridian through the antipode.
            const Lengths l =
                ArcLengths(e, n, std::numbers::pi + bet12a, p.sbet1, -p.cbet1, p.dn1, p.sbet2,
                           p.cbet2, p.dn2, p.cbet1, p.cbet2, false, true, false);
            x = -1 + l.m12b / (p.cbet1 * p.cbet2 * l.m0 * std::numbers::pi);
            betscale = x < -0.01 ? sbet12a / x : -f * Sq(p.cbet1) * std::numbers::pi;
            lamscale = betscale / p.cbet1;
            y = lam12x / lamscale;
        }
        if (y > -Tol1 && x > -1 - XThreshold) {
            // On the cusp of the astroid.
            if (f >= 0) {
                st.salp1 = std::min(1.0, -x);
                st.calp1 = -std::sqrt(1 - Sq(st.salp1));
            } else {
                st.calp1 = std::max(x > -Tol1 ? 0.0 : -1.0, x);
                st.salp1 = std::sqrt(1 - Sq(st.calp1));
            }
        } else {
            const double k = Astroid(x, y);
            const double omg12a = lamscale * (f >= 0 ? -x * k / (1 + k) : -y * (1 + k) / k);
            const double s = std::sin(omg12a), c = -std::cos(omg12a);
            st.salp1 = p.cbet2 * s;
            st.calp1 = sbet12a - p.cbet2 * p.sbet1 * Sq(s) / (1 - c);
        }
    }
    if (!(st.salp1 <= 0)) {
        UnitVector(p, st.salp1, st.calp1);
    } else {
        st.salp1 = 1;
        st.calp1 = 0;
    }
    return st;
}

// The longitude on the ellipsoid reached from point 1 at azimuth alp1 when
// the geodesic meets the parallel of point 2, less the target lam12, and the
// quantities of the line that the lengths and the derivative need.
struct LambdaResult {
    double v;
    double salp2, calp2, sig12, ssig1, csig1, ssig2, csig2, eps, domg12;
};

// Inlined into each Newton pass (GCC stops short of it in the pair's two
// passes, which costs the pair some 1%).
[[gnu::always_inline]] inline LambdaResult Lambda12(const Ellipsoid& e, const Reduced& p,
                                                    double salp1, double calp1) {
    const double f = e.f();
    LambdaResult r;
    // Off the equator's degenerate case: a line setting out due south from
    // the equator is taken just west of south.
    if (p.sbet1 == 0 && calp1 == 0) calp1 = -Tiny;
    const double salp0 = salp1 * p.cbet1;
    double somg1, comg1, somg2, comg2;
    r.ssig1 = p.sbet1;
    somg1 = salp0 * p.sbet1;
    r.csig1 = comg1 = calp1 * p.cbet1;
    UnitVector(p, r.ssig1, r.csig1);
    // sin alp2 cos bet2 = sin alp0; cos alp2 from the accurate difference
    // of squares.
    r.salp2 = p.cbet2 != p.cbet1 ? salp0 / p.cbet2 : salp1;
    r.calp2 = p.cbet2 != p.cbet1 || std::fabs(p.sbet2) != -p.sbet1
                  ? std::sqrt(Sq(calp1 * p.cbet1) + p.dcbet12sq) / p.cbet2
                  : std::fabs(calp1);
    r.ssig2 = p.sbet2;
    somg2 = salp0 * p.sbet2;
    r.csig2 = comg2 = r.calp2 * p.cbet2;
    UnitVector(p, r.ssig2, r.csig2);
    r.sig12 = std::atan2(std::max(0.0, r.csig1 * r.ssig2 - r.ssig1 * r.csig2),
                         r.csig1 * r.csig2 + r.ssig1 * r.ssig2);
    const double somg12 = std::max(0.0, comg1 * somg2 - somg1 * comg2);
    const double comg12 = comg1 * comg2 + somg1 * somg2;
    // omg12 - lam12 as one angle, exact near the antipode.
    const double eta =
        Atan2Small(somg12 * p.clam12 - comg12 * p.slam12, comg12 * p.clam12 + somg12 * p.slam12);
    // k2 = ep2 cos^2 alp0 from the square itself, cos alp0 = |(calp1, salp1 sbet1)|.
    r.eps = EpsFromK2((Sq(calp1) + Sq(salp1 * p.sbet1)) * e.ep2());
    AreaCoefficients c3;
    C3(e, r.eps, c3);
    const double B312 =
        SinSeries<Order - 1>(r.ssig2, r.csig2, c3) - SinSeries<Order - 1>(r.ssig1, r.csig1, c3);
    r.domg12 = -f * A3(e, r.eps) * salp0 * (r.sig12 + B312);
    r.v = eta + r.domg12;
    return r;
}

// Newton's step needs few digits of its derivative: the series of J12 there
// stop after DerivativeTerms terms, the ones left out below eps^4 of m12
// (1e-8 at f = 1/50, 1e-11 on WGS84). That moves the steps by as much, not
// the root, which the iteration finds from lam12 alone.
constexpr int DerivativeTerms = 3;

// Newton's step on alp1 from the line of r, -v / (dlam12/dalp1), with the
// derivative m12 / (a cos alp2 cos bet2) (units of b) folded into one
// quotient; false, and no step, where the derivative is not positive.
// Taken only when Newton's method steps on from r.
bool NewtonStep(const Ellipsoid& e, const Reduced& p, const LambdaResult& r, double& dalp1) {
    const double f1 = 1 - e.f();
    if (r.calp2 == 0) {
        const double dv = -2 * f1 * p.dn1 / p.sbet1;
        dalp1 = -r.v / dv;
        return dv > 0;
    }
    double m0;
    const double J12 = ReducedLengthIntegral<DerivativeTerms>(r.eps, r.sig12, r.ssig1, r.csig1,
                                                              r.ssig2, r.csig2, m0);
    // As ArcLengths' m12b, antisymmetric in sig1, sig2.
    const double m12b =
        p.dn2 * (r.csig1 * r.ssig2) - p.dn1 * (r.ssig1 * r.csig2) - r.csig1 * r.csig2 * J12;
    dalp1 = -r.v * (r.calp2 * p.cbet2) / (m12b * f1);
    return m12b * f1 > 0;
}

// The reductions of the inverse problem (section 4): the longitude
// difference made non-negative (lonsign), point 1 the one farther from the
// equator (swapp = -1 when the points were exchanged), in the south
// (latsign). Each is a reflection or a reversal that the end undoes.
struct Reduction {
    double lonsign, latsign, swapp;
};

Reduction Reduce(const Ellipsoid& e, double lat1, double lon1, double lat2, double lon2,
                 Reduced& p) {
    Reduction r;
    // Longitude difference with its rounding error.
    double lon12e;
    double lon12 = AngDiff(lon1, lon2, lon12e);
    r.lonsign = std::signbit(lon12) ? -1 : 1;
    lon12 *= r.lonsign;
    lon12e *= r.lonsign;
    p.lam12 = lon12 * Degree;
    p.lon12s = (HalfTurn - lon12) - lon12e; // the supplement, exact to round-off
    if (lon12 > QuarterTurn) {
        SinCosd(p.lon12s, p.slam12, p.clam12);
        p.clam12 = -p.clam12;
    } else {
        SinCosd(lon12, p.slam12, p.clam12);
    }

    lat1 = AngRound(lat1);
    lat2 = AngRound(lat2);
    r.swapp = std::fabs(lat1) < std::fabs(lat2) ? -1 : 1;
    if (r.swapp < 0) std::swap(lat1, lat2);
    r.latsign = lat1 < 0 ? 1 : -1;
    lat1 *= r.latsign;
    lat2 *= r.latsign;

    const double f1 = 1 - e.f();
    SinCosd(lat1, p.sbet1, p.cbet1);
    p.sbet1 *= f1;
    NormalizeExactly(p.sbet1, p.cbet1);
    p.cbet1 = std::max(Tiny, p.cbet1);
    SinCosd(lat2, p.sbet2, p.cbet2);
    p.sbet2 *= f1;
    NormalizeExactly(p.sbet2, p.cbet2);
    p.cbet2 = std::max(Tiny, p.cbet2);
    // Equal latitudes in size get equal reduced latitudes exactly.
    if (p.cbet1 < -p.sbet1) {
        if (p.cbet2 == p.cbet1) p.sbet2 = std::copysign(p.sbet1, p.sbet2);
    } else if (std::fabs(p.sbet2) == -p.sbet1) {
        p.cbet2 = p.cbet1;
    }
    p.dn1 = std::sqrt(1 + e.ep2() * Sq(p.sbet1));
    p.dn2 = std::sqrt(1 + e.ep2() * Sq(p.sbet2));
    p.pole1 = lat1 == -QuarterTurn;
    p.dcbet12sq = p.cbet1 < -p.sbet1 ? (p.cbet2 - p.cbet1) * (p.cbet1 + p.cbet2)
                                     : (p.sbet1 - p.sbet2) * (p.sbet1 + p.sbet2);
    const double sbet12 = p.sbet2 * p.cbet1 - p.cbet2 * p.sbet1;  // sin(bet2 - bet1)
    const double sbet12a = p.sbet2 * p.cbet1 + p.cbet2 * p.sbet1; // sin(bet2 + bet1)
    p.close = (std::fabs(sbet12) < 0.01 && p.cbet2 * p.lam12 < 0.01) ||
              (std::fabs(sbet12a) < 0.01 && p.cbet2 * (std::numbers::pi - p.lam12) < 0.01);
    return r;
}

// The solution of the reduced problem: the azimuths at both points, the arc,
// the lengths in metres and, where known, omg12 (for the area).
struct Solution {
    double salp1, calp1, salp2, calp2, sig12 = 0;
    double s12 = 0, m12 = 0, M12 = 0, M21 = 0;
    double somg12 = 0, comg12 = -2; // comg12 < -1: omg12 not known
    bool meridian = false;
};

// Along a meridian (or from a pole): the azimuths are those of the longitude
// difference, 0 or 180. False where the meridian is not the shortest line: a
// conjugate point lies before point 2 (only on a prolate ellipsoid, over the
// pole).
bool SolveMeridian(const Ellipsoid& e, const Reduced& p, bool wantScale, Solution& x) {
    x.calp1 = p.clam12;
    x.salp1 = p.slam12;
    x.calp2 = 1;
    x.salp2 = 0;
    const double ssig1 = p.sbet1, csig1 = x.calp1 * p.cbet1;
    const double ssig2 = p.sbet2, csig2 = x.calp2 * p.cbet2;
    x.sig12 =
        std::atan2(std::max(0.0, csig1 * ssig2 - ssig1 * csig2), csig1 * csig2 + ssig1 * ssig2);
    const Lengths l = ArcLengths(e, e.n(), x.sig12, ssig1, csig1, p.dn1, ssig2, csig2, p.dn2,
                                 p.cbet1, p.cbet2, true, true, wantScale);
    if (!(x.sig12 < 1 || l.m12b >= 0)) return false;
    x.s12 = l.s12b * e.b();
    x.m12 = l.m12b * e.b();
    x.M12 = l.M12;
    x.M21 = l.M21;
    // Coincident points whose rounding gave a tiny negative length.
    if (x.sig12 < 3 * Tiny || (x.sig12 < Tol0 && (x.s12 < 0 || x.m12 < 0))) {
        x.sig12 = x.s12 = x.m12 = 0;
        x.M12 = x.M21 = 1;
    }
    x.meridian = true;
    return true;
}

// Along the equator, which is the shortest line for lon12 up to (1 - f) 180
// degrees on an oblate ellipsoid, and always on a prolate one.
bool SolveEquator(const Ellipsoid& e, const Reduced& p, Solution& x) {
    const double f = e.f();
    if (!(p.sbet1 == 0 && (f <= 0 || p.lon12s >= f * HalfTurn))) return false;
    x.calp1 = x.calp2 = 0;
    x.salp1 = x.salp2 = 1;
    x.s12 = e.a() * p.lam12;
    x.sig12 = p.lam12 / (1 - f);
    x.m12 = e.b() * std::sin(x.sig12);
    x.M12 = x.M21 = std::cos(x.sig12);
    x.somg12 = std::sin(x.sig12);
    x.comg12 = std::cos(x.sig12);
    return true;
}

// A short line, solved on the sphere of radius b dnm.
void SolveShortLine(const Ellipsoid& e, const Start& st, Solution& x) {
    const double b = e.b();
    x.salp1 = st.salp1;
    x.calp1 = st.calp1;
    x.salp2 = st.salp2;
    x.calp2 = st.calp2;
    x.sig12 = st.sig12;
    x.s12 = x.sig12 * b * st.dnm;
    x.m12 = Sq(st.dnm) * b * std::sin(x.sig12 / st.dnm);
    x.M12 = x.M21 = std::cos(x.sig12 / st.dnm);
    x.somg12 = st.somg12;
    x.comg12 = st.comg12;
}

// Newton's method on alp1 from the starting guess, within a bracket
// [alp1a, alp1b] of the root that bisection narrows whenever a Newton step
// would leave it, so that it ends for every line. One Pass at a time, so
// that the passes of two lines can take turns (their chains of square
// roots, divisions and arc tangents then overlap in the processor).
class NewtonSearch {
public:
    NewtonSearch() = default;
    explicit NewtonSearch(const Start& st) : salp1_(st.salp1), calp1_(st.calp1) {}

    // One pass of the method on the line of p; true once alp1 is found (and
    // from then on, without further work).
    bool Pass(const Ellipsoid& e, const Reduced& p) {
        if (done_) return true;
        lr_ = Lambda12(e, p, salp1_, calp1_);
        if (tripb_ || !(std::fabs(lr_.v) >= (tripn_ ? 8 : 1) * Tol0)) return done_ = true;
        Advance(e, p);
        return done_ = ++pass_ >= MaxPasses;
    }

    // The solution on the azimuth found.
    void Finish(const Ellipsoid& e, const Reduced& p, unsigned outputs, Solution& x) const {
        x.salp1 = salp1_;
        x.calp1 = calp1_;
        x.salp2 = lr_.salp2;
        x.calp2 = lr_.calp2;
        x.sig12 = lr_.sig12;
        const Lengths l = ArcLengths(e, lr_.eps, x.sig12, lr_.ssig1, lr_.csig1, p.dn1, lr_.ssig2,
                                     lr_.csig2, p.dn2, p.cbet1, p.cbet2, true,
                                     outputs & GeodesicReducedLength, outputs & GeodesicScale);
        x.s12 = l.s12b * e.b();
        x.m12 = l.m12b * e.b();
        x.M12 = l.M12;
        x.M21 = l.M21;
        if (outputs & GeodesicArea) {
            // omg12 = lam12 - domg12.
            double sd, cd;
            SinCosSmall(lr_.domg12, sd, cd);
            x.somg12 = p.slam12 * cd - p.clam12 * sd;
            x.comg12 = p.clam12 * cd + p.slam12 * sd;
        }
    }

private:
    // The next alp1 from the miss lr_.v: Newton's step, or bisection.
    void Advance(const Ellipsoid& e, const Reduced& p) {
        // v > 0: alp1 too large, the root lies below.
        if (lr_.v > 0 && (pass_ > MaxNewtonPasses || calp1_ / salp1_ > calp1b_ / salp1b_)) {
            salp1b_ = salp1_;
            calp1b_ = calp1_;
        } else if (lr_.v < 0 && (pass_ > MaxNewtonPasses || calp1_ / salp1_ < calp1a_ / salp1a_)) {
            salp1a_ = salp1_;
            calp1a_ = calp1_;
        }
        double dalp1 = 0;
        if (pass_ < MaxNewtonPasses && NewtonStep(e, p, lr_, dalp1)) {
            if (std::fabs(dalp1) < std::numbers::pi) {
                double sdalp1, cdalp1;
                SinCosSmall(dalp1, sdalp1, cdalp1);
                const double nsalp1 = salp1_ * cdalp1 + calp1_ * sdalp1;
                if (nsalp1 > 0) {
                    calp1_ = calp1_ * cdalp1 - salp1_ * sdalp1;
                    salp1_ = nsalp1;
                    UnitVector(p, salp1_, calp1_);
                    // Near the root the last step may leave |v| a little
                    // above Tol0: the test of Pass is then relaxed.
                    tripn_ = std::fabs(lr_.v) <= 16 * Tol0;
                    return;
                }
            }
        }
        // Bisect the bracket.
        salp1_ = (salp1a_ + salp1b_) / 2;
        calp1_ = (calp1a_ + calp1b_) / 2;
        UnitVector(p, salp1_, calp1_);
        tripn_ = false;
        tripb_ = std::fabs(salp1a_ - salp1_) + (calp1a_ - calp1_) < Tol0 ||
                 std::fabs(salp1_ - salp1b_) + (calp1_ - calp1b_) < Tol0;
    }

    double salp1_ = 0, calp1_ = 0;
    double salp1a_ = Tiny, calp1a_ = 1, salp1b_ = Tiny, calp1b_ = -1;
    bool tripn_ = false, tripb_ = false, done_ = false;
    int pass_ = 0;
    LambdaResult lr_{};
};

// S12 of the reduced problem:
//   S12 = c2 (alp2 - alp1) + e2 a^2 cos alp0 sin alp0 (I4(sig2) - I4(sig1)).
double ReducedArea(const Ellipsoid& e, const Reduced& p, const Solution& x) {
    const double salp0 = x.salp1 * p.cbet1, calp0 = Hypot(x.calp1, x.salp1 * p.sbet1);
    double S12 = 0;
    if (calp0 != 0 && salp0 != 0) {
        double ssig1 = p.sbet1, csig1 = x.calp1 * p.cbet1;
        double ssig2 = p.sbet2, csig2 = x.calp2 * p.cbet2;
        UnitVector(p, ssig1, csig1);
        UnitVector(p, ssig2, csig2);
        const double eps = EpsFromK2(Sq(calp0) * e.ep2());
        const double A4 = Sq(e.a()) * calp0 * salp0 * e.e2();
        AreaCoefficients c4;
        C4(e, eps, c4);
        S12 = A4 * (CosSeries<Order>(ssig2, csig2, c4) - CosSeries<Order>(ssig1, csig1, c4));
    }
    double alp12;
    if (!x.meridian && x.comg12 > -0.7071 && p.sbet2 - p.sbet1 < 1.75) {
        // The spherical excess of the quadrilateral with the equator, from
        // tan(E/2) = tan(omg12/2) (t1 + t2) / (1 + t1 t2), t = tan(bet/2);
        // accurate on short lines where alp2 - alp1 loses digits, and used up
        // to omg12 = 3 pi / 4, below the loss in 1 + cos omg12.
        const double domg12 = 1 + x.comg12, dbet1 = 1 + p.cbet1, dbet2 = 1 + p.cbet2;
        alp12 = 2 * std::atan2(x.somg12 * (p.sbet1 * dbet2 + p.sbet2 * dbet1),
                               domg12 * (p.sbet1 * p.sbet2 + dbet1 * dbet2));
    } else {
        double salp12 = x.salp2 * x.calp1 - x.calp2 * x.salp1;
        double calp12 = x.calp2 * x.calp1 + x.salp2 * x.salp1;
        // alp12 = pi exactly: the side follows the sign of calp1.
        if (salp12 == 0 && calp12 < 0) {
            salp12 = Tiny * x.calp1;
            calp12 = -1;
        }
        alp12 = std::atan2(salp12, calp12);
    }
    return S12 + e.c2() * alp12;
}

// The inverse problem in full, the azimuths as their sines and cosines (for a
// line through the two points); g.azi1 and g.azi2 left 0.
struct InverseSolution {
    Geodesic g;
    double salp1, calp1, salp2, calp2;
};

// An inverse problem reduced (ReduceInverse), then solved unless it needs
// Newton's method (StartInverse: newton true, st its start).
struct InverseProblem {
    double lat1, lon1, lat2, lon2; // as given
    unsigned outputs;
    Reduced p;
    Reduction r;
    Solution x;
    Start st;
    bool newton = false;
};

InverseProblem ReduceInverse(const Ellipsoid& e, double lat1, double lon1, double lat2, double lon2,
                             unsigned outputs) {
    CheckedLatitude(lat1);
    CheckedLatitude(lat2);
    Finite(lon1);
    Finite(lon2);
    InverseProblem q;
    q.lat1 = lat1;
    q.lon1 = lon1;
    q.lat2 = lat2;
    q.lon2 = lon2;
    q.outputs = outputs;
    q.r = Reduce(e, lat1, lon1, lat2, lon2, q.p);
    return q;
}

void StartInverse(const Ellipsoid& e, InverseProblem& q) {
    const Reduced& p = q.p;
    if (!((p.pole1 || p.slam12 == 0) && SolveMeridian(e, p, q.outputs & GeodesicScale, q.x)) &&
        !SolveEquator(e, p, q.x)) {
        q.st = InverseStart(e, p);
        if (q.st.sig12 >= 0)
            SolveShortLine(e, q.st, q.x);
        else
            q.newton = true;
    }
}

// The answer of q, once solved, in the frame of the points as given.
InverseSolution CompleteInverse(const Ellipsoid& e, InverseProblem& q) {
    const double lat1 = q.lat1, lon1 = q.lon1, lat2 = q.lat2, lon2 = q.lon2;
    const unsigned outputs = q.outputs;
    const bool wantM = outputs & GeodesicReducedLength, wantScale = outputs & GeodesicScale;
    const Reduced& p = q.p;
    const Reduction& r = q.r;
    Solution& x = q.x;
    InverseSolution out{};
    Geodesic& g = out.g;
    g.lat1 = lat1;
    g.lon1 = AngNormalize(lon1);
    g.lat2 = lat2;
    g.lon2 = AngNormalize(lon2);
    g.s12 = x.s12 + 0;
    g.a12 = x.sig12 / Degree;
    if (wantM) g.m12 = x.m12 + 0;
    // Reflections in longitude and latitude each change the sign of S12; the
    // swap reverses the line (a sign) and the longitude difference (a sign),
    // which cancel.
    if (outputs & GeodesicArea) g.S12 = ReducedArea(e, p, x) * r.lonsign * r.latsign + 0;

    // Undo the reductions. The swapped points make the reverse line (alp and
    // alp + pi exchanged) of the longitude difference's opposite: its sine
    // keeps the sign lonsign, its cosine takes swapp latsign.
    if (r.swapp < 0) {
        std::swap(x.salp1, x.salp2);
        std::swap(x.calp1, x.calp2);
        std::swap(x.M12, x.M21);
    }
    out.salp1 = x.salp1 * r.lonsign;
    out.calp1 = x.calp1 * r.swapp * r.latsign;
    out.salp2 = x.salp2 * r.lonsign;
    out.calp2 = x.calp2 * r.swapp * r.latsign;
    if (wantScale) {
        g.M12 = x.M12;
        g.M21 = x.M21;
    }
    return out;
}

InverseSolution SolveInverse(const Ellipsoid& e, double lat1, double lon1, double lat2, double lon2,
                             unsigned outputs) {
    InverseProblem q = ReduceInverse(e, lat1, lon1, lat2, lon2, outputs);
    StartInverse(e, q);
    if (q.newton) {
        NewtonSearch search(q.st);
        while (!search.Pass(e, q.p)) {
        }
        search.Finish(e, q.p, outputs, q.x);
    }
    return CompleteInverse(e, q);
}

// Azimuths in degrees from their sines and cosines.
void SetAzimuths(InverseSolution& s) {
    s.g.azi1 = Atan2d(s.salp1, s.calp1);
    s.g.azi2 = Atan2d(s.salp2, s.calp2);
}

// The solution with its azimuths in degrees (which the polygon area does
// without).
InverseSolution SolveInverseWithAzimuths(const Ellipsoid& e, double lat1, double lon1, double lat2,
                                         double lon2, unsigned outputs) {
    InverseSolution s = SolveInverse(e, lat1, lon1, lat2, lon2, outputs);
    SetAzimuths(s);
    return s;
}

// ---- Polygon area -----------------------------------------------------------

// +1 when the edge from lon1 to lon2 (the shorter way, lon12 its signed
// difference) crosses the prime meridian eastwards, -1 westwards, else 0.
int PrimeMeridianCrossing(double lon1, double lon2) {
    lon1 = AngNormalizeEast(lon1);
    lon2 = AngNormalizeEast(lon2);
    double e;
    const double lon12 = AngDiff(lon1, lon2, e);
    if (lon1 <= 0 && lon2 > 0 && lon12 > 0) return 1;
    if (lon2 <= 0 && lon1 > 0 && lon12 < 0) return -1;
    return 0;
}

} // namespace

Geodesic GeodesicInverse(const Ellipsoid& e, double lat1, double lon1, double lat2, double lon2,
                         unsigned outputs) {
    return SolveInverseWithAzimuths(e, lat1, lon1, lat2, lon2, outputs).g;
}

std::array<Geodesic, 2> GeodesicInversePair(const Ellipsoid& e, const GeodesicPoints& line0,
                                            const GeodesicPoints& line1, unsigned outputs) {
    InverseProblem q[2] = {
        ReduceInverse(e, line0[0], line0[1], line0[2], line0[3], outputs),
        ReduceInverse(e, line1[0], line1[1], line1[2], line1[3], outputs),
    };
    NewtonSearch search[2];
    for (int k = 0; k < 2; ++k) {
        StartInverse(e, q[k]);
        if (q[k].newton) search[k] = NewtonSearch(q[k].st);
    }
    // The passes take turns; a search that has ended passes at no cost.
    bool done0 = !q[0].newton, done1 = !q[1].newton;
    while (!(done0 && done1)) {
        done0 = done0 || search[0].Pass(e, q[0].p);
        done1 = done1 || search[1].Pass(e, q[1].p);
    }
    for (int k = 0; k < 2; ++k)
        if (q[k].newton) search[k].Finish(e, q[k].p, outputs, q[k].x);
    InverseSolution s[2] = {CompleteInverse(e, q[0]), CompleteInverse(e, q[1])};
    std::array<Geodesic, 2> g;
    for (int k = 0; k < 2; ++k) {
        SetAzimuths(s[k]);
        g[k] = s[k].g;
    }
    return g;
}

// ---- Geodesic line ----------------------------------------------------------

GeodesicLine::GeodesicLine(const Ellipsoid& e, double lat1, double lon1, double azi1,
                           unsigned outputs) {
    azi1 = AngReduce(Finite(azi1));
    double salp1, calp1;
    SinCosd(AngRound(azi1), salp1, calp1);
    Init(e, lat1, lon1, azi1, salp1, calp1, outputs);
}

GeodesicLine GeodesicLine::Through(const Ellipsoid& e, double lat1, double lon1, double lat2,
                                   double lon2, unsigned outputs) {
    const InverseSolution s = SolveInverseWithAzimuths(e, lat1, lon1, lat2, lon2, GeodesicStandard);
    GeodesicLine line;
    line.Init(e, lat1, lon1, s.g.azi1, s.salp1, s.calp1, outputs);
    line.s13_ = s.g.s12;
    line.a13_ = s.g.a12;
    return line;
}

void GeodesicLine::Init(const Ellipsoid& e, double lat1, double lon1, double azi1, double salp1,
                        double calp1, unsigned outputs) {
    CheckedLatitude(lat1);
    Finite(lon1);
    outputs &= GeodesicAll;
    a_ = e.a();
    f_ = e.f();
    b_ = e.b();
    c2_ = e.c2();
    f1_ = 1 - f_;
    outputs_ = outputs;
    lat1_ = lat1;
    lon1_ = lon1;
    azi1_ = azi1;
    salp1_ = salp1;
    calp1_ = calp1;
    double sbet1, cbet1;
    SinCosd(AngRound(lat1), sbet1, cbet1);
    sbet1 *= f1_;
    NormalizeExactly(sbet1, cbet1);
    cbet1 = std::max(Tiny, cbet1);
    dn1_ = std::sqrt(1 + e.ep2() * Sq(sbet1));
    // The node's azimuth (Clairaut: sin alp0 = sin alp1 cos bet1).
    salp0_ = salp1 * cbet1;
    calp0_ = Hypot(calp1, salp1 * sbet1);
    // sig1, omg1 from the node; at a pole going north or south the
    // arc is measured along the meridian.
    ssig1_ = sbet1;
    somg1_ = salp0_ * sbet1;
    csig1_ = comg1_ = sbet1 != 0 || calp1 != 0 ? cbet1 * calp1 : 1;
    Normalize(ssig1_, csig1_);
    k2_ = Sq(calp0_) * e.ep2();
    const double eps = EpsFromK2(k2_);

    A1m1_ = A1m1(eps);
    C1(eps, C1a_);
    B11_ = SinSeries<Order>(ssig1_, csig1_, C1a_);
    double s, c;
    SinCosSmall(B11_, s, c);
    // tau1 = sig1 + B11.
    stau1_ = ssig1_ * c + csig1_ * s;
    ctau1_ = csig1_ * c - ssig1_ * s;
    C1p(eps, C1pa_);
    A2m1_ = B21_ = 0;
    if (outputs & (GeodesicReducedLength | GeodesicScale)) {
        A2m1_ = A2m1(eps);
        C2(eps, C2a_);
        B21_ = SinSeries<Order>(ssig1_, csig1_, C2a_);
    }
    C3(e, eps, C3a_);
    A3c_ = -f_ * salp0_ * A3(e, eps);
    B31_ = SinSeries<Order - 1>(ssig1_, csig1_, C3a_);
    A4_ = B41_ = 0;
    if (outputs & GeodesicArea) {
        C4(e, eps, C4a_);
        A4_ = Sq(a_) * calp0_ * salp0_ * e.e2();
        B41_ = CosSeries<Order>(ssig1_, csig1_, C4a_);
    }
}

Geodesic GeodesicLine::Position(double s12, bool unroll) const {
    return At(false, Finite(s12), unroll);
}

Geodesic GeodesicLine::ArcPosition(double a12, bool unroll) const {
    return At(true, Finite(a12), unroll);
}

Geodesic GeodesicLine::At(bool arcMode, double s12a12, bool unroll) const {
    Geodesic g{};
    g.lat1 = lat1_;
    g.lon1 = lon1_;
    g.azi1 = azi1_;
    double sig12, ssig12, csig12, B12 = 0, AB1 = 0;
    if (arcMode) {
        sig12 = s12a12 * Degree;
        SinCosd(s12a12, ssig12, csig12);
    } else {
        // sig from tau by the reverted series.
        const double tau12 = s12a12 / (b_ * (1 + A1m1_));
        const double s = std::sin(tau12), c = std::cos(tau12);
        B12 = -SinSeries<Order>(stau1_ * c + ctau1_ * s, ctau1_ * c - stau1_ * s, C1pa_);
        sig12 = tau12 - (B12 - B11_);
        ssig12 = std::sin(sig12);
        csig12 = std::cos(sig12);
        if (std::fabs(f_) > 0.01) {
            // Past |f| = 1/100 the reverted series lose digits: one Newton
            // step on s(sig) = s12 (ds/dsig = b A1 sqrt(1 + k2 sin^2 sig))
            // restores them.
            const double ssig2 = ssig1_ * csig12 + csig1_ * ssig12;
            const double csig2 = csig1_ * csig12 - ssig1_ * ssig12;
            B12 = SinSeries<Order>(ssig2, csig2, C1a_);
            const double serr = (1 + A1m1_) * (sig12 + (B12 - B11_)) - s12a12 / b_;
            sig12 -= serr / std::sqrt(1 + k2_ * Sq(ssig2));
            ssig12 = std::sin(sig12);
            csig12 = std::cos(sig12);
        }
    }
    // sig2 = sig1 + sig12.
    const double ssig2 = ssig1_ * csig12 + csig1_ * ssig12;
    double csig2 = csig1_ * csig12 - ssig1_ * ssig12;
    const double dn2 = std::sqrt(1 + k2_ * Sq(ssig2));
    const bool wantM = outputs_ & GeodesicReducedLength, wantScale = outputs_ & GeodesicScale;
    if (arcMode || std::fabs(f_) > 0.01 || wantM || wantScale) {
        if (arcMode || std::fabs(f_) > 0.01) B12 = SinSeries<Order>(ssig2, csig2, C1a_);
        AB1 = (1 + A1m1_) * (B12 - B11_);
    }
    // sin bet2 = cos alp0 sin sig2; cos bet2 from the node's triangle.
    const double sbet2 = calp0_ * ssig2;
    double cbet2 = Hypot(salp0_, calp0_ * csig2);
    if (cbet2 == 0) cbet2 = csig2 = Tiny; // at a pole
    const double salp2 = salp0_, calp2 = calp0_ * csig2;
    if (arcMode) {
        const double s12 = b_ * ((1 + A1m1_) * sig12 + AB1);
        if (!std::isfinite(s12)) ThrowInvalidOperation();
        g.s12 = s12;
    } else {
        g.s12 = s12a12;
    }
    g.a12 = arcMode ? s12a12 : sig12 / Degree;

    // The longitude: omg12 on the auxiliary sphere, then lam12.
    const double somg2 = salp0_ * ssig2, comg2 = csig2;
    const double E = std::copysign(1.0, salp0_);
    const double omg12 =
        unroll ? E * (sig12 - (std::atan2(ssig2, csig2) - std::atan2(ssig1_, csig1_)) +
                      (std::atan2(E * somg2, comg2) - std::atan2(E * somg1_, comg1_)))
               : std::atan2(somg2 * comg1_ - comg2 * somg1_, comg2 * comg1_ + somg2 * somg1_);
    const double lam12 = omg12 + A3c_ * (sig12 + (SinSeries<Order - 1>(ssig2, csig2, C3a_) - B31_));
    const double lon12 = lam12 / Degree;
    g.lon2 = unroll ? lon1_ + lon12 : AngNormalize(AngNormalize(lon1_) + AngNormalize(lon12));
    g.lat2 = Atan2d(sbet2, f1_ * cbet2);
    g.azi2 = Atan2d(salp2, calp2);

    if (wantM || wantScale) {
        const double B22 = SinSeries<Order>(ssig2, csig2, C2a_);
        const double AB2 = (1 + A2m1_) * (B22 - B21_);
        const double J12 = (A1m1_ - A2m1_) * sig12 + (AB1 - AB2);
        if (wantM)
            g.m12 =
                b_ * ((dn2 * (csig1_ * ssig2) - dn1_ * (ssig1_ * csig2)) - csig1_ * csig2 * J12);
        if (wantScale) {
            const double t = k2_ * (ssig2 - ssig1_) * (ssig2 + ssig1_) / (dn1_ + dn2);
            g.M12 = csig12 + (t * ssig2 - csig2 * J12) * ssig1_ / dn1_;
            g.M21 = csig12 - (t * ssig1_ - csig1_ * J12) * ssig2 / dn2;
        }
    }
    if (outputs_ & GeodesicArea) {
        const double B42 = CosSeries<Order>(ssig2, csig2, C4a_);
        double salp12, calp12;
        if (calp0_ == 0 || salp0_ == 0) {
            // Along a meridian or the equator: alp2 - alp1 directly.
            salp12 = salp2 * calp1_ - calp2 * salp1_;
            calp12 = calp2 * calp1_ + salp2 * salp1_;
        } else {
            // alp2 - alp1 from (sin alp, cos alp) ~ (sin alp0, cos alp0 cos sig):
            // its sine ~ sin alp0 cos alp0 (cos sig1 - cos sig2), with
            // cos sig1 - cos sig2 = cos sig1 (1 - cos sig12) + sin sig1 sin sig12
            // where 1 - cos sig12 keeps its digits (cos sig12 <= 0), else
            // 1 - cos sig12 = sin^2 sig12 / (1 + cos sig12).
            salp12 = calp0_ * salp0_ *
                     (csig12 <= 0 ? csig1_ * (1 - csig12) + ssig12 * ssig1_
                                  : ssig12 * (csig1_ * ssig12 / (1 + csig12) + ssig1_));
            calp12 = Sq(salp0_) + Sq(calp0_) * csig1_ * csig2;
        }
        g.S12 = c2_ * std::atan2(salp12, calp12) + A4_ * (B42 - B41_);
    }
    return g;
}

Geodesic GeodesicDirect(const Ellipsoid& e, double lat1, double lon1, double azi1, double s12,
                        unsigned outputs, bool unroll) {
    const GeodesicLine line(e, lat1, lon1, azi1, outputs);
    return line.Position(s12, unroll);
}

Geodesic GeodesicArcDirect(const Ellipsoid& e, double lat1, double lon1, double azi1, double a12,
                           unsigned outputs, bool unroll) {
    const GeodesicLine line(e, lat1, lon1, azi1, outputs);
    return line.ArcPosition(a12, unroll);
}

// ---- Polygon area -----------------------------------------------------------

PolygonArea GeodesicPolygonArea(const Ellipsoid& e, std::span<const double> lats,
                                std::span<const double> lons) {
    if (lats.size() != lons.size())
        throw std::invalid_argument("GeodesicPolygonArea: as many latitudes as longitudes");
    PolygonArea result{0, 0, lats.size()};
    if (lats.size() < 2) return result;
    Accumulator perimeter, area;
    int crossings = 0;
    for (std::size_t i = 0; i < lats.size(); ++i) {
        const std::size_t j = i + 1 < lats.size() ? i + 1 : 0;
        const Geodesic g = SolveInverse(e, lats[i], lons[i], lats[j], lons[j], GeodesicArea).g;
        perimeter.Add(g.s12);
        area.Add(-g.S12); // the sum of S12 runs clockwise positive
        crossings += PrimeMeridianCrossing(lons[i], lons[j]);
    }
    // The area of the whole ellipsoid, 4 pi c^2; a polygon around a pole
    // (an odd number of crossings) misses half of it in the sum of S12.
    const double area0 = 4 * std::numbers::pi * e.c2();
    area.Remainder(area0);
    if (crossings & 1) area.Add(area.Sum() < 0 ? area0 / 2 : -area0 / 2);
    // Into (-area0/2, area0/2].
    if (area.Sum() > area0 / 2)
        area.Add(-area0);
    else if (area.Sum() <= -area0 / 2)
        area.Add(area0);
    result.perimeter = perimeter.Sum();
    result.area = area.Sum() + 0;
    return result;
}

} // namespace GeoRoute
