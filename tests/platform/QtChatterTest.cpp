/*
 * Checks qtChatter::isChatter, which sorts Qt log messages into noise to drop and messages to
 * keep. Per the table, only warnings in the "default" category or in none, with particular known
 * texts, count as chatter. The same texts as critical or fatal messages, or in another category,
 * are kept. Of the two QStandardPaths warnings, only the missing XDG_RUNTIME_DIR one is dropped.
 */
#include "platform/QtChatter.h"

#include <gtest/gtest.h>

using namespace kv;

// What Qt says in every run without a screen goes; what could tell somebody something stays.
TEST(QtChatter, OnlyQtsWordsThatTellNothingAreLeftOut)
{
    // One message as Qt hands it to a handler, plus whether it must be classed as chatter; a null
    // category stands for a message without one.
    const struct {
        QtMsgType type;
        const char *category;
        const char *text;
        bool chatter;
    } cases[] = {
        {QtWarningMsg, "default", "This plugin does not support propagateSizeHints()", true},
        {QtWarningMsg, "default", "This plugin does not support raise()", true},
        {QtWarningMsg, nullptr, "This plugin does not support propagateSizeHints()", true},
        {QtWarningMsg, "default",
         "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-anna'", true},
        {QtWarningMsg, "default",
         "QStandardPaths: wrong permissions on runtime directory /run/user/1000, 0755 instead of 0700",
         false},
        {QtWarningMsg, "qt.qpa.xcb", "could not connect to display :1", false},
        {QtWarningMsg, "qt.qpa.xcb", "This plugin does not support propagateSizeHints()", false},
        {QtCriticalMsg, "default", "This plugin does not support propagateSizeHints()", false},
        {QtFatalMsg, "default", "This plugin does not support propagateSizeHints()", false},
        {QtWarningMsg, "default", "kv32.log: Keine Berechtigung", false},
        {QtWarningMsg, "default", "Unknown scale factor rounding policy: Kaputt.", false},
    };
    // The streamed text and category identify the failing row, since the loop would otherwise
    // report only this line.
    for (const auto &c : cases)
        EXPECT_EQ(qtChatter::isChatter(c.type, c.category, QString::fromUtf8(c.text)), c.chatter)
            << c.text << " " << (c.category ? c.category : "(none)");
}
