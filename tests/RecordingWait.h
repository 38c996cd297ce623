#pragma once
// A wait indication for tests: the captions the code under test shows are recorded, and whether
// every indication it started has stopped again. Installed for its lifetime.

#include "platform/WaitIndicator.h"

#include <QtCore/QStringList>

#include <utility>
#include <vector>

namespace qktest {

class RecordingWait : public TWaitIndicator {
public:
    RecordingWait() : m_vorher(SetWaitIndicator(this)) { }
    ~RecordingWait() override { SetWaitIndicator(m_vorher); }
    void Start() override { ++laufend; }
    void Stop() override { --laufend; }
    void Init(int64_t low, int64_t high, const QString& text) override
    {
        titel << text;
        bereiche.emplace_back(low, high);
    }
    void Info(int64_t position, const QString& text) override { infos.emplace_back(position, text); }
    QStringList titel;
    // The range of each Init, and each Info's position with its text.
    std::vector<std::pair<int64_t, int64_t>> bereiche;
    std::vector<std::pair<int64_t, QString>> infos;
    int laufend = 0;

private:
    TWaitIndicator* m_vorher;
};

} // namespace qktest
