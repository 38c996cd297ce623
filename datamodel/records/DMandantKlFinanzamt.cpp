/*
 * Links a tax office to its country, postcode and lists, and gives a client's office its VAT
 * settings per fiscal year. Reading a setting goes through one per-year buffer held by the office:
 * the row is read, created if missing, and replaced by a dummy built from the old year-independent
 * fields if there is still none. Writing a setting only parks the value with a flag; the next save
 * carries it into the chosen years' rows. The class registrations then expose these getters and
 * setters as named properties.
 */
#include "datamodel/records/DMandantKlFinanzamt.h"

#include "datamodel/posting/SyncKontoBew.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDate>

namespace {

// Slots of the derived and range relations (the layout has one slot per schema relation).
int rHFAktUST_Version = -1;
int rHFAktUVA_Art = -1;
int rHFAktZM_Art = -1;
int rHFBJ_Buchungsjahr = -1;
int rHFKB_Alle_Mwst_Buchungen = -1;
int rHFKB_UIDNR_Buchungen = -1;
int rHFUVAs_Periode = -1;

// The former year-independent settings of the office, as a per-year row would hold them.
void FinanzamtDepr(const THausfinanzamt& hf, TBaseHausfinanzamtBJ& bj)
{
    // Only these four settings have a year-independent predecessor; the other fields of the row
    // are left as the caller prepared them.
    bj.fUST_Version_ID = hf.fUST_Version_DEPR_ID;
    bj.fUVA_Art_ID = hf.fUVA_Art_DEPR_ID;
    bj.fZM_Art_ID = hf.fZM_Art_DEPR_ID;
    bj.fUSTVereinnahmt_2013 = hf.fUSTVerein_2013_DEPR;
}

// An interim VAT account must carry no VAT itself; a kind never set counts as none.
void FinanzamtPruefeSteuerfrei(TBaseSachkonto* konto, const QString& meldung)
{
    // A missing account passes as well, so the interim accounts stay optional.
    if (konto && konto->fMwst_Art_ID != -1 && konto->LMwst_Art_Nr() != maKeine)
        throw EValidationViolation(meldung);
}

// An import value is kept with its flag until the next save writes it.
template <class T>
void FinanzamtImportwert(T& ziel, T wert, bool& gegeben, bool& irgendeiner)
{
    // Two flags are raised: one tells which value to write, the shared one tells the save that
    // there is something to write at all.
    ziel = wert;
    gegeben = irgendeiner = true;
}

} // namespace

// The posting helper fills a new office's year rows with its designed defaults (chamber levy from 2019).
std::function<void(THausfinanzamt&)> HausfinanzamtHFBJAnlegen = [](THausfinanzamt& hf) { TBuchenHlp::HFBJAnlegen(hf); };

// Returns false when there is no current year, no such office or no stored year row. In the first
// two cases, and when only the dummy is available, out is left untouched. The call can create year
// rows, because it goes through BJDaten.
bool HausfinanzamtAktBJDaten(int32_t hausfinanzamtID, TBaseHausfinanzamtBJ& out)
{
    if (!AktBuchungsJahr || hausfinanzamtID == 0)
        return false;
    THausfinanzamt hf;
    hf.SetKeyID(hausfinanzamtID);
    hf.GetPB()->SetStatusFilter({4});
    hf.GetPB()->Curr();
    if (hf.GetPB()->status() != 0)
        return false;
    TBaseHausfinanzamtBJ* bj = hf.BJDaten(AktBuchungsJahr->fID);
    // An office ID of 0 marks the dummy, which has no stored row behind it.
    if (bj->fHausfinanzamt_ID == 0)
        return false;
    // The row found belongs to the local office and dies with it, so out reads the same row again
    // by its ID.
    out.SetKeyID(bj->fID);
    out.GetPB()->SetStatusFilter({4});
    out.GetPB()->Curr();
    return out.GetPB()->status() == 0;
}

// ================================================================ TFinanzamt

QString TFinanzamt::IdText() { return QStringLiteral("Finanzamt '%1'").arg(LBezeichnung()); }

