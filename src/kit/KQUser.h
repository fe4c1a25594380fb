#pragma once

#include "MyTaskPromptModel.h"

#include <QImage>
#include <QString>
#include <memory>

namespace velunto::kit {

// Posted (foundation::NotificationCenter) when the user is signed out, after the task-prompt flags are
// cleared.
inline const QString kUserSignedOutNotification = QStringLiteral("KQUserSignedOut");

// The signed-in user, one for the life of the process.
class KQUser
{
public:
    static KQUser *share();

    // True while the flag is set; while it is clear, it sets itself again as soon as the stored
    // `access_token`, `username` and `password` are all present. Signing out therefore removes `password`.
    bool isLogin();
    // Clearing it signs the user out: the task-prompt flags go too, and kUserSignedOutNotification is posted.
    void setIsLogin(bool isLogin);

    // The avatar picked in the profile editor since launch (null when none).
    QImage logoImg() const { return m_logoImg; }
    void setLogoImg(const QImage &image) { m_logoImg = image; }

    MyTaskPromptModel *taskPromptModel();

private:
    bool m_isLogin = false;
    QImage m_logoImg;
    std::unique_ptr<MyTaskPromptModel> m_taskPromptModel;
};

} // namespace velunto::kit
