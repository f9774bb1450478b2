// SPDX-License-Identifier: MIT
// geomark-cli --classic against the window: the window's example cases typed
// into the control model of Form1 and given to the program, the boxes' texts
// against the program's numbers in the window's formats, and the window's
// messages against the program's error lines.
#include "CliRun.h"

#include "GeoRoute.h"
#include "Platform.h"
#include "PlatformFixtures.h"
#include "u_Geomark.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using CliTest::Outcome;
using CliTest::RunCli;
using TestSupport::MessageRecorder;
using TestSupport::RegionalScope;
using u_Geomark::TForm1;

namespace {

using Texts = std::vector<std::string>;

// The position in this list is the item index the tests give to UnitsGrp and VDUnits and use to
// look up u_Geomark::UnitNames, so the order has to stay that of the window's unit choices.
const char* const UnitOptions[] = {"mi", "km", "nmi"};

// The positions of the distance tab: the window's defaults (New York to
// Zurich), the same exchanged, and two more across the equator and the 180
// degree meridian.
const Texts Positions[] = {
    {"40:40:11N", "73:56:38W", "47:22:00N", "8:32 :00E"},
    {"47:22:00N", "8:32 :00E", "40:40:11N", "73:56:38W"},
    {"33 52 04 S", "151 12 36 E", "21:18:25N", "157:51:30W"},
    {"-0.5", "0", "0.25", "45.5"},
};

// Start, bearing and distance of the end-point tab: the window's defaults
// and two more.
const Texts Starts[] = {
    {"40:40:1", "73:56:38W", "53.3267", "3937.945"},
    {"33:52:04S", "151:12:36E", "-120", "5000"},
    {"10N", "170E", "80", "1234.567"},
};

// Joins the fields with semicolons because the fields themselves hold blanks, as in "33 52 04 S".
// An empty field after the first keeps its place: the rhumb case with no second latitude becomes
// "40:40:11N;73:56:38W;;8:32 :00E". The first field has to hold text, since a semicolon is added
// only once line has some.
std::string Line(const Texts& fields) {
    std::string line;
    for (const std::string& field : fields)
        line += (line.empty() ? "" : ";") + field;
    return line + "\n";
}

// The program's output lines split into their columns: at tabs where a
// line holds one (DMS text), otherwise at blanks.
std::vector<Texts> Columns(const Outcome& run) {
    std::vector<Texts> rows;
    for (const std::string& line : run.OutLines()) {
        const char separator = line.find('\t') != std::string::npos ? '\t' : ' ';
        Texts cells;
        std::size_t start = 0;
        // Running i up to line.size() itself closes the last column, which has no separator after
        // it. Two separators in a row give an empty cell, and an empty line gives one empty cell.
        for (std::size_t i = 0; i <= line.size(); ++i)
            if (i == line.size() || line[i] == separator) {
                cells.push_back(line.substr(start, i - start));
                start = i + 1;
            }
        rows.push_back(cells);
    }
    return rows;
}

// A number of the program's output in one of the window's formats.
std::string As(const char* format, const std::string& number) {
    // The text is read back as a number and rounded a second time, so callers ask the program for
    // nine decimals and leave the visible rounding to format. Text that does not start with a
    // number reads as 0.
    return Platform::Format(format, {std::strtold(number.c_str(), nullptr)});
}

// GoogleTest builds a new fixture for each test, so the recorder starts without the messages of
// another test, and both members stay in place while the forms of a test are made and clicked.
class WindowAgreement : public ::testing::Test {
protected:
    RegionalScope regional{"."};
    MessageRecorder recorder;
};

} // namespace

