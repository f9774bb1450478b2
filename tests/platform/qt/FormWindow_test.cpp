// The Qt front end on the offscreen platform: the real widgets of Form1,
// driven by keyboard and mouse events, with message boxes answered by the
// test.
#include "PlatformFixtures.h"
#include "QtFrontEnd.h"
#include "u_Geomark.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

using TestSupport::RegionalScope;
using Texts = std::vector<std::string>;

// Fontconfig keeps its configuration until the process ends; under
// LeakSanitizer that reads as a leak of the font library, not of ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this function by its fixed name and leaves out leaks whose call stack
    // matches the pattern.
    return "leak:libfontconfig.so\n";
}

namespace {

// Qt allows one QApplication per process, so all tests share this one, made on first use and never
// deleted. QApplication keeps a reference to argc and the pointer argv, which is why they are
// static.
QApplication& Application() {
    static int argc = 1;
    static char name[] = "formwindow_test";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        // Qt picks its platform plugin in the QApplication constructor, so the variable must be
        // set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        QApplication::setApplicationDisplayName("Geomark");
        return created;
    }();
    return *application;
}

// Answers every message box that opens while it lives, keeping its text.
class MessageBoxAnswerer {
public:
    // A modal box holds up the call that opened it in an event loop of its own. The timer fires
    // inside that loop and presses OK, which lets the test go on. The object must therefore exist
    // before the action that opens a box.
    MessageBoxAnswerer() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The text is taken before the click, since the click closes the box.
                answered_.push_back(box->text().toStdString());
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            }
        });
        timer_.start();
    }
    const Texts& Answered() const { return answered_; }

private:
    QTimer timer_;
    Texts answered_;
};

class FormWindowTest : public ::testing::Test {
protected:
    // The order of these members matters: the application must exist before any widget, and the
    // decimal mark is set before the form is made. The window refers to the form, so it is
    // declared after it and destroyed before it.
    QApplication& application = Application();
    RegionalScope regional{"."};
    QtFrontEnd::PlatformServices services;
    u_Geomark::TForm1 form;
    QtFrontEnd::FormWindow window{form};

