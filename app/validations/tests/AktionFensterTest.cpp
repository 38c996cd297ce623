// The actions of a validation rule as the user meets them: "Aktionen..." in the rule's detail
// opens the list of the rule's actions, each kind is entered on its own page and refused until
// its formulas are complete, the e-mail body's formulas are edited between hyphens, and only
// the internal administrator enters or changes field initialisations.

#include "app/masterdata/tests/StammFenster.h"
#include "app/validations/tests/ValidierungBenutzer.h"
#include "app/validations/FTabellenvalidierung.h"
#include "app/validations/FValidierungAktion.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/dialogs/FormelEditor.h"
#include "base/dialogs/IndexB.h"
#include "base/dictforms/FTableB.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "datamodel/records/DMandantKlValidierung.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/services/InTransaction.h"
#include "tests/MandantTestDb.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>

#include <functional>

namespace {

// Fixture for the action windows of a validation rule. Modal forms and messages are answered by
// callbacks: a helper first registers the expected answer with ui.services, then sends the key or
// click that opens the window, because that call comes back only once the window is closed. A new
// helper has to keep this order. Tests prepare records directly in the database, work the windows,
// and read the result back with gespeichert and parameterVon.
class Aktionsfenster : public stammtest::StammFenster {
protected:
    void TearDown() override
    {
        // Several tests switch this on and none switches it off. Resetting it here also covers a
        // test that left early on a failed ASSERT, since TearDown still runs then; otherwise the
        // next test would start with the internal administrator's rights.
        InternerAdmin = false;
        validierungtest::Abmelden();
        StammFenster::TearDown();
    }
    // Stores the rule the tests start from: code V1, active, on table Adresse of Mandant, with the
    // condition that the Matchcode changed. regelOeffnen looks the rule up by the text V1, so the
    // code must stay the same in both places. Callers use the returned record for its fID.
    static std::unique_ptr<TTabellenvalidierung> regel()
    {
        return qktest::MandantTestDb::Insert<TTabellenvalidierung>([&](TTabellenvalidierung& v) {
            v.SCode(QStringLiteral("V1"));
            v.SKurzbezeichnung(QStringLiteral("Namensänderung"));
            v.fAktiv = true;
            v.SDatenbankname(QStringLiteral("Mandant"));
            v.STabellenname(QStringLiteral("Adresse"));
            v.SAusdruck(QStringLiteral("Adresse.Matchcode <> Adresse_Old.Matchcode"));
        });
    }
    // Stores an action without going through the dialog, so a test can set up kinds that the
    // logged-in user could not enter. Database and table are filled in for each kind, while feld
    // stays empty unless the action initialises a field. feld is read as Latin-1, so plain ASCII
    // names fit.
    static void aktion(const TTabellenvalidierung& v, int code, TAktionsart art, const char* feld = "")
    {
        qktest::MandantTestDb::Insert<TValidierungAktion>([&](TValidierungAktion& a) {
            a.fTabellenvalid_ID = v.fID;
            a.SAktionsart_Nr(art);
            a.fCode = code;
            a.SInitialisierungsDB(QStringLiteral("Mandant"));
            a.SInitialisierungsTab(QStringLiteral("Adresse"));
            a.SInitialisierungsFeld(QString::fromLatin1(feld));
        });
    }
    // Reads an action afresh from the database by rule and code. A status other than 0 after the
    // lookup gives nullptr, and tests use that both ways: ASSERT_NE before looking at fields, and
    // EXPECT_EQ with nullptr to prove that a discarded action left no record.
    static std::unique_ptr<TValidierungAktion> gespeichert(int32_t regelID, int code)
    {
        auto a = std::make_unique<TValidierungAktion>();
        a->GetPB()->SetStatusFilter({4, 9});
        a->SetKeyCode(regelID, code);
        a->GetPB()->Get(5);
        return a->GetPB()->status() == 0 ? std::move(a) : nullptr;
    }
    // An initialisation of the customer by the given index, with its value and parameters.
    static std::unique_ptr<TValidierungAktion> kundenInit(const TTabellenvalidierung& v, int code, int8_t index, const QStringList& parameter)
    {
        qktest::MandantTestDb::Insert<TValidierungAktion>([&](TValidierungAktion& a) {
            a.fTabellenvalid_ID = v.fID;
            a.SAktionsart_Nr(aaInitialisierung);
            a.fCode = code;
            a.SInitialisierungsDB(QStringLiteral("Mandant"));
            a.SInitialisierungsTab(QStringLiteral("Kunde"));
            a.fInitIndexNo = index;
            a.SInitialisierungsFeld(QStringLiteral("Kunde.Ktonr"));
        });
        // The action is read back after the insert because its fID is needed as the owner of the
        // parameter rows. If it cannot be found the caller gets nullptr and no parameters are
        // written.
        auto init = gespeichert(v.fID, code);
        if (!init)
            return nullptr;
        // The value and the parameter rows are written in one transaction, after the action itself
        // exists.
        RunInTransaction([&] {
            init->SInitialisierungsWert(QStringLiteral("Adresse.Matchcode"));
            // Fills fReihenfolge from 1 while the list counts from 0. With the parameters
            // Adresse.ID + 1 and Adresse.ID + 2, the first is stored as 1 and the second as 2. The
            // number goes into an int8_t, which holds at most 127.
            for (int n = 1; n <= parameter.size(); ++n) {
                TValidierungInitPar p;
                p.Init();
                p.fValidierung_AktionID = init->fID;
                p.fReihenfolge = int8_t(n);
                p.SIndex_Parameter(parameter[n - 1]);
                p.GetPB()->Insert();
            }
        });
        return init;
    }
    // Collects the parameter texts of one action in their stored order. An action without
    // parameters gives an empty list.
    static QStringList parameterVon(int32_t aktionID)
    {
        QStringList parameter;
        TValidierungInitPar p;
        p.GetPB()->SetStatusFilter({4, 9});
        // Starts at order 0, just below the first stored number 1, so that the walk begins with
        // the action's first parameter.
        p.SetKeyReihenfolge(aktionID, 0);
        // The key continues into the next action's rows, so the loop also ends when the owner's ID
        // changes, not just on a status other than 0. Each text is cut at its first NUL character;
        // without one, indexOf gives -1 and left(-1) returns the whole text.
        for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.fValidierung_AktionID == aktionID; p.GetPB()->Next())
            parameter << p.LIndex_Parameter().left(p.LIndex_Parameter().indexOf(QChar(0))).trimmed();
        return parameter;
    }
    // The rule's detail, opened from the list behind the menu.
    TfmTabellenvalidierungD* regelOeffnen()
    {
        // Gives nullptr when the list window did not open. Callers assert on the result before
        // they use the detail.
        auto* b = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
        if (!b)
            return nullptr;
        // value(0) yields nullptr instead of reading past an empty result when no row is called
        // V1. The Return key afterwards acts on the current row, so the row has to be selected
        // first.
        b->lvData->setCurrentItem(b->lvData->findItems(QStringLiteral("V1"), Qt::MatchExactly, 0).value(0));
        Taste(b->lvData, Qt::Key_Return);
        return Detail<TfmTabellenvalidierungD>(b);
    }
    // "Aktionen..." with the list worked by liste.
    void aktionenListe(TfmTabellenvalidierungD* d, std::function<void(TfmAktionB*)> liste)
    {
        // The callback copies liste and closes the window itself after it has run. A failed ASSERT
        // inside liste leaves just that lambda, so the list is still closed and the click below
        // can return. Lambdas that capture the test's locals by reference are fine here, because
        // the window opens and closes before this helper returns.
        ui.services.ExpectModal(QStringLiteral("fmAktionB"), [liste](TFormBase* f) {
            auto* b = static_cast<TfmAktionB*>(f);
            liste(b);
            b->close();
        });
        d->nbAktionen->click();
        QApplication::processEvents();
    }
    // A new action in the list, its detail worked by detail and closed afterwards.
    void neueAktion(TfmAktionB* b, std::function<void(TfmAktionD*)> detail)
    {
        // A successful save closes the detail by itself, and so does verwerfen, hence the check
        // for visibility before closing. A detail left open with unsaved input would ask whether
        // to save it, so a test that does not store its action has to call verwerfen.
        ui.services.ExpectModal(QStringLiteral("fmAktionD"), [detail](TFormBase* f) {
            auto* d = static_cast<TfmAktionD*>(f);
            detail(d);
            if (d->isVisible())
                d->close();
        });
        Taste(b->lvData, Qt::Key_Insert);
        QApplication::processEvents();
    }
    // F12 in the detail, answered by the refusal when one is given.
    void speichern(TfmAktionD* d, QWidget* bei, const char* meldung = nullptr)
    {
        // The message must be expected before F12 is sent, as it appears while the key is being
        // handled. Without meldung no message is announced, which stands for a save that goes
        // through. The text is taken as UTF-8 because the messages contain umlauts.
        if (meldung)
            ui.services.ExpectMessage(QString::fromUtf8(meldung), mrOk);
        // The key goes to the widget bei, which has to lie in the open detail; d itself is not
        // used.
        Taste(bei, Qt::Key_F12);
        QApplication::processEvents();
        (void)d;
    }
    // Closes a new action unsaved.
    void verwerfen(TfmAktionD* d)
    {
        // The two blanks in the question belong to the expected text. The answer No drops the
        // input, so afterwards gespeichert finds nothing under that code.
        ui.services.ExpectMessage(QStringLiteral("Neuanlage  speichern?"), stammtest::kNein);
        d->close();
        QApplication::processEvents();
    }
    // Moves the kind's combo box by arrow keys until the wanted entry is current, so the form
    // reacts as it does to the keyboard. pos must be an existing index, because each loop ends
    // only on reaching it. Callers pass a TAktionsart value as the position, so the order of the
    // entries has to match the values of that enumeration.
    static void artWaehlen(TfmAktionD* d, int pos)
    {
        Fokus(d->cbAktionsart);
        while (d->cbAktionsart->currentIndex() < pos)
            QTest::keyClick(d->cbAktionsart, Qt::Key_Down);
        while (d->cbAktionsart->currentIndex() > pos)
            QTest::keyClick(d->cbAktionsart, Qt::Key_Up);
    }
    // The formula editor opened by the ellipsis, given text.
    void formelEditor(QAction* ellipse, const QString& text, const QString& abgelehnt = QString())
    {
        // Selecting and deleting the old formula comes first, because typed keys are inserted and
        // would otherwise be mixed with the text already there. text is captured by value.
        ui.services.ExpectModal(QStringLiteral("fmExprEd"), [text](TFormBase* f) {
            auto* ed = static_cast<TfmExprEd*>(f);
            ed->meExpression->setFocus();
            ed->meExpression->selectAll();
            QTest::keyClick(ed->meExpression, Qt::Key_Delete);
            QTest::keyClicks(ed->meExpression, text);
            ed->btOk->click();
        });
        // A refusal follows the editor's OK within the same trigger call, so its message has to be
        // expected before the ellipsis is triggered. An empty abgelehnt means that the formula is
        // taken without a message.
        if (!abgelehnt.isEmpty())
            ui.services.ExpectMessage(abgelehnt, mrOk);
        ellipse->trigger();
        QApplication::processEvents();
    }
    // Sends a click and then a double click to the middle of a row. visualItemRect works in
    // viewport coordinates, so the events go to the viewport and not to the tree itself. zeile
    // counts from 0, unlike SetRow in the action list, where the first row is 1.
    static void doppelklick(QTreeWidget* liste, int zeile)
    {
        QTreeWidgetItem* it = liste->topLevelItem(zeile);
        liste->setCurrentItem(it);
        const QPoint p = liste->visualItemRect(it).center();
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, p);
    }
    // Takes the first action attached to the line edit, or nullptr if it has none. The callers
    // trigger the result directly, so they may only pass fields that carry an ellipsis.
    static QAction* ellipse(QLineEdit* e) { return e->actions().value(0); }
};

} // namespace

