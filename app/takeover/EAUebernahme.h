#pragma once
// "EA-Übernahme": turns the open client into a cash-basis (income/expense) client, either as a
// conversion of a double-entry client or from the folder of text files of the older cash-basis
// program (fiscal years, budgets and the booking journal through the booking-file import).
// The whole conversion is undone when a step fails: the master-data steps run in one
// transaction each phase, and a failure after the journal went in restores the backup taken
// before the run.

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "base/utils/Rtl.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TEAOPHeaderEx;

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
    // Matches the VAT payments on the tax-office account against windows of the VAT-return
    // rebookings before them (within 0,20): matched rebookings get " | <date> <type> <number>",
    // the payments " << "; a payment that matches nothing, alone or with the next, moves to
    // "3521". A check run before is taken back first. Answers whether movements moved.
    static bool UVAZahlungenPruefen();
    // The lines of the account (0: the tax-office account) dated before the newest fiscal year
    // whose other side is on the company's euro-difference account move into a copy of their
    // voucher on that year's first day, their text followed by " v. <old date>". Answers how
    // many lines moved.
    static int UVAZahllastCENTnachLetztesBJ(int32_t kontoID = 0);
    // Rebooks the VAT returns month by month onto the liability account, latest first, each with
    // its tax office set to monthly returns for the run and the vouchers up to the month's end
    // processed: with a fiscal year every return of that year, without one only the printed
    // returns. Answers how many months were rebooked.
    static int UVAMonateUmbuchen(int32_t buchungsjahrID = 0);
    // The gross method up to the previous year: the returns of every fiscal year but the newest
    // rebooked, the tax-office postings before the newest year moved to a P&L copy of the
    // tax-office account ("<name> für Bruttomethode", the number counted up), and their cent
    // differences moved into the newest year. Answers the new account's number (empty without a
    // tax-office account).
    static QString NettoAufBruttobisVorjahr();
    // The client template's defaults for new customers and vendors (areas, dunning kinds, price
    // lists of code 1, nation "A"); nothing without a template row.
    static void MandantVorbildVorgaben();
    // The counter VAT detail (code 40, output tax, "A") of delivery kind "O/2" while the run lasts.
    static void GegenUVADetailO2(bool setzen);
    // Cost types made from the P&L accounts with cost accounting, each with an assignment on
    // "X999" where it has none; without cost types as G/L accounts cost accounting is switched off.
    static void KostenartenVonSachkonten();
    // The placeholder cost centre "X999" taken off the assignments again.
    static void PlatzhalterKostenstelleEntfernen();
    // Queues the automatic opening balances of every fiscal year after its transaction.
    static void EBAutomatikAnmelden();
    // The standard report structures updated as for a cash-basis or a double-entry client.
    static void StandardGliederungen(bool alsEinAus);
    void BuchungsjahreLesen();
    void OptionenLesen();
    void BudgetsLesen();
    // "ZFM/4/Spez*.zfm": the old program's invoice forms, each a client form of the invoice list
    // with its printer assignment; the first becomes the list's general output. A damaged file
    // ends the run; a file without form header is named and passed over. Answers how many came in.
    int RechnungsformulareLesen();
    // "Journal.txt.CENT": the cent differences the settlement takes during the journal import.
    void CentInfoLesen();
    // The journal step: "Journal.txt" copied to "Journal.txt.cpy" and that booked through the
    // booking-file import; the cent differences nothing took go into the protocol. False when the
    // import refused vouchers.
    bool JournalImportieren();
    // "Journal.txt.xml" (the old program's invoices, one length-prefixed XML document each):
    // every invoice saved under its own number and posted; a vendor's invoice outside the
    // goods-receipt book keeps only its posting; then "Löschen EA-OP...": the documents of
    // this import without article lines go, their postings stay. The whole file is one
    // transaction: a bad item is named with its place in the file and leaves the client as it
    // was. Answers how many invoices were posted.
    int RechnungenImportieren();
    // "nur OP xml": the invoice import alone, under its own protocol.
    TEAUebernahmeErgebnis NurRechnungen();
    // The VAT id of a document without one that has a VAT tax office and country: the VAT
    // country's ISO code where its delivery type's determination asks for a VAT id, else empty.
    static void UIDNummerErgaenzen(TEAOPHeaderEx& doc);

    // "UVAKorr.txt": each correction of the old program becomes a voucher of two VAT movements on
    // the VAT collective account of its delivery kind (net and VAT negated, in its VAT period);
    // a line whose delivery kind, VAT detail, collective account or fiscal year is missing is
    // named in the protocol and not booked. Answers how many vouchers were booked.
    int UVAKorrekturenBuchen();
    // "EAGLD_*.txt": each file a report structure of the old program (sum lines linked to their
    // accounts, a line without its account dropped), saved with an evaluation layout. Answers how
    // many structures were made.
    int GliederungenLesen();

    // The number counted up in its trailing digits ("2520" -> "2521", "P100" -> "P101",
    // "WUST" -> "WUST1"), the width kept.
    static QString NummerHochzaehlen(const QString& nummer);

