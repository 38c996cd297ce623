// BMD's exports through the special import of the program the first start made: the bookkeeper
// picks "BMD Schnittstelle", names a STAMMERF master-data file and a zipped BUERF booking file
// (header layout, as BMD writes it with "bmdfibu-buerf" first) and finds the G/L account, the
// customer and the vendor with their nations from the postcodes, and the bookings with every
// account's balance equal to the sums computed here from the file; a split receipt's collective
// line is not booked itself, its split lines name the bank; the inputs are deleted as asked.

#include "app/program/tests/ErsterMonat.h"

#include "datamodel/records/DMandantKlGeo.h"

#include "app/bookingimport/KoreImportZeile.h"
#include "app/converters/FVtlImportD.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/services/HBBase.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Ziputils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/services/InTransaction.h"
#include "tests/RecordingDesktop.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include <map>

#include <zip.h>

using namespace erstermonat;

namespace bmdimport {

using F = TVtlBewImpLine;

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

// What a conversion wrote: the J lines by their fields, and every line's record type in order.
struct TJournal {
    std::vector<TVtlBewImpLine> j;
    QStringList arten;
    QStringList k;
};

TJournal journalLesen(const QString& datei)
{
    TJournal r;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    for (QByteArray z : f.readAll().split('\n')) {
        if (z.endsWith('\r'))
            z.chop(1);
        if (z.isEmpty())
            continue;
        r.arten << QString(QLatin1Char(z[0]));
        if (z.startsWith('J'))
            r.j.push_back(TVtlBewImpLine::FromString(AnsiToStr(z)));
        else if (z.startsWith('K'))
            r.k << AnsiToStr(z);
    }
    return r;
}

// The registered converter on the files of its slots, converted as the dialog's run converts
// them (before the importers); the work folder its own.
std::unique_ptr<TBaseVtlImportConverter> konvertieren(const QString& ordner, const QStringList& dateien)
{
    auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("BMD Schnittstelle"));
    EXPECT_NE(k, nullptr);
    if (!k)
        return k;
    k->InitImportFileConfigs();
    for (int i = 0; i < dateien.size(); ++i)
        k->SetInputFileName(i, dateien[i]);
    k->SetTmpOutputDir(ordner + QStringLiteral("/tmp"));
    k->ConvertFiles();
    return k;
}

QString alsText(Currency c) { return TVtlImportBaseLine::BetragText(c); }

