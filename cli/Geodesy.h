// SPDX-License-Identifier: MIT
// geomark-cli, geodesy commands: one problem per line, read as the window
// reads its boxes (ParseAngle for angles, the window's messages for bad
// ones), written in GeodSolve's column order.
//
// Two sets of models. By default the standard that GeodSolve, RhumbSolve and
// geod are measured by: an ellipsoid given by a and f (WGS84 unless -e),
// Karney's geodesic (or Vincenty's formulae with --method vincenty), the
// rhumb line on the ellipsoid, a sphere of the mean radius, the exact units;
// longitudes out in [-180, 180) unless --unroll, azimuths in [0, 360) as
// printed. With --classic the window's own routines, constants and unit
// factors, figure for figure as the window shows them.
//
// Invariants: a line is answered from its own fields only; a line that fails
// writes nothing; latitudes beyond ±90 degrees and distances that are not
// positive numbers are refused before any computation.
#pragma once

#include "Batch.h"
#include "Output.h"

#include "GeoRoute.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace GeomarkCli {

enum class GeodesyCommand { Inverse, Sphere, Ellipsoid, Rhumb, Direct, RhumbDirect, Route };

// The DistanceUnit of the window's routines, with metres beside its three.
enum class Unit { Miles = 0, Kilometres = 1, NauticalMiles = 2, Metres = 3 };

// The geodesic of inverse, direct and route.
enum class GeodesicMethod { Karney, Vincenty };

// The mean radius of the earth (IUGG, R1 = (2a + b) / 3 of WGS84 rounded to
// 0.1 m), the default sphere.
inline constexpr double MeanEarthRadius = 6371008.8;

struct GeodesyOptions {
    GeodesyCommand command = GeodesyCommand::Inverse;
    Unit unit = Unit::Metres;
    TextStyle style;
    int steps = 1;        // route: points along the route, at D / steps × i
    bool rhumb = false;   // route: along a rhumb line, not the geodesic
    bool classic = false; // the window's routines, constants and unit factors
    GeodesicMethod method = GeodesicMethod::Karney;
    GeoRoute::Ellipsoid ellipsoid = GeoRoute::WGS84();
    GeoRoute::Ellipsoid sphere{MeanEarthRadius, 0}; // the sphere of the sphere command
    bool unroll = false; // longitudes out as the line sweeps them, not reduced
    bool full = false;   // inverse, direct: GeodSolve -f's twelve columns
};

// The short names of the units as --unit takes them, in the order the help
// lists them: mi, km, nmi, m.
const std::vector<std::pair<std::string, Unit>>& UnitNames();

// The short name of unit in UnitNames.
std::string UnitName(Unit unit);

// Metres per unit, exact: 1609.344, 1000, 1852, 1.
double MetresPerUnit(Unit unit);

// The ellipsoid of "-e A F" as GeodSolve reads it: A the equatorial radius in
// metres, F the flattening as a number or a fraction p/q (1/298.257223563),
// and, as GeographicLib before 2.0 took it, 1/F when F > 1 (298.257223563;
// GeodSolve 2.x refuses such an F as a polar semi-axis that is not
// positive). Throws std::invalid_argument with
// the reason for a text that is not a number or an ellipsoid out of range.
GeoRoute::Ellipsoid ReadEllipsoid(const std::string& a, const std::string& f);

// An angle in degrees as the standard models read it (line, area): a plain
// decimal number (-73.94) straight to the nearest double, any other text as
// the window reads its boxes (MathsLib::ParseAngle, so any text the window
// takes); a text it refuses throws LineError "Format error in " box, after
// the parser's own message. ReadLatitude also refuses an angle beyond 90
// degrees.
Extended ReadAngle(std::string_view text, const char* box);
Extended ReadLatitude(std::string_view text, const char* box);

// An angle in degrees as the standard models print it, in the turn from
// lowest: reduced to [lowest, lowest + 360), and lowest where its text in
// style would read lowest + 360 (359.999999996 printed with 8 decimals, or
// as DMS text that the window's formatter carries to 360°).
Extended AngleInTurn(Extended angle, Extended lowest, const TextStyle& style);
// Azimuths in [0, 360) and longitudes in [-180, 180), as printed.
Extended AzimuthInTurn(Extended azimuth, const TextStyle& style);
Extended LongitudeInTurn(Extended longitude, const TextStyle& style);

// GeodSolve -f's twelve columns of one geodesic, in its order: lat1 lon1
// azi1 lat2 lon2 azi2 s12 a12 m12 M12 M21 S12. Azimuths by AzimuthInTurn;
// s12 and m12 in unit, S12 in square units; a12 degrees; M12 and M21 with 7
// more decimals than distances and S12 with 7 fewer (Quantity::Scale and
// Area), as GeodSolve prints them; longitudes by LongitudeInTurn unless
// unroll. Shared by inverse, direct and line.
std::vector<Cell> FullGeodesicCells(const GeoRoute::Geodesic& g, Unit unit, const TextStyle& style,
                                    bool unroll = false);

// The models of the geodesy commands and their constants, default and
// --classic, as the help (after a heading MODELS) and the man page's
// section MODELS state them.
std::string GeodesyModels();

// The names of the output columns, in order.
std::vector<std::string> ColumnNames(const GeodesyOptions& options);

// The worker that answers one line of the command.
LineWorker MakeGeodesyWorker(const GeodesyOptions& options);

// What is written before the first answer, between two answers and after the
// last: the CSV header, the GeoJSON feature collection, the GPX document.
std::string DocumentHeader(const GeodesyOptions& options);
std::string AnswerSeparator(const GeodesyOptions& options);
std::string DocumentFooter(const GeodesyOptions& options);

} // namespace GeomarkCli
