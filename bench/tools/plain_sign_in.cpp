// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The first sign-in's peer: what a developer would write with Qt Widgets, libcurl and libxml2 to
// show the same thing. The login window is the program's own form, from its layout file; Enter in
// the password box fetches the received list with one libcurl easy handle on its defaults (the
// system's trust store as libcurl was built to read it), parses it with libxml2, shows the count
// in a box and, once that is answered, a QListWidget of one checkable row per message. It is
// driven and timed as tools/first_sign_in.cpp drives the program, and prints one line:
//   frame T enter T box T ok T list T rows N rss_frame_kB K rss_list_kB K
// With --hashed-folder the easy handle is given no bundle file and trusts the folder libcurl was
// built to search alone, as the program does when that folder is hashed.
// Usage: quillory-bench-plain-sign-in [--hashed-folder] ROOT
#include "bench/tools/FirstFrames.h"
#include "ui_Form1.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>

#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>

namespace {

size_t keep(char *data, size_t size, size_t count, void *body) {
    static_cast<std::string *>(body)->append(data, size * count);
    return size * count;
}

std::string fetch(const std::string &url, bool hashedFolder) {
    std::string body;
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (hashedFolder)
        curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_USERPWD, "alice:wonderland");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK || status != 200)
        body.clear();
    return body;
}

// Each direct message's text, in the list's order.
QStringList texts(const std::string &body) {
    QStringList found;
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
        xmlReadMemory(body.data(), int(body.size()), nullptr, nullptr, XML_PARSE_NONET),
        &xmlFreeDoc);
    if (!document)
        return found;
    for (xmlNodePtr message = xmlDocGetRootElement(document.get())->children; message != nullptr;
         message = message->next) {
        if (message->type != XML_ELEMENT_NODE ||
            xmlStrcmp(message->name, BAD_CAST "direct_message") != 0)
            continue;
        for (xmlNodePtr field = message->children; field != nullptr; field = field->next) {
            if (field->type == XML_ELEMENT_NODE && xmlStrcmp(field->name, BAD_CAST "text") == 0) {
                xmlChar *text = xmlNodeGetContent(field);
                found.append(QString::fromUtf8(reinterpret_cast<const char *>(text)));
                xmlFree(text);
                break;
            }
        }
    }
    return found;
}

} // namespace

int main(int argc, char *argv[]) {
    const bool hashedFolder = argc == 3 && std::strcmp(argv[1], "--hashed-folder") == 0;
    if (argc != 2 && !hashedFolder) {
        std::fprintf(stderr, "usage: %s [--hashed-folder] ROOT\n", argv[0]);
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string url = std::string(argv[argc - 1]) + "/direct_messages.xml?count=200";

    QWidget login;
    Ui::Form1 form;
    form.setupUi(&login);
    QListWidget list;
    list.resize(640, 480);
    QMessageBox *box = nullptr;
    long long frame = 0, enter = 0, boxAt = 0, ok = 0, listAt = 0;
    long rssFrame = 0, rssList = 0;

    QObject::connect(form.password, &QLineEdit::returnPressed, &login, [&] {
        const QStringList found = texts(fetch(url, hashedFolder));
        for (const QString &text : found) {
            auto *row = new QListWidgetItem(text, &list);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(Qt::Unchecked);
        }
        box = new QMessageBox(QMessageBox::Information, QStringLiteral("Messages"),
                              QStringLiteral("You have %1 direct messages.").arg(found.size()),
                              QMessageBox::Ok, &login);
        QObject::connect(box, &QMessageBox::finished, &login, [&] {
            login.hide();
            list.show();
        });
        box->open();
    });
    FirstFrames frames([&](QWidget &widget) {
        if (&widget == &login && frame == 0) {
            frame = now();
            rssFrame = residentKilobytes();
            QTimer::singleShot(500, &login, [&] {
                QTest::keyClicks(form.username, QStringLiteral("alice"));
                QTest::keyClicks(form.password, QStringLiteral("wonderland"));
                enter = now();
                QTest::keyClick(form.password, Qt::Key_Return);
            });
        } else if (&widget == box && boxAt == 0) {
            boxAt = now();
            ok = now();
            QTest::keyClick(box, Qt::Key_Return);
        } else if (&widget == &list && listAt == 0) {
            listAt = now();
            rssList = residentKilobytes();
            std::printf("frame %lld enter %lld box %lld ok %lld list %lld rows %d rss_frame_kB %ld "
                        "rss_list_kB %ld\n",
                        frame, enter, boxAt, ok, listAt, list.count(), rssFrame, rssList);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
    });
    QTimer::singleShot(30000, [] {
        std::fprintf(stderr, "the plain sign-in did not reach its list\n");
        QCoreApplication::exit(1);
    });
    login.show();
    const int code = QApplication::exec();
    curl_global_cleanup();
    return code;
}
