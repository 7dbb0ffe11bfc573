#pragma once

#include <QStringList>

namespace kv {

class DataSet;
class Table;

// Copies the records of a data set into a table, writing the table directly: the table's record events
// do not run. Fields pair by position, or by mappings "Target=Source" (or "Field" for the same name on
// both sides). Append adds every record; AppendUpdate replaces a record whose primary key exists and
// adds the others. The work is committed in groups, so records already copied stay when a later one
// fails (a taken key in Append mode raises kv::KeyViolation).
class BatchMove {
public:
    enum class Mode { Append, AppendUpdate };

    void setSource(DataSet *source) { m_source = source; }
    void setDestination(Table *destination) { m_destination = destination; }
    void setMode(Mode mode) { m_mode = mode; }
    void setMappings(const QStringList &mappings) { m_mappings = mappings; }
    void setRowsPerCommit(int rows) { m_rowsPerCommit = rows; }
    // Texts longer than their target field (written by another program) are copied whole instead of cut:
    // for records moving between tables of the same layout, which must arrive unchanged.
    void setKeepLongTexts(bool keep) { m_keepLongTexts = keep; }

    // Returns the number of records copied; also movedCount().
    int execute();
    int movedCount() const { return m_moved; }

private:
    DataSet *m_source = nullptr;
    Table *m_destination = nullptr;
    Mode m_mode = Mode::Append;
    QStringList m_mappings;
    int m_rowsPerCommit = 1000;
    bool m_keepLongTexts = false;
    int m_moved = 0;
};

} // namespace kv
