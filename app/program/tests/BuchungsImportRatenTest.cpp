// Instalment lines (record type "R") of a booking file imported through "Extras > Import > mit
// Veltara-Schnittstelle..." of the program the first start made: the plan of a customer's invoice
// computed or kept as given, the last instalment taking the rest to the cent (amounts checked
// against sums computed here); a line naming no item refused with file and line; the later
// imported payments find the item by its number alone and settle it. Lines in a foreign currency:
// the home amounts from the file's rate or home amount, to the cent; the item in its currency,
// settled by a payment at another rate with the exchange difference posted; a currency without a
// rate, or unknown, refused with file and line. The tax data a line gives a customer's side: its
// VAT country, VAT id and delivery type; a delivery letter a customer cannot have refused. The
// delivery types a VAT-return line, a delivery-kind code or an account kept to its delivery type
// give; a VAT-return line that does not fit the delivery type refusing its voucher; cost lines of
// an untaxed line that gave a rate.

#include "app/program/tests/ErsterMonat.h"

#include "app/authority/ImportErrorCfg.h"
#include "app/masterdata/FBelegart.h"
#include "app/bookingimport/RatenImportZeile.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/services/FProtokollD.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlReferenz.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

using namespace erstermonat;

namespace {

using F = TVtlBewImpLine;
using R = RatenImportZeile::Feld;

QString datum(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// A J line: document type, number, date, accounts, gross amount with 20 % (none for a payment),
// the item's number and, when given, its date.
QByteArray buchung(const char* belegart, const QString& nr, const QDate& tag, const QString& soll, const QString& haben,
                   const char* brutto, const QString& opNummer, const QDate& opDatum = QDate(),
                   const std::function<void(TVtlBewImpLine&)>& dazu = {})
{
    static int lfnd = 0;
    TVtlBewImpLine l;
    l.Setze(F::Satzart, QStringLiteral("J"));
    l.Setze(F::Lfnd_Nr, QString::number(++lfnd));
    l.Setze(F::Belegdatum, datum(tag));
    l.Setze(F::Belegart, QString::fromLatin1(belegart));
    l.Setze(F::Belegnummer, nr);
    l.Setze(F::Beleg_ID, nr);
    l.Setze(F::Soll_Konto, soll);
    l.Setze(F::Haben_Konto, haben);
    l.Setze(F::Brutto, QString::fromLatin1(brutto));
    if (QByteArray(belegart) == "AR")
        l.Setze(F::Mwst_Prozent, QStringLiteral("20"));
    l.Setze(F::Buchungstext, QStringLiteral("Beleg ") + nr);
    l.Setze(F::Rechnungsnummer, opNummer);
    if (opDatum.isValid())
        l.Setze(F::Rechnungsdatum, datum(opDatum));
    if (dazu)
        dazu(l);
    return StrToAnsi(l.AsString()) + "\r\n";
}

// The further fields of a line, by field.
std::function<void(TVtlBewImpLine&)> haben(std::map<F::Feld, const char*> werte)
{
    return [werte](TVtlBewImpLine& l) {
        for (const auto& [f, w] : werte)
            l.Setze(f, QString::fromLatin1(w));
    };
}

// An R line of its fields by number; every field followed by a TAB.
QByteArray raten(const std::map<int, QString>& felder)
{
    const int bis = felder.rbegin()->first;
    QString s;
    for (int f = 1; f <= bis; ++f)
        s += (f == R::Satzart ? QStringLiteral("R") : felder.count(f) ? felder.at(f) : QString()) + u'\t';
    return StrToAnsi(s) + "\r\n";
}

struct TRateIst {
    QDate datum;
    Currency betrag;
};

struct TPostenIst {
    bool da = false;
    Currency offen, offenInland;
    bool offenAlleNull = false;
    QString waehrung;
    bool bezahlt = false;
    int16_t nettotage = 0;
    QDate datum;
    std::vector<TRateIst> raten;
};

// The stored item of the account with that number, its open sum and its plan's instalments.
TPostenIst posten(const QString& ktonr, const QString& nummer)
{
    TPostenIst p;
    TKonto* k = KontoWoPB(ktonr);
    if (!k)
        return p;
    const int32_t kontoID = k->fID;
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    op.SetKeyKontoIDProjektnummerOPNummerOPDatum(kontoID, QString(), nummer, TDateTime());
    op.GetPB()->Get(9);
    if (op.GetPB()->status() != 0 || op.fKonto_ID != kontoID || op.LOP_Nummer().trimmed() != nummer)
        return p;
    p.da = true;
    op.ClearCache();
    p.offen = op.LSummeOffen() ? op.LSummeOffen()->LBetragPrimaer() : Currency();
    p.offenInland = op.LSummeOffen() ? op.LSummeOffen()->InternBetragPri() : Currency();
    p.offenAlleNull = op.LSummeOffen() && op.LSummeOffen()->CompareAllZero();
    TBaseWaehrung w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyID(op.fWaehrung_ID);
    w.GetPB()->Curr();
    if (w.GetPB()->status() == 0)
        p.waehrung = w.LBezeichnung().trimmed();
    p.bezahlt = bool(op.fBezahlt);
    p.nettotage = op.fNettotage;
    p.datum = op.LOP_Datum().ToDate();
    TRatenkonfigurationOP plan;
    plan.GetPB()->SetStatusFilter({4, 9});
    plan.SetKeyROP_Header(op.fID);
    plan.GetPB()->Get(9);
    if (plan.GetPB()->status() != 0 || plan.fOPHeader_ID != op.fID)
        return p;
    TRatenkonfOPDetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeySortierung(plan.fID, 0);
    for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fRatenOP_ID == plan.fID; d.GetPB()->Next())
        p.raten.push_back({d.LDatum().ToDate(), d.LRate_Primaer()});
    return p;
}

// The discount movement of the account's item of that number: its foreign and its home part.
std::pair<Currency, Currency> skontoVon(const QString& ktonr, const QString& nummer)
{
    TKonto* k = KontoWoPB(ktonr);
    if (!k)
        return {};
    const int32_t kontoID = k->fID;
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    op.SetKeyKontoIDProjektnummerOPNummerOPDatum(kontoID, QString(), nummer, TDateTime());
    op.GetPB()->Get(9);
    if (op.GetPB()->status() != 0 || op.fKonto_ID != kontoID)
        return {};
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(op.fID, 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op.fID; b.GetPB()->Next())
        if (b.LBuchvorgang_Nr() == bvSkonto)
            return {Currency(b.fBetrag_Fremd), Currency(b.fBetrag)};
    return {};
}

// Cents of an amount split into n instalments, the last taking the rest.
std::vector<int64_t> gleicheRaten(int64_t cent, int n)
{
    std::vector<int64_t> r(size_t(n), cent / n);
    r.back() = cent - (cent / n) * (n - 1);
    return r;
}

QStringList logVon(const QString& ordner)
{
    QStringList log;
    const QDir d(ordner + QStringLiteral("/Fehlerhaft"));
    for (const QString& n : d.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        QFile f(d.filePath(n));
        if (f.open(QIODevice::ReadOnly))
            log += AnsiToStr(f.readAll()).split(QStringLiteral("\r\n"));
    }
    return log;
}

} // namespace

class RatenImport : public ErsterMonat {
protected:
    // A file of that name in a folder of its own.
    QString lieferung(const QString& name)
    {
        const QString ordner = tmp.file(QStringLiteral("lieferung"));
        QDir().mkpath(ordner);
        return ordner + u'/' + name;
    }
    // Imports the file through the menu entry; the protocol window, when the run shows one, is
    // closed with OK (the number of entries it shows kept when asked for).
    void importieren(TfmMainFibu& main, const QString& datei, const QByteArray& inhalt, const QString& meldung, bool mitProtokoll,
                     QString* protokoll = nullptr)
    {
        qktest::writeAll(datei, inhalt);
        ui.services.ExpectFileDialog(datei);
        if (mitProtokoll)
            ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [protokoll](TFormBase* f) {
                auto* d = static_cast<TfmProtokollD*>(f);
                if (protokoll)
                    *protokoll = d->edAnz->text().trimmed();
                d->SetModalResult(mrOk);
            });
        ui.services.ExpectMessage(meldung, mrOk);
        main.Aktion(QStringLiteral("miExtrasImportmitVeltaraSchnittstelle"))->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }
    // What one import of a file of its own left: the warnings sent, the log and the reject file
    // of its folder (the folder removed afterwards, so the next run starts without rejects).
    struct TEinzelLauf {
        QStringList warnungen, log;
        QByteArray abgelehnt;
    };
    TEinzelLauf einzelImport(TfmMainFibu& main, const QString& name, const QByteArray& inhalt, bool gebucht, bool mitProtokoll)
    {
        TEinzelLauf e;
        const QString datei = lieferung(name + QStringLiteral(".txt"));
        const TIEMsgSink vorher = SetIEMsgSink([&](const TIEMsg& m) {
            if (m.Level() == IEMsgLevelWarning)
                e.warnungen << m.Text();
        });
        importieren(main, datei, inhalt,
                    gebucht ? QStringLiteral("Import beendet: 1 Belege gebucht.")
                            : QStringLiteral("Import beendet: 0 Belege gebucht, 1 Belege (1 Zeilen) nicht importiert: siehe Ordner \"Fehlerhaft\"."),
                    mitProtokoll);
        SetIEMsgSink(vorher);
        const QString ordner = QFileInfo(datei).path();
        e.log = logVon(ordner);
        const QDir fehlerhaft(ordner + QStringLiteral("/Fehlerhaft"));
        for (const QString& n : fehlerhaft.entryList({QStringLiteral("AKTUELL_*")}, QDir::Files)) {
            QFile f(fehlerhaft.filePath(n));
            if (f.open(QIODevice::ReadOnly))
                e.abgelehnt += f.readAll();
        }
        QDir(ordner).removeRecursively();
        return e;
    }
    // A new client, started from then on in the in-house service mode (the reactions' dialog).
    void mandantImServiceModus()
    {
        ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
        wiederAnmeldenErwarten();
        ASSERT_EQ(serviceModusEinschalten(false), 0);
        wiederAnmeldenErwarten();
    }
    // A refused voucher of one line: the log names file, line and voucher and ends with text; the
    // reject file holds the line as it came.
    static void abgelehnt(const TEinzelLauf& e, const QString& nr, const QByteArray& inhalt, const QString& text)
    {
        QStringList m;
        for (const QString& z : e.log.filter(nr + QStringLiteral(".txt Zeile 1: ")))
            if (z.endsWith(text))
                m << z;
        ASSERT_EQ(m.size(), 1) << e.log.join(u'\n').toStdString();
        EXPECT_TRUE(m.front().contains(QStringLiteral("Belegnummer:") + nr)) << m.front().toStdString();
        EXPECT_TRUE(m.front().endsWith(text)) << m.front().toStdString();
        EXPECT_EQ(e.abgelehnt, inhalt) << "the reject file holds the line as it came";
    }
    // The administrator's reaction to message id of the import's configuration, chosen in
    // "Stammdaten > Systemeinstellungen > Import und Buchungs-Optionen" (service mode) and saved.
    void reaktionSetzen(TfmMainFibu& main, int id, TImportErrorMgrResult reaktion)
    {
        ui.services.ExpectModal(QStringLiteral("fmImportErrorCfg"), [&](TFormBase* f) {
            auto* d = static_cast<TfmImportErrorCfg*>(f);
            aktiv(d);
            EXPECT_EQ(d->cbKonfiguration->currentText(), QStringLiteral("VELTARA"));
            setzeFokus(d->edFehlercode);
            while (d->edFehlercode->value() < id)
                taste(Qt::Key_Up);
            EXPECT_EQ(d->edFehlercode->value(), id);
            d->rbResult[reaktion]->click();
            setzeFokus(d->edItemBezeichnung);
            taste(Qt::Key_F12);
        });
        eintragWaehlen(main, QStringLiteral("Stamm&daten|&Systemeinstellungen"), QStringLiteral("miStammdatenSystemeinstellungenImportErrorCfg"));
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }
};

// The reactions saved by a test go with it: the next test starts from the built-in ones.
auto eingebauteReaktionenDanach()
{
    return qScopeGuard([] {
        const QString datei = TImportErrorMgrToXML::Standarddatei();
        QFile::remove(datei);
        QFile::remove(datei + QStringLiteral(".bak"));
        glbImportErrorMgr().Configs.Clear();
        glbImportErrorMgr().InitDefaults();
    });
}

