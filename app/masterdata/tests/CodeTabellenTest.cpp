// The base forms of coded master data on the code tables of a real client, worked with keys from
// the main menu: next code within the table or its half, reactivation of a flagged record,
// duplicates refused, deleting flags what is still referenced, renumbering by description.

#include "StammFenster.h"

#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FWaehrung.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccStatus.h"
#include "base/values/Validators.h"
#include "tests/Zahlen.h"

#include <QtWidgets/QLabel>

namespace {

using stammtest::StammFenster;

std::string txt(const QStringList& l) { return l.join(u'|').toStdString(); }

class CodeTabellen : public StammFenster {
protected:
    // Writes a group straight into the table, past the dialog and its checks. kunde picks the
    // half: customer and vendor groups share one table, and each half has its own codes. Returns
    // the id, which is what other records refer to, not the code.
    static int32_t gruppe(int32_t code, const char* bez, bool kunde, bool geloescht = false)
    {
        TBaseGruppe g;
        g.Init();
        g.fCode = code;
        g.SBezeichnung(QString::fromUtf8(bez));
        g.fFuer_Kunde = kunde;
        g.fGeloescht = geloescht;
        g.GetPB()->Insert();
        return g.fID;
    }
    // The stored groups of a half as "code bezeichnung" in code order.
    static QStringList gruppen(bool kunde)
    {
        QStringList t;
        TBaseGruppe g;
        g.GetPB()->SetStatusFilter({9});
        // status() 0 means a record was read, so the loop ends at the end of the table as well as
        // on an error. Flagged groups are not skipped; they carry a suffix, so a test can tell
        // flagged from removed.
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
            if (bool(g.fFuer_Kunde) == kunde)
                t << QStringLiteral("%1 %2%3").arg(g.fCode).arg(g.LBezeichnung().trimmed(), g.fGeloescht ? QStringLiteral(" (gelöscht)") : QString());
        // Compared as numbers: as text, "13 Neu" would sort before "2 Kunde" and last() would not
        // give the highest code.
        std::sort(t.begin(), t.end(), [](const QString& a, const QString& b) { return a.section(u' ', 0, 0).toInt() < b.section(u' ', 0, 0).toInt(); });
        return t;
    }
    // New in the list (Insert), the description typed, the code proposed checked, F12.
    void neuAnlegen(TFormCustomBrowse* b, const char* bez, int vorschlag)
    {
        // Expects the dialog to stay open after OK with the next record begun, and cancels that
        // one; the record confirmed before is already stored.
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmCodeTabelleD>(b);
        ASSERT_NE(d, nullptr);
        auto* code = static_cast<TMkNumericEdit*>(d->Feld("Code"));
        EXPECT_EQ(code->GetAsLongint(), vorschlag) << "proposed code";
        FeldTippe(d->Feld("Bezeichnung"), QString::fromUtf8(bez));
        Ok();
        // a new record after OK in new mode is proposed the next code at once
        EXPECT_EQ(code->GetAsLongint(), vorschlag + 1);
        d->nbCancel->click();
        QApplication::processEvents();
    }
};

TEST_F(CodeTabellen, NewRecordsGetTheNextCodeOfTheirTableOrHalf)
{
    // Twelve customer groups come first, to show that the vendor half still starts at 1 and does
    // not go on at 13.
    for (int c = 1; c <= 12; ++c)
        gruppe(c, "Kunde", true);
    auto* li = Befehl<TfmLIGruppeB>("miStammdatenLieferantenGruppen");
    ASSERT_NE(li, nullptr);
    EXPECT_TRUE(li->windowTitle().endsWith(QStringLiteral(" - Lieferanten")));
    EXPECT_TRUE(Spalte(li, 0).isEmpty()) << "the vendor half lists no customer rows";
    neuAnlegen(li, "Großhandel", 1);
    EXPECT_EQ(txt(gruppen(false)), "1 Großhandel");
    EXPECT_EQ(txt(Spalte(li, 1)), "Großhandel");

    auto* ku = Befehl<TfmKUGruppeB>("miStammdatenKundenGruppen");
    ASSERT_NE(ku, nullptr);
    EXPECT_TRUE(ku->windowTitle().endsWith(QStringLiteral(" - Kunden")));
    EXPECT_EQ(Spalte(ku, 0).size(), 12);
    neuAnlegen(ku, "Neu", 13);
    EXPECT_EQ(gruppen(true).last(), QStringLiteral("13 Neu"));

    // a whole table: deleted records count, gaps stay
    for (auto [code, geloescht] : {std::pair {1, false}, {2, false}, {7, true}}) {
        TBaseTour t;
        t.Init();
        t.fCode = code;
        t.SBezeichnung(QStringLiteral("T%1").arg(code));
        t.fGeloescht = geloescht;
        t.GetPB()->Insert();
    }
    auto* touren = Befehl<TfmTourB>("miStammdatenKundenTouren");
    ASSERT_NE(touren, nullptr);
    EXPECT_EQ(txt(Spalte(touren, 0)), "1|2") << "flagged tours are not listed";
    // 7 is the highest code although its tour is flagged and not listed, so 8 is proposed; 3 to 6
    // stay unused.
    neuAnlegen(touren, "Nord", 8);
    // an empty table starts at 1; a text code gets no proposal
    TBaseHierarchie h;
    // NaechsterCode gets an empty record that stands for its table. A result of 0 means no
    // proposal, as for the text code below.
    EXPECT_EQ(NaechsterCode(&h), 1);
    TBaseKontaktart k;
    EXPECT_EQ(NaechsterCode(&k), 0);
}

// Walks one open dialog through three answers: refused duplicate, declined reactivation, accepted
// reactivation. The steps build on each other, since what was typed for one OK is still in the
// fields afterwards.
TEST_F(CodeTabellen, AFlaggedRecordEnteredAgainIsReactivatedWithItsStoredValues)
{
    gruppe(5, "Alt", true, true);
    gruppe(6, "Aktiv", true);
    auto* ku = Befehl<TfmKUGruppeB>("miStammdatenKundenGruppen");
    ASSERT_NE(ku, nullptr);
    Taste(ku->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmCodeTabelleD>(ku);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->cbGeloescht->isVisible()) << "a new record never shows the flag";
    // the code of an active record: refused, the entries stay
    FeldTippe(d->Feld("Code"), QStringLiteral("6"));
    FeldTippe(d->Feld("Bezeichnung"), QStringLiteral("Doppelt"));
    ui.services.ExpectMessage(QStringLiteral("existiert bereits."), mrOk);
    Ok();
    EXPECT_EQ(static_cast<QLineEdit*>(d->Feld("Bezeichnung"))->text(), QStringLiteral("Doppelt"));
    // the code of a flagged record: declining keeps the entries and writes nothing
    FeldTippe(d->Feld("Code"), QStringLiteral("5"));
    FeldTippe(d->Feld("Bezeichnung"), QStringLiteral("Neu"));
    ui.services.ExpectMessage(QStringLiteral("ist bereits vorhanden, aber als gelöscht gekennzeichnet.\r\nReaktivieren?"), mrNo);
    Ok();
    EXPECT_EQ(static_cast<QLineEdit*>(d->Feld("Bezeichnung"))->text(), QStringLiteral("Neu"));
    EXPECT_EQ(d->mode(), dmNew);
    // Yes shows the stored record, flag visible and cleared; OK then stores it active
    ui.services.ExpectMessage(QStringLiteral("ist bereits vorhanden, aber als gelöscht gekennzeichnet.\r\nReaktivieren?"), mrYes);
    // Code 5 and Neu are still in the fields, so pressing OK again brings up the same question.
    Ok();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->mode(), dmChange);
    EXPECT_EQ(static_cast<QLineEdit*>(d->Feld("Bezeichnung"))->text().trimmed(), QStringLiteral("Alt"));
    EXPECT_TRUE(d->cbGeloescht->isVisible());
    // Cleared only on screen so far; the record loses its flag in the database with the OK that
    // follows.
    EXPECT_FALSE(d->cbGeloescht->isChecked());
    Ok();
    QApplication::processEvents();
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(txt(gruppen(true)), "5 Alt|6 Aktiv");
}

