// GeoRoute: distances, bearings and destinations on the ellipsoid and along
// rhumb lines.
//
// Notation: lat1, lon1 is the start and lat2, lon2 the second or end
// position, in degrees, north and east positive; bearings and azimuths are
// degrees clockwise from north. All values at the interfaces are Extended.
#pragma once

#include "MathsLib.h"

#include <string>

namespace GeoRoute {

using MathsLib::DistanceUnit;

// Sphere radius of the rhumb-line routines and equatorial radius of
// EllipsoidDistance, in kilometres.
inline constexpr Extended EquatorialRadiusKm = 6378.135L;
// 1/298.257223563, used by EllipsoidDistance only.
inline constexpr Extended Flattening = 0.0033528106647474807L;
// Display names indexed by DistanceUnit.
inline const std::string UnitNames[3] = {"Miles", "Kilometers", "Nautical miles"};

// Returned by VincentyInverse when its iteration does not converge (after it
// has shown "No convergence"); a distance is never negative otherwise.
inline constexpr Extended NoConvergence = -1;

Extended EllipsoidDistance(Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                           DistanceUnit unit);

Extended VincentyInverse(Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                         Extended& initialBearing, Extended& finalBearing, DistanceUnit unit);

void VincentyDirect(Extended lat1, Extended lon1, Extended azimuth, Extended distance,
                    DistanceUnit unit, Extended& lat2, Extended& lon2, Extended& backAzimuth);

Extended RhumbLineDistance(Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                           DistanceUnit unit, Extended& bearing);

void RhumbLineDestination(Extended lat1, Extended lon1, Extended bearing, Extended distance,
                          DistanceUnit unit, Extended& lat2, Extended& lon2);

} // namespace GeoRoute
