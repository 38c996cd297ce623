// The open item and the cost movements of one imported booking line as the booking-file import
// hands them over: the line read from its text form, its invoice number, date, terms, discount and
// tolerance, its cost codes, and the cost lines (K) and stand-alone cost lines (X) of a booking file.

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/BuchungsImportLauf.h"
#include "app/bookingimport/ImportKore.h"
#include "app/bookingimport/ImportNebenbuchungen.h"
#include "app/bookingimport/KoreImportZeile.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/bookingimport/tests/ImportOPFixture.h"

#include "base/utils/DivUtils.h"
#include "datamodel/records/DMandantKlJournalZeile.h"

#include <QtCore/QBuffer>

#include <map>
#include <set>
#include <tuple>

namespace {

// A J line through its text form, as the file holds it.
TVtlBewImpLine jZeile(std::initializer_list<std::pair<TVtlBewImpLine::Feld, const char*>> werte)
{
    TVtlBewImpLine l;
    l.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
    for (const auto& [f, w] : werte)
        l.Setze(f, QString::fromUtf8(w));
    return TVtlBewImpLine::FromString(l.AsString());
}

class ImportZeileOP : public ImportOPFixture {
protected:
    int32_t opVon(int32_t konto, const char* nr)
    {
        TOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            if (o.fKonto_ID == konto && o.LOP_Nummer().trimmed() == QLatin1String(nr))
                return o.fID;
        return 0;
    }
    TJournalZeile zeile;
    TBuchungsImportLauf lauf;
};

} // namespace

TEST_F(ImportZeileOP, TheInvoiceLineMakesItsItemWithItsTermsAndThePaymentLineSettlesIt)
{
    using F = TVtlBewImpLine;
    auto rechnung = buchen(kundeKto, erloes, "240", rechnungArt, "R7", datum(2024, 3, 1));
    gebucht([&] {
        OPAusImportZeileAnlegen(zeile, *rechnung,
                                jZeile({{F::Belegnummer, "R7"}, {F::Belegdatum, "01.03.2024"}, {F::Rechnungsnummer, "R7"},
                                        {F::Rechnungsdatum, "01.03.2024"}, {F::Nettotage, "30"}, {F::Skontotage_1, "10"},
                                        {F::Skontoprozent_1, "2"}}),
                                lauf);
    });
    const int32_t id = opVon(kundeKto, "R7");
    ASSERT_NE(id, 0);
    TOPHeader op;
    ASSERT_TRUE(lies(op, id));
    EXPECT_EQ(op.fNettotage, 30);
    EXPECT_EQ(op.fSkontotage_1, 10);
    EXPECT_EQ(Currency(op.fSkontoprozent_1), C("2"));
    EXPECT_EQ(offen(id), C("240"));

    // 2 % discount of 240.00 is 4.80; the bank paid 235.18, the 0.02 left within the tolerance.
    auto zahlung = buchen(bank, kundeKto, "235.18", zahlungArt, "Z7", datum(2024, 3, 9));
    gebucht([&] {
        OPAusImportZeileAnlegen(zeile, *zahlung,
                                jZeile({{F::Belegnummer, "Z7"}, {F::Belegdatum, "09.03.2024"}, {F::Rechnungsnummer, "R7"},
                                        {F::Rechnungsdatum, "01.03.2024"}, {F::Skonto, "4,80"}, {F::Skontotoleranz, "0,05"}}),
                                lauf);
    });
    EXPECT_TRUE(bezahlt(id));
    EXPECT_EQ(offen(id), C("0"));
    EXPECT_EQ(lauf.Warnungen, 0) << lauf.Protokoll.join(u'\n').toStdString();
}

