// The run list as users share it: while one works on a kind of runs (its editor open, a run
// reset, its postings removed), that kind is held under the user's name; another user's hold
// stops the commands and leaves the stored totals alone. The list's orders and the booking
// window's view of it.

#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"

#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/services/Taetigkeit.h"
#include "app/services/tests/ZweiterPlatz.h"
#include "app/services/tests/ZweiterPlatzMandant.h"

#include "datamodel/core/DataModelUnits.h"

#include "base/records/SSMkAccDict.h"
#include "tests/MandantTestDb.h"

#include <QtWidgets/QComboBox>

namespace {

// The second workstation: opens the client database of the parent's test and takes or releases
// an activity of the runs on command ("sperren:<kind>:<text>", "entsperren:<kind>", "ende").
class ZVListePlatz : public ZweiterPlatzMandant {
protected:
    const char* OrdnerVariable() const override { return "QK_ZV_ORDNER"; }
};

TEST_F(ZVListePlatz, Befehle)
{
    ZweiterPlatzBefehle([](const QStringList& w) {
        if (w.value(0) == QLatin1String("sperren"))
            GlbTaetigkeitsMgr().StdSperren(false, TTaetigkeit(w.value(1).toInt()), nullptr, 0, w.value(2));
        else if (w.value(0) == QLatin1String("entsperren"))
            GlbTaetigkeitsMgr().StdEntsperren(false, TTaetigkeit(w.value(1).toInt()), nullptr, 0);
        else
            return QStringLiteral("unbekannt");
        return QStringLiteral("ok");
    });
}

class ZVListeFenster : public ZahlungsvorschlagFenster {
protected:
    void TearDown() override
    {
        ZweiterPlatzBeenden(platz);
        ZahlungsvorschlagFenster::TearDown();
    }
    // Another workstation on the same client works on this kind of runs.
    void fremdeTaetigkeit(TTaetigkeit art, const QString& text)
    {
        ASSERT_TRUE(ZweiterPlatzStarten(platz, QStringLiteral("ZVListePlatz.*"), QStringLiteral("QK_ZV_ORDNER"), dbMandant->fLocation));
        ASSERT_EQ(ZweiterPlatzBefehl(*platz, QStringLiteral("sperren:%1:%2").arg(int(art)).arg(text)), QStringLiteral("ok"));
    }
    void fremdeTaetigkeitBeenden(TTaetigkeit art)
    {
        ASSERT_EQ(ZweiterPlatzBefehl(*platz, QStringLiteral("entsperren:%1").arg(int(art))), QStringLiteral("ok"));
    }
    static bool gehalten(TTaetigkeit art) { return GlbTaetigkeitsMgr().GehaltenerRec(false, art, 0, 0) != nullptr; }
    static Currency summe(int32_t lauf)
    {
        TZahlungsverkehr zv;
        EXPECT_TRUE(OPLiesID(zv, lauf));
        return zv.LSummeZahlung();
    }
    // The stored totals of the run cleared, as a change of its lines leaves them.
    void summeLoeschen(int32_t lauf)
    {
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, lauf));
        zv.fSummeZahlung_1 = zv.fSummeZahlung_2 = Currency();
        gebucht([&] { zv.GetPB()->Update(); });
        ASSERT_EQ(summe(lauf), Currency());
    }
    void status(int32_t lauf, TZahlungstatus s)
    {
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, lauf));
        zv.SStatus_Nr(s);
        gebucht([&] { zv.GetPB()->Update(); });
    }
    std::unique_ptr<QProcess> platz;
};

TEST_F(ZVListeFenster, TheEditorHoldsItsKindOfRunsUnderTheUsersNameUntilItCloses)
{
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(gehalten(taZahlung));
    const QString name = FibuInfo && FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->LAnmeldename().trimmed() : QString();
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        TTaetigkeitRecPtr r = GlbTaetigkeitsMgr().GehaltenerRec(false, taZahlung, 0, 0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->LAny_Text(), name);
        // Other kinds stay free.
        EXPECT_FALSE(gehalten(taEinziehung));
        EXPECT_FALSE(gehalten(taMahnung));
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(gehalten(taZahlung));

    // A reset of an issued run releases the kind again.
    const int32_t lauf = neuerLauf(fensterTag(3, 10));
    hinzufuegen(lauf, rechnung("R1", "100", fensterTag(2, 1)));
    status(lauf, zsErledigt);
    b->Fuellen();
    taste(b->nbZuruecksetzen, Qt::Key_Space);
    EXPECT_EQ(spalte(b->lvData, 4), QStringList {QStringLiteral("Vorschlag")});
    EXPECT_FALSE(gehalten(taZahlung));
}

