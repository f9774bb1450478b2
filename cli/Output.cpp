// SPDX-License-Identifier: MIT
// geomark-cli, output layer.
#include "Output.h"

#include "MathsLib.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace GeomarkCli {

namespace {

// GeodSolve's convention: angles carry five more decimals than distances
// (1e-5 degree is about a metre), DMS seconds one more.
constexpr int AngleExtraDecimals = 5;
constexpr int DmsExtraDecimals = 1;

int Decimals(Quantity quantity, int precision) {
    switch (quantity) {
    case Quantity::Distance:
        return precision;
    case Quantity::Angle:
        return precision + AngleExtraDecimals;
    case Quantity::Count:
        return 0;
    }
    return precision;
}

bool IsNumberText(std::string_view text) {
    return !text.empty() && text.find_first_not_of("-.0123456789") == std::string_view::npos;
}

} // namespace

std::string FixedText(Extended value, int decimals) {
    if (!std::isfinite(value)) throw Platform::FloatFault::InvalidOperation();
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
