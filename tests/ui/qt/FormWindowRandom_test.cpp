// SPDX-License-Identifier: MIT
// The Qt front end at random: the real widgets of Form1 on the offscreen
// platform, driven by seeded random sequences of what a user does: typing and
// pasting (short valid texts, long pasted texts, bytes that are not UTF-8, the
// separators °, ´, ′ and ″), clicking buttons, radio items and the credit
// line, and switching tabs, with every message box answered. Widgets are found
// by their object names (the controls' names) only.
//
// After every action the window fuzzer's invariants hold (Form1Invariants.h):
// no result box and no route row shows nan or inf, an input whose text or
// item changed leaves its tab's results empty, and every edit box shows its
// control's text. A hang stops the test at its ctest timeout.
#include "Form1Invariants.h"
#include "PlatformFixtures.h"
#include "QtFrontEnd.h"
#include "u_Geomark.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

using Form1Invariants::ShowsNanOrInf;

// Fontconfig keeps its configuration until the process ends; under
// LeakSanitizer that reads as a leak of the font library, not of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

constexpr std::uint64_t Seeds[] = {20261224, 1, 2, 3, 4, 5, 6, 7};
constexpr int ActionsPerSequence = 150;

const char* const Edits[] = {"Loc1Lat", "Loc1Lon", "Loc2lat", "Loc2Lon",   "B12I",
                             "B12F",    "B21I",    "VDLat1",  "VDLon1",    "Az12edt",
                             "Distedt", "VDLat2",  "VDLon2",  "VDAZFinal", "VDAZBack"};
const char* const Buttons[] = {"SphereBtn", "EllispeBtn", "VInverseBtn",
                               "Button1",   "VDirectBtn", "NGISDirectBtn"};
const char* const RadioGroups[] = {"UnitsGrp", "VDUnits", "NavModeGrp", "StepsGrp"};

// Texts the commands accept, and texts at their edges: the poles, the 180°
// meridian, the separators of degrees, minutes and seconds, huge values.
const char* const SampleTexts[] = {
    "40:40:11N", "73:56:38W",   "47:22:00N", "8:32:00E", "40:40:1", "53.3267", "3937.945",
    "3937,945",  "0",           "90",        "-90",      "180",     "-180",    "179.7",
    "45°30´15″", "45° 30′ 15″", "12°",       "30´",      "15″N",    "1e400",   "-1e400",
    "20000",     "0.001",       "1e-12",     "abc",      "",        "N40E",    "89.9999999"};

QApplication& Application() {
    static int argc = 1;
    static char name[] = "formwindow_random_test";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        QApplication::setApplicationDisplayName("Geomark");
        return created;
    }();
    return *application;
}

// Answers every message box that opens while it lives.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++answered_;
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer_.start();
    }
    int Answered() const { return answered_; }

private:
    QTimer timer_;
    int answered_ = 0;
};

// Keeps the web addresses the credit line asks for, so that no browser starts.
class UrlRecorder {
public:
    UrlRecorder()
        : previous_(
              Platform::SetUrlOpener([this](const std::string& url) { urls_.push_back(url); })) {}
    ~UrlRecorder() { Platform::SetUrlOpener(std::move(previous_)); }
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;

private:
    std::vector<std::string> urls_;
    Platform::UrlOpener previous_;
};

