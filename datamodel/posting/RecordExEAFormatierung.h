#pragma once
// A format set held in memory with all its options: it tracks which options are new, loaded or
// marked deleted, saves the whole set in one transaction, numbers new sets within their group
// and writes and reads the format exchange file (Windows-1252, CR LF, TAB-separated fields).

#include "datamodel/records/DMandantKlEAFormat.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "base/utils/Rtl.h"

#include <functional>
#include <memory>
#include <vector>

class TEAFormatierungEx;
class TEAFormatOptionExList;

// A format exchange file that cannot be read: the set it was read into is left unchanged.
QK_DECLARE_EXCEPTION(EEAFormatDatei, Exception);

// The lines of an exchange file being written; a set written inside another file adds its own.
using TEAFormatSchreiber = QStringList;

// The lines of an exchange file being read, with the position of the next line.
class TEAFormatLeser {
public:
    explicit TEAFormatLeser(QStringList lines) : FLines(std::move(lines)) { }
    bool ReadLine(QString& line);
    bool Eof() const { return FPos >= FLines.size(); }
    // The line ReadLine returns next, without consuming it (empty at the end).
    QString Peek() const { return Eof() ? QString() : FLines[FPos]; }

private:
    QStringList FLines;
    qsizetype FPos = 0;
};

// The lines of a file in Windows-1252 split at CR LF (a lone LF also ends a line); and back.
QStringList EAFormatDateiLesen(const QString& fileName);
void EAFormatDateiSchreiben(const QString& fileName, const QStringList& lines);

// One option of a set: its record and its state within the set.
class TEAFormatOptionEx {
public:
    explicit TEAFormatOptionEx(TEAFormatOptionExList* aParent);
    ~TEAFormatOptionEx();

    TEAFormatOptionExList* Parent() const { return FParent; }
    TEAFormatOption* Rec() const { return FRec.get(); }

    // A new option with the layout's defaults; an option read from a stored record.
    void New();
    void LoadFrom(TEAFormatOption& stored);
    bool IsNew() const { return FNew; }
    bool IsDeleted() const { return FDeleted; }
    bool IsAlive() const { return !FDeleted; }
    void Delete() { FDeleted = true; }
    void UnDelete() { FDeleted = false; }

    // The option line of the exchange file (eleven TAB-separated fields).
    QString GetAsString() const;
    // Raises EEAFormatDatei for a line with fewer than eleven fields or a field 1 to 3 that is
    // no decimal integer; the option is unchanged then.
    void SetAsString(const QString& line);

    // Before the option is written: it takes the set's ID (unless it is about to be removed).
    void BeforeSave(bool deleteFirst);

private:
    friend class TEAFormatierungEx;
    TEAFormatOptionExList* FParent;
    std::unique_ptr<TEAFormatOption> FRec;
    bool FNew = true;
    bool FDeleted = false;
};

class TEAFormatOptionExList {
public:
    explicit TEAFormatOptionExList(TEAFormatierungEx* aParent) : FParent(aParent) { }
    TEAFormatierungEx* Parent() const { return FParent; }

    TEAFormatOptionEx* Add();
    int Count() const { return int(FItems.size()); }
    TEAFormatOptionEx* Items(int index) const { return FItems.at(size_t(index)).get(); }
    int IndexOf(const TEAFormatOptionEx* item) const;
    void Remove(TEAFormatOptionEx* item);
    void Clear() { FItems.clear(); }

    int GetCountAlive() const;
    TEAFormatOptionEx* GetItemAlive(int index) const;
    int IndexOfAlive(const TEAFormatOptionEx* item) const;

private:
    TEAFormatierungEx* FParent;
    std::vector<std::unique_ptr<TEAFormatOptionEx>> FItems;
};

// The main program's format synchroniser, called after every format set is loaded.
using TRegisterSyncEAFormatProc = std::function<void(TEAFormatierungEx&)>;
void RegisterSyncEAFormat(TRegisterSyncEAFormatProc proc);

class TEAFormatierungEx {
public:
    TEAFormatierungEx();
    ~TEAFormatierungEx();
    TEAFormatierungEx(const TEAFormatierungEx&) = delete;
    TEAFormatierungEx& operator=(const TEAFormatierungEx&) = delete;

    TEAFormatierung* Rec() const { return FRec.get(); }
    TEAFormatOptionExList& FormatOption() { return FFormatOption; }
    int SyncOrigCode() const { return FSyncOrigCode; }
    void SetSyncOrigCode(int value) { FSyncOrigCode = value; }

    // An empty set of group gruppe with a new GUID and the next code of its group.
    void New(TEAFormatgruppe gruppe = eafKeine);
    // The stored set with this ID and its options in key order; raises the engine error when
    // the set is missing.
    void Load(int32_t id);
    // Writes the set, then its options (removed ones go, the others are inserted or updated),
    // in one transaction.
    void Save();
    bool IsNew() const { return FNew; }

    void InitNextCode();
    void SyncIt();
    // Turns a copy into a set of its own: new GUID, no template.
    void PrepareModel();

    // The header line of the exchange file (six TAB-separated fields).
    QString GetAsString() const;
    // Takes group, Matchcode and Bezeichnung from a header line (GUID and code stay); raises
    // EEAFormatDatei for a line with fewer than six fields.
    void SetAsString(const QString& line);

    void SaveToFile(const QString& fileName);
    void SaveToFile(TEAFormatSchreiber& writer, bool included);
    void LoadFromFile(const QString& fileName);
    // Reads the header and the option lines up to the end or a line beginning with "@". The
    // whole set is read first: a damaged line raises EEAFormatDatei and leaves the set as it was.
    void LoadFromFile(TEAFormatLeser& reader);

    // Moves a newly read option into a deleted one (equal content first, else same level and
    // type) so that stored option IDs stay; true when it did.
    bool TransferToDeleted(TEAFormatOptionEx* option);

private:
    void AfterLoad();
    std::unique_ptr<TEAFormatierung> FRec;
    TEAFormatOptionExList FFormatOption;
    int FSyncOrigCode = 0;
    bool FNew = true;
};
