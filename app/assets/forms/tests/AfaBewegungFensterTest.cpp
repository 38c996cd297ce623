// The purchase of an asset taken from the books: the movement search of the asset's window with
// the movements it offers, taking over the chosen one (with a question before a different value is
// replaced and the cash discount taken off), and the movement booking entry hands over.

#include "app/assets/tests/AfaFixture.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"

#include "app/booking/dialog/FBuchenDQuick.h"
#include "app/kore/FKontoBewegungB.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"
#include "tests/MandantTestDb.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <map>
#include <set>

namespace {

// Gives each test an asset account, its counter-accounts and a voucher type, and has the helpers
// that write vouchers and drive the windows. A test calls belege() first, then verknuepfteAnlage()
// if an asset shall already own one of the movements, then opens a window. Windows and messages
// are announced to ui.services before the key or call that brings them up, because the window's
// code runs inside that key or call.
class AfaBewegungFenster : public AfaAnlagenFensterFixture {
protected:
    void SetUp() override
    {
        AfaAnlagenFensterFixture::SetUp();
        // A failed ASSERT in the base leaves just the base's SetUp(), so this one has to stop by
        // itself before it uses accounts that may not exist.
        if (HasFatalFailure())
            return;
        belegart = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
                       b.fCode = 4;
                       b.SBezeichnung(QStringLiteral("ER"));
                   })->fID;
        // Movements point to the record kontoVon() finds for a general ledger account, not to the
        // ledger account itself, so both ids are in use: anlagenKonto and afaSach for the ledger
        // record, anlage and afa for the movements.
        anlage = kontoVon(anlagenKonto);
        huber = lieferant("33001", "Maschinenbau Huber", "Werkgasse 4");
        bank = konto("2800");
        kundeKto = kunde("20001", sachkonto("2000"));
        // The asset account's depreciation goes to 7000: its movements are no purchases.
        afaSach = sachkonto("7000");
        afa = kontoVon(afaSach);
        // The ledger account is read by its key before one field is changed and written back, so
        // that the update keeps what the base fixture put into the other fields.
        TSachkonto sk;
        sk.SetKeyID(anlagenKonto);
        sk.GetPB()->Curr();
        sk.fAfa_AbschrSachkto_ID = afaSach;
        sk.GetPB()->Update();
        ASSERT_EQ(sk.GetPB()->status(), 0);
    }

    // The ids of one voucher: its header, the debit movement on the asset account and the credit
    // movement on the counter-account. The search offers the debit one, while open items are tied
    // to the credit one. Zero stands for not written yet.
    struct Beleg {
        int32_t kopf = 0, kb = 0, gegen = 0;
    };

    // Writes one side of an entry, so a balanced line needs two calls with the same amount and
    // opposite `soll`. The amount goes into all three currency fields and the tax is zero, which
    // makes net and gross equal. `art` has to fit the account given in `konto`.
    int32_t bewegung(int32_t kopf, int32_t zeile, int32_t konto, TKontoart art, bool soll, TDateTime d, const char* netto,
                     TMwstart mwst = maKeine)
    {
        return qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& m) {
                   m.fJouHead_ID = kopf;
                   m.fJouZeile_ID = zeile;
                   m.fSollbuchung = soll;
                   m.SBuchungstyp_Nr(btHaupt);
                   m.fKonto_ID = konto;
                   m.SKontoart_Nr(art);
                   m.SBelegdatum(d);
                   m.SBetragstyp_Nr(btBrutto);
                   m.SWaehrung_Auto_Nr(aeNicht);
                   m.fWaehrung_1_ID = eur;
                   m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = C(netto);
                   m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C("0");
                   m.SMwst_Art_Nr(mwst);
               })->fID;
    }
    // Writes a voucher header with type, year, date and number. A date in 2023 goes to that fiscal
    // year and every other date to 2024, so new test data should stay within these two years.
    int32_t kopf(const char* nr, TDateTime d)
    {
        return qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                   h.fBelegart_ID = belegart;
                   h.fBuchungsjahr_ID = d.ToDate().year() == 2023 ? j2023 : j2024;
                   h.SBelegdatum(d);
                   JournalBelegnummerSchreiben(h, QString::fromLatin1(nr));
               })->fID;
    }
    // `sort` places the line within its voucher, which matters where one line is looked up as the
    // successor of another. The text is read as UTF-8 because some of the descriptions contain
    // umlauts.
    static int32_t zeile(int32_t kopf, int sort, const char* text)
    {
        return qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& z) {
                   z.fJouHead_ID = kopf;
                   z.fhauptZeileSort = sort;
                   z.SBuchungstext(QString::fromUtf8(text));
               })->fID;
    }

    // An entry of one line: the asset account in debit against `gegen` in credit.
    Beleg einkauf(const char* nr, TDateTime d, const char* text, int32_t gegen, TKontoart art, const char* netto, const char* barcode)
    {
        // The header is written first, since the line and both movements carry its id.
        Beleg b;
        b.kopf = kopf(nr, d);
        {
            // The barcode is added to the stored header in a second step: read by key, changed,
            // updated. An empty string leaves the voucher without an external number, as with R3
            // to R8.
            TBaseJournalHeader h;
            h.SetKeyID(b.kopf);
            h.GetPB()->Curr();
            h.SExterneUID(QString::fromLatin1(barcode));
            h.GetPB()->Update();
        }
        const int32_t z = zeile(b.kopf, 1, text);
        // The text of this line is what the asset's window later takes over as the description,
        // and the amount of this movement is its starting point for the acquisition value.
        b.kb = bewegung(b.kopf, z, anlage, kaSachkonto, true, d, netto);
        b.gegen = bewegung(b.kopf, z, gegen, art, false, d, netto);
        return b;
    }

    // Adds a row to an open item. A `kb` of 0 means that the row belongs to no account movement,
    // as with the payment and the discount of R1.
    int32_t opBewegung(int32_t op, int32_t kb, TBuchvorgang bv, const char* betrag)
    {
        return qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& o) {
                   o.fOPHeader_ID = op;
                   // A running number over the whole fixture gives each row its own value, also
                   // across different open items.
                   o.fFindIt = ++findIt;
                   o.fKontoBew_ID = kb;
                   o.SBuchvorgang_Nr(bv);
                   o.SZahlungsstatus_Nr(zsGebucht);
                   o.SWaehrung_Auto_Nr(aeNicht);
                   o.fWaehrung_1_ID = eur;
                   o.fBetrag = o.fBetrag_Euro = o.fBetrag_Fremd = C(betrag);
               })->fID;
    }
    // Creates the item's header with account and number alone. Its rows come from opBewegung(),
    // and its sums stay unset until someone calculates them, as belege() does for R1.
    int32_t offenerPosten(int32_t konto, const char* nr)
    {
        return qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
                   h.fKonto_ID = konto;
                   h.SOP_Nummer(QString::fromLatin1(nr));
               })->fID;
    }

    // The purchases of 2024 on the asset account, each offered or not for another reason, and
    // one of 2023 outside the fiscal year shown.
    void belege()
    {
        // The main case of the tests: supplier, barcode and an invoice of 1,200.00.
        r1 = einkauf("R1", datum(2024, 3, 15), "Drehbank", huber, kaLieferantenkonto, "1200", "ER24000001");
        // R1 was paid with 24.00 cash discount on a payment of 1,176.00.
        const int32_t op = offenerPosten(huber, "R1");
        // The invoice row is tied to the supplier's side of R1, which is how the discount can be
        // found from the purchase. Payment and discount settle it exactly: 1,176.00 + 24.00 =
        // 1,200.00, and 24.00 of 1,200.00 is the 2 % the messages name.
        opBewegung(op, r1.gegen, bvOhneZahlung, "1200");
        opBewegung(op, 0, bvZahlung, "1176");
        opBewegung(op, 0, bvSkonto, "24");
        // The item's sums are kept in its record, as the settlement keeps them.
        TOPHeader h;
        // The rows have to be there before the sums are calculated, and the update has to follow,
        // because the window under test reads the item from the database.
        h.SetKeyID(op);
        h.GetPB()->Curr();
        h.UpdateBezahlt(false, false);
        h.GetPB()->Update();
        ASSERT_EQ(h.GetPB()->status(), 0);
        // Paid straight from the bank account: a purchase without supplier and without open item,
        // so no cash discount comes into play when it is chosen.
        r2 = einkauf("R2", datum(2024, 4, 10), "Regal bar", bank, kaSachkonto, "300", "ER24000002");
        r3 = einkauf("R3", datum(2024, 4, 11), "Rückkauf", kundeKto, kaKundenkonto, "100", "");
        r4 = einkauf("R4", datum(2024, 4, 12), "AfA-Korrektur", afa, kaSachkonto, "50", "");
        r5 = einkauf("R5", datum(2024, 4, 13), "Werkzeug", huber, kaLieferantenkonto, "80", "");
        {
            // The mark sits on the debit movement, the one the search looks at, and not on the
            // header.
            TBaseKontoBewegung kb;
            kb.SetKeyID(r5.kb);
            kb.GetPB()->Curr();
            kb.fKeinAnlagegut = true;
            kb.GetPB()->Update();
        }
        r6 = einkauf("R6", datum(2024, 4, 14), "Stapler", huber, kaLieferantenkonto, "9000", "");
        r7 = einkauf("R7", datum(2024, 4, 15), "Gutschrift", huber, kaLieferantenkonto, "40", "");
        // R7 looks like the other purchases until its supplier side is tied to an open item as a
        // payment. That row alone makes the difference.
        opBewegung(offenerPosten(huber, "R7"), r7.gegen, bvZahlung, "40");
        r8 = einkauf("R8", datum(2024, 4, 16), "Altanlage", huber, kaLieferantenkonto, "60", "");
        // The depreciation posting refers to the whole voucher by its header. R8 is therefore
        // offered in the normal search and missing once all movements are shown.
        qktest::MandantTestDb::Insert<TBaseAfaBuchung>([&](TBaseAfaBuchung& a) { a.fJouHead_ID = r8.kopf; });
        r0 = einkauf("R0", datum(2023, 6, 1), "Vorjahr", huber, kaLieferantenkonto, "70", "");
    }

    // An asset of the register, saved, linked to a movement.
    void verknuepfteAnlage(const char* bezeichnung, const Beleg& b, const char* wert = "1000")
    {
        // The default value of 1,000.00 equals none of the purchases, so a test can tell whether
        // the window kept the asset's own value or took over that of a movement. Header and
        // movement are both linked before the asset is written.
        auto m = neu({wert, datum(2024, 3, 15), datum(2024, 3, 15), aaLinearAnlage, "5"});
        m->Anlagegut()->SBezeichnung1(QString::fromUtf8(bezeichnung));
        m->Anlagegut()->fJouHead_ID = b.kopf;
        m->Anlagegut()->fKontoBew_ID = b.kb;
        m->WriteToDB(true);
    }

    // The list's Insert key in a register that has assets: the asset's window at once.
    void neuesImRegister(TfmAnlagegutB2* b, const std::function<void(TfmAnlagegutBuchen*)>& driver)
    {
        // The driver is captured by value, so the stored callback does not depend on the caller's
        // argument staying alive. The ASSERT in it leaves the callback only, not the test.
        ui.services.ExpectModal(QStringLiteral("fmAnlagegutBuchen"), [driver](TFormBase* f) {
            auto* d = qobject_cast<TfmAnlagegutBuchen*>(f);
            ASSERT_NE(d, nullptr);
            driver(d);
        });
        afaTaste(b->lvData, Qt::Key_Insert);
    }

    // The movements the search's list offers.
    static std::set<int32_t> angeboten(TfmKontoBewegungB* b)
    {
        // The list hands out the record of its selected row, so each row is made current in turn
        // and the last one stays selected. Rows with another kind of record are skipped. As a set,
        // the result says nothing about order or duplicates.
        std::set<int32_t> ids;
        for (int i = 0; i < b->lvData->ItemCount(); ++i) {
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
            if (auto* kb = dynamic_cast<TKontoBewegung*>(b->lvData->GetSelectedRec()))
                ids.insert(kb->fID);
        }
        return ids;
    }
    // Chooses a movement in the search's list with Enter.
    static void waehlen(TfmKontoBewegungB* b, int32_t kb)
    {
        for (int i = 0; i < b->lvData->ItemCount(); ++i) {
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
            auto* r = dynamic_cast<TKontoBewegung*>(b->lvData->GetSelectedRec());
            if (r && r->fID == kb) {
                afaTaste(b->lvData, Qt::Key_Return);
                return;
            }
        }
        // The search is modal, so it is closed with Escape even when the movement is missing. The
        // test then fails with this message instead of waiting in the open window.
        ADD_FAILURE() << "movement " << kb << " is not offered";
        afaTaste(b->lvData, Qt::Key_Escape);
    }
    // F4 in the movement edit opens the search; `driver` works in its list, the messages after
    // it are those of `danach` (question text, answer).
    void suchen(TfmAnlagegutBuchen* d, const std::function<void(TfmKontoBewegungB*)>& driver,
                std::initializer_list<std::pair<QString, int>> danach = {})
    {
        // The movement edit lies on this tab, and a test may have left another one in front.
        d->pcAll->setCurrentWidget(d->tsStammdaten);
        ui.services.ExpectModal(QStringLiteral("fmKontoBewegungB"), [driver](TFormBase* f) {
            auto* b = qobject_cast<TfmKontoBewegungB*>(f);
            ASSERT_NE(b, nullptr);
            driver(b);
        });
        // Announced after the search window, as these messages appear once a movement was chosen.
        // With the default empty list the search has to end without a message.
        for (const auto& [text, antwort] : danach)
            ui.services.ExpectMessage(text, antwort);
        afaTaste(d->edSearchBewegung, Qt::Key_F4);
    }
    static QString skontoText(const char* prozent)
    {
        // The percentage is passed with a comma and three decimals. The comma becomes the
        // separator of the current settings, so "2,000" turns into "2.000" where a point is set,
        // and the test does not depend on the locale.
        return QStringLiteral("Achtung! ") + QString::fromLatin1(prozent).replace(u',', FormatSettings().DecimalSeparator)
               + QStringLiteral("% Skonto wurden abgezogen, es kann zu Rundungsdifferenzen gekommen sein.\r\nKontrollieren Sie bitte den "
                                "Anschaffungswert!");
    }
    static std::unique_ptr<TAnlagegut> anlageMit(const char* bezeichnung)
    {
        // Walks through the stored assets until the description matches and returns the record
        // standing on that asset, owned by the caller. If two assets share a description, the
        // first one read wins. Without a match the test is marked as failed and the result is
        // null, so callers check it before use.
        auto a = std::make_unique<TAnlagegut>();
        a->GetPB()->SetStatusFilter({4, 9});
        for (a->GetPB()->First(); a->GetPB()->status() == 0; a->GetPB()->Next())
            if (a->LBezeichnung1().trimmed() == QString::fromUtf8(bezeichnung))
                return a;
        ADD_FAILURE() << "no asset " << bezeichnung;
        return nullptr;
    }
    static Currency anschaffungswert(const TAnlagegut& a)
    {
        // The value is not kept in the asset but in its category record, found by the asset's id.
        // The first match counts. Without one a default Currency comes back, which the comparisons
        // in the tests then report as a difference.
        TAnlagegutKateg k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fAnlagegut_ID == a.fID)
                return Currency(k.fAnschaffungswert_1);
        return Currency();
    }

    // The first seven are record ids, with `afa` and `afaSach` naming the same depreciation
    // account at its two levels. `findIt` is the counter for the rows of open items.
    int32_t belegart = 0, anlage = 0, huber = 0, bank = 0, kundeKto = 0, afa = 0, afaSach = 0, findIt = 0;
    // Filled by belege(). A test that does not call it sees zeros here.
    Beleg r0, r1, r2, r3, r4, r5, r6, r7, r8;
};

