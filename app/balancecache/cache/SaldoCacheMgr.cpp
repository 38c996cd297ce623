/*
 * Holds the year items of one balance cache, finds them by fiscal year, kind and date, and
 * persists which cost items are known to hold nothing. Master data is read on first use; PreLoad
 * builds the items from it, and the PreLoadBJ variants then have the matching items check their
 * data. Rows handed to AddToKoartSumme are gathered in a separate sums list. The preloads share
 * one pattern: InPreload holds back saves of the empty registers, these are marked for rereading,
 * the work runs, and SaveAllToDB writes the changes once the flag is down again.
 */
#include "app/balancecache/cache/SaldoCacheMgr.h"

#include "app/balancecache/cache/SaldoCacheHilfen.h"

#include "app/services/ProtokollBroadcast.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlSaldoCache.h"

#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDate>
#include <QtCore/QRegularExpression>
#include <QtCore/QtEndian>

#include <zlib.h>

#include <algorithm>

using namespace saldocache;

namespace {

// Both ends belong to the year and the time of day is dropped, so 31.12.2023 18:00 still lies in a
// year ending 31.12.2023.
bool enthaelt(const TSCBuchungsjahr& j, TDateTime d) { return d.DatePart() >= j.Von.DatePart() && d.DatePart() <= j.Bis.DatePart(); }
// Compares with the item's own boundaries, which _SimulateVonBis may have moved; the overload
// above uses the stored fiscal year, which the simulation leaves alone.
bool enthaelt(const TSaldoCacheBJBase& i, TDateTime d)
{
    return d.DatePart() >= i.BJ_Von_Datum.DatePart() && d.DatePart() <= i.BJ_Bis_Datum.DatePart();
}

const QString EmptyKst = QStringLiteral("EMPTY_KST");
const QString EmptyKtr = QStringLiteral("EMPTY_KTR");
const QString NotEmptyKst = QStringLiteral("NOT_EMPTY_KST");
const QString NotEmptyKtr = QStringLiteral("NOT_EMPTY_KTR");

QByteArray zlibPacken(const QByteArray& text)
{
    // n goes in as the worst-case size of the buffer and comes back from compress2 as the size
    // really used, hence the resize before returning.
    uLongf n = compressBound(uLong(text.size()));
    QByteArray r(qsizetype(n), '\0');
    if (compress2(reinterpret_cast<Bytef*>(r.data()), &n, reinterpret_cast<const Bytef*>(text.constData()), uLong(text.size()),
                  Z_DEFAULT_COMPRESSION)
        != Z_OK)
        throw Exception(QStringLiteral("Die Liste der leeren Kostenstellen kann nicht gepackt werden"));
    r.resize(qsizetype(n));
    return r;
}

// A damaged packed list reads as an empty one: the items are then built and looked at again.
QByteArray zlibEntpacken(const QByteArray& daten)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(daten.constData()));
    z.avail_in = uInt(daten.size());
    QByteArray r;
    char puffer[16384];
    int rc = Z_OK;
    // Unpacks in pieces of up to 16384 bytes, since the unpacked size is not stored. Input that is
    // empty or breaks off early ends the loop with an error code once inflate can make no more
    // progress, so the loop cannot spin.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(puffer);
        z.avail_out = sizeof(puffer);
        rc = inflate(&z, Z_NO_FLUSH);
        r.append(puffer, qsizetype(sizeof(puffer) - z.avail_out));
    }
    inflateEnd(&z);
    // Only a stream read to its proper end counts; a partly unpacked list is dropped as a whole,
    // because its last line could be a cut-off key.
    return rc == Z_STREAM_END ? r : QByteArray();
}

// The stream of a register record: format 1, byte count, bytes; anything else reads as empty.
QByteArray registerLesen(const QString& art, int32_t bj)
{
    // Entries the open transaction created are in the index texts only once they are written.
    if (art == NotEmptyKst || art == NotEmptyKtr)
        SaldoCacheIndexSchreiben();
    TSaldoCache c;
    c.GetPB()->SetStatusFilter({4});
    c.SetKeyArt(art, bj);
    c.GetPB()->Curr();
    // The version and the valid flag must agree with what registerSchreiben sets; a change of the
    // format has to be made in both places.
    if (c.GetPB()->status() != 0 || c.fVersion != 16 || !c.fGueltig)
        return {};
    TMultiRecStream s(&c, TSaldoCacheDaten::StaticClass(), false);
    if (s.GetSize() < 8)
        return {};
    uchar kopf[8];
    s.Seek(0, 0);
    s.Read(kopf, 8);
    const qint32 n = qFromLittleEndian<qint32>(kopf + 4);
    // The stored length is checked against the stream before it sizes the buffer. A stream of 20
    // bytes can therefore hold at most 12 bytes of content after its 8-byte header.
    if (qFromLittleEndian<qint32>(kopf) != 1 || n < 0 || n > s.GetSize() - 8)
        return {};
    QByteArray b(n, '\0');
    s.Read(b.data(), n);
    return b;
}