TEST_F(CodeTabellen, ChangingAndDeletingFromTheList)
{
    gruppe(1, "Eins", true);
    const int32_t zwei = gruppe(2, "Zwei", true);
    {
        // a customer still refers to group 2
        TBaseKunde k;
        k.Init();
        // This reference decides the outcome of the deletion below: group 2 can only be flagged,
        // group 1 is free to be removed.
        k.fGruppe_ID = zwei;
        k.GetPB()->Insert();
    }
    auto* ku = Befehl<TfmKUGruppeB>("miStammdatenKundenGruppen");
    ASSERT_NE(ku, nullptr);
    // change: Enter opens the selected row, the code is not proposed again
    ku->lvData->setCurrentItem(ku->lvData->topLevelItem(0));
    Taste(ku->lvData, Qt::Key_Return);
    {
        auto* d = Detail<TfmCodeTabelleD>(ku);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(static_cast<TMkNumericEdit*>(d->Feld("Code"))->GetAsLongint(), 1);
        // Tippe names no field and goes to the one with the focus, so this must hold before it
        // types.
        EXPECT_EQ(QApplication::focusWidget(), d->Feld("Bezeichnung"));
        Tippe(QStringLiteral("Erste"));
        Ok();
        QApplication::processEvents();
    }
    EXPECT_EQ(txt(gruppen(true)), "1 Erste|2 Zwei");
    // delete: an unreferenced record is removed, a referenced one only flagged
    for (int zeile : {1, 0}) {
        // Row 1 goes first, so that taking it out of the list does not shift row 0: first group 2
        // is flagged, then group 1 is removed.
        ku->lvData->setCurrentItem(ku->lvData->topLevelItem(zeile));
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
        Taste(ku->lvData, Qt::Key_Delete);
    }
    EXPECT_EQ(txt(gruppen(true)), "2 Zwei (gelöscht)");
    EXPECT_TRUE(Spalte(ku, 0).isEmpty()) << "the flagged group leaves the list of active ones";
    EXPECT_FALSE(TransactionActive());

    // a table without a deleted flag refuses to remove what is referenced
    TBaseMengeneinheit m;
    m.Init();
    m.fCode = 1;
    m.SKurzbezeichnung(QStringLiteral("Stk"));
    m.GetPB()->Insert();
    TBaseKostenart k;
    k.Init();
    k.SCode(QStringLiteral("4000"));
    k.fMengeneinheit_ID = m.fID;
    k.GetPB()->Insert();
    auto* me = Befehl<TfmMengeneinheitB>("miFakturierungMengeneinheit");
    ASSERT_NE(me, nullptr);
    me->lvData->setCurrentItem(me->lvData->topLevelItem(0));
    // Two boxes in a row: the question, answered with yes, and then a second one that is closed
    // with OK, after which the unit is still there.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    ui.services.ExpectMessage(QString(), mrOk);
    Taste(me->lvData, Qt::Key_Delete);
    TBaseMengeneinheit noch;
    noch.GetPB()->SetStatusFilter({9});
    noch.GetPB()->First();
    EXPECT_EQ(noch.GetPB()->status(), 0) << "the referenced unit stays";
}

