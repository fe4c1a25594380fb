#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace velunto::account {

// One row of the profile editor: its label, the value it shows, how it shows it, and the value waiting to
// be saved under its form field.
class ModifyUserItemModel
{
public:
    enum Style { kTextStyle = 0, kPictureStyle = 1 };

    ModifyUserItemModel() = default;
    ModifyUserItemModel(const QString &aTitle, const QString &aShowKey, const QString &aPostKey, int aStyle,
                        qreal aCellHeight, bool aIsLastOne);

    QString title;
    // The value shown (the avatar row: the avatar's object key).
    QString subTitle;
    int style = kTextStyle;
    qreal cellHeight = 49;
    // The avatar to show instead of loading subTitle.
    QImage logoImg;
    QString postKey;
    // The value waiting to be posted; none when nothing is pending.
    std::optional<QString> postValue;
    QString showKey;
    bool isLastOne = false;
    // What the server last accepted for this row (the value a refused change goes back to).
    QString acceptedSubTitle;
};

} // namespace velunto::account
