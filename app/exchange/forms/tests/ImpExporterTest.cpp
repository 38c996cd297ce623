// The import/export dialog as a user works it: a configuration and a format list on disk, the
// file typed in, the mode chosen and Start pressed; the log window shows the engine's messages.

#include "app/exchange/forms/FImpExporter.h"

#include "app/exchange/engine/ImpExpConfig.h"
#include "app/exchange/tests/KonfigBau.h"
#include "app/exchange/tests/ProgrammFormate.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"
#include "datamodel/services/ListenIDs.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TBaseImpExpFormat> Format(const QString& ie, const QString& name, const QStringList& columns)
{
    auto f = std::make_unique<TBaseImpExpFormat>(ie);
    f->FormatName = name;
    for (const QString& c : columns)
        f->AddColumn(c);
    return f;
}

class ImpExporter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cost centres "KST" with their closing date, cost types "KA".
        TImpExporterConfig c;
        for (const auto& [kind, tabelle] : {std::pair {"KST", "Kostenstelle"}, std::pair {"KA", "Kostenart"}}) {
            TImpExporterTableConfig* t = Table(c, QString::fromLatin1(kind), QString::fromLatin1(tabelle));
            Field(*t, QStringLiteral("Code"), ieftData, true);
            Field(*t, QStringLiteral("Bezeichnung"), ieftData);
        }
        Field(*c.TableConfig[0], QStringLiteral("Abschlussdatum"), ieftData)->ValueClassName = QStringLiteral("TValueDateTimeEx");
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
        st->FormatFieldInfoList[2]->FormatString = QStringLiteral("DDMMYYYY");
        l.AddFormat(st.release());
        if (mitKa)
            l.AddFormat(Format(QStringLiteral("KA"), QStringLiteral("Arten"), {QStringLiteral("Code"), QStringLiteral("Bezeichnung")}).release());
        auto w = TImpExporterWriteToFile::CreateForOutput(formate, true);
        w->WriteOne(QStringLiteral("ImpExporterFormatList"), {nullptr, &l}, true);
    }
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
        w->setFocus();
        QTest::keyClick(w, key);
    }
    // Opens the dialog; the driver works it and must close it.
    void Dialog(const std::vector<const TRecordClassInfo*>& klassen, const std::function<void(TfmImpExporter*)>& driver)
    {
        ui.services.ExpectModal("fmImpExporter", [&](TFormBase* f) {
            auto* d = static_cast<TfmImpExporter*>(f);
            QApplication::setActiveWindow(d);
            driver(d);
        });
        FImpExporter::ImpExportieren(konfig, konfig2, formate, klassen);
    }
    // Expects the log window next and gives back its lines.
    void ErwarteLog(QStringList& zeilen)
    {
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
        ErwarteLog(log);
        Taste(d->nbStart, Qt::Key_Space);
        Taste(d->nbCancel, Qt::Key_Space);
    });
    EXPECT_TRUE(Gibt(QStringLiteral("S1")));
    EXPECT_FALSE(Gibt(QStringLiteral("S2")));
    EXPECT_TRUE(Gibt(QStringLiteral("S3")));
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("stellen.ERR"))), QByteArray("S2;Kaputt;31X22026\r\n"));
    // The log tells why the line was refused.
    EXPECT_EQ(log.filter(QStringLiteral("'31X22026'")).size(), 1) << log.join(u'\n').toStdString();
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
    Dialog({kstKlasse}, [&](TfmImpExporter* d) {
        ui.services.ExpectFileDialog(datei);
        Taste(d->nbFileName, Qt::Key_Space);
        EXPECT_EQ(d->edFileName->text(), datei);
        Taste(d->cbStdExport, Qt::Key_Space);
        EXPECT_TRUE(d->cbStdExport->isChecked());
        ErwarteLog(log);
        Taste(d->nbStart, Qt::Key_Space);
        Taste(d->nbCancel, Qt::Key_Space);
    });
    const QList<QByteArray> zeilen = qktest::readAll(datei).split('\n');
    ASSERT_GE(zeilen.size(), 2);
    EXPECT_TRUE(zeilen[0].startsWith("E1;Stelle E1;")) << zeilen[0].toStdString();
    EXPECT_TRUE(zeilen[1].startsWith("E2;Stelle E2;")) << zeilen[1].toStdString();
}

