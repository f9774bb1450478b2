// SPDX-License-Identifier: MIT
// Angle text (parser and formatter) and the sphere.
#include "MathsLib.h"
#include "PlatformFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using MathsLib::FormatDMS;
using MathsLib::ParseAngle;
using MathsLib::SphereDistance;
using TestSupport::MessageRecorder;
using TestSupport::RegionalScope;

namespace {

// Checks the parsing of angle texts, their formatting, the conversion between degrees and radians,
// and distances on a sphere. Tables pair an input with its expected value, text or message, and a
// loop over fixed-seed random angles feeds the formatter's output back into the parser, so that
// the two are held to one notation. A fresh MessageRecorder for each table row ties a message to
// the text that raised it. Where text with decimals is compared or read back, the test first sets
// the decimal mark it relies on.
const std::string Deg = "\u00B0", Acute = "\u00B4";

struct Accepted {
    std::string text;
    Extended expected;
};

// A missing field counts as zero and minutes may exceed 59, so 10:75 gives 10 + 75/60 = 11.25. A
// comma separates fields and is no decimal mark: 47,5 is 47 degrees 5 minutes. In W-73:56:38 the
// sum -73 + 56/60 + 38/3600 = -72.0561 is formed first and then negated, which gives +72.0561.
const Accepted AcceptedTexts[] = {
    {"40:40:11N", 40 + 40 / 60.0L + 11 / 3600.0L},
    {"73:56:38W", -(73 + 56 / 60.0L + 38 / 3600.0L)},
    {"47:22:00N", 47 + 22 / 60.0L},
    {"8:32 :00E", 8 + 32 / 60.0L}, // blank and colon form one separator run
    {"40:40:1", 40 + 40 / 60.0L + 1 / 3600.0L},
    {"53.3267", 53.3267L},
    {"3937.945", 3937.945L}, // no range check
    {"47" + Deg + " 22" + Acute + " 5.5" + Acute + Acute, 47 + 22 / 60.0L + 5.5L / 3600},
    {"47,5", 47 + 5 / 60.0L},
    {"47'30", 47.5L},
    {"47::30", 47.5L},
    {"1 2 3 4", 1 + 2 / 60.0L + 3 / 3600.0L}, // the fourth field is dropped
    {"-47", -47},
    {"47-", -47},
    {"s47", -47},
    {"47 S", -47},
    {"+47", 47},
    {"W-73:56:38", -(-73 + 56 / 60.0L + 38 / 3600.0L)}, // the marker negates the whole
    {"0:30W", -0.5L},
    {"10:75", 11.25L},
    {"200", 200},
    {"  \t47n\r\n", 47},
    {".", 0},
    {"5.", 5},
    {".5", 0.5L},
    {"1e1", 10},
    {"3:-30", 2.5L},    // a sign inside a field belongs to that field
    {"47\xC2\xB0", 47}, // a trailing separator
};

struct Rejected {
    std::string text;
    std::string message; // empty: no message at all
};

// The message names the field that could not be read, so 40:4x:11N blames the minutes although its
// seconds are good. One marker is accepted at either end but not at both: N40E fails in the
// degrees field.
const Rejected RejectedTexts[] = {
    {"", ""},
    {"   ", ""},
    {"\t\r\n", ""},
    {"N", "Invalid character in degrees field in string N"},
    {"-", "Invalid character in degrees field in string -"},
    {"47+", "Invalid character in degrees field in string 47+"},
    {":30", "Invalid character in degrees field in string :30"},
    {"N40E", "Invalid character in degrees field in string N40E"},
    {"47:x", "Invalid character in minutes field in string 47:x"},
    {"40:4x:11N", "Invalid character in minutes field in string 40:4x:11N"},
    {"1:2:3s4", "Invalid character in seconds field in string 1:2:3s4"},
    {" 4x ", "Invalid character in degrees field in string  4x "}, // the text as passed
    {"47;30", "Invalid character in degrees field in string 47;30"},
    {"1e99999", "Invalid character in degrees field in string 1e99999"}, // beyond Extended
    {"47\u00A030", "Invalid character in degrees field in string 47\u00A030"},
    // Bytes of no UTF-8 character and control bytes are quoted escaped, and
    // a long text as an excerpt, so that no box outgrows the screen.
    {"47\xC2", "Invalid character in degrees field in string 47\\xC2"},
    {"\xB0"
     "47",
     "Invalid character in degrees field in string \\xB0"
     "47"},
    {"4\u20AC7", "Invalid character in degrees field in string 4\u20AC7"},
    {"4\x1B[2J", "Invalid character in degrees field in string 4\\x1B[2J"},
    {std::string(100, '4') + "x",
     "Invalid character in degrees field in string " + std::string(80, '4') + "\u2026 (101 bytes)"},
};

} // namespace

