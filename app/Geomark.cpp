// SPDX-License-Identifier: MIT
// Program body Geomark: starts the platform and the units, shows the main
// window Form1 and runs the message loop; when the window is closed the units
// finish in the reverse order.
//
// With the environment variable GEOMARK_MEASURE_STARTUP set, the program
// writes to standard error how long it took from the process's start to the
// window's first paint, and closes.
#include "QtApplication.h"
#include "Startup.h"
#include "u_Geomark.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Milliseconds since the process started, from the start time that Linux
// keeps in clock ticks since boot (a resolution of 10 ms).
double MillisecondsSinceProcessStart() {
    std::ifstream statFile("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(statFile)),
                           std::istreambuf_iterator<char>());
    // Field 22, counted on from the command name's closing parenthesis
    // (field 2), which may itself hold blanks.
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

} // namespace

int main(int argc, char* argv[]) {
    const auto mainEntered = std::chrono::steady_clock::now();
    const Geomark::TStartup units;
    QtFrontEnd::Application application(argc, argv, "Geomark");
    u_Geomark::TForm1 Form1;
    std::function<void()> reportStartup;
    if (std::getenv("GEOMARK_MEASURE_STARTUP"))
        reportStartup = [&application, mainEntered] {
            const std::chrono::duration<double, std::milli> sinceMain =
                std::chrono::steady_clock::now() - mainEntered;
            std::cerr << "window shown " << MillisecondsSinceProcessStart()
                      << " ms after process start (" << sinceMain.count()
                      << " ms after main was entered)\n";
            application.Quit();
        };
    return application.Run(Form1, reportStartup);
}
