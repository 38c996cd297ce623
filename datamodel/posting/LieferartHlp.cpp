/*
 * Finds the UVA detail that applies to a delivery type, and the delivery type behind a UVA detail,
 * for the home country, the VAT country and the document date held in the object. The forward path
 * reads the country row of the delivery type, swaps it for its replacement outside its validity
 * and picks the determination by destination; LieferartInfo walks the same links backwards. The
 * countries must be set before the lookups, the home country first. Details are returned in one
 * shared scratch record, so a result holds only until the next lookup.
 */
#include "datamodel/posting/LieferartHlp.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlUVA.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <climits>

namespace {

// The key is passed in as a function because records are found by different keys; GetIstPrivat
// reads an account by SetKeyKonto_ID. Id 0 means no reference and fails without a read.
bool LieferartHlpLeseId(TRecord& rec, int32_t id, void (*setKey)(TRecord&, int32_t))
{
    if (id == 0)
        return false;
    setKey(rec, id);
    rec.GetPB()->SetStatusFilter({4});
    rec.GetPB()->Curr();
    return rec.GetPB()->status() == 0;
}

template <class R>
bool LieferartHlpLese(R& rec, int32_t id)
{
    // The cast is sound because the lambda is only ever called with rec, which is an R. It
    // captures nothing and so converts to the plain function pointer.
    return LieferartHlpLeseId(rec, id, [](TRecord& r, int32_t i) { static_cast<R&>(r).SetKeyID(i); });
}

// A stored empty date reads as the engine's null date, a fresh one as 0.
bool LieferartHlpLeer(TDateTime d) { return d.Value() == 0 || d.Value() <= NullDateTime; }

// The delivery-type code of a country row as the export writes it.
QString LieferartHlpZeilenCode(const TBaseLieferartNation& ln)
{
    // Code "W" with sub code 2 is written as "W/2", with sub code 0 as "W".
    return ln.fSubCode == 0 ? ln.LCode() : ln.LCode() + u'/' + QString::number(ln.fSubCode);
}

// The helper keeps copies, so later changes to the caller's country record do not reach it; null
// clears the setting.
std::unique_ptr<TNation> LieferartHlpKopie(TBaseNation* value)
{
    if (!value)
        return nullptr;
    auto n = std::make_unique<TNation>();
    n->Assign(value);
    return n;
}

} // namespace

TLieferartHlp::TLieferartHlp() = default;
TLieferartHlp::~TLieferartHlp() { FreeAll(); }

// Pointers handed out by earlier lookups are dangling after this. The document date is not
// touched, and the scratch records are created again on demand.
void TLieferartHlp::FreeAll()
{
    FHausfinanzamt_Nation.reset();
    FMwst_Nation.reset();
    fTmpUVAD.reset();
    FTmpLieferartNation.reset();
    FTmpErsatz.reset();
}

void TLieferartHlp::SetHausfinanzamt_Nation(TBaseNation* value) { FHausfinanzamt_Nation = LieferartHlpKopie(value); }

void TLieferartHlp::SetMwst_Nation(TBaseNation* value, bool privat)
{
    // A private recipient is taxed in the home country, so its copy replaces the given country.
    // The copy is made now: changing the home country later does not update it. Without a value
    // the VAT country is cleared, private or not.
    FMwst_Nation = LieferartHlpKopie(value && privat ? FHausfinanzamt_Nation.get() : value);
}

// Without a VAT country the answer is -1, the value the records use for an unset reference.
int32_t TLieferartHlp::Mwst_Nation_ID() const { return FMwst_Nation ? FMwst_Nation->fID : -1; }

QString TLieferartHlp::HFANationCode() const
{
    return FHausfinanzamt_Nation ? FHausfinanzamt_Nation->LCode() : QString();
}

