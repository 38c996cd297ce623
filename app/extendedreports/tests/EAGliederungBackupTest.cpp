// Backup and restore of all report structures through the main menu's commands: the archive's
// index lists the structures in restore order, an emptied client gets the same structures back,
// and an archive whose entries lead out of its folder is refused before anything changes.

#include "app/extendedreports/EAGliederungBackup.h"
#include "app/structures/tests/StandardBasis.h"
#include "app/evaluation/EAGldAuswDefinition.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/StdGliederungen.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/posting/RecordExEAFormatierung.h"
#include "app/extendedreports/tests/GliederungStand.h"
#include "app/extendedreports/tests/ZipEintrag.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>

#include <map>
#include <zip.h>

namespace {

// Runs on the booking fixture's client, with the import folders pointed at the basic templates and
// at a folder inside tmp. The tests compare the state of the structures before and after a
// restore.
class GliederungBackup : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        // A fatal assertion in the base's SetUp leaves only that function, so it has to be asked
        // for here before building on the client.
        if (HasFatalFailure())
            return;
        ProgImportOrdnerSTD = GrundvorlagenImportOrdner();
        // The slash is added by hand because tmp.file returns the path without one.
        ProgImportOrdnerUSR = tmp.file(QStringLiteral("usr")) + u'/';
        QDir().mkpath(ProgImportOrdnerUSR);
        StandardBasisAnlegen();
    }
    void TearDown() override
    {
        // Both folders are program-wide variables; left set, they would point later tests at this
        // test's temporary folder.
        ProgImportOrdnerSTD.clear();
        ProgImportOrdnerUSR.clear();
        BuchenD::TearDown();
    }
    static std::map<std::pair<int, int>, QStringList> stand() { return gliederungStand(); }
    static void gleich(const std::map<std::pair<int, int>, QStringList>& ist, const std::map<std::pair<int, int>, QStringList>& soll)
    {
        gliederungGleich(ist, soll);
    }
    static void befehl(const char* name)
    {
        // An unknown name gives an empty function, which the assertion reports instead of calling
        // it. The assertion leaves only befehl; the calling test runs on.
        const auto b = FMainFibuModulBefehle().value(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name << " installed by the program's start";
        b(nullptr);
    }
    static QByteArray eintrag(const QString& zipDatei, const char* name) { return zipEintrag(zipDatei, name); }
    qktest::TempFolder tmp;
};

