// SPDX-License-Identifier: MIT
#include "Controls.h"
#include "PlatformFixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Controls;
using TestSupport::MessageRecorder;

namespace {

// A small window: an edit, a memo and a radio group wired to one recorder,
// and two overlapping group boxes.
class SmallForm : public ::testing::Test {
protected:
    // Holds one entry for each handler run, as handler name, space and sender name, in the order
    // they ran. GoogleTest builds a new fixture for every test, so it starts empty.
    std::vector<std::string> events;
    // Each test builds its form from these rows. The order of the rows under "Form" becomes the
    // starting order of the root's children, which the restacking test spells out, and the
    // starting values decide which later calls count as changes.
    std::vector<ControlDesign> design = {
        {.Name = "Form", .Kind = Kind::Form},
        {.Name = "Box",
         .Kind = Kind::Edit,
         .Parent = "Form",
         .Text = "start",
         .Events = {.OnChange = "Changed"}},
        {.Name = "Notes",
         .Kind = Kind::Memo,
         .Parent = "Form",
         .Lines = {"one"},
         .Events = {.OnChange = "Changed"}},
        {.Name = "Choice",
         .Kind = Kind::RadioGroup,
         .Parent = "Form",
         .Items = {"a", "b"},
         .ItemIndex = 0,
         .Events = {.OnClick = "Clicked"}},
        {.Name = "Back", .Kind = Kind::GroupBox, .Parent = "Form"},
        {.Name = "Front", .Kind = Kind::GroupBox, .Parent = "Form"},
    };
    // Gives an empty TNotifyEvent for a name other than the two it knows; the refused design with
    // the handler "Nope" depends on that.
    HandlerResolver handlers = [this](std::string_view name) -> TNotifyEvent {
        if (name != "Changed" && name != "Clicked") return {};
        // The closure lives on in the form after this call has returned, so it keeps its own
        // std::string copy of the name; a captured string_view could dangle by the time the event
        // fires. It also holds this, so the fixture must outlive the form.
        return [this, name = std::string(name)](TControl* sender) {
            events.push_back(name + " " + sender->Name());
        };
    };

    // The name must exist, as the result of Find is dereferenced unchecked. A control of another
    // class than T makes the reference cast throw std::bad_cast, which fails the test instead of
    // handing back a wrong type.
    template <class T>
    static T& Get(const TForm& form, std::string_view name) {
        return dynamic_cast<T&>(*form.Find(name));
    }
};

// Lists the direct children in stacking order, rearmost first: BringToFront moves a name to the
// end of this list and SendToBack to its start.
std::vector<std::string> ChildNames(const TControl& parent) {
    std::vector<std::string> names;
    for (const TControl* child : parent.Children())
        names.push_back(child->Name());
    return names;
}

} // namespace

TEST_F(SmallForm, ChangesRaiseTheirEventOnlyWhenTheValueChanges) {
    TForm form(design, handlers);
    auto& box = Get<TEdit>(form, "Box");
    auto& notes = Get<TMemo>(form, "Notes");
    auto& choice = Get<TRadioGroup>(form, "Choice");

    // Same text as in the design, so no event; the first entry in the log comes from "next".
    box.SetText("start");
    box.SetText("next");
    notes.Add("two");
    // Add has just left exactly these two lines, so setting them again is silent. The two "Changed
    // Notes" entries come from Add and Clear.
    notes.SetLines({"one", "two"});
    notes.Clear();
    choice.SetItemIndex(0);
    choice.SetItemIndex(1);
    // The index 7 is stored as -1, which differs from the 1 before it, so losing the selection
    // raises a click event as well.
    choice.SetItemIndex(7); // outside the items: none selected

    EXPECT_EQ(events, (std::vector<std::string>{"Changed Box", "Changed Notes", "Changed Notes",
                                                "Clicked Choice", "Clicked Choice"}));
    EXPECT_EQ(box.Text(), "next");
    EXPECT_TRUE(notes.Lines().empty());
    EXPECT_EQ(choice.ItemIndex(), -1);
}

