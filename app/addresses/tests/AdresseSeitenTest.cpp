// The partner pages of the address dialog worked with keys: the customer's classification,
// representatives, delivery addresses, free fields and credit insurance, the vendor's employer
// number with its markers, and a prospect's sales data carried over when it becomes a customer.

#include "AdressenFenster.h"

#include "app/addresses/FAdresseB.h"
#include "app/addresses/FKundeAusdruckeD.h"
#include "app/addresses/FLieferadresseKundeB.h"
#include "app/masterdata/FFirmaD.h"
#include "app/printing/forms/FFormular.h"

#include "base/controls/MkCtrlsEdits.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <functional>
#include <memory>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

namespace {

// Fixture for the tests below: it stores a small set of master data in the test client, drives the
// real dialogs by key and then reads the records back. A handler given to ExpectModal is
// registered before the step that opens the window and runs while that window is open, so a test
// prepares its keys first and calls Zeigen afterwards. Pending() at 0 then says that the windows
// and messages prepared have come.
class AdresseSeiten : public adrtest::AdressenFenster {
protected:
    // The codes stored here are what the tests type later: branch 1, group 2, representative 7 and
    // price list 2. Change one and the keys typed in the tests must change with it. The ids are
    // read after Insert, because the tests compare the stored references with them.
    void SetUp() override
    {
        AdressenFenster::SetUp();
        TBaseBranche b;
        b.Init();
        b.fCode = 1;
        b.fFuer_Kunde = true;
        b.SBezeichnung(QStringLiteral("Handel"));
        b.GetPB()->Insert();
        branche = b.fID;
        TBaseGruppe g;
        g.Init();
        g.fCode = 2;
        g.fFuer_Kunde = true;
        g.SBezeichnung(QStringLiteral("Großkunden"));
        g.GetPB()->Insert();
        gruppe = g.fID;
        TBaseVertreter v;
        v.Init();
        v.fCode = 7;
        // Match code and name differ on purpose: the customer's page shows the name of
        // representative 7 while the prospect's page shows its match code, and the tests tell the
        // two apart by these texts.
        v.SMatchcode(QStringLiteral("SIEBEN"));
        v.SName1(QStringLiteral("Sieben Vertrieb"));
        // The commission that the pages are to take over when the representative is typed. The
        // customer test then overwrites it with 4 to see that the typed value survives.
        v.fProvision = Currency(5);
        v.GetPB()->Insert();
        vertreter = v.fID;
        TBasePreisliste p;
        p.Init();
        p.fCode = 2;
        p.SBezeichnung(QStringLiteral("Händler"));
        p.GetPB()->Insert();
        preisliste = p.fID;
        // An id of 0 means an insert failed. A fatal failure in SetUp keeps the test body from
        // running, so no test goes on with a missing reference.
        ASSERT_TRUE(branche && gruppe && vertreter && preisliste);
    }
    // Turns to a page as a click on its tab would and lets the pending events run before the next
    // key goes in. On a new customer the turn to a detail page can itself save the record, so a
    // call of this helper may write to the database.
    static void seite(TfmAdresseD* d, QWidget* s)
    {
        d->pcAdresse->setCurrentWidget(s);
        QApplication::processEvents();
    }
    // Counts the delivery links of one customer by walking the whole table. It counts records, not
    // distinct addresses, so the same address linked twice gives 2 and shows up in the tests that
    // expect one link each.
    static int links(int32_t kunde)
    {
        TBaseLieferadresse l;
        l.GetPB()->SetStatusFilter({9});
        int n = 0;
        // The loop ends at the first status that is not 0, and the comparison adds 1 for a match
        // and 0 otherwise.
        for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
            n += l.fKunde_Adresse_ID == kunde;
        return n;
    }
    // A customer saved through the dialog with the given customer match code.
    int32_t kunde(const QString& matchcode, const QString& kuMatchcode)
    {
        // The handler captures by reference, which holds because it runs inside the Zeigen call
        // below, while both parameters are still alive. Turning to the second detail page already
        // stores the new customer; Ok then adds the customer match code by an update. Several
        // tests pass an empty match code, which leaves the field blank.
        ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
            auto* d = static_cast<TfmAdresseD*>(f);
            ausfuellen(d, matchcode, false);
            seite(d, d->tsKuDetail2);
            FeldTippe(d->edKuMatchcode, kuMatchcode);
            Ok();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        TfmAdresseD::Zeigen(0, host, true);
        // Looked up by the address's match code, not taken from the dialog. The result is 0 when
        // nothing was stored, which is why callers check it before they use it.
        return adresseVon(matchcode);
    }
    int32_t branche = 0, gruppe = 0, vertreter = 0, preisliste = 0;
};

TEST_F(AdresseSeiten, TheSalutationIsNamedWithinItsLanguageAndTheNationBringsItsLanguage)
{
    // Stores a language whose short code is also its name and returns its id, read after the
    // insert.
    auto sprache = [](const char* kurz) {
        TBaseSprache s;
        s.Init();
        s.SSprache(QString::fromLatin1(kurz));
        s.SBezeichnung(QString::fromLatin1(kurz));
        s.GetPB()->Insert();
        return int32_t(s.fID);
    };
    const int32_t deutsch = sprache("D"), englisch = sprache("E");
    {
        // The nation of the base fixture gets German as its language before the dialog opens.
        // Typing "at" can then bring "D" into the language field.
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyID(nation);
        n.GetPB()->Curr();
        n.fSprache_ID = deutsch;
        n.GetPB()->Update();
    }
    struct Anrede {
        const char* sprache;
        int code;
        const char* text;
    };
    int32_t sir = 0;
    // Number 1 exists in both languages, so the number alone does not name a salutation: it gives
    // "Herr" under D and "Mister" under E. Number 2 exists under E alone, and its id is kept for
    // the check at the end.
    for (Anrede a : {Anrede {"D", 1, "Herr"}, Anrede {"E", 1, "Mister"}, Anrede {"E", 2, "Sir"}}) {
        TBaseAnrede r;
        r.Init();
        r.SSprache_Sprache(QString::fromLatin1(a.sprache));
        // The record carries the language twice, as short code and as id; both must name the same
        // language. The first letter of the code picks the id here.
        r.fSprache_ID = a.sprache[0] == 'D' ? deutsch : englisch;
        r.fCode = a.code;
        r.SAnrede(QString::fromLatin1(a.text));
        r.GetPB()->Insert();
        if (a.code == 2)
            sir = r.fID;
    }
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        ausfuellen(d, QStringLiteral("ANREDE"), false);
        EXPECT_EQ(d->edSprache->edit->text(), QStringLiteral("D")) << "the nation's language";
        FeldTippe(d->edAnrede->edit, QStringLiteral("1"));
        EXPECT_EQ(d->edAnrede->beschreibung->text().trimmed(), QStringLiteral("Herr")) << "number 1 of the language typed";
        // Typed in lower case, shown as "E". The language has to change before the salutation is
        // typed, since number 2 has no entry under D.
        FeldTippe(d->edSprache->edit, QStringLiteral("e"));
        FeldTippe(d->edAnrede->edit, QStringLiteral("2"));
        EXPECT_EQ(d->edAnrede->beschreibung->text().trimmed(), QStringLiteral("Sir"));
        EXPECT_EQ(d->edSprache->edit->text(), QStringLiteral("E"));
        // The nation typed again has German as its language. The field still reads "E" afterwards:
        // the nation fills an empty language and does not replace one that was given.
        FeldTippe(d->edNation->edit, QStringLiteral("at"));
        EXPECT_EQ(d->edSprache->edit->text(), QStringLiteral("E")) << "a language given stays";
        Ok();
        // A new customer shows "AUTO" as its account number until a save hands one out. Any other
        // text therefore proves that Ok stored the record and did not stop at a check.
        EXPECT_NE(d->edKuKtonr->text(), QStringLiteral("AUTO")) << "saved";
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    EXPECT_EQ(ui.services.Pending(), 0);
    auto a = StammRecordZuIDAdresse(adresseVon(QStringLiteral("ANREDE")));
    // The stored ids settle which of the records was meant. The texts on the page would not reveal
    // a reference to the wrong language.
    EXPECT_EQ(int32_t(a->fAnrede_ID), sir);
    EXPECT_EQ(int32_t(a->fSprache_ID), englisch);
}

TEST_F(AdresseSeiten, TheCustomerDetailPagesAreSavedWithTheCustomer)
{
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        ausfuellen(d, QStringLiteral("KAUF"), false);
        // The third argument of ausfuellen was false, so the address is a customer without a
        // vendor. The customer's pages have to show and the vendor's have to stay hidden.
        for (QWidget* s : {d->tsKuDetail1, d->tsKuDetail2, d->tsKuVersicherung})
            EXPECT_TRUE(d->pcAdresse->isTabVisible(d->pcAdresse->indexOf(s)));
        EXPECT_FALSE(d->pcAdresse->isTabVisible(d->pcAdresse->indexOf(d->tsLiDetail1))) << "no vendor";
        seite(d, d->tsKuDetail1);
        FeldTippe(d->edKuBranche->edit, QStringLiteral("1"));
        EXPECT_EQ(d->edKuBranche->beschreibung->text(), QStringLiteral("Handel"));
        FeldTippe(d->edKuGruppe->edit, QStringLiteral("2"));
        FeldTippe(d->edKuVertreter1->edit, QStringLiteral("7"));
        EXPECT_EQ(d->edKuVertreter1->beschreibung->text(), QStringLiteral("Sieben Vertrieb"));
        EXPECT_EQ(d->edKuProvision1->GetAsCurrency(), Currency(5)) << "the representative's commission is taken";
        // A commission changed by hand stays while the representative stays.
        FeldTippe(d->edKuProvision1, QStringLiteral("4"));
        // The same representative is typed a second time. If the commission were fetched whenever
        // the field is left, the 4 would turn back into 5; it may be fetched only when the
        // representative changes.
        FeldTippe(d->edKuVertreter1->edit, QStringLiteral("7"));
        EXPECT_EQ(d->edKuProvision1->GetAsCurrency(), Currency(4));
        FeldTippe(d->edKuMwstNation->edit, QStringLiteral("at"));
        Taste(d->cbKuSammelrechnung, Qt::Key_Space);
        seite(d, d->tsKuDetail2);
        // The arrays count from 0 and the record's fields from 1: edKuText[0] is stored as Text_1,
        // and edKuNumerisch[1] below as Numerisch_2. The number is typed with a decimal comma, so
        // "12,5" is stored as 12.5.
        FeldTippe(d->edKuText[0], QStringLiteral("Stammkunde"));
        FeldTippe(d->edKuNumerisch[1], QStringLiteral("12,5"));
        FeldTippe(d->edKuMatchcode, QStringLiteral("KAUF-KU"));
        // Exactly one of the two buttons must be chosen, whichever it is by default; the
        // inequality fails when both or neither are on.
        EXPECT_TRUE(d->rbKuPrivat->isChecked() != d->rbKuFirma->isChecked());
        Taste(d->rbKuFirma, Qt::Key_Space);
        seite(d, d->tsKuVersicherung);
        // The insurance fields stay locked until the box is ticked. Keys sent to a locked field
        // would go nowhere, so the box comes before the number below.
        for (QWidget* w : std::initializer_list<QWidget*> {d->edKuKVAb, d->edKuKVBis, d->edKuKVNummer, d->edKuKVSelbstbehalt})
            EXPECT_FALSE(w->isEnabled()) << "no credit insurance";
        Taste(d->cbKuKreditversicherung, Qt::Key_Space);
        EXPECT_TRUE(d->edKuKVNummer->isEnabled());
        EXPECT_TRUE(d->edKuKVSelbstbehalt->isEnabled());
        // The two leading blanks are typed on purpose; the stored number is expected to begin with
        // "KV".
        FeldTippe(d->edKuKVNummer, QStringLiteral("  KV-4711"));
        Ok();
        EXPECT_NE(d->edKuKtonr->text(), QStringLiteral("AUTO")) << "saved";
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // Id 0 opens the dialog for a new address, and the handler above runs before this call
    // returns. What was stored can therefore be read right after it.
    EXPECT_TRUE(TfmAdresseD::Zeigen(0, host, true));
    const int32_t id = adresseVon(QStringLiteral("KAUF"));
    ASSERT_NE(id, 0);
    auto k = rolle<TKunde>(id);
    // rolle gives nothing when the address has no record of that role, so the pointer is checked
    // before its fields are read.
    ASSERT_TRUE(k);
    EXPECT_EQ(int32_t(k->fBranche_ID), branche);
    // The record keeps the typed code next to the id it refers to. Both are checked, because a
    // save that updates one and forgets the other would leave them contradicting each other.
    EXPECT_EQ(int32_t(k->fBranche_Code), 1) << "the code beside the reference";
    EXPECT_EQ(int32_t(k->fGruppe_ID), gruppe);
    EXPECT_EQ(int32_t(k->fVertreter_1_ID), vertreter);
    EXPECT_EQ(int32_t(k->fVertreter_1_Code), 7);
    EXPECT_EQ(Currency(k->fProvision_1), Currency(4));
    EXPECT_EQ(int32_t(k->fMwst_Nation_ID), nation);
    EXPECT_TRUE(bool(k->fSammelrechnung));
    EXPECT_EQ(k->LText_1().trimmed(), QStringLiteral("Stammkunde"));
    EXPECT_EQ(Currency(k->fNumerisch_2), Currency::FromDouble(12.5));
    EXPECT_EQ(k->LKunde_Matchcode().trimmed(), QStringLiteral("KAUF-KU"));
    EXPECT_TRUE(bool(k->fIstFirma));
    EXPECT_TRUE(bool(k->fKreditversicherung));
    EXPECT_TRUE(k->LKV_Nummer().startsWith(QStringLiteral("KV-4711"))) << "without its leading blanks";
    EXPECT_EQ(links(id), 1) << "the customer's own address is its first delivery address";

    // Opened again the pages show what was stored.
    ui.services.ExpectModal("fmAdresseD", [](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        // These fields come from the stored record alone, since the first dialog is gone. "at"
        // typed in lower case comes back as "AT", and the insurance number is unlocked because its
        // box was stored as ticked.
        EXPECT_EQ(d->edKuBranche->edit->text(), QStringLiteral("1"));
        EXPECT_EQ(d->edKuVertreter1->edit->text(), QStringLiteral("7"));
        EXPECT_EQ(d->edKuMwstNation->edit->text(), QStringLiteral("AT"));
        EXPECT_EQ(d->edKuText[0]->text().trimmed(), QStringLiteral("Stammkunde"));
        EXPECT_TRUE(d->rbKuFirma->isChecked());
        EXPECT_TRUE(d->edKuKVNummer->isEnabled());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(id, host);
}

// The first pages of customer and vendor: area, payment kind, bank connection of the address,
// blocks, limits and discounts go into the roles; an unknown payment kind stores nothing.
TEST_F(AdresseSeiten, TheFirstPagesKeepAreaBankBlocksAndLimits)
{
    TBaseFinanzamt fa;
    fa.Init();
    fa.SFA_Nummer(QStringLiteral("03"));
    fa.SBezeichnung(QStringLiteral("Wien 1/23"));
    fa.GetPB()->Insert();
    ASSERT_EQ(fa.GetPB()->status(), 0);
    // Ties the tax office to the nation. The customer's field is later filled with the nation code
    // "at", shows the office's name "Wien 1/23" and stores the id of this linking record, not that
    // of the office.
    TBaseHausfinanzamt hfa;
    hfa.Init();
    hfa.fNation_ID = nation;
    hfa.SNation_Code(QStringLiteral("AT"));
    hfa.fFinanzamt_ID = fa.fID;
    hfa.GetPB()->Insert();
    ASSERT_EQ(hfa.GetPB()->status(), 0);
    // In this test gruppe is the dunning kind with code 3 and hides the fixture's group id of the
    // same name. The customer stores it as its payment group.
    TBaseMahnart gruppe;
    gruppe.Init();
    gruppe.fCode = 3;
    gruppe.fFuer_Kunde = true;
    gruppe.SBezeichnung(QStringLiteral("Dreimal mahnen"));
    gruppe.GetPB()->Insert();
    ASSERT_EQ(gruppe.GetPB()->status(), 0);
    // The franc is there so that the vendor's page can be switched away from the euro and back.
    WaehrungAnlegen(2, QStringLiteral("CHF"));
    // The customers' area 5 is ceded through its house bank; area 6 is not.
    TBaseHausbank hb;
    hb.Init();
    hb.fCode = 1;
    hb.SMatchcode(QStringLiteral("FACTOR"));
    // The line break and blanks before the text are part of the test: the text still counts as a
    // cession and appears in the label's tool tip.
    hb.SZessionstext(QStringLiteral("\r\n  Abgetreten an die Factor-Bank"));
    hb.GetPB()->Insert();
    ASSERT_EQ(hb.GetPB()->status(), 0);
    // Area 7's house bank has a cession text of blanks and line breaks only.
    TBaseHausbank leer;
    leer.Init();
    leer.fCode = 2;
    leer.SMatchcode(QStringLiteral("LEER"));
    // Only white space. A check for an empty string would take this for a cession, so the label
    // must stay hidden for area 7.
    leer.SZessionstext(QStringLiteral("\r\n \t \r\n"));
    leer.GetPB()->Insert();
    ASSERT_EQ(leer.GetPB()->status(), 0);
    // every area names its collective account
    const int32_t sammel = qktest::MandantTestDb::Insert<TBaseSachkonto>([](TBaseSachkonto& s) { s.SKtonr(QStringLiteral("2030")); })->fID;
    for (int code : {5, 6, 7}) {
        TBaseBereich b;
        b.Init();
        b.fSammelkonto_ID = sammel;
        b.fCode = code;
        b.fFuer_Kunde = true;
        // Area 5 gets the bank that cedes, area 7 the one with the blank text, and area 6 gets 0,
        // which is no house bank. The three cover a real text, an empty-looking text and no bank.
        b.fHausbank_ID = code == 5 ? int32_t(hb.fID) : code == 7 ? int32_t(leer.fID) : 0;
        b.SBezeichnung(QStringLiteral("Bereich %1").arg(code));
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
    }
    {
        // The vendor's area carries code 5 as well. The flag fFuer_Kunde separates them: 5 typed
        // on the customer's page gives "Bereich 5", on the vendor's page "Lieferanten Inland".
        TBaseBereich b;
        b.Init();
        b.fCode = 5;
        b.fFuer_Kunde = false;
        b.fSammelkonto_ID = sammel;
        b.SBezeichnung(QStringLiteral("Lieferanten Inland"));
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
    }
    const int32_t id = kunde(QStringLiteral("ERSTSEITE"), QString());
    ASSERT_NE(id, 0);
    // Limits are kept in the client's two currencies.
    TBaseWaehrung w;
    w.GetPB()->First();
    TMandantInlandDatenbank quelle;
    // The client is set up with the first currency for both of its currencies, so a limit of 5000
    // is expected unchanged in the alternative field too.
    MandantMitWaehrung(quelle, w.fID);
    // Releases the client on each way out, including an ASSERT that leaves the test early. It is
    // declared after quelle and so runs before quelle is destroyed.
    const auto frei = qScopeGuard([] { FreeMandantInland(); });
    // Two connections of one address, told apart by their code. The customer will take number 2
    // and the vendor number 1, so a mix-up of the roles shows in the stored ids.
    for (int code : {1, 2}) {
        TBaseAdresseBank bank;
        bank.Init();
        bank.fAdresse_ID = id;
        bank.fCode = code;
        bank.SBankkonto(code == 1 ? QStringLiteral("AT611904300234573201") : QStringLiteral("DE89370400440532013000"));
        bank.GetPB()->Insert();
        ASSERT_EQ(bank.GetPB()->status(), 0);
    }
    // The state is taken after all the test's own inserts and before the dialog opens. A later
    // comparison with it shows whether a refused save wrote anything at all.
    const std::string vorher = bestand();
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(d);
        seite(d, d->tsKundenAdresse);
        EXPECT_TRUE(d->edKuEuroumst->isVisibleTo(d)) << "beside the euro";
        // Tried before area 5, so the label is seen to stay hidden first and then to appear. In
        // the other order a label that is merely left over could not be told from one that is set.
        for (const char* ohne : {"6", "7"}) {
            FeldTippe(d->edKuBereich->edit, QString::fromLatin1(ohne));
            EXPECT_FALSE(d->lbKuZediert->isVisibleTo(d)) << ohne;
        }
        FeldTippe(d->edKuBereich->edit, QStringLiteral("5"));
        EXPECT_EQ(d->edKuBereich->beschreibung->text(), QStringLiteral("Bereich 5"));
        EXPECT_TRUE(d->lbKuZediert->isVisibleTo(d)) << "the area's house bank cedes the invoices";
        EXPECT_TRUE(d->lbKuZediert->toolTip().contains(QStringLiteral("Factor-Bank")));
        // The unknown letter is accepted while typing and is refused at the save. It is left in
        // place while the rest of the page is filled, so the refused save has many changes it
        // could wrongly store.
        FeldTippe(d->edKuZahlart, QStringLiteral("x"));
        // The code is looked up among the connections of this address. A record behind the field,
        // and not just the text "2", shows that it was found.
        FeldTippe(d->edKuBank->edit, QStringLiteral("2"));
        EXPECT_NE(d->edKuBank->Record(), nullptr) << "the address's second bank connection";
        // Without a payment group its button opens nothing; with one its details only to look at.
        // (a window opened without being expected fails the test).
        FeldTippe(d->edKuZahlgruppe->edit, QString());
        // No window is expected at this point, so one that opened would be listed among the
        // failures.
        QTest::mouseClick(d->nbKuZahlgruppe, Qt::LeftButton);
        EXPECT_TRUE(ui.services.Failures().isEmpty());
        FeldTippe(d->edKuZahlgruppe->edit, QStringLiteral("3"));
        EXPECT_EQ(d->edKuZahlgruppe->beschreibung->text(), QStringLiteral("Dreimal mahnen"));
        // The expectation has to stand before the click, because the details open and close within
        // the click. The handler reads the code from the window's own record to see that the
        // details belong to the group typed.
        ui.services.ExpectModal("fmMahnartD", [](TFormBase* g) {
            auto* gd = static_cast<TFormCustomDetail*>(g);
            QApplication::setActiveWindow(g);
            QApplication::processEvents();
            EXPECT_EQ(int32_t(static_cast<TBaseMahnart*>(gd->dsDataSource->GetDataRec())->fCode), 3);
            QTest::keyClick(g, Qt::Key_Escape);
        });
        QTest::mouseClick(d->nbKuZahlgruppe, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0);
        // The details had been the active window. The dialog is made active again so that the
        // following keys and the focus check reach it.
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        Taste(d->cbKuEinzugssperre, Qt::Key_Space);
        FeldTippe(d->edKuKreditlimit, QStringLiteral("5000"));
        FeldTippe(d->edKuMahnsperre, QStringLiteral("r"));
        FeldTippe(d->edKuRabatt1, QStringLiteral("2,5"));
        FeldTippe(d->edKuEigLiNr, QStringLiteral("lief-7"));
        // With "x" still in the field the save stops with this message, puts the focus on the
        // payment kind and leaves the stored data as it was. The message must be registered before
        // Ok, which shows it.
        ui.services.ExpectMessage(QStringLiteral("'Zahlart' ist ungültig."), mrOk);
        Ok();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(QApplication::focusWidget(), d->edKuZahlart);
        EXPECT_EQ(bestand(), vorher);
        // Read from the database: area 5 stands in the dialog but the stored customer still has 0.
        EXPECT_EQ(int32_t(rolle<TKunde>(id)->fBereich_ID), 0) << "nothing of the failed save is stored";
        // The same dialog goes on with a valid letter. The other entries were kept through the
        // refused save and are stored by the later Ok.
        FeldTippe(d->edKuZahlart, QStringLiteral("e"));
        seite(d, d->tsKuDetail2);
        // The field takes a nation code and shows the name of the tax office linked to that nation
        // above.
        FeldTippe(d->edKuHausfinanzamt->edit, QStringLiteral("at"));
        EXPECT_EQ(d->edKuHausfinanzamt->beschreibung->text(), QStringLiteral("Wien 1/23"));
        EXPECT_FALSE(d->edKuKtonrZentrale->isVisibleTo(d)) << "kept hidden";
        // The vendor's first page on the same address, with the other bank connection.
        Taste(d->cbLieferant, Qt::Key_Space);
        seite(d, d->tsLieferantenAdresse);
        // The conversion choice follows the currency at once: hidden for the franc, shown again
        // for the euro. The euro is typed last because the vendor is to be saved with it.
        FeldTippe(d->edLiWaehrung->edit, QStringLiteral("CHF"));
        EXPECT_FALSE(d->edLiEuroumst->isVisibleTo(d)) << "no euro conversion beside the franc";
        FeldTippe(d->edLiWaehrung->edit, QStringLiteral("EUR"));
        EXPECT_TRUE(d->edLiEuroumst->isVisibleTo(d));
        FeldTippe(d->edLiZahlungsbed->edit, QStringLiteral("1"));
        FeldTippe(d->edLiBereich->edit, QStringLiteral("5"));
        EXPECT_EQ(d->edLiBereich->beschreibung->text(), QStringLiteral("Lieferanten Inland"));
        FeldTippe(d->edLiBank->edit, QStringLiteral("1"));
        FeldTippe(d->edLiZahlart, QStringLiteral("u"));
        Taste(d->cbLiUeberweisungssperre, Qt::Key_Space);
        FeldTippe(d->edLiLimit, QStringLiteral("1200"));
        FeldTippe(d->edLiEigKdNr, QStringLiteral("K-99"));
        // One Ok stores both roles, the changed customer and the new vendor. No message is
        // expected, so a complaint from either role would fail the test.
        Ok();
        EXPECT_EQ(ui.services.Pending(), 0);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(id, host);
    // Finds a bank connection by address and code and returns its id. A miss gives -1 and not 0,
    // so that it cannot pass as equal to a role that has no bank stored.
    auto bankID = [id](int code) {
        TBaseAdresseBank b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyCode(id, code);
        b.GetPB()->Curr();
        return b.GetPB()->status() == 0 ? int32_t(b.fID) : -1;
    };
    auto k = rolle<TKunde>(id);
    ASSERT_TRUE(k);
    EXPECT_EQ(int32_t(k->fBereich_Code), 5);
    EXPECT_NE(int32_t(k->fBereich_ID), 0);
    EXPECT_EQ(StammEnumKurz(k->fZahlart_ID), QStringLiteral("E"));
    // The customer keeps connection 2 and the vendor connection 1, checked further down. Both
    // belong to the same address, so the choice is kept by the role and not by the address.
    EXPECT_EQ(int32_t(k->fAdresse_Bank_ID), bankID(2));
    EXPECT_TRUE(bool(k->fEinziehungssperre));
    EXPECT_EQ(k->LKreditlimit(), Currency(5000));
    EXPECT_EQ(k->LKreditlimit_Alternativ(), Currency(5000)) << "the client keeps both of its currencies in euro";
    EXPECT_EQ(StammEnumKurz(k->fMahnsperre_ID), QStringLiteral("R"));
    EXPECT_EQ(int32_t(k->fMahnart_ID), int32_t(gruppe.fID));
    EXPECT_EQ(int32_t(k->fStandardHFA_ID), int32_t(hfa.fID));
    EXPECT_EQ(Currency(k->fRabatt_1), Currency::FromDouble(2.5));
    // Typed as "lief-7": the field turns its text into capitals.
    EXPECT_EQ(k->LEig_Lieferanten_Nr().trimmed(), QStringLiteral("LIEF-7"));
    auto l = rolle<TLieferant>(id);
    ASSERT_TRUE(l);
    EXPECT_EQ(int32_t(l->fBereich_Code), 5);
    EXPECT_EQ(int32_t(l->fAdresse_Bank_ID), bankID(1));
    EXPECT_EQ(StammEnumKurz(l->fZahlart_ID), QStringLiteral("U"));
    EXPECT_TRUE(bool(l->fUeberweisungssperre));
    EXPECT_EQ(l->LKreditlimit(), Currency(1200));
    EXPECT_EQ(l->LEig_Kundennummer().trimmed(), QStringLiteral("K-99"));

    // A customer switched over to the euro now keeps its currency; a vendor never switched may change it.
    k->fWaehrung_Auto_ID = StammEnumID(EIDTAutoEuro, QStringLiteral("J"));
    // The choice is written straight into the records and not through the dialog. The next opening
    // then shows the lock that comes from stored data, "J" for the customer and "N" for the
    // vendor, without a key being typed.
    k->GetPB()->Update();
    ASSERT_EQ(k->GetPB()->status(), 0);
    l->fWaehrung_Auto_ID = StammEnumID(EIDTAutoEuro, QStringLiteral("N"));
    l->GetPB()->Update();
    ASSERT_EQ(l->GetPB()->status(), 0);
    // Opened again the first pages show what was stored.
    ui.services.ExpectModal("fmAdresseD", [](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        // The customer's values must be in place although both roles are loaded into one dialog.
        // The customer's bank reads 2 and the vendor's reads 1.
        EXPECT_EQ(d->edKuBereich->edit->text(), QStringLiteral("5"));
        EXPECT_EQ(d->edKuZahlart->text(), QStringLiteral("E"));
        EXPECT_EQ(d->edKuBank->edit->text(), QStringLiteral("2"));
        EXPECT_EQ(d->edKuKreditlimit->GetAsCurrency(), Currency(5000));
        EXPECT_EQ(d->edLiBank->edit->text(), QStringLiteral("1"));
        EXPECT_EQ(d->edLiZahlart->text(), QStringLiteral("U"));
        EXPECT_EQ(d->edLiLimit->GetAsCurrency(), Currency(1200));
        // The lock follows each role's own choice. One address thus shows a locked currency on the
        // customer's page and a free one on the vendor's.
        EXPECT_FALSE(d->edKuWaehrung->edit->isEnabled()) << "switched to the euro now";
        EXPECT_TRUE(d->edLiWaehrung->edit->isEnabled()) << "not switched";
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(id, host);
}

TEST_F(AdresseSeiten, TheEuroChoiceLocksTheCurrencyTheLimitsNameTheHomeCurrencyAndThePriceListIsChecked)
{
    TBaseWaehrung w;
    w.GetPB()->First();
    ASSERT_EQ(w.GetPB()->status(), 0);
    TMandantInlandDatenbank quelle;
    MandantMitWaehrung(quelle, w.fID);
    const auto frei = qScopeGuard([] { FreeMandantInland(); });
    const QString heim = w.LBezeichnung().trimmed();
    // An empty name would make the label checks below pass for labels that were left empty too.
    ASSERT_FALSE(heim.isEmpty());
    const std::string vorher = bestand();
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        // The last argument true makes the address a vendor as well, so both roles can be tested
        // side by side in one dialog.
        ausfuellen(d, QStringLiteral("EUROKU"), true);
        seite(d, d->tsKundenAdresse);
        for (QLabel* l : {d->lbKuKreditlimitWaehrung, d->lbLiLimitWaehrung, d->lbKuKVLimitWaehrung})
            EXPECT_EQ(l->text(), heim) << l->objectName().toStdString();
        // Switched to the euro now, the customer's currency locks at once; "nicht" lifts the lock.
        struct Fall {
            const char* euro;
            bool frei;
        };
        // The sequence ends on "J", so the lock is seen to come, to go and to come back, and the
        // customer is stored with "J". "N" in the middle proves that the lock is not set for good
        // by the first choice.
        for (Fall c : {Fall {"J", false}, Fall {"N", true}, Fall {"J", false}}) {
            FeldTippe(d->edKuEuroumst, QString::fromLatin1(c.euro));
            EXPECT_EQ(d->edKuWaehrung->edit->isEnabled(), c.frei) << c.euro;
        }
        seite(d, d->tsLieferantenAdresse);
        // The vendor is set to "N" while the customer stands on "J". One shared lock for both
        // roles would free the customer's currency here.
        FeldTippe(d->edLiEuroumst, QStringLiteral("N"));
        EXPECT_TRUE(d->edLiWaehrung->edit->isEnabled());
        EXPECT_FALSE(d->edKuWaehrung->edit->isEnabled()) << "the customer's choice stands";
        FeldTippe(d->edLiEuroumst, QStringLiteral("J"));
        EXPECT_FALSE(d->edLiWaehrung->edit->isEnabled());
        // The vendor's price list is one of 1 to 3; a 4 is refused and nothing is written.
        EXPECT_EQ(d->edLiPreisliste->text(), QStringLiteral("1")) << "the default";
        // 4 is the first value above the range 1 to 3. The field takes it and the save refuses it,
        // after which the stored data must equal the state from before the dialog, new address
        // included.
        FeldTippe(d->edLiPreisliste, QStringLiteral("4"));
        ui.services.ExpectMessage(QStringLiteral("'Preisliste' muss in '1' bis '3' sein."), mrOk);
        Ok();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(bestand(), vorher);
        // The upper end of the range is allowed. The same dialog saves once this one value is
        // corrected.
        FeldTippe(d->edLiPreisliste, QStringLiteral("3"));
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    const int32_t id = adresseVon(QStringLiteral("EUROKU"));
    ASSERT_NE(id, 0);
    EXPECT_EQ(StammEnumKurz(rolle<TKunde>(id)->fWaehrung_Auto_ID), QStringLiteral("J"));
    auto l = rolle<TLieferant>(id);
    ASSERT_TRUE(l);
    EXPECT_EQ(int32_t(l->fPreisliste), 3);
    EXPECT_EQ(StammEnumKurz(l->fWaehrung_Auto_ID), QStringLiteral("J"));
}

// Beside the credit limit in the home currency the client's alternative currency keeps it at the
// buying rate; without a rate of the alternative currency the save is refused and stores nothing.
TEST_F(AdresseSeiten, TheCreditLimitIsKeptInTheAlternativeCurrencyAtTheBuyingRate)
{
    TBaseWaehrung euro;
    euro.GetPB()->First();
    ASSERT_EQ(euro.GetPB()->status(), 0);
    TBaseWaehrung dollar;
    dollar.GetPB()->SetStatusFilter({4});
    // The dollar is created without rates and its record loaded, because the test needs it again
    // later to enter them.
    dollar.SetKeyID(WaehrungAnlegen(3, QStringLiteral("USD")));
    dollar.GetPB()->Curr();
    ASSERT_EQ(dollar.GetPB()->status(), 0);
    TBaseFirma firma;
    firma.Init();
    firma.fID = 0;
    // Primary and secondary currency differ here, unlike in the tests that use one currency for
    // both. Only then does the second limit need a conversion.
    firma.fWaehrung_Pri_ID = euro.fID;
    firma.fWaehrung_Sek_ID = dollar.fID;
    firma.GetPB()->Insert();
    ASSERT_EQ(firma.GetPB()->status(), 0);
    TMandantInlandDatenbank quelle;
    // The client is created after the record that names its currencies is stored. The two asserts
    // that follow make sure that it really has the dollar as its alternative; without one the
    // missing rate would not matter.
    CreateMandantInland(quelle);
    const auto frei = qScopeGuard([] { FreeMandantInland(); });
    ASSERT_NE(mandantInland->Waehrung_Alternativ(), nullptr);
    ASSERT_EQ(mandantInland->Waehrung_Alternativ()->ID, int32_t(dollar.fID));
    const std::string vorher = bestand();
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        ausfuellen(d, QStringLiteral("LIMIT"), false);
        seite(d, d->tsKundenAdresse);
        EXPECT_EQ(d->lbKuKreditlimitWaehrung->text(), QStringLiteral("EUR"));
        // The missing rate shows when the limit is left, and again at the save.
        ui.services.ExpectMessage(QStringLiteral("Für die Währung USD ist kein Kurs erfasst."), mrOk);
        // Leaving the limit already asks for the rate, so the first message is expected before the
        // typing. The second is registered only after the first was used up, which shows that the
        // message comes once at the field and once again at the save.
        FeldTippe(d->edKuKreditlimit, QStringLiteral("10000"));
        EXPECT_EQ(ui.services.Pending(), 0);
        ui.services.ExpectMessage(QStringLiteral("Für die Währung USD ist kein Kurs erfasst."), mrOk);
        Ok();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(bestand(), vorher) << "nothing of the refused save is stored";
        // A save that stops halfway must also end its transaction. An open one would hold the next
        // writes back from being final.
        EXPECT_FALSE(TransactionActive());
        // The rates are there now: bought at 1.25, sold at 1.30.
        dollar.fAnkaufskurs = 1.25;
        // Buying and selling rate differ so that the result shows which was used: 10000 gives
        // 12500 at 1.25 and would give 13000 at 1.30.
        dollar.fVerkaufskurs = 1.30;
        dollar.GetPB()->Update();
        ASSERT_EQ(dollar.GetPB()->status(), 0);
        // The record was changed behind the client's back. The client is told to load again, so
        // that the dialog, which is still open, converts with the new rates.
        mandantInland->NeuLaden();
        // The limit is not typed again; the focus goes back to it and the save converts the 10000
        // that still stands there.
        Fokus(d->edKuKreditlimit);
        Ok();
        EXPECT_NE(d->edKuKtonr->text(), QStringLiteral("AUTO")) << "saved";
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    EXPECT_EQ(ui.services.Pending(), 0);
    auto k = rolle<TKunde>(adresseVon(QStringLiteral("LIMIT")));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->LKreditlimit(), Currency(10000));
    EXPECT_EQ(k->LKreditlimit_Alternativ(), Currency(12500)) << "at the buying rate";
}

// The bank connections belong to a stored address: on a new customer the bank list opens only
// after the address was saved, and a save the address's rules refuse opens no list and stores
// nothing; a bank typed on a new customer saves the address before it is looked up.
TEST_F(AdresseSeiten, TheBankOfANewCustomerWaitsForTheAddressToBeSaved)
{
    // Builds a handler for the bank list: it checks the title and closes the list by Escape
    // without choosing. The match code in the title shows that the list belongs to the address
    // just saved, and it is captured by value because the handler runs after this call has
    // returned.
    const auto bankListe = [](const char* matchcode) {
        return [matchcode](TFormBase* f) {
            auto* b = static_cast<TFormCustomBrowse*>(f);
            EXPECT_EQ(b->windowTitle(), QStringLiteral("Bankverbindungen für ") + QString::fromLatin1(matchcode))
                << "the connections of the address just saved";
            QApplication::setActiveWindow(b);
            QApplication::processEvents();
            QTest::keyClick(b->lvData, Qt::Key_Escape);
        };
    };
    const std::string vorher = bestand();
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        ausfuellen(d, QStringLiteral("BANKWAHL"), false);
        seite(d, d->tsKundenAdresse);
        // The empty currency is what makes the save fail. F4 in the bank field has to save first,
        // so its message comes and the list does not open.
        FeldTippe(d->edKuWaehrung->edit, QString());
        ui.services.ExpectMessage(QStringLiteral("Währung darf nicht leer sein."), mrOk);
        Taste(d->edKuBank->edit, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0) << "the refused save opens no list";
        EXPECT_EQ(bestand(), vorher) << "and stores nothing";
        EXPECT_EQ(adresseVon(QStringLiteral("BANKWAHL")), 0);
        FeldTippe(d->edKuWaehrung->edit, QStringLiteral("EUR"));
        // Registered only after the currency is back. Had the list opened in the refused attempt,
        // it would have met no expectation and failed the test.
        ui.services.ExpectModal("fmAdresseBankB", bankListe("BANKWAHL"));
        Taste(d->edKuBank->edit, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_NE(adresseVon(QStringLiteral("BANKWAHL")), 0) << "saved before the list opened";
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        // Escape without Ok is enough here: the address was stored when F4 was pressed.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    EXPECT_EQ(ui.services.Pending(), 0);
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        ausfuellen(d, QStringLiteral("BANKTIPP"), false);
        seite(d, d->tsKundenAdresse);
        // The new address has no connection 1 yet: the list of its connections opens.
        ui.services.ExpectModal("fmAdresseBankB", bankListe("BANKTIPP"));
        // Typing a number takes the same way as F4: save, look up, and open the list as the number
        // is unknown. Closing the list without a choice empties the field, so no number without a
        // connection stays behind.
        FeldTippe(d->edKuBank->edit, QStringLiteral("1"));
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_NE(adresseVon(QStringLiteral("BANKTIPP")), 0) << "saved before the bank was looked up";
        EXPECT_TRUE(d->edKuBank->edit->text().isEmpty()) << "nothing chosen";
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(TransactionActive());
}

TEST_F(AdresseSeiten, AChosenDeliveryAddressIsLinkedOnce)
{
    // The customer starts with one link, its own address, which is why the test expects 2 after
    // the first pass.
    const int32_t id = kunde(QStringLiteral("LIEFKU"), QString());
    ASSERT_NE(id, 0);
    TAdresse ziel;
    ziel.Init();
    ziel.SMatchcode(QStringLiteral("LAGER"));
    ziel.SFirmenname_1(QStringLiteral("Lager Süd"));
    // Marks the address as one that goods may be delivered to. Its number is not set here but
    // handed out by the insert, and it is what the test types.
    ziel.fIst_Lieferadresse = true;
    ziel.GetPB()->Insert();
    ASSERT_EQ(ziel.GetPB()->status(), 0);
    const QString nummer = ziel.LNummer().trimmed();
    ASSERT_FALSE(nummer.isEmpty());
    // The first pass adds the link and the count goes from 1 to 2. The second pass enters the same
    // address again and the count must stay 2; a link inserted without looking for an existing one
    // would give 3.
    for (int mal = 0; mal < 2; ++mal) {
        SCOPED_TRACE(mal);
        ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
            auto* d = static_cast<TfmAdresseD*>(f);
            seite(d, d->tsKuDetail1);
            FeldTippe(d->edKuLiAdr->edit, nummer);
            EXPECT_EQ(d->edKuLiAdr->beschreibung->text(), QStringLiteral("Lager Süd"));
            seite(d, d->tsKuDetail2);
            // The text differs from pass to pass, "Mal 0" and then "Mal 1", so the second save has
            // a change to store even though the delivery address is the same.
            FeldTippe(d->edKuText[1], QStringLiteral("Mal %1").arg(mal));
            Ok();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        TfmAdresseD::Zeigen(id, host);
        EXPECT_EQ(links(id), 2) << "own address and the chosen one, each once";
        EXPECT_EQ(int32_t(rolle<TKunde>(id)->fLiefersch_Adresse_ID), int32_t(ziel.fID));
    }
}

// The delivery-address list of "LI-Adr:" holds only this customer's links, opens on the one
// stored, and the chosen link's address is what the field takes; an unknown number opens it too.
TEST_F(AdresseSeiten, TheDeliveryAddressIsChosenAmongTheCustomersLinks)
{
    const int32_t id = kunde(QStringLiteral("LIEFKU"), QString());
    const int32_t fremd = kunde(QStringLiteral("FREMDKU"), QString());
    ASSERT_TRUE(id && fremd);
    // Stores a delivery address and hands it over as an object, because the links below need the
    // record itself and the checks later read its number.
    const auto adresse = [](const char* matchcode, const char* name) {
        auto a = std::make_unique<TAdresse>();
        a->Init();
        a->SMatchcode(QString::fromUtf8(matchcode));
        a->SFirmenname_1(QString::fromUtf8(name));
        a->fIst_Lieferadresse = true;
        a->GetPB()->Insert();
        EXPECT_EQ(a->GetPB()->status(), 0);
        return a;
    };
    const auto lager = adresse("LAGER", "Lager Süd");
    const auto halle = adresse("HALLE", "Halle Nord");
    // One more delivery address that no customer has yet, and an address that is none.
    const auto werk = adresse("WERK", "Werk Ost");
    {
        TAdresse buero;
        buero.Init();
        // Not marked as a delivery address. It must therefore be missing from the list of
        // addresses offered for a new link.
        buero.SMatchcode(QStringLiteral("BUERO"));
        buero.GetPB()->Insert();
        ASSERT_EQ(buero.GetPB()->status(), 0);
    }
    // Writes a link directly, without the dialog, so the starting state does not depend on the
    // code under test.
    const auto verknuepfen = [](int32_t kundeID, TAdresse* an) {
        TLieferadresse l;
        l.Init();
        l.SAdresse(an);
        l.fAdresse_ID = an->fID;
        l.fKunde_Adresse_ID = kundeID;
        l.GetPB()->Insert();
        EXPECT_EQ(l.GetPB()->status(), 0);
    };
    // Customer LIEFKU now has three links: its own address, LAGER and HALLE. The other customer is
    // linked to LAGER too, so a list that is not limited to the customer would show more than
    // three rows.
    verknuepfen(id, lager.get());
    verknuepfen(id, halle.get());
    verknuepfen(fremd, lager.get());
    auto k = rolle<TKunde>(id);
    ASSERT_TRUE(k);
    // The stored choice is LAGER, and the list is expected to open on it and not on its first row.
    k->fLiefersch_Adresse_ID = lager->fID;
    k->GetPB()->Update();
    ASSERT_EQ(links(id), 3);
    // Prepares the next opening of the link list: checks title, row count and selected row, then
    // hands over to dann. The inner handler copies its values, since it runs after this function
    // has returned and its parameters are gone.
    const auto liste = [this](const char* erwartet, int anzahl, std::function<void(TfmLieferadresseKundeB*)> dann) {
        ui.services.ExpectModal("fmLieferadresseKundeB", [=](TFormBase* f) {
            auto* b = static_cast<TfmLieferadresseKundeB*>(f);
            QApplication::setActiveWindow(b);
            QApplication::processEvents();
            EXPECT_EQ(b->windowTitle(), QStringLiteral("Lieferadressen für 'LIEFKU'"));
            EXPECT_EQ(b->lvData->topLevelItemCount(), anzahl) << "only this customer's links";
            auto* l = dynamic_cast<TBaseLieferadresse*>(b->lvData->GetSelectedRec());
            // The assert leaves just this handler, so dann is not called and the test itself goes
            // on with a failure recorded.
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->LAdresse_Matchcode().trimmed(), QString::fromUtf8(erwartet));
            EXPECT_FALSE(b->nbAendern->isVisible());
            EXPECT_FALSE(b->nbVorbild->isVisible());
            dann(b);
        });
    };
    // The customer is opened from the address list of the main menu.
    auto* b = Befehl<TfmAdresseB>("miStammdatenTabellenallgemeinAdressenallgemein");
    ASSERT_NE(b, nullptr);
    // The row is found by its text in any column, so the search does not depend on where the match
    // code column stands.
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        for (int c = 0; c < b->lvData->columnCount(); ++c)
            if (b->lvData->topLevelItem(i)->text(c).trimmed() == QStringLiteral("LIEFKU"))
                b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    // Makes sure that the right row was opened; the steps below would otherwise change another
    // customer.
    ASSERT_EQ(d->GetAdresse()->fID, id);
    {
        seite(d, d->tsKuDetail1);
        EXPECT_EQ(d->edKuLiAdr->edit->text(), lager->LNummer().trimmed());
        // A number no address has: the list opens on the stored link; Escape keeps it. New
        // links one more of the delivery addresses; one linked already is refused.
        liste("LAGER", 3, [this, id](TfmLieferadresseKundeB* b) {
            // Presses New in the link list and picks one address by match code. For a duplicate
            // the refusal is registered as well, after the list, in the order in which they
            // appear.
            const auto neu = [this, b](const char* matchcode, bool doppelt) {
                ui.services.ExpectModal(QStringLiteral("fmLieferadresseAlleB"), [matchcode](TFormBase* f) {
                    auto* alle = static_cast<TFormCustomBrowse*>(f);
                    QApplication::setActiveWindow(alle);
                    QStringList codes;
                    for (int i = 0; i < alle->lvData->topLevelItemCount(); ++i)
                        codes << alle->lvData->topLevelItem(i)->text(0).trimmed();
                    // Sorted first, so the comparison is about which addresses are offered and not
                    // about their order. The two customers appear because their own addresses
                    // serve as delivery addresses; BUERO must not appear.
                    codes.sort();
                    EXPECT_EQ(codes, (QStringList {QStringLiteral("FREMDKU"), QStringLiteral("HALLE"), QStringLiteral("LAGER"),
                                                   QStringLiteral("LIEFKU"), QStringLiteral("WERK")}))
                        << "only the delivery addresses";
                    // The row is searched on the spot and its index handed to the list. If the
                    // match code is not there the first row is taken, and the checks of the caller
                    // then fail.
                    alle->lvData->setCurrentItem(alle->lvData->topLevelItem(int(
                        [&] {
                            for (int i = 0; i < alle->lvData->topLevelItemCount(); ++i)
                                if (alle->lvData->topLevelItem(i)->text(0).trimmed() == QString::fromLatin1(matchcode))
                                    return i;
                            return 0;
                        }())));
                    QTest::keyClick(alle->lvData, Qt::Key_Return);
                });
                if (doppelt)
                    ui.services.ExpectMessage(QStringLiteral("'HALLE' existiert bereits."), mrOk);
                QTest::mouseClick(b->nbNeu, Qt::LeftButton);
                QApplication::processEvents();
            };
            // The refused duplicate comes first and leaves the rows at 3. WERK then raises both
            // the rows and the stored links to 4, so the new link is written at once and not with
            // the customer's save.
            neu("HALLE", true);
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(b->lvData->topLevelItemCount(), 3);
            neu("WERK", false);
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(b->lvData->topLevelItemCount(), 4);
            EXPECT_EQ(links(id), 4);
            QApplication::setActiveWindow(b);
            // Leaves the list without a choice. The new link to WERK stays stored, but the field
            // must go back to LAGER.
            QTest::keyClick(b->lvData, Qt::Key_Escape);
        });
        // No address has this number, so leaving the field opens the list prepared above. Its
        // whole handler, with both uses of New, runs within this call.
        FeldTippe(d->edKuLiAdr->edit, QStringLiteral("ZZZ999"));
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edKuLiAdr->edit->text(), lager->LNummer().trimmed());
        // F4 lists the links; the one before it in match-code order is taken.
        liste("LAGER", 4, [](TfmLieferadresseKundeB* b) {
            // In match-code order the rows are HALLE, LAGER, LIEFKU and WERK. One step up from
            // LAGER reaches HALLE.
            QTest::keyClick(b->lvData, Qt::Key_Up);
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        Taste(d->edKuLiAdr->edit, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edKuLiAdr->edit->text(), halle->LNummer().trimmed());
        EXPECT_EQ(d->edKuLiAdr->beschreibung->text(), QStringLiteral("Halle Nord"));
        // The focus goes back to a field of the dialog after the list has closed, so that Ok is
        // meant for the dialog.
        Fokus(d->edKuLiAdr->edit);
        Ok();
        QApplication::processEvents();
    }
    EXPECT_EQ(int32_t(rolle<TKunde>(id)->fLiefersch_Adresse_ID), int32_t(halle->fID));
    // HALLE was linked before it was chosen. Saving it as the delivery address changes the
    // customer's reference and leaves the count at 4.
    EXPECT_EQ(links(id), 4) << "a link that exists is not inserted again";
}

// The hidden head-office account: a number no customer has opens the customer list, the chosen
// customer's account number is shown and stored, a known number is taken as it stands.
TEST_F(AdresseSeiten, TheHeadOfficeAccountIsChosenFromTheCustomers)
{
    const int32_t zentrale = kunde(QStringLiteral("ZENTRALE"), QString());
    const int32_t filiale = kunde(QStringLiteral("FILIALE"), QString());
    ASSERT_TRUE(zentrale && filiale);
    const QString kz = rolle<TKunde>(zentrale)->LKtonr().trimmed();
    const QString kf = rolle<TKunde>(filiale)->LKtonr().trimmed();
    // The later checks tell the two customers apart by their account numbers, so equal numbers
    // would make them worthless.
    ASSERT_NE(kz, kf);
    const auto zeigen = [](TfmAdresseD* d) {
        seite(d, d->tsKuDetail2);
        // The field stays hidden in the program; shown here so that keys reach it.
        auto* l = qobject_cast<QFormLayout*>(d->tsKuDetail2->layout());
        ASSERT_NE(l, nullptr);
        // The whole row is shown, label included, for this dialog object only. It has to be
        // repeated for the second dialog, which is why it sits in a helper.
        l->setRowVisible(d->edKuKtonrZentrale, true);
        QApplication::processEvents();
    };
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(d);
        zeigen(d);
        ui.services.ExpectModal("fmKundeB", [&](TFormBase* g) {
            auto* b = static_cast<TfmKundeB*>(g);
            QApplication::setActiveWindow(b);
            // The account number typed into the search field brings the selection to the customer
            // wanted. The selected record is checked before Return takes it, so a wrong hit shows
            // here and not as a puzzling number later.
            Fokus(b->FindEdit());
            QTest::keyClicks(b->FindEdit(), kz);
            QApplication::processEvents();
            auto* k = dynamic_cast<TBaseKunde*>(b->lvData->GetSelectedRec());
            ASSERT_NE(k, nullptr);
            EXPECT_EQ(k->LKtonr().trimmed(), kz);
            Fokus(b->lvData);
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        // "zz" matches no account number. Leaving the field opens the list, and the chosen
        // customer's number replaces the text typed.
        FeldTippe(d->edKuKtonrZentrale, QStringLiteral("zz"));
        EXPECT_EQ(ui.services.Pending(), 0) << "no customer has the number: the list opens";
        EXPECT_EQ(d->edKuKtonrZentrale->text(), kz);
        // F4 and Escape keep the choice.
        ui.services.ExpectModal("fmKundeB", [](TFormBase* g) { QTest::keyClick(g, Qt::Key_Escape); });
        // Opened by F4 this time and left by Escape: the number chosen before must survive a list
        // that is closed without a choice.
        Taste(d->edKuKtonrZentrale, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edKuKtonrZentrale->text(), kz);
        Fokus(d->edKuKtonrZentrale);
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(filiale, host);
    EXPECT_EQ(rolle<TKunde>(filiale)->LKtonrZentrale().trimmed(), kz);

    // Opened again it shows the number; the branch's own number typed is taken without the list.
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(d);
        zeigen(d);
        EXPECT_EQ(d->edKuKtonrZentrale->text().trimmed(), kz);
        // The number exists, so it is taken without a list. No window is expected here, and one
        // that opened would fail the test. That the number is the customer's own is accepted.
        FeldTippe(d->edKuKtonrZentrale, kf);
        EXPECT_EQ(d->edKuKtonrZentrale->text(), kf);
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(filiale, host);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(rolle<TKunde>(filiale)->LKtonrZentrale().trimmed(), kf);
}

TEST_F(AdresseSeiten, ACustomerMatchCodeInUseIsRefused)
{
    // This customer owns the match code that the second one will try to use.
    ASSERT_NE(kunde(QStringLiteral("ERSTER"), QStringLiteral("DOPPELT")), 0);
    const std::string zuerst = bestand();
    std::string vorher;
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        ausfuellen(d, QStringLiteral("ZWEITER"), false);
        // The customer's detail pages save a new customer first.
        seite(d, d->tsKuDetail2);
        // Turning to the page stored the new customer and the dialog went from creating to
        // changing. From here on Ok updates a record that exists.
        EXPECT_EQ(d->mode(), dmChange);
        EXPECT_EQ(d->pcAdresse->currentWidget(), d->tsKuDetail2) << "the page chosen stays";
        // Taken inside the dialog, after the save caused by the page. The state from before the
        // dialog would differ from the later one even if the refused save stored nothing.
        vorher = bestand();
        EXPECT_NE(vorher, zuerst) << "address and customer stored";
        FeldTippe(d->edKuMatchcode, QStringLiteral("DOPPELT"));
        // The customer's currency is missing too: the match code is checked first.
        const QString waehrung = d->edKuWaehrung->edit->text();
        // Two mistakes are made at once and one message is expected. The message about the match
        // code therefore shows which check comes first; the other order would bring the currency's
        // message and fail.
        FeldTippe(d->edKuWaehrung->edit, QString());
        ui.services.ExpectMessage(QStringLiteral("Kunde mit Kunden_Matchcode 'DOPPELT' existiert bereits: Kunde 'ERSTER' Ktonr. "), mrOk);
        Ok();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->pcAdresse->currentWidget(), d->tsKuDetail2);
        // The save leads to the field at fault, with page and focus. The user does not have to
        // look for it.
        EXPECT_EQ(QApplication::focusWidget(), d->edKuMatchcode);
        // The currency is put back so that the next save has the match code as its sole change.
        FeldTippe(d->edKuWaehrung->edit, waehrung);
        EXPECT_EQ(bestand(), vorher) << "nothing saved";
        auto gespeichert = rolle<TKunde>(adresseVon(QStringLiteral("ZWEITER")));
        ASSERT_TRUE(gespeichert);
        // The customer was stored by the page change without a match code, and the refused value
        // must not have reached that record.
        EXPECT_TRUE(gespeichert->LKunde_Matchcode().trimmed().isEmpty()) << "the refused match code is not stored";
        // Another match code saves.
        FeldTippe(d->edKuMatchcode, QStringLiteral("EINZELN"));
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    const int32_t id = adresseVon(QStringLiteral("ZWEITER"));
    ASSERT_NE(id, 0);
    EXPECT_EQ(rolle<TKunde>(id)->LKunde_Matchcode().trimmed(), QStringLiteral("EINZELN"));
}

TEST_F(AdresseSeiten, TheEmployerNumberMarkersKeepTheNumberBesideThem)
{
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        ausfuellen(d, QStringLiteral("DIENST"), true);
        seite(d, d->tsLiDetail1);
        FeldTippe(d->edLiDienstgebernr, QStringLiteral("12-34/56"));
        EXPECT_EQ(d->edLiDienstgebernr->text(), QStringLiteral("123456")) << "only the digits stay";
        // A walk through the two boxes, one press of Space per row with the state expected after
        // it. Each row starts from the state the row before left, so the order matters: the second
        // row ticks EPU while the other box is on, and the third unticks it. The last row leaves
        // EPU on, which is the marker stored afterwards.
        const struct {
            QCheckBox* box;
            const char* text;
            // frei covers both the number field and its check button: with a marker in place there
            // is no number to edit or to check.
            bool frei, epu, keine;
        } schritte[] = {
            {d->cbLiKeineGKK, "KEINE", false, false, true},
            {d->cbLiEPU, "EPU", false, true, false}, // unticks "keine GKK Zahlung"
            {d->cbLiEPU, "123456", true, false, false},
            {d->cbLiKeineGKK, "KEINE", false, false, true},
            {d->cbLiKeineGKK, "123456", true, false, false},
            {d->cbLiEPU, "EPU", false, true, false},
        };
        for (const auto& s : schritte) {
            SCOPED_TRACE(s.text);
            Taste(s.box, Qt::Key_Space);
            // The number typed at first has to come back whenever both boxes are off, even after
            // passing through both markers. The dialog must keep 123456 somewhere while "KEINE" or
            // "EPU" stands in the field.
            EXPECT_EQ(d->edLiDienstgebernr->text(), QString::fromLatin1(s.text));
            EXPECT_EQ(d->edLiDienstgebernr->isEnabled(), s.frei);
            EXPECT_EQ(d->nbLiDGPruefen->isEnabled(), s.frei);
            EXPECT_EQ(d->cbLiEPU->isChecked(), s.epu);
            EXPECT_EQ(d->cbLiKeineGKK->isChecked(), s.keine);
        }
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    const int32_t id = adresseVon(QStringLiteral("DIENST"));
    ASSERT_NE(id, 0);
    // The marker itself is stored in the number field of the vendor, not in a field of its own.
    // That is why the next opening can tick the box from the number alone.
    EXPECT_EQ(rolle<TLieferant>(id)->LDienstgebernummer().trimmed(), QStringLiteral("EPU")) << "the marker is stored";
    TBaseHausfinanzamt hf;
    hf.Init();
    // Gives the client its own VAT id through its tax office. Together with the employer number
    // 4711 set below, it is what the check sends about the asking side.
    hf.SNation_Code(QStringLiteral("AT"));
    hf.SUID_Nummer(QStringLiteral("ATU12345678"));
    hf.GetPB()->Insert();
    ASSERT_EQ(hf.GetPB()->status(), 0);
    firma([&](TFirma& f) {
        f.fHausfinanzamt_ID = hf.fID;
        f.SDienstgebernummer(QStringLiteral("4711"));
    });
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        EXPECT_TRUE(d->cbLiEPU->isChecked()) << "a stored marker ticks its box";
        EXPECT_FALSE(d->edLiDienstgebernr->isEnabled());
        seite(d, d->tsLiDetail2);
        FeldTippe(d->edLiMatchcode, QStringLiteral("DIENST-LI"));
        EXPECT_EQ(d->edLiDienstgebernr->text(), QStringLiteral("EPU"));
        // Without a marker the social-insurance check asks the contractor list twice with the
        // client's own numbers: the vendor's employer number (digits only) and its VAT id.
        Taste(d->cbLiEPU, Qt::Key_Space);
        EXPECT_TRUE(d->nbLiDGPruefen->isEnabled());
        // Typed with separators and expected as 98765, both in the field and in the query.
        FeldTippe(d->edLiDienstgebernr, QStringLiteral("98/76-5"));
        // Set without keys, so the id is in the field without the steps that typing and leaving it
        // would bring.
        d->edLiUidNr->edit->setText(QStringLiteral("ATU13585627"));
        QStringList gefragt;
        // The query is a replaceable function shared by the whole program. The one installed is
        // kept so that it can be put back, and the assert shows that the program does install one.
        const auto programm = TfmFirmaD::SVAbfrage();
        ASSERT_TRUE(bool(programm)) << "the program installs the query";
        // Puts the program's query back however the handler ends. It is declared after gefragt and
        // so runs before that list is gone; the replacement must not outlive the list it writes
        // to.
        const auto zurueck = qScopeGuard([&] { TfmFirmaD::SVAbfrage() = programm; });
        TfmFirmaD::SVAbfrage() = [&](const QString& uid, const QString& dgn, const QString& nummer, bool istUID) {
            // Each call is noted as one line with the kind at its end, so number, order and
            // arguments of the calls can be compared at once. The two answers differ by kind,
            // which shows where each lands in the message.
            gefragt << uid + u'|' + dgn + u'|' + nummer + u'|' + (istUID ? u'U' : u'D');
            return istUID ? QStringLiteral("UID bekannt") : QStringLiteral("DGN unbekannt");
        };
        ui.services.ExpectMessage(QStringLiteral("DGN unbekannt\r\n\r\nUID bekannt"), mrOk);
        Taste(d->nbLiDGPruefen, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edLiDienstgebernr->text(), QStringLiteral("98765"));
        // The employer number is asked first and the VAT id second, both with the client's own two
        // numbers in front. The message above shows the answers in the same order, parted by an
        // empty line.
        EXPECT_EQ(gefragt, (QStringList {QStringLiteral("ATU12345678|4711|98765|D"), QStringLiteral("ATU12345678|4711|ATU13585627|U")}));
        // Without the query the check says it is not there.
        TfmFirmaD::SVAbfrage() = nullptr;
        // With no function installed the button must answer with a message and not call into
        // nothing.
        ui.services.ExpectMessage(QStringLiteral("nicht verfügbar"), mrOk);
        Taste(d->nbLiDGPruefen, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        // The VAT id served the query alone and is removed before the save, so that it is not
        // stored with the vendor.
        d->edLiUidNr->edit->clear();
        // Ticked again, so the marker replaces 98765 and "EPU" is what the second save stores.
        Taste(d->cbLiEPU, Qt::Key_Space);
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(id, host);
    EXPECT_EQ(rolle<TLieferant>(id)->LDienstgebernummer().trimmed(), QStringLiteral("EPU"));
    EXPECT_EQ(rolle<TLieferant>(id)->LLieferant_Matchcode().trimmed(), QStringLiteral("DIENST-LI"));
}

TEST_F(AdresseSeiten, AProspectBecomingACustomerTakesItsSalesDataAlong)
{
    // The credit limit is kept in the client's two currencies.
    TBaseWaehrung w;
    w.GetPB()->First();
    TMandantInlandDatenbank quelle;
    // One currency stands for both of the client's currencies, so the limit of 3000 is expected as
    // 3000 in the alternative field as well.
    MandantMitWaehrung(quelle, w.fID);
    const auto frei = qScopeGuard([] { FreeMandantInland(); });
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        // The keys go to whatever field has the focus when the dialog opens, which is the match
        // code; it is read back below by that code. The window is made active first because of
        // this.
        Tippe(QStringLiteral("INTER"));
        FeldTippe(d->edFirmenname1, QStringLiteral("Inter GmbH"));
        FeldTippe(d->edNation->edit, QStringLiteral("at"));
        Taste(d->cbInteressent, Qt::Key_Space);
        EXPECT_TRUE(d->pcAdresse->isTabVisible(d->pcAdresse->indexOf(d->tsInDetail)));
        seite(d, d->tsInteressent);
        FeldTippe(d->edInWaehrung->edit, QStringLiteral("EUR"));
        // As for the customer, switching the prospect to the euro now locks its currency.
        const QString euroVorher = d->edInEuroumst->text();
        // Both choices are tried and the original one is typed back afterwards. The prospect is
        // thus saved with the choice it started with and an open currency.
        for (auto [euro, frei] : {std::pair {"J", false}, {"N", true}}) {
            FeldTippe(d->edInEuroumst, QString::fromLatin1(euro));
            EXPECT_EQ(d->edInWaehrung->edit->isEnabled(), frei) << euro;
        }
        FeldTippe(d->edInEuroumst, euroVorher);
        FeldTippe(d->edInGruppe->edit, QStringLiteral("2"));
        FeldTippe(d->edInVertreter1->edit, QStringLiteral("7"));
        EXPECT_EQ(d->edInVertreter1->beschreibung->text(), QStringLiteral("SIEBEN")) << "a prospect names its match code";
        // The commission comes with the representative here as on the customer's page.
        EXPECT_EQ(d->edInProvision1->GetAsCurrency(), Currency(5));
        FeldTippe(d->edInPreisliste->edit, QStringLiteral("2"));
        FeldTippe(d->edInABC, QStringLiteral("b"));
        ASSERT_TRUE(d->edInKreditlimit->isEnabled());
        FeldTippe(d->edInKreditlimit, QStringLiteral("3000"));
        EXPECT_FALSE(d->lbInKreditlimitWaehrung->text().isEmpty()) << "the home currency beside the limit";
        FeldTippe(d->edInZahlungsbed->edit, QStringLiteral("1"));
        seite(d, d->tsInDetail);
        EXPECT_TRUE(d->rbInFirma->isChecked()) << "a prospect is a company unless told otherwise";
        // Changed away from the default, so the value carried over to the customer later cannot be
        // a default that happens to agree.
        Taste(d->rbInPrivat, Qt::Key_Space);
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host);
    const int32_t id = adresseVon(QStringLiteral("INTER"));
    ASSERT_NE(id, 0);
    auto i = rolle<TInteressent>(id);
    ASSERT_TRUE(i);
    // The prospect is checked on its own before it becomes a customer. A mistake at this stage
    // would otherwise look like one of the carrying over.
    EXPECT_EQ(int32_t(i->fGruppe_ID), gruppe);
    EXPECT_EQ(int32_t(i->fPreisliste_ID), preisliste);
    EXPECT_FALSE(bool(i->fIstFirma));
    EXPECT_EQ(i->LKreditlimit(), Currency(3000));
    EXPECT_EQ(i->LKreditlimit_Alternativ(), Currency(3000));

    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        // Ticking the box fills the customer's pages from the prospect before anything is saved.
        // The checks below read the fields in this state, where the account number is still
        // "AUTO".
        Taste(d->cbKunde, Qt::Key_Space);
        EXPECT_FALSE(d->pcAdresse->isTabVisible(d->pcAdresse->indexOf(d->tsInteressent))) << "the prospect pages go";
        EXPECT_EQ(d->edKuKtonr->text(), QStringLiteral("AUTO"));
        EXPECT_EQ(d->edKuWaehrung->edit->text(), QStringLiteral("EUR"));
        EXPECT_EQ(d->edKuGruppe->edit->text(), QStringLiteral("2"));
        EXPECT_EQ(d->edKuVertreter1->edit->text(), QStringLiteral("7"));
        EXPECT_EQ(d->edKuProvision1->GetAsCurrency(), Currency(5));
        // Typed as "b" on the prospect's page and carried over as "B".
        EXPECT_EQ(d->edKuABC->text(), QStringLiteral("B"));
        EXPECT_EQ(d->edKuKreditlimit->GetAsCurrency(), Currency(3000));
        // The prospect was given no VAT nation in this test, so the customer's is taken from the
        // address.
        EXPECT_EQ(d->edKuMwstNation->edit->text(), QStringLiteral("AT")) << "the VAT nation is the address's";
        EXPECT_TRUE(d->rbKuPrivat->isChecked());
        EXPECT_EQ(d->edKuZahlungsbed->edit->text(), QStringLiteral("1")) << "the payment terms come along";
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(id, host);
    auto k = rolle<TKunde>(id);
    ASSERT_TRUE(k);
    EXPECT_EQ(int32_t(k->fGruppe_ID), gruppe);
    EXPECT_EQ(int32_t(k->fPreisliste_ID), preisliste);
    EXPECT_EQ(int32_t(k->fVertreter_1_ID), vertreter);
    EXPECT_EQ(int32_t(k->fMwst_Nation_ID), nation);
    EXPECT_FALSE(bool(k->fIstFirma));
    // The prospect stays beside the customer and follows its sales data, keeping its own terms.
    i = rolle<TInteressent>(id);
    ASSERT_TRUE(i);
    EXPECT_EQ(int32_t(i->fVertreter_1_ID), vertreter);
    // A reference of 0 on both sides would make the comparison below pass without any terms
    // stored.
    EXPECT_NE(int32_t(k->fZahlungsbed_ID), 0);
    EXPECT_EQ(int32_t(i->fZahlungsbed_ID), int32_t(k->fZahlungsbed_ID));

    // From the customer list: the prospect's box stays ticked and free beside the customer, its
    // pages hidden. Unticked, the customer still refers to the prospect: it is flagged deleted and
    // listed, the rest of the save kept; ticked again, the same record comes back.
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    // Opens the customer INTER from the list, as often as needed. The events run first so that the
    // list is up to date after a save. A missing row is reported and row 0 taken instead, which
    // avoids an index of -1.
    const auto oeffnen = [&] {
        QApplication::processEvents();
        const int zeile = Spalte(b, 0).indexOf(QStringLiteral("INTER"));
        EXPECT_GE(zeile, 0);
        b->lvData->setCurrentItem(b->lvData->topLevelItem(std::max(zeile, 0)));
        Fokus(b->lvData);
        QTest::keyClick(b->lvData, Qt::Key_Return);
        return Detail<TfmAdresseD>(b);
    };
    const auto speichernUndSchliessen = [this](TfmAdresseD* d) {
        // The dialog may be closed and deleted by the save. The guarded pointer turns null in that
        // case, so close is called on a dialog that still exists and not on freed memory.
        QPointer<TfmAdresseD> offen(d);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        if (offen)
            offen->close();
        QApplication::processEvents();
    };
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->cbKunde->isChecked());
    EXPECT_TRUE(d->cbInteressent->isChecked());
    EXPECT_TRUE(d->cbInteressent->isEnabled());
    EXPECT_FALSE(d->pcAdresse->isTabVisible(d->pcAdresse->indexOf(d->tsInteressent)));
    // The question is answered with No first. The box must then be ticked again, as if it had not
    // been touched.
    ui.services.ExpectMessage(QStringLiteral("Sollen die Interessenteninformationen gelöscht werden?"), mrNo);
    Taste(d->cbInteressent, Qt::Key_Space);
    EXPECT_TRUE(d->cbInteressent->isChecked()) << "No keeps the prospect";
    ui.services.ExpectMessage(QStringLiteral("Sollen die Interessenteninformationen gelöscht werden?"), mrYes);
    Taste(d->cbInteressent, Qt::Key_Space);
    EXPECT_FALSE(d->cbInteressent->isChecked());
    EXPECT_FALSE(d->pcAdresse->isTabVisible(d->pcAdresse->indexOf(d->tsInteressent))) << "still a customer";
    // An ordinary change in the same save. It shows later that a prospect which cannot be removed
    // does not take the rest of the save down with it.
    FeldTippe(d->edFirmenname2, QStringLiteral("ohne Interessent"));
    speichernUndSchliessen(d);
    EXPECT_FALSE(TransactionActive());
    i = rolle<TInteressent>(id);
    // The record has to be there still, because the customer refers to it; the flag set on it
    // marks the deletion. The address's own mark for the prospect is cleared all the same.
    ASSERT_TRUE(i) << "the customer refers to the prospect";
    EXPECT_TRUE(bool(i->fGeloescht));
    auto a = StammRecordZuIDAdresse(id);
    ASSERT_EQ(a->GetPB()->status(), 0);
    EXPECT_FALSE(bool(a->fIst_Interessent));
    EXPECT_TRUE(bool(a->fIst_Kunde));
    EXPECT_EQ(a->LFirmenname_2().trimmed(), QStringLiteral("ohne Interessent")) << "the rest of the save stays";
    k = rolle<TKunde>(id);
    ASSERT_TRUE(k);
    // The deletion belongs to the prospect alone; the customer beside it must not be flagged.
    EXPECT_FALSE(bool(k->fGeloescht));

    d = oeffnen();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->cbInteressent->isChecked());
    auto eintraege = d->miGeloeschtkennzeichen->actions();
    // Exactly one entry: the menu names the role that is flagged and leaves out the customer,
    // which is not.
    ASSERT_EQ(eintraege.size(), 1);
    EXPECT_EQ(eintraege.at(0)->text(), QStringLiteral("Gelöscht - Interessent"));
    // Ticking the box again needs no question. No message is expected, so one that came would fail
    // the test.
    Taste(d->cbInteressent, Qt::Key_Space);
    EXPECT_TRUE(d->cbInteressent->isChecked());
    speichernUndSchliessen(d);
    i = rolle<TInteressent>(id);
    ASSERT_TRUE(i);
    // The representative checked below shows that the old record came back with its data. A new
    // prospect would start without the reference.
    EXPECT_FALSE(bool(i->fGeloescht)) << "the flagged prospect taken back";
    EXPECT_EQ(int32_t(i->fVertreter_1_ID), vertreter);
    EXPECT_TRUE(bool(StammRecordZuIDAdresse(id)->fIst_Interessent));
    b->close();
    QApplication::processEvents();
}

// A prospect no other record refers to is removed when its box is unticked; the address stays
// with its vendor.
TEST_F(AdresseSeiten, AnUntickedProspectThatNothingRefersToIsRemoved)
{
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        Tippe(QStringLiteral("FREI"));
        FeldTippe(d->edFirmenname1, QStringLiteral("Frei GmbH"));
        FeldTippe(d->edNation->edit, QStringLiteral("at"));
        // The address becomes vendor and prospect but not customer. So no customer record refers
        // to the prospect, and it can really be removed, unlike in the test before.
        Taste(d->cbLieferant, Qt::Key_Space);
        FeldTippe(d->edLiWaehrung->edit, QStringLiteral("EUR"));
        FeldTippe(d->edLiZahlungsbed->edit, QStringLiteral("1"));
        Taste(d->cbInteressent, Qt::Key_Space);
        seite(d, d->tsInteressent);
        FeldTippe(d->edInWaehrung->edit, QStringLiteral("EUR"));
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host);
    const int32_t id = adresseVon(QStringLiteral("FREI"));
    ASSERT_NE(id, 0);
    // Both roles must exist before the second opening; otherwise the check for a missing prospect
    // at the end would prove nothing.
    ASSERT_TRUE(rolle<TInteressent>(id));
    ASSERT_TRUE(rolle<TLieferant>(id));
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(d);
        EXPECT_TRUE(d->cbInteressent->isChecked());
        // The answer Yes unticks the box, and the record itself goes with the Ok that follows.
        ui.services.ExpectMessage(QStringLiteral("Sollen die Interessenteninformationen gelöscht werden?"), mrYes);
        Taste(d->cbInteressent, Qt::Key_Space);
        Ok();
        EXPECT_EQ(ui.services.Pending(), 0);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(id, host);
    EXPECT_FALSE(TransactionActive());
    // The same keys as in the test before lead to a different end: there the record stays with its
    // flag, here it is gone, since nothing points to it.
    EXPECT_FALSE(rolle<TInteressent>(id)) << "removed, not flagged";
    auto a = StammRecordZuIDAdresse(id);
    ASSERT_EQ(a->GetPB()->status(), 0) << "the address stays with its vendor";
    EXPECT_FALSE(bool(a->fIst_Interessent));
    EXPECT_TRUE(rolle<TLieferant>(id));
}

} // namespace

namespace {

TEST_F(AdresseSeiten, ANationThatNoLongerMatchesTheVatNationIsSavedOnlyWhenConfirmed)
{
    // A second nation, different from the one used for value added tax. The customer can then be
    // moved to it while its VAT nation stays AT.
    TBaseNation de;
    de.Init();
    de.SCode(QStringLiteral("D"));
    de.SISO_Code(QStringLiteral("DE"));
    de.fEU_Land = true;
    de.fAktiv = true;
    de.GetPB()->Insert();
    ASSERT_EQ(de.GetPB()->status(), 0);
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        ausfuellen(d, QStringLiteral("NATION"), false);
        seite(d, d->tsKuDetail1);
        // The VAT nation is fixed on the customer here, so it does not follow when the address's
        // nation is changed in the next dialog.
        FeldTippe(d->edKuMwstNation->edit, QStringLiteral("at"));
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    const int32_t id = adresseVon(QStringLiteral("NATION"));
    ASSERT_NE(id, 0);
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(d);
        FeldTippe(d->edNation->edit, QStringLiteral("d"));
        // Answered with No the save stops, the page with the VAT nation comes to the front and the
        // database keeps the old nation. The dialog stays open with "D" in the field.
        ui.services.ExpectMessage(QStringLiteral("Bestimmungsland stimmt nicht mit der Nation des Kunden überein!"), mrNo);
        Ok();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->pcAdresse->currentWidget(), d->tsKuDetail1) << "the customer's VAT nation is shown";
        EXPECT_EQ(int32_t(StammRecordZuIDAdresse(id)->fNation_ID), nation) << "nothing saved";
        // The same save once more, now confirmed. The question must come a second time; the
        // earlier No is not remembered.
        ui.services.ExpectMessage(QStringLiteral("Bestimmungsland stimmt nicht"), mrYes);
        Ok();
        EXPECT_EQ(ui.services.Pending(), 0);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(id, host);
    // The nation is stored as typed although it differs from the VAT nation: the question warns
    // and does not forbid.
    EXPECT_EQ(int32_t(StammRecordZuIDAdresse(id)->fNation_ID), int32_t(de.fID));
}

TEST_F(AdresseSeiten, WithDataExchangeANewAddressTakesItsAccountNumber)
{
    // Keeps the global settings object and puts it back when the test ends, also after an assert
    // that leaves early. Later tests would otherwise use an object that no longer exists.
    struct Zurueck {
        TSharedMandantSysEinst* alt = sharedMandantSysEinst;
        ~Zurueck() { sharedMandantSysEinst = alt; }
    } zurueck;
    // Overrides the one setting the test is about; the rest comes from the base class.
    struct Einst : TSharedMandantSysEinst {
        bool DatenaustauschOO() const override { return true; }
    } einst;
    sharedMandantSysEinst = &einst;
    TAdresse belegt;
    belegt.Init();
    belegt.SMatchcode(QStringLiteral("BELEGT"));
    belegt.SFirmenname_1(QStringLiteral("Belegt KG"));
    belegt.GetPB()->Insert();
    // The insert hands out a number itself, so the wanted one is set afterwards by an update.
    belegt.SNummer(QStringLiteral("4712"));
    belegt.GetPB()->Update();
    ASSERT_EQ(belegt.GetPB()->status(), 0);
    // Two cases: the free number 4711 is taken over, while 4712 belongs to BELEGT and is refused
    // with the given message. A null message stands for a save that succeeds.
    const struct {
        const char* matchcode;
        const char* konto;
        const char* fehler;
    } faelle[] = {
        {"VIERSIEBEN", "4711", nullptr},
        {"DOPPELNR", "4712", "Eine Adresse mit der Nummer 4712 existiert bereits. 'BELEGT'"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.matchcode);
        const std::string vorher = bestand();
        ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
            auto* d = static_cast<TfmAdresseD*>(f);
            ausfuellen(d, QString::fromLatin1(fall.matchcode), false);
            // The number typed replaces "AUTO" in the account field. With data exchange it also
            // becomes the number of the address, which is what can collide here.
            FeldTippe(d->edKuKtonr, QString::fromLatin1(fall.konto));
            if (fall.fehler)
                ui.services.ExpectMessage(QString::fromUtf8(fall.fehler), mrOk);
            Ok();
            EXPECT_EQ(ui.services.Pending(), 0);
            if (fall.fehler) {
                EXPECT_EQ(bestand(), vorher) << "nothing stored";
                // The refused address is still new and unsaved, so Escape brings a question. It is
                // answered with No and the entry is dropped.
                ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
            }
            QTest::keyClick(d, Qt::Key_Escape);
        });
        TfmAdresseD::Zeigen(0, host, true);
        const int32_t id = adresseVon(QString::fromLatin1(fall.matchcode));
        if (fall.fehler) {
            // After the refusal and the No, no address with this match code may exist.
            EXPECT_EQ(id, 0);
            continue;
        }
        ASSERT_NE(id, 0);
        EXPECT_EQ(StammRecordZuIDAdresse(id)->LNummer().trimmed(), QString::fromLatin1(fall.konto));
    }
}