TEST_F(ImportZeileOP, ADamagedTermFailsTheLineAndASecondInvoiceIsWarnedOfInTheRunsLog)
{
    using F = TVtlBewImpLine;
    auto erste = buchen(kundeKto, erloes, "10", rechnungArt, "R8", datum(2024, 3, 1));
    const auto linie = jZeile({{F::Belegnummer, "R8"}, {F::Rechnungsnummer, "R8"}, {F::Rechnungsdatum, "01.03.2024"}});
    gebucht([&] { OPAusImportZeileAnlegen(zeile, *erste, linie, lauf); });
    auto zweite = buchen(kundeKto, erloes, "15", rechnungArt, "R8", datum(2024, 3, 1));
    gebucht([&] { OPAusImportZeileAnlegen(zeile, *zweite, linie, lauf); });
    EXPECT_EQ(lauf.Warnungen, 1);
    EXPECT_EQ(lauf.Protokoll.filter(QStringLiteral("existierte bereits!")).size(), 1) << lauf.Protokoll.join(u'\n').toStdString();
    EXPECT_EQ(offen(opVon(kundeKto, "R8")), C("25"));
    // A run that asks for no such warnings (the converters' "VTL_BEW_OHNE" and payroll kinds).
    lauf.OhneOPWarnung = true;
    auto vierte = buchen(kundeKto, erloes, "1", rechnungArt, "R8", datum(2024, 3, 1));
    gebucht([&] { OPAusImportZeileAnlegen(zeile, *vierte, linie, lauf); });
    EXPECT_EQ(lauf.Warnungen, 1) << "no second warning";
    EXPECT_EQ(offen(opVon(kundeKto, "R8")), C("26"));
    lauf.OhneOPWarnung = false;

    auto dritte = buchen(kundeKto, erloes, "5", rechnungArt, "R9", datum(2024, 3, 1));
    EXPECT_THROW(OPAusImportZeileAnlegen(zeile, *dritte,
                                         jZeile({{F::Rechnungsnummer, "R9"}, {F::Rechnungsdatum, "01.03.2024"}, {F::Nettotage, "3x"}}), lauf),
                 EConvertError);
    EXPECT_EQ(opVon(kundeKto, "R9"), 0) << "nothing of the line";
}

// A direct-debit customer's imported invoices are collected from the customer's bank: the new
// item takes the customer's payment kind and bank connection, with the line's own terms or the
// customer's; an item found again keeps what it has.
TEST_F(ImportZeileOP, ANewItemOfTheCustomerTakesTheCustomersPaymentKindAndBank)
{
    using F = TVtlBewImpLine;
    TBaseKunde kd;
    kundeVon(kundeKto, kd);
    ASSERT_EQ(kd.GetPB()->status(), 0);
    auto bankRecord = qktest::MandantTestDb::Insert<TBaseBank>([](TBaseBank& b) { b.SBezeichnung_1(QStringLiteral("Testbank")); });
    const int32_t verbindung = qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& v) {
                                   v.fAdresse_ID = kd.fAdresse_ID;
                                   v.fCode = 1;
                                   v.fBank_ID = bankRecord->fID;
                                   v.SBankkonto(QStringLiteral("AT611904300234573201"));
                               })->fID;
    kd.SZahlart_Nr(zkEinzug);
    kd.fAdresse_Bank_ID = verbindung;
    gebucht([&] { kd.GetPB()->Update(); });

    struct Fall {
        const char* nummer;
        const char* nettotage;  // the line's own terms, or none
    };
    for (const Fall fall : {Fall {"R21", "30"}, Fall {"R22", ""}}) {
        SCOPED_TRACE(fall.nummer);
        auto rechnung = buchen(kundeKto, erloes, "100", rechnungArt, fall.nummer, datum(2024, 3, 1));
        gebucht([&] {
            OPAusImportZeileAnlegen(zeile, *rechnung,
                                    jZeile({{F::Belegnummer, fall.nummer}, {F::Belegdatum, "01.03.2024"}, {F::Rechnungsnummer, fall.nummer},
                                            {F::Rechnungsdatum, "01.03.2024"}, {F::Nettotage, fall.nettotage}}),
                                    lauf);
        });
        const int32_t id = opVon(kundeKto, fall.nummer);
        ASSERT_NE(id, 0);
        TOPHeader op;
        ASSERT_TRUE(lies(op, id));
        EXPECT_EQ(op.LKU_Zahlart_Nr(), zkEinzug);
        EXPECT_EQ(op.fAdresse_Bank_ID, verbindung);
        EXPECT_EQ(op.LLI_Zahlart_Nr(), zlOhne) << "a customer's item has no vendor payment kind";
        if (*fall.nettotage)
            EXPECT_EQ(op.fNettotage, 30) << "the line's terms stay";
    }

    // The customer pays by transfer from now on; the item that exists keeps its direct debit.
    kd.SZahlart_Nr(zkOhne);
    kd.fAdresse_Bank_ID = 0;
    gebucht([&] { kd.GetPB()->Update(); });
    auto weitere = buchen(kundeKto, erloes, "5", rechnungArt, "R21", datum(2024, 3, 1));
    gebucht([&] {
        OPAusImportZeileAnlegen(zeile, *weitere, jZeile({{F::Belegnummer, "R21"}, {F::Rechnungsnummer, "R21"}, {F::Rechnungsdatum, "01.03.2024"}}),
                                lauf);
    });
    TOPHeader alt;
    ASSERT_TRUE(lies(alt, opVon(kundeKto, "R21")));
    EXPECT_EQ(alt.LKU_Zahlart_Nr(), zkEinzug);
    EXPECT_EQ(alt.fAdresse_Bank_ID, verbindung);
    EXPECT_EQ(offen(alt.fID), C("105"));
}