QString TLieferartHlp::KUCode(TKUUIDLieferart lieferart)
{
    // The enum value is the index, so the order of this table must match the enum. It differs from
    // the one in LICode: value 2 is "D" here and "R" there. Values outside the table give an empty
    // code.
    static const char* const codes[] = {"O", "W", "D", "B", "R", "X", "G", "I", "N"};
    const int i = int(lieferart);
    return i >= 0 && i < 9 ? QString::fromLatin1(codes[i]) : QString();
}

QString TLieferartHlp::LICode(TLIUIDLieferart lieferart)
{
    static const char* const codes[] = {"O", "W", "R", "B", "D", "X", "G", "I", "S", "N"};
    const int i = int(lieferart);
    return i >= 0 && i < 10 ? QString::fromLatin1(codes[i]) : QString();
}

bool TLieferartHlp::LieferartNationErlaubt(const TBaseLieferartNation& ln) const
{
    const TDateTime ab = ln.LGueltig_Ab();
    const TDateTime bis = ln.LGueltig_Bis();
    // Both ends are inclusive and an empty date leaves its end open: valid from 1 July, a row
    // applies to a document of that day but not to one of 30 June.
    return (LieferartHlpLeer(ab) || !(FBelegdatum < ab)) && (LieferartHlpLeer(bis) || !(bis < FBelegdatum));
}

// Returns either ln itself or the record in ersatz, so the result lives only as long as both and
// changes with the next call. One step is followed: the replacement is taken as it is, without
// testing its own dates. Null means the row is not valid and has no replacement.
TBaseLieferartNation* TLieferartHlp::EffektiveZeile(TBaseLieferartNation& ln, std::unique_ptr<TLieferartNation>& ersatz) const
{
    if (LieferartNationErlaubt(ln))
        return &ln;
    if (!ersatz)
        ersatz = std::make_unique<TLieferartNation>();
    return LieferartHlpLese(*ersatz, ln.fErsatz_LieferartN_ID) ? ersatz.get() : nullptr;
}

bool TLieferartHlp::NordirlandRegel(TSeite seite, const TBaseLieferartNation& ln) const
{
    // XI is the VAT prefix of Northern Ireland. For it, reverse charge on the customer side and
    // recipient liability on the supplier side are handled like a third country, while other
    // deliveries stay with the EU rule.
    if (!FMwst_Nation || FMwst_Nation->LISO_Code() != QLatin1String("XI"))
        return false;
    // The reference is tested for -1 before its number is read, as an unset one has no kind to
    // compare.
    return seite == seKunde ? ln.fKU_UID_Lieferart_ID != -1 && ln.LKU_UID_Lieferart_Nr() == lkReverseCharge
                            : ln.fLI_UID_Lieferart_ID != -1 && ln.LLI_UID_Lieferart_Nr() == llEmpfaenger;
}

bool TLieferartHlp::MwstNationEU() const { return FMwst_Nation && FMwst_Nation->EU_LandDatum(FBelegdatum); }

// Leaves the determination found in b. An entry for the very country wins over the general ones
// for home country, EU and third country.
bool TLieferartHlp::BestimmungNachDatum(const TBaseLieferartNation& ln, TSeite seite, TLieferartBestimmung& b) const
{
    TMkPB* pb = b.GetPB();
    pb->SetStatusFilter({4});
    if (FMwst_Nation) {
        // Special cases are stored with the country's id; the general entries below use 0 in its
        // place.
        b.SetKeyBestimmung(ln.fID, beSonderfall, FMwst_Nation->fID);
        pb->Curr();
        if (pb->status() == 0)
            return true;
    }
    TBestimmung art = beEU;
    // Equal countries are tested first, so the home country is never taken for an EU or third
    // country. Without a VAT country the membership test fails and the third-country entry is
    // used.
    if (FHausfinanzamt_Nation && FMwst_Nation && FHausfinanzamt_Nation->fID == FMwst_Nation->fID)
        art = beInland;
    else if (!MwstNationEU() || NordirlandRegel(seite, ln))
        art = beDrittland;
    b.SetKeyBestimmung(ln.fID, art, 0);
    pb->Curr();
    return pb->status() == 0;
}