// With data exchange a stored customer's new account number is typed into the address's number
// too; without it the number stays. Only the internal administration may type a number itself.
TEST_F(AdresseSeiten, AStoredCustomersAccountNumberBecomesTheAddressNumberWithDataExchange)
{
    // Puts back the global settings object and switches off both administration flags, which the
    // last part of the test turns on. They are global and would unlock the number field in later
    // tests.
    struct Zurueck {
        TSharedMandantSysEinst* alt = sharedMandantSysEinst;
        ~Zurueck()
        {
            sharedMandantSysEinst = alt;
            InternerAdmin = false;
            InternerAdminAdresseNummer = false;
        }
    } zurueck;
    // The client's own switch ("AdresseIstKontoNummer", on in the test client) is set either way here.
    struct Einst : TSharedMandantSysEinst {
        // Can be switched between the passes, so the two ways share one settings object.
        bool an = false;
        bool DatenaustauschOO() const override { return an; }
    } einst;
    for (bool austausch : {false, true}) {
        SCOPED_TRACE(austausch);
        einst.an = austausch;
        sharedMandantSysEinst = &einst;
        const QString mc = austausch ? QStringLiteral("AUSTAUSCH") : QStringLiteral("OHNEAUS");
        ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
            auto* d = static_cast<TfmAdresseD*>(f);
            ausfuellen(d, mc, false);
            // The two passes use separate number ranges, 5001 and 5002 with exchange, 6001 and
            // 6002 without. The addresses of one pass cannot collide with those of the other.
            FeldTippe(d->edKuKtonr, austausch ? QStringLiteral("5001") : QStringLiteral("6001"));
            EXPECT_FALSE(d->edNummer->isEnabled()) << "the address hands out its number";
            Ok();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        TfmAdresseD::Zeigen(0, host, true);
        const int32_t id = adresseVon(mc);
        ASSERT_NE(id, 0);
        // The number the address got when it was created. Without data exchange it must still be
        // the same after the account number has changed.
        const QString vorher = StammRecordZuIDAdresse(id)->LNummer().trimmed();
        ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
            auto* d = static_cast<TfmAdresseD*>(f);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            const QString angelegt = StammRecordZuIDAdresse(id)->LAnlagedatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
            EXPECT_FALSE(angelegt.isEmpty());
            // The creation date is shown for all three roles, although the address is only a
            // customer. The text is compared by its beginning because more may follow the date.
            for (QLineEdit* e : {d->edKuAnlage, d->edLiAnlage, d->edInAnlage}) {
                EXPECT_TRUE(e->text().startsWith(angelegt)) << e->text().toStdString();
                EXPECT_TRUE(e->isReadOnly());
            }
            d->pcAdresse->setCurrentWidget(d->tsKundenAdresse);
            FeldTippe(d->edKuKtonr, austausch ? QStringLiteral("5002") : QStringLiteral("6002"));
            // Checked before Ok: with exchange the address's number follows as soon as the account
            // number is left, without it the old number stays.
            EXPECT_EQ(d->edNummer->text(), austausch ? QStringLiteral("5002") : vorher);
            Ok();
        });
        TfmAdresseD::Zeigen(id, host);
        EXPECT_EQ(StammRecordZuIDAdresse(id)->LNummer().trimmed(), austausch ? QStringLiteral("5002") : vorher);
        // The account number itself changes in both passes. The setting decides only whether the
        // address's number goes along.
        EXPECT_EQ(rolle<TKunde>(id)->LKtonr().trimmed(), austausch ? QStringLiteral("5002") : QStringLiteral("6002"));
    }
    // In the internal administration, or after the service menu's "Adressnummer freischalten",
    // the number field takes a number of its own.
    const int32_t id = adresseVon(QStringLiteral("OHNEAUS"));
    // The two ways to unlock the number are tried one after the other. In the second pass the
    // administration flag is switched off first, so the unlocking can come from the menu entry
    // alone.
    for (bool freischalten : {false, true}) {
        SCOPED_TRACE(freischalten);
        if (freischalten) {
            InternerAdmin = false;
            // The service mode makes the hidden service menu usable.
            TfmMainFibu::EnableMenu(main->HauptMenue(QStringLiteral("Intern")));
            QAction* a = main->Aktion(QStringLiteral("miAdressnummerfreischalten"));
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->text(), QStringLiteral("Adressnummer freischalten"));
            a->trigger();
        } else {
            InternerAdmin = true;
        }
        const QString nummer = freischalten ? QStringLiteral("b-88") : QStringLiteral("a-77");
        ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
            auto* d = static_cast<TfmAdresseD*>(f);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            // In the passes above this field was locked; here it has to be open before keys can
            // reach it.
            ASSERT_TRUE(d->edNummer->isEnabled());
            FeldTippe(d->edNummer, nummer);
            Ok();
        });
        TfmAdresseD::Zeigen(id, host);
        // The numbers are typed in small letters and stored in capitals, "a-77" as "A-77".
        EXPECT_EQ(StammRecordZuIDAdresse(id)->LNummer().trimmed(), nummer.toUpper());
    }
}

} // namespace

