// SPDX-License-Identifier: MIT
#include "Controls.h"

#include "Platform.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Controls {

// ---- TControl -----------------------------------------------------------------

namespace {

// A number written with a full stop, with the regional decimal mark instead.
std::string WithRegionalDecimalMark(std::string number) {
    // Only the first full stop is replaced; a number without one, or an empty text, comes back
    // unchanged.
    if (const auto point = number.find('.'); point != std::string::npos)
        number.replace(point, 1, Platform::Regional().DecimalSeparator);
    return number;
}

// True when outer has an area and holds the whole of inner.
bool Covers(const Rect& outer, const Rect& inner) {
    // Right and bottom edges may coincide: a place 100 wide at Left 0 holds one 40 wide at Left 60
    // (60 + 40 = 100), but not one at Left 61. Both places must be in the same coordinates.
    return outer.Width > 0 && outer.Height > 0 && outer.Left <= inner.Left &&
           outer.Top <= inner.Top && inner.Left + inner.Width <= outer.Left + outer.Width &&
           inner.Top + inner.Height <= outer.Top + outer.Height;
}

} // namespace

// The class declares design_ before text_ and visible_, so it is initialised first. The other two
// read design_ because the parameter has already been moved from.
TControl::TControl(ControlDesign design)
    : design_(std::move(design)),
      text_(design_.DecimalNumber ? WithRegionalDecimalMark(design_.Text) : design_.Text),
      visible_(design_.Visible) {
}

// Compares with what the constructor would set and notifies only on a difference. The decimal mark
// is looked up again, so an untouched number can still change if the regional setting has.
void TControl::Restore() {
    if (design_.DecimalNumber) {
        std::string text = WithRegionalDecimalMark(design_.Text);
        if (text != text_) {
            text_ = std::move(text);
            Notify(Change::Text);
        }
    } else if (design_.Text != text_) {
        text_ = design_.Text;
        Notify(Change::Text);
    }
    if (visible_ != design_.Visible) {
        visible_ = design_.Visible;
        Notify(Change::Visible);
    }
}

