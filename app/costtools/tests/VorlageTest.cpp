// Key templates: dated entries with hidden key copies whose targets apply from their month on,
// one entry per month, cancelled or deleted entries leave no key copy behind, a copied template
// gets the next free code, and the allocation run takes the distribution valid in the key's month.

#include "app/costtools/FWaelzenUmlegen.h"
#include "app/costtools/FWaelzenUmlegenVorlage.h"
#include "app/costtools/KoreDetailLeiste.h"
#include "app/costtools/tests/FensterTippen.h"
#include "app/costtools/tests/UmlageFixture.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FDatum.h"

#include "base/controls/MkCtrlsSpeed.h"

#include "base/controls/CCtrls.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/values/Validators.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

// Fixture for the template tests. Its helpers queue an answer for a modal dialog and return at
// once, so a test calls them before the click or method that opens the dialog, in the order in
// which the dialogs appear.
class Vorlage_ : public UmlageLauf_ {
protected:
    // The month the user picks in the date dialog the next entry command shows.
    void datumWaehlen(const QDate& monat)
    {
        // The day lies in the middle of the month on purpose: for 1 April the dialog gets 15
        // April, and the entry must still be listed as "04.2024".
        ui.services.ExpectModal(QStringLiteral("fmDatum"), [monat](TFormBase* form) {
            auto* d = static_cast<TfmDatum*>(form);
            d->edDatum->SetAsDateTime(TDateTime::FromDate(monat.addDays(14)));
            d->nbOk->click();
        });
    }

    // The key copy of an entry gets one target of 100 % in its key editor.
    void zielEintragen(const char* stelle)
    {
        // The lambda runs when the editor opens, after this method has returned; stelle is
        // captured as a pointer, so it must outlive the call, as the string literals passed here
        // do.
        ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [this, stelle](TFormBase* form) {
            auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
            // A key copy has no month and no source of its own; its text informs.
            EXPECT_TRUE(d->edMonat->isHidden());
            EXPECT_FALSE(d->edVonKst->isEnabled());
            EXPECT_FALSE(d->edGruppe->isEnabled());
            EXPECT_TRUE(d->cbAktiv->isHidden());
            bool infoText = false;
            for (QLabel* l : d->findChildren<QLabel*>())
                infoText = infoText || l->text() == QStringLiteral("Info Text:");
            EXPECT_TRUE(infoText);
            d->edVonKoart->setText(QStringLiteral("KA1"));
            // Adds the table row that the following lines fill; before it there need not be an
            // item at row 0 to write to.
            d->ZielNeu();
            d->lvNach->item(0, 0)->setText(QStringLiteral("P1"));
            d->lvNach->item(0, 1)->setText(QString::fromLatin1(stelle));
            d->lvNach->item(0, 3)->setText(QStringLiteral("100"));
            d->nbOk->click();
            EXPECT_EQ(d->ModalResult(), mrOk);
        });
    }

    // Counts the template key copies of the whole table, not those of one template. Tests
    // therefore compare with a total they have built up themselves or with a count taken just
    // before.
    static int versteckteKeys()
    {
        int n = 0;
        TBaseWaelzenUmlegenVon k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            n += k.fIstVorlage ? 1 : 0;
        return n;
    }

    // The first column of the entry table, top to bottom. An entry that applies from the start
    // reads "*", the others read month and year, so one list comparison checks number, order and
    // dates.
    static QStringList daten(TfmWaelzenUmlegenVorlageD& d)
    {
        QStringList r;
        for (int i = 0; i < d.lvDatums->rowCount(); ++i)
            r << d.lvDatums->item(i, 0)->text();
        return r;
    }
};

