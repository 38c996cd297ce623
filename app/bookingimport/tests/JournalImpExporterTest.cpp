// The configured journal lines "Journal-Journalzeile" through the shipped ImpExp.cfg and the
// engine's reader and writer: a journal written out and read into the emptied books gives every
// account its balance back; a voucher of several lines stands or falls whole, with its lines in
// the error output; half cents go to the cent; a document date from its year, month and day.

#include "app/bookingimport/BelegDokumente.h"
#include "app/bookingimport/JournalImpExporter.h"
#include "app/bookingimport/WeitereJournalImpExporter.h"
#include "app/bookingimport/tests/KonfigurierterImport.h"
#include "app/services/archive/ArchivFunctions.h"
#include "app/services/archive/tests/ArchivTestSupport.h"
#include "app/exchange/tests/ProgrammFormate.h"
#include "app/kore/tests/KoreFixture.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/services/VOZeraMgr.h"

#include "plugins/actions/ActionMgr.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <map>
#include <set>
#include <optional>

namespace {

using F = TVtlBewImpLine;

// A logged-in bookkeeper on the program's start, as a run from the menu has.
class JournalZeilenAustausch : public KoreBuchung {
protected:
    void SetUp() override
    {
        KoreBuchung::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(FindConfMKImpExporterClass(QStringLiteral("Journal-Journalzeile"))) << "registered by the program's start";
        konfiguration = std::make_unique<TKonfigurierterImport>();
        // The configured fields in their order, as the file's values stand.
        TImpExporterTableConfig* cfg = FindTableConfig(QStringLiteral("JOURNALZEILE_BUCHUNGSDATEI"));
        ASSERT_NE(cfg, nullptr);
        for (const auto& f : cfg->FieldConfig)
            felder << f->Name;
    }
    void TearDown() override
    {
        konfiguration.reset();
        KoreBuchung::TearDown();
    }

    // A data line of the configuration from J-line values.
    QString datenzeile(std::initializer_list<std::pair<F::Feld, const char*>> werte) const
    {
        TVtlBewImpLine l;
        for (const auto& [f, w] : werte)
            l.Setze(f, QString::fromUtf8(w) == QLatin1String("K_NR") ? KontoWoPBID(kundeKto)->LKtonr().trimmed() : QString::fromUtf8(w));
        TDataLine d;
        d.Deep = 1;
        d.DataName = QStringLiteral("JOURNALZEILE_BUCHUNGSDATEI");
        d.Mode = dlmCreate;
        for (const QString& n : felder) {
            QString name = n.startsWith(u'_') ? n.mid(1) : n;
            QString wert;
            for (int i = F::Belegdatum; i <= TVtlBewImpLine::AnzahlFelder; ++i)
                if (TVtlBewImpLine::FeldName(F::Feld(i)).compare(name, Qt::CaseInsensitive) == 0)
                    wert = l.Wert(F::Feld(i));
            d.AddData(wert);
        }
        return d.AsLine();
    }

    // A line of one voucher with the fields the voucher key and the amount need.
    QString belegZeile(const char* datum, const char* art, const char* nr, const char* id, const char* soll, const char* haben, const char* brutto) const
    {
        return datenzeile({{F::Belegdatum, datum}, {F::Belegart, art}, {F::Belegnummer, nr}, {F::Beleg_ID, id}, {F::Soll_Konto, soll},
                           {F::Haben_Konto, haben}, {F::Brutto, brutto}});
    }
    // A table configuration of the test's own through the class of the friendly name.
    void eigeneKonfiguration(const char* name, const char* tabelle, const QString& klasse, std::initializer_list<const char*> felder_)
    {
        auto* t = new TImpExporterTableConfig;
        t->DataName = QString::fromLatin1(name);
        t->DictionaryName = QStringLiteral("Mandant");
        t->TableName = QString::fromLatin1(tabelle);
        t->IndexNo = 0;
        t->NoSearch = true;
        t->ImpExporterFriendlyClassName = klasse;
        for (const char* n : felder_) {
            auto* f = new TImpExporterFieldConfig;
            f->Name = QString::fromLatin1(n);
            t->AddFieldConfig(f);
        }
        konfiguration->config->AddTableConfig(t);
        t->RegisterConfig();
    }
    // The values the configuration of the test's own writes for rec.
    static QStringList eigenerExport(const char* name, TRecord& rec)
    {
        QByteArray out;
        {
            QBuffer outBuf(&out);
            outBuf.open(QIODevice::WriteOnly);
            TImpExporterWriteToStream w(&outBuf);
            w.WriteOne(QString::fromLatin1(name), {&rec, nullptr}, false);
        }
        TDataLine l;
        l.SetAsLine(QString::fromLatin1(out).trimmed());
        return l.Data;
    }
    // A data line of a configuration of the test's own.
    static QString eigeneZeile(const char* name, QStringList werte)
    {
        TDataLine d;
        d.Deep = 1;
        d.DataName = QString::fromLatin1(name);
        d.Mode = dlmCreate;
        d.Data = werte;
        return d.AsLine();
    }

    QStringList importieren(const QByteArray& text) { return TKonfigurierterImport::Importieren(text); }
    QByteArray text(const QStringList& zeilen) const { return (zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(); }

    // Every journal line written through the configuration.
    QByteArray exportieren() { return KonfigurierterExport(QStringLiteral("JOURNALZEILE_BUCHUNGSDATEI"), false); }

    static std::vector<int32_t> koepfe() { return JournalKoepfe(); }
    void journalLeeren()
    {
        gebucht([&] {
            for (int32_t id : koepfe()) {
                TJournalHeader h;
                ASSERT_TRUE(LiesID(h, id));
                h.GetPB()->Remove();
            }
        });
        ASSERT_TRUE(koepfe().empty());
    }
    // Debit minus credit of the account's book-currency year balance.
    static Currency saldo(int32_t konto) { return Jahressaldo(konto); }

    ProgrammFormate formate;
    std::unique_ptr<TKonfigurierterImport> konfiguration;
    QStringList felder;
};

} // namespace

TEST_F(JournalZeilenAustausch, TheJournalWrittenOutAndReadIntoTheEmptiedBooksGivesEveryAccountItsBalance)
{
    const int32_t kasse = konto("2710");
    buchen(kundeKto, erloes, "240", rechnungArt, "R1", datum(2024, 3, 1));
    buchen(bank, kundeKto, "200.5", zahlungArt, "Z1", datum(2024, 3, 9));
    buchen(kasse, erloes, "0.01", rechnungArt, "R2", datum(2024, 3, 10));
    buchen(bank, kasse, "999999.99", zahlungArt, "Z2", datum(2024, 3, 11));
    // Apart from the books: what the four vouchers make of each account.
    const std::map<int32_t, Currency> erwartet = {
        {kundeKto, C("240") - C("200.50")}, {erloes, -C("240") - C("0.01")}, {bank, C("200.50") + C("999999.99")},
        {kasse, C("0.01") - C("999999.99")}};
    for (const auto& [k, s] : erwartet)
        ASSERT_EQ(saldo(k), s) << k;

    const QByteArray datei = exportieren();
    const QStringList zeilen = QString::fromLatin1(datei).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 4) << datei.toStdString();
    EXPECT_TRUE(zeilen[1].contains(QStringLiteral("\u00ab\u00bb200,5"))) << zeilen[1].toStdString();

    journalLeeren();
    for (const auto& [k, s] : erwartet)
        ASSERT_EQ(saldo(k), Currency()) << k;

