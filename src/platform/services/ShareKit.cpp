/*
 * Keeps one process-wide share kit holding keys, channel credentials and a title, and shows a
 * sheet of the known channels asked for. Choosing a channel copies the title, text and that
 * channel family's link to the clipboard and reports success through the completion; anything else
 * reports a cancel.
 */
#include "ShareKit.h"

#include "platform/foundation/ProcessReset.h"
#include "platform/ui/views/ActionSheet.h"

#include <QClipboard>
#include <QGuiApplication>

namespace velunto::services {

ShareKit &ShareKit::shared()
{
    static ShareKit kit;
    return kit;
}

namespace {
// A process reset replaces the instance with a default one, dropping keys, credentials, title and
// the last content.
const foundation::ProcessReset::Entry kShareKitReset(foundation::ProcessReset::Stage::Platform,
                                                     [] { ShareKit::shared() = ShareKit(); });
} // namespace

// Exact, case-sensitive match: "QQ" or "WxSession" give an empty title and are left off the sheet.
QString ShareKit::channelTitle(const QString &channel)
{
    if (channel == QLatin1String("qq"))
        return QStringLiteral("QQ");
    if (channel == QLatin1String("qzone"))
        return QStringLiteral("QQ空间");
    if (channel == QLatin1String("wxsession"))
        return QStringLiteral("微信");
    if (channel == QLatin1String("wxtimeline"))
        return QStringLiteral("朋友圈");
    return {};
}

ui::ActionSheet *ShareKit::presentSnsIconSheetView(QWidget *presenter, const QString &appKey,
                                                   const QString &text, const QImage &image,
                                                   const QStringList &channels, QObject *context,
                                                   Completion completion)
{
    // The sheet uses neither this key nor the stored one.
    Q_UNUSED(appKey);
    QStringList offered;
    QStringList titles;
    // Channels and titles are kept in step so a sheet index maps back to its channel: ["qq",
    // "foo", "wxsession"] offers ["qq", "wxsession"], and index 1 means "wxsession".
    for (const QString &channel : channels) {
        const QString title = channelTitle(channel);
        if (!title.isEmpty()) {
            offered << channel;
            titles << title;
        }
    }
    m_lastContent = {m_title, text, image, m_qq.link, offered};
    // Copies are captured so later setUp calls or another sheet do not change what this open sheet
    // copies.
    const Content content = m_lastContent;
    const ChannelCredentials qq = m_qq;
    const ChannelCredentials weChat = m_weChat;
    auto *sheet =
        new ui::ActionSheet(QStringLiteral("分享到"), nullptr, QStringLiteral("取消"), QString(), titles);
    sheet->setObjectName(QStringLiteral("shareSheet"));
    QPointer<QObject> guard(context);
    sheet->setCallback([guard, offered, content, qq, weChat, completion = std::move(completion),
                        cancelIndex = sheet->cancelButtonIndex()](int index) {
        Response response;
        // The cancel index, a tap beside the sheet or an index outside the offered list keep the
        // default Response: kResponseCancel with an empty channel.
        if (index != cancelIndex && index >= 0 && index < offered.size()) {
            response.responseCode = kResponseSuccess;
            response.channel = offered.at(index);
            // Channels starting "wx" take the link of the setUpWeChat family; every other one
            // takes the link of setUpQQ.
            const QUrl link = response.channel.startsWith(QLatin1String("wx")) ? weChat.link : qq.link;
            QStringList parts{content.title, content.text, link.toString()};
            // Empty parts are dropped, so with no title the clipboard holds just "text\nlink",
            // with no blank first line.
            parts.removeAll(QString());
            QGuiApplication::clipboard()->setText(parts.join(QLatin1Char('\n')));
        }
        if (guard && completion)
            completion(response);
    });
    sheet->showInView(presenter);
    return sheet;
}

bool ShareKit::handleOpenUrl(const QUrl &url) const
{
    const QString scheme = url.scheme();
    // Case-insensitive prefix test: "wx123" and "QQ41" both count as the kit's.
    return scheme.startsWith(QLatin1String("wx"), Qt::CaseInsensitive) ||
           scheme.startsWith(QLatin1String("tencent"), Qt::CaseInsensitive) ||
           scheme.startsWith(QLatin1String("qq"), Qt::CaseInsensitive);
}

} // namespace velunto::services
