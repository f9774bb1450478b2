// SPDX-License-Identifier: MIT
// The accuracy of GeoRoute's geodesic against GeographicLib on the same
// ellipsoid: LINES lines of each kind (default 10^6 in all, split evenly) on
// WGS84 and on f = -1/150 and 1/150, and a table of the largest errors.
//   georoute_geodesic_accuracy [LINES [SEED]]
// Columns: inverse s12 (nm), azimuths (degrees; raw and beyond what 10 nm of
// the end point explains, see tests/maths/GeodesicSamples.h), m12 (nm),
// M12/M21, S12 (m^2; raw and beyond); direct end point (nm), azi2 (degrees,
// raw and beyond), m12 (nm), M12/M21, S12 (m^2, raw and beyond).
#include "GeodesicSamples.h"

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

} // namespace

int main(int argc, char** argv) {
    const std::size_t total = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20130101;
    const std::size_t perKind = total / std::size(Kinds);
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
    }
    return 0;
}
