// The export definitions of structures and the export dialog as the bookkeeper meets them: the
// list from "Stammdaten|Sachkonten|Gliederungsexport...", a definition typed column by column,
// written to and read from a ".zge" file, standard definitions kept from ordinary users, and
// "Gliederung Export" from the evaluations menu writing a balance sheet with its values as a text
// file and as a document.

#include "app/bwa/FErwGliederungExport.h"

#include "app/balances/tests/XlsxLesen.h"
#include "app/extendedstructures/ErwGliederungExport.h"
#include "app/mainwindow/tests/HauptMenueWaehlen.h"
#include "app/mainwindow/tests/MitHauptfenster.h"
#include "app/program/Programm.h"
#include "app/shell/FMainSharedDatenbanken.h"
#include "app/structures/tests/KlassGliederungFixture.h"

#include "datamodel/records/DMandantKlErwGliederung.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/dialogs/FormelEditor.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <zip.h>

namespace {

// The list is a child window of the program's main window.
class ErwGldExportFenster : public MitHauptfenster<KlassGliederungD> {
protected:
    // Points the program's global export and import folders into the temporary directory. Neither
    // subfolder is created here: a test that needs one makes it or expects the program to do so.
    void SetUp() override
    {
        MitHauptfenster::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(tmp.isValid());
        ProgExportOrdner = tmp.filePath(QStringLiteral("Export")) + u'/';
        ProgImportOrdnerSTD = tmp.filePath(QStringLiteral("Import")) + u'/';
        // A global switch, so each test starts as an ordinary user and turns it on where it needs
        // the administrator.
        InternerAdmin = false;
    }
    // The windows are closed before the globals are reset and the base goes down. Clearing the
    // folders and the administrator switch keeps one test's settings from reaching the next.
    void TearDown() override
    {
        if (TfmErwGliederungWordExport* f = TfmErwGliederungWordExport::Aktuell())
            f->close();
        if (TFormBaseBrowse* b = TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmErwGliederungExportB>()))
            b->close();
        InternerAdmin = false;
        ProgExportOrdner.clear();
        ProgImportOrdnerSTD.clear();
        MitHauptfenster::TearDown();
    }

    // A definition as the detail stores it: the record and its columns.
    static int32_t definition(bool standard, int32_t code, const char* bez, const std::vector<TErwGliederungExportColumnConfigItem>& spalten = {})
    {
        int32_t id = 0;
        // The record is inserted before its columns are saved to it, and the ID is read at the
        // end, from the record that has been inserted. Without `spalten` a definition with an
        // empty column list is stored.
        gebucht([&] {
            TErwGliederungExport r;
            r.Init();
            r.fStandard = standard;
            r.fCode = code;
            r.SBezeichnung(QString::fromUtf8(bez));
            r.GetPB()->Insert();
            TErwGliederungExportMgr m;
            m.ColumnConfig = spalten;
            m.SaveToRecord(r);
            id = r.fID;
        });
        return id;
    }
    // Reads the definition afresh from the database, so a test sees what was stored and not what a
    // dialog still holds. Gives nullptr when there is no such record.
    static std::unique_ptr<TErwGliederungExport> gespeichert(bool standard, int32_t code)
    {
        auto r = std::make_unique<TErwGliederungExport>();
        r->GetPB()->SetStatusFilter({4, 9});
        // The flag is part of the key: standard definition 3 and the user's own definition 3 are
        // two records that exist side by side.
        r->SetKeyCode(standard, code);
        r->GetPB()->Curr();
        // The move has to be written out, because a conditional expression would otherwise try to
        // copy the `unique_ptr`.
        return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
    }
    // Reduces the stored columns to their predefined indices, in column order. 0 marks a column
    // that is no predefined one, so {35, 0} is a predefined column followed by one of the user's
    // own.
    static std::vector<int> spaltenVon(TErwGliederungExport& r)
    {
        TErwGliederungExportMgr m;
        m.LoadFromRecord(r);
        std::vector<int> v;
        for (const auto& c : m.ColumnConfig)
            v.push_back(c.PredefinedIndex);
        return v;
    }

    // The window is activated before the focus is set, since a widget gets the keyboard focus only
    // in the active window.
    static void fokus(QWidget* w)
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    static void taste(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        fokus(w);
        QTest::keyClick(w, Qt::Key(key), mods);
        QApplication::processEvents();
    }
    // Replaces the whole content: select all, delete, type. The closing Tab leaves the edit, so
    // whatever the dialog does on leaving, such as looking up the name for a code, has happened
    // before the test checks it.
    static void tippe(QWidget* w, const QString& text)
    {
        fokus(w);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Tab);
        QApplication::processEvents();
    }

    // Goes through the real menu path, so a renamed or unconnected entry fails here. A function
    // that returns a value cannot use ASSERT, which is why the callers check the pointer
    // themselves.
    TfmErwGliederungExportB* liste()
    {
        hauptMenueWaehlen(main, {"Stamm&daten", "&Sachkonten", "Gliederungsexport..."});
        auto* b = qobject_cast<TfmErwGliederungExportB*>(TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmErwGliederungExportB>()));
        EXPECT_NE(b, nullptr);
        return b;
    }
    static TfmErwGliederungExportD* detail(TFormBaseBrowse* b)
    {
        // The detail window may still have events pending from the key press that opened it; they
        // are handled before it is asked for.
        QApplication::processEvents();
        auto* d = qobject_cast<TfmErwGliederungExportD*>(b->detailForm());
        EXPECT_NE(d, nullptr) << "no detail open";
        return d;
    }
    // The definition of the code opened from the list with Enter.
    static TfmErwGliederungExportD* oeffne(TfmErwGliederungExportB* b, const QString& code)
    {
        waehle(b, code);
        taste(b->lvData, Qt::Key_Return);
        return detail(b);
    }
    static void waehle(TFormCustomBrowse* b, const QString& code)
    {
        // The whole text in column 0 has to match, so "3" does not find "13". Without a match
        // `value(0)` is a null pointer, which clears the current item and fails the next line.
        b->lvData->setCurrentItem(b->lvData->findItems(code, Qt::MatchExactly, 0).value(0));
        ASSERT_NE(b->lvData->currentItem(), nullptr) << code.toStdString();
    }

    // Used for the first opening and for a repeated call alike: `Aktuell` gives the one open
    // export window, so two calls can be compared by pointer.
    TfmErwGliederungWordExport* exportDialog()
    {
        hauptMenueWaehlen(main, {"&Auswertungen", "&G.u.V./Bilanz", "Gliederungs&export..."});
        TfmErwGliederungWordExport* f = TfmErwGliederungWordExport::Aktuell();
        EXPECT_NE(f, nullptr);
        EXPECT_TRUE(f && f->isVisible());
        return f;
    }

    // Everything the tests write lies below this directory, which is removed together with the
    // fixture object.
    QTemporaryDir tmp;
};

