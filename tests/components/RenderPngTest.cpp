/*
 * Draws three sheets of controls into PNG files for a look by eye: three-dimensional labels in
 * several styles and fonts, a link label plain and one hovered, and two navigator bars beside a
 * label and a link. Each test builds a top-level sheet and parents every control to it, so the
 * controls are deleted with the sheet when the test ends. Each test then shows the sheet and
 * passes it to save, which writes the picture and checks that it is not one flat colour. The
 * navigator sheet first calls registerComponents and builds a temporary table of three names, and
 * only then binds its navigators to that table's data source.
 */
#include "NavigatorFixtures.h"
#include "components/ComponentRegistration.h"
#include "components/Label3d.h"
#include "components/MyDbNav97.h"
#include "components/RUrllabel.h"
#include "controls/LoadingScope.h"
#include "controls/TToolbarButton97.h"

#include <QDir>
#include <QEnterEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Renders the labels as the forms show them into build/tests/png/ for a look by eye. A tool, not a test
// (a picture proves nothing by being written): disabled in the suite, run by scripts/render-pictures.sh.
QString pngFolder()
{
    // The folder is fixed at build time under the binary directory. mkpath creates any missing
    // parents and also succeeds when the folder already exists, so every test can call this.
    const QString folder = QStringLiteral(KV32_BINARY_DIR "/tests/png/");
    QDir().mkpath(folder);
    return folder;
}

void save(QWidget &widget, const QString &name)
{
    // grab paints the widget and its children off screen. The conversion to QImage is what allows
    // the pixels to be read one by one below.
    const QImage image = widget.grab().toImage();
    // ASSERT_TRUE inside a void helper leaves only this helper, not the test. So when the write
    // fails, the flatness check below is skipped, and the message names the file that could not be
    // written.
    ASSERT_TRUE(image.save(pngFolder() + name)) << name.toStdString();
    // A sheet that painted nothing would be one colour from corner to corner. The loops compare
    // every pixel with the one at the top left and stop at the first that differs.
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; ++y) {
        for (int x = 0; x < image.width() && !varied; ++x)
            varied = image.pixel(x, y) != image.pixel(0, 0);
    }
    EXPECT_TRUE(varied) << name.toStdString();
}

TEST(RenderPng, DISABLED_Label3dInItsStyles)
{
    QWidget sheet;
    // Without autoFillBackground the sheet does not paint the Window colour set below, and the
    // raised and lowered edges would have no fixed grey to stand out from.
    sheet.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    sheet.setPalette(palette);
    sheet.resize(360, 300);
    // One label per entry. Size is the font's point size, and offset, style and enabled are passed
    // unchanged to the label's setters.
    struct Look {
        const char *caption;
        int offset;
        TLabel3D::TLabelStyle style;
        int size;
        bool enabled;
    };
    const Look looks[] = {
        {"ACHTUNG!", 1, TLabel3D::lsRaised, 28, true},
        {"ACHTUNG!", 1, TLabel3D::lsLowered, 28, true},
        {"SORRY!", 2, TLabel3D::lsRaised, 28, true},
        {"Offset 0: &flach", 0, TLabel3D::lsRaised, 14, true},
        {"Gesperrt (3)", 3, TLabel3D::lsRaised, 14, false},
    };
    // Labels are stacked with 12 pixels between them. Each label's height is read only after its
    // font size, offset and caption are set, so the spacing follows the size the label actually
    // ends up with.
    int top = 8;
    for (const Look &look : looks) {
        auto *label = new TLabel3D(&sheet);
        label->fontObject()->setSize(look.size);
        label->setOffset(look.offset);
        label->setLabelStyle(look.style);
        label->setCaption(QString::fromUtf8(look.caption));
        label->setEnabledFlag(look.enabled);
        label->setLeft(12);
        label->setTop(top);
        top += label->height() + 12;
    }
    sheet.show();
    save(sheet, QStringLiteral("label3d.png"));
}

TEST(RenderPng, DISABLED_LinkLabelPlainAndHovered)
{
    QWidget sheet;
    sheet.resize(300, 70);
    // The first label is switched to the Mail kind of link. The second keeps the default kind and
    // is the one that gets hovered.
    auto *plain = new TRUrllabel(&sheet);
    plain->setCaption(QStringLiteral("info@kelvarimondex.de"));
    plain->setUrlType(TRUrllabel::Mail);
    plain->move(12, 10);
    auto *hovered = new TRUrllabel(&sheet);
    hovered->setCaption(QStringLiteral("www.kelvarimondex.de"));
    hovered->move(12, 40);
    sheet.show();
    // The three positions are local, window and screen coordinates. Sending the enter event
    // straight to the label makes it draw as if the mouse were over it, without moving the real
    // cursor.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), hovered->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(hovered, &enter);
    save(sheet, QStringLiteral("urllabel.png"));
}

TEST(RenderPng, DISABLED_ToolbarNavigatorBesideTheLabels)
{
    registerComponents();
    test::TempEnvironment env;
    test::NamesTable names(env, {"Anton", "Berta", "Cäsar"});
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    QPalette palette;
    // The colour is given in BGR byte order. Because all three bytes here are 0xF0, the order
    // makes no difference to the result.
    palette.setColor(QPalette::Window, ctl::colorFromBgr(0xF0F0F0));
    sheet.setPalette(palette);
    sheet.resize(420, 130);

    auto *caption = new TLabel3D(&sheet);
    caption->setCaption(QStringLiteral("Datensätze"));
    caption->move(12, 8);
    struct Row {
        int top;
        TMyButtonSet97 buttons;
        bool bookmark;
    };
    // The first bar shows every button and takes a bookmark. The second is given its button set as
    // a plain number.
    const Row rows[] = {{40, allButtons97, true}, {72, 559, false}};
    for (const Row &row : rows) {
        // Each navigator is created and set up inside its own LoadingScope. finish is called only
        // after the data source and the visible buttons are set, and the scope ends with the loop
        // iteration.
        LoadingScope loading;
        auto *navigator = new TMyDBNavigator97(&sheet);
        navigator->move(12, row.top);
        navigator->setDataSource(&names.source);
        navigator->setVisibleButtons(row.buttons);
        loading.finish();
        // The shared table moves to its second record before the bookmark button is clicked. The
        // second bar is bound to the same source, so it sees that record as well.
        if (row.bookmark) {
            names.table.next();
            navigator->button(nav97::nbBookmark97)->click();
        }
    }
    auto *link = new TRUrllabel(&sheet);
    link->setCaption(QStringLiteral("www.kelvarimondex.de"));
    link->move(290, 46);
    sheet.show();
    save(sheet, QStringLiteral("navigator97.png"));
}

} // namespace
