#pragma once
// The consolidation of clients: the open client (the consolidation client) is rebuilt from its
// member clients, listed in its table "Konsolidierung". Every member is opened in turn only to be
// read; its general-ledger accounts (mapped by suffix or group account number), month and year
// balances are merged into keyed lists in memory, converted into the consolidation client's
// currencies at the rates of their period; so are the cost-accounting master data (cost types
// mapped by suffix) and month balances, with their quantities. The consolidation client's
// balances are then replaced by the merged ones in one transaction: an error leaves it exactly
// as it was.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// One member client as its definition names it.
struct TKonsMitglied {
    int32_t code = 0;
    QString sachkontoPostfix, kostenartPostfix;
    bool sachkontoBezErweiten = false, kostenartBezErweiten = false;
    // From the program-global client list: the absolute database folder and the matchcode.
    QString ordner, matchcode;
};

// The three parts of an amount: book currency, euro (secondary currency) and transaction currency.
struct TKonsBetrag {
    Currency buch, euro, fremd;
    TKonsBetrag& operator+=(const TKonsBetrag& b)
    {
        buch = buch + b.buch;
        euro = euro + b.euro;
        fremd = fremd + b.fremd;
        return *this;
    }
};

// The names of a client's primary and secondary currency.
struct TKonsWaehrungen {
    QString primaer, sekundaer;
};

class TKonsolidierungsHelper {
public:
    TKonsolidierungsHelper();
    ~TKonsolidierungsHelper();
    TKonsolidierungsHelper(const TKonsolidierungsHelper&) = delete;
    TKonsolidierungsHelper& operator=(const TKonsolidierungsHelper&) = delete;

    bool mitKore = true;
    bool mitSachkontoCleanUP = false;
    bool mitKonzernKtonr = false;
    // Also the structure keys of balance sheet, P&L and key figures with their account
    // assignments, from the first member that has any.
    bool mitGliederung = false;
    // Set when a general-ledger account could not be written into the consolidation client.
    bool KonsError = false;

    // Runs the whole consolidation on the open client and leaves it open again, also on an error.
    // Raises before anything is changed when a member may not be opened by the logged-in user,
    // when the consolidation client has postings that its options do not allow, or when a member
    // has no company record; an error of the rebuild aborts its transaction and is raised with
    // "Konsolidierung wurde abgebrochen:" in front.
    void StarteBerechnung();

    // The definitions of the open consolidation client with their clients' folders; a definition
    // whose client does not exist is logged (level 7) and left out.
    std::vector<TKonsMitglied> MitgliederLesen();

    // The mapped number of a member's account: its group account number (when used and set) or
    // its own number, with the suffix in upper case unless it is the opening-balance or P&L
    // account. Without a member (the consolidation client itself) the own number.
    QString KontoNummer(const QString& ktonr, const QString& konzernKtonr) const;
    // The mapped code of a member's cost type: its code with the cost-type suffix in upper case;
    // without a member the code. Raises when the result does not fit the code field.
    QString KostenartCode(const QString& code) const;

    // An amount of the member converted into the consolidation client's currencies (rules of the
    // conversion below), at the rates of the date (the end of the balance's period).
    TKonsBetrag Umrechnen(const TKonsBetrag& b, TDateTime datum) const;
    // How Umrechnen converts one part from currency von into nach; set by the collection from the
    // member's rates, replaceable for checks.
    std::function<Currency(Currency betrag, const QString& von, const QString& nach, TDateTime datum)> umrechnen;

    // What was collected, for the protocol and the checks.
    int AnzahlKonten() const;
    int AnzahlMonatssalden() const;
    int AnzahlJahressalden() const;
    int AnzahlKoreSalden() const;
    int AnzahlKostenarten() const;

    // The currencies of the consolidation client and of the member being read.
    TKonsWaehrungen konsWaehrungen, mitgliedWaehrungen;
    // The member being read; null while the consolidation client itself is read.
    const TKonsMitglied* aktMitglied = nullptr;
    QString ebKonto, guvKonto, euroDiffKonto;

    // Collecting from the open client (consolidation client or member).
    void JahreSammeln();
    void KontenSammeln();
    void SaldenSammeln();
    // Units, cost types, hierarchies, cost centres, profit centres, cost objects (first wins).
    void KoreStammSammeln();
    // Currencies, VAT areas and VAT percentages (first wins).
    void SteuerStammSammeln();
    // The structure keys and account assignments of a member (only with mitGliederung).
    void GliederungSammeln();
    // The cost-accounting month balances of a member (only with mitKore).
    void KoreSaldenSammeln();
    // Writing into the open consolidation client, inside the caller's transaction.
    void SaldenNeuSchreiben();
    // The currencies, VAT areas and VAT percentages the consolidation client lacks are added, so
    // that the accounts and balances written next find them.
    void SteuerStammSchreiben();
    // The collected structure keys are written with their own IDs (a key the consolidation client
    // has with that ID is updated), the assignments the consolidation client lacks are added.
    void GliederungSchreiben();
    // The missing cost master data are added; with mitKore the cost balances are rebuilt: the
    // movements the allocation keys posted go, the members' balances are written, the client's
    // own remaining movements are added again and the allocations run again per fiscal year.
    void KoreNeuSchreiben();

private:
    struct TDaten;
    std::unique_ptr<TDaten> d;
    void mitgliedLesen(const TKonsMitglied& m);
    void firmaLesen();
    void waehrungenLesen(TKonsWaehrungen& w);
};

namespace Konsolidierung {

// Log message (level 7) of the run, collected into its protocol.
void Melden(const QString& text);

} // namespace Konsolidierung
