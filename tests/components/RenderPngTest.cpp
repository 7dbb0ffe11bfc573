#include "components/Label3d.h"
#include "components/RUrllabel.h"

#include <QDir>
#include <QEnterEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Renders the labels as the forms show them into build/tests/png/ for a look by eye; the test itself
// checks only that each picture was written and is not blank.
QString pngFolder()
{
    const QString folder = QStringLiteral(KV32_BINARY_DIR "/tests/png/");
    QDir().mkpath(folder);
    return folder;
}

void save(QWidget &widget, const QString &name)
{
    const QImage image = widget.grab().toImage();
    ASSERT_TRUE(image.save(pngFolder() + name)) << name.toStdString();
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; ++y) {
        for (int x = 0; x < image.width() && !varied; ++x)
            varied = image.pixel(x, y) != image.pixel(0, 0);
    }
    EXPECT_TRUE(varied) << name.toStdString();
}

TEST(RenderPng, Label3dInItsStyles)
{
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    sheet.setPalette(palette);
    sheet.resize(360, 300);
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

TEST(RenderPng, LinkLabelPlainAndHovered)
{
    QWidget sheet;
    sheet.resize(300, 70);
    auto *plain = new TRUrllabel(&sheet);
    plain->setCaption(QStringLiteral("info@kelvarimondex.de"));
    plain->setUrlType(TRUrllabel::Mail);
    plain->move(12, 10);
    auto *hovered = new TRUrllabel(&sheet);
    hovered->setCaption(QStringLiteral("www.kelvarimondex.de"));
    hovered->move(12, 40);
    sheet.show();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), hovered->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(hovered, &enter);
    save(sheet, QStringLiteral("urllabel.png"));
}

} // namespace
