// SPDX-License-Identifier: MIT
#include "Win32Form.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>

namespace Win32Front {

using Controls::Change;
using Controls::Kind;
using Controls::TControl;

namespace {

// The window class of the form and of every control that holds others.
constexpr const wchar_t* ContainerClass = L"GeomarkWin32Container";
// The program's own icon: the first icon resource of its executable, which
// the shell shows for the file too. Programs without one get the stock icon.
constexpr WORD ProgramIconResource = 1;

// Text of a model control as one native string: memo lines joined by CR LF.
std::wstring NativeText(const TControl& control) {
    if (control.Kind() != Kind::Memo) return Widen(control.Text());
    return Widen(Controls::JoinLines(static_cast<const Controls::TMemo&>(control).Lines(), "\r\n"));
}

// The control's own font, or the nearest enclosing control's where the
// design names none.
const Controls::Font& EffectiveFont(const TControl& control) {
    const TControl* owner = &control;
    while (owner->Design().Font.Family.empty() && owner->Parent())
        owner = owner->Parent();
    return owner->Design().Font;
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

COLORREF ToColorRef(Controls::Rgb rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool IsEditor(Kind kind) {
    return kind == Kind::Edit || kind == Kind::Memo;
}

bool IsContainer(Kind kind) {
    return kind == Kind::Form || kind == Kind::TabSheet || kind == Kind::GroupBox ||
           kind == Kind::RadioGroup || kind == Kind::Panel;
}

void RegisterContainerClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(ProgramIconResource));
    if (windowClass.hIcon == nullptr) windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.lpszClassName = ContainerClass;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("cannot register the window class");
}

struct NativeStyle {
    const wchar_t* windowClass;
    DWORD style;
    DWORD extendedStyle = 0;
};

NativeStyle StyleOf(const Controls::ControlDesign& design) {
    const DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
    const DWORD readOnly = design.ReadOnly ? ES_READONLY : 0;
    switch (design.Kind) {
    case Kind::Form:
        // A fixed border: the minimise and close buttons, no maximise.
        return {ContainerClass,
                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN};
    case Kind::PageControl:
        return {WC_TABCONTROLW, child | WS_CLIPCHILDREN | WS_TABSTOP};
    case Kind::TabSheet:
    case Kind::Panel:
        return {ContainerClass, child | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    case Kind::GroupBox:
    case Kind::RadioGroup:
        // Not clipping its children: the frame that fills the group draws no
        // background, so the group's own must be painted beneath it.
        return {ContainerClass, child, WS_EX_CONTROLPARENT};
    case Kind::Label:
        return {L"STATIC", child | (design.WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP)};
    case Kind::StaticText:
        return {L"STATIC",
                child | SS_NOTIFY |
                    (design.TextAlign == Controls::TextAlign::Center ? SS_CENTER : SS_LEFT)};
    case Kind::Edit:
        return {L"EDIT", child | WS_TABSTOP | ES_AUTOHSCROLL | readOnly, WS_EX_CLIENTEDGE};
    case Kind::Memo:
        return {L"EDIT",
                child | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | readOnly |
                    (design.VerticalScrollBar ? WS_VSCROLL : 0),
                WS_EX_CLIENTEDGE};
    case Kind::Button:
        return {L"BUTTON",
                child | WS_TABSTOP | BS_PUSHBUTTON | (design.WordWrap ? BS_MULTILINE : 0)};
    }
    throw std::logic_error("unknown kind of control " + design.Name);
}

} // namespace

// ---- The native side of one control ------------------------------------------------

struct TWin32Form::Native {
    TControl* model = nullptr;
    Native* parent = nullptr;
    HWND handle = nullptr;
    std::vector<HWND> items; // radio buttons of a radio group, one per item
    HWND frame = nullptr;    // the BS_GROUPBOX behind a group's controls
    HFONT font = nullptr;
    COLORREF background = 0;
    std::optional<COLORREF> textColour;
    int updating = 0;          // above 0 while the front end itself writes the native text
    bool copyingInput = false; // while the user's text is copied into the model
};

// What a native window stands for: a control, or one item of a radio group.
struct TWin32Form::Target {
    Native* native = nullptr;
    int item = -1;
};

// ---- Creation and destruction --------------------------------------------------------

TWin32Form::TWin32Form(Controls::TForm& form, HINSTANCE instance)
    : form_(form), instance_(instance) {
    INITCOMMONCONTROLSEX common = {sizeof common, ICC_TAB_CLASSES};
    InitCommonControlsEx(&common);
    RegisterContainerClass(instance, WindowProc);
    try {
        for (TControl* control : form.All())
            Create(*control);
        for (const auto& native : natives_) {
            if (native->model->Kind() == Kind::PageControl) PlacePages(*native);
            if (IsContainer(native->model->Kind())) Restack(*native->model);
        }
    } catch (...) {
        Release();
        throw;
    }
    previousPreview_ = SetKeyPreview([this](const MSG& msg) { return PreviewKey(msg); });
}

TWin32Form::~TWin32Form() {
    SetKeyPreview(std::move(previousPreview_));
    Release();
}

void TWin32Form::Release() {
    destroying_ = true;
    for (const auto& native : natives_)
        native->model->SetObserver({});
    if (!natives_.empty() && natives_.front()->handle) DestroyWindow(natives_.front()->handle);
    targets_.clear();
    for (const auto& [key, font] : fonts_)
        DeleteObject(font);
    for (const auto& [colour, brush] : brushes_)
        DeleteObject(brush);
    fonts_.clear();
    brushes_.clear();
}

void TWin32Form::Create(TControl& control) {
    const Controls::ControlDesign& design = control.Design();
    auto native = std::make_unique<Native>();
    native->model = &control;
    native->parent = control.Parent() ? &Of(*control.Parent()) : nullptr;
    native->font = FontOf(control);
    if (const auto& colour = EffectiveFont(control).Colour)
        native->textColour = ToColorRef(*colour);
    native->background = design.Colour           ? ToColorRef(*design.Colour)
                         : IsEditor(design.Kind) ? GetSysColor(COLOR_WINDOW)
                         : native->parent        ? native->parent->background
                                                 : GetSysColor(COLOR_BTNFACE);

    const NativeStyle style = StyleOf(design);
    RECT place = {design.Place.Left, design.Place.Top, design.Place.Left + design.Place.Width,
                  design.Place.Top + design.Place.Height};
    if (design.Kind == Kind::Form) {
        // The designed size is the client area; the frame comes around it.
        AdjustWindowRectEx(&place, style.style, FALSE, style.extendedStyle);
        OffsetRect(&place, design.Place.Left - place.left, design.Place.Top - place.top);
    }
    bool visible = control.Visible();
    if (design.Kind == Kind::TabSheet) {
        const auto& pages = control.Parent()->Children();
        const auto index = std::find(pages.begin(), pages.end(), &control) - pages.begin();
        visible = index ==
                  static_cast<const Controls::TPageControl*>(control.Parent())->ActivePageIndex();
    }
    const DWORD shown = visible && design.Kind != Kind::Form ? WS_VISIBLE : 0;
    native->handle = CreateWindowExW(
        style.extendedStyle, style.windowClass, nullptr, style.style | shown, place.left, place.top,
        place.right - place.left, place.bottom - place.top,
        native->parent ? native->parent->handle : nullptr, nullptr, instance_, this);
    if (!native->handle) throw std::runtime_error("cannot create the window of " + design.Name);
    Native& created = *native;
    natives_.push_back(std::move(native));
    targets_[created.handle] = {&created, -1};

    SendMessageW(created.handle, WM_SETFONT, reinterpret_cast<WPARAM>(created.font), FALSE);
    SetNativeText(created, NativeText(control));
    if (design.Kind == Kind::TabSheet) {
        const std::wstring caption = Widen(control.Text());
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(caption.c_str());
        HWND tabs = created.parent->handle;
        SendMessageW(tabs, TCM_INSERTITEMW, SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0),
                     reinterpret_cast<LPARAM>(&item));
    }
    if (design.Kind == Kind::GroupBox || design.Kind == Kind::RadioGroup) CreateFrame(created);
    if (design.Kind == Kind::RadioGroup) CreateRadioItems(created);
    control.SetObserver([this, &created](TControl&, Change change) { Follow(created, change); });
}

// The group's frame and caption: a group box button that fills the group,
// behind the group's own controls.
void TWin32Form::CreateFrame(Native& native) {
    const Controls::Rect& place = native.model->Design().Place;
    native.frame =
        CreateWindowExW(0, L"BUTTON", Widen(native.model->Text()).c_str(),
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX, 0, 0, place.Width,
                        place.Height, native.handle, nullptr, instance_, nullptr);
    if (!native.frame)
        throw std::runtime_error("cannot create the frame of " + native.model->Name());
    SendMessageW(native.frame, WM_SETFONT, reinterpret_cast<WPARAM>(native.font), FALSE);
    targets_[native.frame] = {&native, -1};
}

// One auto radio button per item, at the place the model gives it.
void TWin32Form::CreateRadioItems(Native& native) {
    const auto& group = static_cast<const Controls::TRadioGroup&>(*native.model);
    HDC dc = GetDC(native.handle);
    HGDIOBJ previous = SelectObject(dc, native.font);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(native.handle, dc);

    for (int i = 0; i < static_cast<int>(group.Items().size()); ++i) {
        const DWORD first = i == 0 ? WS_GROUP | WS_TABSTOP : 0;
        const Controls::Rect place = group.ItemPlace(i, metrics.tmHeight);
        HWND button = CreateWindowExW(
            0, L"BUTTON", Widen(group.Items()[static_cast<std::size_t>(i)]).c_str(),
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_AUTORADIOBUTTON | first, place.Left,
            place.Top, place.Width, place.Height, native.handle, nullptr, instance_, nullptr);
        if (!button) throw std::runtime_error("cannot create the items of " + group.Name());
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(native.font), FALSE);
        SendMessageW(button, BM_SETCHECK, i == group.ItemIndex() ? BST_CHECKED : BST_UNCHECKED, 0);
        native.items.push_back(button);
        targets_[button] = {&native, i};
    }
}

