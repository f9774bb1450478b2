// SPDX-License-Identifier: MIT
// The ellipsoidal rhumb line and rhumb polygons against GeographicLib's
// Rhumb and PolygonAreaRhumb on WGS84 and on f = 1/150 and -1/150, on random
// inputs with fixed seeds: lines uniform on the area, nearly east-west
// courses, short lines; polygons small and large, round the poles and
// across the antimeridian. Each test prints its maximum differences.
//
// GeographicLib's rhumb line errs by a few nanometres on short lines, and
// on direct lines by 50 nm at 85 degrees and up to about 10 micrometres
// within a few hundred metres of a pole (the other test file holds such
// lines against 40-digit values); the direct comparison keeps both ends
// within 80 degrees, and neither side takes a pole as a vertex (GeographicLib takes a
// pole as a latitude a hair short of it).
#include "GeoRoute.h"

#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

using namespace GeoRoute;

namespace {

constexpr double Degree = std::numbers::pi / 180;
constexpr double DistanceTolerance = 30e-9; // metres
constexpr double AreaTolerance = 0.5;       // square metres, or 1e-14 relative
constexpr double DirectLatitudeLimit = 80;
constexpr int LinesPerEllipsoid = 40000;

struct Flattening {
    const char* name;
    double f;
};
const Flattening Flattenings[] = {
    {"WGS84", 1 / 298.257223563}, {"1/150", 1.0 / 150}, {"-1/150", -1.0 / 150}};

// The kinds of line: uniform on the area, nearly east-west (a latitude
// difference of 1e-7 to 1e-15 degrees), along a parallel, short (100 m).
enum class Kind { Uniform, NearlyEastWest, Parallel, Short, Count };

struct Sample {
    double lat1, lon1, lat2, lon2;
};

class Lines {
public:
    explicit Lines(unsigned seed) : engine_(seed) {}
    Sample Next(Kind kind) {
        Sample s{Latitude(), Uniform(-180, 180), Latitude(), Uniform(-180, 180)};
        switch (kind) {
        case Kind::NearlyEastWest:
            s.lat2 =
                std::clamp(s.lat1 + Uniform(-1, 1) * std::pow(10, Uniform(-15, -7)), -89.0, 89.0);
            break;
        case Kind::Parallel:
            s.lat2 = s.lat1;
            break;
        case Kind::Short:
            s.lat2 = std::clamp(s.lat1 + Uniform(-1e-3, 1e-3), -89.999, 89.999);
            s.lon2 = s.lon1 + Uniform(-1e-3, 1e-3);
            break;
        default:
            break;
        }
        // GeographicLib's poles are not ours.
        s.lat1 = std::clamp(s.lat1, -89.999, 89.999);
        s.lat2 = std::clamp(s.lat2, -89.999, 89.999);
        return s;
    }
    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(engine_);
    }
    double Latitude() { return std::asin(Uniform(-1, 1)) / Degree; }

private:
    std::mt19937_64 engine_;
};

struct Worst {
    double value = 0;
    Sample at{};
    void Note(double v, const Sample& s) {
        if (v > value) {
            value = v;
            at = s;
        }
    }
};

TEST(RhumbReference, InverseAndDirectAgreeWithGeographicLib) {
    for (const Flattening& flattening : Flattenings) {
        const Ellipsoid e(6378137, flattening.f);
        const GeographicLib::Rhumb reference(6378137, flattening.f, false);
        Lines lines(2027);
        Worst s12, lateral, S12, position;
        for (int i = 0; i < LinesPerEllipsoid; ++i) {
            const Kind kind = static_cast<Kind>(i % static_cast<int>(Kind::Count));
            const Sample p = lines.Next(kind);
            double s, azi, S;
            reference.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s, azi, S);
            const Rhumb r = RhumbInverse(e, p.lat1, p.lon1, p.lat2, p.lon2);
            s12.Note(std::fabs(r.s12 - s), p);
            lateral.Note(s * std::fabs(std::remainder(r.azi12 - azi, 360.0)) * Degree, p);
            S12.Note(std::fabs(r.S12 - S) / std::max(1.0, 1e-14 * std::fabs(S) / AreaTolerance), p);
            if (std::max(std::fabs(p.lat1), std::fabs(p.lat2)) > DirectLatitudeLimit) continue;
            double lat2, lon2, S2;
            reference.Direct(p.lat1, p.lon1, azi, s, lat2, lon2, S2);
            const Rhumb d = RhumbDirect(e, p.lat1, p.lon1, azi, s);
            const double metresPerDegree = e.a() * Degree;
            position.Note(std::hypot((d.lat2 - lat2) * metresPerDegree,
                                     std::remainder(d.lon2 - lon2, 360.0) * metresPerDegree *
                                         std::cos(lat2 * Degree)),
                          p);
        }
        std::printf("%s: s12 %.3g m, azi12 x s12 %.3g m, S12 %.3g m2, direct position %.3g m\n",
                    flattening.name, s12.value, lateral.value, S12.value, position.value);
        for (const Worst* w : {&s12, &lateral, &position})
            EXPECT_LE(w->value, DistanceTolerance)
                << flattening.name << " at " << w->at.lat1 << " " << w->at.lon1 << " " << w->at.lat2
                << " " << w->at.lon2;
        EXPECT_LE(S12.value, AreaTolerance) << flattening.name;
    }
}

