#pragma once
// The print of an evaluation result (list 108): the options carry the result as flat lines, the
// form's pipeline "EAGldAuswResult" (shown as "row") lists the column-heading lines, then one line per result line, each with
// the texts of its cells "Col0" to "Col27".

#include "datamodel/posting/EinAusBaseDruckOptionen.h"

#include <cstdint>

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