// The scratch record is overwritten by each lookup, so callers that need two details must copy the
// first. Id 0 or a missing record gives null.
TUVADetail* TLieferartHlp::LeseInScratch(int32_t id)
{
    if (!fTmpUVAD)
        fTmpUVAD = std::make_unique<TUVADetail>();
    return LieferartHlpLese(*fTmpUVAD, id) ? fTmpUVAD.get() : nullptr;
}

TUVADetail* TLieferartHlp::KopieInScratch(TBaseUVADetail& d)
{
    if (!fTmpUVAD)
        fTmpUVAD = std::make_unique<TUVADetail>();
    // The detail passed in may be the scratch record from an earlier call, which must not be
    // assigned to itself.
    if (&d != fTmpUVAD.get())
        fTmpUVAD->Assign(&d);
    return fTmpUVAD.get();
}

// The value of art selects the result: 1 the output-tax detail, 2 the input-tax detail, 11 and 12
// the home country's detail with code 1 for output and input tax, and any other the counter
// detail. For 11 and 12 the delivery-type code is ignored.
TUVADetail* TLieferartHlp::intUVADetail(const QString& code, int32_t subCode, int art)
{
    if (art == 11 || art == 12) {
        TUVADetail d;
        d.GetPB()->SetStatusFilter({4});
        d.SetKeyCode(HFANationCode(), art == 11 ? maUmsatzsteuer : maVorsteuer, 1);
        d.GetPB()->Curr();
        // The local record ends with this method, so the hit is copied to the scratch record.
        return d.GetPB()->status() == 0 ? KopieInScratch(d) : nullptr;
    }
    TLieferartNation ln;
    ln.GetPB()->SetStatusFilter({4});
    ln.SetKeyNation_Code(HFANationCode(), code, subCode);
    ln.GetPB()->Curr();
    if (ln.GetPB()->status() != 0)
        return nullptr;
    std::unique_ptr<TLieferartNation> ersatz;
    TBaseLieferartNation* eff = EffektiveZeile(ln, ersatz);
    if (!eff)
        return nullptr;
    TLieferartBestimmung b;
    // Only art 1 looks from the customer's side; input tax and counter details use the supplier's
    // side, which matters for the Northern Ireland rule.
    if (!BestimmungNachDatum(*eff, art == 1 ? seKunde : seLieferant, b))
        return nullptr;
    const int32_t id = art == 1 ? b.fUST_UVA_Detail_ID : art == 2 ? b.fVST_UVA_Detail_ID : b.fGG_UVA_Detail_ID;
    return LeseInScratch(id);
}

// Tries ever more general sources and stops at the first hit: the code with sub code 0, then sub
// codes 1 to 8 if auchCode1 allows it, then code "W", and finally the fallback detail. Null
// remains only when even that one is missing.
TUVADetail* TLieferartHlp::DefaultUVADetail(const QString& code, bool auchCode1, int art, int fallback)
{
    TUVADetail* r = intUVADetail(code, 0, art);
    for (int sub = 1; !r && auchCode1 && sub <= 8; ++sub)
        r = intUVADetail(code, sub, art);
    if (!r)
        r = intUVADetail(QStringLiteral("W"), 0, art);
    if (!r)
        r = intUVADetail(QString(), 0, fallback);
    return r;
}

TUVADetail* TLieferartHlp::KUDefaultUVADetail(TKUUIDLieferart lieferart, bool auchCode1)
{
    return DefaultUVADetail(KUCode(lieferart), auchCode1, 1, 11);
}

TUVADetail* TLieferartHlp::LIDefaultUVADetail(TLIUIDLieferart lieferart, bool auchCode1)
{
    return DefaultUVADetail(LICode(lieferart), auchCode1, 2, 12);
}

