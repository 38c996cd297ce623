// The developer's table browser on a small database compiled from a test schema: paging with
// fewer and more records than a page holds, the field search, the index search and its fall-back
// scan, an edit saved by the record editor, removing all records only after the question, and the
// export file read back apart from the browser and imported again into the emptied table;
// enumeration texts and hints, times to the millisecond, and the editor's steps among records.

#include "app/devtools/QxrMainBrowser.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNamed.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/schema/DBUtils.h"
#include "base/utils/IniFiles.h"
#include "base/values/Values.h"
#include "tests/RecordingWait.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtGui/QEnterEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

const char* const Schema =
    "--\r\n"
    "CREATE DICTIONARY USING DataDir;\r\n"
    "CREATE TABLE Konto USING 'Konto.dat' (PRIMARY KEY (ID), ID AUTOINC(4), Kontonr INTEGER(4), Name CHAR(20),"
    " Notiz CHAR(40)) WITH INDEX (Kontonr: Kontonr UNIQUE MOD);\r\n"
    "CREATE TABLE Buchung USING 'Buchung.dat' (PRIMARY KEY (ID), ID AUTOINC(4), Konto_ID INTEGER(4), Text CHAR(30))"
    " WITH INDEX (Konto_ID: Konto_ID MOD);\r\n"
    "CREATE FOREIGN KEY BuchungKonto Buchung (Konto_ID) REFERENCES Konto AS n:1;\r\n"
    "CREATE TABLE Vorgang USING 'Vorgang.dat' (PRIMARY KEY (ID), ID AUTOINC(4), Art ENUMID, Stufe ENUMID, Zeit TIME,"
    " Text CHAR(20));\r\n"
    "SET ENUMID 100 Vorgang.Art = a1: 'Art 1', a2: 'Art 2', a3: 'Art 3', a4: 'Art 4', a5: 'Art 5', a6: 'Art 6',"
    " a7: 'Art 7', a8: 'Art 8', a9: 'Art 9', a10: 'Art 10', a11: 'Art 11', a12: 'Art 12', a13: 'Art 13',"
    " a14: 'Art 14', a15: 'Art 15', a16: 'Art 16', a17: 'Art 17', a18: 'Art 18', a19: 'Art 19', a20: 'Art 20',"
    " a21: 'Art 21', a22: 'Art 22', a23: 'Art 23';\r\n"
    "SET ENUMID 200 Vorgang.Stufe = s1: 'Entwurf', s2: 'Gebucht';\r\n";

class TabellenBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString res = tmp.path() + QStringLiteral("/res/");
        QDir().mkpath(res);
        module = res.toUtf8();
        qktest::writeAll(res + QStringLiteral("sqlBrowser"), QByteArray(Schema));
        dir = tmp.path() + QStringLiteral("/daten/");
        MakeDict(module.constData(), QStringLiteral("Browser"), dir);
        settings.iniFile = tmp.file(QStringLiteral("Bravell.ini"));
        settings.defaultDir = dir;
    }
    void TearDown() override
    {
        browser.reset();
        AbortAnyTransaction();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }

    // n accounts 1..n with the account number 1000 + i and the name "Konto i", through plain records.
    void Konten(int n, const QString& notiz = QString())
    {
        std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("Fuellen"), dir, 0));
        TNamedAccess na;
        na.SetDictionary(d.get());
        na.SetTable(d->GetTable(QStringLiteral("Konto")));
        TRecord* rec = na.GetDataRec();
        for (int i = 1; i <= n; ++i) {
            rec->ReInit();
            na.CreateValue(QStringLiteral("Kontonr"))->SetAsString(QString::number(1000 + i));
            na.CreateValue(QStringLiteral("Name"))->SetAsString(QStringLiteral("Konto %1").arg(i));
            na.CreateValue(QStringLiteral("Notiz"))->SetAsString(notiz);
            rec->GetPB()->Insert();
        }
    }

    // One record per entry, each a list of field and value text, through plain records.
    void Einfuegen(const QString& table, const QList<QList<std::pair<QString, QString>>>& records)
    {
        std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("Fuellen"), dir, 0));
        TNamedAccess na;
        na.SetDictionary(d.get());
        na.SetTable(d->GetTable(table));
        for (const auto& felder : records) {
            na.GetDataRec()->ReInit();
            for (const auto& [feld, wert] : felder)
                na.CreateValue(feld)->SetAsString(wert);
            na.GetDataRec()->GetPB()->Insert();
        }
    }

    // A process with its kind and stage (enumeration ids), its time and text, through plain records.
    void Vorgang(int art, int stufe, TDateTime zeit, const QString& text)
    {
        std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("Fuellen"), dir, 0));
        TNamedAccess na;
        na.SetDictionary(d.get());
        na.SetTable(d->GetTable(QStringLiteral("Vorgang")));
        na.GetDataRec()->ReInit();
        na.CreateValue(QStringLiteral("Art"))->SetAsString(QString::number(art));
        na.CreateValue(QStringLiteral("Stufe"))->SetAsString(QString::number(stufe));
        dynamic_cast<TValueTime&>(*na.CreateValue(QStringLiteral("Zeit"))).SetAsDateTime(zeit);
        na.CreateValue(QStringLiteral("Text"))->SetAsString(text);
        na.GetDataRec()->GetPB()->Insert();
    }

    // The stored time fields of the processes, as hour, minute, second and hundredth of the record bytes.
    QStringList Zeiten() const
    {
        std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("Lesen"), dir, 0));
        TNamedAccess na;
        na.SetDictionary(d.get());
        na.SetTable(d->GetTable(QStringLiteral("Vorgang")));
        TRecord* rec = na.GetDataRec();
        rec->GetPB()->InclStatusFilter({9});
        QStringList out;
        for (rec->GetPB()->First(); rec->GetPB()->status() == 0; rec->GetPB()->Next()) {
            const uint8_t* b = na.CreateValue(QStringLiteral("Zeit"))->GetBuffer(); // hundredths, seconds, minutes, hours
            out << QString::asprintf("%d.%d.%d.%d", b[3], b[2], b[1], b[0]);
        }
        return out;
    }

    // The table's rows by plain reads of a dictionary of its own, fields joined by "|".
    QStringList Zeilen(const QString& table, const QStringList& fields) const
    {
        std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("Lesen"), dir, 0));
        TNamedAccess na;
        na.SetDictionary(d.get());
        na.SetTable(d->GetTable(table));
        TRecord* rec = na.GetDataRec();
        rec->GetPB()->InclStatusFilter({9});
        QStringList out;
        for (rec->GetPB()->First(); rec->GetPB()->status() == 0; rec->GetPB()->Next()) {
            QStringList cols;
            for (const QString& f : fields)
                cols << na.CreateValue(f)->GetAsString().trimmed();
            out << cols.join(u'|');
        }
        return out;
    }

    void Oeffnen(const QString& table)
    {
        browser = std::make_unique<TfmQxrMainBrowser>(settings);
        browser->show();
        browser->edDatabaseDir->setText(dir);
        browser->nbOpenDict->click();
        ASSERT_NE(browser->Dictionary(), nullptr);
        browser->OpenTable(table);
        ASSERT_NE(browser->Record(), nullptr);
    }

    // The first cell (ID) of every row shown.
    QStringList Ids() const
    {
        QStringList out;
        for (int i = 0; i < browser->lvDaten->topLevelItemCount(); ++i)
            out << browser->lvDaten->topLevelItem(i)->text(0).trimmed();
        return out;
    }
    static QStringList Bereich(int von, int bis)
    {
        QStringList out;
        for (int i = von; i <= bis; ++i)
            out << QString::number(i);
        return out;
    }
    int Spalte(const QString& name) const
    {
        for (int i = 0; i < browser->lvDaten->columnCount(); ++i)
            if (browser->lvDaten->headerItem()->text(i) == name)
                return i;
        return -1;
    }

    qktest::TempFolder tmp;
    QByteArray module;
    QString dir;
    TQxrBrowserSettings settings;
    TScriptedUiScope ui;
    std::unique_ptr<TfmQxrMainBrowser> browser;
};

TEST_F(TabellenBrowser, OpensTheDictionaryOfAFolderAndListsItsTables)
{
    browser = std::make_unique<TfmQxrMainBrowser>(settings);
    browser->show();
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Qxr - bTrieve bRowser V0.19ß"));
    EXPECT_EQ(browser->edDatabaseDir->text(), dir) << "no folder kept yet: the data folder";
    EXPECT_FALSE(browser->nbCloseDict->isEnabled());
    EXPECT_FALSE(browser->nbFirst->isEnabled());

    browser->edDatabaseDir->setText(tmp.path() + QStringLiteral("/res/"));
    ui.services.ExpectMessage(QStringLiteral("File not found: ") + tmp.path() + QStringLiteral("/res/field.ddf"), mrOk);
    browser->nbOpenDict->click();
    EXPECT_EQ(browser->Dictionary(), nullptr);
    EXPECT_TRUE(browser->nbOpenDict->isEnabled());

    browser->edDatabaseDir->setText(dir);
    browser->nbOpenDict->click();
    ASSERT_NE(browser->Dictionary(), nullptr);
    QStringList tabellen;
    for (int i = 0; i < browser->lbAllTables->count(); ++i)
        tabellen << browser->lbAllTables->item(i)->text();
    EXPECT_TRUE(tabellen.contains(QStringLiteral("Konto")));
    EXPECT_TRUE(tabellen.contains(QStringLiteral("Buchung")));
    EXPECT_FALSE(browser->nbOpenDict->isEnabled());
    EXPECT_FALSE(browser->edDatabaseDir->isEnabled());
    EXPECT_TRUE(browser->nbCloseDict->isEnabled());

    browser->OpenTable(QStringLiteral("Konto"));
    EXPECT_TRUE(browser->nbFirst->isEnabled());
    EXPECT_EQ(browser->cbIndices->count(), 2);
    EXPECT_TRUE(browser->cbIndices->itemText(1).startsWith(QStringLiteral("01 Kontonr")));
    EXPECT_GE(Spalte(QStringLiteral("Kontonr")), 0);

    // Closing the window closes the dictionary and keeps the folder for the next time.
    browser->close();
    browser.release(); // deletes itself on close
    TIniFile ini(settings.iniFile);
    EXPECT_EQ(ini.ReadString(QStringLiteral("QxrBrowser"), QStringLiteral("Directory"), QString()), dir);
    ASSERT_FALSE(Dictionaries()->GetDictByName(QStringLiteral("DontKnow")));
}

