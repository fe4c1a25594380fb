/*
 * Turns a fault spec into a Fault and back. fromText accepts JSON or a comma-separated key=value
 * form; it turns the short form into a JSON object and hands it to fromJson, which checks each
 * key's type and range. toJson writes out only the fields that differ from their defaults.
 */
#include "server/Fault.h"

#include <QJsonDocument>

namespace velunto::sandbox {

std::optional<Fault> Fault::fromJson(const QJsonObject &spec)
{
    Fault fault;
    for (auto it = spec.begin(); it != spec.end(); ++it) {
        const QString key = it.key();
        const QJsonValue value = it.value();
        // Any failing key rejects the whole spec, so a partly valid spec never yields a partial
        // Fault.
        if (key == QLatin1String("status")) {
            if (!value.isDouble() || value.toInt() < 100 || value.toInt() > 599)
                return std::nullopt;
            fault.status = value.toInt();
        } else if (key == QLatin1String("body")) {
            if (!value.isString())
                return std::nullopt;
            const QString body = value.toString();
            // Any string other than the two keywords becomes a literal body, so a literal that
            // reads exactly "garbage" or "empty" cannot be expressed.
            if (body == QLatin1String("garbage")) {
                fault.body = Body::Garbage;
            } else if (body == QLatin1String("empty")) {
                fault.body = Body::Empty;
            } else {
                fault.body = Body::Literal;
                fault.literalBody = body.toUtf8();
            }
        } else if (key == QLatin1String("content_type")) {
            if (!value.isString())
                return std::nullopt;
            fault.contentType = value.toString().toUtf8();
        } else if (key == QLatin1String("delay_ms")) {
            if (!value.isDouble() || value.toInt() < 0)
                return std::nullopt;
            fault.delayMs = value.toInt();
        } else if (key == QLatin1String("drop")) {
            // QJsonValue::toBool gives false for anything that is not a JSON bool, so the short
            // form "drop=1" arrives as the number 1 and leaves drop off; only "drop=true" turns it
            // on.
            fault.drop = value.toBool();
        } else if (key == QLatin1String("hang")) {
            fault.hang = value.toBool();
        } else if (key == QLatin1String("hold")) {
            fault.hold = value.toBool();
        } else if (key == QLatin1String("times")) {
            if (!value.isDouble() || value.toInt() < 1)
                return std::nullopt;
            fault.times = value.toInt();
        } else if (key != QLatin1String("path")) {
            return std::nullopt;
        }
    }
    return fault;
}

std::optional<Fault> Fault::fromText(const QString &spec)
{
    if (spec.trimmed().startsWith(QLatin1Char('{'))) {
        const QJsonDocument document = QJsonDocument::fromJson(spec.toUtf8());
        if (!document.isObject())
            return std::nullopt;
        return fromJson(document.object());
    }
    QJsonObject object;
    for (const QString &pair : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // -1 means there is no '=' and 0 means an empty key; both reject the spec.
        if (equals <= 0)
            return std::nullopt;
        const QString key = pair.left(equals).trimmed();
        const QString value = pair.mid(equals + 1).trimmed();
        bool isNumber = false;
        const int number = value.toInt(&isNumber);
        // Values are typed by their text: "status=500,body=empty" becomes
        // {"status":500,"body":"empty"}, but "body=42" becomes a number and fromJson refuses it.
        if (value == QLatin1String("true") || value == QLatin1String("false"))
            object.insert(key, value == QLatin1String("true"));
        else if (isNumber)
            object.insert(key, number);
        else
            object.insert(key, value);
    }
    return fromJson(object);
}

QJsonObject Fault::toJson() const
{
    QJsonObject object;
    // Defaults are left out, so times -1 and delay 0 never appear and fromJson of the result
    // rebuilds the same switch.
    if (status)
        object.insert("status", *status);
    if (body == Body::Garbage)
        object.insert("body", "garbage");
    else if (body == Body::Empty)
        object.insert("body", "empty");
    else if (body == Body::Literal)
        object.insert("body", QString::fromUtf8(literalBody));
    if (!contentType.isEmpty())
        object.insert("content_type", QString::fromUtf8(contentType));
    if (delayMs > 0)
        object.insert("delay_ms", delayMs);
    if (drop)
        object.insert("drop", true);
    if (hang)
        object.insert("hang", true);
    if (hold)
        object.insert("hold", true);
    if (times > 0)
        object.insert("times", times);
    return object;
}

} // namespace velunto::sandbox