TUVADetail* TLieferartHlp::UVADetail(TBaseLieferart* lieferart, TMwstart mwstArt)
{
    if (!lieferart || mwstArt == maKeine)
        return nullptr;
    // Every tax kind except input tax is looked up on the output side.
    return intUVADetail(lieferart->LCode(), lieferart->fSubCode, mwstArt == maVorsteuer ? 2 : 1);
}

TUVADetail* TLieferartHlp::UVADetail(TMwstart mwstArt, int32_t code)
{
    TUVADetail d;
    d.GetPB()->SetStatusFilter({4});
    d.SetKeyCode(HFANationCode(), mwstArt, code);
    d.GetPB()->Curr();
    return d.GetPB()->status() == 0 ? KopieInScratch(d) : nullptr;
}

// Goes from a kind of tax account to a UVA detail of the home country. Kinds not listed in the
// switch count as input tax.
TUVADetail* TLieferartHlp::DefaultUVADetailFuerMWS(TSteuerkontoart steuerart)
{
    TMwstart art = maVorsteuer;
    switch (steuerart) {
    case suUmsatzsteuer: case suErwerb: case suLeistung: case suDreieck: case suSteuerfrei: case suBauleistung:
    case suNichtSteuerbar: case suSchrott: case suGasElektrizitaet: case suSicherungseigentum:
        art = maUmsatzsteuer;
        break;
    default:
        break;
    }
    const QString land = HFANationCode();
    auto benutzt = [](int32_t id, void (TBaseLieferartBestimmung::*setKey)(int32_t)) {
        // A detail counts as used when at least one determination refers to it through the given
        // key.
        TBaseLieferartBestimmung b;
        (b.*setKey)(id);
        return RecFirstOfKey(&b) != nullptr;
    };
    // The first pass accepts details that determinations use directly, the second those used as
    // counter detail. A direct one therefore wins even if a counter detail has the lower code.
    for (int pass = 1; pass <= 2; ++pass) {
        TUVADetail d;
        TMkPB* pb = d.GetPB();
        pb->SetStatusFilter({4, 9});
        d.SetKeyCode(land, art, 0);
        // The scan starts at code 0 and must stop by itself when the country or tax kind changes,
        // because the index runs on into the next group.
        for (pb->Get(9); pb->status() == 0 && d.LNation_Code() == land && d.LMwst_Art_Nr() == art; pb->Next()) {
            if (d.fSteuer_Art_ID == -1 || d.LSteuer_Art_Nr() != steuerart)
                continue;
            const bool treffer = pass == 1
                ? benutzt(d.fID, &TBaseLieferartBestimmung::SetKeyRVST_UVA_Detail)
                    || benutzt(d.fID, &TBaseLieferartBestimmung::SetKeyRUST_UVA_Detail)
                : benutzt(d.fID, &TBaseLieferartBestimmung::SetKeyRGegen_UVA_Detail);
            if (treffer)
                return KopieInScratch(d);
        }
    }
    return nullptr;
}

// The result sits in one of two records kept by the object and is overwritten by the next call.
// Without mitErsatz a row outside its validity gives null, otherwise its replacement is read.
TLieferartNation* TLieferartHlp::LieferartNation(TBaseLieferart* lieferart, bool mitErsatz)
{
    if (!lieferart)
        return nullptr;
    if (!FTmpLieferartNation)
        FTmpLieferartNation = std::make_unique<TLieferartNation>();
    TLieferartNation& ln = *FTmpLieferartNation;
    ln.GetPB()->SetStatusFilter({4});
    ln.SetKeyNation(lieferart->fID, HFANationCode());
    ln.GetPB()->Curr();
    if (ln.GetPB()->status() != 0)
        return nullptr;
    if (LieferartNationErlaubt(ln))
        return &ln;
    if (!mitErsatz)
        return nullptr;
    if (!FTmpErsatz)
        FTmpErsatz = std::make_unique<TLieferartNation>();
    return LieferartHlpLese(*FTmpErsatz, ln.fErsatz_LieferartN_ID) ? FTmpErsatz.get() : nullptr;
}

