// SPDX-License-Identifier: MIT
#include "Platform.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <limits>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX // MinGW's C++ library defines it already
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace Platform {

namespace {

// What the front end installed, and the regional settings in force.
struct Services {
    MessageSink sink;
    PendingMessagesHook pending;
    UrlOpener opener;
    RegionalSettings regional;
};

// The function-local static is built on the first call, so the services can already be used while
// other static objects are being initialised. Everything below reaches the same object through
// this reference.
Services& Installed() {
    static Services services;
    return services;
}

} // namespace

// ---- Messages ---------------------------------------------------------------

void ShowMessage(const std::string& text) {
    // The program's own messages stand as they are (a carriage return may
    // break one into lines); only one too long for a box is cut.
    const std::string shown = text.size() <= MessageLength ? text : Excerpt(text, MessageLength);
    if (Installed().sink)
        Installed().sink(shown);
    else
        std::cerr << shown << '\n';
}

// std::exchange hands the old sink back instead of destroying it, which is what lets
// FrontEndServices put it back later. The other two setters work the same way.
MessageSink SetMessageSink(MessageSink sink) {
    return std::exchange(Installed().sink, std::move(sink));
}

// ---- Collected messages -----------------------------------------------------

namespace {

// The innermost collector living on the calling thread, if any.
thread_local std::vector<std::string>* collected = nullptr;

} // namespace

MessageCollector::MessageCollector() : outer_(std::exchange(collected, &messages_)) {
}

MessageCollector::~MessageCollector() {
    collected = outer_;
}

bool CollectMessage(const std::string& text) {
    if (!collected) return false;
    collected->push_back(text);
    return true;
}

// ---- Pending messages -------------------------------------------------------

void ProcessMessages() {
    // Calling an empty std::function throws std::bad_function_call, so the hook is tested first.
    if (Installed().pending) Installed().pending();
}

PendingMessagesHook SetPendingMessagesHook(PendingMessagesHook hook) {
    return std::exchange(Installed().pending, std::move(hook));
}

// ---- Web addresses ----------------------------------------------------------

bool IsWebAddress(std::string_view url) {
    // The case of the address is ignored, but scheme itself must be given in lower case because
    // only url's characters are folded.
    auto hasScheme = [url](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    // A blank or control character anywhere refuses the address. The cast matters where char is
    // signed: without it the bytes of UTF-8 text would be negative and count as controls.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ') return false;
    return hasScheme("http://") || hasScheme("https://");
}

void OpenUrl(const std::string& url) {
    // Without an opener, or with any other kind of address, the call does nothing and shows no
    // message.
    if (Installed().opener && IsWebAddress(url)) Installed().opener(url);
}

std::string UrlNotOpenedMessage(std::string_view url) {
    return "Could not open the web address " + std::string(url) + " in a web browser";
}

UrlOpener SetUrlOpener(UrlOpener opener) {
    return std::exchange(Installed().opener, std::move(opener));
}

// ---- A front end's services -------------------------------------------------

FrontEndServices::FrontEndServices(MessageSink sink, PendingMessagesHook hook, UrlOpener opener)
    : previousSink_(SetMessageSink(std::move(sink))),
      previousHook_(SetPendingMessagesHook(std::move(hook))),
      previousOpener_(SetUrlOpener(std::move(opener))) {
}

// Each object puts back what it found when it was built, so nested objects must be destroyed in
// the reverse order of their creation; otherwise an older set of services would replace a newer
// one.
FrontEndServices::~FrontEndServices() {
    SetUrlOpener(std::move(previousOpener_));
    SetPendingMessagesHook(std::move(previousHook_));
    SetMessageSink(std::move(previousSink_));
}

// ---- Regional settings ------------------------------------------------------

const RegionalSettings& Regional() {
    // The reference is to the live settings, so a later SetRegionalSettings changes what it shows.
    // Copy the strings to keep them.
    return Installed().regional;
}

void SetRegionalSettings(RegionalSettings settings) {
    Installed().regional = std::move(settings);
}

#ifdef _WIN32

namespace {

// One item of the user's default locale as UTF-8; empty where it has none.
std::string UserLocaleText(LCTYPE item) {
    wchar_t text[16];
    const int length =
        GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text, static_cast<int>(std::size(text)));
    // The length includes the terminating zero: 0 is a failure and 1 an empty text, and both give
    // an empty result.
    if (length <= 1) return {};
    char utf8[64];
    // Passing length - 1 leaves out the terminator, so the string is built from the byte count. At
    // most 15 UTF-16 units of up to 3 bytes each come to 45 bytes, which fit in utf8.
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text, length - 1, utf8, sizeof utf8, nullptr, nullptr);
    return std::string(utf8, bytes > 0 ? bytes : 0);
}

} // namespace

