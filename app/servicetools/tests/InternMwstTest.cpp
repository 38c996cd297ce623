// The VAT corrections of the service menu, chosen in the main window on a client whose postings an
// older version or an import left wrong.

#include "app/servicetools/InternMwst.h"
#include "app/servicetools/tests/InternMwstKoreFixture.h"

#include "datamodel/records/DMandantKlJournalZeile.h"

class InternMwst_ : public InternWerkzeug {
protected:
    // A voucher of one line on a G/L account against the bank, 100.00 net: the debit movement.
    int32_t sachBuchung(int32_t konto, const char* nr)
    {
        const auto ids = belegBuchen(rechnungArt, nr, datum(2024, 3, 5), 0, {{konto, bank, "100"}});
        return ids.empty() ? 0 : ids[0].first;
    }
};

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

// A line without rate whose main movement is tax-exempt output VAT gets the output-VAT detail on
// its main movement and a VAT movement on the VAT collective account, which takes over the
// VAT-return account.
TEST_F(InternMwst_, ATaxExemptOutputVATLineGetsItsVATMovementOnTheCollectiveAccount)
{
    steuerStammdaten();
    const int32_t frei = detail(maUmsatzsteuer, suSteuerfrei, 5);
    const int32_t ust = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t konto = this->konto("4400", saAufwand);
    const int32_t id = sachBuchung(konto, "S1");
    ASSERT_NE(id, 0);
    bewegungAendern(id, [&](TBaseKontoBewegung& m) {
        m.SKontoart_Nr(kaSachkonto);
        m.SBetragstyp_Nr(btNetto);
        m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C("20");
        m.SMwst_Art_Nr(maUmsatzsteuer);
        m.fMwst_Hausf_ID = steuerFinanzamt;
        m.fMwst_Bereich_ID = steuerBereich;
        m.fUVA_Detail_ID = frei;
        m.fUVA_Konto_ID = bank;
    });
    const int32_t zeile = bewegung(id)->fJouZeile_ID;
    zeileAendern(zeile, [](TBaseJournalZeile& z) { z.fMwst_Prozent = Currency(); });
    werkzeug({"Intern", "korrekturprogramme", "mwst_betrag <> netto * %"}, true);

    TBaseJournalZeile z;
    ASSERT_TRUE(LiesID(z, zeile));
    EXPECT_EQ(Currency(z.fMwst_Prozent), C("20"));
    const auto haupt = bewegung(id);
    EXPECT_EQ(haupt->fUVA_Detail_ID, ust);
    EXPECT_EQ(haupt->fUVA_Konto_ID, 0);
    int steuern = 0;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fJouZeile_ID == zeile && m.LBuchungstyp_Nr() == btSteuer) {
            ++steuern;
            EXPECT_EQ(m.fKonto_ID, steuerSammelKonto(maUmsatzsteuer));
            EXPECT_EQ(m.LBetragstyp_Nr(), btMwst);
            EXPECT_EQ(m.fUVA_Konto_ID, konto);
            EXPECT_EQ(m.fUVA_Detail_ID, ust);
            EXPECT_TRUE(bool(m.fSollbuchung));
        }
    EXPECT_EQ(steuern, 1);
}

// An EU acquisition posted on one side only moves to the output-VAT detail of its nation and tax
// kind; without such a detail the tool stops with a message and changes nothing.
TEST_F(InternMwst_, AOneSidedAcquisitionMovesToTheOutputVATDetailOrTheToolStops)
{
    for (const bool mitUst : {true, false}) {
        SCOPED_TRACE(mitUst ? "with output-VAT detail" : "without");
        const int32_t erwerb = detail(maUmsatzsteuer, suErwerb, mitUst ? 70 : 80);
        const int32_t ust = mitUst ? detail(maUmsatzsteuer, suUmsatzsteuer, 71) : 0;
        const int32_t konto = this->konto(mitUst ? "6300" : "6310", saAufwand);
        const auto ids = belegBuchen(rechnungArt, mitUst ? "E1" : "E2", datum(2024, 3, 5), 0, {{konto, bank, "100"}});
        ASSERT_FALSE(ids.empty());
        // the other side went missing
        entfernen<TBaseKontoBewegung>(ids[0].second);
        bewegungAendern(ids[0].first, [&](TBaseKontoBewegung& m) {
            m.SKontoart_Nr(kaSachkonto);
            m.fUVA_Detail_ID = erwerb;
        });
        if (!mitUst)
            ui.services.ExpectMessage(QStringLiteral("uva-detail für Umsatzsteuer nicht gefunden!"), mrOk);
        werkzeug({"Intern", "korrekturprogramme", "UE ohne VE bei Split"}, false);
        EXPECT_EQ(bewegung(ids[0].first)->fUVA_Detail_ID, mitUst ? ust : erwerb);
        entfernen<TBaseKontoBewegung>(ids[0].first);
        entfernen<TBaseUVADetail>(erwerb);
        if (ust != 0)
            entfernen<TBaseUVADetail>(ust);
    }
}

