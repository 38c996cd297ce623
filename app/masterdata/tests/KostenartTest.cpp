// Cost types and group cost types on a real client, worked with keys from the main menu: the match
// code that follows the description, the captions of the additional texts, the copy that joins
// the structures of its model, and the cost types a group cost type lists.

#include "StammFenster.h"
#include "StammdatenTasten.h"
#include "BelegarchivSpion.h"

#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/shell/FMainShared.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>

namespace {

using stammtest::StammFenster;

// Drives the list and detail windows of cost types, group cost types and profit centres, mostly
// with key presses, and checks the stored records afterwards. Helpers insert records directly
// where a test needs existing data. Messages and modal dialogs are queued with their answers
// before the key that brings them up, because the call would otherwise meet a question nobody
// answers. Two pieces of global state, the captions of the additional texts and the archive-link
// hooks, are changed by tests and put back.
class Kostenarten : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        // The captions are held globally, so they are reset before and after each test; otherwise
        // one test's caption could show up in the next.
        GlbZusatzfeldBeschriftung().Zuruecksetzen();
    }
    void TearDown() override
    {
        GlbZusatzfeldBeschriftung().Zuruecksetzen();
        StammFenster::TearDown();
    }
    // A group ID of 0 means the cost type belongs to no group.
    static int32_t kostenart(const QString& code, int32_t konzern = 0)
    {
        TBaseKostenart k;
        k.Init();
        k.SCode(code);
        k.SBezeichnung(QStringLiteral("Koart ") + code);
        k.fKonzKostenart_ID = konzern;
        k.GetPB()->Insert();
        return k.fID;
    }
    static int32_t konzern(const char* code, TKoarttyp art)
    {
        TBaseKonzernKostenart k;
        k.Init();
        k.SCode(QString::fromLatin1(code));
        k.SBezeichnung(QStringLiteral("Konzern ") + QString::fromLatin1(code));
        k.SArt_Nr(art);
        k.GetPB()->Insert();
        return k.fID;
    }
    static std::unique_ptr<TBaseKostenart> gespeichert(const QString& code)
    {
        auto k = std::make_unique<TBaseKostenart>();
        k->GetPB()->SetStatusFilter({4});
        k->SetKeyCode(code);
        k->GetPB()->Get(5);
        // Any status but 0 gives null, which lets the tests use the same helper to show that a
        // record was not stored.
        if (k->GetPB()->status() != 0)
            return nullptr;
        return k;
    }
    // The positions of one structure node: "cost type code:position", in position order.
    static QString positionen(int32_t knoten)
    {
        QStringList t;
        TBaseKoartGliederung g;
        g.GetPB()->SetStatusFilter({9});
        // Starts at position 0 of the node, ahead of its first entry, and reads on in key order.
        // The entries of the next node follow directly, hence the check of the node in the loop.
        g.SetKeyNach_Gliederung(knoten, 0);
        for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fGliederschl_ID == knoten; g.GetPB()->Next())
            t << QStringLiteral("%1:%2").arg(g.LKostenart_Code().trimmed()).arg(g.fSortierung);
        return t.join(u'|');
    }
    static void position(int32_t knoten, int32_t kostenartID, const QString& code, int32_t sortierung)
    {
        TBaseKoartGliederung g;
        g.Init();
        g.fGliederschl_ID = knoten;
        // The position holds the cost type's ID as well as its code; positionen() reads the code.
        g.fKostenart_ID = kostenartID;
        g.SKostenart_Code(code);
        g.fSortierung = sortierung;
        g.GetPB()->Insert();
    }
};

