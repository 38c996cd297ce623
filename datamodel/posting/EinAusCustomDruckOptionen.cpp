/*
 * Decides what the cash-basis lists show: the handlers receive records from the report code and
 * answer through displayIf, addToCache or a key range, guided by the option fields. The open-item
 * handlers judge a record by the extension EAOPHeaderPipe holds for it, so the pipe must be set
 * before they run; without it they hide the items they test. The invoice options turn list items
 * into loaded documents and hand their movements and sums to the report pipelines as borrowed
 * pointers.
 */
#include "datamodel/posting/EinAusCustomDruckOptionen.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlMandantInfo.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"

#include <algorithm>
#include <climits>

namespace {

// A date at or below NullDateTime counts as not set; period bounds and VAT dates are tested this
// way before they are compared.
bool DruckOptionenOffen(TDateTime d) { return d.Value() <= NullDateTime; }

// Deleted movements do not count, so a document emptied for the key date is treated like one
// without an extension.
bool DruckOptionenLebendeBewegung(TEAOPHeaderEx* ex)
{
    return ex && ex->GetEAOPBewegungen().GetCountAlive() > 0;
}

} // namespace

// ---------------------------------------------------------------- open-item list

TEAOPHeaderEx* TOPListeDruckOptionen::Extension(TRecord* instance) const
{
    return EAOPHeaderPipe ? EAOPHeaderPipe->FindRecordEx(instance) : nullptr;
}

void TOPListeDruckOptionen::StichtagEAOPHeaderFilter(TObject* sender, TRecord* instance, bool& displayIf)
{
    Q_UNUSED(sender);
    auto* h = dynamic_cast<TBaseEAOPHeader*>(instance);
    if (!displayIf || !h)
        return;
    // Paid and settled: with a latest document date of 10 March, a key date of 31 March hides the
    // item, while 28 February passes it on to the movement test below.
    if (h->fBezahlt && !(Stichtag < h->LJuengstesBelegdatum()) && !AuchBezahlteOP) {
        displayIf = false;
        return;
    }
    displayIf = DruckOptionenLebendeBewegung(Extension(instance));
}

void TOPListeDruckOptionen::FaelligEAOPHeaderFilter(TObject* sender, TRecord* instance, bool& displayIf)
{
    Q_UNUSED(sender);
    if (!displayIf)
        return;
    // A record without an extension is hidden, as there is nothing to ask CanPrint on.
    TEAOPHeaderEx* ex = Extension(instance);
    displayIf = ex && ex->CanPrint(this);
}

void TOPListeDruckOptionen::BeforeConvertToRecordEx(TObject* sender, TRecordEx* recordEx)
{
    Q_UNUSED(sender);
    Q_UNUSED(recordEx);
}

void TOPListeDruckOptionen::AfterMakeInstance(TObject* sender, TFilter* filter)
{
    Q_UNUSED(sender);
    Q_UNUSED(filter);
}

void TOPListeDruckOptionen::AfterConvertToRecordEx(TObject* sender, TRecordEx* recordEx, bool& addToCache)
{
    Q_UNUSED(sender);
    Q_UNUSED(addToCache);
    // The answer of CanPrint is dropped, so it does not keep a record out of the cache; hiding is
    // left to FaelligEAOPHeaderFilter.
    if (auto* ex = dynamic_cast<TEARecordEx*>(recordEx))
        ex->CanPrint(this);
}

void TOPListeDruckOptionen::StichtagEAOPBewegungenLoeschen(TObject* sender, TRecordEx* recordEx, bool& addToCache)
{
    Q_UNUSED(sender);
    auto* ex = dynamic_cast<TEAOPHeaderEx*>(recordEx);
    if (!ex)
        return;
    TEAOPBewegungExList& liste = ex->GetEAOPBewegungen();
    for (int i = 0; i < liste.Count(); ++i) {
        TEAOPBewegungEx* z = liste.GetItem(i);
        const TEAOPBewegung& m = z->GetRec();
        const TDateTime uva = m.LUVAEntrDatum();
        // Payments are judged by their document date in either mode. Another movement dated 28
        // March with a VAT date of 5 April is deleted for a key date of 31 March when
        // UvaEntrDatumFuerStichtag is set, and kept otherwise.
        const bool nachUva = UvaEntrDatumFuerStichtag && !DruckOptionenOffen(uva) && m.LEAOPBewegungArt_Nr() != oaZahlung;
        // Only a strictly later date deletes; a movement dated on the key date stays.
        if (nachUva ? Stichtag < uva : Stichtag < m.LBelegdatum())
            z->Delete();
    }
    // The live count decides, not Count, which is also why StichtagEAOPHeaderFilter can ask the
    // same question later.
    if (liste.GetCountAlive() == 0)
        addToCache = false;
}