// Types text key by key; QTest::keyClicks knows ASCII keys only.
void KeyIn(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class FormWindowRandomTest : public ::testing::TestWithParam<std::uint64_t> {
protected:
    QApplication& application = Application();
    TestSupport::RegionalScope regional{"."};
    QtFrontEnd::PlatformServices services;
    UrlRecorder urls;
    MessageBoxAnswerer answerer;
    u_Geomark::TForm1 form;
    QtFrontEnd::FormWindow window{form};
    std::mt19937_64 random{GetParam()};

    void SetUp() override {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    template <class T>
    T* Find(const std::string& name) {
        T* widget = window.findChild<T*>(QString::fromStdString(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    std::size_t Below(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    }
    template <class T, std::size_t N>
    const T& PickFrom(const T (&choices)[N]) {
        return choices[Below(N)];
    }
    // One of the named widgets that the user can reach now, or nullptr.
    template <class T, std::size_t N>
    T* PickReachable(const char* const (&names)[N], bool (*usable)(const T&)) {
        std::vector<T*> reachable;
        for (const char* name : names)
            if (T* widget = Find<T>(name); widget->isVisible() && usable(*widget))
                reachable.push_back(widget);
        return reachable.empty() ? nullptr : reachable[Below(reachable.size())];
    }

    // An action, its description, and the input it may change, if any.
    struct Action {
        std::string description;
        std::string input;
        std::function<void()> perform = [] {};
    };

    Action Next() {
        switch (Below(5)) {
        case 0:
        case 1:
            return Type();
        case 2:
            return ClickButton();
        case 3:
            return ChooseRadioItem();
        default:
            return Below(4) == 0 ? ClickCreditLine() : SwitchTab();
        }
    }

    Action Type() {
        QLineEdit* edit =
            PickReachable<QLineEdit>(Edits, [](const QLineEdit& e) { return !e.isReadOnly(); });
        if (!edit) return {"nothing to type into", ""};
        const std::string name = edit->objectName().toStdString();
        const QString text = TextToType();
        const bool replace = Below(2) == 0; // else added at the end
        return {(replace ? "replace " : "extend ") + name + " with \"" + text.toStdString() + "\"",
                name, [edit, text, replace] {
                    if (replace) {
                        edit->selectAll();
                        QTest::keyClick(edit, Qt::Key_Delete);
                    } else {
                        QTest::keyClick(edit, Qt::Key_End);
                    }
                    if (text.size() > 40) { // pasted
                        QApplication::clipboard()->setText(text);
                        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                    } else {
                        KeyIn(edit, text);
                    }
                }};
    }

    QString TextToType() {
        switch (Below(5)) {
        case 0:
        case 1:
            return QString::fromUtf8(PickFrom(SampleTexts));
        case 2: { // a long pasted text of digits, separators and letters
            static const QString pieces[] = {"1", "9", "0", ".", ",", ":", "°", "´",
                                             "″", "′", " ", "-", "e", "N", "W", "x"};
            QString text;
            for (std::size_t i = 0, n = 41 + Below(2000); i < n; ++i)
                text += PickFrom(pieces);
            return text;
        }
        case 3: { // bytes that are not all UTF-8, as Qt decodes them
            std::string bytes;
            for (std::size_t i = 0, n = 1 + Below(60); i < n; ++i)
                bytes += static_cast<char>(Below(256));
            return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        }
        default: { // a lone surrogate inside an angle
            QString text = "40:40";
            text += QChar(static_cast<char16_t>(0xD800 + Below(0x800)));
            return text + "11N";
        }
        }
    }

    Action ClickButton() {
        QAbstractButton* button =
            PickReachable<QAbstractButton>(Buttons, [](const QAbstractButton&) { return true; });
        if (!button) return {"no button to click", ""};
        return {"click " + button->objectName().toStdString(), "",
                [button] { QTest::mouseClick(button, Qt::LeftButton); }};
    }

    Action ChooseRadioItem() {
        QWidget* box = PickReachable<QWidget>(RadioGroups, [](const QWidget&) { return true; });
        if (!box) return {"no radio group to choose in", ""};
        const std::string group = box->objectName().toStdString();
        std::vector<QAbstractButton*> items;
        while (auto* item = window.findChild<QAbstractButton*>(
                   QString::fromStdString(group + "Item" + std::to_string(items.size()))))
            items.push_back(item);
        EXPECT_FALSE(items.empty()) << group;
        if (items.empty()) return {"no items in " + group, ""};
        QAbstractButton* item = items[Below(items.size())];
        return {"click " + item->objectName().toStdString(), group,
                [item] { QTest::mouseClick(item, Qt::LeftButton); }};
    }

    Action SwitchTab() {
        QTabBar* bar = Find<QTabWidget>("PageControl1")->tabBar();
        const int page = static_cast<int>(Below(static_cast<std::size_t>(bar->count())));
        return {"show page " + std::to_string(page), "", [bar, page] {
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
                }};
    }

    Action ClickCreditLine() {
        QLabel* credit = Find<QLabel>("StaticText1");
        return {"click StaticText1", "", [credit] { QTest::mouseClick(credit, Qt::LeftButton); }};
    }

    // What an input holds: an edit's text, or the checked item of a group.
    std::string StateOf(const std::string& input) {
        if (input.empty()) return "";
        if (auto* edit = window.findChild<QLineEdit*>(QString::fromStdString(input)))
            return edit->text().toStdString();
        return CheckedItem(input);
    }
    std::string CheckedItem(const std::string& group) {
        for (int i = 0;; ++i) {
            auto* item = window.findChild<QAbstractButton*>(
                QString::fromStdString(group + "Item" + std::to_string(i)));
            if (!item) return "none";
            if (item->isChecked()) return std::to_string(i);
        }
    }

    void CheckInvariants(const Action& action, const std::string& before,
                         const std::string& trail) {
        for (const std::string& name : Form1Invariants::ResultBoxes) {
            const std::string shown = Find<QLineEdit>(name)->text().toStdString();
            EXPECT_FALSE(ShowsNanOrInf(shown)) << name << " \"" << shown << "\"" << trail;
        }
        const QString rows = Find<QPlainTextEdit>("Memo3")->toPlainText();
        EXPECT_FALSE(ShowsNanOrInf(rows.toStdString())) << "a route row" << trail;
        if (!action.input.empty() && StateOf(action.input) != before) {
            for (const std::string& result : Form1Invariants::ResultsOf(action.input))
                EXPECT_EQ(Find<QLineEdit>(result)->text().toStdString(), "")
                    << result << " after a change of " << action.input << trail;
        }
        for (const char* name : Edits)
            EXPECT_EQ(Find<QLineEdit>(name)->text().toStdString(), form.Find(name)->Text())
                << name << " shows its control's text" << trail;
    }
};

} // namespace

TEST_P(FormWindowRandomTest, RandomActionsKeepTheWindowsInvariants) {
    std::string trail = "\n  seed " + std::to_string(GetParam());
    for (int i = 0; i < ActionsPerSequence && !HasFailure(); ++i) {
        const Action action = Next();
        trail += "\n  " + action.description.substr(0, 200);
        const std::string before = StateOf(action.input);
        action.perform();
        CheckInvariants(action, before, trail);
    }
    std::cout << "seed " << GetParam() << ": " << answerer.Answered() << " message boxes answered\n"
              << trail << "\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, FormWindowRandomTest, ::testing::ValuesIn(Seeds));
