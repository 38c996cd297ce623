// The fixed-asset windows as the user meets them: the list opened by the main menu's command,
// a new asset entered by keys, previewed, applied and saved, a year opened and cancelled, a part
// of the asset disposed of, the depreciation of the year posted by the engine's run.

#include "app/assets/tests/AfaFixture.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"
#include "app/assets/forms/tests/AfaWarten.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaListe.h"
#include "app/assets/forms/FAfaEinstellungenD.h"
#include "app/assets/forms/FAnlagegutB2.h"
#include "app/assets/forms/FAnlagegutBuchen.h"
#include "app/assets/forms/FAnlagegutbewegungD.h"
#include "app/assets/forms/FSubventionD.h"
#include "app/assets/forms/FTeilwertabgangD2.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/BetragEingabe.h"
#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/FormStates.h"
#include "base/forms/UiServices.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Answers for the yes/no questions that a test scripts through ExpectMessage. The message texts
// they go with are given in full at the place of use, so the two constants carry no meaning beyond
// yes and no.
constexpr int kJa = mrYes;
constexpr int kNein = mrNo;

void aktiv(QWidget* w) { afaAktiv(w); }
void taste(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { afaTaste(w, key, mods); }

void tippen(QLineEdit* e, const QString& text) { afaTippen(e, text); }

void datumTippen(TMkDateEdit* e, const QString& ddmmyyyy) { afaDatumTippen(e, ddmmyyyy); }



} // namespace

// The tests here follow one pattern: the dialog or message an input will raise is registered with
// ExpectModal or ExpectMessage before that input is sent, since the input does not return until
// the dialog is gone. A question registered as the last statement of an oeffnen or neuesAnlagegut
// callback answers the window's closing, which comes after the callback has returned.
class AnlagegutFenster : public AfaAnlagenFensterFixture {
protected:
    // Master data and depreciation parameters of a machine bought on 15.03.2023 for 10,000,
    // entered by keys: five years linear give 20 %.
    static void maschineEingeben(TfmAnlagegutBuchen* d, const char* konto = "0400")
    {
        // Works only on a window that has just opened for a new asset: code and inventory number
        // still stand at AUTO and the master data page is in front. The real code is drawn when
        // the asset is written.
        EXPECT_EQ(d->edCode->text(), QStringLiteral("AUTO"));
        EXPECT_EQ(d->edInventarNr->text(), QStringLiteral("AUTO"));
        EXPECT_EQ(d->pcAll->currentWidget(), d->tsStammdaten);
        tippen(d->edSachkontoNr, QString::fromLatin1(konto));
        tippen(d->edBezeichnung1, QStringLiteral("Drehbank"));
        // The date is typed as eight digits without separators, day first, so 15032023 becomes 15
        // March 2023.
        datumTippen(d->edAnschaffungsdatum, QStringLiteral("15032023"));
        EXPECT_EQ(d->edInbetriebnahmedatum->GetAsDateTime(), datum(2023, 3, 15)) << "the date put into service follows";
        // Value and useful life are entered on the other page, so it is brought to the front
        // before the keys are sent. Nothing typed here is applied: the caller still has to apply
        // or save before the preview or a record shows it.
        d->pcAll->setCurrentWidget(d->tsBewegungen);
        tippen(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert), QStringLiteral("10000"));
        tippen(d->edGesamtNutzungsdauer, QStringLiteral("5"));
        // 100 divided by 5 years gives the 20 % expected here; the field is filled by the window
        // and not typed by the test.
        EXPECT_EQ(d->edGesamtAbschreibungsProzentsatz->GetAsCurrency(), C("20")) << "the percentage follows the useful life";
        EXPECT_TRUE(d->rbLinear->isChecked());
    }

    // The asset saved by the window.
    int32_t gespeichertesAnlagegut(int code)
    {
        TAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        // The walk ends at the first status other than 0, so an empty table or a code that no
        // asset carries simply runs the loop out.
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.fCode == code)
                return a.fID;
        // 0 stands for "not found"; callers compare the result with 0 before they read a record by
        // it.
        return 0;
    }
};

TEST_F(AnlagegutFenster, AnEmptyRegisterWithoutStartDateAsksForItAndAddsNothing)
{
    // The empty start date is what makes the list ask for the settings first. It is set on the
    // client's shared settings object, the same one from which the stored date is read back
    // further down.
    MandantDivEinstellung->SAFA_StartDatum(TDateTime(NullDateTime));
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    // Cancelling the settings adds nothing.
    ui.services.ExpectMessage(QStringLiteral("Sie müssen das AfA-Berechnungsstartdatum eingeben!"), mrOk);
    // Escape leaves the settings without a date. The asset's window is not registered for this
    // first attempt, so it must not open; the row count then confirms that nothing was written.
    ui.services.ExpectModal(QStringLiteral("fmAfaEinstellungenD"),
                            [](TFormBase* f) { taste(qobject_cast<TfmAfaEinstellungenD*>(f)->edStartDatum, Qt::Key_Escape); });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(zeilen<TAnlagegut>(), 0);

    // The start date entered in the settings, the asset's window opens.
    ui.services.ExpectMessage(QStringLiteral("Sie müssen das AfA-Berechnungsstartdatum eingeben!"), mrOk);
    // Three steps hang on the single Insert key below: the message, the settings and then the
    // asset's window. They are registered in the order in which they appear, before the key is
    // sent.
    ui.services.ExpectModal(QStringLiteral("fmAfaEinstellungenD"), [](TFormBase* f) {
        auto* e = qobject_cast<TfmAfaEinstellungenD*>(f);
        ASSERT_NE(e, nullptr);
        datumTippen(e->edStartDatum, QStringLiteral("01012023"));
        QTest::mouseClick(e->nbOK, Qt::LeftButton);
    });
    // The asset's window is left by Escape without a question being registered, so a question
    // about saving would show up as an unexpected message.
    ui.services.ExpectModal(QStringLiteral("fmAnlagegutBuchen"),
                            [](TFormBase* f) { taste(qobject_cast<TfmAnlagegutBuchen*>(f)->edSachkontoNr, Qt::Key_Escape); });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(MandantDivEinstellung->LAFA_StartDatum(), datum(2023, 1, 1)) << "the settings stored the start date";
    EXPECT_EQ(zeilen<TAnlagegut>(), 0) << "closing an untouched new asset asks nothing and stores nothing";

    // With a start date the user is reminded to check it, then enters the asset.
    neuesAnlagegut(b, [](TfmAnlagegutBuchen* d) { taste(d->edSachkontoNr, Qt::Key_Escape); });
}

TEST_F(AnlagegutFenster, TheWindowKeepsItsTreeWidthAndSensiblePreviewColumnsForTheUser)
{
    // A user profile of its own, so that nothing stored before takes part; the list, which
    // stores into it when it closes, goes first.
    struct Profil {
        AfaMdiHost* host;
        // Captured while profil is being constructed, which is why the global pointer may be
        // redirected only after that. Taken later, it would hold the address of eigenes and the
        // destructor would put back a pointer to a destroyed object.
        TFormStates* vorher = PersistentFormStates;
        TFormStates eigenes;
        ~Profil()
        {
            // findChildren returns a list of its own, so deleting the windows while looping over
            // it does not disturb the loop. The global still points to eigenes at this moment, and
            // that is where the closing lists store their state.
            for (TFormBaseBrowse* b : host->findChildren<TFormBaseBrowse*>())
                delete b;
            // The destructor's body runs before the members are destroyed, so the global stops
            // pointing to eigenes while that object still exists. As a destructor it also runs
            // when an ASSERT leaves the test early.
            PersistentFormStates = vorher;
        }
    } profil {host};
    PersistentFormStates = &profil.eigenes;
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    std::vector<int> entwurf;
    neuesAnlagegut(b, [&](TfmAnlagegutBuchen* d) {
        // The widths before any change serve as the reference for the columns that the user leaves
        // alone and for the one whose stored width is rejected.
        for (int i = 0; i < 7; ++i)
            entwurf.push_back(d->lvVorschau->columnWidth(i));
        QList<int> teile = d->spUebersicht->sizes();
        ASSERT_EQ(teile.size(), 2);
        // The second pane takes up what the first one gives away, so the sum stays the same: 220
        // and 600, for example, become 170 and 650. The second pane has to be computed first,
        // because it needs the old width of the first.
        teile[1] += teile[0] - 170;
        teile[0] = 170;
        d->spUebersicht->setSizes(teile);
        // Widened by the user: within bounds, over 250, and spoilt at 300 or more.
        d->lvVorschau->setColumnWidth(0, 140);
        d->lvVorschau->setColumnWidth(1, 280);
        d->lvVorschau->setColumnWidth(2, 300);
        taste(d->edSachkontoNr, Qt::Key_Escape);
    });
    // An ASSERT inside the callback leaves only the callback, and the vector stays empty if the
    // callback never ran. The size is therefore checked here, before single elements are read
    // below.
    ASSERT_EQ(entwurf.size(), 7u);
    neuesAnlagegut(b, [&](TfmAnlagegutBuchen* d) {
        EXPECT_EQ(d->spUebersicht->sizes().value(0), 170) << "the tree keeps its width";
        // The three rules for a stored width, column by column: 140 comes back as it was, 280 is
        // cut to 250, and 300 is dropped in favour of the width the window had at first. Columns 3
        // to 6 were not touched and keep their first width.
        const int erwartet[] = {140, 250, entwurf[2], entwurf[3], entwurf[4], entwurf[5], entwurf[6]};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(d->lvVorschau->columnWidth(i), erwartet[i]) << "column " << i;
        taste(d->edSachkontoNr, Qt::Key_Escape);
    });
}

