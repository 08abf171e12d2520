// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// The one line a program says when Qt could initialise no platform plugin, from what Qt said
// until then (`messages`, in order, its fatal one last). A plugin that is not installed is named,
// with the package that brings Qt's Wayland plugin; one that was found and could not start found
// no display, and the line names `variables`, the settings Qt looked at.
QString platformFailureLine(const QStringList &messages, const QString &variables);
