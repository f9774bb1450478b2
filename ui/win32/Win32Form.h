// SPDX-License-Identifier: MIT
// The Win32 front end of the control model: a Controls::TForm shown as a
// top-level window of native Windows controls.
//
// Each control of the model becomes one native window at its designed place
// (pixels at 96 dots per inch): the form a top-level window with the designed
// client area, the page control a tab control whose pages are plain child
// windows, edits and memos EDIT controls, buttons BUTTON controls, labels and
// the static text STATIC controls, and group boxes, radio groups and panels
// plain child windows that hold their controls: a group's frame and caption
// is a BS_GROUPBOX button behind them (a BUTTON group box does not pass its
// children's notifications on), a radio group holds one auto radio button per
// item, laid out in its columns, and a panel draws its bevel. What the user does
// (typing, clicking, choosing a page) is copied into the model through
// Controls::DispatchEvent, so a fault escaping a handler is shown and the
// window stays usable; what the handlers change is copied back through each
// control's observer. The Tab key follows the layout's tab order; the arrow
// keys choose among the items of a radio group.
#pragma once

#include "Controls.h"
#include "Win32Platform.h"

#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace Win32Front {

class TWin32Form {
public:
    // Creates the window of form and every control in it, hidden until Show.
    // form must outlive this object.
    TWin32Form(Controls::TForm& form, HINSTANCE instance);
    ~TWin32Form();
    TWin32Form(const TWin32Form&) = delete;
    TWin32Form& operator=(const TWin32Form&) = delete;

    // The top-level window. Closing it by the user ends the message loop.
    HWND Handle() const;

    // The native window of the control of that name; nullptr for none.
    HWND HandleOf(std::string_view name) const;

    // The radio button of one item of a radio group; nullptr for none.
    HWND ItemHandle(std::string_view radioGroup, int item) const;

    void Show(int showCommand);

private:
    struct Native;
    struct Target;
    using FontKey = std::tuple<std::string, int, bool>;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void Create(Controls::TControl& control);
    void Release();
    void CreateFrame(Native& native);
    void CreateRadioItems(Native& native);
    void PlacePages(Native& pageControl);
    void Follow(Native& native, Controls::Change change);
    void Restack(const Controls::TControl& parent);
    void ShowActivePage(Native& pageControl);
    void Paint(Native& native);
    void Command(HWND child, UINT code);
    LRESULT ControlColour(HWND child, HDC dc);
    bool PreviewKey(const MSG& msg);
    bool Tab(HWND from, bool backwards);
    bool MoveInRadioGroup(HWND from, bool forward);

    Native& Of(const Controls::TControl& control) const;
    HFONT FontOf(const Controls::TControl& control);
    HBRUSH Brush(COLORREF colour);
    void SetNativeText(Native& native, const std::wstring& text);

    Controls::TForm& form_;
    HINSTANCE instance_;
    bool destroying_ = false;
    HWND lastFocus_ = nullptr; // the focused control while the window is inactive
    std::vector<std::unique_ptr<Native>> natives_; // the model's creation order
    std::map<HWND, Target> targets_;
    std::map<FontKey, HFONT> fonts_;
    std::map<COLORREF, HBRUSH> brushes_;
    KeyPreview previousPreview_;
};

} // namespace Win32Front
