#pragma once
// The direct-debit collections of imported open items: while a converter converts, it collects
// the open items that the bookings of direct-debit customers will create; after the import one
// SEPA collection run takes the items the customers owe and one SEPA payout run the credits the
// client owes them, each item in a line of its customer, so that the user only reviews and
// executes the runs. Whether an item is collected or paid out follows its open amount in the
// client, whatever the converter passed; customers without a SEPA mandate are left out and named,
// and so is an item that a run not yet posted holds already (importing a file again must not pay
// or collect it twice).

#include "base/utils/Rtl.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

// One collected entry: an open item by account, number and date, with its summed amount.
class TVtlImpEinzieherOP {
public:
    const QString& OPNummer() const { return fOPNummer; }
    TDateTime OPDatum() const { return fOPDatum; }
    const QString& Ktonr() const { return fKtonr; }
    Currency Betrag() const { return fBetrag; }
    const QString& Info() const { return fInfo; }
    void SetOPNummer(const QString& v) { fOPNummer = v; }
    void SetOPDatum(TDateTime v) { fOPDatum = v; }
    void SetKtonr(const QString& v) { fKtonr = v; }
    void SetBetrag(Currency v) { fBetrag = v; }
    void SetInfo(const QString& v) { fInfo = v; }
    bool Exists(const QString& ktonr, const QString& opNummer, TDateTime opDatum) const;

private:
    QString fOPNummer;
    TDateTime fOPDatum;
    QString fKtonr;
    Currency fBetrag;
    QString fInfo;
};

class TVtlImpEinzieherOPList {
public:
    // The entry of that account, number and date (appended when new) after its amount grew by
    // betrag and info was appended to its information (joined by CR LF).
    TVtlImpEinzieherOP& Add(const QString& ktonr, const QString& opNummer, TDateTime opDatum, Currency betrag, const QString& info);
    const std::vector<TVtlImpEinzieherOP>& Eintraege() const { return fEintraege; }
    bool Leer() const { return fEintraege.empty(); }

private:
    std::vector<TVtlImpEinzieherOP> fEintraege;
};

// What EinzieherAnlegen made: the runs (id 0: none) with their item counts, and the items left
// out with the reason, one text each.
struct TEinzieherErgebnis {
    int32_t einzugsLauf = 0, auszahlungsLauf = 0;
    int einzuege = 0, auszahlungen = 0;
    QStringList ausgelassen;
};

class TVtlImpEinzieherMgr {
public:
    // The account numbers of the customers who pay by direct debit.
    QSet<QString>& Kundenliste() { return fKundenliste; }
    const TVtlImpEinzieherOPList& EinzieherListe() const { return fEinzieherListe; }
    void SetHB_Code(int code) { fHB_Code = code; }
    void SetSource(const QString& text) { fSource = text; }
    // Collects the entry when ktonr is a direct-debit customer; nothing otherwise.
    void AddEinzieher(const QString& ktonr, const QString& opNummer, TDateTime opDatum, Currency betrag, const QString& info);
    // The id of the house bank with the code set; raises (naming source and code) when the
    // client has none, so that a converter can refuse before anything is imported.
    int32_t HausbankPruefen() const;
    // Creates the collection and the payout run of the house bank with the code set, dated
    // today and described by the source; each item in its own transaction. Nothing without
    // entries; a run that gets no item is removed again. Raises when the house bank is missing
    // (nothing created then).
    TEinzieherErgebnis EinzieherAnlegen();
    // The same, reported to the run's protocol under the source: each item left out with its
    // reason, and each run made with its number of items.
    void EinzieherAnlegenMelden();

private:
    TVtlImpEinzieherOPList fEinzieherListe;
    QSet<QString> fKundenliste;
    int fHB_Code = 0;
    QString fSource;
};
