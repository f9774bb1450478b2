// SPDX-License-Identifier: MIT
// geomark-cli, geodesy commands.
//
// Notation as in GeoRoute: lat1, lon1 the start, lat2, lon2 the second or end
// position, azi1 and azi2 the bearings of travel at either end, back the
// bearing from the end back to the start, s12 the distance; degrees and the
// unit of --unit. A "classic" routine is the window's own (Extended, its
// constants and unit factors); a "standard" one takes the ellipsoid of the
// options, metres and the exact units.
#include "Geodesy.h"

#include "MathsLib.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace GeomarkCli {

namespace {

using MathsLib::FullTurnDegrees;
using MathsLib::HalfTurnDegrees;
using MathsLib::QuarterTurnDegrees;

// What a line that Vincenty's iteration cannot solve says after "No
// convergence".
const char* const VincentyHint =
    "Vincenty's formulae do not converge on this nearly antipodal line; --method geodesic "
    "answers it";

// Input of the commands that measure between two given points.
struct Positions {
    Extended lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
};

struct Start {
    Extended lat1 = 0, lon1 = 0, azi1 = 0, s12 = 0; // s12 in the unit of --unit
};

// A point of a route or an end point: position, bearing of travel, bearing
// back.
struct Point {
    Extended lat = 0, lon = 0, azi = 0, back = 0;
};

void ExpectFields(const std::vector<std::string_view>& fields, const char* names) {
    // The readers index fields 0 to 3 right after this call, so the count must be settled first.
    if (fields.size() != 4)
        throw LineError("Expected 4 fields (" + std::string(names) + "), found " +
                        std::to_string(fields.size()));
}

// How angle fields are read: as the window reads its boxes, every field by
// ParseAngle in Extended (--classic); or for the standard models, which work
// in double, a plain decimal number (-73.94) straight to the nearest double
// and any other text by ParseAngle. A plain number means the same to both.
enum class Reading { Window, Decimal };

// A field that is a plain decimal number: an optional minus sign, digits,
// and a point between digits; false for any other text.
bool ReadPlainDecimal(std::string_view text, Extended& angle) {
    const std::string_view digits = text.substr(!text.empty() && text.front() == '-');
    const std::size_t point = digits.find('.');
    const auto allDigits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!allDigits(digits.substr(0, point)) ||
        (point != std::string_view::npos && !allDigits(digits.substr(point + 1))))
        return false;
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
        return false;
    angle = value;
    return true;
}

// The window's reading of one angle box: the parser's message (shown by
// ParseAngle itself) and then the box's own.
Extended ReadAngle(std::string_view text, const char* box, Reading reading) {
    Extended angle = 0;
    if (reading == Reading::Decimal && ReadPlainDecimal(text, angle)) return angle;
    if (!MathsLib::ParseAngle(std::string(text), angle))
        throw LineError(std::string("Format error in ") + box);
    return angle;
}

Extended ReadLatitude(std::string_view text, const char* box, Reading reading) {
    const Extended lat = ReadAngle(text, box, reading);
    if (std::fabs(lat) > QuarterTurnDegrees)
        throw LineError("Latitude beyond 90 degrees in string " + Platform::Excerpt(text) +
                        "; Format error in " + box);
    return lat;
}

} // namespace

Extended ReadAngle(std::string_view text, const char* box) {
    return ReadAngle(text, box, Reading::Decimal);
}

Extended ReadLatitude(std::string_view text, const char* box) {
    return ReadLatitude(text, box, Reading::Decimal);
}

