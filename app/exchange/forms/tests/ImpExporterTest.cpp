// The import/export dialog as a user works it: a configuration and a format list on disk, the
// file typed in, the mode chosen and Start pressed; the log window shows the engine's messages.

#include "app/exchange/forms/FImpExporter.h"
#include "app/exchange/forms/FImpExportFormatEditor.h"
#include "app/exchange/engine/XMLImport.h"

#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpConfig.h"
#include "app/exchange/tests/KonfigBau.h"
#include "app/exchange/tests/ProgrammFormate.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/LogUtils.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/services/ListenIDs.h"
#include "platform/WaitIndicator.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// Works the import/export dialog, its format browse and the format editor through queued modal
// drivers, against configuration and format files in a temporary folder and a test client's
// database. A test queues what is to open next and then presses the key that opens it; afterwards
// it checks the written files, the stored records and the log. ProgrammFormatliste builds on the
// ImpExporter fixture and adds the format list of the program folder, for which it swaps the
// global system info and message sink. Configurations and formats are registered globally while in
// use, so both tear-downs check that nothing stays behind.
std::unique_ptr<TBaseImpExpFormat> Format(const QString& ie, const QString& name, const QStringList& columns)
{
    auto f = std::make_unique<TBaseImpExpFormat>(ie);
    f->FormatName = name;
    for (const QString& c : columns)
        f->AddColumn(c);
    return f;
}

// Writes a configuration with two kinds before each test and gives the tests the helpers to open
// the dialog. konfig, konfig2 and formate are read at the moment Dialog is called, so a test
// changes them before that call to get another situation.
class ImpExporter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cost centres "KST" with their closing date, cost types "KA".
        TImpExporterConfig c;
        // Both kinds get the same two fields, and the order of the pairs fixes the positions in
        // TableConfig: 0 is "KST", 1 is "KA".
        for (const auto& [kind, tabelle] : {std::pair {"KST", "Kostenstelle"}, std::pair {"KA", "Kostenart"}}) {
            TImpExporterTableConfig* t = Table(c, QString::fromLatin1(kind), QString::fromLatin1(tabelle));
            Field(*t, QStringLiteral("Code"), ieftData, true);
            Field(*t, QStringLiteral("Bezeichnung"), ieftData);
        }
        // Only the cost centres get a date column. It is the one column of the set-up whose text
        // can fail to convert, which the import test uses to have a line refused.
        Field(*c.TableConfig[0], QStringLiteral("Abschlussdatum"), ieftData)->ValueClassName = QStringLiteral("TValueDateTimeEx");
        // The dialog is opened for record classes and shows one page for each, so these pointers
        // are what the tests pass to Dialog.
        kstKlasse = c.TableConfig[0]->RecordClass();
        kaKlasse = c.TableConfig[1]->RecordClass();
        ASSERT_NE(kstKlasse, nullptr);
        ASSERT_NE(kaKlasse, nullptr);
        konfig = tmp.file(QStringLiteral("ImpExp.cfg"));
        auto w = TImpExporterWriteToFile::CreateForOutput(konfig, true);
        w->WriteOne(QStringLiteral("ImpExporterConfig"), {nullptr, &c}, true);
    }
    void TearDown() override
    {
        // A queued window or message that did not appear is still pending here, so a step the
        // dialog skipped makes the test fail.
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        // Nothing of the dialog stays registered.
        EXPECT_EQ(FindTableConfig(QStringLiteral("KST")), nullptr);
        EXPECT_EQ(glbImpExpConfigMain, nullptr);
    }
    // The format list file: a ";" format of each kind.
    void FormatDatei(bool mitKa)
    {
        TImpExporterFormatList l;
        auto st = Format(QStringLiteral("KST"), QStringLiteral("Stellen"),
                         {QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Abschlussdatum")});
        // Index 2 is the third name given to Format above, the closing date. With this pattern
        // "31122026" reads as 31 December 2026.
        st->FormatFieldInfoList[2]->FormatString = QStringLiteral("DDMMYYYY");
        l.AddFormat(st.release());
        // "Arten" has no date column, because the kind "KA" has none in the configuration.
        // AddFormat gets the raw pointer from release(), so the list owns the format from here on.
        if (mitKa)
            l.AddFormat(Format(QStringLiteral("KA"), QStringLiteral("Arten"), {QStringLiteral("Code"), QStringLiteral("Bezeichnung")}).release());
        auto w = TImpExporterWriteToFile::CreateForOutput(formate, true);
        w->WriteOne(QStringLiteral("ImpExporterFormatList"), {nullptr, &l}, true);
    }
    // Looks a cost centre up by its code. The status filter and the key have to be set before Curr
    // reads; status 0 means that the record is there, and any other status counts as missing.
    static bool Gibt(const QString& code)
    {
        TBaseKostenstelle k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyCode(code);
        k.GetPB()->Curr();
        return k.GetPB()->status() == 0;
    }
    static void Taste(QWidget* w, Qt::Key key)
    {
        // Space on a focused button clicks it, and on a check box or radio button it switches it.
        // Taking the focus also makes the widget focused before lose it, so a field just typed
        // into is left as it would be by a user.
        w->setFocus();
        QTest::keyClick(w, key);
    }
    // Opens the dialog; the driver works it and must close it.
    void Dialog(const std::vector<const TRecordClassInfo*>& klassen, const std::function<void(TfmImpExporter*)>& driver)
    {
        // The lambda holds driver by reference. That works because ImpExportieren below runs the
        // dialog before this method returns.
        ui.services.ExpectModal("fmImpExporter", [&](TFormBase* f) {
            auto* d = static_cast<TfmImpExporter*>(f);
            // Qt gives the keyboard focus only to widgets of the active window, so without this
            // the setFocus calls of the drivers would have no effect.
            QApplication::setActiveWindow(d);
            driver(d);
        });
        FImpExporter::ImpExportieren(konfig, konfig2, formate, klassen);
    }
    // Expects the log window next and gives back its lines.
    void ErwarteLog(QStringList& zeilen)
    {
        // Must be called before the key that starts the run, since the log window opens during
        // that key press. zeilen is filled only then, so the caller's list has to live until the
        // dialog is closed.
        ui.services.ExpectModal("fmErrorView", [&](TFormBase* f) {
            auto* v = static_cast<TfmErrorView*>(f);
            EXPECT_EQ(v->windowTitle(), QStringLiteral("Imp-/Export Log"));
            zeilen = v->edLog->toPlainText().split(u'\n');
            Taste(v->nbClose, Qt::Key_Space);
        });
    }

    ProgrammFormate programmFormate;
    qktest::MandantTestDb db;
    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    QString konfig;
    QString konfig2;
    // The initialiser calls tmp.file, so tmp has to stay declared above this member. A test clears
    // the name to open the dialog without a format list.
    QString formate = tmp.file(QStringLiteral("Formate.txt"));
    const TRecordClassInfo* kstKlasse = nullptr;
    const TRecordClassInfo* kaKlasse = nullptr;
};

TEST_F(ImpExporter, AFormattedImportStoresTheGoodLinesAndLogsTheBadOneWhichGoesToTheErrorFile)
{
    FormatDatei(false);
    const QString datei = tmp.file(QStringLiteral("stellen.txt"));
    qktest::writeAll(datei, "S1;Stelle eins;31122026\r\nS2;Kaputt;31X22026\r\nS3;Stelle drei;01012027\r\n");
    QStringList log;
    Dialog({kstKlasse}, [&](TfmImpExporter* d) {
        // One record class was passed, so there is one page, and it has chosen its kind and the
        // kind's format by itself.
        ASSERT_EQ(d->pcAll->count(), 1);
        EXPECT_EQ(d->pcAll->tabText(0), QStringLiteral("Kostenstelle"));
        EXPECT_EQ(d->Page(0).edImpExp->currentText(), QStringLiteral("KST"));
        EXPECT_EQ(d->Page(0).edImpExpFm->currentText(), QStringLiteral("Stellen"));
        // One kind: every line uses its format, no identification asked.
        EXPECT_TRUE(d->Page(0).edZeilenID->isHidden());
        EXPECT_TRUE(d->cbImport->isChecked());
        EXPECT_TRUE(d->cbImport->isEnabled());
        d->edFileName->setFocus();
        QTest::keyClicks(d->edFileName, datei);
        // Start opens the log while Taste is still at work, so the expectation is queued before
        // it. The second key then closes the dialog, which is what writes the format file checked
        // at the end.
        ErwarteLog(log);
        Taste(d->nbStart, Qt::Key_Space);
        Taste(d->nbCancel, Qt::Key_Space);
    });
    EXPECT_TRUE(Gibt(QStringLiteral("S1")));
    EXPECT_FALSE(Gibt(QStringLiteral("S2")));
    EXPECT_TRUE(Gibt(QStringLiteral("S3")));
    // The error file takes the name of the import file with the extension ERR and holds the
    // refused line byte for byte, so it can be corrected and imported again.
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("stellen.ERR"))), QByteArray("S2;Kaputt;31X22026\r\n"));
    // The log tells why the line was refused, and which line it was.
    EXPECT_EQ(log.filter(QStringLiteral("'31X22026'")).size(), 1) << log.join(u'\n').toStdString();
    // value(0) gives an empty string when the filter found nothing, so a missing line fails the
    // check instead of reading past the end of the list.
    EXPECT_TRUE(log.filter(QStringLiteral("'31X22026'")).value(0).startsWith(QStringLiteral("Zeile: 2 "))) << log.join(u'\n').toStdString();
    // Closing rewrote the format file and kept the previous one.
    EXPECT_TRUE(QFile::exists(tmp.file(QStringLiteral("Formate.bak"))));
    std::unique_ptr<TImpExporterFormatList> back = TfmImpExporter::CreateImpExpFormatList(formate);
    ASSERT_EQ(back->FormatList.size(), 1u);
    EXPECT_EQ(back->FormatList[0]->FormatName, QStringLiteral("Stellen"));
}

