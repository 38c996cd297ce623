// The depreciation parameters of a new asset as they are entered by keys: the low-value options
// with the valuation reserve, the tax relief and FbIG pages with percentage and amount following
// each other, and the start values of an asset taken over from earlier books.

#include "app/assets/tests/AfaFixture.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlAnlageBeweg.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "tests/MandantTestDb.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace {

// Clicks a check box or radio button by its key, as the user does.
void klick(QAbstractButton* b) { afaTaste(b, Qt::Key_Space); }

// Leaves the window without saving what was entered.
void verwerfen(TScriptedUiScope& ui, TfmAnlagegutBuchen* d)
{
    // The answer is queued before Escape raises the question. The window must hold unsaved
    // changes, or the question does not come.
    ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
    afaTaste(d->lvVorschau, Qt::Key_Escape);
}

// A value typed into one field and what another field follows it with.
struct Folge {
    TCustomNumericEdit* feld;
    // Typed as at the keyboard, with a decimal comma ("12,5").
    const char* eingabe;
    TCustomNumericEdit* folgt;
    // Read by Currency::FromString, with a decimal point ("12.5").
    const char* erwartet;
    void pruefen() const
    {
        // The check comes right after typing and compares exactly, so the expected text must carry
        // the rounding of the field that follows.
        afaTippen(feld, QString::fromLatin1(eingabe));
        EXPECT_EQ(folgt->GetAsCurrency(), Currency::FromString(QString::fromLatin1(erwartet)))
            << feld->objectName().toStdString() << " " << eingabe;
    }
};

} // namespace

class AfaParameterFenster : public AfaAnlagenFensterFixture {
protected:
    // Account, name and a date of acquisition (put into service the same day), typed.
    static void stammdaten(TfmAnlagegutBuchen* d, const char* ddmmyyyy)
    {
        // Each page is brought to the front before its fields are typed into. The method ends on
        // the page of the movements, where its callers go on.
        d->pcAll->setCurrentWidget(d->tsStammdaten);
        afaTippen(d->edSachkontoNr, QStringLiteral("0400"));
        afaTippen(d->edBezeichnung1, QStringLiteral("Presse"));
        // The date is given as bare digits, day first: "15032023" is 15 March 2023.
        afaDatumTippen(d->edAnschaffungsdatum, QString::fromLatin1(ddmmyyyy));
        d->pcAll->setCurrentWidget(d->tsBewegungen);
    }

    // A new asset in the window, on the page of its depreciation parameters.
    void neuAufBewegungen(const std::function<void(TfmAnlagegutBuchen*)>& driver)
    {
        TfmAnlagegutB2* b = liste();
        ASSERT_NE(b, nullptr);
        // The driver is held by reference, so it has to run before this method returns. It must
        // also close the window itself, which the tests do with verwerfen.
        neuesAnlagegut(b, [&driver](TfmAnlagegutBuchen* d) {
            d->pcAll->setCurrentWidget(d->tsBewegungen);
            driver(d);
        });
    }
};

