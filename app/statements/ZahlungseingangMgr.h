#pragma once
// The matching manager of one bank statement (or of one booking template): its turnovers, the
// settings of the bank-statement automation, the house bank, storing and loading, the sums the
// statement dialog shows, the two-pass evaluation against open items and accounts, and posting.

#include "app/statements/FibuUmsatz.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

class TKonto;
class TOPHeader;
class TZahlungsverkehr;

// Which house banks a statement may belong to by their camt flag.
enum TZEIstCAMT { icJA, icNein, icEgal };

class TZahlungseingangMgr {
public:
    // Reads the settings from "Bankautomatik.ini" in the program folder; defaults without it.
    TZahlungseingangMgr();
    // Settings from the given ini file (tests and callers with a folder of their own).
    explicit TZahlungseingangMgr(const QString& iniDatei);
    ~TZahlungseingangMgr();

    int32_t Belegart_ID = 0;
    TDateTime Belegdatum;
    QString Belegnummer;
    bool QuickMode = false;
    QString SaveToDBDateiname, SaveToDBDateityp;
    bool SaveToDBOnlyMode = false;
    int32_t UserHausbank_ID = 0;
    bool IstVorlage = false;
    bool UseOPHInformation = false;
    bool KeineZukuenftigenOP = true;
    // How long one converter program may run (seconds) before the import stops it.
    int KonverterZeitlimit = 120;

    TFibuUmsatzList& ResultList() { return fResultList; }
    const QStringList& OPPraefixList() const { return fOPPraefixList; }
    int MinNumOPLen() const { return fMinNumOPLen; }
    QString SaldoVortragFalschFehler() const { return fSaldoVortragFalschFehler; }

    void FillFromUmsatzListe(const std::vector<TEdifactUmsatz>& liste);
    // The stored turnovers of one statement file (0: every stored non-template turnover).
    void LadeAusDB(int32_t uniqueFileIdent);
    int32_t FindHausbank(QString blz, QString ktonr, TZEIstCAMT istCAMT, bool istIbanBic);
    // Stores (or with loeschen removes) every turnover, each in a transaction of its own.
    void SaveToDB(bool loeschen);
    // Stores the one turnover, in a transaction of its own.
    void SaveToDB(TFibuUmsatz& u);
    int32_t GetNextFileIdent(bool istVorlage);
    void DisableSaldoVortragCheck();

    Currency Summe() const;
    Currency SummeSoll() const;
    Currency SummeHaben() const;
    Currency BuchSumme() const;
    Currency BuchSummeSoll() const;
    Currency BuchSummeHaben() const;
    Currency BankSaldo();
    Currency BankSaldoVortrag();

    // Evaluates every turnover in two passes.
    void StarteOPSuche();
    // Evaluates one turnover again after the user changed it.
    void ReUpdateUmsatz(TFibuUmsatz* u);
    // The same for every turnover of the statement.
    void ErzeugeNichtGefundenePaylifeOP(const QString& prefix);
    // Posts every turnover; posted turnovers leave the list.
    void StarteBuchen();
    // Prints the turnovers (with nurNichtGebuchte only those not posted yet) through the print
    // dialog; false, printing nothing, when with nurNichtGebuchte none qualifies.
    bool Drucken(bool nurNichtGebuchte);
    // Asks the exchange rate of every foreign-currency turnover without one (only of nur when
    // given); a rate entered serves the later turnovers of the same currency and day. Cancel
    // ends the posting.
    void KursFuerFWAbfragen(TFibuUmsatz* nur = nullptr);

    // The e-mail index: account numbers of customers (kind 0) or vendors (kind 1) with that address.
    void SearchByEmail(int kontoArt, const QString& email, QStringList& ergebnis);

    // The upper-cased matchcode of the account with that number, read once per manager; none
    // without such an account.
    std::optional<QString> KontoMatchcode(const QString& ktonr);

