// SPDX-License-Identifier: MIT
// GeoRoute: Andoyer's ellipsoid distance, Vincenty's inverse and direct
// problems, and rhumb lines on a sphere.
//
// Notation: phi latitude, lambda longitude, alpha azimuth, sigma arc length on
// the auxiliary sphere, U reduced latitude, all in radians inside the
// routines; a suffix 1 or 2 names the first (start) or second (end) point;
// the prefixes sin/cos and the suffix 2 (cos2Alpha = cos² α) follow the
// formulae. Degrees only at the interfaces.
#include "GeoRoute.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace GeoRoute {
namespace {

using MathsLib::DegreesToRadians;
using MathsLib::FullTurnDegrees;
using MathsLib::HalfTurnDegrees;
using MathsLib::KilometresPerMile;
using MathsLib::QuarterTurnDegrees;
using MathsLib::RadiansToDegrees;

constexpr Extended Pi = std::numbers::pi_v<Extended>;
constexpr Extended FullTurn = 2 * Pi; // radians
// The statute mile in Extended, as the window's routines take it (1609.344 to
// the nearest Extended, not MetresPerStatuteMile, a double).
constexpr Extended MetresPerMile = KilometresPerMile * MetresPerKilometre;

// Factors of one routine indexed by DistanceUnit (miles, kilometres, nautical
// miles). Every other unit value takes the factor 1: metres, or miles for the
// ellipsoid distance, which works in miles.
using UnitFactors = Extended[3];

// Metres per input unit of the direct problem and of the rhumb-line
// destination: the exact statute and nautical miles.
constexpr UnitFactors MetresPerUnit = {MetresPerMile, MetresPerKilometre, MetresPerNauticalMile};

// Longitudes up to a turn and a half in size have radians good to 2^-61 rad,
// and their difference is taken in radians.
constexpr Extended RadiansLongitudeLimit = 3 * HalfTurnDegrees;

// ---- Ellipsoid distance -----------------------------------------------------
// Result per statute mile. 0.8689724 nautical miles per mile, not
// 1609.344 / 1852 = 0.8689762 (nor the sphere's 0.8684): the distances shown
// depend on it.
constexpr UnitFactors EllipsoidFactors = {1, KilometresPerMile, 0.8689724L};

// ---- Vincenty inverse -------------------------------------------------------
// The axes a and b in metres and the flattening f of the inverse routine's
// ellipsoid; the routines take all three, so that the window's f, derived
// from its a and b, and an ellipsoid given by a and f are each used as given.
struct InverseAxes {
    Extended a, b, f;
};
// The window's ellipsoid in Extended: a and b in metres, f derived from them.
constexpr Extended InverseA = 6378137.0L;
constexpr Extended InverseB = 6356752.314L;
constexpr InverseAxes WindowInverseAxes = {InverseA, InverseB, (InverseA - InverseB) / InverseA};
constexpr Extended LambdaTolerance = 1e-11L; // radians
constexpr int MaxInversePasses = 1000;
// Result per metre, rounded to four significant digits on purpose (not
// 1/1609.344 = 0.00062137 and 1/1852 = 0.00053996, which the rhumb line
// takes): the distances shown depend on them.
constexpr UnitFactors InverseFactors = {0.0006212L, 0.001L, 0.0005398L};

// ---- Vincenty direct --------------------------------------------------------
// The same ellipsoid in double, as the direct routine works in double.
constexpr double DirectA = 6378137.0;
constexpr double DirectB = 6356752.314;
constexpr double DirectF = (DirectA - DirectB) / DirectA;
constexpr double ArcTolerance = 5e-14; // radians
// The arc iteration contracts by a factor of about f per pass and ends within
// 5 passes for any distance up to a million kilometres. Beyond about 1.4
// million kilometres (an arc of 225 radians) a rounding of the arc exceeds
// the tolerance and the iteration can cycle between neighbouring doubles for
// ever: this bound, never reached before, turns that into a fault.
constexpr int MaxDirectPasses = 100;
// The largest distance of the arc y from the first arc σ0 for which cos(β + y)
// comes from β + σ0 by a short series rather than from a new sine and cosine.
// Every arc of the iteration lies within about 2e-3 of σ0 (the size of Q).
constexpr double RotationLimit = 0x1p-8;
// Above this |sin α1| the azimuth is not a multiple of 180 degrees (whose
// sine in radians is about 1e-19 per half turn), and the exact test can be
// left out.
constexpr double MeridianSine = 0x1p-40;

// ---- Rhumb lines ------------------------------------------------------------
// π/4 rounded to 16 digits (not the full-precision π/4 of Extended).
constexpr Extended QuarterPi = 0.7853981633974483L;
// Below this the course runs east-west and Δφ/Δψ would be 0/0.
constexpr Extended EastWestPsi = 1e-12L;
// Result per metre: 0.00062137 and 0.00053996, rounded to five significant
// digits, so not exact inverses of the metres per unit (a destination reached
// with a distance in miles falls a little short), and not the four digits of
// Vincenty's inverse: the distances shown depend on them.
constexpr UnitFactors RhumbFactors = {0.00062137L, 0.001L, 0.00053996L};

// ---- Shared helpers ---------------------------------------------------------

Extended UnitFactor(const UnitFactors& factors, DistanceUnit unit) {
    return unit >= 0 && unit <= 2 ? factors[unit] : 1;
}

// Out of line and cold, so that the checks below inline into the routines.
[[noreturn, gnu::noinline, gnu::cold]] void ThrowInvalidOperation() {
    throw Platform::FloatFault::InvalidOperation();
}

// x itself; a result that overflowed or lost its value (inputs too large for
// their radians) is an invalid operation rather than a silent inf or NaN.
Extended Finite(Extended x) {
    if (!std::isfinite(x)) [[unlikely]]
        ThrowInvalidOperation();
    return x;
}

// x as a double; a value beyond the range of double is an invalid operation.
double ToDouble(Extended x) {
    if (!(std::fabs(x) <= std::numeric_limits<double>::max())) [[unlikely]]
        ThrowInvalidOperation();
    return static_cast<double>(x);
}

// +0 in place of -0, so that no bearing shows as "-0.0".
Extended UnsignedZero(Extended x) {
    return x == 0 ? 0 : x;
}

// Whether lon2 − lon1 is a whole non-zero number of turns exactly, for
// longitudes up to RadiansLongitudeLimit in size: the rounded difference one,
// two or three turns, and its rounding error (Knuth's two-sum) 0.
bool WholeTurnsApart(Extended lon1, Extended lon2) {
    const Extended d = lon2 - lon1, size = std::fabs(d);
    if (size != FullTurnDegrees && size != 2 * FullTurnDegrees && size != 3 * FullTurnDegrees)
        return false;
    const Extended back = d - lon2;
    return (lon2 - (d - back)) + (-lon1 - back) == 0;
}

// A longitude in degrees reduced exactly into (−180, 180].
Extended ReducedLongitude(Extended lon) {
    const Extended r = std::remainder(lon, FullTurnDegrees);
    return r == -HalfTurnDegrees ? HalfTurnDegrees : r;
}

// Δλ = λ2 − λ1 in radians for longitudes in degrees; 0 for two longitudes a
// whole number of turns apart, which name one meridian. Longitudes up to
// RadiansLongitudeLimit and at most a turn and a half apart are subtracted in
// radians, as the figures shown always were (their error is below 2e-18 rad).
// Others are first reduced exactly in degrees and their difference brought
// to at most half a turn: the radians of a longitude of many turns have lost
// the digits of the difference (1.5 mm near 1e11 degrees, 13 m near 1e15).
Extended LongitudeDifference(Extended lon1, Extended lon2) {
    if (std::fabs(lon1) <= RadiansLongitudeLimit && std::fabs(lon2) <= RadiansLongitudeLimit) {
        const Extended dLambda = DegreesToRadians(lon2) - DegreesToRadians(lon1);
        if (std::fabs(dLambda) <= Pi) return dLambda;
        if (WholeTurnsApart(lon1, lon2)) return 0;
        if (std::fabs(dLambda) <= 3 * Pi) return dLambda;
    }
    const Extended degrees = ReducedLongitude(lon2) - ReducedLongitude(lon1);
    return DegreesToRadians(
        std::fabs(degrees) > HalfTurnDegrees ? std::remainder(degrees, FullTurnDegrees) : degrees);
}

// ---- Extended sine, cosine, tangent and arctangent --------------------------
// On x86 the x87 instructions fsincos and fptan below X87Limit, a fifth to a
// tenth of the time of glibc's sincosl and tanl, which reduce every argument
// beyond π/4 by a multi-precision method. The x87 reduces by a 66-bit π, so
// its bound is absolute, not in ulps. Measured against quadruple precision
// on 400,000 random arguments in each of [0, π/4), [π/4, 1), [1, 2), ...,
// [32, 64): fsincos errs by at most 2^-63 below 64 rad (2^-64.8 below 1 rad,
// growing with |x|), within 0.6 ulp below π/4; beyond, a result near a zero
// of the sine or cosine can be thousands of ulps off (in [32, 64) 43% of the
// results are more than an ulp off, and none of sincosl's more than 1.5 ulp).
// fptan gives the tangent of an argument within 2^-63 of x (2^-64.6 below
// π/2). Larger arguments, NaN and other processors go to the standard
// functions. The arctangent is fpatan, the instruction that glibc's atan2l
// runs itself, without the call.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define GEOROUTE_X87 1
#endif
constexpr Extended X87Limit = 64; // radians

void SinCos(Extended x, Extended& s, Extended& c) {
#ifdef GEOROUTE_X87
    if (std::fabs(x) < X87Limit) {
        asm("fsincos" : "=t"(c), "=u"(s) : "0"(x));
        return;
    }
#endif
    s = std::sin(x);
    c = std::cos(x);
}

// fsincos is faster than fcos alone; the sine is dropped on the x87 stack
// (st(7) is kept free for the push). Clang takes no x87 clobber beside a
// stack output, so there both results come out and the compiler drops the sine.
Extended Cos(Extended x) {
#if defined(GEOROUTE_X87) && !defined(__clang__)
    if (std::fabs(x) < X87Limit) {
        Extended c;
        asm("fsincos\n\tfstp %%st(1)" : "=t"(c) : "0"(x) : "st(7)");
        return c;
    }
#endif
    Extended s, c;
    SinCos(x, s, c);
    return c;
}

Extended Tan(Extended x) {
#ifdef GEOROUTE_X87
    if (std::fabs(x) < X87Limit) {
        Extended one, t; // fptan pushes 1 above the tangent
        asm("fptan" : "=t"(one), "=u"(t) : "0"(x));
        return t;
    }
#endif
    return std::tan(x);
}

// The two-argument arctangent, sine-like value first, in (-π, π].
Extended Atan2(Extended y, Extended x) {
#ifdef GEOROUTE_X87
    Extended angle;
    asm("fpatan" : "=t"(angle) : "0"(x), "u"(y) : "st(1)");
    return angle;
#else
    return std::atan2(y, x);
#endif
}

// The double sine and cosine by glibc's sincos (MinGW-w64 has it too), not by
// std::sin and std::cos: GCC joins those into the same call, but then keeps an
// Extended value of the arc iteration on the x87 stack across it, which made
// VincentyDirect 2 to 3% slower.
void SinCos(double x, double& s, double& c) {
    ::sincos(x, &s, &c);
}

Extended Square(Extended x) {
    return x * x;
}

// The latitude of the pole in radians, converted like every input latitude.
Extended PoleLatitude() {
    return DegreesToRadians(QuarterTurnDegrees);
}

bool AtPole(Extended phi) {
    return std::fabs(phi) == PoleLatitude();
}

// The tangent of a latitude, or a quotient standing for it, with the sign of
// the latitude at the poles: the radians of ±90° lie a rounding beyond ±π/2,
// where the tangent changes sign and would put the point at the other pole.
Extended PoleSigned(Extended tangent, Extended phi) {
    return AtPole(phi) ? std::copysign(tangent, phi) : tangent;
}

// ---- Vincenty inverse -------------------------------------------------------

struct ReducedLatitude {
    Extended sinU, cosU;
};

// U = arctan((1 − f) tan φ). This and the two below are inlined, so that the
// window's constant ellipsoid folds into them as before.
[[gnu::always_inline]] inline ReducedLatitude Reduce(Extended phi, Extended f) {
    ReducedLatitude u;
    SinCos(Atan2((1 - f) * PoleSigned(Tan(phi), phi), 1), u.sinU, u.cosU);
    return u;
}

// The values of one pass of the λ iteration that the distance needs.
struct InverseArc {
    Extended sinSigma, cosSigma, sigma, sinAlpha, cos2Alpha, cos2SigmaM;
};

// sin σ and cos σ for the longitude λ on the auxiliary sphere.
void ArcSinCos(const ReducedLatitude& u1, const ReducedLatitude& u2, Extended sinLambda,
               Extended cosLambda, InverseArc& arc) {
    arc.sinSigma = std::sqrt(Square(u2.cosU * sinLambda) +
                             Square(u1.cosU * u2.sinU - u1.sinU * u2.cosU * cosLambda));
    arc.cosSigma = u1.sinU * u2.sinU + u1.cosU * u2.cosU * cosLambda;
}

// σ, α and σm of the pass. sin σ is 0 only for coincident points, which the
// caller settles first; were it 0 otherwise, sin α would be NaN and the
// iteration would end as not converging. cos 2σm is 0 on an equatorial line:
// both points on the equator, or cos² α = 0, where C and u² vanish and
// cos 2σm has no effect (the general expression would divide by zero).
void ArcAngles(const ReducedLatitude& u1, const ReducedLatitude& u2, Extended sinLambda,
               bool equatorial, InverseArc& arc) {
    arc.sigma = Atan2(arc.sinSigma, arc.cosSigma);
    arc.sinAlpha = u1.cosU * u2.cosU * sinLambda / arc.sinSigma;
    arc.cos2Alpha = 1 - Square(arc.sinAlpha);
    arc.cos2SigmaM =
        equatorial || arc.cos2Alpha == 0 ? 0 : arc.cosSigma - 2 * u1.sinU * u2.sinU / arc.cos2Alpha;
}

// λ = L + (1 − C) f sin α (σ + C sin σ (cos 2σm + C cos σ (2 cos² 2σm − 1))).
[[gnu::always_inline]] inline Extended NextLambda(Extended L, const InverseArc& arc, Extended f) {
    const Extended C = f / 16 * arc.cos2Alpha * (4 + f * (4 - 3 * arc.cos2Alpha));
    return L + (1 - C) * f * arc.sinAlpha *
                   (arc.sigma +
                    C * arc.sinSigma *
                        (arc.cos2SigmaM + C * arc.cosSigma * (2 * Square(arc.cos2SigmaM) - 1)));
}

// s = b A (σ − Δσ) in metres.
[[gnu::always_inline]] inline Extended GeodesicLength(const InverseArc& arc,
                                                      const InverseAxes& axes) {
    const Extended a = axes.a, b = axes.b;
    const Extended uSq = arc.cos2Alpha * (a * a - b * b) / (b * b);
    const Extended A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
    const Extended B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
    const Extended c2 = arc.cos2SigmaM;
    const Extended deltaSigma =
        B * arc.sinSigma *
        (c2 + B / 4 *
                  (arc.cosSigma * (2 * Square(c2) - 1) -
                   B / 6 * c2 * (4 * Square(arc.sinSigma) - 3) * (4 * Square(c2) - 3)));
    return b * A * (arc.sigma - deltaSigma);
}

// An azimuth in radians brought into [0, 2π) and converted to degrees. One a
// rounding short of a full turn comes to 360 degrees itself: it is 0.
Extended AzimuthDegrees(Extended alpha) {
    while (alpha < 0)
        alpha += FullTurn;
    const Extended degrees = RadiansToDegrees(alpha);
    return degrees >= FullTurnDegrees ? 0 : UnsignedZero(degrees);
}

void SetAzimuths(const ReducedLatitude& u1, const ReducedLatitude& u2, Extended lambda,
                 Extended& initialBearing, Extended& finalBearing) {
    Extended sinLambda, cosLambda;
    SinCos(lambda, sinLambda, cosLambda);
    initialBearing = AzimuthDegrees(
        Atan2(u2.cosU * sinLambda, u1.cosU * u2.sinU - u1.sinU * u2.cosU * cosLambda));
    finalBearing = AzimuthDegrees(
        Atan2(u1.cosU * sinLambda, u1.cosU * u2.sinU * cosLambda - u1.sinU * u2.cosU));
}

// ---- Vincenty direct --------------------------------------------------------

// sin y, cos y, cos(β + y) and e = 2 cos²(β + y) − 1 of one pass.
struct DirectPass {
    double sy, cy, cz, e;
};

// cos z in Extended for the angle z = β + y of the arc iteration, with β =
// 2 atan2(t, cos α1) (0 when cos α1 = 0). β itself is never formed: its sine
// and cosine follow from t and cos α1 by the double-angle formulae, and those
// of z0 = β + σ0 from one turn by the first arc σ0. Every later arc y lies
// within about 2e-3 of σ0 (the size of Q), so cos z comes from z0 by a turn
// through δ = y − σ0, a short series that costs a fraction of a new cosine,
// to the same Extended accuracy.
class ArcAngle {
public:
    // z0 = β + y0.
    ArcAngle(double t, double cosAlpha1, double y0) : y0_(y0) {
        Extended sinBeta = 0, cosBeta = 1;
        if (cosAlpha1 != 0) {
            // sin 2θ and cos 2θ for tan θ = t / cos α1.
            const Extended tt = Extended{t} * t, cc = Extended{cosAlpha1} * cosAlpha1;
            sinBeta = 2 * (Extended{t} * cosAlpha1) / (tt + cc);
            cosBeta = (cc - tt) / (tt + cc);
        }
        Extended sinY0, cosY0;
        SinCos(Extended{y0}, sinY0, cosY0);
        sinZ0_ = sinBeta * cosY0 + cosBeta * sinY0;
        cosZ0_ = cosBeta * cosY0 - sinBeta * sinY0;
    }

