/*
 * Builds a tree of report lines from structure keys in the database and works out their amounts.
 * UpdateGliederschluessel creates the lines recursively. ExprDaten then gives account and
 * cost-type lines an evaluator that reads the manager's balance cache, and gives other lines one
 * that sums their sub-lines. Cell texts come from the root line by column position until
 * UpdateFormula sets them. Lines reach the cache, period and named columns through their manager.
 * Set the period and fiscal year before reading amounts, because neighbour-year dates and sums are
 * kept after the first read.
 */
#include "app/extendedstructures/ErwGliederung.h"

#include "app/balancecache/cache/SaldoCacheCfg.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/services/SharedMandantKl.h"

#include <limits>

namespace {

// Second key part for the scans below: starting at the smallest int32 puts the scan before the
// lowest sort value, negative ones included.
constexpr int32_t kKleinste = std::numeric_limits<int32_t>::min();
// Number of key levels GetGliederschluesselAnzeige can address, so valid indexes are 0 to 20.
constexpr int kMaxTiefe = 21;

// A date value of 0 stands for "no date"; UpdateVonBis leaves the derived dates empty when the
// neighbouring year gives no period.
bool istNull(TDateTime d) { return d.Value() == 0; }

// Reads one record by its ID into a new object owned by the caller. A status other than 0 gives
// null, so callers test the pointer instead of a status.
template <class R> std::unique_ptr<R> lade(int32_t id)
{
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4, 9});
    r->SetKeyID(id);
    r->GetPB()->Curr();
    if (r->GetPB()->status() != 0)
        return nullptr;
    return r;
}

// Finds the account belonging to a general-ledger account ID. Status 0 alone is not enough: the
// read can land on a record with a different ID, so the field is compared as well.
std::unique_ptr<TKonto> ladeKontoZuSachkonto(int32_t sachkontoID)
{
    auto k = std::make_unique<TKonto>();
    k->GetPB()->SetStatusFilter({4, 9});
    k->SetKeyRSachkonto(sachkontoID);
    k->GetPB()->Get(9);
    if (k->GetPB()->status() != 0 || k->fSachkonto_ID != sachkontoID)
        return nullptr;
    return k;
}

// Gives an empty text when the record cannot be read, so the line is still built, just without a
// name.
QString sachkontoBezeichnung(int32_t sachkontoID)
{
    auto s = lade<TBaseSachkonto>(sachkontoID);
    return s ? s->LBezeichnung().trimmed() : QString();
}

// A key counts as top when it has no predecessor or when it is its own root, even if a predecessor
// is entered.
bool istTopKey(const TBaseGliederschluessel& g) { return g.fVorgaenger == 0 || g.fRoot == g.fID; }

// Null while mandantInland is not set; the amount records are then created with a null currency.
const TWaehrungDaten* hauswaehrung() { return mandantInland ? mandantInland->Waehrung_Primaer() : nullptr; }

std::unique_ptr<TbetragRec> nullBetrag()
{
    return std::make_unique<TbetragRec>(hauswaehrung(), Currency(), Currency(), Currency(), aeNicht);
}

// SetZero comes first because the record is reused between calls and must keep nothing of the
// previous amount.
void setzeBetrag(TbetragRec& r, Currency v)
{
    r.SetZero();
    r.ReplaceToWEH(v, hauswaehrung());
}

// Relies on the order of TWertArt: the four budget kinds are contiguous, 7 to 10. A kind inserted
// between them would be read from the budget cache.
bool istBudget(TWertArt a) { return a >= waAnfangsbudget && a <= waJahresbudget; }

// The period of a year offset (-1 the previous year's, +1 the next year's, any other the period
// itself), the cache kind of a value kind and the fiscal-year item holding the period's end; none
// (the amount is 0) without such a year.
TSaldoCacheBJBase* endJahr(TErwGliederungMgr& m, int yearOffset, TWertArt art, TDateTime& von, TDateTime& bis, TSaldoCacheArt& sca)
{
    // UpdateVonBis fills both dates of a neighbouring year or neither, so testing bis below is
    // enough to know whether there is a period.
    bis = yearOffset == -1 ? m.BisVorjahrDatum() : yearOffset == 1 ? m.BisNaechstesjahrDatum() : m.BisDatum();
    von = yearOffset == -1 ? m.VonVorjahrDatum() : yearOffset == 1 ? m.VonNaechstesjahrDatum() : m.VonDatum();
    sca = istBudget(art) ? scaBudget : scaSaldo;
    return istNull(bis) ? nullptr : m.Scm().BJList.SearchItemByDateArt(bis, sca);
}

// The amounts of an account or cost-type line, read from the manager's balance cache.
class TErwGliederungExprDetailDaten : public TErwGliederungExprBaseDaten {
public:
    explicit TErwGliederungExprDetailDaten(TErwGliederungTreeItem* line) : fLine(line) { }
    // Reports the base class's type information; this local class declares none of its own.
    const TClassInfo* ClassType() const override { return TErwGliederungExprBaseDaten::StaticClass(); }

    // Every call overwrites the same record. The returned pointer stays valid as long as this
    // object, but its amount changes with the next call, so use or copy the value first.
    TbetragRec* GetWert(int yearOffset, TWertArt art) override
    {
        TErwGliederungMgr& m = *fLine->Manager();
        if (!fResult)
            fResult = nullBetrag();
        // Cost-type lines read by calendar dates through TSaldoCacheCfg, account lines by month
        // numbers within a fiscal year.
        setzeBetrag(*fResult, fLine->Art == ezKore ? koreWert(m, yearOffset, art) : wert(m, yearOffset, art));
        return fResult.get();
    }