    // The last balance of the account with that number, read once per search pass (the pass
    // reads one state of the database); outside a pass read each time. None without such an account;
    // gelesen is that account when the caller has read it already.
    std::optional<Currency> KontoSaldo(const QString& ktonr, TKonto* gelesen = nullptr);

    // Whether the turnover is the bank's booking of the run, whole or one SEPA group of its lines
    // still to post; the group's filter text goes to zvSEPAFilter (empty for the whole run),
    // the sum of all its lines to post to betrag.
    static bool PruefeZVMitUms(TZahlungsverkehr& zv, const TFibuUmsatz& u, QString& zvSEPAFilter, Currency& betrag);

    // Duplicate tests: whether another turnover of the manager already assigns the same open item.
    bool IstOPDoppelt(const TFibuUmsatz* itm, const TFibuUmsatzOPH* opItm, bool nurNummer) const;
    bool IstOPDoppeltOP(const TOPHeader& oph, const TFibuUmsatz* ignore) const;
    // The same for a G/L line zeile of the assignment zuordnung (one with an account of its own):
    // whether another turnover of the manager assigns the line's open item.
    bool IstOPDoppeltZE(const TFibuUmsatzOPH* zuordnung, const TFibuUmsatzOPH* zeile, bool nurNummer) const;
    // Whether another entry of the same turnover already assigns the open item of opItm.
    static bool IstOPDoppeltImUmsatz(const TFibuUmsatz& u, const TFibuUmsatzOPH* opItm, bool nurNummer);

    // The currency with that code; 0 when there is none.
    static int32_t WaehrungNachCode(const QString& code);

    // The account number prefixes, minimum numeric word length, and the search words of a
    // turnover (exposed for the dialogs that show them).
    QStringList ErzeugeSuchwortListe(const TFibuUmsatz& u, bool mitAdresse, bool mitPraefix, QStringList* numerisch = nullptr) const;

    // The vouchers the last posting run made, its run postings' too (emptied when the next starts).
    std::vector<int32_t> JournalKopfIDs;

    // Writes that the posting makes; a test can fail one of them.
    static inline std::function<void(const TFibuUmsatz&)> VorBelegLoeschen;

    // The vendor accounts whose template's purpose text begins with "OPNR*": their open items are
    // also found by a number that is only the beginning or the end of the word (read once).
    const QSet<int32_t>& OPNRVorlagenKonten();
    // Open items met by number in the current purpose-text search, in the order they were met.
    QList<int32_t> fGefundeneOPs;
    void GefundenMerken(int32_t opID)
    {
        if (!fGefundeneOPs.contains(opID))
            fGefundeneOPs.append(opID);
    }
    // The open item whose first or second information text is that word (first open item wins);
    // 0 when none. The texts are read once per manager.
    int32_t OPNachInformation(const QString& wort);

    // A payment or collection run a turnover may pay, with its two control numbers.
    struct TZVKandidat {
        int32_t id = 0;
        int modus = 0;
        QString nummer1, nummer2;
    };
    // The runs, read once per search pass (a run's lines are read anew when a turnover names it).
    const std::vector<TZVKandidat>& ZVKandidaten();
    static std::vector<TZVKandidat> ZVKandidatenLesen();

private:
    void einstellungenLesen(const QString& iniDatei);
    void umsatzSpeichern(TFibuUmsatz& u, int32_t ident, bool loeschen);
    void umsatzAuswerten(TFibuUmsatz& u);
    void doppelteOPPruefen();
    // Asks before posting when a settled open item still waits in a payment or collection proposal.
    void opInZahlungsvorschlagPruefen();
    void passendeOPsSuchen(TFibuUmsatz& u);
    void emailIndexAufbauen();
    // inland: the turnover's amount in the home currency, as it was booked.
    void saldoVortragPruefen(const TFibuUmsatz& u, int32_t bankKonto, Currency inland);