TEST_F(ImpExporter, AFormattedExportWritesEveryRecordInItsFormat)
{
    FormatDatei(false);
    BeginTransaction();
    // Two records, so that the progress lines and the order in the file can be told apart by
    // number and by code. The closing date stays unset.
    for (const char* code : {"E1", "E2"}) {
        TBaseKostenstelle k;
        k.Init();
        k.SCode(QString::fromLatin1(code));
        k.SBezeichnung(QStringLiteral("Stelle ") + QLatin1String(code));
        k.GetPB()->Insert();
        ASSERT_EQ(k.GetPB()->status(), 0);
    }
    EndTransaction();
    const QString datei = tmp.file(QStringLiteral("aus.txt"));
    QStringList log;
    bool sammelteWaehrendDesLaufs = false;
    // The progress lines a listener of the engine gets for each exported record.
    QStringList fortschritt;
    bool imExport = false;
    // The switch for progress messages is global. exchange turns it on and keeps the old value,
    // which is put back after the dialog.
    const bool fortschrittVorher = std::exchange(ImpExpProgressMessages(), true);
    // The sink keeps a small state: "Starte: Export nach ..." opens the span and "Beendet: Export
    // nach ..." closes it. Level 4 lines with "Datensatz" count only inside it, so record messages
    // from other work do not get into fortschritt. The lambda refers to local variables, so the
    // previous sink must be back before the test ends.
    TIEMsgSink vorher = SetIEMsgSink([&](const TIEMsg& m) {
        if (m.Text().startsWith(QStringLiteral("Starte: Export nach ")) || m.Text().startsWith(QStringLiteral("Beendet: Export nach ")))
            imExport = m.Text().startsWith(QStringLiteral("Starte"));
        else if (imExport && m.Level() == 4 && m.Text().contains(QStringLiteral("Datensatz")))
            fortschritt << m.Text();
    });
    Dialog({kstKlasse}, [&](TfmImpExporter* d) {
        // The file dialog's answer is queued first, because the button opens it during the key
        // press. The chosen name has to arrive in edFileName.
        ui.services.ExpectFileDialog(datei);
        Taste(d->nbFileName, Qt::Key_Space);
        EXPECT_EQ(d->edFileName->text(), datei);
        Taste(d->cbStdExport, Qt::Key_Space);
        EXPECT_TRUE(d->cbStdExport->isChecked());
        // While the run lasts it collects its messages: a check that would ask the user warns
        // into the log instead.
        d->OnCreateRootRecord = [&]() -> TRecord* {
            // This hook is called from within the run, which makes it the place to ask whether
            // messages are being collected. The warning it sends must then turn up in the log
            // once.
            sammelteWaehrendDesLaufs = IEMsgLaufSammelt();
            SendIEMsg(TIEMsg(IEMsgLevelWarning, QStringLiteral("Warnung im Lauf")));
            return new TBaseKostenstelle;
        };
        ErwarteLog(log);
        Taste(d->nbStart, Qt::Key_Space);
        Taste(d->nbCancel, Qt::Key_Space);
    });
    SetIEMsgSink(std::move(vorher));
    ImpExpProgressMessages() = fortschrittVorher;
    // Each of the two records gives a pair of messages, start and end, and the pairs do not
    // overlap: record 1 is finished before record 2 begins.
    EXPECT_EQ(fortschritt, (QStringList {QStringLiteral("Starte: Datensatz 1"), QStringLiteral("Beendet: Datensatz 1"),
                                         QStringLiteral("Starte: Datensatz 2"), QStringLiteral("Beendet: Datensatz 2")}))
        << fortschritt.join(u'|').toStdString();
    EXPECT_TRUE(sammelteWaehrendDesLaufs);
    // The collecting has to end with the run, otherwise later messages would still be gathered for
    // a log.
    EXPECT_FALSE(IEMsgLaufSammelt());
    EXPECT_EQ(log.filter(QStringLiteral("Warnung im Lauf")).size(), 1) << log.join(u'\n').toStdString();
    const QList<QByteArray> zeilen = qktest::readAll(datei).split('\n');
    ASSERT_GE(zeilen.size(), 2);
    // The comparison stops after the second delimiter, so the text of the unset date column and
    // the line end are left open.
    EXPECT_TRUE(zeilen[0].startsWith("E1;Stelle E1;")) << zeilen[0].toStdString();
    EXPECT_TRUE(zeilen[1].startsWith("E2;Stelle E2;")) << zeilen[1].toStdString();
}