TEST_F(AnlagegutFenster, AClientWithASecondCurrencyPreviewsTheYearsInItOnRequest)
{
    // The lathe carries 10,000 in the book currency and 5,000 in the second one, which is the
    // ratio of 2 to 1 behind the amounts below.
    drehbankZweiWaehrungen();
    const AfaZweiteWaehrung zweite;
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    struct Fall {
        // The flag gleich replaces the name by an empty one, which stands for a client with one
        // currency; eu marks the currency as linked to the euro; angeboten is the expected result,
        // whether the preview offers to switch.
        const char *name, *bez;
        bool eu, gleich, angeboten;
    } faelle[] = {
        {"a second currency of its own", "CHF", false, false, true},
        {"one currency", "", false, true, false},
        {"a euro-linked second currency", "ATS", true, false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        zweite.setzen(f.gleich ? "" : f.bez, f.eu);
        oeffnen(b, [&](TfmAnlagegutBuchen* d) {
            EXPECT_EQ(d->cbAlternativWaehrung->isVisible(), f.angeboten);
            // Linear by book value, as the register wrote it, is no change: closing asks nothing.
            EXPECT_EQ(d->nbClose->text(), QStringLiteral("Schließen"));
            // Leaves only the callback. The window then closes without a question, as nothing was
            // changed, and the loop goes on with the next case.
            if (!f.angeboten)
                return;
            EXPECT_EQ(d->cbAlternativWaehrung->text(), QStringLiteral("CHF"));
            ASSERT_GE(d->lvVorschau->topLevelItemCount(), 1);
            // Reads columns 1 to 6 of the first year, so an index into the result is one lower
            // than the column: value(2) is the depreciation in column 3, value(3) the closing book
            // value, value(4) the acquisition value.
            const auto ersteZeile = [d] {
                QStringList t;
                for (int i = 1; i < 7; ++i)
                    t << d->lvVorschau->topLevelItem(0)->text(i);
                return t;
            };
            EXPECT_EQ(ersteZeile().value(2), BetragString(C("2000")));
            EXPECT_EQ(ersteZeile().value(4), BetragString(C("10000")));
            afaTaste(d->cbAlternativWaehrung, Qt::Key_Space);
            // 5,000 over 5 years gives 1,000, and 5,000 less 1,000 leaves the 4,000 checked next.
            // In the book currency the same row showed 2,000 of 10,000.
            EXPECT_EQ(ersteZeile().value(2), BetragString(C("1000"))) << "the year's depreciation in the second currency";
            EXPECT_EQ(ersteZeile().value(3), BetragString(C("4000")));
            EXPECT_EQ(ersteZeile().value(4), BetragString(C("5000")));
            afaTaste(d->cbAlternativWaehrung, Qt::Key_Space);
            EXPECT_EQ(ersteZeile().value(2), BetragString(C("2000"))) << "and back in the book currency";
            // Read from the record behind the window and not from the display, to show that
            // switching back and forth converted what is seen but left the stored amount alone.
            EXPECT_EQ(Currency(d->AfaManager()->HauptKategorie()->AnlagegutKategorie()->fAnschaffungswert_2), C("5000"))
                << "showing another currency changes nothing";
        });
    }
}

TEST_F(AnlagegutFenster, AClientWithASecondCurrencyEntersEachAmountInBothLines)
{
    drehbankZweiWaehrungen();
    const AfaZweiteWaehrung zweite;
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    // The five amount fields of the window, which have to show or hide their second line together.
    // An amount field added to the window belongs in this list as well, or the two loops below
    // pass it by.
    const auto eintraege = [](TfmAnlagegutBuchen* d) {
        return std::vector<TBetragEingabeComp*> {d->beAnschaffungswert, d->beVersicherungswert, d->beSteuerbeguenstigung,
                                                 d->beFbIGBetrag, d->beBuchwertanfang};
    };
    // With one currency every amount has its book line only.
    zweite.setzen("", false);
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        for (TBetragEingabeComp* be : eintraege(d)) {
            SCOPED_TRACE(be->objectName().toStdString());
            EXPECT_TRUE(TfmAnlagegutBuchen::ZweiteZeile(be)->isHidden());
        }
    });
    // With a second currency, even a euro-linked one, each amount shows its stored value in it.
    zweite.setzen("ATS", true);
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        for (TBetragEingabeComp* be : eintraege(d)) {
            SCOPED_TRACE(be->objectName().toStdString());
            EXPECT_FALSE(TfmAnlagegutBuchen::ZweiteZeile(be)->isHidden());
            EXPECT_TRUE(be->betragEingabeForm()->edKurs->isHidden()) << "the rate is the window's own hidden one";
        }
        // The value comes from the record, where it was stored as 5,000; nothing has been typed in
        // this window.
        EXPECT_EQ(TfmAnlagegutBuchen::ZweiteZeile(d->beAnschaffungswert)->GetAsCurrency(), C("5000"));
    });
    // The currency is changed between two windows and not while one is open, so each window reads
    // the setting when it opens.
    zweite.setzen("CHF", false);
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        TCustomNumericEdit* wert1 = TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert);
        TCustomNumericEdit* wert2 = TfmAnlagegutBuchen::ZweiteZeile(d->beAnschaffungswert);
        EXPECT_EQ(wert1->GetAsCurrency(), C("10000"));
        EXPECT_EQ(wert2->GetAsCurrency(), C("5000"));
        // Either line typed, the other follows at the second currency's rate.
        tippen(wert2, QStringLiteral("6000"));
        // The stored 10,000 and 5,000 give a rate of 2, so 6,000 becomes 12,000, and the 8,000
        // typed next becomes 4,000. These last amounts, 8,000 and 4,000, are the basis for the tax
        // relief below.
        EXPECT_EQ(wert1->GetAsCurrency(), C("12000"));
        tippen(wert1, QStringLiteral("8000"));
        EXPECT_EQ(wert2->GetAsCurrency(), C("4000"));
        // The tax relief is its share of both values.
        d->pcOptionen->setCurrentWidget(d->tsSteuerbeguenstigung);
        // 10 % is taken of each value by itself: 800 of 8,000 and 400 of 4,000. If the acquisition
        // value typed above is changed, these two figures change with it.
        tippen(d->edSteuerBegProzent, QStringLiteral("10"));
        EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beSteuerbeguenstigung)->GetAsCurrency(), C("800"));
        EXPECT_EQ(TfmAnlagegutBuchen::ZweiteZeile(d->beSteuerbeguenstigung)->GetAsCurrency(), C("400"));
        d->pcAll->setCurrentWidget(d->tsZusatzdaten);
        tippen(TfmAnlagegutBuchen::ZweiteZeile(d->beVersicherungswert), QStringLiteral("7000"));
        // Typed in the second line, so the book line is the one that follows: 7,000 times 2.
        EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beVersicherungswert)->GetAsCurrency(), C("14000"));
        // The fields reach the records of the window's manager only when they are applied. Reading
        // the records before this key would still give the old amounts.
        taste(d->nbUebernehmen, Qt::Key_Space);
        TAnlagegutKateg& r = *d->AfaManager()->HauptKategorie()->AnlagegutKategorie();
        EXPECT_EQ(Currency(r.fAnschaffungswert_1), C("8000"));
        EXPECT_EQ(Currency(r.fAnschaffungswert_2), C("4000"));
        EXPECT_EQ(Currency(r.fSteuerbeg_1), C("800"));
        EXPECT_EQ(Currency(r.fSteuerbeg_2), C("400"));
        EXPECT_EQ(Currency(d->AfaManager()->Anlagegut()->fVersicherungswert_1), C("14000"));
        EXPECT_EQ(Currency(d->AfaManager()->Anlagegut()->fVersicherungswert_2), C("7000"));
        // Applied changes count as unsaved until the asset is written, so closing asks. No leaves
        // the register as it was.
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
    });
}