// ---------------------------------------------------------------- open-item journal

TOPJournalDruckOptionen::TOPJournalDruckOptionen() = default;
TOPJournalDruckOptionen::~TOPJournalDruckOptionen() = default;

void TOPJournalDruckOptionen::SetFuerBelegart(TBaseBelegart* value) { DruckOptionenKopie(FFuerBelegart, value); }

void TOPJournalDruckOptionen::OnOPJournalFilter(TObject* sender, TRecord* instance, bool& displayIf)
{
    Q_UNUSED(sender);
    auto* m = dynamic_cast<TEAOPBewegung*>(instance);
    if (!displayIf || !m)
        return;
    // Most criteria are fields of the document, not of the movement, so a movement without one
    // cannot be judged and is hidden.
    TEAOPHeader* h = m->LEAOPHeader();
    if (!h) {
        displayIf = false;
        return;
    }
    // Documents without an account kind fall on the side that is not customers: they show when
    // KundenAuswertung is false. The later tests can only hide what this line shows.
    displayIf = (h->fKontoart_ID != -1 && h->LKontoart_Nr() == kaKundenkonto) == KundenAuswertung;
    // An empty date bound leaves that end of the period open.
    const TDateTime d = m->LBelegdatum();
    // Both bounds are inclusive, and each is skipped on its own when empty.
    if ((!DruckOptionenOffen(GetVon_Datum()) && d < GetVon_Datum()) || (!DruckOptionenOffen(GetBis_Datum()) && GetBis_Datum() < d))
        displayIf = false;
    if (!Von_Belegnummer.isEmpty() || !Bis_Belegnummer.isEmpty()) {
        // Numbers are compared as text, character by character, so "10" comes before "9".
        const QString nr = h->LNummer();
        if (nr.compare(Von_Belegnummer) < 0 || nr.compare(Bis_Belegnummer) > 0)
            displayIf = false;
    }
    if (displayIf && FFuerBelegart && h->fBelegart_ID != FFuerBelegart->fID)
        displayIf = false;
    if (displayIf && FuerBenutzer && h->fBenutzer_ID != FuerBenutzer->fSBenutzer_ID)
        displayIf = false;
    // Both texts are folded to upper case, which makes this a substring search regardless of case.
    if (displayIf && !SuchBuchungstext.isEmpty())
        displayIf = h->LBuchungstext().toUpper().contains(SuchBuchungstext.toUpper());
}

// ---------------------------------------------------------------- goods-received book

TWEBDruckOptionen::TWEBDruckOptionen() = default;
TWEBDruckOptionen::~TWEBDruckOptionen() = default;

// The options keep ownership; the pointer is good for as long as they live, and later calls return
// the same object.
TWarengruppe* TWEBDruckOptionen::GetDummyWarengruppe()
{
    if (!FDummyWarengruppe) {
        FDummyWarengruppe = std::make_unique<TWarengruppe>();
        FDummyWarengruppe->Init();
        FDummyWarengruppe->fCode = 0;
        FDummyWarengruppe->SBezeichnung(QStringLiteral("Alle Warengruppen"));
    }
    return FDummyWarengruppe.get();
}

