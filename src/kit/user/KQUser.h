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
    // the task-prompt flags go too, and kUserSignedOutNotification is posted. Either way the figures last
    // shown on the Mine tab are forgotten.
    void setIsLogin(bool isLogin);

    // The avatar picked in the profile editor since launch (null when none), kept with the `id` of the user
    // who picked it: null while another user is stored.
    QImage logoImg() const;
    void setLogoImg(const QImage &image);

    MyTaskPromptModel *taskPromptModel();

private:
    bool m_isLogin = false;
    QImage m_logoImg;
    QString m_logoOwner;
    std::unique_ptr<MyTaskPromptModel> m_taskPromptModel;
};

} // namespace velunto::kit
