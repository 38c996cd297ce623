// Goods groups on a real client, worked with keys from the main menu: the code proposal below
// the reserved codes, the accounts of each partner kind chosen through account selectors and
// checked on OK, reserved groups kept, and the partner kind's lists; the account selector's
// filters, mode, change event and slave.

#include "StammFenster.h"

#include "app/masterdata/FWarengruppe.h"
#include "app/masterdata/Kontoselector.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"

namespace {

using stammtest::StammFenster;

// Runs the goods group forms and the account selector against stored accounts and groups. SetUp
// writes three ledger accounts and keeps their ids in konten under the account number, so that
// tests can compare them with the account ids in a group. gruppe() stores groups without passing
// the form's checks, and lesen() reads a group back to show what was really written.
class Warengruppen : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        // 2000 is the only balance-sheet account (saBestand) here; the selector test needs it as
        // the account that its filter refuses.
        for (auto [nr, name, art] : {std::tuple {"4000", "Erlöse", saAufwand}, {"5000", "Wareneinkauf", saAufwand}, {"2000", "Bank", saBestand}})
            konten[nr] = sachkonto(nr, name, art);
    }
    // Returns the id of the TKonto record, not of the TSachkonto just inserted. The account is
    // read back by its number because groups and selectors refer to accounts by the TKonto id.
    static int32_t sachkonto(const char* nr, const char* name, TSachkontoart art)
    {
        TSachkonto sk;
        sk.Init();
        sk.SKtonr(QString::fromLatin1(nr));
        sk.SBezeichnung(QString::fromUtf8(name));
        sk.SArt_Nr(art);
        sk.GetPB()->Insert();
        TKonto k;
        k.SetKeyKtonr(QString::fromLatin1(nr));
        k.GetPB()->Curr();
        return k.fID;
    }
    // Unlike sachkonto(), which reads its name as UTF-8, this takes bez as Latin-1, so names
    // passed here should stay plain ASCII, as in "Zwoelf".
    static void gruppe(int32_t code, bool ku, bool li, const char* bez = "G")
    {
        TWarengruppe w;
        w.Init();
        w.fCode = code;
        w.SBezeichnung(QString::fromLatin1(bez));
        w.fFuerKunden = ku;
        w.fFuerLieferanten = li;
        w.GetPB()->Insert();
    }
    // Gives null when the read ends with a status other than 0; the tests take that as "no such
    // group". The caller owns the returned record.
    static std::unique_ptr<TWarengruppe> lesen(int32_t code)
    {
        auto w = std::make_unique<TWarengruppe>();
        w->GetPB()->SetStatusFilter({4});
        w->SetKeyCode(code);
        w->GetPB()->Curr();
        return w->GetPB()->status() == 0 ? std::move(w) : nullptr;
    }
    std::map<std::string, int32_t> konten;
};

TEST_F(Warengruppen, TheCodeIsProposedBelowTheReservedCodes)
{
    struct Fall {
        std::vector<int32_t> codes;
        int vorschlag;
    };
    // With 1 to 12 and 990 stored, the proposal is 13 and not 991, so reserved codes don't count
    // towards the highest one. With reserved codes alone it starts again at 1.
    const Fall faelle[] = {{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 990}, 13}, {{990, 991, 995, 999}, 1}};
    for (const Fall& f : faelle) {
        {
            TWarengruppe w;
            w.GetPB()->SetStatusFilter({9});
            // Each pass removes the first record, which makes the next one the first, so the loop
            // calls First() again instead of Next(). The table must be empty before each case:
            // both cases store 990, and leftovers from the first would change the second proposal.
            for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->First())
                w.GetPB()->Remove();
        }
        for (int32_t c : f.codes)
            gruppe(c, true, true);
        auto* b = Befehl<TfmWarengruppeB>("miFakturierungWarengruppe");
        ASSERT_NE(b, nullptr);
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmWarengruppeD>(b);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edCode->GetAsLongint(), f.vorschlag);
        EXPECT_TRUE(d->cbFuerKunden->isChecked() && d->cbFuerLieferanten->isChecked()) << "from the common list: for both";
        // Cancelling keeps the proposed code out of the table, and closing the list lets the next
        // case start from the menu again.
        d->nbCancel->click();
        b->close();
        QApplication::processEvents();
    }
}

