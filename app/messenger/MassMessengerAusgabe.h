#pragma once
// Which output applies to an addressee of a mass mailing: the output definitions of every
// mass-message list on four levels (list, list and medium, address, contact person) loaded into
// a tree and one entry per address and contact person, the resolution of an addressee's output
// for the medium it can be reached by, the checks of e-mail addresses and fax numbers, and the
// caches of media and forms by id. Nodes that the table lacks are made in memory, never written.

#include "app/printing/ListenDaten.h"

#include "datamodel/records/DMandantKlAusgabe.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TAdresse;
class TAnsprechpartner;
class TFormular;
class TKunde;
class TLieferant;
class TMahnart;
class TMMAusgabeMgr;

// One output per list id at most.
using TAusgabeList = std::vector<std::unique_ptr<TAusgabe>>;
TAusgabe* GetItemByListenID(const TAusgabeList& list, int16_t listenId);

// The medium's name as the mailing shows it: "Drucker", "Fax", "E-Mail", "PDF" or "Datei".
QString DruckmediumText(TDruckmedium art, TDruckdateiformat format);

class TListenIDList {
public:
    void Add(int16_t id)
    {
        if (!fIds.contains(id))
            fIds.append(id);
    }
    bool Has(int16_t id) const { return fIds.contains(id); }
    void Clear() { fIds.clear(); }

private:
    QList<int16_t> fIds;
};

// Records read by id once and kept; id 0 and a record that is not found give none.
template <class R>
class TRecordIdCache {
public:
    R* GetData(int32_t id);
    bool Exists(int32_t id) const { return fItems.contains(id); }
    void SetData(int32_t id, std::unique_ptr<R> rec) { fItems[id] = std::shared_ptr<R>(std::move(rec)); }
    void Remove(int32_t id) { fItems.remove(id); }
    void Clear() { fItems.clear(); }
    QList<int32_t> Ids() const { return fItems.keys(); }

private:
    QHash<int32_t, std::shared_ptr<R>> fItems;
};

// A node of the output tree over its output definition: the root holds one node per
// mass-message list, each list node one per output medium.
class TMMAusgabe {
public:
    explicit TMMAusgabe(TMMAusgabe* parent = nullptr);
    ~TMMAusgabe();

    TAusgabe* Rec() const { return fRec.get(); }
    TMMAusgabe* Parent() const { return fParent; }
    const std::vector<std::unique_ptr<TMMAusgabe>>& Nachfolger() const { return fNachfolger; }
    TMMAusgabe* NachfolgerFuerListe(int16_t listenId) const;
    TMMAusgabe* NachfolgerFuerMedium(int32_t ausgabemediumId) const;

    // Loads the children from the table, making those it lacks in memory.
    void LoadOrCreateNachfolger();
    // A fresh node with an empty form formula.
    void New();
    // After its output was read: a formula stored as garbage (a leading NUL) is cleared.
    void AfterLoad();

private:
    TMMAusgabe* fParent = nullptr;
    std::unique_ptr<TAusgabe> fRec;
    std::vector<std::unique_ptr<TMMAusgabe>> fNachfolger;
};

// The orders of the addressees in the settings window, each by a sort text of the entry.
enum TMMAusgabeCompareOption {
    mmaNummer, mmaMachtcode, mmaName, mmaFaxNummer, mmaEmailAdresse, mmaDruckmedium, mmaAusgabemedium, mmaFormular,
    mmaMitBriefkopf, mmaMitNichtGemahnte, mmaMitZahlschein, mmaMitBelegArchiv, mmaMitBrieffuss, mmaPDFVerschluesseln
};
inline constexpr int kMMAusgabeCompareOptionen = mmaPDFVerschluesseln + 1;

// One addressee: an address, or a contact person of an address, with its own outputs. A contact
// person's entry shares the address, customer and vendor of its address's entry.
class TMMAusgabeEmpfaenger {
public:
    explicit TMMAusgabeEmpfaenger(TMMAusgabeMgr* mgr);
    ~TMMAusgabeEmpfaenger();

    TAdresse* Adresse() const;
    TAnsprechpartner* Ansprechpartner() const { return fAnsprechpartner.get(); }
    TKunde* Kunde() const;
    TLieferant* Lieferant() const;
    TMMAusgabeEmpfaenger* AdresseEmpfaenger() const { return fAdresseEmpfaenger; }
    const QList<int32_t>& AnsprechpartnerEmpfaenger() const { return fAnsprechpartnerEmpfaenger; }
    const TAusgabeList& Ausgaben() const { return fAusgaben; }

    // The own output of the list, or none.
    TAusgabe* GetAusgabe(int16_t listenId) const;
    // The output that applies for the list (owned by the entry or the manager).
    TAusgabe* GetResultAusgabe(int16_t listenId, bool configMode, TDruckmedium bevorzugt);
    void ChangeAusgabeTo(int16_t listenId, TAusgabemedium* medium);
    void ChangeFormularTo(int16_t listenId, TFormular* formular);
    void ChangeAnsprechpartnerAktivTo(int16_t listenId, bool aktiv);
    bool HasAusgabe(int16_t listenId) const;
    bool AnprechpartnerEinerIstAktiv(int16_t listenId) const;