TEST_F(AfaBewegungFenster, TheSearchOffersOnlyPurchasesOfTheYearAndFillsEmptyFieldsWithoutAsking)
{
    belege();
    // R6 gets an owner before the window opens, otherwise it would be among the movements offered.
    verknuepfteAnlage("Stapler", r6);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    neuesImRegister(b, [this](TfmAnlagegutBuchen* d) {
        // Without an account there is nothing to search.
        ui.services.ExpectMessage(QStringLiteral("Bitte zuerst Konto auswählen!"), mrOk);
        // Here the key must end in the message alone. No search window is announced, since none
        // may open before an account is entered.
        afaTaste(d->edSearchBewegung, Qt::Key_F4);
        afaTippen(d->edSachkontoNr, QStringLiteral("0400"));
        // Not offered: against a customer (R3) or the depreciation account (R4), marked as no
        // asset (R5), bought by another asset (R6), a payment (R7), of 2023 (R0).
        suchen(d, [this](TfmKontoBewegungB* s) {
            // R8 is still in the list although its voucher carries a depreciation posting; that is
            // looked at only when all movements are shown.
            EXPECT_EQ(angeboten(s), (std::set<int32_t> {r1.kb, r2.kb, r8.kb}));
            afaTaste(s->lvData, Qt::Key_Escape);
        });
        EXPECT_EQ(d->edSearchBewegung->text(), QString()) << "a cancelled search changes nothing";
        // With all movements shown, the marked one and the payment come, the entry that carries
        // depreciation postings goes.
        ui.services.ExpectMessage(QStringLiteral("Bitte verwenden Sie diese Funktion nur in Absprache"), mrOk);
        d->miAlleKontobewegungen->trigger();
        suchen(d, [this](TfmKontoBewegungB* s) {
            // Even now R3, R4, R6 and R0 stay away: customer, depreciation account, owner and
            // fiscal year count in both modes.
            EXPECT_EQ(angeboten(s), (std::set<int32_t> {r1.kb, r2.kb, r5.kb, r7.kb}));
            afaTaste(s->lvData, Qt::Key_Escape);
        });
        ui.services.ExpectMessage(QStringLiteral("Bitte verwenden Sie diese Funktion nur in Absprache"), mrOk);
        d->miAlleKontobewegungen->trigger();
        // Empty fields take everything without a question; 2 % cash discount comes off.
        suchen(d, [this](TfmKontoBewegungB* s) { waehlen(s, r1.kb); }, {{skontoText("2,000"), mrOk}});
        EXPECT_EQ(d->edExtBelegnummer->text(), QStringLiteral("ER24000001"));
        EXPECT_EQ(d->edBezeichnung1->text(), QStringLiteral("Drehbank"));
        EXPECT_EQ(d->tvUebersicht->topLevelItem(0)->text(0), QStringLiteral("Drehbank")) << "the description reached the asset";
        EXPECT_EQ(d->edLieferant->text(), QStringLiteral("33001"));
        EXPECT_EQ(d->edLieferantName->text(), QStringLiteral("Maschinenbau Huber"));
        EXPECT_EQ(d->edRechnungsnummer->text(), QStringLiteral("R1"));
        EXPECT_EQ(d->edAnschaffungsdatum->GetAsDateTime(), datum(2024, 3, 15));
        EXPECT_EQ(d->edInbetriebnahmedatum->GetAsDateTime(), datum(2024, 3, 15));
        // 1,200.00 less 2 % is 1,176.00. The link text checked next still shows the booked
        // 1,200.00, because it describes the movement and not the asset's value.
        EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert)->GetAsCurrency(), C("1176"));
        EXPECT_EQ(d->edSearchBewegung->text(), QStringLiteral("ER R1 15.03.2024/0400 ") + BetragString(C("1200")));
        d->pcAll->setCurrentWidget(d->tsBewegungen);
        // The useful life is the one entry that the movement does not supply. After F12 has saved,
        // Escape closes the window without the question about unsaved changes, so none is
        // announced.
        afaTippen(d->edGesamtNutzungsdauer, QStringLiteral("5"));
        afaTaste(d->lvVorschau, Qt::Key_F12);
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
    // Read back from the database after the window has closed, which proves that link, supplier
    // and value were stored and not just displayed.
    const auto a = anlageMit("Drehbank");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->fJouHead_ID, r1.kopf);
    EXPECT_EQ(a->fKontoBew_ID, r1.kb);
    EXPECT_EQ(a->LLieferant_Ktonr().trimmed(), QStringLiteral("33001"));
    EXPECT_EQ(a->LRechnungsnummer().trimmed(), QStringLiteral("R1"));
    EXPECT_EQ(anschaffungswert(*a), C("1176"));
}