// A tax-exempt G/L main posting that still carries VAT is posted gross, its line without rate.
TEST_F(InternMwst_, ATaxExemptPostingWithVATBecomesGrossAndItsLineLosesTheRate)
{
    const int32_t frei = detail(maUmsatzsteuer, suSteuerfrei, 5);
    const int32_t konto = this->konto("4400", saAufwand);
    const int32_t mitMwst = sachBuchung(konto, "F1");
    const int32_t ohneMwst = sachBuchung(konto, "F2");
    ASSERT_NE(mitMwst, 0);
    ASSERT_NE(ohneMwst, 0);
    for (const int32_t id : {mitMwst, ohneMwst}) {
        bewegungAendern(id, [&](TBaseKontoBewegung& m) {
            m.SKontoart_Nr(kaSachkonto);
            m.SBetragstyp_Nr(btNetto);
            m.fUVA_Detail_ID = frei;
            if (id == mitMwst)
                m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C("20");
        });
        zeileAendern(bewegung(id)->fJouZeile_ID, [](TBaseJournalZeile& z) { z.fMwst_Prozent = C("20"); });
    }
    werkzeug({"Intern", "korrekturprogramme", "steuerfrei <> 0%"}, false);
    const struct {
        int32_t id;
        TBetragstyp typ;
        const char* satz;
    } erwartet[] = {{mitMwst, btBrutto, "0"}, {ohneMwst, btNetto, "20"}};
    for (const auto& e : erwartet) {
        EXPECT_EQ(bewegung(e.id)->LBetragstyp_Nr(), e.typ) << e.id;
        TBaseJournalZeile z;
        ASSERT_TRUE(LiesID(z, bewegung(e.id)->fJouZeile_ID));
        EXPECT_EQ(Currency(z.fMwst_Prozent), C(e.satz)) << e.id;
    }
}

// A customer movement with a delivery kind takes the VAT id of its customer's VAT-id record.
TEST_F(InternMwst_, ACustomerMovementWithADeliveryKindTakesItsCustomersVATId)
{
    TBaseKonto k;
    k.SetKeyKonto_ID(kundeKto);
    k.GetPB()->Curr();
    const int32_t uid = qktest::MandantTestDb::Insert<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& u) {
                            u.fAdresse_ID = k.fKunde_Adresse_ID;
                            u.SUID_Nummer(QStringLiteral("ATU12345678"));
                        })->fID;
    buchenDKundeAendern([&](TBaseKunde& ku) { ku.fAdresse_UIDNR_ID = uid; });
    const auto mit = belegBuchen(rechnungArt, "D1", datum(2024, 3, 5), 0, {{kundeKto, erloes, "120"}});
    const auto ohne = belegBuchen(rechnungArt, "D2", datum(2024, 3, 5), 0, {{kundeKto, erloes, "120"}});
    ASSERT_FALSE(mit.empty() || ohne.empty());
    bewegungAendern(mit[0].first, [](TBaseKontoBewegung& m) {
        m.SKontoart_Nr(kaKundenkonto);
        m.SKU_UID_Lieferart_Nr(lkWarenlieferung);
        m.SUIDNR(QString());
    });
    bewegungAendern(ohne[0].first, [](TBaseKontoBewegung& m) {
        m.SKontoart_Nr(kaKundenkonto);
        m.SKU_UID_Lieferart_Nr(lkOhne);
        m.SUIDNR(QString());
    });
    werkzeug({"Intern", "korrekturprogramme", "uidnr aus stamm"}, false);
    EXPECT_EQ(bewegung(mit[0].first)->LUIDNR().trimmed(), QStringLiteral("ATU12345678"));
    EXPECT_TRUE(bewegung(ohne[0].first)->LUIDNR().trimmed().isEmpty()) << "no delivery kind, no VAT id";
}

