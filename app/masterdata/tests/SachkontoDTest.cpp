// General-ledger accounts on a real client, worked with keys from the main menu and from the
// account search: the kind that follows the account class, the VAT fields filled from the
// company, each refused input answered with the field's message and nothing saved.

#include "StammFenster.h"
#include "BelegarchivSpion.h"

#include "app/addresses/FKontoSucheB.h"
#include "app/kore/FKontoBewegungB.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/FSachkontoD.h"
#include "app/structures/EAGliederungEx.h"

#include "base/controls/FEnumB.h"
#include "base/records/SSMkAccEngine.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "tests/MandantTestDb.h"
#include "tests/Zahlen.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QRadioButton>

namespace {

using stammtest::StammFenster;

// Runs the ledger account's list and form through simulated keys and compares the stored account
// with what was entered. SetUp lays down nation, VAT rate, tax office, currency and company,
// because the form takes its proposals from them. neuesKonto opens the list from the menu,
// remembers it in liste and returns the form of a new account; the tests fill that form, press OK
// and read the row back by its number. Messages and modal windows have to be announced before the
// key that triggers them, and Pending shows whether they came.
class Sachkonten : public StammFenster {
protected:
    void SetUp() override
    {
        // Each record needs the ids of those before it: the rate refers to the nation, the tax
        // office to nation and rate, and the company to the tax office.
        StammFenster::SetUp();
        nation = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                     n.SCode(QStringLiteral("AT"));
                     n.SBezeichnung(QStringLiteral("Österreich"));
                 })->fID;
        satz = qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& p) {
                   p.fCode = 1;
                   p.fNation_ID = nation;
                   p.SNation_Code(QStringLiteral("AT"));
                   p.fProzentsatz = Currency(20);
               })->fID;
        finanzamt = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                        h.fNation_ID = nation;
                        h.SNation_Code(QStringLiteral("AT"));
                        // The leading rate is what the form proposes once an account becomes
                        // taxable; its code 1 is the "1" that the tests expect in the rate field.
                        h.fFuehrendMwstProz_ID = satz;
                    })->fID;
        // Code 999 is what the tests type when the form proposes no currency.
        waehrung = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) {
                       w.fCode = 999;
                       w.SBezeichnung(QStringLiteral("EUR"));
                   })->fID;
        firma(true);
    }
    // The company: first digit 4 makes P&L accounts, its home tax office the one above.
    void firma(bool mitBereich)
    {
        TFirma f;
        // The statuses for a missing company are filtered, because a client without one is an
        // accepted case here: it then gets a new record, otherwise the existing one is updated.
        f.GetPB()->SetStatusFilter({4, 9});
        f.GetPB()->Get(12);
        const bool neu = f.GetPB()->status() != 0;
        if (neu)
            f.Init();
        // Makes numbers beginning with 4 P&L accounts, so 4711 becomes P&L while 0815 becomes a
        // balance-sheet account.
        f.fGuV_Bilanz4 = true;
        f.fHausfinanzamt_ID = finanzamt;
        neu ? f.GetPB()->Insert() : f.GetPB()->Update();
        ASSERT_EQ(f.GetPB()->status(), 0);
        // Called after the record was written, so that the company data the forms read include the
        // tax office and the flag. One test changes firmenStamm directly and has to set it back.
        CreateFirmenStamm();
        // The single VAT area with code 1; the form proposes it as the first area for a taxable
        // account.
        if (mitBereich)
            qktest::MandantTestDb::Insert<TBaseMwstBereich>([](TBaseMwstBereich& b) {
                b.fCode = 1;
                b.SBezeichnung(QStringLiteral("Inland"));
            });
    }
    // Opens the list by its menu command and presses Insert in it. Returns null when the list does
    // not open, so callers assert the result before using it. The list stays reachable through
    // liste for tests that reopen the account.
    TfmSachkontoD* neuesKonto()
    {
        auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
        if (!b)
            return nullptr;
        liste = b;
        Taste(b->lvData, Qt::Key_Insert);
        return Detail<TfmSachkontoD>(b);
    }
    // The account-movement window a command opened (taken over, so that it goes with the test).
    static std::unique_ptr<TfmKontoBewegungB> bewegungsFenster()
    {
        // The window has no owner in the test, so the unique_ptr takes it over and deletes it at
        // the end of the test. The result is null when no such window is open.
        std::unique_ptr<TfmKontoBewegungB> bewegungen;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<TfmKontoBewegungB*>(w))
                bewegungen.reset(k);
        return bewegungen;
    }
    // Ids of the basic records from SetUp, used to check what a saved account refers to.
    int32_t nation = 0, satz = 0, finanzamt = 0, waehrung = 0;
    // The list behind the form that neuesKonto opened last; it is null until then.
    TfmSachkontoB* liste = nullptr;
};

// A new account's cost split and its cost-accounting fields wait until the account number gave
// it a kind; a balance-sheet account keeps the fields shut, the hidden input kind follows them.
TEST_F(Sachkonten, ANewAccountsCostAccountingOpensOnceItsNumberGivesItAKind)
{
    auto* d = neuesKonto();
    ASSERT_NE(d, nullptr);
    // An empty number gives no kind yet, and without a kind nothing that depends on cost
    // accounting may be entered.
    EXPECT_FALSE(d->lvKostenstellen->isEnabled());
    EXPECT_FALSE(d->cbKore->isEnabled());
    EXPECT_FALSE(d->edKoreEingabe->isEnabled());
    EXPECT_TRUE(d->edKoreEingabe->isHidden());
    // The order goes P&L, balance sheet, P&L again, so the fields have to close as well as open.
    // The cost split is open in all three cases; the other two fields follow the kind.
    const struct {
        const char* nr;
        bool kore;
    } faelle[] = {{"4711", true}, {"0815", false}, {"4712", true}};
    for (const auto& f : faelle) {
        FeldTippe(d->edKtonr, QString::fromLatin1(f.nr));
        EXPECT_TRUE(d->lvKostenstellen->isEnabled()) << f.nr;
        EXPECT_EQ(d->cbKore->isEnabled(), f.kore) << f.nr;
        EXPECT_EQ(d->edKoreEingabe->isEnabled(), f.kore) << f.nr;
    }
    // The typed numbers count as a change, so cancelling asks whether to save. The answer No drops
    // the account.
    ui.services.ExpectMessage(QStringLiteral("speichern"), stammtest::kNein);
    d->nbCancel->click();
    QApplication::processEvents();
}

