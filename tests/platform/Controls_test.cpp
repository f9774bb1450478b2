/*
 * Builds a TForm from a table of ControlDesign rows and checks how its controls behave. A setter
 * that changes a value tells the observer first and then runs the handler found through the
 * resolver, which appends its own name and the sender's to the fixture's events. GoogleTest makes
 * a new fixture for every test, so events starts empty and a test can compare the whole list. The
 * last test needs no form: it checks that DispatchEvent turns an escaping exception into a shown
 * message.
 */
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
    std::vector<std::string> events;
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
    // An unknown name gives an empty function, which the form has to refuse. The returned handler
    // keeps its own std::string, because the string_view need not outlive the call.
    HandlerResolver handlers = [this](std::string_view name) -> TNotifyEvent {
        if (name != "Changed" && name != "Clicked") return {};
        return [this, name = std::string(name)](TControl* sender) {
            events.push_back(name + " " + sender->Name());
        };
    };

    // The reference cast throws std::bad_cast if the control is of another class. The name must
    // exist, as the result of Find is dereferenced at once.
    template <class T>
    static T& Get(const TForm& form, std::string_view name) {
        return dynamic_cast<T&>(*form.Find(name));
    }
};

// Lists the direct children in stacking order, the rearmost first and the frontmost last.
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

    // "start" is already the designed text, so of these two calls the second alone raises an
    // event.
    box.SetText("start");
    box.SetText("next");
    notes.Add("two");
    notes.SetLines({"one", "two"});
    notes.Clear();
    // Index 0 is the designed one and stays silent. Index 7 becomes -1, which differs from 1, so
    // it counts as a change and raises the second click.
    choice.SetItemIndex(0);
    choice.SetItemIndex(1);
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
    // The text may change just once in this test: the handler then fills events, and a later
    // notification would fail the check inside the observer.
    box.SetObserver([&](TControl& control, Change change) {
        seen.push_back(control.Text() + (change == Change::Text ? " text" : " visible"));
        EXPECT_TRUE(events.empty()) << "the observer runs before the event";
    });
    box.SetVisible(false);
    box.SetVisible(false);
    box.SetText("typed");
    EXPECT_EQ(seen, (std::vector<std::string>{"start visible", "typed text"}));
}

TEST_F(SmallForm, RestackingMovesAControlAmongItsSiblingsOnly) {
    TForm form(design, handlers);
    const TControl& root = form.Root();
    EXPECT_EQ(ChildNames(root),
              (std::vector<std::string>{"Box", "Notes", "Choice", "Back", "Front"}));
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
        // A fresh copy for each case, so that every table has exactly one fault.
        auto broken = design;
        broken.push_back(c.row);
        EXPECT_THROW((TForm(broken, handlers)), DesignError) << c.what;
    }
    // An empty table has no root.
    EXPECT_THROW((TForm({}, handlers)), DesignError);
}

TEST(DispatchEvent, FaultEscapingAHandlerIsShownAndWhatWasWrittenStays) {
    MessageRecorder recorder;
    std::string written;
    // The assignment before the throw must survive, and the second dispatch must run as usual
    // after the first one failed.
    DispatchEvent([&] {
        written = "partial";
        throw std::runtime_error("Invalid floating point operation");
    });
    DispatchEvent([&] { written += " then more"; });
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"Invalid floating point operation"});
    EXPECT_EQ(written, "partial then more");
}
