// SPDX-License-Identifier: MIT
// Renders the two tab sheets of the main window to PNG files, without a
// display: the first after "Distance by Vincenty's Inverse" on the default
// positions, the second after the end-point command with 10 steps. Every
// command goes through the real widgets, as a user's clicks do.
//
// Usage: geomark_screenshots [directory]   (default: docs)
#include "Platform.h"
#include "QtApplication.h"
#include "QtFrontEnd.h"
#include "Startup.h"
#include "u_Geomark.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <QTabWidget>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

template <class T>
T& Widget(QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(name);
    if (!widget) {
        std::cerr << "no widget " << name << '\n';
        std::exit(EXIT_FAILURE);
    }
    return *widget;
}

bool Save(QWidget& window, const QString& path) {
    QApplication::processEvents();
    const bool saved = window.grab().save(path, "PNG");
    std::cerr << (saved ? "wrote " : "could not write ") << path.toStdString() << '\n';
    return saved;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString directory = argc > 1 ? QString(argv[1]) : QString("docs");
    const Geomark::TStartup units;
    Platform::SetRegionalSettings({".", ","});

    QtFrontEnd::Application application(argc, argv, "Geomark");
    u_Geomark::TForm1 Form1;
    QtFrontEnd::FormWindow window(Form1);
    window.show();

    Widget<QAbstractButton>(window, "VInverseBtn").click();
    bool saved = Save(window, directory + "/distance-tab.png");

    Widget<QTabWidget>(window, "PageControl1").setCurrentIndex(1);
    Widget<QAbstractButton>(window, "StepsGrpItem2").click();
    Widget<QAbstractButton>(window, "VDirectBtn").click();
    saved = Save(window, directory + "/end-point-tab.png") && saved;
    return saved ? EXIT_SUCCESS : EXIT_FAILURE;
}