// The G/L account of the bank 2800 the first start's chart has (0 when it has none).
int32_t bankID()
{
    TSachkonto bank;
    bank.GetPB()->SetStatusFilter({4, 9});
    bank.SetKeyKontonummer(QStringLiteral("2800"));
    bank.GetPB()->Curr();
    return bank.GetPB()->status() == 0 ? bank.fID : 0;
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
        {"33002", "5000", "2", 2, "-100,00", "-20,00", "20", "ER", "", "Einkauf Gamma"},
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
                                    QStringLiteral("33001;Lieferant Beta AG;;Markt 2;D-80331;München;0"),
                                    QStringLiteral("33002;Lieferant Gamma KG;GAMMA;Platz 3;A5020;Salzburg;0")});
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
                      d->cbFilesLoeschne->setChecked(true);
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

                  // The inputs go after their imports went through: the archive itself, not what
                  // was unpacked of it, and the master-data file after the vendors.
                  EXPECT_FALSE(QFileInfo::exists(archiv));
                  EXPECT_FALSE(QFileInfo::exists(stamm));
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
                  // Its nation is its VAT nation too: a purchase with domestic input VAT is booked on
                  // the Austrian vendor.
                  TNation deutschland;
                  deutschland.GetPB()->SetStatusFilter({4, 9});
                  deutschland.SetKeyISOCode(QStringLiteral("DE"));
                  deutschland.GetPB()->Curr();
                  ASSERT_EQ(deutschland.GetPB()->status(), 0);
                  EXPECT_EQ(int32_t(l.fMwst_Nation_ID), int32_t(deutschland.fID));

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

                  // The cash book's payment of the sale names its receipt number: the conversion
                  // takes the customer's open item of that receipt, its number and date, as the
                  // client holds them.
                  TKonto kunde;
                  kunde.GetPB()->SetStatusFilter({4, 9});
                  kunde.SetKeyKtonr(QStringLiteral("20001"));
                  kunde.GetPB()->Curr();
                  ASSERT_EQ(kunde.GetPB()->status(), 0);
                  TBaseOPHeader op;
                  op.GetPB()->SetStatusFilter({4, 9});
                  for (op.GetPB()->First(); op.GetPB()->status() == 0 && op.fKonto_ID != kunde.fID; op.GetPB()->Next()) { }
                  ASSERT_EQ(op.GetPB()->status(), 0) << "the sale left the customer an open item";
                  const QString kasse = ordner + QStringLiteral("/kassa/BUERFKA");
                  bmdSchreiben(kasse, {QStringLiteral("satzart;konto;gkonto;belegnr;belegdatum;buchcode;betrag;steuer;prozent;buchsymbol;extbelegnr;text"),
                                       QStringLiteral("0;20001;2800;K1;%1;2;-120,00;0;0;KA;1;Zahlung Alpha")
                                           .arg(AktBuchungsJahr->LVon_Datum().ToDate().addDays(20).toString(QStringLiteral("dd.MM.yyyy")))});
                  auto konv = konvertieren(ordner + QStringLiteral("/kassa"), {QString(), QString(), kasse});
                  const TJournal kj = journalLesen(ordner + QStringLiteral("/kassa/tmp/Journal_KA.txt"));
                  ASSERT_EQ(kj.j.size(), 1u);
                  EXPECT_EQ(kj.j[0].Wert(F::Rechnungsnummer), op.LOP_Nummer().trimmed());
                  EXPECT_EQ(kj.j[0].Wert(F::Rechnungsdatum), op.LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
                  EXPECT_EQ(kj.j[0].Wert(F::Rechnungsdatum), datum) << "the sale's date, not the payment's";
              }),
              0);
}


