// Tree files byte for byte: each fixture file read into a tree (and written again where it says so),
// and damaged files that are read or refused but never crash.
#include "cataloguer/tree/TreeFile.h"
#include "cataloguer/tree/TreeNode.h"
#include "cataloguer/tree/TreeNodeModel.h"
#include "platform/Error.h"
#include "tests/support/TempEnvironment.h"

#include <QDir>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QString fixtureDir()
{
    return QStringLiteral(KV32_SOURCE_DIR "/tests/cataloguer/tree/fixtures/");
}

void outline(const kv::TreeNode &node, int depth, QStringList &lines)
{
    for (const auto &child : node.children) {
        lines.append(QString(2 * depth, u' ') + child->text);
        outline(*child, depth + 1, lines);
    }
}

void collectTexts(const kv::TreeNode &node, QStringList &texts)
{
    for (const auto &child : node.children) {
        texts.append(child->text);
        collectTexts(*child, texts);
    }
}

TEST(TreeFile, EachFileGivesItsTreeAndWritesItsBytes)
{
    const QStringList cases = QDir(fixtureDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_GE(cases.size(), 8);
    for (const QString &name : cases) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = fixtureDir() + name + u'/';
        kv::TreeNode root;
        bool failed = false;
        try {
            kv::treefile::read(kv::test::readFile(folder + QStringLiteral("input.tre")), root);
        } catch (const kv::Error &error) {
            failed = true;
            EXPECT_EQ(error.message(), QStringLiteral("Ungültige Zuweisung von Eintragsebenen"));
        }
        QStringList lines;
        outline(root, 0, lines);
        if (failed)
            lines.append(QStringLiteral("! error"));
        QStringList expected =
            QString::fromUtf8(kv::test::readFile(folder + QStringLiteral("expected.txt"))).split(u'\n');
        expected.removeLast();
        EXPECT_EQ(lines, expected);
        if (QFileInfo::exists(folder + QStringLiteral("written.tre"))) {
            EXPECT_EQ(kv::treefile::write(root), kv::test::readFile(folder + QStringLiteral("written.tre")));
        }
    }
}

TEST(TreeFile, RandomBytesAreReadOrRefusedNeverCrash)
{
    QRandomGenerator random(7);
    const char alphabet[] = {'\t', ' ', '\r', '\n', 'a', 'B', '\x1a', '\0', char(0xe4)};
    for (int round = 0; round < 500; ++round) {
        QByteArray bytes(random.bounded(300), '\0');
        for (char &b : bytes)
            b = round % 2 == 0 ? alphabet[random.bounded(int(sizeof alphabet))] : char(random.bounded(256));
        kv::TreeNode root;
        try {
            kv::treefile::read(bytes, root);
            // What was read is written and read back to the same tree.
            kv::TreeNode again;
            kv::treefile::read(kv::treefile::write(root), again);
            QStringList a, b;
            outline(root, 0, a);
            outline(again, 0, b);
            // Texts that begin with a blank change their level when read back, and a text that is the
            // end-of-file mark is skipped; every other tree comes back as it was.
            QStringList texts;
            collectTexts(root, texts);
            if (std::none_of(texts.begin(), texts.end(), [](const QString &text) {
                    return text.startsWith(u' ') || text.startsWith(u'\t') || text == QStringLiteral("\x1a");
                })) {
                EXPECT_EQ(a, b);
            }
        } catch (const kv::Error &) {
        }
    }
}

// A file of one node per level, each one level deeper than the one before.
QByteArray chainFile(int levels)
{
    QByteArray bytes;
    for (int level = 0; level < levels; ++level)
        bytes.append(QByteArray(level, '\t') + "Ebene\r\n");
    return bytes;
}

// Runs work on a thread with a stack far smaller than the tree is deep: a walk that recursed once per
// level would overflow it and end the test program.
void onSmallStack(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->setStackSize(256 * 1024);
    thread->start();
    thread->wait();
}

TEST(TreeFile, ADeepTreeIsReadWrittenCopiedAndFreedWithoutRecursion)
{
    constexpr int Levels = 5000;
    const QByteArray file = chainFile(Levels);
    kv::TreeNodeModel model;
    onSmallStack([&] {
        auto root = std::make_unique<kv::TreeNode>();
        kv::treefile::read(file, *root);
        model.setRoot(std::move(root));
        const std::unique_ptr<kv::TreeNode> copy = model.toTree();
        int deepest = -1;
        copy->forEachBelow([&](const kv::TreeNode &node) { deepest = std::max(deepest, node.level); });
        EXPECT_EQ(deepest, Levels - 1);
        EXPECT_EQ(kv::treefile::write(*copy), file);
        model.clear();
    });
}

} // namespace
