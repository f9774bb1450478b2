// SPDX-License-Identifier: MIT
// Test support: fixed-seed samples of geodesic lines by kind (random, nearly
// antipodal, near a pole, shorter than a metre, equatorial, meridional) and
// their comparison with GeographicLib, for the differential test and the
// accuracy program (bench/GeoRoute_geodesic_accuracy.cpp).
//
// Errors are in metres (s12, m12 and the distance between the direct
// problems' end points), degrees (azimuths), square metres (S12) and plain
// numbers (M12, M21); each Errors keeps the largest of its lines.
//
// Azimuths (and with them S12 = c^2 (alp2 - alp1) + ...) are ill-conditioned
// near the antipode, where an error d at the end point turns the line by
// d / m12 radians, and at the end of a line next to a pole, where it turns
// the azimuth by d / (a cos lat2) (by any angle at the pole itself, where the
// azimuth goes with the meridian given, and on a line shorter than d). The "beyond" errors are what
// remains of an azimuth or area error after that allowance for d = 10 nm, the size of both solvers'
// errors in the end point: the measure of a solver's own error there. (Both azimuths then miss the
// end point by nanometres.)
#pragma once

#include "GeoRoute.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace GeodesicSamples {

enum class Kind { Random, NearlyAntipodal, NearPole, Short, Equatorial, Meridional };
inline constexpr Kind Kinds[] = {Kind::Random, Kind::NearlyAntipodal, Kind::NearPole,
                                 Kind::Short,  Kind::Equatorial,      Kind::Meridional};

inline std::string KindName(Kind kind) {
    switch (kind) {
    case Kind::Random:
        return "random";
    case Kind::NearlyAntipodal:
        return "nearly antipodal";
    case Kind::NearPole:
        return "near a pole";
    case Kind::Short:
        return "shorter than 1 m";
    case Kind::Equatorial:
        return "equatorial";
    default:
        return "meridional";
    }
}

struct Line {
    double lat1, lon1, lat2, lon2;
};

// count lines of one kind, from the seed (the same lines on every run).
// Nearly antipodal: the second point 1e-6 to 1 degree (log-uniform) from the
// first's antipode. Near a pole: both latitudes within a degree of a pole
// (one line in eight exactly at it). Short: 1e-9 to 1 m (log-uniform) in a
// random direction, by the reference's direct problem.
inline std::vector<Line> SampleLines(Kind kind, std::size_t count, std::uint64_t seed,
                                     const GeographicLib::Geodesic& reference) {
    std::mt19937_64 engine(seed ^ (static_cast<std::uint64_t>(kind) << 32));
    std::uniform_real_distribution<double> unit(-1, 1), turn(-180, 180);
    const auto latitude = [&] { return std::asin(unit(engine)) * 90 / std::asin(1.0); };
    const auto logUniform = [&](double low, double high) {
        return low * std::pow(high / low, (unit(engine) + 1) / 2);
    };
    std::vector<Line> lines;
    lines.reserve(count);
    while (lines.size() < count) {
        Line l{latitude(), turn(engine), 0, 0};
        switch (kind) {
        case Kind::Random:
            l.lat2 = latitude();
            l.lon2 = turn(engine);
            break;
        case Kind::NearlyAntipodal: {
            const double d = logUniform(1e-6, 1), theta = turn(engine) * std::asin(1.0) / 90;
            l.lat2 = std::clamp(-l.lat1 + d * std::sin(theta), -90.0, 90.0);
            l.lon2 = l.lon1 + 180 + d * std::cos(theta);
            break;
        }
        case Kind::NearPole: {
            const double pole = unit(engine) < 0 ? -90 : 90;
            const auto nearPole = [&] {
                return unit(engine) < -0.75 ? pole
                                            : pole - std::copysign(logUniform(1e-12, 1), pole);
            };
            l.lat1 = nearPole();
            l.lat2 = unit(engine) < 0 ? nearPole() : -nearPole();
            l.lon2 = turn(engine);
            break;
        }
        case Kind::Short: {
            double azi2;
            reference.Direct(l.lat1, l.lon1, turn(engine), logUniform(1e-9, 1), l.lat2, l.lon2,
                             azi2);
            break;
        }
        case Kind::Equatorial:
            l.lat1 = l.lat2 = 0;
            l.lon2 = turn(engine);
            break;
        case Kind::Meridional:
            l.lat2 = latitude();
            l.lon2 = unit(engine) < 0 ? l.lon1 : l.lon1 + 180;
            break;
        }
        lines.push_back(l);
    }
    return lines;
}

