/*
 * Runs the last questionnaire page, the user's identity. Its rows come from a bundled plist that
 * is read once and cached. A tap marks the user as new, stores the row's idKey under "identity",
 * switches the shell to the tab bar and submits the gathered answers through the registration
 * login.
 */
#include "JobVC.h"

#include "RegistrationLogin.h"
#include "kit/screens/ShellHooks.h"
#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/views/Button.h"

#include <QFile>

namespace velunto::account {

JobVC::JobVC(QObject *parent) : QuestionnaireStep(QuestionnairePage::kListGrid, parent) {}

QVariantList JobVC::userIdentityList()
{
    // If the resource cannot be opened, the list is empty and the page shows no rows.
    QFile file(QStringLiteral(":/lists/UserIdentity.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return foundation::listValue(foundation::PropertyList::fromXml(file.readAll()).value_or(QVariant()));
}

QVariantList JobVC::localData()
{
    // The flag is set even when the read gives an empty list, so the file is read at most once.
    if (!m_localDataRead) {
        m_localData = userIdentityList();
        m_localDataRead = true;
    }
    return m_localData;
}

QStringList JobVC::answerTitles()
{
    QStringList titles;
    for (const QVariant &item : localData())
        titles.append(foundation::stringValue(foundation::mapValue(item), QStringLiteral("titlekey")));
    return titles;
}

void JobVC::btnClick(ui::Button *button)
{
    const QVariantList items = localData();
    // A tag outside the list ends the tap without storing anything.
    if (button->tag() < 0 || button->tag() >= items.size())
        return;
    foundation::UserDefaults::standard().setObject(kit::keys::kIsNewUser, QStringLiteral("YES"));
    // The value sent is the item's "idKey", not its title.
    m_postDict.insert(
        QStringLiteral("identity"),
        foundation::stringValue(foundation::mapValue(items[button->tag()]), QStringLiteral("idKey")));
    // Taken before the tab bar replaces this page.
    const QVariantMap answers = m_postDict;
    // Held as a QPointer because the registration login may be gone once the tab bar has been
    // swapped in.
    const QPointer<RegistrationLogin> login = m_registrationLogin;
    kit::ShellHooks::shared().settabBarRootVC();
    // Only with this registration's token: answers without it are dropped.
    if (login)
        login->submitAnswers(answers);
}

} // namespace velunto::account