namespace {

class ImportZeileKore : public KoreBuchung {
protected:
    TJournalZeile zeile;
    TBuchungsImportLauf lauf;
};

} // namespace

TEST_F(ImportZeileKore, TheCostCentreOfTheLineTakesTheMovementAndAnnouncedCostLinesAreRefused)
{
    using F = TVtlBewImpLine;
    const int32_t konto = kontoVon(sachkonto("6000", saAufwand));
    koreVerteilung(konto, {"50", "50"});
    oeffnen();
    tippen({"15032024", "1", "B1", "6000", "2800", "90,00", "Aufwand"});
    const auto kbs = kontoBewegungen(konto, 0);
    ASSERT_EQ(kbs.size(), 1u);
    auto kb = kbLesen(kbs[0]);
    ASSERT_EQ(aufteilung(kb->fID), (std::vector<QString> {"K1 45", "K2 45"})) << "as typed: the account's distribution";

    Kore::InTransaktion([&] { KoreAusImportZeileBuchen(zeile, *kb, jZeile({{F::Belegnummer, "B1"}, {F::Kostenstelle, "K3"}}), lauf); });
    // The distribution's lines, each on the line's cost centre.
    EXPECT_EQ(aufteilung(kb->fID), (std::vector<QString> {"K3 45", "K3 45"}));
    EXPECT_EQ(summe(bewegungen(kb->fID)), C("90"));

    Kore::InTransaktion([&] { KoreAusImportZeileBuchen(zeile, *kb, jZeile({{F::Belegnummer, "B1"}}), lauf); });
    EXPECT_EQ(aufteilung(kb->fID), (std::vector<QString> {"K1 45", "K2 45"})) << "without a code: the distribution";

    try {
        KoreAusImportZeileBuchen(zeile, *kb, jZeile({{F::Belegnummer, "B1"}, {F::Kostenstelle, "K9"}}), lauf);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Kostenstelle K9 nicht gefunden!"));
    }
    EXPECT_THROW(KoreAusImportZeileBuchen(zeile, *kb, jZeile({{F::Belegnummer, "B1"}, {F::Kore_Zeilen, "J"}}), lauf), Exception);
    EXPECT_FALSE(TransactionActive());
}

namespace {

// A K or X line through its text form: the fields given by number, each followed by a TAB.
QByteArray koreZeile(std::initializer_list<std::pair<KoreImportZeile::Feld, const char*>> werte)
{
    QStringList f;
    for (int i = 0; i < KoreImportZeile::AnzahlFelder; ++i)
        f << QString();
    for (const auto& [feld, w] : werte)
        f[int(feld) - 1] = QString::fromUtf8(w);
    return (f.join(u'\t') + u'\t').toLatin1() + "\r\n";
}

QByteArray alsText(const TVtlBewImpLine& l) { return l.AsString().toLatin1() + "\r\n"; }

} // namespace