// The codes already in use are dealt out again, lowest to the first description: 1, 5 and 9 go to
// Alpha, Mitte and Zeta. They are not closed up to 1, 2, 3. The vendor rows use an overlapping
// code and are not in description order either, so a renumbering that ignored the half would show.
TEST_F(CodeTabellen, RenumberingGivesTheCodesInDescriptionOrderWithinTheHalf)
{
    gruppe(1, "Zeta", true);
    gruppe(5, "Alpha", true);
    gruppe(9, "Mitte", true);
    gruppe(1, "Zeta", false);
    gruppe(2, "Alpha", false);
    auto* ku = Befehl<TfmKUGruppeB>("miStammdatenKundenGruppen");
    ASSERT_NE(ku, nullptr);
    ASSERT_NE(ku->nbSortieren, nullptr);
    ui.services.ExpectMessage(QStringLiteral("Sollen die Codes so umnummeriert werden"), mrCancel);
    ku->nbSortieren->click();
    EXPECT_EQ(txt(gruppen(true)), "1 Zeta|5 Alpha|9 Mitte");
    ui.services.ExpectMessage(QStringLiteral("Sollen die Codes so umnummeriert werden"), mrOk);
    ku->nbSortieren->click();
    EXPECT_EQ(txt(gruppen(true)), "1 Alpha|5 Mitte|9 Zeta");
    EXPECT_EQ(txt(gruppen(false)), "1 Zeta|2 Alpha") << "vendors untouched";
    EXPECT_EQ(txt(Spalte(ku, 1)), "Alpha|Mitte|Zeta");
    EXPECT_FALSE(TransactionActive());
}

