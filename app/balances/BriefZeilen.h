#pragma once
// A detail pipeline of a letter form whose rows follow the record being printed elsewhere (the
// letter, or the item of the letter's detail band).

#include "report/ReportPipeline.h"

#include <functional>
#include <vector>

namespace BriefZeilen {

// Binds the pipeline to the rows that zeilen gives at each read; none gives no rows.
inline void Binden(TObjectPipeline& p, const QStringList& felder, std::function<const std::vector<QVariantList>*()> zeilen)
{
    p.Bind(felder, [zeilen] {
                const std::vector<QVariantList>* z = zeilen();
                return z ? int(z->size()) : 0;
            },
           [zeilen, felder](int rec, const QString& feld) -> QVariant {
               const std::vector<QVariantList>* z = zeilen();
               if (!z || rec < 0 || rec >= int(z->size()))
                   return {};
               return (*z)[size_t(rec)].value(int(felder.indexOf(feld)));
           });
}

} // namespace BriefZeilen