namespace {

Positions ReadPositions(std::string_view line, Reading reading) {
    const auto fields = SplitFields(line);
    ExpectFields(fields, "lat1 lon1 lat2 lon2");
    Positions p;
    p.lat1 = ReadLatitude(fields[0], "Latitude #1", reading);
    p.lon1 = ReadAngle(fields[1], "Longitude #1", reading);
    p.lat2 = ReadLatitude(fields[2], "Latitude #2", reading);
    p.lon2 = ReadAngle(fields[3], "Longitude #2", reading);
    return p;
}

// The end-point tab's order: the three angles, then the distance, read as a
// decimal number with a full stop.
Start ReadStart(std::string_view line, Reading reading) {
    const auto fields = SplitFields(line);
    ExpectFields(fields, "lat1 lon1 bearing distance");
    Start s;
    s.lat1 = ReadLatitude(fields[0], "Latitude #1", reading);
    s.lon1 = ReadAngle(fields[1], "Longitude #1", reading);
    s.azi1 = ReadAngle(fields[2], "Bearing", reading);
    if (!Platform::ReadDecimal(fields[3], ".", s.s12) || !(s.s12 > 0))
        throw LineError("Distance must be a valid number greater than 0");
    return s;
}

using Cells = std::vector<Cell>;

Cell DistanceCell(const char* name, Extended value) {
    return {name, Quantity::Distance, value};
}

Cell AngleCell(const char* name, Extended value) {
    return {name, Quantity::Angle, value};
}

// A longitude reduced to [-180, 180).
Extended ReducedLongitude(Extended lon) {
    return lon - FullTurnDegrees * std::floor((lon + HalfTurnDegrees) / FullTurnDegrees);
}

// ---- The window's routines (--classic) ----------------------------------------

MathsLib::DistanceUnit RoutineUnit(Unit unit) {
    // The cast carries the number over unchanged, so Unit and MathsLib::DistanceUnit must number
    // their units alike. Reordering either would change the unit of results without any compile
    // error.
    return static_cast<MathsLib::DistanceUnit>(unit);
}

// SphereDistance and EllipsoidDistance know no metres: they give kilometres.
template <typename Distance>
Extended ClassicDistance(Distance distance, const Positions& p, Unit unit) {
    if (unit == Unit::Metres)
        return distance(p.lat1, p.lon1, p.lat2, p.lon2, RoutineUnit(Unit::Kilometres)) *
               GeoRoute::MetresPerKilometre;
    return distance(p.lat1, p.lon1, p.lat2, p.lon2, RoutineUnit(unit));
}

Cells ClassicInverseCells(const Positions& p, Unit unit) {
    Extended azi1 = 0, azi2 = 0;
    const Extended s12 =
        GeoRoute::VincentyInverse(p.lat1, p.lon1, p.lat2, p.lon2, azi1, azi2, RoutineUnit(unit));
    // The routine has said "No convergence" and defined no values.
    if (s12 == GeoRoute::NoConvergence) throw LineError(VincentyHint);
    return {AngleCell("azi1", azi1), AngleCell("azi2", azi2), DistanceCell("s12", s12),
            AngleCell("back", GeoRoute::ReverseOfFinal(azi2))};
}

Cells ClassicRhumbCells(const Positions& p, Unit unit) {
    Extended azi12 = 0;
    const Extended s12 =
        GeoRoute::RhumbLineDistance(p.lat1, p.lon1, p.lat2, p.lon2, RoutineUnit(unit), azi12);
    return {AngleCell("azi12", azi12), DistanceCell("s12", s12),
            AngleCell("back", GeoRoute::ReverseOfFinal(azi12))};
}

Point FromEndPoint(const GeoRoute::EndPoint& end) {
    return {end.lat2, end.lon2, end.finalBearing, GeoRoute::RaisedToPositive(end.reverseBearing)};
}

// The window's rhumb line from a start: where the course would pass a pole
// (where the window faults) the line says how far the pole is, in the unit
// of the distance. On the window's sphere the latitude grows by cos θ / R
// radians per metre.
Point ClassicRhumbPoint(const Start& s, Extended along, Unit unit) {
    try {
        return FromEndPoint(
            GeoRoute::RhumbLineEndPoint(s.lat1, s.lon1, s.azi1, along, RoutineUnit(unit)));
    } catch (const Platform::FloatFault&) {
        const Extended perUnit = std::cos(MathsLib::DegreesToRadians(s.azi1)) *
                                 MathsLib::RadiansToDegrees(1) / GeoRoute::EquatorialRadiusKm /
                                 GeoRoute::MetresPerKilometre * MetresPerUnit(unit);
        const Extended pole = std::copysign(QuarterTurnDegrees, perUnit);
        if (perUnit == 0 || std::fabs(s.lat1 + along * perUnit) < QuarterTurnDegrees) throw;
        throw LineError("The rhumb line reaches a pole after " +
                        FixedText((pole - s.lat1) / perUnit, 3) + " " + UnitName(unit));
    }
}

Point ClassicPoint(const GeodesyOptions& o, const Start& s, Extended along) {
    if (o.rhumb || o.command == GeodesyCommand::RhumbDirect)
        return ClassicRhumbPoint(s, along, o.unit);
    return FromEndPoint(
        GeoRoute::GreatCircleEndPoint(s.lat1, s.lon1, s.azi1, along, RoutineUnit(o.unit)));
}

Cells ClassicAnswer(const GeodesyOptions& o, std::string_view line) {
    switch (o.command) {
    case GeodesyCommand::Inverse:
        return ClassicInverseCells(ReadPositions(line, Reading::Window), o.unit);
    case GeodesyCommand::Sphere:
        return {DistanceCell("s12", ClassicDistance(MathsLib::SphereDistance,
                                                    ReadPositions(line, Reading::Window), o.unit))};
    case GeodesyCommand::Ellipsoid: {
        const auto andoyer = [](Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                                MathsLib::DistanceUnit unit) {
            return GeoRoute::EllipsoidDistance(lat1, lon1, lat2, lon2, unit);
        };
        return {DistanceCell(
            "s12", ClassicDistance(andoyer, ReadPositions(line, Reading::Window), o.unit))};
    }
    case GeodesyCommand::Rhumb:
        return ClassicRhumbCells(ReadPositions(line, Reading::Window), o.unit);
    default:
        break;
    }
    const Start s = ReadStart(line, Reading::Window);
    const Point end = ClassicPoint(o, s, s.s12);
    return {AngleCell("lat2", end.lat), AngleCell("lon2", end.lon), AngleCell("azi2", end.azi),
            AngleCell("back", end.back)};
}

// ---- The standard models ----------------------------------------------------------

class Standard {
public:
    explicit Standard(const GeodesyOptions& o) : o_(o), metres_(MetresPerUnit(o.unit)) {}

