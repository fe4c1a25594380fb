#pragma once

#include <QVariantMap>

namespace velunto::kit {

// The five "something new" flags of My Tasks, from the task-prompt reply. `all` drives the red dot over the
// task tab; My Tasks clears the others tab by tab as it shows them.
class MyTaskPromptModel
{
public:
    bool all() const { return m_all; }
    void setAll(bool on) { m_all = on; }
    bool done() const { return m_done; }
    void setDone(bool on) { m_done = on; }
    bool in_() const { return m_in; }
    void setIn_(bool on) { m_in = on; }
    bool reject() const { return m_reject; }
    void setReject(bool on) { m_reject = on; }
    bool wait() const { return m_wait; }
    void setWait(bool on) { m_wait = on; }

    // Sets every flag from the reply's `data`: on exactly where the value under its key is "Y".
    void setFromReplyData(const QVariantMap &data);

private:
    bool m_all = false;
    bool m_done = false;
    bool m_in = false;
    bool m_reject = false;
    bool m_wait = false;
};

} // namespace velunto::kit
