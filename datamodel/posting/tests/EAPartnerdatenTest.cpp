// Cash-basis documents taking over their partner's data on a real client database: the default
// delivery type, the VAT country and VAT id with the one-stop-shop rules, billing and delivery
// address and payment terms, and the reactions to a new document type or date.

#include "datamodel/posting/tests/EAFixture.h"
#include "datamodel/posting/tests/EAUvaFixture.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

namespace {

// The tests follow one pattern: change the partner's stored row, build an unsaved document on the
// partner's account, call one takeover method and compare the header. Accounts, tax offices and
// countries come from the base fixture, so the partner data must be written before the document
// method that reads it is called.
class EAPartnerdaten : public EAUvaFixture {
protected:
    void SetUp() override
    {
        EAUvaFixture::SetUp();
        // A failed ASSERT leaves only the function it stands in, so a broken base setup has to be
        // asked for here before its data are used.
        if (HasFatalFailure())
            return;
        lieferartR = ukLieferart("R");
        pdFirmenHausfinanzamt(hfHeim);
        ASSERT_NE(MandantDivEinstellung, nullptr);
        ASSERT_NE(MandantDivEinstellung2, nullptr);
    }
    void TearDown() override
    {
        // The cases switch these settings on and off, so they are put back before the base fixture
        // ends and do not carry over to another test.
        MandantDivEinstellung->SEUOSSVerwenden(false);
        MandantDivEinstellung2->SBuchungOhneUIDAlsPrivatGenerell(false);
        FreeMandantVorbild();
        EAUvaFixture::TearDown();
    }

    void pdFirmenHausfinanzamt(int32_t hf) { ukFirma(hf, heim); }

    // The customer (vendor) behind the account gets that VAT country and, with a number, a
    // VAT-id record of those delivery types.
    void pdPartner(int32_t kontoID, int32_t mwstNation, const char* uid, TKUUIDLieferart ku = lkWarenlieferung,
        TLIUIDLieferart li = llErwerb)
    {
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, kontoID));
        // The account's kind decides whether the customer or the vendor row is changed. Both are
        // read by the id of their address.
        const bool lief = k.LKontoart_Nr() == kaLieferantenkonto;
        const int32_t adresse = lief ? k.fLieferant_Adresse_ID : k.fKunde_Adresse_ID;
        // Without a number the id stays 0, and writing that 0 detaches the VAT id of an earlier
        // case. The tables below depend on this because they use the same customer several times.
        int32_t uidID = 0;
        if (uid)
            uidID = qktest::MandantTestDb::Insert<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& u) {
                u.fAdresse_ID = adresse;
                u.SUID_Nummer(QString::fromLatin1(uid));
                u.SKunde_Lieferart_Nr(ku);
                u.SLieferant_Lieferart_Nr(li);
            })->fID;
        if (lief) {
            TBaseLieferant l;
            ASSERT_TRUE(OPLiesID(l, adresse));
            l.fMwst_Nation_ID = mwstNation;
            l.fAdresse_UIDNR_ID = uidID;
            gebucht([&] { l.GetPB()->Update(); });
        } else {
            TBaseKunde kd;
            kundeVon(kontoID, kd);
            kd.fMwst_Nation_ID = mwstNation;
            kd.fAdresse_UIDNR_ID = uidID;
            gebucht([&] { kd.GetPB()->Update(); });
        }
    }

    // The client template names the area of the fixture's customer for new customers.
    void pdVorbildMitBereich()
    {
        vorbildMitKundenBereich();
        ASSERT_NE(mandantVorbild->KundePreisliste(), nullptr);
        ASSERT_NE(mandantVorbild->KundeZahlungseingang(), nullptr);
        // New addresses name the logged-in user, none here (id 0): the checks of the new
        // records want a client user row of that id, which an insert would number.
        {
            const int32_t id = FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;
            TBaseMBenutzer m;
            m.GetPB()->SetStatusFilter({ 4 });
            m.SetKeySBenutzerID(id);
            m.GetPB()->Curr();
            if (m.GetPB()->status() != 0) {
                auto b = qktest::MandantTestDb::Insert<TBaseMBenutzer>([&](TBaseMBenutzer&) { });
                b->fSBenutzer_ID = id;
                gebucht([&] { b->GetPB()->Update(); });
            }
        }
    }

    int32_t pdSprache()
    {
        if (sprache == 0)
            sprache = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("DE")); })->fID;
        return sprache;
    }

    // Tax office and VAT country start at home, so a test can tell whether a takeover moved them.
    // An account id of 0 stands for a document without a partner. Nothing is saved here.
    void pdBeleg(TEAOPHeaderEx& doc, int32_t konto, TKontoart art, TDateTime d)
    {
        doc.New();
        TEAOPHeader& r = doc.GetRec();
        r.SArt_Nr(faRechnung);
        r.SKontoart_Nr(art);
        r.fKonto_ID = konto;
        r.SDatum(d);
        r.fMwst_Hausf_ID = hfHeim;
        r.fMwst_Nation_ID = heim;
    }

