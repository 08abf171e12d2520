#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace platform {
namespace {

MessageBoxFn &messageBoxOverride() {
    static MessageBoxFn handler;
    return handler;
}

QMessageBox::Icon iconFor(int style) {
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const QString &text, int style) {
    auto box = std::make_unique<QMessageBox>(iconFor(style), QApplication::applicationName(), text);
    box->setWindowModality(Qt::ApplicationModal);
    // Texts can carry what the service sent: never let them render as markup or links.
    box->setTextFormat(Qt::PlainText);
    if ((style & 0x0F) == vbYesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    return box;
}

int MsgBox(const QString &text, int style) {
    if (const MessageBoxFn &handler = messageBoxOverride())
        return handler(text, style);

    const std::unique_ptr<QMessageBox> box = makeMessageBox(text, style);
    const int answer = box->exec();
    if ((style & 0x0F) == vbYesNo)
        return answer == QMessageBox::Yes ? vbYes : vbNo;
    return vbOK;
}

void setMessageBoxOverride(MessageBoxFn handler) {
    messageBoxOverride() = std::move(handler);
}

void clearMessageBoxOverride() {
    messageBoxOverride() = nullptr;
}

} // namespace platform
