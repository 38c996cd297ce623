/*
 * Reads the amounts of a structure line's accounts from the balance cache and applies the line's
 * sign. The query object passes a line's account list and its period to a source, which sets the
 * period on a balance query, filters the entries and returns raw integers. The source owns its
 * balance query or works on a lent one; that decides whether account values may be kept during a
 * computation. A separate function reads the default terms of the accounts from the basis
 * structure.
 */
#include "app/structures/EAGldSaldoAbfrage.h"

#include "app/structures/EAGliederungEx.h"

#include "app/balancecache/cache/SaldoCacheCfg.h"
#include "app/balances/BilanzHilfen.h"

#include <functional>

namespace {

class TSaldoCacheQuelle : public IEAGldSaldoQuelle {
public:
    TSaldoCacheQuelle()
        : fEigene(std::make_unique<TSaldoCacheCfg>())
        , fCfg(*fEigene)
    {
        fCfg.Datenauswahl_KoreOderSachkonto = scksSachkonto;
    }
    explicit TSaldoCacheQuelle(TSaldoCacheCfg& cfg) : fCfg(cfg) { }
    // Starts as an own query for ledger accounts and then overrides the data kind, so the values
    // set here must come after the delegated constructor.
    explicit TSaldoCacheQuelle(TSCKoreOderSachkonto datenart)
        : TSaldoCacheQuelle()
    {
        fCfg.Datenauswahl_KoreOderSachkonto = datenart;
        fCfg.Datenauswahl_Kore_KstID = fCfg.Datenauswahl_Kore_KtrID = -1;
        fMitKore = datenart == scksKore || datenart == scksKoreUndSachkonto;
    }
    int64_t Wert(const QStringList& eintraege, const QDate& von, const QDate& bis) override
    {
        // A line without accounts reads nothing, whatever the period.
        if (eintraege.isEmpty())
            return 0;
        periode(von, bis);
        // Kept values are used only inside a running computation and only with an own query. Both
        // ways count ledger accounts alone; cost types are added below from the unfiltered
        // entries.
        int64_t r = fMerken > 0 && fEigene ? gemerkterWert(eintraege) : fCfg.Wert(sachkonten(eintraege)).Raw();
        if (fMitKore)
            r += fCfg.WertKore(eintraege).Raw();
        return r;
    }
    int64_t Anfangswert(const QStringList& eintraege, const QDate& von, const QDate& bis) override
    {
        if (eintraege.isEmpty())
            return 0;
        // The period has to be set before the query is read, here as in the other reading methods.
        periode(von, bis);
        return fCfg.AnfangsWert(sachkonten(eintraege)).Raw();
    }
    void Vorladen(const QDate& von, const QDate& bis) override
    {
        TSaldoCacheMgr* mgr = fCfg.Lmgr();
        if (!mgr || !bis.isValid())
            return;
        periode(von, bis);
        // Without a start date von_Datum is the null date, so only the end date is read ahead.
        const TDateTime anfang = von.isValid() ? fCfg.von_Datum : fCfg.bis_Datum;
        mgr->PreLoad(fMitKore);
        mgr->PreLoadBJ(anfang, fCfg.bis_Datum, false);
        if (fMitKore)
            mgr->PreLoadBJKoreAll(anfang, fCfg.bis_Datum, false);
    }

    TSaldoCacheCfg* Abfrage(const QDate& von, const QDate& bis) override
    {
        // The pointer stays owned by the source or the lender. periode compares with the dates it
        // set itself, so a caller must leave the query's dates as they are.
        periode(von, bis);
        return &fCfg;
    }

