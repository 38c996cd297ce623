// The import definitions as a user meets them in the shipped program: "Extras / Import /
// Allgemein..." opens "Import Konfigurationen", a new definition is typed with the keys (code,
// name, file, fields proposed from the file's head line, a table with its search index, a skip
// rule and the field assignments), saved with F12, run on its file with "Importieren...", and the
// run's protocol shows the line it skipped.

#include "app/accountingreports/DefinitionParameterSeite.h"
#include "app/program/tests/ProgrammStart.h"

#include "app/exchange/definitions/FImportB.h"
#include "app/exchange/definitions/FImportD.h"
#include "app/exchange/definitions/FSammelimport.h"
#include "app/exchange/definitions/ImportDefinition.h"
#include "app/services/FProtokollD.h"
#include "base/forms/FormStates.h"
#include "base/records/SSMkAccDict.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlExport.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

using namespace programmstart;

namespace {

// Drives the program's own windows with simulated keys and clicks inside starten, and checks the
// results both in the widgets and in records read back from the client's tables. The fixture holds
// small steps for this: changing a tab, pressing a control, and listing the postal codes in a form
// that compares with the import file. Questions, file dialogs and modal windows are announced to
// ui.services before the step that raises them, and Pending() at 0 afterwards shows that they
// came. The first test follows a definition from typing to a single run and a batch run; the
// second follows one through files, a copy and a deletion.
class ImportDefinitionen : public ErsterTag {
protected:
    // Clicks the page's tab header instead of setting the index, so the page changes the way it
    // does for a user. tabRect answers in the tab bar's coordinates, which is why the click goes
    // to the bar and not to pcSeiten. The page must belong to pcSeiten, since indexOf gives -1 for
    // a foreign one.
    static void seite(TfmImportD* d, QWidget* seite)
    {
        QTabBar* reiter = d->pcSeiten->tabBar();
        QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(d->pcSeiten->indexOf(seite)).center());
        QApplication::processEvents();
    }
    // Works for buttons and check boxes alike, because Space presses either once it has the focus.
    // On a check box this toggles, so the caller has to know the state it starts from.
    static void druecke(QWidget* w)
    {
        setzeFokus(w);
        taste(Qt::Key_Space);
        QApplication::processEvents();
    }
    // Gives one "nation;code;place" string for each record, the same shape as a data line of
    // kDatei, so table and file can be compared directly. Sorting makes the result independent of
    // the order in which the records are read, and an empty table gives an empty list.
    static QStringList postleitzahlen()
    {
        QStringList r;
        TBasePostleitzahl p;
        p.GetPB()->SetStatusFilter({4, 9});
        for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next())
            r << QStringLiteral("%1;%2;%3").arg(p.LNation_Code().trimmed(), p.LPlz().trimmed(), p.LOrt().trimmed());
        r.sort();
        return r;
    }
};

// One head line and four data lines. Only the line with code 0000 meets the skip rule typed below,
// so a first run should add three records and report one line.
const QByteArray kDatei = "Land;Plz;Ort\r\nA;1010;Wien\r\nA;0000;Nirgendwo\r\nA;8010;Graz\r\nD;80331;München\r\n";

} // namespace

