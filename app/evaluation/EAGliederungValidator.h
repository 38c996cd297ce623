#pragma once
// Checks the assignments of a report structure before it is saved: in a basis structure that
// accounts and cost types sit in the lowest sums and replacement sums are unique; in a P&L or balance sheet that every sum of the
// basis structure is assigned exactly once. Each finding is a log line and an entry in the list
// of affected lines.

#include "app/structures/EAGliederungEx.h"

#include "base/utils/LogUtils.h"

#include <vector>

class TEAGliederungValidator {
public:
    TEAGliederungValidator();
    TEAGliederungEx* EAGliederung = nullptr;
    // The basis structure assigns cost types instead of accounts.
    bool IstBasisgliederungMitKoarten = false;
    void Validate();
    void ClearLog();
    QString LogText(int nr) const;
    int LogCount() const { return fLog.Count(); }
    const std::vector<TEAGliederungEx*>& ErrorList() const { return fErrorList; }
    // Shows the log in the protocol window when it has lines.
    void ShowLog();

private:
    // False when the basis lacks its five sums.
    bool basisPruefen();
    // Replacement sums are chosen once and have no sums below them.
    void ersatzPruefen();
    void zuordnungPruefen();
    void datenzeilenUnter(TEAGliederungEx* n);
    void AddError(TEAGliederungEx* n, const QString& meldung);
    QString zeilenText(TEAGliederungEx* n) const;

    TLogHeader fLog;
    std::vector<TEAGliederungEx*> fErrorList;
};

// The short name of a structure kind in log lines ("Basis", "G.u.V.", ...).
QString EAGliederungArtKurzname(TEAGliederungArt art);