    // cos(β + y).
    Extended CosAt(double y) const {
        // Exact: y and y0 are within a factor of two of each other.
        const double delta = y - y0_;
        if (std::fabs(delta) > RotationLimit) [[unlikely]] {
            Extended sinDelta, cosDelta;
            SinCos(Extended{delta}, sinDelta, cosDelta);
            return cosZ0_ * cosDelta - sinZ0_ * sinDelta;
        }
        // sin δ = δ + τ and cos δ = 1 − h with τ = −δ³/6 + δ⁵/120 and h = δ²/2 −
        // δ⁴/24 + δ⁶/720 in double (the terms dropped are below 2^-66); the
        // products with sin z0 and cos z0 in Extended.
        constexpr double c3 = 1.0 / 6, c4 = 1.0 / 24, c5 = 1.0 / 120, c6 = 1.0 / 720;
        const double d2 = delta * delta;
        const double tau = delta * d2 * (d2 * c5 - c3);
        const double h = d2 * (0.5 - d2 * (c4 - d2 * c6));
        return cosZ0_ - (sinZ0_ * delta + (sinZ0_ * tau + cosZ0_ * h));
    }

private:
    double y0_;
    Extended sinZ0_, cosZ0_;
};

// +1 for a line that sets out east, −1 west: the sign of sin α1, or, on a
// meridian (an azimuth that is a multiple of 180 degrees, whose sine is a
// rounding off 0), the sign of the azimuth, as in GeographicLib: 0, 180 and
// 540 east, −0, −180 and −540 west.
double Direction(Extended azimuth, double sinAlpha1) {
    const bool meridian =
        std::fabs(sinAlpha1) <= MeridianSine && std::fmod(azimuth, HalfTurnDegrees) == 0;
    return std::signbit(meridian ? azimuth : sinAlpha1) ? -1 : 1;
}

// The longitude ω on the auxiliary sphere swept by the arc σ, from its value
// in (−π, π]. The line sweeps ω in its direction (+1 east, −1 west) and passes
// each multiple of π together with σ (the antipode at σ = π, the start again
// at 2π, ...): the swept ω lies within half a turn of σ times the direction,
// and the whole turns added bring it there. Out of line and cold: only lines
// past the antipode, and lines on a meridian, call it.
[[gnu::noinline, gnu::cold]] double TurnedOmega(double omega, double sigma, Extended azimuth,
                                                double sinAlpha1) {
    constexpr double fullTurn = 2 * std::numbers::pi;
    const double turns = std::round((Direction(azimuth, sinAlpha1) * sigma - omega) / fullTurn);
    return turns == 0 ? omega : omega + turns * fullTurn;
}

// ω swept by σ, for the azimuth α1 of the line and its sine.
double SweptOmega(double omega, double sigma, Extended azimuth, double sinAlpha1) {
    constexpr double halfTurn = std::numbers::pi;
    if (std::fabs(sinAlpha1) > MeridianSine &&
        std::fabs(std::copysign(sigma, sinAlpha1) - omega) < halfTurn) [[likely]]
        return omega;
    return TurnedOmega(omega, sigma, azimuth, sinAlpha1);
}

// The terms of one pass at the arc y.
// Inlined into the arc iteration, as the window's figures were timed.
[[gnu::always_inline]] inline DirectPass DirectTerms(const ArcAngle& z, double y) {
    DirectPass p;
    p.cz = z.CosAt(y);
    SinCos(y, p.sy, p.cy);
    p.e = 2 * p.cz * p.cz - 1;
    return p;
}

// ---- Rhumb lines ------------------------------------------------------------

// Δψ = ln(tan(φb/2 + π/4) / tan(φa/2 + π/4)), the difference of the Mercator
// (stretched) latitudes; φa and φb strictly between the poles.
Extended StretchedLatitudeDifference(Extended phiA, Extended phiB) {
    return std::log(Tan(phiB / 2 + QuarterPi) / Tan(phiA / 2 + QuarterPi));
}

// q = Δφ / Δψ, the cosine of the mean latitude in the Mercator sense; cos φ1
// on an east-west course.
Extended RhumbScale(Extended phi1, Extended dPhi, Extended dPsi) {
    return std::fabs(dPsi) <= EastWestPsi ? Cos(phi1) : dPhi / dPsi;
}

// Throws for a latitude beyond a pole, which has no Mercator latitude.
void CheckRhumbLatitude(Extended phi) {
    if (std::fabs(phi) > PoleLatitude()) ThrowInvalidOperation();
}

// Δλ the shorter way across the 180° meridian: a difference of more than half
// a turn is taken one turn the other way, and one of at most half a turn is
// kept.
Extended ShorterLongitudeDifference(Extended lon1, Extended lon2) {
    const Extended dLambda = LongitudeDifference(lon1, lon2);
    if (std::fabs(dLambda) <= Pi) return dLambda;
    return dLambda > 0 ? dLambda - FullTurn : dLambda + FullTurn;
}

// A bearing in radians as degrees in (−180, 180].
Extended RhumbBearingDegrees(Extended theta) {
    const Extended degrees = UnsignedZero(theta / Pi * HalfTurnDegrees);
    return degrees <= -HalfTurnDegrees ? degrees + FullTurnDegrees : degrees;
}

} // namespace

