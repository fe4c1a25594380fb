#pragma once

#include <QString>

namespace velunto::tasks {

// A row of the discover menu: its title (also the title of the screen it opens), the picture at its
// left, an optional picture at its right, and whether it ends its section (no line under it).
class FindItemModel
{
public:
    FindItemModel() = default;
    static FindItemModel initWithTitle(const QString &title, const QString &iconStr, const QString &imgStr,
                                       bool isLastOne);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString iconStr() const { return m_iconStr; }
    void setIconStr(const QString &iconStr) { m_iconStr = iconStr; }
    // "" when the row has no right picture.
    QString imageStr() const { return m_imageStr; }
    void setImageStr(const QString &imageStr) { m_imageStr = imageStr; }
    bool isLast() const { return m_isLast; }
    void setIsLast(bool isLast) { m_isLast = isLast; }

private:
    QString m_title;
    QString m_iconStr;
    QString m_imageStr;
    bool m_isLast = false;
};

} // namespace velunto::tasks