TEST_F(ImpExporter, AnExtendedExportComesBackWholeThroughTheExtendedImport)
{
    BeginTransaction();
    TBaseKostenstelle k;
    k.Init();
    k.SCode(QStringLiteral("N1"));
    // Quotes, a semicolon and an umlaut in one name: the first two can be mistaken for parts of
    // the file's own syntax and the last depends on the encoding. The name must come back
    // unchanged.
    k.SBezeichnung(QStringLiteral("Halle \"A\"; Süd"));
    k.GetPB()->Insert();
    ASSERT_EQ(k.GetPB()->status(), 0);
    EndTransaction();
    const QString datei = tmp.file(QStringLiteral("nativ.txt"));
    const struct {
        // A pointer to the member names the radio button, so one loop body serves both runs. The
        // order matters: the export writes the file that the import then reads.
        QRadioButton* TfmImpExporter::*modus;
    } laeufe[] = {{&TfmImpExporter::cbExtExport}, {&TfmImpExporter::cbExtImport}};
    for (const auto& lauf : laeufe) {
        QStringList log;
        Dialog({kstKlasse}, [&](TfmImpExporter* d) {
            d->edFileName->setFocus();
            QTest::keyClicks(d->edFileName, datei);
            // The member access in lauf.modus binds more tightly than ->*, so this selects the
            // button that lauf names on the dialog d.
            Taste(d->*lauf.modus, Qt::Key_Space);
            ErwarteLog(log);
            Taste(d->nbStart, Qt::Key_Space);
            Taste(d->nbCancel, Qt::Key_Space);
        });
        // Between the runs the record goes, so that the import must bring it back.
        if (lauf.modus == &TfmImpExporter::cbExtExport) {
            // k is still the record inserted above. Were it left in place, the check at the end
            // would also pass if the import had done nothing.
            BeginTransaction();
            k.GetPB()->Remove();
            EndTransaction();
            ASSERT_FALSE(Gibt(QStringLiteral("N1")));
        }
    }
    // Read here and not through Gibt, because the name is needed as well as the fact that the
    // record exists.
    TBaseKostenstelle back;
    back.GetPB()->SetStatusFilter({4});
    back.SetKeyCode(QStringLiteral("N1"));
    back.GetPB()->Curr();
    ASSERT_EQ(back.GetPB()->status(), 0);
    EXPECT_EQ(back.LBezeichnung(), QStringLiteral("Halle \"A\"; Süd"));
    // The extended import refused no line, since a refused one would have made an error file.
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("nativ.ERR"))));
}

TEST_F(ImpExporter, TheStandardModesNeedAFormatAndWithSeveralKindsAnIdentificationOnEachPage)
{
    // No format list: only the extended modes remain, a chosen standard one switches over.
    formate.clear();
    Dialog({kstKlasse}, [&](TfmImpExporter* d) {
        EXPECT_TRUE(d->Page(0).edImpExpFm->currentText().isEmpty());
        EXPECT_FALSE(d->cbImport->isEnabled());
        EXPECT_FALSE(d->cbStdExport->isEnabled());
        // Without a format the two standard modes are locked and the extended import is chosen in
        // their place, so Start stays available.
        EXPECT_TRUE(d->cbExtImport->isChecked());
        EXPECT_TRUE(d->cbExtExport->isEnabled());
        EXPECT_TRUE(d->nbStart->isEnabled());
        Taste(d->nbCancel, Qt::Key_Space);
    });

    formate = tmp.file(QStringLiteral("Formate.txt"));
    FormatDatei(true);
    // Two record classes give two pages, and now the lines of one file may belong to different
    // kinds. So each page shows the field for the identification that tells its lines apart.
    Dialog({kstKlasse, kaKlasse}, [&](TfmImpExporter* d) {
        ASSERT_EQ(d->pcAll->count(), 2);
        EXPECT_FALSE(d->Page(1).edZeilenID->isHidden());
        EXPECT_EQ(d->Page(1).edImpExpFm->currentText(), QStringLiteral("Arten"));
        // After "ST" on page 0 the second page still has no identification, so the standard modes
        // stay locked. "KA" on page 1 completes the set and opens them: one page lacking it is
        // enough to lock both modes.
        const struct {
            int seite;
            const char* id;
            bool standard;
        } schritte[] = {{0, "ST", false}, {1, "KA", true}};
        for (const auto& s : schritte) {
            d->pcAll->setCurrentIndex(s.seite);
            QLineEdit* id = d->Page(s.seite).edZeilenID;
            id->setFocus();
            QTest::keyClicks(id, QString::fromLatin1(s.id));
            // Tab leaves the field before ZeilenID and the modes are looked at, as they would be
            // after a user's entry.
            QTest::keyClick(id, Qt::Key_Tab);
            EXPECT_EQ(d->Page(s.seite).ZeilenID, QString::fromLatin1(s.id));
            EXPECT_EQ(d->cbImport->isEnabled(), s.standard) << s.id;
            EXPECT_EQ(d->cbStdExport->isEnabled(), s.standard) << s.id;
        }
        Taste(d->nbCancel, Qt::Key_Space);
    });
}

TEST_F(ImpExporter, TheSecondConfigurationAddsItsKindsForTheTimeOfTheDialog)
{
    FormatDatei(true);
    TImpExporterConfig c;
    // "KAX" works on the same table as "KA". The page stands for a record class, so both kinds are
    // offered on the one page for cost types.
    Field(*Table(c, QStringLiteral("KAX"), QStringLiteral("Kostenart")), QStringLiteral("Code"), ieftData, true);
    konfig2 = tmp.file(QStringLiteral("Zweit.cfg"));
    // The writer is a temporary and is gone at the end of this statement, before the dialog reads
    // the file.
    TImpExporterWriteToFile::CreateForOutput(konfig2, true)->WriteOne(QStringLiteral("ImpExporterConfig"), {nullptr, &c}, true);
    Dialog({kaKlasse}, [&](TfmImpExporter* d) {
        QComboBox* ie = d->Page(0).edImpExp;
        ASSERT_EQ(ie->count(), 2);
        EXPECT_EQ(ie->itemText(0), QStringLiteral("KA"));
        EXPECT_EQ(ie->itemText(1), QStringLiteral("KAX"));
        // A kind without formats of its own leaves only the extended modes.
        ie->setFocus();
        // Down moves the box from "KA" to "KAX", for which formate holds no format. The page drops
        // "Arten" and falls back to the extended modes.
        QTest::keyClick(ie, Qt::Key_Down);
        EXPECT_EQ(ie->currentText(), QStringLiteral("KAX"));
        EXPECT_TRUE(d->Page(0).edImpExpFm->currentText().isEmpty());
        EXPECT_FALSE(d->cbImport->isEnabled());
        EXPECT_TRUE(d->cbExtImport->isChecked());
        Taste(d->nbCancel, Qt::Key_Space);
    });
    // The kinds of the second configuration go with the dialog. The tear-down looks only for "KST"
    // and the main configuration, so this is checked here.
    EXPECT_EQ(FindTableConfig(QStringLiteral("KAX")), nullptr);
    EXPECT_EQ(glbImpExpConfigSecond, nullptr);
}

TEST_F(ImpExporter, AFormatFileThatCannotBeKeptAsBakStaysAsItWasAndTheUserIsWarned)
{
    FormatDatei(false);
    const QByteArray vorher = qktest::readAll(formate);
    // A folder in the place of the backup: neither deleted nor written over.
    QDir().mkpath(tmp.file(QStringLiteral("Formate.bak/voll")));
    Dialog({kstKlasse}, [&](TfmImpExporter* d) {
        // The format file is written when the dialog closes, so the warning is queued before the
        // key on nbCancel. Since the old file cannot be moved aside, the new one is not written
        // over it.
        ui.services.ExpectMessage(QStringLiteral("Format konnte nicht gespeichert werden! "), mrOk);
        Taste(d->nbCancel, Qt::Key_Space);
    });
    EXPECT_EQ(qktest::readAll(formate), vorher);
}