TEST_F(AfaParameterFenster, TheLowValueOptionsAndTheValuationReserveSetLifeAndPercentage)
{
    // Set before the window opens, since the low-value check box takes its disposal option from
    // this setting.
    MandantDivEinstellung->SAFA_GWGSofortAbgang(false);
    neuAufBewegungen([this](TfmAnlagegutBuchen* d) {
        // Life and percentage are each 100 divided by the other: 100 / 8 = 12.5, 100 / 12.5 = 8,
        // and 100 / 3 is cut to four decimals. The rows run in order on the same window, and the
        // last one leaves five years and 20 % for the steps below.
        const Folge kopplung[] = {
            {d->edGesamtNutzungsdauer, "8", d->edGesamtAbschreibungsProzentsatz, "12.5"},
            {d->edGesamtAbschreibungsProzentsatz, "12,5", d->edGesamtNutzungsdauer, "8"},
            {d->edGesamtNutzungsdauer, "3", d->edGesamtAbschreibungsProzentsatz, "33.3333"},
            {d->edGesamtNutzungsdauer, "5", d->edGesamtAbschreibungsProzentsatz, "20"},
        };
        for (const Folge& f : kopplung)
            f.pruefen();
        EXPECT_FALSE(d->cbMitBewertungsreserve->isEnabled()) << "the reserve belongs to low-value items";

        // Another method is set first, so that the next check proves the low-value box switches to
        // linear.
        d->rbDegressiv->setChecked(true);
        klick(d->cbGWG);
        EXPECT_TRUE(d->rbLinear->isChecked());
        EXPECT_FALSE(d->cbGWGSofortAbgang->isChecked()) << "taken from the client setting";
        // The full 100 % replaces the 20 % although five years had been typed: without the reserve
        // the life does not count.
        EXPECT_EQ(d->edGesamtAbschreibungsProzentsatz->GetAsCurrency(), C("100"));
        EXPECT_FALSE(d->edGesamtAbschreibungsProzentsatz->isEnabled());
        EXPECT_TRUE(d->cbMitBewertungsreserve->isEnabled());

        klick(d->cbMitBewertungsreserve);
        EXPECT_TRUE(d->cbMitBewertungsreserve->isChecked());
        EXPECT_TRUE(d->edGesamtAbschreibungsProzentsatz->isEnabled()) << "with the reserve the percentage is entered again";
        // 100 / 4 = 25. These four years are also the life that must return after the disposal
        // option is switched on and off.
        afaTippen(d->edGesamtNutzungsdauer, QStringLiteral("4"));
        EXPECT_EQ(d->edGesamtAbschreibungsProzentsatz->GetAsCurrency(), C("25")) << "with the reserve the life counts";

        // Disposal in the first year: one year, and no reserve.
        klick(d->cbGWGSofortAbgang);
        EXPECT_FALSE(d->cbMitBewertungsreserve->isChecked());
        EXPECT_FALSE(d->cbMitBewertungsreserve->isEnabled());
        EXPECT_EQ(d->edGesamtNutzungsdauer->GetAsCurrency(), C("1"));
        EXPECT_EQ(d->edGesamtAbschreibungsProzentsatz->GetAsCurrency(), C("100"));
        EXPECT_FALSE(d->edGesamtNutzungsdauer->isEnabled());
        // Taking the option back restores the life and frees the reserve, but does not tick the
        // reserve again.
        klick(d->cbGWGSofortAbgang);
        EXPECT_EQ(d->edGesamtNutzungsdauer->GetAsCurrency(), C("4")) << "the life before comes back";
        EXPECT_TRUE(d->cbMitBewertungsreserve->isEnabled());

        // Ticked again first, so that clearing the low-value box has a reserve to remove.
        klick(d->cbMitBewertungsreserve);
        klick(d->cbGWG);
        EXPECT_FALSE(d->cbMitBewertungsreserve->isChecked()) << "no reserve without a low-value item";
        EXPECT_FALSE(d->cbMitBewertungsreserve->isEnabled());
        EXPECT_TRUE(d->rbDegressiv->isEnabled());
        verwerfen(ui, d);
    });
}

TEST_F(AfaParameterFenster, ALowValueItemStoredWithReserveAndOneYearOpensWithFourYears)
{
    // The callback sets both flags on the category before the asset is written, so the record
    // holds a reserve together with a life of one year.
    neu({"800", datum(2024, 3, 15), datum(2024, 3, 15), aaLinearAnlage, "1"}, [](TAnlagegutKateg& r) {
        r.fGWG = true;
        r.fMitBewertungsreserve = true;
    })->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        EXPECT_TRUE(d->cbMitBewertungsreserve->isChecked());
        EXPECT_EQ(d->edGesamtNutzungsdauer->GetAsCurrency(), C("4"));
        // Nothing was typed, yet the save question is expected: the four years put in place of the
        // stored one count as a change.
        verwerfen(ui, d);
    });
}

