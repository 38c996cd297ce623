// The text translations as the user meets them behind "Extras|Formularverwaltung|Übersetzungen":
// the list of one set of source texts, a source text with its translations, one translation, and
// the designer's chooser that writes the chosen text into a text component's formula.

#include "app/masterdata/tests/StammFenster.h"
#include "app/printing/forms/FUebersetzung.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "report/ReportModel.h"
#include "report/designer/ReportDesigner.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

using DFibuKl::TUebersetzungNach;
using DFibuKl::TUebersetzungVon;

namespace {

// Drives the translation windows by menu command, key press and modal form, then checks both what
// the lists show and what was stored. The fixture's quelle, uebersetzung and sprache insert the
// starting records directly, nachText and nach read results back, and waehle makes a row current
// before a key acts on it. A translation belongs to its source text by fID, not by fCode, so the
// ID returned by quelle is passed on. Expected messages and modal forms are registered in
// ui.services before the key press that raises them, because the form's lambda runs while that key
// press is still being handled.
class Uebersetzungsfenster : public stammtest::StammFenster {
protected:
    void TearDown() override
    {
        // One test switches this flag on and ends without switching it off. TearDown also runs
        // when an ASSERT leaves a test early, so the next test starts without administrator rights
        // in any case.
        InternerAdmin = false;
        StammFenster::TearDown();
    }
    // The flag richText picks the set. Codes count per set, so code 1000 can exist once as plain
    // text and once as rich text.
    static int32_t quelle(bool richText, int32_t code, const char* text)
    {
        TUebersetzungVon v;
        v.Init();
        v.fisRichText = richText;
        v.fCode = code;
        v.SText(QString::fromUtf8(text));
        v.GetPB()->Insert();
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. The ID is
        // returned even after a failed insert.
        EXPECT_EQ(v.GetPB()->status(), 0);
        return v.fID;
    }
    // By default the translation is not marked as the end user's. The test that changes "Facture"
    // and back relies on that unmarked start.
    static void uebersetzung(int32_t von, const char* sprache, const char* text, bool enduser = false)
    {
        TUebersetzungNach n;
        n.Init();
        n.fUebersetzungVon_ID = von;
        n.SSprache_Sprache(QString::fromLatin1(sprache));
        n.SText_Unf(QString::fromUtf8(text));
        n.fEnduserAenderung = enduser;
        n.GetPB()->Insert();
    }
    // The translation form shows this name beside the typed code. A code without such a record,
    // like "XX" below, shows "(Existiert Nicht)" instead.
    static void sprache(const char* code, const char* name)
    {
        TBaseSprache s;
        s.Init();
        s.SSprache(QString::fromLatin1(code));
        s.SBezeichnung(QString::fromUtf8(name));
        s.GetPB()->Insert();
    }
    // Walks the whole table and returns the record object still positioned on the match, so the
    // caller can read fCode or fID from it. Only the stored text is trimmed, so the text passed in
    // must have no outer blanks. Null means no row of that set has the text.
    static std::unique_ptr<TUebersetzungVon> nachText(bool richText, const char* text)
    {
        auto v = std::make_unique<TUebersetzungVon>();
        v->GetPB()->SetStatusFilter({4, 9});
        // Any status other than 0 ends the walk, which includes an empty table after First.
        for (v->GetPB()->First(); v->GetPB()->status() == 0; v->GetPB()->Next())
            if (bool(v->fisRichText) == richText && v->LText().trimmed() == QString::fromUtf8(text))
                return v;
        return nullptr;
    }
    // Looks up one translation by the ID of its source text and the language code, and gives null
    // when that pair is not stored. The tests use the null result to prove a deletion.
    static std::unique_ptr<TUebersetzungNach> nach(int32_t von, const char* sprache)
    {
        auto n = std::make_unique<TUebersetzungNach>();
        n->GetPB()->SetStatusFilter({4, 9});
        n->SetKeySprache(von, QString::fromLatin1(sprache));
        n->GetPB()->Get(5);
        // The move is needed because the conditional yields a new unique_ptr; naming n alone would
        // ask for a copy, which unique_ptr forbids.
        return n->GetPB()->status() == 0 ? std::move(n) : nullptr;
    }
    static void waehle(TFormCustomBrowse* b, const QString& text)
    {
        // Column 1 holds the text, column 0 the code. If nothing matches, value(0) is null and the
        // list is left without a current item, which the next line reports.
        b->lvData->setCurrentItem(b->lvData->findItems(text, Qt::MatchExactly, 1).value(0));
        // ASSERT leaves only this helper, not the calling test, which goes on with no row
        // selected.
        ASSERT_NE(b->lvData->currentItem(), nullptr) << text.toStdString();
    }
};

} // namespace

