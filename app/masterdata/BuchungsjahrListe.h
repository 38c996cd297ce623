#pragma once
// The client's fiscal years as the editor reshapes them in memory (split, merge, add, remove),
// the follow-up actions that a confirmed shape needs, and the savers through which other parts
// of the program queue the work their data needs.

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class TBuchungsjahr;
class TBuchungsjahrList;

enum TBJEditorChangeState { csNothing, csUninteresting, csAfaOnly, csInsertDelete, csDate };

struct TActionListItem {
    QString procName;
    QString description;
    QStringList param;
};

// A part of the program whose data follow the fiscal years; it only queues actions.
class TBuchungsjahrSaver {
public:
    explicit TBuchungsjahrSaver(TBuchungsjahrList& owner) : fOwner(owner) { }
    virtual ~TBuchungsjahrSaver() = default;
    virtual void BeginWrite() { }
    virtual void EndWrite() { }
    virtual void ChangesWritten() { }
    // (old, new), (none, new) for a new year, (old, none) for a year merged away (start = end)
    // or deleted with its data.
    virtual void WriteBJ(TBuchungsjahr* von, TBuchungsjahr* nach) = 0;
    // The earliest and latest booking date of the saver's data; invalid when it has none.
    virtual void GetMinMaxDate(QDate& minDate, QDate& maxDate) = 0;
    virtual void GeloeschteLoeschen() { }
    QDate fMinDate, fMaxDate;

protected:
    TBuchungsjahrList& fOwner;
};

using TBuchungsjahrSaverFactory = std::function<std::unique_ptr<TBuchungsjahrSaver>(TBuchungsjahrList&)>;
// Higher priorities first; equal priorities in the order of registration.
void RegisterBuchungsjahrSaver(TBuchungsjahrSaverFactory factory, int priority);
void UnregisterBuchungsjahrSaver();

class TBuchungsjahrListItem {
public:
    TBuchungsjahr& Buchungsjahr() const { return *fBuchungsjahr; }
    bool HasPB() const { return fHasPB; }
    bool LoeschenMitDaten() const { return fLoeschenMitDaten; }
    QDate Von() const;
    QDate Bis() const;

private:
    friend class TBuchungsjahrList;
    std::unique_ptr<TBuchungsjahr> fBuchungsjahr;
    bool fHasPB = false;
    bool fLoeschenMitDaten = false;
};

class TBuchungsjahrList {
public:
    TBuchungsjahrList();
    ~TBuchungsjahrList();

    void ReadFromDB();
    int Count() const { return int(fItems.size()); }
    TBuchungsjahrListItem& Item(int i) const { return *fItems.at(size_t(i)); }
    QDate FirstBuchungsDate() const { return fFirstBuchungsDate; }
    QDate LastBuchungsDate() const { return fLastBuchungsDate; }

    // Splits year i at the first of the month nearest to d; false when that is its own border.
    bool SplitBuchungsjahrAt(int i, const QDate& d);
    // Year i absorbs the next one.
    bool ConcatWithNext(int i);
    // With data: toggles the mark (older years follow a set mark, newer ones a cleared one).
    // Without: a first or last year outside the booked period leaves it, a middle year goes
    // into its predecessor.
    void Kill(int i, bool mitDaten);
    void SetLoeschenMitDaten(int i, bool value);
    void AddNewWithAutocreate();
    void AddNewWithAutocreateVorher();

    bool GeloeschteLoeschen = false;
    // Raises when a year spans more than 12 months or every year would be deleted.
    void BJPruefen() const;
    // Builds the follow-up actions and the change state; reads the database only.
    void WriteToDB();
    // Asks the user and, on Yes, rewrites the fiscal years and queues the follow-up actions in
    // one transaction. Answers whether anything was done.
    bool ExecuteAction();

    void AddToActionList(const QString& procName, const QStringList& param, const QString& description);
    const std::vector<TActionListItem>& Actions() const { return fActionList; }
    TBJEditorChangeState HighChangeState() const { return fHighChangeState; }
    int32_t BJ1_ID() const { return fBJ1_ID; }

    // The ten-field comma text of a year; empty for none.
    static QString BJToString(const TBuchungsjahr* bj);
    static std::unique_ptr<TBuchungsjahr> CreateBJFromString(const QString& text);

    // Called before each write of the rewrite (for tests that make one fail).
    static std::function<void(const QString& schritt)>& SchrittHook();

private:
    void moveToKiller(int i);
    void hebe(TBJEditorChangeState s)
    {
        if (s > fHighChangeState)
            fHighChangeState = s;
    }
    void jahreUmschreiben();

    std::vector<std::unique_ptr<TBuchungsjahrListItem>> fItems;
    std::vector<std::unique_ptr<TBuchungsjahrListItem>> fKillerList;
    std::vector<std::unique_ptr<TBuchungsjahrSaver>> fSaverList;
    std::vector<TActionListItem> fActionList;
    TBJEditorChangeState fHighChangeState = csNothing;
    int32_t fBJ1_ID = 0;
    QDate fFirstBuchungsDate, fLastBuchungsDate;
};
