#pragma once
// Balance confirmations by letter: one message of the mass mailing per customer (list 88) or vendor
// (list 92) of a chosen account range, addressed to the account's address, with the account's
// balance at the key date, its open items and its open sums per currency.

#include "app/balances/BriefTexte.h"
#include "app/balances/KontoBriefe.h"
#include "app/balances/KontoPosten.h"

#include <QtCore/QDate>

#include <memory>
#include <utility>
#include <vector>

class QWidget;
class TfmMassMessenger;
class TFormular;
class TMassMessageDataProviderSaldenbestaetigung;

inline constexpr int16_t kSaldenbestaetigungKunden = 88;
inline constexpr int16_t kSaldenbestaetigungLieferanten = 92;

// Which accounts of the range get a letter.
enum TSaldenbestaetigungNurMitOP { sbNurMitSaldo = 0, sbSaldoOderBewegung = 1, sbAlle = 2 };

// The selection of the letters: the account range and the key date of balance and open items.
struct TSaldenbestaetigungAuswahl {
    TKontoart KontoArt = kaKundenkonto;
    // Empty ends are open.
    QString VonKtoNr, BisKtoNr;
    // Empty: today.
    QDate OPAm;
    // The key number the customers or vendors are read in; the range holds only over the index
    // it is given on (number, or matchcode with KontoNachMatchcode), else all are read.
    int IndexNo = 1;
    bool KontoNachMatchcode = false;
    // "OP am:" checked; without it and without a key date only accounts with an open item count.
    bool AlleOP = false;
    // "Auch bezahlte OP drucken" (not offered on the page for these letters, so off there): an
    // account without open items gets a letter too, a letter lists paid items (at a key date only
    // those still open then) and its items' inactive movements.
    bool AuchBezahlteOP = false;
    // A balance below it leaves the account out; 0: no minimum.
    Currency Mindestbetrag {};
    TSaldenbestaetigungNurMitOP NurMitOP = sbAlle;
    // The items of a letter by number instead of by date.
    bool OPNachNummerSortiert = false;
    // "OP nach Projekten gruppieren" where the page shows it: the form groups the items by project.
    bool OPNachProjekten = false;
    // "Briefkopf andrucken": the form prints the client's own address.
    bool EigeneAdresseDrucken = false;
    // A representative (by id, 0: none): a letter lists only the items that name it first or second.
    int32_t VertreterFilter = 0;
    // The window's secondary currency chosen: balance, items and open sums in that currency,
    // every item in its one sum; else each item in its own currency, a sum per currency.
    bool inEuro = false;
    // The user's stored filters of the accounts and of a letter's items; none passes every one.
    std::shared_ptr<class TValueFilter> KontoFilter, OPFilter;
    // The standard form's flags: a letter lists only the items its tax filters let through (the
    // sums still confirm every open item), and each item's movements as stored ("Echte"
    // bewegungen) instead of as the item's computation lists them for print.
    Bilanzlisten::TPostenUstFilter UstFilter;
    bool EchteBewegungen = false;
};

// One open item of a letter at the key date.
struct TSaldenbestaetigungPosten {
    int32_t ID = 0;
    QString Nummer, Waehrung;
    QDate Datum;
    Currency Offen;
};

class TMassMessageCustomOptionsSaldenbestaetigung : public TKontoBriefOptionen {
public:
    using TKontoBriefOptionen::TKontoBriefOptionen;

    // The open items the representative and the item filter let through, and the open sums per
    // currency of all open items, in book currency, every currency in the order met (read once
    // per letter, on first use).
    const std::vector<TSaldenbestaetigungPosten>& Posten();
    const std::vector<std::pair<QString, Currency>>& Summen();
    // The first four currencies by index 1 to 4, as the forms know them; empty beyond.
    QString SummeWEH(int index);
    Currency SummeBetrag(int index);
    // The letter's head and foot text in its language (level 999 for customers, 996 for vendors).
    QString Saldenbestaetigung_Kopftext();
    QString Saldenbestaetigung_Fusstext();
    int16_t TextStufe();

    QString GetDruckDokumentname() override { return QStringLiteral("Saldenbestätigung"); }
    // The balance at the key date.
    void ResetToDefault(bool resetAusgabemedium) override;

private:
    TMassMessageDataProviderSaldenbestaetigung* provider() const;
    void postenLesen();
    bool FOPSummenBerechnet = false;
    std::vector<TSaldenbestaetigungPosten> fPosten;
    std::vector<std::pair<QString, Currency>> fSummen;
};

class TMassMessageDataProviderSaldenbestaetigung : public TMassMessageDataProvider {
public:
    TMassMessageDataProviderSaldenbestaetigung();
    ~TMassMessageDataProviderSaldenbestaetigung() override;
    void SetAuswahl(const TSaldenbestaetigungAuswahl& a) { fAuswahl = a; }
    const TSaldenbestaetigungAuswahl& Auswahl() const { return fAuswahl; }
    // The key date in use: the chosen one, else today.
    QDate Stichtag() const { return fAuswahl.OPAm.isValid() ? fAuswahl.OPAm : QDate::currentDate(); }
    // The client's secondary currency when the letters are in it; none: the home currency for
    // the balance and each item's own currency.
    const TWaehrungDaten* BriefWaehrung() const;
    // A copy of the chosen form; none takes each addressee's own.
    void SetFormular(const TFormular* value);
    TFormular* Formular() const { return fFormular.get(); }

    const TMassMessageCustomOptionsClass& GetCustomOptionsClass() override;
    QString GetFormCaption() override { return QStringLiteral("Saldenbestätigung"); }
    void LoadMessages() override;
    bool AskPrintNextPreview() override { return true; }
    // With only the accounts with an open balance a job whose letters have no open items at the
    // key date prints nothing.
    bool JobDruckt(const TSelectedMassMessageList& job, QString& grund) override;
    std::unique_ptr<TMassMessengerDruckCustomPrintOptions> CreateCustomPrintOptions(TMassMessengerDruck* mmd) override;

    // Whether the account of the range gets a letter: open items without a key date, the
    // minimum balance and the chosen accounts (deleted: its customer or vendor is).
    bool KontoZeigen(TKonto& k, bool geloescht);

private:
    TSaldenbestaetigungAuswahl fAuswahl;
    std::unique_ptr<TFormular> fFormular;
};

class TMassMessengerSaldenbestaetigungCustomPrintOptions : public TKontoBriefDruckOptionen {
public:
    // The chosen key date; empty when none was chosen.
    QDate OPAm;
    QDate Stichtag;
    // The letters' selection, for the form ("Statisch").
    TSaldenbestaetigungAuswahl Auswahl;
    bool GetEmailTextEx(QObject* sender, QString& betreff, QString& text) override;

private:
    TBriefTexte fTexte;
};

namespace Saldenbestaetigung {

// Shows the mass mailing over the selection's accounts with that form (the window owns it).
TfmMassMessenger* Zeigen(QWidget* owner, const TSaldenbestaetigungAuswahl& auswahl, const TFormular* formular);

// The print factory of lists 88 and 92, once per process.
void Installieren();
void Entfernen();

} // namespace Saldenbestaetigung
