#include "MathsLib.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>
#include <vector>

namespace MathsLib {

namespace {

constexpr Extended Pi = std::numbers::pi_v<Extended>;
constexpr Extended DegreesPerHalfTurn = 180;
constexpr Extended DegreesPerTurn = 360;
constexpr Extended MinutesPerDegree = 60;
constexpr Extended SecondsPerMinute = 60;
constexpr Extended SecondsPerDegree = 3600;

// Angle formatter: a fraction of a degree above this (about one second of arc
// short of the next degree) is shown as the next whole degree.
constexpr Extended DegreeCarryFraction = 0.9997222L;
// Seconds at or above this are shown as the next minute.
constexpr Extended MinuteCarrySeconds = 59.99L;
// 2^63: the first magnitude whose whole degrees no longer fit a signed 64-bit integer.
constexpr Extended Int64Limit = 9223372036854775808.0L;

// Sphere: statute miles per minute of arc, and the unit factors per mile.
constexpr Extended MilesPerArcMinute = 1.1515L;
constexpr Extended KilometresPerMile = 1.609344L;
constexpr Extended NauticalMilesPerMile = 0.8684L;

// ---- Angle parser -----------------------------------------------------------

const char* const FieldNames[] = {"degrees", "minutes", "seconds"};
constexpr std::string_view Markers = "-ENSW";
constexpr std::string_view NegativeMarkers = "-SW";

bool IsControlOrBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsMarker(char c) {
    return Markers.find(UpperAscii(c)) != std::string_view::npos;
}

// Length in bytes of the separator that starts at text[i], or 0 for none. The
// degree sign U+00B0 and the acute accent U+00B4 are the two-byte UTF-8
// sequences C2 B0 and C2 B4; C2 never continues a sequence, so a match always
// starts a whole character.
std::size_t SeparatorLength(std::string_view text, std::size_t i) {
    switch (text[i]) {
    case ' ':
    case '"':
    case '\'':
    case ',':
    case ':':
        return 1;
    case '\xC2':
        return i + 1 < text.size() && (text[i + 1] == '\xB0' || text[i + 1] == '\xB4') ? 2 : 0;
    default:
        return 0;
    }
}

std::string TrimmedCopy(const std::string& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), IsControlOrBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsControlOrBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

// Removes a leading or else trailing hemisphere marker; returns its sign.
int TakeMarker(std::string& copy) {
    char marker = 0;
    if (IsMarker(copy.front())) {
        marker = UpperAscii(copy.front());
        copy.erase(0, 1);
    } else if (IsMarker(copy.back())) {
        marker = UpperAscii(copy.back());
        copy.pop_back();
    } else {
        return 1;
    }
    copy.erase(0, std::find_if_not(copy.begin(), copy.end(), IsControlOrBlank) - copy.begin());
    return NegativeMarkers.find(marker) != std::string_view::npos ? -1 : 1;
}

// Splits the text into at most three fields at runs of separators.
std::vector<std::string> SplitFields(std::string copy) {
    copy += ',';
    std::vector<std::string> fields;
    std::string_view rest = copy;
    while (!rest.empty()) {
        std::size_t end = 0, length = 0;
        while ((length = SeparatorLength(rest, end)) == 0)
            ++end;
        if (fields.size() < 3) fields.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + length);
        while (!rest.empty() && (length = SeparatorLength(rest, 0)) != 0)
            rest.remove_prefix(length);
    }
    return fields;
}

// Reads one field: blanks, an optional sign, then digits, an optional point
// with digits and an optional exponent, at least one character after the
// sign. A lone point reads as 0.
bool ReadField(std::string_view field, Extended& value) {
    std::size_t i = field.find_first_not_of(' ');
    if (i == std::string_view::npos) return false;
    std::string number;
    if (field[i] == '+' || field[i] == '-') number += field[i++];
    if (i == field.size()) return false;
    number += '0'; // the mantissa may have no digits of its own
    auto copyDigits = [&] {
        std::size_t count = 0;
        for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, ++count)
            number += field[i];
        return count;
    };
    copyDigits();
    if (i < field.size() && field[i] == '.') {
        number += field[i++];
        copyDigits();
    }
    if (i < field.size() && (field[i] == 'E' || field[i] == 'e')) {
        number += field[i++];
        if (i < field.size() && (field[i] == '+' || field[i] == '-')) number += field[i++];
        if (copyDigits() == 0) return false;
    }
    return i == field.size() && Platform::ReadDecimal(number, ".", value);
}

