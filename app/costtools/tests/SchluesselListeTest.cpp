// The allocation-key list as the main menu opens it, worked by keys: the keys of the current
// fiscal year or of every year, moved within their group, a group renamed, a key copied as a
// model, and the locked months that keep their keys as they are.

#include "app/costtools/FUWKopieren.h"
#include "app/costtools/KoreBetrag.h"
#include "app/costtools/FWaelzenUmlegen.h"
#include "app/costtools/tests/FensterTippen.h"
#include "app/costtools/tests/UmlageFixture.h"
#include "app/costtools/KoreDetailLeiste.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FBaseStamm.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCtrlsSpeed.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "tests/ZweiteWaehrung.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>

#include <memory>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

namespace {

void kurzwahl(QWidget* window, int key, Qt::KeyboardModifiers mod)
{
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, mod);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, mod);
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace

class SchluesselListe : public UmlageLauf_ {
protected:
    void TearDown() override
    {
        // The list goes with its test: the next test's menu command opens a list of its own data.
        if (liste)
            liste->close();
        delete liste.data();
        QApplication::processEvents();
        UmlageLauf_::TearDown();
    }

    // A key of March 2024 from K1 (or quelle) in group A with its sort number and targets.
    int32_t taste(const char* name, int32_t sortierung, std::initializer_list<ZielDef> ziele = {}, const char* quelle = "K1", bool umlegen = true,
                  int monat = 3)
    {
        const int32_t id = schluessel(umlegen, beProzent, ziele, monat, ka2Beides, quelle);
        aendern(id, [&](TWaelzenUmlegenVon& w) {
            w.SBezeichnung(QString::fromUtf8(name));
            w.fSortierung = sortierung;
        });
        return id;
    }
    // K1 on level 2, K2 on level 3 and K3 on level 4 of the cost-centre hierarchy.
    void ebenen()
    {
        gebucht([&] {
            for (auto [code, ebene] : {std::pair {"K1", 2}, std::pair {"K2", 3}, std::pair {"K3", 4}}) {
                TBaseKostenstelle k;
                ASSERT_TRUE(Kore::LiesID(k, kst[code]));
                k.fHierarchie_Code = ebene;
                k.GetPB()->Update();
            }
        });
    }
    // The key's only target, its cost centre and cost type.
    void einZiel(int32_t a, const char* stelle, const char* koart)
    {
        const std::vector<int32_t> ziele = Umlage::SchluesselZiele(a);
        ASSERT_EQ(ziele.size(), 1u);
        TWaelzenUmlegenNach n;
        Kore::LiesID(n, ziele.front());
        EXPECT_EQ(n.fKostenstelle_ID, kst[stelle]);
        EXPECT_EQ(CodeZuID<TBaseKostenart>(n.fKostenart_ID), QString::fromLatin1(koart));
    }
    void aendern(int32_t id, const std::function<void(TWaelzenUmlegenVon&)>& f)
    {
        gebucht([&] {
            TWaelzenUmlegenVon w;
            ASSERT_TRUE(Kore::LiesID(w, id));
            f(w);
            w.GetPB()->Update();
        });
    }
    std::unique_ptr<TWaelzenUmlegenVon> lies(int32_t id)
    {
        auto w = std::make_unique<TWaelzenUmlegenVon>();
        EXPECT_TRUE(Kore::LiesID(*w, id));
        return w;
    }

