// Journal lines of the shipped configuration "JOURNALZEILE_BEWEGUNGEN" with their movements as
// lines of their own below them (the account movement of each side, the open-item movement and its
// open item), read through the engine's reader and written through its writer: the side's account
// and the item's number, date and terms come from the movement lines; an unknown account is said
// and the import goes on; a foreign item paid at another rate posts its exchange difference; the
// journal written out and read into the emptied books gives every account and item its balance.

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/JournalBewegungImpExporter.h"
#include "app/bookingimport/tests/KonfigurierterImport.h"
#include "app/exchange/engine/ImpExpFormat.h"
#include "app/exchange/tests/ProgrammFormate.h"
#include "app/kore/tests/KoreFixture.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QBuffer>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <map>
#include <optional>

namespace {

// An account movement line: account, VAT kind, VAT country, VAT area, VAT-return line, VAT id,
// delivery types and tax office.
using TKtoWerte = QStringList;
// An open-item movement line (for debit, discount, its home part, tolerance, its home part) and
// its item (number, date, value date, "_Kond", "_Zahlungsbedingung", net days, discount days and
// rates).
struct TOPWerte {
    QStringList bewegung;
    std::optional<QStringList> posten;
};

class JournalBewegungen : public KoreBuchung {
protected:
    void SetUp() override
    {
        KoreBuchung::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* k : {"Journal-KtoBew", "Journal_Kore", "Journal_OP_Bewegung", "Journal_OP_Header"})
            ASSERT_TRUE(FindConfMKImpExporterClass(QString::fromLatin1(k))) << k << " registered by the program's start";
        konfiguration = std::make_unique<TKonfigurierterImport>();
        ASSERT_NE(FindTableConfig(QStringLiteral("JOURNALZEILE_BEWEGUNGEN")), nullptr);
        kunde = KontoWoPBID(kundeKto)->LKtonr().trimmed();
    }
    void TearDown() override
    {
        konfiguration.reset();
        KoreBuchung::TearDown();
    }

    static QString zeile(int tiefe, const char* name, const QStringList& werte)
    {
        TDataLine d;
        d.Deep = tiefe;
        d.DataName = QString::fromLatin1(name);
        d.Mode = dlmCreate;
        d.Data = werte;
        return d.AsLine();
    }
    // One journal line of a voucher with its movement lines: date, type, number, voucher key,
    // currency, rate, gross amount, its home amount; the debit and credit account lines and the
    // open-item lines of each side.
    static QStringList buchung(const char* datum, const char* art, const char* nr, const char* id, const char* waehrung, const char* kurs,
                               const char* brutto, const char* bruttoInland, std::optional<TKtoWerte> soll, std::optional<TKtoWerte> haben,
                               std::optional<TOPWerte> sollOP = std::nullopt, std::optional<TOPWerte> habenOP = std::nullopt)
    {
        QStringList kopf = {datum, art, nr, id, waehrung, kurs, "", brutto, bruttoInland, "", "", "", QStringLiteral("Text %1").arg(nr), "", "", ""};
        QStringList unter;
        int n = 0;
        for (const auto& k : {soll, haben}) {
            kopf << (k ? ieRef + QString::number(n++) : ieRef + QStringLiteral("-1"));
            if (k)
                unter << zeile(2, "JOURNAL_KTOBEW", *k);
        }
        for (const auto& o : {sollOP, habenOP}) {
            kopf << (o ? ieRef + QString::number(n++) : ieRef + QStringLiteral("-1"));
            if (!o)
                continue;
            unter << zeile(2, "JOURNAL_OP_BEWEGUNG", QStringList(o->bewegung) << (o->posten ? ieRef + QStringLiteral("0") : ieRef + QStringLiteral("-1")));
            if (o->posten)
                unter << zeile(3, "JOURNAL_OP_HEADER", *o->posten);
        }
        return QStringList {zeile(1, "JOURNALZEILE_BEWEGUNGEN", kopf)} + unter;
    }
    static TKtoWerte kto(const QString& nr) { return {nr, "", "", "", "", "", "", "", ""}; }
    static TOPWerte posten(const char* fuerSoll, const char* nr, const char* datum, const char* kond = "", const char* nettotage = "")
    {
        return {{fuerSoll, "", "", "", ""}, QStringList {nr, datum, "", kond, "", nettotage, "", "", "", ""}};
    }