bool TLieferartHlp::Bestimmung(TBaseLieferart* lieferart, bool vorsteuer, TLieferartBestimmung& b)
{
    // Replacements are allowed here, so the determination may belong to another country row than
    // the one stored for the delivery type.
    const TLieferartNation* ln = LieferartNation(lieferart, true);
    return ln && BestimmungNachDatum(*ln, vorsteuer ? seLieferant : seKunde, b);
}

void TLieferartHlp::LieferartInfo(int ku, int li, TLieferartHlpInfo& info, bool alleGueltig, TBaseUVADetail* uvaDetail)
{
    // The result is cleared first, so an LB_ID of 0 tells the caller that nothing was found.
    info = TLieferartHlpInfo();
    if (!uvaDetail || uvaDetail->fID == 0)
        return;
    // The id and tax kind are taken out before the search, as uvaDetail may be the scratch record
    // that the counter detail below overwrites.
    const int32_t id = uvaDetail->fID;
    const bool vorsteuer = uvaDetail->fMwst_Art_ID != -1 && uvaDetail->LMwst_Art_Nr() == maVorsteuer;
    const QString land = HFANationCode();
    const bool xi = FMwst_Nation && FMwst_Nation->LISO_Code() == QLatin1String("XI");
    // The destination is decided by the VAT country's membership at the document date, like
    // the other lookups: a country that left the EU is third country from its leaving date on.
    TBestimmung d = beEU;
    if (FMwst_Nation && FMwst_Nation->LCode() == land)
        d = beInland;
    else if (!MwstNationEU() || (xi && !vorsteuer && ku == lkReverseCharge) || (xi && vorsteuer && li == llEmpfaenger))
        d = beDrittland;

    TLieferartBestimmung b;
    // The tax kind picks the index, so the walk starts at the determinations that name this detail
    // on its own side.
    if (vorsteuer)
        b.SetKeyRVST_UVA_Detail(id);
    else
        b.SetKeyRUST_UVA_Detail(id);
    TLieferartNation ln;
    for (bool ok = RecFirstOfKey(&b) != nullptr; ok; ok = (b.GetPB()->Next(), b.GetPB()->status() == 0)) {
        if (!LieferartHlpLese(ln, b.fLieferart_Nation_ID) || ln.LNation_Code() != land)
            continue;
        // ErsatzUVADetail passes alleGueltig because it looks for rows that have expired; the
        // other callers want only rows valid at the document date.
        if (!alleGueltig && !LieferartNationErlaubt(ln))
            continue;
        const bool gleicheArt = b.fBestimmung_ID != -1 && b.LBestimmung_Nr() == d;
        // The first fitting determination wins. LieferartBeliebig accepts every row, even one
        // without a customer kind, whereas a given kind must be set and equal.
        if (gleicheArt && b.fUST_UVA_Detail_ID == id
            && (ku == LieferartBeliebig || (ln.fKU_UID_Lieferart_ID != -1 && ku == int(ln.LKU_UID_Lieferart_Nr())))) {
            info.UIDNummerPflicht = bool(b.fUIDNummerPflicht);
            info.KUUidLieferart = ln.LKU_UID_Lieferart_Nr();
            info.ZMKennzeichen = b.LZM_Kennzeichen();
            info.LB_ID = b.fID;
            info.Bestimmung_Nr = b.LBestimmung_Nr();
            info.SteuerfreiText = b.LSteuerfreiText();
            return;
        }
        if (gleicheArt && b.fVST_UVA_Detail_ID == id
            && (li == LieferartBeliebig || (ln.fLI_UID_Lieferart_ID != -1 && li == int(ln.LLI_UID_Lieferart_Nr())))) {
            info.UIDNummerPflicht = bool(b.fUIDNummerPflicht);
            info.LIUidLieferart = ln.LLI_UID_Lieferart_Nr();
            info.LB_ID = b.fID;
            // This points to the scratch record, so the caller must use or copy it before the next
            // lookup.
            info.GegenUVADetail = b.fGG_UVA_Detail_ID != 0 ? LeseInScratch(b.fGG_UVA_Detail_ID) : nullptr;
            info.Bestimmung_Nr = b.LBestimmung_Nr();
            info.SteuerfreiText = b.LSteuerfreiText();
            return;
        }
    }
}