// The booking conversion's rules, each on a file of its own written here: which amounts are gross
// and which get their tax on top, a tax rate of 88 and the tax code 48, a split receipt whose
// collective line is not written, reclassifications held back to the end with "_", the account
// filter comparing whole items, cost lines, the account translation, and the files it refuses.
TEST_F(BmdImport, TheBookingConversionWritesWhatTheRecordsMeanAndRefusesWhatItCannotRead)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString datum = AktBuchungsJahr->LVon_Datum().ToDate().addDays(4).toString(QStringLiteral("dd.MM.yyyy"));
                  // The client's own account "04711": a file's "4711" means it.
                  TSachkonto sk;
                  RunInTransaction([&] {
                      sk.Init();
                      sk.SKtonr(QStringLiteral("04711"));
                      sk.SBezeichnung(QStringLiteral("Sonderaufwand"));
                      sk.SArt_Nr(saAufwand);
                      sk.SMwst_Art_Nr(maKeine);
                      sk.GetPB()->Insert();
                  });
                  ASSERT_EQ(sk.GetPB()->status(), 0);
                  int fall = 0;
                  const auto datei = [&](const QStringList& zeilen, const QStringList& cfg = {}) {
                      const QString o = tmp.file(QStringLiteral("fall%1").arg(++fall));
                      bmdSchreiben(o + QStringLiteral("/BUERF.csv"), QStringList({QStringLiteral("bmdfibu-buerf type=ntcs characterset=ansi"),
                                                                                 QStringLiteral("satzart;konto;gkonto;belegnr;belegdatum;buchcode;betrag;steuer;prozent;buchsymbol;gegenbuchkz;verbuchkz;steuercode;kost;kore-betrag;text")})
                                                                         + zeilen);
                      if (!cfg.isEmpty())
                          bmdSchreiben(o + QStringLiteral("/BMD.cfg"), QStringList({QStringLiteral("[Default]")}) + cfg);
                      return o;
                  };
                  const auto z = [&](const char* rest) { return QString::fromUtf8(rest).replace(QStringLiteral("DATUM"), datum); };
                  const auto lauf = [&](const QString& o) {
                      auto k = konvertieren(o, {QString(), o + QStringLiteral("/BUERF.csv")});
                      return journalLesen(o + QStringLiteral("/tmp/Journal.txt"));
                  };

                  // Gross and net: 120 holding its 20 stays 120; 100 with 20 on a vendor (the
                  // counter account shorter) is net and becomes 120; both with their tax.
                  {
                      const TJournal j = lauf(datei({z("0;20001;4000;1;DATUM;1;120,00;20,00;20;AR;;;;;;Verkauf"),
                                                     z("0;33001;5000;2;DATUM;2;-100,00;-20,00;20;ER;;;;;;Einkauf")}));
                      ASSERT_EQ(j.j.size(), 2u);
                      EXPECT_EQ(j.j[0].Wert(F::Soll_Konto), QStringLiteral("20001"));
                      EXPECT_EQ(j.j[0].Wert(F::Haben_Konto), QStringLiteral("4000"));
                      EXPECT_EQ(j.j[0].Wert(F::Brutto), alsText(Currency(120)));
                      EXPECT_EQ(j.j[0].Wert(F::Mwst), alsText(Currency(20)));
                      EXPECT_EQ(j.j[1].Wert(F::Soll_Konto), QStringLiteral("5000"));
                      EXPECT_EQ(j.j[1].Wert(F::Haben_Konto), QStringLiteral("33001"));
                      EXPECT_EQ(j.j[1].Wert(F::Brutto), alsText(Currency(120)));
                      EXPECT_EQ(j.j[1].Wert(F::Mwst), alsText(Currency(20)));
                  }
                  // Rate 88 means none; tax code 48 without tax gives delivery type "I" on both sides.
                  {
                      const TJournal j = lauf(datei({z("0;5000;2800;3;DATUM;1;50,00;0,00;88;KA;;;48;;;Bar")}));
                      ASSERT_EQ(j.j.size(), 1u);
                      EXPECT_EQ(j.j[0].Wert(F::Mwst_Prozent), alsText(Currency()));
                      EXPECT_EQ(j.j[0].Wert(F::Soll_KU_UID_Lieferart_Short), QStringLiteral("I"));
                      EXPECT_EQ(j.j[0].Wert(F::Haben_KU_UID_Lieferart_Short), QStringLiteral("I"));
                  }
                  // A split receipt: the collective bank line "O" without counter account is not
                  // written; its split lines are. A reclassification ("UB", listed in the options)
                  // comes after the receipt, its invoice number with "_".
                  {
                      const TJournal j = lauf(datei({z("0;2800;0;7;DATUM;2;-100,00;0,00;0;BA;O;;;;;Bank"),
                                                     z("0;5000;2800;7;DATUM;1;60,00;0,00;0;BA;;;;;;eins"),
                                                     z("0;5000;2800;7;DATUM;1;40,00;0,00;0;BA;;;;;;zwei"),
                                                     z("0;5000;4000;8;DATUM;1;5,00;0,00;0;UB;;;;;;Umbuchung"),
                                                     z("0;5000;2800;9;DATUM;1;1,00;0,00;0;BA;O;;;;;Neuer Beleg")},
                                                    {QStringLiteral("UmbuchungsBelegart=UB,XY")}));
                      ASSERT_EQ(j.j.size(), 3u) << j.arten.join(u' ').toStdString();
                      EXPECT_EQ(j.j[0].Wert(F::Brutto), alsText(Currency(60)));
                      EXPECT_EQ(j.j[1].Wert(F::Brutto), alsText(Currency(40)));
                      EXPECT_EQ(j.j[2].Wert(F::Belegart), QStringLiteral("UB"));
                      EXPECT_EQ(j.j[2].Wert(F::Rechnungsnummer), QStringLiteral("8_"));
                  }
                  // The account filter compares whole items: "280" is no filter of 2800, "5000" is.
                  {
                      const TJournal j = lauf(datei({z("0;4711;2800;10;DATUM;1;10,00;0,00;0;KA;;;;;;bleibt"),
                                                     z("0;5000;2800;11;DATUM;1;11,00;0,00;0;KA;;;;;;weg")},
                                                    {QStringLiteral("KontoFilter=280,5000")}));
                      ASSERT_EQ(j.j.size(), 1u);
                      EXPECT_EQ(j.j[0].Wert(F::Soll_Konto), QStringLiteral("04711")) << "4711 is the client's 04711";
                      EXPECT_EQ(j.j[0].Wert(F::Haben_Konto), QStringLiteral("2800"));
                  }
                  // Two cost lines follow their booking as K lines, the booking marked for them.
                  {
                      const TJournal j = lauf(datei({z("0;5000;2800;12;DATUM;1;30,00;0,00;0;KA;;;;;;Kosten"), z("1;;;;;;;;;;;;;0100;10,00;"),
                                                     z("1;;;;;;;;;;;;;0200;20,00;")},
                                                    {QStringLiteral("KstLaenge=5")}));
                      ASSERT_EQ(j.j.size(), 1u);
                      EXPECT_EQ(j.j[0].Wert(F::Kore_Zeilen), QStringLiteral("J"));
                      EXPECT_EQ(j.arten, QStringList({QStringLiteral("J"), QStringLiteral("K"), QStringLiteral("K")}));
                      ASSERT_EQ(j.k.size(), 2);
                      const QStringList k1 = j.k[0].split(u'\t'), k2 = j.k[1].split(u'\t');
                      EXPECT_EQ(KoreImportZeile::Wert(k1, KoreImportZeile::Kostenstelle), QStringLiteral("00100")) << "leading zeros off, padded to 5";
                      EXPECT_EQ(KoreImportZeile::Wert(k1, KoreImportZeile::Betrag), alsText(Currency(10)));
                      EXPECT_EQ(KoreImportZeile::Wert(k2, KoreImportZeile::Kostenstelle), QStringLiteral("00200"));
                      EXPECT_EQ(KoreImportZeile::Wert(k2, KoreImportZeile::Betrag), alsText(Currency(20)));
                  }
                  // An "LG" document type with the bank as its account completes the one-sided lines
                  // from its first line on, whatever their own type, each with a running number of its own.
                  RunInTransaction([&] {
                      const int32_t bank = bankID();
                      ASSERT_NE(bank, 0);
                      TBelegart b;
                      b.GetPB()->SetStatusFilter({4, 9});
                      int32_t id = 0;
                      for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
                          id = std::max(id, b.fID);
                      b.Init();
                      b.fID = id + 1;
                      b.fCode = b.LNextCode();
                      b.SBezeichnung(QStringLiteral("LG"));
                      b.SBeschreibung(QStringLiteral("Lieferungen"));
                      b.fSachkonto_ID = bank;
                      b.GetPB()->Insert();
                      ASSERT_EQ(b.GetPB()->status(), 0);
                  });
                  {
                      const TJournal j = lauf(datei({z("0;5000;0;19;DATUM;1;2,00;0,00;0;KA;;;;;;vorher"), z("0;20001;0;20;DATUM;1;30,00;0,00;0;LG;;;;;;Lieferung"),
                                                     z("0;4000;0;21;DATUM;2;-4,00;0,00;0;KA;;;;;;nachher")}));
                      ASSERT_EQ(j.j.size(), 3u);
                      EXPECT_EQ(j.j[0].Wert(F::Haben_Konto), QString()) << "before the first LG line nothing completes";
                      EXPECT_EQ(j.j[0].Wert(F::Lfnd_Nr), QStringLiteral("1"));
                      EXPECT_EQ(j.j[1].Wert(F::Soll_Konto), QStringLiteral("20001"));
                      EXPECT_EQ(j.j[1].Wert(F::Haben_Konto), QStringLiteral("2800"));
                      EXPECT_EQ(j.j[1].Wert(F::Lfnd_Nr), QStringLiteral("1"));
                      EXPECT_EQ(j.j[2].Wert(F::Soll_Konto), QStringLiteral("2800")) << "a credit line gets the bank as debit";
                      EXPECT_EQ(j.j[2].Wert(F::Haben_Konto), QStringLiteral("4000"));
                      EXPECT_EQ(j.j[2].Wert(F::Lfnd_Nr), QStringLiteral("2"));
                  }
                  // Refused with the file named: the fixed layout, and an amount that is no number.
                  {
                      const QString o = tmp.file(QStringLiteral("fest"));
                      bmdSchreiben(o + QStringLiteral("/BUERF"), {QStringLiteral("000000500000002800")});
                      try {
                          konvertieren(o, {QString(), o + QStringLiteral("/BUERF")});
                          ADD_FAILURE() << "a fixed-layout file was read";
                      } catch (const EConvertError& e) {
                          EXPECT_TRUE(QString::fromUtf8(e.what()).contains(o + QStringLiteral("/BUERF"))) << e.what();
                      }
                      const QString b = datei({z("0;5000;2800;13;DATUM;1;12x;0,00;0;KA;;;;;;kaputt")});
                      try {
                          konvertieren(b, {QString(), b + QStringLiteral("/BUERF.csv")});
                          ADD_FAILURE() << "a broken amount was read";
                      } catch (const EConvertError& e) {
                          EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("BUERF.csv Zeile 3"))) << e.what();
                      }
                  }
                  // Only the cash book's slot: one journal importer on "Journal_KA.txt".
                  {
                      const QString o = datei({z("0;5000;2800;14;DATUM;1;3,00;0,00;0;KA;;;;;;Kassa")});
                      auto k = konvertieren(o, {QString(), QString(), o + QStringLiteral("/BUERF.csv")});
                      ASSERT_EQ(k->GetVtlImportList().size(), 1u);
                      EXPECT_EQ(QFileInfo(k->GetVtlImportList()[0]->FileName).fileName(), QStringLiteral("Journal_KA.txt"));
                      EXPECT_EQ(journalLesen(o + QStringLiteral("/tmp/Journal_KA.txt")).j.size(), 1u);
                  }
              }),
              0);
}