TEST_F(ZVListeFenster, AnotherUsersWorkOnTheKindStopsItsCommandsAndLeavesItsTotalsAlone)
{
    const int32_t lauf = neuerLauf(fensterTag(3, 10));
    hinzufuegen(lauf, rechnung("R1", "100", fensterTag(2, 1)));
    ZVLauf::RecalcZVSumme(lauf);
    const Currency richtig = summe(lauf);
    ASSERT_NE(richtig, Currency());
    summeLoeschen(lauf);
    fremdeTaetigkeit(taZahlung, QStringLiteral("HUBER"));

    // The list opens and shows the run, but its totals are not recomputed.
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(summe(lauf), Currency());

    // New, change, delete and the run commands name the other user and do nothing.
    const QString meldung = QStringLiteral("Folgender Benutzer ist gerade aktiv: \r\nHUBER");
    status(lauf, zsErledigt);
    b->Fuellen();
    const QStringList erledigt = spalte(b->lvData, 4);
    std::vector<TListenBefehl> befehle = grundbefehle(b);
    befehle.push_back({"Auf Vorschlag zurücksetzen", [b] { taste(b->nbZuruecksetzen, Qt::Key_Space); }});
    for (const TListenBefehl& f : befehle) {
        SCOPED_TRACE(f.was);
        ui.services.ExpectMessage(meldung, mrOk);
        f.tun();
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
        EXPECT_EQ(spalte(b->lvData, 4), erledigt);
        EXPECT_FALSE(gehalten(taZahlung));
    }

    // Once the other user is done, the next recomputation of the open lists (as the clearing
    // window asks for after its check of inactive proposals) takes the run.
    fremdeTaetigkeitBeenden(taZahlung);
    ASSERT_TRUE(OPAusgleichZahllaeufeAktualisieren);
    OPAusgleichZahllaeufeAktualisieren();
    EXPECT_EQ(summe(lauf), richtig);
}

TEST_F(ZVListeFenster, TheOrdersListTheRunsByStatusOrByDateAndPostingLeavesTheProposalsOut)
{
    const int32_t a = neuerLauf(fensterTag(3, 1)), b1 = neuerLauf(fensterTag(3, 20)), c = neuerLauf(fensterTag(3, 10)),
                  d = neuerLauf(fensterTag(3, 5));
    status(b1, zsErledigt);
    status(d, zsGedruckt);
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    const auto ids = [b] {
        std::vector<int32_t> r;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            r.push_back(b->lvData->topLevelItem(i)->data(0, Qt::UserRole).toInt());
        return r;
    };
    EXPECT_EQ(b->cbSortierung->currentText(), QStringLiteral("Vorschläge nach Datum"));
    const struct {
        const char* ordnung;
        bool buchung;
        std::vector<int32_t> laeufe;
    } faelle[] = {
        {"Vorschläge", false, {c, a, b1, d}},
        {"Vorschläge nach Datum", false, {b1, c, d, a}},
        {"Alle", false, {b1, c, d, a}},
        // From the booking window only issued runs are paid.
        {"Vorschläge", true, {b1, d}},
        {"Vorschläge nach Datum", true, {b1, c, d, a}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.ordnung) + (f.buchung ? " booking" : ""));
        b->SBuchungsModus(f.buchung);
        const int ziel = b->cbSortierung->findText(QString::fromUtf8(f.ordnung));
        ASSERT_GE(ziel, 0);
        taste(b->cbSortierung, Qt::Key_Home);
        for (int i = 0; i < ziel; ++i)
            taste(b->cbSortierung, Qt::Key_Down);
        EXPECT_EQ(b->cbSortierung->currentText(), QString::fromUtf8(f.ordnung));
        EXPECT_EQ(ids(), f.laeufe);
    }
}

TEST_F(ZVListeFenster, AfterOtherWindowsChangedTheTotalsTheOpenDunningListsShowThemAgain)
{
    const int32_t mahnlauf = neuerLauf(fensterTag(3, 10), zvMahnung, zzOhne), zahllauf = neuerLauf(fensterTag(3, 10));
    TfmZahlungsverkehrB* mahnung = menue("miAuswertungenKundenMahnwesen");
    TfmZahlungsverkehrB* zahlung = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(mahnung, nullptr);
    ASSERT_NE(zahlung, nullptr);
    ASSERT_EQ(spalte(mahnung->lvData, 3), QStringList {zahl("0")});
    ASSERT_EQ(spalte(zahlung->lvData, 6), QStringList {zahl("0")});
    for (const int32_t lauf : {mahnlauf, zahllauf}) {
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, lauf));
        zv.SSummeZahlung(C("-123.45"));
        gebucht([&] { zv.GetPB()->Update(); });
    }
    // The dunning lists only: the payment list shows its totals when it is filled next.
    ZVLauf::MahnlistenNeuZeichnen();
    EXPECT_EQ(spalte(mahnung->lvData, 3), QStringList {zahl("-123.45")});
    EXPECT_EQ(spalte(zahlung->lvData, 6), QStringList {zahl("0")});
}

} // namespace
