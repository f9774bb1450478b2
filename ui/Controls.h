// SPDX-License-Identifier: MIT
// Controls: a model of a window's controls that knows no widget toolkit.
//
// A window is a tree of TControl objects built from a stored design (a table
// of ControlDesign rows, one per control, parents before their children).
// Handlers read and write the model only: the text of an edit, the lines of a
// memo, the selected item of a radio group, the visibility of a control and
// the stacking of siblings. A front end (Qt, Win32, ...) realises each control
// as a native widget, copies user input into the model through the setters
// below (which raise the control's events) and follows model changes through
// the control's observer, so the same handlers run with or without a display.
//
// Geometry is in pixels designed at 96 dots per inch: Left and Top relative to
// the parent's top-left corner, Width and Height of the control itself.
//
// Writing a front end: walk TForm::Root() and its Children() (parents before
// children; siblings backmost first), create one native widget per control
// from its Design() and current state, and SetObserver on each control to
// copy every Change into its widget. Deliver each user action (typed text,
// a click, a radio selection, a tab switch) by calling the matching setter or
// Click() inside DispatchEvent, and ignore the widget's own change
// notifications while copying a model change into it. What both front ends
// would otherwise work out each in its own way comes from here: the places
// of a radio group's items (TRadioGroup::ItemPlace), a memo's text as lines
// and back (SplitLines, JoinLines), and the controls that the Tab key visits
// (TForm::TabStops, NextTabStop).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Controls {

// ---- Design: what a stored layout says about one control -----------------------

enum class Kind {
    Form,        // the window itself: Text is its caption, Place its client area,
                 // which keeps its designed size (minimise and close, no maximise)
    PageControl, // tabbed pages; its children are the TabSheets in tab order
    TabSheet,    // one page; Text is the tab caption ("&&" shows one "&")
    Label,       // static caption
    Edit,        // single-line text box
    Memo,        // multi-line text box holding Lines
    RadioGroup,  // group box of radio buttons, one per item, in Columns
    Button,      // push button
    GroupBox,    // captioned frame around its children
    Panel,       // plain frame around its children
    StaticText,  // one-line caption that reacts to clicks (the credit line)
};

struct Rect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const Rect&) const = default;
};

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

struct Font {
    std::string Family;  // empty: the parent's font
    int PixelHeight = 0; // character height in pixels at 96 dpi; 0: the parent's
    bool Underline = false;
    std::optional<Rgb> Colour; // text colour; none: the system's text colour
    bool operator==(const Font&) const = default;
};

// Alignment of a control within its parent: Right keeps it against the
// parent's right inner edge at its designed width.
enum class Align { None, Right };

enum class TextAlign { Left, Center };

// Names of the handlers an event runs; an empty name is no handler.
struct EventWiring {
    std::string OnChange; // edits and memos: the text changed
    std::string OnClick;  // buttons, radio groups (selection changed), static text
};

struct ControlDesign {
    std::string Name;
    Controls::Kind Kind = Controls::Kind::Label;
    std::string Parent; // empty only for the form
    Rect Place;
    std::string Text;               // caption or text
    std::vector<std::string> Items; // radio group items
    std::vector<std::string> Lines; // memo lines
    int ItemIndex = -1;             // selected radio item or the page shown first
    int Columns = 1;                // radio group columns
    Controls::Font Font;
    std::optional<Rgb> Colour; // background; none: the system's face colour
    bool ReadOnly = false;
    bool Visible = true;
    int TabOrder = -1; // keyboard order among siblings; -1: not a tab stop
    Controls::Align Align = Controls::Align::None;
    Controls::TextAlign TextAlign = Controls::TextAlign::Left;
    bool WordWrap = false;          // labels and buttons: break the caption into lines
    bool HandCursor = false;        // a hand-shaped mouse pointer over the control
    bool VerticalScrollBar = false; // memos
    // Edits holding a decimal number: Text is written with a full stop and
    // shown with the regional decimal mark in force when the form is built.
    bool DecimalNumber = false;
    EventWiring Events;
};

