/*
 * Finds or creates the return of a tax office for a month and presents its currencies and amounts
 * in several views. The factories make sure each month of a business year has a row, then pick the
 * one to work on. Whether the return is switched to the secondary currency decides which currency
 * and which stored amount count as primary or alternative. Amounts live in field groups of the
 * record and pass through TbetragRec for reading and writing. Some getters hand out pointers to
 * objects the return owns, which later calls or CleanUp replace. The property tables at the end
 * expose the same getters and setters by name.
 */
#include "datamodel/records/DMandantKlUVAKopf.h"

#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

namespace {

// The two nines are unrelated: uvaDateiende is a status that comes back, uvaGroesserGleich is an
// operation handed to Get.
constexpr int16_t uvaNichtGefunden = 4;
constexpr int16_t uvaDateiende = 9;
constexpr int16_t uvaGroesserGleich = 9;

// Year and month as one number, March 2024 as 202403, so comparing two periods as integers
// compares them in time.
int32_t UVAPeriodeVon(TDateTime datum)
{
    int y = 0, m = 0, d = 0;
    datum.DecodeDate(y, m, d);
    return y * 100 + m;
}

// Plain counting would run into month 13, so December moves to January of the next year: 202412
// gives 202501, while 202403 gives 202404.
int32_t UVANaechstePeriode(int32_t periode) { return periode % 100 >= 12 ? (periode / 100 + 1) * 100 + 1 : periode + 1; }

// The return (office, period) into rec; false when there is none.
bool UVALese(TBaseUVA& rec, int32_t hfaID, int32_t periode)
{
    // The office and period together form the key. Not found is named in the filter because it is
    // an expected outcome here, told to the caller through the status.
    rec.SetKeyPeriode(hfaID, periode);
    rec.GetPB()->SetStatusFilter({uvaNichtGefunden});
    rec.GetPB()->Curr();
    return rec.GetPB()->status() == 0;
}

} // namespace

// Constructor and destructor are defined here, where the includes make the record types held by
// unique_ptr complete.
TUVA::TUVA() = default;
TUVA::~TUVA() = default;

// The day within the month plays no part: 1 March and 31 March lead to the same return. The caller
// owns the result and must expect null for a month without a return; nothing is created here.
std::unique_ptr<TUVA> TUVA::CreateUVAByDate(TBaseHausfinanzamt* Hausfinanzamt, TDateTime EntrDatum)
{
    Assert(Hausfinanzamt != nullptr, QStringLiteral("TUVA.CreateUVAByDate"));
    auto uva = std::make_unique<TUVA>();
    if (!UVALese(*uva, Hausfinanzamt->fID, UVAPeriodeVon(EntrDatum)))
        return nullptr;
    return uva;
}

std::unique_ptr<TUVA> TUVA::CreateUngedruckteUVA(TBaseBuchungsjahr* Buchungsjahr, TBaseHausfinanzamt* Hausfinanzamt,
                                                 int32_t UVAPeriode)
{
    return IntCreateUngedruckteUVA(Buchungsjahr, Hausfinanzamt, false, UVAPeriode);
}

std::unique_ptr<TUVA> TUVA::CreateUngedruckteZM(TBaseBuchungsjahr* Buchungsjahr, TBaseHausfinanzamt* Hausfinanzamt,
                                                int32_t UVAPeriode)
{
    return IntCreateUngedruckteUVA(Buchungsjahr, Hausfinanzamt, true, UVAPeriode);
}