    Cells Answer(std::string_view line) const {
        switch (o_.command) {
        case GeodesyCommand::Inverse:
            return Inverse(ReadPositions(line, Reading::Decimal));
        case GeodesyCommand::Sphere:
            return {Distance("s12", Sphere(ReadPositions(line, Reading::Decimal)))};
        case GeodesyCommand::Ellipsoid: {
            const Positions p = ReadPositions(line, Reading::Decimal);
            return {Distance(
                "s12", GeoRoute::EllipsoidDistance(o_.ellipsoid, p.lat1, p.lon1, p.lat2, p.lon2))};
        }
        case GeodesyCommand::Rhumb:
            return Rhumb(ReadPositions(line, Reading::Decimal));
        default:
            break;
        }
        const Start s = ReadStart(line, Reading::Decimal);
        if (o_.full)
            return FullGeodesicCells(Direct(s, GeoRoute::GeodesicAll), o_.unit, o_.style,
                                     o_.unroll);
        const Point end = At(s, s.s12, o_.unroll);
        return {AngleCell("lat2", end.lat), Longitude("lon2", end.lon), Azimuth("azi2", end.azi),
                Back(end.azi)};
    }

    // The geodesic from the start, its series computed once for the points
    // of a route: Karney's; the other models have none.
    std::optional<GeoRoute::GeodesicLine> LineFrom(const Start& s) const {
        if (o_.rhumb || o_.command == GeodesyCommand::RhumbDirect ||
            o_.method != GeodesicMethod::Karney)
            return std::nullopt;
        return GeoRoute::GeodesicLine(o_.ellipsoid, Double(s.lat1), Double(s.lon1), Double(s.azi1),
                                      GeoRoute::GeodesicStandard);
    }

    // The point at along (in the unit) from the start, longitude unrolled
    // or reduced to [-180, 180); on line, the start's LineFrom, when given.
    Point At(const Start& s, Extended along, bool unroll,
             const GeoRoute::GeodesicLine* line = nullptr) const {
        const double s12 = static_cast<double>(along) * metres_;
        if (line) {
            const GeoRoute::Geodesic g = line->Position(s12, unroll);
            return {g.lat2, g.lon2, g.azi2, 0};
        }
        if (o_.rhumb || o_.command == GeodesyCommand::RhumbDirect) {
            const GeoRoute::Rhumb r = GeoRoute::RhumbDirect(
                o_.ellipsoid, Double(s.lat1), Double(s.lon1), Double(s.azi1), s12, unroll);
            return {r.lat2, r.lon2, r.azi12, 0};
        }
        if (o_.method == GeodesicMethod::Vincenty) {
            Point p;
            GeoRoute::VincentyDirect(o_.ellipsoid, s.lat1, s.lon1, s.azi1, s12, p.lat, p.lon,
                                     p.back);
            p.azi = p.back - HalfTurnDegrees;
            if (!unroll) p.lon = ReducedLongitude(p.lon);
            return p;
        }
        const GeoRoute::Geodesic g =
            GeoRoute::GeodesicDirect(o_.ellipsoid, Double(s.lat1), Double(s.lon1), Double(s.azi1),
                                     s12, GeoRoute::GeodesicStandard, unroll);
        return {g.lat2, g.lon2, g.azi2, 0};
    }

private:
    static double Double(Extended x) { return static_cast<double>(x); }

