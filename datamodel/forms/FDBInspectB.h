#pragma once
// The database inspector: a browse over any table of any open database. In the raw inspection
// mode of the developer tools the database field is unlocked by the response to a challenge.

#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/FCustBrowse.h"

#include <functional>

class TDictionary;
class TTable;

// Switches the inspector into the raw inspection mode.
extern bool DBInspect;

// The key the raw mode's response is derived from: a setting of the developer tools, empty by
// default. Without a key no entry unlocks the raw mode.
void SetDBInspectSchluessel(const QString& key);
// The four-digit response to a challenge; empty without a key.
QString DBInspectAntwort(int challenge);
// Whether the logged-in user is an administrator; filled by the user context. Unset: no.
void SetDBInspectIstAdministrator(std::function<bool()> isAdmin);

// An edit that tells when the user leaves it.
template <class Base>
class TDBInspectExit : public Base {
public:
    explicit TDBInspectExit(QWidget* parent = nullptr) : Base(parent) { }
    std::function<void()> onExit;
    void DoExit() override
    {
        Base::DoExit();
        if (onExit)
            onExit();
    }
};
using TDBInspectEdit = TDBInspectExit<TSpeedEdit>;
using TDBInspectPlainEdit = TDBInspectExit<TOverEdit>;

class TfmDBInspectB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmDBInspectB(QWidget* owner = nullptr);
    // The choice of database and table goes into the form state while the fields still exist.
    ~TfmDBInspectB() override;
    void StorePosSize() override;
    TFormClass GetDetailClass() override;
    void SetupDetailForm() override;
    void FormShow() override;

    // The width of a column of a field of that engine data type and size.
    static int ColumnWidth(uint8_t dataType, int size);

    void edDatenbankExit();
    void edTabelleExit();
    void edPasswortExit();
    // Builds the list over the chosen table.
    void ViewTable();
    int Challenge() const { return fChallenge; }

    TDictionary* dictionary = nullptr;
    TTable* table = nullptr;
    bool browserOnly = false;

    QWidget* pnTop = nullptr;
    QLabel* lbDatenbank = nullptr;
    TDBInspectEdit* edDatenbank = nullptr;
    QLabel* lbTabelle = nullptr;
    TDBInspectEdit* edTabelle = nullptr;
    QLabel* lbPasswort = nullptr;
    QLabel* lbChallenge = nullptr;
    TDBInspectPlainEdit* edPasswort = nullptr;

private:
    void ClearTable();
    void StoreChoice();
    // Puts the remembered database and table back, as if the user had left their fields.
    void RestoreChoice();

    QString fErwartet;
    int fChallenge = 0;
    bool fMehrsegmentIndex = false;
};