// The record layer keeps codes within 1 to 99999 on every write: temporary codes above that range
// would end the renumbering with an error, so it moves records through a free valid code.
TEST_F(CodeTabellen, RenumberingWritesOnlyCodesTheRecordLayerAccepts)
{
    // By description the order is 0, A, B, so the codes 1, 2 and 99999 go to them in turn. A keeps
    // 2 while B and 0 exchange 1 and 99999. With the highest valid code taken there is no room
    // above, so the exchange needs a free code in between, such as 3.
    gruppe(1, "B", false);
    gruppe(2, "A", false);
    gruppe(99999, "0", false);
    {
        TBaseGruppe g;
        g.SetKeyCode(false, 2);
        g.GetPB()->Get(5);
        // Set in memory only; Validate throws and nothing is written, so the stored group 2 stays
        // as it is for the renumbering.
        g.fCode = 100002;
        EXPECT_THROW(g.Validate(), EValidationViolation) << "a code above 99999 is refused";
    }
    ui.services.ExpectMessage(QStringLiteral("Sollen die Codes"), mrOk);
    TBaseGruppe muster;
    ASSERT_TRUE(CodesUmnummerieren(false, &muster));
    EXPECT_EQ(txt(gruppen(false)), "1 0|2 A|99999 B");
    // a half with one record changes nothing
    gruppe(4, "Einzig", true);
    ui.services.ExpectMessage(QStringLiteral("Sollen die Codes"), mrOk);
    ASSERT_TRUE(CodesUmnummerieren(true, &muster));
    EXPECT_EQ(txt(gruppen(true)), "4 Einzig");
}