    Cell Distance(const char* name, Extended metres) const {
        return DistanceCell(name, metres / metres_);
    }

    Cell Azimuth(const char* name, Extended azimuth) const {
        return AngleCell(name, AzimuthInTurn(azimuth, o_.style));
    }

    // The bearing back from the end, half a turn from azimuth (reduced
    // first, so that a huge azimuth keeps its half turn).
    Cell Back(Extended azimuth) const {
        return Azimuth("back", std::remainder(azimuth, FullTurnDegrees) + HalfTurnDegrees);
    }

    Cell Longitude(const char* name, Extended longitude) const {
        return AngleCell(name, o_.unroll ? longitude : LongitudeInTurn(longitude, o_.style));
    }

    Extended Sphere(const Positions& p) const {
        return GeoRoute::GeodesicInverse(o_.sphere, Double(p.lat1), Double(p.lon1), Double(p.lat2),
                                         Double(p.lon2))
            .s12;
    }

    Cells Inverse(const Positions& p) const {
        if (o_.method == GeodesicMethod::Vincenty) {
            Extended s12 = 0, azi1 = 0, azi2 = 0;
            if (!GeoRoute::VincentyInverse(o_.ellipsoid, p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1,
                                           azi2))
                throw LineError(std::string("No convergence; ") + VincentyHint);
            return {Azimuth("azi1", azi1), Azimuth("azi2", azi2), Distance("s12", s12), Back(azi2)};
        }
        GeoRoute::Geodesic g = GeoRoute::GeodesicInverse(
            o_.ellipsoid, Double(p.lat1), Double(p.lon1), Double(p.lat2), Double(p.lon2),
            o_.full ? GeoRoute::GeodesicAll : GeoRoute::GeodesicStandard);
        if (o_.full) {
            if (o_.unroll) g.lon1 = Double(p.lon1), g.lon2 = Double(p.lon2);
            return FullGeodesicCells(g, o_.unit, o_.style, o_.unroll);
        }
        return {Azimuth("azi1", g.azi1), Azimuth("azi2", g.azi2), Distance("s12", g.s12),
                Back(g.azi2)};
    }

    GeoRoute::Geodesic Direct(const Start& s, unsigned outputs) const {
        return GeoRoute::GeodesicDirect(o_.ellipsoid, Double(s.lat1), Double(s.lon1),
                                        Double(s.azi1), Double(s.s12) * metres_, outputs,
                                        o_.unroll);
    }

    Cells Rhumb(const Positions& p) const {
        const GeoRoute::Rhumb r = GeoRoute::RhumbInverse(
            o_.ellipsoid, Double(p.lat1), Double(p.lon1), Double(p.lat2), Double(p.lon2));
        return {Azimuth("azi12", r.azi12), Distance("s12", r.s12), Back(r.azi12)};
    }

    const GeodesyOptions& o_;
    double metres_;
};

// ---- Routes -------------------------------------------------------------------------

// Steps of a route made at one time: a route of more steps is written piece
// by piece as it is made (OutputPieces), so that its memory stays at one
// piece whatever the steps and the jobs.
constexpr int RouteStepsPerPiece = 4096;

struct MapPoint {
    Extended lat, lon;
};

// A route cut at the antimeridian into parts whose longitudes lie in
// [-180, 180], as its points come, each within half a turn of the one
// before: a segment that crosses ends one part at the crossing (180 going
// east, -180 going west) and begins the next there on the other side (RFC
// 7946, 3.1.9). The crossing's latitude is interpolated linearly in
// longitude, which is the segment a map draws between the two points. A
// position equal to the one before in its part is written once; a part of
// one position (a route that leaves a point on the antimeridian westwards)
// is no line and is left out, unless no part has more.
class AntimeridianCut {
public:
    // Sink(int part, const MapPoint& position) receives the positions kept,
    // parts numbered from 0.
    template <typename Sink>
    void Add(const MapPoint& b, Sink&& sink) {
        if (previous_) {
            const MapPoint a = *previous_;
            const Extended from = Turn(a.lon), to = Turn(b.lon);
            const Extended step = to > from ? 1 : -1;
            for (Extended k = from; k != to; k += step) {
                // The antimeridian that leaves turn k in the direction of
                // travel: 180 + 360 k east, -180 + 360 k west.
                const Extended meridian = FullTurnDegrees * k + step * HalfTurnDegrees;
                const Extended t = (meridian - a.lon) / (b.lon - a.lon);
                const Extended lat = a.lat + t * (b.lat - a.lat);
                Append({lat, step * HalfTurnDegrees}, sink);
                inPart_ = 0;
                Append({lat, -step * HalfTurnDegrees}, sink);
            }
        } else {
            first_ = {b.lat, ReducedLongitude(b.lon)};
        }
        previous_ = b;
        Append({b.lat, ReducedLongitude(b.lon)}, sink);
    }

