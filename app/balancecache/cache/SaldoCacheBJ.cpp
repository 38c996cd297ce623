/*
 * Keeps the computed balance rows of one fiscal year in memory and in a persisted cache record,
 * for G/L accounts, fixed assets and cost accounting. CheckData is the entry: on first use Load
 * takes the rows from a record that is still valid, or rebuilds them with ReCache and stores them
 * with Save. LoadLayers then attaches the override and rebooking layers, which are items of the
 * same kind with records of their own, and WertVonBis mixes their values into the real ones cell
 * by cell. The base class owns record handling, validity and date arithmetic, while the derived
 * classes supply the row lists, the record key and the change checks. SBuchungsjahr, Art and the
 * override code must be set before CheckData, because they decide which record is read.
 */
#include "app/balancecache/cache/SaldoCacheBJ.h"

#include "app/balancecache/cache/SaldoCacheHilfen.h"
#include "app/balancecache/cache/SaldoCacheMgr.h"

#include "app/services/ProtokollBroadcast.h"

#include "base/forms/WaitProxy.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlSaldoCache.h"

#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"

#include <QtCore/QDate>
#include <QtCore/QtEndian>

using namespace saldocache;

namespace {

// 17: the rebooking layer carries both currency halves; a year stored as 16 is rebuilt once.
constexpr int32_t SaldoCacheVersion = 17;

// Changes of the client data stamped on the fiscal year count up to a second late: the stamp is
// written once per second at most, so a cache stamped within a second after it may miss a change.
constexpr double StempelToleranz = 1.0 / 86400.0;

// Whether the cache record is older than the fiscal year's last change of movements (or, with
// afa, of fixed-asset values), read from the fiscal year as it stands now.
bool aelterAlsJahr(const TSaldoCache& cacheData, int32_t bjID, bool afa)
{
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4});
    bj.SetKeyID(bjID);
    bj.GetPB()->Curr();
    // A fiscal year that cannot be read counts as unchanged, so the cache record is kept and not
    // rebuilt.
    if (bj.GetPB()->status() != 0)
        return false;
    const double geaendert = (afa ? bj.LAenderungAfA() : bj.LAenderungBew()).Value();
    // A stamp of 0 means no change is recorded and never outdates the cache. With a change at
    // 10:00:05, a cache stamped 10:00:05.5 still counts as older, while one stamped 10:00:07 is
    // current.
    return geaendert > 0 && cacheData.LAenderungsDatumZeit().Value() < geaendert + StempelToleranz;
}

} // namespace

// ---------------------------------------------------------------- common part

void TSaldoCacheBJBase::SBuchungsjahr(int32_t id, TDateTime von, TDateTime bis)
{
    Buchungsjahr_ID = id;
    // With id 0 the previous dates stay in place, so they must not be read as belonging to a year.
    if (id != 0) {
        BJ_Von_Datum = von;
        BJ_Bis_Datum = bis;
    }
}

QString TSaldoCacheBJBase::GetInfoText() const
{
    // Indexed directly by DatenEbene(), so the order must follow the layer numbers: 0 real data, 1
    // overrides, 2 rebookings. A further layer needs an entry here.
    static const char* const ebenen[] = {"Echtdaten ", "Überarbeitet ", "Umbuchungen "};
    return QString::fromUtf8(ebenen[DatenEbene()]) + SaldoCacheArtName(Art) + u' ' + qd(BJ_Von_Datum).toString(QStringLiteral("MM.yyyy"))
        + u'-' + qd(BJ_Bis_Datum).toString(QStringLiteral("MM.yyyy"));
}

QString TSaldoCacheBJBase::DatenArtKey() const { return SaldoCacheDatenArtKey(Art, DatenEbene(), OverrideCode, QString()); }

// Looks only at the record's flag. The account and fixed-asset classes extend it with a comparison
// against the fiscal year's own change stamps.
bool TSaldoCacheBJBase::OrigDataHasChanged(const TSaldoCache& cacheData) const { return !cacheData.fGueltig; }

void TSaldoCacheBJBase::CheckData()
{
    if (Loaded)
        return;
    // A year read under a running wait window says which data it loads (title and info only,
    // the caller's progress stays as it is).
    if (GetWaitCount() > 0) {
        WaitInit(int32_t(-1), int32_t(-1), QStringLiteral("Daten werden geladen..."));
        WaitInfo(int32_t(-1), GetInfoText());
    }
    // Loaded is set only after Load returns, so an exception leaves the item unloaded and the next
    // call tries again. A year reported as ESaldoCacheNichtVerfuegbar is caught inside Load and
    // therefore counts as loaded, with no rows, until Entladen.
    Load();
    Loaded = true;
}

