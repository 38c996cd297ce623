#include "app/bwa/BuchungsjahrWahl.h"

#include "app/masterdata/FBuchungsjahrB.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <memory>

int32_t BuchungsjahrWaehlen(QWidget* feld)
{
    std::unique_ptr<TfmBuchungsjahrB> b(TFormBaseBrowse::CreateAsSelect<TfmBuchungsjahrB>(nullptr, bsSelect));
    if (b->ShowModalAndSelect(QRect(feld->mapToGlobal(QPoint(0, feld->height())), feld->size())) != mrOk)
        return 0;
    if (std::unique_ptr<TRecord> rec = b->CreateSelectedRec())
        if (auto* bj = dynamic_cast<TBaseBuchungsjahr*>(rec.get()))
            return bj->fID;
    return 0;
}
