// VAT collective accounts, representatives, projects and the national-bank reporting dialog on a
// real client, worked with keys: defaults of a new record, the derived VAT kind and the import
// box, the VAT-return detail's kind checked; renumbering representatives by name; an account's
// own projects; the reporting data checked on OK and written back only on OK.

#include "StammFenster.h"
#include "StammdatenTasten.h"

#include "app/masterdata/FMwstSammelkonto.h"
#include "app/masterdata/FOenbKontoeinstellung.h"
#include "app/masterdata/FVertreter.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlReferenz.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>

namespace {

using stammtest::StammFenster;

// Base data shared by the tests below: nations A and D, VAT area 1 and ledger account 2500. The
// IDs stay in members so that a test can compare them with the foreign keys a dialog has written.
class SteuerStamm : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        at = nation("A", "AT");
        de = nation("D", "DE");
        TMwstBereich b;
        b.Init();
        // Code 1 is the area that the first test expects to find already filled in on a new
        // collective account.
        b.fCode = 1;
        b.SBezeichnung(QStringLiteral("Inland"));
        b.GetPB()->Insert();
        TSachkonto sk;
        sk.Init();
        sk.SKtonr(QStringLiteral("2500"));
        sk.SBezeichnung(QStringLiteral("Vorsteuer"));
        sk.SArt_Nr(saBestand);
        sk.GetPB()->Insert();
        // The ID is taken after the insert and compared later with fSachkonto_ID of the stored
        // collective account.
        sachkonto = sk.fID;
    }
    static int32_t nation(const char* code, const char* iso) { return NationAnlegen(code, iso); }
    // Maps a tax kind to its row in the combo box through the item data, so tests do not depend on
    // the order of the entries. A kind that is not offered gives -1, and selecting that index
    // would leave the box without a selection.
    static int steuerArtIndex(TfmMwstSammelkontoD* d, TSteuerkontoart art) { return d->cbSteuerArt->findData(int(art)); }
    int32_t at = 0, de = 0, sachkonto = 0;
};

// Stores one account for nation D, then fails to store a second for nation A because its
// VAT-return detail does not fit. The table must therefore hold exactly the first account at the
// end.
TEST_F(SteuerStamm, CollectiveAccountsDeriveTheirVatKindAndAskForImportVatInAustria)
{
    auto* b = Befehl<TfmMwstSammelkontoB>("miStammdatenSachkontenMwstSammelkonten");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmMwstSammelkontoD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edBereich->edit->text(), QStringLiteral("1")) << "a new account starts in area 1";
    EXPECT_EQ(d->cbSteuerArt->findData(int(suSteuerfrei)), -1) << "tax-exempt kinds are no tax account";
    FeldTippe(d->edNation->edit, QStringLiteral("D"));
    struct Fall {
        TSteuerkontoart art;
        int mwstArt;
        bool box;
    };
    // The order matters: svEinfuhr comes last and stays selected, so it is the kind saved by the
    // Ok() below and expected again when the table is read.
    for (const Fall& f : {Fall {suLeistung, maUmsatzsteuer, false}, Fall {svEinfuhr, maVorsteuer, true}}) {
        Fokus(d->cbSteuerArt);
        d->cbSteuerArt->setCurrentIndex(steuerArtIndex(d, f.art));
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to make the dialog derive the VAT kind and show or hide the box.
        emit d->cbSteuerArt->activated(d->cbSteuerArt->currentIndex());
        EXPECT_EQ(int(d->Sammelkonto()->LMwst_Art_Nr()), f.mwstArt);
        EXPECT_EQ(d->cbEntrDatumEnabled->isVisible(), f.box);
        EXPECT_FALSE(d->cbEntrDatumEnabled->isChecked()) << "not asked outside Austria";
    }
    FeldTippe(d->edSachkonto->edit, QStringLiteral("2500"));
    // Saving does not close the dialog; it goes on with a fresh record, which the next lines fill.
    Ok();
    // the next new account starts with the nation just written; Austria asks for import VAT
    EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("D"));
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    d->cbSteuerArt->setCurrentIndex(steuerArtIndex(d, svEinfuhr));
    emit d->cbSteuerArt->activated(d->cbSteuerArt->currentIndex());
    // The same tax kind left the box unticked under nation D, so the tick here comes from nation
    // A.
    EXPECT_TRUE(d->cbEntrDatumEnabled->isChecked());
    // a VAT-return detail of another tax kind is refused
    TUVADetail u;
    u.Init();
    u.SNation_Code(QStringLiteral("A"));
    u.SMwst_Art_Nr(maVorsteuer);
    // Nation A and maVorsteuer agree with the account being entered; the tax kind differs,
    // svVorsteuer here against svEinfuhr there. That makes the tax kind the mismatch the message
    // reports.
    u.SSteuer_Art_Nr(svVorsteuer);
    u.fCode = 60;
    u.SBezeichnung(QStringLiteral("Vorsteuer"));
    u.GetPB()->Insert();
    FeldTippe(d->edUVADetail->edit, QStringLiteral("60"));
    // A resolved record shows that code 60 was found, so the refusal that follows is about the
    // kind and not about an unknown code.
    ASSERT_NE(d->edUVADetail->Record(), nullptr);
    // Expected messages are registered before the action that raises them, because the answer has
    // to be ready when the dialog asks.
    ui.services.ExpectMessage(QStringLiteral("Steuerart des UVA-Detail stimmt nicht mit Steuerart des Mwst-Sammelkonto überein!"), mrOk);
    Ok();
    // The refused account is still an unsaved change, so cancelling asks whether to save; mrNo
    // discards it.
    ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
    d->nbCancel->click();
    QApplication::processEvents();
    TMwstSammelkonto s;
    s.GetPB()->SetStatusFilter({9});
    int anzahl = 0;
    // Walks the table until the status is no longer 0. An empty table would skip every check in
    // the body, which is why the count is compared with 1 afterwards.
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next(), ++anzahl) {
        EXPECT_EQ(s.fNation_ID, de);
        EXPECT_EQ(int(s.LSteuer_Art_Nr()), int(svEinfuhr));
        EXPECT_EQ(s.fSachkonto_ID, sachkonto);
        EXPECT_FALSE(s.fEntrDatumEnabled);
    }
    EXPECT_EQ(anzahl, 1);
    EXPECT_EQ(Spalte(b, 3), QStringList({"2500"}));
}