TEST_F(ImportZeileKore, TheCostLinesOfABookingFileSplitTheirMovementAndStandAloneLinesMakeACostVoucher)
{
    using F = TVtlBewImpLine;
    using K = KoreImportZeile::Feld;
    const int32_t konto = kontoVon(sachkonto("6000", saAufwand));
    koreVerteilung(konto, {"100"});
    QByteArray datei = alsText(jZeile({{F::Lfnd_Nr, "1"}, {F::Belegdatum, "15.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "B9"},
                                       {F::Beleg_ID, "9"}, {F::Brutto, "100,00"}, {F::Soll_Konto, "6000"}, {F::Haben_Konto, "2800"},
                                       {F::Buchungstext, "Miete"}, {F::Kore_Zeilen, "J"}}));
    datei += koreZeile({{K::Satzart, "K"}, {K::Kostenstelle, "K1"}, {K::Betrag, "60,00"}});
    datei += koreZeile({{K::Satzart, "K"}, {K::Kostenstelle, "K2"}, {K::Betrag, "40,00"}});
    // Two stand-alone lines of one cost voucher, and one whose cost centre does not exist.
    for (const auto& [kst, betrag] : {std::pair {"K3", "12,50"}, std::pair {"K2", "7,50"}, std::pair {"K9", "1,00"}})
        datei += koreZeile({{K::Satzart, "X"}, {K::Belegdatum, "20.03.2024"}, {K::Belegnummer, "X1"}, {K::Kostenstelle, kst},
                            {K::Kostenart, "KA1"}, {K::Betrag, betrag}, {K::Buchungstext, "Umlage"}});
    QBuffer quelle(&datei);
    quelle.open(QIODevice::ReadOnly);
    QByteArray abgelehnt;
    QBuffer fehler(&abgelehnt);
    fehler.open(QIODevice::WriteOnly);
    BuchungsImport::ImportiereBuchungsStream(quelle, &fehler, lauf);
    EXPECT_EQ(lauf.Fehler, 1) << lauf.Protokoll.join(u'\n').toStdString();
    EXPECT_TRUE(abgelehnt.contains("\tK9\t")) << abgelehnt.toStdString();
    EXPECT_EQ(lauf.Protokoll.filter(QStringLiteral("Kostenstelle K9 nicht gefunden!")).size(), 1) << lauf.Protokoll.join(u'\n').toStdString();

    const auto kbs = kontoBewegungen(konto, 0);
    ASSERT_EQ(kbs.size(), 1u);
    // The file's split, not the account's distribution (K1 100 %).
    EXPECT_EQ(aufteilung(kbs[0]), (std::vector<QString> {"K1 60", "K2 40"}));

    // The stand-alone lines: one cost voucher of the two good lines.
    std::set<int32_t> koepfe;
    Currency summeX;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (k.fKontoBew_ID == 0) {
            koepfe.insert(k.fJouHead_ID);
            summeX += Currency(k.fBetrag);
        }
    EXPECT_EQ(koepfe.size(), 1u);
    EXPECT_EQ(summeX, C("20")) << "12.50 + 7.50";
}

namespace {

// A source that notes, as each of its lines begins to be read, how many vouchers the run has
// posted by then.
class TLeseProtokoll : public QBuffer {
public:
    TLeseProtokoll(QByteArray* daten, const TBuchungsImportLauf& l) : QBuffer(daten), lauf(l) {}
    std::map<qint64, int32_t> gebuchtBeiZeilenanfang;

protected:
    qint64 readData(char* ziel, qint64 hoechstens) override
    {
        const qint64 p = pos();
        if (p < buffer().size() && (p == 0 || buffer()[p - 1] == '\n'))
            gebuchtBeiZeilenanfang.try_emplace(p, lauf.GebuchteBelege);
        return QBuffer::readData(ziel, hoechstens);
    }

private:
    const TBuchungsImportLauf& lauf;
};

} // namespace

// A voucher is posted once the line after it begins the next one, before the lines further on are
// read, so a large file never waits in memory as a whole; a voucher's cost lines still belong to it.
TEST_F(ImportZeileKore, EachVoucherIsPostedOnceTheNextOneBeginsAndBeforeTheLinesAfterAreRead)
{
    using F = TVtlBewImpLine;
    using K = KoreImportZeile::Feld;
    const int32_t konto = kontoVon(sachkonto("6000", saAufwand));
    koreVerteilung(konto, {"100"});
    auto buchung = [](const char* nr, const char* brutto, bool kore) {
        return alsText(jZeile({{F::Belegdatum, "15.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, nr}, {F::Beleg_ID, nr},
                               {F::Brutto, brutto}, {F::Soll_Konto, "6000"}, {F::Haben_Konto, "2800"}, {F::Buchungstext, "Miete"},
                               {F::Kore_Zeilen, kore ? "J" : ""}}));
    };
    QByteArray datei = buchung("B1", "100,00", true);
    datei += koreZeile({{K::Satzart, "K"}, {K::Kostenstelle, "K2"}, {K::Betrag, "70,00"}});
    datei += koreZeile({{K::Satzart, "K"}, {K::Kostenstelle, "K3"}, {K::Betrag, "30,00"}});
    datei += buchung("B2", "20,00", false);
    datei += buchung("B3", "3,00", false);
    datei += koreZeile({{K::Satzart, "X"}, {K::Belegdatum, "20.03.2024"}, {K::Belegnummer, "X1"}, {K::Kostenstelle, "K3"},
                        {K::Kostenart, "KA1"}, {K::Betrag, "5,00"}, {K::Buchungstext, "Umlage"}});
    TLeseProtokoll quelle(&datei, lauf);
    quelle.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    BuchungsImport::ImportiereBuchungsStream(quelle, nullptr, lauf);
    EXPECT_EQ(lauf.Fehler, 0) << lauf.Protokoll.join(u'\n').toStdString();
    EXPECT_EQ(lauf.GebuchteBelege, 4);

    std::vector<int32_t> gebucht;
    for (const auto& [p, n] : quelle.gebuchtBeiZeilenanfang)
        gebucht.push_back(n);
    // B1 with its two cost lines is complete when B2 begins (line 4), B2 when B3 begins (line 5).
    EXPECT_EQ(gebucht, (std::vector<int32_t> {0, 0, 0, 0, 1, 2}));

    const auto kbs = kontoBewegungen(konto, 0);
    ASSERT_EQ(kbs.size(), 3u);
    std::multiset<std::vector<QString>> aufteilungen;
    for (int32_t kb : kbs)
        aufteilungen.insert(aufteilung(kb));
    EXPECT_EQ(aufteilungen, (std::multiset<std::vector<QString>> {{"K2 70", "K3 30"}, {"K1 20"}, {"K1 3"}}))
        << "B1 split by its cost lines, B2 and B3 by the account's distribution";
}

// The tax and income timing of imported lines: an on-account invoice's movements take its document
// type's, unless both sides are G/L accounts; a payment type is taxed as agreed even where it is
// marked on-account.
TEST_F(ImportZeileKore, AnOnAccountInvoiceTakesItsDocumentTypesTaxTimingAndAPaymentIsTaxedAsAgreed)
{
    using F = TVtlBewImpLine;
    auto akontoArt = [](int32_t code, const char* name, TOPBearbeitung op) {
        return qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& r) {
            r.fCode = code;
            r.SBezeichnung(QString::fromLatin1(name));
            r.SOP_Bearbeitung_Nr(op);
            r.fAkontoRechnung = true;
            r.SSteuerUndEA_Nr(seaBeiZahlung);
        })->fID;
    };
    akontoArt(30, "AZ", opBildung);
    akontoArt(31, "ZZ", opAusgleich);
    auto zeileVon = [](const char* art, const char* nr, const char* soll, const char* haben) {
        return alsText(jZeile({{F::Belegdatum, "15.03.2024"}, {F::Belegart, art}, {F::Belegnummer, nr}, {F::Beleg_ID, nr}, {F::Brutto, "100,00"},
                               {F::Mwst_Prozent, "0"}, {F::Soll_Konto, soll}, {F::Haben_Konto, haben}, {F::Buchungstext, "Anzahlung"}}));
    };
    QByteArray datei = zeileVon("AZ", "A1", "20001", "4000") + zeileVon("AZ", "A2", "2800", "4000") + zeileVon("ZZ", "Z1", "2800", "4000");
    QBuffer quelle(&datei);
    quelle.open(QIODevice::ReadOnly);
    BuchungsImport::ImportiereBuchungsStream(quelle, nullptr, lauf);
    ASSERT_EQ(lauf.Fehler, 0) << lauf.Protokoll.join(u'\n').toStdString();
    ASSERT_EQ(lauf.JournalHeader.size(), 3u);
    struct TZeitpunkt {
        TSteuerUndEAArt sea;
        TUstVersion ust;
    };
    auto zeitpunkt = [&](int32_t konto, size_t beleg) {
        const auto kbs = kontoBewegungen(konto, lauf.JournalHeader[beleg]);
        EXPECT_EQ(kbs.size(), 1u);
        if (kbs.empty())
            return TZeitpunkt {seaGemischt, uvVereinbart};
        auto kb = kbLesen(kbs[0]);
        return TZeitpunkt {kb->LSteuerUndEA_Nr(), kb->LUST_Version_Nr()};
    };
    EXPECT_EQ(zeitpunkt(kundeKto, 0).sea, seaBeiZahlung);
    EXPECT_EQ(zeitpunkt(erloes, 0).sea, seaBeiZahlung);
    EXPECT_EQ(zeitpunkt(erloes, 0).ust, uvVereinnahmt);
    EXPECT_EQ(zeitpunkt(bank, 1).sea, seaNormal) << "between two G/L accounts";
    EXPECT_EQ(zeitpunkt(erloes, 1).sea, seaNormal);
    EXPECT_EQ(zeitpunkt(erloes, 2).sea, seaNormal) << "a payment";
    EXPECT_EQ(zeitpunkt(erloes, 2).ust, uvVereinbart);
    EXPECT_EQ(zeitpunkt(bank, 2).ust, uvVereinbart);
}