TEST_F(AnlagegutFenster, TheDisposalSubsidyAndReserveDialogsTakeTheSecondCurrencyAtItsRate)
{
    // The one-currency client's machine holds its value twice alike; the lathe 5,000 in CHF.
    neu({"10000", datum(2023, 1, 10), datum(2023, 1, 10), aaLinear, "5"})->WriteToDB(true);
    drehbankZweiWaehrungen();
    const AfaZweiteWaehrung zweite;
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    struct Fall {
        const char *name, *bez, *anlage;
        int zeile;
        // The second parts of the 10,000 asset value, of 4,000, 3,500, 1,000 and 300 typed.
        // and of 3,000 proceeds typed later.
        const char *gesamt2, *betrag2, *erloes2, *subvention2, *ruecklage2, *erloes2Neu;
    } faelle[] = {
        {"one currency", "", "Maschine", 0, "10000", "4000", "3500", "1000", "300", nullptr},
        {"a second currency of its own", "CHF", "Drehbank", 1, "5000", "2000", "1750", "500", "150", "1500"},
    };
    // Tells whether an amount control shows only its book line. It asks for the hidden flag of the
    // second line, which says nothing about whether the surrounding window is visible.
    const auto einzeilig = [](TBetragEingabeComp* be) { return be->betragEingabeForm()->edSecondLine->isHidden(); };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        zweite.setzen(f.bez, false);
        oeffnen(b, [&](TfmAnlagegutBuchen* d) {
            EXPECT_EQ(d->AfaManager()->Anlagegut()->LBezeichnung1().trimmed(), QString::fromLatin1(f.anlage));
            ui.services.ExpectModal(QStringLiteral("fmTeilwertabgangD2"), [&](TFormBase* form) {
                auto* t = qobject_cast<TfmTeilwertabgangD2*>(form);
                ASSERT_NE(t, nullptr);
                // An empty currency name makes the condition true, so one line is expected for the
                // first case and two for the second.
                EXPECT_EQ(einzeilig(t->bkBetrag), !*f.bez) << "the amount has a line for a second currency";
                EXPECT_TRUE(einzeilig(t->bkErloes)) << "the proceeds have their book line only";
                datumTippen(t->edDatum, QStringLiteral("20032024"));
                // The total disposal takes the whole value in both currencies as stored.
                EXPECT_EQ(t->beBetrag->GetAsCurrency(), C("10000"));
                // Typing into a field would convert at the rate; a total disposal does no
                // conversion but takes both stored values. The amounts are read before the choice
                // of a partial disposal below makes the field open to typing.
                EXPECT_EQ(t->bkBetrag->Betrag().InternBetragEuro(), C(f.gesamt2));
                QTest::mouseClick(t->rbTeilwertabgang, Qt::LeftButton);
                tippen(t->beBetrag, QStringLiteral("4000"));
                tippen(t->beErloes, QStringLiteral("3500"));
                QTest::mouseClick(t->nbOk, Qt::LeftButton);
            });
            taste(d->bnAbgang, Qt::Key_Space);
            ui.services.ExpectModal(QStringLiteral("fmSubventionD"), [&](TFormBase* form) {
                auto* s = qobject_cast<TfmSubventionD*>(form);
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(einzeilig(s->bkBetrag), !*f.bez);
                datumTippen(s->edDatum, QStringLiteral("10012023"));
                tippen(s->beBetrag, QStringLiteral("1000"));
                QTest::mouseClick(s->nbOK, Qt::LeftButton);
            });
            d->miNeueSubvention->trigger();
            ui.services.ExpectModal(QStringLiteral("fmStilleRuecklageD"), [&](TFormBase* form) {
                auto* r = qobject_cast<TfmStilleRuecklageD*>(form);
                ASSERT_NE(r, nullptr);
                EXPECT_EQ(einzeilig(r->bkBetrag), !*f.bez);
                // Without a second currency the second line is hidden and cannot be typed into, so
                // only the lathe takes the way from the second line to the first: 150 becomes 300.
                // Both branches end with the same book amount, which lets the checks below serve
                // both cases.
                if (*f.bez) {
                    // Typed in the second currency, the book line follows.
                    tippen(r->bkBetrag->betragEingabeForm()->edSecondLine, QStringLiteral("150"));
                    EXPECT_EQ(r->beBetrag->GetAsCurrency(), C("300"));
                } else {
                    tippen(r->beBetrag, QStringLiteral("300"));
                }
                QTest::mouseClick(r->nbOK, Qt::LeftButton);
            });
            d->miNeueStilleRuecklage->trigger();
            // The three dialogs have only changed the manager in memory, and the checks read its
            // lists. Nothing is in the tables yet, and the answer No at the end keeps it that way.
            TAfaAnlagegutKategMgr* k = d->AfaManager()->HauptKategorie();
            ASSERT_EQ(k->TeilwertabgangListe().size(), 1u);
            TTeilwertAbgang& t = *k->TeilwertabgangListe().front()->Record();
            EXPECT_EQ(Currency(t.fBetrag_1), C("4000"));
            EXPECT_EQ(Currency(t.fBetrag_2), C(f.betrag2));
            EXPECT_EQ(Currency(t.fErloes_1), C("3500"));
            EXPECT_EQ(Currency(t.fErloes_2), C(f.erloes2));
            ASSERT_EQ(k->SubventionListe().size(), 1u);
            EXPECT_EQ(Currency(k->SubventionListe().front()->Record()->fBetrag_1), C("1000"));
            EXPECT_EQ(Currency(k->SubventionListe().front()->Record()->fBetrag_2), C(f.subvention2));
            ASSERT_EQ(k->StilleRueckListe().size(), 1u);
            EXPECT_EQ(Currency(k->StilleRueckListe().front()->Record()->fBetrag_1), C("300"));
            EXPECT_EQ(Currency(k->StilleRueckListe().front()->Record()->fBetrag_2), C(f.ruecklage2));
            // The first case ends here, with the question that its three new entries raise on
            // closing. The rest needs a second amount that differs from the converted one, which a
            // single currency cannot have.
            if (!*f.bez) {
                ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
                return;
            }
            // A second part of its own (taken at another rate) stays while its amount is left as it is.
            TTeilwertAbgang eigen;
            // A copy of the disposal in which only the second part is altered. 2,100 is chosen
            // because the rate of 2 would give 2,000 for 4,000, so a conversion made by mistake
            // can be told from the value kept.
            eigen.Init();
            eigen.Assign(&t);
            eigen.fBetrag_2 = C("2100");
            k->TeilwertabgangListe().front()->SRecord(&eigen);
            ui.services.ExpectModal(QStringLiteral("fmTeilwertabgangD2"), [&](TFormBase* form) {
                auto* a = qobject_cast<TfmTeilwertabgangD2*>(form);
                ASSERT_NE(a, nullptr);
                EXPECT_EQ(a->beBetrag->GetAsCurrency(), C("4000"));
                // Tab passes through the amount without changing it. A dialog that converted on
                // leaving the field would turn 2,100 back into 2,000 at this step. The proceeds
                // are really typed, so their second part is converted anew: 3,000 gives 1,500.
                taste(a->beBetrag, Qt::Key_Tab);
                tippen(a->beErloes, QStringLiteral("3000"));
                QTest::mouseClick(a->nbOk, Qt::LeftButton);
            });
            // The tree hangs the category below the asset, and the disposal, the subsidy and the
            // reserve below the category. The disposal is expected as the first of the three, and
            // the count is checked before its node is used.
            QTreeWidgetItem* kn = d->tvUebersicht->topLevelItem(0)->child(0);
            ASSERT_NE(kn, nullptr);
            ASSERT_GE(kn->childCount(), 3);
            d->tvUebersicht->setCurrentItem(kn->child(0));
            taste(d->tvUebersicht, Qt::Key_Return);
            // Fetched from the list again, because the reference taken earlier belongs to the
            // record as it was before SRecord and the dialog.
            const TTeilwertAbgang& g = *k->TeilwertabgangListe().front()->Record();
            EXPECT_EQ(Currency(g.fBetrag_2), C("2100"));
            EXPECT_EQ(Currency(g.fErloes_1), C("3000"));
            EXPECT_EQ(Currency(g.fErloes_2), C(f.erloes2Neu));
            ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
        }, f.zeile);
    }
}

TEST_F(AnlagegutFenster, ANewAssetPreviewsItsYearsBeforeItIsSavedAndTheListShowsTheYear)
{
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    neuesAnlagegut(b, [this](TfmAnlagegutBuchen* d) {
        maschineEingeben(d);
        EXPECT_EQ(d->nbClose->text(), QStringLiteral("Abbrechen")) << "closing would lose what was typed";
        // Typing alone does not fill the preview; it stays empty until the entries are applied
        // with the next key.
        EXPECT_EQ(d->lvVorschau->topLevelItemCount(), 0);
        taste(d->nbUebernehmen, Qt::Key_Space);
        EXPECT_EQ(TfmAnlagegutBuchen::ErsteZeile(d->beVersicherungswert)->GetAsCurrency(), C("10000")) << "a new asset is insured for what it cost";
        // 2,000 a year; the years after the last fiscal year are projected.
        ASSERT_GE(d->lvVorschau->topLevelItemCount(), 5);
        // The columns are the year's end, opening book value, addition, depreciation, closing book
        // value, acquisition value and disposal. Bought in March, the machine takes the full 2,000
        // in its first year, leaving 8,000. A zero is shown as a dash here.
        EXPECT_EQ(afaZeile(d->lvVorschau, 0), (QStringList {"- 31.12.2023", "-", QStringLiteral("+") + afaBetrag("10000"), afaBetrag("2000"), afaBetrag("8000"), afaBetrag("10000"), "-"}));
        EXPECT_EQ(afaZeile(d->lvVorschau, 1), (QStringList {"- 31.12.2024", afaBetrag("8000"), "-", afaBetrag("2000"), afaBetrag("6000"), "-", "-"}));
        // The fifth and last year opens with 2,000, takes 2,000 and closes at nothing: 10,000 less
        // five times 2,000.
        EXPECT_EQ(afaZeile(d->lvVorschau, 4), (QStringList {"- 31.12.2027", afaBetrag("2000"), "-", afaBetrag("2000"), "-", "-", "-"}));
        EXPECT_EQ(zeilen<TAnlagegut>(), 0) << "the preview writes nothing";
        EXPECT_EQ(d->tvUebersicht->topLevelItem(0)->childCount(), 1) << "the main category below the asset";
        // F12 saves; the window then takes the next new asset.
        taste(d->lvVorschau, Qt::Key_F12);
        EXPECT_EQ(zeilen<TAnlagegut>(), 1);
        // AUTO shows that the window has moved on to a fresh asset after the save, so the Escape
        // that follows closes it without a question.
        EXPECT_EQ(d->edCode->text(), QStringLiteral("AUTO"));
        taste(d->lvVorschau, Qt::Key_Escape);
    });
    // Looked up by code, since the window is gone and the test has no other handle on the new
    // record. Code 1 is the first one given in an empty register.
    const int32_t id = gespeichertesAnlagegut(1);
    ASSERT_NE(id, 0) << "the saved asset drew the first code";
    TAnlagegut a;
    a.SetKeyID(id);
    a.GetPB()->Curr();
    EXPECT_FALSE(a.LInventarnummer().trimmed().isEmpty()) << "the inventory number was composed on writing";
    EXPECT_EQ(Currency(a.fVersicherungswert_1), C("10000")) << "a new asset is insured for what it cost";
    // The preview had at least five rows, the table has three: projected years are computed for
    // display and never become records.
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 3) << "the real years only";
    // The list is read again explicitly before its rows are compared.
    b->RefreshDataFirst();
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(afaZeile(b->lvData, 0).mid(0, 8),
              (QStringList {"0400", "1", "", "Drehbank", "15.03.2023", afaBetrag("10000"), afaBetrag("2000"), afaBetrag("6000")}));
}

TEST_F(AnlagegutFenster, TheQuickFilterKeepsTheAssetsWhoseTextsContainIt)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    m->Anlagegut()->SSeriennummer(QStringLiteral("SN-4711"));
    m->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->bnQuickFilter->isEnabled());
    // The characters are sent without the helper on purpose: the text has to stand in the field
    // while the filter is not yet applied. Return applies it, and the button changes from
    // filtering to showing everything.
    b->edQuickFilter->setFocus();
    QTest::keyClicks(b->edQuickFilter, QStringLiteral("4712"));
    EXPECT_EQ(b->bnQuickFilter->text(), QStringLiteral("Filtern")) << "a typed text waits for the filter";
    taste(b->edQuickFilter, Qt::Key_Return);
    EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
    EXPECT_EQ(b->bnQuickFilter->text(), QStringLiteral("Alle"));
    // The helper leaves the text applied, as the list is filtered right after it without a Return
    // from the test.
    tippen(b->edQuickFilter, QStringLiteral("sn-47"));
    EXPECT_EQ(b->lvData->topLevelItemCount(), 1) << "the serial number matches in any case";
    QTest::mouseClick(b->bnQuickFilter, Qt::LeftButton);
    EXPECT_TRUE(b->edQuickFilter->text().isEmpty());
    EXPECT_EQ(b->lvData->topLevelItemCount(), 1);

    // A text only an additional investment carries finds its main asset while they count.
    const int32_t haupt = m->Anlagegut()->fID;
    // An investment is a record of its own that points to its main asset by ID and carries a
    // running number. Only this record has the text ANBAU-9, so a hit on the one row of the list
    // has to come through the investment.
    anlage(7, [haupt](TAnlagegut& z) {
        z.fZusatzinvestition = true;
        z.fHauptanlagegut_ID = haupt;
        z.fZusatzinv_Nummer = 1;
        z.SSeriennummer(QStringLiteral("ANBAU-9"));
    });
    tippen(b->edQuickFilter, QStringLiteral("anbau"));
    EXPECT_EQ(b->lvData->topLevelItemCount(), 1);
    // With the box cleared the investments no longer count for the search. The filter text has not
    // changed, yet the row disappears, so the box applies the filter again by itself.
    taste(b->cbZusatzinv, Qt::Key_Space);
    EXPECT_FALSE(b->cbZusatzinv->isChecked());
    EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
}