    // At the end: the route's one position when no part has two.
    template <typename Sink>
    void Finish(Sink&& sink) {
        if (kept_ == 0 && previous_) sink(0, first_);
    }

    int KeptParts() const { return kept_ > 0 ? kept_ : 1; }

private:
    // The turn of a longitude: 0 for [-180, 180), 1 for [180, 540), ...
    static Extended Turn(Extended lon) {
        return std::floor((lon + HalfTurnDegrees) / FullTurnDegrees);
    }

    template <typename Sink>
    void Append(const MapPoint& p, Sink& sink) {
        if (inPart_ > 0 && last_.lat == p.lat && last_.lon == p.lon) return;
        if (inPart_ == 0) {
            pending_ = p; // written when the part has a second position
        } else {
            if (inPart_ == 1) sink(kept_++, pending_);
            sink(kept_ - 1, p);
        }
        ++inPart_;
        last_ = p;
    }

    std::optional<MapPoint> previous_; // the last point added, its longitude continuous
    MapPoint first_{}, pending_{}, last_{};
    int inPart_ = 0; // positions in the current part
    int kept_ = 0;   // parts of two positions or more so far
};

// One route's text, made piece by piece: the document part that opens it,
// then its points RouteStepsPerPiece at a time, then the part that closes
// it. A GeoJSON geometry names LineString or MultiLineString before its
// positions: a first pass counts the parts over points computed, not kept.
class RouteText {
public:
    RouteText(std::shared_ptr<const GeodesyOptions> o, std::shared_ptr<const Standard> standard,
              long line, const Start& s)
        : o_(std::move(o)), standard_(std::move(standard)), line_(line), s_(s) {
        if (!o_->classic) geodesic_ = standard_->LineFrom(s_);
        // The end first: a route that cannot be made fails before any text.
        At(o_->steps);
        if (o_->style.format == OutputFormat::GeoJson) multi_ = CountParts() > 1;
    }

    // Pieces of RouteStepsPerPiece steps; the first opens the route, the
    // last closes it. Only a GeoJSON route's pieces depend on the ones
    // before (its cut at the antimeridian): they are made in order; the
    // others change no member and are made at the same time.
    std::size_t Pieces() const {
        return std::max<std::size_t>(1, (o_->steps + RouteStepsPerPiece - 1) / RouteStepsPerPiece);
    }
    bool IndependentPieces() const { return o_->style.format != OutputFormat::GeoJson; }

    void Piece(std::size_t k, std::string& text) {
        if (k == 0) Open(text);
        const int first = static_cast<int>(k) * RouteStepsPerPiece + 1;
        const int last = std::min(o_->steps, first + RouteStepsPerPiece - 1);
        for (int i = first; i <= last; ++i)
            Step(i, text);
        if (k + 1 == Pieces()) Close(text);
    }

private:
    bool IsMap() const {
        return o_->style.format == OutputFormat::GeoJson || o_->style.format == OutputFormat::Gpx;
    }

    Extended Along(int i) const { return GeoRoute::RouteStepDistance(s_.s12, o_->steps, i); }

    // Point i of the route (0 the start, steps the end); on a map its
    // longitude continuous along the route.
    Point At(int i) const {
        if (i == 0) return {s_.lat1, s_.lon1, s_.azi1, 0};
        return o_->classic ? ClassicPoint(*o_, s_, Along(i))
                           : standard_->At(s_, Along(i), IsMap() || o_->unroll,
                                           geodesic_ ? &*geodesic_ : nullptr);
    }

    int CountParts() const {
        AntimeridianCut cut;
        const auto ignore = [](int, const MapPoint&) {};
        for (int i = 0; i <= o_->steps; ++i) {
            const Point p = At(i);
            cut.Add({p.lat, p.lon}, ignore);
        }
        return cut.KeptParts();
    }