TEST_F(AfaBewegungFenster, DifferentValuesAreAskedForAndTheLinkOfTheAssetStays)
{
    belege();
    // Linked to R1 but with 1,000.00 as its value, so the value differs from R1 as well as from
    // R2.
    verknuepfteAnlage("Drehbank", r1);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    {
        // The asset keeps its fields of R1.
        auto a = anlageMit("Drehbank");
        ASSERT_NE(a, nullptr);
        // These two fields are what the questions on the external number and the invoice number
        // compare with. Left empty, they would be filled without asking.
        a->SExterneUID(QStringLiteral("ER24000001"));
        a->SRechnungsnummer(QStringLiteral("R1"));
        a->GetPB()->Update();
    }
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        const QString bereits = QStringLiteral("Es ist bereits die Buchung: ");
        // The note about the existing link comes before the search window opens, so it is
        // announced ahead of suchen() and not in its list of later messages.
        ui.services.ExpectMessage(bereits, mrOk);
        // The asset's own purchase stays offered.
        suchen(d, [this](TfmKontoBewegungB* s) {
            // R6 is offered in this test because no other asset was linked to it.
            EXPECT_EQ(angeboten(s), (std::set<int32_t> {r1.kb, r2.kb, r6.kb, r8.kb}));
            afaTaste(s->lvData, Qt::Key_Escape);
        });
        // R2 over R1: the barcode is kept, the description replaced, then "Nein für alle" on the
        // invoice number: the dates and the acquisition value are not asked any more.
        ui.services.ExpectMessage(bereits, mrOk);
        // The questions come in a fixed order, and each answer counts for its own field: No keeps
        // the old value, Yes replaces it, and No to all also ends the asking. There is none about
        // the supplier, as R2 was booked against the bank account.
        suchen(d, [this](TfmKontoBewegungB* s) { waehlen(s, r2.kb); },
               {{QStringLiteral("Soll die externe Belegnummer ersetzt werden?\r\nAlter Wert: 'ER24000001'\r\nNeuer Wert: 'ER24000002'"),
                 mrNo},
                {QStringLiteral("Soll die Bezeichnung ersetzt werden?\r\nAlter Wert: 'Drehbank'\r\nNeuer Wert: 'Regal bar'"), mrYes},
                {QStringLiteral("Soll die Rechnungsnummer ersetzt werden?"), mrNoToAll}});
        EXPECT_EQ(d->edExtBelegnummer->text(), QStringLiteral("ER24000001"));
        EXPECT_EQ(d->edBezeichnung1->text(), QStringLiteral("Regal bar"));
        EXPECT_EQ(d->tvUebersicht->topLevelItem(0)->text(0), QStringLiteral("Regal bar"));
        EXPECT_EQ(d->edRechnungsnummer->text(), QStringLiteral("R1"));
        EXPECT_EQ(d->edAnschaffungsdatum->GetAsDateTime(), datum(2024, 3, 15));
        EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert)->GetAsCurrency(), C("1000"));
        EXPECT_EQ(d->AfaManager()->Anlagegut()->fKontoBew_ID, r1.kb) << "the first purchase stays linked";
        // Only removing the link lets another purchase become it; the description is the same
        // now and not asked.
        afaTaste(d->nbJournalHeaderEntfernen, Qt::Key_Space);
        // With the link gone, the note about an existing booking does not come again. The fields
        // refused before still differ and are asked once more, now through to the value, as a
        // plain No does not cover the following fields.
        suchen(d, [this](TfmKontoBewegungB* s) { waehlen(s, r2.kb); },
               {{QStringLiteral("Soll die externe Belegnummer ersetzt werden?"), mrNo},
                {QStringLiteral("Soll die Rechnungsnummer ersetzt werden?"), mrNo},
                {QStringLiteral("Soll das Anschaffungsdatum ersetzt werden?\r\nAlter Wert: '15.03.2024'\r\nNeuer Wert: '10.04.2024'"), mrNo},
                {QStringLiteral("Soll das Inbetriebnahmedatum ersetzt werden?"), mrNo},
                {QStringLiteral("Soll der Anschaffungswert ersetzt werden?\r\nAlter Wert: '") + BetragString(C("1000"))
                     + QStringLiteral("'\r\nNeuer Wert: '") + BetragString(C("300")) + u'\'',
                 mrYes}});
        // The full 300.00 arrives and no discount message is announced: R2 has no open item that
        // could hold a discount.
        EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert)->GetAsCurrency(), C("300"));
        EXPECT_EQ(d->edSearchBewegung->text(), QStringLiteral("ER R2 10.04.2024/0400 ") + BetragString(C("300")));
        EXPECT_EQ(d->AfaManager()->Anlagegut()->fKontoBew_ID, r2.kb);
        // Answering No drops the replaced link, description and value, which were held in the
        // window until now.
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
    // The asset is found under its old description, although the window last showed "Regal bar".
    EXPECT_EQ(anlageMit("Drehbank")->fKontoBew_ID, r1.kb) << "nothing is written before the asset is saved";
}

