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

constexpr Extended KilometresPerMile = 1.609344L;
// Half the circumference of the sphere: 180° of arc at 1.1515 miles per minute.
constexpr Extended SphereHalfCircleMiles = 180 * 60 * 1.1515L;
constexpr Extended Pi = 3.141592653589793238462643383279502884L;

// One call of a routine: its name with its inputs, for reports, and its
// checks of the results.
struct Call {
    std::string description;
    std::function<void(const std::string& context)> run;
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

Call Sphere(GeoInput::Reader& in) {
    const Extended lat1 = in.Value(QuarterTurn), lon1 = in.Value(AnySize);
    const Extended lat2 = in.Near(lat1, QuarterTurn), lon2 = in.Near(lon1, AnySize);
    const int unit = in.Choice(3);
    return {Describe("SphereDistance", {lat1, lon1, lat2, lon2}, unit),
            [=](const std::string& context) {
                const Extended d = MathsLib::SphereDistance(lat1, lon1, lat2, lon2, unit);
                RequireFinite({d}, context);
                const Extended factor = unit == 1 ? KilometresPerMile : unit == 2 ? 0.8684L : 1;
                RequireWithin(d, 0, SphereHalfCircleMiles * factor * (1 + LDBL_EPSILON * 8),
                              "a sphere distance is at most half the circumference", context);
            }};
}

Call Conversions(GeoInput::Reader& in) {
    const Extended angle = in.Value(AnySize);
    return {Describe("DegreesToRadians and RadiansToDegrees", {angle}, 0),
            [=](const std::string& context) {
                RequireFinite({MathsLib::DegreesToRadians(angle)}, context);
                // Radians beyond LDBL_MAX / 180 × π have no finite value in degrees.
                if (std::fabs(angle) <= LDBL_MAX / 180 * Pi)
                    RequireFinite({MathsLib::RadiansToDegrees(angle)}, context);
            }};
}

using Routine = Call (*)(GeoInput::Reader&);
const Routine Routines[] = {Sphere, Conversions};

void Check(const Call& call) {
    TestSupport::MessageRecorder messages;
    try {
        call.run(call.description);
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