TEST_F(TabellenBrowser, AFewRecordsFitOnOnePage)
{
    Konten(12);
    Oeffnen(QStringLiteral("Konto"));
    EXPECT_EQ(Ids(), Bereich(1, 12));
    for (QPushButton* b : {browser->nbNext, browser->nbPlusEins, browser->nbLast, browser->nbPrev, browser->nbFirst, browser->nbUpdate}) {
        b->click();
        EXPECT_EQ(Ids(), Bereich(1, 12)) << b->text().toStdString();
    }
}

TEST_F(TabellenBrowser, PagesThroughMoreRecordsThanAPageHolds)
{
    Konten(70);
    Oeffnen(QStringLiteral("Konto"));
    EXPECT_EQ(Ids(), Bereich(1, 29));
    browser->nbNext->click();
    EXPECT_EQ(Ids(), Bereich(11, 39));
    browser->nbNext->click();
    EXPECT_EQ(Ids(), Bereich(21, 49));
    browser->nbPrev->click();
    EXPECT_EQ(Ids(), Bereich(11, 39));
    browser->nbPlusEins->click();
    EXPECT_EQ(Ids(), Bereich(12, 40));
    browser->nbPrev->click();
    EXPECT_EQ(Ids(), Bereich(2, 30));
    browser->nbPrev->click();
    EXPECT_EQ(Ids(), Bereich(1, 29)) << "no further back than the first record";
    browser->nbLast->click();
    EXPECT_EQ(Ids(), Bereich(42, 70));
    browser->nbPlusEins->click();
    EXPECT_EQ(Ids(), Bereich(42, 70)) << "+1 at the end changes nothing";
    browser->nbFirst->click();
    EXPECT_EQ(Ids(), Bereich(1, 29));

    // Another index: the page follows the account numbers, starting at the selected row.
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(4));
    browser->cbIndices->setCurrentIndex(1);
    browser->IndexChanged(1);
    EXPECT_EQ(browser->KeyNo(), 1);
    EXPECT_EQ(Ids(), Bereich(5, 33));
}

TEST_F(TabellenBrowser, SearchFindsTheFieldByPrefixOrContainmentAndTheValueByIndexOrScan)
{
    Konten(60);
    Oeffnen(QStringLiteral("Konto"));

    // "konto": the field whose name starts so, any case; by its index straight to the record.
    browser->edFeldName->setText(QStringLiteral("konto"));
    browser->edFeldInhalt->setText(QStringLiteral("1045"));
    browser->sbsearch->click();
    EXPECT_EQ(browser->edFeldName->text(), QStringLiteral("Kontonr"));
    EXPECT_EQ(browser->KeyNo(), 1);
    EXPECT_EQ(browser->cbIndices->currentIndex(), 1);
    ASSERT_FALSE(Ids().isEmpty());
    EXPECT_EQ(Ids().first(), QStringLiteral("45"));

    // "ontonr": contained in the name, case as typed.
    browser->edFeldName->setText(QStringLiteral("ontonr"));
    browser->cbUseIndex->setChecked(false);
    browser->edFeldInhalt->setText(QStringLiteral("1050"));
    browser->sbsearch->click();
    EXPECT_EQ(browser->edFeldName->text(), QStringLiteral("Kontonr"));
    ASSERT_FALSE(Ids().isEmpty());
    EXPECT_EQ(Ids().first(), QStringLiteral("50")) << "the ordinal scan compares the numbers";

    // "Name" starts no index: the scan finds the text inside the value, any case.
    browser->nbFirst->click();
    browser->cbUseIndex->setChecked(true);
    browser->cbIndices->setCurrentIndex(0);
    browser->IndexChanged(0);
    browser->edFeldName->setText(QStringLiteral("name"));
    browser->edFeldInhalt->setText(QStringLiteral("nto 3"));
    browser->sbsearch->click();
    EXPECT_EQ(browser->KeyNo(), 0);
    ASSERT_FALSE(Ids().isEmpty());
    EXPECT_EQ(Ids().first(), QStringLiteral("3"));
    browser->sbsearch->click();
    EXPECT_EQ(Ids().first(), QStringLiteral("30")) << "search next goes on after row 0";

    // No match: the page stays where it was. The scan runs under the wait window, stopped again.
    browser->edFeldInhalt->setText(QStringLiteral("gibt es nicht"));
    {
        qktest::RecordingWait warten;
        ui.services.ExpectMessage(QStringLiteral("EOF"), mrOk);
        browser->sbsearch->click();
        EXPECT_EQ(warten.titel, QStringList {QStringLiteral("Bitte Warten...")});
        EXPECT_EQ(warten.laufend, 0);
    }
    EXPECT_EQ(Ids().first(), QStringLiteral("30"));
    // The search by index needs no wait window.
    {
        qktest::RecordingWait warten;
        browser->edFeldName->setText(QStringLiteral("Kontonr"));
        browser->edFeldInhalt->setText(QStringLiteral("1010"));
        browser->sbsearch->click();
        EXPECT_TRUE(warten.titel.isEmpty());
        EXPECT_EQ(Ids().first(), QStringLiteral("10"));
    }

    browser->edFeldName->setText(QStringLiteral("Xyz"));
    ui.services.ExpectMessage(QStringLiteral("Look at your Fieldname!"), mrOk);
    browser->sbsearch->click();
    EXPECT_EQ(browser->edFeldName->text(), QStringLiteral("Xyz"));
}