public:
    // These fields have to be public: the tests are derived classes and form pointers such as
    // &EAPartnerdaten::lieferartR, which C++ does not allow for protected members named through
    // the base class.
    int32_t lieferartR = 0, sprache = 0;
};

TEST_F(EAPartnerdaten, DefaultDeliveryTypeFromThePartnersVatIdOrTheTaxOffice)
{
    {
        TBaseHausfinanzamt hf;
        ASSERT_TRUE(OPLiesID(hf, hfHeim));
        // The tax office gets a default that differs from the goods delivery expected for a
        // customer without a VAT id, so the first two cases below can be told apart.
        hf.SKunde_Lieferart_Nr(lkReverseCharge);
        gebucht([&] { hf.GetPB()->Update(); });
    }
    const int32_t lief = lieferant("33001");
    struct Fall {
        const char* name;
        bool mitKonto, lieferantenKonto;
        const char* uid;
        TKUUIDLieferart ku;
        TLIUIDLieferart li;
        // The expected id is named by its fixture field and read with this->* when it is compared.
        int32_t EAPartnerdaten::*erwartet;
    };
    // Each pair of types is chosen so that the wrong source would show. In the fourth case the
    // customer side finds no delivery type and falls back to lieferartW, although the vendor side
    // llEmpfaenger would lead to lieferartR. In the last case the customer side would give
    // lieferartW, so lieferartR proves that the vendor side was read.
    const std::vector<Fall> faelle = {
        { "no account: the tax office's", false, false, nullptr, lkWarenlieferung, llErwerb, &EAPartnerdaten::lieferartR },
        { "customer without VAT id", true, false, nullptr, lkWarenlieferung, llErwerb, &EAPartnerdaten::lieferartW },
        { "customer's VAT id", true, false, "ATU1", lkReverseCharge, llErwerb, &EAPartnerdaten::lieferartR },
        { "customer's type does not exist", true, false, "ATU2", lkDreiecksgeschaeft, llEmpfaenger, &EAPartnerdaten::lieferartW },
        { "vendor's VAT id, vendor side", true, true, "ATU3", lkWarenlieferung, llEmpfaenger, &EAPartnerdaten::lieferartR },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const int32_t konto = f.lieferantenKonto ? lief : kundeKto;
        // Without an account there is no partner row to change, and only the tax office can supply
        // the type.
        if (f.mitKonto)
            pdPartner(konto, heim, f.uid, f.ku, f.li);
        TEAOPHeaderEx doc;
        pdBeleg(doc, f.mitKonto ? konto : 0, f.lieferantenKonto ? kaLieferantenkonto : kaKundenkonto, datum(2024, 3, 5));
        TBaseLieferart* l = doc.DefaultLieferart();
        // The pointer is dereferenced next, so a missing delivery type must end the test here.
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(int32_t(l->fID), this->*f.erwartet);
    }
}

