// Payment proposals made stale by a payment booked by hand, on a real client database: which
// proposal lines get a panel, which choice is preselected, and what OK does with the choices.

#include "app/booking/openitems/FZahlungsvorschlagInaktiv.h"

#include "datamodel/posting/tests/OPUtilsFixture.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QRadioButton>

namespace {

// Stores open items, payment runs and a payment booked by hand, gives the payment to the form and
// checks the radio buttons it offers and the records left after OK or Esc. Each test builds an
// item with op and bew, hangs proposals on it through laufZeile and vorschlag, and books the
// payment with zahlung. SetKontoBewegung comes last, because it builds the panels from what is
// stored by then. Tests that show the dialog queue their key press with the scripted services
// before ShowModal.
class ZahlungsvorschlagInaktiv : public OPUtilsFixture {
protected:
    void SetUp() override
    {
        OPUtilsFixture::SetUp();
        // The services are global while ui belongs to this fixture, so the former pointer is kept
        // and put back in TearDown; otherwise it would dangle once the fixture is gone.
        previous = SetUiServices(&ui);
    }
    void TearDown() override
    {
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        // Leftovers count as errors too: a dialog that was expected but never came up must not let
        // the test pass.
        EXPECT_EQ(ui.Pending(), 0);
        SetUiServices(previous);
        OPFixture::TearDown();
    }

    // A run of the mode with one line for the customer; returns the line's id.
    int32_t laufZeile(TZVModus modus, int32_t* laufID = nullptr)
    {
        auto lauf = qktest::MandantTestDb::Insert<TBaseZahlungsverkehr>([&](TBaseZahlungsverkehr& r) {
            r.SBezeichnung(QStringLiteral("Lauf %1").arg(++codes));
            r.SDatum(datum(2024, 3, 20));
            r.SZahlungsverkehrModus_Nr(modus);
            r.SStatus_Nr(zsVorschlag);
            // (FindIt, payment kind) is a unique key: every run gets a step number of its own.
            r.fFindIt = ++findIt;
        });
        if (laufID)
            *laufID = lauf->fID;
        return qktest::MandantTestDb::Insert<TBaseZahlungsverkehrZeile>([&](TBaseZahlungsverkehrZeile& r) {
            r.fZahlungsverkehr_ID = lauf->fID;
            r.fKonto_ID = kundeKto;
            r.fWaehrung_ID = eur;
            r.SStatus_Nr(zsVorschlag);
        })->fID;
    }
    // A proposal of betrag for the item in the run line; returns the detail's id.
    int32_t vorschlag(int32_t opID, int32_t zeileID, const char* betrag, TZahlungstatus st = zsVorschlag,
                      int32_t* bewID = nullptr)
    {
        // The amount is stored negated, so a proposal of "100" becomes -100 against the +100 that
        // formed the item. st goes on this movement alone; the run and its line stay at
        // zsVorschlag even when a case asks for zsInaktiv.
        const int32_t b = bew(opID, {-C(betrag), bvZahlung, opAusgleich, st, "ZV"});
        if (bewID)
            *bewID = b;
        // The detail ties run line, item and movement together. Replacing a proposal keeps this
        // record and turns its fOP_Bewegung_ID to the booked movement.
        return qktest::MandantTestDb::Insert<TBaseZahlungsZeileDetail>([&](TBaseZahlungsZeileDetail& r) {
            r.fZahlungsZeile_ID = zeileID;
            r.fOP_Header_ID = opID;
            r.fOP_Bewegung_ID = b;
        })->fID;
    }
    // The payment booked by hand against the item: its account movement and open-item movement.
    std::unique_ptr<TKontoBewegung> zahlung(int32_t opID, const char* betrag, int32_t* opBewID = nullptr)
    {
        auto kb = buchen(bank, kundeKto, betrag, zahlungArt, "Z1", datum(2024, 3, 15));
        TOPBewegung b;
        bewFuellen(b, opID, {-C(betrag), bvZahlung, opAusgleich, zsGebucht, "Z1"});
        // The form is given only the account movement; this link connects it with the open item
        // that was paid.
        b.fKontoBew_ID = kb->fID;
        gebucht([&] { b.GetPB()->Insert(); });
        if (opBewID)
            *opBewID = b.fID;
        // The caller owns the movement. The tests declare it before the form, so it outlives the
        // form that was given a reference to it.
        return kb;
    }
    static QString gewaehlt(const TInteraktivItem& i)
    {
        // frbInaktiv can be null, as for a proposal that is inactive already, hence the check
        // before isChecked. With nothing checked the result is an empty string, which matches none
        // of the expected captions.
        for (QRadioButton* r : {i.frbDoNothing, i.frbDelete, i.frbUse, i.frbInaktiv})
            if (r && r->isChecked())
                return r->text();
        return QString();
    }