// Reads the layout that WriteRows produces: a 4-byte little-endian row count followed by rows of
// DataStringSize() bytes each. Three rows of 100 bytes need 304 bytes; a longer stream is accepted
// and its tail ignored.
bool TSaldoCacheBJBase::ReadRows(const QByteArray& daten)
{
    if (daten.size() < 4)
        return false;
    const qint32 n = qFromLittleEndian<qint32>(daten.constData());
    const qint64 groesse = DataStringSize();
    // Checked before the first row is added, so a stream that is too short adds nothing. The
    // product is formed in 64 bits, because a damaged count could overflow 32 bits and pass the
    // test.
    if (n < 0 || 4 + qint64(n) * groesse > daten.size())
        return false;
    for (qint32 i = 0; i < n; ++i)
        AddFromDataString(daten.mid(4 + qsizetype(i * groesse), qsizetype(groesse)));
    return true;
}

void TSaldoCacheBJBase::Load()
{
    bool gelesen = false;
    {
        TSaldoCache c;
        fStandID = 0;
        fStandZeit = 0;
        // Three things lead to a rebuild below: no record for the key, a record that gueltig
        // rejects, and a record whose stream has no segments or does not parse.
        if (zumSatz(c) && gueltig(c)) {
            // The stream reads its segments when it is made.
            TMultiRecStream s(&c, TSaldoCacheDaten::StaticClass(), false);
            if (s.SegmentCount() > 0) {
                QByteArray daten(s.GetSize(), '\0');
                s.Seek(0, 0);
                s.Read(daten.data(), int(daten.size()));
                gelesen = ReadRows(daten);
                if (!gelesen)
                    ClearRows();
            }
            // The record's identity is remembered only when the rows really came from it. After a
            // rebuild, Save does this instead.
            if (gelesen)
                standMerken(c);
        }
    }
    if (!gelesen) {
        // Rebuilt in one read snapshot and saved in one transaction: a failure on the way leaves
        // the persisted year as it was and this item without rows, to be tried again.
        try {
            // Taken before the rows are read, so a booking committed during the rebuild carries a
            // later stamp than the cache and outdates it. A value above 0 also tells Save that it
            // is storing a rebuild.
            fLesezeit = TDateTime::Now();
            // Inside a transaction that is already running no snapshot is opened, and the flag
            // makes sure that only a snapshot opened here is ended or aborted here.
            const bool snapshot = !TransactionActive();
            if (snapshot)
                BeginSnapshot();
            try {
                ReCache();
            } catch (...) {
                if (snapshot)
                    AbortSnapshot();
                throw;
            }
            if (snapshot)
                EndSnapshot();
            // Runs after the snapshot has ended, since Save opens its own transaction for writing.
            Save();
        } catch (const ESaldoCacheNichtVerfuegbar& e) {
            // Values a later part supplies: the item stays empty and unsaved, and the protocol
            // says why.
            ClearRows();
            ProtokollLogMeldung(e.Message(), ProtokollStufeHoeher);
        } catch (...) {
            ClearRows();
            throw;
        }
    }
    // Comes last because the layer rows are matched against the real rows, which must be complete
    // by then. It also runs when the year was unavailable and the list is empty.
    LoadLayers();
}

bool TSaldoCacheBJBase::gueltig(const TSaldoCache& c) const
{
    // For the override layer only the version counts: neither a cleared fGueltig nor a newer
    // booking discards its record. The other layers must pass OrigDataHasChanged as well.
    return c.fVersion == SaldoCacheVersion && (DatenEbene() == 1 || !OrigDataHasChanged(c));
}

bool TSaldoCacheBJBase::zumSatz(TSaldoCache& c) const
{
    // Positions c on the record for this item's key and year. Save relies on that position
    // afterwards, as it updates or removes the record through the same c.
    c.GetPB()->SetStatusFilter({4});
    c.SetKeyArt(DatenArtKey(), Buchungsjahr_ID);
    c.GetPB()->Curr();
    return c.GetPB()->status() == 0;
}

void TSaldoCacheBJBase::standMerken(const TSaldoCache& c)
{
    fStandID = c.fID;
    fStandZeit = c.LAenderungsDatumZeit().Value();
}

bool TSaldoCacheBJBase::Unveraendert() const
{
    // An fStandID of 0 means the rows are not tied to a valid record, so they can never be
    // reported as unchanged. Otherwise the record is read again and must have the same ID, the
    // same stamp and still be valid.
    if (!Loaded || fStandID == 0)
        return false;
    TSaldoCache c;
    return zumSatz(c) && int32_t(c.fID) == fStandID && c.LAenderungsDatumZeit().Value() == fStandZeit && gueltig(c);
}