TEST_F(TabellenBrowser, TheEditorSavesTheChangedFieldsAndOpensTheReferencedRecord)
{
    Konten(5);
    Einfuegen(QStringLiteral("Buchung"), {{{QStringLiteral("Konto_ID"), QStringLiteral("4")}, {QStringLiteral("Text"), QStringLiteral("Miete")}}});
    Oeffnen(QStringLiteral("Konto"));
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(2));
    ui.services.ExpectModal(QStringLiteral("fmTheEditor"), [](TFormBase* f) {
        auto* e = static_cast<TfmTheEditor*>(f);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Konto"));
        ASSERT_NE(e->EditOf(QStringLiteral("Name")), nullptr);
        EXPECT_EQ(e->EditOf(QStringLiteral("Name"))->text(), QStringLiteral("Konto 3"));
        EXPECT_EQ(e->RelationButtonOf(QStringLiteral("Name")), nullptr);
        EXPECT_FALSE(e->btDelete->isEnabled());
        e->EditOf(QStringLiteral("Name"))->setText(QStringLiteral("Bank Österreich"));
        e->btOK->click();
    });
    browser->EditRecord();
    EXPECT_EQ(Zeilen(QStringLiteral("Konto"), {QStringLiteral("ID"), QStringLiteral("Name")}).at(2),
              QStringLiteral("3|Bank Österreich"));
    EXPECT_EQ(browser->lvDaten->topLevelItem(2)->text(Spalte(QStringLiteral("Name"))).trimmed(), QStringLiteral("Bank Österreich"));

    // Cancel keeps the record as it was.
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(0));
    ui.services.ExpectModal(QStringLiteral("fmTheEditor"), [](TFormBase* f) {
        auto* e = static_cast<TfmTheEditor*>(f);
        e->EditOf(QStringLiteral("Name"))->setText(QStringLiteral("verworfen"));
        e->btCancel->click();
    });
    browser->EditRecord();
    EXPECT_EQ(Zeilen(QStringLiteral("Konto"), {QStringLiteral("Name")}).at(0), QStringLiteral("Konto 1"));

    // The posting's account field refers to the account table: "..." opens account 4 one level deeper.
    browser->OpenTable(QStringLiteral("Buchung"));
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(0));
    int ebeneInnen = 0;
    ui.services.ExpectModal(QStringLiteral("fmTheEditor"), [&](TFormBase* f) {
        auto* e = static_cast<TfmTheEditor*>(f);
        QPushButton* b = e->RelationButtonOf(QStringLiteral("Konto_ID"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QStringLiteral("..."));
        ui.services.ExpectModal(QStringLiteral("fmTheEditor"), [&](TFormBase* g) {
            auto* k = static_cast<TfmTheEditor*>(g);
            EXPECT_EQ(k->windowTitle(), QStringLiteral("Konto"));
            EXPECT_EQ(k->EditOf(QStringLiteral("Name"))->text(), QStringLiteral("Konto 4"));
            ebeneInnen = browser->EditorLevel();
            k->btCancel->click();
        });
        b->click();
        EXPECT_EQ(browser->EditorLevel(), 1);
        e->btCancel->click();
    });
    browser->EditRecord();
    EXPECT_EQ(ebeneInnen, 2);

    EXPECT_EQ(TfmQxrMainBrowser::RelationLines(browser->Dictionary()->GetTable(QStringLiteral("Konto"))),
              QStringList {QStringLiteral("- BuchungKonto: Buchung(Konto_ID) = Konto(ID)")});
    EXPECT_EQ(TfmQxrMainBrowser::RelationLines(browser->Dictionary()->GetTable(QStringLiteral("Buchung"))),
              QStringList {QStringLiteral("BuchungKonto: Buchung(Konto_ID) = Konto(ID)")});
}

TEST_F(TabellenBrowser, InsertAndRemoveKeepTheSelectionInPlace)
{
    Konten(3);
    Oeffnen(QStringLiteral("Konto"));
    browser->NewRecord();
    EXPECT_EQ(Ids(), Bereich(1, 4));
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(3));
    browser->RemoveRecord();
    EXPECT_EQ(Ids(), Bereich(1, 3));
    EXPECT_EQ(browser->lvDaten->indexOfTopLevelItem(browser->lvDaten->currentItem()), 2) << "the row before the removed last";
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(0));
    browser->RemoveRecord();
    EXPECT_EQ(Ids(), (QStringList {QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(browser->lvDaten->indexOfTopLevelItem(browser->lvDaten->currentItem()), 0);
    // The lock probe gives the lock back: another user still locks the record.
    browser->LockInfo();
    // Another user: the engine's files and locks belong to its client.
    const TClientID ich = MkDBEngine()->fClientID;
    MkDBEngine()->fClientID.noID = int16_t(ich.noID + 4242);
    int16_t status = -1;
    {
        std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("Sperre"), dir, 0));
        TNamedAccess na;
        na.SetDictionary(d.get());
        na.SetTable(d->GetTable(QStringLiteral("Konto")));
        TRecord* rec = na.GetDataRec();
        rec->GetPB()->SetStatusFilter({84, 85});
        na.CreateValue(QStringLiteral("ID"))->SetAsString(QStringLiteral("2"));
        rec->GetPB()->SetKeyNo(0);
        rec->ExtractToKeyBuffer(0, rec->GetPB()->keyBuffer());
        rec->GetPB()->Get(405);
        status = rec->GetPB()->status();
        if (status == 0)
            rec->GetPB()->Unlock();
        na.ReleaseDataRec();
    }
    MkDBEngine()->fClientID = ich;
    EXPECT_EQ(status, 0) << "the probe gave its lock back";
}

