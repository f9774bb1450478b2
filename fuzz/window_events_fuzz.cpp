// SPDX-License-Identifier: MIT
// The window: sequences of user events on Form1's control model, each
// delivered through the event dispatch as the front end delivers it: text
// typed into an edit box, an item chosen in a radio group, a button or the
// credit line clicked, a tab page shown.
//
// Invariants, event by event:
// - no exception escapes the dispatch;
// - no result box and no route row shows nan or inf;
// - an event shows at most two messages, and only a command shows any;
// - a command that shows a message changes none of the result boxes, except
//   that after "No convergence" (which leaves the distance and bearings
//   undefined) it may empty them;
// - an input whose text or item changes leaves every result of its tab empty
//   (Form1Invariants.h), so that no result is left beside other inputs.
#include "Form1Invariants.h"
#include "FuzzCheck.h"
#include "PlatformFixtures.h"
#include "u_Geomark.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Controls::TControl;
using Form1Invariants::ShowsNanOrInf;
using FuzzCheck::Printable;
using u_Geomark::TForm1;

constexpr int MaxEvents = 12;
constexpr std::size_t MaxTypedLength = 48;

// Texts a user types, favouring ones the commands accept so that the
// computations behind them run: positions, bearings and distances at and near
// the poles, the 180° meridian, antipodes and beyond any sensible range.
const char* const SampleTexts[] = {
    "40:40:11N", "73:56:38W", "47:22:00N", "8:32 :00E", "40:40:1", "53.3267",    "3937.945",
    "3937,945",  "0",         "90",        "-90",       "90S",     "180",        "-180",
    "179.7",     "0.5",       "45",        "360",       "1e-12",   "89.9999999", "1e30",
    "1e400",     "-1e400",    "40000",     "20000",     "0.001",   "-5",         "abc",
    "",          " ",         "47:x",      "N40E",      "1 2 3 4", "1e18",       "-0",
};

// The result boxes of both tabs.
std::vector<const TControl*> ResultBoxes(const TForm1& form) {
    std::vector<const TControl*> boxes;
    for (const std::string& name : Form1Invariants::ResultBoxes)
        boxes.push_back(form.Find(name));
    return boxes;
}

std::vector<std::string> Texts(const std::vector<const TControl*>& boxes) {
    std::vector<std::string> texts;
    for (const TControl* box : boxes)
        texts.push_back(box->Text());
    return texts;
}

template <class T>
std::vector<T*> ControlsOf(const TForm1& form, bool (*wanted)(const T&)) {
    std::vector<T*> found;
    for (TControl* control : form.All())
        if (auto* typed = dynamic_cast<T*>(control); typed && wanted(*typed))
            found.push_back(typed);
    return found;
}

bool Typeable(const Controls::TEdit& edit) {
    return !edit.ReadOnly();
}
bool AnyGroup(const Controls::TRadioGroup&) {
    return true;
}
bool Clickable(const TControl& control) {
    return control.Kind() == Controls::Kind::Button || control.Kind() == Controls::Kind::StaticText;
}

struct Event {
    std::string description;
    bool command = false; // a button click, which runs a command
    std::function<void()> deliver;
    const TControl* input = nullptr; // the edit typed into or the group chosen in
};

// The controls that events reach, found once in the form.
struct Targets {
    explicit Targets(const TForm1& form)
        : edits(ControlsOf<Controls::TEdit>(form, Typeable)),
          groups(ControlsOf<Controls::TRadioGroup>(form, AnyGroup)),
          clickables(ControlsOf<TControl>(form, Clickable)) {}
    std::vector<Controls::TEdit*> edits;
    std::vector<Controls::TRadioGroup*> groups;
    std::vector<TControl*> clickables;
};

class EventReader {
public:
    EventReader(FuzzedDataProvider& data, TForm1& form, const Targets& targets)
        : data_(data), form_(form), edits_(targets.edits), groups_(targets.groups),
          clickables_(targets.clickables) {}

    Event Next() {
        switch (data_.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return Typing();
        case 1:
            return Choosing();
        case 2:
            return Clicking();
        default:
            return ShowingPage();
        }
    }

private:
    template <class T>
    T* Pick(const std::vector<T*>& controls) {
        return controls[data_.ConsumeIntegralInRange<std::size_t>(0, controls.size() - 1)];
    }

    Event Typing() {
        Controls::TEdit* edit = Pick(edits_);
        const std::string text = data_.ConsumeBool()
                                     ? std::string(data_.PickValueInArray(SampleTexts))
                                     : data_.ConsumeRandomLengthString(MaxTypedLength);
        return {"type \"" + text + "\" into " + edit->Name(), false,
                [edit, text] { edit->SetText(text); }, edit};
    }

    Event Choosing() {
        Controls::TRadioGroup* group = Pick(groups_);
        const int item =
            data_.ConsumeIntegralInRange(0, static_cast<int>(group->Items().size()) - 1);
        return {"choose item " + std::to_string(item) + " of " + group->Name(), false,
                [group, item] { group->SetItemIndex(item); }, group};
    }

