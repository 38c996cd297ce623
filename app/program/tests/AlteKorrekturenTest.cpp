// The first numbered corrections on the program's real start: a client whose corrections stand
// at the beginning runs the journal check's repairs of steps 1 to 3 through what the start
// installs, then every later step of its family.

#include "ProgrammStart.h"

#include "app/clientconversion/MandantKorrekturen.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEinst.h"

#include <tuple>

using namespace programmstart;

namespace {

template <class R>
bool Vorhanden(int32_t id)
{
    R r;
    r.SetKeyID(id);
    r.GetPB()->SetStatusFilter({4, 9});
    r.GetPB()->Get(5);
    return r.GetPB()->status() == 0;
}

// The counter of family one set as an older version left it; the caller holds the transaction.
void ZaehlerEinsSetzen(int32_t zaehler)
{
    MandantDivEinstellung->SetKey();
    MandantDivEinstellung->GetPB()->Get(5);
    MandantDivEinstellung->SKorrekturCount(zaehler);
    MandantDivEinstellung->GetPB()->Update();
}

// The steps of family one the driver runs while this lives.
struct TGelaufen {
    QList<int> nummern;
    TGelaufen()
    {
        DMandantConvert2::NachSchritt() = [this](int familie, int nr) {
            if (familie == DMandantConvert2::fmEins)
                nummern << nr;
        };
    }
    ~TGelaufen() { DMandantConvert2::NachSchritt() = nullptr; }
};

TEST_F(ErsterTag, AClientAtTheFirstCorrectionRunsTheJournalRepairsAndEveryStepOfItsFamily)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    int32_t koreVorher = 0, koreImJahr = 0, opOhneBewegung = 0;
    int rc = starten([&](TfmMainFibu&) {
        BeginTransaction();
        const auto kore = [](TDateTime datum) {
            TBaseJournalHeader h;
            h.ReInit();
            h.SJournalart_Nr(jaKore);
            h.SBelegdatum(datum);
            h.GetPB()->Insert();
            return int32_t(h.fID);
        };
        // The first fiscal year starts on 1 January 2026.
        koreVorher = kore(TDateTime::EncodeDate(2025, 12, 31));
        koreImJahr = kore(TDateTime::EncodeDate(2026, 1, 1));
        TBaseOPHeader op;
        op.ReInit();
        op.SOP_Nummer(QStringLiteral("LEER"));
        op.GetPB()->Insert();
        opOhneBewegung = op.fID;
        ZaehlerEinsSetzen(0);
        EndTransaction();
    });
    ASSERT_EQ(rc, 0);
    wiederAnmeldenErwarten();
    TGelaufen gelaufen;
    rc = starten([&](TfmMainFibu&) {
        // Steps 17 to 23, 25, 29, 31, 37, 46, 51, 56, 58 to 60, 63, 64, 74 to 78, 81, 93, 94, 108,
        // 111 to 113, 121, 123 and 132 are empty.
        EXPECT_EQ(gelaufen.nummern, (QList<int> {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12,  13,  14,  15,  16,  24,  26,  27,
                                                 28, 30, 32, 33, 34, 35, 36, 38, 39, 40,  41,  42,  43,  44,  45,  47,  48,  49,  50,
                                                 52, 53, 54, 55, 57, 61, 62, 65, 66, 67,  68,  69,  70,  71,  72,  73,  79,  80,  82,
                                                 83, 84, 85, 86, 87, 88, 89, 90, 91, 92,  95,  96,  97,  98,  99,  100, 101, 102, 103,
                                                 104, 105, 106, 107, 109, 110, 114, 115, 116, 117, 118, 119, 120, 122, 124, 125,
                                                 126, 127, 128, 129, 130, 131, 133, 134, 135, 136}));
        EXPECT_EQ(DMandantConvert2::Zaehler().eins, 136);
        EXPECT_FALSE(Vorhanden<TBaseJournalHeader>(koreVorher)) << "step 2: the cost entry before the first year goes";
        EXPECT_TRUE(Vorhanden<TBaseJournalHeader>(koreImJahr)) << "the one on the year's first day stays";
        EXPECT_FALSE(Vorhanden<TBaseOPHeader>(opOhneBewegung)) << "step 1: an open item without movements goes";
        EXPECT_TRUE(MandantDivEinstellung->LUVAStapeldruck()) << "step 5";
    });
    EXPECT_EQ(rc, 0);
}

