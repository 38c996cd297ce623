#pragma once
// The account row every customer, vendor and G/L account owns: one number space and one key for
// everything that is booked or balanced. It guards its number, refuses removal while opening
// balances or budgets would be lost, proposes the next number of a kind, keeps the account-search
// words and answers from a process-wide cache inside one read snapshot.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <set>

class TbetragRec;
struct TWaehrungDaten;

class TKonto : public TBaseKonto {
    QK_OBJECT(TKonto, TBaseKonto, TRecordClassInfo)
public:
    // The proposal for the next number of a kind: the highest number of that kind counted up by
    // one, keeping its width; "1" when the kind has no account yet.
    static QString NaechsteKtonr(TKontoart Kontoart_Nr);

    // The search words of a text: names keep words of 2 letters, address texts of 4; stop words
    // go. Upper case.
    static QStringList McString_(const QString& text, bool name = true);

    // Raises when this account may not become the collective account of an area.
    void CheckIstAlsSammelkontoErlaubt();

    QString LKurztext();
    void SetKurztext(const QString& value);

    // Search words.
    void McEinfuegen();
    void McDoEinfuegen(const QStringList& schluessel, const QString& nameText, const QString& adressText);
    void McUpdate(bool AdresseChanged);
    void McUpdateKtonr();
    void McLoeschen();
    void McLoeschenUnused();

    // ---- balances
    // Opening balance + debit - credit of all year balances of the account in a fiscal year, in
    // weh (only the rows in weh when nurMitRichtigerWEH). The caller owns the result.
    static std::unique_ptr<TbetragRec> CreateSaldoRecWeh(int32_t Konto_ID, int32_t BJ_ID, const TWaehrungDaten* weh,
                                                         bool nurMitRichtigerWEH);
    std::unique_ptr<TbetragRec> CreateSaldoRecWeh(TBaseBuchungsjahr* BJ, const TWaehrungDaten* weh, bool nurMitRichtigerWEH);
    // The same in the account's own currency.
    std::unique_ptr<TbetragRec> CreateSaldoRec(TBaseBuchungsjahr* BJ);
    // The account's currency: the customer's, vendor's or G/L account's (changeover applied).
    int32_t LWaehrungID();
    // Whether an opening balance may be entered by hand: balance-sheet G/L accounts that are
    // neither the company's opening-balance or P&L account nor collect personal accounts.
    bool LEBHaendisch_Erlaubt();
    // The collective account of the customer's or vendor's area; 0 for none.
    int32_t BereichSammelkontoID();

    QString IdText() override;
    bool BeforeInsert() override;
    void AfterInsert(int16_t status) override;
    bool BeforeRemove() override;
    void BeforeChange() override;
    void BeforeStateChange() override;

private:
    bool isCachedKurzTxt = false;
    QString fKurzText;
    // Ids of the search rows confirmed during a search-word update; none outside one.
    std::set<int32_t>* fOldKontosuche = nullptr;
};

// The account by number, by id or by the id of its G/L account. Inside one read snapshot or
// transaction each key is read at most once; outside one every call reads again. The result
// belongs to the cache: valid until the next lookup outside a snapshot. None when not found.
TKonto* KontoWoPB(const QString& Ktonr);
TKonto* KontoWoPBID(int32_t Konto_ID);
TKonto* KontoWoPBSachkontoID(int32_t Sachkonto_ID);
void ClearKtoSnapshotList();

// Set by the main program: the balance-limit check runs; the open client is the in-house
// customer administration (contact persons become search words).
extern bool SaldenPruefungEingeschaltet;
extern QString EigenverwaltungActiv;
// The journal-correction service for a new customer or vendor account of an area: checks the
// area's new collective accounts, then sets up the account's personal opening-balance accounts
// for all fiscal years. Installed by its owner; without it nothing is set up.
extern std::function<void(TKonto& konto, int32_t bereichID)> KontoNeuesPersonenkonto;
// True while an account removal runs its cascades.
extern bool SaldenDatenLoeschen;