    TFibuUmsatzList fResultList;
    QStringList fOPPraefixList;
    int fMinNumOPLen = 5;
    QString fSaldoVortragFalschFehler;
    bool fBankSaldoGelesen = false;
    Currency fBankSaldo;
    bool fEmailIndexGebaut = false;
    QHash<QString, int32_t> fEmailIndex;
    QHash<QString, std::optional<QString>> fMatchcodes;
    bool fImSuchlauf = false;
    QHash<QString, Currency> fSaldenImSuchlauf;
    bool fInformationGelesen = false;
    QSet<int32_t> fOPNRKonten;
    bool fOPNRGelesen = false;
    bool fZVKandidatenGelesen = false;
    std::vector<TZVKandidat> fZVKandidaten;
    QHash<QString, int32_t> fInformation1, fInformation2;
    friend class TFibuUmsatz;
};

// ---- the routines of the evaluation, for the manager and the dialogs

// Whether bank code and account look like BIC and IBAN.
bool IstIBANUndBIC(const QString& blz, const QString& ktonr);
QString NullenEntfernen(const QString& text);
// Only the digits, without leading zeros.
QString ZiffernOhneNullen(const QString& text);
// Points of one search word for an account and its address.
int BewerteSuchwort(const QString& ktonr, const QStringList& adressTexte, const QString& wort);
// Fills the turnover's candidate list from its texts.
void PersKtoListeFuellen(TFibuUmsatz& u);
// Scores the candidates; with nurSaldo only their balances.
void PersKtoListeBewerten(TFibuUmsatz& u, bool nurSaldo);

// The amount test of one open item: the turnover's status code (0 no match, 2, 3, 11); on a
// match payment and discount of the assignment.
int OPBetragPasst(TOPHeader& oph, const TFibuUmsatz& u, Currency& zahlung, Currency& skonto, Currency oneSkonto, TDateTime datum);
bool SucheOPNachNummer(TFibuUmsatz& u, const QString& wort, bool mitOneSkonto, bool ohneBezahlte);
// The open items of the kind (not settled) that the word names, in the order they are tried.
std::vector<int32_t> SucheNaechsteOPs(TFibuUmsatz& u, int art, const QString& wort);
bool SucheOPAusVerwendungszweck(TFibuUmsatz& u);
// The open item named by the word in an information field, taken when its amount fits.
bool SucheOPNachInformation(TFibuUmsatz& u, const QString& wort, bool mitOneSkonto);
// The open item taken as partly paid by the turnover: an amount of one of its contra accounts not
// yet paid (status 2), or a part of its open sum (status 11).
bool SucheTeilzahlung(TFibuUmsatz& u, int32_t opID);
// Assigns the turnover to the first payment or collection run whose control number the text
// holds and whose lines still to post sum to the turnover's amount.
bool SucheZahlungsverkehr(TFibuUmsatz& u, const QString& text);
// Searches the open items of one account for a combination that matches the amount.
bool SucheKundenMitPassendenOPs(TFibuUmsatz& u, int32_t kontoID, bool updateUmsatz, bool alleOhneSkonto);
// The same search for one line of a turnover on its account (personal, or G/L keeping open
// items): the items found become the line's sub-lines. True when the engine found nothing at all
// or what it found was taken.
bool SucheOPsFuerZeile(TFibuUmsatzOPH& z, bool alleOhneSkonto);
class TOPBerechnungItem;
// An assignment from an item of the settlement engine: open item, payment and discount, and the
// data of a new open item (balancing account, text, on-account VAT, discount cost data).
void ZeileAusEngine(TFibuUmsatzOPH& z, TOPBerechnungItem& e, const TFibuUmsatz& u, Currency zahlung, Currency skonto);
// A line's amount in the currency of its account, the line amount being its home part: the
// line's share of the bank's foreign amount when the statement names one in that currency, else
// converted at the day's rates. None when a currency is missing.
std::unique_ptr<TbetragRec> ZEBetragInWaehrung(const TFibuUmsatz& u, Currency betrag, int32_t waehrungID);
// The currency a line's items on the account are kept in when it is not the turnover's and
// not linked to the euro; 0 otherwise.
int32_t ZEFremdeKontoWaehrung(const TFibuUmsatz& u, TKonto& konto);