    // Unlike GetWert this ignores the manager's period and starts from datum. A negative
    // anzahlMonate counts as 0, which means one month.
    double CalcMonatsWert(TDateTime datum, bool budget, int anzahlMonate) override
    {
        TErwGliederungMgr& m = *fLine->Manager();
        const TSaldoCacheArt sca = budget ? scaBudget : scaSaldo;
        if (fLine->Art == ezKore) {
            TSaldoCacheBJBase* jahr = m.Scm().BJList.SearchItemByDateArt(datum, sca);
            if (!jahr)
                return 0;
            const QDate tag = datum.ToDate();
            // The range covers whole months: 15 Feb 2024 with anzahlMonate 2 moves to 15 Apr and
            // so reads 1 Feb to 30 Apr.
            const QDate letzter = tag.addMonths(std::max(anzahlMonate, 0));
            QDate bis(letzter.year(), letzter.month(), letzter.daysInMonth());
            // Months past the end of the fiscal year holding datum are cut off rather than taken
            // from the following year.
            bis = std::min(bis, jahr->BJ_Bis_Datum.ToDate());
            const Currency v = koreZeitraum(m, sca, QDate(tag.year(), tag.month(), 1), bis);
            // Currency holds a scaled integer, so dividing Raw by Scale gives currency units.
            return double(v.Raw()) / double(Currency::Scale);
        }
        TSaldoCacheBJBase* item = nullptr;
        int monat = 0;
        m.Scm().BJList.DateTimeToRelMonat(datum, sca, item, monat);
        auto* k = dynamic_cast<TSaldoCacheBJKontoBase*>(item);
        // Covers both a date outside the known years and an item that holds no account balances;
        // either gives 0.
        if (!k)
            return 0;
        const int32_t konto = kontoID();
        k->CheckData();
        // The sign test takes the balance through 13 here, the upper bound also used for yearly
        // amounts, and not the last month requested.
        if (wegGekippt(*k, konto, 13))
            return 0;
        // The upper month is capped at 13: starting in month 11 with anzahlMonate 5 reads 11 to
        // 13, not 11 to 16.
        Currency v = lies(*k, konto, monat, std::min(monat + std::max(anzahlMonate, 0), 13), true, true, true, true);
        if (fLine->BetraegeVorzeichenverkehrt)
            v = -v;
        return double(v.Raw()) / double(Currency::Scale);
    }

    // An account or cost-type line takes the top key from its parent; without a parent there is
    // none.
    TBaseGliederschluessel* RootGliederschluessel() override
    {
        return fLine->Parent() ? fLine->Parent()->GetGliederschluesselAnzeige(0) : nullptr;
    }

private:
    // A line without an account raises an error instead of counting as 0, so a broken line is not
    // mistaken for an empty balance.
    int32_t kontoID() const
    {
        if (!fLine->Konto())
            throw EErwGliederungWert(QStringLiteral("Die Zeile \"%1\" hat kein Konto.").arg(fLine->Bezeichnung));
        return fLine->Konto()->fID;
    }

    // Single access point to the account balances. The flags choose opening debit, opening credit,
    // debit and credit; the currency choice comes from the manager on each call.
    Currency lies(TSaldoCacheBJKontoBase& item, int32_t konto, int von, int bis, bool ebSoll, bool ebHaben, bool soll,
                  bool haben) const
    {
        return item.Wert(konto, von, bis, fLine->Manager()->Use_Waehrung_Primaer, ebSoll, ebHaben, soll, haben, eauMitUmNach,
                         frAlle);
    }

    // A split account counts only with the sign of its part; the test reads the balance up to the
    // period's end month, so bookings after the period never move an account between parts.
    bool wegGekippt(TSaldoCacheBJKontoBase& item, int32_t konto, int endMonat) const
    {
        if (fLine->KippKontoart == gsNormal)
            return false;
        // The test applies the line's sign reversal first, so the part is chosen by the displayed
        // sign. A stored 120 on a reversed line becomes -120 and belongs to the gsNegativ part.
        Currency v = lies(item, konto, 0, endMonat, true, true, true, true);
        if (fLine->BetraegeVorzeichenverkehrt)
            v = -v;
        // Zero is left out of the negative part and kept in the positive one. Two lines splitting
        // an account with the same sign setting therefore never both count it or both drop it.
        return (fLine->KippKontoart == gsNegativ && v >= Currency()) || (fLine->KippKontoart == gsPositiv && v < Currency());
    }