// ---- The model ----------------------------------------------------------------

class TControl;

// An event handler; it receives the control that raised the event.
using TNotifyEvent = std::function<void(TControl* Sender)>;

// What changed, for the front end that shows the control.
enum class Change { Text, Lines, ItemIndex, Visible, Stacking };

using Observer = std::function<void(TControl& control, Change change)>;

// One control. The design's fixed properties (kind, place, font, ...) are
// read through Design(); what handlers and users change has its own setters,
// each of which tells the observer and raises the control's event.
class TControl {
public:
    explicit TControl(ControlDesign design);
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    const ControlDesign& Design() const { return design_; }
    const std::string& Name() const { return design_.Name; }
    Controls::Kind Kind() const { return design_.Kind; }
    TControl* Parent() const { return parent_; }

    // Children in stacking order, the backmost first (creation order at start).
    const std::vector<TControl*>& Children() const { return children_; }

    // The caption of labels, buttons, groups and tab sheets; the text of edits.
    // Setting a different text raises OnChange.
    const std::string& Text() const { return text_; }
    void SetText(std::string text);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // True when the user can see the control: it and every control holding
    // it are visible, each tab sheet holding it is its page control's page
    // shown, and no visible sibling stacked in front of it, or of a control
    // holding it, covers its whole place.
    bool Showing() const;

    // Moves the control in front of, or behind, all its siblings.
    void BringToFront();
    void SendToBack();

    // Raises OnClick, as a user's click does.
    void Click();

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;

    // The one observer of this control (the front end); empty: none.
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

protected:
    void Notify(Change change);
    static void Raise(const TNotifyEvent& event, TControl* sender);
    // Puts what users and handlers change back to the design's values, as
    // the constructor sets them; tells the observer of each change, raises
    // no event. The stacking of siblings is the form's (TForm::Reset).
    virtual void Restore();

private:
    friend class TForm;
    void Restack(bool toFront);

    ControlDesign design_;
    std::size_t created_ = 0; // place in the form's creation order
    TControl* parent_ = nullptr;
    std::vector<TControl*> children_;
    std::string text_;
    bool visible_;
    Observer observer_;
};

class TLabel : public TControl {
public:
    using TControl::TControl;
};

class TEdit : public TControl {
public:
    using TControl::TControl;
    bool ReadOnly() const { return Design().ReadOnly; }
};

class TMemo : public TControl {
public:
    explicit TMemo(ControlDesign design);
    bool ReadOnly() const { return Design().ReadOnly; }

    const std::vector<std::string>& Lines() const { return lines_; }
    // Each of these raises OnChange when the lines change.
    void SetLines(std::vector<std::string> lines);
    void Clear();
    void Add(std::string line);

protected:
    void Restore() override;

private:
    std::vector<std::string> lines_;
};

class TRadioGroup : public TControl {
public:
    explicit TRadioGroup(ControlDesign design);
    const std::vector<std::string>& Items() const { return Design().Items; }
    int Columns() const { return Design().Columns; }

    // The selected item, from 0; -1 for none.
    int ItemIndex() const { return itemIndex_; }
    // Selecting another item raises OnClick, as a user's click on it does.
    // An index outside the items selects none.
    void SetItemIndex(int index);

    // The place of item index within the group, from its top-left corner.
    // The items fill Columns() columns top to bottom, as many rows as the
    // longest column needs, below the caption and inside the frame's margins;
    // each row is an equal share of the height left, and each item is as
    // high as its row or as textHeight, the height in pixels of one line of
    // the group's text (which only the front end can measure), whichever is
    // more, centred on its row.
    Rect ItemPlace(int index, int textHeight) const;

protected:
    void Restore() override;

private:
    int itemIndex_;
};

