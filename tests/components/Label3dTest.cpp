/*
 * Tests TLabel3D, a label that draws a light and a dark offset copy of its caption and can act as
 * a push button. A parameterised suite reads descriptions through FormReader to check how
 * LabelStyle, Offset and AsButton combine when loaded. Plain tests check the defaults, the setters
 * and the painting. The Label3dButton fixture drives press, move and release, using QTest and
 * hand-built move events, and records which handlers fire.
 */
#include "components/Label3d.h"
#include "components/ComponentRegistration.h"
#include "controls/FormReader.h"
#include "controls/OwnedComponents.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// One stored description fragment, with the offset and style expected after loading it.
struct LoadCase {
    const char *stored;
    int offset;
    TLabel3D::TLabelStyle style;
};

// Prints the fragment so that gtest shows a failing parameter readably.
std::ostream &operator<<(std::ostream &out, const LoadCase &c)
{
    return out << c.stored;
}

class Label3dLoading : public ::testing::TestWithParam<LoadCase> {};

// Offset is applied before LabelStyle and AsButton before LabelStyle, whatever order the text uses.
TEST_P(Label3dLoading, StyleNegatesTheOffsetLoadedBeforeIt)
{
    // Registers the component classes so that FormReader can make a TLabel3D from its class name.
    registerComponents();
    QWidget form;
    // Wraps the fragment in a form holding a single TLabel3D named L.
    FormReader::read(&form, QByteArray("Form { L: TLabel3D { ") + GetParam().stored + " } }",
                     QStringLiteral("t"));
    auto *label = form.findChild<TLabel3D *>(QStringLiteral("L"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->offset(), GetParam().offset);
    EXPECT_EQ(label->labelStyle(), GetParam().style);
}

// Case one: the default offset 1 is negated by lsLowered to -1. Case two: Offset -1 is applied
// first, then lsLowered negates it to 1, even though the text lists Offset last. Case three: no
// style is set, so 3 stays and the style stays raised. Case four: AsButton is applied first and
// raises, then lsLowered flips the offset to -1.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, Label3dLoading,
    ::testing::Values(LoadCase{"LabelStyle = lsLowered", -1, TLabel3D::lsLowered},
                      LoadCase{"LabelStyle = lsLowered Offset = -1", 1, TLabel3D::lsLowered},
                      LoadCase{"Offset = 3", 3, TLabel3D::lsRaised},
                      LoadCase{"LabelStyle = lsLowered AsButton = True", -1, TLabel3D::lsLowered}));

TEST(Label3d, StartsRaisedInBoldBlueArial)
{
    TLabel3D label;
    EXPECT_EQ(label.offset(), 1);
    EXPECT_EQ(label.labelStyle(), TLabel3D::lsRaised);
    EXPECT_FALSE(label.asButton());
    EXPECT_TRUE(label.transparent());
    EXPECT_EQ(label.fontObject()->name(), QStringLiteral("Arial"));
    EXPECT_EQ(label.fontObject()->size(), 12);
    EXPECT_EQ(label.fontObject()->color(), QColor(0, 0, 255));
    EXPECT_EQ(label.fontObject()->style(), ctl::TFontStyles(ctl::fsBold));
}

TEST(Label3d, StyleAndButtonModeKeepTheLookInTheSignOfOffset)
{
    TLabel3D label;
    // The offset's sign carries the style. Setting the current style again leaves the offset
    // alone; switching style flips its sign, 2 to -2 and back.
    label.setOffset(2);
    label.setLabelStyle(TLabel3D::lsRaised);
    EXPECT_EQ(label.offset(), 2) << "the same style leaves the offset alone";
    label.setLabelStyle(TLabel3D::lsLowered);
    EXPECT_EQ(label.offset(), -2);
    label.setLabelStyle(TLabel3D::lsRaised);
    EXPECT_EQ(label.offset(), 2);

    label.setLabelStyle(TLabel3D::lsLowered);
    // Turning button mode on while lowered switches to raised, flipping -2 back to 2.
    label.setAsButton(true);
    EXPECT_EQ(label.labelStyle(), TLabel3D::lsRaised) << "button mode starts raised";
    EXPECT_EQ(label.offset(), 2);
}

class Label3dButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Auto size is off and the size fixed at 100x30, so x 0..99 and y 0..29 are inside and the
        // boundaries in the tests are known.
        label.setCaption(QStringLiteral("ACHTUNG!"));
        label.setAutoSize(false);
        label.resize(100, 30);
        label.setAsButton(true);
        // Each handler appends one word, so tests can check which handlers fired and in what
        // order.
        label.setOnClick([this](QObject *) { events << QStringLiteral("click"); });
        label.setOnMouseDown(
            [this](QObject *, ctl::TMouseButton, ctl::TShiftState, int, int) { events << "down"; });
        label.setOnMouseMove([this](QObject *, ctl::TShiftState, int, int) { events << "move"; });
        label.setOnMouseUp(
            [this](QObject *, ctl::TMouseButton, ctl::TShiftState, int, int) { events << "up"; });
        label.show();
    }

    // Builds the move event by hand so that it can carry held buttons and modifiers, which the
    // label checks while the button is dragged.
    void move(QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(QEvent::MouseMove, at, label.mapToGlobal(QPointF(at)), Qt::NoButton, held,
                          modifiers);
        QApplication::sendEvent(&label, &event);
    }

    TLabel3D label;
    QStringList events;
};

