// SPDX-License-Identifier: MIT
// GeoRoute: distances, bearings and destinations on the ellipsoid and along
// rhumb lines.
//
// Notation: lat1, lon1 is the start and lat2, lon2 the second or end
// position, in degrees, north and east positive; bearings and azimuths are
// degrees clockwise from north. All values at the interfaces are Extended.
//
// Each routine carries its own ellipsoid or sphere and its own unit factors;
// they differ slightly on purpose, since the figures shown depend on them.
// A DistanceUnit outside 0 to 2 means metres (for EllipsoidDistance: miles).
//
// Faults: where the maths cannot go on (a division by zero, a value without
// meaning), a routine throws Platform::FloatFault before writing any output;
// no routine returns an infinity or a NaN. Inputs are expected finite; a
// non-finite input, or one too large for its radians, faults in the same way
// (VincentyInverse reports it as "No convergence").
#pragma once

#include "GeomarkExport.h"
#include "MathsLib.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>

GEOMARK_API_BEGIN
namespace GeoRoute {

using MathsLib::DistanceUnit;

// Sphere radius of the rhumb-line routines and equatorial radius of
// EllipsoidDistance, in kilometres.
inline constexpr Extended EquatorialRadiusKm = 6378.135L;
// 1/298.257223563, used by EllipsoidDistance only.
inline constexpr Extended Flattening = 0.0033528106647474807L;
// Display names indexed by DistanceUnit, the window's units.
inline const std::string UnitNames[3] = {"Miles", "Kilometers", "Nautical miles"};

// The exact units, in metres per unit: the international statute mile of 1959
// (1760 yards of 0.9144 m) and the international nautical mile of 1929. Every
// distance outside the window's own routines is converted with these; the
// window's routines keep their own factors (see each routine).
inline constexpr double MetresPerKilometre = 1000;
inline constexpr double MetresPerStatuteMile = 1609.344;
inline constexpr double MetresPerNauticalMile = 1852;

// Returned by VincentyInverse when its iteration does not converge (after it
// has shown "No convergence"); a distance is never negative otherwise.
inline constexpr Extended NoConvergence = -1;

// Andoyer's approximation of the geodesic distance: the arc on a sphere of
// radius EquatorialRadiusKm corrected by two first-order terms in Flattening.
// Closed form, no iteration.
//   lat1, lat2: degrees in [-90, 90]; lon1, lon2: degrees, any finite value
//     (only the difference modulo a turn counts, so 170 to -170 is the same
//     as 170 to 190 or to 550; longitudes of many turns keep the digits of
//     their difference).
//   unit: 0 statute miles, 1 kilometres (x 1.609344), 2 nautical miles
//     (x 0.8689724 per mile); any other value miles.
// Returns the distance, >= 0. Against the geodesic on the same ellipsoid it
// errs by up to about 70 m on arcs up to 90 degrees, 85 m up to 150, 380 m
// up to 170 and 2.8 km up to 179; close to the antipode the first correction
// grows without bound (it divides by a term that vanishes there). Coincident
// points give 0, also a whole number of turns apart in longitude and two
// points at one pole with different longitudes.
// Exactly opposite points give the formula's own finite value (20037.5 km,
// half the equator, for 0N 0E to 0N 180E; 20003.9 km pole to pole).
Extended EllipsoidDistance(Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                           DistanceUnit unit);

// Vincenty's inverse problem on the ellipsoid a = 6378137 m, b = 6356752.314 m
// (f = (a - b) / a): the geodesic distance and the azimuths at both ends,
// iterating on the longitude on the auxiliary sphere until it changes by less
// than 1e-11 rad (at most 1000 passes; 4 or 5 on most lines).
//   lat1, lat2: degrees in [-90, 90]; lon1, lon2: degrees, any finite value
//     (only the difference modulo a turn counts).
//   initialBearing: the azimuth at the first point, degrees in [0, 360).
//   finalBearing: the azimuth at the second point in the direction of travel
//     (not the bearing back to the first point), degrees in [0, 360).
//   unit: 0 statute miles (x 0.0006212 per metre), 1 kilometres, 2 nautical
//     miles (x 0.0005398 per metre); any other value metres.
// Returns the distance. Against the exact geodesic: within 0.2 mm, and the
// bearings within 1e-6 degrees on lines over 1 km that are not nearly
// antipodal.
// Edges: points on one meridian converge on the first pass (bearings 0 or
// 180); at a pole a bearing is measured from the meridian of the longitude
// given there. Coincident points (also a whole number of turns apart in
// longitude) give 0 and both bearings 0. Nearly
// antipodal points (the second within about half a degree of the first's
// antipode, and equatorial points more than about 179.4 degrees apart)
// do not converge: the routine shows "No convergence", leaves both
// bearings untouched and returns NoConvergence.
Extended VincentyInverse(Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                         Extended& initialBearing, Extended& finalBearing, DistanceUnit unit);

// Vincenty's direct problem in the arrangement of the NGS program Forward.for,
// in double precision: the end of the geodesic from a start, an azimuth and a
// distance on the ellipsoid a = 6378137 m, b = 6356752.314 m. The arc is
// iterated until it changes by at most 5e-14 rad (4 or 5 passes).
//   lat1: degrees in [-90, 90]; lon1: degrees, any value.
//   azimuth: the initial bearing, degrees, any value; at a pole it is
//     measured from the meridian of lon1 (as in GeographicLib).
//   distance: >= 0, in unit: 0 statute miles (1609.344 m), 1 kilometres,
//     2 nautical miles (1852 m); any other value metres.
//   lat2: degrees in [-90, 90].
//   lon2: degrees, not reduced but unrolled, as GeographicLib's
//     LONG_UNROLL: lon2 - lon1 is the longitude the line sweeps, positive
//     on a line that sets out east, negative west (10N 20E on 30 degrees for
//     19990 km gives 199.68, not -160.32; 0N 0E on 60 degrees for 19980 km,
//     just past the antipode, 179.49). So within about 180 degrees of lon1
//     up to the antipode, and more on longer lines. On a meridian (azimuth a
//     multiple of 180 degrees) passing a pole turns the longitude by half a
//     turn east, or west for a negative azimuth (-0, -180), as in
//     GeographicLib.
//   backAzimuth: the azimuth at the end pointing back to the start, degrees
//     in (0, 360]; the bearing of travel there is backAzimuth - 180.
// Against the exact geodesic the end point lies within 0.2 mm for distances
// up to 19,000 km. Distance 0 gives the start itself; a line through or past
// the antipode of the start needs no special case. Distances beyond about
// 1.4 million kilometres (an arc of 225 rad), where the rounding of the arc
// exceeds the tolerance, may let the iteration cycle: after 100 passes it
// throws FloatFault::InvalidOperation; so does a distance beyond the range of
// double.
// Cost: dominated by the Extended steps, which run on the x87 unit: the sines
// and cosines of the start latitude, the azimuth and the first arc, and the
// arctangents of the end latitude and the back azimuth take about half of the
// call (an x87 sine and cosine takes about three times as long as a double
// sincos, an x87 arctangent a little more). Each pass of the arc iteration
// costs one double sincos and a short series.
void VincentyDirect(Extended lat1, Extended lon1, Extended azimuth, Extended distance,
                    DistanceUnit unit, Extended& lat2, Extended& lon2, Extended& backAzimuth);

// The rhumb line (loxodrome, a course of constant bearing) between two points
// on the sphere of radius EquatorialRadiusKm, taking the shorter way across
// the 180 degree meridian.
//   lat1, lat2: degrees in [-90, 90]; lon1, lon2: degrees, any value.
//   unit: 0 statute miles (x 0.00062137 per metre), 1 kilometres, 2 nautical
//     miles (x 0.00053996 per metre); any other value metres.
//   bearing: the constant bearing from the first point to the second,
//     degrees in (-180, 180]: west courses are negative, due south is 180.
// Returns the distance, >= 0. Coincident points (also a whole number of turns
// apart in longitude) give 0 and bearing 0. Points
// exactly 180 degrees apart in longitude are joined the way of the given
// difference (east for lon2 - lon1 = 180, west for -180). A line to or from a
// pole runs along the meridian in the limit: distance R |dphi|, bearing 0
// northward and 180 southward (0 between two points at one pole). A latitude
// beyond +-90 degrees throws FloatFault::InvalidOperation.
// Cost of the formula: on a nearly east-west course q = dphi / dpsi divides
// two small numbers, and the relative error grows to about 1e-16 / |dphi|
// (dphi in radians; 3e-7, or 3 m in 10,000 km, at its worst, just above the
// east-west threshold |dpsi| = 1e-12). Other courses agree with an exact
// solver to about 1e-14.
Extended RhumbLineDistance(Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                           DistanceUnit unit, Extended& bearing);

// The point reached along a rhumb line on the sphere of radius
// EquatorialRadiusKm from a start, a constant bearing and a distance; the
// inverse of RhumbLineDistance (in kilometres exactly, to rounding).
//   lat1: degrees in [-90, 90]; lon1: degrees, any value.
//   bearing: degrees, any value.
//   distance: >= 0, in unit: 0 statute miles (1609.344 m), 1 kilometres,
//     2 nautical miles (1852 m); any other value metres.
//   lat2: degrees in [-90, 90]; lon2: degrees, not reduced (a course across
//     the 180 degree meridian gives a longitude beyond +-180).
// Edges: an east-west course keeps the latitude; distance 0 gives the start.
// A nearly east-west course loses digits as RhumbLineDistance does.
// A course that would pass a pole (or a start beyond +-90 degrees) throws
// FloatFault::InvalidOperation. At a pole (start or end) only a course along
// the meridian (bearing a multiple of 180 degrees) has a longitude, lon1;
// any other bearing winds round the pole without end and throws
// FloatFault::DivisionByZero.
void RhumbLineDestination(Extended lat1, Extended lon1, Extended bearing, Extended distance,
                          DistanceUnit unit, Extended& lat2, Extended& lon2);

// ---- The geodesic on any ellipsoid (Karney 2013) ----------------------------
//
// Notation of this section: all values are double. lat latitude and lon
// longitude in degrees (north and east positive), azi azimuth in degrees
// clockwise from north; a suffix 1 names the first point, 2 the second, and
// a pair 12 a quantity from the first to the second: s12 the distance in
// metres, a12 the arc on the auxiliary sphere in degrees, m12 the reduced
// length in metres, M12 and M21 the geodesic scales (dimensionless), S12 the
// area in square metres between the geodesic and the equator: that of the
// quadrilateral (lat1, lon1), (0, lon1), (0, lon2), (lat2, lon2), counted
// positive counter-clockwise, as GeographicLib's. After C. F. F. Karney,
// "Algorithms for geodesics", J. Geodesy 87 (2013) 43-55; accurate to
// round-off: on WGS84 and |f| up to 1/150, s12, m12 and the direct problem's
// end point agree with GeographicLib within 10 nm, azimuths within 1e-12
// degrees and S12 within 1 m^2, except where 10 nm of the end point turn the
// line further (near the antipode, at the end of a line next to a pole, on
// lines under a micrometre); see bench/GeoRoute_geodesic_accuracy.cpp.

// An ellipsoid of revolution: equatorial radius a in metres and flattening f
// (f > 0 oblate, f < 0 prolate, f = 0 a sphere). A value of some 50 doubles:
// it holds the series coefficients of its third flattening, computed once.
//   a: > 0 with a^2 a finite normal double (about 1.5e-154 to 1.3e154 m), so
//     that areas are finite.
//   f: finite and |f| <= MaxFlattening = 1/50. The series in the third
//     flattening n = f / (2 - f) are carried to sixth order: errors of about
//     15 nm for WGS84, 25 nm at |f| = 1/100 and 30 nm at 1/50 (they grow as
//     n^7 beyond: 10 um at 1/20, hence the bound).
// Otherwise throws std::invalid_argument naming the value and the range.
class Ellipsoid {
public:
    static constexpr double MaxFlattening = 1.0 / 50;
    static constexpr int SeriesOrder = 6;

