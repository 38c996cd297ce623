// The account settings of a booking line worked with keys on a real client: the page of each side,
// the tax checks on OK, the fixed rate, cancel and reset, instalments, down payment and currency.

#include "app/masterdata/FBuchenKontoEinst.h"
#include "app/masterdata/FRaten.h"
#include "app/masterdata/FZahlungsbedingung.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/posting/tests/OPUtilsFixture.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlUVA.h"

#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>

#include "app/masterdata/tests/StammdatenTasten.h"

#include <gtest/gtest.h>

namespace {

using Seite = TfmBuchenKontoEinst::Seite;

// Austria with its tax office, a 20 % rate, a VAT area and an output-tax return line; Germany as
// another EU country; a taxable revenue account beside the fixture's customer.
class KontoEinst : public OPUtilsFixture {
protected:
    void SetUp() override
    {
        OPUtilsFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, not this one. Without the
        // return, the inserts below would run on a client that was never fully set up and bury the
        // real failure under later ones.
        if (HasFatalFailure())
            return;
        at = nation("A", "AT");
        de = nation("D", "DE");
        // The records are built in order of dependency, since each stores the ID of an earlier
        // one: the rate needs the nation, the tax office needs the nation and the rate, and the
        // revenue account further down needs the office, the rate and the VAT area.
        satz20 = qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& p) {
                     p.fNation_ID = at;
                     p.SNation_Code(QStringLiteral("A"));
                     p.fCode = 1;
                     p.fProzentsatz = C("20");
                 })->fID;
        hfAT = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                   h.fNation_ID = at;
                   h.SNation_Code(QStringLiteral("A"));
                   h.SSteuernummer(QStringLiteral("12/345"));
                   h.fFuehrendMwstProz_ID = satz20;
               })->fID;
        uva22 = qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
                    d.fNation_ID = at;
                    d.SNation_Code(QStringLiteral("A"));
                    d.SMwst_Art_Nr(maUmsatzsteuer);
                    d.SSteuer_Art_Nr(suUmsatzsteuer);
                    d.fCode = 22;
                    d.SBezeichnung(QStringLiteral("Zeile 22"));
                })->fID;
        {
            // The company's own tax office decides the country of the delivery-type rules.
            TBaseFirma f;
            // The company record exists already, so it is loaded, given the tax office and written
            // back instead of inserted a second time.
            f.GetPB()->SetStatusFilter({4, 9});
            f.GetPB()->First();
            f.fHausfinanzamt_ID = hfAT;
            gebucht([&] { f.GetPB()->Update(); });
            // Free comes before Create, and both come after the update, so that the company data
            // in memory is built anew from the record that now carries the tax office.
            FreeFirmenStamm();
            CreateFirmenStamm();
        }
        // A domestic sale without delivery type books on line 22.
        const int32_t l = qktest::MandantTestDb::Insert<TLieferart>([](TLieferart& r) { r.SCode(QStringLiteral("O")); })->fID;
        // The rule is found by nation and by the pair of delivery types, here "Ohne" on both
        // sides. erloesSeite() sets the same pair and the same nation on its movement, so the two
        // places have to be changed together.
        const int32_t ln = qktest::MandantTestDb::Insert<TLieferartNation>([&](TLieferartNation& r) {
                               r.fLieferart_ID = l;
                               r.fNation_ID = at;
                               r.SNation_Code(QStringLiteral("A"));
                               r.SCode(QStringLiteral("O"));
                               r.SKU_UID_Lieferart_Nr(lkOhne);
                               r.SLI_UID_Lieferart_Nr(llOhne);
                               r.SGueltig_Ab(TDateTime());
                               r.SGueltig_Bis(TDateTime());
                           })->fID;
        // Both destinations lead to the same return line, so a test that switches between the
        // domestic and the EU case still ends on code 22.
        for (TBestimmung art : {beEU, beInland})
            qktest::MandantTestDb::Insert<TLieferartBestimmung>([&](TLieferartBestimmung& b) {
                b.fLieferart_Nation_ID = ln;
                b.SBestimmung_Nr(art);
                b.fUST_UVA_Detail_ID = uva22;
            });
        bereich = qktest::MandantTestDb::Insert<TBaseMwstBereich>([&](TBaseMwstBereich& b) { b.fCode = 1; })->fID;
        // This account is inserted without the Insert helper, so its status is asserted here. The
        // ID is read after the insert, because the tests load the account by it.
        TSachkonto sk;
        sk.Init();
        sk.SKtonr(QStringLiteral("4020"));
        sk.SBezeichnung(QStringLiteral("Erlöse 20"));
        sk.SArt_Nr(saAufwand);
        sk.SMwst_Art_Nr(maUmsatzsteuer);
        sk.fHausfinanzamt_ID = hfAT;
        sk.fMwst_Prozent_ID = satz20;
        sk.fMwst_Bereich_ID = bereich;
        sk.SWaehrung_Auto_Nr(aeNicht);
        sk.GetPB()->Insert();
        ASSERT_EQ(sk.GetPB()->status(), 0);
        erloesSach = sk.fID;
        // Two IDs stand for the same account: erloesSach is the master record, used to change the
        // account itself, while erloes20 is what a movement stores in fKonto_ID. They must not be
        // swapped.
        erloes20 = kontoVon(erloesSach);
        // The header starts as an invoice. The dialog gets a pointer to it, so a test can turn the
        // line into a settlement just by changing fBelegart_ID before the next zeigen().
        kopf.Init();
        kopf.fBelegart_ID = rechnungArt;
        kopf.SBelegdatum(datum(2024, 6, 1));
    }
    void TearDown() override
    {
        // This is where a scripted dialog that never opened comes to light: an expectation still
        // pending fails the test even if its other checks passed.
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
        // The delivery-type rules are cached per client.
        glbLieferartHlp()->FreeAll();
        OPUtilsFixture::TearDown();
    }

    // The nations made here all carry the EU flag, so a test that needs a country outside the EU
    // cannot use this helper as it is.
    static int32_t nation(const char* code, const char* iso)
    {
        return qktest::MandantTestDb::Insert<TNation>([&](TNation& n) {
            n.SCode(QString::fromLatin1(code));
            n.SISO_Code(QString::fromLatin1(iso));
            n.SBezeichnung(QStringLiteral("Land ") + QString::fromLatin1(iso));
            n.fEU_Land = true;
        })->fID;
    }

    // A kontoID of 0 gives a side without an account, which the dialog answers with its empty
    // page. The caller owns the movement; the dialog later gets a plain pointer to it.
    std::unique_ptr<TKontoBewegung> bewegung(int32_t kontoID, bool soll, const char* betrag = "120")
    {
        auto m = std::make_unique<TKontoBewegung>();
        m->Init();
        m->fKonto_ID = kontoID;
        m->fSollbuchung = soll;
        m->fWaehrung_1_ID = eur;
        m->SBetragstyp_Nr(btBrutto);
        m->SWaehrung_Auto_Nr(aeNicht);
        // One value fills the book, euro and foreign amounts. That holds because the movement is
        // in euro, the home currency; with another currency the third field would need its own
        // amount.
        m->fNetto_KB = m->fNetto_KB_Euro = m->fNetto_KB_Fremd = C(betrag);
        return m;
    }
    // The revenue side as the posting helper prepared it: output tax of the Austrian office.
    std::unique_ptr<TKontoBewegung> erloesSeite(const char* prozent = "20")
    {
        // The side is a credit with the default 120. The rate comes in as text, so that a test can
        // pass a wrong one ("10") or the right one in another notation ("20.00").
        auto m = bewegung(erloes20, false);
        m->SMwst_Art_Nr(maUmsatzsteuer);
        m->fMwst_Hausf_ID = hfAT;
        m->fMwst_Bereich_ID = bereich;
        m->fUVA_Detail_ID = uva22;
        m->fMwst_Prozent = C(prozent);
        m->fMwst_Nation_ID = at;
        m->SKU_UID_Lieferart_Nr(lkOhne);
        m->SLI_UID_Lieferart_Nr(llOhne);
        return m;
    }

    // A sale to the fixture's customer with a 2 % discount in 8 days and 30 net days.
    void kundeAnErloes(const char* betrag)
    {
        // The amount given goes to the debit side, while the credit side keeps its 120. The
        // instalment plan starts from the debit: with "600" it opens at 600, with "0" it opens at
        // 1000.
        sollOP.Init();
        sollOP.fSkontotage_1 = 8;
        sollOP.fSkontoprozent_1 = C("2");
        sollOP.fNettotage = 30;
        habenOP.Init();
        soll = bewegung(kundeKto, true, betrag);
        haben = erloesSeite();
    }

    // The dialog over the line; the driver works it as the user does.
    bool zeigen(const std::function<void(TfmBuchenKontoEinst&)>& driver)
    {
        // The expectation has to be set before the call below, which blocks until the dialog
        // closes; the driver runs inside that call. It must therefore end with OK or cancel, which
        // also decides the result: true for OK, false for cancel.
        ui.services.ExpectModal(QStringLiteral("fmBuchenKontoEinst"), [&](TFormBase* f) { driver(*static_cast<TfmBuchenKontoEinst*>(f)); });
        // The pointers are set anew on each call, because tests replace soll and haben between two
        // dialogs and the old addresses would dangle.
        a.soll = soll.get();
        a.haben = haben.get();
        a.sollOP = &sollOP;
        a.habenOP = &habenOP;
        a.kopf = &kopf;
        a.belegdatum = datum(2024, 6, 1);
        // The address of the unique_ptr is handed over, not the agreement itself, so that the
        // dialog can create one where there was none and can also remove it. A null pointer means
        // that the side has no agreement.
        a.sollRaten = &sollRaten;
        a.habenRaten = &habenRaten;
        a.anzahlung = &anzahlung;
        return BuchenKontoEinstellungen(a);
    }
    static void klick(QAbstractButton* b)
    {
        // Qt gives the focus to a widget of the active window, so the window is activated first.
        // Moving the focus before the key also lets the field just edited notice that it was left,
        // as it would with a real user.
        QApplication::setActiveWindow(b->window());
        b->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
    }

    TScriptedUiScope ui;
    int32_t at = 0, de = 0, satz20 = 0, hfAT = 0, uva22 = 0, bereich = 0, erloesSach = 0, erloes20 = 0;
    TJournalHeader kopf;
    std::unique_ptr<TKontoBewegung> soll, haben;
    TOPHeader sollOP, habenOP;
    std::unique_ptr<TRatenMgrRec> sollRaten, habenRaten;
    bool anzahlung = false;
    TBuchenKontoEinstAufruf a;
};

