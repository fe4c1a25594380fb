#pragma once

#include <QObject>
#include <QPointer>

namespace velunto::ui {

// A weak reference to a delegate that may or may not be a QObject: once the QObject behind it is gone,
// the delegate is gone too; a plain delegate is trusted to outlive what it listens to.
template <typename Delegate> class WeakDelegate
{
public:
    WeakDelegate &operator=(Delegate *delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_isObject = m_object != nullptr;
        return *this;
    }
    Delegate *get() const { return m_isObject && !m_object ? nullptr : m_delegate; }

private:
    Delegate *m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};

} // namespace velunto::ui
