// SPDX-License-Identifier: MIT
// The Win32 front end over the stored layout of Form1, driven through the
// native controls as a user would: window messages in, window texts out.
#include "Form1Design.h"
#include "PlatformFixtures.h"
#include "u_Geomark.h"
#include "Win32Form.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using Controls::Kind;
using Controls::TControl;
using Win32Front::Narrow;
using Win32Front::Widen;

namespace {

// For a window of its own process GetWindowTextW asks the window itself, so this reads the
// contents of an edit as well as a caption. Text beyond 4095 characters is cut off.
std::string TextOf(HWND window) {
    wchar_t text[4096];
    GetWindowTextW(window, text, 4096);
    return Narrow(text);
}

// Answers every message box of this thread with OK, from a timer that runs
// inside the box's own modal loop, and records what each box showed.
class MessageBoxAnswerer {
public:
    // What one box showed, copied before it closes: its owner window, and its place in screen
    // coordinates so that it can be compared with GetWindowRect of the main window.
    struct Box {
        std::string text, caption;
        HWND owner;
        RECT place;
    };

    // With no window given, SetTimer picks the timer's id itself, so the returned id has to be
    // kept for KillTimer. Answer is then called by whichever message loop of this thread is
    // running, including that of a modal box. current_ is set first because the callbacks reach
    // the object through it.
    MessageBoxAnswerer() {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 20, Answer);
    }
    // The timer stops before current_ is cleared, since AnswerBox dereferences current_ without a
    // check.
    ~MessageBoxAnswerer() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    // A copy would stop the same timer a second time and clear current_ under the original.
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    const std::vector<Box>& Boxes() const { return boxes_; }

private:
    static void CALLBACK Answer(HWND, UINT, UINT_PTR, DWORD) {
        EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0);
    }

    // Returning TRUE goes on to the thread's next window and FALSE ends the enumeration, so one
    // tick of the timer answers at most one box.
    static BOOL CALLBACK AnswerBox(HWND window, LPARAM) {
        wchar_t className[16];
        GetClassNameW(window, className, 16);
        // "#32770" is the system's window class for dialogs, message boxes among them. A box that
        // is not yet visible is left for a later tick.
        if (std::wstring(className) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        wchar_t text[1024] = {};
        GetDlgItemTextW(window, 0xFFFF, text, 1024); // the box's message text
        RECT place;
        GetWindowRect(window, &place);
        current_->boxes_.push_back(
            {Narrow(text), TextOf(window), GetWindow(window, GW_OWNER), place});
        // Posted, not sent, so that this callback returns before the box closes. Posted messages
        // are fetched ahead of WM_TIMER, so the box gets its IDOK before the next tick could
        // record it a second time.
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        return FALSE;
    }

    // A timer callback carries no pointer of the caller's, so the live object is found here. That
    // allows one answerer at a time: a second would take over the boxes of the first, and the end
    // of either would clear the pointer for both.
    static inline MessageBoxAnswerer* current_ = nullptr;
    UINT_PTR timer_;
    std::vector<Box> boxes_;
};

// Each test program draws on a desktop of its own, so that the windows of
// test programs running side by side never take the focus from each other.
const bool OwnDesktop = [] {
    // This runs while the program's globals are initialised, because SetThreadDesktop fails once
    // the thread owns a window. The process id keeps the names apart: process 4312 gets
    // "geomark-test-4312". The result is false if either call fails, and the tests that depend on
    // the focus assert it first.
    const std::wstring name = L"geomark-test-" + std::to_wstring(GetCurrentProcessId());
    HDESK desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    return desktop && SetThreadDesktop(desktop);
}();

// Form1's layout with every handler recording its name: the front end alone,
// without the commands.
class LayoutWindow : public testing::Test {
protected:
    // The lambda handed to form_ gives each handler name an event that appends that name to
    // events_. As events_ is declared after form_, no handler may run until form_ has been
    // constructed.
    LayoutWindow()
        : form_(Form1Layout::Design(),
                [this](std::string_view name) -> Controls::TNotifyEvent {
                    // The name is copied into a string of the closure's own, because the event may
                    // be raised long after the view passed in has expired.
                    return [this, handler = std::string(name)](TControl*) {
                        events_.push_back(handler);
                    };
                }),
          window_(form_, GetModuleHandleW(nullptr)), services_(window_.Handle()) {
        window_.Show(SW_SHOWNORMAL);
        Win32Front::ProcessPendingMessages();
    }

