// Program body Geomark: starts the platform and the units, shows the main
// window Form1 and runs the message loop; when the window is closed the units
// finish in the reverse order.
//
// With the environment variable GEOMARK_MEASURE_STARTUP set, the program
// writes to standard error how long it took from the process's start to the
// window's first paint, and closes.
#include "BigIntegers.h"
#include "MathsLib.h"
#include "Platform.h"
#include "QtFrontEnd.h"
#include "u_Geomark.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Milliseconds since the process started, from the start time that Linux
// keeps in clock ticks since boot (a resolution of 10 ms).
double MillisecondsSinceProcessStart() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // Field 22, counted after the command name's closing parenthesis (field 2).
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double startMs = std::stod(field) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 -
           startMs;
}

// Reports the first paint of the window and closes the program.
class StartupReporter : public QObject {
public:
    explicit StartupReporter(std::chrono::steady_clock::time_point mainEntered)
        : mainEntered_(mainEntered) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            const std::chrono::duration<double, std::milli> sinceMain =
                std::chrono::steady_clock::now() - mainEntered_;
            std::cerr << "window shown " << MillisecondsSinceProcessStart()
                      << " ms after process start (" << sinceMain.count()
                      << " ms after main was entered)\n";
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::chrono::steady_clock::time_point mainEntered_;
    bool reported_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    const auto mainEntered = std::chrono::steady_clock::now();
    Platform::LoadRegionalSettings();
    BigIntegers::Initialize();
    MathsLib::Initialize();

    int status = 0;
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName("Geomark");
        QApplication::setApplicationDisplayName("Geomark");
        QApplication::setDesktopFileName("geomark");
        QApplication::setWindowIcon(QIcon::fromTheme("geomark"));
        QtFrontEnd::PlatformServices services;
        u_Geomark::TForm1 Form1;
        QtFrontEnd::FormWindow window(Form1);
        StartupReporter reporter(mainEntered);
        if (std::getenv("GEOMARK_MEASURE_STARTUP")) window.installEventFilter(&reporter);
        window.show();
        status = QApplication::exec();
    }

    MathsLib::Finalize();
    BigIntegers::Finalize();
    return status;
}
