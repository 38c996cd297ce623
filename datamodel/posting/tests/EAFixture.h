#pragma once
// Cash-basis documents over the open-item client: a new invoice of March 2024 with its head
// filled, and row counts of the tables the documents write.

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/posting/tests/OPUtilsFixture.h"

#include <memory>
#include <vector>

class EAFixture : public OPUtilsFixture {
protected:
    // A new invoice dated 5 March 2024 on the customer (or kto of that kind) of type "AR".
    void belegKopf(TEAOPHeaderEx& doc, const QString& nr, int32_t kto = 0, TKontoart art = kaKundenkonto)
    {
        doc.New();
        TEAOPHeader& r = doc.GetRec();
        r.SArt_Nr(faRechnung);
        r.SKontoart_Nr(art);
        r.fKonto_ID = kto != 0 ? kto : kundeKto;
        r.fBelegart_ID = rechnungArt;
        r.SNummer(nr);
        r.SDatum(datum(2024, 3, 5));
    }

public:
    // Copies of the rows of T that pred accepts, in key order.
    template <class T, class Pred>
    static std::vector<std::unique_ptr<T>> alle(Pred pred)
    {
        std::vector<std::unique_ptr<T>> liste;
        T r;
        r.GetPB()->SetStatusFilter({ 4, 9 });
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            if (pred(r)) {
                auto kopie = std::make_unique<T>();
                kopie->Assign(&r);
                liste.push_back(std::move(kopie));
            }
        return liste;
    }
    template <class T>
    static int anzahl()
    {
        T r;
        r.GetPB()->SetStatusFilter({ 4, 9 });
        int n = 0;
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
};
