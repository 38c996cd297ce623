#pragma once
// Named settings profiles of the installation, for all users or for the logged-in user: values
// read and written by handlers under external names, kept as one user-settings row of the
// program-global database (Benutzereinst, its text in Benutzerdaten segments).

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <vector>

class TPropCollector {
public:
    // The kind of the user-settings rows these profiles use.
    static constexpr int8_t ProfilArt = 100;

    // perUser: the profile of the logged-in system user; without one nothing is read or stored.
    TPropCollector(const QString& profileName, bool perUser);
    // An entry of a group (0: none); `enabled` answers whether its control takes input (none:
    // always).
    void Add(const QString& externalName, std::function<QString()> get, std::function<void(const QString&)> set,
             int group = 0, std::function<bool()> enabled = {});
    // The profile read and written next; an owner keeps one collector for several profiles.
    void SetProfileName(const QString& name) { fProfileName = name; }
    const QString& ProfileName() const { return fProfileName; }
    // On: a load leaves disabled entries alone, a save keeps their stored values.
    bool OnlyIfEnabled = false;
    // Called for every stored value read, before it is applied; answering true means the hook
    // applied it itself.
    std::function<bool(const QString& externalName, const QString& value)> OnReadValue;

    // Hands every stored value to its entry; entries the profile lacks keep their value.
    void Load();
    // The same for the entries of the given groups only.
    void Load(const QList<int>& groups);
    // Stores the values of all entries, replacing the profile.
    void Save();
    // Stores the values of the given groups' entries; the profile's other values stay.
    void Save(const QList<int>& groups);
    // The user whose profile this is (0 for all users); -1 when a per-user profile has no user.
    int32_t ProfilBenutzer() const;

private:
    struct Entry {
        QString name;
        std::function<QString()> get;
        std::function<void(const QString&)> set;
        int group = 0;
        std::function<bool()> enabled;
    };
    bool gewaehlt(const Entry& e, const QList<int>* groups) const;
    bool gesperrt(const Entry& e) const { return OnlyIfEnabled && e.enabled && !e.enabled(); }
    void laden(const QList<int>* groups);
    void speichern(const QList<int>* groups);
    QString fProfileName;
    bool fPerUser;
    std::vector<Entry> fEntries;
};