TEST_F(WindowAgreement, DistanceCommandsInEveryUnit) {
    const struct {
        const char* button;
        const char* command;
        const char* bearingFormat; // nullptr: the command shows no bearings
    } commands[] = {{"SphereBtn", "sphere", nullptr},
                    {"EllispeBtn", "ellipsoid", nullptr},
                    {"VInverseBtn", "inverse", "%.1f"},
                    {"Button1", "rhumb", "%.2f"}};
    // All positions go into one input, so each command and unit needs a single run, and output row
    // i belongs to Positions[i].
    std::string input;
    for (const Texts& p : Positions)
        input += Line(p);
    for (const auto& c : commands)
        for (int unit = 0; unit < 3; ++unit) {
            const Outcome run =
                RunCli({c.command, "--classic", "--unit", UnitOptions[unit], "-p", "9"}, input);
            ASSERT_EQ(run.status, 0) << run.err;
            const auto rows = Columns(run);
            // An assertion rather than an expectation, because the row number is used below to
            // index Positions.
            ASSERT_EQ(rows.size(), std::size(Positions));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // A new form for each position keeps texts left by an earlier calculation from
                // passing as this one's result.
                TForm1 form;
                form.Loc1Lat.SetText(Positions[i][0]);
                form.Loc1Lon.SetText(Positions[i][1]);
                form.Loc2lat.SetText(Positions[i][2]);
                form.Loc2Lon.SetText(Positions[i][3]);
                form.UnitsGrp.SetItemIndex(unit);
                form.Find(c.button)->Click();
                const Texts& r = rows[i];
                const std::string where = std::string(c.command) + " " + Line(Positions[i]);
                // The distance column depends on the command: column 2 of the four that inverse
                // prints, column 1 of the three from rhumb, and column 0 where no bearings are
                // shown.
                const std::string distance =
                    c.bearingFormat ? r.at(r.size() == 4 ? 2 : 1) : r.at(0);
                EXPECT_EQ(As("%.1f", distance) + " " + u_Geomark::UnitNames[unit],
                          form.VIDist.Text())
                    << where;
                if (!c.bearingFormat) continue;
                // inverse: azi1 azi2 s12 back; rhumb: azi12 s12 back.
                const std::string initial = r.at(0), final = r.size() == 4 ? r.at(1) : r.at(0);
                // A rhumb line keeps one bearing all the way, so its column 0 is expected in both
                // B12I and B12F, while inverse has a column for each.
                EXPECT_EQ(As(c.bearingFormat, initial), form.B12I.Text()) << where;
                EXPECT_EQ(As(c.bearingFormat, final), form.B12F.Text()) << where;
                EXPECT_EQ(As(c.bearingFormat, r.back()), form.B21I.Text()) << where;
            }
        }
    // The recorder is not cleared in this test, so this covers every click above.
    EXPECT_TRUE(recorder.Messages().empty());
}

TEST_F(WindowAgreement, EndPointAndRouteStepsInBothModes) {
    std::string input;
    for (const Texts& s : Starts)
        input += Line(s);
    // An item of StepsGrp is also the index into stepCounts, so the two arrays have to change
    // together.
    const int stepItems[] = {0, 1, 2}; // 1, 2 and 10 steps
    const int stepCounts[] = {1, 2, 10};
    for (int mode = 0; mode < 2; ++mode)
        for (int unit = 0; unit < 3; ++unit) {
            const char* endCommand = mode == 0 ? "direct" : "rhumb-direct";
            // The end position is compared as text, without going through As, so this run has to
            // print degrees, minutes and seconds just as the window does.
            const Outcome dms = RunCli(
                {endCommand, "--classic", "--unit", UnitOptions[unit], "--dms", "-p", "0"}, input);
            // The same end points in decimals, needed for the two bearings, which As rounds to the
            // window's one decimal.
            const Outcome decimal =
                RunCli({endCommand, "--classic", "--unit", UnitOptions[unit], "-p", "9"}, input);
            ASSERT_EQ(dms.status, 0) << dms.err;
            ASSERT_EQ(decimal.status, 0) << decimal.err;
            const auto dmsRows = Columns(dms), decimalRows = Columns(decimal);
            ASSERT_EQ(dmsRows.size(), std::size(Starts));
            ASSERT_EQ(decimalRows.size(), std::size(Starts));
            for (int item : stepItems) {
                Texts routeArgs = {
                    "route", "--classic", "--unit",  UnitOptions[unit],
                    "-p",    "9",         "--steps", std::to_string(stepCounts[item])};
                // One route command serves both modes, so the flag has to go with item 1 of
                // NavModeGrp and with rhumb-direct.
                if (mode == 1) routeArgs.push_back("--rhumb");
                const Outcome route = RunCli(routeArgs, input);
                ASSERT_EQ(route.status, 0) << route.err;
                const auto routeRows = Columns(route);
                for (std::size_t i = 0; i < std::size(Starts); ++i) {
                    TForm1 form;
                    form.VDLat1.SetText(Starts[i][0]);
                    form.VDLon1.SetText(Starts[i][1]);
                    form.Az12edt.SetText(Starts[i][2]);
                    form.Distedt.SetText(Starts[i][3]);
                    form.VDUnits.SetItemIndex(unit);
                    form.NavModeGrp.SetItemIndex(mode);
                    form.StepsGrp.SetItemIndex(item);
                    form.VDirectBtn.Click();
                    const std::string where =
                        std::string(endCommand) + " unit " + UnitOptions[unit] + " steps " +
                        std::to_string(stepCounts[item]) + " " + Line(Starts[i]);
                    EXPECT_EQ(dmsRows[i].at(0), form.VDLat2.Text()) << where;
                    EXPECT_EQ(dmsRows[i].at(1), form.VDLon2.Text()) << where;
                    EXPECT_EQ(As("%.1f", decimalRows[i].at(2)), form.VDAZFinal.Text()) << where;
                    EXPECT_EQ(As("%.1f", decimalRows[i].at(3)), form.VDAZBack.Text()) << where;
                    if (stepCounts[item] == 1) continue;
                    const auto& memo = form.Memo3.Lines();
                    // The memo's size is the stride into routeRows below, so a wrong count has to
                    // stop the test here.
                    ASSERT_EQ(memo.size(), static_cast<std::size_t>(stepCounts[item]));
                    for (std::size_t k = 0; k < memo.size(); ++k) {
                        // The route rows of all starts follow one another in input order. With 10
                        // steps, start 2 and k = 3 read row 2 * 10 + 3 = 23.
                        const Texts& r = routeRows.at(i * memo.size() + k);
                        EXPECT_EQ(As("%.1f", r.at(0)) + ", " + As("%.1f", r.at(1)) + ", " +
                                      As("%.1f", r.at(2)) + ", " + As("%.1f", r.at(3)),
                                  memo[k])
                            << where << " row " << k + 1;
                    }
                }
            }
        }
    EXPECT_TRUE(recorder.Messages().empty());
}

