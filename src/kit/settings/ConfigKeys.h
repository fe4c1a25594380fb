#pragma once

#include <QString>

// The app's settings (resources/velunto.conf, --config, VELUNTO_* variables, command-line options), in one
// place. Read them with kit::setting().
namespace velunto::kit::config {

inline const QString kApiBase = QStringLiteral("api_base");
inline const QString kSecureApiBase = QStringLiteral("secure_api_base");
inline const QString kCdnBase = QStringLiteral("cdn_base");
inline const QString kUploadUrl = QStringLiteral("upload_url");
inline const QString kPushUrl = QStringLiteral("push_url");
inline const QString kCaFile = QStringLiteral("ca_file");
inline const QString kClientId = QStringLiteral("client_id");
inline const QString kClientSecret = QStringLiteral("client_secret");
inline const QString kShareAppKey = QStringLiteral("share_app_key");
inline const QString kAnalyticsAppKey = QStringLiteral("analytics_app_key");
inline const QString kPhotosDir = QStringLiteral("photos_dir");
// The operator's contacts, shown in the user centre.
inline const QString kCustomerQq = QStringLiteral("customer_qq");
inline const QString kQqGroup = QStringLiteral("qq_group");
inline const QString kOfficialSite = QStringLiteral("official_site");
inline const QString kWeiboAccount = QStringLiteral("weibo_account");
inline const QString kJoinUs = QStringLiteral("join_us");
inline const QString kLegalNotice = QStringLiteral("legal_notice");
inline const QString kMaxReplyBytes = QStringLiteral("max_reply_bytes");
// The share channels' credentials (never shown or logged).
inline const QString kQqAppId = QStringLiteral("qq_app_id");
inline const QString kQqAppKey = QStringLiteral("qq_app_key");
inline const QString kWechatAppId = QStringLiteral("wechat_app_id");
inline const QString kWechatAppSecret = QStringLiteral("wechat_app_secret");
// Milliseconds after the first frame before the web engine starts ahead of the first web page; empty or
// negative: it starts with the first web view.
inline const QString kWebWarmUpMs = QStringLiteral("web_warm_up_ms");

} // namespace velunto::kit::config
