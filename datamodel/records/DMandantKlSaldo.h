#pragma once
// Month and year balances of the accounts. A month balance holds one account's debit and credit
// turnovers of one calendar month in one currency; every change of it is carried into the year
// balance of the fiscal year that contains the month, and from there forward as the automatic
// opening balance of the later years. A year balance mirrors its opening balance onto the
// opening-balance accounts, so that the opening balances of a year always sum to zero.
//
// Balances are only written inside a transaction: a month balance and its year balance must never
// be found apart, so a write outside one is refused.

#include "datamodel/layouts/DMandantBase.h"

#include <functional>
#include <memory>

class TbetragRec;
class TBuchungsjahr;
class TDDEnum;
class TKonto;
class TSachkonto;
class TWaehrung;
struct TWaehrungDaten;

// The four views of an amount group: primary (the euro part when the changeover applies, else
// the own-currency part), alternative (the other one), home and home alternative (book or euro
// part as the client's currencies are swapped).
#define SALDO_SICHTEN(Name)                                                                                            \
    Currency L##Name##_Primaer() const;                                                                                \
    Currency L##Name##_Alternativ() const;                                                                             \
    Currency L##Name##_Inland() const;                                                                                 \
    Currency L##Name##_Inland_Alternativ() const;

// Raised when a balance would be written outside a transaction, or into no fiscal year.
QK_DECLARE_EXCEPTION(ESaldoFehler, EValidationViolation);

// The amount group views every balance record offers over its currency fields.
class TSaldoWaehrungsSicht {
public:
    // Whether the euro changeover applies to the record's amounts.
    static bool Umstellung(int32_t waehrung1ID, TAutoEuro autoEuro);
};

class TSaldoMonat : public TBaseSaldoMonat {
    QK_OBJECT(TSaldoMonat, TBaseSaldoMonat, TRecordClassInfo)
public:
    ~TSaldoMonat() override;

    bool LWaehrung_Auto_Umstellung() const;
    // The secondary currency when the changeover applies, else the own currency; and the other.
    TWaehrung* LWaehrung();
    TWaehrung* LWaehrung_Alternativ();
    void SWaehrung(TWaehrung* value);
    SALDO_SICHTEN(Soll_Umsatz)
    SALDO_SICHTEN(Haben_Umsatz)

    TWaehrung* LWaehrung_Inland();
    TWaehrung* LWaehrung_Inland_Alternativ();

    // Relations.
    TKonto* LKonto();
    void SKonto(TKonto* value);
    TWaehrung* LFremdwaehrung();
    void SFremdwaehrung(TWaehrung* value);
    TWaehrung* LWaehrung_1();
    void SWaehrung_1(TWaehrung* value);
    TDDEnum* LWaehrung_Auto();
    void SWaehrung_Auto(TDDEnum* value);
    void SetupRelations() override;

    // Fills the three parts of one side from an amount in one (or two) currencies.
    void SchreibeSoll_Umsatz(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,
                             Currency BetragZu2, double& Kurs, bool Ankaufskurs);
    void SchreibeHaben_Umsatz(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,
                              Currency BetragZu2, double& Kurs, bool Ankaufskurs);

    // The side's turnover in the currency asked for (primary, secondary or the own one), else 0.
    Currency SollUmsatzWEH(int32_t waehrungID) const;
    Currency HabenUmsatzWEH(int32_t waehrungID) const;
    Currency BudgetWEH(int32_t waehrungID) const;
    // The last day of the record's month.
    TDateTime GetMonatAlsDatum() const;

    // Debit minus credit of an account's month over all its currencies, in the primary view.
    static Currency MonatsSaldo(int32_t Konto_ID, int Jahr_, int Monat_);
    // The month's turnovers over all currencies: bit 1 adds debits, bit 2 subtracts credits.
    static std::unique_ptr<TbetragRec> CreateMonatsSaldoRec(int32_t Konto_ID, int Jahr_, int Monat_, int32_t was);
    // The month's budget from the book-currency record; zero without one.
    static std::unique_ptr<TbetragRec> CreateMonatsBudgetRec(int32_t Konto_ID, int Jahr_, int Monat_);

    // Adds (true) or takes off (false) this record's turnovers on its year balance.
    void ChangeJahresSaldo(bool Dazu);

    // Reads the row of the set key for a change; the update that follows takes this read as the
    // stored state instead of reading the row again. False when there is no such row.
    bool LesenFuerAenderung();

    void Init() override;
    void ReInit() override;
    void AfterGet(int16_t status) override;
    void BeforeChange() override;
    bool BeforeRemove() override;
    bool BeforeUpdate() override;
    void AfterUpdate(int16_t status) override;
    void AfterInsert(int16_t status) override;
    void AfterRemove(int16_t status) override;

private:
    void intSaldoCacheUngueltigMarkieren();
    bool budgetGleich(const TSaldoMonat& other) const;
    // Adds the turnovers of dazu and takes off those of weg (either may be missing) on this
    // record's year balance, in one write.
    void jahresSaldoBuchen(const TSaldoMonat* dazu, const TSaldoMonat* weg);