// A G/L account that keeps open items gets its item from an imported line as from the booking
// entry: on a split line of a customer's invoice and on a line between two G/L accounts.
TEST_F(ImportZeileKore, AGeneralLedgerAccountWithOpenItemsGetsItsItemFromTheImportedLine)
{
    using F = TVtlBewImpLine;
    const int32_t mitOP = sachkontoMitOP("1650");
    const int32_t ohneOP = konto("1660");
    auto zeileVon = [](const char* lfnd, const char* nr, const char* soll, const char* haben, const char* brutto) {
        return alsText(jZeile({{F::Lfnd_Nr, lfnd}, {F::Belegdatum, "15.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, nr},
                               {F::Beleg_ID, nr}, {F::Brutto, brutto}, {F::Mwst_Prozent, "0"}, {F::Soll_Konto, soll},
                               {F::Haben_Konto, haben}, {F::Rechnungsnummer, nr}, {F::Rechnungsdatum, "15.03.2024"},
                               {F::Buchungstext, "Anzahlung"}}));
    };
    // The amounts on 1650, summed apart from the import: 50.25 + 30.10 debit, 10.05 credit.
    const std::vector<std::tuple<const char*, const char*, const char*, const char*, const char*>> zeilen = {
        {"1", "R5", "20001", "4000", "120,00"}, {"2", "R5", "1650", "4000", "50,25"}, {"1", "R6", "1650", "2800", "30,10"},
        {"1", "R7", "2800", "1650", "10,05"},   {"1", "R8", "1660", "2800", "7,00"},
    };
    QByteArray datei;
    Currency erwartet;
    for (const auto& [lfnd, nr, soll, haben, brutto] : zeilen) {
        datei += zeileVon(lfnd, nr, soll, haben, brutto);
        const Currency b = Currency::FromString(QString::fromLatin1(brutto).replace(u',', u'.'));
        erwartet += QLatin1String(soll) == QLatin1String("1650") ? b : QLatin1String(haben) == QLatin1String("1650") ? -b : Currency();
    }
    QBuffer quelle(&datei);
    quelle.open(QIODevice::ReadOnly);
    BuchungsImport::ImportiereBuchungsStream(quelle, nullptr, lauf);
    ASSERT_EQ(lauf.Fehler, 0) << lauf.Protokoll.join(u'\n').toStdString();
    ASSERT_EQ(lauf.JournalHeader.size(), 4u);

    Currency offenGesamt;
    int aufMitOP = 0, aufOhneOP = 0;
    QStringList nummern;
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next()) {
        if (o.fKonto_ID == ohneOP)
            ++aufOhneOP;
        if (o.fKonto_ID != mitOP)
            continue;
        ++aufMitOP;
        nummern << o.LOP_Nummer().trimmed();
        TOPHeader l;
        ASSERT_TRUE(OPLiesID(l, o.fID));
        offenGesamt += RoundExtC(l.LSummeOffen()->LBetragPrimaer(), 2);
    }
    nummern.sort();
    EXPECT_EQ(aufMitOP, 3) << nummern.join(u' ').toStdString();
    EXPECT_EQ(offenGesamt, erwartet) << "every movement on 1650 stands in an item";
    EXPECT_EQ(offenGesamt, Currency::FromString(QStringLiteral("70.30")));
    EXPECT_EQ(aufOhneOP, 0) << "an account without open items gets none";
    // Each movement without an item of its own, once: the line posted later leaves the earlier
    // lines' items alone.
    std::set<int32_t> bewegungen;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    int anzahl = 0;
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        TOPHeader kopf;
        if (!OPLiesID(kopf, b.fOPHeader_ID) || kopf.fKonto_ID != mitOP)
            continue;
        ++anzahl;
        bewegungen.insert(b.fKontoBew_ID);
    }
    EXPECT_EQ(anzahl, 3);
    EXPECT_EQ(bewegungen.size(), 3u);
}