// The work starts from a fresh RegionalSettings, so an item the locale lacks goes back to "." or
// "," and does not keep the value in force before.
void LoadRegionalSettings() {
    RegionalSettings settings;
    if (std::string decimal = UserLocaleText(LOCALE_SDECIMAL); !decimal.empty())
        settings.DecimalSeparator = std::move(decimal);
    if (std::string thousands = UserLocaleText(LOCALE_STHOUSAND); !thousands.empty())
        settings.ThousandSeparator = std::move(thousands);
    SetRegionalSettings(std::move(settings));
}

#else

void LoadRegionalSettings() {
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    // When the user's locale cannot be opened, the settings in force stay as they are; a locale
    // that merely lacks a separator gets the default one instead.
    if (user == static_cast<locale_t>(nullptr)) return;
    RegionalSettings settings;
    if (const char* radix = nl_langinfo_l(RADIXCHAR, user); radix && *radix)
        settings.DecimalSeparator = radix;
    if (const char* thousands = nl_langinfo_l(THOUSEP, user); thousands && *thousands)
        settings.ThousandSeparator = thousands;
    // The texts from nl_langinfo_l belong to the locale, so they must have been copied into
    // settings before it is freed.
    freelocale(user);
    SetRegionalSettings(std::move(settings));
}

#endif

// ---- Text -------------------------------------------------------------------

std::size_t CodePointCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length the lead byte announces. Bytes 0x80 to 0xC1 and from 0xF5 up cannot start a
        // valid sequence, so they stand alone.
        const std::size_t length = lead < 0xC2   ? 1
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 1;
        std::size_t next = i + 1;
        while (next < i + length && next < text.size() &&
               (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        // A complete sequence is skipped whole; a broken one advances by one byte, so the bytes
        // after it are examined again. For E2 82 41, E2 announces three bytes but finds two, so
        // the three bytes count as 3.
        i = next - i == length ? next : i + 1;
    }
    return count;
}

namespace {

// The length of the well-formed UTF-8 sequence that begins text[i] (no
// overlong form, no surrogate, nothing above U+10FFFF), or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = i + 2; k < i + length; ++k)
        if ((byte(k) & 0xC0) != 0x80) return 0;
    return length;
}

void AppendEscaped(std::string& out, unsigned char c) {
    static const char hex[] = "0123456789ABCDEF";
    if (c == '\t') {
        out += "\\t";
    } else if (c == '\n') {
        out += "\\n";
    } else if (c == '\r') {
        out += "\\r";
    } else {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
}

} // namespace

std::string Excerpt(std::string_view text, std::size_t limit) {
    const auto plain = [](char c) { return c >= 0x20 && c < 0x7F; };
    if (text.size() <= limit && std::all_of(text.begin(), text.end(), plain))
        return std::string(text);
    std::string out, piece;
    std::size_t i = 0;
    for (std::size_t shown = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = SequenceLength(text, i);
        // C1 controls (U+0080 to U+009F) are two bytes C2 80 to C2 9F.
        const bool c1 =
            length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        piece.clear();
        std::size_t used = 0; // bytes of text
        if (length == 0 || lead < 0x20 || lead == 0x7F) {
            AppendEscaped(piece, lead);
            used = 1;
        } else if (c1) {
            AppendEscaped(piece, lead);
            AppendEscaped(piece, static_cast<unsigned char>(text[i + 1]));
            used = 2;
        } else {
            piece.assign(text, i, length);
            used = length;
        }
        // An escape counts for the characters it shows.
        const std::size_t width =
            length == 0 || lead < 0x20 || lead == 0x7F || c1 ? piece.size() : 1;
        if (shown + width > limit) break;
        out += piece;
        shown += width;
        i += used;
    }
    if (i < text.size()) out += "\u2026 (" + std::to_string(text.size()) + " bytes)";
    return out;
}

// ---- Format function --------------------------------------------------------

