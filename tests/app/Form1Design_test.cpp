// SPDX-License-Identifier: MIT
// The stored layout of Form1 against the window as designed: names, captions
// with their blanks, default texts, item orders, read-only flags, visibility,
// tab order, stacking and event wiring.
#include "Form1Design.h"
#include "u_Geomark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using Controls::ControlDesign;
using Controls::Kind;

namespace {

// Finds a row by its exact, case-sensitive name, or gives nullptr. The pointer is used after the
// loop has ended, so it relies on Design() referring to storage that outlives the call, not to a
// container returned by value.
const ControlDesign* Row(std::string_view name) {
    for (const ControlDesign& row : Form1Layout::Design())
        if (row.Name == name) return &row;
    return nullptr;
}

// One row of the table below, holding what the first test compares for a control. Fonts, places,
// items and events are left to the tests that follow.
struct Expected {
    const char* name;
    const char* parent;
    Kind kind;
    // nullptr leaves the text out of the comparison, while "" demands an empty one. StaticText1
    // uses nullptr because its text is checked in parts by the test of fonts, colours and places.
    const char* text;
    int tabOrder; // -1: not a tab stop
    // Defaults to false so that only the read-only edits have to spell it out.
    bool readOnly = false;
};

// Every control of the window, in the order designed.
const Expected Designed[] = {
    {"PageControl1", "Form1", Kind::PageControl, "", 0},
    {"TabSheet1", "PageControl1", Kind::TabSheet, "Distance between points", -1},
    {"Label1", "TabSheet1", Kind::Label, "Location #1", -1},
    {"Label4", "TabSheet1", Kind::Label, "Latitude", -1},
    {"Loc1Lat", "TabSheet1", Kind::Edit, "40:40:11N", 0},
    {"Label3", "TabSheet1", Kind::Label, "Longitude", -1},
    {"Loc1Lon", "TabSheet1", Kind::Edit, "73:56:38W", 4},
    {"Label2", "TabSheet1", Kind::Label, "Location #2", -1},
    {"Label5", "TabSheet1", Kind::Label, "Latitude", -1},
    {"Loc2lat", "TabSheet1", Kind::Edit, "47:22:00N", 5},
    {"Label6", "TabSheet1", Kind::Label, "Longitude", -1},
    {"Loc2Lon", "TabSheet1", Kind::Edit, "8:32 :00E", 6},
    {"UnitsGrp", "TabSheet1", Kind::RadioGroup, "  Units for result  ", 2},
    {"SphereBtn", "TabSheet1", Kind::Button, "Calculate distance (sphere)", 3},
    {"EllispeBtn", "TabSheet1", Kind::Button, "Calculate distance (ellipsoid)", 7},
    {"VInverseBtn", "TabSheet1", Kind::Button, "Distance by Vincenty's Inverse", 8},
    {"Button1", "TabSheet1", Kind::Button, "Rhumb Line Travel", 10},
    {"Memo1", "TabSheet1", Kind::Memo, "", 1},
    {"VIResults", "TabSheet1", Kind::GroupBox, "Results", 9},
    {"Label20", "VIResults", Kind::Label, "Distance", -1},
    {"VIDist", "VIResults", Kind::Edit, "", 1, true},
    {"Panel1", "VIResults", Kind::Panel, "", 0},
    {"Label17", "Panel1", Kind::Label, "Initial bearing", -1},
    {"B12I", "Panel1", Kind::Edit, "B12I", 0, true},
    {"Label18", "Panel1", Kind::Label, "Final bearing", -1},
    {"B12F", "Panel1", Kind::Edit, "B12F", 1, true},
    {"Label19", "Panel1", Kind::Label, "Reverse bearing", -1},
    {"B21I", "Panel1", Kind::Edit, "B21I", 2, true},
    {"TabSheet2", "PageControl1", Kind::TabSheet, "   End point from point, bearing && distance  ",
     -1},
    {"Label7", "TabSheet2", Kind::Label, "Location #1", -1},
    {"Label10", "TabSheet2", Kind::Label, "Latitude", -1},
    {"VDLat1", "TabSheet2", Kind::Edit, "40:40:1", 0},
    {"Label9", "TabSheet2", Kind::Label, "Longitude", -1},
    {"VDLon1", "TabSheet2", Kind::Edit, "73:56:38W", 2},
    {"Label15", "TabSheet2", Kind::Label, "Initial Bearing", -1},
    {"Az12edt", "TabSheet2", Kind::Edit, "53.3267", 4},
    {"Label16", "TabSheet2", Kind::Label, "Distance ", -1},
    {"Distedt", "TabSheet2", Kind::Edit, "3937.945", 5},
    {"VDUnits", "TabSheet2", Kind::RadioGroup, "  Units for distance  ", 1},
    {"NavModeGrp", "TabSheet2", Kind::RadioGroup, "Navigation mode", 11},
    {"StepsGrp", "TabSheet2", Kind::RadioGroup, "Show steps along path", 9},
    {"VDirectBtn", "TabSheet2", Kind::Button, "Great Cirlcle or Rhumb Line Destination", 3},
    {"NGISDirectBtn", "TabSheet2", Kind::Button, "Converted NGIS Vincinty's Direct", 8},
    {"StepGrp", "TabSheet2", Kind::GroupBox, "Steps", 10},
    {"Label21", "StepGrp", Kind::Label, "Great Circle Route steps: Dist, Lat, Long, Bearing", -1},
    {"Memo3", "StepGrp", Kind::Memo, "", 0},
    {"Memo2", "TabSheet2", Kind::Memo, "", 7},
    {"GroupBox1", "TabSheet2", Kind::GroupBox, "Results", 6},
    {"Label8", "GroupBox1", Kind::Label, "End  Location", -1},
    {"Label11", "GroupBox1", Kind::Label, "Latitude", -1},
    {"VDLat2", "GroupBox1", Kind::Edit, "", 0, true},
    {"Label12", "GroupBox1", Kind::Label, "Longitude", -1},
    {"VDLon2", "GroupBox1", Kind::Edit, "", 1, true},
    {"Label13", "GroupBox1", Kind::Label, "Final Bearing", -1},
    {"VDAZFinal", "GroupBox1", Kind::Edit, "", 2},
    {"Label14", "GroupBox1", Kind::Label, "Reverse Bearing", -1},
    {"VDAZBack", "GroupBox1", Kind::Edit, "", 3},
    {"StaticText1", "Form1", Kind::StaticText, nullptr, 1},
};

} // namespace