    // Without a fiscal year for the period's end the amount is 0, and that is decided before the
    // account is checked. A period that starts outside the known years raises an error instead.
    Currency wert(TErwGliederungMgr& m, int yearOffset, TWertArt art)
    {
        TDateTime von, bis;
        TSaldoCacheArt sca = scaSaldo;
        auto* ende = dynamic_cast<TSaldoCacheBJKontoBase*>(endJahr(m, yearOffset, art, von, bis, sca));
        if (!ende)
            return Currency();
        const int32_t konto = kontoID();
        ende->CheckData();
        TSaldoCacheBJBase* vonItem = nullptr;
        int vonMonat = 0;
        m.Scm().BJList.DateTimeToRelMonat(von, sca, vonItem, vonMonat);
        if (!vonItem)
            throw EErwGliederungWert(QStringLiteral("Der Beginn des Zeitraums liegt in keinem Buchungsjahr."));
        // When the period starts on the first day of the fiscal year, reading begins at month 0 so
        // that waSaldo includes the opening balance. A later start leaves it out.
        if (von.DatePart() == vonItem->BJ_Von_Datum.DatePart())
            vonMonat = 0;
        TSaldoCacheBJBase* endItem = nullptr;
        int endMonat = 0;
        m.Scm().BJList.DateTimeToRelMonat(bis, sca, endItem, endMonat);
        ende = dynamic_cast<TSaldoCacheBJKontoBase*>(endItem);
        ende->CheckData();
        // Tested before the switch, so an account that belongs to the other part gives 0 for every
        // value kind, debit and credit included.
        if (wegGekippt(*ende, konto, endMonat))
            return Currency();
        Currency v;
        switch (art) {
        // Opening balances only: the two opening flags are set and the debit and credit flags are
        // off.
        case waEB: v = lies(*ende, konto, 0, endMonat, true, true, false, false); break;
        case waSoll: v = lies(*ende, konto, vonMonat, endMonat, false, false, true, false); break;
        case waHaben: v = lies(*ende, konto, vonMonat, endMonat, false, false, false, true); break;
        case waAnfangssaldo:
        case waAnfangsbudget: {
            TSaldoCacheBJBase* a = nullptr;
            int m0 = 0;
            // The month is determined again because vonMonat may have been set to 0 above, which
            // would lose the number needed here.
            m.Scm().BJList.DateTimeToRelMonat(von, sca, a, m0);
            auto* ak = dynamic_cast<TSaldoCacheBJKontoBase*>(a);
            if (!ak)
                break;
            ak->CheckData();
            // Everything before the period: with m0 = 4 months 0 to 3 are summed, with m0 = 1 only
            // month 0.
            v = m0 > 0 ? lies(*ak, konto, 0, m0 - 1, true, true, true, true) : Currency();
            break;
        }
        case waSaldo:
        case waBudget: v = lies(*ende, konto, vonMonat, endMonat, true, true, true, true); break;
        case waMonatssaldo:
        // The month is the one in which the period ends, whatever the period's length.
        case waMonatsbudget: v = lies(*ende, konto, endMonat, endMonat, true, true, true, true); break;
        case waJahressaldo:
        // The whole fiscal year of the period's end, 0 to 13, regardless of where the period
        // starts or stops.
        case waJahresbudget: v = lies(*ende, konto, 0, 13, true, true, true, true); break;
        }
        return fLine->BetraegeVorzeichenverkehrt ? -v : v;
    }

    // A cost type's value of the period over all cost centres and cost objects, from the cost
    // accounting's cost-type sums, as the evaluations read it (never negated).
    Currency koreZeitraum(TErwGliederungMgr& m, TSaldoCacheArt sca, const QDate& von, const QDate& bis)
    {
        if (!fLine->Kostenart())
            throw EErwGliederungWert(QStringLiteral("Die Zeile \"%1\" hat keine Kostenart.").arg(fLine->Bezeichnung));
        // A reversed range is a normal case: koreWert asks for one when the period starts in the
        // first month of its fiscal year, and the balance before it is then 0.
        if (!von.isValid() || !bis.isValid() || bis < von)
            return Currency();
        // Created on first use and kept with the settings that never change. It is given the
        // manager's cache, which outlives the lines because the manager's destructor deletes the
        // tree first.
        if (!fKore) {
            fKore = std::make_unique<TSaldoCacheCfg>(false);
            fKore->Smgr(&m.Scm());
            fKore->Datenauswahl_KoreOderSachkonto = scksKore;
            fKore->Datenauswahl_Kore_KstID = fKore->Datenauswahl_Kore_KtrID = -1;
        }
        // Set on every call, since the object is reused and the currency option, value kind and
        // dates may differ from the previous call.
        fKore->Datenauswahl_Waehrung_Primaer = m.Use_Waehrung_Primaer;
        fKore->Art = sca;
        fKore->von_Datum = TDateTime::FromDate(von);
        fKore->bis_Datum = TDateTime::FromDate(bis);
        return fKore->WertKore(fLine->Kostenart()->fID);
    }

    // Cost values have no opening balance and no debit and credit sides: those kinds are 0.
    Currency koreWert(TErwGliederungMgr& m, int yearOffset, TWertArt art)
    {
        TDateTime von, bis;
        TSaldoCacheArt sca = scaSaldo;
        TSaldoCacheBJBase* ende = endJahr(m, yearOffset, art, von, bis, sca);
        if (!ende)
            return Currency();
        // The starting year is looked up separately because the opening amount below counts from
        // the first day of that year, not of the year in which the period ends.
        TSaldoCacheBJBase* anfang = m.Scm().BJList.SearchItemByDateArt(von, sca);
        if (!anfang)
            throw EErwGliederungWert(QStringLiteral("Der Beginn des Zeitraums liegt in keinem Buchungsjahr."));
        const QDate b = bis.ToDate(), v = von.ToDate();
        switch (art) {
        case waSaldo:
        case waBudget: return koreZeitraum(m, sca, v, b);
        case waMonatssaldo:
        // Reads from the first of the month in which the period ends up to the period's end date.
        case waMonatsbudget: return koreZeitraum(m, sca, QDate(b.year(), b.month(), 1), b);
        case waJahressaldo:
        case waJahresbudget: return koreZeitraum(m, sca, ende->BJ_Von_Datum.ToDate(), ende->BJ_Bis_Datum.ToDate());
        case waAnfangssaldo:
        // From the start of the fiscal year to the day before the period's first month. A period
        // from 1 April in a calendar year gives 1 January to 31 March; one from 1 January gives a
        // reversed range and so 0.
        case waAnfangsbudget: return koreZeitraum(m, sca, anfang->BJ_Von_Datum.ToDate(), QDate(v.year(), v.month(), 1).addDays(-1));
        default: return Currency();
        }
    }