// ---- Ellipsoid distance -----------------------------------------------------

namespace {

// Andoyer's distance on the ellipsoid of equatorial radius a and flattening
// f, in the unit of a. Inlined into each caller, where the window's constant
// radius and flattening fold.
[[gnu::always_inline]] inline Extended AndoyerDistance(Extended a, Extended f, Extended lat1,
                                                       Extended lon1, Extended lat2,
                                                       Extended lon2) {
    const Extended phi1 = DegreesToRadians(lat1), phi2 = DegreesToRadians(lat2);
    // l = (L1 − L2) / 2 for the longitudes west positive, L = −lon: (λ2 − λ1) / 2.
    const Extended F = (phi1 + phi2) / 2, G = (phi1 - phi2) / 2,
                   l = LongitudeDifference(lon1, lon2) / 2;
    Extended sinF, cosF, sinG, cosG, sinL, cosL;
    SinCos(F, sinF, cosF);
    SinCos(G, sinG, cosG);
    SinCos(l, sinL, cosL);
    const Extended S = Square(sinG) * Square(cosL) + Square(cosF) * Square(sinL);
    if (S == 0) return 0; // coincident points: the limit of the formula
    const Extended C = Square(cosG) * Square(cosL) + Square(sinF) * Square(sinL);
    const Extended omega = Atan2(std::sqrt(S), std::sqrt(C));
    const Extended R = std::sqrt(S * C) / omega;
    // C never vanishes: the cosine of a rounded quarter turn is about 1e-20, not
    // 0, so opposite points make H1 large but finite.
    const Extended H1 = (3 * R - 1) / (2 * C), H2 = (3 * R + 1) / (2 * S);
    const Extended D = 2 * omega * a;
    return D * (1 + f * H1 * Square(sinF) * Square(cosG) - f * H2 * Square(cosF) * Square(sinG));
}

} // namespace

