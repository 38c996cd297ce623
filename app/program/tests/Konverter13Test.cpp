// Converters of the program the first start made, as the bookkeeper uses them in
// "Spezialimporte": the S8 AS400 interface with its customer file and two booking files, every
// account's balance moved by the sums computed here from the records written (a document with
// totals books its total records against the header's account with the header's rate, the last
// share taking the rest of the document's VAT; cost distributions become cost shares; a date
// that cannot be read stops the run, names file and line and books nothing); and the BMD
// interface's collection and payout runs for the direct-debit customers' imported items, and
// the ValueMaster billing items with their runs.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/KonverterSuche.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/services/HBBase.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/IniFiles.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <map>

using namespace erstermonat;

namespace konverter13 {

// An amount in the S8 system's zoned form of 15 digits: a negative one ends in "J" to "R" or "ü".
QString gezont(Currency c)
{
    const int64_t cent = c.Raw() / 100;
    QString t = QString::number(cent < 0 ? -cent : cent).rightJustified(15, u'0');
    if (cent < 0) {
        const int letzte = t.back().digitValue();
        t.back() = letzte == 0 ? QChar(0xFC) : QChar(u'J' + (letzte - 1));
    }
    return t;
}

QString kunde(const char* nr)
{
    TKunde k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(QString::fromLatin1(nr));
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0 || !k.LAdresse())
        return {};
    const auto* a = k.LAdresse();
    return QStringList({a->LFirmenname_1().trimmed(), a->LFirmenname_2().trimmed(), a->LStrasse().trimmed(), a->LPlz().trimmed(), a->LOrt().trimmed(),
                        a->LE_Mail().trimmed()})
        .join(u'|');
}

Currency wert(const std::map<QString, Currency>& d, const char* konto)
{
    const auto it = d.find(QString::fromLatin1(konto));
    return it == d.end() ? Currency() : it->second;
}

class Konverter13 : public ErsterTag { };

// One booking record of the S8 file: kind, date, document, type, account, contra account, side,
// gross, VAT and rate, with any further fields.
struct TS8Satz {
    char art;
    QString konto, gegen;
    char seite = 'S';
    Currency brutto, mwst;
    int satz = 0;
    std::map<int, QString> mehr;
};

