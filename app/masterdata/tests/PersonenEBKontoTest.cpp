// The collective accounts of a customer account per fiscal year, as the address form opens them:
// the list shows each year's collective account; changing one year's account is refused for an
// account with postings or an opening balance, and once saved the year's balances and the
// collective-account twins of that year's movements stand on the new account, other years untouched.

#include "StammFenster.h"

#include "app/masterdata/FPersonenEBKonto.h"
#include "app/services/AfterTransaction.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "tests/MandantTestDb.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace {

using stammtest::StammFenster;

// Checks what happens when a customer's collective account is changed for one fiscal year. SetUp
// builds two years, five ledger accounts that differ in postings, opening balance and use, and
// three customer invoices, each with a twin movement on the old collective account. aendern opens
// the list, enters the year 2024 and passes its form to a driver; sammelVon and kontoVon then read
// the stored result. The ledger ids and the account ids are different numbers, and the tests
// compare each result with its own kind.
class PersonenEBKonto : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        // Registered before any data is changed; TearDown takes it back after checking that no
        // work is left in the queue.
        GlbAfterTransactionMgr().RegisterDBChangeNotification();
        eur = MandantMitEuro(quelle);
        j2023 = jahr(2023);
        j2024 = jahr(2024);
        // Sachkonto returns the ledger account's id and writes the id of the matching account row
        // through the pointer. Year balances refer to the first (alt), movements to the second
        // (altKonto).
        alt = Sachkonto("2000", &altKonto);
        neu = Sachkonto("2010", &neuKonto);
        gebucht = Sachkonto("2020", &gebuchtKonto);
        mitEB = Sachkonto("2030", &mitEBKonto);
        anderesSam = Sachkonto("2040", &anderesSamKonto);
        kunde = qktest::MandantTestDb::Insert<TBaseKonto>([](TBaseKonto& k) {
                    k.SKtonr(QStringLiteral("10001"));
                    k.SKontoart_Nr(kaKundenkonto);
                })->fID;
        // Both years start on account 2000, so a change made for 2024 can be told from one that
        // also reaches 2023.
        for (int32_t j : {j2023, j2024})
            jahresSaldo(kunde, j, alt, 0);
        // another customer whose collective account is 2040, which has postings of its own
        const int32_t andererKunde = qktest::MandantTestDb::Insert<TBaseKonto>([](TBaseKonto& k) {
                                         k.SKtonr(QStringLiteral("10002"));
                                         k.SKontoart_Nr(kaKundenkonto);
                                     })->fID;
        // This assignment is what sets 2040 apart from 2020: both have postings, but 2040 already
        // serves another customer as collective account.
        jahresSaldo(andererKunde, j2024, anderesSam, 0);
        // The opening balance of 50 lies in 2023 although the form changes 2024, and account 2030
        // is still refused.
        jahresSaldo(mitEBKonto, j2023, 0, 50);
        // One posting of its own on 2020 is enough for the refusal.
        bewegung(gebuchtKonto, tag(2024, 2, 1), 0, false);
        bewegung(anderesSamKonto, tag(2024, 2, 1), 0, false);
        // the customer's invoices of both years, each with its twin on the collective account
        for (TDateTime d : {tag(2023, 5, 1), tag(2024, 1, 1), tag(2024, 12, 31)}) {
            const int32_t k = kopf(d);
            const int32_t zeile = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& z) { z.fJouHead_ID = k; })->fID;
            // Customer movement and twin share voucher and line; that common line is what connects
            // them.
            bewegung(kunde, d, zeile, false, k);
            zwillinge.push_back(bewegung(altKonto, d, zeile, true, k));
        }
    }
    void TearDown() override
    {
        // Anything still queued here would mean that a change was saved but its follow-up work did
        // not run.
        EXPECT_EQ(GlbAfterTransactionMgr().QueuedCount(), 0);
        // Unregistering and freeing come before the base teardown, because they concern the client
        // that it takes away.
        GlbAfterTransactionMgr().UnRegisterDBChangeNotification();
        FreeMandantInland();
        // the currencies read for the movements belong to this client
        ClearWehSnapshotList();
        StammFenster::TearDown();
    }
    static TDateTime tag(int j, int m, int t) { return TDateTime::EncodeDate(j, m, t); }
    static int32_t jahr(int j)
    {
        return qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([&](TBaseBuchungsjahr& r) {
                   r.SVon_Datum(tag(j, 1, 1));
                   r.SBis_Datum(tag(j, 12, 31));
               })->fID;
    }
    // One year's balance row of an account. A sammel of 0 means no collective account; the opening
    // balance is set in both amount fields alike.
    static void jahresSaldo(int32_t konto, int32_t jahr, int32_t sammel, int eb)
    {
        qktest::MandantTestDb::Insert<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) {
            s.fKonto_ID = konto;
            s.fBuchungsjahr_ID = jahr;
            s.fPers_EBKonto_ID = sammel;
            s.fEB = s.fEB_Euro = Currency(eb);
        });
    }
    static int32_t kopf(TDateTime d)
    {
        return qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                   h.SBelegdatum(d);
                   h.SJournalart_Nr(jaFibu);
               })->fID;
    }
    // A movement on a voucher of its own, or on the line zeile of the voucher kopfID.
    int32_t bewegung(int32_t konto, TDateTime d, int32_t zeile, bool zwilling, int32_t kopfID = 0)
    {
        // A kopfID of 0 makes the movement create its own voucher. A twin differs from the
        // customer's movement in account kind and posting type, and otherwise carries the same
        // data.
        return qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) {
                   b.fJouHead_ID = kopfID ? kopfID : kopf(d);
                   // The voucher number is derived from the voucher id, so voucher 7 gets "R7" and
                   // both movements on it share that number.
                   b.SBelegnummer_Alt(QStringLiteral("R%1").arg(b.fJouHead_ID));
                   b.fJouZeile_ID = zeile;
                   b.fKonto_ID = konto;
                   b.fWaehrung_1_ID = eur;
                   b.SKontoart_Nr(zwilling ? kaSachkonto : kaKundenkonto);
                   b.SBuchungstyp_Nr(zwilling ? btPersonen : btHaupt);
                   b.fSollbuchung = true;
                   b.SBelegdatum(d);
                   b.SJournalart_Nr(jaFibu);
               })->fID;
    }
    // Returns the ledger id stored for the year, or -1 when the year has no row. 0 is a possible
    // stored value meaning no account, so it could not serve as the sign for a missing row.
    static int32_t sammelVon(int32_t konto, int32_t jahr)
    {
        TBaseSaldoJahr s;
        s.GetPB()->SetStatusFilter({4});
        s.SetKeyNach_Konto(konto, jahr, 0);
        s.GetPB()->Curr();
        return s.GetPB()->status() == 0 ? int32_t(s.fPers_EBKonto_ID) : -1;
    }
    // Returns the account id a movement stands on, to be compared with altKonto or neuKonto and
    // not with alt or neu; -1 means the movement was not found.
    static int32_t kontoVon(int32_t bewegung)
    {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyID(bewegung);
        b.GetPB()->Curr();
        return b.GetPB()->status() == 0 ? int32_t(b.fKonto_ID) : -1;
    }
    // The list of the customer's collective accounts; in it the year of 2024 opened with Enter,
    // its form worked by driver.
    void aendern(const std::function<void(TfmPersonenEBKontoD*)>& driver, QStringList* zeilen = nullptr)
    {
        ui.services.ExpectModal(QStringLiteral("fmPersonenEBKontoB"), [&](TFormBase* f) {
            auto* b = static_cast<TfmPersonenEBKontoB*>(f);
            // The rows are collected before anything is changed, as "year account" with one blank
            // between them.
            if (zeilen)
                for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
                    *zeilen << b->lvData->topLevelItem(i)->text(0).trimmed() + u' ' + b->lvData->topLevelItem(i)->text(1).trimmed();
            // one order only, named after what the list shows
            QStringList ordnungen;
            for (QAction* a : b->IndexMenu()->actions())
                if (!a->isSeparator() && a->isVisible())
                    ordnungen << a->text();
            EXPECT_EQ(ordnungen, QStringList {QStringLiteral("Sammelkonten")});
            // The years come from the fiscal years, so rows can be changed here but neither added
            // nor removed.
            EXPECT_FALSE(b->nbNeu->isEnabled());
            EXPECT_FALSE(b->nbLoeschen->isEnabled());
            // The row is found by its text, so the order of the years in the list does not matter.
            for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
                if (b->lvData->topLevelItem(i)->text(0).contains(QStringLiteral("2024")))
                    b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
            // Registered before Enter is pressed, because the form opens within that key press.
            ui.services.ExpectModal(QStringLiteral("fmPersonenEBKontoD"), [&](TFormBase* df) {
                auto* d = static_cast<TfmPersonenEBKontoD*>(df);
                EXPECT_TRUE(d->edBuchungsjahr->text().contains(QStringLiteral("2024")));
                EXPECT_EQ(d->edPersSamKonto->text().trimmed(), QStringLiteral("2000")) << "the year's account as read";
                driver(d);
            });
            Taste(b->lvData, Qt::Key_Return);
            QApplication::processEvents();
            // Closes the list again; without this the call that opened it would not return.
            Taste(b->lvData, Qt::Key_Escape);
        });
        // The customer is read fresh on each call, so the list gets the account as it is stored
        // now.
        TKonto k;
        k.SetKeyKonto_ID(kunde);
        k.GetPB()->Curr();
        PersonensammelkontenZeigen(main, &k);
        QApplication::processEvents();
    }

    TMandantInlandDatenbank quelle;
    // Ids of ledger accounts, as the year balances store them; the fields ending in Konto below
    // hold the account rows that movements refer to.
    int32_t eur = 0, j2023 = 0, j2024 = 0, kunde = 0;
    int32_t alt = 0, neu = 0, gebucht = 0, mitEB = 0, anderesSam = 0;
    int32_t altKonto = 0, neuKonto = 0, gebuchtKonto = 0, mitEBKonto = 0, anderesSamKonto = 0;
    // Twins in the order of their dates: May 2023, 1 January 2024, 31 December 2024.
    std::vector<int32_t> zwillinge;
};

