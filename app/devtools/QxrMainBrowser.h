#pragma once
// The developer's table browser: opens the dictionary of any database folder, pages through the
// records of one table, searches, edits them in editors built from the field list, inserts,
// removes, exports and imports records and shows a table's relations. It knows no table of the
// accounting model: every table is read through its dictionary entry.

#include "base/forms/FBase.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TDDEnum;
class TDictionary;
class TTable;
class TRelate;

// A record of the table open in the browser or in one of its editors, read through a table
// description of its own; no referential checks, no denormalisation. With keepIds the record
// keeps the ID it carries on insert (the import).
class TBrowserRecord : public TGenRecord {
    QK_OBJECT(TBrowserRecord, TGenRecord, TRecordClassInfo)
public:
    TBrowserRecord();
    explicit TBrowserRecord(PTableInfo info, bool keepIds = false);
    PTableInfo GetTableInfo() override;
    void RICheckRemove() override { }
    void RICheckRemovable() override { }
    void AutoDenormPrimaryUpdate() override { }
    void ClearAutoIncs() override;

private:
    PTableInfo fInfo = nullptr;
    bool fKeepIds = false;
};

// What the browser takes from the program: where its folder is kept and where it starts.
struct TQxrBrowserSettings {
    QString iniFile;      // the program's ini file (section "QxrBrowser", key "Directory")
    QString defaultDir;   // the folder offered before one was kept
    QString defaultOwner; // preset of the owner name
};

class TfmTheEditor;

class TfmQxrMainBrowser : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowsPerPage = 29;

    // A window of its own with its own task-bar button; it ends with owner when owner goes first.
    explicit TfmQxrMainBrowser(const TQxrBrowserSettings& settings, QWidget* owner = nullptr);
    ~TfmQxrMainBrowser() override;

    // The buttons and menu commands.
    void LookForDir();
    void OpenDict();
    void CloseDict();
    void OpenTable(const QString& name);
    void First();
    void Last();
    void PlusTen();
    void MinusTen();
    void PlusOne();
    void Update();
    void IndexChanged(int entry);
    void SearchNext();
    void EditRecord();
    void NewRecord();
    void RemoveRecord();
    void RemoveAll();
    void LockInfo();
    void ListRelations(const QString& table);
    void Export();
    void Import();

    // The relation lines of a table as the relations window shows them.
    static QStringList RelationLines(TTable* table);
    // The text of enumeration entry id in the open dictionary; empty when there is none.
    QString EnumText(int32_t id);
    // The entries of the enumeration with that base, "id=text" each; after 21 of them a line "...".
    QStringList EnumEntries(int32_t base);
    // A field's hint: its name, for an enumeration field followed by the enumeration's entries.
    QString FieldHint(TField* field);

    TDictionary* Dictionary() const { return fDict.get(); }
    TBrowserRecord* Record() const { return fRec.get(); }
    int KeyNo() const { return fKeyNo; }
    int RowsShown() const { return fRowsShown; }
    int EditorLevel() const { return fEditorLevel; }

    QLineEdit* edDatabaseDir;
    QPushButton* nbLookForDir;
    QPushButton* nbOpenDict;
    QPushButton* nbCloseDict;
    QLabel* lbUsername;
    QLineEdit* edOwner;
    QListWidget* lbAllTables;
    QLabel* lbTabName;
    QComboBox* cbIndices;
    QTreeWidget* lvDaten;
    QLineEdit* edFeldName;
    QLineEdit* edFeldInhalt;
    QPushButton* sbsearch;
    QCheckBox* cbUseIndex;
    QPushButton* nbFirst;
    QPushButton* nbPrev;
    QPushButton* nbPlusEins;
    QPushButton* nbNext;
    QPushButton* nbLast;
    QPushButton* nbUpdate;
    QProgressBar* ProgressBar;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    friend class TfmTheEditor;
    void ShowPage();
    // Positions the browser's record at key with the current key number.
    void Position(const TKeyBuffer& key, int16_t op);
    // Reads the record the shown row holds, by its physical position (see ReadRecordAt).
    void PositionAtRow(int row, int16_t fallback);
    // Steps back up to n records; at the first record it stays there.
    void StepBack(int n);
    void AddRow(int slot);
    QStringList RowTexts(TRecord* rec);
    void SetRecordControls(bool on);
    void SetTableInfo(TTableInfo& info, TTable* table);
    // The export/import file: chosen in a dialog, proposed as "exp.txt" in the database folder.
    QString ChooseFile(bool save);
    int SelectedRow() const;
    TField* FindField(const QString& text) const;

    TQxrBrowserSettings fSettings;
    std::unique_ptr<TDictionary> fDict;
    TDictionary* fDictRef = nullptr;
    // The enumeration table of the open dictionary.
    std::unique_ptr<TDDEnum> fEnum;
    TTableInfo fInfo;
    std::unique_ptr<TBrowserRecord> fRec;
    int fKeyNo = 0;
    std::array<TKeyBuffer, 30> fKeys {};
    // The physical position of each row's record: equal keys of a duplicate index tell them apart.
    std::array<int32_t, 30> fPositions {};
    int fRowsShown = 0;
    int fEditorLevel = 1;
    // One table description per editor nesting level.
    std::array<TTableInfo, 10> fLevelInfo;
};

// The record editor: one labelled edit per field of the table, a "..." button beside a field
// that alone refers to another table, which opens the referenced record in a further editor.
class TfmTheEditor : public TFormBase {
    Q_OBJECT
public:
    static constexpr int MaxLevel = 9;

    // Reads the record of info's table at position, else by key (keyNo); OK saves it.
    TfmTheEditor(TfmQxrMainBrowser* browser, PTableInfo info, int keyNo, const TKeyBuffer& key, QWidget* owner,
                 int32_t position = -1);
    ~TfmTheEditor() override;
    QLineEdit* EditOf(const QString& field) const;
    QPushButton* RelationButtonOf(const QString& field) const;
    TRecord* Record() const { return fRec.get(); }
    // Writes the edits into the record and saves it.
    void Save();
    // Save the record, then show the previous or next one in the key order the editor was opened
    // with; at either end the record stays and that direction's button is disabled.
    bool GotoPrev();
    bool GotoNext();
    void OpenReferenced(TRelate* relate, const QString& field);

    QPlainTextEdit* meHint;
    QPushButton* btOK;
    QPushButton* btCancel;
    QPushButton* btDelete;
    QToolButton* sbPrev;
    QToolButton* sbNext;

private:
    bool Goto(int16_t op);
    void ShowRecord();

    TfmQxrMainBrowser* fBrowser;
    int fKeyNo = 0;
    std::unique_ptr<TBrowserRecord> fRec;
    QMap<QString, QLineEdit*> fEdits;
    QMap<QString, QPushButton*> fButtons;
};

// The relations of a table, one line each.
class TfmRelView : public QWidget {
    Q_OBJECT
public:
    explicit TfmRelView(const QStringList& lines, QWidget* parent = nullptr);
    QPlainTextEdit* meRelations;
};

// The relation of the table whose referencing key is that field alone; none otherwise.
TRelate* HasSimpleRelation(TTable* table, TField* field);
