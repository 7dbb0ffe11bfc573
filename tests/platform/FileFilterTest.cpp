/*
 * Tests two helpers: `parseFileFilter` splits a bar-separated filter string into description and
 * pattern-list pairs, and `withDefaultExtension` adds an extension to a path that lacks one. Fixed
 * examples and parameterised tables compare each result with an expected value.
 */
#include "platform/DialogService.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

TEST(FileFilter, SplitsDescriptionAndPatternPairs)
{
    // Only bars separate the fields, so parentheses and "*.DB" inside a description stay part of
    // its text.
    const QList<FileFilter> parsed = parseFileFilter(
        QStringLiteral("Kelvarimondex32 DB-Dateien (*.DB)|*.DB|Kelvarimondex KV-Dateien (*.KV)|*.KV|"
                       "Alle *.DB in eine Datei laden|*.DB"));
    const QList<FileFilter> expected{
        {QStringLiteral("Kelvarimondex32 DB-Dateien (*.DB)"), {QStringLiteral("*.DB")}},
        {QStringLiteral("Kelvarimondex KV-Dateien (*.KV)"), {QStringLiteral("*.KV")}},
        {QStringLiteral("Alle *.DB in eine Datei laden"), {QStringLiteral("*.DB")}},
    };
    EXPECT_EQ(parsed, expected);
}

struct FilterCase {
    const char *filter;
    QList<FileFilter> expected;
};

// Lets gtest print a failing case by its filter string.
std::ostream &operator<<(std::ostream &out, const FilterCase &c)
{
    return out << '"' << c.filter << '"';
}

class FileFilterCases : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileFilterCases, Parse)
{
    EXPECT_EQ(parseFileFilter(QString::fromUtf8(GetParam().filter)), GetParam().expected);
}

// An empty string yields no filters; ";" separates patterns within one entry, "*.*" becomes "*",
// and a missing pattern defaults to "*".
INSTANTIATE_TEST_SUITE_P(
    Cases, FileFilterCases,
    ::testing::Values(
        FilterCase{"", {}},
        // Several patterns in one entry, blanks around them.
        FilterCase{"Bilder|*.BMP; *.PCX",
                   {{QStringLiteral("Bilder"), {QStringLiteral("*.BMP"), QStringLiteral("*.PCX")}}}},
        // "*.*" meant every file, also those without an extension.
        FilterCase{"Alle Dateien|*.*", {{QStringLiteral("Alle Dateien"), {QStringLiteral("*")}}}},
        // A trailing bar adds no empty entry; an entry without pattern lists everything.
        FilterCase{"Trees (*.TRE)|*.TRE|", {{QStringLiteral("Trees (*.TRE)"), {QStringLiteral("*.TRE")}}}},
        FilterCase{"Nur Text", {{QStringLiteral("Nur Text"), {QStringLiteral("*")}}}}));

struct ExtensionCase {
    const char *path;
    const char *defaultExtension;
    const char *result;
};

// Prints the path and default extension to name a failing case.
std::ostream &operator<<(std::ostream &out, const ExtensionCase &c)
{
    return out << c.path << " + " << c.defaultExtension;
}

class DefaultExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(DefaultExtension, IsAppendedOnlyToANameWithoutExtension)
{
    const ExtensionCase &c = GetParam();
    EXPECT_EQ(withDefaultExtension(QString::fromUtf8(c.path), QString::fromUtf8(c.defaultExtension)),
              QString::fromUtf8(c.result));
}

// "DB", "*.TXT" and ".tre" all become ".ext"; an existing extension is kept even when it differs;
// "" or "*.*" adds nothing; a path ending in "/" is left alone.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultExtension,
                         ::testing::Values(ExtensionCase{"/daten/neu", "DB", "/daten/neu.DB"},
                                           ExtensionCase{"/daten/neu", "*.TXT", "/daten/neu.TXT"},
                                           ExtensionCase{"/daten/neu", ".tre", "/daten/neu.tre"},
                                           ExtensionCase{"/daten/neu.htm", "*.HTML", "/daten/neu.htm"},
                                           // A dot in a folder name does not count.
                                           ExtensionCase{"/daten.alt/neu", "KV", "/daten.alt/neu.KV"},
                                           ExtensionCase{"/daten/neu", "", "/daten/neu"},
                                           ExtensionCase{"/daten/neu", "*.*", "/daten/neu"},
                                           ExtensionCase{"/daten/", "DB", "/daten/"}));

} // namespace
