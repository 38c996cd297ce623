// The table validations at work: a tour saved in its window with keys meets the active rules of
// the tour table; an abort shows its text and stores nothing, a display lets the save go on, an
// initialisation fills the field before it is written, and rules that are off, workflows and
// rules of other tables stay silent.

#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/tests/StammFenster.h"
#include "app/validations/FTabellenvalidierung.h"
#include "app/validations/ValidierungDatei.h"
#include "app/validations/ValidierungsPruefung.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/records/DMandantKlValidierung.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>

namespace {

class Validierungspruefung : public stammtest::StammFenster {
protected:
    void TearDown() override
    {
        ValidierungsPruefung::Freigeben();
        StammFenster::TearDown();
    }
    static int32_t regel(const char* code, const char* tabelle, const char* bedingung, bool aktiv = true, bool aufgaben = false)
    {
        return qktest::MandantTestDb::Insert<TTabellenvalidierung>([&](TTabellenvalidierung& v) {
                   v.SCode(QString::fromLatin1(code));
                   v.SKurzbezeichnung(QStringLiteral("Regel ") + QString::fromLatin1(code));
                   v.fAufgaben = aufgaben;
                   v.fAktiv = aktiv;
                   v.SDatenbankname(QStringLiteral("Mandant"));
                   v.STabellenname(QString::fromLatin1(tabelle));
                   v.SAusdruck(QString::fromUtf8(bedingung));
               })
            ->fID;
    }
    static void aktion(int32_t regelID, int32_t code, TAktionsart art, const char* inhalt, const char* feld = "",
                       const char* wert = "")
    {
        auto a = qktest::MandantTestDb::Insert<TValidierungAktion>([&](TValidierungAktion& x) {
            x.fTabellenvalid_ID = regelID;
            x.fCode = code;
            x.SAktionsart_Nr(art);
            x.SInhalt(QString::fromUtf8(inhalt));
            x.SInitialisierungsFeld(QString::fromLatin1(feld));
        });
        if (*wert)
            a->SInitialisierungsWert(QString::fromUtf8(wert));
    }
    static QStringList touren()
    {
        QStringList t;
        TBaseTour r;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            t << QStringLiteral("%1 %2").arg(r.fCode).arg(r.LBezeichnung().trimmed());
        t.sort();
        return t;
    }
    static void tour(int32_t code, const char* bez)
    {
        TBaseTour t;
        t.Init();
        t.fCode = code;
        t.SBezeichnung(QString::fromUtf8(bez));
        t.GetPB()->Insert();
    }
    // A new tour typed in the tour list and refused on F12 with meldung: the window stays open with
    // the entries, nothing more is stored; the window is then cancelled without saving.
    void neueTourAbgewiesen(const char* code, const char* bez, const QString& meldung)
    {
        auto* b = Befehl<TfmTourB>("miStammdatenKundenTouren");
        ASSERT_NE(b, nullptr);
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmCodeTabelleD>(b);
        ASSERT_NE(d, nullptr);
        const QStringList vorher = touren();
        FeldTippe(d->Feld("Code"), QString::fromLatin1(code));
        FeldTippe(d->Feld("Bezeichnung"), QString::fromUtf8(bez));
        ui.services.ExpectMessage(meldung, mrOk);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(touren(), vorher) << bez;
        EXPECT_TRUE(d->isVisible());
        ui.services.ExpectMessage(QStringLiteral("speichern?"), stammtest::kNein);
        d->nbCancel->click();
        QApplication::processEvents();
    }
    // What the program does for each opened client.
    static void mandantGeoeffnet() { ValidierungsPruefung::MandantGeoeffnet(); }
    QLineEdit* bezeichnung(TfmCodeTabelleD* d) { return static_cast<QLineEdit*>(d->Feld("Bezeichnung")); }
};

} // namespace