// Runs the same steps for four kinds of action and stores them under the codes 1 to 4. The stored
// records, the list and the rule's detail are then compared, and last of all the external program
// (code 2) is opened again and changed.
TEST_F(Aktionsfenster, EachKindIsEnteredOnItsPageAndRefusedUntilItsFormulasAreComplete)
{
    // The rule is in force: only an administrator enters its program.
    validierungtest::Anmelden("CHEF", true);
    auto v = regel();
    auto* d = regelOeffnen();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->lvAktionen->topLevelItemCount(), 0);
    // Equal minimum and maximum height means the window cannot be resized vertically.
    EXPECT_EQ(d->minimumHeight(), d->height()) << "the rule's detail grows in width only";
    EXPECT_EQ(d->maximumHeight(), d->height());
    EXPECT_EQ(d->minimumWidth(), 784);

    // One kind of action with the texts to try on its page. art serves twice, as the position in
    // the combo box and as the kind expected in the stored record. feld is a function and not a
    // pointer, because each new action has its own detail form and so its own line edits.
    struct Fall {
        int art;
        const char* seite;
        std::function<QLineEdit*(TfmAktionD*)> feld;
        const char* falsch; // refused text of the field, with its message
        const char* meldung;
        const char* leerMeldung; // the message of the empty field
        const char* richtig;
    };
    // The refused texts are well-formed formulas of the wrong type: 1 + 2 is a number and
    // Adresse.ID = 1 a comparison, while these fields need a text. The accepted ones, such as
    // 'meldung', yield a text. Two rows share the page tsAnzeige, so the page's name alone does
    // not tell them apart.
    const Fall faelle[] = {
        {aaEmailSMTP, "tsEmail", [](TfmAktionD* a) { return a->edEmpfaenger; }, "1 + 2", "Der Empfänger ist ungültig.",
         "Der Empfänger darf nicht leer sein.", "'chef@example.com'"},
        {aaExtern, "tsExtern", [](TfmAktionD* a) { return a->edExternesProgramm; }, "Adresse.ID", "Die Kommandozeile ist ungültig.",
         "Die Kommandozeile darf nicht leer sein.", "'meldung'"},
        {aaAnzeige, "tsAnzeige", [](TfmAktionD* a) { return a->edAnzeigetext; }, "Adresse.ID = 1", "Der Anzeigetext ist ungültig.",
         "Der Anzeigetext darf nicht leer sein.", "'Name: ' + Adresse.Matchcode"},
        {aaAbbruchMitAnzeige, "tsAnzeige", [](TfmAktionD* a) { return a->edAnzeigetext; }, "Adresse_Old.ID",
         "Der Anzeigetext ist ungültig.", "Der Anzeigetext darf nicht leer sein.", "'Nicht erlaubt'"},
    };
    aktionenListe(d, [&](TfmAktionB* b) {
        EXPECT_EQ(b->windowTitle(), QStringLiteral("Aktionen für '%1'").arg(v->IdText()));
        int code = 0;
        for (const Fall& f : faelle) {
            // Counted up before use, so the codes run from 1 to 4 in the order of faelle; the
            // later checks by code and by row rely on this.
            ++code;
            SCOPED_TRACE(f.seite);
            neueAktion(b, [&](TfmAktionD* a) {
                EXPECT_TRUE(a->windowTitle().startsWith(QStringLiteral("Aktion"))) << a->windowTitle().toStdString();
                // An ordinary user sees six kinds, the internal administrator eight. The ASSERT
                // comes before artWaehlen, which needs the wanted entry to exist.
                ASSERT_EQ(a->cbAktionsart->count(), 6) << "initialisations are the internal administrator's";
                EXPECT_EQ(a->cbAktionsart->itemText(0), QStringLiteral("E-Mail/SMTP"));
                EXPECT_EQ(a->cbAktionsart->itemText(5), QStringLiteral("Abbruch mit Anzeige"));
                EXPECT_EQ(a->nbSeiten->currentWidget()->objectName(), QStringLiteral("tsEmail")) << "a new action sends an e-mail";
                FeldTippe(a->edCode, QString::number(code));
                artWaehlen(a, f.art);
                EXPECT_EQ(a->nbSeiten->currentWidget()->objectName(), QString::fromLatin1(f.seite));
                // The formula button belongs to the body of the e-mail, so it shows on that page
                // alone.
                EXPECT_EQ(a->nbFormel->isVisible(), f.art == aaEmailSMTP);
                // A fresh detail has to start without text, even for the second kind that uses the
                // display text page.
                EXPECT_EQ(f.feld(a)->text(), QString()) << f.feld(a)->objectName().toStdString();
                // Three saves in a row on the same form: the empty field is refused, then the
                // wrong type, and the third one goes through. The form must survive both refusals,
                // since the next text is typed into it.
                speichern(a, a->edCode, f.leerMeldung);
                FeldTippe(f.feld(a), QString::fromUtf8(f.falsch));
                speichern(a, a->edCode, f.meldung);
                FeldTippe(f.feld(a), QString::fromUtf8(f.richtig));
                speichern(a, a->edCode);
            });
            auto a = gespeichert(v->fID, code);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->LAktionsart_Nr(), TAktionsart(f.art));
        }
        // The list shows shorter names than the combo box: E-Mail here stands for the entry
        // E-Mail/SMTP there.
        EXPECT_EQ(Spalte(b, 0), (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
        EXPECT_EQ(Spalte(b, 1), (QStringList {QStringLiteral("E-Mail"), QStringLiteral("Extern"), QStringLiteral("Anzeige"),
                                              QStringLiteral("Abbruch")}));
    });
    // What each page stores, and nothing of the other pages.
    auto mail = gespeichert(v->fID, 1);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->LEmpfaenger().trimmed(), QStringLiteral("'chef@example.com'"));
    auto extern_ = gespeichert(v->fID, 2);
    ASSERT_NE(extern_, nullptr);
    EXPECT_EQ(extern_->LExternesProgramm().trimmed(), QStringLiteral("'meldung'"));
    // The recipient must be empty in the record of the external program, although the action
    // stored just before it had one.
    EXPECT_TRUE(extern_->LEmpfaenger().trimmed().isEmpty());
    auto anzeige = gespeichert(v->fID, 3);
    ASSERT_NE(anzeige, nullptr);
    EXPECT_EQ(anzeige->LInhalt().trimmed(), QStringLiteral("'Name: ' + Adresse.Matchcode"));
    // The rule's detail lists them after the list closed.
    ASSERT_EQ(d->lvAktionen->topLevelItemCount(), 4);
    // Rows of this tree count from 0, so row 1 is the action with code 2.
    EXPECT_EQ(d->lvAktionen->topLevelItem(1)->text(1), QStringLiteral("Extern"));
    EXPECT_EQ(d->lvAktionen->topLevelItem(1)->text(3), QStringLiteral("'meldung'"));

    // A double click opens one for change; its kind stays.
    ui.services.ExpectModal(QStringLiteral("fmAktionD"), [&](TFormBase* f) {
        auto* a = static_cast<TfmAktionD*>(f);
        EXPECT_EQ(a->mode(), dmChange);
        EXPECT_FALSE(a->cbAktionsart->isEnabled()) << "a stored action keeps its kind";
        EXPECT_EQ(a->cbAktionsart->currentText(), QStringLiteral("Extern"));
        EXPECT_EQ(a->edExternesProgramm->text(), QStringLiteral("'meldung'"));
        // Adresse.ID is an integer and is refused as a program parameter; Adresse.Matchcode is a
        // text and is taken.
        FeldTippe(a->edProgrammParameter, QStringLiteral("Adresse.ID"));
        speichern(a, a->edProgrammParameter, "Der Programmparameter ist ungültig.");
        FeldTippe(a->edProgrammParameter, QStringLiteral("Adresse.Matchcode"));
        speichern(a, a->edProgrammParameter);
        if (a->isVisible())
            a->close();
    });
    doppelklick(d->lvAktionen, 1);
    QApplication::processEvents();
    // Reads the record again instead of using extern_, which was loaded before the change and
    // still holds the old parameter.
    EXPECT_EQ(gespeichert(v->fID, 2)->LProgrammParameter().trimmed(), QStringLiteral("Adresse.Matchcode"));
}