TEST_F(Konverter13, S8As400CustomersAndDocumentsWithTotalsAndCostSharesComeInWithTheSumsOfTheFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("s8"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(10);
                  const Currency satz = sachkontoSatz("4000");
                  ASSERT_GT(satz, Currency());
                  const int prozent = int(satz.Raw() / 10000);
                  sachkontoOhneSteuer("4992");
                  // Revenue is distributed by cost centres: 900 named by the records, 12345 by the
                  // file's cost distribution.
                  kostenstellenKonto(QStringLiteral("4000"), QStringLiteral("900"), QStringLiteral("K4000"), true);
                  RunInTransaction([] {
                      // The account's own distribution: all of it onto 900.
                      TSachkonto s;
                      s.GetPB()->SetStatusFilter({4, 9});
                      s.SetKeyKontonummer(QStringLiteral("4000"));
                      s.GetPB()->Curr();
                      TBaseSachkontoKst v;
                      v.GetPB()->SetStatusFilter({4, 9});
                      v.SetKeyRSachkonto(s.fID);
                      ASSERT_NE(RecFirstOfKey(&v), nullptr);
                      v.fWert = Currency(100);
                      v.GetPB()->SetStatusFilter({});
                      v.GetPB()->Update();
                      TBaseKostenstelle k;
                      k.Init();
                      k.SCode(QStringLiteral("12345"));
                      k.SBezeichnung(QStringLiteral("Kostenstelle 12345"));
                      k.GetPB()->Insert();
                  });

                  // Customers: record kind "1" only; the system's empty value "aaaaaa..." in the
                  // e-mail, a second name from the short name fields.
                  const QString stamm = ordner + QStringLiteral("/KUNDEN.txt");
                  ansiZeilenSchreiben(stamm, {fest({{7, QStringLiteral("1")}, {8, QStringLiteral("0000020001")}, {18, QStringLiteral("MUELLER")},
                                                    {405, QStringLiteral("ATU12345678")}, {522, QStringLiteral("Herr ")},
                                                    {557, QStringLiteral("M\u00fcller Handel")}, {627, QStringLiteral("Hauptstra\u00dfe 1")},
                                                    {662, QStringLiteral("1010")}, {669, QStringLiteral("Wien")}, {717, QStringLiteral("A")},
                                                    {931, QStringLiteral("aaaaaaaaaaaa")}},
                                                   1100),
                                              fest({{7, QStringLiteral("1")}, {8, QStringLiteral("0000020002")}, {131, QStringLiteral("Kurzname")},
                                                    {156, QStringLiteral("Zweite Zeile")}, {931, QStringLiteral("office@example.at")}},
                                                   1100),
                                              fest({{7, QStringLiteral("2")}, {8, QStringLiteral("0000020003")}, {557, QStringLiteral("Kein Kunde")}}, 1100),
                                              fest({{7, QStringLiteral("1")}, {8, QStringLiteral("0000021001")}, {557, QStringLiteral("Anderer Mandant")}}, 1100)});
                  // The program's settings keep this client to the customers of 2000...
                  {
                      ASSERT_TRUE(FibuInfo && FibuInfo->Mandant());
                      const auto ini = CreateProgIni(QStringLiteral("S8AS400.ini"));
                      ini->WriteString(QStringLiteral("Optionen"), QStringLiteral("KontoFilter_%1").arg(int32_t(FibuInfo->Mandant()->fCode)), QStringLiteral("2000"));
                  }

                  const QString datum = tag.toString(QStringLiteral("yyyyMMdd"));
                  const auto satzText = [&](const TS8Satz& s, const char* beleg) {
                      std::map<int, QString> w = {{56, QString(QChar(s.art))}, {71, datum}, {79, QString::fromLatin1(beleg)}, {92, QStringLiteral("AR")},
                                                  {169, s.konto.rightJustified(10, u'0')}, {180, s.gegen}, {190, QString(QChar(s.seite))},
                                                  {191, gezont(s.brutto)}, {206, QStringLiteral("EUR")}, {246, QStringLiteral("Text ") + QLatin1String(beleg)},
                                                  {282, QString::number(s.satz).rightJustified(2, u'0')}, {284, gezont(s.mwst)}};
                      // A cost distribution's target overlaps the account's positions.
                      if (s.konto.isEmpty())
                          w.erase(169);
                      for (const auto& [p, t] : s.mehr)
                          w[p] = t;
                      return fest(w);
                  };
                  const Currency v100 = steuerAufNettoCent(Currency(100), satz);
                  // Two shares of 16,67 whose VAT rounds up once each; the header's VAT total
                  // is the VAT of their sum, so the second share takes the cent.
                  const Currency anteil = Currency::FromString(QStringLiteral("16.67"));
                  const Currency vAnteil = steuerAufNettoCent(anteil, satz);
                  const Currency kopfMwst = steuerAufNettoCent(anteil + anteil, satz);
                  const Currency kopfBrutto = anteil + vAnteil + anteil + vAnteil;
                  const QStringList buchungen = {
                      // A document without totals: its "F" record is the booking; a "Z" record adds text.
                      satzText({'F', QStringLiteral("20001"), QStringLiteral("4000"), 'S', Currency(100) + v100, v100, prozent, {{572, QStringLiteral("000900")}}}, "R1"),
                      satzText({'Z', {}, {}, ' ', {}, {}, 0}, "R1"),
                      // A document with totals: the header's account is the contra account of its
                      // shares, its cost centre theirs.
                      satzText({'F', QStringLiteral("20001"), {}, 'S', kopfBrutto, kopfMwst, prozent, {{572, QStringLiteral("000900")}}}, "R2"),
                      satzText({'T', QStringLiteral("4000"), {}, 'H', anteil, {}, 0}, "R2"),
                      satzText({'T', QStringLiteral("4000"), {}, 'H', anteil, {}, 0}, "R2"),
                      // The header's rate on a G/L account without VAT: none.
                      satzText({'F', QStringLiteral("20002"), {}, 'S', Currency(50), {}, prozent}, "R3"),
                      satzText({'T', QStringLiteral("4992"), {}, 'H', Currency(50), {}, 0}, "R3"),
                      // A cost distribution after the share: a cost line of its amount onto K12/345.
                      satzText({'F', QStringLiteral("20002"), {}, 'S', Currency(100) + v100, v100, prozent}, "R4"),
                      satzText({'T', QStringLiteral("4000"), {}, 'H', Currency(100), {}, 0, {{581, QStringLiteral("K4000")}}}, "R4"),
                      satzText({'B', {}, {}, 'H', Currency(100), {}, 0, {{168, QStringLiteral("K12/345")}}}, "R4"),
                      QStringLiteral("zu kurz"),
                  };
                  const QString bew = ordner + QStringLiteral("/BUCHUNG.txt");
                  ansiZeilenSchreiben(bew, buchungen);
                  // The second booking file: a payment with a negative zoned amount the other way round.
                  const QString bew2 = ordner + QStringLiteral("/BUCHUNG2.txt");
                  ansiZeilenSchreiben(bew2, {satzText({'F', QStringLiteral("2800"), QStringLiteral("20001"), 'H', -Currency(30), {}, 0}, "Z1")});

                  const std::map<QString, Currency> vorher = alleSalden();
                  const QStringList bez = {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei 2:")};
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "S8 AS400", bez, {stamm, bew, bew2}));
                  EXPECT_EQ(kunde("20001"), QStringLiteral("M\u00fcller Handel||Hauptstra\u00dfe 1|1010|Wien|")) << "the empty value of the e-mail dropped";
                  EXPECT_EQ(kunde("20002"), QStringLiteral("Kurzname|Zweite Zeile||||office@example.at"));
                  EXPECT_EQ(kunde("20003"), QString()) << "a record of another kind is no customer";
                  EXPECT_EQ(kunde("21001"), QString()) << "outside the client's account filter";

                  const std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  // Computed from the records: the customers carry the gross amounts, the revenue
                  // the net ones, the payment of 30 (credit 2800 for a negative debit) moves 20001.
                  const Currency netto2 = kopfBrutto - kopfMwst;
                  EXPECT_EQ(wert(d, "20001"), Currency(100) + v100 + kopfBrutto - Currency(30));
                  EXPECT_EQ(wert(d, "20002"), Currency(50) + Currency(100) + v100);
                  EXPECT_EQ(wert(d, "4000"), -(Currency(200) + netto2));
                  EXPECT_EQ(wert(d, "4992"), -Currency(50)) << "no VAT on an account without it";
                  EXPECT_EQ(wert(d, "2800"), Currency(30));
                  Currency steuer;
                  for (const auto& [k, v] : d)
                      if (k != QLatin1String("20001") && k != QLatin1String("20002") && k != QLatin1String("4000") && k != QLatin1String("4992") &&
                          k != QLatin1String("2800") && !sammelKonto(k))
                          steuer += v;
                  EXPECT_EQ(steuer, -(v100 + v100 + kopfMwst)) << "the header's VAT total, not the shares' rounded VAT";
                  const Currency kore = koreSummeKostenstelle(QStringLiteral("12345"));
                  EXPECT_EQ(kore < Currency() ? -kore : kore, Currency(100)) << "the cost distribution of K12/345";
                  const Currency rest = koreSummeKostenstelle(QStringLiteral("900"));
                  EXPECT_EQ(rest < Currency() ? -rest : rest, Currency(100) + netto2) << "the cost centre of the records and of the header";

                  // A date that is no date: the run stops with file and line and books nothing.
                  const QString kaputt = ordner + QStringLiteral("/KAPUTT.txt");
                  QString falsch = satzText({'F', QStringLiteral("20001"), QStringLiteral("4000"), 'S', Currency(10), {}, 0}, "X9");
                  falsch.replace(70, 8, QStringLiteral("20261399"));
                  ansiZeilenSchreiben(kaputt, {satzText({'F', QStringLiteral("20001"), QStringLiteral("4000"), 'S', Currency(10), {}, 0}, "X8"), falsch});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  spezialimportLauf(main, ui.services, "S8 AS400", bez, {QString(), kaputt, QString()},
                                    QStringLiteral("KAPUTT.txt Zeile 2: Datum falsch 20261399 bei X9"));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

// A house bank of that code with its bank and, when given, its SEPA creditor id.
void hausbank(int code, const char* glaeubiger)
{
    RunInTransaction([&] {
        const int32_t bank = einfuegen<TBank>([](TBank& b) {
            b.SBlz(QStringLiteral("19043"));
            b.SSwiftcode(QStringLiteral("BKAUATWW"));
            b.SBezeichnung_1(QStringLiteral("Hausbank Einzug"));
        });
        einfuegen<THausbank>([&](THausbank& h) {
            h.fCode = code;
            h.SMatchcode(QStringLiteral("EINZUG%1").arg(code));
            h.SBankkonto(QStringLiteral("00234573201"));
            h.SIBAN(QStringLiteral("AT611904300234573201"));
            h.fBank_ID = bank;
            h.SSEPA_GlaeubigerIdent(QString::fromLatin1(glaeubiger));
        });
    });
}

// The customer's bank connection (code 1) as the bookkeeper enters it, with the SEPA mandate
// the customer signed when a date is given.
void bankverbindung(const char* ktonr, const char* iban, TDateTime mandat)
{
    TKunde k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(QString::fromLatin1(ktonr));
    k.GetPB()->Curr();
    ASSERT_EQ(k.GetPB()->status(), 0) << ktonr;
    ASSERT_NE(k.LAdresse(), nullptr);
    const int32_t adresse = k.LAdresse()->fID;
    // A connection of that account the import gave the customer gets the signed mandate.
    bool gegeben = false;
    RunInTransaction([&] {
        TAdresseBank da;
        da.GetPB()->SetStatusFilter({4, 9});
        da.SetKeyID(k.fAdresse_Bank_ID);
        da.GetPB()->Curr();
        if (k.fAdresse_Bank_ID == 0 || da.GetPB()->status() != 0 || da.LBankkonto().trimmed() != QLatin1String(iban))
            return;
        da.GetPB()->SetStatusFilter({});
        da.SSEPA_Mandatsreferenz(QStringLiteral("MANDAT-") + QLatin1String(ktonr));
        da.SSEPA_MandatDatum(mandat);
        da.GetPB()->Update();
        gegeben = true;
    });
    if (gegeben)
        return;
    RunInTransaction([&] {
        // The customers bank where the house bank is: the bank the test client has.
        TBank vorhanden;
        vorhanden.GetPB()->SetStatusFilter({4, 9});
        vorhanden.GetPB()->First();
        ASSERT_EQ(vorhanden.GetPB()->status(), 0);
        const int32_t bank = vorhanden.fID, nation = vorhanden.fNation_ID;
        const int32_t verbindung = einfuegen<TAdresseBank>([&](TAdresseBank& v) {
            v.fAdresse_ID = adresse;
            v.fCode = 1;
            v.fNation_ID = nation;
            v.fBank_ID = bank;
            v.SBankkonto(QString::fromLatin1(iban));
            v.SKontoverbindung_Nr(kvSwift);
            v.SBankkontoeingabeart_Nr(beIBAN);
            if (mandat != TDateTime()) {
                v.SSEPA_Mandatsreferenz(QStringLiteral("MANDAT-") + QLatin1String(ktonr));
                v.SSEPA_MandatDatum(mandat);
            }
        });
        // ... and makes it the customer's connection for payments.
        TBaseKunde kd;
        ASSERT_TRUE(OPLiesID(kd, adresse));
        kd.fAdresse_Bank_ID = verbindung;
        kd.GetPB()->Update();
    });
}

// A payment run's lines as "account:open item:sequence type", in id order.
struct TLauf {
    int32_t id = 0;
    TZVModus modus = zvZahlung;
    TZV_Zahlart art = zzOhne;
    QString bezeichnung;
    int32_t hausbank = 0;
    QStringList zeilen;
};

std::vector<TLauf> laeufe()
{
    std::vector<TLauf> r;
    TZahlungsverkehr zv;
    zv.GetPB()->SetStatusFilter({4, 9});
    for (zv.GetPB()->First(); zv.GetPB()->status() == 0; zv.GetPB()->Next())
        r.push_back({zv.fID, zv.LZahlungsverkehrModus_Nr(), zv.LZV_Zahlart_Nr(), zv.LBezeichnung().trimmed(), zv.fHausbank_ID, {}});
    TBaseZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
        TKonto k;
        const QString ktonr = OPLiesID(k, z.fKonto_ID) ? k.LKtonr().trimmed() : QString();
        TBaseZahlungsZeileDetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next()) {
            if (int32_t(d.fZahlungsZeile_ID) != int32_t(z.fID))
                continue;
            TBaseOPHeader op;
            const QString nr = LiesID(op, d.fOP_Header_ID) ? op.LOP_Nummer().trimmed() : QString();
            for (TLauf& l : r)
                if (l.id == int32_t(z.fZahlungsverkehr_ID))
                    l.zeilen << ktonr + u':' + nr + u':' + z.LSEPA_SequenceType().trimmed();
        }
    }
    return r;
}

