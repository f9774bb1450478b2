// SPDX-License-Identifier: MIT
// geomark-cli, geodesy commands.
//
// Notation as in GeoRoute: lat1, lon1 the start, lat2, lon2 the second or end
// position, azi1 and azi2 the bearings of travel at either end, back the
// bearing from the end back to the start, s12 the distance; degrees and the
// unit of --unit.
#include "Geodesy.h"

#include "GeoRoute.h"
#include "MathsLib.h"

#include <cmath>
#include <string_view>

namespace GeomarkCli {

namespace {

constexpr Extended QuarterTurn = 90;
constexpr Extended HalfTurn = 180;
constexpr Extended FullTurn = 360;
constexpr Extended MetresPerKilometre = 1000;

struct Positions {
    Extended lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
};

struct Start {
    Extended lat1 = 0, lon1 = 0, azi1 = 0, s12 = 0;
};

struct Point {
    Extended lat = 0, lon = 0, azi = 0, back = 0;
};

void ExpectFields(const std::vector<std::string_view>& fields, const char* names) {
    if (fields.size() != 4)
        throw LineError("Expected 4 fields (" + std::string(names) + "), found " +
                        std::to_string(fields.size()));
}

// The window's reading of one angle box: the parser's message (shown by
// ParseAngle itself) and then the box's own.
Extended ReadAngle(std::string_view text, const char* box) {
    Extended angle = 0;
    if (!MathsLib::ParseAngle(std::string(text), angle))
        throw LineError(std::string("Format error in ") + box);
    return angle;
}

Extended ReadLatitude(std::string_view text, const char* box) {
    const Extended lat = ReadAngle(text, box);
    if (std::fabs(lat) > QuarterTurn)
        throw LineError("Latitude beyond 90 degrees in string " + Platform::Excerpt(text) +
                        "; Format error in " + box);
    return lat;
}

Positions ReadPositions(std::string_view line) {
    const auto fields = SplitFields(line);
    ExpectFields(fields, "lat1 lon1 lat2 lon2");
    Positions p;
    p.lat1 = ReadLatitude(fields[0], "Latitude #1");
    p.lon1 = ReadAngle(fields[1], "Longitude #1");
    p.lat2 = ReadLatitude(fields[2], "Latitude #2");
    p.lon2 = ReadAngle(fields[3], "Longitude #2");
    return p;
}

// The end-point tab's order: the three angles, then the distance, read as a
// decimal number with a full stop.
Start ReadStart(std::string_view line) {
    const auto fields = SplitFields(line);
    ExpectFields(fields, "lat1 lon1 bearing distance");
    Start s;
    s.lat1 = ReadLatitude(fields[0], "Latitude #1");
    s.lon1 = ReadAngle(fields[1], "Longitude #1");
    s.azi1 = ReadAngle(fields[2], "Bearing");
    if (!Platform::ReadDecimal(fields[3], ".", s.s12) || !(s.s12 > 0))
        throw LineError("Distance must be a valid number greater than 0");
    return s;
}

MathsLib::DistanceUnit RoutineUnit(Unit unit) {
    return static_cast<MathsLib::DistanceUnit>(unit);
}

// SphereDistance and EllipsoidDistance know no metres: they give kilometres.
template <typename Distance>
Extended DistanceInUnit(Distance distance, const Positions& p, Unit unit) {
    if (unit == Unit::Metres)
        return distance(p.lat1, p.lon1, p.lat2, p.lon2, RoutineUnit(Unit::Kilometres)) *
               MetresPerKilometre;
    return distance(p.lat1, p.lon1, p.lat2, p.lon2, RoutineUnit(unit));
}

// The window's reverse of a final bearing: half a turn on, less a whole turn
// only above 360.
Extended ReverseOfFinal(Extended azi2) {
    const Extended back = azi2 + HalfTurn;
    return back > FullTurn ? back - FullTurn : back;
}

// The window's back bearing of an end point: a negative one raised by whole
// turns into [0, 360).
Extended RaisedToPositive(Extended bearing) {
    return bearing < 0 ? bearing - FullTurn * std::floor(bearing / FullTurn) : bearing;
}

Point GreatCirclePoint(const Start& s, Extended along, Unit unit) {
    Point point;
    Extended back = 0;
    GeoRoute::VincentyDirect(s.lat1, s.lon1, s.azi1, along, RoutineUnit(unit), point.lat, point.lon,
                             back);
    point.azi = back - HalfTurn;
    point.back = RaisedToPositive(back);
    return point;
}

Point RhumbLinePoint(const Start& s, Extended along, Unit unit) {
    Point point;
    GeoRoute::RhumbLineDestination(s.lat1, s.lon1, s.azi1, along, RoutineUnit(unit), point.lat,
                                   point.lon);
    point.azi = s.azi1;
    point.back = RaisedToPositive(s.azi1 - HalfTurn);
    return point;
}

using Cells = std::vector<Cell>;

Cells Distance(const char* name, Extended value) {
    return {{name, Quantity::Distance, value}};
}

Cell AngleCell(const char* name, Extended value) {
    return {name, Quantity::Angle, value};
}

Cells InverseCells(const Positions& p, Unit unit) {
    Extended azi1 = 0, azi2 = 0;
    const Extended s12 =
        GeoRoute::VincentyInverse(p.lat1, p.lon1, p.lat2, p.lon2, azi1, azi2, RoutineUnit(unit));
    // The routine has said "No convergence" and defined no values.
    if (s12 == GeoRoute::NoConvergence) throw LineError("");
    return {AngleCell("azi1", azi1),
            AngleCell("azi2", azi2),
            {"s12", Quantity::Distance, s12},
            AngleCell("back", ReverseOfFinal(azi2))};
}

Cells RhumbCells(const Positions& p, Unit unit) {
    Extended azi12 = 0;
    const Extended s12 =
        GeoRoute::RhumbLineDistance(p.lat1, p.lon1, p.lat2, p.lon2, RoutineUnit(unit), azi12);
    return {AngleCell("azi12", azi12),
            {"s12", Quantity::Distance, s12},
            AngleCell("back", ReverseOfFinal(azi12))};
}

Cells EndPointCells(const Point& point) {
    return {AngleCell("lat2", point.lat), AngleCell("lon2", point.lon),
            AngleCell("azi2", point.azi), AngleCell("back", point.back)};
}

// A longitude reduced to [-180, 180), as GPX requires.
Extended ReducedLongitude(Extended lon) {
    return lon - FullTurn * std::floor((lon + HalfTurn) / FullTurn);
}

class RouteWriter {
public:
    RouteWriter(const GeodesyOptions& options, long line) : options_(options), line_(line) {}