    void SetErsatzGldSummen(const QHash<QString, QString>& liste) override
    {
        if (TSaldoCacheMgr* mgr = fCfg.Lmgr())
            mgr->ErsatzGldSummenListe = liste;
    }
    void WerteMerken(bool an) override
    {
        // Counts nested computations: the inner end takes 2 to 1 and keeps the values, the outer
        // end reaches 0 and drops them.
        fMerken += an ? 1 : -1;
        if (fMerken <= 0) {
            fMerken = 0;
            fGemerkt.clear();
        }
    }

private:
    // The unsigned account entries by their kept values; a signed entry is judged by its group's
    // balance and read as before. A lent query's selection is its lender's, so only an own one
    // keeps values.
    int64_t gemerkterWert(const QStringList& eintraege)
    {
        int64_t r = 0;
        // Signed entries are collected and read in one call. Of "12", "-15" and "@K7", 12 comes
        // from the kept values, "-15" goes to the query and "@K7" counts nothing.
        QStringList signiert;
        for (const QString& e : eintraege) {
            const QString t = e.trimmed();
            if (t.startsWith(u'+') || t.startsWith(u'-')) {
                bool ok = false;
                t.mid(1).toInt(&ok);
                if (ok)
                    signiert.append(t);
                continue;
            }
            bool ok = false;
            const int32_t id = t.toInt(&ok);
            if (!ok)
                continue;
            auto it = fGemerkt.constFind(id);
            if (it == fGemerkt.cend())
                it = fGemerkt.insert(id, fCfg.Wert(QStringList {t}).Raw());
            r += *it;
        }
        if (!signiert.isEmpty())
            r += fCfg.Wert(signiert).Raw();
        return r;
    }
    void periode(const QDate& von, const QDate& bis)
    {
        // Every line of a computation asks for the same period; the dates are converted once.
        if (fGesetzt && von == fVon && bis == fBis)
            return;
        // Kept values belong to the period they were read for.
        fGemerkt.clear();
        fCfg.von_Datum = von.isValid() ? Bilanzlisten::Tdt(von) : TDateTime(NullDateTime);
        fCfg.bis_Datum = Bilanzlisten::Tdt(bis);
        fVon = von;
        fBis = bis;
        fGesetzt = true;
    }
    // Only ledger account ids (with their optional sign) reach the cache; cost-type and other
    // entries belong to other functions.
    static QStringList sachkonten(const QStringList& eintraege)
    {
        QStringList r;
        for (const QString& e : eintraege) {
            const QString t = e.trimmed();
            const QString id = t.startsWith(u'+') || t.startsWith(u'-') ? t.mid(1) : t;
            bool ok = false;
            id.toInt(&ok);
            if (ok)
                r.append(t);
        }
        return r;
    }
    // Must stay declared before fCfg, which the default constructor binds to the object held here.
    std::unique_ptr<TSaldoCacheCfg> fEigene;
    TSaldoCacheCfg& fCfg;
    QDate fVon, fBis;
    bool fGesetzt = false;
    int fMerken = 0;
    QHash<int32_t, int64_t> fGemerkt;
    // A lent query's cost values are its lender's business.
    bool fMitKore = false;
};

} // namespace

std::unique_ptr<IEAGldSaldoQuelle> SaldoCacheQuelle() { return std::make_unique<TSaldoCacheQuelle>(); }
std::unique_ptr<IEAGldSaldoQuelle> SaldoCacheQuelle(TSaldoCacheCfg& abfrage) { return std::make_unique<TSaldoCacheQuelle>(abfrage); }
std::unique_ptr<IEAGldSaldoQuelle> SaldoCacheQuelle(TSCKoreOderSachkonto datenart) { return std::make_unique<TSaldoCacheQuelle>(datenart); }

std::optional<QHash<int32_t, TFristigkeit>> EAGldBasisFristigkeiten()
{
    TEAGliederungEx basis;
    basis.NoSyncAfterLoad = true;
    // No basis structure gives no result at all, which callers can tell from an empty table.
    if (!basis.Laden(gtBasis, 1))
        return std::nullopt;
    QHash<int32_t, TFristigkeit> r;
    std::function<void(const TEAGliederungEx&)> walk = [&](const TEAGliederungEx& n) {
        for (const TEAGliederungEx* k : n.Lebende()) {
            if (k->Rec().fIstDaten && k->Rec().fKonto_ID)
                r.insert(k->Rec().fKonto_ID, n.Rec().LFristigkeit_Nr());
            // Descends after the entry, so an account found again later in the tree takes the term
            // of its last place.
            walk(*k);
        }
    };
    walk(basis);
    return r;
}

TEAGldSaldoAbfrage::TEAGldSaldoAbfrage(std::unique_ptr<IEAGldSaldoQuelle> quelle)
    : fQuelle(std::move(quelle))
{
}

int64_t TEAGldSaldoAbfrage::Saldo(const TEAGliederungEx& zeile) const
{
    // Amounts stay integers: 12.50 is 125000, and with the sign -1 the line shows -125000.
    return fQuelle->Wert(zeile.KontoIDListe(), fVon, fBis) * zeile.Vorzeichen();
}

int64_t TEAGldSaldoAbfrage::Anfangswert(const TEAGliederungEx& zeile) const
{
    return fQuelle->Anfangswert(zeile.KontoIDListe(), fVon, fBis) * zeile.Vorzeichen();
}