TEST_F(Sachkonten, ANewPAndLAccountTakesItsKindFromTheClassAndItsVatFieldsFromTheCompany)
{
    auto* d = neuesKonto();
    ASSERT_NE(d, nullptr);
    // The typing below relies on the focus being in the number field.
    EXPECT_EQ(QApplication::focusWidget(), d->edKtonr);
    Tippe(QStringLiteral("  4711"));
    EXPECT_EQ(d->edKtonr->text(), QStringLiteral("4711")) << "leading blanks go";
    EXPECT_TRUE(d->rbKontoartGuV->isChecked()) << "the company's flag of digit 4 makes P&L accounts";
    EXPECT_TRUE(d->cbKore->isEnabled());
    EXPECT_FALSE(d->cbOPVerwaltung->isEnabled()) << "P&L accounts keep no open items";
    EXPECT_FALSE(d->cbKammerumlagebefreit->isChecked());
    // The kind stays P&L from 4711 before it: a letter belongs to no class, so it neither sets nor
    // clears a kind.
    FeldTippe(d->edKtonr, QStringLiteral("A100"));
    EXPECT_TRUE(d->rbKontoartGuV->isChecked()) << "a letter leaves the kind alone";
    // Going from 4711 to 0815 changes everything that hangs on the kind: open items become
    // possible, cost accounting closes and its choice falls back to the first entry.
    FeldTippe(d->edKtonr, QStringLiteral("0815"));
    EXPECT_TRUE(d->rbKontoartBestand->isChecked());
    EXPECT_TRUE(d->cbKammerumlagebefreit->isChecked()) << "class 0 is exempt from the chamber levy";
    EXPECT_FALSE(d->cbKore->isEnabled());
    EXPECT_EQ(d->cbKore->currentIndex(), 0);
    EXPECT_TRUE(d->cbOPVerwaltung->isEnabled());
    // Back to class 4, so the exemption set for class 0 has to be withdrawn again and not merely
    // left as it was.
    FeldTippe(d->edKtonr, QStringLiteral("4711"));
    EXPECT_FALSE(d->cbKammerumlagebefreit->isChecked());
    FeldTippe(d->edBezeichnung, QStringLiteral("Wareneinkauf"));
    // Checked before a VAT kind is chosen, as the starting point for the proposals that follow.
    EXPECT_FALSE(d->edMwstNation->edit->isEnabled()) << "not taxable: no VAT fields";
    EXPECT_FALSE(d->cbNichtVstAbzugsberechtigt->isEnabled());
    // Button 1 stands for input tax, as the stored value shows later. Choosing it fills three
    // fields at once: nation AT and rate 1 come from the company's tax office, area 1 from the VAT
    // areas.
    Taste(d->rbMwstArt[1], Qt::Key_Space);
    EXPECT_TRUE(d->rbMwstArt[1]->isChecked());
    EXPECT_EQ(d->edMwstNation->edit->text(), QStringLiteral("AT")) << "the company's home tax office";
    EXPECT_EQ(d->edMwstBereich->edit->text(), QStringLiteral("1")) << "the first VAT area";
    EXPECT_EQ(d->edMwstProzent->edit->text(), QStringLiteral("1")) << "the tax office's leading rate";
    EXPECT_TRUE(d->cbNichtVstAbzugsberechtigt->isEnabled()) << "input tax only";
    // The form may already propose a currency; 999 is typed only into an empty field, so both
    // cases end with the same currency.
    if (d->edWaehrung->edit->text().isEmpty())
        FeldTippe(d->edWaehrung->edit, QStringLiteral("999"));
    Ok();
    QApplication::processEvents();
    auto s = SachkontoNr(QStringLiteral("4711"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->LBezeichnung().trimmed(), QStringLiteral("Wareneinkauf"));
    // The kind was not chosen by hand; it follows from the first digit 4.
    EXPECT_EQ(s->LArt_Nr(), saAufwand);
    EXPECT_EQ(s->LMwst_Art_Nr(), maVorsteuer);
    EXPECT_EQ(int32_t(s->fHausfinanzamt_ID), finanzamt);
    EXPECT_EQ(int32_t(s->fMwst_Prozent_ID), satz);
    EXPECT_NE(int32_t(s->fMwst_Bereich_ID), 0);
    EXPECT_EQ(int32_t(s->fWaehrung_1_ID), waehrung) << "the currency typed or the client's";
    // The ledger account and its account row are separate records that share the number; the row
    // is reached through the saved account.
    TKonto* k = s->LKontoWoPB();
    ASSERT_NE(k, nullptr) << "inserting the ledger account creates its account row";
    EXPECT_EQ(k->LKtonr().trimmed(), QStringLiteral("4711"));
}

// Each refusal names its field, and the account is not saved.
TEST_F(Sachkonten, RefusedInputNamesTheFieldAndSavesNothing)
{
    // Each case has its own number, so a look in the database for that number tells whether this
    // very case was saved.
    struct Fall {
        const char* name;
        const char* nr;
        std::function<void(Sachkonten*, TfmSachkontoD*)> eingabe;
        const char* meldung;
    };
    // Each entry fills the form correctly up to one field, so the message can have just one cause.
    // The number and the currency are set by the loop before eingabe runs.
    const Fall faelle[] = {
        {"no currency", "4800",
         [](Sachkonten*, TfmSachkontoD* d) { FeldTippe(d->edWaehrung->edit, QString()); }, "Das Feld Währung darf nicht leer sein!"},
        {"taxable without VAT area", "4801",
         [](Sachkonten*, TfmSachkontoD* d) {
             // Choosing output tax fills the VAT area by itself, so the field has to be emptied
             // afterwards.
             Taste(d->rbMwstArt[2], Qt::Key_Space);
             FeldTippe(d->edMwstBereich->edit, QString());
         },
         "Das Feld Mwst-Bereich darf nicht leer sein!"},
        {"taxable without a tax office to propose", "4802",
         [this](Sachkonten*, TfmSachkontoD* d) {
             // The office is taken away in memory alone, so the form has nothing to propose; the
             // stored company keeps it. The loop restores the value after the case.
             firmenStamm->fHausfinanzamt_ID = 0;
             Taste(d->rbMwstArt[2], Qt::Key_Space);
             // An unknown office opens the list of the home tax offices; nothing is chosen.
             ui.services.ExpectModal(QStringLiteral("fmHausfinanzamtB"), [](TFormBase* f) { f->close(); });
             FeldTippe(d->edMwstNation->edit, QStringLiteral("XX"));
             // Leaving the field makes it look up "XX", so the office list opens here and not in
             // the middle of OK.
             Fokus(d->edBezeichnung);
         },
         "Das Feld Mwst-Nation darf nicht leer sein!"},
        {"taxable without rate", "4803",
         [this](Sachkonten*, TfmSachkontoD* d) {
             // Input tax proposes the rate, which is then removed. Nation and area keep their
             // proposals, so the rate is the one field missing.
             Taste(d->rbMwstArt[1], Qt::Key_Space);
             FeldTippe(d->edMwstProzent->edit, QString());
         },
         "Das Feld Mwst-Prozent darf nicht leer sein!"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto* d = neuesKonto();
        ASSERT_NE(d, nullptr);
        FeldTippe(d->edKtonr, QString::fromLatin1(f.nr));
        if (d->edWaehrung->edit->text().isEmpty())
            FeldTippe(d->edWaehrung->edit, QStringLiteral("999"));
        // Runs after the number and the currency were entered, since the first case empties the
        // currency again.
        f.eingabe(this, d);
        // Registered after eingabe, so the messages and windows of the input itself are not mixed
        // up with the refusal.
        ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "the refusal was shown";
        // The message alone would not prove the refusal; the number must also be absent from the
        // database.
        EXPECT_EQ(SachkontoNr(QString::fromLatin1(f.nr)), nullptr) << "nothing saved";
        // The refused form is still open with its input, so closing it asks about saving.
        ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
        d->close();
        QApplication::processEvents();
        // Restored in each round, so the next case starts with a tax office to propose.
        firmenStamm->fHausfinanzamt_ID = finanzamt;
    }
}

// A second account under a number that exists is refused with a message; no transaction stays
// open, so the client closes as usual and the first account is kept alone.
TEST_F(Sachkonten, ANumberThatExistsIsRefusedAndLeavesNoTransactionOpen)
{
    // The same number is entered twice with different names. The name found afterwards tells which
    // of the two attempts was stored.
    for (const char* bezeichnung : {"Erstes", "Zweites"}) {
        SCOPED_TRACE(bezeichnung);
        auto* d = neuesKonto();
        ASSERT_NE(d, nullptr);
        FeldTippe(d->edKtonr, QStringLiteral("4810"));
        FeldTippe(d->edBezeichnung, QString::fromLatin1(bezeichnung));
        if (d->edWaehrung->edit->text().isEmpty())
            FeldTippe(d->edWaehrung->edit, QStringLiteral("999"));
        const bool zweites = QLatin1String(bezeichnung) == QLatin1String("Zweites");
        // The message is announced for the second round only; in the first, a message would itself
        // count as a failure.
        if (zweites)
            ui.services.ExpectMessage(QStringLiteral("existiert bereits."), mrOk);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        // Checked after both rounds: a refused insert must close its transaction just as a
        // successful one does.
        EXPECT_FALSE(TransactionActive());
        // Only the refused form still holds unsaved input and has to be closed with a question.
        if (zweites) {
            ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
            d->close();
            QApplication::processEvents();
        }
    }
    const std::unique_ptr<TSachkonto> k = SachkontoNr(QStringLiteral("4810"));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LBezeichnung().trimmed(), QStringLiteral("Erstes"));
    // Counting the account rows shows that the refused attempt left no account row without a
    // ledger account.
    TBaseKonto konten;
    EXPECT_EQ(konten.GetPB()->GetRecCount(), 1) << "one account record beside the one G/L account";
}

TEST_F(Sachkonten, AnAccountWithMovementsKeepsItsKindAndNoVatKindClearsTheVatFields)
{
    int32_t konto = 0;
    Sachkonto("2700", &konto);
    Sachkonto("2710");
    // One movement that carries nothing but the account id is enough to count as posted to.
    qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { b.fKonto_ID = konto; });
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    // The order matters for the keys below: Home reaches 2700 with its movement, End reaches 2710
    // without one.
    EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("2700|2710"));
    Taste(b->lvData, Qt::Key_Home);
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmSachkontoD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edKtonr->text().trimmed(), QStringLiteral("2700"));
    EXPECT_FALSE(d->rbKontoartBestand->isEnabled()) << "posted to: the kind stays";
    EXPECT_FALSE(d->rbKontoartGuV->isEnabled());
    // Nothing was changed, so the form closes without a question.
    d->close();
    QApplication::processEvents();

    Taste(b->lvData, Qt::Key_End);
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmSachkontoD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edKtonr->text().trimmed(), QStringLiteral("2710"));
    EXPECT_TRUE(d->rbKontoartGuV->isEnabled()) << "never posted to: the kind may change";
    if (d->edWaehrung->edit->text().isEmpty())
        FeldTippe(d->edWaehrung->edit, QStringLiteral("999"));
    // Output tax is chosen first so that the VAT fields are filled. The zeros checked at the end
    // are then the work of clearing them and not merely the values of an untouched account.
    Taste(d->rbMwstArt[2], Qt::Key_Space);
    EXPECT_EQ(d->edMwstNation->edit->text(), QStringLiteral("AT"));
    // The kind is changed by hand here, without touching the number; cost accounting has to open
    // just as it does after a number of class 4.
    Taste(d->rbKontoartGuV, Qt::Key_Space);
    EXPECT_TRUE(d->cbKore->isEnabled());
    // Button 0 means not taxable. It has to remove the tax office and the rate that button 2
    // brought in.
    Taste(d->rbMwstArt[0], Qt::Key_Space);
    Ok();
    QApplication::processEvents();
    auto s = SachkontoNr(QStringLiteral("2710"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->LArt_Nr(), saAufwand);
    EXPECT_EQ(s->LMwst_Art_Nr(), maKeine);
    EXPECT_EQ(int32_t(s->fHausfinanzamt_ID), 0) << "not taxable keeps no tax office";
    EXPECT_EQ(int32_t(s->fMwst_Prozent_ID), 0);
}

