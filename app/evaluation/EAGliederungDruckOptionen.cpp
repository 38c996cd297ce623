/*
 * Holds the structure to print and answers the formula function E1a_Kenz with the sum of the lines
 * that carry a code. The work is done on demand: RootEAEx loads the tree, E1aList collects the
 * coded lines once, and the first matching E1aKenz call builds the balance query. Handing in
 * another tree discards the list and the query, as both point into the old one.
 */
#include "app/evaluation/EAGliederungDruckOptionen.h"

#include "app/balancecache/cache/SaldoCacheCfg.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGldSaldoAbfrage.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/values/Values.h"

#include <algorithm>
#include <functional>

QK_DEFINE_CLASS(TEAGliederungDruckOptionen, "EAGliederungDruckOptionen")

TEAGliederungDruckOptionen::TEAGliederungDruckOptionen() = default;
TEAGliederungDruckOptionen::~TEAGliederungDruckOptionen() = default;

// Only notes the id; loading waits for RootEAEx.
void TEAGliederungDruckOptionen::SetRootEA(int32_t rootID)
{
    fRootID = rootID;
}

// A tree given to SetRootEAEx2 comes first, then one set or loaded earlier, then a load by id. A
// failed load yields null and is tried again on the next call.
TEAGliederungEx* TEAGliederungDruckOptionen::RootEAEx()
{
    if (fRootEAEx2)
        return fRootEAEx2.get();
    if (!fRootEAEx && fRootID != 0) {
        auto t = std::make_unique<TEAGliederungEx>();
        t->NoSyncAfterLoad = true;
        if (t->LadenID(fRootID)) {
            fEigener = std::move(t);
            fRootEAEx = fEigener.get();
        }
    }
    return fRootEAEx;
}

void TEAGliederungDruckOptionen::SetRootEAEx(TEAGliederungEx* tree)
{
    // The query and the code list belong to the tree they were made for.
    fsaldoCacheCfg.reset();
    fE1aList.clear();
    fE1aCodes.clear();
    fE1aBerechnet = false;
    fEigener.reset();
    // This tree stays with the caller, unlike the one SetRootEAEx2 takes over.
    fRootEAEx = tree;
}

void TEAGliederungDruckOptionen::SetRootEAEx2(std::unique_ptr<TEAGliederungEx> tree)
{
    fsaldoCacheCfg.reset();
    fE1aList.clear();
    fE1aCodes.clear();
    fE1aBerechnet = false;
    fRootEAEx2 = std::move(tree);
}

const std::vector<TEAGliederungEx*>& TEAGliederungDruckOptionen::E1aList()
{
    if (!fE1aBerechnet) {
        // Set before the walk, so that an empty result also counts as computed.
        fE1aBerechnet = true;
        fE1aList.clear();
        fE1aCodes.clear();
        const auto istDaten = [](const TEAGliederungEx* l) { return l->Rec().fIstDaten; };
        // A code passes down until a line has its own, and only the lowest lines are collected.
        // Under a parent with "12", a child without a code is listed as "12" and a child with "13"
        // as "13"; the parent is not listed. A line whose children are all fIstDaten counts as
        // lowest.
        const std::function<void(TEAGliederungEx*, const QString&)> walk = [&](TEAGliederungEx* n, const QString& geerbt) {
            for (TEAGliederungEx* k : n->Lebende()) {
                if (istDaten(k))
                    continue;
                const QString eigen = k->Rec().LE1Code().trimmed();
                const QString code = eigen.isEmpty() ? geerbt : eigen;
                const auto& kinder = k->Lebende();
                if (std::any_of(kinder.begin(), kinder.end(), [&](const TEAGliederungEx* c) { return !istDaten(c); })) {
                    walk(k, code);
                } else if (!code.isEmpty()) {
                    fE1aList.push_back(k);
                    fE1aCodes.insert(k, code);
                }
            }
        };
        if (TEAGliederungEx* t = RootEAEx())
            walk(t, t->Rec().LE1Code().trimmed());
        // Codes compare as text, so "10" comes before "9"; lines with the same code keep their
        // tree order.
        std::stable_sort(fE1aList.begin(), fE1aList.end(),
                         [this](const TEAGliederungEx* a, const TEAGliederungEx* b) { return fE1aCodes.value(a) < fE1aCodes.value(b); });
    }
    return fE1aList;
}

