// SPDX-License-Identifier: MIT
// The Qt front end on a real X server (Xvfb, started by the test's runner):
// what the window manager is told about the main window, read back from the
// X properties of its window. Offscreen windows keep no such properties.
#include "QtApplication.h"
#include "QtFrontEnd.h"
#include "u_Geomark.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Fontconfig keeps its configuration, and D-Bus (which Qt asks for the
// desktop's settings on X) a buffer, until the process ends; under
// LeakSanitizer that reads as leaks of those libraries, not of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace {

// A property of an X window as raw bytes, read through a connection of the
// test's own.
class XProperties {
public:
    XProperties() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~XProperties() { xcb_disconnect(connection_); }
    XProperties(const XProperties&) = delete;
    XProperties& operator=(const XProperties&) = delete;

    bool Connected() const { return !xcb_connection_has_error(connection_); }

    std::string Read(xcb_window_t window, const std::string& name) {
        const xcb_atom_t atom = Atom(name);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, window, atom,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                                   nullptr),
            &std::free);
        if (!reply) return {};
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return std::string(bytes, bytes + xcb_get_property_value_length(reply.get()));
    }

private:
    xcb_atom_t Atom(const std::string& name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_,
                                  xcb_intern_atom(connection_, 0,
                                                  static_cast<std::uint16_t>(name.size()),
                                                  name.c_str()),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    xcb_connection_t* connection_;
};

} // namespace

TEST(FormWindowOnX11, TheWindowManagerGetsTheExactCaptionAndTheBuiltInIcon) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "windowmanager_test";
    char* argv[] = {name, nullptr};
    QtFrontEnd::Application application(argc, argv, "Geomark");
    u_Geomark::TForm1 form;
    QtFrontEnd::FormWindow window(form);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    XProperties x;
    ASSERT_TRUE(x.Connected());
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Regression: Qt appended the application's display name to the title
    // ("Geomark   V4.0 — Geomark").
    EXPECT_EQ(x.Read(id, "_NET_WM_NAME"), "Geomark   V4.0");
    // Regression: the icon was found only once installed into the theme.
    EXPECT_FALSE(x.Read(id, "_NET_WM_ICON").empty());
}
