// SPDX-License-Identifier: MIT
// The accuracy of GeoRoute's geodesic against GeographicLib on the same
// ellipsoid: LINES lines of each kind (default 10^6 in all, split evenly) on
// WGS84 and on f = -1/150 and 1/150, and a table of the largest errors.
//   georoute_geodesic_accuracy [LINES [SEED]]
// Columns: inverse s12 (nm), azimuths (degrees), m12 (nm), M12/M21, S12 (m^2);
// direct end point (nm), azi2 (degrees), m12 (nm), M12/M21, S12 (m^2).
#include "GeodesicSamples.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace GeodesicSamples;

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
    constexpr double nm = 1e-9;
    for (const Model& m : models) {
        const GeoRoute::Ellipsoid e(m.a, m.f);
        const GeographicLib::Geodesic reference(m.a, m.f);
        std::printf("%s, %zu lines per kind\n", m.name, perKind);
        std::printf("%-18s %8s %9s %8s %9s %9s | %8s %9s %8s %9s %9s\n", "kind", "s12/nm",
                    "azi/deg", "m12/nm", "M", "S12/m2", "pos/nm", "azi2/deg", "m12/nm", "M",
                    "S12/m2");
        Errors all;
        for (Kind kind : Kinds) {
            Errors worst;
            for (const Line& l : SampleLines(kind, perKind, seed, reference))
                worst.Merge(Compare(e, reference, l));
            all.Merge(worst);
            std::printf("%-18s %8.2f %9.2e %8.2f %9.2e %9.2e | %8.2f %9.2e %8.2f %9.2e %9.2e\n",
                        KindName(kind).c_str(), worst.s12 / nm, worst.azi, worst.m12 / nm, worst.M,
                        worst.S12, worst.position / nm, worst.dazi2, worst.dm12 / nm, worst.dM,
                        worst.dS12);
        }
        std::printf("%-18s %8.2f %9.2e %8.2f %9.2e %9.2e | %8.2f %9.2e %8.2f %9.2e %9.2e\n\n",
                    "all", all.s12 / nm, all.azi, all.m12 / nm, all.M, all.S12, all.position / nm,
                    all.dazi2, all.dm12 / nm, all.dM, all.dS12);
    }
    return 0;
}
