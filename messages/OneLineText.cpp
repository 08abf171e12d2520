// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/OneLineText.h"

#include "platform/widgets/TextBreaks.h"

#include <algorithm>

namespace {

bool isDirectionControl(QChar::Direction direction) {
    switch (direction) {
    case QChar::DirLRE:
    case QChar::DirRLE:
    case QChar::DirLRO:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

// Text of these directions reorders the neutral characters and numbers beside it.
bool movesItsNeighbours(QChar::Direction direction) {
    return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN;
}

} // namespace

QString oneLinePlaceText(const QString &serviceText, qsizetype longest) {
    QString shown;
    shown.reserve(std::min(serviceText.size(), longest + 1));
    bool isolate = false;
    for (qsizetype i = 0; i < serviceText.size(); ++i) {
        // Read by code point, so that a letter outside the first plane keeps its direction.
        const char32_t code = serviceText.at(i).isHighSurrogate() && i + 1 < serviceText.size()
                                  ? QChar::surrogateToUcs4(serviceText.at(i), serviceText.at(i + 1))
                                  : serviceText.at(i).unicode();
        const qsizetype units = code > 0xFFFF ? 2 : 1;
        const QChar::Direction direction = QChar::direction(code);
        if (isDirectionControl(direction)) {
            i += units - 1;
            continue;
        }
        const QChar::Category category = QChar::category(code);
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph) {
            shown += QLatin1Char(' ');
        } else {
            isolate = isolate || movesItsNeighbours(direction);
            shown += serviceText.mid(i, units);
        }
        i += units - 1;
        if (shown.size() > longest)
            break;
    }
    if (shown.size() > longest)
        shown = shown.left(platform::characterStart(shown, longest)) + QChar(0x2026);
    if (isolate)
        shown = QChar(0x2068) + shown + QChar(0x2069);
    return shown;
}
