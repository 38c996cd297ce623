#pragma once
// The payment balance for the national bank's statistics of cross-border services: the net amounts
// of movements with a service type, per quarter, service nation and service type, as export and
// import amounts.

#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"

#include <QtCore/QStringList>

#include <memory>
#include <vector>

class TZahlungsbilanzMgr;

struct TZahlungsbilanzCustomPrintOptions {
    TZahlungsbilanzCustomPrintOptions();
    TZahlungsbilanzMgr* mgr = nullptr;
    TDateTime VonDatum, BisDatum;
    bool OhneNationen = false;
    bool keineQuartale = false;
    // For the print form: the archive panel's choices, and whether a document archive (or its
    // file variant) is active, taken when the options are made.
    bool BelegArchivVertraulicheDrucken = false, BelegArchivExterneUIDStattBelegnummerDrucken = false,
         BelegArchivPDFMitLinks = false;
    const bool BelegArchivAktiv;
};

struct TZahlungsbilanzZeile {
    int Quartal = 4;
    // Copies of the records; no nation when the lines are not split by nation.
    std::unique_ptr<TBaseNation> Nation;
    std::unique_ptr<TBaseOeNBLeistungsart> Leistungsart;
    Currency Betrag_Export, Betrag_Import;
};

class TZahlungsbilanzZeilen {
public:
    int Count() const { return int(fItems.size()); }
    TZahlungsbilanzZeile* GetItem(int i) const { return fItems[size_t(i)].get(); }
    // The line of nation (none: any), quarter and service type, appended when missing.
    TZahlungsbilanzZeile* GetOrCrateItemByData(const TBaseNation* nation, int quartal, const TBaseOeNBLeistungsart& art);
    // By quarter, then the nations' ISO codes, then the service types' codes.
    void SortMe();
    void Clear() { fItems.clear(); }

private:
    std::vector<std::unique_ptr<TZahlungsbilanzZeile>> fItems;
};

class TZahlungsbilanzMgr {
public:
    TZahlungsbilanzCustomPrintOptions& Optionen();
    TZahlungsbilanzZeilen& ZahlungsbilanzZeilen() { return fZeilen; }
    // Computes the lines from the options; service types used outside their validity are shown
    // in one warning, and the lines stay complete.
    void Start();
    // Codes of the service types used outside their validity, each once.
    const QStringList& Warnungen() const { return fWarnungen; }

private:
    std::unique_ptr<TZahlungsbilanzCustomPrintOptions> fOptionen;
    TZahlungsbilanzZeilen fZeilen;
    QStringList fWarnungen;
};
