// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRadioButton>

namespace platform {

// An option button whose choice changes only when the command gate admits it (mayAct), by a
// click, a key or a screen reader's action alike.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(QWidget *parent = nullptr);

protected:
    void nextCheckState() override;
};

} // namespace platform
