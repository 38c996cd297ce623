// Contact kinds and the contact snapshot over a real client database: what a contact person
// lacks comes from his address, the homepage only from there.

#include "datamodel/records/DMandantKlKontaktart.h"

#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/tests/MandantFixture.h"

namespace {

class KontaktartTest : public MandantFixture {
protected:
    // The nations are declared before the address because members are initialised in this order
    // and the address takes its nation from at->fID.
    std::unique_ptr<TBaseNation> at = nation(QStringLiteral("AT"));
    std::unique_ptr<TBaseNation> de = nation(QStringLiteral("DE"));
    // The texts differ from one another, telephone ending in 111 and fax in 112 for instance, so a
    // getter that falls back to the wrong field is noticed.
    std::unique_ptr<TBaseAdresse> adresse = qktest::MandantTestDb::Insert<TBaseAdresse>([this](TBaseAdresse& a) {
        a.SNummer(QStringLiteral("1"));
        a.SFirmenname_1(QStringLiteral("Huber GmbH"));
        a.STelefon_1(QStringLiteral("+43 1 111"));
        a.SFax(QStringLiteral("+43 1 112"));
        a.SE_Mail(QStringLiteral("office@huber.at"));
        a.SStrasse(QStringLiteral("Ring 1"));
        a.SPlz(QStringLiteral("1010"));
        a.SOrt(QStringLiteral("Wien"));
        a.fNation_ID = at->fID;
        a.SPostfach(QStringLiteral("PF 9"));
        a.SPLZ_Postfach(QStringLiteral("1011"));
        a.SOrt_Postfach(QStringLiteral("Wien-Post"));
        a.fNationID_Postfach = at->fID;
        a.SHomepage(QStringLiteral("www.huber.at"));
    });

    static std::unique_ptr<TBaseNation> nation(const QString& code)
    {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
            n.SCode(code);
            n.SISO_Code(code);
        });
    }
    int codes = 0;
    template <class Fill>
    std::unique_ptr<TAnsprechpartner> person(int32_t adresseID, Fill fill)
    {
        return qktest::MandantTestDb::Insert<TAnsprechpartner>([&](TAnsprechpartner& p) {
            p.fAdresse_ID = adresseID;
            // Contact codes are unique per address and department.
            p.fCode = ++codes;
            p.SNachname(QStringLiteral("Maier"));
            // Runs after the defaults and before the insert, so a test can replace them, as
            // AKindListsItsContactPersons does with the last name.
            fill(p);
        });
    }
};

// The contact is given just its names, so everything else the snapshot answers must come from the
// address behind fAdresse_ID. A field left unset counts as lacking, be it a text or a nation ID.
TEST_F(KontaktartTest, WhatThePersonLacksComesFromTheAddress)
{
    auto p = person(adresse->fID, [](TAnsprechpartner& r) { r.SVorname(QStringLiteral("Eva")); });
    const TAPKontakt k(*p);
    EXPECT_EQ(k.Vorname(), QStringLiteral("Eva"));
    EXPECT_EQ(k.Nachname(), QStringLiteral("Maier"));
    EXPECT_EQ(k.Telefon(), QStringLiteral("+43 1 111"));
    EXPECT_EQ(k.Fax(), QStringLiteral("+43 1 112"));
    EXPECT_EQ(k.E_Mail(), QStringLiteral("office@huber.at"));
    EXPECT_EQ(k.Strasse(), QStringLiteral("Ring 1"));
    EXPECT_EQ(k.PLZ(), QStringLiteral("1010"));
    EXPECT_EQ(k.Ort(), QStringLiteral("Wien"));
    EXPECT_EQ(k.Postfach(), QStringLiteral("PF 9"));
    EXPECT_EQ(k.PLZ_Postfach(), QStringLiteral("1011"));
    EXPECT_EQ(k.Ort_Postfach(), QStringLiteral("Wien-Post"));
    // Nation returns a record or nullptr, so the pointer is asserted before it is read. The unary
    // plus turns the ID field into a plain number for the comparison.
    ASSERT_NE(k.Nation(), nullptr);
    EXPECT_EQ(+k.Nation()->fID, +at->fID);
    ASSERT_NE(k.Nation_Postfach(), nullptr);
    EXPECT_EQ(+k.Nation_Postfach()->fID, +at->fID);
    EXPECT_EQ(k.Homepage(), QStringLiteral("www.huber.at"));
    // Private and mobile numbers are the person's alone.
    EXPECT_EQ(k.Telefon_privat(), QString());
    EXPECT_EQ(k.Telefon_mobil(), QString());
}

