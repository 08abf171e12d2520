// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/BulkDeletion.h"

#include "messages/Form2.h"
#include "platform/gate/StopRequest.h"
#include "platform/list/ListBox.h"
#include "platform/widgets/LauncherProgress.h"
#include "platform/widgets/MessageBox.h"
#include "service/Module1.h"
#include "sign_in/Form1.h"

#include <QPushButton>

namespace {

const QString confirmation() {
    return QStringLiteral(
        "Do you want to delete the selected Direct Messages from your twitter account?\r\n\r\n"
        "Please note that, if you continue, you will not be able to recover them.\r\n"
        "These messages will also be deleted from the other person's twitter account "
        "eventually.");
}

// `sent` of the `checked` rows went out, `failed` of them were not deleted.
QString report(int deleted, int failed, int sent, int checked) {
    if (sent < checked)
        return QStringLiteral("Quillory stopped after deleting %1 of the %2 selected Direct "
                              "Messages from your twitter account.")
            .arg(deleted)
            .arg(checked);
    if (failed == 0)
        return QStringLiteral(
            "Quillory has deleted the selected Direct Messages from your twitter account.");
    return QStringLiteral("Quillory could not delete %1 of the %2 selected Direct Messages from "
                          "your twitter account.")
        .arg(failed)
        .arg(checked);
}

void setCaption(QPushButton &button, const QString &caption) {
    button.setText(caption);
    // The requests that follow block the program: paint the caption first.
    button.repaint();
}

} // namespace

void deleteSelectedMessages(Form2 &form2, Form1 &form1, service::Module1 &module) {
    if (platform::MsgBox(confirmation(), platform::vbQuestion | platform::vbYesNo) !=
        platform::vbYes)
        return;

    setCaption(form2.Command4(), QStringLiteral("Deleting Selected DMs..."));

    platform::ListBox &list = form2.DM_List();
    const int n = list.ListCount();
    // No check mark can change while the command runs, so the count holds for the whole loop.
    int toDelete = 0;
    for (int i = 0; i < n; ++i)
        toDelete += list.Selected(i) ? 1 : 0;

    // The row at work is the current row, so that a screen reader announces each message as its
    // deletion starts.
    list.setFocus();
    platform::LauncherProgress progress;
    progress.show(0, toDelete);
    int checked = 0;
    int failed = 0;
    // Escape or the close box stops the run once the DELETE in flight has been answered; the
    // rows not yet sent stay at the service.
    int awaited = -1;
    const platform::StopRequest stop(form2, [&list, &awaited] {
        if (awaited >= 0)
            list.markRowStopping(awaited);
    });
    for (int i = 0; i < n && !stop.asked(); ++i) {
        if (!list.Selected(i))
            continue;
        ++checked;
        list.showRowAtWork(i);
        bool deleted = false;
        // The failure's box is shown over a list that already marks the row.
        const auto failureBoxes = [&list, &awaited, i](const QString &text, int style) {
            awaited = -1;
            list.markRowFailed(i);
            return platform::MsgBox(text, style);
        };
        awaited = i;
        form1.DeleteDirectMessages(module.DM_IDs[static_cast<std::size_t>(i)], &deleted,
                                   failureBoxes);
        awaited = -1;
        if (deleted) {
            list.markRowDone(i);
        } else {
            list.markRowFailed(i);
            ++failed;
        }
        progress.show(checked, toDelete);
    }

    platform::MsgBox(report(checked - failed, failed, checked, toDelete),
                     failed == 0 ? platform::vbInformation : platform::vbCritical);

    list.clear();
    module.clearListedIds();
    setCaption(form2.Command4(), QStringLiteral("Delete Selected DMs"));
    // Unloading the list window brings the login window back.
    form2.Unload();
}
