#pragma once
// The open-item lists of the evaluations window (G/L accounts 14 and 15, customers 50, vendors
// 51): the manager "OPListe" whose pipelines give the accounts of the range ("Base"), each
// account's items ("OP_Header", at a key date when one is given), each item's movements
// ("OP_Bewegungen") and instalments ("Rate"), the list's settings ("Statisch"), and the same
// items as one flat table ("Posten") for the forms that print them so.

#include <QtCore/QChar>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class IPipelineFactory;
class QObject;
class TKonto;
class TOPBewegung;
class TObject;
class TOPHeader;
class TValueFilter;
class TUniversalFilter;
class TPipelineMgr;
class TRecord;

// The options of an open-item list, filled by the page, and what one print learnt about its
// accounts and items.
struct TOPListeStaticData {
    int16_t ListenId = 50;
    // Empty ends are open; compared with the account number, or the matchcode.
    QString fVonKtoNr, fBisKtoNr;
    bool KontoNachMatchcode = false;
    // The account order: 1 by number, 2 by matchcode.
    int IndexNo = 1;
    // "OP am:": the items as they stood at the key date.
    bool fAlleOP = false;
    QDate fOPAm;
    bool fAuchBezahlteOP = false;
    QDate BezahlteOPAb;     // with paid items: only those paid from this date (their last movement)
    QDate RechnungsdatumBis; // items dated up to this date
    bool fOPNachNummerSortiert = false;
    // The items' movements as stored instead of as the item's computation lists them (a form
    // flag of the page).
    bool EchteBewegungen = false;
    // Only the items with (without) down-payment or cash-basis VAT amounts (form flags).
    bool NurMitAkontoUst = false, NurOhneAkontoUst = false, NurMitVereinnahmtUst = false, NurOhneVereinnahmtUst = false;
    // A representative (by id, 0: none): only the items that name it first or second.
    int32_t VertreterFilter = 0;
    // Amounts in the second currency; offsetting and dunning information shown: read by the forms.
    bool inEuro = false;
    bool MitGegenverrechnung = false;
    bool MitMahnInfo = false;
    // For the forms: a document archive (the plug-in or the file archive) is active, taken when
    // the list data are made; the dunning list's project order and mailing as the page left them.
    bool BelegArchivAktiv = false;
    // In-house documents and a PDF with links to the documents, as the archive panel left them.
    bool BelegArchivVertraulicheDrucken = false, BelegArchivPDFMitLinks = false;
    bool OPNachProjekten = false, AutomVerteterEMail = false;
    // Each item read computes its tax rows too, so that the cash-basis test sees what the items
    // account for.
    bool MitSteuerdaten = false;
    // The user's stored filters of the accounts and of the items; none passes every one. Each
    // goes over to its combined filter when that is first asked for.
    std::unique_ptr<TValueFilter> ValueFilter, ValueFilterOP;

    TOPListeStaticData();
    ~TOPListeStaticData();
    TOPListeStaticData(const TOPListeStaticData&) = delete;
    TOPListeStaticData& operator=(const TOPListeStaticData&) = delete;

    // The combined filters of the accounts, the items and the movements, made on first use with
    // the user's filter (accounts, items) and the list's own test as hook; the list data owns them.
    TUniversalFilter* UniversalFilter();
    TUniversalFilter* UniversalFilterOP();
    TUniversalFilter* UniversalFilterOPBew();
    // At a key date: the item filter's condition "OP_Datum" from the lowest to the highest date
    // of the account's candidates (the user's own conditions stay).
    void OPDatumBereich(const QDate& low, const QDate& high);

    // Whether the account is in the range (by number or matchcode).
    bool KontoBereichFilter(TKonto& k) const;
    // The account test of the account pipeline; accounts found once are not tested again.
    bool KopfFilter(TKonto& k);
    // The same tests as hooks of the combined filters: on a customer, vendor, G/L account or
    // account record, on an item, on a movement.
    void KontoBereichFilter(TObject* sender, TObject* instance, bool& displayIf);
    void KopfFilter(TObject* sender, TObject* instance, bool& displayIf);
    void OPFilter(TObject* sender, TObject* instance, bool& displayIf);
    void OPBewFilter(TObject* sender, TObject* instance, bool& displayIf);
    // The item test of the items' pipeline.
    bool OPFilter(TOPHeader& h);
    // The movement test of the movements' pipeline.
    bool OPBewFilter(TOPBewegung* b) const;
    // At a key date: the account's candidate items (still open then and begun by then), kept
    // for the last two accounts; their lowest and highest item date (both invalid: none).
    void UpdatePreFiltered(int32_t kontoID, QDate& low, QDate& high);
    // Whether an item of the account is left out by the candidates of the key date.
    bool DurchPreFilterAusgeschlossen(int32_t kontoID, int32_t opID) const;

    // Accounts and items accepted (1) and rejected (2) so far.
    std::set<int32_t> kontoFilterCache1, kontoFilterCache2, ophFilterCache1, ophFilterCache2;
    struct TPreFilter {
        int32_t KontoID = -1;
        std::set<int32_t> ids;
        QDate low, high;
    };
    TPreFilter ophPreFilter1, ophPreFilter2;

private:
    std::unique_ptr<TUniversalFilter> fUniversalFilter, fUniversalFilterOP, fUniversalFilterOPBew;
    // The entries of the item filter's value filter that are the user's.
    int fNutzerEintraegeOP = 0;
};

namespace Auswertung {

inline bool IstOPListe(int16_t listenId) { return listenId == 14 || listenId == 15 || listenId == 50 || listenId == 51; }

// The kind of account a list lists: 'S' G/L accounts, 'K' customers, 'L' vendors.
QChar OPListeArt(int16_t listenId);

// The open-item list being printed; none outside a print.
TOPListeStaticData*& AktOPListe();

// The items of an account as the items' pipeline gives them. After the key date's candidates
// (none: no item is read), by date or number, open ones or all.
class TMkRelPipelineOP {
public:
    explicit TMkRelPipelineOP(TOPListeStaticData* staticData) : staticData(staticData) {}
    // Moves to the account: its items are read; none for a rejected account. When masters without
    // items are skipped, an account without items is rejected for the next passes. The caller
    // keeps the rows.
    std::vector<QVariantList> DoGotoFirstRecord(int32_t kontoID, bool ohneSatzUeberspringen);
    static QStringList Felder();

    TOPListeStaticData* staticData;
};

// A new manager "OPListe" for the list kind ('S', 'K', 'L') or for the run lists, bound to the
// current list data; the caller owns it.
std::unique_ptr<TPipelineMgr> OPListePipelineMgrErstellen(QChar art, bool zvListe, QObject* owner);

std::shared_ptr<IPipelineFactory> OPListeFabrik();

} // namespace Auswertung