// Covers both sides of the right: the ordinary user may look at initialisations, and the internal
// administrator may enter them. The flag is switched on halfway through, while the rule's detail
// stays open, so the action windows opened afterwards have to take notice of it.
TEST_F(Aktionsfenster, OnlyTheInternalAdministratorEntersOrChangesAFieldInitialisation)
{
    auto v = regel();
    // The two initialisations are stored directly, because the dialog does not offer these kinds
    // to the current user.
    aktion(*v, 1, aaInitialisierung, "Adresse.Matchcode");
    aktion(*v, 2, aaInitMitAnzeige, "Adresse.Matchcode");
    auto* d = regelOeffnen();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->lvAktionen->topLevelItemCount(), 2);
    EXPECT_EQ(d->lvAktionen->topLevelItem(1)->text(1), QStringLiteral("Initialisierung mit Anzeige"));
    aktionenListe(d, [&](TfmAktionB* b) {
        EXPECT_EQ(Spalte(b, 1), (QStringList {QStringLiteral("Initialisierung"), QStringLiteral("Initialisierung mit Anzeige")}));
        EXPECT_EQ(Spalte(b, 5), (QStringList {QStringLiteral("Adresse.Matchcode"), QStringLiteral("Adresse.Matchcode")}));
        // The plain initialisation opens for viewing only, and is no model.
        b->lvData->SetRow(1);
        QApplication::processEvents();
        // Without the model button an ordinary user cannot get a new initialisation by copying
        // this one.
        EXPECT_FALSE(b->nbVorbild->isEnabled());
        ui.services.ExpectModal(QStringLiteral("fmAktionD"), [](TFormBase* f) {
            auto* a = static_cast<TfmAktionD*>(f);
            EXPECT_EQ(a->nbSeiten->currentWidget()->objectName(), QStringLiteral("tsInitialisierung"));
            // edEmpfaenger lies on another page and has nothing to do with initialisations. It is
            // included because it tells viewing from changing: it is disabled here, but enabled
            // for the next action, which opens for change.
            for (QWidget* w : std::initializer_list<QWidget*> {a->nbOk, a->edCode, a->cbAktionsart, a->edInitDatenbank, a->edInitFeld, a->edInitWert,
                                                               a->edEmpfaenger})
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
            EXPECT_EQ(a->edInitFeld->text(), QStringLiteral("Adresse.Matchcode"));
            a->close();
        });
        Taste(b->lvData, Qt::Key_Return);
        QApplication::processEvents();
        // The one with a text opens for change, but cannot be stored.
        b->lvData->SetRow(2);
        QApplication::processEvents();
        EXPECT_TRUE(b->nbVorbild->isEnabled());
        ui.services.ExpectModal(QStringLiteral("fmAktionD"), [](TFormBase* f) {
            auto* a = static_cast<TfmAktionD*>(f);
            // Even in change mode the OK button, the code and the database stay locked, so the
            // mode alone does not show whether the action can be stored.
            EXPECT_EQ(int(a->mode()), int(dmChange));
            EXPECT_FALSE(a->nbOk->isEnabled());
            EXPECT_FALSE(a->edCode->isEnabled());
            EXPECT_FALSE(a->edInitDatenbank->isEnabled());
            EXPECT_TRUE(a->edInitAnzeigetext->isVisible());
            EXPECT_TRUE(a->edEmpfaenger->isEnabled()) << "opened for change, not for viewing";
            a->close();
        });
        Taste(b->lvData, Qt::Key_Return);
        QApplication::processEvents();
    });
    // The rule's own list opens it for viewing too.
    ui.services.ExpectModal(QStringLiteral("fmAktionD"), [](TFormBase* f) {
        auto* a = static_cast<TfmAktionD*>(f);
        EXPECT_FALSE(a->edEmpfaenger->isEnabled());
        EXPECT_FALSE(a->nbOk->isEnabled());
        a->close();
    });
    doppelklick(d->lvAktionen, 0);
    QApplication::processEvents();

    // The internal administrator enters one: field and value through the formula editor, of one type.
    InternerAdmin = true;
    aktionenListe(d, [&](TfmAktionB* b) {
        neueAktion(b, [&](TfmAktionD* a) {
            ASSERT_EQ(a->cbAktionsart->count(), 8);
            FeldTippe(a->edCode, QStringLiteral("3"));
            artWaehlen(a, aaInitialisierung);
            EXPECT_EQ(a->nbSeiten->currentWidget()->objectName(), QStringLiteral("tsInitialisierung"));
            EXPECT_EQ(a->edInitDatenbank->text().trimmed(), QStringLiteral("Mandant")) << "the rule's table is proposed";
            EXPECT_EQ(a->edInitTabelle->text().trimmed(), QStringLiteral("Adresse"));
            EXPECT_FALSE(a->edInitAnzeigetext->isVisible());
            EXPECT_TRUE(a->edInitFeld->isReadOnly());
            // The field is chosen as a writable property path; the value is a formula like any other.
            const TSelOptions feldOptionen = SelOpt(soObjects) | SelOpt(soProps) | SelOpt(soRelProps) | SelOpt(soSimpleRel) | SelOpt(soWriteOnly);
            // Opens each field's editor once and closes it without input, to compare the selection
            // options it was given. The field to be written is limited to feldOptionen, while the
            // value uses the default ones. The lambda takes copies under new names, because C++17
            // does not allow structured bindings to be captured directly.
            for (const auto& [edit, optionen] : {std::pair {a->edInitFeld, feldOptionen}, std::pair {a->edInitWert, DefaultSelOptions}}) {
                ui.services.ExpectModal(QStringLiteral("fmExprEd"), [o = optionen, name = edit->objectName()](TFormBase* f) {
                    EXPECT_EQ(static_cast<TfmExprEd*>(f)->selOptions(), o) << name.toStdString();
                    f->close();
                });
                ellipse(edit)->trigger();
                QApplication::processEvents();
            }
            // The refusals come in a fixed order: missing field, missing value, then differing
            // types. Each step repairs just the fault reported before it, so the next message
            // shows that the check has moved on.
            speichern(a, a->edCode, "Das Initialisierungsfeld darf nicht leer sein");
            formelEditor(ellipse(a->edInitFeld), QStringLiteral("Adresse.Matchcode"));
            speichern(a, a->edCode, "Der Initialisierungswert darf nicht leer sein");
            // Adresse_Old.ID + 1 is a number and Adresse.Matchcode a text, which gives the message
            // about differing types. Replacing the value by Adresse_Old.Matchcode makes both sides
            // texts.
            formelEditor(ellipse(a->edInitWert), QStringLiteral("Adresse_Old.ID + 1"));
            speichern(a, a->edCode, "Initialisierungsfeld und -Wert haben unterschiedlichen Typ");
            formelEditor(ellipse(a->edInitWert), QStringLiteral("Adresse_Old.Matchcode"));
            speichern(a, a->edCode);
        });
        // Another database forgets the table and what was set for it.
        neueAktion(b, [&](TfmAktionD* a) {
            FeldTippe(a->edCode, QStringLiteral("4"));
            artWaehlen(a, aaInitMitAnzeige);
            EXPECT_TRUE(a->edInitAnzeigetext->isVisible());
            // The name belongs to no database, so no table can be chosen: the proposed table is
            // cleared and its field locked, and the save below stops at the missing table.
            FeldTippe(a->edInitDatenbank, QStringLiteral("Gibtsnicht"));
            EXPECT_TRUE(a->edInitTabelle->text().isEmpty());
            EXPECT_FALSE(a->edInitTabelle->isEnabled());
            speichern(a, a->edCode, "Die Tabelle darf nicht leer sein");
            verwerfen(a);
        });
    });
    auto neu = gespeichert(v->fID, 3);
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->LAktionsart_Nr(), aaInitialisierung);
    EXPECT_EQ(neu->LInitialisierungsFeld().trimmed(), QStringLiteral("Adresse.Matchcode"));
    EXPECT_EQ(neu->LInitialisierungsWert().trimmed(), QStringLiteral("Adresse_Old.Matchcode"));
    // The discarded action must not have reached the database.
    EXPECT_EQ(gespeichert(v->fID, 4), nullptr);
}

