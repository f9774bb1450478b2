// SPDX-License-Identifier: MIT
// geomark-cli, line command: points along one geodesic, as GeodSolve's line
// mode. The geodesic is given by a start and an azimuth (GeodSolve -L) or by
// two points (-I); distances (or arcs with --arc) come one per line from the
// input, or at a fixed spacing with --every, streamed from the start to the
// end without holding the points.
//
// Invariants: the line's coefficients are computed once and shared by every
// job (GeodesicLine::Position is const); a bad distance line writes nothing
// to standard output and one error line; --every writes each point as it is
// computed, so its memory does not grow with the count of points.
#pragma once

#include "Batch.h"
#include "Geodesy.h"
#include "Output.h"

#include "GeoRoute.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace GeomarkCli {

struct LineOptions {
    Unit unit = Unit::Metres; // of the distances in and out
    TextStyle style;
    bool arc = false;    // the input gives arcs a12 in degrees, not distances
    bool full = false;   // GeodSolve -f's twelve columns
    bool unroll = false; // longitudes as the line sweeps them
};

// The output row of the point at s (distance in the unit, or arc in degrees
// with options.arc) along line: lat2 lon2 azi2, as GeodSolve -L (azimuths
// in [0, 360), longitudes in [-180, 180) unless unroll), or with full the
// twelve columns; withDistance puts s12 (or a12) first (the --every rows).
std::string LinePointRow(const GeoRoute::GeodesicLine& line, double s, const LineOptions& options,
                         long number, bool withDistance);

// The names of the columns of LinePointRow (a CSV header).
std::vector<std::string> LineColumns(const GeoRoute::GeodesicLine& line, const LineOptions& options,
                                     bool withDistance);

// The worker that answers one input line (a distance, or an arc) of line.
LineWorker MakeLineWorker(const GeoRoute::GeodesicLine& line, const LineOptions& options);

// A spacing such as "100km", "25 nmi", "0.5mi", "1000" or "1000m" in metres
// (exact units); with arc, degrees. Throws std::invalid_argument with a
// reason for a text that is not a positive number with a known unit.
double ReadSpacing(const std::string& text, bool arc);

// Writes the points at 0, every, 2 every, ... up to total (distances in
// metres, or arcs in degrees with options.arc), and at total itself when it
// is not a whole multiple of every: each row written as it is computed.
// Returns the count of points written. Throws std::invalid_argument when
// there would be 2^53 points or more (the count would stop going up).
long WriteEvery(const GeoRoute::GeodesicLine& line, double every, double total,
                const LineOptions& options, std::ostream& out);

} // namespace GeomarkCli
