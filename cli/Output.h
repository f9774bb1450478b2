// SPDX-License-Identifier: MIT
// geomark-cli, output layer: the numbers of one answer as plain columns,
// CSV, or one JSON object per line.
//
// Invariants: a number is written with a fixed count of decimals in the C
// locale (full stop, no grouping) and never as nan or inf: a value that is
// not finite is refused with the window's fault message; "-0" is written
// "0".
#pragma once

#include "Platform.h"

#include <string>
#include <string_view>
#include <vector>

namespace GeomarkCli {

enum class OutputFormat { Plain, Csv, Json, GeoJson, Gpx };

// What a number is, which fixes its decimals and its DMS form.
enum class Quantity {
    Distance, // precision decimals
    Angle,    // precision + 5 decimals, or DMS text with precision + 1 decimals
    Count,    // a whole number
    Scale,    // a geodesic scale: precision + 7 decimals, as GeodSolve's M12
    Area,     // square metres: precision − 7 decimals (at least 0), as GeodSolve's S12
};

struct Cell {
    std::string name;
    Quantity quantity = Quantity::Distance;
    Extended value = 0;
};

struct TextStyle {
    OutputFormat format = OutputFormat::Plain;
    int precision = 3; // decimals of a distance, as GeodSolve's -p
    bool dms = false;  // angles as the window's degree-minute-second text
};

// value with decimals digits after the point, rounded to nearest. Throws
// Platform::FloatFault::InvalidOperation for a value that is not finite.
std::string FixedText(Extended value, int decimals);

// The text of one cell in style: FixedText, or FormatDMS for an angle when
// style.dms.
std::string CellText(const Cell& cell, const TextStyle& style);

// One output line of cells, ending in '\n': plain columns separated by one
// blank (a tab when angles are DMS text, which holds blanks), CSV, or a JSON
// object {"line": N, name: value, ...} (DMS text as JSON strings).
std::string RowText(const std::vector<Cell>& cells, const TextStyle& style, long line);

// The CSV header line of the cells' names.
std::string CsvHeader(const std::vector<std::string>& names);

// A JSON string literal of text.
std::string JsonString(std::string_view text);

} // namespace GeomarkCli