// Works in two steps: first the missing months of the business year are inserted, then an
// unprinted return is looked for. The order matters, since the search relies on the rows being
// there. The caller owns the result, which can be null.
std::unique_ptr<TUVA> TUVA::IntCreateUngedruckteUVA(TBaseBuchungsjahr* Buchungsjahr, TBaseHausfinanzamt* Hausfinanzamt,
                                                    bool ZM, int32_t UVAPeriode)
{
    const int32_t hfa = Hausfinanzamt->fID;
    const int32_t a = UVAPeriodeVon(Buchungsjahr->LVon_Datum());
    const int32_t b = UVAPeriodeVon(Buchungsjahr->LBis_Datum());
    // The months of the year are written together or not at all.
    RunInTransaction([&] {
        TBaseUVA probe;
        // A business year may cross the calendar year: from 202307 to 202406 the loop visits
        // twelve months, going from 202312 to 202401.
        for (int32_t m = a; m <= b; m = UVANaechstePeriode(m)) {
            // A month that already has a return keeps it with its printed marks, so calling this
            // again adds only what is missing.
            if (UVALese(probe, hfa, m))
                continue;
            TUVA neu;
            neu.Init();
            neu.fHausfinanzamt_ID = hfa;
            neu.fMwst_Periode = m;
            neu.fGedruckt = false;
            neu.fBerichtigung = false;
            neu.fZM_Gedruckt = false;
            neu.GetPB()->Insert();
        }
    });
    // Period 0 means no wish, and the search starts at the first month of the year.
    const int32_t s = UVAPeriode != 0 ? UVAPeriode : a;
    auto uva = std::make_unique<TUVA>();
    // Reading on in key order can leave the year or reach the next office, so each row found has
    // to pass this test before it is used.
    auto imJahr = [&] { return uva->fHausfinanzamt_ID == hfa && uva->fMwst_Periode >= a && uva->fMwst_Periode <= b; };
    // For the ZM only the month s itself is considered; there is no moving on to a later month.
    // Within the year, one whose ZM is already printed gives null.
    if (ZM) {
        // A month that does not exist is no return to work on.
        if (!UVALese(*uva, hfa, s) || (imJahr() && uva->fZM_Gedruckt))
            return nullptr;
        return uva;
    }
    // Positions on the first return at or after s and then walks forward. End of file is let
    // through as well, because the walk may run past the last row.
    uva->SetKeyPeriode(hfa, s);
    uva->GetPB()->SetStatusFilter({uvaNichtGefunden, uvaDateiende});
    uva->GetPB()->Get(uvaGroesserGleich);
    // Skips printed months: starting at 202403 with March to May printed, it stops at 202406.
    while (uva->GetPB()->status() == 0 && imJahr() && uva->fGedruckt)
        uva->GetPB()->Next();
    if (uva->GetPB()->status() == 0 && imJahr())
        return uva;
    // With every month from s on printed, the last month of the year is returned even though it is
    // printed, so callers must check fGedruckt before treating the result as open.
    if (!UVALese(*uva, hfa, b))
        return nullptr;
    return uva;
}

// The office's ID is kept as a whole amount in a currency field. Dividing the raw value by the
// scale brings it back: an amount of 17 gives ID 17, and 0 means no office.
TFinanzamt* TUVA::LUebertragung_Finanzamt()
{
    const int32_t id = int32_t(Currency(fUebertragung_Betrag).Raw() / Currency::Scale);
    if (id == 0)
        return nullptr;
    // The office read last is kept and read again only when the ID differs. The pointer belongs to
    // this return and ends with the next change of office or with CleanUp.
    if (!FUebertragungFinanzamt || FUebertragungFinanzamt->fID != id) {
        FUebertragungFinanzamt = std::make_unique<TFinanzamt>();
        FUebertragungFinanzamt->SetKeyID(id);
        FUebertragungFinanzamt->GetPB()->SetStatusFilter({uvaNichtGefunden});
        FUebertragungFinanzamt->GetPB()->Curr();
        if (FUebertragungFinanzamt->GetPB()->status() != 0) {
            // A failed read must not stay in the cache, or the next call would hand out an empty
            // office under the wanted ID.
            FUebertragungFinanzamt.reset();
            return nullptr;
        }
    }
    return FUebertragungFinanzamt.get();
}

// The counterpart of the getter: the ID is written as whole units, without decimals. The cached
// office is left alone, as the getter notices the new ID itself.
void TUVA::SUebertragung_Finanzamt(TBaseFinanzamt* value) { fUebertragung_Betrag = Currency(value ? int(value->fID) : 0); }