// A polygon of count vertices scattered round a centre; with spread beyond
// 180 degrees of longitude it winds round a pole.
std::vector<Sample> Polygon(Lines& lines, int count, double lat, double lon, double size,
                            bool aroundPole) {
    std::vector<Sample> vertices;
    for (int i = 0; i < count; ++i) {
        const double turn = (i + lines.Uniform(0, 0.5)) / count;
        Sample v{};
        if (aroundPole) {
            v.lat1 = lat + lines.Uniform(-size, size);
            v.lon1 = lon + 360 * turn;
        } else {
            v.lat1 = lat + size * std::sin(2 * std::numbers::pi * turn) * lines.Uniform(0.5, 1);
            v.lon1 = lon + size * std::cos(2 * std::numbers::pi * turn) * lines.Uniform(0.5, 1);
        }
        v.lat1 = std::clamp(v.lat1, -89.9, 89.9);
        vertices.push_back(v);
    }
    if (lines.Uniform(0, 1) < 0.5) std::reverse(vertices.begin(), vertices.end());
    return vertices;
}

TEST(RhumbReference, PolygonAreasAgreeWithPolygonAreaRhumb) {
    for (const Flattening& flattening : Flattenings) {
        const Ellipsoid e(6378137, flattening.f);
        const GeographicLib::Rhumb rhumb(6378137, flattening.f, false);
        Lines lines(77);
        double worstRelative = 0, worstPerimeter = 0;
        for (int i = 0; i < 400; ++i) {
            const bool aroundPole = i % 4 == 3;
            const double size = aroundPole ? 10 : std::pow(10, lines.Uniform(-3, 1.5));
            const double lat = aroundPole ? (i % 8 == 3 ? 75 : -75) : lines.Uniform(-70, 70);
            // Every eighth polygon sits on the antimeridian.
            const double lon = i % 8 == 1 ? 180 : lines.Uniform(-180, 180);
            const auto vertices = Polygon(lines, 3 + static_cast<int>(lines.Uniform(0, 30)), lat,
                                          lon, size, aroundPole);
            GeographicLib::PolygonAreaRhumb reference(rhumb);
            std::vector<double> lats, lons;
            for (const Sample& v : vertices) {
                reference.AddPoint(v.lat1, v.lon1);
                lats.push_back(v.lat1);
                lons.push_back(v.lon1);
            }
            double perimeter, area;
            reference.Compute(false, true, perimeter, area);
            const PolygonArea mine = RhumbPolygonArea(e, lats, lons);
            const double difference = std::fabs(mine.area - area);
            worstRelative = std::max(worstRelative, difference / std::fabs(area));
            worstPerimeter = std::max(worstPerimeter, std::fabs(mine.perimeter - perimeter));
            EXPECT_LE(difference, std::max(0.1, 1e-9 * std::fabs(area)))
                << flattening.name << " polygon " << i << ": " << mine.area << " against " << area;
            EXPECT_EQ(mine.vertices, vertices.size());
        }
        std::printf("%s polygons: area %.3g relative, perimeter %.3g m\n", flattening.name,
                    worstRelative, worstPerimeter);
        EXPECT_LE(worstPerimeter, 1e-6);
    }
}

} // namespace