void TWEBDruckOptionen::UpdateFilter(TBaseWarengruppe* G, TFilter* filter)
{
    TKeyFilter* kf = dynamic_cast<TKeyFilter*>(filter);
    // A universal filter is narrowed through the key filter it contains. Any filter without one is
    // left unchanged.
    if (auto* uf = dynamic_cast<TUniversalFilter*>(filter))
        kf = uf->GetKeyFilter();
    if (!kf)
        return;
    const int32_t jahr = GetBuchungsjahr() ? int32_t(GetBuchungsjahr()->fID) : 0;
    const int32_t gruppe = G ? int32_t(G->fID) : 0;
    TBaseKontoBewegung bew;
    int8_t keyNo = 0;
    // Start and end key agree in year and goods group and differ in the date, which makes one
    // continuous range of the index. The arguments after the date are placeholders that the loop
    // below replaces.
    TBaseKontoBewegung::MakeKeyWareneingangsbuch_Warengruppe(keyNo, kf->startKey, jahr, gruppe, GetVon_Datum(), 0,
                                                               QString(), 0);
    TBaseKontoBewegung::MakeKeyWareneingangsbuch_Warengruppe(keyNo, kf->endKey, jahr, gruppe, GetBis_Datum(), 0,
                                                               QString(), 0);
    // The segments after the date span everything.
    for (int16_t seg = 3; seg < 6; ++seg) {
        bew.BuildMinOrMaxKeyBufferSegment(uint8_t(keyNo), seg, kf->startKey, false);
        bew.BuildMinOrMaxKeyBufferSegment(uint8_t(keyNo), seg, kf->endKey, true);
    }
}

// ---------------------------------------------------------------- invoices

TRechnungsListItem* TRechnungsListe::Add()
{
    // Items are held by pointer, so the returned item stays valid when the list grows or is
    // sorted.
    FItems.push_back(std::make_unique<TRechnungsListItem>());
    return FItems.back().get();
}

void TRechnungsListe::Sortieren()
{
    // The stable sort keeps items with equal SortString in the order they were added.
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
        return a->SortString.compare(b->SortString, Qt::CaseSensitive) < 0;
    });
}

TRechnungsDruckOptionen::TRechnungsDruckOptionen() = default;
TRechnungsDruckOptionen::~TRechnungsDruckOptionen() = default;

void TRechnungsDruckOptionen::ObjectListFilter(TObject* sender, TRecordEx* instance, bool& displayIf)
{
    Q_UNUSED(sender);
    // An extension of another type keeps the displayIf it came with.
    if (auto* ex = dynamic_cast<TEARecordEx*>(instance))
        displayIf = ex->CanPrint(this);
}

void TRechnungsDruckOptionen::TranslateInstance(TObject* sender, TRechnungsListItem* old, TEAOPHeaderEx*& neu)
{
    Q_UNUSED(sender);
    if (!old || old->EAOPHeader_ID == 0) {
        neu = Preview_OP;
        return;
    }
    // A hit does not change the order of the two slots, so it does not prolong a document's stay.
    for (const auto* slot : {&intOPEx1, &intOPEx2}) {
        if (*slot && (*slot)->GetRec().fID == old->EAOPHeader_ID) {
            neu = slot->get();
            return;
        }
    }
    TEAOPHeader rec;
    rec.SetKeyID(old->EAOPHeader_ID);
    rec.GetPB()->Curr();
    auto ex = std::make_unique<TEAOPHeaderEx>();
    ex->Load(rec);
    // The older document is freed here: after loading 7, 8 and 9, document 7 is gone and a pointer
    // to it is dangling. The move comes last, so an exception while loading leaves both slots as
    // they were.
    intOPEx2 = std::move(intOPEx1);
    intOPEx1 = std::move(ex);
    neu = intOPEx1.get();
}

void TRechnungsDruckOptionen::onNeedNewDataDetails(IObjectListPipe* sender, TEAOPHeaderEx* instance)
{
    if (sender)
        sender->SetBewegungen(instance ? &instance->GetEAOPBewegungen() : nullptr);
}

void TRechnungsDruckOptionen::onNeedNewDataSummen(IObjectListPipe* sender, TEAOPHeaderEx* instance)
{
    // The sums are brought up to date before the list is handed over, so the pipeline does not
    // serve old figures.
    if (instance)
        instance->UpdateSummen();
    if (sender)
        sender->SetSummen(instance ? &instance->GetSummenList() : nullptr);
}

QK_DEFINE_CLASS(TOPListeDruckOptionen, "EinAusCustomDruckOptionen")
QK_DEFINE_CLASS(TOPJournalDruckOptionen, "EinAusCustomDruckOptionen")
QK_DEFINE_CLASS(TWEBDruckOptionen, "EinAusCustomDruckOptionen")
QK_DEFINE_CLASS(TRechnungsListItem, "EinAusCustomDruckOptionen")
QK_DEFINE_CLASS(TRechnungsDruckOptionen, "EinAusCustomDruckOptionen")