TDDEnum* TFinanzamt::LKontoverbindung() { return RecEnumRel(this, rFinanzamtKontoverbindung, fKontoverbindung_ID); }
// Enum relations store -1 for none, while record relations such as the country store 0; the two
// must not be mixed.
void TFinanzamt::SKontoverbindung(TDDEnum* value) { fKontoverbindung_ID = value ? value->d.Id : -1; }
TDDEnum* TFinanzamt::LBankkontoeingabeart()
{
    return RecEnumRel(this, rFinanzamtBankkontoeingabeart, fBankkontoeingabeart_ID);
}
void TFinanzamt::SBankkontoeingabeart(TDDEnum* value) { fBankkontoeingabeart_ID = value ? value->d.Id : -1; }

void TFinanzamt::SNation(TBaseNation* value)
{
    // ID and country code are set together, since the postcode lookup works with the code and not
    // with the ID.
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

// There is no stored postcode ID: the record is searched by country code, postcode and town. One
// filled part is enough to try the search; with all three empty, or without a match, the result is
// null.
TBasePostleitzahl* TFinanzamt::LPostleitzahl()
{
    if (LNation_Code().isEmpty() && LPlz().isEmpty() && LOrt().isEmpty())
        return nullptr;
    auto* p = static_cast<TBasePostleitzahl*>(RecSlot(this, TBasePostleitzahl::StaticClass(), rFinanzamtPostleitzahl));
    p->SetKeyPostleitzahl(LNation_Code(), LPlz(), LOrt());
    p->GetPB()->SetStatusFilter({4});
    p->GetPB()->Curr();
    return p->GetPB()->status() == 0 ? p : nullptr;
}

// Writes the three texts that the getter searches by; null clears them all, so the getter then
// returns null too.
void TFinanzamt::SPostleitzahl(TBasePostleitzahl* value)
{
    SNation_Code(value ? value->LNation_Code() : QString());
    SPlz(value ? value->LPlz() : QString());
    SOrt(value ? value->LOrt() : QString());
}

// Registers a relation under its name and pastes L and S in front of it for the accessors, so
// Nation needs LNation and SNation to exist in the class.
#define FINANZAMT_REL(Class, Name, Rel) \
    m.AddProp(QStringLiteral(#Name), Rel::StaticClass()->ClassInfo(), QK_GETOBJ(Class, L##Name), QK_SETOBJ(Class, Rel, S##Name))
// Same for a list, but without a setter: the property can be read and not assigned.
#define FINANZAMT_LISTE(Class, Name, Rel) \
    m.AddProp(QStringLiteral(#Name), Rel::StaticClass()->ClassInfo(), QK_GETOBJ(Class, L##Name), nullptr)

QK_DEFINE_CLASS_EX(TFinanzamt, "DMandantKl", [](auto& m) {
    FINANZAMT_REL(TFinanzamt, Kontoverbindung, TDDEnum);
    FINANZAMT_REL(TFinanzamt, Bankkontoeingabeart, TDDEnum);
    FINANZAMT_REL(TFinanzamt, Nation, TBaseNation);
    FINANZAMT_REL(TFinanzamt, Bank, TBaseBank);
    FINANZAMT_REL(TFinanzamt, Postleitzahl, TBasePostleitzahl);
    FINANZAMT_LISTE(TFinanzamt, Hausfinanzaemter, TBaseHausfinanzamt);
})

// ================================================================ THausfinanzamt

THausfinanzamt::THausfinanzamt() = default;
THausfinanzamt::~THausfinanzamt() = default;

void THausfinanzamt::SetupRelations()
{
    TBaseHausfinanzamt::SetupRelations();
    // The slot numbers live in variables shared by all offices, and another run overwrites them.
    // The order of adding must therefore stay fixed, after the base class has added its own
    // relations.
    for (int* slot : {&rHFAktUST_Version, &rHFAktUVA_Art, &rHFAktZM_Art, &rHFBJ_Buchungsjahr, &rHFKB_Alle_Mwst_Buchungen,
                      &rHFKB_UIDNR_Buchungen, &rHFUVAs_Periode})
        *slot = AddRelation();
}

// ---------------------------------------------------------------- per-year rows

TBaseHausfinanzamtBJ* THausfinanzamt::BJObjekt()
{
    // One buffer per office, created on first use and owned by it. Each BJDaten call loads it
    // anew, so a pointer from an earlier call then shows the other year; copy what is needed
    // before asking for a second year.
    if (!FHausfinanzamtBJ) {
        FHausfinanzamtBJ = std::make_unique<TBaseHausfinanzamtBJ>();
        FHausfinanzamtBJ->GetPB()->SetStatusFilter({4});
    }
    return FHausfinanzamtBJ.get();
}

// Never returns null: the result is the stored row, a row created just now, or the dummy. Callers
// that want to save must first check that fHausfinanzamt_ID is not 0.
TBaseHausfinanzamtBJ* THausfinanzamt::BJDaten(int32_t BJ_ID)
{
    TBaseHausfinanzamtBJ* bj = BJObjekt();
    // The key is set again on each try, because creating the rows may have moved the shared
    // buffer.
    auto lies = [&] {
        bj->SetKeyBuchungsjahr(fID, BJ_ID);
        bj->GetPB()->Curr();
        return bj->GetPB()->status() == 0;
    };
    if (lies())
        return bj;
    // Rows are created only for an office that has an ID, as they refer to it; an empty hook would
    // throw when called, hence the test.
    if (fID != 0 && HausfinanzamtHFBJAnlegen) {
        HausfinanzamtHFBJAnlegen(*this);
        if (lies())
            return bj;
    }
    return BJDatenDummy();
}

TBaseHausfinanzamtBJ* THausfinanzamt::BJDaten(TDateTime Belegdatum)
{
    // The year is looked up by the last day of the document's month, so 10 February 2024 is
    // searched as 29 February 2024. All days of one month thus get the same settings, even if a
    // fiscal year changes within it.
    const QDate tag = Belegdatum.ToDate();
    const QDate monatsende(tag.year(), tag.month(), tag.daysInMonth());
    int32_t bjID = 0;
    if (auto bj = TBuchungsjahr::CreateByDate(TDateTime::FromDate(monatsende))) {
        bjID = bj->fID;
    } else {
        // No year covers the date: the newest one is taken, which is the first on this key.
        // Without any year the ID stays 0.
        TBaseBuchungsjahr neuestes;
        neuestes.GetPB()->SetStatusFilter({9});
        neuestes.GetPB()->SetKeyNo(1);
        neuestes.GetPB()->First();
        bjID = neuestes.GetPB()->status() == 0 ? int32_t(neuestes.fID) : 0;
    }
    return BJDaten(bjID);
}

TBaseHausfinanzamtBJ* THausfinanzamt::GetAktBJDaten()
{
    // Without a current year the old year-independent settings apply.
    return AktBuchungsJahr ? BJDaten(int32_t(AktBuchungsJahr->fID)) : BJDatenDummy();
}

TBaseHausfinanzamtBJ* THausfinanzamt::BJDatenDummy()
{
    TBaseHausfinanzamtBJ* bj = BJObjekt();
    // Starts from the defaults: the buffer may still hold another year's row.
    static_cast<TBaseHausfinanzamtBJRow&>(*bj) = TBaseHausfinanzamtBJRow {};
    // Both IDs are set to 0 after the initialisation so that callers can tell the dummy from a
    // stored row; the old settings go in last, over the defaults.
    bj->Init();
    bj->fHausfinanzamt_ID = 0;
    bj->fBuchungsjahr_ID = 0;
    FinanzamtDepr(*this, *bj);
    return bj;
}

// These three getters show the current year's stored setting, and reading them may create that
// year's row. A value parked by the setters below is not visible here until the office has been
// saved.
TDDEnum* THausfinanzamt::LUST_Version() { return RecEnumRel(this, rHFAktUST_Version, GetAktBJDaten()->fUST_Version_ID); }
TDDEnum* THausfinanzamt::LUVA_Art() { return RecEnumRel(this, rHFAktUVA_Art, GetAktBJDaten()->fUVA_Art_ID); }
TDDEnum* THausfinanzamt::LZM_Art() { return RecEnumRel(this, rHFAktZM_Art, GetAktBJDaten()->fZM_Art_ID); }
void THausfinanzamt::SUST_Version(TDDEnum* value)
{
    // Null is ignored and parks nothing, unlike the other enum setters, which store -1 for it.
    if (value)
        SUST_Version_Nr(TUstVersion(value->GetOrdinal()));
}
void THausfinanzamt::SUVA_Art(TDDEnum* value)
{
    if (value)
        SUVA_Art_Nr(TUVAArt(value->GetOrdinal()));
}
void THausfinanzamt::SZM_Art(TDDEnum* value)
{
    if (value)
        SZM_Art_NR(TUVAArt(value->GetOrdinal()));
}

// The year row is not touched here. Several settings can be parked before one save, and setting
// the same one twice keeps the last value.
void THausfinanzamt::SUST_Version_Nr(TUstVersion value) { FinanzamtImportwert(fUST_Version_IMP_Nr, value, FMustWriteBJDataValue1, FMustWriteBJDataValue); }
void THausfinanzamt::SUVA_Art_Nr(TUVAArt value) { FinanzamtImportwert(fUVA_Art_IMP_Nr, value, FMustWriteBJDataValue2, FMustWriteBJDataValue); }
void THausfinanzamt::SZM_Art_NR(TUVAArt value) { FinanzamtImportwert(fZM_Art_IMP_NR, value, FMustWriteBJDataValue3, FMustWriteBJDataValue); }
void THausfinanzamt::SUSTVereinnahmt_2013(bool value)
{
    FinanzamtImportwert(FUSTVerein_2013_IMP, value, FMustWriteBJDataValue4, FMustWriteBJDataValue);
}

// Writes the parked values into the years that the import text selects. With the years 2022, 2023
// and 2024, "-1" writes only 2022, the oldest; "ALLE" writes all three; 15 March 2023 writes 2023;
// an empty text writes the current year. A text that is none of these and no date selects nothing.
void THausfinanzamt::WriteBJDataValue()
{
    TDateTime datum;
    bool istDatum = false;
    // Text that is no date is normal here, as the keywords pass through too; the failed conversion
    // only leaves istDatum false.
    try {
        // A time of day on a year's last day still belongs to that year.
        datum = TDateTime(StrToDateTime(FBJDatenDatumFuerImport).DatePart());
        istDatum = true;
    } catch (const EConvertError&) {
    }
    const QString text = FBJDatenDatumFuerImport;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    bj.GetPB()->SetKeyNo(1);
    // The key runs newest first: from its end backwards is from the oldest year on.
    for (bj.GetPB()->Last(); bj.GetPB()->status() == 0; bj.GetPB()->Prev()) {
        bool gewaehlt = false;
        bool ende = false;
        if (text == QStringLiteral("-1")) {
            // The walk starts at the oldest year, so the first one is chosen and the loop ends
            // after it.
            gewaehlt = ende = true;
        } else if (text.isEmpty()) {
            gewaehlt = AktBuchungsJahr && AktBuchungsJahr->fID == bj.fID;
        } else if (text.compare(QStringLiteral("ALLE"), Qt::CaseInsensitive) == 0) {
            gewaehlt = true;
        } else {
            // Both limits belong to the year. The walk goes on after a hit, so every year that
            // contains the date is written.
            gewaehlt = istDatum && bj.LVon_Datum() <= datum && datum <= bj.LBis_Datum();
        }
        if (gewaehlt) {
            // This also creates the year's row if it is missing, so an import can fill years that
            // had no settings yet.
            TBaseHausfinanzamtBJ* r = BJDaten(int32_t(bj.fID));
            // The dummy has no stored row to update, so such a year is passed over.
            if (r->fHausfinanzamt_ID != 0) {
                // Only settings that were really given are overwritten; the others keep the year's
                // own value.
                if (FMustWriteBJDataValue1)
                    r->SUST_Version_Nr(fUST_Version_IMP_Nr);
                if (FMustWriteBJDataValue2)
                    r->SUVA_Art_Nr(fUVA_Art_IMP_Nr);
                if (FMustWriteBJDataValue3)
                    r->SZM_Art_Nr(fZM_Art_IMP_NR);
                if (FMustWriteBJDataValue4)
                    r->fUSTVereinnahmt_2013 = FUSTVerein_2013_IMP;
                // The filter is emptied for the update alone. The 4 is put back because the same
                // buffer serves later lookups, which judge the status themselves.
                r->GetPB()->SetStatusFilter({});
                r->GetPB()->Update();
                r->GetPB()->SetStatusFilter({4});
            }
        }
        if (ende)
            break;
    }
}

void THausfinanzamt::AfterChange()
{
    // The year rows are written only after the save of the office itself, since they need its ID.
    TMandantBase::AfterChange();
    if (!FMustWriteBJDataValue)
        return;
    // The shared flag is cleared before writing, so a save of this office caused by creating year
    // rows does not start the writing again. The single flags must last until afterwards, because
    // WriteBJDataValue still reads them.
    FMustWriteBJDataValue = false;
    WriteBJDataValue();
    FMustWriteBJDataValue1 = FMustWriteBJDataValue2 = FMustWriteBJDataValue3 = FMustWriteBJDataValue4 = false;
}

// ---------------------------------------------------------------- VAT-return lines

TBaseUVADetail* THausfinanzamt::DefaultUVADetail(std::unique_ptr<TBaseUVADetail>& cache, TMwstart art)
{
    // A line once found is kept and owned by the office, so callers must not delete it. A miss is
    // not kept, and the next call searches again.
    if (cache)
        return cache.get();
    auto d = std::make_unique<TBaseUVADetail>();
    d->GetPB()->SetStatusFilter({9});
    const QString nation = LNation_Code();
    // The search starts at number 0 of this country and kind and may land on a neighbouring line,
    // which is why country and kind are compared afterwards.
    d->SetKeyCode(nation, art, 0);
    d->GetPB()->Get(9);
    // A line of another country or kind is no default of this office.
    if (d->GetPB()->status() != 0 || d->LNation_Code() != nation || d->fMwst_Art_ID == -1 || d->LMwst_Art_Nr() != art)
        return nullptr;
    cache = std::move(d);
    return cache.get();
}

TBaseUVADetail* THausfinanzamt::GetDefaultUstUVADetail() { return DefaultUVADetail(FDefaultUstUVADetail, maUmsatzsteuer); }
TBaseUVADetail* THausfinanzamt::GetDefaultVstUVADetail() { return DefaultUVADetail(FDefaultVstUVADetail, maVorsteuer); }

// ---------------------------------------------------------------- hooks

void THausfinanzamt::AutoInit()
{
    TBaseHausfinanzamt::AutoInit();
    // Set after the base class so that its defaults cannot switch the web service on for a new
    // office.
    fFON_Webservice = false;
}

bool THausfinanzamt::BeforeRemove() { return HausbankEntferneMitArchivLinks(*this); }

// The first violation throws, so with both accounts wrong only the one for output VAT is reported.
void THausfinanzamt::ValidateEx()
{
    TBaseHausfinanzamt::ValidateEx();
    FinanzamtPruefeSteuerfrei(LUST_Zwischenkonto(), QStringLiteral("Ust-Zwischenkonto muss Steuerfrei sein!"));
    FinanzamtPruefeSteuerfrei(LVST_Zwischenkonto(), QStringLiteral("Vst-Zwischenkonto muss Steuerfrei sein!"));
}

// ---------------------------------------------------------------- relations

#define HAUSFINANZAMT_ENUM(Name, Field, Slot)                                               \
    TDDEnum* THausfinanzamt::L##Name() { return RecEnumRel(this, Slot, Field); }             \
    void THausfinanzamt::S##Name(TDDEnum* value) { Field = value ? value->d.Id : -1; }
// Each line produces a getter and a setter for a field on the office itself. The three DEPR ones
// are the old year-independent settings that feed the dummy; changing them does not alter a stored
// year row.
HAUSFINANZAMT_ENUM(UST_Version_DEPR, fUST_Version_DEPR_ID, rHausfinanzamtUST_Version_DEPR)
HAUSFINANZAMT_ENUM(UVA_Art_DEPR, fUVA_Art_DEPR_ID, rHausfinanzamtUVA_Art_DEPR)
HAUSFINANZAMT_ENUM(ZM_Art_DEPR, fZM_Art_DEPR_ID, rHausfinanzamtZM_Art_DEPR)
HAUSFINANZAMT_ENUM(Kunde_Lieferart, fKunde_Lieferart_ID, rHausfinanzamtKunde_Lieferart)
HAUSFINANZAMT_ENUM(Lieferant_Lieferart, fLieferant_Lieferart_ID, rHausfinanzamtLieferant_Lieferart)
#undef HAUSFINANZAMT_ENUM

void THausfinanzamt::SNation(TBaseNation* value)
{
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

TBaseLieferant* THausfinanzamt::LZVLieferant()
{
    // The stored value is matched against the supplier's address ID, not its own record ID.
    return RecToOne<TBaseLieferant>(this, rHausfinanzamtZVLieferant, fZVLieferant_ID, false, &TBaseLieferant::SetKeyAdresseID);
}

// Gives a customer that has this office as its standard one, or null if there is none. An office
// without an ID is not searched, since 0 stands for no office.
TBaseKunde* THausfinanzamt::LKunden()
{
    if (fID == 0)
        return nullptr;
    auto* k = static_cast<TBaseKunde*>(RecSlot(this, TBaseKunde::StaticClass(), rHausfinanzamtKunden));
    k->GetPB()->SetStatusFilter({4});
    k->SetKeyRStandard_Hausfinanzamt(fID);
    k->GetPB()->Curr();
    return k->GetPB()->status() == 0 ? k : nullptr;
}

// This list and the next three hold the records of this office's ID along a named key. Each uses a
// slot added in SetupRelations, apart from the slot of the plain list of the same records.
TBaseHausfinanzamtBJ* THausfinanzamt::LHausfinanzamterBJ_Buchungsjahr()
{
    return RecRange<TBaseHausfinanzamtBJ>(this, rHFBJ_Buchungsjahr, fID, QStringLiteral("Buchungsjahr"));
}
TBaseKontoBewegung* THausfinanzamt::LKonto_Bewegungen_Alle_Mwst_Buchungen()
{
    return RecRange<TBaseKontoBewegung>(this, rHFKB_Alle_Mwst_Buchungen, fID, QStringLiteral("Alle_Mwst_Buchungen"));
}
TBaseKontoBewegung* THausfinanzamt::LKonto_Bewegungen_UIDNR_Buchungen()
{
    return RecRange<TBaseKontoBewegung>(this, rHFKB_UIDNR_Buchungen, fID, QStringLiteral("UIDNR_Buchungen"));
}
TBaseUVA* THausfinanzamt::LUVAs_Periode() { return RecRange<TBaseUVA>(this, rHFUVAs_Periode, fID, QStringLiteral("Periode")); }

// Short forms that fix the class; they and the macros beneath them are undefined after the
// registration.
#define HF_REL(Name, Rel) FINANZAMT_REL(THausfinanzamt, Name, Rel)
#define HF_LISTE(Name, Rel) FINANZAMT_LISTE(THausfinanzamt, Name, Rel)

// The names given here are those under which the properties are registered, so renaming one
// changes what callers by name must use.
QK_DEFINE_CLASS_EX(THausfinanzamt, "DMandantKl", [](auto& m) {
    HF_REL(UST_Version_DEPR, TDDEnum);
    HF_REL(UVA_Art_DEPR, TDDEnum);
    HF_REL(ZM_Art_DEPR, TDDEnum);
    HF_REL(Kunde_Lieferart, TDDEnum);
    HF_REL(Lieferant_Lieferart, TDDEnum);
    HF_LISTE(Firmen, TBaseFirma);
    HF_REL(Finanzamt, TBaseFinanzamt);
    HF_REL(Nation, TBaseNation);
    HF_REL(StVert_Nation, TBaseNation);
    HF_REL(RueckzahlungsKto, TBaseHausbank);
    HF_REL(UVA_Formular, TBaseFormular);
    HF_REL(Fuehrender_Mwst_Prozentsatz, TBaseMwstProzent);
    HF_REL(ZVLieferant, TBaseLieferant);
    HF_LISTE(Kunden, TBaseKunde);
    HF_LISTE(EAOPHeader_Hausfinanzamt, TBaseEAOPHeader);
    HF_REL(Sachkonto, TBaseSachkonto);
    HF_REL(Sachkonto_VJ, TBaseSachkonto);
    HF_REL(UST_Zwischenkonto, TBaseSachkonto);
    HF_REL(VST_Zwischenkonto, TBaseSachkonto);
    HF_REL(Kammerumlage_Konto, TBaseSachkonto);
    HF_REL(EUOSS_Sachkonto, TBaseSachkonto);
    HF_LISTE(HausfinanzamterBJ, TBaseHausfinanzamtBJ);
    HF_LISTE(HausfinanzamterBJ_Buchungsjahr, TBaseHausfinanzamtBJ);
    HF_LISTE(HausfinUIDCheck_Hausfinanzamt, TBaseHausfinUIDCheck);
    HF_LISTE(Konto_Bewegungen, TBaseKontoBewegung);
    HF_LISTE(Konto_Bewegungen_Alle_Mwst_Buchungen, TBaseKontoBewegung);
    HF_LISTE(Konto_Bewegungen_UIDNR_Buchungen, TBaseKontoBewegung);
    HF_LISTE(Konto_Bewegungen_EUOSS_Betr, TBaseKontoBewegung);
    HF_LISTE(Sachkonten, TBaseSachkonto);
    HF_LISTE(UVAs, TBaseUVA);
    HF_LISTE(UVAs_Periode, TBaseUVA);
    HF_LISTE(ZahlungseingangOP_Hausfinanzamt, TBaseZahlungseingangOP);
    // The default lines and the current year's row are looked up by the office itself and
    // therefore have no setter.
    m.AddProp(QStringLiteral("DefaultUstUVADetail"), TBaseUVADetail::StaticClass()->ClassInfo(),
              QK_GETOBJ(THausfinanzamt, GetDefaultUstUVADetail), nullptr);
    m.AddProp(QStringLiteral("DefaultVstUVADetail"), TBaseUVADetail::StaticClass()->ClassInfo(),
              QK_GETOBJ(THausfinanzamt, GetDefaultVstUVADetail), nullptr);
    m.AddProp(QStringLiteral("AktBJDaten"), TBaseHausfinanzamtBJ::StaticClass()->ClassInfo(),
              QK_GETOBJ(THausfinanzamt, GetAktBJDaten), nullptr);
    // Reading and writing differ here: a read gives the current year's setting, while a write
    // parks a value for the years chosen by BJDatenDatumFuerImport.
    HF_REL(UST_Version, TDDEnum);
    HF_REL(UVA_Art, TDDEnum);
    HF_REL(ZM_Art, TDDEnum);
    m.AddProp(QStringLiteral("UST_Version_Nr"), GetTypeInfoPP(tikInteger), QK_GETORD(THausfinanzamt, LUST_Version_Nr),
              QK_SETORD(THausfinanzamt, SUST_Version_Ord));
    m.AddProp(QStringLiteral("UVA_Art_Nr"), GetTypeInfoPP(tikInteger), QK_GETORD(THausfinanzamt, LUVA_Art_Nr),
              QK_SETORD(THausfinanzamt, SUVA_Art_Ord));
    m.AddProp(QStringLiteral("ZM_Art_Nr"), GetTypeInfoPP(tikInteger), QK_GETORD(THausfinanzamt, LZM_Art_NR),
              QK_SETORD(THausfinanzamt, SZM_Art_Ord));
    m.AddProp(QStringLiteral("USTVereinnahmt_2013"), GetTypeInfoPP(tikBoolean), QK_GETORD(THausfinanzamt, LUSTVereinnahmt_2013),
              QK_SETORD(THausfinanzamt, SUSTVereinnahmt_2013));
    // The text is evaluated only when the save writes the parked values, so it may be set before
    // or after them. On its own it causes no writing, as only the settings raise the flag.
    m.AddProp(QStringLiteral("BJDatenDatumFuerImport"), GetTypeInfoPP(tikString),
              QK_GETSTR(THausfinanzamt, LBJDatenDatumFuerImport), QK_SETSTR(THausfinanzamt, SBJDatenDatumFuerImport));
})
#undef HF_REL
#undef HF_LISTE
#undef FINANZAMT_REL
#undef FINANZAMT_LISTE