TEST_F(KontoEinst, EachSideShowsThePageOfItsAccountKind)
{
    sollOP.Init();
    habenOP.Init();
    const int32_t vendor = lieferant("33001");
    struct Fall {
        int32_t sollKonto, habenKonto;
        const char *sollSeite, *habenSeite;
    } faelle[] = {
        {kundeKto, erloes20, "Pers-Konto", "Sach-Konto"},
        {0, erloes20, "Leer", "Sach-Konto"},
        {bank, vendor, "Sach-Konto", "Pers-Konto"},
    };
    // The customer and vendor checks depend on the account of the row, so one driver serves the
    // three cases. The row with account 0 proves that an empty debit side does not disturb the
    // page of the other side.
    for (const Fall& f : faelle) {
        soll = bewegung(f.sollKonto, true);
        // The revenue account needs the prepared tax fields, because the page is expected to show
        // the office and the return line; a bare movement would leave them empty.
        haben = f.habenKonto == erloes20 ? erloesSeite() : bewegung(f.habenKonto, false);
        EXPECT_FALSE(zeigen([&](TfmBuchenKontoEinst& d) {
            EXPECT_EQ(d.S.nb->currentWidget()->objectName(), QString::fromLatin1(f.sollSeite));
            EXPECT_EQ(d.H.nb->currentWidget()->objectName(), QString::fromLatin1(f.habenSeite));
            if (f.habenKonto == vendor) {
                EXPECT_EQ(d.H.nbZahlart->currentWidget()->objectName(), QStringLiteral("Lieferant"));
                EXPECT_EQ(d.H.lbPersMwstNationCap->text(), QStringLiteral("Lieferland:"));
                // both sides hold accounts: no delivery type on the partner page
                EXPECT_FALSE(d.H.nbLieferart->isVisibleTo(&d));
            }
            if (f.sollKonto == kundeKto) {
                EXPECT_EQ(d.S.nbZahlart->currentWidget()->objectName(), QStringLiteral("Kunde"));
                EXPECT_EQ(d.S.lbPersMwstNationCap->text(), QStringLiteral("Best.-Land:"));
            }
            if (f.habenKonto == erloes20) {
                // an output-tax account offers only "nicht steuerbar" and its own kind
                EXPECT_TRUE(d.H.rbKeine->isEnabled());
                EXPECT_FALSE(d.H.rbVst->isEnabled());
                EXPECT_TRUE(d.H.rbUst->isChecked());
                // The fields show codes, not record IDs: the office appears by its nation code
                // "A", the return line by its code 22.
                EXPECT_EQ(d.H.edHausfinanzamt->text(), QStringLiteral("A"));
                EXPECT_EQ(d.H.edUVADetail->text(), QStringLiteral("22"));
            }
            klick(d.nbCancel);
        })) << f.sollSeite << " / " << f.habenSeite;
    }
}

