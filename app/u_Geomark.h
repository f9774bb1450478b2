// SPDX-License-Identifier: MIT
// u_Geomark: the main window Form1 and its commands.
//
// TForm1 holds one field per control of its stored layout (Form1Design.h) and
// the eight event handlers that the layout wires to them by name. It works on
// the toolkit-neutral control model only; a front end shows it.
#pragma once

#include "Controls.h"
#include "GeoRoute.h"
#include "MathsLib.h"

#include <string>

namespace u_Geomark {

// Display names indexed by DistanceUnit, the order of the units radio groups.
using GeoRoute::UnitNames;

class TForm1 : public Controls::TForm {
public:
    // Creates the window's controls from the stored layout, with every
    // default of the design, and wires their events to the handlers below.
    TForm1();

    Controls::TPageControl& PageControl1 = Field<Controls::TPageControl>("PageControl1");

    // First tab, "Distance between points".
    Controls::TTabSheet& TabSheet1 = Field<Controls::TTabSheet>("TabSheet1");
    Controls::TLabel& Label1 = Field<Controls::TLabel>("Label1");
    Controls::TLabel& Label4 = Field<Controls::TLabel>("Label4");
    Controls::TEdit& Loc1Lat = Field<Controls::TEdit>("Loc1Lat");
    Controls::TLabel& Label3 = Field<Controls::TLabel>("Label3");
    Controls::TEdit& Loc1Lon = Field<Controls::TEdit>("Loc1Lon");
    Controls::TLabel& Label2 = Field<Controls::TLabel>("Label2");
    Controls::TLabel& Label5 = Field<Controls::TLabel>("Label5");
    Controls::TEdit& Loc2lat = Field<Controls::TEdit>("Loc2lat");
    Controls::TLabel& Label6 = Field<Controls::TLabel>("Label6");
    Controls::TEdit& Loc2Lon = Field<Controls::TEdit>("Loc2Lon");
    Controls::TRadioGroup& UnitsGrp = Field<Controls::TRadioGroup>("UnitsGrp");
    Controls::TButton& SphereBtn = Field<Controls::TButton>("SphereBtn");
    Controls::TButton& EllispeBtn = Field<Controls::TButton>("EllispeBtn");
    Controls::TButton& VInverseBtn = Field<Controls::TButton>("VInverseBtn");
    Controls::TButton& Button1 = Field<Controls::TButton>("Button1");
    Controls::TMemo& Memo1 = Field<Controls::TMemo>("Memo1");
    Controls::TGroupBox& VIResults = Field<Controls::TGroupBox>("VIResults");
    Controls::TLabel& Label20 = Field<Controls::TLabel>("Label20");
    Controls::TEdit& VIDist = Field<Controls::TEdit>("VIDist");
    Controls::TPanel& Panel1 = Field<Controls::TPanel>("Panel1");
    Controls::TLabel& Label17 = Field<Controls::TLabel>("Label17");
    Controls::TEdit& B12I = Field<Controls::TEdit>("B12I");
    Controls::TLabel& Label18 = Field<Controls::TLabel>("Label18");
    Controls::TEdit& B12F = Field<Controls::TEdit>("B12F");
    Controls::TLabel& Label19 = Field<Controls::TLabel>("Label19");
    Controls::TEdit& B21I = Field<Controls::TEdit>("B21I");

    // Second tab, the end point from a point, a bearing and a distance.
    Controls::TTabSheet& TabSheet2 = Field<Controls::TTabSheet>("TabSheet2");
    Controls::TLabel& Label7 = Field<Controls::TLabel>("Label7");
    Controls::TLabel& Label10 = Field<Controls::TLabel>("Label10");
    Controls::TEdit& VDLat1 = Field<Controls::TEdit>("VDLat1");
    Controls::TLabel& Label9 = Field<Controls::TLabel>("Label9");
    Controls::TEdit& VDLon1 = Field<Controls::TEdit>("VDLon1");
    Controls::TLabel& Label15 = Field<Controls::TLabel>("Label15");
    Controls::TEdit& Az12edt = Field<Controls::TEdit>("Az12edt");
    Controls::TLabel& Label16 = Field<Controls::TLabel>("Label16");
    Controls::TEdit& Distedt = Field<Controls::TEdit>("Distedt");
    Controls::TRadioGroup& VDUnits = Field<Controls::TRadioGroup>("VDUnits");
    Controls::TRadioGroup& NavModeGrp = Field<Controls::TRadioGroup>("NavModeGrp");
    Controls::TRadioGroup& StepsGrp = Field<Controls::TRadioGroup>("StepsGrp");
    Controls::TButton& VDirectBtn = Field<Controls::TButton>("VDirectBtn");
    Controls::TButton& NGISDirectBtn = Field<Controls::TButton>("NGISDirectBtn");
    Controls::TGroupBox& StepGrp = Field<Controls::TGroupBox>("StepGrp");
    Controls::TLabel& Label21 = Field<Controls::TLabel>("Label21");
    Controls::TMemo& Memo3 = Field<Controls::TMemo>("Memo3");
    Controls::TMemo& Memo2 = Field<Controls::TMemo>("Memo2");
    Controls::TGroupBox& GroupBox1 = Field<Controls::TGroupBox>("GroupBox1");
    Controls::TLabel& Label8 = Field<Controls::TLabel>("Label8");
    Controls::TLabel& Label11 = Field<Controls::TLabel>("Label11");
    Controls::TEdit& VDLat2 = Field<Controls::TEdit>("VDLat2");
    Controls::TLabel& Label12 = Field<Controls::TLabel>("Label12");
    Controls::TEdit& VDLon2 = Field<Controls::TEdit>("VDLon2");
    Controls::TLabel& Label13 = Field<Controls::TLabel>("Label13");
    Controls::TEdit& VDAZFinal = Field<Controls::TEdit>("VDAZFinal");
    Controls::TLabel& Label14 = Field<Controls::TLabel>("Label14");
    Controls::TEdit& VDAZBack = Field<Controls::TEdit>("VDAZBack");

    // The credit line along the bottom edge.
    Controls::TStaticText& StaticText1 = Field<Controls::TStaticText>("StaticText1");

    // Event handlers; each receives the control that raised the event and
    // ignores it. A fault inside a computation escapes to the event dispatch.

    // "Calculate distance (sphere)": hides Panel1 and writes VIDist.
    void SphereBtnClick(Controls::TControl* Sender);
    // Opens the maker's web address in the user's browser.
    void StaticText1Click(Controls::TControl* Sender);
    // "Calculate distance (ellipsoid)": hides Panel1 and writes VIDist.
    void EllispeBtnClick(Controls::TControl* Sender);
    // "Distance by Vincenty's Inverse": shows Panel1, writes VIDist and the
    // initial, final and reverse bearings ("%.1f").
    void VInverseBtnClick(Controls::TControl* Sender);
    // The end point from VDLat1, VDLon1, Az12edt and Distedt, along the
    // geodesic or the rhumb line of NavModeGrp, with the route steps of
    // StepsGrp in Memo3 (both buttons of the second tab).
    void VDirectBtnClick(Controls::TControl* Sender);
    // Empties VDLat2, VDLon2, VDAZBack and VDAZFinal.
    void VDInputChange(Controls::TControl* Sender);
    // Empties VIDist, B12I, B12F and B21I; Panel1 keeps its visibility.
    void VIInputChange(Controls::TControl* Sender);
    // "Rhumb Line Travel": shows Panel1, writes VIDist and the constant
    // bearing ("%.2f") twice with its reverse.
    void Button1Click(Controls::TControl* Sender);
};

} // namespace u_Geomark
