/*
 * Turns the raw HTTP parts into an ApiRequest once. parse normalises the path, decodes the query,
 * and then reads the body by the media type of Content-Type: a urlencoded body becomes form items,
 * and a multipart body is split into form fields and files. The body is marked malformed when the
 * multipart framing breaks. Later lookups go over the stored lists only.
 */
#include "server/ApiRequest.h"

namespace velunto::sandbox {

namespace {

QString decodeComponent(QByteArray text)
{
    // '+' becomes a blank before percent-decoding, so an encoded "%2B" still decodes to '+'.
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// The value of a header parameter such as boundary="x" or name="file".
QByteArray headerParameter(const QByteArray &header, const QByteArray &parameter)
{
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        // The parameter name is matched without regard to case by lowercasing the piece, but the
        // value keeps its case; callers pass lowercase names.
        if (!piece.toLower().startsWith(parameter + '='))
            continue;
        QByteArray value = piece.mid(parameter.size() + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

ApiRequest ApiRequest::parse(const QByteArray &method, const QString &rawPath, const QByteArray &rawQuery,
                             const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body)
{
    ApiRequest request;
    request.m_method = method.toUpper();
    request.m_path = rawPath;
    while (request.m_path.endsWith(QLatin1Char('?')))
        request.m_path.chop(1);
    if (request.m_path.isEmpty())
        request.m_path = QStringLiteral("/");
    request.m_headers = headers;
    request.m_query = decodeForm(rawQuery);
    request.m_body = body;
    request.m_bodySize = body.size();

    const QByteArray contentType = request.header("content-type");
    // Only the part before ';' counts, lowercased, so "Multipart/Form-Data; boundary=x" matches.
    // Any other media type leaves the form empty, and only body() holds the bytes.
    const QByteArray mediaType = contentType.split(';').first().trimmed().toLower();
    if (mediaType == "application/x-www-form-urlencoded") {
        request.m_form = decodeForm(body);
    } else if (mediaType == "multipart/form-data") {
        const QByteArray boundary = headerParameter(contentType, "boundary");
        if (boundary.isEmpty())
            request.m_malformedBody = true;
        else
            request.parseMultipart(boundary, body);
    }
    return request;
}

QList<QPair<QString, QString>> ApiRequest::decodeForm(const QByteArray &text)
{
    QList<QPair<QString, QString>> items;
    for (const QByteArray &pair : text.split('&')) {
        // Empty pairs, as in "a=1&&b=2" or after a trailing '&', are skipped, and "flag" without
        // '=' gets an empty value. Order and duplicates are kept.
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            items.append({decodeComponent(pair), QString()});
        else
            items.append({decodeComponent(pair.left(equals)), decodeComponent(pair.mid(equals + 1))});
    }
    return items;
}

void ApiRequest::parseMultipart(const QByteArray &boundary, const QByteArray &body)
{
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = body.indexOf(delimiter);
    if (position < 0) {
        m_malformedBody = true;
        return;
    }
    while (true) {
        position += delimiter.size();
        // After a delimiter, "--" marks the closing one and ends the parse without marking the
        // body malformed; anything other than CRLF breaks out and marks it.
        if (body.mid(position, 2) == "--")
            return;
        if (body.mid(position, 2) != "\r\n")
            break;
        position += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", position);
        // A part ends at the CRLF before the next delimiter, so that CRLF is left out of the
        // content.
        const qsizetype next = body.indexOf("\r\n" + delimiter, position);
        if (headersEnd < 0 || next < 0 || headersEnd > next)
            break;
        QByteArray disposition;
        QByteArray partType;
        // Header lines are split on '\n', and trimming then drops the trailing '\r'.
        for (const QByteArray &line : body.mid(position, headersEnd - position).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition")
                disposition = value;
            else if (name == "content-type")
                partType = value;
        }
        const QByteArray content = body.mid(headersEnd + 4, next - headersEnd - 4);
        const QString name = QString::fromUtf8(headerParameter(disposition, "name"));
        // A part with a filename or its own Content-Type counts as a file. Files are keyed by
        // field name, so a repeated name keeps the last part.
        if (disposition.toLower().contains("filename=") || !partType.isEmpty()) {
            m_files.insert(name, UploadedFile{QString::fromUtf8(headerParameter(disposition, "filename")),
                                              partType, content});
        } else {
            m_form.append({name, QString::fromUtf8(content)});
        }
        // Skips the CRLF so the next pass starts at the delimiter itself.
        position = next + 2;
    }
    m_malformedBody = true;
}

QByteArray ApiRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : m_headers) {
        // Names are compared without regard to case, and the first matching header wins.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

std::optional<QString> ApiRequest::findField(const QString &name) const
{
    // Form items win over query items, and within each list the first item of a name is taken.
    for (const auto &[key, value] : m_form) {
        if (key == name)
            return value;
    }
    for (const auto &[key, value] : m_query) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

} // namespace velunto::sandbox