// Step 10 on the program's database: the unnamed saved filters of the standard overview list
// 9/200 go, in index order up to the first named one; other users' and other lists' stay.
TEST_F(ErsterTag, TheUnnamedFiltersOfTheStandardOverviewListGoUpToTheFirstNamedOne)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    QString herkunft, herkunft100;
    int rc = starten([&](TfmMainFibu&) {
        // The program-wide overview forms of list 9 with codes 200 and 100, added when missing.
        const auto uebersicht = [](int32_t code) {
            DFibuBase::TBaseFormular f;
            f.SetKeyCode(fkUEL, QString(), 9, code, DFibuBase::fhStandard);
            f.GetPB()->SetStatusFilter({4});
            f.GetPB()->Get(5);
            if (f.GetPB()->status() != 0) {
                f.Init();
                f.fKategorie = fkUEL;
                f.fListen_ID = 9;
                f.fCode = code;
                f.SVariante(QStringLiteral("Übersicht %1").arg(code));
                f.SHerkunft_Nr(DFibuBase::fhStandard);
                f.GetPB()->SetStatusFilter({});
                f.GetPB()->Insert();
            }
            return QString::asprintf("%.8x", unsigned(f.fID));
        };
        herkunft = uebersicht(200);
        herkunft100 = uebersicht(100);
        BeginTransaction();
        for (const auto& [benutzer, zusatz, name] : {std::tuple {0, "|a", ""}, std::tuple {0, "|b", ""}, std::tuple {0, "|c", "Meins"},
                                                     std::tuple {0, "|d", ""}, std::tuple {5, "|a", ""}}) {
            TBaseBFilter b;
            b.ReInit();
            b.fSBenutzer_ID = benutzer;
            b.fArt = 1;
            b.SHerkunft(herkunft + QString::fromLatin1(zusatz));
            b.SName(QString::fromLatin1(name));
            b.GetPB()->Insert();
        }
        // The second clean-up (step 28) treats the overview list 100 alike.
        for (const auto& [zusatz, name] : {std::pair {"|a", ""}, std::pair {"|b", "Meins"}, std::pair {"|c", ""}}) {
            TBaseBFilter b;
            b.ReInit();
            b.fArt = 1;
            b.SHerkunft(herkunft100 + QString::fromLatin1(zusatz));
            b.SName(QString::fromLatin1(name));
            b.GetPB()->Insert();
        }
        TBaseBFilter fremd;
        fremd.ReInit();
        fremd.fArt = 1;
        fremd.SHerkunft(QStringLiteral("ffffffff|a"));
        fremd.GetPB()->Insert();
        ZaehlerEinsSetzen(9);
        EndTransaction();
    });
    ASSERT_EQ(rc, 0);
    wiederAnmeldenErwarten();
    TGelaufen gelaufen;
    rc = starten([&](TfmMainFibu&) {
        EXPECT_EQ(gelaufen.nummern, (QList<int> {10, 11, 12, 13, 14, 15, 16, 24, 26, 27, 28, 30, 32, 33, 34, 35, 36, 38,  39,  40,
                                                 41, 42, 43, 44, 45, 47, 48, 49, 50, 52, 53, 54, 55, 57, 61, 62, 65, 66,  67,  68,
                                                 69, 70, 71, 72, 73, 79, 80, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92,  95,  96,
                                                 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 109, 110, 114, 115, 116,
                                                 117, 118, 119, 120, 122, 124, 125, 126, 127, 128, 129, 130, 131, 133, 134, 135, 136}));
        QStringList filter;
        TBaseBFilter b;
        b.GetPB()->SetStatusFilter({9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            // The filters planted here; the program keeps its own for its browse lists.
            if (b.LHerkunft().startsWith(herkunft) || b.LHerkunft().startsWith(herkunft100) || b.LHerkunft().startsWith(QStringLiteral("ffffffff")))
                filter << QStringLiteral("%1 %2 %3").arg(b.fSBenutzer_ID).arg(b.LHerkunft().trimmed()).arg(b.LName().trimmed()).trimmed();
        filter.sort();
        QStringList soll {QStringLiteral("0 %1|c Meins").arg(herkunft), QStringLiteral("0 %1|d").arg(herkunft), QStringLiteral("0 ffffffff|a"),
                          QStringLiteral("5 %1|a").arg(herkunft), QStringLiteral("0 %1|b Meins").arg(herkunft100), QStringLiteral("0 %1|c").arg(herkunft100)};
        soll.sort();
        EXPECT_EQ(filter.join(u','), soll.join(u','))
            << "the filters before the first named one go";
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