TEST_F(SmallForm, ObserverHearsEveryChangeBeforeTheHandlerRuns) {
    TForm form(design, handlers);
    auto& box = Get<TEdit>(form, "Box");
    std::vector<std::string> seen;
    // The check on events can hold for both notices because hiding the box raises no event and
    // "typed" is the one text change: its handler has not yet run when the observer is called.
    box.SetObserver([&](TControl& control, Change change) {
        seen.push_back(control.Text() + (change == Change::Text ? " text" : " visible"));
        EXPECT_TRUE(events.empty()) << "the observer runs before the event";
    });
    box.SetVisible(false);
    // Already hidden, so the observer is not told again and seen gains no second "visible" entry.
    box.SetVisible(false);
    box.SetText("typed");
    // The observer reads the text from the control itself, so "typed text" also shows that the new
    // value is stored before anyone is told. The word "visible" names the kind of change, not the
    // state.
    EXPECT_EQ(seen, (std::vector<std::string>{"start visible", "typed text"}));
}

TEST_F(SmallForm, RestackingMovesAControlAmongItsSiblingsOnly) {
    TForm form(design, handlers);
    const TControl& root = form.Root();
    EXPECT_EQ(ChildNames(root),
              (std::vector<std::string>{"Box", "Notes", "Choice", "Back", "Front"}));
    // Back trades places with Front at the end of the list, while the other siblings keep their
    // relative order.
    form.Find("Back")->BringToFront();
    EXPECT_EQ(ChildNames(root),
              (std::vector<std::string>{"Box", "Notes", "Choice", "Front", "Back"}));
    form.Find("Back")->SendToBack();
    EXPECT_EQ(ChildNames(root),
              (std::vector<std::string>{"Back", "Box", "Notes", "Choice", "Front"}));
    form.Root().BringToFront(); // the root has no siblings: nothing moves
    EXPECT_EQ(form.All().front(), &form.Root());
}

TEST_F(SmallForm, DesignThatDoesNotHoldTogetherIsRefused) {
    struct Case {
        const char* what;
        ControlDesign row;
    };
    const Case cases[] = {
        {"unknown parent", {.Name = "Lost", .Kind = Kind::Label, .Parent = "Nowhere"}},
        {"repeated name", {.Name = "Box", .Kind = Kind::Label, .Parent = "Form"}},
        {"second root", {.Name = "Other", .Kind = Kind::Form}},
        {"unknown handler",
         {.Name = "Go", .Kind = Kind::Button, .Parent = "Form", .Events = {.OnClick = "Nope"}}},
    };
    for (const Case& c : cases) {
        // A fresh copy of the valid design for each case leaves the appended row as the sole
        // reason for the refusal.
        auto broken = design;
        broken.push_back(c.row);
        EXPECT_THROW((TForm(broken, handlers)), DesignError) << c.what;
    }
    // With no rows there is no root either, and that is refused with the same exception type.
    EXPECT_THROW((TForm({}, handlers)), DesignError);
}

// DispatchEvent stops an exception at its own boundary and passes the exception's text to the
// message sink. The recorder must therefore exist before the first dispatch.
TEST(DispatchEvent, FaultEscapingAHandlerIsShownAndWhatWasWrittenStays) {
    MessageRecorder recorder;
    std::string written;
    DispatchEvent([&] {
        written = "partial";
        throw std::runtime_error("Invalid floating point operation");
    });
    // A second dispatch shows that the fault does not block later events. It appends to "partial",
    // so nothing was rolled back.
    DispatchEvent([&] { written += " then more"; });
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"Invalid floating point operation"});
    EXPECT_EQ(written, "partial then more");
}