TEST_F(Sachkonten, TheAccountSearchCreatesALedgerAccountQuickly)
{
    std::unique_ptr<TfmKontoSucheB> b(TFormBaseBrowse::CreateAsSelect<TfmKontoSucheB>(nullptr, bsSelect));
    // The search is set to one kind of account, and the quick-create entry is named after that
    // kind, as the next check shows.
    b->InitForKontoart(2);
    b->show();
    QApplication::processEvents();
    EXPECT_EQ(b->miNeuQuick->text(), QStringLiteral("Sachkonto: Neu &Quick..."));
    // The form opens modally from the search, unlike the one opened from the list, so it is worked
    // inside the handler. A failed ASSERT leaves just this lambda, and the missing row is then
    // reported below.
    ui.services.ExpectModal(QStringLiteral("fmSachkontoD"), [&](TFormBase* f) {
        auto* d = qobject_cast<TfmSachkontoD*>(f);
        ASSERT_NE(d, nullptr);
        FeldTippe(d->edKtonr, QStringLiteral("3300"));
        FeldTippe(d->edBezeichnung, QStringLiteral("Verbindlichkeiten"));
        if (d->edWaehrung->edit->text().isEmpty())
            FeldTippe(d->edWaehrung->edit, QStringLiteral("999"));
        Ok();
    });
    // Ctrl+Insert triggers the quick entry; the whole form is entered and saved before this call
    // returns.
    Taste(b->lvData, Qt::Key_Insert, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto s = SachkontoNr(QStringLiteral("3300"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->LBezeichnung().trimmed(), QStringLiteral("Verbindlichkeiten"));
    // 3300 was entered without choosing a kind; its class makes it a balance-sheet account.
    EXPECT_EQ(s->LArt_Nr(), saBestand);
}

// "&Wortsuche" (Alt+W in the find field) opens the account search over the ledger accounts with
// the find text; the list goes to the account chosen, whose movements Ctrl+B lists.
TEST_F(Sachkonten, TheWordSearchGoesToTheLedgerAccountChosen)
{
    for (const char* nr : {"4000", "4100", "4200"})
        Sachkonto(nr);
    // Two names contain the word MIETE and one does not, so the search has to drop 4000 and leave
    // a choice between 4100 and 4200.
    const char* const namen[] = {"BUEROMATERIAL", "MIETE BUERO", "MIETE LAGER"};
    const char* const nummern[] = {"4000", "4100", "4200"};
    for (int i = 0; i < 3; ++i) {
        auto s = SachkontoNr(QString::fromLatin1(nummern[i]));
        ASSERT_NE(s, nullptr);
        s->SBezeichnung(QString::fromLatin1(namen[i]));
        s->GetPB()->Update();
    }
    // The names were written straight to the records, so the search data are renewed before the
    // window searches in them.
    TKontosuche::McAlleErneuern();
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->FindEdit(), nullptr);
    ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* f) {
        auto* s = static_cast<TfmKontoSucheB*>(f);
        QApplication::setActiveWindow(s);
        EXPECT_EQ(s->FuerKontoArt(), int(kaSachkonto));
        // The word was typed in small letters and arrives in capitals, which is also how the names
        // are stored.
        EXPECT_EQ(s->edSuchWort->text(), QStringLiteral("MIETE"));
        Fokus(s->lvData);
        // The hits are 4100 and 4200 in this order. One step down therefore picks 4200, a
        // different account from the one offered first, so the jump in the list can be noticed.
        QTest::keyClick(s->lvData, Qt::Key_Down);
        auto* z = dynamic_cast<TKontosuche*>(s->lvData->GetSelectedRec());
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->LKtonr().trimmed(), QStringLiteral("4200"));
        QTest::keyClick(s->lvData, Qt::Key_Return);
    });
    Fokus(b->FindEdit());
    QTest::keyClicks(b->FindEdit(), QStringLiteral("miete"));
    // Alt+W opens the search as a modal window, so the choice has been made by the time this line
    // is done.
    QTest::keyClick(b->FindEdit(), Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The selected record is read from the list itself, to see that the list moved to the account
    // and did not just receive it.
    auto* gewaehlt = dynamic_cast<TBaseSachkonto*>(b->lvData->GetSelectedRec());
    ASSERT_NE(gewaehlt, nullptr);
    EXPECT_EQ(gewaehlt->LKtonr().trimmed(), QStringLiteral("4200"));

    // Ctrl+B lists the chosen account's movements.
    Taste(b->lvData, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The movement window is not modal; it has to be looked for among the open windows and is
    // deleted with the test.
    std::unique_ptr<TfmKontoBewegungB> bewegungen = bewegungsFenster();
    ASSERT_NE(bewegungen, nullptr);
    ASSERT_NE(bewegungen->fuerKonto(), nullptr);
    EXPECT_EQ(bewegungen->fuerKonto()->LKtonr().trimmed(), QStringLiteral("4200"));
    // The blank after the number is part of the check, so a longer number beginning with 4200
    // would not match.
    EXPECT_TRUE(bewegungen->windowTitle().startsWith(QStringLiteral("Kontobewegungen 4200 "))) << bewegungen->windowTitle().toStdString();
}

// The list's columns: kind, VAT kind, rate, delivery type, input tax and cost accounting; an
// account that is not taxable shows no VAT columns even with a delivery type stored.
TEST_F(Sachkonten, TheListShowsTheKindVatAndCostSettingsOfEachAccount)
{
    // A rate of this test's own; the local name hides the fixture's satz, and the accounts below
    // refer to this one.
    const int32_t satz = qktest::MandantTestDb::Insert<TBaseMwstProzent>([](TBaseMwstProzent& p) {
                             p.fCode = 77;
                             p.fProzentsatz = Currency(20);
                         })->fID;
    const int32_t lieferart = qktest::MandantTestDb::Insert<TBaseLieferart>([](TBaseLieferart& l) {
                                  l.SCode(QStringLiteral("IG"));
                                  l.fSubCode = 2;
                              })->fID;
    // The rate and the delivery type are stored with all three accounts. For 5200 the VAT kind is
    // none, so its four VAT columns stay empty in spite of the stored values, and kkOhne leaves
    // the last column empty too.
    const struct {
        const char* nr;
        TSachkontoart art;
        TMwstart mwst;
        bool nichtAbzug;
        TKoreKonto kore;
        const char* zeile;
    } faelle[] = {
        {"5000", saAufwand, maVorsteuer, true, kkKostenstellen, "5000|G|V|20.00|IG/2|Nein|K"},
        {"5100", saAufwand, maUmsatzsteuer, false, kkKstUndKtr, "5100|G|U|20.00|IG/2||B"},
        {"5200", saBestand, maKeine, true, kkOhne, "5200|B|||||"},
    };
    for (const auto& f : faelle) {
        TBaseSachkonto s;
        // Sachkonto inserts a plain account and returns its id; the row is then read again and
        // updated with the settings of the case.
        s.SetKeyID(Sachkonto(f.nr));
        s.GetPB()->Curr();
        s.SArt_Nr(f.art);
        s.SMwst_Art_Nr(f.mwst);
        s.fMwst_Prozent_ID = satz;
        s.fLieferart_ID = lieferart;
        // The flag shows as "Nein" for 5000, where input tax may not be deducted; for 5100 it is
        // off and the column stays empty.
        s.fNichtVstAbzugsberch = f.nichtAbzug;
        s.SKostenrechnung_Nr(f.kore);
        s.GetPB()->Update();
        ASSERT_EQ(s.GetPB()->status(), 0);
    }
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    const QStringList kopf = {QStringLiteral("Konto"), QStringLiteral("Art"), QStringLiteral("Bezeichnung"), QStringLiteral("Mwst-Art"),
                              QStringLiteral("Mwst-%"), QStringLiteral("Lieferart"), QStringLiteral("VST-Abz."), QStringLiteral("Kore")};
    for (int c = 0; c < kopf.size(); ++c)
        EXPECT_EQ(b->lvData->headerItem()->text(c), kopf[c]);
    for (size_t n = 0; n < std::size(faelle); ++n) {
        SCOPED_TRACE(faelle[n].nr);
        QStringList zeile;
        // Column 2, the name, is left out, so each expected row has seven parts for eight columns.
        for (int c : {0, 1, 3, 4, 5, 6, 7})
            zeile << Spalte(b, c).value(int(n));
        // The rows are compared by position, which works because the accounts are listed by
        // number, just as the table is written.
        EXPECT_EQ(zeile.join(u'|'), qktest::ZahlenIn(faelle[n].zeile));
    }
}

} // namespace

