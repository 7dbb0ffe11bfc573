/*
 * Builds the fixture shared by the control tests: a table file in the test's work folder with five
 * fields, an index on Name, three records and a shown form. Two helpers go with it: one appends a
 * complete record, and one reads a stored value back through a second, separate table.
 */
#include "ControlsFixture.h"

#include "engine/Field.h"

#include <QApplication>

namespace kv::test {

void ControlsTest::SetUp()
{
    // path is kept in a member because storedValue opens the same file again.
    path = env.workDir() + QStringLiteral("KATALOG.db");
    table.setTableName(path);
    table.setFieldDefs({
        FieldDef::text(QStringLiteral("Name"), 20, QStringLiteral("Programmname")),
        FieldDef::smallInt(QStringLiteral("Nr")),
        FieldDef::text(QStringLiteral("Art"), 30),
        FieldDef::memo(QStringLiteral("Memo")),
        FieldDef::binary(QStringLiteral("Grafik")),
    });
    table.createTable();
    table.addIndex(QString(), QStringLiteral("Name"), true);
    table.setDisplayLabel(QStringLiteral("Name"), QStringLiteral("Programmname"));
    table.open();
    // The records are appended out of name order, with Beta left without an Art. After first the
    // current record is Alpha, because the table runs in Name order.
    appendRecord(QStringLiteral("Gamma"), 3, QStringLiteral("DVD"));
    appendRecord(QStringLiteral("Alpha"), 1, QStringLiteral("CD-R"));
    appendRecord(QStringLiteral("Beta"), 2);
    table.first();
    form.resize(640, 480);
    form.show();
}

void ControlsTest::TearDown()
{
    // TearDown runs before the fixture's members are destroyed. Processing events here lets work
    // queued during the test run while the table and the form still exist.
    QApplication::processEvents();
}

void ControlsTest::appendRecord(const QString &name, int number, const QString &kind)
{
    table.append();
    table.fieldByName(QStringLiteral("Name")).setAsString(name);
    table.fieldByName(QStringLiteral("Nr")).setAsInteger(number);
    // An empty kind leaves Art untouched, so the field stays null rather than holding an empty
    // string.
    if (!kind.isEmpty())
        table.fieldByName(QStringLiteral("Art")).setAsString(kind);
    table.post();
}

QVariant ControlsTest::storedValue(const QString &name, const QString &field)
{
    // A separate table on the same file sees only what has been posted to it, not what is sitting
    // in the first table's record buffer.
    Table reader;
    reader.setTableName(path);
    reader.open();
    if (!reader.locate(QStringLiteral("Name"), {name}))
        return QStringLiteral("<kein Datensatz %1>").arg(name);
    return reader.fieldByName(field).value();
}

} // namespace kv::test
