// The plain reference of the program's start: a bare Qt main window, shown maximised as the program's
// main window is, that reports its first painting as the program does (KV32_QUIT_AFTER_FIRST_PAINT): one
// line with the monotonic clock in nanoseconds and the peak resident memory so far in KiB, then it ends.
// Nothing of the project is linked.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

QByteArray peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return "0";
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0);
    }
    return "0";
}

class FirstPaintWatch : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                timespec now{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("%lld %s\n", qint64(now.tv_sec) * 1000000000LL + now.tv_nsec,
                            peakResidentKiB().constData());
                std::fflush(stdout);
                // Not quit(): that would ask every window to close first.
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Fenster"));
    FirstPaintWatch watch;
    window.installEventFilter(&watch);
    window.showMaximized();
    return QApplication::exec();
}