bool TUVA::LWaehrung_Auto_Umstellung()
{
    // A return without a currency counts as one in an EU currency, so the switch mode still
    // decides.
    const bool euWaehrung = fWaehrung_1_ID == 0 || WehForBetragRec(fWaehrung_1_ID)->fEU_Waehrung;
    if (!euWaehrung || fWaehrung_Auto_ID == -1)
        return false;
    const TAutoEuro a = LWaehrung_Auto_Nr();
    // aeJetzt switches unconditionally; aeAutomatisch follows the client's setting and means no
    // switch while mandantInland is not set. Any other mode keeps the return's own currency.
    return a == aeJetzt || (a == aeAutomatisch && mandantInland && mandantInland->automatischTauscht());
}

// The return's own currency (kept by the record); none without one.
const TWaehrungDaten* TUVA::EigeneWaehrung()
{
    if (fWaehrung_1_ID == 0)
        return nullptr;
    // Every call builds a new copy and frees the former one, so a pointer from an earlier call
    // must not be kept across a further call of LWaehrung or LWaehrung_Alternativ.
    FEigeneWaehrung = std::make_unique<TWaehrungDaten>(WehForBetragRec(fWaehrung_1_ID)->Daten());
    return FEigeneWaehrung.get();
}

// Forms a pair with LWaehrung_Alternativ: when switched, this one gives the secondary currency and
// the other the return's own; otherwise the roles are reversed. Both may give null.
const TWaehrungDaten* TUVA::LWaehrung()
{
    if (LWaehrung_Auto_Umstellung())
        return mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    return EigeneWaehrung();
}

const TWaehrungDaten* TUVA::LWaehrung_Alternativ()
{
    if (LWaehrung_Auto_Umstellung())
        return EigeneWaehrung();
    return mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
}

namespace {
// Leads from currency data to the currency record; missing data and data with ID 0 both end in
// null instead of a lookup.
TWaehrung* UVAWaehrungRec(const TWaehrungDaten* w) { return w && w->ID != 0 ? WehForBetragRec(w->ID) : nullptr; }
} // namespace

TWaehrung* TUVA::LWaehrungRec() { return UVAWaehrungRec(LWaehrung()); }
TWaehrung* TUVA::LWaehrung_AlternativRec() { return UVAWaehrungRec(LWaehrung_Alternativ()); }
TWaehrung* TUVA::LWaehrung_InlandRec() { return UVAWaehrungRec(mandantInland ? mandantInland->Waehrung_Inland() : nullptr); }
TWaehrung* TUVA::LWaehrung_Inland_AlternativRec()
{
    return UVAWaehrungRec(mandantInland ? mandantInland->Waehrung_Alternativ() : nullptr);
}

THausfinanzamt* TUVA::LHausfinanzamt() { return RecToOne<THausfinanzamt>(this, rUVAHausfinanzamt, fHausfinanzamt_ID, true); }
TJournalHeader* TUVA::LVst_Umb_Journal_Header()
{
    return RecToOne<TJournalHeader>(this, rUVAVst_Umb_Journal_Header, fVst_Umb_JouHead_ID, true);
}
TJournalHeader* TUVA::LUst_Umb_Journal_Header()
{
    return RecToOne<TJournalHeader>(this, rUVAUst_Umb_Journal_Header, fUst_Umb_JouHead_ID, true);
}
TJournalHeader* TUVA::LKammer_Umb_Journal_Header()
{
    return RecToOne<TJournalHeader>(this, rUVAKammer_Umb_Journal_Header, fKam_Umb_JouHead_ID, true);
}
TBank* TUVA::LRuechzahlung_Bank() { return RecToOne<TBank>(this, rUVARuechzahlung_Bank, fRuechzahlung_Bank_ID, true); }
TWaehrung* TUVA::LWaehrung_1() { return RecToOne<TWaehrung>(this, rUVAWaehrung_1, fWaehrung_1_ID, true); }

