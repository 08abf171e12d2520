// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "about/Form3.h"
#include "messages/Form2.h"
#include "platform/widgets/FormSlot.h"
#include "service/Module1.h"
#include "sign_in/Form1.h"

#include <QString>

// The program's three windows and how they reach each other. The login window lives as long as
// the program; the list and About windows load on first reference and go when they close.
class Program {
public:
    explicit Program(const QString &serviceRoot);

    // Loads the login window and shows it: the program's only act at start.
    void start();

    service::Module1 &module1() { return module1_; }
    Form1 &form1() { return form1_; }
    platform::FormSlot<Form2> &form2() { return form2_; }
    platform::FormSlot<Form3> &form3() { return form3_; }

private:
    // The list and About windows bring the login window back when they unload: in front, with
    // the keys in its user-name box.
    template <class F> F *returningToLogin(F *window);

    // First of all: what every window's controls rely on from Qt.
    struct Hooks {
        Hooks();
    } hooks_;
    // Before the windows, which hold references to it.
    service::Module1 module1_;
    Form1 form1_;
    platform::FormSlot<Form2> form2_;
    platform::FormSlot<Form3> form3_;
};
