// SPDX-License-Identifier: MIT
// GeoRoute: the rhumb line (loxodrome) on any ellipsoid of revolution, and
// the area of polygons with rhumb-line edges.
//
// Notation: phi latitude, lambda longitude, alpha the constant azimuth, psi
// the isometric latitude, chi the conformal latitude (tan chi = sinh psi),
// mu the rectifying latitude (the meridian distance m = B mu, B the
// rectifying radius), xi the authalic latitude; radians inside, degrees at
// the interfaces. A suffix 1 or 2 names the first or second point; a prefix
// D names a divided difference, Dpsi = (psi2 - psi1) / (phi2 - phi1), d a
// plain difference. tau = tan phi, taup = tan chi = sinh psi.
//
// The rhumb line is a straight line on Mercator's chart: lambda12 = tan alpha
// psi12 and s12 = m12 / cos alpha, so that s12 = hypot(lambda12, psi12) *
// Dm / Dpsi. On a nearly east-west course m12 and psi12 both vanish: their
// ratio is taken as a quotient of divided differences, each computed from
// sin(phi12 / 2) and the like without cancellation, so that the course
// along a parallel is the limit of its neighbours (after C. F. F. Karney,
// "The area of rhumb polygons", Stud. Geophys. Geod. 68, 2024, and his
// notes on divided differences). The area between the line and the equator
// is S12 = c^2 lambda12 DG / Dpsi with G(psi) = integral of sin xi dpsi.
//
// Series: mu - phi, phi - mu and (sin xi - sin chi) / cos chi are Fourier
// series in 2 phi, 2 mu and 2 chi whose j-th coefficient is of order n^j.
// Their coefficients are computed from the exact elementary integrands by
// a discrete cosine or sine transform on midpoints (exact to round-off for
// these periodic analytic functions) and kept while they matter above
// round-off: 6 terms on WGS84, 7 at |f| = 1/150, 9 at 1/50.
//
// Invariants: no routine returns a NaN or an infinity; a course that cannot
// go on (past a pole, or winding round one without end) throws
// Platform::FloatFault with a message that says so.
#include "GeoRoute.h"
#include "GeoRouteMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace GeoRoute {
namespace {

using namespace AngleMath;

constexpr double Pi = std::numbers::pi;
constexpr double HalfPi = Pi / 2;          // radians
constexpr int MaxTerms = 16;               // Fourier terms kept at most
constexpr int Samples = 2 * MaxTerms;      // midpoints of the transforms
constexpr double NegligibleTerm = 0x1p-60; // a coefficient below this is dropped
// Beyond this |psi12| the difference of log cosh psi is taken directly; below
// it through atanh, whose argument then stays under tanh(1/2).
constexpr double LogCoshDirect = 1;
// How far (radians of mu) past a pole a course may end and still be taken as
// ending at it: a few roundings of mu.
constexpr double PoleRounding = 4 * Epsilon;

// lon2 - lon1 reduced to [-180, 180], exact for any finite longitudes (as a
// value and its rounding error, summed); exactly half a turn keeps the sign
// of the reduced longitudes' difference, as GeographicLib's rhumb line does
// (0 to 180 is +180, 0 to -180 and 10 to -170 are -180).
double LongitudeDifference(double lon1, double lon2) {
    double error;
    double d = std::remainder(
        TwoSum(std::remainder(lon2, FullTurn), -std::remainder(lon1, FullTurn), error), FullTurn);
    // Half a turn and a rounding error beyond it is the other way round.
    if (std::fabs(d) == HalfTurn && error * d > 0) d = -d;
    return d + error;
}

struct SinCos {
    double s, c;
};

// ---- Small functions of one variable ------------------------------------------

// atanh(sqrt(x)) / sqrt(x) for x > 0, atan(sqrt(-x)) / sqrt(-x) for x < 0, 1
// at 0: the factor that turns e atanh(e y) into e^2 y g(e^2 y^2) on oblate
// and prolate ellipsoids alike. |x| < 1.
double AtanhRatio(double x) {
    if (x == 0) return 1;
    const double r = std::sqrt(std::fabs(x));
    return (x > 0 ? std::atanh(r) : std::atan(r)) / r;
}

// asinh(z) / z, 1 at 0.
double AsinhRatio(double z) {
    return z == 0 ? 1 : std::asinh(z) / z;
}

// atan(z) / z, 1 at 0.
double AtanRatio(double z) {
    return z == 0 ? 1 : std::atan(z) / z;
}

// sin(x) / x and sinh(x) / x, 1 at 0.
double SinRatio(double x) {
    return x == 0 ? 1 : std::sin(x) / x;
}
double SinhRatio(double x) {
    return x == 0 ? 1 : std::sinh(x) / x;
}

// atanh(t) / t, 1 at 0; |t| < 1.
double AtanhOverT(double t) {
    return t == 0 ? 1 : std::atanh(t) / t;
}

// ---- The ellipsoid's rhumb-line constants --------------------------------------

// A Fourier series sum c[k-1] sin(2 k x), k = 1..count.
struct SineSeries {
    std::array<double, MaxTerms> c{};
    int count = 0;