// A tax-exempt movement on an input-VAT account becomes input VAT with the first input-VAT detail.
TEST_F(InternMwst_, ATaxExemptMovementOnAnInputVATAccountBecomesInputVAT)
{
    const int32_t frei = detail(maUmsatzsteuer, suSteuerfrei, 5);
    const int32_t vst = detail(maVorsteuer, svVorsteuer, 60);
    const int32_t konto = this->konto("5000", saAufwand);
    sachkontoAendern(konto, [](TBaseSachkonto& sk) { sk.SMwst_Art_Nr(maVorsteuer); });
    const int32_t id = sachBuchung(konto, "V1");
    ASSERT_NE(id, 0);
    bewegungAendern(id, [&](TBaseKontoBewegung& m) {
        m.SKontoart_Nr(kaSachkonto);
        m.SMwst_Art_Nr(maKeine);
        m.fUVA_Detail_ID = frei;
    });
    werkzeug({"Intern", "korrekturprogramme", "us5beiVorsteuer"}, false);
    EXPECT_EQ(bewegung(id)->LMwst_Art_Nr(), maVorsteuer);
    EXPECT_EQ(bewegung(id)->fUVA_Detail_ID, vst);
}

// A main posting with VAT hands its VAT-return account to its VAT movement, which had none.
TEST_F(InternMwst_, AMainPostingHandsItsVATReturnAccountToItsVATMovement)
{
    const int32_t konto = this->konto("6000", saAufwand);
    const int32_t steuerKto = this->konto("2500");
    const int32_t haupt = sachBuchung(konto, "H1");
    ASSERT_NE(haupt, 0);
    bewegungAendern(haupt, [&](TBaseKontoBewegung& m) {
        m.fMwst_Prozent = C("20");
        m.fUVA_Konto_ID = bank;
    });
    const auto h = bewegung(haupt);
    // its VAT movement on the same side of the line, as an old version wrote it
    const int32_t steuer = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& m) {
                               m.fJouHead_ID = h->fJouHead_ID;
                               m.fJouZeile_ID = h->fJouZeile_ID;
                               m.fBuchungsjahr_ID = h->fBuchungsjahr_ID;
                               m.fSollbuchung = true;
                               m.SBuchungstyp_Nr(btSteuer);
                               m.SBetragstyp_Nr(btMwst);
                               m.fKonto_ID = steuerKto;
                               m.SKontoart_Nr(kaSachkonto);
                               m.fWaehrung_1_ID = eur;
                               m.SBelegdatum(h->LBelegdatum());
                           })->fID;
    werkzeug({"Intern", "korrekturprogramme", "Haupt- und Steuerbuchung in UVA"}, true);
    EXPECT_EQ(bewegung(steuer)->fUVA_Konto_ID, bank);
    EXPECT_EQ(bewegung(haupt)->fUVA_Konto_ID, 0);
    EXPECT_TRUE(geloggt(QStringLiteral("H1"))) << zeilen.join(u'\n').toStdString();
}

// A tax posting of the current year whose account is not its VAT collective account's moves there.
TEST_F(InternMwst_, ATaxPostingOffItsCollectiveAccountMovesThere)
{
    steuerStammdaten();
    const int32_t falsch = this->konto("2510");
    const int32_t id = sachBuchung(falsch, "T1");
    ASSERT_NE(id, 0);
    bewegungAendern(id, [&](TBaseKontoBewegung& m) {
        m.SKontoart_Nr(kaSachkonto);
        m.SBuchungstyp_Nr(btSteuer);
        m.SMwst_Art_Nr(maUmsatzsteuer);
        m.fMwst_Hausf_ID = steuerFinanzamt;
        m.fMwst_Bereich_ID = steuerBereich;
        m.fUVA_Detail_ID = uvaUmsatzsteuer;
    });
    werkzeug({"Intern", "korrekturprogramme", "Update Mwst-Sammelkonto"}, true);
    EXPECT_EQ(bewegung(id)->fKonto_ID, steuerSammelKonto(maUmsatzsteuer));
    EXPECT_TRUE(geloggt(QStringLiteral("T1"))) << zeilen.join(u'\n').toStdString();
}

