#pragma once

#include <QString>

// The keys the app keeps in user defaults, in one place. Values are written and read under these names
// only; a screen that needs a new key adds it here.
namespace velunto::kit::keys {

// The login (what the token exchange stores, key by key).
inline const QString kAccessToken = QStringLiteral("access_token");
inline const QString kUsername = QStringLiteral("username");
inline const QString kNickName = QStringLiteral("nick_name");
inline const QString kAvatar = QStringLiteral("avatar");
inline const QString kId = QStringLiteral("id");
inline const QString kQiniuToken = QStringLiteral("qiniuToken");
inline const QString kAlias = QStringLiteral("alias");
inline const QString kTag = QStringLiteral("tag");
// The phone as typed at the last login.
inline const QString kMyName = QStringLiteral("myName");
// A marker that a login is stored (never the password itself).
inline const QString kPassword = QStringLiteral("password");

// Flags of the app.
inline const QString kIsNewUser = QStringLiteral("isNewUser");
inline const QString kCircle = QStringLiteral("circle");
// The `id` of the user who joined the circles stored under kCircle.
inline const QString kCircleOwner = QStringLiteral("circle_owner");
inline const QString kAlipayName = QStringLiteral("alipayname");
inline const QString kAlipayUser = QStringLiteral("alipayuser");
// The id of the user whose payment account the two keys above hold.
inline const QString kAlipayOwner = QStringLiteral("alipayOwner");
// The balance and coin count as last shown on the Mine tab.
inline const QString kRenmibi = QStringLiteral("userInfor_renmibi_key");
inline const QString kVeluntobi = QStringLiteral("userInfor_veluntobi_key");

// The remote notification waiting to be announced.
inline const QString kHasNotification = QStringLiteral("hasNotification");
inline const QString kRemoteContent = QStringLiteral("remoteContent");
inline const QString kRemoteType = QStringLiteral("remoteType");
inline const QString kRemoteStepUrl = QStringLiteral("remoteStepUrl");
inline const QString kRemoteBusinessId = QStringLiteral("remoteBusinessId");
inline const QString kPushMessageId = QStringLiteral("_j_msgid");

} // namespace velunto::kit::keys
