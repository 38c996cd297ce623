// The client template over a real client database: the row a new client starts with, the storage
// rules of its options, its relations to master records and enumeration entries, and the copy
// of the open client that follows every save.

#include "datamodel/services/SharedMandantKlVorbild.h"
#include "tests/MandantTestDb.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/PhoneUtils.h"

#include <gtest/gtest.h>

namespace {

// Runs the client template against a database that is new for each test. The tests edit the stored
// row through a view from vorbild() and save it with Update, while the global mandantVorbild holds
// a detached copy that is renewed by each successful save. Areas are created and removed by
// helpers to give the relations something to point at. The copy is freed in TearDown because it is
// global and would otherwise carry over.
class MandantVorbild : public ::testing::Test {
protected:
    void TearDown() override { FreeMandantVorbild(); }

    static std::unique_ptr<TMandantVorbildRec> vorbild()
    {
        // Each call gives an independent view of the one template row, and stores that row with
        // its defaults if there is none yet. Calling it again after an Update therefore checks
        // what was really saved.
        return TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
    }
    // The returned ID is what the template stores, while the code is the number a test recognises
    // the area by. The two need not be equal.
    static int32_t bereich(int code)
    {
        TBaseBereich b;
        b.Init();
        b.fCode = code;
        b.SBezeichnung(QStringLiteral("Bereich %1").arg(code));
        b.GetPB()->Insert();
        EXPECT_EQ(b.GetPB()->status(), 0);
        return b.fID;
    }
    static void bereichLoeschen(int32_t id)
    {
        TBaseBereich b;
        b.SetKeyID(id);
        // The record is read by its ID first, because Remove acts on the record that was read and
        // not on a bare key.
        b.GetPB()->Get(5);
        b.GetPB()->Remove();
    }

