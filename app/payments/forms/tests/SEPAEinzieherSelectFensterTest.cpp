// The choice of the groups to post as the user meets it: "&Bezahlen" in the list of the runs
// asks which groups of the run's lines (here a transfer and a tax payment) are posted when there
// are two or more; a run of one group goes to the posting dialog at once.

#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"

#include "app/payments/forms/FSEPAEinzieherSelect.h"

namespace {

// Fixture that builds a payment run whose two lines fall into different groups, and reads the
// outcome back from the stored lines. The tests that go through the list call zweiGruppen first,
// then queue the expected dialogs in ui.services and press the button; the queued lambdas play the
// user inside each modal dialog.
class SEPAEinzieherSelectFenster : public ZahlungsvorschlagFenster {
protected:
    // R1 of the vendor and, on a line of its own, R2 of another vendor paid as a tax payment.
    void zweiGruppen()
    {
        const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1));
        const int32_t anderer = weitererLieferant("33002");
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, anderer));
        TBaseLieferant l;
        ASSERT_TRUE(OPLiesID(l, k.fLieferant_Adresse_ID));
        // The bank account goes on the address record of the second vendor, reached through
        // fLieferant_Adresse_ID of the account k.
        l.fAdresse_Bank_ID = bankverbindung(k.fLieferant_Adresse_ID, "AT026000000001349870");
        gebucht([&] { l.GetPB()->Update(); });
        const int32_t r2 = rechnung("R2", "40", fensterTag(3, 1), "0", 0, anderer);
        laufID = neuerLauf(fensterTag(3, 10));
        hinzufuegen(laufID, r1);
        zeileR2 = hinzufuegen(laufID, r2, ZVLauf::zaNeueZeile).zeileID;
        TZahlungsverkehrZeile z;
        ASSERT_TRUE(OPLiesID(z, zeileR2));
        // This flag alone puts R2 into the group "SEPA/Steuer"; with it set back to 0 both lines
        // form one group.
        z.fFinazamtszahlung = 1;
        gebucht([&] { z.GetPB()->Update(); });
    }
    static TZahlungstatus zeilenStatus(int32_t zeileID)
    {
        TZahlungsverkehrZeile z;
        // A line with fStatus_ID -1 has no status to look up and counts as zsVorschlag; a line
        // that cannot be read gives the same value.
        return OPLiesID(z, zeileID) && z.fStatus_ID != -1 ? z.LStatus_Nr() : zsVorschlag;
    }
    static void haken(QTreeWidget* l, int zeile, bool an)
    {
        l->setCurrentItem(l->topLevelItem(zeile));
        // Space toggles the current row, so it is sent only if the state differs from the wanted
        // one; a row already right stays untouched.
        if ((l->topLevelItem(zeile)->checkState(0) == Qt::Checked) != an)
            taste(l, Qt::Key_Space);
    }
    int32_t laufID = 0, zeileR2 = 0;
};

