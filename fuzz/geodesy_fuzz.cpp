// SPDX-License-Identifier: MIT
// Geodesy: finite inputs into every distance, bearing and destination
// routine, with latitudes within ±90, longitudes and bearings of any size and
// distances up to 40,000 km.
//
// Invariants: each call returns finite values (distances not negative,
// bearings within their stated ranges), or shows "No convergence" once and
// leaves its bearings untouched, or raises Platform::FloatFault; it shows no
// other message and it ends (a hang is reported by libFuzzer's -timeout).
#include "FuzzCheck.h"
#include "GeoInput.h"
#include "GeoRoute.h"
#include "MathsLib.h"
#include "PlatformFixtures.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using FuzzCheck::Digits;
using FuzzCheck::Require;
using GeoInput::AnySize;
using GeoInput::QuarterTurn;

constexpr Extended MaxDistanceKm = 40000;
constexpr Extended KilometresPerMile = 1.609344L;
constexpr Extended KilometresPerNauticalMile = 1.852L;
// Half the meridian of the ellipsoid is 20,004 km; the approximations and the
// rounded unit factors stay within this.
constexpr Extended HalfCircumferenceKm = 20040;
// A rhumb line that goes the shorter way round spans at most half a turn of
// latitude and half a turn of longitude (the latter shrunk by q <= 1), so it
// is at most √2 times half the circumference.
constexpr Extended LongestRhumbKm = 1.4143L * HalfCircumferenceKm;
// Half the circumference of the sphere: 180° of arc at 1.1515 miles per minute.
constexpr Extended SphereHalfCircleMiles = 180 * 60 * 1.1515L;
constexpr Extended Pi = 3.141592653589793238462643383279502884L;

// The largest distance in `unit` the routines are given (unit 0 miles, 1
// kilometres, 2 nautical miles, any other metres).
Extended DistanceLimit(int unit) {
    switch (unit) {
    case 0:
        return MaxDistanceKm / KilometresPerMile;
    case 1:
        return MaxDistanceKm;
    case 2:
        return MaxDistanceKm / KilometresPerNauticalMile;
    default:
        return MaxDistanceKm * 1000;
    }
}

using Messages = TestSupport::MessageRecorder;

// One call of a routine: its name with its inputs, for reports, and the call
// with its checks of the results, given the messages it has shown.
struct Call {
    std::string description;
    std::function<void(const std::string& context, const Messages& shown)> run;
};

void RequireFinite(std::initializer_list<Extended> values, const std::string& context) {
    for (Extended x : values)
        Require(std::isfinite(x), "results are finite", context + " result " + Digits(x));
}

void RequireWithin(Extended x, Extended low, Extended high, const std::string& what,
                   const std::string& context) {
    Require(x >= low && x <= high, what, context + " value " + Digits(x));
}

std::string Describe(const char* routine, std::initializer_list<Extended> inputs, int unit) {
    std::string text = routine;
    text += '(';
    for (Extended x : inputs)
        text += Digits(x) + ", ";
    return text + "unit " + std::to_string(unit) + ")";
}

// The inputs of a distance routine: two positions, the second often tied to
// the first, and a unit from 0 to lastUnit.
struct TwoPoints {
    Extended lat1, lon1, lat2, lon2;
    int unit;
    TwoPoints(GeoInput::Reader& in, int lastUnit)
        : lat1(in.Value(QuarterTurn)), lon1(in.Value(AnySize)), lat2(in.Near(lat1, QuarterTurn)),
          lon2(in.Near(lon1, AnySize)), unit(in.Choice(lastUnit)) {}
    std::string Describe(const char* routine) const {
        return ::Describe(routine, {lat1, lon1, lat2, lon2}, unit);
    }
};

Call Sphere(GeoInput::Reader& in) {
    const TwoPoints p(in, 3);
    return {p.Describe("SphereDistance"), [=](const std::string& context, const Messages&) {
                const Extended d = MathsLib::SphereDistance(p.lat1, p.lon1, p.lat2, p.lon2, p.unit);
                RequireFinite({d}, context);
                const Extended factor = p.unit == 1 ? KilometresPerMile : p.unit == 2 ? 0.8684L : 1;
                RequireWithin(d, 0, SphereHalfCircleMiles * factor * (1 + LDBL_EPSILON * 8),
                              "a sphere distance is at most half the circumference", context);
            }};
}

Call Conversions(GeoInput::Reader& in) {
    const Extended angle = in.Value(AnySize);
    return {Describe("DegreesToRadians and RadiansToDegrees", {angle}, 0),
            [=](const std::string& context, const Messages&) {
                // π × angle overflows beyond LDBL_MAX / π degrees (the geodesy
                // routines fault on that), and radians beyond LDBL_MAX / 180 × π
                // have no finite value in degrees.
                if (std::fabs(angle) <= LDBL_MAX / Pi)
                    RequireFinite({MathsLib::DegreesToRadians(angle)}, context);
                if (std::fabs(angle) <= LDBL_MAX / 180 * Pi)
                    RequireFinite({MathsLib::RadiansToDegrees(angle)}, context);
            }};
}

