// The payment kind of an open item in a run: SEPA or domestic/foreign transfers and cheques for
// vendors, collections for customers, refunds, the US channel and the kinds' captions.

#include "app/payments/ZVZahlart.h"

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include <gtest/gtest.h>

namespace {

// Checks which payment kind an open item gets from the house bank of a run, the partner's bank
// connection, the currency and the run's mode. The helpers store nations, banks, house banks and
// items, while art builds a run in memory and asks ZVZahlart about one item. The nations are
// created first because house banks and connections refer to them by id. "Domestic" means that the
// connection's nation is that of the house bank, so a German vendor is foreign to hbAT and
// domestic to hbDE.
class ZVZahlartTest : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        chf = waehrung("CHF", false, 0.0);
        at = nation("AT", lrOesterreich, true, eur);
        de = nation("DE", lrDeutschland, true, eur);
        ch = nation("CH", lrSchweiz, false, chf);
        us = nation("US", lrKeine, false, usd);
        // RU has neither the EU flag nor a currency (0) and serves as the country outside the SEPA
        // area.
        ru = nation("RU", lrKeine, false, 0);
        lief = lieferant("30001");
    }
    int32_t nation(const char* iso, TLandesregel regel, bool eu, int32_t waehrungID)
    {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
            n.SCode(QString::fromLatin1(iso));
            n.SISO_Code(QString::fromLatin1(iso));
            n.SInterne_Zuordnung_Nr(regel);
            n.fEU_Land = eu;
            n.fWaehrung_ID = waehrungID;
        })->fID;
    }
    // The running code goes into the bank number and the BIC, so each bank differs from the
    // others. With mitBIC false the BIC stays unset, which is what the "no BIC" cases need.
    int32_t bank(int32_t nationID, bool mitBIC)
    {
        return qktest::MandantTestDb::Insert<TBaseBank>([&](TBaseBank& b) {
            b.fNation_ID = nationID;
            b.fCode = ++codes;
            b.SBlz(QStringLiteral("%1").arg(codes));
            if (mitBIC)
                b.SSwiftcode(QStringLiteral("BANKXX%1").arg(codes));
        })->fID;
    }
    // The tests fill this by position, as in {at, dtV3, "", "", true}. A new member belongs at the
    // end, or the values of existing cases shift to other fields.
    struct Hausbank {
        int32_t nation = 0;
        TDatentraeger format = dtV3;
        const char* glaeubiger = "";
        const char* uebVersion = "";
        bool uebTrennen = false, einzTrennen = false;
    };
    int32_t hausbank(const Hausbank& h)
    {
        return qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& r) {
            r.fCode = ++codes;
            r.fNation_ID = h.nation;
            // The house bank always has a BIC, so a case without one can only mean the partner's
            // side.
            r.fBank_ID = bank(h.nation, true);
            r.SDatentraegerformat_Nr(h.format);
            r.SSEPA_GlaeubigerIdent(QString::fromLatin1(h.glaeubiger));
            r.SUeb_SEPA_Version(QString::fromLatin1(h.uebVersion));
            r.fUeb_SEPA_Trennen = h.uebTrennen;
            r.fEinz_SEPA_Trennen = h.einzTrennen;
        })->fID;
    }
    // The partner's connection: nation 0 gives none.
    struct Partner {
        int32_t nation = 0;
        // The short form {de} therefore means a German connection with both IBAN and BIC.
        bool iban = true, bic = true;
    };
    // An item of the account with its own bank connection, in the currency, with the partner kind.
    int32_t opMit(int32_t kto, const Partner& p, int32_t waehrungID, int32_t zahlart)
    {
        // Stays 0 for a partner without nation, and the item then carries no bank connection.
        int32_t ab = 0;
        TBaseKonto konto;
        EXPECT_TRUE(OPLiesID(konto, kto));
        if (p.nation != 0)
            ab = qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& r) {
                r.fCode = ++codes;
                // The connection must hang on the address of the account's own partner. Any
                // account other than kundeKto is taken as a vendor.
                r.fAdresse_ID = kto == kundeKto ? konto.fKunde_Adresse_ID : konto.fLieferant_Adresse_ID;
                r.fNation_ID = p.nation;
                r.fBank_ID = bank(p.nation, p.bic);
                // No account number is stored; the kind of entry alone tells an IBAN from an
                // account number.
                r.SBankkontoeingabeart_Nr(p.iban ? beIBAN : beKontonummer);
            })->fID;
        const QByteArray nr = "Z" + QByteArray::number(++codes);
        return op(kto, nr.constData(), datum(2024, 3, 1), [&](TOPHeader& o) {
            o.fAdresse_Bank_ID = ab;
            o.fWaehrung_ID = waehrungID;
            // Customers and vendors have separate enums for the payment kind, which is why zahlart
            // arrives as a plain number and is cast for the matching field.
            if (kto == kundeKto)
                o.SKU_Zahlart_Nr(TKUZahlart(zahlart));
            else
                o.SLI_Zahlart_Nr(TLIZahlart(zahlart));
        });
    }
    // The run is never stored: only its house bank is set, and mode and SEPA permission go in as
    // arguments. The item is read back from the database.
    TZV_Zahlart art(int32_t hb, int32_t opID, int32_t modus, bool mitSEPA = true)
    {
        TZahlungsverkehr zv;
        zv.Init();
        zv.fHausbank_ID = hb;
        TOPHeader o;
        EXPECT_TRUE(lies(o, opID));
        return ZVZahlart::ZahlartFuer(zv, o, modus, mitSEPA);
    }
    int32_t chf = 0, at = 0, de = 0, ch = 0, us = 0, ru = 0, lief = 0;
};