    EXPECT_TRUE(importieren(datei).isEmpty()) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(koepfe().size(), 4u);
    for (const auto& [k, s] : erwartet)
        EXPECT_EQ(saldo(k), s) << k;
    // Written again, the imported journal reads as the first one (but for the voucher keys).
    const QStringList wieder = QString::fromLatin1(exportieren()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(wieder.size(), zeilen.size());
}

TEST_F(JournalZeilenAustausch, AVoucherWhoseLineFailsIsRejectedWithAllItsLinesAndPostsNothing)
{
    const int32_t kasse = konto("2710");
    // Voucher 1: three lines on the customer's debit side; its middle line names no account that
    // exists. Voucher 2 stands on its own and is posted.
    const QStringList zeilen = {
        datenzeile({{F::Belegdatum, "01.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "R9"}, {F::Beleg_ID, "9"},
                    {F::Soll_Konto, "K_NR"}, {F::Haben_Konto, "4000"}, {F::Brutto, "100,00"}, {F::Buchungstext, "eins"}}),
        datenzeile({{F::Belegdatum, "01.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "R9"}, {F::Beleg_ID, "9"},
                    {F::Soll_Konto, "K_NR"}, {F::Haben_Konto, "4999"}, {F::Brutto, "50,00"}, {F::Buchungstext, "zwei"}}),
        datenzeile({{F::Belegdatum, "01.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "R9"}, {F::Beleg_ID, "9"},
                    {F::Soll_Konto, "K_NR"}, {F::Haben_Konto, "4000"}, {F::Brutto, "25,00"}, {F::Buchungstext, "drei"}}),
        datenzeile({{F::Belegdatum, "02.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "R10"}, {F::Beleg_ID, "10"},
                    {F::Soll_Konto, "2710"}, {F::Haben_Konto, "4000"}, {F::Brutto, "7,00"}, {F::Buchungstext, "vier"}}),
    };
    const QStringList abgelehnt = importieren(text(zeilen));
    ASSERT_EQ(abgelehnt.size(), 3) << abgelehnt.join(u'\n').toStdString() << konfiguration->meldungen.join(u'\n').toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(abgelehnt[i], zeilen[i]) << "line " << i << " as it came";
    EXPECT_EQ(saldo(kundeKto), Currency()) << "nothing of the refused voucher";
    EXPECT_EQ(saldo(kasse), C("7"));
    EXPECT_EQ(saldo(erloes), -C("7"));
    EXPECT_EQ(koepfe().size(), 1u);

    // The corrected rejects come in as one voucher of three lines.
    QStringList korrigiert = abgelehnt;
    korrigiert[1].replace(QStringLiteral("4999"), QStringLiteral("4000"));
    EXPECT_TRUE(importieren(text(korrigiert)).isEmpty()) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(saldo(kundeKto), C("175"));
    EXPECT_EQ(koepfe().size(), 2u) << "the three lines are one voucher";
}

// The configured lines of an on-account document type: the down payment's item of its own number
// stays; a voucher of the final invoice's number that takes the down payment off on an item of the
// down payment's number is settled, when it is complete, into the final invoice's item of that
// date, with the down payment still unpaid. A refused voucher leaves nothing to settle.
TEST_F(JournalZeilenAustausch, AnOnAccountReversalIsSettledIntoTheFinalInvoiceWhenItsVoucherIsComplete)
{
    qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 40;
        r.SBezeichnung(QStringLiteral("AK"));
        r.SOP_Bearbeitung_Nr(opBildung);
        r.fAkontoRechnung = true;
        // The reversal keeps its own voucher number beside the item's: without it the item's
        // number would number the voucher and leave nothing to settle.
        r.fBuchen_mit_Rechnr = true;
    });
    const auto zeile = [&](const char* datum, const char* art, const char* nr, const char* id, const char* soll, const char* haben,
                           const char* brutto, const char* op, const char* opDatum) {
        return datenzeile({{F::Belegdatum, datum}, {F::Belegart, art}, {F::Belegnummer, nr}, {F::Beleg_ID, id}, {F::Soll_Konto, soll},
                           {F::Haben_Konto, haben}, {F::Brutto, brutto}, {F::Rechnungsnummer, op}, {F::Rechnungsdatum, opDatum}});
    };
    // The stored item of the customer with that number and date: its open sum (none: not there).
    const auto offen = [&](const char* nummer, TDateTime datum) -> std::optional<Currency> {
        TOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        op.SetKeyKontoIDProjektnummerOPNummerOPDatum(kundeKto, QString(), QString::fromLatin1(nummer), datum);
        op.GetPB()->Curr();
        if (op.GetPB()->status() != 0)
            return std::nullopt;
        op.ClearCache();
        return op.LSummeOffen() ? op.LSummeOffen()->LBetragPrimaer() : Currency();
    };
    const TDateTime t0 = datum(2024, 3, 1), t1 = datum(2024, 3, 20);
    ASSERT_TRUE(importieren(text({zeile("01.03.2024", "AK", "A-1", "41", "K_NR", "2800", "1200,00", "A-1", "01.03.2024"),
                                  zeile("20.03.2024", "AR", "R-1", "42", "K_NR", "4000", "3600,00", "R-1", "20.03.2024")}))
                    .isEmpty())
        << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(offen("A-1", t0), C("1200"));
    EXPECT_EQ(offen("R-1", t1), C("3600"));

    // The reversal's second line is no number: the voucher is refused whole, nothing settled.
    const QStringList falsch = {zeile("20.03.2024", "AK", "R-1", "43", "2800", "K_NR", "1000,00", "A-1", "20.03.2024"),
                                zeile("20.03.2024", "AK", "R-1", "43", "2800", "K_NR", "2x0,00", "A-1", "20.03.2024")};
    EXPECT_EQ(importieren(text(falsch)), falsch);
    EXPECT_EQ(offen("A-1", t0), C("1200"));
    EXPECT_EQ(offen("A-1", t1), std::nullopt);
    EXPECT_EQ(offen("R-1", t1), C("3600"));

    // Corrected: 1,000.00 + 200.00 taken off in one voucher; the reversal's item and the down
    // payment each settled to nothing, the final invoice keeping what the customer owes
    // (1,200.00 + 3,600.00 - 1,200.00).
    QStringList richtig = falsch;
    richtig[1].replace(QStringLiteral("2x0,00"), QStringLiteral("200,00"));
    EXPECT_TRUE(importieren(text(richtig)).isEmpty()) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(offen("A-1", t0), Currency());
    EXPECT_EQ(offen("A-1", t1), Currency());
    EXPECT_EQ(offen("R-1", t1), C("1200") + C("3600") - C("1200"));
    EXPECT_EQ(saldo(kundeKto), C("3600"));
}

TEST_F(JournalZeilenAustausch, HalfCentsGoToTheCentAwayFromZeroAndAnAmountThatIsNoNumberRefusesItsVoucher)
{
    const QStringList zeilen = {
        datenzeile({{F::Belegdatum, "03.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "H1"}, {F::Beleg_ID, "1"},
                    {F::Soll_Konto, "2800"}, {F::Haben_Konto, "4000"}, {F::Brutto, "10,005"}}),
        datenzeile({{F::Belegdatum, "03.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "H2"}, {F::Beleg_ID, "2"},
                    {F::Soll_Konto, "2800"}, {F::Haben_Konto, "4000"}, {F::Brutto, "-0,015"}}),
        datenzeile({{F::Belegdatum, "03.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "H3"}, {F::Beleg_ID, "3"},
                    {F::Soll_Konto, "2800"}, {F::Haben_Konto, "4000"}, {F::Brutto, "1.000,00"}}),
    };
    const QStringList abgelehnt = importieren(text(zeilen));
    ASSERT_EQ(abgelehnt.size(), 1) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(abgelehnt[0], zeilen[2]) << "a grouped amount is no amount of a file";
    // 10.005 -> 10.01, -0.015 -> -0.02: 9.99 on the bank.
    EXPECT_EQ(saldo(bank), C("9.99"));
    EXPECT_EQ(saldo(erloes), -C("9.99"));
}

TEST_F(JournalZeilenAustausch, TheBracketRefusesToStartInsideATransactionOrBesideAnother)
{
    BeginTransaction();
    EXPECT_THROW(TJournalImportKlammer k, Exception);
    AbortTransaction();
    TJournalImportKlammer erste;
    EXPECT_THROW(TJournalImportKlammer zweite, Exception);
}

TEST_F(JournalZeilenAustausch, ALineReadInsideTheBracketGoesIntoItsRunAndItsCallbackMayRefuseTheVoucher)
{
    const QStringList zeilen = {
        datenzeile({{F::Belegdatum, "04.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "K1"}, {F::Beleg_ID, "1"},
                    {F::Soll_Konto, "2800"}, {F::Haben_Konto, "4000"}, {F::Brutto, "3,00"}}),
        datenzeile({{F::Belegdatum, "04.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "K2"}, {F::Beleg_ID, "2"},
                    {F::Soll_Konto, "2800"}, {F::Haben_Konto, "4000"}, {F::Brutto, "4,00"}}),
    };
    std::vector<QString> gemeldet;
    TJournalImportKlammer klammer;
    klammer.SetOnNewImportedJournalheader([&](TJournalHeader& h) {
        gemeldet.push_back(h.LBelegnummer().trimmed());
        if (h.LBelegnummer().trimmed() == QLatin1String("K2"))
            throw Exception(QStringLiteral("Archiv nicht erreichbar"));
    });
    const QStringList abgelehnt = importieren(text(zeilen));
    ASSERT_EQ(abgelehnt.size(), 1);
    EXPECT_EQ(abgelehnt[0], zeilen[1]) << "the refused voucher's line is kept for the next import";
    EXPECT_EQ(gemeldet, (std::vector<QString> {QStringLiteral("K1"), QStringLiteral("K2")}));
    EXPECT_EQ(saldo(bank), C("3"));
    EXPECT_EQ(klammer.Lauf().GebuchteBelege, 1);
    ASSERT_EQ(klammer.Lauf().JournalHeader.size(), 1u);
    EXPECT_FALSE(konfiguration->meldungen.filter(QStringLiteral("Archiv nicht erreichbar")).isEmpty());
}

TEST(JournalBelegdatum, TheDocumentDateFromYearMonthAndDay)
{
    struct Fall {
        const char *jahr, *monat, *tag, *datum;
    };
    for (const Fall& f : {Fall {"2024", "2", "", "29.02.2024"}, Fall {"2023", "", "", "31.12.2023"}, Fall {"2023", "5", "", "31.05.2023"},
                          Fall {"2024", "4", "7", "07.04.2024"}, Fall {"2024", "@E_", "@E_", "31.12.2024"}}) {
        const TDateTime d = JournalImpExporter::BelegdatumAusTeilen(QString::fromLatin1(f.jahr), QString::fromLatin1(f.monat),
                                                                    QString::fromLatin1(f.tag));
        EXPECT_EQ(d.ToDate().toString(QStringLiteral("dd.MM.yyyy")), QString::fromLatin1(f.datum)) << f.jahr << "/" << f.monat << "/" << f.tag;
    }
    // A month that is no number is an error, not December; so are dates that do not exist.
    for (const Fall& f : {Fall {"2024", "x", "", ""}, Fall {"2024", "13", "", ""}, Fall {"2024", "4", "31", ""}, Fall {"abc", "", "", ""},
                          Fall {"2024", "2", "y", ""}})
        EXPECT_THROW(JournalImpExporter::BelegdatumAusTeilen(QString::fromLatin1(f.jahr), QString::fromLatin1(f.monat), QString::fromLatin1(f.tag)),
                     Exception)
            << f.jahr << "/" << f.monat << "/" << f.tag;
}

TEST_F(JournalZeilenAustausch, AFiscalYearIsWrittenAsItsEndDateAndReadAsTheStoredYearThatHoldsTheDateButNeverMadeFromALine)
{
    // A configuration of fiscal years through the class "Journal-Buchungsjahr": the four fields
    // the class fills itself.
    eigeneKonfiguration("BJ_TEST", "Buchungsjahr", TConfMKImpexpJournalBJ::GetFriendlyName(), {"JAHR", "MONAT", "JAHR_MONAT", "_ALSDATUM"});

    TBaseBuchungsjahr bj;
    ASSERT_TRUE(LiesID(bj, j2024));
    EXPECT_EQ(eigenerExport("BJ_TEST", bj), (QStringList {"2024", "12", "202412", "31.12.2024"}));

    const int vorher = bj.GetPB()->GetRecCount();
    auto zeile = [](QStringList werte) { return eigeneZeile("BJ_TEST", werte); };
    const QStringList zeilen = {
        zeile({"", "", "202406", ""}),           // 30 June 2024
        zeile({"2023", "3", "", ""}),            // 31 March 2023
        zeile({"", "", "", "15.05.2025"}),       // a date of 2025
        zeile({"", "", "", "31.12.2026"}),       // the year after the last: never made from a line
        zeile({"2024", "13", "", ""}),           // no such month
        zeile({"", "", "", ""}),                 // no date at all
    };
    const QStringList abgelehnt = importieren(text(zeilen));
    ASSERT_EQ(abgelehnt.size(), 3) << abgelehnt.join(u'\n').toStdString() << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(abgelehnt, (QStringList {zeilen[3], zeilen[4], zeilen[5]}));
    EXPECT_FALSE(konfiguration->meldungen.filter(QStringLiteral("Buchungsjahr fehlt für das Datum 31.12.2026")).isEmpty())
        << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(bj.GetPB()->GetRecCount(), vorher) << "no fiscal year written";
}

TEST_F(JournalZeilenAustausch, TheSameVouchersReadAgainAreRefusedWithTheirLinesAndPostNothingTwice)
{
    const QStringList zeilen = {
        belegZeile("05.03.2024", "AR", "D1", "31", "K_NR", "4000", "120,00"),
        belegZeile("05.03.2024", "AR", "D1", "31", "K_NR", "4000", "30,00"),
        belegZeile("06.03.2024", "BA", "D2", "32", "2800", "K_NR", "100,00"),
    };
    ASSERT_TRUE(importieren(text(zeilen)).isEmpty()) << konfiguration->meldungen.join(u'\n').toStdString();
    ASSERT_EQ(koepfe().size(), 2u);
    EXPECT_EQ(saldo(kundeKto), C("50"));

    // The same file again: every voucher refused whole, with a message naming it.
    konfiguration->meldungen.clear();
    EXPECT_EQ(importieren(text(zeilen)), zeilen);
    EXPECT_EQ(konfiguration->meldungen.filter(QStringLiteral("wurde bereits importiert")).size(), 2) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_FALSE(konfiguration->meldungen.filter(QStringLiteral("Beleg D1 vom 05.03.2024")).isEmpty());
    EXPECT_EQ(koepfe().size(), 2u);
    EXPECT_EQ(saldo(kundeKto), C("50"));
    EXPECT_EQ(saldo(bank), C("100"));

    // A voucher removed from the journal comes in again; the one still there does not.
    TJournalHeader d2;
    for (int32_t id : koepfe())
        if (LiesID(d2, id) && d2.LBelegnummer().trimmed() == QLatin1String("D2"))
            gebucht([&] { d2.GetPB()->Remove(); });
    ASSERT_EQ(koepfe().size(), 1u);
    EXPECT_EQ(importieren(text(zeilen)), zeilen.mid(0, 2));
    EXPECT_EQ(koepfe().size(), 2u);
    EXPECT_EQ(saldo(bank), C("100"));
    EXPECT_EQ(saldo(kundeKto), C("50"));

    // An "ID" that comes back after another voucher starts a voucher of its own, and both are
    // known on the next read; the line without amounts is skipped each time.
    const QStringList wieder = {
        belegZeile("10.03.2024", "AR", "W1", "71", "K_NR", "4000", "10,00"),
        belegZeile("10.03.2024", "AR", "W2", "72", "K_NR", "4000", ""),
        belegZeile("10.03.2024", "AR", "W1", "71", "K_NR", "4000", "20,00"),
    };
    EXPECT_TRUE(importieren(text(wieder)).isEmpty()) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(koepfe().size(), 4u);
    EXPECT_EQ(importieren(text(wieder)), (QStringList {wieder[0], wieder[2]}));
    EXPECT_EQ(koepfe().size(), 4u);
    EXPECT_EQ(saldo(kundeKto), C("80"));
}

TEST_F(JournalZeilenAustausch, LinesWithTheSameIdAreOneVoucherAndWithoutOneTheSplitRulesOfTheClientDecide)
{
    konto("2710");
    // Without an "ID": the same voucher data continue a voucher only on a side the rules allow.
    auto zeile = [&](const char* nr, const char* id, const char* soll, const char* haben) {
        return belegZeile("07.03.2024", "AR", nr, id, soll, haben, "10,00");
    };
    // Two more customers in the first one's area; an address needs a number of its own.
    TBaseKunde erster;
    kundeVon(kundeKto, erster);
    int nr = 0;
    auto einrichten = [&](int32_t konto) {
        gebucht([&] {
            TBaseAdresse a;
            ASSERT_TRUE(LiesID(a, KontoWoPBID(konto)->fKunde_Adresse_ID));
            a.SNummer(QStringLiteral("J%1").arg(++nr));
            a.GetPB()->Update();
            TBaseKunde kd;
            kundeVon(konto, kd);
            const int32_t eigenerBereich = kd.fBereich_ID;
            kd.fBereich_ID = erster.fBereich_ID;
            kd.GetPB()->Update();
            TBaseBereich eigener;
            if (eigenerBereich != erster.fBereich_ID && LiesID(eigener, eigenerBereich))
                eigener.GetPB()->Remove();
        });
    };
    einrichten(kundeKto);
    einrichten(kunde("20002", debitoren));
    einrichten(kunde("20003", debitoren));
    struct Fall {
        const char* was;
        bool sachkontoSplit;
        std::vector<std::array<const char*, 4>> zeilen;
        size_t belege;
        bool persSplit = false;
    };
    const std::vector<Fall> faelle = {
        {"the same ID, no account in common", false, {{"S1", "41", "K_NR", "4000"}, {"S1", "41", "2800", "2710"}}, 1},
        {"different IDs", false, {{"S2", "42", "K_NR", "4000"}, {"S2", "43", "K_NR", "2710"}}, 2},
        {"the customer's side continues", false, {{"S3", "", "K_NR", "4000"}, {"S3", "", "K_NR", "2710"}, {"S3", "", "K_NR", "2800"}}, 1},
        {"a G/L side only where the client allows it", false, {{"S4", "", "2800", "4000"}, {"S4", "", "2800", "2710"}}, 2},
        {"a G/L side where the client allows it", true, {{"S5", "", "2800", "4000"}, {"S5", "", "2800", "2710"}}, 1},
        {"after the debit side continued the credit side no longer does", true,
         {{"S6", "", "2800", "4000"}, {"S6", "", "2800", "2710"}, {"S6", "", "K_NR", "2710"}}, 2},
        {"another document number", false, {{"S7", "", "K_NR", "4000"}, {"S8", "", "K_NR", "2710"}}, 2},
        {"the voucher key -1 starts a voucher", false, {{"S9", "-1", "K_NR", "4000"}, {"S9", "-1", "K_NR", "2710"}}, 2},
        {"two personal accounts only where the client allows it", false, {{"SA", "", "K_NR", "20002"}, {"SA", "", "K_NR", "20003"}}, 2},
        {"two personal accounts where the client allows it", false, {{"SB", "", "K_NR", "20002"}, {"SB", "", "K_NR", "20003"}}, 1, true},
    };
    const bool vorher = MandantDivEinstellung->SachkontoSplittErlaubt, vorherPers = MandantDivEinstellung->PersKontoSplitImport;
    const auto zurueck = qScopeGuard([&] {
        MandantDivEinstellung->SachkontoSplittErlaubt = vorher;
        MandantDivEinstellung->PersKontoSplitImport = vorherPers;
    });
    for (const Fall& f : faelle) {
        MandantDivEinstellung->SachkontoSplittErlaubt = f.sachkontoSplit;
        MandantDivEinstellung->PersKontoSplitImport = f.persSplit;
        QStringList text_;
        for (const auto& z : f.zeilen)
            text_ << zeile(z[0], z[1], z[2], z[3]);
        const size_t davor = koepfe().size();
        konfiguration->meldungen.clear();
        EXPECT_TRUE(importieren(text(text_)).isEmpty()) << f.was << konfiguration->meldungen.join(u'\n').toStdString();
        EXPECT_EQ(koepfe().size() - davor, f.belege) << f.was;
    }
}

TEST_F(JournalZeilenAustausch, ALineWithoutAnyAmountPostsNothingUnlessTheClientImportsSuchLines)
{
    const QStringList zeilen = {
        datenzeile({{F::Belegdatum, "08.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "L1"}, {F::Beleg_ID, "51"},
                    {F::Soll_Konto, "K_NR"}, {F::Haben_Konto, "4000"}, {F::Brutto, "0,00"}, {F::Mwst, "0"}}),
        belegZeile("08.03.2024", "AR", "L2", "52", "K_NR", "4000", "5,00"),
        datenzeile({{F::Belegdatum, "08.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "L3"}, {F::Beleg_ID, "53"},
                    {F::Soll_Konto, "K_NR"}, {F::Haben_Konto, "4000"}, {F::Brutto_Inland, "zehn"}}),
    };
    const QStringList abgelehnt = importieren(text(zeilen));
    EXPECT_EQ(abgelehnt, QStringList {zeilen[2]}) << "an amount that is no number is an error" << konfiguration->meldungen.join(u'\n').toStdString();
    ASSERT_EQ(koepfe().size(), 1u) << "the line without amounts made no voucher";
    TJournalHeader h;
    ASSERT_TRUE(LiesID(h, koepfe()[0]));
    EXPECT_EQ(h.LBelegnummer().trimmed(), QStringLiteral("L2"));
    EXPECT_EQ(saldo(kundeKto), C("5"));

    ASSERT_NE(MandantDivEinstellung2, nullptr);
    MandantDivEinstellung2->SBuchungOhneBetragImportieren(true);
    const auto zurueck = qScopeGuard([] { MandantDivEinstellung2->SBuchungOhneBetragImportieren(false); });
    importieren(text({zeilen[0]}));
    EXPECT_EQ(koepfe().size(), 2u) << "with the client's setting the line comes in" << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(saldo(kundeKto), C("5"));
}

TEST_F(JournalZeilenAustausch, BareHeadersOfTheSameIdAreOneHeaderAndAreWrittenWithTheirId)
{
    ASSERT_TRUE(FindConfMKImpExporterClass(QStringLiteral("Journal-Header"))) << "registered by the program's start";
    eigeneKonfiguration("KOPF_TEST", "Journal_Header", TConfMKImpexpJournalHeader::GetFriendlyName(),
                        {"ID", "Belegdatum", "Belegart", "Belegnummer", "_BELEGDATUM_JAHR", "_BELEGDATUM_MONAT"});
    auto zeile = [](QStringList werte) { return eigeneZeile("KOPF_TEST", werte); };
    const QStringList zeilen = {
        zeile({"7", "09.03.2024", "AR", "H1", "", ""}),
        zeile({"7", "09.03.2024", "AR", "H1", "", ""}),            // the same ID: the same header
        zeile({"", "09.03.2024", "AR", "H2", "", ""}),             // no ID: a header of its own each
        zeile({"", "09.03.2024", "AR", "H2", "", ""}),
        zeile({"8", "", "AR", "", "2024", "2"}),                   // dated 29.02.2024, numbered "2"
        zeile({"9", "09.03.2031", "AR", "H3", "", ""}),            // outside every fiscal year
    };
    const QStringList abgelehnt = importieren(text(zeilen));
    EXPECT_EQ(abgelehnt, QStringList {zeilen[5]}) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_FALSE(konfiguration->meldungen.filter(QStringLiteral("Das Belegdatum (09.03.2031) liegt nicht innerhalb eines Buchungsjahres!")).isEmpty())
        << konfiguration->meldungen.join(u'\n').toStdString();
    std::vector<QString> nummern;
    for (int32_t id : koepfe()) {
        TJournalHeader h;
        ASSERT_TRUE(LiesID(h, id));
        nummern.push_back(h.LBelegnummer().trimmed() + u'/' + h.LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
    }
    EXPECT_EQ(nummern, (std::vector<QString> {QStringLiteral("H1/09.03.2024"), QStringLiteral("H2/09.03.2024"), QStringLiteral("H2/09.03.2024"),
                                              QStringLiteral("2/29.02.2024")}));

    // Written out: its ID, date, document type and number, and the date's parts.
    TJournalHeader h;
    ASSERT_TRUE(LiesID(h, koepfe()[0]));
    EXPECT_EQ(eigenerExport("KOPF_TEST", h), (QStringList {QString::number(h.fID), "09.03.2024", "AR", "H1", "2024", "3"}));
}

// A header whose document type does not exist, or that names none, is refused with the type it
// named and the header as the line describes it; the lines after it go on.
TEST_F(JournalZeilenAustausch, AHeaderWithoutAnExistingDocumentTypeIsRefusedNamingTheTypeAndTheHeader)
{
    eigeneKonfiguration("KOPF_TEST", "Journal_Header", TConfMKImpexpJournalHeader::GetFriendlyName(),
                        {"ID", "Belegdatum", "Belegart", "Belegnummer", "_BELEGDATUM_JAHR", "_BELEGDATUM_MONAT"});
    auto zeile = [](QStringList werte) { return eigeneZeile("KOPF_TEST", werte); };
    const QStringList zeilen = {
        zeile({"1", "09.03.2024", "XY", "H7", "", ""}),
        zeile({"2", "10.03.2024", "", "H8", "", ""}),
        zeile({"3", "11.03.2024", "AR", "H9", "", ""}),
    };
    const std::vector<int32_t> vorher = koepfe();
    const QStringList abgelehnt = importieren(text(zeilen));
    EXPECT_EQ(abgelehnt, (QStringList {zeilen[0], zeilen[1]})) << konfiguration->meldungen.join(u'\n').toStdString();
    const QString benutzer = FibuInfo && FibuInfo->SBenutzer() ? QStringLiteral("Benutzer_ID( %1)").arg(FibuInfo->SBenutzer()->fID) : QString();
    for (const QString& text :
         {QStringLiteral("Belegart \"XY\" nicht gefunden! Belegart in Buchungskopf \"Belegart: -- Belegdatum: 09.03.2024 Belegnummer:H7 Benutzer: %1\" fehlt!"),
          QStringLiteral("Belegart in Buchungskopf \"Belegart: -- Belegdatum: 10.03.2024 Belegnummer:H8 Benutzer: %1\" fehlt!")}) {
        const QString erwartet = text.arg(benutzer);
        const QStringList treffer = konfiguration->meldungen.filter(erwartet);
        ASSERT_EQ(treffer.size(), 1) << erwartet.toStdString() << "\n" << konfiguration->meldungen.join(u'\n').toStdString();
        EXPECT_TRUE(treffer[0].endsWith(erwartet)) << treffer[0].toStdString();
    }
    EXPECT_EQ(koepfe().size(), vorher.size() + 1) << "only the header of an existing type";
}

// Stand-alone cost lines of a configuration are posted at once, their codes looked up: a cost
// centre with its profit centre before a backslash, an allocation target whose profit centre
// comes only after its cost centre; a code that is not found refuses its line alone.
TEST_F(JournalZeilenAustausch, StandAloneCostLinesArePostedWithTheirCodesAndAMissingCodeRefusesItsLine)
{
    ASSERT_TRUE(FindConfMKImpExporterClass(QStringLiteral("Journal_Kore"))) << "registered by the program's start";
    eigeneKonfiguration("KORE_TEST", "Kore_Bewegung", TConfMKImpexpJournalKoreZeile::GetFriendlyName(),
                        {"Belegdatum", "Belegnummer", "Betrag", "Kostenart", "KOSTENSTELLE", "PROFITCENTER", "UMLAGENACHPROFITCENTER",
                         "UMLAGENACHKST"});
    // The cost type by its code, as the shipped cost lines of an asset name it.
    TImpExporterFieldConfig& koart = *FindTableConfig(QStringLiteral("KORE_TEST"))->FieldConfig[3];
    koart.fTyp = ieftTable;
    koart.TablePropName = QStringLiteral("Kostenart_ID");
    koart.ImpExporterName = QStringLiteral("afa_Kostenart");
    FindTableConfig(QStringLiteral("KORE_TEST"))->FieldConfig[0]->ValueClassName = QStringLiteral("TValueDateTimeEx");
    auto zeile = [](QStringList werte) { return eigeneZeile("KORE_TEST", werte); };
    const QStringList zeilen = {
        zeile({"20.03.2024", "X1", "12", "KA1", "K1", "P1", "", ""}),
        zeile({"20.03.2024", "X1", "8", "KA1", "P1\\K2", "", "", ""}),
        zeile({"20.03.2024", "X2", "5", "KA1", "K9", "", "", ""}),
        zeile({"20.03.2024", "X3", "4", "KA1", "K1", "", "PX", "K3"}),
        zeile({"21.03.2024", "X4", "3", "KA1", "K1", "", "P1", "K3"}),
    };
    const int32_t vorher = TConfMKImpexpJournalKoreZeile::AnzahlImportierteKoreZeilen();
    const QStringList abgelehnt = importieren(text(zeilen));
    EXPECT_EQ(abgelehnt, (QStringList {zeilen[2], zeilen[3]})) << konfiguration->meldungen.join(u'\n').toStdString();
    for (const char* fehlt : {"Kostenstelle K9 nicht gefunden bei ", "Umlage-Profitcenter PX nicht gefunden bei "})
        EXPECT_EQ(konfiguration->meldungen.filter(QString::fromUtf8(fehlt)).size(), 1) << fehlt << "\n"
                                                                                       << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(TConfMKImpexpJournalKoreZeile::AnzahlImportierteKoreZeilen() - vorher, 3);
    std::map<int32_t, std::string> code;
    for (const auto& [c, id] : kst)
        code[id] = c;
    std::multiset<QString> gebucht;
    Currency summe;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (k.fKontoBew_ID == 0) {
            gebucht.insert(QStringLiteral("%1 pc=%2 umlKst=%3 umlPc=%4")
                               .arg(QString::fromStdString(code[k.fKostenstelle_ID]))
                               .arg(k.fProfitcenter_ID == pc)
                               .arg(QString::fromStdString(code[k.fUmlageVonKst_ID]))
                               .arg(k.fUmlageVonProfit_ID == pc));
            summe += Currency(k.fBetrag) < Currency() ? -Currency(k.fBetrag) : Currency(k.fBetrag);
        }
    // A plain line carries its own units in the allocation fields; the allocation from K1 to K3
    // its target there, and no profit centre, since that came before the target's cost centre.
    EXPECT_EQ(gebucht, (std::multiset<QString> {"K1 pc=1 umlKst=K1 umlPc=1", "K2 pc=1 umlKst=K2 umlPc=1", "K1 pc=0 umlKst=K3 umlPc=0"}))
        << QStringList(gebucht.begin(), gebucht.end()).join(u'|').toStdString();
    EXPECT_EQ(summe, C("23")) << "12 + 8 + 3";
}

TEST_F(JournalZeilenAustausch, AVouchersAmountsAreReadInTheCurrenciesOfItsOwnFiscalYearAroundTheEuroChangeover)
{
    ASSERT_NE(MandantDivEinstellung, nullptr);
    const int32_t vorherJahr = MandantDivEinstellung->LEuroUmstBuchungsjahr_ID();
    const bool vorherAn = MandantDivEinstellung->LEuroUmstellung();
    const auto zurueck = qScopeGuard([&] {
        MandantDivEinstellung->SEuroUmstBuchungsjahr_ID(vorherJahr);
        MandantDivEinstellung->SEuroUmstellung(vorherAn);
    });
    auto bj = TBuchungsjahr::CreateByDate(datum(2024, 6, 1));
    ASSERT_TRUE(bj);
    struct Fall {
        bool an;
        bool mitJahr;
        TDateTime belegdatum;
        TPrimSekOverride erwartet;
    };
    for (const Fall& f : {Fall {true, true, datum(2023, 3, 1), poFalse}, Fall {true, true, datum(2024, 3, 1), poTrue},
                          Fall {true, true, datum(2025, 5, 1), poTrue}, Fall {false, true, datum(2025, 5, 1), poStd},
                          Fall {true, false, datum(2025, 5, 1), poStd}, Fall {true, true, datum(2031, 1, 1), poStd}}) {
        MandantDivEinstellung->SEuroUmstellung(f.an);
        MandantDivEinstellung->SEuroUmstBuchungsjahr(f.mitJahr ? bj.get() : nullptr);
        EXPECT_EQ(JournalImpExporter::WaehrungstauschFuer(f.belegdatum), f.erwartet)
            << f.an << f.mitJahr << f.belegdatum.ToDate().toString().toStdString();
    }
    // The run leaves the client's currencies as it found them.
    mandantInland->Prim_Sek_tauschen_Override = poStd;
    MandantDivEinstellung->SEuroUmstellung(true);
    MandantDivEinstellung->SEuroUmstBuchungsjahr(bj.get());
    EXPECT_TRUE(importieren(text({belegZeile("01.03.2024", "AR", "E1", "61", "K_NR", "4000", "12,00")})).isEmpty())
        << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(mandantInland->Prim_Sek_tauschen_Override, poStd);
}

TEST_F(JournalZeilenAustausch, ALinesOneCostCentreTravelsWithItAndALineSplitOverSeveralIsDistributedByItsAccount)
{
    koreVerteilung(erloes, {"100"});
    const int32_t aufwand = konto("7000", saAufwand);
    koreVerteilung(aufwand, {"60", "40"});
    buchen(bank, erloes, "50", rechnungArt, "C1", datum(2024, 3, 12));
    buchen(aufwand, bank, "80", rechnungArt, "C2", datum(2024, 3, 13));
    // The cost postings the booking entry makes of both lines.
    for (int32_t k : {erloes, aufwand})
        for (int32_t kb : kontoBewegungen(k, 0))
            gebucht([&] { ExtRemoteKoreBuchung2(kbLesen(kb).get(), true); });
    // The revenue's cost centre changes after the posting: the posted line keeps K1.
    gebucht([&] {
        TBaseSachkontoKst a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.fKostenstelle_ID == kst["K1"] && a.fWert == C("100")) {
                a.fKostenstelle_ID = kst["K2"];
                a.GetPB()->Update();
            }
    });
    auto kosten = [&](int32_t k) {
        std::vector<QString> r;
        for (int32_t kb : kontoBewegungen(k, 0))
            for (const QString& z : aufteilung(kb))
                r.push_back(z);
        return r;
    };
    const std::vector<QString> erloesVorher = kosten(erloes), aufwandVorher = kosten(aufwand);
    ASSERT_EQ(erloesVorher, (std::vector<QString> {QStringLiteral("K1 -50")}));
    ASSERT_EQ(aufwandVorher.size(), 2u);

    const QByteArray datei = exportieren();
    const qsizetype spalte = felder.indexOf(QStringLiteral("_Kostenstelle"));
    ASSERT_GE(spalte, 0);
    std::map<QString, QString> kst_;
    for (const QString& z : QString::fromLatin1(datei).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        TDataLine d;
        d.SetAsLine(z);
        kst_[d.GetData(int(felder.indexOf(QStringLiteral("_Belegnummer"))))] = d.GetData(int(spalte));
    }
    EXPECT_EQ(kst_[QStringLiteral("C1")], QStringLiteral("K1"));
    EXPECT_EQ(kst_[QStringLiteral("C2")], QString()) << "a line over two cost centres carries none";

    journalLeeren();
    EXPECT_TRUE(importieren(datei).isEmpty()) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(kosten(erloes), erloesVorher);
    EXPECT_EQ(kosten(aufwand), aufwandVorher);
}

// ---------------------------------------------------------------- voucher documents

namespace {

// The journal lines of a table configuration of the test's own with the header's document
// reference, read from a file through the engine's file reader, as the journal list's
// "Imp-/Export..." reads it: the light archive on, the archive import folder as given.
class BelegDokumentImport : public JournalZeilenAustausch {
protected:
    void SetUp() override
    {
        JournalZeilenAustausch::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ordner.isValid());
        eigeneKonfiguration("BELEG_TEST", "Journal_Zeile", TConfMKImpexpJournalZeile::GetFriendlyName(),
                            {"_Belegdatum", "_Belegart", "_Belegnummer", "_Beleg_ID", "_Soll_Konto", "_Haben_Konto", "_Brutto",
                             "_Rechnungsnummer", "_Rechnungsdatum", "_EXTERNE_BELEGNUMMER"});
        ASSERT_NE(MandantDivEinstellung2, nullptr);
        importPfadVorher = MandantDivEinstellung2->LArchivLiteVeltaraImportPfad();
    }
    void TearDown() override
    {
        glbVOZeraMgr().SetAktiv(false);
        glbBelegArchivAktiv = false;
        if (MandantDivEinstellung2)
            MandantDivEinstellung2->SArchivLiteVeltaraImportPfad(importPfadVorher);
        JournalZeilenAustausch::TearDown();
    }

    // A voucher of one line: bank against revenue.
    static QString zeile(const char* nr, const char* id, const char* brutto, const QString& dokument, const char* art = "AR",
                         const char* op = "")
    {
        return eigeneZeile("BELEG_TEST", {"04.03.2024", art, nr, id, "2800", "4000", brutto, op, op[0] ? "04.03.2024" : "", dokument});
    }
    // A file of the test's folder with that content; its path.
    QString datei(const QString& name, const QByteArray& inhalt)
    {
        const QString pfad = ordner.filePath(name);
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        return pfad;
    }
    // The lines written to the import file ein/buchungen.txt and read; the rejected lines.
    QStringList dateiImportieren(const QStringList& zeilen)
    {
        const QString pfad = datei(QStringLiteral("ein/buchungen.txt"), text(zeilen));
        {
            std::unique_ptr<TImpExporterReadFromFile> r = TImpExporterReadFromFile::CreateForInput(pfad);
            r->StartReading();
        }
        EXPECT_FALSE(TransactionActive());
        QFile err(ordner.filePath(QStringLiteral("ein/buchungen.ERR")));
        if (!err.open(QIODevice::ReadOnly))
            return {};
        const QStringList r = QString::fromLatin1(err.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        err.close();
        err.remove();
        return r;
    }
    // The voucher of that number: its archive id (nullopt: no such voucher).
    static std::optional<QString> archivID(const char* nr)
    {
        for (int32_t id : JournalKoepfe()) {
            TJournalHeader h;
            if (LiesID(h, id) && h.LBelegnummer().trimmed() == QLatin1String(nr))
                return h.LExterneUID().trimmed();
        }
        return std::nullopt;
    }
    // The content the light archive holds under the id, as its row names the file.
    static QByteArray archiviert(const QString& uid)
    {
        std::unique_ptr<TBaseVOZera> row = glbVOZeraMgr().CreateAndSearch(uid);
        if (!row)
            return {};
        QFile f(glbVOZeraMgr().ArchivedPath(row->LFileName()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool gemeldet(const QString& text) const { return !konfiguration->meldungen.filter(text).isEmpty(); }
    // The server archive's assignment, answered by this test: the id each voucher it is told of
    // carries, in order; the document ablehnen it does not know.
    static void archivZeichnetAuf(TCustomActionListEx& archiv, std::vector<QString>& uids, const QString& ablehnen = QString())
    {
        TCustomActionExItm* f = archiv.AddAction();
        f->SetName(QStringLiteral("PPDokumentStatusAendern"));
        f->SetPublicFunction([&uids, ablehnen](const QVariantList& p, QVariant&) {
            TJournalHeader h;
            uids.push_back(LiesID(h, p.value(0).toInt()) ? h.LExterneUID().trimmed() : QStringLiteral("?"));
            if (!ablehnen.isEmpty() && uids.back() == ablehnen)
                throw Exception(QStringLiteral("Dokument ") + ablehnen + QStringLiteral(" ist nicht im Archiv"));
        });
    }

    QTemporaryDir ordner;
    QString importPfadVorher;
};

} // namespace

// A line's document is taken from the import file's folder (and goes from there once the import
// has ended) or from the archive import folder (and stays); a name that leads elsewhere, an
// absolute name or a link out of the folder refuses its voucher, and a refused voucher keeps its
// file.
TEST_F(BelegDokumentImport, ALinesDocumentComesFromTheImportFoldersOrTheArchiveImportFolderAndNothingElse)
{
    glbVOZeraMgr().SetAktiv(true);
    MandantDivEinstellung2->SArchivLiteVeltaraImportPfad(ordner.filePath(QStringLiteral("archiv")));
    const QString r1 = datei(QStringLiteral("ein/belege/r1.pdf"), "%PDF-1.4 R1");
    const QString r2 = datei(QStringLiteral("archiv/r2.pdf"), "%PDF-1.4 R2");
    const QString aussen = datei(QStringLiteral("aussen/r3.pdf"), "%PDF-1.4 R3");
    const QString r6 = datei(QStringLiteral("ein/r6.pdf"), "%PDF-1.4 R6");
    ASSERT_TRUE(QFile::link(aussen, ordner.filePath(QStringLiteral("ein/link.pdf"))));
    const QStringList zeilen = {
        zeile("R1", "1", "10,00", QStringLiteral("belege\\r1.pdf")), // written as other systems write it
        zeile("R2", "2", "20,00", QStringLiteral("r2.pdf")),
        zeile("R3", "3", "30,00", QStringLiteral("../aussen/r3.pdf")),
        zeile("R4", "4", "40,00", aussen),
        zeile("R5", "5", "50,00", QStringLiteral("link.pdf")),
        zeile("R6", "6", "6x,00", QStringLiteral("r6.pdf")),
        zeile("R7", "7", "70,00", QStringLiteral("@E_")),
    };
    const QStringList abgelehnt = dateiImportieren(zeilen);
    EXPECT_EQ(abgelehnt, (QStringList {zeilen[2], zeilen[3], zeilen[4], zeilen[5]})) << konfiguration->meldungen.join(u'\n').toStdString();
    for (const QString& name : {QStringLiteral("../aussen/r3.pdf"), aussen, QStringLiteral("link.pdf")})
        EXPECT_TRUE(gemeldet(QStringLiteral("Datei ") + name + QStringLiteral(" für Belegarchiv LIGHT existiert nicht!"))) << name.toStdString();
    EXPECT_EQ(saldo(bank), C("10") + C("20") + C("70"));

    const std::optional<QString> id1 = archivID("R1"), id2 = archivID("R2");
    ASSERT_TRUE(id1 && id2);
    EXPECT_FALSE(id1->isEmpty());
    EXPECT_FALSE(id2->isEmpty());
    EXPECT_NE(*id1, *id2);
    EXPECT_EQ(archiviert(*id1), QByteArray("%PDF-1.4 R1"));
    EXPECT_EQ(archiviert(*id2), QByteArray("%PDF-1.4 R2"));
    EXPECT_EQ(archivID("R7"), QString()) << "no document, and none searched by a number without a PDF";
    EXPECT_FALSE(QFileInfo::exists(r1)) << "the import's own file went at its end";
    EXPECT_TRUE(QFileInfo::exists(r2)) << "the archive import folder's file stays";
    EXPECT_TRUE(QFileInfo::exists(aussen));
    EXPECT_TRUE(QFileInfo::exists(r6)) << "the refused voucher keeps its file";

    // An id the archive holds is taken as it is; an id it does not hold refuses the voucher.
    const QStringList weitere = {zeile("R8", "8", "8,00", *id2), zeile("R9", "9", "9,00", QStringLiteral("AR2499999"))};
    EXPECT_EQ(dateiImportieren(weitere), QStringList {weitere[1]});
    EXPECT_EQ(archivID("R8"), id2);
    EXPECT_TRUE(gemeldet(QStringLiteral("Datei AR2499999 für Belegarchiv LIGHT existiert nicht!")));
    EXPECT_TRUE(QFileInfo::exists(r2));
}

// Without a reference the archive import folder gives the voucher its PDF by its number: the
// highest numbered copy first, for "AR" in the subfolder "RE" with that prefix too; none found
// leaves the voucher without a document.
TEST_F(BelegDokumentImport, TheArchiveImportFolderGivesAVoucherWithoutReferenceItsPdfByItsNumber)
{
    const QString archiv = ordner.filePath(QStringLiteral("archiv"));
    datei(QStringLiteral("archiv/4711_3.pdf"), "%PDF 4711_3");
    datei(QStringLiteral("archiv/4711.pdf"), "%PDF 4711");
    datei(QStringLiteral("archiv/RE/RE 4712_1.pdf"), "%PDF RE 4712_1");
    datei(QStringLiteral("archiv/GU/GU 4713.pdf"), "%PDF GU 4713");
    datei(QStringLiteral("archiv/4714_10.pdf"), "%PDF 4714_10");
    QDir().mkpath(archiv + QStringLiteral("/4715.pdf"));
    struct Fall {
        const char* nr;
        const char* praefix;
        const char* gefunden; // empty: none
    } faelle[] = {
        {"4711", "", "4711_3.pdf"},   {"4711", "RE", ""},           {"4712", "", ""},
        {"4712", "RE", "RE/RE 4712_1.pdf"}, {"4713", "GU", "GU/GU 4713.pdf"}, {"4714", "", ""}, // only _9 down to _1
        {"4715", "", ""},                                                                     // a folder is no file
    };
    for (const Fall& f : faelle) {
        const QString r = BelegDokumente::SucheBelegPdf(archiv, QString::fromLatin1(f.nr), QString::fromLatin1(f.praefix));
        EXPECT_EQ(r, f.gefunden[0] ? QDir(archiv).filePath(QString::fromUtf8(f.gefunden)) : QString()) << f.nr << " " << f.praefix;
    }

    glbVOZeraMgr().SetAktiv(true);
    MandantDivEinstellung2->SArchivLiteVeltaraImportPfad(archiv);
    qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 41;
        r.SBezeichnung(QStringLiteral("GU"));
        r.SOP_Bearbeitung_Nr(opAusgleich);
    });
    const QStringList zeilen = {zeile("4711", "1", "1,00", QString()), zeile("4712", "2", "2,00", QString()),
                                zeile("4713", "3", "3,00", QString(), "GU"), zeile("4716", "4", "4,00", QString())};
    EXPECT_TRUE(dateiImportieren(zeilen).isEmpty()) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(archiviert(archivID("4711").value_or(QString())), QByteArray("%PDF 4711_3"));
    EXPECT_EQ(archiviert(archivID("4712").value_or(QString())), QByteArray("%PDF RE 4712_1"));
    EXPECT_EQ(archiviert(archivID("4713").value_or(QString())), QByteArray("%PDF GU 4713"));
    EXPECT_EQ(archivID("4716"), QString());
    for (const char* name : {"archiv/4711_3.pdf", "archiv/RE/RE 4712_1.pdf", "archiv/GU/GU 4713.pdf"})
        EXPECT_TRUE(QFileInfo::exists(ordner.filePath(QString::fromUtf8(name)))) << name << ": the archive import folder keeps its files";
}

// With the server archive a reference that is no PDF is the voucher's archive id; else a document
// type that assigns by barcode gives its barcode type (or description) and the voucher number
// without blanks, or the open item's number as the voucher number first. The archive is told with
// the voucher's id; when it refuses, the voucher is refused unless its type ignores such errors.
TEST_F(BelegDokumentImport, TheServerArchiveAssignsTheDocumentByTheLinesIdOrTheDocumentTypesBarcode)
{
    glbBelegArchivAktiv = true;
    const auto art = [](int32_t code, const char* bez, TBelegarchivImportModus modus, const char* barcode, bool ignorieren) {
        qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& r) {
            r.fCode = code;
            r.SBezeichnung(QString::fromLatin1(bez));
            r.SOP_Bearbeitung_Nr(opBildung);
            r.fBuchen_mit_Rechnr = true;
            r.SBelegarchImpModus_Nr(modus);
            r.SBelArchBarcodeBelArt(QString::fromLatin1(barcode));
            r.fBelegarchImpIgnErr = ignorieren;
        });
    };
    art(50, "BB", baimBaBn, "XR", false);
    art(51, "BE", baimBnEUID, "", false);
    art(52, "BI", baimBaBn, "", true);
    std::vector<QVariantList> aufrufe;
    std::vector<QString> uids;
    QString ablehnen;
    TCustomActionListEx archiv;
    TCustomActionExItm* f = archiv.AddAction();
    f->SetName(QStringLiteral("PPDokumentStatusAendern"));
    f->SetPublicFunction([&](const QVariantList& p, QVariant&) {
        aufrufe.push_back(p);
        TJournalHeader h;
        uids.push_back(LiesID(h, p.value(0).toInt()) ? h.LExterneUID().trimmed() : QStringLiteral("?"));
        if (!ablehnen.isEmpty() && uids.back() == ablehnen)
            throw Exception(QStringLiteral("Dokument ") + ablehnen + QStringLiteral(" ist nicht im Archiv"));
    });
    const QStringList zeilen = {
        zeile("S1", "1", "1,00", QStringLiteral("DOC-77")),
        zeile("S 2 a", "2", "2,00", QStringLiteral("scan.pdf"), "BB"),
        zeile("S3", "3", "3,00", QString(), "BE", "OP@5|X"),
        zeile("S4", "4", "4,00", QString(), "AR"), // no barcode mode: nothing to assign
        zeile("S5", "5", "5,00", QStringLiteral("DOC-78")),
        zeile("S6", "6", "6,00", QString(), "BI"),
    };
    ablehnen = QStringLiteral("DOC-78");
    EXPECT_EQ(dateiImportieren(zeilen), QStringList {zeilen[4]}) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(gemeldet(QStringLiteral("Dokument DOC-78 ist nicht im Archiv")));
    EXPECT_EQ(archivID("S1"), QStringLiteral("DOC-77"));
    EXPECT_EQ(archivID("S 2 a"), QStringLiteral("XRS2a"));
    EXPECT_EQ(archivID("S3"), std::nullopt) << "numbered by its item";
    EXPECT_EQ(archivID("OP5"), QStringLiteral("BEOP5"));
    EXPECT_EQ(archivID("S4"), QString());
    EXPECT_EQ(archivID("S5"), std::nullopt);
    EXPECT_EQ(uids, (std::vector<QString> {"DOC-77", "XRS2a", "BEOP5", "DOC-78", "BIS6"}));
    ASSERT_EQ(aufrufe.size(), 5u);
    for (const QVariantList& a : aufrufe) {
        EXPECT_EQ(a.value(1).toInt(), 2) << "assign the document to the voucher";
        EXPECT_GT(a.value(0).toInt(), 0) << "the voucher's id, never an address";
    }

    // A type that ignores the archive's errors keeps its voucher, without an id.
    ablehnen = QStringLiteral("BIS7");
    const QStringList weitere = {zeile("S7", "7", "7,00", QString(), "BI")};
    EXPECT_TRUE(dateiImportieren(weitere).isEmpty()) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(archivID("S7"), QString());
    EXPECT_EQ(saldo(bank), C("1") + C("2") + C("3") + C("4") + C("6") + C("7"));
}

// The archive is told of a voucher's document only when nothing refuses the voucher any more: a
// voucher the import's caller refuses leaves its document unassigned.
TEST_F(BelegDokumentImport, AVoucherTheCallerRefusesLeavesItsDocumentUnassigned)
{
    glbBelegArchivAktiv = true;
    std::vector<QString> uids;
    TCustomActionListEx archiv;
    archivZeichnetAuf(archiv, uids);
    TJournalImportKlammer klammer;
    klammer.SetOnNewImportedJournalheader([](TJournalHeader& h) {
        if (h.LBelegnummer().trimmed() == QLatin1String("V2"))
            throw Exception(QStringLiteral("Beleg V2 abgelehnt"));
    });
    const QStringList zeilen = {zeile("V1", "1", "1,00", QStringLiteral("DOC-31")), zeile("V2", "2", "2,00", QStringLiteral("DOC-32")),
                                zeile("V3", "3", "3,00", QStringLiteral("DOC-33"))};
    EXPECT_EQ(dateiImportieren(zeilen), QStringList {zeilen[1]}) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(gemeldet(QStringLiteral("Beleg V2 abgelehnt")));
    EXPECT_EQ(uids, (std::vector<QString> {"DOC-31", "DOC-33"})) << "the refused voucher's document is never assigned";
    EXPECT_EQ(archivID("V2"), std::nullopt);
    EXPECT_EQ(archivID("V3"), QStringLiteral("DOC-33"));
    EXPECT_EQ(saldo(bank), C("1") + C("3"));
}

// A bare header whose document the archive refuses is refused; a header of the same id after it
// is a new header, whose document the archive is asked about again.
TEST_F(BelegDokumentImport, ABareHeaderAfterARefusedOneOfTheSameIdIsAskedAboutItsDocumentToo)
{
    eigeneKonfiguration("KOPF_DOK", "Journal_Header", TConfMKImpexpJournalHeader::GetFriendlyName(),
                        {"ID", "Belegdatum", "Belegart", "Belegnummer", "_EXTERNE_BELEGNUMMER"});
    glbBelegArchivAktiv = true;
    std::vector<QString> uids;
    TCustomActionListEx archiv;
    archivZeichnetAuf(archiv, uids, QStringLiteral("DOC-40"));
    const QStringList zeilen = {eigeneZeile("KOPF_DOK", {"7", "09.03.2024", "AR", "H7", "DOC-40"}),
                                eigeneZeile("KOPF_DOK", {"7", "09.03.2024", "AR", "H7", "DOC-40"}),
                                eigeneZeile("KOPF_DOK", {"8", "09.03.2024", "AR", "H8", "DOC-41"})};
    EXPECT_EQ(dateiImportieren(zeilen), (QStringList {zeilen[0], zeilen[1]})) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(gemeldet(QStringLiteral("Dokument DOC-40 ist nicht im Archiv")));
    EXPECT_EQ(uids, (std::vector<QString> {"DOC-40", "DOC-40", "DOC-41"}));
    EXPECT_EQ(archivID("H7"), std::nullopt) << "no header keeps a document the archive refused";
    EXPECT_EQ(archivID("H8"), QStringLiteral("DOC-41"));
}

// A voucher's id is given again only after the voucher that had it was refused: the file named
// last under an id is the one that goes, the refused voucher's stays.
TEST_F(BelegDokumentImport, TheFileNamedLastForAVoucherIsTheOneThatGoes)
{
    glbBelegArchivAktiv = true;
    std::vector<QString> uids;
    TCustomActionListEx archiv;
    archivZeichnetAuf(archiv, uids);
    EXPECT_TRUE(dateiImportieren({zeile("W1", "1", "1,00", QStringLiteral("DOC-51"))}).isEmpty()) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_EQ(uids, std::vector<QString> {"DOC-51"});
    int32_t kopf = 0;
    for (int32_t id : JournalKoepfe())
        kopf = id;
    ASSERT_GT(kopf, 0);
    const QString abgelehnt = datei(QStringLiteral("ein/abgelehnt.pdf"), "%PDF-1.4 A");
    const QString gebucht = datei(QStringLiteral("ein/gebucht.pdf"), "%PDF-1.4 G");
    BelegDokumente::TImportDateien dateien;
    dateien.Merken(kopf, abgelehnt);
    dateien.Merken(kopf, gebucht);
    dateien.Loeschen();
    EXPECT_TRUE(QFileInfo::exists(abgelehnt)) << "the refused voucher keeps its file";
    EXPECT_FALSE(QFileInfo::exists(gebucht));
}

// The open item's number numbers the voucher of a document type that makes or extends items and
// does not keep its own number beside the item's; without any archive a type assigning by its
// number does the same for a settling type.
TEST_F(BelegDokumentImport, TheOpenItemsNumberNumbersTheVoucherWhereTheDocumentTypeAsksForIt)
{
    struct Art {
        int32_t code;
        const char* bez;
        TOPBearbeitung op;
        bool mitRechnr;
        TBelegarchivImportModus modus;
    };
    for (const Art& a : {Art {60, "OB", opBildung, false, baimKeine}, Art {61, "OE", opErweiterung, false, baimKeine},
                         Art {62, "OA", opAusgleich, false, baimKeine}, Art {63, "OR", opBildung, true, baimKeine},
                         Art {64, "OU", opAusgleich, false, baimBnEUID}})
        qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& r) {
            r.fCode = a.code;
            r.SBezeichnung(QString::fromLatin1(a.bez));
            r.SOP_Bearbeitung_Nr(a.op);
            r.fBuchen_mit_Rechnr = a.mitRechnr;
            r.SBelegarchImpModus_Nr(a.modus);
        });
    struct Fall {
        const char* art;
        const char* nr;
        const char* op;
        const char* ergebnis;
    } faelle[] = {
        {"OB", "N1", "P-1", "P-1"},     {"OB", "N2", "P@2|Q3", "P2"}, {"OB", "N3", "@E_", "N3"}, {"OB", "N4", "", "N4"},
        {"OE", "N5", "P-5", "P-5"},     {"OA", "N6", "P-6", "N6"},    {"OR", "N7", "P-7", "N7"}, {"OU", "N8", "P@8", "P8"},
        {"OB", "N9", "N9", "N9"},
    };
    QStringList zeilen;
    int id = 1;
    for (const Fall& f : faelle)
        zeilen << eigeneZeile("BELEG_TEST", {"04.03.2024", f.art, f.nr, QString::number(id++), "2800", "4000", "1,00", f.op, "04.03.2024", ""});
    EXPECT_TRUE(dateiImportieren(zeilen).isEmpty()) << konfiguration->meldungen.join(u'\n').toStdString();
    std::vector<QString> nummern;
    for (int32_t k : koepfe()) {
        TJournalHeader h;
        ASSERT_TRUE(LiesID(h, k));
        nummern.push_back(h.LBelegnummer().trimmed());
    }
    std::vector<QString> erwartet;
    for (const Fall& f : faelle)
        erwartet.push_back(QString::fromLatin1(f.ergebnis));
    EXPECT_EQ(nummern, erwartet);
}

// The header's import writes its steps to the action log when the program's ini switches it on:
// every new voucher, the server archive's turn and the id it assigns.
TEST_F(BelegDokumentImport, TheHeadersStepsGoToTheActionLog)
{
    const QString programm = ordner.filePath(QStringLiteral("log/Prog"));
    datei(QStringLiteral("log/Prog.ini"), "[Default]\r\nActionLog=1\r\n");
    TActionMgr::SetProgramFile(programm);
    const auto zurueck = qScopeGuard([] { TActionMgr::SetProgramFile(QString()); });
    ASSERT_TRUE(TActionMgr::GetLogAktiv());
    glbBelegArchivAktiv = true;
    TCustomActionListEx archiv;
    TCustomActionExItm* f = archiv.AddAction();
    f->SetName(QStringLiteral("PPDokumentStatusAendern"));
    f->SetPublicFunction([](const QVariantList&, QVariant&) { });
    EXPECT_TRUE(dateiImportieren({zeile("L1", "1", "1,00", QStringLiteral("DOC-91")), zeile("L2", "2", "2,00", QString())}).isEmpty())
        << konfiguration->meldungen.join(u'\n').toStdString();
    TActionMgr::SetProgramFile(QString());
    QFile log(programm + QStringLiteral(".action.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList zeilen;
    for (const QString& z : QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts))
        if (z.contains(QLatin1String("TConfMKImpexpJournalHeader")))
            zeilen << z.mid(z.indexOf(QLatin1String("TConfMKImpexpJournalHeader")));
    EXPECT_EQ(zeilen, (QStringList {"TConfMKImpexpJournalHeader - WriteRecord", "TConfMKImpexpJournalHeader - glbBelegArchivAktiv",
                                    "TConfMKImpexpJournalHeader - DOC-91", "TConfMKImpexpJournalHeader - WriteRecord",
                                    "TConfMKImpexpJournalHeader - glbBelegArchivAktiv", "TConfMKImpexpJournalHeader - "}));
}

// The archive module the program's shell makes, against an archive server on the loopback
// address: the voucher the line names its document for is booked on that document once it is
// complete, with its amount; a voucher refused for a later line leaves its document unbooked; a
// document the archive does not know refuses its voucher, unless the document type ignores
// archive errors.
TEST_F(BelegDokumentImport, TheArchiveServerBooksTheDocumentOnTheImportedVoucher)
{
    archivtest::ArchivServer server;
    server.add(archivtest::Dokument(QStringLiteral("1"), QStringLiteral("DOC-1")));
    server.add(archivtest::Dokument(QStringLiteral("2"), QStringLiteral("DOC-2")));
    const QString ini = datei(QStringLiteral("Belegarchiv.ini"), ("[Default]\r\nBasisURL=" + server.basisURL() + "\r\nArchiv=fibu\r\n").toUtf8());
    TfmArchivFunctions functions(24, ini);
    glbBelegArchivAktiv = true;
    qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 70;
        r.SBezeichnung(QStringLiteral("AI"));
        r.SOP_Bearbeitung_Nr(opBildung);
        r.fBelegarchImpIgnErr = true;
    });
    const QStringList zeilen = {zeile("A1", "1", "120,00", QStringLiteral("DOC-1")), zeile("A2", "2", "2,00", QStringLiteral("DOC-9")),
                                zeile("A3", "3", "3,00", QStringLiteral("DOC-8"), "AI"), zeile("A4", "4", "4,00", QStringLiteral("DOC-2")),
                                zeile("A4", "4", "4x,00", QStringLiteral("DOC-2"))};
    EXPECT_EQ(dateiImportieren(zeilen), (QStringList {zeilen[1], zeilen[3], zeilen[4]})) << konfiguration->meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(gemeldet(QStringLiteral("Beleg (DOC-9) nicht gefunden."))) << konfiguration->meldungen.join(u'\n').toStdString();
    const archivtest::Attribute& doc = server.docs[QStringLiteral("1")];
    EXPECT_EQ(doc.value("FBgebucht"), QStringLiteral("1")) << server.lines().join(u'\n').toStdString();
    EXPECT_EQ(doc.value("FBBelegnummer"), QStringLiteral("A1"));
    EXPECT_EQ(doc.value("FBBelegart"), QStringLiteral("AR"));
    EXPECT_EQ(doc.value("FBBrutto"), QStringLiteral("120")) << "the complete voucher's amount";
    EXPECT_NE(server.docs[QStringLiteral("2")].value("FBgebucht"), QStringLiteral("1")) << "the refused voucher booked nothing";
    EXPECT_EQ(archivID("A4"), std::nullopt);
    EXPECT_EQ(archivID("A1"), QStringLiteral("DOC-1"));
    EXPECT_EQ(archivID("A2"), std::nullopt);
    EXPECT_EQ(archivID("A3"), QString()) << "kept without the document the archive does not know";
    EXPECT_EQ(saldo(bank), C("120") + C("3"));
}
