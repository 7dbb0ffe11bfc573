/*
 * Fills in the recording view's methods and the scan fixture's set-up. Boxes go through the
 * scripted dialogs unless the view is ending, and descriptions go into the catalogue table when
 * one is set. The fixture clears the settings globals and points ProgramDir and DatenbankPfad at
 * the test's own folders. It also reads back the log and check-file lines for assertions.
 */
#include "tests/cataloguer/scan/RecordingScanView.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/core/ProgramDir.h"
#include "cataloguer/scan/CatalogueDescription.h"
#include "cataloguer/scan/CheckFile.h"
#include "cataloguer/settings/Settings.h"
#include "engine/Table.h"
#include "tests/cataloguer/support/SettingsTestSupport.h"

#include <QFile>

namespace kv::test {

MessageBoxButton RecordingScanView::box(MessageBoxKind kind, const QString &text)
{
    steps.append(QStringLiteral("box: ") + text);
    // While the view reports that it is ending, no box is shown or scripted; the kind's escape
    // button is the answer.
    if (endingNow)
        return messageBoxStyle(kind).escape;
    return dialogs().showBox(kind, text);
}

void RecordingScanView::showSettingsDialog()
{
    steps.append(QStringLiteral("settingsDialog"));
    if (onSettings)
        onSettings();
}

void RecordingScanView::addDescription(const QString &name, const QString &memo)
{
    descriptions.append({name, memo});
    if (catalogue)
        addDescriptionRecord(*catalogue, name, memo);
}

void RecordingScanView::writeDescriptions()
{
    if (catalogue)
        postPendingCatalogueRecord(*catalogue);
}

void RecordingScanView::letMessagesRun()
{
    if (onMessages)
        onMessages();
}

ScanTest::ScanTest()
{
    // The settings are cleared on entry and again in the destructor, so no setting leaks into the
    // next test.
    clearSettingsGlobals();
    ProgramDir = env.programDir();
    DatenbankPfad = env.dataDir();
    CreateLogFile = true;
}

ScanTest::~ScanTest()
{
    clearSettingsGlobals();
    ProgramDir.clear();
}

QStringList ScanTest::logLines() const
{
    QFile file(ProgramDir + QStringLiteral("kv32.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // CR is chopped so CRLF lines compare equal to LF ones, and empty pieces are skipped, such as
    // the one after the final newline; a line "x y text" becomes "text".
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Without the date and time in front.
        if (!line.isEmpty())
            lines.append(QString::fromUtf8(line).section(QLatin1Char(' '), 2));
    }
    return lines;
}

QStringList ScanTest::checkFileLines() const
{
    return CheckFile::readLines();
}

} // namespace kv::test
