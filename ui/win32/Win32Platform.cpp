// SPDX-License-Identifier: MIT
#include "Win32Platform.h"

#include <shellapi.h>

#include <utility>

namespace Win32Front {

namespace {

// The caption of every message box: the program's name.
constexpr const wchar_t* MessageCaption = L"Geomark";

KeyPreview& Preview() {
    static KeyPreview preview;
    return preview;
}

// A message box stands centred on its owner rather than on the screen: a
// hook moves the first window activated after it is set, the box, there.
struct CentringHook {
    HHOOK hook = nullptr;
    HWND owner = nullptr;
};

CentringHook& Centring() {
    static CentringHook centring;
    return centring;
}

LRESULT CALLBACK CentreOnOwner(int code, WPARAM wParam, LPARAM lParam) {
    CentringHook& centring = Centring();
    if (code == HCBT_ACTIVATE && centring.hook) {
        HWND box = reinterpret_cast<HWND>(wParam);
        RECT place, owner;
        if (GetWindowRect(box, &place) && GetWindowRect(centring.owner, &owner))
            SetWindowPos(box, nullptr, (owner.left + owner.right - (place.right - place.left)) / 2,
                         (owner.top + owner.bottom - (place.bottom - place.top)) / 2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        UnhookWindowsHookEx(std::exchange(centring.hook, nullptr));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void ShowCentredMessageBox(HWND owner, const std::string& text) {
    CentringHook& centring = Centring();
    centring.owner = owner;
    centring.hook = SetWindowsHookExW(WH_CBT, CentreOnOwner, nullptr, GetCurrentThreadId());
    MessageBoxW(owner, Widen(text).c_str(), MessageCaption, MB_OK);
    if (centring.hook) UnhookWindowsHookEx(std::exchange(centring.hook, nullptr));
}

void Deliver(const MSG& msg) {
    if (Preview() && Preview()(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

} // namespace

std::wstring Widen(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

PlatformServices::PlatformServices(HWND mainWindow)
    : FrontEndServices(
          [mainWindow](const std::string& text) { ShowCentredMessageBox(mainWindow, text); },
          ProcessPendingMessages,
          [mainWindow](const std::string& url) {
              // ShellExecuteW returns a value above 32 when it succeeds.
              const auto opened = reinterpret_cast<INT_PTR>(ShellExecuteW(
                  mainWindow, L"open", Widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
              if (opened <= 32) Platform::ShowMessage(Platform::UrlNotOpenedMessage(url));
          }) {
}

KeyPreview SetKeyPreview(KeyPreview preview) {
    return std::exchange(Preview(), std::move(preview));
}

void ProcessPendingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Deliver(msg);
    }
}

int RunMessageLoop() {
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got == -1) return -1;
        Deliver(msg);
    }
}

} // namespace Win32Front
