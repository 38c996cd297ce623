#include "datamodel/records/DMandantKlEAOP.h"

#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlTexte.h"
#include "datamodel/services/IGenericBelegArchiv.h"

#include "base/controls/PelkitRTFUtils.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"

namespace {

// The client user of the logged-in user, by system user id; 0 without a log-in.
int32_t EAOPAngemeldeterBenutzer()
{
    return mandantInfo && mandantInfo->Benutzer() ? int32_t(mandantInfo->Benutzer()->fSBenutzer_ID) : 0;
}

TDateTime EAOPDatumZeit(TDateTime datum, TDateTime zeit) { return TDateTime(datum.DatePart() + zeit.TimePart()); }

// Stores the date part and the time part of value through the two setters.
template <class R, class B>
void EAOPDatumZeitSchreiben(R& rec, void (B::*sDatum)(TDateTime), void (B::*sZeit)(TDateTime), TDateTime value)
{
    (rec.*sDatum)(TDateTime(value.DatePart()));
    (rec.*sZeit)(TDateTime(value.TimePart()));
}

} // namespace

// ---------------------------------------------------------------- document

TDateTime TEAOPHeader::LErstelldatumzeit() const { return EAOPDatumZeit(LErstelldatum(), LErstellzeit()); }

void TEAOPHeader::SErstelldatumzeit(TDateTime value) { EAOPDatumZeitSchreiben(*this, &TBaseEAOPHeader::SErstelldatum, &TBaseEAOPHeader::SErstellzeit, value); }

TDateTime TEAOPHeader::LVerarbeitungsdatumzeit() const
{
    return EAOPDatumZeit(LVerarbeitungsdatum(), LVerarbeitungszeit());
}

void TEAOPHeader::SVerarbeitungsdatumzeit(TDateTime value) { EAOPDatumZeitSchreiben(*this, &TBaseEAOPHeader::SVerarbeitungsdatum, &TBaseEAOPHeader::SVerarbeitungszeit, value); }

QString TEAOPHeader::LBuchungstext() const
{
    const QString t1 = LBuchungstext_1(), t2 = LBuchungstext_2();
    if (t1.isEmpty())
        return t2;
    if (t2.isEmpty())
        return t1;
    return t1 + QStringLiteral("\r\n") + t2;
}

void TEAOPHeader::SImportComplete(bool)
{
    if (!ImportCompleteHook)
        throw Exception(QStringLiteral("Der Import des Belegs %1 kann nicht abgeschlossen werden.").arg(LNummer()));
    ImportCompleteHook(*this);
    Reload(GetPB()->keyNo());
}

QString TEAOPHeader::LBarcode()
{
    if (!glbBelegArchivAktiv)
        return QString();
    TBelegart* art = LBelegart();
    QString prefix;
    if (art)
        prefix = !art->LBelArchBarcodeBelArt().isEmpty() ? art->LBelArchBarcodeBelArt() : art->LBezeichnung();
    const QString nummer = LNummer();
    QString code = prefix.size() + nummer.size() >= 9
                       ? prefix + nummer
                       : prefix + QStringLiteral("00000000").right(9 - prefix.size() - nummer.size()) + nummer;
    const QString kuerzel = MandantDivEinstellung2 ? MandantDivEinstellung2->LBelegarchivArchivistaKuerzel() : QString();
    return kuerzel + code;
}

TKonto* TEAOPHeader::LKonto() { return RecToOne<TKonto>(this, rEAOPHeaderKonto, fKonto_ID, false, &TKonto::SetKeyKonto_ID); }

void TEAOPHeader::SKonto(TBaseKonto* value)
{
    fKonto_ID = value ? value->fID : 0;
    fKontoart_ID = value ? value->fKontoart_ID : -1;
}

TMBenutzer* TEAOPHeader::LBenutzer()
{
    return RecToOne<TMBenutzer>(this, rEAOPHeaderBenutzer, fBenutzer_ID, false, &TMBenutzer::SetKeySBenutzerID);
}

TBelegart* TEAOPHeader::LBelegart() { return RecToOne<TBelegart>(this, rEAOPHeaderBelegart, fBelegart_ID); }