TEST_F(AnlagegutFenster, AnAccountOrAMainAssetGivenToTheListKeepsOnlyItsAssetsOrInvestments)
{
    const int32_t zweitesKonto = sachkonto("0500");
    beispielRegister(zweitesKonto);
    // The press and the shelf each get an additional investment.
    const auto ausbauen = [this](const QString& name, const QString& zusatzName) {
        TAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        // Stays 0 when no asset has that name. Otherwise the last match would win, so the names in
        // the example register have to be unique for this to be reliable.
        int32_t id = 0;
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.LBezeichnung1().trimmed() == name)
                id = a.fID;
        // EXPECT and not ASSERT, because the lambda returns a value and the fatal form can only be
        // used where the return type is void.
        EXPECT_NE(id, 0) << name.toStdString();
        // After the walk the record no longer holds the asset that was found, so it is read again
        // by its ID before the manager takes it over.
        a.SetKeyID(id);
        a.GetPB()->Curr();
        TAfaManager m;
        m.SetAnlagegut(&a);
        zusatz(m, datum(2024, 4, 2), "600", "4")->Anlagegut()->SBezeichnung1(zusatzName);
        m.WriteToDB(true);
        return id;
    };
    const int32_t presse = ausbauen(QStringLiteral("Presse"), QStringLiteral("Anbau"));
    ausbauen(QStringLiteral("Regal"), QStringLiteral("Regalboden"));
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    // Refreshes the list and returns the names sorted, so that the comparisons do not depend on
    // the index the list happens to be using. The names are trimmed because the fields may be
    // padded.
    const auto namen = [b] {
        b->RefreshDataFirst();
        QStringList n;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            n << b->lvData->topLevelItem(i)->text(3).trimmed();
        n.sort();
        return n;
    };
    const QStringList alle = namen();
    // The baseline has to contain both names. Without this check a filter that shows only the
    // shelf would prove nothing if the press had never been listed.
    ASSERT_TRUE(alle.contains(QStringLiteral("Regal")) && alle.contains(QStringLiteral("Presse"))) << alle.join(u',').toStdString();
    TSachkonto konto;
    konto.SetKeyID(zweitesKonto);
    konto.GetPB()->Curr();
    b->SetFuerSachkonto(&konto);
    EXPECT_EQ(namen(), QStringList {QStringLiteral("Regal")});
    // The first restriction is taken away before the second is set, so the result below depends on
    // the main asset alone.
    b->SetFuerSachkonto(nullptr);
    TAnlagegut haupt;
    haupt.SetKeyID(presse);
    haupt.GetPB()->Curr();
    // Additional investments are listed by their own index (the account index leaves them
    // out), which an opener asking for them chooses.
    b->SetFuerAnlagegut(&haupt);
    b->SetKeyNo(2);
    EXPECT_EQ(namen(), QStringList {QStringLiteral("Anbau")});
    b->SetFuerAnlagegut(nullptr);
    // Both the restriction and the index are put back. The index needs its own step, as removing
    // the main asset is not shown to change it, and the final comparison with the full list
    // depends on both.
    b->SetKeyNo(1);
    EXPECT_EQ(namen(), alle);
}

TEST_F(AnlagegutFenster, ClosingWithAFailingSaveKeepsTheWindowOpenWithItsData)
{
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    neuesAnlagegut(b, [this](TfmAnlagegutBuchen* d) {
        tippen(d->edBezeichnung1, QStringLiteral("Stapler"));
        // Yes to the question: the save fails for the missing account, the window stays.
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDYES);
        ui.services.ExpectMessage(QStringLiteral("Bitte ein Sachkonto eingeben!"), mrOk);
        taste(d->edBezeichnung1, Qt::Key_Escape);
        EXPECT_EQ(d->ModalResult(), mrNone) << "the window stays open";
        EXPECT_EQ(d->edBezeichnung1->text(), QStringLiteral("Stapler"));
        // Cancel keeps it too; No closes without saving.
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDCANCEL);
        taste(d->edBezeichnung1, Qt::Key_Escape);
        EXPECT_EQ(d->ModalResult(), mrNone);
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
        taste(d->edBezeichnung1, Qt::Key_Escape);
        // Of the three answers only No ends the window, with the result of a cancelled dialog. Yes
        // with a failing save and Cancel both left the result at mrNone.
        EXPECT_EQ(d->ModalResult(), mrCancel);
    });
    EXPECT_EQ(zeilen<TAnlagegut>(), 0);
}

// The second category of an open asset is removed (its task runs as the category list's delete
// queued it): saving says so and writes nothing; the asset opened again saves without it.
TEST_F(AnlagegutFenster, AnAssetWhoseCategoryWasRemovedWhileItWasOpenSaysSoAndWritesNothing)
{
    // The second category has to exist before AlleKategorienAnlegen runs, which then gives the
    // asset one part for each: the two counted below.
    const auto steuer = steuerKategorie();
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    m->Anlagegut()->SBezeichnung1(QStringLiteral("Presse"));
    m->AlleKategorienAnlegen();
    m->WriteToDB(true);
    ASSERT_EQ(m->AnlagegutKategCount(), 2);
    const int32_t haupt = MandantDivEinstellung->LAFA_Kategorie_ID();
    // A snapshot of what the main category holds. It is compared again after the refused save, to
    // show that no part of the asset was written before the save was stopped.
    const auto hauptBestand = kategorieBestand().at(haupt);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        // Takes the category away behind the back of the open window, whose manager still holds
        // both parts in memory.
        AfaKategorieLoeschen({QString::number(steuer->fID)});
        ASSERT_EQ(kategorieBestand().count(steuer->fID), 0u) << "the category went with its records";
        d->pcAll->setCurrentWidget(d->tsStammdaten);
        // A change is needed so that there is something to save. The same text is typed again
        // after the asset has been reopened, so the two saves differ only in what the window had
        // loaded.
        tippen(d->edBezeichnung1, QStringLiteral("Große Presse"));
        ui.services.ExpectMessage(QStringLiteral("Afa-Kategorie Steuerrecht von "), mrOk);
        taste(d->edBezeichnung1, Qt::Key_F12);
        // The refused save must not leave a transaction open, or whatever is written later would
        // fall into it.
        EXPECT_FALSE(TransactionActive());
        EXPECT_TRUE(d->isVisible()) << "the window stays with what was typed";
        EXPECT_EQ(d->edBezeichnung1->text(), QStringLiteral("Große Presse"));
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
        taste(d->edBezeichnung1, Qt::Key_Escape);
    });
    // Confirms that the refusal really appeared. A save that went through quietly would have left
    // its message waiting here.
    EXPECT_EQ(ui.services.Pending(), 0);
    TAnlagegut a;
    a.GetPB()->First();
    EXPECT_EQ(a.LBezeichnung1().trimmed(), QStringLiteral("Presse")) << "nothing written";
    EXPECT_EQ(kategorieBestand().at(haupt), hauptBestand);

    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        // Opened again, the window loads the single part that is left, and this is why the same
        // save now succeeds.
        EXPECT_EQ(d->AfaManager()->AnlagegutKategCount(), 1);
        d->pcAll->setCurrentWidget(d->tsStammdaten);
        tippen(d->edBezeichnung1, QStringLiteral("Große Presse"));
        taste(d->edBezeichnung1, Qt::Key_F12);
    });
    a.GetPB()->First();
    EXPECT_EQ(a.LBezeichnung1().trimmed(), QStringLiteral("Große Presse"));
    EXPECT_EQ(kategorieBestand().size(), 1u);
}

TEST_F(AnlagegutFenster, CancellingAYearPutsItBackAndTheLaterYearsFollowIt)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    m->WriteToDB(true);
    // The manager that wrote the asset is released first, so the window below works from the
    // stored records alone.
    m.reset();
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        ASSERT_GE(d->lvVorschau->topLevelItemCount(), 3);
        const QStringList vorher = afaZeile(d->lvVorschau, 2);
        // Cancel has to come first. It is compared with the untouched years, and the run with OK
        // changes them: after it, 2024 no longer shows 2,000.
        for (bool ok : {false, true}) {
            SCOPED_TRACE(ok);
            ui.services.ExpectModal(QStringLiteral("fmAnlagegutbewegungD"), [ok](TFormBase* f) {
                auto* j = qobject_cast<TfmAnlagegutbewegungD*>(f);
                ASSERT_NE(j, nullptr);
                EXPECT_EQ(j->edBuchungsjahr->text(), QStringLiteral("01.01.2024 - 31.12.2024"));
                EXPECT_FALSE(j->rbDegressiv->isEnabled()) << "a linear category offers no declining year";
                // Linear by book value over a remaining life of 8: 8,000 / 8.
                QTest::mouseClick(j->rbLinear, Qt::LeftButton);
                tippen(j->edRestNutzungsdauer, QStringLiteral("8"));
                // 8,000 over 8 years is 1,000 for the year and 500 for the half. The 2,500 below
                // is this half together with the 2,000 of 2023.
                EXPECT_EQ(j->Betrag(abAbschr_Aktuell1_Alleine)->text(), afaBetrag("500")) << "recomputed at once";
                EXPECT_EQ(j->Betrag(abAbschr_Halbjahr)->text(), afaBetrag("2500"));
                if (ok)
                    QTest::mouseClick(j->nbOK, Qt::LeftButton);
                else
                    QTest::mouseClick(j->nbCancel, Qt::LeftButton);
            });
            d->lvVorschau->setCurrentItem(d->lvVorschau->topLevelItem(1));
            // The signal is emitted directly and not produced by a mouse double click, so the
            // current row is set by hand just before it.
            emit d->lvVorschau->itemDoubleClicked(d->lvVorschau->topLevelItem(1), 0);
            QApplication::processEvents();
            if (!ok) {
                // The dialog had already recomputed the year while it was open. These checks show
                // that Cancel puts back the year itself and also the one after it, which is
                // derived from it.
                EXPECT_EQ(afaZeile(d->lvVorschau, 1)[3], afaBetrag("2000"));
                EXPECT_EQ(afaZeile(d->lvVorschau, 2), vorher) << "the later year follows the restored one";
            } else {
                // 8,000 less 1,000 leaves the 7,000 from which the next year starts.
                EXPECT_EQ(afaZeile(d->lvVorschau, 1)[3], afaBetrag("1000"));
                // 7,000 left over the remaining 7 years.
                EXPECT_EQ(afaZeile(d->lvVorschau, 2)[3], afaBetrag("1000"));
            }
        }
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
    });
}

