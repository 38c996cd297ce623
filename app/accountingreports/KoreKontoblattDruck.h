#pragma once
// The cost-account sheets (lists 89 cost centres, 90 cost units, 91 cost types): the cost
// movements of a code range, one block per code, or one line per code and month, and the archived
// documents of the movements' journal entries with their pages while the document archive is on.

#include "base/utils/Rtl.h"
#include "base/values/TypInfo.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class IGenericBeleg;
class IPipelineFactory;
class QImage;
class TFilter;
class TKoreBewegung;

namespace Auswertung {

inline constexpr uint16_t kKostenstellenkontoblatt = 89, kKostentraegerkontoblatt = 90, kKostenartenkontoblatt = 91;

// One line per code and month: the sums of the month's movements.
struct TIntKoreBewegung {
    int32_t ID = 0;
    int Monat = 0, Jahr = 0;
    QString Code;
    Currency Betrag_1, Betrag_2;
};

class TKoreKontoblattCustomPrintOptions : public TObject {
public:
    TKoreKontoblattCustomPrintOptions();
    ~TKoreKontoblattCustomPrintOptions() override;

    QString VonKst, BisKst, VonKtr, BisKtr, VonKoart, BisKoart, VonProfit, BisProfit;
    // The empty date leaves the range open at that end.
    TDateTime VonDatum, BisDatum;
    bool MonatsSummen = false;
    QString Profitcenter_Bezeichnungen, Profitcenter_VonBis;
    QString Profitcenter_DruckInfo() const;
    QString Profitcenter_DruckInfoShort() const;
    // Set from the list id when the manager is made.
    bool istKst = false, istKtr = false, istKoart = false;
    bool BelegArchivBelegeDrucken = false, BelegArchivBuchungskopfDrucken = false, BelegArchivVertraulicheDrucken = false,
         BelegArchivExterneUIDStattBelegnummerDrucken = false, BelegArchivKontoblattNichtDrucken = false,
         BelegArchivPDFMitLinks = false;
    // Set at creation: the document archive is on.
    bool BelegArchivAktiv = false;
    bool DebugOutput = false;
    // Movements it rejects are dropped (not owned).
    TFilter* Filter = nullptr;

    // Sets the kind from the list id, builds the profit-centre names and loads the movements.
    void Vorbereiten(uint16_t listenId);
    // The loaded movements, by code of the sheet's kind in code order.
    const std::vector<TKoreBewegung*>& Bewegungen() const { return fAlle; }
    const std::vector<TKoreBewegung*>& KoreList(const QString& code) const;
    // Built once.
    const std::vector<TIntKoreBewegung>& MonatsSummenListe();

    // The "from" and "to" bounds of a code range in the loading form.
    static QString VonF(const QString& code);
    static QString BisF(const QString& code);

private:
    QString code(const TKoreBewegung& b) const;
    void laden();
    std::vector<std::unique_ptr<TKoreBewegung>> fBesitz;
    std::vector<TKoreBewegung*> fAlle;
    std::map<QString, std::vector<TKoreBewegung*>> fNachCode;
    std::vector<TIntKoreBewegung> fMonate;
    bool fMonateGebaut = false;
    QString fProfitIDs;
};

// The fields of a cost movement as the cost-account sheets and the cost journal print them, and
// one field's value (code: the code the sheet is grouped by).
const QStringList& KoreBewegungFelder();
QVariant KoreBewegungFeld(TKoreBewegung& b, const QString& code, const QString& feld);

// The printed lines of a booking text: one, one more per line feed and per 30 characters.
int KoreKontoblattTextZeilen(const QString& text);
// The height of a movement line and the extra height of the next one.
void KoreKontoblattZeilenHoehe(const QString* text, const QString* naechster, float& hoehe, float& extra);

// One archived document of a movement and one page of a document.
struct TKoreBewegungBelegArchivData {
    int32_t BewegungID = 0;
    QString BelegID;
    int Seiten = 0;
};
struct TArchivBelegSeiten {
    QString BelegID;
    int Seite = 0, Seiten = 0;
    const QImage* Picture = nullptr;
};

// The archive's documents as the print reads them: by movement (cached by movement id), and the
// pages of a document.
class TBelegarchivBerechnen {
public:
    // The archive's document of an external UID; none when it has none.
    using TBelegQuelle = std::function<IGenericBeleg*(const QString& externeUID)>;
    TBelegQuelle Quelle;
    std::function<void()> CacheLeeren;

    const std::vector<TKoreBewegungBelegArchivData*>& PipeNeedsDataBA(const TKoreBewegung& bewegung, bool debug = false);
    const std::vector<TArchivBelegSeiten>& PipeNeedsDataBAS(const TKoreBewegungBelegArchivData& beleg);
    void ClearAllCache();
    int Nachschlagen = 0;

private:
    std::vector<TKoreBewegungBelegArchivData*> fAktuell;
    std::vector<TArchivBelegSeiten> fSeiten;
    std::map<QString, std::vector<std::unique_ptr<TKoreBewegungBelegArchivData>>> fCache;
};

// The process-wide provider; the program's start gives it the archive's functions.
TBelegarchivBerechnen& BelegarchivBerechnen();

std::shared_ptr<IPipelineFactory> KoreKontoblattFabrik();

} // namespace Auswertung