TEST_F(KontoEinst, OkChecksTheTaxFieldsAndNotTaxableClearsThem)
{
    sollOP.Init();
    habenOP.Init();
    soll = bewegung(bank, true);
    haben = erloesSeite();
    // an emptied VAT area is refused with its message on OK; the dialog stays open
    EXPECT_TRUE(zeigen([&](TfmBuchenKontoEinst& d) {
        ui.services.ExpectMessage(QStringLiteral("Das Feld Mwst-Bereich darf nicht leer sein!"), mrOk);
        // The text is set directly instead of typed. A field emptied by typing gets its previous
        // value back, as the EU country test below shows, so OK would not find it empty.
        d.H.edMwstBereich->setText(QString());
        stammtest::Ok(d.H.edUVADetail);
        // A result of mrNone shows that OK was refused and that the dialog is still running, so
        // the same driver can go on to correct the entry.
        EXPECT_EQ(d.ModalResult(), mrNone);
        // the user chooses "nicht steuerbar": the tax fields go, and OK passes
        klick(d.H.rbKeine);
        EXPECT_FALSE(d.H.edHausfinanzamt->isEnabled());
        EXPECT_FALSE(d.H.edMwstProzent->isEnabled());
        stammtest::Ok(d.H.rbKeine);
    }));
    // After OK the outcome is read from the caller's own movement. The kind, office, area, return
    // line and rate are cleared together, while the account stays as it was.
    EXPECT_EQ(haben->LMwst_Art_Nr(), maKeine);
    EXPECT_EQ(int32_t(haben->fMwst_Hausf_ID), 0);
    EXPECT_EQ(int32_t(haben->fMwst_Bereich_ID), 0);
    EXPECT_EQ(int32_t(haben->fUVA_Detail_ID), 0);
    EXPECT_EQ(Currency(haben->fMwst_Prozent), Currency());
    EXPECT_EQ(int32_t(haben->fKonto_ID), erloes20);
}

