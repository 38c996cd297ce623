/*
 * Connects the journal search's saved filters to the value filters stored for the logged-in user.
 * JournalSucheFilterAnbinden fills the shared table of callbacks, through which the search then
 * loads, checks, deletes, saves and edits them. The record class is derived from the filter's name
 * wherever one is needed.
 */
#include "app/booking/JournalSucheFilterDB.h"

#include "app/booking/JournalSuche.h"
#include "app/services/ValFilter.h"

#include "base/forms/ProfileMgr.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"

#include <memory>

const TClassInfo* JournalSucheFilterKlasse(const QString& name)
{
    // The order follows the filter numbers of TJournalList: filter 1 takes entry 0, filter 7 entry
    // 6. Renumbering the filters means reordering this table.
    const TClassInfo* klassen[TJournalList::FilterAnzahl] = {
        TBaseKonto::StaticClass(),         TJournalHeader::StaticClass(), TJournalZeile::StaticClass(),
        TBaseKontoBewegung::StaticClass(), TBaseOPHeader::StaticClass(),  TBaseOPBewegung::StaticClass(),
        TBaseKontoBewegung::StaticClass(),
    };
    for (int i = 1; i <= TJournalList::FilterAnzahl; ++i)
        if (TJournalList::FilterName(i) == name)
            return klassen[i - 1];
    return nullptr;
}

void JournalSucheFilterAnbinden()
{
    TJournalSucheFilterQuelle& q = JournalSucheFilterQuelle();
    q.Laden = [](const QString& name) -> TJournalSucheFilter {
        std::shared_ptr<TValueFilter> f = GetValFilterFromDB(CurrentUserID, name, JournalSucheFilterKlasse(name));
        if (!f)
            return {};
        // The lambda holds a share of the filter, which keeps it alive as long as the returned
        // function exists.
        return [f](TRecord& r) { return f->Filter(&r); };
    };
    q.Vorhanden = [](const QString& name) { return ValFilterVorhanden(CurrentUserID, name); };
    q.Loeschen = [](const QString& name) { ValFilterLoeschen(CurrentUserID, name); };
    q.Speichern = [](const QString& name, const QList<std::array<QString, 3>>& bedingungen) {
        // The standard filters name fields of the design's layouts; those this data model lacks are
        // left out, as loading would drop them.
        auto f = makeValFilterX(JournalSucheFilterKlasse(name), bedingungen, true);
        SaveValFilterToDB(CurrentUserID, name, f.get());
    };
    q.Bearbeiten = [](const QList<int>& indizes) {
        QList<TFilterSpez> spez;
        for (const int i : indizes) {
            const QString name = TJournalList::FilterName(i);
            spez.append({name, TJournalList::FilterCaption(i), JournalSucheFilterKlasse(name)});
        }
        // One filter opens the single editor; several, or none, go to the editor for lists.
        return spez.size() == 1 ? EditValFilter(CurrentUserID, spez.front()) : EditMoreValFilter(CurrentUserID, spez);
    };
}
