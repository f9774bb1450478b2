// SPDX-License-Identifier: MIT
#include "u_Geomark.h"

#include "Form1Design.h"
#include "GeoRoute.h"
#include "Platform.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace u_Geomark {

using Controls::TControl;
using MathsLib::DistanceUnit;
using MathsLib::FullTurnDegrees;
using MathsLib::HalfTurnDegrees;
using Platform::Format;
using Platform::ShowMessage;

namespace {

using Handler = void (TForm1::*)(TControl*);

// The published handlers by the names the stored layout wires them with.
constexpr std::pair<std::string_view, Handler> PublishedHandlers[] = {
    {"SphereBtnClick", &TForm1::SphereBtnClick},   {"StaticText1Click", &TForm1::StaticText1Click},
    {"EllispeBtnClick", &TForm1::EllispeBtnClick}, {"VInverseBtnClick", &TForm1::VInverseBtnClick},
    {"VDirectBtnClick", &TForm1::VDirectBtnClick}, {"VDInputChange", &TForm1::VDInputChange},
    {"VIInputChange", &TForm1::VIInputChange},     {"Button1Click", &TForm1::Button1Click},
};

Controls::TNotifyEvent Resolve(TForm1* form, std::string_view name) {
    // A named copy of the handler for the lambda: clang before 16 cannot
    // capture a structured binding.
    for (const auto& published : PublishedHandlers)
        if (published.first == name) {
            const Handler handler = published.second;
            return [form, handler](TControl* sender) { (form->*handler)(sender); };
        }
    return {};
}

// Number of route points shown for each item of StepsGrp.
constexpr int StepCounts[] = {1, 2, 10, 100};

int StepCount(int stepsItem) {
    return stepsItem >= 0 && stepsItem < static_cast<int>(std::size(StepCounts))
               ? StepCounts[stepsItem]
               : 1;
}

// A computed value that is not a finite number is the invalid operation that
// ends the command; it never reaches a box.
Extended Finite(Extended value) {
    if (!std::isfinite(value)) throw Platform::FloatFault::InvalidOperation();
    return value;
}

// Parses the angle text of box; a rejected text shows failureMessage (after
// the parser's own message, if any) and gives false.
bool ReadAngle(const Controls::TEdit& box, const char* failureMessage, Extended& angle) {
    if (MathsLib::ParseAngle(box.Text(), angle)) return true;
    ShowMessage(failureMessage);
    return false;
}

struct Positions {
    Extended lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
};

// The start of every distance command: the four position boxes in order,
// then the visibility of the bearing panel, set before the computation.
bool StartDistanceCommand(TForm1& form, bool showBearings, Positions& p) {
    if (!ReadAngle(form.Loc1Lat, "Format error in Latitude #1", p.lat1) ||
        !ReadAngle(form.Loc1Lon, "Format error in Longitude #1", p.lon1) ||
        !ReadAngle(form.Loc2lat, "Format error in Latitude #2", p.lat2) ||
        !ReadAngle(form.Loc2Lon, "Format error in Longitude #2", p.lon2))
        return false;
    form.Panel1.SetVisible(showBearings);
    return true;
}

// The bearing back along the route: the final bearing turned half a turn,
// reduced by a whole turn only when the sum is above 360.
Extended ReverseOfFinal(Extended finalBearing) {
    const Extended reverse = finalBearing + HalfTurnDegrees;
    return reverse > FullTurnDegrees ? reverse - FullTurnDegrees : reverse;
}

struct Bearings {
    Extended initial, final;
    const char* format; // "%.1f" or "%.2f"
};

// Writes the distance into VIDist, then the bearings into B12I, B12F and B21I.
// Every text is made before the first is shown, so a value that is not a
// number faults with no box changed.
void WriteResults(TForm1& form, Extended distance, DistanceUnit unit,
                  const std::optional<Bearings>& bearings = std::nullopt) {
    const std::string distanceText = Format("%.1f %s", {Finite(distance), UnitNames[unit]});
    if (!bearings) {
        form.VIDist.SetText(distanceText);
        return;
    }
    const std::string initial = Format(bearings->format, {Finite(bearings->initial)});
    const std::string final = Format(bearings->format, {Finite(bearings->final)});
    const std::string reverse = Format(bearings->format, {ReverseOfFinal(bearings->final)});
    form.VIDist.SetText(distanceText);
    form.B12I.SetText(initial);
    form.B12F.SetText(final);
    form.B21I.SetText(reverse);
}

// ---- End-point command --------------------------------------------------------

struct RoutePoint {
    Extended lat = 0, lon = 0;
    Extended finalBearing = 0;   // bearing of travel on arrival
    Extended reverseBearing = 0; // bearing from the point back along the route
};

RoutePoint GreatCirclePoint(Extended lat1, Extended lon1, Extended azimuth, Extended distance,
                            DistanceUnit unit) {
    RoutePoint point;
    Extended backAzimuth = 0;
    GeoRoute::VincentyDirect(lat1, lon1, azimuth, distance, unit, point.lat, point.lon,
                             backAzimuth);
    point.reverseBearing = backAzimuth;
    point.finalBearing = backAzimuth - HalfTurnDegrees;
    return point;
}

RoutePoint RhumbLinePoint(Extended lat1, Extended lon1, Extended bearing, Extended distance,
                          DistanceUnit unit) {
    RoutePoint point;
    GeoRoute::RhumbLineDestination(lat1, lon1, bearing, distance, unit, point.lat, point.lon);
    point.finalBearing = bearing;
    point.reverseBearing = bearing - HalfTurnDegrees;
    return point;
}

RoutePoint Checked(const RoutePoint& point) {
    for (Extended value : {point.lat, point.lon, point.finalBearing, point.reverseBearing})
        Finite(value);
    return point;
}

// Raises a negative bearing by whole turns into [0, 360); others stay as they
// are. (Adding 360 one turn at a time would never end for a huge bearing.)
Extended RaisedToPositive(Extended bearing) {
    return bearing < 0 ? bearing - FullTurnDegrees * std::floor(bearing / FullTurnDegrees)
                       : bearing;
}

} // namespace