// Compares the layout with the table by position, so a control that is moved, added or removed in
// the layout needs the same change in Designed, at the same place.
TEST(Form1Layout, EveryControlHasItsNameParentKindTextTabOrderAndReadOnlyFlag) {
    const auto design = Form1Layout::Design();
    // The extra row is the form itself, which comes first and is not in the table. This must be an
    // ASSERT: with fewer rows, design[i + 1] below would read past the end.
    ASSERT_EQ(design.size(), std::size(Designed) + 1);
    EXPECT_EQ(design.front().Name, "Form1");
    EXPECT_EQ(design.front().Text, "Geomark   V4.0");
    // The height is shared out between the page control, 552 high, and the credit line of 20 below
    // it: 552 + 20 = 572.
    EXPECT_EQ(design.front().Place, (Controls::Rect{0, 0, 944, 572}));
    for (std::size_t i = 0; i < std::size(Designed); ++i) {
        const Expected& want = Designed[i];
        // Skips the form's row: Designed[0], PageControl1, is compared with design[1].
        const ControlDesign& row = design[i + 1];
        EXPECT_EQ(row.Name, want.name) << "row " << i + 1;
        EXPECT_EQ(row.Parent, want.parent) << want.name;
        EXPECT_EQ(row.Kind, want.kind) << want.name;
        // Comparing with a null pointer would read through it, so those rows are passed over.
        if (want.text) {
            EXPECT_EQ(row.Text, want.text) << want.name;
        }
        EXPECT_EQ(row.TabOrder, want.tabOrder) << want.name;
        EXPECT_EQ(row.ReadOnly, want.readOnly) << want.name;
        // Panel1 is the one control designed hidden. The flag is each control's own: the labels
        // and edits inside Panel1 are expected to be visible although their parent is not.
        EXPECT_EQ(row.Visible, row.Name != "Panel1") << want.name;
    }
}