TEST_F(ImpExporter, AMissingConfigurationIsReportedAndLeavesNothingRegistered)
{
    FormatDatei(false);
    // A file that holds no configuration is told as well, not opened as an empty dialog.
    const QString kaputt = tmp.file(QStringLiteral("kaputt.cfg"));
    qktest::writeAll(kaputt, "keine Konfiguration\r\n");
    // Each case pairs a file with the end of its message. The text is put together as
    // "Konfiguration ", the full path and that ending.
    const std::pair<QString, QString> faelle[] = {{tmp.file(QStringLiteral("fehlt.cfg")), QStringLiteral(" nicht gefunden!")},
                                                  {kaputt, QStringLiteral(" konnte nicht gelesen werden!")}};
    for (const auto& [datei, grund] : faelle) {
        try {
            // Called directly and without a queued driver, because the error has to come before a
            // dialog opens.
            FImpExporter::ImpExportieren(datei, QString(), formate, {kstKlasse});
            ADD_FAILURE() << "no error " << datei.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Konfiguration ") + datei + grund);
        }
        // The format list itself is good in both cases, so its formats could have been registered.
        // None may be left after the failed start.
        EXPECT_EQ(GetImpExpFormatNames(QStringLiteral("KST")), QStringList());
    }
}

TEST(FormularKategorie, TheIDOfAListsCategoryIsItsEnumerationID)
{
    // This test does without the fixture, as it needs no database or dialog, only two list entries
    // of its own. All other members of the entries start at zero.
    TListenInfo listen[2] {};
    const struct {
        int id;
        TFormularKategorie kategorie;
    } faelle[] = {{9101, fkAN}, {9102, fkUVA}};
    for (size_t i = 0; i < 2; ++i) {
        listen[i].ID = int16_t(faelle[i].id);
        listen[i].Kategorie = uint8_t(faelle[i].kategorie);
    }
    // The entries join a global register, so they are taken out again at the end, while the array
    // still exists.
    AddListen({listen, 2});
    for (const auto& f : faelle) {
        int32_t id = -1;
        EXPECT_TRUE(GetFormularKategorieID(f.id, id));
        // The expected ID is the fixed base EIDTFormularKategorie plus the value of the category,
        // so two lists of the same category would get the same ID.
        EXPECT_EQ(id, EIDTFormularKategorie + int32_t(f.kategorie)) << f.id;
    }
    // An unknown list gives false and leaves the output as it was. The start value -1 shows that
    // nothing was written to it.
    int32_t unveraendert = -1;
    EXPECT_FALSE(GetFormularKategorieID(9103, unveraendert));
    EXPECT_EQ(unveraendert, -1);
    RemoveListen(listen);
}

} // namespace

namespace {

// The columns of the editor's list: field name and start position.
QStringList Spalten(const TfmImpExportFormatEditor* e)
{
    // The name is in column 0 of a row and the start position in column 3; a row gives text such
    // as "Code@1", so one comparison covers content, order and positions.
    QStringList r;
    for (int i = 0; i < e->lvSelected->topLevelItemCount(); ++i)
        r << e->lvSelected->topLevelItem(i)->text(0) + u'@' + e->lvSelected->topLevelItem(i)->text(3);
    return r;
}

} // namespace