namespace {

// The further fields of the account: how its lines are summed, the balance limits in the
// account's currency, the state government's budget position on its own page below a copy of the
// account's number, and the foreign-language texts of a saved account.
TEST_F(Sachkonten, TheSumsTheBalanceLimitsAndTheBudgetPositionAreStoredWithTheAccount)
{
    {
        // The currencies go into the company before the client's currency data are built from it;
        // the block ends the record's life before the form opens.
        TFirma f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.GetPB()->Get(12);
        ASSERT_EQ(f.GetPB()->status(), 0);
        f.fWaehrung_Pri_ID = waehrung;
        f.fWaehrung_Sek_ID = waehrung;
        f.GetPB()->Update();
    }
    TMandantInlandDatenbank quelle;
    CreateMandantInland(quelle);
    // A scope guard, because a failed ASSERT returns early and the currency data of this client
    // must be released then too.
    const auto inland = qScopeGuard([] {
        FreeMandantInland();
        ClearWehSnapshotList();
    });

    auto* d = neuesKonto();
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("4711"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Wareneinkauf"));
    // F4 lists the kinds of sums; the chosen one stands with its text.
    QStringList kurz;
    ui.services.ExpectModal(QStringLiteral("fmEnumB"), [&](TFormBase* f) {
        auto* l = static_cast<TFormCustomBrowse*>(f);
        QApplication::processEvents();
        // The codes are copied out because the list is gone by the time they are compared.
        kurz = Spalte(l, 0);
        const int zeile = int(kurz.indexOf(QStringLiteral("M")));
        // indexOf gives -1 for a missing code, and the list has no item at that position.
        ASSERT_GE(zeile, 0);
        l->lvData->setCurrentItem(l->lvData->topLevelItem(zeile));
        Taste(l->lvData, Qt::Key_Return);
    });
    Taste(d->edSummen, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(kurz, QStringList({QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("T")}));
    EXPECT_EQ(d->edSummen->text(), QStringLiteral("M"));
    EXPECT_EQ(d->lbSummenText->text(), QStringLiteral("Monatssummen"));
    // An unknown code is refused and nothing is saved.
    FeldTippe(d->edSummen, QStringLiteral("x"));
    EXPECT_EQ(d->lbSummenText->text(), QString());
    ui.services.ExpectMessage(QStringLiteral("'Summen' ist ungültig."), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    // The form stays open after the refusal, so the same account can be corrected and saved below.
    EXPECT_EQ(SachkontoNr(QStringLiteral("4711")), nullptr);
    // The small letter is understood as T, and its text comes back at once.
    FeldTippe(d->edSummen, QStringLiteral("t"));
    EXPECT_EQ(d->lbSummenText->text(), QStringLiteral("Tagessummen"));

    // Each limit has a switch and an amount. Both are set, since the stored account keeps them in
    // separate fields.
    Taste(d->cbMinSaldo, Qt::Key_Space);
    FeldTippe(d->edMinSaldo, QStringLiteral("-500,00"));
    Taste(d->cbMaxSaldo, Qt::Key_Space);
    FeldTippe(d->edMaxSaldo, QStringLiteral("1000,00"));

    d->pcSeiten->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(d->pcSeiten->tabText(1), QStringLiteral("Landesregierung"));
    // The copy of the number has no member to reach it by, so it is found by its object name; the
    // digit 0 stands for the first field of that copy.
    auto* kopf = d->findChild<QLineEdit*>(QStringLiteral("edKopf0"));
    ASSERT_NE(kopf, nullptr);
    // The letter is dropped while typing and the digits before it stay: "12a" becomes "12".
    FeldTippe(d->edLand[0], QStringLiteral("12a"));
    EXPECT_EQ(d->edLand[0]->text(), QStringLiteral("12")) << "digits only";
    // The third field (index 2) is left out on purpose; it is the one that shows a plain "0" when
    // the account is opened again.
    FeldTippe(d->edLand[3], QStringLiteral("345"));
    FeldTippe(d->edLand[1], QStringLiteral("7"));
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);

    auto s = SachkontoNr(QStringLiteral("4711"));
    ASSERT_NE(s, nullptr);
    // The account stores the id of the kind of sum, so the expected id is looked up from the code
    // T and not written down.
    EXPECT_EQ(int32_t(s->fSummenbildung_ID), StammEnumID(EIDTDrucksumme, QStringLiteral("T")));
    EXPECT_TRUE(bool(s->fPruefe_MinSaldo));
    EXPECT_TRUE(bool(s->fPruefe_Maxsaldo));
    EXPECT_EQ(s->LMinSaldo_Primaer(), Currency(-500));
    EXPECT_EQ(s->LMaxSaldo_Primaer(), Currency(1000));
    // Together with the two lines below this ties the fields to their columns: index 0 is
    // fLand_Ansatz, 1 is fLand_Finanzkz and 3 is fLand_Konto.
    EXPECT_EQ(int32_t(s->fLand_Ansatz), 12);
    EXPECT_EQ(int32_t(s->fLand_Finanzkz), 7);
    EXPECT_EQ(int32_t(s->fLand_Konto), 345);

    // Opened again: the position zero-padded, the page's copy of the account above it.
    d->close();
    QApplication::processEvents();
    // The account was saved through another window, so the list is read again before Home picks
    // its first row.
    liste->RefreshData();
    Taste(liste->lvData, Qt::Key_Home);
    Taste(liste->lvData, Qt::Key_Return);
    d = Detail<TfmSachkontoD>(liste);
    ASSERT_NE(d, nullptr);
    // The fields have different widths: 12 fills up to five digits, 345 to seven, and the empty
    // one in between is a single digit.
    EXPECT_EQ(d->edLand[0]->text(), QStringLiteral("00012"));
    EXPECT_EQ(d->edLand[2]->text(), QStringLiteral("0"));
    EXPECT_EQ(d->edLand[3]->text(), QStringLiteral("0000345"));
    kopf = d->findChild<QLineEdit*>(QStringLiteral("edKopf0"));
    ASSERT_NE(kopf, nullptr);
    EXPECT_EQ(kopf->text(), QStringLiteral("4711"));
    // The page also repeats the account's kind, here P&L because of the first digit 4.
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("edKopf3"))->text(), QStringLiteral("G.u.V."));
    EXPECT_EQ(d->edMinSaldo->GetAsCurrency(), Currency(-500));
    EXPECT_EQ(d->edSummen->text(), QStringLiteral("T"));

    // The foreign-language match codes and names of the saved account.
    ui.services.ExpectModal(QStringLiteral("fmFremdsprachenTextB"), [&](TFormBase* f) {
        f->close();
    });
    // Space presses the button; its window is closed without input, as only its opening is of
    // interest.
    Taste(d->nbSprachen, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);

    // Ctrl+B in the form lists the account's movements.
    Taste(d->edBezeichnung, Qt::Key_B, Qt::ControlModifier);
    // No modal window may be left at this point; the movement list opens as a window of its own.
    EXPECT_EQ(ui.services.Pending(), 0);
    std::unique_ptr<TfmKontoBewegungB> bewegungen = bewegungsFenster();
    ASSERT_NE(bewegungen, nullptr);
    ASSERT_NE(bewegungen->fuerKonto(), nullptr);
    EXPECT_EQ(bewegungen->fuerKonto()->LKtonr().trimmed(), QStringLiteral("4711"));
}

} // namespace