    // The same item line naming its project (number and description) and payment terms.
    static TOPWerte postenImProjekt(const char* fuerSoll, const char* nr, const char* datum, const char* projekt, const char* bezeichnung,
                                    const char* zahlungsbedingung = "")
    {
        TOPWerte p = posten(fuerSoll, nr, datum);
        (*p.posten)[4] = QString::fromLatin1(zahlungsbedingung);
        *p.posten << QString::fromUtf8(projekt) << QString::fromUtf8(bezeichnung);
        return p;
    }
    // The stored projects of an account: number, description, id.
    struct TProjektZeile {
        QString nummer, bezeichnung;
        int32_t id;
    };
    static std::vector<TProjektZeile> projekte(int32_t konto)
    {
        std::vector<TProjektZeile> r;
        TBaseProjekt p;
        p.GetPB()->SetStatusFilter({4, 9});
        for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next())
            if (p.fKonto_ID == konto)
                r.push_back({p.LNummer().trimmed(), p.LBezeichnung().trimmed(), int32_t(p.fID)});
        return r;
    }
    static int alleProjekte()
    {
        int n = 0;
        TBaseProjekt p;
        p.GetPB()->SetStatusFilter({4, 9});
        for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next())
            ++n;
        return n;
    }

    // The books emptied of vouchers, items and projects, as before a journal is read in again.
    void buecherLeeren()
    {
        gebucht([&] {
            for (int32_t id : JournalKoepfe()) {
                TJournalHeader h;
                ASSERT_TRUE(LiesID(h, id));
                h.GetPB()->Remove();
            }
            TBaseOPHeader h;
            h.GetPB()->SetStatusFilter({4, 9});
            for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->First())
                h.GetPB()->Remove();
            TBaseProjekt p;
            p.GetPB()->SetStatusFilter({4, 9});
            for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->First())
                p.GetPB()->Remove();
        });
    }

    QStringList importieren(const QList<QStringList>& belege)
    {
        QStringList alle;
        for (const QStringList& b : belege)
            alle += b;
        return TKonfigurierterImport::Importieren((alle.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }
    // The journal written with its movement lines, as the extended export writes it.
    static QByteArray exportieren() { return KonfigurierterExport(QStringLiteral("JOURNALZEILE_BEWEGUNGEN"), true); }
    static Currency saldo(int32_t konto) { return Jahressaldo(konto); }
    // The items of an account by number: how many, and the last one.
    static std::pair<int, std::unique_ptr<TOPHeader>> offenerPosten(int32_t konto, const QString& nr)
    {
        std::pair<int, std::unique_ptr<TOPHeader>> r {0, nullptr};
        TOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.fKonto_ID == konto && h.LOP_Nummer().trimmed() == nr) {
                ++r.first;
                r.second = std::make_unique<TOPHeader>();
                LiesID(*r.second, h.fID);
            }
        return r;
    }
    // The items of a customer's number by project number: open sum and paid state, and how many
    // items there are (two of one project would be one entry).
    struct TProjektPosten {
        std::map<QString, std::pair<Currency, bool>> stand;
        int anzahl = 0;
    };
    static TProjektPosten postenNachProjekt(int32_t konto, const QString& nr)
    {
        TProjektPosten r;
        TOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.fKonto_ID == konto && h.LOP_Nummer().trimmed() == nr) {
                ++r.anzahl;
                TOPHeader o;
                if (!LiesID(o, h.fID))
                    continue;
                o.ClearCache();
                r.stand[o.LProjektnummer().trimmed()] = {o.LSummeOffen()->LBetragInland(), bool(o.fBezahlt)};
            }
        return r;
    }
    QString meldungen() const { return konfiguration->meldungen.join(u'\n'); }

    ProgrammFormate formate;
    std::unique_ptr<TKonfigurierterImport> konfiguration;
    QString kunde;
};

TEST_F(JournalBewegungen, AnAccountThatIsNotFoundIsSaidAndTheImportGoesOnWithTheNextVoucher)
{
    const QList<QStringList> belege = {
        buchung("01.03.2024", "AR", "R1", "1", "", "", "100,00", "", kto(kunde), kto("9999")),
        buchung("02.03.2024", "AR", "R2", "2", "", "", "80,50", "", kto(kunde), kto("4000"), posten("True", "R2", "02.03.2024")),
    };
    const QStringList abgelehnt = importieren(belege);
    EXPECT_EQ(konfiguration->meldungen.filter(QStringLiteral("Konto nicht gefunden 9999")).size(), 1) << meldungen().toStdString();
    // The voucher without its credit account is refused with its lines; the next one is posted.
    EXPECT_EQ(abgelehnt, belege[0]) << meldungen().toStdString();
    EXPECT_EQ(JournalKoepfe().size(), 1u);
    EXPECT_EQ(saldo(kundeKto), C("80.50"));
    EXPECT_EQ(saldo(erloes), -C("80.50"));
    const auto [anzahl, op] = offenerPosten(kundeKto, QStringLiteral("R2"));
    ASSERT_EQ(anzahl, 1);
    EXPECT_EQ(op->LOP_Datum().ToDate(), QDate(2024, 3, 2));
    EXPECT_EQ(op->LSummeOffen()->LBetragInland(), C("80.50"));
}

// 1,234.57 USD invoiced at 1.137 USD per euro and paid in full at 1.25: the item is paid in dollars
// and keeps a home rest, which goes to the exchange difference, said at level 5.
TEST_F(JournalBewegungen, APaymentThatSettlesAForeignItemWithAHomeRestPostsTheExchangeDifference)
{
    // The dollar as the currency list has it, without a rate: the lines give theirs.
    bool da = false;
    TBaseWaehrung w;
    w.GetPB()->SetStatusFilter({4, 9});
    for (w.GetPB()->First(); w.GetPB()->status() == 0 && !da; w.GetPB()->Next())
        da = w.LBezeichnung().trimmed() == QLatin1String("USD");
    if (!da)
        gebucht([] {
            qktest::MandantTestDb::Insert<TWaehrung>([](TWaehrung& n) {
                n.fCode = 8840;
                n.SBezeichnung(QStringLiteral("USD"));
                n.SFaktor_Nr(wfEins);
            });
        });
    // Home cents of a dollar amount at a rate in thousandths, half a cent away from zero.
    const auto inland = [](int64_t cent, int64_t kurs) { return Currency::FromRaw((2 * cent * 1000 + kurs) / (2 * kurs) * 100); };
    const Currency rechnung = inland(123457, 1137), zahlung = inland(123457, 1250);
    ASSERT_GT(rechnung, zahlung);
    const QStringList abgelehnt = importieren({
        buchung("01.03.2024", "AR", "F1", "1", "USD", "1,137", "1234,57", "", kto(kunde), kto("4000"), posten("True", "F1", "01.03.2024")),
        buchung("20.03.2024", "BA", "Z1", "2", "USD", "1,25", "1234,57", "", kto("2800"), kto(kunde), std::nullopt, posten("False", "F1", "01.03.2024")),
    });
    EXPECT_TRUE(abgelehnt.isEmpty()) << meldungen().toStdString();
    const auto [anzahl, op] = offenerPosten(kundeKto, QStringLiteral("F1"));
    ASSERT_EQ(anzahl, 1) << "the payment found the invoice's item";
    op->ClearCache();
    EXPECT_TRUE(bool(op->fBezahlt));
    EXPECT_TRUE(op->LSummeOffen()->CompareAllZero()) << op->LSummeOffen()->LBetragInland().ToString(2).toStdString();
    const Currency differenz = zahlung - rechnung;
    const QString text = QStringLiteral("KursDiff bei OP: 0,00 ") + differenz.ToString(2).replace(u'.', u',');
    EXPECT_EQ(konfiguration->meldungen.filter(text).size(), 1) << text.toStdString() << "\n" << meldungen().toStdString();
    // The exchange-rate movement on the item takes the home rest off.
    Currency kursdifferenz;
    int kursBewegungen = 0;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.fOPHeader_ID == op->fID && b.LBuchvorgang_Nr() == bvKursdifferenz) {
            ++kursBewegungen;
            kursdifferenz += TbetragRec::CreateFromRecord(b, QStringLiteral("Waehrung"), QStringLiteral("Betrag"))->LBetragInland();
        }
    EXPECT_EQ(kursBewegungen, 1);
    EXPECT_EQ(kursdifferenz, differenz);
    // The bank got the payment's home amount.
    TKontoBewegung zahlungsSeite;
    for (int32_t id : JournalKoepfe())
        for (int32_t kb : kontoBewegungen(bank, id))
            ASSERT_TRUE(LiesID(zahlungsSeite, kb));
    EXPECT_EQ(zahlungsSeite.LKonto_Betrag()->LBetragInland(), zahlung);
}

