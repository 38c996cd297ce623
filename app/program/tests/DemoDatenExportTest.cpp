// The service menu's "DemodatenExport" on the month the new bookkeeper typed: "Journal.txt" below
// the export folder holds each voucher as the booking-file import reads it (accounts, gross, VAT
// and rate as typed, the payment naming the invoice it settles, an expense on a cost centre with
// its cost line), "EBJournal.txt" the opening balances, none here.

#include "app/program/tests/KoreExportHilfen.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/BuchungsImportLauf.h"
#include "app/bookingimport/KoreImportZeile.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/yearexport/DemoDatenExport.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>

using namespace erstermonat;

namespace demodaten {

QStringList demoZeilen(const QString& datei)
{
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.isEmpty() || b.endsWith("\r\n")) << datei.toStdString();
    return AnsiToStr(b).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace demodaten

using namespace demodaten;
using koreexport::belegartenDa;
using koreexport::buchung;

class DemoDatenExport : public ErsterMonat {
protected:
    // The service menu's "DemodatenExport" chosen; the folder it writes into.
    QString demoExport(TfmMainFibu& main)
    {
        QAction* a = main.Aktion(QStringLiteral("miDemodatenExport"));
        EXPECT_NE(a, nullptr);
        if (!a)
            return QString();
        EXPECT_TRUE(a->isEnabled() && a->isVisible()) << "an entry of the service menu";
        a->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        return QDir(QDir::fromNativeSeparators(ProgExportOrdner)).filePath(QStringLiteral("DemoDaten"));
    }
};

TEST_P(DemoDatenExport, TheJournalGoesOutAsBookingLinesWithTheirCostLines)
{
    QString ordner;
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
        ASSERT_NO_FATAL_FAILURE(koreexport::tonerGekauft(main, QString::fromLatin1(m().kassa), QStringLiteral("Toner")));
        ASSERT_NO_FATAL_FAILURE(ordner = demoExport(main));
    });
    ASSERT_EQ(rc, 0);
    const QStringList journal = demoZeilen(QDir(ordner).filePath(QStringLiteral("Journal.txt")));
    const std::string j = journal.join(u'\n').toStdString();
    EXPECT_TRUE(demoZeilen(QDir(ordner).filePath(QStringLiteral("EBJournal.txt"))).isEmpty()) << "the month has no opening balances";

    // the booking lines read back as the booking-file import reads them
    std::vector<TVtlBewImpLine> zeilen;
    std::vector<QStringList> kosten;
    QSet<QString> nummern;
    for (const QString& z : journal) {
        if (z.startsWith(QStringLiteral("K\t"))) {
            kosten.push_back(z.split(u'\t'));
            continue;
        }
        zeilen.push_back(TVtlBewImpLine::FromString(z));
        EXPECT_FALSE(nummern.contains(zeilen.back().Wert(TVtlBewImpLine::Lfnd_Nr))) << "a running number of its own per line";
        nummern.insert(zeilen.back().Wert(TVtlBewImpLine::Lfnd_Nr));
    }
    const auto von = [&](const QString& nummer) {
        std::vector<const TVtlBewImpLine*> r;
        for (const TVtlBewImpLine& z : zeilen)
            if (z.Wert(TVtlBewImpLine::Belegnummer) == nummer)
                r.push_back(&z);
        return r;
    };
    for (const TBeleg& b : m().belege) {
        SCOPED_TRACE(b.nummer);
        const auto z = von(QString::fromLatin1(b.nummer));
        ASSERT_EQ(z.size(), 1u) << j;
        const TVtlBewImpLine& l = *z[0];
        const Currency brutto = geld(QString::fromLatin1(b.brutto));
        EXPECT_EQ(l.Wert(TVtlBewImpLine::Soll_Konto), konto(b.soll));
        EXPECT_EQ(l.Wert(TVtlBewImpLine::Haben_Konto), konto(b.haben));
        EXPECT_EQ(l.Betrag(TVtlBewImpLine::Brutto), brutto);
        EXPECT_EQ(l.Betrag(TVtlBewImpLine::Mwst), steuerAusBrutto(brutto, b.satz));
        EXPECT_EQ(l.Betrag(TVtlBewImpLine::Mwst_Prozent), Currency(b.satz));
        EXPECT_EQ(l.Text(), QString::fromUtf8(b.text));
        EXPECT_EQ(l.Wert(TVtlBewImpLine::Waehrung), QStringLiteral("EUR"));
        TDateTime d;
        ASSERT_TRUE(l.Datum(TVtlBewImpLine::Belegdatum, d));
        EXPECT_EQ(d.ToDate(), QDate::fromString(QString::fromLatin1(b.datum), QStringLiteral("ddMMyyyy")));
        const bool partner = QByteArray(b.soll) == "K" || QByteArray(b.haben) == "L";
        // an item of its own number and date: its terms instead of a reference
        EXPECT_TRUE(l.Wert(TVtlBewImpLine::Rechnungsnummer).isEmpty());
        EXPECT_EQ(l.Wert(TVtlBewImpLine::Valuta).isEmpty(), !partner);
        EXPECT_TRUE(l.Wert(TVtlBewImpLine::Kore_Zeilen).isEmpty());
    }
    // the payment on the bank names the invoice it settles
    const auto zahlung = von(QString::fromLatin1(m().zahlungNummer));
    ASSERT_GE(zahlung.size(), 1u) << j;
    const TVtlBewImpLine& bank = *zahlung[0];
    EXPECT_EQ(bank.Wert(TVtlBewImpLine::Soll_Konto), QString::fromLatin1(m().bank));
    EXPECT_EQ(bank.Wert(TVtlBewImpLine::Haben_Konto), kunde);
    EXPECT_EQ(bank.Betrag(TVtlBewImpLine::Brutto), geld(QString::fromLatin1(m().zahlungBetrag)));
    EXPECT_EQ(bank.Wert(TVtlBewImpLine::Rechnungsnummer), QString::fromLatin1(m().belege.front().nummer));
    // the toner with its cost line on A1 / KA1 right after it, the debit side's
    const auto toner = von(QStringLiteral("KA26002"));
    ASSERT_EQ(toner.size(), 1u) << j;
    EXPECT_EQ(toner[0]->Wert(TVtlBewImpLine::Kore_Zeilen), QStringLiteral("J"));
    EXPECT_EQ(toner[0]->Betrag(TVtlBewImpLine::Brutto), Currency(120));
    EXPECT_EQ(toner[0]->Betrag(TVtlBewImpLine::Mwst), Currency(20));
    ASSERT_EQ(kosten.size(), 1u) << j;
    const qsizetype i = journal.indexOf(toner[0]->AsString());
    ASSERT_GE(i, 0);
    ASSERT_LT(i + 1, journal.size());
    EXPECT_EQ(journal[i + 1].split(u'\t'), kosten[0]);
    namespace K = KoreImportZeile;
    EXPECT_EQ(K::Wert(kosten[0], K::Kostenstelle), QStringLiteral("A1"));
    EXPECT_EQ(K::Wert(kosten[0], K::Kostenart), QStringLiteral("KA1"));
    EXPECT_EQ(K::Wert(kosten[0], K::Seite), QStringLiteral("S"));
    EXPECT_EQ(K::Wert(kosten[0], K::Betrag), QStringLiteral("100,00")) << "the net amount on the cost centre";
    EXPECT_EQ(K::Wert(kosten[0], K::Datum), QStringLiteral("23.01.2026"));
}