    TErwGliederungTreeItem* fLine;
    // Reused by every GetWert call of this line.
    std::unique_ptr<TbetragRec> fResult;
    std::unique_ptr<TSaldoCacheCfg> fKore;
};

// The amounts of a sum line: every value kind of a year summed over the sub-lines at once.
class TErwGliederungExprSummenDaten : public TErwGliederungExprBaseDaten {
public:
    explicit TErwGliederungExprSummenDaten(TErwGliederungTreeItem* line) : fLine(line) { }
    const TClassInfo* ClassType() const override { return TErwGliederungExprBaseDaten::StaticClass(); }

    // The first request for a year fills all eleven value kinds, later ones only look them up.
    // Sub-lines that are sum lines do the same, so the values build up from the account and
    // cost-type lines.
    TbetragRec* GetWert(int yearOffset, TWertArt art) override
    {
        // Offsets index a fixed array here, so others are rejected; the detail evaluator treats
        // them as 0.
        if (yearOffset < -1 || yearOffset > 1)
            throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
        // Offsets -1, 0 and +1 map to slots 0, 1 and 2.
        const size_t j = size_t(yearOffset + 1);
        if (!fCached[j]) {
            for (int a = 0; a < WertArtAnzahl; ++a) {
                auto summe = nullBetrag();
                // The sub-line's amount is added at once, before the next call on that line
                // overwrites its record. A line without sub-lines keeps zero.
                for (const auto& sub : fLine->SubItems())
                    summe->Addition(sub->ExprDaten().GetWert(yearOffset, TWertArt(a)));
                fSummen[j][size_t(a)] = std::move(summe);
            }
            // Set only after every kind has been summed. If a sub-line throws, the year stays
            // unmarked and the next request calculates it again.
            fCached[j] = true;
        }
        return fSummen[j][size_t(art)].get();
    }

    // Not cached, because date and month count vary from call to call; each request walks the
    // whole subtree.
    double CalcMonatsWert(TDateTime datum, bool budget, int anzahlMonate) override
    {
        double s = 0;
        for (const auto& sub : fLine->SubItems())
            s += sub->ExprDaten().CalcMonatsWert(datum, budget, anzahlMonate);
        return s;
    }

    // A sum line starts from its own key, where a detail line asks its parent.
    TBaseGliederschluessel* RootGliederschluessel() override { return fLine->GetGliederschluesselAnzeige(0); }

private:
    TErwGliederungTreeItem* fLine;
    std::array<std::array<std::unique_ptr<TbetragRec>, WertArtAnzahl>, 3> fSummen;
    std::array<bool, 3> fCached {};
};

} // namespace

// The day is clipped against the target month, so 29 Feb 2024 plus 1 year gives 28 Feb 2025. An
// invalid date comes back unchanged.
QDate ErwGliederungJahrPlus(const QDate& d, int jahre)
{
    if (!d.isValid())
        return d;
    const QDate erster(d.year() + jahre, d.month(), 1);
    return QDate(erster.year(), erster.month(), std::min(d.day(), erster.daysInMonth()));
}

// ---------------------------------------------------------------- columns

TErwGliederungColumnItem::TErwGliederungColumnItem(TErwGliederungTreeItem* line)
    : fLine(line)
    , fCalced(std::make_unique<TErwGliederungExprCalculatedDaten>(this))
{
}

// The manager's variable list holds plain pointers, so the column removes itself here. The manager
// must therefore still exist when its lines are deleted.
TErwGliederungColumnItem::~TErwGliederungColumnItem()
{
    if (fLine && fLine->Manager())
        fLine->Manager()->ForgetColumn(this);
}

// The position is searched by identity, which makes it follow the vector without being stored. A
// column not in the list gives -1, so callers check before indexing.
int TErwGliederungColumnItem::Sortierung() const
{
    const auto& c = fLine->Columns();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].get() == this)
            return int(i);
    return -1;
}

// While OriginalDaten is set, a sum line shows the sum formula and a detail line takes the text of
// the root column at the same position. The root has no parent and returns its own text, which
// ends the lookup.
QString TErwGliederungColumnItem::Daten() const
{
    if (!OriginalDaten || !fLine->Parent())
        return fDaten;
    if (!fLine->IstDetail())
        return QStringLiteral("Daten.Summe");
    const auto& rc = fLine->Manager()->Root()->Columns();
    const int i = Sortierung();
    return i >= 0 && size_t(i) < rc.size() ? rc[size_t(i)]->Daten() : fDaten;
}

