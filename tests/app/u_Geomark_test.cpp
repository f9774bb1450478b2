// SPDX-License-Identifier: MIT
// The commands of the main window, run on the control model without a display.
#include "u_Geomark.h"

#include "PlatformFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using Controls::TControl;
using Controls::TMemo;
using TestSupport::MessageRecorder;
using TestSupport::RegionalScope;
using u_Geomark::TForm1;

namespace {

using Texts = std::vector<std::string>;

// Label21 is compared with these texts whole, so any change of wording in the form must be made
// here too. Only a command that writes step rows is expected to set them.
const std::string GreatCircleCaption = "Great Circle Route steps: Dist, Lat, Long, Bearing";
const std::string RhumbLineCaption = "Rhumb Line Route: Dist, Lat, Long, Bearing";

// Everything a user can see of the window: each control's text, lines,
// selection, visibility and place among its siblings.
Texts Snapshot(const TForm1& form) {
    // Gives one line per control in the order of All(), so two snapshots are equal only if the
    // controls also come in the same order. A memo of two rows adds " | row1 | row2" to its line,
    // a radio group " item 1".
    Texts seen;
    for (const TControl* control : form.All()) {
        std::string line =
            control->Name() + " '" + control->Text() + "'" + (control->Visible() ? "" : " hidden");
        if (const auto* memo = dynamic_cast<const TMemo*>(control))
            for (const std::string& row : memo->Lines())
                line += " | " + row;
        if (const auto* group = dynamic_cast<const Controls::TRadioGroup*>(control))
            line += " item " + std::to_string(group->ItemIndex());
        if (const auto* pages = dynamic_cast<const Controls::TPageControl*>(control))
            line += " page " + std::to_string(pages->ActivePageIndex());
        // The order of the children is the stacking order that InFront reads, so a BringToFront or
        // SendToBack that moves a control shows up as a changed line of its parent.
        for (const TControl* child : control->Children())
            line += " <" + child->Name();
        seen.push_back(line);
    }
    return seen;
}

// True when a lies in front of its sibling b.
bool InFront(const TControl& a, const TControl& b) {
    // Later in the parent's list means further in front. Control a must have a parent. For a b
    // that is no sibling the second search gives end(), and the answer is false.
    const auto& siblings = a.Parent()->Children();
    return std::find(siblings.begin(), siblings.end(), &a) >
           std::find(siblings.begin(), siblings.end(), &b);
}

// The members are built in this order for every test: the decimal mark must be set before the form
// exists, because the form writes its default distance with the mark in force at that moment. A
// test that needs another mark from the start therefore cannot use this fixture.
class Form1Commands : public ::testing::Test {
protected:
    RegionalScope regional{"."};
    MessageRecorder recorder;
    TForm1 form;

    // The name must be that of a control on the form, in its exact spelling (Loc2lat, but
    // Loc1Lat), as the result of Find is used directly. The handler has finished when Click
    // returns, so results can be read at once.
    void Press(const std::string& button) { form.Find(button)->Click(); }
    void Type(const std::string& box, const std::string& text) { form.Find(box)->SetText(text); }
    const Texts& Messages() const { return recorder.Messages(); }
    // The expected lists in the tests follow this order: distance, then B12I, B12F and B21I.
    Texts DistanceResults() const {
        return {form.VIDist.Text(), form.B12I.Text(), form.B12F.Text(), form.B21I.Text()};
    }
    // The expected lists follow this order: latitude, longitude, final bearing, bearing back.
    Texts EndPointResults() const {
        return {form.VDLat2.Text(), form.VDLon2.Text(), form.VDAZFinal.Text(),
                form.VDAZBack.Text()};
    }
};

// The commands that read the four position boxes of the first tab; the test of rejected positions
// runs each of its cases with each of them.
const std::vector<std::string> DistanceButtons = {"SphereBtn", "EllispeBtn", "VInverseBtn",
                                                  "Button1"};

} // namespace

