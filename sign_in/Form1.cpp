// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sign_in/Form1.h"

#include "ui_Form1.h"

#include "platform/gate/GatedControls.h"
#include "platform/widgets/FormSetUp.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/PasswordMask.h"
#include "platform/widgets/TextBreaks.h"
#include "platform/xml/XmlDocument.h"
#include "service/AuthenticationCheck.h"
#include "service/DirectMessagesRequests.h"
#include "service/ListReader.h"
#include "service/Module1.h"

#include <QKeyEvent>
#include <QShowEvent>

namespace {

const QString advice() {
    return QStringLiteral(
        "Make sure that the username and password specified by you are correct and then try "
        "again.");
}

// A service's text is shown up to this many UTF-16 units; a box laying out megabytes of it would
// freeze the program.
constexpr qsizetype kShownServiceText = 1000;

QString shownServiceText(const QString &text) {
    if (text.size() <= kShownServiceText)
        return text;
    // Cut where no character is split: half a surrogate pair would show as a stray sign.
    return text.left(platform::characterStart(text, kShownServiceText)) + QChar(0x2026);
}

// Only the space character counts as a blank here.
QString trimSpaces(const QString &text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

service::Credentials credentialsOf(const LoginState &state) {
    return {state.strUsername, state.strPassword};
}

} // namespace

Form1::Form1(QString serviceRoot, service::Module1 &module, QWidget *parent)
    : platform::Form(parent), ui_(std::make_unique<Ui::Form1>()),
      serviceRoot_(std::move(serviceRoot)), module1_(module) {
    ui_->setupUi(this);
    platform::setPasswordCharacter(*ui_->password, QLatin1Char('*'));
    platform::setUpForm(*this);
    ui_->username->setFocus();

    platform::guardTextBox(*ui_->username);
    platform::guardTextBox(*ui_->password);
    platform::connectCommand(*ui_->login_to_twitter, *this, [this] { signIn(); });
    platform::connectCommand(*ui_->about, *this, [this] { Q_EMIT aboutRequested(); });
}

Form1::~Form1() = default;

void Form1::setMessageRows(std::function<service::MessageRows &()> rows) {
    messageRows_ = std::move(rows);
}

bool Form1::rcvdSelected() const {
    return ui_->rcvd->isChecked();
}

platform::ResponseBody Form1::GetDirectMessages(bool *listed) {
    const service::Mailbox mailbox =
        rcvdSelected() ? service::Mailbox::Received : service::Mailbox::Sent;
    service::ListOutcome outcome =
        service::GetDirectMessages(serviceRoot_, mailbox, credentialsOf(state_), platform::MsgBox);
    if (listed)
        *listed = outcome.succeeded;
    return outcome.body;
}

bool Form1::CheckAuthenticationStatus(const platform::ResponseBody &response) {
    return service::CheckAuthenticationStatus(response, state_.strErrorMessage, platform::MsgBox);
}

QString Form1::DeleteDirectMessages(std::int32_t ID, bool *deleted,
                                    const platform::MessageBoxFn &failureBoxes) {
    service::RequestOutcome outcome =
        service::DeleteDirectMessages(serviceRoot_, ID, credentialsOf(state_), failureBoxes);
    if (deleted)
        *deleted = outcome.succeeded;
    return outcome.body;
}

void Form1::ReadXMLFile(const platform::ResponseBody &strXML) {
    service::ReadXMLFile(strXML, module1_, messageRows_, platform::MsgBox);
}

void Form1::keyPressEvent(QKeyEvent *event) {
    // The sign-in button is the window's default: Enter in a text box or on an option button
    // presses it. A focused push button handles Enter itself before it gets here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ui_->login_to_twitter->click();
        return;
    }
    platform::Form::keyPressEvent(event);
}

void Form1::showEvent(QShowEvent *event) {
    // Only when the program shows the window: a window restored from the task bar keeps the box
    // the user was typing in, or the rest of a password would land in the user name.
    if (!event->spontaneous())
        ui_->username->setFocus(Qt::ActiveWindowFocusReason);
    platform::Form::showEvent(event);
}

void Form1::setSignInCaption(const QString &caption) {
    ui_->login_to_twitter->setText(caption);
    // The request that follows blocks the program: paint the caption first.
    ui_->login_to_twitter->repaint();
}

QString Form1::rejectionMessage() const {
    if (trimSpaces(state_.strErrorMessage) == QStringLiteral("Could not authenticate you."))
        return QStringLiteral("Authentication failed.\r\n\r\n") + advice();
    return QStringLiteral("Error occured: ") + shownServiceText(state_.strErrorMessage) +
           QStringLiteral("\r\n") + advice();
}

void Form1::signIn() {
    // The check and the reader read the same answer: it is parsed once.
    const platform::XmlParseReuse oneParse;
    try {
        if (ui_->username->text().isEmpty() || ui_->password->text().isEmpty()) {
            platform::MsgBox(QStringLiteral("Please specify both username & password correctly."),
                             platform::vbExclamation);
            return;
        }
        setSignInCaption(QStringLiteral("Loading DMs..."));
        state_.strUsername = ui_->username->text();
        state_.strPassword = ui_->password->text();

        bool listed = false;
        state_.strResponse = GetDirectMessages(&listed);
        if (!listed) {
            state_.blnAuthenticated = false;
            // No list arrived: that is no sign-in, and the user keeps what was typed.
            setSignInCaption(QStringLiteral("Authenticate"));
            return;
        }

        state_.blnAuthenticated = CheckAuthenticationStatus(state_.strResponse);
        setSignInCaption(QStringLiteral("Authenticate"));

        if (state_.blnAuthenticated) {
            ReadXMLFile(platform::ResponseBody(state_.strResponse));
            hide();
            ui_->username->setText(QString());
            ui_->password->setText(QString());
            Q_EMIT signedIn();
            return;
        }
        platform::MsgBox(rejectionMessage(), platform::vbCritical);
    } catch (...) {
        platform::MsgBox(QStringLiteral("An error is encountered by Quillory."),
                         platform::vbCritical);
        setSignInCaption(QStringLiteral("Authenticate"));
    }
}