TEST_F(TabellenBrowser, ExportWritesTabSeparatedAnsiTextThatImportsIntoTheEmptiedTable)
{
    Konten(35, QStringLiteral("Zeile eins\r\nZeile zwei €"));
    const QStringList felder {QStringLiteral("ID"), QStringLiteral("Kontonr"), QStringLiteral("Name"), QStringLiteral("Notiz")};
    Oeffnen(QStringLiteral("Konto"));
    // a gap in the IDs, which the import must keep
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(6));
    browser->RemoveRecord();
    const QStringList vorher = Zeilen(QStringLiteral("Konto"), felder);
    ASSERT_EQ(vorher.size(), 34);
    ASSERT_FALSE(vorher.join(u' ').contains(QStringLiteral("|1007|")));
    const QString datei = dir + QStringLiteral("exp.txt");
    browser->cbUseIndex->setChecked(false);
    ui.services.ExpectFileDialog(datei);
    browser->Export();

    // Read apart: Python decodes Windows-1252 and splits the CR LF lines and the tabs.
    QProcess py;
    py.start(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys\n"
                             "t = open(sys.argv[1], 'rb').read().decode('cp1252')\n"
                             "lines = t.split('\\r\\n')\n"
                             "assert lines[-1] == '', 'ends with CR LF'\n"
                             "assert '\\n' not in ''.join(lines), 'no bare line feed'\n"
                             "for l in lines[:-1]:\n"
                             "    print('|'.join(p.strip() for p in l.split('\\t')))\n"),
              datei});
    ASSERT_TRUE(py.waitForFinished(30000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    QStringList gelesen = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(gelesen.isEmpty());
    EXPECT_EQ(gelesen.takeFirst(), QStringLiteral("Überschrift"));
    QStringList erwartet = vorher;
    for (QString& z : erwartet)
        z.replace(QStringLiteral("\r\n"), QStringLiteral("<CRLF>"));
    EXPECT_EQ(gelesen, erwartet);
    EXPECT_TRUE(qktest::readAll(datei).contains("\x80")) << "the euro sign in Windows-1252";

    // Removing all records asks first; "No" keeps them.
    ui.services.ExpectMessage(QStringLiteral("Alle Datensätze der Tabelle \"Konto\" löschen?"), mrNo);
    browser->RemoveAll();
    EXPECT_EQ(Zeilen(QStringLiteral("Konto"), {QStringLiteral("ID")}).size(), 34);
    ui.services.ExpectMessage(QStringLiteral("Alle Datensätze der Tabelle \"Konto\" löschen?"), mrYes);
    browser->RemoveAll();
    EXPECT_TRUE(Zeilen(QStringLiteral("Konto"), {QStringLiteral("ID")}).isEmpty());
    EXPECT_TRUE(Ids().isEmpty());

    ui.services.ExpectFileDialog(datei);
    browser->Import();
    EXPECT_EQ(Zeilen(QStringLiteral("Konto"), felder), vorher) << "the same IDs and values";
    EXPECT_EQ(Ids().size(), 29);
}

TEST_F(TabellenBrowser, AnImportThatFailsLeavesTheTableAsItWas)
{
    Konten(2);
    Oeffnen(QStringLiteral("Konto"));
    // The second line repeats the account number of the first: the unique index refuses it.
    const QString datei = tmp.file(QStringLiteral("kaputt.txt"));
    qktest::writeAll(datei, "Kopf\r\n10\t5000\tNeu\r\n11\t5000\tDoppelt\r\n");
    ui.services.ExpectFileDialog(datei);
    EXPECT_ANY_THROW(browser->Import());
    EXPECT_EQ(Zeilen(QStringLiteral("Konto"), {QStringLiteral("ID")}), (QStringList {QStringLiteral("1"), QStringLiteral("2")}));

    // An import line with fewer parts than fields: the missing text fields are blank.
    qktest::writeAll(datei, "Kopf\r\n20\t6000\r\n");
    ui.services.ExpectFileDialog(datei);
    browser->Import();
    EXPECT_EQ(Zeilen(QStringLiteral("Konto"), {QStringLiteral("ID"), QStringLiteral("Kontonr"), QStringLiteral("Name")}).last(),
              QStringLiteral("20|6000|"));
}

TEST_F(TabellenBrowser, AnEnumerationFieldShowsItsTextAndTheEditorsHintListsTheEntries)
{
    Vorgang(100, 201, TDateTime::EncodeTime(8, 0, 0, 0), QStringLiteral("erste"));
    Vorgang(122, 200, TDateTime::EncodeTime(9, 0, 0, 0), QStringLiteral("letzte Art"));
    Vorgang(150, 0, TDateTime::EncodeTime(10, 0, 0, 0), QStringLiteral("ohne Eintrag"));
    Oeffnen(QStringLiteral("Vorgang"));
    ASSERT_EQ(Ids(), Bereich(1, 3));
    const int art = Spalte(QStringLiteral("Art")), stufe = Spalte(QStringLiteral("Stufe"));
    QStringList zellen;
    for (int i = 0; i < 3; ++i)
        zellen << browser->lvDaten->topLevelItem(i)->text(art).trimmed() + u'|' + browser->lvDaten->topLevelItem(i)->text(stufe).trimmed();
    // The entries are numbered from the base in the order the schema lists them; a value without one shows as it is.
    EXPECT_EQ(zellen, (QStringList {QStringLiteral("Art 1|Gebucht"), QStringLiteral("Art 23|Entwurf"), QStringLiteral("150|0")}));

    // 23 kinds: the hint names the field, lists the first 21 as "id=text" and ends with "...";
    // the two stages follow their own base only.
    QStringList arten {QStringLiteral("Art")};
    for (int i = 1; i <= 21; ++i)
        arten << QStringLiteral("%1=Art %2").arg(99 + i).arg(i);
    arten << QStringLiteral("...");
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(0));
    ui.services.ExpectModal(QStringLiteral("fmTheEditor"), [&](TFormBase* f) {
        auto* e = static_cast<TfmTheEditor*>(f);
        EXPECT_EQ(e->EditOf(QStringLiteral("Art"))->toolTip().split(u'\n'), arten);
        EXPECT_EQ(e->EditOf(QStringLiteral("Stufe"))->toolTip(), QStringLiteral("Stufe\n200=Entwurf\n201=Gebucht"));
        EXPECT_EQ(e->EditOf(QStringLiteral("Text"))->toolTip(), QStringLiteral("Text"));
        EXPECT_EQ(e->EditOf(QStringLiteral("Art"))->text(), QStringLiteral("100")) << "the editor edits the value";
        // The memo beside the fields shows the hint of the focused one.
        e->activateWindow();
        e->EditOf(QStringLiteral("Stufe"))->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(e->meHint->toPlainText(), QStringLiteral("Stufe\n200=Entwurf\n201=Gebucht"));
        e->btCancel->click();
    });
    browser->EditRecord();
}

