// SPDX-License-Identifier: MIT
// The Qt front end on the offscreen platform: the real widgets of Form1,
// driven by keyboard and mouse events, with message boxes answered by the
// test.
#include "Form1Design.h"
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
#include <QScreen>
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
    return "leak:libfontconfig.so\n";
}

namespace {

// The program's own application object, as the program body makes it, for
// the whole run.
QtFrontEnd::Application& Application() {
    static int argc = 1;
    static char name[] = "formwindow_test";
    static char* argv[] = {name, nullptr};
    static QtFrontEnd::Application* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QtFrontEnd::Application(argc, argv, "Geomark");
    }();
    return *application;
}

// Answers every message box that opens while it lives, keeping its text and
// how far its centre stood from the centre of the window it belongs over.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(const QWidget* window = nullptr) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, window] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                answered_.push_back(box->text().toStdString());
                fits_.push_back(box->screen()->availableGeometry().contains(box->frameGeometry()));
                if (window)
                    offCentre_.push_back(
                        (box->frameGeometry().center() - window->frameGeometry().center())
                            .manhattanLength());
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            }
        });
        timer_.start();
    }
    const Texts& Answered() const { return answered_; }
    const std::vector<int>& OffCentre() const { return offCentre_; }
    // Whether each box stood wholly on its screen.
    const std::vector<bool>& Fits() const { return fits_; }

private:
    QTimer timer_;
    Texts answered_;
    std::vector<bool> fits_;
    std::vector<int> offCentre_;
};

class FormWindowTest : public ::testing::Test {
protected:
    QtFrontEnd::Application& application = Application();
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
    void Click(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }
    void Retype(const char* name, const QString& text) {
        auto* edit = Find<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // The names of the widgets that the Tab key visits, from one widget on,
    // up to and including the first that comes round again.
    Texts TabCycle(const char* from) {
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        Find<QWidget>(from)->setFocus();
        Texts visited;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Qt's own inner widgets (the tab bar of a tab widget) stand for
            // the control that holds them.
            QWidget* focus = QApplication::focusWidget();
            while (focus->objectName().startsWith("qt_"))
                focus = focus->parentWidget();
            visited.push_back(focus->objectName().toStdString());
            if (visited.back() == from) break;
        }
        return visited;
    }
    // The index of the character at the inner left edge of an edit: 0 when
    // the box shows the start of its text.
    int FirstShown(const char* name) {
        auto* edit = Find<QLineEdit>(name);
        edit->repaint(); // the view scrolls as it is painted
        return edit->cursorPositionAt(QPoint(edit->contentsRect().left() + 4, edit->height() / 2));
    }
};

} // namespace

TEST_F(FormWindowTest, EveryControlIsARealWidgetNamedAfterIt) {
    EXPECT_EQ(window.objectName(), "Form1");
    EXPECT_EQ(window.windowTitle(), "Geomark   V4.0");
    EXPECT_EQ(window.size(), QSize(944, 572));
    // Regression: the Windows program can be resized and maximised, this one
    // not; both keep the designed size, with the minimise button.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Regression: the icon came from the installed desktop theme only.
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_FALSE(window.windowIcon().pixmap(32).isNull());
    for (const Controls::TControl* control : form.All()) {
        QWidget* widget = window.WidgetOf(*control);
        ASSERT_NE(widget, nullptr) << control->Name();
        EXPECT_EQ(widget->objectName().toStdString(), control->Name());
    }
    auto* tabs = Find<QTabWidget>("PageControl1");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(1), "   End point from point, bearing && distance  ");
    EXPECT_TRUE(Find<QLineEdit>("VIDist")->isReadOnly());
    EXPECT_FALSE(Find<QLineEdit>("VDAZFinal")->isReadOnly());
    EXPECT_FALSE(Find<QWidget>("Panel1")->isVisible());
    EXPECT_EQ(Shown("B12I"), "B12I");
    EXPECT_EQ(Find<QPlainTextEdit>("Memo3")->toPlainText().toStdString(), "Memo3");
    auto* credit = Find<QLabel>("StaticText1");
    EXPECT_TRUE(credit->font().underline());
    EXPECT_EQ(credit->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(FormWindowTest, TabKeyFollowsTheDesignedOrder) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Click("VInverseBtn"); // shows the bearing panel
    Find<QWidget>("Loc1Lat")->setFocus();
    Texts visited;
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

    QTest::keyClick(Find<QLineEdit>("Loc1Lat"), Qt::Key_End);
    QTest::keyClicks(Find<QLineEdit>("Loc1Lat"), " ");
    EXPECT_EQ(form.Loc1Lat.Text(), "40:40:11N ");
    for (const char* box : {"VIDist", "B12I", "B12F", "B21I"})
        EXPECT_EQ(Shown(box), "") << box;
    EXPECT_TRUE(Find<QWidget>("Panel1")->isVisible());
}

TEST_F(FormWindowTest, RejectedTextShowsTwoMessageBoxesThatTheUserAnswers) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    MessageBoxAnswerer answerer(&window);
    Retype("Loc1Lat", "40:4x:11N");
    Click("SphereBtn");
    EXPECT_EQ(answerer.Answered(), (Texts{"Invalid character in minutes field in string 40:4x:11N",
                                          "Format error in Latitude #1"}));
    EXPECT_EQ(Shown("VIDist"), "");
    // Regression: the second box stood in the middle of the screen, as the
    // window was not yet active again when it opened.
    for (int offCentre : answerer.OffCentre())
        EXPECT_LE(offCentre, 2);
}