TEST_F(Aktionsfenster, AnOemActionNeedsANameAPlugInRegistered)
{
    auto v = regel();
    InternerAdmin = true;
    auto* d = regelOeffnen();
    ASSERT_NE(d, nullptr);
    aktionenListe(d, [&](TfmAktionB* b) {
        neueAktion(b, [&](TfmAktionD* a) {
            EXPECT_EQ(a->cbAktionsart->count(), 8);
            FeldTippe(a->edCode, QStringLiteral("1"));
            artWaehlen(a, aaOEM);
            EXPECT_EQ(a->nbSeiten->currentWidget()->objectName(), QStringLiteral("tsOEM"));
            // The combo box has to be empty for the following refusal to be the expected one.
            ASSERT_EQ(a->cbOEMName->count(), 0) << "no plug-in registered an action";
            speichern(a, a->edCode, "Es ist keine OEM Aktion konfiguriert.");
            verwerfen(a);
        });
    });
    EXPECT_EQ(gespeichert(v->fID, 1), nullptr);
}

// In the body, formulas stand between single hyphens amid plain text. The test follows one of them
// through the editor and back, including a hyphen that belongs to the formula itself.
TEST_F(Aktionsfenster, TheBodysFormulasAreEditedBetweenHyphens)
{
    auto v = regel();
    auto* d = regelOeffnen();
    ASSERT_NE(d, nullptr);
    aktionenListe(d, [&](TfmAktionB* b) {
        neueAktion(b, [&](TfmAktionD* a) {
            FeldTippe(a->edCode, QStringLiteral("1"));
            FeldTippe(a->edEmpfaenger, QStringLiteral("'chef@example.com'"));
            Fokus(a->meInhalt);
            QTest::keyClicks(a->meInhalt, QStringLiteral("Neu: -Adresse.Matchcode- bitte"));
            // The caret inside the section edits it without its hyphens; a hyphen is doubled.
            QTextCursor c = a->meInhalt->textCursor();
            // The text before the section takes positions 0 to 4 and the opening hyphen 5, so the
            // formula starts at 6 and position 8 lies two characters inside it.
            c.setPosition(8);
            // textCursor returns a copy, so moving c has no effect on the caret until it is set
            // back.
            a->meInhalt->setTextCursor(c);
            ui.services.ExpectModal(QStringLiteral("fmExprEd"), [](TFormBase* f) {
                auto* ed = static_cast<TfmExprEd*>(f);
                EXPECT_EQ(ed->meExpression->toPlainText().trimmed(), QStringLiteral("Adresse.Matchcode"));
                ed->meExpression->setFocus();
                ed->meExpression->selectAll();
                QTest::keyClick(ed->meExpression, Qt::Key_Delete);
                // The formula is typed with a single hyphen in its text literal. In the body it
                // comes back as '--', since a single one would end the section there.
                QTest::keyClicks(ed->meExpression, QStringLiteral("Adresse.Matchcode + '-'"));
                ed->btOk->click();
            });
            Taste(a->nbFormel, Qt::Key_Space);
            QApplication::processEvents();
            EXPECT_EQ(a->meInhalt->toPlainText(), QStringLiteral("Neu: -Adresse.Matchcode + '--'- bitte"));
            EXPECT_EQ(a->meInhalt->textCursor().position(), 6) << "just after the section's opening hyphen";
            // Outside a section the editor starts empty; cancelled, nothing changes.
            c.setPosition(0);
            a->meInhalt->setTextCursor(c);
            ui.services.ExpectModal(QStringLiteral("fmExprEd"), [](TFormBase* f) {
                EXPECT_TRUE(static_cast<TfmExprEd*>(f)->meExpression->toPlainText().trimmed().isEmpty());
                f->close();
            });
            Taste(a->nbFormel, Qt::Key_Space);
            QApplication::processEvents();
            // Closing the editor without OK must leave the body as it was, with no empty section
            // inserted at the caret.
            EXPECT_EQ(a->meInhalt->toPlainText(), QStringLiteral("Neu: -Adresse.Matchcode + '--'- bitte"));
            speichern(a, a->edCode);
        });
    });
    auto a = gespeichert(v->fID, 1);
    ASSERT_NE(a, nullptr);
    // The stored body keeps the doubled hyphen; the text is compared up to its first NUL
    // character.
    EXPECT_EQ(a->LInhalt().left(a->LInhalt().indexOf(QChar(0))).trimmed(), QStringLiteral("Neu: -Adresse.Matchcode + '--'- bitte"));
}

