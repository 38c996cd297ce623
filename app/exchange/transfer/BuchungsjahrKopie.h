#pragma once
// Whole booking transfer files: the documents of a date range (or one document) written with the
// document types and accounts they use, and such a file read into the open client with the links
// between its records set again once the whole file is in. An instance copies a range of fiscal
// years of the open client into a new client, keeping the record IDs.

#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TDictionary;
class TImpExporterWriteBase;
class TRecord;
class TBaseBuchungsjahr;
class TBaseKonto;
class TBaseOPBewegung;
namespace DFibuKl {
class TMandant;
}

enum TBuchungsjahrKopieBWAMode { bkBWACopyNewGUID, bkBWACopyOrigGUID, bkBWANoCopy };

class TBuchungsjahrKopie {
public:
    TBuchungsjahrKopie();
    ~TBuchungsjahrKopie();
    TBuchungsjahrKopie(const TBuchungsjahrKopie&) = delete;
    TBuchungsjahrKopie& operator=(const TBuchungsjahrKopie&) = delete;

    // The first and the last fiscal year of the range (of the open client).
    void SVonBJ(const TBaseBuchungsjahr& bj);
    void SBisBJ(const TBaseBuchungsjahr& bj);
    // The target client: its folder below the clients' base folder must not exist yet.
    void SnewMandant(const DFibuKl::TMandant& mandant);
    QString NewPath() const { return fNewPath; }
    QString OrigPath() const { return fOrigPath; }

    bool mitSachkontoGliederungen = true, mitKoreGliederungen = true, mitKostenrechnung = true, mitPersonen = true,
         mitAllenPersonen = true, mitBewegungen = true, mitNurOffeneOP = false, mitAfa = true, mitBankStamm = true,
         mitPLZStamm = true, nachherLoeschen = false;
    TBuchungsjahrKopieBWAMode mitBWA = bkBWANoCopy;
    // The quick backup of the new client, called while it is the program's current client.
    std::function<void()> OnSchnellSicher;
    // How the program closes its client and opens one in a folder (the shell's hooks); unset,
    // the client database unit is closed and opened directly.
    std::function<void()> MandantSchliessen;
    std::function<void(const QString& ordner)> MandantOeffnen;
    // The quick recomputation of all account balances of the open client (balances subsystem).
    std::function<void()> SaldenSchnellNeuBerechnen;
    // New root GUIDs for the structures, formats and evaluations of the open client (structures
    // subsystem), asked for by bkBWACopyNewGUID.
    std::function<void()> RootGUIDsNeuVergeben;

    // Customers, vendors and addresses travel whole (else only as far as the copied data refers
    // to them).
    bool AllePersonen() const;
    // The tables copied whole, from the open client's dictionary.
    QStringList KopierListe() const;
    // The archive documents whose file could not be copied (or names no place inside the
    // client's folder), after Start.
    const QStringList& NichtKopierteDateien() const { return fNichtKopierteDateien; }
    // Why the quick backup of the new client failed, after Start; empty when it succeeded or none ran.
    const QString& SchnellsicherungFehler() const { return fSchnellsicherungFehler; }

    // Builds the new client; afterwards the source client is the current one again. On an error
    // nothing of the new client stays: its folder is removed, the source client reopened and the
    // error passed on.
    void Start();

    // Copies rec into the new client keeping its ID: keyNo -1 always inserts, else only when no
    // record of the same key exists there (ersetzen overwrites that one, keeping its ID). True
    // when a record was inserted; false for none.
    bool KopiereDatensatz(TRecord* rec, int keyNo, bool ersetzen = false);
    bool ExistiertInNeuemMandant(TRecord* rec);
    // A personal account as far as the copied data refers to it (nothing for a GL account).
    void KopierePersonenkonto(TBaseKonto* konto);
    void KopierePersonenkontoID(int32_t kontoID);

    // Answers how many journal headers were written. singleID -1 writes every qualifying document
    // of von..bis into an emptied file; any other value appends only that document, whatever its
    // date. A null abErstellungsdatum sets no creation threshold.
    static int32_t ExportBuchungen(const QString& fileName, TDateTime von, TDateTime bis, TDateTime abErstellungsdatum,
                                   bool NurUmbuchungen, bool stammdaten, int32_t singleID);
    // The given documents (those that exist, each once, in the given order) into an emptied
    // file: one run, so the version record and the master data stand once before them all.
    static int32_t ExportBelege(const QString& fileName, const std::vector<int32_t>& journalHeaderIDs, bool stammdaten);
    // The version record, with stammdaten the document types and GL accounts of the documents once
    // each, then every document; answers how many documents were written.
    static int32_t KoepfeSchreiben(TImpExporterWriteBase& w, const std::vector<int32_t>& koepfe, bool stammdaten);
    // The rebookings of the current fiscal year into an emptied file.
    static int32_t ExportUmbuchungen(const QString& fileName, bool stammdaten);
    // The fixed-asset transfer file: the company record, the depreciation categories, the group
    // trees and each chain of rebooked assets from its last successor back to its first asset,
    // with their categories, values and additional investments. Answers how many chains.
    static int32_t ExportAfA(const QString& fileName);
    // The whole file or nothing: an error stores none of its records and is passed on; the
    // running flag, the transaction and the configuration are always given back.
    static void ImportBuchungen(const QString& fileName);
    // Clears the journal-header and account-movement links of fixed assets whose record no
    // longer exists; a link whose record is there stays.
    static void AFA_JouHead_Loeschen();

private:
    void pruefeZielordner() const;
    void jahreLesen();
    void tabellenKopieren();
    void datensaetzeKopieren();
    // The project and the personal account an open item names.
    void opKopfBezug(int32_t projektID, int32_t kontoID);
    // The project and the account of an open item, then each of its posted movements to gebucht,
    // in the same walk its payment proposals up to the end of the range and the payment-line
    // details of those and of its posted movements of the range with their payment lines and
    // runs. ohneKontoBewegungen: the copied proposals lose their account-movement links.
    void opKopfteile(int32_t kopfID, int32_t projektID, int32_t kontoID, const std::function<void(TBaseOPBewegung&)>& gebucht,
                     bool ohneKontoBewegungen = false);
    void kopiereBuchungen();
    void kopiereKoreAndererPerioden();
    void kopiereOffenePosten();
    void kopiereNurOffenePosten();
    void kopiereSalden();
    void kopiereKoreSaldenUndUVA();
    void kopiereRechnungen();
    void kopiereKontoauszuege();
    void kopiereAnlagen();
    void kopiereAdresse(int32_t adresseID);
    // The instalment plan of an open item.
    void kopiereRatenplan(int32_t kopfID);
    void strukturzeilenBereinigen();
    // belege: external document ID of copied journal headers -> how many carry it.
    void kopiereBelege(const QHash<QString, int>& belege);
    void aufraeumen();
    void verwerfen();

    TDateTime fVonDatum, fBisDatum;
    int32_t fVonBJID = 0, fBisBJID = 0;
    QString fOrigPath, fNewPath;
    QStringList fCopyList, fNichtKopierteDateien;
    QString fSchnellsicherungFehler;
    std::vector<int32_t> fBJIDs;
    int32_t anzBuchungen = 0;
    TDictionary* hd = nullptr;
    std::unique_ptr<DFibuKl::TMandant> fOrigMandant, fNewMandant;
    bool FOldEuroUmst = false, FOldTVBKore = false;
    TDateTime FOldEuroUmstDatum, FOldTVBKoreDatum;
    QSet<int32_t> fKonten, fKoepfe;
    bool fInTransaktion = false;
    int32_t fGeschrieben = 0;
};