Extended EllipsoidDistance(Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                           DistanceUnit unit) {
    const Extended miles =
        AndoyerDistance(EquatorialRadiusKm, Flattening, lat1, lon1, lat2, lon2) / KilometresPerMile;
    return Finite(miles * UnitFactor(EllipsoidFactors, unit));
}

Extended EllipsoidDistance(const Ellipsoid& e, Extended lat1, Extended lon1, Extended lat2,
                           Extended lon2) {
    return Finite(AndoyerDistance(e.a(), e.f(), lat1, lon1, lat2, lon2));
}

// ---- Vincenty inverse -------------------------------------------------------

namespace {

// Vincenty's inverse on the ellipsoid of axes: s12 in metres and both
// bearings; false, with nothing written, when the iteration does not
// converge. Inlined into each caller, where the window's constant axes fold.
[[gnu::always_inline]] inline bool SolveVincentyInverse(const InverseAxes& axes, Extended lat1,
                                                        Extended lon1, Extended lat2, Extended lon2,
                                                        Extended& s12, Extended& initialBearing,
                                                        Extended& finalBearing) {
    const Extended phi1 = DegreesToRadians(lat1), phi2 = DegreesToRadians(lat2);
    const ReducedLatitude u1 = Reduce(phi1, axes.f), u2 = Reduce(phi2, axes.f);
    const Extended L = LongitudeDifference(lon1, lon2);
    const bool equatorial = phi1 == 0 && phi2 == 0;
    Extended lambda = L;
    for (int pass = 1; pass <= MaxInversePasses; ++pass) {
        Extended sinLambda, cosLambda;
        SinCos(lambda, sinLambda, cosLambda);
        InverseArc arc;
        ArcSinCos(u1, u2, sinLambda, cosLambda, arc);
        if (arc.sinSigma == 0 && arc.cosSigma > 0) {
            // Coincident points (σ = 0): distance 0, both bearings due north.
            initialBearing = finalBearing = 0;
            s12 = 0;
            return true;
        }
        ArcAngles(u1, u2, sinLambda, equatorial, arc);
        const Extended previous = lambda;
        lambda = NextLambda(L, arc, axes.f);
        if (std::fabs(lambda - previous) < LambdaTolerance) {
            SetAzimuths(u1, u2, lambda, initialBearing, finalBearing);
            s12 = GeodesicLength(arc, axes);
            return true;
        }
    }
    return false;
}

} // namespace