// The booking file posts a voucher line after line and looks only at the lines since the last
// one; the items are those of a scan of the whole voucher after each line, as the configured
// import posts its lines.
TEST_F(ImportZeileKore, GeneralLedgerItemsOfAVoucherPostedLineByLineAreThoseOfTheWholeVouchersScan)
{
    using F = TVtlBewImpLine;
    const std::set<int32_t> mitOP = {sachkontoMitOP("1650"), sachkontoMitOP("1670")};
    konto("1660");
    using Zeile = std::tuple<const char*, const char*, const char*>;
    // General-ledger lines before the customer's line, the first on accounts without items; a
    // second account keeping items only further on; the last voucher gets its item account late.
    // Each line keeps one account of the line before on its side, so a voucher is one.
    const std::vector<std::vector<Zeile>> belege = {
        {{"1660", "2800", "7,00"}, {"1650", "2800", "50,25"}, {"1650", "4000", "30,10"}, {"20001", "4000", "120,00"},
         {"20001", "1670", "10,05"}, {"1660", "1670", "4,50"}, {"1650", "1670", "99,99"}, {"1650", "2800", "0,01"}},
        {{"1660", "2800", "7,00"}, {"1660", "4000", "1,00"}, {"1670", "4000", "3,30"}},
        {{"20001", "4000", "60,00"}, {"1650", "4000", "60,00"}},
    };
    const auto zeilenVon = [&](char art, size_t b) {
        const QByteArray nr = art + QByteArray::number(qulonglong(b + 1));
        std::vector<TVtlBewImpLine> z;
        int lfnd = 0;
        for (const auto& [soll, haben, brutto] : belege[b]) {
            const QByteArray n = QByteArray::number(++lfnd);
            z.push_back(jZeile({{F::Lfnd_Nr, n.constData()}, {F::Belegdatum, "15.03.2024"}, {F::Belegart, "AR"},
                                {F::Belegnummer, nr.constData()}, {F::Beleg_ID, nr.constData()}, {F::Brutto, brutto},
                                {F::Mwst_Prozent, "0"}, {F::Soll_Konto, soll}, {F::Haben_Konto, haben},
                                {F::Rechnungsnummer, nr.constData()}, {F::Rechnungsdatum, "15.03.2024"}, {F::Buchungstext, "Teil"}}));
        }
        return z;
    };
    // Each movement of a voucher in the order written, with its item movements; the voucher's
    // letter left out of the numbers.
    const auto postenVon = [&](int32_t kopfID) {
        std::vector<std::string> posten;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            if (m.fJouHead_ID != kopfID)
                continue;
            QString text = QStringLiteral("%1 %2 %3:")
                               .arg(m.fKonto_ID)
                               .arg(m.fSollbuchung ? QStringLiteral("S") : QStringLiteral("H"), Currency(m.fNetto_KB).ToString());
            int anzahl = 0;
            TBaseOPBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyRKonto_Bewegung(m.fID);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == m.fID; b.GetPB()->Next()) {
                TOPHeader o;
                EXPECT_TRUE(OPLiesID(o, b.fOPHeader_ID));
                text += QStringLiteral(" [%1 %2 %3 %4 %5]")
                            .arg(o.fKonto_ID)
                            .arg(o.LOP_Nummer().trimmed().mid(1), o.LProjektnummer().trimmed())
                            .arg(int(b.LOP_Bearbeitung_Nr()))
                            .arg(Currency(b.fBetrag).ToString());
                ++anzahl;
            }
            // Independently of the other way: a movement on an account keeping items has one.
            if (mitOP.count(m.fKonto_ID) && m.LBuchungstyp_Nr() == btHaupt) {
                EXPECT_EQ(anzahl, 1) << text.toStdString();
            }
            posten.push_back(text.toStdString());
        }
        return posten;
    };

    QByteArray datei;
    for (size_t b = 0; b < belege.size(); ++b)
        for (const TVtlBewImpLine& l : zeilenVon('A', b))
            datei += alsText(l);
    QBuffer quelle(&datei);
    quelle.open(QIODevice::ReadOnly);
    BuchungsImport::ImportiereBuchungsStream(quelle, nullptr, lauf);
    ASSERT_EQ(lauf.Fehler, 0) << lauf.Protokoll.join(u'\n').toStdString();
    ASSERT_EQ(lauf.JournalHeader.size(), belege.size());

    TBuchungsImportLauf ganz;
    for (size_t b = 0; b < belege.size(); ++b) {
        SCOPED_TRACE(b);
        const auto zeilen = zeilenVon('B', b);
        TJournalHeader kopf;
        gebucht([&] {
            BuchungsImport::BelegKopfVorbereiten(kopf, zeilen.front(), QStringLiteral("VTL B"), ganz);
            kopf.GetPB()->Insert();
            int sort = 1;
            for (const TVtlBewImpLine& l : zeilen)
                BuchungsImport::BelegZeileBuchen(kopf, l, {}, sort, ganz);
        });
        const auto zeileFuerZeile = postenVon(lauf.JournalHeader[b]);
        const auto ganzerBeleg = postenVon(kopf.fID);
        EXPECT_GE(zeileFuerZeile.size(), 2 * belege[b].size());
        EXPECT_EQ(zeileFuerZeile, ganzerBeleg);
    }
}

