// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

namespace platform {

// A window of the program with an unload handler. Closing it, by its close box or by Unload(),
// runs Form_Unload() once and then reports unloaded(); a further Unload() from inside the handler
// has no effect.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr) : QWidget(parent) {}

    void Unload();
    bool isUnloading() const { return unloading_; }

Q_SIGNALS:
    void unloaded();

protected:
    virtual void Form_Unload() {}
    void closeEvent(QCloseEvent *event) final;

private:
    bool unloading_ = false;
};

} // namespace platform
