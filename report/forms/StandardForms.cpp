#include "report/forms/StandardForms.h"

const TStandardForm* FindStandardForm(int32_t listenId, int32_t code)
{
    for (const TStandardForm& f : StandardForms())
        if (f.listenId == listenId && (code < 0 || f.code == code))
            return &f;
    return nullptr;
}