// What a run pays or collects: the amounts of its details' proposal movements, summed here from
// the movements themselves (not from the run's stored totals).
Currency laufSumme(int32_t laufID)
{
    Currency summe;
    TBaseZahlungsZeileDetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next()) {
        TBaseZahlungsverkehrZeile z;
        TBaseOPBewegung mv;
        if (LiesID(z, d.fZahlungsZeile_ID) && int32_t(z.fZahlungsverkehr_ID) == laufID && LiesID(mv, d.fOP_Bewegung_ID))
            summe += Currency(mv.fBetrag);
    }
    return summe;
}

// The direct-debit set-up of the BMD imports: house bank 3, the master-data file's customers
// 200010 and 200011 (direct debit) and 200012 (transfer) brought in by the converter alone; the
// bookkeeper then enters their bank connections, with the mandate only 200010 signed; "BMD.cfg"
// beside the file asks for the runs. No run exists yet.
void einzugsKunden(TfmMainFibu& main, TScriptedUiServices& ui, const char* konverter, const QString& stamm)
{
    hausbank(3, "AT98ZZZ00000000001");
    ansiZeilenSchreiben(stamm, {QStringLiteral("konto;name;matchcode;strasse;plz;ort;einzug"), QStringLiteral("200010;Kunde Mandat;MANDAT;Ring 1;A1010;Wien;1"),
                                QStringLiteral("200011;Kunde Ohne;OHNE;Ring 2;A1010;Wien;1"), QStringLiteral("200012;Kunde Zahler;ZAHLER;Ring 3;A1010;Wien;0")});
    const QStringList bez = {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei 2:")};
    ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui, konverter, bez, {stamm, QString(), QString()}));
    ASSERT_NO_FATAL_FAILURE(bankverbindung("200010", "AT483200000012345864", TDateTime::FromDate(AktBuchungsJahr->LVon_Datum().ToDate().addDays(-27))));
    ASSERT_NO_FATAL_FAILURE(bankverbindung("200011", "AT023200000000012345", TDateTime()));
    ASSERT_NO_FATAL_FAILURE(bankverbindung("200012", "AT263200000000054321", TDateTime()));
    EXPECT_TRUE(laeufe().empty()) << "no bookings, no runs";
    ansiZeilenSchreiben(QFileInfo(stamm).absolutePath() + QStringLiteral("/BMD.cfg"),
                        {QStringLiteral("[Default]"), QStringLiteral("EinzieherAnlegen=1"), QStringLiteral("HausbankCode=3")});
}