namespace {

// Bounds a precision given through ".*" and sizes the buffer in FixedText, so the two change
// together.
constexpr int MaxPrecision = 4000;

struct Directive {
    bool leftAlign = false;
    std::size_t width = 0;
    int precision = -1; // -1: none given
    char type = 0;
};

[[noreturn]] void FormatFailure(std::string_view fmt) {
    throw FormatError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

std::string FixedText(long double value, int precision) {
    // These texts are returned before any digits are made, so the precision and the decimal
    // separator do not affect them; Pad still applies the width.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Room for the 4933 integer digits of the largest Extended and the
    // largest precision Format accepts.
    static thread_local char buffer[4940 + MaxPrecision];
    // std::to_chars ignores the locale and writes no terminator, so the text ends at result.ptr. A
    // number that does not fit is reported through ec.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc()) throw FormatError("Number too long to format");
    std::string text(buffer, result.ptr);
    // With precision 0 there is no point to replace. The separator may be several bytes long; with
    // ",", 3.14159 at precision 2 becomes "3,14".
    if (const auto point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, Regional().DecimalSeparator);
    return text;
}

std::string Pad(std::string text, const Directive& directive) {
    if (directive.width == 0) return text; // no need to count a long number's characters
    // Counting code points, not bytes, keeps accented text aligned: a two-byte "é" with width 3
    // gets two blanks.
    const std::size_t length = CodePointCount(text);
    // Text is never cut to the width, and returning here keeps the unsigned subtraction below from
    // wrapping.
    if (length >= directive.width) return text;
    const std::string fill(directive.width - length, ' ');
    return directive.leftAlign ? text + fill : fill + text;
}

} // namespace

std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
    std::string out;
    auto next = args.begin();
    // Arguments are taken strictly in order, and running out of them is a format error.
    auto takeArg = [&]() -> const FormatArg& {
        if (next == args.end()) FormatFailure(fmt);
        return *next++;
    };
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') {
            out += fmt[i];
            continue;
        }
        if (++i < fmt.size() && fmt[i] == '%') {
            out += '%';
            continue;
        }
        Directive directive;
        if (i < fmt.size() && fmt[i] == '-') {
            directive.leftAlign = true;
            ++i;
        }
        // A leading zero is just a digit of the width, so "%08d" pads to 8 with blanks, not zeros.
        while (i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i])))
            directive.width = directive.width * 10 + static_cast<std::size_t>(fmt[i++] - '0');
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            if (i < fmt.size() && fmt[i] == '*') {
                // The precision is taken before the value, so "%.*f" with 3 and 1.5 gives "1.500"
                // where the separator is ".".
                const auto* count = std::get_if<long long>(&takeArg().Value());
                if (!count || *count < 0 || *count > MaxPrecision) FormatFailure(fmt);
                directive.precision = static_cast<int>(*count);
                ++i;
            } else {
                // A point without digits means no decimals, unlike a missing point, which leaves
                // -1 and gives two.
                directive.precision = 0;
                while (i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i])))
                    directive.precision = directive.precision * 10 + (fmt[i++] - '0');
            }
        }
        // The format ended inside a directive, as in "%" or "%-5".
        if (i >= fmt.size()) FormatFailure(fmt);
        directive.type = fmt[i];
        const auto& value = takeArg().Value();
        switch (directive.type) {
        case 'd':
            // Nothing is converted: a floating-point argument fails here instead of being
            // truncated.
            if (const auto* n = std::get_if<long long>(&value))
                out += Pad(std::to_string(*n), directive);
            else
                FormatFailure(fmt);
            break;
        case 'f':
            // Integers are accepted too, so 7 with "%f" gives "7.00" where the separator is ".".
            if (const auto* x = std::get_if<long double>(&value))
                out += Pad(FixedText(*x, directive.precision < 0 ? 2 : directive.precision),
                           directive);
            else if (const auto* n = std::get_if<long long>(&value))
                out += Pad(FixedText(static_cast<long double>(*n),
                                     directive.precision < 0 ? 2 : directive.precision),
                           directive);
            else
                FormatFailure(fmt);
            break;
        case 's':
            if (const auto* s = std::get_if<std::string>(&value))
                out += Pad(*s, directive);
            else
                FormatFailure(fmt);
            break;
        default:
            FormatFailure(fmt);
        }
    }
    return out;
}

// ---- Number reading ---------------------------------------------------------

