#pragma once

#include <QByteArray>
#include <QIODevice>

namespace kv::test {

// A device that takes the first `capacity` bytes and then refuses every write, as a full or removed
// medium would.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 capacity) : m_capacity(capacity) { open(QIODevice::WriteOnly); }

    const QByteArray &written() const { return m_written; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        const qint64 room = m_capacity - m_written.size();
        if (room <= 0) {
            setErrorString(QStringLiteral("Das Medium ist voll."));
            return -1;
        }
        const qint64 taken = std::min(room, length);
        m_written.append(data, taken);
        return taken;
    }

private:
    qint64 m_capacity;
    QByteArray m_written;
};

} // namespace kv::test