namespace {
// The field and the relation slot of mark n (1 to 8) of a return.
int32_t& UVAKennzFeld(TUVA& u, int n)
{
    // Maps the mark's number to its field, so that getter and setter share one list. Numbers start
    // at 1 and the array at 0, hence n - 1. The reference points into u and can be assigned
    // through.
    int32_t* felder[] = {&u.fSelbstbemKennz1_ID, &u.fSelbstbemKennz2_ID, &u.fSelbstbemKennz3_ID, &u.fSelbstbemKennz4_ID,
                         &u.fSelbstbemKennz5_ID, &u.fSelbstbemKennz6_ID, &u.fSelbstbemKennz7_ID, &u.fSelbstbemKennz8_ID};
    Assert(n >= 1 && n <= 8, QStringLiteral("TUVA.SelbstbemKennz %1").arg(n));
    return *felder[n - 1];
}
const int& UVAKennzSlot(int n)
{
    // Must list the relations in the same order as the fields in UVAKennzFeld, otherwise a mark
    // would be looked up through another mark's relation. The references stay valid after the
    // return, as the array only holds addresses of variables that live outside it.
    const int* plaetze[] = {&rUVASelbstbemKennz1, &rUVASelbstbemKennz2, &rUVASelbstbemKennz3, &rUVASelbstbemKennz4,
                          &rUVASelbstbemKennz5, &rUVASelbstbemKennz6, &rUVASelbstbemKennz7, &rUVASelbstbemKennz8};
    return *plaetze[n - 1];
}
} // namespace

TSelbstbemkennzeichen* TUVA::LSelbstbemKennz(int n)
{
    return RecToOne<TSelbstbemkennzeichen>(this, UVAKennzSlot(n), UVAKennzFeld(*this, n), true);
}

void TUVA::SSelbstbemKennz(int n, TBaseSelbstbemkennzeichen* value) { UVAKennzFeld(*this, n) = value ? value->fID : 0; }

void TUVA::SWaehrung(const TWaehrungDaten* w)
{
    fWaehrung_1_ID = w ? w->ID : 0;
    // Automatic switching is meant for EU currencies, so any other currency turns it off. Without
    // a currency the mode stays as it was.
    if (w && !w->EU_Waehrung)
        SWaehrung_Auto_Nr(aeNicht);
}

// Reads the amount group afresh and picks one of its stored amounts; nothing is converted here.
// Primaer and Alternativ depend on the return's own switch, the two inland views on the client's
// swap of primary and secondary currency. A switched return thus shows the euro amount as Primaer
// and the F amount as Alternativ.
Currency TUVA::LBetragSicht(const QString& gruppe, TUVABetragSicht sicht)
{
    TbetragRec b;
    b.ReadFromRecord(*this, QStringLiteral("Waehrung"), gruppe);
    const bool umgestellt = LWaehrung_Auto_Umstellung();
    const bool getauscht = mandantInland && mandantInland->Prim_Sek_tauschen();
    switch (sicht) {
    case TUVABetragSicht::Primaer:
        return umgestellt ? b.InternBetragEuro() : b.InternBetragF();
    case TUVABetragSicht::Alternativ:
        return umgestellt ? b.InternBetragF() : b.InternBetragEuro();
    case TUVABetragSicht::Inland:
        return getauscht ? b.InternBetragEuro() : b.InternBetragPri();
    case TUVABetragSicht::Inland_Alternativ:
        return getauscht ? b.InternBetragPri() : b.InternBetragEuro();
    }
    return Currency();
}

void TUVA::SchreibeBetrag(const QString& gruppe, const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2,
                          Currency BetragZu1, Currency BetragZu2, double& Kurs, bool Ankaufskurs)
{
    // Declared before b and kept until the end, because b receives a pointer to this copy.
    const std::optional<TWaehrungDaten> eigene =
        fWaehrung_1_ID != 0 ? std::optional<TWaehrungDaten>(WehForBetragRec(fWaehrung_1_ID)->Daten()) : std::nullopt;
    // A return without a mode (-1) is treated as automatic, the same default that SBetragObjekt
    // uses.
    TbetragRec b(eigene ? &*eigene : nullptr, Currency(), Currency(), Currency(),
                 fWaehrung_Auto_ID == -1 ? aeAutomatisch : LWaehrung_Auto_Nr());
    // Kurs is handed on by reference, so the caller's variable takes part in the calculation. The
    // record changes only with the SaveToRecord that follows, and only in memory.
    b.SchreibeBetraege(Waehrung1, Waehrung2, BetragZu1, BetragZu2, Kurs, Ankaufskurs, TDateTime());
    b.SaveToRecord(*this, QStringLiteral("Waehrung"), gruppe);
}