// Kilometres per unit of an ellipsoid or rhumb-line distance result.
Extended KilometresPer(int unit) {
    return unit == 0 ? KilometresPerMile : unit == 2 ? KilometresPerNauticalMile : 1;
}

void RequireDistance(Extended d, int unit, const std::string& context) {
    RequireFinite({d}, context);
    RequireWithin(d * KilometresPer(unit), 0, HalfCircumferenceKm,
                  "a distance lies between 0 and half the circumference", context);
}

Call Ellipsoid(GeoInput::Reader& in) {
    const TwoPoints p(in, 2);
    return {p.Describe("EllipsoidDistance"), [=](const std::string& context, const Messages&) {
                RequireDistance(GeoRoute::EllipsoidDistance(p.lat1, p.lon1, p.lat2, p.lon2, p.unit),
                                p.unit, context);
            }};
}

Call Inverse(GeoInput::Reader& in) {
    const TwoPoints p(in, 2);
    return {p.Describe("VincentyInverse"), [=](const std::string& context, const Messages& shown) {
                constexpr Extended Unset = -999;
                Extended initial = Unset, final = Unset;
                const Extended d = GeoRoute::VincentyInverse(p.lat1, p.lon1, p.lat2, p.lon2,
                                                             initial, final, p.unit);
                RequireFinite({d}, context);
                if (!shown.Messages().empty()) {
                    Require(initial == Unset && final == Unset,
                            "after \"No convergence\" the bearings are untouched", context);
                    return;
                }
                RequireDistance(d, p.unit, context);
                RequireWithin(initial, 0, 360, "the initial bearing lies in [0, 360)", context);
                RequireWithin(final, 0, 360, "the final bearing lies in [0, 360)", context);
            }};
}

// The inputs of a destination routine: a start, a bearing, a distance of up
// to 40,000 km and a unit from 0 to 3 (3 taken as metres).
struct Course {
    Extended lat1, lon1, bearing;
    int unit;
    Extended distance;
    explicit Course(GeoInput::Reader& in)
        : lat1(in.Value(QuarterTurn)), lon1(in.Value(AnySize)), bearing(in.Value(AnySize)),
          unit(in.Choice(3)), distance(in.Distance(DistanceLimit(unit))) {}
    std::string Describe(const char* routine) const {
        return ::Describe(routine, {lat1, lon1, bearing, distance}, unit);
    }
};

Call Direct(GeoInput::Reader& in) {
    const Course c(in);
    return {c.Describe("VincentyDirect"), [=](const std::string& context, const Messages&) {
                Extended lat2, lon2, back;
                GeoRoute::VincentyDirect(c.lat1, c.lon1, c.bearing, c.distance, c.unit, lat2, lon2,
                                         back);
                RequireFinite({lat2, lon2, back}, context);
                RequireWithin(lat2, -QuarterTurn, QuarterTurn, "the end latitude lies in ±90",
                              context);
                RequireWithin(back, 0, 360, "the back azimuth lies in (0, 360]", context);
            }};
}

Call RhumbDistance(GeoInput::Reader& in) {
    const TwoPoints p(in, 2);
    return {p.Describe("RhumbLineDistance"), [=](const std::string& context, const Messages&) {
                Extended bearing;
                const Extended d =
                    GeoRoute::RhumbLineDistance(p.lat1, p.lon1, p.lat2, p.lon2, p.unit, bearing);
                RequireFinite({d, bearing}, context);
                RequireWithin(d * KilometresPer(p.unit), 0, LongestRhumbKm,
                              "a rhumb line goes the shorter way round", context);
                RequireWithin(bearing, -180, 180, "the rhumb bearing lies in (-180, 180]", context);
            }};
}

Call RhumbDestination(GeoInput::Reader& in) {
    const Course c(in);
    return {c.Describe("RhumbLineDestination"), [=](const std::string& context, const Messages&) {
                Extended lat2, lon2;
                GeoRoute::RhumbLineDestination(c.lat1, c.lon1, c.bearing, c.distance, c.unit, lat2,
                                               lon2);
                RequireFinite({lat2, lon2}, context);
                RequireWithin(lat2, -QuarterTurn, QuarterTurn, "the end latitude lies in ±90",
                              context);
            }};
}

using Routine = Call (*)(GeoInput::Reader&);
const Routine Routines[] = {Sphere, Conversions,   Ellipsoid,       Inverse,
                            Direct, RhumbDistance, RhumbDestination};

void Check(const Call& call) {
    Messages messages;
    try {
        call.run(call.description, messages);
    } catch (const Platform::FloatFault&) {
        // The floating-point fault is an allowed outcome.
    }
    const auto& shown = messages.Messages();
    Require(shown.empty() || (shown.size() == 1 && shown.front() == "No convergence"),
            "the only message a routine shows is one \"No convergence\"",
            call.description + " shown " + std::to_string(shown.size()) + " messages, first \"" +
                (shown.empty() ? "" : shown.front()) + "\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    GeoInput::Reader in(provider);
    const Routine routine = Routines[in.Choice(std::size(Routines) - 1)];
    Check(routine(in));
    return 0;
}