TLieferartHlpInfo TLieferartHlp::KULieferartInfo(int kuUIDLieferart, TBaseUVADetail* uvaDetail)
{
    TLieferartHlpInfo info;
    LieferartInfo(kuUIDLieferart, LieferartBeliebig, info, false, uvaDetail);
    return info;
}

TLieferartHlpInfo TLieferartHlp::LILieferartInfo(int liUIDLieferart, TBaseUVADetail* uvaDetail)
{
    TLieferartHlpInfo info;
    LieferartInfo(LieferartBeliebig, liUIDLieferart, info, false, uvaDetail);
    return info;
}

// Finds the determination behind the detail, then reads the one with the same destination and
// country in the replacing row. The answer comes from the same column the given detail stood in:
// output, input or counter.
TUVADetail* TLieferartHlp::ErsatzUVADetail(int ku, int li, TBaseUVADetail* uvaDetail)
{
    if (!uvaDetail)
        return nullptr;
    // Kept aside because the scratch record, which uvaDetail may be, changes during the search.
    const int32_t id = uvaDetail->fID;
    KopieInScratch(*uvaDetail);
    TLieferartHlpInfo info;
    LieferartInfo(ku, li, info, true, uvaDetail);
    if (info.LB_ID != 0) {
        TLieferartBestimmung b;
        TLieferartNation ln;
        if (LieferartHlpLese(b, info.LB_ID) && LieferartHlpLese(ln, b.fLieferart_Nation_ID) && ln.fErsatz_LieferartN_ID != 0) {
            TLieferartBestimmung e;
            e.GetPB()->SetStatusFilter({4});
            // Only an entry with the same destination will do; a detail for the EU is not replaced
            // by one for the home country.
            e.SetKeyBestimmung(ln.fErsatz_LieferartN_ID, b.LBestimmung_Nr(), b.fNation_ID);
            e.GetPB()->Curr();
            if (e.GetPB()->status() == 0) {
                if (id == b.fUST_UVA_Detail_ID)
                    return LeseInScratch(e.fUST_UVA_Detail_ID);
                if (id == b.fVST_UVA_Detail_ID)
                    return LeseInScratch(e.fVST_UVA_Detail_ID);
                if (id == b.fGG_UVA_Detail_ID)
                    return LeseInScratch(e.fGG_UVA_Detail_ID);
            }
        }
    }
    // The search may have put the counter line into the scratch record: the answer without a
    // replacement is the given line.
    return LeseInScratch(id);
}

TUVADetail* TLieferartHlp::KUErsatzUVADetail(int kuUIDLieferart, TBaseUVADetail* uvaDetail)
{
    return ErsatzUVADetail(kuUIDLieferart, LieferartBeliebig, uvaDetail);
}

TUVADetail* TLieferartHlp::LIErsatzUVADetail(int liUIDLieferart, TBaseUVADetail* uvaDetail)
{
    return ErsatzUVADetail(LieferartBeliebig, liUIDLieferart, uvaDetail);
}