TEST_P(RatenImport, InstalmentLinesPlanTheItemsToTheCentAndLaterPaymentsFindAndSettleThem)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = lieferung(QStringLiteral("Raten.txt"));
    const QString ordner = QFileInfo(datei).path();
    TPostenIst gerechnet, gegeben, ohnePlan, nachEinerZahlung, bezahlt, teilweise;
    QStringList log;
    QDate tag;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
                  ASSERT_FALSE(kunde.isEmpty());
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  // 100.00 in three computed instalments, monthly from the item's due date; 250.00
                  // in instalments given, the last one's 1.00 replaced by the rest; an R line before
                  // its item exists, one naming an unknown item and one of an amount of more than
                  // cents are refused.
                  QByteArray inhalt = raten({{R::Konto, kunde}, {R::OP_Nummer, QStringLiteral("R-102")}, {R::Anzahl_Raten, QStringLiteral("2")}});
                  inhalt += buchung("AR", QStringLiteral("R-100"), tag, kunde, QStringLiteral("4000"), "100,00", QStringLiteral("R-100"));
                  inhalt += buchung("AR", QStringLiteral("R-101"), tag, kunde, QStringLiteral("4000"), "250,00", QStringLiteral("R-101"));
                  inhalt += buchung("AR", QStringLiteral("R-102"), tag, kunde, QStringLiteral("4000"), "90,00", QStringLiteral("R-102"));
                  inhalt += raten({{R::Konto, kunde}, {R::OP_Nummer, QStringLiteral("R-100")}, {R::OP_Datum, datum(tag)},
                                   {R::Anzahl_Raten, QStringLiteral("3")}});
                  inhalt += raten({{R::Konto, kunde}, {R::OP_Nummer, QStringLiteral("R-101")},
                                   {R::Raten, datum(tag.addDays(10))}, {R::Raten + 1, QStringLiteral("100,00")},
                                   {R::Raten + 2, datum(tag.addDays(40))}, {R::Raten + 3, QStringLiteral("100,00")},
                                   {R::Raten + 4, datum(tag.addDays(70))}, {R::Raten + 5, QStringLiteral("1,00")}});
                  inhalt += raten({{R::Konto, kunde}, {R::OP_Nummer, QStringLiteral("R-999")}, {R::Anzahl_Raten, QStringLiteral("2")}});
                  inhalt += raten({{R::Konto, kunde}, {R::OP_Nummer, QStringLiteral("R-102")}, {R::Raten, datum(tag.addDays(5))},
                                   {R::Raten + 1, QStringLiteral("10,005")}, {R::Raten + 2, datum(tag.addDays(9))}, {R::Raten + 3, QStringLiteral("1")}});
                  importieren(main, datei, inhalt,
                              QStringLiteral("Import beendet: 5 Belege gebucht, 3 Belege (3 Zeilen) nicht importiert: siehe Ordner \"Fehlerhaft\"."), true);
                  gerechnet = posten(kunde, QStringLiteral("R-100"));
                  gegeben = posten(kunde, QStringLiteral("R-101"));
                  ohnePlan = posten(kunde, QStringLiteral("R-102"));
                  log = logVon(ordner);

                  // The payments name the item by its number only: the first instalment of R-100,
                  // then the rest of it in two, and 100.00 of R-101.
                  importieren(main, datei, buchung("BA", QStringLiteral("Z-1"), tag.addDays(35), QStringLiteral("2800"), kunde, "33,33", QStringLiteral("R-100")),
                              QStringLiteral("Import beendet: 1 Belege gebucht."), false);
                  nachEinerZahlung = posten(kunde, QStringLiteral("R-100"));
                  importieren(main, datei,
                              buchung("BA", QStringLiteral("Z-2"), tag.addDays(65), QStringLiteral("2800"), kunde, "33,33", QStringLiteral("R-100"))
                                  + buchung("BA", QStringLiteral("Z-3"), tag.addDays(95), QStringLiteral("2800"), kunde, "33,34", QStringLiteral("R-100"))
                                  + buchung("BA", QStringLiteral("Z-4"), tag.addDays(12), QStringLiteral("2800"), kunde, "100,00", QStringLiteral("R-101")),
                              QStringLiteral("Import beendet: 3 Belege gebucht."), false);
                  bezahlt = posten(kunde, QStringLiteral("R-100"));
                  teilweise = posten(kunde, QStringLiteral("R-101"));
              }),
              0);
    // The computed plan: 100.00 in three, from the due date of the customer's terms on, monthly.
    ASSERT_TRUE(gerechnet.da);
    ASSERT_EQ(gerechnet.raten.size(), 3u);
    const auto drittel = gleicheRaten(10000, 3);
    Currency summe;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(gerechnet.raten[i].betrag, Currency::FromRaw(drittel[i] * 100)) << i;
        EXPECT_EQ(gerechnet.raten[i].datum, tag.addDays(gerechnet.nettotage).addMonths(int(i))) << i;
        summe += gerechnet.raten[i].betrag;
    }
    EXPECT_EQ(summe, Currency(100));
    EXPECT_EQ(gerechnet.offen, Currency(100));
    // The plan given: its dates and amounts, the last one taking the rest of 250.00.
    ASSERT_TRUE(gegeben.da);
    ASSERT_EQ(gegeben.raten.size(), 3u);
    const int tage[] = {10, 40, 70};
    const Currency betraege[] = {Currency(100), Currency(100), Currency(250) - Currency(200)};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(gegeben.raten[i].datum, tag.addDays(tage[i])) << i;
        EXPECT_EQ(gegeben.raten[i].betrag, betraege[i]) << i;
    }
    // The refused lines, each named with its file and line.
    for (const char* text : {"Raten.txt Zeile 1: Offener Posten R-102 auf Konto", "Raten.txt Zeile 7: Offener Posten R-999 auf Konto",
                             "Raten.txt Zeile 8: Feld 13 (Betrag der 1. Rate): \"10,005\" hat mehr als zwei Nachkommastellen"})
        EXPECT_EQ(log.filter(QString::fromUtf8(text)).size(), 1) << text << "\n" << log.join(u'\n').toStdString();
    EXPECT_TRUE(ohnePlan.da);
    EXPECT_TRUE(ohnePlan.raten.empty());

    // The payments: found without their item's date, each taking its part off the item.
    ASSERT_TRUE(nachEinerZahlung.da);
    EXPECT_EQ(nachEinerZahlung.offen, Currency(100) - Currency::FromRaw(drittel[0] * 100));
    EXPECT_FALSE(nachEinerZahlung.bezahlt);
    EXPECT_EQ(bezahlt.offen, Currency());
    EXPECT_TRUE(bezahlt.bezahlt);
    EXPECT_EQ(bezahlt.raten.size(), 3u) << "the plan stays with the paid item";
    EXPECT_EQ(teilweise.offen, Currency(150));
    EXPECT_FALSE(teilweise.bezahlt);
}

// Cents of a foreign amount in the home currency at a rate of foreign units per home unit, half a
// cent away from zero; computed apart from the program.
int64_t inlandCent(int64_t fremdCent, int64_t kursTausendstel)
{
    const int64_t n = fremdCent * 1000, d = kursTausendstel;
    return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

TEST_P(RatenImport, ForeignCurrencyLinesPostTheirHomeAmountsToTheCentAndAPaymentAtAnotherRateClearsTheItem)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = lieferung(QStringLiteral("Dollar.txt"));
    const QString ordner = QFileInfo(datei).path();
    TPostenIst rechnung, inland, ohneKurs, bezahlt, mitSkonto;
    std::pair<Currency, Currency> skonto;
    Currency kundeVorZahlung, kundeNachher, bankZahlung;
    QStringList log;
    QDate tag;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // The tax office whose VAT periods the discount corrects.
                  ASSERT_NO_FATAL_FAILURE(finanzamtEinrichten(main));
                  kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
                  ASSERT_FALSE(kunde.isEmpty());
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(14);
                  // The dollar as the user enters it in the currency list, without a rate yet.
                  gebucht([] {
                      einfuegen<TWaehrung>([](TWaehrung& n) {
                          n.fCode = 8840;
                          n.SBezeichnung(QStringLiteral("USD"));
                          n.SFaktor_Nr(wfEins);
                      });
                  });
                  const auto usd = [](const char* kurs, const char* inlandBetrag) {
                      return [kurs, inlandBetrag](TVtlBewImpLine& l) {
                          l.Setze(F::Waehrung, QStringLiteral("USD"));
                          l.Setze(F::Kurs, QString::fromLatin1(kurs));
                          l.Setze(F::Brutto_Inland, QString::fromLatin1(inlandBetrag));
                      };
                  };
                  // 1,234.57 USD at 1.137 USD per euro; 500.00 USD with its home amount 431.03;
                  // 10.00 USD without any rate; 10.00 of a currency the client does not have.
                  QByteArray inhalt = buchung("AR", QStringLiteral("F-1"), tag, kunde, QStringLiteral("4000"), "1234,57", QStringLiteral("F-1"), QDate(), usd("1,137", ""));
                  inhalt += buchung("AR", QStringLiteral("F-2"), tag, kunde, QStringLiteral("4000"), "500,00", QStringLiteral("F-2"), QDate(), usd("", "431,03"));
                  inhalt += buchung("AR", QStringLiteral("F-3"), tag, kunde, QStringLiteral("4000"), "10,00", QStringLiteral("F-3"), QDate(), usd("", ""));
                  inhalt += buchung("AR", QStringLiteral("F-4"), tag, kunde, QStringLiteral("4000"), "10,00", QStringLiteral("F-4"), QDate(), [](TVtlBewImpLine& l) {
                      l.Setze(F::Waehrung, QStringLiteral("XYZ"));
                  });
                  // 100.00 USD at 1.25, paid below with a discount whose home part the file gives.
                  inhalt += buchung("AR", QStringLiteral("F-5"), tag, kunde, QStringLiteral("4000"), "100,00", QStringLiteral("F-5"), QDate(), usd("1,25", ""));
                  importieren(main, datei, inhalt,
                              QStringLiteral("Import beendet: 3 Belege gebucht, 2 Belege (2 Zeilen) nicht importiert: siehe Ordner \"Fehlerhaft\"."), true);
                  rechnung = posten(kunde, QStringLiteral("F-1"));
                  inland = posten(kunde, QStringLiteral("F-2"));
                  ohneKurs = posten(kunde, QStringLiteral("F-3"));
                  log = logVon(ordner);
                  kundeVorZahlung = saldo(kunde.toLatin1().constData());

                  // The whole 1,234.57 USD paid at 1.25 USD per euro: the item is paid in dollars,
                  // the home amount it still shows goes to the exchange difference.
                  const Currency bank0 = saldo("2800");
                  ui.services.ExpectMessage(QStringLiteral("wurden 2 Buchungen nicht importiert!"), mrYes);
                  // 98.00 USD worth 83.30 EUR for F-5, with 2.00 USD discount worth 1.70 EUR (in the
                  // month of the invoice, whose VAT period the discount corrects).
                  const QByteArray zahlungen = buchung("BA", QStringLiteral("Z-F1"), tag.addDays(20), QStringLiteral("2800"), kunde, "1234,57", QStringLiteral("F-1"), QDate(), usd("1,25", ""))
                                             + buchung("BA", QStringLiteral("Z-F5"), tag.addDays(12), QStringLiteral("2800"), kunde, "98,00", QStringLiteral("F-5"), QDate(), [&](TVtlBewImpLine& l) {
                                                   usd("", "83,30")(l);
                                                   l.Setze(F::Skonto, QStringLiteral("2,00"));
                                                   l.Setze(F::Skonto_Inland, QStringLiteral("1,70"));
                                               });
                  importieren(main, datei, zahlungen, QStringLiteral("Import beendet: 2 Belege gebucht."), false);
                  bezahlt = posten(kunde, QStringLiteral("F-1"));
                  mitSkonto = posten(kunde, QStringLiteral("F-5"));
                  skonto = skontoVon(kunde, QStringLiteral("F-5"));
                  bankZahlung = saldo("2800") - bank0;
                  kundeNachher = saldo(kunde.toLatin1().constData());
              }),
              0);
    const int64_t f1Inland = inlandCent(123457, 1137);
    ASSERT_TRUE(rechnung.da);
    EXPECT_EQ(rechnung.waehrung, QStringLiteral("USD")) << "the item is kept in the line's currency";
    EXPECT_EQ(rechnung.offen, Currency::FromString(QStringLiteral("1234.57")));
    EXPECT_EQ(rechnung.offenInland, Currency::FromRaw(f1Inland * 100));
    ASSERT_TRUE(inland.da);
    EXPECT_EQ(inland.offen, Currency(500));
    EXPECT_EQ(inland.offenInland, Currency::FromString(QStringLiteral("431.03")));
    EXPECT_EQ(kundeVorZahlung, Currency::FromRaw(f1Inland * 100) + Currency::FromString(QStringLiteral("431.03")) + Currency(80));
    for (const char* text : {"Dollar.txt Zeile 3: Für die Währung USD ist zum", "Dollar.txt Zeile 4: Währung XYZ nicht gefunden!"})
        EXPECT_EQ(log.filter(QString::fromUtf8(text)).size(), 1) << text << "\n" << log.join(u'\n').toStdString();
    EXPECT_FALSE(ohneKurs.da);

    // The payment brings its own home amount; the item is paid in full in both currencies.
    EXPECT_EQ(bankZahlung, Currency::FromRaw(inlandCent(123457, 1250) * 100) + Currency::FromString(QStringLiteral("83.30")));
    // The discount in both currencies as the file gave it; the item cleared in both.
    EXPECT_EQ(skonto.first, Currency::FromString(QStringLiteral("-2.00")));
    EXPECT_EQ(skonto.second, Currency::FromString(QStringLiteral("-1.70")));
    EXPECT_TRUE(mitSkonto.bezahlt);
    EXPECT_TRUE(mitSkonto.offenAlleNull) << mitSkonto.offen.ToString(2).toStdString() << " / " << mitSkonto.offenInland.ToString(2).toStdString();
    EXPECT_TRUE(bezahlt.bezahlt);
    EXPECT_TRUE(bezahlt.offenAlleNull) << bezahlt.offenInland.ToString(2).toStdString();
    EXPECT_EQ(kundeNachher, Currency::FromString(QStringLiteral("431.03"))) << "only the second invoice stays owed";
}

struct TKundenBewegung {
    bool da = false;
    int32_t nation = 0;
    QString uid;
    TKUUIDLieferart lieferart = lkOhne;
    int32_t bereich = 0, uvaDetail = 0, hausfinanzamt = 0;
    TMwstart art = maKeine;
    Currency mwst, netto;
    // An input-tax side's.
    bool nichtAbzugsberechtigt = false;
    TLIUIDLieferart liLieferart = llOhne;
    // The rate its journal line keeps.
    Currency zeilenProzent;
};

