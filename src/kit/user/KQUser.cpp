/*
 * Holds the single signed-in user. It keeps a login flag that falls back to keys stored in user
 * defaults, the avatar picked this session tied to the stored `id`, and a task-prompt model made
 * on first use. Changing the flag clears the Mine tab figures and posts a sign-in or sign-out
 * notification. A process reset entry signs out, drops the avatar and clears the prompt flags.
 */
#include "KQUser.h"

#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessReset.h"
#include "platform/foundation/UserDefaults.h"

namespace velunto::kit {

KQUser *KQUser::share()
{
    static KQUser user;
    return &user;
}

namespace {
// Signed out, with no avatar picked and no task-prompt flags.
const foundation::ProcessReset::Entry kKQUserReset(foundation::ProcessReset::Stage::Kit, [] {
    KQUser *user = KQUser::share();
    user->setIsLogin(false);
    user->setLogoImg(QImage());
    user->taskPromptModel()->setFromReplyData({});
});
} // namespace

bool KQUser::isLogin()
{
    // Once set, the flag stays set without reading defaults again; only setIsLogin(false) clears
    // it.
    if (m_isLogin)
        return true;
    const auto &defaults = foundation::UserDefaults::standard();
    if (defaults.hasKey(keys::kAccessToken) && defaults.hasKey(keys::kUsername) &&
        defaults.hasKey(keys::kPassword)) {
        m_isLogin = true;
    }
    return m_isLogin;
}

void KQUser::setIsLogin(bool isLogin)
{
    m_isLogin = isLogin;
    // The figures shown belong to the session before.
    auto &defaults = foundation::UserDefaults::standard();
    defaults.removeObjectForKey(keys::kRenmibi);
    defaults.removeObjectForKey(keys::kVeluntobi);
    if (isLogin) {
        foundation::NotificationCenter::defaultCenter().post(kUserSignedInNotification);
        return;
    }
    // Nothing new is waiting for a user who is not there.
    taskPromptModel()->setFromReplyData({});
    foundation::NotificationCenter::defaultCenter().post(kUserSignedOutNotification);
}

QImage KQUser::logoImg() const
{
    // The owner is compared on every read, not on write. After another user's `id` is stored the
    // image reads null, and it shows again if the first id returns.
    if (m_logoImg.isNull() || foundation::UserDefaults::standard().stringForKey(keys::kId) != m_logoOwner)
        return QImage();
    return m_logoImg;
}

void KQUser::setLogoImg(const QImage &image)
{
    m_logoImg = image;
    m_logoOwner = foundation::UserDefaults::standard().stringForKey(keys::kId);
}

MyTaskPromptModel *KQUser::taskPromptModel()
{
    if (!m_taskPromptModel)
        m_taskPromptModel = std::make_unique<MyTaskPromptModel>();
    return m_taskPromptModel.get();
}

} // namespace velunto::kit
