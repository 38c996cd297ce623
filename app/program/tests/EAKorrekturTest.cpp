// The cash-basis family's steps that use other modules, on the program's real start: step 9 sets
// up the company's later open-item assignment through the settlement module, step 12 has the
// payment module recompute the sums of every payment run.

#include "ProgrammStart.h"

#include "app/clientconversion/MandantKorrekturen.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"

using namespace programmstart;

namespace {

// The cash-basis family's counter as an older version left it (a new client has every other
// family done); the caller holds the transaction.
void zaehlerEA(int32_t ea)
{
    MandantDivEinstellung->SetKey();
    MandantDivEinstellung->GetPB()->Get(5);
    MandantDivEinstellung->SKorrekturCountEA(ea);
    MandantDivEinstellung->GetPB()->Update();
}

template <class R>
bool lies(R& r, int32_t id)
{
    r.SetKeyID(id);
    r.GetPB()->SetStatusFilter({4, 9});
    r.GetPB()->Get(5);
    return r.GetPB()->status() == 0;
}

} // namespace

// A company that lost its open-item assignment account and document type (an older version's
// client: the account number 9996 is taken by another account, the old document type is named
// otherwise) gets a new account, the first free number below 9996, and a new "OPZ" document type.
// A payment run with stale counts is counted again from its lines.
TEST_F(ErsterTag, TheCashBasisStepsSetUpTheOpenItemAssignmentAndRecountThePaymentRuns)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu&) {
        ASSERT_NE(firmenStamm, nullptr);
        const int32_t firma = firmenStamm->fID;
        gebucht([&] {
            TBaseSachkonto belegt;
            belegt.SetKeyKontonummer(QStringLiteral("9996"));
            belegt.GetPB()->SetStatusFilter({4, 9});
            belegt.GetPB()->Get(5);
            if (belegt.GetPB()->status() != 0)
                einfuegen<TSachkonto>([](TSachkonto& s) {
                    s.SKtonr(QStringLiteral("9996"));
                    s.SBezeichnung(QStringLiteral("Fremdes Konto"));
                });
            TBaseBelegart b;
            b.GetPB()->SetStatusFilter({9});
            for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
                if (b.LBezeichnung().trimmed() == QLatin1String("OPZ")) {
                    b.SBezeichnung(QStringLiteral("OPY"));
                    b.GetPB()->SetStatusFilter({});
                    b.GetPB()->Update();
                    b.GetPB()->SetStatusFilter({9});
                }
            firmenStamm->SetKeyID(firma);
            firmenStamm->GetPB()->Get(5);
            firmenStamm->fOPZusKonto_ID = 0;
            firmenStamm->fOPZusBelegart_ID = 0;
            firmenStamm->GetPB()->Update();
            zaehlerEA(8);
        });
        DMandantConvert2::KorrekturSchritt(DMandantConvert2::fmEA, 9, false);
        EXPECT_EQ(DMandantConvert2::Zaehler().ea, 9);
        EXPECT_EQ(TransactionCount(), 0);
        TBaseFirma f;
        ASSERT_TRUE(lies(f, firma));
        TBaseSachkonto konto;
        ASSERT_TRUE(lies(konto, f.fOPZusKonto_ID));
        EXPECT_EQ(konto.LKtonr().trimmed().toStdString(), "9995");
        EXPECT_EQ(konto.LBezeichnung().trimmed(), QStringLiteral("nachträgliche OP-Zuweisungen"));
        TBaseBelegart art;
        ASSERT_TRUE(lies(art, f.fOPZusBelegart_ID));
        EXPECT_EQ(art.LBezeichnung().trimmed().toStdString(), "OPZ");
        EXPECT_EQ(art.LOP_Bearbeitung_Nr(), opAusgleich);

        int32_t lauf = 0;
        gebucht([&] {
            lauf = einfuegen<TBaseZahlungsverkehr>([](TBaseZahlungsverkehr& z) {
                z.fFindIt = 4711;
                z.SZahlungsverkehrModus_Nr(zvEinziehung);
                z.SDatum(TDateTime::EncodeDate(2026, 5, 4));
                z.fAnz_Zeilen = 7;
                z.fAnz_Zeilen_Gebucht = 7;
            });
            for (int i = 1; i <= 2; ++i)
                einfuegen<TBaseZahlungsverkehrZeile>([&](TBaseZahlungsverkehrZeile& r) {
                    r.fZahlungsverkehr_ID = lauf;
                    r.fZeilennummer = i;
                });
            zaehlerEA(11);
        });
        DMandantConvert2::KorrekturSchritt(DMandantConvert2::fmEA, 12, false);
        EXPECT_EQ(DMandantConvert2::Zaehler().ea, 12);
        TBaseZahlungsverkehr z;
        ASSERT_TRUE(lies(z, lauf));
        EXPECT_EQ(z.fAnz_Zeilen, 2);
        EXPECT_EQ(z.fAnz_Zeilen_Gebucht, 0);
    });
    EXPECT_EQ(rc, 0);
}