namespace {

// Two pages: the first with a covered memo behind a help memo, a hidden
// panel and a group, the second with one edit. Tab orders are given out of
// creation order on purpose.
const std::vector<ControlDesign> PagedDesign = {
    {.Name = "Form", .Kind = Kind::Form, .Place = {0, 0, 400, 300}},
    {.Name = "Pages",
     .Kind = Kind::PageControl,
     .Parent = "Form",
     .Place = {0, 0, 400, 280},
     .TabOrder = 0},
    {.Name = "Page1", .Kind = Kind::TabSheet, .Parent = "Pages"},
    {.Name = "Steps",
     .Kind = Kind::GroupBox,
     .Parent = "Page1",
     .Place = {100, 20, 200, 100},
     .TabOrder = 2},
    {.Name = "Rows",
     .Kind = Kind::Memo,
     .Parent = "Steps",
     .Place = {10, 20, 150, 60},
     .TabOrder = 0},
    {.Name = "Help",
     .Kind = Kind::Memo,
     .Parent = "Page1",
     .Place = {100, 25, 210, 110},
     .TabOrder = 1},
    {.Name = "Hidden",
     .Kind = Kind::Panel,
     .Parent = "Page1",
     .Place = {0, 150, 80, 50},
     .Visible = false,
     .TabOrder = 3},
    {.Name = "InHidden",
     .Kind = Kind::Edit,
     .Parent = "Hidden",
     .Place = {5, 5, 60, 20},
     .TabOrder = 0},
    {.Name = "Units",
     .Kind = Kind::RadioGroup,
     .Parent = "Page1",
     .Place = {0, 200, 100, 60},
     .Items = {"a", "b"},
     .ItemIndex = 0,
     .TabOrder = 0},
    {.Name = "Caption", .Kind = Kind::Label, .Parent = "Page1", .Place = {0, 0, 50, 18}},
    {.Name = "Page2", .Kind = Kind::TabSheet, .Parent = "Pages"},
    {.Name = "Other",
     .Kind = Kind::Edit,
     .Parent = "Page2",
     .Place = {0, 0, 60, 20},
     .TabOrder = 0},
    {.Name = "Go",
     .Kind = Kind::Button,
     .Parent = "Form",
     .Place = {0, 280, 60, 20},
     .TabOrder = 1},
};

// Keeps the order of the list, so a comparison checks the sequence of the stops and not just which
// ones there are.
std::vector<std::string> Names(const std::vector<TControl*>& controls) {
    std::vector<std::string> names;
    for (const TControl* control : controls)
        names.push_back(control->Name());
    return names;
}

} // namespace

TEST(TabStops, HiddenCoveredAndOtherPageControlsAreLeftOut) {
    // Regression: a memo hidden behind a memo stacked in front of its group
    // took the focus, and typing went into the unseen memo.
    const TForm form(PagedDesign, [](std::string_view) { return TNotifyEvent{}; });
    // Siblings follow their TabOrder and a container's children come at its own turn: Units 0,
    // Help 1, then Steps 2. Rows spans 110 to 260 across and 40 to 100 down on the page, wholly
    // inside Help's 100 to 310 and 25 to 135, so it is no stop.
    EXPECT_EQ(Names(form.TabStops()), (std::vector<std::string>{"Pages", "Units", "Help", "Go"}));
    EXPECT_FALSE(form.Find("Rows")->Showing());
    EXPECT_FALSE(form.Find("InHidden")->Showing());
    EXPECT_FALSE(form.Find("Other")->Showing());
    EXPECT_TRUE(form.Find("Steps")->Showing()); // a strip of it shows above the help

    // Steps in front uncovers Rows, while Help still shows at its right and lower edges and stays
    // a stop. Stacking leaves the tab order alone: Rows comes after Help because Steps has
    // TabOrder 2.
    form.Find("Steps")->BringToFront();
    form.Find("Hidden")->SetVisible(true);
    EXPECT_EQ(Names(form.TabStops()),
              (std::vector<std::string>{"Pages", "Units", "Help", "Rows", "InHidden", "Go"}));
    // Page indexes count from 0, so this shows Page2. The stops of Page1 drop out, while Pages and
    // Go, which lie outside both sheets, remain.
    static_cast<TPageControl*>(form.Find("Pages"))->SetActivePageIndex(1);
    EXPECT_EQ(Names(form.TabStops()), (std::vector<std::string>{"Pages", "Other", "Go"}));
}

TEST(TabStops, NextStopWrapsRoundBothWays) {
    const TForm form(PagedDesign, [](std::string_view) { return TNotifyEvent{}; });
    // A null name stands for having no starting control: forward then begins at the first stop and
    // backward at the last.
    const auto next = [&form](const char* from, bool forward) {
        const TControl* stop = form.NextTabStop(from ? form.Find(from) : nullptr, forward);
        return stop ? stop->Name() : "none";
    };
    EXPECT_EQ(next("Units", true), "Help");
    EXPECT_EQ(next("Go", true), "Pages");
    EXPECT_EQ(next("Pages", false), "Go");
    EXPECT_EQ(next("Rows", true), "Pages"); // no stop: from the start
    EXPECT_EQ(next(nullptr, false), "Go");
    // A form with no controls has no stops, so the search must end with nullptr rather than wrap
    // round for ever.
    const std::vector<ControlDesign> bareDesign = {{.Name = "Form", .Kind = Kind::Form}};
    const TForm bare(bareDesign, [](std::string_view) { return TNotifyEvent{}; });
    EXPECT_EQ(bare.NextTabStop(nullptr), nullptr);
}