// For a table other than the rule's own, the action names an index and gives one formula for each
// of its key segments. The test takes Kunde, found by its Adresse ID, whose index has a single
// segment.
TEST_F(Aktionsfenster, ARecordOfAnotherTableIsFoundByAnIndexWithOneFormulaPerKeySegment)
{
    auto v = regel();
    InternerAdmin = true;
    int8_t index = 0;
    TKeyBuffer key {};
    // Needed for the index number alone; the key is not read afterwards.
    TBaseKunde::MakeKeyAdresseID(index, key, 0);
    auto* d = regelOeffnen();
    ASSERT_NE(d, nullptr);
    aktionenListe(d, [&](TfmAktionB* b) {
        neueAktion(b, [&](TfmAktionD* a) {
            FeldTippe(a->edCode, QStringLiteral("1"));
            artWaehlen(a, aaInitialisierung);
            EXPECT_FALSE(a->edInitIndexNo->isEnabled()) << "the rule's own record needs no index";
            // Changing the table from the proposed Adresse to Kunde is what unlocks the index
            // field.
            FeldTippe(a->edInitTabelle, QStringLiteral("Kunde"));
            ASSERT_TRUE(a->edInitIndexNo->isEnabled());
            EXPECT_FALSE(a->nbParameterNeu->isEnabled()) << "no index, no parameter";
            // F4 lists the indexes of the table to initialise.
            const QString name = TBaseKunde::StaticClass()->GetTable()->GetIndexByNo(index)->GetFriendlyName();
            ui.services.ExpectModal(QStringLiteral("fmIndexB"), [name](TFormBase* f) {
                auto* c = static_cast<TfmIndexB*>(f);
                QTreeWidgetItem* it = c->lvData->findItems(name, Qt::MatchExactly, 0).value(0);
                ASSERT_NE(it, nullptr) << name.toStdString();
                c->lvData->setCurrentItem(it);
                Taste(c->lvData, Qt::Key_Return);
            });
            // The chooser is expected above, before F4 opens it; its Return key puts the chosen
            // index into the field.
            Taste(a->edInitIndexNo, Qt::Key_F4);
            QApplication::processEvents();
            EXPECT_EQ(a->edInitIndexNo->text(), QString::number(index));
            EXPECT_EQ(a->lbInitIndexName->text(), name);
            ASSERT_TRUE(a->nbParameterNeu->isEnabled());
            formelEditor(ellipse(a->edInitFeld), QStringLiteral("Kunde.Ktonr"));
            formelEditor(ellipse(a->edInitWert), QStringLiteral("Adresse.Matchcode"));
            // Field and value are complete by now, so the missing parameter is the one thing left
            // to refuse.
            speichern(a, a->edCode, "Der Index benötigt '1' Parameter");
            // A parameter of the wrong type is refused; one of the segment's type is taken.
            formelEditor(a->miParameterNeu, QStringLiteral("Adresse.Matchcode"),
                         QStringLiteral("Der Parameter muss vom Typ '%1' sein.").arg(GetFriendlyTypeName(ftInteger)));
            // The refused formula must not stay in the list, or it would count as the one
            // parameter the index needs.
            EXPECT_EQ(a->lvParameter->count(), 0);
            // This time the editor is opened by the button's key and not by an action, so
            // formelEditor, which triggers a QAction, does not fit. The text is typed without
            // clearing anything first, as a new parameter starts empty.
            ui.services.ExpectModal(QStringLiteral("fmExprEd"), [](TFormBase* f) {
                auto* ed = static_cast<TfmExprEd*>(f);
                ed->meExpression->setFocus();
                QTest::keyClicks(ed->meExpression, QStringLiteral("Adresse.ID"));
                ed->btOk->click();
            });
            Taste(a->nbParameterNeu, Qt::Key_Space);
            QApplication::processEvents();
            ASSERT_EQ(a->IndexParameter(), QStringList {QStringLiteral("Adresse.ID")});
            EXPECT_FALSE(a->nbParameterNeu->isEnabled()) << "one parameter per key segment";
            speichern(a, a->edCode);
        });
        auto gesp = gespeichert(v->fID, 1);
        ASSERT_NE(gesp, nullptr);
        // Compared as int, because an int8_t would be printed as a character when the check fails.
        EXPECT_EQ(int(gesp->fInitIndexNo), int(index));
        EXPECT_EQ(gesp->LInitialisierungsTab().trimmed(), QStringLiteral("Kunde"));
        TValidierungInitPar p;
        p.GetPB()->SetStatusFilter({4, 9});
        // The first parameter carries the order number 1, not 0.
        p.SetKeyReihenfolge(gesp->fID, 1);
        p.GetPB()->Get(5);
        ASSERT_EQ(p.GetPB()->status(), 0);
        EXPECT_EQ(p.LIndex_Parameter().left(p.LIndex_Parameter().indexOf(QChar(0))).trimmed(), QStringLiteral("Adresse.ID"));

        // Opened again it shows its parameter; removed, the action is refused until it has one.
        ui.services.ExpectModal(QStringLiteral("fmAktionD"), [&](TFormBase* f) {
            auto* a = static_cast<TfmAktionD*>(f);
            ASSERT_EQ(a->lvParameter->count(), 1);
            EXPECT_EQ(a->lvParameter->item(0)->text(), QStringLiteral("Adresse.ID"));
            a->lvParameter->setCurrentRow(0);
            // The question names the parameter by its place counted from 1, while setCurrentRow
            // above counts from 0.
            ui.services.ExpectMessage(QStringLiteral("1. Parameter wirklich löschen?"), stammtest::kJa);
            Taste(a->nbParameterLoeschen, Qt::Key_Space);
            QApplication::processEvents();
            EXPECT_EQ(a->lvParameter->count(), 0);
            speichern(a, a->edInitTabelle, "Der Index benötigt '1' Parameter");
            // Removing the parameter left the form changed and the save was refused, so closing
            // asks about the change. No leaves the stored action alone and lets the window close.
            ui.services.ExpectMessage(QStringLiteral("Änderung  speichern?"), stammtest::kNein);
            a->close();
        });
        b->lvData->SetRow(1);
        Taste(b->lvData, Qt::Key_Return);
        QApplication::processEvents();
    });
}

