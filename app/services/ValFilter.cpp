/*
 * Saves, loads and deletes value filters through a filter profile found by user and name, and
 * builds or copies filters in memory. Each database function gets its profile from one helper and
 * treats a missing or empty profile as "nothing saved". Deleting means writing an empty filter. A
 * profile writes when it is destroyed, so the saving code controls exactly when that happens.
 */
#include "app/services/ValFilter.h"

#include <QtCore/QBuffer>

#include "base/records/FilterMgr.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/CTypInfo.h"
#include "base/values/Values.h"

namespace {

// Kept apart from the browse windows' filter profiles of the same user.
constexpr int8_t valFilterArt = 2;
const QString valFilterHerkunft = QStringLiteral("ValFilter");

std::unique_ptr<TFilterMgr> valFilterProfil(int32_t userId, const QString& name)
{
    // A name of blanks alone counts as no name, and this check makes loading, testing and deleting
    // raise as well as saving. The result can be null, which each caller has to check.
    if (name.trimmed().isEmpty())
        throw EValFilterFehler(QStringLiteral("Ein Filter braucht einen Namen."));
    return CreateFilterProfile(psCurrent, valFilterArt, userId, valFilterHerkunft, name);
}

} // namespace

std::unique_ptr<TValueFilter> GetValFilterFromDB(int32_t userId, const QString& name, const TClassInfo* klasse)
{
    std::unique_ptr<TFilterMgr> profil = valFilterProfil(userId, name);
    if (!profil || profil->empty())
        return nullptr;
    std::unique_ptr<TValueFilter> filter = profil->CreateValueFilter();
    // The adjustment comes before the emptiness test: a filter left without conditions by it is
    // reported as none, not as a filter that restricts nothing.
    if (klasse)
        filter->AdjustForClass(klasse);
    if (filter->GetIsEmpty())
        return nullptr;
    return filter;
}

std::unique_ptr<TValueFilter> GetValFilterFromDB(int32_t userId, const TFilterSpez& spez)
{
    return GetValFilterFromDB(userId, spez.Name, spez.Klasse);
}

bool ValFilterVorhanden(int32_t userId, const QString& name)
{
    std::unique_ptr<TFilterMgr> profil = valFilterProfil(userId, name);
    return profil && !profil->empty();
}

void SaveValFilterToDB(int32_t userId, const QString& name, TValueFilter* filter) { SaveValFiltersToDB(userId, {{name, filter}}); }

void SaveValFiltersToDB(int32_t userId, const QList<QPair<QString, TValueFilter*>>& filter)
{
    // The profile writes its stream when it goes, so it goes inside the transaction.
    BeginTransaction();
    // When something throws inside the loop, the open profile is destroyed before the handler
    // runs, so its write still falls inside the transaction and is undone with the filters stored
    // before it.
    try {
        for (const auto& [name, f] : filter) {
            std::unique_ptr<TFilterMgr> profil = valFilterProfil(userId, name);
            if (!profil)
                throw EValFilterFehler(QStringLiteral("Filter \"%1\" kann nicht gespeichert werden: kein Mandant geöffnet.").arg(name));
            TValueFilter leer;
            // A null filter pointer is stored as an empty filter, which removes the saved one.
            profil->WriteFilter(f ? f : &leer);
            profil->Save();
            // The reset has to come before the check below: the write happens in the destructor,
            // and only then can the transaction show whether it failed.
            profil.reset();
            // The profile reports a failed write only by giving the transaction up.
            if (!TransactionActive())
                throw EValFilterFehler(QStringLiteral("Filter \"%1\" konnte nicht gespeichert werden.").arg(name));
        }
    } catch (...) {
        // After a failed write the profile has already ended the transaction, so there may be
        // nothing left to abort.
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    EndTransaction();
}

void ValFilterLoeschen(int32_t userId, const QString& name)
{
    std::unique_ptr<TFilterMgr> profil = valFilterProfil(userId, name);
    if (!profil || profil->empty())
        return;
    TValueFilter leer;
    profil->WriteFilter(&leer);
    profil->Save();
}

std::unique_ptr<TValueFilter> makeValFilterX(const TClassInfo* klasse, const QList<TValFilterBedingung>& bedingungen,
                                             bool unbekannteAuslassen)
{
    if (!klasse)
        throw EValFilterFehler(QStringLiteral("Filter ohne Datenklasse."));
    auto filter = std::make_unique<TValueFilter>();
    for (const TValFilterBedingung& b : bedingungen) {
        TCPropInfoChain chain;
        chain.SetRootClass(klasse);
        // The chain only tests whether the field path exists below the class; the type that reads
        // the bounds is fetched separately further down.
        TValueClass vc = chain.SetPropNameSafe(b[0]) ? chain.GetValueClass() : nullptr;
        if (!vc && unbekannteAuslassen)
            continue;
        if (!vc)
            throw EValFilterFehler(QStringLiteral("Filter: das Feld \"%1\" gibt es in %2 nicht.").arg(b[0], klasse->ClassName()));
        // Text bounds are patterns ("M*" to "M*" is every text that begins with M), as the
        // filter's own references read them.
        vc = TPropRef(b[0]).ValueClass(klasse);
        // Both bounds stay owned here until both texts are read. If the second one cannot be read,
        // the first is freed; release() gives them up only in the call to AddRange.
        std::unique_ptr<TValue> von;
        std::unique_ptr<TValue> bis;
        try {
            von = vc->CreateFromStr(b[1]);
            bis = vc->CreateFromStr(b[2]);
        } catch (const Exception& e) {
            throw EValFilterFehler(QStringLiteral("Filter: \"%1\" bis \"%2\" passt nicht zum Feld \"%3\" (%4)")
                                       .arg(b[1], b[2], b[0], e.Message()));
        }
        filter->AddRange(b[0], von.release(), bis.release(), true);
    }
    return filter;
}

std::unique_ptr<TValueFilter> ValFilterKopie(const TValueFilter& quelle)
{
    // Writing leaves the buffer's position at the end, so without the seek back to 0 the new
    // filter would find no data to read.
    QBuffer daten;
    daten.open(QIODevice::ReadWrite);
    // Writing changes nothing of the filter.
    const_cast<TValueFilter&>(quelle).WriteData(daten);
    daten.seek(0);
    auto kopie = std::make_unique<TValueFilter>();
    kopie->ReadData(daten);
    return kopie;
}
