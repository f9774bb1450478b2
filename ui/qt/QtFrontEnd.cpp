// SPDX-License-Identifier: MIT
#include "QtFrontEnd.h"

#include "Platform.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace QtFrontEnd {

using Controls::Change;
using Controls::Kind;
using Controls::TControl;

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QColor ToQColor(Controls::Rgb rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Metric-compatible families that Debian ships for the Windows ones.
void InstallFontFallbacks() {
    QFont::insertSubstitutions("Arial", {"Liberation Sans", "Arimo"});
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Arimo"});
}

// A label that raises a click, for the credit line.
class ClickableLabel : public QLabel {
public:
    ClickableLabel(std::function<void()> onClick, QWidget* parent)
        : QLabel(parent), onClick_(std::move(onClick)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick_();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> onClick_;
};

// A push button whose caption breaks into lines within its width.
class WrappingButton : public QPushButton {
public:
    explicit WrappingButton(QWidget* parent) : QPushButton(parent), caption_(new QLabel(this)) {
        caption_->setWordWrap(true);
        caption_->setAlignment(Qt::AlignCenter);
        caption_->setTextFormat(Qt::PlainText);
        caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void SetCaption(const QString& caption) {
        caption_->setText(caption);
        setAccessibleName(caption);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        caption_->setGeometry(rect().adjusted(4, 2, -4, -2));
        QPushButton::resizeEvent(event);
    }

private:
    QLabel* caption_;
};

// Runs a model change that came from the user, as one event delivery.
void Deliver(const std::function<void()>& change) {
    Controls::DispatchEvent(change);
}

// A memo's lines as the text of its widget, and back.
QString JoinLines(const std::vector<std::string>& lines) {
    return Q(Controls::JoinLines(lines, "\n"));
}

std::vector<std::string> SplitLines(const QString& text) {
    return Controls::SplitLines(text.toStdString());
}

// The FormWindows that live, in the order they were made.
std::vector<FormWindow*>& LivingWindows() {
    static std::vector<FormWindow*> windows;
    return windows;
}

} // namespace

// ---- Building the widgets ----------------------------------------------------------

FormWindow::FormWindow(Controls::TForm& form) : form_(form) {
    InstallFontFallbacks();
    Realise(form.Root(), nullptr);
    LivingWindows().push_back(this);
}

FormWindow::~FormWindow() {
    std::erase(LivingWindows(), this);
    for (TControl* control : form_.All())
        control->SetObserver({});
}

FormWindow* FormWindow::MainWindow() {
    return LivingWindows().empty() ? nullptr : LivingWindows().front();
}

QWidget* FormWindow::WidgetOf(const TControl& control) const {
    const auto found = widgets_.find(&control);
    return found == widgets_.end() ? nullptr : found->second;
}

QWidget* FormWindow::Realise(TControl& control, QWidget* parent) {
    const Controls::ControlDesign& design = control.Design();
    QWidget* widget = MakeWidget(control, parent);
    widgets_[&control] = widget;
    widget->setObjectName(Q(design.Name));

    if (design.Kind != Kind::Form && design.Kind != Kind::TabSheet) {
        const Controls::Rect& place = design.Place;
        widget->setGeometry(place.Left, place.Top, place.Width, place.Height);
    }
    if (!design.Font.Family.empty() || design.Font.PixelHeight > 0) {
        QFont font = widget->font();
        if (!design.Font.Family.empty()) font.setFamily(Q(design.Font.Family));
        if (design.Font.PixelHeight > 0) font.setPixelSize(design.Font.PixelHeight);
        font.setUnderline(design.Font.Underline);
        widget->setFont(font);
    }
    QPalette palette = widget->palette();
    if (design.Font.Colour) {
        palette.setColor(QPalette::WindowText, ToQColor(*design.Font.Colour));
        palette.setColor(QPalette::Text, ToQColor(*design.Font.Colour));
    }
    if (design.Colour) {
        palette.setColor(design.Kind == Kind::Memo ? QPalette::Base : QPalette::Window,
                         ToQColor(*design.Colour));
        widget->setAutoFillBackground(design.Kind != Kind::Memo);
    }
    widget->setPalette(palette);
    if (design.HandCursor) widget->setCursor(Qt::PointingHandCursor);
    // Frames hide what lies behind them, as StepGrp must hide Memo2.
    if (design.Kind == Kind::GroupBox || design.Kind == Kind::RadioGroup ||
        design.Kind == Kind::Panel)
        widget->setAutoFillBackground(true);
    // A one-line label grows to its caption, so that no letter is cut off.
    if (design.Kind == Kind::Label && !design.WordWrap)
        widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());

    if (auto* group = dynamic_cast<Controls::TRadioGroup*>(&control))
        MakeRadioGroup(*group, widget);
    for (TControl* child : control.Children())
        Realise(*child, widget);
    if (design.Kind == Kind::PageControl) ShowSelection(control);
    if (!control.Visible()) widget->hide();
    control.SetObserver([this](TControl& changed, Change change) { Follow(changed, change); });
    return widget;
}

QWidget* FormWindow::MakeWidget(TControl& control, QWidget* parent) {
    const Controls::ControlDesign& design = control.Design();
    const QString text = Q(control.Text());
    switch (design.Kind) {
    case Kind::Form: {
        setWindowTitle(text);
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
        setFixedSize(design.Place.Width, design.Place.Height);
        move(design.Place.Left, design.Place.Top);
        return this;
    }
    case Kind::PageControl: {
        auto* tabs = new QTabWidget(parent);
        auto& pages = static_cast<Controls::TPageControl&>(control);
        connect(tabs, &QTabWidget::currentChanged, tabs, [this, &pages](int index) {
            if (!showingModel_) Deliver([&] { pages.SetActivePageIndex(index); });
        });
        return tabs;
    }
    case Kind::TabSheet: {
        auto* page = new QWidget;
        static_cast<QTabWidget*>(parent)->addTab(page, text);
        return page;
    }
    case Kind::Label: {
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(design.WordWrap);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case Kind::StaticText: {
        auto* label = new ClickableLabel([&control] { Deliver([&] { control.Click(); }); }, parent);
        label->setText(text);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(design.TextAlign == Controls::TextAlign::Center ? Qt::AlignCenter
                                                                            : Qt::AlignLeft);
        return label;
    }
    case Kind::Edit: {
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly(design.ReadOnly);
        edit->setCursorPosition(0);
        connect(edit, &QLineEdit::textEdited, edit, [this, &control](const QString& typed) {
            if (!showingModel_) Deliver([&] { control.SetText(typed.toStdString()); });
        });
        return edit;
    }
    case Kind::Memo: {
        auto* memo = new QPlainTextEdit(parent);
        auto& model = static_cast<Controls::TMemo&>(control);
        memo->setPlainText(JoinLines(model.Lines()));
        memo->setReadOnly(design.ReadOnly);
        memo->setTabChangesFocus(true); // Tab moves on, as in every other box
        memo->setVerticalScrollBarPolicy(design.VerticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAsNeeded);
        connect(memo, &QPlainTextEdit::textChanged, memo, [this, memo, &model] {
            if (!showingModel_) Deliver([&] { model.SetLines(SplitLines(memo->toPlainText())); });
        });
        return memo;
    }
    case Kind::RadioGroup:
    case Kind::GroupBox:
        return new QGroupBox(text, parent);
    case Kind::Button: {
        QPushButton* button = nullptr;
        if (design.WordWrap) {
            auto* wrapping = new WrappingButton(parent);
            wrapping->SetCaption(text);
            button = wrapping;
        } else {
            button = new QPushButton(text, parent);
        }
        connect(button, &QPushButton::clicked, button,
                [&control] { Deliver([&] { control.Click(); }); });
        return button;
    }
    case Kind::Panel: {
        auto* panel = new QFrame(parent);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        return panel;
    }
    }
    return new QWidget(parent);
}

// One radio button per item, at the place the model gives it.
void FormWindow::MakeRadioGroup(Controls::TRadioGroup& group, QWidget* box) {
    auto* buttons = new QButtonGroup(box);
    radioButtons_[&group] = buttons;
    const int textHeight = box->fontMetrics().height();
    for (int i = 0; i < static_cast<int>(group.Items().size()); ++i) {
        auto* button = new QRadioButton(Q(group.Items()[i]), box);
        button->setObjectName(Q(group.Name() + "Item" + std::to_string(i)));
        const Controls::Rect place = group.ItemPlace(i, textHeight);
        button->setGeometry(place.Left, place.Top, place.Width, place.Height);
        buttons->addButton(button, i);
    }
    ShowSelection(group);
    connect(buttons, &QButtonGroup::idClicked, box, [this, &group](int index) {
        if (!showingModel_) Deliver([&] { group.SetItemIndex(index); });
    });
}

// ---- Keyboard focus ------------------------------------------------------------------

bool FormWindow::focusNextPrevChild(bool next) {
    const TControl* stop = form_.NextTabStop(ControlOf(QApplication::focusWidget()), next);
    if (stop) FocusTarget(*stop)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// The control that widget, or the nearest widget holding it, shows.
const TControl* FormWindow::ControlOf(const QWidget* widget) const {
    for (; widget; widget = widget->parentWidget())
        for (const auto& [control, shown] : widgets_)
            if (shown == widget) return control;
    return nullptr;
}

// The widget that takes the focus for a tab stop: a radio group's selected
// item (the first when none is), or the control's own widget.
QWidget* FormWindow::FocusTarget(const TControl& stop) const {
    if (const auto group = radioButtons_.find(&stop); group != radioButtons_.end()) {
        const int selected = static_cast<const Controls::TRadioGroup&>(stop).ItemIndex();
        return group->second->button(std::max(selected, 0));
    }
    return WidgetOf(stop);
}

// ---- Following the model -------------------------------------------------------------

void FormWindow::Follow(TControl& control, Change change) {
    const bool wasShowing = std::exchange(showingModel_, true);
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{showingModel_, wasShowing};

    switch (change) {
    case Change::Text:
        ShowText(control);
        break;
    case Change::Lines:
        ShowLines(static_cast<Controls::TMemo&>(control));
        break;
    case Change::ItemIndex:
        ShowSelection(control);
        break;
    case Change::Visible:
        WidgetOf(control)->setVisible(control.Visible());
        break;
    case Change::Stacking:
        if (control.Parent()) ShowStacking(*control.Parent());
        break;
    }
}

void FormWindow::ShowText(TControl& control) {
    QWidget* widget = WidgetOf(control);
    const QString text = Q(control.Text());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // A text written into a box shows its start, as a native edit does
        // (setText leaves the cursor, and the view, at its end).
        if (edit->text() != text) {
            edit->setText(text);
            edit->setCursorPosition(0);
        }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(text);
    } else if (auto* wrapping = dynamic_cast<WrappingButton*>(widget)) {
        wrapping->SetCaption(text);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(text);
    } else if (control.Kind() == Kind::TabSheet) {
        auto* tabs = qobject_cast<QTabWidget*>(WidgetOf(*control.Parent()));
        tabs->setTabText(tabs->indexOf(widget), text);
    } else if (control.Kind() == Kind::Form) {
        setWindowTitle(text);
    }
}

// The text the user typed stays as typed where it holds the model's lines
// already (a final line break is no line of its own).
void FormWindow::ShowLines(Controls::TMemo& memo) {
    auto* widget = static_cast<QPlainTextEdit*>(WidgetOf(memo));
    if (SplitLines(widget->toPlainText()) != memo.Lines())
        widget->setPlainText(JoinLines(memo.Lines()));
}

void FormWindow::ShowSelection(TControl& control) {
    if (auto* pages = dynamic_cast<Controls::TPageControl*>(&control)) {
        static_cast<QTabWidget*>(WidgetOf(control))->setCurrentIndex(pages->ActivePageIndex());
        return;
    }
    const auto found = radioButtons_.find(&control);
    if (found == radioButtons_.end()) return;
    QButtonGroup* buttons = found->second;
    const int index = static_cast<Controls::TRadioGroup&>(control).ItemIndex();
    if (QAbstractButton* selected = buttons->button(index)) {
        selected->setChecked(true);
    } else if (QAbstractButton* checked = buttons->checkedButton()) {
        buttons->setExclusive(false);
        checked->setChecked(false);
        buttons->setExclusive(true);
    }
}

// Stacks the widgets of parent's children in the model's order, the backmost
// first.
void FormWindow::ShowStacking(const TControl& parent) {
    for (const TControl* child : parent.Children())
        WidgetOf(*child)->raise();
}

} // namespace QtFrontEnd