namespace {

TEST_F(AdresseSeiten, TheCustomerAttributesAreEnteredFromItsDetailPageAndSavedWithIt)
{
    TBaseMerkmalBeschreibung b;
    b.Init();
    // The attribute is tied to the table of customers. No vendor attribute is stored, which is why
    // the vendor's button must stay hidden although the address is a vendor too.
    b.STableName(QStringLiteral("Kunde"));
    b.SBezeichnung(QStringLiteral("Umsatzklasse"));
    b.STyp_Nr(mtText);
    b.fOrdnung = 1;
    b.GetPB()->Insert();
    // The descriptions are held in memory and this one was inserted past them. They are loaded
    // again before the dialog opens, so that its button appears.
    MandantMerkmale()->NeuLaden();
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        ausfuellen(d, QStringLiteral("MERKMAL"), true);
        seite(d, d->tsKuDetail1);
        // The detail page saved the new customer: its attributes go in with an update.
        EXPECT_EQ(d->mode(), dmChange);
        EXPECT_NE(adresseVon(QStringLiteral("MERKMAL")), 0);
        EXPECT_TRUE(d->nbKuMerkmale->isVisible());
        EXPECT_FALSE(d->nbLiMerkmale->isVisibleTo(d->tsLiDetail1)) << "vendors have no attributes here";
        ui.services.ExpectModal(QStringLiteral("fmMerkmalD"), [](TFormBase* m) {
            auto* md = static_cast<TfmMerkmalD*>(m);
            // The input fields are made from the descriptions and are found by their object name,
            // which ends in the attribute's designation. A changed designation above has to be
            // changed here too.
            auto* e = md->sbMerkmale()->findChild<QLineEdit*>(QStringLiteral("edMerkmal_Umsatzklasse"));
            ASSERT_NE(e, nullptr);
            QTest::keyClicks(e, QStringLiteral("A"));
            QTest::keyClick(md->nbUebernehmen, Qt::Key_Space);
        });
        Taste(d->nbKuMerkmale, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        // Moves the focus from the button to an ordinary field of the dialog before the save.
        Fokus(d->edKuABC);
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    const int32_t id = adresseVon(QStringLiteral("MERKMAL"));
    ASSERT_NE(id, 0);
    auto k = rolle<TKunde>(id);
    ASSERT_TRUE(k);
    // The value is read through the description that belongs to this record. The attribute is
    // looked up by name first and its value then fetched with the result.
    const TMandantMerkmalBeschreibung* mb = MandantMerkmale()->LMB(k.get(), QStringLiteral("Umsatzklasse"));
    ASSERT_NE(mb, nullptr);
    EXPECT_EQ(MandantMerkmale()->LMerkmal(k.get(), *mb).trimmed(), QStringLiteral("A"));
}

} // namespace

namespace {

TEST_F(AdresseSeiten, ARegisteredPostcodeFillsTheTownAndThePhonePrefixes)
{
    // Registers the town that postcode 1010 finds. 9999 is not registered and serves as the
    // counter-example.
    wien();
    ui.services.ExpectModal("fmAdresseD", [this](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        Tippe(QStringLiteral("PLZ"));
        FeldTippe(d->edFirmenname1, QStringLiteral("Plz GmbH"));
        FeldTippe(d->edNation->edit, QStringLiteral("at"));
        FeldTippe(d->edPlz, QStringLiteral("9999"));
        EXPECT_TRUE(d->edOrt->text().isEmpty()) << "an unknown postcode leaves the town";
        // Typed before the valid postcode, so the prefix meets one phone field that is filled and
        // two that are empty. The empty ones get "+43 (01)" and the filled one is left alone.
        FeldTippe(d->edTelefon2, QStringLiteral("0664 1234"));
        FeldTippe(d->edPlz, QStringLiteral("1010"));
        EXPECT_EQ(d->edOrt->text(), QStringLiteral("Wien"));
        EXPECT_EQ(d->edTelefon1->text(), QStringLiteral("+43 (01)"));
        EXPECT_EQ(d->edTelefon2->text(), QStringLiteral("0664 1234")) << "a number typed stays";
        EXPECT_EQ(d->edFax->text(), QStringLiteral("+43 (01)"));
        // A town typed before stays.
        FeldTippe(d->edOrt, QStringLiteral("Wien-Innere Stadt"));
        // The same postcode is entered again with another town in the field. The lookup fills what
        // is empty and does not overwrite the user's text.
        FeldTippe(d->edPlz, QStringLiteral("1010"));
        EXPECT_EQ(d->edOrt->text(), QStringLiteral("Wien-Innere Stadt"));
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host);
    const int32_t id = adresseVon(QStringLiteral("PLZ"));
    ASSERT_NE(id, 0);
    // The prefix is stored even though no number was typed behind it.
    EXPECT_EQ(StammRecordZuIDAdresse(id)->LTelefon_1().trimmed(), QStringLiteral("+43 (01)"));
}

// "Ausdrucke..." saves the customer first, then edits its print forms, copies and media; the
// settings are written with the address's next save. A code is looked up in the origin of the
// form assigned, a specific form when none is.
TEST_F(AdresseSeiten, PrintSettingsOfTheCustomerAreChosenByCodeOrListAndSavedWithIt)
{
    const auto formular = [](int16_t liste, int32_t code, TFormularHerkunft herkunft, const char* variante) {
        // the dunning letter has no category among the program's lists
        TFormularKategorie kategorie = fkMA;
        // The category is set beforehand and passed in, so a list that has none of its own keeps
        // the preset value.
        ListenKategorie(liste, kategorie);
        return qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                   f.SKategorie_Nr(kategorie);
                   f.fListen_ID = liste;
                   f.fCode = code;
                   f.SHerkunft_Nr(herkunft);
                   f.SVariante(QString::fromLatin1(variante));
               })->fID;
    };
    // The invoice form and the dunning form share code 10 but belong to different lists, 5 and 11.
    // A lookup by code alone could return the wrong one. The form with code 20 is in the invoice
    // list but of global origin.
    const int32_t rechnung = formular(5, 10, fhSpezifisch, "Rechnung A4");
    formular(5, 20, fhGlobal, "Rechnung global");
    const int32_t mahnung = formular(11, 10, fhSpezifisch, "Mahnung 1");
    formular(6, 30, fhSpezifisch, "Gutschrift");

    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        ausfuellen(d, QStringLiteral("DRUCK"), false);
        seite(d, d->tsKuDetail1);
        ui.services.ExpectModal("fmKundeAusdruckeD", [&](TFormBase* af) {
            auto* a = static_cast<TfmKundeAusdruckeD*>(af);
            QApplication::setActiveWindow(a);
            QApplication::processEvents();
            EXPECT_TRUE(a->windowTitle().startsWith(QStringLiteral("Ausdrucke für 'DRUCK'"))) << a->windowTitle().toStdString();
            // Row 3 is the invoice and row 5 the dunning letter; row 4 between them is the credit
            // note, which has no field for copies and so a null pointer.
            auto& re = a->zeilen[3];
            auto& ma = a->zeilen[5];
            EXPECT_EQ(re.anzahl->value(), 1) << "no copies stored: one";
            EXPECT_EQ(a->zeilen[4].anzahl, nullptr) << "credit notes keep no copies";
            // without an assigned form only specific forms are found
            ui.services.ExpectMessage(QStringLiteral("Druckformular '20' ist nicht vorhanden."), mrOk);
            // Code 20 does exist, but as a global form. With nothing assigned the search covers
            // the specific forms, so the code is reported as missing and the row is free for the
            // next try.
            FeldTippe(re.formular, QStringLiteral("20"));
            EXPECT_EQ(ui.services.Pending(), 0);
            FeldTippe(re.formular, QStringLiteral("10"));
            EXPECT_EQ(re.variante->text(), QStringLiteral("Rechnung A4"));
            EXPECT_EQ(re.herkunft->text(), QStringLiteral("Spezifisch"));
            FeldTippe(re.anzahl, QStringLiteral("3"));
            // End goes to the last entry of the list, E-Mail, which has index 2. The same 2 is
            // expected in the stored record and in the reopened window.
            Taste(re.medium, Qt::Key_End);
            EXPECT_EQ(re.medium->currentText(), QStringLiteral("E-Mail"));
            // F4 lists the dunning forms only
            ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&](TFormBase* bf) {
                auto* b = static_cast<TfmFormularB*>(bf);
                QApplication::processEvents();
                // Four forms are stored and one belongs to the dunning list. A list that is not
                // limited would show the invoice and credit note forms too.
                EXPECT_EQ(b->lvData->topLevelItemCount(), 1);
                if (b->lvData->topLevelItemCount() > 0)
                    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
                QTest::keyClick(b->lvData, Qt::Key_Return);
            });
            Taste(ma.formular, Qt::Key_F4);
            EXPECT_EQ(ui.services.Pending(), 0);
            // The form list had been active. The settings window is activated again so that the
            // next code typed reaches it.
            QApplication::setActiveWindow(a);
            QApplication::processEvents();
            // a code typed again is found in the origin of the form now assigned
            FeldTippe(ma.formular, QStringLiteral("10"));
            EXPECT_EQ(ma.herkunft->text(), QStringLiteral("Spezifisch"));
            EXPECT_EQ(ma.formular->text(), QStringLiteral("10"));
            EXPECT_EQ(ma.variante->text(), QStringLiteral("Mahnung 1"));
            Ok();
        });
        Taste(d->nbKuAusdrucke, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        const int32_t id = adresseVon(QStringLiteral("DRUCK"));
        ASSERT_NE(id, 0) << "saved before the print settings opened";
        // Ok in the print settings hands the choice to the customer in the dialog; the stored
        // record still has 0. Leaving the dialog without a further save would lose the settings.
        EXPECT_EQ(int32_t(rolle<TKunde>(id)->fRechnung_Formular_ID), 0) << "written with the next save";
        Fokus(d->edFirmenname1);
        Ok();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(0, host, true);
    const int32_t id = adresseVon(QStringLiteral("DRUCK"));
    ASSERT_NE(id, 0);
    const auto k = rolle<TKunde>(id);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(int32_t(k->fRechnung_Formular_ID), rechnung);
    EXPECT_EQ(int32_t(k->fMahnung_Formular_ID), mahnung);
    EXPECT_EQ(int32_t(k->fDruckanz_Rechnung), 3);
    EXPECT_EQ(k->LAusgabe_Rechnung_Nr(), TDruckmedium(2));
    // The credit note was not touched, and its form must not have been filled from a neighbouring
    // row.
    EXPECT_EQ(int32_t(k->fGutschr_Formular_ID), 0);

    // Opened again, the stored settings are shown.
    ui.services.ExpectModal("fmAdresseD", [&](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        QApplication::setActiveWindow(d);
        seite(d, d->tsKuDetail1);
        ui.services.ExpectModal("fmKundeAusdruckeD", [&](TFormBase* af) {
            auto* a = static_cast<TfmKundeAusdruckeD*>(af);
            QApplication::setActiveWindow(a);
            QApplication::processEvents();
            // The values come from the stored customer, since both windows are new. The row order
            // is the same as before: invoice at 3, dunning letter at 5.
            EXPECT_EQ(a->zeilen[3].formular->text(), QStringLiteral("10"));
            EXPECT_EQ(a->zeilen[3].anzahl->value(), 3);
            EXPECT_EQ(a->zeilen[3].medium->currentIndex(), 2);
            EXPECT_EQ(a->zeilen[5].variante->text(), QStringLiteral("Mahnung 1"));
            QTest::keyClick(a->zeilen[0].formular, Qt::Key_Escape);
        });
        Taste(d->nbKuAusdrucke, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(id, host);
}

} // namespace
