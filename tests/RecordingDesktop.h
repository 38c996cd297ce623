#pragma once
// A desktop launcher for tests: every program the code under test would start is recorded
// instead of run.

#include "platform/DesktopLauncher.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

namespace qktest {

class RecordingDesktop : public TDesktopLauncher {
public:
    int Run(const QString& program, const QStringList& arguments, const QString&) override
    {
        calls.append(QStringList {program} + arguments);
        return startet ? 0 : 1;
    }
    bool StartDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        calls.append(QStringList {program} + arguments);
        return startet;
    }
    QList<QStringList> calls;
    // false: every program "fails" (exit code 1, or not started).
    bool startet = true;
};

} // namespace qktest