// "_Kond" takes the customer's terms only when it says "True" in exactly these letters; net days
// given on the item's line stand otherwise.
TEST_F(JournalBewegungen, TheCustomersTermsOnlyWithKondTrueInThoseLetters)
{
    kundenZahlungsbedingung(7, 30);
    struct Fall {
        const char* kond;
        const char* nettotage;
        int erwartet;
    };
    const std::vector<Fall> faelle = {{"True", "", 30}, {"true", "", 0}, {"False", "", 0}, {"", "", 0}, {"true", "14", 14}, {"True", "14", 30}};
    QList<QStringList> belege;
    for (size_t i = 0; i < faelle.size(); ++i) {
        const QByteArray nr = "K" + QByteArray::number(int(i));
        belege << buchung("05.03.2024", "AR", nr.constData(), QByteArray::number(int(i) + 1).constData(), "", "", "10,00", "", kto(kunde), kto("4000"),
                          posten("True", nr.constData(), "05.03.2024", faelle[i].kond, faelle[i].nettotage));
    }
    EXPECT_TRUE(importieren(belege).isEmpty()) << meldungen().toStdString();
    for (size_t i = 0; i < faelle.size(); ++i) {
        const auto [anzahl, op] = offenerPosten(kundeKto, QStringLiteral("K%1").arg(i));
        ASSERT_EQ(anzahl, 1) << i;
        EXPECT_EQ(int(op->fNettotage), faelle[i].erwartet) << "_Kond \"" << faelle[i].kond << "\", net days \"" << faelle[i].nettotage << '"';
    }
}

// A line between two customers with an item line on each side (a balance carried over): each
// side's item takes the number of its own line.
TEST_F(JournalBewegungen, EachSidesItemTakesTheNumberOfItsOwnItemLine)
{
    // The first customer's address gets a number, so that the second one's may stay empty.
    gebucht([&] {
        TBaseAdresse a;
        ASSERT_TRUE(LiesID(a, KontoWoPBID(kundeKto)->fKunde_Adresse_ID));
        a.SNummer(QStringLiteral("A1"));
        a.GetPB()->Update();
    });
    const int32_t zweiterKunde = OPFixture::kunde("20002", debitoren);
    const QString zweiterNr = KontoWoPBID(zweiterKunde)->LKtonr().trimmed();
    // In the first customer's area, with its accounts for differences.
    gebucht([&] {
        TBaseKunde erster, zweiter;
        kundeVon(kundeKto, erster);
        kundeVon(zweiterKunde, zweiter);
        TBaseBereich eigener;
        ASSERT_TRUE(LiesID(eigener, zweiter.fBereich_ID));
        zweiter.fBereich_ID = erster.fBereich_ID;
        zweiter.GetPB()->Update();
        eigener.GetPB()->Remove();
    });
    EXPECT_TRUE(importieren({buchung("06.03.2024", "AR", "U7", "1", "", "", "60,00", "", kto(kunde), kto(zweiterNr), posten("True", "R7", "06.03.2024"),
                                     posten("False", "E7", "06.03.2024"))})
                    .isEmpty())
        << meldungen().toStdString();
    for (const auto& [konto, nr] : {std::pair {kundeKto, "R7"}, std::pair {zweiterKunde, "E7"}}) {
        const auto [anzahl, op] = offenerPosten(konto, QString::fromLatin1(nr));
        ASSERT_EQ(anzahl, 1) << nr;
        op->ClearCache();
        // What is open of each, whatever sign the side's items keep.
        const Currency offen = op->LSummeOffen()->LBetragInland();
        EXPECT_TRUE(offen == C("60") || offen == -C("60")) << nr << " " << offen.ToString(2).toStdString();
    }
    EXPECT_EQ(offenerPosten(kundeKto, QStringLiteral("E7")).first, 0);
    EXPECT_EQ(offenerPosten(zweiterKunde, QStringLiteral("R7")).first, 0);
    EXPECT_EQ(saldo(kundeKto), C("60"));
    EXPECT_EQ(saldo(zweiterKunde), -C("60"));
}