    std::string Degrees(Extended angle) const { return FixedText(angle, o_->style.precision + 5); }

    void Open(std::string& text) {
        if (o_->style.format == OutputFormat::GeoJson) {
            text += "{\"type\":\"Feature\",\"properties\":{\"line\":" + std::to_string(line_) +
                    ",\"mode\":" + (o_->rhumb ? "\"rhumb line\"" : "\"great circle\"") +
                    ",\"distance\":" + FixedText(s_.s12, o_->style.precision) + ",\"unit\":\"" +
                    UnitName(o_->unit) + "\"},\"geometry\":{\"type\":\"" +
                    (multi_ ? "MultiLineString" : "LineString") +
                    "\",\"coordinates\":" + (multi_ ? "[" : "");
        } else if (o_->style.format == OutputFormat::Gpx) {
            text += "<trk><name>line " + std::to_string(line_) + "</name><trkseg>\n";
        }
        if (IsMap()) Map({s_.lat1, s_.lon1}, text);
    }

    // A route point. The standard models' rows print their angles in a turn
    // (longitudes unless --unroll), the window's as it shows them.
    void Step(int i, std::string& text) {
        const Point point = At(i);
        if (IsMap()) {
            Map({point.lat, point.lon}, text);
            return;
        }
        const TextStyle& style = o_->style;
        const bool classic = o_->classic;
        const Extended lon = classic || o_->unroll ? point.lon : LongitudeInTurn(point.lon, style);
        text += RowText({DistanceCell("s", Along(i)), AngleCell("lat", point.lat),
                         AngleCell("lon", lon),
                         AngleCell("azi", classic ? point.azi : AzimuthInTurn(point.azi, style))},
                        style, line_);
    }

    void Map(const MapPoint& p, std::string& text) {
        if (o_->style.format == OutputFormat::Gpx) {
            text += "<trkpt lat=\"" + Degrees(p.lat) + "\" lon=\"" +
                    Degrees(ReducedLongitude(p.lon)) + "\"/>\n";
            return;
        }
        cut_.Add(p, [this, &text](int part, const MapPoint& q) { Position(part, q, text); });
    }

    // A GeoJSON position of part part: "[" opens a part, "],[" the next.
    void Position(int part, const MapPoint& q, std::string& text) {
        text += part == part_ ? "," : part_ < 0 ? "[" : "],[";
        part_ = part;
        text += "[" + Degrees(q.lon) + "," + Degrees(q.lat) + "]";
    }

    void Close(std::string& text) {
        if (o_->style.format == OutputFormat::GeoJson) {
            cut_.Finish([this, &text](int part, const MapPoint& q) { Position(part, q, text); });
            text += std::string("]") + (multi_ ? "]" : "") + "}}\n";
        }
        if (o_->style.format == OutputFormat::Gpx) text += "</trkseg></trk>\n";
    }

    std::shared_ptr<const GeodesyOptions> o_;
    std::shared_ptr<const Standard> standard_;
    long line_;
    Start s_;
    std::optional<GeoRoute::GeodesicLine> geodesic_; // Standard::LineFrom
    bool multi_ = false;
    AntimeridianCut cut_;
    int part_ = -1; // the GeoJSON part being written
};

// A route's answer: its first piece (all of it when it is short), and the
// rest as pieces made while they are written.
void AnswerRoute(std::shared_ptr<const GeodesyOptions> o, std::shared_ptr<const Standard> standard,
                 long line, const Start& s, LineOutcome& outcome) {
    auto text = std::make_shared<RouteText>(std::move(o), std::move(standard), line, s);
    text->Piece(0, outcome.output);
    if (text->Pieces() == 1) return;
    outcome.rest = {text->Pieces() - 1, text->IndependentPieces(),
                    [text](std::size_t k, std::string& piece) { text->Piece(k + 1, piece); }};
}

// GeodSolve's fraction for f: "p/q" or a number.
double ReadNumberOrFraction(const std::string& text) {
    const auto number = [&text](std::string_view part) {
        double value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() ||
            !std::isfinite(value))
            throw std::invalid_argument("not a number: " + text);
        return value;
    };
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return number(text);
    const double q = number(std::string_view(text).substr(slash + 1));
    if (q == 0) throw std::invalid_argument("a fraction with denominator 0: " + text);
    return number(std::string_view(text).substr(0, slash)) / q;
}

} // namespace

