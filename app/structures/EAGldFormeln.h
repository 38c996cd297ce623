#pragma once
// The formulas of a structure's lines: a formula library with the balance functions over lines
// and account entries ("Saldo", "Anfangswert", "Veraenderung", the terms, the fixed-asset values,
// the cost quantities and cost-centre values), the sum of a line's children ("Summe"), the client
// data ("System") and every computed line as a variable named by its GUID identifier. A formula that
// fails gives its line an error mark and a log entry, never a silent 0.

#include "app/structures/EAGldSaldoAbfrage.h"

#include "base/values/Formula.h"
#include "base/values/TypInfo.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TEAGliederungEx;
class TDruckMandantInfo;
class TDruckMandantInland;

// The object "System" of line formulas: the open client's settings, company, client record,
// information and currency context.
class TEAGldSystem : public TPersistent {
    QK_OBJECT(TEAGldSystem, TPersistent, TClassInfo)
public:
    TEAGldSystem();
    ~TEAGldSystem() override;
    // Made on first read, as the forms read them.
    TDruckMandantInfo* MandantInfo();
    TDruckMandantInland* MandantInland();

private:
    std::unique_ptr<TDruckMandantInfo> fMandantInfo;
    std::unique_ptr<TDruckMandantInland> fMandantInland;
};

// The GUID as a formula name: braces and hyphens become "_".
QString EAGldGUIDIdentifier(const QString& guid);

struct TEAGldZeilenwert {
    double wert = 0;
    bool fehler = false;
    QString meldung;
    // A balance line read from the query: its opening value is named too ("_A", and the change
    // "_V"), read only when a formula asks for it.
    const TEAGliederungEx* anfangVon = nullptr;
};

class TSaldoCacheCfgWithEAGld {
public:
    // The structure is lent and must outlive the object; so must the query.
    TSaldoCacheCfgWithEAGld(TEAGliederungEx& gliederung, TEAGldSaldoAbfrage& abfrage);
    ~TSaldoCacheCfgWithEAGld();

    // Computes every living line, children before their parent.
    void Berechne();
    const TEAGldZeilenwert& Wert(const TEAGliederungEx& zeile) const;
    // The library with every line computed so far named; once handed out it names every line
    // of each later run as well, for a caller that keeps it.
    TFormula& Formula()
    {
        fFormulaVergeben = true;
        benennen();
        return fFormula;
    }
    TEAGliederungEx& Gliederung() { return fGliederung; }
    // The messages of the formulas that failed in the last run.
    const QStringList& Fehler() const { return fFehler; }
    // A further structure whose lines formulas may name (the formula collection, for the
    // conditions of an evaluation's formats): read and computed only when asked, once per run.
    void SetZweiteGliederung(std::function<TEAGliederungEx*()> quelle) { fZweite = std::move(quelle); }
    // Computes the further structure and names its lines; false when there is none or it was
    // computed in this run already.
    bool ZweiteBerechnen();
    // The groups of the replacement lines of gld decide the signed entries of the query.
    void UpdateErsatzGldSummenListe(const TEAGliederungEx& gld);

private:
    double zeile(TEAGliederungEx& p);
    // Names the line's value (and its negative) by the line's GUID for the formulas.
    void wertBenennen(const TEAGliederungEx& p, const TEAGldZeilenwert& w);
    // Names the lines computed since the last naming, in their order.
    void benennen();
    QStringList eintraege(const QString& arg, int& faktor);
    // The balance query behind the source for the function name; an error where there is none.
    TSaldoCacheCfg& abfrage(const QString& name);
    void funktionenRegistrieren();

    TEAGliederungEx& fGliederung;
    TEAGldSaldoAbfrage& fAbfrage;
    TLibrary fBasis;
    TFormula fFormula;
    TEAGldSystem fSystem;
    double fTempSumme = 0;
    QHash<const TEAGliederungEx*, TEAGldZeilenwert> fWerte;
    QStringList fFehler;
    std::function<TEAGliederungEx*()> fZweite;
    bool fZweiteBerechnet = false;
    // The lines of this run are named only when a formula may read them: most structures have
    // none, and naming thousands of lines costs more than computing them.
    std::vector<const TEAGliederungEx*> fUnbenannt;
    bool fFormulaVergeben = false;
    // Whether a line's opening and change values were named: until then there are none to drop.
    bool fAnfangBenannt = false;
    // Names the values of a structure computed by its own library, line by line.
    void quelleBenennen(TEAGliederungEx& b);
    // The value of the line a key figure links, computed in the linked line's structure (a P&L,
    // a balance sheet, other key figures); none where the link reads accounts.
    const TEAGldZeilenwert* verknuepfterWert(TEAGliederungEx& p);
    std::map<const TEAGliederungEx*, std::unique_ptr<TSaldoCacheCfgWithEAGld>> fVerknuepfte;
    // The outside line whose GUID the batch function being computed passes to its functions.
    const TEAGliederungEx* fBatchAussen = nullptr;
};