    Ellipsoid(double a, double f);

    double a() const { return a_; }
    double f() const { return f_; }
    double b() const { return b_; }     // polar radius a (1 - f)
    double n() const { return n_; }     // third flattening f / (2 - f)
    double e2() const { return e2_; }   // eccentricity squared f (2 - f)
    double ep2() const { return ep2_; } // second eccentricity squared e2 / (1 - f)^2
    double c2() const { return c2_; }   // authalic radius squared, m^2

    // Coefficients of the longitude and area series, as polynomials in eps
    // (Karney's eps = (sqrt(1 + k^2) - 1) / (sqrt(1 + k^2) + 1)) with this
    // ellipsoid's n put in: A3 = sum A3x[j] eps^j; C3[l] (l = 1..5) and C4[l]
    // (l = 0..5) in triangular rows, see GeoRouteGeodesic.cpp.
    static constexpr int A3Count = SeriesOrder;
    static constexpr int C3Count = SeriesOrder * (SeriesOrder - 1) / 2;
    static constexpr int C4Count = SeriesOrder * (SeriesOrder + 1) / 2;
    const double* A3x() const { return A3x_; }
    const double* C3x() const { return C3x_; }
    const double* C4x() const { return C4x_; }

private:
    double a_, f_, b_, n_, e2_, ep2_, c2_;
    double A3x_[A3Count], C3x_[C3Count], C4x_[C4Count];
};
const Ellipsoid& WGS84(); // a = 6378137 m, f = 1/298.257223563
const Ellipsoid& GRS80(); // a = 6378137 m, f = 1/298.257222101

// Which optional outputs to compute (s12, azi1, azi2, a12 and the positions
// are always there); bits, to be or'ed.
enum GeodesicOutputs : unsigned {
    GeodesicStandard = 0,
    GeodesicReducedLength = 1u << 0, // m12
    GeodesicScale = 1u << 1,         // M12, M21
    GeodesicArea = 1u << 2,          // S12
    GeodesicAll = 7u,
};

// One solved geodesic; outputs not asked for are 0. azi1, azi2 in
// [-180, 180] (azi2 the azimuth of travel at the second point); lat2 in
// [-90, 90]. The direct problem returns lat1, lon1 as given and azi1 reduced
// to [-180, 180].
struct Geodesic {
    double lat1, lon1, azi1, lat2, lon2, azi2, s12, a12, m12, M12, M21, S12;
};

// The inverse problem: the shortest geodesic between two points.
//   lat1, lat2: degrees in [-90, 90]; lon1, lon2: any finite degrees (only
//     lon2 - lon1 modulo a turn counts; lat1, lon1, lat2, lon2 are returned
//     as given, the longitudes reduced to [-180, 180)).
// Every pair of points is answered. Coincident points give s12 = 0 and the
// azimuths of a meridian (0); exact antipodes give the meridian line through
// a pole (or, on a prolate ellipsoid, the equator) and s12 the half
// meridian; at a pole the azimuth is measured from the meridian of the
// longitude given there. Newton's method on the azimuth (from the astroid's
// guess for nearly antipodal points) works inside a bracket that bisection
// narrows whenever a step would leave it, so it ends for every line: in 2 to
// 4 passes on most, after at most 83.
// Cost: bounded per call, one evaluation of the series a Newton pass;
// bench/GeoRoute_geodesic_bench.cpp measures it beside GeographicLib's.
// Throws Platform::FloatFault::InvalidOperation() for a non-finite input or
// a latitude outside [-90, 90].
Geodesic GeodesicInverse(const Ellipsoid& e, double lat1, double lon1, double lat2, double lon2,
                         unsigned outputs = GeodesicStandard);

// The points of an inverse problem: lat1, lon1, lat2, lon2 in degrees.
using GeodesicPoints = std::array<double, 4>;

// GeodesicInverse of two lines, the same results to the bit: their Newton
// passes take turns, which overlaps the latency of one line's square roots,
// divisions and arc tangents with the other's work (some 12% less time than
// two calls). Throws as GeodesicInverse if either line is refused.
std::array<Geodesic, 2> GeodesicInversePair(const Ellipsoid& e, const GeodesicPoints& line0,
                                            const GeodesicPoints& line1,
                                            unsigned outputs = GeodesicStandard);

// The direct problem from a distance s12 (metres, any finite value; negative
// goes backwards) or an arc a12 (degrees, any finite value).
//   lat1: [-90, 90]; lon1, azi1: any finite degrees (at a pole azi1 is
//     measured from the meridian of lon1).
//   unroll: false reduces lon2 to [-180, 180); true gives lon2 with lon2 -
//     lon1 the longitude swept along the line (GeographicLib's LONG_UNROLL).
// Throws Platform::FloatFault::InvalidOperation() for a non-finite input, a
// latitude outside [-90, 90], or an arc whose distance is beyond the range
// of double (|a12| above about 1e302 degrees).
// Cost: bounded per call, one evaluation of the series, no iteration.
Geodesic GeodesicDirect(const Ellipsoid& e, double lat1, double lon1, double azi1, double s12,
                        unsigned outputs = GeodesicStandard, bool unroll = false);
Geodesic GeodesicArcDirect(const Ellipsoid& e, double lat1, double lon1, double azi1, double a12,
                           unsigned outputs = GeodesicStandard, bool unroll = false);

// One geodesic from a start and an azimuth, its series coefficients computed
// once, for many points along it (GeodSolve -L, -I; routes, waypoints).
// Each Position costs about half a direct problem.
class GeodesicLine {
public:
    // Throws as GeodesicDirect.
    GeodesicLine(const Ellipsoid& e, double lat1, double lon1, double azi1,
                 unsigned outputs = GeodesicAll);
    // The geodesic through two points (the inverse problem's line, its
    // azimuth azi1); Distance() and Arc() give s13 and a13 of the second
    // point. Throws as GeodesicInverse.
    static GeodesicLine Through(const Ellipsoid& e, double lat1, double lon1, double lat2,
                                double lon2, unsigned outputs = GeodesicAll);