namespace {

QString UVABetragGruppe(TUVABetragObjekt objekt)
{
    switch (objekt) {
    case TUVABetragObjekt::UserBetrag:
        return QStringLiteral("UserBetrag");
    case TUVABetragObjekt::Selbstbemessung6:
        return QStringLiteral("Selbstbem6");
    default:
        // The remaining kinds get their number from the ordinal: 0 gives "Selbstbem1", 4 gives
        // "Selbstbem5". Reordering the enum would therefore direct amounts into the wrong field
        // group.
        return QStringLiteral("Selbstbem%1").arg(int(objekt) + 1);
    }
}

} // namespace

TbetragRec* TUVA::LBetragObjekt(TUVABetragObjekt objekt)
{
    // One slot per kind, owned by the return. Each call loads the slot anew, so changes made to
    // the object are lost unless they are stored with SBetragObjekt before the next call.
    std::unique_ptr<TbetragRec>& b = FBetragObjekte[size_t(objekt)];
    if (fWaehrung_1_ID == 0) {
        // Never the amounts of a return read before into this object.
        b = std::make_unique<TbetragRec>();
        return b.get();
    }
    if (!b)
        b = std::make_unique<TbetragRec>();
    b->ReadFromRecord(*this, QStringLiteral("Waehrung"), UVABetragGruppe(objekt));
    return b.get();
}

void TUVA::SBetragObjekt(TUVABetragObjekt objekt, const TbetragRec* value)
{
    if (value) {
        value->SaveToRecord(*this, QStringLiteral("Waehrung"), UVABetragGruppe(objekt));
        return;
    }
    // No amount clears the group and leaves the return's currency as it is.
    TbetragRec leer(nullptr, Currency(), Currency(), Currency(), fWaehrung_Auto_ID == -1 ? aeAutomatisch : LWaehrung_Auto_Nr());
    // Reading the group first brings in the return's currency, which saving would otherwise
    // replace with none; the three amounts are then set to zero and written back.
    if (fWaehrung_1_ID != 0)
        leer.ReadFromRecord(*this, QStringLiteral("Waehrung"), UVABetragGruppe(objekt));
    leer.SetInternBetragPri(Currency());
    leer.SetInternBetragEuro(Currency());
    leer.SetInternBetragF(Currency());
    leer.SaveToRecord(*this, QStringLiteral("Waehrung"), UVABetragGruppe(objekt));
}

TDDEnum* TUVA::LWaehrung_Auto() { return RecEnumRel(this, rUVAWaehrung_Auto, fWaehrung_Auto_ID); }
// Enum fields use -1 for no value, whereas references to records use 0.
void TUVA::SWaehrung_Auto(TDDEnum* value) { fWaehrung_Auto_ID = value ? value->d.Id : -1; }
TDDEnum* TUVA::LRueck_Kontoverbinung() { return RecEnumRel(this, rUVARueck_Kontoverbinung, fRueck_Kontoverbinung_ID); }
void TUVA::SRueck_Kontoverbinung(TDDEnum* value) { fRueck_Kontoverbinung_ID = value ? value->d.Id : -1; }

// Gives a new return the currency of its tax office's country. A currency already set is kept, and
// if the office, its country or either row is missing, the field stays 0 and the insert goes on.
bool TUVA::BeforeInsert()
{
    if (fWaehrung_1_ID == 0 && fHausfinanzamt_ID != 0) {
        TBaseHausfinanzamt hfa;
        hfa.SetKeyID(fHausfinanzamt_ID);
        hfa.GetPB()->SetStatusFilter({uvaNichtGefunden});
        hfa.GetPB()->Curr();
        if (hfa.GetPB()->status() == 0 && hfa.fNation_ID != 0) {
            TBaseNation nation;
            nation.SetKeyID(hfa.fNation_ID);
            nation.GetPB()->SetStatusFilter({uvaNichtGefunden});
            nation.GetPB()->Curr();
            if (nation.GetPB()->status() == 0)
                fWaehrung_1_ID = nation.fWaehrung_ID;
        }
    }
    return TBaseUVA::BeforeInsert();
}

