// SPDX-License-Identifier: MIT
// QtFrontEnd: the Qt 6 Widgets front end of the control model (Controls.h).
//
// FormWindow realises a TForm as real widgets placed where the design puts
// them, at 96 dpi design pixels (Qt scales them on high-dpi screens), and
// keeps both sides in step: typing in an edit or memo, clicking a radio button
// or a button or the credit line, and switching tabs update the model and
// raise its events; every model change updates the widget. Each widget's
// objectName is its control's name. The window keeps its designed size, with
// the minimise and close buttons; the Tab key follows the model's tab stops.
//
// Font families that Linux lacks (Arial, MS Sans Serif) are shown in
// metric-compatible ones that Debian ships (Liberation Sans, Arimo).
//
// Every event is delivered through Controls::DispatchEvent, so a fault that
// escapes a handler is shown in a message box and the window stays usable.
#pragma once

#include "Controls.h"
#include "QtApplication.h"

#include <QWidget>

#include <map>

class QButtonGroup;

namespace QtFrontEnd {

class FormWindow : public QWidget {
public:
    explicit FormWindow(Controls::TForm& form);
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // The widget that shows control; nullptr for a control of another form.
    QWidget* WidgetOf(const Controls::TControl& control) const;

    // The first made of the FormWindows that live, or nullptr: the window
    // that message boxes stand over.
    static FormWindow* MainWindow();

protected:
    // The Tab key: the focus moves along the model's tab stops.
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* Realise(Controls::TControl& control, QWidget* parent);
    QWidget* MakeWidget(Controls::TControl& control, QWidget* parent);
    void MakeRadioGroup(Controls::TRadioGroup& group, QWidget* box);
    void Follow(Controls::TControl& control, Controls::Change change);
    void ShowText(Controls::TControl& control);
    void ShowLines(Controls::TMemo& memo);
    void ShowSelection(Controls::TControl& control);
    void ShowStacking(const Controls::TControl& parent);
    const Controls::TControl* ControlOf(const QWidget* widget) const;
    QWidget* FocusTarget(const Controls::TControl& stop) const;

    Controls::TForm& form_;
    std::map<const Controls::TControl*, QWidget*> widgets_;
    std::map<const Controls::TControl*, QButtonGroup*> radioButtons_;
    bool showingModel_ = false; // set while a model change is copied into a widget
};

} // namespace QtFrontEnd
