// SPDX-License-Identifier: MIT
#include "Platform.h"
#include "PlatformFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX // MinGW's C++ library defines it already
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <locale.h>
#endif

using Platform::Format;
using Platform::StrToFloatDef;
using TestSupport::MessageRecorder;
using TestSupport::RegionalScope;

// Recorders nest like a stack: each takes over the sink when made and hands it back when
// destroyed, so "third" reaches outer and not inner.
TEST(Messages, RecorderSeesMessagesInOrderAndRestoresTheSink) {
    {
        MessageRecorder outer;
        {
            MessageRecorder inner;
            Platform::ShowMessage("first");
            Platform::ShowMessage("second");
            EXPECT_EQ(inner.Messages(), (std::vector<std::string>{"first", "second"}));
        }
        Platform::ShowMessage("third");
        EXPECT_EQ(outer.Messages(), std::vector<std::string>{"third"});
    }
    // Both recorders are gone by now, so the message goes to the default sink, which writes the
    // text and a newline to standard error.
    testing::internal::CaptureStderr();
    Platform::ShowMessage("to standard error");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to standard error\n");
}

TEST(MessageCollector, TheInnermostOnTheThreadCollects) {
    // With no collector alive the call returns false, which tells the caller that the message was
    // not kept.
    EXPECT_FALSE(Platform::CollectMessage("nobody collects"));
    Platform::MessageCollector outer;
    EXPECT_TRUE(Platform::CollectMessage("one"));
    {
        Platform::MessageCollector inner;
        EXPECT_TRUE(Platform::CollectMessage("two"));
        // Another thread has no collector of its own: nothing is kept there.
        bool collectedThere = true;
        // The flag starts as true, so a false afterwards was really returned by the call. The join
        // comes before the read, so the two threads never touch the flag at once.
        std::thread([&] { collectedThere = Platform::CollectMessage("elsewhere"); }).join();
        EXPECT_FALSE(collectedThere);
        EXPECT_EQ(inner.Messages(), std::vector<std::string>{"two"});
        // Clearing affects inner alone: outer still has "one" when it collects "three" below.
        inner.Clear();
        EXPECT_TRUE(inner.Messages().empty());
    }
    EXPECT_TRUE(Platform::CollectMessage("three"));
    EXPECT_EQ(outer.Messages(), (std::vector<std::string>{"one", "three"}));
}

TEST(PendingMessages, HookRunsOnlyWhileInstalled) {
    int calls = 0;
    // The setter returns the hook it replaces. The lambda refers to a local variable, so the old
    // hook must be put back before the test ends; the second ProcessMessages then leaves the count
    // at 1.
    auto previous = Platform::SetPendingMessagesHook([&] { ++calls; });
    Platform::ProcessMessages();
    Platform::SetPendingMessagesHook(previous);
    Platform::ProcessMessages();
    EXPECT_EQ(calls, 1);
}

TEST(WebAddress, OnlyHttpAndHttpsReachTheOpener) {
    std::vector<std::string> opened;
    auto previous = Platform::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    for (const char* url :
         {"https://example.org/geomark", "HTTP://example.org", "file:///etc/passwd",
          "javascript:alert(1)", "https://", "https://a b", ""})
        Platform::OpenUrl(url);
    Platform::SetUrlOpener(previous);
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://example.org/geomark", "HTTP://example.org"}));
}

TEST(FrontEndServices, InstalledForTheScopeThenThePreviousOnesReturn) {
    std::vector<std::string> seen;
    // Made before the services, so it is the message sink they replace and the one that must
    // return after the block.
    MessageRecorder before;
    {
        Platform::FrontEndServices services(
            [&](const std::string& text) { seen.push_back("box " + text); },
            [&] { seen.push_back("pending"); },
            [&](const std::string& url) { seen.push_back("open " + url); });
        Platform::ShowMessage("inside");
        Platform::ProcessMessages();
        Platform::OpenUrl("https://example.org/");
    }
    // The same three calls as inside the block. If a service were still installed, seen would grow
    // past its three entries.
    Platform::ShowMessage("after");
    Platform::ProcessMessages();
    Platform::OpenUrl("https://example.org/");
    EXPECT_EQ(seen,
              (std::vector<std::string>{"box inside", "pending", "open https://example.org/"}));
    EXPECT_EQ(before.Messages(), std::vector<std::string>{"after"});
}