TEST_F(EAPartnerdaten, VatCountryAndIdFollowTheOneStopShopRules)
{
    struct Fall {
        const char* name;
        bool ossVerwenden, privat;
        const char* uid; // nullptr: no VAT-id record
        TDateTime datum;
        // Three results are checked together because they can move separately: in the "no private
        // rule" case the country changes to the customer's while the tax office stays at home.
        int32_t EAPartnerdaten::*hf;
        const char* uidErwartet;
        int32_t EAPartnerdaten::*nation;
    };
    // With the start date 1 July 2021, a document of 30 June 2021 is the last one before it. A
    // private customer then gets the home country, just as with the scheme switched off. The
    // customer's own number Q2X123 outranks the private rule. EUOSS moves the tax office even
    // without that rule, and MOSS does so with the scheme off and before the start date.
    const std::vector<Fall> faelle = {
        { "EU private customer from the start date", true, true, nullptr, datum(2024, 3, 5), &EAPartnerdaten::hfEU, "EUOSS", &EAPartnerdaten::eu },
        { "before the start date", true, true, nullptr, datum(2021, 6, 30), &EAPartnerdaten::hfHeim, "", &EAPartnerdaten::heim },
        { "OSS not in use", false, true, nullptr, datum(2024, 3, 5), &EAPartnerdaten::hfHeim, "", &EAPartnerdaten::heim },
        { "no private rule", true, false, nullptr, datum(2024, 3, 5), &EAPartnerdaten::hfHeim, "", &EAPartnerdaten::eu },
        { "customer with VAT id", true, true, "Q2X123", datum(2024, 3, 5), &EAPartnerdaten::hfHeim, "Q2X123", &EAPartnerdaten::eu },
        { "VAT id EUOSS", true, false, "EUOSS", datum(2024, 3, 5), &EAPartnerdaten::hfEU, "EUOSS", &EAPartnerdaten::eu },
        { "MOSS always moves", false, false, "MOSS", datum(2021, 1, 1), &EAPartnerdaten::hfEU, "MOSS", &EAPartnerdaten::eu },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        MandantDivEinstellung->SEUOSSVerwenden(f.ossVerwenden);
        MandantDivEinstellung->SEUOSSDate(datum(2021, 7, 1));
        MandantDivEinstellung2->SBuchungOhneUIDAlsPrivatGenerell(f.privat);
        // The same customer row is rewritten for each case, so the third argument also removes the
        // number of the case before.
        pdPartner(kundeKto, eu, f.uid);
        TEAOPHeaderEx doc;
        pdBeleg(doc, kundeKto, kaKundenkonto, f.datum);
        doc.InitLieferartUndUIDNummer();
        EXPECT_EQ(int32_t(doc.GetRec().fMwst_Hausf_ID), this->*f.hf);
        EXPECT_EQ(doc.GetRec().LUID_Nummer(), QString::fromLatin1(f.uidErwartet));
        EXPECT_EQ(int32_t(doc.GetRec().fMwst_Nation_ID), this->*f.nation);
        // The delivery type stays the same in all cases: pdPartner uses lkWarenlieferung by
        // default, and moving to another tax office does not change it.
        EXPECT_EQ(int32_t(doc.GetRec().fLieferart_ID), lieferartW);
    }
    // a vendor's VAT id never moves the document
    MandantDivEinstellung->SEUOSSVerwenden(true);
    // For a customer, the same MOSS number would move the document to the other tax office. The
    // vendor's document takes over number and country but stays with the home office.
    const int32_t lief = lieferant("33002");
    pdPartner(lief, eu, "MOSS");
    TEAOPHeaderEx doc;
    pdBeleg(doc, lief, kaLieferantenkonto, datum(2024, 3, 5));
    doc.InitLieferartUndUIDNummer();
    EXPECT_EQ(int32_t(doc.GetRec().fMwst_Hausf_ID), hfHeim);
    EXPECT_EQ(doc.GetRec().LUID_Nummer(), QStringLiteral("MOSS"));
    EXPECT_EQ(int32_t(doc.GetRec().fMwst_Nation_ID), eu);
}

TEST_F(EAPartnerdaten, NewVatCountryReclassifiesTheLines)
{
    // The customer gets another EU country while the document below still starts at home, so
    // taking over the partner's data really changes the VAT country.
    pdPartner(kundeKto, eu, nullptr);
    TEAOPHeaderEx doc;
    pdBeleg(doc, kundeKto, kaKundenkonto, datum(2024, 3, 5));
    doc.GetRec().fLieferart_ID = lieferartW;
    TEAOPBewegungEx& z = doc.AddBewegung();
    z.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
    z.GetRec().SBelegdatum(datum(2024, 3, 5));
    z.GetRec().fPreisPro = Currency(1);
    z.GetRec().fHauptkonto_ID = ustKonto;
    // The line starts as a home sale of 100.00 net at 20 percent, that is 120.00 gross.
    z.SetMwstProzent(Currency(20));
    z.SetNetto_Einzelpreis(ukC("100.00"));
    doc.InitLieferartUndUIDNummer();
    // If the country had not changed, the checks of the line would say nothing about
    // reclassifying, so the test stops here.
    ASSERT_EQ(int32_t(doc.GetRec().fMwst_Nation_ID), eu);
    EXPECT_EQ(z.GetMwstProzent(), Currency(0)) << "an EU sale is tax-free";
    // The net price is what is kept: at 0 percent the gross price falls from 120.00 to 100.00.
    EXPECT_EQ(z.GetBrutto_Einzelpreis(), ukC("100.00"));
}

