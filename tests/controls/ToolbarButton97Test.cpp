/*
 * Drives toolbar buttons with synthetic mouse events and checks several rules: when a click
 * counts, double clicks, toggling in a group with AllowAllUp, and cutting a glyph strip into one
 * picture per state. A last test checks how aligned child panels share the area inside a panel's
 * bevels. The Bar fixture holds a shown panel with two buttons whose click and double-click
 * handlers append the sender's name to clicks. Each test then compares that one log with the
 * sequence it expects.
 */
#include "controls/TPanel.h"
#include "controls/TToolbarButton97.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Both buttons log into clicks in the order their handlers fire: "a", "b", or "dbl " plus the name
// for a double click.
struct Bar {
    TPanel panel;
    TToolbarButton97 *a = new TToolbarButton97(&panel);
    TToolbarButton97 *b = new TToolbarButton97(&panel);
    QStringList clicks;

    Bar()
    {
        a->setObjectName(QStringLiteral("a"));
        b->setObjectName(QStringLiteral("b"));
        // Moves b to x 30 so it sits beside a instead of over it.
        b->setLeft(30);
        for (TToolbarButton97 *button : {a, b}) {
            button->setOnClick([this](QObject *sender) { clicks << sender->objectName(); });
            button->setOnDblClick(
                [this](QObject *sender) { clicks << QStringLiteral("dbl ") + sender->objectName(); });
        }
        panel.show();
    }
};

