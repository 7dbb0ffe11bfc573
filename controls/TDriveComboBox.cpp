/*
 * Lists the drives of a DriveTable, each item carrying its lower-case letter as data, which
 * drive() reads back. fill rebuilds the items with m_filling set, so the index changes made while
 * rebuilding stay silent. It then emits changed once, only if the chosen letter differs from
 * before. The constructor loads the current table and starts on the working folder's drive.
 */
#include "controls/TDriveComboBox.h"

#include <QDir>
#include <QFocusEvent>
#include <QStyle>

namespace kv {

TDriveComboBox::TDriveComboBox(QWidget *parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    // Only index changes made outside fill reach changed().
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            emit changed();
    });
    m_table = DriveTable::load();
    const QString working = m_table.drivePath(QDir::currentPath());
    // When the working folder has no drive path, a null character makes fill choose the first
    // item.
    fill(working.isEmpty() ? QChar() : working.at(0));
}

QString TDriveComboBox::driveText(const DriveTable &table, const DriveTable::Drive &drive)
{
    QString text = QString(drive.letter.toLower()) + QLatin1Char(':');
    if (const auto info = table.volumeInformation(drive.letter); info && !info->label.isEmpty())
        text += QStringLiteral(" [%1]").arg(info->label);
    return text;
}

QChar TDriveComboBox::drive() const
{
    const QString letter = currentData().toString();
    return letter.isEmpty() ? QChar() : letter.at(0);
}

bool TDriveComboBox::setDrive(QChar letter)
{
    // The lookup is done in lower case, so 'C' and 'c' both match; a null letter is rejected.
    const int index = findData(QString(letter.toLower()));
    if (letter.isNull() || index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

void TDriveComboBox::reload()
{
    setDriveTable(DriveTable::load());
}

void TDriveComboBox::setDriveTable(const DriveTable &table)
{
    m_table = table;
    fill(drive());
}

void TDriveComboBox::fill(QChar keep)
{
    const QChar before = drive();
    m_filling = true;
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const DriveTable::Drive &entry : m_table.drives())
        addItem(icon, driveText(m_table, entry), QString(entry.letter.toLower()));
    // A letter that is not found falls back to the first item. An empty list gives index -1, so
    // drive() returns a null character.
    int index = keep.isNull() ? -1 : findData(QString(keep.toLower()));
    if (index < 0 && count() > 0)
        index = 0;
    setCurrentIndex(index);
    m_filling = false;
    // For example, if drive e: is chosen and reload finds it gone, the first item is chosen and
    // changed is emitted.
    if (drive() != before)
        emit changed();
}

void TDriveComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    // Focus returning from the combo box's own drop-down list is not reported as entering.
    if (event->reason() != Qt::PopupFocusReason)
        emit entered();
}

} // namespace kv