// Tells whether a detail may be offered for a delivery kind by running the forward path for the
// home country's rows until one leads to it. The same replacement and destination rules therefore
// apply as in intUVADetail.
bool TLieferartHlp::intUVADetailFilter(TSeite seite, int ku, TBaseUVADetail* uvaDetail, int li)
{
    if (!uvaDetail)
        return false;
    const int32_t id = uvaDetail->fID;
    const QString land = HFANationCode();
    TLieferartNation ln;
    TMkPB* pb = ln.GetPB();
    pb->SetStatusFilter({4, 9});
    // An empty code with the smallest sub code sorts before the rows of the country, so the walk
    // begins at its first one.
    ln.SetKeyNation_Code(land, QString(), INT32_MIN);
    std::unique_ptr<TLieferartNation> ersatz;
    for (pb->Get(9); pb->status() == 0 && ln.LNation_Code() == land; pb->Next()) {
        // The row found may be the shared replacement record, which the next round overwrites; it
        // is used only within this round.
        TBaseLieferartNation* eff = EffektiveZeile(ln, ersatz);
        if (!eff)
            continue;
        // The kind is compared on the effective row, so a replacement with a different kind counts
        // under its own.
        if (seite == seKunde ? (eff->fKU_UID_Lieferart_ID == -1 || int(eff->LKU_UID_Lieferart_Nr()) != ku)
                             : (eff->fLI_UID_Lieferart_ID == -1 || int(eff->LLI_UID_Lieferart_Nr()) != li))
            continue;
        TLieferartBestimmung b;
        if (!BestimmungNachDatum(*eff, seite, b))
            continue;
        if ((seite == seKunde ? b.fUST_UVA_Detail_ID : b.fVST_UVA_Detail_ID) == id)
            return true;
    }
    return false;
}

bool TLieferartHlp::USTUVADetailFilter(TKUUIDLieferart ku, TBaseUVADetail* uvaDetail)
{
    return intUVADetailFilter(seKunde, ku, uvaDetail, LieferartBeliebig);
}

bool TLieferartHlp::VSTUVADetailFilter(TLIUIDLieferart li, TBaseUVADetail* uvaDetail)
{
    return intUVADetailFilter(seLieferant, LieferartBeliebig, uvaDetail, li);
}

// Three grounds make a movement private, tried in turn: a one-stop-shop mark in place of the VAT
// number, a contra customer in an EU country who is not a company, or the general setting for
// movements without a VAT number.
bool TLieferartHlp::GetIstPrivat(TBaseKontoBewegung* kb, TBaseKontoBewegung* gkb)
{
    if (!kb)
        return false;
    // Trimming makes a number of blanks count as empty in the last test.
    const QString uid = kb->LUIDNR().trimmed();
    if (uid == QLatin1String("MOSS") || uid == QLatin1String("EUOSS"))
        return true;
    // Membership at the movement's document date, not the country's present flag.
    TNation nation;
    const bool euNation = LieferartHlpLese(nation, kb->fMwst_Nation_ID) && nation.EU_LandDatum(kb->LBelegdatum());
    if (gkb && gkb->fKonto_ID != 0 && euNation) {
        TBaseKonto konto;
        const bool kontoDa = LieferartHlpLeseId(konto, gkb->fKonto_ID,
                                                [](TRecord& r, int32_t i) { static_cast<TBaseKonto&>(r).SetKeyKonto_ID(i); });
        // A company, a missing customer or another kind of account does not settle the question;
        // the general setting still decides.
        if (kontoDa && konto.fKontoart_ID != -1 && konto.LKontoart_Nr() == kaKundenkonto) {
            TBaseKunde kunde;
            kunde.GetPB()->SetStatusFilter({4});
            kunde.SetKeyAdresseID(konto.fKunde_Adresse_ID);
            kunde.GetPB()->Curr();
            if (kunde.GetPB()->status() == 0 && !kunde.fIstFirma)
                return true;
        }
    }
    // The setting covers only taxed output movements in EU countries: with no VAT number, a rate
    // of 19 counts as private and a rate of 0 does not.
    return MandantDivEinstellung2 && MandantDivEinstellung2->LBuchungOhneUIDAlsPrivatGenerell() && euNation
        && kb->fMwst_Art_ID != -1 && kb->LMwst_Art_Nr() == maUmsatzsteuer && uid.isEmpty()
        && Currency(kb->fMwst_Prozent) != Currency(0);
}