void TSaldoCacheBJBase::Entladen()
{
    // Rows, flag and remembered stamp go together: the next CheckData starts from an empty list
    // and does not append to old rows.
    ClearRows();
    Loaded = false;
    fStandID = 0;
    fStandZeit = 0;
}

void TSaldoCacheBJBase::Save()
{
    BeginTransaction();
    try {
        TSaldoCache c;
        const bool vorhanden = zumSatz(c);
        if (!vorhanden) {
            c.Init();
            c.fBuchungsjahr_ID = Buchungsjahr_ID;
            c.SDatenArt(DatenArtKey());
        }
        // Only the save right after a rebuild takes its read time; a later save of edited rows
        // (the override editor) is stamped when it happens, so other readers see it changed.
        const bool neuGebaut = fLesezeit.Value() > 0;
        // Must be read before the next line overwrites the stamp, as it is the value the new stamp
        // has to exceed.
        const double vorher = vorhanden ? c.LAenderungsDatumZeit().Value() : 0;
        c.SAenderungsDatumZeit(neuGebaut ? fLesezeit : TDateTime::Now());
        // Used up by this save. If it stayed set, a later save of edited rows would be taken for a
        // rebuild and get the old read time.
        fLesezeit = TDateTime();
        // Such a save stamps the record later than the one before, also within the stamp's
        // hundredth of a second: a reader keeping its loaded year compares the stamps.
        if (!neuGebaut && vorhanden && c.LAenderungsDatumZeit().Value() <= vorher)
            c.SAenderungsDatumZeit(TDateTime(vorher + 1.5 / 8640000.0));
        c.SVon_Datum(BJ_Von_Datum);
        c.SBis_Datum(BJ_Bis_Datum);
        c.SBezeichnung(GetInfoText());
        c.fVersion = SaldoCacheVersion;
        c.fGueltig = true;
        // A year without rows keeps no record: an existing one is removed and a new one is never
        // inserted. The next Load then finds nothing for the key and goes through ReCache again.
        if (HasData()) {
            vorhanden ? c.GetPB()->Update() : c.GetPB()->Insert();
            const QByteArray daten = WriteRows();
            std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&c, TSaldoCacheDaten::StaticClass(), false));
            s->Write(daten.constData(), int(daten.size()));
            s->Save();
        } else if (vorhanden) {
            c.GetPB()->Remove();
        }
        EndTransaction();
        // The rows now are the record's; a booking committed since the rebuild's read leaves it
        // invalid, so the next recomputation loads the year again.
        fStandID = 0;
        fStandZeit = 0;
        if (HasData() && gueltig(c))
            standMerken(c);
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

int TSaldoCacheBJBase::DateToRel(TDateTime datum) const
{
    const QDate d = qd(datum);
    return DateToRel(d.year(), d.month());
}

// Number of the month within the fiscal year, counting its first month as 1; the day plays no
// part. For a year starting in July 2023, January 2024 gives 24289 - 24283 + 1 = 7 and June 2023
// gives 0. The result is not limited to the year, so callers must expect zero, negative and large
// values.
int TSaldoCacheBJBase::DateToRel(int jahr, int monat) const
{
    const QDate v = qd(BJ_Von_Datum);
    const int64_t r = (int64_t(jahr) * 12 + monat) - (int64_t(v.year()) * 12 + v.month()) + 1;
    if (r > INT32_MAX || r < INT32_MIN)
        throw ERangeError(QStringLiteral("Überlauf bei der Monatsberechnung"));
    return int(r);
}

TDateTime TSaldoCacheBJBase::Quartal(TDateTime datum, bool anfang) const
{
    // Dates outside the fiscal year give the null date. Only the day parts are compared, so any
    // time on the last day still belongs to the year.
    if (datum.DatePart() < BJ_Von_Datum.DatePart() || datum.DatePart() > BJ_Bis_Datum.DatePart())
        return TDateTime(NullDateTime);
    const QDate v = qd(BJ_Von_Datum);
    // Quarters count from the fiscal year's first month, not from January. For a year starting in
    // July 2023, 15 November is month 5, so q = 4 / 3 = 1 and the quarter runs from 1 October to
    // 31 December. Whole months are returned, so in a year that starts or ends within a quarter
    // the result can reach beyond its dates.
    const int q = (DateToRel(datum) - 1) / 3;
    const QDate start = QDate(v.year(), v.month(), 1).addMonths(3 * q);
    if (anfang)
        return td(start);
    const QDate ende = start.addMonths(2);
    return td(QDate(ende.year(), ende.month(), ende.daysInMonth()));
}

