/*
 * Checks the data-aware combo box and the picture control against the catalogue fixture. The combo
 * tests cover sorting of the item list and showing the current record's Art value. They also cover
 * storing either typed text or a picked item through an edit and a post, the style that allows
 * only items from the list, and refusing picks when the field is read-only. The image tests load
 * picture files into the Grafik field and compare the stored bytes with the file. They sample
 * painted pixels to tell centred drawing from stretched drawing. Finally they check that
 * unreadable files and a read-only field raise Error with the exact message while the table stays
 * in browse state.
 */
#include "ControlsFixture.h"

#include "controls/TDBComboBox.h"
#include "controls/TDBImage.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "platform/Error.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>

namespace kv::test {
namespace {

// The medium kinds in the order the record editor shows them.
const QStringList mediumKinds = {
    "CD-R",    "CDROM",      "CDROM/CD-R",    "CD-RW", "Diskette",  "DVD",           "DVD-RAM",
    "DVD-ROM", "Festplatte", "Iomega Ditto",  "JAZ",   "JAZ2",      "LS-120",        "MiniDC",
    "MOD",     "Netzwerk",   "Nomai",         "Sparq", "Streamer",  "Streamer, DAT", "Streamer, DLT",
    "SyJet",   "Syquest",    "Wechselplatte", "ZIP",   "ZIP/JAZ/MO"};

class ComboBoxTest : public ControlsTest {
protected:
    // setSorted is called before setItems, so the list is sorted as it comes in and ends up equal
    // to mediumKinds. The box is then bound to Art, so it shows the current record at once, Alpha
    // with "CD-R".
    TDBComboBox *addCombo()
    {
        auto *combo = new TDBComboBox(&form);
        combo->setObjectName(QStringLiteral("Medium"));
        combo->setSorted(true);
        combo->setItems(mediumKinds);
        combo->setDataField(QStringLiteral("Art"));
        combo->setDataSource(&source);
        combo->show();
        return combo;
    }
};

TEST_F(ComboBoxTest, SortedItemsKeepTheOldListOrderWhateverOrderTheyCameIn)
{
    // The expected order is not plain character-code order: "CD-RW" comes after "CDROM/CD-R". Five
    // random shuffles from the global generator check that only the box's own comparison decides
    // the order, not the order the items arrived in.
    QStringList shuffled = mediumKinds;
    for (int round = 0; round < 5; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
        TDBComboBox combo;
        combo.setSorted(true);
        combo.setItems(shuffled);
        EXPECT_EQ(combo.items(), mediumKinds);
    }
    // Without setSorted the items keep the order they were given in. Turning sorting on afterwards
    // re-sorts the items already in the box.
    TDBComboBox unsorted;
    unsorted.setItems({"b", "a"});
    EXPECT_EQ(unsorted.items(), QStringList({"b", "a"}));
    unsorted.setSorted(true);
    EXPECT_EQ(unsorted.items(), QStringList({"a", "b"}));
}

TEST_F(ComboBoxTest, ShowsTheFieldAndStoresFreeTextOrAPickedItem)
{
    TDBComboBox *combo = addCombo();
    // Alpha's Art is "CD-R", which is the first item in the sorted list, so the index is 0.
    EXPECT_EQ(combo->currentText(), QStringLiteral("CD-R"));
    EXPECT_EQ(combo->currentIndex(), 0);
    table.next(); // Beta has no medium kind
    EXPECT_EQ(combo->currentText(), QString());

    // Typing into the line edit is enough to put the table into Edit, without any explicit edit
    // call.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Blu-ray"));
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Blu-ray"));
    EXPECT_EQ(combo->count(), mediumKinds.size()); // free text never joins the list
    table.post();
    EXPECT_EQ(storedValue(QStringLiteral("Beta"), QStringLiteral("Art")).toString(),
              QStringLiteral("Blu-ray"));

    // Picking from the list: the box's own activation, as a click in the list gives it.
    table.last();
    const int zip = combo->findText(QStringLiteral("ZIP"));
    combo->setCurrentIndex(zip);
    emit combo->activated(zip);
    EXPECT_EQ(table.state(), DataSetState::Edit);
    table.post();
    EXPECT_EQ(storedValue(QStringLiteral("Gamma"), QStringLiteral("Art")).toString(), QStringLiteral("ZIP"));

    // New items (a reloaded list) leave the text being typed alone.
    table.first();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Band"));
    combo->setItems({QStringLiteral("Kassette"), QStringLiteral("Band")});
    EXPECT_EQ(combo->currentText(), QStringLiteral("Band"));
    EXPECT_EQ(combo->items(), QStringList({"Band", "Kassette"}));
    table.cancel();
    EXPECT_EQ(combo->currentText(), QStringLiteral("CD-R"));
}

TEST_F(ComboBoxTest, DropDownListShowsOnlyItemsAndReadOnlyRefusesPicks)
{
    TDBComboBox *combo = addCombo();
    // In this style the box is not editable, so it can only show list items. Beta's empty Art
    // matches no item, which gives index -1.
    combo->setComboStyle(TDBComboBox::csDropDownList);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), QStringLiteral("CD-R"));
    table.next();
    EXPECT_EQ(combo->currentIndex(), -1);

