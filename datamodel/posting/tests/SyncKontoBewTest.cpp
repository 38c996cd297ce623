// The posting helper over a real client database: initialisation of a posting side from master
// data, the recomputation of net and VAT, the EU one-stop-shop decision, the checks of a side,
// the line pair and the class services.

#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/tests/SaldoFixture.h"
#include "datamodel/services/ImportErrorMgr.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/utils/Rtl.h"

#include <cstring>
#include <tuple>
#include <vector>

namespace {

// A client with Austria (the company's country), Germany, Slovenia, France, Switzerland and a
// country that left the EU, tax offices with VAT-return lines and rates, a revenue, an expense and
// a bank account, a customer in Germany, and a voucher of June 2024.
class SyncKontoBew : public SaldoFixture {
protected:
    // Builds the data in the order of its references: countries, then rates, then the tax offices
    // that point to both, then return lines and accounts that point to a tax office. Each step
    // keeps the id the next one needs, so a call moved further up would store 0 in place of that
    // id.
    void SetUp() override
    {
        SaldoFixture::SetUp();
        CreateMandantEinstellungen();
        MandantDivEinstellung->SEUOSSVerwenden(true);
        // The voucher of June 2024 lies after this start date. Tests that need the time before the
        // one-stop shop move the voucher to March 2021 or June 2020 instead of changing the
        // setting.
        MandantDivEinstellung->SEUOSSDate(datum(2021, 7, 1));
        MandantDivEinstellung->SBrexitDate(datum(2021, 1, 1));
        MandantDivEinstellung2->SBuchungOhneUIDAlsPrivatGenerell(true);
        einstellungenSchreiben();

        at = nation("A", "AT", true, lrOesterreich);
        de = nation("D", "DE", true);
        si = nation("SLO", "SI", true);
        fr = nation("F", "FR", true);
        gb = nation("GB", "GB", true); // still flagged, but out since the Brexit date
        ch = nation("CH", "CH", false);

        satzAT = satz(at, "A", 1, "20");
        satzDE = satz(de, "D", 1, "19");
        // Four of the offices differ in what the tests need: hfAT has an ordinary tax number,
        // hfDE, hfGB and hfCH have EUOSS in that field, and hfSI is flagged as a permanent
        // establishment. France gets no tax office at all, so a sale there runs into the case of a
        // buyer's country without one.
        hfAT = hausfinanzamt(at, "A", "12/345", satzAT);
        hfDE = hausfinanzamt(de, "D", "EUOSS", satzDE);
        hfSI = hausfinanzamt(si, "SLO", "SI-777", 0, true);
        hfGB = hausfinanzamt(gb, "GB", "EUOSS", 0);
        hfCH = hausfinanzamt(ch, "CH", "EUOSS", 0);
        // Austria, Germany and Slovenia get return lines; Switzerland has a tax office but no
        // line, which is the state that must stop a posting on it.
        ust22 = uva(at, "A", maUmsatzsteuer, 22, suUmsatzsteuer);
        vst60 = uva(at, "A", maVorsteuer, 60, svVorsteuer);
        ustDE = uva(de, "D", maUmsatzsteuer, 81, suUmsatzsteuer);
        uva(si, "SLO", maUmsatzsteuer, 1, suUmsatzsteuer);

        mwstBereich = qktest::MandantTestDb::Insert<TBaseMwstBereich>([&](TBaseMwstBereich& b) { b.fCode = 1; })->fID;
        // Both accounts belong to the Austrian office at 20 %, one with output tax and one with
        // input tax. A line of the two therefore has a taxable side on debit and on credit, while
        // the bank account below carries no VAT kind.
        erloesSach = steuerSachkonto("4000", maUmsatzsteuer, hfAT, satzAT);
        erloes = kontoVon(erloesSach);
        aufwandSach = steuerSachkonto("7000", maVorsteuer, hfAT, satzAT);
        aufwand = kontoVon(aufwandSach);
        bank = konto("2800");
        sammelSach = sachkonto("2000");
        kundeDE = kunde("20000", sammelSach);
        kundeAendern(kundeDE, [&](TBaseKunde& k) { k.fMwst_Nation_ID = de; });

        belegart = qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
            // The running counter gives each document type a code of its own, also for those
            // inserted later within a test.
            b.fCode = ++codes;
            b.SBezeichnung(QStringLiteral("AR"));
        })->fID;
        // The voucher header is filled in memory and not stored. Tests whose rows refer to jh.fID
        // insert it themselves first.
        jh.Init();
        jh.SBelegdatum(datum(2024, 6, 1));
        jh.fBelegart_ID = belegart;
    }
    void TearDown() override
    {
        // These helpers and settings are global, so what they took from this client's database has
        // to go before another test builds its own. The base fixture ends last, in the reverse
        // order of SetUp.
        glbLieferartHlp()->FreeAll();
        FreeImportErrorMgr();
        FreeMandantEinstellungen();
        SaldoFixture::TearDown();
    }

    // The settings views are read again from their rows now and then: changes must be stored.
    static void einstellungenSchreiben()
    {
        for (TRecord* r : {static_cast<TRecord*>(MandantDivEinstellung), static_cast<TRecord*>(MandantDivEinstellung2)}) {
            r->GetPB()->Update();
            // A failed ASSERT returns from this helper alone: the test is marked as failed but
            // continues after the call.
            ASSERT_EQ(r->GetPB()->status(), 0);
        }
    }
    // Inserts a country and returns its id. Austria is the one country of the fixture created with
    // a rule of its own; the others keep lrKeine.
    int32_t nation(const char* code, const char* iso, bool eu, TLandesregel regel = lrKeine)
    {
        return qktest::MandantTestDb::Insert<TNation>([&](TNation& n) {
            n.SCode(QString::fromLatin1(code));
            n.SISO_Code(QString::fromLatin1(iso));
            n.SBezeichnung(QStringLiteral("Land ") + QString::fromLatin1(iso));
            n.fEU_Land = eu;
            n.SInterne_Zuordnung_Nr(regel);
        })->fID;
    }
    // The number nr links the rates of different countries. Austria and Germany both use 1, so a
    // side that moves from the Austrian to the German office goes from 20 to 19 without its
    // account being changed.
    static int32_t satz(int32_t nationID, const char* code, int32_t nr, const char* prozent)
    {
        return qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& p) {
            p.fNation_ID = nationID;
            p.SNation_Code(QString::fromLatin1(code));
            p.fCode = nr;
            p.fProzentsatz = C(prozent);
        })->fID;
    }
    // A satzID of 0 leaves the tax office without a leading rate, as for Slovenia, Great Britain
    // and Switzerland in this fixture.
    static int32_t hausfinanzamt(int32_t nationID, const char* code, const char* steuernummer, int32_t satzID,
                                 bool betriebsstaette = false)
    {
        return qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
            h.fNation_ID = nationID;
            h.SNation_Code(QString::fromLatin1(code));
            h.SSteuernummer(QString::fromLatin1(steuernummer));
            h.fFuehrendMwstProz_ID = satzID;
            h.fEUOSS_BetriebsSt = betriebsstaette;
        })->fID;
    }
    // Inserts a return line of one country. The VAT kind and the tax kind are separate fields: two
    // lines can both be maUmsatzsteuer and still differ, one being taxed (suUmsatzsteuer) and one
    // tax-free (suSteuerfrei).
    static int32_t uva(int32_t nationID, const char* code, TMwstart art, int32_t nr, TSteuerkontoart steuer)
    {
        return qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
            d.fNation_ID = nationID;
            d.SNation_Code(QString::fromLatin1(code));
            d.SMwst_Art_Nr(art);
            d.SSteuer_Art_Nr(steuer);
            d.fCode = nr;
            d.SBezeichnung(QStringLiteral("Zeile ") + QString::number(nr));
        })->fID;
    }
    // A taxable G/L account; returns the G/L account's id.
    int32_t steuerSachkonto(const char* nr, TMwstart art, int32_t hf, int32_t satzID,
                                   const std::function<void(TSachkonto&)>& mehr = {})
    {
        TSachkonto sk;
        sk.Init();
        sk.SKtonr(QString::fromLatin1(nr));
        sk.SBezeichnung(QStringLiteral("Konto ") + QString::fromLatin1(nr));
        sk.SArt_Nr(saAufwand);
        sk.SMwst_Art_Nr(art);
        sk.fHausfinanzamt_ID = hf;
        sk.fMwst_Prozent_ID = satzID;
        sk.fMwst_Bereich_ID = mwstBereich;
        sk.fWaehrung_1_ID = 0;
        sk.SWaehrung_Auto_Nr(aeNicht);
        // The callback runs after the defaults and before the insert, so a test can replace any of
        // the values above and still get a single stored row.
        if (mehr)
            mehr(sk);
        sk.GetPB()->Insert();
        // EXPECT is used because ASSERT needs a function returning void, and this one returns the
        // new id.
        EXPECT_EQ(sk.GetPB()->status(), 0);
        return sk.fID;
    }
    // A VAT collective account of a country; returns the G/L account's id.
    int32_t sammelkonto(const char* nr, int32_t nationID, const char* code, TSteuerkontoart steuer,
                        TMwstart art = maUmsatzsteuer, int32_t uvaID = 0)
    {
        // The G/L account gets the Austrian office whatever country the collective entry below
        // names. That difference lets a test see whether the entry's country or the account's own
        // tax office decides.
        const int32_t sach = steuerSachkonto(nr, art, hfAT, satzAT);
        qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& m) {
            m.fSachkonto_ID = sach;
            m.fNation_ID = nationID;
            m.SNation_Code(QString::fromLatin1(code));
            m.SMwst_Art_Nr(art);
            m.SSteuer_Art_Nr(steuer);
            m.fMwst_Bereich_ID = mwstBereich;
            m.fUVA_Detail_ID = uvaID;
        });
        return sach;
    }
    // Changes the stored row without telling any helper that has already read the account. Tests
    // rely on this to tell data kept from an earlier read from data read again.
    static void sachkontoAendern(int32_t sachID, const std::function<void(TBaseSachkonto&)>& aendern)
    {
        TBaseSachkonto s;
        s.SetKeyID(sachID);
        s.GetPB()->Curr();
        ASSERT_EQ(s.GetPB()->status(), 0);
        aendern(s);
        s.GetPB()->Update();
        ASSERT_EQ(s.GetPB()->status(), 0);
    }
    static void kundeAendern(int32_t kontoID, const std::function<void(TBaseKunde&)>& aendern)
    {
        // The account row holds just the address id, and the customer row is keyed by that
        // address, hence the two reads before the change.
        TBaseKonto k;
        k.SetKeyKonto_ID(kontoID);
        k.GetPB()->Curr();
        TBaseKunde kd;
        kd.SetKeyAdresseID(k.fKunde_Adresse_ID);
        kd.GetPB()->Curr();
        ASSERT_EQ(kd.GetPB()->status(), 0);
        aendern(kd);
        kd.GetPB()->Update();
        ASSERT_EQ(kd.GetPB()->status(), 0);
    }
    static int32_t adresseVon(int32_t kontoID)
    {
        TBaseKonto k;
        k.SetKeyKonto_ID(kontoID);
        k.GetPB()->Curr();
        return k.fKunde_Adresse_ID;
    }
    void bewegung(TKontoBewegung& kb, int32_t kontoID)
    {
        // Init comes first, so fields a test wants to set must follow this call. The voucher date
        // is copied here; a later change of jh does not reach a movement already prepared.
        kb.Init();
        kb.fKonto_ID = kontoID;
        kb.SBelegdatum(jh.LBelegdatum());
    }
    // One side of a line with its VAT kind and return line.
    void seite(TKontoBewegung& kb, int32_t konto, TMwstart art, int32_t zeile)
    {
        bewegung(kb, konto);
        kb.SMwst_Art_Nr(art);
        kb.fUVA_Detail_ID = zeile;
    }
    // The message of the exception f raises; empty when it raises none.
    template <class F>
    static QString meldung(F f)
    {
        // Catches Exception and nothing else, so an error of another type still ends the test. An
        // exception with an empty text would look the same as none, which is why the callers
        // compare whole messages or parts of them.
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }

    int32_t at = 0, de = 0, si = 0, fr = 0, gb = 0, ch = 0;
    int32_t satzAT = 0, satzDE = 0;
    int32_t hfAT = 0, hfDE = 0, hfSI = 0, hfGB = 0, hfCH = 0;
    int32_t ust22 = 0, vst60 = 0, ustDE = 0;
    // The names ending in Sach hold ids of G/L accounts, the others ids of posting accounts.
    // Movements need the latter, sachkontoAendern the former; both are int32_t, so the compiler
    // does not notice a mix-up.
    int32_t erloesSach = 0, erloes = 0, aufwandSach = 0, aufwand = 0, bank = 0, sammelSach = 0, kundeDE = 0;
    int32_t belegart = 0, mwstBereich = 0;
    // The helpers keep a pointer to this header. A changed date or document type is therefore seen
    // by the next call on a helper that was wired earlier, with no new SetJournalHeader.
    TBaseJournalHeader jh;
};

// ---------------------------------------------------------------- initialisation

TEST_F(SyncKontoBew, InitFillsTheTaxDataOfARevenueAccount)
{
    TKontoBewegung kb;
    bewegung(kb, erloes);
    // Country, VAT id and establishment are filled on purpose before the call, so that finding
    // them empty afterwards proves a reset and not just an unset default.
    kb.fMwst_Nation_ID = de;
    kb.SUIDNR(QStringLiteral("DE123"));
    kb.fEUOSS_Betr_Hausf_ID = hfSI;
    TBuchenHlp hlp(QStringLiteral("BUCHEN"));
    hlp.SetKontoBewegung(&kb);
    hlp.SetJournalHeader(&jh);
    hlp.InitFromStammdaten(false);
    EXPECT_EQ(kb.LMwst_Art_Nr(), maUmsatzsteuer);
    EXPECT_EQ(int32_t(kb.fMwst_Hausf_ID), hfAT);
    EXPECT_EQ(Currency(kb.fMwst_Prozent), C("20"));
    EXPECT_EQ(int32_t(kb.fUVA_Detail_ID), ust22) << "the tax office's default output-tax line";
    EXPECT_EQ(kb.LUST_Version_Nr(), uvVereinbart);
    EXPECT_EQ(int32_t(kb.fMwst_Nation_ID), 0) << "a G/L side forgets the country until the counter account gives one";
    EXPECT_TRUE(kb.LUIDNR().isEmpty());
    EXPECT_EQ(int32_t(kb.fEUOSS_Betr_Hausf_ID), 0);
}