// |x - y| for angles in degrees, modulo a turn.
inline double AngleError(double x, double y) {
    return std::fabs(std::remainder(x - y, 360.0));
}

struct Errors {
    double s12 = 0, azi = 0, a12 = 0, m12 = 0, M = 0, S12 = 0;  // inverse
    double position = 0, dazi2 = 0, dm12 = 0, dM = 0, dS12 = 0; // direct
    double aziBeyond = 0, S12Beyond = 0, dazi2Beyond = 0, dS12Beyond = 0;
    std::size_t lines = 0;

    void Merge(const Errors& o) {
        s12 = std::max(s12, o.s12);
        azi = std::max(azi, o.azi);
        a12 = std::max(a12, o.a12);
        m12 = std::max(m12, o.m12);
        M = std::max(M, o.M);
        S12 = std::max(S12, o.S12);
        position = std::max(position, o.position);
        dazi2 = std::max(dazi2, o.dazi2);
        dm12 = std::max(dm12, o.dm12);
        dM = std::max(dM, o.dM);
        dS12 = std::max(dS12, o.dS12);
        aziBeyond = std::max(aziBeyond, o.aziBeyond);
        S12Beyond = std::max(S12Beyond, o.S12Beyond);
        dazi2Beyond = std::max(dazi2Beyond, o.dazi2Beyond);
        dS12Beyond = std::max(dS12Beyond, o.dS12Beyond);
        lines += o.lines;
    }
};

// The inverse problem of the line and the direct problem from its first
// point on the reference's azimuth and distance, all outputs, against the
// reference. Azimuths are compared where they are defined by the points
// (not at coincident points, where both give a meridian's).
inline Errors Compare(const GeoRoute::Ellipsoid& e, const GeographicLib::Geodesic& reference,
                      const Line& l) {
    using GeographicLib::Geodesic;
    Errors r;
    r.lines = 1;
    double s12, azi1, azi2, m12, M12, M21, S12;
    const double a12 = reference.GenInverse(l.lat1, l.lon1, l.lat2, l.lon2, Geodesic::ALL, s12,
                                            azi1, azi2, m12, M12, M21, S12);
    const GeoRoute::Geodesic g =
        GeoRoute::GeodesicInverse(e, l.lat1, l.lon1, l.lat2, l.lon2, GeoRoute::GeodesicAll);
    r.s12 = std::fabs(g.s12 - s12);
    if (s12 > 0) r.azi = std::max(AngleError(g.azi1, azi1), AngleError(g.azi2, azi2));
    r.a12 = std::fabs(g.a12 - a12);
    r.m12 = std::fabs(g.m12 - m12);
    r.M = std::max(std::fabs(g.M12 - M12), std::fabs(g.M21 - M21));
    r.S12 = std::fabs(g.S12 - S12);
    constexpr double Pi = 3.14159265358979323846, Degree = 180 / Pi;
    constexpr double Allowance = 10e-9; // metres
    // radians; a line shorter than the allowance may point anywhere.
    const double turn = std::fabs(m12) > Allowance ? Allowance / std::fabs(m12) : Pi;
    r.aziBeyond = std::max(0.0, r.azi - turn * Degree);
    r.S12Beyond = std::max(0.0, r.S12 - 2 * e.c2() * turn);

    double lat2, lon2, dazi2, dm12, dM12, dM21, dS12;
    reference.GenDirect(l.lat1, l.lon1, azi1, false, s12, Geodesic::ALL, lat2, lon2, dazi2, s12,
                        dm12, dM12, dM21, dS12);
    const GeoRoute::Geodesic d =
        GeoRoute::GeodesicDirect(e, l.lat1, l.lon1, azi1, s12, GeoRoute::GeodesicAll);
    double gap;
    reference.Inverse(d.lat2, d.lon2, lat2, lon2, gap);
    r.position = gap;
    r.dazi2 = AngleError(d.azi2, dazi2);
    r.dm12 = std::fabs(d.m12 - dm12);
    r.dM = std::max(std::fabs(d.M12 - dM12), std::fabs(d.M21 - dM21));
    r.dS12 = std::fabs(d.S12 - dS12);
    const double axis = e.a() * std::cos(lat2 / Degree); // distance from the axis
    const double turn2 = axis > Allowance ? Allowance / axis : Pi;
    r.dazi2Beyond = std::max(0.0, r.dazi2 - turn2 * Degree);
    r.dS12Beyond = std::max(0.0, r.dS12 - e.c2() * turn2);
    return r;
}

} // namespace GeodesicSamples
