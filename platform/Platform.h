// SPDX-License-Identifier: MIT
// Platform services that the maths units and the window call: the modal
// message box, processing pending messages, the user's regional number
// settings, the format function and locale-aware number reading, opening a
// web address, and the one floating-point fault type.
//
// Every service works without a display. A front end replaces the message
// sink, the pending-message hook and the web-address opener with its own;
// until it does, messages go to standard error and the hooks do nothing.
#pragma once

#include "GeomarkExport.h"

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// The 80-bit x87 extended-precision format (64-bit significand).
using Extended = long double;

GEOMARK_API_BEGIN
namespace Platform {

// ---- Messages ---------------------------------------------------------------

using MessageSink = std::function<void(const std::string& text)>;

// Shows text in a modal box with one button; returns when it is dismissed.
// A text longer than MessageLength bytes reaches the sink as
// Excerpt(text, MessageLength), so that a box never grows past the screen.
void ShowMessage(const std::string& text);

// Installs the sink that ShowMessage calls and returns the previous one. An
// empty sink restores the default, which writes the text and a newline to
// standard error.
MessageSink SetMessageSink(MessageSink sink);

// ---- Collected messages -----------------------------------------------------

// While it lives, the messages a sink hands to CollectMessage on this thread
// are kept here, in order, so that a caller can carry what the maths units
// showed into its own failure (a command line's error, a Python exception).
// Collectors nest: the innermost living one on the thread collects.
class MessageCollector {
public:
    MessageCollector();
    ~MessageCollector();
    MessageCollector(const MessageCollector&) = delete;
    MessageCollector& operator=(const MessageCollector&) = delete;

    // The messages collected so far, in order; Clear forgets them.
    const std::vector<std::string>& Messages() const { return messages_; }
    void Clear() { messages_.clear(); }

private:
    std::vector<std::string> messages_;
    std::vector<std::string>* outer_;
};

// Keeps text in the calling thread's innermost MessageCollector and returns
// true; false (text not kept) when none lives on the thread. For a message
// sink: the text it does not collect is its to show.
bool CollectMessage(const std::string& text);

// ---- Pending messages -------------------------------------------------------

using PendingMessagesHook = std::function<void()>;

// Lets the front end handle its pending events from inside a long computation.
void ProcessMessages();

// Installs the hook that ProcessMessages calls and returns the previous one.
PendingMessagesHook SetPendingMessagesHook(PendingMessagesHook hook);

// ---- Web addresses ----------------------------------------------------------

using UrlOpener = std::function<void(const std::string& url)>;

// Asks the desktop to open url in the user's browser. Only http and https
// addresses are passed on to the opener; an opener that fails shows
// UrlNotOpenedMessage(url).
void OpenUrl(const std::string& url);

// The message shown when the desktop could not open url: it says so and
// gives the address, for the user to open by hand.
std::string UrlNotOpenedMessage(std::string_view url);

// Installs the opener that OpenUrl calls and returns the previous one.
UrlOpener SetUrlOpener(UrlOpener opener);

// True for an absolute http:// or https:// address.
bool IsWebAddress(std::string_view url);

// ---- A front end's services -------------------------------------------------

// Installs a front end's message sink, pending-message hook and web-address
// opener for the life of the object; the previous ones come back after.
class FrontEndServices {
public:
    FrontEndServices(MessageSink sink, PendingMessagesHook hook, UrlOpener opener);
    ~FrontEndServices();
    FrontEndServices(const FrontEndServices&) = delete;
    FrontEndServices& operator=(const FrontEndServices&) = delete;

private:
    MessageSink previousSink_;
    PendingMessagesHook previousHook_;
    UrlOpener previousOpener_;
};

// ---- Regional settings ------------------------------------------------------

struct RegionalSettings {
    std::string DecimalSeparator = ".";
    std::string ThousandSeparator = ",";
};

// The settings in force; "." and "," until LoadRegionalSettings or
// SetRegionalSettings changes them.
const RegionalSettings& Regional();

// Reads the decimal and thousands separators of the user's LC_NUMERIC locale
// (from the environment, not from the process's global locale). A locale
// without a thousands separator keeps ",".
void LoadRegionalSettings();

// Replaces the settings in force (tests use it to force a locale).
void SetRegionalSettings(RegionalSettings settings);

// ---- Format function --------------------------------------------------------

// One argument of Format: an integer, a floating-point number or a text.
class FormatArg {
public:
    template <class T>
    requires std::is_integral_v<T> FormatArg(T value) : value_(static_cast<long long>(value)) {}
    FormatArg(double value) : value_(static_cast<long double>(value)) {}
    FormatArg(long double value) : value_(value) {}
    FormatArg(std::string_view value) : value_(std::string(value)) {}
    FormatArg(const std::string& value) : value_(value) {}
    FormatArg(const char* value) : value_(std::string(value)) {}

    const std::variant<long long, long double, std::string>& Value() const { return value_; }

private:
    std::variant<long long, long double, std::string> value_;
};

// Error raised for a format string that does not match its arguments.
class FormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Writes args through fmt: %d an integer, %s a text, %.nf a fixed-point
// number with n decimals rounded to nearest, a number after % the minimum
// width (right-aligned, counted in characters; "-" aligns left), ".*" a
// precision taken from the arguments, %% a percent sign. Fixed-point numbers
// carry the regional decimal separator. Non-finite numbers are written as
// "NAN" and "INF" so that a fault is visible rather than hidden.
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args);

// ---- Number reading ---------------------------------------------------------

// Reads text as a decimal number with the regional decimal separator: blanks
// and control characters around it, an optional sign, digits with at most
// one decimal separator (at least one digit), and an optional exponent
// ("E" or "e", an optional sign, at least one digit). Any other text, and a
// number too large for Extended, gives defaultValue.
Extended StrToFloatDef(std::string_view text, Extended defaultValue);

// Reads text in the same grammar with a given decimal mark, locale-free.
// Returns false (value untouched) for text outside the grammar or a result
// that is not finite.
bool ReadDecimal(std::string_view text, std::string_view decimalMark, Extended& value);

// ---- Floating-point faults --------------------------------------------------

// The fault raised where a computation cannot go on (an invalid operation or
// a division by zero); the window's event dispatch catches it and shows
// what() in a message box.
class FloatFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    static FloatFault InvalidOperation() { return FloatFault("Invalid floating point operation"); }
    static FloatFault DivisionByZero() { return FloatFault("Floating point division by zero"); }
};

// ---- Text -------------------------------------------------------------------

// Number of code points in UTF-8 text; each byte that does not start a
// well-formed sequence counts as one.
std::size_t CodePointCount(std::string_view text);

// The longest excerpt, in characters, that a message quotes of a text the
// user gave, and the longest message a box or an error line shows.
inline constexpr std::size_t ExcerptLength = 80;
inline constexpr std::size_t MessageLength = 400;

// text as a message may quote it: the same text when it has at most limit
// characters and every byte is printable, else what of it fits in limit
// characters shown, each control byte written \t, \n, \r or \xHH and each
// byte of no well-formed UTF-8 sequence (and each C1 control) as \xHH,
// followed, when text does not fit, by "…" and its length, as
// "… (1048576 bytes)". An excerpt shows at most limit characters and the
// length.
std::string Excerpt(std::string_view text, std::size_t limit = ExcerptLength);

} // namespace Platform
GEOMARK_API_END
