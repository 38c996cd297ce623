#pragma once
// The database inspector: a browse over any table of any open database. In the raw inspection
// mode of the developer tools the database field is unlocked by the response to a challenge.

#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/FCustBrowse.h"
#include "base/records/SSMkAccRecord.h"

#include <functional>
#include <memory>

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

// Records of a table that has no record class of its own, read by the table's dictionary. The
// browse points the class's description at the table before use; the second class serves the
// browse of a related table, so that both can be open at once.
class TCustomRecord : public TGenRecord {
    QK_OBJECT(TCustomRecord, TGenRecord, TRecordClassInfo)
public:
    TCustomRecord() { Init(); }
    PTableInfo GetTableInfo() override;
    void RICheckRemove() override { }
    void AutoDenormPrimaryUpdate() override { }
    // Table name, dictionary and the owner name of the table's file from the dictionary's owner
    // table; none (null table) unbinds the class.
    static void SetupFor(TDictionary* dictionary, TTable* table);
};

class TCustomRecordD : public TGenRecord {
    QK_OBJECT(TCustomRecordD, TGenRecord, TRecordClassInfo)
public:
    TCustomRecordD() { Init(); }
    PTableInfo GetTableInfo() override;
    void RICheckRemove() override { }
    void AutoDenormPrimaryUpdate() override { }
    static void SetupFor(TDictionary* dictionary, TTable* table);
};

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
    QString FilterHerkunft() override;

    // The width of a column of a field of that engine data type and size.
    static int ColumnWidth(uint8_t dataType, int size);

    void edDatenbankExit();
    void edTabelleExit();
    void edPasswortExit();
    // The choosers behind the two fields: the open databases (in raw mode a folder below the
    // installation's base folder) and the tables of the chosen database.
    void edDatenbankSelect();
    void edTabelleSelect();
    // Browse-only use over a table that is set: the choice panel hides and the list is built.
    void SetBrowserOnly(bool value);
    // The record class the list and the detail form use for the table shown.
    TRecordClass RecordClass() const { return fRecClass; }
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
    // Stores and removes the filter menu of the table shown.
    void ClearFilterMenu();
    // Raw mode: opens the dictionary of the folder in the field, relative to the base folder.
    TDictionary* OpenRawDictionary(const QString& folder);
    void StoreChoice();
    // Puts the remembered database and table back, as if the user had left their fields.
    void RestoreChoice();

    QString fErwartet;
    TRecordClass fRecClass = nullptr;
    bool fFilterMenu = false;
    // The dictionary the raw mode opened on a folder; it belongs to the form.
    std::unique_ptr<TDictionary> fRawDictionary;
    QString fRawOrdner;
    int fChallenge = 0;
    bool fMehrsegmentIndex = false;
};
