/*
 * Checks how tableSchema::fieldFromDeclared turns the type text of a declared column into a field
 * kind and, for text kinds, a width. Each Declared row is one case of the parameterised test, and
 * gtest prints it through operator<< by its type text.
 */
#include "EngineFixtures.h"

#include "engine/TableSchema.h"

#include <gtest/gtest.h>

namespace kv::test {
namespace {

struct Declared {
    const char *type;
    FieldType kind;
    int width;
};

// Quotes the type text so that a failing case, even the empty one, shows up as "".
std::ostream &operator<<(std::ostream &out, const Declared &c)
{
    return out << '"' << c.type << '"';
}

class DeclaredTypes : public ::testing::TestWithParam<Declared> {};

TEST_P(DeclaredTypes, GiveTheFieldItsKindAndWidth)
{
    const Declared &c = GetParam();
    const FieldDef def = tableSchema::fieldFromDeclared(QStringLiteral("Feld"), QString::fromLatin1(c.type));
    EXPECT_EQ(def.name, QStringLiteral("Feld"));
    EXPECT_EQ(def.type, c.kind);
    // Only text kinds are checked for a width; the other rows carry 0, which is never compared.
    if (c.kind == FieldType::Text) {
        EXPECT_EQ(def.size, c.width);
    }
}

// "VARCHAR(10,2)" and "VARCHAR()" expect width 0, while "VARCHAR(x)(12)" expects 12. An empty type
// text expects Text with width 0.
INSTANTIATE_TEST_SUITE_P(
    Types, DeclaredTypes,
    ::testing::Values(
        Declared{"VARCHAR(255)", FieldType::Text, 255}, Declared{"varchar(8)", FieldType::Text, 8},
        Declared{"CHAR(1)", FieldType::Text, 1}, Declared{"CHARACTER(5)", FieldType::Text, 5},
        Declared{"VARCHAR (20)", FieldType::Text, 20}, Declared{"VARCHAR", FieldType::Text, 0},
        Declared{"VARCHAR()", FieldType::Text, 0}, Declared{"VARCHAR(10,2)", FieldType::Text, 0},
        Declared{"VARCHAR(x)(12)", FieldType::Text, 12}, Declared{"", FieldType::Text, 0},
        Declared{"SMALLINT", FieldType::SmallInt, 0}, Declared{"INTEGER", FieldType::Integer, 0},
        Declared{"BIGINT", FieldType::Integer, 0}, Declared{"TEXT", FieldType::Memo, 0},
        Declared{"BLOB", FieldType::Binary, 0}, Declared{"DOUBLE PRECISION", FieldType::Float, 0}));

} // namespace
} // namespace kv::test
