/*
 * Checks that once the window shows, every caption on a speed bar fits its button, and that an
 * item added later fits too. Every item must also share the first item's font. The check is done
 * right after show and again after one more item is added.
 */
#include "controls/SpeedBar.h"
#include "controls/SpeedItem.h"

#include <QFontMetrics>
#include <QIcon>
#include <QWidget>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// The room a caption has on a button 57 pixels wide.
constexpr int Room = 57 - 8;

// Each caption is measured in its own item's font, and that font must equal the first item's font.
// So shrinking only the long captions would fail the second check.
void expectCaptionsFit(const SpeedBar &bar)
{
    for (const SpeedItem *item : bar.items()) {
        EXPECT_LE(QFontMetrics(item->font()).horizontalAdvance(item->text()), Room)
            << item->text().toStdString();
        EXPECT_EQ(item->font(), bar.items().first()->font()) << item->text().toStdString();
    }
}

TEST(SpeedBarTest, EveryCaptionFitsItsButtonOnceTheBarShowsAndWhenAddedLater)
{
    QWidget window;
    window.resize(800, 120);
    SpeedBar bar({QStringLiteral("Datei")}, QSize(57, 47), 3, 4, &window);
    bar.resize(800, 120);
    int left = 0;
    for (const QString &caption :
         {QStringLiteral("Öffnen"), QStringLiteral("Einstellungen"), QStringLiteral("Übersicht")}) {
        bar.addItem(caption, 0, caption, QString(), QIcon(), left);
        left += 60;
    }
    // This guards the test itself: if "Einstellungen" already fit in the bar's own font, the
    // checks after show would pass without any fitting.
    ASSERT_GT(QFontMetrics(bar.font()).horizontalAdvance(QStringLiteral("Einstellungen")), Room)
        << "the caption must need fitting";
    window.show();
    expectCaptionsFit(bar);

    // This item is added while the window is already visible, so fitting must also run for items
    // added later, not only at show.
    bar.addItem(QStringLiteral("Datenträger"), 0, QStringLiteral("Datenträger"), QString(), QIcon(), left);
    expectCaptionsFit(bar);
}

} // namespace
} // namespace kv::test