private:
    void schritt(const QString& ueberschrift);
    // One import definition of the standard set on a file of the folder; its messages go into
    // the protocol.
    void konfigurierterImport(const QString& ueberschrift, int32_t code, const QString& datei);
    // The standard-data window with the chart of accounts (not when converting a double-entry
    // client). Closed without importing what it offered, or its import aborted, it ends the run.
    void standarddatenFenster();
    // The standard report structures of steps before and after the journal; the demonstration
    // client 998 of the command line gets its evaluations imported later instead.
    void standardGliederungenSchritt(bool alsEinAus);
    // A service of the client conversion; where the program has none yet, the protocol says so.
    void dienst(const std::function<void()>& aufruf, const QString& was);
    // The steps between the fiscal years and the journal, each in its own transactions.
    void stammdatenSchritte();

    TEAUebernahmeOptionen fOpt;
    TEAUebernahmeErgebnis fErg;
    // A step wrote outside the run's transactions: only the backup takes a failure back.
    bool fAusserhalbGeschrieben = false;
    // "debug.ini" [OP] Nummer and Datum: only that open item's cent differences and journal lines.
    QString fFilterNummer;
    QDate fFilterDatum;
    void testfilterLesen();
    bool imFilter(const QString& nummer, const QDate& datum) const;
};

// The VAT payment check's matching: the first window of consecutive rebookings (debit +, credit
// -), tried from the newest on for up to 20 extra entries and 40 offsets and summed from its
// newest entry down, whose sum is within 0,20 of the payment (credit +, debit -). Answers the
// window's first and last index; the list's first entry never takes part.
std::optional<std::pair<int, int>> ZahllastFenster(const std::vector<Currency>& umbuchungen, Currency zahlung);

// Called before each step with its heading; tests make a step fail there.
std::function<void(const QString& schritt)>& EAUebernahmeSchritt();

// How the standard-data window ended: the folder and the files it offered, and its import's
// result when one ran (its errors, -1 aborted).
struct TStandarddatenFenster {
    QString ordner;
    int dateien = 0;
    std::optional<int> lauf;
};

// Services of the client conversion the takeover calls; the program's start installs those it has.
struct TEAUebernahmeDienste {
    // The standard-data window "Import" with the chart of accounts of the user's import folder
    // imported at once: the plain chart for a new client (true), else the one with collective accounts.
    std::function<TStandarddatenFenster(bool neuAnlage)> StandarddatenFenster;
    // Delivery kind 1 on the vendors' VAT-id records that have none.
    std::function<void()> LieferantLieferartKorrektur;
    // Tax office, VAT area and percentage cleared on the G/L accounts without VAT kind.
    std::function<void()> VSTVersionKorrektur;
    // The invoice print forms synchronised through the print pipelines (after the forms came in).
    std::function<void()> RechnungsformulareSynchronisieren;
    // The standard import definitions and VAT details of the standard import folder.
    std::function<void()> StandarddatenAktualisieren;
};
TEAUebernahmeDienste& EAUebernahmeDienste();