// The movement of the account in the voucher of that number.
TKundenBewegung bewegungIm(const QString& ktonr, const QString& belegnummer)
{
    TKundenBewegung r;
    TKonto* k = KontoWoPB(ktonr);
    if (!k)
        return r;
    const int32_t kontoID = k->fID;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRKonto(kontoID);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == kontoID; m.GetPB()->Next()) {
        TJournalHeader h;
        if (!LiesID(h, m.fJouHead_ID) || h.LBelegnummer().trimmed() != belegnummer)
            continue;
        r = {true, m.fMwst_Nation_ID, m.LUIDNR().trimmed(), m.LKU_UID_Lieferart_Nr(), m.fMwst_Bereich_ID, m.fUVA_Detail_ID,
             m.fMwst_Hausf_ID, m.LMwst_Art_Nr(), Currency(m.fMwst_KB), Currency(m.fNetto_KB), bool(m.fNichtVstAbzugsberch),
             m.LLI_UID_Lieferart_Nr()};
        TBaseJournalZeile z;
        if (LiesID(z, int32_t(m.fJouZeile_ID)))
            r.zeilenProzent = Currency(z.fMwst_Prozent);
    }
    return r;
}

TEST_P(RatenImport, TheCustomersSideTakesTheVatCountryIdAndDeliveryTypeTheLineGives)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = lieferung(QStringLiteral("EU.txt"));
    const QString ordner = QFileInfo(datei).path();
    TKundenBewegung eu, inland;
    int32_t deutschland = 0;
    QStringList log;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
                  ASSERT_FALSE(kunde.isEmpty());
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(3);
                  TBaseNation n;
                  n.GetPB()->SetStatusFilter({4, 9});
                  n.SetKeyAlle_Nationen(QStringLiteral("D"));
                  n.GetPB()->Curr();
                  deutschland = n.GetPB()->status() == 0 ? int32_t(n.fID) : 0;
                  // An intra-community delivery is free of tax; the third line is a taxed sale of goods to
                  // this customer, who is not marked a company: domestic VAT.
                  const auto kundenDaten = [](const char* lieferart, const char* prozent) {
                      return [lieferart, prozent](TVtlBewImpLine& l) {
                          l.Setze(F::Soll_Mwst_Nation, QStringLiteral("D"));
                          l.Setze(F::Soll_UIDNummer, QStringLiteral("DE123456789"));
                          l.Setze(F::Soll_KU_UID_Lieferart_Short, QString::fromLatin1(lieferart));
                          l.Setze(F::Mwst_Prozent, QString::fromLatin1(prozent));
                      };
                  };
                  QByteArray inhalt = buchung("AR", QStringLiteral("EU-1"), tag, kunde, QStringLiteral("4000"), "120,00", QStringLiteral("EU-1"), QDate(), kundenDaten("W", "0"));
                  inhalt += buchung("AR", QStringLiteral("EU-2"), tag, kunde, QStringLiteral("4000"), "120,00", QStringLiteral("EU-2"), QDate(), kundenDaten("E", "0"));
                  inhalt += buchung("AR", QStringLiteral("EU-3"), tag, kunde, QStringLiteral("4000"), "120,00", QStringLiteral("EU-3"), QDate(), kundenDaten("W", "20"));
                  importieren(main, datei, inhalt,
                              QStringLiteral("Import beendet: 2 Belege gebucht, 1 Belege (1 Zeilen) nicht importiert: siehe Ordner \"Fehlerhaft\"."), true);
                  eu = bewegungIm(kunde, QStringLiteral("EU-1"));
                  inland = bewegungIm(kunde, QStringLiteral("EU-3"));
                  log = logVon(ordner);
              }),
              0);
    ASSERT_NE(deutschland, 0);
    ASSERT_TRUE(eu.da);
    EXPECT_EQ(eu.nation, deutschland);
    EXPECT_EQ(eu.uid, QStringLiteral("DE123456789"));
    EXPECT_EQ(eu.lieferart, lkWarenlieferung);
    ASSERT_TRUE(inland.da);
    EXPECT_EQ(inland.uid, QString()) << "a taxed sale to a customer carries no VAT id, not even the one the line gives";
    EXPECT_EQ(inland.nation, deutschland);
    EXPECT_EQ(log.filter(QStringLiteral("EU.txt Zeile 2: Kunden (UST) UID-Lieferart E nicht gefunden!")).size(), 1) << log.join(u'\n').toStdString();
}

// The id of a client record found by its key, 0 when there is none.
template <class R, class Key>
int32_t idVon(Key key)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    key(r);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0 ? int32_t(r.fID) : 0;
}

// Marks the customer typed into the address dialog a company, as the bookkeeper does on its page.
void alsFirma(TfmAdresseD* d)
{
    QTest::mouseClick(d->rbKuFirma, Qt::LeftButton);
    EXPECT_TRUE(d->rbKuFirma->isChecked());
}

TEST_P(RatenImport, TheGLSideTakesTheVatAreaTaxOfficeVatCountryIdAndVatReturnLineTheLineGives)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = lieferung(QStringLiteral("Sachkonto.txt"));
    const QString ordner = QFileInfo(datei).path();
    TKundenBewegung eu, frei, ohne;
    int32_t deutschland = 0, zeile10 = 0, amt = 0, bereich = 0, bereichCode = 0;
    Currency erloesVorher, erloesNachher;
    QStringList log;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // A company: only to a company abroad is a delivery intra-community.
                  kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"), nullptr, alsFirma);
                  ASSERT_FALSE(kunde.isEmpty());
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(4);
                  deutschland = idVon<TBaseNation>([](TBaseNation& n) { n.SetKeyAlle_Nationen(QStringLiteral("D")); });
                  zeile10 = idVon<TBaseUVADetail>([](TBaseUVADetail& d) { d.SetKeyCode(QStringLiteral("A"), maUmsatzsteuer, 10); });
                  amt = idVon<TBaseHausfinanzamt>([](TBaseHausfinanzamt& h) { h.SetKeyNationCode(QStringLiteral("A")); });
                  // Any VAT area of the client other than the one the account has.
                  TBaseMwstBereich b;
                  b.GetPB()->SetStatusFilter({4, 9});
                  TKonto* erloes = KontoWoPB(QStringLiteral("4000"));
                  ASSERT_NE(erloes, nullptr);
                  const int32_t eigener = erloes->LSachkonto() ? int32_t(erloes->LSachkonto()->fMwst_Bereich_ID) : 0;
                  for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
                      if (b.fID != eigener && b.fCode != 0) {
                          bereich = b.fID;
                          bereichCode = b.fCode;
                      }
                  // A new client has none besides the account's own: the bookkeeper adds one.
                  if (bereich == 0) {
                      TMwstBereich neu;
                      neu.Init();
                      neu.fCode = bereichCode = 7;
                      neu.SBezeichnung(QStringLiteral("EU-Lieferungen"));
                      neu.GetPB()->Insert();
                      ASSERT_EQ(neu.GetPB()->status(), 0);
                      bereich = neu.fID;
                  }
                  erloesVorher = saldo("4000");
                  const QByteArray code = QByteArray::number(bereichCode);
                  // An intra-community delivery: the revenue side gets its VAT-return line, area,
                  // tax office by country, the buyer's country by its ISO code and the buyer's id.
                  QByteArray inhalt = buchung("AR", QStringLiteral("G-1"), tag, kunde, QStringLiteral("4000"), "500,00", QStringLiteral("G-1"), QDate(),
                                              haben({{F::Mwst_Prozent, "0"}, {F::Haben_UVA_Details_Code, "10"}, {F::Haben_Mwst_Bereich_Code, code.constData()},
                                                     {F::Haben_Hausfinanzamt_Code, "A"}, {F::Haben_Mwst_Nation, "DE"}, {F::Haben_UIDNummer, "DE123456789"}}));
                  // A customer whose delivery letter is "N": the revenue is not taxable at all.
                  inhalt += buchung("AR", QStringLiteral("G-2"), tag, kunde, QStringLiteral("4000"), "240,00", QStringLiteral("G-2"), QDate(),
                                    haben({{F::Mwst_Prozent, ""}, {F::Soll_KU_UID_Lieferart_Short, "N"}}));
                  // "0" is no VAT-return line and no area.
                  inhalt += buchung("AR", QStringLiteral("G-3"), tag, kunde, QStringLiteral("4000"), "120,00", QStringLiteral("G-3"), QDate(),
                                    haben({{F::Haben_UVA_Details_Code, "0"}, {F::Haben_Mwst_Bereich_Code, "0"}}));
                  // Refused, each naming what it did not find.
                  inhalt += buchung("AR", QStringLiteral("G-4"), tag, kunde, QStringLiteral("4000"), "10,00", QStringLiteral("G-4"), QDate(),
                                    haben({{F::Haben_UVA_Details_Code, "77"}}));
                  inhalt += buchung("AR", QStringLiteral("G-5"), tag, kunde, QStringLiteral("4000"), "10,00", QStringLiteral("G-5"), QDate(),
                                    haben({{F::Haben_Hausfinanzamt_Code, "XX"}}));
                  inhalt += buchung("AR", QStringLiteral("G-6"), tag, kunde, QStringLiteral("4000"), "10,00", QStringLiteral("G-6"), QDate(),
                                    haben({{F::Haben_UVA_Details_Code, "LZZ9"}}));
                  inhalt += buchung("AR", QStringLiteral("G-7"), tag, kunde, QStringLiteral("4000"), "10,00", QStringLiteral("G-7"), QDate(),
                                    haben({{F::Haben_Mwst_Bereich_Code, "987"}}));
                  inhalt += buchung("AR", QStringLiteral("G-8"), tag, kunde, QStringLiteral("4000"), "10,00", QStringLiteral("G-8"), QDate(),
                                    haben({{F::Haben_Mwst_Nation, "QQ"}}));
                  importieren(main, datei, inhalt,
                              QStringLiteral("Import beendet: 3 Belege gebucht, 5 Belege (5 Zeilen) nicht importiert: siehe Ordner \"Fehlerhaft\"."), true);
                  eu = bewegungIm(QStringLiteral("4000"), QStringLiteral("G-1"));
                  ohne = bewegungIm(QStringLiteral("4000"), QStringLiteral("G-2"));
                  frei = bewegungIm(QStringLiteral("4000"), QStringLiteral("G-3"));
                  erloesNachher = saldo("4000");
                  log = logVon(ordner);
              }),
              0);
    ASSERT_NE(deutschland, 0);
    ASSERT_NE(zeile10, 0);
    ASSERT_NE(amt, 0);
    ASSERT_TRUE(eu.da);
    EXPECT_EQ(eu.art, maUmsatzsteuer);
    EXPECT_EQ(eu.uvaDetail, zeile10);
    EXPECT_EQ(eu.bereich, bereich);
    EXPECT_EQ(eu.hausfinanzamt, amt);
    EXPECT_EQ(eu.nation, deutschland) << "\"DE\" is the ISO code of \"D\"";
    EXPECT_EQ(eu.uid, QStringLiteral("DE123456789"));
    EXPECT_EQ(eu.mwst, Currency());
    ASSERT_TRUE(ohne.da);
    EXPECT_EQ(ohne.art, maKeine);
    EXPECT_EQ(ohne.mwst, Currency());
    ASSERT_TRUE(frei.da);
    EXPECT_EQ(frei.art, maUmsatzsteuer);
    EXPECT_EQ(frei.mwst < Currency() ? -frei.mwst : frei.mwst, Currency(20)) << "120 at the account's 20 % holds 20";
    // The revenue: 500 and 240 in full, of 120 the net 100.
    EXPECT_EQ(erloesNachher - erloesVorher, -Currency::FromString(QStringLiteral("840.00")));
    for (const char* text : {"Sachkonto.txt Zeile 4: UVA_Detail U 77 für NationA nicht gefunden!", "Sachkonto.txt Zeile 5: Hausfinanzamt XX nicht gefunden!",
                             "Sachkonto.txt Zeile 6: Lieferart U LZZ9 für NationA nicht gefunden!", "Sachkonto.txt Zeile 7: Mwst-Bereich 987 nicht gefunden!",
                             "Sachkonto.txt Zeile 8: Mwst-Nation QQ nicht gefunden!"})
        EXPECT_EQ(log.filter(QString::fromUtf8(text)).size(), 1) << text << "\n" << log.join(u'\n').toStdString();
}

