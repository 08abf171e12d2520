// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/ListWindowWarmUp.h"

#include "ui_Form2.h"

#include "platform/list/ListBox.h"
#include "platform/widgets/FormSetUp.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace {

// Every printable ASCII character, the text most rows are made of, in lines as long as a row
// shows.
QStringList sampleRows() {
    QString all;
    for (char16_t c = u' '; c <= u'~'; ++c)
        all += QChar(c);
    QStringList rows;
    for (int start = 0; start < all.size(); start += 24)
        rows << all.mid(start, 24) + QStringLiteral(" the list window's rows");
    return rows;
}

} // namespace

void warmListWindowPainting() {
    QWidget window;
    Ui::Form2 ui;
    ui.setupUi(&window);
    platform::setUpForm(window);
    for (const QString &row : sampleRows())
        ui.DM_List->AddItem(row);
    // A checked row and the current one, as the user sees them next.
    ui.DM_List->setSelected(0, true);
    ui.DM_List->setCurrentRow(1);
    // The top of the list, then the row of buttons, each painted into one small strip: a whole
    // window's image would be allocated once and kept by the allocator for nothing.
    const QRect top = ui.DM_List->geometry();
    const QRect buttons = ui.Command4->geometry() | ui.Command1->geometry() |
                          ui.Command2->geometry() | ui.Command3->geometry();
    QImage strip(window.width(), std::max(buttons.height(), 2 * ui.DM_List->sizeHintForRow(0)),
                 QImage::Format_ARGB32_Premultiplied);
    for (const QRect &part : {QRect(top.left(), top.top(), top.width(), strip.height()), buttons})
        window.render(&strip, QPoint(), QRegion(part));
}