TEST_F(AfaParameterFenster, AMethodTheWindowDoesNotOfferIsKeptUntilTheUserChoosesOne)
{
    // Linear by book value and the individual method, written by the register, and an asset
    // written straight into its tables, whose category carries no method of its own (which
    // reads as linear by book value).
    auto katID = [](int32_t anlage) {
        // Walks the categories and returns the id of the first one that belongs to the asset, or 0
        // if there is none.
        TAnlagegutKateg k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fAnlagegut_ID == anlage)
                return k.fID;
        // The cast keeps both returns of the lambda at one type, which the deduced return type
        // requires.
        return int32_t(0);
    };
    struct Fall {
        const char* name;
        int32_t anlage;
        TAbschreibungsart art;
    };
    std::vector<Fall> faelle;
    for (TAbschreibungsart art : {aaLinear, aaIndividuell}) {
        auto m = neu({"6000", datum(2023, 2, 1), datum(2023, 2, 1), art, "6"});
        m->WriteToDB(true);
        // The id is read after WriteToDB, when the asset has been stored.
        faelle.push_back({art == aaLinear ? "linear by book value" : "individual", m->Anlagegut()->fID, art});
    }
    {
        TAnlagegut a;
        a.Init();
        a.fSachkonto_ID = anlagenKonto;
        a.SSachkonto_Ktonr(QStringLiteral("0400"));
        a.fCode = 9;
        a.SBezeichnung1(QStringLiteral("Direkt"));
        a.SAnschaffungsdatum(datum(2023, 3, 1));
        a.SInbetriebnahmeDatum(datum(2023, 3, 1));
        a.GetPB()->Insert();
        ASSERT_EQ(a.GetPB()->status(), 0);
        // Runs after the asset's Insert because it needs a.fID. No method is set on the category,
        // which is the case under test.
        const int32_t kat = qktest::MandantTestDb::Insert<TBaseAnlagegutKateg>([&](TBaseAnlagegutKateg& r) {
                                r.fAnlagegut_ID = a.fID;
                                r.fAFA_Kategorie_ID = MandantDivEinstellung->LAFA_Kategorie_ID();
                                r.fAnschaffungswert_1 = r.fAnschaffungswert_2 = C("3000");
                                r.fGesamtNutzungsdauer = C("3");
                            })->fID;
        // A year record in every fiscal year of the client, the list's among them.
        TBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next()) {
            TAnlagegutBeweg bw;
            bw.Init();
            bw.fAnlagegut_Kateg_ID = kat;
            bw.fBuchungsjahr_ID = bj.fID;
            // The addition goes only into the year that contains 1 March 2023, both ends included,
            // so the 3,000 is counted once. The other years get a record without it.
            if (bj.LVon_Datum() <= datum(2023, 3, 1) && datum(2023, 3, 1) <= bj.LBis_Datum())
                bw.fAnlagewert_Zugang1_1 = bw.fAnlagewert_Zugang1_2 = C("3000");
            bw.GetPB()->Insert();
            ASSERT_EQ(bw.GetPB()->status(), 0);
        }
        faelle.push_back({"written straight into the tables", a.fID, aaLinear});
    }
    auto gespeicherteArt = [&katID](int32_t anlage) {
        TAnlagegutKateg k;
        // Reads the category anew by its key, so it sees what the window saved and not an object
        // still in memory.
        k.SetKeyID(katID(anlage));
        k.GetPB()->Curr();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.LAbschreibungsart_Nr();
    };
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    // The index also goes to oeffnen as the row to open, so the cases must stand in the order in
    // which the list shows the assets.
    for (size_t i = 0; i < faelle.size(); ++i) {
        const Fall& f = faelle[i];
        SCOPED_TRACE(f.name);
        ASSERT_EQ(gespeicherteArt(f.anlage), f.art);
        // Shown, left and saved with another name: the method stays as stored.
        oeffnen(b, [](TfmAnlagegutBuchen* d) {
            // No button may stand for a method that is not offered. rbLinear means aaLinearAnlage,
            // so it stays off for aaLinear too.
            for (QRadioButton* r : {d->rbLinear, d->rbDegressiv, d->rbLinearProzent})
                EXPECT_FALSE(r->isChecked()) << r->objectName().toStdString();
            // Tabs through the life field and the linear button without a choice. A control that
            // took its value over on losing the focus would show up here, as the caption of
            // nbClose turns from "Schließen" to "Abbrechen" once there are changes.
            afaTaste(d->edGesamtNutzungsdauer, Qt::Key_Tab);
            afaTaste(d->rbLinear, Qt::Key_Tab);
            EXPECT_EQ(d->nbClose->text(), QStringLiteral("Schließen")) << "opening and leaving changes nothing";
            d->pcAll->setCurrentWidget(d->tsStammdaten);
            afaTippen(d->edBezeichnung2, QStringLiteral("geprueft"));
            EXPECT_EQ(d->nbClose->text(), QStringLiteral("Abbrechen"));
            // F12 saves. Only the second name has changed, so the method read back next must be
            // the old one.
            afaTaste(d->edBezeichnung2, Qt::Key_F12);
        }, int(i));
        EXPECT_EQ(gespeicherteArt(f.anlage), f.art);
        // "Lin&ear" chosen by the user is linear by asset value.
        oeffnen(b, [](TfmAnlagegutBuchen* d) {
            EXPECT_EQ(d->edBezeichnung2->text(), QStringLiteral("geprueft"));
            klick(d->rbLinear);
            // Moves the focus away and lets events run, so that whatever happens on leaving the
            // button is done before the caption is checked.
            d->tvUebersicht->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            EXPECT_EQ(d->nbClose->text(), QStringLiteral("Abbrechen"));
            afaTaste(d->lvVorschau, Qt::Key_F12);
        }, int(i));
        EXPECT_EQ(gespeicherteArt(f.anlage), aaLinearAnlage);
    }
}

