#pragma once

#include "platform/DriveTable.h"

#include <QComboBox>

namespace kv {

// The drive chooser: one item per drive of the drive table, written as the old chooser wrote them, the
// lower-case letter and a colon followed by the volume label in brackets when the drive holds a
// labelled medium ("c: [SYSTEM]", "e:"). Drive is the chosen letter (lower case); changed() is raised
// whenever it changes, by the user or by setDrive(). Without a drive table of its own it loads the one
// of this moment and starts on the drive of the working folder.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QChar Drive READ drive WRITE setDrive NOTIFY changed)

public:
    explicit TDriveComboBox(QWidget *parent = nullptr);

    // The chosen letter in lower case; a null character when there is no drive.
    QChar drive() const;
    // Chooses the drive of that letter (either case). A letter without a drive changes nothing: false.
    bool setDrive(QChar letter);

    // Reads the drive table again (media that came or went), keeping the chosen drive when it is still
    // there.
    void reload();
    void setDriveTable(const DriveTable &table);
    const DriveTable &driveTable() const { return m_table; }

    // The text of a drive's item.
    static QString driveText(const DriveTable &table, const DriveTable::Drive &drive);

signals:
    void changed();
    void entered();

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void fill(QChar keep);

    DriveTable m_table;
    bool m_filling = false;
};

} // namespace kv