    // A missing control is reported by name, but the null handle is still returned and the test
    // goes on with it.
    HWND Native(std::string_view name) const {
        HWND window = window_.HandleOf(name);
        EXPECT_NE(window, nullptr) << name;
        return window;
    }

    // The name must be one from the layout, as the result of Find is dereferenced unchecked.
    TControl& Model(std::string_view name) const { return *form_.Find(name); }

    // SendMessageW returns only after the control has handled the character, so the model and
    // events_ can be checked at once. The control does not need the focus for this.
    void Type(std::string_view name, wchar_t character) {
        SendMessageW(Native(name), WM_CHAR, character, 0);
    }

    // The name of the control (or "group[item]") that has the focus.
    std::string FocusName() const {
        HWND focus = GetFocus();
        for (TControl* control : form_.All()) {
            if (window_.HandleOf(control->Name()) == focus) return control->Name();
            // The items are tried from 0 until ItemHandle gives null, so the count need not be
            // known. Focus on the second item of UnitsGrp comes out as "UnitsGrp[1]"; a focus that
            // matches nothing ends as "?".
            for (int item = 0; window_.ItemHandle(control->Name(), item); ++item)
                if (window_.ItemHandle(control->Name(), item) == focus)
                    return control->Name() + "[" + std::to_string(item) + "]";
        }
        return "?";
    }

    // The order of these members matters: window_ is built on form_, and services_ takes the
    // handle of window_. Destruction runs the other way round, so the window goes before the form
    // it shows.
    Controls::TForm form_;
    std::vector<std::string> events_;
    Win32Front::TWin32Form window_;
    Win32Front::PlatformServices services_;
};