// Renumbering hands out the existing codes again in name order instead of counting from 1: codes
// 1, 5 and 9 remain, and Alpha gets 1, Mitte 5 and Zeta 9.
TEST_F(SteuerStamm, RepresentativesAreRenumberedInNameOrder)
{
    // The first element alone names its type; the list's element type is deduced from it and the
    // remaining braces convert to it. Dropping std::pair there would stop this from compiling.
    for (auto [code, name] : {std::pair {1, "Zeta"}, {5, "Alpha"}, {9, "Mitte"}}) {
        TVertreter v;
        v.Init();
        v.fCode = code;
        v.SName1(QString::fromLatin1(name));
        v.GetPB()->Insert();
    }
    auto* b = Befehl<TfmVertreterB>("miStammdatenKundenVertreter");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectMessage(QStringLiteral("Sollen die Codes so umnummeriert werden"), mrOk);
    b->nbSortieren->click();
    QStringList paare;
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        paare << Spalte(b, 0)[i] + u' ' + Spalte(b, 1)[i];
    // Sorting the joined texts makes the comparison independent of the row order in the browse.
    // Text order suffices here because the codes have one digit each.
    paare.sort();
    EXPECT_EQ(paare, QStringList({"1 Alpha", "5 Mitte", "9 Zeta"}));
    // a new one gets the next code; its place comes from its postal code, once
    TPostleitzahl p;
    p.Init();
    p.SNation(nullptr);
    p.fNation_ID = at;
    p.SNation_Code(QStringLiteral("A"));
    p.SPlz(QStringLiteral("1010"));
    p.SOrt(QStringLiteral("Wien"));
    p.GetPB()->Insert();
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmVertreterD>(b);
    ASSERT_NE(d, nullptr);
    // The highest code in use is 9, so the new representative is offered 10.
    EXPECT_EQ(d->edCode->GetAsLongint(), 10);
    FeldTippe(d->edName1, QStringLiteral("Neu"));
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    // The place is still empty at this point, so entering the postal code fills it from the record
    // inserted above.
    FeldTippe(d->edPlz, QStringLiteral("1010"));
    EXPECT_EQ(d->edOrt->text(), QStringLiteral("Wien"));
    FeldTippe(d->edOrt, QStringLiteral("Graz"));
    // Entering the same postal code again triggers the lookup a second time, now with a place
    // already present, which must not be overwritten.
    FeldTippe(d->edPlz, QStringLiteral("1010"));
    EXPECT_EQ(d->edOrt->text(), QStringLiteral("Graz")) << "a place entered stays";
    EXPECT_FALSE(d->nbWaehlen1->isEnabled());
    // The dial button follows the content of its phone field: enabled with a number, disabled as
    // soon as the field is empty again.
    FeldTippe(d->edTelefon1, QStringLiteral("0123"));
    EXPECT_TRUE(d->nbWaehlen1->isEnabled());
    FeldTippe(d->edTelefon1, QString());
    EXPECT_FALSE(d->nbWaehlen1->isEnabled()) << "an emptied number disables its button at once";
    Ok();
    // After saving, the dialog stands on another new record. Nothing has been typed into it, and
    // no question about saving is expected on cancel.
    d->nbCancel->click();
    QApplication::processEvents();
    EXPECT_TRUE(Spalte(b, 0).contains(QStringLiteral("10")));
}

