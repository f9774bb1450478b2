// SPDX-License-Identifier: MIT
// The accuracy of GeoRoute's geodesic against GeographicLib on the same
// ellipsoid: LINES lines of each kind (default 10^6 in all, split evenly) on
// WGS84 and on f = -1/150 and 1/150, and a table of the largest errors.
//   georoute_geodesic_accuracy [LINES [SEED [EXACT]]]
// Columns: inverse s12 (nm), azimuths (degrees; raw and beyond what 10 nm of
// the end point explains, see tests/maths/GeodesicSamples.h), m12 (nm),
// M12/M21, S12 (m^2; raw and beyond); direct end point (nm), azi2 (degrees,
// raw and beyond), m12 (nm), M12/M21, S12 (m^2, raw and beyond).
// With EXACT lines of each kind, a second table holds both solvers against
// GeographicLib's GeodesicExact (elliptic integrals, not the series): the
// error of s12 and the miss of the line that the azimuth azi1 gives (the
// exact direct problem from point 1 on azi1 and the exact s12, its distance
// from point 2), each the largest for GeoRoute and for GeographicLib.
// The miss measures an azimuth where it is ill-conditioned.
#include "GeodesicSamples.h"

#include <GeographicLib/GeodesicExact.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace GeodesicSamples;

namespace {

constexpr double nm = 1e-9;

void Print(const char* kind, const Errors& w) {
    std::printf("%-17s %6.2f %8.1e %8.1e %6.2f %8.1e %8.1e %8.1e | %6.2f %8.1e %8.1e %6.2f %8.1e "
                "%8.1e %8.1e\n",
                kind, w.s12 / nm, w.azi, w.aziBeyond, w.m12 / nm, w.M, w.S12, w.S12Beyond,
                w.position / nm, w.dazi2, w.dazi2Beyond, w.dm12 / nm, w.dM, w.dS12, w.dS12Beyond);
}

// Against GeodesicExact: s12 errors and misses of the azimuth (metres) of
// GeoRoute ([0]) and GeographicLib ([1]).
struct ExactErrors {
    double s12[2] = {0, 0}, miss[2] = {0, 0};
};

void CompareExact(const GeoRoute::Ellipsoid& e, const GeographicLib::Geodesic& series,
                  const GeographicLib::GeodesicExact& exact, const Line& l, ExactErrors& worst) {
    double s12, azi1, azi2;
    exact.Inverse(l.lat1, l.lon1, l.lat2, l.lon2, s12, azi1, azi2);
    const GeoRoute::Geodesic g = GeoRoute::GeodesicInverse(e, l.lat1, l.lon1, l.lat2, l.lon2);
    double rs12, razi1, razi2;
    series.Inverse(l.lat1, l.lon1, l.lat2, l.lon2, rs12, razi1, razi2);
    const double s[2] = {g.s12, rs12}, azi[2] = {g.azi1, razi1};
    for (int i = 0; i < 2; ++i) {
        worst.s12[i] = std::max(worst.s12[i], std::fabs(s[i] - s12));
        double lat2, lon2, a2, miss;
        exact.Direct(l.lat1, l.lon1, azi[i], s12, lat2, lon2, a2);
        exact.Inverse(lat2, lon2, l.lat2, l.lon2, miss);
        worst.miss[i] = std::max(worst.miss[i], miss);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t total = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20130101;
    const std::size_t perKind = total / std::size(Kinds);
    const std::size_t exactPerKind = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 0;
    struct Model {
        const char* name;
        double a, f;
    };
    const Model models[] = {{"WGS84", 6378137, 1 / 298.257223563},
                            {"f = -1/150", 6378137, -1.0 / 150},
                            {"f = 1/150", 6378137, 1.0 / 150}};
    for (const Model& m : models) {
        const GeoRoute::Ellipsoid e(m.a, m.f);
        const GeographicLib::Geodesic reference(m.a, m.f);
        std::printf("%s, %zu lines per kind\n", m.name, perKind);
        std::printf("%-17s %6s %8s %8s %6s %8s %8s %8s | %6s %8s %8s %6s %8s %8s %8s\n", "kind",
                    "s12", "azi", "beyond", "m12", "M", "S12", "beyond", "pos", "azi2", "beyond",
                    "m12", "M", "S12", "beyond");
        Errors all;
        for (Kind kind : Kinds) {
            Errors worst;
            for (const Line& l : SampleLines(kind, perKind, seed, reference))
                worst.Merge(Compare(e, reference, l));
            all.Merge(worst);
            Print(KindName(kind).c_str(), worst);
        }
        Print("all", all);
        std::printf("\n");
        if (exactPerKind == 0) continue;
        const GeographicLib::GeodesicExact exact(m.a, m.f);
        std::printf("%s against GeodesicExact, %zu lines per kind (nm)\n", m.name, exactPerKind);
        std::printf("%-17s %10s %10s %10s %10s\n", "kind", "s12", "GL s12", "azi miss", "GL miss");
        for (Kind kind : Kinds) {
            ExactErrors worst;
            for (const Line& l : SampleLines(kind, exactPerKind, seed, reference))
                CompareExact(e, reference, exact, l, worst);
            std::printf("%-17s %10.2f %10.2f %10.2f %10.2f\n", KindName(kind).c_str(),
                        worst.s12[0] / nm, worst.s12[1] / nm, worst.miss[0] / nm,
                        worst.miss[1] / nm);
        }
        std::printf("\n");
    }
    return 0;
}