TEST(ParseAngle, AcceptedTexts) {
    for (const auto& c : AcceptedTexts) {
        MessageRecorder messages;
        // No row expects -999, so a parser that returned true without storing an angle would fail
        // the comparison.
        Extended angle = -999;
        EXPECT_TRUE(ParseAngle(c.text, angle)) << c.text;
        // The tolerance is relative, so the row expecting 0 must match exactly. EXPECT_NEAR
        // compares as double, which is why the order of summation needs the EXPECT_EQ of the next
        // test.
        EXPECT_NEAR(angle, c.expected, 1e-15L * std::fabs(c.expected)) << c.text;
        EXPECT_TRUE(messages.Messages().empty()) << c.text;
    }
}

TEST(ParseAngle, EvaluatesInTheOrderMinutesDegreesSeconds) {
    Extended angle = 0;
    ASSERT_TRUE(ParseAngle("40:40:11N", angle));
    // The sum runs from left to right: minutes, then degrees, then seconds. Another order can
    // round differently in the last bit, and EXPECT_EQ allows no difference.
    EXPECT_EQ(angle, 40 / 60.0L + 40 + 11 / 3600.0L);
}

TEST(ParseAngle, RejectedTexts) {
    for (const auto& c : RejectedTexts) {
        MessageRecorder messages;
        // 123 tells the two kinds of rejection apart: blank text must leave it in place, while a
        // text rejected with a message must set the angle to 0.
        Extended angle = 123;
        EXPECT_FALSE(ParseAngle(c.text, angle)) << c.text;
        if (c.message.empty()) {
            EXPECT_TRUE(messages.Messages().empty()) << c.text;
            EXPECT_EQ(angle, 123) << "empty text leaves the output untouched";
        } else {
            EXPECT_EQ(messages.Messages(), std::vector<std::string>{c.message});
            EXPECT_EQ(angle, 0) << c.text;
        }
    }
}

