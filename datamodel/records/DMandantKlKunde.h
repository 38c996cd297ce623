#pragma once
// The business-partner roles of an address: customer and vendor, each with the one account row
// it is booked on and an automatic account number of its range, the prospect, and the further
// delivery addresses of a customer. The roles keep the address's role flags in step and take
// the address with them where it has no other role left.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <memory>

class TKonto;
class TAdresse;

// What customer and vendor share: the account, its number range and the deleted-flag upkeep.
// Base is the generated layout of the role's table.
template <class Base>
class TPersonenRolle : public Base {
public:
    // Callers that copy partner data in bulk: no account is created on insert (and, for
    // customers, the search words stay on update).
    bool KULISync = false;
    // True skips the business-area check of an update.
    bool noBereichCheck = false;

    // The partner's account; none without id or account row.
    TKonto* LKonto();
    // The removal check of the role takes the account's own checks along (its opening balances).
    void RICheckRemovable() override;
    // Currency rules: a partner in an EU currency (or none) changes over to the client's
    // secondary currency now or, set to automatic, when the client does; then that is its
    // currency and its own the alternative. A currency outside the EU takes no part.
    bool LWaehrung_Auto_Umstellung();
    TBaseWaehrung* LWaehrung();
    TBaseWaehrung* LWaehrung_Alternativ();
    void SWaehrung(TBaseWaehrung* value);
    // The client's home currency and its alternative (none without a client currency context).
    TBaseWaehrung* LWaehrung_Inland();
    TBaseWaehrung* LWaehrung_Inland_Alternativ();
    // Also copies match code, first name line, nation code and postcode (none clears them).
    void SAdresse(TBaseAdresse* value);
    // The classification writers also copy the code the table keeps beside the reference.
    void SBranche(TBaseBranche* value);
    void SGebiet(TBaseGebiet* value);
    void STour(TBaseTour* value);
    void SBereich(TBaseBereich* value);
    // The payment terms as a short text in the partner's language: "30 Tage: 14/3%, 8/2%";
    // empty without payment terms.
    QString LKonditionen();
    // The obsolete attribute field, no longer written through the property.
    QString MerkmalObsolet() const { return this->LMerkmal(); }
    void SMerkmal(const QString& value);

protected:
    // Values at the last successful read.
    bool fLetztesGeloescht = false;
    QString fLetzteKtonr;
    // The number was handed out by BeforeInsert and is stored once the insert went through.
    bool fSchreibeLetzteAutoKtonr = false;

    bool RolleBeforeInsert(bool einmal, QString (*naechste)(bool));
    void RolleAfterInsert(int16_t status, bool kunde, void (*speichern)(bool, const QString&), bool einmal);
    bool RolleBeforeUpdate();
    void RolleAfterUpdate(int16_t status, bool kunde, bool suchwoerter);
    void RolleDBStateNotify(int16_t status);

private:
    std::unique_ptr<TKonto> fKonto;
    std::unique_ptr<TBaseWaehrung> fWaehrungInland[2];
};

class TKunde : public TPersonenRolle<TBaseKunde> {
    QK_OBJECT(TKunde, TBaseKunde, TRecordClassInfo)
public:
    TKunde();
    ~TKunde() override;

    // The next free number of the normal or the one-time range; the last number of a range.
    static QString LNaechsteAutoKtonr(bool Einmal);
    static QString LLetzteAutoKtonr(bool Einmal);
    static void SLetzteAutoKtonr(bool Einmal, const QString& Ktonr);

    // The invoice customer, or this customer when none is set (owned by the relation slot).
    TBaseKunde* LRechnungsadresseOderAdresse();
    // The e-invoice address: the mail of the address's contact in department 299 with code 1.
    QString LERechnung_EMail();
    // -1 without an e-invoice address, 0 when it reads "NEIN", else 1.
    int32_t LERechnung();
    void SKundengruppe(TBaseGruppe* value);
    void SVertreter1(TBaseVertreter* value);