// Drops everything derived from the current row before the base class clears it, so that the
// object can take another row without showing the old office, currency or amounts. Pointers handed
// out earlier end here.
void TUVA::CleanUp()
{
    FUebertragungFinanzamt.reset();
    FEigeneWaehrung.reset();
    for (auto& b : FBetragObjekte)
        b.reset();
    TBaseUVA::CleanUp();
}

// Also takes over the header's account, and clears it when there is no header. An account that is
// to differ has to be set afterwards.
void TTmpLieferantOP::SOP_Header(TBaseOPHeader* value)
{
    fOP_Header_ID = value ? value->fID : 0;
    fKonto_ID = value ? value->fKonto_ID : 0;
}

TDDEnum* TTmpLieferantOP::LZVModus() { return RecEnumRel(this, rTmpLieferantOPZVModus, fZVModus_ID); }
void TTmpLieferantOP::SZVModus(TDDEnum* value) { fZVModus_ID = value ? value->d.Id : -1; }
TDDEnum* TTmpLieferantOP::LZV_Zahlart() { return RecEnumRel(this, rTmpLieferantOPZV_Zahlart, fZV_Zahlart_ID); }
void TTmpLieferantOP::SZV_Zahlart(TDDEnum* value) { fZV_Zahlart_ID = value ? value->d.Id : -1; }

// Builds a property entry without a setter, whose name and getter come from group and view:
// Selbstbem1 and Inland give "Selbstbem1_Inland", read through LSelbstbem1_Inland.
#define UVA_PP_SICHT(G, S) {#G "_" #S, GetTypeInfoPP(tikCurrency), QK_GETCURR(TUVA, L##G##_##S)}
#define UVA_PP_SICHTEN(G)                                                                                    \
    UVA_PP_SICHT(G, Primaer), UVA_PP_SICHT(G, Alternativ), UVA_PP_SICHT(G, Inland), UVA_PP_SICHT(G, Inland_Alternativ)

// The accessors take the mark's number as an argument, so each entry needs its own lambdas. N is
// pasted in as a literal, which lets them do without captures.
#define UVA_PP_KENNZ(N)                                                                                      \
    {"SelbstbemKennz" #N, RecPPType<TSelbstbemkennzeichen>(),                                              \
     [](void* i, const TPropInfo&, TPropData& o) { o.Obj = TInstance(qk_rtti::cast<TUVA>(i)->LSelbstbemKennz(N)); }, \
     [](void* i, const TPropInfo&, const TPropData& v) {                                                    \
         qk_rtti::cast<TUVA>(i)->SSelbstbemKennz(N, static_cast<TBaseSelbstbemkennzeichen*>(v.Obj.AsObject())); \
     }}