TEST_F(SyncKontoBew, InitOfANonTaxableYearResetsTheSide)
{
    TKontoBewegung kb;
    bewegung(kb, erloes);
    TBuchenHlp hlp(QStringLiteral("BUCHEN"));
    hlp.SetKontoBewegung(&kb);
    hlp.SetJournalHeader(&jh);
    // The first run brings the side into the taxable state, so the second one has a VAT kind, an
    // office, a line and a rate to take away.
    hlp.InitFromStammdaten(false);
    ASSERT_EQ(kb.LMwst_Art_Nr(), maUmsatzsteuer);

    THausfinanzamt hf;
    hf.SetKeyID(hfAT);
    hf.GetPB()->Curr();
    // The non-taxable flag belongs to the tax office's data for one year, looked up by the voucher
    // date, and not to the tax office row. Setting it here affects vouchers of that year.
    TBaseHausfinanzamtBJ* bj = hf.BJDaten(jh.LBelegdatum());
    ASSERT_NE(bj, nullptr);
    bj->fNichtSteuerbar = true;
    bj->GetPB()->Update();
    ASSERT_EQ(bj->GetPB()->status(), 0);

    hlp.InitFromStammdaten(false);
    EXPECT_EQ(kb.LMwst_Art_Nr(), maKeine) << "even though the account has a VAT kind";
    EXPECT_EQ(int32_t(kb.fMwst_Hausf_ID), 0);
    EXPECT_EQ(int32_t(kb.fUVA_Detail_ID), 0);
    EXPECT_EQ(Currency(kb.fMwst_Prozent), Currency());
}

TEST_F(SyncKontoBew, TheOverrideDecidesInputTaxDeductibility)
{
    sachkontoAendern(aufwandSach, [](TBaseSachkonto& s) { s.fNichtVstAbzugsberch = true; });
    struct Fall {
        int override;
        bool erwartet;
    };
    // The account is flagged as not deductible. The override -1 turns this to false on the side; 1
    // and 0 both end at true, which is also what the account itself says. The VAT kind stays
    // maVorsteuer in all three cases.
    for (const Fall& f : {Fall{-1, false}, Fall{1, true}, Fall{0, true}}) {
        TKontoBewegung kb;
        bewegung(kb, aufwand);
        TBuchenHlp hlp(QStringLiteral("BUCHEN"));
        hlp.SetKontoBewegung(&kb);
        hlp.SetJournalHeader(&jh);
        hlp.SetNichtVSTAbzugOverride(f.override);
        hlp.InitFromStammdaten(false);
        EXPECT_EQ(bool(kb.fNichtVstAbzugsberch), f.erwartet) << "override " << f.override;
        EXPECT_EQ(kb.LMwst_Art_Nr(), maVorsteuer);
    }
}

TEST_F(SyncKontoBew, ACollectiveAccountOfACountryWithoutTaxOfficeCannotBePosted)
{
    // The G/L account itself has the Austrian office, yet the collective entry names France, and
    // France has none. The entry's country decides, so the posting stops instead of falling back
    // on Austria.
    const int32_t sach = sammelkonto("3500", fr, "F", suUmsatzsteuer);
    TNation land;
    land.SetKeyID(fr);
    land.GetPB()->Curr();
    TKontoBewegung kb;
    bewegung(kb, kontoVon(sach));
    TBuchenHlp hlp(QStringLiteral("BUCHEN"));
    hlp.SetKontoBewegung(&kb);
    hlp.SetJournalHeader(&jh);
    EXPECT_EQ(meldung([&] { hlp.InitFromStammdaten(false); }),
              QStringLiteral("Mwst-Sammelkonto 3500 kann nicht bebucht werden, da es kein Hausfinanzamt für  ")
                  + land.IdText() + QStringLiteral(" gibt!"));
}

TEST_F(SyncKontoBew, ACollectiveAccountTakesItsCountrysTaxOffice)
{
    const int32_t sach = sammelkonto("3510", de, "D", suUmsatzsteuer);
    TKontoBewegung kb;
    bewegung(kb, kontoVon(sach));
    TBuchenHlp hlp(QStringLiteral("BUCHEN"));
    hlp.SetKontoBewegung(&kb);
    hlp.SetJournalHeader(&jh);
    hlp.InitFromStammdaten(false);
    EXPECT_EQ(int32_t(kb.fMwst_Hausf_ID), hfDE);
    EXPECT_EQ(int32_t(kb.fUVA_Detail_ID), ustDE);
}

TEST_F(SyncKontoBew, AMovementWithoutAccountIsNotTaxable)
{
    TKontoBewegung kb;
    bewegung(kb, 0);
    kb.SMwst_Art_Nr(maVorsteuer);
    kb.fMwst_Hausf_ID = hfAT;
    kb.fMwst_Prozent = C("20");
    kb.fMwst_KB = C("3");
    kb.fNichtVstAbzugsberch = true;
    // The static form takes the movement alone, without a voucher header or a counter movement.
    // The tax fields were filled above so that those it resets can be told from those it leaves.
    TBuchenHlp::InitFromStammdaten(&kb, true);
    EXPECT_EQ(kb.LMwst_Art_Nr(), maKeine);
    EXPECT_EQ(int32_t(kb.fMwst_Hausf_ID), 0);
    EXPECT_EQ(Currency(kb.fMwst_Prozent), Currency());
    EXPECT_EQ(Currency(kb.fMwst_KB), C("3")) << "amounts stay";
    EXPECT_TRUE(bool(kb.fNichtVstAbzugsberch)) << "the deductibility flag stays";
}

// ---------------------------------------------------------------- small services

TEST_F(SyncKontoBew, AWarningIsAddedOncePerTextAndPerId)
{
    // Traced: (1, eins) is added, (1, neu) is refused by its id, (2, eins) by its text, and (3,
    // drei) is added, which makes two. After the ids are cleared, (1, neu) has both a free id and
    // a new text and becomes the third.
    TBuchenHlp hlp(QStringLiteral("BUCHEN"));
    hlp.AddWarning(1, QStringLiteral("eins"));
    hlp.AddWarning(1, QStringLiteral("neu"));
    hlp.AddWarning(2, QStringLiteral("eins"));
    hlp.AddWarning(3, QStringLiteral("drei"));
    EXPECT_EQ(hlp.GetWarnings(), QStringList({QStringLiteral("eins"), QStringLiteral("drei")}));
    hlp.ClearWarnigIds();
    hlp.AddWarning(1, QStringLiteral("neu"));
    EXPECT_EQ(hlp.GetWarnings().size(), 3) << "the ids were cleared, the texts were not";
}

TEST_F(SyncKontoBew, TheVoucherIdentificationPrefixesMessages)
{
    // The prefix has three forms: a fixed word while no header is set, the header's own text once
    // there is one, and nothing after the booking entry was set inactive. Tests that compare whole
    // messages set it inactive for that reason.
    TBuchenHlp hlp(QStringLiteral("VELTARA"));
    EXPECT_EQ(hlp.JournalHeader_IdText(), QStringLiteral("Buchungskopf"));
    EXPECT_FALSE(hlp.GetIstBuchungserfassung());
    hlp.SetJournalHeader(&jh);
    EXPECT_EQ(hlp.JournalHeader_IdText(), jh.IdText());
    hlp.SetBuchungserfassungInaktiv(true);
    EXPECT_TRUE(hlp.JournalHeader_IdText().isEmpty());
    EXPECT_TRUE(TBuchenHlp(QStringLiteral("BUCHEN")).GetIstBuchungserfassung());
}

// ---------------------------------------------------------------- net and VAT after a change

TEST_F(SyncKontoBew, NetAndVatFollowTheNewTaxData)
{
    struct Fall {
        const char* name;
        TBetragstyp alt, neu;
        const char *altProzent, *neuProzent;
        const char *netto, *mwst;       // before, in every part
        const char *nettoNeu, *mwstNeu; // after
    };
    // Gross splits the sum of both parts: 120 at 20 % is 120 / 1.2 = 100 net and 20 VAT. Net takes
    // the sum as the new net: 100 + 20 = 120, and 20 % of it is 24. Where the old type was
    // VAT-only or net-only, the other part is dropped first, so 20 gives 16.67 and 3.33, and 50
    // gives 41.67 and 8.33. With 0.75 the VAT of 0.125 is rounded to 0.13 and the net is the rest,
    // 0.62; rounding both would give a sum of 0.76.
    const Fall faelle[] = {
        {"gross 120 at 20 %", btBrutto, btBrutto, "0", "20", "120", "0", "100", "20"},
        {"net mode at 20 %", btBrutto, btNetto, "20", "20", "100", "20", "120", "24"},
        {"VAT-only amount turned gross clears the net first", btMwst, btBrutto, "20", "20", "50", "20", "16.67", "3.33"},
        {"net amount turned gross clears the VAT first", btNetto, btBrutto, "20", "20", "50", "20", "41.67", "8.33"},
        {"a half cent rounds away from zero", btBrutto, btBrutto, "0", "20", "0.75", "0", "0.62", "0.13"},
        {"also below zero", btBrutto, btBrutto, "0", "20", "-0.75", "0", "-0.62", "-0.13"},
    };
    for (const Fall& f : faelle) {
        TKontoBewegung kb;
        bewegung(kb, aufwand);
        kb.SBetragstyp_Nr(f.alt);
        kb.fMwst_Prozent = C(f.altProzent);
        kb.fNetto_KB = kb.fNetto_KB_Euro = kb.fNetto_KB_Fremd = C(f.netto);
        kb.fMwst_KB = kb.fMwst_KB_Euro = kb.fMwst_KB_Fremd = C(f.mwst);
        TBuchenHlp hlp(QStringLiteral("BUCHEN"));
        hlp.SetKontoBewegung(&kb);
        // The copy has to be taken before the new type and rate are set, as the recomputation
        // finds out what changed by comparing with it.
        hlp.SaveSteuerinfo();
        kb.SBetragstyp_Nr(f.neu);
        kb.fMwst_Prozent = C(f.neuProzent);
        EXPECT_TRUE(hlp.UpdateBetragLautNeuerSteuerinfo()) << f.name;
        // All three currency parts go through the same split, so each is checked against the same
        // expected value.
        for (Currency n : {Currency(kb.fNetto_KB), Currency(kb.fNetto_KB_Euro), Currency(kb.fNetto_KB_Fremd)})
            EXPECT_EQ(n, C(f.nettoNeu)) << f.name;
        for (Currency m : {Currency(kb.fMwst_KB), Currency(kb.fMwst_KB_Euro), Currency(kb.fMwst_KB_Fremd)})
            EXPECT_EQ(m, C(f.mwstNeu)) << f.name;
    }
}

TEST_F(SyncKontoBew, AmountsStayWhenNeitherTypeNorRateChanged)
{
    TKontoBewegung kb;
    bewegung(kb, aufwand);
    kb.fMwst_Prozent = C("20");
    kb.fNetto_KB = C("10");
    TBuchenHlp hlp(QStringLiteral("BUCHEN"));
    hlp.SetKontoBewegung(&kb);
    EXPECT_THROW(hlp.UpdateBetragLautNeuerSteuerinfo(), EAssertionFailed) << "without a saved copy";
    // The copy already holds 20 %, equal to the movement's rate. Nothing differs, so the call
    // returns false and the net of 10 is not split, although no VAT amount was ever entered for
    // it.
    hlp.SaveSteuerinfo();
    EXPECT_FALSE(hlp.UpdateBetragLautNeuerSteuerinfo());
    EXPECT_EQ(Currency(kb.fNetto_KB), C("10"));
    EXPECT_EQ(Currency(kb.fMwst_KB), Currency());
}

TEST_F(SyncKontoBew, ThePairCopiesTheRecomputedAmountsToTheOtherSide)
{
    TKontoBewegung soll, haben;
    bewegung(soll, aufwand);
    bewegung(haben, bank);
    soll.fNetto_KB = soll.fNetto_KB_Euro = soll.fNetto_KB_Fremd = C("120");
    TBuchenHlpZeile zeile(QStringLiteral("BUCHEN"));
    zeile.Fill(&jh, &soll, &haben, nullptr);
    zeile.GetSoll()->SaveSteuerinfo();
    zeile.GetHaben()->SaveSteuerinfo();
    // The new rate is set on the debit side alone. The credit movement on the bank account has no
    // rate and no amounts, yet ends with 100 and 20, because the pair copies the recomputed
    // amounts across.
    soll.fMwst_Prozent = C("20");
    zeile.UpdateBetragLautNeuerSteuerinfo();
    EXPECT_EQ(Currency(haben.fNetto_KB), C("100"));
    EXPECT_EQ(Currency(haben.fMwst_KB_Fremd), C("20"));
}