TEST_F(ZVZahlartTest, VendorTransfersAndChequesByConnectionNationAndCurrency)
{
    const int32_t hbAT = hausbank({at});
    // Differs from hbAT in uebTrennen alone, which moves foreign SEPA transfers to zzSEPAUeberw2
    // and leaves domestic ones at zzSEPAUeberw.
    const int32_t hbATgetrennt = hausbank({at, dtV3, "", "", true});
    // Differs from hbAT in uebVersion alone, which turns the dollar invoice from zzAuslandueb into
    // zzSEPAUeberw.
    const int32_t hbATfremd = hausbank({at, dtV3, "", "03$"});
    const int32_t hbDE = hausbank({de, dtDE});
    // The first row meets every condition for SEPA, and most later rows break one of them:
    // currency, BIC, IBAN, permission or area. The transfer then falls back to domestic or foreign
    // by nation. With the German bank a domestic vendor paid in dollars still counts as a foreign
    // transfer.
    const struct {
        const char* name;
        int32_t hausbank;
        Partner partner;
        int32_t waehrung;
        TLIZahlart zahlart;
        bool mitSEPA;
        TZV_Zahlart erwartet;
    } faelle[] = {
        {"German vendor, IBAN and BIC, euro", hbAT, {de}, eur, zlUeberweisung, true, zzSEPAUeberw},
        {"the same, foreign SEPA kept apart", hbATgetrennt, {de}, eur, zlUeberweisung, true, zzSEPAUeberw2},
        {"domestic SEPA stays together", hbATgetrennt, {at}, eur, zlUeberweisung, true, zzSEPAUeberw},
        {"dollar invoice abroad", hbAT, {de}, usd, zlUeberweisung, true, zzAuslandueb},
        {"dollar invoice, house bank allows foreign currencies", hbATfremd, {de}, usd, zlUeberweisung, true, zzSEPAUeberw},
        {"no BIC abroad", hbAT, {de, true, false}, eur, zlUeberweisung, true, zzAuslandueb},
        {"no BIC at home", hbAT, {at, true, false}, eur, zlUeberweisung, true, zzInlandUeberw},
        {"account number instead of IBAN", hbAT, {at, false, true}, eur, zlUeberweisung, true, zzInlandUeberw},
        {"SEPA not allowed", hbAT, {de}, eur, zlUeberweisung, false, zzAuslandueb},
        {"outside the SEPA area", hbAT, {ru}, eur, zlUeberweisung, true, zzAuslandueb},
        {"Switzerland takes part", hbAT, {ch}, eur, zlUeberweisung, true, zzSEPAUeberw},
        {"German bank, domestic vendor in dollars", hbDE, {de, true, false}, usd, zlUeberweisung, true, zzAuslandueb},
        {"German bank, domestic vendor in euro", hbDE, {de, true, false}, eur, zlUeberweisung, true, zzInlandUeberw},
        {"cheque at home", hbAT, {at}, eur, zlScheck, true, zzInlandScheck},
        {"cheque abroad", hbAT, {de}, eur, zlScheck, true, zzAuslandscheck},
        {"cash", hbAT, {de}, eur, zlBarzahlung, true, zzOhne},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // opMit creates a new item and a new connection per row, so the rows do not affect each
        // other although they share the vendor.
        EXPECT_EQ(art(f.hausbank, opMit(lief, f.partner, f.waehrung, f.zahlart), zvZahlung, f.mitSEPA), f.erwartet);
    }
}

