// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Form.h"

#include "platform/gate/CommandGate.h"
#include "platform/gate/StopRequest.h"

#include <QCloseEvent>

namespace platform {

void Form::Unload() {
    if (!unloading_)
        close();
}

void Form::closeEvent(QCloseEvent *event) {
    // A close that arrives while a command waits (a queued call, say) is not the command's own.
    if (CommandGate::waiting()) {
        StopRequest::offer(this, *event);
        event->ignore();
        return;
    }
    event->accept();
    if (unloading_)
        return;
    unloading_ = true;
    Form_Unload();
    Q_EMIT unloaded();
}

} // namespace platform
