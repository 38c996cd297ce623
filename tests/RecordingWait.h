#pragma once
// A wait indication for tests: the captions the code under test shows are recorded, and whether
// every indication it started has stopped again. Installed for its lifetime.

#include "platform/WaitIndicator.h"

#include <QtCore/QStringList>

namespace qktest {

class RecordingWait : public TWaitIndicator {
public:
    RecordingWait() : m_vorher(SetWaitIndicator(this)) { }
    ~RecordingWait() override { SetWaitIndicator(m_vorher); }
    void Start() override { ++laufend; }
    void Stop() override { --laufend; }
    void Init(int64_t, int64_t, const QString& text) override { titel << text; }
    QStringList titel;
    int laufend = 0;

private:
    TWaitIndicator* m_vorher;
};

} // namespace qktest