TEST_F(AfaParameterFenster, TaxReliefAndFbIGFollowTheAcquisitionValueAndAreApplied)
{
    neuAufBewegungen([this](TfmAnlagegutBuchen* d) {
        stammdaten(d, "15032023");
        // With the ten years typed next this gives 10 % a year on 10,000, the base of the figures
        // below.
        afaTippen(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert), QStringLiteral("10000"));
        afaTippen(d->edGesamtNutzungsdauer, QStringLiteral("10"));
        d->pcOptionen->setCurrentWidget(d->tsSteuerbeguenstigung);
        EXPECT_TRUE(d->rbKeineStBeguenstigung->isChecked());
        EXPECT_TRUE(d->cbVorzeitigeOhneBewRes->isHidden());

        // Premature depreciation proposes what is left to 30 % beside the 10 % a year.
        klick(d->rbVorzeitigeAbschreibung);
        EXPECT_FALSE(d->cbVorzeitigeOhneBewRes->isHidden());
        EXPECT_EQ(d->edSteuerBegProzent->GetAsCurrency(), C("20"));
        // Ticked only so that the change to the other relief has something to clear and hide.
        klick(d->cbVorzeitigeOhneBewRes);
        klick(d->rbIFB);
        EXPECT_TRUE(d->cbVorzeitigeOhneBewRes->isHidden());
        EXPECT_FALSE(d->cbVorzeitigeOhneBewRes->isChecked());
        // The percentage is emptied first because one already entered is kept and would block a
        // new proposal.
        afaTippen(d->edSteuerBegProzent, QString());
        // 30 less 35 would be negative; the proposal stops at zero.
        afaTippen(d->edGesamtAbschreibungsProzentsatz, QStringLiteral("35"));
        klick(d->rbVorzeitigeAbschreibung);
        EXPECT_EQ(d->edSteuerBegProzent->GetAsCurrency(), Currency()) << "above 30 % nothing is left";
        // Back at 10 % the proposal would be 20 again, so the 12.5 that survives the switch to and
        // fro can only be the typed value.
        afaTippen(d->edGesamtAbschreibungsProzentsatz, QStringLiteral("10"));
        afaTippen(d->edSteuerBegProzent, QStringLiteral("12,5"));
        klick(d->rbIFB);
        klick(d->rbVorzeitigeAbschreibung);
        EXPECT_EQ(d->edSteuerBegProzent->GetAsCurrency(), C("12.5")) << "a percentage entered stays";

        // Percentage and amount follow each other on the acquisition value.
        const Folge paare[] = {
            {d->edSteuerBegProzent, "10", TfmAnlagegutBuchen::ErsteZeile(d->beSteuerbeguenstigung), "1000"},
            {TfmAnlagegutBuchen::ErsteZeile(d->beSteuerbeguenstigung), "2500", d->edSteuerBegProzent, "25"},
            {TfmAnlagegutBuchen::ErsteZeile(d->beSteuerbeguenstigung), "333,33", d->edSteuerBegProzent, "3.333"},
            {d->edFbIGProzent, "5", TfmAnlagegutBuchen::ErsteZeile(d->beFbIGBetrag), "500"},
            {TfmAnlagegutBuchen::ErsteZeile(d->beFbIGBetrag), "1234,56", d->edFbIGProzent, "12.346"},
            {d->edSteuerBegProzent, "25", TfmAnlagegutBuchen::ErsteZeile(d->beSteuerbeguenstigung), "2500"},
        };
        for (const Folge& f : paare)
            f.pruefen();
        // A new acquisition value carries the tax relief along, not the FbIG.
        afaTippen(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert), QStringLiteral("20000"));
        EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beSteuerbeguenstigung)->GetAsCurrency(), C("5000"));
        EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beFbIGBetrag)->GetAsCurrency(), C("1234.56"));

        QTest::mouseClick(d->nbUebernehmen, Qt::LeftButton);
        ASSERT_NE(d->AktKateg(), nullptr);
        TAnlagegutKateg& r = *d->AktKateg()->AnlagegutKategorie();
        EXPECT_EQ(r.LSteuerbeguenstArt_Nr(), saVorzeitig);
        EXPECT_EQ(Currency(r.fStBegProzentsatz), C("25"));
        EXPECT_EQ(Currency(r.fSteuerbeg_1), C("5000"));
        // The tick went when the relief was changed above, and coming back to premature
        // depreciation did not restore it.
        EXPECT_FALSE(r.fVorztgAfaOhneBewRes);
        // Still the percentage worked out on 10,000; on the new value 1,234.56 would be 6.173 %.
        // The new acquisition value touched neither of the two FbIG fields.
        EXPECT_EQ(Currency(r.fFbIGProzentsatz), C("12.346"));
        EXPECT_EQ(Currency(r.fFbIGBetrag_1), C("1234.56"));
        EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beSteuerbeguenstigung)->GetAsCurrency(), C("5000")) << "shown again from the applied record";

        // Without an acquisition value an amount gives no percentage.
        afaTippen(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert), QStringLiteral("0"));
        afaTippen(TfmAnlagegutBuchen::ErsteZeile(d->beSteuerbeguenstigung), QStringLiteral("100"));
        EXPECT_EQ(d->edSteuerBegProzent->GetAsCurrency(), Currency());
        afaTippen(TfmAnlagegutBuchen::ErsteZeile(d->beFbIGBetrag), QStringLiteral("100"));
        EXPECT_EQ(d->edFbIGProzent->GetAsCurrency(), Currency());
        verwerfen(ui, d);
    });
}