TEST_F(ZVZahlartTest, CustomerCollectionsNeedTheCreditorIdForSEPA)
{
    const int32_t ohneIdent = hausbank({at});
    const int32_t mitIdent = hausbank({at, dtV3, "AT12ZZZ00000000001"});
    // The last value is einzTrennen, the separation for collections; uebTrennen before it concerns
    // transfers and stays false.
    const int32_t getrennt = hausbank({at, dtV3, "AT12ZZZ00000000001", "", false, true});
    // Without creditor id or BIC a collection falls back to zzBankeinzug. Postal collection holds
    // for the Swiss connection only; with the Austrian one it is treated like an ordinary
    // collection and becomes SEPA.
    const struct {
        const char* name;
        int32_t hausbank;
        Partner partner;
        TKUZahlart zahlart;
        TZV_Zahlart erwartet;
    } faelle[] = {
        {"collection without creditor id", ohneIdent, {at}, zkEinzug, zzBankeinzug},
        {"collection with creditor id", mitIdent, {at}, zkEinzug, zzSEPAEinzug},
        {"direct debit with creditor id", mitIdent, {de}, zkAbbuchung, zzSEPAEinzug},
        {"foreign collection kept apart", getrennt, {de}, zkEinzug, zzSEPAEinzug2},
        {"domestic collection stays together", getrennt, {at}, zkEinzug, zzSEPAEinzug},
        {"collection without BIC", mitIdent, {at, true, false}, zkEinzug, zzBankeinzug},
        {"postal collection, Swiss connection", mitIdent, {ch}, zkPosteinzug, zzPosteinzug},
        {"postal collection, Austrian connection", mitIdent, {at}, zkPosteinzug, zzSEPAEinzug},
        {"postal collection without connection", mitIdent, {}, zkPosteinzug, zzBankeinzug},
        {"cash on delivery", mitIdent, {at}, zkNachnahme, zzOhne},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(art(f.hausbank, opMit(kundeKto, f.partner, eur, f.zahlart), zvEinziehung), f.erwartet);
    }
}

