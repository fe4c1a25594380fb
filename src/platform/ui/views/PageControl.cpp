/*
 * Draws one dot per page in a row centred in the view, with the current page's dot in its own
 * colour. Every setter stores its value and calls update(), so drawContent repaints from the
 * stored state alone.
 */
#include "PageControl.h"

#include <QPainter>

namespace velunto::ui {

namespace {
constexpr qreal kControlHeight = 37;
}

PageControl::PageControl(QWidget *parent) : View(parent) {}

PageControl::PageControl(const QRectF &frame, QWidget *parent) : View(frame, parent) {}

void PageControl::setNumberOfPages(int pages)
{
    m_numberOfPages = qMax(0, pages);
    // Clamps the current page again for the new count: going from 5 pages to 3 moves page 4 to
    // page 2.
    setCurrentPage(m_currentPage);
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_currentPage = qBound(0, page, qMax(0, m_numberOfPages - 1));
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor &color)
{
    m_dotColor = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor &color)
{
    m_currentDotColor = color;
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    update();
}

bool PageControl::showsDots() const
{
    // With hidesForSinglePage set, one page shows nothing; otherwise only zero pages hide the row.
    return m_numberOfPages > (m_hidesForSinglePage ? 1 : 0);
}

QSizeF PageControl::sizeForNumberOfPages(int pages)
{
    const int count = qMax(0, pages);
    // Example: 3 pages give 3*7 + 2*9 = 39 wide and 37 high.
    return QSizeF(count == 0 ? 0 : count * kDotDiameter + (count - 1) * kDotSpacing, kControlHeight);
}

QRectF PageControl::dotRect(int page) const
{
    const qreal rowWidth = sizeForNumberOfPages(m_numberOfPages).width();
    // In a 100-wide view with 3 pages, page 0 starts at (100-39)/2 = 30.5 and page 1 starts at
    // 46.5.
    const qreal left = (width() - rowWidth) / 2 + page * (kDotDiameter + kDotSpacing);
    return QRectF(left, (height() - kDotDiameter) / 2, kDotDiameter, kDotDiameter);
}

void PageControl::drawContent(QPainter &painter)
{
    if (!showsDots())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int page = 0; page < m_numberOfPages; ++page) {
        painter.setBrush(page == m_currentPage ? m_currentDotColor : m_dotColor);
        painter.drawEllipse(dotRect(page));
    }
}

} // namespace velunto::ui