// A dialog without format file: the format browse of the page makes a format in the editor by
// keys, the page takes it, the standard modes open, and closing writes the new format file. An
// editor left with "Abbrechen" changes nothing.
TEST_F(ImpExporter, AFormatMadeInTheBrowseIsChosenAndWrittenToTheFormatFile)
{
    Dialog({kstKlasse}, [&](TfmImpExporter* d) {
        EXPECT_TRUE(d->Page(0).edImpExpFm->currentText().isEmpty());
        EXPECT_FALSE(d->cbStdExport->isEnabled());
        // The button is looked up by its object name below the page's widget, so it is the one of
        // page 0 even when other pages have a button of the same name.
        auto* nbFormate = d->pcAll->widget(0)->findChild<QToolButton*>(QStringLiteral("nbImpExpFm"));
        ASSERT_NE(nbFormate, nullptr);
        // The windows are nested: dialog, browse, editor. Each driver queues the next window just
        // before the key that opens it, which keeps the expectations in the order in which the
        // windows appear.
        ui.services.ExpectModal("fmImpExpFmB", [&](TFormBase* f) {
            auto* b = static_cast<TfmImpExpFmB*>(f);
            EXPECT_EQ(b->lvData->count(), 0);
            // First a new format given up: nothing is added.
            ui.services.ExpectModal("fmImpExportFormatEditor", [&](TFormBase* ef) {
                auto* e = static_cast<TfmImpExportFormatEditor*>(ef);
                Taste(e->nbPlatzhalter, Qt::Key_Space);
                EXPECT_EQ(Spalten(e), QStringList {"Platzhalter@1"});
                // The placeholder was already in the editor's list at this point. Leaving with
                // nbCancel must drop it together with the new format, as the count after it shows.
                Taste(e->nbCancel, Qt::Key_Space);
            });
            Taste(b->nbNeu, Qt::Key_Space);
            EXPECT_EQ(b->lvData->count(), 0);
            ui.services.ExpectModal("fmImpExportFormatEditor", [&](TFormBase* ef) {
                auto* e = static_cast<TfmImpExportFormatEditor*>(ef);
                QApplication::setActiveWindow(e);
                EXPECT_EQ(e->windowTitle(), QStringLiteral("Imp-/Exporter Format Editor"));
                EXPECT_EQ(e->edImpExporter->text(), QStringLiteral("KST"));
                EXPECT_EQ(e->edFormatName->text(), QStringLiteral("Neues Format"));
                EXPECT_EQ(e->edDelimiter->text(), QStringLiteral("TAB"));
                e->edFormatName->setFocus();
                e->edFormatName->selectAll();
                // selectAll before typing replaces the suggested text; without it the keys would
                // be added to "Neues Format".
                QTest::keyClicks(e->edFormatName, QStringLiteral("Stellen fix"));
                e->edDelimiter->setFocus();
                e->edDelimiter->selectAll();
                QTest::keyClicks(e->edDelimiter, QStringLiteral(";"));
                // The root, then its fields sorted: Abschlussdatum, Bezeichnung, Code.
                ASSERT_EQ(e->tvAuswahl->topLevelItemCount(), 1);
                EXPECT_EQ(e->tvAuswahl->topLevelItem(0)->childCount(), 3);
                // Three times Down leads from the root past Abschlussdatum and Bezeichnung to
                // Code. One step Up later reaches Bezeichnung, so the columns are added in another
                // order than the tree shows them.
                Taste(e->tvAuswahl, Qt::Key_Down);
                QTest::keyClick(e->tvAuswahl, Qt::Key_Down);
                QTest::keyClick(e->tvAuswahl, Qt::Key_Down);
                EXPECT_EQ(e->tvAuswahl->currentItem()->text(0), QStringLiteral("Code"));
                Taste(e->nbAdd, Qt::Key_Space);
                Taste(e->tvAuswahl, Qt::Key_Up);
                Taste(e->nbAdd, Qt::Key_Space);
                Taste(e->nbPlatzhalter, Qt::Key_Space);
                // With fixed widths the columns get lengths and start positions.
                Taste(e->cbFixeFeldlaenge, Qt::Key_Space);
                EXPECT_TRUE(e->edFeldLaenge->isVisibleTo(e));
                EXPECT_TRUE(e->cbFixeZeilenlaenge->isEnabled());
                // The rows get the widths 4, 6 and 8. A column starts where the one before it
                // ends: 1, then 1 + 4 = 5, then 5 + 6 = 11, which is what the list must show
                // afterwards.
                for (int zeile = 0; zeile < 3; ++zeile) {
                    e->lvSelected->setFocus();
                    e->lvSelected->setCurrentItem(e->lvSelected->topLevelItem(zeile));
                    e->edFeldLaenge->setFocus();
                    e->edFeldLaenge->selectAll();
                    QTest::keyClicks(e->edFeldLaenge, QString::number(4 + 2 * zeile));
                    // Tab leaves the width field, so the entry is complete before the next row is
                    // selected.
                    QTest::keyClick(e->edFeldLaenge, Qt::Key_Tab);
                }
                EXPECT_EQ(Spalten(e), (QStringList {"Code@1", "Bezeichnung@5", "Platzhalter@11"}));
                // The placeholder goes up one place, the first column cannot go further up.
                Taste(e->nbUp, Qt::Key_Space);
                // The positions are worked out anew after the move: the placeholder now starts at
                // 5 and is 8 wide, so Bezeichnung begins at 5 + 8 = 13.
                EXPECT_EQ(Spalten(e), (QStringList {"Code@1", "Platzhalter@5", "Bezeichnung@13"}));
                e->lvSelected->setCurrentItem(e->lvSelected->topLevelItem(0));
                Taste(e->nbUp, Qt::Key_Space);
                EXPECT_EQ(Spalten(e), (QStringList {"Code@1", "Platzhalter@5", "Bezeichnung@13"}));
                e->lvSelected->setCurrentItem(e->lvSelected->topLevelItem(1));
                Taste(e->nbDelete, Qt::Key_Space);
                // With the placeholder gone Bezeichnung moves back to 5. The selection goes to the
                // row that took the deleted one's place, so the user can go on working without
                // choosing a row again.
                EXPECT_EQ(Spalten(e), (QStringList {"Code@1", "Bezeichnung@5"}));
                EXPECT_EQ(e->lvSelected->currentItem()->text(0), QStringLiteral("Bezeichnung"));
                EXPECT_EQ(e->lbValueType->text().isEmpty(), false);
                Taste(e->nbClipboard, Qt::Key_Space);
                // One line for each column: the field name, a tab and nothing after it here, ended
                // by CR LF.
                EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Code\t\r\nBezeichnung\t\r\n"));
                // Fixed line lengths go with fixed field lengths only.
                Taste(e->cbFixeZeilenlaenge, Qt::Key_Space);
                EXPECT_TRUE(e->cbFixeZeilenlaenge->isChecked());
                // Switching fixed field lengths off also clears and locks the fixed line length
                // and hides the width field, so a fixed line length cannot remain without fixed
                // fields.
                Taste(e->cbFixeFeldlaenge, Qt::Key_Space);
                EXPECT_FALSE(e->cbFixeZeilenlaenge->isChecked());
                EXPECT_FALSE(e->cbFixeZeilenlaenge->isEnabled());
                EXPECT_FALSE(e->edFeldLaenge->isVisibleTo(e));
                // Switched on again so that the format is saved with fixed fields. The line length
                // was cleared by the step before and is not set again, hence the false in the file
                // read back below.
                Taste(e->cbFixeFeldlaenge, Qt::Key_Space);
                Taste(e->nbOK, Qt::Key_Space);
            });
            Taste(b->nbNeu, Qt::Key_Space);
            ASSERT_EQ(b->lvData->count(), 1);
            // The name typed in the editor is the current line of the browse, so nbAuswaehlen
            // hands this very format to the page.
            EXPECT_EQ(b->lvData->currentItem()->text(), QStringLiteral("Stellen fix"));
            Taste(b->nbAuswaehlen, Qt::Key_Space);
        });
        Taste(nbFormate, Qt::Key_Space);
        EXPECT_EQ(d->Page(0).edImpExpFm->currentText(), QStringLiteral("Stellen fix"));
        EXPECT_TRUE(d->cbStdExport->isEnabled());
        Taste(d->nbCancel, Qt::Key_Space);
    });
    std::unique_ptr<TImpExporterFormatList> back = TfmImpExporter::CreateImpExpFormatList(formate);
    ASSERT_EQ(back->FormatList.size(), 1u);
    const TBaseImpExpFormat& f = *back->FormatList[0];
    EXPECT_EQ(f.FormatName, QStringLiteral("Stellen fix"));
    EXPECT_EQ(f.FieldDelimiter, QStringLiteral(";"));
    EXPECT_TRUE(f.FixeFeldlaenge);
    EXPECT_FALSE(f.FixeZeilenlaenge);
    ASSERT_EQ(f.FormatFieldInfoList.size(), 2u);
    EXPECT_EQ(f.FormatFieldInfoList[0]->FieldName, QStringLiteral("Code"));
    // The widths 4 and 6 belong to the columns and not to the switch: they have outlived turning
    // fixed lengths off and on.
    EXPECT_EQ(f.FormatFieldInfoList[0]->FeldLaenge, 4);
    EXPECT_EQ(f.FormatFieldInfoList[1]->FieldName, QStringLiteral("Bezeichnung"));
    EXPECT_EQ(f.FormatFieldInfoList[1]->FeldLaenge, 6);
}