// The same intra-community delivery to a private customer and to a company: the VAT-return line
// does not fit the private customer's delivery, so that voucher is refused with the combination
// named, goes to the reject file as it came, and nothing of it is posted; the company's posts, and
// the company's delivery without a VAT id is refused in the import's words.
TEST_P(RatenImport, AVatReturnLineThatDoesNotFitTheDeliveryTypeRefusesTheVoucherAndAFittingOnePosts)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = lieferung(QStringLiteral("Lieferung.txt"));
    const QString ordner = QFileInfo(datei).path();
    QString privat;
    TKundenBewegung firmaErloes, privatErloes, privatKunde, ohneUid;
    int32_t zeile10 = 0;
    QString zeile10Text;
    Currency erloesVorher, erloesNachher, privatSaldo;
    QByteArray inhalt;
    QStringList log;
    QString protokoll;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"), nullptr, alsFirma);
                  privat = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Anna Maier"));
                  ASSERT_FALSE(kunde.isEmpty());
                  ASSERT_FALSE(privat.isEmpty());
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(4);
                  TUVADetail d;
                  d.GetPB()->SetStatusFilter({4, 9});
                  d.SetKeyCode(QStringLiteral("A"), maUmsatzsteuer, 10);
                  d.GetPB()->Curr();
                  ASSERT_EQ(d.GetPB()->status(), 0);
                  zeile10 = d.fID;
                  zeile10Text = d.IdText();
                  erloesVorher = saldo("4000");
                  const auto eu = haben({{F::Mwst_Prozent, "0"}, {F::Haben_UVA_Details_Code, "10"}, {F::Haben_Mwst_Nation, "DE"},
                                         {F::Haben_UIDNummer, "DE123456789"}});
                  inhalt = buchung("AR", QStringLiteral("V-1"), tag, privat, QStringLiteral("4000"), "500,00", QStringLiteral("V-1"), QDate(), eu);
                  inhalt += buchung("AR", QStringLiteral("V-2"), tag, kunde, QStringLiteral("4000"), "300,00", QStringLiteral("V-2"), QDate(), eu);
                  // The company's delivery again, but without the VAT id that delivery needs.
                  inhalt += buchung("AR", QStringLiteral("V-3"), tag, kunde, QStringLiteral("4000"), "200,00", QStringLiteral("V-3"), QDate(),
                                    haben({{F::Mwst_Prozent, "0"}, {F::Haben_UVA_Details_Code, "10"}, {F::Haben_Mwst_Nation, "DE"}}));
                  importieren(main, datei, inhalt,
                              QStringLiteral("Import beendet: 1 Belege gebucht, 2 Belege (2 Zeilen) nicht importiert: siehe Ordner \"Fehlerhaft\"."), true,
                              &protokoll);
                  ohneUid = bewegungIm(QStringLiteral("4000"), QStringLiteral("V-3"));
                  firmaErloes = bewegungIm(QStringLiteral("4000"), QStringLiteral("V-2"));
                  privatErloes = bewegungIm(QStringLiteral("4000"), QStringLiteral("V-1"));
                  privatKunde = bewegungIm(privat, QStringLiteral("V-1"));
                  erloesNachher = saldo("4000");
                  privatSaldo = saldo(privat.toLatin1().constData());
                  log = logVon(ordner);
              }),
              0);
    ASSERT_NE(zeile10, 0);
    ASSERT_TRUE(firmaErloes.da);
    EXPECT_EQ(firmaErloes.art, maUmsatzsteuer);
    EXPECT_EQ(firmaErloes.uvaDetail, zeile10);
    EXPECT_EQ(firmaErloes.lieferart, lkWarenlieferung);
    EXPECT_EQ(firmaErloes.mwst, Currency());
    EXPECT_FALSE(privatErloes.da) << "nothing of the refused voucher is posted";
    EXPECT_FALSE(privatKunde.da);
    EXPECT_EQ(privatSaldo, Currency());
    EXPECT_EQ(erloesNachher - erloesVorher, -Currency(300)) << "only the company's delivery";
    // The message names the voucher, both accounts, the VAT-return line and the combination of
    // delivery type, tax office's country and VAT country it does not fit.
    const QStringList meldung = log.filter(QStringLiteral("Lieferung.txt Zeile 1: "));
    ASSERT_EQ(meldung.size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(meldung.front().contains(QStringLiteral("Belegnummer:V-1"))) << meldung.front().toStdString();
    EXPECT_TRUE(meldung.front().endsWith(QStringLiteral(" Konto: 4000 (") + privat + QStringLiteral(") UVA-Detail ") + zeile10Text
                                         + QStringLiteral(" passt nicht zur KU-/LI-Lieferart/Hausfinanzamt/Mwst_Nation W/A/D Kombination!")))
        << meldung.front().toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("Zeile 2")).isEmpty()) << log.join(u'\n').toStdString();
    EXPECT_FALSE(ohneUid.da);
    // The import's wording: the VAT id is to be given in the file.
    const QStringList uid = log.filter(QStringLiteral("Lieferung.txt Zeile 3: "));
    ASSERT_EQ(uid.size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(uid.front().contains(QStringLiteral("Belegnummer:V-3"))) << uid.front().toStdString();
    EXPECT_TRUE(uid.front().endsWith(QStringLiteral(" Konto: 4000 (") + kunde
                                     + QStringLiteral(") Für eine Buchung auf ein Sachkonto mit Einstellung Umsatzsteuer und UID-Lieferart W "
                                                      "Warenlieferung muss eine UID-Nummer übergeben werden!")))
        << uid.front().toStdString();
    EXPECT_EQ(protokoll, QStringLiteral("2")) << "the run's protocol holds the refused vouchers";
    // The reject file holds the refused lines as they came.
    const QDir fehlerhaft(ordner + QStringLiteral("/Fehlerhaft"));
    const QStringList abgelehnt = fehlerhaft.entryList({QStringLiteral("AKTUELL_*")}, QDir::Files);
    ASSERT_EQ(abgelehnt.size(), 1) << fehlerhaft.entryList(QDir::Files).join(u' ').toStdString();
    QFile f(fehlerhaft.filePath(abgelehnt.front()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> zeilen = inhalt.split('\n');
    EXPECT_EQ(f.readAll(), zeilen[0] + '\n' + zeilen[2] + '\n');
}

// A delivery kind of the client's own (code and sub-code) for the tax office's country with its
// customer and vendor delivery types; the VAT-return lines of its three destinations those given.
int32_t lieferartAnlegen(const char* code, int16_t sub, TKUUIDLieferart ku, TLIUIDLieferart li, int32_t ustZeile, int32_t vstZeile)
{
    int32_t id = 0;
    RunInTransaction([&] {
        TBaseLieferart la;
        la.Init();
        la.SCode(QString::fromLatin1(code));
        la.fSubCode = sub;
        la.SBezeichnung(QStringLiteral("Lieferart ") + QString::fromLatin1(code));
        la.GetPB()->Insert();
        ASSERT_EQ(la.GetPB()->status(), 0);
        id = la.fID;
        TBaseLieferartNation ln;
        ln.Init();
        ln.fLieferart_ID = la.fID;
        ln.fNation_ID = idVon<TBaseNation>([](TBaseNation& n) { n.SetKeyAlle_Nationen(QStringLiteral("A")); });
        ln.SNation_Code(QStringLiteral("A"));
        ln.SCode(QString::fromLatin1(code));
        ln.fSubCode = sub;
        ln.SKU_UID_Lieferart_Nr(ku);
        ln.SLI_UID_Lieferart_Nr(li);
        ln.GetPB()->Insert();
        ASSERT_EQ(ln.GetPB()->status(), 0);
        for (const TBestimmung b : {beInland, beEU, beDrittland}) {
            TBaseLieferartBestimmung lb;
            lb.Init();
            lb.fLieferart_Nation_ID = ln.fID;
            lb.SBestimmung_Nr(b);
            lb.fUST_UVA_Detail_ID = ustZeile;
            lb.fVST_UVA_Detail_ID = vstZeile;
            lb.GetPB()->Insert();
        }
    });
    return id;
}

// Delivery types from what the line gives: a customer's letter "S" against a revenue side with a
// VAT-return line takes that line's delivery type (and the revenue side the customer's); a
// VAT-return code "L…" names a delivery kind whose VAT-return line and delivery type the side
// takes ("L-…" also not entitled to deduct input tax); where the client fixes an account's
// delivery type, a line giving another one is refused and a line giving none takes the fixed one.
TEST_P(RatenImport, DeliveryTypesComeFromTheVatReturnLineTheDeliveryKindCodeOrTheAccountsFixedOne)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = lieferung(QStringLiteral("Lieferart.txt"));
    const QString ordner = QFileInfo(datei).path();
    TKundenBewegung sKunde, sErloes, lErloes, lAufwand, fest, festMitCode, andererCode;
    int32_t zeile10 = 0, vstZeile = 0;
    QStringList log;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
                  ASSERT_FALSE(kunde.isEmpty());
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(5);
                  zeile10 = idVon<TBaseUVADetail>([](TBaseUVADetail& d) { d.SetKeyCode(QStringLiteral("A"), maUmsatzsteuer, 10); });
                  // The client's first input-tax line of the tax office's country.
                  TBaseUVADetail d;
                  d.GetPB()->SetStatusFilter({4, 9});
                  d.SetKeyCode(QStringLiteral("A"), maVorsteuer, 0);
                  d.GetPB()->Get(9);
                  if (d.GetPB()->status() == 0 && d.LNation_Code().trimmed() == QLatin1String("A") && d.LMwst_Art_Nr() == maVorsteuer)
                      vstZeile = d.fID;
                  ASSERT_NE(zeile10, 0);
                  ASSERT_NE(vstZeile, 0);
                  // "O/2": a triangular transaction or an acquisition; "P/1": a delivery of goods.
                  const int32_t o2 = lieferartAnlegen("O", 2, lkDreiecksgeschaeft, llErwerb, zeile10, vstZeile);
                  ASSERT_NE(o2, 0);
                  ASSERT_NE(lieferartAnlegen("P", 1, lkWarenlieferung, llErwerb, zeile10, vstZeile), 0);
                  // The bookkeeper fixes revenue account 4010 to delivery kind O/2 and the client
                  // keeps G/L accounts to their delivery types.
                  RunInTransaction([&] {
                      TSachkonto s;
                      s.GetPB()->SetStatusFilter({4, 9});
                      s.SetKeyKontonummer(QStringLiteral("4010"));
                      s.GetPB()->Curr();
                      ASSERT_EQ(s.GetPB()->status(), 0);
                      s.GetPB()->SetStatusFilter({});
                      s.fLieferart_ID = o2;
                      s.GetPB()->Update();
                      MandantDivEinstellung2->SetKey();
                      MandantDivEinstellung2->GetPB()->Curr();
                      MandantDivEinstellung2->SLieferartSachkontoFixiert(true);
                      MandantDivEinstellung2->GetPB()->Update();
                  });
                  const auto eu = [](std::map<F::Feld, const char*> werte) {
                      werte.emplace(F::Mwst_Prozent, "0");
                      werte.emplace(F::Haben_Mwst_Nation, "DE");
                      werte.emplace(F::Haben_UIDNummer, "DE123456789");
                      werte.emplace(F::Soll_Mwst_Nation, "D");
                      return haben(werte);
                  };
                  QByteArray inhalt = buchung("AR", QStringLiteral("S-1"), tag, kunde, QStringLiteral("4000"), "200,00", QStringLiteral("S-1"), QDate(),
                                              eu({{F::Soll_KU_UID_Lieferart_Short, "S"}, {F::Haben_UVA_Details_Code, "10"}}));
                  inhalt += buchung("AR", QStringLiteral("L-1"), tag, kunde, QStringLiteral("4000"), "300,00", QStringLiteral("L-1"), QDate(),
                                    eu({{F::Haben_UVA_Details_Code, "LO2"}}));
                  inhalt += buchung("KA", QStringLiteral("L-2"), tag, QStringLiteral("7600"), QStringLiteral("2700"), "120,00", QString(), QDate(),
                                    haben({{F::Mwst_Prozent, "20"}, {F::Soll_UVA_Details_Code, "L-O2"}}));
                  inhalt += buchung("AR", QStringLiteral("F-1"), tag, kunde, QStringLiteral("4010"), "400,00", QStringLiteral("F-1"), QDate(), eu({}));
                  inhalt += buchung("AR", QStringLiteral("F-2"), tag, kunde, QStringLiteral("4010"), "500,00", QStringLiteral("F-2"), QDate(),
                                    eu({{F::Soll_KU_UID_Lieferart_Short, "W"}}));
                  // The delivery kind a VAT-return code names is what the fixed account checks.
                  inhalt += buchung("AR", QStringLiteral("F-3"), tag, kunde, QStringLiteral("4010"), "600,00", QStringLiteral("F-3"), QDate(),
                                    eu({{F::Haben_UVA_Details_Code, "LO2"}}));
                  inhalt += buchung("AR", QStringLiteral("F-4"), tag, kunde, QStringLiteral("4010"), "700,00", QStringLiteral("F-4"), QDate(),
                                    eu({{F::Haben_UVA_Details_Code, "LP1"}}));
                  importieren(main, datei, inhalt,
                              QStringLiteral("Import beendet: 5 Belege gebucht, 2 Belege (2 Zeilen) nicht importiert: siehe Ordner \"Fehlerhaft\"."), true);
                  sKunde = bewegungIm(kunde, QStringLiteral("S-1"));
                  sErloes = bewegungIm(QStringLiteral("4000"), QStringLiteral("S-1"));
                  lErloes = bewegungIm(QStringLiteral("4000"), QStringLiteral("L-1"));
                  lAufwand = bewegungIm(QStringLiteral("7600"), QStringLiteral("L-2"));
                  fest = bewegungIm(QStringLiteral("4010"), QStringLiteral("F-1"));
                  festMitCode = bewegungIm(QStringLiteral("4010"), QStringLiteral("F-3"));
                  andererCode = bewegungIm(QStringLiteral("4010"), QStringLiteral("F-4"));
                  log = logVon(ordner);
              }),
              0);
    // Line 10 is the intra-community delivery of goods.
    ASSERT_TRUE(sKunde.da);
    EXPECT_EQ(sKunde.lieferart, lkWarenlieferung);
    ASSERT_TRUE(sErloes.da);
    EXPECT_EQ(sErloes.lieferart, lkWarenlieferung) << "the revenue side's \"S\" takes the customer's delivery type";
    EXPECT_EQ(sErloes.uvaDetail, zeile10);
    ASSERT_TRUE(lErloes.da);
    EXPECT_EQ(lErloes.uvaDetail, zeile10);
    EXPECT_EQ(lErloes.lieferart, lkDreiecksgeschaeft);
    ASSERT_TRUE(lAufwand.da);
    EXPECT_TRUE(lAufwand.nichtAbzugsberechtigt);
    EXPECT_EQ(lAufwand.uvaDetail, vstZeile);
    EXPECT_EQ(lAufwand.liLieferart, llErwerb);
    ASSERT_TRUE(fest.da);
    EXPECT_EQ(fest.lieferart, lkDreiecksgeschaeft) << "no letter: the account's fixed delivery type";
    ASSERT_TRUE(festMitCode.da);
    EXPECT_EQ(festMitCode.lieferart, lkDreiecksgeschaeft);
    EXPECT_EQ(festMitCode.uvaDetail, zeile10);
    EXPECT_FALSE(andererCode.da);
    // The letter "W" (line 5) and the delivery kind "P/1" (line 7) both name a delivery of goods.
    for (const char* zeile : {"Lieferart.txt Zeile 5:", "Lieferart.txt Zeile 7:"})
        EXPECT_EQ(log.filter(QString::fromLatin1(zeile))
                      .filter(QStringLiteral("Sachkonto 4010 darf aufgrund der Einstellung in den Stammdaten nicht mit Lieferart Warenlieferung bebucht werden!"))
                      .size(),
                  1)
            << zeile << "\n" << log.join(u'\n').toStdString();
}

