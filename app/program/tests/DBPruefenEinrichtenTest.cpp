// "Extras > Datenbank > Regelmäßiges DB-Prüfen/Sichern einrichten..." on the program's start
// path: it starts Chesso from the program folder with the logged-in user's name; the password
// reaches Chesso through a file for the owner alone, never on the command line, and Chesso's
// reading removes that file.

#include "app/dbcheck/DBCheckConfig.h"
#include "app/program/tests/ErsterMonat.h"

#include "tests/RecordingDesktop.h"

#include <QtCore/QFile>
#include <QtGui/QAction>

namespace {

class DBPruefenEinrichten : public ErsterTag { };

TEST_F(DBPruefenEinrichten, TheMenuEntryStartsChessoWithTheLoginAndThePasswordInAPrivateFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  qktest::RecordingDesktop desktop;
                  TDesktopLauncher* vorher = SetDesktopLauncher(&desktop);
                  QAction* a = main.Aktion(QStringLiteral("miExtrasDatenbankRegelmaessigPruefen"));
                  ASSERT_NE(a, nullptr);
                  EXPECT_EQ(a->text().remove(u'&'), QStringLiteral("Regelmäßiges DB-Prüfen/Sichern einrichten..."));
                  a->trigger();
                  SetDesktopLauncher(vorher);
                  ASSERT_EQ(desktop.calls.size(), 1);
                  const QStringList aufruf = desktop.calls.first();
                  EXPECT_EQ(aufruf.value(0), QCoreApplication::applicationDirPath() + QStringLiteral("/Chesso"));
                  EXPECT_EQ(aufruf.value(1), QStringLiteral("-DBSichernUSER=ADMIN"));
                  ASSERT_TRUE(aufruf.value(2).startsWith(QStringLiteral("-DBSichernPasswordFile=")));
                  for (const QString& arg : aufruf)
                      EXPECT_FALSE(arg.contains(QStringLiteral("geheim"))) << "the password on the command line";
                  const QString datei = aufruf.value(2).section(u'=', 1);
                  const QFileDevice::Permissions rechte = QFile::permissions(datei);
                  EXPECT_TRUE(rechte.testFlag(QFileDevice::ReadOwner));
                  EXPECT_FALSE(rechte & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));
                  EXPECT_EQ(ChessoPasswortLesen(datei), QStringLiteral("geheim"));
                  EXPECT_FALSE(QFile::exists(datei)) << "read once, then gone";
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
              }),
              0);
}

} // namespace
