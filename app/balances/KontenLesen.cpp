/*
 * Reads customers, vendors or general ledger accounts along an index and hands each record to a
 * callback. LesenBis chooses the index and boundary keys, adds them to the caller's filter and
 * steps through the records; Lesen is the same without an early stop. One record object is reused
 * for all rows, so a callback has to copy what it wants to keep.
 */
#include "app/balances/KontenLesen.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"

#include <QtCore/QScopeGuard>

namespace KontenLesen {

namespace {

// 0 also means that the table has no such index, which schluesselBereich uses to reject a
// requested one.
int segmente(TRecord& r, uint8_t keyNo)
{
    TTable* t = r.GetTable();
    TIndex* i = t ? t->GetIndexByNo(keyNo) : nullptr;
    return i ? i->GetSegmentCount() : 0;
}

// The key with its segments from the second on at their lowest (start) or highest (end) values.
TKeyBuffer randSchluessel(TRecord& r, uint8_t keyNo, TKeyBuffer key, bool ende)
{
    // Segment 0 stays as given. With two segments, the start and end keys thus enclose every
    // record that shares the first segment's value; a key of one segment is unchanged.
    for (int seg = 1; seg < segmente(r, keyNo); ++seg)
        r.BuildMinOrMaxKeyBufferSegment(keyNo, int16_t(seg), key, ende);
    return key;
}

// The range's key on the index it is read along.
void schluesselBereich(const TBereich& b, TRecord& r, int8_t& keyNo, TKeyBuffer& start, TKeyBuffer& ende)
{
    // The MakeKey calls set this to the index their key belongs to.
    int8_t bereichKey = 1;
    const auto schluessel = [&](const QString& wert, TKeyBuffer& kb) {
        if (b.art == u'S')
            b.nachMatchcode ? TBaseSachkonto::MakeKeyMatchcode(bereichKey, kb, wert, QString())
                            : TBaseSachkonto::MakeKeyKontonummer(bereichKey, kb, wert);
        else if (b.art == u'K')
            b.nachMatchcode ? TBaseKunde::MakeKeyMatchcode(bereichKey, kb, wert, 0) : TBaseKunde::MakeKeyKtonr(bereichKey, kb, wert);
        else
            b.nachMatchcode ? TBaseLieferant::MakeKeyMatchcode(bereichKey, kb, wert, 0)
                            : TBaseLieferant::MakeKeyKtonr(bereichKey, kb, wert);
    };
    TKeyBuffer von, bis;
    schluessel(b.von, von);
    schluessel(b.bis, bis);
    // A requested index wins if the table has it. The limit of 128 keeps the number within int8_t.
    keyNo = b.indexNo > 0 && b.indexNo < 128 && segmente(r, uint8_t(b.indexNo)) > 0 ? int8_t(b.indexNo) : bereichKey;
    const auto k = uint8_t(keyNo);
    // The boundary keys fit only their own index; along another one, the keys run from lowest to
    // highest. An empty bound opens its side in the same way.
    const bool eigener = keyNo == bereichKey;
    start = eigener && !b.von.isEmpty() ? randSchluessel(r, k, von, false) : r.BuildMinKeyBuffer(k);
    ende = eigener && !b.bis.isEmpty() ? randSchluessel(r, k, bis, true) : r.BuildMaxKeyBuffer(k);
}

} // namespace

TKeyFilter* SchluesselBereich(TRecord& r)
{
    const auto keyNo = uint8_t(r.GetPB()->keyNo());
    const TKeyBuffer k = r.GetPB()->keyBuffer();
    return new TKeyFilter(randSchluessel(r, keyNo, k, false), randSchluessel(r, keyNo, k, true));
}

std::unique_ptr<TRecord> KontoSatz(QChar art)
{
    if (art == u'K')
        return std::make_unique<TKunde>();
    if (art == u'S')
        return std::make_unique<TSachkonto>();
    return std::make_unique<TLieferant>();
}

TKonto* KontoDes(TObject* instance)
{
    if (auto* k = dynamic_cast<TKonto*>(instance))
        return k;
    if (auto* k = dynamic_cast<TKunde*>(instance))
        return k->LKonto();
    if (auto* l = dynamic_cast<TLieferant*>(instance))
        return l->LKonto();
    if (auto* s = dynamic_cast<TSachkonto*>(instance))
        return s->LKontoWoPB();
    return nullptr;
}

void Lesen(const TBereich& b, TUniversalFilter* filter, const std::function<void(TRecord&)>& zeile)
{
    LesenBis(b, filter, [&zeile](TRecord& r) {
        zeile(r);
        return true;
    });
}

void LesenBis(const TBereich& b, TUniversalFilter* filter, const std::function<bool(TRecord&)>& weiter)
{
    std::unique_ptr<TRecord> r = KontoSatz(b.art);
    TMkPB* pb = r->GetPB();
    pb->SetStatusFilter({4, 9});
    int8_t keyNo = 1;
    TKeyBuffer start = r->BuildMinKeyBuffer(1);
    // Without a filter the range is not applied and index 1 is read from its lowest key.
    if (filter) {
        TKeyBuffer ende;
        schluesselBereich(b, *r, keyNo, start, ende);
        filter->SetKeyFilter(new TKeyFilter(start, ende));
        pb->SetFilter(filter);
    }
    // Detaches the caller's filter on every way out, including an early return. Being declared
    // after the record, the guard runs before the record is destroyed.
    const auto ohneFilter = qScopeGuard([pb] { pb->SetFilter(nullptr); });
    pb->SetKeyNo(keyNo);
    pb->keyBuffer() = start;
    for (pb->First(); pb->status() == 0; pb->Next())
        if (!weiter(*r))
            return;
}

} // namespace KontenLesen
