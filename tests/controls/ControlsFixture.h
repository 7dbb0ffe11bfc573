#pragma once

#include "engine/DataSource.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

#include <QString>
#include <QWidget>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kv::test {

// A small catalogue in a real table file: a text key "Name" (20 characters, label "Programmname"), a
// small integer "Nr", a text "Art", a memo and a picture field; the records "Alpha" (Nr 1), "Beta" (2)
// and "Gamma" (3), open in the order of their names, behind the data source `source`. Controls go on
// `form`, which is shown.
class ControlsTest : public IsolatedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString nameAt() { return table.fieldByName(QStringLiteral("Name")).asString(); }
    // The stored value of a field of the record with that name, read through a second table.
    QVariant storedValue(const QString &name, const QString &field);
    void appendRecord(const QString &name, int number, const QString &kind = {});

    QString path;
    Table table;
    DataSource source{&table};
    QWidget form;
};

} // namespace kv::test
