#pragma once
// Unattended starts of the program as a scheduler makes them, on client 12 of the first start:
// log-in with the administrator's password, the run's task, the error text left in the file that
// FEHLER_PROTOKOLL names.

#include "app/program/tests/ProgrammStart.h"

#include <QtCore/QFile>

class UnbeaufsichtigterLauf : public ErsterTag {
protected:
    void SetUp() override
    {
        ErsterTag::SetUp();
        ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
        fehlerDatei = tmp.file(QStringLiteral("fehler.txt"));
        qputenv("FEHLER_PROTOKOLL", fehlerDatei.toLocal8Bit());
    }
    void TearDown() override
    {
        qunsetenv("FEHLER_PROTOKOLL");
        TSystemProxy::SetNoErrMsg(false);
        ErsterTag::TearDown();
    }
    // One start with these switches; its exit code, and its error text in fehler.
    int lauf(const QStringList& schalter)
    {
        QFile::remove(fehlerDatei);
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FinalizePluginConfig();
        QStringList argumente {QStringLiteral("ADMIN"), QStringLiteral("12"), QStringLiteral("-PASSWORT=geheim")};
        argumente << schalter;
        const int rc = Programm::Starten(argumente);
        fehler = QFile::exists(fehlerDatei) ? QString::fromLocal8Bit(qktest::readAll(fehlerDatei)) : QString();
        return rc;
    }

    QString fehlerDatei, fehler;
};