TEST_F(ZVZahlartTest, ACustomerRefundIsATransferAndSEPAOnlyInEuro)
{
    // The house bank keeps foreign SEPA transfers apart, so the German refund gets zzSEPAUeberw2
    // and the Austrian one zzSEPAUeberw.
    const int32_t hb = hausbank({at, dtV3, "", "", true});
    EXPECT_EQ(art(hb, opMit(kundeKto, {at}, eur, zkEinzug), zvZahlung), zzSEPAUeberw);
    EXPECT_EQ(art(hb, opMit(kundeKto, {de}, eur, zkEinzug), zvZahlung), zzSEPAUeberw2);
    // The customer's own kind is a collection in all five cases, yet zvZahlung yields a transfer.
    // Francs rule SEPA out, and the nation then decides between domestic and foreign.
    EXPECT_EQ(art(hb, opMit(kundeKto, {at}, chf, zkEinzug), zvZahlung), zzInlandUeberw);
    EXPECT_EQ(art(hb, opMit(kundeKto, {ch}, chf, zkEinzug), zvZahlung), zzAuslandueb);
    EXPECT_EQ(art(hb, opMit(kundeKto, {at}, eur, zkEinzug), zvZahlung, false), zzInlandUeberw);
}

TEST_F(ZVZahlartTest, AmericanHouseBanksNameTheirChannelAndCaptions)
{
    const int32_t hbUS = hausbank({us});
    const int32_t hbAT = hausbank({at});
    const struct {
        TZV_Zahlart kind;
        TACHMode kanal;
        const char* text;
    } faelle[] = {
        {zzInlandUeberw, amACH, "ACH Inlandsüberweisung"},
        {zzInlandScheck, amCHK, "CHK Inlandsscheck"},
        {zzSEPAUeberw, amWIRE, "WIRE Überweisung"},
        {zzSEPAUeberw2, amWIRE, "WIRE Überweisung Ausl"},
        {zzAuslandueb, amALL, "Auslandsüberweisung"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.kind));
        TZahlungsverkehr zv;
        zv.Init();
        zv.fHausbank_ID = hbUS;
        // USZahlungsart receives only the run, so the kind has to be set on it; GetZVTexte gets
        // the kind as an argument.
        zv.SZV_Zahlart_Nr(f.kind);
        EXPECT_EQ(ZVZahlart::USZahlungsart(zv), f.kanal);
        EXPECT_EQ(ZVZahlart::GetZVTexte(zv, f.kind), QString::fromUtf8(f.text));
        // The same run with an Austrian house bank has no channel, so amALL here shows that the
        // house bank's nation decides.
        zv.fHausbank_ID = hbAT;
        EXPECT_EQ(ZVZahlart::USZahlungsart(zv), amALL);
    }
    TZahlungsverkehr ohne;
    ohne.Init();
    // Without a house bank there is no caption, whatever the kind; setting one below is enough to
    // get the ordinary text.
    EXPECT_EQ(ZVZahlart::GetZVTexte(ohne, zzSEPAUeberw), QStringLiteral("n/a"));
    ohne.fHausbank_ID = hbAT;
    EXPECT_EQ(ZVZahlart::GetZVTexte(ohne, zzSEPAUeberw), QStringLiteral("SEPA-Überweisung"));
}

TEST_F(ZVZahlartTest, TheSEPAAreaIsTheEUSwitzerlandAndTheListedCountries)
{
    const int32_t no = nation("NO", lrKeine, false, 0);
    const int32_t gb = nation("GB", lrKeine, true, 0);
    const int32_t hr = nation("HR", lrKeine, false, 0);
    // ausserhalb is true for countries outside the area, as IstNichtSEPALand answers the negative
    // question. NO, CH and US are inside without the EU flag, while HR is stored without it here
    // and counts as outside, like RU.
    const struct {
        int32_t nation;
        bool ausserhalb;
    } faelle[] = {{at, false}, {de, false}, {ch, false}, {us, false}, {no, false}, {gb, false}, {ru, true}, {hr, true}};
    for (const auto& f : faelle) {
        TNation n;
        ASSERT_TRUE(OPLiesID(n, f.nation));
        EXPECT_EQ(ZVZahlart::IstNichtSEPALand(n, datum(2024, 3, 1)), f.ausserhalb) << n.LISO_Code().toStdString();
    }
}

} // namespace