    void Begin(const Start& s) {
        if (options_.style.format == OutputFormat::GeoJson) {
            text_ = "{\"type\":\"Feature\",\"properties\":{\"line\":" + std::to_string(line_) +
                    ",\"mode\":" + (options_.rhumb ? "\"rhumb line\"" : "\"great circle\"") +
                    ",\"distance\":" + FixedText(s.s12, options_.style.precision) + ",\"unit\":\"" +
                    UnitName(options_.unit) +
                    "\"},\"geometry\":{\"type\":\"LineString\",\"coordinates\":[";
        } else if (options_.style.format == OutputFormat::Gpx) {
            text_ = "<trk><name>line " + std::to_string(line_) + "</name><trkseg>\n";
        }
        if (IsMap()) Add(s.lat1, s.lon1, true);
    }

    void Step(Extended along, const Point& point) {
        if (IsMap()) {
            Add(point.lat, point.lon, false);
            return;
        }
        text_ += RowText({{"s", Quantity::Distance, along},
                          AngleCell("lat", point.lat),
                          AngleCell("lon", point.lon),
                          AngleCell("azi", point.azi)},
                         options_.style, line_);
    }

    std::string End() {
        if (options_.style.format == OutputFormat::GeoJson) text_ += "]}}\n";
        if (options_.style.format == OutputFormat::Gpx) text_ += "</trkseg></trk>\n";
        return std::move(text_);
    }

private:
    bool IsMap() const {
        return options_.style.format == OutputFormat::GeoJson ||
               options_.style.format == OutputFormat::Gpx;
    }

    void Add(Extended lat, Extended lon, bool first) {
        const int decimals = options_.style.precision + 5;
        if (options_.style.format == OutputFormat::GeoJson) {
            text_ += std::string(first ? "" : ",") + "[" + FixedText(lon, decimals) + "," +
                     FixedText(lat, decimals) + "]";
        } else {
            text_ += "<trkpt lat=\"" + FixedText(lat, decimals) + "\" lon=\"" +
                     FixedText(ReducedLongitude(lon), decimals) + "\"/>\n";
        }
    }

    const GeodesyOptions& options_;
    long line_;
    std::string text_;
};

std::string RouteText(const GeodesyOptions& options, long line, const Start& s) {
    RouteWriter writer(options, line);
    writer.Begin(s);
    const Extended stepLength = s.s12 / options.steps;
    for (int i = 1; i <= options.steps; ++i) {
        // Every point is measured from the start along the one route.
        const Extended along = stepLength * i;
        writer.Step(along, options.rhumb ? RhumbLinePoint(s, along, options.unit)
                                         : GreatCirclePoint(s, along, options.unit));
    }
    return writer.End();
}

Cells Answer(const GeodesyOptions& options, std::string_view line) {
    switch (options.command) {
    case GeodesyCommand::Inverse:
        return InverseCells(ReadPositions(line), options.unit);
    case GeodesyCommand::Sphere:
        return Distance(
            "s12", DistanceInUnit(MathsLib::SphereDistance, ReadPositions(line), options.unit));
    case GeodesyCommand::Ellipsoid:
        return Distance(
            "s12", DistanceInUnit(GeoRoute::EllipsoidDistance, ReadPositions(line), options.unit));
    case GeodesyCommand::Rhumb:
        return RhumbCells(ReadPositions(line), options.unit);
    case GeodesyCommand::Direct: {
        const Start s = ReadStart(line);
        return EndPointCells(GreatCirclePoint(s, s.s12, options.unit));
    }
    case GeodesyCommand::RhumbDirect: {
        const Start s = ReadStart(line);
        return EndPointCells(RhumbLinePoint(s, s.s12, options.unit));
    }
    case GeodesyCommand::Route:
        break;
    }
    return {};
}

} // namespace

std::string UnitName(Unit unit) {
    switch (unit) {
    case Unit::Miles:
        return "mi";
    case Unit::Kilometres:
        return "km";
    case Unit::NauticalMiles:
        return "nmi";
    case Unit::Metres:
        return "m";
    }
    return "m";
}

std::vector<std::string> ColumnNames(const GeodesyOptions& options) {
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
    return [options](long number, std::string_view line, LineOutcome& outcome) {
        if (options.command == GeodesyCommand::Route) {
            outcome.output = RouteText(options, number, ReadStart(line));
            return;
        }
        outcome.output = RowText(Answer(options, line), options.style, number);
    };
}

std::string DocumentHeader(const GeodesyOptions& options) {
    switch (options.style.format) {
    case OutputFormat::Csv:
        return CsvHeader(ColumnNames(options));
    case OutputFormat::GeoJson:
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
    return options.style.format == OutputFormat::GeoJson ? "," : "";
}

std::string DocumentFooter(const GeodesyOptions& options) {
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
