// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/MessageBoxStyle.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace testing_support {

// Stands in for the person in front of the message boxes: records each box's text and style,
// answers from a script, and can look at the program at the moment a box appears. While it lives
// it answers every platform::MsgBox; fn() hands it to code that takes a message-box sink.
class MessageBoxRecorder {
public:
    struct Box {
        QString text;
        int style = 0;
    };

    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    // The next Yes/No box gets this answer; with none scripted such a box is answered No.
    void answerNext(int answer);
    // Called while each box is "open", before it is answered.
    void onShown(std::function<void(const Box &)> check);

    const std::vector<Box> &boxes() const { return boxes_; }
    QStringList texts() const;
    void clear() { boxes_.clear(); }

    platform::MessageBoxFn fn();

private:
    int answer(const QString &text, int style);

    std::vector<Box> boxes_;
    std::deque<int> answers_;
    std::function<void(const Box &)> onShown_;
};

} // namespace testing_support