// The runs a BMD import with "EinzieherAnlegen" leaves for the customers 200010 (mandate; invoice
// R10, credit note G10), 200011 (no mandate) and 200012 (pays by transfer): the collection run of
// house bank 3 with the invoice ("FRST", the mandate never drawn on), the payout run with the
// credit note, whatever amount the conversion collected; 200011 named, 200012 never.
void einzugsLaeufe(const char* bezeichnung, const QStringList& protokoll)
{
    const std::string log = protokoll.join(u'\n').toStdString();
    const std::vector<TLauf> l = laeufe();
    ASSERT_EQ(l.size(), 2u) << log;
    const TLauf& einzug = l[0].modus == zvEinziehung ? l[0] : l[1];
    const TLauf& auszahlung = l[0].modus == zvEinziehung ? l[1] : l[0];
    EXPECT_EQ(einzug.modus, zvEinziehung);
    EXPECT_EQ(einzug.art, zzSEPAEinzug);
    EXPECT_EQ(einzug.bezeichnung, QLatin1String(bezeichnung));
    EXPECT_EQ(einzug.zeilen, QStringList {QStringLiteral("200010:R10:FRST")}) << log;
    EXPECT_EQ(auszahlung.modus, zvZahlung);
    EXPECT_EQ(auszahlung.art, zzSEPAUeberw);
    EXPECT_EQ(auszahlung.zeilen, QStringList {QStringLiteral("200010:G10:")}) << "the credit note, although collected with 1.00\n" << log;
    THausbank hb;
    hb.GetPB()->SetStatusFilter({4, 9});
    hb.SetKeyCode(3);
    hb.GetPB()->Curr();
    EXPECT_EQ(einzug.hausbank, int32_t(hb.fID));
    EXPECT_EQ(protokoll.filter(QStringLiteral("200011")).filter(QStringLiteral("kein SEPA-Mandat")).size(), 1) << log;
    EXPECT_TRUE(protokoll.filter(QStringLiteral("200012")).isEmpty()) << "a customer paying by transfer is not collected\n" << log;
}

// The same files imported once more: the items R10 and G10 stand in the runs not yet posted,
// which stay as they are (lines and amounts); no further run is made and the protocol names
// each item with the run that holds it.
void nochmalOhneNeueLaeufe(TfmMainFibu& main, TScriptedUiServices& ui, const char* konverter, const QStringList& bez, const QStringList& dateien,
                           const char* quelle)
{
    const std::vector<TLauf> davor = laeufe();
    std::map<int32_t, Currency> summen;
    for (const TLauf& l : davor)
        summen[l.id] = laufSumme(l.id);
    QStringList protokoll;
    {
        TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
        ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui, konverter, bez, dateien));
        protokoll = empfaenger.Texte();
    }
    const std::string log = protokoll.join(u'\n').toStdString();
    const std::vector<TLauf> danach = laeufe();
    ASSERT_EQ(danach.size(), davor.size()) << "an item would be paid or collected twice\n" << log;
    for (size_t i = 0; i < davor.size(); ++i) {
        EXPECT_EQ(danach[i].id, davor[i].id);
        EXPECT_EQ(danach[i].zeilen, davor[i].zeilen) << log;
        EXPECT_EQ(laufSumme(davor[i].id), summen[davor[i].id]) << davor[i].bezeichnung.toStdString();
    }
    const QString q = QLatin1String(quelle);
    EXPECT_EQ(protokoll.filter(QStringLiteral("OP R10")).filter(QStringLiteral("steht bereits im nicht gebuchten Lastschriftlauf \"%1\"").arg(q)).size(), 1) << log;
    EXPECT_EQ(protokoll.filter(QStringLiteral("OP G10")).filter(QStringLiteral("steht bereits im nicht gebuchten Zahlungslauf \"%1\"").arg(q)).size(), 1) << log;
}

// BMD with "EinzieherAnlegen": after the import the direct-debit customers' items are in one
// SEPA collection run of the house bank of "HausbankCode" (sequence "FRST" for a mandate never
// drawn on) and their credit notes in one SEPA payout run, whatever amount the conversion
// collected; a customer without a mandate is named in the protocol and left out, one who pays
// by transfer is never collected. The same files again leave the runs as they are. A house
// bank that does not exist stops the run before anything is booked.
TEST_F(Konverter13, BmdDirectDebitCustomersItemsComeIntoACollectionRunAndTheirCreditNotesIntoAPayoutRun)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("bmdeinzug"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(3);
                  const QString datum = tag.toString(QStringLiteral("dd.MM.yyyy"));
                  const QString stamm = ordner + QStringLiteral("/STAMMERF.txt");
                  const QStringList bez = {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei 2:")};
                  ASSERT_NO_FATAL_FAILURE(einzugsKunden(main, ui.services, "BMD Schnittstelle", stamm));
                  const QString bew = ordner + QStringLiteral("/BUERF.csv");
                  const auto b = [&](const char* konto, const char* beleg, int code, const char* betrag, const char* steuer) {
                      return QStringLiteral("0;%1;4000;%2;%3;%4;%5;%6;20;AR;;Text %2").arg(QLatin1String(konto), QLatin1String(beleg), datum).arg(code).arg(QLatin1String(betrag), QLatin1String(steuer));
                  };
                  ansiZeilenSchreiben(bew, {QStringLiteral("satzart;konto;gkonto;belegnr;belegdatum;buchcode;betrag;steuer;prozent;buchsymbol;gegenbuchkz;text"),
                                            b("200010", "R10", 1, "120,00", "20,00"), b("200010", "G10", 2, "-60,00", "-10,00"),
                                            b("200011", "R11", 1, "240,00", "40,00"), b("200012", "R12", 1, "360,00", "60,00")});
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "BMD Schnittstelle", bez, {stamm, bew, QString()}));
                      protokoll = empfaenger.Texte();
                  }
                  ASSERT_NO_FATAL_FAILURE(einzugsLaeufe("BMD Import", protokoll));
                  ASSERT_NO_FATAL_FAILURE(nochmalOhneNeueLaeufe(main, ui.services, "BMD Schnittstelle", bez, {stamm, bew, QString()}, "BMD Import"));

                  // No house bank of that code: refused before anything is booked.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/BMD.cfg"), {QStringLiteral("[Default]"), QStringLiteral("EinzieherAnlegen=1"), QStringLiteral("HausbankCode=99")});
                  ansiZeilenSchreiben(bew, {QStringLiteral("satzart;konto;gkonto;belegnr;belegdatum;buchcode;betrag;steuer;prozent;buchsymbol;gegenbuchkz;text"),
                                            b("200010", "R20", 1, "120,00", "20,00")});
                  const std::map<QString, Currency> vorher = alleSalden();
                  spezialimportLauf(main, ui.services, "BMD Schnittstelle", bez, {QString(), bew, QString()},
                                    QStringLiteral("Die Hausbank mit dem Code 99 existiert nicht"));
                  EXPECT_TRUE(saldenAenderung(vorher, alleSalden()).empty());
                  EXPECT_EQ(laeufe().size(), 2u);
              }),
              0);
}