TEAOPBewegung* TEAOPHeader::LEAOPBewegungen()
{
    return RecToMany<TEAOPBewegung>(this, rEAOPHeaderEAOPBewegungen, fID, &TEAOPBewegung::SetKeyREAOPHeader);
}

TEAOPBewegung* TEAOPHeader::LEAOPBewegungen_EAOPHeader()
{
    return RecRangeOfKey<TEAOPBewegung>(this, rEAOPHeaderEAOPBewegungen, fID, [](int8_t& no, TKeyBuffer& key) {
        TEAOPBewegung::MakeKeyEAOPHeader(no, key, 0, oaRechnung, 0, 0);
    });
}

bool TEAOPHeader::BeforeInsert()
{
    fBenutzer_ID = EAOPAngemeldeterBenutzer();
    return TBaseEAOPHeader::BeforeInsert();
}

QString TEAOPHeader::IdText()
{
    TBelegart* art = fBelegart_ID != 0 ? LBelegart() : nullptr;
    TKonto* konto = fKonto_ID != 0 ? LKonto() : nullptr;
    return QStringLiteral("Rechnung ") + (art ? art->LBezeichnung() : QString()) + QStringLiteral(" ") + LNummer()
           + QStringLiteral(" vom ") + FormatDateTime(QStringLiteral("dd.mm.yyyy"), LDatum()) + QStringLiteral(" Konto ")
           + (konto ? konto->LKtonr() : QString());
}

// ---------------------------------------------------------------- movement

TEAOPBewegung::TEAOPBewegung() = default;
TEAOPBewegung::~TEAOPBewegung() = default;

QString TEAOPBewegung::LZusatzText() { return FZusatzText.Lesen(*this, TEAOPBewZusatztext::StaticClass(), fID != 0, true); }

void TEAOPBewegung::SZusatzText(const QString& text) { FZusatzText.Setzen(text); }

QString TEAOPBewegung::LZusatzText_Unf() { return RTFToPlain(StrToAnsi(LZusatzText())); }

TDateTime TEAOPBewegung::LAenderungsdatumzeit() const { return EAOPDatumZeit(LAenderungsdatum(), LAenderungszeit()); }

void TEAOPBewegung::SAenderungsdatumzeit(TDateTime value) { EAOPDatumZeitSchreiben(*this, &TBaseEAOPBewegung::SAenderungsdatum, &TBaseEAOPBewegung::SAenderungszeit, value); }

TDateTime TEAOPBewegung::LVerarbeitungsdatumzeit() const
{
    return EAOPDatumZeit(LVerarbeitungsdatum(), LVerarbeitungszeit());
}

void TEAOPBewegung::SVerarbeitungsdatumzeit(TDateTime value) { EAOPDatumZeitSchreiben(*this, &TBaseEAOPBewegung::SVerarbeitungsdatum, &TBaseEAOPBewegung::SVerarbeitungszeit, value); }

TEAOPHeader* TEAOPBewegung::LEAOPHeader() { return RecToOne<TEAOPHeader>(this, rEAOPBewegungEAOPHeader, fEAOPHeader_ID); }

TMBenutzer* TEAOPBewegung::LBenutzer()
{
    return RecToOne<TMBenutzer>(this, rEAOPBewegungBenutzer, fBenutzer_ID, false, &TMBenutzer::SetKeySBenutzerID);
}

TBelegart* TEAOPBewegung::LDruckBelegart()
{
    if (!FDruckBelegart)
        FDruckBelegart = std::make_unique<TBelegart>();
    TEAOPHeader* kopf = LEAOPHeader();
    TBelegart* art = kopf ? kopf->LBelegart() : nullptr;
    if (art)
        art->AssignTo(FDruckBelegart.get());
    else
        FDruckBelegart->Init();
    return FDruckBelegart.get();
}

QString TEAOPBewegung::LDruckBelegart_Bezeichnung() { return LDruckBelegart()->LBezeichnung(); }

