// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gate/FocusDuringWaits.h"

#include "platform/announce/FocusAnnounce.h"
#include "platform/gate/CommandGate.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QWidget>

namespace platform {
namespace {

bool admitted(const QWidget &now) {
    const QWidget *box = QApplication::activeModalWidget();
    return box != nullptr && (box == &now || box->isAncestorOf(&now));
}

// Set while the focus is being put back, which is itself a focus change.
bool restoring = false;

} // namespace

void keepFocusDuringWaits() {
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *old, QWidget *now) {
        if (restoring || !CommandGate::waiting() || old == nullptr || now == nullptr)
            return;
        if (admitted(*now) || !old->isVisible())
            return;
        const QScopedValueRollback<bool> putting(restoring, true);
        old->setFocus(Qt::OtherFocusReason);
        // Qt 6.4 tells a screen reader of the move refused only after this returns: the last
        // word must be where the focus really is.
        announceFocusLater();
    });
}

} // namespace platform