// The codes 17 and 1017 lie on both sides of 1000, the lower limit for texts entered by the user.
// They also differ in order as numbers and as strings, which the list and search checks use.
TEST_F(Uebersetzungsfenster, EachListShowsItsOwnSetAndNewTextsTakeTheNextCode)
{
    quelle(false, 17, "Rechnung");
    quelle(false, 1017, "Gutschrift");
    auto* b = Befehl<TfmUebersetzungVonTextB>("miExtrasImportFormularverwaltungUebersetzungen");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Übersetzung"));
    EXPECT_EQ(b->findChild<QLabel*>(QStringLiteral("lbHinweis"))->text(), QStringLiteral("Achtung! Alle Übersetzungen sind mandantenübergreifend!"));
    EXPECT_EQ(Spalte(b, 1), (QStringList {QStringLiteral("Rechnung"), QStringLiteral("Gutschrift")}));
    // The order is numeric. Compared as strings, "1017" would come before "17".
    EXPECT_EQ(Spalte(b, 0), (QStringList {QStringLiteral("17"), QStringLiteral("1017")}));
    // On the code index a typed number finds the text of that code in the list's set.
    b->SetIndex(1);
    FeldTippe(b->edFind, QStringLiteral("1017"));
    QApplication::processEvents();
    ASSERT_NE(b->lvData->currentItem(), nullptr);
    EXPECT_EQ(b->lvData->currentItem()->text(1).trimmed(), QStringLiteral("Gutschrift"));
    // No text has code 20. Since 17 < 20 < 1017, the search lands on 1017.
    FeldTippe(b->edFind, QStringLiteral("20"));
    QApplication::processEvents();
    ASSERT_NE(b->lvData->currentItem(), nullptr);
    EXPECT_EQ(b->lvData->currentItem()->text(1).trimmed(), QStringLiteral("Gutschrift")) << "the next code of the set";

    // A new plain text gets one more than the highest code of its set.
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmUebersetzungVonD>(b);
    ASSERT_NE(d, nullptr);
    // The highest code of the plain set is 1017, so 1017 + 1 = 1018 is proposed.
    EXPECT_EQ(d->edCode->text(), QStringLiteral("1018"));
    // A source text just being entered has no translation yet, so there is nothing to change or
    // delete.
    EXPECT_FALSE(d->nbAendernNach->isEnabled());
    EXPECT_FALSE(d->nbLoeschenNach->isEnabled());
    FeldTippe(d->edText, QStringLiteral("Lieferschein"));
    // Below 1000 is the program's own range.
    FeldTippe(d->edCode, QStringLiteral("999"));
    ui.services.ExpectMessage(QStringLiteral("Code darf nicht kleiner 1000 sein!"), mrOk);
    Taste(d->edText, Qt::Key_F12);
    QApplication::processEvents();
    // The refused text was not stored, and the form stays open, so the same d is used for the
    // second attempt with 1018.
    EXPECT_EQ(nachText(false, "Lieferschein"), nullptr);
    FeldTippe(d->edCode, QStringLiteral("1018"));
    Taste(d->edText, Qt::Key_F12);
    QApplication::processEvents();
    auto neu = nachText(false, "Lieferschein");
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->fCode, 1018);
    EXPECT_FALSE(neu->fisRichText);

    // The rich-text list has its own set and caption; its empty set starts at 1000.
    auto* r = Befehl<TfmUebersetzungVonRichTextB>("miExtrasImportFormularverwaltungUebRichText");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), QStringLiteral("Übersetzung RichText"));
    EXPECT_TRUE(Spalte(r, 1).isEmpty());
    Taste(r->lvData, Qt::Key_Insert);
    auto* rd = Detail<TfmUebersetzungVonD>(r);
    ASSERT_NE(rd, nullptr);
    // The plain set already reaches 1018 here, yet the proposal is 1000: the highest code is
    // sought within the rich texts only, and with none there the lower limit applies.
    EXPECT_EQ(rd->edCode->text(), QStringLiteral("1000"));
    FeldTippe(rd->edText, QStringLiteral("Mahnung"));
    Taste(rd->edText, Qt::Key_F12);
    QApplication::processEvents();
    auto mahnung = nachText(true, "Mahnung");
    ASSERT_NE(mahnung, nullptr);
    EXPECT_EQ(mahnung->fCode, 1000);
    EXPECT_EQ(Spalte(r, 1), QStringList {QStringLiteral("Mahnung")});
    // The plain list is read again to show that "Mahnung", stored as rich text, does not turn up
    // in it, while "Lieferschein" with code 1018 comes last.
    b->RefreshData();
    EXPECT_EQ(Spalte(b, 1), (QStringList {QStringLiteral("Rechnung"), QStringLiteral("Gutschrift"), QStringLiteral("Lieferschein")}));
}