// Copies a whole rule and checks that its actions, their values and their parameter rows are
// stored anew under the copy, while the model keeps its own.
TEST_F(Aktionsfenster, ARuleCopiedFromAModelTakesItsActionsWithTheirParametersAndValues)
{
    auto v = regel();
    aktion(*v, 1, aaAnzeige);
    // The action is written directly, so the dialog's check of the parameter count does not apply.
    // The two formulas differ in their last number, which makes a lost or swapped parameter
    // visible in the comparison at the end.
    auto init = kundenInit(*v, 2, -1, {QStringLiteral("Adresse.ID + 1"), QStringLiteral("Adresse.ID + 2")});
    ASSERT_NE(init, nullptr);
    // A rule that initialises is copied by the internal administrator only.
    InternerAdmin = true;
    auto* b = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
    ASSERT_NE(b, nullptr);
    b->lvData->setCurrentItem(b->lvData->findItems(QStringLiteral("V1"), Qt::MatchExactly, 0).value(0));
    // Shift+Insert opens a copy of the selected rule, in contrast to plain Insert, which starts an
    // empty one.
    Taste(b->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    auto* d = Detail<TfmTabellenvalidierungD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mode(), dmModel);
    EXPECT_EQ(d->lvAktionen->topLevelItemCount(), 2) << "the model's actions until saved";
    FeldTippe(d->edCode, QStringLiteral("V2"));
    FeldTippe(d->edKurzbezeichnung, QStringLiteral("Kopie"));
    Taste(d->edKurzbezeichnung, Qt::Key_F12);
    QApplication::processEvents();

    TTabellenvalidierung kopie;
    kopie.GetPB()->SetStatusFilter({4, 9});
    kopie.SetKeyCode(false, QStringLiteral("V2"));
    kopie.GetPB()->Get(5);
    ASSERT_EQ(kopie.GetPB()->status(), 0);
    // If both IDs were equal, the lookups below would find the model's own actions and prove
    // nothing.
    ASSERT_NE(kopie.fID, v->fID);
    auto anzeige = gespeichert(kopie.fID, 1);
    ASSERT_NE(anzeige, nullptr);
    EXPECT_EQ(anzeige->LAktionsart_Nr(), aaAnzeige);
    auto neu = gespeichert(kopie.fID, 2);
    ASSERT_NE(neu, nullptr);
    EXPECT_NE(neu->fID, init->fID);
    EXPECT_EQ(neu->LInitialisierungsFeld().trimmed(), QStringLiteral("Kunde.Ktonr"));
    EXPECT_EQ(neu->LInitialisierungsWert().trimmed(), QStringLiteral("Adresse.Matchcode"));
    // Read by the ID of the copied action, so rows still tied to the model's action would be
    // missing here.
    const QStringList parameter = parameterVon(neu->fID);
    EXPECT_EQ(parameter, (QStringList {QStringLiteral("Adresse.ID + 1"), QStringLiteral("Adresse.ID + 2")}));
    // The model keeps its own.
    EXPECT_NE(gespeichert(v->fID, 2), nullptr);
}