// An item line's number is the item's own: its "@" marks go and its last 20 characters stand.
TEST_F(JournalBewegungen, AnItemLinesNumberIsTakenWithoutItsMarksToTwentyCharacters)
{
    struct Fall {
        const char* wert;
        const char* nummer;
    };
    const std::vector<Fall> faelle = {{"P@71", "P71"}, {"R@1234567890123456789@", "R1234567890123456789"}, {"XY12345678901234567890", "12345678901234567890"}};
    QList<QStringList> belege;
    int id = 0;
    for (const Fall& f : faelle) {
        ++id;
        const QByteArray nr = "M" + QByteArray::number(id);
        belege << buchung("07.03.2024", "AR", nr.constData(), QByteArray::number(id).constData(), "", "", "10,00", "", kto(kunde), kto("4000"),
                          posten("True", f.wert, "07.03.2024"));
    }
    EXPECT_TRUE(importieren(belege).isEmpty()) << meldungen().toStdString();
    for (const Fall& f : faelle) {
        const auto [anzahl, op] = offenerPosten(kundeKto, QString::fromLatin1(f.nummer));
        EXPECT_EQ(anzahl, 1) << f.wert;
    }
    EXPECT_EQ(saldo(kundeKto), C("30"));
}

// A payroll file's empty account is the G/L account of the document type "LV".
TEST_F(JournalBewegungen, APayrollLinesEmptyAccountIsTheGLAccountOfTheDocumentTypeLV)
{
    const bool vorher = BuchungsImport::LohnImportAktiv();
    const auto zurueck = qScopeGuard([&] { BuchungsImport::LohnImportAktiv() = vorher; });
    BuchungsImport::LohnImportAktiv() = true;
    const auto lohn = [&](const char* nr, const char* id) { return buchung("31.03.2024", "AR", nr, id, "", "", "500,00", "", kto("0"), kto("2800")); };
    struct Fall {
        const char* was;
        std::function<void()> vorbereiten;
        const char* meldung;
    };
    int32_t lv = 0;
    const std::vector<Fall> faelle = {
        {"no document type LV", [] {}, "Belegart LV existiert nicht!"},
        {"LV without its G/L account", [&] { lv = belegart(9, "LV", opBildung); }, "Bei der Belegart LV muss ein Sachkonto hinterlegt sein!"},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        f.vorbereiten();
        konfiguration->meldungen.clear();
        const QByteArray nr = "L" + QByteArray::number(++n);
        EXPECT_EQ(importieren({lohn(nr.constData(), nr.constData())}).size(), 3) << f.was;
        EXPECT_EQ(konfiguration->meldungen.filter(QString::fromUtf8(f.meldung)).size(), 1) << f.was << "\n" << meldungen().toStdString();
    }
    EXPECT_TRUE(JournalKoepfe().empty());
    const int32_t lohnSachkonto = sachkonto("7000", saAufwand), lohnKonto = kontoVon(lohnSachkonto);
    gebucht([&] {
        TBaseBelegart b;
        ASSERT_TRUE(LiesID(b, lv));
        b.fSachkonto_ID = lohnSachkonto;
        b.GetPB()->Update();
    });
    EXPECT_TRUE(importieren({lohn("L3", "3")}).isEmpty()) << meldungen().toStdString();
    EXPECT_EQ(saldo(lohnKonto), C("500"));
    EXPECT_EQ(saldo(bank), -C("500"));
}

// Invoices and a payment with their items, written with their movement lines and read into the
// emptied books: every account and every item ends where it was.
TEST_F(JournalBewegungen, TheJournalWrittenWithItsMovementLinesAndReadBackGivesEveryAccountAndItemItsBalance)
{
    EXPECT_TRUE(importieren({
                    buchung("01.03.2024", "AR", "R5", "1", "", "", "120,00", "", kto(kunde), kto("4000"), posten("True", "R5", "01.03.2024", "", "21")),
                    buchung("09.03.2024", "BA", "Z5", "2", "", "", "120,00", "", kto("2800"), kto(kunde), std::nullopt, posten("False", "R5", "01.03.2024")),
                    buchung("10.03.2024", "AR", "R6", "3", "", "", "50,01", "", kto(kunde), kto("4000"), posten("True", "R6", "10.03.2024", "", "10")),
                })
                    .isEmpty())
        << meldungen().toStdString();
    // Apart from the books: what the three vouchers make of each account and item.
    const std::map<int32_t, Currency> erwartet = {{kundeKto, C("50.01")}, {bank, C("120")}, {erloes, -C("170.01")}};
    for (const auto& [k, s] : erwartet)
        ASSERT_EQ(saldo(k), s) << k;

    const QByteArray datei = exportieren();
    const QStringList zeilen = QString::fromLatin1(datei).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    int konten = 0, posten_ = 0;
    for (const QString& z : zeilen) {
        TDataLine d;
        d.SetAsLine(z);
        konten += d.DataName == QLatin1String("JOURNAL_KTOBEW") && d.Deep == 2;
        posten_ += d.DataName == QLatin1String("JOURNAL_OP_HEADER") && d.Deep == 3;
    }
    EXPECT_EQ(konten, 6) << datei.toStdString();
    EXPECT_EQ(posten_, 3) << "the customer side of each voucher: " << datei.toStdString();

    ASSERT_NO_FATAL_FAILURE(buecherLeeren());
    for (const auto& [k, s] : erwartet)
        ASSERT_EQ(saldo(k), Currency()) << k;

    konfiguration->meldungen.clear();
    EXPECT_TRUE(TKonfigurierterImport::Importieren(datei).isEmpty()) << meldungen().toStdString();
    EXPECT_EQ(JournalKoepfe().size(), 3u);
    for (const auto& [k, s] : erwartet)
        EXPECT_EQ(saldo(k), s) << k;
    for (const auto& [nr, offen, bezahlt, nettotage] : {std::tuple {"R5", "0", true, 21}, std::tuple {"R6", "50.01", false, 10}}) {
        const auto [anzahl, op] = offenerPosten(kundeKto, QString::fromLatin1(nr));
        ASSERT_EQ(anzahl, 1) << nr;
        op->ClearCache();
        EXPECT_EQ(op->LSummeOffen()->LBetragInland(), C(offen)) << nr;
        EXPECT_EQ(bool(op->fBezahlt), bezahlt) << nr;
        EXPECT_EQ(int(op->fNettotage), nettotage) << nr;
    }
}

