// SPDX-License-Identifier: MIT
// The stored layout of Form1, checked by what the window relies on rather
// than by a second copy of it: the form builds from it (every parent designed
// before its children, names unique, every wired handler published, every
// field of TForm1 present with its kind), tab orders are distinct and
// gapless in each container, events reach the window only from its inputs,
// and the texts that the commands and the start-up state depend on are the
// window's own, with their blanks and spellings.
#include "Form1Design.h"
#include "u_Geomark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using Controls::ControlDesign;
using Controls::Kind;

namespace {

const ControlDesign& Row(std::string_view name) {
    const auto design = Form1Layout::Design();
    const auto row = std::find_if(design.begin(), design.end(),
                                  [name](const ControlDesign& r) { return r.Name == name; });
    if (row == design.end()) throw std::out_of_range("no control " + std::string(name));
    return *row;
}

bool IsTabSheet(const std::string& name) {
    return Row(name).Kind == Kind::TabSheet;
}

} // namespace

TEST(Form1Layout, TheFormBuildsWithOneControlPerDesignRow) {
    const auto design = Form1Layout::Design();
    ASSERT_FALSE(design.empty());
    EXPECT_EQ(design.front().Name, "Form1");
    EXPECT_TRUE(design.front().Parent.empty());
    EXPECT_EQ(design.front().Text, "Geomark   V4.0");
    // TForm checks parents, names and handlers; TForm1 finds each field.
    std::unique_ptr<u_Geomark::TForm1> form;
    ASSERT_NO_THROW(form = std::make_unique<u_Geomark::TForm1>());
    EXPECT_EQ(form->All().size(), design.size());
    EXPECT_EQ(form->PageControl1.Children(),
              (std::vector<Controls::TControl*>{&form->TabSheet1, &form->TabSheet2}));
}

TEST(Form1Layout, TabOrdersAreDistinctAndGaplessWithinEachParent) {
    std::map<std::string, std::vector<int>> orders;
    for (const ControlDesign& row : Form1Layout::Design())
        if (row.TabOrder >= 0) orders[row.Parent].push_back(row.TabOrder);
    for (auto& [parent, tabs] : orders) {
        std::sort(tabs.begin(), tabs.end());
        for (std::size_t i = 0; i < tabs.size(); ++i)
            EXPECT_EQ(tabs[i], static_cast<int>(i)) << "tab orders in " << parent;
    }
    // Labels and tab sheets take no keyboard focus of their own.
    for (const ControlDesign& row : Form1Layout::Design())
        if (row.Kind == Kind::Label || row.Kind == Kind::TabSheet) {
            EXPECT_EQ(row.TabOrder, -1) << row.Name;
        }
}

// An edit placed directly on a tab sheet is an input: its change empties the
// sheet's results, and so does a click on the sheet's units group. Results
// sit in group boxes and panels and raise nothing; the navigation and steps
// groups are read only when a command runs.
TEST(Form1Layout, InputsRaiseTheirSheetsChangeHandlerAndNothingElseIsWired) {
    const std::map<std::string, std::string> sheetHandler = {{"TabSheet1", "VIInputChange"},
                                                             {"TabSheet2", "VDInputChange"}};
    const std::map<std::string, std::string> clickHandler = {
        {"SphereBtn", "SphereBtnClick"},     {"EllispeBtn", "EllispeBtnClick"},
        {"VInverseBtn", "VInverseBtnClick"}, {"Button1", "Button1Click"},
        {"VDirectBtn", "VDirectBtnClick"},   {"NGISDirectBtn", "VDirectBtnClick"},
        {"StaticText1", "StaticText1Click"}, {"UnitsGrp", "VIInputChange"},
        {"VDUnits", "VDInputChange"},
    };
    std::set<std::string> wired;
    for (const ControlDesign& row : Form1Layout::Design()) {
        const bool input = row.Kind == Kind::Edit && IsTabSheet(row.Parent);
        EXPECT_EQ(row.Events.OnChange, input ? sheetHandler.at(row.Parent) : "") << row.Name;
        const auto click = clickHandler.find(row.Name);
        EXPECT_EQ(row.Events.OnClick, click == clickHandler.end() ? "" : click->second) << row.Name;
        for (const std::string& handler : {row.Events.OnChange, row.Events.OnClick})
            if (!handler.empty()) wired.insert(handler);
    }
    // Each of the eight published handlers is reached from some control.
    EXPECT_EQ(wired.size(), 8u);
}