// Copies single actions within one rule, first an e-mail and then an initialisation with an index
// and a parameter. The copies get the codes 3 and 4, so they can be read back apart from their
// models 1 and 2.
TEST_F(Aktionsfenster, AnActionCopiedInTheListKeepsItsKindAndTakesItsValueAndParameters)
{
    auto v = regel();
    int8_t index = 0;
    TKeyBuffer key {};
    TBaseKunde::MakeKeyAdresseID(index, key, 0);
    qktest::MandantTestDb::Insert<TValidierungAktion>([&](TValidierungAktion& a) {
        a.fTabellenvalid_ID = v->fID;
        a.SAktionsart_Nr(aaEmailSMTP);
        a.fCode = 1;
        a.SEmpfaenger(QStringLiteral("'buchhaltung@example.at'"));
        a.SBetreff(QStringLiteral("'Name geändert'"));
        a.SInhalt(QStringLiteral("Neu: -Adresse.Matchcode-"));
    });
    auto init = kundenInit(*v, 2, index, {QStringLiteral("Adresse.ID")});
    ASSERT_NE(init, nullptr);
    InternerAdmin = true;
    auto* d = regelOeffnen();
    ASSERT_NE(d, nullptr);
    // Shift+Insert on a row opens its copy; the kind stays the model's.
    const auto kopieren = [&](TfmAktionB* b, int zeile, const QString& code, std::function<void(TfmAktionD*)> pruefen) {
        b->lvData->SetRow(zeile);
        QApplication::processEvents();
        ASSERT_TRUE(b->nbVorbild->isEnabled());
        // Captures by reference, which holds because the key below opens and closes the form
        // before kopieren returns.
        ui.services.ExpectModal(QStringLiteral("fmAktionD"), [&](TFormBase* f) {
            auto* a = static_cast<TfmAktionD*>(f);
            EXPECT_EQ(a->mode(), dmModel);
            EXPECT_FALSE(a->cbAktionsart->isEnabled());
            // The copied content is checked before the code is overwritten and the copy saved.
            pruefen(a);
            FeldTippe(a->edCode, code);
            speichern(a, a->edCode);
            if (a->isVisible())
                a->close();
        });
        Taste(b->lvData, Qt::Key_Insert, Qt::ShiftModifier);
        QApplication::processEvents();
    };
    aktionenListe(d, [&](TfmAktionB* b) {
        kopieren(b, 1, QStringLiteral("3"), [](TfmAktionD* a) {
            EXPECT_EQ(a->cbAktionsart->currentText(), QStringLiteral("E-Mail/SMTP"));
            EXPECT_EQ(a->nbSeiten->currentWidget()->objectName(), QStringLiteral("tsEmail"));
            EXPECT_EQ(a->edEmpfaenger->text(), QStringLiteral("'buchhaltung@example.at'"));
            EXPECT_EQ(a->meInhalt->toPlainText(), QStringLiteral("Neu: -Adresse.Matchcode-"));
        });
        // Row 2 is still the initialisation, since the first copy was stored with code 3 and
        // stands after it in the list.
        kopieren(b, 2, QStringLiteral("4"), [](TfmAktionD* a) {
            EXPECT_EQ(a->cbAktionsart->currentText(), QStringLiteral("Initialisierung"));
            EXPECT_EQ(a->edInitTabelle->text().trimmed(), QStringLiteral("Kunde"));
            EXPECT_EQ(a->edInitWert->text(), QStringLiteral("Adresse.Matchcode"));
            EXPECT_EQ(a->IndexParameter(), QStringList {QStringLiteral("Adresse.ID")});
        });
    });
    auto mail = gespeichert(v->fID, 3);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->LAktionsart_Nr(), aaEmailSMTP);
    EXPECT_EQ(mail->LBetreff().trimmed(), QStringLiteral("'Name geändert'"));
    auto kopie = gespeichert(v->fID, 4);
    ASSERT_NE(kopie, nullptr);
    // The copy must be a record of its own; otherwise the two parameter checks at the end would
    // read the same rows twice.
    ASSERT_NE(kopie->fID, init->fID);
    EXPECT_EQ(kopie->LAktionsart_Nr(), aaInitialisierung);
    EXPECT_EQ(int(kopie->fInitIndexNo), int(index));
    EXPECT_EQ(kopie->LInitialisierungsWert().trimmed(), QStringLiteral("Adresse.Matchcode"));
    // Each keeps a parameter row of its own.
    EXPECT_EQ(parameterVon(init->fID), QStringList {QStringLiteral("Adresse.ID")});
    EXPECT_EQ(parameterVon(kopie->fID), QStringList {QStringLiteral("Adresse.ID")});
}

