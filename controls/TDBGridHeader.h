#pragma once

#include <QHeaderView>

namespace kv {

class TDBGrid;

// The fixed cells of a data grid, filled in its FixedColor with raised edges: across the top the column
// titles in the grid's TitleFont, down the left side the indicator column with each row's mark.
class TDBGridHeader : public QHeaderView {
    Q_OBJECT

public:
    TDBGridHeader(Qt::Orientation orientation, TDBGrid *grid);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    void paintTitle(QPainter &painter, const QRect &rect, int column) const;
    void paintMark(QPainter &painter, const QRect &rect, int row) const;

    TDBGrid *m_grid;
};

} // namespace kv