// Headings are inherited by detail lines only; an inheriting sum line has an empty one.
QString TErwGliederungColumnItem::Daten2() const
{
    if (!OriginalDaten || !fLine->Parent())
        return fDaten2;
    if (!fLine->IstDetail())
        return QString();
    const auto& rc = fLine->Manager()->Root()->Columns();
    const int i = Sortierung();
    return i >= 0 && size_t(i) < rc.size() ? rc[size_t(i)]->Daten2() : fDaten2;
}

// The name must be stored before registering, because RegisterVariable reads it to decide between
// adding and removing. An empty name takes the column off the list.
void TErwGliederungColumnItem::SVariablenname(const QString& name)
{
    if (name == fVariablenname)
        return;
    fVariablenname = name;
    fLine->Manager()->RegisterVariable(this);
}

void TErwGliederungColumnItem::UpdateFormula(const QString& ueberschrift, const QString& detail, const QString& summen,
                                             const QString& format, bool keineNullD, bool keineNullS,
                                             int resultDataAvailableOverride)
{
    // Ends inheritance for this cell, so later changes to the root column's texts no longer reach
    // it.
    OriginalDaten = false;
    const int index = Sortierung();
    if (!fLine->IstDetail()) {
        fDaten = summen;
        fDaten2 = ueberschrift;
        NullWerteDrucken = !keineNullS;
        // Only the first column is named, so a line supplies at most one base variable. If the
        // nearest top key, which may be the line's own, has fBasis_GS_2_ID 40, the line with key
        // 40 becomes "Basis_2".
        if (index == 0 && fLine->Gliederschluessel()) {
            const int32_t id = fLine->Gliederschluessel()->fID;
            for (TErwGliederungTreeItem* p = fLine; p; p = p->Parent()) {
                const TBaseGliederschluessel* g = p->Gliederschluessel();
                if (!g || !istTopKey(*g))
                    continue;
                if (g->fBasis_GS_1_ID == id)
                    SVariablenname(QStringLiteral("Basis_1"));
                else if (g->fBasis_GS_2_ID == id)
                    SVariablenname(QStringLiteral("Basis_2"));
                else if (g->fBasis_GS_3_ID == id)
                    SVariablenname(QStringLiteral("Basis_3"));
                // Stops at the nearest top key even when none of its three base IDs match; keys
                // further up are not consulted.
                break;
            }
        }
    } else {
        NullWerteDrucken = !keineNullD;
        fDaten = detail;
    }
    FormatString = format;
    ResultDataAvailableOverride = resultDataAvailableOverride;
    // The same position is updated down the tree, and each line picks the sum or detail text by
    // its own kind.
    for (const auto& sub : fLine->SubItems())
        if (index >= 0 && size_t(index) < sub->Columns().size())
            sub->Columns()[size_t(index)]->UpdateFormula(ueberschrift, detail, summen, format, keineNullD, keineNullS,
                                                         resultDataAvailableOverride);
}

// The override decides first: -1 means no data, 1 means data. Otherwise a nonzero number in this
// cell or in the same column of a line below counts; a text result does not.
bool TErwGliederungColumnItem::ResultDataAvailable()
{
    if (ResultDataAvailableOverride == -1)
        return false;
    if (ResultDataAvailableOverride == 1)
        return true;
    const QVariant& r = fCalced->Result();
    if (r.isValid() && !r.isNull()) {
        const int t = r.typeId();
        if ((t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double) && r.toDouble() != 0)
            return true;
    }
    const int index = Sortierung();
    for (const auto& sub : fLine->SubItems())
        if (index >= 0 && size_t(index) < sub->Columns().size() && sub->Columns()[size_t(index)]->ResultDataAvailable())
            return true;
    return false;
}

// ---------------------------------------------------------------- lines

TErwGliederungTreeItem::TErwGliederungTreeItem(TErwGliederungMgr* mgr, TErwGliederungTreeItem* parent,
                                               TErwGliederungZeilenArt art)
    : Art(art)
    , fMgr(mgr)
    , fParent(parent)
{
}

TErwGliederungTreeItem::~TErwGliederungTreeItem() = default;

int TErwGliederungTreeItem::Sortierung() const
{
    if (!fParent)
        return 0;
    const auto& s = fParent->SubItems();
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this)
            return int(i);
    return -1;
}

// Keeps a freshly read copy, so the caller's record may go away. Null, or a record that cannot be
// read, leaves the line without a key.
void TErwGliederungTreeItem::SGliederschluessel(const TBaseGliederschluessel* gs)
{
    fGS = gs ? lade<TGliederschluessel>(gs->fID) : nullptr;
}

void TErwGliederungTreeItem::SKonto(const TBaseKonto* konto)
{
    // The old account is dropped first, so a failed read leaves the line with no account rather
    // than the previous one.
    fKonto.reset();
    if (konto) {
        auto k = std::make_unique<TKonto>();
        k->GetPB()->SetStatusFilter({4, 9});
        k->SetKeyKonto_ID(konto->fID);
        k->GetPB()->Curr();
        if (k->GetPB()->status() == 0)
            fKonto = std::move(k);
    }
}

void TErwGliederungTreeItem::SKostenart(const TBaseKostenart* koart)
{
    fKoart = koart ? lade<TKostenart>(koart->fID) : nullptr;
}

