#pragma once

#include "MyTaskPromptModel.h"

#include <QImage>
#include <QString>
#include <memory>

namespace velunto::kit {

// Posted (foundation::NotificationCenter) when the user is signed out, after the task-prompt flags are
// cleared.
inline const QString kUserSignedOutNotification = QStringLiteral("KQUserSignedOut");
// Posted when a login has just been stored (the user's keys are in user defaults), whoever signed in.
inline const QString kUserSignedInNotification = QStringLiteral("KQUserSignedIn");

// The signed-in user, one for the life of the process.
class KQUser
{
public:
    static KQUser *share();

    // True while the flag is set; while it is clear, it sets itself again as soon as the stored
    // `access_token`, `username` and `password` are all present. Signing out therefore removes `password`.
    bool isLogin();
    // Setting it is what a login does: kUserSignedInNotification is posted. Clearing it signs the user out:
    // the task-prompt flags, the picked avatar and the figures last shown go too, and
    // kUserSignedOutNotification is posted. Either way nothing of an earlier session is kept here.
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