TSaldoCacheBJBase* TSaldoCacheBJBase::NextBJ() const
{
    // The item's own list takes precedence over the parent's general list. The neighbour is found
    // through the day after this year's end and the same Art; PrevBJ does the same with the day
    // before the start.
    const TSaldoCacheBJList* l = bjList ? static_cast<TSaldoCacheBJList*>(bjList) : &fParent->BJList;
    return l->SearchItemByDateArt(TDateTime(BJ_Bis_Datum.DatePart() + 1), Art);
}

TSaldoCacheBJBase* TSaldoCacheBJBase::PrevBJ() const
{
    const TSaldoCacheBJList* l = bjList ? static_cast<TSaldoCacheBJList*>(bjList) : &fParent->BJList;
    return l->SearchItemByDateArt(TDateTime(BJ_Von_Datum.DatePart() - 1), Art);
}

namespace {

// Counterpart of ReadRows. Each row must deliver exactly groesse bytes, because reading cuts the
// stream at fixed offsets and one shorter row would shift all the rows after it.
template <class List>
QByteArray zeilenStrom(const List& liste, int groesse)
{
    QByteArray r(4, '\0');
    qToLittleEndian<qint32>(liste.Count(), r.data());
    r.reserve(4 + qsizetype(liste.Count()) * groesse);
    for (const auto& z : liste)
        r += z->asDataString();
    return r;
}

} // namespace

// ---------------------------------------------------------------- G/L accounts

void TSaldoCacheBJKontoBase::AddFromDataString(const QByteArray& s)
{
    auto row = std::make_unique<TSaldoCacheKonto>(&KontoList);
    row->SetDataString(s);
    KontoList.Add(std::move(row));
}

QByteArray TSaldoCacheBJKontoBase::WriteRows() const { return zeilenStrom(KontoList, DataStringSize()); }

Currency TSaldoCacheBJKontoBase::Wert(int32_t Konto_ID, int von, int bis, bool prim, bool eb_soll, bool eb_haben, bool soll,
                                      bool haben, TEAGldSpalteUmNachbuchungen umnach, TFristigkeit Fristigkeit)
{
    // A missing account is not answered with zero here, as the cost accounting variant does: the
    // list supplies a row and the calculation runs on it.
    const TSaldoCacheKonto* row = KontoList.SearchOrCreateItemByKontoID(Konto_ID);
    return WertVonBis(*row, von, bis, prim, eb_soll, eb_haben, soll, haben, umnach, Fristigkeit);
}

Currency TSaldoCacheBJKontoBase::WertVonBis(const TSaldoCacheKonto& row, int von, int bis, bool prim, bool eb_soll, bool eb_haben,
                                            bool soll, bool haben, TEAGldSpalteUmNachbuchungen umnach, TFristigkeit Fristigkeit,
                                            bool* overridden) const
{
    bool ueber = false;
    Currency result;
    const TSaldoCacheKonto* o = nullptr;
    const TSaldoCacheKonto* u = nullptr;
    // Only the real-data item has layers. For an override or rebooking item both pointers stay
    // null and its own values are returned unmixed.
    if (auto* echt = dynamic_cast<const TSaldoCacheBJKonto*>(this)) {
        if (echt->OverrideKonto)
            o = echt->OverrideKonto->KontoList.SearchItemByKontoID(row.Konto_ID);
        if (echt->UmbuchungenKonto)
            u = echt->UmbuchungenKonto->KontoList.SearchItemByKontoID(row.Konto_ID);
    }
    const auto addiere = [&](int i, bool sollSeite) {
        Currency c;
        // An override replaces the real value for exactly this currency, period and side; a cell
        // holding SaldoCacheKeinOverride lets the real value through. The rebooking is added on
        // top in both cases: real 100, override 80 and rebooking 20 give 100.
        const Currency ov = o ? o->GetWert_Eff(prim, i, sollSeite, Fristigkeit) : SaldoCacheKeinOverride;
        if (o && !IstKeinOverride(ov)) {
            c = ov;
            ueber = true;
        } else {
            c = row.GetWert_Eff(prim, i, sollSeite, Fristigkeit);
        }
        if (u)
            c += u->GetWert_Eff(prim, i, sollSeite, Fristigkeit);
        // The result is debit minus credit, so a credit balance comes out negative.
        sollSeite ? result += c : result -= c;
    };
    if (umnach != eauNurUmNach)
        for (int i = von; i <= bis; ++i) {
            // Period 0 has its own pair of flags, so the opening values can be included or left
            // out independently of the movements.
            if (i == 0) {
                if (eb_soll)
                    addiere(0, true);
                if (eb_haben)
                    addiere(0, false);
            } else {
                if (soll)
                    addiere(i, true);
                if (haben)
                    addiere(i, false);
            }
        }
    // Period 13 belongs to the year's last month and is added only if that month lies in the
    // range. In a twelve-month year 1 to 12 includes it and 1 to 6 does not; in a year of six
    // months 1 to 6 does. A loop running to 13 has already taken it, and adding it here would
    // count it twice.
    if (umnach != eauOhneUmNach && bis != 13) {
        const int e = DateToRel(BJ_Bis_Datum);
        if (von <= e && e <= bis) {
            if (soll)
                addiere(13, true);
            if (haben)
                addiere(13, false);
        }
    }
    if (overridden)
        *overridden = ueber;
    return result;
}

