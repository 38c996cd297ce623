#pragma once
// The options and report handlers of the single cash-basis lists: the open-item list (key date
// and due dates), the open-item journal, the goods-received book and the invoices.

#include "datamodel/posting/EinAusBaseDruckOptionen.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class TBelegart;
class TEAOPBewegungExList;
class TEAOPHeaderEx;
class TEAOPHeaderExSumme;
class TFilter;
class TMBenutzer;
class TRecordEx;
class TWarengruppe;

// The report pipeline over the record extensions of cash-basis documents: the extension it
// holds for a document record (none when it holds none). The report package fills it.
class IEAOPHeaderPipe {
public:
    virtual ~IEAOPHeaderPipe() = default;
    virtual TEAOPHeaderEx* FindRecordEx(TRecord* rec) = 0;
};

// A list pipeline of the report package: it serves the list it is given (none: no list).
class IObjectListPipe {
public:
    virtual ~IObjectListPipe() = default;
    virtual void SetBewegungen(TEAOPBewegungExList* list) = 0;
    virtual void SetSummen(const std::vector<TEAOPHeaderExSumme>* list) = 0;
};

class TOPListeDruckOptionen : public TBaseDruckOptionen {
    QK_OBJECT(TOPListeDruckOptionen, TBaseDruckOptionen, TClassInfo)
public:
    static std::unique_ptr<TBaseDruckOptionen> Create() { return std::make_unique<TOPListeDruckOptionen>(); }

    bool AuchBezahlteOP = false;
    bool OPNachNummerSortiert = false;
    bool Stichtagsbezogen = false;
    TDateTime Stichtag = TDateTime(NullDateTime);
    IEAOPHeaderPipe* EAOPHeaderPipe = nullptr; // set by the report code, never owned
    bool Faelligkeitsliste = false;
    TDateTime FaelligVon = TDateTime(NullDateTime);
    TDateTime FaelligBis = TDateTime(NullDateTime);
    bool FaelligMitSkonto = false;
    bool FaelligMitToleranz = false;
    bool UvaEntrDatumFuerStichtag = false;

    // Open items as at the key date: a paid item settled by then only with paid items; any
    // other only when its extension still has a movement.
    void StichtagEAOPHeaderFilter(TObject* sender, TRecord* instance, bool& displayIf);
    // Open items whose extension can be printed with these options.
    void FaelligEAOPHeaderFilter(TObject* sender, TRecord* instance, bool& displayIf);
    void BeforeConvertToRecordEx(TObject* sender, TRecordEx* recordEx);
    void AfterMakeInstance(TObject* sender, TFilter* filter);
    void AfterConvertToRecordEx(TObject* sender, TRecordEx* recordEx, bool& addToCache);
    // Removes the movements after the key date (by their VAT date where that is asked for);
    // a document left without movements is not cached.
    void StichtagEAOPBewegungenLoeschen(TObject* sender, TRecordEx* recordEx, bool& addToCache);

private:
    TEAOPHeaderEx* Extension(TRecord* instance) const;
};

class TOPJournalDruckOptionen : public TBaseDruckOptionen {
    QK_OBJECT(TOPJournalDruckOptionen, TBaseDruckOptionen, TClassInfo)
public:
    TOPJournalDruckOptionen();
    ~TOPJournalDruckOptionen() override;
    static std::unique_ptr<TBaseDruckOptionen> Create() { return std::make_unique<TOPJournalDruckOptionen>(); }

    bool BetragFiltern = false;
    bool AbsolutBetrag = false;
    Currency Von_Betrag;
    Currency Bis_Betrag;
    QString Bis_Belegnummer;
    QString Von_Belegnummer;
    QString SuchBuchungstext;
    bool KundenAuswertung = false;
    // A copy of the document type; none frees it.
    TBelegart* GetFuerBelegart() const { return FFuerBelegart.get(); }
    void SetFuerBelegart(TBaseBelegart* value);
    // The user, never owned.
    TMBenutzer* FuerBenutzer = nullptr;

    // Movements of the documents of the evaluated side within the dates, numbers, document
    // type, creating user and posting text of the options.
    void OnOPJournalFilter(TObject* sender, TRecord* instance, bool& displayIf);

private:
    std::unique_ptr<TBelegart> FFuerBelegart;
};

class TWEBDruckOptionen : public TBaseDruckOptionen {
    QK_OBJECT(TWEBDruckOptionen, TBaseDruckOptionen, TClassInfo)
public:
    TWEBDruckOptionen();
    ~TWEBDruckOptionen() override;
    static std::unique_ptr<TBaseDruckOptionen> Create() { return std::make_unique<TWEBDruckOptionen>(); }

    bool Warengruppensummen = false;
    // The goods group standing for all goods groups (code 0, created on first use).
    TWarengruppe* GetDummyWarengruppe();
    // The movements of goods group G in the fiscal year and period, on the goods-received index.
    void UpdateFilter(TBaseWarengruppe* G, TFilter* filter);

private:
    std::unique_ptr<TWarengruppe> FDummyWarengruppe;
};

class TRechnungsListItem : public TPersistent {
    QK_OBJECT(TRechnungsListItem, TPersistent, TClassInfo)
public:
    int32_t EAOPHeader_ID = 0; // 0: no open item
    QString SortString;
};

class TRechnungsListe {
public:
    int Count() const { return int(FItems.size()); }
    TRechnungsListItem* Items(int index) const { return FItems.at(size_t(index)).get(); }
    TRechnungsListItem* Add();
    // By SortString, case counts.
    void Sortieren();

private:
    std::vector<std::unique_ptr<TRechnungsListItem>> FItems;
};

enum TLieferscheinModus : int { lmKeine = 0, lmNurBeiAndererAdresse = 1, lmImmer = 2 };

class TRechnungsDruckOptionen : public TBaseDruckOptionen {
    QK_OBJECT(TRechnungsDruckOptionen, TBaseDruckOptionen, TClassInfo)
public:
    TRechnungsDruckOptionen();
    ~TRechnungsDruckOptionen() override;
    static std::unique_ptr<TBaseDruckOptionen> Create() { return std::make_unique<TRechnungsDruckOptionen>(); }

    // Invoice print: the documents then print their invoice lines only.
    bool Rechnungsdruck = false;
    bool Vorschau = false;
    TLieferscheinModus LieferscheinModus = lmKeine;
    bool Vorlagendruck = false;
    TRechnungsListe& OPListe() { return FOPListe; }
    // The document of list items without open item, never owned.
    TEAOPHeaderEx* Preview_OP = nullptr;

    // A record extension stays when it can be printed with these options; none is left alone.
    void ObjectListFilter(TObject* sender, TRecordEx* instance, bool& displayIf);
    // The document of a list item: the preview without open item, else loaded by its id; at
    // most the two documents loaded last are kept. A missing open item raises.
    void TranslateInstance(TObject* sender, TRechnungsListItem* old, TEAOPHeaderEx*& neu);
    // The sender serves the document's lines (its sums, computed afresh); none for none.
    void onNeedNewDataDetails(IObjectListPipe* sender, TEAOPHeaderEx* instance);
    void onNeedNewDataSummen(IObjectListPipe* sender, TEAOPHeaderEx* instance);

private:
    TRechnungsListe FOPListe;
    std::unique_ptr<TEAOPHeaderEx> intOPEx1;
    std::unique_ptr<TEAOPHeaderEx> intOPEx2;
};
