#pragma once
// The third pass after a client conversion: repairs and data initialisations by old build, run
// when the converted client is opened. Each step commits its place in the pass with its work, so
// an interrupted pass goes on with the next step at the next open.

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <map>

class TBaseBuchungsjahr;
class TFormular;

namespace DritterDurchlauf {

// Work of other modules the pass calls; the composition root installs what exists. A step
// whose work is not installed fails with a message and stays due.
struct TDienste {
    std::function<void(int oldBuild)> journalKorrektur;
    std::function<void()> standardKonfigurationen;
    // The collective-account check of personal movements from the fiscal year given on, with the
    // collective accounts taken from the year balances.
    std::function<void(TBaseBuchungsjahr& von)> personensammelkonten;
    // The data import of a standard import definition by its code from a file.
    std::function<void(int32_t code, const QString& datei)> datenImport;
    // One client print form written again in the current form format (a standard form's report
    // prints on "Default"); raises when its body cannot be read.
    std::function<void(TFormular& form)> formularKonvertieren;
    // Further steps by number, as their modules provide them.
    std::map<int, std::function<void()>> schritte;
};
TDienste& Dienste();

// The data model's call with the old build (0: a new client).
void Ausfuehren(int oldBuild);

// The steps that run for this old build, by number, in their order.
QList<int> FaelligeSchritte(int oldBuild);

// Where a pass stands: the build it runs for and the number of its steps already done.
struct TStand {
    int build = -1;
    int erledigt = 0;
};
TStand Stand();

// The default profit centre had to be created by a pass since the last run of the numbered
// corrections (they renew the cost movements' profit-centre codes then, and forget it).
bool& StandardProfitcenterAngelegt();

// For tests: called after each step has been committed, with the step's number.
std::function<void(int schritt)>& NachSchritt();

} // namespace DritterDurchlauf