TEST_F(AfaParameterFenster, AnAssetTakenOverFromEarlierBooksStartsWithItsRemainingLifeAndBookValue)
{
    neuAufBewegungen([this](TfmAnlagegutBuchen* d) {
        // Start values are closed from the outset, before any date has been entered.
        EXPECT_FALSE(TfmAnlagegutBuchen::ErsteZeile(d->beBuchwertanfang)->isEnabled());
        EXPECT_FALSE(d->edRestnutzungsdauer->isEnabled());
        // Put into service after the register's first fiscal year began: no start values.
        stammdaten(d, "01022023");
        EXPECT_FALSE(TfmAnlagegutBuchen::ErsteZeile(d->beBuchwertanfang)->isEnabled());
        // Two and a half years before it: taken over.
        d->pcAll->setCurrentWidget(d->tsStammdaten);
        afaDatumTippen(d->edInbetriebnahmedatum, QStringLiteral("01072020"));
        afaDatumTippen(d->edAnschaffungsdatum, QStringLiteral("01072020"));
        EXPECT_TRUE(TfmAnlagegutBuchen::ErsteZeile(d->beBuchwertanfang)->isEnabled());
        EXPECT_TRUE(d->edRestnutzungsdauer->isEnabled());
        // The window turns to the page of the start values by itself once the dates make the asset
        // one taken over.
        EXPECT_EQ(d->pcOptionen->currentWidget(), d->tsAnfangswerte);
        d->pcAll->setCurrentWidget(d->tsBewegungen);
        afaTippen(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert), QStringLiteral("10000"));
        afaTippen(d->edGesamtNutzungsdauer, QStringLiteral("10"));
        // From 1 July 2020 to the start of 2023 are 2.5 years, which leaves 7.5 of the 10. The
        // book value follows in proportion: 10,000 * 7.5 / 10 = 7,500.
        EXPECT_EQ(d->edRestnutzungsdauer->GetAsCurrency(), C("7.5"));
        EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beBuchwertanfang)->GetAsCurrency(), C("7500"));
        // The start book value may be corrected before the first apply.
        afaTippen(TfmAnlagegutBuchen::ErsteZeile(d->beBuchwertanfang), QStringLiteral("6000"));
        QTest::mouseClick(d->nbUebernehmen, Qt::LeftButton);
        ASSERT_NE(d->AktKateg(), nullptr);
        ASSERT_NE(d->AfaManager()->BuchwertAnfang(), nullptr);
        EXPECT_EQ(d->AfaManager()->BuchwertAnfang()->InternBetragPri(), C("6000"));
        // The corrected book value does not change the remaining life: it stays at 7.5 and is not
        // worked back to 6.
        EXPECT_EQ(d->AfaManager()->RestnutzungsdauerAnfang, C("7.5"));
        EXPECT_FALSE(TfmAnlagegutBuchen::ErsteZeile(d->beBuchwertanfang)->isEnabled()) << "start values only until the first apply";
        // Linear by asset value: a tenth of the 10,000 a year, from the book value given.
        ASSERT_GE(d->lvVorschau->topLevelItemCount(), 1);
        EXPECT_EQ(d->lvVorschau->topLevelItem(0)->text(1).trimmed(), BetragString(C("6000")));
        // 10,000 / 10 = 1,000. Spreading the 6,000 over the remaining 7.5 years would give 800.
        EXPECT_EQ(d->lvVorschau->topLevelItem(0)->text(3).trimmed(), BetragString(C("1000")));
        verwerfen(ui, d);
    });
}

