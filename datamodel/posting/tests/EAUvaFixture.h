/*
 * Seeds one client database per test and keeps the IDs of what it wrote in plain members, so a
 * test can compare a result with them directly. SetUp calls the uk... helpers in dependency order:
 * nations first, then the tax offices, rates and VAT-return lines that store a nation ID, then the
 * determinations that point to those lines, and last the accounts, which need the home rate and
 * tax office. A test then has ukZeile build a document in memory and asks ukDetail which
 * VAT-return line it resolved to. Tests that depend on the company's own settings call ukFirma.
 */
#pragma once
// A client for the VAT questions of cash-basis documents: a home country, an EU country and a
// third country with their tax offices and rates, VAT-return lines of the home office, delivery
// type "W" with its determinations and tax-free notes, a revenue and an input-tax account.

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/posting/LieferartHlp.h"

#include "datamodel/posting/tests/OPUtilsFixture.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUVA.h"

// Takes the amount as text, so no floating-point literal stands between the test and the Currency
// value; the decimal sign is a point.
inline Currency ukC(const char* text)
{
    return Currency::FromString(QString::fromLatin1(text));
}

class EAUvaFixture : public OPUtilsFixture {
protected:
    void SetUp() override
    {
        OPUtilsFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // inserts below would run on a half-built client.
        if (HasFatalFailure())
            return;
        // heim has to be set before ukUva and ukLieferartZeile run, because both read the member
        // instead of taking a nation as argument.
        heim = ukNation("Q1", true);
        eu = ukNation("Q2", true);
        dritt = ukNation("Q3", false);
        hfHeim = ukHausfinanzamt(heim, "Q1");
        hfEU = ukHausfinanzamt(eu, "Q2");
        // Only this rate's ID is kept, since the two accounts below use it; the other rates merely
        // have to exist for their nation.
        satzHeim = ukSatz(heim, "Q1", 1, "20");
        ukSatz(heim, "Q1", 2, "10");
        ukSatz(eu, "Q2", 1, "19");
        ukSatz(eu, "Q2", 2, "7");
        ust22 = ukUva(maUmsatzsteuer, 22, suUmsatzsteuer);
        ust17 = ukUva(maUmsatzsteuer, 17, suSteuerfrei);
        ust44 = ukUva(maUmsatzsteuer, 44, suSteuerfrei);
        vst60 = ukUva(maVorsteuer, 60, svVorsteuer);
        vst65 = ukUva(maVorsteuer, 65, svErwerb);
        gg66 = ukUva(maVorsteuer, 66, svErwerb);
        vst61 = ukUva(maVorsteuer, 61, svEinfuhr);
        lieferartW = ukLieferart("W");
        const int32_t row = ukLieferartZeile(lieferartW, "W");
        ukBestimmung(row, beInland, ust22, vst60, 0, "");
        // The EU case is the only one that names a third VAT-return line; the other two pass 0
        // there.
        ukBestimmung(row, beEU, ust17, vst65, gg66, "Steuerfrei igL");
        ukBestimmung(row, beDrittland, ust44, vst61, 0, "Steuerfreie Ausfuhr");
        ustKonto = ukKonto("4001", maUmsatzsteuer, satzHeim);
        vstKonto = ukKonto("5001", maVorsteuer, satzHeim);
    }

    // The company's house tax office and home country, with the company data read afresh.
    void ukFirma(int32_t hf, int32_t inland)
    {
        TBaseFirma firma;
        firma.GetPB()->SetStatusFilter({ 4, 9 });
        firma.GetPB()->First();
        ASSERT_EQ(firma.GetPB()->status(), 0);
        firma.fHausfinanzamt_ID = hf;
        firma.fInlandNation_ID = inland;
        gebucht([&] { firma.GetPB()->Update(); });
        // Comes after the update, so that the company data built here are read from the changed
        // row.
        FreeFirmenStamm();
        CreateFirmenStamm();
    }

public:
    // Master rows the cash-basis tests share.
    static int32_t ukNation(const char* code, bool euLand)
    {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
            n.SCode(QString::fromLatin1(code));
            n.SISO_Code(QString::fromLatin1(code));
            n.fEU_Land = euLand;
        })->fID;
    }
    // A sachkonto of 0 leaves the office without an account of its own, as for both offices made
    // in SetUp.
    static int32_t ukHausfinanzamt(int32_t nationID, const char* code, int32_t sachkonto = 0)
    {
        return qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
            h.fNation_ID = nationID;
            h.SNation_Code(QString::fromLatin1(code));
            h.fSachkonto_ID = sachkonto;
        })->fID;
    }
    static int32_t ukSatz(int32_t nationID, const char* code, int32_t satzCode, const char* prozent)
    {
        return qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& m) {
            m.fNation_ID = nationID;
            m.SNation_Code(QString::fromLatin1(code));
            m.fCode = satzCode;
            m.fProzentsatz = ukC(prozent);
        })->fID;
    }
