#pragma once

#include <QVariantList>

namespace velunto::tasks {

// The paging state of one task list: the last page loaded and the task records loaded so far, in server
// order. A header refresh replaces the whole model; the next pages add to it.
class ClassListModel
{
public:
    // The last page loaded; 1 after a first page.
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int currentPage) { m_currentPage = currentPage; }

    // The task records (maps) loaded so far.
    const QVariantList &dataSource() const { return m_dataSource; }
    QVariantList &dataSource() { return m_dataSource; }
    void setDataSource(const QVariantList &dataSource) { m_dataSource = dataSource; }

private:
    int m_currentPage = 0;
    QVariantList m_dataSource;
};

} // namespace velunto::tasks
