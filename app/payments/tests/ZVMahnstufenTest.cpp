// Dunning runs applied to their open items and taken back: levels, blocks beyond the last level,
// expired blocks, the customers' last dunning dates; the check of the dunned amounts and the
// offer of the block list.

#include "app/payments/ZVMahnstufen.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "app/payments/tests/MahnStand.h"
#include "app/payments/ZVZeilen.h"

#include "app/services/tests/ScriptedVtlMessages.h"
#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "tests/Zahlen.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace {

// The tests share one customer account, kundeKto. Each test builds a run with mahnlauf, a letter
// for it with zeile and dunned items with gemahnt, calls the code under test, then reads items and
// customer back from the database.
class ZVMahnstufenTest : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        ScriptedVtlMessagesZeigen();
        // The customer's dunning kind ends with level 2 and then hands items to the lawyer.
        auto m = qktest::MandantTestDb::Insert<TBaseMahnart>([](TBaseMahnart& r) {
            // Last level 2 combined with a block decides most expected results: a letter at level
            // 3 lies beyond the last level and sets msRechtsanwalt on its items.
            r.fCode = 3;
            r.fFuer_Kunde = true;
            r.fLetzte_Mahnstufe = 2;
            r.SMahnsperre_Nr(msRechtsanwalt);
        });
        // The customer must point to this dunning kind, and 15 April is the earlier dunning date
        // that an applied run has to replace and its undo has to bring back.
        TBaseKunde k;
        kundeVon(kundeKto, k);
        k.fMahnart_ID = m->fID;
        k.SLetztes_Mahndatum(datum(2024, 4, 15));
        gebucht([&] { k.GetPB()->Update(); });
    }
    std::unique_ptr<TZahlungsverkehr> mahnlauf(TZahlungstatus status = zsVorschlag)
    {
        return qktest::MandantTestDb::Insert<TZahlungsverkehr>([&](TZahlungsverkehr& z) {
            z.SBezeichnung(QStringLiteral("Mahnlauf"));
            // Expected results hang on this date: it becomes the customer's last dunning date,
            // instalments of 1 April and 1 May are due by it but not that of 1 June, and a block
            // until 1 May has expired while one until 30 June has not.
            z.SDatum(datum(2024, 5, 31));
            z.SZahlungsverkehrModus_Nr(zvMahnung);
            z.SZV_Zahlart_Nr(zzOhne);
            z.SStatus_Nr(status);
        });
    }
    std::unique_ptr<TZahlungsverkehrZeile> zeile(TZahlungsverkehr& lauf)
    {
        return qktest::MandantTestDb::Insert<TZahlungsverkehrZeile>([&](TZahlungsverkehrZeile& l) {
            l.fZahlungsverkehr_ID = lauf.fID;
            l.fKonto_ID = kundeKto;
            l.fWaehrung_ID = eur;
            // The counter belongs to the fixture, so lines of several runs within one test get
            // different numbers.
            l.fZeilennummer = ++zeilen;
        });
    }
    // An item at level stufe, dunned in the line at level briefStufe over mahnbetrag.
    int32_t gemahnt(TZahlungsverkehrZeile& l, int16_t stufe, int32_t briefStufe, const char* mahnbetrag = "100",
                    const std::function<void(TOPHeader&)>& extra = {})
    {
        const QByteArray nr = "M" + QByteArray::number(++nummern);
        const int32_t id = op(kundeKto, nr.constData(), datum(2024, 3, 1), [&](TOPHeader& o) {
            o.fMahnstufe = stufe;
            // Set before extra runs, so that a test can override the level or the block for its
            // own item.
            o.SMahnsperre_Nr(msKeineSperre);
            if (extra)
                extra(o);
        });
        // The posting is 100 whatever mahnbetrag says. A test can therefore dun an amount that
        // differs from the open one, such as 0.
        bew(id, Bew(C("100"), bvOhneZahlung, opBildung, zsGebucht, nr.constData()));
        // The item is read back after its posting, and this record is what the detail gets linked
        // to.
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        qktest::MandantTestDb::Insert<TZahlungsZeileDetail>([&](TZahlungsZeileDetail& d) {
            d.fZahlungsZeile_ID = l.fID;
            d.SOP_Header(&o);
            d.fMahnbetrag = C(mahnbetrag);
            // The letter's level is stored apart from the item's own level in fMahnstufe. Applying
            // the run carries the first over to the second.
            d.fMahnstufe = briefStufe;
        });
        // This is the item's ID, not the detail's; stand and the later postings need the item.
        return id;
    }
    static MahnStand stand(int32_t id) { return MahnStandVon(id); }
    double letztesMahndatum()
    {
        // Read again at each call, so the tests see what the run has stored and not a record
        // loaded earlier.
        TBaseKunde k;
        kundeVon(kundeKto, k);
        return k.LLetztes_Mahndatum().Value();
    }
    double undoMahndatum()
    {
        TBaseKunde k;
        kundeVon(kundeKto, k);
        return k.LUndo_Mahndatum().Value();
    }
    // GoogleTest builds a new fixture object for each test, so both counters start at 0 every
    // time.
    int32_t zeilen = 0, nummern = 0;
};