namespace {

// Without a service kind, input tax proposes an import of services and output tax an export; the
// page of the central bank's statistics keeps the service kind, its nation and the direction.
TEST_F(Sachkonten, TheServiceStatisticsDefaultsFollowTheVatKindUntilAServiceKindIsSet)
{
    // The service kind is inserted before the form opens, so code 205 can be found when it is
    // typed later.
    qktest::MandantTestDb::Insert<TBaseOeNBLeistungsart>([](TBaseOeNBLeistungsart& l) {
        l.fCode = 205;
        l.SBezeichnung(QStringLiteral("Transport"));
    });
    auto* d = neuesKonto();
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("4711"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Frachten"));
    // No service kind is set yet, so each change of the VAT kind moves the direction: input tax to
    // import, then output tax to export.
    Taste(d->rbMwstArt[1], Qt::Key_Space);
    EXPECT_TRUE(d->rbOeNBImport->isChecked()) << "input tax: import of services";
    Taste(d->rbMwstArt[2], Qt::Key_Space);
    EXPECT_TRUE(d->rbOeNBExport->isChecked()) << "output tax: export of services";
    if (d->edWaehrung->edit->text().isEmpty())
        FeldTippe(d->edWaehrung->edit, QStringLiteral("999"));

    // The page is found by its name and not by a number, so further pages before it do not disturb
    // the test.
    const int oenb = d->pcSeiten->indexOf(d->findChild<QWidget*>(QStringLiteral("tsOeNB")));
    d->pcSeiten->setCurrentIndex(oenb);
    QApplication::processEvents();
    EXPECT_EQ(d->pcSeiten->tabText(oenb), QStringLiteral("OeNB / Ausl. / LSE"));
    FeldTippe(d->edOeNBLeistungsart->edit, QStringLiteral("205"));
    EXPECT_EQ(d->edOeNBLeistungsart->beschreibung->text(), QStringLiteral("Transport"));
    // The code is typed in small letters and still finds nation AT, whose name then appears beside
    // the field.
    FeldTippe(d->edOeNBNation->edit, QStringLiteral("at"));
    EXPECT_EQ(d->edOeNBNation->beschreibung->text(), QStringLiteral("Österreich"));
    Taste(d->cbMwstNationAbfragen, Qt::Key_Space);
    // Back to the first page, because the VAT buttons pressed next are on it.
    d->pcSeiten->setCurrentIndex(0);
    QApplication::processEvents();
    // With a service kind the VAT kind leaves the direction alone.
    Taste(d->rbMwstArt[1], Qt::Key_Space);
    EXPECT_TRUE(d->rbOeNBExport->isChecked());
    // Leaves the radio button, so OK starts from an ordinary field.
    Fokus(d->edBezeichnung);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto s = SachkontoNr(QStringLiteral("4711"));
    ASSERT_NE(s, nullptr);
    EXPECT_NE(int32_t(s->fOeNB_Leistungsart_ID), 0);
    // The nation of the service is stored by id, separately from the nation of the VAT fields.
    EXPECT_EQ(int32_t(s->fOeNB_Leist_Nation_ID), nation);
    EXPECT_TRUE(bool(s->fOeNB_IstExport));
    EXPECT_TRUE(bool(s->fMwst_Nation_Abfragen));
}

} // namespace

namespace {

// F4 on the tax office lists the home tax offices; on the rate only the rates of the office's
// nation.
TEST_F(Sachkonten, TheTaxOfficeAndTheRateAreChosenFromTheVatListsByTheOfficesNation)
{
    // A second rate of another nation; without it, a list that ignores the nation would look the
    // same.
    qktest::MandantTestDb::Insert<TBaseMwstProzent>([](TBaseMwstProzent& p) {
        p.fCode = 2;
        p.SNation_Code(QStringLiteral("DE"));
        p.fProzentsatz = Currency(19);
    });
    auto* d = neuesKonto();
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("4711"));
    Taste(d->rbMwstArt[1], Qt::Key_Space);
    // Fatal, because the list of rates is narrowed by this nation and the rest would prove nothing
    // without it.
    ASSERT_EQ(d->edMwstNation->edit->text(), QStringLiteral("AT"));
    QStringList nationen;
    ui.services.ExpectModal(QStringLiteral("fmMwstProzentB"), [&](TFormBase* f) {
        QApplication::processEvents();
        // Column 1 holds the nation of each rate; one single entry means that the rate of 19
        // percent for DE was left out.
        nationen = Spalte(static_cast<TFormCustomBrowse*>(f), 1);
        f->close();
    });
    Taste(d->edMwstProzent->edit, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(nationen, QStringList {QStringLiteral("AT")}) << "not the German rate";
    // Starts at -1, so a list that did not open cannot be mistaken for one without rows.
    int aemter = -1;
    ui.services.ExpectModal(QStringLiteral("fmHausfinanzamtB"), [&](TFormBase* f) {
        QApplication::processEvents();
        aemter = static_cast<TFormCustomBrowse*>(f)->lvData->topLevelItemCount();
        // Closing the list chooses nothing, so the proposed office stays in the form.
        f->close();
    });
    Taste(d->edMwstNation->edit, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(aemter, 1);
    // The number and the VAT kind were changed, so cancelling asks about saving.
    ui.services.ExpectMessage(QStringLiteral("speichern"), stammtest::kNein);
    d->nbCancel->click();
    QApplication::processEvents();
}

} // namespace

namespace {

// The fixed-asset defaults on their own page for users of the fixed-asset module: the useful life
// in whole half years, the depreciation accounts from the ledger, the client's default account by
// kind and the low-value sums named after the years before the fixed-asset start.
TEST_F(Sachkonten, TheFixedAssetPageKeepsHalfYearsTheDepreciationAccountsAndTheKind)
{
    // Both global objects are used without further checks below, so the test stops here if either
    // is missing.
    ASSERT_NE(MandantDivEinstellung, nullptr);
    ASSERT_NE(FibuInfo, nullptr);
    // Inserts a ledger account with number and name straight into the database, past the form and
    // its checks.
    const auto konto = [](const char* nr, const char* name) {
        return qktest::MandantTestDb::Insert<TBaseSachkonto>([&](TBaseSachkonto& k) {
                   k.SKtonr(QString::fromLatin1(nr));
                   k.SBezeichnung(QString::fromLatin1(name));
               })->fID;
    };
    const int32_t abschreibung = konto("7000", "Abschreibung");
    const int32_t gwg = konto("7010", "GWG-Abschreibung");
    konto("7020", "Indirekte AfA");
    // The settings are shared by the whole client, so they are reset however the test ends. The
    // guard is placed before the first change, so no exit can slip past it.
    const auto einstellungen = qScopeGuard([] {
        MandantDivEinstellung->SDefaultAfaAbschreibungsKonto_ID(0);
        MandantDivEinstellung->SDefaultAfaAbschreibungsKontoGWG_ID(0);
        MandantDivEinstellung->SAFA_StartDatum(TDateTime(NullDateTime));
        // The sums' conversion read currencies of this client.
        ClearWehSnapshotList();
    });
    MandantDivEinstellung->SDefaultAfaAbschreibungsKonto_ID(abschreibung);
    MandantDivEinstellung->SDefaultAfaAbschreibungsKontoGWG_ID(gwg);
    // Without this account the field for within-year depreciation has to stay shut, which is
    // checked further down.
    MandantDivEinstellung->SUnterjaehrigAfaKonto_ID(0);
    // Just two fiscal years exist, although the sums reach back three years. The labels for 2022
    // and 2021 therefore have to be worked out without a stored year.
    for (int jahr : {2023, 2024})
        qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([&](TBaseBuchungsjahr& b) {
            b.SVon_Datum(TDateTime::FromDate(QDate(jahr, 1, 1)));
            b.SBis_Datum(TDateTime::FromDate(QDate(jahr, 12, 31)));
        });
    // A day in the middle of the year 2024. The sums count whole fiscal years before it, so the
    // first one is 2023 and not the twelve months before March.
    MandantDivEinstellung->SAFA_StartDatum(TDateTime::FromDate(QDate(2024, 3, 15)));
    // Creates a system user that differs only in name and fixed-asset right. The caller keeps the
    // record, since it is made the current user through a plain pointer.
    const auto benutzer = [](const char* name, bool afa) {
        auto s = std::make_unique<TSBenutzer>();
        s->Init();
        s->SAnmeldename(QString::fromLatin1(name));
        s->fFibu = true;
        s->fAfa = afa;
        s->GetPB()->Insert();
        return s;
    };
    // The logged-in user comes back afterwards.
    const int32_t vorherID = FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;
    const auto zurueck = qScopeGuard([vorherID] {
        TSBenutzer s;
        s.GetPB()->SetStatusFilter({4});
        s.SetKeyID(vorherID);
        s.GetPB()->Curr();
        // The earlier user is set again only if there was one and it can still be read; otherwise
        // the current user is cleared.
        FibuInfo->SSBenutzer(vorherID != 0 && s.GetPB()->status() == 0 ? &s : nullptr);
    });

    // Without the fixed-asset right the page stays away.
    auto ohne = benutzer("OHNEAFA", false);
    FibuInfo->SSBenutzer(ohne.get());
    auto* d = neuesKonto();
    ASSERT_NE(d, nullptr);
    // The page exists for each user and is merely hidden, so the position found here can be used
    // again for the second user.
    const int afa = d->pcSeiten->indexOf(d->tsAfa);
    ASSERT_GE(afa, 0);
    EXPECT_EQ(d->pcSeiten->tabText(afa), QStringLiteral("AfA"));
    EXPECT_FALSE(d->pcSeiten->isTabVisible(afa));
    d->close();
    // The list is closed along with the form, so that both are opened afresh under the next user.
    liste->close();
    QApplication::processEvents();

    auto mit = benutzer("MITAFA", true);
    FibuInfo->SSBenutzer(mit.get());
    d = neuesKonto();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->pcSeiten->isTabVisible(afa));
    // The number of class 0 makes a balance-sheet account; it is also the text expected in the
    // page's copy below.
    Tippe(QStringLiteral("0400"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Maschinen"));
    if (d->edWaehrung->edit->text().isEmpty())
        FeldTippe(d->edWaehrung->edit, QStringLiteral("999"));
    d->pcSeiten->setCurrentIndex(afa);
    QApplication::processEvents();
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("edKopf8"))->text(), QStringLiteral("0400")) << "the page's copy of the account";

