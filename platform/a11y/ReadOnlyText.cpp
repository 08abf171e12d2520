// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/a11y/ReadOnlyText.h"

#include <QAccessibleWidget>
#include <QPlainTextEdit>

#include <algorithm>

namespace platform {
namespace {

// Gives marked read-only text areas an accessible interface that can be read, navigated and
// selected but not edited. keepReadOnly sets this property on the widget, and the factory accepts
// only a widget that carries it and is read-only. The interface keeps no text or caret of its own:
// each query goes to the live widget, and caret and selection requests are applied to its text
// cursor. The factory must be installed before the widget is next queried, or Qt's own interface
// is made instead.
const char readOnlyProperty[] = "quilloryReadOnlyText";

// Built on the plain widget interface and the text interface alone, so there is no editable-text
// interface for a client to ask for.
class AccessibleReadOnlyText final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleReadOnlyText(QPlainTextEdit *text)
        : QAccessibleWidget(text, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return edit()->toPlainText();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text, const QString &) override {}

    // Reading.
    QString text(int startOffset, int endOffset) const override {
        // The end offset is exclusive: offsets 2 and 5 of "abcdef" give "cde".
        return edit()->toPlainText().mid(startOffset, endOffset - startOffset);
    }
    // The document counts its final paragraph separator as a character, so an empty text counts 1
    // there and 0 here.
    int characterCount() const override { return edit()->document()->characterCount() - 1; }
    int cursorPosition() const override { return edit()->textCursor().position(); }
    void setCursorPosition(int position) override {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(clamped(position));
        edit()->setTextCursor(cursor);
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
        // With no selection, or an index other than 0, both offsets stay 0.
        const QTextCursor cursor = edit()->textCursor();
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = cursor.selectionStart();
            *endOffset = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = edit()->textCursor();
        cursor.clearSelection();
        edit()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(clamped(startOffset));
        // The anchor stays at the start offset and the caret goes to the end offset, so offsets 7
        // and 3 select the same text as 3 and 7 but leave the caret at 3.
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        edit()->setTextCursor(cursor);
    }

    QRect characterRect(int offset) const override {
        // A separate cursor on the document, so measuring a character does not move the user's
        // caret.
        QTextCursor cursor(edit()->document());
        cursor.setPosition(clamped(offset));
        QRect r = edit()->cursorRect(cursor);
        cursor.movePosition(QTextCursor::NextCharacter);
        // The box reaches to the caret place of the next character. At the end of a line that
        // place is further left, on the next line, and the maximum keeps the box from turning
        // inside out.
        r.setRight(std::max(r.left(), edit()->cursorRect(cursor).left()));
        r.translate(edit()->viewport()->mapToGlobal(QPoint(0, 0)));
        return r;
    }
    int offsetAtPoint(const QPoint &point) const override {
        const QPoint inView = edit()->viewport()->mapFromGlobal(point);
        return edit()->cursorForPosition(inView).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // Selecting moves the caret to the end index, and that is the place scrolled into view.
        setSelection(0, startIndex, endIndex);
        edit()->ensureCursorVisible();
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    QPlainTextEdit *edit() const { return static_cast<QPlainTextEdit *>(widget()); }
    // QTextCursor ignores a position outside the document, so offsets from a client are brought
    // into range: in a text of 10 characters, -1 becomes 0 and 50 becomes 10.
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

} // namespace

QAccessibleInterface *accessibleReadOnlyText(const QString &className, QObject *object) {
    if (className != QLatin1String(QPlainTextEdit::staticMetaObject.className()))
        return nullptr;
    auto *text = qobject_cast<QPlainTextEdit *>(object);
    // Other plain text areas of the program fall through to Qt's own interface.
    if (text == nullptr || !text->isReadOnly() || !text->property(readOnlyProperty).toBool())
        return nullptr;
    return new AccessibleReadOnlyText(text);
}

void keepReadOnly(QPlainTextEdit &text) {
    // Set before the query below, which may itself run the factory. The widget must already be
    // read-only by then, or the factory declines it.
    text.setProperty(readOnlyProperty, true);
    // Setting a text announces it, which made Qt's own interface for the widget already.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(&text);
    // Only an interface of another kind is dropped; the next query then makes the right one
    // through the factory.
    if (made != nullptr && dynamic_cast<AccessibleReadOnlyText *>(made) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace platform