    double At(double sin2x, double cos2x) const {
        // Clenshaw's sum over sin(2 k x).
        double b1 = 0, b2 = 0;
        for (int k = count; k > 0; --k) {
            const double b0 = 2 * cos2x * b1 - b2 + c[k - 1];
            b2 = b1;
            b1 = b0;
        }
        return b1 * sin2x;
    }

    void Keep(const std::array<double, Samples>& coefficients) {
        count = 0;
        for (int k = 0; k < MaxTerms; ++k) {
            c[k] = coefficients[k];
            if (std::fabs(c[k]) >= NegligibleTerm) count = k + 1;
        }
    }
};

// The transforms below run in long double (where it is wider than double),
// so that their round-off lies below the coefficients kept.
using Wide = long double;
constexpr Wide WidePi = std::numbers::pi_v<Wide>;
// Newton's method at the sample points stops when a step is this small (a
// few roundings of Wide on x86; of double where Wide is double) or after
// MaxNewtonPasses passes (it takes three or four).
constexpr Wide NewtonTolerance = 4 * std::numeric_limits<Wide>::epsilon();
constexpr int MaxNewtonPasses = 8;

// The midpoints x_i = (i + 1/2) pi / (2 N) of (0, pi/2).
Wide Midpoint(int i) {
    return (i + 0.5L) * WidePi / (2 * Samples);
}

// sin(2 k x_i) for k = 1..N at the midpoints, computed once.
using SineTable = std::array<std::array<Wide, Samples>, Samples>;
const SineTable& MidpointSines() {
    static const SineTable table = [] {
        SineTable t{};
        for (int k = 1; k <= Samples; ++k)
            for (int i = 0; i < Samples; ++i)
                t[k - 1][i] = std::sin(2 * k * Midpoint(i));
        return t;
    }();
    return table;
}

// Coefficients b_k (k = 1..N) of a function sampled at the midpoints as
// sum b_k sin(2 k x): (2 / N) sum_i y_i sin(2 k x_i) (1 / N for k = N).
std::array<double, Samples> SineTransform(const std::array<Wide, Samples>& y) {
    const SineTable& sines = MidpointSines();
    std::array<double, Samples> b{};
    for (int k = 1; k <= Samples; ++k) {
        Wide sum = 0;
        for (int i = 0; i < Samples; ++i)
            sum += y[i] * sines[k - 1][i];
        b[k - 1] = static_cast<double>(sum * (k == Samples ? 1 : 2) / Samples);
    }
    return b;
}

// binom(-3/2, j), j = 0, 1, ...: the coefficients of (1 + x)^(-3/2).
double BinomialMinus3Halves(int j) {
    double b = 1;
    for (int i = 1; i <= j; ++i)
        b *= -(2 * i + 1) / (2.0 * i);
    return b;
}

struct RhumbConstants {
    double a = 0, f = 0;
    double e2 = 0;  // eccentricity squared, negative when prolate
    double B = 0;   // rectifying radius: the meridian distance is B mu
    double c2 = 0;  // authalic radius squared
    double qp = 0;  // q at the pole (sin xi = q / qp)
    SineSeries mu;  // mu - phi in 2 phi
    SineSeries phi; // phi - mu in 2 mu
    SineSeries xi;  // (sin xi - sin chi) / cos chi in 2 chi