// Code 500 is below 1000 and so a standard text. Deletion is refused and code and text are locked,
// but its translations can still be edited; the internal administrator gets the two fields
// unlocked.
TEST_F(Uebersetzungsfenster, StandardTextsKeepCodeAndTextAndAreNotDeleted)
{
    const int32_t rechnung = quelle(false, 500, "Rechnung");
    uebersetzung(rechnung, "EN", "Invoice");
    auto* b = Befehl<TfmUebersetzungVonTextB>("miExtrasImportFormularverwaltungUebersetzungen");
    ASSERT_NE(b, nullptr);
    waehle(b, QStringLiteral("Rechnung"));
    // Two messages come from one key press, in this order: first the question, and only after the
    // yes the refusal.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), stammtest::kJa);
    ui.services.ExpectMessage(QStringLiteral("Übersetzung mit Code kleiner 1000 kann nicht gelöscht werden!"), mrOk);
    Taste(b->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_NE(nachText(false, "Rechnung"), nullptr);
    // The row is selected again so that the next step does not depend on what the refused deletion
    // did to the selection.
    waehle(b, QStringLiteral("Rechnung"));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmUebersetzungVonD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->edCode->isEnabled());
    EXPECT_FALSE(d->edText->isEnabled());
    ASSERT_EQ(d->lvUebersetzungen->topLevelItemCount(), 1);
    EXPECT_EQ(d->lvUebersetzungen->topLevelItem(0)->text(0), QStringLiteral("EN"));
    EXPECT_EQ(d->lvUebersetzungen->topLevelItem(0)->text(1), QStringLiteral("Invoice"));
    // The test selects no translation here; with one listed, the button is available as soon as
    // the form opens.
    EXPECT_TRUE(d->nbAendernNach->isEnabled());
    // The form is closed before the flag changes, so the check below looks at a newly opened form
    // and not at one set up under the old rights.
    d->close();
    QApplication::processEvents();

    // The internal administrator changes them.
    InternerAdmin = true;
    waehle(b, QStringLiteral("Rechnung"));
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmUebersetzungVonD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->edCode->isEnabled());
    EXPECT_TRUE(d->edText->isEnabled());
}

