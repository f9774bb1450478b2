// SPDX-License-Identifier: MIT
// Win32Application: the application object of the Windows program, of the
// same shape as the Qt front end's (QtApplication.h): it shows a form as the
// main window (TWin32Form) with the Win32 platform services and runs the
// message loop, so that a program body includes no window code of its own.
#pragma once

#include "Controls.h"
#include "Win32Platform.h"

#include <functional>

namespace Win32Front {

class Application {
public:
    // instance and showCommand are the program's own, as wWinMain gets them.
    Application(HINSTANCE instance, int showCommand);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Shows form as the main window and runs the message loop until the
    // window is closed or Quit is called; returns the loop's exit status.
    // onFirstPaint, when given, runs once the window has first been painted.
    int Run(Controls::TForm& form, const std::function<void()>& onFirstPaint = {});

    // Ends the message loop once the current message has been handled.
    void Quit();

private:
    HINSTANCE instance_;
    int showCommand_;
};

} // namespace Win32Front