    // e atanh(e y), also for e^2 <= 0.
    double Eatanhe(double y) const { return e2 * y * AtanhRatio(e2 * y * y); }

    // tan chi from tan phi (Karney, "Transverse Mercator with an accuracy of
    // a few nanometers", J. Geodesy 85, 2011, eq. 7).
    double Taup(double tau) const {
        const double tau1 = std::hypot(1.0, tau);
        const double sig = std::sinh(Eatanhe(tau / tau1));
        return std::hypot(1.0, sig) * tau - sig * tau1;
    }

    // mu from phi (radians), by the series.
    double Mu(double phi) const { return phi + mu.At(std::sin(2 * phi), std::cos(2 * phi)); }

    // phi from mu (radians): the series, then one Newton step on the
    // forward series, which leaves round-off.
    double Phi(double m) const {
        double p = m + phi.At(std::sin(2 * m), std::cos(2 * m));
        const double s = std::sin(p);
        p -= (Mu(p) - m) * B * std::pow(1 - e2 * s * s, 1.5) / (a * (1 - e2));
        return p;
    }

    explicit RhumbConstants(double a_, double f_) : a(a_), f(f_), e2(f_ * (2 - f_)) {
        const double b = a * (1 - f);
        c2 = (a * a + b * b * AtanhRatio(e2)) / 2;
        qp = 1 + (1 - e2) * AtanhRatio(e2);
        MeridianSeries();
        InverseMeridianSeries();
        AreaSeries();
    }

    // The meridian radius rho = a (1 - n)^2 (1 + n) |1 + n exp(2 i phi)|^-3
    // has, with b_j = binom(-3/2, j), the cos(2 k phi) coefficients
    // R_k = 2 a (1 - n)^2 (1 + n) sum b_j b_j+k n^(2j + k) (R_0 without the
    // 2): sums of terms of one sign, summed to round-off. mu - phi has the
    // coefficients R_k / (2 k B), and B = R_0 is also
    // a / (1 + n) sum binom(1/2, j)^2 n^2j (fewer roundings).
    void MeridianSeries() {
        const double n = f / (2 - f);
        const auto sum = [n](int k, auto binomial) {
            double total = 0;
            for (int j = 0; j < 64; ++j) {
                const double term = binomial(j) * binomial(j + k) * std::pow(n, 2 * j + k);
                total += term;
                if (std::fabs(term) <= 0x1p-64 * std::fabs(total)) break;
            }
            return total;
        };
        const auto half = [](int j) { // binom(1/2, j)
            double b = 1;
            for (int i = 1; i <= j; ++i)
                b *= (1.5 - i) / i;
            return b;
        };
        B = a / (1 + n) * sum(0, half);
        const double R0 = sum(0, BinomialMinus3Halves);
        std::array<double, Samples> c{};
        for (int k = 1; k <= MaxTerms; ++k)
            c[k - 1] = sum(k, BinomialMinus3Halves) / (R0 * k);
        mu.Keep(c);
    }

    // phi - mu, phi found from mu at the midpoints by Newton's method on the
    // exact derivative dmu / dphi = rho / B.
    void InverseMeridianSeries() {
        std::array<Wide, Samples> dphi{};
        for (int i = 0; i < Samples; ++i) {
            const Wide m = Midpoint(i);
            Wide p = m;
            for (int pass = 0; pass < MaxNewtonPasses; ++pass) {
                const Wide s2p = std::sin(2 * p), c2p = std::cos(2 * p);
                Wide b1 = 0, b2 = 0; // Clenshaw, as SineSeries::At, in Wide
                for (int k = mu.count; k > 0; --k) {
                    const Wide b0 = 2 * c2p * b1 - b2 + mu.c[k - 1];
                    b2 = b1;
                    b1 = b0;
                }
                const Wide s = std::sin(p);
                const Wide rho = a * (1 - Wide(e2)) / std::pow(1 - e2 * s * s, 1.5L);
                const Wide dp = (p + b1 * s2p - m) * B / rho;
                p -= dp;
                if (!(std::fabs(dp) > NewtonTolerance)) break;
            }
            dphi[i] = p - m;
        }
        phi.Keep(SineTransform(dphi));
    }

