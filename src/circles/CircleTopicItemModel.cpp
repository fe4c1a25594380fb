#include "CircleTopicItemModel.h"

#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/UserDefaults.h"

#include <QVariantMap>
#include <cmath>
#include <limits>

namespace velunto::circles {

QString CircleTopicItemModel::textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString();
    }
    default:
        return QString();
    }
}

QStringList CircleTopicItemModel::pictureKeys(const QVariant &value)
{
    QStringList keys;
    for (const QString &key : textOf(value).split('|', Qt::SkipEmptyParts)) {
        if (keys.size() == kMaxPictures)
            break;
        keys << key;
    }
    return keys;
}

std::shared_ptr<CircleTopicItemModel> CircleTopicItemModel::modelWithDictionary(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap dict = value.toMap();
    auto model = std::make_shared<CircleTopicItemModel>();
    model->topicId = textOf(dict.value("id"));
    if (model->topicId.isEmpty() || model->topicId.contains('|'))
        return nullptr;
    model->userId = textOf(dict.value("user_id"));
    model->userNickName = textOf(dict.value("nick_name"));
    model->userIconUrl = textOf(dict.value("avatar"));
    model->textInfor = textOf(dict.value("content_text"));
    model->imageUrls = pictureKeys(dict.value("content_image"));
    bool ok = false;
    const qint64 likes = textOf(dict.value("like_number")).toLongLong(&ok);
    model->supportNum = ok ? qint32(qBound<qint64>(0, likes, qint64(std::numeric_limits<qint32>::max()))) : 0;
    model->isSelect = dict.value("is_like").toString() == QLatin1String("Y");
    model->circleName = textOf(dict.value("circle_name"));
    model->circleId = textOf(dict.value("circle_id"));
    model->create_time = textOf(dict.value("create_time"));
    return model;
}

QList<std::shared_ptr<CircleTopicItemModel>> CircleTopicItemModel::modelsWithArray(const QVariant &value)
{
    QList<std::shared_ptr<CircleTopicItemModel>> models;
    if (value.typeId() != QMetaType::QVariantList)
        return models;
    for (const QVariant &element : value.toList()) {
        if (auto model = modelWithDictionary(element))
            models << model;
    }
    return models;
}

void CircleTopicItemModel::makeOwnTopicTest()
{
    const QString ownId = textOf(foundation::UserDefaults::standard().objectForKey(kit::keys::kId));
    isUserTopick = kit::KQUser::share()->isLogin() && !ownId.isEmpty() && ownId == userId;
}

} // namespace velunto::circles