// Writes one line for each determination that refers to a detail, so a detail used three times
// appears three times. The fields are country, tax kind, code, name, destination, delivery type
// and a mark for counter details.
void TLieferartHlp::ExportAlleUVADetails(const QString& ziel)
{
    QByteArray text;
    auto zeile = [&text](const QString& s) { text += StrToAnsi(s) + "\r\n"; };
    TUVADetail d;
    TMkPB* pb = d.GetPB();
    pb->SetStatusFilter({4, 9});
    // The smallest possible id starts the walk at the first detail; it runs over all countries,
    // not just the home country.
    d.SetKeyID(INT32_MIN);
    TLieferartNation ln;
    TNation nation;
    for (pb->Get(9); pb->status() == 0; pb->Next()) {
        const QString mwst = d.fMwst_Art_ID == -1 ? QString()
            : d.LMwst_Art_Nr() == maVorsteuer      ? QStringLiteral("V")
            : d.LMwst_Art_Nr() == maUmsatzsteuer   ? QStringLiteral("U")
                                                   : QStringLiteral("K");
        const QString prefix = d.LNation_Code() + u';' + mwst + u';' + QString::number(d.fCode) + u';' + d.LBezeichnung() + u';';
        bool benutzt = false;
        using SetKey = void (TBaseLieferartBestimmung::*)(int32_t);
        const std::pair<SetKey, bool> relationen[] = {{&TBaseLieferartBestimmung::SetKeyRUST_UVA_Detail, false},
                                                      {&TBaseLieferartBestimmung::SetKeyRVST_UVA_Detail, false},
                                                      {&TBaseLieferartBestimmung::SetKeyRGegen_UVA_Detail, true}};
        for (const auto& [setKey, gegen] : relationen) {
            TLieferartBestimmung b;
            (b.*setKey)(d.fID);
            for (bool ok = RecFirstOfKey(&b) != nullptr; ok; ok = (b.GetPB()->Next(), b.GetPB()->status() == 0)) {
                benutzt = true;
                QString ziel_;
                // A determination without a kind is listed as a special case.
                switch (b.fBestimmung_ID == -1 ? beSonderfall : b.LBestimmung_Nr()) {
                case beInland: ziel_ = QStringLiteral("Inland"); break;
                case beEU: ziel_ = QStringLiteral("EU"); break;
                case beDrittland: ziel_ = QStringLiteral("Drittland"); break;
                default:
                    ziel_ = QStringLiteral("Sonderfall ") + (LieferartHlpLese(nation, b.fNation_ID) ? nation.LCode() : QString());
                    break;
                }
                const QString code = LieferartHlpLese(ln, b.fLieferart_Nation_ID) ? LieferartHlpZeilenCode(ln) : QString();
                zeile(prefix + ziel_ + u';' + code + u';' + (gegen ? QStringLiteral("GegenUVADetail") : QString()));
            }
        }
        // Details without any determination still get a line, which makes gaps visible in the
        // export.
        if (!benutzt)
            zeile(prefix + QStringLiteral("!FEHLT!"));
    }
    // QSaveFile replaces the target only on commit, so an export that fails to open, write or
    // commit leaves an existing file intact. Each of these failures raises with the file name and
    // the system's message.
    QSaveFile f(ziel);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        throw EInOutError(QStringLiteral("Die Datei '%1' kann nicht geschrieben werden: %2").arg(ziel, f.errorString()));
}

TLieferartHlp* glbLieferartHlp()
{
    // Created on the first call and never freed by callers. All of them share its countries,
    // document date and scratch records, so a caller sets the countries and date it needs before
    // looking anything up.
    static TLieferartHlp instanz;
    return &instanz;
}
