/*
 * Answers account, opening, asset, cost and quantity queries by finding the matching year items in
 * the manager, loading them with CheckData and adding up their rows. The period comes from a year
 * id with relative months or from a date range that may cross several fiscal years. Account lists
 * are resolved entry by entry into single-account reads, and cost lists into cost-type reads. The
 * selection fields are shared state: some methods change them for a nested read and restore them
 * afterwards, and the kind of the account read last steers the signed list entries. A query is
 * therefore not meant for concurrent use.
 */
#include "app/balancecache/cache/SaldoCacheCfg.h"

#include "app/balancecache/cache/SaldoCacheHilfen.h"

#include "datamodel/layouts/DMandantBase.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"

#include <QtCore/QSet>

using namespace saldocache;

namespace {

// Surrounding blanks are accepted, so " 4400 " gives 4400. Empty, non-numeric or overflowing text
// raises, which ends the whole list evaluation that asked for the number.
int32_t kontoNummer(const QString& text)
{
    bool ok = false;
    const int32_t id = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return id;
}

// Restores a value on every way out.
template <class T>
struct Zurueck {
    // Copies the value at construction, so the guard must exist before the field is changed. It
    // holds a reference, so the field must outlive it.
    Zurueck(T& ref) : r(ref), alt(ref) { }
    ~Zurueck() { r = alt; }
    T& r;
    T alt;
};

} // namespace

// Without a manager of its own the query has none until Smgr is called, and value reads return 0
// until then.
TSaldoCacheCfg::TSaldoCacheCfg(bool withMgr)
    : bis_Datum(NullDateTime)
    , von_Datum(NullDateTime)
{
    if (withMgr) {
        fEigenerMgr = std::make_unique<TSaldoCacheMgr>();
        fMgr = fEigenerMgr.get();
    }
}

TSaldoCacheCfg::~TSaldoCacheCfg() = default;

// The caller keeps m alive for as long as the query uses it. Null is allowed and makes value reads
// return 0.
void TSaldoCacheCfg::Smgr(TSaldoCacheMgr* m)
{
    fEigenerMgr.reset();
    fMgr = m;
}

// An end date takes precedence: with both Buchungsjahr_ID and bis_Datum set, the query runs by
// dates and ignores the relative months.
bool TSaldoCacheCfg::jahresModus() const { return Buchungsjahr_ID != 0 && leer(bis_Datum); }

TSaldoCacheBJBase* TSaldoCacheCfg::CurrBJItem()
{
    if (!fMgr)
        return nullptr;
    // The manager's year list has to be loaded before it is searched.
    fMgr->PreLoad(false);
    return jahresModus() ? fMgr->BJList.SearchItemByBJIDArt(Buchungsjahr_ID, LArt()) : fMgr->BJList.SearchItemByDateArt(bis_Datum, LArt());
}

TSaldoCacheBJKontoBase* TSaldoCacheCfg::endItem(TSaldoCacheArt art)
{
    if (!fMgr)
        return nullptr;
    fMgr->PreLoad(false);
    // The cast gives null when the item found holds no account rows, so a query with a cost kind
    // ends like one without a year.
    return dynamic_cast<TSaldoCacheBJKontoBase*>(fMgr->BJList.SearchItemByDateArt(bis_Datum, art));
}

void TSaldoCacheCfg::pruefeSachkonto() const
{
    if (Datenauswahl_KoreOderSachkonto == scksUndefiniert)
        throw Exception(QStringLiteral("Sachkontosaldo nicht erlaubt!"));
}

// Raises when no selection was made, and returns false when ledger accounts alone are selected,
// which makes the cost value 0.
bool TSaldoCacheCfg::pruefeKore() const
{
    if (Datenauswahl_KoreOderSachkonto == scksUndefiniert)
        throw Exception(QStringLiteral("Koresaldo nicht erlaubt!"));
    return Datenauswahl_KoreOderSachkonto != scksSachkonto;
}

