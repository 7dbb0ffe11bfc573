#pragma once

#include "engine/DataSource.h"
#include "engine/Table.h"
#include "tests/support/TempEnvironment.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kv::test {

// A real table file "liste.db" with one text field "Name" (primary index), opened and filled with the
// given names, behind a data source.
class NamesTable {
public:
    NamesTable(const TempEnvironment &env, const QStringList &names, const QString &fileName = "liste.db");

    Table table;
    DataSource source{&table};
    QString folder;

    QString currentName() { return table.fieldByName(QStringLiteral("Name")).asString(); }
};

// "1" for each enabled control, "0" for each disabled one, in the order given.
template <class Range> QString enabledStates(const Range &controls)
{
    QString states;
    for (const auto *control : controls)
        states += control->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

} // namespace kv::test