void ShowFieldError(std::size_t field, const std::string& text) {
    Platform::ShowMessage(std::string("Invalid character in ") + FieldNames[field] +
                          " field in string " + text);
}

} // namespace

// ---- Unit start-up and shutdown ---------------------------------------------

void Initialize() {
}

void Finalize() {
}

// ---- Angle parser -----------------------------------------------------------

bool ParseAngle(std::string text, Extended& angle) {
    std::string copy = TrimmedCopy(text);
    if (copy.empty()) return false;
    const int sign = TakeMarker(copy);
    const std::vector<std::string> fields = SplitFields(std::move(copy));

    Extended values[3] = {0, 0, 0}; // degrees, minutes, seconds
    for (std::size_t field = 0; field < fields.size(); ++field) {
        if (!ReadField(fields[field], values[field])) {
            ShowFieldError(field, text);
            angle = 0;
            return false;
        }
    }
    const Extended result =
        (values[1] / MinutesPerDegree + values[0] + values[2] / SecondsPerDegree) * sign;
    if (!std::isfinite(result)) { // fields each finite, their sum beyond Extended
        ShowFieldError(0, text);
        angle = 0;
        return false;
    }
    angle = result;
    return true;
}

// ---- Angle formatter --------------------------------------------------------

std::string FormatDMS(Extended degrees, int decimals) {
    if (!std::isfinite(degrees) || std::fabs(degrees) >= Int64Limit)
        throw Platform::FloatFault::InvalidOperation();
    const Extended whole = std::trunc(degrees);
    long long d = static_cast<long long>(whole);
    const int sign = degrees >= 0 ? 1 : -1;
    const Extended f = std::fabs(degrees - whole);

    Extended minutes = 0;
    if (f <= DegreeCarryFraction)
        minutes = f * MinutesPerDegree;
    else
        d += sign;
    Extended seconds = (minutes - std::trunc(minutes)) * SecondsPerMinute;
    minutes = std::trunc(minutes);
    if (!(seconds < MinuteCarrySeconds)) {
        seconds = 0;
        minutes += 1;
    }
    const bool leadingMinus = degrees < 0 && d == 0;
    return Platform::Format(leadingMinus ? "-%3d\u00B0 %2d\u00B4 %5.*f\u00B4\u00B4"
                                         : "%3d\u00B0 %2d\u00B4 %5.*f\u00B4\u00B4",
                            {d, static_cast<long long>(minutes), decimals, seconds});
}

// ---- Degrees, radians and the sphere ------------------------------------------

Extended DegreesToRadians(Extended angle) {
    // Beyond LDBL_MAX / π degrees the product π × angle overflows, the result not.
    if (std::fabs(angle) > std::numeric_limits<Extended>::max() / Pi)
        return angle / DegreesPerHalfTurn * Pi;
    return (Pi * angle) / DegreesPerHalfTurn;
}

Extended RadiansToDegrees(Extended angle) {
    return (angle / Pi) * DegreesPerHalfTurn;
}

Extended SphereDistance(Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                        DistanceUnit unit) {
    // Each longitude is first reduced to less than a turn (exactly, by fmod) so
    // that the difference of two huge longitudes neither overflows nor loses
    // their fractions of a degree; below a turn nothing changes.
    const Extended delta = std::fmod(lon1, DegreesPerTurn) - std::fmod(lon2, DegreesPerTurn);
    const Extended s = std::sin(DegreesToRadians(lat1)) * std::sin(DegreesToRadians(lat2));
    const Extended c = std::cos(DegreesToRadians(lat1)) * std::cos(DegreesToRadians(lat2));
    // Rounding can put the cosine of the arc a little outside [-1, 1].
    const Extended x =
        std::clamp(std::cos(DegreesToRadians(delta)) * c + s, Extended(-1), Extended(1));
    const Extended angle = RadiansToDegrees(std::atan2(std::sqrt((1 + x) * (1 - x)), x));
    const Extended miles = angle * MinutesPerDegree * MilesPerArcMinute;
    switch (unit) {
    case 1:
        return miles * KilometresPerMile;
    case 2:
        return miles * NauticalMilesPerMile;
    default:
        return miles;
    }
}

} // namespace MathsLib
