#pragma once
// Record walks and settings changes the third pass and the numbered corrections share.

#include "datamodel/services/InTransaction.h"
#include "app/services/HBBase.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>

#include <cstdint>
#include <memory>
#include <vector>

namespace KonvertierungHilfen {

// A settings record changed in place: re-read through its key, changed and stored. The caller
// holds the transaction.
template <class Rec, class Change>
void EinstellungAendern(Rec* e, Change change)
{
    if (!e)
        throw Exception(QStringLiteral("Die Einstellungen des Mandanten sind nicht geöffnet."));
    e->SetKey();
    e->GetPB()->Get(5);
    change(*e);
    e->GetPB()->Update();
}

// Reads the record the key set on it names; false when there is none.
template <class R>
bool Lesen(R& r)
{
    r.GetPB()->SetStatusFilter({4, 9});
    r.GetPB()->Get(5);
    const bool da = r.GetPB()->status() == 0;
    r.GetPB()->SetStatusFilter({});
    return da;
}

// Every record of a table in primary-key order; change answers whether the record is to be
// written.
template <class R, class Change>
int JederSatz(Change change)
{
    R r;
    int geschrieben = 0;
    r.GetPB()->SetStatusFilter({9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (change(r)) {
            r.GetPB()->SetStatusFilter({});
            r.GetPB()->Update();
            r.GetPB()->SetStatusFilter({9});
            ++geschrieben;
        }
    return geschrieben;
}

// The ids of the records of a table that passt accepts, read before any of them is changed.
template <class R, class Passt>
std::vector<int32_t> IDs(Passt passt)
{
    std::vector<int32_t> ids;
    R r;
    r.GetPB()->SetStatusFilter({9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (passt(r))
            ids.push_back(r.fID);
    return ids;
}
template <class R>
std::vector<int32_t> IDs()
{
    return IDs<R>([](R&) { return true; });
}

// Each record of ids read again by its id and handed to arbeit, the wait indicator counting every
// id (with text's line for the record when given); a record gone meanwhile is passed over.
template <class R, class Arbeit, class Text>
void JedeID(const std::vector<int32_t>& ids, Arbeit arbeit, Text text)
{
    int64_t n = 0;
    for (const int32_t id : ids) {
        ++n;
        R r;
        r.SetKeyID(id);
        if (!Lesen(r)) {
            WaitIndicator().Info(n, QString());
            continue;
        }
        WaitIndicator().Info(n, text(r));
        arbeit(r);
    }
}
template <class R, class Arbeit>
void JedeID(const std::vector<int32_t>& ids, Arbeit arbeit)
{
    JedeID<R>(ids, arbeit, [](R&) { return QString(); });
}

// Work in a transaction of its own: committed when it returns, taken back when it throws.
template <class F>
void InTransaktion(F f)
{
    RunInTransaction(f);
}

// The standard data folder and a sub-folder of it, matched ignoring case component by component.
inline QString StandardPfad(const QString& name)
{
    QDir dir(ProgImportOrdnerSTD);
    for (const QString& teil : name.split(u'/', Qt::SkipEmptyParts)) {
        QString gefunden = teil;
        for (const QString& e : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (e.compare(teil, Qt::CaseInsensitive) == 0) {
                gefunden = e;
                break;
            }
        dir.setPath(dir.filePath(gefunden));
    }
    return dir.path();
}

// The Austrian input-tax lines of these codes, where the client has them, carry the chamber levy.
inline void OesterreichKammerumlage(std::initializer_list<int32_t> codes)
{
    for (const int32_t code : codes) {
        TBaseUVADetail u;
        u.SetKeyCode(QStringLiteral("A"), maVorsteuer, code);
        if (!Lesen(u) || u.fKammerumlage)
            continue;
        u.fKammerumlage = true;
        u.GetPB()->Update();
    }
}

// The client's number; 1 without a logged-in client.
inline int32_t MandantNummer()
{
    const DFibuBase::TBaseMandant* m = DMandant::AnmeldeKontext.mandant ? DMandant::AnmeldeKontext.mandant() : nullptr;
    return m ? m->fCode : 1;
}

// The company record, when the client has one; cash-basis steps do nothing without it.
inline std::unique_ptr<TBaseFirma> Firma()
{
    auto f = std::make_unique<TBaseFirma>();
    f->GetPB()->SetStatusFilter({9});
    f->GetPB()->First();
    if (f->GetPB()->status() != 0)
        return nullptr;
    f->GetPB()->SetStatusFilter({});
    return f;
}

// The client keeps its books by receipts and expenses.
inline bool EinAusMandant()
{
    const auto f = Firma();
    return f && f->fEinAus_Modus;
}

} // namespace KonvertierungHilfen
