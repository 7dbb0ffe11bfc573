/*
 * Checks, case by case, whether FieldRules::apply accepts an integer value or throws Error, for a
 * plain integer, a 64-bit size column, a column narrowed inside 32 bits and a small integer whose
 * maximum is too wide.
 */
#include "engine/EngineError.h"
#include "engine/FieldRules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kv;

// An integer field holds 32 bits unless its definition names a wider maximum (file sizes); a range
// given inside 32 bits narrows it.
TEST(FieldRange, IntegersWidenOnlyWhenTheDefinitionSaysSo)
{
    FieldDef plain = FieldDef::integer(QStringLiteral("Zahl"));
    FieldDef size = FieldDef::integer(QStringLiteral("Groesse"));
    size.minValue = 0;
    // A maximum beyond 32 bits widens the column, so 5000000000 passes while minValue 0 still
    // refuses -1.
    size.maxValue = std::numeric_limits<qint64>::max();
    FieldDef narrow = FieldDef::integer(QStringLiteral("Klein"));
    narrow.maxValue = 999999999;
    FieldDef small = FieldDef::smallInt(QStringLiteral("Nr"));
    // Despite this maximum, 32768 is refused.
    small.maxValue = 100000; // a small integer never widens

    struct Case {
        const FieldDef *def;
        qint64 value;
        bool accepted;
    } cases[] = {
        {&plain, 2147483647LL, true},
        {&plain, 2147483648LL, false},
        {&plain, -2147483648LL, true},
        {&size, 5000000000LL, true},
        {&size, 0, true},
        {&size, -1, false},
        {&narrow, 999999999, true},
        {&narrow, 1000000000, false},
        {&small, 32767, true},
        {&small, 32768, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.def->name.toStdString() + " " + std::to_string(c.value));
        if (c.accepted)
            EXPECT_EQ(FieldRules::apply(*c.def, QVariant(c.value)).toLongLong(), c.value);
        else
            EXPECT_THROW(FieldRules::apply(*c.def, QVariant(c.value)), Error);
    }
}