// The new line starts as a sum line with as many columns as the root, which keeps column positions
// aligned across the tree. Callers set the real kind afterwards; the tree keeps ownership.
TErwGliederungTreeItem* TErwGliederungTreeItem::AddSubItem()
{
    auto item = std::make_unique<TErwGliederungTreeItem>(fMgr, this, ezSumme);
    const size_t spalten = fMgr->Root() ? fMgr->Root()->Columns().size() : 0;
    for (size_t i = 0; i < spalten; ++i)
        item->AddColumn();
    fSubItems.push_back(std::move(item));
    return fSubItems.back().get();
}

TErwGliederungColumnItem* TErwGliederungTreeItem::AddColumn()
{
    fColumns.push_back(std::make_unique<TErwGliederungColumnItem>(this));
    return fColumns.back().get();
}

void TErwGliederungTreeItem::UpdateNewColumn()
{
    // The root's columns are the pattern for AddSubItem and are added separately through
    // AddColumn.
    if (Art != ezRoot)
        AddColumn();
    for (const auto& s : fSubItems)
        s->UpdateNewColumn();
}

void TErwGliederungTreeItem::UnCacheResults(bool withSubItems)
{
    for (const auto& c : fColumns)
        c->CalcedDaten().UnCache();
    if (withSubItems)
        for (const auto& s : fSubItems)
            s->UnCacheResults(true);
}

bool TErwGliederungTreeItem::ResultDataAvailable()
{
    for (const auto& c : fColumns)
        if (c->ResultDataAvailable())
            return true;
    return false;
}

// The evaluator is chosen once and kept, so the line's kind must be final before the first call. A
// later change of Art would not replace it.
TErwGliederungExprBaseDaten& TErwGliederungTreeItem::ExprDaten()
{
    if (!fExpr) {
        if (IstDetail())
            fExpr = std::make_unique<TErwGliederungExprDetailDaten>(this);
        else
            fExpr = std::make_unique<TErwGliederungExprSummenDaten>(this);
    }
    return *fExpr;
}

void TErwGliederungTreeItem::UpdateGliederschluessel()
{
    if (!fGS)
        return;
    const int32_t id = fGS->fID;
    Bezeichnung = fGS->LBezeichnung().trimmed();
    // The old sub-lines are set aside and taken back when they match, which preserves their
    // columns and cell texts. Those left over are deleted on return, and their columns leave the
    // variable list.
    std::vector<std::unique_ptr<TErwGliederungTreeItem>> alt = std::move(fSubItems);
    fSubItems.clear();
    // A line of the old set that matches is taken over, else a new one is appended.
    auto nimm = [&](auto passt) -> TErwGliederungTreeItem* {
        for (auto it = alt.begin(); it != alt.end(); ++it)
            if (passt(**it)) {
                // Moving a match out of the old set means it can be used only once; a second
                // assignment of the same account needs another line.
                fSubItems.push_back(std::move(*it));
                alt.erase(it);
                return fSubItems.back().get();
            }
        return AddSubItem();
    };

    std::vector<int32_t> nachfolger;
    {
        TBaseGliederschluessel c;
        c.GetPB()->SetStatusFilter({4, 9});
        c.SetKeyVorgaengerSortierungID(id, kKleinste, 0);
        // The scan ends when the predecessor changes, since the index continues with the children
        // of other keys. IDs are collected first, so the recursion does not run while the scan
        // stands on a record.
        for (c.GetPB()->Get(9); c.GetPB()->status() == 0 && c.fVorgaenger == id; c.GetPB()->Next())
            nachfolger.push_back(c.fID);
    }
    for (int32_t n : nachfolger) {
        TErwGliederungTreeItem* s = nimm([&](TErwGliederungTreeItem& i) { return i.Gliederschluessel() && i.Gliederschluessel()->fID == n; });
        auto g = lade<TGliederschluessel>(n);
        if (!g)
            continue;
        s->fGS = std::move(g);
        s->Art = ezGliederung;
        // Builds the level below only after the key is set, because the call returns at once on a
        // line without one.
        s->UpdateGliederschluessel();
    }

    // Accounts assigned under a gkGuV key are shown with reversed sign: a balance of -500 appears
    // as 500.
    const bool guv = fGS->LArt_Nr() == gkGuV;
    auto kontoZeile = [&](int32_t sachkontoID, TGliederschlArt kipp, bool verkehrt) {
        auto k = ladeKontoZuSachkonto(sachkontoID);
        // An assignment whose account cannot be read adds no line; this is checked before a line
        // is taken or created.
        if (!k)
            return;
        const int32_t kontoID = k->fID;
        TErwGliederungTreeItem* s =
            nimm([&](TErwGliederungTreeItem& i) { return i.Art == ezKonto && i.Konto() && i.Konto()->fID == kontoID; });
        s->Art = ezKonto;
        // Account, name and sign settings are written again on reused lines too, so changed
        // assignments take effect.
        s->fKonto = std::move(k);
        s->Bezeichnung = sachkontoBezeichnung(sachkontoID);
        s->KippKontoart = kipp;
        s->BetraegeVorzeichenverkehrt = verkehrt;
    };

    {
        struct Zuordnung { int32_t sachkonto; TGliederschlArt art; };
        std::vector<Zuordnung> z;
        TBaseSachkontoGliederung sg;
        sg.GetPB()->SetStatusFilter({4, 9});
        sg.SetKeyGliederschlIDSachkGSortID(id, kKleinste, 0);
        for (sg.GetPB()->Get(9); sg.GetPB()->status() == 0 && sg.fGliederschl_ID == id; sg.GetPB()->Next())
            z.push_back({sg.fSachkonto_ID, sg.LGliederschl_Art_Nr()});
        for (const Zuordnung& e : z)
            kontoZeile(e.sachkonto, e.art, guv);
    }
    {
        std::vector<int32_t> koarten;
        TBaseKoartGliederung kg;
        kg.GetPB()->SetStatusFilter({4, 9});
        kg.SetKeynach_Gliederschl(id, kKleinste, 0);
        for (kg.GetPB()->Get(9); kg.GetPB()->status() == 0 && kg.fGliederschl_ID == id; kg.GetPB()->Next())
            koarten.push_back(kg.fKostenart_ID);
        for (int32_t ka : koarten) {
            auto k = lade<TKostenart>(ka);
            if (!k)
                continue;
            TErwGliederungTreeItem* s =
                nimm([&](TErwGliederungTreeItem& i) { return i.Art == ezKore && i.Kostenart() && i.Kostenart()->fID == ka; });
            s->Art = ezKore;
            s->Bezeichnung = k->LBezeichnung().trimmed();
            s->fKoart = std::move(k);
            // Cost-type lines are neither split by sign nor reversed, matching the cost values,
            // which ignore both settings.
            s->KippKontoart = gsNormal;
            s->BetraegeVorzeichenverkehrt = false;
        }
    }
    // Key-figure assignments are read only below the top level. Each carries its own sign flag,
    // where the account assignments above follow the key's kind.
    if (!istTopKey(*fGS)) {
        struct Kennzahl { int32_t sachkonto; TGliederschlArt art; bool verkehrt; };
        std::vector<Kennzahl> z;
        TBaseSachkontoKennzahlen sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        sk.SetKeynach_Gliederschl(id, kKleinste, 0);
        for (sk.GetPB()->Get(9); sk.GetPB()->status() == 0 && sk.fGliederschl_ID == id; sk.GetPB()->Next())
            z.push_back({sk.fSachkonto_ID, sk.LGliederschl_Art_Nr(), bool(sk.fVorzeichenverkehrt)});
        for (const Kennzahl& e : z)
            kontoZeile(e.sachkonto, e.art, e.verkehrt);
    }
}