// Tab orders count from 0 anew in each parent, so they are gathered per parent, sorted, and
// compared with their own index. Panel1 and VIDist in VIResults give 0 and 1, which passes; 0, 2
// would fail at index 1, and 0, 1, 1 at index 2.
TEST(Form1Layout, TabOrdersAreDistinctAndGaplessWithinEachParent) {
    std::map<std::string, std::vector<int>> orders;
    // Controls that are no tab stops carry -1 and must stay out, or sorting would put them first
    // and shift every index.
    for (const ControlDesign& row : Form1Layout::Design())
        if (row.TabOrder >= 0) orders[row.Parent].push_back(row.TabOrder);
    for (auto& [parent, tabs] : orders) {
        std::sort(tabs.begin(), tabs.end());
        for (std::size_t i = 0; i < tabs.size(); ++i)
            EXPECT_EQ(tabs[i], static_cast<int>(i)) << "tab orders in " << parent;
    }
}

// Item order matters as well as content, because a choice is stored as an index: ItemIndex 0
// stands for the first item, such as "Miles" in both units groups.
TEST(Form1Layout, RadioGroupsHoldTheirItemsInOrderWithTheFirstSelected) {
    struct Case {
        const char* name;
        std::vector<std::string> items;
        int columns;
    };
    const Case cases[] = {
        {"UnitsGrp", {"Miles", "Kilometers", "Nautical miles"}, 1},
        {"VDUnits", {"Miles", "Kilometers", "Nautical miles"}, 1},
        {"NavModeGrp", {"Great Circle", "Rhumb Line"}, 2},
        {"StepsGrp", {"1", "2", "10", "100"}, 3},
    };
    for (const Case& c : cases) {
        const ControlDesign* row = Row(c.name);
        // Ends the test on a missing group before the lines below dereference the pointer.
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->Items, c.items) << c.name;
        EXPECT_EQ(row->Columns, c.columns) << c.name;
        EXPECT_EQ(row->ItemIndex, 0) << c.name;
    }
    // The units groups list the units in the order of UnitNames.
    EXPECT_TRUE(std::equal(Row("UnitsGrp")->Items.begin(), Row("UnitsGrp")->Items.end(),
                           std::begin(u_Geomark::UnitNames)));
}

// Maps a control's name to its pair of handler names, OnChange first and OnClick second, with ""
// for an event left unwired. Edits are wired through OnChange, radio groups and buttons through
// OnClick; NGISDirectBtn shares the handler of VDirectBtn.
TEST(Form1Layout, EventsAreWiredToTheirHandlersAndNothingElse) {
    const std::map<std::string, std::pair<std::string, std::string>> wiring = {
        {"Loc1Lat", {"VIInputChange", ""}},         {"Loc1Lon", {"VIInputChange", ""}},
        {"Loc2lat", {"VIInputChange", ""}},         {"Loc2Lon", {"VIInputChange", ""}},
        {"UnitsGrp", {"", "VIInputChange"}},        {"VDLat1", {"VDInputChange", ""}},
        {"VDLon1", {"VDInputChange", ""}},          {"Az12edt", {"VDInputChange", ""}},
        {"Distedt", {"VDInputChange", ""}},         {"VDUnits", {"", "VDInputChange"}},
        {"StaticText1", {"", "StaticText1Click"}},  {"SphereBtn", {"", "SphereBtnClick"}},
        {"EllispeBtn", {"", "EllispeBtnClick"}},    {"VInverseBtn", {"", "VInverseBtnClick"}},
        {"Button1", {"", "Button1Click"}},          {"VDirectBtn", {"", "VDirectBtnClick"}},
        {"NGISDirectBtn", {"", "VDirectBtnClick"}},
    };
    for (const ControlDesign& row : Form1Layout::Design()) {
        const auto wired = wiring.find(row.Name);
        // A row missing from the map must have both events empty, which is the "nothing else" of
        // the test's name. A newly wired control therefore fails here until it is added above, and
        // so does one whose name is misspelt there.
        const auto want =
            wired == wiring.end() ? std::pair<std::string, std::string>{} : wired->second;
        EXPECT_EQ(row.Events.OnChange, want.first) << row.Name;
        EXPECT_EQ(row.Events.OnClick, want.second) << row.Name;
    }
}