INSTANTIATE_TEST_SUITE_P(Nationen, DemoDatenExport, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });

TEST(DemoDatenText, ALineBreakOfTheBookingTextGoesOutAsTheImportReadsIt)
{
    TVtlBewImpLine l;
    l.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
    l.Setze(TVtlBewImpLine::Buchungstext, TDemoDatenExport::Buchungstext(QStringLiteral("Miete\r\nJänner\nTeil\t2")));
    const TVtlBewImpLine gelesen = TVtlBewImpLine::FromString(l.AsString());
    EXPECT_EQ(gelesen.Text(), QStringLiteral("Miete\r\nJänner\r\nTeil 2"));
}

// A booking file of another program imported into the month: an acquisition from the vendor with
// his UID number, one invoice over three revenue accounts, the VAT return's voucher and the
// opening balances of the bank and the cash. The demo export gives the UID back on the vendor's
// side, each revenue line against the customer, no VAT return, and the opening balances as EB
// lines of the oldest fiscal year.
TEST_P(DemoDatenExport, UidNumbersRevenueLinesAndOpeningBalancesGoOutAsTheyCameInAndTheVatReturnStaysBehind)
{
    using F = TVtlBewImpLine;
    QString ordner, ebKonto;
    QDate jahresBeginn;
    bool importiert = false;
    QStringList protokoll;
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
        belegartenDa({{90, "EB"}, {91, "UVA"}});
        TKonto* eb = KontoWoPBSachkontoID(firmenStamm->fEB_Konto_ID);
        ASSERT_NE(eb, nullptr);
        ebKonto = eb->LKtonr().trimmed();
        jahresBeginn = AktBuchungsJahr->LVon_Datum().ToDate();
        const QString datei = tmp.file(QStringLiteral("fremd.txt"));
        const QByteArray inhalt =
            buchung(1, "ER", "ER-UID1", "19.01.2026", QStringLiteral("5000"), lieferant, "240,00", "20", "Erwerb mit UID",
                    [](TVtlBewImpLine& l) {
                        l.Setze(F::Haben_LI_UID_Lieferart_Short, QStringLiteral("E"));
                        l.Setze(F::Haben_UIDNummer, QStringLiteral("ATU13585627"));
                    })
            + buchung(2, "AR", "AR-3KONTEN", "24.01.2026", kunde, QStringLiteral("4000"), "120,00", "20", "Teil 20")
            + buchung(3, "AR", "AR-3KONTEN", "24.01.2026", kunde, QStringLiteral("4010"), "55,00", "10", "Teil 10")
            + buchung(4, "AR", "AR-3KONTEN", "24.01.2026", kunde, QStringLiteral("4013"), "113,00", "13", "Teil 13")
            + buchung(5, "UVA", "UVA2601", "31.01.2026", QString::fromLatin1(m().umsatzsteuer), QString::fromLatin1(m().vorsteuer), "40,00", "0",
                      "Zahllast")
            + buchung(6, "EB", "EB1", "01.01.2026", QString::fromLatin1(m().bank), ebKonto, "1000,00", "0", "EB Bank")
            + buchung(7, "EB", "EB1", "01.01.2026", QString::fromLatin1(m().kassa), ebKonto, "500,00", "0", "EB Kassa");
        importiert = koreexport::fremdImportieren(datei, inhalt, protokoll);
        ASSERT_NO_FATAL_FAILURE(ordner = demoExport(main));
    });
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(importiert) << protokoll.join(u'\n').toStdString();

    const QStringList journal = demoZeilen(QDir(ordner).filePath(QStringLiteral("Journal.txt")));
    const std::string j = journal.join(u'\n').toStdString();
    std::vector<TVtlBewImpLine> zeilen;
    for (const QString& z : journal)
        if (!z.startsWith(QStringLiteral("K\t")))
            zeilen.push_back(TVtlBewImpLine::FromString(z));
    const auto von = [&](const QString& nummer) {
        std::vector<const TVtlBewImpLine*> r;
        for (const TVtlBewImpLine& z : zeilen)
            if (z.Wert(F::Belegnummer) == nummer)
                r.push_back(&z);
        return r;
    };

    // the vendor's side with the delivery type and the UID number the file gave it
    const auto erwerb = von(QStringLiteral("ER-UID1"));
    ASSERT_EQ(erwerb.size(), 1u) << j;
    EXPECT_EQ(erwerb[0]->Wert(F::Haben_Konto), lieferant);
    EXPECT_EQ(erwerb[0]->Wert(F::Haben_LI_UID_Lieferart_Short), QStringLiteral("E"));
    EXPECT_EQ(erwerb[0]->Wert(F::Haben_UIDNummer), QStringLiteral("ATU13585627"));
    EXPECT_EQ(erwerb[0]->Betrag(F::Brutto), Currency(240));
    EXPECT_EQ(erwerb[0]->Betrag(F::Mwst), Currency(40));

    // one line per revenue account, each against the customer, in the gross and tax it came with
    const auto teilZeilen = von(QStringLiteral("AR-3KONTEN"));
    const std::vector<std::tuple<QString, Currency, int>> teile = {
        {QStringLiteral("4000"), Currency(120), 20}, {QStringLiteral("4010"), Currency(55), 10}, {QStringLiteral("4013"), Currency(113), 13}};
    ASSERT_EQ(teilZeilen.size(), teile.size()) << j;
    Currency summe;
    for (size_t i = 0; i < teile.size(); ++i) {
        const auto& [erloes, brutto, satz] = teile[i];
        SCOPED_TRACE(erloes.toStdString());
        EXPECT_EQ(teilZeilen[i]->Wert(F::Soll_Konto), kunde);
        EXPECT_EQ(teilZeilen[i]->Wert(F::Haben_Konto), erloes);
        EXPECT_EQ(teilZeilen[i]->Betrag(F::Brutto), brutto);
        EXPECT_EQ(teilZeilen[i]->Betrag(F::Mwst), steuerAusBrutto(brutto, satz));
        summe += teilZeilen[i]->Betrag(F::Brutto);
    }
    EXPECT_EQ(summe, Currency(288)) << "the invoice's gross, 120 + 55 + 113";

    EXPECT_TRUE(von(QStringLiteral("UVA2601")).empty()) << "the VAT return's voucher is no demo booking\n" << j;
    EXPECT_TRUE(von(QStringLiteral("EB1")).empty()) << "opening balances are no journal lines\n" << j;

    // the opening balances: each balance-sheet account against the opening-balance account, on
    // the first day of the year, numbered from 0
    std::map<QString, Currency> erwartet = {{QString::fromLatin1(m().bank), Currency(1000)}, {QString::fromLatin1(m().kassa), Currency(500)}};
    std::map<QString, Currency> gelesen;
    const QStringList ebZeilen = demoZeilen(QDir(ordner).filePath(QStringLiteral("EBJournal.txt")));
    for (qsizetype i = 0; i < ebZeilen.size(); ++i) {
        const TVtlBewImpLine l = TVtlBewImpLine::FromString(ebZeilen[i]);
        EXPECT_EQ(l.Wert(F::Lfnd_Nr), QString::number(i));
        EXPECT_EQ(l.Wert(F::Belegart), QStringLiteral("EB"));
        EXPECT_EQ(l.Wert(F::Belegnummer), QStringLiteral("1"));
        EXPECT_EQ(l.Wert(F::Haben_Konto), ebKonto);
        TDateTime d;
        ASSERT_TRUE(l.Datum(F::Belegdatum, d));
        EXPECT_EQ(d.ToDate(), jahresBeginn);
        gelesen[l.Wert(F::Soll_Konto)] += l.Betrag(F::Brutto);
    }
    EXPECT_EQ(gelesen, erwartet) << ebZeilen.join(u'\n').toStdString();
}

