// Payment terms and the instalment-plan dialog on a real client, worked with keys from the main
// menu: the day rules of a following month and its end, the discount percentage, the halves of
// customers and vendors, the instalment configuration of a term, and the calculator.

#include "StammFenster.h"

#include "app/masterdata/FRaten.h"
#include "app/masterdata/FZahlungsbedingung.h"

#include "base/controls/MkCtrlsEdits.h"
#include "datamodel/posting/RatenMgr.h"
#include "datamodel/records/DMandantKlRatenKonf.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

namespace {

using stammtest::StammFenster;

// Terms are numbered separately for customers and vendors, so both helpers take the half along
// with the code. bedingung stores a term without a form and gespeichert reads back what a form has
// saved.
class Zahlungsbedingungen : public StammFenster {
protected:
    static int32_t bedingung(int32_t code, const char* bez, bool kunde)
    {
        TBaseZahlungsbedingung z;
        z.Init();
        z.fCode = code;
        z.SBezeichnung(QString::fromUtf8(bez));
        z.fFuer_Kunde = kunde;
        z.fNettotage = 30;
        z.GetPB()->Insert();
        return z.fID;
    }
    // Never returns null: a term that is not there is reported as a failure, but the object is
    // still handed back, so callers may read its fields without a check.
    static std::unique_ptr<TBaseZahlungsbedingung> gespeichert(int32_t code, bool kunde = true)
    {
        auto z = std::make_unique<TBaseZahlungsbedingung>();
        z->GetPB()->SetStatusFilter({4});
        z->SetKeyCode(kunde, code);
        z->GetPB()->Get(5);
        EXPECT_EQ(z->GetPB()->status(), 0) << "term " << code;
        return z;
    }
    TfmZahlungsbedingungD* neu(TFormCustomBrowse* b)
    {
        Taste(b->lvData, Qt::Key_Insert);
        return Detail<TfmZahlungsbedingungD>(b);
    }
    // The day kind chosen with the keys: "T" days, "1" to "3" a following month.
    static void art(QComboBox* cb, char zeichen)
    {
        // Home sets a known starting point whatever was chosen before, then one Down per step
        // leads to the entry: 'T' needs none, '3' needs three. The box must have the focus first.
        Fokus(cb);
        QTest::keyClick(cb, Qt::Key_Home);
        for (int i = zeichen == 'T' ? 0 : zeichen - '0'; i > 0; --i)
            QTest::keyClick(cb, Qt::Key_Down);
    }
};

// One form is used for the whole table and the month-end steps after it, so what one row leaves in
// the fields is still there for the next.
TEST_F(Zahlungsbedingungen, DaysOfAFollowingMonthAndTheDiscountPercentageAreChecked)
{
    auto* b = Befehl<TfmKUZahlungsbedingungB>("miStammdatenKundenZahlungsbedingungen");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Zahlungsbedingungen - Kunden"));
    auto* d = neu(b);
    ASSERT_NE(d, nullptr);
    using D = TfmZahlungsbedingungD;
    EXPECT_EQ(static_cast<TMkNumericEdit*>(d->Feld("Code"))->GetAsLongint(), 1);
    FeldTippe(d->Feld("Bezeichnung"), QStringLiteral("30 Tage netto"));
    for (int z = 0; z < D::zAnzahl; ++z) {
        EXPECT_EQ(d->cbTageart[z]->currentIndex(), 0) << "a new term counts days";
        EXPECT_FALSE(d->cbUltimo[z]->isEnabled()) << "no month end for a count of days";
    }
    // each save that passes stores the next term; one that fails keeps the form for correction
    struct Fall {
        // Index into the form's field arrays and also into the tage and arten arrays below, which
        // therefore have to keep the order net, first discount, second discount, value date.
        int zeile;
        // 'T' for a count of days, or '1' to '3' for a following month, as art takes it.
        char art;
        const char* tage;
        // Typed with a decimal comma; null leaves the percentage untouched, as the net and
        // value-date rows do.
        const char* prozent;
        const char* fehler; // empty: saved
    };
    // The rows sit on both sides of the limits: day 30 of a following month fails and 28 passes,
    // 100 percent fails and 99,99 passes. The 45 days of the fourth row are allowed because they
    // are a plain count, so there only the percentage is refused.
    const Fall faelle[] = {
        {D::zNetto, '1', "30", nullptr, "Tag muss zwischen '1' und '28' liegen."},
        {D::zNetto, '1', "28", nullptr, ""},
        {D::zSkonto1, '2', "29", "2", "Tag muss zwischen '1' und '28' liegen."},
        {D::zSkonto1, 'T', "45", "100", "Der Skontoprozentsatz muss mindestens 0 und kleiner als 100 sein."},
        {D::zSkonto2, 'T', "14", "150", "Der Skontoprozentsatz muss mindestens 0 und kleiner als 100 sein."},
        {D::zSkonto2, 'T', "14", "99,99", ""},
        {D::zValuta, '3', "31", nullptr, ""}, // value-date days have no such check
    };
    // Code of the last stored term. It moves on only after a save that passed, so the three
    // passing rows give the codes 1, 2 and 3 and the month-end term below gets 4.
    int32_t code = 0;
    for (const Fall& f : faelle) {
        // Names the row in a failure message, as all rows share the same checks.
        SCOPED_TRACE(std::string(1, f.art) + " " + f.tage);
        art(d->cbTageart[f.zeile], f.art);
        FeldTippe(d->edTage[f.zeile], QString::fromLatin1(f.tage));
        if (f.prozent)
            FeldTippe(d->edProzent[f.zeile], QString::fromLatin1(f.prozent));
        if (*f.fehler)
            ui.services.ExpectMessage(QString::fromUtf8(f.fehler), mrOk);
        Ok();
        QApplication::processEvents();
        // Nothing may be left waiting here, which proves that the expected message really came up.
        EXPECT_EQ(ui.services.Pending(), 0);
        if (*f.fehler) {
            // The percentage messages contain "Skonto" and the day messages do not, so the text
            // tells which field the form must put the focus in.
            const bool prozent = QByteArray(f.fehler).contains("Skonto");
            EXPECT_EQ(QApplication::focusWidget(), prozent ? d->edProzent[f.zeile] : d->edTage[f.zeile]);
            // The form stays open with the refused values, which would stop the next row as well,
            // so they are set back to 0.
            FeldTippe(d->edTage[f.zeile], QStringLiteral("0"));
            if (f.prozent)
                FeldTippe(d->edProzent[f.zeile], QStringLiteral("0"));
            continue;
        }
        const auto z = gespeichert(++code);
        const int tage[] = {z->fNettotage, z->fSkontotage_1, z->fSkontotage_2, z->fValutatage};
        EXPECT_EQ(tage[f.zeile], QByteArray(f.tage).toInt());
        const TZahlbedTageart arten[] = {z->LNettotage_Art_Nr(), z->LSkontotage_1_Art_Nr(), z->LSkontotage_2_Art_Nr(), z->LValutatage_Art_Nr()};
        // The stored kind has the same number as the position in the box: 0 for days, 1 to 3 for
        // the following months.
        EXPECT_EQ(int(arten[f.zeile]), f.art == 'T' ? 0 : f.art - '0');
        // FromString is given a decimal point, so the typed 99,99 is compared as 99.99.
        if (f.prozent)
            EXPECT_EQ(Currency(f.zeile == D::zSkonto1 ? z->fSkontoprozent_1 : z->fSkontoprozent_2),
                      Currency::FromString(QString::fromLatin1(f.prozent).replace(u',', u'.')));
    }

    // the end of a following month: the days become 0 and are not entered
    art(d->cbTageart[D::zNetto], '1');
    // A value other than 0, so that the reset by the month-end box can be seen.
    FeldTippe(d->edTage[D::zNetto], QStringLiteral("20"));
    // The box reacts only because a following month was chosen first; for a count of days it is
    // locked.
    Taste(d->cbUltimo[D::zNetto], Qt::Key_Space);
    EXPECT_TRUE(d->cbUltimo[D::zNetto]->isChecked());
    EXPECT_EQ(d->edTage[D::zNetto]->GetAsLongint(), 0);
    EXPECT_FALSE(d->edTage[D::zNetto]->isEnabled());
    Ok();
    QApplication::processEvents();
    EXPECT_TRUE(bool(gespeichert(++code)->fNettotage_Ultimo));
    EXPECT_EQ(int(gespeichert(code)->fNettotage), 0);
    // back to a count of days: no month end, the days are entered again
    art(d->cbTageart[D::zNetto], '2');
    Taste(d->cbUltimo[D::zNetto], Qt::Key_Space);
    // Going back to days has to clear the month end as well as lock it, as a count of days has no
    // month end.
    art(d->cbTageart[D::zNetto], 'T');
    EXPECT_FALSE(d->cbUltimo[D::zNetto]->isEnabled());
    EXPECT_FALSE(d->cbUltimo[D::zNetto]->isChecked());
    EXPECT_TRUE(d->edTage[D::zNetto]->isEnabled());
    ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
    d->nbCancel->click();
}

// Code 1 is used in both halves on purpose: a code is unique only within its half.
TEST_F(Zahlungsbedingungen, EachSideListsOnlyItsOwnTerms)
{
    bedingung(1, "Kunde eins", true);
    bedingung(1, "Lieferant eins", false);
    bedingung(2, "Lieferant zwei", false);
    auto* ku = Befehl<TfmKUZahlungsbedingungB>("miStammdatenKundenZahlungsbedingungen");
    ASSERT_NE(ku, nullptr);
    EXPECT_EQ(Spalte(ku, 2).join(u'|'), QStringLiteral("Kunde eins"));
    auto* li = Befehl<TfmLIZahlungsbedingungB>("miStammdatenLieferantenZahlungsbedingungen");
    ASSERT_NE(li, nullptr);
    EXPECT_EQ(li->windowTitle(), QStringLiteral("Zahlungsbedingungen - Lieferanten"));
    EXPECT_EQ(Spalte(li, 2).join(u'|'), QStringLiteral("Lieferant eins|Lieferant zwei"));
    auto* d = neu(li);
    ASSERT_NE(d, nullptr);
    // Counted over the vendors' codes 1 and 2; the customers' half would have given 2.
    EXPECT_EQ(static_cast<TMkNumericEdit*>(d->Feld("Code"))->GetAsLongint(), 3) << "the next code of the vendor half";
    d->nbCancel->click();
}

// Follows one term from having no instalment plan through a cancelled and an accepted dialog to
// the deletion of the plan. The configuration is looked up by the id of the term, not by its code.
TEST_F(Zahlungsbedingungen, AnInstalmentConfigurationIsKeptWithTheTerm)
{
    const int32_t id = bedingung(1, "Raten", true);
    auto* b = Befehl<TfmKUZahlungsbedingungB>("miStammdatenKundenZahlungsbedingungen");
    ASSERT_NE(b, nullptr);
    // This column is blank for a term without a configuration and shows R once there is one.
    EXPECT_EQ(Spalte(b, 8).join(u'|'), QString());
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmZahlungsbedingungD>(b);
    ASSERT_NE(d, nullptr);
    using D = TfmZahlungsbedingungD;
    // The caption follows the state: new while there is no configuration, change once one is
    // stored.
    EXPECT_EQ(d->nbRaten->text(), QStringLiteral("&Neu"));
    EXPECT_FALSE(d->nbRatenLoeschen->isEnabled());
    EXPECT_TRUE(d->edProzent[D::zSkonto1]->isEnabled());
    // cancelled: nothing is stored
    ui.services.ExpectModal("fmRaten", [](TFormBase* f) {
        // The callback runs while click waits for the modal form. The form is made the active
        // window so that focus and keys go to it.
        QApplication::setActiveWindow(f);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    d->nbRaten->click();
    EXPECT_EQ(ZahlungsbedingungRaten(id), nullptr);
    ui.services.ExpectModal("fmRaten", [](TFormBase* f) {
        auto* r = static_cast<TfmRaten*>(f);
        QApplication::setActiveWindow(r);
        QApplication::processEvents();
        EXPECT_EQ(r->edAnzahlRaten->GetAsLongint(), 12) << "a new configuration starts with 12 instalments";
        EXPECT_TRUE(r->edRechnungssumme->isEnabled());
        EXPECT_FALSE(r->cbRatenManuell->isEnabled()) << "a template is never kept by hand";
        r->edAnzahlRaten->setFocus();
        // Selects the preset 12, so that the typed 6 replaces it instead of being added to it.
        QTest::keyClick(r->edAnzahlRaten, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(r->edAnzahlRaten, QStringLiteral("6"));
        // Leaving the field is what takes the number over and rebuilds the plan to six rows.
        QTest::keyClick(r->edAnzahlRaten, Qt::Key_Tab);
        EXPECT_EQ(r->vtvRaten->topLevelItemCount(), 6);
        // F12 confirms the dialog from the list, so no button needs the focus.
        QTest::keyClick(r->vtvRaten, Qt::Key_F12);
    });
    d->nbRaten->click();
    const auto k = ZahlungsbedingungRaten(id);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(int(k->fAnzahlRaten), 6);
    EXPECT_TRUE(d->lbRatenVorhanden->isVisible());
    EXPECT_EQ(d->nbRaten->text(), QStringLiteral("Ä&ndern"));
    // Both discount rows are locked while a plan exists and are opened again once it is deleted.
    for (int z : {D::zSkonto1, D::zSkonto2}) {
        EXPECT_FALSE(d->edTage[z]->isEnabled()) << "no cash discount beside an instalment plan";
        EXPECT_FALSE(d->edProzent[z]->isEnabled());
    }
    // changing opens the stored configuration
    ui.services.ExpectModal("fmRaten", [](TFormBase* f) {
        EXPECT_EQ(static_cast<TfmRaten*>(f)->edAnzahlRaten->GetAsLongint(), 6);
        QApplication::setActiveWindow(f);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    d->nbRaten->click();
    // The term form is cancelled, yet the list shows R afterwards: the configuration was stored
    // when its own dialog was confirmed and does not wait for the term to be saved.
    d->nbCancel->click();
    QApplication::processEvents();
    b->RefreshData();
    EXPECT_EQ(Spalte(b, 8).join(u'|'), QStringLiteral("R"));
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    Taste(b->lvData, Qt::Key_Return);
    // The form is fetched anew after reopening, since the earlier pointer belongs to the cancelled
    // one.
    d = Detail<TfmZahlungsbedingungD>(b);
    ASSERT_NE(d, nullptr);
    // The question is answered No first and then Yes, so that both the kept and the deleted plan
    // are checked.
    ui.services.ExpectMessage(QStringLiteral("Die Ratenvereinbarung wirklich Löschen?"), mrNo);
    d->nbRatenLoeschen->click();
    EXPECT_NE(ZahlungsbedingungRaten(id), nullptr);
    ui.services.ExpectMessage(QStringLiteral("Die Ratenvereinbarung wirklich Löschen?"), mrYes);
    d->nbRatenLoeschen->click();
    EXPECT_EQ(ZahlungsbedingungRaten(id), nullptr);
    EXPECT_TRUE(d->edProzent[D::zSkonto1]->isEnabled());
    EXPECT_FALSE(d->lbRatenVorhanden->isVisible());
    // Deleting must not leave a transaction open behind it.
    EXPECT_FALSE(TransactionActive());
}

// Works with the calculator window that a menu command opens. Unlike the modal instalment dialog
// it stays open beside the test, so it has to be found after opening and removed at the end.
class RatenRechner : public StammFenster {
protected:
    // Runs the menu command and then looks for the window, as the command does not hand it back.
    // Returns null after reporting a failure, so callers have to check.
    TfmRaten* oeffnen()
    {
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miExtrasSonstigesRatenBarwertrechner"));
        EXPECT_TRUE(befehl);
        befehl(main);
        QApplication::processEvents();
        for (QWidget* w : QApplication::allWidgets())
            if (auto* r = qobject_cast<TfmRaten*>(w); r && r->isVisible())
                return r;
        ADD_FAILURE() << "no calculator";
        return nullptr;
    }
    void TearDown() override
    {
        // allWidgets hands out a list of its own and deleteLater only marks the windows, so
        // nothing is destroyed during the walk.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* r = qobject_cast<TfmRaten*>(w))
                r->deleteLater();
        // Deferred deletions otherwise wait for an event loop; sending them here removes the
        // windows before the base fixture is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StammFenster::TearDown();
    }
};

TEST_F(RatenRechner, ParametersDecideThePlanAndThePresentValueDrivesTheInvoiceAmount)
{
    TfmRaten* r = oeffnen();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(oeffnen(), r) << "one calculator at a time";
    // The manager behind the window itself and not a copy, so each typed value can be checked both
    // in the plan and on the screen.
    TRatenMgr& m = *r->RatenMgr();
    EXPECT_EQ(r->vtvRaten->topLevelItemCount(), 12);
    EXPECT_EQ(m.Rechnungsbetrag, Currency(1000));
    // an amount clears its percentage, a percentage its amount; the one in force is not grey
    FeldTippe(r->edErsteRateInProzent, QStringLiteral("10"));
    EXPECT_EQ(m.ErsteRateInProzent, Currency(10));
    FeldTippe(r->edErsteRate, QStringLiteral("250"));
    EXPECT_EQ(m.ErsteRateBetrag, Currency(250));
    EXPECT_EQ(m.ErsteRateInProzent, Currency());
    EXPECT_EQ(r->edErsteRateInProzent->GetAsCurrency(), Currency());
    EXPECT_NE(r->edErsteRate->palette().color(QPalette::Text), QColor(Qt::gray));
    EXPECT_EQ(r->edErsteRateInProzent->palette().color(QPalette::Text), QColor(Qt::gray));
    // The fixed amount is in force, so the first instalment is 250 and no longer the 10 percent
    // typed before.
    EXPECT_EQ(m.RatenListe.GetItem(0)->Betrag, Currency(250));
    // every third month, on the month's last day; the 15th switches the month end off
    r->pcOptionen->setCurrentIndex(1);
    FeldTippe(r->edRateAlleXMonate, QStringLiteral("3"));
    Taste(r->cbRateAmMonatsletzen, Qt::Key_Space);
    ASSERT_TRUE(m.RateAmMonatsletzten);
    for (int i = 0; i < m.RatenListe.Count(); ++i) {
        const QDate d = m.RatenListe.GetItem(i)->Datum.ToDate();
        EXPECT_EQ(d.day(), d.daysInMonth()) << i;
        if (i > 0) {
            // Counts months across the turn of the year: from November to February is 12 + 2 - 11
            // = 3. The day is left out, because month ends differ in length.
            const QDate vor = m.RatenListe.GetItem(i - 1)->Datum.ToDate();
            EXPECT_EQ((d.year() - vor.year()) * 12 + d.month() - vor.month(), 3) << i;
        }
    }
    EXPECT_EQ(r->vtvRaten->topLevelItem(1)->text(1), m.RatenListe.GetItem(1)->Datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")));
    Taste(r->cbRatenZuMonatsmitte, Qt::Key_Space);
    EXPECT_TRUE(m.RateZurMonatsmitte);
    EXPECT_FALSE(r->cbRateAmMonatsletzen->isChecked());
    EXPECT_EQ(m.RatenListe.GetItem(2)->Datum.ToDate().day(), 15);
    // the present value typed: the invoice amount follows; typing the amount turns back
    FeldTippe(r->edBarwert, QStringLiteral("900"));
    EXPECT_LT(m.Rechnungsbetrag, Currency(1000));
    // The invoice amount is a currency value and need not hit 900 exactly, so anything from 899.95
    // to 900.05 is accepted.
    EXPECT_NEAR(m.WertAm(m.Rechnungsdatum).ToDouble(), 900.0, 0.05);
    EXPECT_EQ(r->edRechnungssumme->GetAsCurrency(), m.Rechnungsbetrag);
    FeldTippe(r->edRechnungssumme, QStringLiteral("2000"));
    EXPECT_EQ(m.Rechnungsbetrag, Currency(2000));
    EXPECT_EQ(r->edBarwert->GetAsCurrency(), m.WertAm(m.Rechnungsdatum));
    Currency summe;
    for (int i = 0; i < m.RatenListe.Count(); ++i)
        summe += m.RatenListe.GetItem(i)->Betrag;
    EXPECT_EQ(summe, Currency(2000)) << "the plan adds up to the invoice";
    // without manual mode the list takes no new instalment
    EXPECT_FALSE(r->miNeueRate->isEnabled());
    const int vorher = m.RatenListe.Count();
    // The key must be ignored just like the locked menu item, so the count stays as it was.
    Taste(r->vtvRaten, Qt::Key_Insert);
    EXPECT_EQ(m.RatenListe.Count(), vorher);
}

TEST_F(RatenRechner, AHandKeptPlanEditsItsListAndKeepsAtLeastOneInstalment)
{
    TfmRaten* r = oeffnen();
    ASSERT_NE(r, nullptr);
    TRatenMgr& m = *r->RatenMgr();
    // outside the templates the plan can be kept by hand
    m.IstStammdaten = false;
    // The manager is changed directly and not through the fields, so NeuBerechnen has to rebuild
    // the plan first and Anzeigen then has to show it.
    m.AnzahlRaten = 2;
    m.NeuBerechnen();
    r->Anzeigen();
    r->pcOptionen->setCurrentIndex(1);
    Taste(r->cbRatenManuell, Qt::Key_Space);
    ASSERT_TRUE(m.RatenManuell);
    EXPECT_FALSE(r->edAnzahlRaten->isEnabled()) << "a hand-kept plan takes no parameters";
    Fokus(r->vtvRaten);
    r->vtvRaten->setCurrentItem(r->vtvRaten->topLevelItem(0));
    Taste(r->vtvRaten, Qt::Key_Insert);
    ASSERT_EQ(m.RatenListe.Count(), 3);
    // The new instalment goes to the end, one month after the last one, although the first row was
    // current.
    EXPECT_EQ(m.RatenListe.GetItem(2)->Datum.ToDate(), m.RatenListe.GetItem(1)->Datum.ToDate().addMonths(1));
    // two instalments on one day stop OK with the manager's message
    m.RatenListe.GetItem(2)->Datum = m.RatenListe.GetItem(1)->Datum;
    // Redraws the list, because the date was changed in the manager and not through the window.
    r->Anzeigen();
    ui.services.ExpectMessage(QStringLiteral(" doppelt!"), mrOk);
    QTest::keyClick(r->vtvRaten, Qt::Key_F12);
    EXPECT_TRUE(r->isVisible());
    // Two passes, n = 3 and n = 2, bring the three instalments down to one.
    for (int n = 3; n > 1; --n) {
        r->vtvRaten->setCurrentItem(r->vtvRaten->topLevelItem(0));
        Taste(r->vtvRaten, Qt::Key_Delete);
    }
    EXPECT_EQ(m.RatenListe.Count(), 1);
    r->vtvRaten->setCurrentItem(r->vtvRaten->topLevelItem(0));
    Taste(r->vtvRaten, Qt::Key_Delete);
    EXPECT_EQ(m.RatenListe.Count(), 1) << "the last instalment stays";
    // The one instalment left carries the whole invoice amount.
    EXPECT_EQ(m.RatenListe.GetItem(0)->Betrag, m.Rechnungsbetrag);
    // leaving the manual mode asks first
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie das wirklich?"), mrNo);
    // Answered with No, the box has to stay checked and the plan remains hand-kept.
    Taste(r->cbRatenManuell, Qt::Key_Space);
    EXPECT_TRUE(r->cbRatenManuell->isChecked());
}

} // namespace
