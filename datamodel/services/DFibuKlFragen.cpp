#include "datamodel/services/DFibuKlFragen.h"

#include "datamodel/services/BaseQuestion.h"

#include "datamodel/core/DFibuKl.h"

void InstallFibuInfoFragen()
{
    DFibuKl::FibuInfoHooks().Bestaetigen = [](const QString& text) {
        // Not an entry of the catalogue: no answer is ever remembered for it.
        TQuestion q;
        q.DlgType = mtConfirmation;
        q.Buttons = mbYesNo;
        return q.ShowMessageEx(text) == mrYes;
    };
}