const std::vector<std::pair<std::string, Unit>>& UnitNames() {
    static const std::vector<std::pair<std::string, Unit>> names = {{"mi", Unit::Miles},
                                                                    {"km", Unit::Kilometres},
                                                                    {"nmi", Unit::NauticalMiles},
                                                                    {"m", Unit::Metres}};
    return names;
}

std::string UnitName(Unit unit) {
    for (const auto& [name, named] : UnitNames())
        if (named == unit) return name;
    return "m";
}

double MetresPerUnit(Unit unit) {
    switch (unit) {
    case Unit::Miles:
        return GeoRoute::MetresPerStatuteMile;
    case Unit::Kilometres:
        return GeoRoute::MetresPerKilometre;
    case Unit::NauticalMiles:
        return GeoRoute::MetresPerNauticalMile;
    case Unit::Metres:
        return 1;
    }
    return 1;
}

GeoRoute::Ellipsoid ReadEllipsoid(const std::string& a, const std::string& f) {
    const double radius = ReadNumberOrFraction(a);
    double flattening = ReadNumberOrFraction(f);
    if (flattening > 1) flattening = 1 / flattening;
    return GeoRoute::Ellipsoid(radius, flattening);
}

Extended AngleInTurn(Extended angle, Extended lowest, const TextStyle& style) {
    // Most angles are in the turn already, away from its top.
    if (angle >= lowest && angle < lowest + FullTurnDegrees - 1) return angle == 0 ? 0 : angle;
    // Exact: the remainder lies in [-180, 180].
    Extended reduced = std::remainder(angle, FullTurnDegrees);
    if (reduced < lowest) reduced += FullTurnDegrees;
    const Extended top = lowest + FullTurnDegrees;
    if (reduced >= top) reduced -= FullTurnDegrees;
    // Only a value within a rounding of the top of the turn can print as it.
    if (reduced >= top - 1 &&
        CellText(AngleCell("", reduced), style) == CellText(AngleCell("", top), style))
        reduced = lowest;
    return reduced == 0 ? 0 : reduced; // no -0
}

Extended AzimuthInTurn(Extended azimuth, const TextStyle& style) {
    return AngleInTurn(azimuth, 0, style);
}

Extended LongitudeInTurn(Extended longitude, const TextStyle& style) {
    return AngleInTurn(longitude, -HalfTurnDegrees, style);
}

Cells FullGeodesicCells(const GeoRoute::Geodesic& g, Unit unit, const TextStyle& style,
                        bool unroll) {
    const double metres = MetresPerUnit(unit);
    const auto longitude = [&](Extended lon) { return unroll ? lon : LongitudeInTurn(lon, style); };
    return {AngleCell("lat1", g.lat1),
            AngleCell("lon1", longitude(g.lon1)),
            AngleCell("azi1", AzimuthInTurn(g.azi1, style)),
            AngleCell("lat2", g.lat2),
            AngleCell("lon2", longitude(g.lon2)),
            AngleCell("azi2", AzimuthInTurn(g.azi2, style)),
            DistanceCell("s12", g.s12 / metres),
            AngleCell("a12", g.a12),
            DistanceCell("m12", g.m12 / metres),
            {"M12", Quantity::Scale, g.M12},
            {"M21", Quantity::Scale, g.M21},
            {"S12", Quantity::Area, g.S12 / (metres * metres)}};
}

std::string GeodesyModels() {
    return R"(By default (the standard of GeodSolve, RhumbSolve and geod):
  Ellipsoid: WGS84, a = 6378137 m, f = 1/298.257223563,
    b = a (1 - f) = 6356752.314245 m. -e A F gives another: A in metres,
    F the flattening as a number or a fraction p/q (as GeodSolve -e), or
    1/f when above 1 (298.257223563, GeographicLib's former convention);
    f = 0 is a sphere, f < 0 prolate; |f| at most 1/50.
  inverse, direct, route: the geodesic by Karney's method (C. F. F. Karney,
    Algorithms for geodesics, 2013), to round-off (about 15 nm on WGS84),
    every pair of points answered. --method vincenty: Vincenty's formulae on
    the same ellipsoid in extended precision (within 0.2 mm on WGS84; no
    answer near the antipode).
  rhumb, rhumb-direct, route --rhumb: the rhumb line on the ellipsoid; a
    course over a pole stops there.
  ellipsoid: Andoyer's first-order approximation on the ellipsoid (within
    about 70 m of the geodesic up to 90 degrees of arc, more near the
    antipode).
  sphere: the great circle on a sphere of --radius R metres, by default the
    mean radius 6371008.8 m (IUGG, (2a + b) / 3 of WGS84).
  Units, exact: 1 mi = 1609.344 m, 1 nmi = 1852 m, 1 km = 1000 m.
  Longitudes out in [-180, 180) unless --unroll; azimuths in [0, 360), a
    value that rounds to 360 printed 0.
