#pragma once
// What the accounting main window checks when a client was opened: whether the client is new,
// and whether a takeover from a cash-basis client or from the outside program "SWS" waits for it
// in the standard import folder.

#include <QtCore/QString>

#include <cstdint>
#include <functional>

class TBaseFirma;
class TfmMainShared;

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
    // lists: -1 nothing listed, 0 cancelled by the user, 1 run.
    std::function<int(bool ohneDialog)> StandardDatenBrowse;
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
    // Deletes every form profile and filter of the user, program-global and in the open client,
    // in one transaction.
    std::function<void(int32_t sbenutzerId)> BenutzerProfileLoeschen;
    // Tells in the protocol that a step of a later part is not available yet.
    std::function<void(const QString& was)> NichtVerfuegbar;
};
TMandantInitHooks& MandantInitHooks();

// The standard tables of a new client from the standard import folder's "FBStdTBL": the common
// ones, or with nation those of its sub-folder of that nation's code (its chart of accounts, VAT
// and the company's accounts). A folder that is not there has nothing to import; rejected lines
// are told to the user.
void StandardTabellenImportieren(const QString& importOrdner, const QString& nation = QString());

// The prepared installation starts without the preparing user's settings: his form profiles and
// filters go, the window states drop their inactive entries, the menu shortcuts, the auto-start
// list, the context menus and the favourites are emptied, and the favourites and panels are shown
// anew.
void BenutzerProfilZuruecksetzen(TfmMainShared& shell);

// Runs a step with the given folder as the current one; the previous folder comes back also when
// the step fails.
void ImOrdnerAusfuehren(const QString& ordner, const std::function<void()>& schritt);

} // namespace FMainFibuInit
