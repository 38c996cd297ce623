#pragma once
// Checks the assignments of a report structure before it is saved: in a basis structure that
// accounts and cost types sit in the lowest sums and replacement sums are unique; in a P&L or balance sheet that every sum of the
// basis structure is assigned exactly once. Each finding is a log line and an entry in the list
// of affected lines.

#include "app/structures/EAGliederungEx.h"

#include "base/utils/LogUtils.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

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
    // The accounts the checked structures leave out of every line, as "number name" in number
    // order, each once: an account of the basis in no sum, and the accounts of a basis sum that
    // no line of the P&L or balance sheet takes.
    QStringList KontenOhneZeile() const;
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
    // Remembers the account of data line n (none for other lines) as left out.
    void ohneZeile(const TEAGliederungEx* n);
    QString zeilenText(TEAGliederungEx* n) const;

    TLogHeader fLog;
    std::vector<TEAGliederungEx*> fErrorList;
    QSet<int32_t> fOhneZeile;
};

// The short name of a structure kind in log lines ("Basis", "G.u.V.", ...).
QString EAGliederungArtKurzname(TEAGliederungArt art);
