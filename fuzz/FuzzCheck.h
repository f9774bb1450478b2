// SPDX-License-Identifier: MIT
// What every fuzz target uses to report a broken invariant: the failed
// condition and the input it came from go to standard error, then the
// program aborts so that libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace FuzzCheck {

// Stops the run with `what` (the invariant) and `detail` (the values involved).
[[noreturn]] inline void Fail(const std::string& what, const std::string& detail) {
    std::fprintf(stderr, "invariant broken: %s\n  %s\n", what.c_str(), detail.c_str());
    std::abort();
}

inline void Require(bool holds, const std::string& what, const std::string& detail) {
    if (!holds) Fail(what, detail);
}

// Text with every byte outside printable ASCII written as \xHH, for reports.
inline std::string Printable(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// An Extended written with all its significant digits.
inline std::string Digits(long double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", x);
    return buffer;
}

} // namespace FuzzCheck