// Computes one account's value for the active period. With ganzesJahr the caller's months and side
// selection are replaced by periods 0 to 12 with all four sides, which listenWert needs to judge
// an account's balance independently of the query.
Currency TSaldoCacheCfg::kontoWert(int32_t konto, TFristigkeit f, bool ganzesJahr)
{
    pruefeSachkonto();
    if (Datenauswahl_KoreOderSachkonto == scksKore)
        return Currency();
    // With Datenauswahl_UmsatzBeiBestand the opening sides drop out, so movements alone remain.
    bool eb_soll = Datenauswahl_EB_Soll && !Datenauswahl_UmsatzBeiBestand;
    bool eb_haben = Datenauswahl_EB_Haben && !Datenauswahl_UmsatzBeiBestand;
    bool soll = Datenauswahl_Soll, haben = Datenauswahl_Haben;
    const bool prim = Datenauswahl_Waehrung_Primaer;
    const TEAGldSpalteUmNachbuchungen umnach = Datenauswahl_UmNachbuchungen;
    if (ganzesJahr)
        eb_soll = eb_haben = soll = haben = true;
    if (jahresModus()) {
        auto* item = dynamic_cast<TSaldoCacheBJKontoBase*>(CurrBJItem());
        if (!item)
            return Currency();
        item->CheckData();
        const TSaldoCacheKonto* row = item->KontoList.SearchOrCreateItemByKontoID(konto);
        // Remembered for listenWert, which reads the sign of a balance differently depending on
        // the kind of account.
        fLetzteArt = row->SachkontoArt;
        const int von = ganzesJahr ? 0 : von_Monat, bis = ganzesJahr ? 12 : bis_Monat;
        // Expense accounts count from the start month, other kinds cumulate from period 0. With
        // months 4 to 6 an expense account gives 4..6 and a balance account 0..6.
        return item->WertVonBis(*row, row->SachkontoArt == saAufwand ? von : 0, bis, prim, eb_soll, eb_haben, soll, haben, umnach, f);
    }
    TSaldoCacheBJKontoBase* ende = endItem(LArt());
    if (!ende)
        return Currency();
    int e = ende->DateToRel(bis_Datum);
    ende->CheckData();
    const TSaldoCacheKonto* row = ende->KontoList.SearchOrCreateItemByKontoID(konto);
    fLetzteArt = row->SachkontoArt;
    // Decides whether the start date matters: movements are summed over the range, whereas a
    // balance is read from the end year alone.
    const bool umsatz = row->SachkontoArt == saAufwand || Datenauswahl_UmsatzBeiBestand;
    if (umsatz && !leer(von_Datum)) {
        Currency r;
        TDateTime cur = von_Datum;
        // Walks the years before the end year, from the start date's month to period 12, then
        // moves to the day after that year's end. With calendar years, 1 October 2022 to 31 March
        // 2024 gives 10..12 of 2022 and 1..12 of 2023; the end year adds 0..3 below. A date
        // without a year item ends the walk.
        while (auto* x = dynamic_cast<TSaldoCacheBJKontoBase*>(fMgr->BJList.SearchItemByDateArt(cur, LArt()))) {
            if (x == ende)
                break;
            x->CheckData();
            r += x->Wert(konto, x->DateToRel(cur), 12, prim, eb_soll, eb_haben, soll, haben, umnach, f);
            cur = TDateTime(x->BJ_Bis_Datum.DatePart() + 1);
        }
        // If the range starts inside the end year, that year counts from the start month,
        // otherwise from period 0.
        const TSaldoCacheBJBase* x = fMgr->BJList.SearchItemByDateArt(von_Datum, LArt());
        if (ganzesJahr)
            return r + ende->WertVonBis(*row, 0, 12, prim, true, true, true, true, umnach, f);
        return r + ende->WertVonBis(*row, x == ende ? ende->DateToRel(von_Datum) : 0, e, prim, eb_soll, eb_haben, soll, haben, umnach, f);
    }
    if (ganzesJahr)
        e = 12;
    return ende->WertVonBis(*row, 0, e, prim, eb_soll, eb_haben, soll, haben, umnach, f);
}