// A side keeps its account's data only for one line: master data changed elsewhere show on the
// next Fill, and another account on the side within the line is read at once.
TEST_F(SyncKontoBew, ASideSeesItsAccountAsItIsNowOnTheNextLine)
{
    TKontoBewegung soll, haben;
    bewegung(soll, erloes);
    bewegung(haben, aufwand);
    TBuchenHlpZeile zeile(QStringLiteral("BUCHEN"));
    zeile.Fill(&jh, &soll, &haben, nullptr);
    ASSERT_EQ(zeile.GetSoll()->GetMwstArt(), maUmsatzsteuer);
    ASSERT_EQ(zeile.GetHaben()->GetMwstArt(), maVorsteuer);

    // Both rows change while the pair still holds what it read before. Filling again with the same
    // pointers counts as a new line and makes both changes visible.
    sachkontoAendern(erloesSach, [](TBaseSachkonto& s) { s.SMwst_Art_Nr(maVorsteuer); });
    sachkontoAendern(aufwandSach, [](TBaseSachkonto& s) { s.SMwst_Art_Nr(maKeine); });
    zeile.Fill(&jh, &soll, &haben, nullptr);
    EXPECT_EQ(zeile.GetSoll()->GetMwstArt(), maVorsteuer);
    EXPECT_EQ(zeile.GetHaben()->GetMwstArt(), maKeine);

    // Within the line: another account on a side, then the first one back.
    soll.fKonto_ID = bank;
    EXPECT_EQ(zeile.GetSoll()->GetMwstArt(), maKeine) << "the bank account has no G/L VAT kind";
    soll.fKonto_ID = aufwand;
    EXPECT_EQ(zeile.GetSoll()->GetMwstArt(), maKeine);
    // The row changes while the side has already read this account as maKeine. The detour over the
    // revenue account turns the last assignment into a change of account, and that is what causes
    // the new read.
    sachkontoAendern(aufwandSach, [](TBaseSachkonto& s) { s.SMwst_Art_Nr(maUmsatzsteuer); });
    soll.fKonto_ID = erloes;
    EXPECT_EQ(zeile.GetSoll()->GetMwstArt(), maVorsteuer);
    soll.fKonto_ID = aufwand;
    EXPECT_EQ(zeile.GetSoll()->GetMwstArt(), maUmsatzsteuer) << "the side's account changed: read again";

    // A single side gets a new line through its own movement.
    TBuchenHlp hlp(QStringLiteral("BUCHEN"));
    hlp.SetKontoBewegung(&haben);
    hlp.SetJournalHeader(&jh);
    EXPECT_EQ(hlp.GetMwstArt(), maUmsatzsteuer);
    sachkontoAendern(aufwandSach, [](TBaseSachkonto& s) { s.SMwst_Art_Nr(maVorsteuer); });
    // Handing over the same pointer again is enough to start a new line; the movement itself need
    // not be another object.
    hlp.SetKontoBewegung(&haben);
    EXPECT_EQ(hlp.GetMwstArt(), maVorsteuer);
}

// The two sides of a line that share the accounts they read: the same tax data as two sides
// reading their own, each side its own account's, and a side given another movement sees its
// account as it is now even when the other side read it before the change.
TEST_F(SyncKontoBew, TwoSidesSharingTheirAccountsTakeEachAccountsOwnData)
{
    // Debit and credit accounts of a line; every side's data of the shared pair must be those of
    // the pair that reads for itself.
    const std::vector<std::pair<int32_t, int32_t>> zeilen = {
        {kundeDE, erloes}, {aufwand, erloes}, {erloes, aufwand}, {aufwand, bank}, {erloes, erloes}};
    // Collects what a side takes from master data in one tuple, so two sides compare with a single
    // ==. The amounts are left out, since none are entered here.
    auto daten = [](const TKontoBewegung& kb) {
        return std::make_tuple(int(kb.LMwst_Art_Nr()), int32_t(kb.fMwst_Hausf_ID), Currency(kb.fMwst_Prozent).ToString().toStdString(),
                               int32_t(kb.fUVA_Detail_ID), int32_t(kb.fMwst_Nation_ID), kb.LUIDNR().toStdString(), int(kb.LUST_Version_Nr()),
                               int32_t(kb.fWaehrung_1_ID));
    };
    for (const auto& [sollID, habenID] : zeilen) {
        SCOPED_TRACE(testing::Message() << "debit " << sollID << " credit " << habenID);
        // Index 0 is the pair that reads for itself, index 1 the pair that shares. Each gets
        // movements of its own, so neither can see results of the other. KontenTeilen comes before
        // Fill, and the last combination puts the same account on both sides.
        TKontoBewegung soll[2], haben[2];
        for (int i = 0; i < 2; ++i) {
            bewegung(soll[i], sollID);
            bewegung(haben[i], habenID);
            TBuchenHlpZeile zeile(QStringLiteral("BUCHEN"));
            if (i == 1)
                zeile.KontenTeilen();
            zeile.Fill(&jh, &soll[i], &haben[i], nullptr);
            zeile.GetSoll()->InitFromStammdaten(true);
            zeile.GetHaben()->InitFromStammdaten(true);
        }
        EXPECT_EQ(daten(soll[1]), daten(soll[0]));
        EXPECT_EQ(daten(haben[1]), daten(haben[0]));
    }
    // Independent of the comparison: each G/L side carries its own account's VAT kind.
    {
        TKontoBewegung soll, haben;
        bewegung(soll, aufwand);
        bewegung(haben, erloes);
        TBuchenHlpZeile zeile(QStringLiteral("BUCHEN"));
        zeile.KontenTeilen();
        zeile.Fill(&jh, &soll, &haben, nullptr);
        // Asks the debit side about its counter account before either side was asked for its own.
        // If the shared data mixed up the two accounts, the next two checks would show it.
        EXPECT_FALSE(zeile.GetSoll()->IstGegenkontoNichtSteuerbar());
        EXPECT_EQ(zeile.GetHaben()->GetMwstArt(), maUmsatzsteuer);
        EXPECT_EQ(zeile.GetSoll()->GetMwstArt(), maVorsteuer);

        // The debit side has read the expense account; the credit side, given a movement on
        // it after the account changed, reads it as it is now.
        sachkontoAendern(aufwandSach, [](TBaseSachkonto& s) { s.SMwst_Art_Nr(maUmsatzsteuer); });
        TKontoBewegung andere;
        bewegung(andere, aufwand);
        zeile.GetHaben()->SetKontoBewegung(&andere);
        EXPECT_EQ(zeile.GetHaben()->GetMwstArt(), maUmsatzsteuer);
        EXPECT_EQ(zeile.GetSoll()->GetMwstArt(), maUmsatzsteuer) << "the other side's change is a new line for both";

        // The next line reads afresh on both sides.
        sachkontoAendern(erloesSach, [](TBaseSachkonto& s) { s.SMwst_Art_Nr(maKeine); });
        // The movements change places: debit is now haben on the revenue account, just set to
        // maKeine, and credit is soll on the expense account, which keeps the maUmsatzsteuer set
        // further up.
        zeile.Fill(&jh, &haben, &soll, nullptr);
        EXPECT_EQ(zeile.GetSoll()->GetMwstArt(), maKeine);
        EXPECT_EQ(zeile.GetHaben()->GetMwstArt(), maUmsatzsteuer);
    }
}

// ---------------------------------------------------------------- EU one-stop shop

// A revenue posting against the German customer, prepared on its revenue side.
class SyncKontoBewOSS : public SyncKontoBew {
protected:
    void SetUp() override
    {
        SyncKontoBew::SetUp();
        // erl is the side under test and kd is its counter movement. Both are prepared before the
        // helper is wired, because InitFromStammdaten works on the two movements and the header it
        // has been given.
        bewegung(erl, erloes);
        bewegung(kd, kundeDE);
        kd.fMwst_Nation_ID = de;
        hlp.SetKontoBewegung(&erl);
        hlp.SetGegenKontoBewegung(&kd);
        hlp.SetJournalHeader(&jh);
        hlp.SetBuchungserfassungInaktiv(true);
        hlp.InitFromStammdaten(false);
        // The tests measure every move of the tax office from this starting point, so a wrong
        // start ends the set-up at once.
        ASSERT_EQ(int32_t(erl.fMwst_Hausf_ID), hfAT);
    }
    // Asks for the decision alone, with the Austrian office as the seller's and without changing
    // erl. A nationID of 0 hands over a null country, which has to be answered with no.
    bool oss(int32_t nationID, const QString& uid = QString())
    {
        TBaseHausfinanzamt hf;
        hf.SetKeyID(hfAT);
        hf.GetPB()->Curr();
        TBaseNation n;
        if (nationID) {
            n.SetKeyID(nationID);
            n.GetPB()->Curr();
        }
        return hlp.CheckIstEUOss(&hf, nationID ? &n : nullptr, uid);
    }
    static std::unique_ptr<TNation> land(int32_t id)
    {
        auto n = std::make_unique<TNation>();
        n->SetKeyID(id);
        n->GetPB()->Curr();
        return n;
    }

    // Members are destroyed in reverse order. Declared before hlp, the two movements outlive the
    // helper that keeps pointers to them.
    TKontoBewegung erl, kd;
    TBuchenHlp hlp{QStringLiteral("BUCHEN")};
};

TEST_F(SyncKontoBewOSS, TheDecisionFollowsItsConditions)
{
    EXPECT_TRUE(oss(de)) << "a private buyer in another EU country";
    EXPECT_TRUE(oss(de, QStringLiteral("EUOSS")));
    EXPECT_FALSE(oss(de, QStringLiteral("DE999"))) << "a buyer with a VAT id";
    EXPECT_FALSE(oss(de, QStringLiteral("KEINE")));
    EXPECT_FALSE(oss(ch)) << "not in the EU";
    EXPECT_FALSE(oss(fr)) << "no tax office for the buyer's country";
    EXPECT_FALSE(oss(0));
    EXPECT_FALSE(oss(gb)) << "flagged EU, but out since the Brexit date";
    // June 2020 lies before both the start of the one-stop shop and the Brexit date, so for Great
    // Britain it is no longer the EU membership that leads to the no.
    jh.SBelegdatum(datum(2020, 6, 1));
    EXPECT_FALSE(oss(de)) << "before the one-stop shop started";
    EXPECT_FALSE(oss(gb)) << "and the old scheme had no private-buyer rule";
    // The date goes back first, so the last two results depend on the settings alone. Each change
    // of a setting is written to its row, since it could otherwise be lost at the next read.
    jh.SBelegdatum(datum(2024, 6, 1));
    MandantDivEinstellung2->SBuchungOhneUIDAlsPrivatGenerell(false);
    einstellungenSchreiben();
    EXPECT_TRUE(oss(de)) << "the German tax office stands for the one-stop shop";
    MandantDivEinstellung->SEUOSSVerwenden(false);
    einstellungenSchreiben();
    EXPECT_FALSE(oss(de));
}

TEST_F(SyncKontoBewOSS, ACustomerWithoutVatIdMarkedKeineIsNeverASale)
{
    const int32_t adr = adresseVon(kundeDE);
    const int32_t uid = qktest::MandantTestDb::Insert<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& u) {
                            u.fAdresse_ID = adr;
                            u.SUID_Nummer(QStringLiteral("KEINE"));
                        })->fID;
    // The customer row points to the VAT-id row of its address. The marker is found through this
    // link, for oss() hands over an empty id and the answer still turns to no.
    kundeAendern(kundeDE, [&](TBaseKunde& k) { k.fAdresse_UIDNR_ID = uid; });
    EXPECT_EQ(hlp.GGUIDNr(), QStringLiteral("KEINE"));
    EXPECT_FALSE(oss(de));
}

TEST_F(SyncKontoBewOSS, ASaleMovesToTheBuyersTaxOfficeAndBackWhenItStopsBeingOne)
{
    QString uid;
    auto nation = land(de);
    // uid and nation are passed in and out: the empty id comes back as EUOSS. The movement's tax
    // office is changed by the call itself.
    EXPECT_TRUE(hlp.UpdateEUOSSBetr(uid, nation, nullptr));
    EXPECT_EQ(uid, QStringLiteral("EUOSS"));
    EXPECT_EQ(int32_t(erl.fMwst_Hausf_ID), hfDE);
    EXPECT_EQ(int32_t(erl.fEUOSS_Betr_Hausf_ID), 0) << "sold from the main tax office";
    // The remembered states have three values: 1 for yes, -1 for no, and 0 as long as there is
    // nothing to judge them by, for example no counter movement.
    EXPECT_EQ(hlp.LastGegenkontoIstMOSS(), 1);

    erl.SUIDNR(uid);
    // March 2021 is before the start on 1 July 2021, so the same buyer no longer makes a
    // one-stop-shop sale. The id had been put on the movement first, giving the call a posting
    // that must be turned back.
    jh.SBelegdatum(datum(2021, 3, 1));
    uid = QStringLiteral("@");
    nation.reset();
    EXPECT_TRUE(hlp.UpdateEUOSSBetr(uid, nation, nullptr));
    EXPECT_TRUE(uid.isEmpty()) << "the marker goes";
    EXPECT_EQ(int32_t(erl.fMwst_Hausf_ID), hfAT) << "the account's own tax office comes back";
    EXPECT_EQ(hlp.LastGegenkontoIstMOSS(), -1);
}

TEST_F(SyncKontoBewOSS, ASaleFromAPermanentEstablishmentRecordsIt)
{
    TBaseHausfinanzamt betr;
    betr.SetKeyID(hfSI);
    betr.GetPB()->Curr();
    // hfSI is the one office created with the establishment flag. It must not pass as the main tax
    // office as well, because a sale from the main office records no establishment.
    EXPECT_TRUE(TBuchenHlp::IstEUOSSBetriebsstaette(&betr));
    EXPECT_FALSE(TBuchenHlp::IstHauptHausf(&betr));
    QString uid;
    auto nation = land(de);
    EXPECT_TRUE(hlp.UpdateEUOSSBetr(uid, nation, &betr));
    // The two fields have separate roles: the establishment the sale comes from is recorded here,
    // while the tax office of the posting is the buyer's, hfDE.
    EXPECT_EQ(int32_t(erl.fEUOSS_Betr_Hausf_ID), hfSI);
    EXPECT_EQ(int32_t(erl.fMwst_Hausf_ID), hfDE);
}

TEST_F(SyncKontoBewOSS, ACollectiveCustomerTakesTheCountryOfTheTaxOffice)
{
    TBaseAdresse a;
    a.SetKeyID(adresseVon(kundeDE));
    a.GetPB()->Curr();
    // The marker stands in the third name line of the address. It makes the customer a collective
    // one: nation goes in as Germany and comes back as Slovenia, the country of the office handed
    // over, and the movement takes it too.
    a.SFirmenname_3(QStringLiteral("DIVNATION"));
    a.GetPB()->Update();
    ASSERT_EQ(a.GetPB()->status(), 0);
    TBaseHausfinanzamt si_;
    si_.SetKeyID(hfSI);
    si_.GetPB()->Curr();
    QString uid;
    auto nation = land(de);
    hlp.UpdateEUOSSBetr(uid, nation, &si_);
    ASSERT_TRUE(nation);
    EXPECT_EQ(int32_t(nation->fID), si);
    EXPECT_EQ(int32_t(erl.fMwst_Nation_ID), si);
}

