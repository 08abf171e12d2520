// A fresh program's first sign-in, in a process of its own on an X display, driven as a person
// drives it: the windows start as the program starts them; half a second after the login window's
// first frame (a person reading it) the account is typed and Enter pressed in the password box;
// the count box is answered with Enter as soon as it is on the screen; the run ends once the list
// window is on the screen. It prints one line (moments on the system's monotonic clock, in ns):
//   frame T enter T box T ok T list T rows N rss_frame_kB K rss_list_kB K heap_frame_kB K
//   heap_list_kB K
// Usage: quillory-bench-first-sign-in ROOT CA_FILE
#include "ListBox.h"
#include "Program.h"
#include "RequestSettings.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <malloc.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

long long now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        long kilobytes = 0;
        if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kilobytes) == 1)
            return kilobytes;
    }
    return 0;
}

long heapKilobytes() {
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

// Calls back once for each top-level widget's first frame, from the event loop just after the
// expose that painted it.
class FirstFrames : public QObject {
public:
    explicit FirstFrames(std::function<void(QWidget &)> onFrame) : onFrame_(std::move(onFrame)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window != nullptr && window->isExposed() && seen_.insert(window).second) {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (widget->windowHandle() == window) {
                        QTimer::singleShot(0, widget, [this, widget] { onFrame_(*widget); });
                        break;
                    }
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QWidget &)> onFrame_;
    std::set<QWindow *> seen_;
};

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ROOT CA_FILE\n", argv[0]);
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // As the program's own start-up sets them: the boxes' title and the windows' icon.
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillory/icon.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillory"));
    platform::requestSettings().extraCaFile = QString::fromLocal8Bit(argv[2]);

    Program program(QString::fromLocal8Bit(argv[1]));
    long long frame = 0, enter = 0, box = 0, ok = 0;
    long rssFrame = 0, heapFrame = 0;
    FirstFrames frames([&](QWidget &widget) {
        if (&widget == &program.form1() && frame == 0) {
            frame = now();
            rssFrame = residentKilobytes();
            heapFrame = heapKilobytes();
            QTimer::singleShot(500, &program.form1(), [&] {
                auto *user = program.form1().findChild<QLineEdit *>(QStringLiteral("username"));
                auto *password = program.form1().findChild<QLineEdit *>(QStringLiteral("password"));
                QTest::keyClicks(user, QStringLiteral("alice"));
                QTest::keyClicks(password, QStringLiteral("wonderland"));
                enter = now();
                QTest::keyClick(password, Qt::Key_Return);
            });
        } else if (auto *message = qobject_cast<QMessageBox *>(&widget); message && box == 0) {
            box = now();
            ok = now();
            QTest::keyClick(message, Qt::Key_Return);
        } else if (program.form2().isLoaded() && &widget == &program.form2().get() && box != 0) {
            const long long list = now();
            std::printf("frame %lld enter %lld box %lld ok %lld list %lld rows %d rss_frame_kB %ld "
                        "rss_list_kB %ld heap_frame_kB %ld heap_list_kB %ld\n",
                        frame, enter, box, ok, list, program.form2().get().DM_List().count(),
                        rssFrame, residentKilobytes(), heapFrame, heapKilobytes());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
    });
    QTimer::singleShot(20000, [] {
        std::fprintf(stderr, "the sign-in did not reach the list window\n");
        QCoreApplication::exit(1);
    });
    program.start();
    return QApplication::exec();
}