// The steps build on each other, and the translation list is the running state: FR, then EN and
// FR, then FR changed, EN removed, DE added and removed, and FR removed, so its count goes 1, 2,
// 2, 1, 2, 1, 0. A new source text follows at the end. Moving a step changes the counts expected
// after it.
TEST_F(Uebersetzungsfenster, TranslationsAreAddedChangedAndRemovedFromTheSourceText)
{
    // Only EN gets a language record. FR and DE are stored as translations without one.
    sprache("EN", "Englisch");
    const int32_t von = quelle(false, 1000, "Rechnung");
    uebersetzung(von, "FR", "Facture");
    auto* b = Befehl<TfmUebersetzungVonTextB>("miExtrasImportFormularverwaltungUebersetzungen");
    ASSERT_NE(b, nullptr);
    waehle(b, QStringLiteral("Rechnung"));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmUebersetzungVonD>(b);
    ASSERT_NE(d, nullptr);

    // "&Neu": a translation in a new language, marked as the end user's.
    ui.services.ExpectModal(QStringLiteral("fmUebersetzungNachD"), [&](TFormBase* f) {
        auto* n = static_cast<TfmUebersetzungNachD*>(f);
        EXPECT_EQ(n->edCode->text(), QStringLiteral("1000"));
        EXPECT_EQ(n->edBezeichnung->text(), QStringLiteral("Rechnung"));
        // Code and text of the source are shown for reference only. The end-user mark is locked
        // too, because the form sets it from the text and not by a click.
        EXPECT_FALSE(n->edCode->isEnabled());
        EXPECT_FALSE(n->cbEnduserAenderung->isEnabled());
        // Typed codes turn into capitals, so "en" below is stored as "EN", the key under which
        // nach finds it.
        FeldTippe(n->edSprache, QStringLiteral("xx"));
        EXPECT_EQ(n->edSprache->text(), QStringLiteral("XX"));
        EXPECT_EQ(n->lbSprache->text(), QStringLiteral("(Existiert Nicht)"));
        FeldTippe(n->edSprache, QStringLiteral("en"));
        EXPECT_EQ(n->lbSprache->text(), QStringLiteral("Englisch"));
        Fokus(n->meText);
        // The text goes in as key presses, so the form notices the change and sets the mark before
        // anything is stored.
        QTest::keyClicks(n->meText, QStringLiteral("Invoice"));
        EXPECT_TRUE(n->cbEnduserAenderung->isChecked());
        // F12 stores and also ends the modal form; the lambda has no close of its own.
        QTest::keyClick(n->meText, Qt::Key_F12);
    });
    Taste(d->nbNeuNach, Qt::Key_Space);
    QApplication::processEvents();
    auto en = nach(von, "EN");
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(en->LText_Unf(), QStringLiteral("Invoice"));
    EXPECT_TRUE(en->fEnduserAenderung);
    ASSERT_EQ(d->lvUebersetzungen->topLevelItemCount(), 2);

    // Changed and changed back, an unmarked translation is unmarked again.
    d->lvUebersetzungen->setCurrentItem(d->lvUebersetzungen->findItems(QStringLiteral("FR"), Qt::MatchExactly, 0).value(0));
    ui.services.ExpectModal(QStringLiteral("fmUebersetzungNachD"), [&](TFormBase* f) {
        auto* n = static_cast<TfmUebersetzungNachD*>(f);
        EXPECT_EQ(n->meText->toPlainText(), QStringLiteral("Facture"));
        EXPECT_FALSE(n->cbEnduserAenderung->isChecked());
        Fokus(n->meText);
        // The cursor must stand behind "Facture" for the next key to give "Factures".
        QTest::keyClick(n->meText, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(n->meText, QStringLiteral("s"));
        EXPECT_TRUE(n->cbEnduserAenderung->isChecked());
        QTest::keyClick(n->meText, Qt::Key_Backspace);
        // The mark follows a comparison with the text as loaded, not the fact that keys were
        // pressed: "Factures" differs and is marked, "Facture" again equals the start and is not.
        // The "s" typed next makes it differ once more before storing.
        EXPECT_FALSE(n->cbEnduserAenderung->isChecked());
        QTest::keyClicks(n->meText, QStringLiteral("s"));
        QTest::keyClick(n->meText, Qt::Key_F12);
    });
    Taste(d->nbAendernNach, Qt::Key_Space);
    QApplication::processEvents();
    auto fr = nach(von, "FR");
    ASSERT_NE(fr, nullptr);
    EXPECT_EQ(fr->LText_Unf(), QStringLiteral("Factures"));
    EXPECT_TRUE(fr->fEnduserAenderung);
    EXPECT_EQ(d->lvUebersetzungen->findItems(QStringLiteral("FR"), Qt::MatchExactly, 0).value(0)->text(1), QStringLiteral("Factures"));

    // "L&öschen" removes the selected one at once.
    d->lvUebersetzungen->setCurrentItem(d->lvUebersetzungen->findItems(QStringLiteral("EN"), Qt::MatchExactly, 0).value(0));
    // No message is expected here: this button deletes without a question, unlike the delete
    // button in the translation's own form below.
    Taste(d->nbLoeschenNach, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(nach(von, "EN"), nullptr);
    EXPECT_EQ(d->lvUebersetzungen->topLevelItemCount(), 1);

    // Deleted from its own form after the question, which closes.
    uebersetzung(von, "DE", "Rechnung");
    d->RefreshData();
    d->lvUebersetzungen->setCurrentItem(d->lvUebersetzungen->findItems(QStringLiteral("DE"), Qt::MatchExactly, 0).value(0));
    // Starts as true so that the check after the key press also fails if the modal form never
    // opened. The lambda writes to it by reference.
    bool offen = true;
    ui.services.ExpectModal(QStringLiteral("fmUebersetzungNachD"), [&](TFormBase* f) {
        auto* n = static_cast<TfmUebersetzungNachD*>(f);
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), stammtest::kJa);
        Taste(n->nbDelete, Qt::Key_Space);
        QApplication::processEvents();
        // The modal form ends itself.
        offen = n->ModalResult() == mrNone;
        // Closes the form only if the deletion did not, so that a failure shows up as a failed
        // check and not as a modal form that stays open.
        if (offen)
            n->close();
    });
    Taste(d->nbAendernNach, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_FALSE(offen);
    EXPECT_EQ(nach(von, "DE"), nullptr);
    ASSERT_EQ(d->lvUebersetzungen->topLevelItemCount(), 1);
    // FR is the one translation left. It is made current because the change button opens the
    // current row.
    d->lvUebersetzungen->setCurrentItem(d->lvUebersetzungen->topLevelItem(0));

    // One removed meanwhile is reported.
    ui.services.ExpectModal(QStringLiteral("fmUebersetzungNachD"), [&](TFormBase* f) {
        auto* n = static_cast<TfmUebersetzungNachD*>(f);
        // A second record object deletes the row while the form still displays it, so the form's
        // own deletion meets a row that is gone.
        auto weg = nach(von, "FR");
        weg->GetPB()->Remove();
        // The question still comes first; that the row is missing is noticed only after the yes.
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), stammtest::kJa);
        ui.services.ExpectMessage(QStringLiteral("wurde bereits gelöscht."), mrOk);
        ASSERT_TRUE(n->nbDelete->isEnabled());
        Taste(n->nbDelete, Qt::Key_Space);
        QApplication::processEvents();
        // In this case the test closes the form itself, in contrast to the successful deletion
        // above.
        n->close();
    });
    Taste(d->nbAendernNach, Qt::Key_Space);
    QApplication::processEvents();
    // The list is read again when the modal form returns. It drops FR although another record
    // object deleted it, and with no row left the change button is locked.
    EXPECT_EQ(d->lvUebersetzungen->topLevelItemCount(), 0);
    EXPECT_FALSE(d->nbAendernNach->isEnabled());
    d->close();
    QApplication::processEvents();

    // "&Neu" on a new source text stores it first, then its translation.
    Taste(b->lvData, Qt::Key_Insert);
    d = Detail<TfmUebersetzungVonD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->lvUebersetzungen->topLevelItemCount(), 0);
    // Only the text is typed; the form has already proposed a code.
    FeldTippe(d->edText, QStringLiteral("Mahnung"));
    ui.services.ExpectModal(QStringLiteral("fmUebersetzungNachD"), [&](TFormBase* f) {
        auto* n = static_cast<TfmUebersetzungNachD*>(f);
        EXPECT_EQ(n->edBezeichnung->text(), QStringLiteral("Mahnung"));
        FeldTippe(n->edSprache, QStringLiteral("EN"));
        Fokus(n->meText);
        QTest::keyClicks(n->meText, QStringLiteral("Reminder"));
        QTest::keyClick(n->meText, Qt::Key_F12);
    });
    Taste(d->nbNeuNach, Qt::Key_Space);
    QApplication::processEvents();
    // F12 was never pressed in the source text's form. The record exists because the translation
    // needs its fID to refer to, so the button had to store it first.
    auto mahnung = nachText(false, "Mahnung");
    ASSERT_NE(mahnung, nullptr);
    auto reminder = nach(mahnung->fID, "EN");
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(reminder->LText_Unf(), QStringLiteral("Reminder"));
    ASSERT_EQ(d->lvUebersetzungen->topLevelItemCount(), 1);
    EXPECT_EQ(d->lvUebersetzungen->topLevelItem(0)->text(1), QStringLiteral("Reminder"));
}

