#pragma once

#include "controls/BrowseEdit.h"

namespace kv {

// The file-name edit: its browse button opens the file dialog with Filter ("Bitmaps (*.BMP)|*.BMP"),
// DefaultExt and FileMustExist, starting in the folder of the file named in the edit (else InitialDir),
// and puts the chosen file's full path into the edit. A file dropped on it gives its path; a folder is
// refused. FileName is the text without one pair of surrounding double quotes.
class TFilenameEdit : public BrowseEdit {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ fileName WRITE setText)
    Q_PROPERTY(QString Filter READ filter WRITE setFilter)
    Q_PROPERTY(int FilterIndex READ filterIndex WRITE setFilterIndex)
    Q_PROPERTY(QString DefaultExt READ defaultExt WRITE setDefaultExt)
    Q_PROPERTY(bool FileMustExist READ fileMustExist WRITE setFileMustExist)

public:
    explicit TFilenameEdit(QWidget *parent = nullptr);

    QString fileName() const;
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    int filterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index) { m_filterIndex = index; }
    QString defaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString &extension) { m_defaultExt = extension; }
    bool fileMustExist() const { return m_fileMustExist; }
    void setFileMustExist(bool mustExist) { m_fileMustExist = mustExist; }

protected:
    void runDialog() override;
    QString droppedText(const QString &path) const override;

private:
    QString m_filter;
    int m_filterIndex = 1;
    QString m_defaultExt;
    bool m_fileMustExist = false;
};

} // namespace kv
