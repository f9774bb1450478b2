// SPDX-License-Identifier: MIT
// geomark for Python, geodesy layer: the GeoRoute and MathsLib routines over
// flat arrays.
//
// Notation as in GeoRoute: lat1, lon1 the start, lat2, lon2 the second or end
// position, azi1, azi2 the azimuths of travel at either end, s12 the
// distance; angles in degrees.
//
// Rule for values without an answer: an element whose inputs are not all
// finite, whose latitude lies beyond ±90°, or where the routine has no
// answer (Vincenty's iteration does not converge, a rhumb line would pass a
// pole) gives nan in every output of that element; the other elements are
// computed as usual. Nothing is shown and nothing is raised for it.
//
// Units: classic=True keeps the window's own factors (0.0006212 miles per
// metre and so on, GeoRoute.h), classic=False the exact ones (the statute
// mile 1609.344 m, the nautical mile 1852 m); code is the window's unit
// (0 miles, 1 kilometres, 2 nautical miles, 3 metres) and metresPerUnit the
// exact factor of the same unit.
#include "Arrays.h"
#include "Messages.h"

#include "GeoRoute.h"
#include "MathsLib.h"
#include "Platform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <tuple>
#include <type_traits>

namespace GeomarkPython {

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double QuarterTurn = 90;
constexpr double HalfTurn = 180;
constexpr double FullTurn = 360;
constexpr double MetresPerKilometre = 1000;
// The window's unit that GeoRoute reads as metres (any value outside 0 to 2).
constexpr int WindowMetres = 3;

struct Unit {
    int code = WindowMetres;  // the window's unit
    double metresPerUnit = 1; // the exact factor
};

bool IsLatitude(double lat) {
    return std::fabs(lat) <= QuarterTurn;
}

// An azimuth of [0, 360) as (-180, 180], GeographicLib's range.
double Signed(double azi) {
    return azi > HalfTurn ? azi - FullTurn : azi;
}

// The pair function of a Map that has none.
struct OneAtATime {};

// f(in, out) for every element of the flat inputs, with out set to nan for
// an element that has a non-finite input, a latitude beyond ±90° at one of
// the positions latitudes names, or that f faults on. pair(in0, in1, out0,
// out1), where given, does two neighbouring elements at once when both are
// defined (where it faults or returns false, f does them one by one).
template <std::size_t In, std::size_t Out, typename F, typename Pair = OneAtATime>
std::array<py::array_t<double>, Out> Map(const std::array<Doubles, In>& inputs,
                                         std::initializer_list<std::size_t> latitudes, int jobs,
                                         const F& f, const Pair& pair = {}) {
    std::size_t n = static_cast<std::size_t>(inputs[0].size());
    for (const Doubles& a : inputs)
        if (static_cast<std::size_t>(a.size()) != n)
            throw py::value_error("operands must be flat arrays of one length");
    std::array<const double*, In> in;
    for (std::size_t k = 0; k < In; ++k)
        in[k] = inputs[k].data();
    std::array<py::array_t<double>, Out> outputs;
    std::array<double*, Out> out;
    for (std::size_t k = 0; k < Out; ++k) {
        outputs[k] = NewArray<double>(n);
        out[k] = outputs[k].mutable_data();
    }
    const std::vector<std::size_t> lats(latitudes);
    // Element i's inputs into x; false if they are not all defined.
    const auto load = [&](std::size_t i, std::array<double, In>& x) {
        bool defined = true;
        for (std::size_t k = 0; k < In; ++k) {
            x[k] = in[k][i];
            defined = defined && std::isfinite(x[k]);
        }
        for (std::size_t k : lats)
            defined = defined && IsLatitude(x[k]);
        return defined;
    };
    const auto store = [&](std::size_t i, bool defined, const std::array<double, Out>& y) {
        for (std::size_t k = 0; k < Out; ++k)
            out[k][i] = defined ? y[k] : Nan;
    };
    // Runs g(), false where it faults.
    const auto guarded = [](const auto& g) {
        try {
            return g();
        } catch (const Platform::FloatFault&) {
            return false;
        }
    };
    ParallelFor(n, jobs, [&](std::size_t begin, std::size_t end) {
        ShownMessages dropped; // "No convergence" and the like: the nan says it
        std::array<double, In> x, x1;
        std::array<double, Out> y, y1;
        for (std::size_t i = begin; i < end; ++i) {
            if constexpr (!std::is_same_v<Pair, OneAtATime>) {
                if (i + 1 < end && load(i, x) && load(i + 1, x1) &&
                    guarded([&] { return pair(x, x1, y, y1); })) {
                    store(i, true, y);
                    store(++i, true, y1);
                    continue;
                }
            }
            const bool defined = load(i, x) && guarded([&] { return f(x, y); });
            store(i, defined, y);
        }
    });
    return outputs;
}

using In4 = std::array<double, 4>;

py::array_t<double> SphereDistance(Doubles lat1, Doubles lon1, Doubles lat2, Doubles lon2,
                                   bool classic, Unit unit, double radius, int jobs) {
    if (!classic && !(std::isfinite(radius) && radius > 0))
        throw py::value_error("radius must be a finite number of metres above 0");
    return Map<4, 1>(
        {lat1, lon1, lat2, lon2}, {0, 2}, jobs, [&](const In4& x, std::array<double, 1>& y) {
            if (classic) {
                const int code = unit.code == WindowMetres ? 1 : unit.code;
                const Extended s = MathsLib::SphereDistance(x[0], x[1], x[2], x[3], code);
                y[0] = static_cast<double>(unit.code == WindowMetres ? s * MetresPerKilometre : s);
                return true;
            }
            // The haversine: exact for coincident points, and
            // for antipodes to the rounding of the clamp.
            const double phi1 = x[0] * M_PI / HalfTurn, phi2 = x[2] * M_PI / HalfTurn;
            const double dphi = phi2 - phi1;
            const double dlambda = std::remainder(x[3] - x[1], FullTurn) * M_PI / HalfTurn;
            const double h = std::pow(std::sin(dphi / 2), 2) +
                             std::cos(phi1) * std::cos(phi2) * std::pow(std::sin(dlambda / 2), 2);
            y[0] = 2 * radius * std::asin(std::sqrt(std::min(1.0, h))) / unit.metresPerUnit;
            return true;
        })[0];
}

// classic: the window's formula and factors; else Andoyer's on e, in units
// of metresPerUnit.
py::array_t<double> AndoyerDistance(Doubles lat1, Doubles lon1, Doubles lat2, Doubles lon2,
                                    bool classic, Unit unit, double a, double f, int jobs) {
    const GeoRoute::Ellipsoid e(a, f);
    return Map<4, 1>(
        {lat1, lon1, lat2, lon2}, {0, 2}, jobs, [&](const In4& x, std::array<double, 1>& y) {
            if (!classic) {
                y[0] = double(GeoRoute::EllipsoidDistance(e, x[0], x[1], x[2], x[3])) /
                       unit.metresPerUnit;
                return true;
            }
            const int code = unit.code == WindowMetres ? 1 : unit.code;
            const Extended s = GeoRoute::EllipsoidDistance(x[0], x[1], x[2], x[3], code);
            y[0] = static_cast<double>(unit.code == WindowMetres ? s * MetresPerKilometre : s);
            return true;
        })[0];
}

// classic: the window's routine, its ellipsoid, factors and azimuths in
// [0, 360); else Vincenty's inverse on e, azimuths in (-180, 180].
py::tuple VincentyInverse(Doubles lat1, Doubles lon1, Doubles lat2, Doubles lon2, bool classic,
                          Unit unit, double a, double f, int jobs) {
    const GeoRoute::Ellipsoid e(a, f);
    const auto out = Map<4, 3>(
        {lat1, lon1, lat2, lon2}, {0, 2}, jobs, [&](const In4& x, std::array<double, 3>& y) {
            Extended azi1 = 0, azi2 = 0, s12 = 0;
            if (!classic) {
                if (!GeoRoute::VincentyInverse(e, x[0], x[1], x[2], x[3], s12, azi1, azi2))
                    return false;
                y = {Signed(double(azi1)), Signed(double(azi2)), double(s12) / unit.metresPerUnit};
                return true;
            }
            s12 = GeoRoute::VincentyInverse(x[0], x[1], x[2], x[3], azi1, azi2, unit.code);
            if (s12 == GeoRoute::NoConvergence) return false;
            y = {double(azi1), double(azi2), double(s12)};
            return true;
        });
    return py::make_tuple(out[0], out[1], out[2]);
}

// classic: the window's routine (lon2 unrolled, the azimuth back to the
// start); else Vincenty's direct on e (lon2 in [-180, 180), the azimuth of
// travel at the end in (-180, 180]).
py::tuple VincentyDirect(Doubles lat1, Doubles lon1, Doubles azi1, Doubles s12, bool classic,
                         Unit unit, double a, double f, int jobs) {
    const GeoRoute::Ellipsoid e(a, f);
    const auto out =
        Map<4, 3>({lat1, lon1, azi1, s12}, {0}, jobs, [&](const In4& x, std::array<double, 3>& y) {
            if (x[3] < 0) return false; // the routine goes forwards only
            Extended lat2 = 0, lon2 = 0, back = 0;
            if (classic)
                GeoRoute::VincentyDirect(x[0], x[1], x[2], x[3] * unit.metresPerUnit, WindowMetres,
                                         lat2, lon2, back);
            else
                GeoRoute::VincentyDirect(e, x[0], x[1], x[2], x[3] * unit.metresPerUnit, lat2, lon2,
                                         back);
            y[0] = double(lat2);
            y[1] = classic ? double(lon2) : std::remainder(double(lon2), FullTurn);
            // The window shows the azimuth back to the start; the azimuth of
            // travel at the end is half a turn from it.
            y[2] = classic ? double(back) : Signed(double(back) - HalfTurn);
            return true;
        });
    return py::make_tuple(out[0], out[1], out[2]);
}

py::tuple SphereRhumbInverse(Doubles lat1, Doubles lon1, Doubles lat2, Doubles lon2, Unit unit,
                             int jobs) {
    const auto out = Map<4, 2>(
        {lat1, lon1, lat2, lon2}, {0, 2}, jobs, [&](const In4& x, std::array<double, 2>& y) {
            Extended bearing = 0;
            y[1] = double(GeoRoute::RhumbLineDistance(x[0], x[1], x[2], x[3], unit.code, bearing));
            y[0] = double(bearing);
            return true;
        });
    return py::make_tuple(out[0], out[1]);
}

py::tuple SphereRhumbDirect(Doubles lat1, Doubles lon1, Doubles azi12, Doubles s12, Unit unit,
                            int jobs) {
    const auto out =
        Map<4, 2>({lat1, lon1, azi12, s12}, {0}, jobs, [&](const In4& x, std::array<double, 2>& y) {
            if (x[3] < 0) return false;
            Extended lat2 = 0, lon2 = 0;
            GeoRoute::RhumbLineDestination(x[0], x[1], x[2], x[3] * unit.metresPerUnit,
                                           WindowMetres, lat2, lon2);
            y[0] = double(lat2);
            y[1] = double(lon2);
            return true;
        });
    return py::make_tuple(out[0], out[1]);
}

// ---- The ellipsoid: Karney's geodesic and the rhumb line ----------------------

// The outputs of the geodesic routines: the first Short always, all of them
// with full (only the arrays asked for are made and written).
constexpr std::size_t Short = 3, Full = 8;

template <std::size_t Out>
py::tuple Tuple(const std::array<py::array_t<double>, Out>& out) {
    return std::apply([](const auto&... a) { return py::make_tuple(a...); }, out);
}

// Map over the geodesic: solve(x) gives the GeoRoute::Geodesic of one
// element, outputs(g) its Full outputs in order, solvePair(x0, x1) (if
// given) the Geodesics of two; full chooses how many outputs are returned.
template <typename Solve, typename Outputs, typename SolvePair = OneAtATime>
py::tuple MapGeodesic(const std::array<Doubles, 4>& inputs,
                      std::initializer_list<std::size_t> latitudes, bool full, int jobs,
                      const Solve& solve, const Outputs& outputs, const SolvePair& solvePair = {}) {
    const auto first = [&]<std::size_t Out>(std::integral_constant<std::size_t, Out>) {
        const auto copy = [&](const GeoRoute::Geodesic& g, auto& y) {
            const std::array<double, Full> all = outputs(g);
            std::copy_n(all.begin(), Out, y.begin());
        };
        const auto one = [&](const In4& x, auto& y) {
            copy(solve(x), y);
            return true;
        };
        if constexpr (std::is_same_v<SolvePair, OneAtATime>) {
            return Tuple(Map<4, Out>(inputs, latitudes, jobs, one));
        } else {
            return Tuple(Map<4, Out>(inputs, latitudes, jobs, one,
                                     [&](const In4& x0, const In4& x1, auto& y0, auto& y1) {
                                         const std::array<GeoRoute::Geodesic, 2> g =
                                             solvePair(x0, x1);
                                         copy(g[0], y0);
                                         copy(g[1], y1);
                                         return true;
                                     }));
        }
    };
    return full ? first(std::integral_constant<std::size_t, Full>{})
                : first(std::integral_constant<std::size_t, Short>{});
}

// (azi1, azi2, s12) or, full, (azi1, azi2, s12, a12, m12, M12, M21, S12).
py::tuple GeodesicInverse(Doubles lat1, Doubles lon1, Doubles lat2, Doubles lon2, double a,
                          double f, double metresPerUnit, bool full, int jobs) {
    const GeoRoute::Ellipsoid e(a, f);
    const unsigned outputs = full ? GeoRoute::GeodesicAll : GeoRoute::GeodesicStandard;
    return MapGeodesic(
        {lat1, lon1, lat2, lon2}, {0, 2}, full, jobs,
        [&](const In4& x) { return GeoRoute::GeodesicInverse(e, x[0], x[1], x[2], x[3], outputs); },
        [&](const GeoRoute::Geodesic& g) {
            return std::array<double, Full>{
                g.azi1, g.azi2, g.s12 / metresPerUnit, g.a12, g.m12 / metresPerUnit, g.M12,
                g.M21,  g.S12};
        },
        [&](const In4& x0, const In4& x1) {
            return GeoRoute::GeodesicInversePair(e, x0, x1, outputs);
        });
}

// (lat2, lon2, azi2) or, full, (lat2, lon2, azi2, a12, m12, M12, M21, S12).
py::tuple GeodesicDirect(Doubles lat1, Doubles lon1, Doubles azi1, Doubles s12, double a, double f,
                         double metresPerUnit, bool full, int jobs) {
    const GeoRoute::Ellipsoid e(a, f);
    const unsigned outputs = full ? GeoRoute::GeodesicAll : GeoRoute::GeodesicStandard;
    return MapGeodesic(
        {lat1, lon1, azi1, s12}, {0}, full, jobs,
        [&](const In4& x) {
            return GeoRoute::GeodesicDirect(e, x[0], x[1], x[2], x[3] * metresPerUnit, outputs);
        },
        [&](const GeoRoute::Geodesic& g) {
            return std::array<double, Full>{g.lat2, g.lon2, g.azi2, g.a12, g.m12 / metresPerUnit,
                                            g.M12,  g.M21,  g.S12};
        });
}

py::tuple RhumbInverse(Doubles lat1, Doubles lon1, Doubles lat2, Doubles lon2, double a, double f,
                       double metresPerUnit, int jobs) {
    const GeoRoute::Ellipsoid e(a, f);
    const auto out = Map<4, 2>(
        {lat1, lon1, lat2, lon2}, {0, 2}, jobs, [&](const In4& x, std::array<double, 2>& y) {
            const GeoRoute::Rhumb r = GeoRoute::RhumbInverse(e, x[0], x[1], x[2], x[3]);
            y = {r.azi12, r.s12 / metresPerUnit};
            return true;
        });
    return py::make_tuple(out[0], out[1]);
}

py::tuple RhumbDirect(Doubles lat1, Doubles lon1, Doubles azi12, Doubles s12, double a, double f,
                      double metresPerUnit, int jobs) {
    const GeoRoute::Ellipsoid e(a, f);
    const auto out =
        Map<4, 2>({lat1, lon1, azi12, s12}, {0}, jobs, [&](const In4& x, std::array<double, 2>& y) {
            const GeoRoute::Rhumb r =
                GeoRoute::RhumbDirect(e, x[0], x[1], x[2], x[3] * metresPerUnit);
            y = {r.lat2, r.lon2};
            return true;
        });
    return py::make_tuple(out[0], out[1]);
}

// (perimeter, area) of one polygon; (nan, nan) when a vertex is not finite or
// has a latitude beyond ±90°.
template <typename Area>
py::tuple PolygonArea(Doubles lats, Doubles lons, double a, double f, const Area& area) {
    const GeoRoute::Ellipsoid e(a, f);
    const std::size_t n = static_cast<std::size_t>(lats.size());
    if (static_cast<std::size_t>(lons.size()) != n)
        throw py::value_error("lats and lons must have one length");
    GeoRoute::PolygonArea result{Nan, Nan, n};
    {
        py::gil_scoped_release unlocked;
        bool defined = true;
        for (std::size_t i = 0; i < n; ++i)
            defined = defined && std::isfinite(lons.data()[i]) && IsLatitude(lats.data()[i]);
        if (defined) {
            try {
                result = area(e, std::span<const double>(lats.data(), n),
                              std::span<const double>(lons.data(), n));
            } catch (const Platform::FloatFault&) {
            }
        }
    }
    return py::make_tuple(result.perimeter, result.area);
}

} // namespace

