#pragma once
// The print job of the VAT documents: the caller fills its options and runs it; one run computes
// the return, marks its months printed and rebooks the tax in one transaction, prints list 40
// through the batch print and writes the tax office's files. Usable without any window: the
// evaluations page, the batch export and the main window's batch over clients all run it.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>

class TbetragRec;
class TDruckInfo;
class TFormular;
class THausfinanzamt;
class TUVABerechnung;
class TUVADruck;

// The list ids of the VAT documents.
namespace UVAListe {
inline constexpr uint16_t kUVA = 40;
inline constexpr uint16_t kVerprobung = 41;
inline constexpr uint16_t kZM = 53;
inline constexpr uint16_t kKammerumlage = 54;
inline constexpr uint16_t kZMProtokoll = 60;
inline constexpr uint16_t kFONZMXML = 95;
inline constexpr uint16_t kFONXML = 96;
} // namespace UVAListe

class TUVADruck {
public:
    // The document (a list id of UVAListe).
    int32_t InternalMode = UVAListe::kUVA;
    // First day of the first month, last day of the last month.
    TDateTime von, bis;
    // The nation code of the own tax office.
    QString Hausfinanzamt;
    bool DruckeEuro = false;
    bool NurUmNachbuchungen = false;
    bool PassTwo = false;
    // The form: its record ID for a single print, its code for a batch print.
    int32_t ListenCode = 0;
    bool StapelDruck = false;
    bool Vorschau = false;
    bool Jahreserklaerung = false;
    bool Probedruck = false;
    bool UMBuchen = false;
    // Document type (its matchcode) and number of the rebooking.
    QString Belegart, BelegNummer;
    bool Monatssumme = true;
    bool UmbDrucken = false;
    int32_t NurDieseMwstArt = 0;
    int32_t NurDiesesUVADetail = 0;
    QString NurDiesesUVAKonto;
    int32_t MandantVon = 0, MandantBis = 0;
    bool ZMRueckziehung = false;
    bool doXML = false;
    bool NeueVerprobung = false;
    bool KammerumlageBenutzerBisDatum = false;
    // Print into this file instead of the printer.
    QString DateiName;
    bool BelegArchivPDFMitLinks = false;
    bool BelegArchivExterneUIDStattBelegnummerDrucken = false;
    bool BelegArchivVertraulicheDrucken = false;
    bool DebugOutput = false;
    bool InEURDrucken = false;
    bool UIDBatchCheck = false;
    // Set by the run once its list has been output (not when the print dialog was cancelled).
    bool Gedruckt = false;

    // The EU sales lists go to DruckenZM, everything else to DruckenUVA; an unprocessed journal
    // is processed up to bis once and the return run again.
    void Drucken();
    // The VAT return run; nurUmbuchen books without printing unless trotzdemDrucken.
    void DruckenUVA(bool nurUmbuchen, bool trotzdemDrucken);
    void DruckenZM();
    // Rebooks (with mitDruck also prints) every period from the month of umbvon to that of umbbis.
    void AlleUmbuchen(TDateTime umbvon, TDateTime umbbis, bool mitDruck);
    void CheckDatumInKalenderjahr() const;

private:
    void druckBeginn();
    // The form of the run (by code in a batch, else the record chosen; none: the list's standard).
    std::unique_ptr<TFormular> druckFormular() const;
    // The print goes to DateiName when one is set.
    void druckZiel(TDruckInfo& di, const QString& dokument) const;
    void druckEnde();
    bool fLaeuft = false;
};

// The computation being printed, for the VAT list's pipelines; none outside a run.
TUVABerechnung*& ListenUVABerechnung();

// What became of the self-assessment dialog: confirmed, cancelled, or not shown because the
// office has no period record in the months of the return.
enum class TSelbstbemAntwort { Ok, Abbruch, OhneZeitraum };

// What the print run asks of other subsystems; unset, each answers "not available yet".
struct TUVADruckHooks {
    // The main window's journal processing up to the date, asked by the job that needs it.
    std::function<void(const TUVADruck& job, TDateTime bis)> Verarbeiten;
    // The self-assessment dialog for the months of the return.
    std::function<TSelbstbemAntwort(THausfinanzamt& hf, int32_t vonMonat, int32_t bisMonat, const TbetragRec* kammerumlage,
                       TUVABerechnung& b)>
        Selbstbemessung;
    // The rebooking journal: the vouchers processed at the moment verarbeitet, dated from von on.
    std::function<void(TDateTime von, TDateTime verarbeitet, bool bildschirm)> Umbuchungsjournal;
    // The reconciliation window on the computation, shown modally.
    std::function<void(TUVABerechnung& b)> Verprobung;
    // The data take-over runs returns without the order check of the periods.
    bool Datenuebernahme = false;
};
TUVADruckHooks& UVADruckHooks();

// The pipeline factory of list 40 and the names of the VAT print; once per process.
void UVADruckInstallieren();
void UVADruckEntfernen();