// True when window lies in front of other among their siblings.
bool InFront(HWND window, HWND other) {
    // GW_HWNDNEXT steps down the Z order from front to back. Windows with different parents never
    // meet on this walk, so the answer for them is false.
    for (HWND below = GetWindow(window, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
        if (below == other) return true;
    return false;
}

// Form1 with its commands, shown as the Windows program shows it, with the
// full stop as the regional decimal mark.
class GeomarkWindow : public testing::Test {
protected:
    GeomarkWindow() : window_(form1_, GetModuleHandleW(nullptr)), services_(window_.Handle()) {
        window_.Show(SW_SHOWNORMAL);
    }

    HWND Native(std::string_view name) const { return window_.HandleOf(name); }
    // The call returns only when the click's handler has finished, and any message box it opens
    // has to be answered within it. A test that expects boxes therefore creates its
    // MessageBoxAnswerer before clicking.
    void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

    // Declared first, so that the decimal mark is in place before the form is built and stays
    // until the window and the form are gone.
    TestSupport::RegionalScope fullStop_{"."};
    u_Geomark::TForm1 form1_;
    Win32Front::TWin32Form window_;
    Win32Front::PlatformServices services_;
};

// A tab is no window of its own, so its caption cannot be read with TextOf; the tab control copies
// it into the buffer that the item structure points to.
std::string TabCaption(HWND tabs, int index) {
    wchar_t text[256] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(tabs, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
    return Narrow(text);
}

// Joins the lines as a multi-line edit holds them, with CR LF between lines and none after the
// last: {"a", "b"} gives "a\r\nb", and a memo without lines gives an empty text.
std::string MemoText(const Controls::TMemo& memo) {
    std::string text;
    for (std::size_t i = 0; i < memo.Lines().size(); ++i)
        text += (i > 0 ? "\r\n" : "") + memo.Lines()[i];
    return text;
}

// How far the centre of inner stands from the centre of outer, in pixels
// summed over both axes.
int OffCentre(const RECT& inner, const RECT& outer) {
    // Each sum of two edges is twice a centre, so the difference is halved once. A box from 100 to
    // 300 over a window from 0 to 944 gives |400 - 944| / 2 = 272, the distance between the
    // centres 200 and 472.
    return std::abs((inner.left + inner.right) - (outer.left + outer.right)) / 2 +
           std::abs((inner.top + inner.bottom) - (outer.top + outer.bottom)) / 2;
}

} // namespace

TEST_F(LayoutWindow, EveryControlExistsWithTheLayoutsText) {
    // Counts the tab sheets met so far and serves as the index of the next tab, which requires the
    // tabs to stand in the order of the layout.
    int pages = 0;
    for (const Controls::ControlDesign& design : Form1Layout::Design()) {
        HWND window = Native(design.Name);
        const TControl& control = Model(design.Name);
        switch (design.Kind) {
        case Kind::Form:
        case Kind::Label:
        case Kind::Edit:
        case Kind::Button:
        case Kind::StaticText:
        case Kind::GroupBox:
            EXPECT_EQ(TextOf(window), design.Text) << design.Name;
            break;
        case Kind::Memo:
            EXPECT_EQ(TextOf(window), MemoText(static_cast<const Controls::TMemo&>(control)))
                << design.Name;
            break;
        case Kind::TabSheet:
            EXPECT_EQ(TabCaption(Native("PageControl1"), pages++), design.Text);
            break;
        case Kind::RadioGroup:
            EXPECT_EQ(TextOf(window), design.Text) << design.Name;
            for (std::size_t i = 0; i < design.Items.size(); ++i) {
                HWND item = window_.ItemHandle(design.Name, static_cast<int>(i));
                EXPECT_EQ(TextOf(item), design.Items[i]) << design.Name << " " << i;
                // Exactly the item at ItemIndex must be checked; an index outside the items would
                // mean that none is.
                EXPECT_EQ(SendMessageW(item, BM_GETCHECK, 0, 0),
                          static_cast<int>(i) == design.ItemIndex ? BST_CHECKED : BST_UNCHECKED);
            }
            break;
        // The remaining kinds have no text compared, but Native has already checked that their
        // windows exist.
        default:
            break;
        }
        if (design.Kind == Kind::Edit || design.Kind == Kind::Memo) {
            EXPECT_EQ((GetWindowLongW(window, GWL_STYLE) & ES_READONLY) != 0, design.ReadOnly)
                << design.Name;
        }
    }
    EXPECT_EQ(pages, 2);
}

TEST_F(LayoutWindow, WindowHasTheDesignedClientAreaAndStartState) {
    RECT client;
    GetClientRect(window_.Handle(), &client);
    EXPECT_EQ(client.right - client.left, 944);
    EXPECT_EQ(client.bottom - client.top, 572);
    EXPECT_EQ(TextOf(window_.Handle()), "Geomark   V4.0");
    // IsWindowVisible is true only if all parents are visible too, so these checks rely on the
    // fixture having shown the main window.
    EXPECT_TRUE(IsWindowVisible(Native("TabSheet1")));
    EXPECT_FALSE(IsWindowVisible(Native("TabSheet2")));
    EXPECT_FALSE(IsWindowVisible(Native("Panel1")));
    // Memo2 is created after StepGrp and lies in front of it.
    EXPECT_TRUE(InFront(Native("Memo2"), Native("StepGrp")));
    // Regression: the window could be resized and maximised, the Qt window
    // not; both keep the designed size, with the minimise button.
    const LONG style = GetWindowLongW(window_.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
}

TEST_F(LayoutWindow, FontsAndColoursOfTheLayout) {
    auto fontOf = [this](std::string_view name) {
        // WM_GETFONT returns a handle that still belongs to the control, so it is only read here
        // and not deleted.
        LOGFONTW font = {};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Native(name), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        return font;
    };
    EXPECT_EQ(Narrow(fontOf("Loc1Lat").lfFaceName), "Arial");
    // A negative lfHeight is the height of the characters in pixels, without the internal leading:
    // 13 pixels here.
    EXPECT_EQ(fontOf("Loc1Lat").lfHeight, -13);
    EXPECT_EQ(fontOf("Label1").lfHeight, -16); // the sheet's font
    EXPECT_EQ(Narrow(fontOf("Memo1").lfFaceName), "MS Sans Serif");
    EXPECT_TRUE(fontOf("StaticText1").lfUnderline);

    // The colours each parent hands its child controls to draw with.
    auto colours = [this](std::string_view parent, std::string_view child, UINT message) {
        // Plays the part of a control about to paint: the parent receives a device context, sets
        // the colours in it, and they are read back before the context is deleted. Nothing has to
        // be drawn on the screen.
        HDC dc = CreateCompatibleDC(nullptr);
        SendMessageW(Native(parent), message, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(Native(child)));
        const std::pair<COLORREF, COLORREF> textAndBack{GetTextColor(dc), GetBkColor(dc)};
        DeleteDC(dc);
        return textAndBack;
    };
    EXPECT_EQ(colours("Form1", "StaticText1", WM_CTLCOLORSTATIC).first, RGB(0, 0, 255));
    EXPECT_EQ(colours("TabSheet1", "Memo1", WM_CTLCOLOREDIT).second, RGB(255, 255, 221));
    EXPECT_EQ(colours("TabSheet1", "Label1", WM_CTLCOLORSTATIC).second, GetSysColor(COLOR_BTNFACE));
    // A read-only edit asks its parent with WM_CTLCOLORSTATIC instead of WM_CTLCOLOREDIT, hence
    // the message for VIDist.
    EXPECT_EQ(colours("VIResults", "VIDist", WM_CTLCOLORSTATIC).second, GetSysColor(COLOR_WINDOW));
}

TEST_F(LayoutWindow, CreditLineShowsTheHandCursor) {
    // The message names the window under the pointer itself, so the real mouse need not be moved
    // there.
    SendMessageW(window_.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Native("StaticText1")),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // LoadCursorW gives the same shared handle each time for a system cursor, so comparing handles
    // is enough.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    // This is the notification a static control sends its parent when clicked. The id is left at
    // 0, so the control has to be recognised by the handle in the last parameter.
    SendMessageW(window_.Handle(), WM_COMMAND, MAKEWPARAM(0, STN_CLICKED),
                 reinterpret_cast<LPARAM>(Native("StaticText1")));
    EXPECT_EQ(events_, std::vector<std::string>{"StaticText1Click"});
}

TEST_F(LayoutWindow, TypingReachesTheModelAndRaisesTheChangeEvent) {
    Type("Loc1Lat", L'5');
    EXPECT_EQ(Model("Loc1Lat").Text(), TextOf(Native("Loc1Lat")));
    EXPECT_NE(Model("Loc1Lat").Text().find('5'), std::string::npos);
    EXPECT_EQ(events_, std::vector<std::string>{"VIInputChange"});
    Type("Memo1", L'x'); // no handler is wired to the help memos
    EXPECT_EQ(MemoText(static_cast<Controls::TMemo&>(Model("Memo1"))), TextOf(Native("Memo1")));
    EXPECT_EQ(events_.size(), 1u);
}

// Regression: the second of two line breaks typed at the end of a memo was
// taken back at once (the model's lines end without the final break).
TEST_F(LayoutWindow, TypingIntoAMemoKeepsWhatWasTyped) {
    HWND memo = Native("Memo3");
    SendMessageW(memo, EM_SETSEL, 5, 5); // after "Memo3"
    // After the second break the edit holds "Memo3\r\n\r\n" while the model's lines are "Memo3"
    // and an empty one. Joined again they give "Memo3\r\n", one break short, so writing them back
    // to the edit would undo the typing.
    for (wchar_t typed : {L'\r', L'\r', L'x'})
        SendMessageW(memo, WM_CHAR, typed, 0);
    EXPECT_EQ(TextOf(memo), "Memo3\r\n\r\nx");
    EXPECT_EQ(static_cast<Controls::TMemo&>(Model("Memo3")).Lines(),
              (std::vector<std::string>{"Memo3", "", "x"}));
}

TEST_F(LayoutWindow, ModelChangesReachTheNativeControls) {
    // No messages are processed between a change to the model and its check, so the native control
    // has to follow within the call itself.
    Model("VIDist").SetText("3937.9 Miles");
    EXPECT_EQ(TextOf(Native("VIDist")), "3937.9 Miles");
    Model("Panel1").SetVisible(true);
    // B12I is asked instead of Panel1: a child counts as visible only when its parents are, so
    // this shows that the panel's contents appear with it.
    EXPECT_TRUE(IsWindowVisible(Native("B12I")));
    auto& memo3 = static_cast<Controls::TMemo&>(Model("Memo3"));
    memo3.Clear();
    memo3.Add("1969.0, 52.1, -35.5, 81.8");
    memo3.Add("3937.9, 47.4, 8.5, 116.1");
    EXPECT_EQ(TextOf(Native("Memo3")), "1969.0, 52.1, -35.5, 81.8\r\n3937.9, 47.4, 8.5, 116.1");
    Model("StepGrp").BringToFront();
    EXPECT_TRUE(InFront(Native("StepGrp"), Native("Memo2")));
    Model("StepGrp").SendToBack();
    EXPECT_TRUE(InFront(Native("Memo2"), Native("StepGrp")));
    EXPECT_EQ(GetWindow(Native("StepGrp"), GW_HWNDNEXT), nullptr); // the backmost
    static_cast<Controls::TRadioGroup&>(Model("StepsGrp")).SetItemIndex(2);
    // Checking a radio button by message does not clear its neighbours, so the item that must be
    // off is tested as well as the one that must be on.
    EXPECT_EQ(SendMessageW(window_.ItemHandle("StepsGrp", 2), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(window_.ItemHandle("StepsGrp", 0), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(LayoutWindow, ClicksReachTheirHandlers) {
    SendMessageW(Native("VInverseBtn"), BM_CLICK, 0, 0);
    SendMessageW(window_.ItemHandle("UnitsGrp", 1), BM_CLICK, 0, 0);
    SendMessageW(window_.ItemHandle("NavModeGrp", 1), BM_CLICK, 0, 0); // no handler
    // Three clicks leave two events, as NavModeGrp has no handler; its new index must reach the
    // model all the same.
    EXPECT_EQ(events_, (std::vector<std::string>{"VInverseBtnClick", "VIInputChange"}));
    EXPECT_EQ(static_cast<Controls::TRadioGroup&>(Model("UnitsGrp")).ItemIndex(), 1);
    EXPECT_EQ(static_cast<Controls::TRadioGroup&>(Model("NavModeGrp")).ItemIndex(), 1);
}

TEST_F(LayoutWindow, ChoosingATabShowsItsPage) {
    // A mouse click in the middle of the second tab.
    HWND tabs = Native("PageControl1");
    RECT tab;
    // The rectangle comes in the tab control's client coordinates, the same that mouse messages
    // use, so its middle can be passed on without conversion.
    SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
    const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(tabs, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(static_cast<Controls::TPageControl&>(Model("PageControl1")).ActivePageIndex(), 1);
    EXPECT_TRUE(IsWindowVisible(Native("TabSheet2")));
    EXPECT_FALSE(IsWindowVisible(Native("TabSheet1")));
    EXPECT_TRUE(events_.empty());
}

TEST_F(LayoutWindow, TabKeyFollowsTheLayoutsTabOrder) {
    ASSERT_TRUE(OwnDesktop);
    SetFocus(Native("Loc1Lat"));
    std::vector<std::string> order;
    for (int i = 0; i < 12; ++i) {
        // The key is posted so that it passes through the message loop, where Tab is turned into a
        // move of the focus. Sent directly, it would reach the control's window procedure and skip
        // that step.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        Platform::ProcessMessages();
        order.push_back(FocusName());
    }
    // Panel1 is hidden, so VIResults holds only VIDist; StaticText1 is no stop.
    EXPECT_EQ(order, (std::vector<std::string>{"Memo1", "UnitsGrp[0]", "SphereBtn", "Loc1Lon",
                                               "Loc2lat", "Loc2Lon", "EllispeBtn", "VInverseBtn",
                                               "VIDist", "Button1", "PageControl1", "Loc1Lat"}));
    // The focus passed through Memo1, which must not have taken the Tab key as text.
    EXPECT_EQ(TextOf(Native("Memo1")), MemoText(static_cast<Controls::TMemo&>(Model("Memo1"))));
}

TEST_F(LayoutWindow, HiddenAndCoveredControlsTakeNoFocus) {
    // Regression: Tab put the focus on Memo3 while it lay hidden behind the
    // help memo, and typing went into the unseen memo.
    ASSERT_TRUE(OwnDesktop);
    static_cast<Controls::TPageControl&>(Model("PageControl1")).SetActivePageIndex(1);
    const auto tabCycle = [this] {
        SetFocus(Native("VDLat1"));
        std::vector<std::string> order;
        // The walk ends when VDLat1 comes round again; the bound of 40 ends it too if the focus
        // never returns there.
        for (int i = 0; i < 40 && (order.empty() || order.back() != "VDLat1"); ++i) {
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
            Platform::ProcessMessages();
            order.push_back(FocusName());
        }
        return order;
    };
    std::vector<std::string> helpInFront = {
        "VDUnits[0]",    "VDLon1",      "VDirectBtn",    "Az12edt",      "Distedt",
        "VDLat2",        "VDLon2",      "VDAZFinal",     "VDAZBack",     "Memo2",
        "NGISDirectBtn", "StepsGrp[0]", "NavModeGrp[0]", "PageControl1", "VDLat1"};
    EXPECT_EQ(tabCycle(), helpInFront);
    Model("StepGrp").BringToFront();
    // Index 12 is "NavModeGrp[0]", so Memo3 is expected between it and "StepsGrp[0]". Memo2
    // remains a stop at index 9.
    helpInFront.insert(helpInFront.begin() + 12, "Memo3");
    EXPECT_EQ(tabCycle(), helpInFront);
}

TEST_F(LayoutWindow, ArrowKeysChooseAmongTheItemsOfARadioGroup) {
    ASSERT_TRUE(OwnDesktop);
    SetFocus(window_.ItemHandle("UnitsGrp", 0));
    std::vector<std::string> focus;
    // From item 0 the keys lead to 1, 2, round to 0, and with the up key back round to 2, so both
    // ends of the group are crossed.
    for (WPARAM key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP}) {
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
        Platform::ProcessMessages();
        focus.push_back(FocusName());
    }
    EXPECT_EQ(focus, (std::vector<std::string>{"UnitsGrp[1]", "UnitsGrp[2]", "UnitsGrp[0]",
                                               "UnitsGrp[2]"}));
    EXPECT_EQ(static_cast<Controls::TRadioGroup&>(Model("UnitsGrp")).ItemIndex(), 2);
    EXPECT_EQ(events_.size(), 4u); // each new item raised VIInputChange
}

TEST_F(LayoutWindow, ClosingTheWindowEndsTheMessageLoop) {
    // Posted, so that the close is handled inside RunMessageLoop, which has to end by itself and
    // return 0.
    PostMessageW(window_.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Win32Front::RunMessageLoop(), 0);
    EXPECT_FALSE(IsWindow(window_.Handle()));
}

TEST_F(LayoutWindow, MessagesAreModalBoxesOwnedByTheWindow) {
    // ShowMessage does not return until its box is closed, so the answerer must already be
    // running.
    MessageBoxAnswerer answerer;
    Platform::ShowMessage("Format error in Latitude #1");
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].text, "Format error in Latitude #1");
    EXPECT_EQ(answerer.Boxes()[0].caption, "Geomark");
    EXPECT_EQ(answerer.Boxes()[0].owner, window_.Handle());
}

TEST_F(LayoutWindow, EveryMessageBoxIsCentredOnTheWindow) {
    MessageBoxAnswerer answerer;
    Platform::ShowMessage("Invalid character in minutes field in string 40:4x:11N");
    Platform::ShowMessage("Format error in Latitude #1");
    ASSERT_EQ(answerer.Boxes().size(), 2u);
    RECT window;
    GetWindowRect(window_.Handle(), &window);
    for (const auto& box : answerer.Boxes())
        EXPECT_LE(OffCentre(box.place, window), 2) << box.text;
}

TEST(Win32Front, FaultEscapingAHandlerIsShownAndTheWindowGoesOn) {
    // A form of two buttons: one raises the floating-point fault, the other
    // throws what is no standard exception.
    std::vector<Controls::ControlDesign> design(3);
    design[0].Name = "Form1";
    design[0].Kind = Kind::Form;
    design[0].Place = {0, 0, 200, 100};
    for (std::size_t i : {1u, 2u}) {
        design[i].Name = i == 1 ? "Boom" : "Odd";
        design[i].Kind = Kind::Button;
        design[i].Parent = "Form1";
        design[i].Place = {10, static_cast<int>(i) * 30, 80, 25};
        // The event carries the button's own name, and that name is what the lambda below receives
        // to choose the handler.
        design[i].Events.OnClick = design[i].Name;
    }
    int clicks = 0;
    Controls::TForm form(design, [&](std::string_view name) -> Controls::TNotifyEvent {
        // An int does not derive from std::exception, so only a catch-all handler can stop it.
        if (name == "Odd") return [](TControl*) { throw 42; };
        return [&](TControl*) {
            // Counted before the throw, so that clicks proves the handler ran both times.
            ++clicks;
            throw Platform::FloatFault::InvalidOperation();
        };
    });
    Win32Front::TWin32Form window(form, GetModuleHandleW(nullptr));
    Win32Front::PlatformServices services(window.Handle());
    window.Show(SW_SHOWNORMAL);
    MessageBoxAnswerer answerer;
    // Boom is clicked twice to show that the window still delivers clicks after a fault; the boxes
    // at index 1 and 2 belong to the second click and to Odd.
    SendMessageW(window.HandleOf("Boom"), BM_CLICK, 0, 0);
    SendMessageW(window.HandleOf("Boom"), BM_CLICK, 0, 0);
    SendMessageW(window.HandleOf("Odd"), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(answerer.Boxes().size(), 3u);
    EXPECT_EQ(answerer.Boxes()[1].text, "Invalid floating point operation");
    EXPECT_EQ(answerer.Boxes()[2].text, "Unexpected fault in the window");
    EXPECT_TRUE(IsWindow(window.Handle()));
}

TEST(Win32Front, TextCrossesAsUtf16) {
    EXPECT_EQ(Widen("47\u00B0 22\u00B4"), L"47\u00B0 22\u00B4");
    EXPECT_EQ(Narrow(L"\u20AC 5"), "\u20AC 5");
    // The byte 0xFF occurs nowhere in valid UTF-8; it must turn into the replacement character and
    // not vanish or fail the conversion.
    EXPECT_EQ(Widen("\xFF"), L"\uFFFD"); // an invalid byte
    EXPECT_EQ(Narrow(Widen("")), "");
}

TEST_F(GeomarkWindow, VincentyInverseFillsTheResultsAndTypingEmptiesThem) {
    Click(Native("VInverseBtn"));
    EXPECT_EQ(TextOf(Native("VIDist")), "3937.9 Miles");
    EXPECT_EQ(TextOf(Native("B12I")), "53.3");
    EXPECT_EQ(TextOf(Native("B12F")), "116.1");
    EXPECT_EQ(TextOf(Native("B21I")), "296.1");
    EXPECT_TRUE(IsWindowVisible(Native("Panel1")));

    // One typed character is enough to empty all four results, while the panel that holds the
    // bearings stays visible.
    SendMessageW(Native("Loc1Lat"), WM_CHAR, L'1', 0);
    for (const char* result : {"VIDist", "B12I", "B12F", "B21I"})
        EXPECT_EQ(TextOf(Native(result)), "") << result;
    EXPECT_TRUE(IsWindowVisible(Native("Panel1")));
}

TEST_F(GeomarkWindow, RejectedPositionIsReportedInBoxesTheUserAnswers) {
    // A one-line edit notifies its parent of a text set this way just as it does of typing, so no
    // keys are needed.
    SetWindowTextW(Native("Loc1Lat"), L"40:4x:11N");
    MessageBoxAnswerer answerer;
    Click(Native("SphereBtn"));
    ASSERT_EQ(answerer.Boxes().size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(answerer.Boxes()[0].text.rfind("Invalid character in ", 0), 0u)
        << answerer.Boxes()[0].text;
    EXPECT_EQ(answerer.Boxes()[1].text, "Format error in Latitude #1");
    EXPECT_EQ(answerer.Boxes()[1].owner, window_.Handle());
    EXPECT_EQ(TextOf(Native("VIDist")), "");
}

// Regression: a page of text pasted into a box made a message box wider and
// taller than the screen, its OK button out of reach.
TEST_F(GeomarkWindow, APastedPageIsQuotedAsAnExcerptInABoxThatFitsTheScreen) {
    // The limit an edit puts on typed text does not apply to SetWindowTextW, so all 100000
    // characters arrive.
    SetWindowTextW(Native("Loc1Lat"), std::wstring(100000, L'x').c_str());
    MessageBoxAnswerer answerer;
    Click(Native("SphereBtn"));
    ASSERT_EQ(answerer.Boxes().size(), 2u);
    // The message quotes the first 80 characters, then an ellipsis and the size of the whole text,
    // so its length hardly grows with the input.
    EXPECT_EQ(answerer.Boxes()[0].text, "Invalid character in degrees field in string " +
                                            std::string(80, 'x') + "\u2026 (100000 bytes)");
    RECT screen;
    // The work area is the primary screen without the taskbar; only the sizes are compared with
    // it, not the positions.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
    for (const auto& box : answerer.Boxes()) {
        EXPECT_LE(box.place.bottom - box.place.top, screen.bottom - screen.top) << box.text;
        EXPECT_LE(box.place.right - box.place.left, screen.right - screen.left) << box.text;
    }
}

TEST_F(GeomarkWindow, ResultBoxesShowTheStartOfTheirLongestTexts) {
    for (const char* box : {"Loc1Lat", "Loc1Lon", "Loc2lat", "Loc2Lon"})
        SetWindowTextW(Native(box), L"0");
    SetWindowTextW(Native("Loc2Lon"), L"180E");
    // The unit is chosen before the calculation, because a change in UnitsGrp raises
    // VIInputChange, the same event as typing into a position, which empties the results.
    Click(window_.ItemHandle("UnitsGrp", 2));
    Click(Native("EllispeBtn"));
    EXPECT_EQ(TextOf(Native("VIDist")), "10819.3 Nautical miles");
    // For a one-line edit: the index of the first character shown.
    EXPECT_EQ(SendMessageW(Native("VIDist"), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(GeomarkWindow, EndPointWithRouteSteps) {
    Click(window_.ItemHandle("StepsGrp", 1));
    Click(Native("VDirectBtn"));
    EXPECT_EQ(TextOf(Native("VDLat2")), " 47\u00B0 22\u00B4  23.7\u00B4\u00B4");
    EXPECT_EQ(TextOf(Native("VDLon2")), "  8\u00B0 30\u00B4  34.6\u00B4\u00B4");
    EXPECT_EQ(TextOf(Native("VDAZFinal")), "116.1");
    EXPECT_EQ(TextOf(Native("VDAZBack")), "296.1");
    // Two steps: the first at half the distance, 3937.9 / 2 rounded to 1969.0, the second at the
    // end point. Its values agree with the boxes above: 47° 22´ 23.7´´ is 47.4, 8° 30´ 34.6´´ is
    // 8.5, and the bearing is the 116.1 of VDAZFinal.
    EXPECT_EQ(TextOf(Native("Memo3")), "1969.0, 52.1, -35.5, 81.8\r\n3937.9, 47.4, 8.5, 116.1");
    EXPECT_TRUE(InFront(Native("StepGrp"), Native("Memo2")));
}