// Walks one template through adding, cancelling, copying, re-dating and deleting. The steps build
// on each other: the count of key copies goes 1, 2, stays 2 through the cancelled and the refused
// entry, rises with the May copy and is back at 2 after its deletion.
TEST_F(Vorlage_, EntriesAreDatedOncePerMonthAndLeaveNoHiddenKeyBehind)
{
    TfmWaelzenUmlegenVorlageD d(true);
    d.Laden(0);
    d.edCode->setText(QStringLiteral("7"));
    d.edBezeichnung->setText(QStringLiteral("Raumkosten"));
    // Only the key editor is expected for the first entry, as no month is asked for it. Later
    // entries need datumWaehlen before zielEintragen.
    zielEintragen("K2");
    d.nbNeu->click();
    EXPECT_EQ(daten(d), QStringList {"*"}) << "the first entry applies from the start";
    EXPECT_EQ(versteckteKeys(), 1);

    datumWaehlen(QDate(2024, 4, 1));
    zielEintragen("K3");
    d.nbNeu->click();
    EXPECT_EQ(daten(d), (QStringList {"*", "04.2024"}));

    // Cancelling the key editor leaves neither the entry nor its key copy.
    datumWaehlen(QDate(2024, 6, 1));
    // The date is confirmed and only the editor after it is cancelled, so the entry is given up at
    // the last possible step.
    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [](TFormBase* form) { form->SetModalResult(mrCancel); });
    d.nbNeu->click();
    EXPECT_EQ(daten(d), (QStringList {"*", "04.2024"}));
    EXPECT_EQ(versteckteKeys(), 2);

    // One entry per month, also when a date is changed into it.
    datumWaehlen(QDate(2024, 4, 1));
    EXPECT_THROW(d.EintragKopie(), EValidationViolation);
    EXPECT_EQ(versteckteKeys(), 2) << "the refused entry took its key copy back";
    datumWaehlen(QDate(2024, 5, 1));
    // Row 0 is the "*" entry. Its copy is dated May and lands behind April, which makes it row 2
    // for the steps below.
    d.lvDatums->selectRow(0);
    d.EintragKopie();
    EXPECT_EQ(daten(d), (QStringList {"*", "04.2024", "05.2024"}));
    d.lvDatums->selectRow(2);
    datumWaehlen(QDate(2024, 4, 1));
    // Caught by hand because the text of the message is compared too; ADD_FAILURE reports the case
    // in which nothing is thrown.
    try {
        d.EintragDatumAendern();
        ADD_FAILURE() << "refused";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ein Datensatz in diesem Monat existiert bereits!"));
    }
    // The first entry can be neither re-dated nor deleted.
    d.lvDatums->selectRow(0);
    // No date is queued for this call: the first entry has to be refused before a month is asked
    // for.
    EXPECT_THROW(d.EintragDatumAendern(), EValidationViolation);
    EXPECT_THROW(d.EintragLoeschen(), EValidationViolation);
    // Still the May entry, since the attempt to move it to April was refused.
    d.lvDatums->selectRow(2);
    d.EintragLoeschen();
    EXPECT_EQ(daten(d), (QStringList {"*", "04.2024"}));
    EXPECT_EQ(versteckteKeys(), 2) << "a deleted entry takes its key copy with it";
}