// The browse changes a format of the file (the editor offers no "Abbrechen" then) and deletes
// one; closing the dialog writes what is left.
TEST_F(ImpExporter, TheFormatBrowseChangesAndDeletesFormatsOfTheFile)
{
    FormatDatei(true);
    Dialog({kstKlasse, kaKlasse}, [&](TfmImpExporter* d) {
        auto* nbFormate = d->pcAll->widget(0)->findChild<QToolButton*>(QStringLiteral("nbImpExpFm"));
        ASSERT_NE(nbFormate, nullptr);
        ui.services.ExpectModal("fmImpExpFmB", [&](TFormBase* f) {
            auto* b = static_cast<TfmImpExpFmB*>(f);
            QApplication::setActiveWindow(b);
            // The file holds two formats, but this browse was opened from the page for "KST" and
            // must leave out "Arten".
            ASSERT_EQ(b->lvData->count(), 1) << "only the formats of the page's import/exporter";
            EXPECT_EQ(b->lvData->currentItem()->text(), QStringLiteral("Stellen"));
            ui.services.ExpectModal("fmImpExportFormatEditor", [&](TFormBase* ef) {
                auto* e = static_cast<TfmImpExportFormatEditor*>(ef);
                QApplication::setActiveWindow(e);
                EXPECT_TRUE(e->nbCancel->isHidden());
                EXPECT_EQ(e->edDelimiter->text(), QStringLiteral(";"));
                e->edFormatName->setFocus();
                e->edFormatName->selectAll();
                QTest::keyClicks(e->edFormatName, QStringLiteral("Stellen neu"));
                e->edDelimiter->setFocus();
                e->edDelimiter->selectAll();
                // The word is typed in small letters here, while the editor shows "TAB" for a new
                // format. Either way the file must hold the tab character and not the word.
                QTest::keyClicks(e->edDelimiter, QStringLiteral("tab"));
                Taste(e->nbOK, Qt::Key_Space);
            });
            Taste(b->nbAendern, Qt::Key_Space);
            EXPECT_EQ(b->lvData->currentItem()->text(), QStringLiteral("Stellen neu"));
            // "Abbrechen" ends the browse without a choice but does not take back the change. The
            // page shows the new name and the file keeps it.
            Taste(b->nbAbbrechen, Qt::Key_Space);
        });
        Taste(nbFormate, Qt::Key_Space);
        EXPECT_EQ(d->Page(0).edImpExpFm->currentText(), QStringLiteral("Stellen neu"));

        // The second page has its own button of the same name, found below its own widget.
        auto* nbArten = d->pcAll->widget(1)->findChild<QToolButton*>(QStringLiteral("nbImpExpFm"));
        ui.services.ExpectModal("fmImpExpFmB", [&](TFormBase* f) {
            auto* b = static_cast<TfmImpExpFmB*>(f);
            EXPECT_EQ(b->lvData->currentItem()->text(), QStringLiteral("Arten"));
            Taste(b->nbLoeschen, Qt::Key_Space);
            EXPECT_EQ(b->lvData->count(), 0);
            // With the list empty there is nothing to choose, so the button is locked.
            EXPECT_FALSE(b->nbAuswaehlen->isEnabled());
            Taste(b->nbAbbrechen, Qt::Key_Space);
        });
        Taste(nbArten, Qt::Key_Space);
        EXPECT_TRUE(d->Page(1).edImpExpFm->currentText().isEmpty());
        // Page 0 still has its format, but page 1 has lost its only one. Both standard modes need
        // a format on each page, so they are locked again.
        EXPECT_FALSE(d->cbStdExport->isEnabled());
        Taste(d->nbCancel, Qt::Key_Space);
    });
    std::unique_ptr<TImpExporterFormatList> back = TfmImpExporter::CreateImpExpFormatList(formate);
    ASSERT_EQ(back->FormatList.size(), 1u);
    EXPECT_EQ(back->FormatList[0]->FormatName, QStringLiteral("Stellen neu"));
    EXPECT_EQ(back->FormatList[0]->FieldDelimiter, QStringLiteral("\t"));
    // Only name and delimiter were changed, so the three columns must have come through the editor
    // and the file untouched.
    EXPECT_EQ(back->FormatList[0]->FormatFieldInfoList.size(), 3u);
}

// Dotted field names make a tree: A with B and C below it, D beside A; static fields are left out.
TEST_F(ImpExporter, TheEditorsTreeSplitsDottedFieldNamesAndSortsThem)
{
    // No configuration knows the kind "KEINER". The field list is set by hand below, so the tree
    // depends on this list alone.
    TBaseImpExpFormat f(QStringLiteral("KEINER"));
    f.FormatName = QStringLiteral("Baum");
    // An entry holds the name, the mark for a static field and the value type. D comes before A
    // and A.C before A.B, so the order seen in the tree must come from sorting, and the static S
    // must not appear.
    f.FieldList = {{QStringLiteral("D"), false, QStringLiteral("TValueDateTimeEx")}, {QStringLiteral("A.C"), false, {}},
                   {QStringLiteral("A.B"), false, QStringLiteral("TValueExtendedKurs")}, {QStringLiteral("S"), true, {}}};
    ui.services.ExpectModal("fmImpExportFormatEditor", [&](TFormBase* ef) {
        auto* e = static_cast<TfmImpExportFormatEditor*>(ef);
        QTreeWidgetItem* wurzel = e->tvAuswahl->topLevelItem(0);
        ASSERT_EQ(wurzel->childCount(), 2);
        EXPECT_EQ(wurzel->child(0)->text(0), QStringLiteral("A"));
        EXPECT_EQ(wurzel->child(1)->text(0), QStringLiteral("D"));
        ASSERT_EQ(wurzel->child(0)->childCount(), 2);
        EXPECT_EQ(wurzel->child(0)->child(0)->text(0), QStringLiteral("B"));
        EXPECT_EQ(wurzel->child(0)->child(1)->text(0), QStringLiteral("C"));
        // A node without its own field adds nothing; a leaf adds its dotted name.
        e->tvAuswahl->setFocus();
        // A is only a group made from the names "A.B" and "A.C"; there is no field of that name
        // that could become a column.
        e->tvAuswahl->setCurrentItem(wurzel->child(0));
        Taste(e->nbAdd, Qt::Key_Space);
        EXPECT_EQ(e->lvSelected->topLevelItemCount(), 0);
        e->tvAuswahl->setCurrentItem(wurzel->child(0)->child(1));
        Taste(e->nbAdd, Qt::Key_Space);
        EXPECT_EQ(Spalten(e), QStringList {"A.C@1"});
        // The label follows the value type of the column just added: none for A.C, a number for
        // A.B with TValueExtendedKurs, date and time for D with TValueDateTimeEx.
        EXPECT_EQ(e->lbValueType->text(), QStringLiteral("Keine Formatierung möglich!"));
        // The columns of the engine's value accessors name their type.
        e->tvAuswahl->setCurrentItem(wurzel->child(0)->child(0));
        Taste(e->nbAdd, Qt::Key_Space);
        EXPECT_EQ(e->lbValueType->text(), QStringLiteral("Zahl:"));
        e->tvAuswahl->setCurrentItem(wurzel->child(1));
        Taste(e->nbAdd, Qt::Key_Space);
        // Without fixed widths no column has a position of its own, so all of them show 1.
        EXPECT_EQ(Spalten(e), (QStringList {"A.C@1", "A.B@1", "D@1"}));
        EXPECT_EQ(e->lbValueType->text(), QStringLiteral("Datum + Zeit:"));
        Taste(e->nbCancel, Qt::Key_Space);
    });
    // A QPointer turns null when its object is destroyed, so the delete below does no harm should
    // the form have gone on closing.
    QPointer<TfmImpExportFormatEditor> e(TFormBase::CreateForm<TfmImpExportFormatEditor>());
    // The editor gets the address of f, so f has to outlive it. Three columns were added in the
    // editor before nbCancel, and none of them may be found in f.
    e->SetFormat(&f);
    e->ShowModal();
    delete e.data();
    EXPECT_TRUE(f.FormatFieldInfoList.empty()) << "given up: the format stays as it was";
}