    // The sign is dropped and the value goes to the nearest half: 7.3 doubled is 14.6, rounded 15,
    // halved 7.5. In the same way 4.2 gives 8.4, then 8 and 4.0, while 4.3 gives 8.6, then 9 and
    // 4.5.
    struct Fall {
        const char* getippt;
        double jahre;
    } faelle[] = {{"-7,3", 7.5}, {"4,2", 4.0}, {"4,3", 4.5}, {"4,7", 4.5}, {"4,8", 5.0}};
    // The order counts: 4,8 comes last and leaves 5.0 in the field, the value found in the saved
    // account.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.getippt);
        FeldTippe(d->edAfaNutzungsdauer, QString::fromLatin1(f.getippt));
        EXPECT_DOUBLE_EQ(d->edAfaNutzungsdauer->GetAsDouble(), f.jahre);
    }

    // The client's default is shown for information; the account's own depreciation account is a
    // separate field and is typed below.
    EXPECT_EQ(d->edAfaStandardNr->text(), QStringLiteral("7000"));
    EXPECT_EQ(d->edAfaStandardBez->text(), QStringLiteral("Abschreibung"));
    EXPECT_FALSE(d->edAfaKalk->edit->isEnabled()) << "no account for within-year depreciation in the client";
    // The three low-value sums stay shut for the first kind and open with the second.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(d->edAfaTeilwert[i]->isEnabled());
    FeldTippe(d->edAfaAbschreibung->edit, QStringLiteral("7000"));
    EXPECT_EQ(d->edAfaAbschreibung->beschreibung->text(), QStringLiteral("Abschreibung"));
    FeldTippe(d->edAfaIndirekt->edit, QStringLiteral("7020"));
    EXPECT_EQ(d->edAfaIndirekt->beschreibung->text(), QStringLiteral("Indirekte AfA"));

    // GWG: its own default account and the sums of the years before the start year.
    Taste(d->rbAfaArt[1], Qt::Key_Space);
    EXPECT_EQ(d->edAfaStandardNr->text(), QStringLiteral("7010"));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(d->edAfaTeilwert[i]->isEnabled());
    // The three years run backwards from the one before the start year: 2023, 2022, 2021, each
    // from January to December.
    EXPECT_EQ(d->lbAfaTeilwert[0]->text(), QStringLiteral("GWG-Summe 01.2023 - 12.2023"));
    EXPECT_EQ(d->lbAfaTeilwert[1]->text(), QStringLiteral("GWG-Summe 01.2022 - 12.2022"));
    EXPECT_EQ(d->lbAfaTeilwert[2]->text(), QStringLiteral("GWG-Summe 01.2021 - 12.2021"));
    // Switched back and forth once, so the default account has to follow each change; the second
    // kind is then left for saving.
    Taste(d->rbAfaArt[0], Qt::Key_Space);
    EXPECT_EQ(d->edAfaStandardNr->text(), QStringLiteral("7000"));
    Taste(d->rbAfaArt[1], Qt::Key_Space);

    Fokus(d->edAfaNutzungsdauer);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto s = SachkontoNr(QStringLiteral("0400"));
    ASSERT_NE(s, nullptr);
    // The typed 4,8 is stored already rounded.
    EXPECT_EQ(Currency(s->fAfa_Abschr_Dauer), Currency::FromDouble(5.0)) << "the last one typed";
    EXPECT_EQ(int32_t(s->fAfa_AbschrSachkto_ID), abschreibung);
    // 7020 was inserted without keeping its id, so it is enough that some account is stored here.
    EXPECT_NE(int32_t(s->fAfa_IndAbschrKto_ID), 0);
    // The field was shut, so nothing may have been stored in it.
    EXPECT_EQ(int32_t(s->fAfa_KalkAfaKto_ID), 0);
    EXPECT_EQ(s->LAfa_Art_Nr(), aaGWG);

