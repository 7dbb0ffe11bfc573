/*
 * Tests a label that, when clicked, opens an address built from a type prefix and its caption, and
 * that changes colour as the mouse enters and leaves. The fixture points the opener environment
 * variable at a shell script that appends each address it receives to a log file. A test polls
 * that log, and the variable is restored afterwards. The hover tests send enter and leave events
 * to the label directly.
 */
#include "components/RUrllabel.h"
#include "tests/support/TempEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The shell's opener replaced by a script that records the address it is given.
class RUrllabelTest : public test::IsolatedTest {
protected:
    void SetUp() override
    {
        // A null result means the variable was not set, and TearDown then unsets it instead of
        // writing an empty value.
        m_saved = qgetenv("KV32_SHELL_OPENER");
        m_log = env.workDir() + QStringLiteral("opened.txt");
        // The script appends its first argument as one line to the log and exits with exitCode as
        // that value stands when SetUp runs.
        const QString script = env.writeFile(
            QStringLiteral("opener.sh"), "#!/bin/sh\nprintf '%s\\n' \"$1\" >>'" + QFile::encodeName(m_log) +
                                             "'\nexit " + QByteArray::number(exitCode) + "\n");
        // Without the owner execute bit the script could not be started as the opener.
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        qputenv("KV32_SHELL_OPENER", QFile::encodeName(script));
        label.setOnClick([this](QObject *) { clicked = true; });
        label.show();
    }
    void TearDown() override
    {
        if (m_saved.isNull())
            qunsetenv("KV32_SHELL_OPENER");
        else
            qputenv("KV32_SHELL_OPENER", m_saved);
    }

    QStringList opened() const
    {
        return QString::fromUtf8(test::readFile(m_log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The opener runs on its own: waits until it has logged this many addresses.
    QStringList openedOnceThere(qsizetype count) const
    {
        QElapsedTimer waited;
        waited.start();
        QStringList lines = opened();
        // Polls every 20 ms for up to 20 seconds and returns whatever has been logged by then, so
        // a shortfall shows up as a mismatch rather than a hang.
        while (lines.size() < count && waited.elapsed() < 20000) {
            QThread::msleep(20);
            lines = opened();
        }
        return lines;
    }

    int exitCode = 0;
    TRUrllabel label;
    bool clicked = false;

private:
    QByteArray m_saved;
    QString m_log;
};

TEST_F(RUrllabelTest, ClickOpensPrefixAndCaptionUnchangedAndNeverFiresOnClick)
{
    struct Case {
        TRUrllabel::TUrlType type;
        const char *custom;
        const char *caption;
        const char *address;
    };
    // The prefix goes in front of the caption as it is: nothing is trimmed and no scheme is
    // stripped. An Http caption that already carries one therefore gets it twice, and an empty
    // custom prefix passes the caption alone.
    const Case cases[] = {
        {TRUrllabel::Mail, "", "info@kelvarimondex.de", "mailto:info@kelvarimondex.de"},
        {TRUrllabel::Http, "", "http://www.example.org", "http://http://www.example.org"},
        {TRUrllabel::Ftp, "", "ftp.example.org/pub", "ftp://ftp.example.org/pub"},
        {TRUrllabel::Custom, "news:", " de.comp.os ", "news: de.comp.os "},
        {TRUrllabel::Custom, "", "https://example.org/a b", "https://example.org/a b"},
    };
    QStringList expected;
    for (const Case &c : cases) {
        label.setUrlType(c.type);
        label.setCustomUrlType(QString::fromUtf8(c.custom));
        label.setCaption(QString::fromUtf8(c.caption));
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
        expected << QString::fromUtf8(c.address);
        // Each click adds one line, so the log must hold exactly the addresses so far, in order.
        EXPECT_EQ(openedOnceThere(expected.size()), expected);
    }
    // Clicking opens the address but never fires OnClick.
    EXPECT_FALSE(clicked);
}

TEST_F(RUrllabelTest, FailureToOpenIsNotReported)
{
    // Points the opener at a path that does not exist; the clicks must neither throw nor fire
    // OnClick.
    qputenv("KV32_SHELL_OPENER", QFile::encodeName(env.workDir() + QStringLiteral("gibt-es-nicht")));
    label.setCaption(QStringLiteral("www.example.org"));
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
    // A bare caption with an empty custom prefix is a file name that does not exist: nothing happens.
    label.setUrlType(TRUrllabel::Custom);
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(clicked);
}

class Hover : public ::testing::Test {
protected:
    void enter()
    {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), label.mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(&label, &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&label, &event);
    }
    TRUrllabel label;
};

TEST_F(Hover, ColourFollowsTheMouseAndReturnsToBlueNotToTheColourBefore)
{
    // Defaults: blue, underlined and an up-arrow cursor.
    EXPECT_EQ(label.fontObject()->color(), QColor(0, 0, 255));
    EXPECT_TRUE(label.fontObject()->style().testFlag(ctl::fsUnderline));
    EXPECT_EQ(label.cursor().shape(), Qt::UpArrowCursor);
    QStringList events;
    label.setOnMouseEnter([&](QObject *sender) { events << (sender == &label ? "enter" : "?"); });
    label.setOnMouseLeave([&](QObject *sender) { events << (sender == &label ? "leave" : "?"); });
    // Enter turns the font red, and leave sets it to blue, not back to the green set before
    // entering.
    label.fontObject()->setColor(Qt::green);
    enter();
    EXPECT_EQ(label.fontObject()->color(), QColor(255, 0, 0));
    leave();
    EXPECT_EQ(label.fontObject()->color(), QColor(0, 0, 255));

    // With mouse detection off the colour is left alone, but enter and leave still fire, which
    // makes four events in all.
    label.setDetectMouse(false);
    label.fontObject()->setColor(Qt::green);
    enter();
    EXPECT_EQ(label.fontObject()->color(), QColor(Qt::green));
    leave();
    EXPECT_EQ(label.fontObject()->color(), QColor(Qt::green));
    EXPECT_EQ(events, (QStringList{"enter", "leave", "enter", "leave"}));
}

} // namespace
