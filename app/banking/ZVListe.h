#pragma once
// The payment list (58), the collection list (35) and the dunning list (59) of runs: the runs of
// the list with their lines in sorted order and each line's open items by due date, handed to
// the client's form of the list through the pipelines "Zahlungsverkehr", "ZahlungsverkehrZeile",
// "ZahlungsZeileDetail" and "Statisch" while the list data are current; the archive documents of
// each line's open items through "ZahlungsverkehrZeile_BA", "ArchivBelege" and "ArchivBelegSeiten".

#include "report/ReportPipeline.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class IGenericBeleg;
class QObject;
class TObject;
class TPipelineMgr;
class TUniversalFilter;
class TValueFilter;
class TZahlungsverkehrZeile;
class TZahlungsZeileDetail;

namespace ZVListe {

inline constexpr int16_t kEinziehungsvorschlagsliste = 35;
inline constexpr int16_t kZahlungsvorschlagsliste = 58;
inline constexpr int16_t kMahnvorschlagsliste = 59;

inline bool IstLaufListe(int listenId)
{
    return listenId == kEinziehungsvorschlagsliste || listenId == kZahlungsvorschlagsliste || listenId == kMahnvorschlagsliste;
}

// An archive document of a run line: the open item's detail row it was found by, its archive id
// and its page count (0 when the archive does not know it).
struct TZVZDetailBelegArchivData {
    QVariantList ZVZDetail;
    QString BelegID;
    int Seiten = 0;
};

// One page of an archive document; the picture as the archive delivers it, in PNG.
struct TArchivBelegSeiten {
    int Seite = 0, Seiten = 0;
    QString BelegID;
    QByteArray Picture;
};

// What the archive was asked about one run line, kept for the whole print.
struct TOneZVZCache {
    std::set<QString> FBAUsedBarcodes;
    bool Geladen = false;
    std::vector<TZVZDetailBelegArchivData> FArchivDataListe;
};

// The settings of one print of a run list. The runs are named by id and read when the list
// prints; the lines of accounts outside the range are left out.
struct TListenDaten {
    int16_t ListenID = kZahlungsvorschlagsliste;
    std::vector<int32_t> ZVListe;
    QString VonKtoNr, BisKtoNr;
    // The user's stored filter of the run lines ("Filter &verwenden"); none: every line in range.
    // It goes over to the lines' combined filter when that is first asked for.
    std::unique_ptr<TValueFilter> ZeilenFilter;
    bool OPNachProjekten = false;
    // Amounts in the second currency (read by the forms).
    bool inEuro = false;
    // A representative (by id, 0: none): the dunning list shows only the items that name it first
    // or second; in the mailing to the representatives instead only the lines of its customers,
    // and without one the lines of customers that have no representative.
    int32_t VertreterFilter = 0;
    bool AutomVerteterEMail = false;
    // Set by the representatives' list: a line's customer has no first representative.
    bool MahnungOhneVertreter = false;
    std::vector<int32_t> Vertreter;
    bool VertreterGelesen = false;
    // The first representative of each line's customer by line id, read once per print and
    // reused by every pass of the mailing.
    mutable std::map<int32_t, int32_t> ZeilenVertreter;
    // The archive documents of the lines are printed only when asked and the archive is active.
    bool BelegArchivBelegeDrucken = false;
    int AktuelleAnzahlBelege = 0;
    // For the form: an archive is active; the page's archive options as the user left them.
    bool BelegArchivAktiv = false, BelegArchivBuchungskopfDrucken = false, BelegArchivVertraulicheDrucken = false,
         BelegArchivPDFMitLinks = false;
    std::map<int32_t, TOneZVZCache> DataListListCache;
    std::vector<TArchivBelegSeiten> BASDataList;

    TListenDaten();
    ~TListenDaten();
    TListenDaten(const TListenDaten&) = delete;
    TListenDaten& operator=(const TListenDaten&) = delete;

