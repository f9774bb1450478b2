// MathsLib: angle text, degree/radian conversion and the great-circle distance
// on a sphere.
//
// Notation: lat1, lon1 and lat2, lon2 are the two positions in degrees, north
// and east positive; angles inside the routines are radians. All arithmetic
// is in Extended (the 80-bit x87 format).
#pragma once

#include "Platform.h"

#include <string>

namespace MathsLib {

// Selects the unit of a distance: 0 statute miles, 1 kilometres, 2 nautical
// miles. Each routine carries its own conversion factors.
using DistanceUnit = int;

// ---- Unit start-up and shutdown ---------------------------------------------

// Start-up of the unit, run once before the window is created.
void Initialize();
// Shutdown of the unit, run once after the window is closed.
void Finalize();

// ---- Angle text -------------------------------------------------------------

// Reads an angle typed as degrees, degrees and minutes, or degrees, minutes
// and seconds. Fields are separated by runs of blank, '"', '\'', ',', ':',
// U+00B0 or U+00B4; a marker "-", N, E, S or W (any case) first or else last
// gives the sign (S, W and "-" negative). Each field is a decimal number with
// a full stop as its point, whatever the regional settings; there is no range
// check (10:75 reads as 11.25).
//   text: UTF-8; invalid bytes and characters above U+00FF never separate.
//   angle: set to the degrees on success; left untouched for empty text;
//     set to 0 after a field that is not a number.
// Returns false for empty or blank text (no message) or for a field that is
// not a number, after showing "Invalid character in <field> field in string
// <text>" for the first such field.
bool ParseAngle(std::string text, Extended& angle);

// Writes degrees as "%3d° %2d´ %5.*f´´" with the seconds to the given number
// of decimals (0 to 4000) and the regional decimal mark, for example
// " 40° 40´  11.0´´". A fraction above 0.9997222 of a degree is carried to the
// next whole degree, seconds of 59.99 or more to the next minute. An angle
// between -1 and 0 is written with a leading minus sign ("-  0° 30´ ...").
// Throws Platform::FloatFault for |degrees| of 2^63 or more (the degrees
// have no integer value) and for a non-finite angle.
std::string FormatDMS(Extended degrees, int decimals);

// ---- Degrees, radians and the sphere ------------------------------------------

// π × angle / 180, with the full-precision π of Extended; finite for every
// finite angle.
Extended DegreesToRadians(Extended angle);

// angle / π × 180.
Extended RadiansToDegrees(Extended angle);

// Great-circle distance by the spherical law of cosines, the arc converted at
// 1.1515 statute miles per minute of arc.
//   lat1, lon1, lat2, lon2: degrees, any finite values; longitudes of any
//     size count modulo 360.
//   unit: 1 kilometres (× 1.609344), 2 nautical miles (× 0.8684), any other
//     value statute miles.
// Coincident points give 0 and antipodes 180° of arc (12436.2 miles): the
// cosine of the arc is clamped to [-1, 1] against rounding.
Extended SphereDistance(Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                        DistanceUnit unit);

} // namespace MathsLib