// Zipped booking files: an archive without a CSV converts nothing and says so in the protocol;
// an entry that would land outside the unpacking folder is refused and nothing is unpacked.
TEST_F(BmdImport, AZipWithoutABookingFileIsReportedAndOneThatLeavesItsFolderIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  const QString o = tmp.file(QStringLiteral("zip"));
                  const auto packen = [&](const QString& archiv, const char* name) {
                      QDir().mkpath(o);
                      int err = 0;
                      zip_t* za = zip_open(QFile::encodeName(archiv).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
                      ASSERT_NE(za, nullptr);
                      static const char inhalt[] = "satzart;konto\r\n";
                      zip_source_t* src = zip_source_buffer(za, inhalt, sizeof(inhalt) - 1, 0);
                      ASSERT_GE(zip_file_add(za, name, src, ZIP_FL_OVERWRITE), 0);
                      ASSERT_EQ(zip_close(za), 0);
                  };
                  const QString ohne = o + QStringLiteral("/ohne.zip");
                  packen(ohne, "liesmich.txt");
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      auto k = konvertieren(o, {QString(), ohne});
                      EXPECT_TRUE(k->GetVtlImportList().empty());
                      protokoll = empfaenger.Texte();
                  }
                  EXPECT_EQ(protokoll.filter(QStringLiteral("ohne.zip: Das Archiv enthält keine CSV-Datei")).size(), 1) << protokoll.join(u'\n').toStdString();
                  const QString boese = o + QStringLiteral("/boese.zip");
                  packen(boese, "../../ausserhalb.csv");
                  EXPECT_ANY_THROW(konvertieren(o, {QString(), boese}));
                  EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath(QStringLiteral("ausserhalb.csv"))));
              }),
              0);
}

