// SPDX-License-Identifier: MIT
// geomark-cli, output layer.
#include "Output.h"

#include "MathsLib.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace GeomarkCli {

namespace {

// GeodSolve's convention: angles carry five more decimals than distances
// (1e-5 degree is about a metre), DMS seconds one more.
constexpr int AngleExtraDecimals = 5;
constexpr int DmsExtraDecimals = 1;
// A scale near 1 to 1e-10 at the default precision; an area to the square
// metre at precision 7.
constexpr int ScaleExtraDecimals = 7;
constexpr int AreaFewerDecimals = 7;

int Decimals(Quantity quantity, int precision) {
    switch (quantity) {
    case Quantity::Distance:
        return precision;
    case Quantity::Angle:
        return precision + AngleExtraDecimals;
    case Quantity::Count:
        return 0;
    case Quantity::Scale:
        return precision + ScaleExtraDecimals;
    case Quantity::Area:
        return std::max(precision - AreaFewerDecimals, 0);
    }
    return precision;
}

// 10^0 to 10^17, each exact in Extended.
constexpr Extended PowersOfTen[] = {1e0L, 1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,
                                    1e9L, 1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L};
constexpr Extended FastScaledLimit = 0x1p53L;
constexpr Extended TieMargin = 0x1p-9L;

// The decimal digits of digits with a point before the last decimals of
// them, and a minus sign before when negative.
std::string WithPoint(std::uint64_t digits, int decimals, bool negative) {
    char buffer[40];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, digits).ptr;
    std::string text(buffer, end);
    if (static_cast<int>(text.size()) <= decimals)
        text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
    if (decimals > 0) text.insert(text.size() - static_cast<std::size_t>(decimals), 1, '.');
    if (negative) text.insert(0, 1, '-');
    return text;
}

bool IsNumberText(std::string_view text) {
    return !text.empty() && text.find_first_not_of("-.0123456789") == std::string_view::npos;
}

} // namespace

std::string FixedText(Extended value, int decimals) {
    if (!std::isfinite(value)) throw Platform::FloatFault::InvalidOperation();
    if (decimals >= 0 && decimals < static_cast<int>(std::size(PowersOfTen))) {
        // value x 10^decimals is one rounding from the exact product: below
        // 2^53 it errs by less than 2^-11, so away from a tie its nearest
        // integer is that of the exact product, the digits to write.
        const Extended scaled = std::fabs(value * PowersOfTen[decimals]);
        if (scaled < FastScaledLimit) {
            const Extended whole = std::floor(scaled);
            const Extended fraction = scaled - whole;
            if (std::fabs(fraction - 0.5L) > TieMargin) {
                const auto digits = static_cast<std::uint64_t>(whole) + (fraction > 0.5L);
                return WithPoint(digits, decimals, value < 0 && digits != 0);
            }
        }
    }
    char buffer[160];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return Platform::Format("%.*f", {decimals, value});
    std::string text(buffer, end);
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string CellText(const Cell& cell, const TextStyle& style) {
    if (cell.quantity == Quantity::Angle && style.dms) {
        if (!std::isfinite(cell.value)) throw Platform::FloatFault::InvalidOperation();
        return MathsLib::FormatDMS(cell.value, style.precision + DmsExtraDecimals);
    }
    return FixedText(cell.value, Decimals(cell.quantity, style.precision));
}

std::string RowText(const std::vector<Cell>& cells, const TextStyle& style, long line) {
    std::string text;
    if (style.format == OutputFormat::Json) {
        text = "{\"line\":" + std::to_string(line);
        for (const Cell& cell : cells) {
            const std::string value = CellText(cell, style);
            // The rounded decimal text is a valid JSON number as it stands.
            text += "," + JsonString(cell.name) + ":" +
                    (IsNumberText(value) ? value : JsonString(value));
        }
        return text + "}\n";
    }
    const char* separator = style.format == OutputFormat::Csv ? "," : style.dms ? "\t" : " ";
    for (const Cell& cell : cells) {
        if (!text.empty()) text += separator;
        text += CellText(cell, style);
    }
    return text + "\n";
}

std::string CsvHeader(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text + "\n";
}

std::string JsonString(std::string_view text) {
    return nlohmann::json(std::string(text)).dump();
}

} // namespace GeomarkCli