    // (sin xi - sin chi) / cos chi at the midpoints chi: tan phi from tan
    // chi by Newton's method (Karney 2011, eqs 19-21), sin xi = q / qp.
    void AreaSeries() {
        const Wide e2m = 1 - Wide(e2);
        const auto eatanhe = [this](Wide y) {
            if (e2 == 0) return Wide(0);
            const Wide e = std::sqrt(std::fabs(Wide(e2)));
            return e2 > 0 ? e * std::atanh(e * y) : -e * std::atan(e * y);
        };
        const auto taup = [&eatanhe](Wide tau) {
            const Wide tau1 = std::hypot(Wide(1), tau);
            const Wide sig = std::sinh(eatanhe(tau / tau1));
            return std::hypot(Wide(1), sig) * tau - sig * tau1;
        };
        const Wide qpWide = 1 + e2m * (e2 == 0 ? 1 : eatanhe(1) / e2);
        std::array<Wide, Samples> h{};
        for (int i = 0; i < Samples; ++i) {
            const Wide chi = Midpoint(i), tauc = std::tan(chi);
            Wide tau = tauc / e2m;
            for (int pass = 0; pass < MaxNewtonPasses; ++pass) {
                const Wide t = taup(tau);
                const Wide dtau = (tauc - t) * (1 + e2m * tau * tau) /
                                  (e2m * std::hypot(Wide(1), tau) * std::hypot(Wide(1), t));
                tau += dtau;
                if (!(std::fabs(dtau) > NewtonTolerance * std::max(Wide(1), std::fabs(tau)))) break;
            }
            const Wide sphi = tau / std::hypot(Wide(1), tau);
            const Wide q =
                e2m * (sphi / (1 - e2 * sphi * sphi) + (e2 == 0 ? sphi : eatanhe(sphi) / e2));
            h[i] = (q / qpWide - std::sin(chi)) / std::cos(chi);
        }
        xi.Keep(SineTransform(h));
    }
};

// The constants of the last few ellipsoids used on this thread, the most
// recent first (a program works on one or two at a time; a new one costs
// as much as some hundreds of calls).
constexpr std::size_t CachedEllipsoids = 4;

const RhumbConstants& ConstantsOf(const Ellipsoid& e) {
    // Kept to the end of the process under MinGW, whose emulated
    // thread-local storage can fault destroying it as the thread ends.
#if defined(__MINGW32__)
    thread_local std::vector<RhumbConstants>& cache = *new std::vector<RhumbConstants>;
#else
    thread_local std::vector<RhumbConstants> cache;
#endif
    for (std::size_t i = 0; i < cache.size(); ++i)
        if (cache[i].a == e.a() && cache[i].f == e.f()) {
            if (i > 0) std::rotate(cache.begin(), cache.begin() + i, cache.begin() + i + 1);
            return cache.front();
        }
    if (cache.size() == CachedEllipsoids) cache.pop_back();
    cache.insert(cache.begin(), RhumbConstants(e.a(), e.f()));
    return cache.front();
}

// ---- One segment between two latitudes --------------------------------------

// The divided differences of a rhumb line between latitudes lat1 and lat2,
// neither at a pole.
struct Segment {
    double dphi; // phi2 - phi1, radians
    double Dmu;  // dmu / dphi
    double Dpsi; // dpsi / dphi
    double dpsi; // psi2 - psi1
    double taup1, taup2;
};

// sum over k = 1..count of c_k (sin 2k x2 - sin 2k x1) / (x2 - x1), from
// cos(x1 + x2) and half the difference h = (x2 - x1) / 2 with sin h, cos h.
double SineSeriesDifference(const SineSeries& series, double cosSum, double sinh_, double cosh_,
                            double sincH) {
    // sin 2k x2 - sin 2k x1 = 2 cos(k (x1 + x2)) sin(k (x2 - x1)); U_k =
    // sin(k d) / d with d = x2 - x1, C_k = cos(k (x1 + x2)), both by
    // Chebyshev's recurrence.
    const double cosD = 1 - 2 * sinh_ * sinh_;
    double U0 = 0, U1 = cosh_ * sincH; // sin d / d
    double C0 = 1, C1 = cosSum;
    double sum = 0;
    for (int k = 1; k <= series.count; ++k) {
        sum += series.c[k - 1] * 2 * C1 * U1;
        const double U2 = 2 * cosD * U1 - U0, C2 = 2 * cosSum * C1 - C0;
        U0 = U1;
        U1 = U2;
        C0 = C1;
        C1 = C2;
    }
    return sum;
}

Segment MakeSegment(const RhumbConstants& k, double lat1, double lat2) {
    SinCos p1, p2;
    SinCosd(lat1, p1.s, p1.c);
    SinCosd(lat2, p2.s, p2.c);
    const double dlat = lat2 - lat1; // exact when the latitudes are close
    Segment g{};
    g.dphi = dlat * Degree;
    const double h = g.dphi / 2, sh = std::sin(h), ch = std::cos(h);
    const double sincH = SinRatio(h);
    // sin phi2 - sin phi1 = 2 cos phibar sin h, cos phibar = cos(phi1 + h).
    const double cosBar = p1.c * ch - p1.s * sh;
    const double Dsin = cosBar * sincH; // d sin phi / dphi
    const double dsin = Dsin * g.dphi;
    // asinh(tan phi): the difference asinh(dsin / (cos phi1 cos phi2)).
    const double cc = p1.c * p2.c;
    const double z = dsin / cc;
    const double Dgd = AsinhRatio(z) * Dsin / cc;
    // e atanh(e sin phi): the difference e atanh(e dsin / (1 - e^2 s1 s2)).
    const double w = 1 - k.e2 * p1.s * p2.s;
    const double De = k.e2 * Dsin / w * AtanhRatio(k.e2 * (dsin / w) * (dsin / w));
    g.Dpsi = Dgd - De;
    g.dpsi = g.Dpsi * g.dphi;
    const double cosSum = cc - p1.s * p2.s;
    g.Dmu = 1 + SineSeriesDifference(k.mu, cosSum, sh, ch, sincH);
    g.taup1 = k.Taup(p1.s / p1.c);
    g.taup2 = k.Taup(p2.s / p2.c);
    return g;
}

// DG / Dpsi with G(psi) = integral of sin xi dpsi, between the segment's
// latitudes: G = log cosh psi + integral of (sin xi - sin chi) / cos chi dchi.
double DG(const RhumbConstants& k, const Segment& g) {
    const double t1 = g.taup1, t2 = g.taup2;
    const double sec1 = std::hypot(1.0, t1), sec2 = std::hypot(1.0, t2); // cosh psi
    const double d = g.dpsi / 2;
    double Dlogcosh;
    if (std::fabs(g.dpsi) < LogCoshDirect) {
        // log cosh psi2 - log cosh psi1 = 2 atanh(tanh psibar tanh d).
        const double tanhBar = (t1 + t2) / (sec1 + sec2);
        const double tanhD = std::tanh(d);
        const double t = tanhBar * tanhD;
        Dlogcosh = tanhBar * AtanhOverT(t) * (d == 0 ? 1 : tanhD / d);
    } else {
        Dlogcosh = (std::log1p(t2 * t2) - std::log1p(t1 * t1)) / 2 / g.dpsi;
    }
    if (k.xi.count == 0) return Dlogcosh;
    // chi2 - chi1 over psi2 - psi1, and sin(chi2 - chi1), from taup2 - taup1
    // without cancellation (2 cosh psibar sinh d when on one side).
    double dtaup, Dchi;
    if (t1 * t2 >= 0) {
        const double coshBar = std::sqrt((1 + sec1 * sec2 + t1 * t2) / 2);
        dtaup = 2 * coshBar * std::sinh(d);
        const double zc = dtaup / (1 + t1 * t2);
        Dchi = AtanRatio(zc) * coshBar * SinhRatio(d) / (1 + t1 * t2);
    } else {
        dtaup = t2 - t1;
        Dchi = (std::atan(t2) - std::atan(t1)) / g.dpsi;
    }
    const double dchi = Dchi * g.dpsi;
    const double cchi = 1 / (sec1 * sec2); // cos chi1 cos chi2
    const double sinD = dtaup * cchi, cosD = (1 + t1 * t2) * cchi;
    const double sinS = (t1 + t2) * cchi, cosS = (1 - t1 * t2) * cchi;
    // sum h_j / j sin(j (chi1 + chi2)) sin(j dchi) / dchi, by recurrences.
    double V0 = 0, V1 = dchi == 0 ? 1 : sinD / dchi;
    double S0 = 0, S1 = sinS;
    double sum = 0;
    for (int j = 1; j <= k.xi.count; ++j) {
        sum += k.xi.c[j - 1] / j * S1 * V1;
        const double V2 = 2 * cosD * V1 - V0, S2 = 2 * cosS * S1 - S0;
        V0 = V1;
        V1 = V2;
        S0 = S1;
        S1 = S2;
    }
    return Dlogcosh + sum * Dchi;
}

// ---- Lines that touch a pole ------------------------------------------------

// A line with an end at a pole is the limit of its neighbours: it runs along
// the meridian (the winding of a constant course other than the meridian
// would have no end), so s12 = B |mu12|, and its area is that of the
// meridians with the pole's cap between them, c^2 lambda12 sin xi there.
Rhumb PoleLine(const RhumbConstants& k, double lat1, double lon1, double lat2, double lon2,
               double lon12) {
    const double mu1 =
        std::fabs(lat1) == QuarterTurn ? std::copysign(HalfPi, lat1) : k.Mu(lat1 * Degree);
    const double mu2 =
        std::fabs(lat2) == QuarterTurn ? std::copysign(HalfPi, lat2) : k.Mu(lat2 * Degree);
    Rhumb r{lat1, lon1, 0, lat2, lon2, k.B * std::fabs(mu2 - mu1), 0};
    if (lat1 == lat2) {
        // Both at one pole: the course along that parallel of no length.
        r.azi12 = Atan2d(lon12, 0);
        r.S12 = k.c2 * lon12 * Degree * (lat1 > 0 ? 1 : -1);
    } else {
        r.azi12 = lat2 > lat1 ? 0 : HalfTurn;
        // From pole to pole the cap areas at both ends cancel.
        const double poleSign = (std::fabs(lat2) == QuarterTurn ? (lat2 > 0 ? 1 : -1) : 0) +
                                (std::fabs(lat1) == QuarterTurn ? (lat1 > 0 ? 1 : -1) : 0);
        r.S12 = k.c2 * lon12 * Degree * poleSign;
    }
    return r;
}

} // namespace