TEST_F(KontoEinst, TheFixedRateOfTheAccountRefusesAnotherRate)
{
    TSachkonto sk;
    sk.SetKeyID(erloesSach);
    sk.GetPB()->Get(5);
    // The flag is set on the stored account, not on the movement. The check thus has to reach the
    // account through the movement's fKonto_ID.
    sk.fMwst_Prozent_Fix = true;
    sk.GetPB()->Update();
    ASSERT_EQ(sk.GetPB()->status(), 0);
    auto falsch = erloesSeite("10");
    // The inner catch compares the message and throws again, since EXPECT_THROW would otherwise
    // see no exception and fail.
    EXPECT_THROW(
        {
            try {
                TfmBuchenKontoEinst::CheckMwstFix(falsch.get());
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Kontoeinstellung nicht möglich!. Sachkonto 4020 ist auf den Fixen "
                                                      "Steuersatz 20% eingestellt und\r\nkann nicht mit 10% bebucht werden!"));
                throw;
            }
        },
        Exception);
    // "20.00" against the account's "20" shows that the rates are compared as numbers and not as
    // text.
    auto richtig = erloesSeite("20.00");
    EXPECT_NO_THROW(TfmBuchenKontoEinst::CheckMwstFix(richtig.get()));
    // an untaxed movement is not held to the rate
    falsch->SMwst_Art_Nr(maKeine);
    // The movement still carries the refused 10 %; nothing but its tax kind has changed, so it is
    // the kind that lets it pass.
    EXPECT_NO_THROW(TfmBuchenKontoEinst::CheckMwstFix(falsch.get()));
}

