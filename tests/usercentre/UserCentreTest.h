#pragma once

#include "kit/KQBaseViewContrller.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace velunto::testing {

// Screen tests of the user centre: the demo user logged in, helpers for toasts, faults and the stack.
class UserCentreTest : public ScreenTest
{
public:
    static QString json(const QJsonObject &object)
    {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

protected:
    static constexpr int kTransitionMs = ui::ViewControllerTransition::kDurationMs + 1;

    // The toast (or any view) showing exactly `text`, waited for.
    bool waitForText(const QString &text)
    {
        return waitFor([&] { return findByText(&window(), text); });
    }
    bool showsText(const QString &text) { return findByText(&window(), text) != nullptr; }

    // The next reply of `path` is `body` (a JSON text) with HTTP 200.
    void replyOnce(const QString &path, const QString &body)
    {
        ASSERT_TRUE(sandbox().setFault(path, QJsonObject{{"body", body}, {"times", 1}}));
    }
    void faultOnce(const QString &path, QJsonObject spec)
    {
        spec.insert("times", 1);
        ASSERT_TRUE(sandbox().setFault(path, spec));
    }

    // Waits until `screen` has no request of `path` left in flight.
    bool waitForReply(kit::KQBaseViewContrller *screen, const QString &path)
    {
        return waitFor([&] { return !screen->hasOperationWithUrl(path); });
    }

    ui::NavigationController *navigation() const
    {
        return qobject_cast<ui::NavigationController *>(
            const_cast<UserCentreTest *>(this)->window().rootViewController());
    }
    ui::ViewController *top() const { return navigation() ? navigation()->topViewController() : nullptr; }
    template <typename T> T *topAs() const { return qobject_cast<T *>(top()); }

    // Pushes `screen` on the shown stack and lets the push finish.
    void push(kit::KQBaseViewContrller *screen)
    {
        screen->setIsSHowBack(true);
        navigation()->pushViewController(screen, true);
        advance(kTransitionMs);
    }
    void pop()
    {
        navigation()->popViewControllerAnimated(true);
        advance(kTransitionMs);
    }

    int logged(const QString &path) { return int(sandbox().requests(path).size()); }
};

} // namespace velunto::testing