TForm1::TForm1()
    : TForm(Form1Layout::Design(), [this](std::string_view name) { return Resolve(this, name); }) {
}

// ---- Distance commands ---------------------------------------------------------

void TForm1::SphereBtnClick(TControl*) {
    Positions p;
    if (!StartDistanceCommand(*this, false, p)) return;
    const DistanceUnit unit = UnitsGrp.ItemIndex();
    WriteResults(*this, MathsLib::SphereDistance(p.lat1, p.lon1, p.lat2, p.lon2, unit), unit);
}

void TForm1::EllispeBtnClick(TControl*) {
    Positions p;
    if (!StartDistanceCommand(*this, false, p)) return;
    const DistanceUnit unit = UnitsGrp.ItemIndex();
    WriteResults(*this, GeoRoute::EllipsoidDistance(p.lat1, p.lon1, p.lat2, p.lon2, unit), unit);
}

void TForm1::VInverseBtnClick(TControl*) {
    Positions p;
    if (!StartDistanceCommand(*this, true, p)) return;
    const DistanceUnit unit = UnitsGrp.ItemIndex();
    Extended initialBearing = 0, finalBearing = 0;
    const Extended distance = GeoRoute::VincentyInverse(p.lat1, p.lon1, p.lat2, p.lon2,
                                                        initialBearing, finalBearing, unit);
    if (distance == GeoRoute::NoConvergence) {
        // The routine has said "No convergence" and defined no values.
        VIInputChange(nullptr);
        return;
    }
    WriteResults(*this, distance, unit, Bearings{initialBearing, finalBearing, "%.1f"});
}

void TForm1::Button1Click(TControl*) {
    Positions p;
    if (!StartDistanceCommand(*this, true, p)) return;
    const DistanceUnit unit = UnitsGrp.ItemIndex();
    Extended bearing = 0;
    const Extended distance =
        GeoRoute::RhumbLineDistance(p.lat1, p.lon1, p.lat2, p.lon2, unit, bearing);
    // A rhumb line keeps one bearing from start to end.
    WriteResults(*this, distance, unit, Bearings{bearing, bearing, "%.2f"});
}

// ---- End-point command ---------------------------------------------------------

void TForm1::VDirectBtnClick(TControl*) {
    const Extended distance = Platform::StrToFloatDef(Distedt.Text(), -1);
    Extended lat1 = 0, lon1 = 0, bearing = 0;
    if (!ReadAngle(VDLat1, "Format error in Latitude #1", lat1) ||
        !ReadAngle(VDLon1, "Format error in Longitude #1", lon1) ||
        !ReadAngle(Az12edt, "Format error in Bearing", bearing))
        return;
    if (!(distance > 0)) {
        ShowMessage("Distance must be a valid number greater than 0");
        return;
    }

    StepGrp.SendToBack();
    const int steps = StepCount(StepsGrp.ItemIndex());
    const Extended stepLength = distance / steps;
    const bool greatCircle = NavModeGrp.ItemIndex() == 0;
    const DistanceUnit unit = VDUnits.ItemIndex();
    if (steps > 1) {
        StepGrp.BringToFront();
        Memo3.Clear();
        Label21.SetText(greatCircle ? "Great Circle Route steps: Dist, Lat, Long, Bearing"
                                    : "Rhumb Line Route: Dist, Lat, Long, Bearing");
    }

    RoutePoint point;
    for (int i = 1; i <= steps; ++i) {
        // Every point is measured from the start along the one route.
        const Extended along = stepLength * i;
        point = Checked(greatCircle ? GreatCirclePoint(lat1, lon1, bearing, along, unit)
                                    : RhumbLinePoint(lat1, lon1, bearing, along, unit));
        if (steps > 1)
            Memo3.Add(Format("%.1f, %.1f, %.1f, %.1f",
                             {along, point.lat, point.lon, point.finalBearing}));
    }

    // Both positions are written out before either is shown: an end point
    // that cannot be written (a longitude beyond the range of whole degrees)
    // faults without leaving a new latitude beside an old longitude.
    std::string lat2 = MathsLib::FormatDMS(point.lat, 1);
    std::string lon2 = MathsLib::FormatDMS(point.lon, 1);
    VDLat2.SetText(std::move(lat2));
    VDLon2.SetText(std::move(lon2));
    VDAZFinal.SetText(Format("%.1f", {point.finalBearing}));
    VDAZBack.SetText(Format("%.1f", {RaisedToPositive(point.reverseBearing)}));
}

// ---- Input changes and the credit line --------------------------------------------

void TForm1::VIInputChange(TControl*) {
    VIDist.SetText("");
    B12I.SetText("");
    B12F.SetText("");
    B21I.SetText("");
}

void TForm1::VDInputChange(TControl*) {
    VDLat2.SetText("");
    VDLon2.SetText("");
    VDAZBack.SetText("");
    VDAZFinal.SetText("");
}

void TForm1::StaticText1Click(TControl*) {
    Platform::OpenUrl(Form1Layout::WebAddress());
}

} // namespace u_Geomark