TEST_F(SyncKontoBewOSS, AMissingTaxOfficeOfTheBuyerStopsThePosting)
{
    // The id already marks the posting as a one-stop-shop sale. With an empty id the missing
    // French office just makes the decision no; here the posting cannot go on as an ordinary sale
    // and has to stop.
    QString uid = QStringLiteral("MOSS");
    auto nation = land(fr);
    EXPECT_EQ(meldung([&] { hlp.UpdateEUOSSBetr(uid, nation, nullptr); }),
              QStringLiteral("MOSS/EU-OSS Buchung für ") + nation->IdText()
                  + QStringLiteral(" nicht möglich, da das Hausfinanzamt fehlt!"));
    EXPECT_EQ(int32_t(erl.fMwst_Hausf_ID), hfAT) << "the tax office stays";
}

TEST_F(SyncKontoBewOSS, AnEuossPostingFollowsANewBuyerCountry)
{
    erl.fMwst_Hausf_ID = hfDE;
    erl.fMwst_Nation_ID = de;
    erl.SUIDNR(QStringLiteral("EUOSS"));
    auto slo = land(si);
    // Slovenia has a tax office that is not the main one, so the office changes and the id stays.
    hlp.UpdateHausfinanzamtIfEUOSS(slo.get());
    EXPECT_EQ(int32_t(erl.fMwst_Hausf_ID), hfSI);
    EXPECT_EQ(erl.LUIDNR(), QStringLiteral("EUOSS"));

    // The office is set back to Germany for the second case, while the id is still EUOSS from the
    // first. Moving to Austria then has to change both.
    erl.fMwst_Hausf_ID = hfDE;
    auto oe = land(at);
    hlp.UpdateHausfinanzamtIfEUOSS(oe.get());
    EXPECT_EQ(int32_t(erl.fMwst_Hausf_ID), hfAT);
    EXPECT_TRUE(erl.LUIDNR().isEmpty()) << "a sale on the main tax office is no one-stop-shop sale";
}

// ---------------------------------------------------------------- validation

// Every finding of a configuration without entries stops with its text.
class SyncKontoBewPruef : public SyncKontoBew {
protected:
    // Returns the text of the finding that stopped the check, or an empty string when there was
    // none. A new helper for each call keeps warnings and accounts read for one case out of the
    // next.
    QString pruefe(TKontoBewegung& kb, TKontoBewegung* gegen = nullptr)
    {
        TBuchenHlp hlp(QStringLiteral("PRUEF"));
        hlp.SetKontoBewegung(&kb);
        hlp.SetGegenKontoBewegung(gegen);
        hlp.SetJournalHeader(&jh);
        hlp.SetBuchungserfassungInaktiv(true);
        return meldung([&] { hlp.Validate(); });
    }
};

TEST_F(SyncKontoBewPruef, NetAndVatPartsMustAgreeInSign)
{
    // The book part counts as 0 here, as the secondary currency is the euro.
    struct Fall {
        const char *b, *e, *f;
        bool gleich;
    };
    const Fall faelle[] = {
        {"5", "0.20", "-0.10", true},   // all below 10: the small parts count as 0
        {"0", "15", "-0.10", false},    // one part of 10 or more: the small ones keep their sign
        {"-15", "15", "15", true},      // the book part does not count
        {"0", "5", "-0.40", false},     // 0.30 or more keeps its sign
        {"0", "5", "-0.29", true},
        {"0", "-3", "-4", true},
        {"0", "0", "0", true},
    };
    for (const Fall& f : faelle) {
        TKontoBewegung kb;
        bewegung(kb, bank);
        kb.fNetto_KB = C(f.b);
        kb.fNetto_KB_Euro = C(f.e);
        kb.fNetto_KB_Fremd = C(f.f);
        EXPECT_EQ(pruefe(kb), f.gleich ? QString()
                                      : QStringLiteral(" Konto: 2800 Fremdwährung und Inlandswährung bei Nettobetrag "
                                                       "müssen das selbe Vorzeichen haben!"))
            << f.b << " " << f.e << " " << f.f;
        // The same three amounts move to the VAT fields and the net is cleared, so that a finding
        // on the net cannot come first and hide the one on the VAT. The check then looks for the
        // VAT wording alone.
        kb.fMwst_KB = kb.fNetto_KB;
        kb.fMwst_KB_Euro = kb.fNetto_KB_Euro;
        kb.fMwst_KB_Fremd = kb.fNetto_KB_Fremd;
        kb.fNetto_KB = kb.fNetto_KB_Euro = kb.fNetto_KB_Fremd = Currency();
        EXPECT_EQ(pruefe(kb).contains(QStringLiteral("bei Mwstbetrag")), !f.gleich) << f.b << " " << f.e << " " << f.f;
    }
}

TEST_F(SyncKontoBewPruef, APostingOnACustomerAccountIsNotChecked)
{
    TKontoBewegung kb;
    bewegung(kb, kundeDE);
    // 15 against -15 is a clear conflict of signs that a G/L account would have reported; on a
    // customer account the checks are left out.
    kb.fNetto_KB_Euro = C("15");
    kb.fNetto_KB_Fremd = C("-15");
    EXPECT_EQ(pruefe(kb), QString());
}

TEST_F(SyncKontoBewPruef, DirectPostingsOnACollectiveAccountAreReported)
{
    // A second output-tax line of another tax kind. The movement is the same in both checks, so
    // the longer message can come from the kind of the return line alone.
    const int32_t erwerb = uva(at, "A", maUmsatzsteuer, 30, suErwerb);
    const int32_t sach = sammelkonto("3520", at, "A", suUmsatzsteuer);
    TKontoBewegung kb;
    bewegung(kb, kontoVon(sach));
    kb.SMwst_Art_Nr(maUmsatzsteuer);
    kb.fMwst_Hausf_ID = hfAT;
    kb.fUVA_Detail_ID = ust22;
    EXPECT_EQ(pruefe(kb), QStringLiteral(" Konto: 3520 Direkte Buchung auf Mwst-Sammelkonto!"));
    kb.fUVA_Detail_ID = erwerb;
    // The name of the tax kind stands between the two fixed parts, so the text is compared by its
    // start and its end.
    EXPECT_TRUE(pruefe(kb).startsWith(QStringLiteral(" Konto: 3520 Direkte Buchung auf Mwst-Sammelkonto mit Steuerart ")))
        << "a line whose tax the company computes itself";
    EXPECT_TRUE(pruefe(kb).endsWith(QStringLiteral("! Kombinierte Steuer wird nicht automatisch verbucht!")));
}

TEST_F(SyncKontoBewPruef, TheReturnLineOfAustrianAcquisitionsFollowsTheSupplierCountry)
{
    std::map<int32_t, int32_t> zeilen;
    // Maps each line number to its stored id, which lets the table below speak in line numbers.
    for (int32_t nr : {27, 28, 47, 48})
        zeilen[nr] = uva(at, "A", maVorsteuer, nr, svErwerb);
    struct Fall {
        int32_t von;
        TLIUIDLieferart li;
        int32_t land; // 0: Austria
        int32_t nach;
    };
    // An acquisition from another country moves 28 to 48 and 27 to 47. An Austrian country moves
    // 48 back to 28, and so does the lack of an acquisition for 47, which returns to 27. Lines
    // that already fit stay, as 48 in the last row and 27 with llOhne.
    const Fall faelle[] = {
        {28, llErwerb, 1, 48}, {48, llErwerb, 0, 28}, {27, llErwerb, 1, 47},
        {47, llOhne, 1, 27},   {27, llOhne, 0, 27},   {48, llErwerb, 1, 48},
    };
    for (const Fall& f : faelle) {
        TKontoBewegung kb;
        bewegung(kb, aufwand);
        kb.SMwst_Art_Nr(maVorsteuer);
        kb.fMwst_Hausf_ID = hfAT;
        kb.fUVA_Detail_ID = zeilen[f.von];
        kb.SLI_UID_Lieferart_Nr(f.li);
        kb.fMwst_Nation_ID = f.land ? de : at;
        TBuchenHlp hlp(QStringLiteral("BUCHEN"));
        hlp.SetKontoBewegung(&kb);
        hlp.Check2747();
        EXPECT_EQ(int32_t(kb.fUVA_Detail_ID), zeilen[f.nach]) << f.von << " -> " << f.nach;
    }
    TKontoBewegung fremd;
    bewegung(fremd, aufwand);
    fremd.SMwst_Art_Nr(maVorsteuer);
    fremd.fMwst_Hausf_ID = hfDE;
    fremd.fUVA_Detail_ID = zeilen[28];
    fremd.SLI_UID_Lieferart_Nr(llErwerb);
    fremd.fMwst_Nation_ID = si;
    TBuchenHlp hlp(QStringLiteral("BUCHEN"));
    hlp.SetKontoBewegung(&fremd);
    hlp.Check2747();
    EXPECT_EQ(int32_t(fremd.fUVA_Detail_ID), zeilen[28]) << "only for an Austrian tax office";
}

// ---------------------------------------------------------------- the line pair

TEST_F(SyncKontoBew, FillWiresEachSideToItsCounterMovement)
{
    TKontoBewegung soll, haben, gegen;
    struct Fall {
        const char* name;
        TKontoBewegung* g;
        TKontoBewegung *sollGegen, *habenGegen;
        bool sollSelbe;
    };
    // With no fourth argument, or with one of the two movements as the fourth, debit and credit
    // are each other's counter movement. A third movement serves both sides, and then the debit
    // side reports its counter account as lying outside the line.
    const Fall faelle[] = {
        {"no separate counter line", nullptr, &haben, &soll, true},
        {"the credit movement again", &haben, &haben, &soll, true},
        {"the debit movement again", &soll, &haben, &soll, true},
        {"a separate counter line", &gegen, &gegen, &gegen, false},
    };
    for (const Fall& f : faelle) {
        TBuchenHlpZeile zeile(QStringLiteral("VELTARA"));
        zeile.Fill(&jh, &soll, &haben, f.g);
        EXPECT_EQ(zeile.GetSoll()->KontoBewegung(), &soll) << f.name;
        EXPECT_EQ(zeile.GetHaben()->KontoBewegung(), &haben) << f.name;
        EXPECT_EQ(zeile.GetSoll()->GegenKontoBewegung(), f.sollGegen) << f.name;
        EXPECT_EQ(zeile.GetHaben()->GegenKontoBewegung(), f.habenGegen) << f.name;
        EXPECT_EQ(zeile.GetSoll()->GegenKontoIstInSelberZeile(), f.sollSelbe) << f.name;
        // The credit side answers true in every row, also with the separate counter line, so the
        // two sides are not symmetrical here.
        EXPECT_TRUE(zeile.GetHaben()->GegenKontoIstInSelberZeile()) << f.name;
        EXPECT_EQ(zeile.GetSoll()->JournalHeader(), &jh);
        EXPECT_EQ(zeile.GetHaben()->GetConfigName(), QStringLiteral("VELTARA"));
    }
}

// The conversions are static, so this test runs without the fixture and without a database.
TEST(SyncKontoBewTexte, DeliveryTypesAsText)
{
    const std::pair<TKUUIDLieferart, const char*> ku[] = {
        {lkOhne, "Sonstige"},     {lkWarenlieferung, "Warenlief."}, {lkDreiecksgeschaeft, "Dreieck"},
        {lkBauleistung, "Bauleistung"}, {lkReverseCharge, "Reverse"}, {lkSchrott, "Schrott"},
        {lkGasElektrizitaet, "sonst. Lief"}, {lkSicherungseigentum, "Sicheru."}, {lkSteuerfreie, "Steuerfrei"},
    };
    for (const auto& [art, text] : ku)
        EXPECT_EQ(TBuchenHlpZeile::LieferartToText(art), QString::fromUtf8(text)) << text;
    // Three purchase types have an empty text. Tax-free is one of them, although the sales type of
    // that name has a text, so the two tables cannot be derived from each other.
    const std::pair<TLIUIDLieferart, const char*> li[] = {
        {llOhne, ""}, {llErwerb, "Erwerb"}, {llEmpfaenger, "Reverse"}, {llBauleistung, "Bauleistung"},
        {llDreiecksgeschaeft, "Dreieck"}, {llSchrott, "Schrott"}, {llGasElektrizitaet, "sonst. Lief"},
        {llSicherungseigentum, "Sicheru."}, {llSteuerfreie, ""}, {llNichtSteuerbar, ""},
    };
    for (const auto& [art, text] : li)
        EXPECT_EQ(TBuchenHlpZeile::LieferartToText(art), QString::fromUtf8(text)) << text;
    // The decision is made on the text and not on the type. Texts such as Reverse or Schrott occur
    // for sales and purchases alike, so the text does not tell which side it came from.
    for (const QString& t : {QStringLiteral("Erwerb"), QStringLiteral("Reverse"), QStringLiteral("Bauleistung"),
                             QStringLiteral("Dreieck"), QStringLiteral("Schrott"), QStringLiteral("sonst. Lief"),
                             QStringLiteral("Sicheru."), QStringLiteral("üb.StSchuld")})
        EXPECT_TRUE(TBuchenHlpZeile::IstSelbstberechnete_Steuer(t)) << t.toStdString();
    for (const QString& t : {QStringLiteral("Sonstige"), QStringLiteral("Warenlief."), QStringLiteral("Steuerfrei"), QString()})
        EXPECT_FALSE(TBuchenHlpZeile::IstSelbstberechnete_Steuer(t)) << t.toStdString();
    EXPECT_EQ(TBuchenHlpZeile::Uebergang_TEXT(), QStringLiteral("üb.StSchuld"));
}