// The VAT-return account clean-up: a personal collective posting loses its VAT-return account, a
// tax-exempt main posting on an account without VAT loses its tax data.
TEST_F(InternMwst_, TheVATReturnAccountCleanUpClearsCollectivePostingsAndTaxExemptPostingsWithoutVAT)
{
    steuerStammdaten();
    const int32_t frei = detail(maUmsatzsteuer, suSteuerfrei, 5);
    const int32_t konto = this->konto("4410", saAufwand);
    const auto ids = belegBuchen(rechnungArt, "R1", datum(2024, 3, 5), 0, {{konto, bank, "100"}});
    ASSERT_FALSE(ids.empty());
    bewegungAendern(ids[0].first, [&](TBaseKontoBewegung& m) {
        m.SKontoart_Nr(kaSachkonto);
        m.SMwst_Art_Nr(maUmsatzsteuer);
        m.fMwst_Hausf_ID = steuerFinanzamt;
        m.fUVA_Detail_ID = frei;
    });
    bewegungAendern(ids[0].second, [&](TBaseKontoBewegung& m) {
        m.SBuchungstyp_Nr(btPersonen);
        m.fUVA_Konto_ID = konto;
    });
    werkzeug({"Intern", "Hilfsprogramme", "UVA-Konto bereinigen"}, false);
    const auto haupt = bewegung(ids[0].first);
    EXPECT_EQ(haupt->LMwst_Art_Nr(), maKeine);
    EXPECT_EQ(haupt->fMwst_Hausf_ID, 0);
    EXPECT_EQ(haupt->fUVA_Detail_ID, 0);
    EXPECT_EQ(bewegung(ids[0].second)->fUVA_Konto_ID, 0);
}

// Received consideration on the tax office's VAT clearing account: its counter posting without
// VAT-return account gets the output-VAT detail, the office and the clearing account; the
// clearing posting loses its own.
TEST_F(InternMwst_, AConsiderationOnTheVATClearingAccountPutsItsCounterPostingOnTheVATReturn)
{
    steuerStammdaten();
    const int32_t ust = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t zwischenSach = sachkonto("3510");
    const int32_t zwischen = kontoVon(zwischenSach);
    gebucht([&] {
        TBaseHausfinanzamt h;
        ASSERT_TRUE(LiesID(h, steuerFinanzamt));
        h.fUST_Zwischenkonto_ID = zwischenSach;
        h.GetPB()->Update();
    });
    sachkontoAendern(erloes, [&](TBaseSachkonto& sk) {
        sk.SMwst_Art_Nr(maUmsatzsteuer);
        sk.fMwst_Bereich_ID = steuerBereich;
    });
    const auto ids = belegBuchen(rechnungArt, "Z1", datum(2024, 3, 5), 0, {{zwischen, erloes, "100"}});
    ASSERT_FALSE(ids.empty());
    bewegungAendern(ids[0].first, [&](TBaseKontoBewegung& m) { m.fUVA_Konto_ID = erloes; });
    bewegungAendern(ids[0].second, [](TBaseKontoBewegung& m) {
        m.SMwst_Art_Nr(maKeine);
        m.fUVA_Konto_ID = 0;
    });
    werkzeug({"Intern", "korrekturprogramme", "Vereinnahmtes entgelt nicht auf uva"}, true);
    const auto gegen = bewegung(ids[0].second);
    EXPECT_EQ(gegen->fUVA_Detail_ID, ust);
    EXPECT_EQ(gegen->LMwst_Art_Nr(), maUmsatzsteuer);
    EXPECT_EQ(gegen->fMwst_Bereich_ID, steuerBereich);
    EXPECT_EQ(gegen->fMwst_Hausf_ID, steuerFinanzamt);
    EXPECT_EQ(gegen->fUVA_Konto_ID, zwischen);
    EXPECT_EQ(bewegung(ids[0].first)->fUVA_Konto_ID, 0);
}
