#pragma once

#include "platform/Form.h"
#include "platform/MessageBox.h"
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
    // How the login window reaches the windows it opens.
    struct Links {
        // The list the reader fills; the first reference loads the list window.
        std::function<service::MessageRows &()> DM_List;
        std::function<void()> showForm2;
        std::function<void()> About;
    };

    Form1(QString serviceRoot, service::Module1 &module, QWidget *parent = nullptr);
    ~Form1() override;

    void setLinks(Links links);

    QString GetDirectMessages(bool *listed = nullptr);
    bool CheckAuthenticationStatus(const QString &response);
    // `failureBoxes` shows the failure's box; the bulk deletion marks the row first.
    QString DeleteDirectMessages(std::int32_t ID, bool *deleted = nullptr,
                                 const platform::MessageBoxFn &failureBoxes = platform::MsgBox);
    void ReadXMLFile(const QString &strXML);

    bool rcvdSelected() const;
    const LoginState &loginState() const { return state_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void signIn();
    void setSignInCaption(const QString &caption);
    QString rejectionMessage() const;

    std::unique_ptr<Ui::Form1> ui_;
    QString serviceRoot_;
    service::Module1 &module1_;
    Links links_;
    LoginState state_;
};