// The item line's project: the customer's project of that number, made with the line's
// description, or "autom. angelegt" when it gives none; a project the customer has is used as it
// is; an item line without a project number leaves the item without one.
TEST_F(JournalBewegungen, AnItemLinesProjectIsTheAccountsProjectOfThatNumberMadeWhenMissing)
{
    gebucht([&] {
        qktest::MandantTestDb::Insert<TBaseProjekt>([&](TBaseProjekt& p) {
            p.fKonto_ID = kundeKto;
            p.SNummer(QStringLiteral("BAU3"));
            p.SBezeichnung(QStringLiteral("Vorhanden"));
        });
    });
    struct Fall {
        const char* projekt;
        const char* bezeichnung;
        const char* nummer; // the project the item gets (empty: none)
        const char* gespeichert;
    };
    const std::vector<Fall> faelle = {
        {"BAU1", "Baustelle Nord", "BAU1", "Baustelle Nord"},
        {"bau2", "@E_", "BAU2", "autom. angelegt"},
        {"BAU4", "", "BAU4", "autom. angelegt"},
        {"BAU3", "Anders benannt", "BAU3", "Vorhanden"},
        {"bau3", "@E_", "BAU3", "Vorhanden"},
        {"", "Ohne Nummer", "", ""},
        {"@E_", "Ohne Nummer", "", ""},
    };
    QList<QStringList> belege;
    for (size_t i = 0; i < faelle.size(); ++i) {
        const QByteArray nr = "P" + QByteArray::number(int(i));
        belege << buchung("11.03.2024", "AR", nr.constData(), QByteArray::number(int(i) + 1).constData(), "", "", "10,00", "", kto(kunde), kto("4000"),
                          postenImProjekt("True", nr.constData(), "11.03.2024", faelle[i].projekt, faelle[i].bezeichnung));
    }
    EXPECT_TRUE(importieren(belege).isEmpty()) << meldungen().toStdString();
    const std::vector<TProjektZeile> stamm = projekte(kundeKto);
    // One row for each number, whatever cases the lines wrote it in.
    ASSERT_EQ(stamm.size(), 4u);
    EXPECT_EQ(alleProjekte(), 4);
    for (size_t i = 0; i < faelle.size(); ++i) {
        const Fall& f = faelle[i];
        const auto [anzahl, op] = offenerPosten(kundeKto, QStringLiteral("P%1").arg(i));
        ASSERT_EQ(anzahl, 1) << i;
        EXPECT_EQ(op->LProjektnummer().trimmed(), QString::fromLatin1(f.nummer)) << i;
        if (*f.nummer == 0) {
            EXPECT_EQ(op->fProjekt_ID, 0) << i;
            continue;
        }
        const auto p = std::find_if(stamm.begin(), stamm.end(), [&](const TProjektZeile& z) { return z.nummer == QLatin1String(f.nummer); });
        ASSERT_NE(p, stamm.end()) << f.nummer;
        EXPECT_EQ(p->bezeichnung, QString::fromUtf8(f.gespeichert)) << i;
        EXPECT_EQ(op->fProjekt_ID, p->id) << i;
        op->ClearCache();
        EXPECT_EQ(op->LSummeOffen()->LBetragInland(), C("10")) << i;
    }
}

// One item number under two projects of the customer makes two items; a later line of the number
// in one of them lands on that project's item.
TEST_F(JournalBewegungen, OneItemNumberUnderTwoProjectsMakesTwoItems)
{
    EXPECT_TRUE(importieren({
                    buchung("12.03.2024", "AR", "R9", "1", "", "", "100,00", "", kto(kunde), kto("4000"),
                            postenImProjekt("True", "R9", "12.03.2024", "NORD", "Nord")),
                    buchung("12.03.2024", "AR", "R9", "2", "", "", "40,00", "", kto(kunde), kto("4000"),
                            postenImProjekt("True", "R9", "12.03.2024", "SUED", "Süd")),
                    buchung("12.03.2024", "AR", "R9", "3", "", "", "7,25", "", kto(kunde), kto("4000"),
                            postenImProjekt("True", "R9", "12.03.2024", "NORD", "@E_")),
                })
                    .isEmpty())
        << meldungen().toStdString();
    std::map<QString, Currency> offen;
    int anzahl = 0;
    TOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (h.fKonto_ID == kundeKto && h.LOP_Nummer().trimmed() == QLatin1String("R9")) {
            ++anzahl;
            TOPHeader o;
            ASSERT_TRUE(LiesID(o, h.fID));
            o.ClearCache();
            offen[o.LProjektnummer().trimmed()] = o.LSummeOffen()->LBetragInland();
        }
    EXPECT_EQ(anzahl, 2);
    const std::map<QString, Currency> erwartet = {{QStringLiteral("NORD"), C("100") + C("7.25")}, {QStringLiteral("SUED"), C("40")}};
    EXPECT_EQ(offen, erwartet);
    EXPECT_EQ(saldo(kundeKto), C("147.25"));
    EXPECT_EQ(projekte(kundeKto).size(), 2u);
}

