// SPDX-License-Identifier: MIT
// geomark-cli, line command.
//
// Notation as GeodSolve's: lat1, lon1, azi1 the start of the line, s12 the
// distance (a12 the arc in degrees on the auxiliary sphere) from it to the
// point 2 asked for; lat3, lon3 the second point of --to, s13 its distance.
#include "Line.h"

#include "Io.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

namespace GeomarkCli {

namespace {

// Rows a --every run gathers before one write.
constexpr std::size_t EveryBatchBytes = 1 << 16;
constexpr double MaxEveryPoints = 0x1p53;

Cell AngleCell(const char* name, double value) {
    return {name, Quantity::Angle, value};
}

GeoRoute::Geodesic PointAt(const GeoRoute::GeodesicLine& line, double s,
                           const LineOptions& options) {
    return options.arc ? line.ArcPosition(s, options.unroll)
                       : line.Position(s * MetresPerUnit(options.unit), options.unroll);
}

std::vector<Cell> LineCells(const GeoRoute::GeodesicLine& line, double s,
                            const LineOptions& options, bool withDistance) {
    const GeoRoute::Geodesic g = PointAt(line, s, options);
    if (options.full) return FullGeodesicCells(g, options.unit, options.style, options.unroll);
    std::vector<Cell> cells;
    if (withDistance)
        cells.push_back(options.arc ? AngleCell("a12", s) : Cell{"s12", Quantity::Distance, s});
    cells.push_back(AngleCell("lat2", g.lat2));
    cells.push_back(
        AngleCell("lon2", options.unroll ? g.lon2 : LongitudeInTurn(g.lon2, options.style)));
    cells.push_back(AngleCell("azi2", AzimuthInTurn(g.azi2, options.style)));
    return cells;
}

double ReadDistance(std::string_view line, bool arc) {
    const auto fields = SplitFields(line);
    if (fields.size() != 1)
        throw LineError(std::string("Expected 1 field (") + (arc ? "a12" : "s12") + "), found " +
                        std::to_string(fields.size()));
    Extended value = 0;
    // Beyond the range of double is not a number here either.
    if (!Platform::ReadDecimal(fields[0], ".", value) || !std::isfinite(static_cast<double>(value)))
        throw LineError(std::string(arc ? "The arc" : "The distance") +
                        " must be a number: " + std::string(fields[0]));
    return static_cast<double>(value);
}

} // namespace

std::vector<std::string> LineColumns(const GeoRoute::GeodesicLine& line, const LineOptions& options,
                                     bool withDistance) {
    std::vector<std::string> names;
    for (const Cell& cell : LineCells(line, 0, options, withDistance))
        names.push_back(cell.name);
    return names;
}

std::string LinePointRow(const GeoRoute::GeodesicLine& line, double s, const LineOptions& options,
                         long number, bool withDistance) {
    return RowText(LineCells(line, s, options, withDistance), options.style, number);
}

LineWorker MakeLineWorker(const GeoRoute::GeodesicLine& line, const LineOptions& options) {
    return [&line, options](long number, std::string_view text, LineOutcome& outcome) {
        outcome.output =
            LinePointRow(line, ReadDistance(text, options.arc), options, number, false);
    };
}

double ReadSpacing(const std::string& text, bool arc) {
    std::string number = text;
    double factor = 1;
    if (!arc) {
        // The longest unit name that ends the text (nmi, not mi; km, not m).
        std::size_t suffix = 0;
        for (const auto& [name, unit] : UnitNames()) {
            if (name.size() > suffix && number.size() > name.size() &&
                number.compare(number.size() - name.size(), name.size(), name) == 0) {
                suffix = name.size();
                factor = MetresPerUnit(unit);
            }
        }
        number.erase(number.size() - suffix);
    }
    while (!number.empty() && number.back() == ' ')
        number.pop_back();
    Extended value = 0;
    if (!Platform::ReadDecimal(number, ".", value) ||
        !std::isfinite(static_cast<double>(value) * factor) || !(value > 0))
        throw std::invalid_argument("'" + text + "' is not a positive " +
                                    (arc ? "arc in degrees" : "distance (such as 100km, 5nmi)"));
    return static_cast<double>(value) * factor;
}

long WriteEvery(const GeoRoute::GeodesicLine& line, double every, double total,
                const LineOptions& options, std::ostream& out) {
    // The points are asked for in the unit of the options (or degrees).
    const double unitScale = options.arc ? 1 : MetresPerUnit(options.unit);
    const double step = every / unitScale, end = total / unitScale;
    const double count = std::floor(end / step);
    // Beyond 2^53 the count of steps no longer goes up by one.
    if (!(count < MaxEveryPoints))
        throw std::invalid_argument("--every gives more than 2^53 points on the line");
    std::string text;
    long written = 0;
    const auto write = [&](double s) {
        text += LinePointRow(line, s, options, ++written, true);
        if (text.size() >= EveryBatchBytes) {
            out << text;
            text.clear();
        }
    };
    for (double k = 0; k <= count && out; ++k)
        write(std::min(k * step, end));
    if (count * step < end && out) write(end);
    out << text << std::flush;
    return written;
}

} // namespace GeomarkCli