    qktest::MandantTestDb db;
};

TEST_F(MandantVorbild, TheFirstReadOfANewClientStoresTheTemplateWithItsDefaults)
{
    auto v = vorbild();
    EXPECT_EQ(v->LAdresseLetzteNr(), QStringLiteral("1"));
    EXPECT_EQ(v->LKundeLetzteKtonr(), QStringLiteral("200000"));
    EXPECT_EQ(v->LKundeLetzteEinmalKtonr(), QStringLiteral("270000"));
    EXPECT_EQ(v->LLieferantLetzteKtonr(), QStringLiteral("300000"));
    EXPECT_EQ(v->LLieferantLetzteEinmalKtonr(), QStringLiteral("370000"));
    EXPECT_EQ(v->LLieferantPreisliste(), 1);
    EXPECT_TRUE(v->LAdresseMassenaussendung());
    EXPECT_EQ(v->fGenData[238], 0) << "true is stored as 0";
    // The relations have no default entry. ID 0 means that none is named, as opposed to an
    // enumeration option, whose first entry has the base ID.
    for (int32_t id : {v->LAdresseNation_ID(), v->LAdresseAnrede_ID(), v->LKundeZahlungseingang_ID(),
                       v->LLieferantZahlungsausgang_ID(), v->LKundeAngebotsformular_ID(), v->LKundeZahlscheinformular_ID(),
                       v->LLieferantBestellformular_ID()})
        EXPECT_EQ(id, 0);

    // The values a new customer and a new vendor start with.
    TBaseKunde k;
    // A freshly initialised customer and vendor are the yardstick: the template must start with
    // the same values as their records, so a changed default on either side fails here.
    k.Init();
    TBaseLieferant l;
    l.Init();
    EXPECT_EQ(v->LKundeZahlart_ID(), int32_t(k.fZahlart_ID));
    // Enumeration IDs are the base of their enumeration plus the ordinal. An ID equal to the base
    // is thus ordinal 0, a real entry and not an empty option.
    EXPECT_EQ(v->LKundeZahlart_ID(), EIDTKUZahlart);
    EXPECT_EQ(v->LKundeLiefersperre_ID(), int32_t(k.fLiefersperre_ID));
    EXPECT_EQ(v->LKundeAusgabe_Rechnung_ID(), int32_t(k.fAusgabe_Rechnung_ID));
    EXPECT_EQ(v->LKundeAusgabe_Rechnung_ID(), EIDTDruckmedium);
    EXPECT_EQ(v->LLieferantZahlart_ID(), int32_t(l.fZahlart_ID));
    EXPECT_EQ(v->LLieferantZahlart_ID(), EIDTLIZahlart);
    EXPECT_EQ(v->LLieferantSpesenZuLasten_ID(), int32_t(l.fSpesen_Zu_Lasten_ID));
    EXPECT_EQ(v->LLieferantAusgabe_Bestellung_ID(), int32_t(l.fAusgabe_Bestellung_ID));
    EXPECT_EQ(v->LKundeEinziehungssperre(), bool(k.fEinziehungssperre));
    EXPECT_EQ(v->LLieferantEinkaufsperre(), bool(l.fEinkaufssperre));

    // Stored once, as the template row (kind 2, blank key), and read again afterwards.
    int8_t keyNo = 0;
    TKeyBuffer key {};
    EXPECT_TRUE(TMandanteinstellungen::GetEinstellungExists(keyNo, key, seVorbild, QString()));
    v->SKundeLetzteKtonr(QStringLiteral("200017"));
    v->GetPB()->Update();
    // A new view reads 200017 and not the default 200000, so the defaults are applied only when
    // the row is made and don't overwrite a stored one.
    EXPECT_EQ(vorbild()->LKundeLetzteKtonr(), QStringLiteral("200017"));
}

TEST_F(MandantVorbild, StorageRulesOfTheOptions)
{
    // No row is read or saved here. The record is used as a bare buffer, and the setters and
    // getters are checked against its bytes.
    TMandantVorbildRec v;
    // Mass mailing: inverted, so a row of an older build reads true.
    EXPECT_TRUE(v.LAdresseMassenaussendung());
    v.SAdresseMassenaussendung(false);
    // Stored the other way round: false is 1 and true is 0. A buffer of zeros therefore reads as
    // true.
    EXPECT_EQ(v.fGenData[238], 1);
    EXPECT_FALSE(v.LAdresseMassenaussendung());
    // The last address number of a row that never held one is empty, not twelve NULs.
    EXPECT_EQ(v.LAdresseLetzteNr(), QString());
    v.SAdresseLetzteNr(QStringLiteral("42"));
    // The number fills a fixed field of 12 bytes and is padded with blanks, here two digits and
    // ten blanks. The getter drops the padding again.
    EXPECT_EQ(QByteArray(v.fGenData + 197, 12), QByteArray("42          "));
    EXPECT_EQ(v.LAdresseLetzteNr(), QStringLiteral("42"));
    // One-character codes.
    v.SKundeABC_Kennzeichen(QString());
    // An empty code is written as a blank and not as a zero byte.
    EXPECT_EQ(v.fGenData[48], ' ');
    v.SLieferantABC_Kennzeichen(QStringLiteral("BC"));
    // The field has room for one character, so only the first of "BC" is kept.
    EXPECT_EQ(v.fGenData[91], 'B');
    EXPECT_EQ(v.LLieferantABC_Kennzeichen(), QStringLiteral("B"));
    // Options at their offsets (the odd ones after the one-byte price list).
    v.SLieferantBranche_ID(0x01020304);
    // Four-byte IDs lie in the buffer with the low byte first, so 0x01020304 becomes 04 03 02 01.
    // The explicit length compares just these four bytes.
    EXPECT_EQ(QByteArray(v.fGenData + 71, 4), QByteArray("\x04\x03\x02\x01", 4));
    v.SLieferantSpesenZuLasten_ID(7);
    EXPECT_EQ(v.fGenData[209], 7);
    v.SLieferantDruckanz_Bestellung(3);
    EXPECT_EQ(v.fGenData[128], 3);
    // This byte lies directly before the mass mailing flag at 238. It staying 0 shows that none of
    // the writes above ran into it.
    EXPECT_EQ(v.fGenData[237], 0) << "the unused byte stays 0";
}

TEST_F(MandantVorbild, EnumerationOptionsByOrdinalAndEntry)
{
    auto v = vorbild();
    v->SKundeZahlart_Nr(2);
    // The ordinal isn't stored as such: setting 2 writes the base plus 2, and the ordinal getter
    // takes the base off again.
    EXPECT_EQ(v->LKundeZahlart_ID(), 2 + EIDTKUZahlart);
    EXPECT_EQ(v->LKundeZahlart_Nr(), 2);
    v->SKundeAusgabe_Mahnung_Nr(1);
    // Each enumeration has its own base, so the same rule holds here with EIDTDruckmedium instead
    // of EIDTKUZahlart.
    EXPECT_EQ(v->LKundeAusgabe_Mahnung_ID(), 1 + EIDTDruckmedium);

    TDDEnum* e = v->LKundeZahlart();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(int32_t(e->d.Id), 2 + EIDTKUZahlart);
    EXPECT_EQ(e->GetOrdinal(), 2);
    // A null entry is stored as ID 0, and ID 0 reads back as null, so an option can be emptied
    // this way.
    v->SLieferantZahlart(nullptr);
    EXPECT_EQ(v->LLieferantZahlart_ID(), 0);
    EXPECT_EQ(v->LLieferantZahlart(), nullptr);
    // The setter takes the ID from the entry as it is. The entry comes from the customer's payment
    // methods, and its ID isn't converted to the vendor's base.
    v->SLieferantZahlart(e);
    EXPECT_EQ(v->LLieferantZahlart_ID(), 2 + EIDTKUZahlart);
    // An id that names no entry is an engine error.
    v->SKundeLiefersperre_ID(EIDTLiefersperre + 99);
    EXPECT_THROW(v->LKundeLiefersperre(), EMkError);
}

TEST_F(MandantVorbild, MasterRelationsAndTheCachedCopyFollowEverySave)
{
    const int32_t nord = bereich(1);
    const int32_t sued = bereich(2);
    // The copy is made before any edits, so that the later checks can only succeed if the save
    // itself renews it.
    CreateMandantVorbild();
    ASSERT_NE(mandantVorbild, nullptr);
    EXPECT_EQ(mandantVorbild->KundeBereich(), nullptr);
    EXPECT_TRUE(mandantVorbild->AdresseMassenaussendung());

    auto v = vorbild();
    EXPECT_EQ(v->LKundeBereich(), nullptr);
    TBaseBereich b;
    b.SetKeyID(sued);
    b.GetPB()->Get(5);
    // The setter takes a loaded record and the view stores its ID. The vendor side below sets the
    // ID directly, and both ways lead to the same kind of relation.
    v->SKundeBereich(&b);
    EXPECT_EQ(v->LKundeBereich_ID(), sued);
    v->SLieferantBereich_ID(nord);
    v->SKundeDruckanz_Rechnung(4);
    v->SAdresseMassenaussendung(false);
    EXPECT_EQ(mandantVorbild->KundeDruckanz_Rechnung(), 0) << "nothing changes before the save";
    // No NeuLaden follows this Update; a successful save reloads the global copy by itself.
    v->GetPB()->Update();
    ASSERT_EQ(v->GetPB()->status(), 0);

    ASSERT_NE(mandantVorbild->KundeBereich(), nullptr);
    EXPECT_EQ(int32_t(mandantVorbild->KundeBereich()->fID), sued);
    EXPECT_EQ(int32_t(mandantVorbild->KundeBereich()->fCode), 2);
    // The copy holds an area record of its own, so it doesn't depend on the view v or on what v
    // loads later.
    EXPECT_NE(mandantVorbild->KundeBereich(), v->LKundeBereich()) << "a detached copy";
    ASSERT_NE(mandantVorbild->LieferantBereich(), nullptr);
    EXPECT_EQ(int32_t(mandantVorbild->LieferantBereich()->fCode), 1);
    EXPECT_EQ(mandantVorbild->KundeDruckanz_Rechnung(), 4);
    EXPECT_FALSE(mandantVorbild->AdresseMassenaussendung());

    // A deleted area reads as none, in the view and in the reloaded copy.
    bereichLoeschen(sued);
    // The row still contains the ID of the removed area. The relation is looked up again on
    // access, and an ID without a record reads as null, unlike an unknown enumeration ID, which
    // throws.
    EXPECT_EQ(v->LKundeBereich(), nullptr);
    // Removing an area isn't a save of the template, so here the copy is reloaded by hand. The
    // vendor's area still exists and must survive the reload.
    mandantVorbild->NeuLaden();
    EXPECT_EQ(mandantVorbild->KundeBereich(), nullptr);
    ASSERT_NE(mandantVorbild->LieferantBereich(), nullptr);
}

TEST_F(MandantVorbild, TheCachedValuesArePublishedReadOnly)
{
    const int32_t nord = bereich(1);
    auto v = vorbild();
    v->SKundeBereich_ID(nord);
    v->SKundeZahlart_Nr(3);
    v->SLieferantABC_Kennzeichen(QStringLiteral("C"));
    v->GetPB()->Update();
    // Created after the save, so that the copy starts with the values set above.
    CreateMandantVorbild();
    // Looks up a published property by name and reads it through its getter. A missing name is
    // reported and returns an empty result, because a lambda with a return value can't use ASSERT.
    auto lies = [](const QString& name) {
        const TPropInfo* p = GetPublishedPropInfo(TMandantVorbild::StaticClass(), name);
        TPropData d;
        EXPECT_NE(p, nullptr) << name.toStdString();
        if (p) {
            // No setter means that the property can't be written through the published interface.
            // This is checked for each name that is read.
            EXPECT_EQ(p->SetProc, nullptr) << name.toStdString();
            p->GetProc(static_cast<TObject*>(mandantVorbild), *p, d);
        }
        return d;
    };
    auto* b = static_cast<TBaseBereich*>(lies(QStringLiteral("KundeBereich")).Obj.AsObject());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(int32_t(b->fID), nord);
    EXPECT_EQ(lies(QStringLiteral("LieferantBereich")).Obj.AsObject(), nullptr);
    EXPECT_EQ(lies(QStringLiteral("KundeZahlart_Nr")).Ord, 3);
    EXPECT_EQ(lies(QStringLiteral("KundeZahlart_ID")).Ord, 3 + EIDTKUZahlart);
    EXPECT_EQ(lies(QStringLiteral("LieferantABC_Kennzeichen")).Str, QStringLiteral("C"));
    EXPECT_EQ(lies(QStringLiteral("LieferantPreisliste")).Ord, 1);
    // The published value is the logical one: mass mailing is on and reads 1, although the row
    // stores 0 for it.
    EXPECT_EQ(lies(QStringLiteral("AdresseMassenaussendung")).Ord, 1);
    // The last numbers change with each number handed out, so they are read from the stored row
    // and have no published property on the copy.
    EXPECT_EQ(GetPublishedPropInfo(TMandantVorbild::StaticClass(), QStringLiteral("KundeLetzteKtonr")), nullptr)
        << "the last numbers are never cached";
}

TEST_F(MandantVorbild, AFailedSaveLeavesTheCachedCopy)
{
    CreateMandantVorbild();
    auto v = vorbild();
    // The row goes away under the view; its update fails.
    {
        TBaseMandanteinstellungen z;
        // The row is removed through a second object. The view v knows nothing of it and still
        // holds its buffer, so its next Update has no row to write to.
        z.SetKeyEinstellungGenKey(seVorbild, QString());
        z.GetPB()->Get(5);
        z.GetPB()->Remove();
    }
    v->SKundeDruckanz_Angebot(9);
    // The failure has to come back as a status that can be checked below, and not end the test
    // with an exception.
    v->GetPB()->InclStatusFilterAll();
    v->GetPB()->Update();
    EXPECT_NE(v->GetPB()->status(), 0);
    // The value 9 was only in the view. Since the save failed, the copy isn't reloaded and keeps
    // its 0.
    EXPECT_EQ(mandantVorbild->KundeDruckanz_Angebot(), 0);
}

// A template that names no area, terms or dunning kind of a side takes that side's record of the
// lowest code not marked deleted; what it names already stays, and a second run changes nothing.
TEST_F(MandantVorbild, ASideWithoutDefaultsTakesItsLowestCodeAndKeepsWhatItNames)
{
    // One helper serves areas, payment terms and dunning kinds, since their records share these
    // fields. The kunde flag decides the side; codes are counted per side, so customers and
    // vendors can both have a code 1.
    const auto anlegen = [](auto r, bool kunde, int code, bool geloescht) {
        r.Init();
        r.fFuer_Kunde = kunde;
        r.fCode = code;
        r.SBezeichnung(QStringLiteral("Nr %1").arg(code));
        r.fGeloescht = geloescht;
        r.GetPB()->Insert();
        EXPECT_EQ(r.GetPB()->status(), 0);
        return int32_t(r.fID);
    };
    // the vendors' area of code 1 is marked deleted, their terms come only with code 7
    const int32_t kuBereich2 = anlegen(TBaseBereich(), true, 2, false);
    // A second customer area with a higher code, so that taking the lowest code can be told apart
    // from taking just any record.
    anlegen(TBaseBereich(), true, 5, false);
    anlegen(TBaseBereich(), false, 1, true);
    const int32_t liBereich3 = anlegen(TBaseBereich(), false, 3, false);
    const int32_t kuZb1 = anlegen(TBaseZahlungsbedingung(), true, 1, false);
    const int32_t liZb7 = anlegen(TBaseZahlungsbedingung(), false, 7, false);
    const int32_t kuMa4 = anlegen(TBaseMahnart(), true, 4, false);
    // the vendors' payment kind is named already
    const int32_t liMa1 = anlegen(TBaseMahnart(), false, 1, false);
    const int32_t liMa9 = anlegen(TBaseMahnart(), false, 9, false);
    {
        auto v = vorbild();
        // Names the vendors' kind of code 9 although code 1 exists as well. If the fill-in looked
        // only for the lowest code, it would replace this with liMa1.
        v->SLieferantZahlungsausgang_ID(liMa9);
        v->GetPB()->Update();
    }
    CreateMandantVorbild();
    // Returns true when at least one missing default was filled in. Its transaction must be
    // finished by the time it returns, which the next line checks.
    EXPECT_TRUE(TMandantVorbildRec::SeitenvorgabenErgaenzen());
    EXPECT_FALSE(TransactionActive());
    auto v = vorbild();
    EXPECT_EQ(v->LKundeBereich_ID(), kuBereich2);
    // Code 1 is marked deleted and is passed over, so the vendors get code 3.
    EXPECT_EQ(v->LLieferantBereich_ID(), liBereich3);
    EXPECT_EQ(v->LKundeZahlungsbed_ID(), kuZb1);
    EXPECT_EQ(v->LLieferantZahlungsbed_ID(), liZb7);
    EXPECT_EQ(v->LKundeZahlungseingang_ID(), kuMa4);
    EXPECT_EQ(v->LLieferantZahlungsausgang_ID(), liMa9);
    // Makes sure that the two kinds have different IDs; otherwise the line above would hold
    // whichever of them was taken.
    EXPECT_NE(liMa9, liMa1);
    // the open client's copy follows, so the next new customer starts with them
    ASSERT_NE(mandantVorbild->KundeBereich(), nullptr);
    EXPECT_EQ(int32_t(mandantVorbild->KundeBereich()->fCode), 2);
    ASSERT_NE(mandantVorbild->LieferantZahlungsbed(), nullptr);
    EXPECT_EQ(int32_t(mandantVorbild->LieferantZahlungsbed()->fCode), 7);
    EXPECT_FALSE(TMandantVorbildRec::SeitenvorgabenErgaenzen()) << "nothing left to take";
}

TEST_F(MandantVorbild, NumbersAreHandedOutFromTheStoredRowInOneTransaction)
{
    using N = TMandantVorbildRec::TNummer;
    // The rule for the next number is passed in by the caller. It gets the last number as text and
    // returns the new one, for example "200000" becomes "200001"; NummerVergeben stores the result
    // and returns it.
    auto plusEins = [](const QString& letzte) { return QString::number(letzte.toLongLong() + 1); };
    // Without a template row there is no number, and no row is made for one.
    EXPECT_EQ(TMandantVorbildRec::LetzteNummer(N::Kunde), QString());
    EXPECT_FALSE(TMandantVorbildRec::LetzteNummerSpeichern(N::Kunde, QStringLiteral("5")));
    EXPECT_EQ(TMandantVorbildRec::NummerVergeben(N::Kunde, plusEins), QString());
    int8_t keyNo = 0;
    TKeyBuffer key {};
    EXPECT_FALSE(TMandanteinstellungen::GetEinstellungExists(keyNo, key, seVorbild, QString()));

    // Called only for its effect: it makes the template row with the default numbers from which
    // the series below continue.
    vorbild();
    EXPECT_EQ(TMandantVorbildRec::NummerVergeben(N::Kunde, plusEins), QStringLiteral("200001"));
    // The second call starts from 200001, so the first one had already stored its number and
    // wasn't working from an old copy.
    EXPECT_EQ(TMandantVorbildRec::NummerVergeben(N::Kunde, plusEins), QStringLiteral("200002"));
    EXPECT_EQ(TMandantVorbildRec::NummerVergeben(N::LieferantEinmal, plusEins), QStringLiteral("370001"));
    EXPECT_EQ(TMandantVorbildRec::NummerVergeben(N::Adresse, plusEins), QStringLiteral("2"));
    EXPECT_EQ(TransactionCount(), 0);
    auto v = vorbild();
    EXPECT_EQ(v->LKundeLetzteKtonr(), QStringLiteral("200002"));
    // Each kind has a field of its own. Handing out customer and one-time vendor numbers leaves
    // the one-time customers at 270000.
    EXPECT_EQ(v->LKundeLetzteEinmalKtonr(), QStringLiteral("270000"));
    EXPECT_EQ(v->LLieferantLetzteEinmalKtonr(), QStringLiteral("370001"));
    EXPECT_EQ(v->LAdresseLetzteNr(), QStringLiteral("2"));

    // A failure while making the next number stores nothing and leaves no transaction open.
    EXPECT_THROW(TMandantVorbildRec::NummerVergeben(N::Kunde, [](const QString&) -> QString { throw EConvertError(QStringLiteral("x")); }),
                 EConvertError);
    // The exception passes through to the caller, but the transaction is closed on the way. An
    // open one would also stay active for whatever runs next.
    EXPECT_EQ(TransactionCount(), 0);
    // Still the number from before the failure, so no number is lost or used up by it.
    EXPECT_EQ(TMandantVorbildRec::LetzteNummer(N::Kunde), QStringLiteral("200002"));
    // With a row present the number can also be set directly, without a rule for the next one, and
    // the result is true.
    EXPECT_TRUE(TMandantVorbildRec::LetzteNummerSpeichern(N::Lieferant, QStringLiteral("300100")));
    EXPECT_EQ(TMandantVorbildRec::LetzteNummer(N::Lieferant), QStringLiteral("300100"));
}

TEST(SharedMandantSysEinst, BaseValuesPrefixAndSpellingSwitches)
{
    CreateSharedMandantSysEinst();
    ASSERT_NE(sharedMandantSysEinst, nullptr);
    EXPECT_EQ(sharedMandantSysEinst->DruckvorschauBreite(), dvbMaxBreite);
    EXPECT_FALSE(sharedMandantSysEinst->Rechtschreibpruefung()) << "no proxy: no spelling check";
    // The dialling prefix is a global setting that SWaehlPraefix changes as well. It is remembered
    // here and put back below, so that other tests don't dial with "0".
    const QString vorher = GetCustomPrefix();
    sharedMandantSysEinst->SWaehlPraefix(QStringLiteral("0"));
    EXPECT_EQ(sharedMandantSysEinst->WaehlPraefix(), QStringLiteral("0"));
    EXPECT_EQ(GetCustomPrefix(), QStringLiteral("0"));
    SetCustomPrefix(vorher);
    // The hook is static and asked at each call, so the object already created answers differently
    // at once. It is cleared afterwards because it would outlive this test.
    TSharedMandantSysEinst::RechtschreibpruefungLesen = [] { return true; };
    EXPECT_TRUE(sharedMandantSysEinst->Rechtschreibpruefung());
    TSharedMandantSysEinst::RechtschreibpruefungLesen = nullptr;

    // The main program's subclass answers from its own settings.
    struct Programm : TSharedMandantSysEinst {
        TDruckVorschauBreite DruckvorschauBreite() const override { return dvbBenutzerdefiniert; }
    };
    // Replaces the instance from the start of the test and takes over ownership of the new one.
    // Callers keep using the same global pointer and get the subclass's answers.
    CreateSharedMandantSysEinst(std::make_unique<Programm>());
    EXPECT_EQ(sharedMandantSysEinst->DruckvorschauBreite(), dvbBenutzerdefiniert);
    FreeSharedMandantSysEinst();
    EXPECT_EQ(sharedMandantSysEinst, nullptr);
}

} // namespace