    // Without a default account both fields show "-".
    MandantDivEinstellung->SDefaultAfaAbschreibungsKontoGWG_ID(0);
    d->close();
    QApplication::processEvents();
    liste->RefreshData();
    Taste(liste->lvData, Qt::Key_Home);
    Taste(liste->lvData, Qt::Key_Return);
    d = Detail<TfmSachkontoD>(liste);
    ASSERT_NE(d, nullptr);
    // The kind is read back from the account and decides which default is shown.
    EXPECT_TRUE(d->rbAfaArt[1]->isChecked());
    EXPECT_DOUBLE_EQ(d->edAfaNutzungsdauer->GetAsDouble(), 5.0);
    EXPECT_EQ(d->edAfaStandardNr->text(), QStringLiteral("-"));
    EXPECT_EQ(d->edAfaStandardBez->text(), QStringLiteral("-"));
}

// The euro changeover is offered only for currencies of the euro; an automatic changeover keeps
// the currency, a currency outside the euro stores none.
TEST_F(Sachkonten, TheEuroChangeoverIsOfferedForEuroCurrenciesOnly)
{
    // The schilling carries the flag of a euro currency, the dollar does not. The flag decides
    // whether the changeover is offered, not the code or the name.
    qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) {
        w.fCode = 40;
        w.SBezeichnung(QStringLiteral("ATS"));
        w.fEU_Waehrung = true;
    });
    qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) {
        w.fCode = 840;
        w.SBezeichnung(QStringLiteral("USD"));
    });
    auto* d = neuesKonto();
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("2800"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Kassa"));
    FeldTippe(d->edWaehrung->edit, QStringLiteral("840"));
    // isVisibleTo asks whether the field would show inside the form, so the answer does not depend
    // on the form window itself being visible.
    EXPECT_FALSE(d->edAutoEuro->isVisibleTo(d));
    FeldTippe(d->edWaehrung->edit, QStringLiteral("40"));
    EXPECT_TRUE(d->edAutoEuro->isVisibleTo(d));
    // The three settings follow one another here: "a" shuts the currency field, and "j" below
    // opens it again.
    FeldTippe(d->edAutoEuro, QStringLiteral("a"));
    EXPECT_EQ(d->lbAutoEuroText->text(), QStringLiteral("automatisch"));
    EXPECT_FALSE(d->edWaehrung->edit->isEnabled()) << "an automatic changeover keeps the currency";
    FeldTippe(d->edAutoEuro, QStringLiteral("j"));
    EXPECT_EQ(d->lbAutoEuroText->text(), QStringLiteral("jetzt"));
    EXPECT_TRUE(d->edWaehrung->edit->isEnabled());
    // Leaves the changeover field before OK, so its last entry is taken over first.
    Fokus(d->edBezeichnung);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto s = SachkontoNr(QStringLiteral("2800"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->LWaehrung_Auto_Nr(), aeJetzt);

    // Opened again with an automatic changeover the currency stays shut; another currency outside
    // the euro then stores no changeover.
    d->close();
    QApplication::processEvents();
    // The list is read again so that it contains the account just saved; it is the only one, so
    // Home finds it.
    liste->RefreshData();
    Taste(liste->lvData, Qt::Key_Home);
    Taste(liste->lvData, Qt::Key_Return);
    d = Detail<TfmSachkontoD>(liste);
    ASSERT_NE(d, nullptr);
    // The code was typed small and comes back in capitals.
    EXPECT_EQ(d->edAutoEuro->text(), QStringLiteral("J"));
    EXPECT_TRUE(d->edAutoEuro->isVisibleTo(d));
    // The field disappears with the dollar although J was stored; what matters next is that the
    // stored setting does not survive behind the hidden field.
    FeldTippe(d->edWaehrung->edit, QStringLiteral("840"));
    EXPECT_FALSE(d->edAutoEuro->isVisibleTo(d));
    Fokus(d->edBezeichnung);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    s = SachkontoNr(QStringLiteral("2800"));
    ASSERT_NE(s, nullptr);
    // The earlier value aeJetzt has been replaced, so hiding the field also cleared its setting.
    EXPECT_EQ(s->LWaehrung_Auto_Nr(), aeNicht);
}

} // namespace

namespace {

// The account's place in the basis structure and the kind it gives the account, as the program's
// start hands them to the window; the places are read once and again after an account was saved.
TEST_F(Sachkonten, TheBasisStructureTellsWhereAnAccountStandsAndASavedAccountReadsItAgain)
{
    // Account ids, not ledger ids: the structure looks its accounts up by them.
    int32_t kasse = 0, miete = 0;
    Sachkonto("2700", &kasse);
    {
        // The rent is a P&L account, as its place below the expenses wants it.
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({4});
        // Sachkonto inserts the account and fills miete, and its returned ledger id is used at
        // once as the key for reading the row.
        s.SetKeyID(Sachkonto("7400", &miete));
        s.GetPB()->Curr();
        s.SArt_Nr(saAufwand);
        s.GetPB()->Update();
        ASSERT_EQ(s.GetPB()->status(), 0);
    }
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    // Home opens the first account, 2700, and End the last, 7400; with two accounts these keys
    // reach both.
    const auto oeffnen = [&](Qt::Key taste) {
        Taste(b->lvData, taste);
        Taste(b->lvData, Qt::Key_Return);
        return Detail<TfmSachkontoD>(b);
    };
    const auto schliessen = [](TfmSachkontoD* d) {
        d->close();
        QApplication::processEvents();
    };
    // Without a report structure the two fields stay away.
    auto* d = oeffnen(Qt::Key_Home);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->edBasisgld->isVisibleTo(d));
    EXPECT_FALSE(d->lbBasisgld->isVisibleTo(d));
    EXPECT_FALSE(d->edEAArt->isVisibleTo(d));
    EXPECT_FALSE(d->lbEAArt->isVisibleTo(d));
    schliessen(d);

    // The cash in a money-account line below the assets, the rent in "Raum" below the expenses.
    TEAGliederungEx basis;
    basis.InitAsNewSumme(gtBasis);
    basis.Rec().SBezeichnung(QStringLiteral("Basis"));
    // Afterwards both accounts can be found in the tree, which the moves below need. The groups
    // are taken from the tree at this point too.
    basis.SucheFehlendeKonten();
    const auto gruppen = basis.Lebende();
    // Groups 0 and 2 are used below, so their number is checked first.
    ASSERT_GE(gruppen.size(), 4u);
    // Adds a sum line below parent; it takes over the parent's structure kind, so the line belongs
    // to the same structure.
    const auto summe = [](TEAGliederungEx* parent, const char* bez) {
        auto* n = new TEAGliederungEx(parent);
        n->InitAsNewSumme(parent->Art());
        n->Rec().SBezeichnung(QString::fromUtf8(bez));
        return n;
    };
    TEAGliederungEx* geld = summe(gruppen[0], "Guthaben bei Kreditinstituten");
    // This line gets a fixed GUID and the "Raum" line does not. The first is expected to show the
    // kind "Geldkonto", the second the kind of its group, "Aufwände".
    geld->SetMyGUID(QStringLiteral("{EBD9B2E6-FDC6-48E5-8136-5C7A3513E5BC}"));
    TEAGliederungEx* raum = summe(gruppen[2], "Raum");
    // Both lookups are asserted once, because the moves below use their results directly.
    ASSERT_NE(basis.SearchByKontoID(kasse), nullptr);
    ASSERT_NE(basis.SearchByKontoID(miete), nullptr);
    basis.SearchByKontoID(kasse)->TransferTo(geld);
    basis.SearchByKontoID(miete)->TransferTo(raum);
    // The window reads the stored structure, so the moves count only after saving.
    basis.Speichern();

    // Each row names the key that reaches the account, the line it stands in and the kind it has
    // there.
    const struct {
        Qt::Key taste;
        const char* nr;
        const char* platz;
        const char* art;
    } faelle[] = {{Qt::Key_Home, "2700", "Guthaben bei Kreditinstituten", "Geldkonto"}, {Qt::Key_End, "7400", "Raum", "Aufwände"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nr);
        d = oeffnen(f.taste);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edKtonr->text().trimmed(), QString::fromLatin1(f.nr));
        EXPECT_TRUE(d->edBasisgld->isVisibleTo(d));
        EXPECT_TRUE(d->lbEAArt->isVisibleTo(d));
        EXPECT_EQ(d->lbBasisgld->text(), QStringLiteral("Basisgld.:"));
        EXPECT_EQ(d->lbEAArt->text(), QStringLiteral("Art:"));
        EXPECT_EQ(d->edBasisgld->text(), QString::fromUtf8(f.platz));
        EXPECT_EQ(d->edEAArt->text(), QString::fromUtf8(f.art));
        // Both fields only inform; the place is changed in the structure and not in the account.
        EXPECT_TRUE(d->edBasisgld->isReadOnly());
        EXPECT_TRUE(d->edEAArt->isReadOnly());
        schliessen(d);
    }

    // The line renamed behind the window's back: the places read before stay until an account
    // is saved, then they are read again.
    {
        // Changes the row directly in the database, past the window, so nothing tells the window
        // about it. The line's id is known because the structure was saved before.
        TBaseEAGliederung r;
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyID(raum->Rec().fID);
        r.GetPB()->Curr();
        ASSERT_EQ(r.GetPB()->status(), 0);
        r.SBezeichnung(QStringLiteral("Räume"));
        r.GetPB()->Update();
        ASSERT_EQ(r.GetPB()->status(), 0);
    }
    d = oeffnen(Qt::Key_End);
    ASSERT_NE(d, nullptr);
    // The old name proves that the places are kept between openings and not read each time.
    EXPECT_EQ(d->edBasisgld->text(), QStringLiteral("Raum"));
    // Any saved change will do to have the places read again; the name is chosen because it can be
    // checked afterwards.
    FeldTippe(d->edBezeichnung, QStringLiteral("Miete"));
    if (d->edWaehrung->edit->text().isEmpty())
        FeldTippe(d->edWaehrung->edit, QStringLiteral("999"));
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(SachkontoNr(QStringLiteral("7400"))->LBezeichnung().trimmed(), QStringLiteral("Miete"));
    // The form may or may not still be open after OK; it has to be gone before the account is
    // opened again.
    if (b->detailForm())
        schliessen(static_cast<TfmSachkontoD*>(b->detailForm()));
    d = oeffnen(Qt::Key_End);
    ASSERT_NE(d, nullptr);
    // The new name appears now, while the kind stays the same, since the line was renamed and not
    // moved.
    EXPECT_EQ(d->edBasisgld->text(), QStringLiteral("Räume"));
    EXPECT_EQ(d->edEAArt->text(), QStringLiteral("Aufwände"));
    schliessen(d);

    // A new account stands nowhere yet.
    Taste(b->lvData, Qt::Key_Insert);
    d = Detail<TfmSachkontoD>(b);
    ASSERT_NE(d, nullptr);
    // The fields are visible because a structure exists, but empty because the new account has no
    // place in it.
    EXPECT_TRUE(d->edBasisgld->isVisibleTo(d));
    EXPECT_EQ(d->edBasisgld->text(), QString());
    EXPECT_EQ(d->edEAArt->text(), QString());
    // Nothing was typed, so cancelling asks no question.
    d->nbCancel->click();
    QApplication::processEvents();
}

