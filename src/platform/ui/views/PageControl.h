#pragma once

#include "View.h"

namespace velunto::ui {

// A row of dots, one per page, the current page's dot in its own colour, centred in the bounds.
class PageControl : public View
{
    Q_OBJECT
public:
    static constexpr qreal kDotDiameter = 7;
    static constexpr qreal kDotSpacing = 9;

    explicit PageControl(QWidget *parent = nullptr);
    explicit PageControl(const QRectF &frame, QWidget *parent = nullptr);

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    // Always within 0 ..< numberOfPages (0 without pages).
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    QColor pageIndicatorTintColor() const { return m_dotColor; }
    void setPageIndicatorTintColor(const QColor &color);
    QColor currentPageIndicatorTintColor() const { return m_currentDotColor; }
    void setCurrentPageIndicatorTintColor(const QColor &color);
    // No dots at all while there is only one page.
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);

    // Whether dots show, and where the dot of `page` is drawn.
    bool showsDots() const;
    QRectF dotRect(int page) const;
    // The size that holds the dots of `pages` pages.
    static QSizeF sizeForNumberOfPages(int pages);

protected:
    void drawContent(QPainter &painter) override;

private:
    int m_numberOfPages = 0;
    int m_currentPage = 0;
    QColor m_dotColor = QColor(255, 255, 255, 51);
    QColor m_currentDotColor = Qt::white;
    bool m_hidesForSinglePage = false;
};

} // namespace velunto::ui
