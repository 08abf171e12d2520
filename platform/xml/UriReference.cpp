// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/xml/UriReference.h"

#include <climits>
#include <cstddef>

namespace platform {

namespace {

// Decides whether a text is a URI reference in the manner of RFC 3986, by descending through its
// grammar with a cursor. Each rule takes the characters it allows and leaves the cursor on the
// first it does not; most leave it to the final step, which demands the end of the text, to turn a
// leftover into a refusal. The text is tried with a scheme first, then afresh from its start as a
// relative reference.
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char c) {
    switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

// A cursor over the text; past its end it reads NUL, which no part of a reference allows.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    // Reading past the end is allowed, so rules can look ahead without checking the length: in a
    // text ending "%4", at(2) gives NUL, which is no hex digit.
    char at(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    std::size_t pos() const { return pos_; }
    void moveTo(std::size_t pos) { pos_ = pos; }
    void advance(std::size_t count = 1) { pos_ += count; }

    bool percentEncoded() const { return at() == '%' && isHexDigit(at(1)) && isHexDigit(at(2)); }
    bool pathChar() const {
        const char c = at();
        return isUnreserved(c) || percentEncoded() || isSubDelimiter(c) || c == ':' || c == '@';
    }
    // Past one character, or one percent-encoded octet.
    void next() { advance(at() == '%' ? 3 : 1); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

void scheme(Cursor &cur) {
    // The caller has checked that the first character is a letter, so it is skipped; digits, '+',
    // '-' and '.' may only follow it.
    cur.advance();
    while (isAlpha(cur.at()) || isDigit(cur.at()) || cur.at() == '+' || cur.at() == '-' ||
           cur.at() == '.')
        cur.advance();
}

void query(Cursor &cur) {
    while (cur.pathChar() || cur.at() == '/' || cur.at() == '?')
        cur.next();
}

void fragment(Cursor &cur) {
    while (cur.pathChar() || cur.at() == '/' || cur.at() == '?' || cur.at() == '[' ||
           cur.at() == ']')
        cur.next();
}

bool authority(Cursor &cur) {
    // User information can be told from a host only by the '@' after it, so it is tried first and
    // undone when none comes. For "host:80" the loop runs to the end, finds no '@', and the host
    // is read again from the start.
    const std::size_t start = cur.pos();
    while (isUnreserved(cur.at()) || cur.percentEncoded() || isSubDelimiter(cur.at()) ||
           cur.at() == ':')
        cur.next();
    if (cur.at() == '@')
        cur.advance();
    else
        cur.moveTo(start);

    if (cur.at() == '[') {
        // Whatever stands between the brackets is accepted, the address inside not being judged;
        // only a missing ']' fails.
        while (!cur.atEnd() && cur.at() != ']')
            cur.advance();
        if (cur.at() != ']')
            return false;
        cur.advance();
    } else {
        while (isUnreserved(cur.at()) || cur.percentEncoded() || isSubDelimiter(cur.at()))
            cur.next();
    }
    if (cur.at() == ':') {
        cur.advance();
        // A colon after the host must bring a port: "h:" is refused.
        if (!isDigit(cur.at()))
            return false;
        long port = 0;
        while (isDigit(cur.at())) {
            const int digit = cur.at() - '0';
            // Tested before multiplying, so the sum never passes INT_MAX. With port at 214748364,
            // a 7 is taken, giving 2147483647, but for an 8 the bound is 214748363 and the port is
            // refused.
            if (port > (INT_MAX - digit) / 10)
                return false;
            port = port * 10 + digit;
            cur.advance();
        }
    }
    return true;
}

// A segment of path characters, never `forbidden`; an empty one only where `empty` allows it.
bool segment(Cursor &cur, char forbidden, bool empty) {
    // With no path character here nothing is consumed, and the answer is whether that is allowed.
    if (!cur.pathChar())
        return empty;
    while (cur.pathChar() && cur.at() != forbidden)
        cur.next();
    return true;
}

void moreSegments(Cursor &cur) {
    while (cur.at() == '/') {
        cur.advance();
        // Empty segments are allowed after the first, so "a//b" passes. The result is always true
        // here and needs no test.
        segment(cur, '\0', true);
    }
}

// What follows the scheme's ':' or starts a relative reference, up to the query.
bool pathPart(Cursor &cur, bool relative) {
    if (cur.at() == '/' && cur.at(1) == '/') {
        cur.advance(2);
        if (!authority(cur))
            return false;
        moreSegments(cur);
    } else if (cur.at() == '/') {
        cur.advance();
        // A lone "/" is a whole path, so finding no segment is no failure.
        if (segment(cur, '\0', false))
            moreSegments(cur);
    } else if (cur.pathChar()) {
        // The first segment of a relative reference may hold no ':', which would read as a scheme.
        // "1a:b" has no valid scheme, and as a relative reference it stops at the ':', which
        // rest() then refuses.
        segment(cur, relative ? ':' : '\0', false);
        moreSegments(cur);
    }
    // An empty path is valid, so "?q", "#f" and the empty text are all references.
    return true;
}

bool rest(Cursor &cur) {
    if (cur.at() == '?') {
        cur.advance();
        query(cur);
    }
    if (cur.at() == '#') {
        cur.advance();
        fragment(cur);
    }
    // Anything no rule took is still ahead of the cursor and fails the text: a space, a bad
    // percent code, or the second '#' of "a#b#c".
    return cur.atEnd();
}

bool absolute(std::string_view text) {
    Cursor cur(text);
    if (!isAlpha(cur.at()))
        return false;
    scheme(cur);
    if (cur.at() != ':')
        return false;
    cur.advance();
    return pathPart(cur, false) && rest(cur);
}

bool relative(std::string_view text) {
    Cursor cur(text);
    return pathPart(cur, true) && rest(cur);
}

} // namespace

bool isUriReference(std::string_view text) {
    // Each attempt makes its own cursor, so what the first consumed does not affect the second.
    return absolute(text) || relative(text);
}

} // namespace platform