// BMD NTCS with "EinzieherAnlegen": the master-data file's direct-debit customers are the
// collector's; after the bookings' import their invoice is in the collection run and their credit
// note in the payout run of the house bank "HausbankCode", both named "BMD NTCS Import"; a
// customer without a mandate is named and left out, one paying by transfer never collected. The
// balances move by the sums of the file, the trial balance 0; the same files again leave the runs
// as they are.
TEST_F(Konverter13, BmdNtcsDirectDebitCustomersItemsComeIntoTheRunsOfTheHouseBank)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("ntcseinzug"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString datum = AktBuchungsJahr->LVon_Datum().ToDate().addDays(3).toString(QStringLiteral("dd.MM.yyyy"));
                  const QString stamm = ordner + QStringLiteral("/STAMMERF.txt");
                  const QStringList bez = {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei 2:")};
                  ASSERT_NO_FATAL_FAILURE(einzugsKunden(main, ui.services, "BMD Schnittstelle NTCS", stamm));
                  // Account, booking code (1: the account on the debit side), amount and tax as BMD
                  // signs them, and the customer's and revenue's change in cents.
                  struct TSatz {
                      const char *konto, *beleg;
                      int code;
                      const char *betrag, *steuer;
                      int64_t kunde, erloes;
                  };
                  const std::vector<TSatz> saetze = {{"200010", "R10", 1, "120,00", "20,00", 12000, -10000},
                                                     {"200010", "G10", 2, "-60,00", "-10,00", -6000, 5000},
                                                     {"200011", "R11", 1, "240,00", "40,00", 24000, -20000},
                                                     {"200012", "R12", 1, "360,00", "60,00", 36000, -30000}};
                  QStringList zeilen = {QStringLiteral("satzart;konto;gkonto;belegnr;belegdatum;buchdatum;bucod;betrag;steuer;prozent;steucod;buchsymbol;gegenbuchkz;extbelegnr;text")};
                  std::map<QString, int64_t> erwartet;
                  for (const TSatz& s : saetze) {
                      zeilen << QStringLiteral("0;%1;4000;%2;%3;%3;%4;%5;%6;20;;AR;;%2;Text %2")
                                    .arg(QLatin1String(s.konto), QLatin1String(s.beleg), datum)
                                    .arg(s.code)
                                    .arg(QLatin1String(s.betrag), QLatin1String(s.steuer));
                      erwartet[QString::fromLatin1(s.konto)] += s.kunde;
                      erwartet[QStringLiteral("4000")] += s.erloes;
                  }
                  const QString bew = ordner + QStringLiteral("/buchungen.csv");
                  ansiZeilenSchreiben(bew, zeilen);
                  const std::map<QString, Currency> vorher = alleSalden();
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "BMD Schnittstelle NTCS", bez, {stamm, bew, QString()}));
                      protokoll = empfaenger.Texte();
                  }
                  const std::map<QString, Currency> diff = saldenAenderung(vorher, alleSalden());
                  Currency summe;
                  for (const auto& [konto, d] : diff)
                      if (!persSammelkonto(konto))
                          summe += d;
                  EXPECT_EQ(summe, Currency()) << "the trial balance";
                  for (const auto& [konto, c] : erwartet) {
                      const auto it = diff.find(konto);
                      EXPECT_EQ(it == diff.end() ? Currency() : it->second, Currency::FromRaw(c * 100)) << konto.toStdString();
                  }

                  ASSERT_NO_FATAL_FAILURE(einzugsLaeufe("BMD NTCS Import", protokoll));

                  ASSERT_NO_FATAL_FAILURE(nochmalOhneNeueLaeufe(main, ui.services, "BMD Schnittstelle NTCS", bez, {stamm, bew, QString()}, "BMD NTCS Import"));
              }),
              0);
}