    QString EMail() const;
    QString Fax() const;
    TDruckmedium GetBevorzugtesDruckmedium() const;
    bool HasValidEmail() const { return isValidEmail(EMail()); }
    bool HasValidFax() const { return isValidFax(Fax()); }
    QString Disp_Nummer() const;
    bool HasChanged() const { return fHasChanged; }
    // An own output edited in place (the settings window's details) is written at the next save.
    void AusgabeGeaendert() { geaendert(); }
    // The entry's sort text of that order, from the output that applies for the manager's
    // display list; computed again after a change or for another list.
    QString SortString(TMMAusgabeCompareOption art);

    // Writes the own outputs when they changed, in one transaction.
    void Save();
    void ReLoadFromDB(bool resetAusgabemedium);

    static bool isValidEmail(const QString& text);
    static bool isValidFax(const QString& text);

private:
    friend class TMMAusgabeMgr;
    friend class TMMAusgabeEmpfaengerList;
    TAusgabe* eigeneAusgabe(int16_t listenId);
    void geaendert()
    {
        fHasChanged = true;
        FSortStringsCached = -1;
    }
    void ausgabenLesen();
    std::array<QString, kMMAusgabeCompareOptionen> FSortString;
    // The list the sort texts were made for; -1: none yet, or stale.
    int16_t FSortStringsCached = -1;

    TMMAusgabeMgr* fMgr;
    std::unique_ptr<TAdresse> fAdresse;
    TMMAusgabeEmpfaenger* fAdresseEmpfaenger = nullptr;
    std::unique_ptr<TAnsprechpartner> fAnsprechpartner;
    QList<int32_t> fAnsprechpartnerEmpfaenger;
    TAusgabeList fAusgaben;
    bool fHasChanged = false;
    std::unique_ptr<TKunde> fKunde;
    std::unique_ptr<TLieferant> fLieferant;
    TAusgabeList fResultAusgaben;
};

// Owns its entries, keyed by "address id" or "address id,contact-person id".
class TMMAusgabeEmpfaengerList {
public:
    TMMAusgabeEmpfaenger* GetItemByID(int32_t adresseId, int32_t ansprechpartnerId) const;
    // A contact-person entry needs the entry of its address first.
    void Add(std::unique_ptr<TMMAusgabeEmpfaenger> e);
    int Count() const { return int(fItems.size()); }
    TMMAusgabeEmpfaenger* Item(int i) const { return fItems[size_t(i)].get(); }
    void Clear();

private:
    static QString schluessel(int32_t adresseId, int32_t ansprechpartnerId);
    std::vector<std::unique_ptr<TMMAusgabeEmpfaenger>> fItems;
    QHash<QString, TMMAusgabeEmpfaenger*> fIndex;
};

class TMMAusgabeMgr {
public:
    TMMAusgabeMgr();
    ~TMMAusgabeMgr();
    TMMAusgabeMgr(const TMMAusgabeMgr&) = delete;
    TMMAusgabeMgr& operator=(const TMMAusgabeMgr&) = delete;

    TMMAusgabe* Root() { return &fRoot; }
    TMMAusgabeEmpfaengerList& Empfaenger() { return fEmpfaenger; }
    // Loads the tree or completes it (media added since).
    void LoadTree();

    TAusgabe* GetDefaultAusgabe(int16_t listenId, TDruckmedium druckmedium);
    // The medium node's output the resolution takes without the proposal rule; none when the list
    // has no medium node.
    TAusgabe* GetL2Ausgabe(int16_t listenId, TDruckmedium druckmedium);
    // The medium node for the preferred medium; none when no node qualifies.
    TMMAusgabe* MediumKnoten(int16_t listenId, TDruckmedium bevorzugt, bool vorschlagRegel);
    void ClearDefaultAusgabeCache();

    // With an address id: its entry; with 0: every addressee of the client.
    void LoadEmpfaenger(int32_t adresseId = 0);
    TMMAusgabeEmpfaenger* LoadOneEmpfaenger(int32_t adresseId, int32_t ansprechpartnerId, bool resetAusgabemedium);
    void SaveEmpfaenger();
    // Names an output after its list, medium and address and takes medium kind and file format
    // from its medium node.
    void UpdateAusgabe(TAusgabe& ausgabe);
    void ReCacheDruckFormulare();

    TRecordIdCache<TAusgabemedium>& AusgabemediumCache() { return fAusgabemediumCache; }
    TRecordIdCache<TFormular>& FormularCache() { return fFormularCache; }
    // The customers' dunning types by id.
    TRecordIdCache<TMahnart>& ZahlgruppeCache() { return fZahlgruppeCache; }

    bool DisplayOption_KundenAnzeigen = true;
    // The list the sort texts are made for, and the order the settings window asks for.
    int16_t DisplayOption_ListenID = 0;
    TMMAusgabeCompareOption DisplayOption_Sort = mmaNummer;
    // The two entries in that order (below 0: a first); equal media by their code next, any tie
    // by the number.
    int Compare(TMMAusgabeEmpfaenger& a, TMMAusgabeEmpfaenger& b);

    // The lists that address customers (the others address vendors); filled at program start.
    static TListenIDList& KundenListenIDs();

private:
    TMMAusgabe fRoot;
    TMMAusgabeEmpfaengerList fEmpfaenger;
    std::array<TAusgabeList, 4> fDefaultAusgaben;
    TRecordIdCache<TAusgabemedium> fAusgabemediumCache;
    TRecordIdCache<TFormular> fFormularCache;
    TRecordIdCache<TMahnart> fZahlgruppeCache;
};