TEST_F(AfaBewegungFenster, BookingEntryOffersPurchasesAndMakesANewAssetFromOne)
{
    belege();
    verknuepfteAnlage("Stapler", r6);
    // Booking entry reaches the asset module through these hooks. The test calls them directly,
    // without a booking window, and first makes sure that both are set.
    const auto& hooks = BuchenDAnschluesse();
    ASSERT_TRUE(hooks.AnlagegutAnwendbar);
    ASSERT_TRUE(hooks.AnlagegutErfassen);
    // Booking entry asks without "all movements"; its filter names the depreciation account.
    const QString filter = QStringLiteral(",") + QString::number(afaSach) + u',';
    // The map is ordered by the addresses of the vouchers, so the order of the checks is not
    // fixed. Each one reads its own movement and depends on no other.
    const std::map<const Beleg*, bool> erwartet {{&r1, true}, {&r2, true}, {&r3, false}, {&r4, false},
                                                 {&r5, false}, {&r7, false}, {&r8, true}};
    for (const auto& [beleg, angebot] : erwartet) {
        TBaseKontoBewegung kb;
        kb.SetKeyID(beleg->kb);
        kb.GetPB()->Curr();
        EXPECT_EQ(hooks.AnlagegutAnwendbar(kb, filter), angebot) << "movement " << beleg->kb;
    }
    TBaseKontoBewegung kb;
    kb.SetKeyID(r1.kb);
    kb.GetPB()->Curr();
    ui.services.ExpectModal(QStringLiteral("fmAnlagegutBuchen"), [this](TFormBase* f) {
        auto* d = qobject_cast<TfmAnlagegutBuchen*>(f);
        ASSERT_NE(d, nullptr);
        // Lets the events still queued for the new window run before its fields are read.
        QApplication::processEvents();
        EXPECT_EQ(d->edSachkontoNr->text(), QStringLiteral("0400"));
        EXPECT_EQ(d->edExtBelegnummer->text(), QStringLiteral("ER24000001"));
        EXPECT_EQ(d->edBezeichnung1->text(), QStringLiteral("Drehbank"));
        EXPECT_EQ(d->edLieferantName->text(), QStringLiteral("Maschinenbau Huber"));
        EXPECT_EQ(d->edRechnungsnummer->text(), QStringLiteral("R1"));
        EXPECT_EQ(d->edInbetriebnahmedatum->GetAsDateTime(), datum(2024, 3, 15));
        EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert)->GetAsCurrency(), C("1176")) << "the discount comes off without a message";
        EXPECT_EQ(d->edSearchBewegung->text(), QStringLiteral("ER R1 15.03.2024/0400 ") + BetragString(C("1200")));
        EXPECT_FALSE(d->edSearchBewegung->isEnabled()) << "an asset made from a voucher keeps it";
        EXPECT_FALSE(d->btnSearchBewegung->isEnabled());
        d->pcAll->setCurrentWidget(d->tsBewegungen);
        afaTippen(d->edGesamtNutzungsdauer, QStringLiteral("5"));
        afaTaste(d->lvVorschau, Qt::Key_F12);
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
    // The window opens and closes within this call, so the asset can be read right after it. With
    // false a new asset is made from the movement; the next test passes true for an asset that
    // already exists.
    hooks.AnlagegutErfassen(kb, false);
    const auto a = anlageMit("Drehbank");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->fKontoBew_ID, r1.kb);
    EXPECT_EQ(anschaffungswert(*a), C("1176"));
}