// The contact's telephone +49 2 must win over the address's +43 1 111, and likewise for the other
// fields both have. The homepage is the exception and stays that of the address.
TEST_F(KontaktartTest, ThePersonsOwnDataComeFirstButNotForTheHomepage)
{
    auto p = person(adresse->fID, [this](TAnsprechpartner& r) {
        r.STelefon(QStringLiteral("+49 2"));
        r.STelefon_mobil(QStringLiteral("+49 3"));
        r.SFax(QStringLiteral("+49 4"));
        r.SE_Mail(QStringLiteral("eva@maier.de"));
        r.SStrasse(QStringLiteral("Weg 2"));
        r.SPLZ(QStringLiteral("80331"));
        r.SOrt(QStringLiteral("München"));
        r.fNation_ID = de->fID;
        r.SPostfach(QStringLiteral("PF 1"));
        r.fNationID_Postfach = de->fID;
        r.fMassenaussendung = true;
    });
    const TAPKontakt k(*p);
    EXPECT_EQ(k.Telefon(), QStringLiteral("+49 2"));
    EXPECT_EQ(k.Telefon_mobil(), QStringLiteral("+49 3"));
    EXPECT_EQ(k.Fax(), QStringLiteral("+49 4"));
    EXPECT_EQ(k.E_Mail(), QStringLiteral("eva@maier.de"));
    EXPECT_EQ(k.Strasse(), QStringLiteral("Weg 2"));
    EXPECT_EQ(k.PLZ(), QStringLiteral("80331"));
    EXPECT_EQ(k.Ort(), QStringLiteral("München"));
    EXPECT_EQ(+k.Nation()->fID, +de->fID);
    EXPECT_EQ(k.Postfach(), QStringLiteral("PF 1"));
    // Each value falls back on its own: the post-box town is still the address's.
    EXPECT_EQ(k.Ort_Postfach(), QStringLiteral("Wien-Post"));
    EXPECT_EQ(+k.Nation_Postfach()->fID, +de->fID);
    EXPECT_TRUE(k.Massenaussendung());
    EXPECT_EQ(k.Homepage(), QStringLiteral("www.huber.at"));
}

// Address ID 0 leaves nothing to fall back on. The snapshot must still be built, with empty
// strings for missing texts and nullptr for the nation, and keep the contact's own town.
TEST_F(KontaktartTest, WithoutAddressOnlyThePersonsOwnValuesRemain)
{
    auto p = person(0, [](TAnsprechpartner& r) { r.SOrt(QStringLiteral("Graz")); });
    const TAPKontakt k(*p);
    EXPECT_EQ(k.Ort(), QStringLiteral("Graz"));
    EXPECT_EQ(k.Telefon(), QString());
    EXPECT_EQ(k.E_Mail(), QString());
    EXPECT_EQ(k.Strasse(), QString());
    EXPECT_EQ(k.Nation(), nullptr);
    EXPECT_EQ(k.Homepage(), QString());
}

TEST_F(KontaktartTest, AKindListsItsContactPersons)
{
    auto art = qktest::MandantTestDb::Insert<TKontaktart>([](TKontaktart& a) { a.SCode(QStringLiteral("GF")); });
    // An empty relation answers nullptr, and once contacts are saved the same object must look
    // again instead of keeping that answer.
    EXPECT_EQ(art->LKontakte(), nullptr);
    auto p = person(adresse->fID, [&](TAnsprechpartner& r) { r.fKontaktart_ID = art->fID; });
    // Same address but no kind: this contact must not turn up in the list.
    person(adresse->fID, [](TAnsprechpartner& r) { r.SNachname(QStringLiteral("Ohne Art")); });
    TAnsprechpartner* k = art->LKontakte();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(+k->fID, +p->fID);
    // Status 9 is expected, since Next runs past the one contact of the kind.
    k->GetPB()->SetStatusFilter({9});
    k->GetPB()->Next();
    EXPECT_EQ(k->GetPB()->status(), 9);
}

} // namespace