TEST_F(KontoEinst, CancelLeavesTheLineAndResetTakesThePartnersPaymentTerms)
{
    // The values of the term differ from those already in the open item (45 net days against 14),
    // so the checks after the reset can tell which source was used.
    const int32_t zb = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([&](TBaseZahlungsbedingung& z) {
                           z.fCode = 7;
                           z.fFuer_Kunde = true;
                           z.fSkontotage_1 = 10;
                           z.fSkontoprozent_1 = C("3");
                           z.fNettotage = 45;
                       })->fID;
    TBaseKunde kd;
    kundeVon(kundeKto, kd);
    kd.fZahlungsbed_ID = zb;
    kd.GetPB()->Update();
    ASSERT_EQ(kd.GetPB()->status(), 0);
    sollOP.Init();
    sollOP.fNettotage = 14;
    sollOP.SOP_Datum(datum(2024, 6, 1));
    sollOP.SValuta(datum(2024, 6, 1));
    habenOP.Init();
    soll = bewegung(kundeKto, true);
    haben = bewegung(bank, false);
    // An agreement of 4 instalments exists before the dialog opens. It explains the caption for
    // changing instead of the one for a new agreement, and lets the test see that a reset does not
    // drop it.
    sollRaten = std::make_unique<TRatenMgrRec>();
    sollRaten->AnzahlRaten = 4;

    // changes and cancel: nothing reaches the caller
    EXPECT_FALSE(zeigen([&](TfmBuchenKontoEinst& d) {
        stammtest::Tippe(d.S.edNettotage, QStringLiteral("60"));
        // The due date counts from 1 June 2024: 60 days later is 31 July. The date field follows
        // at once when the days are typed, before OK.
        EXPECT_EQ(d.S.edNettoAlsDatum->text(), QStringLiteral("31.07.2024"));
        stammtest::Tippe(d.S.edZahlungsRef, QStringLiteral("RF18"));
        klick(d.nbCancel);
    }));
    // The typed 60 days and the reference are gone after cancel, so the second dialog starts from
    // the old 14 days again.
    EXPECT_EQ(int32_t(sollOP.fNettotage), 14);
    EXPECT_EQ(sollOP.LZahlungsreferenz().trimmed(), QString());

    // reset on the customer side: the terms of the customer's payment term, the agreement kept
    EXPECT_TRUE(zeigen([&](TfmBuchenKontoEinst& d) {
        klick(d.nbReset);
        EXPECT_EQ(d.S.edNettotage->text(), QStringLiteral("45"));
        EXPECT_EQ(d.S.edSkontotage1->text(), QStringLiteral("10"));
        EXPECT_EQ(d.S.nbRaten->text(), QStringLiteral("Ä&ndern"));
        stammtest::Ok(d.S.edNettotage);
    }));
    EXPECT_EQ(int32_t(sollOP.fNettotage), 45);
    EXPECT_EQ(int32_t(sollOP.fSkontotage_1), 10);
    EXPECT_EQ(Currency(sollOP.fSkontoprozent_1), C("3"));
    ASSERT_NE(sollRaten, nullptr);
    EXPECT_EQ(sollRaten->AnzahlRaten, 4);
}