TEST_F(SteuerStamm, TheProjectBrowseOfAnAccountListsAndCreatesOnlyItsProjects)
{
    TKonto a, fremd;
    // Loads the account by its number; it is the ledger account 2500 from SetUp, read here as a
    // TKonto. Its fID is needed for the projects below, so the read has to come first.
    a.SetKeyKtonr(QStringLiteral("2500"));
    a.GetPB()->Curr();
    fremd.Init();
    fremd.SKtonr(QStringLiteral("99999"));
    fremd.SKontoart_Nr(kaKundenkonto);
    fremd.GetPB()->Insert();
    // P1 exists under both accounts, so a browse that ignored the account would show three rows
    // instead of two. P2 is inserted before P1, so the expected order P1, P2 cannot come from the
    // order of insertion.
    for (auto [konto, nr, bez] : {std::tuple {a.fID, "P2", "Bau"}, {fremd.fID, "P1", "Anderes"}, {a.fID, "P1", "Zubau"}}) {
        TProjekt p;
        p.Init();
        p.fKonto_ID = konto;
        p.SNummer(QString::fromLatin1(nr));
        p.SBezeichnung(QString::fromLatin1(bez));
        p.GetPB()->Insert();
    }
    // The handler is only registered here and runs once ProjekteZeigen opens the browse. It
    // captures locals by reference, which works because that call returns before they go out of
    // scope.
    ui.services.ExpectModal("fmProjektB", [&](TFormBase* f) {
        auto* b = static_cast<TfmProjektB*>(f);
        EXPECT_EQ(Spalte(b, 0), QStringList({"P1", "P2"}));
        // Switches the sort order. By number the names would read Zubau, Bau; by name they read
        // Bau, Zubau, so the check does detect the change.
        b->SetIndex(2);
        EXPECT_EQ(Spalte(b, 1), QStringList({"Bau", "Zubau"})) << "by name too";
        // Nested handler for the detail dialog, registered before the Insert key opens it.
        ui.services.ExpectModal("fmProjektD", [&](TFormBase* df) {
            auto* d = static_cast<TfmProjektD*>(df);
            FeldTippe(d->edNummer, QStringLiteral("P3"));
            FeldTippe(d->edBezeichnung, QStringLiteral("Neu"));
            Ok();
            d->nbCancel->click();
        });
        Taste(b->lvData, Qt::Key_Insert);
        // Closing the browse ends the modal call, so that ProjekteZeigen returns to the test.
        b->close();
    });
    ProjekteZeigen(&a, nullptr);
    TProjekt p;
    p.GetPB()->SetStatusFilter({4});
    // The key combines account and number. The dialog was never given an account by the test, so
    // finding P3 under a.fID shows that the browse passed its own account on.
    p.SetKeyNummer(a.fID, QStringLiteral("P3"));
    p.GetPB()->Curr();
    EXPECT_EQ(p.GetPB()->status(), 0) << "the new project belongs to the browse's account";
}

// Adds a service kind valid from 1 January 2025 and a movement dated 1 June 2024, so the kind is
// not yet usable for that movement until a test moves the date.
class Oenb : public SteuerStamm {
protected:
    void SetUp() override
    {
        SteuerStamm::SetUp();
        TOeNBLeistungsart l;
        l.Init();
        l.fCode = 200;
        l.SBezeichnung(QStringLiteral("Transport"));
        l.SGueltigVon(TDateTime::EncodeDate(2025, 1, 1));
        l.GetPB()->Insert();
        art = l.fID;
        // The movement lives in memory and is not inserted. Being a member, it keeps its values
        // between calls of zeigen, so each run of the dialog starts from what the previous one
        // left.
        bewegung.Init();
        bewegung.SBelegdatum(TDateTime::EncodeDate(2024, 6, 1));
    }
    // The dialog over the movement, as the booking dialog shows it.
    int zeigen(const std::function<void(TfmOenbKontoeinstellung*)>& driver)
    {
        // Has to be registered before ShowData, which runs the dialog. The driver is captured by
        // reference and remains valid because ShowData returns within this function.
        ui.services.ExpectModal("fmOenbKontoeinstellung", [&](TFormBase* f) { driver(static_cast<TfmOenbKontoeinstellung*>(f)); });
        // The dialog has no parent, so the unique_ptr owns it and destroys it when zeigen returns;
        // drivers must not keep the pointer they receive.
        std::unique_ptr<TfmOenbKontoeinstellung> d(TFormBaseDetail::CreateForParent<TfmOenbKontoeinstellung>(nullptr, nullptr));
        // The movement is attached before the dialog is shown. The dialog works on the fixture's
        // own object, so accepted entries can be read from bewegung afterwards.
        d->SetKontoBewegung(&bewegung);
        return d->ShowData(dmChange);
    }
    int32_t art = 0;
    TKontoBewegung bewegung;
};

