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
    const std::string reverse =
        Format(bearings->format, {GeoRoute::ReverseOfFinal(bearings->final)});
    form.VIDist.SetText(distanceText);
    form.B12I.SetText(initial);
    form.B12F.SetText(final);
    form.B21I.SetText(reverse);
}

// ---- End-point command --------------------------------------------------------

using GeoRoute::EndPoint;

EndPoint Checked(const EndPoint& point) {
    for (Extended value : {point.lat2, point.lon2, point.finalBearing, point.reverseBearing})
        Finite(value);
    return point;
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
    const int steps = GeoRoute::RouteStepCount(StepsGrp.ItemIndex());
    const bool greatCircle = NavModeGrp.ItemIndex() == 0;
    const DistanceUnit unit = VDUnits.ItemIndex();
    if (steps > 1) {
        StepGrp.BringToFront();
        Memo3.Clear();
        Label21.SetText(greatCircle ? "Great Circle Route steps: Dist, Lat, Long, Bearing"
                                    : "Rhumb Line Route: Dist, Lat, Long, Bearing");
    }

    EndPoint point;
    for (int i = 1; i <= steps; ++i) {
        const Extended along = GeoRoute::RouteStepDistance(distance, steps, i);
        point =
            Checked(greatCircle ? GeoRoute::GreatCircleEndPoint(lat1, lon1, bearing, along, unit)
                                : GeoRoute::RhumbLineEndPoint(lat1, lon1, bearing, along, unit));
        if (steps > 1)
            Memo3.Add(Format("%.1f, %.1f, %.1f, %.1f",
                             {along, point.lat2, point.lon2, point.finalBearing}));
    }

    // Both positions are written out before either is shown: an end point
    // that cannot be written (a longitude beyond the range of whole degrees)
    // faults without leaving a new latitude beside an old longitude.
    std::string lat2 = MathsLib::FormatDMS(point.lat2, 1);
    std::string lon2 = MathsLib::FormatDMS(point.lon2, 1);
    VDLat2.SetText(std::move(lat2));
    VDLon2.SetText(std::move(lon2));
    VDAZFinal.SetText(Format("%.1f", {point.finalBearing}));
    VDAZBack.SetText(Format("%.1f", {GeoRoute::RaisedToPositive(point.reverseBearing)}));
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
