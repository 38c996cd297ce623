#pragma once
// "EA-Übernahme": turns the open client into a cash-basis (income/expense) client, either as a
// conversion of a double-entry client or from the folder of text files of the older cash-basis
// program (fiscal years, budgets and the booking journal through the booking-file import).
// The whole conversion is undone when a step fails: the master-data steps run in one
// transaction each phase, and a failure after the journal went in restores the backup taken
// before the run.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

struct TEAUebernahmeOptionen {
    // Input folder with trailing separator; every input file name is appended to it.
    QString BaseDir;
    // Only the standard set-up steps run; no file of the old program is read.
    bool MandantNeuAnlage = false;
    // Conversion of an open double-entry client (implies MandantNeuAnlage).
    bool MandantFIBUtoEINAUS = false;
    // "Doppelte": the client keeps double entry (no prefix, no memo accounts, no cash-basis mode).
    bool Doppelte = false;
    // "Vereinnahmt" (only with "Doppelte"): every tax office gets VAT on receipts.
    bool Vereinnahmt = false;
};

struct TEAUebernahmeErgebnis {
    bool Erfolgreich = false;
    // The run log: headings, the booking import's messages, the error that ended the run.
    QStringList Protokoll;
    // The run left nothing behind that the protocol should show (see the counter rule).
    bool Sauber = true;
};

class TEAUebernahme {
public:
    explicit TEAUebernahme(TEAUebernahmeOptionen optionen);

    // Runs every step. An error ends the run, is written to the protocol and takes back what
    // the run wrote; `wiederherstellen` is asked to restore the backup when the journal was
    // already imported (its own transactions cannot be taken back), and answers whether it did.
    TEAUebernahmeErgebnis Ausfuehren(const std::function<bool()>& wiederherstellen = {});

    // --- the steps, public for the menu's single actions and the tests ---
    static void StandardMengeneinheiten();
    static void SammelkontenPraefix();
    static void BelegartenAnpassen();
    static void MwstProzentsaetze();
    static void MwstVersionVereinnahmt();
    static void EinAusMandantEinrichten();
    static void KontonummernZuruecksetzen();
    static void ARdurchFAKErsetzen();
    static void MahnartenHausbank();
    // Marks a year's opening balance automatic where it is what the year before carried forward
    // (book currency and euro); with mitFinanzamt also the tax-office account's empty ones.
    // Answers how many it marked.
    static int EBAutomWennIdentisch(bool mitFinanzamt);
    void BuchungsjahreLesen();
    void OptionenLesen();
    void BudgetsLesen();

    // The number counted up in its trailing digits ("2520" -> "2521", "P100" -> "P101",
    // "WUST" -> "WUST1"), the width kept.
    static QString NummerHochzaehlen(const QString& nummer);

private:
    void schritt(const QString& ueberschrift);
    bool journalImportieren();

    TEAUebernahmeOptionen fOpt;
    TEAUebernahmeErgebnis fErg;
};

// Called before each step with its heading; tests make a step fail there.
std::function<void(const QString& schritt)>& EAUebernahmeSchritt();