// Accepts both line endings. Empty parts are skipped so that an empty register gives an empty list
// and not a list with one empty key.
QStringList registerZeilen(const QByteArray& ansi) { return AnsiToStr(ansi).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts); }

// Finds the register record of this kind and year or creates it, then replaces its stream. It
// opens no transaction of its own; SaveToDB puts one around the four calls that belong together.
void registerSchreiben(const QString& art, const TSCBuchungsjahr& bj, const QByteArray& bytes)
{
    TSaldoCache c;
    c.GetPB()->SetStatusFilter({4});
    c.SetKeyArt(art, bj.ID);
    c.GetPB()->Curr();
    const bool vorhanden = c.GetPB()->status() == 0;
    if (!vorhanden) {
        c.Init();
        c.fBuchungsjahr_ID = bj.ID;
        c.SDatenArt(art);
        c.SVon_Datum(bj.Von);
        c.SBis_Datum(bj.Bis);
    }
    c.fVersion = 16;
    c.fGueltig = true;
    c.SAenderungsDatumZeit(TDateTime::Now());
    c.SBezeichnung(art);
    vorhanden ? c.GetPB()->Update() : c.GetPB()->Insert();
    std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&c, TSaldoCacheDaten::StaticClass(), false));
    uchar kopf[8];
    // Both header numbers are little-endian whatever the machine: content of 5 bytes is stored as
    // 01 00 00 00, 05 00 00 00 and the 5 bytes. Empty content still gets its header, with length
    // 0, and reads back as empty.
    qToLittleEndian<qint32>(1, kopf);
    qToLittleEndian<qint32>(qint32(bytes.size()), kopf + 4);
    s->Write(kopf, 8);
    s->Write(bytes.constData(), int(bytes.size()));
    s->Save();
}

} // namespace

QString TSCBuchungsjahr::Text() const
{
    return qd(Von).toString(QStringLiteral("dd.MM.yyyy")) + u'-' + qd(Bis).toString(QStringLiteral("dd.MM.yyyy"));
}

// One set of hooks for the whole program, created on the first call. The members start as empty
// std::function objects, and calling an empty one throws, so callers test a hook before using it.
TSaldoCacheHooks& SaldoCacheHooks()
{
    static TSaldoCacheHooks h;
    return h;
}

// ---------------------------------------------------------------- lists of year items

TSaldoCacheBJBase* TSaldoCacheBJList::Add(std::unique_ptr<TSaldoCacheBJBase> item)
{
    TSaldoCacheBJBase* i = item.get();
    // The key is the year's id followed by the letter of the kind, so both must be set before the
    // item is added. A second item with the same key takes over the index entry, while the first
    // stays in fItems and is still met by the search by date.
    fIndex.insert(QString::number(i->Buchungsjahr_ID) + SaldoCacheArtBuchstabe(i->Art), i);
    fItems.push_back(std::move(item));
    return i;
}

void TSaldoCacheBJList::Clear()
{
    fIndex.clear();
    fItems.clear();
}

TSaldoCacheBJBase* TSaldoCacheBJList::SearchItemByBJIDArt(int32_t BJ_ID, TSaldoCacheArt Art) const
{
    return fIndex.value(QString::number(BJ_ID) + SaldoCacheArtBuchstabe(Art), nullptr);
}

// Returns the first match in the order of adding. The manager adds the oldest year first, so where
// two years overlap the older one wins, as in JahrByDate.
TSaldoCacheBJBase* TSaldoCacheBJList::SearchItemByDateArt(TDateTime datum, TSaldoCacheArt Art) const
{
    for (const auto& i : fItems)
        if (i->Art == Art && enthaelt(*i, datum))
            return i.get();
    return nullptr;
}

// A date outside the years of this kind gives a null item and month 0; callers have to test the
// item before using the month.
void TSaldoCacheBJList::DateTimeToRelMonat(TDateTime datum, TSaldoCacheArt art, TSaldoCacheBJBase*& bjItm, int& relMonat) const
{
    bjItm = SearchItemByDateArt(datum, art);
    relMonat = bjItm ? bjItm->DateToRel(datum) : 0;
}

