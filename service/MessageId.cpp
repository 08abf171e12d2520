#include "service/MessageId.h"

#include "platform/Failure.h"

namespace service {

std::int32_t parseMessageId(const QString &text) {
    qsizetype pos = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        pos = 1;
    }
    if (pos == text.size())
        throw platform::Failure("the message ID is not a number");

    // One past the largest magnitude that fits, so that the loop stops before any overflow.
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text.at(pos).unicode();
        if (c < u'0' || c > u'9')
            throw platform::Failure("the message ID is not a number");
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit)
            throw platform::Failure("the message ID is out of range");
    }
    if (!negative && magnitude == limit)
        throw platform::Failure("the message ID is out of range");
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace service
