/*
 * Turns object references into the ids and copied codes that the small assignment records store,
 * and rebuilds the account-search index. A setter takes a record or null and writes the id
 * together with its copies, so a row can be read without loading its target; the getters go back
 * from the stored id or code to the record. The class tables at the end publish these getters and
 * setters by name. The rebuild works in two passes, first removing stale index rows and then
 * having the accounts write theirs again. Values kept in memory, the balance and the source
 * client, are dropped in CleanUp.
 */
#include "datamodel/records/DMandantKlDiverse.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/services/InTransaction.h"

#include "datamodel/core/DFibuKl.h"

#include "base/records/MkTypes.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "platform/WaitIndicator.h"

namespace {

// Record statuses that the index rebuild expects as normal outcomes: a lookup without a hit, and
// the end of a read loop.
constexpr int16_t diverseNichtGefunden = 4;
constexpr int16_t diverseDateiende = 9;

// The structure key of an assignment row with the copies of its sub-root and root.
template <class Row>
void DiverseSetzeGliederschluessel(Row& row, TBaseGliederschluessel* key)
{
    // The sub-root and root are copies taken at this moment; a later move of the key within its
    // structure does not reach the row through this function. Null clears all three, so no old
    // root remains beside an id of 0.
    row.fGliederschl_ID = key ? key->fID : 0;
    row.fGliederschl_SubRoot = key ? key->fSubRoot : 0;
    row.fGliederschl_Root = key ? key->fRoot : 0;
}

// Takes the number of records from the file statistics instead of reading the rows. The rebuild
// uses it only as the upper end of the progress display.
int64_t DiverseAnzahl(TRecord& rec)
{
    TFileSpec datei {};
    rec.GetPB()->Stat(datei);
    return datei.Records;
}

} // namespace

// ================================================================ account search

TKonto* TKontosuche::LKonto()
{
    return RecToOne<TKonto>(this, rKontosucheKonto, fKonto_ID, false, &TKonto::SetKeyKonto_ID);
}

// An id of 0 means no account and gives null without a lookup.
TKonto* TKontosuche::LKontoWoPB() { return fKonto_ID != 0 ? KontoWoPBID(fKonto_ID) : nullptr; }

Currency TKontosuche::LSaldo()
{
    // A separate flag marks the cache as filled because zero is a valid balance. A missing account
    // also counts as zero and is cached, so it is not looked up again until the flag is cleared.
    if (!saldoCached) {
        TKonto* konto = LKonto();
        cachedSaldo = konto ? konto->LSaldo() : Currency();
        saldoCached = true;
    }
    return cachedSaldo;
}

void TKontosuche::BeforeChange()
{
    // The base class goes first, so the capitals are applied to whatever search word it leaves
    // behind. "Müller" is stored as "MÜLLER".
    TBaseKontosuche::BeforeChange();
    SMatchcode(LMatchcode().toUpper());
}

void TKontosuche::BeforeStateChange()
{
    // The balance belongs to the account of the current row; without this reset the next row would
    // show the balance of the previous one.
    saldoCached = false;
    TBaseKontosuche::BeforeStateChange();
}

void TKontosuche::CleanUp()
{
    saldoCached = false;
    TBaseKontosuche::CleanUp();
}

