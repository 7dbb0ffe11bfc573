/*
 * Keeps a decoded copy of the linked field's bytes and paints only that copy, never the field
 * itself. The link's data-change callback calls showField, and so do the source and field setters,
 * so the picture follows the record at once. loadFromFile checks the file first and the link
 * second, and writes the field only after every check has passed, so a failure leaves the record
 * as it was.
 */
#include "controls/TDBImage.h"

#include "engine/EngineError.h"
#include "engine/Field.h"
#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace kv {

TDBImage::TDBImage(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    m_link.onDataChange = [this] { showField(); };
}

TDBImage::~TDBImage()
{
    // The callback is cleared before detaching so that detaching cannot call showField while the
    // widget is being destroyed.
    m_link.onDataChange = nullptr;
    m_link.setDataSource(nullptr);
}

void TDBImage::setDataSource(DataSource *source)
{
    m_link.setDataSource(source);
    showField();
}

void TDBImage::setDataField(const QString &name)
{
    m_link.setFieldName(name);
    showField();
}

void TDBImage::setReadOnlyField(bool readOnly)
{
    m_link.setReadOnly(readOnly);
}

void TDBImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void TDBImage::setCenter(bool center)
{
    m_center = center;
    update();
}

void TDBImage::showField()
{
    const Field *field = m_link.field();
    // A missing field, a null value and empty bytes all give a null image, which paintEvent leaves
    // blank; bytes that fail to decode also give a null image.
    const QByteArray bytes = field && !field->isNull() ? field->asBytes() : QByteArray();
    m_picture = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    update();
}

void TDBImage::loadFromFile(const QString &path)
{
    QFile file(path);
    // An empty path and a folder are rejected before any attempt to open.
    if (path.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(path));
    // The bytes are decoded here only to test them; the field receives the raw bytes, and
    // showField decodes them again when the link reports the change.
    if (QImage::fromData(bytes).isNull())
        throw Error(QStringLiteral("Die Datei \"%1\" enthält kein Bild.").arg(path));
    Field *field = m_link.field();
    if (!field)
        throw Error(engineMessages::notActive());
    if (!m_link.canModify())
        throw Error(engineMessages::readOnly());
    // edit() is called only when the record is not already being edited; a refused edit raises
    // before the field is touched.
    if (!m_link.editing() && !m_link.edit())
        throw Error(engineMessages::notEditing());
    field->setAsBytes(bytes);
}

void TDBImage::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    const QRect area = contentsRect();
    // Clipping to the contents rect keeps a picture larger than the frame from painting over the
    // sunken border.
    painter.setClipRect(area);
    if (m_stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(area, m_picture);
        return;
    }
    // Without stretching, the picture keeps its pixel size. For example, a 100x50 image in a
    // 200x200 area with Center on gets its centre moved to (99, 99), so its top left lies at (50,
    // 75) within the area.
    QRect target(area.topLeft(), m_picture.size());
    if (m_center)
        target.moveCenter(area.center());
    painter.drawImage(target, m_picture);
}

} // namespace kv