TEST_F(ImportDefinitionen, AUserTypesADefinitionRunsItOnAFileAndReadsItsProtocol)
{
    // A fatal failure inside a helper only leaves that helper; this wrapper ends the test as well,
    // so nothing below runs without a client.
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    // Declared outside the callback because the text is examined after the program has ended. An
    // ASSERT that fails inside the callback leaves only the callback, and the checks after starten
    // still run.
    QString protokoll;
    const int rc = starten([&](TfmMainFibu& main) {
        QDir().mkpath(ProgImportOrdnerUSR);
        qktest::writeAll(QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("plz.txt")), kDatei);
        // Taken before the import, since the client may already hold postal codes. The expected
        // result is this list plus the imported lines.
        const QStringList vorher = postleitzahlen();
        TFormCustomBrowse* liste = nullptr;
        auto* d = neuInListe<TfmImportD>(main, "miExtrasImportAllgemein", liste);
        ASSERT_NE(d, nullptr);
        EXPECT_NE(qobject_cast<TfmImportB*>(liste), nullptr);
        EXPECT_EQ(liste->windowTitle(), QStringLiteral("Import Konfigurationen"));
        setzeFokus(d->edCode);
        tippe(QStringLiteral("30"));
        setzeFokus(d->edBezeichnung);
        tippe(QStringLiteral("Postleitzahlen"));
        setzeFokus(d->edDateiname);
        tippe(QStringLiteral("plz.txt"));
        // the fields from the file's head line
        seite(d, d->tsFelder);
        // The detection needs the file name typed before it. From "Land;Plz;Ort" it should make
        // three fields, so index 2 is "Ort", and it also sets the head-line box and the separator,
        // neither of which the test enters itself.
        druecke(d->nbErkennen);
        ASSERT_EQ(d->lvFelder->topLevelItemCount(), 3);
        EXPECT_EQ(d->lvFelder->topLevelItem(2)->text(0), QStringLiteral("Ort"));
        EXPECT_TRUE(d->cbFeldueberschriften->isChecked());
        EXPECT_EQ(d->cbTrennzeichen->currentText(), QStringLiteral("Semikolon"));
        // first the nation, looked up by its code (neither inserted nor changed), then the table of
        // postal codes, found by nation, code and place; codes "0000" are skipped
        const auto klasse = [](const char* name) {
            const QString eigen = QStringLiteral("T") + QLatin1String(name);
            return dbMandant->GetRecordsByName(eigen) ? eigen : QStringLiteral("TBase") + QLatin1String(name);
        };
        // Adds a table and leaves it as the current one, so the options and assignments entered
        // afterwards belong to it. The list shows the name without the class prefix, and a label
        // other than "[kein]" means that the typed number was recognised as an index of this
        // table.
        const auto tabelle = [&](const char* name, int8_t index) {
            seite(d, d->tsTabellen);
            druecke(d->nbTabHinzufuegen);
            setzeFokus(d->cbTabelle);
            tippe(klasse(name), false);
            taste(Qt::Key_Return);
            EXPECT_EQ(d->lvTabellen->currentItem()->text(0), QLatin1String(name)) << "named after its table";
            setzeFokus(d->edSuchindex);
            tippe(QString::number(index));
            EXPECT_NE(d->lbSuchindex->text(), QStringLiteral("[kein]"));
        };
        // Adds one assignment for each pair of target field and expression. Every new assignment
        // gets one press on cbDirekt, which relies on the box starting unchecked for each of them.
        const auto zuordnungen = [&](const std::vector<std::pair<const char*, const char*>>& paare) {
            seite(d, d->tsZuordnungen);
            for (const auto& [feld, ausdruck] : paare) {
                druecke(d->nbZuHinzufuegen);
                setzeFokus(d->edDatenfeld);
                tippe(QString::fromLatin1(feld));
                druecke(d->cbDirekt);
                setzeFokus(d->edZuAusdruck);
                tippe(QString::fromLatin1(ausdruck));
            }
        };
        int8_t k = 0;
        TKeyBuffer b {};
        // Called only for the index number it puts into k; the key buffer b is not used
        // afterwards. This way the test types the number the record class itself uses and does not
        // repeat it as a literal.
        TBaseNation::MakeKeyAlle_Nationen(k, b, QString());
        tabelle("Nation", k);
        // Both boxes are set on a new table, so one press each clears them. The check below would
        // catch a changed default, because the press would then set the box.
        druecke(d->cbEinfuegen);
        druecke(d->cbAendern);
        EXPECT_FALSE(d->cbEinfuegen->isChecked() || d->cbAendern->isChecked());
        zuordnungen({{"Nation.Code", "Land"}});
        TBasePostleitzahl::MakeKeyPostleitzahl(k, b, QString(), QString(), QString());
        tabelle("Postleitzahl", k);
        druecke(d->cbAuslassen);
        setzeFokus(d->edAuslassenBedingung);
        // The condition uses the field names taken from the head line. For "A;0000;Nirgendwo" it
        // holds, and the protocol expression typed next yields "übersprungen Nirgendwo", the text
        // looked for at the end of the test.
        tippe(QStringLiteral("=Plz = '0000'"));
        setzeFokus(d->edAuslassenProtokoll);
        tippe(QStringLiteral("='übersprungen ' + Ort"));
        // the assignments, each straight into the table's field
        zuordnungen({{"Postleitzahl.Nation_ID", "Nation.ID"},
                     {"Postleitzahl.Nation_Code", "Land"},
                     {"Postleitzahl.Plz", "Plz"},
                     {"Postleitzahl.Ort", "Ort"}});
        // One assignment for Nation and four for Postleitzahl: the list shows those of both
        // tables, not just those of the table added last.
        ASSERT_EQ(d->lvZuordnungen->topLevelItemCount(), 5);
        setzeFokus(d->edCode);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        ASSERT_EQ(ui.services.Pending(), 0);
        // A record object apart from the window's, so it sees what was stored and not what the
        // window holds. Its key is set once here; the later Get(5) calls reuse it to read the run
        // counter again.
        TImport gespeichert;
        gespeichert.GetPB()->SetStatusFilter({4, 9});
        gespeichert.SetKeyCode(false, 30);
        gespeichert.GetPB()->Get(5);
        ASSERT_EQ(gespeichert.GetPB()->status(), 0) << "the definition was saved";
        if (d->isVisible())
            d->close();
        QApplication::processEvents();

        // the run from the list: the question, then the protocol with the skipped line
        aktiv(liste);
        liste->RefreshData();
        QTreeWidgetItem* zeile = zeileMit(liste->lvData, QStringLiteral("Postleitzahlen"));
        ASSERT_NE(zeile, nullptr);
        liste->lvData->setCurrentItem(zeile);
        QApplication::processEvents();
        auto* b2 = qobject_cast<TfmImportB*>(liste);
        ASSERT_TRUE(b2->nbImportieren->isEnabled());
        // Without the full right on the run, neither its button nor its menu entry can start it:
        // the rights the program's manager gives, with the run's two elements held back.
        {
            // Stands in front of the real rights manager and passes every call on, except that
            // QueryRightByUserID answers crDisabled for the button and the menu entry, whatever
            // the user. The other controls keep their real rights, so a change in these two comes
            // from the held-back right alone.
            struct TOhneImport : IFormRights {
                IFormRights* echt;
                QObject* knopf;
                QObject* eintrag;
                void AddRight(TFormBase* f, QObject* c, TRightRestriction r) override { echt->AddRight(f, c, r); }
                TRightRestriction QueryRight(TFormBase* f, QObject* c) override { return echt->QueryRight(f, c); }
                TRightRestriction QueryRightByUserID(TFormBase* f, QObject* c, int u) override
                {
                    return c == knopf || c == eintrag ? crDisabled : echt->QueryRightByUserID(f, c, u);
                }
                void ApplyRights(TFormBase* f, bool& locked) override { echt->ApplyRights(f, locked); }
            } ohne;
            ohne.echt = RightsMgr;
            ohne.knopf = b2->nbImportieren;
            ohne.eintrag = b2->miImportieren;
            ASSERT_NE(ohne.echt, nullptr);
            // RightsMgr is global and ohne lives only in this block, so the real manager is put
            // back straight after the one call that needs the substitute. The assertion stands
            // before the swap because leaving the callback in between would keep a pointer to a
            // destroyed object.
            RightsMgr = &ohne;
            b2->FormAdjustButtons(b2);
            RightsMgr = ohne.echt;
            EXPECT_FALSE(b2->nbImportieren->isEnabled());
            EXPECT_FALSE(b2->miImportieren->isEnabled());
            // With the real manager back, the same call has to enable both elements again. The
            // click on the button further down depends on it.
            b2->FormAdjustButtons(b2);
            EXPECT_TRUE(b2->nbImportieren->isEnabled());
            EXPECT_TRUE(b2->miImportieren->isEnabled());
        }
        ui.services.ExpectMessage(QStringLiteral("Wollen Sie den Import durchführen?"), mrYes);
        // Title and count are copied while the window is open, then Cancel ends it so that the run
        // can return. The count is appended in brackets, which gives the ending "plz.txt' (1)"
        // checked after the program ends.
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) {
            auto* p = static_cast<TfmProtokollD*>(f);
            protokoll = p->meTitel->toPlainText() + QStringLiteral(" (") + p->edAnz->text() + u')';
            QTest::mouseClick(p->nbCancel, Qt::LeftButton);
        });
        QTest::mouseClick(b2->nbImportieren, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        // the protocol the window shows: its one line
        ASSERT_EQ(StdLog().Count(), 1);
        protokoll += u'\n' + StdLog().GetItem(0)->text();
        // every line of the file but the skipped one, read apart from the program
        QStringList erwartet = vorher;
        for (const QString& z : AnsiToStr(kDatei).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1))
            if (!z.contains(QStringLiteral(";0000;")))
                erwartet << z;
        // Three lines remain: A;1010;Wien, A;8010;Graz and D;80331;München. The comparison
        // presumes that none of them was in the client before: the import would find such a record
        // and add nothing, while this list would hold it twice.
        erwartet.sort();
        EXPECT_EQ(postleitzahlen(), erwartet);
        gespeichert.GetPB()->Get(5);
        EXPECT_EQ(gespeichert.fAnzahl_Importe, 1);
        liste->parentWidget()->close();
        QApplication::processEvents();

        // "Extras / Import / Sammelimport...": a batch over the definition, typed and saved, then
        // run; the line the definition skips is reported, so its file stays for another try.
        TFormCustomBrowse* stapel = nullptr;
        auto* s = neuInListe<TfmSammelimportD>(main, "miExtrasImportSammelimport", stapel);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(stapel->windowTitle(), QStringLiteral("Sammelimport"));
        setzeFokus(s->edCode);
        tippe(QStringLiteral("1"));
        setzeFokus(s->edBezeichnung);
        tippe(QStringLiteral("Monatsimport"));
        setzeFokus(s->edStammdatenimport[0]);
        tippe(QStringLiteral("30"));
        // Typing the definition's code fills in its name beside it, which shows that the batch
        // found definition 30.
        EXPECT_EQ(s->edStammdatenBezeichnung[0]->text(), QStringLiteral("Postleitzahlen"));
        setzeFokus(s->edCode);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        TSammelimport batch;
        batch.GetPB()->SetStatusFilter({4, 9});
        batch.SetKeyCode(1);
        batch.GetPB()->Get(5);
        ASSERT_EQ(batch.GetPB()->status(), 0) << "the batch was saved";
        // The batch keeps the definition's record ID, not the code 30 that was typed. The journal
        // name checked next was never entered here, so it comes with a new batch.
        EXPECT_EQ(batch.fStammimport_1_ID, gespeichert.fID);
        EXPECT_EQ(batch.LBewImport().trimmed(), QStringLiteral("Buchungsjournal_Zeile"));
        if (stapel->detailForm())
            stapel->detailForm()->close();
        QApplication::processEvents();
        aktiv(stapel);
        stapel->RefreshData();
        stapel->lvData->setCurrentItem(zeileMit(stapel->lvData, QStringLiteral("Monatsimport")));
        QApplication::processEvents();
        auto* sb = qobject_cast<TfmSammelimportB*>(stapel);
        ASSERT_NE(sb, nullptr);
        QString stapelProtokoll;
        // Only the protocol is announced for the batch; the question that precedes a single run
        // has no counterpart here.
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) {
            stapelProtokoll = static_cast<TfmProtokollD*>(f)->edAnz->text();
            f->SetModalResult(mrCancel);
        });
        QTest::mouseClick(sb->nbImport, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(stapelProtokoll, QStringLiteral("1")) << "the skipped line";
        EXPECT_TRUE(QFileInfo::exists(QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("plz.txt"))));
        EXPECT_EQ(postleitzahlen(), erwartet) << "the same lines again change nothing";
        // The batch run counts like a run from the list, so the counter goes from 1 to 2 although
        // no record changed.
        gespeichert.GetPB()->Get(5);
        EXPECT_EQ(gespeichert.fAnzahl_Importe, 2);
        stapel->parentWidget()->close();
        QApplication::processEvents();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Import 'Postleitzahlen' von"))) << protokoll.toStdString();
    EXPECT_TRUE(protokoll.contains(QStringLiteral("plz.txt' (1)"))) << protokoll.toStdString();
    EXPECT_TRUE(protokoll.contains(QStringLiteral("übersprungen Nirgendwo"))) << protokoll.toStdString();
}