// The hook takes a component and its formula and returns the new formula, or nullopt when nothing
// was chosen and the formula is to stay. The component's type decides which list opens: TRLabel
// the plain one, TCppDBRichText the rich one, TRLine none.
TEST_F(Uebersetzungsfenster, TheDesignersChooserWritesTheChosenTextIntoTheFormula)
{
    quelle(false, 1000, "Gutschrift");
    quelle(false, 1001, "Rechnung");
    // Shares code 1000 with "Gutschrift" on purpose: each list must still show only its own set.
    quelle(true, 1000, "Mahnung");
    const TMKPrintUebersetzungSelect& hook = MKPrintUebersetzungSelect();
    ASSERT_TRUE(hook) << "installed by the program's start";

    // A plain text's U call opens the plain list at its text; the rest of the formula stays.
    TRLabel text;
    ui.services.ExpectModal(QStringLiteral("fmUebersetzungVonTextB"), [&](TFormBase* f) {
        auto* b = static_cast<TfmUebersetzungVonB*>(f);
        EXPECT_FALSE(b->isRichText());
        ASSERT_NE(b->lvData->currentItem(), nullptr);
        // "Rechnung" is the second row, so the list was positioned by the text in the formula and
        // not simply left at its first row.
        EXPECT_EQ(b->lvData->currentItem()->text(1).trimmed(), QStringLiteral("Rechnung"));
        EXPECT_EQ(Spalte(b, 1), (QStringList {QStringLiteral("Gutschrift"), QStringLiteral("Rechnung")}));
        waehle(b, QStringLiteral("Gutschrift"));
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    // Only the quoted text is exchanged. The first argument, the language argument and the part
    // after the call come back unchanged.
    EXPECT_EQ(hook(text, QStringLiteral("=U(Nein, \"Rechnung\", Optionen.cm.Sprache_Sprache) + \" Nr.\"")),
              QStringLiteral("=U(Nein, \"Gutschrift\", Optionen.cm.Sprache_Sprache) + \" Nr.\""));

    // A text that does not exist is offered for creation; refused, the list still opens.
    ui.services.ExpectMessage(QStringLiteral("Übersetzung für \"Lieferschein\" existiert nicht. Soll der Datensatz angelegt werden?"),
                              stammtest::kNein);
    ui.services.ExpectModal(QStringLiteral("fmUebersetzungVonTextB"), [&](TFormBase* f) { f->close(); });
    // The list is closed without a choice, so the result is nullopt, and the refused text has not
    // been stored.
    EXPECT_EQ(hook(text, QStringLiteral("=U(Nein, \"Lieferschein\", Optionen.cm.Sprache_Sprache)")), std::nullopt);
    EXPECT_EQ(nachText(false, "Lieferschein"), nullptr);
    // Accepted, it is made with the next code and can be chosen.
    ui.services.ExpectMessage(QStringLiteral("Lieferschein"), stammtest::kJa);
    ui.services.ExpectModal(QStringLiteral("fmUebersetzungVonTextB"), [&](TFormBase* f) {
        auto* b = static_cast<TfmUebersetzungVonB*>(f);
        waehle(b, QStringLiteral("Lieferschein"));
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    // Choosing the text that is already in the formula still counts as a choice: the same formula
    // comes back as a value, not as nullopt.
    EXPECT_EQ(hook(text, QStringLiteral("=U(Nein, \"Lieferschein\", Optionen.cm.Sprache_Sprache)")),
              QStringLiteral("=U(Nein, \"Lieferschein\", Optionen.cm.Sprache_Sprache)"));
    auto l = nachText(false, "Lieferschein");
    ASSERT_NE(l, nullptr);
    // The highest plain code was 1001, so the new text gets 1002. The refused attempt before it
    // used up no number.
    EXPECT_EQ(l->fCode, 1002);

    // A rich text uses the rich-text list; a plain text without a U call is the rest.
    TCppDBRichText rich;
    ui.services.ExpectModal(QStringLiteral("fmUebersetzungVonRichTextB"), [&](TFormBase* f) {
        auto* b = static_cast<TfmUebersetzungVonB*>(f);
        EXPECT_TRUE(b->isRichText());
        EXPECT_EQ(Spalte(b, 1), QStringList {QStringLiteral("Mahnung")});
        waehle(b, QStringLiteral("Mahnung"));
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    // Without a U call there is nothing to replace, so a new call is put in front and "Kunde"
    // stays behind it. Its first argument is "Ja" for a rich text, where the plain calls above
    // have "Nein".
    EXPECT_EQ(hook(rich, QStringLiteral("Kunde")), QStringLiteral("=U(Ja, \"Mahnung\", Optionen.cm.Sprache_Sprache)Kunde"));
    // Other components keep their text without a list.
    TRLine linie;
    // No modal form is registered before this call, since none may open.
    EXPECT_EQ(hook(linie, QStringLiteral("x")), std::nullopt);
}