// "ValueMaster CSV": the billing items are booked from the customers' accounts to the revenue
// account of their kind, every balance moved by the sums of the file computed here; after the
// import the items not paid by transfer are in the collection run "ValueMaster Import" of the
// configured house bank, a credit in its payout run. A house bank that does not exist stops the
// run before anything is booked.
TEST_F(Konverter13, ValueMasterItemsAreBookedAndTheDirectDebitOnesComeIntoTheRunsOfTheHouseBank)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("valuemaster"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString datum = AktBuchungsJahr->LVon_Datum().ToDate().addDays(3).toString(QStringLiteral("dd.MM.yyyy"));
                  hausbank(3, "AT98ZZZ00000000001");
                  const QString cfg = ordner + QStringLiteral("/ValueMaster.cfg");
                  ansiZeilenSchreiben(cfg, {QStringLiteral("[Default]"), QStringLiteral("HausbankCode=3"), QStringLiteral("[Konten]"), QStringLiteral("Miete=4000"),
                                            QStringLiteral("Porto=FILTER"), QStringLiteral("[Belegarten]"), QStringLiteral("Miete=AR")});
                  const QString ein = ordner + QStringLiteral("/items.csv");
                  const auto z = [&](const char* nr, const char* art, const char* zahlung, const char* mwst, const char* id, const char* betrag) {
                      return QStringLiteral("%1;%2;%3;;%4;01/2027;20;%5;%6;%7;Firma;FI;AT483200000012345864;RLNWATWW;EUR")
                          .arg(datum, QLatin1String(nr), QLatin1String(art), QString::fromUtf8(zahlung), QLatin1String(mwst), QLatin1String(id), QLatin1String(betrag));
                  };
                  ansiZeilenSchreiben(ein, {QStringLiteral("InvoiceDate;InvoiceNo;BillingItems;SettlementTpe_;SettlementTpe;InvoicePeriod;VAT%;VATAmount;InternalID;Amount;"
                                                           "InvoiceCompanyName;CompanyName;IBAN;BIC;Currency"),
                                            z("R10", "Miete", "Lastschrift", "20,00", "200010", "120,00"), z("G10", "Miete", "Lastschrift", "-10,00", "200010", "-60,00"),
                                            z("R12", "Miete", "Überweisung", "60,00", "200012", "360,00"), z("P10", "Porto", "Lastschrift", "1,00", "200010", "6,00")});
                  const std::map<QString, Currency> vorher = alleSalden();
                  QStringList protokoll;
                  TLauf ersteAuszahlung;
                  Currency ersteSumme;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "ValueMaster CSV", {QStringLiteral("BillingItems-Datei:")}, {ein}));
                      // The first run brings the customers with the file's IBAN as their bank
                      // connection: the credit note is paid out at once, the debit waits for its
                      // mandate.
                      const std::vector<TLauf> erste = laeufe();
                      ASSERT_EQ(erste.size(), 1u) << empfaenger.Texte().join(u'\n').toStdString();
                      EXPECT_EQ(erste[0].modus, zvZahlung);
                      EXPECT_EQ(erste[0].zeilen, QStringList {QStringLiteral("200010:G10:")});
                      ersteAuszahlung = erste[0];
                      ersteSumme = laufSumme(ersteAuszahlung.id);
                      EXPECT_EQ(ersteSumme, Currency(60)) << "the credit note's gross";
                      // Once the customer has signed a mandate, the same file again books nothing
                      // twice and puts the debit into the collection run.
                      ASSERT_NO_FATAL_FAILURE(bankverbindung("200010", "AT483200000012345864", TDateTime::FromDate(AktBuchungsJahr->LVon_Datum().ToDate().addDays(-30))));
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "ValueMaster CSV", {QStringLiteral("BillingItems-Datei:")}, {ein}));
                      protokoll = empfaenger.Texte();
                  }
                  const std::string log = protokoll.join(u'\n').toStdString();
                  // Sums of the file: 200010 120 - 60, 200012 360 (the filtered item books
                  // nothing); revenue the net amounts 100 - 50 + 300.
                  const std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  EXPECT_EQ(wert(d, "200010"), Currency(60)) << log;
                  EXPECT_EQ(wert(d, "200012"), Currency(360)) << log;
                  EXPECT_EQ(wert(d, "4000"), Currency(-350)) << log;

                  const std::vector<TLauf> l = laeufe();
                  std::vector<TLauf> einzuege;
                  for (const TLauf& x : l)
                      if (x.modus == zvEinziehung)
                          einzuege.push_back(x);
                  ASSERT_EQ(einzuege.size(), 1u) << log;
                  const TLauf& einzug = einzuege[0];
                  EXPECT_EQ(einzug.bezeichnung, QStringLiteral("ValueMaster Import"));
                  EXPECT_EQ(einzug.zeilen, QStringList {QStringLiteral("200010:R10:FRST")}) << log;
                  // The credit note stands in the payout run of the first import, not yet posted:
                  // the second import leaves that run as it was and makes no second one.
                  std::vector<TLauf> auszahlungen;
                  for (const TLauf& x : l)
                      if (x.modus == zvZahlung)
                          auszahlungen.push_back(x);
                  ASSERT_EQ(auszahlungen.size(), 1u) << "the credit note would be paid out twice\n" << log;
                  EXPECT_EQ(auszahlungen[0].id, ersteAuszahlung.id);
                  EXPECT_EQ(auszahlungen[0].zeilen, ersteAuszahlung.zeilen);
                  EXPECT_EQ(laufSumme(ersteAuszahlung.id), ersteSumme) << "the first run pays what it paid";
                  EXPECT_EQ(protokoll.filter(QStringLiteral("OP G10")).filter(QStringLiteral("steht bereits im nicht gebuchten Zahlungslauf \"ValueMaster Import\"")).size(), 1)
                      << log;
                  THausbank hb;
                  hb.GetPB()->SetStatusFilter({4, 9});
                  hb.SetKeyCode(3);
                  hb.GetPB()->Curr();
                  EXPECT_EQ(einzug.hausbank, int32_t(hb.fID));

                  ansiZeilenSchreiben(cfg, {QStringLiteral("[Default]"), QStringLiteral("HausbankCode=99"), QStringLiteral("[Konten]"), QStringLiteral("Miete=4000")});
                  ansiZeilenSchreiben(ein, {QStringLiteral("InvoiceDate;InvoiceNo;BillingItems;SettlementTpe_;SettlementTpe;InvoicePeriod;VAT%;VATAmount;InternalID;Amount;"
                                                           "InvoiceCompanyName;CompanyName;IBAN;BIC;Currency"),
                                            z("R20", "Miete", "Lastschrift", "20,00", "200010", "120,00")});
                  const std::map<QString, Currency> davor = alleSalden();
                  spezialimportLauf(main, ui.services, "ValueMaster CSV", {QStringLiteral("BillingItems-Datei:")}, {ein},
                                    QStringLiteral("Die Hausbank mit dem Code 99 existiert nicht"));
                  EXPECT_TRUE(saldenAenderung(davor, alleSalden()).empty());
                  EXPECT_EQ(laeufe().size(), l.size()) << "no run is made";
              }),
              0);
}