// Four runs over the same movement: cancelled, refused several times and then cancelled, accepted,
// and closed without a report. Their order matters, since the last run starts with the values
// accepted in the third.
TEST_F(Oenb, TheDialogChecksItsEntriesOnOkAndChangesTheMovementOnlyOnOk)
{
    EXPECT_NE(zeigen([this](TfmOenbKontoeinstellung* d) {
                  FeldTippe(d->edLeistungsart->edit, QStringLiteral("200"));
                  ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
                  d->nbCancel->click();
              }),
              mrOk);
    EXPECT_EQ(int32_t(bewegung.fOeNB_Leistungsart_ID), 0) << "cancel changes nothing";
    // OK checks emptiness and validity against the document date
    EXPECT_NE(zeigen([this](TfmOenbKontoeinstellung* d) {
                  Fokus(d->edLeistungsart->edit);
                  ui.services.ExpectMessage(QStringLiteral("Leistungsart darf nicht leer sein!"), mrOk);
                  Ok();
                  // Each refusal leaves the dialog open, and correcting one entry brings up the
                  // next check: first the service kind, then the nation, then the validity date.
                  FeldTippe(d->edLeistungsart->edit, QStringLiteral("200"));
                  ui.services.ExpectMessage(QStringLiteral("Nation darf nicht leer sein!"), mrOk);
                  Ok();
                  FeldTippe(d->edNation->edit, QStringLiteral("D"));
                  // The document date 1 June 2024 lies before 1 January 2025, so the kind is
                  // refused although both fields are now filled.
                  ui.services.ExpectMessage(QStringLiteral("Leistungsart Transport darf erst ab 01.01.2025 verwendet werden!"), mrOk);
                  Ok();
                  EXPECT_TRUE(d->isVisible());
                  ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
                  d->nbCancel->click();
              }),
              mrOk);
    // 1 March 2025 is after the start of validity, so the same two entries now pass.
    bewegung.SBelegdatum(TDateTime::EncodeDate(2025, 3, 1));
    EXPECT_EQ(zeigen([](TfmOenbKontoeinstellung* d) {
                  FeldTippe(d->edLeistungsart->edit, QStringLiteral("200"));
                  FeldTippe(d->edNation->edit, QStringLiteral("D"));
                  d->rbExport->setChecked(true);
                  Ok();
              }),
              mrOk);
    EXPECT_EQ(int32_t(bewegung.fOeNB_Leistungsart_ID), art);
    EXPECT_EQ(int32_t(bewegung.fOeNB_Leist_Nation_ID), de);
    EXPECT_TRUE(bool(bewegung.fOeNB_IstExport));
    // "ohne Meldung" closes with the reporting country even without a service kind
    EXPECT_EQ(zeigen([](TfmOenbKontoeinstellung* d) {
                  // Removes the service kind 200 accepted in the previous run; the button must
                  // close the dialog with mrOk despite the empty field.
                  FeldTippe(d->edLeistungsart->edit, QString());
                  d->nbOhneMeldung->click();
              }),
              mrOk);
    // The previous run left nation D here, so finding A proves that the button wrote the nation
    // itself; the service kind is reset to 0 as well.
    EXPECT_EQ(int32_t(bewegung.fOeNB_Leist_Nation_ID), at);
    EXPECT_EQ(int32_t(bewegung.fOeNB_Leistungsart_ID), 0);
}

} // namespace