// A sale at 0 % on a VAT-return line of a taxed kind is no taxable sale: the revenue side is
// posted not taxable, with the configured warning; on a tax-free line the 0 % stays output tax.
TEST_P(RatenImport, AZeroRateSaleOnATaxedVatReturnLineIsPostedNotTaxable)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = lieferung(QStringLiteral("Null.txt"));
    TKundenBewegung besteuert, steuerfrei;
    int32_t besteuertCode = 0;
    Currency erloesVorher, erloesNachher;
    QStringList warnungen;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // A company, to whom the second sale is an intra-community delivery.
                  kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"), nullptr, alsFirma);
                  ASSERT_FALSE(kunde.isEmpty());
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(4);
                  // The client's first output-tax line whose tax kind is not a tax-free one.
                  for (int code = 1; code < 100 && besteuertCode == 0; ++code) {
                      TBaseUVADetail d;
                      d.GetPB()->SetStatusFilter({4, 9});
                      d.SetKeyCode(QStringLiteral("A"), maUmsatzsteuer, code);
                      d.GetPB()->Curr();
                      if (d.GetPB()->status() == 0 && d.fCode == code && !BewegungSteuerfrei(d.LSteuer_Art_Nr()))
                          besteuertCode = code;
                  }
                  ASSERT_NE(besteuertCode, 0);
                  const QByteArray code = QByteArray::number(besteuertCode);
                  QByteArray inhalt = buchung("AR", QStringLiteral("N-1"), tag, kunde, QStringLiteral("4000"), "300,00", QStringLiteral("N-1"), QDate(),
                                              haben({{F::Mwst_Prozent, "0"}, {F::Haben_UVA_Details_Code, code.constData()}}));
                  // Line 10 of the new client is the intra-community delivery, a tax-free one.
                  inhalt += buchung("AR", QStringLiteral("N-2"), tag, kunde, QStringLiteral("4000"), "200,00", QStringLiteral("N-2"), QDate(),
                                    haben({{F::Mwst_Prozent, "0"}, {F::Haben_UVA_Details_Code, "10"}, {F::Haben_Mwst_Nation, "DE"},
                                           {F::Haben_UIDNummer, "DE123456789"}}));
                  erloesVorher = saldo("4000");
                  const TIEMsgSink vorher = SetIEMsgSink([&](const TIEMsg& m) {
                      if (m.Level() == IEMsgLevelWarning)
                          warnungen << m.Text();
                  });
                  // The warning shows in the run's protocol.
                  importieren(main, datei, inhalt, QStringLiteral("Import beendet: 2 Belege gebucht."), true);
                  SetIEMsgSink(vorher);
                  besteuert = bewegungIm(QStringLiteral("4000"), QStringLiteral("N-1"));
                  steuerfrei = bewegungIm(QStringLiteral("4000"), QStringLiteral("N-2"));
                  erloesNachher = saldo("4000");
              }),
              0);
    ASSERT_TRUE(besteuert.da);
    EXPECT_EQ(besteuert.art, maKeine) << "line " << besteuertCode;
    EXPECT_EQ(besteuert.uvaDetail, 0);
    EXPECT_EQ(besteuert.mwst, Currency());
    ASSERT_TRUE(steuerfrei.da);
    EXPECT_EQ(steuerfrei.art, maUmsatzsteuer);
    EXPECT_NE(steuerfrei.uvaDetail, 0);
    const QStringList korrigiert = warnungen.filter(QStringLiteral("N-1 Benutzer"));
    ASSERT_EQ(korrigiert.size(), 1) << warnungen.join(u'\n').toStdString();
    EXPECT_TRUE(korrigiert[0].startsWith(QStringLiteral("(R:) ")));
    EXPECT_TRUE(korrigiert[0].endsWith(QStringLiteral("Buchung mit 0% UST wurde nicht Steuerbar gebucht!"))) << korrigiert[0].toStdString();
    // Both in full on the revenue: 300 + 200, no tax taken out.
    EXPECT_EQ(erloesNachher - erloesVorher, -Currency::FromString(QStringLiteral("500.00")));
}

// The central bank's statistics of a G/L account that names a service kind and a country: a
// service sold to a foreign customer keeps them (an export), one sold at home drops them; an
// account naming a country without a service kind refuses the line.
TEST_P(RatenImport, TheCentralBankStatisticsStayOnlyOnServicesWithForeignPartners)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = lieferung(QStringLiteral("Dienst.txt"));
    const QString ordner = QFileInfo(datei).path();
    int32_t leistung = 0, deutschland = 0;
    struct TStatistik {
        bool da = false;
        int32_t art = 0, land = 0;
        bool export_ = false;
    };
    auto statistik = [](const QString& nr) {
        TStatistik r;
        TKonto* k = KontoWoPB(QStringLiteral("4000"));
        if (!k)
            return r;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRKonto(k->fID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == k->fID; m.GetPB()->Next()) {
            TJournalHeader h;
            if (LiesID(h, m.fJouHead_ID) && h.LBelegnummer().trimmed() == nr)
                r = {true, m.fOeNB_Leistungsart_ID, m.fOeNB_Leist_Nation_ID, bool(m.fOeNB_IstExport)};
        }
        return r;
    };
    TStatistik fremd, inland;
    QStringList log;
    // The bookkeeper's master data of the revenue accounts: the service kind and the country.
    auto sachkontoSetzen = [&](const QString& ktonr, int32_t art) {
        TKonto* k = KontoWoPB(ktonr);
        ASSERT_TRUE(k && k->LSachkonto());
        TBaseSachkonto sk;
        ASSERT_TRUE(LiesID(sk, k->LSachkonto()->fID));
        sk.fOeNB_Leistungsart_ID = art;
        sk.fOeNB_Leist_Nation_ID = deutschland;
        sk.GetPB()->Update();
        ASSERT_EQ(sk.GetPB()->status(), 0);
    };
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
                  ASSERT_FALSE(kunde.isEmpty());
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(6);
                  deutschland = idVon<TBaseNation>([](TBaseNation& n) { n.SetKeyAlle_Nationen(QStringLiteral("D")); });
                  TOeNBLeistungsart a;
                  a.Init();
                  a.fCode = 250;
                  a.SBezeichnung(QStringLiteral("Beratungsleistungen"));
                  a.GetPB()->Insert();
                  ASSERT_EQ(a.GetPB()->status(), 0);
                  leistung = a.fID;
                  // A second revenue account of the client, naming the country alone.
                  QString zweites;
                  for (const char* nr : {"4010", "4020", "4050", "4100", "4200", "4400", "4500"})
                      if (zweites.isEmpty() && KontoWoPB(QString::fromLatin1(nr)) && KontoWoPB(QString::fromLatin1(nr))->LSachkonto())
                          zweites = QString::fromLatin1(nr);
                  ASSERT_FALSE(zweites.isEmpty());
                  ASSERT_NO_FATAL_FAILURE(sachkontoSetzen(QStringLiteral("4000"), leistung));
                  ASSERT_NO_FATAL_FAILURE(sachkontoSetzen(zweites, 0));
                  // Services not taxable here: to a German customer, then to an Austrian one; the
                  // third on the account without a service kind.
                  QByteArray inhalt = buchung("AR", QStringLiteral("D-1"), tag, kunde, QStringLiteral("4000"), "800,00", QStringLiteral("D-1"), QDate(),
                                              haben({{F::Haben_Mwst_Art_Short, "K"}, {F::Soll_Mwst_Nation, "D"}}));
                  inhalt += buchung("AR", QStringLiteral("D-2"), tag, kunde, QStringLiteral("4000"), "300,00", QStringLiteral("D-2"), QDate(),
                                    haben({{F::Haben_Mwst_Art_Short, "K"}, {F::Soll_Mwst_Nation, "A"}}));
                  inhalt += buchung("AR", QStringLiteral("D-3"), tag, kunde, zweites, "50,00", QStringLiteral("D-3"), QDate(),
                                    haben({{F::Haben_Mwst_Art_Short, "K"}, {F::Soll_Mwst_Nation, "D"}}));
                  importieren(main, datei, inhalt,
                              QStringLiteral("Import beendet: 2 Belege gebucht, 1 Belege (1 Zeilen) nicht importiert: siehe Ordner \"Fehlerhaft\"."), true);
                  fremd = statistik(QStringLiteral("D-1"));
                  inland = statistik(QStringLiteral("D-2"));
                  log = logVon(ordner);
              }),
              0);
    ASSERT_TRUE(fremd.da);
    EXPECT_EQ(fremd.art, leistung);
    EXPECT_EQ(fremd.land, deutschland);
    EXPECT_TRUE(fremd.export_) << "sold to a customer";
    ASSERT_TRUE(inland.da);
    EXPECT_EQ(inland.art, 0) << "a domestic partner";
    EXPECT_EQ(inland.land, 0);
    EXPECT_EQ(log.filter(QStringLiteral("Dienst.txt Zeile 3: OeNB_Leistungsart fehlt bei")).size(), 1) << log.join(u'\n').toStdString();
}

// The cost movements of the cost voucher of that number: their amounts in the book currency.
std::vector<Currency> koreBetraege(const QDate& tag, const QString& nummer)
{
    std::vector<Currency> r;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKostenjournal(TDateTime::FromDate(tag), nummer, false, 0);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LBelegnummer().trimmed() == nummer; k.GetPB()->Next())
        r.push_back(Currency(k.fBetrag));
    return r;
}

TEST_P(RatenImport, CostLinesOfALineWhoseTaxComesOutOfItsGrossAmountTakeTheNetAmount)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = lieferung(QStringLiteral("Kosten.txt"));
    const QString ordner = QFileInfo(datei).path();
    Currency satz;
    QDate tag;
    std::vector<Currency> brutto, geteilt, gegeben;
    QStringList log;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(6);
                  // The office supplies account keeps cost centres: one cost centre and cost type.
                  satz = kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("310"), QStringLiteral("BUERO"), false);
                  ASSERT_EQ(satz, Currency(20)) << "7600 carries input tax at 20 %";
                  const auto kore = [](const char* betrag) {
                      return StrToAnsi(QStringLiteral("K\t\t\t\t\t310\t\tBUERO\t\t\t%1\t\t\t\t\t\t\t\t\r\n").arg(QLatin1String(betrag)));
                  };
                  const auto gross = [](const char* prozent) {
                      return [prozent](TVtlBewImpLine& l) {
                          l.Setze(F::Mwst_Prozent, QString::fromLatin1(prozent));
                          l.Setze(F::Kore_Zeilen, QStringLiteral("J"));
                      };
                  };
                  // "-1" with the gross amount on its cost line; "-1" with the net amount split over
                  // two cost lines; "20" with the gross amount on its cost line, which is wrong.
                  QByteArray inhalt = buchung("KA", QStringLiteral("K-1"), tag, QStringLiteral("7600"), QStringLiteral("2700"), "120,00", QString(), QDate(), gross("-1"))
                                      + kore("120,00");
                  inhalt += buchung("KA", QStringLiteral("K-2"), tag, QStringLiteral("7600"), QStringLiteral("2700"), "120,00", QString(), QDate(), gross("-1"))
                            + kore("60,00") + kore("40,00");
                  inhalt += buchung("KA", QStringLiteral("K-3"), tag, QStringLiteral("7600"), QStringLiteral("2700"), "120,00", QString(), QDate(), gross("20"))
                            + kore("120,00");
                  importieren(main, datei, inhalt,
                              QStringLiteral("Import beendet: 2 Belege gebucht, 1 Belege (2 Zeilen) nicht importiert: siehe Ordner \"Fehlerhaft\"."), true);
                  brutto = koreBetraege(tag, QStringLiteral("K-1"));
                  geteilt = koreBetraege(tag, QStringLiteral("K-2"));
                  gegeben = koreBetraege(tag, QStringLiteral("K-3"));
                  log = logVon(ordner);
              }),
              0);
    // 120 x 100 / (100 + rate), to the cent, computed here.
    const __int128 n = (__int128(Currency(120).Raw()) * Currency(100).Raw() * 2 + (Currency(100) + satz).Raw()) / (2 * (Currency(100) + satz).Raw());
    const Currency netto = Currency::FromRaw(int64_t((n + 50) / 100 * 100));
    auto summe = [](const std::vector<Currency>& v) {
        Currency s;
        for (Currency c : v)
            s += c < Currency() ? -c : c;
        return s;
    };
    ASSERT_EQ(brutto.size(), 1u);
    EXPECT_EQ(summe(brutto), netto) << "the gross amount on the cost line stands for the net amount";
    ASSERT_EQ(geteilt.size(), 2u);
    EXPECT_EQ(summe(geteilt), netto) << "cost lines of other amounts are taken as given";
    EXPECT_TRUE(gegeben.empty());
    EXPECT_EQ(log.filter(QStringLiteral("Kosten.txt Zeile 6")).size(), 1) << log.join(u'\n').toStdString();
}

