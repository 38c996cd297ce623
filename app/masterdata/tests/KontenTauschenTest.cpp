// The account swap opened from the main menu with keys: the first account's movements of the
// fiscal year go to the second account and the second's to the first, their amounts moving with
// them between the balances; movements outside the year stay; refused input is named; a failure
// swaps nothing at all.

#include "StammFenster.h"

#include "app/masterdata/FKontenTauschen.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/services/SharedMandantKl.h"
#include "tests/MandantTestDb.h"

#include <QtWidgets/QPushButton>

#include <map>
#include <memory>

namespace {

using stammtest::StammFenster;
using stammtest::kJa;
using stammtest::kNein;

// Sets up a client with a stored fiscal year 2024 and three ledger accounts, then swaps accounts
// either through the window or by calling KontenTauschen directly. Movements are inserted straight
// into the table, without touching any month balance, so whatever balance exists afterwards was
// written by the swap itself. The tests read back the account of each movement and the sum of the
// month balances. The year object is owned by the fixture but also reachable through a global
// pointer, which makes the order of teardown matter.
class KontenTauschFenster : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        eur = MandantMitEuro(quelle);
        // The month balances belong to the stored fiscal year of their month.
        jahr = std::make_unique<TBuchungsjahr>();
        // The inserted record supplies the ID, while the object in memory gets the same dates set
        // again, so both describe one year.
        jahr->fID = qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([&](TBaseBuchungsjahr& j) {
                       j.SVon_Datum(tag(2024, 1, 1));
                       j.SBis_Datum(tag(2024, 12, 31));
                   })->fID;
        jahr->SVon_Datum(tag(2024, 1, 1));
        jahr->SBis_Datum(tag(2024, 12, 31));
        // The global only borrows the object; jahr keeps the ownership.
        AktBuchungsJahr = jahr.get();
        Sachkonto("2000", &bank);
        Sachkonto("4000", &erloes);
        Sachkonto("4100", &leer);
    }
    void TearDown() override
    {
        // The window is closed and its pending events are handled while the fiscal year and the
        // databases still exist.
        if (auto* d = dialog())
            d->close();
        QApplication::processEvents();
        // Cleared before the object is freed, so the global never points to a destroyed year.
        AktBuchungsJahr = nullptr;
        jahr.reset(); // its table closes with the client's databases
        FreeMandantInland();
        ClearWehSnapshotList();
        StammFenster::TearDown();
    }
    static TDateTime tag(int j, int m, int t) { return TDateTime::EncodeDate(j, m, t); }

    // One movement on the account, debit or credit, dated datum, on a voucher of its own.
    int32_t bewegung(int32_t konto, TDateTime datum, bool soll, int betrag)
    {
        // Gives each movement its own voucher number, across all tests of the process.
        static int laufend = 0;
        const QString nr = QStringLiteral("B%1").arg(++laufend);
        // The voucher header comes first, because the movement refers to it by ID.
        const int32_t kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                                 h.SBelegnummer_Alt(nr);
                                 h.SBelegdatum(datum);
                                 h.SJournalart_Nr(jaFibu);
                             })->fID;
        return qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) {
                   b.fJouHead_ID = kopf;
                   b.SBelegnummer_Alt(nr);
                   b.fKonto_ID = konto;
                   b.fWaehrung_1_ID = eur;
                   b.SKontoart_Nr(kaSachkonto);
                   b.fSollbuchung = soll;
                   b.SBelegdatum(datum);
                   b.SJournalart_Nr(jaFibu);
                   // The amount stays positive for both sides; fSollbuchung alone tells debit from
                   // credit. All three fields take the same figure.
                   b.fNetto_KB = b.fNetto_KB_Euro = b.fNetto_KB_Fremd = Currency(betrag);
               })->fID;
    }
    static int32_t kontoVon(int32_t id)
    {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyID(id);
        b.GetPB()->Curr();
        // A movement that can't be read gives -1, so a lost record fails the comparison instead of
        // passing as some account.
        return b.GetPB()->status() == 0 ? int32_t(b.fKonto_ID) : -1;
    }
    // Debit minus credit of the account's month balances, by account.
    static std::map<int32_t, Currency> salden()
    {
        // Only accounts with at least one balance record get an entry. An empty map therefore
        // means that no balance was written at all, which is stricter than a sum of zero.
        std::map<int32_t, Currency> s;
        TBaseSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            s[m.fKonto_ID] += Currency(m.fSoll_Umsatz) - Currency(m.fHaben_Umsatz);
        return s;
    }
    static TfmKontenTauschen* dialog()
    {
        // Returns the first open window of this kind, or null if there is none; TearDown uses that
        // to see whether anything needs closing.
        const auto offen = Werkzeugfenster<TfmKontenTauschen>();
        return offen.empty() ? nullptr : offen.front();
    }
    TfmKontenTauschen* oeffnen() { return WerkzeugOeffnen<TfmKontenTauschen>("miKontentauschen"); }

    TMandantInlandDatenbank quelle;
    std::unique_ptr<TBuchungsjahr> jahr;
    int32_t eur = 0, bank = 0, erloes = 0, leer = 0;
};