Currency TSaldoCacheCfg::Wert(int32_t Konto_ID, TFristigkeit Fristigkeit) { return kontoWert(Konto_ID, Fristigkeit, false); }

// Value up to the period before the start: in year mode with von_Monat 4 it covers 0..3. Cost
// queries and movement queries have no opening value and give 0.
Currency TSaldoCacheCfg::AnfangsWert(int32_t Konto_ID, TFristigkeit Fristigkeit)
{
    pruefeSachkonto();
    if (Datenauswahl_KoreOderSachkonto == scksKore || Datenauswahl_UmsatzBeiBestand)
        return Currency();
    const bool prim = Datenauswahl_Waehrung_Primaer;
    if (jahresModus()) {
        auto* item = dynamic_cast<TSaldoCacheBJKontoBase*>(CurrBJItem());
        if (!item)
            return Currency();
        item->CheckData();
        return item->Wert(Konto_ID, 0, von_Monat - 1, prim, Datenauswahl_EB_Soll, Datenauswahl_EB_Haben, Datenauswahl_Soll,
                          Datenauswahl_Haben, Datenauswahl_UmNachbuchungen, Fristigkeit);
    }
    TSaldoCacheBJKontoBase* ende = endItem(LArt());
    if (!ende)
        return Currency();
    ende->CheckData();
    const TSaldoCacheKonto* row = ende->KontoList.SearchOrCreateItemByKontoID(Konto_ID);
    fLetzteArt = row->SachkontoArt;
    // By dates, an expense account has no opening value, and without a start date there is nothing
    // before the period.
    if (row->SachkontoArt == saAufwand || leer(von_Datum))
        return Currency();
    const TSaldoCacheBJBase* vonItem = fMgr->BJList.SearchItemByDateArt(von_Datum, LArt());
    if (!vonItem)
        return Currency();
    const int v = vonItem->DateToRel(von_Datum);
    return ende->WertVonBis(*row, 0, v - 1, prim, Datenauswahl_EB_Soll, Datenauswahl_EB_Haben, Datenauswahl_Soll, Datenauswahl_Haben,
                            Datenauswahl_UmNachbuchungen, Fristigkeit);
}

// Reads the account for the year before the current item, found through the day before that item's
// first day. Returns 0 when there is no such year.
Currency TSaldoCacheCfg::vorjahrGanzesJahr(int32_t konto, TFristigkeit f)
{
    TSaldoCacheBJBase* curr = CurrBJItem();
    if (!curr)
        return Currency();
    const TSaldoCacheBJBase* vor = fMgr->BJList.SearchItemByDateArt(TDateTime(curr->BJ_Von_Datum.DatePart() - 1), curr->Art);
    if (!vor)
        return Currency();
    // Both guards stand before the assignments so that the caller's period comes back even if the
    // read raises.
    Zurueck<int32_t> bj(Buchungsjahr_ID);
    Zurueck<TDateTime> bis(bis_Datum);
    Buchungsjahr_ID = vor->Buchungsjahr_ID;
    // Setting the end date also moves a year-mode query into date mode for this read.
    bis_Datum = vor->BJ_Bis_Datum;
    return kontoWert(konto, f, true);
}

// A plain number counts unconditionally, a number with + or - counts depending on its balance, and
// entries starting with @ are left to the cost queries. Repeated entries are added again.
Currency TSaldoCacheCfg::listenWert(const QStringList& liste, TFristigkeit f, bool anfang)
{
    Currency r;
    for (const QString& roh : liste) {
        QString e = roh.trimmed();
        const bool signiert = e.startsWith(u'+') || e.startsWith(u'-');
        const bool plus = e.startsWith(u'+');
        if (signiert)
            e = e.mid(1);
        if (e.startsWith(u'@'))
            continue;
        const int32_t konto = kontoNummer(e);
        if (signiert) {
            // The balance that decides is that of the account's group, a comma-separated list of
            // numbers, or the account alone without an entry. The group affects the decision; the
            // amount added is the listed account's own.
            const QString gruppe = fMgr ? fMgr->ErsatzGldSummenListe.value(QString::number(konto), QString::number(konto)) : QString::number(konto);
            const QStringList ids = gruppe.split(u',', Qt::SkipEmptyParts);
            Currency d;
            for (const QString& g : ids)
                d += kontoWert(kontoNummer(g), f, true);
            // A group with no balance in the current year is judged by the previous year instead.
            if (d == Currency())
                for (const QString& g : ids)
                    d += vorjahrGanzesJahr(kontoNummer(g), f);
            // For saBestand, + counts at a balance of 0 or more and - below 0; for other kinds it
            // is reversed. A balance of -250 thus admits "-" for saBestand and "+" for an expense
            // account. The kind is that of the group member read last.
            const bool zaehlt = ((d < Currency()) != (fLetzteArt == saBestand)) == plus;
            if (!zaehlt)
                continue;
        }
        r += anfang ? AnfangsWert(konto, f) : Wert(konto, f);
    }
    return r;
}