// The bookkeeper's own vouchers of the month's last days, typed into the booking entry: the cash
// taking of a day in split entry over the three revenue accounts (one debit line, three lines on
// the credit side alone), a repair on an account booked on a cost object without cost centre, two
// repairs split over that account, and the refunds of a repair and of paper (on cost centre A1).
// Then the opening balances of bank, cash and customer from another program's file, and the next
// fiscal year, into which the program carries the balances forward. The demo export writes one
// booking line per counter line against the split's cash account; each cost line at the net
// amount, whatever sign its side and cost centre give the stored share; only the typed opening
// balances of G/L accounts of the first year: none for the customer, its collective account
// (whose opening balance the program keeps itself) or the carried-forward year.
TEST_P(DemoDatenExport, SplitLinesCostObjectSharesAndOnlyTheTypedOpeningBalancesOfTheFirstYearGoOut)
{
    using F = TVtlBewImpLine;
    namespace K = KoreImportZeile;
    QString ordner, ebKonto;
    QDate jahresBeginn;
    bool importiert = false;
    QStringList protokoll;
    std::map<QString, std::vector<Currency>> gespeichert;
    Currency ebSammel, ebBankFolgejahr;
    bool sammelAutomatisch = false, folgejahrAutomatisch = false;
    const QString kassa = QString::fromLatin1(m().kassa);
    const int rc = monatImServiceModus([&](TfmMainFibu& main) {
        const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
        ASSERT_NO_FATAL_FAILURE(koreexport::kassaTage(main, kassa));
        // the refunds of a repair and of paper, the paper's account on cost centre A1
        kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("A1"), QStringLiteral("KA1"), true);
        ganzVerteilt(QStringLiteral("7600"));
        TfmBuchenD* bd = buchungserfassungOeffnen(main);
        ASSERT_NE(bd, nullptr);
        ASSERT_NO_FATAL_FAILURE(belegTippen(bd, {QStringLiteral("29012026"), QStringLiteral("3"), QStringLiteral("KA26013"), kassa, QStringLiteral("7615"),
                                                 QStringLiteral("60"), QString(), QStringLiteral("Gutschrift Reparatur")}));
        aktiv(bd);
        ASSERT_NO_FATAL_FAILURE(belegTippen(bd, {QStringLiteral("30012026"), QStringLiteral("3"), QStringLiteral("KA26014"), kassa, QStringLiteral("7600"),
                                                 QStringLiteral("60"), QString(), QStringLiteral("Gutschrift Papier")}));
        bd->close();
        zurueckInDerHauptschleife();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        // the cost shares as the cost accounting stores them, by voucher
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
            TBaseJournalHeader h;
            if (LiesID(h, k.fJouHead_ID))
                gespeichert[h.LBelegnummer_Alt().trimmed()].push_back(Currency(k.fBetrag));
        }

        belegartenDa({{90, "EB"}});
        TKonto* eb = KontoWoPBSachkontoID(firmenStamm->fEB_Konto_ID);
        ASSERT_NE(eb, nullptr);
        ebKonto = eb->LKtonr().trimmed();
        jahresBeginn = AktBuchungsJahr->LVon_Datum().ToDate();
        const QByteArray inhalt = buchung(1, "EB", "EB1", "01.01.2026", QString::fromLatin1(m().bank), ebKonto, "1000,00", "0", "EB Bank")
                                  + buchung(2, "EB", "EB1", "01.01.2026", kassa, ebKonto, "500,00", "0", "EB Kassa")
                                  + buchung(3, "EB", "EB1", "01.01.2026", kunde, ebKonto, "250,00", "0", "EB Huber");
        importiert = koreexport::fremdImportieren(tmp.file(QStringLiteral("eb.txt")), inhalt, protokoll);
        const int32_t jahr = AktBuchungsJahr->fID;
        const auto ebVon = [](int32_t bj, const QString& ktonr, bool& automatisch) {
            TSaldoJahr sj;
            sj.GetPB()->SetStatusFilter({4, 9});
            sj.SetKeyNach_Konto(kontoIdVon(ktonr), bj, 0);
            sj.GetPB()->Get(5);
            automatisch = sj.GetPB()->status() == 0 && bool(sj.fEB_Automatisch);
            return sj.GetPB()->status() == 0 ? sj.LEB_Inland() : Currency();
        };
        ebSammel = ebVon(jahr, QString::fromLatin1(m().forderungen), sammelAutomatisch);

        // the next fiscal year, inserted as the fiscal-year list's save inserts it: the balances
        // carried forward
        TBuchungsjahr neu;
        RunInTransaction([&] {
            neu.Init();
            neu.SVon_Datum(TDateTime::EncodeDate(2027, 1, 1));
            neu.SBis_Datum(TDateTime::EncodeDate(2027, 12, 31));
            neu.GetPB()->Insert();
        });
        ASSERT_NE(int32_t(neu.fID), 0);
        ebBankFolgejahr = ebVon(neu.fID, QString::fromLatin1(m().bank), folgejahrAutomatisch);
        ASSERT_NO_FATAL_FAILURE(ordner = demoExport(main));
    });
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(importiert) << protokoll.join(u'\n').toStdString();
    EXPECT_TRUE(sammelAutomatisch) << "the customers' collective account keeps its opening balance itself";
    EXPECT_EQ(ebSammel, Currency(250));
    EXPECT_TRUE(folgejahrAutomatisch) << "the next year's opening balance is carried forward";
    EXPECT_NE(ebBankFolgejahr, Currency());

    const QStringList journal = demoZeilen(QDir(ordner).filePath(QStringLiteral("Journal.txt")));
    const std::string j = journal.join(u'\n').toStdString();
    // each booking line with the cost lines that follow it
    std::vector<std::pair<TVtlBewImpLine, std::vector<QStringList>>> zeilen;
    for (const QString& z : journal) {
        if (z.startsWith(QStringLiteral("K\t"))) {
            ASSERT_FALSE(zeilen.empty()) << j;
            zeilen.back().second.push_back(z.split(u'\t'));
        } else {
            zeilen.push_back({TVtlBewImpLine::FromString(z), {}});
        }
    }
    const auto von = [&](const char* nummer) {
        std::vector<const std::pair<TVtlBewImpLine, std::vector<QStringList>>*> r;
        for (const auto& z : zeilen)
            if (z.first.Wert(F::Belegnummer) == QLatin1String(nummer))
                r.push_back(&z);
        return r;
    };
    const auto datum = [](const TVtlBewImpLine& l) {
        TDateTime d;
        return l.Datum(F::Belegdatum, d) ? d.ToDate() : QDate();
    };

    // the cash taking: a line per revenue line against the cash, in the order typed, one
    // voucher's running number
    struct TTeil {
        const char* konto;
        Currency brutto;
        int satz;
        const char* text;
    };
    const TTeil teile[] = {{"4000", Currency(120), 20, "Teil 20"}, {"4010", Currency(110), 10, "Teil 10"}, {"4013", Currency(113), 13, "Teil 13"}};
    const auto bar = von("KA26010");
    ASSERT_EQ(bar.size(), std::size(teile)) << j;
    Currency summe;
    for (size_t i = 0; i < bar.size(); ++i) {
        SCOPED_TRACE(teile[i].text);
        const TVtlBewImpLine& l = bar[i]->first;
        EXPECT_EQ(l.Wert(F::Soll_Konto), kassa);
        EXPECT_EQ(l.Wert(F::Haben_Konto), QString::fromLatin1(teile[i].konto));
        EXPECT_EQ(l.Betrag(F::Brutto), teile[i].brutto);
        EXPECT_EQ(l.Betrag(F::Mwst), steuerAusBrutto(teile[i].brutto, teile[i].satz));
        EXPECT_EQ(l.Betrag(F::Mwst_Prozent), Currency(teile[i].satz));
        EXPECT_EQ(l.Text(), QString::fromUtf8(teile[i].text));
        EXPECT_EQ(datum(l), QDate(2026, 1, 26));
        EXPECT_EQ(l.Wert(F::Lfnd_Nr), bar[0]->first.Wert(F::Lfnd_Nr)) << "one voucher";
        EXPECT_TRUE(l.Wert(F::Kore_Zeilen).isEmpty());
        EXPECT_TRUE(bar[i]->second.empty());
        summe += l.Betrag(F::Brutto);
    }
    EXPECT_EQ(summe, Currency(343)) << "the cash taking typed on the main line";

    // the repairs and refunds: each cost line at the net amount, 60 less 20 % tax, whatever the
    // sign its side and cost centre give the stored share
    const Currency netto = Currency(60) - steuerAusBrutto(Currency(60), 20);
    ASSERT_EQ(netto, Currency(50));
    const auto reparatur = von("KA26011"), geteilt = von("KA26012"), gutschrift = von("KA26013"), papier = von("KA26014");
    ASSERT_EQ(reparatur.size(), 1u) << j;
    ASSERT_EQ(geteilt.size(), 2u) << j;
    ASSERT_EQ(gutschrift.size(), 1u) << j;
    ASSERT_EQ(papier.size(), 1u) << j;
    EXPECT_NE(geteilt[0]->first.Wert(F::Lfnd_Nr), reparatur[0]->first.Wert(F::Lfnd_Nr));
    EXPECT_NE(geteilt[0]->first.Wert(F::Lfnd_Nr), bar[0]->first.Wert(F::Lfnd_Nr));
    struct TKosten {
        const std::pair<TVtlBewImpLine, std::vector<QStringList>>* zeile;
        const char *nummer, *text;
        QDate tag;
        QString soll, haben, seite, kostenstelle, kostenart, kostentraeger;
        int gespeichert; // the stored share's sign
    };
    const QString ktr = QStringLiteral("KT9"), ka9 = QStringLiteral("KA9"), aufwand = QStringLiteral("7615"), papierKonto = QStringLiteral("7600");
    const QString soll = QStringLiteral("S"), haben = QStringLiteral("H");
    const TKosten kosten[] = {
        {reparatur[0], "KA26011", "Reparatur", QDate(2026, 1, 27), aufwand, kassa, soll, QString(), ka9, ktr, -1},
        {geteilt[0], "KA26012", "Teil A", QDate(2026, 1, 28), aufwand, kassa, soll, QString(), ka9, ktr, -1},
        {geteilt[1], "KA26012", "Teil B", QDate(2026, 1, 28), aufwand, kassa, soll, QString(), ka9, ktr, -1},
        {gutschrift[0], "KA26013", "Gutschrift Reparatur", QDate(2026, 1, 29), kassa, aufwand, haben, QString(), ka9, ktr, 1},
        {papier[0], "KA26014", "Gutschrift Papier", QDate(2026, 1, 30), kassa, papierKonto, haben, QStringLiteral("A1"), QStringLiteral("KA1"), QString(), -1},
    };
    for (const TKosten& c : kosten) {
        SCOPED_TRACE(c.text);
        const TVtlBewImpLine& l = c.zeile->first;
        EXPECT_EQ(l.Wert(F::Soll_Konto), c.soll);
        EXPECT_EQ(l.Wert(F::Haben_Konto), c.haben);
        EXPECT_EQ(l.Betrag(F::Brutto), Currency(60));
        EXPECT_EQ(l.Betrag(F::Mwst), Currency(10));
        EXPECT_EQ(l.Text(), QString::fromUtf8(c.text));
        EXPECT_EQ(datum(l), c.tag);
        EXPECT_EQ(l.Wert(F::Kore_Zeilen), QStringLiteral("J"));
        EXPECT_FALSE(gespeichert[QString::fromLatin1(c.nummer)].empty()) << "the voucher's cost shares";
        for (const Currency g : gespeichert[QString::fromLatin1(c.nummer)])
            EXPECT_EQ(g, netto * int64_t(c.gespeichert)) << "the stored share";
        ASSERT_EQ(c.zeile->second.size(), 1u) << j;
        const QStringList& k = c.zeile->second[0];
        EXPECT_EQ(K::Wert(k, K::Seite), c.seite);
        EXPECT_EQ(K::Wert(k, K::Kostenstelle), c.kostenstelle);
        EXPECT_EQ(K::Wert(k, K::Kostenart), c.kostenart);
        EXPECT_EQ(K::Wert(k, K::Kostentraeger), c.kostentraeger);
        EXPECT_EQ(K::Wert(k, K::Betrag), QString(netto.ToString(2)).replace(u'.', u','));
        EXPECT_EQ(K::Wert(k, K::Datum), c.tag.toString(QStringLiteral("dd.MM.yyyy")));
    }
    EXPECT_EQ(gespeichert[QStringLiteral("KA26012")].size(), 2u);

    // the opening balances: bank and cash as typed, on the first day of the first year
    std::map<QString, Currency> gelesen;
    const QStringList ebZeilen = demoZeilen(QDir(ordner).filePath(QStringLiteral("EBJournal.txt")));
    for (const QString& z : ebZeilen) {
        const TVtlBewImpLine l = TVtlBewImpLine::FromString(z);
        EXPECT_EQ(l.Wert(F::Haben_Konto), ebKonto);
        EXPECT_EQ(datum(l), jahresBeginn);
        gelesen[l.Wert(F::Soll_Konto)] += l.Betrag(F::Brutto);
    }
    const std::map<QString, Currency> erwartet = {{QString::fromLatin1(m().bank), Currency(1000)}, {kassa, Currency(500)}};
    EXPECT_EQ(gelesen, erwartet) << ebZeilen.join(u'\n').toStdString();
}
