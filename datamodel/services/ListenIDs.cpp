/*
 * Answers questions about lists from the tables that modules have registered, by identifier or by
 * running position, and translates form categories to and from texts through an enumeration
 * record. The tables, their running total and the mass-message identifiers are shared process-wide
 * state. Identifier lookup relies on consecutive numbers within a table, while positions follow
 * registration order, so removing a table shifts the positions behind it. Pointers handed out lead
 * into the modules' own tables.
 */
#include "datamodel/services/ListenIDs.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Collect.h"
#include "base/utils/Rtl.h"

#include <QtCore/QList>

#include <vector>

int LIDVorlage = 0;

namespace {

// The nodes in registration order; the tables are referenced, never copied.
std::vector<TListenTable>& ListenIDsNodes()
{
    // A local static is built on first call, so a module registering during its own static
    // initialisation already finds a usable vector.
    static std::vector<TListenTable> nodes;
    return nodes;
}

// Must stay the sum of the registered counts; whatever changes the nodes adjusts it too.
int ListenIDsTotal = 0;

QList<int>& ListenIDsMassMessages()
{
    static QList<int> ids;
    return ids;
}

constexpr int16_t ListenIDsKeyNotFound = 4;
constexpr int16_t ListenIDsGetEqual = 5;

void ListenIDsReadKategorie(TDDEnum& e, TFormularKategorie kategorie)
{
    e.SetKeyId(EIDTFormularKategorie + kategorie);
    e.GetPB()->Get(ListenIDsGetEqual);
}

} // namespace

// Group 5 is valid but has no name, so an empty result is no error; 0 or 6 goes to ListIndexError.
QString Gruppen(int group)
{
    switch (group) {
    case 1: return QStringLiteral("Belege");
    case 2: return QStringLiteral("Auswertungen");
    case 3: return QStringLiteral("Listen");
    case 4: return QStringLiteral("Etiketten");
    case 5: return QString();
    default: ListIndexError(group);
    }
}

void InitListen(TListenTable table)
{
    Assert(ListenIDsNodes().empty());
    AddListen(table);
}

int AddListen(TListenTable table)
{
    ListenIDsNodes().push_back(table);
    ListenIDsTotal += table.Count;
    return table.Count;
}

// Matches the address of the entries, not their content, and stops at the first hit: a table
// registered twice needs two removals.
void RemoveListen(const TListenInfo* table)
{
    auto& nodes = ListenIDsNodes();
    for (auto it = nodes.begin(); it != nodes.end(); ++it)
        if (it->Entries == table) {
            // The count must be read before the erase, which invalidates the iterator.
            ListenIDsTotal -= it->Count;
            nodes.erase(it);
            return;
        }
}

void ClearListen()
{
    ListenIDsMassMessages().clear();
    ListenIDsNodes().clear();
    ListenIDsTotal = 0;
}

int ListAnz() { return ListenIDsTotal; }

const TListenInfo* ListInfoPtr(int id)
{
    for (const TListenTable& t : ListenIDsNodes()) {
        if (t.Count <= 0)
            continue;
        // With a first ID of 100 and a Count of 3, the identifiers 100 to 102 belong here and 101
        // gives entry 1.
        const int base = t.Entries[0].ID;
        if (id >= base && id < base + t.Count)
            return &t.Entries[id - base];
    }
    return nullptr;
}

const TListenInfo* ListInfoPtrByIdx(int index)
{
    if (index < 0)
        return nullptr;
    for (const TListenTable& t : ListenIDsNodes()) {
        if (index < t.Count)
            return &t.Entries[index];
        // With tables of 3 and 2 entries, index 4 becomes 1 here and selects the second entry of
        // the second table.
        index -= t.Count;
    }
    return nullptr;
}

bool ListenBezeichnung(int id, QString& text)
{
    const TListenInfo* info = ListInfoPtr(id);
    if (info)
        text = AnsiToStr(info->Bezeichnung.Value());
    return info;
}

bool ListenKategorie(int id, TFormularKategorie& kategorie)
{
    const TListenInfo* info = ListInfoPtr(id);
    if (info)
        kategorie = TFormularKategorie(info->Kategorie);
    return info;
}

bool ListenGruppe(int id, int8_t& gruppe)
{
    const TListenInfo* info = ListInfoPtr(id);
    if (info)
        gruppe = info->Gruppe;
    return info;
}

bool ListeFrei(int id, bool& frei)
{
    const TListenInfo* info = ListInfoPtr(id);
    if (info)
        frei = info->Frei;
    return info;
}

QString KategorieText(TFormularKategorie kategorie)
{
    TDDEnum e;
    ListenIDsReadKategorie(e, kategorie);
    return e.GetText();
}

QString KategorieCode(TFormularKategorie kategorie)
{
    TDDEnum e;
    ListenIDsReadKategorie(e, kategorie);
    return e.GetShort();
}

bool KategorieFuerCode(const QString& code, TFormularKategorie& kategorie)
{
    TDDEnum e;
    // Lets a missing code come back as a status to test instead of an engine error.
    e.GetPB()->SetStatusFilter({ListenIDsKeyNotFound});
    e.SetKeyBaseShort(EIDTFormularKategorie, code);
    e.GetPB()->Get(ListenIDsGetEqual);
    if (e.GetPB()->status() != 0)
        return false;
    kategorie = TFormularKategorie(e.GetOrdinal());
    return true;
}

TFormularKategorien KategorienFuerFGruppe(int group)
{
    TFormularKategorien result;
    // Categories above 71 are skipped because bitset::set throws for a position outside the set.
    for (const TListenTable& t : ListenIDsNodes())
        for (int i = 0; i < t.Count; ++i)
            if (t.Entries[i].Gruppe == group && t.Entries[i].Kategorie <= ListenIDsMaxKategorie)
                result.set(t.Entries[i].Kategorie);
    return result;
}

void AddMassMessageListe(int id) { ListenIDsMassMessages().append(id); }
int MassMessageAnz() { return int(ListenIDsMassMessages().size()); }

int MassMessageListenID(int index)
{
    if (index < 0 || index >= ListenIDsMassMessages().size())
        ListIndexError(index);
    return ListenIDsMassMessages()[index];
}
