#pragma once
// The child of a kill test: this test program started again with its one test and the given
// variables (a fork would inherit the parent's engine handles and drawing threads). The child
// writes its installation's folders into the file it is given and kills itself.

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include "base/records/MkDBAPIW.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <utility>
#include <vector>

namespace programmtest {

// The environment of a child that runs its one test whatever part of the tests this process was
// given.
inline QProcessEnvironment KindUmgebung()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// The lines the child wrote into ausgabe; empty (with a failure) when it did not die by a signal.
inline QStringList KindBisZumKill(const QString& test, const std::vector<std::pair<QString, QString>>& variablen,
                                  const QString& ausgabe)
{
    QProcess kind;
    QProcessEnvironment env = KindUmgebung();
    for (const auto& [name, wert] : variablen)
        env.insert(name, wert);
    kind.setProcessEnvironment(env);
    kind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kind.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    if (!kind.waitForFinished(180000)) {
        ADD_FAILURE() << "the child did not end";
        return {};
    }
    EXPECT_EQ(kind.exitStatus(), QProcess::CrashExit) << kind.readAllStandardOutput().toStdString();
    QFile a(ausgabe);
    if (!a.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the child wrote nothing: " << kind.readAllStandardOutput().toStdString();
        return {};
    }
    return QString::fromUtf8(a.readAll()).split(u'\n');
}

// The child's side: its installation and client folders, one a line, for the parent to read.
inline void OrdnerMelden(const QString& ausgabe, const QString& installation, const QString& mandant)
{
    QFile f(ausgabe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((installation + u'\n' + mandant).toUtf8());
}

// The engine's test hook that stops it at the named point of its next commit; the engine must
// be loaded.
using TSetCrashPoint = void (*)(const char*, int32_t);
inline TSetCrashPoint CrashPunkt()
{
    return reinterpret_cast<TSetCrashPoint>(dlsym(GetGlueDLLHandle(), "MkEngineSetCrashPoint"));
}

} // namespace programmtest
