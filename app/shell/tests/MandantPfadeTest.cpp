// Preparing an installation image: the client's paths to other programs and its backup folders
// are cleared and the document archive is switched off, everything else stays.

#include "app/shell/FMainShared.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Fills the client's settings, calls MandantPfadeLoeschen and checks which values are gone and
// which survive. The settings are reached through global records that the fixture creates and
// frees. Between writing and checking, NeuLesen frees and creates them again, so the checks see
// what was stored and not what a record still holds in memory.
class MandantPfade : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key file is a global setting: it is moved into the temporary folder before the
        // records are created and reset once they are freed.
        DMandantKlEinstGeheimnis::SetSchluesselDatei(tmp.path() + QStringLiteral("/schluessel/a.key"));
        CreateMandantEinstellungen();
    }
    void TearDown() override
    {
        FreeMandantEinstellungen();
        DMandantKlEinstGeheimnis::SetSchluesselDatei(QString());
    }
    // The views as a new opening of the client reads them.
    static void NeuLesen()
    {
        FreeMandantEinstellungen();
        CreateMandantEinstellungen();
    }

    // As members, the folder and the database exist before SetUp and outlast TearDown, so the
    // records are freed while both are still there.
    qktest::TempFolder tmp;
    qktest::MandantTestDb db;
};

TEST_F(MandantPfade, PathsAreClearedAndTheArchiveSwitchedOffTheRestStays)
{
    using Setter = void (TMandantDivEinstRec::*)(const QString&);
    using Getter = QString (TMandantDivEinstRec::*)() const;
    struct Pfad {
        Setter s;
        Getter l;
    };
    // Pairing setter and getter lets one table both fill the fields and check them.
    const Pfad geloescht[] = {
        {&TMandantDivEinstRec::SExportPfadNachFibu, &TMandantDivEinstRec::LExportPfadNachFibu},
        {&TMandantDivEinstRec::SExportPfadNachVozi, &TMandantDivEinstRec::LExportPfadNachVozi},
        {&TMandantDivEinstRec::SImportPfadVonFibu, &TMandantDivEinstRec::LImportPfadVonFibu},
        {&TMandantDivEinstRec::SImportPfadVonVozi, &TMandantDivEinstRec::LImportPfadVonVozi},
        {&TMandantDivEinstRec::SImportPfadVonVoziStamm, &TMandantDivEinstRec::LImportPfadVonVoziStamm},
        {&TMandantDivEinstRec::SImportPfadVonVoziTXT, &TMandantDivEinstRec::LImportPfadVonVoziTXT},
        {&TMandantDivEinstRec::SImportPfadVonAfA, &TMandantDivEinstRec::LImportPfadVonAfA},
        {&TMandantDivEinstRec::SSicherungsPfad, &TMandantDivEinstRec::LSicherungsPfad},
        {&TMandantDivEinstRec::SRueckSicherungsPfad, &TMandantDivEinstRec::LRueckSicherungsPfad},
    };
    TMandantDivEinstRec& div = *MandantDivEinstellung;
    int i = 0;
    for (const Pfad& p : geloescht)
        (div.*p.s)(QStringLiteral("C:\\Daten\\%1\\").arg(++i));
    // A path and a counter that must survive the clearing.
    div.SImportPfadVonLohn(QStringLiteral("C:\\Lohn\\"));
    div.SKorrekturCount(7);
    div.GetPB()->Update();
    ASSERT_EQ(div.GetPB()->status(), 0);
    MandantDivEinstellung2->SBelegarchivAktivieren(true);
    MandantDivEinstellung2->GetPB()->Update();
    ASSERT_EQ(MandantDivEinstellung2->GetPB()->status(), 0);
    // Frees the record behind div, so from here on the code goes through the global pointer.
    NeuLesen();
    ASSERT_EQ(MandantDivEinstellung->LSicherungsPfad(), QStringLiteral("C:\\Daten\\8\\"));
    ASSERT_TRUE(MandantDivEinstellung2->LBelegarchivAktivieren());

    TfmMainShared::MandantPfadeLoeschen();
    NeuLesen();
    for (const Pfad& p : geloescht)
        EXPECT_EQ((MandantDivEinstellung->*p.l)(), QString());
    EXPECT_FALSE(MandantDivEinstellung2->LBelegarchivAktivieren());
    EXPECT_EQ(MandantDivEinstellung->LImportPfadVonLohn(), QStringLiteral("C:\\Lohn\\"));
    EXPECT_EQ(MandantDivEinstellung->LKorrekturCount(), 7);
}

TEST_F(MandantPfade, WithoutAnOpenClientNothingHappens)
{
    // TearDown frees the settings once more, so freeing must cope with none being open.
    FreeMandantEinstellungen();
    EXPECT_NO_THROW(TfmMainShared::MandantPfadeLoeschen());
    EXPECT_EQ(MandantDivEinstellung, nullptr);
}

} // namespace
