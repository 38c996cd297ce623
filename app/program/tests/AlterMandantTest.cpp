// A client of a very old build on the program's real start: its third pass removes the client's
// own copies of the standard forms and gives the general options of later builds their defaults,
// through the settings the start opens.

#include "ProgrammStart.h"

#include "app/clientconversion/DritterDurchlauf.h"
#include "base/schema/DBInfo.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

using namespace programmstart;

namespace {

int StandardFormulare()
{
    int n = 0;
    TBaseFormular f;
    f.GetPB()->SetStatusFilter({9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
        n += f.LHerkunft_Nr() == fhStandard;
    return n;
}

TEST_F(ErsterTag, AClientOfBuild473LosesItsStandardFormsAndTakesTheOptionsDefaults)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    QString ordner;
    int32_t standard = 0, eigenes = 0, markiert = 0;
    int rc = starten([&](TfmMainFibu&) {
        ordner = dbMandant->fLocation;
        TFormularKategorie kategorie {};
        ASSERT_TRUE(ListenKategorie(64, kategorie)) << "the program registers its lists";
        BeginTransaction();
        const auto formular = [&](int32_t code, TFormularHerkunft herkunft) {
            TBaseFormular f;
            f.ReInit();
            f.SKategorie_Nr(kategorie);
            f.fListen_ID = 64;
            f.fCode = code;
            f.SVariante(QStringLiteral("Alt %1").arg(code));
            f.SHerkunft_Nr(herkunft);
            f.GetPB()->Insert();
            return f.fID;
        };
        standard = formular(9001, fhStandard);
        eigenes = formular(9002, fhSpezifisch);
        TBaseAdresse a;
        a.ReInit();
        a.SNummer(QStringLiteral("K4711"));
        a.GetPB()->Insert();
        TBaseKunde k;
        k.ReInit();
        k.fAdresse_ID = a.fID;
        k.SKtonr(QStringLiteral("K4711"));
        k.fMahnung_Formular_ID = standard;
        k.GetPB()->Insert();
        // An address without partner as the first pass left it: a blank, a no-break space and
        // its id above 1,000,000,000.
        TBaseAdresse m;
        m.ReInit();
        m.SNummer(QStringLiteral("M"));
        m.GetPB()->Insert();
        markiert = m.fID;
        m.SNummer(QStringLiteral(" \u00A0") + QString::number(int64_t(markiert) + 1000000000));
        m.GetPB()->Update();
        // Options as a build without these fields left them.
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Get(5);
        MandantDivEinstellung->SAFA_Steuerbeguenstigung(Currency());
        MandantDivEinstellung->SFTP_Passive(false);
        MandantDivEinstellung->SAFA_GWGSofortAbgang(false);
        MandantDivEinstellung->GetPB()->Update();
        EndTransaction();
    });
    ASSERT_EQ(rc, 0);
    ASSERT_NE(standard, 0);
    SetThirdPass(ordner, 473);
    wiederAnmeldenErwarten();
    QList<int> gelaufen;
    DritterDurchlauf::NachSchritt() = [&gelaufen](int schritt) { gelaufen << schritt; };
    rc = starten([&](TfmMainFibu&) {
        // Step 15 (the saved filters and the print forms) is not in this version: the pass stays
        // due behind it.
        EXPECT_EQ(gelaufen, (QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14}));
        EXPECT_EQ(GetThirdPass(ordner), 473);
        EXPECT_EQ(StandardFormulare(), 0);
        // Step 9: the customer's address keeps its number, the marked one gets the next "F"
        // number, which the template defaults keep as the last one.
        TBaseAdresse a;
        a.SetKeyID(markiert);
        a.GetPB()->Get(5);
        const QString nummer = a.LNummer().trimmed();
        EXPECT_TRUE(nummer.startsWith(u'F')) << nummer.toStdString();
        EXPECT_EQ(nummer.size(), 10);
        EXPECT_EQ(TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>()->LAdresseLetzteNr().trimmed(), nummer);
        a.SetKeyNummer(QStringLiteral("K4711"));
        a.GetPB()->SetStatusFilter({4});
        a.GetPB()->Get(5);
        EXPECT_EQ(a.GetPB()->status(), 0) << "the customer's address keeps its number";
        TBaseFormular f;
        f.SetKeyID(eigenes);
        f.GetPB()->SetStatusFilter({4});
        f.GetPB()->Get(5);
        EXPECT_EQ(f.GetPB()->status(), 0) << "the client's own form stays";
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({9});
        k.GetPB()->First();
        ASSERT_EQ(k.GetPB()->status(), 0);
        EXPECT_EQ(k.fMahnung_Formular_ID, 0);
        // The view the program reads and the stored row agree.
        auto e = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        for (TMandantDivEinstRec* v : {e.get(), MandantDivEinstellung}) {
            EXPECT_EQ(Currency(v->LAFA_Steuerbeguenstigung()), Currency::FromString(QStringLiteral("9")));
            EXPECT_TRUE(v->LFTP_Passive());
            EXPECT_TRUE(v->LAFA_GWGSofortAbgang());
        }
    });
    DritterDurchlauf::NachSchritt() = nullptr;
    EXPECT_EQ(rc, 0);
}

} // namespace