TEST_F(SEPAEinzieherSelectFenster, OnlyTheCheckedGroupIsPosted)
{
    zweiGruppen();
    // A failed ASSERT inside zweiGruppen leaves only that helper, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFatalFailure());
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    // Queued before the key press on nbBezahlen, because the dialog opens and runs this lambda
    // during that press.
    ui.services.ExpectModal(QStringLiteral("fmSEPAEinzieherSelect"), [&](TFormBase* f) {
        auto* s = static_cast<TfmSEPAEinzieherSelect*>(f);
        EXPECT_EQ(spalte(s->lvSEPABestaende, 0), (QStringList {QStringLiteral("SEPA/Zahlung"), QStringLiteral("SEPA/Steuer")}));
        EXPECT_EQ(spalte(s->lvSEPABestaende, 1), (QStringList {zahl("100"), zahl("40")}));
        // 100 + 40 = 140 without any key pressed: both groups start out checked.
        EXPECT_EQ(s->lbSummeBetrag->text(), zahl("140"));
        // Nothing checked: the sum is 0 and OK refuses.
        haken(s->lvSEPABestaende, 0, false);
        haken(s->lvSEPABestaende, 1, false);
        EXPECT_EQ(s->lbSummeBetrag->text(), zahl("0"));
        ui.services.ExpectMessage(QStringLiteral("Gesamtbetrag ist 0,00!"), mrOk);
        taste(s->lvSEPABestaende, Qt::Key_F12);
        EXPECT_TRUE(s->isVisible());
        haken(s->lvSEPABestaende, 0, true);
        EXPECT_EQ(s->lbSummeBetrag->text(), zahl("100"));
        // The filter carries the raw codes, scheme/sequence with a closing "|", not the text
        // "SEPA/Zahlung" shown in the list.
        EXPECT_EQ(s->GetResultAsFilter(), QStringLiteral("SEPA/SEPA|"));
        // The posting dialog follows the accepted choice, so it must be expected before F12 is
        // pressed below.
        ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* p) {
            auto* d = static_cast<TfmZVBuchungsDialog*>(p);
            // edGesBetrag stays at the whole run, 100 + 40, whatever was checked.
            EXPECT_EQ(d->edGesBetrag->text(), zahl("140"));
            EXPECT_EQ(d->edBuchGesamtBetrag->text(), zahl("100")) << "only the transfer is posted";
            tippe(d->edBelegdatum, QStringLiteral("12.03.2024"));
            tippe(d->edBelegnummer, QStringLiteral("ZV10"));
            taste(d->edBelegnummer, Qt::Key_F12);
        });
        taste(s->lvSEPABestaende, Qt::Key_F12);
    });
    taste(b->nbBezahlen, Qt::Key_Space);
    // Nothing pending means that each expected dialog and message really came up.
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(zeilenStatus(zeileR2), zsVorschlag) << "the tax payment waits for its own posting";
    TZahlungsverkehrZeile z;
    z.SetKeyRZahlungsverkehr(laufID);
    int gebuchte = 0;
    // Walks the lines of the run by key until status() is no longer 0. R2 is left out of the
    // count, so the 1 expected below is the line of R1.
    for (RecFirstOfKey(&z); z.GetPB()->status() == 0; z.GetPB()->Next())
        gebuchte += int32_t(z.fID) != zeileR2 && zeilenStatus(z.fID) == zsGebucht ? 1 : 0;
    EXPECT_EQ(gebuchte, 1);
}

TEST_F(SEPAEinzieherSelectFenster, CancellingTheChoicePostsNothingAndOneGroupAsksNothing)
{
    zweiGruppen();
    ASSERT_FALSE(HasFatalFailure());
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmSEPAEinzieherSelect"),
                            [](TFormBase* f) { taste(static_cast<TfmSEPAEinzieherSelect*>(f)->lvSEPABestaende, Qt::Key_Escape); });
    taste(b->nbBezahlen, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(zeilenStatus(zeileR2), zsVorschlag);
    // One group only: straight to the posting dialog.
    TZahlungsverkehrZeile z;
    ASSERT_TRUE(OPLiesID(z, zeileR2));
    // R2 becomes an ordinary transfer again, which leaves the run, still unposted after the
    // Escape, with a single group.
    z.fFinazamtszahlung = 0;
    gebucht([&] { z.GetPB()->Update(); });
    ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* p) {
        // Both lines are now posted together: 100 + 40 = 140.
        EXPECT_EQ(static_cast<TfmZVBuchungsDialog*>(p)->edBuchGesamtBetrag->text(), zahl("140"));
        taste(static_cast<TfmZVBuchungsDialog*>(p)->edBelegnummer, Qt::Key_Escape);
    });
    taste(b->nbBezahlen, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(SEPAEinzieherSelectFenster, GroupsOfTheSameSchemeAndSequenceAddUp)
{
    TfmSEPAEinzieherSelect s;
    s.AddBestand(QStringLiteral("CORE"), QStringLiteral("RCUR"), C("10.10"));
    s.AddBestand(QStringLiteral("CORE"), QStringLiteral("FRST"), C("5"));
    // Joins the first entry although FRST was added in between: 10.10 + 0.01 = 10.11 at index 0,
    // and two entries in all.
    s.AddBestand(QStringLiteral("CORE"), QStringLiteral("RCUR"), C("0.01"));
    ASSERT_EQ(s.Items().size(), 2u);
    EXPECT_EQ(s.Items()[0].Betrag, C("10.11"));
    // The last pair covers an unknown code, which comes back unchanged as its own text.
    for (const auto& [code, text] : {std::pair {"OOFF", "Einmalig"}, std::pair {"FRST", "Erster"}, std::pair {"RCUR", "Wiederkehrender"},
                                     std::pair {"FNAL", "Letzter"}, std::pair {"SEPA", "Zahlung"}, std::pair {"TAXS", "Steuer"},
                                     std::pair {"XYZ", "XYZ"}})
        EXPECT_EQ(TfmSEPAEinzieherSelect::SeqTpText(QString::fromLatin1(code)), QString::fromUtf8(text)) << code;
}

} // namespace
