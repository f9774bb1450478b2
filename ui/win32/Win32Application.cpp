// SPDX-License-Identifier: MIT
// Win32Application: a form run as the main window of the Windows program.
#include "Win32Application.h"

#include "Win32Form.h"

namespace Win32Front {

Application::Application(HINSTANCE instance, int showCommand)
    : instance_(instance), showCommand_(showCommand) {
}

int Application::Run(Controls::TForm& form, const std::function<void()>& onFirstPaint) {
    TWin32Form window(form, instance_);
    PlatformServices services(window.Handle());
    window.Show(showCommand_); // paints the window before it returns
    if (onFirstPaint) onFirstPaint();
    return RunMessageLoop();
}

void Application::Quit() {
    PostQuitMessage(0);
}

} // namespace Win32Front
