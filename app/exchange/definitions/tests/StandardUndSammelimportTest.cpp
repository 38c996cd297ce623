// The runs over import definitions that other parts start: the standard data of a client through
// the standard-data browse, the batch import of master data with its files set aside, and the
// file-choice dialog of the import and export entries.

#include "app/exchange/definitions/FImportB.h"
#include "app/exchange/definitions/FImportD.h"
#include "app/exchange/definitions/FSammelimport.h"
#include "app/exchange/definitions/ImportDefinition.h"
#include "app/exchange/definitions/ImportLauf.h"
#include "app/exchange/forms/FDateiauswahlD.h"
#include "app/exchange/forms/FDefaultImportB.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/MkImport.h"
#include "base/utils/LogUtils.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/services/FilterProfiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Lines "code;name" into the client's languages ("Sprache"), inserted or changed by code.
std::unique_ptr<TImportMgr> sprachManager()
{
    auto mgr = std::make_unique<TImportMgr>();
    for (const char* n : {"Kurz", "Name"})
        mgr->AddField()->name = QString::fromLatin1(n);
    auto* p = new TMkImport(mgr.get());
    p->instanceName = p->Name = QStringLiteral("Sprache");
    p->SetDictionary(dbMandant);
    p->SetInstClassName(QStringLiteral("TBaseSprache"));
    // k receives the number of the index that MakeKeySprache builds for, and the step then finds a
    // language by that index. The empty key in b is not used.
    int8_t k = 0;
    TKeyBuffer b {};
    TBaseSprache::MakeKeySprache(k, b, QString());
    p->indexNo = k;
    p->allowedOps = ImportOp(ioInsert) | ImportOp(ioUpdate);
    // The order counts: the batch test below breaks a definition by changing assignments[1], which
    // is the one for "Bezeichnung".
    for (const auto& [links, rechts] : std::vector<std::pair<const char*, const char*>> {{"Sprache", "Kurz"}, {"Bezeichnung", "Name"}}) {
        TImportAssignment* a = p->AddAssignment();
        a->direct = true;
        a->left = QStringLiteral("Sprache.") + QLatin1String(links);
        a->right = QString::fromLatin1(rechts);
    }
    return mgr;
}

// Gives each test its own folders and puts the global folder settings back afterwards. The members
// are destroyed in reverse order, so the scripted dialogs and the temporary folder go before the
// database.
class Sprachen : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeFilterProfiles();
        // The saved order is user, standard, installation; TearDown restores by these positions,
        // so the two lists must stay in step.
        vorher = {ProgImportOrdnerUSR, ProgImportOrdnerSTD, ProgBasisOrdnerINST};
        // The folder names end in a slash because the tests append file names to them directly.
        ProgImportOrdnerUSR = tmp.file(QStringLiteral("usr")) + u'/';
        ProgImportOrdnerSTD = tmp.file(QStringLiteral("std")) + u'/';
        ProgBasisOrdnerINST = tmp.file(QStringLiteral("inst")) + u'/';
        for (const QString& d : {ProgImportOrdnerUSR, ProgImportOrdnerSTD + QStringLiteral("FBStdDAT"), ProgBasisOrdnerINST})
            QDir().mkpath(d);
        // Paired with Entfernen in TearDown, which runs even when a test has failed.
        FImportB::Installieren();
    }
    void TearDown() override
    {
        FImportB::Entfernen();
        ProgImportOrdnerUSR = vorher[0];
        ProgImportOrdnerSTD = vorher[1];
        ProgBasisOrdnerINST = vorher[2];
        FinalizeFilterProfiles();
        // A dialog problem noted during the test fails it here, and so does a scripted answer that
        // is still waiting. A test must therefore script exactly the dialogs it causes.
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // Stores one definition that uses the language manager and returns its ID, which the batch
    // slots take. The file name may be empty, as the check for a missing name needs.
    static int32_t definition(bool standard, int32_t code, const QString& datei)
    {
        // The record and the manager saved into it belong to one transaction, so no definition is
        // left without its steps.
        BeginTransaction();
        auto d = qktest::MandantTestDb::Insert<TImport>([&](TImport& i) {
            i.fStandard = standard;
            i.fCode = code;
            i.SBezeichnung(QStringLiteral("Sprachen %1").arg(code));
            i.SDateiname(datei);
        });
        FImportD::SpeichereImportMgr(*sprachManager(), *d);
        EndTransaction();
        return int32_t(d->fID);
    }
    // Reads the language table as "code|name" entries. Sorting makes the comparison independent of
    // the order in which the records are read.
    static QStringList sprachen()
    {
        QStringList r;
        TBaseSprache s;
        // Statuses 4 and 9 are let through, so that running out of records ends the loop by its
        // status() test instead of raising an error.
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            r << s.LSprache().trimmed() + u'|' + s.LBezeichnung().trimmed();
        r.sort();
        return r;
    }
    qktest::MandantTestDb db;
    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    std::vector<QString> vorher;
};

} // namespace