// An XML exchange file goes into the books under the standard log titled with its name; a
// document that fails stores nothing and leaves no wait window behind.
TEST_F(ImpExporter, AnXMLExchangeFileIsImportedUnderTheStandardLog)
{
    TBaseKostenart k;
    // The multi-argument form of arg fills the three places in one pass, so a percent sign inside
    // a value would not be taken for a further place. The text opens x:data and x:db, and each
    // document has to close them itself.
    const QString kopf = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<x:data xmlns:x=\"%1\" signature=\"%2\"><x:db name=\"%3\">")
                             .arg(ExImXmlNamespace, ExImXmlSignatur, k.GetDictionary()->fName);
    const auto satz = [&](const char* code) {
        return QStringLiteral("<x:record table=\"%1\" op=\"insert\"><x:fields_relations><CODE>%2</CODE><BEZEICHNUNG>Art %2</BEZEICHNUNG>"
                              "</x:fields_relations></x:record>")
            .arg(k.GetTable()->fName, QString::fromLatin1(code));
    };
    // The counterpart of Gibt for cost types: status 0 after reading by code means that the record
    // is stored.
    const auto gibt = [](const char* code) {
        TBaseKostenart a;
        a.GetPB()->SetStatusFilter({4});
        a.SetKeyCode(QString::fromLatin1(code));
        a.GetPB()->Curr();
        return a.GetPB()->status() == 0;
    };
    const QString gut = tmp.file(QStringLiteral("arten.xml"));
    qktest::writeAll(gut, (kopf + satz("X1") + satz("X2") + QStringLiteral("</x:db></x:data>")).toUtf8());
    // An old line is put into the global log first, as the check for an empty log would prove
    // nothing if it had been empty all along.
    TLogHeader::GlobalLog().AddData(TDateTime::Now(), QStringLiteral("alt"));
    // Each document's transaction starts the wait indicator: the run collects its messages for
    // the log while its records are written, and not after.
    struct TSammeltBeimSchreiben : TWaitIndicator {
        // Installs itself as the global wait indicator and keeps the one before, which the
        // destructor puts back. The observer must therefore end before anything else looks at the
        // indicator, hence the block around its use.
        TSammeltBeimSchreiben() : vorher(SetWaitIndicator(this)) { }
        ~TSammeltBeimSchreiben() override { SetWaitIndicator(vorher); }
        void Start() override { sammelnd.push_back(IEMsgLaufSammelt()); }
        TWaitIndicator* vorher;
        std::vector<bool> sammelnd;
    };
    {
        TSammeltBeimSchreiben beobachter;
        FImpExporter::ImportXMLFile(gut);
        // Start must have been called at least once, otherwise the count of false values below
        // would be zero without having shown anything.
        ASSERT_FALSE(beobachter.sammelnd.empty());
        EXPECT_EQ(std::count(beobachter.sammelnd.begin(), beobachter.sammelnd.end(), false), 0);
    }
    EXPECT_FALSE(IEMsgLaufSammelt());
    EXPECT_TRUE(gibt("X1"));
    EXPECT_TRUE(gibt("X2"));
    EXPECT_EQ(TLogHeader::GlobalLog().bezeichnung(), QStringLiteral("XML-Import von ") + gut);
    EXPECT_EQ(TLogHeader::GlobalLog().Count(), 0) << "the log starts empty";
    EXPECT_GT(TLogHeader::GlobalLog().zeitpunkt().Value(), 0.0);

    const QString kaputt = tmp.file(QStringLiteral("kaputt.xml"));
    // The good record X3 comes first and the unknown table after it. X3 may thus already be
    // written when the document fails, and must be gone again afterwards.
    qktest::writeAll(kaputt, (kopf + satz("X3") + QStringLiteral("<x:record table=\"GIBTESNICHT\" op=\"insert\"/></x:db></x:data>")).toUtf8());
    EXPECT_THROW(FImpExporter::ImportXMLFile(kaputt), Exception);
    EXPECT_FALSE(gibt("X3"));
    // The error leaves the import by an exception, so this checks that the wait count and the
    // transaction were both brought to their end on that way too.
    EXPECT_EQ(GetWaitCount(), 0);
    EXPECT_FALSE(TransactionActive());
}

namespace {

// The program folder holds the configuration with the merchandise-system line kind
// "Buchungsjournal_Zeile" (cost centres stand in for its record) and, when written, the format list
// "ImpExpFm.cfg" with that kind's format of the family "VOZI_Imp".
class ProgrammFormatliste : public ImpExporter {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it writes the configuration file that is read back
        // here, extended by one kind and written again under the same name.
        ImpExporter::SetUp();
        std::unique_ptr<TImpExporterConfig> c = TfmImpExporter::CreateImpExpConfig(konfig);
        TImpExporterTableConfig* t = Table(*c, QStringLiteral("Buchungsjournal_Zeile"), QStringLiteral("Kostenstelle"));
        Field(*t, QStringLiteral("Code"), ieftData, true);
        Field(*t, QStringLiteral("Bezeichnung"), ieftData);
        auto w = TImpExporterWriteToFile::CreateForOutput(konfig, true);
        w->WriteOne(QStringLiteral("ImpExporterConfig"), {nullptr, c.get()}, true);
        // The writer is given up here already, so it is done with the file before the program
        // folder is pointed at it.
        w.reset();
        info = std::make_unique<TSystemInfo>(tmp.file(QStringLiteral("System")));
        // With the temporary folder as program folder the engine finds "ImpExp.cfg" and
        // "ImpExpFm.cfg" there by their fixed names.
        info->SetProgrammordner(tmp.path() + u'/');
        altesInfo = std::exchange(systemInfo, info.get());
        // Messages are kept as "level text", for example "5 Konfiguration laden ...", so the tests
        // can compare level, wording and order at once.
        alteSenke = SetIEMsgSink([this](const TIEMsg& m) { meldungen << QStringLiteral("%1 %2").arg(m.Level()).arg(m.Text()); });
    }
    void TearDown() override
    {
        // The order matters: the sink refers to this fixture and must go first, and systemInfo
        // gets its old value before info is destroyed, so that the global pointer does not point
        // to a freed object. The base tear-down comes last.
        SetIEMsgSink(alteSenke);
        systemInfo = altesInfo;
        info.reset();
        EXPECT_EQ(glbImpExpKonfiguration, nullptr);
        EXPECT_EQ(FindImpExpFormat(QStringLiteral("Buchungsjournal_Zeile"), QStringLiteral("VOZI_Imp")), nullptr);
        ImpExporter::TearDown();
    }
    // The list file with the format "VOZI_Imp" (";", Code and Bezeichnung) when vozi, else one of
    // another family only.
    void ListeSchreiben(bool vozi)
    {
        TImpExporterConfig c;
        TImpExporterTableConfig* t = Table(c, QStringLiteral("Buchungsjournal_Zeile"), QStringLiteral("Kostenstelle"));
        Field(*t, QStringLiteral("Code"), ieftData, true);
        Field(*t, QStringLiteral("Bezeichnung"), ieftData);
        // The kind is registered while the format is built and written, and taken out again before
        // c goes out of scope. The writer ends in its own block before that.
        c.RegisterAll();
        TImpExporterFormatList l;
        auto f = Format(QStringLiteral("Buchungsjournal_Zeile"), vozi ? QStringLiteral("VOZI_Imp") : QStringLiteral("DPW-LOHN"),
                        {QStringLiteral("Code"), QStringLiteral("Bezeichnung")});
        f->FieldDelimiter = QStringLiteral(";");
        l.AddFormat(f.release());
        {
            auto w = TImpExporterWriteToFile::CreateForOutput(liste, true);
            w->WriteOne(QStringLiteral("ImpExporterFormatList"), {nullptr, &l}, true);
        }
        c.UnregisterAll();
    }
    // The format list as the file holds it now, read with the configuration.
    std::unique_ptr<TImpExporterFormatList> Gelesen(const QString& file)
    {
        // The configuration is loaded before the list is read and released before the list is
        // returned, so a test can read back a file without leaving anything registered.
        LadeImpExpKonfiguration();
        std::unique_ptr<TImpExporterFormatList> l = TfmImpExporter::CreateImpExpFormatList(file);
        GibImpExpKonfigurationFrei();
        return l;
    }

    // The list and its backup lie in the program folder under the names the engine uses; the tests
    // compare both files byte for byte.
    QString liste = tmp.file(QStringLiteral("ImpExpFm.cfg"));
    QString bak = tmp.file(QStringLiteral("ImpExpFm.bak"));
    std::unique_ptr<TSystemInfo> info;
    TSystemInfo* altesInfo = nullptr;
    TIEMsgSink alteSenke;
    QStringList meldungen;
};

} // namespace

