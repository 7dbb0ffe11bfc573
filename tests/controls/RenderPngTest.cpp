/*
 * Builds one form with every control bound to the fixture's table through source, then grabs it as
 * a PNG. A drive table and a bitmap file are written into the temporary environment first. The
 * current record gets a two-line memo and a picture, and one more record is appended. The grid
 * shows several columns and one extra selected row. The only check is that the grabbed image is
 * not one flat colour.
 */
#include "ControlsFixture.h"

#include "controls/TDBComboBox.h"
#include "controls/TDBEdit.h"
#include "controls/TDBGrid.h"
#include "controls/TDBImage.h"
#include "controls/TDBMemo.h"
#include "controls/TDBStatusLabel.h"
#include "controls/TDBText.h"
#include "controls/TDirectoryEdit.h"
#include "controls/TDriveComboBox.h"
#include "controls/TFilenameEdit.h"
#include "controls/TFont.h"
#include "controls/TGauge.h"
#include "engine/Field.h"
#include "platform/DriveTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTest>

namespace kv::test {
namespace {

// Renders a small form with every control into build/tests/png/controls.png for a look by eye. A tool,
// not a test (a picture proves nothing by being written): disabled in the suite, run by
// scripts/render-pictures.sh.
class RenderPngTest : public ControlsTest {};

// Draws a 64 x 48 picture in memory, a blue field with a yellow circle and a green strip along the
// bottom, so no picture file has to ship with the tests.
QImage samplePicture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x60, 0xA0));
    QPainter painter(&image);
    painter.setBrush(QColor(0xF0, 0xC0, 0x30));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(44, 14), 9, 9);
    painter.setBrush(QColor(0x30, 0x90, 0x40));
    painter.drawRect(0, 34, 64, 14);
    return image;
}