Rhumb RhumbInverse(const Ellipsoid& e, double lat1, double lon1, double lat2, double lon2) {
    CheckedLatitude(lat1);
    CheckedLatitude(lat2);
    Finite(lon1);
    Finite(lon2);
    const RhumbConstants& k = ConstantsOf(e);
    const double lon12 = LongitudeDifference(lon1, lon2);
    if (std::fabs(lat1) == QuarterTurn || std::fabs(lat2) == QuarterTurn)
        return PoleLine(k, lat1, lon1, lat2, lon2, lon12);
    const Segment g = MakeSegment(k, lat1, lat2);
    const double lambda12 = lon12 * Degree;
    Rhumb r{lat1, lon1, 0, lat2, lon2, 0, 0};
    r.azi12 = Atan2d(lambda12, g.dpsi);
    r.s12 = std::hypot(lambda12, g.dpsi) * k.B * g.Dmu / g.Dpsi;
    r.S12 = k.c2 * lambda12 * DG(k, g);
    return r;
}

Rhumb RhumbDirect(const Ellipsoid& e, double lat1, double lon1, double azi12, double s12,
                  bool unroll) {
    CheckedLatitude(lat1);
    Finite(lon1);
    Finite(azi12);
    Finite(s12);
    const RhumbConstants& k = ConstantsOf(e);
    SinCos alpha;
    SinCosd(azi12, alpha.s, alpha.c);
    Rhumb r{lat1, lon1, azi12, lat1, lon1, s12, 0};
    if (s12 == 0) {
        r.lon2 = unroll ? lon1 : AngNormalize(lon1);
        return r;
    }
    const auto reachesPole = [](double distance) {
        return Platform::FloatFault(
            Platform::Format("The rhumb line reaches a pole after %.3f m", {std::fabs(distance)}));
    };
    const bool atPole = std::fabs(lat1) == QuarterTurn;
    const double mu1 = atPole ? std::copysign(HalfPi, lat1) : k.Mu(lat1 * Degree);
    const double dmu = s12 * alpha.c / k.B;
    double mu2 = mu1 + dmu;
    // A course that ends within rounding of a pole ends at it.
    const double excess = std::fabs(mu2) - HalfPi;
    if (excess > PoleRounding)
        throw reachesPole(k.B * (std::copysign(HalfPi, mu2) - mu1) / alpha.c);
    if (excess >= 0) mu2 = std::copysign(HalfPi, mu2);
    if (atPole && alpha.s != 0)
        throw Platform::FloatFault(
            "The rhumb line winds round the pole without end: from a pole only a course along "
            "a meridian (0 or 180 degrees) leaves it");
    if (std::fabs(mu2) == HalfPi)
        r.lat2 = std::copysign(QuarterTurn, mu2);
    else if (dmu != 0)
        r.lat2 = std::clamp(k.Phi(mu2) / Degree, -QuarterTurn, QuarterTurn);
    if (alpha.s == 0) {
        // Along a meridian: the longitude stays (into a pole included).
        r.lon2 = unroll ? lon1 : AngNormalize(lon1);
        return r;
    }
    if (std::fabs(r.lat2) == QuarterTurn || std::fabs(mu2) == HalfPi)
        throw reachesPole(k.B * (std::copysign(HalfPi, mu2) - mu1) / alpha.c);
    const Segment g = MakeSegment(k, lat1, r.lat2);
    // lambda12 = tan alpha psi12 = s12 sin alpha Dpsi / (B Dmu).
    const double lambda12 = s12 * alpha.s * g.Dpsi / (k.B * g.Dmu);
    const double lon12 = lambda12 / Degree;
    Finite(lon12);
    r.lon2 = unroll ? lon1 + lon12 : AngNormalize(AngNormalize(lon1) + lon12);
    r.S12 = k.c2 * lambda12 * DG(k, g);
    return r;
}

