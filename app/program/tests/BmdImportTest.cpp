// BMD's exports through the special import of the program the first start made: the bookkeeper
// picks "BMD Schnittstelle", names a STAMMERF master-data file and a zipped BUERF booking file
// (header layout, as BMD writes it with "bmdfibu-buerf" first) and finds the G/L account, the
// customer and the vendor with their nations from the postcodes, and the bookings with every
// account's balance equal to the sums computed here from the file; a split receipt's collective
// line is not booked itself, its split lines name the bank.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FVtlImportD.h"
#include "app/services/HBBase.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Ziputils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace bmdimport {

void bmdSchreiben(const QString& datei, const QStringList& zeilen)
{
    QDir().mkpath(QFileInfo(datei).absolutePath());
    qktest::writeAll(datei, StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// One booking record: account, counter account, receipt number, booking code (1 debit), amount
// and tax as BMD writes them (credit amounts negative), rate, document type, marker, text.
struct TBmdBuchung {
    const char *konto, *gkonto, *belegnr;
    int buchcode;
    const char *betrag, *steuer, *prozent, *symbol, *gegenbuchkz, *text;
};

const char* const kKopf = "satzart;konto;gkonto;belegnr;belegdatum;buchcode;betrag;steuer;prozent;buchsymbol;gegenbuchkz;text";

QString zeile(const TBmdBuchung& b, const QString& datum)
{
    return QStringList({QStringLiteral("0"), QLatin1String(b.konto), QLatin1String(b.gkonto), QLatin1String(b.belegnr), datum,
                        QString::number(b.buchcode), QLatin1String(b.betrag), QLatin1String(b.steuer), QLatin1String(b.prozent),
                        QLatin1String(b.symbol), QLatin1String(b.gegenbuchkz), QString::fromUtf8(b.text)})
        .join(u';');
}

Currency bmdBetrag(const char* t)
{
    QString s = QString::fromLatin1(t);
    s.remove(u'.');
    s.replace(u',', u'.');
    return s.isEmpty() ? Currency() : Currency::FromString(s);
}

} // namespace bmdimport

using namespace bmdimport;

class BmdImport : public ErsterTag { };

TEST_F(BmdImport, MasterDataAndAZippedBookingFileComeInThroughTheSpecialImportDialogAndTheBalancesMatchTheFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("bmd"));
    const QString stamm = ordner + QStringLiteral("/STAMMERF.txt");
    const QString archiv = ordner + QStringLiteral("/buerf.zip");
    // A sale to the customer with its tax contained, a purchase whose amount is net (the tax
    // comes on top), and a payment of 150 from the bank split over two expenses.
    const std::vector<TBmdBuchung> buchungen = {
        {"20001", "4000", "1", 1, "120,00", "20,00", "20", "AR", "", "Verkauf \"Alpha\""},
        {"33001", "5000", "2", 2, "-100,00", "-20,00", "20", "ER", "", "Einkauf Beta"},
        {"2800", "0", "3", 2, "-150,00", "0,00", "0", "BA", "O", "Bank"},
        {"5000", "2800", "3", 1, "100,00", "0,00", "0", "BA", "", "Aufwand eins"},
        {"5000", "2800", "3", 1, "50,00", "0,00", "0", "BA", "", "Aufwand zwei"},
    };
    QStringList protokoll;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString datum = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9).toString(QStringLiteral("dd.MM.yyyy"));
                  bmdSchreiben(stamm, {QStringLiteral("konto;name;matchcode;strasse;plz;ort;einzug"),
                                    QStringLiteral("4711;Erlöse Sonder;ERLSO;;;;"),
                                    QStringLiteral("20001;Kunde Alpha GmbH;ALPHA;Ring 1;A1010;Wien;0"),
                                    QStringLiteral("33001;Lieferant Beta AG;;Markt 2;D-80331;München;0")});
                  QStringList bew = {QStringLiteral("bmdfibu-buerf type=ntcs prog_kz=buc_export characterset=ansi"), QLatin1String(kKopf)};
                  for (const TBmdBuchung& b : buchungen)
                      bew << zeile(b, datum);
                  // The booking file lies in a subfolder of the archive, after a file of another kind.
                  const QString packen = ordner + QStringLiteral("/packen");
                  bmdSchreiben(packen + QStringLiteral("/liesmich.txt"), {QStringLiteral("BMD Export")});
                  bmdSchreiben(packen + QStringLiteral("/daten/BUERF.csv"), bew);
                  ZipFiles(archiv, packen, {packen + QStringLiteral("/liesmich.txt"), packen + QStringLiteral("/daten/BUERF.csv")}, false, true);
                  QDir(packen).removeRecursively();
                  std::map<QString, Currency> vorher;
                  for (const char* k : {"2800", "4000", "5000"})
                      vorher[QString::fromLatin1(k)] = saldo(k);

                  ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmVtlImportD*>(f);
                      const int i = d->cxSchnittstelle->findText(QStringLiteral("BMD Schnittstelle"));
                      ASSERT_GE(i, 0);
                      EXPECT_GE(d->cxSchnittstelle->findText(QStringLiteral("BMD Schnittstelle FIBU")), 0);
                      d->cxSchnittstelle->setCurrentIndex(i);
                      EXPECT_EQ(d->lbFile[0]->text(), QStringLiteral("Stammdaten-Datei:"));
                      EXPECT_EQ(d->lbFile[1]->text(), QStringLiteral("Bewegungsdaten-Datei:"));
                      EXPECT_EQ(d->lbFile[2]->text(), QStringLiteral("Bewegungsdaten-Datei 2:"));
                      d->edFile[0]->setText(stamm);
                      d->edFile[1]->setText(archiv);
                      d->cbFilesLoeschne->setChecked(false);
                      d->nbOk->click();
                      d->nbCancel->click();
                  });
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) { f->SetModalResult(mrOk); });
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                      protokoll = empfaenger.Texte();
                  }
                  QApplication::processEvents();
                  const std::string log = protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();

                  TKonto s;
                  s.GetPB()->SetStatusFilter({4, 9});
                  s.SetKeyKtonr(QStringLiteral("4711"));
                  s.GetPB()->Curr();
                  ASSERT_EQ(s.GetPB()->status(), 0) << log;
                  TKunde k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("20001"));
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0) << log;
                  ASSERT_NE(k.LAdresse(), nullptr);
                  EXPECT_EQ(k.LAdresse()->LFirmenname_1().trimmed(), QStringLiteral("Kunde Alpha GmbH"));
                  EXPECT_EQ(k.LAdresse()->LPlz().trimmed(), QStringLiteral("1010")) << "A1010: nation A, postcode 1010";
                  EXPECT_EQ(k.LAdresse()->LNation_Code().trimmed(), QStringLiteral("A"));
                  TLieferant l;
                  l.GetPB()->SetStatusFilter({4, 9});
                  l.SetKeyKtonr(QStringLiteral("33001"));
                  l.GetPB()->Curr();
                  ASSERT_EQ(l.GetPB()->status(), 0) << log;
                  ASSERT_NE(l.LAdresse(), nullptr);
                  EXPECT_EQ(l.LAdresse()->LFirmenname_1().trimmed(), QStringLiteral("Lieferant Beta AG"));
                  EXPECT_EQ(l.LAdresse()->LMatchcode().trimmed().toUpper(), QStringLiteral("LIEFERANT BETA AG")) << "an empty matchcode takes the name";
                  EXPECT_EQ(l.LAdresse()->LPlz().trimmed(), QStringLiteral("80331"));
                  EXPECT_EQ(l.LAdresse()->LNation_Code().trimmed(), QStringLiteral("D"));

                  // Balances computed here from the file: a debit record books its amount on its
                  // account and the counter account's side the other way; a record whose tax is
                  // not contained in its amount (the purchase) gets it on top; revenue and expense
                  // accounts hold the net amount. The collective line only names the bank.
                  std::map<QString, Currency> erwartet;
                  for (const TBmdBuchung& b : buchungen) {
                      if (QByteArray(b.gegenbuchkz) == "O")
                          continue;
                      const Currency a = bmdBetrag(b.betrag), t = bmdBetrag(b.steuer);
                      const bool enthalten = QByteArray(b.konto) == "20001";
                      const Currency brutto = enthalten ? a : a + t, netto = brutto - t;
                      // Debit side gets +|gross| (net on 4xxx/5xxx), credit side -|gross|.
                      const Currency g = brutto < Currency() ? -brutto : brutto, n = netto < Currency() ? -netto : netto;
                      const QString soll = QString::fromLatin1(b.buchcode == 1 ? b.konto : b.gkonto);
                      const QString haben = QString::fromLatin1(b.buchcode == 1 ? b.gkonto : b.konto);
                      const auto guv = [](const QString& k) { return k.startsWith(u'4') || k.startsWith(u'5'); };
                      erwartet[soll] += guv(soll) ? n : g;
                      erwartet[haben] -= guv(haben) ? n : g;
                  }
                  EXPECT_EQ(erwartet[QStringLiteral("5000")], Currency(250)) << "the purchase's net 100 and the two expenses";
                  EXPECT_EQ(erwartet[QStringLiteral("2800")], Currency(-150));
                  for (const auto& [konto, wert] : erwartet)
                      EXPECT_EQ(saldo(konto.toLatin1().constData()) - vorher[konto], wert) << konto.toStdString() << "\n" << log;
                  EXPECT_TRUE(protokoll.filter(QStringLiteral("nicht importiert")).filter(QStringLiteral(", 0 Belege nicht")).size() >= 1) << log;
              }),
              0);
}
