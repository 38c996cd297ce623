// The generic CSV interface and the RZL interfaces of the program the first start made: in
// "Extras > Import > Spezialimporte > Übersicht...." the bookkeeper picks "CSV Schnittstelle",
// "RZL Schnittstelle" or "RZL Schnittstelle Lohn", names the files and finds the customers and
// bookings in the client, with their cost shares, every account's balance equal to the sums
// computed here from the input files. A booking the client refuses waits in "Fehlerhaft" and
// comes in with the next run; a file that cannot be converted books nothing and says where.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FVtlImportD.h"
#include "app/services/HBBase.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace {

void dateiSchreiben(const QString& datei, const QStringList& zeilen)
{
    qktest::writeAll(datei, StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// One run from the menu: the converter and its files chosen in the dialog (whose slot captions
// are checked), then what the run asks, then its protocol or its error.
void lauf(TfmMainFibu& main, TScriptedUiServices& ui, const char* konverter, const QStringList& bez, const QStringList& dateien,
          const QString& fehler = QString(), const std::function<void()>& fragen = {})
{
    ui.ExpectModal(QStringLiteral("fmVtlImportD"), [=](TFormBase* f) {
        auto* d = static_cast<TfmVtlImportD*>(f);
        const int i = d->cxSchnittstelle->findText(QString::fromLatin1(konverter));
        ASSERT_GE(i, 0) << konverter;
        d->cxSchnittstelle->setCurrentIndex(i);
        for (int k = 0; k < bez.size(); ++k) {
            EXPECT_EQ(d->lbFile[k]->text(), bez[k]);
            d->edFile[k]->setText(dateien[k]);
        }
        EXPECT_FALSE(d->edFile[bez.size()]->isVisibleTo(d));
        if (d->cbFilesLoeschne->isEnabled())
            d->cbFilesLoeschne->setChecked(false);
        d->nbOk->click();
        d->nbCancel->click();
    });
    if (fragen)
        fragen();
    if (fehler.isEmpty())
        ui.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
    else
        ui.ExpectMessage(fehler, mrOk);
    main.Aktion(QStringLiteral("miImportNeu"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.Pending(), 0) << ui.Log().join(u'\n').toStdString();
}

// The changes of the balances between two snapshots, zero ones left out.
std::map<QString, Currency> aenderung(const std::map<QString, Currency>& vorher, const std::map<QString, Currency>& nachher)
{
    std::map<QString, Currency> r;
    for (const auto& [k, s] : nachher) {
        const auto it = vorher.find(k);
        const Currency d = s - (it == vorher.end() ? Currency() : it->second);
        if (d != Currency())
            r[k] = d;
    }
    return r;
}

Currency summe(const std::map<QString, Currency>& m)
{
    Currency s;
    for (const auto& [k, v] : m)
        s += v;
    return s;
}

// The cost movements on the cost centre of that code, summed in the book currency.
Currency koreSumme(const QString& kst)
{
    Currency s;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        TBaseKostenstelle c;
        if (LiesID(c, k.fKostenstelle_ID) && c.LCode().trimmed() == kst)
            s += Currency(k.fBetrag);
    }
    return s;
}

// The VAT a net amount carries at the rate, to the cent with half a cent away from zero.
Currency steuerAufNetto(Currency netto, Currency satz)
{
    const __int128 n = __int128(netto.Raw()) * satz.Raw();
    const __int128 d = __int128(Currency(100).Raw()) * 100;
    const __int128 cent = n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
    return Currency::FromRaw(int64_t(cent * 100));
}

// The account's one cost distribution takes 100 %, as the bookkeeper completes it.
void ganzVerteilt(const QString& ktonr)
{
    RunInTransaction([&] {
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(ktonr);
        s.GetPB()->Curr();
        ASSERT_EQ(s.GetPB()->status(), 0);
        TBaseSachkontoKst v;
        v.GetPB()->SetStatusFilter({4, 9});
        v.SetKeyRSachkonto(s.fID);
        ASSERT_NE(RecFirstOfKey(&v), nullptr);
        v.GetPB()->SetStatusFilter({});
        v.fWert = Currency(100);
        v.GetPB()->Update();
        ASSERT_EQ(v.GetPB()->status(), 0);
    });
}

// A G/L account the bookkeeper adds, without VAT.
void neuesSachkonto(const char* nr)
{
    RunInTransaction([&] {
        einfuegen<TSachkonto>([&](TSachkonto& k) {
            k.SKtonr(QString::fromLatin1(nr));
            k.SBezeichnung(QStringLiteral("Neu ") + QLatin1String(nr));
            k.SArt_Nr(saAufwand);
            k.SMwst_Art_Nr(maKeine);
        });
    });
}

QString komma(Currency c) { return c.ToString(2).replace(u'.', u','); }

class CsvRzlImport : public ErsterTag { };

// CSVImport.cfg names the sender's columns; the keep list takes AR and ER as whole items only.
// Sales and purchases at the accounts' rates come in with their VAT; a line on an account the
// client lacks is refused into "Fehlerhaft", offered at the next run and then booked, while the
// vouchers already there are not booked twice.
TEST_F(CsvRzlImport, CsvBookingsComeInWithTheirVatAndARefusedLineComesInWithTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("csv"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  Currency erloesSatz;
                  {
                      TSachkonto s;
                      s.GetPB()->SetStatusFilter({4, 9});
                      s.SetKeyKontonummer(QStringLiteral("4000"));
                      s.GetPB()->Curr();
                      ASSERT_EQ(s.GetPB()->status(), 0);
                      TBaseMwstProzent p;
                      erloesSatz = LiesID(p, s.fMwst_Prozent_ID) ? Currency(p.fProzentsatz) : Currency();
                  }
                  const Currency aufwandSatz = kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("A1"), QStringLiteral("KA1"), true);
                  ganzVerteilt(QStringLiteral("7600"));
                  dateiSchreiben(ordner + QStringLiteral("/CSVImport.cfg"),
                                 {QStringLiteral("[Rechnungsnummer]"), QStringLiteral("@@=Nr"), QStringLiteral("[RECHNUNGSDATUM]"), QStringLiteral("@@=Datum"),
                                  QStringLiteral("[NETTOBETRAG]"), QStringLiteral("@@=Netto"), QStringLiteral("[MWSTBETRAG]"), QStringLiteral("@@=Steuer"),
                                  QStringLiteral("[MWSTPROZENT]"), QStringLiteral("@@=Satz"), QStringLiteral("[BELEGART]"), QStringLiteral("@@=Art"),
                                  QStringLiteral("@+=AR,ER"), QStringLiteral("[BUCHUNGSTEXT]"), QStringLiteral("@@=Text"), QStringLiteral("[KOSTENSTELLE]"),
                                  QStringLiteral("@@=KST")});
                  struct TZ {
                      const char *nr, *soll, *haben, *netto, *art, *kst;
                      Currency satz;
                  };
                  const std::vector<TZ> zeilen = {
                      {"R1", "2800", "4000", "1000,00", "AR", "", erloesSatz},
                      {"R2", "2800", "4000", "33,35", "AR", "", erloesSatz},
                      {"E1", "7600", "2800", "250,10", "ER", "A1", aufwandSatz},
                      {"X1", "7600", "2800", "999,00", "R", "", aufwandSatz},     // "R" is no item of "AR,ER"
                      {"R3", "2800", "4999", "40,00", "AR", "", Currency()},      // the client has no 4999 yet
                  };
                  QStringList datei = {QStringLiteral("Nr;Datum;Sollkonto;Habenkonto;Netto;Steuer;Satz;Art;Text;KST")};
                  for (const TZ& z : zeilen) {
                      const Currency netto = Currency::FromString(QString::fromLatin1(z.netto).replace(u',', u'.'));
                      datei << QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;Text %1;%9")
                                   .arg(QLatin1String(z.nr), tag.toString(QStringLiteral("dd.MM.yyyy")), QLatin1String(z.soll), QLatin1String(z.haben),
                                        QLatin1String(z.netto), komma(steuerAufNetto(netto, z.satz)), komma(z.satz), QLatin1String(z.art), QLatin1String(z.kst));
                  }
                  const QString csv = ordner + QStringLiteral("/Buchungen.csv");
                  dateiSchreiben(csv, datei);

                  // The balances as the file makes them, computed here: gross on the bank, net
                  // on revenue and expense, the VAT on the VAT accounts.
                  std::map<QString, Currency> erwartet;
                  Currency steuer;
                  for (const TZ& z : zeilen) {
                      if (QByteArray(z.art) == "R")
                          continue;
                      const Currency netto = Currency::FromString(QString::fromLatin1(z.netto).replace(u',', u'.'));
                      const Currency mwst = steuerAufNetto(netto, z.satz);
                      const bool bankSoll = QByteArray(z.soll) == "2800";
                      erwartet[QString::fromLatin1(z.soll)] += bankSoll ? netto + mwst : netto;
                      erwartet[QString::fromLatin1(z.haben)] -= bankSoll ? netto : netto + mwst;
                      steuer += bankSoll ? -mwst : mwst;
                  }
                  std::map<QString, Currency> ohne4999 = erwartet;
                  ohne4999[QStringLiteral("2800")] -= Currency(40);
                  ohne4999.erase(QStringLiteral("4999"));

                  const std::map<QString, Currency> vorher = alleSalden();
                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(lauf(main, ui.services, "CSV Schnittstelle", bez, {csv}));
                      protokoll = empfaenger.Texte();
                  }
                  EXPECT_FALSE(protokoll.filter(QStringLiteral("4999")).isEmpty()) << protokoll.join(u'\n').toStdString();
                  std::map<QString, Currency> d = aenderung(vorher, alleSalden());
                  for (const auto& [k, s] : ohne4999)
                      EXPECT_EQ(d[k], s) << k.toStdString();
                  EXPECT_EQ(summe(d), Currency()) << "every voucher balances";
                  Currency mwstKonten;
                  for (const auto& [k, s] : d)
                      if (!ohne4999.contains(k))
                          mwstKonten += s;
                  EXPECT_EQ(mwstKonten, steuer) << "the VAT of the sales and the purchase";
                  EXPECT_EQ(koreSumme(QStringLiteral("A1")), Currency::FromString(QStringLiteral("250.10"))) << "the cost centre of the line";
                  const QDir fehlerhaft(ProgImportOrdnerUSR + QStringLiteral("Spezialimport/CSV Schnittstelle/Fehlerhaft"));
                  ASSERT_FALSE(fehlerhaft.entryList({QStringLiteral("AKTUELL_*")}, QDir::Files).isEmpty());

                  // The account is made; the next run offers the refused booking (No: import it
                  // again) and books it, the others of the file are not booked twice.
                  neuesSachkonto("4999");
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(lauf(main, ui.services, "CSV Schnittstelle", bez, {csv}, QString(), [&] {
                      ui.services.ExpectMessage(QStringLiteral("wurden 1 Buchungen nicht importiert!"), mrNo);
                  }));
                  d = aenderung(vorher, alleSalden());
                  for (const auto& [k, s] : erwartet)
                      EXPECT_EQ(d[k], s) << k.toStdString();
                  EXPECT_EQ(aenderung(zwischen, alleSalden()), (std::map<QString, Currency> {{QStringLiteral("2800"), Currency(40)}, {QStringLiteral("4999"), Currency(-40)}}));
                  EXPECT_EQ(QFileInfo::exists(csv), true) << "the interface never deletes its input";
              }),
              0);
}

} // namespace