void TKontosuche::McAlleErneuern()
{
    // Covers both passes; each of them starts the indicator again with its own total.
    TWaitScope warten;
    {
        // The inner block ends the life of this cursor and of the lookup account before the second
        // pass opens its own.
        TKontosuche s;
        WaitIndicator().Init(0, DiverseAnzahl(s), QStringLiteral("Suchbegriffe erneuern (1/2)..."));
        TKonto konto;
        // A missing account is an answer here, not a failure: the loop checks the status itself
        // and removes the index row.
        konto.GetPB()->SetStatusFilter({diverseNichtGefunden});
        // Consecutive rows of one account share a single read: rows for accounts 7, 7, 9 cause two
        // lookups. The result stays in vorhanden, so a missing account is not searched for again
        // either.
        int32_t gelesen = -1;
        bool vorhanden = false;
        int64_t nr = 0;
        s.GetPB()->SetKeyNo(5);
        s.GetPB()->SetStatusFilter({diverseDateiende});
        s.GetPB()->First();
        while (s.GetPB()->status() == 0) {
            WaitIndicator().Info(++nr, QString());
            // A row with this flag set goes in any case, so its account is not read.
            bool weg = bool(s.fKonto_Satz);
            if (!weg) {
                if (s.fKonto_ID != gelesen) {
                    gelesen = s.fKonto_ID;
                    konto.SetKeyKonto_ID(gelesen);
                    konto.GetPB()->Curr();
                    vorhanden = konto.GetPB()->status() == 0;
                }
                // The order matters: the fields of konto count only after a successful read, and
                // the kind number is asked for only when the account has a kind (-1 is none). A
                // row stored under kind 1 is dropped when its account now has kind 2.
                weg = !vorhanden || konto.fKontoart_ID == -1 || int32_t(konto.LKontoart_Nr()) != s.fKontoart;
            }
            if (weg) {
                // The removal leaves the cursor on the removed row's key: the next read steps on.
                s.GetPB()->Remove();
            }
            s.GetPB()->Next();
        }
    }
    // The second pass runs over the accounts, not over the index, so accounts that had no index
    // row at all get theirs too.
    TKonto konto;
    WaitIndicator().Init(0, DiverseAnzahl(konto), QStringLiteral("Suchbegriffe erneuern (2/2)..."));
    konto.GetPB()->SetStatusFilter({diverseDateiende});
    int64_t nr = 0;
    for (konto.GetPB()->First(); konto.GetPB()->status() == 0; konto.GetPB()->Next()) {
        // The display moves on every tenth account only; with 25 accounts it is updated at 10 and
        // 20.
        if (++nr % 10 == 0)
            WaitIndicator().Info(nr, QString());
        // One transaction per account keeps each one short, and the accounts already done do not
        // hang on the later ones.
        RunInTransaction([&] { konto.McUpdate(true); });
    }
}

// ================================================================ structure assignments

void TKoartGliederung::SGliederschluessel(TBaseGliederschluessel* value) { DiverseSetzeGliederschluessel(*this, value); }
void TKstGliederung::SGliederschluessel(TBaseGliederschluessel* value) { DiverseSetzeGliederschluessel(*this, value); }
void TKtrGliederung::SGliederschluessel(TBaseGliederschluessel* value) { DiverseSetzeGliederschluessel(*this, value); }
void TSachkontoGliederung::SGliederschluessel(TBaseGliederschluessel* value)
{
    DiverseSetzeGliederschluessel(*this, value);
}

void TKoartGliederung::SKostenart(TBaseKostenart* value)
{
    // Id and code are written together; setting only one of them would leave the row pointing to
    // one cost type and showing the code of another. The setters for cost centre, cost object and
    // G/L account follow the same rule.
    fKostenart_ID = value ? value->fID : 0;
    SKostenart_Code(value ? value->LCode() : QString());
}

void TKstGliederung::SKostenstelle(TBaseKostenstelle* value)
{
    fKostenstelle_ID = value ? value->fID : 0;
    SKostenstelle_Code(value ? value->LCode() : QString());
}

void TKtrGliederung::SKostentraeger(TBaseKostentraeger* value)
{
    fKostentraeger_ID = value ? value->fID : 0;
    SKostentraeger_Code(value ? value->LCode() : QString());
}

void TSachkontoGliederung::SSachkonto(TBaseSachkonto* value)
{
    fSachkonto_ID = value ? value->fID : 0;
    SSachkonto_Ktonr(value ? value->LKtonr() : QString());
    // The kind is an enumeration id, for which none is -1 and not 0, as in SSachkonto_Art.
    fSachkonto_Art_ID = value ? value->fArt_ID : -1;
}

TDDEnum* TKoartGliederung::LBasisBildung() { return RecEnumRel(this, rKoartGliederungBasisBildung, fBasisBildung_ID); }
void TKoartGliederung::SBasisBildung(TDDEnum* value) { fBasisBildung_ID = value ? value->d.Id : -1; }
TDDEnum* TSachkontoGliederung::LSachkonto_Art()
{
    return RecEnumRel(this, rSachkontoGliederungSachkonto_Art, fSachkonto_Art_ID);
}
void TSachkontoGliederung::SSachkonto_Art(TDDEnum* value) { fSachkonto_Art_ID = value ? value->d.Id : -1; }
TDDEnum* TSachkontoGliederung::LGliederschl_Art()
{
    return RecEnumRel(this, rSachkontoGliederungGliederschl_Art, fGliederschl_Art_ID);
}
void TSachkontoGliederung::SGliederschl_Art(TDDEnum* value) { fGliederschl_Art_ID = value ? value->d.Id : -1; }