namespace {

// The layer rows keep the numbers of the real rows; a row whose account is gone matches none.
template <class List, class Key>
void layerAbgleichen(List& layer, const List& echt, Key finde)
{
    for (const auto& z : layer)
        finde(*z, echt);
    // The callback changes numbers and IDs in place, so the index is rebuilt once all rows are
    // done; searches would otherwise work on the old keys.
    layer.Reindex();
}

} // namespace

bool TSaldoCacheBJKonto::OrigDataHasChanged(const TSaldoCache& cacheData) const
{
    if (TSaldoCacheBJBase::OrigDataHasChanged(cacheData))
        return true;
    // Balances alone are compared with the year's stamp of movements. For the other kinds of data
    // the record's flag decides.
    return Art == scaSaldo && aelterAlsJahr(cacheData, Buchungsjahr_ID, false);
}

bool TSaldoCacheBJKonto::Unveraendert() const
{
    // The layers have their own records and can change while the real rows stay the same, so each
    // layer present must be unchanged too.
    return TSaldoCacheBJKontoBase::Unveraendert() && (!OverrideKonto || OverrideKonto->Unveraendert())
        && (!UmbuchungenKonto || UmbuchungenKonto->Unveraendert());
}

void TSaldoCacheBJKonto::LoadLayers()
{
    const auto abgleich = [](TSaldoCacheKonto& z, const TSaldoCacheKontoList& echt) {
        if (const TSaldoCacheKonto* r = echt.SearchItemByKontoID(z.Konto_ID)) {
            z.Ktonr = r->Ktonr;
        } else {
            z.Ktonr.clear();
            z.Konto_ID = 0;
        }
    };
    if (!OverrideCode.isEmpty()) {
        OverrideKonto = std::make_unique<TSaldoCacheBJOverrideKonto>(fParent);
        // Art, override code and year form the key of the layer's record and must be set before
        // CheckData, which reads or rebuilds the layer at once.
        OverrideKonto->Art = Art;
        OverrideKonto->OverrideCode = OverrideCode;
        OverrideKonto->SBuchungsjahr(Buchungsjahr_ID, BJ_Von_Datum, BJ_Bis_Datum);
        OverrideKonto->CheckData();
        layerAbgleichen(OverrideKonto->KontoList, KontoList, abgleich);
    }
    if (Art == scaSaldo) {
        UmbuchungenKonto = std::make_unique<TSaldoCacheBJUmbuchungenKonto>(fParent);
        UmbuchungenKonto->Art = Art;
        // Set before CheckData as well, because that call may already rebuild the layer. The
        // pointer is not owned; it refers back to the item that owns the layer.
        UmbuchungenKonto->OrigKonto = this;
        UmbuchungenKonto->SBuchungsjahr(Buchungsjahr_ID, BJ_Von_Datum, BJ_Bis_Datum);
        UmbuchungenKonto->CheckData();
        layerAbgleichen(UmbuchungenKonto->KontoList, KontoList, abgleich);
    }
}

TSaldoCacheKonto* TSaldoCacheBJKonto::AddEmptyOverride(int32_t Konto_ID)
{
    auto row = std::make_unique<TSaldoCacheKonto>();
    row->Konto_ID = Konto_ID;
    if (const TSaldoCacheKonto* r = KontoList.SearchItemByKontoID(Konto_ID)) {
        row->Ktonr = r->Ktonr;
        row->SachkontoArt = r->SachkontoArt;
    } else {
        // An account without a real row gets ID 0, the same mark LoadLayers gives to layer rows
        // whose account is gone.
        row->Konto_ID = 0;
    }
    // Every cell of both currencies starts as "no override". WertVonBis takes any other content as
    // a replacement, so a cell left out here could hide the real value.
    for (int h = 0; h < 2; ++h)
        for (int i = 0; i < SaldoCacheKontoPerioden; ++i)
            for (bool s : {true, false})
                row->SetWert(h == 0, i, s, SaldoCacheKeinOverride);
    if (!OverrideKonto)
        throw Exception(QStringLiteral("Keine Überarbeitungsebene vorhanden"));
    // The list takes ownership of the row; the returned pointer is for filling it in. Nothing is
    // persisted until the layer is saved.
    return OverrideKonto->KontoList.Add(std::move(row));
}