protected:
    // Every line belongs to the home nation, also those used for EU and third-country deliveries,
    // because the return is filed at home.
    int32_t ukUva(TMwstart art, int32_t code, TSteuerkontoart steuer)
    {
        return qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
            d.fNation_ID = heim;
            d.SNation_Code(QStringLiteral("Q1"));
            d.SMwst_Art_Nr(art);
            d.SSteuer_Art_Nr(steuer);
            d.fCode = code;
        })->fID;
    }
    static int32_t ukLieferart(const char* code)
    {
        return qktest::MandantTestDb::Insert<TBaseLieferart>([&](TBaseLieferart& l) {
            l.SCode(QString::fromLatin1(code));
            l.fSubCode = 0;
        })->fID;
    }
    // Code and sub-code 0 repeat those of the header row from ukLieferart; the ID ties the two
    // together.
    int32_t ukLieferartZeile(int32_t lieferart, const char* code)
    {
        return qktest::MandantTestDb::Insert<TBaseLieferartNation>([&](TBaseLieferartNation& ln) {
            ln.fLieferart_ID = lieferart;
            ln.fNation_ID = heim;
            ln.SNation_Code(QStringLiteral("Q1"));
            ln.SCode(QString::fromLatin1(code));
            ln.fSubCode = 0;
            ln.SKU_UID_Lieferart_Nr(lkWarenlieferung);
            ln.SLI_UID_Lieferart_Nr(llErwerb);
        })->fID;
    }
    static void ukBestimmung(int32_t row, TBestimmung art, int32_t ust, int32_t vst, int32_t gg, const char* text)
    {
        qktest::MandantTestDb::Insert<TBaseLieferartBestimmung>([&](TBaseLieferartBestimmung& b) {
            b.fLieferart_Nation_ID = row;
            b.SBestimmung_Nr(art);
            b.fUST_UVA_Detail_ID = ust;
            b.fVST_UVA_Detail_ID = vst;
            b.fGG_UVA_Detail_ID = gg;
            b.SSteuerfreiText(QString::fromLatin1(text));
        });
    }
    // A G/L account of that VAT kind and default rate; returns its account row. The VAT data
    // are written past the account's own checks, which want a whole VAT area set up.
    int32_t ukKonto(const char* nr, TMwstart art, int32_t satz)
    {
        TSachkonto sk;
        sk.Init();
        sk.SKtonr(QString::fromLatin1(nr));
        sk.SBezeichnung(QStringLiteral("Konto ") + QString::fromLatin1(nr));
        sk.SArt_Nr(saAufwand);
        // Inserted without a VAT kind first, so the account's checks have nothing to object to;
        // the real kind follows through the base record below.
        sk.SMwst_Art_Nr(maKeine);
        sk.fWaehrung_1_ID = 0;
        sk.SWaehrung_Auto_Nr(aeNicht);
        sk.GetPB()->Insert();
        // EXPECT instead of ASSERT, as ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(sk.GetPB()->status(), 0);
        TBaseSachkonto roh;
        EXPECT_TRUE(OPLiesID(roh, sk.fID));
        roh.SMwst_Art_Nr(art);
        roh.fMwst_Prozent_ID = satz;
        roh.fHausfinanzamt_ID = hfHeim;
        gebucht([&] { roh.GetPB()->Update(); });
        // The result comes from kontoVon, not from sk.fID; ukZeile puts this ID into
        // fHauptkonto_ID.
        return kontoVon(sk.fID);
    }

    // A document of 5 March 2024 on the home tax office, delivery type W, one line on the account.
    TEAOPBewegungEx& ukZeile(TEAOPHeaderEx& doc, int32_t konto, int32_t mwstNation, TKontoart art = kaKundenkonto)
    {
        doc.New();
        TEAOPHeader& r = doc.GetRec();
        r.SArt_Nr(faRechnung);
        r.SKontoart_Nr(art);
        r.SDatum(datum(2024, 3, 5));
        r.fMwst_Hausf_ID = hfHeim;
        r.fMwst_Nation_ID = mwstNation;
        r.fLieferart_ID = lieferartW;
        TEAOPBewegungEx& z = doc.AddBewegung();
        z.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
        z.GetRec().SBelegdatum(datum(2024, 3, 5));
        z.GetRec().fPreisPro = Currency(1);
        z.GetRec().fHauptkonto_ID = konto;
        return z;
    }

    // Gives 0 when no line was found, so a test can compare with ust22 or vst60 without a null
    // check.
    static int32_t ukDetail(TEAOPBewegungEx& z)
    {
        TUVADetail* d = z.GetUVADetail();
        return d ? int32_t(d->fID) : 0;
    }

public:
    // All IDs are 0 until SetUp has filled them.
    int32_t heim = 0, eu = 0, dritt = 0, hfHeim = 0, hfEU = 0, satzHeim = 0;
    int32_t ust22 = 0, ust17 = 0, ust44 = 0, vst60 = 0, vst65 = 0, gg66 = 0, vst61 = 0;
    int32_t lieferartW = 0, ustKonto = 0, vstKonto = 0;
};
