#include "report/forms/StandardForms.h"

const TStandardForm* FindStandardForm(int32_t listenId, int32_t code)
{
    // Without a code the list's standard form is the one of its lowest code, whatever the files'
    // order.
    const TStandardForm* gefunden = nullptr;
    for (const TStandardForm& f : StandardForms())
        if (f.listenId == listenId && (code < 0 || f.code == code) && (!gefunden || f.code < gefunden->code))
            gefunden = &f;
    return gefunden;
}
