#pragma once
// The numbered one-time data corrections of a client: four families of steps, each with its
// counter in the client settings. Every client open runs the steps above the counters, each
// once, under the folder's administration lock; a step's work and its counter commit together,
// so a run that ends anywhere goes on with the same step at the next open.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class TFormular;

namespace DMandantConvert2 {

// The prefix older versions gave the booking texts of automatic memo postings (the last
// character a blank).
inline constexpr const char* AutomEvidenzPraefix = "autom. Evidenz ";

// The families by their tags, and their sizes.
enum TFamilie : int { fmEins = 0, fm2013 = 2013, fmEA = 2016, fm2019 = 2019 };
inline constexpr int GroesseEins = 136;
inline constexpr int Groesse2013 = 64;
inline constexpr int GroesseEA = 16;
inline constexpr int Groesse2019 = 41;
int Groesse(int familie);

// A step whose work this version lacks: it stops the run, its counter stays, and the client
// opens with what was done.
class EKorrekturAusstehend : public Exception {
public:
    using Exception::Exception;
};

// Work of other modules that steps and the closing part call; the composition root installs
// what exists. A step whose work is not installed raises EKorrekturAusstehend.
struct TDienste {
    // Steps by (family tag, number) built in other modules.
    std::map<std::pair<int, int>, std::function<void()>> schritte;
    // The standard import definitions of a folder, and the data import of a standard import
    // definition by its code from a file.
    std::function<void(const QString& ordner)> stdImporte;
    std::function<void(int32_t code, const QString& datei)> datenImport;
    // The standard export definitions of a folder.
    std::function<void(const QString& ordner)> stdExporte;
    // The closing part: the cash-basis structures renewed from newer standards; the standard
    // evaluations of a cash-basis client imported when its countdown reaches 0.
    std::function<void()> bwaGliederungenAktualisieren;
    std::function<void()> stdGliederungenAktualisieren;
    // The modification time of the running program file.
    std::function<TDateTime()> programmDateiDatum;
    // The sums of every payment run of a mode recomputed (in steps of anzahl lines; alle: also
    // runs already posted).
    std::function<void(int modus, int32_t anzahl, bool alle)> zahlungslaufSummen;
    // The cost month balances of every year cleared and replayed from the cost movements.
    std::function<void()> koreSaldenNeuRechnen;
    // The cost budgets of every fiscal year cleared and replayed from their budget bookings.
    std::function<void()> koreBudgetsNeuRechnen;
    // The print module's form services: the form a list proposes for a language and code (0:
    // any), none when the list has none; and the specific copy of a form into another list.
    std::function<std::unique_ptr<TFormular>(int16_t liste, int32_t sprache, int32_t code)> formularSuchen;
    std::function<std::unique_ptr<TFormular>(TFormular& quelle, int16_t zielListe)> spezFormularKopieren;
    // A stored form's expressions rewritten by one of the rules below; the caller holds the
    // transaction.
    std::function<void(TFormular& form, int regel)> formularAusdrueckeErsetzen;
    // Whether the Shift key is held now, as the user's keyboard reports it. Held at a client's
    // open it offers an administrator to record the due steps as done without running them.
    std::function<bool()> umschalttasteGehalten;
};
// The rewriting rules of stored print forms.
enum TFormularRegel : int { frArchivseiten, frFeldpfade, frRechnungstexte, frSkontotext, frGegenkonto };
TDienste& Dienste();

// The driver: alle = false runs the due steps, true every non-empty step again.
void MandantKorrekturenAusfuehren(bool alle);
// One step of a family when it is due (or with alle when it is not empty).
void KorrekturSchritt(int familie, int nr, bool alle);

// What a step's table entry holds.
enum TEintragArt { eaLeer, eaOhneWirkung, eaRoutine, eaAusstehend };
TEintragArt EintragArt(int familie, int nr);

struct TZaehler {
    int32_t eins = 0, j2013 = 0, ea = 0, j2019 = 0;
};
TZaehler Zaehler();

// The run flags of the current driver run.
bool StandardDatenAktualisiert();
bool OPKorrekturGelaufen();
// The open-item repair of the first step ran in this driver run; the third step then has nothing
// left to do.
void OPKorrekturGelaufenMelden();
bool UVAKorrekturGelaufen();

// The standard import definitions, the output media and (when its file is newer than the
// client's) the translation table. Import errors go to the protocol; the routine goes on.
void AusgabemedienUndUebersetzungImportieren();
// The refresh of the standard data that ships with the program, at most once per driver run:
// the home nations under their standard codes for the time of the imports, then the import
// definitions, the VAT-return detail lines and the delivery kinds.
void StandardDatenAktualisieren();
// The same for callers outside the driver; it honours the run's flag.
void StandardDatenNachziehen();

// Shared with the steps kept in files of their own.
// Work done while the three home nations stand under their standard codes; the client's own
// codes are back afterwards, also when the work fails.
void MitHeimatnationen(const std::function<void()>& arbeit);
// A standard data file of the standard data folder imported by its definition's code; an error
// goes to the protocol and the caller goes on.
void StandardDatenDateiImportieren(int32_t code, const QString& datei);
// The standard print forms synchronised with the client (errors passed over).
void DruckformulareSynchronisieren();
// The company keeps cash-basis books (false without a company record).
bool IstEinAusMandant();

// The version a translation file starts with: its leading digits, 99 without any.
int UebersetzungsVersion(const QString& datei);

// For tests: called after each step's work and counter, inside their transaction (a throw
// there ends the run as a crash before the commit would).
std::function<void(int familie, int nr)>& NachSchritt();

// The SEPA file name beside a domestic file of a house bank: its folder, the base name and the
// suffix of client and house bank.
QString SepaDateiname(const QString& inlandsDatei, const QString& basis, int32_t mandant, int32_t hausbankCode);

} // namespace DMandantConvert2

// Repairs of the client's data that the takeovers and set-ups call besides the numbered steps.
namespace MandantConvert {
// Every G/L account without VAT kind loses its house tax office, VAT area and VAT rate; answers
// how many accounts changed.
int VSTVersionKorrektur();
// Every VAT-id record of an address without vendor delivery kind gets the kind 1 ("Erwerb");
// answers how many records changed.
int LieferantLieferartKorrektur();
} // namespace MandantConvert