TEST_F(KontoEinst, InstalmentsDownPaymentAndTheSettlementDocumentType)
{
    // The zero amount is deliberate: it leads to the 1000.00 checked below, whereas a real amount
    // would be taken over as it is.
    kundeAnErloes("0");
    // no payment term with instalments: straight into the plan with 12 instalments from 1000.00
    EXPECT_TRUE(zeigen([&](TfmBuchenKontoEinst& d) {
        EXPECT_EQ(d.S.nbRaten->text(), QStringLiteral("Neu"));
        EXPECT_FALSE(d.S.nbRatenLoeschen->isEnabled());
        // The plan is a second modal dialog inside the first, so it has to be announced before the
        // click that opens it.
        ui.services.ExpectModal(QStringLiteral("fmRaten"), [](TFormBase* f) {
            auto* r = static_cast<TfmRaten*>(f);
            EXPECT_EQ(r->RatenMgr()->AnzahlRaten, 12);
            EXPECT_EQ(r->RatenMgr()->Rechnungsbetrag, Currency(1000));
            // The 30 days come from the open item filled by kundeAnErloes(), as there is no
            // payment term to supply others.
            EXPECT_EQ(r->RatenMgr()->RechnungsNettotage, 30);
            r->SetModalResult(mrOk);
        });
        klick(d.S.nbRaten);
        EXPECT_EQ(d.S.nbRaten->text(), QStringLiteral("Ä&ndern"));
        EXPECT_TRUE(d.S.nbRatenLoeschen->isEnabled());
        // The open item began with 8 days and 2 %. Taking up an agreement sets the discount to
        // zero, and OK carries that into sollOP as checked further down.
        EXPECT_EQ(d.S.edSkontotage1->text(), QStringLiteral("0"));
        // a tax-at-payment kind forces the down-payment marking on both sides
        stammtest::Tippe(d.S.edSteuerUndEA, QStringLiteral("Z"));
        EXPECT_TRUE(d.S.cbAnzahlung->isChecked());
        EXPECT_TRUE(d.H.cbAnzahlung->isChecked());
        EXPECT_FALSE(d.S.cbAnzahlung->isEnabled());
        // the home currency returns into an emptied currency edit
        stammtest::Tippe(d.S.edPersWeh, QString());
        // The check here is just that something came back into the field; that it is the euro
        // follows from the currency ID compared after OK.
        EXPECT_FALSE(d.S.edPersWeh->text().isEmpty());
        stammtest::Ok(d.S.edPersWeh);
    }));
    ASSERT_NE(sollRaten, nullptr);
    EXPECT_EQ(sollRaten->AnzahlRaten, 12);
    EXPECT_EQ(int32_t(sollOP.fSkontotage_1), 0);
    EXPECT_EQ(Currency(sollOP.fSkontoprozent_1), Currency());
    EXPECT_TRUE(anzahlung);
    EXPECT_TRUE(bool(sollOP.fIstAkontoRechnung));
    EXPECT_EQ(sollOP.LSteuerUndEA_Nr(), seaBeiZahlung);
    EXPECT_EQ(int32_t(soll->fWaehrung_1_ID), eur);

    // removing the agreement is asked; a settlement voucher offers no instalments at all
    EXPECT_TRUE(zeigen([&](TfmBuchenKontoEinst& d) {
        ui.services.ExpectMessage(QStringLiteral("Die Ratenvereinbarung wirklich Löschen?"), mrYes);
        klick(d.S.nbRatenLoeschen);
        EXPECT_EQ(d.S.nbRaten->text(), QStringLiteral("Neu"));
        stammtest::Ok(d.S.edNettotage);
    }));
    // The agreement is gone for the caller too, because the dialog works through the address of
    // this pointer.
    EXPECT_EQ(sollRaten, nullptr);
    kopf.fBelegart_ID = zahlungArt;
    EXPECT_FALSE(zeigen([&](TfmBuchenKontoEinst& d) {
        EXPECT_FALSE(d.S.nbRaten->isEnabled());
        EXPECT_FALSE(d.S.cbAnzahlung->isEnabled());
        EXPECT_FALSE(d.S.edSteuerUndEA->isEnabled());
        klick(d.nbCancel);
    }));
}

