#pragma once
// The print of an evaluation result (list 108): the options carry the result as flat lines, the
// form's pipeline "EAGldAuswResult" (shown as "row") lists the column-heading lines, then one line per result line, each with
// the texts of its cells "Col0" to "Col27".

#include "datamodel/posting/EinAusBaseDruckOptionen.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TEAGldAuswLinearRowItmList;
class TPipelineMgr;

class TEAGldAuswResultDruckOptionen : public TBaseDruckOptionen {
    QK_OBJECT(TEAGldAuswResultDruckOptionen, TBaseDruckOptionen, TClassInfo)
public:
    TEAGldAuswResultDruckOptionen();
    ~TEAGldAuswResultDruckOptionen() override;

    // Not owned: the caller frees the list after printing.
    TEAGldAuswLinearRowItmList* OrigList = nullptr;
    QString Bezeichnung;
    bool BezeichnungDrucken = true;
};

namespace EAGldAuswResultDruck {
struct TUmbruchStand;
}

// The print data of one run, kept by the form's manager: the lines of the result, made once,
// and before each output their layout for the form's page.
class TEAGldAuswResultDruckDaten : public TObject {
    QK_OBJECT(TEAGldAuswResultDruckDaten, TObject, TClassInfo)
public:
    TEAGldAuswResultDruckDaten();
    ~TEAGldAuswResultDruckDaten() override;
    void SetpMgr(TPipelineMgr* m) { FpMgr = m; }
    void Setrdo(TEAGldAuswResultDruckOptionen* o) { Frdo = o; }
    // The column headings, then one line per result line; made on the first call.
    const std::vector<QVariantList>& GetPrintList();
    // Before each output: a form without cells of its own gets the run-time line component, one
    // with cells gets the lines parted into its pages.
    void BeforePrint(TPipelineMgr& m);
    // What the form's expressions read of the breaks ("HeaderAbSeite2", "PageBreakOn").
    const std::shared_ptr<EAGldAuswResultDruck::TUmbruchStand>& Stand() const { return FStand; }

private:
    TPipelineMgr* FpMgr = nullptr;
    TEAGldAuswResultDruckOptionen* Frdo = nullptr;
    std::optional<std::vector<QVariantList>> FPrintList;
    std::shared_ptr<EAGldAuswResultDruck::TUmbruchStand> FStand;
    // A result wider than the form is reported at the first output only.
    bool FGewarnt = false;
};

namespace EAGldAuswResultDruck {

inline constexpr uint16_t kListe = 108;
// The print form reaches this many cells of a line.
inline constexpr int kMaxSpalten = 28;

// The cells a form's report shows: one past the highest "ColN" a control reads; -1 when its
// report reads none (it shows the cells its own way) or there is no report.
int FormularSpalten(TPipelineMgr& m);
// The fields of the pipeline "EAGldAuswResult" and its lines for these options. For a form that starts a
// page with each part ("Seite"), the lines are parted where a line asks for a new page or the
// form's page is full; each part starts with the column headings.
QStringList Felder();
std::vector<QVariantList> Zeilen(const TEAGldAuswResultDruckOptionen& o, TPipelineMgr* m);

void Installieren();
void Entfernen();

} // namespace EAGldAuswResultDruck