    // The combined filters of the run lines (the user's filter and the line test) and of the
    // lines' open items (the detail test), made on first use; the list data owns them. The lists
    // read their lines and details through them.
    TUniversalFilter* UniversalFilterOP();
    TUniversalFilter* UniversalFilterZVZD();
    // The line test: the account in the range; in the mailing, a customer of the representative
    // (without one: a customer without representative).
    bool OPFilter(TZahlungsverkehrZeile& z) const;
    // The detail test: with a representative chosen outside the mailing, only the items that
    // name it first or second.
    bool ZVZDFilter(TZahlungsZeileDetail& d) const;

private:
    std::unique_ptr<TUniversalFilter> fUniversalFilterOP, fUniversalFilterZVZD;
};

// The list data being printed; none outside a print.
TListenDaten*& AktuelleDaten();

// Makes the list data current for the life of the object (the previous ones come back after).
class TDatenAktiv {
public:
    explicit TDatenAktiv(TListenDaten& daten);
    ~TDatenAktiv();
    TDatenAktiv(const TDatenAktiv&) = delete;
    TDatenAktiv& operator=(const TDatenAktiv&) = delete;

private:
    TListenDaten* fVorher;
};

// The first representatives of the customers of the runs' lines in line order, each once (only the
// chosen one when a representative is set); read once per print, and only for the mailing.
const std::vector<int32_t>& VertreterListe(TListenDaten& daten);

// The document name of the list: its kind and the first run's date; a dunning list of one
// representative adds " für " and the representative's name.
QString Dokumentname(const TListenDaten& daten, const QString& laufDatum);

// The fields of the pipelines, in the order the forms know them.
QStringList LaufFelder();
QStringList ZeilenFelder();
QStringList DetailFelder();
QStringList StatischFelder();
QStringList BelegFelder();
QStringList SeitenFelder();

// The rows the pipelines deliver from the list data: the runs; the lines of one run; the open
// items of one line.
std::vector<QVariantList> LaufZeilen(TListenDaten& daten);
std::vector<QVariantList> ZeilenDesLaufs(TListenDaten& daten, int32_t laufID);
std::vector<QVariantList> DetailsDerZeile(TListenDaten& daten, int32_t zeileID);

// The archive documents of a run line's open items (by the external id of the voucher that made
// each item), asked of the archive once per line and print; none unless the archive is active
// and the list prints its documents.
const std::vector<TZVZDetailBelegArchivData>* ArchivBelegeLaden(TListenDaten& daten, int32_t zeileID);
// The pages of one archive document; they replace the list data's page list.
const std::vector<TArchivBelegSeiten>& ArchivBelegSeitenLaden(TListenDaten& daten, const QString& belegID);

// The archive ids are preloaded in groups of this many.
inline constexpr int kVorladenGruppe = 19;

// The external id of the voucher whose account movement made the open item; empty without one.
QString EntstehungsUID(int32_t opHeaderID);
// The archive's cache loaded with the ids, one call per group.
void ArchivVorladen(const std::set<QString>& ids);
// The archive's document for an id, kept in the archive's own cache; none when it has none.
IGenericBeleg* ArchivBeleg(const QString& id);
// The pages of one archive document, in order.
std::vector<TArchivBelegSeiten> ArchivSeiten(const QString& belegID);

// Binds a pipeline to the list a source gives (none: no rows), each field read from its element.
template <class Quelle, class Wert>
void ListeBinden(TObjectPipeline& p, const QStringList& felder, Quelle quelle, Wert wert)
{
    p.Bind(felder, [quelle] {
        const auto* l = quelle();
        return l ? int(l->size()) : 0;
    },
           [quelle, wert](int rec, const QString& f) -> QVariant {
               const auto* l = quelle();
               if (!l || rec < 0 || rec >= int(l->size()))
                   return {};
               return wert((*l)[size_t(rec)], f);
           });
}

// A new manager "OPListe" with the run list's pipelines, bound to the current list data.
std::unique_ptr<TPipelineMgr> ErzeugePipelines(QObject* owner);

// The pipelines of the lists in the print chain.
void Installieren();
void Entfernen();

} // namespace ZVListe
