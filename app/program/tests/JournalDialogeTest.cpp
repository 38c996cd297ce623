// The merchandise system's booking file taken over through "Extras > Import > Sonstige >
// DosVoZi-Überleitung" of the program the first start made: the vouchers posted with the run's
// messages in the dialog's log, each account's balance moved by the sums computed here from the
// lines written, the clean file deleted, and "Rückgängig" taking this run's vouchers back while
// the copy from before the run takes the file's name.

#include "app/program/tests/ErsterMonat.h"

#include "app/bookingimport/JournalVoziDialog.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace {

// A line of the merchandise format: date; document type; number; voucher key; debit; credit;
// gross; VAT; rate; text; invoice number; invoice date; net days; discount days; discount rate;
// cost centre.
QByteArray voziZeile(const QDate& tag, const char* art, const char* nr, const char* id, const char* soll, const char* haben,
                     const char* brutto, const char* mwst, const char* prozent, const char* text)
{
    const QStringList f {tag.toString(QStringLiteral("dd.MM.yyyy")), QString::fromLatin1(art), QString::fromLatin1(nr),
                         QString::fromLatin1(id), QString::fromLatin1(soll), QString::fromLatin1(haben), QString::fromLatin1(brutto),
                         QString::fromLatin1(mwst), QString::fromLatin1(prozent), QString::fromUtf8(text), QString(), QString(),
                         QString(), QString(), QString(), QString()};
    return StrToAnsi(f.join(u';')) + "\r\n";
}

} // namespace

class JournalDialoge : public ErsterTag { };

TEST_F(JournalDialoge, AMerchandiseFileIsTakenOverWithItsLogAndTheRunIsUndone)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("vozi"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/AR0301.dat");
    const char* konten[] = {"2800", "4000", "5000"};
    std::map<QString, Currency> vorher, nachImport, nachUndo;
    QStringList log;
    bool rueckgaengigNachStart = false, rueckgaengigAmAnfang = true, dateiNachImport = true;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate monat = AktBuchungsJahr->LVon_Datum().ToDate();
                  // A sale of 120.00 with 20.00 VAT, a purchase of 600.01 whose 20 % the rate gives.
                  QByteArray inhalt = voziZeile(monat.addDays(14), "AR", "26001", "1", "2800", "4000", "120,00", "20,00", "20", "Verkauf");
                  inhalt += voziZeile(monat.addDays(17), "ER", "26002", "2", "5000", "2800", "600,01", "", "20", "Wareneinkauf");
                  qktest::writeAll(datei, inhalt);
                  qktest::writeAll(ordner + QStringLiteral("/AR0301.bak"), "vorher\r\n");
                  for (const char* k : konten)
                      vorher[QString::fromLatin1(k)] = saldo(k);

                  ui.services.ExpectModal(QStringLiteral("fmVoziUebernahme"), [&](TFormBase* f) {
                      auto* d = dynamic_cast<TfmVoziUebernahme*>(f);
                      ASSERT_NE(d, nullptr);
                      rueckgaengigAmAnfang = d->nbDelete->isEnabled();
                      d->edFileName->setText(datei);
                      QTest::mouseClick(d->nbOK, Qt::LeftButton);
                      QApplication::processEvents();
                      log = d->edLog->toPlainText().split(u'\n');
                      rueckgaengigNachStart = d->nbDelete->isEnabled();
                      dateiNachImport = QFileInfo::exists(datei);
                      for (const char* k : konten)
                          nachImport[QString::fromLatin1(k)] = saldo(k);
                      QTest::mouseClick(d->nbDelete, Qt::LeftButton);
                      QApplication::processEvents();
                      for (const char* k : konten)
                          nachUndo[QString::fromLatin1(k)] = saldo(k);
                      EXPECT_FALSE(d->nbDelete->isEnabled()) << "one undo per run";
                      QTest::mouseClick(d->nbCancel, Qt::LeftButton);
                  });
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("&Sonstige"),
                               QStringLiteral("DosVoZi-&Überleitung")});
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
              }),
              0);
    EXPECT_FALSE(rueckgaengigAmAnfang) << "nothing to undo before a run";
    EXPECT_TRUE(rueckgaengigNachStart);
    EXPECT_EQ(log.filter(QStringLiteral("Beendet: Import")).size(), 1) << log.join(u'\n').toStdString();
    EXPECT_FALSE(dateiNachImport) << "a clean import deletes its file";
    // Computed apart: the bank +120.00 - 600.01, the revenue -100.00, the purchase 600.01 less
    // its 20 % of 100.00 (600.01 * 20 / 120 = 100.0017, to the cent).
    EXPECT_EQ(nachImport["2800"] - vorher["2800"], Currency::FromString(QStringLiteral("-480.01")));
    EXPECT_EQ(nachImport["4000"] - vorher["4000"], Currency::FromString(QStringLiteral("-100")));
    EXPECT_EQ(nachImport["5000"] - vorher["5000"], Currency::FromString(QStringLiteral("500.01")));
    for (const char* k : konten)
        EXPECT_EQ(nachUndo[QString::fromLatin1(k)], vorher[QString::fromLatin1(k)]) << k << ": the undo takes the run back";
    EXPECT_EQ(qktest::readAll(datei), QByteArray("vorher\r\n")) << "the copy from before the run takes the file's name";
}