Currency TSaldoCacheCfg::Wert(const QStringList& KontoListe, TFristigkeit Fristigkeit) { return listenWert(KontoListe, Fristigkeit, false); }

Currency TSaldoCacheCfg::AnfangsWert(const QStringList& KontoListe, TFristigkeit Fristigkeit) { return listenWert(KontoListe, Fristigkeit, true); }

// Here a set Buchungsjahr_ID decides the year even when an end date is present, unlike in the
// account queries.
Currency TSaldoCacheCfg::AfaWert(TSaldoCacheAfABetragArt BetragArt, const QString& KontoListe)
{
    if (!fMgr)
        return Currency();
    fMgr->PreLoad(false);
    auto* item = dynamic_cast<TSaldoCacheBJAfaBase*>(Buchungsjahr_ID != 0 ? fMgr->BJList.SearchItemByBJIDArt(Buchungsjahr_ID, scaAfA)
                                                                           : fMgr->BJList.SearchItemByDateArt(bis_Datum, scaAfA));
    if (!item)
        return Currency();
    const QStringList eintraege = KontoListe.split(u',', Qt::SkipEmptyParts);
    Currency r;
    QSet<QString> gesehen;
    for (const QString& roh : eintraege) {
        // Duplicates are recognised by their exact text: "100,100" counts once, but "100,+100"
        // counts twice. Entries with - are dropped without looking at a balance.
        if (roh.startsWith(u'@') || gesehen.contains(roh))
            continue;
        gesehen.insert(roh);
        if (roh.startsWith(u'-'))
            continue;
        const QString e = roh.startsWith(u'+') ? roh.mid(1) : roh;
        item->CheckData();
        // The register's values are kept in the euro half alone; any currency half reads them there.
        r += item->AfAWert(kontoNummer(e), false, BetragArt);
    }
    return r;
}

