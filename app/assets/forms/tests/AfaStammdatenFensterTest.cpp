// The master data of an asset beyond its account and names: the vendor typed by its account
// number with name and address taken from the account, the purchase invoice, the interest flag
// and the feature codes of the statistics survey, each saved with the asset.

#include "app/assets/tests/AfaFixture.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"

#include "app/addresses/FBelegrelationD.h"
#include "app/masterdata/Kontoselector.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlAnlageBeweg.h"
#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "plugins/actions/ActionMgr.h"
#include "datamodel/services/LSESaldenlisteInfos.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"
#include "tests/MandantTestDb.h"
#include "tests/StammdatenArchiv.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

// Shared base of the window tests. What is done in the asset window happens in the lambda given to
// neuesAnlagegut() or oeffnen(), which closes it with Escape as its last step; afterwards
// gespeichert() reads the record anew, so the checks see what was stored and not what the window
// still held.
class AfaStammdatenFenster : public AfaAnlagenFensterFixture {
protected:
    // The only asset of the register as it was written.
    static std::unique_ptr<TAnlagegut> gespeichert()
    {
        // A new record object for each call, owned by the caller. status() is 0 only if a row was
        // found, so an empty register fails the check here. It is EXPECT because gtest's ASSERT
        // cannot be used in a function that returns a value; the object is returned either way.
        auto a = std::make_unique<TAnlagegut>();
        a->GetPB()->SetStatusFilter({4, 9});
        a->GetPB()->First();
        EXPECT_EQ(a->GetPB()->status(), 0);
        return a;
    }

    // 5,000 over five years, saved with F12; the window is closed then.
    static void speichern(TfmAnlagegutBuchen* d)
    {
        // The page has to be in front first: a widget on a page that is not shown cannot take the
        // focus.
        d->pcAll->setCurrentWidget(d->tsBewegungen);
        afaTippen(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert), QStringLiteral("5000"));
        afaTippen(d->edGesamtNutzungsdauer, QStringLiteral("5"));
        // F12 before Escape: with changes still unsaved, Escape would bring up the question
        // whether to save them, and no answer is prepared here.
        afaTaste(d->lvVorschau, Qt::Key_F12);
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    }

    // Replaces the text of an editable combo box by keys. They go to its line edit, which exists
    // only while the box is editable. The closing Tab leaves the field, so callers may check right
    // away what leaving it does to the text and the info label.
    static void lseTippen(QComboBox* c, const QString& text)
    {
        afaAktiv(c);
        c->setFocus(Qt::OtherFocusReason);
        // Selecting all before Delete clears a code already there; without it the new keys would
        // be added to the old text.
        c->lineEdit()->selectAll();
        QTest::keyClick(c->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(c->lineEdit(), text);
        QTest::keyClick(c->lineEdit(), Qt::Key_Tab);
        // Lets events still queued after the change of focus run before the caller looks at the
        // window.
        QApplication::processEvents();
    }
};

