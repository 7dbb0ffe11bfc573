/*
 * Creates a fresh table file in the test's work folder with one 40-character Name text field under
 * a unique unnamed index. It appends and posts each given name, then leaves the table open at its
 * first record.
 */
#include "NavigatorFixtures.h"

#include "engine/Field.h"
#include "engine/FieldDef.h"

namespace kv::test {

NamesTable::NamesTable(const TempEnvironment &env, const QStringList &names, const QString &fileName)
    : folder(env.workDir())
{
    table.setTableName(folder + fileName);
    table.setFieldDefs({FieldDef::text(QStringLiteral("Name"), 40)});
    table.createTable();
    // The true flag makes the index unique, so posting a second equal name fails.
    table.addIndex(QString(), QStringLiteral("Name"), true);
    table.open();
    for (const QString &name : names) {
        table.append();
        table.fieldByName(QStringLiteral("Name")).setAsString(name);
        table.post();
    }
    table.first();
}

} // namespace kv::test