// The merchandise system's own document type codes come through the value translations the
// installation ships ("Import/DOSIMP/VOZI.INI", section [Belegart]): "RE" is posted as an
// outgoing invoice "AR", "GS" as a credit note "GU"; a code the file does not translate stays and
// must name a document type of the client.
TEST_F(JournalDialoge, TheShippedValueTranslationsGiveTheMerchandiseCodesTheClientsDocumentTypes)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("vozi"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/AR0401.dat");
    QString ini, artRE, artGS;
    Currency erloesVorher, erloesNachher;
    QStringList log;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ini = JournalVoziDialog::VoziIni();
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate monat = AktBuchungsJahr->LVon_Datum().ToDate();
                  QByteArray inhalt = voziZeile(monat.addDays(3), "RE", "27001", "1", "2800", "4000", "240,00", "40,00", "20", "Verkauf");
                  inhalt += voziZeile(monat.addDays(4), "GS", "27002", "2", "4000", "2800", "60,00", "10,00", "20", "Gutschrift");
                  inhalt += voziZeile(monat.addDays(5), "XY", "27003", "3", "2800", "4000", "12,00", "2,00", "20", "Unbekannt");
                  qktest::writeAll(datei, inhalt);
                  erloesVorher = saldo("4000");
                  ui.services.ExpectModal(QStringLiteral("fmVoziUebernahme"), [&](TFormBase* f) {
                      auto* d = dynamic_cast<TfmVoziUebernahme*>(f);
                      ASSERT_NE(d, nullptr);
                      d->edFileName->setText(datei);
                      QTest::mouseClick(d->nbOK, Qt::LeftButton);
                      QApplication::processEvents();
                      log = d->edLog->toPlainText().split(u'\n');
                      QTest::mouseClick(d->nbCancel, Qt::LeftButton);
                  });
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("&Sonstige"),
                               QStringLiteral("DosVoZi-&Überleitung")});
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  erloesNachher = saldo("4000");
                  for (auto [nr, art] : {std::pair {"27001", &artRE}, std::pair {"27002", &artGS}}) {
                      TJournalHeader h;
                      h.GetPB()->SetStatusFilter({4, 9});
                      for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
                          if (h.LBelegnummer().trimmed() == QLatin1String(nr)) {
                              TBaseBelegart b;
                              *art = LiesID(b, h.fBelegart_ID) ? b.LBezeichnung().trimmed() : QStringLiteral("?");
                          }
                  }
              }),
              0);
    ASSERT_FALSE(ini.isEmpty()) << "the installation ships its value translations";
    EXPECT_TRUE(ini.endsWith(QStringLiteral("/Import/DOSIMP/VOZI.INI"), Qt::CaseInsensitive)) << ini.toStdString();
    EXPECT_EQ(artRE, QStringLiteral("AR"));
    EXPECT_EQ(artGS, QStringLiteral("GU"));
    // The revenue: 200.00 net of the invoice less 50.00 net of the credit note, computed apart.
    EXPECT_EQ(erloesNachher - erloesVorher, Currency::FromString(QStringLiteral("-150.00")));
    EXPECT_EQ(log.filter(QStringLiteral("Belegart \"XY\" nicht gefunden")).size(), 1) << log.join(u'\n').toStdString();
}