QString TEAOPBewegung::LDruckBelegnummer()
{
    if (LEAOPBewegungArt_Nr() == oaSkonto) {
        TEAOPBewegung zahlung;
        zahlung.GetPB()->SetStatusFilter({9});
        zahlung.SetKeyEAOPHeader(fEAOPHeader_ID, oaZahlung, fPosIndex, 0);
        zahlung.GetPB()->Get(9);
        if (zahlung.GetPB()->status() == 0 && zahlung.fEAOPHeader_ID == fEAOPHeader_ID && zahlung.fPosIndex == fPosIndex
            && zahlung.LEAOPBewegungArt_Nr() == oaZahlung)
            return zahlung.LBelegnummer();
    }
    TEAOPHeader* kopf = LEAOPHeader();
    return kopf ? kopf->LNummer() : QString();
}

void TEAOPBewegung::AssignTo(TPersistent* dest)
{
    TBaseEAOPBewegung::AssignTo(dest);
    if (auto* ziel = dynamic_cast<TEAOPBewegung*>(dest))
        ziel->SZusatzText(LZusatzText());
}

bool TEAOPBewegung::Equals(TRecord* compRec)
{
    auto* other = dynamic_cast<TEAOPBewegung*>(compRec);
    return TBaseEAOPBewegung::Equals(compRec) && other && LZusatzText() == other->LZusatzText();
}

void TEAOPBewegung::BeforeChange()
{
    fBenutzer_ID = EAOPAngemeldeterBenutzer();
    TBaseEAOPBewegung::BeforeChange();
}

void TEAOPBewegung::AfterChange()
{
    TBaseEAOPBewegung::AfterChange();
    FZusatzText.Speichern(*this, TEAOPBewZusatztext::StaticClass());
}

void TEAOPBewegung::BeforeStateChange()
{
    FZusatzText.Vergessen();
    FDruckBelegart.reset();
    TBaseEAOPBewegung::BeforeStateChange();
}

void TEAOPBewegung::AutoInit()
{
    TBaseEAOPBewegung::AutoInit();
    fMenge = Currency(1);
}

void TEAOPBewegung::CleanUp()
{
    FDruckBelegart.reset();
    TBaseEAOPBewegung::CleanUp();
}

TEAOPBewegung* TEAOPBewZusatztext::LEAOPBewegung()
{
    return RecToOne<TEAOPBewegung>(this, rEAOPBewZusatztextEAOPBewegung, fEAOPBewegung_ID);
}

namespace {
#define EAOP_ENUM(Class, Slot, Name, Field)                                                            \
    {#Name, RecPPType<TDDEnum>(),                                                                      \
     [](void* i, const TPropInfo&, TPropData& o) {                                                     \
         auto* r = qk_rtti::cast<Class>(i);                                                            \
         o.Obj = TInstance(RecEnumRel(r, Slot, r->Field));                                             \
     },                                                                                                \
     [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<Class>(i)->Field = RecEnumId(v); }}
} // namespace