Extended VincentyInverse(Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                         Extended& initialBearing, Extended& finalBearing, DistanceUnit unit) {
    Extended s12 = 0;
    if (!SolveVincentyInverse(WindowInverseAxes, lat1, lon1, lat2, lon2, s12, initialBearing,
                              finalBearing)) {
        Platform::ShowMessage("No convergence");
        return NoConvergence;
    }
    return s12 * UnitFactor(InverseFactors, unit);
}

bool VincentyInverse(const Ellipsoid& e, Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                     Extended& s12, Extended& azi1, Extended& azi2) {
    return SolveVincentyInverse({e.a(), e.b(), e.f()}, lat1, lon1, lat2, lon2, s12, azi1, azi2);
}

// ---- Vincenty direct --------------------------------------------------------

namespace {

// Vincenty's direct problem on the ellipsoid a (metres), f for s metres.
// Inlined into each caller, where the window's constant a and f fold.
[[gnu::always_inline]] inline void SolveVincentyDirect(double a, double f, Extended lat1,
                                                       Extended lon1, Extended azimuth, double s,
                                                       Extended& lat2, Extended& lon2,
                                                       Extended& backAzimuth) {
    const double r = 1 - f;
    const Extended phi1 = DegreesToRadians(lat1), lambda1 = DegreesToRadians(lon1);
    const Extended alpha1 = DegreesToRadians(azimuth);
    Extended sinPhi1, cosPhi1, sinAlpha1, cosAlpha1;
    SinCos(phi1, sinPhi1, cosPhi1);
    SinCos(alpha1, sinAlpha1, cosAlpha1);
    const double t = PoleSigned(r * sinPhi1 / cosPhi1, phi1);
    const double sa = sinAlpha1, ca = cosAlpha1;
    const double cosU = 1 / std::sqrt(t * t + 1);
    const double sinU = t * cosU;
    const double sinAlpha = cosU * sa;
    const double cos2Alpha = 1 - sinAlpha * sinAlpha;
    double w = std::sqrt((1 / r / r - 1) * cos2Alpha + 1) + 1;
    w = (w - 2) / w;
    const double P = (w * w / 4 + 1) / (1 - w);
    const double Q = (0.375 * w * w - 1) * w;
    const double sigma0 = s / r / a / P;

    double y = sigma0;
    const ArcAngle z(t, ca, y);
    DirectPass p;
    for (int pass = 1;; ++pass) {
        if (pass > MaxDirectPasses) [[unlikely]]
            ThrowInvalidOperation();
        p = DirectTerms(z, y);
        const double yPrev = y;
        y = (((4 * p.sy * p.sy - 3) * (2 * p.e - 1) * p.cz * Q / 6 + p.e * p.cy) * Q / 4 - p.cz) *
                p.sy * Q +
            sigma0;
        if (!(std::fabs(y - yPrev) > ArcTolerance)) break;
    }

    // ω first: the call of the double arctangent would push the Extended
    // values out of the x87 registers.
    const double omega =
        SweptOmega(std::atan2(p.sy * sa, cosU * p.cy - sinU * p.sy * ca), y, azimuth, sa);
    const double k = cosU * p.cy * ca - sinU * p.sy;
    const Extended phi2 =
        Atan2(sinU * p.cy + cosU * p.sy * ca, r * std::sqrt(sinAlpha * sinAlpha + k * k));
    const double P2 = ((-3 * cos2Alpha + 4) * f + 4) * cos2Alpha * f / 16;
    const double Q2 = ((p.e * p.cy * P2 + p.cz) * p.sy * P2 + y) * sinAlpha;
    const Extended lambda2 = lambda1 + omega - (1 - P2) * Q2 * f;
    // In (0, 2π]: a rounding can give atan2 = -π, the same direction as π.
    Extended back = Atan2(sinAlpha, k) + Pi;
    if (back == 0) back = FullTurn;
    const Extended latitude = Finite(RadiansToDegrees(phi2));
    const Extended longitude = Finite(RadiansToDegrees(lambda2));
    backAzimuth = Finite(RadiansToDegrees(back));
    lat2 = latitude;
    lon2 = longitude;
}

} // namespace

