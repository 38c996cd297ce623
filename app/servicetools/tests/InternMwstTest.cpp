// The VAT corrections of the service menu, chosen in the main window on a client whose postings an
// older version or an import left wrong.

#include "app/servicetools/InternMwst.h"
#include "app/servicetools/tests/InternMwstKoreFixture.h"

#include "datamodel/records/DMandantKlJournalZeile.h"

namespace {

class InternMwst_ : public InternWerkzeug {
protected:
    // A voucher of one line on a G/L account against the bank, 100.00 net: the debit movement.
    int32_t sachBuchung(int32_t konto, const char* nr)
    {
        const auto ids = belegBuchen(rechnungArt, nr, datum(2024, 3, 5), 0, {{konto, bank, "100"}});
        return ids.empty() ? 0 : ids[0].first;
    }
};

} // namespace

// The EU sales-list period is the first month of the VAT period's quarter, written only where it
// differs.
TEST_F(InternMwst_, TheEUSalesListPeriodBecomesTheFirstMonthOfTheVATPeriodsQuarter)
{
    const int32_t konto = this->konto("6000", saAufwand);
    const struct {
        int32_t mwst;
        int32_t uidVorher;
        int32_t uid;
    } faelle[] = {
        {202405, 0, 202404}, {202412, 202412, 202410}, {202401, 202401, 202401}, {202403, 202406, 202401}, {202409, 0, 202407},
    };
    std::vector<int32_t> ids;
    int n = 0;
    for (const auto& f : faelle) {
        const int32_t id = sachBuchung(konto, QByteArray("U" + QByteArray::number(++n)).constData());
        ASSERT_NE(id, 0);
        bewegungAendern(id, [&](TBaseKontoBewegung& m) {
            m.fMwst_Periode = f.mwst;
            m.fUID_Periode = f.uidVorher;
        });
        ids.push_back(id);
    }
    werkzeug({"Intern", "korrekturprogramme", "korrigiere UID-Periode"}, false);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(bewegung(ids[i])->fUID_Periode, faelle[i].uid) << faelle[i].mwst;
    EXPECT_EQ(InternMwst::UIDPeriodeZu(202405), 202404);
    EXPECT_EQ(InternMwst::UIDPeriodeZu(202412), 202410);
}

// A line without VAT rate takes the rate its G/L movement's VAT and net amounts give, when it is
// one of the known rates; another rate is only reported.
TEST_F(InternMwst_, ALineWithoutRateTakesAKnownRateFromItsAmountsAndReportsAnyOther)
{
    const int32_t konto = this->konto("6000", saAufwand);
    const struct {
        const char* nr;
        const char* mwst;
        const char* satz;
        const char* meldung;
    } faelle[] = {
        {"M1", "16", "16", "geändert:"},
        {"M2", "19", "0", "NICHT geändert:"},
        {"M3", "20", "20", "geändert:"},
    };
    std::vector<int32_t> zeilenIDs;
    for (const auto& f : faelle) {
        const int32_t id = sachBuchung(konto, f.nr);
        ASSERT_NE(id, 0);
        bewegungAendern(id, [&](TBaseKontoBewegung& m) {
            m.SKontoart_Nr(kaSachkonto);
            m.SBetragstyp_Nr(btNetto);
            m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C(f.mwst);
        });
        zeilenIDs.push_back(bewegung(id)->fJouZeile_ID);
        zeileAendern(zeilenIDs.back(), [](TBaseJournalZeile& z) { z.fMwst_Prozent = Currency(); });
    }
    werkzeug({"Intern", "korrekturprogramme", "mwst_betrag <> netto * %"}, true);
    for (size_t i = 0; i < zeilenIDs.size(); ++i) {
        TBaseJournalZeile z;
        ASSERT_TRUE(LiesID(z, zeilenIDs[i]));
        EXPECT_EQ(Currency(z.fMwst_Prozent), C(faelle[i].satz)) << faelle[i].nr;
    }
    for (const auto& f : faelle) {
        bool gefunden = false;
        for (const QString& z : zeilen)
            gefunden = gefunden || (z.contains(QString::fromUtf8(f.meldung)) && z.contains(QString::fromLatin1(f.nr))
                                    && (QString::fromUtf8(f.meldung).startsWith(u'N') || !z.contains(QStringLiteral("NICHT"))));
        EXPECT_TRUE(gefunden) << f.nr << "\n" << zeilen.join(u'\n').toStdString();
    }
}

// A VAT payment date outside the voucher's fiscal year moves the VAT period of every movement of
// the voucher; a voucher whose dates lie in its year keeps its periods.
TEST_F(InternMwst_, AVATPaymentDateOutsideTheFiscalYearMovesTheVouchersVATPeriods)
{
    const int32_t konto = this->konto("6000", saAufwand);
    const int32_t draussen = sachBuchung(konto, "P1");
    const int32_t drinnen = sachBuchung(konto, "P2");
    ASSERT_NE(draussen, 0);
    ASSERT_NE(drinnen, 0);
    for (const int32_t id : {draussen, drinnen})
        bewegungAendern(id, [](TBaseKontoBewegung& m) { m.fMwst_Periode = 202403; });
    zeileAendern(bewegung(draussen)->fJouZeile_ID, [](TBaseJournalZeile& z) { z.SUST_Entrichtdatum(datum(2025, 2, 10)); });
    werkzeug({"Intern", "korrekturprogramme", "mwstPeriode im falschen BJ"}, true);
    EXPECT_EQ(bewegung(draussen)->fMwst_Periode, 202502);
    EXPECT_EQ(bewegung(drinnen)->fMwst_Periode, 202403);
    EXPECT_TRUE(geloggt(QStringLiteral("P1"))) << zeilen.join(u'\n').toStdString();
    EXPECT_FALSE(geloggt(QStringLiteral("P2"))) << zeilen.join(u'\n').toStdString();
}