// Without the list file a load says so (no blank before "nicht") and leaves nothing registered,
// the editing of the merchandise format ends the same way, and a save writes nothing.
TEST_F(ProgrammFormatliste, WithoutTheListFileNothingIsLoadedEditedOrSaved)
{
    // Nor does a list shipped beside the program stand in: its folder is the empty program folder.
    ImpExpLieferordner() = tmp.path();
    // The delivery folder is global too. The guard clears it on each way out of the test, also
    // after an exception.
    const auto geliefert = qScopeGuard([] { ImpExpLieferordner().clear(); });
    const QString erwartet = QStringLiteral("File ") + QDir::toNativeSeparators(liste) + QStringLiteral("nicht gefunden!");
    // Loading and editing must fail alike, so both go through the same checks: the same message,
    // and neither the configuration nor its kind left registered.
    for (const std::function<void()>& lauf : {std::function<void()>([] { (void)LadeImpExpFormatierung(); }),
                                              std::function<void()>([] { FImpExportFormatEditor::BearbeiteVoziFormat(); })}) {
        try {
            lauf();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), erwartet);
        }
        EXPECT_EQ(glbImpExpKonfiguration, nullptr);
        EXPECT_EQ(FindTableConfig(QStringLiteral("Buchungsjournal_Zeile")), nullptr);
    }
    // Each run got as far as the configuration and no further: "Formatierung laden ..." does not
    // follow, since the list file is missing.
    EXPECT_EQ(meldungen, (QStringList {"5 Konfiguration laden ...", "5 Konfiguration laden ..."}));

    meldungen.clear();
    TImpExporterFormatList leer;
    SpeichereImpExpFormatierung(leer);
    // Saving reports the trouble as a level 7 message instead of raising, and it makes neither the
    // list nor a backup when there was no list before.
    EXPECT_EQ(meldungen, QStringList {QStringLiteral("7 File ") + QDir::toNativeSeparators(liste) + QStringLiteral(" schreibgeschützt !?")});
    EXPECT_FALSE(QFile::exists(liste));
    EXPECT_FALSE(QFile::exists(bak));
}

// The merchandise format is edited by keys: OK saves the whole list over the file and keeps the
// previous one as .bak; "Abbrechen" says so and writes nothing. Either way nothing stays
// registered.
TEST_F(ProgrammFormatliste, TheMerchandiseFormatIsEditedAndSavedWithTheOldListKeptAsBak)
{
    ListeSchreiben(true);
    const QByteArray vorher = qktest::readAll(liste);
    ui.services.ExpectModal("fmImpExportFormatEditor", [&](TFormBase* ef) {
        auto* e = static_cast<TfmImpExportFormatEditor*>(ef);
        QApplication::setActiveWindow(e);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Imp-/Exporter Format Editor"));
        EXPECT_EQ(e->edImpExporter->text(), QStringLiteral("Buchungsjournal_Zeile"));
        EXPECT_EQ(e->edFormatName->text(), QStringLiteral("VOZI_Imp"));
        // The format has no fixed widths, so both columns show the start 1.
        EXPECT_EQ(Spalten(e), (QStringList {"Code@1", "Bezeichnung@1"}));
        e->edDelimiter->setFocus();
        e->edDelimiter->selectAll();
        QTest::keyClicks(e->edDelimiter, QStringLiteral("tab"));
        e->lvSelected->setFocus();
        e->lvSelected->setCurrentItem(e->lvSelected->topLevelItem(1));
        Taste(e->nbDelete, Qt::Key_Space);
        Taste(e->nbOK, Qt::Key_Space);
    });
    FImpExportFormatEditor::BearbeiteVoziFormat();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(meldungen, (QStringList {"5 Konfiguration laden ...", "5 Formatierung laden ..."}));
    // The backup is the list as it was before the edit, byte for byte, while the file itself holds
    // the new delimiter and the one column left.
    EXPECT_EQ(qktest::readAll(bak), vorher);
    std::unique_ptr<TImpExporterFormatList> l = Gelesen(liste);
    ASSERT_EQ(l->FormatList.size(), 1u);
    EXPECT_EQ(l->FormatList[0]->FormatName, QStringLiteral("VOZI_Imp"));
    EXPECT_EQ(l->FormatList[0]->FieldDelimiter, QStringLiteral("\t"));
    ASSERT_EQ(l->FormatList[0]->FormatFieldInfoList.size(), 1u);
    EXPECT_EQ(l->FormatList[0]->FormatFieldInfoList[0]->FieldName, QStringLiteral("Code"));

    meldungen.clear();
    // The second edit starts from the list just saved. The backup must keep the first version,
    // since even a save without changes would have replaced it.
    const QByteArray gespeichert = qktest::readAll(liste);
    ui.services.ExpectModal("fmImpExportFormatEditor", [&](TFormBase* ef) {
        auto* e = static_cast<TfmImpExportFormatEditor*>(ef);
        QApplication::setActiveWindow(e);
        e->edDelimiter->setFocus();
        e->edDelimiter->selectAll();
        QTest::keyClicks(e->edDelimiter, QStringLiteral(","));
        Taste(e->nbCancel, Qt::Key_Space);
    });
    FImpExportFormatEditor::BearbeiteVoziFormat();
    EXPECT_EQ(qktest::readAll(liste), gespeichert);
    EXPECT_EQ(qktest::readAll(bak), vorher);
    EXPECT_EQ(meldungen, (QStringList {"5 Konfiguration laden ...", "5 Formatierung laden ...", "5 Konfiguration Abgebrochen!"}));
}

// A list without the merchandise format is refused with its name; a list file that cannot be
// written over comes back whole, and the save says so without raising.
TEST_F(ProgrammFormatliste, AMissingMerchandiseFormatIsNamedAndAFailedSaveRestoresTheList)
{
    // The list is readable and holds the right kind, but under another family name, so the search
    // has to fail on the name and not on the file.
    ListeSchreiben(false);
    try {
        FImpExportFormatEditor::BearbeiteVoziFormat();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Format Buchungsjournal_Zeile (VOZI_Imp) nicht gefunden!"));
    }
    EXPECT_EQ(glbImpExpKonfiguration, nullptr);

    const QByteArray vorher = qktest::readAll(liste);
    // Loading registers the formats as well, so l must be kept until it is handed back at the end;
    // the format can be found by kind and name in between.
    std::unique_ptr<TImpExporterFormatList> l = LadeImpExpFormatierung();
    ASSERT_NE(FindImpExpFormat(QStringLiteral("Buchungsjournal_Zeile"), QStringLiteral("DPW-LOHN")), nullptr);
    // A folder in the place of the list's backup: the old list cannot be kept.
    QDir().mkpath(bak + QStringLiteral("/voll"));
    meldungen.clear();
    // The old list cannot be kept, so it must not be replaced either: the save reports it at level
    // 7 and the file stays as it was.
    SpeichereImpExpFormatierung(*l);
    EXPECT_EQ(meldungen, QStringList {QStringLiteral("7 File ") + QDir::toNativeSeparators(liste) + QStringLiteral(" schreibgeschützt !?")});
    EXPECT_EQ(qktest::readAll(liste), vorher);
    // The list is moved into the call, which ends its registration together with that of the
    // configuration. The format can no longer be found afterwards.
    GibImpExpKonfigurationFrei(std::move(l));
    EXPECT_EQ(FindImpExpFormat(QStringLiteral("Buchungsjournal_Zeile"), QStringLiteral("DPW-LOHN")), nullptr);
}