void TSaldoCacheBJList::_SimulateVonBis(TDateTime OrigDate, int rel)
{
    // Worked example with the calendar years 2022 to 2024, a date in December 2023 and rel 3: 2023
    // now ends on 31.03.2024 and 2024 starts on 01.04.2024, keeping its end. The backward pass
    // then limits 2023 to twelve months, from 01.04.2023, so 2022 ends on 31.03.2023 and starts on
    // 01.04.2022. Only the balance items move; budget and fixed-asset items keep their dates.
    std::vector<TSaldoCacheBJBase*> jahre;
    for (const auto& i : fItems)
        if (i->Art == scaSaldo)
            jahre.push_back(i.get());
    std::sort(jahre.begin(), jahre.end(), [](auto* a, auto* b) { return a->BJ_Von_Datum.Value() < b->BJ_Von_Datum.Value(); });
    const QDate o = qd(OrigDate);
    const TDateTime stichtag = td(monatsEnde(o));
    const auto it = std::find_if(jahre.begin(), jahre.end(), [&](auto* i) { return enthaelt(*i, stichtag); });
    if (it == jahre.end())
        return;
    const size_t x = size_t(it - jahre.begin());
    const auto monate = [](TDateTime d) { return qd(d).year() * 12 + qd(d).month(); };
    for (size_t i = x; i < jahre.size(); ++i) {
        TSaldoCacheBJBase* j = jahre[i];
        if (i == x) {
            // A year of a single month is left alone when rel is negative, since its end would
            // otherwise fall before its start.
            if (monate(j->BJ_Bis_Datum) > monate(j->BJ_Von_Datum) || rel > 0)
                j->BJ_Bis_Datum = td(monatsEnde(qd(j->BJ_Bis_Datum).addMonths(rel)));
        } else {
            // A later year may last at most twelve months from its moved start. If it now begins
            // on 01.10.2023 and ended on 31.12.2024, it is cut to 30.09.2024 and the year after it
            // starts on 01.10.2024.
            const TDateTime grenze = td(monatsEnde(qd(j->BJ_Von_Datum).addMonths(11)));
            j->BJ_Bis_Datum = std::min(j->BJ_Bis_Datum.Value(), grenze.Value());
        }
        if (i + 1 < jahre.size()) {
            TSaldoCacheBJBase* n = jahre[i + 1];
            n->BJ_Von_Datum = TDateTime(j->BJ_Bis_Datum.DatePart() + 1);
            // A short year can be overtaken by its new start. If April 2024 is a year of its own
            // and must now start on 01.06.2024, it becomes June 2024, so no year ends before it
            // begins.
            if (n->BJ_Bis_Datum.DatePart() < n->BJ_Von_Datum.DatePart())
                n->BJ_Bis_Datum = td(monatsEnde(qd(n->BJ_Von_Datum)));
        }
    }
    // Runs from the moved year back to the oldest, because each start that changes fixes the end
    // of the year before it. The index is unsigned, so it is tested before being decremented.
    for (size_t i = x + 1; i-- > 0;) {
        TSaldoCacheBJBase* j = jahre[i];
        const QDate e = qd(j->BJ_Bis_Datum);
        const TDateTime fruehestens = td(QDate(e.year(), e.month(), 1).addMonths(-11));
        j->BJ_Von_Datum = std::max(j->BJ_Von_Datum.Value(), fruehestens.Value());
        // Happens when rel is more negative than the year is long: January to March 2024 with rel
        // -4 ends on 30.11.2023, before its start, and is reduced to November 2023. The year
        // before it then ends on 31.10.2023.
        if (j->BJ_Von_Datum.DatePart() > j->BJ_Bis_Datum.DatePart())
            j->BJ_Von_Datum = td(QDate(e.year(), e.month(), 1));
        if (i > 0)
            jahre[i - 1]->BJ_Bis_Datum = TDateTime(j->BJ_Von_Datum.DatePart() - 1);
    }
}

TSaldoCacheBJListKore* TSaldoCacheKoreBJLists::Add(std::unique_ptr<TSaldoCacheBJListKore> list)
{
    TSaldoCacheBJListKore* l = list.get();
    // The separator keeps pairs of ids apart: 1 and 23 give 1#23, 12 and 3 give 12#3. The key is
    // formed here once, so both ids must be set before the list is added.
    fIndex.insert(QString::number(l->Kst_ID) + u'#' + QString::number(l->Ktr_ID), l);
    fItems.push_back(std::move(list));
    return l;
}

void TSaldoCacheKoreBJLists::Clear()
{
    fIndex.clear();
    fItems.clear();
}

TSaldoCacheBJListKore* TSaldoCacheKoreBJLists::GetByID(int32_t Kst_ID, int32_t Ktr_ID) const
{
    return fIndex.value(QString::number(Kst_ID) + u'#' + QString::number(Ktr_ID), nullptr);
}

// ---------------------------------------------------------------- empty cost items

void TKoreEmptyListBJItm::LoadFromDB()
{
    // Later calls are free until ClearAll or a save resets Loaded; every question to the register
    // goes through here first.
    if (Loaded)
        return;
    hasChanged = false;
    const TSCBuchungsjahr* bj = fParent->JahrByID(BJ_ID);
    for (bool kstSeite : {true, false}) {
        QStringList& liste = kstSeite ? KSTList : KTRList;
        const QStringList nichtLeer = registerZeilen(registerLesen(kstSeite ? NotEmptyKst : NotEmptyKtr, BJ_ID));
        liste = registerZeilen(zlibEntpacken(registerLesen(kstSeite ? EmptyKst : EmptyKtr, BJ_ID)));
        // A line "~key" cancels the key in the packed list. With A and B packed and a line ~A,
        // only B remains, and hasChanged makes the next save write the shortened list. Lines that
        // cancel nothing do not by themselves cause a save.
        for (const QString& z : nichtLeer)
            if (z.startsWith(u'~') && liste.removeAll(z.mid(1)) > 0)
                hasChanged = true;
        liste.sort();
        ProtokollLogMeldung(QStringLiteral("Load ") + (kstSeite ? QStringLiteral("KST") : QStringLiteral("KTR")) + u' '
                                + QString::number(BJ_ID) + u' ' + (bj ? bj->Text() : QString()) + QStringLiteral(" Anz: ")
                                + QString::number(liste.size()),
                            5);
    }
    Loaded = true;
}

