// The delivery-type helper over a real client database: an Austrian tax office with goods
// supplies and services, their determinations per destination, replacement rows, special
// cases, Northern Ireland and a country that left the EU, and the export of all lines.

#include "datamodel/posting/LieferartHlp.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/tests/MandantFixture.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QFile>

#include <map>

namespace {

// Stores a small world of nations, VAT return lines and delivery types, then asks the helper which
// line applies. A delivery type has a row per tax office country, and below it determinations per
// destination that name an output, an input and a counter line. This struct keeps the ids of the
// stored lines, so that tables of cases can point to the expected one by member pointer. The
// helper keeps its home country, VAT country and document date between calls, so a test sets them
// before it asks. A later lookup can overwrite a record returned earlier, which is why mostly ids
// are compared.
struct LieferartHlpZeilen {
    int32_t ust1, ust22, ust17, ust44, ust21, ust45, ust99, ust30, vst60, vst65, gg66, vst61, vst62, vst63, vst70;
};

class LieferartHlpTest : public MandantFixture {
protected:
    void SetUp() override
    {
        // Austria comes first because uva() and zeile() store its id in their rows. GB and XI both
        // carry the EU flag; what they count as is left to the document date and the kind of
        // supply.
        at = nation("A", "AT", true);
        de = nation("D", "DE", true);
        gb = nation("GB", "GB", true);
        xi = nation("XI", "XI", true);
        ch = nation("CH", "CH", false);
        z.ust1 = uva(maUmsatzsteuer, 1, suUmsatzsteuer, "Umsatz gesamt");
        z.ust22 = uva(maUmsatzsteuer, 22, suUmsatzsteuer, "Normalsteuersatz");
        z.ust17 = uva(maUmsatzsteuer, 17, suSteuerfrei, "ig Lieferung");
        z.ust44 = uva(maUmsatzsteuer, 44, suSteuerfrei, "Ausfuhr");
        z.ust21 = uva(maUmsatzsteuer, 21, suLeistung, "Leistung EU");
        z.ust45 = uva(maUmsatzsteuer, 45, suLeistung, "Leistung Drittland");
        // No determination names this line, so it can only turn up in the export as missing or
        // where a test adds it.
        z.ust99 = uva(maUmsatzsteuer, 99, suUmsatzsteuer, "unbenutzt");
        z.ust30 = uva(maUmsatzsteuer, 30, suUmsatzsteuer, "Sonderfall DE");
        z.vst60 = uva(maVorsteuer, 60, svVorsteuer, "Vorsteuer");
        z.vst65 = uva(maVorsteuer, 65, svErwerb, "Erwerb");
        z.gg66 = uva(maVorsteuer, 66, svErwerb, "Erwerbsteuer");
        z.vst61 = uva(maVorsteuer, 61, svEinfuhr, "Einfuhr");
        z.vst62 = uva(maVorsteuer, 62, svLeistung, "Leistung EU");
        z.vst63 = uva(maVorsteuer, 63, svLeistung, "Leistung Drittland");
        z.vst70 = uva(maVorsteuer, 70, svLeistung, "Leistung neu");

        const int32_t w = lieferart("W", 0);
        wRow = zeile(w, "W", 0, lkWarenlieferung, llErwerb);
        bestimmung(wRow, beInland, 0, z.ust22, z.vst60, 0);
        // The only determination that fills all three lines and the "IG" mark. Its id is kept
        // because several tests identify or change it.
        wEU = bestimmung(wRow, beEU, 0, z.ust17, z.vst65, z.gg66, "IG");
        bestimmung(wRow, beDrittland, 0, z.ust44, z.vst61, 0);
        // The special case for Germany names an output line only, so a vendor-side question for
        // Germany finds no input line here.
        bestimmung(wRow, beSonderfall, de, z.ust30, 0, 0);
        const int32_t r = lieferart("R", 0);
        // Services have no domestic determination and no special case, so a domestic question
        // finds nothing in this row.
        rRow = zeile(r, "R", 0, lkReverseCharge, llEmpfaenger);
        bestimmung(rRow, beEU, 0, z.ust21, z.vst62, 0);
        bestimmung(rRow, beDrittland, 0, z.ust45, z.vst63, 0);

        // The home country and date set here hold for each test until it changes them; the VAT
        // country is left for the test to choose.
        hlp.SetHausfinanzamt_Nation(lies(at).get());
        hlp.SetBelegdatum(datum(2024, 6, 1));
    }
    void TearDown() override
    {
        // The process-wide helper and the client settings outlive a single test, so they are
        // released here even though only some tests use them. Otherwise their state would reach
        // the next test.
        hlp.FreeAll();
        glbLieferartHlp()->FreeAll();
        FreeMandantEinstellungen();
    }

