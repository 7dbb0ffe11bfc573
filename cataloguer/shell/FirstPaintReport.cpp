#include "cataloguer/shell/FirstPaintReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace kv {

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
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The children are painted after the window in the same pass: the report waits for its end.
            QTimer::singleShot(0, this, [this] {
                timespec now{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("%lld %s\n", qint64(now.tv_sec) * 1000000000LL + now.tv_nsec,
                            peakResidentKiB().constData());
                std::fflush(stdout);
                // Not quit(): that would ask every window to close first.
                QCoreApplication::exit(0);
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void quitAfterFirstPaintWhenAsked(QWidget &window)
{
    if (qEnvironmentVariableIsSet("KV32_QUIT_AFTER_FIRST_PAINT"))
        window.installEventFilter(new FirstPaintWatch(&window));
}

} // namespace kv