// Collects the keys from the top down to this line by following the predecessors. A detail line
// without its own key starts from its parent's. The pointers belong to the lines or to fGelesen,
// not to the chain.
void TErwGliederungTreeItem::keyChain(std::vector<const TBaseGliederschluessel*>& chain)
{
    chain.clear();
    const TBaseGliederschluessel* g = fGS.get();
    if (!g && IstDetail() && fParent)
        g = fParent->Gliederschluessel();
    if (!g)
        return;
    chain.push_back(g);
    // The limit of 256 ends the walk if the predecessors form a loop.
    while (chain.front()->fVorgaenger != 0 && int(chain.size()) < 256) {
        const int32_t vid = chain.front()->fVorgaenger;
        const TBaseGliederschluessel* v = nullptr;
        // Keys already held by lines above are preferred; the database is read only for levels
        // outside the tree, for example when the root line's key is itself a lower one.
        for (TErwGliederungTreeItem* p = fParent; p && !v; p = p->Parent())
            if (p->Gliederschluessel() && p->Gliederschluessel()->fID == vid)
                v = p->Gliederschluessel();
        if (!v) {
            auto gelesen = lade<TGliederschluessel>(vid);
            // An unreadable predecessor ends the chain, which then begins with the last key found.
            if (!gelesen)
                break;
            // The record must be stored, as the chain hands out a plain pointer. Later growth of
            // the vector moves only the owning pointers, not the records.
            fGelesen.push_back(std::move(gelesen));
            v = fGelesen.back().get();
        }
        chain.insert(chain.begin(), v);
    }
}

TBaseGliederschluessel* TErwGliederungTreeItem::GetGliederschluesselAnzeige(int index)
{
    // An index outside 0 to 20 is an error, while one beyond the actual depth just gives null.
    if (index < 0 || index >= kMaxTiefe)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    std::vector<const TBaseGliederschluessel*> chain;
    keyChain(chain);
    // Only the lowest 21 levels are held.
    if (int(chain.size()) > kMaxTiefe)
        chain.erase(chain.begin(), chain.end() - kMaxTiefe);
    return size_t(index) < chain.size() ? const_cast<TBaseGliederschluessel*>(chain[size_t(index)]) : nullptr;
}

// ---------------------------------------------------------------- manager

TErwGliederungMgr::TErwGliederungMgr()
{
    // The years must be loaded before one is chosen: the year containing today, otherwise the
    // first in the list, otherwise none.
    fScm.PreLoad(false);
    const TSCBuchungsjahr* bj = fScm.JahrByDate(TDateTime::Today());
    if (!bj && !fScm.Jahre().empty())
        bj = &fScm.Jahre().front();
    SBuchungsjahr(bj);
}

TErwGliederungMgr::~TErwGliederungMgr()
{
    // Columns unregister from the variable list as they go; the list goes first.
    fVariablen.clear();
    // The tree must go here: fVariablen is declared after fRoot and would be destroyed before it,
    // while the column destructors still call ForgetColumn.
    fRoot.reset();
}

void TErwGliederungMgr::New()
{
    fRoot = std::make_unique<TErwGliederungTreeItem>(this, nullptr, ezRoot);
}