// Sets up one template with K2 from the start and K3 from April, lets a March key and an April key
// use it, and checks the balances after the run. The second half copies this template through the
// list.
TEST_F(Vorlage_, TheRunTakesTheDistributionValidInTheKeysMonthAndACopyGetsTheNextFreeCode)
{
    TfmWaelzenUmlegenVorlageD d(true);
    d.Laden(0);
    d.edCode->setText(QStringLiteral("1"));
    zielEintragen("K2");
    d.nbNeu->click();
    datumWaehlen(QDate(2024, 4, 1));
    zielEintragen("K3");
    d.nbNeu->click();
    // Read after the entries exist, because the editor was loaded with 0 and the keys below are
    // compared with the ID of the stored template.
    const int32_t vorlage = d.VorlageID;

    // Different amounts for the two months, so a cost booked in the wrong month shows up in the
    // balances.
    gemeinkosten("1", "100,00", 3);
    gemeinkosten("2", "50,00", 4);
    // The keys name the template by its code in the key editor.
    for (int m : {3, 4}) {
        const int32_t key = schluessel(true, beVorlage, {}, m);
        TfmWaelzenUmlegenD k(true);
        k.Laden(key);
        // The same editor is used for the refused and the accepted code: a failed Speichern must
        // leave it usable, and the corrected code must then be stored.
        k.edVorlage->setText(QStringLiteral("9"));
        EXPECT_THROW(k.Speichern(), EValidationViolation) << "no template with code 9";
        k.edVorlage->setText(QStringLiteral("1"));
        k.Speichern();
        TBaseWaelzenUmlegenVon w;
        // Read back from the database, since the editor shows the code while the key stores the
        // template's ID.
        ASSERT_TRUE(Kore::LiesID(w, key));
        EXPECT_EQ(w.fVorlage_ID, vorlage);
    }
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 4, 30));
    // For March the "*" entry is the latest one that has begun, so 100 % of 100 goes to K2. For
    // April the 04.2024 entry replaces it and 50 goes to K3. The zero balances prove that the two
    // entries do not add up.
    EXPECT_EQ(saldo("K2", 3), C("100")) << "March: the entry from the start";
    EXPECT_EQ(saldo("K3", 3), C("0"));
    EXPECT_EQ(saldo("K3", 4), C("50")) << "April: the April entry";
    EXPECT_EQ(saldo("K2", 4), C("0"));

    // Code 2 is taken: the copy of template 1 gets 3, with both entries and their targets.
    qktest::MandantTestDb::Insert<TBaseWaelzenUmlegenVorl>([](TBaseWaelzenUmlegenVorl& v) {
        v.fUmlegen = true;
        v.fCode = 2;
    });
    TfmWaelzenUmlegenVorlageB* liste = TfmWaelzenUmlegenVorlageB::Zeigen(true);
    ASSERT_EQ(liste->lvData->rowCount(), 2);
    liste->lvData->selectRow(0);
    // Taken just before the copy. The template copied has two entries, so two more key copies must
    // exist afterwards, one for each new entry.
    const int versteckt = versteckteKeys();
    liste->nbKopie->click();
    ASSERT_EQ(liste->lvData->rowCount(), 3);
    EXPECT_EQ(liste->lvData->item(2, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(versteckteKeys(), versteckt + 2);
    TfmWaelzenUmlegenVorlageD kopie(true);
    liste->lvData->selectRow(2);
    // Loads the copy by the ID of the selected row, so its entries are read back from storage and
    // not from the list.
    kopie.Laden(liste->AktuelleID());
    EXPECT_EQ(daten(kopie), (QStringList {"*", "04.2024"}));
    liste->close();
}

// The template list's speed search takes the typed code; other text counts as 0.
TEST_F(Vorlage_, TheSpeedSearchTakesTheTypedCode)
{
    for (int code : {3, 10, 25})
        qktest::MandantTestDb::Insert<TBaseWaelzenUmlegenVorl>([code](TBaseWaelzenUmlegenVorl& v) {
            v.fUmlegen = true;
            v.fCode = code;
        });
    // value() yields an empty function for a name that is not registered, and calling that would
    // throw; hence the check before the call.
    auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miKostenrechnungKostenerfassungUmlegenVorlagen"));
    ASSERT_TRUE(bool(befehl)) << "installed by the program's start";
    befehl(nullptr);
    QPointer<TfmWaelzenUmlegenVorlageB> liste = TfmWaelzenUmlegenVorlageB::Zeigen(true);
    ASSERT_EQ(liste->lvData->rowCount(), 3);
    aktivieren(liste);
    const struct {
        const char* text;
        // Rows 0, 1 and 2 hold the codes 3, 10 and 25. The search stops at the first code not
        // below the number typed: "4" finds 10 in row 1. "26" is above all codes and stays on the
        // last row, while "x" counts as 0 and gives row 0.
        int zeile;
    } faelle[] = {{"10", 1}, {"4", 1}, {"26", 2}, {"1", 0}, {"x", 0}, {"25", 2}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        liste->edFind->setFocus();
        // Typing must replace the previous text; without the selection "4" typed after "10" would
        // search for 104.
        liste->edFind->selectAll();
        buchenDTippen(liste, QString::fromLatin1(f.text));
        EXPECT_EQ(liste->lvData->currentRow(), f.zeile);
    }
    buchenDTaste(liste, Qt::Key_Delete);
    EXPECT_EQ(liste->lvData->rowCount(), 3) << "Delete in the find edit deletes no template";
    buchenDTaste(liste, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), liste->lvData);
    liste->close();
}