    // The point at distance s12 (metres) or arc a12 (degrees) from the start;
    // any finite value. unroll and the faults as GeodesicDirect.
    Geodesic Position(double s12, bool unroll = false) const;
    Geodesic ArcPosition(double a12, bool unroll = false) const;

    double Latitude() const { return lat1_; }
    double Longitude() const { return lon1_; }
    double Azimuth() const { return azi1_; }
    double Distance() const { return s13_; } // s13 for Through, 0 otherwise
    double Arc() const { return a13_; }      // a13 for Through, 0 otherwise

private:
    static constexpr int Order = Ellipsoid::SeriesOrder;
    GeodesicLine() = default;
    void Init(const Ellipsoid& e, double lat1, double lon1, double azi1, double salp1, double calp1,
              unsigned outputs);
    Geodesic At(bool arcMode, double s12a12, bool unroll) const;

    double a_, f_, b_, c2_, f1_;
    unsigned outputs_;
    double lat1_, lon1_, azi1_, salp1_, calp1_, salp0_, calp0_, k2_, dn1_;
    double ssig1_, csig1_, somg1_, comg1_, stau1_, ctau1_;
    double A1m1_, A2m1_, A3c_, A4_, B11_, B21_, B31_, B41_;
    double C1a_[Order + 1], C1pa_[Order + 1], C2a_[Order + 1], C3a_[Order], C4a_[Order];
    double s13_ = 0, a13_ = 0;
};

// Perimeter (metres) and area (square metres) of a polygon with geodesic
// edges (GeographicLib's Planimeter): the vertices in order, the last joined
// to the first. The area is positive for a counter-clockwise traversal and
// is the signed area in (-A/2, A/2] of the whole ellipsoid's A, so a polygon
// taken clockwise gives its area negative; polygons around a pole and across
// the antimeridian are right. Fewer than two vertices give 0 and 0.
//   lats, lons: the same length (else std::invalid_argument); degrees as for
//     GeodesicInverse.
struct PolygonArea {
    double perimeter, area;
    std::size_t vertices;
};
PolygonArea GeodesicPolygonArea(const Ellipsoid& e, std::span<const double> lats,
                                std::span<const double> lons);

// ---- The rhumb line on any ellipsoid -----------------------------------------
//
// A rhumb line (loxodrome) keeps one azimuth azi12: a straight line on
// Mercator's chart. Notation and units as for the geodesic above; S12 is the
// area between the line and the equator (positive for an eastbound line in
// the north, as GeographicLib's Rhumb). Accurate to round-off on
// |f| <= 1/50 (the series are carried until their terms fall below 2^-60):
// s12 to a few nanometres, azi12 to 1e-13 degrees, nearly east-west courses
// included (the course along a parallel is the limit of its neighbours).
// The series of an ellipsoid are computed at the first call with it on a
// thread (the cost of some hundreds of calls) and kept for the last four
// ellipsoids used there.
struct Rhumb {
    double lat1, lon1, azi12, lat2, lon2, s12, S12;
};

// The rhumb line between two points, the shorter way in longitude.
//   lat1, lat2: degrees in [-90, 90]; lon1, lon2: any finite degrees
//     (returned as given; only lon2 - lon1 modulo a turn counts, reduced to
//     [-180, 180]; exactly half a turn goes the way of the difference of the
//     longitudes reduced to [-180, 180]: 0 to 180 east, 0 to -180 west).
// Returns azi12 in [-180, 180] (atan2 of lambda12 and psi12: 0 northward,
// +-90 along a parallel, 0 for coincident points), s12 >= 0 and S12.
// Edges: a line with an end at a pole is the limit of its neighbours, the
// meridian (azi12 0 or 180, s12 the meridian arc; a constant course other
// than the meridian would wind round the pole without end), and its S12
// holds the pole's cap between the two meridians, c^2 lambda12; two points
// at one pole are 0 m apart on the course +-90 (east or west). GeographicLib
// treats a pole as a latitude a hair short of it and gives a slightly
// different azimuth, distance and area there.
// Throws Platform::FloatFault::InvalidOperation() for a non-finite input or
// a latitude outside [-90, 90].
Rhumb RhumbInverse(const Ellipsoid& e, double lat1, double lon1, double lat2, double lon2);

// The point at distance s12 along the rhumb line from a start on azimuth
// azi12.
//   lat1: degrees in [-90, 90]; lon1, azi12: any finite degrees; s12: metres,
//     any finite value (negative goes backwards).
//   unroll: false reduces lon2 to [-180, 180); true gives lon2 with lon2 -
//     lon1 the longitude swept (many turns on a course close to east-west
//     near a pole).
// Returns lat2, lon2 and S12 (azi12 and s12 as given).
// Edges: s12 = 0 gives the start; an east-west course keeps the latitude
// exactly; a meridian course into a pole ends there with lon2 = lon1.
// Throws Platform::FloatFault("The rhumb line reaches a pole after N m"),
// N the distance to the pole with three decimals, when the course would
// pass a pole, or reach one on a course other than a meridian (where the
// longitude would have no end); from a pole, any course other than along a
// meridian throws as well (it winds round the pole without end). A
// non-finite input or a latitude outside [-90, 90] throws
// Platform::FloatFault::InvalidOperation().
Rhumb RhumbDirect(const Ellipsoid& e, double lat1, double lon1, double azi12, double s12,
                  bool unroll = false);

// Perimeter and area of a polygon with rhumb-line edges, with the
// conventions of GeodesicPolygonArea (counter-clockwise positive, the signed
// area in (-A/2, A/2], polygons around a pole and across the antimeridian
// right; an edge to a pole runs along the meridian). Each edge costs one
// RhumbInverse.
PolygonArea RhumbPolygonArea(const Ellipsoid& e, std::span<const double> lats,
                             std::span<const double> lons);

// ---- The window's formulae on any ellipsoid -----------------------------------
// The command line's --method vincenty and its Andoyer distance: the
// window's routines with the ellipsoid given, distances in metres. The
// window's own routines call the same code with their constants, so that
// their figures stay as they were.

// Vincenty's inverse problem, as VincentyInverse, on e (its a, b and f in
// Extended): s12 in metres, azi1 and azi2 in [0, 360) (the final bearing of
// travel). Returns false, with nothing written and no message shown, where
// the iteration does not converge (nearly antipodal points; on WGS84 where
// VincentyInverse shows "No convergence").
bool VincentyInverse(const Ellipsoid& e, Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                     Extended& s12, Extended& azi1, Extended& azi2);

// Vincenty's direct problem, as VincentyDirect, on e, for s12 metres (>= 0):
// lat2, lon2 (unrolled as VincentyDirect's) and backAzimuth in (0, 360].
// Faults as VincentyDirect.
void VincentyDirect(const Ellipsoid& e, Extended lat1, Extended lon1, Extended azimuth,
                    Extended s12, Extended& lat2, Extended& lon2, Extended& backAzimuth);

// Andoyer's approximation, as EllipsoidDistance, on the sphere of radius
// e.a() corrected by e.f(): metres, with the same accuracy relative to the
// geodesic.
Extended EllipsoidDistance(const Ellipsoid& e, Extended lat1, Extended lon1, Extended lat2,
                           Extended lon2);

// ---- The end-point tab's computation ------------------------------------------
// What the window's end-point tab shows of a route, computed here so that the
// window and the command line show the same values from the same steps.

// The end of a route: its position and the two bearings shown there.
struct EndPoint {
    Extended lat2 = 0, lon2 = 0; // degrees, as the routine gives them (not reduced)
    Extended finalBearing = 0;   // the bearing of travel on arrival
    Extended reverseBearing = 0; // the bearing from the end back along the route
};

// The end of the geodesic by VincentyDirect (same arguments): the final
// bearing is backAzimuth − 180, in (−180, 180]; the reverse bearing is
// backAzimuth, in (0, 360]. Faults as VincentyDirect.
EndPoint GreatCircleEndPoint(Extended lat1, Extended lon1, Extended azimuth, Extended distance,
                             DistanceUnit unit);

// The end of the rhumb line by RhumbLineDestination (same arguments): the
// final bearing is the bearing as given (a rhumb line keeps it, not reduced:
// 400 stays 400); the reverse bearing is that bearing − 180. Faults as
// RhumbLineDestination.
EndPoint RhumbLineEndPoint(Extended lat1, Extended lon1, Extended bearing, Extended distance,
                           DistanceUnit unit);

// The reverse of a final bearing in degrees, as the distance tab shows it:
// finalBearing + 180, less 360 only when that sum is above 360 (a sum of
// exactly 360 stays 360). A final bearing in [0, 360) gives (0, 360]; one in
// (−180, 180] gives (0, 360] too, never reduced.
Extended ReverseOfFinal(Extended finalBearing);

// A negative bearing in degrees raised by whole turns into [0, 360) (in one
// step, so that a huge one does not take as many passes as turns); a bearing
// of 0 or more stays as it is (400 stays 400).
Extended RaisedToPositive(Extended bearing);

// The number of route points for an item of the window's steps group: items
// 0 to 3 give 1, 2, 10 and 100; any other item 1.
int RouteStepCount(int stepsItem);

// The distance from the start of point i (1 to steps) of a route of the given
// length: (distance / steps) × i, each point measured from the start along
// the one route (not the end of a chain of legs); point steps is the end.
Extended RouteStepDistance(Extended distance, int steps, int i);

} // namespace GeoRoute
GEOMARK_API_END