namespace {

// Follows one account from choosing in lists to the stored record: the ledger account comes from
// the list offered for an unknown number, the VAT-return detail from the filtered F4 list, and
// both IDs are checked in the table.
TEST_F(SteuerStamm, TaxAccountAndVatReturnDetailAreChosenFromListsThatFitTheAccount)
{
    // Together with account 2500 from SetUp this gives the three rows expected in the ledger
    // account list.
    for (auto [nr, bez] : {std::pair {"2510", "Einfuhrumsatzsteuer"}, {"3500", "Umsatzsteuer"}}) {
        TSachkonto sk;
        sk.Init();
        sk.SKtonr(QString::fromLatin1(nr));
        sk.SBezeichnung(QString::fromLatin1(bez));
        sk.GetPB()->Insert();
    }
    struct Zeile {
        const char* nation;
        TMwstart mwst;
        TSteuerkontoart art;
        int code;
    };
    int32_t eust = 0;
    for (const Zeile& u : {Zeile {"A", maVorsteuer, svEinfuhr, 61}, Zeile {"A", maVorsteuer, svVorsteuer, 60},
                           Zeile {"D", maVorsteuer, svEinfuhr, 62}, Zeile {"A", maUmsatzsteuer, suUmsatzsteuer, 22}}) {
        TUVADetail d;
        d.Init();
        d.SNation_Code(QString::fromLatin1(u.nation));
        d.SMwst_Art_Nr(u.mwst);
        d.SSteuer_Art_Nr(u.art);
        d.fCode = u.code;
        d.SBezeichnung(QStringLiteral("Zeile %1").arg(u.code));
        d.GetPB()->Insert();
        // Keeps the ID of the one fitting detail for comparison with the stored account.
        if (u.code == 61)
            eust = d.fID;
    }
    auto* b = Befehl<TfmMwstSammelkontoB>("miStammdatenSachkontenMwstSammelkonten");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmMwstSammelkontoD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("A"));
    Fokus(d->cbSteuerArt);
    d->cbSteuerArt->setCurrentIndex(steuerArtIndex(d, svEinfuhr));
    emit d->cbSteuerArt->activated(d->cbSteuerArt->currentIndex());
    // an unknown account number offers the ledger accounts
    ui.services.ExpectModal(QStringLiteral("fmSachkontoB"), [](TFormBase* f) {
        auto* l = static_cast<TFormCustomBrowse*>(f);
        stammtest::Anschauen(f, "sachkonten");
        const QStringList nummern = Spalte(l, 0);
        EXPECT_EQ(nummern, QStringList({"2500", "2510", "3500"}));
        // The row is found by its number rather than by a fixed position; with the list above,
        // 2510 is at index 1.
        l->lvData->setCurrentItem(l->lvData->topLevelItem(int(nummern.indexOf(QStringLiteral("2510")))));
        Taste(l->lvData, Qt::Key_Return);
    });
    // No ledger account has the number 9, so leaving the field opens the list, and the choice made
    // there replaces the typed text.
    FeldTippe(d->edSachkonto->edit, QStringLiteral("9"));
    // Zero pending expectations show that the list really opened; without this check a dialog that
    // never appeared would go unnoticed here.
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edSachkonto->edit->text(), QStringLiteral("2510"));
    EXPECT_EQ(d->edSachkonto->beschreibung->text(), QStringLiteral("Einfuhrumsatzsteuer"));
    // F4 lists only the details of this nation, VAT kind and tax kind
    ui.services.ExpectModal(QStringLiteral("fmUVADetailB"), [](TFormBase* f) {
        auto* l = static_cast<TFormCustomBrowse*>(f);
        stammtest::Anschauen(f, "uvadetail");
        EXPECT_EQ(Spalte(l, 1), QStringList {QStringLiteral("61")});
        l->lvData->setCurrentItem(l->lvData->topLevelItem(0));
        Taste(l->lvData, Qt::Key_Return);
    });
    Taste(d->edUVADetail->edit, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edUVADetail->edit->text(), QStringLiteral("61"));
    stammtest::Anschauen(d, "sammelkonto");
    Fokus(d->edUVADetail->edit);
    Ok();
    QApplication::processEvents();
    TMwstSammelkonto s;
    s.GetPB()->SetStatusFilter({9});
    // This test saves a single collective account, so the first record is the one to check.
    s.GetPB()->First();
    ASSERT_EQ(s.GetPB()->status(), 0);
    TSachkonto gewaehlt;
    // The ID of 2510 was not kept when it was inserted, so the account is read again by number.
    gewaehlt.SetKeyKontonummer(QStringLiteral("2510"));
    gewaehlt.GetPB()->Get(5);
    EXPECT_EQ(s.fSachkonto_ID, gewaehlt.fID);
    EXPECT_EQ(s.fUVA_Detail_ID, eust);
    // Saving must not leave a transaction open once the dialog has written its record.
    EXPECT_FALSE(TransactionActive());
}

} // namespace
