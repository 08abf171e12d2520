// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/widgets/Form.h"
#include "platform/widgets/MessageBox.h"
#include "service/MessageRows.h"
#include "service/Module1.h"
#include "sign_in/LoginState.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Ui {
class Form1;
}

// The login window: the program's first window and the one every other window returns to. It
// holds the login state and the service methods the other windows call.
class Form1 : public platform::Form {
    Q_OBJECT
public:
    Form1(QString serviceRoot, service::Module1 &module, QWidget *parent = nullptr);
    ~Form1() override;

    // The list the reader fills; its first reference loads the list window.
    void setMessageRows(std::function<service::MessageRows &()> rows);

    platform::ResponseBody GetDirectMessages(bool *listed = nullptr);
    bool CheckAuthenticationStatus(const platform::ResponseBody &response);
    // `failureBoxes` shows the failure's box; the bulk deletion marks the row first.
    QString DeleteDirectMessages(std::int32_t ID, bool *deleted = nullptr,
                                 const platform::MessageBoxFn &failureBoxes = platform::MsgBox);
    void ReadXMLFile(const platform::ResponseBody &strXML);

    bool rcvdSelected() const;
    const LoginState &loginState() const { return state_; }

Q_SIGNALS:
    // The sign-in was accepted and its list read: the list window is to be shown.
    void signedIn();
    // The About command: the About window is to be shown in place of this one.
    void aboutRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Each time the window is shown, the keys go to the user-name box.
    void showEvent(QShowEvent *event) override;

private:
    void signIn();
    void setSignInCaption(const QString &caption);
    QString rejectionMessage() const;

    std::unique_ptr<Ui::Form1> ui_;
    QString serviceRoot_;
    service::Module1 &module1_;
    std::function<service::MessageRows &()> messageRows_;
    LoginState state_;
};