// Regression: a page of text pasted into a box made a message box taller
// than the screen, its OK button out of reach.
TEST_F(FormWindowTest, MessageBoxesQuoteAnExcerptOfALongTextAndFitTheScreen) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    MessageBoxAnswerer answerer(&window);
    auto* latitude = Find<QLineEdit>("Loc1Lat");
    const QString page = QString("x").repeated(latitude->maxLength());
    latitude->selectAll();
    latitude->insert(page); // as a paste
    Click("SphereBtn");
    const std::string excerpt =
        page.left(80).toStdString() + "\u2026 (" + std::to_string(page.size()) + " bytes)";
    EXPECT_EQ(answerer.Answered(), (Texts{"Invalid character in degrees field in string " + excerpt,
                                          "Format error in Latitude #1"}));
    ASSERT_EQ(answerer.Fits().size(), 2u);
    EXPECT_TRUE(answerer.Fits()[0]);
    // A text that looks like markup is shown as it stands.
    Retype("Loc1Lat", "<b>40</b>");
    Click("SphereBtn");
    ASSERT_EQ(answerer.Answered().size(), 4u);
    EXPECT_EQ(answerer.Answered()[2], "Invalid character in degrees field in string <b>40</b>");
}

TEST_F(FormWindowTest, ResultBoxesShowTheStartOfTheirLongestTexts) {
    // Regression: a box scrolled to the end of a text written into it, so
    // ")819.3 Nautical miles" hid the first digit of 10819.3.
    Retype("Loc1Lat", "0N");
    Retype("Loc1Lon", "0E");
    Retype("Loc2lat", "0N");
    Retype("Loc2Lon", "180E");
    Click("UnitsGrpItem2");
    Click("EllispeBtn");
    EXPECT_EQ(Shown("VIDist"), "10819.3 Nautical miles");
    EXPECT_EQ(FirstShown("VIDist"), 0);

    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    Click("NavModeGrpItem1");
    Retype("VDLat1", "-77.7777");
    Retype("VDLon1", "-177.7777");
    Retype("Az12edt", "-123456789.5");
    Retype("Distedt", "0.000001");
    Click("VDirectBtn");
    const Texts longest = {"-77° 46´  39.7´´", "-177° 46´  39.7´´", "-123456789.5", "350.5"};
    const char* boxes[] = {"VDLat2", "VDLon2", "VDAZFinal", "VDAZBack"};
    for (std::size_t i = 0; i < longest.size(); ++i) {
        EXPECT_EQ(Shown(boxes[i]), longest[i]) << boxes[i];
        EXPECT_EQ(FirstShown(boxes[i]), 0) << boxes[i];
    }
}

TEST_F(FormWindowTest, CreditLineThatCannotBeOpenedSaysSoAndGivesTheAddress) {
    // Regression: with no browser opener (the offscreen platform has none)
    // the click did nothing.
    MessageBoxAnswerer answerer;
    QTest::mouseClick(Find<QLabel>("StaticText1"), Qt::LeftButton);
    EXPECT_EQ(answerer.Answered(), Texts{Platform::UrlNotOpenedMessage(Form1Layout::WebAddress())});
}

TEST_F(FormWindowTest, FaultInAHandlerIsShownAndTheWindowStaysUsable) {
    MessageBoxAnswerer answerer;
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    EXPECT_EQ(form.PageControl1.ActivePageIndex(), 1);
    Click("NavModeGrpItem1");
    Click("StepsGrpItem1");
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
    EXPECT_EQ(answerer.Answered().size(), 1u);
    EXPECT_EQ(Shown("VDAZFinal"), "116.1");
    EXPECT_EQ(Shown("VDLat2"), " 47° 22´  23.7´´");
}

TEST_F(FormWindowTest, HiddenAndCoveredControlsTakeNoFocus) {
    // Regression: Tab put the focus on Memo3 while it lay hidden behind the
    // help memo, and typing went into the unseen memo.
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    const Texts helpInFront = {"VDUnitsItem0",    "VDLon1",       "VDirectBtn",    "Az12edt",
                               "Distedt",         "VDLat2",       "VDLon2",        "VDAZFinal",
                               "VDAZBack",        "Memo2",        "NGISDirectBtn", "StepsGrpItem0",
                               "NavModeGrpItem0", "PageControl1", "VDLat1"};
    EXPECT_EQ(TabCycle("VDLat1"), helpInFront);

    Click("StepsGrpItem1");
    Click("VDirectBtn"); // the steps come in front of the help
    Texts stepsInFront = helpInFront;
    stepsInFront.insert(stepsInFront.begin() + 12, "Memo3");
    stepsInFront[11] = "StepsGrpItem1";
    EXPECT_EQ(TabCycle("VDLat1"), stepsInFront);
}

TEST_F(FormWindowTest, StepsComeInFrontOfTheHelpWithTheirRows) {
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    const auto inFront = [this](const char* upper, const char* lower) {
        const QObjectList& stack = Find<QWidget>("TabSheet2")->children();
        return stack.indexOf(Find<QWidget>(upper)) > stack.indexOf(Find<QWidget>(lower));
    };
    EXPECT_TRUE(inFront("Memo2", "StepGrp"));
    Click("StepsGrpItem1");
    Click("NGISDirectBtn");
    EXPECT_TRUE(inFront("StepGrp", "Memo2"));
    EXPECT_EQ(Find<QPlainTextEdit>("Memo3")->toPlainText().toStdString(),
              "1969.0, 52.1, -35.5, 81.8\n3937.9, 47.4, 8.5, 116.1");
    EXPECT_EQ(Find<QLabel>("Label21")->text(),
              "Great Circle Route steps: Dist, Lat, Long, Bearing");
    Click("StepsGrpItem0");
    Click("VDirectBtn");
    EXPECT_TRUE(inFront("Memo2", "StepGrp"));
}
