/*
 * Wraps a QApplication, gives the front end its message box, event pumping and link opening as
 * callbacks, and shows a form as the main window. The QApplication is made before the services and
 * outlives them. Run blocks in the event loop until it ends; Quit asks for that end.
 */
#include "QtApplication.h"

#include "QtFrontEnd.h"

#include <QApplication>
#include <QDesktopServices>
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
              QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                              QString::fromStdString(text), QMessageBox::Ok,
                              QApplication::activeWindow());
              box.exec();
          },
          [] { QCoreApplication::processEvents(); },
          [](const std::string& url) {
              const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
              // Other schemes, such as file:, are dropped silently, so text from the program
              // cannot launch local handlers.
              if (address.isValid() && (address.scheme() == "http" || address.scheme() == "https"))
                  QDesktopServices::openUrl(address);
          }) {
}

// ---- Application -------------------------------------------------------------------

namespace {

// Runs an action once, at the first paint of the widget it watches.
class FirstPaintWatcher : public QObject {
public:
    explicit FirstPaintWatcher(std::function<void()> action) : action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The exchange empties action_ before the call, so a paint arriving while the action runs
        // cannot start it again.
        if (event->type() == QEvent::Paint && action_) std::exchange(action_, {})();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

} // namespace

// QApplication keeps the reference to argc, so argc and argv must outlive this object.
Application::Application(int& argc, char** argv, const std::string& name)
    : application_(std::make_unique<QApplication>(argc, argv)) {
    QApplication::setApplicationName(QString::fromStdString(name));
    QApplication::setApplicationDisplayName(QString::fromStdString(name));
    QApplication::setDesktopFileName(QString::fromStdString(name).toLower());
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromStdString(name).toLower()));
    services_ = std::make_unique<PlatformServices>();
}

Application::~Application() {
    services_.reset();
}

int Application::Run(Controls::TForm& form, const std::function<void()>& onFirstPaint) {
    FormWindow window(form);
    FirstPaintWatcher watcher(onFirstPaint);
    // Installed before show, so the first paint cannot be missed.
    if (onFirstPaint) window.installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}

void Application::Quit() {
    // The zero timer fires from the event loop, so a Quit made before exec starts still counts.
    QTimer::singleShot(0, application_.get(), &QCoreApplication::quit);
}

} // namespace QtFrontEnd