// The personal-account and G/L lists of BMD's ACL export, then its booking list, in one run of
// "ACL CSV": customers, vendors and G/L accounts (four digits with a leading zero) come in, and
// each receipt is booked with the single line of one side as the counter account of the other,
// every balance moved by the sums of the list's lines computed here; a line of a collective
// account without counter account is left out.
TEST_F(Konverter13, AclListsBringAccountsAndTheirReceiptsBookedAgainstEachOther)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("acl"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString datum = AktBuchungsJahr->LVon_Datum().ToDate().addDays(6).toString(QStringLiteral("dd.MM.yyyy"));
                  // A tax collective account of the client's own chart, as BMD lists its postings too.
                  QString sammel;
                  {
                      TBaseMwstSammelkonto m;
                      m.GetPB()->SetStatusFilter({4, 9});
                      TSachkonto sk;
                      for (m.GetPB()->First(); m.GetPB()->status() == 0 && sammel.isEmpty(); m.GetPB()->Next())
                          if (LiesID(sk, m.fSachkonto_ID) && sk.LKtonr().trimmed().size() <= 5)
                              sammel = sk.LKtonr().trimmed();
                  }
                  ASSERT_FALSE(sammel.isEmpty());
                  // The client keeps BMD's five-digit G/L accounts, taxed as its own 4000 and 5000.
                  kontoWie("04000", "4000");
                  kontoWie("05000", "5000");
                  const QStringList kopf = {QStringLiteral("BMD Kontenliste"), QStringLiteral("Mandant 1"), QStringLiteral("")};
                  const QString pers = ordner + QStringLiteral("/personen.csv");
                  ansiZeilenSchreiben(pers, kopf + QStringList {QStringLiteral("Konto;Nachname;UID-Nummer;Straße;Postleitzahl;Ort;Land"),
                                                                QStringLiteral("200010;Kunde ACL;;Ring 1;1010;Wien;A"),
                                                                QStringLiteral("33000;Lieferant ACL;;Weg 2;4020;Linz;A")});
                  const QString sach = ordner + QStringLiteral("/sachkonten.csv");
                  ansiZeilenSchreiben(sach, kopf + QStringList {QStringLiteral("Konto;Bezeichnung;USt-Steuercode;USt-Prozentsatz;Kontoklasse"),
                                                                QStringLiteral("4000;Erlöse ACL;;20;4"), QStringLiteral("5000;Wareneinsatz ACL;2;20;5"),
                                                                QStringLiteral("2800;Bank ACL;;;2")});
                  // Each line: counter account column, account, type, receipt, debit, credit
                  // (negative, as BMD writes it), tax and rate.
                  struct TZeile {
                      const char *gkto, *kto, *art, *beleg, *soll, *haben, *steuer, *proz;
                  };
                  const std::vector<TZeile> liste = {
                      {"x", "200010", "AR", "R1", "240,00", "", "", ""},     {"x", "4000", "AR", "R1", "", "-200,00", "-40,00", "20"},
                      {"x", "5000", "ER", "E1", "100,00", "", "20,00", "20"}, {"x", "33000", "ER", "E1", "", "-120,00", "", ""},
                      {"x", "2800", "BA", "Z1", "100,00", "", "", ""},       {"x", "200010", "BA", "Z1", "", "-100,00", "", ""},
                  };
                  QStringList bew = {QStringLiteral("Buchungsliste"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                                     QStringLiteral("GKto-Nr;Kto-Nr;Buchungssymbol;Beleg;Buchungstext;Beleg-Dat;Buchung-Soll;Buchung-Haben;GW-Skonto/Steuer;Proz;Sy")};
                  for (const TZeile& z : liste)
                      bew << QStringList({QLatin1String(z.gkto), QLatin1String(z.kto), QLatin1String(z.art), QLatin1String(z.beleg), QStringLiteral("Text"), datum,
                                          QLatin1String(z.soll), QLatin1String(z.haben), QLatin1String(z.steuer), QLatin1String(z.proz), QString()})
                                 .join(u';');
                  bew << QStringList({QString(), sammel, QStringLiteral("BA"), QStringLiteral("Z1"), QStringLiteral("Sammel"), datum, QStringLiteral("999,00"), QString(),
                                      QString(), QString(), QString()})
                             .join(u';');
                  const QString bewDatei = ordner + QStringLiteral("/buchungen.csv");
                  ansiZeilenSchreiben(bewDatei, bew);

                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "ACL CSV",
                                                            {QStringLiteral("Bewegungsdaten-Datei:"), QStringLiteral("Kunden-Datei:"), QStringLiteral("Sachkonto-Datei:")},
                                                            {bewDatei, pers, sach}));
                  EXPECT_EQ(kunde("200010"), QStringLiteral("Kunde ACL||Ring 1|1010|Wien|"));
                  const std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  // The sums of the list: a debit line's amount with its tax on its account, a
                  // credit line's on its own the other way; G/L accounts carry the net amount.
                  std::map<QString, Currency> erwartet;
                  Currency steuer;
                  for (const TZeile& z : liste) {
                      const bool soll = *z.soll != 0;
                      const auto zahl = [](const char* t) { return *t == 0 ? Currency() : geld(QLatin1String(t)); };
                      const Currency betrag = zahl(soll ? z.soll : z.haben), mwst = zahl(z.steuer);
                      QString k = QLatin1String(z.kto);
                      if (k.size() == 4)
                          k = u'0' + k;
                      const bool personen = k.size() == 6;
                      erwartet[k] += personen ? betrag + mwst : betrag;
                      steuer += mwst;
                  }
                  for (const auto& [k, v] : erwartet)
                      EXPECT_EQ(wert(d, k.toLatin1().constData()), v) << k.toStdString();
                  for (const auto& [k, v] : d)
                      EXPECT_NE(v < Currency() ? -v : v, Currency(999)) << k.toStdString() << ": the collective account's own line is left out";
                  Currency mwstKonten;
                  for (const auto& [k, v] : d)
                      if (!erwartet.count(k) && !sammelKonto(k))
                          mwstKonten += v;
                  EXPECT_EQ(mwstKonten, steuer) << "the output tax of the sale and the input tax of the purchase";
              }),
              0);
}

// Both BMD fixed-asset interfaces are offered in "Spezialimporte" and convert the list; the
// import of the asset file they write belongs to a part of the program not there yet, which the
// run says instead of reporting success, and the list stays where it is.
TEST_F(Konverter13, BmdAssetListsAreConvertedAndTheirImportSaysItIsNotAvailableYet)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("bmdafa"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const QString liste = ordner + QStringLiteral("/anlagen.csv");
                  ansiZeilenSchreiben(liste, {QStringLiteral("Kto-Nr;Inv-Nr1;Nr;1. Bezeichnung;AW-Anf;BWAnf;AW-Ende;BW-Ende"),
                                              QStringLiteral("480;A1;1;Stapler;1.000,00;800,00;1.000,00;600,00")});
                  for (const char* k : {"BMD AFA-Import", "BMD AFA-Import (Endwerte)"})
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, k, {QStringLiteral("AFA-Datei:")}, {liste},
                                                                QStringLiteral("Der Anlagenimport der Spezialimporte ist in dieser Version noch nicht verfügbar.")));
                  EXPECT_TRUE(QFileInfo::exists(liste));
                  const QStringList geschrieben =
                      textZeilenLesen(QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("Spezialimport/BMD AFA-Import (Endwerte)/Journal.txt")));
                  ASSERT_EQ(geschrieben.size(), 1);
                  EXPECT_TRUE(geschrieben[0].startsWith(QStringLiteral("Anlagegut\t"))) << geschrieben[0].toStdString();
              }),
              0);
}