TEST_F(Sprachen, TheStandardDataBrowseRunsTheStandardDefinitionsOnTheirDataFiles)
{
    // The database may already hold languages, so the expected lists are built on this starting
    // state.
    const QStringList vorher = sprachen();
    qktest::writeAll(ProgImportOrdnerSTD + QStringLiteral("FBStdDAT/sprachen.txt"), "XA;Xanisch\r\nXB;Xbisch\r\n");
    qktest::writeAll(ProgImportOrdnerSTD + QStringLiteral("FBStdDAT/vorschlag.txt"), "XC;Xcisch\r\n");
    // The code decides the part: 1010 runs with StarteImport(true), while 1110 has to wait for
    // StarteImport(false).
    definition(true, 1010, QStringLiteral("sprachen.txt"));
    definition(true, 1110, QStringLiteral("vorschlag.txt"));
    std::unique_ptr<TfmDefaultImportB> b(TFormBase::CreateForm<TfmDefaultImportB>());
    b->InitBrowser();
    ASSERT_EQ(b->fileCount(), 2);
    b->StarteImport(true);
    QStringList erwartet = vorher;
    erwartet << QStringLiteral("XA|Xanisch") << QStringLiteral("XB|Xbisch");
    erwartet.sort();
    EXPECT_EQ(sprachen(), erwartet) << "part one: the base data only";
    // XA and XB must still appear once after this run. Even if their file were read again, the
    // lines would change the existing records by code and not add new ones.
    b->StarteImport(false);
    erwartet << QStringLiteral("XC|Xcisch");
    erwartet.sort();
    EXPECT_EQ(sprachen(), erwartet);
    // A failing standard definition shows its protocol and stops the rest.
    qktest::writeAll(ProgImportOrdnerSTD + QStringLiteral("FBStdDAT/sprachen.txt"), "XD;Xdisch\r\n");
    // The browse counts definitions whose data file is there, so without vorschlag.txt the count
    // falls from 2 to 1.
    QFile::remove(ProgImportOrdnerSTD + QStringLiteral("FBStdDAT/vorschlag.txt"));
    b->InitBrowser();
    ASSERT_EQ(b->fileCount(), 1);
    // The file goes after InitBrowser has listed it, so the run itself meets the missing source.
    // Removed earlier, it would just drop out of the list as above.
    QFile::remove(ProgImportOrdnerSTD + QStringLiteral("FBStdDAT/sprachen.txt"));
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrCancel); });
    EXPECT_THROW(b->StarteImport(true), EImportQuelle);
}