// The width is a minimum and never cuts: 1234 under %3d stays whole, while 40 gets one space. A
// star takes the precision from the argument before the value, so {1, 11.0} under %6.*f gives
// "11.0" padded to six characters. Infinity is written in capitals.
TEST(Format, FormsTheWindowUses) {
    RegionalScope fullStop(".");
    struct Case {
        std::string expected, actual;
    } cases[] = {
        {"3928.3 Miles", Format("%.1f %s", {3928.3351L, "Miles"})},
        {"83.55", Format("%.2f", {83.5474L})},
        {"-96.45", Format("%.2f", {-96.4526L})},
        {" 40", Format("%3d", {40})},
        {"1234", Format("%3d", {1234})},
        {" -1", Format("%3d", {-1})},
        {"  11.0", Format("%6.*f", {1, 11.0L})},
        {"   11", Format("%5.*f", {0, 11.04L})},
        {"11.000", Format("%5.*f", {3, 11.0L})},
        {"ab  |", Format("%-4s|", {"ab"})},
        {"100%", Format("%d%%", {100})},
        {"2.50", Format("%.2f", {2.5})},
        {"INF", Format("%.1f", {1.0L / 0.0L})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

// The degree sign is one character but two bytes in UTF-8. Width 3 therefore needs two spaces;
// counting bytes would add just one.
TEST(Format, WidthCountsCharactersNotBytes) {
    EXPECT_EQ(Format("%3s|", {"\u00B0"}), "  \u00B0|");
}

TEST(Format, RegionalDecimalMark) {
    RegionalScope comma(",");
    // The regional mark replaces the point inside numbers only. The comma between the two fields
    // comes from the format text itself and stays the same in every region.
    EXPECT_EQ(Format("%.1f, %.1f", {52.08L, -35.5L}), "52,1, -35,5");
    EXPECT_EQ(Format("%d", {12345}), "12345");
}

TEST(Format, MismatchedArgumentsAreAnError) {
    // Argument types are not converted in either direction: a fraction does not fit %d, nor an
    // integer %s.
    EXPECT_THROW(Format("%d", {1.5L}), Platform::FormatError);
    EXPECT_THROW(Format("%s", {1}), Platform::FormatError);
    EXPECT_THROW(Format("%d %d", {1}), Platform::FormatError);
    EXPECT_THROW(Format("%q", {1}), Platform::FormatError);
    // A precision is checked wherever it comes from: a negative one from an argument and a huge
    // one in the format text are both refused.
    EXPECT_THROW(Format("%.*f", {-1, 1.0L}), Platform::FormatError);
    EXPECT_THROW(Format("%.99999f", {1.0L}), Platform::FormatError);
    EXPECT_THROW(Format("%", {}), Platform::FormatError);
}

// The default of -1 marks a refusal, so no valid row may have the value -1. Blanks around the
// number, a plus sign and a point without digits on one side are accepted, but an exponent needs
// digits. An overflow such as 1e99999 is refused rather than read as infinity.
TEST(NumberReading, GrammarWithFullStop) {
    RegionalScope fullStop(".");
    struct Case {
        const char* text;
        Extended expected; // -1: not a number
    } cases[] = {
        {"3937.945", 3937.945L},
        {"  12 ", 12},
        {"+5", 5},
        {"-5", -5},
        {"1e3", 1000},
        {"2.5E-1", 0.25L},
        {".5", 0.5L},
        {"5.", 5},
        {"\t7\n", 7},
        {"", -1},
        {"abc", -1},
        {".", -1},
        {"+", -1},
        {"1e", -1},
        {"1,5", -1},
        {"1 000", -1},
        {"0x10", -1},
        {"inf", -1},
        {"nan", -1},
        {"1e99999", -1},
        {"1.2.3", -1},
        {"--1", -1},
        {"1e+", -1},
        {"e5", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToFloatDef(c.text, -1), c.expected) << c.text;
}

// The point is no fallback under a comma locale: "3937.945" gives the default instead of being
// read as some other number. Signs and exponents work as before, so "-0,5e1" is -5.
TEST(NumberReading, CommaLocaleTakesOnlyTheComma) {
    RegionalScope comma(",");
    EXPECT_EQ(StrToFloatDef("3937,945", -1), 3937.945L);
    EXPECT_EQ(StrToFloatDef("3937.945", -1), -1);
    EXPECT_EQ(StrToFloatDef("-0,5e1", -1), -5);
}

// The comparison is exact. Where long double is wider than double, a reading that went through
// double would give a different value for 0.1 and fail here.
TEST(NumberReading, ReadsToTheNearestExtended) {
    RegionalScope fullStop(".");
    EXPECT_EQ(StrToFloatDef("0.1", 0), 0.1L);
    EXPECT_EQ(StrToFloatDef("1609.344", 0), 1609.344L);
}

#ifndef _WIN32

// Short decimals are read by one division of exact values, the rest by
// strtold: both must give strtold's bits, at every length and place of the
// point, signs, leading and trailing zeros, and around 19 digits and 2^64.
TEST(NumberReading, ShortDecimalsAreStrtoldsBits) {
    // strtold_l is given the C locale explicitly, so the expected values use a full stop whatever
    // locale the process runs in.
    const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937_64 random(145);
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.000",
                                      "-0.0",
                                      "18446744073709551615",
                                      "18446744073709551616",
                                      "9999999999999999999",
                                      "0.0000000000000000001",
                                      "0.00000000000000000001",
                                      "1844674407370955161.5",
                                      "00000000000000000000012.5"};
    for (int i = 0; i < 200000; ++i) {
        // Shifting a 64-bit number right by 0 to 63 bits spreads the lengths from one digit up to
        // twenty; without the shift nearly all numbers would be 19 or 20 digits long.
        std::string digits = std::to_string(random() >> (random() % 64));
        if (random() % 4 == 0) digits.insert(0, std::string(random() % 4, '0'));
        if (random() % 4 == 0) digits.append(std::string(random() % 4, '0'));
        // Positions 0 to size put a point before, within or after the digits, and size + 1 leaves
        // it out. With three digits, 0 to 3 insert a point and 4 keeps a whole number.
        const std::size_t point = random() % (digits.size() + 2);
        if (point <= digits.size()) digits.insert(point, ".");
        if (digits == ".") digits = "0.";
        texts.push_back((random() % 3 == 0 ? "-" : "") + digits);
    }
    for (const std::string& text : texts) {
        Extended value = 0;
        // ASSERT ends the test at the first bad text, so one defect does not print thousands of
        // failures.
        ASSERT_TRUE(Platform::ReadDecimal(text, ".", value)) << text;
        const Extended expected = strtold_l(text.c_str(), nullptr, classic);
        ASSERT_EQ(value, expected) << text;
        // Needed besides the equality, because -0 and 0 compare equal: a lost sign on "-0.0" would
        // pass the check above.
        ASSERT_EQ(std::signbit(value), std::signbit(expected)) << text;
    }
    freelocale(classic);
}

#endif

#ifdef _WIN32

namespace {

// Changes one item of the user's regional settings for the life of the
// object and puts the user's own value back afterwards.
class UserRegionalItem {
public:
    // The old value has to be read before the new one is written, as the destructor has no other
    // source for it.
    UserRegionalItem(LCTYPE item, const wchar_t* value) : item_(item) {
        wchar_t previous[16] = {};
        GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, previous, 16);
        previous_ = previous;
        SetLocaleInfoW(LOCALE_USER_DEFAULT, item, value);
    }
    ~UserRegionalItem() { SetLocaleInfoW(LOCALE_USER_DEFAULT, item_, previous_.c_str()); }
    // A copy would write the old value back a second time, possibly while another object still
    // relies on its own setting.
    UserRegionalItem(const UserRegionalItem&) = delete;
    UserRegionalItem& operator=(const UserRegionalItem&) = delete;

private:
    LCTYPE item_;
    std::wstring previous_;
};

} // namespace

TEST(RegionalSettings, LoadedFromTheUsersRegionalSettings) {
    // A copy taken before any load, as the loads below replace the shared settings that other
    // tests in the process read.
    const Platform::RegionalSettings saved = Platform::Regional();
    {
        UserRegionalItem decimal(LOCALE_SDECIMAL, L","), thousands(LOCALE_STHOUSAND, L"\u00A0");
        Platform::LoadRegionalSettings();
        EXPECT_EQ(Platform::Regional().DecimalSeparator, ",");
        EXPECT_EQ(Platform::Regional().ThousandSeparator, "\u00A0"); // no-break space, as UTF-8
    }
    {
        // The comma set above was undone at the end of its block, so this load sees the user's own
        // decimal mark and an empty thousands mark.
        UserRegionalItem thousands(LOCALE_STHOUSAND, L"");
        Platform::LoadRegionalSettings();
        EXPECT_EQ(Platform::Regional().ThousandSeparator, ","); // none set: keep ","
    }
    Platform::SetRegionalSettings(saved);
}

#else

TEST(RegionalSettings, LoadedFromTheEnvironmentNotTheGlobalLocale) {
    const Platform::RegionalSettings saved = Platform::Regional();
    // The text is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer serves just to tell a variable that was set, even to nothing, from one that was not.
    const char* previous = std::getenv("LC_ALL");
    const std::string keep = previous ? previous : "";
    // LC_ALL overrides LANG and the other LC_ variables, so this one setting decides the result.
    setenv("LC_ALL", "C", 1);
    Platform::LoadRegionalSettings();
    EXPECT_EQ(Platform::Regional().DecimalSeparator, ".");
    EXPECT_EQ(Platform::Regional().ThousandSeparator, ","); // C has none: keep ","
    if (previous)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
    Platform::SetRegionalSettings(saved);
}

#endif

TEST(Text, CodePointCount) {
    EXPECT_EQ(Platform::CodePointCount(""), 0u);
    EXPECT_EQ(Platform::CodePointCount("abc"), 3u);
    // Seven characters in nine bytes: the degree sign and the acute accent take two bytes each.
    EXPECT_EQ(Platform::CodePointCount("47\u00B0 22\u00B4"), 7u);
    EXPECT_EQ(Platform::CodePointCount("\xC2"), 1u);         // truncated sequence
    EXPECT_EQ(Platform::CodePointCount("\xE2\x82\xAC"), 1u); // euro sign
    // A byte that belongs to no valid sequence counts as one character: FF, the lone C2 and x make
    // three.
    EXPECT_EQ(Platform::CodePointCount("\xFF\xC2x"), 3u);
}

// Messages quote what the user gave through Excerpt: printable text as it
// stands, control bytes and bytes of no UTF-8 character escaped, a long text
// cut to its first characters and its length.
TEST(Text, ExcerptEscapesAndCuts) {
    // The text with a zero byte is built with its length, as a plain literal would end at that
    // byte. The C1 case is split into two literals because a hex escape takes in every hex digit
    // that follows, here the 3 and the 1 of "31m".
    const struct {
        std::string text, excerpt;
    } cases[] = {
        {"", ""},
        {"40:40:11N", "40:40:11N"},
        {"47\u00B0 22\u00B4 \\ <b>", "47\u00B0 22\u00B4 \\ <b>"},
        {"a\tb\nc\rd\x1B[2J\x7F", "a\\tb\\nc\\rd\\x1B[2J\\x7F"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"\xFF\xC0\xAF\xE0\x80\xAF\xED\xA0\x80\xF4\x90\x80\x80",
         "\\xFF\\xC0\\xAF\\xE0\\x80\\xAF\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80"}, // overlong,
                                                                               // surrogate, >
                                                                               // U+10FFFF
        {"\xE2\x82", "\\xE2\\x82"},                                            // cut short
        {"\xC2\x9B"
         "31m",
         "\\xC2\\x9B31m"},                        // a C1 control
        {"\xF0\x9F\x8C\x8D", "\xF0\x9F\x8C\x8D"}, // U+1F30D
        {std::string(80, '7'), std::string(80, '7')},
        {std::string(81, '7'), std::string(80, '7') + "\u2026 (81 bytes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::Excerpt(c.text), c.excerpt) << c.text;
    // Characters are counted, not bytes.
    std::string degrees;
    for (int i = 0; i < 100; ++i)
        degrees += "\u00B0";
    EXPECT_EQ(Platform::Excerpt(degrees, 3), "\u00B0\u00B0\u00B0\u2026 (200 bytes)");
    // 80 characters of text, 3 bytes for the ellipsis in UTF-8 and 16 for " (1000000 bytes)".
    EXPECT_EQ(Platform::Excerpt(std::string(1000000, 'x')).size(), 80 + 3 + 16u);
    // Escapes count for what they show: no excerpt is wider than its limit.
    EXPECT_EQ(Platform::Excerpt(std::string(100, '\x01'), 10), "\\x01\\x01\u2026 (100 bytes)");
}

TEST(Messages, ShownMessagesAreExcerpts) {
    MessageRecorder recorder;
    // The opening words and their last space are 45 bytes, so the whole message has 5045, the
    // length the excerpt must report. It is all ASCII, so cutting by bytes below equals cutting by
    // characters.
    const std::string message =
        "Invalid character in degrees field in string " + std::string(5000, 'y');
    Platform::ShowMessage(message);
    Platform::ShowMessage("Format error in Latitude #1");
    ASSERT_EQ(recorder.Messages().size(), 2u);
    EXPECT_EQ(recorder.Messages()[0],
              message.substr(0, Platform::MessageLength) + "\u2026 (5045 bytes)");
    EXPECT_EQ(recorder.Messages()[1], "Format error in Latitude #1");
}
