// SPDX-License-Identifier: MIT
// Angle text: any bytes into ParseAngle, and every finite result written by
// FormatDMS with a full stop and read back.
//
// Invariants:
// - ParseAngle returns true with a finite angle and no message, or false with
//   at most one message: none for blank text (the angle untouched), else one
//   "Invalid character in <field> field in string <text>" and the angle 0.
// - FormatDMS of a finite angle below 2^63 in magnitude writes no NAN or INF
//   and reads back within half a unit of its last decimal of seconds (plus
//   the formatter's carries to the next minute and degree); from 2^63 on it
//   raises Platform::FloatFault.
#include "FuzzCheck.h"
#include "MathsLib.h"
#include "PlatformFixtures.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using FuzzCheck::Digits;
using FuzzCheck::Printable;
using FuzzCheck::Require;

constexpr Extended Untouched = -12345.25L;
constexpr Extended Int64Limit = 9223372036854775808.0L; // 2^63
constexpr Extended DegreeCarryFraction = 0.9997222L;
constexpr Extended SecondsPerDegree = 3600;
// Seconds from 59.99 on are shown as the next minute: up to 0.01 s lost.
constexpr Extended MinuteCarrySeconds = 0.01L;

void CheckParse(const std::string& text, bool accepted, Extended angle,
                const std::vector<std::string>& messages) {
    const std::string input = "text \"" + Printable(text) + "\" angle " + Digits(angle);
    if (accepted) {
        Require(std::isfinite(angle), "an accepted angle is finite", input);
        Require(messages.empty(), "an accepted angle shows no message", input);
        return;
    }
    Require(messages.size() <= 1, "a rejected text shows at most one message", input);
    if (messages.empty()) {
        Require(angle == Untouched, "blank text leaves the angle untouched", input);
        return;
    }
    Require(angle == 0, "a rejected field sets the angle to 0", input);
    const std::string& shown = messages.front();
    const bool named = shown.starts_with("Invalid character in degrees field in string ") ||
                       shown.starts_with("Invalid character in minutes field in string ") ||
                       shown.starts_with("Invalid character in seconds field in string ");
    Require(named && shown.ends_with(" field in string " + Platform::Excerpt(text)),
            "the message names the field and quotes the text as an excerpt",
            input + " shown \"" + Printable(shown) + "\"");
}

// Largest error of FormatDMS then ParseAngle for this angle and decimals.
Extended ReadBackTolerance(Extended angle, int decimals) {
    const Extended halfUnit = 0.5L * std::pow(10.0L, -decimals) / SecondsPerDegree;
    const Extended fraction = std::fabs(angle - std::trunc(angle));
    const Extended carry = fraction > DegreeCarryFraction ? 1 - DegreeCarryFraction
                                                          : MinuteCarrySeconds / SecondsPerDegree;
    // The parser's sum of degrees, minutes and seconds rounds at the angle's
    // own magnitude; the formatter's products at the magnitude of one degree.
    const Extended magnitude = std::fmax(std::fabs(angle), 1);
    const Extended rounding = 8 * (std::nextafter(magnitude, INFINITY) - magnitude);
    return halfUnit + carry + rounding;
}

void CheckReadBack(Extended angle, int decimals, const std::string& source) {
    const std::string input = "angle " + Digits(angle) + " decimals " + std::to_string(decimals) +
                              " from \"" + Printable(source) + "\"";
    if (std::fabs(angle) >= Int64Limit) {
        bool faulted = false;
        try {
            MathsLib::FormatDMS(angle, decimals);
        } catch (const Platform::FloatFault&) {
            faulted = true;
        }
        Require(faulted, "FormatDMS faults from 2^63 degrees on", input);
        return;
    }
    const std::string text = MathsLib::FormatDMS(angle, decimals);
    Require(text.find("NAN") == std::string::npos && text.find("INF") == std::string::npos,
            "FormatDMS writes no NAN or INF", input + " text \"" + Printable(text) + "\"");
    TestSupport::MessageRecorder messages;
    Extended back = Untouched;
    const bool accepted = MathsLib::ParseAngle(text, back);
    const std::string detail =
        input + " text \"" + Printable(text) + "\" read back " + Digits(back);
    Require(accepted && messages.Messages().empty(), "FormatDMS text reads back", detail);
    Require(std::fabs(back - angle) <= ReadBackTolerance(angle, decimals),
            "FormatDMS text reads back within the rounding of its last decimal", detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TestSupport::RegionalScope fullStop(".");
    const std::string text(reinterpret_cast<const char*>(data), size);
    Extended angle = Untouched;
    bool accepted = false;
    {
        TestSupport::MessageRecorder messages;
        accepted = MathsLib::ParseAngle(text, angle);
        CheckParse(text, accepted, angle, messages.Messages());
    }
    if (!accepted) return 0;
    // The decimals of the window (1), none, and a few more chosen by the input.
    for (int decimals : {0, 1, static_cast<int>(size % 24)})
        CheckReadBack(angle, decimals, text);
    return 0;
}