With --classic (the window's routines, constants and unit factors):
  inverse: Vincenty on a = 6378137 m, b = 6356752.314 m, f = (a - b) / a,
    in extended precision; 0.0006212 mi and 0.0005398 nmi per metre.
  direct, route: Vincenty's direct problem (NGS Forward) on the same a and b
    in double; 1609.344 m per mi, 1852 m per nmi; lon2 not reduced.
  rhumb, rhumb-direct, route --rhumb: a sphere of 6378135 m; 0.00062137 mi
    and 0.00053996 nmi per metre out, 1609.344 and 1852 m per unit in.
  ellipsoid: Andoyer on a = 6378.135 km, f = 1/298.257223563; 1.609344 km
    and 0.8689724 nmi per mi.
  sphere: the law of cosines with 1.1515 mi per minute of arc (a radius of
    6370693.486 m); 1.609344 km and 0.8684 nmi per mi.
  Angles as the window shows them: azimuths may read 360, the rhumb line's
  lie in (-180, 180].
)";
}

std::vector<std::string> ColumnNames(const GeodesyOptions& options) {
    if (options.full &&
        (options.command == GeodesyCommand::Inverse || options.command == GeodesyCommand::Direct))
        return {"lat1", "lon1", "azi1", "lat2", "lon2", "azi2",
                "s12",  "a12",  "m12",  "M12",  "M21",  "S12"};
    switch (options.command) {
    case GeodesyCommand::Inverse:
        return {"azi1", "azi2", "s12", "back"};
    case GeodesyCommand::Sphere:
    case GeodesyCommand::Ellipsoid:
        return {"s12"};
    case GeodesyCommand::Rhumb:
        return {"azi12", "s12", "back"};
    case GeodesyCommand::Direct:
    case GeodesyCommand::RhumbDirect:
        return {"lat2", "lon2", "azi2", "back"};
    case GeodesyCommand::Route:
        return {"s", "lat", "lon", "azi"};
    }
    return {};
}

LineWorker MakeGeodesyWorker(const GeodesyOptions& options) {
    // The worker holds its own options, so that the standard models it
    // keeps refer to them wherever the worker goes.
    auto o = std::make_shared<const GeodesyOptions>(options);
    auto standard = std::make_shared<const Standard>(*o);
    return [o, standard](long number, std::string_view line, LineOutcome& outcome) {
        if (o->command == GeodesyCommand::Route) {
            AnswerRoute(o, standard, number,
                        ReadStart(line, o->classic ? Reading::Window : Reading::Decimal), outcome);
            return;
        }
        outcome.output = RowText(o->classic ? ClassicAnswer(*o, line) : standard->Answer(line),
                                 o->style, number);
    };
}

// Header, answers joined by AnswerSeparator, and footer together make one document, so the three
// functions must agree for each format.
std::string DocumentHeader(const GeodesyOptions& options) {
    switch (options.style.format) {
    case OutputFormat::Csv:
        return CsvHeader(ColumnNames(options));
    case OutputFormat::GeoJson:
        // Leaves the features array open for the answers, one feature for each input line;
        // DocumentFooter closes it.
        return "{\"type\":\"FeatureCollection\",\"features\":[\n";
    case OutputFormat::Gpx:
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<gpx version=\"1.1\" creator=\"geomark-cli\" "
               "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    default:
        return "";
    }
}

std::string AnswerSeparator(const GeodesyOptions& options) {
    // JSON allows no comma after the last element, so it is given as a separator between answers
    // and not as part of each one.
    return options.style.format == OutputFormat::GeoJson ? "," : "";
}

std::string DocumentFooter(const GeodesyOptions& options) {
    // Closes what DocumentHeader opened. CSV has a header but needs no ending, so it falls under
    // the default.
    switch (options.style.format) {
    case OutputFormat::GeoJson:
        return "]}\n";
    case OutputFormat::Gpx:
        return "</gpx>\n";
    default:
        return "";
    }
}

} // namespace GeomarkCli