TEST_F(SyncKontoBew, TheTaxSideOfALineGivesRateAndPermissions)
{
    const int32_t fixSach = steuerSachkonto("4010", maUmsatzsteuer, hfAT, satzAT, [](TSachkonto& s) { s.fMwst_Prozent_Fix = true; });
    const int32_t frei = uva(at, "A", maUmsatzsteuer, 6, suSteuerfrei);
    struct Fall {
        const char* name;
        int32_t sollKonto, habenKonto;
        TMwstart sollArt, habenArt;
        int32_t sollZeile, habenZeile;
        bool isfix, erlaubt;
        const char* prozent;
    };
    const int32_t fix = kontoVon(fixSach);
    // The fixed rate of the credit account takes priority in the first row. Without one the debit
    // side gives the rate when both are taxable; otherwise the taxable side does. The third row
    // uses a tax-free return line, and there the permission is refused although a rate is
    // returned.
    const Fall faelle[] = {
        {"both taxable, the credit account fixed", aufwand, fix, maVorsteuer, maUmsatzsteuer, vst60, ust22, true, true, "10"},
        {"both taxable, no fixed rate", aufwand, erloes, maVorsteuer, maUmsatzsteuer, vst60, ust22, false, true, "20"},
        {"the bank side is not taxable", bank, erloes, maKeine, maUmsatzsteuer, 0, frei, false, false, "10"},
        {"a customer on the credit side", aufwand, kundeDE, maVorsteuer, maKeine, vst60, 0, false, true, "20"},
        {"nothing taxable on a customer line", kundeDE, 0, maKeine, maKeine, 0, 0, false, false, "0"},
    };
    for (const Fall& f : faelle) {
        TKontoBewegung soll, haben;
        seite(soll, f.sollKonto, f.sollArt, f.sollZeile);
        seite(haben, f.habenKonto, f.habenArt, f.habenZeile);
        // The two sides get different rates, so the rate returned tells which side was chosen: 20
        // for debit, 10 for credit and 0 for neither.
        soll.fMwst_Prozent = C("20");
        haben.fMwst_Prozent = C("10");
        TBuchenHlpZeile zeile(QStringLiteral("BUCHEN"));
        zeile.Fill(&jh, &soll, &haben, nullptr);
        // netto starts as true and is expected to be false, so the call must have written it and
        // not just left it alone.
        bool isfix = false, erlaubt = false, netto = true;
        Currency prozent;
        zeile.GetSyncInfo(isfix, erlaubt, netto, prozent);
        EXPECT_EQ(isfix, f.isfix) << f.name;
        EXPECT_EQ(erlaubt, f.erlaubt) << f.name;
        EXPECT_FALSE(netto) << f.name;
        EXPECT_EQ(prozent, C(f.prozent)) << f.name;
    }
}

// The cash-basis kind of every G/L account by the last digit of its account id, for the tests.
class SyncKontoBewEAHlp : public TEAGldSachkontoEAHlpBase {
public:
    // Maps an account id to its cash-basis kind. It is static, so a test can fill it without
    // holding the instance.
    static inline std::map<int32_t, TSachkontoEAArt> arten;
    // An id that is not in the map counts as sa2Undefiniert; the table rows with an account the
    // helper does not know depend on that.
    TSachkontoEAArt SachkontoEAArt(int32_t Konto_ID) override
    {
        const auto it = arten.find(Konto_ID);
        return it == arten.end() ? sa2Undefiniert : it->second;
    }
    // Static because the global setter takes the function that supplies the instance and not the
    // instance itself. The local static object is created on the first call and lives until the
    // program ends.
    static TEAGldSachkontoEAHlpBase* Instanz()
    {
        static SyncKontoBewEAHlp hlp;
        return &hlp;
    }
};

TEST_F(SyncKontoBew, TheCashBasisKindOfALine)
{
    SetglbEAGldSachkontoEAHlp(&SyncKontoBewEAHlp::Instanz);
    const int32_t kasseSach = sachkonto("2700");
    const int32_t wareSach = sachkonto("3300");
    const int32_t kasse = kontoVon(kasseSach), ware = kontoVon(wareSach);
    // Only the goods and revenue accounts are listed. Bank, expense and cash account stay unknown
    // to the helper, which gives the rows with a result that can be changed.
    SyncKontoBewEAHlp::arten = {{ware, sa2Wareneingang}, {erloes, sa2Ertraege}};
    // The address comes first, because the vendor row and the account both refer to its id. EXPECT
    // is needed here, since the lambda returns a value.
    const int32_t lieferant = [&] {
        auto a = qktest::MandantTestDb::Insert<TBaseAdresse>([](TBaseAdresse& r) {
            r.SFirmenname_1(QStringLiteral("Lieferant"));
            r.SNummer(QStringLiteral("30000"));
            r.SMatchcode(QStringLiteral("LIEFERANT"));
        });
        qktest::MandantTestDb::Insert<TBaseLieferant>([&](TBaseLieferant& r) {
            r.fAdresse_ID = a->fID;
            r.SKtonr(QStringLiteral("30000"));
        });
        TKonto k;
        k.Init();
        k.SKtonr(QStringLiteral("30000"));
        k.SKontoart_Nr(kaLieferantenkonto);
        k.fLieferant_Adresse_ID = a->fID;
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }();
    // This document type is tied to the cash account and runs in simple mode. The fixture's
    // ordinary belegart has neither, and with it the result is eaUnbekannt.
    const int32_t simple = qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                               b.fCode = ++codes;
                               b.fSachkonto_ID = kasseSach;
                               b.fSimpleMode = true;
                               b.SBezeichnung(QStringLiteral("EA"));
                           })->fID;
    struct Fall {
        const char* name;
        int32_t belegart, soll, haben;
        TEinAusArt art;
        bool aenderbar, kontoImSoll;
    };
    // A known kind of the other account fixes the result, so aenderbar is false for goods and
    // revenue. With an unlisted account or with customer and vendor the result is just a proposal
    // and may be changed. Swapping customer and vendor also swaps income and expense.
    const Fall faelle[] = {
        {"cash against goods received", simple, kasse, ware, eaEinnahme, false, false},
        {"cash against a balance account it does not know", simple, kasse, bank, eaEinnahme, true, false},
        {"cash against an expense account it does not know", simple, kasse, aufwand, eaAusgabe, true, false},
        {"cash against revenue", simple, kasse, erloes, eaEinnahme, false, false},
        {"a document type not in simple mode", belegart, kasse, ware, eaUnbekannt, true, true},
        {"customer against vendor", simple, kundeDE, lieferant, eaAusgabe, true, false},
        {"vendor against customer", simple, lieferant, kundeDE, eaEinnahme, true, false},
    };
    for (const Fall& f : faelle) {
        jh.fBelegart_ID = f.belegart;
        TKontoBewegung soll, haben;
        bewegung(soll, f.soll);
        bewegung(haben, f.haben);
        TBuchenHlpZeile zeile(QStringLiteral("BUCHEN"));
        zeile.Fill(&jh, &soll, &haben, nullptr);
        bool aenderbar = false, kontoImSoll = false;
        EXPECT_EQ(zeile.CalcEAArt(aenderbar, kontoImSoll), f.art) << f.name;
        EXPECT_EQ(aenderbar, f.aenderbar) << f.name;
        EXPECT_EQ(kontoImSoll, f.kontoImSoll) << f.name;
    }
    // The supplier function is global too; left in place, it would give later tests the account
    // kinds of this one.
    SetglbEAGldSachkontoEAHlp(nullptr);
}

TEST_F(SyncKontoBew, WarningsOfBothSidesAreShownOnceTogether)
{
    TScriptedUiServices ui;
    TUiServices* vorher = SetUiServices(&ui);
    // The message has to be announced before the call that shows it. One is expected for three
    // calls: the second finds nothing left, and the third finds that id 1 on the debit side was
    // used before, so its new text is dropped.
    ui.ExpectMessage(QStringLiteral("Soll-Warnung\nHaben-Warnung"), mrOk);
    TBuchenHlpZeile zeile(QStringLiteral("BUCHEN"));
    zeile.GetSoll()->AddWarning(1, QStringLiteral("Soll-Warnung"));
    zeile.GetHaben()->AddWarning(1, QStringLiteral("Haben-Warnung"));
    zeile.ShowWarnings();
    zeile.ShowWarnings();
    zeile.GetSoll()->AddWarning(1, QStringLiteral("noch einmal"));
    zeile.ShowWarnings();
    // Put back before the checks, because ui is a local object and the global pointer must not
    // outlive it.
    SetUiServices(vorher);
    EXPECT_EQ(ui.Pending(), 0);
    EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join(u'|').toStdString();
    EXPECT_EQ(ui.Log().size(), 1) << "nothing left to show, and the id was already warned of";
}

// ---------------------------------------------------------------- change propagation

// The tax data of a movement in one line, to compare before and after a change.
QString SyncKontoBewSteuerdaten(const TKontoBewegung& kb)
{
    // Each arg() fills the lowest marker still open, so the calls have to stay in the order of the
    // fields. Two movements with the same text agree in all eleven of them.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
        .arg(kb.fMwst_Art_ID)
        .arg(kb.fMwst_Hausf_ID)
        .arg(kb.fUVA_Detail_ID)
        .arg(Currency(kb.fMwst_Prozent).ToString())
        .arg(kb.fMwst_Nation_ID)
        .arg(kb.LUIDNR())
        .arg(kb.fKU_UID_Lieferart_ID)
        .arg(kb.fLI_UID_Lieferart_ID)
        .arg(kb.fUST_Version_ID)
        .arg(kb.fBetragstyp_ID)
        .arg(int(bool(kb.fNichtVstAbzugsberch)));
}

class SyncKontoBewAenderung : public SyncKontoBew {
protected:
    // Wires hlp to kb and fills kb from master data. The pointers are set before
    // InitFromStammdaten because it reads through them, and they stay set afterwards: kb and gegen
    // must live as long as the test uses hlp.
    void vorbereiten(TKontoBewegung& kb, int32_t konto, TKontoBewegung* gegen = nullptr)
    {
        bewegung(kb, konto);
        hlp.SetKontoBewegung(&kb);
        hlp.SetGegenKontoBewegung(gegen);
        hlp.SetJournalHeader(&jh);
        hlp.SetBuchungserfassungInaktiv(true);
        hlp.InitFromStammdaten(false);
    }
    // kb on the revenue account against gegen on a G/L account flagged as non-taxable counter
    // account; returns that G/L account.
    int32_t gegenNichtSteuerbar(TKontoBewegung& kb, TKontoBewegung& gegen)
    {
        // The account has no VAT kind of its own, and its flag says that movements against it bear
        // no tax. gegen is prepared before vorbereiten, so the first initialisation of kb already
        // sees it.
        const int32_t ggSach = steuerSachkonto("7100", maKeine, 0, 0, [](TSachkonto& s) { s.fGgktoNichtSteuerbar = true; });
        bewegung(gegen, kontoVon(ggSach));
        vorbereiten(kb, erloes, &gegen);
        return ggSach;
    }
    TBuchenHlp hlp{QStringLiteral("BUCHEN")};
};

TEST_F(SyncKontoBewAenderung, CodesWithoutAHandlerChangeNothing)
{
    TKontoBewegung kb;
    vorbereiten(kb, erloes);
    kb.fMwst_Nation_ID = de;
    kb.SUIDNR(QStringLiteral("DE1"));
    const QString vorher = SyncKontoBewSteuerdaten(kb);
    // Country and VAT id were set by hand and differ from what the account gives. A code that read
    // the master data again would show in the compared text.
    for (TBuchenHlpValueChanged c : {bhvcPers_LILieferart, bhvcPers_KULieferart, bhvcSach_MwstProzent, bhvcSach_UIDNr,
                                     bhvcSach_USTVersion}) {
        hlp.ValueHasChanged(c);
        EXPECT_EQ(SyncKontoBewSteuerdaten(kb), vorher) << int(c);
    }
}

TEST_F(SyncKontoBewAenderung, TheRateFollowsLineAndTaxOffice)
{
    const int32_t frei = uva(at, "A", maUmsatzsteuer, 6, suSteuerfrei);
    TKontoBewegung kb;
    vorbereiten(kb, erloes);
    ASSERT_EQ(Currency(kb.fMwst_Prozent), C("20"));
    kb.fUVA_Detail_ID = frei;
    // The code for the deductibility serves here as a trigger: it makes the helper work out the
    // rate again from the line and the tax office now on the movement. No other field is reported
    // as changed.
    hlp.ValueHasChanged(bhvcSach_nichtVstAbzug);
    EXPECT_EQ(Currency(kb.fMwst_Prozent), Currency()) << "a zero-rate line, whatever the account's rate";
    kb.fUVA_Detail_ID = ustDE;
    kb.fMwst_Hausf_ID = hfDE;
    hlp.ValueHasChanged(bhvcSach_nichtVstAbzug);
    EXPECT_EQ(Currency(kb.fMwst_Prozent), C("19")) << "the rate of the same code in the tax office's country";
    kb.fUVA_Detail_ID = 0;
    hlp.ValueHasChanged(bhvcSach_nichtVstAbzug);
    EXPECT_EQ(Currency(kb.fMwst_Prozent), Currency()) << "no line, no rate";
}

TEST_F(SyncKontoBewAenderung, InputTaxNotDeductibleWithoutCounterLineHasNoRate)
{
    TKontoBewegung kb;
    vorbereiten(kb, aufwand);
    ASSERT_EQ(Currency(kb.fMwst_Prozent), C("20"));
    kb.fUVA_Detail_ID = vst60;
    kb.fNichtVstAbzugsberch = true;
    // The flag for the counter line is the one value that differs between the two calls, so it
    // alone separates a rate of 20 from a rate of zero.
    kb.fMitGegenUVADetail = true;
    hlp.ValueHasChanged(bhvcSach_nichtVstAbzug);
    EXPECT_EQ(Currency(kb.fMwst_Prozent), C("20")) << "with a counter line the rate stays";
    kb.fMitGegenUVADetail = false;
    hlp.ValueHasChanged(bhvcSach_nichtVstAbzug);
    EXPECT_EQ(Currency(kb.fMwst_Prozent), Currency());
}