TEST_F(RenderPngTest, DISABLED_EveryControlOnOneForm)
{
    // cd1 must exist for E: to appear as a drive with its label.
    QDir().mkpath(env.workDir() + QStringLiteral("cd1"));
    QFile drives(DriveTable::fileName());
    ASSERT_TRUE(drives.open(QIODevice::WriteOnly));
    // Two labelled drives, C: at the work dir and E: at cd1, give the chooser two entries.
    drives.write(
        QStringLiteral("mounttable=no\n[C:]\nfolder=%1\nlabel=SYSTEM\n[E:]\nfolder=%1cd1\nlabel=SPIELE\n")
            .arg(env.workDir())
            .toUtf8());
    drives.close();
    const QString picture = env.workDir() + QStringLiteral("bild.bmp");
    ASSERT_TRUE(samplePicture().save(picture));

    // Edits the current record's memo with a CRLF line break so the memo shows two lines.
    table.edit();
    table.fieldByName(QStringLiteral("Memo")).setAsString(QStringLiteral("Erste Zeile\r\nZweite Zeile"));
    table.post();
    // Appends a Delta row of kind ZIP; first() returns to the first record so the bound controls
    // show it.
    appendRecord(QStringLiteral("Delta"), 4, QStringLiteral("ZIP"));
    table.first();

    form.resize(620, 430);
    form.setWindowTitle(QStringLiteral("Steuerelemente"));
    // Plain QLabels placed 3 px lower than the control on the same y, with plain text format so
    // captions are not read as markup.
    const auto label = [&](const QString &text, int x, int y) {
        auto *caption = new QLabel(text, &form);
        caption->setTextFormat(Qt::PlainText);
        caption->move(x, y + 3);
        caption->show();
    };
    label(QStringLiteral("Programm-Name:"), 8, 8); // plain labels: only the controls are ours
    auto *name = new TDBEdit(&form);
    name->setGeometry(128, 8, 172, 22);
    name->setDataField(QStringLiteral("Name"));
    name->setDataSource(&source);
    label(QStringLiteral("Nr (nur lesen):"), 8, 36);
    auto *number = new TDBEdit(&form);
    number->setGeometry(128, 36, 60, 22);
    number->setReadOnlyField(true);
    number->setDataField(QStringLiteral("Nr"));
    number->setDataSource(&source);
    label(QStringLiteral("Datenträger (Art):"), 8, 64);
    auto *kind = new TDBComboBox(&form);
    kind->setGeometry(128, 64, 172, 24);
    kind->setSorted(true);
    // Sorted, so the list is ordered whatever order the items are given in.
    kind->setItems({QStringLiteral("ZIP"), QStringLiteral("CD-R"), QStringLiteral("DVD")});
    kind->setDataField(QStringLiteral("Art"));
    kind->setDataSource(&source);
    label(QStringLiteral("Memo (Begriffe):"), 8, 94);
    auto *memo = new TDBMemo(&form);
    memo->setGeometry(128, 94, 172, 56);
    memo->setScrollBars(TDBMemo::ssBoth);
    memo->setDataField(QStringLiteral("Memo"));
    memo->setDataSource(&source);

    auto *image = new TDBImage(&form);
    image->setGeometry(320, 8, 120, 90);
    image->setStretch(true);
    image->setDataField(QStringLiteral("Grafik"));
    image->setDataSource(&source);
    // The picture goes into the Grafik field, and the post that follows commits it; the second,
    // unstretched image shows the same field.
    image->loadFromFile(picture);
    table.post();
    auto *plain = new TDBImage(&form);
    plain->setGeometry(450, 8, 120, 90);
    plain->setDataField(QStringLiteral("Grafik"));
    plain->setDataSource(&source);
    auto *text = new TDBText(&form);
    text->setGeometry(320, 104, 120, 18);
    text->setDataField(QStringLiteral("Art"));
    text->setDataSource(&source);

    label(QStringLiteral("Laufwerk:"), 320, 126);
    auto *drive = new TDriveComboBox(&form);
    drive->setGeometry(390, 126, 150, 24);
    label(QStringLiteral("Leer"), 320, 158);
    auto *gauge = new TGauge(&form);
    gauge->setGeometry(356, 158, 180, 20);
    gauge->setProgress(42);
    gauge->setForeColor(QColor(0x00, 0x00, 0x80));
    label(QStringLiteral("Voll"), 542, 158);

    label(QStringLiteral("Bild:"), 8, 160);
    auto *file = new TFilenameEdit(&form);
    file->setGeometry(128, 160, 172, 22);
    // section with -2 keeps the last two path parts, for example "work/bild.bmp" from
    // ".../work/bild.bmp".
    file->setText(picture.section(QLatin1Char('/'), -2));
    label(QStringLiteral("Datenbankpfad:"), 8, 188);
    auto *folder = new TDirectoryEdit(&form);
    folder->setGeometry(128, 188, 172, 22);
    folder->setText(QStringLiteral("/home/anna/Kataloge/"));

    auto *grid = new TDBGrid(&form);
    grid->setGeometry(8, 220, 604, 150);
    grid->setOptions(TDBGrid::dgTitles | TDBGrid::dgIndicator | TDBGrid::dgColumnResize |
                     TDBGrid::dgColLines | TDBGrid::dgRowLines | TDBGrid::dgRowSelect |
                     TDBGrid::dgAlwaysShowSelection | TDBGrid::dgMultiSelect);
    grid->titleFont()->setStyle(ctl::fsBold);
    grid->titleFont()->setColor(Qt::blue);
    grid->setFixedColor(QColor(0xFF, 0xFF, 0xE1));
    grid->setColumns(QList<GridColumn>{
        {QStringLiteral("Name"), 160, std::nullopt, ctl::taLeftJustify, {}},
        {QStringLiteral("Nr"), -1, ctl::taLeftJustify, ctl::taLeftJustify, {}},
        {QStringLiteral("Art"), 120, std::nullopt, ctl::taCenter, {}},
        {QStringLiteral("Memo"), -1, std::nullopt, ctl::taLeftJustify, {}},
        {QStringLiteral("Grafik"), -1, std::nullopt, ctl::taLeftJustify, {}},
    });
    grid->setDataSource(&source);
    // Marks the row at bookmark 2 as selected, so a multi-selected row shows besides the current
    // one.
    grid->setSelected(table.bookmarkAt(2), true);

    auto *status = new TDBStatusLabel(&form);
    status->setGeometry(8, 378, 200, 18);
    status->setDataSource(&source);
    // Direct children only: the controls and captions were all created on the form.
    for (QWidget *child : form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->show();
    // Moves away and back to the same record, then processes pending events before the grab.
    table.next();
    table.prior();
    QApplication::processEvents();

    const QString folderPath = QStringLiteral(KV32_BINARY_DIR "/tests/png/");
    QDir().mkpath(folderPath);
    const QImage shot = form.grab().toImage();
    ASSERT_TRUE(shot.save(folderPath + QStringLiteral("controls.png")));
    // Samples every third pixel in both directions against the top-left one and stops at the first
    // that differs.
    bool varied = false;
    for (int y = 0; y < shot.height() && !varied; y += 3) {
        for (int x = 0; x < shot.width() && !varied; x += 3)
            varied = shot.pixel(x, y) != shot.pixel(0, 0);
    }
    EXPECT_TRUE(varied);
}

} // namespace
} // namespace kv::test
