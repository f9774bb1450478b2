/*
 * Keeps the state of a form's controls apart from whatever draws them. A form is built once from a
 * flat design table: each row becomes a control, linked to its parent by name and to its event
 * handlers through a resolver. After that, a setter stores the new value, tells the observer what
 * kind of change it was, and in some cases raises an event for the program's handlers. Handlers
 * run inside the setter's call, and DispatchEvent turns an exception that escapes them into a
 * message.
 */
#include "Controls.h"

#include "Platform.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Controls {

// ---- TControl -----------------------------------------------------------------

TControl::TControl(ControlDesign design)
    : design_(std::move(design)), text_(design_.Text), visible_(design_.Visible) {
}

void TControl::SetText(std::string text) {
    // Equal text stops here, so a handler or observer that writes the same text back does not
    // start another round.
    if (text == text_) return;
    text_ = std::move(text);
    Notify(Change::Text);
    Raise(OnChange, this);
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Notify(Change::Visible);
}

void TControl::BringToFront() {
    Restack(true);
}

void TControl::SendToBack() {
    Restack(false);
}

// Moves this control to one end of its parent's child list, the end of the list being the front;
// the others keep their order. With children A B C D, B goes to the front as A C D B and to the
// back as B A C D.
void TControl::Restack(bool toFront) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto self = std::find(siblings.begin(), siblings.end(), this);
    if (toFront)
        std::rotate(self, self + 1, siblings.end());
    else
        std::rotate(siblings.begin(), self, self + 1);
    Notify(Change::Stacking);
}

void TControl::Click() {
    Raise(OnClick, this);
}

void TControl::Notify(Change change) {
    if (observer_) observer_(*this, change);
}

void TControl::Raise(const TNotifyEvent& event, TControl* sender) {
    if (event) event(sender);
}

// ---- TMemo --------------------------------------------------------------------

TMemo::TMemo(ControlDesign design) : TControl(std::move(design)), lines_(Design().Lines) {
}

void TMemo::SetLines(std::vector<std::string> lines) {
    if (lines == lines_) return;
    lines_ = std::move(lines);
    Notify(Change::Lines);
    Raise(OnChange, this);
}

void TMemo::Clear() {
    // Going through SetLines means that clearing an empty memo notifies nobody.
    SetLines({});
}

// A line added always changes the lines: no copy to compare with.
void TMemo::Add(std::string line) {
    lines_.push_back(std::move(line));
    Notify(Change::Lines);
    Raise(OnChange, this);
}

// ---- TRadioGroup and TPageControl -----------------------------------------------

TRadioGroup::TRadioGroup(ControlDesign design)
    : TControl(std::move(design)), itemIndex_(Design().ItemIndex) {
}

void TRadioGroup::SetItemIndex(int index) {
    // An index outside the items means no selection: with three items, 3 becomes -1.
    if (index < 0 || index >= static_cast<int>(Items().size())) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Notify(Change::ItemIndex);
    Raise(OnClick, this);
}

// The pages do not exist yet at this point, so only a negative index can be corrected, to the
// first page.
TPageControl::TPageControl(ControlDesign design)
    : TControl(std::move(design)), activePage_(std::max(Design().ItemIndex, 0)) {
}

// Unlike the radio group, an index out of range leaves the current page as it is, and a change
// reaches the observer alone, with no event.
void TPageControl::SetActivePageIndex(int index) {
    if (index == activePage_ || index < 0 || index >= static_cast<int>(Children().size())) return;
    activePage_ = index;
    Notify(Change::ItemIndex);
}

// ---- TForm --------------------------------------------------------------------

namespace {

std::unique_ptr<TControl> MakeControl(const ControlDesign& design) {
    switch (design.Kind) {
    case Kind::Form:
        return std::make_unique<TControl>(design);
    case Kind::PageControl:
        return std::make_unique<TPageControl>(design);
    case Kind::TabSheet:
        return std::make_unique<TTabSheet>(design);
    case Kind::Label:
        return std::make_unique<TLabel>(design);
    case Kind::Edit:
        return std::make_unique<TEdit>(design);
    case Kind::Memo:
        return std::make_unique<TMemo>(design);
    case Kind::RadioGroup:
        return std::make_unique<TRadioGroup>(design);
    case Kind::Button:
        return std::make_unique<TButton>(design);
    case Kind::GroupBox:
        return std::make_unique<TGroupBox>(design);
    case Kind::Panel:
        return std::make_unique<TPanel>(design);
    case Kind::StaticText:
        return std::make_unique<TStaticText>(design);
    }
    // Reached only by a value that no case names. Without a default label, a compiler can warn
    // when a new Kind has no case.
    throw DesignError("unknown kind of control " + design.Name);
}

// An empty name gives an empty event, which Raise skips; a name the resolver cannot match stops
// the form from being built.
TNotifyEvent Wire(const std::string& handlerName, const HandlerResolver& handlers) {
    if (handlerName.empty()) return {};
    TNotifyEvent handler = handlers(handlerName);
    if (!handler) throw DesignError("no handler " + handlerName);
    return handler;
}

} // namespace

TForm::TForm(std::span<const ControlDesign> design, const HandlerResolver& handlers) {
    for (const ControlDesign& row : design) {
        if (row.Name.empty() || Find(row.Name))
            throw DesignError("missing or repeated control name '" + row.Name + "'");
        TControl* parent = row.Parent.empty() ? nullptr : Find(row.Parent);
        // For a valid table both sides are true on the first row and false afterwards. A second
        // row without a parent, or one whose parent comes later, makes only the right side true
        // and throws.
        if (controls_.empty() != (parent == nullptr))
            throw DesignError("control " + row.Name + " needs a parent designed before it");
        auto control = MakeControl(row);
        control->parent_ = parent;
        control->OnChange = Wire(row.Events.OnChange, handlers);
        control->OnClick = Wire(row.Events.OnClick, handlers);
        if (parent) parent->children_.push_back(control.get());
        byName_.emplace(control->Name(), control.get());
        // This must come last, since the move empties control. The object itself stays where it
        // is, so the plain pointers stored above remain valid as the vector grows.
        controls_.push_back(std::move(control));
    }
    if (controls_.empty()) throw DesignError("a form needs at least its own design row");
}

// Design order puts parents before their children; the form keeps ownership.
std::vector<TControl*> TForm::All() const {
    std::vector<TControl*> all;
    all.reserve(controls_.size());
    for (const auto& control : controls_)
        all.push_back(control.get());
    return all;
}

TControl* TForm::Find(std::string_view name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

// ---- Event dispatch -------------------------------------------------------------

void DispatchEvent(const std::function<void()>& deliver) {
    // Changes a handler made before it threw stay in place.
    try {
        deliver();
    } catch (const std::exception& fault) {
        Platform::ShowMessage(fault.what());
    }
}

} // namespace Controls
