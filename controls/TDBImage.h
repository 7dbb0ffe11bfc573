#pragma once

#include "controls/FieldDataLink.h"

#include <QFrame>
#include <QImage>

namespace kv {

class DataSource;

// The data-aware image: shows the picture held in a binary field of the current record (the bytes of a
// picture file: BMP, PNG, JPEG, GIF, ...). Stretch scales it to the frame, as the old control did
// without keeping its proportions; otherwise it is drawn in its own size, centred while Center is on. A
// field that holds no picture shows an empty frame.
class TDBImage : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool ReadOnly READ isReadOnlyField WRITE setReadOnlyField)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
    Q_PROPERTY(bool Center READ center WRITE setCenter)

public:
    explicit TDBImage(QWidget *parent = nullptr);
    ~TDBImage() override;

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source);
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name);
    bool isReadOnlyField() const { return m_link.readOnly(); }
    void setReadOnlyField(bool readOnly);
    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);
    bool center() const { return m_center; }
    void setCenter(bool center);

    // The picture shown now (null when none).
    const QImage &picture() const { return m_picture; }
    // Puts the picture file's bytes, unchanged, into the field of the current record, starting editing
    // when needed. kv::Error (German) when the file cannot be read, holds no picture, or the record may
    // not change; the record is then left as it was.
    void loadFromFile(const QString &path);

    FieldDataLink &link() { return m_link; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showField();

    FieldDataLink m_link;
    QImage m_picture;
    bool m_stretch = false;
    bool m_center = true;
};

} // namespace kv