void TKoreEmptyListBJItm::SaveToDB()
{
    // During a preload the changes stay in memory, so that many additions lead to one write per
    // year. The preloads call SaveAllToDB after the flag is cleared; inside the marked block that
    // call would do nothing.
    if (fParent->InPreload || !Loaded || !hasChanged)
        return;
    const TSCBuchungsjahr* bj = fParent->JahrByID(BJ_ID);
    if (!bj)
        return;
    // The new lists and the emptied cancel registers belong in one transaction. If the cancel
    // lines outlived the new list, they would remove a key that was entered again after them.
    BeginTransaction();
    try {
        registerSchreiben(EmptyKst, *bj, zlibPacken(StrToAnsi(KSTList.join(QStringLiteral("\r\n")))));
        registerSchreiben(NotEmptyKst, *bj, QByteArray());
        registerSchreiben(EmptyKtr, *bj, zlibPacken(StrToAnsi(KTRList.join(QStringLiteral("\r\n")))));
        registerSchreiben(NotEmptyKtr, *bj, QByteArray());
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    ProtokollLogMeldung(QStringLiteral("Save ") + QString::number(BJ_ID) + u' ' + bj->Text() + QStringLiteral(" Anz: ")
                            + QString::number(KSTList.size() + KTRList.size()),
                        5);
    hasChanged = false;
    // Forces a fresh read at the next question, which picks up cancel lines written since this
    // save.
    Loaded = false;
}

// Loading first matters, since a later load would replace the lists and lose the new key. The key
// is built with the same arguments as in KSTisEmpty and KTRisEmpty; the three must stay alike or
// the entry is never found.
void TKoreEmptyListBJItm::AddToEmptyList(const TSaldoCacheBJKoreBase& bjKore)
{
    LoadFromDB();
    const QString key = SaldoCacheDatenArtKey(bjKore.Art, 0, QString(), bjKore.bjList->LadeCode());
    QStringList& liste = bjKore.bjList->Kst_ID != 0 ? KSTList : KTRList;
    if (!liste.contains(key)) {
        liste.append(key);
        liste.sort();
        hasChanged = true;
    }
    SaveToDB();
}

bool TKoreEmptyListBJItm::KSTisEmpty(int32_t KST_ID, TSaldoCacheArt sca)
{
    LoadFromDB();
    return KSTList.contains(SaldoCacheDatenArtKey(sca, 0, QString(), SaldoCacheKoreLadeCode(KST_ID, 0)));
}

bool TKoreEmptyListBJItm::KTRisEmpty(int32_t KTR_ID, TSaldoCacheArt sca)
{
    LoadFromDB();
    return KTRList.contains(SaldoCacheDatenArtKey(sca, 0, QString(), SaldoCacheKoreLadeCode(0, KTR_ID)));
}

// Creates the entry on demand, still unloaded; it reads its lists at the first question. The
// entries are held by pointer, so a returned pointer survives the growth of the vector.
TKoreEmptyListBJItm* TKoreEmptyListBJ::GetItemByID(int32_t BJ_ID)
{
    for (const auto& i : fItems)
        if (i->BJ_ID == BJ_ID)
            return i.get();
    auto i = std::make_unique<TKoreEmptyListBJItm>(fParent);
    i->BJ_ID = BJ_ID;
    fItems.push_back(std::move(i));
    return fItems.back().get();
}

bool TKoreEmptyListBJ::Has(int32_t BJ_ID) const
{
    return std::any_of(fItems.begin(), fItems.end(), [&](const auto& i) { return i->BJ_ID == BJ_ID; });
}

// Keeps the lists but marks them as outdated. Unsaved changes are lost with the next load, so this
// belongs at the start of a preload and not in the middle.
void TKoreEmptyListBJ::ClearAll()
{
    for (const auto& i : fItems)
        i->Loaded = false;
}

void TKoreEmptyListBJ::SaveAllToDB()
{
    for (const auto& i : fItems)
        i->SaveToDB();
}

bool TKoreEmptyListBJ::istLeer(TDateTime von, TDateTime bis, int32_t id, TSaldoCacheArt sca, bool kst)
{
    if (fItems.empty())
        for (const TSCBuchungsjahr& j : fParent->Jahre())
            GetItemByID(j.ID);
    const QDate a = qd(von), e = qd(bis);
    // The period is widened to whole months: 15.02.2024 to 10.03.2024 asks for the years that hold
    // 01.02.2024 or 31.03.2024. One year in which the item is not registered as empty settles the
    // answer as false; if no year matches, the answer is true.
    const TDateTime erster = td(QDate(a.year(), a.month(), 1)), letzter = td(monatsEnde(e));
    for (auto it = fItems.rbegin(); it != fItems.rend(); ++it) {
        const TSCBuchungsjahr* j = fParent->JahrByID((*it)->BJ_ID);
        if (!j || !(enthaelt(*j, erster) || enthaelt(*j, letzter)))
            continue;
        if (!(kst ? (*it)->KSTisEmpty(id, sca) : (*it)->KTRisEmpty(id, sca)))
            return false;
    }
    return true;
}

bool TKoreEmptyListBJ::KSTisEmpty(TDateTime von, TDateTime bis, int32_t KST_ID, TSaldoCacheArt sca)
{
    return istLeer(von, bis, KST_ID, sca, true);
}

bool TKoreEmptyListBJ::KTRisEmpty(TDateTime von, TDateTime bis, int32_t KTR_ID, TSaldoCacheArt sca)
{
    return istLeer(von, bis, KTR_ID, sca, false);
}

// ---------------------------------------------------------------- manager

TSaldoCacheMgr::TSaldoCacheMgr() = default;

TSaldoCacheMgr::~TSaldoCacheMgr() { Deactivate(); }

// The raw pointer to the sums list is cleared together with its owner. The master data and the
// movements already read stay in memory.
void TSaldoCacheMgr::Deactivate()
{
    BJList.Clear();
    KoreBJLists.Clear();
    KoreKoartSummeBJList = nullptr;
    KoreSummenListe.reset();
}

// G/L, budget and fixed-asset items are unloaded in place, so pointers to them stay valid.
// Pointers to cost lists or their items do not survive this call.
void TSaldoCacheMgr::DropChanged()
{
    for (int i = 0; i < BJList.Count(); ++i)
        if (TSaldoCacheBJBase* j = BJList.Items(i); j->Loaded && !j->Unveraendert())
            j->Entladen();
    KoreBJLists.Clear();
    KoreKoartSummeBJList = nullptr;
    KoreSummenListe.reset();
}

// Reads the master data once in the life of the manager; years, cost types or profit centres
// changed afterwards are not seen. As the containers are not altered again, the pointers returned
// by JahrByID, JahrByDate and Kostenart stay valid as long as the manager.
void TSaldoCacheMgr::ladeStammdaten()
{
    if (fStammGeladen)
        return;
    fStammGeladen = true;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        fJahre.push_back({int32_t(bj.fID), bj.LVon_Datum(), bj.LBis_Datum()});
    std::sort(fJahre.begin(), fJahre.end(), [](const TSCBuchungsjahr& a, const TSCBuchungsjahr& b) { return a.Bis.Value() > b.Bis.Value(); });
    TBaseKostenart ka;
    ka.GetPB()->SetStatusFilter({4, 9});
    for (ka.GetPB()->First(); ka.GetPB()->status() == 0; ka.GetPB()->Next())
        fKostenarten.insert(ka.fID, {int32_t(ka.fID), ka.LCode(), int32_t(ka.fMengeneinheit_ID)});
    TBaseProfitcenter pc;
    pc.GetPB()->SetStatusFilter({4, 9});
    for (pc.GetPB()->First(); pc.GetPB()->status() == 0; pc.GetPB()->Next())
        fProfitcenterCodes.insert(pc.fID, pc.LCode());
}

const std::vector<TSCBuchungsjahr>& TSaldoCacheMgr::Jahre()
{
    ladeStammdaten();
    return fJahre;
}

const TSCBuchungsjahr* TSaldoCacheMgr::JahrByID(int32_t id)
{
    for (const TSCBuchungsjahr& j : Jahre())
        if (j.ID == id)
            return &j;
    return nullptr;
}

const TSCBuchungsjahr* TSaldoCacheMgr::JahrByDate(TDateTime datum)
{
    const auto& j = Jahre();
    for (auto it = j.rbegin(); it != j.rend(); ++it)
        if (enthaelt(*it, datum))
            return &*it;
    return nullptr;
}

const TSCKostenart* TSaldoCacheMgr::Kostenart(int32_t id)
{
    ladeStammdaten();
    const auto it = fKostenarten.constFind(id);
    return it == fKostenarten.constEnd() ? nullptr : &*it;
}

namespace {

template <class Item>
std::unique_ptr<TSaldoCacheBJBase> neuesItem(TSaldoCacheMgr* mgr, const TSCBuchungsjahr& j, TSaldoCacheArt art,
                                             const QString& overrideCode, TSaldoCacheBJListKore* liste = nullptr)
{
    auto i = std::make_unique<Item>(mgr);
    i->Art = art;
    i->OverrideCode = overrideCode;
    i->bjList = liste;
    i->SBuchungsjahr(j.ID, j.Von, j.Bis);
    return i;
}

// The destructor lowers the flag even when loading throws. It sets false instead of restoring the
// earlier value, so marks must not be nested: an inner one would end the outer one's protection.
struct PreloadMarke {
    explicit PreloadMarke(TSaldoCacheMgr& m) : mgr(m) { mgr.InPreload = true; }
    ~PreloadMarke() { mgr.InPreload = false; }
    TSaldoCacheMgr& mgr;
};

constexpr TSaldoCacheArt KoreArten[] = {scaSaldo, scaBudget, scaMenge, scaMengeBudget};

} // namespace

void TSaldoCacheMgr::baueGldItems()
{
    {
        PreloadMarke marke(*this);
        KoreEmptyList.ClearAll();
        const auto& jahre = Jahre();
        // The years are sorted newest first, so the reverse walk adds the oldest first, the order
        // on which the search by date relies.
        for (auto it = jahre.rbegin(); it != jahre.rend(); ++it) {
            BJList.Add(neuesItem<TSaldoCacheBJKonto>(this, *it, scaSaldo, QStringLiteral("1")));
            BJList.Add(neuesItem<TSaldoCacheBJKonto>(this, *it, scaBudget, QStringLiteral("1")));
            BJList.Add(neuesItem<TSaldoCacheBJAfa>(this, *it, scaAfA, QStringLiteral("1")));
        }
    }
    KoreEmptyList.SaveAllToDB();
}

void TSaldoCacheMgr::baueKoreListen()
{
    {
        TBaseKostenstelle k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (CodeImBereich(k.LCode().trimmed(), VonKst, BisKst)) {
                auto l = std::make_unique<TSaldoCacheBJListKore>(this);
                l->Kst_ID = k.fID;
                l->KoreText = k.LCode();
                KoreBJLists.Add(std::move(l));
            }
        TBaseKostentraeger t;
        t.GetPB()->SetStatusFilter({4, 9});
        for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
            if (CodeImBereich(t.LCode().trimmed(), VonKtr, BisKtr)) {
                auto l = std::make_unique<TSaldoCacheBJListKore>(this);
                l->Ktr_ID = t.fID;
                l->KoreText = t.LCode();
                KoreBJLists.Add(std::move(l));
            }
    }
    // The sums list is kept out of KoreBJLists, so the loops over cost centres and cost objects do
    // not meet it. Its ids of -1 match no list made from the master data.
    auto summen = std::make_unique<TSaldoCacheBJListKore>(this);
    summen->Kst_ID = summen->Ktr_ID = -1;
    summen->KoreText = QStringLiteral("KoartSumme");
    KoreKoartSummeBJList = summen.get();
    {
        PreloadMarke marke(*this);
        KoreEmptyList.ClearAll();
        const auto& jahre = Jahre();
        for (auto it = jahre.rbegin(); it != jahre.rend(); ++it) {
            for (int i = 0; i < KoreBJLists.Count(); ++i) {
                TSaldoCacheBJListKore* l = KoreBJLists.Items(i);
                for (TSaldoCacheArt art : KoreArten) {
                    // A cost centre list has a Kst_ID other than 0 and asks the KST register, a
                    // cost object list the KTR one. Kinds registered as empty get no year item at
                    // all, so searches in these lists can return null.
                    const bool leer = l->Kst_ID != 0 ? KoreEmptyList.GetItemByID(it->ID)->KSTisEmpty(l->Kst_ID, art)
                                                     : KoreEmptyList.GetItemByID(it->ID)->KTRisEmpty(l->Ktr_ID, art);
                    if (!leer)
                        l->Add(neuesItem<TSaldoCacheBJKore>(this, *it, art, QString(), l));
                }
            }
            for (TSaldoCacheArt art : KoreArten)
                summen->Add(neuesItem<TSaldoCacheBJKore>(this, *it, art, QString(), summen.get()));
        }
    }
    // Moving the owner does not move the list itself, so KoreKoartSummeBJList, set further up,
    // still points to it.
    KoreSummenListe = std::move(summen);
    KoreEmptyList.SaveAllToDB();
}

void TSaldoCacheMgr::PreLoad(bool mitKore)
{
    if (BJList.Count() == 0)
        baueGldItems();
    // The sums list is tested as well, because a code range without any match leaves KoreBJLists
    // empty even after a build.
    if (mitKore && KoreBJLists.Count() == 0 && !KoreSummenListe)
        baueKoreListen();
}

void TSaldoCacheMgr::PreLoadBJ(TDateTime vonDatum, TDateTime bisDatum, bool mitBudget)
{
    // Must come before the mark below: building the items sets a mark of its own, whose end would
    // lower InPreload.
    PreLoad(false);
    {
        PreloadMarke marke(*this);
        KoreEmptyList.ClearAll();
        const auto braucht = [&](const TSaldoCacheBJBase& i) {
            return (i.Art != scaBudget || mitBudget) && (enthaelt(i, vonDatum) || enthaelt(i, bisDatum));
        };
        for (int i = 0; i < BJList.Count(); ++i)
            if (braucht(*BJList.Items(i)))
                BJList.Items(i)->CheckData();
        for (int l = 0; l < KoreBJLists.Count(); ++l) {
            TSaldoCacheBJListKore* liste = KoreBJLists.Items(l);
            bool eines = false;
            for (int i = 0; i < liste->Count(); ++i)
                if (braucht(*liste->Items(i))) {
                    liste->Items(i)->CheckData();
                    eines = true;
                }
            if (!eines)
                break;
        }
    }
    KoreEmptyList.SaveAllToDB();
}

void TSaldoCacheMgr::PreLoadBJ(int32_t bj_ID, bool mitBudget)
{
    PreLoad(false);
    {
        PreloadMarke marke(*this);
        KoreEmptyList.ClearAll();
        for (TSaldoCacheArt art : {scaSaldo, scaAfA, scaBudget})
            if (art != scaBudget || mitBudget)
                if (TSaldoCacheBJBase* i = BJList.SearchItemByBJIDArt(bj_ID, art))
                    i->CheckData();
        for (int l = 0; l < KoreBJLists.Count(); ++l)
            for (TSaldoCacheArt art : KoreArten)
                if (TSaldoCacheBJBase* i = KoreBJLists.Items(l)->SearchItemByBJIDArt(bj_ID, art))
                    i->CheckData();
    }
    KoreEmptyList.SaveAllToDB();
}

void TSaldoCacheMgr::PreLoadBJKoreAll(TDateTime vonDatum, TDateTime bisDatum, bool mitBudget)
{
    if (!KoreKoartSummeBJList)
        return;
    // The balance sum of the year stands for all four kinds: AddToKoartSumme marks them loaded
    // together when the first row arrives during a preload.
    TSaldoCacheBJBase* s = KoreKoartSummeBJList->SearchItemByDateArt(vonDatum, scaSaldo);
    if (s && !s->Loaded)
        PreLoadBJ(vonDatum, bisDatum, mitBudget);
}

void TSaldoCacheMgr::PreLoadBJKoreAll(int32_t bj_ID, bool mitBudget)
{
    if (!KoreKoartSummeBJList)
        return;
    TSaldoCacheBJBase* s = KoreKoartSummeBJList->SearchItemByBJIDArt(bj_ID, scaSaldo);
    if (s && !s->Loaded)
        PreLoadBJ(bj_ID, mitBudget);
}

void TSaldoCacheMgr::AddToKoartSumme(const TSaldoCacheBJKoreBase& item, const TSaldoCacheKore& row)
{
    // Rows of the sums list itself are turned away, otherwise the sums would feed themselves; so
    // are items whose data level is not 0.
    if (!KoreKoartSummeBJList || item.bjList == KoreKoartSummeBJList || item.DatenEbene() != 0)
        return;
    auto* summe = static_cast<TSaldoCacheBJKoreBase*>(KoreKoartSummeBJList->SearchItemByBJIDArt(item.Buchungsjahr_ID, item.Art));
    if (!summe)
        return;
    if (!summe->Loaded && InPreload)
        for (TSaldoCacheArt art : KoreArten)
            if (TSaldoCacheBJBase* s = KoreKoartSummeBJList->SearchItemByBJIDArt(item.Buchungsjahr_ID, art))
                s->Loaded = true;
    // There is one sum row for each pair of cost type and profit centre, created with the first
    // contribution. If the cost type is unknown, the row is still created, with no code or unit.
    TSaldoCacheKore* s = summe->KoreList.SearchItemByKoartID(row.Koart_ID, row.Profitcenter_ID);
    if (!s) {
        auto neu = std::make_unique<TSaldoCacheKore>(&summe->KoreList);
        neu->Koart_ID = row.Koart_ID;
        neu->Profitcenter_ID = row.Profitcenter_ID;
        if (const TSCKostenart* ka = Kostenart(row.Koart_ID)) {
            neu->Code = ka->Code;
            neu->Mengeneinheit_ID = ka->Mengeneinheit_ID;
        }
        if (row.Profitcenter_ID != 0)
            neu->Profitcenter_Code = ProfitcenterCode(row.Profitcenter_ID);
        neu->IsEmpty = false;
        s = summe->KoreList.Add(std::move(neu));
    }
    s->AddAlle(row);
}

std::vector<int32_t> TSaldoCacheMgr::UmbBelegarten()
{
    std::vector<int32_t> arten;
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.fUm_Und_Nachbuchungen)
            arten.push_back(b.fID);
    return arten;
}