    int32_t nation(const char* code, const char* iso, bool eu)
    {
        TNation n;
        n.Init();
        n.SCode(QString::fromLatin1(code));
        n.SISO_Code(QString::fromLatin1(iso));
        n.fEU_Land = eu;
        EXPECT_EQ(einfuegen(n), 0);
        return n.fID;
    }
    // Reads the nation afresh by its key. The caller owns the record, and where it is passed on
    // directly it is gone at the end of that statement.
    static std::unique_ptr<TNation> lies(int32_t id)
    {
        auto n = std::make_unique<TNation>();
        n->SetKeyID(id);
        n->GetPB()->Curr();
        return n;
    }
    // Stores a VAT return line, always for Austria. The code is the number by which UVADetail
    // finds it, while the returned id is what determinations refer to.
    int32_t uva(TMwstart art, int32_t code, TSteuerkontoart steuer, const char* bez)
    {
        TUVADetail d;
        d.Init();
        d.fNation_ID = at;
        d.SNation_Code(QStringLiteral("A"));
        d.SMwst_Art_Nr(art);
        d.SSteuer_Art_Nr(steuer);
        d.fCode = code;
        d.SBezeichnung(QString::fromLatin1(bez));
        EXPECT_EQ(einfuegen(d), 0);
        return d.fID;
    }
    int32_t lieferart(const char* code, int32_t sub)
    {
        TLieferart l;
        l.Init();
        l.SCode(QString::fromLatin1(code));
        l.fSubCode = sub;
        EXPECT_EQ(einfuegen(l), 0);
        return l.fID;
    }
    // Empty dates leave the validity open on that side. ersatz is the id of another country row
    // that takes over after expiry; 0 means none.
    int32_t zeile(int32_t lieferartId, const char* code, int32_t sub, TKUUIDLieferart ku, TLIUIDLieferart li,
                  TDateTime ab = TDateTime(), TDateTime bis = TDateTime(), int32_t ersatz = 0)
    {
        TLieferartNation ln;
        ln.Init();
        ln.fLieferart_ID = lieferartId;
        ln.fNation_ID = at;
        ln.SNation_Code(QStringLiteral("A"));
        ln.SCode(QString::fromLatin1(code));
        ln.fSubCode = sub;
        ln.SKU_UID_Lieferart_Nr(ku);
        ln.SLI_UID_Lieferart_Nr(li);
        ln.SGueltig_Ab(ab);
        ln.SGueltig_Bis(bis);
        ln.fErsatz_LieferartN_ID = ersatz;
        EXPECT_EQ(einfuegen(ln), 0);
        return ln.fID;
    }
    // nationId is set only for a special case; the general destinations pass 0. A 0 for a line
    // means the determination does not name one. The VAT id is required for EU destinations only.
    int32_t bestimmung(int32_t ln, TBestimmung art, int32_t nationId, int32_t ust, int32_t vst, int32_t gg,
                       const char* zm = "")
    {
        TLieferartBestimmung b;
        b.Init();
        b.fLieferart_Nation_ID = ln;
        b.SBestimmung_Nr(art);
        b.fNation_ID = nationId;
        b.fUST_UVA_Detail_ID = ust;
        b.fVST_UVA_Detail_ID = vst;
        b.fGG_UVA_Detail_ID = gg;
        b.SZM_Kennzeichen(QString::fromLatin1(zm));
        b.fUIDNummerPflicht = art == beEU;
        EXPECT_EQ(einfuegen(b), 0);
        return b.fID;
    }
    static std::unique_ptr<TUVADetail> uvaLesen(int32_t id)
    {
        auto d = std::make_unique<TUVADetail>();
        d->SetKeyID(id);
        d->GetPB()->Curr();
        return d;
    }
    void mwstNation(int32_t id, bool privat = false) { hlp.SetMwst_Nation(lies(id).get(), privat); }
    // Turns "no line" into 0, so found and missing lines can be compared in one expression.
    static int32_t id(TBaseUVADetail* d) { return d ? int32_t(d->fID) : 0; }