TEST_F(TabellenBrowser, TimesTravelToTheMillisecondThroughExportAndImport)
{
    // 13:45:07.12 and a time just before midnight; the engine keeps hundredths.
    Vorgang(100, 200, TDateTime::EncodeTime(13, 45, 7, 120), QStringLiteral("Mittag"));
    Vorgang(101, 200, TDateTime::EncodeTime(23, 59, 59, 990), QStringLiteral("Mitternacht"));
    const QStringList vorher = Zeiten();
    ASSERT_EQ(vorher, (QStringList {QStringLiteral("13.45.7.12"), QStringLiteral("23.59.59.99")}));
    Oeffnen(QStringLiteral("Vorgang"));
    const QString datei = dir + QStringLiteral("exp.txt");
    browser->cbUseIndex->setChecked(false);
    ui.services.ExpectFileDialog(datei);
    browser->Export();
    const QList<QByteArray> zeilen = qktest::readAll(datei).split('\n');
    ASSERT_GE(zeilen.size(), 3);
    EXPECT_EQ(zeilen[1].split('\t').value(3), QByteArray("13:45:07,120"));
    EXPECT_EQ(zeilen[2].split('\t').value(3), QByteArray("23:59:59,990"));

    ui.services.ExpectMessage(QStringLiteral("Alle Datensätze der Tabelle \"Vorgang\" löschen?"), mrYes);
    browser->RemoveAll();
    ASSERT_TRUE(Zeiten().isEmpty());
    ui.services.ExpectFileDialog(datei);
    browser->Import();
    EXPECT_EQ(Zeiten(), vorher);

    // Fewer digits of the milliseconds count from the left; an impossible time refuses the whole file.
    const QString hand = tmp.file(QStringLiteral("zeiten.txt"));
    qktest::writeAll(hand, "Kopf\r\n10\t100\t200\t08:05:00,5\tkurz\r\n");
    ui.services.ExpectFileDialog(hand);
    browser->Import();
    EXPECT_EQ(Zeiten().last(), QStringLiteral("8.5.0.50"));
    qktest::writeAll(hand, "Kopf\r\n11\t100\t200\t07:00:00,000\tgut\r\n12\t100\t200\t24:00:00,000\tkaputt\r\n");
    ui.services.ExpectFileDialog(hand);
    EXPECT_ANY_THROW(browser->Import());
    EXPECT_EQ(Zeiten().size(), 3) << "neither line of the refused file";
}

