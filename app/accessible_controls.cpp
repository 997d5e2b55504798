/*
 * Describes the window's painted controls to screen readers through Qt's accessibility classes. Qt
 * calls the factory accessibleControl when it first needs an interface for an object, and the
 * factory chooses one by the object's type; the connect button gets its interface from
 * setConnectionState instead. The public functions and the interface classes meet in dynamic
 * properties on the widgets: half names, value box, connection state and window flag are written
 * there and read back when a reader asks. Changes of the value box and of the connection are also
 * announced with events.
 */
#include "app/accessible_controls.h"

#include "app/lamp_shape.h"
#include "app/updown_button.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>

namespace {

// Indexed by UpDownButton::Up and UpDownButton::Down, so the order here must follow their values.
const char *const HalfNameProperty[] = {"accessibleUpName", "accessibleDownName"};
const char *const ValueBoxProperty = "accessibleValueBox";
const char *const ConnectedProperty = "accessibleConnected";
const char *const WindowProperty = "accessibleWindow";

// The caption as read out: a Korean-style mnemonic "(&H)" goes as a whole,
// any other '&' marker goes ("&&" stays one '&').
QString withoutMnemonic(QString text)
{
    static const QRegularExpression korean(QStringLiteral("\\(&[^&]\\)$"));
    text.remove(korean);
    // Removing a '&' moves the next character to i, and ++i then steps over it. That is how the
    // second of two markers survives: "Save && E&xit" becomes "Save & Exit".
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&'))
            text.remove(i, 1);
    }
    return text;
}

// Null until setUpDownValueBox has been called; callers then fall back to position(). The property
// holds a bare pointer, so the box must live as long as the up/down can be queried.
QLineEdit *valueBoxOf(const QWidget *upDown)
{
    return qobject_cast<QLineEdit *>(upDown->property(ValueBoxProperty).value<QObject *>());
}

// One half of an up/down: a push button with no widget of its own.
class UpDownHalfAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    UpDownHalfAccessible(UpDownButton *control, UpDownButton::Half half)
        : control_(control), half_(half)
    {
    }

    bool isValid() const override { return control_; }
    // Without an object QAccessible cannot tie this interface to a widget's lifetime, so
    // UpDownAccessible registers each half and deletes it by id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *owner = parent();
        return owner ? owner->window() : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(control_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        return control_ && t == QAccessible::Name ? upDownHalfName(control_, half_) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!control_)
            return {};
        // halfRect() is in the control's own coordinates, while accessibility clients expect
        // screen coordinates.
        const QRect local = control_->halfRect(half_);
        return QRect(control_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!control_ || !control_->isVisible())
            s.invisible = true;
        if (!control_ || !control_->isEnabled())
            s.disabled = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The action interface is a second base class at its own address, so the cast must come
        // before the conversion to void *; a plain this would point at the wrong base.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && control_ && control_->isEnabled())
            control_->clickHalf(half_);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Becomes null when the control is destroyed, which a reader still holding this half may
    // outlast; the methods test it before use.
    QPointer<UpDownButton> control_;
    UpDownButton::Half half_;
};

// An up/down: a group of its two halves; increase and decrease click them.
// Its value is the number in its zero-point box (what a click changes), in
// the up/down's range.
class UpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit UpDownAccessible(UpDownButton *control)
        : QAccessibleWidget(control, QAccessible::Grouping)
    {
    }
    ~UpDownAccessible() override
    {
        // The halves have no object whose destruction would remove them from QAccessible's cache,
        // so they go here.
        for (QAccessible::Id id : std::as_const(halves_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return 2; }
    // Makes a half on first request and registers it; later requests find the same interface by
    // its id, so a reader sees one stable child. An id of 0 means not made yet.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index > 1)
            return nullptr;
        if (const QAccessible::Id id = halves_.value(index))
            return QAccessible::accessibleInterface(id);
        auto *half = new UpDownHalfAccessible(upDown(), UpDownButton::Half(index));
        halves_.insert(index, QAccessible::registerAccessibleInterface(half));
        return half;
    }
    // Compares only with halves already made and creates none, so a half that child() has not yet
    // handed out cannot match.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < 2; ++i) {
            if (halves_.value(i) && QAccessible::accessibleInterface(halves_.value(i)) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // x and y are screen coordinates. A point in neither half yields no child.
        const QPoint local = upDown()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < 2; ++i) {
            if (upDown()->halfRect(UpDownButton::Half(i)).contains(local))
                return child(i);
        }
        return nullptr;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            const QLineEdit *box = valueBoxOf(upDown());
            // The box's text goes out as typed, even when it is no number; currentValue() is the
            // one that parses it.
            return box ? box->text() : QString::number(upDown()->position());
        }
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override
    {
        const QLineEdit *box = valueBoxOf(upDown());
        bool number = false;
        // With " 12 " in the box the value is 12. With an empty box, with "abc" or with no box,
        // number stays false and position() is used.
        const int value = box ? box->text().trimmed().toInt(&number) : 0;
        return number ? value : upDown()->position();
    }
    void setCurrentValue(const QVariant &) override {} // trimmed only by its clicks
    QVariant maximumValue() const override { return upDown()->max(); }
    QVariant minimumValue() const override { return upDown()->min(); }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString &actionName) override
    {
        // Blocks the inherited actions too, not just the two clicks.
        if (!upDown()->isEnabled())
            return;
        if (actionName == increaseAction())
            upDown()->clickHalf(UpDownButton::Up);
        else if (actionName == decreaseAction())
            upDown()->clickHalf(UpDownButton::Down);
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    UpDownButton *upDown() const { return static_cast<UpDownButton *>(widget()); }

    // Half index to registered id. Mutable because child() is const but fills it on demand.
    mutable QHash<int, QAccessible::Id> halves_;
};

