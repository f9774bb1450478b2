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
//   undefined) it may empty them.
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
using FuzzCheck::Printable;
using FuzzCheck::Require;
using u_Geomark::TForm1;

constexpr int MaxEvents = 24;
constexpr std::size_t MaxTypedLength = 48;

// Texts a user types, favouring ones the commands accept so that the
// computations behind them run: positions, bearings and distances at and near
// the poles, the 180° meridian, antipodes and beyond any sensible range.
const char* const SampleTexts[] = {
    "40:40:11N", "73:56:38W", "47:22:00N", "8:32 :00E", "40:40:1", "53.3267",    "3937.945",
    "3937,945",  "0",         "90",        "-90",       "90S",     "180",        "-180",
    "179.7",     "0.5",       "45",        "360",       "1e-12",   "89.9999999", "1e30",
    "1e4000",    "-1e4000",   "40000",     "20000",     "0.001",   "-5",         "abc",
    "",          " ",         "47:x",      "N40E",      "1 2 3 4", "1e18",       "-0",
};

// The result boxes of both tabs.
std::vector<const TControl*> ResultBoxes(const TForm1& form) {
    return {&form.VIDist, &form.B12I,   &form.B12F,      &form.B21I,
            &form.VDLat2, &form.VDLon2, &form.VDAZFinal, &form.VDAZBack};
}

std::vector<std::string> Texts(const std::vector<const TControl*>& boxes) {
    std::vector<std::string> texts;
    for (const TControl* box : boxes)
        texts.push_back(box->Text());
    return texts;
}

bool ShowsNanOrInf(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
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
};

class EventReader {
public:
    EventReader(FuzzedDataProvider& data, TForm1& form)
        : data_(data), form_(form), edits_(ControlsOf<Controls::TEdit>(form, Typeable)),
          groups_(ControlsOf<Controls::TRadioGroup>(form, AnyGroup)),
          clickables_(ControlsOf<TControl>(form, Clickable)) {}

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
        return {"type \"" + Printable(text) + "\" into " + edit->Name(), false,
                [edit, text] { edit->SetText(text); }};
    }

    Event Choosing() {
        Controls::TRadioGroup* group = Pick(groups_);
        const int item =
            data_.ConsumeIntegralInRange(0, static_cast<int>(group->Items().size()) - 1);
        return {"choose item " + std::to_string(item) + " of " + group->Name(), false,
                [group, item] { group->SetItemIndex(item); }};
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
    std::vector<Controls::TEdit*> edits_;
    std::vector<Controls::TRadioGroup*> groups_;
    std::vector<TControl*> clickables_;
};

// The rows a command has written into the route memo show no nan or inf.
void CheckRouteRows(const std::vector<std::string>& before, const Controls::TMemo& memo,
                    const std::string& detail) {
    if (memo.Lines() == before) return;
    for (const std::string& row : memo.Lines())
        Require(!ShowsNanOrInf(row), "no route row shows nan or inf",
                detail + "\n  row \"" + Printable(row) + "\"");
}

void Deliver(const Event& event, const TForm1& form, const TestSupport::MessageRecorder& messages,
             const std::string& history) {
    const auto boxes = ResultBoxes(form);
    const std::vector<std::string> before = Texts(boxes);
    const std::vector<std::string> rowsBefore = form.Memo3.Lines();
    const std::size_t shownBefore = messages.Messages().size();
    try {
        Controls::DispatchEvent(event.deliver);
    } catch (...) {
        FuzzCheck::Fail("no exception escapes the event dispatch", history);
    }
    const std::vector<std::string> after = Texts(boxes);
    const std::size_t shown = messages.Messages().size() - shownBefore;
    const bool noConvergence =
        shown > 0 &&
        std::find(messages.Messages().end() - static_cast<std::ptrdiff_t>(shown),
                  messages.Messages().end(), "No convergence") != messages.Messages().end();
    const std::string detail =
        history + "\n  shown: " + std::to_string(shown) +
        (shown ? " last \"" + Printable(messages.Messages().back()) + "\"" : "");

    Require(shown <= 2, "an event shows at most two messages", detail);
    Require(event.command || shown == 0, "only a command shows a message", detail);
    if (event.command) CheckRouteRows(rowsBefore, form.Memo3, detail);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (after[i] == before[i]) continue;
        const std::string box = boxes[i]->Name() + " \"" + Printable(before[i]) + "\" -> \"" +
                                Printable(after[i]) + "\"";
        Require(!event.command || shown == 0 || (noConvergence && after[i].empty()),
                "a command that shows a message changes no result box", detail + "\n  " + box);
        Require(!event.command || !ShowsNanOrInf(after[i]), "no result box shows nan or inf",
                detail + "\n  " + box);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const TestSupport::RegionalScope regional(provider.ConsumeBool() ? "," : ".",
                                              provider.ConsumeBool() ? "." : ",");
    TestSupport::MessageRecorder messages;
    TForm1 form;
    EventReader events(provider, form);
    std::string history =
        std::string("decimal mark \"") + Platform::Regional().DecimalSeparator + "\"";
    for (int i = 0; i < MaxEvents && provider.remaining_bytes() > 0; ++i) {
        const Event event = events.Next();
        history += "\n  " + event.description;
        Deliver(event, form, messages, history);
    }
    return 0;
}