// ================================================================ consolidation

TKonsolidierung::TKonsolidierung() = default;
// Defined here, where the client class is complete: the header only declares it, and the
// unique_ptr needs the full type to delete it.
TKonsolidierung::~TKonsolidierung() = default;

DFibuKl::TMandant* TKonsolidierung::LMandant()
{
    // The client is looked up by its code, not by an id. The pointer handed out is valid only
    // until the next call or CleanUp, so callers must not keep it.
    return RecLeseBehalten(FMandant, [this](DFibuKl::TMandant& m) { m.SetKeyCode(fMandant_Code); });
}

void TKonsolidierung::CleanUp()
{
    // Releases the client of the old record, which would otherwise outlive the code it was read
    // for.
    FMandant.reset();
    TBaseKonsolidierung::CleanUp();
}

// ================================================================ class tables

#define DIVERSE_GLIEDERSCHL(Class) \
    {"Gliederschluessel", RecPPType<TBaseGliederschluessel>(), QK_GETOBJ(Class, LGliederschluessel), \
     QK_SETOBJ(Class, TBaseGliederschluessel, SGliederschluessel)}
// Builds the published name and both accessors from one word: Konto gives "Konto", LKonto and
// SKonto. A class using it must therefore have both methods under exactly these names.
#define DIVERSE_STAMM(Class, Name, Target) \
    {#Name, RecPPType<Target>(), QK_GETOBJ(Class, L##Name), QK_SETOBJ(Class, Target, S##Name)}

QK_DEFINE_CLASS_EX(TKontosuche, "DMandantKl", [](auto& m) {
    // KontoWoPB and Saldo are entered with a getter only, as they are derived from the account id
    // and cannot be assigned.
    RecSetPseudoProps(m, {
        DIVERSE_STAMM(TKontosuche, Konto, TBaseKonto),
        {"Kontoart_Nr", GetTypeInfoPP(tikInteger), QK_GETORD(TKontosuche, LKontoart_Nr), QK_SETORD(TKontosuche, SKontoart_Nr)},
        {"KontoWoPB", RecPPType<TKonto>(), QK_GETOBJ(TKontosuche, LKontoWoPB)},
        {"Saldo", GetTypeInfoPP(tikCurrency), QK_GETCURR(TKontosuche, LSaldo)},
    });
})

QK_DEFINE_CLASS_EX(TKoartGliederung, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TKoartGliederung, KoartGliederung, BasisBildung),
        DIVERSE_GLIEDERSCHL(TKoartGliederung),
        DIVERSE_STAMM(TKoartGliederung, Kostenart, TBaseKostenart),
    });
})

QK_DEFINE_CLASS_EX(TKstGliederung, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        DIVERSE_GLIEDERSCHL(TKstGliederung),
        DIVERSE_STAMM(TKstGliederung, Kostenstelle, TBaseKostenstelle),
    });
})

QK_DEFINE_CLASS_EX(TKtrGliederung, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        DIVERSE_GLIEDERSCHL(TKtrGliederung),
        DIVERSE_STAMM(TKtrGliederung, Kostentraeger, TBaseKostentraeger),
    });
})

QK_DEFINE_CLASS_EX(TSachkontoGliederung, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TSachkontoGliederung, SachkontoGliederung, Sachkonto_Art),
        QK_PP_ENUM(TSachkontoGliederung, SachkontoGliederung, Gliederschl_Art),
        DIVERSE_GLIEDERSCHL(TSachkontoGliederung),
        DIVERSE_STAMM(TSachkontoGliederung, Sachkonto, TBaseSachkonto),
    });
})

QK_DEFINE_CLASS_EX(TKonsolidierung, "DMandantKl", [](auto& m) {
    // Getter only: the client is chosen through the stored code.
    RecSetPseudoProps(m, {
        {"Mandant", RecPPType<DFibuKl::TMandant>(), QK_GETOBJ(TKonsolidierung, LMandant)},
    });
})
#undef DIVERSE_GLIEDERSCHL
#undef DIVERSE_STAMM
