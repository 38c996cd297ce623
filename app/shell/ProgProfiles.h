#pragma once
// Favourites of a user (menu entries, exports, imports, print forms) per client and program-wide,
// with the colour marks of menu entries: lists, stored forms, the proxies that merge both scopes
// into one display list, and their load and save.

#include "app/shell/SharedProfiles.h"
#include "base/utils/ProfileScope.h"

#include <QtCore/QIODevice>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>

enum TFavoritenart : int16_t { faMenu = 0, faExport = 1, faImport = 2, faDrucken = 3 };

struct TFavoritenEintrag {
    TFavoritenart fArt = faMenu;
    int32_t fID = 0;
    bool operator==(const TFavoritenEintrag&) const = default;
};

// Identifiers and entries in display order; an identifier appears at most once.
class TMenuFavoriten {
public:
    void Clear();
    int Count() const { return int(fMiNames.size()); }
    const QString& Name(int i) const { return fMiNames.at(i); }
    const TFavoritenEintrag& Entry(int i) const { return fArtUndIDs.at(i); }
    int IndexOf(const QString& name) const { return int(fMiNames.indexOf(name)); }
    bool IsChecked(const QString& name) const { return IndexOf(name) >= 0; }
    // Appends (true, index = new position) or removes (false) the identifier.
    bool ToggleFavoriten(const QString& name, TFavoritenart art, int& index, int32_t id);
    void RemoveMenuByIndex(int index);
    // Both indexes inside the list, else EAssertionFailed.
    void EintragVerschieben(int cur, int neu);
    bool Favoritenart(int index, TFavoritenart& art) const;
    void AddMenuFavoriten(const TMenuFavoriten* other);
    void Append(const QString& name, const TFavoritenEintrag& e);
    void Rename(int index, const QString& name) { fMiNames[index] = name; }
    void Read(QIODevice& stream);
    void Write(QIODevice& stream) const;
    // The portable form: record ids replaced by the natural keys of the export or import
    // configuration and of the print form, so that another client resolves them. Reading drops
    // an entry whose key does not resolve in the open client (logged when log is set); writing
    // needs every record to exist (EAssertionFailed otherwise).
    void ReadPortable(QIODevice& stream, bool log);
    void WritePortable(QIODevice& stream) const;

private:
    // Both forms share the identifiers and kinds; they differ in how an entry's record is kept.
    // readId reads it and tells whether the entry is kept.
    void ReadWith(QIODevice& stream, const std::function<bool(TFavoritenart, int32_t&)>& readId);
    void WriteWith(QIODevice& stream, const std::function<void(const TFavoritenEintrag&)>& writeId) const;

    QStringList fMiNames;
    QList<TFavoritenEintrag> fArtUndIDs;
};

// Colour marks (0 .. 4) of menu entries, sorted by name, one entry per name.
class TKontextMenu {
public:
    void Clear() { fList.Clear(); }
    int Count() const { return fList.Count(); }
    const QString& Name(int i) const { return fList.Name(i); }
    // A colour of 0 or more sets or adds, a negative one removes.
    void AddMenuColor(const QString& item, int color);
    int FindColorByName(const QString& name) const;
    void RemoveMenuByName(const QString& name) { fList.RemoveByName(name); }
    void AddKontextMenue(const TKontextMenu* other);
    void Read(QIODevice& stream) { fList.Read(stream); }
    void Write(QIODevice& stream) const { fList.Write(stream); }

private:
    TSortedNameValues fList;
};

// The client list is the display list: own favourites and "@" references to program-wide ones.
class TMenuFavoritenProxy {
public:
    bool Loaded() const;
    void Clear();
    bool IsChecked(const QString& name, bool global) const;
    bool Favoritenart(int index, TFavoritenart& art) const;
    void EintragVerschieben(int cur, int neu);
    void RemoveMenuByIndex(int index);
    bool ToggleFavoriten(const QString& name, TFavoritenart art, int& index, bool global, int32_t id);
    void Abgleichen();
    // Display entries (0 while the client list is not loaded); the name without a leading "@".
    int Count() const;
    QString ItemName(int index) const;
    TFavoritenEintrag ItemEntry(int index) const;
};

class TKontextMenuProxy {
public:
    bool Loaded() const;
    void Clear();
    void AddMenuColor(const QString& item, int color);
    void RemoveMenuByName(const QString& name);
    int FindColorByName(const QString& name) const;
};

namespace ProgProfiles {
inline constexpr int KindFavoriten = 100;

TMenuFavoritenProxy* MenuFavoritenProxy();
TKontextMenuProxy* KontextMenuProxy();
// The list of a scope (psApp or psCurrent); null while not loaded.
TMenuFavoriten* Favoriten(TProfileScope scope);
TKontextMenu* KontextMenue(TProfileScope scope);

// Loads the client scope, then the program-wide scope, then reconciles the references.
void FavoritenLaden();
void FavoritenLadenFuer(TProfileScope scope);
// Saves the client scope, then the program-wide scope (each only while loaded).
void FavoritenSpeichern();
void FavoritenSpeichernFuer(TProfileScope scope);
void FavoritenVerteilen(int source, int target, TProfileScope scope, bool favoriten, bool kontextMenues);
void FavoritenKopieren(int source, int target, TProfileScope scope, bool favoriten, bool kontextMenues);
// The user's favourites of a scope in the portable form followed by the colour marks.
void FavoritenExportieren(int userId, QIODevice& stream, TProfileScope scope);
// Reads such a file (logging unresolved favourites when favourites are chosen) and, for a
// positive user id, replaces the chosen parts of that user's profile of the scope.
void FavoritenImportieren(int userId, QIODevice& stream, TProfileScope scope, bool favoriten, bool kontextMenues);
void FavoritenFreigeben();
// The description of the export or import definition or print form a favourite of that kind
// stands for (its hint); empty without an open client or when the record is gone.
QString FavoritBeschreibung(TFavoritenart art, int32_t id);
} // namespace ProgProfiles