// A definition loaded from a ZIM file into a new window, given a parameter, changed with Enter,
// saved into a ZIM file, copied with Shift+Insert as the user's own and the copy deleted with Del.
TEST_F(ImportDefinitionen, ADefinitionComesFromAFileIsChangedCopiedSavedAndDeleted)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    // Builds the number as the file holds it, four bytes with the lowest first: 40 becomes 28 00
    // 00 00 in hexadecimal.
    const auto int32 = [](int32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        return QByteArray(b, 4);
    };
    // A string is its length in bytes followed by the bytes, with no closing zero. "Kunden" takes
    // 4 + 6 = 10 bytes.
    const auto text = [&](const char* t) { return int32(int32_t(qstrlen(t))) + QByteArray(t); };
    const QString zim = tmp.file(QStringLiteral("Kunden.zim"));
    // The file consists of the head alone: 16 bytes of version text, the code 40, name, file name
    // and a final number, 48 bytes together. Loading has to accept it without any body after that.
    qktest::writeAll(zim, QByteArray("ZIM version 0002") + int32(40) + text("Kunden") + text("kunden.txt") + int32(0));
    const QString gespeichertDatei = tmp.file(QStringLiteral("Kunden neu.zim"));
    const int rc = starten([&](TfmMainFibu& main) {
        // Reads the definition into a new object on each call, so it shows the stored state at
        // that moment, and gives nullptr when no record has the code. Objects fetched earlier keep
        // their old values.
        const auto lies = [](int32_t code) {
            auto d = std::make_unique<TImport>();
            d->GetPB()->SetStatusFilter({4, 9});
            d->SetKeyCode(false, code);
            d->GetPB()->Get(5);
            return d->GetPB()->status() == 0 ? std::move(d) : nullptr;
        };
        const auto speichern = [] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
            QApplication::processEvents();
        };
        // Still null when inListe is made; neuInListe fills it later. That is why the lambda
        // captures it by reference.
        TFormCustomBrowse* liste = nullptr;
        // The open detail closed, the line with the text chosen in the list and the key pressed.
        const auto inListe = [&liste](const char* zeile, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            // An open detail is closed first so that detailForm() at the end is the window this
            // key opened. The result is null when the key opens no import detail, so callers that
            // need one assert it.
            if (liste->detailForm())
                liste->detailForm()->close();
            QApplication::processEvents();
            aktiv(liste);
            liste->RefreshData();
            liste->lvData->setCurrentItem(zeileMit(liste->lvData, QString::fromLatin1(zeile)));
            setzeFokus(liste->lvData);
            taste(k, m);
            return qobject_cast<TfmImportD*>(liste->detailForm());
        };
        auto* d = neuInListe<TfmImportD>(main, "miExtrasImportAllgemein", liste);
        ASSERT_NE(d, nullptr);
        ui.services.ExpectFileDialog(zim);
        druecke(d->nbAusDateiLaden);
        ASSERT_EQ(ui.services.Pending(), 0);
        // No F12 was pressed since the file was chosen, so finding code 40 here shows that loading
        // stores the definition by itself.
        std::unique_ptr<TImport> neu = lies(40);
        ASSERT_NE(neu, nullptr) << "stored with the file's head";
        EXPECT_EQ(neu->LBezeichnung().trimmed(), QStringLiteral("Kunden"));
        EXPECT_EQ(neu->LDateiname().trimmed(), QStringLiteral("kunden.txt"));
        seite(d, d->tsParameter);
        druecke(d->fParameter->nbParamHinzufuegen);
        setzeFokus(d->fParameter->edParamName);
        tippe(QStringLiteral("Jahr"));
        setzeFokus(d->fParameter->edParamWert);
        tippe(QStringLiteral("2024"));
        // This parameter is what the later steps look for: in the reopened window, in the written
        // file and in the copy's body.
        speichern();

        // Enter: the stored definition with its parameter, renamed
        d = inListe("Kunden", Qt::Key_Return);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->fParameter->lvParameter->topLevelItemCount(), 1);
        EXPECT_EQ(d->fParameter->lvParameter->topLevelItem(0)->text(0), QStringLiteral("Jahr"));
        EXPECT_EQ(d->fParameter->lvParameter->topLevelItem(0)->text(1), QStringLiteral("2024"));
        setzeFokus(d->edBezeichnung);
        tippe(QStringLiteral("Kunden neu"));
        // "In Datei speichern..." saves the change first, then writes the file
        ui.services.ExpectFileDialog(gespeichertDatei);
        druecke(d->nbInDateiSpeichern);
        ASSERT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(lies(40)->LBezeichnung().trimmed(), QStringLiteral("Kunden neu"));
        const QByteArray datei = qktest::readAll(gespeichertDatei);
        // The head is compared byte for byte with the new name, now ten bytes long, while code and
        // file name are unchanged. The body is only searched for its version text and the
        // parameter.
        EXPECT_TRUE(datei.startsWith(QByteArray("ZIM version 0002") + int32(40) + text("Kunden neu") + text("kunden.txt") + int32(0)));
        EXPECT_TRUE(datei.contains("Importversion 0001"));
        EXPECT_TRUE(datei.contains("paramNames.Strings"));
        EXPECT_TRUE(datei.contains("Jahr"));

        // Shift+Insert: a copy of the user's own under another code, with the model's body
        d = inListe("Kunden neu", Qt::Key_Insert, Qt::ShiftModifier);
        ASSERT_NE(d, nullptr);
        // The copy needs a code of its own, since 40 stays with the model. With 41 typed, lies can
        // read the two apart.
        setzeFokus(d->edCode);
        tippe(QStringLiteral("41"));
        setzeFokus(d->edBezeichnung);
        tippe(QStringLiteral("Kunden Kopie"));
        speichern();
        std::unique_ptr<TImport> kopie = lies(41);
        ASSERT_NE(kopie, nullptr);
        EXPECT_NE(kopie->fID, neu->fID);
        EXPECT_FALSE(kopie->fStandard);
        {
            // Writes the copy's body to memory, so it can be searched for the model's parameter
            // without a file dialog.
            QBuffer b;
            b.open(QIODevice::WriteOnly);
            ZIM::SaveAnyImportToStream(b, *kopie);
            EXPECT_TRUE(b.data().contains("Jahr")) << "the copy starts from the model's body";
        }
        ASSERT_NE(lies(40), nullptr) << "the model stays";

        // Del removes the copy after the question
        ui.services.ExpectMessage(QStringLiteral("Kunden Kopie"), mrYes);
        inListe("Kunden Kopie", Qt::Key_Delete);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        // The copy is gone and code 40 is still there, so the deletion hit the chosen line only.
        EXPECT_EQ(lies(41), nullptr);
        EXPECT_NE(lies(40), nullptr);
        liste->parentWidget()->close();
        QApplication::processEvents();
    });
    EXPECT_EQ(rc, 0);
}
