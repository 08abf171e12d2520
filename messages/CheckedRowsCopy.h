// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace platform {
class ListBox;
}
namespace service {
struct Module1;
}

// One message as it is copied: the time (for a spreadsheet, or as written), the other party, the
// ID and the text.
struct CopiedMessage {
    QString time;
    QString otherParty;
    std::int32_t id = 0;
    QString text;
};

// The messages as text for an editor: a header line, then one line a message, the fields
// separated by tabs. A tab, a backslash or a line break inside a field is written \t, \\ or \n,
// so that every message stays on its line and in its columns.
QString copiedText(const QList<CopiedMessage> &messages, bool received);

// The same as CSV (RFC 4180) in UTF-8, for a spreadsheet. A field that a spreadsheet would take
// for a formula (one starting with =, +, -, @, a tab or a carriage return) starts with an
// apostrophe, so that opening the copy runs nothing a sender wrote.
QByteArray copiedCsv(const QList<CopiedMessage> &messages, bool received);

// Puts the checked rows of `list` on the clipboard as text and as text/csv, with their IDs from
// `module`. Returns false, and leaves the clipboard alone, when no row is checked.
bool copyCheckedRows(const platform::ListBox &list, const service::Module1 &module, bool received);
