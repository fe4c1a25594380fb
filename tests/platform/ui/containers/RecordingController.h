#pragma once

#include "platform/ui/containers/ViewController.h"

#include <QStringList>

namespace velunto::ui::testing {

// A screen that writes every lifecycle hook it receives into a shared log as "<name> <hook>".
class RecordingController : public ViewController
{
    Q_OBJECT
public:
    RecordingController(const QString &name, QStringList *log);
    ~RecordingController() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void record(const QString &hook);
    QStringList *m_log;
};

// Runs the deferred deletions that containers schedule for the controllers they let go.
void runDeferredDeletes();

} // namespace velunto::ui::testing
