// The look-up lists of the client's tables as the program's start registers them: every table
// once, also after a second client, and the code tables of both sides on the side of the record
// the look-up starts from.

#include "AdressenFenster.h"

#include "app/addresses/FAdresseB.h"
#include "app/addresses/LookUpRegistrierung.h"
#include "app/masterdata/FBereich.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/vat/forms/FFinanzamt.h"
#include "app/vat/forms/FHausfinanzamt.h"
#include "app/vat/forms/FUVAB.h"

#include "base/dialogs/LookUpBrowser.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlUVAKopf.h"

#include <cstring>
#include <functional>

namespace {

using LookUp = adrtest::AdressenFenster;

// The lengths are compared first, so memcmp runs only over bytes that both keys count as used;
// whatever lies behind len has no influence.
bool gleich(const TKeyBuffer& a, const TKeyBuffer& b) { return a.len == b.len && std::memcmp(a.key, b.key, a.len) == 0; }

// Each look-up is checked by the class of the browse it creates: qobject_cast yields null for a
// missing browse as well as for one of another class, so one check covers both. The unique_ptr
// deletes each browse at the end of its pass.
TEST_F(LookUp, EachTableHasItsListAlsoAfterASecondClient)
{
    // The number only labels a failure; the second pass registers again on top of the first
    // registration, and the same lists must still open.
    for (int mandant : {1, 2}) {
        SCOPED_TRACE(mandant);
        RegistriereFibuLookupBrowser();
        TTable* kunde = TBaseKunde::StaticClass()->GetTable();
        TTable* sachkonto = TBaseSachkonto::StaticClass()->GetTable();
        std::unique_ptr<TFormCustomBrowse> k(CreateLookUpBrowser(kunde, kunde, kunde->GetFieldByName(QStringLiteral("Ktonr"))));
        EXPECT_NE(qobject_cast<TfmKundeB*>(k.get()), nullptr);
        std::unique_ptr<TFormCustomBrowse> s(CreateLookUpBrowser(sachkonto, kunde, nullptr));
        EXPECT_NE(qobject_cast<TfmSachkontoB*>(s.get()), nullptr);
        TTable* uva = TBaseUVA::StaticClass()->GetTable();
        std::unique_ptr<TFormCustomBrowse> u(CreateLookUpBrowser(uva, uva, nullptr));
        EXPECT_NE(qobject_cast<TfmUVAB*>(u.get()), nullptr) << "the VAT returns open their overview";
        // The tax tables open their lists of the VAT windows.
        const struct {
            TTable* tabelle;
            // The lambdas return the cast pointer, which becomes the bool: null, for a wrong class
            // or no browse, counts as false.
            std::function<bool(TFormCustomBrowse*)> passt;
        } steuer[] = {
            {TBaseFinanzamt::StaticClass()->GetTable(), [](TFormCustomBrowse* b) { return qobject_cast<TfmFinanzamtB*>(b); }},
            {TBaseHausfinanzamt::StaticClass()->GetTable(), [](TFormCustomBrowse* b) { return qobject_cast<TfmHausfinanzamtB*>(b); }},
            {TBaseMwstProzent::StaticClass()->GetTable(), [](TFormCustomBrowse* b) { return qobject_cast<TfmMwstProzentB*>(b); }},
        };
        for (const auto& t : steuer) {
            SCOPED_TRACE(t.tabelle->fName.toStdString());
            std::unique_ptr<TFormCustomBrowse> b(CreateLookUpBrowser(t.tabelle, kunde, nullptr));
            EXPECT_TRUE(t.passt(b.get()));
        }
    }
    // A table without a list of its own gets none.
    TTable* kontosuche = TBaseKontosuche::StaticClass()->GetTable();
    EXPECT_EQ(CreateLookUpBrowser(kontosuche, kontosuche, nullptr), nullptr);
}

// The start table decides the side twice, in the browse that opens and in the key made from the
// typed text; both are held against the same expected side.
TEST_F(LookUp, ABusinessAreaIsLookedUpOnTheSideOfTheRecordTheLookUpStartsFrom)
{
    RegistriereFibuLookupBrowser();
    TTable* bereich = TBaseBereich::StaticClass()->GetTable();
    TField* code = bereich->GetFieldByName(QStringLiteral("Code"));
    struct Fall {
        TTable* von;
        const char* text;
        // True only for the customer table; the vendor and the address table both expect false.
        bool kundenseite;
        int code;
    };
    // Text without a number still gives a key, with code 0: "x" from the customer table must equal
    // the key for (true, 0).
    const Fall faelle[] = {
        {TBaseKunde::StaticClass()->GetTable(), "7", true, 7},
        {TBaseLieferant::StaticClass()->GetTable(), "7", false, 7},
        {TBaseAdresse::StaticClass()->GetTable(), "12", false, 12},
        {TBaseKunde::StaticClass()->GetTable(), "x", true, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.text) + (f.kundenseite ? " customer" : " vendor"));
        std::unique_ptr<TFormCustomBrowse> b(CreateLookUpBrowser(bereich, f.von, code));
        auto* kuli = dynamic_cast<TFormBaseKuLiB*>(b.get());
        // Stops the test here, as the next line dereferences the pointer.
        ASSERT_NE(kuli, nullptr);
        EXPECT_EQ(kuli->fuerKunde(), f.kundenseite);
        // Starts at -1 while erwartetNo starts at 0, so a key number that neither call wrote fails
        // the comparison.
        int8_t keyNo = -1;
        TKeyBuffer key {};
        EXPECT_TRUE(MakeLookUpKey(bereich, f.von, code, QString::fromLatin1(f.text), keyNo, key));
        int8_t erwartetNo = 0;
        TKeyBuffer erwartet {};
        // The expected key is built straight from side and code, without start table or text: "12"
        // from the address table must match (false, 12).
        TBaseBereich::MakeKeyCode(erwartetNo, erwartet, f.kundenseite, f.code);
        EXPECT_EQ(keyNo, erwartetNo);
        EXPECT_TRUE(gleich(key, erwartet));
    }
}

} // namespace