    int32_t at = 0, de = 0, gb = 0, xi = 0, ch = 0;
    int32_t wRow = 0, rRow = 0, wEU = 0;
    LieferartHlpZeilen z {};
    TLieferartHlp hlp;
};

TEST_F(LieferartHlpTest, DefaultLinesFollowTheDestination)
{
    struct Fall {
        const char* name;
        int32_t* nation;
        TDateTime datum;
        TKUUIDLieferart ku;
        int32_t LieferartHlpZeilen::*ust;
        TLIUIDLieferart li;
        // A null member pointer stands for a case in which no input line is expected.
        int32_t LieferartHlpZeilen::*vst;
    } faelle[] = {
        {"domestic", &at, datum(2024, 6, 1), lkWarenlieferung, &LieferartHlpZeilen::ust22, llErwerb, &LieferartHlpZeilen::vst60},
        {"special case wins over EU", &de, datum(2024, 6, 1), lkWarenlieferung, &LieferartHlpZeilen::ust30, llErwerb, nullptr},
        {"third country", &ch, datum(2024, 6, 1), lkWarenlieferung, &LieferartHlpZeilen::ust44, llErwerb, &LieferartHlpZeilen::vst61},
        {"GB before leaving", &gb, datum(2020, 12, 31), lkWarenlieferung, &LieferartHlpZeilen::ust17, llErwerb, &LieferartHlpZeilen::vst65},
        {"GB after leaving", &gb, datum(2021, 1, 1), lkWarenlieferung, &LieferartHlpZeilen::ust44, llErwerb, &LieferartHlpZeilen::vst61},
        {"XI goods stay EU", &xi, datum(2024, 6, 1), lkWarenlieferung, &LieferartHlpZeilen::ust17, llErwerb, &LieferartHlpZeilen::vst65},
        {"XI services are third country", &xi, datum(2024, 6, 1), lkReverseCharge, &LieferartHlpZeilen::ust45, llEmpfaenger, &LieferartHlpZeilen::vst63},
        {"EU services", &gb, datum(2020, 6, 1), lkReverseCharge, &LieferartHlpZeilen::ust21, llEmpfaenger, &LieferartHlpZeilen::vst62},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        hlp.SetBelegdatum(f.datum);
        mwstNation(*f.nation);
        EXPECT_EQ(id(hlp.KUDefaultUVADetail(f.ku, false)), z.*f.ust);
        // The special case names no input-tax line: the vendor side falls back to input line 1,
        // which this country does not have.
        EXPECT_EQ(id(hlp.LIDefaultUVADetail(f.li, false)), f.vst ? z.*f.vst : 0);
    }
}

TEST_F(LieferartHlpTest, DefaultLineSearchesSubCodesThenGoodsThenLineOne)
{
    mwstNation(at);
    // Construction services have only a row with sub-code 3.
    const int32_t b = lieferart("B", 3);
    const int32_t bRow = zeile(b, "B", 3, lkBauleistung, llBauleistung);
    const int32_t ust99 = z.ust99;
    bestimmung(bRow, beInland, 0, ust99, 0, 0);
    EXPECT_EQ(id(hlp.KUDefaultUVADetail(lkBauleistung, true)), ust99);
    EXPECT_EQ(id(hlp.KUDefaultUVADetail(lkBauleistung, false)), z.ust22);
    // Without a goods row either, the output-tax line 1 of the tax office's country remains.
    TLieferartNation ln;
    ln.SetKeyID(wRow);
    ln.GetPB()->Curr();
    ln.SCode(QStringLiteral("WX"));
    // Renaming the code hides the goods row from a search for "W" without deleting it or its
    // determinations.
    ln.GetPB()->Update();
    EXPECT_EQ(id(hlp.KUDefaultUVADetail(lkBauleistung, false)), z.ust1);
    // The tax-exempt customer type looks for code N, not S.
    EXPECT_EQ(TLieferartHlp::KUCode(lkSteuerfreie), QStringLiteral("N"));
    EXPECT_EQ(TLieferartHlp::LICode(llSteuerfreie), QStringLiteral("S"));
    EXPECT_EQ(TLieferartHlp::LICode(llEmpfaenger), QStringLiteral("R"));
}

TEST_F(LieferartHlpTest, CountryRowValidityAndReplacement)
{
    const int32_t neu = lieferart("R", 1);
    // The new row is stored first because the old one needs its id. Validity joins without a gap:
    // the old row ends on 31 May 2024, the new one starts on 1 June.
    const int32_t neuRow = zeile(neu, "R", 1, lkReverseCharge, llEmpfaenger, datum(2024, 6, 1));
    bestimmung(neuRow, beEU, 0, z.ust21, z.vst70, 0);
    const int32_t alt = lieferart("R", 2);
    const int32_t altRow = zeile(alt, "R", 2, lkReverseCharge, llEmpfaenger, TDateTime(), datum(2024, 5, 31), neuRow);
    const int32_t vst64 = uva(maVorsteuer, 64, svLeistung, "Leistung alt");
    bestimmung(altRow, beEU, 0, z.ust21, vst64, 0);
    TLieferart l;
    l.SetKeyID(alt);
    l.GetPB()->Curr();

    // The last day of validity still belongs to the old row.
    hlp.SetBelegdatum(datum(2024, 5, 31));
    ASSERT_NE(hlp.LieferartNation(&l, false), nullptr);
    EXPECT_EQ(int32_t(hlp.LieferartNation(&l, false)->fID), altRow);
    hlp.SetBelegdatum(datum(2024, 6, 1));
    // One day later the old row has expired. Without the replacement flag there is no answer; with
    // it the replacement is returned, although that belongs to another delivery type.
    EXPECT_EQ(hlp.LieferartNation(&l, false), nullptr);
    ASSERT_NE(hlp.LieferartNation(&l, true), nullptr);
    EXPECT_EQ(int32_t(hlp.LieferartNation(&l, true)->fID), neuRow);

    // The expired row's input line is replaced by the replacement row's line of the same class.
    mwstNation(de);
    auto vst64l = uvaLesen(vst64);
    EXPECT_EQ(id(hlp.LIErsatzUVADetail(llEmpfaenger, vst64l.get())), z.vst70);
    // And the code lookup goes through the replacement as well.
    EXPECT_EQ(id(hlp.UVADetail(&l, maVorsteuer)), z.vst70);
    EXPECT_EQ(hlp.UVADetail(&l, maKeine), nullptr);
}

TEST_F(LieferartHlpTest, ReplacementWithoutReplacementRowIsTheGivenLine)
{
    // The goods row has no replacement; its EU determination names a counter line, which the
    // search puts into the scratch record. The answer is still the given input line.
    mwstNation(de);
    auto vst65 = uvaLesen(z.vst65);
    EXPECT_EQ(id(hlp.LIErsatzUVADetail(llErwerb, vst65.get())), z.vst65);
    auto ust17 = uvaLesen(z.ust17);
    EXPECT_EQ(id(hlp.KUErsatzUVADetail(lkWarenlieferung, ust17.get())), z.ust17);
}

TEST_F(LieferartHlpTest, InfoOfALine)
{
    mwstNation(de);
    auto ust17 = uvaLesen(z.ust17);
    TLieferartHlpInfo ku = hlp.KULieferartInfo(LieferartBeliebig, ust17.get());
    EXPECT_EQ(ku.LB_ID, wEU);
    EXPECT_EQ(ku.KUUidLieferart, lkWarenlieferung);
    EXPECT_EQ(ku.Bestimmung_Nr, beEU);
    EXPECT_TRUE(ku.UIDNummerPflicht);
    EXPECT_EQ(ku.ZMKennzeichen, QStringLiteral("IG"));
    // Another customer type does not match the row.
    EXPECT_EQ(hlp.KULieferartInfo(lkReverseCharge, ust17.get()).LB_ID, 0);
    // When nothing matches, Bestimmung_Nr still reads beSonderfall. Whether a determination was
    // found can therefore be told only from LB_ID, which is then 0.
    EXPECT_EQ(hlp.KULieferartInfo(lkReverseCharge, ust17.get()).Bestimmung_Nr, beSonderfall);

    auto vst65 = uvaLesen(z.vst65);
    TLieferartHlpInfo li = hlp.LILieferartInfo(llErwerb, vst65.get());
    EXPECT_EQ(li.LB_ID, wEU);
    EXPECT_EQ(li.LIUidLieferart, llErwerb);
    EXPECT_EQ(id(li.GegenUVADetail), z.gg66);

    // Northern Ireland: services of the customer side count as third country.
    mwstNation(xi);
    auto ust45 = uvaLesen(z.ust45);
    EXPECT_EQ(hlp.KULieferartInfo(lkReverseCharge, ust45.get()).Bestimmung_Nr, beDrittland);
    // The EU service line must not match for Northern Ireland, or services would be reported as
    // supplies within the EU.
    EXPECT_EQ(hlp.KULieferartInfo(lkReverseCharge, uvaLesen(z.ust21).get()).LB_ID, 0);
}

TEST_F(LieferartHlpTest, InfoUsesTheMembershipAtTheDocumentDate)
{
    // GB still carries the EU flag; after its leaving date its export line is the one found,
    // before it the intra-community line.
    mwstNation(gb);
    auto ust44 = uvaLesen(z.ust44);
    auto ust17 = uvaLesen(z.ust17);
    // Only the date changes from here on. The nation is not set again, so membership has to be
    // worked out when the question is asked, not when the nation is set.
    hlp.SetBelegdatum(datum(2021, 1, 1));
    EXPECT_EQ(hlp.KULieferartInfo(lkWarenlieferung, ust44.get()).Bestimmung_Nr, beDrittland);
    EXPECT_EQ(hlp.KULieferartInfo(lkWarenlieferung, ust17.get()).LB_ID, 0);
    hlp.SetBelegdatum(datum(2020, 12, 31));
    EXPECT_EQ(hlp.KULieferartInfo(lkWarenlieferung, ust17.get()).LB_ID, wEU);
    EXPECT_EQ(hlp.KULieferartInfo(lkWarenlieferung, ust44.get()).LB_ID, 0);
}

TEST_F(LieferartHlpTest, ScratchRecordAndPrivateBuyer)
{
    mwstNation(at);
    TUVADetail* erste = hlp.UVADetail(maUmsatzsteuer, 22);
    ASSERT_NE(erste, nullptr);
    EXPECT_EQ(int32_t(erste->fID), z.ust22);
    TUVADetail* zweite = hlp.UVADetail(maVorsteuer, 60);
    EXPECT_EQ(erste, zweite);
    EXPECT_EQ(int32_t(erste->fID), z.vst60);
    // An unknown code gives null, not the content left over from the lookup before.
    EXPECT_EQ(hlp.UVADetail(maVorsteuer, 12345), nullptr);

    // For a private buyer the home country takes the place of the buyer's, so Austria is reported.
    // The same nation without the flag stays Germany.
    hlp.SetMwst_Nation(lies(de).get(), true);
    EXPECT_EQ(hlp.Mwst_Nation_ID(), at);
    hlp.SetMwst_Nation(lies(de).get(), false);
    EXPECT_EQ(hlp.Mwst_Nation_ID(), de);
    hlp.SetMwst_Nation(nullptr, false);
    // Without a nation the id is -1, which differs from the 0 used elsewhere for "none".
    EXPECT_EQ(hlp.Mwst_Nation_ID(), -1);
}

TEST_F(LieferartHlpTest, FiltersAndCollectiveAccountLines)
{
    mwstNation(de);
    auto ust30 = uvaLesen(z.ust30);
    auto ust17 = uvaLesen(z.ust17);
    // For Germany the special case decides: its line may be used, the general EU line not.
    EXPECT_TRUE(hlp.USTUVADetailFilter(lkWarenlieferung, ust30.get()));
    EXPECT_FALSE(hlp.USTUVADetailFilter(lkWarenlieferung, ust17.get()));
    // The special case belongs to the goods row only, so its line is refused for services to the
    // same country.
    EXPECT_FALSE(hlp.USTUVADetailFilter(lkReverseCharge, ust30.get()));
    mwstNation(gb);
    hlp.SetBelegdatum(datum(2020, 6, 1));
    EXPECT_TRUE(hlp.USTUVADetailFilter(lkWarenlieferung, ust17.get()));
    EXPECT_TRUE(hlp.VSTUVADetailFilter(llErwerb, uvaLesen(z.vst65).get()));
    EXPECT_FALSE(hlp.VSTUVADetailFilter(llEmpfaenger, uvaLesen(z.vst65).get()));

    // Tax kind of a collective account: first a line used as input or output line, the counter
    // line only when there is none.
    EXPECT_EQ(id(hlp.DefaultUVADetailFuerMWS(svErwerb)), z.vst65);
    EXPECT_EQ(id(hlp.DefaultUVADetailFuerMWS(suSteuerfrei)), z.ust17);
    // No stored line has this tax kind, so there is no default.
    EXPECT_EQ(id(hlp.DefaultUVADetailFuerMWS(svSchrott)), 0);
    TLieferartBestimmung b;
    b.SetKeyID(wEU);
    b.GetPB()->Curr();
    b.fVST_UVA_Detail_ID = 0;
    b.GetPB()->Update();
    EXPECT_EQ(id(hlp.DefaultUVADetailFuerMWS(svErwerb)), z.gg66);
}

TEST_F(LieferartHlpTest, PrivateBuyer)
{
    // The movement is only filled in memory and never stored; the check works on its fields.
    TBaseKontoBewegung kb;
    kb.Init();
    // This text in the VAT id field marks a private buyer by itself, before any client settings
    // exist.
    kb.SUIDNR(QStringLiteral("EUOSS"));
    EXPECT_TRUE(TLieferartHlp::GetIstPrivat(&kb, nullptr));
    kb.SUIDNR(QString());
    // From here the movement meets the other conditions: an EU country at the document date,
    // output tax, a rate above zero and no VAT id. Only the setting is still missing, so the first
    // answer is no.
    kb.fMwst_Nation_ID = gb;
    kb.SMwst_Art_Nr(maUmsatzsteuer);
    kb.fMwst_Prozent = Currency(20);
    kb.SBelegdatum(datum(2020, 6, 1));
    EXPECT_FALSE(TLieferartHlp::GetIstPrivat(&kb, nullptr));
    CreateMandantEinstellungen();
    MandantDivEinstellung2->SBuchungOhneUIDAlsPrivatGenerell(true);
    EXPECT_TRUE(TLieferartHlp::GetIstPrivat(&kb, nullptr));
    // Not after GB left the EU, and not with a VAT id or without VAT.
    kb.SBelegdatum(datum(2021, 2, 1));
    EXPECT_FALSE(TLieferartHlp::GetIstPrivat(&kb, nullptr));
    // Each condition is restored before the next one is broken, so every refusal has a single
    // cause.
    kb.SBelegdatum(datum(2020, 6, 1));
    kb.SUIDNR(QStringLiteral("GB123"));
    EXPECT_FALSE(TLieferartHlp::GetIstPrivat(&kb, nullptr));
    kb.SUIDNR(QString());
    kb.fMwst_Prozent = Currency(0);
    EXPECT_FALSE(TLieferartHlp::GetIstPrivat(&kb, nullptr));
}

TEST_F(LieferartHlpTest, ExportWritesEveryDeterminationAndMissingLinesOnce)
{
    const QString datei = db.folder() + QStringLiteral("uvadetails.txt");
    TLieferartHlp::ExportAlleUVADetails(datei);
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is ANSI text with CR LF line ends. Skipping empty parts keeps a final line break
    // from adding an entry to the count.
    const QStringList zeilen = AnsiToStr(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_TRUE(zeilen.contains(QStringLiteral("A;U;17;ig Lieferung;EU;W;")));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("A;U;30;Sonderfall DE;Sonderfall D;W;")));
    // A line used as counter line is marked as such in the last field, which is empty for ordinary
    // use.
    EXPECT_TRUE(zeilen.contains(QStringLiteral("A;V;66;Erwerbsteuer;EU;W;GegenUVADetail")));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("A;V;62;Leistung EU;EU;R;")));
    EXPECT_EQ(zeilen.count(QStringLiteral("A;U;99;unbenutzt;!FEHLT!")), 1);
    EXPECT_EQ(zeilen.count(QStringLiteral("A;U;1;Umsatz gesamt;!FEHLT!")), 1);
    // Six determinations name twelve lines in all; three lines are used by none.
    int fehlt = 0;
    for (const QString& z_ : zeilen)
        fehlt += z_.endsWith(QStringLiteral("!FEHLT!"));
    EXPECT_EQ(fehlt, 3);
    // Goods name 2 + 3 + 2 + 1 = 8 lines and services 2 + 2 = 4. Together with the three unused
    // ones the file has 15 entries.
    EXPECT_EQ(zeilen.size(), 12 + 3);
    // The lines come in key order.
    EXPECT_TRUE(zeilen.first().startsWith(QStringLiteral("A;U;1;")));
}

