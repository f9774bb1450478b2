// SPDX-License-Identifier: MIT
// QtApplication: the Qt application object and the Qt side of the platform
// services, for a program body that includes no Qt header itself.
#pragma once

#include "Controls.h"
#include "Platform.h"

#include <functional>
#include <memory>
#include <string>

class QApplication;

namespace QtFrontEnd {

// The Qt side of the platform services while an object of this class lives:
// ShowMessage as a modal QMessageBox with one button, centred on the main
// window (FormWindow::MainWindow()), ProcessMessages as processing pending
// Qt events, and OpenUrl through QDesktopServices (http and https only; a
// failure is shown as Platform::UrlNotOpenedMessage). The previous services
// come back when it is destroyed, which must happen before the QApplication
// goes.
class PlatformServices : public Platform::FrontEndServices {
public:
    PlatformServices();
};

// The application object (Controls::TApplication): Qt's application with the
// program's name and icon, and the Qt platform services while it lives. The
// name is no display name, which Qt would append to every window title: the
// caption is the form's own. The icon is the one built into the program as
// the Qt resource files :/icons/<name in lower case>-<size>.png, else the
// desktop theme's.
class Application : public Controls::TApplication {
public:
    // argc and argv are the program's own; they must outlive the object.
    // name is the program's display name, and the name of its desktop entry
    // and icon in lower case.
    Application(int& argc, char** argv, const std::string& name);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    using TApplication::Run;
    int Run(Controls::TForm& form, const std::function<void()>& onFirstPaint) override;
    void Quit() override;

private:
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<PlatformServices> services_;
};

} // namespace QtFrontEnd
