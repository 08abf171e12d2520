// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/a11y/TextBoxEvents.h"

#include "platform/gate/GatedControls.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStyle>

namespace platform {
namespace {

QAccessible::UpdateHandler passOn = nullptr;

void handOver(QAccessibleEvent *event);

// The handler installed before this one, or else Qt's own road to the platform's bridge: with no
// handler installed, Qt hands an event to the bridge itself. (Qt updates an item view's own table
// cache before it calls a handler, so a table model change is applied twice on that road; the
// program's only item view, the message list, has an interface of its own that keeps none.)
void deliver(QAccessibleEvent *event) {
    if (passOn != nullptr) {
        passOn(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&handOver);
}

bool isTextEvent(const QAccessibleEvent &event) {
    return event.type() == QAccessible::TextInserted || event.type() == QAccessible::TextRemoved ||
           event.type() == QAccessible::TextUpdated;
}

QString masked(const QLineEdit &box, const QString &text) {
    const QChar mask(box.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &box));
    return QString(text.size(), mask);
}

void handOver(QAccessibleEvent *event) {
    auto *box = qobject_cast<QLineEdit *>(event->object());
    if (box == nullptr || !isTextEvent(*event)) {
        deliver(event);
        return;
    }
    // While the gate refuses, the box's guard puts its kept text back: Qt still reports the change
    // it refused and the putting back, and the last word would be the refused text.
    if (isGuardedTextBox(*box) && !mayAct(*box))
        return;
    if (box->echoMode() == QLineEdit::Normal) {
        deliver(event);
        return;
    }
    if (box->echoMode() == QLineEdit::NoEcho)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *inserted = static_cast<QAccessibleTextInsertEvent *>(event);
        QAccessibleTextInsertEvent mask(box, inserted->changePosition(),
                                        masked(*box, inserted->textInserted()));
        mask.setCursorPosition(inserted->cursorPosition());
        deliver(&mask);
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *removed = static_cast<QAccessibleTextRemoveEvent *>(event);
        QAccessibleTextRemoveEvent mask(box, removed->changePosition(),
                                        masked(*box, removed->textRemoved()));
        mask.setCursorPosition(removed->cursorPosition());
        deliver(&mask);
        break;
    }
    default: {
        const auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
        QAccessibleTextUpdateEvent mask(box, updated->changePosition(),
                                        masked(*box, updated->textRemoved()),
                                        masked(*box, updated->textInserted()));
        mask.setCursorPosition(updated->cursorPosition());
        deliver(&mask);
        break;
    }
    }
}

} // namespace

void filterTextBoxEvents() {
    passOn = QAccessible::installUpdateHandler(&handOver);
}

} // namespace platform
