#pragma once
// The running numbers of the goods-receipt book: per fiscal year and month the movements that
// carry a goods-receipt number (month x 10000 + running number 1 to 9998), restarting every
// month. A movement of the book not numbered yet carries its month's placeholder
// month x 10000 + 9999; number 0 is not in the book.

#include <QtCore/QDate>
#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <vector>

class TBuchungsjahr;
class TWebNumMgr;

enum TWebNumStatus : int { wnsKeineBuchung = 0, wnsAlleNeu = 1, wnsEinigeNeu = 2, wnsAlleNummeriert = 3 };

inline constexpr int32_t kWebPlatzhalter = 9999;
inline constexpr int32_t kWebHoechsteNummer = 9998;
// Movements of this goods group leave the book when a month is numbered anew.
inline constexpr int32_t kWarengruppeOhneBuch = 998;

class TWebNumItm {
public:
    TWebNumItm(TWebNumMgr* parent, const QDate& monat) : Monat(monat), fParent(parent) { }

    // The month's status from the book's number index.
    void Init();
    // Numbers the month: only its placeholders (nurNeue), or all its movements anew in document
    // date order. Each number is written in its own transaction; a failure ends the numbering
    // and the numbers written before stay.
    void Nummerieren(bool nurNeue);
    QString StatusAsText() const;
    TWebNumMgr* Parent() const { return fParent; }

    QDate Monat; // the first day of the month
    TWebNumStatus Status = wnsKeineBuchung;

private:
    TWebNumMgr* fParent;
};

class TWebNumMgr {
public:
    TWebNumMgr();
    ~TWebNumMgr();

    // The fiscal year (a copy is kept); the month range becomes its first and last month.
    void SetBuchungsjahr(TBuchungsjahr* jahr);
    TBuchungsjahr* Buchungsjahr() const { return fJahr.get(); }
    int32_t Buchungsjahr_ID() const;
    QDate Von_Monat; // first day of its month
    QDate Bis_Monat; // last day of its month

    // The month list rebuilt with each month's status.
    void Init();
    // The first month with new movements; else the last one all numbered; else the first.
    TWebNumItm* Vorschlag() const;
    // Numbers each month from von's month to bis's month that the list holds.
    void Nummerieren(const QDate& von, const QDate& bis, bool nurNeue);
    // The month containing the date, or none.
    TWebNumItm* GetItemByDate(const QDate& datum) const;
    const std::vector<std::unique_ptr<TWebNumItm>>& WebNums() const { return fWebNums; }
    // One line per month: "mm.yyyy status".
    QString Uebersicht() const;

private:
    std::unique_ptr<TBuchungsjahr> fJahr;
    std::vector<std::unique_ptr<TWebNumItm>> fWebNums;
};