void BindGeodesy(py::module_& m) {
    m.def("_geodesic_inverse", &GeodesicInverse, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"),
          py::arg("lon2"), py::arg("a"), py::arg("f"), py::arg("metres_per_unit"), py::arg("full"),
          py::arg("jobs"));
    m.def("_geodesic_direct", &GeodesicDirect, py::arg("lat1"), py::arg("lon1"), py::arg("azi1"),
          py::arg("s12"), py::arg("a"), py::arg("f"), py::arg("metres_per_unit"), py::arg("full"),
          py::arg("jobs"));
    m.def("_rhumb_inverse", &RhumbInverse, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"),
          py::arg("lon2"), py::arg("a"), py::arg("f"), py::arg("metres_per_unit"), py::arg("jobs"));
    m.def("_rhumb_direct", &RhumbDirect, py::arg("lat1"), py::arg("lon1"), py::arg("azi12"),
          py::arg("s12"), py::arg("a"), py::arg("f"), py::arg("metres_per_unit"), py::arg("jobs"));
    m.def("_geodesic_polygon_area", [](Doubles lats, Doubles lons, double a, double f) {
        return PolygonArea(lats, lons, a, f, GeoRoute::GeodesicPolygonArea);
    });
    m.def("_rhumb_polygon_area", [](Doubles lats, Doubles lons, double a, double f) {
        return PolygonArea(lats, lons, a, f, GeoRoute::RhumbPolygonArea);
    });
    py::class_<Unit>(m, "_Unit")
        .def(py::init<int, double>(), py::arg("code"), py::arg("metres_per_unit"));
    m.def("_sphere_distance", &SphereDistance, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"),
          py::arg("lon2"), py::arg("classic"), py::arg("unit"), py::arg("radius"), py::arg("jobs"));
    m.def("_andoyer_distance", &AndoyerDistance, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"),
          py::arg("lon2"), py::arg("classic"), py::arg("unit"), py::arg("a"), py::arg("f"),
          py::arg("jobs"));
    m.def("_vincenty_inverse", &VincentyInverse, py::arg("lat1"), py::arg("lon1"), py::arg("lat2"),
          py::arg("lon2"), py::arg("classic"), py::arg("unit"), py::arg("a"), py::arg("f"),
          py::arg("jobs"));
    m.def("_vincenty_direct", &VincentyDirect, py::arg("lat1"), py::arg("lon1"), py::arg("azi1"),
          py::arg("s12"), py::arg("classic"), py::arg("unit"), py::arg("a"), py::arg("f"),
          py::arg("jobs"));
    m.def("_sphere_rhumb_inverse", &SphereRhumbInverse, py::arg("lat1"), py::arg("lon1"),
          py::arg("lat2"), py::arg("lon2"), py::arg("unit"), py::arg("jobs"));
    m.def("_sphere_rhumb_direct", &SphereRhumbDirect, py::arg("lat1"), py::arg("lon1"),
          py::arg("azi12"), py::arg("s12"), py::arg("unit"), py::arg("jobs"));
}

} // namespace GeomarkPython