// The whole road of an asset: entered, previewed and saved in its window, part of it disposed
// of there, the year posted by the depreciation run.
TEST_F(AnlagegutFenster, AnAssetEnteredDisposedOfInPartAndPostedAgreesWithTheHandComputedFigures)
{
    const int32_t afaSachkonto = sachkonto("7000", saAufwand);
    // The bookings at the end are added up on this account, which belongs to the expense account
    // entered as the default for depreciation.
    const int32_t afaKonto = kontoVon(afaSachkonto);
    MandantDivEinstellung->SDefaultAfaAbschreibungsKonto_ID(afaSachkonto);
    // Set after the account has been created, because writing an account reads the client settings
    // again and would discard a date set before.
    MandantDivEinstellung->SAFA_StartDatum(datum(2023, 1, 1));
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    neuesAnlagegut(b, [](TfmAnlagegutBuchen* d) {
        maschineEingeben(d);
        // An insurance value of its own stays.
        d->pcAll->setCurrentWidget(d->tsZusatzdaten);
        // 12,000 differs from the cost of 10,000, which a new asset would otherwise receive as its
        // insurance value when it is applied. The value is checked again after the later save, so
        // that one must not replace it either.
        tippen(TfmAnlagegutBuchen::ErsteZeile(d->beVersicherungswert), QStringLiteral("12000"));
        taste(d->nbSave, Qt::Key_Space);
        EXPECT_EQ(d->nbClose->text(), QStringLiteral("Schließen"));
        taste(d->lvVorschau, Qt::Key_Escape);
    });
    ASSERT_EQ(zeilen<TAnlagegut>(), 1);

    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        // 40 % of the asset leaves on 20.03.2024; -500 and 15,000 are refused.
        ui.services.ExpectModal(QStringLiteral("fmTeilwertabgangD2"), [this](TFormBase* f) {
            auto* t = qobject_cast<TfmTeilwertabgangD2*>(f);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->edCode->text(), QStringLiteral("1"));
            EXPECT_TRUE(t->rbTotalabgang->isChecked());
            EXPECT_FALSE(t->beBetrag->isEnabled()) << "a total disposal takes the whole value";
            // The date comes before the amounts, as a total disposal shows the asset's value at
            // that date.
            datumTippen(t->edDatum, QStringLiteral("20032024"));
            EXPECT_EQ(t->beGesamtbetrag->GetAsCurrency(), C("10000"));
            EXPECT_EQ(t->beBetrag->GetAsCurrency(), C("10000"));
            QTest::mouseClick(t->rbTeilwertabgang, Qt::LeftButton);
            EXPECT_TRUE(t->beBetrag->isEnabled());
            // A negative amount would add to the asset.
            tippen(t->beBetrag, QStringLiteral("-500"));
            ui.services.ExpectMessage(QStringLiteral("Betrag des Teilwertabganges darf nicht negativ sein!"), mrOk);
            QTest::mouseClick(t->nbOk, Qt::LeftButton);
            EXPECT_EQ(t->ModalResult(), mrNone);
            tippen(t->beBetrag, QStringLiteral("15000"));
            ui.services.ExpectMessage(QStringLiteral("Betrag des Teilwertabganges muss kleiner dem Anlagewert sein!"), mrOk);
            QTest::mouseClick(t->nbOk, Qt::LeftButton);
            EXPECT_EQ(t->ModalResult(), mrNone) << "a refused amount keeps the dialog open";
            tippen(t->beBetrag, QStringLiteral("4000"));
            tippen(t->beErloes, QStringLiteral("3500"));
            QTest::mouseClick(t->nbOk, Qt::LeftButton);
        });
        taste(d->bnAbgang, Qt::Key_Space);
        // 2024: the first half depreciates 1,000 of the whole; 40 % of the 7,000 left then goes
        // out, and the 6,000 kept lose 600 in the second half.
        ASSERT_GE(d->lvVorschau->topLevelItemCount(), 3);
        // The row adds up: 8,000 at the start, less 2,800 that goes out (40 % of 7,000), less
        // 1,600 depreciated (1,000 and 600), leaves 3,600. The last column gives the disposed part
        // at acquisition value, the 4,000 typed in the dialog.
        EXPECT_EQ(afaZeile(d->lvVorschau, 1), (QStringList {"- 31.12.2024", afaBetrag("8000"), afaBetrag("-2800"), afaBetrag("1600"), afaBetrag("3600"), "-", afaBetrag("-4000")}));
        // From 2025 the remaining 6,000 of acquisition value is depreciated at the unchanged 20 %,
        // which gives 1,200.
        EXPECT_EQ(afaZeile(d->lvVorschau, 2)[3], afaBetrag("1200"));
        EXPECT_EQ(d->tvUebersicht->topLevelItem(0)->child(0)->childCount(), 1) << "the disposal below its category";
        taste(d->lvVorschau, Qt::Key_F12);
    });
    {
        TAnlagegut a;
        a.GetPB()->First();
        EXPECT_EQ(Currency(a.fVersicherungswert_1), C("12000"));
    }
    TTeilwertAbgang t;
    t.GetPB()->First();
    ASSERT_EQ(t.GetPB()->status(), 0);
    EXPECT_EQ(Currency(t.fBetrag_1), C("4000"));
    EXPECT_EQ(Currency(t.fErloes_1), C("3500"));
    EXPECT_FALSE(t.fTotalabgang);

    // The year's depreciation posted at the end of December.
    TManyAfaManager lauf;
    lauf.SBuchungsjahr(&jahr2024);
    lauf.Belegart_ID = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
        r.fCode = 90;
        r.SBezeichnung(QStringLiteral("AF"));
    })->fID;
    auto& liste = lauf.BuchenConfigList();
    liste.back().Buchen = true;
    // The run is reached through this global pointer during the calculation. It is cleared right
    // afterwards, because lauf is a local object and the pointer would outlive it.
    glbManyAfaManager = &lauf;
    lauf.BerechneKstAufteilungslisteZumBuchen();
    glbManyAfaManager = nullptr;
    // Debits count as plus and credits as minus, so a booking that was reversed would cancel out.
    // Only movements on the depreciation account enter the sum.
    Currency gebucht;
    TKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
        if (kb.fKonto_ID == afaKonto)
            gebucht += kb.fSollbuchung ? kb.LKonto_Betrag()->InternBetragPri() : -kb.LKonto_Betrag()->InternBetragPri();
    // The posted amount has to equal the 1,600 that the preview showed for 2024, and the list
    // below shows the same figure with the 3,600 left. Window, posting and list are checked
    // against one calculation by hand.
    EXPECT_EQ(gebucht, C("1600"));
    b->RefreshDataFirst();
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(afaZeile(b->lvData, 0)[6], afaBetrag("1600"));
    EXPECT_EQ(afaZeile(b->lvData, 0)[7], afaBetrag("3600"));
}

TEST_F(AnlagegutFenster, ATotalDisposalOfMarkedAssetsEntersNoProceedsAndEndsEachAsset)
{
    for (int i = 0; i < 3; ++i)
        neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    b->RefreshDataFirst();
    ASSERT_EQ(b->lvData->topLevelItemCount(), 3);
    // Ctrl+Space marks the current row, so each row is made current first. The marker count is
    // checked before the disposal is started, as the command then works on the marked assets.
    for (int i = 0; i < 3; ++i) {
        b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
        taste(b->lvData, Qt::Key_Space, Qt::ControlModifier);
    }
    ASSERT_EQ(b->lvData->LMarkers()->GetCount(), 3);
    ui.services.ExpectModal(QStringLiteral("fmTeilwertabgangD2"), [](TFormBase* f) {
        auto* t = qobject_cast<TfmTeilwertabgangD2*>(f);
        ASSERT_NE(t, nullptr);
        // With several assets marked, one dialog stands for all of them. Proceeds and a partial
        // amount could not be assigned to a single asset, so both inputs are closed.
        EXPECT_FALSE(t->beErloes->isEnabled()) << "proceeds belong to one asset";
        EXPECT_FALSE(t->rbTeilwertabgang->isEnabled());
        datumTippen(t->edDatum, QStringLiteral("20032024"));
        tippen(t->edBezeichnung, QStringLiteral("Verschrottet"));
        // Choosing scrap is what the records show below as kind of disposal 1.
        QTest::mouseClick(t->rbSchrott, Qt::LeftButton);
        QTest::mouseClick(t->nbOk, Qt::LeftButton);
    });
    taste(b->lvData, Qt::Key_T, Qt::AltModifier);
    // One dialog, three records: each marked asset gets a total disposal of its own with the same
    // date and kind.
    EXPECT_EQ(zeilen<TTeilwertAbgang>(), 3);
    TTeilwertAbgang t;
    t.GetPB()->SetStatusFilter({4, 9});
    for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next()) {
        EXPECT_TRUE(t.fTotalabgang);
        EXPECT_EQ(t.LDatum(), datum(2024, 3, 20));
        EXPECT_EQ(Currency(t.fBetrag_1), C("10000")) << "a total disposal takes the value at its date";
        EXPECT_EQ(Currency(t.fErloes_1), Currency());
        EXPECT_EQ(t.LAbgangsart_Nr(), TAbgangsart(1));
    }
    // Each asset left in 2024: its year shows no book value at the end.
    b->RefreshDataFirst();
    // Unlike the preview, which shows a dash for zero, the list writes the zero as an amount.
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        EXPECT_EQ(afaZeile(b->lvData, i)[7], afaBetrag("0")) << i;
}

TEST_F(AnlagegutFenster, TheSwitchToLinearByAssetValueChangesOnlyLinearYearsAfterTheClosingDate)
{
    // Creates an asset in which the years carry the given method as well as the category. The
    // switch is judged by the single years, so they are set one by one before the asset is
    // written.
    const auto methode = [this](TAbschreibungsart art, const char* nd, const char* prozent) {
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), art, nd, prozent});
        // Every year of the asset keeps the method it was entered with.
        for (int i = 0; i < haupt(*m).AnlagegutBewegungCount(); ++i)
            jahr(*m, i).SAbschreibungsart_Nr(art);
        m->WriteToDB(true);
        return m->Anlagegut()->fID;
    };
    const int32_t linear = methode(aaLinear, "5", "0");
    const int32_t degressiv = methode(aaDegressiv, "10", "20");
    // The closing date falls at the end of 2023, between the first year and the two that follow.
    // That is what separates the years that may be switched from the one that may not.
    MandantDivEinstellung->SAFA_AbschlussDatum(datum(2023, 12, 31));
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    // No keeps everything as it is.
    ui.services.ExpectMessage(QStringLiteral("Umstellung jetzt starten?"), kNein);
    b->acLinearUmstellen->trigger();
    ui.services.ExpectMessage(QStringLiteral("Umstellung jetzt starten?"), kJa);
    b->acLinearUmstellen->trigger();
    // Collects the methods of one asset's years. A year knows only its category record, so that
    // record is read for each year to find out which asset it belongs to.
    const auto arten = [](int32_t id) {
        std::vector<int> a;
        TAnlagegutBeweg j;
        j.GetPB()->SetStatusFilter({4, 9});
        for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next()) {
            TAnlagegutKateg k;
            k.SetKeyID(j.fAnlagegut_Kateg_ID);
            k.GetPB()->Curr();
            if (k.fAnlagegut_ID == id)
                a.push_back(j.LAbschreibungsart_Nr());
        }
        return a;
    };
    // 2023 lies before the closing date and keeps its method, 2024 and 2025 change. The declining
    // asset has open years too, but its method is not the one being switched.
    EXPECT_EQ(arten(linear), (std::vector<int> {aaLinear, aaLinearAnlage, aaLinearAnlage})) << "2023 is closed";
    EXPECT_EQ(arten(degressiv), (std::vector<int> {aaDegressiv, aaDegressiv, aaDegressiv}));
}

