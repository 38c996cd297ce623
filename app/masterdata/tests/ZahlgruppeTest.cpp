// Payment groups on a real client, worked with keys from the main menu: dunning types with their
// level defaults, charges and letter texts, outgoing-payment groups, and the copy of a group
// with its texts under the next code of its own half.

#include "StammFenster.h"

#include "app/masterdata/FMahnungText.h"
#include "app/masterdata/FZahlgruppe.h"

#include "base/controls/CCtrlsRich.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtWidgets/QSpinBox>

namespace {

using stammtest::StammFenster;

// Shared ground for the dunning and vendor group tests. gruppe and text write records straight to
// the database, the forms are then driven by keys, and lies and texte read the result back, so
// that a check sees what was stored and not what a form still shows.
class Zahlgruppe : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        // text files its letter texts under this language code, and the text form test types it
        // into edSprache.
        TBaseSprache sp;
        sp.Init();
        sp.SSprache(QStringLiteral("DE"));
        sp.SBezeichnung(QStringLiteral("Deutsch"));
        sp.GetPB()->Insert();
        // Must be set before the first gruppe call, which stores it as the currency of the new
        // group.
        eur = MandantMitEuro(quelle);
    }
    void TearDown() override
    {
        // What SetUp added on top of the base fixture is released first; the base goes last, in
        // the reverse order of SetUp.
        FreeMandantInland();
        ClearWehSnapshotList();
        StammFenster::TearDown();
    }
    // Stores a group directly and returns its fID, which is read only after the Insert. A failed
    // Insert is reported with EXPECT because the ASSERT macros need a function returning void, so
    // the calling test runs on.
    int32_t gruppe(bool kunde, int32_t code, const QString& bez) const
    {
        TBaseMahnart m;
        m.Init();
        m.fWaehrung_MA_1_ID = eur;
        m.fZinsen_ab_Mahnstufe = 2;
        m.fLetzte_Mahnstufe = 3;
        m.fDrucken_ab_Mahnstufe = 3;
        m.SMahnsperre_Nr(msKeineSperre);
        m.fFuer_Kunde = kunde;
        m.fCode = code;
        m.SBezeichnung(bez);
        m.GetPB()->Insert();
        EXPECT_EQ(m.GetPB()->status(), 0);
        return m.fID;
    }
    // mahnart is the fID of a group, not its code; the two halves may use the same code, but the
    // texts hang on the record.
    static void text(int32_t mahnart, int16_t stufe, TMahntextArt art, const QString& inhalt)
    {
        TBaseMahnungText t;
        t.Init();
        t.fMahnart_ID = mahnart;
        t.fMahnstufe = stufe;
        t.SSprache_Code(QStringLiteral("DE"));
        t.SMahntext_Art_Nr(art);
        t.SText_Unf(inhalt);
        t.GetPB()->Insert();
        EXPECT_EQ(t.GetPB()->status(), 0);
    }
    // Lists the texts of one group in key order. The search starts at level 0, below the levels
    // the tests write, and runs on until the key leaves the group or a status other than 0 comes
    // back. A line reads level/kind/text, such as 4/2/Vierte Mahnung.
    static QStringList texte(int32_t mahnart)
    {
        QStringList r;
        TBaseMahnungText t;
        t.GetPB()->SetStatusFilter({9});
        t.SetKeyMahnartIDMahnstufeSpracheCodeMahntextArt(mahnart, 0, QString(), maKopf);
        for (t.GetPB()->Get(9); t.GetPB()->status() == 0 && t.fMahnart_ID == mahnart; t.GetPB()->Next())
            r << QStringLiteral("%1/%2/%3").arg(t.fMahnstufe).arg(int(t.LMahntext_Art_Nr())).arg(t.LText_Unf().trimmed());
        return r;
    }
    // Reads a group afresh by half and code, since the code alone does not identify it. A null
    // result means there is no such record, which some tests expect; a group flagged as deleted is
    // still found.
    static std::unique_ptr<TMahnart> lies(bool kunde, int32_t code)
    {
        auto m = std::make_unique<TMahnart>();
        m->GetPB()->SetStatusFilter({4});
        m->SetKeyCode(kunde, code);
        m->GetPB()->Get(5);
        if (m->GetPB()->status() != 0)
            return nullptr;
        return m;
    }
    // A member and not a local of SetUp, so that it lives as long as the test that uses the
    // client.
    TMandantInlandDatenbank quelle;
    int32_t eur = 0;
    // Makes the row with exactly this code current; an exact match keeps "2" from hitting "20".
    // With no such row value(0) is null, no row is current and the assertion fails, but it leaves
    // only this helper, not the calling test.
    void waehle(TFormCustomBrowse* b, const QString& code)
    {
        b->lvData->setCurrentItem(b->lvData->findItems(code, Qt::MatchExactly, 0).value(0));
        ASSERT_NE(b->lvData->currentItem(), nullptr) << code.toStdString();
    }
};