TEST_F(AfaBewegungFenster, AnAssetOpenedFromBookingEntryIsAskedWhetherItsValueFollowsThePayment)
{
    belege();
    // Entered at the invoice's 1,200.00 before the payment: asked and saved at 1,176.00; opened
    // again it is told that the value stays.
    verknuepfteAnlage("Drehbank", r1, "1200");
    // The second pass builds on the first: what was saved at 1,176.00 already equals the invoice
    // less discount, so there is nothing left to ask. The two passes cannot be swapped.
    for (const bool gefragt : {true, false}) {
        SCOPED_TRACE(gefragt);
        TBaseKontoBewegung kb;
        kb.SetKeyID(r1.kb);
        kb.GetPB()->Curr();
        ui.services.ExpectModal(QStringLiteral("fmAnlagegutBuchen"), [this, gefragt](TFormBase* fm) {
            auto* d = qobject_cast<TfmAnlagegutBuchen*>(fm);
            ASSERT_NE(d, nullptr);
            if (gefragt) {
                // Announced from inside the window, because the question does not come before
                // processEvents() below. The choice in the tree is checked ahead of that, while
                // the question is still outstanding.
                ui.services.ExpectMessage(QStringLiteral("Soll der Anschaffungswert ersetzt werden?\r\nAlter Wert: '")
                                              + BetragString(C("1200")) + QStringLiteral("'\r\nNeuer Wert: '") + BetragString(C("1176"))
                                              + u'\'',
                                          mrYes);
                ui.services.ExpectMessage(skontoText("2,000"), mrOk);
            } else {
                ui.services.ExpectMessage(QStringLiteral("Der Anschaffungswert wurde nicht verändert."), mrOk);
            }
            ASSERT_NE(d->tvUebersicht->currentItem(), nullptr);
            EXPECT_EQ(d->tvUebersicht->currentItem()->text(0), QStringLiteral("Drehbank")) << "the asset bought is chosen";
            QApplication::processEvents();
            EXPECT_EQ(ui.services.Pending(), 0) << "asked once the window is shown";
            EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert)->GetAsCurrency(), C("1176"));
            // The second pass changes nothing and therefore just closes. The value read after it
            // is the one saved in the first pass.
            if (gefragt)
                afaTaste(d->lvVorschau, Qt::Key_F12);
            afaTaste(d->lvVorschau, Qt::Key_Escape);
        });
        BuchenDAnschluesse().AnlagegutErfassen(kb, true);
        const auto a = anlageMit("Drehbank");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(anschaffungswert(*a), C("1176"));
    }
}