TEST_F(SyncKontoBewAenderung, AVoucherWithoutDocumentTypeMakesTheSideNonTaxable)
{
    TKontoBewegung kb;
    vorbereiten(kb, erloes);
    ASSERT_EQ(kb.LMwst_Art_Nr(), maUmsatzsteuer);
    // A voucher without a document type loses its tax just as with a non-taxable one. The
    // remembered state is still -1 and not 1, so it must not be read as saying whether the side is
    // taxable.
    jh.fBelegart_ID = 0;
    hlp.ValueHasChanged(bhvcBelegart);
    EXPECT_EQ(kb.LMwst_Art_Nr(), maKeine);
    EXPECT_EQ(int32_t(kb.fMwst_Hausf_ID), 0);
    EXPECT_EQ(hlp.LastBelegartNichtSteuerbar(), -1);
}

TEST_F(SyncKontoBewAenderung, ANonTaxableDocumentTypeTurnsTaxBackOnlyWhenItTurns)
{
    TKontoBewegung kb;
    vorbereiten(kb, erloes);
    const int32_t nichtSteuerbar = qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                                       b.fCode = ++codes;
                                       b.SBezeichnung(QStringLiteral("NS"));
                                       b.fNichtSteuerbar = true;
                                   })->fID;
    // The remembered state carries the decision: it becomes 1 with this document type and -1 with
    // the ordinary one. The step from 1 to -1 brings the account's VAT kind back; a repeated -1
    // leaves the side as it is.
    jh.fBelegart_ID = nichtSteuerbar;
    hlp.ValueHasChanged(bhvcBelegart);
    EXPECT_EQ(kb.LMwst_Art_Nr(), maKeine);
    EXPECT_EQ(hlp.LastBelegartNichtSteuerbar(), 1);
    jh.fBelegart_ID = belegart;
    hlp.ValueHasChanged(bhvcBelegart);
    EXPECT_EQ(kb.LMwst_Art_Nr(), maUmsatzsteuer) << "the account's VAT kind comes back";
    EXPECT_EQ(int32_t(kb.fMwst_Hausf_ID), hfAT);
    kb.SMwst_Art_Nr(maVorsteuer);
    hlp.ValueHasChanged(bhvcBelegart);
    EXPECT_EQ(kb.LMwst_Art_Nr(), maVorsteuer) << "a kind set by hand stays while nothing turns";
}

TEST_F(SyncKontoBewAenderung, ACounterAccountFlaggedNonTaxable)
{
    TKontoBewegung gegen, kb;
    const int32_t ggSach = gegenNichtSteuerbar(kb, gegen);
    EXPECT_TRUE(hlp.IstGegenkontoNichtSteuerbar()) << "an ordinary account";
    EXPECT_TRUE(hlp.GetWarnings().isEmpty());

    const int32_t sammel = sammelkonto("3530", at, "A", suUmsatzsteuer);
    TKontoBewegung skb;
    // A helper of its own for the collective account, as hlp stays wired to the revenue movement.
    // Both share the counter movement gegen, so the different answers come from the account alone.
    TBuchenHlp shlp(QStringLiteral("BUCHEN"));
    bewegung(skb, kontoVon(sammel));
    shlp.SetKontoBewegung(&skb);
    shlp.SetGegenKontoBewegung(&gegen);
    EXPECT_FALSE(shlp.IstGegenkontoNichtSteuerbar()) << "a collective account is posted with tax";
    // The question is asked twice because a warning is tied to it: the list compared below must
    // still hold one entry.
    EXPECT_FALSE(shlp.IstGegenkontoNichtSteuerbar());
    EXPECT_EQ(shlp.GetWarnings(),
              QStringList({QStringLiteral("Trotz Einstellung \"Gegenkonto nicht Steuerbar bei Konto \"7100\" wird die "
                                          "Buchung auf das Mwst-Sammelkonto \"3530\" mit Steuer gebucht!")}));

    TBaseHausfinanzamt hf;
    hf.SetKeyID(hfAT);
    hf.GetPB()->Curr();
    // The flagged counter account now also belongs to the tax office. With that the exception for
    // collective accounts no longer applies, and the same helper answers true.
    hf.fSachkonto_ID = ggSach;
    hf.GetPB()->Update();
    ASSERT_EQ(hf.GetPB()->status(), 0);
    EXPECT_TRUE(shlp.IstGegenkontoNichtSteuerbar()) << "unless it is a tax office's account";
}

TEST_F(SyncKontoBewAenderung, ANewCounterAccountRestoresTheVatKind)
{
    TKontoBewegung gegen, kb;
    gegenNichtSteuerbar(kb, gegen);
    hlp.ValueHasChanged(bhvcGegenkonto);
    EXPECT_EQ(kb.LMwst_Art_Nr(), maKeine);
    EXPECT_EQ(hlp.LastGegenkontoNichtSteuerbar(), 1);

    // The movement is refilled in place, so hlp still points to it. It learns of the new account
    // through ValueHasChanged, and the step from 1 to -1 restores the VAT kind and the tax office.
    bewegung(gegen, bank);
    hlp.ValueHasChanged(bhvcGegenkonto);
    EXPECT_EQ(kb.LMwst_Art_Nr(), maUmsatzsteuer);
    EXPECT_EQ(int32_t(kb.fMwst_Hausf_ID), hfAT);
    EXPECT_EQ(hlp.LastGegenkontoNichtSteuerbar(), -1);

    // Set to a kind the account does not have, so a reset would be seen. Bank and 2810 both give
    // -1: nothing turns, and the value stays.
    kb.SMwst_Art_Nr(maVorsteuer);
    bewegung(gegen, kontoVon(sachkonto("2810")));
    hlp.ValueHasChanged(bhvcGegenkonto);
    EXPECT_EQ(kb.LMwst_Art_Nr(), maVorsteuer) << "between two taxable counter accounts a hand-set kind stays";
}

// ---------------------------------------------------------------- class services

TEST_F(SyncKontoBew, YearDataOfATaxOfficeInheritAndGetTheChamberLevyFrom2019)
{
    const int32_t j2017 = kalenderjahr(2017), j2018 = kalenderjahr(2018), j2019 = kalenderjahr(2019),
                  j2020 = kalenderjahr(2020);
    // Returns the year row of a tax office, or null if there is none. The filter lets the read
    // come back with status 4, the status of a row not found, so that the lambda can answer it.
    auto jahresdaten = [](int32_t hf, int32_t bj) {
        auto d = std::make_unique<TBaseHausfinanzamtBJ>();
        d->GetPB()->SetStatusFilter({4});
        d->SetKeyBuchungsjahr(hf, bj);
        d->GetPB()->Curr();
        return d->GetPB()->status() == 0 ? std::move(d) : nullptr;
    };
    // Both offices start with a single year that differs from the defaults in two fields. The
    // later years have to copy these two, while the chamber levy must not come from the copy, as
    // this year holds none.
    for (int32_t hf : {hfAT, hfDE})
        qktest::MandantTestDb::Insert<TBaseHausfinanzamtBJ>([&](TBaseHausfinanzamtBJ& d) {
            d.fHausfinanzamt_ID = hf;
            d.fBuchungsjahr_ID = j2017;
            d.SUST_Version_Nr(uvVereinnahmt);
            d.fNichtSteuerbar = true;
        });
    for (int32_t hf : {hfAT, hfDE}) {
        TBaseHausfinanzamt h;
        h.SetKeyID(hf);
        h.GetPB()->Curr();
        TBuchenHlp::HFBJAnlegen(h);
    }
    struct Fall {
        int32_t hf, bj;
        bool kammerumlage;
    };
    // 2018 shows that the levy does not start a year early, and the two German rows show that
    // inheriting the year before does not bring it to another country.
    for (const Fall& f : {Fall{hfAT, j2018, false}, Fall{hfAT, j2019, true}, Fall{hfAT, j2020, true},
                          Fall{hfAT, j2025, true}, Fall{hfDE, j2019, false}, Fall{hfDE, j2024, false}}) {
        const auto d = jahresdaten(f.hf, f.bj);
        ASSERT_TRUE(d) << f.hf << "/" << f.bj;
        EXPECT_EQ(d->LUST_Version_Nr(), uvVereinnahmt) << "inherited from the year before";
        EXPECT_TRUE(bool(d->fNichtSteuerbar));
        // A percentage and two pairs of threshold and reduction make up the levy: 3000000 goes
        // with 5, and 32500000 with 12. Where there is no levy, all five fields are zero.
        EXPECT_EQ(Currency(d->fKammerumlage_Prozent), f.kammerumlage ? C("0.29") : Currency()) << f.hf << "/" << f.bj;
        EXPECT_EQ(Currency(d->fSchwellenwert_1), f.kammerumlage ? C("3000000") : Currency());
        EXPECT_EQ(Currency(d->fReduzierung_1), f.kammerumlage ? C("5") : Currency());
        EXPECT_EQ(Currency(d->fSchwellenwert_2), f.kammerumlage ? C("32500000") : Currency());
        EXPECT_EQ(Currency(d->fReduzierung_2), f.kammerumlage ? C("12") : Currency());
    }
}

TEST_F(SyncKontoBew, NothingStaysOfAnAbortedCall)
{
    TBaseHausfinanzamt h;
    h.SetKeyID(hfAT);
    h.GetPB()->Curr();
    // HFBJAnlegen writes inside the caller's transaction, so aborting it takes the new rows away.
    // If it committed by itself, the row for 2024 would be found below.
    BeginTransaction();
    TBuchenHlp::HFBJAnlegen(h);
    AbortAnyTransaction();
    TBaseHausfinanzamtBJ d;
    d.GetPB()->SetStatusFilter({4});
    d.SetKeyBuchungsjahr(hfAT, j2024);
    d.GetPB()->Curr();
    EXPECT_EQ(d.GetPB()->status(), 4) << "nothing of the aborted call remains";
    // The Swiss office was not passed to HFBJAnlegen in this test, so its row for 2024 shows that
    // this call goes through the tax offices by itself.
    TBuchenHlp::AlleHFBJAnlegen();
    d.SetKeyBuchungsjahr(hfCH, j2024);
    d.GetPB()->Curr();
    EXPECT_EQ(d.GetPB()->status(), 0) << "every tax office";
}

TEST_F(SyncKontoBew, SplitLinesTakeTheVatCountryOfTheFirstLine)
{
    jh.fBuchungsjahr_ID = j2024;
    // Stored before anything else, as every line and movement below refers to the header's id.
    ASSERT_EQ(einfuegen(jh), 0);
    auto zeile = [&](int32_t sort, int16_t split) {
        return qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& z) {
                   z.fJouHead_ID = jh.fID;
                   z.fhauptZeileSort = sort;
                   z.finSplitt_Nummer = split;
               })->fID;
    };
    // Stores one movement on the revenue account. The debit flag, the posting type and the tax
    // office are what ReSyncAlleGegenkonten can tell the movements apart by; they all use the same
    // account.
    auto bew = [&](int32_t zeileID, bool soll, TBuchtyp typ, int32_t nationID, const char* uid, int32_t hf = 0) {
        return qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& k) {
                   k.fJouHead_ID = jh.fID;
                   k.fJouZeile_ID = zeileID;
                   k.fKonto_ID = erloes;
                   k.SKontoart_Nr(kaSachkonto);
                   k.fSollbuchung = soll;
                   k.SBuchungstyp_Nr(typ);
                   k.fMwst_Nation_ID = nationID;
                   k.SUIDNR(QString::fromLatin1(uid));
                   k.fMwst_Hausf_ID = hf;
                   k.SBelegdatum(jh.LBelegdatum());
               })->fID;
    };
    // z1 and z2 form split group 1, and z3 is group 2. The debit movement on z1 carries Germany
    // and DE1 and is the source; all the others start with Switzerland, so each one that is
    // reached can be seen to change.
    const int32_t z1 = zeile(1, 1), z2 = zeile(2, 1), z3 = zeile(3, 2);
    bew(z1, true, btHaupt, de, "DE1");
    const int32_t haupt = bew(z2, false, btHaupt, ch, "", hfAT);
    const int32_t steuer = bew(z2, false, btSteuer, ch, "");
    const int32_t pers = bew(z2, true, btPersonen, ch, "");
    const int32_t andere = bew(z3, false, btHaupt, ch, "", hfAT);
    // Reads the movement from the database each time, so the checks see what was written and not
    // an object left in memory.
    auto lies = [](int32_t id) {
        auto k = std::make_unique<TBaseKontoBewegung>();
        k->SetKeyID(id);
        k->GetPB()->Curr();
        return k;
    };
    TNation land;
    land.SetKeyID(de);
    land.GetPB()->Curr();
    TNation schweiz;
    schweiz.SetKeyID(ch);
    schweiz.GetPB()->Curr();
    // The second argument asks for a check without writing, the third names the split group. The
    // text gives the change from the first line's Germany to the Swiss main posting of z2, with
    // the EU state of both.
    EXPECT_EQ(TBuchenHlp::ReSyncAlleGegenkonten(&jh, true, 1),
              QStringLiteral("Mwst-Nation wurde von ") + land.LBezeichnung() + QStringLiteral(" (EU-Nation) auf ")
                  + schweiz.LBezeichnung()
                  + QStringLiteral(" (Drittland) geändert. Bitte überprüfen und korrigieren sie alle Steuerbaren Split-Zeilen!"));
    EXPECT_EQ(int32_t(lies(haupt)->fMwst_Nation_ID), ch) << "a main posting is only compared in check mode";
    // A check writes nothing: the tax posting it would synchronise stays as well.
    EXPECT_EQ(int32_t(lies(steuer)->fMwst_Nation_ID), ch) << "a check writes no tax posting";
    EXPECT_EQ(lies(steuer)->LUIDNR(), QString());
    EXPECT_EQ(int32_t(lies(pers)->fMwst_Nation_ID), ch) << "collection postings stay";
    EXPECT_EQ(int32_t(lies(andere)->fMwst_Nation_ID), ch) << "another split group stays";

    // The same call in earnest. It returns no text, and the main and the tax posting of z2 take
    // country and VAT id, while the collection posting and the other group keep theirs.
    EXPECT_EQ(TBuchenHlp::ReSyncAlleGegenkonten(&jh, false, 1), QString());
    EXPECT_EQ(int32_t(lies(haupt)->fMwst_Nation_ID), de);
    EXPECT_EQ(lies(haupt)->LUIDNR(), QStringLiteral("DE1"));
    EXPECT_EQ(int32_t(lies(steuer)->fMwst_Nation_ID), de) << "the real run writes the tax posting";
    EXPECT_EQ(lies(steuer)->LUIDNR(), QStringLiteral("DE1"));
    EXPECT_EQ(int32_t(lies(pers)->fMwst_Nation_ID), ch);
    EXPECT_EQ(int32_t(lies(andere)->fMwst_Nation_ID), ch);
}