QString TEAGliederungDruckOptionen::E1aCode(const TEAGliederungEx* zeile)
{
    // Called for its effect of filling fE1aCodes; a line not in the list gives an empty text.
    E1aList();
    return fE1aCodes.value(zeile);
}

void TEAGliederungDruckOptionen::abfrageAnlegen()
{
    // The whole fiscal year that holds the end of the balance period, else the current one.
    auto quelle = std::make_unique<TSaldoCacheCfg>();
    quelle->Datenauswahl_KoreOderSachkonto = scksSachkonto;
    quelle->Datenauswahl_Kore_KstID = quelle->Datenauswahl_Kore_KtrID = -1;
    QDate von, bis;
    if (Saldo_Bis_Datum.isValid())
        if (const TSCBuchungsjahr* j = quelle->Lmgr()->JahrByDate(TDateTime::FromDate(Saldo_Bis_Datum))) {
            von = j->Von.ToDate();
            bis = j->Bis.ToDate();
        }
    // Reached without a year when the end date is invalid or lies in no known fiscal year.
    if (!von.isValid() && AktBuchungsJahr) {
        von = AktBuchungsJahr->LVon_Datum().ToDate();
        bis = AktBuchungsJahr->LBis_Datum().ToDate();
    }
    fAbfrage = std::make_unique<TEAGldSaldoAbfrage>(SaldoCacheQuelle());
    fAbfrage->SetPeriode(von, bis);
    // The tree exists here, because E1aKenz calls this only after finding a line in E1aList.
    fsaldoCacheCfg = std::make_unique<TSaldoCacheCfgWithEAGld>(*RootEAEx(), *fAbfrage);
    fsaldoCacheCfg->Berechne();
}

Currency TEAGliederungDruckOptionen::E1aKenz(const QString& code)
{
    Currency summe;
    for (TEAGliederungEx* z : E1aList()) {
        if (fE1aCodes.value(z) != code)
            continue;
        // Built only on a match, so a code that no line carries costs no balance query.
        if (!fsaldoCacheCfg)
            abfrageAnlegen();
        // Each amount becomes Currency before it is added, so the sum does not gather
        // floating-point error.
        summe += Currency::FromDouble(fsaldoCacheCfg->Wert(*z).wert);
    }
    return summe;
}

std::unique_ptr<TLibrary> TEAGliederungDruckOptionen::CreateExtLibrary(void* data)
{
    // Only the options themselves passed as data get the computing function. Otherwise a dummy of
    // the same name and signature lets formulas still resolve.
    if (data != this) {
        auto dummy = std::make_unique<TLibraryWithDummy>();
        TLibraryWithDummy* d = dummy.get();
        dummy->AddSimpleFunction(QStringLiteral("E1a_Kenz"), ftReal, 1, FormulaTypeSet(ftString),
                                 [d](TValueList& p) { return d->DummyOnCalculate(p); });
        return dummy;
    }
    auto lib = std::make_unique<TLibrary>();
    // The function captures this, so the options must outlive the library.
    lib->AddSimpleFunction(QStringLiteral("E1a_Kenz"), ftReal, 1, FormulaTypeSet(ftString), [this](TValueList& p) {
        return TValueExtended::CreateAsCopy(Extended(E1aKenz(FormulaArgs::strArg(p, 0)).ToDouble()));
    });
    return lib;
}

// Turns the comma-separated ids into codes in the same order, repeats included. From "5, x, 0, 7"
// only 5 and 7 are looked up.
QString TEAGliederungDruckOptionen::KostenstellenFuerDruck() const
{
    QStringList codes;
    for (const QString& teil : Kostenstellen.split(u',')) {
        bool ok = false;
        const int32_t id = teil.trimmed().toInt(&ok);
        if (!ok || id == 0)
            continue;
        TBaseKostenstelle k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyID(id);
        k.GetPB()->Curr();
        // An id whose record cannot be read, or that brings back a different record, is left out
        // silently.
        if (k.GetPB()->status() == 0 && int32_t(k.fID) == id)
            codes << k.LCode();
    }
    return codes.join(QStringLiteral(", "));
}