// A line without its debit or credit account is refused with the voucher it belongs to.
TEST_F(ImportZeileKore, ALineWithoutAnAccountIsRefusedNamingItsVoucherAndSide)
{
    using F = TVtlBewImpLine;
    auto zeileVon = [](const char* nr, const char* soll, const char* haben) {
        return alsText(jZeile({{F::Lfnd_Nr, "1"}, {F::Belegdatum, "15.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, nr},
                               {F::Beleg_ID, nr}, {F::Brutto, "10,00"}, {F::Mwst_Prozent, "0"}, {F::Soll_Konto, soll},
                               {F::Haben_Konto, haben}, {F::Buchungstext, "Ohne Konto"}}));
    };
    QByteArray datei = zeileVon("S1", "", "4000") + zeileVon("H1", "2800", "") + zeileVon("G1", "2800", "4000");
    QBuffer quelle(&datei);
    quelle.open(QIODevice::ReadOnly);
    QByteArray abgelehnt;
    QBuffer fehler(&abgelehnt);
    fehler.open(QIODevice::WriteOnly);
    BuchungsImport::ImportiereBuchungsStream(quelle, &fehler, lauf);
    const std::string log = lauf.Protokoll.join(u'\n').toStdString();
    EXPECT_EQ(lauf.Fehler, 2) << log;
    EXPECT_EQ(lauf.JournalHeader.size(), 1u) << log;
    for (const auto& [nr, seite] : {std::pair {"S1", "Soll"}, std::pair {"H1", "Haben"}}) {
        const QStringList treffer = lauf.Protokoll.filter(QStringLiteral("Belegnummer:%1 ").arg(QLatin1String(nr)));
        ASSERT_EQ(treffer.size(), 1) << nr << "\n" << log;
        EXPECT_TRUE(treffer[0].endsWith(QStringLiteral("\" %1-Konto Fehlt!").arg(QLatin1String(seite)))) << treffer[0].toStdString();
        EXPECT_TRUE(treffer[0].contains(QStringLiteral("Buchungskopf \"Belegart: AR Belegdatum: 15.03.2024"))) << treffer[0].toStdString();
    }
    EXPECT_TRUE(abgelehnt.contains("\tS1\t") && abgelehnt.contains("\tH1\t") && !abgelehnt.contains("\tG1\t")) << abgelehnt.toStdString();
}

// A reject output that takes no line stops the run: the refused line would be lost to the next
// import. The log says why and that the import ended; the vouchers posted before stay.
TEST_F(ImportZeileKore, ARejectOutputThatFailsStopsTheRunWithTheReasonAndItsEnd)
{
    using F = TVtlBewImpLine;
    auto zeileVon = [](const char* nr, const char* soll) {
        return alsText(jZeile({{F::Lfnd_Nr, "1"}, {F::Belegdatum, "15.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, nr},
                               {F::Beleg_ID, nr}, {F::Brutto, "10,00"}, {F::Mwst_Prozent, "0"}, {F::Soll_Konto, soll},
                               {F::Haben_Konto, "4000"}, {F::Buchungstext, "Abbruch"}}));
    };
    QByteArray datei = zeileVon("G2", "2800") + zeileVon("S2", "") + zeileVon("G3", "2800");
    QBuffer quelle(&datei);
    quelle.open(QIODevice::ReadOnly);
    QByteArray abgelehnt;
    QBuffer fehler(&abgelehnt);
    fehler.open(QIODevice::ReadOnly);
    EXPECT_THROW(BuchungsImport::ImportiereBuchungsStream(quelle, &fehler, lauf), EInOutError);
    const std::string log = lauf.Protokoll.join(u'\n').toStdString();
    EXPECT_FALSE(TransactionActive());
    ASSERT_FALSE(lauf.Protokoll.isEmpty());
    EXPECT_EQ(lauf.Protokoll.front(), QStringLiteral("Starte: Import")) << log;
    EXPECT_EQ(lauf.Protokoll.back(), QStringLiteral("Beendet: Import")) << log;
    ASSERT_GE(lauf.Protokoll.size(), 2);
    EXPECT_TRUE(lauf.Protokoll[lauf.Protokoll.size() - 2].startsWith(QStringLiteral("Import: Die Fehlerdatei kann nicht geschrieben werden"))) << log;
    EXPECT_EQ(lauf.JournalHeader.size(), 1u) << "G2 stays posted, G3 is not reached";
    EXPECT_EQ(lauf.Protokoll.filter(QStringLiteral("Beendet: Import")).size(), 1) << log;
}
