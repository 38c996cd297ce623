// A user brings fixed assets from a text file into the books through the main window's menu on
// the program's real start: "Extras > Import > Anlagegüter aus Veltara-Afa..." (shown in the
// service mode), a file in the standard formats the program ships.

#include "app/program/tests/ErsterMonat.h"

#include "app/assets/AfaManager.h"
#include "app/bookingimport/JournalImpExporter.h"
#include "app/services/FProtokollD.h"
#include "app/services/HBBase.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/ImpExpMsg.h"

#include <QtCore/QFile>

namespace {

using namespace erstermonat;

class AnlagenImportMenue : public ErsterTag {
protected:
    // The client's first fiscal year, as "dd.mm.yyyy" of its first day.
    static QString erstesJahr()
    {
        return TDateTime(TBuchungsjahr::AeltestesBuchungsjahr(true)).ToDate().toString(QStringLiteral("dd.MM.yyyy"));
    }
};

// The file sets the register's start, brings a G/L account in its first reading and an asset on
// it in the second; the asset is in the register with its opening book value, and the clean file
// is gone. A second file with an asset on an account nobody has keeps that line in its ".ERR".
TEST_F(AnlagenImportMenue, AnAssetFileComesInThroughTheMenuAndItsBadLineStaysInTheErrorFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    const QString datei = tmp.file(QStringLiteral("anlagen.txt"));
    const QString schlecht = tmp.file(QStringLiteral("schlecht.txt"));
    Currency buchwertAnfang;
    int32_t code = 0;
    bool gefunden = false;
    QString protokoll;
    int eintraege = 0;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const QString start = erstesJahr();
                  const int jahr = QDate::fromString(start, QStringLiteral("dd.MM.yyyy")).year();
                  const QString gekauft = QStringLiteral("01.07.%1").arg(jahr - 3);
                  qktest::writeAll(datei, (QStringLiteral("AnlageFirma;%1;;;\r\n").arg(start)
                                           + QStringLiteral("Sachkonto;0471;Importierte Anlagen;saBestand;maKeine;EUR;aeNicht\r\n")
                                           + QStringLiteral("Anlagegut;0471;1;0;;Stapler;;%1;%1;;;10;;;;;12000.00;9000.00;;;;;;10;;;;;\r\n").arg(gekauft))
                                              .toLatin1());
                  ui.services.ExpectFileDialog(datei);
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("Anlagegüter aus Veltara-Afa...")});
                  QApplication::processEvents();
                  TAnlagegut a;
                  a.GetPB()->SetStatusFilter({4, 9});
                  a.SetKeyCode(QStringLiteral("0471"), 1, false);
                  a.GetPB()->Curr();
                  gefunden = a.GetPB()->status() == 0;
                  if (gefunden) {
                      code = a.fCode;
                      TAfaManager m;
                      m.SetAnlagegut(&a);
                      if (TAfaAnlagegutKategMgr* k = m.HauptKategorie(); k && k->AnlagegutBewegungCount() > 0)
                          buchwertAnfang = k->LAnlagegutBewegung(0)->AnlagegutBewegung()->Betrag(abBuchwert_Anfang)->InternBetragPri();
                  }

                  qktest::writeAll(schlecht,
                                   QByteArray("Anlagegut;0999;1;0;;Nirgends;;01.03.2025;01.03.2025;;;5;;;;;500.00;;;;;;;5;;;;;\r\n"));
                  // The protocol window comes up with the run's log, which names the bad line.
                  TSammelBroadcastRecv log(TBroadcastKlasse::Log, 6);
                  ui.services.ExpectFileDialog(schlecht);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* form) {
                      auto* p = static_cast<TfmProtokollD*>(form);
                      protokoll = log.Texte().join(u'\n');
                      eintraege = p->edAnz->text().trimmed().toInt();
                      QTest::mouseClick(p->nbCancel, Qt::LeftButton);
                  });
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("Anlagegüter aus Veltara-Afa...")});
                  QApplication::processEvents();
              }),
              0);
    ASSERT_TRUE(gefunden) << ui.services.Log().join(u'\n').toStdString();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(buchwertAnfang, Currency(9000));
    EXPECT_FALSE(QFile::exists(datei)) << "a clean file is deleted after its import";
    EXPECT_TRUE(QFile::exists(schlecht));
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Zeile: 1 ")) && protokoll.contains(QStringLiteral("Sachkonto 0999 nicht gefunden!")))
        << protokoll.toStdString();
    EXPECT_GE(eintraege, 1);
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("schlecht.ERR"))),
              QByteArray("Anlagegut;0999;1;0;;Nirgends;;01.03.2025;01.03.2025;;;5;;;;;500.00;;;;;;;5;;;;;\r\n"));
}

// The second reading of an asset file is a journal import of its own: while it reads, another
// journal import is refused, and afterwards one may begin again; the run never says that its
// bracket is not available.
TEST_F(AnlagenImportMenue, TheSecondReadingRunsAsAJournalImportOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    const QString datei = tmp.file(QStringLiteral("anlagen2.txt"));
    QStringList meldungen, waehrendDesLesens;
    bool danachFrei = false;
    QString danachGrund;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const QString start = erstesJahr();
                  // The asset on an account nobody has is refused in the second reading; its
                  // message comes while that reading runs.
                  qktest::writeAll(datei, (QStringLiteral("AnlageFirma;%1;;;\r\n").arg(start)
                                           + QStringLiteral("Anlagegut;0998;1;0;;Nirgends;;01.03.2025;01.03.2025;;;5;;;;;500.00;;;;;;;5;;;;;\r\n"))
                                              .toLatin1());
                  TIEMsgSink vorher;
                  vorher = SetIEMsgSink([&](const TIEMsg& m) {
                      meldungen << m.Text();
                      if (m.Level() >= 7 && m.Text().contains(QStringLiteral("0998"))) {
                          try {
                              TJournalImportKlammer zweite;
                              waehrendDesLesens << QStringLiteral("begonnen");
                          } catch (const Exception& e) {
                              waehrendDesLesens << e.Message();
                          }
                      }
                      if (vorher)
                          vorher(m);
                  });
                  const auto zurueck = qScopeGuard([&] { SetIEMsgSink(std::move(vorher)); });
                  ui.services.ExpectFileDialog(datei);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* form) {
                      QTest::mouseClick(static_cast<TfmProtokollD*>(form)->nbCancel, Qt::LeftButton);
                  });
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("Anlagegüter aus Veltara-Afa...")});
                  QApplication::processEvents();
                  try {
                      TJournalImportKlammer danach;
                      danachFrei = true;
                  } catch (const Exception& e) {
                      danachGrund = e.Message();
                  }
              }),
              0);
    EXPECT_EQ(meldungen.filter(QStringLiteral("0998")).isEmpty(), false) << meldungen.join(u'\n').toStdString();
    ASSERT_FALSE(waehrendDesLesens.isEmpty()) << meldungen.join(u'\n').toStdString();
    for (const QString& w : waehrendDesLesens)
        EXPECT_EQ(w, QStringLiteral("Es läuft bereits ein Journalimport."));
    EXPECT_TRUE(danachFrei) << danachGrund.toStdString();
    EXPECT_TRUE(meldungen.filter(QStringLiteral("noch nicht verfügbar")).isEmpty()) << meldungen.join(u'\n').toStdString();
    EXPECT_EQ(meldungen.filter(QStringLiteral("Beendet: Import")).size(), 2) << meldungen.join(u'\n').toStdString();
}

} // namespace
