/*
 * Checks that UnpackerCommand::parse recognises the fixed command lines of five DOS unpackers and
 * takes everything between the fixed leading words and the trailing member name (and, for pkunzip
 * and unrar, the target folder) as the archive argument, word for word. Each ParseCase carries one
 * line together with the kind, program, argument and target that parse must report, and the
 * parameterized test compares them field by field. A plain test lists lines for which parse must
 * give nothing.
 */
#include "platform/UnpackerCommand.h"

#include <gtest/gtest.h>

using namespace kv;
using Kind = UnpackerCommand::Kind;

namespace {

// One line to parse and the values expected back from it; target is empty for the unpackers whose
// line ends with the member name.
struct ParseCase {
    const char *line;
    Kind kind;
    const char *program;
    const char *argument;
    const char *target;
};

// Prints the line itself, so a failing parameter shows which command it was rather than a dump of
// the struct's bytes.
std::ostream &operator<<(std::ostream &out, const ParseCase &c)
{
    return out << c.line;
}

class UnpackerCommandParse : public ::testing::TestWithParam<ParseCase> {};

} // namespace

TEST_P(UnpackerCommandParse, TakesTheArgumentVerbatimBetweenTheFixedWords)
{
    const ParseCase &c = GetParam();
    const std::optional<UnpackerCommand> command = UnpackerCommand::parse(QString::fromUtf8(c.line));
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->kind(), c.kind);
    // The program is expected in lower case even for the all upper-case line at the end of the
    // list, while argument and target keep the case they were given.
    EXPECT_EQ(command->program(), QString::fromUtf8(c.program));
    EXPECT_EQ(command->argument(), QString::fromUtf8(c.argument));
    // Only the member's name is pinned down, not its case, since the upper-case line spells it
    // FILE_ID.DIZ.
    EXPECT_EQ(command->member().toLower(), QStringLiteral("file_id.diz"));
    EXPECT_EQ(command->target(), QString::fromUtf8(c.target));
}

// The cases show how the argument is cut out: in the arj line with two blanks after -y only one
// blank belongs to the fixed words, so the argument starts with a blank, and an argument that is
// itself file_id.diz or holds c:\temp stays whole.
INSTANTIATE_TEST_SUITE_P(
    FiveUnpackers, UnpackerCommandParse,
    ::testing::Values(ParseCase{R"(pkunzip.exe -e -o TOOLS.ZIP file_id.diz c:\temp)", Kind::Zip,
                                "pkunzip.exe", "TOOLS.ZIP", R"(c:\temp)"},
                      ParseCase{"arj.exe e -y TOOLS.ARJ file_id.diz", Kind::Arj, "arj.exe", "TOOLS.ARJ", ""},
                      ParseCase{"lha.exe e TOOLS.LZH file_id.diz", Kind::Lzh, "lha.exe", "TOOLS.LZH", ""},
                      ParseCase{"arc.exe eo TOOLS.ARC file_id.diz", Kind::Arc, "arc.exe", "TOOLS.ARC", ""},
                      ParseCase{R"(unrar.exe e -o+ -y TOOLS.RAR file_id.diz c:\temp)", Kind::Rar, "unrar.exe",
                                "TOOLS.RAR", R"(c:\temp)"},
                      // Names of up to 12 characters go in unquoted, blanks, quotes and dashes included.
                      ParseCase{R"(pkunzip.exe -e -o my tool.zip file_id.diz c:\temp)", Kind::Zip,
                                "pkunzip.exe", "my tool.zip", R"(c:\temp)"},
                      ParseCase{"arj.exe e -y  -o x.arj file_id.diz", Kind::Arj, "arj.exe", " -o x.arj", ""},
                      ParseCase{"lha.exe e \"q\" a.lzh file_id.diz", Kind::Lzh, "lha.exe", "\"q\" a.lzh", ""},
                      ParseCase{"arc.exe eo Grüße.arc file_id.diz", Kind::Arc, "arc.exe", "Grüße.arc", ""},
                      // An argument that looks like the member or the target is still the argument.
                      ParseCase{R"(pkunzip.exe -e -o file_id.diz file_id.diz c:\temp)", Kind::Zip,
                                "pkunzip.exe", "file_id.diz", R"(c:\temp)"},
                      ParseCase{R"(arj.exe e -y x c:\temp file_id.diz)", Kind::Arj, "arj.exe", R"(x c:\temp)",
                                ""},
                      // DOS words compare without regard to case.
                      ParseCase{R"(PKUNZIP.EXE -E -O A.ZIP FILE_ID.DIZ C:\TEMP)", Kind::Zip, "pkunzip.exe",
                                "A.ZIP", R"(C:\TEMP)"}));

// Lines that differ from the fixed forms in program, options or member, that lack the argument, or
// that wrap the command in a shell or append to it must yield no command at all.
TEST(UnpackerCommand, RefusesEverythingElse)
{
    const char *const lines[] = {
        "",
        "pkzip.exe -e -o A.ZIP file_id.diz c:\\temp", // not one of the five programs
        "pkunzip.exe -e A.ZIP file_id.diz c:\\temp",  // other options
        "pkunzip.exe -e -o A.ZIP c:\\temp",           // no member
        "pkunzip.exe -e -o A.ZIP readme.txt",         // another member
        "pkunzip.exe -e -o  file_id.diz c:\\temp",    // no argument
        "arj.exe e -y file_id.diz",                   // no argument
        "sh -c 'arj.exe e -y A.ARJ file_id.diz'",
        "arj.exe e -y A.ARJ file_id.diz; rm -rf x",
    };
    for (const char *line : lines)
        EXPECT_FALSE(UnpackerCommand::parse(QString::fromUtf8(line)).has_value()) << line;
}