TEST_F(AnlagegutFenster, TheSavesWaitTextLeavesWithTheSave)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [](TfmAnlagegutBuchen* d) {
        d->pcAll->setCurrentWidget(d->tsStammdaten);
        tippen(d->edBezeichnung1, QStringLiteral("Presse"));
        taste(d->lvVorschau, Qt::Key_F12);
    });
    // The asset list computed next shows its own text only.
    TWarteProtokoll warten;
    TManyAfaManager lauf;
    lauf.SBuchungsjahr(AktBuchungsJahr);
    ASSERT_EQ(AfaAnlagenliste(lauf).size(), 1u);
    EXPECT_EQ(warten.texte, QStringList {QStringLiteral("Berechne Daten.../1")});
}

TEST_F(AnlagegutFenster, NextSavesTheAssetShownAndDeletingRemovesItWithItsYears)
{
    for (const char* name : {"Erste", "Zweite"}) {
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        m->Anlagegut()->SBezeichnung1(QString::fromLatin1(name));
        m->WriteToDB(true);
    }
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        EXPECT_EQ(d->AfaManager()->Anlagegut()->LBezeichnung1().trimmed(), QStringLiteral("Erste"));
        // The name goes with the step to the next asset: it is saved first.
        d->pcAll->setCurrentWidget(d->tsStammdaten);
        tippen(d->edBezeichnung1, QStringLiteral("Erste Presse"));
        // No message is registered for this step: going to the next asset saves the changed name
        // without asking. That the save took place is checked at the end from the table.
        QTest::mouseClick(d->sbNext, Qt::LeftButton);
        EXPECT_EQ(d->AfaManager()->Anlagegut()->LBezeichnung1().trimmed(), QStringLiteral("Zweite"));
        EXPECT_EQ(d->edBezeichnung1->text(), QStringLiteral("Zweite"));
        // At this point the second asset is shown, so the deletion concerns that one. The first
        // asset, with its new name, is the one that has to remain.
        ui.services.ExpectMessage(QStringLiteral("Anlagegut wirklich löschen?"), kJa);
        QTest::mouseClick(d->nbDelete, Qt::LeftButton);
        EXPECT_EQ(d->ModalResult(), mrOk) << "deleting the asset closes its window";
    });
    ASSERT_EQ(zeilen<TAnlagegut>(), 1);
    TAnlagegut a;
    a.GetPB()->First();
    EXPECT_EQ(a.LBezeichnung1().trimmed(), QStringLiteral("Erste Presse"));
    // Two assets with three years each were written; the three left are those of the first.
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 3) << "the deleted asset's years went with it";
}

TEST_F(AnlagegutFenster, AfterTheEuroChangeoverTheSubsidyIsTypedAndShownInEuroFirst)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    // A client booking in a euro-area currency that has changed over to the euro this year.
    const AfaZweiteWaehrung zweite;
    // Both currencies start as copies of the client's book currency, so only the fields set below
    // differ. The schilling needs an ID of its own to be told apart from the euro.
    TWaehrungDaten ats = zweite.buch, eur = zweite.buch;
    ats.ID = zweite.buch.ID + 200;
    ats.Bezeichnung = QStringLiteral("ATS");
    ats.EU_Waehrung = eur.EU_Waehrung = true;
    // The rate is the number of schillings for one euro: 1,000 euro make 13,760.30. The euro has
    // the rate 1.
    ats.Eurokurs = 13.7603;
    eur.Eurokurs = 1;
    TFirmaDaten firma;
    firma.Waehrung_Primaer = ats;
    firma.Waehrung_Sekundaer = eur;
    mandantInland->Init(&firma);
    // The fixture's client reads no changeover from its settings: the context is told directly.
    mandantInland->Prim_Sek_tauschen_Override = poTrue;
    // The guard puts the setting back on leaving the test, also when an ASSERT returns early. The
    // client object is shared, and the tests that follow would otherwise still have their
    // currencies swapped.
    const auto zurueck = qScopeGuard([] { mandantInland->Prim_Sek_tauschen_Override = poStd; });
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    // Returns both lines as shown, with a dash for a hidden second line, so that one comparison
    // covers the order of the currencies as well as the visibility.
    const auto zeilen = [](TfmSubventionD* s) {
        TfmBetragEingabe* f = s->bkBetrag->betragEingabeForm();
        return QStringList {f->edFirstLine->text().trimmed(), f->edSecondLine->isHidden() ? QStringLiteral("-") : f->edSecondLine->text().trimmed()};
    };
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        ui.services.ExpectModal(QStringLiteral("fmSubventionD"), [&](TFormBase* f) {
            auto* s = qobject_cast<TfmSubventionD*>(f);
            ASSERT_NE(s, nullptr);
            datumTippen(s->edDatum, QStringLiteral("15032023"));
            tippen(s->beBetrag, QStringLiteral("1000"));
            EXPECT_EQ(zeilen(s), (QStringList {afaBetrag("1000"), afaBetrag("13760.30")})) << "the old currency follows in the second line";
            QTest::mouseClick(s->nbOK, Qt::LeftButton);
        });
        d->miNeueSubvention->trigger();
        taste(d->lvVorschau, Qt::Key_F12);
    });
    TSubvention s;
    s.GetPB()->First();
    ASSERT_EQ(s.GetPB()->status(), 0);
    // Only the display is swapped. In the record the first field stays the book currency and the
    // second the euro, although the euro was typed into the first line.
    EXPECT_EQ(Currency(s.fBetrag_1), C("13760.30")) << "the part of the book currency";
    EXPECT_EQ(Currency(s.fBetrag_2), C("1000")) << "the euro part";
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        QTreeWidgetItem* kn = d->tvUebersicht->topLevelItem(0)->child(0);
        ASSERT_NE(kn, nullptr);
        ASSERT_EQ(kn->childCount(), 1);
        ui.services.ExpectModal(QStringLiteral("fmSubventionD"), [&](TFormBase* f) {
            auto* sd = qobject_cast<TfmSubventionD*>(f);
            ASSERT_NE(sd, nullptr);
            EXPECT_EQ(zeilen(sd), (QStringList {afaBetrag("1000"), afaBetrag("13760.30")})) << "stored, shown in euro first";
            // Cancel leaves the asset unchanged, so the window closes afterwards without a
            // question.
            QTest::mouseClick(sd->nbCancel, Qt::LeftButton);
        });
        d->tvUebersicht->setCurrentItem(kn->child(0));
        taste(d->tvUebersicht, Qt::Key_Return);
    });
}

TEST_F(AnlagegutFenster, SubsidiesAndHiddenReservesAreEnteredWithCodesOfTheirOwn)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        ui.services.ExpectModal(QStringLiteral("fmSubventionD"), [](TFormBase* f) {
            auto* s = qobject_cast<TfmSubventionD*>(f);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->edCode->text(), QStringLiteral("1"));
            tippen(s->edBezeichnung, QStringLiteral("Landesfoerderung"));
            datumTippen(s->edDatum, QStringLiteral("15032023"));
            tippen(s->beBetrag, QStringLiteral("1000"));
            taste(s->cbInvPraemie, Qt::Key_Space);
            QTest::mouseClick(s->nbOK, Qt::LeftButton);
        });
        d->miNeueSubvention->trigger();
        // A second subsidy may not take the first one's code.
        ui.services.ExpectModal(QStringLiteral("fmSubventionD"), [this](TFormBase* f) {
            auto* s = qobject_cast<TfmSubventionD*>(f);
            ASSERT_NE(s, nullptr);
            // The proposal counts the first subsidy even though it exists only in the window's
            // memory and has not been saved.
            EXPECT_EQ(s->edCode->text(), QStringLiteral("2"));
            tippen(s->edCode, QStringLiteral("1"));
            ui.services.ExpectMessage(QStringLiteral("Subvention mit Code 1 bereits vorhanden! ("), mrOk);
            QTest::mouseClick(s->nbOK, Qt::LeftButton);
            // The duplicate code is refused on OK and the dialog stays open. It is then cancelled,
            // so the second subsidy never reaches the asset.
            EXPECT_EQ(s->ModalResult(), mrNone);
            QTest::mouseClick(s->nbCancel, Qt::LeftButton);
        });
        d->miNeueSubvention->trigger();
        ui.services.ExpectModal(QStringLiteral("fmStilleRuecklageD"), [](TFormBase* f) {
            auto* r = qobject_cast<TfmStilleRuecklageD*>(f);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->edDatum, nullptr) << "a hidden reserve has no date";
            tippen(r->beBetrag, QStringLiteral("300"));
            QTest::mouseClick(r->nbOK, Qt::LeftButton);
        });
        d->miNeueStilleRuecklage->trigger();
        // One subsidy and one reserve; the cancelled subsidy is not among them.
        EXPECT_EQ(d->tvUebersicht->topLevelItem(0)->child(0)->childCount(), 2) << "both below their category";
        taste(d->lvVorschau, Qt::Key_F12);
    });
    ASSERT_EQ(zeilen<TSubvention>(), 1);
    TSubvention s;
    s.GetPB()->First();
    EXPECT_EQ(s.fCode, 1);
    EXPECT_EQ(s.LBezeichnung().trimmed(), QStringLiteral("Landesfoerderung"));
    EXPECT_EQ(s.LDatum(), datum(2023, 3, 15));
    EXPECT_EQ(Currency(s.fBetrag_1), C("1000"));
    EXPECT_TRUE(s.fInvPraemie);
    ASSERT_EQ(zeilen<TStilleRuecklage>(), 1);
    TStilleRuecklage r;
    r.GetPB()->First();
    // The reserve has code 1 although a subsidy with code 1 exists: the two kinds are numbered
    // separately, and the check for duplicates does not cross between them.
    EXPECT_EQ(r.fCode, 1);
    EXPECT_EQ(Currency(r.fBetrag_1), C("300"));
}

