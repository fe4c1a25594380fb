/*
 * Runs the age-bracket page of the questionnaire. Row i shows label i of getDataSource and sends
 * key i of getKeySource. A tap on the button tagged i stores that key under "age_block" and moves
 * on to the job page.
 */
#include "BirthTimeVC.h"

#include "JobVC.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/Button.h"

namespace velunto::account {

BirthTimeVC::BirthTimeVC(QObject *parent) : QuestionnaireStep(QuestionnairePage::kListGrid, parent) {}

QStringList BirthTimeVC::getDataSource()
{
    // Must stay the same length and order as getKeySource, because a button's tag indexes both
    // lists.
    return {QStringLiteral("18岁以下"), QStringLiteral("19-21岁"), QStringLiteral("22-24岁"),
            QStringLiteral("25-27岁"),  QStringLiteral("28-30岁"), QStringLiteral("31-33岁"),
            QStringLiteral("34-36岁"),  QStringLiteral("37-39岁"), QStringLiteral("41-45岁"),
            QStringLiteral("45岁以上")};
}

QStringList BirthTimeVC::getKeySource()
{
    return {QStringLiteral("less18"),      QStringLiteral("19between21"), QStringLiteral("22between24"),
            QStringLiteral("25between27"), QStringLiteral("28between30"), QStringLiteral("31between33"),
            QStringLiteral("34between36"), QStringLiteral("37between40"), QStringLiteral("41between45"),
            QStringLiteral("higher45")};
}

void BirthTimeVC::btnClick(ui::Button *button)
{
    const QStringList keys = getKeySource();
    // A tag outside the key list, or a page with no navigation controller, ends the tap without
    // storing anything.
    if (!navigationController() || button->tag() < 0 || button->tag() >= keys.size())
        return;
    m_postDict.insert(QStringLiteral("age_block"), keys[button->tag()]);
    // The answers gathered so far, now including the age key, go to pushNext together with the
    // next page.
    pushNext(new JobVC, m_postDict);
}

} // namespace velunto::account
