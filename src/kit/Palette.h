#pragma once

#include <QColor>

// The app's colours by name.
namespace velunto::kit::palette {

// The brand blue of bars, buttons and selections.
inline QColor brand()
{
    return QColor(48, 193, 220);
}
// Red of prompts, dots and marks.
inline QColor red()
{
    return QColor(245, 73, 117);
}
// Greys, darkest first.
// Text and titles.
inline QColor textDark()
{
    return QColor(48, 48, 48);
}
// The tint of the tab bar.
inline QColor tabTint()
{
    return QColor(81, 70, 71);
}
// The pull-down header's state and last-update texts.
inline QColor pullDownText()
{
    return QColor(90, 90, 90);
}
inline QColor textGrey()
{
    return QColor(102, 102, 102);
}
inline QColor textLight()
{
    return QColor(153, 153, 153);
}
// Placeholders and buttons that can't be used (the phone platform's light grey).
inline QColor disabledGrey()
{
    return QColor(170, 170, 170);
}
// Hairlines between rows and fields.
inline QColor line()
{
    return QColor(228, 228, 228);
}
// The content area behind every screen.
inline QColor background()
{
    return QColor(245, 245, 245);
}

// The account forms: hairlines under the fields, the text typed, the small grey links.
inline QColor hairline()
{
    return QColor(228, 228, 228);
}
inline QColor inputText()
{
    return QColor(48, 48, 48);
}
inline QColor linkGrey()
{
    return QColor(151, 151, 151);
}

// The circles: the unread-messages banner above the feed, the topic author's name, the time under a topic,
// the commenter's name in a reply, the shade over a circle's picture in the search results.
inline QColor unreadBannerBackground()
{
    return QColor(253, 252, 235);
}
inline QColor unreadBannerBorder()
{
    return QColor(245, 166, 35);
}
inline QColor topicAuthorText()
{
    return QColor(48, 48, 48, 170);
}
inline QColor topicTimeText()
{
    return QColor(196, 184, 169);
}
inline QColor replyNickText()
{
    return QColor(80, 125, 175);
}
inline QColor pictureShade()
{
    return QColor(0, 0, 0, 34);
}

} // namespace velunto::kit::palette
