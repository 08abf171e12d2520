#include "platform/Form.h"

#include <QCloseEvent>

namespace platform {

void Form::Unload() {
    if (!unloading_)
        close();
}

void Form::closeEvent(QCloseEvent *event) {
    event->accept();
    if (unloading_)
        return;
    unloading_ = true;
    Form_Unload();
    Q_EMIT unloaded();
}

} // namespace platform