TEST_F(AfaParameterFenster, TheFbIGOfAnAssetAcquiredBeforeTheClosingDateCannotBeChanged)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    // The closing date lies after the acquisition on 15 March 2023 and is set before the window
    // opens, so the category is loaded as locked.
    MandantDivEinstellung->SAFA_AbschlussDatum(datum(2023, 12, 31));
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        ASSERT_NE(d->AktKateg(), nullptr);
        ASSERT_TRUE(d->AktKateg()->Locked()) << "its first year lies before the closing date";
        d->pcOptionen->setCurrentWidget(d->tsFbIG);
        // Typing is still possible on a locked category; the refusal comes only on applying.
        afaTippen(d->edFbIGProzent, QStringLiteral("5"));
        ui.services.ExpectMessage(QStringLiteral("Der Freibetrag für inv. Gewinn kann nicht verändert werden, da das Anschaffungsdatum vor "
                                                 "dem Bilanzabschlussdatum liegt!"),
                                  mrOk);
        // Space presses the button. The message must be queued by then, and Pending() at 0 shows
        // that it did appear.
        afaTaste(d->nbUebernehmen, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edFbIGProzent->GetAsCurrency(), C("5")) << "the window keeps what was typed";
        const TAfaAnlagegutBewMgr* erste = d->AktKateg()->GetErsteBewegung();
        ASSERT_NE(erste, nullptr);
        // 5 % of 10,000 would be 500, so zero shows that the refused value never reached the
        // movement. The const_cast is needed to call AnlagegutBewegung() through the const
        // pointer; the record is only read.
        EXPECT_EQ(Currency(const_cast<TAfaAnlagegutBewMgr*>(erste)->AnlagegutBewegung()->fFbIGBetrag_Zugang1_1), Currency())
            << "nothing was recomputed with it";
        // The refused 5 % is still in the field as an unsaved change, so closing asks whether to
        // save.
        verwerfen(ui, d);
    });
}