// A lamp: on (checked) while its port is open; lit or dark in its
// description. A read-only check box, since screen readers know no lamp
// (Qt's indicator role reaches them as "unknown") and a check box says on
// and off.
class LampAccessible : public QAccessibleWidget {
public:
    explicit LampAccessible(LampShape *lamp)
        : QAccessibleWidget(lamp, QAccessible::CheckBox)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // Read from the lamp at each query, so nothing has to be kept in step here.
        s.checked = static_cast<const LampShape *>(widget())->isOn();
        s.readOnly = true;
        return s;
    }
};

// The connect button: a toggle, checked while connected; Press acts as a
// click does.
class ConnectionButtonAccessible : public QAccessibleWidget {
public:
    explicit ConnectionButtonAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the button wins; otherwise the caption is used, so the name
        // follows when the caption changes.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return withoutMnemonic(button()->text());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->property(ConnectedProperty).toBool();
        return s;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} << QAccessibleWidget::actionNames(); }
    void doAction(const QString &actionName) override
    {
        // Press ends here even when the button is disabled; other actions go to the base class.
        if (actionName == pressAction()) {
            if (button()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

// Ignores the class name and tests the object itself, so subclasses match as well. Null means not
// ours and lets Qt try its other factories.
QAccessibleInterface *accessibleControl(const QString &, QObject *object)
{
    if (auto *upDown = qobject_cast<UpDownButton *>(object))
        return new UpDownAccessible(upDown);
    if (auto *lamp = qobject_cast<LampShape *>(object))
        return new LampAccessible(lamp);
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->isWindow() && widget->property(WindowProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibleControls()
{
    // The static initializer runs once, so repeated calls install the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControl);
        return true;
    }();
    Q_UNUSED(installed);
}

void setUpDownHalfNames(UpDownButton *upDown, const QString &upper, const QString &lower)
{
    upDown->setProperty(HalfNameProperty[UpDownButton::Up], upper);
    upDown->setProperty(HalfNameProperty[UpDownButton::Down], lower);
}

QString upDownHalfName(const UpDownButton *upDown, int half)
{
    // half is a plain int used as an array index, so anything but the two halves must stop here.
    // Names that were never set read as empty.
    return half == UpDownButton::Up || half == UpDownButton::Down
               ? upDown->property(HalfNameProperty[half]).toString()
               : QString();
}

// Meant to be called once for each up/down: a further call adds a connection, and the earlier box
// would go on announcing its changes. The connection ends when either widget is destroyed.
void setUpDownValueBox(UpDownButton *upDown, QLineEdit *box)
{
    upDown->setProperty(ValueBoxProperty, QVariant::fromValue<QObject *>(box));
    QObject::connect(box, &QLineEdit::textChanged, upDown, [upDown](const QString &text) {
        if (!QAccessible::isActive())
            return;
        QAccessibleValueChangeEvent event(upDown, text);
        QAccessible::updateAccessibility(&event);
    });
}

void setConnectionState(QAbstractButton *button, bool connected)
{
    // An invalid property marks the first call for this button. It must be read before the new
    // value is stored, and the value stored before any event, since readers answer the event by
    // asking state().
    const QVariant before = button->property(ConnectedProperty);
    button->setProperty(ConnectedProperty, connected);
    if (!before.isValid()) {
        // Qt's own factory claims every push button by its class name, ahead
        // of ours, and an active screen reader may have had Qt's made
        // already; the one registered for the object replaces it.
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(button))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        // QAccessible's cache owns the interface from here on and finds it for later queries
        // without asking a factory. The first call sends no event.
        QAccessible::registerAccessibleInterface(new ConnectionButtonAccessible(button));
        return;
    }
    if (before.toBool() == connected)
        return;
    // Names the flag that changed, not its new value. Calls with false, true, true register the
    // interface, send one event, then do nothing.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

void exposeAsWindow(QWidget *window)
{
    // Read by the factory when the interface is first made, so this must be set before anything
    // queries the window.
    window->setProperty(WindowProperty, true);
}
