#include "platform/MessageBox.h"

#include "platform/CommandGate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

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

// A text can carry what the service sent, of any shape: a box taller than the screen would put
// its buttons out of reach. Such a text scrolls inside the box instead.
void keepButtonsOnScreen(QMessageBox &box) {
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (label == nullptr || grid == nullptr || screen == nullptr)
        return;
    const QSize room = screen->availableGeometry().size() / 2;
    const QFontMetrics metrics(label->font());
    const QRect natural = metrics.boundingRect(
        QRect(0, 0, room.width(), 0), Qt::TextWordWrap | Qt::TextExpandTabs, label->text());
    if (natural.height() <= room.height())
        return;

    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(label);
    auto *area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("qt_msgbox_scrollarea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(label);
    area->setFixedSize(room);
    grid->addWidget(area, row, column, rowSpan, columnSpan);
}

} // namespace

void warmMessageBoxIcons() {
    QStyle *style = QApplication::style();
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    for (const QStyle::StandardPixmap icon :
         {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxCritical,
          QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxQuestion})
        (void)style->standardIcon(icon).pixmap(size, size);
}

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
    keepButtonsOnScreen(*box);
    return box;
}

int MsgBox(const QString &text, int style) {
    // The box runs the event loop: only the box itself may act until it is answered.
    const CommandGate::Wait wait;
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
