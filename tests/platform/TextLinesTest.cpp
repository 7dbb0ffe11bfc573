/*
 * Checks TextLines: split breaks text at CRLF, a lone CR or a lone LF, and drops the break after
 * the last line. join ends every line with CRLF, so split(join(x)) gives back x.
 */
#include "platform/TextLines.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace kv;
using namespace std::literals;

struct SplitCase {
    std::u16string_view text;
    QStringList lines;
};

std::ostream &operator<<(std::ostream &out, const SplitCase &c)
{
    // Percent-encoded so that CR, LF and NUL print visibly in a failure message.
    return out << QStringView(c.text).toUtf8().toPercentEncoding().constData();
}

class LineSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineSplit, EndsLinesAtCrLfCrAndLf)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(TextLines::split(QStringView(c.text)), c.lines);
}

// A trailing break adds no empty line, but "\r\n" alone is one empty line. "\n\r" and "\r\r\n" are
// two breaks each. A NUL ends the text, so "drei" is dropped.
INSTANTIATE_TEST_SUITE_P(
    TextLines, LineSplit,
    ::testing::Values(SplitCase{u""sv, {}}, SplitCase{u"eins"sv, {"eins"}},
                      SplitCase{u"eins\r\n"sv, {"eins"}},
                      SplitCase{u"eins\r\nzwei\rdrei\nvier"sv, {"eins", "zwei", "drei", "vier"}},
                      SplitCase{u"eins\n\nzwei\r\n"sv, {"eins", "", "zwei"}}, SplitCase{u"\r\n"sv, {""}},
                      SplitCase{u"eins\n\r"sv, {"eins", ""}}, SplitCase{u"eins\r\r\n"sv, {"eins", ""}},
                      SplitCase{u"Grüße\r\nzwei\0drei\r\n"sv, {"Grüße", "zwei"}}));

TEST(TextLines, JoinEndsEveryLineWithCrLfAndSplitsBack)
{
    const QStringList lines{"eins", "", "Straße"};
    EXPECT_EQ(TextLines::join(lines), QStringLiteral("eins\r\n\r\nStraße\r\n"));
    EXPECT_EQ(TextLines::split(TextLines::join(lines)), lines);
    // No lines gives empty text, not a lone CRLF.
    EXPECT_EQ(TextLines::join({}), QString());
}