TEST_F(ImpExporter, AnExtendedExportComesBackWholeThroughTheExtendedImport)
{
    BeginTransaction();
    TBaseKostenstelle k;
    k.Init();
    k.SCode(QStringLiteral("N1"));
    k.SBezeichnung(QStringLiteral("Halle \"A\"; Süd"));
    k.GetPB()->Insert();
    ASSERT_EQ(k.GetPB()->status(), 0);
    EndTransaction();
    const QString datei = tmp.file(QStringLiteral("nativ.txt"));
    const struct {
        QRadioButton* TfmImpExporter::*modus;
    } laeufe[] = {{&TfmImpExporter::cbExtExport}, {&TfmImpExporter::cbExtImport}};
    for (const auto& lauf : laeufe) {
        QStringList log;
        Dialog({kstKlasse}, [&](TfmImpExporter* d) {
            d->edFileName->setFocus();
            QTest::keyClicks(d->edFileName, datei);
            Taste(d->*lauf.modus, Qt::Key_Space);
            ErwarteLog(log);
            Taste(d->nbStart, Qt::Key_Space);
            Taste(d->nbCancel, Qt::Key_Space);
        });
        // Between the runs the record goes, so that the import must bring it back.
        if (lauf.modus == &TfmImpExporter::cbExtExport) {
            BeginTransaction();
            k.GetPB()->Remove();
            EndTransaction();
            ASSERT_FALSE(Gibt(QStringLiteral("N1")));
        }
    }
    TBaseKostenstelle back;
    back.GetPB()->SetStatusFilter({4});
    back.SetKeyCode(QStringLiteral("N1"));
    back.GetPB()->Curr();
    ASSERT_EQ(back.GetPB()->status(), 0);
    EXPECT_EQ(back.LBezeichnung(), QStringLiteral("Halle \"A\"; Süd"));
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
        EXPECT_TRUE(d->cbExtImport->isChecked());
        EXPECT_TRUE(d->cbExtExport->isEnabled());
        EXPECT_TRUE(d->nbStart->isEnabled());
        Taste(d->nbCancel, Qt::Key_Space);
    });

    formate = tmp.file(QStringLiteral("Formate.txt"));
    FormatDatei(true);
    Dialog({kstKlasse, kaKlasse}, [&](TfmImpExporter* d) {
        ASSERT_EQ(d->pcAll->count(), 2);
        EXPECT_FALSE(d->Page(1).edZeilenID->isHidden());
        EXPECT_EQ(d->Page(1).edImpExpFm->currentText(), QStringLiteral("Arten"));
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
    Field(*Table(c, QStringLiteral("KAX"), QStringLiteral("Kostenart")), QStringLiteral("Code"), ieftData, true);
    konfig2 = tmp.file(QStringLiteral("Zweit.cfg"));
    TImpExporterWriteToFile::CreateForOutput(konfig2, true)->WriteOne(QStringLiteral("ImpExporterConfig"), {nullptr, &c}, true);
    Dialog({kaKlasse}, [&](TfmImpExporter* d) {
        QComboBox* ie = d->Page(0).edImpExp;
        ASSERT_EQ(ie->count(), 2);
        EXPECT_EQ(ie->itemText(0), QStringLiteral("KA"));
        EXPECT_EQ(ie->itemText(1), QStringLiteral("KAX"));
        // A kind without formats of its own leaves only the extended modes.
        ie->setFocus();
        QTest::keyClick(ie, Qt::Key_Down);
        EXPECT_EQ(ie->currentText(), QStringLiteral("KAX"));
        EXPECT_TRUE(d->Page(0).edImpExpFm->currentText().isEmpty());
        EXPECT_FALSE(d->cbImport->isEnabled());
        EXPECT_TRUE(d->cbExtImport->isChecked());
        Taste(d->nbCancel, Qt::Key_Space);
    });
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
        ui.services.ExpectMessage(QStringLiteral("Format konnte nicht gespeichert werden! "), mrOk);
        Taste(d->nbCancel, Qt::Key_Space);
    });
    EXPECT_EQ(qktest::readAll(formate), vorher);
}

TEST_F(ImpExporter, AMissingConfigurationIsReportedAndLeavesNothingRegistered)
{
    FormatDatei(false);
    konfig = tmp.file(QStringLiteral("fehlt.cfg"));
    try {
        FImpExporter::ImpExportieren(konfig, QString(), formate, {kstKlasse});
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Konfiguration ") + konfig + QStringLiteral(" nicht gefunden!"));
    }
    EXPECT_EQ(GetImpExpFormatNames(QStringLiteral("KST")), QStringList());
}

TEST(FormularKategorie, TheIDOfAListsCategoryIsItsEnumerationID)
{
    TListenInfo listen[2] {};
    const struct {
        int id;
        TFormularKategorie kategorie;
    } faelle[] = {{9101, fkAN}, {9102, fkUVA}};
    for (size_t i = 0; i < 2; ++i) {
        listen[i].ID = int16_t(faelle[i].id);
        listen[i].Kategorie = uint8_t(faelle[i].kategorie);
    }
    AddListen({listen, 2});
    for (const auto& f : faelle) {
        int32_t id = -1;
        EXPECT_TRUE(GetFormularKategorieID(f.id, id));
        EXPECT_EQ(id, EIDTFormularKategorie + int32_t(f.kategorie)) << f.id;
    }
    int32_t unveraendert = -1;
    EXPECT_FALSE(GetFormularKategorieID(9103, unveraendert));
    EXPECT_EQ(unveraendert, -1);
    RemoveListen(listen);
}

} // namespace