namespace bmdimport {

// The lines of an intermediate master-data file after its header, read back by their class.
template <class L>
std::map<QString, L> stammLesen(const QString& datei, const char* schluessel)
{
    std::map<QString, L> r;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QList<QByteArray> zeilen = f.readAll().split('\n');
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        QByteArray z = zeilen[i];
        if (z.endsWith('\r'))
            z.chop(1);
        if (z.isEmpty())
            continue;
        L l;
        l.SetasString(AnsiToStr(z));
        r.emplace(l.Get(QLatin1String(schluessel)), l);
    }
    return r;
}

} // namespace bmdimport

// The master-data conversion sorts the records by their account numbers into G/L accounts,
// vendors and customers, pads G/L accounts to the widest one, maps tax kinds and rates to the
// client's codes, takes nations from postcodes, three-letter codes and VAT ids, and marks the
// direct-debit customers.
TEST_F(BmdImport, MasterDataRecordsBecomeGLAccountsVendorsAndCustomersByTheirNumbers)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  const QString o = tmp.file(QStringLiteral("stamm"));
                  bmdSchreiben(o + QStringLiteral("/STAMMERF"),
                               {QStringLiteral("konto;name;name2;matchcode;plz;einzug;ust-pz;steuerart;klassifizierung;isonation;uidnr"),
                                QStringLiteral("480;Maschinen;;MASCH;;;;;1000;;"),
                                QStringLiteral("2800;Bank;Giro;BANK;;;;;;;"),
                                QStringLiteral("4000;Erlöse;DE;ERL;;;16;1;4000;;"),
                                QStringLiteral("33000;Lieferant Eins;;;A1010;;;;;;"),
                                QStringLiteral("3500000;Lieferant Zwei;;L2;;;;;;;"),
                                QStringLiteral("200001;Kunde Eins;;K1;;1;;;;DEU;"),
                                QStringLiteral("200002;Kunde Zwei;;K2;;0;;;;;EL123456789"),
                                QStringLiteral("0;Niemand;;;;;;;;;")});
                  bmdSchreiben(o + QStringLiteral("/BMD.cfg"), {QStringLiteral("[Default]"), QStringLiteral("EinzieherAnlegen=1")});
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      auto k = konvertieren(o, {o + QStringLiteral("/STAMMERF")});
                      ASSERT_EQ(k->GetVtlImportList().size(), 3u);
                      EXPECT_EQ(QFileInfo(k->GetVtlImportList()[0]->FileName).fileName(), QStringLiteral("Sachkonto.txt"));
                      EXPECT_EQ(QFileInfo(k->GetVtlImportList()[1]->FileName).fileName(), QStringLiteral("Kunde.txt"));
                      EXPECT_EQ(QFileInfo(k->GetVtlImportList()[2]->FileName).fileName(), QStringLiteral("Lieferant.txt"));
                  }
                  const auto sach = stammLesen<TVtlSachImpLine>(o + QStringLiteral("/tmp/Sachkonto.txt"), "Kontonummer");
                  ASSERT_EQ(sach.size(), 3u);
                  ASSERT_TRUE(sach.count(QStringLiteral("0480"))) << "padded to the four digits of the widest G/L account";
                  EXPECT_EQ(sach.at(QStringLiteral("0480")).Get(QStringLiteral("Kontoart_short")), QStringLiteral("0"));
                  EXPECT_EQ(sach.at(QStringLiteral("2800")).Get(QStringLiteral("Bezeichnung")), QStringLiteral("Bank Giro"));
                  const TVtlSachImpLine& erl = sach.at(QStringLiteral("4000"));
                  EXPECT_EQ(erl.Get(QStringLiteral("Kontoart_short")), QStringLiteral("1")) << "classification 4000: kind 4 > 2";
                  EXPECT_EQ(erl.Get(QStringLiteral("MwSt_Art_short")), QStringLiteral("2")) << "tax kind 1";
                  EXPECT_EQ(erl.GetInt(QStringLiteral("Mwst_Prozent_Code")), 4) << "16 %";
                  EXPECT_EQ(erl.Get(QStringLiteral("Hausfinanzamt_Nation")), QStringLiteral("D"));
                  EXPECT_EQ(erl.GetBetrag(QStringLiteral("Prozentsatz")), Currency(16));

                  const auto lief = stammLesen<TVtlStammLieferantenImpLine>(o + QStringLiteral("/tmp/Lieferant.txt"), "KTONR");
                  ASSERT_EQ(lief.size(), 2u);
                  EXPECT_EQ(lief.at(QStringLiteral("33000")).Get(QStringLiteral("NAT_KZ")), QStringLiteral("A"));
                  EXPECT_EQ(lief.at(QStringLiteral("33000")).Get(QStringLiteral("PLZ")), QStringLiteral("1010"));
                  EXPECT_EQ(lief.at(QStringLiteral("33000")).Get(QStringLiteral("MATCHCODE")), QStringLiteral("Lieferant Eins"));
                  EXPECT_TRUE(lief.count(QStringLiteral("3500000")));

                  const auto kunden = stammLesen<TVtlStammKundeImpLine>(o + QStringLiteral("/tmp/Kunde.txt"), "Kontonummer");
                  ASSERT_EQ(kunden.size(), 2u) << "account 0 is no record";
                  const TVtlStammKundeImpLine& k1 = kunden.at(QStringLiteral("200001"));
                  EXPECT_EQ(k1.Get(QStringLiteral("Zahlart_Short")), QStringLiteral("E"));
                  EXPECT_EQ(k1.Get(QStringLiteral("Nation_Code")), QStringLiteral("DE")) << "DEU";
                  const TVtlStammKundeImpLine& k2 = kunden.at(QStringLiteral("200002"));
                  EXPECT_EQ(k2.Get(QStringLiteral("Zahlart_Short")), QStringLiteral("O")) << "no direct debit while collections are asked for";
                  EXPECT_EQ(k2.Get(QStringLiteral("Nation_Code")), QStringLiteral("GR")) << "the VAT id's EL";
                  EXPECT_EQ(k2.Get(QStringLiteral("UID_Nation_ISO")), QStringLiteral("EL"));
              }),
              0);
}