void TSaldoCacheBJKonto::InvalidateAlleUmbuchungen()
{
    BeginTransaction();
    try {
        TSaldoCache c;
        c.GetPB()->SetStatusFilter({4, 9});
        c.SetKeyArt(QStringLiteral("S"), 0);
        // Walks all records of the data kind "S" across the fiscal years, starting from year 0 in
        // key order, and stops at the first record of another kind or when no more follow.
        for (c.GetPB()->Get(9); c.GetPB()->status() == 0 && c.LDatenArt() == QLatin1String("S"); c.GetPB()->Next()) {
            if (!c.fGueltig)
                continue;
            // Clearing the flag is enough: the rows stay stored, but gueltig rejects the record,
            // so the next Load rebuilds it and an item already loaded from it no longer reports
            // itself as unchanged.
            c.fGueltig = false;
            c.GetPB()->Update();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// ---------------------------------------------------------------- fixed assets

void TSaldoCacheBJAfaBase::AddFromDataString(const QByteArray& s)
{
    auto row = std::make_unique<TSaldoCacheAfAKonto>(&AfAList);
    row->SetDataString(s);
    AfAList.Add(std::move(row));
}

QByteArray TSaldoCacheBJAfaBase::WriteRows() const { return zeilenStrom(AfAList, DataStringSize()); }

Currency TSaldoCacheBJAfaBase::AfAWert(int32_t Konto_ID, bool prim, TSaldoCacheAfABetragArt BetragArt)
{
    // Gives the value of this item's own rows. Overrides are not mixed in here as they are for
    // accounts; hasOverride tells whether one exists.
    return AfAList.SearchOrCreateItemByKontoID(Konto_ID)->GetWert(prim, BetragArt);
}

bool TSaldoCacheBJAfa::OrigDataHasChanged(const TSaldoCache& cacheData) const
{
    if (TSaldoCacheBJBase::OrigDataHasChanged(cacheData))
        return true;
    // Compares with the stamp for fixed-asset values instead of the one for movements, so an
    // ordinary booking stamp alone does not outdate these rows.
    return aelterAlsJahr(cacheData, Buchungsjahr_ID, true);
}

bool TSaldoCacheBJAfa::Unveraendert() const
{
    return TSaldoCacheBJAfaBase::Unveraendert() && (!OverrideAfa || OverrideAfa->Unveraendert());
}

void TSaldoCacheBJAfa::LoadLayers()
{
    if (OverrideCode.isEmpty())
        return;
    OverrideAfa = std::make_unique<TSaldoCacheBJOverrideAfa>(fParent);
    OverrideAfa->Art = Art;
    OverrideAfa->OverrideCode = OverrideCode;
    OverrideAfa->SBuchungsjahr(Buchungsjahr_ID, BJ_Von_Datum, BJ_Bis_Datum);
    OverrideAfa->CheckData();
    layerAbgleichen(OverrideAfa->AfAList, AfAList, [](TSaldoCacheAfAKonto& z, const TSaldoCacheAfaKontoList& echt) {
        if (const TSaldoCacheAfAKonto* r = echt.SearchItemByKontoID(z.Konto_ID)) {
            z.Ktonr = r->Ktonr;
        } else {
            z.Ktonr.clear();
            z.Konto_ID = 0;
        }
    });
}

TSaldoCacheAfAKonto* TSaldoCacheBJAfa::AddEmptyOverride(int32_t Konto_ID)
{
    auto row = std::make_unique<TSaldoCacheAfAKonto>();
    row->Konto_ID = Konto_ID;
    if (const TSaldoCacheAfAKonto* r = AfAList.SearchItemByKontoID(Konto_ID))
        row->Ktonr = r->Ktonr;
    else
        row->Konto_ID = 0;
    // As for accounts, every cell must start with the marker, since hasOverride reports any other
    // content as an override.
    for (int h = 0; h < 2; ++h)
        for (int i = 0; i < SaldoCacheAfABetragArten; ++i)
            row->SetWert(h == 0, i, SaldoCacheKeinOverride);
    if (!OverrideAfa)
        throw Exception(QStringLiteral("Keine Überarbeitungsebene vorhanden"));
    return OverrideAfa->AfAList.Add(std::move(row));
}

bool TSaldoCacheBJAfa::hasOverride(const TSaldoCacheAfAKonto& row, bool prim, int Index) const
{
    if (!OverrideAfa)
        return false;
    const TSaldoCacheAfAKonto* o = OverrideAfa->AfAList.SearchItemByKontoID(row.Konto_ID);
    // True only if the layer has a row for the account and that single cell is filled; a row with
    // other cells filled does not count.
    return o && !IstKeinOverride(o->GetWert(prim, Index));
}

// ---------------------------------------------------------------- cost accounting

QString TSaldoCacheBJKoreBase::DatenArtKey() const
{
    // The load code of the list is part of the key, so the same year has separate records for
    // different selections. bjList must therefore be set before the record is first looked up.
    return SaldoCacheDatenArtKey(Art, DatenEbene(), OverrideCode, bjList ? bjList->LadeCode() : QString());
}

QString TSaldoCacheBJKoreBase::GetInfoText() const
{
    QString t = TSaldoCacheBJBase::GetInfoText();
    if (bjList && bjList->Kst_ID != 0)
        t += QStringLiteral(" Kst.");
    else if (bjList && bjList->Ktr_ID != 0)
        t += QStringLiteral(" Ktr.");
    return bjList ? t + u' ' + bjList->KoreText : t;
}

void TSaldoCacheBJKoreBase::AddFromDataString(const QByteArray& s)
{
    auto row = std::make_unique<TSaldoCacheKore>(&KoreList);
    row->SetDataString(s);
    // Empty rows are dropped, so the list can be shorter than the count in the stream. Rows that
    // are kept go into the parent's totals right here, which is why Load must not add them a
    // second time.
    if (row->IsEmpty)
        return;
    const TSaldoCacheKore* r = KoreList.Add(std::move(row));
    fParent->AddToKoartSumme(*this, *r);
}

// Differs from the base version in leaving the parent's totals alone: override rows describe the
// same costs as the real rows and would be counted twice.
void TSaldoCacheBJOverrideKore::AddFromDataString(const QByteArray& s)
{
    auto row = std::make_unique<TSaldoCacheKore>(&KoreList);
    row->SetDataString(s);
    if (!row->IsEmpty)
        KoreList.Add(std::move(row));
}

QByteArray TSaldoCacheBJKoreBase::WriteRows() const { return zeilenStrom(KoreList, DataStringSize()); }

void TSaldoCacheBJKoreBase::Save()
{
    TSaldoCacheBJBase::Save();
    // A year without rows has no record after the base save, so for a single cost centre or cost
    // unit the parent's list notes that it is empty. This applies to real data only, not to
    // overrides.
    if (!HasData() && DatenEbene() == 0 && bjList && (bjList->Kst_ID > 0 || bjList->Ktr_ID > 0))
        fParent->KoreEmptyList.GetItemByID(Buchungsjahr_ID)->AddToEmptyList(*this);
}

Currency TSaldoCacheBJKoreBase::Wert(int32_t Koart_ID, int32_t Profitcenter_ID, int von, int bis, bool prim, bool Fixe,
                                     bool Variable, bool Haendisch, bool Buchhaltung, bool Umlegen, bool Waelzen,
                                     TEAGldSpalteUmNachbuchungen umnach)
{
    // Without a real row the value is zero and the override layer is not consulted.
    const TSaldoCacheKore* row = KoreList.SearchItemByKoartID(Koart_ID, Profitcenter_ID);
    if (!row)
        return Currency();
    return WertVonBis(*row, von, bis, prim, Fixe, Variable, Haendisch, Buchhaltung, Umlegen, Waelzen, umnach);
}

Currency TSaldoCacheBJKoreBase::WertVonBis(const TSaldoCacheKore& row, int von, int bis, bool prim, bool Fixe, bool Variable,
                                           bool Haendisch, bool Buchhaltung, bool Umlegen, bool Waelzen,
                                           TEAGldSpalteUmNachbuchungen umnach, bool* overridden) const
{
    von = std::max(von, 1);
    bis = std::min(bis, 12);
    // A full year including rebookings is read from period 14 alone, in place of periods 1 to 12
    // plus 13. The block for period 13 below is skipped for this value of bis, as it would add the
    // rebookings again.
    if (von == 1 && bis == 12 && umnach == eauMitUmNach)
        von = bis = 14;
    bool ueber = false;
    Currency result;
    const TSaldoCacheKore* o = nullptr;
    if (auto* echt = dynamic_cast<const TSaldoCacheBJKore*>(this); echt && echt->OverrideKore)
        o = echt->OverrideKore->KoreList.SearchItemByKoartID(row.Koart_ID, row.Profitcenter_ID);
    // The order is that of the origin index in GetWert and differs from the parameter order: 0 is
    // Buchhaltung, 1 Haendisch, 2 Waelzen, 3 Umlegen. Swapping entries would silently select the
    // wrong amounts.
    const bool herkunft[4] = {Buchhaltung, Haendisch, Waelzen, Umlegen};
    const auto addiere = [&](int i) {
        for (int a = 0; a < 4; ++a) {
            if (!herkunft[a])
                continue;
            for (bool fix : {true, false}) {
                if ((fix && !Fixe) || (!fix && !Variable))
                    continue;
                const Currency ov = o ? o->GetWert(prim, i, a, fix) : SaldoCacheKeinOverride;
                // Overrides work per cell, so one origin's fixed part can be replaced while its
                // variable part and the other origins keep their real values.
                if (o && !IstKeinOverride(ov)) {
                    result += ov;
                    ueber = true;
                } else {
                    result += row.GetWert(prim, i, a, fix);
                }
            }
        }
    };
    if (umnach != eauNurUmNach)
        for (int i = von; i <= bis; ++i)
            addiere(i);
    if (umnach != eauOhneUmNach && bis != 13 && bis != 14) {
        const int e = DateToRel(BJ_Bis_Datum);
        if (von <= e && e <= bis)
            addiere(13);
    }
    if (overridden)
        *overridden = ueber;
    // The sign is reversed against the stored rows: stored amounts adding up to 500 are returned
    // as -500.
    return -result;
}

void TSaldoCacheBJKore::Load()
{
    // A negative Kst_ID loads nothing, neither rows nor layers; CheckData still marks the item as
    // loaded.
    if (bjList && bjList->Kst_ID < 0)
        return;
    fNeuGebaut = false;
    TSaldoCacheBJBase::Load();
    // Rows read from the record were added to the totals by AddFromDataString. Only rebuilt rows
    // are added here, and the flag is reset before loading so that an earlier rebuild does not
    // count them again.
    if (fNeuGebaut)
        for (const auto& r : KoreList)
            fParent->AddToKoartSumme(*this, *r);
}

void TSaldoCacheBJKore::LoadLayers()
{
    if (OverrideCode.isEmpty())
        return;
    OverrideKore = std::make_unique<TSaldoCacheBJOverrideKore>(fParent);
    OverrideKore->Art = Art;
    OverrideKore->OverrideCode = OverrideCode;
    // Needed before CheckData, since the layer's key contains the load code of this list.
    OverrideKore->bjList = bjList;
    OverrideKore->SBuchungsjahr(Buchungsjahr_ID, BJ_Von_Datum, BJ_Bis_Datum);
    OverrideKore->CheckData();
    layerAbgleichen(OverrideKore->KoreList, KoreList, [](TSaldoCacheKore& z, const TSaldoCacheKoreList& echt) {
        // A row is identified by the pair of Koart_ID and Profitcenter_ID; if the pair has no real
        // row, both IDs are set to 0.
        if (const TSaldoCacheKore* r = echt.SearchItemByKoartID(z.Koart_ID, z.Profitcenter_ID)) {
            z.Code = r->Code;
            z.Profitcenter_Code = r->Profitcenter_Code;
        } else {
            z.Code.clear();
            z.Profitcenter_Code.clear();
            z.Koart_ID = z.Profitcenter_ID = 0;
        }
    });
}

TSaldoCacheKore* TSaldoCacheBJKore::AddEmptyOverride(int32_t Koart_ID, int32_t Profitcenter_ID)
{
    auto row = std::make_unique<TSaldoCacheKore>();
    row->Koart_ID = Koart_ID;
    row->Profitcenter_ID = Profitcenter_ID;
    if (const TSaldoCacheKore* r = KoreList.SearchItemByKoartID(Koart_ID, Profitcenter_ID)) {
        row->Code = r->Code;
        row->Profitcenter_Code = r->Profitcenter_Code;
    } else {
        row->Koart_ID = row->Profitcenter_ID = 0;
    }
    // Covers both currencies, the four origins, all periods and the fixed and variable parts; a
    // cell without the marker would replace the real amount in WertVonBis.
    for (int h = 0; h < 2; ++h)
        for (int a = 0; a < 4; ++a)
            for (int i = 0; i < SaldoCacheKorePerioden; ++i)
                for (bool fix : {true, false})
                    row->SetWert(h == 0, i, a, fix, SaldoCacheKeinOverride);
    if (!OverrideKore)
        throw Exception(QStringLiteral("Keine Überarbeitungsebene vorhanden"));
    return OverrideKore->KoreList.Add(std::move(row));
}
