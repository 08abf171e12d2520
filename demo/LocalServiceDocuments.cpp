// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "demo/LocalService.h"

#include <cstdint>
#include <sstream>

// The documents the local service sends, in the service's own format.
namespace demo {
namespace {

std::string escaped(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A stable made-up account number for a screen name, so that the same user always has the same id.
std::int64_t userId(const std::string &screenName) {
    std::uint32_t hash = 2166136261u;
    for (const char c : screenName)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return 10000000 + hash % 90000000;
}

void writeUser(std::ostringstream &out, const char *element, const std::string &screenName) {
    out << "  <" << element << ">\n"
        << "    <id>" << userId(screenName) << "</id>\n"
        << "    <name>" << escaped(screenName) << "</name>\n"
        << "    <screen_name>" << escaped(screenName) << "</screen_name>\n"
        << "    <location>Wonderland</location>\n"
        << "    <description>Curiouser and curiouser.</description>\n"
        << "    <profile_image_url>http://a1.twimg.com/profile_images/" << userId(screenName)
        << "/avatar_normal.png</profile_image_url>\n"
        << "    <url>http://www.example.com/~" << escaped(screenName) << "</url>\n"
        << "    <protected>false</protected>\n"
        << "    <followers_count>42</followers_count>\n"
        << "    <profile_background_color>9ae4e8</profile_background_color>\n"
        << "    <profile_text_color>000000</profile_text_color>\n"
        << "    <profile_link_color>0000ff</profile_link_color>\n"
        << "    <profile_sidebar_fill_color>e0ff92</profile_sidebar_fill_color>\n"
        << "    <profile_sidebar_border_color>87bc44</profile_sidebar_border_color>\n"
        << "    <friends_count>17</friends_count>\n"
        << "    <created_at>Sat Mar 15 09:12:44 +0000 2008</created_at>\n"
        << "    <favourites_count>3</favourites_count>\n"
        << "    <utc_offset>0</utc_offset>\n"
        << "    <time_zone>London</time_zone>\n"
        << "    <profile_background_image_url>http://static.twitter.com/images/themes/theme1/"
           "bg.gif</profile_background_image_url>\n"
        << "    <profile_background_tile>false</profile_background_tile>\n"
        << "    <statuses_count>1865</statuses_count>\n"
        << "    <notifications>false</notifications>\n"
        << "    <verified>false</verified>\n"
        << "    <following>false</following>\n"
        << "  </" << element << ">\n";
}

void writeMessage(std::ostringstream &out, const StoredMessage &message) {
    out << "<direct_message>\n"
        << "  <id>" << (message.idText.empty() ? std::to_string(message.id) : message.idText)
        << "</id>\n"
        << "  <sender_id>" << userId(message.sender) << "</sender_id>\n"
        << "  <text>" << escaped(message.text) << "</text>\n"
        << "  <recipient_id>" << userId(message.recipient) << "</recipient_id>\n";
    if (!message.createdAt.empty())
        out << "  <created_at>" << escaped(message.createdAt) << "</created_at>\n";
    out << "  <sender_screen_name>" << escaped(message.sender) << "</sender_screen_name>\n"
        << "  <recipient_screen_name>" << escaped(message.recipient)
        << "</recipient_screen_name>\n";
    writeUser(out, "sender", message.sender);
    writeUser(out, "recipient", message.recipient);
    out << "</direct_message>\n";
}

} // namespace

std::string LocalService::listDocument(const std::vector<StoredMessage> &messages) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<direct-messages type=\"array\">\n";
    for (const StoredMessage &message : messages)
        writeMessage(out, message);
    out << "</direct-messages>\n";
    return out.str();
}

std::string LocalService::errorDocument(const std::string &request, const std::string &error) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hash>\n  <request>" + escaped(request) +
           "</request>\n  <error>" + escaped(error) + "</error>\n</hash>\n";
}

std::string LocalService::messageDocument(const StoredMessage &message) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    writeMessage(out, message);
    return out.str();
}

} // namespace demo