void VincentyDirect(Extended lat1, Extended lon1, Extended azimuth, Extended distance,
                    DistanceUnit unit, Extended& lat2, Extended& lon2, Extended& backAzimuth) {
    SolveVincentyDirect(DirectA, DirectF, lat1, lon1, azimuth,
                        ToDouble(distance * UnitFactor(MetresPerUnit, unit)), lat2, lon2,
                        backAzimuth);
}

void VincentyDirect(const Ellipsoid& e, Extended lat1, Extended lon1, Extended azimuth,
                    Extended s12, Extended& lat2, Extended& lon2, Extended& backAzimuth) {
    SolveVincentyDirect(e.a(), e.f(), lat1, lon1, azimuth, ToDouble(s12), lat2, lon2, backAzimuth);
}

// ---- Rhumb lines ------------------------------------------------------------

Extended RhumbLineDistance(Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                           DistanceUnit unit, Extended& bearing) {
    const Extended R = EquatorialRadiusKm * MetresPerKilometre;
    const Extended phi1 = DegreesToRadians(lat1), phi2 = DegreesToRadians(lat2);
    CheckRhumbLatitude(phi1);
    CheckRhumbLatitude(phi2);
    const Extended dPhi = phi2 - phi1;
    if (AtPole(phi1) || AtPole(phi2)) {
        // Δψ is infinite and q = 0: the line meets the pole along the meridian.
        const Extended d = Finite(std::fabs(dPhi) * R * UnitFactor(RhumbFactors, unit));
        bearing = dPhi < 0 ? HalfTurnDegrees : 0;
        return d;
    }
    const Extended dLambda = ShorterLongitudeDifference(lon1, lon2);
    const Extended dPsi = StretchedLatitudeDifference(phi1, phi2);
    const Extended q = RhumbScale(phi1, dPhi, dPsi);
    const Extended d =
        Finite(std::sqrt(Square(q * dLambda) + Square(dPhi)) * R * UnitFactor(RhumbFactors, unit));
    bearing = Finite(RhumbBearingDegrees(Atan2(dLambda, dPsi)));
    return d;
}

