#pragma once

#include "engine/DataLink.h"

#include <QLabel>

namespace kv {

class DataSource;

// The record-status label: the number of the current record within its data set, the data set's
// record count, or both in Format ("%1" the number, "%2" the count). It follows every move and change;
// while the data set is closed it is empty; a record being inserted is numbered "neu".
class TDBStatusLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(Kind Style READ kind WRITE setKind)
    Q_PROPERTY(QString Format READ format WRITE setFormat)

public:
    enum Kind { RecordNumber, RecordCount, RecordNumberOfCount };
    Q_ENUM(Kind)

    explicit TDBStatusLabel(QWidget *parent = nullptr);
    ~TDBStatusLabel() override;

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source);
    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QString format() const { return m_format; }
    void setFormat(const QString &format);

    // Reads the position again (the labels follow the reports; a form may also ask).
    void refresh();

private:
    class Link : public DataLink {
    public:
        explicit Link(TDBStatusLabel &label) : m_label(label) {}

    protected:
        void activeChanged() override { m_label.refresh(); }
        void dataSetChanged() override { m_label.refresh(); }
        void editingChanged() override { m_label.refresh(); }
        void layoutChanged() override { m_label.refresh(); }

    private:
        TDBStatusLabel &m_label;
    };

    Link m_link{*this};
    Kind m_kind = RecordNumberOfCount;
    QString m_format;
};

} // namespace kv
