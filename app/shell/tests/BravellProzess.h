#pragma once
// The environment of a program started by a test: its data, settings and runtime folders in a
// temporary folder of the test, offscreen, without leak reports of the child.

#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>

namespace shelltest {

inline QProcessEnvironment BravellProcessEnvironment(const qktest::TempFolder& tmp)
{
    QDir().mkpath(tmp.file(QStringLiteral("run")));
    QFile::setPermissions(tmp.file(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.file(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.file(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.file(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MKENGINE_SYNC"), QStringLiteral("0"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

} // namespace shelltest