// Puts every page over the display area of its tab control.
void TWin32Form::PlacePages(Native& pageControl) {
    RECT area;
    GetClientRect(pageControl.handle, &area);
    SendMessageW(pageControl.handle, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (TControl* page : pageControl.model->Children())
        MoveWindow(Of(*page).handle, area.left, area.top, area.right - area.left,
                   area.bottom - area.top, FALSE);
    SendMessageW(pageControl.handle, TCM_SETCURSEL,
                 static_cast<const Controls::TPageControl*>(pageControl.model)->ActivePageIndex(),
                 0);
}

HWND TWin32Form::Handle() const {
    return natives_.front()->handle;
}

HWND TWin32Form::HandleOf(std::string_view name) const {
    const TControl* control = form_.Find(name);
    return control ? Of(*control).handle : nullptr;
}

HWND TWin32Form::ItemHandle(std::string_view radioGroup, int item) const {
    const TControl* control = form_.Find(radioGroup);
    if (!control) return nullptr;
    const auto& items = Of(*control).items;
    return item >= 0 && item < static_cast<int>(items.size())
               ? items[static_cast<std::size_t>(item)]
               : nullptr;
}

void TWin32Form::Show(int showCommand) {
    ShowWindow(Handle(), showCommand);
    UpdateWindow(Handle());
}

TWin32Form::Native& TWin32Form::Of(const TControl& control) const {
    for (const auto& native : natives_)
        if (native->model == &control) return *native;
    throw std::logic_error("control " + control.Name() + " has no window yet");
}

HFONT TWin32Form::FontOf(const TControl& control) {
    const Controls::Font& font = EffectiveFont(control);
    const FontKey key{font.Family, font.PixelHeight, font.Underline};
    if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    // A negative height asks for the character height, without the leading.
    HFONT created =
        CreateFontW(-font.PixelHeight, 0, 0, 0, FW_NORMAL, FALSE, font.Underline, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, Widen(font.Family).c_str());
    fonts_[key] = created;
    return created;
}

HBRUSH TWin32Form::Brush(COLORREF colour) {
    if (auto found = brushes_.find(colour); found != brushes_.end()) return found->second;
    return brushes_[colour] = CreateSolidBrush(colour);
}

void TWin32Form::SetNativeText(Native& native, const std::wstring& text) {
    if (WindowText(native.handle) == text) return;
    ++native.updating;
    SetWindowTextW(native.handle, text.c_str());
    --native.updating;
}

// ---- Model changes ---------------------------------------------------------------------

void TWin32Form::Follow(Native& native, Change change) {
    const TControl& control = *native.model;
    switch (change) {
    case Change::Text:
    case Change::Lines:
        // The text the user typed stays as typed (a memo's lines drop a final
        // line break that the native text keeps).
        if (native.copyingInput) break;
        SetNativeText(native, NativeText(control));
        if (native.frame) SetWindowTextW(native.frame, Widen(control.Text()).c_str());
        break;
    case Change::ItemIndex:
        if (control.Kind() == Kind::PageControl) {
            SendMessageW(native.handle, TCM_SETCURSEL,
                         static_cast<const Controls::TPageControl&>(control).ActivePageIndex(), 0);
            ShowActivePage(native);
        } else {
            const int selected = static_cast<const Controls::TRadioGroup&>(control).ItemIndex();
            for (std::size_t i = 0; i < native.items.size(); ++i)
                SendMessageW(native.items[i], BM_SETCHECK,
                             static_cast<int>(i) == selected ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        break;
    case Change::Visible:
        ShowWindow(native.handle, control.Visible() ? SW_SHOWNA : SW_HIDE);
        break;
    case Change::Stacking:
        if (control.Parent()) Restack(*control.Parent());
        break;
    }
}

// Orders the native children of parent as the model stacks them, the
// backmost first, and repaints them.
void TWin32Form::Restack(const TControl& parent) {
    for (const TControl* child : parent.Children())
        SetWindowPos(Of(*child).handle, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (HWND frame = Of(parent).frame)
        SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(Of(parent).handle, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TWin32Form::ShowActivePage(Native& pageControl) {
    const auto& model = static_cast<const Controls::TPageControl&>(*pageControl.model);
    const auto& pages = model.Children();
    for (std::size_t i = 0; i < pages.size(); ++i)
        ShowWindow(Of(*pages[i]).handle,
                   static_cast<int>(i) == model.ActivePageIndex() ? SW_SHOWNA : SW_HIDE);
}

// ---- Window messages ---------------------------------------------------------------------

LRESULT CALLBACK TWin32Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TWin32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // No exception may unwind through the system's frames: a fault that the
    // event dispatch has not already shown is shown here.
    try {
        if (self) return self->Handle(window, message, wParam, lParam);
    } catch (const std::exception& fault) {
        Platform::ShowMessage(fault.what());
        return 0;
    } catch (...) {
        Platform::ShowMessage("Unexpected fault in the window");
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TWin32Form::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = targets_.find(window);
    Native* native = found == targets_.end() ? nullptr : found->second.native;
    switch (message) {
    case WM_COMMAND:
        if (lParam) Command(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        const auto target = targets_.find(header->hwndFrom);
        if (header->code == TCN_SELCHANGE && target != targets_.end()) {
            auto& pages = static_cast<Controls::TPageControl&>(*target->second.native->model);
            const int selected =
                static_cast<int>(SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0));
            Controls::DispatchEvent([&] { pages.SetActivePageIndex(selected); });
        }
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return ControlColour(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
    case WM_SETCURSOR: {
        const auto target = targets_.find(reinterpret_cast<HWND>(wParam));
        if (target != targets_.end() && target->second.native->model->Design().HandCursor) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    }
    case WM_ERASEBKGND:
        if (native) {
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, Brush(native->background));
            return 1;
        }
        break;
    case WM_PAINT:
        if (native) {
            Paint(*native);
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // Leaving the window keeps its focused control, coming back restores it.
        if (native && !native->parent) {
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                lastFocus_ = focus && IsChild(window, focus) ? focus : lastFocus_;
            } else if (lastFocus_ && IsWindow(lastFocus_)) {
                SetFocus(lastFocus_);
                return 0;
            }
        }
        break;
    case WM_DESTROY:
        if (native && !native->parent && !destroying_) PostQuitMessage(0);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Copies what the user did to a control into the model, through the event
// dispatch that shows a fault escaping the handler it runs.
void TWin32Form::Command(HWND child, UINT code) {
    const auto found = targets_.find(child);
    if (found == targets_.end()) return;
    const Target target = found->second;
    Native& native = *target.native;
    TControl& control = *native.model;
    const auto copyInput = [&native](const std::function<void()>& copy) {
        if (native.updating > 0) return;
        native.copyingInput = true;
        Controls::DispatchEvent(copy);
        native.copyingInput = false;
    };
    switch (control.Kind()) {
    case Kind::Edit:
        if (code == EN_CHANGE) copyInput([&] { control.SetText(Narrow(WindowText(child))); });
        break;
    case Kind::Memo:
        if (code == EN_CHANGE)
            copyInput([&] {
                static_cast<Controls::TMemo&>(control).SetLines(
                    Controls::SplitLines(Narrow(WindowText(child))));
            });
        break;
    case Kind::RadioGroup:
        if (code == BN_CLICKED && target.item >= 0)
            Controls::DispatchEvent(
                [&] { static_cast<Controls::TRadioGroup&>(control).SetItemIndex(target.item); });
        break;
    case Kind::Button:
        if (code == BN_CLICKED) Controls::DispatchEvent([&] { control.Click(); });
        break;
    case Kind::StaticText:
        if (code == STN_CLICKED) Controls::DispatchEvent([&] { control.Click(); });
        break;
    default:
        break;
    }
}

// Colours of a child control: its own text colour, and the background of an
// edit or memo, or else the background of the window it stands on, so that
// labels are drawn on their page's own background.
LRESULT TWin32Form::ControlColour(HWND child, HDC dc) {
    const auto found = targets_.find(child);
    if (found == targets_.end()) return 0;
    const Native& native = *found->second.native;
    const bool onParent = found->second.item < 0 && !IsEditor(native.model->Kind());
    const COLORREF background =
        onParent && native.parent ? native.parent->background : native.background;
    SetTextColor(dc, native.textColour.value_or(GetSysColor(COLOR_WINDOWTEXT)));
    SetBkColor(dc, background);
    return reinterpret_cast<LRESULT>(Brush(background));
}

// A panel's raised bevel.
void TWin32Form::Paint(Native& native) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(native.handle, &paint);
    if (native.model->Kind() == Kind::Panel) {
        RECT client;
        GetClientRect(native.handle, &client);
        DrawEdge(dc, &client, BDR_RAISEDINNER, BF_RECT);
    }
    EndPaint(native.handle, &paint);
}

// ---- Keyboard focus ------------------------------------------------------------------------

// The keys the window handles before the focused control: Tab and Shift+Tab,
// and the arrow keys on a radio button.
bool TWin32Form::PreviewKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || (msg.hwnd != Handle() && !IsChild(Handle(), msg.hwnd)))
        return false;
    switch (msg.wParam) {
    case VK_TAB:
        return GetKeyState(VK_CONTROL) >= 0 && Tab(msg.hwnd, GetKeyState(VK_SHIFT) < 0);
    case VK_DOWN:
    case VK_RIGHT:
        return MoveInRadioGroup(msg.hwnd, true);
    case VK_UP:
    case VK_LEFT:
        return MoveInRadioGroup(msg.hwnd, false);
    default:
        return false;
    }
}

// Moves the focus from the window from (the one the Tab key went to) to the
// next stop of the model's tab order, or the previous one: a radio group's
// selected item, or the window of any other control.
bool TWin32Form::Tab(HWND from, bool backwards) {
    const auto found = targets_.find(from);
    const TControl* current = found == targets_.end() ? nullptr : found->second.native->model;
    const TControl* next = form_.NextTabStop(current, !backwards);
    if (!next) return true;
    const Native& native = Of(*next);
    HWND target = native.handle;
    if (next->Kind() == Kind::RadioGroup) {
        const int selected = static_cast<const Controls::TRadioGroup*>(next)->ItemIndex();
        target = native.items[static_cast<std::size_t>(std::max(selected, 0))];
    }
    SetFocus(target);
    if (IsEditor(next->Kind())) SendMessageW(target, EM_SETSEL, 0, -1);
    return true;
}

// Selects the next (or previous) item of the radio group whose button from
// is, as a click on it would; false when from is no radio button.
bool TWin32Form::MoveInRadioGroup(HWND from, bool forward) {
    const auto found = targets_.find(from);
    if (found == targets_.end() || found->second.item < 0) return false;
    const auto& items = found->second.native->items;
    const int count = static_cast<int>(items.size());
    HWND next =
        items[static_cast<std::size_t>((found->second.item + (forward ? 1 : count - 1)) % count)];
    SetFocus(next);
    SendMessageW(next, BM_CLICK, 0, 0);
    return true;
}

} // namespace Win32Front