// Names the bounds of the fiscal year and both accounts in the order of the fields, so a match
// also shows that the window took over the right input.
const QString kTauschFrage = QStringLiteral("Sollen die Kontobewegungen von 01.01.2024 - 31.12.2024 der Konten 2000 und 4000 getauscht werden?");

TEST_F(KontenTauschFenster, TheYearsMovementsChangeAccountsAndTheirAmountsMoveWithThem)
{
    // The dates sit on both edges of the year: 1 January and 31 December 2024 belong to it, the
    // days just before and after do not.
    const int32_t bankErster = bewegung(bank, tag(2024, 1, 1), true, 100);
    const int32_t bankLetzter = bewegung(bank, tag(2024, 12, 31), false, 30);
    const int32_t bankVorjahr = bewegung(bank, tag(2023, 12, 31), true, 7);
    const int32_t bankFolgejahr = bewegung(bank, tag(2025, 1, 1), true, 9);
    const int32_t erloesMitte = bewegung(erloes, tag(2024, 6, 15), false, 70);

    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("KontenTauschen")));
    EXPECT_EQ(d->nbOk->text(), QStringLiteral("nbOK"));
    FeldTippe(d->edKonto1, QStringLiteral("2000"));
    FeldTippe(d->edKonto2, QStringLiteral("4000"));

    // No swaps nothing.
    ui.services.ExpectMessage(kTauschFrage, kNein);
    Ok();
    QApplication::processEvents();
    // Nothing pending means the question really was asked; without this check, a swap that never
    // started would look like a refused one.
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(kontoVon(bankErster), bank);
    EXPECT_TRUE(salden().empty()) << "no balance written";

    // Puts the focus back into the window after the question, before confirming again.
    Fokus(d->edKonto2);
    ui.services.ExpectMessage(kTauschFrage, kJa);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(d->isVisible()) << "the window stays open";
    const struct {
        int32_t id;
        int32_t konto;
        const char* warum;
    } faelle[] = {
        {bankErster, erloes, "the first day of the year"},
        {bankLetzter, erloes, "the last day of the year"},
        {erloesMitte, bank, "the second account's movement goes to the first"},
        {bankVorjahr, bank, "before the year"},
        {bankFolgejahr, bank, "the first day of the next year"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(kontoVon(f.id), f.konto) << f.warum;
    // The planted movements carried no balance: each account lost what left it and gained what came.
    const auto s = salden();
    // The bank account loses a debit of 100 and a credit of 30 and gains a credit of 70: -100 + 30
    // - 70 = -140. The other account ends at +140. The 7 and 9 from outside the year appear in
    // neither sum.
    EXPECT_EQ(s.count(bank) ? s.at(bank) : Currency(), Currency(-100 + 30 - 70));
    EXPECT_EQ(s.count(erloes) ? s.at(erloes) : Currency(), Currency(100 - 30 + 70));

    // The menu entry brings the open window to the front instead of a second one.
    FMainFibuModulBefehle().value(QStringLiteral("miKontentauschen"))(main);
    QApplication::processEvents();
    EXPECT_EQ(Werkzeugfenster<TfmKontenTauschen>().size(), 1u);
}

TEST_F(KontenTauschFenster, AnAccountWithoutMovementsStillTakesItsPartnersMovements)
{
    const int32_t b1 = bewegung(bank, tag(2024, 3, 1), true, 10);
    const int32_t b2 = bewegung(bank, tag(2024, 4, 1), false, 4);
    // First account, second account, first day and last day, both days included.
    TKontenTausch auftrag {bank, leer, tag(2024, 1, 1), tag(2024, 12, 31)};
    // The result counts moved movements of both accounts together: two from the bank, none from
    // the empty account.
    EXPECT_EQ(KontenTauschen(auftrag), 2);
    EXPECT_EQ(kontoVon(b1), leer);
    EXPECT_EQ(kontoVon(b2), leer);
    // Back again: the balances of both accounts end where they started.
    EXPECT_EQ(KontenTauschen(auftrag), 2);
    EXPECT_EQ(kontoVon(b1), bank);
    const auto s = salden();
    // A balance that returned to zero may be a record with equal sides or no record; both read as
    // zero here. In between, debit 10 and credit 4 had put -6 on the bank and +6 on its partner.
    EXPECT_EQ(s.count(bank) ? s.at(bank) : Currency(), Currency());
    EXPECT_EQ(s.count(leer) ? s.at(leer) : Currency(), Currency());
}

TEST_F(KontenTauschFenster, RefusedInputIsNamedAndSwapsNothing)
{
    const int32_t b = bewegung(bank, tag(2024, 3, 1), true, 10);
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    const struct {
        const char* konto1;
        const char* konto2;
        // Tells which field must hold the focus after the message: the empty one, or the second if
        // both accounts are equal.
        bool zweitesFeld;
        bool suche; // an unknown number opens the account search, which is cancelled
        const char* meldung;
    } faelle[] = {
        {"", "4000", false, false, "Konto darf nicht leer sein!"},
        {"2000", "", true, false, "Konto darf nicht leer sein!"},
        {"2000", "9999", true, true, "Konto darf nicht leer sein!"},
        {"2000", "2000", true, false, "Bitte zwei verschiedene Konten angeben!"},
    };
    // All rows run in the same window, so each one also shows that the refusal before it left the
    // window usable.
    for (const auto& f : faelle) {
        FeldTippe(d->edKonto1, QString::fromLatin1(f.konto1));
        // The search has to be expected before the number is typed, because it opens during the
        // input and not on OK.
        if (f.suche)
            ui.services.ExpectModal("fmKontoSucheB", [](TFormBase* s) { s->SetModalResult(mrCancel); });
        FeldTippe(d->edKonto2, QString::fromLatin1(f.konto2));
        // Checked before OK, so the search is known to have been opened by the typing itself.
        EXPECT_EQ(ui.services.Pending(), 0) << f.meldung;
        if (f.suche)
            EXPECT_TRUE(d->edKonto2->text().trimmed().isEmpty()) << "a number chosen nowhere is cleared";
        if (f.suche)
            Fokus(d->edKonto1); // back in the window after the search closed
        // The unknown number 9999 was cleared by the cancelled search, so it gets the same message
        // as a field left empty.
        ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << f.meldung;
        EXPECT_EQ(QApplication::focusWidget(), f.zweitesFeld ? d->edKonto2 : d->edKonto1) << f.meldung;
    }
    EXPECT_EQ(kontoVon(b), bank);
    EXPECT_TRUE(salden().empty());
}

TEST_F(KontenTauschFenster, AFailureInTheSecondListLeavesNothingHalfSwapped)
{
    const int32_t b = bewegung(bank, tag(2024, 3, 1), true, 10);
    const int32_t e = bewegung(erloes, tag(2024, 3, 2), false, 10);
    const int32_t e2 = bewegung(erloes, tag(2024, 3, 3), false, 5);
    TKontenTausch auftrag {bank, erloes, tag(2024, 1, 1), tag(2024, 12, 31)};
    QString fehler;
    try {
        // The callback reports the list and the position within it. Throwing at the second list
        // makes the failure come in the middle of the swap, when a plain stop would leave one side
        // moved.
        KontenTauschen(auftrag, [](int liste, int pos, int) {
            if (liste == 2 && pos == 1)
                throw Exception(QStringLiteral("Testfehler"));
        });
    } catch (const Exception& ex) {
        // If nothing is thrown the text stays empty and the checks below fail. The error arrives
        // wrapped: a fixed opening, with the original message at the end.
        fehler = ex.Message();
    }
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Konten tauschen abgebrochen, es wurde keine Kontobewegung geändert:")))
        << fehler.toStdString();
    EXPECT_TRUE(fehler.endsWith(QStringLiteral("Testfehler"))) << fehler.toStdString();
    for (auto [id, konto] : {std::pair {b, bank}, std::pair {e, erloes}, std::pair {e2, erloes}})
        EXPECT_EQ(kontoVon(id), konto) << "movement " << id;
    EXPECT_TRUE(salden().empty()) << "no balance kept of the rolled-back moves";
}

} // namespace