// Sums one cost type over the selected profit centres; an empty selection reads profit centre 0.
Currency TSaldoCacheCfg::koreWert(TSaldoCacheBJListKore* liste, int32_t koart)
{
    if (!pruefeKore() || !liste)
        return Currency();
    QStringList profits = Datenauswahl_Kore_PrfIDList;
    if (profits.isEmpty())
        profits.append(QStringLiteral("0"));
    // Quantities are no currency: their actual values are kept in the euro half alone, so they
    // read there whichever half the query selects.
    const bool prim = Datenauswahl_Waehrung_Primaer && LArt() != scaMenge && LArt() != scaMengeBudget;
    // The unchecked cast relies on the list holding cost items, which the lists from koreListe do.
    const auto wert = [&](TSaldoCacheBJBase* item, int32_t p, int von, int bis) {
        auto* k = static_cast<TSaldoCacheBJKoreBase*>(item);
        k->CheckData();
        return k->Wert(koart, p, von, bis, prim, Datenauswahl_Kore_Fixe, Datenauswahl_Kore_Variable, Datenauswahl_Kore_Haendisch,
                       Datenauswahl_Kore_Buchhaltung, Datenauswahl_Kore_Umlegen, Datenauswahl_Kore_Waelzen, Datenauswahl_UmNachbuchungen);
    };
    Currency r;
    for (const QString& pt : profits) {
        const int32_t p = kontoNummer(pt);
        if (jahresModus()) {
            TSaldoCacheBJBase* item = liste->SearchItemByBJIDArt(Buchungsjahr_ID, LArt());
            // The lookup does not depend on the profit centre, so a missing year shows on the
            // first pass, before anything was added.
            if (!item)
                return Currency();
            r += wert(item, p, von_Monat, bis_Monat);
            continue;
        }
        TSaldoCacheBJBase* ende = liste->SearchItemByDateArt(bis_Datum, LArt());
        if (!ende)
            continue;
        const int e = ende->DateToRel(bis_Datum);
        // Without a start date the end year counts from period 0 for any cost type; there is no
        // distinction by kind as with accounts.
        if (leer(von_Datum)) {
            r += wert(ende, p, 0, e);
            continue;
        }
        TDateTime cur = von_Datum;
        while (TSaldoCacheBJBase* x = liste->SearchItemByDateArt(cur, LArt())) {
            if (x == ende)
                break;
            r += wert(x, p, x->DateToRel(cur), 12);
            cur = TDateTime(x->BJ_Bis_Datum.DatePart() + 1);
        }
        const bool imEndjahr = liste->SearchItemByDateArt(von_Datum, LArt()) == ende;
        r += wert(ende, p, imEndjahr ? ende->DateToRel(von_Datum) : 0, e);
    }
    // The first cost type with a nonzero value and a unit supplies the unit name; later ones leave
    // it alone until KoreMenge clears it.
    if (r != Currency() && ErstbesteKoreMengeneinheit.isEmpty() && fMgr) {
        const TSCKostenart* ka = fMgr->Kostenart(koart);
        if (ka && ka->Mengeneinheit_ID != 0) {
            TBaseMengeneinheit me;
            me.GetPB()->SetStatusFilter({4, 9});
            me.SetKeyID(ka->Mengeneinheit_ID);
            me.GetPB()->Curr();
            if (me.GetPB()->status() == 0)
                ErstbesteKoreMengeneinheit = me.LKurzbezeichnung().trimmed();
        }
    }
    return r;
}

// Chooses the rows to read, with -1 asking for the cost-type sums. In list form one -1 is enough,
// otherwise both must be -1: (-1, 5) gives the sums in list form and the list of that pair in the
// other. Callers make sure a manager is set.
TSaldoCacheBJListKore* TSaldoCacheCfg::koreListe(int32_t kst, int32_t ktr, bool listenForm)
{
    fMgr->PreLoad(true);
    const bool summen = listenForm ? (kst == -1 || ktr == -1) : (kst == -1 && ktr == -1);
    if (summen) {
        // The sums are filled by cost items as they load, so the years concerned are loaded before
        // the sums are handed out.
        if (!leer(von_Datum))
            fMgr->PreLoadBJKoreAll(von_Datum, leer(bis_Datum) ? von_Datum : bis_Datum, true);
        else if (Buchungsjahr_ID != 0)
            fMgr->PreLoadBJKoreAll(Buchungsjahr_ID, true);
        return fMgr->KoreKoartSummeBJList;
    }
    return fMgr->KoreBJLists.GetByID(kst, ktr);
}

Currency TSaldoCacheCfg::WertKore(int32_t Kst_ID, int32_t Ktr_ID, int32_t Koart_ID)
{
    // Debit and credit do not split cost values: one selected side gives the full value, none
    // gives 0.
    if ((!Datenauswahl_Soll && !Datenauswahl_Haben) || !fMgr)
        return Currency();
    // Called for its exception, so that an undefined selection raises before any cost data is
    // loaded; koreWert evaluates the result.
    pruefeKore();
    return koreWert(koreListe(Kst_ID, Ktr_ID, false), Koart_ID);
}