// A voucher that is refused after its item's project was made leaves no project behind: the project
// is made in the voucher's transaction.
TEST_F(JournalBewegungen, ARefusedVoucherLeavesNoProjectBehind)
{
    const QList<QStringList> belege = {
        buchung("13.03.2024", "AR", "R10", "1", "", "", "30,00", "", kto(kunde), kto("4000"),
                postenImProjekt("True", "R10", "13.03.2024", "WEG", "Wird verworfen", "999")),
    };
    EXPECT_EQ(importieren(belege), belege[0]) << meldungen().toStdString();
    EXPECT_EQ(konfiguration->meldungen.filter(QStringLiteral(" Zahlungsbedingung 999 nicht gefunden!")).size(), 1) << meldungen().toStdString();
    EXPECT_TRUE(JournalKoepfe().empty());
    EXPECT_EQ(alleProjekte(), 0);
    EXPECT_EQ(offenerPosten(kundeKto, QStringLiteral("R10")).first, 0);
}

// A project number longer than the project list's 20 characters would be cut into another
// project's number: the voucher is refused with the number named, and the next one is posted.
TEST_F(JournalBewegungen, AProjectNumberLongerThanTwentyCharactersRefusesItsVoucher)
{
    const QList<QStringList> belege = {
        buchung("13.03.2024", "AR", "R13", "1", "", "", "30,00", "", kto(kunde), kto("4000"),
                postenImProjekt("True", "R13", "13.03.2024", "P12345678901234567890", "Zu lang")),
        buchung("13.03.2024", "AR", "R14", "2", "", "", "20,00", "", kto(kunde), kto("4000"),
                postenImProjekt("True", "R14", "13.03.2024", "P1234567890123456789", "Genau 20")),
    };
    EXPECT_EQ(importieren(belege), belege[0]) << meldungen().toStdString();
    EXPECT_EQ(konfiguration->meldungen.filter(QStringLiteral("Projektnummer P12345678901234567890 ist länger als 20 Zeichen!")).size(), 1)
        << meldungen().toStdString();
    const std::vector<TProjektZeile> stamm = projekte(kundeKto);
    ASSERT_EQ(stamm.size(), 1u);
    EXPECT_EQ(stamm[0].nummer, QStringLiteral("P1234567890123456789"));
    EXPECT_EQ(offenerPosten(kundeKto, QStringLiteral("R13")).first, 0);
    EXPECT_EQ(offenerPosten(kundeKto, QStringLiteral("R14")).second->fProjekt_ID, stamm[0].id);
    EXPECT_EQ(saldo(kundeKto), C("20"));
}

// A line with one item line names the project once, as it names the item number once: a side
// without an item line of its own takes both. A payment whose only item line stands in the debit
// slot without saying its side settles the customer's item in that project; a line whose two
// sides each have an item line keeps each side's own project, none included.
TEST_F(JournalBewegungen, ASideWithoutItsOwnItemLineTakesTheProjectOfTheLinesItemLine)
{
    EXPECT_TRUE(importieren({
                    buchung("15.03.2024", "AR", "R20", "1", "", "", "80,00", "", kto(kunde), kto("4000"),
                            postenImProjekt("True", "R20", "15.03.2024", "NORD", "Nord")),
                    buchung("15.03.2024", "AR", "R20", "2", "", "", "30,00", "", kto(kunde), kto("4000"), posten("True", "R20", "15.03.2024")),
                    buchung("25.03.2024", "BA", "Z20", "3", "", "", "80,00", "", kto("2800"), kto(kunde),
                            postenImProjekt("", "R20", "15.03.2024", "nord", "@E_")),
                    buchung("26.03.2024", "BA", "Z21", "4", "", "", "30,00", "", kto("2800"), kto(kunde),
                            postenImProjekt("True", "", "", "NORD", "@E_"), posten("False", "R20", "15.03.2024")),
                })
                    .isEmpty())
        << meldungen().toStdString();
    const TProjektPosten r = postenNachProjekt(kundeKto, QStringLiteral("R20"));
    EXPECT_EQ(r.anzahl, 2) << "one item in the project, one without";
    const std::map<QString, std::pair<Currency, bool>> erwartet = {{QStringLiteral("NORD"), {Currency(), true}}, {QString(), {Currency(), true}}};
    EXPECT_EQ(r.stand, erwartet);
    EXPECT_EQ(saldo(kundeKto), Currency());
    EXPECT_EQ(projekte(kundeKto).size(), 1u);
}

// Two lines of one voucher naming a project the customer does not have yet: the first makes it in
// the voucher's transaction, the second finds it there and posts on the same item.
TEST_F(JournalBewegungen, TwoLinesOfOneVoucherShareTheProjectTheFirstMade)
{
    EXPECT_TRUE(importieren({
                    buchung("04.03.2024", "AR", "R30", "1", "", "", "10,00", "", kto(kunde), kto("4000"),
                            postenImProjekt("True", "R30", "04.03.2024", "NEU", "Neues Projekt")),
                    buchung("04.03.2024", "AR", "R30", "1", "", "", "5,25", "", kto(kunde), kto("4000"),
                            postenImProjekt("True", "R30", "04.03.2024", "neu", "@E_")),
                })
                    .isEmpty())
        << meldungen().toStdString();
    EXPECT_EQ(JournalKoepfe().size(), 1u) << "one voucher of two lines";
    const std::vector<TProjektZeile> stamm = projekte(kundeKto);
    ASSERT_EQ(stamm.size(), 1u);
    EXPECT_EQ(stamm[0].nummer, QStringLiteral("NEU"));
    EXPECT_EQ(stamm[0].bezeichnung, QStringLiteral("Neues Projekt"));
    const auto [anzahl, op] = offenerPosten(kundeKto, QStringLiteral("R30"));
    ASSERT_EQ(anzahl, 1);
    EXPECT_EQ(op->fProjekt_ID, stamm[0].id);
    op->ClearCache();
    EXPECT_EQ(op->LSummeOffen()->LBetragInland(), C("10") + C("5.25"));
}