TEST_F(EAPartnerdaten, BillingAndDeliveryAddressFromTheAccounts)
{
    const int32_t englisch = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("EN")); })->fID;
    const int32_t zb = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& z) {
        z.fCode = 88;
        z.fNettotage = 30;
        z.fSkontotage_1 = 10;
        z.fSkontoprozent_1 = ukC("2");
    })->fID;
    // Both addresses share second name, street and postcode. Only the first name and the town
    // differ, and these tell a billing address from a delivery address in the checks below.
    const auto adresseFuellen = [&](int32_t kontoID, const char* name, const char* ort) {
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, kontoID));
        TBaseAdresse a;
        // The customer's address comes first; the vendor's is used only when the account has no
        // customer.
        ASSERT_TRUE(OPLiesID(a, k.fKunde_Adresse_ID != 0 ? k.fKunde_Adresse_ID : k.fLieferant_Adresse_ID));
        a.SFirmenname_1(QString::fromLatin1(name));
        a.SFirmenname_2(QStringLiteral("Abteilung"));
        a.SStrasse(QStringLiteral("Hauptplatz 1"));
        a.SPlz(QStringLiteral("8010"));
        a.SOrt(QString::fromLatin1(ort));
        // The postal country differs on purpose from the VAT country eu set below. A takeover that
        // mixed up the two fields would show.
        a.fNation_ID = dritt;
        a.fSprache_ID = englisch;
        gebucht([&] { a.GetPB()->Update(); });
    };
    adresseFuellen(kundeKto, "Rechnung GmbH", "Graz");
    pdPartner(kundeKto, eu, nullptr);
    {
        TBaseKunde kd;
        kundeVon(kundeKto, kd);
        // The payment terms hang on the customer, not on the address, so this row needs its own
        // update. They give 30 days net and 2 percent discount within 10 days.
        kd.fZahlungsbed_ID = zb;
        gebucht([&] { kd.GetPB()->Update(); });
    }
    const int32_t liefer = kundeMitAdresse("20002");
    adresseFuellen(liefer, "Lager AG", "Linz");

    TEAOPHeaderEx doc;
    pdBeleg(doc, kundeKto, kaKundenkonto, datum(2024, 3, 5));
    // The flag is set beforehand so that finding it false proves that the customer document
    // cleared it.
    doc.GetRec().fWareneingangsbuch = true;
    doc.TransferKundendaten();
    // r refers to the header inside doc, so it also shows the changes made by the later delivery
    // address call.
    const TEAOPHeader& r = doc.GetRec();
    EXPECT_FALSE(r.fWareneingangsbuch);
    EXPECT_EQ(r.LR_Name_1(), QStringLiteral("Rechnung GmbH"));
    EXPECT_EQ(r.LR_Name_2(), QStringLiteral("Abteilung"));
    EXPECT_EQ(r.LR_Strasse(), QStringLiteral("Hauptplatz 1"));
    EXPECT_EQ(r.LR_Plz(), QStringLiteral("8010"));
    EXPECT_EQ(r.LR_Ort(), QStringLiteral("Graz"));
    EXPECT_EQ(int32_t(r.fR_Nation_ID), dritt);
    EXPECT_EQ(int32_t(r.fSprache_ID), englisch);
    EXPECT_EQ(int32_t(r.fNettoTage), 30);
    EXPECT_EQ(int32_t(r.fSkontoTage), 10);
    EXPECT_EQ(Currency(r.fSkontoProzent), ukC("2"));
    EXPECT_EQ(int32_t(r.fMwst_Nation_ID), eu) << "the VAT data follow";

    TBaseKonto lk;
    ASSERT_TRUE(OPLiesID(lk, liefer));
    // The delivery address comes from the account passed in; the document's own account and its
    // billing address are not touched.
    doc.TransferLKundendaten(&lk);
    EXPECT_EQ(r.LL_Name_1(), QStringLiteral("Lager AG"));
    EXPECT_EQ(r.LL_Ort(), QStringLiteral("Linz"));
    EXPECT_EQ(r.LL_Strasse(), QStringLiteral("Hauptplatz 1"));
    EXPECT_EQ(int32_t(r.fL_Nation_ID), dritt);
    EXPECT_EQ(r.LR_Name_1(), QStringLiteral("Rechnung GmbH")) << "the billing address stays";

    // a vendor document has no delivery address
    const int32_t lief = lieferant("33003");
    TEAOPHeaderEx ldoc;
    pdBeleg(ldoc, lief, kaLieferantenkonto, datum(2024, 3, 5));
    // The account is the one whose address was just copied successfully, so the empty name can
    // only come from the kind of document.
    ldoc.TransferLKundendaten(&lk);
    EXPECT_TRUE(ldoc.GetRec().LL_Name_1().isEmpty());
    // The flag cleared for the customer document above is set for a vendor.
    ldoc.TransferKundendaten();
    EXPECT_TRUE(ldoc.GetRec().fWareneingangsbuch);
}

