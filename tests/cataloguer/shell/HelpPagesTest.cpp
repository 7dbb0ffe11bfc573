#include "cataloguer/shell/Kelvarimondex32.h"
#include "controls/SpeedItem.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempEnvironment.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

struct HelpCase {
    const char *title;
    std::function<void(TKelvarimondex32Main &)> open;
    const char *page;
};

void PrintTo(const HelpCase &help, std::ostream *out)
{
    *out << help.title;
}

void trigger(TKelvarimondex32Main &main, const char *item)
{
    main.findChild<QAction *>(QLatin1String(item))->trigger();
}

const HelpCase HelpCases[] = {
    {"HHilfe1", [](auto &main) { trigger(main, "HHilfe1"); }, "hilfe/index.html"},
    {"HilfeBtn", [](auto &main) { QTest::mouseClick(main.HilfeBtn, Qt::LeftButton); }, "hilfe/index.html"},
    {"F1", [](auto &main) { QTest::keyClick(&main, Qt::Key_F1); }, "hilfe/index.html"},
    {"Deinstallation1", [](auto &main) { trigger(main, "Deinstallation1"); }, "hilfe/h_deinstallation.html"},
    {"Haftung1", [](auto &main) { trigger(main, "Haftung1"); }, "hilfe/h_haftung.html"},
    {"Lizenzbestimmungen1", [](auto &main) { trigger(main, "Lizenzbestimmungen1"); }, "hilfe/h_lizenz.html"},
    {"Problembehebung1", [](auto &main) { trigger(main, "Problembehebung1"); }, "hilfe/h_faq.html"},
    {"Systemvoraussetzungen1", [](auto &main) { trigger(main, "Systemvoraussetzungen1"); },
     "hilfe/h_hard.html"},
    {"UmgangmitlterenVersionen1", [](auto &main) { trigger(main, "UmgangmitlterenVersionen1"); },
     "hilfe/h_old_version.html"},
    {"berdenAutor1", [](auto &main) { trigger(main, "berdenAutor1"); }, "hilfe/h_autor.html"},
};

// Each help command hands its page below the program folder to the desktop's opener.
class HelpPages : public kv::test::IsolatedTest, public ::testing::WithParamInterface<HelpCase> {
protected:
    void SetUp() override
    {
        m_saved = qgetenv("KV32_SHELL_OPENER");
        const QByteArray script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >>'" +
                                  QFile::encodeName(openedLog()) + "'; done\n";
        const QString opener = env.writeFile(QStringLiteral("opener.sh"), script);
        QFile::setPermissions(opener, QFile::permissions(opener) | QFileDevice::ExeOwner);
        qputenv("KV32_SHELL_OPENER", QFile::encodeName(opener));
    }
    void TearDown() override
    {
        if (m_saved.isNull())
            qunsetenv("KV32_SHELL_OPENER");
        else
            qputenv("KV32_SHELL_OPENER", m_saved);
    }

    QString openedLog() const { return env.workDir() + QStringLiteral("opened.log"); }
    QStringList opened() const
    {
        if (!QFileInfo::exists(openedLog()))
            return {};
        return QString::fromUtf8(kv::test::readFile(openedLog()))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    kv::test::ScriptedDialogs dialogs;

private:
    QByteArray m_saved;
};

TEST_P(HelpPages, OpenTheirPage)
{
    const QString page = env.programDir() + QLatin1String(GetParam().page);
    QFile file(page);
    ASSERT_TRUE(QFileInfo(page).dir().mkpath(QStringLiteral(".")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    TKelvarimondex32Main main;
    main.show();
    GetParam().open(main);
    EXPECT_EQ(opened(), QStringList{page});
}

// A missing page opens nothing and says nothing (an unexpected box would fail the test).
TEST_P(HelpPages, MissingPageIsNotReported)
{
    TKelvarimondex32Main main;
    main.show();
    GetParam().open(main);
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_TRUE(dialogs.boxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Commands, HelpPages, ::testing::ValuesIn(HelpCases),
                         [](const auto &info) { return std::string(info.param.title); });

} // namespace
