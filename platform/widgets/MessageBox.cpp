// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/MessageBox.h"

#include "platform/gate/CommandGate.h"
#include "platform/widgets/FixedWindow.h"
#include "platform/widgets/TextBreaks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>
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

// Puts `widget` where `old` is in `grid`, and takes `old` out of it.
void replaceInGrid(QGridLayout &grid, QWidget &old, QWidget &widget) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid.getItemPosition(grid.indexOf(&old), &row, &column, &rowSpan, &columnSpan);
    grid.removeWidget(&old);
    grid.addWidget(&widget, row, column, rowSpan, columnSpan);
}

// The box's text in a label of its own that wraps inside the words of `breakable`, as wide as
// `room` allows. The box's own label stays, hidden, with the text as given: what the box's text()
// and its Copy return.
QLabel &breakableLabel(QMessageBox &box, QGridLayout &grid, QLabel &label, const QString &breakable,
                       QSize room) {
    auto *shown = new QLabel(breakable, &box);
    shown->setObjectName(QStringLiteral("quillory_msgbox_label"));
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setFont(label.font());
    shown->setAlignment(label.alignment());
    shown->setContentsMargins(label.contentsMargins());
    shown->setTextInteractionFlags(label.textInteractionFlags());
    // Otherwise the box would take the width of one character, the narrowest the label can wrap
    // to.
    shown->setMinimumWidth(
        std::min(room.width(), QFontMetrics(label.font()).horizontalAdvance(label.text())));
    // Read out as given, without the breaks.
    shown->setAccessibleName(label.text());
    replaceInGrid(grid, label, *shown);
    label.hide();
    return *shown;
}

// A text can carry what the service sent, of any shape. A word wider than the box would run past
// its edge, out of sight: it wraps inside itself instead. A box taller than the screen would put
// its buttons out of reach: such a text scrolls inside the box instead.
void keepTextInSight(QMessageBox &box) {
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (label == nullptr || grid == nullptr || screen == nullptr)
        return;
    const QSize room = screen->availableGeometry().size() / 2;
    const QFontMetrics metrics(label->font());
    const QString breakable = breakableText(label->text(), metrics, room.width() / 2);
    QLabel &shown =
        breakable == label->text() ? *label : breakableLabel(box, *grid, *label, breakable, room);

    const QRect natural = metrics.boundingRect(QRect(0, 0, room.width(), 0),
                                               Qt::TextWordWrap | Qt::TextExpandTabs, shown.text());
    if (natural.height() <= room.height())
        return;
    auto *area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("qt_msgbox_scrollarea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    replaceInGrid(*grid, shown, *area);
    area->setWidget(&shown);
    area->setFixedSize(room);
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
    keepTextInSight(*box);
    return box;
}

int MsgBox(const QString &text, int style) {
    // The box runs the event loop: only the box itself may act until it is answered.
    const CommandGate::Wait wait;
    if (const MessageBoxFn &handler = messageBoxOverride())
        return handler(text, style);

    const std::unique_ptr<QMessageBox> box = makeMessageBox(text, style);
    // A compositor may maximise the box whatever it asks for: it takes the size, as the windows
    // do, and is still there to be answered.
    box->winId();
    acceptWholeScreen(*box);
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