TEST_F(SyncKontoBewAenderung, ATaxOfficeWithoutReturnLinesStopsThePosting)
{
    TKontoBewegung kb;
    vorbereiten(kb, erloes);
    TNation schweiz;
    schweiz.SetKeyID(ch);
    schweiz.GetPB()->Curr();
    // Switzerland has a tax office but no return line. The expected error leaves office and VAT
    // kind as they are, so the user sees the cause instead of a posting without tax.
    kb.fMwst_Hausf_ID = hfCH;
    EXPECT_EQ(meldung([&] { hlp.ValueHasChanged(bhvcSach_Hausfinanzamt); }),
              QStringLiteral("Keine UVA-Details für Hausfinanzamt ") + schweiz.IdText() + QStringLiteral(" vorhanden!"));
    EXPECT_EQ(int32_t(kb.fMwst_Hausf_ID), hfCH) << "the side is not quietly made non-taxable";
    EXPECT_EQ(kb.LMwst_Art_Nr(), maUmsatzsteuer);
}

TEST_F(SyncKontoBew, TheChamberLevyFollowsTheExemptionDateOfTheTaxOffice)
{
    auto befreiung = [&](TDateTime ab) {
        TBaseHausfinanzamt hf;
        hf.SetKeyID(hfAT);
        hf.GetPB()->Curr();
        hf.SKU_Befreiung_Ab(ab);
        hf.GetPB()->Update();
        ASSERT_EQ(hf.GetPB()->status(), 0);
    };
    auto befreit = [&](bool b) { sachkontoAendern(erloesSach, [b](TBaseSachkonto& s) { s.fKammerumlagebefreit = b; }); };
    TKontoBewegung kb;
    bewegung(kb, erloes);
    kb.fMwst_Hausf_ID = hfAT;
    // The period is written as year and month. An exemption from 1 June 2024 is already in force
    // for 202406, one from 1 July 2024 is not yet.
    kb.fMwst_Periode = 202406;
    kb.SMwst_Art_Nr(maUmsatzsteuer);
    struct Fall {
        const char* name;
        TDateTime ab;
        bool kontoBefreit, erwartet;
    };
    // A movement drops out of the levy when the tax office's exemption has begun by its VAT period
    // and its account is exempt as well. One condition without the other leaves the levy in place,
    // and so does an empty date.
    const Fall faelle[] = {
        {"exemption starts after the VAT period", datum(2024, 7, 1), true, true},
        {"exemption in force", datum(2024, 6, 1), true, false},
        {"exemption in force, account not exempt", datum(2024, 1, 1), false, true},
        {"no exemption date", TDateTime(), true, true},
    };
    for (const Fall& f : faelle) {
        befreiung(f.ab);
        befreit(f.kontoBefreit);
        EXPECT_EQ(TBuchenHlp::IstKammerumlage(&kb), f.erwartet) << f.name;
        // The movement's own method has to give the same answer as the helper, so both are asked
        // in each case.
        EXPECT_EQ(kb.LIstKammerumlage(), f.erwartet) << f.name;
    }
}

TEST_F(SyncKontoBew, APaymentTimePostingAfterOnlyTheIntermediateLineIsExempt)
{
    ASSERT_EQ(einfuegen(jh), 0);
    // This line is inserted before the movement's own line z2 and has no movement. It is told from
    // an ordinary line by its posting text.
    const int32_t z1 = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& z) {
                           z.fJouHead_ID = jh.fID;
                           z.SBuchungstext(QStringLiteral("autom. Umbuchung Zwischenkonto"));
                       })->fID;
    const int32_t z2 = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& z) { z.fJouHead_ID = jh.fID; })->fID;
    TKontoBewegung kb;
    bewegung(kb, erloes);
    kb.fJouHead_ID = jh.fID;
    kb.fJouZeile_ID = z2;
    kb.fVereinnahmt_Umb = true;
    EXPECT_FALSE(TBuchenHlp::IstKammerumlage(&kb));
    TBaseJournalZeile z;
    z.SetKeyID(z1);
    z.GetPB()->Curr();
    // The text is all that changes between the two calls, so it alone turns the answer from no to
    // yes.
    z.SBuchungstext(QStringLiteral("Erlös"));
    z.GetPB()->Update();
    EXPECT_TRUE(TBuchenHlp::IstKammerumlage(&kb)) << "an ordinary line before it without main movement exempts nothing";
}

TEST_F(SyncKontoBewAenderung, TheLastStatesOfALoadedPosting)
{
    TKontoBewegung gegen, kb;
    bewegung(gegen, bank);
    vorbereiten(kb, erloes, &gegen);
    kb.fMwst_Nation_ID = at;
    // InitLastInfos works out the remembered states from a posting as it stands, as after loading,
    // where no change was reported that could have set them. Each call starts from the current
    // fields, so the test changes fields and calls it again.
    hlp.InitLastInfos();
    EXPECT_EQ(hlp.LastMwstNationIstEU(), 1);
    EXPECT_EQ(hlp.LastGegenkontoIstMOSS(), -1) << "a domestic sale";
    kb.fMwst_Nation_ID = de;
    hlp.InitLastInfos();
    EXPECT_EQ(hlp.LastGegenkontoIstMOSS(), 1) << "a sale without VAT id to another EU country";
    EXPECT_EQ(hlp.LastGegenkontoNichtSteuerbar(), -1);
    EXPECT_EQ(hlp.LastBelegartNichtSteuerbar(), -1);

    // Two answers are pulled apart: the country is out of the EU at the voucher date, yet the id
    // MOSS on the counter movement still makes this a one-stop-shop sale.
    kb.fMwst_Nation_ID = gb;
    gegen.SUIDNR(QStringLiteral("MOSS"));
    const int32_t ns = qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                           b.fCode = ++codes;
                           b.SBezeichnung(QStringLiteral("NS"));
                           b.fNichtSteuerbar = true;
                       })->fID;
    jh.fBelegart_ID = ns;
    hlp.InitLastInfos();
    EXPECT_EQ(hlp.LastMwstNationIstEU(), -1) << "out of the EU at the document date";
    EXPECT_EQ(hlp.LastGegenkontoIstMOSS(), 1);
    EXPECT_EQ(hlp.LastBelegartNichtSteuerbar(), 1);

    // Without a header and a counter movement there is nothing to judge by, and the states go back
    // to 0 instead of keeping the 1 and -1 from above.
    hlp.SetJournalHeader(nullptr);
    hlp.SetGegenKontoBewegung(nullptr);
    hlp.InitLastInfos();
    EXPECT_EQ(hlp.LastBelegartNichtSteuerbar(), 0);
    EXPECT_EQ(hlp.LastGegenkontoIstMOSS(), 0);
    EXPECT_EQ(hlp.LastGegenkontoNichtSteuerbar(), 0);
}

TEST_F(SyncKontoBewAenderung, TheAccountSettingsStepIsShownOnlyWhenNeeded)
{
    TKontoBewegung gegen, kb;
    bewegung(gegen, bank);
    vorbereiten(kb, erloes, &gegen);
    kb.fMwst_Nation_ID = de;
    EXPECT_FALSE(hlp.MustShowKontoEinst()) << "the account asks for nothing";
    // This flag on the account is the first condition. The helper has already read the account, so
    // the change is not seen until the movement is set again.
    sachkontoAendern(erloesSach, [](TBaseSachkonto& s) { s.fMwst_Nation_Abfragen = true; });
    hlp.SetKontoBewegung(&kb); // the next line, as the booking entry fills it, sees the change
    EXPECT_TRUE(hlp.MustShowKontoEinst());
    bewegung(gegen, kundeDE);
    EXPECT_FALSE(hlp.MustShowKontoEinst()) << "a customer gives the country itself";
    // The counter account goes back to the bank first, so that the last answer depends on the
    // missing tax office alone.
    bewegung(gegen, bank);
    kb.fMwst_Hausf_ID = 0;
    EXPECT_FALSE(hlp.MustShowKontoEinst()) << "no tax office";
}

TEST_F(SyncKontoBewAenderung, ALoadedPostingGetsItsAmountType)
{
    TKontoBewegung kb;
    vorbereiten(kb, erloes);
    // A VAT-only amount makes sense with a counter line. This posting has none, so loading turns
    // the type to gross and leaves the VAT kind alone.
    kb.SBetragstyp_Nr(btMwst);
    hlp.SyncAfterLoad();
    EXPECT_EQ(kb.LBetragstyp_Nr(), btBrutto) << "no counter line";
    EXPECT_FALSE(bool(kb.fMitGegenUVADetail));
    EXPECT_EQ(kb.LMwst_Art_Nr(), maUmsatzsteuer);

    TKontoBewegung pers;
    bewegung(pers, kundeDE);
    // A customer side with a VAT kind is a state to be cleaned up on loading: the kind belongs to
    // the G/L side of the line.
    pers.SMwst_Art_Nr(maUmsatzsteuer);
    TBuchenHlp phlp(QStringLiteral("BUCHEN"));
    phlp.SetKontoBewegung(&pers);
    phlp.SyncAfterLoad();
    EXPECT_EQ(pers.LMwst_Art_Nr(), maKeine);
}

class SyncKontoBewStammdaten : public SyncKontoBew {
protected:
    void SetUp() override
    {
        SyncKontoBew::SetUp();
        // The earlier services are kept and put back in TearDown before the base fixture ends, so
        // the global pointer does not refer to ui once the fixture object is gone.
        vorher = SetUiServices(&ui);
    }
    void TearDown() override
    {
        SetUiServices(vorher);
        SyncKontoBew::TearDown();
    }
    TScriptedUiServices ui;
    TUiServices* vorher = nullptr;
    TBuchenHlpZeile zeile{QStringLiteral("BUCHEN")};
};

TEST_F(SyncKontoBewStammdaten, AChangedTermOfACustomerIsListedAndTakenOverOnYes)
{
    const int32_t zb = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([&](TBaseZahlungsbedingung& z) {
                           z.fCode = 1;
                           z.fValutatage = 10;
                       })->fID;
    kundeAendern(kundeDE, [&](TBaseKunde& k) { k.fZahlungsbed_ID = zb; });
    // Takes a copy of the account's master data under its number. The later check compares the
    // copy with the current rows and asks if they differ; for another number it answers no without
    // asking.
    zeile.SaveKontoStammdaten(QStringLiteral("20000"));
    EXPECT_FALSE(zeile.CheckKontoStammdatenChanged(QStringLiteral("20000"), false)) << "nothing changed, nothing asked";

    TBaseZahlungsbedingung z;
    z.SetKeyID(zb);
    z.GetPB()->Curr();
    z.fValutatage = 14;
    z.GetPB()->Update();
    ui.ExpectMessage(QStringLiteral("Unten stehende Stammdatenänderungen wurden vorgenommen.\r\nSollen die aktuellen "
                                    "Stammdaten in die Buchung übernommen werden?\r\n\r\nValutatage: von 10 auf 14"),
                     IDYES);
    EXPECT_TRUE(zeile.CheckKontoStammdatenChanged(QStringLiteral("20000"), false));
    // The same difference is reported again although the first question was answered with Yes, so
    // the check does not renew the saved copy. With true as the second argument the message adds
    // that all master data are taken over.
    ui.ExpectMessage(QStringLiteral("Valutatage: von 10 auf 14\r\n\r\nEs werden alle Daten aus den Stammdaten übernommen,"
                                    "\r\nnicht nur die jetzt geänderten!\r\n"),
                     IDNO);
    EXPECT_FALSE(zeile.CheckKontoStammdatenChanged(QStringLiteral("20000"), true)) << "answered No";
    EXPECT_FALSE(zeile.CheckKontoStammdatenChanged(QStringLiteral("2800"), false)) << "another account";
    EXPECT_EQ(ui.Pending(), 0);
    EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join(u'|').toStdString();
    EXPECT_TRUE(ui.Log().first().startsWith(QStringLiteral("MessageBox: Frage ")));
}

TEST_F(SyncKontoBewStammdaten, AChangedTaxSettingOfAGeneralLedgerAccount)
{
    zeile.SaveKontoStammdaten(QStringLiteral("4000"));
    sachkontoAendern(erloesSach, [&](TBaseSachkonto& s) {
        s.SMwst_Art_Nr(maVorsteuer);
        s.fMwst_Prozent_ID = satzDE;
    });
    // Just a part of the message is given here, starting at the blank line before the list. The
    // rate is changed by its id, but the text shows the values, 20 and 19.
    ui.ExpectMessage(QStringLiteral("\r\n\r\nMwst-Art: von Umsatzsteuer auf Vorsteuer\r\nMwst-Prozent: von 20 auf 19"), IDYES);
    EXPECT_TRUE(zeile.CheckKontoStammdatenChanged(QStringLiteral("4000"), false));
    EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join(u'|').toStdString();
}