// A line that gives a rate but is posted without tax (the expense side marked "K"): the warning
// says so, and a cost line of the amount net of that rate (20 %, 10 %) stands for the whole amount
// posted; a cost line that matches neither is refused as before.
TEST_P(RatenImport, CostLinesOfAnUntaxedLineWithARateStandForTheWholeAmount)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = lieferung(QStringLiteral("KostenOhneSteuer.txt"));
    const QString ordner = QFileInfo(datei).path();
    QDate tag;
    std::vector<Currency> zwanzig, zehn, ohne;
    Currency aufwandVorher, aufwandNachher;
    QStringList log, warnungen;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(7);
                  kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("320"), QStringLiteral("PORTO"), false);
                  const auto kore = [](const char* betrag) {
                      return StrToAnsi(QStringLiteral("K\t\t\t\t\t320\t\tPORTO\t\t\t%1\t\t\t\t\t\t\t\t\r\n").arg(QLatin1String(betrag)));
                  };
                  const auto ohneSteuer = [](const char* prozent) {
                      return [prozent](TVtlBewImpLine& l) {
                          l.Setze(F::Mwst_Prozent, QString::fromLatin1(prozent));
                          l.Setze(F::Soll_Mwst_Art_Short, QStringLiteral("K"));
                          l.Setze(F::Kore_Zeilen, QStringLiteral("J"));
                      };
                  };
                  aufwandVorher = saldo("7600");
                  QByteArray inhalt = buchung("KA", QStringLiteral("B-1"), tag, QStringLiteral("7600"), QStringLiteral("2700"), "120,00", QString(), QDate(), ohneSteuer("20"))
                                      + kore("100,00");
                  // 100.05 x 1.1 = 110.055: within a tenth of the 110.00 posted.
                  inhalt += buchung("KA", QStringLiteral("B-2"), tag, QStringLiteral("7600"), QStringLiteral("2700"), "110,00", QString(), QDate(), ohneSteuer("10"))
                            + kore("100,05");
                  // Without a rate nothing stands for more than it says.
                  inhalt += buchung("KA", QStringLiteral("B-3"), tag, QStringLiteral("7600"), QStringLiteral("2700"), "120,00", QString(), QDate(), ohneSteuer("0"))
                            + kore("100,00");
                  const TIEMsgSink vorher = SetIEMsgSink([&](const TIEMsg& m) {
                      if (m.Level() == IEMsgLevelWarning)
                          warnungen << m.Text();
                  });
                  importieren(main, datei, inhalt,
                              QStringLiteral("Import beendet: 2 Belege gebucht, 1 Belege (2 Zeilen) nicht importiert: siehe Ordner \"Fehlerhaft\"."), true);
                  SetIEMsgSink(vorher);
                  zwanzig = koreBetraege(tag, QStringLiteral("B-1"));
                  zehn = koreBetraege(tag, QStringLiteral("B-2"));
                  ohne = koreBetraege(tag, QStringLiteral("B-3"));
                  aufwandNachher = saldo("7600");
                  log = logVon(ordner);
              }),
              0);
    auto betrag = [](Currency c) { return c < Currency() ? -c : c; };
    ASSERT_EQ(zwanzig.size(), 1u);
    EXPECT_EQ(betrag(zwanzig[0]), Currency(120));
    ASSERT_EQ(zehn.size(), 1u);
    EXPECT_EQ(betrag(zehn[0]), Currency(110));
    EXPECT_TRUE(ohne.empty());
    // Both posted in full on the expense, no tax taken out: 120 + 110.
    EXPECT_EQ(aufwandNachher - aufwandVorher, Currency(230));
    EXPECT_EQ(log.filter(QStringLiteral("KostenOhneSteuer.txt Zeile 5")).size(), 1) << log.join(u'\n').toStdString();
    const QStringList ungesteuert = warnungen.filter(QStringLiteral("wurde die Buchung nicht Steuerbar gebucht!"));
    ASSERT_EQ(ungesteuert.size(), 2) << warnungen.join(u'\n').toStdString();
    for (const QString& w : ungesteuert) {
        EXPECT_TRUE(w.startsWith(QStringLiteral("(R:) "))) << w.toStdString();
        EXPECT_TRUE(w.contains(QStringLiteral(" 7600 2700 "))) << w.toStdString();
    }
}

// A payment with discount settles an invoice whose revenue account allows discounts; on an invoice
// whose revenue account is locked against discounts the discount is not taken and stays open.
TEST_P(RatenImport, APaymentsDiscountIsNotTakenOnAnItemNoPartOfWhichMayTakeADiscount)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = lieferung(QStringLiteral("Skonto.txt"));
    TPostenIst frei, gesperrt;
    std::pair<Currency, Currency> skontoFrei, skontoGesperrt;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
                  ASSERT_FALSE(kunde.isEmpty());
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(2);
                  // The bookkeeper locks the revenue account 4010 against discounts.
                  RunInTransaction([&] {
                      TSachkonto s;
                      s.GetPB()->SetStatusFilter({4, 9});
                      s.SetKeyKontonummer(QStringLiteral("4010"));
                      s.GetPB()->Curr();
                      ASSERT_EQ(s.GetPB()->status(), 0);
                      s.GetPB()->SetStatusFilter({});
                      s.fSkontosperre = true;
                      s.GetPB()->Update();
                  });
                  const auto mitSkonto = [](TVtlBewImpLine& l) { l.Setze(F::Skonto, QStringLiteral("2,40")); };
                  QByteArray inhalt = buchung("AR", QStringLiteral("S-1"), tag, kunde, QStringLiteral("4000"), "120,00", QStringLiteral("S-1"));
                  inhalt += buchung("AR", QStringLiteral("S-2"), tag, kunde, QStringLiteral("4010"), "120,00", QStringLiteral("S-2"));
                  importieren(main, datei, inhalt, QStringLiteral("Import beendet: 2 Belege gebucht."), false);
                  inhalt = buchung("BA", QStringLiteral("Z-S1"), tag.addDays(5), QStringLiteral("2800"), kunde, "117,60", QStringLiteral("S-1"), QDate(), mitSkonto);
                  inhalt += buchung("BA", QStringLiteral("Z-S2"), tag.addDays(5), QStringLiteral("2800"), kunde, "117,60", QStringLiteral("S-2"), QDate(), mitSkonto);
                  importieren(main, datei, inhalt, QStringLiteral("Import beendet: 2 Belege gebucht."), false);
                  frei = posten(kunde, QStringLiteral("S-1"));
                  gesperrt = posten(kunde, QStringLiteral("S-2"));
                  skontoFrei = skontoVon(kunde, QStringLiteral("S-1"));
                  skontoGesperrt = skontoVon(kunde, QStringLiteral("S-2"));
              }),
              0);
    ASSERT_TRUE(frei.da);
    EXPECT_TRUE(frei.bezahlt);
    EXPECT_EQ(frei.offen, Currency());
    EXPECT_EQ(skontoFrei.second < Currency() ? -skontoFrei.second : skontoFrei.second, Currency::FromString(QStringLiteral("2.40")));
    ASSERT_TRUE(gesperrt.da);
    EXPECT_FALSE(gesperrt.bezahlt);
    // 120.00 less the 117.60 paid, computed apart.
    EXPECT_EQ(gesperrt.offen, Currency::FromString(QStringLiteral("2.40")));
    EXPECT_EQ(skontoGesperrt.second, Currency()) << "no discount movement";
}

// A payment that leaves a few cents of the invoice unpaid beyond its discount settles the item
// with discount and tolerance: the item paid and nothing left on the customer's account (the
// invoice less payment, discount and tolerance, computed here). A stand-alone cost line (X) is a
// cost voucher of its own on its cost centre and cost type.
TEST_P(RatenImport, APaymentSettlesItsItemWithDiscountAndToleranceAndAStandAloneCostLineIsACostVoucher)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = lieferung(QStringLiteral("Toleranz.txt"));
    TPostenIst posten1;
    Currency kundeVorher, kundeNachher, bankVorher, bankNachher;
    std::vector<Currency> kosten;
    QDate tag;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
                  ASSERT_FALSE(kunde.isEmpty());
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(2);
                  kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("310"), QStringLiteral("BUERO"), false);
                  kundeVorher = saldo(kunde.toLatin1().constData());
                  bankVorher = saldo("2800");
                  QByteArray inhalt = buchung("AR", QStringLiteral("T-1"), tag, kunde, QStringLiteral("4000"), "120,00", QStringLiteral("T-1"));
                  inhalt += StrToAnsi(QStringLiteral("X\t1\t\t%1\tX-1\t310\t\tBUERO\t\t\t45,67\t\t\t\tUmlage\t\t\t\t\r\n").arg(datum(tag)));
                  importieren(main, datei, inhalt, QStringLiteral("Import beendet: 2 Belege gebucht."), false);
                  inhalt = buchung("BA", QStringLiteral("Z-T1"), tag.addDays(5), QStringLiteral("2800"), kunde, "117,50", QStringLiteral("T-1"), QDate(),
                                   haben({{F::Skonto, "2,40"}, {F::Skontotoleranz, "0,10"}}));
                  importieren(main, datei, inhalt, QStringLiteral("Import beendet: 1 Belege gebucht."), false);
                  posten1 = posten(kunde, QStringLiteral("T-1"));
                  kundeNachher = saldo(kunde.toLatin1().constData());
                  bankNachher = saldo("2800");
                  kosten = koreBetraege(tag, QStringLiteral("X-1"));
              }),
              0);
    ASSERT_TRUE(posten1.da);
    EXPECT_TRUE(posten1.bezahlt);
    EXPECT_EQ(posten1.offen, Currency());
    EXPECT_EQ(bankNachher - bankVorher, geld(QStringLiteral("117,50")));
    EXPECT_EQ(kundeNachher - kundeVorher, geld(QStringLiteral("120,00")) - geld(QStringLiteral("117,50")) - geld(QStringLiteral("2,40")) - geld(QStringLiteral("0,10")))
        << "discount and tolerance take the rest off the customer's account";
    ASSERT_EQ(kosten.size(), 1u);
    EXPECT_EQ(kosten.front() < Currency() ? -kosten.front() : kosten.front(), geld(QStringLiteral("45,67")));
}

// A sale giving 20 % on the intra-community delivery, a VAT-return line that takes no tax: it is
// posted tax-free. By default nothing is said (the journal line keeps the 20 % given); the
// administrator's reaction makes it a warning, a silent repair (the line's rate 0) or a refusal
// (the voucher in the reject file as it came, nothing of it posted).
TEST_P(RatenImport, ARateOnATaxFreeVatReturnLineIsPostedTaxFreeAndTheReactionDecidesWhatIsSaid)
{
    ASSERT_NO_FATAL_FAILURE(mandantImServiceModus());
    struct Fall {
        const char* nr;
        TImportErrorMgrResult reaktion;
        bool gebucht;
        Currency zeilenProzent;
        bool warnung;
    };
    const std::vector<Fall> faelle {{"T9-1", iemrIgnore, true, Currency(20), false},
                                    {"T9-2", iemrWarning, true, Currency(20), true},
                                    {"T9-3", iemrRepair, true, Currency(), false},
                                    {"T9-4", iemrError, false, Currency(), false}};
    struct Ist {
        TKundenBewegung erloes, kundeSeite;
        Currency erloesDelta, kundeDelta;
        TEinzelLauf lauf;
        QByteArray inhalt;
    };
    std::vector<Ist> ist(faelle.size());
    int32_t zeile10 = 0;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const auto zurueck = eingebauteReaktionenDanach();
                  const auto ohneService = qScopeGuard([] { InternerAdmin = false; });
                  EXPECT_EQ(glbImportErrorMgr().Configs.GetItemByName(QStringLiteral("VELTARA"))->GetItemByID(9)->Result, iemrIgnore)
                      << "ignored unless the administrator says otherwise";
                  kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"), nullptr, alsFirma);
                  ASSERT_FALSE(kunde.isEmpty());
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(4);
                  zeile10 = idVon<TUVADetail>([](TUVADetail& d) { d.SetKeyCode(QStringLiteral("A"), maUmsatzsteuer, 10); });
                  for (size_t i = 0; i < faelle.size(); ++i) {
                      const Fall& fall = faelle[i];
                      Ist& e = ist[i];
                      if (fall.reaktion != iemrIgnore)
                          reaktionSetzen(main, 9, fall.reaktion);
                      ASSERT_EQ(glbImportErrorMgr().Configs.GetItemByName(QStringLiteral("VELTARA"))->GetItemByID(9)->Result, fall.reaktion);
                      const QString nr = QString::fromLatin1(fall.nr);
                      e.inhalt = buchung("AR", nr, tag, kunde, QStringLiteral("4000"), "120,00", nr, QDate(),
                                         haben({{F::Mwst_Prozent, "20"}, {F::Haben_UVA_Details_Code, "10"}, {F::Haben_Mwst_Nation, "DE"},
                                                {F::Haben_UIDNummer, "DE123456789"}}));
                      const Currency erloes0 = saldo("4000"), kunde0 = saldo(kunde.toLatin1().constData());
                      e.lauf = einzelImport(main, nr, e.inhalt, fall.gebucht, !fall.gebucht || fall.warnung);
                      e.erloes = bewegungIm(QStringLiteral("4000"), nr);
                      e.kundeSeite = bewegungIm(kunde, nr);
                      e.erloesDelta = saldo("4000") - erloes0;
                      e.kundeDelta = saldo(kunde.toLatin1().constData()) - kunde0;
                  }
              }),
              0);
    ASSERT_NE(zeile10, 0);
    // The text the manager makes of message 9: its rate as the program formats it.
    const QString text = QStringLiteral("Trotz übergebenem Mwst-Prozentsatz (") + FormatText(QStringLiteral("%.2f"), std::vector<TFormatArg> {Extended(20.0)})
                         + QStringLiteral(") wurde die Buchung Steuerfrei gebucht!");
    for (size_t i = 0; i < faelle.size(); ++i) {
        const Fall& fall = faelle[i];
        const Ist& e = ist[i];
        SCOPED_TRACE(fall.nr);
        const QStringList neun = e.lauf.warnungen.filter(QStringLiteral("Trotz übergebenem"));
        if (!fall.gebucht) {
            EXPECT_FALSE(e.erloes.da) << "nothing of the refused voucher is posted";
            EXPECT_FALSE(e.kundeSeite.da);
            EXPECT_EQ(e.erloesDelta, Currency());
            EXPECT_EQ(e.kundeDelta, Currency());
            abgelehnt(e.lauf, QStringLiteral("T9-4"), e.inhalt, u' ' + kunde + QStringLiteral(" 4000 ") + text);
            continue;
        }
        ASSERT_TRUE(e.erloes.da);
        EXPECT_EQ(e.erloes.art, maUmsatzsteuer);
        EXPECT_EQ(e.erloes.uvaDetail, zeile10);
        EXPECT_EQ(e.erloes.mwst, Currency()) << "no tax on a tax-free delivery";
        EXPECT_EQ(e.erloesDelta, -Currency(120)) << "the whole amount on the revenue";
        EXPECT_EQ(e.kundeDelta, Currency(120));
        EXPECT_EQ(e.erloes.zeilenProzent, fall.zeilenProzent);
        EXPECT_TRUE(e.lauf.abgelehnt.isEmpty());
        if (fall.warnung) {
            ASSERT_EQ(neun.size(), 1) << e.lauf.warnungen.join(u'\n').toStdString();
            EXPECT_TRUE(neun.front().contains(QStringLiteral("Belegnummer:T9-2"))) << neun.front().toStdString();
            EXPECT_TRUE(neun.front().endsWith(u' ' + kunde + QStringLiteral(" 4000 ") + text)) << neun.front().toStdString();
        } else
            EXPECT_TRUE(neun.isEmpty()) << neun.join(u'\n').toStdString();
    }
}

