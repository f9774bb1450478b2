// SPDX-License-Identifier: MIT
// Program body Geomark of the 32-bit Windows program: starts the platform and
// the units, shows the main window Form1 with native Windows controls and
// runs the message loop; when the window is closed the units finish in the
// reverse order.
#include "Startup.h"
#include "u_Geomark.h"
#include "Win32Application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    const Geomark::TStartup units;
    Win32Front::Application application(instance, showCommand);
    u_Geomark::TForm1 Form1;
    return application.Run(Form1);
}