// Goods supplies of the Austrian tax office to other EU countries: tax-free with a VAT id on the
// sales side, acquisition on the purchase side.
class SyncKontoBewLieferart : public SyncKontoBew {
protected:
    void SetUp() override
    {
        SyncKontoBew::SetUp();
        ust17 = uva(at, "A", maUmsatzsteuer, 17, suSteuerfrei);
        vst65 = uva(at, "A", maVorsteuer, 65, svErwerb);
        // The delivery type is stored in three levels: the type itself, its row for Austria with
        // the sales and purchase kind, and the destinations with their return lines. Each level
        // needs the id of the one before.
        const int32_t l = qktest::MandantTestDb::Insert<TLieferart>([](TLieferart& r) { r.SCode(QStringLiteral("W")); })->fID;
        const int32_t ln = qktest::MandantTestDb::Insert<TLieferartNation>([&](TLieferartNation& r) {
                               r.fLieferart_ID = l;
                               r.fNation_ID = at;
                               r.SNation_Code(QStringLiteral("A"));
                               r.SCode(QStringLiteral("W"));
                               r.SKU_UID_Lieferart_Nr(lkWarenlieferung);
                               r.SLI_UID_Lieferart_Nr(llErwerb);
                               // Both limits of the validity stay empty, and the row is still
                               // found for a voucher of June 2024.
                               r.SGueltig_Ab(TDateTime());
                               r.SGueltig_Bis(TDateTime());
                           })->fID;
        // Without a VAT country the tax office's own country decides; here it asks for an id too.
        for (TBestimmung art : {beEU, beInland})
            qktest::MandantTestDb::Insert<TLieferartBestimmung>([&](TLieferartBestimmung& b) {
                b.fLieferart_Nation_ID = ln;
                b.SBestimmung_Nr(art);
                b.fUST_UVA_Detail_ID = ust17;
                b.fVST_UVA_Detail_ID = vst65;
                b.fUIDNummerPflicht = true;
            });
    }
    // A configuration that ignores every finding but repairs the missing VAT id of a sale.
    static QString reparierend()
    {
        const QString name = QStringLiteral("REPARATUR");
        TImportErrorConfigList* c = glbImportErrorMgr().Configs.GetItemByName(name);
        // The ids run from 1 up to and including the count. The repair for id 8 has to follow the
        // loop, which would otherwise set it back to ignore. The configuration lives in the global
        // manager and goes with it in TearDown.
        for (int32_t id = 1; id <= ImportErrorMgrMsgCount; ++id)
            c->GetItemByID(id)->Result = iemrIgnore;
        c->GetItemByID(8)->Result = iemrRepair;
        return name;
    }
    // A tax-free goods supply without VAT id on the revenue account.
    void euLieferung(TKontoBewegung& kb, int32_t land)
    {
        // bewegung resets the movement, so the tax fields come after it. The VAT id stays empty,
        // which is the finding these tests are about.
        bewegung(kb, erloes);
        kb.SMwst_Art_Nr(maUmsatzsteuer);
        kb.fMwst_Hausf_ID = hfAT;
        kb.fUVA_Detail_ID = ust17;
        kb.SKU_UID_Lieferart_Nr(lkWarenlieferung);
        kb.fMwst_Nation_ID = land;
    }
    int32_t ust17 = 0, vst65 = 0;
};

TEST_F(SyncKontoBewLieferart, TheDeliveryTypesOfAReturnLine)
{
    TNation land;
    land.SetKeyID(de);
    land.GetPB()->Curr();
    TUVADetail u, v;
    u.SetKeyID(ust17);
    u.GetPB()->Curr();
    v.SetKeyID(vst65);
    v.GetPB()->Curr();
    EXPECT_EQ(TBuchenHlp::GetKuLieferartFromUVADetail(&land, datum(2024, 6, 1), &u, false), lkWarenlieferung);
    EXPECT_EQ(TBuchenHlp::GetLiLieferartFromUVADetail(&land, datum(2024, 6, 1), &v), llErwerb);
}

TEST_F(SyncKontoBewLieferart, AMissingVatIdOfAnEuSupplyIsRepairedFromTheCountry)
{
    struct Fall {
        int32_t land;
        const char* erwartet;
    };
    // The repair takes the ISO code DE and not the country code D. Without a country there is no
    // code to take, and the id becomes XX.
    for (const Fall& f : {Fall{de, "DE"}, Fall{0, "XX"}}) {
        TKontoBewegung kb;
        euLieferung(kb, f.land);
        TBuchenHlp hlp(reparierend());
        hlp.SetKontoBewegung(&kb);
        hlp.SetJournalHeader(&jh);
        hlp.Validate();
        EXPECT_EQ(kb.LUIDNR(), QString::fromLatin1(f.erwartet));
    }
}

TEST_F(SyncKontoBewLieferart, UnderTheBookingEntryAMissingVatIdStopsThePosting)
{
    TKontoBewegung kb;
    euLieferung(kb, de);
    TBuchenHlp hlp(QStringLiteral("BUCHEN"));
    hlp.SetKontoBewegung(&kb);
    hlp.SetJournalHeader(&jh);
    hlp.SetBuchungserfassungInaktiv(true);
    // The same movement as in the repair test, under another configuration: the finding raises an
    // error and the movement stays unchanged.
    const QString m = meldung([&] { hlp.Validate(); });
    EXPECT_TRUE(m.startsWith(QStringLiteral(" Konto: 4000 Für eine Buchung auf ein Sachkonto mit Einstellung Umsatzsteuer "
                                            "und UID-Lieferart W ")))
        << m.toStdString();
    EXPECT_TRUE(m.endsWith(QStringLiteral(" muss eine UID-Nummer in den Kontoeinstellungen eingegeben werden!"))) << m.toStdString();
    EXPECT_TRUE(kb.LUIDNR().isEmpty());
}

TEST_F(SyncKontoBew, TheDeliveryTypeTextComesFromTheTaxSide)
{
    struct Fall {
        const char* name;
        int32_t soll, haben;
        TMwstart sollArt, habenArt;
        int32_t sollZeile, habenZeile;
        const char* text;
    };
    const Fall faelle[] = {
        {"input tax on the debit side", aufwand, bank, maVorsteuer, maKeine, vst60, 0, "Erwerb"},
        {"output tax on the credit side", bank, erloes, maKeine, maUmsatzsteuer, 0, ust22, "Warenlief."},
        {"a customer against revenue", kundeDE, erloes, maKeine, maUmsatzsteuer, 0, ust22, "Warenlief."},
        {"the side without a line", aufwand, bank, maVorsteuer, maKeine, 0, 0, ""},
    };
    for (const Fall& f : faelle) {
        TKontoBewegung soll, haben;
        seite(soll, f.soll, f.sollArt, f.sollZeile);
        seite(haben, f.haben, f.habenArt, f.habenZeile);
        // Both sides get a sales and a purchase type, so the text shows which one was read:
        // Warenlief. for output tax, Erwerb for input tax. In the last row the types are set as
        // well, but without a return line no text comes back.
        for (TKontoBewegung* kb : {&soll, &haben}) {
            kb->SKU_UID_Lieferart_Nr(lkWarenlieferung);
            kb->SLI_UID_Lieferart_Nr(llErwerb);
        }
        TBuchenHlpZeile zeile(QStringLiteral("BUCHEN"));
        zeile.Fill(&jh, &soll, &haben, nullptr);
        EXPECT_EQ(zeile.GetLieferartAsText(), QString::fromUtf8(f.text)) << f.name;
    }
}
// ---------------------------------------------------------------- information text

class SyncKontoBewInfo : public SyncKontoBew {
protected:
    // The lines of the text of side kb (counter movement gegen), and the colour it left.
    QStringList info(TKontoBewegung& kb, TKontoBewegung* gegen = nullptr, TOPHeader* oph = nullptr)
    {
        TBuchenHlp hlp(QStringLiteral("BUCHEN"));
        hlp.SetKontoBewegung(&kb);
        hlp.SetJournalHeader(&jh);
        hlp.SetGegenKontoBewegung(gegen);
        // The value before each call shows whether Info set a colour: if it is still -1
        // afterwards, the text left it alone.
        farbe = -1;
        const QString t = hlp.Info(oph, farbe);
        // Splitting an empty QString gives a list with one empty entry, so the case without text
        // is turned into an empty list here.
        return t.isEmpty() ? QStringList() : t.split(QStringLiteral("\r\n"));
    }
    TColor farbe = -1;
};

TEST_F(SyncKontoBewInfo, AGeneralLedgerSideShowsTaxOfficeCountryAndReturnLine)
{
    TKontoBewegung kb;
    seite(kb, erloes, maUmsatzsteuer, ust22);
    kb.fMwst_Hausf_ID = hfAT;
    // No country is set yet, and the text says so. The office comes from the movement and the
    // return line from its id, so the side need not have been initialised from master data.
    QStringList z = info(kb);
    ASSERT_GE(z.size(), 3);
    EXPECT_EQ(z[1], QStringLiteral("Hauf.: A Best.: FEHLT!"));
    EXPECT_TRUE(z[2].endsWith(QStringLiteral("22 Zeile 22"))) << z[2].toStdString();
    EXPECT_FALSE(z[2].startsWith(u'('));
    EXPECT_EQ(farbe, -1) << "a side with its return line keeps the colour";

    kb.fMwst_Nation_ID = de;
    kb.SUIDNR(QStringLiteral("DE999"));
    kb.fEUOSS_Betr_Hausf_ID = hfSI;
    kb.fNichtVstAbzugsberch = true;
    // The VAT id now takes the second line, so tax office and return line each move down by one,
    // and the missing deduction is added at the end.
    z = info(kb);
    ASSERT_GE(z.size(), 5);
    EXPECT_EQ(z[1], QStringLiteral("DE999 aus SI")) << "the VAT id on its own line with the establishment's country";
    EXPECT_EQ(z[2], QStringLiteral("Hauf.: A Best.:D"));
    EXPECT_TRUE(z[3].startsWith(u'(') && z[3].endsWith(QStringLiteral("22 Zeile 22)"))) << z[3].toStdString();
    EXPECT_EQ(z.last(), QStringLiteral("ohne VST Abzug"));
}

TEST_F(SyncKontoBewInfo, AGeneralLedgerSideWithoutReturnLine)
{
    struct Fall {
        const char* name;
        int32_t konto;
        bool belegartNichtSteuerbar;
        QStringList ende;
        TColor farbe;
    };
    // 255 marks a side that has no tax although its account is taxable. The bank account has no
    // VAT kind, so its side is not taxable either, but the colour stays untouched.
    const Fall faelle[] = {
        {"taxable account", erloes, false, {QString(), QStringLiteral("nicht Steuerb.")}, 255},
        {"non-taxable document type", erloes, true, {QStringLiteral("Belegart nicht Steuerb.")}, 255},
        {"account without VAT", bank, false, {QString(), QStringLiteral("nicht Steuerb.")}, -1},
    };
    const int32_t nichtSteuerbar = qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                                       b.fCode = ++codes;
                                       b.SBezeichnung(QStringLiteral("NS"));
                                       b.fNichtSteuerbar = true;
                                   })->fID;
    for (const Fall& f : faelle) {
        jh.fBelegart_ID = f.belegartNichtSteuerbar ? nichtSteuerbar : belegart;
        TKontoBewegung kb;
        seite(kb, f.konto, maKeine, 0);
        const QStringList z = info(kb);
        // Compares the end of the text, as many lines as the case lists, because the lines before
        // it differ from account to account.
        EXPECT_EQ(z.mid(z.size() - f.ende.size()), f.ende) << f.name;
        EXPECT_EQ(farbe, f.farbe) << f.name;
    }
    TKontoBewegung ohne;
    bewegung(ohne, 0);
    EXPECT_TRUE(info(ohne).isEmpty()) << "no account, no text";
}

TEST_F(SyncKontoBewInfo, ACustomerSideShowsTermsBankAndAddress)
{
    TBaseAdresse a;
    a.SetKeyID(adresseVon(kundeDE));
    a.GetPB()->Curr();
    ASSERT_EQ(a.GetPB()->status(), 0);
    a.SStrasse(QStringLiteral("Hauptstraße 1"));
    a.SNation_Code(QStringLiteral("D"));
    a.SPlz(QStringLiteral("80331"));
    a.SOrt(QStringLiteral("München"));
    a.GetPB()->Update();
    ASSERT_EQ(a.GetPB()->status(), 0);
    const int32_t gruppe = qktest::MandantTestDb::Insert<TBaseGruppe>([](TBaseGruppe& g) {
                               g.fCode = 7;
                               g.SBezeichnung(QStringLiteral("Großhandel"));
                           })->fID;
    kundeAendern(kundeDE, [&](TBaseKunde& k) { k.fGruppe_ID = gruppe; });
    const int32_t bankID = qktest::MandantTestDb::Insert<TAdresseBank>([&](TAdresseBank& b) {
                               b.fAdresse_ID = a.fID;
                               b.SBankkontoeingabeart_Nr(beIBAN);
                               b.SBankkonto(QStringLiteral("AT611904300234573201"));
                           })->fID;
    // The open item exists in memory only. It supplies the bank and the payment terms for the
    // text, and its account id is left empty to see Info fill it.
    TOPHeader op;
    op.Init();
    op.fAdresse_Bank_ID = bankID;
    op.fSkontotage_1 = 10;

    TKontoBewegung kb, gegen;
    bewegung(kb, kundeDE);
    kb.SUIDNR(QStringLiteral("DE123"));
    bewegung(gegen, erloes);
    const QStringList z = info(kb, &gegen, &op);
    const QStringList erwartet {QString(), QStringLiteral("Großhandel"), op.LKonditionen()};
    ASSERT_GE(z.size(), 8);
    // The first line stays empty where the delivery type would stand; the group and the terms
    // follow.
    EXPECT_EQ(z.mid(0, 3), erwartet) << "with a counter account the customer side shows no delivery type";
    // The account number is stored without gaps and shown in groups of four.
    EXPECT_EQ(z[4], QStringLiteral("AT61 1904 3002 3457 3201"));
    EXPECT_EQ(z.mid(5), (QStringList {QString(), QStringLiteral("Hauptstraße 1"), QStringLiteral("D-80331 München")}));
    // Info is not a pure read: it writes the account of the side into the open item it is given.
    EXPECT_EQ(int32_t(op.fKonto_ID), kundeDE) << "the open item takes the side's account";

    // The same side without a counter movement and without an open item, which Info has to accept
    // as null. The VAT id set above was left out of the first text and appears now.
    const QStringList ohneGegen = info(kb);
    ASSERT_GE(ohneGegen.size(), 2);
    EXPECT_EQ(ohneGegen[1], QStringLiteral("DE123")) << "without a counter account the VAT id is shown";
}

} // namespace