TEST(Form1Layout, RadioGroupsStartOnTheirFirstItemAndUnitsFollowUnitNames) {
    for (const ControlDesign& row : Form1Layout::Design())
        if (row.Kind == Kind::RadioGroup) {
            EXPECT_FALSE(row.Items.empty()) << row.Name;
            EXPECT_EQ(row.ItemIndex, 0) << row.Name;
        }
    // The selected index of a units group is the DistanceUnit of the command.
    for (const char* name : {"UnitsGrp", "VDUnits"}) {
        const auto& items = Row(name).Items;
        ASSERT_EQ(items.size(), std::size(u_Geomark::UnitNames)) << name;
        EXPECT_TRUE(std::equal(items.begin(), items.end(), std::begin(u_Geomark::UnitNames)))
            << name;
    }
}

// Results start empty, except the bearing boxes, which show their own names
// until a command writes them; only Panel1 starts hidden, and only result
// boxes refuse typing.
TEST(Form1Layout, ResultBoxesStartAsTheWindowShowsThem) {
    for (const ControlDesign& row : Form1Layout::Design()) {
        EXPECT_EQ(row.Visible, row.Name != "Panel1") << row.Name;
        if (row.Kind != Kind::Edit || IsTabSheet(row.Parent)) {
            EXPECT_FALSE(row.ReadOnly) << row.Name;
            continue;
        }
        const bool bearing = row.Parent == "Panel1";
        EXPECT_EQ(row.Text, bearing ? row.Name : "") << row.Name;
    }
    EXPECT_EQ(Row("Memo3").Lines, std::vector<std::string>{"Memo3"});
    for (const char* name : {"VIDist", "B12I", "B12F", "B21I", "VDLat2", "VDLon2"})
        EXPECT_TRUE(Row(name).ReadOnly) << name;
    // Typing into these triggers nothing, but they accept it.
    for (const char* name : {"VDAZFinal", "VDAZBack", "Memo1", "Memo2", "Memo3"})
        EXPECT_FALSE(Row(name).ReadOnly) << name;
    for (const char* name : {"Memo1", "Memo2"})
        EXPECT_FALSE(Row(name).Lines.empty()) << name;
}

// Texts that a tidy-minded edit would "correct": the window shows them as
// they are, blanks and spellings included.
TEST(Form1Layout, CaptionsKeepTheirBlanksAndSpellings) {
    const std::pair<const char*, const char*> kept[] = {
        {"TabSheet2", "   End point from point, bearing && distance  "},
        {"UnitsGrp", "  Units for result  "},
        {"VDUnits", "  Units for distance  "},
        {"Loc2Lon", "8:32 :00E"},
        {"Label16", "Distance "},
        {"Label8", "End  Location"},
        {"EllispeBtn", "Calculate distance (ellipsoid)"},
        {"VDirectBtn", "Great Cirlcle or Rhumb Line Destination"},
        {"NGISDirectBtn", "Converted NGIS Vincinty's Direct"},
    };
    for (const auto& [name, text] : kept)
        EXPECT_EQ(Row(name).Text, text) << name;
    EXPECT_TRUE(Row("StaticText1").Text.ends_with(Form1Layout::WebAddress()));
}

TEST(Form1Layout, Memo2IsDesignedAfterStepGrpSoTheHelpLiesInFront) {
    u_Geomark::TForm1 form;
    const auto& sheet = form.TabSheet2.Children();
    EXPECT_LT(std::find(sheet.begin(), sheet.end(), &form.StepGrp),
              std::find(sheet.begin(), sheet.end(), &form.Memo2));
}