// The statistics survey's two features are chosen from the survey's codes with their meaning
// below; for an account of the fixed assets the second one counts the additions.
TEST_F(Sachkonten, TheSurveysFeaturesShowTheirMeaningAndAFixedAssetAccountCountsAdditions)
{
    {
        // Numbers beginning with 0 count as fixed assets and those with 4 do not, which makes 0500
        // and 4711 the two sides of the check below. The setting is stored before the form opens.
        auto e = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        e->SAFA_KtonrErsteZiffer0(true);
        e->SAFA_KtonrErsteZiffer4(false);
        e->GetPB()->Update();
        ASSERT_EQ(e->GetPB()->status(), 0);
    }
    auto* d = neuesKonto();
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("4711"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Umsatz"));
    if (d->edWaehrung->edit->text().isEmpty())
        FeldTippe(d->edWaehrung->edit, QStringLiteral("999"));
    const int oenb = d->pcSeiten->indexOf(d->findChild<QWidget*>(QStringLiteral("tsOeNB")));
    d->pcSeiten->setCurrentIndex(oenb);
    QApplication::processEvents();
    // Both lists offer the same codes, so one loop covers them.
    for (QComboBox* c : {d->edLSEMerkmal, d->edLSEDavonMerkmal}) {
        // Asserted, because entry 259 is read below and has to be the last of 260.
        ASSERT_EQ(c->count(), 260) << "the survey's codes";
        EXPECT_EQ(c->itemText(0), QStringLiteral("AABSCHR"));
        EXPECT_EQ(c->itemText(259), QStringLiteral("WEBTEL"));
        EXPECT_TRUE(c->isEditable());
        EXPECT_EQ(c->lineEdit()->maxLength(), 30);
    }
    EXPECT_EQ(d->lbLSEDavonMerkmal->text(), QStringLiteral("LSE \"Davon\":"));
    // Pairs each list with the label for its meaning. The pointers belong to the open form and are
    // used before it is closed.
    const struct {
        QComboBox* feld;
        QLabel* info;
        const char* getippt;
        const char* code;
        const char* bedeutung;
    } faelle[] = {
        {d->edLSEMerkmal, d->lbLSEMerkmalInfo, "umsatz", "UMSATZ", "Umsatzerlöse insgesamt"},
        {d->edLSEDavonMerkmal, d->lbLSEDavonMerkmalInfo, "xyz", "XYZ", ""},
        {d->edLSEDavonMerkmal, d->lbLSEDavonMerkmalInfo, "elohn", "ELOHN", "Davon: Erlöse aus durchgeführten Lohnarbeiten"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.getippt);
        // The typing goes into the line edit inside the combo box, since that is where the keys
        // arrive.
        FeldTippe(f.feld->lineEdit(), QString::fromLatin1(f.getippt));
        EXPECT_EQ(f.feld->currentText(), QString::fromLatin1(f.code));
        EXPECT_EQ(f.info->text(), QString::fromUtf8(f.bedeutung));
    }
    // The two later entries went into the other list and must not have changed this text.
    EXPECT_EQ(d->lbLSEMerkmalInfo->text(), QStringLiteral("Umsatzerlöse insgesamt")) << "each list has its own meaning";

    // The number of a fixed-asset account: "Zugang" in place of "Davon", following each change.
    d->pcSeiten->setCurrentIndex(0);
    QApplication::processEvents();
    // The caption on the other page follows the number at once, without the account being saved or
    // that page being opened.
    FeldTippe(d->edKtonr, QStringLiteral("0500"));
    EXPECT_EQ(d->lbLSEDavonMerkmal->text(), QStringLiteral("LSE \"Zugang\""));
    // Back to 4711, so that the caption is seen to change in both directions and the account is
    // saved under this number.
    FeldTippe(d->edKtonr, QStringLiteral("4711"));
    EXPECT_EQ(d->lbLSEDavonMerkmal->text(), QStringLiteral("LSE \"Davon\":"));
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto s = SachkontoNr(QStringLiteral("4711"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->LLSEMerkmalCode().trimmed(), QStringLiteral("UMSATZ"));
    // "xyz" was typed into this list first and then replaced by "elohn", so the last entry is the
    // one stored.
    EXPECT_EQ(s->LLSEMerkmalDavonCode().trimmed(), QStringLiteral("ELOHN"));

    // Read again, the features and their meanings come back.
    if (liste->detailForm())
        liste->detailForm()->close();
    QApplication::processEvents();
    // The list is read again before Home and Enter open the saved account in a new form.
    liste->RefreshData();
    Taste(liste->lvData, Qt::Key_Home);
    Taste(liste->lvData, Qt::Key_Return);
    d = Detail<TfmSachkontoD>(liste);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edLSEMerkmal->currentText(), QStringLiteral("UMSATZ"));
    // The meaning is not typed this time; it has to be found from the stored code when the account
    // is read.
    EXPECT_EQ(d->lbLSEMerkmalInfo->text(), QStringLiteral("Umsatzerlöse insgesamt"));
    EXPECT_EQ(d->edLSEDavonMerkmal->currentText(), QStringLiteral("ELOHN"));
    EXPECT_EQ(d->lbLSEDavonMerkmalInfo->text(), QStringLiteral("Davon: Erlöse aus durchgeführten Lohnarbeiten"));
    d->close();
    QApplication::processEvents();
}

// The account list and the account dialog opened from it each get their own archive link for
// their data, freed with the window.
TEST_F(Sachkonten, TheAccountListAndDialogCarryTheArchiveLinksOfTheirRecords)
{
    // Has to exist before the windows are opened, since it records what they ask for while they
    // are being set up.
    stammtest::BelegarchivSpion spion;
    auto* d = neuesKonto();
    ASSERT_NE(d, nullptr);
    // The list's link gets the list's own data source and the form's link that of the form, so
    // each works on its own record.
    EXPECT_EQ(spion.listenDaten, liste->dsDataSource);
    EXPECT_EQ(liste->findChild<QAction*>(QStringLiteral("miBelegarchiv")), nullptr) << "the link object brings its own entry";
    EXPECT_EQ(spion.detailDaten, d->dsDataSource);
    // The form's link works with the button that the form already has, while the list leaves its
    // menu entry to the link.
    EXPECT_EQ(spion.knopf, d->findChild<QPushButton*>(QStringLiteral("nbBelegarchiv")));
    // Asserted, because a pointer that was null from the start would make the checks after the
    // deletes pass without meaning.
    ASSERT_FALSE(spion.fuerListe.isNull());
    ASSERT_FALSE(spion.fuerDetail.isNull());
    // Deleted by hand, the form before its list, so that each link can be seen to go with its own
    // window.
    delete d;
    EXPECT_TRUE(spion.fuerDetail.isNull()) << "freed with the dialog";
    delete liste;
    EXPECT_TRUE(spion.fuerListe.isNull()) << "freed with the list";
}

} // namespace
