#include "cataloguer/export/HtmlPagesExport.h"

#include "cataloguer/export/ExportFile.h"
#include "cataloguer/export/HtmlPages.h"
#include "platform/Paths.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace kv {

QString htmlLetterPagePath(const QString &indexPath, const QString &letterToken)
{
    const QString name = paths::extractFileName(indexPath);
    return paths::extractFilePath(indexPath) + name.left(name.size() - 5) + u'_' + letterToken +
           QStringLiteral(".HTML");
}

namespace {

// The index page and its letter pages while the split export runs. At most two files are open at once:
// the index page and the page of the current letter.
class SplitPages {
public:
    SplitPages(ExportFile &index) : m_index(index) {}

    // The page of a record's name. Names come in order, so a name that starts as the last one did stays
    // on its page without working out its letter again.
    ExportFile &pageFor(const QString &name)
    {
        const QStringView start = QStringView(name).first(std::min<qsizetype>(name.size(), 2));
        const QStringView lead = start.size() == 2 && !start[0].isHighSurrogate() ? start.first(1) : start;
        if (m_current != nullptr && lead == m_currentLead)
            return *m_current;
        m_currentLead = lead.toString();
        const std::optional<QString> letter = html::initialLetter(name);
        const QString token = html::letterFileToken(letter);
        if (m_current != nullptr && m_currentToken == token)
            return *m_current;
        if (m_current != nullptr)
            m_current->close();
        const auto known = m_byToken.constFind(token);
        if (known != m_byToken.cend()) {
            m_current = m_pages[size_t(*known)].get();
        } else {
            const QString path = htmlLetterPagePath(m_index.target(), token);
            if (m_cells == 0)
                m_index.write(html::rowStart());
            ++m_cells;
            m_index.write(html::indexCell(paths::extractFileName(path), html::letterCellText(letter)));
            if (m_cells == 10) {
                m_index.write(html::rowEnd());
                m_cells = 0;
            }
            m_pages.push_back(std::make_unique<ExportFile>(path));
            m_byToken.insert(token, int(m_pages.size()) - 1);
            m_current = m_pages.back().get();
            m_current->write(html::pageHead());
        }
        m_currentToken = token;
        return *m_current;
    }

    // Ends every letter page and puts the letter pages in place, then the index page.
    void commit()
    {
        for (const auto &page : m_pages) {
            page->write(html::pageFooter());
            page->close();
        }
        m_index.write(html::letterTableClosing());
        m_index.write(html::pageFooter());
        m_index.close();
        for (const auto &page : m_pages)
            page->commit();
        m_index.commit();
    }

private:
    ExportFile &m_index;
    std::vector<std::unique_ptr<ExportFile>> m_pages;
    QHash<QString, int> m_byToken;
    ExportFile *m_current = nullptr;
    QString m_currentToken;
    QString m_currentLead; // the first character of the last name
    int m_cells = 0;
};

} // namespace

void exportHtml(ExportRows &rows, const ExportSections &sections, bool split, const QString &path,
                const ExportProgress &progress)
{
    ExportFile chosen(path);
    writeHtml(chosen, rows, sections, split, progress);
}

void writeHtml(ExportFile &chosen, ExportRows &rows, const ExportSections &sections, bool split,
               const ExportProgress &progress)
{
    chosen.write(html::pageHead());
    if (split)
        chosen.write(html::letterTableOpening());
    SplitPages pages(chosen);
    ExportRow row;
    ExportBytes table;
    for (int done = 0; rows.next(row);) {
        if (progress.beforeRecord)
            progress.beforeRecord();
        ExportFile &page = split ? pages.pageFor(row.text(ExportField::Name)) : chosen;
        table.clear();
        html::addRecordTable(table, row, sections);
        page.write(table.view());
        if (progress.recordDone)
            progress.recordDone(++done);
    }
    if (split) {
        pages.commit();
    } else {
        chosen.write(html::pageFooter());
        chosen.commit();
    }
}

} // namespace kv