TEST_F(Form1Commands, WindowOpensWithItsDefaults) {
    EXPECT_EQ(form.PageControl1.ActivePageIndex(), 0);
    EXPECT_FALSE(form.Panel1.Visible());
    // Until a command writes bearings, these three boxes hold their own names as text, which the
    // user does not see because Panel1 is hidden.
    EXPECT_EQ(DistanceResults(), (Texts{"", "B12I", "B12F", "B21I"}));
    EXPECT_EQ(EndPointResults(), (Texts{"", "", "", ""}));
    EXPECT_EQ(form.Memo3.Lines(), Texts{"Memo3"});
    // The help text covers the step rows until an end-point command with more than one step brings
    // StepGrp forward.
    EXPECT_TRUE(InFront(form.Memo2, form.StepGrp));
    for (const auto* group : {&form.UnitsGrp, &form.VDUnits, &form.NavModeGrp, &form.StepsGrp})
        EXPECT_EQ(group->ItemIndex(), 0) << group->Name();
}

TEST_F(Form1Commands, DefaultPositionsGiveEachMethodsDistanceInEachUnit) {
    struct Case {
        std::string button;
        int unit;
        std::string distance;
        Texts bearings; // B12I, B12F, B21I; none: the panel is hidden and they stay
    };
    // The figures of a method are pinned unit by unit and cannot be worked out from one another
    // with one common factor: 6322.0 / 3928.3 is 1.6093 for SphereBtn, while 6339.3 / 3937.9 is
    // 1.6098 for VInverseBtn.
    const Case cases[] = {
        {"SphereBtn", 0, "3928.3 Miles", {}},
        {"SphereBtn", 1, "6322.0 Kilometers", {}},
        {"SphereBtn", 2, "3411.4 Nautical miles", {}},
        {"EllispeBtn", 0, "3939.0 Miles", {}},
        {"EllispeBtn", 1, "6339.2 Kilometers", {}},
        {"EllispeBtn", 2, "3422.9 Nautical miles", {}},
        {"VInverseBtn", 0, "3937.9 Miles", {"53.3", "116.1", "296.1"}},
        {"VInverseBtn", 1, "6339.3 Kilometers", {"53.3", "116.1", "296.1"}},
        {"VInverseBtn", 2, "3421.9 Nautical miles", {"53.3", "116.1", "296.1"}},
        {"Button1", 0, "4122.0 Miles", {"83.55", "83.55", "263.55"}},
        {"Button1", 1, "6633.7 Kilometers", {"83.55", "83.55", "263.55"}},
        {"Button1", 2, "3581.9 Nautical miles", {"83.55", "83.55", "263.55"}},
    };
    for (const Case& c : cases) {
        // A new form for each case, so that neither bearings nor a visible panel are left over
        // from the case before.
        TForm1 fresh;
        fresh.UnitsGrp.SetItemIndex(c.unit);
        const auto bearings = [&fresh] {
            return Texts{fresh.B12I.Text(), fresh.B12F.Text(), fresh.B21I.Text()};
        };
        // Read before the click: for a method without bearings, the texts found now are the ones
        // that must still be there afterwards.
        const Texts expected = c.bearings.empty() ? bearings() : c.bearings;
        fresh.Find(c.button)->Click();
        EXPECT_EQ(fresh.VIDist.Text(), c.distance) << c.button << " unit " << c.unit;
        EXPECT_EQ(bearings(), expected) << c.button << " unit " << c.unit;
        EXPECT_EQ(fresh.Panel1.Visible(), !c.bearings.empty()) << c.button;
    }
    // The recorder is not tied to the fixture's form, so it has also collected whatever the fresh
    // forms reported.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Form1Commands, ExchangedPositionsReduceOrKeepTheReverseBearing) {
    Type("Loc1Lat", "47:22:00N");
    // The blank before the second colon belongs to the test: the angle must still be read as
    // 8:32:00, which gives the same 3937.9 miles as the default positions.
    Type("Loc1Lon", "8:32 :00E");
    Type("Loc2lat", "40:40:11N");
    Type("Loc2Lon", "73:56:38W");
    Press("VInverseBtn");
    // The final bearing 233.3 turned by 180 gives 413.3, which is brought below 360 as 53.3. For
    // Button1 below, -96.45 + 180 is already 83.55.
    EXPECT_EQ(DistanceResults(), (Texts{"3937.9 Miles", "296.1", "233.3", "53.3"}));
    Press("Button1"); // westward: negative bearing, reverse never reduced
    EXPECT_EQ(DistanceResults(), (Texts{"4122.0 Miles", "-96.45", "-96.45", "83.55"}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Form1Commands, SphereHidesThePanelThatRhumbLineShowsAgain) {
    Press("VInverseBtn");
    Press("SphereBtn");
    EXPECT_FALSE(form.Panel1.Visible());
    // SphereBtn writes only the distance; the bearings in the hidden panel are still those of
    // VInverseBtn.
    EXPECT_EQ(DistanceResults(), (Texts{"3928.3 Miles", "53.3", "116.1", "296.1"}));
    Press("Button1");
    EXPECT_TRUE(form.Panel1.Visible());
    EXPECT_EQ(form.B12I.Text(), "83.55");
}

TEST_F(Form1Commands, RejectedPositionShowsItsMessagesAndChangesNothing) {
    struct Case {
        std::string box, text;
        Texts messages;
    };
    // A text with a wrong character gives two messages, first the parser's and then the command's,
    // which names the box. An empty or blank text gives only the command's.
    const Case cases[] = {
        {"Loc1Lat",
         "40:4x:11N",
         {"Invalid character in minutes field in string 40:4x:11N", "Format error in Latitude #1"}},
        {"Loc1Lon",
         "47+",
         {"Invalid character in degrees field in string 47+", "Format error in Longitude #1"}},
        {"Loc2lat", "", {"Format error in Latitude #2"}},
        {"Loc2lat", "   ", {"Format error in Latitude #2"}},
        {"Loc2Lon",
         ":30",
         {"Invalid character in degrees field in string :30", "Format error in Longitude #2"}},
        // Only the first bad box is reported, with at most two messages.
        {"Loc1Lat",
         "N",
         {"Invalid character in degrees field in string N", "Format error in Latitude #1"}},
    };
    for (const std::string& button : DistanceButtons) {
        for (const Case& c : cases) {
            TForm1 fresh;
            // With the panel visible beforehand, a SphereBtn that hid it before checking the
            // positions would be noticed.
            fresh.Find("VInverseBtn")->Click(); // panel shown, bearings written
            fresh.Find(c.box)->SetText(c.text);
            // The boxes are checked in the order Loc1Lat, Loc1Lon, Loc2lat, Loc2Lon. A second bad
            // text in the last one would add its messages if the command went on after the first
            // error.
            if (c.box != "Loc2Lon") fresh.Loc2Lon.SetText("8:x"); // never reached
            // Taken after the edits, since typing in a position box itself empties the results.
            // Taken earlier, it would differ even if the command did nothing.
            const Texts before = Snapshot(fresh);
            recorder.Clear();
            fresh.Find(button)->Click();
            EXPECT_EQ(Messages(), c.messages) << button << " with " << c.box << " = " << c.text;
            EXPECT_EQ(Snapshot(fresh), before) << button << " with " << c.box;
        }
    }
}

TEST_F(Form1Commands, NoConvergenceLeavesTheResultBoxesEmpty) {
    Press("SphereBtn");
    Type("Loc1Lat", "0");
    Type("Loc1Lon", "0");
    Type("Loc2lat", "0.5");
    Type("Loc2Lon", "179.7");
    // The edits have just emptied the boxes, so this second press puts a distance back. Only then
    // does the empty VIDist below show that the failed VInverseBtn removed it. The two points lie
    // almost opposite each other on the globe, where its calculation does not settle.
    Press("SphereBtn");
    Press("VInverseBtn");
    EXPECT_EQ(Messages(), Texts{"No convergence"});
    EXPECT_TRUE(form.Panel1.Visible());
    EXPECT_EQ(DistanceResults(), (Texts{"", "", "", ""}));
}

// Each edit follows a fresh command; emptiesResults says whether it empties the
// command's four result boxes or leaves them as they were.
struct InputEdit {
    // Labels the failure messages; the test of the second tab also compares it, to recognise the
    // VDAZFinal entry.
    std::string what;
    std::function<void(TForm1&)> edit;
    bool emptiesResults;
};

TEST_F(Form1Commands, FirstTabInputChangesEmptyTheResultsButKeepThePanel) {
    // The last two entries belong to the second tab and show that its inputs leave the results of
    // the first alone.
    const InputEdit edits[] = {
        {"Loc1Lat", [](TForm1& f) { f.Loc1Lat.SetText("40:40:11"); }, true},
        {"Loc1Lon", [](TForm1& f) { f.Loc1Lon.SetText("73:56:38"); }, true},
        {"Loc2lat", [](TForm1& f) { f.Loc2lat.SetText("47:22"); }, true},
        {"Loc2Lon", [](TForm1& f) { f.Loc2Lon.SetText("8:32"); }, true},
        {"UnitsGrp", [](TForm1& f) { f.UnitsGrp.SetItemIndex(1); }, true},
        {"VDLat1", [](TForm1& f) { f.VDLat1.SetText("10"); }, false},
        {"VDUnits", [](TForm1& f) { f.VDUnits.SetItemIndex(1); }, false},
    };
    for (const InputEdit& e : edits) {
        TForm1 fresh;
        // VInverseBtn fills all four boxes and shows the panel, so both the emptying and the
        // panel's staying can be observed.
        fresh.VInverseBtn.Click();
        e.edit(fresh);
        if (e.emptiesResults) {
            EXPECT_EQ((Texts{fresh.VIDist.Text(), fresh.B12I.Text(), fresh.B12F.Text(),
                             fresh.B21I.Text()}),
                      (Texts{"", "", "", ""}))
                << e.what;
            EXPECT_TRUE(fresh.Panel1.Visible()) << e.what;
        } else {
            EXPECT_EQ(fresh.VIDist.Text(), "3937.9 Miles") << e.what;
            EXPECT_EQ(fresh.B21I.Text(), "296.1") << e.what;
        }
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Form1Commands, SecondTabInputChangesEmptyTheEndPointButKeepTheSteps) {
    const InputEdit edits[] = {
        {"VDLat1", [](TForm1& f) { f.VDLat1.SetText("40:40:2"); }, true},
        {"VDLon1", [](TForm1& f) { f.VDLon1.SetText("73:56:39W"); }, true},
        {"Az12edt", [](TForm1& f) { f.Az12edt.SetText("53.3"); }, true},
        {"Distedt", [](TForm1& f) { f.Distedt.SetText("3937.9"); }, true},
        {"VDUnits", [](TForm1& f) { f.VDUnits.SetItemIndex(2); }, true},
        {"NavModeGrp", [](TForm1& f) { f.NavModeGrp.SetItemIndex(1); }, false},
        {"StepsGrp", [](TForm1& f) { f.StepsGrp.SetItemIndex(2); }, false},
        // The end-point bearing boxes accept typing, which triggers nothing.
        {"VDAZFinal", [](TForm1& f) { f.VDAZFinal.SetText("typed"); }, false},
        {"Loc1Lat", [](TForm1& f) { f.Loc1Lat.SetText("1"); }, false},
    };
    for (const InputEdit& e : edits) {
        TForm1 fresh;
        // Two steps, so that there are rows, a caption and a StepGrp in front that the edits could
        // wrongly disturb.
        fresh.StepsGrp.SetItemIndex(1);
        fresh.VDirectBtn.Click();
        const Texts shown = {fresh.VDLat2.Text(), fresh.VDLon2.Text(), fresh.VDAZFinal.Text(),
                             fresh.VDAZBack.Text()};
        e.edit(fresh);
        const Texts after = {fresh.VDLat2.Text(), fresh.VDLon2.Text(), fresh.VDAZFinal.Text(),
                             fresh.VDAZBack.Text()};
        if (e.emptiesResults) {
            EXPECT_EQ(after, (Texts{"", "", "", ""})) << e.what;
        } else if (e.what != "VDAZFinal") {
            // VDAZFinal is left out because that edit changes one of the compared boxes itself.
            EXPECT_EQ(after, shown) << e.what;
        }
        EXPECT_EQ(fresh.Memo3.Lines().size(), 2u) << e.what;
        // This holds for the NavModeGrp entry too: choosing the other route leaves the caption
        // alone until the next command.
        EXPECT_EQ(fresh.Label21.Text(), GreatCircleCaption) << e.what;
        EXPECT_TRUE(InFront(fresh.StepGrp, fresh.Memo2)) << e.what;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Form1Commands, GreatCircleEndPointWithOneTwoAndTenSteps) {
    const Texts endPoint = {" 47° 22´  23.7´´", "  8° 30´  34.6´´", "116.1", "296.1"};
    struct Case {
        int stepsItem;
        std::size_t rows;
        std::string firstRow, lastRow;
    };
    // The rows are cumulative distances: 3937.945 / 2 gives 1969.0 and 3937.945 / 10 gives 393.8
    // for the first row. The last row is the end point itself, rounded: 47° 22´ 23.7´´ is 47.4 and
    // the final bearing is 116.1.
    const Case cases[] = {
        {1, 2, "1969.0, 52.1, -35.5, 81.8", "3937.9, 47.4, 8.5, 116.1"},
        {2, 10, "393.8, 43.9, -67.6, 57.6", "3937.9, 47.4, 8.5, 116.1"},
    };
    Press("VDirectBtn");
    EXPECT_EQ(EndPointResults(), endPoint);
    // With one step no rows are written, so the memo still holds its initial text.
    EXPECT_EQ(form.Memo3.Lines(), Texts{"Memo3"});
    EXPECT_TRUE(InFront(form.Memo2, form.StepGrp));
    for (const Case& c : cases) {
        form.StepsGrp.SetItemIndex(c.stepsItem);
        Press("VDirectBtn");
        EXPECT_EQ(EndPointResults(), endPoint) << c.rows << " steps";
        EXPECT_EQ(form.Label21.Text(), GreatCircleCaption);
        ASSERT_EQ(form.Memo3.Lines().size(), c.rows);
        EXPECT_EQ(form.Memo3.Lines().front(), c.firstRow);
        EXPECT_EQ(form.Memo3.Lines().back(), c.lastRow);
        EXPECT_TRUE(InFront(form.StepGrp, form.Memo2));
    }
    // Back to one step: the help text returns in front, the rows stay behind it.
    form.StepsGrp.SetItemIndex(0);
    Press("VDirectBtn");
    EXPECT_TRUE(InFront(form.Memo2, form.StepGrp));
    EXPECT_EQ(form.Memo3.Lines().size(), 10u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Form1Commands, RhumbLineEndPointKeepsItsBearing) {
    form.NavModeGrp.SetItemIndex(1);
    // Ten steps must come last, because the checks after the loop look at the rows of the final
    // pass.
    for (int stepsItem : {0, 1, 2}) {
        form.StepsGrp.SetItemIndex(stepsItem);
        Press("VDirectBtn");
        Extended lat2 = 0, lon2 = 0;
        // The boxes hold degrees, minutes and seconds, so they are parsed back and compared as
        // numbers. The tolerance of 5e-4 degrees is 1.8 seconds of arc, well above the tenth of a
        // second shown.
        ASSERT_TRUE(MathsLib::ParseAngle(form.VDLat2.Text(), lat2)) << form.VDLat2.Text();
        ASSERT_TRUE(MathsLib::ParseAngle(form.VDLon2.Text(), lon2)) << form.VDLon2.Text();
        EXPECT_NEAR(lat2, 74.669, 5e-4);
        EXPECT_NEAR(lon2, 20.490, 5e-4);
        EXPECT_EQ(form.VDAZFinal.Text(), "53.3");
        EXPECT_EQ(form.VDAZBack.Text(), "233.3");
    }
    EXPECT_EQ(form.Label21.Text(), RhumbLineCaption);
    ASSERT_EQ(form.Memo3.Lines().size(), 10u);
    // On a rhumb line the bearing is constant, so each row must end with the bearing that was
    // typed, rounded to one decimal.
    for (const std::string& row : form.Memo3.Lines())
        EXPECT_TRUE(row.ends_with(", 53.3")) << row;
    EXPECT_TRUE(form.Memo3.Lines().front().starts_with("393.8, ")) << form.Memo3.Lines().front();
}

TEST_F(Form1Commands, RhumbLineBearingAbove360IsShownAsTyped) {
    form.NavModeGrp.SetItemIndex(1);
    Type("Az12edt", "400");
    Press("VDirectBtn");
    EXPECT_EQ(form.VDAZFinal.Text(), "400.0");
    // 400 - 180 is 220, already within a full turn, so nothing is raised here.
    EXPECT_EQ(form.VDAZBack.Text(), "220.0");
    Type("Az12edt", "-100"); // reverse -280 raised once
    Press("VDirectBtn");
    EXPECT_EQ(form.VDAZFinal.Text(), "-100.0");
    EXPECT_EQ(form.VDAZBack.Text(), "80.0");
}

TEST_F(Form1Commands, HugeNegativeBearingIsRaisedWithoutHanging) {
    // Regression: raising by 360 one turn at a time never ends for -1e30.
    form.NavModeGrp.SetItemIndex(1);
    // So short a distance cannot reach a pole from the default latitude, whatever direction this
    // bearing amounts to; a route through a pole would end in a fault instead.
    Type("Distedt", "1");
    Type("Az12edt", "-1e30");
    Press("VDirectBtn");
    Extended back = -1;
    ASSERT_TRUE(MathsLib::ParseAngle(form.VDAZBack.Text(), back)) << form.VDAZBack.Text();
    // Only the range is checked: at 1e30 neighbouring floating-point numbers lie far more than 360
    // apart, so no particular bearing can be expected.
    EXPECT_GE(back, 0);
    EXPECT_LT(back, 360);
}

TEST_F(Form1Commands, RejectedEndPointInputShowsItsMessagesAndChangesNothing) {
    struct Case {
        std::string box, text;
        Texts messages;
    };
    const std::string distanceMessage = "Distance must be a valid number greater than 0";
    const Case cases[] = {
        {"Distedt", "abc", {distanceMessage}},
        {"Distedt", "-5", {distanceMessage}},
        {"Distedt", "0", {distanceMessage}},
        {"Distedt", "", {distanceMessage}},
        {"Distedt", "3937,945", {distanceMessage}}, // not a number with a full stop as mark
        {"VDLat1",
         "40:x",
         {"Invalid character in minutes field in string 40:x", "Format error in Latitude #1"}},
        {"VDLon1", "", {"Format error in Longitude #1"}},
        {"Az12edt",
         "53.3.2",
         {"Invalid character in degrees field in string 53.3.2", "Format error in Bearing"}},
    };
    for (const Case& c : cases) {
        TForm1 fresh;
        fresh.StepsGrp.SetItemIndex(1);
        fresh.Find("VDirectBtn")->Click(); // steps in front, results written
        // A command that went through with one step would bring the help text forward again. As
        // StepGrp is in front now, a rejected command that restacked the controls would change the
        // snapshot.
        fresh.StepsGrp.SetItemIndex(0);
        fresh.Find(c.box)->SetText(c.text);
        // With two bad inputs only the messages of the first may appear, which fixes the order of
        // the checks: latitude, longitude and bearing before the distance.
        if (c.box != "Distedt") fresh.Distedt.SetText("abc"); // the distance is tested last
        const Texts before = Snapshot(fresh);
        recorder.Clear();
        fresh.Find("VDirectBtn")->Click();
        EXPECT_EQ(Messages(), c.messages) << c.box << " = " << c.text;
        EXPECT_EQ(Snapshot(fresh), before) << c.box << " = " << c.text;
    }
}

TEST_F(Form1Commands, BothEndPointButtonsGiveIdenticalResults) {
    for (int mode : {0, 1}) {
        form.NavModeGrp.SetItemIndex(mode);
        form.StepsGrp.SetItemIndex(2);
        Press("VDirectBtn");
        const Texts viaDirect = Snapshot(form);
        // Emptied so that the rows in the second snapshot can only come from NGISDirectBtn.
        form.Memo3.Clear();
        Press("NGISDirectBtn");
        EXPECT_EQ(Snapshot(form), viaDirect) << "mode " << mode;
    }
}

TEST_F(Form1Commands, CommaDecimalMarkInEveryNumberAndInTheDistanceBox) {
    // Replaces the fixture's mark after the form was made, so Distedt still holds its default with
    // a full stop. That is why the distance is typed again below before the end-point command.
    RegionalScope comma(",", ".");
    Press("VInverseBtn");
    EXPECT_EQ(DistanceResults(), (Texts{"3937,9 Miles", "53,3", "116,1", "296,1"}));
    Press("Button1");
    EXPECT_EQ(DistanceResults(), (Texts{"4122,0 Miles", "83,55", "83,55", "263,55"}));

    Type("Distedt", "3937,945");
    form.StepsGrp.SetItemIndex(1);
    Press("VDirectBtn");
    EXPECT_EQ(EndPointResults(), (Texts{" 47° 22´  23,7´´", "  8° 30´  34,6´´", "116,1", "296,1"}));
    // Rows are joined with a comma and a blank whatever the decimal mark, so only the blank tells
    // a separator from a decimal comma.
    EXPECT_EQ(form.Memo3.Lines(), (Texts{"1969,0, 52,1, -35,5, 81,8", "3937,9, 47,4, 8,5, 116,1"}));
    EXPECT_TRUE(Messages().empty());

    Type("Distedt", "3937.945");
    Press("VDirectBtn");
    EXPECT_EQ(Messages(), Texts{"Distance must be a valid number greater than 0"});
}

TEST(Form1UnderACommaDecimalMark, DefaultDistanceIsShownWithTheCommaAndAccepted) {
    // Regression: the first end-point command of a window made under a comma
    // decimal mark rejected the window's own default distance "3937.945".
    RegionalScope comma(",", ".");
    MessageRecorder recorder;
    TForm1 form;
    EXPECT_EQ(form.Distedt.Text(), "3937,945");
    // Angle texts keep the full stop under either mark and are still accepted, as the command
    // below shows; only the distance box follows the regional mark.
    EXPECT_EQ(form.Az12edt.Text(), "53.3267"); // an angle text
    form.VDirectBtn.Click();
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(form.VDAZFinal.Text(), "116,1");
}

TEST_F(Form1Commands, RouteThroughAPoleEndsWithAFaultAndShowsNoNan) {
    // Regression: a rhumb line that passes the pole has no end point; the
    // command must end with the fault instead of writing nan into the boxes.
    form.NavModeGrp.SetItemIndex(1);
    form.StepsGrp.SetItemIndex(1);
    // The pole is one degree away, about 69 miles or 111 kilometres, so even the first of the two
    // steps, at 500, lies beyond it.
    Type("VDLat1", "89");
    Type("Az12edt", "0");
    Type("Distedt", "1000");
    // Pressed through DispatchEvent so that the fault ends as a recorded message, as it would for
    // a user, and the checks below can still run.
    Controls::DispatchEvent([this] { Press("VDirectBtn"); });
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(EndPointResults(), (Texts{"", "", "", ""}));
    for (const std::string& row : form.Memo3.Lines())
        EXPECT_EQ(row.find("NAN"), std::string::npos) << row;
}

TEST_F(Form1Commands, EndPointThatCannotBeWrittenLeavesNoHalfResult) {
    // Regression: the latitude was shown before the longitude's text faulted.
    form.StepsGrp.SetItemIndex(3);
    // A valid number above 0, so it passes the distance check and the fault comes only later, when
    // the end point is written as text.
    Type("Distedt", "1e300");
    Controls::DispatchEvent([this] { Press("VDirectBtn"); });
    EXPECT_EQ(Messages(), Texts{"Invalid floating point operation"});
    EXPECT_EQ(EndPointResults(), (Texts{"", "", "", ""}));
    EXPECT_EQ(form.Memo3.Lines().size(), 100u); // the rows made before the fault stay
}

TEST_F(Form1Commands, CreditLineOpensTheWebAddressItNames) {
    std::vector<std::string> opened;
    // The replacement records the address, so the test opens no browser. It refers to the local
    // list, so the previous opener is put back before the first assertion, which could leave the
    // test early.
    auto previous = Platform::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    Press("StaticText1");
    Platform::SetUrlOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(form.StaticText1.Text().ends_with(opened.front())) << form.StaticText1.Text();
    EXPECT_TRUE(Platform::IsWebAddress(opened.front()));
}

TEST_F(Form1Commands, ResetFormEqualsANewOneAfterEveryKindOfChange) {
    // Each command and input, a hidden panel, another page and a restacked
    // control, then the form reset under another decimal mark.
    Press("VInverseBtn");
    Press("Button1");
    Press("SphereBtn");
    form.StepsGrp.SetItemIndex(2);
    form.NavModeGrp.SetItemIndex(1);
    form.VDUnits.SetItemIndex(0);
    form.UnitsGrp.SetItemIndex(2);
    Press("VDirectBtn");
    Type("Loc1Lat", "abc");
    Type("Distedt", "12");
    Press("VDirectBtn");
    form.PageControl1.SetActivePageIndex(1);
    form.Label1.BringToFront();
    form.Memo1.SendToBack();
    form.VIResults.SetVisible(false);
    // Makes sure the steps above really changed the form; otherwise the comparison after Reset
    // would prove nothing.
    ASSERT_NE(Snapshot(form), Snapshot(TForm1()));

    // Set before the comparison form is made, so its default distance is "3937,945". Reset must
    // write its defaults with the mark in force now, not the one the form was built under.
    const RegionalScope comma{","};
    const TForm1 fresh;
    std::vector<TControl*> told;
    // Attached only after the changes above, so the list holds just what Reset reports.
    for (TControl* control : form.All())
        control->SetObserver(
            [&told](TControl& changed, Controls::Change) { told.push_back(&changed); });
    const std::size_t shown = Messages().size();
    form.Reset();
    EXPECT_EQ(Snapshot(form), Snapshot(fresh));
    EXPECT_EQ(Messages().size(), shown); // no handler ran
    // Reset skips the handlers but must still tell the observers, so that whatever displays the
    // controls can follow.
    EXPECT_FALSE(told.empty());
    told.clear();
    form.Reset();
    EXPECT_TRUE(told.empty()); // a form in its design state has nothing to tell
}
