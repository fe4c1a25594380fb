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

// The account pickers and profile rows: the window dimmed behind a bottom sheet, the sheet's bar, a row's
// value and a value not chosen yet.
inline QColor sheetDim()
{
    return QColor(0, 0, 0, 153);
}
inline QColor sheetBar()
{
    return QColor(239, 239, 239);
}
inline QColor profileValue()
{
    return QColor(153, 153, 153, 187);
}
inline QColor profileUnset()
{
    return QColor(200, 200, 200);
}

// The user centre.
// Separators between the rows of the settings, the about page and the wallet.
inline QColor rowSeparator()
{
    return QColor(239, 239, 239);
}
// The paler ground of the sign-in page, the empty withdrawal records and the feedback form's footer.
inline QColor paleBackground()
{
    return QColor(239, 239, 239);
}
// The coins figure.
inline QColor coinGold()
{
    return QColor(245, 166, 35);
}
// The feedback text's border and the contacts under the form.
inline QColor feedbackBorder()
{
    return QColor(229, 229, 229);
}
inline QColor feedbackFooterText()
{
    return QColor(204, 204, 210);
}
// The sign-in days: a signed day's fill (and the centre circle's rim), an unsigned one's fill and border,
// and the hint of tomorrow's reward.
inline QColor signedDayFill()
{
    return QColor(181, 233, 243);
}
inline QColor unsignedDayFill()
{
    return QColor(216, 216, 216);
}
inline QColor unsignedDayBorder()
{
    return QColor(151, 151, 151);
}
inline QColor signInHint()
{
    return QColor(171, 171, 171);
}
// The dimmed screen behind the sign-in rules.
inline QColor rulesDim()
{
    return QColor(0, 0, 0, 153);
}
// A withdrawal's state: refused or not paid, and paid.
inline QColor withdrawalFailed()
{
    return QColor(255, 203, 21);
}
inline QColor withdrawalPaid()
{
    return QColor(255, 53, 29);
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

// The task screens and the shell.
// Pale grey of bottom bars, rules, feature pills, the title bars' hairline and empty states.
inline QColor paleGrey()
{
    return QColor(239, 239, 239);
}
// Second lines of the task rows: when, how many applied, what to do next.
inline QColor rowSubText()
{
    return QColor(142, 142, 146);
}
// The home list's empty state.
inline QColor homeEmptyBackground()
{
    return QColor(225, 225, 225);
}
// How far a task's start button has come, filled over its colour (the guided task's is paler).
inline QColor startProgressFill()
{
    return QColor(193, 193, 193);
}
inline QColor guidedStartProgressFill()
{
    return QColor(186, 186, 186);
}
// A start button whose task cannot be done.
inline QColor cannotStartShade()
{
    return QColor(0, 0, 0, 34);
}
// The guide's pulsing marker on the guided task's start button.
inline QColor guideMarker()
{
    return QColor(245, 73, 117, 171);
}
// What lies under the task step sheet.
inline QColor stepSheetDim()
{
    return QColor(0, 0, 0, int(0.8 * 255));
}
// White over pictures: page dots not shown, a faint fill, a border.
inline QColor whiteFaint()
{
    return QColor(255, 255, 255, 51);
}
inline QColor whiteHalf()
{
    return QColor(255, 255, 255, 102);
}
inline QColor whiteStrong()
{
    return QColor(255, 255, 255, 204);
}
// The mark of a task's feature (1 to 5: 审核快速, 官方安全, 操作简便, 步骤清晰, 高额奖励) in the task rows.
inline QColor taskFeatureMark(int feature)
{
    switch (feature) {
    case 1:
        return QColor(245, 73, 117);
    case 2:
        return QColor(48, 193, 220);
    case 3:
        return QColor(111, 212, 0);
    case 4:
        return QColor(245, 166, 35);
    case 5:
        return QColor(177, 0, 255);
    default:
        return QColor();
    }
}

} // namespace velunto::kit::palette