// ACL55: the booking list's own layout (header in the fourth line, dates yymmdd, a line without
// running number continuing the text of the one before); a receipt dated before the fiscal year
// is booked on its first day with its own date as invoice date, and a document type the client
// lacks is made before the bookings come in, as is the tax set-up of a G/L account that the list
// taxes and the client keeps without tax.
TEST_F(Konverter13, Acl55ReceiptsBeforeTheYearComeOnItsFirstDayUnderTheirNewDocumentType)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("acl55"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate beginn = AktBuchungsJahr->LVon_Datum().ToDate();
                  const QDate vorher = beginn.addDays(-12);
                  ASSERT_FALSE(KonverterSuche::BelegartVorhanden(QStringLiteral("XY")));
                  const QStringList sieben = {QStringLiteral("Kontenliste"), QString(), QString(), QString(), QString(), QString()};
                  const QString pers = ordner + QStringLiteral("/personen.csv");
                  ansiZeilenSchreiben(pers, sieben + QStringList {QStringLiteral("KTO-NR;NAME;UID-Nummer;STRASSE;PLZ;ORT"), QStringLiteral("200055;Kunde 55;;Gasse 5;8010;Graz")});
                  const QString yymmdd = vorher.toString(QStringLiteral("yyMMdd"));
                  const QString imJahr = beginn.addDays(3).toString(QStringLiteral("yyMMdd"));
                  sachkontoOhneSteuer("4992");
                  const QString bew = ordner + QStringLiteral("/buchungen.csv");
                  ansiZeilenSchreiben(bew, {QStringLiteral("Buchungsliste ACL55"), QString(), QString(),
                                            QStringLiteral("Lfd.Nr.;Gkto;Kto-Nr;BA;Beleg;Text;Be-Dat;Skto/Steu;Soll;Haben;;MW;"),
                                            QStringLiteral("1;x;200055;XY;7;Alt;%1;;100,00;;;0;").arg(yymmdd),
                                            QStringLiteral("2;x;2800;XY;7;Alt;%1;;;-100,00;;0;").arg(yymmdd),
                                            QStringLiteral(";;;;;, Teil zwei;;;;;;;"),
                                            // A sale on an account the client keeps without tax.
                                            QStringLiteral("3;x;200055;XY;8;Verkauf;%1;;120,00;;;0;").arg(imJahr),
                                            QStringLiteral("4;x;4992;XY;8;Verkauf;%1;-20,00;;-100,00;;20;").arg(imJahr)});
                  const std::map<QString, Currency> vor = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "ACL55 CSV",
                                                            {QStringLiteral("Bewegungsdaten-Datei:"), QStringLiteral("Kunden-Datei:"), QStringLiteral("Sachkonto-Datei:")},
                                                            {bew, pers, QString()}));
                  EXPECT_TRUE(KonverterSuche::BelegartVorhanden(QStringLiteral("XY")));
                  const std::map<QString, Currency> d = saldenAenderung(vor, alleSalden());
                  EXPECT_EQ(wert(d, "200055"), Currency(100) + Currency(120));
                  EXPECT_EQ(wert(d, "2800"), -Currency(100));
                  EXPECT_EQ(wert(d, "4992"), -Currency(100)) << "the account taxed before the sale came in";
                  Currency steuer;
                  for (const auto& [k, v] : d)
                      if (k != QLatin1String("200055") && k != QLatin1String("2800") && k != QLatin1String("4992") && !sammelKonto(k))
                          steuer += v;
                  EXPECT_EQ(steuer, -Currency(20));
                  TSachkonto sk;
                  sk.GetPB()->SetStatusFilter({4, 9});
                  sk.SetKeyKontonummer(QStringLiteral("4992"));
                  sk.GetPB()->Curr();
                  EXPECT_EQ(sk.LMwst_Art_Nr(), maUmsatzsteuer);
                  TBaseJournalHeader h;
                  h.GetPB()->SetStatusFilter({4, 9});
                  bool gefunden = false;
                  for (h.GetPB()->First(); h.GetPB()->status() == 0 && !gefunden; h.GetPB()->Next())
                      if (BelegnummerKlartext(h.LBelegnummer_Alt()).trimmed() == QLatin1String("7")) {
                          gefunden = true;
                          EXPECT_EQ(h.LBelegdatum().ToDate(), beginn) << "the fiscal year's first day";
                      }
                  EXPECT_TRUE(gefunden);
                  TKonto k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("200055"));
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0);
                  TBaseOPHeader op;
                  op.GetPB()->SetStatusFilter({4, 9});
                  for (op.GetPB()->First(); op.GetPB()->status() == 0 && int32_t(op.fKonto_ID) != int32_t(k.fID); op.GetPB()->Next()) { }
                  ASSERT_EQ(op.GetPB()->status(), 0) << "the customer's open item";
                  EXPECT_EQ(op.LOP_Datum().ToDate(), vorher) << "its own date as the invoice date";
              }),
              0);
}

// The ACL booking conversion against the open client's accounts, read from the journal it
// writes: a line of a tax collective account without counter account is left out while one of
// another account stays; a tax symbol "E" marks both sides with that delivery type and the
// default VAT id "DE" (no account of the line has a delivery type or a VAT id) and turns the
// tax's sign.
TEST_F(Konverter13, AclLinesAreCheckedAgainstTheClientsAccounts)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("aclkonten"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  QString steuerkonto;
                  {
                      TBaseMwstSammelkonto m;
                      m.GetPB()->SetStatusFilter({4, 9});
                      TSachkonto sk;
                      for (m.GetPB()->First(); m.GetPB()->status() == 0 && steuerkonto.isEmpty(); m.GetPB()->Next())
                          if (LiesID(sk, m.fSachkonto_ID) && sk.LKtonr().trimmed().size() <= 5)
                              steuerkonto = sk.LKtonr().trimmed();
                  }
                  ASSERT_FALSE(steuerkonto.isEmpty());
                  const QString bew = ordner + QStringLiteral("/buchungen.csv");
                  ansiZeilenSchreiben(bew, {QStringLiteral("Liste"), QString(), QString(), QString(), QString(),
                                            QStringLiteral("GKto-Nr;Kto-Nr;Buchungssymbol;Beleg;Buchungstext;Beleg-Dat;Buchung-Soll;Buchung-Haben;GW-Skonto/Steuer;Proz;Sy"),
                                            QStringLiteral(";%1;ER;1;Steuer;05.03.2026;20,00;;;;").arg(steuerkonto),
                                            QStringLiteral(";2800;ER;1;Bank;05.03.2026;;-7,00;;;"),
                                            QStringLiteral("x;5000;ER;2;Erwerb;06.03.2026;100,00;;20,00;20;E")});
                  auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("ACL CSV"));
                  ASSERT_NE(k, nullptr);
                  k->SetInputFileName(0, bew);
                  k->SetTmpOutputDir(ordner + QStringLiteral("/tmp"));
                  k->ConvertFiles();
                  std::vector<TVtlBewImpLine> j;
                  for (const QString& z : textZeilenLesen(ordner + QStringLiteral("/tmp/Journal.txt")))
                      j.push_back(TVtlBewImpLine::FromString(z));
                  ASSERT_EQ(j.size(), 2u) << "the tax collective account's line is left out";
                  EXPECT_EQ(j[0].Wert(TVtlBewImpLine::Haben_Konto), QStringLiteral("02800"));
                  const TVtlBewImpLine& e = j[1];
                  EXPECT_EQ(e.Wert(TVtlBewImpLine::Soll_LI_UID_Lieferart_Short), QStringLiteral("E"));
                  EXPECT_EQ(e.Wert(TVtlBewImpLine::Haben_LI_UID_Lieferart_Short), QStringLiteral("E"));
                  EXPECT_EQ(e.Wert(TVtlBewImpLine::Soll_UIDNummer), QStringLiteral("DE"));
                  EXPECT_EQ(e.Wert(TVtlBewImpLine::Haben_Mwst_Nation), QStringLiteral("DE"));
                  EXPECT_EQ(e.Betrag(TVtlBewImpLine::Mwst), -Currency(20));
                  EXPECT_EQ(e.Betrag(TVtlBewImpLine::Brutto), Currency(80)) << "the gross with the turned tax";
              }),
              0);
}

} // namespace konverter13