TEST_F(TabellenBrowser, TheEditorSavesBeforeItMovesToThePreviousOrNextRecord)
{
    Konten(5);
    Oeffnen(QStringLiteral("Konto"));
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(2));
    QStringList gezeigt;
    bool vorEnde = true, nachEnde = true, zurueckWieder = false;
    ui.services.ExpectModal(QStringLiteral("fmTheEditor"), [&](TFormBase* f) {
        auto* e = static_cast<TfmTheEditor*>(f);
        QLineEdit* name = e->EditOf(QStringLiteral("Name"));
        e->EditOf(QStringLiteral("Name"))->setText(QStringLiteral("Drei geändert"));
        e->sbNext->click();
        gezeigt << name->text();
        e->sbNext->click();
        gezeigt << name->text();
        name->setText(QStringLiteral("Fünf geändert"));
        e->sbNext->click(); // past the end: stays on the last record
        gezeigt << name->text();
        vorEnde = e->sbNext->isEnabled();
        e->sbPrev->click();
        gezeigt << name->text();
        zurueckWieder = e->sbNext->isEnabled();
        e->sbPrev->click();
        e->sbPrev->click();
        e->sbPrev->click();
        e->sbPrev->click(); // before the first
        gezeigt << name->text();
        nachEnde = e->sbPrev->isEnabled();
        name->setText(QStringLiteral("verworfen"));
        e->btCancel->click();
    });
    browser->EditRecord();
    EXPECT_EQ(gezeigt, (QStringList {QStringLiteral("Konto 4"), QStringLiteral("Konto 5"), QStringLiteral("Fünf geändert"),
                                     QStringLiteral("Konto 4"), QStringLiteral("Konto 1")}));
    EXPECT_FALSE(vorEnde);
    EXPECT_TRUE(zurueckWieder);
    EXPECT_FALSE(nachEnde);
    EXPECT_EQ(Zeilen(QStringLiteral("Konto"), {QStringLiteral("ID"), QStringLiteral("Name")}),
              (QStringList {QStringLiteral("1|Konto 1"), QStringLiteral("2|Konto 2"), QStringLiteral("3|Drei geändert"),
                            QStringLiteral("4|Konto 4"), QStringLiteral("5|Fünf geändert")}))
        << "each record saved before the move, the last input cancelled";
    EXPECT_EQ(browser->lvDaten->topLevelItem(2)->text(Spalte(QStringLiteral("Name"))).trimmed(), QStringLiteral("Drei geändert"));

    // In the order of the account-number index: a sixth account numbered before all others comes
    // first, and its next record is account 1, where the ID order has none.
    Einfuegen(QStringLiteral("Konto"), {{{QStringLiteral("Kontonr"), QStringLiteral("1000")}, {QStringLiteral("Name"), QStringLiteral("Konto 0")}}});
    browser->cbIndices->setCurrentIndex(1);
    browser->IndexChanged(1);
    ASSERT_EQ(browser->KeyNo(), 1);
    browser->nbFirst->click();
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(0));
    QString kontonr;
    ui.services.ExpectModal(QStringLiteral("fmTheEditor"), [&](TFormBase* f) {
        auto* e = static_cast<TfmTheEditor*>(f);
        kontonr = e->EditOf(QStringLiteral("Kontonr"))->text();
        e->sbNext->click();
        kontonr += u'>' + e->EditOf(QStringLiteral("Kontonr"))->text();
        e->btCancel->click();
    });
    browser->EditRecord();
    EXPECT_EQ(kontonr, QStringLiteral("1000>1001"));
}