// A payment whose item line gives the number and project without a date searches backwards in
// that project only: it settles the project's unpaid item of an earlier date and leaves the
// same number's item without a project open.
TEST_F(JournalBewegungen, APaymentWithoutItemDateSearchesBackwardsInItsProject)
{
    EXPECT_TRUE(importieren({
                    buchung("02.03.2024", "AR", "R32", "1", "", "", "20,00", "", kto(kunde), kto("4000"),
                            postenImProjekt("True", "R32", "02.03.2024", "SUED", "Süd")),
                    buchung("05.03.2024", "AR", "R32", "2", "", "", "7,00", "", kto(kunde), kto("4000"), posten("True", "R32", "05.03.2024")),
                    buchung("20.03.2024", "BA", "Z32", "3", "", "", "20,00", "", kto("2800"), kto(kunde), std::nullopt,
                            postenImProjekt("False", "R32", "", "sued", "@E_")),
                })
                    .isEmpty())
        << meldungen().toStdString();
    const TProjektPosten r = postenNachProjekt(kundeKto, QStringLiteral("R32"));
    EXPECT_EQ(r.anzahl, 2) << "one item in the project, one without";
    const std::map<QString, std::pair<Currency, bool>> erwartet = {{QStringLiteral("SUED"), {Currency(), true}}, {QString(), {C("7"), false}}};
    EXPECT_EQ(r.stand, erwartet);
    EXPECT_EQ(saldo(kundeKto), C("7"));
}

// The item's project is written on its item line and comes back with its description when the
// journal is read into books without it.
TEST_F(JournalBewegungen, TheItemsProjectIsWrittenWithTheJournalAndReadBack)
{
    EXPECT_TRUE(importieren({
                    buchung("14.03.2024", "AR", "R11", "1", "", "", "55,00", "", kto(kunde), kto("4000"),
                            postenImProjekt("True", "R11", "14.03.2024", "HALLE", "Neue Halle")),
                    buchung("14.03.2024", "AR", "R12", "2", "", "", "12,00", "", kto(kunde), kto("4000"), posten("True", "R12", "14.03.2024")),
                })
                    .isEmpty())
        << meldungen().toStdString();
    const QByteArray datei = exportieren();
    QStringList projektFelder;
    for (const QString& z : QString::fromLatin1(datei).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        TDataLine d;
        d.SetAsLine(z);
        if (d.DataName == QLatin1String("JOURNAL_OP_HEADER"))
            projektFelder << d.GetData(0).trimmed() + u'/' + d.GetData(10).trimmed() + u'/' + d.GetData(11).trimmed();
    }
    projektFelder.sort();
    const QStringList erwartet = {QStringLiteral("R11/HALLE/Neue Halle"), QStringLiteral("R12//")};
    EXPECT_EQ(projektFelder, erwartet) << datei.toStdString();

    ASSERT_NO_FATAL_FAILURE(buecherLeeren());
    ASSERT_EQ(alleProjekte(), 0);
    konfiguration->meldungen.clear();
    EXPECT_TRUE(TKonfigurierterImport::Importieren(datei).isEmpty()) << meldungen().toStdString();
    const std::vector<TProjektZeile> stamm = projekte(kundeKto);
    ASSERT_EQ(stamm.size(), 1u);
    EXPECT_EQ(stamm[0].nummer, QStringLiteral("HALLE"));
    EXPECT_EQ(stamm[0].bezeichnung, QStringLiteral("Neue Halle"));
    const auto [anzahl, op] = offenerPosten(kundeKto, QStringLiteral("R11"));
    ASSERT_EQ(anzahl, 1);
    EXPECT_EQ(op->fProjekt_ID, stamm[0].id);
    EXPECT_EQ(offenerPosten(kundeKto, QStringLiteral("R12")).second->fProjekt_ID, 0);
}

// A movement line on its own posts nothing: it is refused with its class named.
TEST_F(JournalBewegungen, AMovementLineOnItsOwnIsRefused)
{
    const QString z = zeile(1, "JOURNAL_KTOBEW", kto(kunde));
    EXPECT_EQ(TKonfigurierterImport::Importieren((z + QStringLiteral("\r\n")).toLatin1()), QStringList {z});
    EXPECT_EQ(konfiguration->meldungen.filter(QStringLiteral("Journal-KtoBew \"JOURNAL_KTOBEW\" wird nur unter einer Buchungszeile importiert")).size(), 1)
        << meldungen().toStdString();
    EXPECT_TRUE(JournalKoepfe().empty());
}

} // namespace

namespace {

// The configuration tool offers the journal's classes in the order the program registers them.
TEST_F(JournalBewegungen, TheJournalClassesAreRegisteredInTheirOrder)
{
    const QStringList namen = GetConfMKImpExporterNames();
    const QStringList journal = {"Journal-Buchungsjahr", "Journal-Journalzeile", "Journal-Header", "Journal-KtoBew", "Journal_Kore",
                                 "Journal_OP_Bewegung", "Journal_OP_Header", "Konto", "Belegart2", "Lohn-Kore", "Journal_EB"};
    const qsizetype erster = namen.indexOf(journal.front());
    ASSERT_GE(erster, 0) << namen.join(u',').toStdString();
    EXPECT_EQ(namen.mid(erster, journal.size()), journal) << namen.join(u',').toStdString();
    EXPECT_EQ(FindConfMKImpExporterClass(QStringLiteral("Journal-KtoBew")), TConfMKImpexpJournalKtoBew::StaticClass());
    EXPECT_EQ(FindConfMKImpExporterClass(QStringLiteral("Journal_OP_Bewegung")), TConfMKImpexpJournalOPBewegung::StaticClass());
    EXPECT_EQ(FindConfMKImpExporterClass(QStringLiteral("Journal_OP_Header")), TConfMKImpexpJournalOPHeader::StaticClass());
}

} // namespace