TEST_F(PersonenEBKonto, ANewCollectiveAccountTakesTheYearsBalancesAndTwinMovements)
{
    QStringList zeilen;
    aendern(
        [&](TfmPersonenEBKontoD* d) {
            FeldTippe(d->edPersSamKonto, QStringLiteral("2010"));
            Ok();
            QApplication::processEvents();
        },
        &zeilen);
    // One row for each of the two years. The size is asserted first, since an empty list would
    // pass the loop below unnoticed.
    ASSERT_EQ(zeilen.size(), 2) << zeilen.join(u'|').toStdString();
    for (const QString& z : zeilen)
        EXPECT_TRUE(z.endsWith(QStringLiteral(" 2000"))) << z.toStdString();
    // The year's balance row holds the ledger id, so it is compared with neu; the twins further
    // down hold account ids and are compared with neuKonto.
    EXPECT_EQ(sammelVon(kunde, j2024), neu);
    EXPECT_EQ(sammelVon(kunde, j2023), alt) << "another year keeps its account";
    EXPECT_EQ(kontoVon(zwillinge[0]), altKonto) << "the twin of 2023";
    EXPECT_EQ(kontoVon(zwillinge[1]), neuKonto) << "the year's first day";
    EXPECT_EQ(kontoVon(zwillinge[2]), neuKonto) << "the year's last day";
}

