// SPDX-License-Identifier: MIT
#include "QtApplication.h"

#include "QtFrontEnd.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace QtFrontEnd {

// ---- Platform services -----------------------------------------------------------

PlatformServices::PlatformServices()
    : FrontEndServices(
          [](const std::string& text) {
              // Owned by the main window rather than the active one, which
              // is none while the window system has not yet given the
              // activation back after an earlier box.
              QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                              QString::fromStdString(text), QMessageBox::Ok,
                              FormWindow::MainWindow());
              // A quoted text that looks like markup is shown as it is.
              box.setTextFormat(Qt::PlainText);
              box.exec();
          },
          [] { QCoreApplication::processEvents(); },
          [](const std::string& url) {
              const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
              const bool web =
                  address.isValid() && (address.scheme() == "http" || address.scheme() == "https");
              if (!web || !QDesktopServices::openUrl(address))
                  Platform::ShowMessage(Platform::UrlNotOpenedMessage(url));
          }) {
}

// ---- Application -------------------------------------------------------------------

namespace {

// The program's icon at every size built into it, else the theme's.
QIcon ProgramIcon(const QString& name) {
    QIcon icon;
    const QDir icons(":/icons", name + "-*.png");
    for (const QString& file : icons.entryList())
        icon.addFile(icons.filePath(file));
    return icon.isNull() ? QIcon::fromTheme(name) : icon;
}

// Runs an action once, at the first paint of the widget it watches.
class FirstPaintWatcher : public QObject {
public:
    explicit FirstPaintWatcher(std::function<void()> action) : action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && action_) std::exchange(action_, {})();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

} // namespace

Application::Application(int& argc, char** argv, const std::string& name)
    : application_(std::make_unique<QApplication>(argc, argv)) {
    const QString programName = QString::fromStdString(name);
    QApplication::setApplicationName(programName);
    QApplication::setDesktopFileName(programName.toLower());
    QApplication::setWindowIcon(ProgramIcon(programName.toLower()));
    services_ = std::make_unique<PlatformServices>();
}

Application::~Application() {
    services_.reset();
}

int Application::Run(Controls::TForm& form, const std::function<void()>& onFirstPaint) {
    FormWindow window(form);
    FirstPaintWatcher watcher(onFirstPaint);
    if (onFirstPaint) window.installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}

void Application::Quit() {
    QTimer::singleShot(0, application_.get(), &QCoreApplication::quit);
}

} // namespace QtFrontEnd