QK_DEFINE_CLASS_EX(TEAOPHeader, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        EAOP_ENUM(TEAOPHeader, rEAOPHeaderArt, Art, fArt_ID),
        EAOP_ENUM(TEAOPHeader, rEAOPHeaderKontoart, Kontoart, fKontoart_ID),
        EAOP_ENUM(TEAOPHeader, rEAOPHeaderSteuerUndEA, SteuerUndEA, fSteuerUndEA_ID),
        EAOP_ENUM(TEAOPHeader, rEAOPHeaderAusgabestatus, Ausgabestatus, fAusgabestatus_ID),
        {"Konto", RecPPType<TKonto>(), QK_GETOBJ(TEAOPHeader, LKonto), QK_SETOBJ(TEAOPHeader, TBaseKonto, SKonto)},
        {"Benutzer", RecPPType<TMBenutzer>(), QK_GETOBJ(TEAOPHeader, LBenutzer),
         QK_SETOBJ(TEAOPHeader, TBaseMBenutzer, SBenutzer)},
        QK_PP_REF(TEAOPHeader, Belegart, TBelegart, fBelegart_ID),
        QK_PP_REF(TBaseEAOPHeader, Buchungsjahr, TBaseBuchungsjahr, fBuchungsjahr_ID),
        QK_PP_REF(TBaseEAOPHeader, R_Nation, TBaseNation, fR_Nation_ID),
        QK_PP_REF(TBaseEAOPHeader, R_Anrede, TBaseAnrede, fR_Anrede_ID),
        QK_PP_REF(TBaseEAOPHeader, L_Nation, TBaseNation, fL_Nation_ID),
        QK_PP_REF(TBaseEAOPHeader, L_Anrede, TBaseAnrede, fL_Anrede_ID),
        QK_PP_REF(TBaseEAOPHeader, Lieferart, TBaseLieferart, fLieferart_ID),
        QK_PP_REF(TBaseEAOPHeader, Mwst_Nation, TBaseNation, fMwst_Nation_ID),
        QK_PP_REF(TBaseEAOPHeader, Hausfinanzamt, TBaseHausfinanzamt, fMwst_Hausf_ID),
        QK_PP_REF(TBaseEAOPHeader, OP_Header, TBaseOPHeader, fOPHeader_ID),
        QK_PP_REF(TBaseEAOPHeader, Journal_Header, TBaseJournalHeader, fJouHead_ID),
        QK_PP_REF(TBaseEAOPHeader, Kostenstelle, TBaseKostenstelle, fKostenstelle_ID),
        QK_PP_REF(TBaseEAOPHeader, Sprache, TBaseSprache, fSprache_ID),
        QK_PP_REF(TBaseEAOPHeader, Kostentraeger, TBaseKostentraeger, fKostentraeger_ID),
        QK_PP_REF(TBaseEAOPHeader, Profitcenter, TBaseProfitcenter, fProfitcenter_ID),
        QK_PP_LIST(TEAOPHeader, EAOPBewegungen, TEAOPBewegung),
        QK_PP_LIST(TEAOPHeader, EAOPBewegungen_EAOPHeader, TEAOPBewegung),
    });
})
QK_DEFINE_CLASS_EX(TEAOPBewegung, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        EAOP_ENUM(TEAOPBewegung, rEAOPBewegungEAOPBewegungArt, EAOPBewegungArt, fEAOPBewegungArt_ID),
        EAOP_ENUM(TEAOPBewegung, rEAOPBewegungTextZeile, TextZeile, fTextZeile_ID),
        QK_PP_REF(TEAOPBewegung, EAOPHeader, TEAOPHeader, fEAOPHeader_ID),
        QK_PP_REF(TBaseEAOPBewegung, Hauptkonto, TBaseKonto, fHauptkonto_ID),
        QK_PP_REF(TBaseEAOPBewegung, Gegenkonto, TBaseKonto, fGegenkonto_ID),
        QK_PP_REF(TBaseEAOPBewegung, Artikel, TBaseArtikel, fArtikel_ID),
        QK_PP_REF(TBaseEAOPBewegung, Warengruppe, TBaseWarengruppe, fWarengruppe_ID),
        {"Benutzer", RecPPType<TMBenutzer>(), QK_GETOBJ(TEAOPBewegung, LBenutzer),
         QK_SETOBJ(TEAOPBewegung, TBaseMBenutzer, SBenutzer)},
        QK_PP_REF(TBaseEAOPBewegung, Kostenstelle, TBaseKostenstelle, fKostenstelle_ID),
        QK_PP_REF(TBaseEAOPBewegung, Buchungsjahr, TBaseBuchungsjahr, fBuchungsjahr_ID),
        QK_PP_REF(TBaseEAOPBewegung, Lieferart, TBaseLieferart, fLieferart_ID),
        QK_PP_REF(TBaseEAOPBewegung, OP_Bewegung, TBaseOPBewegung, fOPBewegung_ID),
        QK_PP_REF(TBaseEAOPBewegung, Kostentraeger, TBaseKostentraeger, fKostentraeger_ID),
        QK_PP_REF(TBaseEAOPBewegung, Profitcenter, TBaseProfitcenter, fProfitcenter_ID),
        QK_PP_REF(TBaseEAOPBewegung, Kostenart, TBaseKostenart, fKostenart_ID),
        QK_PP_LIST(TBaseEAOPBewegung, EAOPBewZusatztext_EAOPBewegung, TBaseEAOPBewZusatztext),
    });
})
QK_DEFINE_CLASS_EX(TEAOPBewZusatztext, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {QK_PP_LIST(TEAOPBewZusatztext, EAOPBewegung, TEAOPBewegung)});
})
#undef EAOP_ENUM