// Picks database and table for a new rule from their chooser windows. The fields depend on each
// other in turn: the database opens the table field, and the table opens the condition.
TEST_F(Aktionsfenster, DatabaseAndTableAreChosenWithF4)
{
    auto* b = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmTabellenvalidierungD>(b);
    ASSERT_NE(d, nullptr);
    // Registers the answer to the next chooser and returns before the chooser opens; the caller
    // then presses F4. For that reason zeile and pruefen are captured by value, and zeile must
    // point to text that lives on, such as a literal. An empty pruefen skips the extra check.
    const auto waehlen = [&](const char* form, const char* zeile, std::function<void(TFormChooserB*)> pruefen) {
        ui.services.ExpectModal(QString::fromLatin1(form), [zeile, pruefen](TFormBase* f) {
            auto* c = static_cast<TFormChooserB*>(f);
            if (pruefen)
                pruefen(c);
            auto* liste = c->lvData;
            const QList<QTreeWidgetItem*> gefunden = liste->findItems(QString::fromLatin1(zeile), Qt::MatchExactly, 0);
            // Exactly one row may bear the name, so the choice is unambiguous.
            ASSERT_EQ(gefunden.size(), 1) << zeile;
            liste->setCurrentItem(gefunden.first());
            Taste(liste, Qt::Key_Return);
        });
    };
    waehlen("fmDictionaryB", "Mandant", {});
    Taste(d->edDatenbank, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(d->edDatenbank->text(), QStringLiteral("Mandant"));
    ASSERT_TRUE(d->edTabelle->isEnabled());
    waehlen("fmTableB", "Kunde", [](TFormChooserB* c) { EXPECT_EQ(static_cast<TfmTableB*>(c)->dictionary()->fName, QStringLiteral("Mandant")); });
    Taste(d->edTabelle, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(d->edTabelle->text(), QStringLiteral("Kunde"));
    EXPECT_TRUE(d->edAusdruck->isEnabled()) << "a chosen table opens the condition";
    // The new rule has no code yet and is dropped by answering No; the question has to be expected
    // before the window is closed.
    ui.services.ExpectMessage(QStringLiteral("Neuanlage  speichern?"), stammtest::kNein);
    d->close();
    QApplication::processEvents();
}