namespace {

// A line of the booking file's standard layout: the record kind, then the values under the field
// names of the shipped format of the import/exporter.
QString standardZeile(const char* satzart, const char* impExporter, const std::map<QString, QString>& werte)
{
    const TBaseImpExpFormat* f = FindImpExpFormat(QString::fromLatin1(impExporter), QStringLiteral("STD_Format"));
    EXPECT_NE(f, nullptr) << impExporter;
    QStringList felder;
    if (f)
        for (const auto& c : f->FormatFieldInfoList) {
            const auto w = werte.find(c->FieldName);
            felder << (c->DummyField ? QString::fromLatin1(satzart) : w == werte.end() ? QString() : w->second);
        }
    return felder.join(u';');
}

} // namespace

// The standard layout read as the second journal dialog reads it: the open-item line below a
// journal line gives its item number, date and terms, its cost lines split the revenue; a cost
// line whose cost centre does not exist, or cost lines that do not add up to the revenue, refuse
// their voucher with every line of it, and nothing of that voucher is posted.
TEST_F(JournalBewegungen, LinesOfTheStandardLayoutPostTheirItemAndCostLinesAndARefusedOneRefusesItsVoucher)
{
    std::unique_ptr<TImpExporterFormatList> fm = TfmImpExporter::CreateImpExpFormatList(QCoreApplication::applicationDirPath() + QStringLiteral("/ImpExpFm.cfg"));
    fm->RegisterAll();
    const auto weg = qScopeGuard([&] { fm->UnregisterAll(); });
    koreVerteilung(erloes, {"100"});
    const QString erl = KontoWoPBID(erloes)->LKtonr().trimmed();
    auto journal = [&](const char* nr, const char* brutto) {
        return standardZeile("Journal", "JOURNALZEILE_BUCHUNGSDATEI",
                             {{"_Belegdatum", "01.03.2024"}, {"_Belegart", "AR"}, {"_Belegnummer", nr}, {"_Beleg_ID", nr}, {"_Brutto", brutto},
                              {"_Mwst_Prozent", "0"}, {"Buchungstext", "Import"}, {"_Soll_Konto", kunde}, {"_Haben_Konto", erl}});
    };
    auto kore = [&](const char* kst, const char* betrag) {
        return standardZeile("Kore-Journal", "JOURNAL_KORE_BEWEGUNG",
                             {{"Zuordnung", "F"}, {"FuerSollBewegung", "False"}, {"Kostenstelle", kst}, {"Kostenart.Code", "KA1"}, {"Betrag", betrag}});
    };
    const QStringList beleg1 {journal("R1", "120,00"),
                              standardZeile("OP-Journal", "JOURNAL_OP_BEWEGUNG",
                                            {{"FuerSollBewegung", "True"}, {"OPHeader.OP_Nummer", "R-7"}, {"OPHeader.OP_Datum", "05.03.2024"},
                                             {"OPHeader.Nettotage", "21"}}),
                              kore("K2", "30,00"), kore("K3", "90,00")};
    const QStringList beleg2 {journal("R2", "50,00"), kore("KX", "50,00")};
    const QStringList beleg3 {journal("R3", "60,00"), kore("K2", "30,00"), kore("K3", "20,00")};
    auto stdFormat = [](const char* impExporter) { return FindImpExpFormat(QString::fromLatin1(impExporter), QStringLiteral("STD_Format")); };
    const QStringList abgelehnt = TKonfigurierterImport::Importieren((beleg1 + beleg2 + beleg3).join(QStringLiteral("\r\n")).toLatin1() + "\r\n",
                                                                     {{QStringLiteral("Journal"), 1, stdFormat("JOURNALZEILE_BUCHUNGSDATEI")},
                                                                      {QStringLiteral("OP-Journal"), 2, stdFormat("JOURNAL_OP_BEWEGUNG")},
                                                                      {QStringLiteral("Kore-Journal"), 2, stdFormat("JOURNAL_KORE_BEWEGUNG")}});
    EXPECT_EQ(abgelehnt, beleg2 + beleg3) << meldungen().toStdString();
    EXPECT_EQ(JournalKoepfe().size(), 1u) << meldungen().toStdString();
    EXPECT_EQ(saldo(kundeKto), C("120.00"));
    EXPECT_EQ(saldo(erloes), -C("120.00"));
    const auto [anzahl, op] = offenerPosten(kundeKto, QStringLiteral("R-7"));
    ASSERT_EQ(anzahl, 1) << meldungen().toStdString();
    EXPECT_EQ(op->LOP_Datum().ToDate(), QDate(2024, 3, 5));
    EXPECT_EQ(op->fNettotage, 21);
    EXPECT_EQ(op->LSummeOffen()->LBetragInland(), C("120.00"));
    EXPECT_EQ(offenerPosten(kundeKto, QStringLiteral("R2")).first + offenerPosten(kundeKto, QStringLiteral("R3")).first, 0);
    EXPECT_EQ(meldungen().count(QStringLiteral("Kostenstelle KX nicht gefunden")), 1) << meldungen().toStdString();
    // The revenue's cost movements: 30.00 on K2 and 90.00 on K3, none on the account's K1.
    std::map<QString, Currency> kosten;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        kosten[k.LKst_Code().trimmed()] += Currency(k.fBetrag);
    EXPECT_EQ(kosten, (std::map<QString, Currency> {{QStringLiteral("K2"), -C("30.00")}, {QStringLiteral("K3"), -C("90.00")}})) << meldungen().toStdString();
}