TEST(DecimalNumber, DesignedNumberTakesTheRegionalDecimalMark) {
    // Regression: the design's "3937.945" stayed with its full stop under a
    // comma decimal mark, and the command reading it rejected it.
    const std::vector<ControlDesign> design = {
        {.Name = "Form", .Kind = Kind::Form},
        {.Name = "Distance",
         .Kind = Kind::Edit,
         .Parent = "Form",
         .Text = "3937.945",
         .DecimalNumber = true},
        {.Name = "Bearing", .Kind = Kind::Edit, .Parent = "Form", .Text = "53.3267"},
    };
    const auto none = [](std::string_view) { return TNotifyEvent{}; };
    // Each scope must be in place before the form it is meant for is built and read.
    TestSupport::RegionalScope comma(",", ".");
    const TForm form(design, none);
    EXPECT_EQ(form.Find("Distance")->Text(), "3937,945");
    EXPECT_EQ(form.Find("Bearing")->Text(), "53.3267"); // angle texts keep the full stop
    // The second scope nests in the first. They are destroyed in reverse order, so this one puts
    // the comma back and the first then restores the settings found at the start.
    TestSupport::RegionalScope fullStop(".");
    EXPECT_EQ(TForm(design, none).Find("Distance")->Text(), "3937.945");
}

TEST(MemoText, LinesSplitAtEitherLineBreakAndJoinBack) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},
        {"one\r\n", {"one"}}, // a final line break starts no line
        {"one\r\n\r\nx", {"one", "", "x"}},
        {"\n", {""}},
        {"a\rb", {"a\rb"}}, // a lone CR is no line break
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
        // The lines {""} join to an empty text, which splits into no lines at all, so such a list
        // cannot make the round trip.
        if (c.lines.empty() || !c.lines.back().empty()) { // else the final break is lost
            EXPECT_EQ(SplitLines(JoinLines(c.lines, "\r\n")), c.lines) << c.text;
        }
    }
    // The separator goes between lines and not after the last; the empty middle line shows as two
    // breaks in a row.
    EXPECT_EQ(JoinLines({"one", "", "x"}, "\n"), "one\n\nx");
    EXPECT_EQ(JoinLines({}, "\n"), "");
}

// The expected places fit a margin of 8 on either side: (173 - 16) / 3 gives columns 52 wide, the
// second starting at 8 + 52 = 60. Item 1 lies below item 0 and item 2 opens the next column, so
// four items leave the third column empty. In the low group the rows are just 4 apart, at 12 and
// 16, and overlap because each stays 16 high.
TEST(RadioGroup, ItemsFillTheirColumnsTopToBottomInsideTheFrame) {
    const auto placesOf = [](int width, int height, int columns, int count) {
        ControlDesign design{.Name = "Group",
                             .Kind = Kind::RadioGroup,
                             .Place = {0, 0, width, height},
                             .Columns = columns};
        for (int i = 0; i < count; ++i)
            design.Items.push_back(std::to_string(i));
        const TRadioGroup group(design);
        std::vector<Rect> places;
        // The 16 is the height of a line of text, the least height an item may get.
        for (int i = 0; i < count; ++i)
            places.push_back(group.ItemPlace(i, 16));
        return places;
    };
    // StepsGrp: four items in three columns take two rows.
    EXPECT_EQ(
        placesOf(173, 65, 3, 4),
        (std::vector<Rect>{{8, 18, 52, 21}, {8, 39, 52, 21}, {60, 18, 52, 21}, {60, 39, 52, 21}}));
    // UnitsGrp: one column of three.
    EXPECT_EQ(placesOf(185, 73, 1, 3),
              (std::vector<Rect>{{8, 18, 169, 17}, {8, 35, 169, 17}, {8, 52, 169, 17}}));
    // A group too low for its rows: each item keeps one line of text.
    EXPECT_EQ(placesOf(100, 30, 1, 2), (std::vector<Rect>{{8, 12, 84, 16}, {8, 16, 84, 16}}));
}