TEST_F(AnlagegutFenster, TheAttributesOfSubsidiesAndHiddenReservesAreEnteredInTheirDialogsAndSavedInEveryCategory)
{
    AfaMerkmale merkmale;
    // The second category is inserted before the asset is built, so that AlleKategorienAnlegen
    // creates two parts. Copies into both are what the later checks look for.
    qktest::MandantTestDb::Insert<TBaseAFAKategorie>([](TBaseAFAKategorie& r) {
        r.fCode = 2;
        r.SBezeichnung(QStringLiteral("Steuerrecht"));
    });
    {
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        m->AlleKategorienAnlegen();
        ASSERT_EQ(m->AnlagegutKategCount(), 2);
        m->WriteToDB(true);
    }
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        ui.services.ExpectModal(QStringLiteral("fmSubventionD"), [](TFormBase* f) {
            auto* s = qobject_cast<TfmSubventionD*>(f);
            ASSERT_NE(s, nullptr);
            // The first window runs before any attribute has been described, and the button is
            // hidden. The descriptions are added after this window has closed, and the next dialog
            // then shows the button.
            EXPECT_FALSE(s->nbMerkmale->isVisible()) << "no attributes described";
            taste(s->edBezeichnung, Qt::Key_Escape);
        });
        d->miNeueSubvention->trigger();
    });
    merkmale.beschreiben(TSubvention::StaticClass(), "Foerderstelle");
    merkmale.beschreiben(TStilleRuecklage::StaticClass(), "Grund");

    // Types the attribute's value in the attributes dialog that Alt+M opens from `dialog`.
    const auto merkmal = [this](QWidget* dialog, const char* name, const char* vorher, const char* wert) {
        // The inner dialog is registered while the outer one is still running, just before Alt+M.
        // The handler copies the names and values it needs, as it is called later than it is
        // written.
        ui.services.ExpectModal(QStringLiteral("fmMerkmalD"), [=](TFormBase* m) {
            auto* md = static_cast<TfmMerkmalD*>(m);
            // The input field is found by its object name, built from a fixed prefix and the
            // attribute's name. The name used here therefore has to match the one given to
            // beschreiben exactly.
            auto* e = md->sbMerkmale()->findChild<QLineEdit*>(QStringLiteral("edMerkmal_") + QString::fromLatin1(name));
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->text().trimmed(), QString::fromLatin1(vorher));
            afaTippen(e, QString::fromLatin1(wert));
            QTest::keyClick(md->nbUebernehmen, Qt::Key_Space);
        });
        taste(dialog, Qt::Key_M, Qt::AltModifier);
        // A button's access key clicks it after its short press animation.
        QTest::qWait(250);
        // Inside the outer dialog's handler its own registration is no longer counted, so 0 means
        // that the attributes dialog has opened and closed.
        EXPECT_EQ(ui.services.Pending(), 0) << "Alt+M opens the attributes";
    };
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        ui.services.ExpectModal(QStringLiteral("fmSubventionD"), [&](TFormBase* f) {
            auto* s = qobject_cast<TfmSubventionD*>(f);
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(s->nbMerkmale->isVisible());
            // With this box checked the entry is made in both categories, which is why the checks
            // below find each value twice.
            EXPECT_TRUE(s->cbAlleKateg->isChecked());
            tippen(s->edBezeichnung, QStringLiteral("Landesfoerderung"));
            datumTippen(s->edDatum, QStringLiteral("15032023"));
            tippen(s->beBetrag, QStringLiteral("1000"));
            merkmal(s, "Foerderstelle", "", "Land Tirol");
            QTest::mouseClick(s->nbOK, Qt::LeftButton);
        });
        d->miNeueSubvention->trigger();
        ui.services.ExpectModal(QStringLiteral("fmStilleRuecklageD"), [&](TFormBase* f) {
            auto* r = qobject_cast<TfmStilleRuecklageD*>(f);
            ASSERT_NE(r, nullptr);
            tippen(r->beBetrag, QStringLiteral("300"));
            merkmal(r, "Grund", "", "Umgruendung");
            QTest::mouseClick(r->nbOK, Qt::LeftButton);
        });
        d->miNeueStilleRuecklage->trigger();
        taste(d->lvVorschau, Qt::Key_F12);
    });
    // The stored records of a kind with their attribute's value, in the order of their ID.
    const auto gespeichert = [](auto rec, const char* name) {
        QStringList werte;
        rec.GetPB()->SetStatusFilter({4, 9});
        for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next()) {
            const TMandantMerkmalBeschreibung* mb = MandantMerkmale()->LMB(&rec, QString::fromLatin1(name));
            werte << (mb ? MandantMerkmale()->LMerkmal(&rec, *mb).trimmed() : QStringLiteral("(kein Merkmal)"));
        }
        return werte.join(u'|');
    };
    EXPECT_EQ(gespeichert(TSubvention(), "Foerderstelle"), QStringLiteral("Land Tirol|Land Tirol")) << "the copy in the other category too";
    EXPECT_EQ(gespeichert(TStilleRuecklage(), "Grund"), QStringLiteral("Umgruendung|Umgruendung"));

    // A change of the attribute alone is a change of the asset: closing asks to save it.
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        QTreeWidgetItem* kn = d->tvUebersicht->topLevelItem(0)->child(0);
        ASSERT_NE(kn, nullptr);
        ASSERT_EQ(kn->childCount(), 2);
        ui.services.ExpectModal(QStringLiteral("fmSubventionD"), [&](TFormBase* f) {
            auto* s = qobject_cast<TfmSubventionD*>(f);
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->cbAlleKateg->isChecked()) << "both categories hold it";
            merkmal(s, "Foerderstelle", "Land Tirol", "Bund");
            QTest::mouseClick(s->nbOK, Qt::LeftButton);
        });
        d->tvUebersicht->setCurrentItem(kn->child(0));
        taste(d->tvUebersicht, Qt::Key_Return);
        // Only the attribute was altered, no field of the subsidy. If that did not count as a
        // change the question would not come, and the new value would be lost on closing.
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDYES);
    });
    EXPECT_EQ(gespeichert(TSubvention(), "Foerderstelle"), QStringLiteral("Bund|Bund"));
    // The reserve's attribute was not touched and must come through the second save with its old
    // value.
    EXPECT_EQ(gespeichert(TStilleRuecklage(), "Grund"), QStringLiteral("Umgruendung|Umgruendung"));
}

TEST_F(AnlagegutFenster, UnappliedChangesGuardTheTreeButANameStillOpensAYear)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        d->pcAll->setCurrentWidget(d->tsStammdaten);
        // The name stays typed but not applied, which is the state the following three attempts
        // start from.
        tippen(d->edBezeichnung1, QStringLiteral("Neuer Name"));
        QTreeWidgetItem* kategorie = d->tvUebersicht->topLevelItem(0)->child(0);
        ASSERT_NE(kategorie, nullptr);
        d->tvUebersicht->setCurrentItem(kategorie);
        ui.services.ExpectMessage(QStringLiteral("Änderungen zuerst übernehmen!"), mrOk);
        emit d->tvUebersicht->itemDoubleClicked(kategorie, 0);
        // A changed name is of no importance to the year's values.
        ui.services.ExpectModal(QStringLiteral("fmAnlagegutbewegungD"),
                                [](TFormBase* f) { QTest::mouseClick(qobject_cast<TfmAnlagegutbewegungD*>(f)->nbCancel, Qt::LeftButton); });
        d->lvVorschau->setCurrentItem(d->lvVorschau->topLevelItem(0));
        emit d->lvVorschau->itemDoubleClicked(d->lvVorschau->topLevelItem(0), 0);
        // A changed acquisition value must be applied first.
        d->pcAll->setCurrentWidget(d->tsBewegungen);
        // The years are computed from the acquisition value, so opening one now would show figures
        // for the old 10,000. The year that opened a moment ago is refused until the value is
        // applied.
        tippen(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert), QStringLiteral("12000"));
        ui.services.ExpectMessage(QStringLiteral("Änderungen zuerst übernehmen!"), mrOk);
        d->lvVorschau->setCurrentItem(d->lvVorschau->topLevelItem(0));
        emit d->lvVorschau->itemDoubleClicked(d->lvVorschau->topLevelItem(0), 0);
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
    });
    TAnlagegut a;
    a.GetPB()->First();
    EXPECT_EQ(a.LBezeichnung1().trimmed(), QStringLiteral("Maschine")) << "No stores nothing";
}

TEST_F(AnlagegutFenster, ATransferShowsBothRecordsAndItsUndoIsSavedWithTheAsset)
{
    {
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        m->WriteToDB(true);
        TSachkonto sk;
        sk.SetKeyID(sachkonto("0410"));
        sk.GetPB()->Curr();
        TBuchungsjahr bj;
        bj.SetKeyID(j2024);
        bj.GetPB()->Curr();
        // The transfer splits the asset into two records, the old one and its successor on account
        // 0410 from 2024. The successor's main category is computed before the second write, which
        // stores both.
        ASSERT_TRUE(m->Umbuchen(&bj, &sk));
        m->Nachfolger()->HauptKategNeuBerechnen(nullptr);
        m->WriteToDB(true);
    }
    ASSERT_EQ(zeilen<TAnlagegut>(), 2);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        ASSERT_EQ(d->tvUebersicht->topLevelItemCount(), 2) << "the record on the old account and the one on the new";
        // The preview runs over both records, the transfer year once.
        ASSERT_GE(d->lvVorschau->topLevelItemCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d->lvVorschau->topLevelItem(i)->text(0).trimmed(), QStringLiteral("- 31.12.%1").arg(2023 + i)) << i;
        // The record shown tells from which fiscal year it stands on its account.
        const int32_t umbuchung = d->AktAfaManager()->Anlagegut()->fUmbuchungsjahr_ID;
        // The window may show either of the two records first, so both states are allowed. The
        // date field has to agree with whichever it is: empty for the old record, 1 January 2024
        // for the successor.
        EXPECT_TRUE(umbuchung == 0 || umbuchung == j2024);
        EXPECT_EQ(d->edUmbuchungsdatum->text(), umbuchung == j2024 ? QStringLiteral("01.01.2024") : QString());
        // Declining the question changes nothing.
        ui.services.ExpectMessage(QStringLiteral("Wollen Sie das wirklich?"), kNein);
        d->miUmbuchenRueckgaengig->trigger();
        EXPECT_EQ(d->tvUebersicht->topLevelItemCount(), 2);
        ui.services.ExpectMessage(QStringLiteral("Wollen Sie das wirklich?"), kJa);
        d->miUmbuchenRueckgaengig->trigger();
        EXPECT_EQ(d->tvUebersicht->topLevelItemCount(), 1);
        EXPECT_EQ(d->edUmbuchungsdatum->text(), QString()) << "the asset is no longer transferred";
        // After the undo the tree has one record and the table still has two. The successor is
        // removed only by the save, so closing without it would keep the transfer.
        EXPECT_EQ(zeilen<TAnlagegut>(), 2) << "nothing is written before the save";
        taste(d->lvVorschau, Qt::Key_F12);
    });
    EXPECT_EQ(zeilen<TAnlagegut>(), 1);
    // The three years are back on one record, and the account read below is the original 0400.
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 3);
    TAnlagegut a;
    a.GetPB()->First();
    EXPECT_FALSE(a.fUmgebucht);
    EXPECT_EQ(a.LSachkonto_Ktonr().trimmed(), QStringLiteral("0400"));
}

