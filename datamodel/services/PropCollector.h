#pragma once
// Named settings profiles of the installation, for all users or for the logged-in user: values
// read and written by handlers under external names, kept as one user-settings row of the
// program-global database (Benutzereinst, its text in Benutzerdaten segments).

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
    void Add(const QString& externalName, std::function<QString()> get, std::function<void(const QString&)> set);
    // Hands every stored value to its entry; entries the profile lacks keep their value.
    void Load();
    // Stores the values of all entries, replacing the profile.
    void Save();
    // The user whose profile this is (0 for all users); -1 when a per-user profile has no user.
    int32_t ProfilBenutzer() const;

private:
    struct Entry {
        QString name;
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };
    QString fProfileName;
    bool fPerUser;
    std::vector<Entry> fEntries;
};