TEST_F(GliederungBackup, AllStructuresAreBackedUpAndRestoredIntoTheEmptiedClient)
{
    // The user's own copy of the balance sheet, with a base text holding commas.
    eigeneBilanzAnlegen(QStringLiteral("Vorbild, geändert am 3., 4. Mai"));
    // The helper's fatal assertions do not end this test by themselves.
    if (HasFatalFailure())
        return;
    const auto vorher = stand();
    // Fixes the starting point: the index below must have exactly one line for each of these three
    // structures.
    ASSERT_EQ(vorher.size(), 3u);

    const QString archiv = tmp.file(QStringLiteral("alle"));
    // The dialog's file name and the message's answer are arranged beforehand, because the command
    // asks for them while it runs.
    ui.services.ExpectFileDialog(archiv);
    ui.services.ExpectMessage(QStringLiteral("Backup erstellt"), mrOk);
    befehl("miBWASammTestsonstigesBackup");
    ASSERT_TRUE(QFile::exists(archiv + QStringLiteral(".bwa"))) << "the extension is added";

    // The index is read as Latin-1 with CRLF line ends. Were it written in UTF-8, the umlaut in
    // the base text would come out as two characters and the comparison below would fail.
    const QStringList index = QString::fromLatin1(eintrag(archiv + QStringLiteral(".bwa"), "gld.info")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(index.size(), 3);
    EXPECT_TRUE(index[0].startsWith(QStringLiteral("1,"))) << "the basis comes first: " << index[0].toStdString();
    EXPECT_TRUE(index[1].startsWith(QStringLiteral("G,")));
    EXPECT_TRUE(index[2].startsWith(QStringLiteral("B,")));
    // The base text stands last and in quotes, so its own commas remain part of one field.
    EXPECT_TRUE(index[2].endsWith(QStringLiteral(",-1,1,\"Vorbild, geändert am 3., 4. Mai\""))) << index[2].toStdString();
    // Splitting at each comma would tear the base text apart, but the GUID is the second field and
    // comes before it, so index 1 is still right.
    const QString bilanzGUID = index[2].split(u',')[1];
    // Each index line needs its structure's own archive, stored under GLD with the GUID as its
    // name.
    EXPECT_FALSE(eintrag(archiv + QStringLiteral(".bwa"), ("GLD/" + bilanzGUID + ".zip").toUtf8().constData()).isEmpty());

    ui.services.ExpectFileDialog(archiv + QStringLiteral(".bwa"));
    // The restore deletes the present structures, so it asks first; mrYes lets it go on.
    ui.services.ExpectMessage(QStringLiteral("Alle BWA Gliederung/Auswertungen/Formatierungen usw. löschen und Backup einspielen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Backup eingespielt"), mrOk);
    befehl("miBWASammTestsonstigesRestore");
    // Comparing the whole state also shows a structure that is lost, added or changed, which the
    // success message alone would not.
    gleich(stand(), vorher);
    eigeneBilanzPruefen(QStringLiteral("Vorbild, geändert am 3., 4. Mai"));

    // Restoring the same archive again into the emptied client gives the same structures.
    TEAGliederungBackup b;
    b.SetFileName(archiv + QStringLiteral(".bwa"));
    b.StartRestore(true);
    gleich(stand(), vorher);
}

TEST_F(GliederungBackup, AnArchiveLeadingOutOfItsFolderIsRefusedAndTheClientKeepsItsStructures)
{
    // The client must hold something, or the comparison after the refusal would prove nothing.
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    const auto vorher = stand();
    const QString archiv = tmp.file(QStringLiteral("boese.bwa"));
    {
        int err = 0;
        // Built directly with libzip, since the program's own backup would not produce such an
        // entry name.
        zip_t* za = zip_open(QFile::encodeName(archiv).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        // libzip does not copy the buffer and reads it only in zip_close, so it must live until
        // then; the 0 passed as the last argument keeps libzip from freeing it.
        static const char inhalt[] = "x";
        // The harmless entry comes first, so the refusal must look beyond the first name.
        for (const char* name : {"gld.info", "../ausserhalb.txt"})
            zip_file_add(za, name, zip_source_buffer(za, inhalt, 1, 0), ZIP_FL_OVERWRITE);
        ASSERT_EQ(zip_close(za), 0);
    }
    TEAGliederungBackup b;
    b.SetFileName(archiv);
    EXPECT_THROW(b.StartRestore(true), Exception);
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("ausserhalb.txt"))));
    // The exception alone is not enough: it could also come after the old structures were deleted.
    gleich(stand(), vorher);

    // A structure archive missing from a valid index also stops the restore before it writes.
    const QString ohne = tmp.file(QStringLiteral("ohne.bwa"));
    {
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(ohne).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        // A line with the fields of a real index: kind, GUID, empty base GUID, version, a number
        // and the text. No GLD entry goes with it, so only the missing archive can be the
        // obstacle.
        static const char zeile[] = "1,{11111111-2222-3333-4444-555555555555},,0,1,\"\"\r\n";
        // The size less 1 leaves out the terminating zero, which is no part of the index.
        zip_file_add(za, "gld.info", zip_source_buffer(za, zeile, sizeof(zeile) - 1, 0), ZIP_FL_OVERWRITE);
        ASSERT_EQ(zip_close(za), 0);
    }
    // The same object is used again after its failed restore, with only the file name changed.
    b.SetFileName(ohne);
    EXPECT_THROW(b.StartRestore(true), Exception);
    EXPECT_EQ(stand(), vorher);
}

