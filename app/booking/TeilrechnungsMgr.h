#pragma once
// Down-payment invoices of a project: when the final invoice is booked, the down-payment invoices
// still on the books for the same account, project and currency are listed as candidates for
// their reversal into the final invoice.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TKonto;
class TOPHeader;
class TJournalHeader;

// The automatic clearing of imported bookings: settles each new open item (given by the ids of its
// open-item movements) against the item of the same account, project and currency with the
// matching number. Installed by the import subsystem; unset, the reversed items stay open.
extern std::function<void(const std::vector<int32_t>& opBewegungIDs)> TeilrechnungOPAutoAusgleich;

// One candidate down-payment invoice.
class TTeilrechnung {
public:
    TTeilrechnung();
    ~TTeilrechnung();

    // The candidate's own copy of the open item; null frees it.
    TOPHeader* LOP() const { return FOP.get(); }
    void SOP(TOPHeader* op);
    bool LAusgewaehlt() const { return FAusgewaehlt; }
    void SAusgewaehlt(bool v) { FAusgewaehlt = v; }
    Currency LRechnungsbetrag() const { return FRechnungsbetrag; }
    Currency LOffen() const { return FOffen; }
    const QString& LBuchungstext() const { return FBuchungstext; }
    const QString& LBelegart_Bezeichnung() const { return FBelegart_Bezeichnung; }

    // Amounts (primary currency, rounded to the cent) and texts of the item as it is stored.
    void Berechnen();

private:
    std::unique_ptr<TOPHeader> FOP;
    bool FAusgewaehlt = false;
    Currency FRechnungsbetrag;
    Currency FOffen;
    QString FBuchungstext;
    QString FBelegart_Bezeichnung;
};

// The candidates, owned by the list.
class TTeilrechnungListe {
public:
    int Add(std::unique_ptr<TTeilrechnung> t);
    void Insert(int index, std::unique_ptr<TTeilrechnung> t);
    // Frees the candidate; its index, -1 when it is not in the list.
    int Remove(TTeilrechnung* t);
    int IndexOf(const TTeilrechnung* t) const;
    TTeilrechnung* Items(int index) const { return fItems.at(size_t(index)).get(); }
    int Count() const { return int(fItems.size()); }
    void Clear() { fItems.clear(); }

private:
    std::vector<std::unique_ptr<TTeilrechnung>> fItems;
};

class TTeilrechnungsMgr {
public:
    TTeilrechnungsMgr();
    ~TTeilrechnungsMgr();

    TKonto* LKonto() const { return FKonto.get(); }
    void SKonto(TKonto* k);
    TOPHeader* LSchlussrechnung() const { return FSchlussrechnung.get(); }
    void SSchlussrechnung(TOPHeader* op);
    TJournalHeader* LSchlussrechnungJH() const { return FSchlussrechnungJH.get(); }
    void SSchlussrechnungJH(TJournalHeader* jh);
    TTeilrechnungListe& TeilrechnungListe() { return FTeilrechnungListe; }

    // Fills the list with the down-payment invoices of the final invoice's account, project and
    // currency, all chosen except those that pair off with an equal invoice sum. Raises
    // EAssertionFailed without a final invoice.
    void SucheTeilrechnungen();
    // Books, for every chosen candidate, the reversal of its down-payment voucher into the final
    // invoice's date and number, each voucher in a transaction of its own. The first failure ends
    // the run and is raised; reversals committed before it stay.
    void ErstelleBuchungen();

private:
    void paarweiseAbwaehlen();
    void storniere(TJournalHeader& akonto, std::vector<int32_t>& opBewegungen);

    std::unique_ptr<TKonto> FKonto;
    std::unique_ptr<TOPHeader> FSchlussrechnung;
    std::unique_ptr<TJournalHeader> FSchlussrechnungJH;
    TTeilrechnungListe FTeilrechnungListe;
};
