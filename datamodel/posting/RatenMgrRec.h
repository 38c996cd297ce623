#pragma once
// The instalment manager loaded from and stored into the two stored forms of a plan: the
// template of a payment term and the plan of one open item with one row per instalment. The
// manager of an open item also knows the payments booked on it and the invoice sum its plan
// has to cover.

#include "datamodel/posting/RatenMgr.h"

#include <memory>

class TOPHeader;
class TRatenkonfiguration;
class TRatenkonfigurationOP;
class TRatenkonfOPDetail;

class TRatenMgrRec : public TRatenMgr {
public:
    // A template: its settings, the amounts from the secondary-currency fields.
    void RefreshFromRec(TRatenkonfiguration& rec);
    // The caller writes the record.
    void RestoreToRec(TRatenkonfiguration& rec);
    // An open item's plan with its instalments (Rechnungsbetrag set by the caller). False when the
    // stored instalments did not add up to the invoice: the plan was repaired then.
    bool RefreshFromRec(TRatenkonfigurationOP& rec);
    // The settings, the amounts in the invoice currency; the caller writes the record.
    void RestoreToRec(TRatenkonfigurationOP& rec);
    // Writes the instalments as the plan's rows and removes the rows beyond them.
    void RestoreAllRatenToRec(TRatenkonfigurationOP& rec);
    static void RefreshRateFromRec(TRate& rate, TRatenkonfOPDetail& rec);
    static void RestoreRateToRec(const TRate& rate, TRatenkonfOPDetail& rec);
};

class TRatenMgrRecOP : public TRatenMgrRec {
public:
    TRatenMgrRecOP();
    ~TRatenMgrRecOP();

    TOPHeader* LOP() const { return fOP.get(); }
    // Keeps an own copy of the item; none frees the copy.
    void SOP(TOPHeader* value);

    // The settling payments booked on the item, per document date, as paid instalments.
    void BezahlteToListe();
    // The invoice sum an instalment plan of the item has to cover.
    static Currency RechnungsSummeFuerRate(TOPHeader& OPH);
    // Stores vorlage as the plan of the stored item op: its date, net days and currency, and the
    // whole cents its invoices come to. A plan kept by hand keeps its instalments, the last one
    // taking up the difference; any other is recomputed. True when an earlier plan was replaced.
    static bool PlanSchreiben(TOPHeader& op, const TRatenMgr& vorlage);

private:
    std::unique_ptr<TOPHeader> fOP;
};