TEST_F(Sprachen, ABatchRunsItsMasterDataDefinitionsAndSetsTheirFilesAside)
{
    const QStringList vorher = sprachen();
    // Three cases share the batch: a definition with its file, one whose file is never written,
    // and a standard definition whose file lies in the user folder.
    const int32_t eins = definition(false, 1, QStringLiteral("eins.txt"));
    const int32_t zwei = definition(false, 2, QStringLiteral("fehlt.txt"));
    const int32_t drei = definition(true, 3, QStringLiteral("drei.txt"));
    qktest::writeAll(ProgImportOrdnerUSR + QStringLiteral("eins.txt"), "YA;Yanisch\r\n");
    qktest::writeAll(ProgImportOrdnerUSR + QStringLiteral("drei.txt"), "YB;Ybisch\r\n");
    EXPECT_EQ(TfmSammelimportD::ImportIDFuerCode(3), drei) << "the standard definition when the client has none";
    // An unknown code gives 0, the same value that marks an empty slot in the batch.
    EXPECT_EQ(TfmSammelimportD::ImportIDFuerCode(9), 0);
    TSammelimport batch;
    batch.fStammimport_1_ID = eins;
    batch.fStammimport_2_ID = zwei;
    batch.fStammimport_3_ID = drei;
    batch.SBewImport_Format(QStringLiteral("veltara"));
    batch.SBewImport_Dateiname(tmp.file(QStringLiteral("buchungen.txt")));
    QStringList bewegungen;
    // The hook is global but the lambda refers to the local list bewegungen, so it must not
    // outlive this test; it is set to nullptr before the last run.
    FSammelimport::BewegungsdatenImport() = [&](const QString& format, const QString& datei) { bewegungen << format + u'|' + datei; };
    TfmSammelimportD::DoImport(batch);
    QStringList erwartet = vorher;
    erwartet << QStringLiteral("YA|Yanisch") << QStringLiteral("YB|Ybisch");
    erwartet.sort();
    EXPECT_EQ(sprachen(), erwartet);
    // Files read without a message are set aside; a definition whose file is missing is skipped.
    EXPECT_TRUE(QFileInfo::exists(ProgImportOrdnerUSR + QStringLiteral("eins.bak")));
    EXPECT_FALSE(QFileInfo::exists(ProgImportOrdnerUSR + QStringLiteral("eins.txt")));
    EXPECT_TRUE(QFileInfo::exists(ProgImportOrdnerUSR + QStringLiteral("drei.bak")));
    // The movement data ran once, with format and file name passed on unchanged. The missing file
    // of the second definition did not count as an error.
    EXPECT_EQ(bewegungen, QStringList {QStringLiteral("veltara|") + tmp.file(QStringLiteral("buchungen.txt"))});

    // A master-data error keeps the file and asks before the movement data; No skips them.
    qktest::writeAll(ProgImportOrdnerUSR + QStringLiteral("eins.txt"), "YC;Ycisch\r\n");
    {
        std::unique_ptr<TImportMgr> m = sprachManager();
        // The target field does not exist, so running the first definition fails although its file
        // is fine.
        m->pipeline(0)->assignments[1]->left = QStringLiteral("Sprache.GibtEsNicht");
        TImport d;
        d.GetPB()->SetStatusFilter({4, 9});
        // The stored record is loaded by its ID and then overwritten, so the batch goes on using
        // the same ID for the broken definition.
        d.SetKeyID(eins);
        d.GetPB()->Get(5);
        BeginTransaction();
        FImportD::SpeichereImportMgr(*m, d);
        EndTransaction();
    }
    // Emptied so that the check below sees calls of the next run alone.
    bewegungen.clear();
    ui.services.ExpectMessage(QStringLiteral("Beim Stammdatenimport sind Fehler aufgetreten!"), mrNo);
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrCancel); });
    TfmSammelimportD::DoImport(batch);
    EXPECT_TRUE(QFileInfo::exists(ProgImportOrdnerUSR + QStringLiteral("eins.txt"))) << "kept for another try";
    EXPECT_TRUE(bewegungen.isEmpty());

    // A definition without a file name stops the batch before anything is imported.
    const int32_t ohne = definition(false, 4, QString());
    // The faulty definition sits in the last slot while the first slot still has a file to read,
    // which shows that names are checked before any slot is run.
    batch.fStammimport_4_ID = ohne;
    // Caught by hand because the text matters too: "Sprachen 4" is the designation that
    // definition() gave the record with code 4.
    try {
        TfmSammelimportD::DoImport(batch);
        ADD_FAILURE() << "ran";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Dateiname für import Sprachen 4 fehlt!"));
    }
    EXPECT_TRUE(QFileInfo::exists(ProgImportOrdnerUSR + QStringLiteral("eins.txt")));
    // Without the booking import the movement data say that they are not available yet.
    batch.fStammimport_4_ID = 0;
    // An ID of 0 leaves a slot out. What remains is the definition without a file and the standard
    // one, whose line YB changes an existing record.
    batch.fStammimport_1_ID = 0;
    FSammelimport::BewegungsdatenImport() = nullptr;
    qktest::writeAll(ProgImportOrdnerUSR + QStringLiteral("drei.txt"), "YB;Ybisch\r\n");
    EXPECT_THROW(TfmSammelimportD::DoImport(batch), Exception);
}