// The key editor's template field looks the template up in the list of templates of its kind,
// opened at the code typed; closed without a choice, the field keeps its code.
TEST_F(Vorlage_, TheKeysTemplateFieldLooksTheTemplateUpInTheList)
{
    int32_t zehn = 0;
    // Code 5 belongs to the other kind and lies between 4 and 10. If the list did not filter by
    // kind, the lookup from 4 would stop there instead of at 10.
    for (auto [code, umlegen] : {std::pair {3, true}, std::pair {10, true}, std::pair {5, false}}) {
        const int32_t id = qktest::MandantTestDb::Insert<TBaseWaelzenUmlegenVorl>([code, umlegen](TBaseWaelzenUmlegenVorl& v) {
                               v.fUmlegen = umlegen;
                               v.fCode = code;
                           })->fID;
        if (code == 10)
            zehn = id;
    }
    const int32_t key = schluessel(true, beProzent, {{"K2", "100"}});
    FMainFibuModulBefehle().value(QStringLiteral("miKostenrechnungKostenerfassungUmlegenKstKst"))(nullptr);
    QPointer<TfmWaelzenUmlegenB> liste = TfmWaelzenUmlegenB::Offen(true);
    ASSERT_NE(liste.data(), nullptr);
    aktivieren(liste);
    liste->lvData->selectRow(0);
    liste->lvData->setFocus();
    // Queued before Return is pressed on the list, because the editor runs inside that key press.
    // The lookups are queued from within the editor's handler for the same reason, each ahead of
    // its F4.
    ui.services.ExpectModal(QStringLiteral("fmUmlegenD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenD*>(form);
        aktivieren(d);
        feldTippen(d, d->edArt, QStringLiteral("V"));
        // No template has code 4; it serves only as the starting point of the lookup, and the
        // choice made there replaces it.
        feldTippen(d, d->edVorlage, QStringLiteral("4"));
        ui.services.ExpectModal(QStringLiteral("fmUmlegenVorlageB"), [&](TFormBase* lf) {
            auto* l = static_cast<TfmWaelzenUmlegenVorlageB*>(lf);
            aktivieren(l);
            EXPECT_EQ(l->lvData->rowCount(), 2) << "the charge-off template is not offered";
            EXPECT_EQ(l->lvData->currentRow(), 1) << "opened at the first code from 4 on";
            l->lvData->setFocus();
            buchenDTaste(l, Qt::Key_Return);
        });
        d->edVorlage->setFocus();
        buchenDTaste(d, Qt::Key_F4);
        EXPECT_EQ(d->edVorlage->text(), QStringLiteral("10"));
        ui.services.ExpectModal(QStringLiteral("fmUmlegenVorlageB"), [&](TFormBase* lf) { lf->close(); });
        // The lookup window was active in between, so the editor is activated again before it gets
        // further keys.
        aktivieren(d);
        d->edVorlage->setFocus();
        buchenDTaste(d, Qt::Key_F4);
        EXPECT_EQ(d->edVorlage->text(), QStringLiteral("10"));
        aktivieren(d);
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    buchenDTaste(liste, Qt::Key_Return);
    // The checks above sit in handlers and would be skipped without notice if a dialog never
    // opened; nothing pending proves that each one ran.
    EXPECT_EQ(ui.services.Pending(), 0);
    TBaseWaelzenUmlegenVon w;
    ASSERT_TRUE(Kore::LiesID(w, key));
    EXPECT_EQ(w.fVorlage_ID, zehn);
    liste->close();
    // The QPointer turns null if closing has already destroyed the form, and deleting null does
    // nothing.
    delete liste.data();
}

// The template editor opened from the list steps through it (writing the template it leaves) and
// deletes the template shown through the list, which asks first.
TEST_F(Vorlage_, TheTemplateEditorStepsThroughTheListAndDeletesTheTemplateShown)
{
    // IDs in the order of the codes, which is also the row order: ids[0] is code 3, ids[1] is code
    // 10.
    std::vector<int32_t> ids;
    for (int code : {3, 10})
        ids.push_back(qktest::MandantTestDb::Insert<TBaseWaelzenUmlegenVorl>([code](TBaseWaelzenUmlegenVorl& v) {
                          v.fUmlegen = true;
                          v.fCode = code;
                          v.SBezeichnung(QStringLiteral("Vorlage %1").arg(code));
                      })->fID);
    auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miKostenrechnungKostenerfassungUmlegenVorlagen"));
    ASSERT_TRUE(bool(befehl)) << "installed by the program's start";
    befehl(nullptr);
    QPointer<TfmWaelzenUmlegenVorlageB> liste = TfmWaelzenUmlegenVorlageB::Zeigen(true);
    aktivieren(liste);
    liste->lvData->selectRow(0);
    liste->lvData->setFocus();
    ui.services.ExpectModal(QStringLiteral("fmUmlegenVorlageD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmWaelzenUmlegenVorlageD*>(form);
        aktivieren(d);
        EXPECT_FALSE(d->Leiste->sbPrev->isEnabled());
        feldTippen(d, d->edBezeichnung, QStringLiteral("Raumkosten"));
        // Stepping on changes the template shown while the dialog stays open, so the changed name
        // has to be written at this point and not on closing.
        d->Leiste->sbNext->click();
        EXPECT_EQ(d->VorlageID, ids[1]);
        EXPECT_EQ(d->edCode->text(), QStringLiteral("10"));
        EXPECT_FALSE(d->Leiste->sbNext->isEnabled());
        EXPECT_EQ(liste->lvData->item(0, 1)->text(), QStringLiteral("Raumkosten")) << "the template left is written";
        // The question appears during the click on the next line, so the answer must be waiting
        // already.
        ui.services.ExpectMessage(QStringLiteral("Datensatz löschen?"), mrYes);
        d->Leiste->nbDelete->click();
        EXPECT_EQ(d->ModalResult(), mrCancel) << "the editor closes with its template";
    });
    buchenDTaste(liste, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    TBaseWaelzenUmlegenVorl v;
    // The editor was opened on row 0 but had stepped to code 10. That template must be gone and
    // the first one left, so the deletion follows the editor and not the row it started from.
    EXPECT_FALSE(Kore::LiesID(v, ids[1]));
    ASSERT_EQ(liste->lvData->rowCount(), 1);
    liste->close();
}
