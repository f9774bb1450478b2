// Program body Geomark of the 32-bit Windows program: starts the platform and
// the units, shows the main window Form1 with native Windows controls and
// runs the message loop; when the window is closed the units finish in the
// reverse order.
#include "BigIntegers.h"
#include "MathsLib.h"
#include "Platform.h"
#include "u_Geomark.h"
#include "Win32Form.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    Platform::LoadRegionalSettings();
    BigIntegers::Initialize();
    MathsLib::Initialize();

    int status = 0;
    {
        u_Geomark::TForm1 Form1;
        Win32Front::TWin32Form window(Form1, instance);
        Win32Front::PlatformServices services(window.Handle());
        window.Show(showCommand);
        status = Win32Front::RunMessageLoop();
    }

    MathsLib::Finalize();
    BigIntegers::Finalize();
    return status;
}
