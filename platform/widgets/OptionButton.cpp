// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/OptionButton.h"

#include "platform/gate/GatedControls.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace platform {
namespace {

// Qt's own interface for an option button toggles it directly, past any veto: this one reads the
// same and acts through a click, which asks the gate.
class AccessibleOptionButton final : public QAccessibleWidget {
public:
    explicit AccessibleOptionButton(OptionButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text().remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList(toggleAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override {
        if (actionName == toggleAction() || actionName == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

    static QAccessibleInterface *create(const QString &className, QObject *object) {
        if (className != QLatin1String(OptionButton::staticMetaObject.className()))
            return nullptr;
        auto *button = qobject_cast<OptionButton *>(object);
        return button ? new AccessibleOptionButton(button) : nullptr;
    }

private:
    OptionButton *button() const { return static_cast<OptionButton *>(widget()); }
};

} // namespace

OptionButton::OptionButton(QWidget *parent) : QRadioButton(parent) {
    static const bool registered = [] {
        QAccessible::installFactory(&AccessibleOptionButton::create);
        return true;
    }();
    Q_UNUSED(registered)
}

void OptionButton::nextCheckState() {
    if (mayAct(*this))
        QRadioButton::nextCheckState();
}

} // namespace platform
