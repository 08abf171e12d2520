// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Program.h"

#include "messages/ListWindowWarmUp.h"
#include "platform/a11y/AccessibilityHooks.h"
#include "platform/gate/WindowKeepAlive.h"
#include "platform/net/TransportLoader.h"
#include "platform/widgets/FirstFrame.h"
#include "platform/widgets/FixedWindow.h"
#include "platform/widgets/MessageBox.h"

template <class F> F *Program::returningToLogin(F *window) {
    QObject::connect(window, &platform::Form::unloaded, &form1_,
                     [this] { platform::showActive(form1_); });
    return window;
}

Program::Hooks::Hooks() {
    platform::installAccessibilityAndGateHooks();
}

Program::Program(const QString &serviceRoot)
    : form1_(serviceRoot, module1_),
      form2_([this] { return returningToLogin(new Form2(form1_, module1_)); },
             [](Form2 &form) { form.Form_Load(); }),
      form3_([this] { return returningToLogin(new Form3); }) {
    // The icon and logo sit in a static library: without a reference the linker drops them.
    Q_INIT_RESOURCE(resources);
    // While a request waits, the windows repaint and nothing of the program's can act.
    platform::WindowKeepAlive::install();
    form1_.setMessageRows([this]() -> service::MessageRows & { return form2_.get(); });
    QObject::connect(&form1_, &Form1::signedIn, &form1_,
                     [this] { platform::showCentred(form2_.get()); });
    QObject::connect(&form1_, &Form1::aboutRequested, &form1_, [this] {
        platform::showCentred(form3_.get());
        form1_.hide();
    });
}

void Program::start() {
    // The transport's libraries, the boxes' icons and the list window's painting are needed only
    // once the user acts.
    platform::afterFirstFrame(form1_, [] {
        platform::preloadTransport();
        platform::warmMessageBoxIcons();
        warmListWindowPainting();
    });
    platform::showCentred(form1_);
}
