// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A fresh program's first sign-in, in a process of its own on an X display, driven as a person
// drives it: the windows start as the program starts them; half a second after the login window's
// first frame (a person reading it) the account is typed and Enter pressed in the password box;
// the count box is answered with Enter as soon as it is on the screen, and the sign-in ends once
// the list window is on the screen. Then, to tell what only a first sign-in pays, the list window
// is closed and the same is done once more. It prints one line (moments on the system's monotonic
// clock, in ns; memory at the first frame and with the first list shown):
//   frame T enter T box T ok T list T enter2 T box2 T ok2 T list2 T rows N rss_frame_kB K
//   rss_list_kB K heap_frame_kB K heap_list_kB K
// then "moments RUN caption T load T box_show T list_show T" for each sign-in (see Milestones),
// and, for each mapping resident at either moment, "rss FRAME_kB LIST_kB NAME".
// Usage: quillory-bench-first-sign-in ROOT [CA_FILE]; without CA_FILE the program trusts what a
// user's copy trusts, the system's store only.
#include "app/Program.h"
#include "bench/tools/FirstFrames.h"
#include "bench/tools/ResidentMappings.h"
#include "platform/list/ListBox.h"
#include "platform/net/RequestSettings.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <map>

namespace {

// The moments between Enter and the list on the screen that can be seen from outside the program:
// the sign-in button painted with its new caption (the request starts right after), the list
// window beginning to load (the reader's first reference to the list), the count box about to show,
// and the list window about to show.
class Milestones : public QObject {
public:
    struct Moments {
        long long caption = 0, load = 0, boxShow = 0, listShow = 0;
    };
    Moments moments[2];
    int run = 0;

    Milestones() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        Moments &m = moments[run];
        const char *type = watched->metaObject()->className();
        if (event->type() == QEvent::Paint && m.caption == 0 &&
            watched->objectName() == QStringLiteral("login_to_twitter") &&
            static_cast<QPushButton *>(watched)->text() != QStringLiteral("Authenticate"))
            m.caption = now();
        else if (event->type() == QEvent::ChildAdded && m.load == 0 && m.caption != 0 &&
                 std::strcmp(type, "Form2") == 0)
            m.load = now();
        else if (event->type() == QEvent::Show && m.boxShow == 0 &&
                 qobject_cast<QMessageBox *>(watched) != nullptr)
            m.boxShow = now();
        else if (event->type() == QEvent::Show && m.listShow == 0 && m.boxShow != 0 &&
                 std::strcmp(type, "Form2") == 0)
            m.listShow = now();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s ROOT [CA_FILE]\n", argv[0]);
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // As the program's own start-up sets them: the boxes' title and the windows' icon.
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillory/icon.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillory"));
    if (argc == 3)
        platform::requestSettings().extraCaFile = argv[2];

    Program program(QString::fromLocal8Bit(argv[1]));
    struct SignIn {
        long long enter = 0, box = 0, ok = 0, list = 0;
    };
    SignIn runs[2];
    int run = 0;
    Milestones milestones;
    long long frame = 0;
    long rssFrame = 0, heapFrame = 0, rssList = 0, heapList = 0;
    std::map<std::string, long> mappingsAtFrame, mappingsAtList;

    const auto signInSoon = [&] {
        QTimer::singleShot(500, &program.form1(), [&] {
            auto *user = program.form1().findChild<QLineEdit *>(QStringLiteral("username"));
            auto *password = program.form1().findChild<QLineEdit *>(QStringLiteral("password"));
            QTest::keyClicks(user, QStringLiteral("alice"));
            QTest::keyClicks(password, QStringLiteral("wonderland"));
            runs[run].enter = now();
            QTest::keyClick(password, Qt::Key_Return);
        });
    };
    FirstFrames frames([&](QWidget &widget) {
        if (&widget == &program.form1() && frame == 0) {
            frame = now();
            rssFrame = residentKilobytes();
            heapFrame = heapKilobytes();
            mappingsAtFrame = residentByMapping();
            signInSoon();
        } else if (auto *message = qobject_cast<QMessageBox *>(&widget);
                   message != nullptr && runs[run].enter != 0 && runs[run].box == 0) {
            runs[run].box = now();
            runs[run].ok = now();
            QTest::keyClick(message, Qt::Key_Return);
        } else if (program.form2().isLoaded() && &widget == &program.form2().get() &&
                   runs[run].box != 0 && runs[run].list == 0) {
            runs[run].list = now();
            if (run == 0) {
                rssList = residentKilobytes();
                heapList = heapKilobytes();
                mappingsAtList = residentByMapping();
                run = 1;
                milestones.run = 1;
                QTimer::singleShot(300, &program.form1(), [&] {
                    program.form2().get().close();
                    signInSoon();
                });
                return;
            }
            std::printf("frame %lld enter %lld box %lld ok %lld list %lld enter2 %lld box2 %lld "
                        "ok2 %lld list2 %lld rows %d rss_frame_kB %ld rss_list_kB %ld "
                        "heap_frame_kB %ld heap_list_kB %ld\n",
                        frame, runs[0].enter, runs[0].box, runs[0].ok, runs[0].list, runs[1].enter,
                        runs[1].box, runs[1].ok, runs[1].list,
                        program.form2().get().DM_List().count(), rssFrame, rssList, heapFrame,
                        heapList);
            for (int i = 0; i < 2; ++i) {
                const Milestones::Moments &m = milestones.moments[i];
                std::printf("moments %d caption %lld load %lld box_show %lld list_show %lld\n", i,
                            m.caption, m.load, m.boxShow, m.listShow);
            }
            for (const auto &[name, kilobytes] : mappingsAtFrame)
                mappingsAtList.emplace(name, 0);
            for (const auto &[name, kilobytes] : mappingsAtList) {
                const auto before = mappingsAtFrame.find(name);
                std::printf("rss %ld %ld %s\n",
                            before == mappingsAtFrame.end() ? 0L : before->second, kilobytes,
                            name.c_str());
            }
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
    });
    QTimer::singleShot(30000, [] {
        std::fprintf(stderr, "the sign-ins did not reach the list window\n");
        QCoreApplication::exit(1);
    });
    program.start();
    return QApplication::exec();
}
