/*
 * Keeps the process-wide signed-in user, created on first use, with a task-prompt model made
 * lazily.
 */
#include "KQUser.h"

#include "platform/foundation/UserDefaults.h"

namespace velunto::kit {

KQUser *KQUser::share()
{
    static KQUser user;
    return &user;
}

bool KQUser::isLogin()
{
    if (m_isLogin)
        return true;
    const auto &defaults = foundation::UserDefaults::standard();
    // All three keys must be stored; once set, the flag stays set without rereading them.
    if (defaults.hasKey(QStringLiteral("access_token")) && defaults.hasKey(QStringLiteral("username")) &&
        defaults.hasKey(QStringLiteral("password"))) {
        m_isLogin = true;
    }
    return m_isLogin;
}

MyTaskPromptModel *KQUser::taskPromptModel()
{
    if (!m_taskPromptModel)
        m_taskPromptModel = std::make_unique<MyTaskPromptModel>();
    return m_taskPromptModel.get();
}

} // namespace velunto::kit