TEST_F(TabellenBrowser, AmongEqualKeysTheEditorStepsFromTheRecordItShows)
{
    // Four postings, three of them on account 4: in the account index they keep their insertion order.
    Konten(4);
    const auto buchung = [](const char* konto, const char* text) {
        return QList<std::pair<QString, QString>> {{QStringLiteral("Konto_ID"), QString::fromUtf8(konto)},
                                                   {QStringLiteral("Text"), QString::fromUtf8(text)}};
    };
    Einfuegen(QStringLiteral("Buchung"), {buchung("4", "erste"), buchung("2", "andere"), buchung("4", "zweite"), buchung("4", "dritte")});
    Oeffnen(QStringLiteral("Buchung"));
    browser->cbIndices->setCurrentIndex(1);
    browser->IndexChanged(1);
    browser->nbFirst->click();
    ASSERT_EQ(Ids(), (QStringList {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(2));
    QStringList gezeigt;
    ui.services.ExpectModal(QStringLiteral("fmTheEditor"), [&](TFormBase* f) {
        auto* e = static_cast<TfmTheEditor*>(f);
        QLineEdit* text = e->EditOf(QStringLiteral("Text"));
        gezeigt << text->text();
        text->setText(QStringLiteral("zweite geändert"));
        e->sbNext->click();
        gezeigt << text->text();
        e->sbNext->click(); // the end of the index: the last one stays
        gezeigt << text->text();
        e->sbPrev->click();
        gezeigt << text->text();
        e->sbPrev->click();
        gezeigt << text->text();
        e->btCancel->click();
    });
    browser->EditRecord();
    EXPECT_EQ(gezeigt, (QStringList {QStringLiteral("zweite"), QStringLiteral("dritte"), QStringLiteral("dritte"),
                                     QStringLiteral("zweite geändert"), QStringLiteral("erste")}));
    EXPECT_EQ(Zeilen(QStringLiteral("Buchung"), {QStringLiteral("ID"), QStringLiteral("Text")}).at(2), QStringLiteral("3|zweite geändert"));

    // Removing the third row removes that posting, not the first one of its account.
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(2));
    browser->RemoveRecord();
    EXPECT_EQ(Zeilen(QStringLiteral("Buchung"), {QStringLiteral("ID")}),
              (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
}

TEST_F(TabellenBrowser, PagingAmongEqualKeysGoesOnFromTheRecordsShown)
{
    // 31 postings on one account: in the account index they all have the same key.
    Konten(4);
    QList<QList<std::pair<QString, QString>>> buchungen;
    for (int i = 1; i <= 31; ++i)
        buchungen << QList<std::pair<QString, QString>> {{QStringLiteral("Konto_ID"), QStringLiteral("4")},
                                                         {QStringLiteral("Text"), QStringLiteral("Nr %1").arg(i)}};
    Einfuegen(QStringLiteral("Buchung"), buchungen);
    Oeffnen(QStringLiteral("Buchung"));
    browser->cbIndices->setCurrentIndex(1);
    browser->IndexChanged(1);
    browser->nbFirst->click();
    ASSERT_EQ(Ids(), Bereich(1, 29));
    browser->nbPlusEins->click();
    EXPECT_EQ(Ids(), Bereich(2, 30)) << "one row on from the last one shown";
    browser->nbUpdate->click();
    EXPECT_EQ(Ids(), Bereich(2, 30)) << "the page read again from its first row";
    browser->nbPrev->click();
    EXPECT_EQ(Ids(), Bereich(1, 29)) << "back to the table's start";
    browser->nbNext->click();
    EXPECT_EQ(Ids(), Bereich(11, 31));
    // Another index keeps the selected record.
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(9));
    browser->cbIndices->setCurrentIndex(0);
    browser->IndexChanged(0);
    EXPECT_EQ(Ids(), Bereich(20, 31));
}

// The editors' tool-tips (a field's name and its enumeration's entries) show at once, not again
// after the usual delay, and the next control's follows 50 ms after; a window outside the
// browser keeps the usual tool-tips.
TEST_F(TabellenBrowser, TheEditorsToolTipsShowAtOnceAndTheNextOneAfterAShortPause)
{
    Vorgang(100, 201, TDateTime::EncodeTime(8, 0, 0, 0), QStringLiteral("erste"));
    Oeffnen(QStringLiteral("Vorgang"));
    browser->lvDaten->setCurrentItem(browser->lvDaten->topLevelItem(0));
    QLineEdit fremd;
    fremd.setToolTip(QStringLiteral("anderswo"));
    fremd.show();
    const auto betreten = [](QWidget* w) {
        QEnterEvent e(QPointF(2, 2), w->mapTo(w->window(), QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
        return QApplication::sendEvent(w, &e);
    };
    const auto verlassen = [](QWidget* w) {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    };
    const auto verborgen = [] {
        for (int i = 0; i < 50 && QToolTip::isVisible(); ++i)
            QTest::qWait(20);
        return !QToolTip::isVisible();
    };
    ui.services.ExpectModal(QStringLiteral("fmTheEditor"), [&](TFormBase* f) {
        auto* e = static_cast<TfmTheEditor*>(f);
        QLineEdit* art = e->EditOf(QStringLiteral("Art"));
        QLineEdit* stufe = e->EditOf(QStringLiteral("Stufe"));
        ASSERT_TRUE(verborgen());
        betreten(art);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), art->toolTip());
        // The usual delayed tool-tip event is taken, so the tip is not shown a second time.
        QHelpEvent hilfe(QEvent::ToolTip, QPoint(2, 2), art->mapToGlobal(QPoint(2, 2)));
        EXPECT_TRUE(QApplication::sendEvent(art, &hilfe));
        verlassen(art);
        // Straight to the next field: its tip follows after the short pause, not at once.
        betreten(stufe);
        EXPECT_NE(QToolTip::isVisible() ? QToolTip::text() : QString(), stufe->toolTip());
        QTest::qWait(150);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), stufe->toolTip());
        // Leaving before the pause is over shows nothing.
        verlassen(stufe);
        ASSERT_TRUE(verborgen());
        betreten(art);
        verlassen(art);
        QTest::qWait(150);
        EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text() == art->toolTip());
        // After a longer pause the next tip comes at once again.
        QTest::qWait(600);
        betreten(stufe);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), stufe->toolTip());
        verlassen(stufe);
        ASSERT_TRUE(verborgen());
        // Outside the browser: nothing at once, the usual tool-tip event is left to the window.
        betreten(&fremd);
        EXPECT_FALSE(QToolTip::isVisible());
        QHelpEvent fremdeHilfe(QEvent::ToolTip, QPoint(2, 2), fremd.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&fremd, &fremdeHilfe);
        EXPECT_EQ(QToolTip::text(), QStringLiteral("anderswo"));
        QToolTip::hideText();
        e->btCancel->click();
    });
    browser->EditRecord();
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The browser is a window of its own (the desktop gives it a task-bar button), not one that
// stands over its owner; it ends with its owner.
TEST_F(TabellenBrowser, TheBrowserIsAWindowOfItsOwnAndEndsWithItsOwner)
{
    auto* owner = new QWidget;
    owner->show();
    QPointer<TfmQxrMainBrowser> b = new TfmQxrMainBrowser(settings, owner);
    b->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b));
    EXPECT_TRUE(b->isWindow());
    EXPECT_EQ(b->parentWidget(), nullptr);
    ASSERT_NE(b->windowHandle(), nullptr);
    EXPECT_EQ(b->windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(b->windowType(), Qt::Window);
    delete owner;
    EXPECT_TRUE(b.isNull());
}

} // namespace
