/*
 * Recomputes the label text in refresh from the data set whenever the link reports activation,
 * data-set, editing or layout changes. It also refreshes when the source, kind or format is set.
 */
#include "controls/TDBStatusLabel.h"

#include "engine/DataSet.h"

#include <algorithm>

namespace kv {

TDBStatusLabel::TDBStatusLabel(QWidget *parent)
    : QLabel(parent), m_format(QStringLiteral("Datensatz %1 von %2"))
{
    setTextFormat(Qt::PlainText);
}

TDBStatusLabel::~TDBStatusLabel()
{
    m_link.setDataSource(nullptr);
}

void TDBStatusLabel::setDataSource(DataSource *source)
{
    m_link.setDataSource(source);
    refresh();
}

void TDBStatusLabel::setKind(Kind kind)
{
    m_kind = kind;
    refresh();
}

void TDBStatusLabel::setFormat(const QString &format)
{
    m_format = format;
    refresh();
}

void TDBStatusLabel::refresh()
{
    DataSet *set = m_link.active() ? m_link.dataSet() : nullptr;
    if (!set) {
        setText(QString());
        return;
    }
    // During insert the number is replaced by "neu"; in other states recNo is used, and a negative
    // value shows as 0.
    const int number = set->state() == DataSetState::Insert ? 0 : set->recNo();
    // An empty data set stands at record 0.
    QString numberText = QString::number(std::max(number, 0));
    if (set->state() == DataSetState::Insert)
        numberText = QStringLiteral("neu");
    const QString countText = QString::number(set->recordCount());
    switch (m_kind) {
    case RecordNumber:
        setText(numberText);
        break;
    case RecordCount:
        setText(countText);
        break;
    case RecordNumberOfCount:
        // The number fills %1 and the count fills %2, for example "Datensatz 3 von 12".
        setText(m_format.arg(numberText, countText));
        break;
    }
}

} // namespace kv