TEST_F(Warengruppen, AccountsAreChosenPerPartnerKindAndCheckedOnOk)
{
    auto* b = Befehl<TfmWarengruppeB>("miFakturierungWarengruppe");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmWarengruppeD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edBezeichnung, QStringLiteral("Handelswaren"));
    // The index picks the partner kind and region: what is typed into edKonto[0] is later found in
    // fBuchKontoKU_ID, edKonto[3] in fBuchKontoLI_ID and edKonto[4] in fBuchKontoLI_EU_ID.
    FeldTippe(d->edKonto[0], QStringLiteral("4000"));
    // Falls back to 0 when nothing was chosen, so a missing account fails the comparison instead
    // of dereferencing null.
    EXPECT_EQ(d->FKs[0]->Konto() ? d->FKs[0]->Konto()->fID : 0, konten["4000"]);
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("edKontoKUBez"))->text(), QStringLiteral("Erlöse"));
    // the vendor's domestic account is missing
    ui.services.ExpectMessage(QStringLiteral("Sachkonto für Lieferanten darf nicht leer sein!"), mrOk);
    Ok();
    // The table was empty, so the new group carries code 1, and that is the code looked up here
    // and below.
    EXPECT_EQ(lesen(1), nullptr) << "nothing written";
    // a search word of an account chooses it as well as its number
    FeldTippe(d->edKonto[3], QStringLiteral("WARENEIN"));
    // On leaving the field the typed word is replaced by the number of the account found, here
    // 5000 for "Wareneinkauf".
    EXPECT_EQ(d->edKonto[3]->text(), QStringLiteral("5000"));
    FeldTippe(d->edKonto[4], QStringLiteral("4000"));
    Ok();
    d->nbCancel->click();
    QApplication::processEvents();
    auto w = lesen(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(int32_t(w->fBuchKontoKU_ID), konten["4000"]);
    EXPECT_EQ(int32_t(w->fBuchKontoLI_ID), konten["5000"]);
    EXPECT_EQ(int32_t(w->fBuchKontoLI_EU_ID), konten["4000"]);

    // not for vendors any more: the vendor accounts go with the saving
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmWarengruppeD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edKonto[3]->text(), QStringLiteral("5000"));
    EXPECT_TRUE(d->miEinnahmenLieferanten->isChecked());
    // Space unticks the box, which disables the vendor fields at once. The stored vendor ids are
    // checked after OK and must then be 0, while the customer account stays.
    Taste(d->cbFuerLieferanten, Qt::Key_Space);
    EXPECT_FALSE(d->edKonto[3]->isEnabled());
    Ok();
    QApplication::processEvents();
    w = lesen(1);
    EXPECT_EQ(int32_t(w->fBuchKontoKU_ID), konten["4000"]);
    EXPECT_EQ(int32_t(w->fBuchKontoLI_ID), 0);
    EXPECT_EQ(int32_t(w->fBuchKontoLI_EU_ID), 0);
    EXPECT_FALSE(bool(w->fFuerLieferanten));

    // neither kind is refused; a reserved group needs neither kind nor account
    Taste(b->lvData, Qt::Key_Insert);
    d = Detail<TfmWarengruppeD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edBezeichnung, QStringLiteral("Leer"));
    Taste(d->cbFuerKunden, Qt::Key_Space);
    Taste(d->cbFuerLieferanten, Qt::Key_Space);
    ui.services.ExpectMessage(QStringLiteral("Die Warengruppe muss für Kunden, Lieferanten oder beide angelegt werden!"), mrOk);
    Ok();
    // Same form, both boxes still unticked and no account entered: changing the code to 995 alone
    // makes the refused input acceptable.
    FeldTippe(d->edCode, QStringLiteral("995"));
    Ok();
    d->nbCancel->click();
    QApplication::processEvents();
    EXPECT_NE(lesen(995), nullptr);
}

TEST_F(Warengruppen, ReservedGroupsAreNeverDeleted)
{
    gruppe(12, true, true, "Zwoelf");
    gruppe(995, true, true, "Reserviert");
    auto* b = Befehl<TfmWarengruppeB>("miFakturierungWarengruppe");
    ASSERT_NE(b, nullptr);
    // Uses the position of the code in the first column as the row number. For a code that isn't
    // listed indexOf gives -1, and no row is then current.
    auto zeile = [b](const char* code) {
        b->lvData->setCurrentItem(b->lvData->topLevelItem(int(Spalte(b, 0).indexOf(QString::fromLatin1(code)))));
    };
    ASSERT_EQ(Spalte(b, 0).size(), 2);
    zeile("995");
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Die Warengruppe 995 kann nicht gelöscht werden!"), mrOk);
    Taste(b->lvData, Qt::Key_Delete);
    EXPECT_NE(lesen(995), nullptr);
    zeile("12");
    // Group 12 is deleted after the confirmation alone. An announced refusal would be wrong here.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    Taste(b->lvData, Qt::Key_Delete);
    EXPECT_EQ(lesen(12), nullptr);
    // Neither the refused nor the completed deletion may leave a transaction open.
    EXPECT_FALSE(TransactionActive());
}

