// SPDX-License-Identifier: MIT
// GeoRoute: the ellipsoid of the double-precision geodesy, with the series
// coefficients of Karney's geodesic that depend on its third flattening n.
//
// Notation: a equatorial radius, f flattening, n = f / (2 - f), eps the
// expansion parameter of a geodesic (see GeoRoute.h). The tables below give
// each coefficient of eps^k as a polynomial in n, lowest power first; they
// are the expansions to sixth order in (n, eps) of
//   I3(sigma) = int (2 - f) / (1 + (1 - f) sqrt(1 + k^2 sin^2 sigma)),
//             = A3 (sigma + sum_l C3[l] sin 2 l sigma), l = 1..5, and
//   I4(sigma) = -int_{pi/2}^{sigma} (t(ep2) - t(k^2 sin^2 s)) / (ep2 - k^2 sin^2 s)
//               sin(s) / 2 ds, t(x) = x + sqrt(1/x + 1) asinh(sqrt x),
//             = sum_l C4[l] cos (2 l + 1) sigma, l = 0..5
// (Karney 2013), derived with a computer algebra system and checked against
// numerical quadrature.
#include "GeoRoute.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace GeoRoute {
namespace {

constexpr int Order = Ellipsoid::SeriesOrder;
using Row = double[Order]; // a polynomial in n, n^0 first

// A3: the coefficient of eps^k, k = 0..5.
constexpr Row A3Rows[Order] = {
    {1},
    {-1.0 / 2, 1.0 / 2},
    {-1.0 / 4, -1.0 / 8, 3.0 / 8},
    {-1.0 / 16, -3.0 / 16, -1.0 / 16},
    {-3.0 / 64, -1.0 / 32},
    {-3.0 / 128},
};

// C3[l], l = 1..5: the coefficients of eps^k, k = l..5, row after row.
constexpr Row C3Rows[Ellipsoid::C3Count] = {
    {1.0 / 4, -1.0 / 4},               // C3[1] eps^1
    {1.0 / 8, 0, -1.0 / 8},            // eps^2
    {3.0 / 64, 3.0 / 64, -1.0 / 64},   // eps^3
    {5.0 / 128, 1.0 / 64},             // eps^4
    {3.0 / 128},                       // eps^5
    {1.0 / 16, -3.0 / 32, 1.0 / 32},   // C3[2] eps^2
    {3.0 / 64, -1.0 / 32, -3.0 / 64},  // eps^3
    {3.0 / 128, 1.0 / 128},            // eps^4
    {5.0 / 256},                       // eps^5
    {5.0 / 192, -3.0 / 64, 5.0 / 192}, // C3[3] eps^3
    {3.0 / 128, -5.0 / 192},           // eps^4
    {7.0 / 512},                       // eps^5
    {7.0 / 512, -7.0 / 256},           // C3[4] eps^4
    {7.0 / 512},                       // eps^5
    {21.0 / 2560},                     // C3[5] eps^5
};

// C4[l], l = 0..5: the coefficients of eps^k, k = l..5, row after row.
constexpr Row C4Rows[Ellipsoid::C4Count] = {
    {2.0 / 3, -4.0 / 15, 8.0 / 105, 4.0 / 315, 16.0 / 3465, 20.0 / 9009}, // C4[0] eps^0
    {-1.0 / 5, 16.0 / 35, -32.0 / 105, 16.0 / 385, 64.0 / 15015},         // eps^1
    {-2.0 / 105, -32.0 / 315, 1088.0 / 3465, -1184.0 / 5005},             // eps^2
    {11.0 / 315, -368.0 / 3465, -32.0 / 6435},                            // eps^3
    {4.0 / 1155, 1088.0 / 45045},                                         // eps^4
    {97.0 / 15015},                                                       // eps^5
    {1.0 / 45, -16.0 / 315, 32.0 / 945, -16.0 / 3465, -64.0 / 135135},    // C4[1] eps^1
    {-2.0 / 105, 64.0 / 945, -128.0 / 1485, 1984.0 / 45045},              // eps^2
    {-1.0 / 105, 16.0 / 2079, 5792.0 / 135135},                           // eps^3
    {4.0 / 1155, -2944.0 / 135135},                                       // eps^4
    {1.0 / 9009},                                                         // eps^5
    {4.0 / 525, -32.0 / 1575, 64.0 / 3465, -32.0 / 5005},                 // C4[2] eps^2
    {-8.0 / 1575, 128.0 / 5775, -256.0 / 6825},                           // eps^3
    {-8.0 / 1925, 1856.0 / 225225},                                       // eps^4
    {8.0 / 10725},                                                        // eps^5
    {8.0 / 2205, -256.0 / 24255, 512.0 / 45045},                          // C4[3] eps^3
    {-16.0 / 8085, 1024.0 / 105105},                                      // eps^4
    {-136.0 / 63063},                                                     // eps^5
    {64.0 / 31185, -512.0 / 81081},                                       // C4[4] eps^4
    {-128.0 / 135135},                                                    // eps^5
    {128.0 / 99099},                                                      // C4[5] eps^5
};

// The value at n of each row of a table.
template <std::size_t N>
void EvaluateRows(const Row (&rows)[N], double n, double* out) {
    for (std::size_t i = 0; i < N; ++i) {
        double y = 0;
        for (int j = Order - 1; j >= 0; --j)
            y = y * n + rows[i][j];
        out[i] = y;
    }
}

// The largest a^2 below which the areas (a^2 times 4 pi and the series)
// stay finite.
constexpr double MaxRadiusSquared = std::numeric_limits<double>::max() / 16;

[[noreturn]] void Reject(const char* what, double value, const char* range) {
    std::ostringstream text;
    text.precision(17);
    text << "Ellipsoid: " << what << " " << value << " is not " << range;
    throw std::invalid_argument(text.str());
}

} // namespace

Ellipsoid::Ellipsoid(double a, double f) {
    // Areas go with a^2, which must stay a normal double.
    if (!(a > 0 && a * a >= std::numeric_limits<double>::min() && a * a <= MaxRadiusSquared))
        Reject("equatorial radius", a, "positive with a^2 finite (1.5e-154 to 1.3e154 m)");
    if (!(std::fabs(f) <= MaxFlattening))
        Reject("flattening", f, "finite and within [-1/50, 1/50]");
    a_ = a;
    f_ = f;
    b_ = a * (1 - f);
    n_ = f / (2 - f);
    e2_ = f * (2 - f);
    ep2_ = e2_ / ((1 - f) * (1 - f));
    // The authalic radius: c^2 = a^2/2 + b^2/2 atanh(e)/e, continued to the
    // prolate side (e imaginary) and the sphere.
    const double e = std::sqrt(std::fabs(e2_));
    const double atanhRatio = e2_ > 0 ? std::atanh(e) / e : e2_ < 0 ? std::atan(e) / e : 1;
    c2_ = (a_ * a_ + b_ * b_ * atanhRatio) / 2;
    EvaluateRows(A3Rows, n_, A3x_);
    EvaluateRows(C3Rows, n_, C3x_);
    EvaluateRows(C4Rows, n_, C4x_);
}

const Ellipsoid& WGS84() {
    static const Ellipsoid wgs84(6378137, 1 / 298.257223563);
    return wgs84;
}

const Ellipsoid& GRS80() {
    static const Ellipsoid grs80(6378137, 1 / 298.257222101);
    return grs80;
}

} // namespace GeoRoute