Currency TSaldoCacheCfg::WertKore(int32_t Kst_ID, int32_t Ktr_ID, const QStringList& KoreListe)
{
    if ((!Datenauswahl_Soll && !Datenauswahl_Haben) || !fMgr)
        return Currency();
    pruefeKore();
    // This lets the list overload below add its single pair unconditionally, since an unset pair
    // contributes 0.
    if (Kst_ID == 0 && Ktr_ID == 0)
        return Currency();
    TSaldoCacheBJListKore* liste = koreListe(Kst_ID, Ktr_ID, true);
    Currency r;
    for (const QString& roh : KoreListe) {
        QString e = roh.trimmed();
        if (e.startsWith(u'-'))
            continue;
        if (e.startsWith(u'+'))
            e = e.mid(1);
        // Cost types are written as "@K12", read here as cost type 12. Account numbers are
        // skipped, so one list can serve account and cost queries.
        if (!e.startsWith(QLatin1String("@K")))
            continue;
        r += koreWert(liste, kontoNummer(e.mid(2)));
    }
    return r;
}

// Adds the listed cost centres, the listed cost objects and the single pair. An id present both in
// a list and in the single pair counts twice.
Currency TSaldoCacheCfg::WertKore(int32_t Koart_ID)
{
    if (!Datenauswahl_Soll && !Datenauswahl_Haben)
        return Currency();
    Currency r;
    for (const QString& k : Datenauswahl_Kore_KstIDList)
        r += WertKore(kontoNummer(k), 0, Koart_ID);
    for (const QString& t : Datenauswahl_Kore_KtrIDList)
        r += WertKore(0, kontoNummer(t), Koart_ID);
    return r + WertKore(Datenauswahl_Kore_KstID, Datenauswahl_Kore_KtrID, Koart_ID);
}

Currency TSaldoCacheCfg::WertKore(const QStringList& KoreListe)
{
    if (!Datenauswahl_Soll && !Datenauswahl_Haben)
        return Currency();
    Currency r;
    for (const QString& k : Datenauswahl_Kore_KstIDList)
        r += WertKore(kontoNummer(k), 0, KoreListe);
    for (const QString& t : Datenauswahl_Kore_KtrIDList)
        r += WertKore(0, kontoNummer(t), KoreListe);
    return r + WertKore(Datenauswahl_Kore_KstID, Datenauswahl_Kore_KtrID, KoreListe);
}

// A given unit name selects the cost types carrying that unit, narrowed to KoreListe unless that
// is empty. An unknown unit leaves the list empty and the result 0.
Currency TSaldoCacheCfg::KoreMenge(const QStringList& KoreListe, const QString& Mengeneinheit, bool Budget)
{
    QStringList liste;
    if (!Mengeneinheit.isEmpty()) {
        TBaseMengeneinheit me;
        me.GetPB()->SetStatusFilter({4, 9});
        int32_t einheit = 0;
        // Takes the first unit whose short name matches, ignoring case and outer blanks.
        for (me.GetPB()->First(); me.GetPB()->status() == 0 && einheit == 0; me.GetPB()->Next())
            if (me.LKurzbezeichnung().trimmed().compare(Mengeneinheit.trimmed(), Qt::CaseInsensitive) == 0)
                einheit = me.fID;
        if (einheit != 0 && fMgr) {
            TBaseKostenart ka;
            ka.GetPB()->SetStatusFilter({4, 9});
            for (ka.GetPB()->First(); ka.GetPB()->status() == 0; ka.GetPB()->Next())
                if (int32_t(ka.fMengeneinheit_ID) == einheit) {
                    const QString e = QStringLiteral("@K") + QString::number(ka.fID);
                    // The comparison is by exact text, so a list entry "+@K12" does not match
                    // here.
                    if (KoreListe.isEmpty() || KoreListe.contains(e))
                        liste.append(e);
                }
        }
    } else {
        liste = KoreListe;
    }
    // LArt returns this override while the read runs, which directs the nested queries to
    // quantities; the guard restores the former kind afterwards.
    Zurueck<int32_t> art(OverrideUseMenge);
    OverrideUseMenge = Budget ? scaMengeBudget : scaMenge;
    // Cleared first so that the unit available after the call comes from this evaluation.
    ErstbesteKoreMengeneinheit.clear();
    return WertKore(liste);
}