// With "resortMode" the booking file is regrouped by receipt first: a collective line's splits
// take its account as counter account and the collective line goes; a record and a later group-2
// record of the negated amount become the latter against the former's account, under the
// regrouping document type; a receipt that does not add up is named and written all the same;
// records of a document type of "ResortFile2" come last; missing accounts are listed, shown and
// stop the run.
TEST_F(BmdImport, RegroupingRewritesReceiptsBeforeTheConversion)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(2);
                  const QString datum = tag.toString(QStringLiteral("dd.MM.yyyy"));
                  // The client's own expense accounts without tax (4711 in group 2), and the regrouping document type
                  // "BA" on the bank.
                  RunInTransaction([&] {
                      for (const char* nr : {"4711", "4712"}) {
                          TSachkonto sk;
                          sk.Init();
                          sk.SKtonr(QString::fromLatin1(nr));
                          sk.SBezeichnung(QStringLiteral("Aufwand ohne Steuer"));
                          sk.SArt_Nr(saAufwand);
                          sk.SMwst_Art_Nr(maKeine);
                          sk.GetPB()->Insert();
                          ASSERT_EQ(sk.GetPB()->status(), 0);
                      }
                      const int32_t bank = bankID();
                      ASSERT_NE(bank, 0);
                      TBelegart b;
                      b.GetPB()->SetStatusFilter({4, 9});
                      b.SetKeyMatchcode(QStringLiteral("BA"));
                      b.GetPB()->Curr();
                      ASSERT_EQ(b.GetPB()->status(), 0);
                      b.fSachkonto_ID = bank;
                      b.GetPB()->Update();
                      ASSERT_EQ(b.GetPB()->status(), 0);
                  });
                  const QString o = tmp.file(QStringLiteral("resort"));
                  const auto z = [&](const char* rest) { return QString::fromUtf8(rest).replace(QStringLiteral("DATUM"), datum); };
                  const QStringList cfg = {QStringLiteral("[Default]"), QStringLiteral("resortMode=1"), QStringLiteral("UmbuchungsBelegart=BA"),
                                           QStringLiteral("Wareneinsatz2_von=4711"), QStringLiteral("Wareneinsatz2_bis=4711"),
                                           QStringLiteral("ResortFile2=BA")};
                  const QString kopf = QStringLiteral("satzart;konto;gkonto;belegnr;belegdatum;buchcode;betrag;steuer;prozent;buchsymbol;hauptzeile;text");
                  bmdSchreiben(o + QStringLiteral("/BMD.cfg"), cfg);
                  bmdSchreiben(o + QStringLiteral("/BUERF.csv"),
                               {kopf, z("0;2800;;1;DATUM;2;-150,00;0;0;KA;1;Bank"), z("0;4712;;1;DATUM;1;100,00;0;0;KA;0;eins"),
                                z("0;4712;;1;DATUM;1;50,00;0;0;KA;0;zwei"), z("0;2800;;2;DATUM;1;50,00;0;0;KA;0;Paar"),
                                z("0;4711;;2;DATUM;2;-50,00;0;0;KA;0;Paar"), z("0;2800;;3;DATUM;2;-10,00;0;0;KA;1;Bank"),
                                z("0;4712;;3;DATUM;1;9,00;0;0;KA;0;neun")});
                  ui.services.ExpectMessage(QStringLiteral("Problem bei Nr. 3 Datum: ") + tag.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" Summe:-1"),
                                            mrOk);
                  konvertieren(o, {QString(), o + QStringLiteral("/BUERF.csv")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  const TJournal j = journalLesen(o + QStringLiteral("/tmp/Journal.txt"));
                  ASSERT_EQ(j.j.size(), 4u) << j.arten.join(u' ').toStdString();
                  const auto pruefen = [&](size_t i, const char* soll, const char* haben, Currency b, const char* art) {
                      EXPECT_EQ(j.j[i].Wert(F::Soll_Konto), QLatin1String(soll)) << i;
                      EXPECT_EQ(j.j[i].Wert(F::Haben_Konto), QLatin1String(haben)) << i;
                      EXPECT_EQ(j.j[i].Wert(F::Brutto), alsText(b)) << i;
                      EXPECT_EQ(j.j[i].Wert(F::Belegart), QLatin1String(art)) << i;
                  };
                  // Receipt 1's splits in reverse order against the bank, receipt 3's one split,
                  // then the pair of receipt 2 under "BA" at the end.
                  pruefen(0, "4712", "2800", Currency(50), "KA");
                  pruefen(1, "4712", "2800", Currency(100), "KA");
                  pruefen(2, "4712", "2800", Currency(9), "KA");
                  pruefen(3, "2800", "4711", Currency(50), "BA");
                  EXPECT_EQ(j.j[3].Wert(F::Rechnungsnummer), QStringLiteral("2_")) << "a reclassification's number";

                  // An account the client lacks: listed, shown, and the run stops.
                  bmdSchreiben(o + QStringLiteral("/BUERF.csv"), {kopf, z("0;2800;;5;DATUM;2;-7,00;0;0;KA;1;Bank"), z("0;9876;;5;DATUM;1;7,00;0;0;KA;0;fehlt")});
                  qktest::RecordingDesktop desktop;
                  TDesktopLauncher* vorher = SetDesktopLauncher(&desktop);
                  try {
                      konvertieren(o, {QString(), o + QStringLiteral("/BUERF.csv")});
                      ADD_FAILURE() << "a missing account was converted";
                  } catch (const EConvertError& e) {
                      EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Fehlende Konto müssen angelegt werden."));
                  }
                  SetDesktopLauncher(vorher);
                  QFile fehlt(o + QStringLiteral("/BUERF.csv.rst_Konto.txt"));
                  ASSERT_TRUE(fehlt.open(QIODevice::ReadOnly));
                  EXPECT_EQ(AnsiToStr(fehlt.readAll()).trimmed(), QStringLiteral("Fehlendes Konto: 9876"));
                  ASSERT_EQ(desktop.calls.size(), 1);
                  EXPECT_EQ(desktop.calls[0].last(), o + QStringLiteral("/BUERF.csv.rst_Konto.txt"));
              }),
              0);
}

// "Extras > Import > mit BMD-Schnittstelle..." opens the special-import dialog fixed on the BMD
// converter: its three file slots, the converter not to be changed.
TEST_F(BmdImport, TheMenuEntryOpensTheDialogOnTheBmdConverter)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  bool gesehen = false;
                  ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmVtlImportD*>(f);
                      gesehen = true;
                      EXPECT_EQ(d->cxSchnittstelle->currentText(), QStringLiteral("BMD Schnittstelle FIBU"));
                      EXPECT_FALSE(d->cxSchnittstelle->isEnabled());
                      EXPECT_EQ(d->lbFile[0]->text(), QStringLiteral("Stammdaten-Datei:"));
                      EXPECT_EQ(d->lbFile[2]->text(), QStringLiteral("Bewegungsdaten-Datei 2:"));
                      d->nbCancel->click();
                  });
                  QAction* a = main.Aktion(QStringLiteral("mifuerBMDFIBU"));
                  ASSERT_NE(a, nullptr);
                  EXPECT_EQ(a->text().remove(u'&'), QStringLiteral("mit BMD-Schnittstelle..."));
                  a->trigger();
                  QApplication::processEvents();
                  EXPECT_TRUE(gesehen);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
              }),
              0);
}