const std::vector<TSCKoreUmbBewegung>& TSaldoCacheMgr::KoreUmbList(int32_t BJ_ID)
{
    auto it = fKoreUmb.find(BJ_ID);
    if (it != fKoreUmb.end())
        return *it;
    // The entry is created before reading, so a year without rebookings is remembered as an empty
    // list and not read again. The result refers into a QHash: do not hold it across a call for
    // another year, since an insertion can move the entries.
    std::vector<TSCKoreUmbBewegung>& liste = fKoreUmb[BJ_ID];
    for (int32_t art : UmbBelegarten()) {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        // Starts at the lowest id of this year, journal and document type. The key order keeps
        // matching headers together, so the first header that differs ends the loop; the movements
        // below are read by header in the same way.
        h.SetKeyBuchungsjahrIDJournalartBelegartIDID(BJ_ID, jaFibu, art, 0);
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fBuchungsjahr_ID == BJ_ID && h.LJournalart_Nr() == jaFibu && h.fBelegart_ID == art;
             h.GetPB()->Next()) {
            TBaseKoreBewegung k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyJouHeadIDKontoBewIDID(h.fID, 0, 0);
            for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJouHead_ID == h.fID; k.GetPB()->Next()) {
                if (k.fKontoBew_ID == 0)
                    continue;
                TSCKoreUmbBewegung m;
                m.Profitcenter_ID = k.fProfitcenter_ID;
                m.Kostenstelle_ID = k.fKostenstelle_ID;
                m.Kostenart_ID = k.fKostenart_ID;
                m.Kostentraeger_ID = k.fKostentraeger_ID;
                m.UmlageVonKst_ID = k.fUmlageVonKst_ID;
                m.UmlageVonKoart_ID = k.fUmlageVonKoart_ID;
                m.UmlageVonProfit_ID = k.fUmlageVonProfit_ID;
                m.WaelzenVonKoart_ID = k.fWaelzenVonKoart_ID;
                m.WaelzenVonProfit_ID = k.fWaelzenVonProfit_ID;
                m.Buchungsart = int(k.LBuchungsart_Nr());
                m.Fix = k.LKoartTyp_Nr() == kaFix;
                m.Vormerkbuchung = k.fVormerkbuchung;
                m.Datum = k.LDatum();
                m.Betrag = Currency(k.fBetrag);
                m.Betrag_Euro = Currency(k.fBetrag_Euro);
                liste.push_back(m);
            }
        }
    }
    return liste;
}