TEST_F(AfaBewegungFenster, TheTaxAdvisersEntryAddsTheNonDeductibleTaxOfItsNextLine)
{
    // The adviser's asset account: the purchase with input tax, on the next line the tax that
    // cannot be deducted, booked on the same account without a VAT kind.
    const int32_t stbSach = sachkonto("0410");
    {
        TSachkonto sk;
        sk.SetKeyID(stbSach);
        sk.GetPB()->Curr();
        sk.SBezeichnung(QStringLiteral("BGA twStb. Einbau"));
        sk.GetPB()->Update();
        ASSERT_EQ(sk.GetPB()->status(), 0);
    }
    const int32_t stb = kontoVon(stbSach);
    const TDateTime d = datum(2024, 5, 6);
    const int32_t k = kopf("R9", d);
    // The sort numbers make the tax line the direct successor of the purchase line, which is the
    // relation this test is about.
    const int32_t z1 = zeile(k, 1, "Einbau"), z2 = zeile(k, 2, "Vorsteuer nicht abzugsfähig");
    // Of the two debit movements on the account, this one has the input tax kind, while the tax
    // movement below is left with the default of none. That difference tells purchase and tax
    // apart.
    const int32_t kauf = bewegung(k, z1, stb, kaSachkonto, true, d, "1000", maVorsteuer);
    bewegung(k, z1, huber, kaLieferantenkonto, false, d, "1000");
    const int32_t steuer = bewegung(k, z2, stb, kaSachkonto, true, d, "200");
    bewegung(k, z2, huber, kaLieferantenkonto, false, d, "200");
    const auto& hooks = BuchenDAnschluesse();
    // The tax movement is not offered by itself, as its amount already comes in with the purchase.
    for (const auto& [id, angebot] : {std::pair {kauf, true}, std::pair {steuer, false}}) {
        TBaseKontoBewegung kb;
        kb.SetKeyID(id);
        kb.GetPB()->Curr();
        EXPECT_EQ(hooks.AnlagegutAnwendbar(kb, QStringLiteral(",")), angebot) << "movement " << id;
    }
    TBaseKontoBewegung kb;
    kb.SetKeyID(kauf);
    kb.GetPB()->Curr();
    ui.services.ExpectModal(QStringLiteral("fmAnlagegutBuchen"), [this](TFormBase* f) {
        auto* d = qobject_cast<TfmAnlagegutBuchen*>(f);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edSachkontoNr->text(), QStringLiteral("0410"));
        // 1,000.00 of the purchase and 200.00 from the next line, although only the purchase
        // movement is handed over.
        EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert)->GetAsCurrency(), C("1200"));
        // The value shown is all that is checked here, so the new asset is discarded and nothing
        // is read back afterwards.
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
        afaTaste(d->edBezeichnung1, Qt::Key_Escape);
    });
    hooks.AnlagegutErfassen(kb, false);
}

} // namespace
