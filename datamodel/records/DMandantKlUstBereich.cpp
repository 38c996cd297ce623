/*
 * Checks a collective VAT account against its G/L account before it is saved, and gives new VAT
 * areas their levy default. The check loads the G/L account into a record of its own, refuses
 * unsuitable ones by exception and may write a discount lock back to it. The setters keep ids and
 * the copied codes together, and the class definitions at the end publish these accessors as
 * properties, so that a write by property name runs through the same setters.
 */
#include "datamodel/records/DMandantKlUstBereich.h"

#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

void TMwstBereich::Init()
{
    // The base runs first, so that its own initial values cannot overwrite the levy flag.
    TBaseMwstBereich::Init();
    fKammerumlage = true;
}

void TMwstSammelkonto::BeforeChange()
{
    TBaseMwstSammelkonto::BeforeChange();
    // Without an id there is no account to load, so this must come before the key lookup below.
    if (fSachkonto_ID == 0)
        throw EValidationViolation(QStringLiteral("Sachkonto fehlt!"));
    TSachkonto sk;
    sk.SetKeyID(fSachkonto_ID);
    sk.GetPB()->Curr();
    // A VAT kind that was never set counts as none.
    if (sk.fMwst_Art_ID != -1 && sk.LMwst_Art_Nr() != maKeine)
        throw EValidationViolation(QStringLiteral("Mwstsammelkonto muss Steuerfrei sein!"));
    // Checked before the G/L account is touched, so a refused collective account changes nothing.
    if (sk.fOP_Verwaltung)
        throw EValidationViolation(QStringLiteral("Bei Mwstsammelkonten darf die OP-Verwaltung nicht akiviert sein!"));
    // The lock is written to the G/L account at once, while the collective account is still to be
    // saved. An unset tax kind (-1) is sorted out before its number is asked for.
    if (fSteuer_Art_ID != -1 && LSteuer_Art_Nr() == svEinfuhr) {
        sk.fSkontosperre = true;
        sk.GetPB()->Update();
    }
}

TDDEnum* TMwstSammelkonto::LMwst_Art() { return RecEnumRel(this, rMwstSammelkontoMwst_Art, fMwst_Art_ID); }
// BeforeChange tests for -1, so none must be stored as -1 and not as 0 like the record references.
void TMwstSammelkonto::SMwst_Art(TDDEnum* value) { fMwst_Art_ID = value ? value->d.Id : -1; }
TDDEnum* TMwstSammelkonto::LSteuer_Art() { return RecEnumRel(this, rMwstSammelkontoSteuer_Art, fSteuer_Art_ID); }
void TMwstSammelkonto::SSteuer_Art(TDDEnum* value) { fSteuer_Art_ID = value ? value->d.Id : -1; }

void TMwstSammelkonto::SNation(TBaseNation* value)
{
    // Id and code are stored side by side and must change together; setting fNation_ID alone would
    // leave the code of the previous country.
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

void TMwstSammelkonto::SMwst_Bereich(TBaseMwstBereich* value)
{
    // An area with id 7 and code 3 stores 7 and 3; none stores 0 and 0.
    fMwst_Bereich_ID = value ? value->fID : 0;
    fMwst_Bereich_Code = value ? int32_t(value->fCode) : 0;
}

// Publishes the list accessor L plus Name as a property without a setter, so the list can be read
// but not assigned.
#define USTBEREICH_LISTE(Class, Name, Rel) \
    m.AddProp(QStringLiteral(#Name), Rel::StaticClass()->ClassInfo(), QK_GETOBJ(Class, L##Name), nullptr)

QK_DEFINE_CLASS_EX(TMwstBereich, "DMandantKl", [](auto& m) {
    USTBEREICH_LISTE(TMwstBereich, Konto_Bewegung_Mwst_Bereich, TBaseKontoBewegung);
    USTBEREICH_LISTE(TMwstBereich, Mwst_Sammelkonten, TBaseMwstSammelkonto);
    USTBEREICH_LISTE(TMwstBereich, Sachkonto, TBaseSachkonto);
    USTBEREICH_LISTE(TMwstBereich, ZahlungseingangOP_Mwst_Bereich, TBaseZahlungseingangOP);
})

#define USTBEREICH_REL(Name, Rel) \
    m.AddProp(QStringLiteral(#Name), Rel::StaticClass()->ClassInfo(), QK_GETOBJ(TMwstSammelkonto, L##Name), \
              QK_SETOBJ(TMwstSammelkonto, Rel, S##Name))

QK_DEFINE_CLASS_EX(TMwstSammelkonto, "DMandantKl", [](auto& m) {
    // Each name here needs both an L and an S accessor: Nation binds LNation and SNation, so
    // assigning the property also updates the country code.
    USTBEREICH_REL(Mwst_Art, TDDEnum);
    USTBEREICH_REL(Steuer_Art, TDDEnum);
    USTBEREICH_REL(Nation, TBaseNation);
    USTBEREICH_REL(Mwst_Bereich, TBaseMwstBereich);
    USTBEREICH_REL(Sachkonto, TBaseSachkonto);
    USTBEREICH_REL(UVA_Detail, TBaseUVADetail);
    USTBEREICH_LISTE(TMwstSammelkonto, OP_Bewegung_Akonto_Mwst_Sammelkonto, TBaseOPBewegung);
    // The name is pasted into the accessor's name, so its shortened ending has to stay as it is.
    USTBEREICH_LISTE(TMwstSammelkonto, ZahlungseingangOP_Akonto_Mwst_Sammelkont, TBaseZahlungseingangOP);
})
#undef USTBEREICH_REL
#undef USTBEREICH_LISTE