    // With a read-only field the pick is refused. The table stays in Browse, and the box goes back
    // to showing the field's value, index -1.
    combo->setReadOnlyField(true);
    combo->setCurrentIndex(3);
    emit combo->activated(3);
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(combo->currentIndex(), -1);
}

class ImageTest : public ControlsTest {
protected:
    // The file is written into the test's work folder, and QImage::save picks the format from the
    // name's suffix. A failed save is reported but the path is still returned, so the test goes
    // on.
    QString pictureFile(const QString &name, const QSize &size, const QColor &color)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString file = env.workDir() + name;
        EXPECT_TRUE(image.save(file));
        return file;
    }
};

TEST_F(ImageTest, LoadsAPictureFileByteForByteAndShowsItStretchedOrNot)
{
    // The control is 100 by 80 pixels, and Alpha starts with an empty Grafik field, so the picture
    // is null.
    auto *image = new TDBImage(&form);
    image->setDataField(QStringLiteral("Grafik"));
    image->setDataSource(&source);
    image->setGeometry(10, 10, 100, 80);
    image->show();
    EXPECT_TRUE(image->picture().isNull());

    const QString file = pictureFile(QStringLiteral("rot.bmp"), QSize(20, 10), Qt::red);
    // Loading a file puts the table into Edit on its own, in the same way as typing does in the
    // edit controls.
    image->loadFromFile(file);
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(image->picture().size(), QSize(20, 10));
    table.post();
    // The stored value is compared with the file's own bytes, so the field holds the file
    // unchanged, not a re-encoded picture.
    EXPECT_EQ(storedValue(QStringLiteral("Alpha"), QStringLiteral("Grafik")).toByteArray(), readFile(file));

    const QColor red(Qt::red);
    // Each call grabs the control afresh, so the sample reflects the stretch setting in force at
    // that moment.
    const auto pixelAt = [&](int x, int y) { return image->grab().toImage().pixelColor(x, y); };
    // Centred without stretching, the 20 by 10 picture covers about x 40 to 59 and y 35 to 44 of
    // the 100 by 80 control. Point (6,6) therefore lies outside it, while (50,40) lies inside.
    EXPECT_NE(pixelAt(6, 6), red); // centred in its own size: the corner stays empty
    EXPECT_EQ(pixelAt(50, 40), red);
    // Stretched, the picture fills the whole control, so the corner that stayed empty before now
    // turns red.
    image->setStretch(true);
    EXPECT_EQ(pixelAt(6, 6), red);

    // Beta has no picture. Returning to Alpha shows the picture again, so the control reloads from
    // the field on every move.
    table.next();
    EXPECT_TRUE(image->picture().isNull());
    table.prior();
    EXPECT_FALSE(image->picture().isNull());
}

TEST_F(ImageTest, AFileThatCannotBeLoadedLeavesTheRecordAlone)
{
    auto *image = new TDBImage(&form);
    image->setDataField(QStringLiteral("Grafik"));
    image->setDataSource(&source);
    // A file that exists and can be read but holds plain text, so it fails as a picture rather
    // than as a file.
    const QString text = env.writeFile(QStringLiteral("kein.bmp"), "kein Bild");
    struct Case {
        QString path;
        QString message;
    };
    // The four cases are an empty path, a file that does not exist, a folder, and a text file.
    // Only the last one fails after the read, which is why its message differs from the other
    // three.
    const Case cases[] = {
        {QString(), QStringLiteral("Die Datei \"\" kann nicht gelesen werden.")},
        {env.workDir() + QStringLiteral("fehlt.bmp"),
         QStringLiteral("Die Datei \"%1fehlt.bmp\" kann nicht gelesen werden.").arg(env.workDir())},
        {env.workDir(), QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(env.workDir())},
        {text, QStringLiteral("Die Datei \"%1\" enthält kein Bild.").arg(text)},
    };
    // A load that returns without throwing counts as a failure. After each case the table must
    // still be in Browse, so a failed load never starts an edit.
    for (const Case &c : cases) {
        try {
            image->loadFromFile(c.path);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_EQ(table.state(), DataSetState::Browse);
    }
    // With a read-only field even a valid file is refused, with the engine's read-only message.
    // The field stays null.
    image->setReadOnlyField(true);
    const QString file = pictureFile(QStringLiteral("gut.png"), QSize(4, 4), Qt::blue);
    try {
        image->loadFromFile(file);
        ADD_FAILURE();
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), engineMessages::readOnly());
    }
    EXPECT_TRUE(table.fieldByName(QStringLiteral("Grafik")).isNull());
}

} // namespace
} // namespace kv::test