    std::unique_ptr<TSaldoMonat> fToBeChanged;
    std::unique_ptr<TSaldoMonat> fGelesen;
};

class TSaldoJahr : public TBaseSaldoJahr {
    QK_OBJECT(TSaldoJahr, TBaseSaldoJahr, TRecordClassInfo)
public:
    ~TSaldoJahr() override;

    bool LWaehrung_Auto_Umstellung() const;
    SALDO_SICHTEN(EB)
    SALDO_SICHTEN(Soll_Umsatz)
    SALDO_SICHTEN(Haben_Umsatz)

    TWaehrung* LWaehrung();
    TWaehrung* LWaehrung_Alternativ();
    void SWaehrung(TWaehrung* value);
    TWaehrung* LWaehrung_Inland();
    TWaehrung* LWaehrung_Inland_Alternativ();

    // Relations.
    TKonto* LKonto();
    void SKonto(TKonto* value);
    TBuchungsjahr* LBuchungsjahr();
    void SBuchungsjahr(TBuchungsjahr* value);
    TWaehrung* LFremdwaehrung();
    void SFremdwaehrung(TWaehrung* value);
    TSachkonto* LPers_EBKonto();
    void SPers_EBKonto(TSachkonto* value);
    TSachkonto* LSach_EBKonto();
    void SSach_EBKonto(TSachkonto* value);
    TWaehrung* LWaehrung_1();
    void SWaehrung_1(TWaehrung* value);
    TDDEnum* LWaehrung_Auto();
    void SWaehrung_Auto(TDDEnum* value);
    TDDEnum* LBudgetaufteilung();
    void SBudgetaufteilung(TDDEnum* value);
    TDDEnum* LFristigkeit();
    void SFristigkeit(TDDEnum* value);
    void SetupRelations() override;

    // Fill the three parts of an amount from an amount in one (or two) currencies.
    void SchreibeEB(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1, Currency BetragZu2,
                    double& Kurs, bool Ankaufskurs);
    void SchreibeSoll_Umsatz(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,
                             Currency BetragZu2, double& Kurs, bool Ankaufskurs);
    void SchreibeHaben_Umsatz(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,
                              Currency BetragZu2, double& Kurs, bool Ankaufskurs);

    // Sums of the month balances of this balance's account and fiscal year: kind 1 budget (book
    // currency record only), 2 debit, 3 credit, 4 debit minus credit, in the currency asked for.
    Currency LSumme(int kind, int32_t waehrungID);
    Currency LJahresBudget();
    Currency JahresBudgetWEH(int32_t waehrungID) { return LSumme(1, waehrungID); }
    Currency SollUmsatzWEH(int32_t waehrungID) { return LSumme(2, waehrungID); }
    Currency HabenUmsatzWEH(int32_t waehrungID) { return LSumme(3, waehrungID); }
    Currency SaldoWEH(int32_t waehrungID) { return LSumme(4, waehrungID); }

    // Mirrors this balance's opening balance onto the opening-balance account: added (true) or
    // taken off (false).
    void ChangeEBKontoSaldo(bool Dazu);

    // Switches the opening balance of an account in a fiscal year between automatic and manual,
    // in one transaction.
    static void MakeAutomatic(int32_t BJ_ID, int32_t Konto_ID, bool Auto, bool SetEbZero);
    // No book-currency balance, or one whose opening balance is automatic.
    static bool IstEBAutomatisch(int32_t BJ_ID, int32_t Konto_ID);

    // As TSaldoMonat::LesenFuerAenderung.
    bool LesenFuerAenderung();

    void Init() override;
    void ReInit() override;
    void AfterGet(int16_t status) override;
    void BeforeChange() override;
    bool BeforeRemove() override;
    bool BeforeUpdate() override;
    void AfterUpdate(int16_t status) override;
    void AfterInsert(int16_t status) override;
    void AfterRemove(int16_t status) override;

private:
    std::unique_ptr<TSaldoJahr> fToBeChanged;
    std::unique_ptr<TSaldoJahr> fGelesen;
};

// The journal-correction service's booking of the opening balance at the euro changeover, handed
// the year balance of the company's opening-balance account in the changeover year. Installed by
// its owner; until then nothing is booked.
extern std::function<void(TSaldoJahr& ebKontoSaldo)> SaldoJahrBucheEbNichtNullBeiEuroumstellung;

// The sum of one amount group (EB, Soll_Umsatz, Haben_Umsatz ...) of a record as an amount.
std::unique_ptr<TbetragRec> SaldoBetrag(TRecord& rec, const QString& betragBez);