namespace {

#ifdef _WIN32

// The number in plain C notation. MinGW has no strtold_l, and its
// std::from_chars rounds a long double through double; the process never
// leaves the "C" locale, so strtold reads the full stop.
Extended ReadPlainNumber(const std::string& plain) {
    return std::strtold(plain.c_str(), nullptr);
}

#else

// Created once and kept for the life of the process, since every number read uses it.
locale_t ClassicLocale() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

// The number in plain C notation, whatever the process's global locale.
Extended ReadPlainNumber(const std::string& plain) {
    return strtold_l(plain.c_str(), nullptr, ClassicLocale());
}

#endif

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimControls(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// A decimal of few digits and no exponent, read exactly: its digits M and
// the count k of those after the point. When M and 10^k are both exact in
// Extended, M / 10^k is one correctly rounded division, the value strtold
// gives (Clinger's fast path, 1990) in a fraction of its time. Not on
// Windows, where the x87 unit may round to 53 bits.
class TExactDecimal {
public:
    void Digit(char c, bool afterPoint) {
        if (mantissa_ == 0 && c == '0') {
            scale_ += afterPoint; // a leading zero counts only as a place
            return;
        }
        ++digits_;
        scale_ += afterPoint;
        mantissa_ = mantissa_ * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Whether the value is exact, and if so the value of the digits read.
    bool Read(bool negative, Extended& value) const {
#ifdef _WIN32
        (void)negative, (void)value;
        return false;
#else
        if (digits_ > MaxDigits || mantissa_ >= MaxMantissa || scale_ > MaxScale) return false;
        const Extended magnitude =
            static_cast<Extended>(mantissa_) / static_cast<Extended>(PowersOfTen[scale_]);
        value = negative ? -magnitude : magnitude;
        return true;
#endif
    }

private:
    // M below 2^(digits of Extended) (and 19 digits, so no overflow of M);
    // 10^k exact for k up to 19 (5^19 < 2^53).
    static constexpr int MaxDigits = 19;
    static constexpr std::uint64_t MaxMantissa = std::numeric_limits<Extended>::digits >= 64
                                                     ? ~std::uint64_t{0}
                                                     : std::uint64_t{1}
                                                           << std::numeric_limits<Extended>::digits;
    static constexpr int MaxScale = 19;
    static constexpr std::array<std::uint64_t, MaxScale + 1> PowersOfTen = [] {
        std::array<std::uint64_t, MaxScale + 1> powers{};
        std::uint64_t p = 1;
        for (std::uint64_t& power : powers) {
            power = p;
            p *= 10;
        }
        return powers;
    }();
    std::uint64_t mantissa_ = 0;
    int digits_ = 0, scale_ = 0;
};

} // namespace

bool ReadDecimal(std::string_view text, std::string_view decimalMark, Extended& value) {
    text = TrimControls(text);
    // Rewrite the number with a full stop, checking the grammar as we go.
    std::string plain;
    plain.reserve(text.size() + 1);
    std::size_t i = 0;
    TExactDecimal exact;
    // Appends the run of digits at i to plain (and to exact, for the mantissa);
    // returns its length.
    const auto copyDigits = [&](TExactDecimal* mantissa, bool afterPoint) {
        const std::size_t start = i;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            if (mantissa) mantissa->Digit(text[i], afterPoint);
        plain.append(text, start, i - start);
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    std::size_t digits = copyDigits(&exact, false);
    if (!decimalMark.empty() && text.substr(i, decimalMark.size()) == decimalMark) {
        plain += '.';
        i += decimalMark.size();
        digits += copyDigits(&exact, true);
    }
    if (digits == 0) return false;
    bool exponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        exponent = true;
        plain += text[i++];
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        if (copyDigits(nullptr, false) == 0) return false;
    }
    if (i != text.size()) return false;
    if (!exponent && exact.Read(plain.front() == '-', value)) return true;
    const Extended result = ReadPlainNumber(plain);
    if (!std::isfinite(result)) return false;
    value = result;
    return true;
}

// A text that reads as defaultValue looks the same as a failure; ReadDecimal tells the two apart.
Extended StrToFloatDef(std::string_view text, Extended defaultValue) {
    Extended value = defaultValue;
    return ReadDecimal(text, Regional().DecimalSeparator, value) ? value : defaultValue;
}

} // namespace Platform