// In the designed order: currency views, amount views, relations, amount objects, transfer office.
QK_DEFINE_CLASS_EX(TUVA, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        {"Waehrung_Auto_Umstellung", GetTypeInfoPP(tikBoolean), QK_GETORD(TUVA, LWaehrung_Auto_Umstellung)},
        {"Waehrung", RecPPType<TWaehrung>(), QK_GETOBJ(TUVA, LWaehrungRec),
         [](void* i, const TPropInfo&, const TPropData& v) {
             auto* w = static_cast<TWaehrung*>(v.Obj.AsObject());
             // SWaehrung takes currency data, not a record, so a copy is held for the length of
             // the call. Assigning no object clears the currency.
             const std::optional<TWaehrungDaten> d = w ? std::optional<TWaehrungDaten>(w->Daten()) : std::nullopt;
             qk_rtti::cast<TUVA>(i)->SWaehrung(d ? &*d : nullptr);
         }},
        {"Waehrung_Alternativ", RecPPType<TWaehrung>(), QK_GETOBJ(TUVA, LWaehrung_AlternativRec)},
        {"Waehrung_Inland", RecPPType<TWaehrung>(), QK_GETOBJ(TUVA, LWaehrung_InlandRec)},
        {"Waehrung_Inland_Alternativ", RecPPType<TWaehrung>(), QK_GETOBJ(TUVA, LWaehrung_Inland_AlternativRec)},
        UVA_PP_SICHTEN(Selbstbem1),
        UVA_PP_SICHTEN(Selbstbem2),
        UVA_PP_SICHTEN(Selbstbem3),
        UVA_PP_SICHTEN(Selbstbem4),
        UVA_PP_SICHTEN(Selbstbem5),
        UVA_PP_SICHTEN(Selbstbem6),
        UVA_PP_SICHTEN(Selbstbem7),
        UVA_PP_SICHTEN(Selbstbem8),
        UVA_PP_SICHTEN(UserBetrag),
        QK_PP_REF(TUVA, Hausfinanzamt, THausfinanzamt, fHausfinanzamt_ID),
        QK_PP_REF(TUVA, Vst_Umb_Journal_Header, TJournalHeader, fVst_Umb_JouHead_ID),
        QK_PP_REF(TUVA, Ust_Umb_Journal_Header, TJournalHeader, fUst_Umb_JouHead_ID),
        QK_PP_REF(TUVA, Kammer_Umb_Journal_Header, TJournalHeader, fKam_Umb_JouHead_ID),
        UVA_PP_KENNZ(1),
        UVA_PP_KENNZ(2),
        UVA_PP_KENNZ(3),
        UVA_PP_KENNZ(4),
        UVA_PP_KENNZ(5),
        UVA_PP_KENNZ(6),
        UVA_PP_KENNZ(7),
        UVA_PP_KENNZ(8),
        QK_PP_REF(TUVA, Ruechzahlung_Bank, TBank, fRuechzahlung_Bank_ID),
        QK_PP_REF(TUVA, Waehrung_1, TWaehrung, fWaehrung_1_ID),
        QK_PP_ENUM(TUVA, UVA, Waehrung_Auto),
        QK_PP_ENUM(TUVA, UVA, Rueck_Kontoverbinung),
        QK_PP_BETRAG_RW(TUVA, "Selbstbemessung1Rec", LSelbstbemessung1Rec, SSelbstbemessung1Rec),
        QK_PP_BETRAG_RW(TUVA, "Selbstbemessung2Rec", LSelbstbemessung2Rec, SSelbstbemessung2Rec),
        QK_PP_BETRAG_RW(TUVA, "Selbstbemessung3Rec", LSelbstbemessung3Rec, SSelbstbemessung3Rec),
        QK_PP_BETRAG_RW(TUVA, "Selbstbemessung4Rec", LSelbstbemessung4Rec, SSelbstbemessung4Rec),
        QK_PP_BETRAG_RW(TUVA, "Selbstbemessung5Rec", LSelbstbemessung5Rec, SSelbstbemessung5Rec),
        QK_PP_BETRAG_RW(TUVA, "UserBetragRec", LUserBetragRec, SUserBetragRec),
        QK_PP_BETRAG_RW(TUVA, "Selbstbemessung6Rec", LSelbstbemessung6Rec, SSelbstbemessung6Rec),
        {"Uebertragung_Finanzamt", RecPPType<TFinanzamt>(), QK_GETOBJ(TUVA, LUebertragung_Finanzamt),
         QK_SETOBJ(TUVA, TBaseFinanzamt, SUebertragung_Finanzamt)},
    });
})

#undef UVA_PP_KENNZ
#undef UVA_PP_SICHTEN
#undef UVA_PP_SICHT

QK_DEFINE_CLASS_EX(TTmpLieferantOP, "DMandantKl", [](auto& m) {
    // Setting OP_Header by name runs through SOP_Header and so overwrites Konto too; code that
    // assigns both has to set the header first.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TTmpLieferantOP, TmpLieferantOP, ZVModus),
        QK_PP_ENUM(TTmpLieferantOP, TmpLieferantOP, ZV_Zahlart),
        {"OP_Header", RecPPType<TBaseOPHeader>(), QK_GETOBJ(TBaseTmpLieferantOP, LOP_Header),
         QK_SETOBJ(TTmpLieferantOP, TBaseOPHeader, SOP_Header)},
        {"Konto", RecPPType<TBaseKonto>(), QK_GETOBJ(TBaseTmpLieferantOP, LKonto), QK_SETOBJ(TTmpLieferantOP, TBaseKonto, SKonto)},
    });
})