TEST_F(Sprachen, TheFileChoiceGivesAnAbsoluteNameAndWantsAnExistingFileToRead)
{
    std::unique_ptr<TfmDateiauswahlD> d(TFormBase::CreateForm<TfmDateiauswahlD>());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Dateiauswahl"));
    // The quotes are dropped, the backslash becomes a slash, and the relative name is taken from
    // the installation folder.
    d->SetFileName(QStringLiteral("\"unter\\daten.txt\""));
    EXPECT_EQ(d->GetFileName(), QDir::cleanPath(ProgBasisOrdnerINST + QStringLiteral("unter/daten.txt")));
    // Open mode: a file that is not there keeps the dialog open with the error.
    ui.services.ExpectMessage(QStringLiteral("Die Datei existiert nicht!"), mrOk);
    d->nbOkClick();
    EXPECT_EQ(d->ModalResult(), mrNone);
    // Once folder and file exist, the same dialog accepts the unchanged name on a second click.
    QDir().mkpath(ProgBasisOrdnerINST + QStringLiteral("unter"));
    qktest::writeAll(ProgBasisOrdnerINST + QStringLiteral("unter/daten.txt"), "x");
    d->nbOkClick();
    EXPECT_EQ(d->ModalResult(), mrOk);
    EXPECT_EQ(d->edDateiname->text(), QStringLiteral("unter\\daten.txt")) << "without its quotes";
    // Save mode names a file to write.
    std::unique_ptr<TfmDateiauswahlD> s(TFormBase::CreateForm<TfmDateiauswahlD>());
    // neu.txt does not exist, yet no message is scripted: in save mode a missing file is no error,
    // and an unexpected message would fail the test in TearDown.
    s->saveMode = true;
    s->SetFileName(QStringLiteral("neu.txt"));
    s->nbOkClick();
    EXPECT_EQ(s->ModalResult(), mrOk);
}

// The proposal of fields from a sample file's first line: only a well-formed line of more than
// two fields proposes, and column titles become identifiers.
TEST(ImportFelder, ASampleLineProposesFieldsOnlyWhenWellFormedWithMoreThanTwo)
{
    // An empty part is accepted in the middle ("a;;c") but not at the end ("a;b;"). With quotes
    // on, every part must be fully quoted: text after the closing quote or one bare part rejects
    // the whole line.
    const struct {
        const char* zeile;
        char trenner;
        bool quotes;
        const char* felder; // "|"-joined, empty when nothing is proposed
    } zeilen[] = {
        {"a;b", ';', false, ""},
        {"a;b;c", ';', false, "a|b|c"},
        {"a;b;", ';', false, ""},
        {"a;;c", ';', false, "a||c"},
        {"\"a\";\"b\";\"c\"", ';', true, "a|b|c"},
        {"\"a\";\"b\"x;\"c\"", ';', true, ""},
        {"\"a\";b;\"c\"", ';', true, ""},
    };
    for (const auto& z : zeilen) {
        QStringList f;
        const bool ok = TfmImportD::ZeileZerlegen(QString::fromLatin1(z.zeile), QChar::fromLatin1(z.trenner), z.quotes, f);
        // A refused line compares as the empty string, whatever was left in f.
        EXPECT_EQ(ok ? f.join(u'|') : QString(), QString::fromLatin1(z.felder)) << z.zeile;
    }
    // Blanks become underscores and other unsuitable characters are dropped, so "Straße" gives
    // "Strae". If the first character cannot start a name, the result is F and the column number:
    // "2024" in column 2 gives F2, and "Ärger" in column 6 gives F6, not "rger".
    const struct {
        const char* titel;
        int spalte;
        const char* name;
    } titel[] = {{"Konto Nummer", 1, "Konto_Nummer"}, {"Betrag €", 2, "Betrag_"}, {"2024", 2, "F2"}, {"_intern", 3, "_intern"}, {"", 4, "F4"},
                 {"Straße", 5, "Strae"}, {"Ärger", 6, "F6"}};
    for (const auto& t : titel)
        EXPECT_EQ(TfmImportD::FeldnameAusSpalte(QString::fromUtf8(t.titel), t.spalte), QString::fromUtf8(t.name)) << t.titel;
    // "Kein" means no separator and gives the null character, whereas an empty text falls back to
    // the semicolon. Of a longer text the first character counts.
    EXPECT_EQ(FImportD::TrennzeichenAusText(QStringLiteral("Kein")), QChar(u'\0'));
    EXPECT_EQ(FImportD::TrennzeichenAusText(QString()), QChar(u';'));
    EXPECT_EQ(FImportD::TrennzeichenAusText(QStringLiteral("|x")), QChar(u'|'));
    EXPECT_EQ(FImportD::TrennzeichenText(QChar(u'\t')), QStringLiteral("Tabulator"));
}