TEST_F(Validierungspruefung, ATourSavedInItsWindowMeetsTheActiveRulesOfItsTable)
{
    const int32_t sperre = regel("V1", "Tour", "Tour.Bezeichnung = 'Sperre'");
    aktion(sperre, 1, aaAbbruchMitAnzeige, "'Die Tour ' + Tour.Bezeichnung + ' ist gesperrt.'");
    const int32_t umbenannt = regel("V2", "Tour", "System.BeimAendern und (Tour.Bezeichnung <> Tour_Old.Bezeichnung)");
    aktion(umbenannt, 1, aaAnzeige, "'Umbenannt: ' + Tour_Old.Bezeichnung + ' -> ' + Tour.Bezeichnung");
    const int32_t init = regel("V3", "Tour", "System.BeimEinfuegen und (Tour.Bezeichnung = 'leer')");
    aktion(init, 1, aaInitialisierung, "", "Tour.Bezeichnung", "'Ohne Namen'");
    // Off, a workflow, another table: never applied.
    aktion(regel("V4", "Tour", "Tour.Bezeichnung = 'Aus'", false), 1, aaAbbruchMitAnzeige, "'aus'");
    aktion(regel("W1", "Tour", "Tour.Bezeichnung = 'Aus'", true, true), 1, aaAbbruchMitAnzeige, "'workflow'");
    aktion(regel("V5", "Gruppe", "Wahr"), 1, aaAbbruchMitAnzeige, "'gruppe'");
    // A program is not started from a rule yet: the user is told, the save goes on.
    aktion(regel("V6", "Tour", "Tour.Bezeichnung = 'Extern'"), 1, aaExtern, "");
    aktion(regel("V7", "Tour", "System.BeimLoeschen und (Tour.Code = 1)"), 1, aaAbbruchMitAnzeige, "'Die erste Tour bleibt.'");
    tour(1, "Nord");
    mandantGeoeffnet();

    auto* b = Befehl<TfmTourB>("miStammdatenKundenTouren");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmCodeTabelleD>(b);
    ASSERT_NE(d, nullptr);
    const struct {
        const char* name;
        const char* erwartet; // message, "" for none
        bool gespeichert;
    } neu[] = {
        {"Sperre", "Die Tour Sperre ist gesperrt.", false},
        {"Aus", "", true},
        {"leer", "", true},
        {"Extern", "Validierung 'Regel V6': die Aktion 1 (Extern) ist in dieser Version noch nicht verfügbar.", true},
    };
    int code = 2;
    for (const auto& f : neu) {
        FeldTippe(d->Feld("Code"), QString::number(code));
        FeldTippe(d->Feld("Bezeichnung"), QString::fromUtf8(f.name));
        if (*f.erwartet)
            ui.services.ExpectMessage(QString::fromUtf8(f.erwartet), mrOk);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << f.name;
        EXPECT_EQ(touren().size(), f.gespeichert ? code : code - 1) << f.name;
        if (f.gespeichert)
            ++code;
    }
    EXPECT_EQ(touren(), (QStringList {QStringLiteral("1 Nord"), QStringLiteral("2 Aus"), QStringLiteral("3 Ohne Namen"), QStringLiteral("4 Extern")}))
        << "the blocked tour is not stored; the initialised one is stored with its new name";
    d->nbCancel->click();
    QApplication::processEvents();

    // A change: the display compares with the stored state, and the save goes on.
    const auto aendern = [&] {
        b->RefreshData();
        b->lvData->setCurrentItem(b->lvData->findItems(QStringLiteral("1"), Qt::MatchExactly, 0).value(0));
        EXPECT_NE(b->lvData->currentItem(), nullptr);
        Taste(b->lvData, Qt::Key_Return);
        auto* c = Detail<TfmCodeTabelleD>(b);
        EXPECT_TRUE(c && c->mode() == dmChange);
        return c;
    };
    d = aendern();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->Feld("Bezeichnung"), QStringLiteral("Nordost"));
    ui.services.ExpectMessage(QStringLiteral("Umbenannt: Nord -> Nordost"), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_TRUE(touren().contains(QStringLiteral("1 Nordost")));
    // Blocked in a change as well, before the later rule's display (rules run in code order).
    d = aendern();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->Feld("Bezeichnung"), QStringLiteral("Sperre"));
    ui.services.ExpectMessage(QStringLiteral("Die Tour Sperre ist gesperrt."), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_TRUE(touren().contains(QStringLiteral("1 Nordost")));
    ASSERT_TRUE(d->isVisible()) << "the window stays open";
    EXPECT_EQ(bezeichnung(d)->text(), QStringLiteral("Sperre")) << "the entry stays for correction";
    ui.services.ExpectMessage(QStringLiteral("speichern?"), stammtest::kNein);
    d->nbCancel->click();
    QApplication::processEvents();

    // A removal from the list meets the rules as well.
    for (const auto& [code, bleibt] : {std::pair {"1", true}, std::pair {"2", false}}) {
        b->RefreshData();
        b->lvData->setCurrentItem(b->lvData->findItems(QString::fromLatin1(code), Qt::MatchExactly, 0).value(0));
        ASSERT_NE(b->lvData->currentItem(), nullptr) << code;
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), stammtest::kJa);
        if (bleibt)
            ui.services.ExpectMessage(QStringLiteral("Die erste Tour bleibt."), mrOk);
        Taste(b->lvData, Qt::Key_Delete);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << code;
    }
    EXPECT_EQ(touren(), (QStringList {QStringLiteral("1 Nordost"), QStringLiteral("3 Ohne Namen"), QStringLiteral("4 Extern")}));
}

