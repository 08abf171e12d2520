// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/widgets/Form.h"

#include <QString>

#include <memory>

namespace Ui {
class Form3;
}

// The About window: the program's name, its author and maker, the maker's logo and a disclaimer,
// with links to the maker's home page and the author's page. It holds no state of its own; its
// owner brings the login window back when it has unloaded.
class Form3 : public platform::Form {
    Q_OBJECT
public:
    explicit Form3(QWidget *parent = nullptr);
    ~Form3() override;

    // The disclaimer as Text1 is given it: ten lines, each ended by CR LF.
    static QString disclaimer();

private:
    std::unique_ptr<Ui::Form3> ui_;
};