TEST(ToolbarButton97, ClickNeedsPressAndReleaseInsideOnAnEnabledButton)
{
    Bar bar;
    QTest::mouseClick(bar.a, Qt::LeftButton);
    // A right-button click must add nothing; the list expected at the end holds only one "a".
    QTest::mouseClick(bar.a, Qt::RightButton);
    // Pressed, dragged out, released outside: no click.
    QTest::mousePress(bar.a, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(bar.a->isPressed());
    // A move to (40, 5) with the left button still held counts as leaving a, which drops the
    // pressed state before the release.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 5), bar.a->mapToGlobal(QPointF(40, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar.a, &move);
    EXPECT_FALSE(bar.a->isPressed());
    QTest::mouseRelease(bar.a, Qt::LeftButton, {}, QPoint(40, 5));
    // With a disabled, the next left click must not reach the handler.
    bar.a->setEnabledFlag(false);
    QTest::mouseClick(bar.a, Qt::LeftButton);
    // A double click as the window system delivers it: a click, then the double-click press and a release.
    QTest::mouseClick(bar.b, Qt::LeftButton);
    // Only one plain "b" is expected, so this double-click press and its release must give "dbl b"
    // and no second click.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(5, 5), bar.b->mapToGlobal(QPointF(5, 5)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar.b, &second);
    QTest::mouseRelease(bar.b, Qt::LeftButton, {}, QPoint(5, 5));
    // "a" comes from the first left click; the right click, the drag-out and the disabled click
    // add nothing; "b" and "dbl b" come from b.
    EXPECT_EQ(bar.clicks, (QStringList{"a", "b", "dbl b"}));
}

TEST(ToolbarButton97, GroupedButtonsToggleAndOnlyAllowAllUpLetsTheLastOneUp)
{
    Bar bar;
    // Both buttons share group index 1, so pressing one brings the other up.
    bar.a->setGroupIndex(1);
    bar.b->setGroupIndex(1);
    QTest::mouseClick(bar.a, Qt::LeftButton);
    EXPECT_TRUE(bar.a->down());
    QTest::mouseClick(bar.b, Qt::LeftButton);
    EXPECT_TRUE(bar.b->down());
    EXPECT_FALSE(bar.a->down()) << "the group mate comes up";
    // Clicking the down button again keeps it down but still fires OnClick; the log gets a third
    // entry.
    QTest::mouseClick(bar.b, Qt::LeftButton);
    EXPECT_TRUE(bar.b->down()) << "without AllowAllUp one button stays down";
    bar.b->setAllowAllUp(true);
    // AllowAllUp was set on b only, yet a reports it too.
    EXPECT_TRUE(bar.a->allowAllUp()) << "the whole group shares AllowAllUp";
    QTest::mouseClick(bar.b, Qt::LeftButton);
    EXPECT_FALSE(bar.b->down());
    // Trace: a, then b, then b again (stays down), then b going up. Every click is logged whether
    // or not the down state changed.
    EXPECT_EQ(bar.clicks, (QStringList{"a", "b", "b", "b"}));

    TToolbarButton97 plain;
    // plain never gets a group index, so setDown(true) is dropped.
    plain.setDown(true);
    EXPECT_FALSE(plain.down()) << "a button without a group never stays down";
}

TEST(ToolbarButton97, GlyphStripGivesAPictureForEachState)
{
    // Four 10 x 10 cells in four colours on a magenta ground, the transparent colour (bottom-left pixel).
    QImage strip(40, 10, QImage::Format_RGB32);
    // The ground stays magenta at each cell's bottom-left pixel (0, 9), which is the colour the
    // button makes transparent.
    strip.fill(Qt::magenta);
    const QColor colours[] = {Qt::red, Qt::gray, Qt::blue, Qt::green};
    // One marker pixel at the centre of each 10 x 10 cell: x 5, 15, 25, 35.
    for (int cell = 0; cell < 4; ++cell)
        strip.setPixelColor(cell * 10 + 5, 5, colours[cell]);
    TToolbarButton97 button;
    button.setGlyph(QPixmap::fromImage(strip));
    // 40 pixels wide by 10 high gives four square cells.
    EXPECT_EQ(button.numGlyphs(), 4) << "a strip of square pictures tells its count";

    using S = TToolbarButton97::GlyphState;
    // Cells are read left to right as up, disabled, pressed, down.
    const S states[] = {S::GlyphUp, S::GlyphDisabled, S::GlyphPressed, S::GlyphDown};
    for (int i = 0; i < 4; ++i) {
        const QImage picture = button.glyphFor(states[i]).toImage();
        EXPECT_EQ(picture.size(), QSize(10, 10));
        EXPECT_EQ(picture.pixelColor(5, 5), colours[i]) << i;
        EXPECT_EQ(qAlpha(picture.pixel(0, 9)), 0) << "transparent ground";
    }

    // With only one picture declared, the other states must be derived from the first cell.
    button.setNumGlyphs(1);
    EXPECT_EQ(button.glyphFor(S::GlyphDown).toImage().pixelColor(5, 5), QColor(Qt::red))
        << "falls back to up";
    const QImage disabled = button.glyphFor(S::GlyphDisabled).toImage();
    // The red centre pixel is expected as grey 0x80 in the derived disabled picture.
    EXPECT_EQ(disabled.pixelColor(5, 5), QColor(0x80, 0x80, 0x80)) << "made grey from the first picture";
    // The white pixel is one step down and right of the marker.
    EXPECT_EQ(disabled.pixelColor(6, 6), QColor(Qt::white)) << "with a light shadow";
}

// The outer bevel of width 2 leaves an inside of 196 x 96 starting at (2, 2). The alTop child
// takes its 20 rows there, and the alClient child gets the remaining 76 rows from y 22. Once the
// top child is hidden, the client child fills the whole inside.
TEST(Panel, AlignedChildrenShareTheAreaInsideTheBevels)
{
    TPanel panel;
    panel.resize(200, 100);
    panel.setBevelOuter(ctl::bvLowered);
    panel.setBevelWidth(2);
    auto *top = new TPanel(&panel);
    top->setHeight(20);
    top->setAlign(ctl::alTop);
    auto *rest = new TPanel(&panel);
    rest->setAlign(ctl::alClient);
    EXPECT_EQ(top->geometry(), QRect(2, 2, 196, 20));
    EXPECT_EQ(rest->geometry(), QRect(2, 22, 196, 76));
    top->setVisibleFlag(false);
    EXPECT_EQ(rest->geometry(), QRect(2, 2, 196, 96));
}

} // namespace