TEST_F(EAPartnerdaten, NewDocumentTypeAndDateUpdateTheDocument)
{
    const int32_t zahlungArtBeiZahlung = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
        b.fCode = 71;
        b.SBezeichnung(QStringLiteral("EZ"));
        b.SSteuerUndEA_Nr(seaGemischt);
    })->fID;
    // The mode belongs to the firm's record and not to the document, so it is remembered and put
    // back after the loop.
    const bool modus = firmenStamm->fEinAus_Modus;
    struct Fall {
        const char* name;
        bool einAus;
        int32_t belegart; // 0: none
        TSteuerUndEAArt erwartet;
    };
    // The first two cases use the same document type and differ only in the firm's mode:
    // seaGemischt is taken over on a cash basis, while accrual turns it into seaNormal. Without a
    // type the result is seaBeiZahlung.
    const std::vector<Fall> faelle = {
        { "cash basis: the document type's", true, zahlungArtBeiZahlung, seaGemischt },
        { "accrual: normal", false, zahlungArtBeiZahlung, seaNormal },
        { "no document type", false, 0, seaBeiZahlung },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        firmenStamm->fEinAus_Modus = f.einAus;
        TEAOPHeaderEx doc;
        // The account is a vendor's on a customer document, so that the check in BelegartChanged
        // has something to remove. Each case gets its own account number: 33010, 33011, 33012.
        pdBeleg(doc, lieferant(f.einAus ? "33010" : f.belegart ? "33011" : "33012"), kaKundenkonto, datum(2024, 3, 5));
        doc.GetRec().fBelegart_ID = f.belegart;
        doc.GetRec().fAutoBezahlen = true;
        doc.BelegartChanged();
        EXPECT_EQ(doc.GetRec().LSteuerUndEA_Nr(), f.erwartet);
        // fAutoBezahlen was set to true above; it survives with a document type and is cleared
        // without one.
        EXPECT_EQ(bool(doc.GetRec().fAutoBezahlen), f.belegart != 0);
        // a vendor account on a customer document goes (only when there is a type to check)
        EXPECT_EQ(doc.GetRec().fKonto_ID == 0, f.belegart != 0);
    }
    firmenStamm->fEinAus_Modus = modus;

    TEAOPHeaderEx doc;
    pdBeleg(doc, kundeKto, kaKundenkonto, datum(2024, 3, 5));
    for (const TEAOPBewegungArt art : { oaRechnung, oaZahlung }) {
        TEAOPBewegungEx& z = doc.AddBewegung();
        z.GetRec().SEAOPBewegungArt_Nr(art);
        z.GetRec().fBuchungsjahr_ID = j2024;
        z.GetRec().SUVAEntrDatum(datum(2024, 3, 31));
    }
    // Setting the date in the record alone does not adjust the lines; BelegdatumChanged does that
    // afterwards and has to be called second.
    doc.GetRec().SDatum(datum(2025, 2, 1));
    doc.BelegdatumChanged();
    EXPECT_EQ(int32_t(doc.GetRec().fBuchungsjahr_ID), j2025);
    EXPECT_EQ(int32_t(doc.GetEAOPBewegungen()[0]->GetRec().fBuchungsjahr_ID), j2025);
    EXPECT_EQ(int32_t(doc.GetEAOPBewegungen()[1]->GetRec().fBuchungsjahr_ID), j2024) << "only invoice lines";
    // The two follow-ups reach different lines: the fiscal year changes only on the invoice line,
    // but the payment loses its UVAEntrDatum as well. A value up to NullDateTime means that no
    // date is set.
    for (TEAOPBewegungEx* z : doc.GetEAOPBewegungen())
        EXPECT_LE(z->GetRec().LUVAEntrDatum().Value(), NullDateTime);
}