    QString IdText() override;
    bool BeforeInsert() override;
    void AfterInsert(int16_t status) override;
    bool BeforeUpdate() override;
    void AfterUpdate(int16_t status) override;
    void RICheckRemove() override;
    void AfterRemove(int16_t status) override;
    void ValidateEx() override;
    void DBStateNotify(int16_t status) override;
    void ReInit() override;

    QString fLetzterText_1, fLetzterText_2, fLetzterText_3, fLetzterText_4;
};

class TLieferant : public TPersonenRolle<TBaseLieferant> {
    QK_OBJECT(TLieferant, TBaseLieferant, TRecordClassInfo)
public:
    TLieferant();
    ~TLieferant() override;

    static QString LNaechsteAutoKtonr(bool Einmal);
    static QString LLetzteAutoKtonr(bool Einmal);
    static void SLetzteAutoKtonr(bool Einmal, const QString& Ktonr);

    void SLieferantengruppe(TBaseGruppe* value);

    QString IdText() override;
    bool BeforeInsert() override;
    void AfterInsert(int16_t status) override;
    bool BeforeUpdate() override;
    void AfterUpdate(int16_t status) override;
    void AfterRemove(int16_t status) override;
    void ValidateEx() override;
    void DBStateNotify(int16_t status) override;
    void ReInit() override;
};

class TInteressent : public TBaseInteressent {
    QK_OBJECT(TInteressent, TBaseInteressent, TRecordClassInfo)
public:
    // Currency rules: a partner in an EU currency (or none) changes over to the client's
    // secondary currency now or, set to automatic, when the client does; then that is its
    // currency and its own the alternative. A currency outside the EU takes no part.
    bool LWaehrung_Auto_Umstellung();
    TBaseWaehrung* LWaehrung();
    TBaseWaehrung* LWaehrung_Alternativ();
    void SWaehrung(TBaseWaehrung* value);
    TBaseWaehrung* LWaehrung_Inland();
    TBaseWaehrung* LWaehrung_Inland_Alternativ();
    // Also copies match code, nation code and postcode (none clears them).
    void SAdresse(TBaseAdresse* value);
    // The classification writers also copy the code kept beside the reference.
    void SKundengruppe(TBaseGruppe* value);
    void SBranche(TBaseBranche* value);
    void SGebiet(TBaseGebiet* value);
    void STour(TBaseTour* value);
    void SVertreter1(TBaseVertreter* value);
    QString MerkmalObsolet() const { return LMerkmal(); }
    void SMerkmal(const QString& value);
    QString IdText() override;
    void AfterUpdate(int16_t status) override;
    void RICheckRemove() override;
    // The customer of the same address refers to the prospect: its removal is refused, as
    // ERIViolation when that customer is flagged deleted, else as EValidationViolation. Part of
    // the removal check, and asked before anything is written by callers that would rather flag
    // the prospect deleted.
    void RICheckKunde();
    void AfterRemove(int16_t status) override;
    void DBStateNotify(int16_t status) override;
    void ReInit() override;

private:
    bool fLetztesGeloescht = false;
    std::unique_ptr<TBaseWaehrung> fWaehrungInland[2];
};

class TLieferadresse : public TBaseLieferadresse {
    QK_OBJECT(TLieferadresse, TBaseLieferadresse, TRecordClassInfo)
public:
    TLieferadresse();
    ~TLieferadresse() override;
    QString IdText() override;
    // Also copies the match code (none clears it).
    void SAdresse(TBaseAdresse* value);
    // The delivery-address VAT id of the delivery address's own address.
    TBaseAdresseUIDNR* LUIDNR();
    // A delivery address is always assigned to its customer; the writer changes nothing.
    bool LKunde_Zugeordnet() const { return true; }
    void SKunde_Zugeordnet(bool) { }

private:
    std::unique_ptr<TAdresse> fAdresse;
};