// The checks the booking entry makes of a G/L side, each provoked by one line of its own: a
// direct posting on a VAT collective account (message 14, ignored by default, a warning once the
// administrator says so; posted in full as tax), the same on the output-tax account with a
// reverse-charge VAT-return line (15, a warning, here followed by the refusal of a delivery type
// that does not fit the line), a taxed sale to a private customer with a VAT id
// on the revenue side (19) and a foreign-currency line whose VAT has the other sign at home (21),
// both refused as no reaction is preset: the reject file holds the line as it came, nothing of it
// is posted. In the in-house service mode message 21 only warns.
TEST_P(RatenImport, TheBookingEntrysChecksOfTheGLSideApplyToEachImportedLineWithTheImportsReactions)
{
    ASSERT_NO_FATAL_FAILURE(mandantImServiceModus());
    struct Fall {
        const char* nr;
        int meldung;
        bool service;
        TImportErrorMgrResult reaktion; // iemrDefault: the built-in one
        bool gebucht;
        QString text; // the end of the message, after the voucher
        QString warnung = {}; // a warning sent before the refusal
    };
    struct Ist {
        TEinzelLauf lauf;
        QByteArray inhalt;
        std::map<QString, Currency> delta;
    };
    std::vector<Fall> faelle;
    std::vector<Ist> ist;
    QString sammel, sammelUst, privat, rcText, rcZeile;
    int rcCode = 0;
    QDate tag;
    const auto zurueck = eingebauteReaktionenDanach();
    const auto ohneService = qScopeGuard([] { InternerAdmin = false; });
    for (const bool service : {true, false}) {
        EXPECT_EQ(starten([&](TfmMainFibu& main) {
                      EXPECT_EQ(InternerAdmin, service);
                      if (service) {
                          kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"), nullptr, alsFirma);
                          privat = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Anna Maier"));
                          ASSERT_FALSE(kunde.isEmpty());
                          ASSERT_FALSE(privat.isEmpty());
                          ASSERT_NE(AktBuchungsJahr, nullptr);
                          tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(6);
                          // The client's input-tax and output-tax collective accounts of area 1 at home.
                          const auto sammelkonto = [](TMwstart art) {
                              TMwstSammelkonto m;
                              m.GetPB()->SetStatusFilter({4, 9});
                              for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
                                  TSachkonto k;
                                  if (m.fMwst_Bereich_Code == 1 && m.LNation_Code().trimmed() == QLatin1String("A") && m.LMwst_Art_Nr() == art
                                      && LiesID(k, int32_t(m.fSachkonto_ID)))
                                      return k.LKtonr().trimmed();
                              }
                              return QString();
                          };
                          sammel = sammelkonto(maVorsteuer);
                          sammelUst = sammelkonto(maUmsatzsteuer);
                          ASSERT_FALSE(sammel.isEmpty());
                          ASSERT_FALSE(sammelUst.isEmpty());
                          // A VAT-return line of the reverse charge.
                          for (int code = 1; code < 100 && rcCode == 0; ++code) {
                              TUVADetail d;
                              d.GetPB()->SetStatusFilter({4, 9});
                              d.SetKeyCode(QStringLiteral("A"), maUmsatzsteuer, code);
                              d.GetPB()->Curr();
                              if (d.GetPB()->status() == 0 && d.fCode == code && d.LSteuer_Art_Nr() == suLeistung) {
                                  rcCode = code;
                                  rcZeile = d.IdText();
                                  QString kurz;
                                  SyncKBEnumTexte(d.fSteuer_Art_ID, kurz, rcText);
                              }
                          }
                          ASSERT_NE(rcCode, 0);
                          gebucht([] {
                              einfuegen<TWaehrung>([](TWaehrung& n) {
                                  n.fCode = 8840;
                                  n.SBezeichnung(QStringLiteral("USD"));
                                  n.SFaktor_Nr(wfEins);
                              });
                          });
                          const QString kontoSammel = QStringLiteral(" Konto: ") + sammel + QStringLiteral(" (2800) ");
                          const QString kontoErloes = QStringLiteral(" Konto: 4000 (");
                          const QString vorzeichen = kontoErloes + kunde + QStringLiteral(") Fremdwährung und Inlandswährung bei Mwstbetrag müssen das selbe Vorzeichen haben!");
                          faelle = {{"M14-0", 14, true, iemrDefault, true, QString()},
                                    {"M14-1", 14, true, iemrWarning, true, kontoSammel + QStringLiteral("Direkte Buchung auf Mwst-Sammelkonto!")},
                                    {"M15", 15, true, iemrDefault, false,
                                     QStringLiteral(" Konto: ") + sammelUst + QStringLiteral(" (2800) UVA-Detail ") + rcZeile
                                         + QStringLiteral(" passt nicht zur KU-/LI-Lieferart/Hausfinanzamt/Mwst_Nation R/A/A Kombination!"),
                                     QStringLiteral(" Konto: ") + sammelUst + QStringLiteral(" (2800) Direkte Buchung auf Mwst-Sammelkonto mit Steuerart ") + rcText
                                         + QStringLiteral("! Kombinierte Steuer wird nicht automatisch verbucht!")},
                                    {"M19", 19, true, iemrDefault, false,
                                     kontoErloes + privat + QStringLiteral(") Sachkonto 4000 Buchung auf Privatkunde ") + privat + QStringLiteral(" mit UID-Nummer nicht erlaubt!")},
                                    {"M21-S", 21, true, iemrDefault, true, vorzeichen},
                                    {"M21", 21, false, iemrDefault, false, vorzeichen}};
                          ist.resize(faelle.size());
                      }
                      const QStringList konten {sammel, sammelUst, QStringLiteral("2800"), QStringLiteral("4000"), kunde, privat};
                      for (size_t i = 0; i < faelle.size(); ++i) {
                          const Fall& fall = faelle[i];
                          if (fall.service != service)
                              continue;
                          Ist& e = ist[i];
                          const QString nr = QString::fromLatin1(fall.nr);
                          if (fall.reaktion != iemrDefault)
                              reaktionSetzen(main, fall.meldung, fall.reaktion);
                          if (fall.meldung == 14)
                              e.inhalt = buchung("BA", nr, tag, sammel, QStringLiteral("2800"), "50,00", QString());
                          else if (fall.meldung == 15)
                              e.inhalt = buchung("BA", nr, tag, QStringLiteral("2800"), sammelUst, "50,00", QString(), QDate(),
                                                 haben({{F::Mwst_Prozent, "20"}, {F::Haben_UVA_Details_Code, QByteArray::number(rcCode).constData()},
                                                        {F::Haben_KU_UID_Lieferart_Short, "R"}, {F::Haben_UIDNummer, "ATU13585627"}}));
                          else if (fall.meldung == 19)
                              e.inhalt = buchung("AR", nr, tag, privat, QStringLiteral("4000"), "120,00", nr, QDate(), haben({{F::Haben_UIDNummer, "DE123456789"}}));
                          else
                              // 10.00 USD holding 1.67 USD VAT, at home 9.00 holding -1.00.
                              e.inhalt = buchung("AR", nr, tag, kunde, QStringLiteral("4000"), "10,00", nr, QDate(),
                                                 haben({{F::Waehrung, "USD"}, {F::Brutto_Inland, "9,00"}, {F::Mwst, "1,67"}, {F::Mwst_Inland, "-1,00"}}));
                          std::map<QString, Currency> vorher;
                          for (const QString& k : konten)
                              vorher[k] = saldo(k.toLatin1().constData());
                          e.lauf = einzelImport(main, nr, e.inhalt, fall.gebucht, !fall.text.isEmpty());
                          for (const QString& k : konten)
                              if (const Currency d = saldo(k.toLatin1().constData()) - vorher[k]; d != Currency())
                                  e.delta[k] = d;
                      }
                      if (service) {
                          // The service mode ends as the in-house administrator ends it.
                          std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
                          ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QString());
                          InternerAdmin = false;
                      }
                  }),
                  0);
        wiederAnmeldenErwarten();
    }
    ASSERT_EQ(ist.size(), faelle.size());
    for (size_t i = 0; i < faelle.size(); ++i) {
        const Fall& fall = faelle[i];
        const Ist& e = ist[i];
        SCOPED_TRACE(fall.nr);
        const QString nr = QString::fromLatin1(fall.nr);
        if (fall.gebucht) {
            const std::map<QString, Currency> erwartet = fall.meldung == 14 ? std::map<QString, Currency> {{sammel, Currency(50)}, {QStringLiteral("2800"), -Currency(50)}}
                                                       : fall.meldung == 15 ? std::map<QString, Currency> {{QStringLiteral("2800"), Currency(50)}, {sammelUst, -Currency(50)}}
                                                                            : std::map<QString, Currency> {{kunde, Currency(9)}, {sammelUst, Currency(1)}, {QStringLiteral("4000"), -Currency(10)}};
            EXPECT_EQ(e.delta, erwartet) << "posted as given: 9.00 owed, 10.00 net, the -1.00 VAT on the output-tax account";
            EXPECT_TRUE(e.lauf.abgelehnt.isEmpty());
            const QStringList w = e.lauf.warnungen.filter(QStringLiteral("Belegnummer:") + nr);
            if (fall.text.isEmpty()) {
                EXPECT_TRUE(w.isEmpty()) << w.join(u'\n').toStdString();
                continue;
            }
            ASSERT_EQ(w.size(), 1) << e.lauf.warnungen.join(u'\n').toStdString();
            EXPECT_TRUE(w.front().endsWith(fall.text)) << w.front().toStdString();
            continue;
        }
        EXPECT_TRUE(e.delta.empty()) << "nothing of the refused voucher is posted";
        abgelehnt(e.lauf, nr, e.inhalt, fall.text);
        if (!fall.warnung.isEmpty()) {
            const QStringList w = e.lauf.warnungen.filter(QStringLiteral("Belegnummer:") + nr);
            ASSERT_EQ(w.size(), 1) << e.lauf.warnungen.join(u'\n').toStdString();
            EXPECT_TRUE(w.front().endsWith(fall.warnung)) << w.front().toStdString();
        }
    }
}

// A line in a foreign currency without a rate of its own converts at the currency's rate of the
// document date: a sale (to a customer, or onto an output-tax account) at the selling rate,
// anything else at the buying rate. The side decides as the account of the debit, unless that is
// a G/L account and the credit account is not one without VAT.
TEST_P(RatenImport, AForeignCurrencySaleConvertsAtTheSellingRateAndAPurchaseAtTheBuyingRate)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    struct Fall {
        const char* nr;
        const char* belegart;
        bool kundeSoll; // debit the customer, else the account below
        const char* soll;
        const char* haben;
        const char* konto; // whose balance shows the home gross amount
        int64_t kursTausendstel;
        bool sollSeite; // that account is debited
    };
    // 120.00 USD: at 1.200 USD per euro 100.00, at 1.250 96.00.
    const std::vector<Fall> faelle {{"K-1", "AR", true, nullptr, "4000", nullptr, 1200, true},
                                    {"K-2", "BA", false, "2800", "4000", "2800", 1200, true},
                                    {"K-3", "BA", false, "7600", "2800", "2800", 1250, false}};
    std::vector<Currency> delta(faelle.size());
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
                  ASSERT_FALSE(kunde.isEmpty());
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate von = AktBuchungsJahr->LVon_Datum().ToDate();
                  // The dollar with its rates as the user enters them: buying 1.25, selling 1.20.
                  gebucht([&] {
                      const int32_t id = einfuegen<TWaehrung>([](TWaehrung& n) {
                          n.fCode = 8840;
                          n.SBezeichnung(QStringLiteral("USD"));
                          n.SFaktor_Nr(wfEins);
                          n.fAnkaufskurs = 1.25;
                          n.fVerkaufskurs = 1.20;
                      });
                      TBaseWaehrungKurs k;
                      k.Init();
                      k.fWaehrung_ID = id;
                      k.SAb_Datum(TDateTime::FromDate(von));
                      k.SFaktor_Nr(wfEins);
                      k.fAnkaufskurs = 1.25;
                      k.fVerkaufskurs = 1.20;
                      k.GetPB()->Insert();
                      ASSERT_EQ(k.GetPB()->status(), 0);
                  });
                  const QDate tag = von.addDays(9);
                  for (size_t i = 0; i < faelle.size(); ++i) {
                      const Fall& fall = faelle[i];
                      const QString nr = QString::fromLatin1(fall.nr);
                      const QString soll = fall.kundeSoll ? kunde : QString::fromLatin1(fall.soll);
                      const QString konto = fall.konto ? QString::fromLatin1(fall.konto) : kunde;
                      const Currency vorher = saldo(konto.toLatin1().constData());
                      const QByteArray inhalt = buchung(fall.belegart, nr, tag, soll, QString::fromLatin1(fall.haben), "120,00",
                                                        fall.kundeSoll ? nr : QString(), QDate(), haben({{F::Waehrung, "USD"}}));
                      einzelImport(main, nr, inhalt, true, false);
                      delta[i] = saldo(konto.toLatin1().constData()) - vorher;
                  }
              }),
              0);
    for (size_t i = 0; i < faelle.size(); ++i) {
        const Fall& fall = faelle[i];
        SCOPED_TRACE(fall.nr);
        const Currency inland = Currency::FromRaw(inlandCent(12000, fall.kursTausendstel) * 100);
        EXPECT_EQ(delta[i], fall.sollSeite ? inland : -inland);
    }
}