// Only stores the date and discards the derived ones; rounding to whole months waits until
// UpdateVonBis runs.
void TErwGliederungMgr::SVonDatum(TDateTime d)
{
    fVon = d;
    fVonVJ = fBisVJ = fVonNJ = fBisNJ = TDateTime();
    fAbgeleitet = false;
}

void TErwGliederungMgr::SBisDatum(TDateTime d)
{
    fBis = d;
    fVonVJ = fBisVJ = fVonNJ = fBisNJ = TDateTime();
    fAbgeleitet = false;
}

// Stores a copy, so callers need not keep their year object.
void TErwGliederungMgr::SBuchungsjahr(const TSCBuchungsjahr* bj)
{
    if (bj)
        fBJ = *bj;
    else
        fBJ.reset();
}

// Rounds the period to whole months and derives the matching periods in the neighbouring fiscal
// years. With a missing date it returns without marking the work done, so a later call tries
// again.
void TErwGliederungMgr::UpdateVonBis()
{
    if (fAbgeleitet)
        return;
    const QDate alterBis = fBis.ToDate();
    QDate von = fVon.ToDate();
    QDate bis = alterBis;
    if (!von.isValid() || !bis.isValid())
        return;
    von = QDate(von.year(), von.month(), 1);
    bis = QDate(bis.year(), bis.month(), bis.daysInMonth());
    fVon = TDateTime::FromDate(von);
    fBis = TDateTime::FromDate(bis);
    const bool abAnfang = fBJ && von == fBJ->Von.ToDate();
    // Compared with the end date before rounding. For a fiscal year ending on 15 June the rounded
    // 30 June would no longer match.
    const bool bisEnde = fBJ && alterBis == fBJ->Bis.ToDate();

    auto ableiten = [&](int jahre, TDateTime& dVon, TDateTime& dBis) {
        dVon = dBis = TDateTime();
        if (!fBJ)
            return;
        // The neighbour is the year containing the day before this year starts or the day after it
        // ends, so years of unequal length are found too.
        const QDate nachbarTag = jahre < 0 ? fBJ->Von.ToDate().addDays(-1) : fBJ->Bis.ToDate().addDays(1);
        const TSCBuchungsjahr* nj = fScm.JahrByDate(TDateTime::FromDate(nachbarTag));
        if (!nj)
            return;
        QDate v = ErwGliederungJahrPlus(von, jahre);
        QDate b = ErwGliederungJahrPlus(bis, jahre);
        // Widened again after the shift: 28 Feb 2023 plus one year gives 28 Feb 2024, and the
        // month's end is the 29th.
        b = QDate(b.year(), b.month(), b.daysInMonth());
        const QDate jVon = nj->Von.ToDate(), jBis = nj->Bis.ToDate();
        // A period touching the start or end of its year does so in the neighbour too, so a full
        // year is compared with a full year even if the neighbour is shorter.
        if (abAnfang)
            v = jVon;
        if (bisEnde)
            b = jBis;
        // The rest clips to the neighbour. If that year runs from 1 July to 31 December 2023, May
        // to September 2024 becomes 1 July to 30 September 2023, and February to April 2024 gives
        // no period.
        if (v > jBis)
            return;
        if (v < jVon)
            v = jVon;
        if (b < jVon)
            return;
        if (b > jBis)
            b = jBis;
        dVon = TDateTime::FromDate(v);
        dBis = TDateTime::FromDate(b);
    };
    ableiten(-1, fVonVJ, fBisVJ);
    ableiten(1, fVonNJ, fBisNJ);
    fAbgeleitet = true;
}

// Brings the list in line with the column's current name: unnamed columns are removed, named ones
// added once. Renaming needs no change, since names are compared at lookup.
void TErwGliederungMgr::RegisterVariable(TErwGliederungColumnItem* col)
{
    auto it = std::find(fVariablen.begin(), fVariablen.end(), col);
    if (col->Variablenname().isEmpty()) {
        if (it != fVariablen.end())
            fVariablen.erase(it);
    } else if (it == fVariablen.end()) {
        fVariablen.push_back(col);
    }
}

void TErwGliederungMgr::ForgetColumn(TErwGliederungColumnItem* col)
{
    // Does nothing for a column that was never registered, which is the usual case when lines are
    // deleted.
    fVariablen.erase(std::remove(fVariablen.begin(), fVariablen.end(), col), fVariablen.end());
}

// Looks up a variable by exact name and hands out the cell's results object. With no match the
// instance stays empty. The loop does not stop at a match, so among equal names the column
// registered last is used.
void TErwGliederungMgr::GetVariableInstance(const QString& name, TInstance& instance, TPropCache*& cache)
{
    instance = TInstance();
    cache = nullptr;
    for (TErwGliederungColumnItem* c : fVariablen) {
        if (c->Variablenname() != name)
            continue;
        if (!fRekursionFirstVariable.isEmpty()) {
            if (fRekursionFirstVariable == name)
                throw Exception(QStringLiteral("Rekursion bei der berechnung der Variable ") + name + QStringLiteral("!"));
            instance = TInstance(&c->CalcedDaten());
        } else {
            fRekursionFirstVariable = name;
            struct Zurueck {
                QString& s;
                ~Zurueck() { s.clear(); }
            } zurueck {fRekursionFirstVariable};
            instance = TInstance(&c->CalcedDaten());
        }
    }
}
