#pragma once
// Checks of many VAT ids against the EU service and the comparison of the name and address it
// returns with the address kept here, as a match percentage. Every answer is logged through the
// EU check's log; a check the service could not answer stays "unknown", never "invalid".

#include "app/vat/UIDAbfrage.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlKunde.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TUIDNrBatchCheckStatus { ucsUngeprueft, ucsPruefe, ucsGeprueft };
enum TUIDNrBatchCheckSingleCheckStatus { ussLeer, ussLaden, ussPruefen, ussGeprueft };

class TUIDNrBatchCheckMgr;

// One VAT id to check, with its own copies of the records it belongs to.
class TUIDNrBatchCheckItm {
public:
    explicit TUIDNrBatchCheckItm(TUIDNrBatchCheckMgr* parent) : FParent(parent) { }

    TAdresse* Adresse() const { return FAdresse.get(); }
    TKunde* Kunde() const { return FKunde.get(); }
    TLieferant* Lieferant() const { return FLieferant.get(); }
    TAdresseUIDNR* UIDNummer() const { return FUIDNummer.get(); }
    // Each setter copies the given record; nothing frees the item's copy.
    void SetAdresse(TBaseAdresse* v);
    void SetKunde(TBaseKunde* v);
    void SetLieferant(TBaseLieferant* v);
    void SetUIDNummer(TBaseAdresseUIDNR* v);
    // "K" + customer account, "L" + vendor account, "A" + address number, else "S".
    QString Kontonummer() const;
    QString UIDText() const { return FUIDNummer ? FUIDNummer->LUID_Nummer().trimmed() : QString(); }

    bool Valid = false;
    // The service could not answer (transport failure, fault): the id is neither valid nor invalid.
    bool Unbekannt = false;
    QString ErrorText;
    QString ResponseFirmendaten, ResponseFirmenname, ResponseStrasse, ResponsePLZ, ResponseOrt;
    bool MatchOrt = false, MatchPLZ = false, MatchStrasse = false;
    int64_t MatchFirmennameProzent = 0; // fixed point, scaled by 10000
    TUIDNrBatchCheckStatus Status = ucsUngeprueft;
    TUIDNrBatchCheckMgr* Parent() const { return FParent; }
    int64_t GUID() const { return FGUID; }

    void ResetResult();

private:
    TUIDNrBatchCheckMgr* FParent;
    std::unique_ptr<TAdresse> FAdresse;
    std::unique_ptr<TKunde> FKunde;
    std::unique_ptr<TLieferant> FLieferant;
    std::unique_ptr<TAdresseUIDNR> FUIDNummer;
    int64_t FGUID = 0;
};

class TUIDNrBatchCheckMgr {
public:
    const std::vector<std::unique_ptr<TUIDNrBatchCheckItm>>& BatchCheckItems() const { return FItems; }
    bool Offline = false;
    bool useFirmenbuchAbfrage = false;
    // A logged result younger than this many days is taken instead of asking; 0 takes none.
    int32_t DBCheckDays = 31;
    int32_t RemainingItems() const { return FRemainingItems; }
    std::function<void(TUIDNrBatchCheckMgr&)> OnStatusChanged;
    TUIDNrBatchCheckSingleCheckStatus SingleCheckStatus() const { return FSingleCheckStatus; }
    void SetSingleCheckStatus(TUIDNrBatchCheckSingleCheckStatus v) { FSingleCheckStatus = v; }

    // Empties the run: no items, status ussLeer.
    void StartPart1();
    // Adds an item to the run; the caller fills it.
    TUIDNrBatchCheckItm& AddItem();
    // Checks one VAT id in the calling thread; the result is item 0.
    void StartOne(const QString& uid);
    // Checks every item not yet checked in the calling thread.
    void StartValidationAll();

    // Settles every item the check log can answer (and empty ids) without asking the service.
    void PreDBCheck();
    void DBCheckItem(TUIDNrBatchCheckItm& item);

    // The format of the id only.
    static void OfflineCheck(TUIDNrBatchCheckItm& item);
    // The id at the service, retried, its name and address asked for when valid; logged.
    void StartValidationX(TUIDNrBatchCheckItm& item);
    // The answer's name and address into the item, compared with the item's address.
    static void EvaluateResponse(TUIDNrBatchCheckItm& item, TVIESAntwort answer);
    // 9 for every distinct word of the address's text found among the answer's words, at most cap.
    static int WortPunkte(const QString& adresse, const QString& antwort, int cap);
    static QStringList Woerter(const QString& text);

    int64_t NaechsteNummer() { return ++FCNT; }

private:
    void StatusAendern(TUIDNrBatchCheckSingleCheckStatus s);
    std::vector<std::unique_ptr<TUIDNrBatchCheckItm>> FItems;
    TUIDNrBatchCheckSingleCheckStatus FSingleCheckStatus = ussLeer;
    int64_t FCNT = 0;
    int32_t FRemainingItems = 0;
};