    TScriptedUiServices ui;
    TUiServices* previous = nullptr;
};

TEST_F(ZahlungsvorschlagInaktiv, ReplacingIsPreselectedOnlyForAMatchingPaymentRunProposal)
{
    struct Fall {
        const char* name;
        TZVModus modus;
        TZahlungstatus vorschlagStatus;
        const char* vorschlagBetrag;
        const char* erwartet;
        bool inaktivKnopf;
    };
    // Row two differs from the first in the run's mode alone and row four in the amount alone (80
    // proposed, 100 paid); both fall back to keeping the proposal. Row three repeats the
    // collection with an inactive proposal: replacing is preselected again, and the button for
    // setting it inactive is missing.
    const Fall faelle[] = {
        {"payment run, same amount", zvZahlung, zsVorschlag, "100", "Ersetzen", true},
        {"collection run, same amount", zvEinziehung, zsVorschlag, "100", "beibehalten", true},
        {"collection run, inactive proposal", zvEinziehung, zsInaktiv, "100", "Ersetzen", false},
        {"payment run, other amount", zvZahlung, zsVorschlag, "80", "beibehalten", true},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Records of earlier rows are still stored while the loop runs, so each row gets an item
        // of its own, V1 to V4. The temporary byte array lives until op returns, which keeps
        // constData valid.
        const int32_t a = op(kundeKto, QByteArray("V" + QByteArray::number(++n)).constData(), datum(2024, 3, 1));
        bew(a, {C("100")});
        vorschlag(a, laufZeile(f.modus), f.vorschlagBetrag, f.vorschlagStatus);
        auto kb = zahlung(a, "100");
        TfmZahlungsvorschlagInaktiv form;
        form.SetKontoBewegung(*kb);
        ASSERT_TRUE(form.fCanShowMe);
        // Must be fatal, since the next line takes element 0.
        ASSERT_EQ(form.Interaktiv()->Items().size(), 1u);
        const TInteraktivItem& i = *form.Interaktiv()->Items()[0];
        EXPECT_EQ(gewaehlt(i), QString::fromUtf8(f.erwartet));
        EXPECT_EQ(i.frbInaktiv != nullptr, f.inaktivKnopf);
        EXPECT_EQ(i.panel->height(), 105);
    }
}

TEST_F(ZahlungsvorschlagInaktiv, APaymentOfItemsWithoutProposalsBuildsNoPanel)
{
    const int32_t a = op(kundeKto, "A", datum(2024, 3, 1));
    bew(a, {C("100")});
    auto kb = zahlung(a, "100");
    TfmZahlungsvorschlagInaktiv form;
    form.SetKontoBewegung(*kb);
    // The item is paid but has no proposal, so the form reports before being shown that there is
    // nothing to decide.
    EXPECT_FALSE(form.fCanShowMe);
    EXPECT_TRUE(form.Interaktiv()->Items().empty());
}

TEST_F(ZahlungsvorschlagInaktiv, OneBookedPaymentReplacesOneProposalOnly)
{
    const int32_t a = op(kundeKto, "A", datum(2024, 3, 1));
    bew(a, {C("100")});
    vorschlag(a, laufZeile(zvZahlung), "100");
    vorschlag(a, laufZeile(zvZahlung), "100");
    auto kb = zahlung(a, "100");
    TfmZahlungsvorschlagInaktiv form;
    form.SetKontoBewegung(*kb);
    const auto& items = form.Interaktiv()->Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(gewaehlt(*items[0]), QStringLiteral("Ersetzen"));
    EXPECT_EQ(gewaehlt(*items[1]), QStringLiteral("beibehalten"));
    // One payment of 100 can stand in for one of the two proposals only. Choosing it in the second
    // panel therefore has to reach across and reset the first to keeping.
    items[1]->frbUse->click();
    EXPECT_EQ(gewaehlt(*items[0]), QStringLiteral("beibehalten"));
    EXPECT_EQ(gewaehlt(*items[1]), QStringLiteral("Ersetzen"));
}

TEST_F(ZahlungsvorschlagInaktiv, OkReplacesTheProposalByTheBookedPaymentAndDeletesAnother)
{
    const int32_t a = op(kundeKto, "A", datum(2024, 3, 1));
    bew(a, {C("100")});
    int32_t laufLoeschen = 0;
    int32_t altBew = 0, loeschBew = 0, gebuchtBew = 0;
    const int32_t ersetzt = vorschlag(a, laufZeile(zvZahlung), "100", zsVorschlag, &altBew);
    const int32_t geloescht = vorschlag(a, laufZeile(zvZahlung, &laufLoeschen), "100", zsVorschlag, &loeschBew);
    auto kb = zahlung(a, "100", &gebuchtBew);
    TfmZahlungsvorschlagInaktiv form;
    form.SetKontoBewegung(*kb);
    ASSERT_EQ(form.Interaktiv()->Items().size(), 2u);
    // Only the second panel is touched; the first goes into OK with its preselected replacement.
    // This relies on the panels following the order in which the proposals were created.
    form.Interaktiv()->Items()[1]->frbDelete->click();

    ui.ExpectModal(QStringLiteral("fmZahlungsvorschlagInaktiv"), [&](TFormBase* f) {
        // ShowModal blocks until the dialog closes, so this runs from inside it. The form is
        // activated and its events are handled first, because Qt delivers shortcuts to the active
        // window.
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        QTest::keyClick(f, Qt::Key_F12);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);

    TBaseZahlungsZeileDetail d;
    ASSERT_TRUE(OPLiesID(d, ersetzt));
    EXPECT_EQ(int32_t(d.fOP_Bewegung_ID), gebuchtBew);
    TOPBewegung b;
    EXPECT_FALSE(OPLiesID(b, altBew)) << "the replaced proposal movement goes";
    EXPECT_FALSE(OPLiesID(d, geloescht));
    EXPECT_FALSE(OPLiesID(b, loeschBew));
    TBaseZahlungsverkehr lauf;
    // laufZeile creates one run per line, so deleting the only proposal of this run leaves it
    // empty.
    EXPECT_FALSE(OPLiesID(lauf, laufLoeschen)) << "a run left without lines goes";
    EXPECT_TRUE(OPLiesID(b, gebuchtBew));
}

TEST_F(ZahlungsvorschlagInaktiv, InactiveSetsTheItemsProposalsInactiveAndCancelChangesNothing)
{
    // Both passes click the same button on an item of their own and differ only in the closing
    // key, so a changed status can come from OK alone.
    for (bool abbrechen : {true, false}) {
        SCOPED_TRACE(abbrechen ? "Esc" : "F12");
        const int32_t a = op(kundeKto, abbrechen ? "A1" : "A2", datum(2024, 3, 1));
        bew(a, {C("100")});
        int32_t vorschlagBew = 0;
        vorschlag(a, laufZeile(zvZahlung), "100", zsVorschlag, &vorschlagBew);
        auto kb = zahlung(a, "100");
        TfmZahlungsvorschlagInaktiv form;
        form.SetKontoBewegung(*kb);
        ASSERT_EQ(form.Interaktiv()->Items().size(), 1u);
        ASSERT_NE(form.Interaktiv()->Items()[0]->frbInaktiv, nullptr);
        form.Interaktiv()->Items()[0]->frbInaktiv->click();
        ui.ExpectModal(QStringLiteral("fmZahlungsvorschlagInaktiv"), [&](TFormBase* f) {
            QApplication::setActiveWindow(f);
            QApplication::processEvents();
            QTest::keyClick(f, abbrechen ? Qt::Key_Escape : Qt::Key_F12);
        });
        EXPECT_EQ(form.ShowModal() == mrOk, !abbrechen);
        TOPBewegung b;
        // The movement must still exist in both passes: setting it inactive changes its status and
        // does not delete it.
        ASSERT_TRUE(OPLiesID(b, vorschlagBew));
        EXPECT_EQ(b.LZahlungsstatus_Nr(), abbrechen ? zsVorschlag : zsInaktiv);
    }
}

} // namespace