// Traced through the cases: "/", "|" and "\" become commas, ":" a semicolon, angle brackets square
// ones and double quotes single ones. Blanks around the name are cut off before the extension is
// added.
TEST_F(ErwGldExportFenster, ProposedFileNamesReplaceWhatAFileNameCannotHold)
{
    const struct {
        const char* bez;
        const char* datei;
    } faelle[] = {
        {"A/B:C", "A,B;C.zge"},
        {"<x>|\"y\"\\z", "[x],'y',z.zge"},
        {"  Bilanz  ", "Bilanz.zge"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TfmErwGliederungExportD::DateiVorschlag(QString::fromUtf8(f.bez)), QString::fromUtf8(f.datei)) << f.bez;
}

TEST_F(ErwGldExportFenster, ADefinitionTypedColumnByColumnIsStoredAndWrittenToAFile)
{
    InternerAdmin = true;
    // Inserted out of order on purpose: the highest code, 12, is neither the first nor the last
    // one, so the proposed 13 must come from the maximum over both kinds.
    definition(true, 7, "Standard sieben");
    definition(false, 12, "Eigene zwölf");
    definition(true, 3, "Standard drei");
    TfmErwGliederungExportB* b = liste();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Erweiterte Gliederungen Exportkonfigurationen"));
    ASSERT_EQ(b->lvData->topLevelItemCount(), 3);

    taste(b->lvData, Qt::Key_Insert);
    TfmErwGliederungExportD* d = detail(b);
    ASSERT_NE(d, nullptr);
    // The expected text is exactly 43 characters long; whatever the window puts after it is not
    // compared.
    EXPECT_EQ(d->windowTitle().left(43), QStringLiteral("Erweiterte Gliederungen Exportkonfiguration"));
    EXPECT_EQ(d->edCode->GetAsLongint(), 13) << "above the standard definitions and the user's own";
    EXPECT_TRUE(d->cbStandard->isEnabled()) << "an internal administrator may set the flag";
    tippe(d->edBezeichnung, QStringLiteral("A/B:C"));

    // Column 0: the description, chosen from the predefined columns (the last entry).
    ASSERT_EQ(d->tcConfig->count(), 40);
    EXPECT_EQ(d->tcConfig->currentIndex(), 0);
    // End picks the last entry by position, so an entry added behind the description would break
    // this step and the texts checked below.
    taste(d->cxSpalte, Qt::Key_End);
    EXPECT_EQ(d->cxSpalte->currentText(), QStringLiteral("Bezeichnung"));
    EXPECT_EQ(d->edDetailFormel->text(), QStringLiteral("= Daten.Konto.Ktonr + \"     \" + Daten.Konto.Kurztext"));
    EXPECT_TRUE(d->cbTextSpalte->isChecked());
    EXPECT_FALSE(d->nbVorher->isEnabled()) << "nothing before column 0";

    // Column 1: "Saldo", its width typed over: the choice stays predefined with the flags and width.
    taste(d->tcConfig, Qt::Key_Right);
    EXPECT_EQ(d->AngezeigteSpalte(), 1);
    EXPECT_EQ(d->cxSpalte->currentText(), QStringLiteral("Keine"));
    // Home and two steps down reach entry 2, the same index that `ApplyPredefined(2)` uses in the
    // other tests for "Saldo".
    taste(d->cxSpalte, Qt::Key_Home);
    taste(d->cxSpalte, Qt::Key_Down);
    taste(d->cxSpalte, Qt::Key_Down);
    EXPECT_EQ(d->cxSpalte->currentText(), QStringLiteral("Saldo"));
    EXPECT_EQ(d->edDetailFormel->text(), QStringLiteral("Daten.Saldo.Betrag_Inland"));
    EXPECT_EQ(d->edFormatString->text(), QStringLiteral("#,##0.00"));
    EXPECT_TRUE(d->cbSummenUnterstreichen->isChecked());
    // Typing a formula makes it the user's own definition.
    tippe(d->edSummenFormel, QStringLiteral("Daten.Summe"));
    // Only the choice falls back to 0. The other settings of the column stay, which is checked
    // below on the stored record, where the detail formula is still that of "Saldo".
    EXPECT_EQ(d->cxSpalte->currentIndex(), 0) << "a changed formula is no predefined column any more";

    // Showing column 5 of a definition with two columns extends it to six.
    for (int i = 0; i < 4; ++i)
        taste(d->tcConfig, Qt::Key_Right);
    // Four steps from column 1. Looking at column 5 needs an entry for it, so the list grows to 5
    // + 1 = 6 although nothing was typed in columns 2 to 5.
    EXPECT_EQ(d->AngezeigteSpalte(), 5);
    EXPECT_EQ(d->ExportMgr().ColumnConfig.size(), 6u);
    // Column 2 moves in front of column 1 and back.
    taste(d->tcConfig, Qt::Key_Left);
    taste(d->tcConfig, Qt::Key_Left);
    taste(d->tcConfig, Qt::Key_Left);
    EXPECT_EQ(d->AngezeigteSpalte(), 2);
    // Swaps the shown column with the one before it, and the display follows the moved column: the
    // empty column 2 is now column 1, and the formula typed in column 1 is found at index 2.
    taste(d->nbVorher, Qt::Key_Space);
    EXPECT_EQ(d->AngezeigteSpalte(), 1);
    EXPECT_EQ(d->cxSpalte->currentText(), QStringLiteral("Keine"));
    EXPECT_EQ(d->ExportMgr().ColumnConfig[2].SummenFormel, QStringLiteral("Daten.Summe"));
    taste(d->nbNaechster, Qt::Key_Space);
    EXPECT_EQ(d->AngezeigteSpalte(), 2);
    // The swap back restores the arrangement, so the columns stored below are the description and
    // then the balance.
    EXPECT_EQ(d->ExportMgr().ColumnConfig[1].SummenFormel, QStringLiteral("Daten.Summe"));

    taste(d->edBezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    // The flag was left off, so the record is looked up among the user's own definitions, under
    // the proposed code.
    std::unique_ptr<TErwGliederungExport> r = gespeichert(false, 13);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->LBezeichnung().trimmed(), QStringLiteral("A/B:C"));
    // The trailing empty columns are not stored.
    EXPECT_EQ(spaltenVon(*r), (std::vector<int> {35, 0}));
    {
        TErwGliederungExportMgr m;
        m.LoadFromRecord(*r);
        EXPECT_EQ(m.ColumnConfig[1].DetailFormel, QStringLiteral("Daten.Saldo.Betrag_Inland"));
        EXPECT_EQ(m.ColumnConfig[1].SummenFormel, QStringLiteral("Daten.Summe"));
        EXPECT_EQ(m.ColumnConfig[1].Breite, Currency::FromRaw(22000));
    }

    // Opened again with Enter, it is written to a file under the proposed name's folder.
    QApplication::processEvents();
    // The list is read again so that the new record is there to be selected by its code.
    b->RefreshData();
    d = oeffne(b, QStringLiteral("13"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ExportMgr().ColumnConfig.size(), 2u) << "the engine is loaded from the record";
    const QString datei = tmp.filePath(QStringLiteral("A,B;C.zge"));
    // The answer is queued before the button is pressed, because the dialog asks for the file name
    // while the key press is still being handled.
    ui.services.ExpectFileDialog(datei);
    taste(d->nbExport, Qt::Key_Space);
    EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FileDialog: Export Konfiguration exportieren")));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A second manager reads the file, so these checks cover the file's content and not the state
    // of the dialog. Code, name and flag travel in the file together with the columns.
    TErwGliederungExportMgr gelesen;
    gelesen.LoadFromStream(f.readAll());
    EXPECT_EQ(gelesen.Code, 13);
    EXPECT_EQ(gelesen.Bezeichnung, QStringLiteral("A/B:C"));
    EXPECT_FALSE(gelesen.Standard);
    ASSERT_EQ(gelesen.ColumnConfig.size(), 2u);
    EXPECT_EQ(gelesen.ColumnConfig[1].SummenFormel, QStringLiteral("Daten.Summe"));
    // Writing the file does not change the definition, so Escape is pressed without an answer
    // queued for a question about storing.
    taste(d->edBezeichnung, Qt::Key_Escape);
}

TEST_F(ErwGldExportFenster, StandardDefinitionsStayWithTheAdministrator)
{
    TErwGliederungExportColumnConfigItem saldo;
    // Predefined column 2 is "Saldo"; the import further down must bring this index back.
    saldo.ApplyPredefined(2);
    definition(true, 3, "Standard drei", {saldo});
    TfmErwGliederungExportB* b = liste();
    ASSERT_NE(b, nullptr);

    // An ordinary user sees a standard definition read-only ...
    TfmErwGliederungExportD* d = oeffne(b, QStringLiteral("3"));
    ASSERT_NE(d, nullptr);
    // The button beside the formula is no member used here, it is found by its object name. The
    // name in the failure text tells which widget of the list was left enabled.
    for (QWidget* w : std::initializer_list<QWidget*> {d->edCode, d->edBezeichnung, d->cbStandard, d->cxSpalte, d->edDetailFormel, d->edBreite,
                                                       d->nbImport, d->nbNaechster, d->nbOk,
                                                       d->findChild<QPushButton*>(QStringLiteral("nbedDetailFormel"))})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(d->nbExport->isEnabled()) << "he may still write it to a file";
    // This file is used again below: it carries the standard flag and code 3, which is what an
    // ordinary user's import has to cope with.
    const QString datei = tmp.filePath(QStringLiteral("std.zge"));
    ui.services.ExpectFileDialog(datei);
    taste(d->nbExport, Qt::Key_Space);
    ASSERT_TRUE(QFile::exists(datei));
    taste(d->edBezeichnung, Qt::Key_Escape);
    QApplication::processEvents();

    // ... cannot delete it ...
    waehle(b, QStringLiteral("3"));
    // The answers are queued in the order of the messages: first the question is confirmed, and
    // only then does the program refuse. The record must still be there afterwards.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Standard-Exporte können nicht gelöscht werde!"), mrOk);
    taste(b->lvData, Qt::Key_Delete);
    EXPECT_NE(gespeichert(true, 3), nullptr);

    // ... and a file that carries the flag becomes his own definition when he imports it.
    taste(b->lvData, Qt::Key_Insert);
    d = detail(b);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->cbStandard->isEnabled());
    ui.services.ExpectFileDialog(datei);
    taste(d->nbImport, Qt::Key_Space);
    EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FileDialog: Export Konfiguration importieren")));
    EXPECT_EQ(d->edCode->GetAsLongint(), 3) << "the file's code";
    EXPECT_EQ(d->edBezeichnung->text().trimmed(), QStringLiteral("Standard drei"));
    // The flag in the file is on, the box stays off: on import the user's rights decide, not the
    // file. The code is taken over unchanged.
    EXPECT_FALSE(d->cbStandard->isChecked());
    EXPECT_EQ(d->cxSpalte->currentText(), QStringLiteral("Saldo")) << "the file's columns, not the empty record's";
    taste(d->edBezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    // Looked up with the flag off. Own definition 3 and standard definition 3 now exist together,
    // and neither replaced the other.
    std::unique_ptr<TErwGliederungExport> eigen = gespeichert(false, 3);
    ASSERT_NE(eigen, nullptr);
    EXPECT_EQ(spaltenVon(*eigen), (std::vector<int> {2}));
    EXPECT_NE(gespeichert(true, 3), nullptr);

    // Imported once more under the same code, the user's definition collides and is refused.
    QApplication::processEvents();
    taste(b->lvData, Qt::Key_Insert);
    d = detail(b);
    ASSERT_NE(d, nullptr);
    ui.services.ExpectFileDialog(datei);
    taste(d->nbImport, Qt::Key_Space);
    // Queued only now, after the import: the import itself accepts the code 3 a second time, and
    // the refusal comes with F12.
    ui.services.ExpectMessage(QStringLiteral("existiert bereits."), mrOk);
    taste(d->edBezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    int anzahl = 0;
    TBaseErwGliederungExport alle;
    alle.GetPB()->SetStatusFilter({4, 9});
    for (alle.GetPB()->First(); alle.GetPB()->status() == 0; alle.GetPB()->Next())
        ++anzahl;
    // Standard 3 and own 3 are the two records; a third one would mean that the refused definition
    // was stored after all.
    EXPECT_EQ(anzahl, 2);
    // After the refusal the detail is still open with the imported values unsaved, so Escape asks
    // about storing, and No discards them.
    ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
    taste(d->edBezeichnung, Qt::Key_Escape);
    QApplication::processEvents();

    // The administrator imports the flag as it is.
    InternerAdmin = true;
    // Code 4 plays no part in the import, which stores code 5. It is inserted past the open list
    // and is there to be deleted at the end.
    definition(true, 4, "wird ersetzt");
    taste(b->lvData, Qt::Key_Insert);
    d = detail(b);
    ASSERT_NE(d, nullptr);
    TErwGliederungExportMgr vier;
    vier.Standard = true;
    vier.Code = 5;
    vier.Bezeichnung = QStringLiteral("Standard fünf");
    // The same predefined column may stand twice in a definition; both entries have to survive the
    // file and the record.
    vier.ColumnConfig = {saldo, saldo};
    const QString datei5 = tmp.filePath(QStringLiteral("fuenf.zge"));
    {
        // The block ends the life of the file object, which closes the file, before the dialog
        // reads it.
        QFile f(datei5);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(vier.SaveToStream());
    }
    ui.services.ExpectFileDialog(datei5);
    taste(d->nbImport, Qt::Key_Space);
    EXPECT_TRUE(d->cbStandard->isChecked());
    taste(d->edBezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    std::unique_ptr<TErwGliederungExport> fuenf = gespeichert(true, 5);
    ASSERT_NE(fuenf, nullptr);
    EXPECT_EQ(spaltenVon(*fuenf), (std::vector<int> {2, 2}));
    // He may delete a standard definition.
    QApplication::processEvents();
    // Definition 4 was written directly to the database, so the list has to read again before the
    // row can be selected.
    b->RefreshData();
    waehle(b, QStringLiteral("4"));
    // Just the question is queued, in contrast to the ordinary user's attempt: no refusal may
    // follow for the administrator.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    taste(b->lvData, Qt::Key_Delete);
    EXPECT_EQ(gespeichert(true, 4), nullptr);
}

TEST_F(ErwGldExportFenster, ACopyOfAStandardDefinitionIsTheUsersOwnWithTheColumns)
{
    InternerAdmin = true;
    TErwGliederungExportColumnConfigItem saldo;
    saldo.ApplyPredefined(2);
    TErwGliederungExportColumnConfigItem bez;
    bez.ApplyPredefined(35);
    // The description comes before the balance, against the order of their indices, so {35, 2}
    // below also shows that the copy keeps the column order.
    definition(true, 3, "Standard drei", {bez, saldo});
    TfmErwGliederungExportB* b = liste();
    ASSERT_NE(b, nullptr);
    waehle(b, QStringLiteral("3"));
    // The copy is made from the current row, so the selection has to come first. The new code 4 is
    // the highest existing code, 3, plus one.
    taste(b->nbVorbild, Qt::Key_Space);
    TfmErwGliederungExportD* d = detail(b);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->cbStandard->isChecked()) << "a copy is the user's own";
    EXPECT_EQ(d->edCode->GetAsLongint(), 4);
    EXPECT_EQ(d->cxSpalte->currentText(), QStringLiteral("Bezeichnung")) << "the columns come along";
    tippe(d->edBezeichnung, QStringLiteral("Kopie"));
    taste(d->edBezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    std::unique_ptr<TErwGliederungExport> kopie = gespeichert(false, 4);
    ASSERT_NE(kopie, nullptr);
    EXPECT_EQ(kopie->LBezeichnung().trimmed(), QStringLiteral("Kopie"));
    EXPECT_EQ(spaltenVon(*kopie), (std::vector<int> {35, 2}));
    // Checked after the copy has been stored: renaming and saving the copy must not have written
    // to the record it came from.
    std::unique_ptr<TErwGliederungExport> original = gespeichert(true, 3);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(spaltenVon(*original), (std::vector<int> {35, 2})) << "the standard definition stays";
}

TEST_F(ErwGldExportFenster, DeliveredStandardDefinitionsComeInFromTheListAndTheRunOverAllClients)
{
    // The delivered files are expected in this folder below the import folder that SetUp assigned.
    // It is created here, since the files are written straight into it.
    const QString ordner = tmp.filePath(QStringLiteral("Import/FBStdZGE"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    // Writes one delivered definition, named after its code, such as 50.zge. The lambda returns
    // nothing, which ASSERT requires, and leaving it closes the file.
    const auto ablegen = [&](int code, const char* bez) {
        TErwGliederungExportMgr m;
        m.Standard = true;
        m.Code = code;
        m.Bezeichnung = QString::fromUtf8(bez);
        TErwGliederungExportColumnConfigItem c;
        c.ApplyPredefined(35);
        m.ColumnConfig = {c};
        QFile f(QDir(ordner).filePath(QString::number(code) + QStringLiteral(".zge")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m.SaveToStream());
    };
    ablegen(50, "Geliefert");
    // The stored record has the same code but another name and no columns, so both checks below
    // can tell a replaced record from one left alone.
    definition(true, 50, "Alt");
    TfmErwGliederungExportB* b = liste();
    ASSERT_NE(b, nullptr);
    taste(b->nbStdAktualisieren, Qt::Key_Space);
    std::unique_ptr<TErwGliederungExport> r = gespeichert(true, 50);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->LBezeichnung().trimmed(), QStringLiteral("Geliefert")) << "the delivered file replaces the stored one";
    EXPECT_EQ(spaltenVon(*r), (std::vector<int> {35}));
    QStringList codes;
    // One row with code 50 shows that the record was replaced and not added a second time.
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        codes << b->lvData->topLevelItem(i)->text(0).trimmed();
    EXPECT_EQ(codes, QStringList {QStringLiteral("50")}) << "the list is refreshed";

    // The program's start fills the hook the shell calls for every client it opens.
    ablegen(51, "Neu geliefert");
    ASSERT_TRUE(bool(DatenbankenHooks().MandantAbgleichen));
    // Called directly, without the list, as a stand-alone run. The file for code 50 is still in
    // the folder, so the run meets a definition it already knows next to the new one.
    DatenbankenHooks().MandantAbgleichen(false);
    EXPECT_NE(gespeichert(true, 51), nullptr);
}

TEST_F(ErwGldExportFenster, TheExportDialogWritesTheBalanceSheetAsTextAndAsDocument)
{
    // Balanced figures: 250 in cash and 750 in the bank stand against 1000 of capital. The single
    // amount 250 and the total 1000 are what the exports are searched for.
    monat(kasse, 2024, 3, Currency(250), Currency());
    monat(bank, 2024, 3, Currency(750), Currency());
    monat(kapital, 2024, 3, Currency(), Currency(1000));
    const Bilanz bil = bilanz(kasse, bank, kapital);
    // The root code is set in a second step: the head is read by its ID, changed and updated. The
    // dialog finds a structure by this code, 8 for the balance sheet and 4 for the P&L.
    gebucht([&] {
        TBaseGliederschluessel g;
        g.SetKeyID(bil.kopf);
        g.GetPB()->Curr();
        g.fRootCode = 8;
        g.GetPB()->Update();
    });
    const int32_t guv = schluessel(0, "Erfolg", 0, gkGuV);
    gebucht([&] {
        TBaseGliederschluessel g;
        g.SetKeyID(guv);
        g.GetPB()->Curr();
        g.fRootCode = 4;
        g.GetPB()->Update();
    });
    TErwGliederungExportColumnConfigItem text;
    text.PredefinedIndex = 0;
    text.Breite = Currency(5);
    text.TextSpalte = true;
    text.DetailFormel = QStringLiteral("Daten.Konto.Ktonr");
    text.SummenFormel = QStringLiteral("Daten.Gliederschluessel.Bezeichnung");
    text.UeberschriftFormel = QStringLiteral("Daten.Gliederschluessel.Bezeichnung");
    TErwGliederungExportColumnConfigItem saldo;
    saldo.PredefinedIndex = 0;
    saldo.Breite = Currency(3);
    saldo.DetailFormel = QStringLiteral("=Daten.Saldo.Betrag_Inland");
    saldo.SummenFormel = QStringLiteral("Daten.Summe");
    saldo.Formatierung = QStringLiteral("0.00");
    saldo.NullWerteBeiDetails = saldo.NullWerteBeiSummen = false;
    // Both definitions have code 3 but differ in name and columns, so the name shown in the dialog
    // tells which of them was chosen.
    definition(true, 3, "Standard drei", {text});
    definition(false, 3, "Eigene drei", {text, saldo});

    TfmErwGliederungWordExport* f = exportDialog();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Gliederung Export"));
    EXPECT_EQ(f->edVonDatum->GetAsDateTime().ToDate(), QDate(2024, 1, 1)) << "the current fiscal year";
    EXPECT_EQ(f->edBisDatum->GetAsDateTime().ToDate(), QDate(2024, 12, 31));
    EXPECT_TRUE(f->rbGuV->isChecked());
    EXPECT_EQ(f->edGliederung->text(), QStringLiteral("4")) << "the first P&L structure from root code 1 on";
    EXPECT_EQ(f->lbGliederung->text(), QStringLiteral("Erfolg"));
    EXPECT_EQ(f->edFormular->text(), QString()) << "there is no configuration 1";
    EXPECT_EQ(f->edTextFileName->text(), ProgExportOrdner + QStringLiteral("VtlGlExp.txt"));
    EXPECT_FALSE(f->cbKillDot->isEnabled());
    // The menu entry must not create a second window; the same pointer shows that the open one is
    // reused.
    EXPECT_EQ(exportDialog(), f) << "a second call brings the open window to the front";

    // Without a configuration nothing runs.
    ui.services.ExpectMessage(QStringLiteral("Bitte Konfiguration auswählen!"), mrOk);
    taste(f->nbExport, Qt::Key_Space);

    // Configuration 3 exists as the user's and as standard: the user's is taken.
    tippe(f->edFormular, QStringLiteral("3"));
    EXPECT_EQ(f->lbFormular->text(), QStringLiteral("Eigene drei"));
    // The balance sheet's code is no P&L structure; with the kind changed it is found.
    tippe(f->edGliederung, QStringLiteral("8"));
    // Leaving the edit clears an unknown code, so no code without a name remains. With the
    // configuration already chosen, the structure is what the export now asks for.
    EXPECT_EQ(f->edGliederung->text(), QString());
    EXPECT_EQ(f->lbGliederung->text(), QString());
    ui.services.ExpectMessage(QStringLiteral("Bitte Gliederung auswählen!"), mrOk);
    taste(f->nbExport, Qt::Key_Space);
    taste(f->rbBilanz, Qt::Key_Space);
    tippe(f->edGliederung, QStringLiteral("8"));
    EXPECT_EQ(f->lbGliederung->text(), QStringLiteral("Bilanz"));
    // Typed as day, month and year without separators. March is the month in which the figures
    // above were booked, so the shorter period still contains them.
    tippe(f->edBisDatum, QStringLiteral("31032024"));

    // The text page: a tab-separated line per print line.
    EXPECT_EQ(f->pcArt->currentIndex(), 0);
    // The subfolder "aus" does not exist yet, so the export has to create it.
    const QString txt = tmp.filePath(QStringLiteral("aus/Bilanz.txt"));
    tippe(f->edTextFileName, txt);
    taste(f->nbExport, Qt::Key_Space);
    QFile t(txt);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly)) << "the folder is created";
    const QList<QByteArray> zeilen = t.readAll().split('\n');
    // Formatted by the program's own function, so the expected text has the same decimal separator
    // as the export.
    const QString z250 = FormatFloat(QStringLiteral("0.00"), Extended(250));
    const QString z1000 = FormatFloat(QStringLiteral("0.00"), Extended(1000));
    // Splitting at the line feed leaves the carriage return at the end of each line, so it belongs
    // to the expected text. The line starts with D for a detail, then come further fields and the
    // amount, with tabs between them.
    EXPECT_TRUE(zeilen.contains(QByteArray("D\t4\t2700\t") + z250.toLatin1() + "\r")) << t.fileName().toStdString();
    // A total line starts with S, and 1000 is the sum of 250 and 750. The umlaut is the single
    // byte f6, so the text file is not UTF-8.
    EXPECT_TRUE(zeilen.contains(QByteArray("S\t3\tUmlaufverm\xf6gen\t") + z1000.toLatin1() + "\r"));

    // "Keine Details": no detail lines.
    taste(f->cbOhneDetails, Qt::Key_Space);
    taste(f->nbExport, Qt::Key_Space);
    // The file is opened anew, because the export has written the same path again.
    QFile t2(txt);
    ASSERT_TRUE(t2.open(QIODevice::ReadOnly));
    // The preceding line feed ties the D to the start of a line, so a D followed by a tab inside a
    // line does not count.
    EXPECT_FALSE(t2.readAll().contains("\n" "D\t"));
    // Switched off again, since the document export below is expected to contain the detail amount
    // 250.
    taste(f->cbOhneDetails, Qt::Key_Space);

    // The document page: the table of the document holds the same figures.
    taste(f->pcArt->tabBar(), Qt::Key_Right);
    EXPECT_EQ(f->pcArt->currentIndex(), 1);
    const QString docx = tmp.filePath(QStringLiteral("Bilanz.docx"));
    tippe(f->edWordFileName, docx);
    taste(f->cbWordQuer, Qt::Key_Space);
    taste(f->nbExport, Qt::Key_Space);
    int err = 0;
    // A .docx file is a ZIP archive, so it is opened with libzip. `ZIP_CHECKCONS` asks for
    // additional consistency checks, and a damaged archive gives a null pointer here.
    zip_t* za = zip_open(QFile::encodeName(docx).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(za, nullptr) << "a package";
    zip_stat_t st;
    ASSERT_EQ(zip_stat(za, "word/document.xml", 0, &st), 0);
    // The buffer takes the uncompressed size from the entry's statistics, so one read can fetch
    // the whole part.
    QByteArray xml(qsizetype(st.size), '\0');
    zip_file_t* zf = zip_fopen(za, "word/document.xml", 0);
    zip_fread(zf, xml.data(), st.size);
    zip_fclose(zf);
    zip_close(za);
    // The angle brackets on both sides demand that the amount is the complete text of an element
    // and not a part of a longer number.
    EXPECT_TRUE(xml.contains(QByteArray(">") + z250.toUtf8() + "<"));
    EXPECT_TRUE(xml.contains(QByteArray(">") + z1000.toUtf8() + "<"));
    EXPECT_TRUE(xml.contains("w:orient=\"landscape\"")) << "Querformat";

    // With ".DOT Datei verwenden" the template beside the document is made once and attached; the
    // user's changes to it stay until ".DOT Datei überschreiben" makes it again.
    ASSERT_TRUE(QFile::remove(docx));
    // The template is expected in the document's folder. The document was removed first so that
    // its existence below proves a new export.
    const QString vorlage = tmp.filePath(QStringLiteral("VtlGlExp.dotx"));
    taste(f->cbUseDot, Qt::Key_Space);
    EXPECT_TRUE(f->cbKillDot->isEnabled());
    taste(f->nbExport, Qt::Key_Space);
    ASSERT_TRUE(QFile::exists(docx));
    ASSERT_TRUE(QFile::exists(vorlage));
    // The link to an attached template is kept in the relations of the document's settings, so
    // that part of the package is searched.
    EXPECT_TRUE(XlsxTeil(docx, "word/_rels/settings.xml.rels").contains(QStringLiteral("VtlGlExp.dotx")));
    const QDateTime gemacht = QFileInfo(vorlage).lastModified();
    {
        QFile v(vorlage);
        ASSERT_TRUE(v.open(QIODevice::ReadWrite));
        // The time is put back by 60 seconds, because two exports can follow each other too
        // quickly for their file times to differ. The file has to be open for this.
        ASSERT_TRUE(v.setFileTime(gemacht.addSecs(-60), QFileDevice::FileModificationTime));
    }
    taste(f->nbExport, Qt::Key_Space);
    EXPECT_EQ(QFileInfo(vorlage).lastModified(), gemacht.addSecs(-60)) << "kept";
    taste(f->cbKillDot, Qt::Key_Space);
    taste(f->nbExport, Qt::Key_Space);
    // A template that was kept would still be 60 seconds back and a new one is at about `gemacht`
    // or later; the limit of 30 seconds lies between the two.
    EXPECT_GT(QFileInfo(vorlage).lastModified(), gemacht.addSecs(-30)) << "made again";
    // `cbKillDot` is switched off first, as it can be operated only while `cbUseDot` is on. Both
    // end up off because the window remembers its settings.
    taste(f->cbKillDot, Qt::Key_Space);
    taste(f->cbUseDot, Qt::Key_Space);

    // Closed and opened again, the window shows what the user left in it.
    f->close();
    // Closing only schedules the deletion. It is carried out here, otherwise the old window could
    // be found again instead of a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TfmErwGliederungWordExport::Aktuell(), nullptr);
    f = exportDialog();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->rbBilanz->isChecked());
    EXPECT_EQ(f->edGliederung->text(), QStringLiteral("8"));
    EXPECT_EQ(f->lbFormular->text(), QStringLiteral("Eigene drei"));
    EXPECT_EQ(f->edWordFileName->text(), docx);
    EXPECT_TRUE(f->cbWordQuer->isChecked());
    EXPECT_EQ(f->pcArt->currentIndex(), 1);
}

// The structure button opens the list of the heads of the chosen kind; the chosen head's code and
// name come into the dialog, a cancelled list leaves what was there.
TEST_F(ErwGldExportFenster, TheStructureButtonListsTheHeadsOfTheChosenKind)
{
    // Creates a head of the given kind and then sets its root code, as the code is no argument of
    // `schluessel`.
    const auto kopf = [](const char* bez, TGliederkopfart art, int32_t code) {
        const int32_t id = schluessel(0, bez, 0, art);
        gebucht([&] {
            TBaseGliederschluessel g;
            g.SetKeyID(id);
            g.GetPB()->Curr();
            g.fRootCode = code;
            g.GetPB()->Update();
        });
    };
    kopf("Erfolg", gkGuV, 4);
    kopf("Erfolg kurz", gkGuV, 5);
    kopf("Bilanz", gkBilanz, 8);
    kopf("Kennzahlen", gkKennzahlen, 2);
    TfmErwGliederungWordExport* f = exportDialog();
    ASSERT_NE(f, nullptr);
    // What an earlier test left in the window comes back: the kind is set here.
    taste(f->rbGuV, Qt::Key_Space);
    ASSERT_TRUE(f->rbGuV->isChecked());

    const auto codes = [](QTreeWidget* lv) {
        QStringList c;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            c << lv->topLevelItem(i)->text(0).trimmed();
        return c;
    };
    // Presses the structure button and serves the list that opens; `liste` is the name of the
    // expected window. With a code that row is taken with Enter, with nullptr the list is
    // cancelled. The codes shown are handed back through `gezeigt` in both cases.
    const auto waehleAus = [&](const char* liste, const char* code, QStringList* gezeigt) {
        // Capturing by reference works because the handler runs during the key press below, before
        // this lambda returns.
        ui.services.ExpectModal(QString::fromLatin1(liste), [&, code, gezeigt](TFormBase* w) {
            auto* lv = w->findChild<QTreeWidget*>();
            ASSERT_NE(lv, nullptr);
            *gezeigt = codes(lv);
            if (!code) {
                QTest::keyClick(lv, Qt::Key_Escape);
                return;
            }
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                if (lv->topLevelItem(i)->text(0).trimmed() == QString::fromLatin1(code))
                    lv->setCurrentItem(lv->topLevelItem(i));
            QTest::keyClick(lv, Qt::Key_Return);
        });
        taste(f->nbGliederung, Qt::Key_Space);
        // Nothing pending means that the expected list really opened; otherwise its handler would
        // still be waiting.
        EXPECT_EQ(ui.services.Pending(), 0);
    };

    QStringList gezeigt;
    waehleAus("fmGuVKopfB", "5", &gezeigt);
    EXPECT_EQ(gezeigt, (QStringList {QStringLiteral("4"), QStringLiteral("5")})) << "only the P&L heads";
    EXPECT_EQ(f->edGliederung->text(), QStringLiteral("5"));
    EXPECT_EQ(f->lbGliederung->text(), QStringLiteral("Erfolg kurz"));
    // The code was 5 before, so an unchanged 5 together with its name shows that cancelling wrote
    // nothing back.
    waehleAus("fmGuVKopfB", nullptr, &gezeigt);
    EXPECT_EQ(f->edGliederung->text(), QStringLiteral("5")) << "cancelled";
    EXPECT_EQ(f->lbGliederung->text(), QStringLiteral("Erfolg kurz"));

    taste(f->rbBilanz, Qt::Key_Space);
    // Changing the kind checks the code again at once: 5 belongs to a P&L head, so the edit is
    // emptied without being touched.
    EXPECT_EQ(f->edGliederung->text(), QString()) << "a P&L code is no balance-sheet structure";
    waehleAus("fmBilanzKopfB", "8", &gezeigt);
    EXPECT_EQ(gezeigt, QStringList {QStringLiteral("8")});
    EXPECT_EQ(f->edGliederung->text(), QStringLiteral("8"));
    EXPECT_EQ(f->lbGliederung->text(), QStringLiteral("Bilanz"));

    taste(f->rbKennzahlen, Qt::Key_Space);
    waehleAus("fmKennzahlenKopfB", "2", &gezeigt);
    EXPECT_EQ(f->lbGliederung->text(), QStringLiteral("Kennzahlen"));
    taste(f->rbKoart, Qt::Key_Space);
    // No head of this kind was created, so the list opens empty and can only be cancelled. The
    // code 2 of the previous kind was dropped with the change.
    waehleAus("fmKoartKopfB", nullptr, &gezeigt);
    EXPECT_EQ(gezeigt, QStringList()) << "no cost-type structure";
    EXPECT_EQ(f->edGliederung->text(), QString());
    // Problems that the services collected along the way show up only when asked for, so the test
    // does this at its end.
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

// The "..." of a formula opens the expression editor on what the edit holds: the cells' formulas
// know the data objects, the table heading only the fixed ones; OK puts the edited formula back
// and makes the column the user's own, cancel leaves it.
TEST_F(ErwGldExportFenster, TheFormulaButtonsEditTheColumnsFormulasInTheExpressionEditor)
{
    TErwGliederungExportColumnConfigItem saldo;
    saldo.ApplyPredefined(2);
    definition(false, 4, "Eigene vier", {saldo});
    TfmErwGliederungExportB* b = liste();
    ASSERT_NE(b, nullptr);
    TfmErwGliederungExportD* d = oeffne(b, QStringLiteral("4"));
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->cxSpalte->currentText(), QStringLiteral("Saldo"));
    // The formula is remembered rather than written out, so the checks for "unchanged" do not
    // depend on its wording.
    const QString vorher = d->edDetailFormel->text();
    ASSERT_FALSE(vorher.isEmpty());

    // The names at the top level of the editor's object tree are the objects a formula may start
    // from; "Daten" is the one that tells a cell's formula from the heading's.
    const auto objekte = [](TfmExprEd* ed) {
        QStringList n;
        for (int i = 0; i < ed->tvObj->topLevelItemCount(); ++i)
            n << ed->tvObj->topLevelItem(i)->text(0);
        return n;
    };
    // Opens the editor with the button of the given name and lets `im` work in it; `im` has to
    // press OK or Cancel itself. The function object is copied into the handler.
    const auto bearbeiten = [&](const char* knopf, std::function<void(TfmExprEd*)> im) {
        auto* nb = d->findChild<QPushButton*>(QString::fromLatin1(knopf));
        ASSERT_NE(nb, nullptr) << knopf;
        ASSERT_TRUE(nb->isEnabled());
        ui.services.ExpectModal(QStringLiteral("fmExprEd"), [im](TFormBase* f) {
            auto* ed = static_cast<TfmExprEd*>(f);
            // Shown explicitly and with its events handled, so that `im` finds a visible editor
            // whose contents are in place.
            ed->show();
            QApplication::processEvents();
            im(ed);
        });
        QTest::mouseClick(nb, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0);
    };

    // Cancelled: the formula and the predefined column stay.
    bearbeiten("nbedDetailFormel", [&](TfmExprEd* ed) {
        EXPECT_EQ(ed->meExpression->toPlainText(), vorher);
        EXPECT_TRUE(objekte(ed).contains(QStringLiteral("Daten"))) << objekte(ed).join(u' ').toStdString();
        // A real change is made before cancelling; without it, the comparison afterwards would
        // hold even if Cancel took the text over.
        ed->meExpression->setPlainText(QStringLiteral("= 1"));
        ed->btAbbrechen->click();
    });
    EXPECT_EQ(d->edDetailFormel->text(), vorher);
    EXPECT_EQ(d->cxSpalte->currentText(), QStringLiteral("Saldo"));

    bearbeiten("nbedSummenFormel", [](TfmExprEd* ed) {
        ed->meExpression->setPlainText(QStringLiteral("= Daten.Summe * 2"));
        ed->btOk->click();
    });
    EXPECT_EQ(d->edSummenFormel->text(), QStringLiteral("= Daten.Summe * 2"));
    // The same rule as for typing into the edit: the changed total formula turns "Saldo" into the
    // user's own column, while the rest of its settings stay.
    EXPECT_EQ(d->cxSpalte->currentIndex(), 0) << "an edited formula is no predefined column any more";

    bearbeiten("nbedTabellenUeberschrift", [&](TfmExprEd* ed) {
        EXPECT_FALSE(objekte(ed).contains(QStringLiteral("Daten"))) << "the heading has no data behind it";
        ed->btAbbrechen->click();
    });

    // Stored, the edited formula is the column's.
    taste(d->edBezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    std::unique_ptr<TErwGliederungExport> r = gespeichert(false, 4);
    ASSERT_NE(r, nullptr);
    TErwGliederungExportMgr m;
    m.LoadFromRecord(*r);
    ASSERT_FALSE(m.ColumnConfig.empty());
    EXPECT_EQ(m.ColumnConfig[0].SummenFormel, QStringLiteral("= Daten.Summe * 2"));
    // Of the two formulas only the one confirmed with OK has changed; the cancelled edit of the
    // detail formula left no trace in the record.
    EXPECT_EQ(m.ColumnConfig[0].DetailFormel, vorher);
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

} // namespace