TEST_F(EAPartnerdaten, CopyOfAnOfferBecomesANewInvoice)
{
    const int32_t angebotArt = belegart(3, "AN", opBildung);
    TEAOPHeaderEx original;
    pdBeleg(original, kundeKto, kaKundenkonto, datum(2024, 3, 5));
    original.GetRec().fBelegart_ID = angebotArt;
    original.GetRec().SNummer(QStringLiteral("AN-7"));
    // Processed and locked are the states that a copy must not inherit, so the original gets both
    // before it is saved.
    original.GetRec().fVerarbeitet = true;
    original.GetRec().fAenderbar = false;
    // The payment is there to be dropped: the original has two lines and the copy may keep only
    // the invoice line.
    for (const TEAOPBewegungArt art : { oaRechnung, oaZahlung }) {
        TEAOPBewegungEx& z = original.AddBewegung();
        z.GetRec().SEAOPBewegungArt_Nr(art);
        z.GetRec().SBelegdatum(datum(2024, 3, 5));
        z.GetRec().fPreisPro = Currency(1);
        z.GetRec().fHauptkonto_ID = art == oaRechnung ? erloes : bank;
        z.GetRec().SUVAEntrDatum(datum(2024, 3, 31));
        z.SetNetto_Einzelpreis(ukC("40.00"));
    }
    ASSERT_NO_THROW(original.Save());
    // The id is read only after saving and kept, because the comparisons at the end need it to
    // find the original again.
    const int32_t originalID = original.GetRec().fID;

    TEAOPHeader gespeichert;
    ASSERT_TRUE(OPLiesID(gespeichert, originalID));
    TEAOPHeaderEx kopie;
    kopie.Load(gespeichert);
    // Both lines must have been loaded first; otherwise the single line found after PrepareModel
    // would not prove that the payment was removed there.
    ASSERT_EQ(kopie.GetEAOPBewegungen().size(), 2u);
    kopie.PrepareModel();
    const TEAOPHeader& r = kopie.GetRec();
    // Header and line both have to be in mode remNew so that Save creates records of its own
    // instead of changing the offer.
    EXPECT_EQ(kopie.GetMode(), remNew);
    EXPECT_EQ(int32_t(r.fBelegart_ID), rechnungArt);
    // Only the placeholder stands here. The number is drawn on saving, so a copy that is given up
    // uses none.
    EXPECT_EQ(r.LNummer(), QStringLiteral("AUTO"));
    EXPECT_FALSE(r.fVerarbeitet);
    EXPECT_TRUE(r.fAenderbar);
    EXPECT_EQ(r.LDatum().ToDate(), QDate::currentDate());
    ASSERT_EQ(kopie.GetEAOPBewegungen().size(), 1u) << "only the invoice lines";
    TEAOPBewegungEx* z = kopie.GetEAOPBewegungen()[0];
    EXPECT_EQ(z->GetMode(), remNew);
    EXPECT_EQ(z->GetRec().LEAOPBewegungArt_Nr(), oaRechnung);
    EXPECT_LE(z->GetRec().LUVAEntrDatum().Value(), NullDateTime);

    // the copy is a document of its own; the original stays
    z->GetRec().SBelegdatum(r.LDatum());
    ASSERT_NO_THROW(kopie.Save());
    EXPECT_NE(int32_t(kopie.GetRec().fID), originalID);
    // The number carries the year of the copy's date, which is today, and not the 2024 of the
    // offer. A copy saved in 2025 would get 2202500001.
    EXPECT_EQ(kopie.GetRec().LNummer(), QStringLiteral("2%1").arg(QDate::currentDate().year()) + QStringLiteral("00001"))
        << "the first invoice number, given on save";
    // Two headers and three lines: the offer keeps its invoice and payment lines, and the copy
    // adds one.
    EXPECT_EQ(EAFixture::anzahl<TBaseEAOPHeader>(), 2);
    EXPECT_EQ(EAFixture::anzahl<TBaseEAOPBewegung>(), 3);
    TEAOPHeader wieder;
    // The offer is read again from the database, so number and document type are checked as stored
    // after the copy was saved.
    ASSERT_TRUE(OPLiesID(wieder, originalID));
    EXPECT_EQ(wieder.LNummer(), QStringLiteral("AN-7"));
    EXPECT_EQ(int32_t(wieder.fBelegart_ID), angebotArt);
}

} // namespace