    Event Clicking() {
        TControl* control = Pick(clickables_);
        return {"click " + control->Name(), control->Kind() == Controls::Kind::Button,
                [control] { control->Click(); }};
    }

    Event ShowingPage() {
        const int page = data_.ConsumeIntegralInRange(0, 1);
        Controls::TPageControl* pages = &form_.PageControl1;
        return {"show page " + std::to_string(page), false,
                [pages, page] { pages->SetActivePageIndex(page); }};
    }

    FuzzedDataProvider& data_;
    TForm1& form_;
    const std::vector<Controls::TEdit*>& edits_;
    const std::vector<Controls::TRadioGroup*>& groups_;
    const std::vector<TControl*>& clickables_;
};

// What an input holds: an edit's text, a radio group's item.
std::string StateOf(const TControl& input) {
    if (const auto* group = dynamic_cast<const Controls::TRadioGroup*>(&input))
        return std::to_string(group->ItemIndex());
    return input.Text();
}

// Set when the route rows change (Memo3's observer): a copy of up to 100
// rows before each event, each as long as a huge distance's digits, would
// cost more than the event.
bool rowsWritten = false;

// The events delivered so far, written out (made printable) only for a
// report.
using History = std::vector<std::string>;

std::string Written(const History& history) {
    std::string text =
        std::string("decimal mark \"") + Platform::Regional().DecimalSeparator + "\"";
    for (const std::string& event : history)
        text += "\n  " + Printable(event);
    return text;
}

void Deliver(const Event& event, const TForm1& form, const std::vector<const TControl*>& boxes,
             const TestSupport::MessageRecorder& messages, const History& history) {
    const std::vector<std::string> before = Texts(boxes);
    rowsWritten = false;
    const std::size_t shownBefore = messages.Messages().size();
    const std::string inputBefore = event.input ? StateOf(*event.input) : "";
    try {
        Controls::DispatchEvent(event.deliver);
    } catch (...) {
        FuzzCheck::Fail("no exception escapes the event dispatch", Written(history));
    }
    const std::vector<std::string> after = Texts(boxes);
    const std::size_t shown = messages.Messages().size() - shownBefore;
    const bool noConvergence =
        shown > 0 &&
        std::find(messages.Messages().end() - static_cast<std::ptrdiff_t>(shown),
                  messages.Messages().end(), "No convergence") != messages.Messages().end();
    const auto fail = [&](const char* what, const std::string& more) {
        FuzzCheck::Fail(
            what, Written(history) + "\n  shown: " + std::to_string(shown) +
                      (shown ? " last \"" + Printable(messages.Messages().back()) + "\"" : "") +
                      more);
    };

    if (shown > 2) fail("an event shows at most two messages", "");
    if (!event.command && shown > 0) fail("only a command shows a message", "");
    // Only a command writes route rows.
    if (event.command && rowsWritten)
        for (const std::string& row : form.Memo3.Lines())
            if (ShowsNanOrInf(row))
                fail("no route row shows nan or inf", "\n  row \"" + Printable(row) + "\"");
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (after[i] == before[i]) continue;
        const std::string box = "\n  " + boxes[i]->Name() + " \"" + Printable(before[i]) +
                                "\" -> \"" + Printable(after[i]) + "\"";
        if (event.command && shown > 0 && !(noConvergence && after[i].empty()))
            fail("a command that shows a message changes no result box", box);
        if (event.command && ShowsNanOrInf(after[i])) fail("no result box shows nan or inf", box);
    }
    if (event.input && StateOf(*event.input) != inputBefore)
        for (const std::string& result : Form1Invariants::ResultsOf(event.input->Name()))
            if (!form.Find(result)->Text().empty())
                fail("an input's change empties its tab's results",
                     "\n  " + result + " \"" + Printable(form.Find(result)->Text()) + "\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const TestSupport::RegionalScope regional(provider.ConsumeBool() ? "," : ".",
                                              provider.ConsumeBool() ? "." : ",");
    TestSupport::MessageRecorder messages;
    // Built once: every input starts from the design state that Reset gives
    // back, the same as a new form's (tests/app/u_Geomark_test.cpp).
    static TForm1 form;
    static const Targets targets(form);
    static const std::vector<const TControl*> boxes = ResultBoxes(form);
    [[maybe_unused]] static const bool observed = [] {
        form.Memo3.SetObserver([](TControl&, Controls::Change) { rowsWritten = true; });
        return true;
    }();
    form.Reset();
    EventReader events(provider, form, targets);
    History history;
    for (int i = 0; i < MaxEvents && provider.remaining_bytes() > 0; ++i) {
        const Event event = events.Next();
        history.push_back(event.description);
        Deliver(event, form, boxes, messages, history);
    }
    return 0;
}