TEST_F(Warengruppen, APartnerKindsListShowsAndFindsOnlyItsGroups)
{
    gruppe(1, true, false, "Kunde");
    gruppe(2, false, true, "Lieferant");
    gruppe(3, true, true, "Beide");
    struct Fall {
        TFormClass klasse;
        QStringList codes;
        int kontoart;
    };
    // Group 3 serves both kinds and so belongs in both lists, while 1 and 2 each appear in one.
    // The order is compared as well.
    const Fall faelle[] = {{TFormClass::Of<TfmWarengruppeKUB>(), {"3", "1"}, 0}, {TFormClass::Of<TfmWarengruppeLIB>(), {"3", "2"}, 1}};
    for (const Fall& f : faelle) {
        std::unique_ptr<TFormBaseBrowse> b(TFormBaseBrowse::CreateAsSelect(f.klasse, nullptr, bsSelect));
        auto* wb = static_cast<TfmWarengruppeB*>(b.get());
        EXPECT_EQ(wb->GetKontoart(), f.kontoart);
        // The callback runs while the list is shown modally. It has to close the list itself, or
        // ShowModalEx would not return.
        ui.services.ExpectModal(wb->objectName(), [&](TFormBase*) {
            EXPECT_EQ(Spalte(wb, 0), f.codes);
            wb->close();
        });
        wb->ShowModalEx(QRect(), false, false);
        // the type-ahead finds the other kind's group nowhere
        for (auto [text, gefunden] : {std::pair {"3", true}, {f.kontoart == 0 ? "2" : "1", false}}) {
            int8_t k = 0;
            TKeyBuffer key {};
            // Turns the typed text into a key number and key buffer for this list class.
            // ReadSelectRecord then reads with both, and 0 means the group was found.
            GetSpeedSelectKey(f.klasse, QString::fromLatin1(text), k, key);
            TWarengruppe w;
            EXPECT_EQ(ReadSelectRecord(&w, k, key) == 0, gefunden) << text;
        }
    }
}

TEST_F(Warengruppen, TheAccountSelectorKeepsToItsModeAndFilters)
{
    auto* form = new TFormBase;
    auto* ed = new TMkSpeedEdit(form);
    auto* ed2 = new TMkSpeedEdit(form);
    auto* bez = new QLineEdit(form);
    form->show();
    TKontoselector ks, ende;
    ks.SetedKonto(ed);
    ks.SetedKontoBez(bez);
    ende.SetedKonto(ed2);
    ks.SlaveKonto = &ende;
    int geaendert = 0;
    ks.onKontoChanged = [&](TKontoselector*) { ++geaendert; };
    // Sets the text and calls the exit handler of the matching selector directly, so the check
    // runs without moving the focus.
    auto tippe = [&](TMkSpeedEdit* e, const char* text) {
        e->setText(QString::fromLatin1(text));
        (e == ed ? ks : ende).edKontoExit();
    };
    ks.BilanzKonten = false;
    tippe(ed, "2000");
    EXPECT_EQ(ks.Konto(), nullptr) << "a balance-sheet account is refused";
    EXPECT_EQ(ed->text(), QString());
    EXPECT_EQ(geaendert, 0);
    tippe(ed, "4000");
    ASSERT_NE(ks.Konto(), nullptr);
    EXPECT_EQ(bez->text(), QStringLiteral("Erlöse"));
    EXPECT_EQ(ende.Konto() ? ende.Konto()->LKtonr().trimmed() : QString(), QStringLiteral("4000")) << "the slave followed";
    tippe(ed, "4000");
    EXPECT_EQ(geaendert, 1) << "the same account again changes nothing";
    // once the end of the range was chosen apart, it stays
    tippe(ed2, "5000");
    // Balance-sheet accounts are still barred, so this entry is refused and also drops the 4000
    // chosen before, which counts as a change.
    tippe(ed, "2000");
    ks.BilanzKonten = true;
    tippe(ed, "2000");
    // The count runs: 4000 chosen makes 1, 4000 again leaves it at 1, the refused 2000 drops the
    // account and makes 2, and 2000 once allowed makes 3.
    EXPECT_EQ(geaendert, 3) << "dropped and chosen again";
    EXPECT_EQ(ed2->text(), QStringLiteral("5000"));
    // a general-ledger account does not fit a customer selector
    ks.SetModus(kmKundenkonto);
    // Changing the mode checks the account already chosen: 2000 is dropped and both fields are
    // emptied without any new input.
    EXPECT_EQ(ks.Konto(), nullptr);
    EXPECT_EQ(ed->text(), QString());
    EXPECT_EQ(bez->text(), QString());
    // The form is the parent of the three edits, so deleting it frees them too.
    delete form;
}

} // namespace