TEST_F(KontoEinst, ANewAgreementStartsFromThePaymentTermTheUserChooses)
{
    const auto zahlungsbedingung = [](int32_t code, bool kunde, int32_t netto, int anzahlRaten) {
        const int32_t id = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([&](TBaseZahlungsbedingung& z) {
                               z.fCode = code;
                               z.fFuer_Kunde = kunde;
                               z.SBezeichnung(QStringLiteral("ZB %1").arg(code));
                               z.fNettotage = netto;
                           })->fID;
        // With a count of 0 the term gets no instalment configuration at all, which is what keeps
        // it out of the browse.
        if (anzahlRaten > 0)
            qktest::MandantTestDb::Insert<TRatenkonfiguration>([&](TRatenkonfiguration& r) {
                r.fZahlungsbed_ID = id;
                r.fAnzahlRaten = anzahlRaten;
                r.fRateAlleXMonate = 1;
            });
        return id;
    };
    // The four terms separate the two filters. Code 1 is for customers but has no instalments, 2
    // and 4 are for customers with instalments, and 3 belongs to vendors. The customer list must
    // show 2 and 4, the vendor list 3. Code 4 is inserted before 3, so a list in order of
    // insertion would not hide a missing filter.
    zahlungsbedingung(1, true, 10, 0);
    zahlungsbedingung(2, true, 60, 6);
    zahlungsbedingung(4, true, 90, 3);
    zahlungsbedingung(3, false, 20, 9);
    kundeAnErloes("600");
    const auto liste = [](TFormBase* f) {
        auto* b = static_cast<TFormCustomBrowse*>(f);
        QStringList codes;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            codes << b->lvData->topLevelItem(i)->text(0).trimmed();
        return codes;
    };
    struct Fall {
        const char* name;
        int tasteImBrowse; // Enter on the row reached with Down this often; -1 cancels
        int raten, netto;
    };
    // In the first case Home goes to code 2 and one Down to code 4, which gives 3 instalments and
    // 90 days. In the second the browse is cancelled, and the plan opens with 12 instalments and
    // the 30 days of the open item, as if there were no terms to choose from.
    for (Fall f : {Fall {"the second customer term with instalments", 1, 3, 90}, Fall {"the browse cancelled", -1, 12, 30}}) {
        SCOPED_TRACE(f.name);
        // The agreement of the previous pass has to go, or the button would offer to change it and
        // no browse would appear.
        sollRaten.reset();
        EXPECT_TRUE(zeigen([&](TfmBuchenKontoEinst& d) {
            ui.services.ExpectModal(QStringLiteral("fmKUZahlungsbedingungB"), [&](TFormBase* b) {
                // The window is activated and its waiting events are handled first, so that the
                // list is read and the keys are sent in a settled dialog.
                QApplication::setActiveWindow(b);
                QApplication::processEvents();
                // only the customer terms that carry an instalment configuration, from the lowest code
                EXPECT_EQ(liste(b), (QStringList {QStringLiteral("2"), QStringLiteral("4")}));
                auto* lv = static_cast<TFormCustomBrowse*>(b)->lvData;
                lv->setFocus(Qt::OtherFocusReason);
                if (f.tasteImBrowse < 0) {
                    QTest::keyClick(lv, Qt::Key_Escape);
                    return;
                }
                QTest::keyClick(lv, Qt::Key_Home);
                for (int i = 0; i < f.tasteImBrowse; ++i)
                    QTest::keyClick(lv, Qt::Key_Down);
                QTest::keyClick(lv, Qt::Key_Return);
            });
            ui.services.ExpectModal(QStringLiteral("fmRaten"), [&](TFormBase* r) {
                auto* m = static_cast<TfmRaten*>(r)->RatenMgr();
                EXPECT_EQ(m->AnzahlRaten, f.raten);
                EXPECT_EQ(m->RechnungsNettotage, f.netto);
                EXPECT_EQ(m->Rechnungsbetrag, C("600"));
                if (f.tasteImBrowse >= 0)
                    EXPECT_FALSE(m->IstStammdaten) << "the chosen term's configuration is the user's, not master data";
                r->SetModalResult(mrOk);
            });
            klick(d.S.nbRaten);
            // One click has to bring both dialogs, the browse and then the plan. This is checked
            // before OK, so a missing one is reported at the right step.
            EXPECT_EQ(ui.services.Pending(), 0);
            stammtest::Ok(d.S.edNettotage);
        }));
        ASSERT_NE(sollRaten, nullptr);
        EXPECT_EQ(sollRaten->AnzahlRaten, f.raten);
        EXPECT_EQ(int32_t(sollOP.fNettotage), f.netto);
        EXPECT_EQ(int32_t(sollOP.fSkontotage_1), 0);
        EXPECT_EQ(Currency(sollOP.fSkontoprozent_1), Currency());
        // The first pass has stored 90 days in sollOP. Without going back to 30, the cancelled
        // case would start from 90 and its expected value would be wrong.
        sollOP.fNettotage = 30;
    }
    // the vendor half lists only the vendor's terms; cancelling chooses none
    ui.services.ExpectModal(QStringLiteral("fmLIZahlungsbedingungB"), [&](TFormBase* b) {
        EXPECT_EQ(liste(b), QStringList {QStringLiteral("3")});
        QTest::keyClick(static_cast<TFormCustomBrowse*>(b)->lvData, Qt::Key_Escape);
    });
    // The choice is called directly, without the dialog around it; false asks for the vendor half.
    // Escape yields a null pointer, which callers have to expect.
    EXPECT_EQ(RatenZahlungsbedingungWaehlen(false, nullptr), nullptr);
}

