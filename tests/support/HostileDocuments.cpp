// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/HostileDocuments.h"

#include "demo/LocalService.h"

#include <functional>
#include <vector>

namespace hostile_documents {

namespace {

// The position just past the list's root start tag, and just before its end tag.
std::size_t afterRootStart(const std::string &list) {
    return list.find('>', list.find("<direct-messages")) + 1;
}

std::size_t beforeRootEnd(const std::string &list) {
    return list.rfind("</direct-messages>");
}

std::string filledBefore(const std::string &list, const std::string &unit, std::size_t bytes) {
    const std::size_t at = beforeRootEnd(list);
    std::string out = list.substr(0, at);
    out.reserve(bytes + list.size());
    while (out.size() + list.size() - at < bytes)
        out += unit;
    return out + list.substr(at);
}

} // namespace

std::string fullPage() {
    std::vector<demo::StoredMessage> messages;
    for (int i = 0; i < 200; ++i) {
        demo::StoredMessage message;
        message.id = 5000 - i;
        const std::string id = std::to_string(message.id);
        message.text = "It's message " + id + ": https://example.com/?dm=" + id + "&from=alice";
        messages.push_back(message);
    }
    return demo::LocalService::listDocument(messages);
}

std::string namespaceStack(const std::string &list, std::size_t bytes, int kLevels) {
    constexpr int kPrefixes = 255;
    std::string open = "<l0 xmlns:r='urn:a'";
    for (int i = 1; i < kPrefixes; ++i)
        open += " xmlns:q" + std::to_string(i) + "='urn:a'";
    open += '>';
    for (int level = 1; level < kLevels; ++level) {
        open += "<l" + std::to_string(level);
        for (int i = 0; i < kPrefixes; ++i)
            open += " xmlns:p" + std::to_string(level) + '_' + std::to_string(i) + "='urn:a'";
        open += '>';
    }
    std::string close;
    for (int level = kLevels - 1; level >= 0; --level)
        close += "</l" + std::to_string(level) + '>';

    const std::size_t root = list.find("<direct-messages");
    const std::string body = list.substr(root);
    std::string out = list.substr(0, root) + open + body.substr(0, body.rfind('<'));
    while (out.size() + close.size() + 20 < bytes)
        out += "<r:a/>";
    return out + body.substr(body.rfind('<')) + close;
}

std::string emptyElements(const std::string &list, std::size_t bytes) {
    return filledBefore(list, "<a/>", bytes);
}

std::string attributeTags(const std::string &list, std::size_t bytes) {
    std::string tag = "<t";
    for (int i = 0; i < 255; ++i)
        tag += " a" + std::to_string(i) + "=''";
    return filledBefore(list, tag + "/>", bytes);
}

std::string attributeRoot(const std::string &list, int count) {
    std::string attributes;
    for (int i = 0; i < count; ++i)
        attributes += " a" + std::to_string(i) + "=\"\"";
    std::string out = list;
    return out.insert(afterRootStart(list) - 1, attributes);
}

std::string commentedDoctype(const std::string &list, const std::string &comment) {
    std::string out = list;
    return out.insert(list.find("<direct-messages"),
                      "<!DOCTYPE direct-messages [\n<!--" + comment + "-->\n]>\n");
}

std::string longComment(const std::string &list, std::size_t bytes) {
    std::string out = list;
    return out.insert(afterRootStart(list), "<!--" + std::string(bytes, 'c') + "-->");
}

std::string entityBomb(bool inAttribute) {
    std::string declarations = "<!ENTITY l0 'lollollollollollollollollollol'>";
    for (int level = 1; level <= 10; ++level) {
        std::string refs;
        for (int k = 0; k < 10; ++k)
            refs += "&l" + std::to_string(level - 1) + ';';
        declarations += "<!ENTITY l" + std::to_string(level) + " '" + refs + "'>";
    }
    return "<!DOCTYPE r [" + declarations + "]>" +
           (inAttribute ? "<r a='&l10;'><v>x</v></r>" : "<r><v>&l10;</v></r>");
}

std::string nesting(int levels) {
    std::string out;
    out.reserve(std::size_t(levels) * 7);
    for (int i = 0; i < levels; ++i)
        out += "<a>";
    for (int i = 0; i < levels; ++i)
        out += "</a>";
    return out;
}

namespace {

// Names made of letters from a counter, all `digits` letters long.
std::string counterName(unsigned long long n, int digits) {
    std::string name(std::size_t(digits), 'a');
    for (int i = digits - 1; i >= 0; --i, n /= 26)
        name[std::size_t(i)] = char('a' + n % 26);
    return name;
}

constexpr int kNameDigits = 7;

} // namespace

std::vector<std::string> collidingNames(int count, int bits) {
    const std::size_t mask = (std::size_t(1) << bits) - 1;
    std::vector<std::string> names;
    names.reserve(std::size_t(count));
    for (unsigned long long n = 0; names.size() < std::size_t(count); ++n) {
        std::string name = counterName(n, kNameDigits);
        if ((std::hash<std::string>()(name) & mask) == 0)
            names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> ordinaryNames(int count) {
    std::vector<std::string> names;
    names.reserve(std::size_t(count));
    for (int n = 0; n < count; ++n)
        names.push_back(counterName(std::uint64_t(n) * 7919, kNameDigits));
    return names;
}

std::string namedElements(const std::string &list, const std::vector<std::string> &names,
                          std::size_t bytes) {
    const std::size_t at = list.rfind("</");
    std::string out = list.substr(0, at);
    out.reserve(bytes + list.size());
    for (std::size_t n = 0; out.size() + list.size() - at < bytes; ++n)
        out += '<' + names[n % names.size()] + "/>";
    return out + list.substr(at);
}

std::string declaredPrefixes(const std::string &list, const std::vector<std::string> &names,
                             std::size_t bytes) {
    const std::size_t declaration = list.rfind("?>", list.find("<direct"));
    const std::size_t root =
        declaration == std::string::npos ? 0 : list.find_first_not_of(" \n", declaration + 2);
    std::string out = list.substr(0, root) + "<p";
    out.reserve(bytes + list.size());
    for (const std::string &name : names)
        out += " xmlns:" + name + "='urn:a'";
    out += '>' + list.substr(root);
    for (std::size_t n = 0; out.size() + 4 < bytes; ++n)
        out += '<' + names[n % names.size()] + ":a/>";
    return out + "</p>";
}

std::string nestedMessages(int messages, std::size_t filler) {
    std::string out = "<direct-messages>";
    for (int i = 0; i < messages; ++i)
        out += "<direct_message>";
    out.reserve(out.size() + filler + std::size_t(messages) * 80);
    while (out.size() < filler)
        out += "<a/>";
    for (int i = messages - 1; i >= 0; --i)
        out += "<id>" + std::to_string(1000 + i) + "</id><text>message " + std::to_string(i) +
               "</text></direct_message>";
    return out + "</direct-messages>";
}

} // namespace hostile_documents
