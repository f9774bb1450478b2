// SPDX-License-Identifier: MIT
// The platform services on Windows: UTF-8 text to and from the UTF-16 of the
// ...W functions, the message box, processing pending messages, opening a
// web address with the shell, and the message loop of the program.
#pragma once

#include "Platform.h"

#ifndef NOMINMAX
#define NOMINMAX // MinGW's C++ library defines it already
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace Win32Front {

// UTF-8 text as UTF-16; an invalid byte becomes U+FFFD.
std::wstring Widen(std::string_view text);

// UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view text);

// Routes Platform::ShowMessage to a modal MessageBoxW with one OK button
// owned by the main window and centred on it, Platform::ProcessMessages to a
// PeekMessage loop and Platform::OpenUrl to the shell's "open" verb with the
// main window as owner (a failure shown as Platform::UrlNotOpenedMessage),
// for the life of the object; the previous services come back after.
class PlatformServices : public Platform::FrontEndServices {
public:
    explicit PlatformServices(HWND mainWindow);
};

// A hook for keys the window handles before the focused control sees them
// (the Tab key); returns true when it has handled msg.
using KeyPreview = std::function<bool(const MSG& msg)>;

// Sets the preview that RunMessageLoop and ProcessPendingMessages apply to
// every message and returns the previous one; an empty one for none.
KeyPreview SetKeyPreview(KeyPreview preview);

// Handles every message waiting in this thread's queue and returns. A WM_QUIT
// found there is posted again for the message loop to see.
void ProcessPendingMessages();

// Runs the thread's message loop until WM_QUIT; returns its exit code (-1
// when the loop fails).
int RunMessageLoop();

} // namespace Win32Front
