// SPDX-License-Identifier: MIT
// Big-integer text: any bytes into Assign from decimal text and into
// AssignHex, checked against the value GMP builds from the text's own digits.
//
// The input's first byte chooses the digit base (10 to 10^6, the working base
// 100000 most often); the rest is the text, of at most max_len - 1 bytes
// (bigint_text.options): the conversions go wrong at group and digit
// boundaries, which short texts reach at every base.
//
// Invariants:
// - Assign(text) holds the number formed by the text's decimal digits,
//   negative when the text has a '-' anywhere, in normalised form.
// - ConvertToDecimalString writes GMP's decimal text, grouped in threes by
//   the regional thousands separator (one byte or several) when asked, and
//   either text assigned again gives the same value.
// - ConvertToInt64 succeeds exactly for magnitudes up to 2^63 - 1.
// - AssignHex(text) is true with the value of the hexadecimal digits (either
//   case) when the text holds nothing else, otherwise false with the value of
//   the digits before the first other character, times 16.
// - ConvertToHexString writes GMP's upper-case hexadecimal text ("-" and the
//   magnitude for a negative value), which AssignHex reads back.
// - No message is shown and every scratch pad is given back.
#include "BigIntCheck.h"
#include "BigIntegersState.h"
#include "FuzzCheck.h"
#include "GmpOracle.h"
#include "PlatformFixtures.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using BigIntCheck::RequireValue;
using BigIntegers::TInteger;
using FuzzCheck::Fail;
using FuzzCheck::Printable;
using FuzzCheck::Require;
using GmpOracle::Text;

// The number GMP reads from the decimal digits of text.
mpz_class DecimalDigitsOf(const std::string& text) {
    std::string digits;
    bool negative = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits += c;
        negative = negative || c == '-';
    }
    if (digits.empty()) return 0;
    const mpz_class magnitude(digits, 10);
    return negative ? mpz_class(-magnitude) : magnitude;
}

std::string Grouped(const mpz_class& v, const std::string& separator) {
    const std::string digits = mpz_class(abs(v)).get_str();
    std::string out = v < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

void CheckInt64(const TInteger& x, const mpz_class& value, const std::string& context) {
    std::int64_t n = 42;
    const bool fits = x.ConvertToInt64(n);
    const mpz_class limit(std::to_string(std::numeric_limits<std::int64_t>::max()));
    Require(fits == (abs(value) <= limit), "ConvertToInt64 succeeds exactly up to 2^63 - 1",
            context);
    Require(fits ? mpz_class(std::to_string(n)) == value : n == 42,
            "ConvertToInt64 gives the value, or leaves N untouched", context);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string HexText(const mpz_class& v) {
    std::string text = mpz_class(abs(v)).get_str(16);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return v < 0 ? "-" + text : text;
}

void CheckHexText(const TInteger& x, const mpz_class& value, const std::string& context) {
    const std::string hex = x.ConvertToHexString();
    if (hex != HexText(value))
        Fail("ConvertToHexString writes the value",
             context + ": wrote " + Printable(hex) + " for " + Text(value));
    RequireValue(x, value, "ConvertToHexString leaves the value", context);
    if (value < 0) return;
    TInteger back(0);
    if (!back.AssignHex(hex)) Fail("hexadecimal text reads back", context + ": " + hex);
    RequireValue(back, value, "hexadecimal text reads back to the value", context);
}

void CheckHex(const std::string& text, const std::string& context) {
    mpz_class expected = 0;
    bool valid = true;
    for (char c : text) {
        expected *= 16;
        const int digit = HexDigit(c);
        if (digit < 0) {
            valid = false;
            break;
        }
        expected += digit;
    }
    TInteger x(0);
    Require(x.AssignHex(text) == valid,
            "AssignHex is true exactly for a text of hexadecimal digits", context);
    RequireValue(x, expected, "AssignHex holds the digits read", context);
    CheckHexText(x, expected, context);
}

void CheckDecimal(const std::string& text, const std::string& context) {
    const mpz_class expected = DecimalDigitsOf(text);
    TInteger x(0);
    x.Assign(text);
    RequireValue(x, expected, "Assign(text) holds the text's digits", context);

    const std::string plain = x.ConvertToDecimalString(false);
    if (plain != Text(expected))
        Fail("ConvertToDecimalString writes the value", context + ": wrote " + plain);
    for (const char* separator : {",", "\u202F"}) {
        const TestSupport::RegionalScope regional(".", separator);
        const std::string grouped = x.ConvertToDecimalString(true);
        if (grouped != Grouped(expected, separator))
            Fail("ConvertToDecimalString groups digits in threes",
                 context + ": wrote " + Printable(grouped));
        TInteger back(0);
        back.Assign(grouped);
        RequireValue(back, expected, "grouped text reads back", context);
    }
    TInteger back(0);
    back.Assign(plain);
    RequireValue(back, expected, "decimal text reads back", context);
    CheckInt64(x, expected, context);
    CheckHexText(x, expected, context);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    BigIntegers::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::int32_t Bases[] = {
        BigIntegers::WorkingBase, 10, 100, 1000, 10000, BigIntegers::WorkingBase, 1000000,
        BigIntegers::WorkingBase};
    if (size == 0) return 0;
    const std::int32_t base = Bases[data[0] % std::size(Bases)];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (BigIntegers::CurrentBase != base) BigIntegers::SetDigitBase(base);
    TestSupport::MessageRecorder messages;
    const std::string context = "text \"" + Printable(text) + "\" at base " + std::to_string(base);
    CheckDecimal(text, context);
    CheckHex(text, context);
    Require(BigIntegers::ScratchPadsInUse == 0, "every scratch pad is given back", context);
    Require(messages.Messages().empty(), "no message is shown",
            context + " shown \"" +
                (messages.Messages().empty() ? "" : messages.Messages().front()) + "\"");
    return 0;
}
