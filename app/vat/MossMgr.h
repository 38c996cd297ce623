#pragma once
// The return of the EU one-stop shop: the sales to consumers of other member states, booked with
// the tax-office record of the member state of consumption (or marked "MOSS"/"EUOSS" on a
// regular one), summed per member state, fixed establishment, kind and rate, and written as
// the file FinanzOnline imports.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <map>
#include <memory>
#include <vector>

class TKontoBewegung;

// One movement taken into the return.
class TMossItm {
public:
    TMossItm();
    ~TMossItm();
    std::unique_ptr<TKontoBewegung> KontoBewegung;
    Currency SkontoBetag;
    double SkontoFaktor = 0;
    TDateTime ZahlDatum;
    bool Dienstleistung = false;
    QString Nation_ISO_Code;
    QString Betriebsstaette_ISO_Code;
};

// The sums of one member state, fixed establishment, kind and rate.
class TMossSumItm {
public:
    QString Nation_ISO_Code;
    QString Betriebsstaette_ISO_Code;
    bool Dienstleistung = false;
    Currency Mwst_Prozent;
    Currency Summe_Netto, Summe_Mwst, Summe_Netto_Neg, Summe_Mwst_Neg;
    // The tax the net sum gives at the rate, to the cent half away from zero, and its difference.
    Currency Summe_Mwst_Berechnet() const;
    Currency Mwst_Diff() const { return Summe_Mwst_Berechnet() - Summe_Mwst; }
    // What the return declares: the net sum, or only its sales when credit notes outweigh them
    // (the credit notes are then a correction of the previous quarter).
    Currency Erklaert() const;
};

class TMossMgr {
public:
    TDateTime Von_Datum, Bis_Datum;
    std::vector<std::unique_ptr<TMossItm>>& Liste() { return FListe; }
    std::vector<std::unique_ptr<TMossSumItm>>& SumListe() { return FSumListe; }
    QString Warnung;

    // Fills both lists for the period; a manager serves one run.
    void Start();
    TMossSumItm* FindOrCreate(const QString& betriebsstaette, const QString& nation, bool dienstleistung, Currency prozent);
    // Writes the file of the sums into the client's folder "FBMOSS/" and returns its path: the
    // EU-OSS format from the client's OSS start date on, else the earlier mini one-stop shop's.
    QString SaveXML();
    // The two documents, without writing them.
    QByteArray EUOSSXML();
    QString asXML() const;

private:
    std::vector<std::unique_ptr<TMossItm>> FListe;
    std::vector<std::unique_ptr<TMossSumItm>> FSumListe;
    // The ISO code of a tax office's nation to that office's VAT id (or the ISO code itself).
    std::map<QString, QString> FTranslateBF;
};

// Marks the sales of a tax office the client serves only through the one-stop shop: every main
// movement with output tax at a rate other than 0, without a VAT id, dated on or after the
// client's OSS start, gets the id "EUOSS", which the return counts. All of them in one
// transaction; answers how many were marked.
int EUOSSCheck(int32_t hausfinanzamtID);