TEST_F(Kostenarten, ANewCostTypeIsEnteredWithItsMatchCodeFollowingTheDescription)
{
    auto* b = Befehl<TfmKostenartB>("miKostenart");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmKostenartD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), d->edCode);
    EXPECT_TRUE(d->edCode->text().trimmed().isEmpty()) << "a text code is never proposed";
    Tippe(QStringLiteral("4711"));
    EXPECT_EQ(QApplication::focusWidget(), d->edMatchcode);
    FeldTippe(d->edBezeichnung, QStringLiteral("Reisekosten Inland gesamt"));
    // "REISEKOSTEN INLAND GESAMT" is cut after 15 characters: 11 for the first word, one blank and
    // "INL".
    EXPECT_EQ(d->edMatchcode->text(), QStringLiteral("REISEKOSTEN INL")) << "upper case, at most 15 characters";
    // Typing here breaks the link to the description for good, even though the text is still
    // turned into upper case.
    FeldTippe(d->edMatchcode, QStringLiteral("rk"));
    EXPECT_EQ(d->edMatchcode->text(), QStringLiteral("RK"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Reisen"));
    EXPECT_EQ(d->edMatchcode->text(), QStringLiteral("RK")) << "changed by hand, it no longer follows";
    Fokus(d->cbKostentyp);
    // One step down from the preset kind selects the variable one, stored as kaVariabel and listed
    // as "V".
    QTest::keyClick(d->cbKostentyp, Qt::Key_Down);
    Ok();
    QApplication::processEvents();
    auto k = gespeichert(QStringLiteral("4711"));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LBezeichnung().trimmed(), QStringLiteral("Reisen"));
    EXPECT_EQ(k->LKurzbezeichnung().trimmed(), QStringLiteral("RK"));
    EXPECT_EQ(k->LArt_Nr(), kaVariabel);
    EXPECT_EQ(Spalte(b, 3).join(u'|'), QStringLiteral("V"));

    // entering the code again is refused as a duplicate
    Taste(b->lvData, Qt::Key_Insert);
    d = Detail<TfmKostenartD>(b);
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("4711"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Doppelt"));
    ui.services.ExpectMessage(QStringLiteral("existiert bereits"), mrOk);
    Ok();
    QApplication::processEvents();
    // The refused entry must leave the first record's description as it was.
    EXPECT_EQ(gespeichert(QStringLiteral("4711"))->LBezeichnung().trimmed(), QStringLiteral("Reisen"));
    // The refused dialog is still open with unsaved input, so leaving it with Escape brings up the
    // question; No discards the entry.
    ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(Kostenarten, TheAdditionalTextsTakeTheirCaptionsFromTheSettingsFile)
{
    struct Fall {
        const char* eintrag; // caption of "Kostenart.Text_1" in the settings file (none: no entry)
        const char* erwartet;
    };
    // A missing entry and an empty one both fall back to the default caption; only a real text
    // replaces it.
    for (Fall f : {Fall {nullptr, "Zusatztext:"}, Fall {"", "Zusatztext:"}, Fall {"Budgetposten:", "Budgetposten:"}}) {
        // Without the reset, the captions loaded in the round before would hide the changed
        // settings file.
        GlbZusatzfeldBeschriftung().Zuruecksetzen();
        {
            // The block ends the settings object before the form is created, so the form finds the
            // finished file.
            std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
            if (f.eintrag)
                ini->WriteString(QStringLiteral("Zusatzfelder"), QStringLiteral("Kostenart.Text_1"), QString::fromUtf8(f.eintrag));
            else
                ini->DeleteKey(QStringLiteral("Zusatzfelder"), QStringLiteral("Kostenart.Text_1"));
        }
        std::unique_ptr<TfmKostenartD> d(TFormBase::CreateForm<TfmKostenartD>());
        EXPECT_EQ(d->lbText1->text(), QString::fromUtf8(f.erwartet)) << (f.eintrag ? f.eintrag : "(none)");
        // The second text keeps its default in all three rounds, as the entry applies to the first
        // text alone.
        EXPECT_EQ(d->lbText2->text(), QStringLiteral("Zusatztext:"));
    }
}

TEST_F(Kostenarten, ACopyJoinsTheStructuresOfItsModelRightBehindIt)
{
    const int32_t knoten = 77;
    int32_t vorbild = 0;
    for (int i = 1; i <= 5; ++i) {
        const QString code = QStringLiteral("K%1").arg(i);
        const int32_t id = kostenart(code);
        if (i == 3)
            vorbild = id;
        // The positions run from 1 to 5 without gaps, so any shift shows up in the expected
        // strings.
        position(knoten, id, code, i);
    }
    auto* b = Befehl<TfmKostenartB>("miKostenart");
    ASSERT_NE(b, nullptr);
    struct Fall {
        int antwort;
        const char* code;
        const char* erwartet;
    };
    // The rounds build on each other, so the one that changes the structure comes last. Cancel
    // saves nothing, No saves KN without a position, and Yes puts KY at 4 behind K3 and moves K4
    // from 4 to 5 and K5 from 5 to 6.
    for (Fall f : {Fall {mrCancel, "KC", "K1:1|K2:2|K3:3|K4:4|K5:5"}, Fall {mrNo, "KN", "K1:1|K2:2|K3:3|K4:4|K5:5"},
                   Fall {mrYes, "KY", "K1:1|K2:2|K3:3|KY:4|K4:5|K5:6"}}) {
        // The third row is K3 in every round, because KN, saved in the second, sorts behind K5.
        // The check below makes sure of it.
        b->lvData->setCurrentItem(b->lvData->topLevelItem(2));
        ASSERT_EQ(b->lvData->currentItem()->text(0).trimmed(), QStringLiteral("K3"));
        // Insert with Shift copies the current row, where Insert alone starts an empty record.
        Taste(b->lvData, Qt::Key_Insert, Qt::ShiftModifier);
        auto* d = Detail<TfmKostenartD>(b);
        ASSERT_NE(d, nullptr);
        FeldTippe(d->edCode, QString::fromLatin1(f.code));
        ui.services.ExpectMessage(QStringLiteral("Soll die kopierte Kostenart den selben Summen"), f.antwort);
        Fokus(d->edBezeichnung);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(positionen(knoten), QString::fromLatin1(f.erwartet)) << f.code;
        EXPECT_EQ(gespeichert(QString::fromLatin1(f.code)) != nullptr, f.antwort != mrCancel) << f.code;
        // After Cancel the dialog stays open with the copy unsaved, and has to be left by
        // discarding it before the next round.
        if (f.antwort == mrCancel) {
            ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QApplication::processEvents();
        // None of the three answers may leave a transaction open, Cancel included.
        EXPECT_FALSE(TransactionActive());
    }
    EXPECT_NE(vorbild, 0);
}

TEST_F(Kostenarten, AGroupCostTypeListsAtMostTenCostTypesAndKeepsItsKindWhileReferred)
{
    struct Fall {
        const char* code;
        int anzahl;
        bool fortsetzung;
    };
    // Twelve, ten, three and no members. With exactly ten, the list already ends in the
    // continuation mark, just as with twelve.
    const std::vector<Fall> faelle {{"G12", 12, true}, {"G10", 10, true}, {"G3", 3, false}, {"G0", 0, false}};
    for (const Fall& f : faelle) {
        const int32_t id = konzern(f.code, kaFix);
        // The running number is padded to two digits, from G12-00 to G12-11, so the codes sort in
        // the order they were made.
        for (int i = 0; i < f.anzahl; ++i)
            kostenart(QStringLiteral("%1-%2").arg(QString::fromLatin1(f.code)).arg(i, 2, 10, QLatin1Char('0')), id);
    }
    konzern("V1", kaVariabel);
    std::unique_ptr<TfmKonzernKostenartB> b(TFormBase::CreateForm<TfmKonzernKostenartB>());
    b->show();
    QApplication::processEvents();
    const QStringList codes = Spalte(b.get(), 0);
    const QStringList listen = Spalte(b.get(), 3);
    ASSERT_EQ(codes.size(), 5);
    for (const Fall& f : faelle) {
        // Looks the row up by code, since the list has its own order; both columns were read from
        // the same rows.
        const qsizetype zeile = codes.indexOf(QString::fromLatin1(f.code));
        ASSERT_GE(zeile, 0) << f.code;
        // Skipping empty parts makes the empty list of G0 count as 0 instead of 1. The mark counts
        // as a part, so G12 and G10 give 10 + 1 = 11 and G3 gives 3.
        const QStringList teile = listen[zeile].split(QStringLiteral(", "), Qt::SkipEmptyParts);
        EXPECT_EQ(teile.size(), std::min(f.anzahl, 10) + (f.fortsetzung ? 1 : 0)) << f.code << ": " << listen[zeile].toStdString();
        EXPECT_EQ(listen[zeile].endsWith(QStringLiteral(", ...")), f.fortsetzung) << f.code;
    }
    // the variants list only their kind
    std::unique_ptr<TfmKonzernKostenartVariabelB> v(TFormBase::CreateForm<TfmKonzernKostenartVariabelB>());
    v->show();
    QApplication::processEvents();
    EXPECT_EQ(Spalte(v.get(), 0).join(u'|'), QStringLiteral("V1"));

    // the kind of a referred group cost type cannot be changed, of an unreferred one it can
    for (auto [code, frei] : {std::pair {"G3", false}, std::pair {"G0", true}}) {
        b->lvData->setCurrentItem(b->lvData->topLevelItem(int(codes.indexOf(QString::fromLatin1(code)))));
        // Set inside the handler, so a dialog that never opened can't pass as a success.
        bool gesehen = false;
        // The flag is copied under its own name because a structured binding can't portably be
        // captured by reference in a lambda.
        ui.services.ExpectModal(QStringLiteral("fmKonzernkostenartD"), [&, frei = frei](TFormBase* f) {
            auto* d = static_cast<TfmKonzernkostenartD*>(f);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            gesehen = true;
            EXPECT_EQ(d->cbKostentyp->isEnabled(), frei);
            if (frei) {
                // Down moves from fixed to variable and F12 saves and closes. The locked dialog is
                // left with Escape, without a change.
                QTest::keyClick(d->cbKostentyp, Qt::Key_Down);
                QTest::keyClick(d->cbKostentyp, Qt::Key_F12);
            } else {
                QTest::keyClick(d, Qt::Key_Escape);
            }
            QApplication::processEvents();
        });
        // Return opens the dialog modally, so the handler above has finished before the next line
        // runs.
        Taste(b->lvData, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(gesehen) << code;
        TBaseKonzernKostenart k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyCode(QString::fromLatin1(code));
        k.GetPB()->Get(5);
        ASSERT_EQ(k.GetPB()->status(), 0);
        // Read from the table again: G0 must have become variable, G3 must still be fixed.
        EXPECT_EQ(k.LArt_Nr(), frei ? kaVariabel : kaFix) << code;
    }
}

TEST_F(Kostenarten, CostTypesAndProfitCentresCarryTheArchiveLinksOfTheirRecords)
{
    // without the archive links (the program installs them with the address windows) their
    // button and menu entry say so
    const TBelegarchivRelationHooks programms = BelegarchivRelationHooks();
    BelegarchivRelationHooks() = {};
    kostenart(QStringLiteral("K1"));
    auto* b = Befehl<TfmKostenartB>("miKostenart");
    ASSERT_NE(b, nullptr);
    auto* eintrag = b->findChild<QAction*>(QStringLiteral("miBelegarchiv"));
    ASSERT_NE(eintrag, nullptr);
    // Being a child of the window isn't enough; the entry must also be in the context menu.
    EXPECT_TRUE(b->pmCommand->actions().contains(eintrag));
    ui.services.ExpectMessage(QStringLiteral("\"Belegarchiv\" ist in dieser Version noch nicht verfügbar."), mrOk);
    eintrag->trigger();
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmKostenartD>(b);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->nbBelegarchiv, nullptr);
    stammtest::Anschauen(d, "kostenart");
    ui.services.ExpectMessage(QStringLiteral("\"Belegarchiv\" ist in dieser Version noch nicht verfügbar."), mrOk);
    Taste(d->nbBelegarchiv, Qt::Key_Space);
    // Both messages, from the menu entry and from the button, must have appeared.
    EXPECT_EQ(ui.services.Pending(), 0);
    d->close();

    // with them, each list and dialog gets its own link object for its data, freed with it
    BelegarchivRelationHooks() = programms;
    // Created once the hooks are back in place; it notes which data source and button are handed
    // over and holds references to the link objects.
    stammtest::BelegarchivSpion spion;
    auto* pc = Befehl<TfmProfitcenterB>("miKostenrechnungStammdatenProfitcenter");
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(spion.listenDaten, pc->dsDataSource);
    EXPECT_EQ(pc->findChild<QAction*>(QStringLiteral("miBelegarchiv")), nullptr) << "the link object brings its own entry";
    Taste(pc->lvData, Qt::Key_Insert);
    auto* pd = Detail<TfmProfitcenterD>(pc);
    ASSERT_NE(pd, nullptr);
    EXPECT_EQ(spion.detailDaten, pd->dsDataSource);
    stammtest::Anschauen(pd, "profitcenter");
    EXPECT_EQ(spion.knopf, pd->findChild<QPushButton*>(QStringLiteral("nbBelegarchiv")));
    // Both link objects must exist now, or the null checks after the deletions would prove
    // nothing.
    ASSERT_FALSE(spion.fuerListe.isNull());
    ASSERT_FALSE(spion.fuerDetail.isNull());
    // The dialog goes first and takes only its own link object with it; the list's goes with the
    // list.
    delete pd;
    EXPECT_TRUE(spion.fuerDetail.isNull());
    delete pc;
    EXPECT_TRUE(spion.fuerListe.isNull());
}

} // namespace