// Input tax given on the output-tax revenue account (message 2): repaired by default, the
// account's output tax stays; once the administrator ignores the message the line's input tax is
// posted at the company's own tax office and country, with that office's default input-tax
// VAT-return line and VAT area 1.
TEST_P(RatenImport, InputTaxOnAnOutputTaxAccountKeepsTheAccountsKindOrIsTaxedAtTheCompanysOfficeWhenIgnored)
{
    ASSERT_NO_FATAL_FAILURE(mandantImServiceModus());
    TKundenBewegung repariert, ignoriert;
    int32_t nation = 0, amt = 0, vstZeile = 0, bereich1 = 0;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const auto zurueck = eingebauteReaktionenDanach();
                  const auto ohneService = qScopeGuard([] { InternerAdmin = false; });
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  ASSERT_NE(firmenStamm, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(8);
                  nation = firmenStamm->fNation_ID;
                  amt = firmenStamm->fHausfinanzamt_ID;
                  THausfinanzamt hf;
                  ASSERT_TRUE(LiesID(hf, amt));
                  ASSERT_NE(hf.GetDefaultVstUVADetail(), nullptr);
                  vstZeile = hf.GetDefaultVstUVADetail()->fID;
                  bereich1 = idVon<TBaseMwstBereich>([](TBaseMwstBereich& b) { b.SetKeyCode(1); });
                  const auto vorsteuer = haben({{F::Haben_Mwst_Art_Short, "V"}, {F::Mwst_Prozent, "20"}});
                  einzelImport(main, QStringLiteral("V2-1"), buchung("BA", QStringLiteral("V2-1"), tag, QStringLiteral("2800"), QStringLiteral("4000"), "120,00", QString(), QDate(), vorsteuer),
                               true, false);
                  repariert = bewegungIm(QStringLiteral("4000"), QStringLiteral("V2-1"));
                  reaktionSetzen(main, 2, iemrIgnore);
                  einzelImport(main, QStringLiteral("V2-2"), buchung("BA", QStringLiteral("V2-2"), tag, QStringLiteral("2800"), QStringLiteral("4000"), "120,00", QString(), QDate(), vorsteuer),
                               true, false);
                  ignoriert = bewegungIm(QStringLiteral("4000"), QStringLiteral("V2-2"));
              }),
              0);
    ASSERT_TRUE(repariert.da);
    EXPECT_EQ(repariert.art, maUmsatzsteuer) << "the account's kind";
    ASSERT_TRUE(ignoriert.da);
    EXPECT_EQ(ignoriert.art, maVorsteuer) << "the line's kind";
    EXPECT_EQ(ignoriert.hausfinanzamt, amt);
    EXPECT_EQ(ignoriert.nation, nation);
    EXPECT_EQ(ignoriert.uvaDetail, vstZeile);
    EXPECT_NE(bereich1, 0);
    EXPECT_EQ(ignoriert.bereich, bereich1);
    // 120.00 holding 20 %: 20.00 tax either way.
    EXPECT_EQ(repariert.mwst < Currency() ? -repariert.mwst : repariert.mwst, Currency(20));
    EXPECT_EQ(ignoriert.mwst < Currency() ? -ignoriert.mwst : ignoriert.mwst, Currency(20));
}

namespace {

// Every item of the account as stored: number, date, open sum, paid state, and the amounts of
// the movements on it beside its origin (read apart from the import's own records).
struct TPostenZeile {
    QString nummer;
    QDate datum;
    Currency offen;
    bool bezahlt = false, akonto = false;
    std::vector<Currency> weitere;
};

std::vector<TPostenZeile> allePosten(const QString& ktonr)
{
    std::vector<TPostenZeile> v;
    TKonto* k = KontoWoPB(ktonr);
    if (!k)
        return v;
    const int32_t kontoID = k->fID;
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    op.SetKeyKontoIDProjektnummerOPNummerOPDatum(kontoID, QString(), QString(), TDateTime());
    for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && op.fKonto_ID == kontoID; op.GetPB()->Next()) {
        TPostenZeile z;
        z.nummer = op.LOP_Nummer().trimmed();
        z.datum = op.LOP_Datum().ToDate();
        op.ClearCache();
        z.offen = op.LSummeOffen() ? op.LSummeOffen()->LBetragPrimaer() : Currency();
        z.bezahlt = bool(op.fBezahlt);
        z.akonto = bool(op.fIstAkontoRechnung);
        TOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(op.fID, 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op.fID; b.GetPB()->Next())
            if (!b.IstEntstehung())
                z.weitere.push_back(Currency(b.fBetrag));
        v.push_back(z);
    }
    return v;
}

const TPostenZeile* postenVon(const std::vector<TPostenZeile>& v, const QString& nummer, const QDate& datum)
{
    for (const TPostenZeile& z : v)
        if (z.nummer == nummer && z.datum == datum)
            return &z;
    return nullptr;
}

Currency summeOffen(const std::vector<TPostenZeile>& v)
{
    Currency s;
    for (const TPostenZeile& z : v)
        s += z.offen;
    return s;
}

} // namespace

// The down-payment invoices of a project are taken into its final invoice by a voucher of an
// on-account document type that carries the final invoice's number and the down-payment item's
// number: at the end of the import its item (negative) and the down-payment item still unpaid are
// settled into the final invoice's item of that date. A paid down payment stays as it is; items of
// other types and an on-account item of the voucher's own number are left alone.
TEST_P(RatenImport, AnOnAccountReversalIntoAFinalInvoiceIsSettledIntoTheFinalInvoicesItemAtTheEndOfTheImport)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = lieferung(QStringLiteral("Schluss.txt"));
    QString kunde2;
    QDate t0, t1;
    std::vector<TPostenZeile> k1Vorher, k2Vorher, k1, k2;
    bool akontoArt = false;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  kunde = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
                  kunde2 = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Maier OG"));
                  ASSERT_FALSE(kunde.isEmpty());
                  ASSERT_FALSE(kunde2.isEmpty());
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  t0 = AktBuchungsJahr->LVon_Datum().ToDate().addDays(3);
                  t1 = t0.addDays(40);
                  // The bookkeeper's document type of down-payment invoices: "Stammdaten > Tabellen
                  // allgemein > Belegarten...", a new one "AK", "Rechnung für Akontozahlung".
                  TFormCustomBrowse* liste = nullptr;
                  auto* d = neuInListe<TfmBelegartD>(main, "miStammdatenTabellenallgemeinBelegarten", liste);
                  ASSERT_NE(d, nullptr);
                  feld(d->edCode, QStringLiteral("93"));
                  feld(d->edBezeichnung, QStringLiteral("AK"));
                  d->cbAkonto->setChecked(true);
                  // The reversal keeps its own voucher number beside the item's ("interne Bel.Nr +
                  // OP.Nr"): else the item's number would number it and leave nothing to settle.
                  d->cbBuchenMitRechnr->setChecked(true);
                  setzeFokus(d->edBezeichnung);
                  taste(Qt::Key_F12);
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  if (auto* offen = qobject_cast<TfmBelegartD*>(liste->detailForm()))
                      schliessen(offen);
                  listeSchliessen(liste);
                  {
                      TBaseBelegart art;
                      art.SetKeyMatchcode(QStringLiteral("AK"));
                      art.GetPB()->Curr();
                      akontoArt = art.GetPB()->status() == 0 && bool(art.fAkontoRechnung) && art.LOP_Bearbeitung_Nr() == opBildung
                                  && bool(art.fBuchen_mit_Rechnr);
                  }
                  ASSERT_TRUE(akontoArt);
                  // The down payments: 1,200.00 of Huber, unpaid; 600.00 of Maier, paid. Their G/L
                  // side is the bank, untaxed: taxed on-account invoices need the tax office's
                  // interim account, which is not what this is about.
                  const QString bank = QStringLiteral("2800");
                  QByteArray inhalt = buchung("AK", QStringLiteral("A-1"), t0, kunde, bank, "1200,00", QStringLiteral("A-1"));
                  inhalt += buchung("AK", QStringLiteral("A-2"), t0, kunde2, bank, "600,00", QStringLiteral("A-2"));
                  inhalt += buchung("BA", QStringLiteral("Z-2"), t0.addDays(5), QStringLiteral("2800"), kunde2, "600,00", QStringLiteral("A-2"));
                  importieren(main, datei, inhalt, QStringLiteral("Import beendet: 3 Belege gebucht."), false);
                  k1Vorher = allePosten(kunde);
                  k2Vorher = allePosten(kunde2);
                  // The final invoices and, each in a voucher of the final invoice's number, the
                  // down payment taken off it on an item of the down payment's number and the final
                  // invoice's date.
                  const auto eigeneID = [](const char* id) { return haben({{F::Beleg_ID, id}}); };
                  inhalt = buchung("AR", QStringLiteral("R-1"), t1, kunde, QStringLiteral("4000"), "3600,00", QStringLiteral("R-1"));
                  inhalt += buchung("AK", QStringLiteral("R-1"), t1, bank, kunde, "1200,00", QStringLiteral("A-1"), t1, eigeneID("R-1A"));
                  inhalt += buchung("AR", QStringLiteral("R-2"), t1, kunde2, QStringLiteral("4000"), "1800,00", QStringLiteral("R-2"));
                  inhalt += buchung("AK", QStringLiteral("R-2"), t1, bank, kunde2, "600,00", QStringLiteral("A-2"), t1, eigeneID("R-2A"));
                  importieren(main, datei, inhalt, QStringLiteral("Import beendet: 4 Belege gebucht."), false);
                  k1 = allePosten(kunde);
                  k2 = allePosten(kunde2);
              }),
              0);
    const Currency c1200(1200), c600(600), c3600(3600), c1800(1800);
    // Before: the down payments as they came, marked on-account; nothing settled.
    ASSERT_EQ(k1Vorher.size(), 1u);
    EXPECT_EQ(k1Vorher[0].offen, c1200);
    EXPECT_TRUE(k1Vorher[0].akonto);
    EXPECT_TRUE(k1Vorher[0].weitere.empty());
    ASSERT_EQ(k2Vorher.size(), 1u);
    EXPECT_TRUE(k2Vorher[0].bezahlt);

    // Huber: 1,200.00 + 3,600.00 - 1,200.00 open before the merge, all of it on the final invoice
    // after it.
    ASSERT_EQ(k1.size(), 3u);
    EXPECT_EQ(summeOffen(k1), c1200 + c3600 - c1200);
    const TPostenZeile* r1 = postenVon(k1, QStringLiteral("R-1"), t1);
    const TPostenZeile* a1 = postenVon(k1, QStringLiteral("A-1"), t0);
    const TPostenZeile* a1s = postenVon(k1, QStringLiteral("A-1"), t1);
    ASSERT_TRUE(r1 && a1 && a1s);
    EXPECT_EQ(r1->offen, c3600);
    EXPECT_FALSE(r1->bezahlt);
    EXPECT_FALSE(r1->akonto) << "an invoice of type AR";
    EXPECT_EQ(a1->offen, Currency());
    EXPECT_TRUE(a1->bezahlt);
    EXPECT_EQ(a1s->offen, Currency());
    EXPECT_TRUE(a1s->bezahlt);
    EXPECT_TRUE(a1s->akonto);
    // The settlements: the reversal's item paid by its own -1,200.00, the down payment by its
    // 1,200.00, the final invoice taking both.
    ASSERT_EQ(a1s->weitere.size(), 1u);
    EXPECT_EQ(a1s->weitere[0], c1200);
    ASSERT_EQ(a1->weitere.size(), 1u);
    EXPECT_EQ(a1->weitere[0], -c1200);
    Currency r1Summe;
    for (Currency c : r1->weitere)
        r1Summe += c;
    EXPECT_EQ(r1->weitere.size(), 2u);
    EXPECT_EQ(r1Summe, Currency());

    // Maier: the paid down payment stays; the final invoice is 1,800.00 less the 600.00 paid.
    ASSERT_EQ(k2.size(), 3u);
    const TPostenZeile* r2 = postenVon(k2, QStringLiteral("R-2"), t1);
    const TPostenZeile* a2 = postenVon(k2, QStringLiteral("A-2"), t0);
    const TPostenZeile* a2s = postenVon(k2, QStringLiteral("A-2"), t1);
    ASSERT_TRUE(r2 && a2 && a2s);
    EXPECT_EQ(r2->offen, c1800 - c600);
    EXPECT_EQ(a2s->offen, Currency());
    EXPECT_TRUE(a2s->bezahlt);
    EXPECT_EQ(a2->offen, Currency());
    EXPECT_EQ(a2->weitere.size(), k2Vorher[0].weitere.size()) << "the paid down payment is not touched";
    EXPECT_EQ(summeOffen(k2), c1800 - c600);
}

INSTANTIATE_TEST_SUITE_P(Oesterreich, RatenImport, ::testing::Values(oesterreich()));