    void oeffnen()
    {
        auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miKostenrechnungKostenerfassungUmlegenKstKst"));
        ASSERT_TRUE(bool(befehl)) << "installed by the program's start";
        befehl(nullptr);
        liste = TfmWaelzenUmlegenB::Offen(true);
        ASSERT_NE(liste.data(), nullptr);
        aktivieren(liste);
        liste->lvData->setFocus();
        QApplication::processEvents();
    }
    void waehle(const QString& name)
    {
        for (int r = 0; r < liste->lvData->rowCount(); ++r)
            if (liste->lvData->item(r, 1)->text() == name) {
                liste->lvData->selectRow(r);
                liste->lvData->setFocus();
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    // The editor of the key named, opened from the list with Enter; `was` runs in it.
    void imEditor(const QString& name, const std::function<void(TfmWaelzenUmlegenD*)>& was)
    {
        waehle(name);
        ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
            auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
            aktivieren(d);
            was(d);
        });
        buchenDTaste(liste, Qt::Key_Return);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    QStringList spalte(int c) const
    {
        QStringList s;
        for (int r = 0; r < liste->lvData->rowCount(); ++r)
            s << liste->lvData->item(r, c)->text();
        return s;
    }

    QPointer<TfmWaelzenUmlegenB> liste;
};

TEST_F(SchluesselListe, TheListShowsTheYearsKeysOrAllAndMovesAKeyOnlyWithinItsGroup)
{
    taste("Erster", 1);
    const int32_t zweiter = taste("Zweiter", 2);
    taste("Andere", 1, {}, "K2");
    const int32_t alt = taste("Alt", 1);
    aendern(alt, [](TWaelzenUmlegenVon& w) {
        w.fJahr = 2023;
        w.fAktiv = false;
    });
    oeffnen();

    // The current fiscal year's keys in the order of the month index.
    ASSERT_EQ(liste->lvData->rowCount(), 3);
    QStringList erste;
    for (int c = 0; c < liste->lvData->columnCount(); ++c)
        erste << liste->lvData->item(0, c)->text();
    EXPECT_EQ(erste, (QStringList {"3.2024", "Erster", "0/A", "K1", "KA1", "B", "P"}));
    EXPECT_EQ(spalte(1), (QStringList {"Erster", "Zweiter", "Andere"}));

    // Every year, the inactive key marked.
    liste->cbAlleAnzeigen->setFocus();
    buchenDTaste(liste, Qt::Key_Space);
    EXPECT_EQ(spalte(0), (QStringList {"3.2023", "3.2024", "3.2024", "3.2024"}));
    EXPECT_EQ(liste->lvData->item(0, 1)->text(), QStringLiteral("(Inaktiv)Alt"));
    buchenDTaste(liste, Qt::Key_Space);
    ASSERT_EQ(liste->lvData->rowCount(), 3);

    // Up within its group; at the group's top it stays; a key alone in its group does not move.
    waehle(QStringLiteral("Zweiter"));
    kurzwahl(liste, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(spalte(1), (QStringList {"Zweiter", "Erster", "Andere"}));
    EXPECT_EQ(liste->AktuelleID(), zweiter) << "the moved key stays selected";
    EXPECT_EQ(lies(zweiter)->fSortierung, 1);
    kurzwahl(liste, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(spalte(1), (QStringList {"Zweiter", "Erster", "Andere"}));
    waehle(QStringLiteral("Andere"));
    kurzwahl(liste, Qt::Key_U, Qt::ControlModifier);
    kurzwahl(liste, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(spalte(1), (QStringList {"Zweiter", "Erster", "Andere"}));
    waehle(QStringLiteral("Zweiter"));
    kurzwahl(liste, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(spalte(1), (QStringList {"Erster", "Zweiter", "Andere"}));
}

// The speed search takes the typed year; in the find edit Enter goes on into the list and Delete
// deletes no key.
TEST_F(SchluesselListe, TheSpeedSearchFindsTheFirstKeyOfTheTypedYear)
{
    const int32_t alt = taste("Alt", 1);
    aendern(alt, [](TWaelzenUmlegenVon& w) { w.fJahr = 2022; });
    const int32_t mitte = taste("Mitte", 1);
    aendern(mitte, [](TWaelzenUmlegenVon& w) { w.fJahr = 2023; });
    const int32_t erster = taste("Erster", 1);
    taste("Zweiter", 2);
    oeffnen();
    liste->cbAlleAnzeigen->setFocus();
    buchenDTaste(liste, Qt::Key_Space);
    ASSERT_EQ(spalte(1), (QStringList {"Alt", "Mitte", "Erster", "Zweiter"}));
    const struct {
        const char* text;
        int32_t id;
    } faelle[] = {{"2024", erster}, {"2023", mitte}, {"1999", alt}, {"2030", 0}, {"x", alt}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        liste->edFind->setFocus();
        liste->edFind->selectAll();
        buchenDTippen(liste, QString::fromLatin1(f.text));
        // A year after every key: the last one.
        EXPECT_EQ(liste->AktuelleID(), f.id != 0 ? f.id : liste->lvData->item(3, 0)->data(Qt::UserRole).toInt());
    }
    liste->edFind->setFocus();
    liste->edFind->selectAll();
    buchenDTippen(liste, QStringLiteral("2023"));
    buchenDTaste(liste, Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0) << "no question to delete";
    EXPECT_EQ(liste->lvData->rowCount(), 4);
    buchenDTaste(liste, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), liste->lvData) << "Enter goes on into the list";
    EXPECT_EQ(liste->AktuelleID(), mitte);
}

TEST_F(SchluesselListe, AGroupIsRenamedInItsMonthAndHierarchyAndAnEmptyNameIsRefused)
{
    const int32_t a = taste("Erster", 1);
    const int32_t andere = taste("Andere", 1, {}, "K2");
    const int32_t april = taste("April", 1, {}, "K1", true, 4);
    const int32_t waelzen = taste("Wälzen", 1, {}, "K1", false);
    oeffnen();
    waehle(QStringLiteral("Erster"));

    ui.services.ExpectModal(QStringLiteral("fmWUGruppeAendern"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWUGruppeAendern*>(form);
        aktivieren(d);
        EXPECT_EQ(d->edGruppe->text(), QStringLiteral("A"));
        d->edGruppe->clear();
        ui.services.ExpectMessage(QStringLiteral("Gruppe darf nicht leer sein!"), mrOk);
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrNone);
        feldTippen(d, d->edGruppe, QStringLiteral("b"));
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    kurzwahl(liste, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);

    EXPECT_EQ(lies(a)->LGruppe().trimmed(), QStringLiteral("B"));
    EXPECT_EQ(lies(andere)->LGruppe().trimmed(), QStringLiteral("B")) << "the group's key of another cost centre";
    EXPECT_EQ(lies(april)->LGruppe().trimmed(), QStringLiteral("A")) << "another month";
    EXPECT_EQ(lies(waelzen)->LGruppe().trimmed(), QStringLiteral("A")) << "a charge-off key";
    EXPECT_EQ(spalte(2), (QStringList {"0/B", "0/B", "0/A"}));

    // Cancelled, nothing changes.
    ui.services.ExpectModal(QStringLiteral("fmWUGruppeAendern"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWUGruppeAendern*>(form);
        aktivieren(d);
        feldTippen(d, d->edGruppe, QStringLiteral("C"));
        buchenDTaste(d, Qt::Key_Escape);
        EXPECT_EQ(d->ModalResult(), mrCancel);
    });
    aktivieren(liste);
    waehle(QStringLiteral("Erster"));
    kurzwahl(liste, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(lies(a)->LGruppe().trimmed(), QStringLiteral("B"));
}

TEST_F(SchluesselListe, ACopyGoesBehindItsGroupWithItsTargetsAndALockedMonthKeepsItsKeys)
{
    const int32_t a = taste("Erster", 1, {{"K2", "60"}, {"K3", "40"}});
    taste("Zweiter", 2);
    oeffnen();
    auto ziele = [](int32_t id) {
        QStringList s;
        for (int32_t z : Umlage::SchluesselZiele(id)) {
            TWaelzenUmlegenNach n;
            Kore::LiesID(n, z);
            s << QString::number(n.fKostenstelle_ID) + u':' + Currency(n.fProzent).ToString();
        }
        return s;
    };
    auto kopie = [&] {
        // The newest key is the copy.
        int32_t neu = 0;
        TBaseWaelzenUmlegenVon w;
        w.GetPB()->SetStatusFilter({4, 9});
        for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->Next())
            neu = std::max(neu, int32_t(w.fID));
        return neu;
    };

    waehle(QStringLiteral("Erster"));
    kurzwahl(liste, Qt::Key_Insert, Qt::ShiftModifier);
    const int32_t k1 = kopie();
    ASSERT_NE(k1, a);
    EXPECT_EQ(lies(k1)->fSortierung, 3) << "behind the group's last key";
    EXPECT_EQ(lies(k1)->fMonat, 3);
    EXPECT_EQ(ziele(k1), ziele(a));
    EXPECT_EQ(ziele(k1).size(), 2);
    EXPECT_EQ(spalte(1), (QStringList {"Erster", "Zweiter", "Erster"}));
    EXPECT_EQ(liste->AktuelleID(), k1);

    // March locked: a copy goes into today's month (no fiscal year holds today) and says so; the
    // key is neither deleted nor changed.
    sperren(datum(2024, 3, 31));
    const QString idText = lies(a)->IdText();
    ui.services.ExpectMessage(QStringLiteral("Datensatz ") + idText + QStringLiteral(" liegt vor der Belegdatumssperre und wir in das aktuelle Monat ")
                                  + QDate::currentDate().toString(QStringLiteral("MM.yyyy")) + QStringLiteral(" kopiert!"),
                              mrOk);
    waehle(QStringLiteral("Erster"));
    kurzwahl(liste, Qt::Key_Insert, Qt::ShiftModifier);
    const int32_t k2 = kopie();
    EXPECT_EQ(lies(k2)->fJahr, QDate::currentDate().year());
    EXPECT_EQ(lies(k2)->fMonat, QDate::currentDate().month());
    EXPECT_EQ(lies(k2)->fSortierung, 4) << "numbered in the source month's group";
    EXPECT_EQ(ziele(k2), ziele(a));

    waehle(QStringLiteral("Erster"));
    ui.services.ExpectMessage(QStringLiteral("Datensatz ") + idText + QStringLiteral(" liegt vor der Belgdatumssperre und darf nicht gelöscht werden!"), mrOk);
    buchenDTaste(liste, Qt::Key_Delete);
    TBaseWaelzenUmlegenVon geblieben;
    EXPECT_TRUE(Kore::LiesID(geblieben, a));

    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
        aktivieren(d);
        EXPECT_TRUE(d->edBezeichnung->isReadOnly());
        EXPECT_TRUE(d->edBuchungstext->isReadOnly());
        EXPECT_FALSE(d->nbOk->isEnabled());
        d->lvNach->setFocus();
        buchenDTaste(d, Qt::Key_Insert);
        EXPECT_EQ(d->lvNach->rowCount(), 2) << "no target is added";
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrNone);
        d->nbCancel->click();
    });
    waehle(QStringLiteral("Erster"));
    buchenDTaste(liste, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(lies(a)->LBezeichnung().trimmed(), QStringLiteral("Erster"));
}

// The editor's rules as a user meets them: the kind gives its column and refuses fixed amounts
// without a single cost kind, the dynamic kinds weigh every target, the collective cost type
// fills the targets, and a source higher up the hierarchy asks before dropping targets.
TEST_F(SchluesselListe, TheEditorFollowsTheKindTheCollectiveCostTypeAndTheHierarchyOfTheSource)
{
    const int32_t ka2 = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA2")); })->fID;
    ebenen();
    const int32_t a = taste("Erster", 1, {{"K2", "60"}, {"K3", "0"}});
    oeffnen();
    waehle(QStringLiteral("Erster"));
    auto titel = [](TfmWaelzenUmlegenD* d) { return d->lvNach->horizontalHeaderItem(3)->text(); };
    auto zeile = [](TfmWaelzenUmlegenD* d, int r) {
        QStringList s;
        for (int c = 1; c < 4; ++c)
            s << (d->lvNach->item(r, c) ? d->lvNach->item(r, c)->text().trimmed() : QString());
        return s;
    };
    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
        aktivieren(d);
        EXPECT_EQ(titel(d), QStringLiteral("Prozent"));

        // Saldo: the target without a share counts once; the caption follows.
        feldTippen(d, d->edArt, QStringLiteral("S"));
        EXPECT_EQ(zeile(d, 0), (QStringList {"K2", "", Currency(60).ToString()}));
        EXPECT_EQ(zeile(d, 1), (QStringList {"K3", "", Currency(1).ToString()}));
        EXPECT_EQ(titel(d), QStringLiteral("Faktor"));
        // A fixed amount of both cost kinds is refused and the kind stays.
        ui.services.ExpectMessage(QStringLiteral("Eingabeart \"B\" braucht Kostenart, Koart Typ F oder V und Profitcenter!"), mrOk);
        feldTippen(d, d->edArt, QStringLiteral("B"));
        EXPECT_EQ(d->edArt->text(), QStringLiteral("S"));

        // The collective cost type fills the targets without one, then replaces itself.
        feldTippen(d, d->edSammelKoart, QStringLiteral("KA2"));
        EXPECT_EQ(zeile(d, 0).at(1), QStringLiteral("KA2"));
        EXPECT_EQ(zeile(d, 1).at(1), QStringLiteral("KA2"));
        feldTippen(d, d->edSammelKoart, QStringLiteral("KA1"));
        EXPECT_EQ(zeile(d, 1).at(1), QStringLiteral("KA1"));

        // Another cost type books both cost kinds again.
        feldTippen(d, d->edKoartTyp, QStringLiteral("F"));
        feldTippen(d, d->edVonKoart, QStringLiteral("KA2"));
        EXPECT_EQ(d->edKoartTyp->text(), QStringLiteral("B"));

        // K2 as the source: its own level's target no longer fits. No keeps the source, Yes drops it.
        ui.services.ExpectMessage(QStringLiteral("Ziel-Datensätzte sind nich Kompatibel! Sollen sie geändert werden?"), mrNo);
        feldTippen(d, d->edVonKst, QStringLiteral("K2"));
        EXPECT_EQ(d->edVonKst->text(), QStringLiteral("K1"));
        EXPECT_EQ(d->lvNach->rowCount(), 2);
        ui.services.ExpectMessage(QStringLiteral("Ziel-Datensätzte sind nich Kompatibel! Sollen sie geändert werden?"), mrYes);
        feldTippen(d, d->edVonKst, QStringLiteral("K2"));
        EXPECT_EQ(d->edVonKst->text(), QStringLiteral("K2"));
        ASSERT_EQ(d->lvNach->rowCount(), 1);
        EXPECT_EQ(zeile(d, 0).at(0), QStringLiteral("K3"));

        // A target above the source is not taken: the list of the cost centres below the key's
        // opens again for the row, and cancelling it leaves the cell empty.
        d->lvNach->setFocus();
        buchenDTaste(d, Qt::Key_Insert);
        ui.services.ExpectMessage(QStringLiteral("Kostenstelle \"K1\" liegt in der Hierarchie nicht unter der Kostenstelle des Schlüssels!"), mrOk);
        QStringList angeboten;
        ui.services.ExpectModal(QStringLiteral("fmKostenstelleB"), [&](TFormBase* lf) {
            if (auto* l = qobject_cast<TFormCustomBrowse*>(lf))
                for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
                    angeboten << l->lvData->topLevelItem(i)->text(0).trimmed();
            lf->SetModalResult(mrCancel);
        });
        for (const char* f : {"P1", "K1"}) {
            buchenDTippen(d, QString::fromLatin1(f));
            buchenDTaste(d, Qt::Key_Tab);
        }
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "the list opened again after the message";
        EXPECT_TRUE(angeboten.contains(QStringLiteral("K3"))) << angeboten.join(u',').toStdString();
        EXPECT_FALSE(angeboten.contains(QStringLiteral("K1")));
        aktivieren(d);
        EXPECT_EQ(QApplication::focusWidget(), d->lvNach) << "back in the list";
        EXPECT_EQ(zeile(d, 1).at(0), QString());
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    buchenDTaste(liste, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);

    const auto w = lies(a);
    EXPECT_EQ(w->fKostenstelle_ID, kst["K2"]);
    EXPECT_EQ(w->fKostenart_ID, ka2);
    EXPECT_EQ(w->LBetrageingabeart_Nr(), beSaldo);
    const std::vector<int32_t> ziele = Umlage::SchluesselZiele(a);
    ASSERT_EQ(ziele.size(), 1u) << "the row without a cost centre is no target";
    TWaelzenUmlegenNach n;
    Kore::LiesID(n, ziele.front());
    EXPECT_EQ(n.fKostenstelle_ID, kst["K3"]);
    EXPECT_EQ(Currency(n.fFaktor), Currency(1));
}

// A fixed amount typed for a target keeps its alternative view at the buying rate.
TEST_F(SchluesselListe, AFixedAmountIsStoredInTheAlternativeCurrencyToo)
{
    qktest::ZweiteWaehrung zweite;
    zweite.setzen("CHF", false);
    const TWaehrungDaten* heim = mandantInland->Waehrung_Primaer();
    const TWaehrungDaten* alternativ = AlternativWaehrung(heim);
    ASSERT_NE(alternativ, nullptr);
    ASSERT_NE(alternativ->ID, heim->ID) << "the client keeps a second currency";
    const int32_t a = taste("Erster", 1, {{"K2", "0"}});
    aendern(a, [](TWaelzenUmlegenVon& w) { w.SKoartTyp_Nr(ka2Fix); });
    oeffnen();
    waehle(QStringLiteral("Erster"));
    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
        aktivieren(d);
        feldTippen(d, d->edArt, QStringLiteral("B"));
        EXPECT_EQ(d->lvNach->horizontalHeaderItem(3)->text(), QStringLiteral("Betrag"));
        d->lvNach->item(0, 3)->setText(QStringLiteral("1000,00"));
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    buchenDTaste(liste, Qt::Key_Return);
    const std::vector<int32_t> ziele = Umlage::SchluesselZiele(a);
    ASSERT_EQ(ziele.size(), 1u);
    TWaelzenUmlegenNach n;
    Kore::LiesID(n, ziele.front());
    EXPECT_EQ(n.LBetrag(), Currency(1000));
    EXPECT_EQ(n.LBetrag_Alternativ(), WaehrungUmrechnenAnkauf(Currency(1000), heim, alternativ));
    EXPECT_NE(n.LBetrag_Alternativ(), Currency(1000));
}

// Enter in the kind goes on into the targets, adding the first target to an empty list; a key of
// kind V takes its targets from its template, so its list and sum step back for the template field.
TEST_F(SchluesselListe, EnterInTheKindGoesIntoTheTargetsAndKindVShowsTheTemplateField)
{
    oeffnen();
    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
        aktivieren(d);
        EXPECT_TRUE(d->edVorlage->isHidden());
        d->edArt->setFocus();
        d->edArt->selectAll();
        buchenDTippen(d, QStringLiteral("P"));
        buchenDTaste(d, Qt::Key_Return);
        EXPECT_EQ(d->lvNach->rowCount(), 1) << "the first target";
        EXPECT_TRUE(d->lvNach->hasFocus() || d->lvNach->isAncestorOf(QApplication::focusWidget()));
        feldTippen(d, d->edArt, QStringLiteral("V"));
        EXPECT_FALSE(d->edVorlage->isHidden());
        EXPECT_FALSE(d->lvNach->isEnabled());
        EXPECT_TRUE(d->edSumme->isHidden());
        feldTippen(d, d->edArt, QStringLiteral("P"));
        EXPECT_TRUE(d->lvNach->isEnabled());
        d->nbCancel->click();
    });
    buchenDTaste(liste, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A key of kind M names the unit of its quantities; the field shows for that kind only and an
// unknown unit is refused.
TEST_F(SchluesselListe, AQuantityKeyKeepsItsUnitAndOtherKindsHideTheField)
{
    const int32_t stunden = qktest::MandantTestDb::Insert<TBaseMengeneinheit>([](TBaseMengeneinheit& r) {
                                r.SKurzbezeichnung(QStringLiteral("Std"));
                                r.SBezeichnung(QStringLiteral("Stunden"));
                            })->fID;
    const int32_t a = taste("Erster", 1, {{"K2", "1"}});
    oeffnen();
    waehle(QStringLiteral("Erster"));
    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
        aktivieren(d);
        EXPECT_TRUE(d->edMengeneinheit->isHidden());
        feldTippen(d, d->edArt, QStringLiteral("M"));
        EXPECT_FALSE(d->edMengeneinheit->isHidden());
        feldTippen(d, d->edMengeneinheit, QStringLiteral("XX"));
        ui.services.ExpectMessage(QStringLiteral("Einheit \"XX\" nicht gefunden!"), mrOk);
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrNone);
        feldTippen(d, d->edMengeneinheit, QStringLiteral("Std"));
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    buchenDTaste(liste, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(lies(a)->fMengeneinheit_ID, stunden);
    EXPECT_EQ(lies(a)->LBetrageingabeart_Nr(), beMenge);

    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
        aktivieren(d);
        EXPECT_EQ(d->edMengeneinheit->text(), QStringLiteral("Std"));
        feldTippen(d, d->edArt, QStringLiteral("P"));
        EXPECT_TRUE(d->edMengeneinheit->isHidden());
        d->nbCancel->click();
    });
    waehle(QStringLiteral("Erster"));
    buchenDTaste(liste, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The target list's pop-up commands by their keys: Delete removes the selected target, Ctrl+2
// opens its cost type, Enter its cost centre; the key keeps what the list holds on OK.
TEST_F(SchluesselListe, TheTargetListsCommandsRemoveAndOpenTheCellsByTheirKeys)
{
    qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA2")); });
    const int32_t a = taste("Erster", 1, {{"K2", "60"}, {"K3", "40"}});
    oeffnen();
    imEditor(QStringLiteral("Erster"), [&](TfmWaelzenUmlegenD* d) {
        QStringList befehle;
        for (QAction* act : d->pmNach->actions())
            befehle << act->text() + u'|' + act->shortcut().toString();
        EXPECT_EQ(befehle, (QStringList {"&Neu|Ins", "&Entfernen|Del", "&Ändern|Return", "Feld &0|Ctrl+0", "Feld &1|Ctrl+1", "Feld &2|Ctrl+2",
                                         "Feld &3|Ctrl+3"}));
        // A cell editor has the focus inside the list.
        auto bearbeitet = [d] {
            QWidget* f = QApplication::focusWidget();
            return f && f != d->lvNach && d->lvNach->isAncestorOf(f);
        };
        d->lvNach->setFocus();
        d->lvNach->setCurrentCell(0, 0);
        buchenDTaste(d, Qt::Key_Delete);
        ASSERT_EQ(d->lvNach->rowCount(), 1);
        EXPECT_EQ(d->lvNach->item(0, 1)->text(), QStringLiteral("K3"));
        buchenDTasteMit(d, Qt::Key_2, Qt::ControlModifier);
        EXPECT_TRUE(bearbeitet());
        EXPECT_EQ(d->lvNach->currentColumn(), 2);
        buchenDTippen(d, QStringLiteral("KA2"));
        buchenDTaste(d, Qt::Key_Return);
        EXPECT_EQ(d->lvNach->item(0, 2)->text(), QStringLiteral("KA2"));
        d->lvNach->setFocus();
        buchenDTaste(d, Qt::Key_Return);
        EXPECT_TRUE(bearbeitet());
        EXPECT_EQ(d->lvNach->currentColumn(), 1);
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    einZiel(a, "K3", "KA2");
}

// A cell edit goes on by the key that ended it: Tab to the next column and after the amount to
// the next target's cost centre, Shift+Tab back (from the profit centre to the previous target's
// amount), Up and Down to the same column of the other row; past the last row a new target is
// added, which stays no target while it names no cost centre. Return ends the edit in the list.
TEST_F(SchluesselListe, AnEndedCellEditGoesOnInTheCellItsKeyNames)
{
    qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K4")); });
    const int32_t a = taste("Erster", 1, {{"K2", "60"}, {"K3", "40"}});
    oeffnen();
    imEditor(QStringLiteral("Erster"), [&](TfmWaelzenUmlegenD* d) {
        // The cell being edited as "row,column", or "-" with none.
        auto zelle = [d] {
            QWidget* f = QApplication::focusWidget();
            if (!f || f == d->lvNach || !d->lvNach->isAncestorOf(f))
                return QStringLiteral("-");
            return QString::number(d->lvNach->currentRow()) + u',' + QString::number(d->lvNach->currentColumn());
        };
        d->lvNach->setFocus();
        d->lvNach->setCurrentCell(0, 0);
        buchenDTasteMit(d, Qt::Key_2, Qt::ControlModifier);
        ASSERT_EQ(zelle(), QStringLiteral("0,2"));
        struct Schritt {
            Qt::Key taste;
            Qt::KeyboardModifiers mit;
            const char* danach;
            int zeilen;
        };
        for (const Schritt& s : {Schritt {Qt::Key_Tab, Qt::NoModifier, "0,3", 2}, Schritt {Qt::Key_Tab, Qt::NoModifier, "1,1", 2},
                                 Schritt {Qt::Key_Backtab, Qt::ShiftModifier, "1,0", 2}, Schritt {Qt::Key_Backtab, Qt::ShiftModifier, "0,3", 2},
                                 Schritt {Qt::Key_Down, Qt::NoModifier, "1,3", 2}, Schritt {Qt::Key_Up, Qt::NoModifier, "0,3", 2},
                                 Schritt {Qt::Key_Down, Qt::NoModifier, "1,3", 2}, Schritt {Qt::Key_Down, Qt::NoModifier, "2,3", 3},
                                 Schritt {Qt::Key_Tab, Qt::NoModifier, "3,1", 4}}) {
            SCOPED_TRACE(zelle().toStdString() + " then " + QKeySequence(s.taste).toString().toStdString());
            buchenDTasteMit(d, s.taste, s.mit);
            EXPECT_EQ(zelle(), QString::fromLatin1(s.danach));
            EXPECT_EQ(d->lvNach->rowCount(), s.zeilen);
        }
        // The new target's cost centre typed, its amount two columns on.
        buchenDTippen(d, QStringLiteral("K4"));
        buchenDTaste(d, Qt::Key_Tab);
        buchenDTaste(d, Qt::Key_Tab);
        EXPECT_EQ(zelle(), QStringLiteral("3,3"));
        buchenDTippen(d, QStringLiteral("10"));
        buchenDTaste(d, Qt::Key_Return);
        EXPECT_EQ(zelle(), QStringLiteral("-")) << "back in the list";
        EXPECT_EQ(d->lvNach->item(3, 1)->text(), QStringLiteral("K4"));
        EXPECT_EQ(d->lvNach->item(3, 3)->text(), QStringLiteral("10"));
        EXPECT_TRUE(d->lvNach->item(2, 1)->text().isEmpty());
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk) << ui.services.Log().join(u'\n').toStdString();
    });
    EXPECT_EQ(Umlage::SchluesselZiele(a).size(), 3u) << "the empty rows are no targets";
}

// F4 in a target's cell opens the list of the cell's records at its text: the cost-centre list
// offers only cost centres below the key's; the code chosen goes into the cell, a cancelled list
// leaves it as it was.
TEST_F(SchluesselListe, F4InATargetCellChoosesItsRecordFromTheList)
{
    qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA2")); });
    ebenen();
    const int32_t a = taste("Erster", 1, {{"K3", "100"}}, "K2");
    oeffnen();
    waehle(QStringLiteral("Erster"));
    auto codes = [](TFormBase* lf) {
        QStringList r;
        if (auto* l = qobject_cast<TFormCustomBrowse*>(lf))
            for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
                r << l->lvData->topLevelItem(i)->text(0).trimmed();
        return r;
    };
    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
        aktivieren(d);
        d->lvNach->setFocus();
        d->lvNach->setCurrentCell(0, 0);
        ui.services.ExpectModal(QStringLiteral("fmKostenstelleB"), [&](TFormBase* lf) {
            const QStringList angeboten = codes(lf);
            EXPECT_TRUE(angeboten.contains(QStringLiteral("K3"))) << angeboten.join(u',').toStdString();
            EXPECT_FALSE(angeboten.contains(QStringLiteral("K1"))) << "above the key's cost centre";
            EXPECT_FALSE(angeboten.contains(QStringLiteral("K2"))) << "the key's own level";
            QTest::keyClick(static_cast<TFormCustomBrowse*>(lf)->lvData, Qt::Key_Escape);
            if (lf->ModalResult() == mrNone)
                lf->SetModalResult(mrCancel);
        });
        buchenDTasteMit(d, Qt::Key_1, Qt::ControlModifier);
        buchenDTaste(d, Qt::Key_F4);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->lvNach->item(0, 1)->text(), QStringLiteral("K3"));
        aktivieren(d);
        EXPECT_EQ(QApplication::focusWidget(), d->lvNach) << "back in the list";

        ui.services.ExpectModal(QStringLiteral("fmKostenartB"), [&](TFormBase* lf) {
            auto* l = qobject_cast<TFormCustomBrowse*>(lf);
            ASSERT_NE(l, nullptr);
            for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
                if (l->lvData->topLevelItem(i)->text(0).trimmed() == QStringLiteral("KA2"))
                    l->lvData->setCurrentItem(l->lvData->topLevelItem(i));
            EXPECT_TRUE(codes(l).contains(QStringLiteral("KA2"))) << codes(l).join(u',').toStdString();
            // Return on the row chosen accepts it.
            aktivieren(l);
            l->lvData->setFocus();
            buchenDTaste(l, Qt::Key_Return);
            EXPECT_EQ(l->ModalResult(), mrOk);
            if (l->ModalResult() == mrNone)
                l->SetModalResult(mrCancel);
        });
        buchenDTasteMit(d, Qt::Key_2, Qt::ControlModifier);
        buchenDTaste(d, Qt::Key_F4);
        QApplication::processEvents();
        EXPECT_EQ(d->lvNach->item(0, 2)->text(), QStringLiteral("KA2"));
        aktivieren(d);
        EXPECT_EQ(QApplication::focusWidget(), d->lvNach) << "back in the list, the editor closed";
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    buchenDTaste(liste, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    einZiel(a, "K3", "KA2");
}

// The editor steps through the list it was opened from (Ctrl+PgDn, Ctrl+PgUp), writing the key it
// leaves; while a target cell is being edited it takes no step. Ctrl+Del deletes the key shown
// through the list, which asks first, and closes the editor.
TEST_F(SchluesselListe, TheEditorStepsThroughTheListSavingTheKeyItLeavesAndDeletesTheKeyShown)
{
    const int32_t erster = taste("Erster", 1, {{"K2", "100"}});
    const int32_t zweiter = taste("Zweiter", 2, {{"K2", "100"}});
    const int32_t dritter = taste("Dritter", 3, {{"K3", "100"}});
    oeffnen();
    imEditor(QStringLiteral("Erster"), [&](TfmWaelzenUmlegenD* d) {
        EXPECT_FALSE(d->Leiste->sbPrev->isEnabled()) << "the list's first key";
        ASSERT_TRUE(d->Leiste->sbNext->isEnabled());
        feldTippen(d, d->edBezeichnung, QStringLiteral("Erster neu"));
        kurzwahl(d, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(d->KeyID, zweiter);
        EXPECT_EQ(d->edBezeichnung->text(), QStringLiteral("Zweiter"));
        EXPECT_EQ(lies(erster)->LBezeichnung().trimmed(), QStringLiteral("Erster neu")) << "the key left is written";
        EXPECT_EQ(liste->AktuelleID(), zweiter) << "the list follows";
        EXPECT_EQ(liste->lvData->item(0, 1)->text(), QStringLiteral("Erster neu"));

        // A target cell being edited: no step until the edit ends.
        d->lvNach->setFocus();
        d->lvNach->setCurrentCell(0, 3);
        d->lvNach->editItem(d->lvNach->item(0, 3));
        QApplication::processEvents();
        EXPECT_FALSE(d->Leiste->sbPrev->isEnabled());
        EXPECT_FALSE(d->Leiste->sbNext->isEnabled());
        kurzwahl(d, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(d->KeyID, zweiter);
        buchenDTaste(d, Qt::Key_Escape);
        EXPECT_TRUE(d->Leiste->sbPrev->isEnabled()) << "restored after the edit";
        EXPECT_TRUE(d->Leiste->sbNext->isEnabled());

        kurzwahl(d, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(d->KeyID, dritter);
        EXPECT_FALSE(d->Leiste->sbNext->isEnabled()) << "the list's last key";
        kurzwahl(d, Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(d->KeyID, zweiter);
        EXPECT_EQ(d->lvNach->item(0, 1)->text(), QStringLiteral("K2"));

        // Answered No, the key stays and the editor stays open; Yes deletes it with its targets.
        ui.services.ExpectMessage(QStringLiteral("Datensatz löschen?"), mrNo);
        kurzwahl(d, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(d->ModalResult(), mrNone);
        ui.services.ExpectMessage(QStringLiteral("Datensatz löschen?"), mrYes);
        d->Leiste->nbDelete->click();
        EXPECT_EQ(d->ModalResult(), mrCancel) << "the editor closes with its key";
    });
    TBaseWaelzenUmlegenVon w;
    EXPECT_FALSE(Kore::LiesID(w, zweiter));
    EXPECT_TRUE(Umlage::SchluesselZiele(zweiter).empty());
    EXPECT_EQ(spalte(1), (QStringList {"Erster neu", "Dritter"}));
}

// A key of a locked month opens only to be looked at: a step saves nothing and there is no delete.
// A new key has no list to step through.
TEST_F(SchluesselListe, ALockedKeysEditorStepsWithoutSavingAndANewKeyHasNoSteps)
{
    taste("Erster", 1, {{"K2", "100"}});
    const int32_t zweiter = taste("Zweiter", 2, {{"K2", "100"}});
    sperren(datum(2024, 3, 31));
    oeffnen();
    imEditor(QStringLiteral("Erster"), [&](TfmWaelzenUmlegenD* d) {
        EXPECT_FALSE(d->Leiste->nbDelete->isEnabled());
        EXPECT_TRUE(d->edBezeichnung->isReadOnly());
        kurzwahl(d, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(d->KeyID, zweiter);
        EXPECT_TRUE(d->edBezeichnung->isReadOnly()) << "the next key is only looked at too";
        EXPECT_EQ(ui.services.Pending(), 0);
        d->nbCancel->click();
    });
    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
        EXPECT_FALSE(d->Leiste->sbPrev->isEnabled());
        EXPECT_FALSE(d->Leiste->sbNext->isEnabled());
        EXPECT_FALSE(d->Leiste->nbDelete->isEnabled());
        d->SetModalResult(mrCancel);
    });
    liste->lvData->setFocus();
    buchenDTaste(liste, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Whether a key is only looked at follows the key stepped to: stepping from an open month's key onto
// a locked one closes it, stepping back opens it again.
TEST_F(SchluesselListe, StepsOpenOrCloseTheEditorByTheLockOfTheKeyShown)
{
    const int32_t maerz = taste("März", 1, {{"K2", "100"}});
    const int32_t april = taste("April", 1, {{"K2", "100"}}, "K1", true, 4);
    sperren(datum(2024, 3, 31));
    oeffnen();
    imEditor(QStringLiteral("April"), [&](TfmWaelzenUmlegenD* d) {
        auto offen = [&](bool an, const char* wo) {
            EXPECT_EQ(d->Ansehen(), !an) << wo;
            EXPECT_EQ(d->Leiste->nbDelete->isEnabled(), an) << wo;
            EXPECT_EQ(d->nbOk->isEnabled(), an) << wo;
            EXPECT_EQ(d->nbNeuZiel->isEnabled(), an) << wo;
            EXPECT_EQ(d->edBezeichnung->isReadOnly(), !an) << wo;
            EXPECT_EQ(d->cbAktiv->isEnabled(), an) << wo;
            EXPECT_EQ(d->lbBelegdatumssperre->isVisible(), !an) << wo;
        };
        ASSERT_EQ(d->KeyID, april);
        offen(true, "April, open");
        kurzwahl(d, Qt::Key_PageUp, Qt::ControlModifier);
        ASSERT_EQ(d->KeyID, maerz);
        offen(false, "March, locked");
        kurzwahl(d, Qt::Key_PageDown, Qt::ControlModifier);
        ASSERT_EQ(d->KeyID, april) << "a locked key does not hold the editor";
        offen(true, "April again");
        feldTippen(d, d->edBezeichnung, QStringLiteral("April neu"));
        d->nbOk->setFocus();
        buchenDTaste(d, Qt::Key_Space);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    EXPECT_EQ(lies(april)->LBezeichnung().trimmed(), QStringLiteral("April neu"));
    EXPECT_EQ(lies(maerz)->LBezeichnung().trimmed(), QStringLiteral("März"));
}

// "&Merkmale..." appears once the client describes attributes of the keys; the values entered
// are written with the key on OK.
TEST_F(SchluesselListe, TheKeysAttributesAreEnteredInTheEditorAndWrittenWithTheKey)
{
    CreateMandantMerkmale();
    struct Freigeben {
        ~Freigeben() { FreeMandantMerkmale(); }
    } freigeben;
    const int32_t a = taste("Erster", 1, {{"K2", "100"}});
    oeffnen();
    imEditor(QStringLiteral("Erster"), [&](TfmWaelzenUmlegenD* d) {
        EXPECT_FALSE(d->Leiste->nbMerkmale->isVisible()) << "no attributes described";
        d->nbCancel->click();
    });
    gebucht([] {
        TBaseMerkmalBeschreibung b;
        b.Init();
        b.STableName(TMandantMerkmale::MBTabellenname(TWaelzenUmlegenVon::StaticClass()));
        b.SBezeichnung(QStringLiteral("Bereich"));
        b.STyp_Nr(mtText);
        b.fOrdnung = 1;
        b.GetPB()->Insert();
    });
    MandantMerkmale()->NeuLaden();
    imEditor(QStringLiteral("Erster"), [&](TfmWaelzenUmlegenD* d) {
        ASSERT_TRUE(d->Leiste->nbMerkmale->isVisible());
        ui.services.ExpectModal(QStringLiteral("fmMerkmalD"), [](TFormBase* m) {
            auto* md = static_cast<TfmMerkmalD*>(m);
            auto* e = md->sbMerkmale()->findChild<QLineEdit*>(QStringLiteral("edMerkmal_Bereich"));
            ASSERT_NE(e, nullptr);
            QTest::keyClicks(e, QStringLiteral("Nord"));
            QTest::keyClick(md->nbUebernehmen, Qt::Key_Space);
        });
        d->Leiste->nbMerkmale->setFocus();
        buchenDTaste(d, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        aktivieren(d);
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    TWaelzenUmlegenVon w;
    ASSERT_TRUE(Kore::LiesID(w, a));
    EXPECT_TRUE(w.MerkmalString().contains(QStringLiteral("Nord"))) << w.MerkmalString().toStdString();
}
