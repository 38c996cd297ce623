#pragma once
// The journal search: finds booking transactions (journal headers) by any combination of
// criteria, keeps each header once and sorts the result by document date, type and number.

#include "datamodel/layouts/DMandantBase.h"
#include "base/records/SSTypes.h"
#include "base/utils/Rtl.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TJournalHeader;
class TJournalZeile;
class TRecord;

enum TBelegnummerNumerisch { bnNumerisch = 0, bnAlfa = 1, bnStamm = 2 };

// A loaded saved value filter: tells whether a record passes.
using TJournalSucheFilter = std::function<bool(TRecord&)>;

// The saved value filters of the logged-in user (the outside filter library). Without a source
// no filter is available and none can be loaded.
struct TJournalSucheFilterQuelle {
    // Null when no filter of that name is saved (or it holds no condition).
    std::function<TJournalSucheFilter(const QString& name)> Laden;
    std::function<bool(const QString& name)> Vorhanden;
    std::function<void(const QString& name)> Loeschen;
    // Saves a filter of (field, from, to) conditions under the name.
    std::function<void(const QString& name, const QList<std::array<QString, 3>>& bedingungen)> Speichern;
    // Lets the user edit the filters of the indexes (1..7) in the filter editor, all stored
    // together; true when stored, false when cancelled.
    std::function<bool(const QList<int>& indizes)> Bearbeiten;
};
TJournalSucheFilterQuelle& JournalSucheFilterQuelle();

class TJournalList;

class TJournalListItem {
public:
    explicit TJournalListItem(TJournalList* list) : fJournalList(list) { }
    // The list's shared header, positioned on this item's id; do not keep it across calls.
    TJournalHeader* Journal_Header();
    void SJournal_Header(TJournalHeader* jh);
    int32_t JournalHeaderID() const { return fJournalHeaderID; }

    QString SortierString;

private:
    int32_t fJournalHeaderID = 0;
    TJournalList* fJournalList;
};

class TJournalList {
public:
    static constexpr int FilterAnzahl = 7;
    static QString FilterName(int index);
    // The filter's caption in the filter editor.
    static QString FilterCaption(int index);

    TJournalList();
    ~TJournalList();
    TJournalList(const TJournalList&) = delete;
    TJournalList& operator=(const TJournalList&) = delete;

    // Examines one header; with noCheck only duplicates are kept out.
    void AddJournalHeader(TJournalHeader& JH, bool noCheck);
    void ErstelleListe();
    void Clear();

    bool UseFilter(int index) const;
    void SUseFilter(int index, bool use);
    bool FilterAvailable(int index) const;
    void FilterLoeschen();
    // Open the filter editor on one saved filter or on all seven; true when stored.
    bool EditOneFilter(int no);
    bool EditFilter();
    void CreateStdFilter();
    // Whether an item is shown while printing: with internal automatic-evidence lines left out
    // (glbKeineEAInternenKB), only headers with at least one other line.
    bool EAInternFilter(TJournalListItem& item);

    const std::vector<std::unique_ptr<TJournalListItem>>& JournalList() const { return fJournalList; }
    // A document number as compared and sorted when numbers count as numbers.
    static QString BelegnummerGepolstert(const QString& nummer);
    bool NummerNumerisch(int32_t belegartID);

    // Criteria.
    QString fKontoVon, fKontoBis;
    TDateTime fBelegdatumVon = NullDateTime, fBelegdatumBis = NullDateTime;
    QString fBelegnummerVon, fBelegnummerBis;
    QString fExterneUIDVon, fExterneUIDBis;
    TBelegnummerNumerisch fBelegnummerNumerisch = bnStamm;
    std::unique_ptr<TBaseBelegart> fBelegartVon, fBelegartBis;
    Currency fBetragVon, fBetragBis;
    bool fBetragNetto = true, fBetragMwst = false, fBetragBrutto = true, fBetragAbsolut = true;
    std::unique_ptr<TBaseMBenutzer> fBenutzer;
    bool fVerarbeitete = true, fNichtVerarbeitete = true;
    bool fKontoNummerPlatzhalter = true;
    TDateTime fOPDatumVon = NullDateTime, fOPDatumBis = NullDateTime;
    QString fOPNummerVon, fOPNummerBis;
    bool fOffeneOP = true, fBezahlteOP = false;
    bool fOPNummerPlatzhalter = true;
    std::unique_ptr<TBaseKostenstelle> fKostenstelle;
    std::unique_ptr<TBaseKostentraeger> fKostentraeger;
    std::unique_ptr<TBaseKostenart> fKostenart;
    QString fBuchungstext;
    QString FUIDNr;
    bool fNachBelegdatumSortieren = true;

    // Print options that the result window sets: open-item and cost rows printed with the
    // vouchers, links to the archived documents in a PDF.
    bool fKoreDrucken = false, fOPDrucken = false;
    bool FBelegArchivPDFMitLinks = false;
    bool Kore_Drucken() const { return fKoreDrucken; }
    bool OP_Drucken() const { return fOPDrucken; }

private:
    friend class TJournalListItem;
    void Normalisieren();
    bool BetragPasst(TJournalZeile& z);
    bool BewegungPasst(TBaseKontoBewegung* m);
    bool KriterienPassen(TJournalHeader& jh);
    bool SeitePasst(TBaseKontoBewegung* haupt, TBaseKontoBewegung* mwst);
    bool KontoPasst(TBaseKontoBewegung* m);
    bool OPKriterium() const;
    bool OPPasst(TBaseKontoBewegung& haupt);
    bool KorePasst(TBaseKontoBewegung& haupt);
    // The journal headers behind the open items of an account (0: of every account).
    void OPDurchsuchen(int32_t kontoID, const std::function<void(int32_t)>& pruefen);
    bool Passt(TJournalHeader& jh);
    QString Sortierung(TJournalHeader& jh);
    void FilterLaden();

    std::vector<std::unique_ptr<TJournalListItem>> fJournalList;
    QSet<int32_t> fJournalIDList;
    std::unique_ptr<TJournalHeader> fGlbJournalHeader;
    std::array<bool, FilterAnzahl> fUseFilter {};
    std::array<TJournalSucheFilter, FilterAnzahl> uniFilter;
    QString fBelegnummerVonCmp, fBelegnummerBisCmp;
};
