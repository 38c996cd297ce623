#pragma once
// The cost formulas of a month ("Kalk. Buchungsregeln"): each sums the cost movements of its
// variables per cost centre (or cost object) and profit centre, computes its expression in the
// formula language over these sums and posts the result on its target cost type; and the removal
// of what the formulas posted.

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class TBaseKoreFormel;

namespace Umlage {

class TKoreFormelMgr {
public:
    TKoreFormelMgr();
    ~TKoreFormelMgr();

    // The month to process, given as any day in it.
    void SetMonat(TDateTime monat) { FMonat = monat; }
    TDateTime Monat() const { return FMonat; }

    // Posts every formula of the month in their order; answers the bookings posted.
    int StartBuchen();
    // Removes the documents every formula of the month posted; answers the documents removed.
    int LoescheBuchungen();

    // Posts one formula; answers its bookings.
    int BucheFormel(TBaseKoreFormel& kf);
    // Removes the documents of one formula; answers their number.
    int LoescheFormelBuchungen(TBaseKoreFormel& kf);

    // Removes and posts one formula again, tracing every balance line met; the trace is written
    // to a file in the temporary folder whose name is answered.
    QString DebugRun(TBaseKoreFormel& kf);

    // The record ids a line of a structure stands for (the whole structure without a line): cost
    // centres of a cost-centre sum structure, cost objects, profit centres, or cost types for
    // every other kind. A line no longer in its structure gives none.
    static QStringList CreateDatenIDListe(int32_t rootID, int32_t subID);

    // The cost types of structure lines resolved before; at most five are kept, the oldest
    // dropped first.
    const QStringList* GetCachedKoartList(int32_t gldID) const;
    void AddCachedKoartList(int32_t gldID, QStringList value);

private:
    struct Lauf;
    TDateTime FMonat;
    std::deque<std::pair<int32_t, QStringList>> FKoartListCache;
    std::unique_ptr<QStringList> FDebugInfo;
};

// The formulas of a month in their order (by sort number, then id).
std::vector<int32_t> FormelnDesMonats(QDate monat);

// The amount a formula result stands for: rounded half away from zero to cents; a value that is
// not a finite amount raises.
Currency FormelErgebnisBetrag(long double wert);

// Checks a formula text over the given variable names (a leading "=" dropped): a syntax error
// raises with its position, and a result other than a number is refused.
void FormelPruefen(const QString& text, const QStringList& variablen);

} // namespace Umlage