TEST_F(Label3dButton, PressLowersDragOutRaisesDragBackLowersReleaseInsideRaisesAndClicks)
{
    // A left press inside lowers the label.
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(label.labelStyle(), TLabel3D::lsLowered);
    move(QPoint(100, 10), Qt::LeftButton); // X = client width is outside
    EXPECT_EQ(label.labelStyle(), TLabel3D::lsRaised);
    // (99, 29) is the last pixel inside, so moving back there lowers it again.
    move(QPoint(99, 29), Qt::LeftButton);
    EXPECT_EQ(label.labelStyle(), TLabel3D::lsLowered);
    move(QPoint(10, 30), Qt::LeftButton, Qt::ShiftModifier); // outside, but Shift held: ignored
    EXPECT_EQ(label.labelStyle(), TLabel3D::lsLowered);
    // Releasing inside raises the label and fires OnClick; the offset returns to its default of 1.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(label.labelStyle(), TLabel3D::lsRaised);
    EXPECT_EQ(label.offset(), 1);
    EXPECT_EQ(events, QStringList{QStringLiteral("click")}) << "no mouse events in button mode";
}

TEST_F(Label3dButton, ReleaseOutsideLeavesItRaisedWithoutClick)
{
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    // Leaving the client rectangle while pressed raises the label.
    move(QPoint(10, 30), Qt::LeftButton); // Y = client height is outside
    EXPECT_EQ(label.labelStyle(), TLabel3D::lsRaised);
    // A release outside gives no click and no other event.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(10, 30));
    EXPECT_EQ(label.labelStyle(), TLabel3D::lsRaised);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(Label3dButton, RightButtonAndDisabledLabelChangeNothing)
{
    // Only the left button presses the label.
    QTest::mousePress(&label, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(label.labelStyle(), TLabel3D::lsRaised);
    QTest::mouseRelease(&label, Qt::RightButton, {}, QPoint(10, 10));
    // A disabled label ignores the left button as well.
    label.setEnabledFlag(false);
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(label.labelStyle(), TLabel3D::lsRaised);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(Label3dButton, WithoutButtonModeTheMouseEventsFire)
{
    // With button mode off, the ordinary handlers fire; the recorded order puts click before up.
    label.setAsButton(false);
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    move(QPoint(12, 10), Qt::LeftButton);
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(12, 10));
    EXPECT_EQ(label.labelStyle(), TLabel3D::lsRaised);
    EXPECT_EQ(events, (QStringList{"down", "move", "click", "up"}));
}

// The copies: white up-left and black down-right for a positive offset, swapped for a negative one,
// hidden under the caption for offset 0.
TEST(Label3d, PaintsTheLightAndDarkCopiesByTheSignOfOffset)
{
    struct Case {
        int offset;
        QColor upLeft;
        QColor downRight;
    };
    // Offset 0 leaves both copies hidden under the blue caption, so both scans find only blue.
    const Case cases[] = {{3, Qt::white, Qt::black}, {-3, Qt::black, Qt::white}, {0, Qt::blue, Qt::blue}};
    for (const Case &c : cases) {
        TLabel3D label;
        label.setAutoSize(false);
        label.resize(40, 40);
        label.setAlignment(ctl::taCenter);
        // A full block character at 18 points fills an area whose diagonal edges show the copies.
        label.setCaption(QStringLiteral("█"));
        label.fontObject()->setSize(18);
        label.setOffset(c.offset);
        const QImage image = label.grab().toImage();
        // Scan for the colours found at the top-left and bottom-right edges of the drawn block.
        QColor firstFound;
        QColor lastFound;
        // Walks the diagonal from the top-left corner, stopping at the first white, black or blue
        // pixel; any other colour is skipped.
        for (int d = 0; d < 40 && !firstFound.isValid(); ++d) {
            const QColor colour = image.pixelColor(d, d);
            if (colour == Qt::white || colour == Qt::black || colour == Qt::blue)
                firstFound = colour;
        }
        // The same scan from the bottom-right corner, finding the colour at the lower-right edge.
        for (int d = 39; d >= 0 && !lastFound.isValid(); --d) {
            const QColor colour = image.pixelColor(d, d);
            if (colour == Qt::white || colour == Qt::black || colour == Qt::blue)
                lastFound = colour;
        }
        EXPECT_EQ(firstFound, c.upLeft) << c.offset;
        EXPECT_EQ(lastFound, c.downRight) << c.offset;
    }
}

} // namespace