void RhumbLineDestination(Extended lat1, Extended lon1, Extended bearing, Extended distance,
                          DistanceUnit unit, Extended& lat2, Extended& lon2) {
    const Extended metres = distance * UnitFactor(MetresPerUnit, unit);
    const Extended phi1 = DegreesToRadians(lat1), lambda1 = DegreesToRadians(lon1);
    const Extended theta = DegreesToRadians(bearing);
    const Extended delta = metres / (EquatorialRadiusKm * MetresPerKilometre);
    Extended sinTheta, cosTheta;
    SinCos(theta, sinTheta, cosTheta);
    const Extended dPhi = delta * cosTheta;
    const Extended phi2 = phi1 + dPhi;
    CheckRhumbLatitude(phi1);
    CheckRhumbLatitude(phi2);
    Extended lambda2 = lambda1;
    if (AtPole(phi1) || AtPole(phi2)) {
        // At a pole q = 0: only a course along the meridian keeps a longitude;
        // any other winds round the pole without end.
        if (std::fmod(bearing, HalfTurnDegrees) != 0) throw Platform::FloatFault::DivisionByZero();
    } else {
        const Extended q = RhumbScale(phi1, dPhi, StretchedLatitudeDifference(phi1, phi2));
        lambda2 = lambda1 + delta * sinTheta / q;
    }
    const Extended latitude = Finite(RadiansToDegrees(phi2));
    lon2 = Finite(RadiansToDegrees(lambda2));
    lat2 = latitude;
}

