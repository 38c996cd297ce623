#pragma once
// A process-wide setting that any thread may read or replace.

#include <QtCore/QMutex>

#include <utility>

template <class T>
class TGuardedValue {
public:
    explicit TGuardedValue(T initial = T()) : m_value(std::move(initial)) {}
    T Get() const
    {
        QMutexLocker lock(&m_lock);
        return m_value;
    }
    void Set(const T& value)
    {
        QMutexLocker lock(&m_lock);
        m_value = value;
    }

private:
    mutable QMutex m_lock;
    T m_value;
};
