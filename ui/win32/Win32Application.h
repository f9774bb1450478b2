// SPDX-License-Identifier: MIT
// Win32Application: the application object of the Windows program
// (Controls::TApplication, as the Qt front end's): it shows a form as the
// main window (TWin32Form) with the Win32 platform services and runs the
// message loop, so that a program body includes no window code of its own.
#pragma once

#include "Controls.h"
#include "Win32Platform.h"

#include <functional>

namespace Win32Front {

class Application : public Controls::TApplication {
public:
    // instance and showCommand are the program's own, as wWinMain gets them.
    Application(HINSTANCE instance, int showCommand);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    using TApplication::Run;
    int Run(Controls::TForm& form, const std::function<void()>& onFirstPaint) override;
    void Quit() override;

private:
    HINSTANCE instance_;
    int showCommand_;
};

} // namespace Win32Front