TEST_F(KontoEinst, AnotherEuCountryPrefillsTheIdAndBankConnectionsAreCounted)
{
    sollOP.Init();
    habenOP.Init();
    // The bank on the debit side is no partner, so the country on the revenue side stays open for
    // entry.
    soll = bewegung(bank, true);
    haben = erloesSeite();
    EXPECT_FALSE(zeigen([&](TfmBuchenKontoEinst& d) {
        d.H.edSachUIDNr->setText(QString());
        stammtest::Tippe(d.H.edSachMwstNation, QStringLiteral("D"));
        // The nation is typed by its code "D", but the prefix put into the ID is its ISO code
        // "DE".
        EXPECT_EQ(d.H.edSachUIDNr->text(), QStringLiteral("DE"));
        // the tax office's own country empties it again
        stammtest::Tippe(d.H.edSachMwstNation, QStringLiteral("A"));
        EXPECT_EQ(d.H.edSachUIDNr->text(), QString());
        // an emptied VAT area gets its previous value back
        stammtest::Tippe(d.H.edMwstBereich, QString());
        EXPECT_EQ(d.H.edMwstBereich->text(), QStringLiteral("1"));
        // The movement is checked beside the text, since a field could show the old code while its
        // ID was lost. The nation is Austria again after the detour over Germany.
        EXPECT_EQ(int32_t(d.HabenKtoBew()->fMwst_Bereich_ID), bereich);
        EXPECT_EQ(int32_t(d.HabenKtoBew()->fMwst_Nation_ID), at);
        klick(d.nbCancel);
    }));

    // a customer on the other side decides the country itself; its bank connections are counted
    TBaseKunde kd;
    kundeVon(kundeKto, kd);
    soll = bewegung(kundeKto, true);
    for (int i = 1; i <= 3; ++i) {
        // The dialog opens before the second insert, at a moment when exactly one connection
        // exists. After the loop there are three, which is the count expected at the end.
        if (i == 2)
            EXPECT_FALSE(zeigen([&](TfmBuchenKontoEinst& d) {
                EXPECT_EQ(d.S.lbAnzahlBank->text(), QString()) << "one connection shows no count";
                EXPECT_FALSE(d.H.edSachMwstNation->isEnabled());
                klick(d.nbCancel);
            }));
        qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& b) {
            // The connections belong to the customer's address, not to the customer record, so the
            // address ID is the link.
            b.fAdresse_ID = kd.fAdresse_ID;
            b.fCode = i;
        });
    }
    EXPECT_FALSE(zeigen([&](TfmBuchenKontoEinst& d) {
        EXPECT_EQ(d.S.lbAnzahlBank->text(), QStringLiteral("3 Bankverbindungen"));
        klick(d.nbCancel);
    }));
}

} // namespace
