#pragma once
// What a program test of a takeover sees when a failed run is undone from the backup taken
// before it: the restore dialog that starts and closes by itself, the message that the client is
// as before, the archive the protocol names, and the client's tables compared with their state
// before the run.

#include "app/program/tests/EngineTabellen.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"

#include <QtCore/QStringList>
#include <QtTest/QTest>

#include <gtest/gtest.h>

inline void RuecknahmeErwarten(TScriptedUiServices& services)
{
    services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [](TFormBase* f) {
        EXPECT_TRUE(QTest::qWaitFor([f] { return f->ModalResult() != mrNone; }, 60000)) << "the restore did not close by itself";
    });
    services.ExpectMessage(QStringLiteral("Der Mandant wurde aus der Sicherung vor der Übernahme zurückgesichert und ist wie vorher."), mrOk);
}

// The archive the run's protocol names for the restore.
inline QString RuecknahmeArchiv(const QStringList& protokoll)
{
    const QStringList z = protokoll.filter(QStringLiteral("ist fehlgeschlagen; der Mandant wird aus der Sicherung "));
    EXPECT_EQ(z.size(), 1) << protokoll.join(u'\n').toStdString();
    return z.value(0).section(QStringLiteral("Sicherung "), 1).section(QStringLiteral(" zurückgesichert"), 0, 0);
}

// Every file and table of `nachher` holds exactly the records of `vorher`; names those that differ.
inline void TabellenWieVorher(const QMap<QString, QList<QPair<qint64, QByteArray>>>& vorher,
                              const QMap<QString, QList<QPair<qint64, QByteArray>>>& nachher)
{
    EXPECT_FALSE(vorher.isEmpty());
    EXPECT_EQ(nachher.keys(), vorher.keys());
    for (auto it = vorher.begin(); it != vorher.end(); ++it)
        EXPECT_TRUE(nachher.value(it.key()) == it.value())
            << it.key().toStdString() << ": " << it.value().size() << " records before, " << nachher.value(it.key()).size() << " after";
}