// The new text is stored first, then the observer is told, then OnChange runs, so both find the
// model up to date. Setting an equal text does nothing, which also ends a loop in which a handler
// or observer sets the same text again.
void TControl::SetText(std::string text) {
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

// Climbs from the control to the root, testing at each level the siblings there against the place
// of the original control, not that of the ancestor reached.
bool TControl::Showing() const {
    Rect place = design_.Place; // in the client area of level's parent
    for (const TControl* level = this; level->parent_; level = level->parent_) {
        const TControl& parent = *level->parent_;
        if (!level->visible_) return false;
        const auto& siblings = parent.children_;
        const auto self = std::find(siblings.begin(), siblings.end(), level);
        // A page's index among its siblings decides whether it shows, so the order of a page
        // control's children carries meaning beyond stacking.
        if (const auto* pages = dynamic_cast<const TPageControl*>(&parent)) {
            // Pages are chosen, not stacked.
            if (self - siblings.begin() != pages->ActivePageIndex()) return false;
        } else {
            // Siblings later in the list are further in front. One of them must cover the whole
            // place by itself: two that hide half each leave the control showing.
            for (auto front = self + 1; front != siblings.end(); ++front)
                if ((*front)->visible_ && Covers((*front)->design_.Place, place)) return false;
        }
        // Moves the place into the coordinates of the next level's siblings: a control at (10, 5)
        // in a panel at (100, 50) is compared at (110, 55) with what lies in front of the panel.
        place.Left += parent.design_.Place.Left;
        place.Top += parent.design_.Place.Top;
    }
    return true;
}

void TControl::BringToFront() {
    Restack(true);
}

void TControl::SendToBack() {
    Restack(false);
}

// Rotating moves this control alone and keeps the order of the others: with A, B, C, D, bringing B
// to the front gives A, C, D, B. The observer is told even when the control was already in place.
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

// An event without a handler is an empty std::function, and calling one would throw.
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

// Sets lines_ directly instead of through SetLines, which would raise OnChange.
void TMemo::Restore() {
    TControl::Restore();
    if (lines_ == Design().Lines) return;
    lines_ = Design().Lines;
    Notify(Change::Lines);
}

// Goes through SetLines, so clearing a memo that has no lines notifies nobody and raises nothing.
void TMemo::Clear() {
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
    // Done before the comparison, so an index outside the items changes nothing when no item is
    // selected.
    if (index < 0 || index >= static_cast<int>(Items().size())) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Notify(Change::ItemIndex);
    Raise(OnClick, this);
}

void TRadioGroup::Restore() {
    TControl::Restore();
    if (itemIndex_ == Design().ItemIndex) return;
    itemIndex_ = Design().ItemIndex;
    Notify(Change::ItemIndex);
}

namespace {

// Inside a radio group, in pixels: the margin on each side and below the last
// row, and the gap between the caption's line and the first row.
constexpr int RadioMargin = 8;
constexpr int RadioBottom = 4;
constexpr int RadioCaptionGap = 2;

} // namespace

// Items run down each column first. With 5 items in 2 columns, a group of 216 by 100 and a text
// height of 16: 3 rows, a caption of 18, columns (216 - 16) / 2 = 100 wide and rows (100 - 18 - 4)
// / 3 = 26 high. Item 4 is in column 1, row 1, giving Left 108, Top 44, Width 100, Height 26.
Rect TRadioGroup::ItemPlace(int index, int textHeight) const {
    const int count = static_cast<int>(Items().size());
    // Here and for rows, a minimum of 1 keeps the divisions below from dividing by zero when the
    // design has no columns or no items.
    const int columns = std::max(Columns(), 1);
    const int rows = std::max((count + columns - 1) / columns, 1);
    const Rect& group = Design().Place;
    const int captionHeight = textHeight + RadioCaptionGap;
    const int columnWidth = (group.Width - 2 * RadioMargin) / columns;
    const int rowHeight = (group.Height - captionHeight - RadioBottom) / rows;
    // When the text is taller than the row, the centring offset turns negative: a row of 12 with
    // text of 16 starts the item 2 pixels above its row, and it ends 2 below.
    const int itemHeight = std::max(rowHeight, textHeight);
    return {RadioMargin + (index / rows) * columnWidth,
            captionHeight + (index % rows) * rowHeight + (rowHeight - itemHeight) / 2, columnWidth,
            itemHeight};
}

TPageControl::TPageControl(ControlDesign design)
    : TControl(std::move(design)), activePage_(std::max(Design().ItemIndex, 0)) {
}

void TPageControl::SetActivePageIndex(int index) {
    // An index outside the pages leaves the current page as it is, unlike a radio group, where it
    // clears the selection. Switching pages tells the observer but raises no event.
    if (index == activePage_ || index < 0 || index >= static_cast<int>(Children().size())) return;
    activePage_ = index;
    Notify(Change::ItemIndex);
}

void TPageControl::Restore() {
    TControl::Restore();
    // A design index of -1 means the first page, as in the constructor.
    const int designed = std::max(Design().ItemIndex, 0);
    if (activePage_ == designed) return;
    activePage_ = designed;
    Notify(Change::ItemIndex);
}

// ---- TForm --------------------------------------------------------------------

namespace {

// The class made here is what a dynamic_cast to a control type later finds, so a new kind needs
// its own case. The form's root is a plain TControl.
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
    throw DesignError("unknown kind of control " + design.Name);
}

// No name is allowed and gives an empty event; a name that resolves to nothing stops the build of
// the form.
TNotifyEvent Wire(const std::string& handlerName, const HandlerResolver& handlers) {
    if (handlerName.empty()) return {};
    TNotifyEvent handler = handlers(handlerName);
    if (!handler) throw DesignError("no handler " + handlerName);
    return handler;
}

} // namespace

TForm::TForm(std::span<const ControlDesign> design, const HandlerResolver& handlers) {
    for (const ControlDesign& row : design) {
        // Refusing repeated names keeps each entry of byName_ tied to one control.
        if (row.Name.empty() || Find(row.Name))
            throw DesignError("missing or repeated control name '" + row.Name + "'");
        TControl* parent = row.Parent.empty() ? nullptr : Find(row.Parent);
        // The first row must resolve to no parent and each later row to one already built. This
        // gives a single root and puts parents before their children in controls_.
        if (controls_.empty() != (parent == nullptr))
            throw DesignError("control " + row.Name + " needs a parent designed before it");
        auto control = MakeControl(row);
        control->parent_ = parent;
        control->created_ = controls_.size();
        control->OnChange = Wire(row.Events.OnChange, handlers);
        control->OnClick = Wire(row.Events.OnClick, handlers);
        if (parent) parent->children_.push_back(control.get());
        // The key is a view into the name held by the control itself, not by the row, so it stays
        // valid after the caller's design is gone. The control lives on the heap and does not move
        // when controls_ grows.
        byName_.emplace(control->Name(), control.get());
        controls_.push_back(std::move(control));
    }
    if (controls_.empty()) throw DesignError("a form needs at least its own design row");
}

