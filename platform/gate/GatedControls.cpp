// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gate/GatedControls.h"

#include "platform/gate/CommandGate.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QValidator>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

namespace platform {
namespace {

// Every way of writing a line edit's text, a screen reader's included, passes its validator
// before the text is taken: a refused change is turned back into the text the box already had.
class TextBoxGuard final : public QValidator {
public:
    // Parented to the box, which therefore owns the guard. The kept text starts as the box's
    // present text and follows each change that was let through.
    explicit TextBoxGuard(QLineEdit &box) : QValidator(&box), box_(box), kept_(box.text()) {
        connect(&box, &QLineEdit::textChanged, this, [this](const QString &text) { kept_ = text; });
    }

    // Always answers Acceptable, so the line edit takes the restored text as valid input. The
    // caret is pulled back into it: position 5 becomes 4 when the kept text has 4 characters.
    State validate(QString &input, int &position) const override {
        if (!mayAct(box_)) {
            input = kept_;
            position = std::min(position, static_cast<int>(input.size()));
        }
        return Acceptable;
    }

private:
    const QLineEdit &box_;
    QString kept_;
};

} // namespace

bool mayAct(const QWidget &control) {
    // Tested first, because a waiting command is also a running one and would be admitted by the
    // next test.
    if (CommandGate::waiting())
        return false;
    if (CommandGate::commandRunning())
        return true;
    const QWidget *window = control.window();
    // With no command running, a control acts only in a visible window or in one without a native
    // window yet, which lets a window be filled before it is first shown. A window hidden after
    // use refuses.
    return window->isVisible() || window->windowHandle() == nullptr;
}

bool runCommand(const QWidget &control, const std::function<void()> &command) {
    if (CommandGate::commandRunning() || !mayAct(control))
        return false;
    // Released when the scope ends, even if the command throws.
    const CommandGate::Command running;
    command();
    return true;
}

void connectCommand(QAbstractButton &button, QObject &context, std::function<void()> command) {
    // Shared by both handlers, so the answer given at the press is still there at the click.
    auto pressAdmitted = std::make_shared<bool>(false);
    QObject::connect(&button, &QAbstractButton::pressed, &context,
                     [&button, pressAdmitted] { *pressAdmitted = mayAct(button); });
    QObject::connect(&button, &QAbstractButton::clicked, &context,
                     [&button, pressAdmitted, command = std::move(command)] {
                         // A press refused during a wait stays refused even if the wait ends
                         // before the release. The exchange uses up the admission, so one press
                         // starts at most one command.
                         if (std::exchange(*pressAdmitted, false))
                             runCommand(button, command);
                     });
}

void guardTextBox(QLineEdit &box) {
    box.setValidator(new TextBoxGuard(box));
}

bool isGuardedTextBox(const QLineEdit &box) {
    return dynamic_cast<const TextBoxGuard *>(box.validator()) != nullptr;
}

} // namespace platform