    void SetUp() override {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    template <class T>
    T* Find(const char* name) {
        T* widget = window.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    std::string Shown(const char* name) { return Find<QLineEdit>(name)->text().toStdString(); }
    // A radio button is found under its group's name followed by Item and its index from 0, as in
    // UnitsGrpItem0.
    void Click(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }
    // Goes through key events so that the edit reports its changes as it does for a user: once for
    // the deletion of any old text and then for each character.
    void Retype(const char* name, const QString& text) {
        auto* edit = Find<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
};

} // namespace

TEST_F(FormWindowTest, EveryControlIsARealWidgetNamedAfterIt) {
    EXPECT_EQ(window.objectName(), "Form1");
    EXPECT_EQ(window.windowTitle(), "Geomark   V4.0");
    EXPECT_EQ(window.size(), QSize(944, 572));
    for (const Controls::TControl* control : form.All()) {
        QWidget* widget = window.WidgetOf(*control);
        ASSERT_NE(widget, nullptr) << control->Name();
        EXPECT_EQ(widget->objectName().toStdString(), control->Name());
    }
    auto* tabs = Find<QTabWidget>("PageControl1");
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Qt reads a single ampersand in a tab title as a shortcut mark; a doubled one is shown as one
    // ampersand.
    EXPECT_EQ(tabs->tabText(1), "   End point from point, bearing && distance  ");
    EXPECT_TRUE(Find<QLineEdit>("VIDist")->isReadOnly());
    EXPECT_FALSE(Find<QLineEdit>("VDAZFinal")->isReadOnly());
    EXPECT_FALSE(Find<QWidget>("Panel1")->isVisible());
    // Until a result is written, the box shows its own name as its designed text.
    EXPECT_EQ(Shown("B12I"), "B12I");
    EXPECT_EQ(Find<QPlainTextEdit>("Memo3")->toPlainText().toStdString(), "Memo3");
    auto* credit = Find<QLabel>("StaticText1");
    EXPECT_TRUE(credit->font().underline());
    EXPECT_EQ(credit->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(FormWindowTest, TabKeyFollowsTheDesignedOrder) {
    // Keyboard focus is given only within an active window, so the walk waits for that.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Tab passes over hidden widgets, so the panel has to be visible before the walk starts.
    Click("VInverseBtn"); // shows the bearing panel
    Find<QWidget>("Loc1Lat")->setFocus();
    Texts visited;
    // Each press goes to the widget that has the focus at that moment, and the name is noted after
    // the move, so Loc1Lat itself is not in the list. Tab must leave Memo1 rather than be typed
    // into it, and the radio group counts as one stop.
    for (int i = 0; i < 13; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(visited,
              (Texts{"Memo1", "UnitsGrpItem0", "SphereBtn", "Loc1Lon", "Loc2lat", "Loc2Lon",
                     "EllispeBtn", "VInverseBtn", "B12I", "B12F", "B21I", "VIDist", "Button1"}));
}

TEST_F(FormWindowTest, VincentyThroughTheButtonFillsTheBoxesAndTypingEmptiesThem) {
    Click("VInverseBtn");
    EXPECT_TRUE(Find<QWidget>("Panel1")->isVisible());
    EXPECT_EQ(Shown("VIDist"), "3937.9 Miles");
    EXPECT_EQ(Shown("B12I"), "53.3");
    EXPECT_EQ(Shown("B12F"), "116.1");
    EXPECT_EQ(Shown("B21I"), "296.1");

    // End moves the cursor behind the text, so the space is appended. Even a blank counts as an
    // edit and makes the shown results stale.
    QTest::keyClick(Find<QLineEdit>("Loc1Lat"), Qt::Key_End);
    QTest::keyClicks(Find<QLineEdit>("Loc1Lat"), " ");
    EXPECT_EQ(form.Loc1Lat.Text(), "40:40:11N ");
    for (const char* box : {"VIDist", "B12I", "B12F", "B21I"})
        EXPECT_EQ(Shown(box), "") << box;
    // Typing clears the results but does not hide the panel again.
    EXPECT_TRUE(Find<QWidget>("Panel1")->isVisible());
}

TEST_F(FormWindowTest, RejectedTextShowsTwoMessageBoxesThatTheUserAnswers) {
    MessageBoxAnswerer answerer;
    Retype("Loc1Lat", "40:4x:11N");
    Click("SphereBtn");
    // One click gives two boxes in this order: first the field that failed, then which input it
    // belongs to. No distance is written after that.
    EXPECT_EQ(answerer.Answered(), (Texts{"Invalid character in minutes field in string 40:4x:11N",
                                          "Format error in Latitude #1"}));
    EXPECT_EQ(Shown("VIDist"), "");
}

TEST_F(FormWindowTest, FaultInAHandlerIsShownAndTheWindowStaysUsable) {
    MessageBoxAnswerer answerer;
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    EXPECT_EQ(form.PageControl1.ActivePageIndex(), 1);
    Click("NavModeGrpItem1");
    Click("StepsGrpItem1");
    // Bearing 0 from latitude 89 leads due north, where the pole is only about 69 miles away, so a
    // distance of 1000 runs past it.
    Retype("VDLat1", "89");
    Retype("Az12edt", "0");
    Retype("Distedt", "1000");
    Click("VDirectBtn"); // a rhumb line through the pole has no end point
    ASSERT_EQ(answerer.Answered().size(), 1u);
    EXPECT_EQ(Shown("VDLat2"), "");

    Retype("VDLat1", "40:40:1");
    Retype("Az12edt", "53.3267");
    Retype("Distedt", "3937.945");
    Click("NavModeGrpItem0");
    Click("VDirectBtn");
    // Still the one box from the failed run: the second calculation must finish without a message.
    EXPECT_EQ(answerer.Answered().size(), 1u);
    EXPECT_EQ(Shown("VDAZFinal"), "116.1");
    EXPECT_EQ(Shown("VDLat2"), " 47° 22´  23.7´´");
}

TEST_F(FormWindowTest, StepsComeInFrontOfTheHelpWithTheirRows) {
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // Qt paints siblings in the order of their parent's child list, so the one with the higher
    // index lies on top. Raising a widget moves it to the end of that list.
    const auto inFront = [this](const char* upper, const char* lower) {
        const QObjectList& stack = Find<QWidget>("TabSheet2")->children();
        return stack.indexOf(Find<QWidget>(upper)) > stack.indexOf(Find<QWidget>(lower));
    };
    EXPECT_TRUE(inFront("Memo2", "StepGrp"));
    Click("StepsGrpItem1");
    Click("NGISDirectBtn");
    EXPECT_TRUE(inFront("StepGrp", "Memo2"));
    // Each row holds distance, latitude, longitude and bearing, as the label says. The first row
    // is the halfway point: half of 3937.9 is about 1969.0.
    EXPECT_EQ(Find<QPlainTextEdit>("Memo3")->toPlainText().toStdString(),
              "1969.0, 52.1, -35.5, 81.8\n3937.9, 47.4, 8.5, 116.1");
    EXPECT_EQ(Find<QLabel>("Label21")->text(),
              "Great Circle Route steps: Dist, Lat, Long, Bearing");
    // Choosing no steps is not enough by itself here; the next calculation is run before the help
    // is expected in front again.
    Click("StepsGrpItem0");
    Click("VDirectBtn");
    EXPECT_TRUE(inFront("Memo2", "StepGrp"));
}