// ---- The end-point tab's computation -----------------------------------------

namespace {

// Route points for the items of the window's steps group.
constexpr int RouteStepCounts[] = {1, 2, 10, 100};

} // namespace

EndPoint GreatCircleEndPoint(Extended lat1, Extended lon1, Extended azimuth, Extended distance,
                             DistanceUnit unit) {
    EndPoint point;
    Extended backAzimuth = 0;
    VincentyDirect(lat1, lon1, azimuth, distance, unit, point.lat2, point.lon2, backAzimuth);
    point.reverseBearing = backAzimuth;
    point.finalBearing = backAzimuth - HalfTurnDegrees;
    return point;
}

EndPoint RhumbLineEndPoint(Extended lat1, Extended lon1, Extended bearing, Extended distance,
                           DistanceUnit unit) {
    EndPoint point;
    RhumbLineDestination(lat1, lon1, bearing, distance, unit, point.lat2, point.lon2);
    point.finalBearing = bearing;
    point.reverseBearing = bearing - HalfTurnDegrees;
    return point;
}

Extended ReverseOfFinal(Extended finalBearing) {
    const Extended reverse = finalBearing + HalfTurnDegrees;
    return reverse > FullTurnDegrees ? reverse - FullTurnDegrees : reverse;
}

Extended RaisedToPositive(Extended bearing) {
    return bearing < 0 ? bearing - FullTurnDegrees * std::floor(bearing / FullTurnDegrees)
                       : bearing;
}

int RouteStepCount(int stepsItem) {
    return stepsItem >= 0 && stepsItem < static_cast<int>(std::size(RouteStepCounts))
               ? RouteStepCounts[stepsItem]
               : 1;
}

Extended RouteStepDistance(Extended distance, int steps, int i) {
    const Extended stepLength = distance / steps;
    return stepLength * i;
}

} // namespace GeoRoute
