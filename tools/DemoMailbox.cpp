// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/DemoMailbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace demo {
namespace {

using demo::StoredMessage;

constexpr int receivedCount = 230;
constexpr int sentCount = 40;

// Texts are an opener and a body; the list lengths are coprime, so every message of a mailbox
// gets a pair of its own.
const char *const receivedOpeners[] = {
    "",
    "Hi! ",
    "Hey, ",
    "Quick question: ",
    "Morning \u2600\ufe0f ",
    "Sorry, only just saw this \u2014 ",
    "PS: ",
    "Re: the weekend \u2014 ",
    "Thanks again! Also, ",
    "Ok so ",
    "Heads-up: ",
    "Random thought: ",
    "Before I forget: ",
};

const char *const receivedBodies[] = {
    "are we still on for coffee at Caf\u00e9 Lumi\u00e8re on Thursday?",
    "the slides are up \u2014 see the Q&A part, slide 14.",
    "found the recipe: cr\u00e8me br\u00fbl\u00e9e, 4 egg yolks, 500 ml cream & one vanilla "
    "pod \U0001F36E",
    "can you send me the address again? My phone ate it.",
    "if x < 10 the loop never ends, that's the whole bug \U0001F41B",
    "happy birthday!! \U0001F389\U0001F382 hope it's a good one",
    "the train from Z\u00fcrich is 20 min late, start without me.",
    "thanks for the book, I'm halfway through and can't put it down \U0001F4DA",
    "do you still have the \"Tom & Jerry\" DVDs or did they go to the fair?",
    "the meeting moved to 3 pm, room 2.14 (the one with the moody projector).",
    "pizza tonight: margherita or quattro formaggi? \U0001F355",
    "your parcel is with me, pick it up whenever suits you.",
    "saw your photo from \u00c5lesund, the fjord looks unreal \U0001F60D",
    "the invoice says \u20ac1,200 but we agreed on \u20ac1,000, can you check?",
    "who's bringing the tent? I've got the stove & the mugs \u26fa",
    "just landed in S\u00e3o Paulo, I'll call you tomorrow.",
    "is <br> still allowed in the newsletter template or do we use CSS now?",
    "good luck with the interview today, you'll be great \U0001F4AA",
    "Se\u00f1ora N\u00fa\u00f1ez says the keys are under the blue pot.",
};

// Every few messages run on long enough to need the list's sideways scroll.
const char *const longTails[] = {
    " Long story: the shop on the corner closed, the one behind the station only opens on "
    "weekdays, and the market people said to come back next week, so I ordered it online, which "
    "means it arrives on Monday at the earliest \u2014 sorry!",
    " Also, while I think of it: the spare key, the bike lock code (same as last year), the "
    "Wi-Fi password on the fridge and the plant that needs water on Tuesdays & Fridays, not more, "
    "it really doesn't like being drowned \U0001F331",
    " And the minutes from Monday, in short: budget < last year's, the caf\u00e9 order goes to "
    "Anna, the poster needs a bigger font, and nobody volunteered for the raffle, so I put both "
    "our names down \U0001F605",
};
constexpr int longEvery = 17;

const char *const senders[] = {
    "maria_lopez",  "kenji_t",  "oliviareads", "sam_builds", "noor_h",    "bjorn_aa",
    "chloe_dupont", "dev_ravi", "lena_k",      "tomasz_w",   "ama_owusu",
};

const char *const sentOpeners[] = {
    "", "Hi! ", "Sure \u2014 ", "Thanks! ", "Ha, ", "Yes, and ", "Sorry: ",
};

const char *const sentBodies[] = {
    "Thursday works, see you at 10.",
    "I'll bring the cake, you bring the candles \U0001F56F\ufe0f",
    "the address is 12 Rue de l'\u00c9glise, 2nd floor, ring twice.",
    "fixed it: the check was x <= 10, not x < 10.",
    "let's split it 50/50 & call it even.",
    "safe travels! Text me when you're in.",
    "the book goes back to the library on Friday.",
    "room 2.14 again? I'll bring an HDMI adapter just in case.",
    "I owe you one \U0001F64F",
    "can't make it tonight, next week?",
    "the photos are in the shared folder, na\u00efvely named \"photos\".",
};

// The service's way of writing a time, "Tue Apr 07 22:52:51 +0000 2009", for seconds since
// 1970 in UTC.
std::string serviceTime(std::int64_t seconds) {
    static const char *const days[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::int64_t dayNumber = seconds / 86400;
    const std::int64_t ofDay = seconds % 86400;
    // Days to a civil date (the proleptic Gregorian calendar), for dates after 1970.
    const std::int64_t z = dayNumber + 719468;
    const std::int64_t era = z / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[40];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d +0000 %04d", days[dayNumber % 7],
                  months[month - 1], int(day), int(ofDay / 3600), int(ofDay / 60 % 60),
                  int(ofDay % 60), int(year));
    return text;
}

// The newest message of each mailbox was sent on Sat Dec 19 2026 at 18:42:07 UTC; each one before
// it a few hours earlier.
std::string sentAt(int i, int hoursApart) {
    constexpr std::int64_t newest = 1797705727;
    return serviceTime(newest - std::int64_t{i} * hoursApart * 3600 - (i * 977) % 3600);
}

template <class T, std::size_t N> constexpr int countOf(const T (&)[N]) {
    return static_cast<int>(N);
}

template <class T, std::size_t N> const T &pick(const T (&list)[N], int i) {
    return list[static_cast<std::size_t>(i) % N];
}

} // namespace

std::vector<StoredMessage> receivedMessages(const std::string &user) {
    static_assert(countOf(receivedOpeners) * countOf(receivedBodies) >= receivedCount);
    std::vector<StoredMessage> messages;
    messages.reserve(receivedCount);
    for (int i = 0; i < receivedCount; ++i) {
        StoredMessage message;
        // Even ids falling with age; the sent mailbox uses odd ones.
        message.id = 1890000000 - 2 * (std::int64_t{i} * 1789 + (i * 37) % 500);
        message.text = std::string(pick(receivedOpeners, i)) + pick(receivedBodies, i);
        if (i % longEvery == 3)
            message.text += pick(longTails, i / longEvery);
        message.sender = pick(senders, i);
        message.recipient = user;
        message.createdAt = sentAt(i, 5);
        messages.push_back(std::move(message));
    }
    return messages;
}

std::vector<StoredMessage> sentMessages(const std::string &user) {
    static_assert(countOf(sentOpeners) * countOf(sentBodies) >= sentCount);
    std::vector<StoredMessage> messages;
    messages.reserve(sentCount);
    for (int i = 0; i < sentCount; ++i) {
        StoredMessage message;
        message.id = 1890000001 - 2 * (std::int64_t{i} * 4001 + (i * 53) % 900);
        message.text = std::string(pick(sentOpeners, i)) + pick(sentBodies, i);
        message.sender = user;
        message.recipient = pick(senders, i * 3);
        message.createdAt = sentAt(i, 31);
        messages.push_back(std::move(message));
    }
    return messages;
}

} // namespace demo
