// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/MessageBoxRecorder.h"

#include "platform/widgets/MessageBox.h"

#include <QStringList>

namespace testing_support {

MessageBoxRecorder::MessageBoxRecorder() {
    platform::setMessageBoxOverride(
        [this](const QString &text, int style) { return answer(text, style); });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    platform::clearMessageBoxOverride();
}

void MessageBoxRecorder::answerNext(int answer) {
    answers_.push_back(answer);
}

void MessageBoxRecorder::onShown(std::function<void(const Box &)> check) {
    onShown_ = std::move(check);
}

QStringList MessageBoxRecorder::texts() const {
    QStringList out;
    for (const Box &box : boxes_)
        out << box.text;
    return out;
}

platform::MessageBoxFn MessageBoxRecorder::fn() {
    return [this](const QString &text, int style) { return answer(text, style); };
}

int MessageBoxRecorder::answer(const QString &text, int style) {
    boxes_.push_back({text, style});
    if (onShown_)
        onShown_(boxes_.back());
    if ((style & 0x0F) != platform::vbYesNo)
        return platform::vbOK;
    if (answers_.empty())
        return platform::vbNo;
    const int scripted = answers_.front();
    answers_.pop_front();
    return scripted;
}

} // namespace testing_support