TEST_F(Validierungspruefung, ReleasedRulesAreNotAppliedAndARuleSavedInItsWindowAppliesAtOnce)
{
    aktion(regel("V1", "Tour", "Tour.Bezeichnung = 'Sperre'"), 1, aaAbbruchMitAnzeige, "'gesperrt'");
    // A client without rules at its opening holds no rules.
    ValidierungsPruefung::Freigeben();
    auto* b = Befehl<TfmTourB>("miStammdatenKundenTouren");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmCodeTabelleD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->Feld("Code"), QStringLiteral("1"));
    FeldTippe(d->Feld("Bezeichnung"), QStringLiteral("Sperre"));
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(touren(), QStringList {QStringLiteral("1 Sperre")}) << "released rules check nothing";
    d->nbCancel->click();
    QApplication::processEvents();

    // The user switches the rule off and on again in its window: it applies from the next save.
    auto* v = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
    ASSERT_NE(v, nullptr);
    v->lvData->setCurrentItem(v->lvData->findItems(QStringLiteral("V1"), Qt::MatchExactly, 0).value(0));
    ASSERT_NE(v->lvData->currentItem(), nullptr);
    Taste(v->lvData, Qt::Key_Return);
    auto* r = Detail<TfmTabellenvalidierungD>(v);
    ASSERT_NE(r, nullptr);
    QPointer<TfmTabellenvalidierungD> offen(r);
    Ok();
    QApplication::processEvents();
    EXPECT_TRUE(!offen || !offen->isVisible()) << "OK of a change closes the rule";

    neueTourAbgewiesen("2", "Sperre", QStringLiteral("gesperrt"));
    EXPECT_EQ(touren(), QStringList {QStringLiteral("1 Sperre")});
}

TEST_F(Validierungspruefung, ARuleThatCannotBeEvaluatedNamesItselfAndKeepsTheRecordOut)
{
    aktion(regel("V8", "Tour", "DatensatzLesen(1, 1, 1) = 0"), 1, aaAnzeige, "'nie'");
    mandantGeoeffnet();
    neueTourAbgewiesen("1", "Nord", QStringLiteral("Validierung 'Regel V8': Assertion fehlgeschlagen"));
    EXPECT_TRUE(touren().isEmpty());
}

TEST_F(Validierungspruefung, ARuleImportedThroughTheListAppliesToTheNextSave)
{
    const QString datei = tmp.file(QStringLiteral("sperre.zva"));
    {
        const int32_t id = regel("V1", "Tour", "Tour.Bezeichnung = 'Sperre'");
        aktion(id, 1, aaAbbruchMitAnzeige, "'importiert gesperrt'");
        TTabellenvalidierung r;
        r.SetKeyID(id);
        r.GetPB()->Get(5);
        ASSERT_EQ(r.GetPB()->status(), 0);
        ValidierungDatei::SaveToFile(datei, r);
        r.GetPB()->Remove();
    }
    // A client without rules: nothing is checked until the import brings one.
    mandantGeoeffnet();
    auto* v = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
    ASSERT_NE(v, nullptr);
    ui.services.ExpectFileDialog(QStringList {datei});
    Taste(v->nbImportieren, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    neueTourAbgewiesen("1", "Sperre", QStringLiteral("importiert gesperrt"));
    EXPECT_TRUE(touren().isEmpty());
}