// The expected error text is not written out but taken from the window itself: each case is typed
// into a form, and the messages its button raises become the text the program must print.
TEST_F(WindowAgreement, BadInputsGiveTheWindowsMessages) {
    const struct {
        const char* command;
        Texts fields;
        Texts boxes; // the window's boxes for the fields, in order
        const char* button;
        const char* after = ""; // what the program says after the window's messages
    } cases[] = {
        {"inverse",
         {"40:4x:11N", "73:56:38W", "47:22:00N", "8:32 :00E"},
         {"Loc1Lat", "Loc1Lon", "Loc2lat", "Loc2Lon"},
         "VInverseBtn"},
        {"sphere",
         {"40:40:11N", "N", "47:22:00N", "8:32 :00E"},
         {"Loc1Lat", "Loc1Lon", "Loc2lat", "Loc2Lon"},
         "SphereBtn"},
        {"rhumb",
         {"40:40:11N", "73:56:38W", "", "8:32 :00E"},
         {"Loc1Lat", "Loc1Lon", "Loc2lat", "Loc2Lon"},
         "Button1"},
        {"ellipsoid",
         {"40:40:11N", "73:56:38W", "47:22:00N", "47+"},
         {"Loc1Lat", "Loc1Lon", "Loc2lat", "Loc2Lon"},
         "EllispeBtn"},
        {"inverse",
         {"0", "0", "0.5", "179.7"},
         {"Loc1Lat", "Loc1Lon", "Loc2lat", "Loc2Lon"},
         "VInverseBtn",
         "; Vincenty's formulae do not converge on this nearly antipodal line; --method geodesic "
         "answers it"},
        {"direct",
         {"40:40:1", "73:56:38W", "x", "3937.945"},
         {"VDLat1", "VDLon1", "Az12edt", "Distedt"},
         "VDirectBtn"},
        {"direct",
         {"40:40:1", "73:56:38W", "53.3267", "abc"},
         {"VDLat1", "VDLon1", "Az12edt", "Distedt"},
         "VDirectBtn"},
        {"rhumb-direct",
         {"40:40:1", "73:56:38W", "53.3267", "-5"},
         {"VDLat1", "VDLon1", "Az12edt", "Distedt"},
         "VDirectBtn"},
        {"direct",
         {"40:40:1", ":30", "53.3267", "0"},
         {"VDLat1", "VDLon1", "Az12edt", "Distedt"},
         "VDirectBtn"},
    };
    for (const auto& c : cases) {
        TForm1 form;
        // Cleared after the form is built and before any text is set, so shown holds only what
        // this case causes.
        recorder.Clear();
        // Fields and boxes are paired by index, so a case needs a box name for each of its fields.
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            form.Find(c.boxes[i])->SetText(c.fields[i]);
        form.Find(c.button)->Click();
        std::string shown;
        // Several messages from one click are joined with "; ", since the program is expected to
        // report them on a single line.
        for (const std::string& message : recorder.Messages())
            shown += (shown.empty() ? "" : "; ") + message;
        // Without a message from the window there would be nothing to compare the program with.
        ASSERT_FALSE(shown.empty()) << Line(c.fields);

        const Outcome run = RunCli({c.command, "--classic"}, "\n" + Line(c.fields));
        EXPECT_EQ(run.status, 1) << Line(c.fields);
        EXPECT_EQ(run.out, "") << Line(c.fields);
        // Comparing the whole list demands exactly one error line. For most cases after is empty;
        // the nearly antipodal one adds the program's hint about --method geodesic.
        EXPECT_EQ(run.ErrLines(), Texts{"geomark-cli: line 2: " + shown + c.after})
            << Line(c.fields);
    }
}
