#pragma once

#include <QList>
#include <QString>

namespace kv {

// Finds the table names of an SQL statement that name table files of a folder and rewrites them to the
// attached databases. Only the positions after FROM (and its comma list), JOIN, INTO, UPDATE are table
// positions; string literals, quoted column names elsewhere and comments stay untouched.
class TableNameRewriter {
public:
    struct Attachment {
        QString alias; // schema name to attach under
        QString path;  // the table file
    };

    explicit TableNameRewriter(const QString &folder);
    // Returns the rewritten statement; attachments() lists the files to attach.
    QString rewrite(const QString &sql);
    const QList<Attachment> &attachments() const { return m_attachments; }

private:
    QString resolve(const QString &name) const; // the file's path, or empty
    QString m_folder;
    QList<Attachment> m_attachments;
};

} // namespace kv