TEST_F(CodeTabellen, AttributesButtonOnlyForTablesWithVisibleAttributes)
{
    // Stores the description of one attribute. ordnung is static so that it goes on counting over
    // the calls and each attribute gets its own number.
    auto beschreibung = [](const char* tabelle, const char* bez, TMerkmalTyp typ, bool versteckt, int komma = 0, bool nurLesen = false) {
        static int ordnung = 0;
        TBaseMerkmalBeschreibung b;
        b.Init();
        b.STableName(QString::fromLatin1(tabelle));
        b.SBezeichnung(QString::fromLatin1(bez));
        b.STyp_Nr(typ);
        b.fVersteckt = versteckt;
        b.fKommastellen = int16_t(komma);
        b.fSchreibgeschuetzt = nurLesen;
        b.fOrdnung = ++ordnung;
        b.GetPB()->Insert();
    };
    // Three cases: Gruppe gets visible attributes, Tour only a hidden one, and the price list
    // none, so the button is expected for the first alone. Six decimals are asked for here, more
    // than the dialog gives.
    beschreibung("Gruppe", "Umsatzklasse", mtZahl, false, 6);
    beschreibung("Gruppe", "Kennung", mtText, false, 0, true);
    beschreibung("Tour", "Verdeckt", mtText, true);
    // The descriptions were inserted past this object, so it has to load them again before a
    // window asks it.
    MandantMerkmale()->NeuLaden();
    ASSERT_TRUE(MandantMerkmale()->MerkmaleAnzeigen(TMandantMerkmale::MBRC(QStringLiteral("Gruppe"))));
    gruppe(1, "Eins", true);
    for (auto [befehl, detail, mit] : {std::tuple {"miStammdatenKundenGruppen", "fmGruppeD", true},
                                       {"miStammdatenKundenTouren", "fmTourD", false},
                                       {"miStammdatenKundenPreislisten", "fmPreislisteD", false}}) {
        SCOPED_TRACE(befehl);
        auto* b = Befehl<TfmCodeTabelleB>(befehl);
        ASSERT_NE(b, nullptr);
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmCodeTabelleD>(b);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->objectName(), QString::fromLatin1(detail));
        EXPECT_EQ(d->nbMerkmale->isVisible(), mit);
        if (mit) {
            // The handler is queued before the click because the click opens a modal dialog and
            // returns only when that is closed. The handler runs inside it and has to end it
            // itself with nbAbbrechen.
            ui.services.ExpectModal(QStringLiteral("fmMerkmalD"), [&](TFormBase* m) {
                auto* md = static_cast<TfmMerkmalD*>(m);
                // The attribute's control is found by its object name, which is a fixed prefix
                // followed by the description of the attribute.
                auto* zahl = md->sbMerkmale()->findChild<TMkNumericEdit*>(QStringLiteral("edMerkmal_Umsatzklasse"));
                ASSERT_NE(zahl, nullptr);
                EXPECT_EQ(zahl->GetDecimalLen(), 4) << "at most four decimals";
                auto* text = md->sbMerkmale()->findChild<QWidget*>(QStringLiteral("edMerkmal_Kennung"));
                ASSERT_NE(text, nullptr);
                EXPECT_FALSE(text->isEnabled()) << "read-only attribute";
                EXPECT_NE(md->sbMerkmale()->findChild<QLabel*>(QStringLiteral("lbMerkmal_Umsatzklasse")), nullptr);
                md->nbAbbrechen->click();
            });
            d->nbMerkmale->click();
        }
        d->nbCancel->click();
    }
}

} // namespace

