#include "cataloguer/scan/FileList.h"

#include "cataloguer/catalogue/CatalogueRecord.h"
#include "cataloguer/settings/Settings.h"
#include "cataloguer/shell/Globals.h"
#include "engine/FieldRules.h"
#include "engine/Table.h"
#include "platform/Error.h"

namespace kv::filelist {
namespace {

bool tryOpen(Table &table)
{
    try {
        table.open();
        return true;
    } catch (const Error &) {
        table.close();
        return false;
    }
}

// Creates the file list when there is none at the path and opens it.
bool createAndOpen(Table &table)
{
    try {
        if (!Table::tableFileExists(table.filePath()))
            table.createTable();
        table.open();
        return true;
    } catch (const Error &) {
        table.close();
        return false;
    }
}

void pointAt(Table &table, const QString &folder)
{
    table.close();
    table.setExclusive(false);
    table.setFieldDefs(fileListFieldDefs());
    table.setDatabaseName(folder);
    table.setTableName(tablePath(folder));
    table.setIndexName(QString());
}

bool hasIndexNamed(const QString &folder, const QString &name)
{
    const QString path = tablePath(folder);
    if (path.isEmpty() || !Table::tableFileExists(path))
        return false;
    try {
        Table table;
        table.setTableName(path);
        return name.isEmpty() ? table.hasPrimaryIndex() : table.hasIndex(name);
    } catch (const Error &) {
        return false;
    }
}

// The value as the field stores it: cut to its width, and null when empty (as empty texts are stored).
QVariant stored(const QString &text, const Field &field)
{
    return text.isEmpty() ? QVariant() : QVariant(FieldRules::cutToWidth(text, field.size()));
}

} // namespace

QString tablePath(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("KV32LIST.DB");
}

QString primaryFields()
{
    return QStringLiteral("Verzeichnis;Dateiname;Erweiterung;Groesse;Label;VolID");
}

const QList<IndexDef> &secondaryIndexes()
{
    static const QList<IndexDef> indexes{
        {QStringLiteral("DateinameIndex"),
         QStringLiteral("Dateiname;Verzeichnis;Erweiterung;Groesse;Label;VolID").split(u';'), false, false,
         false},
        {QStringLiteral("ErweiterungIndex"),
         QStringLiteral("Erweiterung;Dateiname;Verzeichnis;Groesse;Label;VolID").split(u';'), false, false,
         false},
        {QStringLiteral("GroesseIndex"),
         QStringLiteral("Groesse;Dateiname;Verzeichnis;Erweiterung;Label;VolID").split(u';'), false, false,
         false},
    };
    return indexes;
}

bool primaryIndexExists(const QString &folder)
{
    return hasIndexNamed(folder, QString());
}

bool secondaryIndexesExist(const QString &folder)
{
    return hasIndexNamed(folder, secondaryIndexes().first().name);
}

bool OpenFileList(Table &table, const OpenSteps &steps)
{
    pointAt(table, DatenbankPfad);
    if (!DatenbankPfad.isEmpty() && (tryOpen(table) || createAndOpen(table)))
        return true;
    if (steps.showSettingsDialog)
        steps.showSettingsDialog();
    pointAt(table, DatenbankPfad);
    if (!DatenbankPfad.isEmpty() && createAndOpen(table))
        return true;
    table.close();
    if (steps.failureReport)
        steps.failureReport();
    return false;
}

void PrepareFileListIndexes(Table &table, const std::function<void(const QString &)> &status)
{
    if (table.hasPrimaryIndex()) {
        if (!SekIndexActive)
            return;
        reopenExclusively(table);
        try {
            for (const IndexDef &index : secondaryIndexes())
                table.deleteIndex(index.name);
        } catch (const Error &) {
            // An index that is not there ends the deleting; the ones after it stay as they are.
        }
        closeFileList(table);
        table.open();
        return;
    }
    if (status)
        status(QStringLiteral("Primärindex wird erstellt..."));
    reopenExclusively(table);
    table.addIndex(QString(), primaryFields(), true);
    closeFileList(table);
    table.open();
    if (status)
        status(QStringLiteral("Primärindex fertig!"));
}

void BuildSecondaryIndexes(Table &table, const std::function<void(int)> &beforeEach)
{
    int number = 0;
    for (const IndexDef &index : secondaryIndexes()) {
        if (beforeEach)
            beforeEach(++number);
        table.addIndex(index);
    }
}

void closeFileList(Table &table)
{
    table.close();
    table.setExclusive(false);
}

void reopenExclusively(Table &table)
{
    table.close();
    table.setExclusive(true);
    table.open();
}

FileRecordAdder::FileRecordAdder(Table &table)
    : m_table(table), m_folder(table.fieldByName(QStringLiteral("Verzeichnis"))),
      m_name(table.fieldByName(QStringLiteral("Dateiname"))),
      m_extension(table.fieldByName(QStringLiteral("Erweiterung"))),
      m_size(table.fieldByName(QStringLiteral("Groesse"))),
      m_label(table.fieldByName(QStringLiteral("Label"))),
      m_serial(table.fieldByName(QStringLiteral("VolID"))), m_count(table.recordCountFast())
{
}

FileRecordAdder::FileRecordAdder(Table &table, const QString &label, const QString &serialText)
    : FileRecordAdder(table)
{
    if (m_count == 0 || !m_table.locate(QStringLiteral("Label;VolID"),
                                        {stored(label, m_label), stored(serialText, m_serial)}))
        m_newMedium = std::make_pair(label, serialText);
}

bool FileRecordAdder::AddFileRecord(const QString &folder, const QString &name, const QString &extension,
                                    qint64 size, const QString &label, const QString &serialText,
                                    LookUp lookUp)
{
    if (m_table.isEditing()) {
        try {
            m_table.post();
        } catch (const Error &) {
            m_table.cancel();
            --m_count;
        }
    }
    if (size < 0)
        throw Error(QStringLiteral("Die Größe der Datei %1 ist ungültig.").arg(name));
    const QVariant storedFolder = stored(folder, m_folder);
    const QVariant storedName = stored(name, m_name);
    const QVariant storedExtension = stored(extension, m_extension);
    const QVariant storedLabel = stored(label, m_label);
    const QVariant storedSerial = stored(serialText, m_serial);
    // Values the fields cut may stand for another file; the primary index does not tell two records with
    // an empty value apart (empty texts are stored as nothing), so those are looked up too.
    const bool cut = folder.size() > m_folder.size() || name.size() > m_name.size() ||
                     extension.size() > m_extension.size();
    const bool surelyNew = lookUp == LookUp::WhenNeeded && !cut && m_newMedium &&
                           m_newMedium->first == label && m_newMedium->second == serialText;
    if (!surelyNew && m_table.locate(primaryFields(), {storedFolder, storedName, storedExtension, size,
                                                       storedLabel, storedSerial}))
        return false;
    m_table.append();
    m_name.setValue(storedName);
    m_folder.setValue(storedFolder);
    m_extension.setValue(storedExtension);
    m_size.setAsInteger(size);
    m_label.setValue(storedLabel);
    m_serial.setValue(storedSerial);
    ++m_count;
    return true;
}

bool FileRecordAdder::finalWrite()
{
    if (!m_table.isEditing())
        return false;
    try {
        m_table.post();
        return true;
    } catch (const Error &) {
        m_table.cancel();
        --m_count;
        return false;
    }
}

QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace kv::filelist