TEST_F(ZVMahnstufenTest, LettersRaiseTheLevelsAndUndoRestoresThem)
{
    auto lauf = mahnlauf();
    auto l = zeile(*lauf);
    const int32_t erste = gemahnt(*l, 0, 1);
    const int32_t zweite = gemahnt(*l, 1, 2);
    // Two items must keep level 1 although their letter says 2: this one because its level is
    // fixed, the next because its dunned amount is 0.
    const int32_t fixiert = gemahnt(*l, 1, 2, "100", [](TOPHeader& o) { o.fMahnstufe_Fixieren = true; });
    const int32_t ohneBetrag = gemahnt(*l, 1, 2, "0");
    l->SZahlZeileDaten_Text("Mahnung");
    gebucht([&] { l->GetPB()->Update(); });

    // Starts at 99 so that the expected 0 proves the call sets the count itself.
    int32_t count = 99;
    EXPECT_TRUE(FZahlungsDialog::MahnstufenSetzen(*lauf, false, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(stand(erste).stufe, 1);
    EXPECT_EQ(stand(zweite).stufe, 2);
    EXPECT_EQ(stand(fixiert).stufe, 1);
    EXPECT_EQ(stand(ohneBetrag).stufe, 1);
    EXPECT_EQ(letztesMahndatum(), datum(2024, 5, 31).Value());
    // The replaced date is kept on the customer; without it the undo could not return from 31 May
    // to 15 April.
    EXPECT_EQ(undoMahndatum(), datum(2024, 4, 15).Value());

    EXPECT_TRUE(FZahlungsDialog::MahnstufenSetzen(*lauf, true, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(stand(erste).stufe, 0);
    EXPECT_EQ(stand(zweite).stufe, 1);
    // The fixed item was not raised, so the undo must not lower it to 0 either.
    EXPECT_EQ(stand(fixiert).stufe, 1);
    EXPECT_EQ(letztesMahndatum(), datum(2024, 4, 15).Value());
    // The taken-back letter's text is marked.
    TZahlungsverkehrZeile neu;
    // Loaded into a new record, because l still holds the text as it was before the undo.
    ASSERT_TRUE(OPLiesID(neu, l->fID));
    EXPECT_EQ(neu.LZahlZeileDaten_Text(), QByteArray("~;Mahnung"));
}

TEST_F(ZVMahnstufenTest, ALetterBeyondTheLastLevelBlocksItsItemsUntilUndone)
{
    auto lauf = mahnlauf();
    auto l = zeile(*lauf);
    const int32_t a = gemahnt(*l, 2, 3);
    // This item's letter level 2 is not beyond the last level, yet it is blocked as well, since it
    // stands in the same line as the item at level 3. In the test before, a letter whose highest
    // level was 2 blocked nothing.
    const int32_t b = gemahnt(*l, 1, 2);
    int32_t count = 0;
    EXPECT_TRUE(FZahlungsDialog::MahnstufenSetzen(*lauf, false, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(stand(a).stufe, 3);
    EXPECT_EQ(stand(a).sperre, msRechtsanwalt);
    EXPECT_EQ(stand(b).sperre, msRechtsanwalt);
    // Beyond the last level the customer's dunning date stays.
    EXPECT_EQ(letztesMahndatum(), datum(2024, 4, 15).Value());

    EXPECT_TRUE(FZahlungsDialog::MahnstufenSetzen(*lauf, true, count));
    // The count is signed: 2 items blocked when applying, -2 when the blocks are lifted again.
    EXPECT_EQ(count, -2);
    EXPECT_EQ(stand(a).stufe, 2);
    EXPECT_EQ(stand(a).sperre, msKeineSperre);
    EXPECT_EQ(stand(b).stufe, 1);
    EXPECT_EQ(stand(b).sperre, msKeineSperre);
}

TEST_F(ZVMahnstufenTest, OnlyTheRunAppliedLastCanBeTakenBack)
{
    // Reads the stored status by ID, since the record objects of the other runs do not follow
    // changes made in the database.
    const auto statusVon = [](int32_t id) {
        TZahlungsverkehr r;
        EXPECT_TRUE(OPLiesID(r, id));
        return r.LStatus_Nr();
    };
    auto frueher = mahnlauf(zsCanUndo);
    // The control case has the same status as the earlier dunning run but another mode. mahnlauf
    // inserts dunning runs, so the mode is changed and stored afterwards.
    auto zahlung = mahnlauf(zsCanUndo);
    zahlung->SZahlungsverkehrModus_Nr(zvZahlung);
    gebucht([&] { zahlung->GetPB()->Update(); });
    auto lauf = mahnlauf();
    auto l = zeile(*lauf);
    // One dunned item is needed, as a run without lines is refused with false.
    gemahnt(*l, 0, 1);
    // A run without lines changes nothing.
    auto leer = mahnlauf();
    int32_t count = 0;
    EXPECT_FALSE(FZahlungsDialog::MahnstufenSetzen(*leer, false, count));
    EXPECT_EQ(statusVon(leer->fID), zsVorschlag);

    EXPECT_TRUE(FZahlungsDialog::MahnstufenSetzen(*lauf, false, count));
    EXPECT_EQ(statusVon(lauf->fID), zsCanUndo);
    EXPECT_EQ(lauf->LStatus_Nr(), zsCanUndo) << "the run passed in is read again";
    EXPECT_EQ(statusVon(frueher->fID), zsMahnungErledigt);
    EXPECT_EQ(statusVon(zahlung->fID), zsCanUndo) << "other kinds of run keep their status";

    EXPECT_TRUE(FZahlungsDialog::MahnstufenSetzen(*lauf, true, count));
    // Undo puts the run back into proposal, but the earlier run stays closed: taking back the
    // latest run does not make the one before it undoable again.
    EXPECT_EQ(statusVon(lauf->fID), zsVorschlag);
    EXPECT_EQ(statusVon(frueher->fID), zsMahnungErledigt);
}

TEST_F(ZVMahnstufenTest, ItemsGoIntoTheLetterOfTheirAccountAtTheLevelItWillShow)
{
    auto lauf = mahnlauf();
    // Books an item over betrag with the given level. Value date 1 March plus 30 net days gives 31
    // March, well before the run's date of 31 May.
    const auto posten = [&](const char* nr, const char* betrag, int16_t stufe, bool fix = false) {
        const int32_t id = op(kundeKto, nr, datum(2024, 3, 1), [&](TOPHeader& o) {
            o.SValuta(datum(2024, 3, 1));
            o.fNettotage = 30;
            o.fMahnstufe = stufe;
            o.fMahnstufe_Fixieren = fix;
        });
        bew(id, Bew(C(betrag), bvOhneZahlung, opBildung, zsGebucht, nr));
        return id;
    };
    // A credit alone asks for nothing.
    EXPECT_THROW(ZVLauf::AddMahnZeileDetail(*lauf, posten("G1", "-40", 0), ZVLauf::zaErweitern), Exception);
    // The test has created no line by hand up to here, so any line found would come from the
    // refused credit.
    TZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.GetPB()->First();
    EXPECT_NE(z.GetPB()->status(), 0) << "nothing of the refused letter stays";

    // Each case holds the item's amount, level and fixing, then the level and amount expected in
    // the letter. M1 goes from 0 to 1, M2 from 2 to 3 with 60.555 rounded to 60.56, and M3 stays
    // at its fixed 1. G2 is a credit and shows level 0. It must come after the others: it is
    // accepted because the letter already asks for 230.56, while G1 alone was refused.
    struct Fall {
        const char* nr;
        const char* betrag;
        int16_t stufe;
        bool fix;
        int32_t briefStufe;
        const char* mahnbetrag;
    };
    // The kind's last level is 2 and it blocks: a letter at or past it still counts up.
    const Fall faelle[] = {
        {"M1", "100", 0, false, 1, "100"},
        {"M2", "60.555", 2, false, 3, "60.56"},
        {"M3", "70", 1, true, 1, "70"},
        {"G2", "-40", 1, false, 0, "-40"},
    };
    int32_t zeileID = 0;
    for (const Fall& f : faelle) {
        const ZVLauf::TZVZeileErgebnis e = ZVLauf::AddMahnZeileDetail(*lauf, posten(f.nr, f.betrag, f.stufe, f.fix), ZVLauf::zaErweitern);
        // The first case creates the letter and sets the ID; the later ones must extend that same
        // line.
        if (zeileID == 0)
            zeileID = e.zeileID;
        EXPECT_EQ(e.zeileID, zeileID) << f.nr << ": one letter per account";
        TZahlungsZeileDetail d;
        ASSERT_TRUE(OPLiesID(d, e.detailID));
        EXPECT_EQ(d.fMahnstufe, f.briefStufe) << f.nr;
        EXPECT_EQ(Currency(d.fMahnbetrag), C(f.mahnbetrag)) << f.nr;
    }
    // zaNeueZeile opens a second letter even though the account already has one in this run.
    EXPECT_NE(ZVLauf::AddMahnZeileDetail(*lauf, posten("M4", "10", 0), ZVLauf::zaNeueZeile).zeileID, zeileID);

    // Without a block the last level is repeated.
    TBaseKunde k;
    // The dunning kind is reached through the customer, because the record made in SetUp is gone
    // by now.
    kundeVon(kundeKto, k);
    TBaseMahnart m;
    ASSERT_TRUE(OPLiesID(m, k.fMahnart_ID));
    m.SMahnsperre_Nr(msKeineSperre);
    gebucht([&] { m.GetPB()->Update(); });
    TZahlungsZeileDetail d;
    ASSERT_TRUE(OPLiesID(d, ZVLauf::AddMahnZeileDetail(*lauf, posten("M5", "10", 2), ZVLauf::zaErweitern).detailID));
    // M2 went from 2 to 3 under the blocking kind; with the block removed, the same starting level
    // stays at 2.
    EXPECT_EQ(d.fMahnstufe, 2);
}

TEST_F(ZVMahnstufenTest, AnInstalmentPlanIsDunnedForTheInstalmentsDueAtTheLevelOfTheirPlan)
{
    auto lauf = mahnlauf();
    const int32_t id = op(kundeKto, "P1", datum(2024, 3, 1), [](TOPHeader& o) {
        o.SValuta(datum(2024, 3, 1));
        o.fNettotage = 30;
    });
    bew(id, Bew(C("300"), bvOhneZahlung, opBildung, zsGebucht, "P1"));
    // Instalments on 1 April, 1 May and 1 June; the first was dunned once already.
    ratenplan(id, 3, 2024, "100");
    TRatenkonfOPDetail rate;
    rate.GetPB()->SetStatusFilter({4, 9});
    // Walks the instalments until the one with sort number 1 or the end. The assertion after the
    // loop keeps the update from running without a record.
    for (rate.GetPB()->First(); rate.GetPB()->status() == 0 && rate.fSortierung != 1; rate.GetPB()->Next()) {
    }
    ASSERT_EQ(rate.GetPB()->status(), 0);
    rate.fMahnstufe = 1;
    gebucht([&] { rate.GetPB()->Update(); });

    TZahlungsZeileDetail d;
    ASSERT_TRUE(OPLiesID(d, ZVLauf::AddMahnZeileDetail(*lauf, id, ZVLauf::zaErweitern).detailID));
    // 100 of 1 April plus 100 of 1 May; the third instalment on 1 June falls after the run's date.
    EXPECT_EQ(Currency(d.fMahnbetrag), C("200")) << "the instalments due by 31 May";
    EXPECT_EQ(d.fMahnstufe, 2) << "the plan's level, not the item's 0, counts up";
    EXPECT_EQ(d.LFaellig_Am().Value(), datum(2024, 4, 1).Value()) << "the first unpaid instalment's date";
}

TEST_F(ZVMahnstufenTest, AnAppliedRunKeepsItsLevelsAndExpiredBlocksAreLifted)
{
    // The run is no longer in proposal, so the call leaves levels and customer dates alone but
    // still lifts expired blocks and returns true.
    auto lauf = mahnlauf(zsMahnungErledigt);
    auto l = zeile(*lauf);
    const int32_t a = gemahnt(*l, 1, 1);
    const int32_t abgelaufen = gemahnt(*l, 1, 1, "100", [&](TOPHeader& o) {
        o.SMahnsperre_Nr(msAllgSperre);
        o.SMahnsperreBis(datum(2024, 5, 1));
    });
    // The counterpart: 30 June lies after the run's date of 31 May, so this block has to stay.
    const int32_t laufend = gemahnt(*l, 1, 1, "100", [&](TOPHeader& o) {
        o.SMahnsperre_Nr(msAllgSperre);
        o.SMahnsperreBis(datum(2024, 6, 30));
    });
    int32_t count = 0;
    EXPECT_TRUE(FZahlungsDialog::MahnstufenSetzen(*lauf, false, count));
    EXPECT_EQ(stand(a).stufe, 1);
    EXPECT_EQ(stand(abgelaufen).sperre, msKeineSperre);
    EXPECT_EQ(stand(laufend).sperre, msAllgSperre);
    // Only a run still in proposal moves the customer's dates.
    EXPECT_EQ(letztesMahndatum(), datum(2024, 4, 15).Value());

    // A run without details changes nothing.
    auto leer = mahnlauf();
    // The returned object is dropped at once, but the line remains in the database. The run thus
    // has a line without details, unlike the run without any line tested above.
    zeile(*leer);
    EXPECT_FALSE(FZahlungsDialog::MahnstufenSetzen(*leer, false, count));
    EXPECT_EQ(count, 0);
}

TEST_F(ZVMahnstufenTest, DunnedAmountsAreCheckedAgainstTheOpenAmounts)
{
    auto lauf = mahnlauf();
    auto l = zeile(*lauf);
    const int32_t a = gemahnt(*l, 0, 1, "100");
    // A payment of 20 leaves 80 open while the letter still says 100; the second item ends at 70
    // in the same way.
    bew(a, Bew(C("-20"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 4, 1)));
    const int32_t b = gemahnt(*l, 0, 1, "100");
    bew(b, Bew(C("-30"), bvZahlung, opAusgleich, zsGebucht, "Z2", datum(2024, 4, 1)));
    // Each item here has one detail, so the first match is enough. The fallback 999999 equals no
    // expected amount, so a missing detail fails the comparison.
    auto mahnbetrag = [&](int32_t opID) {
        TZahlungsZeileDetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
            if (int32_t(d.fOP_Header_ID) == opID)
                return Currency(d.fMahnbetrag);
        return Currency(999999);
    };

    // Answers are given in the order of the items: Yes takes over the open 80, No leaves the
    // second item at 100.
    ui.services.ExpectMessage(qktest::ZahlenIn("Mahnbetrag (100.00 EUR) stimmt nicht mehr mit offenem Rechnungsbetrag (80.00 EUR) überein"), mrYes);
    ui.services.ExpectMessage(qktest::ZahlenIn("offenem Rechnungsbetrag (70.00 EUR)"), mrNo);
    // With nullptr as the list, every line of the run is checked.
    FZahlungsDialog::MahnbetraegePruefen(*lauf, nullptr);
    EXPECT_EQ(mahnbetrag(a), C("80"));
    EXPECT_EQ(mahnbetrag(b), C("100"));

    // Lines outside the list are not checked; Abort stops the check.
    const QList<int32_t> andere{l->fID + 1000};
    FZahlungsDialog::MahnbetraegePruefen(*lauf, &andere);
    // Only the second item still differs, since the first was corrected to 80; so one question is
    // expected. Abort throws and keeps 100, which lets the same question come again for the answer
    // All.
    ui.services.ExpectMessage(qktest::ZahlenIn("(70.00 EUR)"), mrAbort);
    EXPECT_THROW(FZahlungsDialog::MahnbetraegePruefen(*lauf, nullptr), EValidationViolation);
    EXPECT_EQ(mahnbetrag(b), C("100"));
    ui.services.ExpectMessage(qktest::ZahlenIn("(70.00 EUR)"), mrAll);
    FZahlungsDialog::MahnbetraegePruefen(*lauf, nullptr);
    EXPECT_EQ(mahnbetrag(b), C("70"));
}

TEST_F(ZVMahnstufenTest, TheBlockListIsOfferedOnlyWhenItemsWereBlocked)
{
    auto lauf = mahnlauf();
    // With 0 blocked items no question is scripted, as none may appear.
    FZahlungsDialog::MahnsperrenAnzeigen(*lauf, 0);
    ui.services.ExpectMessage(QStringLiteral("Bei 2 OPs wurde eine Mahnsperre gesetzt.\r\nSoll jetzt die Mahnsperrliste gedruckt werden?"), mrNo);
    FZahlungsDialog::MahnsperrenAnzeigen(*lauf, 2);
    // Yes: the run's dunning list in the evaluations window on the client's form "2", else on the
    // list's proposed form.
    const auto formular = [](int32_t code) {
        return qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                   f.fListen_ID = 59;
                   f.fCode = code;
                   f.SHerkunft_Nr(fhSpezifisch);
                   f.SVariante(QStringLiteral("Mahnliste %1").arg(code));
               })->fID;
    };
    formular(1);
    // The ID is kept so that this form can be deleted after the first pass.
    const int32_t zwei = formular(2);
    // In the first pass both forms exist and "2" is chosen. It is removed at the end of that pass,
    // so the second must fall back to "1".
    for (const QString erwartet : {QStringLiteral("2"), QStringLiteral("1")}) {
        ui.services.ExpectMessage(QStringLiteral("Mahnsperrliste"), mrYes);
        ui.services.ExpectModal(QStringLiteral("fmBuchhaltungsauswertung59"), [&](TFormBase* f) {
            auto* w = static_cast<TfmBuchhaltungAuswertung*>(f);
            EXPECT_EQ(w->fChangeToZV, lauf->fID);
            EXPECT_EQ(w->edFormular->text(), erwartet);
            // The window is modal, so the handler has to close it itself. It is activated and the
            // button focused first, so that the space key reaches the button.
            QApplication::setActiveWindow(w);
            w->btSchliessen->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w->btSchliessen, Qt::Key_Space);
        });
        FZahlungsDialog::MahnsperrenAnzeigen(*lauf, 2);
        // Nothing left pending proves that both the question and the window really came up.
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        TFormular f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.SetKeyID(zwei);
        f.GetPB()->Curr();
        // In the second pass the form is already gone and the status is not 0, so the removal is
        // skipped.
        if (f.GetPB()->status() == 0)
            f.GetPB()->Remove();
    }
}

} // namespace