PolygonArea RhumbPolygonArea(const Ellipsoid& e, std::span<const double> lats,
                             std::span<const double> lons) {
    if (lats.size() != lons.size())
        throw std::invalid_argument("RhumbPolygonArea: " + std::to_string(lats.size()) +
                                    " latitudes but " + std::to_string(lons.size()) +
                                    " longitudes");
    const std::size_t count = lats.size();
    PolygonArea result{0, 0, count};
    if (count < 2) return result;
    Accumulator perimeter, area, winding;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t j = i + 1 == count ? 0 : i + 1;
        const Rhumb r = RhumbInverse(e, lats[i], lons[i], lats[j], lons[j]);
        perimeter.Add(r.s12);
        area.Add(-r.S12);
        winding.Add(LongitudeDifference(lons[i], lons[j]));
    }
    // A polygon that winds w times round the poles (eastwards positive) has
    // w hemispheres between its edges' areas and the region on its left.
    const double c2 = ConstantsOf(e).c2;
    const double whole = 4 * Pi * c2;
    const double turns = std::round(winding.Sum() / FullTurn);
    area.Add(turns * whole / 2);
    // The signed area in (-whole / 2, whole / 2].
    double value = std::remainder(area.Sum(), whole);
    if (value == -whole / 2) value = whole / 2;
    result.perimeter = perimeter.Sum();
    result.area = value;
    return result;
}

} // namespace GeoRoute