TEST_F(GliederungBackup, ColumnDefinitionsTravelOnTheirOwnAndTheOtherEvaluationsByTheirIndex)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    TEAGliederungEx guv;
    // Loaded for its ID and position index, which tie the evaluation below to the P&L.
    ASSERT_TRUE(guv.Laden(gtGuV, 1));
    // Two column definitions stored out of code order, and an evaluation of the P&L.
    QStringList guids;
    // Stored as 9, then 4, so guids[0] belongs to code 9 and guids[1] to code 4. An index in
    // storage order would therefore fail the check for code order.
    for (int code : {9, 4}) {
        TEAGldAuswDefinition d;
        d.New();
        d.InitSpaltendefinition();
        d.Rec().fCode = code;
        // The comma and the umlaut test the quoting and the Latin-1 encoding of this index too.
        d.Rec().SBase_Info(QStringLiteral("Stand %1, geprüft").arg(code));
        d.Save();
        guids << d.Rec().LGUID();
    }
    TEAGldAuswDefinition a;
    a.New();
    a.Rec().fEAGliederung_ID = guv.Rec().fID;
    a.Rec().fEAGliederung_Code = guv.Rec().fPosIndex;
    a.Rec().fCode = 1;
    // A base GUID and a version other than 0 show that both fields travel; the column definitions
    // have neither.
    a.Rec().SBase_GUID(QStringLiteral("{3333CCCC-0000-0000-0000-000000000001}"));
    a.Rec().fBase_Version = 7;
    a.Save();

    const QString archiv = tmp.file(QStringLiteral("ausw.bwa"));
    TEAGliederungBackup b;
    b.SetFileName(archiv);
    b.StartBackup();
    // On failure the notes themselves are printed, one per line.
    EXPECT_TRUE(b.Hinweise().isEmpty()) << b.Hinweise().join(u'\n').toStdString();
    const QStringList spa = QString::fromLatin1(eintrag(archiv, "spa.info")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(spa.size(), 2);
    // Compared as whole lines: GUID, empty base GUID, version 0 and the quoted text. The line for
    // code 4 must come first, hence guids[1].
    EXPECT_EQ(spa[0].toStdString(), (guids[1] + QStringLiteral(",,0,\"Stand 4, geprüft\"")).toStdString()) << "in code order";
    EXPECT_EQ(spa[1].toStdString(), (guids[0] + QStringLiteral(",,0,\"Stand 9, geprüft\"")).toStdString());
    for (const QString& g : guids)
        EXPECT_FALSE(eintrag(archiv, ("SPA/" + g + ".zip").toUtf8().constData()).isEmpty()) << g.toStdString();
    const QStringList ausw = QString::fromLatin1(eintrag(archiv, "ausw.info")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(ausw.size(), 1) << "only the evaluation that is no column definition";
    EXPECT_EQ(ausw[0], a.Rec().LGUID() + QStringLiteral(",{3333CCCC-0000-0000-0000-000000000001},7,\"\""));

    b.StartRestore(true);
    std::map<int, QString> codes;
    TBaseEAGldAuswertung r;
    r.GetPB()->SetStatusFilter({4, 9});
    // Reads the table afresh after the restore, until the status is no longer 0, instead of
    // relying on the objects saved above.
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        codes[r.fCode + (r.fSpaltendefinition ? 100 : 0)] = r.LGUID() + u' ' + QString::number(r.fBase_Version);
    const std::map<int, QString> soll {{1, a.Rec().LGUID() + QStringLiteral(" 7")}, {104, guids[1] + QStringLiteral(" 0")},
                                       {109, guids[0] + QStringLiteral(" 0")}};
    // Equal maps mean that GUIDs and base versions survived and that no record with a further code
    // appeared.
    EXPECT_EQ(codes, soll);
}

TEST_F(GliederungBackup, AFailedBackupLeavesTheOlderArchiveInPlace)
{
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    const QString archiv = tmp.file(QStringLiteral("alt.bwa"));
    TEAGliederungBackup b;
    b.SetFileName(archiv);
    b.StartBackup();
    // The bytes are kept rather than just a check that the file exists, since a damaged or
    // rewritten archive would exist as well. The lambda closes the file before the next backup
    // starts.
    const QByteArray alt = [&] {
        QFile f(archiv);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // An unreadable file gives an empty array, which would make the final comparison worthless.
    ASSERT_FALSE(alt.isEmpty());
    // The new archive cannot be written beside it: a folder stands in its way.
    QDir().mkpath(archiv + QStringLiteral(".neu/x"));
    // The folder in the way contains another folder, so removing it as an empty one would not work
    // either.
    EXPECT_THROW(b.StartBackup(), Exception);
    QFile f(archiv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), alt);
}

} // namespace