TEST_F(LieferartHlpTest, ProcessWideInstanceIsOne)
{
    EXPECT_EQ(glbLieferartHlp(), glbLieferartHlp());
    // The shared instance has its own home and VAT country, independent of the fixture's helper,
    // so both must be set before it can find a line.
    glbLieferartHlp()->SetHausfinanzamt_Nation(lies(at).get());
    glbLieferartHlp()->SetMwst_Nation(lies(at).get(), false);
    EXPECT_EQ(id(glbLieferartHlp()->UVADetail(maUmsatzsteuer, 22)), z.ust22);
}

} // namespace

// The determination of a delivery type's row: the VAT country's own first, else home, EU or
// third country by the VAT country at the document date; none where the row has no such one.
TEST_F(LieferartHlpTest, TheDeterminationOfADeliveryTypeFollowsTheVatCountry)
{
    // A plain EU country is needed here because Germany is caught by its special case before the
    // EU determination is reached.
    const int32_t it = nation("I", "IT", true);
    TLieferart w, r;
    {
        TLieferartNation ln;
        // Set-up keeps only the ids of the country rows, so the delivery types are reached through
        // the row's fLieferart_ID.
        ln.SetKeyID(wRow);
        ln.GetPB()->Curr();
        w.SetKeyID(ln.fLieferart_ID);
        w.GetPB()->Curr();
        ln.SetKeyID(rRow);
        ln.GetPB()->Curr();
        r.SetKeyID(ln.fLieferart_ID);
        r.GetPB()->Curr();
    }
    struct TFall {
        int32_t mwstNation;
        TLieferart* lieferart;
        bool gefunden;
        TBestimmung art;
        bool uidPflicht;
    };
    // Goods reach all four kinds of determination. Services for Austria are the failing case; the
    // kind and VAT id values given there are placeholders and not compared.
    const TFall faelle[] = {
        {at, &w, true, beInland, false},   {de, &w, true, beSonderfall, false}, {it, &w, true, beEU, true},
        {ch, &w, true, beDrittland, false}, {at, &r, false, beInland, false},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(::testing::Message() << "nation " << f.mwstNation << (f.lieferart == &w ? " W" : " R"));
        mwstNation(f.mwstNation);
        TLieferartBestimmung b;
        // ASSERT_EQ ends the test on a wrong answer, so the fields of b are not compared unless
        // the lookup did as expected.
        ASSERT_EQ(hlp.Bestimmung(f.lieferart, false, b), f.gefunden);
        if (!f.gefunden)
            continue;
        EXPECT_EQ(b.LBestimmung_Nr(), f.art);
        EXPECT_EQ(bool(b.fUIDNummerPflicht), f.uidPflicht);
    }
}