TEST_F(AnlagegutFenster, ANewAdditionalInvestmentIsShownBelowItsAssetAndCanBeDeletedAgain)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [this](TfmAnlagegutBuchen* d) {
        d->miNeueZusatzinvestition->trigger();
        // The new investment becomes the current manager at once, while AfaManager stays with the
        // main asset. The cast shows that the current one really is an investment, and its owner
        // is the main asset's manager.
        auto* z = dynamic_cast<TAfaZusatzinvestitionMgr*>(d->AktAfaManager());
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->Anlagegut()->fZusatzinv_Nummer, 1);
        EXPECT_EQ(z->Owner(), d->AfaManager());
        EXPECT_EQ(d->pcAll->currentWidget(), d->tsStammdaten);
        // The asset with its category and the investment, and the sums beside it.
        ASSERT_EQ(d->tvUebersicht->topLevelItemCount(), 2);
        QTreeWidgetItem* anlage = d->tvUebersicht->topLevelItem(0);
        ASSERT_EQ(anlage->childCount(), 2);
        EXPECT_TRUE(anlage->child(1)->text(0).startsWith(QStringLiteral("Z: ")));
        EXPECT_TRUE(d->tvUebersicht->topLevelItem(1)->text(0).startsWith(QStringLiteral("Summe von: ")));
        // The delete button works on what is currently shown. With the investment current it
        // removes only that and the window stays open, whereas for a main asset the same button
        // closes the window.
        ui.services.ExpectMessage(QStringLiteral("Zusatzinvestition wirklich löschen?"), kJa);
        QTest::mouseClick(d->nbDelete, Qt::LeftButton);
        EXPECT_EQ(d->AktAfaManager(), d->AfaManager());
        EXPECT_EQ(d->AfaManager()->ZusatzinvestitionCount(), 0);
        EXPECT_EQ(d->tvUebersicht->topLevelItemCount(), 1);
        // The investment was added and deleted again without being written, so the asset counts as
        // unchanged and Escape raises no question.
        taste(d->lvVorschau, Qt::Key_Escape);
    });
    EXPECT_EQ(zeilen<TAnlagegut>(), 1);
}

TEST_F(AnlagegutFenster, TheAccountOfANewAssetProposesItsUsefulLifeAndLowValueKind)
{
    // Two accounts with opposite defaults: 0420 proposes a useful life of 8 years, 0430 has none
    // but marks its assets as low-value ones.
    for (auto [nr, dauer, art] : {std::tuple {"0420", "8", aaNormal}, std::tuple {"0430", "0", aaGWG}}) {
        TSachkonto s;
        s.SetKeyID(sachkonto(nr));
        s.GetPB()->Curr();
        s.fAfa_Abschr_Dauer = C(dauer);
        s.SAfa_Art_Nr(art);
        s.GetPB()->Update();
        ASSERT_EQ(s.GetPB()->status(), 0) << nr;
    }
    // Writing an account reads the client settings again to stamp them.
    MandantDivEinstellung->SAFA_StartDatum(datum(2023, 1, 1));
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    neuesAnlagegut(b, [this](TfmAnlagegutBuchen* d) {
        tippen(d->edSachkontoNr, QStringLiteral("0420"));
        EXPECT_EQ(d->edGesamtNutzungsdauer->GetAsCurrency(), C("8"));
        // 100 divided by 8 years gives 12.5 %.
        EXPECT_EQ(d->edGesamtAbschreibungsProzentsatz->GetAsCurrency(), C("12.5"));
        EXPECT_FALSE(d->cbGWG->isChecked());
        // The second account replaces what the first one proposed: the low-value mark is set and
        // the percentage goes from 12.5 to 100, so the asset is written off at once.
        tippen(d->edSachkontoNr, QStringLiteral("0430"));
        EXPECT_TRUE(d->cbGWG->isChecked());
        EXPECT_EQ(d->edGesamtAbschreibungsProzentsatz->GetAsCurrency(), C("100"));
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
        taste(d->edBezeichnung1, Qt::Key_Escape);
    });
    EXPECT_EQ(zeilen<TAnlagegut>(), 0);
}

namespace {
// Characters as the window system delivers them to the focused field of the window.
void anwendungTippen(QWidget* fenster, const QString& text)
{
    for (QChar c : text) {
        // Letters are mapped to their key by the distance from A, so the function suits plain
        // letters A to Z. Digits and signs such as the per cent sign pass through, as Qt uses
        // their character code as key code. The modifiers stay empty for capitals too; the text
        // sent along carries the case.
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : c == u',' ? Qt::Key_Comma : c == u' ' ? Qt::Key_Space : c.unicode();
        qt_handleKeyEvent(fenster->windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        qt_handleKeyEvent(fenster->windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        // The events are handled after each character, so a change of focus or cursor caused by
        // one is in place before the next arrives. The keys go to the native window, so fenster
        // has to be a top-level window that is already shown.
        QApplication::processEvents();
    }
}
void anwendungTaste(QWidget* fenster, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    qt_handleKeyEvent(fenster->windowHandle(), QEvent::KeyPress, key, mods);
    qt_handleKeyEvent(fenster->windowHandle(), QEvent::KeyRelease, key, mods);
    QApplication::processEvents();
}
} // namespace

// A new user types into the asset's window as it comes: a click into the middle of the empty
// acquisition date starts the date at its first place, an amount reached by a click or by Tab is
// typed over, and a text typed into an amount is refused with a hint instead of becoming the
// number of its digits.
TEST_F(AnlagegutFenster, DatesAndAmountsTypedAfterAClickOrATabAreTakenAsTypedAndTextIsNoAmount)
{
    TfmAnlagegutBuchen* b = nullptr;
    // The trailing underscore keeps the variable from hiding the fixture's function liste, which
    // is called on the same line.
    TfmAnlagegutB2* liste_ = liste();
    ASSERT_NE(liste_, nullptr);
    neuesAnlagegut(liste_, [&](TfmAnlagegutBuchen* d) {
        b = d;
        aktiv(d);
        TMkDateEdit* datum_ = d->edAnschaffungsdatum;
        const QString leer = datum_->text();
        EXPECT_FALSE(std::any_of(leer.begin(), leer.end(), [](QChar c) { return c.isDigit(); })) << "a new asset's date is empty: " << leer.toStdString();
        // Two thirds of the width lies well inside the field, away from its first place. The
        // cursor has to jump to position 0 all the same, or the first digit would land in the
        // month or year.
        QTest::mouseClick(datum_, Qt::LeftButton, {}, QPoint(datum_->width() * 2 / 3, datum_->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), datum_);
        EXPECT_EQ(datum_->cursorPosition(), 0) << datum_->text().toStdString();
        anwendungTippen(d, QStringLiteral("20012026"));
        // Tab leaves the field before the date is read, so the typed digits have been taken over
        // by then: 20012026 is 20 January 2026.
        anwendungTaste(d, Qt::Key_Tab);
        EXPECT_EQ(datum_->GetAsDateTime(), datum(2026, 1, 20)) << datum_->text().toStdString();

        d->pcAll->setCurrentWidget(d->tsBewegungen);
        QApplication::processEvents();
        TCustomNumericEdit* wert = TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert);
        // Clicked into the middle of its "0,00".
        QTest::mouseClick(wert, Qt::LeftButton, {}, QPoint(wert->width() / 2, wert->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), wert);
        // The separator comes from the program's format settings, so the typed text fits the local
        // notation. Typed into the middle of the old text without replacing it, the digits would
        // give another amount than 1,176.
        anwendungTippen(d, QStringLiteral("1176") + FormatSettings().DecimalSeparator + QStringLiteral("00"));
        EXPECT_EQ(wert->GetAsCurrency(), C("1176")) << wert->text().toStdString();
        // Reached again by Tab: typed over.
        anwendungTaste(d, Qt::Key_Backtab, Qt::ShiftModifier);
        // The focus must really have left the field. Without this check the following Tab could
        // not show how an amount behaves when it is entered again.
        ASSERT_NE(QApplication::focusWidget(), wert);
        anwendungTaste(d, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), wert);
        anwendungTippen(d, QStringLiteral("250"));
        // If the digits were added to the old text, the amount would contain both numbers; 250
        // alone shows that the old amount was replaced.
        EXPECT_EQ(wert->GetAsCurrency(), C("250")) << wert->text().toStdString();
        // A text is no amount: refused with its hint, the field keeps the cursor and its amount.
        QTest::mouseClick(wert, Qt::LeftButton, {}, QPoint(wert->width() / 2, wert->height() / 2));
        // The text ends in 10 %, so a field that simply dropped the other characters would now
        // hold 10. The 250 from before has to remain.
        anwendungTippen(d, QStringLiteral("ER Beta Waren 10%"));
        EXPECT_EQ(QApplication::focusWidget(), wert);
        EXPECT_EQ(wert->GetAsCurrency(), C("250")) << wert->text().toStdString();
        EXPECT_TRUE(wert->Hinweis().contains(QStringLiteral("nur eine Zahl"))) << wert->Hinweis().toStdString();
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), kNein);
        taste(wert, Qt::Key_Escape);
    });
    // The window is closed by now and the pointer is only compared, not used. It shows that the
    // callback ran, without which the checks inside it would have been skipped unnoticed.
    EXPECT_NE(b, nullptr);
}