namespace {

class Waehrungen : public stammtest::StammFenster {};

TEST_F(Waehrungen, EuroCurrencyRuleAndDatedRatesFromTheCurrencyDialog)
{
    auto* b = Befehl<TfmWaehrungB>("miStammdatenTabellenallgemeinWaehrungen");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmWaehrungD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edCode->GetAsLongint(), 1);
    EXPECT_EQ(d->nbKurse->text(), QStringLiteral("&Kurse"));
    FeldTippe(d->edBezeichnung, QStringLiteral("usd"));
    EXPECT_EQ(d->edBezeichnung->text(), QStringLiteral("USD"));
    // Bank rates and factor 100 are set first, so that the tick has something to clear and to
    // reset.
    FeldTippe(d->edAnkaufskurs, QStringLiteral("7,45"));
    FeldTippe(d->edVerkaufskurs, QStringLiteral("7,46"));
    // ticking the euro flag clears the bank rates, fixes the factor and opens only the euro rate
    d->rbFaktor100->click();
    d->cbEUWaehrung->click();
    EXPECT_EQ(d->edAnkaufskurs->GetAsDouble(), 0);
    EXPECT_EQ(d->edVerkaufskurs->GetAsDouble(), 0);
    EXPECT_TRUE(d->rbFaktor1->isChecked());
    EXPECT_FALSE(d->rbFaktor100->isEnabled());
    EXPECT_TRUE(d->edEurokurs->isEnabled());
    FeldTippe(d->edEurokurs, QStringLiteral("1,1"));
    d->cbEUWaehrung->click();
    EXPECT_EQ(d->edEurokurs->GetAsDouble(), 0) << "unticking clears the euro rate";
    EXPECT_FALSE(d->edEurokurs->isEnabled());
    FeldTippe(d->edAnkaufskurs, QStringLiteral("1,25"));
    FeldTippe(d->edVerkaufskurs, QStringLiteral("1,30"));
    // the rates save the currency first; a new rate starts today with the currency's factor
    d->nbKurse->click();
    QApplication::processEvents();
    TBaseWaehrung w;
    // Read back from the database by its symbol: the record exists although OK was never pressed
    // in the currency dialog.
    w.SetKeyWaehrung(QStringLiteral("USD"));
    w.GetPB()->Get(5);
    EXPECT_DOUBLE_EQ(w.fAnkaufskurs, 1.25);
    auto* kb = qobject_cast<TfmWaehrungKursB*>(d->FindDependentChild(TFormClass::Of<TfmWaehrungKursB>()));
    ASSERT_NE(kb, nullptr);
    EXPECT_EQ(kb->windowTitle(), QStringLiteral("Währungskurse für USD"));
    for (const char* datum : {"01.01.2026", "01.04.2026"}) {
        Taste(kb->lvData, Qt::Key_Insert);
        auto* kd = Detail<TfmWaehrungKursD>(kb);
        ASSERT_NE(kd, nullptr);
        EXPECT_EQ(kd->edAbDatum->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        FeldTippe(kd->edAbDatum, QString::fromLatin1(datum));
        FeldTippe(kd->edAnkaufskurs, QStringLiteral("1,1"));
        Ok();
        // OK leaves the dialog open on the next new rate; cancelling drops that one and keeps the
        // stored rate.
        kd->nbCancel->click();
        QApplication::processEvents();
    }
    EXPECT_EQ(WaehrungAnzahlKurse(w.fID), 2);
    EXPECT_EQ(d->nbKurse->text(), QStringLiteral("&Kurse (2)"));
    // the currency browse shows the rate valid on a date in place of the bank rate
    b->SetFuerDatum(TDateTime::FromDate(QDate(2026, 3, 15)));
    b->RefreshData();
    QApplication::processEvents();
    ASSERT_GE(b->lvData->topLevelItemCount(), 1);
    // On 15.03.2026 the rate from 01.01.2026 is in force and the one from 01.04.2026 has not
    // begun, so the column shows 1.10 and not the bank rate 1.25.
    EXPECT_EQ(b->lvData->topLevelItem(0)->text(3).trimmed(), qktest::Zahl("1.10"));
}

TEST_F(Waehrungen, AFieldSearchingTheCurrencyListTakesTheTypedTextAsTheCurrencyNumber)
{
    for (auto [code, symbol] : {std::pair {1, "EUR"}, {2, "USD"}, {3, "CHF"}}) {
        TBaseWaehrung w;
        w.Init();
        w.fCode = code;
        w.SBezeichnung(QString::fromLatin1(symbol));
        w.GetPB()->Insert();
        ASSERT_EQ(w.GetPB()->status(), 0);
    }
    QWidget fenster;
    auto* e = new TMkSpeedEdit(&fenster);
    // The field is not tied to currencies itself; these two callbacks give it the record class to
    // search and the list window that belongs to it.
    e->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBaseWaehrung::StaticClass(); };
    e->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmWaehrungB>(); };
    fenster.show();
    struct Fall {
        const char* text;
        const char* symbol; // none: nothing found, the field emptied
    };
    // CHF is stored, as currency 3, but typed as text it is no number and finds nothing; 9 is a
    // number without a currency. In both cases the field is emptied, while a hit leaves text in
    // it.
    for (const Fall& f : {Fall {"2", "USD"}, Fall {"3", "CHF"}, Fall {"CHF", nullptr}, Fall {"9", nullptr}}) {
        Fokus(e);
        Tippe(QString::fromLatin1(f.text), false);
        e->UpdateRecordWoBClear(true);
        auto* w = dynamic_cast<TBaseWaehrung*>(e->SelectedRecord());
        EXPECT_EQ(w ? w->LBezeichnung().trimmed() : QString(), f.symbol ? QString::fromLatin1(f.symbol) : QString()) << f.text;
        EXPECT_EQ(e->text().isEmpty(), !f.symbol) << f.text;
    }
}

} // namespace
