// SPDX-License-Identifier: MIT
// Test support: what must hold of Form1 after any event, for the window's
// fuzz target (on the control model) and the random test of the Qt widgets.
// Controls are named as in the design, so both sides find them by name.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Form1Invariants {

// The result boxes of both tabs.
inline const std::vector<std::string> ResultBoxes = {"VIDist", "B12I",   "B12F",      "B21I",
                                                     "VDLat2", "VDLon2", "VDAZFinal", "VDAZBack"};

// A tab's inputs and its results: after any input changes (a text edited,
// another radio item chosen), every result of the tab is empty, so that no
// result stands beside inputs it was not computed from.
struct InputsAndResults {
    std::vector<std::string> inputs;
    std::vector<std::string> results;
};

inline const std::vector<InputsAndResults> Tabs = {
    {{"Loc1Lat", "Loc1Lon", "Loc2lat", "Loc2Lon", "UnitsGrp"}, {"VIDist", "B12I", "B12F", "B21I"}},
    {{"VDLat1", "VDLon1", "Az12edt", "Distedt", "VDUnits"},
     {"VDLat2", "VDLon2", "VDAZFinal", "VDAZBack"}},
};

// The results that an input's change must have emptied; none for a control
// that is not an input.
inline std::vector<std::string> ResultsOf(const std::string& input) {
    for (const InputsAndResults& tab : Tabs)
        if (std::find(tab.inputs.begin(), tab.inputs.end(), input) != tab.inputs.end())
            return tab.results;
    return {};
}

// True when text holds "nan" or "inf" in any case (read without a copy: a
// route row can be thousands of digits long).
inline bool ShowsNanOrInf(std::string_view text) {
    // Rows of digits are the rule: rule them out with the C library's scan.
    const auto lacks = [text](char letter) {
        return std::memchr(text.data(), letter, text.size()) == nullptr;
    };
    if (text.empty() || (lacks('n') && lacks('N') && lacks('i') && lacks('I'))) return false;
    const auto holds = [text](std::string_view word) {
        return std::search(text.begin(), text.end(), word.begin(), word.end(),
                           [](char shown, char lower) {
                               return std::tolower(static_cast<unsigned char>(shown)) == lower;
                           }) != text.end();
    };
    return holds("nan") || holds("inf");
}

} // namespace Form1Invariants
