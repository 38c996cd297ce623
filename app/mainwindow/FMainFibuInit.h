#pragma once
// What the accounting main window checks when a client was opened: whether the client is new,
// and whether a takeover from a cash-basis client or from the outside program "SWS" waits for it
// in the standard import folder.

#include <QtCore/QString>

#include <functional>

class TBaseFirma;
class TfmMainFibu;

namespace FMainFibuInit {

// The company record (ID 0); false when the client has none.
bool FirmaLesen(TBaseFirma& f);

enum TUebernahme : int { ueKeine = 0, ueEinAus = 1, ueSWS = 2 };

// A client is new while its company record (ID 0) or every fiscal year is missing.
bool MandantIstNeu();

// The takeover folder of client mandant below importOrdner: "EAMandant/<n>/" first, then the
// numerically largest sub-folder of "SWSMandant/<nnnnnn>/"; ordner receives it.
TUebernahme UebernahmeOrdnerSuchen(const QString& importOrdner, int mandant, QString& ordner);

// The standard data's separators (decimal comma, thousands point) while it lives; the separators
// found come back afterwards, also after an error, and settings that followed the user's locale
// follow it again.
class TImportTrenner {
public:
    TImportTrenner();
    ~TImportTrenner();
    TImportTrenner(const TImportTrenner&) = delete;
    TImportTrenner& operator=(const TImportTrenner&) = delete;

private:
    bool m_fest;
    QChar m_dezimal;
    QChar m_tausender;
};

// A client without the date from which a VAT field's whole negative total goes to field 090 gets
// 1 January 2021, in its own transaction; a date already set stays.
void UVAGesamtsummeAufKZ90abInitialisieren();

// Every contact person of an address gets its address's nation and a contact kind when it has
// none: the kind with ID 1 when the client has kinds, else the kind "AP" made for it.
void KontakteInitialisieren();

// The demonstration client's document types get their invoicing kind: "AR2", "AR", "GU" and "FAK"
// invoice, "AN" offer; a payment-settlement type keeps its own. Each type in its own transaction.
void DemoBelegartenFakturierung();

// What a new client's set-up needs of later parts; the program's start fills them. Unset, the
// set-up says that the step is not available yet.
struct TMandantInitHooks {
    // The standard-data browse of a new client, shown unless ohneDialog, and the run of what it
    // lists: -1 nothing listed, 0 cancelled by the user, 1 run. dos: a client taken over from the
    // older DOS program (its own master data follow; the browse cannot be cancelled).
    std::function<int(bool ohneDialog, bool dos)> StandardDatenBrowse;
    // Imports every file of folder with that extension (without point) through the configured
    // import; answers how many lines were rejected (they stay in the files' ".ERR").
    std::function<int(const QString& ordner, const QString& endung)> StandardTabellenImportieren;
    // The payment assignment's settlement document type and account, when missing.
    std::function<void()> FirmenstammOPZ;
    // The standard report structures (basis, P&L, balance sheet) a new client lacks.
    std::function<void()> StandardGliederungen;
    // The delivered export definitions of extended structures ("FBStdZGE") of the standard import
    // folder, as the client update imports them.
    std::function<void()> StandardGliederungsExporte;
    // The logged-in user's profiles and filters go, and what the main window holds of them (the
    // demonstration client's set-up starts him afresh).
    std::function<void()> BenutzerEinstellungenLoeschen;
    // The cash-basis takeover of a new client whose company keeps cash-basis books: from its
    // folder "EAMandant/<n>/" when there is one (ordner), else the set-up of a new client.
    std::function<void(TfmMainFibu* main, const QString& ordner)> EinAusUebernahme;
    // Tells in the protocol that a step of a later part is not available yet.
    std::function<void(const QString& was)> NichtVerfuegbar;
};
TMandantInitHooks& MandantInitHooks();

// The standard tables of a new client from the standard import folder's "FBStdTBL": the common
// ones, or with nation those of its sub-folder of that nation's code (its chart of accounts, VAT
// and the company's accounts). A folder that is not there has nothing to import; rejected lines
// are told to the user.
void StandardTabellenImportieren(const QString& importOrdner, const QString& nation = QString());

// Runs a step with the given folder as the current one; the previous folder comes back also when
// the step fails.
void ImOrdnerAusfuehren(const QString& ordner, const std::function<void()>& schritt);

// The standard data of a new client just opened: the delivered definitions, the standard-data
// browse (ohneDialog, dos as the hook takes them), the standard tables of the standard import
// folder and the contacts. False when the user cancelled the browse (the client stays unused).
bool NeuerMandantStandarddaten(const QString& systemOrdner, bool ohneDialog, bool dos);
// The standard tables of the nation the company record names (chart of accounts, taxes, the
// company's accounts), then the client's copy of its company record read again.
void NationsTabellenImportieren();

} // namespace FMainFibuInit