// Codes are counted per half: with customer group 1 and vendor group 5 in place, the form must
// propose 2 and not 6.
TEST_F(Zahlgruppe, NewDunningTypeStartsWithLevelDefaultsAndStoresItsCharges)
{
    gruppe(true, 1, QStringLiteral("Standard"));
    gruppe(false, 5, QStringLiteral("Lieferanten"));
    auto* b = Befehl<TfmKUMahnartB>("miKUMahnart");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Spalte(b, 1).join(u'|'), QStringLiteral("Standard")) << "only the customers' half";
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmMahnartD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(static_cast<TMkNumericEdit*>(d->Feld("Code"))->GetAsLongint(), 2);
    EXPECT_EQ(static_cast<TMkNumericEdit*>(d->Feld("Zinsen_ab_Mahnstufe"))->GetAsLongint(), 2);
    EXPECT_EQ(static_cast<TMkNumericEdit*>(d->Feld("Letzte_Mahnstufe"))->GetAsLongint(), 3);
    EXPECT_EQ(static_cast<TMkNumericEdit*>(d->Feld("Drucken_ab_Mahnstufe"))->GetAsLongint(), 3);
    EXPECT_EQ(static_cast<TMkNumericEdit*>(d->Feld("Verzug_nach_Tagen"))->GetAsLongint(), 1);
    EXPECT_EQ(d->cbMahnsperre->currentText(), QStringLiteral("N  Keine Mahnsperre"));
    for (TMkCheckBox* c : d->cbArchivBelDrucken)
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_EQ(d->edWaehrung->edit->text(), QStringLiteral("EUR")) << "the primary home currency";

    FeldTippe(static_cast<QLineEdit*>(d->Feld("Bezeichnung")), QStringLiteral("Streng"));
    // The arrays count from 0 and the levels from 1, so index 1 is level 2 and ends up in
    // fMahnintervall_2.
    FeldTippe(d->edMahnintervall[1], QStringLiteral("14"));
    FeldTippe(d->edMahnspesen[1], QStringLiteral("7,50"));
    FeldTippe(d->edVerzugszinsen, QStringLiteral("9,5"));
    // an emptied currency is refused with the form kept open
    FeldTippe(d->edWaehrung->edit, QString());
    EXPECT_EQ(d->edWaehrung->edit->text(), QStringLiteral("EUR")) << "leaving it empty puts the home currency back";
    Ok();
    QApplication::processEvents();
    auto m = lies(true, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->LBezeichnung().trimmed(), QStringLiteral("Streng"));
    EXPECT_EQ(int(m->fMahnintervall_2), 14);
    // A raw Currency value has four decimals, so 7,50 is stored as 75000 and the interest rate 9,5
    // as 95000. Level 1 was not typed and stays at zero.
    EXPECT_EQ(m->LMahnspesenPrimaer(2), Currency::FromRaw(75000));
    EXPECT_EQ(m->LMahnspesenPrimaer(1), Currency());
    EXPECT_EQ(Currency(m->fVerzugszinsen), Currency::FromRaw(95000));
    EXPECT_EQ(int(m->fWaehrung_MA_1_ID), eur);
    EXPECT_EQ(int(m->fZinsen_ab_Mahnstufe), 2);
    EXPECT_EQ(m->LMahnsperre_Nr(), msKeineSperre);
    EXPECT_TRUE(bool(m->fArchivBelDrucken_9));
    EXPECT_TRUE(bool(m->fFuer_Kunde));
    // The open list shows the new type without being reopened, and still leaves out the vendors'
    // group.
    EXPECT_EQ(Spalte(b, 1).join(u'|'), QStringLiteral("Standard|Streng"));
}

