// SPDX-License-Identifier: MIT
// geomark-cli, geodesy commands: one problem per line, read as the window
// reads its boxes (ParseAngle for angles, the window's messages for bad
// ones), answered by the window's routines, written in GeodSolve's column
// order.
//
// Invariants: a line is answered from its own fields only; a line that fails
// writes nothing; latitudes beyond ±90 degrees and distances that are not
// positive numbers are refused before any computation.
#pragma once

#include "Batch.h"
#include "Output.h"

#include <string>
#include <vector>

namespace GeomarkCli {

enum class GeodesyCommand { Inverse, Sphere, Ellipsoid, Rhumb, Direct, RhumbDirect, Route };

// The DistanceUnit of the routines, with metres beside the window's three.
enum class Unit { Miles = 0, Kilometres = 1, NauticalMiles = 2, Metres = 3 };

struct GeodesyOptions {
    GeodesyCommand command = GeodesyCommand::Inverse;
    Unit unit = Unit::Metres;
    TextStyle style;
    int steps = 1;      // route: points along the route, at D / steps × i
    bool rhumb = false; // route: along a rhumb line, not the geodesic
};

// The short names of the units as --unit takes them: mi, km, nmi, m.
std::string UnitName(Unit unit);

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
