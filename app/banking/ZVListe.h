#pragma once
// The payment list (58) and the collection list (35) of payment and collection runs: the runs of
// the list with their lines in sorted order and each line's open items by due date, handed to
// the client's form of the list through the pipelines "Zahlungsverkehr", "ZahlungsverkehrZeile",
// "ZahlungsZeileDetail" and "Statisch" while the list data are current.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class QObject;
class TPipelineMgr;

namespace ZVListe {

inline constexpr int16_t kEinziehungsvorschlagsliste = 35;
inline constexpr int16_t kZahlungsvorschlagsliste = 58;

inline bool IstLaufListe(int listenId) { return listenId == kEinziehungsvorschlagsliste || listenId == kZahlungsvorschlagsliste; }

// The settings of one print of a run list. The runs are named by id and read when the list
// prints; the lines of accounts outside the range are left out.
struct TListenDaten {
    int16_t ListenID = kZahlungsvorschlagsliste;
    std::vector<int32_t> ZVListe;
    QString VonKtoNr, BisKtoNr;
    bool OPNachProjekten = false;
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

// The fields of the pipelines, in the order the forms know them.
QStringList LaufFelder();
QStringList ZeilenFelder();
QStringList DetailFelder();
QStringList StatischFelder();

// The rows the pipelines deliver from the list data: the runs; the lines of one run; the open
// items of one line.
std::vector<QVariantList> LaufZeilen(const TListenDaten& daten);
std::vector<QVariantList> ZeilenDesLaufs(const TListenDaten& daten, int32_t laufID);
std::vector<QVariantList> DetailsDerZeile(const TListenDaten& daten, int32_t zeileID);

// A new manager "OPListe" with the run list's pipelines, bound to the current list data.
std::unique_ptr<TPipelineMgr> ErzeugePipelines(QObject* owner);

// The pipelines of the lists in the print chain.
void Installieren();
void Entfernen();

} // namespace ZVListe
