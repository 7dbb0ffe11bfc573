#include "platform/WholeNumber.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

using namespace kv;

// Hexadecimal digits after "$" count in either case, as the old conversion took them.
TEST(WholeNumber, HexadecimalDigitsInEitherCase)
{
    const struct {
        const char *text;
        std::optional<qint64> number;
    } cases[] = {
        {"$ff", 255},          {"$FF", 255},
        {"$aBcDeF", 0xabcdef}, {"-$7fffffffffffffff", -9223372036854775807LL},
        {"$fg", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wholeNumber(QString::fromLatin1(c.text)), c.number) << c.text;
}