TSaldoCacheBJListKore* TSaldoCacheMgr::SearchOrCreateBJListByKoreID(int32_t Kst_ID, int32_t Ktr_ID)
{
    for (int i = 0; i < KoreBJLists.Count(); ++i) {
        TSaldoCacheBJListKore* l = KoreBJLists.Items(i);
        if ((Kst_ID != 0 && l->Kst_ID == Kst_ID) || (Ktr_ID != 0 && l->Ktr_ID == Ktr_ID))
            return l;
    }
    // The new list has no year items and no text yet; filling it is left to the caller.
    auto l = std::make_unique<TSaldoCacheBJListKore>(this);
    l->Kst_ID = Kst_ID;
    l->Ktr_ID = Ktr_ID;
    return KoreBJLists.Add(std::move(l));
}

TDateTime TSaldoCacheMgr::CalcRelDatum(TDateTime Datum, int relJahr, bool NachBuchungsjahr, bool istVonDatum)
{
    const QDate d = qd(Datum);
    // By calendar, the result is the first day of the month and istVonDatum has no effect:
    // 15.05.2024 with relJahr -1 gives 01.05.2023.
    if (!NachBuchungsjahr)
        return td(QDate(d.year(), d.month(), 1).addYears(relJahr));
    PreLoad(false);
    TSaldoCacheBJBase* item = nullptr;
    int r = 0;
    BJList.DateTimeToRelMonat(Datum, scaSaldo, item, r);
    for (int schritt = 0; item && schritt < std::abs(relJahr); ++schritt)
        item = relJahr > 0 ? item->NextBJ() : item->PrevBJ();
    // Reached when the date lies in no fiscal year or the chain of years ends before relJahr steps
    // are done; callers must expect the null date.
    if (!item)
        return TDateTime(NullDateTime);
    const QDate v = qd(item->BJ_Von_Datum);
    // Relative month 3 in a year starting on 01.07.2024 is September 2024, giving 01.09.2024 or
    // 30.09.2024. The limits below matter for short years: month 9 of a year ending on 31.12.2024
    // would be March 2025 and becomes 31.12.2024.
    const QDate m = QDate(v.year(), v.month(), 1).addMonths(r - 1);
    TDateTime ergebnis = td(istVonDatum ? m : monatsEnde(m));
    ergebnis = std::max(ergebnis.Value(), item->BJ_Von_Datum.DatePart());
    ergebnis = std::min(ergebnis.Value(), item->BJ_Bis_Datum.DatePart());
    return ergebnis;
}

void TSaldoCacheMgr::UnCacheAll()
{
    // The ids are collected first, so no record is removed while the table is being walked. The
    // registers of empty cost items are records of the same table and go too. Managers in memory
    // are not touched.
    std::vector<int32_t> ids;
    {
        TSaldoCache c;
        c.GetPB()->SetStatusFilter({4, 9});
        for (c.GetPB()->First(); c.GetPB()->status() == 0; c.GetPB()->Next())
            ids.push_back(c.fID);
    }
    BeginTransaction();
    try {
        for (int32_t id : ids) {
            TSaldoCache c;
            c.GetPB()->SetStatusFilter({4});
            c.SetKeyID(id);
            c.GetPB()->Curr();
            // A record that has disappeared since the ids were collected is passed over; an
            // exception rolls back all the removals.
            if (c.GetPB()->status() == 0)
                c.GetPB()->Remove();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}
