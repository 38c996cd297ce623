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

    // The drawing: pixels per day and the date at pixel 0.
    double Scale = 1.0;
    QDate LeftDateTime;
    double CalcPosition(const QDate& d) const;
    QDate CalcDate(double position) const;
    double StartPos(int i) const { return CalcPosition(Item(i).Von()); }
    double StopPos(int i) const { return CalcPosition(Item(i).Bis().addDays(1)); }
    // Dragging a border: refused silently where the order of the years or the booked period
    // would break.
    void SetStartPos(int i, double position);
    void SetStopPos(int i, double position);
    // The year under position (-1: none); the year whose border lies within 5 pixels.
    int ItemAt(double position) const;
    int GetItemAtBorder(double position, bool& isStart) const;
    QDate FirstDate() const { return fItems.empty() ? QDate() : fItems.front()->Von(); }
    QDate LastDate() const { return fItems.empty() ? QDate() : fItems.back()->Bis(); }
    // Drops by one for every year added before the first, so that each year keeps its colour.
    int ColorIndexInc() const { return fColorIndexInc; }

    // Splits year i at the first of the month nearest to d; false when that is its own border.
    bool SplitBuchungsjahrAt(int i, const QDate& d);
    bool SplitBuchungsjahrAtPos(int i, double position) { return SplitBuchungsjahrAt(i, CalcDate(position)); }
    // A click on the later half of year i merges it with the next one, on the earlier half with
    // the previous one.
    bool ConcatAT(int i, double position);
    // Shifts year i by one month when the drag is longer than 20 days; its neighbours follow.
    bool MoveBuchungsjahr(int i, double relPosition);
    // Takes over the dates and depreciation mode typed for year i; raises and changes nothing
    // when they do not fit between its neighbours or the booked period.
    void SetBuchungsjahr(int i, const TBuchungsjahr& bj);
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

    // Appends a year not yet stored (for tests that shape years without a database).
    void AddForTest(std::unique_ptr<TBuchungsjahr> bj);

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
    int fColorIndexInc = 0;
    QDate fFirstBuchungsDate, fLastBuchungsDate;
};