TEST_F(AfaStammdatenFenster, TheVendorTypedBringsItsNameAndAddressAndEverythingIsSavedWithTheAsset)
{
    // The account has to exist before its number is typed, as name and address are taken from it.
    lieferant("33001", "Maschinenbau Huber", "Werkgasse 4");
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    // A failing ASSERT inside the lambda returns from the lambda only; the checks after the window
    // still run.
    neuesAnlagegut(b, [](TfmAnlagegutBuchen* d) {
        afaTippen(d->edSachkontoNr, QStringLiteral("0400"));
        afaTippen(d->edBezeichnung1, QStringLiteral("Fraesmaschine"));
        EXPECT_TRUE(d->pnExtBelegnummer->isHidden()) << "no barcode without the document archive";
        afaTippen(d->edLieferant, QStringLiteral("33001"));
        // The selector holds an account only if the typed number has one, as the test with 39999
        // shows, so this comes before the name and address are compared.
        ASSERT_NE(d->FKSL->Konto(), nullptr);
        EXPECT_EQ(d->edLieferantName->text(), QStringLiteral("Maschinenbau Huber"));
        // Only the street is looked for, so the check does not depend on how the rest of the
        // address is laid out.
        EXPECT_TRUE(d->edLieferantAnschrift->text().contains(QStringLiteral("Werkgasse 4")))
            << d->edLieferantAnschrift->text().toStdString();
        afaTippen(d->edRechnungsnummer, QStringLiteral("RE-4711"));
        // The date is typed as bare digits, day, month and four-digit year: 15032023 is
        // 15.03.2023.
        afaDatumTippen(d->edAnschaffungsdatum, QStringLiteral("15032023"));
        // Enter in the date put into service goes on to the acquisition value.
        afaTaste(d->edInbetriebnahmedatum, Qt::Key_Return);
        EXPECT_EQ(d->pcAll->currentWidget(), d->tsBewegungen);
        EXPECT_EQ(QApplication::focusWidget(), TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert));
        d->pcAll->setCurrentWidget(d->tsStammdaten);
        afaTaste(d->cbIstZinsen, Qt::Key_Space);
        d->pcAll->setCurrentWidget(d->tsZusatzdaten);
        // Typed in lower case on purpose, so that the next check shows the conversion.
        lseTippen(d->edLSEMerkmal, QStringLiteral("umsatz"));
        EXPECT_EQ(d->edLSEMerkmal->currentText(), QStringLiteral("UMSATZ")) << "codes are upper case";
        EXPECT_EQ(d->lbLSEMerkmalInfo->text(), TLSEsaldenlisteInfos::MerkmalInfo(QStringLiteral("UMSATZ")));
        // The label was compared with the result of the same lookup; had both been empty that
        // check would pass, so a text is demanded here.
        EXPECT_FALSE(d->lbLSEMerkmalInfo->text().isEmpty());
        lseTippen(d->edLSEDavonMerkmal, QStringLiteral("ELOHN"));
        EXPECT_EQ(d->lbLSEDavonMerkmalInfo->text(), TLSEsaldenlisteInfos::MerkmalInfo(QStringLiteral("ELOHN")));
        EXPECT_NE(d->lbLSEDavonMerkmalInfo->text(), d->lbLSEMerkmalInfo->text());
        // Counted after two codes were typed, so it also shows that typing adds no entry to the
        // list.
        EXPECT_EQ(d->edLSEMerkmal->count(), 261) << "the empty entry and the survey's 260 codes";
        speichern(d);
    });
    // The pointer has to stay in scope, as r below only refers to the record it owns.
    const auto a = gespeichert();
    TAnlagegut& r = *a;
    EXPECT_EQ(r.LLieferant_Ktonr().trimmed(), QStringLiteral("33001"));
    EXPECT_EQ(r.LLieferant_Name().trimmed(), QStringLiteral("Maschinenbau Huber"));
    EXPECT_EQ(r.LRechnungsnummer().trimmed(), QStringLiteral("RE-4711"));
    EXPECT_TRUE(r.fIstZinsen);
    EXPECT_EQ(r.LLSEMerkmalCode().trimmed(), QStringLiteral("UMSATZ"));
    EXPECT_EQ(r.LLSEMerkmalZugangCode().trimmed(), QStringLiteral("ELOHN"));

    // Opened again the vendor is shown with its account; the survey codes are hidden while an
    // additional investment is shown.
    oeffnen(b, [](TfmAnlagegutBuchen* d) {
        EXPECT_EQ(d->edLieferant->text(), QStringLiteral("33001"));
        ASSERT_NE(d->FKSL->Konto(), nullptr);
        EXPECT_EQ(d->edRechnungsnummer->text(), QStringLiteral("RE-4711"));
        EXPECT_TRUE(d->cbIstZinsen->isChecked());
        EXPECT_EQ(d->edLSEMerkmal->currentText(), QStringLiteral("UMSATZ"));
        // isHidden() asks whether the control itself was hidden. isVisible() would also be false
        // merely because another page is in front.
        EXPECT_FALSE(d->edLSEMerkmal->isHidden());
        d->miNeueZusatzinvestition->trigger();
        EXPECT_TRUE(d->edLSEMerkmal->isHidden());
        EXPECT_TRUE(d->lbLSEDavonMerkmalInfo->isHidden());
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
}

TEST_F(AfaStammdatenFenster, AVendorNumberWithoutAccountStaysInTheAsset)
{
    neu({"5000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    {
        // The asset is written first and then changed through its record, which puts in a vendor
        // number that no account of this test has. The block ends the record's life before the
        // window opens.
        const auto a = gespeichert();
        a->SLieferant_Ktonr(QStringLiteral("39999"));
        a->SLieferant_Name(QStringLiteral("Altlieferant"));
        a->GetPB()->Update();
        ASSERT_EQ(a->GetPB()->status(), 0);
    }
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [](TfmAnlagegutBuchen* d) {
        // No account is found for 39999, yet number and name must come from the asset itself;
        // emptying them would lose the vendor on the next save.
        EXPECT_EQ(d->FKSL->Konto(), nullptr);
        EXPECT_EQ(d->edLieferant->text(), QStringLiteral("39999"));
        EXPECT_EQ(d->edLieferantName->text(), QStringLiteral("Altlieferant"));
        EXPECT_EQ(d->nbClose->text(), QStringLiteral("Schließen")) << "showing it changes nothing";
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
    // Opened and closed without saving, the asset still has its number in the database.
    EXPECT_EQ(gespeichert()->LLieferant_Ktonr().trimmed(), QStringLiteral("39999"));
}

TEST_F(AfaStammdatenFenster, TextsNeverSetOnAnAssetWrittenByTheEngineShowEmpty)
{
    {
        // Written without the window, so none of the texts checked below was ever given a value.
        auto m = neu({"10000", datum(2023, 1, 10), datum(2023, 1, 10), aaLinearAnlage, "5"});
        m->WriteToDB(true);
    }
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [](TfmAnlagegutBuchen* d) {
        // A null and an empty QString compare equal, so this demands no characters at all; a blank
        // or a zero byte left over from the record would fail it.
        EXPECT_EQ(d->edNotiz->toPlainText(), QString());
        // The object name in the message tells which of the edits failed.
        for (QLineEdit* e : {d->edBezeichnung2, d->edSeriennummer, d->edMatchcode, d->edLieferantName, d->edLieferantAnschrift,
                             d->edRechnungsnummer, d->edExtBelegnummer})
            EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
        EXPECT_EQ(d->nbClose->text(), QStringLiteral("Schließen"));
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
}

TEST_F(AfaStammdatenFenster, TheCloseButtonSaysAbbrechenOnceAnyControlIsLeftChanged)
{
    neu({"5000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    // Each control is changed by keys and left; changed back and left again it leaves nothing
    // changed (the note of an asset written by the register holds zero bytes, not blanks).
    struct Fall {
        // One control to change. The table is built before any window exists, so page and control
        // are given as a member pointer and a function, and are looked up in whichever window is
        // open.
        const char* name;
        QWidget* TfmAnlagegutBuchen::*seite;
        std::function<QWidget*(TfmAnlagegutBuchen*)> feld;
        // An empty zurueck means that the control stays changed.
        std::function<void(TfmAnlagegutBuchen*)> aendern, zurueck;
    };
    // Each inner list is worked through in one window. A case without a way back has to be the
    // last of its list: it leaves the button at "Abbrechen", and a case after it would fail at its
    // first check for "Schließen".
    const std::vector<std::vector<Fall>> fenster {
        {{"interest box", &TfmAnlagegutBuchen::tsStammdaten, [](auto* d) { return d->cbIstZinsen; },
          [](auto* d) { QTest::keyClick(d->cbIstZinsen, Qt::Key_Space); }, [](auto* d) { QTest::keyClick(d->cbIstZinsen, Qt::Key_Space); }},
         {"method button", &TfmAnlagegutBuchen::tsBewegungen, [](auto* d) { return d->rbDegressiv; },
          [](auto* d) { QTest::keyClick(d->rbDegressiv, Qt::Key_Space); }, [](auto* d) { d->rbLinear->setChecked(true); }},
         {"survey code", &TfmAnlagegutBuchen::tsZusatzdaten, [](auto* d) { return d->edLSEMerkmal; },
          [](auto* d) { QTest::keyClicks(d->edLSEMerkmal->lineEdit(), QStringLiteral("UMSATZ")); }, nullptr}},
        {{"note", &TfmAnlagegutBuchen::tsZusatzdaten, [](auto* d) { return d->edNotiz; },
          [](auto* d) { QTest::keyClicks(d->edNotiz, QStringLiteral("Halle 2")); },
          [](auto* d) {
              // Back to an empty text, which must count as unchanged even though the stored note
              // is not made of blanks.
              d->edNotiz->selectAll();
              QTest::keyClick(d->edNotiz, Qt::Key_Delete);
          }},
         {"serial number", &TfmAnlagegutBuchen::tsStammdaten, [](auto* d) { return d->edSeriennummer; },
          [](auto* d) { QTest::keyClicks(d->edSeriennummer, QStringLiteral("SN-1")); },
          [](auto* d) {
              d->edSeriennummer->selectAll();
              QTest::keyClick(d->edSeriennummer, Qt::Key_Delete);
          }},
         {"vendor name", &TfmAnlagegutBuchen::tsStammdaten, [](auto* d) { return d->edLieferantName; },
          [](auto* d) { QTest::keyClicks(d->edLieferantName, QStringLiteral("Huber")); },
          [](auto* d) {
              d->edLieferantName->selectAll();
              QTest::keyClick(d->edLieferantName, Qt::Key_Delete);
          }}},
    };
    for (const auto& faelle : fenster)
        oeffnen(b, [this, &faelle](TfmAnlagegutBuchen* d) {
            for (const Fall& f : faelle) {
                // Adds the control's name to each failure in this pass, as the checks themselves
                // are the same for all cases.
                SCOPED_TRACE(f.name);
                QWidget* feld = f.feld(d);
                // Page first, then focus; on a page behind another the control would not get the
                // keys.
                d->pcAll->setCurrentWidget(d->*f.seite);
                afaAktiv(feld);
                feld->setFocus(Qt::OtherFocusReason);
                QApplication::processEvents();
                f.aendern(d);
                EXPECT_EQ(d->nbClose->text(), QStringLiteral("Schließen")) << "not left yet";
                // The change is judged when the control loses the focus, so the focus is moved to
                // the overview tree and the events are run before the button is read.
                d->tvUebersicht->setFocus(Qt::OtherFocusReason);
                QApplication::processEvents();
                EXPECT_EQ(d->nbClose->text(), QStringLiteral("Abbrechen"));
                if (!f.zurueck)
                    continue;
                feld->setFocus(Qt::OtherFocusReason);
                QApplication::processEvents();
                // For the interest box: Space checks it and leaving gives "Abbrechen", a second
                // Space unchecks it and leaving gives "Schließen". A radio button cannot be
                // unchecked by its own key, so the method goes back by checking the linear one,
                // the method the asset was written with.
                f.zurueck(d);
                d->tvUebersicht->setFocus(Qt::OtherFocusReason);
                QApplication::processEvents();
                EXPECT_EQ(d->nbClose->text(), QStringLiteral("Schließen"));
            }
            // Closing asks only while the last control stays changed.
            if (!faelle.back().zurueck)
                ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
            // The first window ends with the survey code changed and the question answered with
            // no. Nothing is stored, so the second window opens the same asset unchanged.
            afaTaste(d->lvVorschau, Qt::Key_Escape);
        });
}

// Adds a tree of asset groups to the database. A group is stored with the id of the one above it
// and a code; users type the codes, while the asset keeps just one group id for each hierarchy.
class AfaGruppenFenster : public AfaStammdatenFenster {
protected:
    // The base goes first, as the groups are inserted into the database it prepares. A fatal
    // failure there returns only from the base's SetUp(), hence the check before going on.
    void SetUp() override
    {
        AfaStammdatenFenster::SetUp();
        if (HasFatalFailure())
            return;
        // Hierarchy 1: machines (1) with lathes (2) and their CNC lathes (3), vehicles (7);
        // hierarchy 2: hall A (5).
        const int32_t wurzel1 = TAnlageGruppe::CreateRoot(1)->fID;
        // From the top down, because each group needs the id of the one above it.
        maschinen = gruppe(wurzel1, 1, "Maschinen");
        drehbaenke = gruppe(maschinen, 2, "Drehmaschinen");
        cnc = gruppe(drehbaenke, 3, "CNC");
        // Its id is not kept, as the tests reach the vehicles only by their code 7.
        gruppe(wurzel1, 7, "Fahrzeuge");
        halle = gruppe(TAnlageGruppe::CreateRoot(2)->fID, 5, "Halle A");
    }
    // Inserts a group below vorgaenger and returns its new id, which serves as vorgaenger for the
    // next level.
    static int32_t gruppe(int32_t vorgaenger, int code, const char* name)
    {
        return qktest::MandantTestDb::Insert<TBaseAnlageGruppe>([&](TBaseAnlageGruppe& g) {
                   g.fVorgaenger_ID = vorgaenger;
                   g.fCode = code;
                   g.SBezeichnung(QString::fromLatin1(name));
               })->fID;
    }
    // Database ids, not codes; they are set anew in SetUp() for each test. In an asset 0 stands
    // for no group.
    int32_t maschinen = 0, drehbaenke = 0, cnc = 0, halle = 0;
};

TEST_F(AfaGruppenFenster, EachLevelIsChosenBelowTheOneAboveAndTheDeepestIsSaved)
{
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    neuesAnlagegut(b, [](TfmAnlagegutBuchen* d) {
        afaTippen(d->edSachkontoNr, QStringLiteral("0400"));
        afaTippen(d->edBezeichnung1, QStringLiteral("Drehbank"));
        afaDatumTippen(d->edAnschaffungsdatum, QStringLiteral("15032023"));
        d->pcAll->setCurrentWidget(d->tsZusatzdaten);
        // First index the hierarchy, second the level, both from 0: g[0][1] is level 2 of
        // hierarchy 1.
        auto& g = d->edGruppe;
        EXPECT_EQ(d->lbGruppe[0]->text(), QStringLiteral("Anlagengruppe:")) << "the root's name";
        // Indices 1 to 3 are levels 2 to 4. Level 1 is left out, as it has nothing above it to
        // wait for.
        for (int l = 1; l < 4; ++l)
            EXPECT_FALSE(g[0][size_t(l)]->isEnabled()) << "nothing chosen above level " << l + 1;
        const struct {
            int level;
            const char* code;
            const char* bezeichnung;
        } schritte[] = {{0, "1", "Maschinen"}, {1, "2", "Drehmaschinen"}, {2, "3", "CNC"}};
        // After each code the label names the deepest group so far and the next level opens: with
        // 1 and 2 typed it says "Drehmaschinen" and g[0][2] is enabled. The last step is level
        // index 2, so index 3 is still within the four levels.
        for (const auto& s : schritte) {
            afaTippen(g[0][size_t(s.level)], QString::fromLatin1(s.code));
            EXPECT_EQ(d->edGruppeBezeichnung[0]->text(), QString::fromLatin1(s.bezeichnung)) << s.code;
            EXPECT_TRUE(g[0][size_t(s.level) + 1]->isEnabled());
        }
        // Another group on level 1: the lathe code has no group below vehicles and goes.
        afaTippen(g[0][0], QStringLiteral("7"));
        // Code 2 exists below the machines only. Were it kept, the edits would show a path that is
        // not in the tree.
        EXPECT_EQ(g[0][1]->text(), QString());
        EXPECT_FALSE(g[0][2]->isEnabled());
        EXPECT_EQ(d->edGruppeBezeichnung[0]->text(), QStringLiteral("Fahrzeuge"));
        // Emptying level 1 empties and disables the levels below.
        afaTippen(g[0][0], QStringLiteral("1"));
        // Two levels are filled again, so that emptying the first has something to clear below it.
        afaTippen(g[0][1], QStringLiteral("2"));
        afaTippen(g[0][0], QString());
        for (int l = 1; l < 4; ++l) {
            EXPECT_FALSE(g[0][size_t(l)]->isEnabled());
            EXPECT_TRUE(g[0][size_t(l)]->text().isEmpty());
        }
        EXPECT_EQ(d->edGruppeBezeichnung[0]->text(), QString());
        // This time the path ends at level 2, so the group expected in the asset is the lathes and
        // not their CNC group.
        afaTippen(g[0][0], QStringLiteral("1"));
        afaTippen(g[0][1], QStringLiteral("2"));
        // The second hierarchy is chosen without touching the first; the third is left alone and
        // must be saved as 0.
        afaTippen(g[1][0], QStringLiteral("5"));
        EXPECT_EQ(d->edGruppeBezeichnung[1]->text(), QStringLiteral("Halle A"));
        speichern(d);
    });
    const auto a = gespeichert();
    EXPECT_EQ(a->fAnlageGruppe1_ID, drehbaenke) << "the deepest group chosen";
    EXPECT_EQ(a->fAnlageGruppe2_ID, halle);
    EXPECT_EQ(a->fAnlageGruppe3_ID, 0);
}

TEST_F(AfaGruppenFenster, AnAssetOnTheThirdLevelShowsItsPathFromTheTop)
{
    neu({"5000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    {
        const auto a = gespeichert();
        // Only the id of the lowest group is stored. The window has to find the codes 1, 2 and 3
        // by going up from it to the root.
        a->fAnlageGruppe1_ID = cnc;
        a->GetPB()->Update();
        ASSERT_EQ(a->GetPB()->status(), 0);
    }
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    oeffnen(b, [](TfmAnlagegutBuchen* d) {
        auto& g = d->edGruppe;
        EXPECT_EQ(g[0][0]->text(), QStringLiteral("1"));
        EXPECT_EQ(g[0][1]->text(), QStringLiteral("2"));
        EXPECT_EQ(g[0][2]->text(), QStringLiteral("3"));
        // Level 4 is empty but open, since a group is chosen on level 3.
        EXPECT_EQ(g[0][3]->text(), QString());
        EXPECT_TRUE(g[0][3]->isEnabled());
        EXPECT_EQ(d->edGruppeBezeichnung[0]->text(), QStringLiteral("CNC"));
        EXPECT_EQ(d->nbClose->text(), QStringLiteral("Schließen")) << "showing the groups changes nothing";
        // An additional investment keeps its main asset's groups.
        d->miNeueZusatzinvestition->trigger();
        EXPECT_FALSE(g[0][0]->isEnabled());
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
}

// The purchase document's barcode with the document archive attached.
class AfaBelegFenster : public AfaStammdatenFenster {
protected:
    void SetUp() override
    {
        AfaStammdatenFenster::SetUp();
        if (HasFatalFailure())
            return;
        glbBelegArchivAktiv = true;
        // The first parameter is the edit to fill, passed as a QObject pointer. If it is not a
        // QLineEdit the cast gives null and nothing is written.
        archivFunktion(QStringLiteral("PPShowBelegeAuswahl"), [this](const QVariantList& p, QVariant&) {
            auswahl = p;
            if (auto* feld = qobject_cast<QLineEdit*>(p.value(0).value<QObject*>()))
                feld->setText(QStringLiteral("ER24000017"));
        });
        // Each call is appended, so the size of the list tells how often a document was asked for.
        // The result says whether the user may see it.
        archivFunktion(QStringLiteral("PPDokumentAnzeigen"), [this](const QVariantList& p, QVariant& result) {
            anzeigen << p;
            result = anzeigenErlaubt;
        });
        // 1 for the one barcode the archive knows, 0 for others. The comparison is exact, upper
        // and lower case included.
        archivFunktion(QStringLiteral("PPBelegByExterneUID"), [](const QVariantList& p, QVariant& result) {
            result = qulonglong(p.value(0).toString() == QStringLiteral("ER24000017") ? 1 : 0);
        });
    }
    void TearDown() override
    {
        // The flag is global and outlives the fixture. Left on, it would show the barcode in later
        // tests that expect it hidden.
        glbBelegArchivAktiv = false;
        AfaStammdatenFenster::TearDown();
    }
    // The functions may capture the fixture: the list that holds them is one of its members and
    // does not outlive it.
    void archivFunktion(const QString& name, std::function<void(const QVariantList&, QVariant&)> fn)
    {
        TCustomActionExItm* item = archivPlugin.AddAction();
        item->SetName(name);
        item->SetPublicFunction(std::move(fn));
    }
    TCustomActionListEx archivPlugin;
    QVariantList auswahl;
    QList<QVariantList> anzeigen;
    bool anzeigenErlaubt = true;
};

TEST_F(AfaBelegFenster, TheBarcodeIsChosenInTheArchiveShownThereAndCheckedOnSaving)
{
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    neuesAnlagegut(b, [this](TfmAnlagegutBuchen* d) {
        EXPECT_TRUE(d->edExtBelegnummer->isVisible()) << "shown while the archive is on";
        // The expected message and its answer are set before the click that brings it up, here as
        // in the other tests.
        ui.services.ExpectMessage(QStringLiteral("Es wurde kein Beleg ausgewählt."), mrOk);
        QTest::mouseClick(d->btnShowBeleg, Qt::LeftButton);
        // Without a barcode the click ends at the message and the archive is not called.
        EXPECT_TRUE(anzeigen.isEmpty());

        // F4 in the edit: the archive's choice of purchase invoices writes the barcode.
        afaTaste(d->edExtBelegnummer, Qt::Key_F4);
        // The number of parameters is asserted before one of them is read; the second is the
        // document type.
        ASSERT_EQ(auswahl.size(), 6);
        EXPECT_EQ(auswahl.value(1).toString(), QStringLiteral("ER"));
        EXPECT_EQ(d->edExtBelegnummer->text(), QStringLiteral("ER24000017"));
        QTest::mouseClick(d->btnShowBeleg, Qt::LeftButton);
        // Just one call, so the earlier click without a barcode left no trace.
        ASSERT_EQ(anzeigen.size(), 1);
        EXPECT_EQ(anzeigen[0].value(0).toString(), QStringLiteral("ER24000017"));
        // The archive now refuses, and the same click has to end in the message about missing
        // rights.
        anzeigenErlaubt = false;
        ui.services.ExpectMessage(QStringLiteral("Sie sind nicht berechtigt verbuchte Belege anzusehen."), mrOk);
        QTest::mouseClick(d->btnShowBeleg, Qt::LeftButton);

        afaTippen(d->edSachkontoNr, QStringLiteral("0400"));
        afaTippen(d->edBezeichnung1, QStringLiteral("Stanze"));
        afaDatumTippen(d->edAnschaffungsdatum, QStringLiteral("15032023"));
        // A barcode the archive does not know stops the save; the window keeps its data.
        afaTippen(d->edExtBelegnummer, QStringLiteral("er99"));
        EXPECT_EQ(d->edExtBelegnummer->text(), QStringLiteral("ER99"));
        d->pcAll->setCurrentWidget(d->tsBewegungen);
        // The remaining fields are filled in properly, so the barcode is the only reason left for
        // the save to be refused.
        afaTippen(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert), QStringLiteral("5000"));
        afaTippen(d->edGesamtNutzungsdauer, QStringLiteral("5"));
        ui.services.ExpectMessage(QStringLiteral("Beleg ER99 nicht gefunden!"), mrOk);
        afaTaste(d->lvVorschau, Qt::Key_F12);
        // Nothing at all was written, not even the asset without its barcode.
        EXPECT_EQ(zeilen<TAnlagegut>(), 0);
        EXPECT_TRUE(d->isVisible());
        // Back to the page with the barcode, which has to be in front before it is corrected. F12
        // is then pressed in the edit itself.
        d->pcAll->setCurrentWidget(d->tsStammdaten);
        afaTippen(d->edExtBelegnummer, QStringLiteral("ER24000017"));
        afaTaste(d->edExtBelegnummer, Qt::Key_F12);
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
    EXPECT_EQ(gespeichert()->LExterneUID().trimmed(), QStringLiteral("ER24000017"));
}

// The asset's archive button: hidden until the asset is saved, then the number of its documents,
// one more after "Beleg zuordnen..." assigned one to the asset.
TEST_F(AfaBelegFenster, TheArchiveButtonCountsTheSavedAssetsDocumentsAndAssignsOneMore)
{
    // Declared first, so it lasts through both windows and the count at the end.
    qktest::StammdatenArchiv stammdatenbelege;
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    neuesAnlagegut(b, [](TfmAnlagegutBuchen* d) {
        ASSERT_NE(d->nbBelegarchiv, nullptr);
        EXPECT_FALSE(d->nbBelegarchiv->isVisible()) << "an asset not saved has no documents";
        afaTippen(d->edSachkontoNr, QStringLiteral("0400"));
        afaTippen(d->edBezeichnung1, QStringLiteral("Presse"));
        afaDatumTippen(d->edAnschaffungsdatum, QStringLiteral("15032023"));
        d->pcAll->setCurrentWidget(d->tsBewegungen);
        afaTippen(TfmAnlagegutBuchen::ErsteZeile(d->beAnschaffungswert), QStringLiteral("5000"));
        afaTippen(d->edGesamtNutzungsdauer, QStringLiteral("5"));
        // Saved with the button this time. The window stays open, so the archive button can be
        // seen to appear in it.
        afaTaste(d->nbSave, Qt::Key_Space);
        ASSERT_TRUE(d->isVisible());
        EXPECT_TRUE(d->nbBelegarchiv->isVisible()) << "saved";
        EXPECT_TRUE(d->nbBelegarchiv->text().isEmpty()) << "no documents yet";
        afaTaste(d->lvVorschau, Qt::Key_Escape);
    });
    const auto a = gespeichert();
    // Two relations are written directly. Table name and row id together tie a document to its
    // asset, as an id alone could belong to a row of another table.
    for (const char* uid : {"ER1", "ER2"}) {
        TBaseBelegArchivRelation r;
        r.Init();
        r.STabelle_Name(a->GetTableName());
        r.fRow_ID = a->fID;
        r.SExterneUID(QString::fromLatin1(uid));
        r.GetPB()->Insert();
        ASSERT_EQ(r.GetPB()->status(), 0);
    }
    oeffnen(b, [&](TfmAnlagegutBuchen* d) {
        EXPECT_TRUE(d->nbBelegarchiv->isVisible());
        EXPECT_EQ(d->nbBelegarchiv->text(), QStringLiteral("2"));
        // The dialog is prepared before the menu entry is triggered, because it runs modally
        // inside trigger(). The type cast relies on the dialog's name given here.
        ui.services.ExpectModal(QStringLiteral("fmBelegrelationD"), [&](TFormBase* f) {
            auto* rd = static_cast<TfmBelegrelationD*>(f);
            // The dialog must have been handed this asset's table and id, otherwise the new
            // relation would count for another record.
            EXPECT_EQ(rd->fTabellen_Name, a->GetTableName());
            EXPECT_EQ(rd->fTabellen_ID, a->fID);
            afaTippen(rd->edtExtBelegnummer, QStringLiteral("er24000017"));
            afaTaste(rd->edtExtBelegnummer, Qt::Key_F12);
            // Saved, the dialog takes the next new relation.
            afaTaste(QApplication::focusWidget(), Qt::Key_Escape);
        });
        // Menu and entry are found by their object names. findChild() gives null if a name does
        // not match, hence the two assertions.
        auto* menue = d->nbBelegarchiv->findChild<QMenu*>(QStringLiteral("pmBelegarchiv"));
        ASSERT_NE(menue, nullptr);
        auto* zuordnen = menue->findChild<QAction*>(QStringLiteral("miBelegInsert"));
        ASSERT_NE(zuordnen, nullptr);
        zuordnen->trigger();
        // 0 means that the prepared dialog really came up; without this its checks could be
        // skipped unnoticed.
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->nbBelegarchiv->text(), QStringLiteral("3"));
    });
    // The two written directly and the one from the dialog, counted in the database and not just
    // on the button.
    EXPECT_EQ(TBelegArchivRelation::BelegCountByRecord(a.get()), 3);
}

TEST_F(AfaStammdatenFenster, TheLinkedPurchaseIsShownAndRemovedOnlyFromTheRecordUntilSaved)
{
    // Document type, entry and movement are inserted in this order, as each of the later ones
    // refers to an id made before.
    const int32_t art = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
                            b.fCode = 4;
                            b.SBezeichnung(QStringLiteral("ER"));
                        })->fID;
    const int32_t kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                             h.fBelegart_ID = art;
                             h.fBuchungsjahr_ID = j2023;
                             h.SBelegdatum(datum(2023, 3, 15));
                             JournalBelegnummerSchreiben(h, QStringLiteral("R17"));
                         })->fID;
    const int32_t kb = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& m) {
                           m.fJouHead_ID = kopf;
                           m.fSollbuchung = true;
                           m.SBuchungstyp_Nr(btHaupt);
                           m.fKonto_ID = kontoVon(anlagenKonto);
                           m.SBelegdatum(datum(2023, 3, 15));
                           m.SBetragstyp_Nr(btBrutto);
                           m.SWaehrung_Auto_Nr(aeNicht);
                           m.fWaehrung_1_ID = eur;
                           // The amounts in all currency fields are equal. With a tax of 0, net
                           // and gross are both 1200, so the amount shown is the same either way.
                           m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = C("1200");
                           m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C("0");
                       })->fID;
    // Linked to the entry and its movement; with a header that is no longer there.
    const struct {
        // With a movement of 0 the text ends after the date; with one, account and amount follow.
        // The third case takes an id 1000 above that of the only entry inserted here.
        int32_t kopf, bewegung;
        QString anzeige;
    } faelle[] = {
        {kopf, kb, QStringLiteral("ER R17 15.03.2023/0400 ") + BetragString(C("1200"))},
        {kopf, 0, QStringLiteral("ER R17 15.03.2023")},
        {kopf + 1000, 0, QStringLiteral("Fehler")},
    };
    neu({"1200", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    for (const auto& f : faelle) {
        {
            // The same asset is linked anew for each case. This works because no window of the
            // loop saves it.
            const auto a = gespeichert();
            a->fJouHead_ID = f.kopf;
            a->fKontoBew_ID = f.bewegung;
            a->GetPB()->Update();
            ASSERT_EQ(a->GetPB()->status(), 0);
        }
        oeffnen(b, [this, &f](TfmAnlagegutBuchen* d) {
            EXPECT_EQ(d->edSearchBewegung->text(), f.anzeige);
            if (f.anzeige == QStringLiteral("Fehler")) {
                // The link is dropped in the window's record only; the stored one still has the
                // old id, as the check after the window shows. Escape asks nothing here.
                EXPECT_EQ(d->AfaManager()->Anlagegut()->fJouHead_ID, 0) << "a broken link is dropped";
                afaTaste(d->lvVorschau, Qt::Key_Escape);
                // Leaves the lambda only, since there is no link left to remove in this case.
                return;
            }
            d->pcAll->setCurrentWidget(d->tsStammdaten);
            // The context entry warns and is checked; a window opened anew starts without it.
            EXPECT_FALSE(d->miAlleKontobewegungen->isChecked());
            ui.services.ExpectMessage(QStringLiteral("Bitte verwenden Sie diese Funktion nur in Absprache"), mrOk);
            d->miAlleKontobewegungen->trigger();
            EXPECT_TRUE(d->miAlleKontobewegungen->isChecked());
            afaTaste(d->nbJournalHeaderEntfernen, Qt::Key_Space);
            EXPECT_EQ(d->edSearchBewegung->text(), QString());
            EXPECT_EQ(d->nbClose->text(), QStringLiteral("Abbrechen"));
            // Answered with no, so removing the link must not reach the database.
            ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), IDNO);
            afaTaste(d->lvVorschau, Qt::Key_Escape);
        });
        EXPECT_EQ(gespeichert()->fJouHead_ID, f.kopf) << "nothing is written before the asset is saved";
    }
}

TEST_F(AfaBelegFenster, AnAssetWithABarcodeIsMarkedInTheListAndItsSymbolShowsTheDocument)
{
    // Two assets, so that the marks can be checked on one and their absence on the other.
    benannteAnlage({"1000", datum(2023, 5, 2), datum(2023, 5, 2), aaLinearAnlage, "4"}, "Regal");
    benannteAnlage({"2000", datum(2023, 5, 2), datum(2023, 5, 2), aaLinearAnlage, "4"}, "Presse");
    {
        auto a = std::make_unique<TAnlagegut>();
        a->GetPB()->SetStatusFilter({4, 9});
        // Each asset is visited and the one to change is recognised by its name, so the order of
        // the records does not matter.
        for (a->GetPB()->First(); a->GetPB()->status() == 0; a->GetPB()->Next())
            if (a->LBezeichnung1().trimmed() == QStringLiteral("Presse")) {
                a->SExterneUID(QStringLiteral("ER24000017"));
                a->GetPB()->Update();
            }
    }
    TfmAnlagegutB2* b = liste();
    ASSERT_NE(b, nullptr);
    // The barcode was written behind the list's back, so the list reads its data again.
    b->RefreshDataFirst();
    ASSERT_EQ(b->lvData->topLevelItemCount(), 2);
    // The row is found by the name in column 3, as no sorting is assumed. -1 means not found.
    int presse = -1;
    for (int r = 0; r < 2; ++r) {
        const bool mitBeleg = b->lvData->topLevelItem(r)->text(3) == QStringLiteral("Presse");
        if (mitBeleg)
            presse = r;
        // The symbol comes as the code's cell is drawn.
        for (int col : {0, 1, 3, 4}) {
            // A default QColor is invalid and differs from blue, so a cell whose colour is left
            // untouched counts as not marked.
            QColor farbe;
            bool fett = false, kursiv = false;
            b->lvData->CellStyle(r, col, false, farbe, fett, kursiv);
            // For "Presse" columns 0, 1 and 3 are blue and 4 is not; for "Regal" none is.
            EXPECT_EQ(farbe == QColor(Qt::blue), mitBeleg && col <= 3) << "row " << r << " column " << col;
        }
        // Has to follow the loop: asking for the style of column 1 is what sets the symbol.
        EXPECT_EQ(b->lvData->topLevelItem(r)->icon(1).isNull(), !mitBeleg) << "row " << r;
    }
    // Asserted before presse is used as a row number.
    ASSERT_GE(presse, 0);
    const QRect zelle = b->lvData->visualItemRect(b->lvData->topLevelItem(presse));
    // Eight pixels from the left edge of column 1, where the symbol is, at half the row's height.
    // Both positions are relative to the viewport, so the click goes there and not to the tree
    // itself.
    QTest::mouseClick(b->lvData->viewport(), Qt::LeftButton, {}, QPoint(b->lvData->columnViewportPosition(1) + 8, zelle.center().y()));
    ASSERT_EQ(anzeigen.size(), 1);
    EXPECT_EQ(anzeigen[0].value(0).toString(), QStringLiteral("ER24000017"));
}