// Spot checks rather than a full table: the fonts of the coordinate edits, the look of the memos,
// and the credit line with its link styling.
TEST(Form1Layout, FontsColoursAndPlacesWhereTheyMatter) {
    const Controls::Font arial13{"Arial", 13};
    for (const char* name :
         {"Loc1Lat", "Loc1Lon", "Loc2lat", "Loc2Lon", "VDLat1", "VDLon1", "VDLat2", "VDLon2"})
        EXPECT_EQ(Row(name)->Font, arial13) << name;
    EXPECT_EQ(Row("PageControl1")->Font, (Controls::Font{"Arial", 16}));
    EXPECT_EQ(Row("PageControl1")->Place, (Controls::Rect{0, 0, 944, 552}));
    for (const char* name : {"Memo1", "Memo2"}) {
        EXPECT_EQ(Row(name)->Font, (Controls::Font{"MS Sans Serif", 16})) << name;
        EXPECT_EQ(Row(name)->Colour, Controls::Rgb{0xFFFFDD}) << name;
        EXPECT_TRUE(Row(name)->VerticalScrollBar) << name;
    }
    EXPECT_TRUE(Row("Memo3")->VerticalScrollBar);
    // The stored content is a single line that equals the control's own name.
    EXPECT_EQ(Row("Memo3")->Lines, std::vector<std::string>{"Memo3"});
    EXPECT_EQ(Row("Panel1")->Align, Controls::Align::Right);
    const ControlDesign& credit = *Row("StaticText1");
    // Starts at y 552, exactly where the page control ends, and fills the form's width down to its
    // lower edge at 572.
    EXPECT_EQ(credit.Place, (Controls::Rect{0, 552, 944, 20}));
    EXPECT_TRUE(credit.Font.Underline);
    EXPECT_EQ(credit.Font.Colour, Controls::Rgb{0x0000FF});
    EXPECT_TRUE(credit.HandCursor);
    EXPECT_EQ(credit.TextAlign, Controls::TextAlign::Center);
    EXPECT_NE(credit.Text.find("Geomark"), std::string::npos);
    // Ties the shown text to WebAddress(), so changing the address in only one of the two places
    // fails here.
    EXPECT_TRUE(credit.Text.ends_with(Form1Layout::WebAddress()));
}

// The lines are compared character by character, so spellings such as "fron" and "fro", double
// blanks and trailing blanks are part of the expectation. Tidying them here alone breaks the test.
TEST(Form1Layout, HelpTextOfTheFirstTabKeepsItsLinesAsWritten) {
    const std::vector<std::string> quoted = {
        "Enter latitude  (north/south angles fron the equator) and longitude (east/west",
        "angle fro the Greenwich meridian)  for each location as:",
        "..... Degrees only  (may include decimal point and fractional degree (for ",
        "example 74.625)",
        " ..... Degrees and minutes separated by a space, colon, or comma (for ",
        "example 47:14.5)",
        "....  Degrees, minutes, and seconds as three numbers separated by spaces,",
        "colons, for commas (for example  47, 14, 24.5)",
    };
    const auto& lines = Row("Memo1")->Lines;
    // The std::equal below takes no end for lines and reads as many of them as quoted has, so the
    // test has to stop here if there are fewer.
    ASSERT_GE(lines.size(), quoted.size());
    EXPECT_TRUE(std::equal(quoted.begin(), quoted.end(), lines.begin()));
    // Searches the whole text, as only the presence of this line matters and not its position
    // after the quoted ones.
    const auto zurich = std::find(lines.begin(), lines.end(),
                                  "Default initial coordinates represent New York and  Zurich.");
    EXPECT_NE(zurich, lines.end());
    EXPECT_FALSE(Row("Memo2")->Lines.empty());
}

// Builds the real form instead of reading the table, because stacking comes from the order of
// Children(): of two siblings that overlap, the later one lies in front.
TEST(Form1Layout, Memo2IsDesignedAfterStepGrpSoTheHelpLiesInFront) {
    u_Geomark::TForm1 form;
    const auto& sheet = form.TabSheet2.Children();
    // Compares positions in the child list, so StepGrp has to come somewhere before Memo2 but not
    // directly before it. A StepGrp missing from the sheet gives end(), which is never less, and
    // fails.
    EXPECT_LT(std::find(sheet.begin(), sheet.end(), &form.StepGrp),
              std::find(sheet.begin(), sheet.end(), &form.Memo2));
    // The comparison is exact: these two sheets, in this order, and no other child.
    EXPECT_EQ(form.PageControl1.Children(),
              (std::vector<Controls::TControl*>{&form.TabSheet1, &form.TabSheet2}));
}