// Controls are restored one by one in creation order, so an observer called midway can still find
// later controls in their old state.
void TForm::Reset() {
    const auto earlier = [](const TControl* a, const TControl* b) {
        return a->created_ < b->created_;
    };
    for (const auto& control : controls_) {
        control->Restore();
        auto& children = control->children_;
        // Children still in creation order need no stacking notices; otherwise the whole list is
        // sorted before the first child reports.
        if (std::is_sorted(children.begin(), children.end(), earlier)) continue;
        std::sort(children.begin(), children.end(), earlier);
        for (TControl* child : children)
            child->Notify(Change::Stacking);
    }
}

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

namespace {

void CollectTabStops(const TControl& parent, std::vector<TControl*>& stops) {
    // Sorted as a copy, because the order of the real list is the stacking order.
    std::vector<TControl*> children = parent.Children();
    // Dropping a container here drops everything inside it as well.
    std::erase_if(children, [](const TControl* child) {
        return child->Design().TabOrder < 0 || !child->Showing();
    });
    // Stable, so siblings with the same TabOrder keep their stacking order.
    std::stable_sort(children.begin(), children.end(), [](const TControl* a, const TControl* b) {
        return a->Design().TabOrder < b->Design().TabOrder;
    });
    for (TControl* child : children) {
        switch (child->Kind()) {
        case Kind::Edit:
        case Kind::Memo:
        case Kind::Button:
            stops.push_back(child);
            break;
        case Kind::RadioGroup:
            // A group without items has nothing to focus.
            if (!static_cast<const TRadioGroup*>(child)->Items().empty()) stops.push_back(child);
            break;
        case Kind::PageControl: {
            stops.push_back(child);
            const auto* pages = static_cast<const TPageControl*>(child);
            // Goes straight into the page shown, so the TabOrder of the tab sheet itself is not
            // consulted.
            if (!pages->Children().empty())
                CollectTabStops(
                    *pages->Children()[static_cast<std::size_t>(pages->ActivePageIndex())], stops);
            break;
        }
        case Kind::GroupBox:
        case Kind::Panel:
        case Kind::TabSheet:
            CollectTabStops(*child, stops);
            break;
        default:
            break;
        }
    }
}

} // namespace

std::vector<TControl*> TForm::TabStops() const {
    std::vector<TControl*> stops;
    CollectTabStops(Root(), stops);
    return stops;
}

TControl* TForm::NextTabStop(const TControl* from, bool forward) const {
    const std::vector<TControl*> stops = TabStops();
    if (stops.empty()) return nullptr;
    const auto at = std::find(stops.begin(), stops.end(), from);
    // Also the way to start: passing nullptr gives the first stop, or the last when going
    // backward.
    if (at == stops.end()) return forward ? stops.front() : stops.back();
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(stops.size());
    // Adding count keeps the dividend from going negative: stepping back from stop 0 of 4 gives (0
    // - 1 + 4) % 4 = 3.
    const std::ptrdiff_t next = ((at - stops.begin()) + (forward ? 1 : -1) + count) % count;
    return stops[static_cast<std::size_t>(next)];
}

// ---- Memo text ------------------------------------------------------------------

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        // Without a further line break, find returns npos, and the minimum makes the rest of the
        // text the last line.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Only a carriage return right before the break, or at the end of the text, is dropped;
        // others stay in the line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // Skips the break too, without passing the end. "a\r\n\nb" gives "a", "" and "b", while
        // "a\n" gives just "a".
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineBreak) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Tests the index rather than whether text is empty, so leading empty lines keep their
        // breaks: "" and "a" are joined with one break before the "a".
        if (i > 0) text += lineBreak;
        text += lines[i];
    }
    return text;
}

// ---- Event dispatch -------------------------------------------------------------

void DispatchEvent(const std::function<void()>& deliver) {
    // Only exceptions derived from std::exception are caught; anything else thrown passes on to
    // the caller.
    try {
        deliver();
    } catch (const std::exception& fault) {
        Platform::ShowMessage(fault.what());
    }
}

} // namespace Controls