TEST(FormatDMS, CarriesTemplatesAndWidths) {
    RegionalScope fullStop(".");
    // Callers pass each number with its padding, so the widths are tested too: three places for
    // degrees, two for minutes and at least five for seconds. With three decimals, 11.000 takes
    // six.
    const auto dms = [](const std::string& d, const std::string& m, const std::string& s) {
        return d + Deg + " " + m + Acute + " " + s + Acute + Acute;
    };
    struct Case {
        Extended degrees;
        int decimals;
        // Seconds carry into the minutes within 0.01 of a full minute: 59.97 prints as 60.0,
        // whereas 59.995 becomes the next minute. Close to a full degree the carry starts a whole
        // second early, so 10 degrees 59 minutes 59 seconds prints as 11 degrees, but 58.99
        // seconds stays and prints as 59.0. For -0.5 the minus sign goes before the padded zero,
        // since a zero degrees field cannot carry it.
        std::string expected;
    } cases[] = {
        {40 + 40 / 60.0L + 11 / 3600.0L, 1, dms(" 40", "40", " 11.0")},
        {-(73 + 56 / 60.0L + 38 / 3600.0L), 1, dms("-73", "56", " 38.0")},
        {47 + 22 / 60.0L, 1, dms(" 47", "22", "  0.0")},
        {8 + 32 / 60.0L, 1, dms("  8", "32", "  0.0")},
        {0, 1, dms("  0", " 0", "  0.0")},
        {-0.5L, 1, "-" + dms("  0", "30", "  0.0")},
        {-0.99999L, 1, dms(" -1", " 0", "  0.0")},
        {10 + 59 / 60.0L + 59 / 3600.0L, 1, dms(" 11", " 0", "  0.0")},
        {40.9998L, 1, dms(" 41", " 0", "  0.0")},
        {10 + 59 / 60.0L + 58.99L / 3600, 1, dms(" 10", "59", " 59.0")},
        {10 + 30 / 60.0L + 59.97L / 3600, 1, dms(" 10", "30", " 60.0")},
        {10 + 30 / 60.0L + 59.995L / 3600, 1, dms(" 10", "31", "  0.0")},
        {179.99999L, 1, dms("180", " 0", "  0.0")},
        {1234.5L, 1, dms("1234", "30", "  0.0")},
        {40 + 40 / 60.0L + 11 / 3600.0L, 0, dms(" 40", "40", "   11")},
        {40 + 40 / 60.0L + 11 / 3600.0L, 3, dms(" 40", "40", "11.000")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDMS(c.degrees, c.decimals), c.expected) << static_cast<double>(c.degrees);
}

TEST(FormatDMS, RegionalDecimalMark) {
    RegionalScope comma(",");
    EXPECT_EQ(FormatDMS(40 + 40 / 60.0L + 11 / 3600.0L, 1), " 40\u00B0 40\u00B4  11,0\u00B4\u00B4");
}

TEST(FormatDMS, AnglesWithoutWholeDegreesFault) {
    EXPECT_THROW(FormatDMS(1e19L, 1), Platform::FloatFault);
    // -2^63 faults although a signed 64-bit integer can hold it, while 2^63 - 1 is accepted below.
    // That last literal needs 64 bits of mantissa; rounded to double it would become 2^63.
    EXPECT_THROW(FormatDMS(-9223372036854775808.0L, 1), Platform::FloatFault);
    EXPECT_THROW(FormatDMS(NAN, 1), Platform::FloatFault);
    EXPECT_THROW(FormatDMS(INFINITY, 1), Platform::FloatFault);
    EXPECT_NO_THROW(FormatDMS(9223372036854775807.0L, 1));
}

// Random angles written with a full stop read back within half a unit of the
// last printed decimal of the seconds.
TEST(FormatDMS, ReadsBackThroughTheParser) {
    // The full stop is needed for the way back: the parser takes a comma as a separator, so
    // seconds written 11,5 would be read as 11 with a dropped fourth field.
    RegionalScope fullStop(".");
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> degrees(-1000, 1000);
    MessageRecorder messages;
    for (int i = 0; i < 20000; ++i) {
        const Extended angle = degrees(random);
        const int decimals = 1 + i % 3;
        const std::string text = FormatDMS(angle, decimals);
        Extended back = 0;
        ASSERT_TRUE(ParseAngle(text, back)) << text;
        // Half a unit of the last decimal, plus the carries of the formatter:
        // up to 0.01 second below a minute and about one second below a degree.
        const Extended halfUnit = 0.5L * std::pow(10.0L, -decimals) / 3600;
        // 0.9997222 lies just below 3599/3600, the point where the formatter rounds up to the next
        // degree. Angles above it may be off by up to a second, the others by up to 0.01 second.
        const Extended carry =
            std::fabs(angle - std::trunc(angle)) > 0.9997222L ? 1.0L / 3600 : 0.01L / 3600;
        EXPECT_LE(std::fabs(back - angle), halfUnit + carry) << text;
        if (std::fabs(angle - std::trunc(angle)) <= 0.9997222L) {
            // This is the seconds part of the angle: 10.5125 degrees are 37845 seconds, and 37845
            // modulo 60 is 45. Below 59.99 no carry applies, so the bound tightens to half a
            // printed unit, with the factor 1.0001 left for rounding.
            const Extended seconds = std::fmod(std::fabs(angle) * 3600, 60);
            if (seconds < 59.99L) {
                EXPECT_LE(std::fabs(back - angle), halfUnit * 1.0001L) << text;
            }
        }
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(DegreesAndRadians, UseTheFullPrecisionPi) {
    // The literal has more digits than Extended can hold, so it rounds to the nearest Extended. A
    // pi cut to double would be off by about 1.2e-16 and fail the exact comparisons.
    const Extended pi = 3.14159265358979323846264338327950288L;
    EXPECT_EQ(MathsLib::DegreesToRadians(180), pi);
    EXPECT_EQ(MathsLib::RadiansToDegrees(pi), 180);
    EXPECT_EQ(MathsLib::DegreesToRadians(-90), -pi / 2);
}

TEST(SphereDistance, DefaultPositionsInEachUnit) {
    const Extended lat1 = 40 + 40 / 60.0L + 11 / 3600.0L, lon1 = -(73 + 56 / 60.0L + 38 / 3600.0L);
    const Extended lat2 = 47 + 22 / 60.0L, lon2 = 8 + 32 / 60.0L;
    struct Case {
        int unit;
        Extended expected;
        const char* shown;
    } cases[] = {{0, 3928.335L, "3928.3"},
                 {1, 6322.04L, "6322.0"},
                 {2, 3411.37L, "3411.4"},
                 {3, 3928.335L, "3928.3"},
                 {-1, 3928.335L, "3928.3"}};
    RegionalScope fullStop(".");
    for (const auto& c : cases) {
        const Extended d = SphereDistance(lat1, lon1, lat2, lon2, c.unit);
        EXPECT_NEAR(d, c.expected, 0.005L) << c.unit;
        EXPECT_EQ(Platform::Format("%.1f", {d}), c.shown);
        EXPECT_EQ(SphereDistance(lat2, lon2, lat1, lon1, c.unit), d) << "symmetric";
    }
}

TEST(SphereDistance, CoincidentAndAntipodalPoints) {
    // Coincident points: rounding can put the arc's cosine above 1.
    for (Extended lat : {0.0L, 12.345678L, 40.669722L, 89.9999L, -63.1L})
        for (Extended lon : {0.0L, -73.943888L, 179.5L})
            EXPECT_NEAR(SphereDistance(lat, lon, lat, lon, 0), 0, 1e-4L)
                << static_cast<double>(lat);
    // At the origin the result must be exactly 0. The loop above allows 1e-4 because the arc
    // cosine is steep near 1: an error e in the cosine becomes an arc of about sqrt(2e).
    EXPECT_EQ(SphereDistance(0, 0, 0, 0, 0), 0);
    // 12436.2 statute miles is half the circumference, the largest distance the sphere allows.
    // Here rounding can push the cosine below -1, where an arc cosine gives nan, hence the last
    // check.
    EXPECT_NEAR(SphereDistance(0, 0, 0, 180, 0), 12436.2L, 0.05L);
    EXPECT_NEAR(SphereDistance(30, 20, -30, -160, 0), 12436.2L, 0.05L);
    EXPECT_FALSE(std::isnan(SphereDistance(45, 10, -45, -170, 1)));
}

// Regression: the difference of two huge longitudes overflowed, and the
// distance came out as nan.
TEST(SphereDistance, HugeLongitudesCountModuloOneTurn) {
    const Extended huge = std::numeric_limits<Extended>::max();
    const Extended d = SphereDistance(0, huge, 0, -huge, 0);
    EXPECT_TRUE(std::isfinite(d));
    // fmod is exact, so the expected value comes from the remainder of the huge longitude. The two
    // longitudes are opposite, which makes their difference twice that remainder.
    const Extended wrapped = std::fmod(huge, 360) * 2;
    EXPECT_NEAR(d, SphereDistance(0, wrapped, 0, 0, 0), 1e-9L);
    // 3.6e21 degrees is a whole number of turns: the same as no longitude difference.
    EXPECT_NEAR(SphereDistance(10, 3.6e21L, 50, 0, 1), SphereDistance(10, 0, 50, 0, 1), 1e-9L);
}
