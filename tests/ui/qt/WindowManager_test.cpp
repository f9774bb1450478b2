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
#include <cstring>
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

// A property of 32-bit items as those items.
std::vector<std::uint32_t> Words(const std::string& bytes) {
    std::vector<std::uint32_t> words(bytes.size() / sizeof(std::uint32_t));
    std::memcpy(words.data(), bytes.data(), words.size() * sizeof(std::uint32_t));
    return words;
}

// The Motif window manager hints: which of them are set, and the functions
// the window allows.
constexpr std::size_t MotifFlags = 0, MotifFunctions = 1;
constexpr std::uint32_t MotifFunctionsSet = 1, MotifMinimise = 1 << 3, MotifMaximise = 1 << 4;
// The ICCCM size hints: which of them are set, then the minimum and maximum
// sizes at words 5 to 8.
constexpr std::uint32_t MinimumSizeSet = 1 << 4, MaximumSizeSet = 1 << 5;

} // namespace

TEST(FormWindowOnX11, TheWindowManagerGetsTheCaptionIconAndFixedSize) {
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

    // Regression: the window manager was offered to maximise the window of
    // fixed size; like the Windows program it may only minimise it.
    const std::vector<std::uint32_t> motif = Words(x.Read(id, "_MOTIF_WM_HINTS"));
    ASSERT_GE(motif.size(), 2u);
    EXPECT_TRUE(motif[MotifFlags] & MotifFunctionsSet);
    EXPECT_TRUE(motif[MotifFunctions] & MotifMinimise);
    EXPECT_FALSE(motif[MotifFunctions] & MotifMaximise);
    const std::vector<std::uint32_t> size = Words(x.Read(id, "WM_NORMAL_HINTS"));
    ASSERT_GE(size.size(), 9u);
    EXPECT_EQ(size[0] & (MinimumSizeSet | MaximumSizeSet), MinimumSizeSet | MaximumSizeSet);
    EXPECT_EQ((std::vector<std::uint32_t>(size.begin() + 5, size.begin() + 9)),
              (std::vector<std::uint32_t>{944, 572, 944, 572}));
}