TEST_F(PersonenEBKonto, RefusedAccountsAreNamedAndChangeNothing)
{
    // One reason for refusal per row: 2020 has a posting, 2030 an opening balance, and the empty
    // text names no account at all.
    const struct {
        const char* konto;
        const char* meldung;
    } faelle[] = {
        {"2020", "dürfen keine Buchungen vorhanden sein!"},
        {"2030", "muss der EB 0,00 sein!"},
        {"", "Personensammelkonto darf nicht leer sein!"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.konto);
        // The list and the form are opened anew for each case, so a refused entry cannot carry
        // over into the next one.
        aendern([&](TfmPersonenEBKontoD* d) {
            FeldTippe(d->edPersSamKonto, QString::fromLatin1(f.konto));
            // The expected text is a fragment of the message and is registered before OK, which
            // brings the message up.
            ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
            Ok();
            QApplication::processEvents();
            EXPECT_TRUE(d->isVisible()) << "the form stays open";
            // leaving without saving
            ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
            d->nbCancel->click();
        });
        // Both places are checked, the year's balance row and a twin of 2024, because a successful
        // change would move both.
        EXPECT_EQ(sammelVon(kunde, j2024), alt);
        EXPECT_EQ(kontoVon(zwillinge[1]), altKonto);
    }
    // the account already assigned saves nothing
    aendern([&](TfmPersonenEBKontoD* d) {
        // The field is focused but not edited. OK must then go through with no message, as none is
        // expected here.
        Fokus(d->edPersSamKonto);
        Ok();
        QApplication::processEvents();
    });
    EXPECT_EQ(sammelVon(kunde, j2024), alt);
}

TEST_F(PersonenEBKonto, AnAccountThatIsACollectiveAccountAlreadySkipsTheChecks)
{
    aendern([&](TfmPersonenEBKontoD* d) {
        // 2040 has a posting just like 2020, which was refused. It is accepted because another
        // customer already uses it as collective account in 2024.
        FeldTippe(d->edPersSamKonto, QStringLiteral("2040"));
        Ok();
        QApplication::processEvents();
    });
    EXPECT_EQ(sammelVon(kunde, j2024), anderesSam);
    EXPECT_EQ(kontoVon(zwillinge[2]), anderesSamKonto);
    // The twin of 2023 stays on 2000 here as well, so skipping the checks does not widen the
    // change beyond the year.
    EXPECT_EQ(kontoVon(zwillinge[0]), altKonto);
}

} // namespace