TEST_F(Zahlgruppe, EmptyCurrencyIsRefusedOnSave)
{
    gruppe(true, 1, QStringLiteral("Standard"));
    auto* b = Befehl<TfmKUMahnartB>("miKUMahnart");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmMahnartD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(static_cast<QLineEdit*>(d->Feld("Bezeichnung")), QStringLiteral("Anders"));
    // emptied without being left (leaving it puts the home currency back)
    Fokus(static_cast<QLineEdit*>(d->Feld("Bezeichnung")));
    // The focus is already on another field, so clear sends no leaving event and the field really
    // is empty when the save checks it.
    d->edWaehrung->edit->clear();
    // An expected message has to be announced before the key that brings it up.
    ui.services.ExpectMessage(QStringLiteral("Das Feld Währung darf nicht leer sein!"), mrOk);
    Ok();
    QApplication::processEvents();
    // The old name in the database shows that the refusal comes before anything is written.
    EXPECT_EQ(lies(true, 1)->LBezeichnung().trimmed(), QStringLiteral("Standard"));
    EXPECT_EQ(QApplication::focusWidget(), d->edWaehrung->edit);
    // The form still holds the changed name, so Escape asks about saving; No drops the change.
    ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(Zahlgruppe, TextButtonSavesTheTypeAndOpensTheTextsOfItsLevel)
{
    const int32_t id = gruppe(true, 3, QStringLiteral("Mahnung"));
    auto* b = Befehl<TfmKUMahnartB>("miKUMahnart");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmMahnartD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(static_cast<QLineEdit*>(d->Feld("Bezeichnung")), QStringLiteral("Erinnerung"));
    // The checks in the callback run only if the form opens, so the flag is tested afterwards;
    // otherwise a button that does nothing would pass unnoticed.
    bool geoeffnet = false;
    // The callback runs inside the key press on the button further down, while the text form is
    // open, so it may use the locals by reference.
    ui.services.ExpectModal(QStringLiteral("fmMahnungText"), [&](TFormBase* f) {
        auto* t = static_cast<TfmMahnungText*>(f);
        geoeffnet = true;
        EXPECT_EQ(t->edMahnartCode->text(), QStringLiteral("3"));
        // Button index 3 stands for level 4, the same shift by one as with the interval fields.
        EXPECT_EQ(t->edMahnstufe->value(), 4);
        EXPECT_EQ(lies(true, 3)->LBezeichnung().trimmed(), QStringLiteral("Erinnerung")) << "saved before the texts open";
        Fokus(t->edSprache);
        Tippe(QStringLiteral("DE"));
        QApplication::processEvents();
        // The subject can be entered only once a language has been accepted. The assertion leaves
        // the callback, not the test.
        ASSERT_TRUE(t->edBetreff->isEnabled());
        t->edBetreff->setText(QStringLiteral("Vierte Mahnung"));
        t->nbOkClick();
    });
    Fokus(d->nbMahntext[3]);
    QTest::keyClick(d->nbMahntext[3], Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_TRUE(geoeffnet);
    EXPECT_TRUE(texte(id).join(u'|').contains(QStringLiteral("4/2/Vierte Mahnung"))) << texte(id).join(u'|').toStdString();
}

TEST_F(Zahlgruppe, CopyTakesNextCodeOfItsHalfAndAllLetterTexts)
{
    for (int c = 1; c <= 7; ++c)
        gruppe(true, c, QStringLiteral("Kunde %1").arg(c));
    gruppe(false, 20, QStringLiteral("Lieferant"));
    const int32_t vorbild = lies(true, 3)->fID;
    // The three texts differ in level and in kind, so a copy that takes only one level or only one
    // kind is noticed.
    text(vorbild, 1, maKopf, QStringLiteral("Kopf eins"));
    text(vorbild, 2, maFuss, QStringLiteral("Fuss zwei"));
    text(vorbild, 9, maEMailBetreff, QStringLiteral("Betreff neun"));
    auto* b = Befehl<TfmKUMahnartB>("miKUMahnart");
    ASSERT_NE(b, nullptr);
    waehle(b, QStringLiteral("3"));
    // Insert alone starts an empty group; with Shift it copies the current one without opening a
    // form for input.
    Taste(b->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    QApplication::processEvents();
    auto kopie = lies(true, 8);
    ASSERT_NE(kopie, nullptr) << "7 is the highest customer code; the vendors' 20 does not count";
    EXPECT_EQ(kopie->LBezeichnung().trimmed(), QStringLiteral("Kunde 3"));
    // Both lists are read in key order and leave out the group's id, so equal texts give equal
    // lists. The count of 3 rules out that both are merely empty.
    EXPECT_EQ(texte(kopie->fID), texte(vorbild));
    EXPECT_EQ(texte(kopie->fID).size(), 3);
    ASSERT_NE(b->lvData->currentItem(), nullptr);
    EXPECT_EQ(b->lvData->currentItem()->text(0).trimmed(), QStringLiteral("8")) << "the list stands on the copy";

    // a vendor group copied gets the next vendor code
    auto* li = Befehl<TfmLIMahnartB>("miStammdatenLieferantenZahlgruppen");
    ASSERT_NE(li, nullptr);
    waehle(li, QStringLiteral("20"));
    Taste(li->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_NE(lies(false, 21), nullptr);
}

TEST_F(Zahlgruppe, OutgoingPaymentGroupIsEditedAndDeleted)
{
    auto* li = Befehl<TfmLIMahnartB>("miStammdatenLieferantenZahlgruppen");
    ASSERT_NE(li, nullptr);
    Taste(li->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmZahlungsausgangD>(li);
    ASSERT_NE(d, nullptr);
    // No vendor group exists yet, so the numbering starts at 1.
    EXPECT_EQ(static_cast<TMkNumericEdit*>(d->Feld("Code"))->GetAsLongint(), 1);
    FeldTippe(static_cast<QLineEdit*>(d->Feld("Bezeichnung")), QStringLiteral("Sofort"));
    FeldTippe(d->Feld("Toleranz_Vor_Skonto"), QStringLiteral("3"));
    Ok();
    QApplication::processEvents();
    auto g = lies(false, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(int(g->fToleranz_Vor_Skonto), 3);
    EXPECT_FALSE(bool(g->fFuer_Kunde));
    EXPECT_EQ(Spalte(li, 1).join(u'|'), QStringLiteral("Sofort"));

    // a group a vendor pays by is only flagged deleted, so the vendor keeps it
    const int32_t benutzt = gruppe(false, 2, QStringLiteral("Benutzt"));
    TBaseLieferant l;
    l.Init();
    l.fMahnart_ID = benutzt;
    l.GetPB()->Insert();
    ASSERT_EQ(l.GetPB()->status(), 0);
    // The group was stored past the list, which has to read again before the row can be chosen.
    li->RefreshData();
    waehle(li, QStringLiteral("2"));
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    Taste(li->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    auto flag = lies(false, 2);
    // The record can still be read by its code but is gone from the list, which shows only groups
    // not flagged.
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(bool(flag->fGeloescht));
    EXPECT_EQ(Spalte(li, 1).join(u'|'), QStringLiteral("Sofort"));

    waehle(li, QStringLiteral("1"));
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    Taste(li->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(Spalte(li, 1).join(u'|'), QString());
    EXPECT_EQ(lies(false, 1), nullptr) << "an unused group is removed";
}

} // namespace