class TPageControl : public TControl {
public:
    explicit TPageControl(ControlDesign design);
    // The page shown, an index into Children().
    int ActivePageIndex() const { return activePage_; }
    void SetActivePageIndex(int index);

protected:
    void Restore() override;

private:
    int activePage_;
};

class TButton : public TControl {
public:
    using TControl::TControl;
};

class TGroupBox : public TControl {
public:
    using TControl::TControl;
};

class TPanel : public TControl {
public:
    using TControl::TControl;
};

class TTabSheet : public TControl {
public:
    using TControl::TControl;
};

class TStaticText : public TControl {
public:
    using TControl::TControl;
};

// Thrown while building a form from a design that does not hold together (an
// unknown parent or handler, a name used twice), and by TForm::Field for a
// name that is missing or of another kind.
class DesignError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Resolves a handler name of the design to the handler; an empty result for an
// unknown name makes the build fail.
using HandlerResolver = std::function<TNotifyEvent(std::string_view handlerName)>;

// A window built from its design: the root control (kind Form) and every
// control below it, owned by the form and created in the design's order.
class TForm {
public:
    TForm(std::span<const ControlDesign> design, const HandlerResolver& handlers);
    virtual ~TForm() = default;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    TControl& Root() const { return *controls_.front(); }
    // Every control in creation order, the root first.
    std::vector<TControl*> All() const;
    // The control of that name, or nullptr.
    TControl* Find(std::string_view name) const;

    // The controls that the Tab key visits, in order: siblings by TabOrder,
    // each container's own stops in its place, a page control followed by the
    // stops of its page shown, a radio group once (a front end focuses its
    // selected item). Labels, frames and the credit line are no stops, and
    // a control that is not Showing() is left out.
    std::vector<TControl*> TabStops() const;

    // The stop after (or before) from in TabStops(), wrapping round; the
    // first (or last) stop when from is none of them; nullptr when there are
    // no stops.
    TControl* NextTabStop(const TControl* from, bool forward = true) const;

    // Puts every control back in the state of a form newly built from the
    // same design: texts (decimal numbers with the regional mark in force
    // now), memo lines, selected items, the page shown, visibility and the
    // stacking of siblings. Tells each observer what changes and raises no
    // event; handlers and observers stay as they are.
    void Reset();

protected:
    // The control of that name as type T; throws DesignError when there is
    // none or it is of another kind.
    template <class T>
    T& Field(std::string_view name) const {
        if (auto* control = dynamic_cast<T*>(Find(name))) return *control;
        throw DesignError("no control " + std::string(name) + " of the expected kind");
    }

private:
    std::vector<std::unique_ptr<TControl>> controls_;
    // Every control by its name (a view of the name its design keeps).
    std::unordered_map<std::string_view, TControl*> byName_;
};

// ---- Memo text ------------------------------------------------------------------

// Text as memo lines, split at each line break (CR LF or a lone LF). A final
// line break ends the last line rather than starting an empty one, and empty
// text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// The lines as one text, with lineBreak between them and none after the last;
// SplitLines gives them back unless the last line is empty.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineBreak);

// ---- Application ----------------------------------------------------------------

// The shape of every front end's application object (QtFrontEnd::Application,
// Win32Front::Application): a program body makes it, then the form, and runs
// the form with it.
class TApplication {
public:
    virtual ~TApplication() = default;

    // Shows form as the main window and runs the message loop until the
    // window is closed or Quit is called; returns the loop's exit status.
    // onFirstPaint, when given, runs once the window has first been painted.
    virtual int Run(TForm& form, const std::function<void()>& onFirstPaint) = 0;
    int Run(TForm& form) { return Run(form, {}); }

    // Ends the message loop once the current event has been handled.
    virtual void Quit() = 0;
};

// Runs one event delivery from the front end. A standard exception that
// escapes the handler ends it and is shown with Platform::ShowMessage, so
// the window stays usable with whatever the handler had written.
void DispatchEvent(const std::function<void()>& deliver);

} // namespace Controls
