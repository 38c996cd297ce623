#pragma once
// One cost-accounting movement: an amount and a quantity on a cost type at a cost centre or cost
// object and a profit centre, derived from an account movement or entered as a cost voucher
// (calculated costs, rolling over, allocation). Every insert, update and removal moves the cost
// month balances through KoreChangeSaldo, inside the writer's transaction. The class keeps the
// allocation and rolling sources consistent and offers the source/target view of the entry forms.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <memory>

class TbetragRec;
class TDDEnum;
class TKontoBewegung;
class TWaehrung;
struct TWaehrungDaten;

class TKoreBewegung : public TBaseKoreBewegung {
    QK_OBJECT(TKoreBewegung, TBaseKoreBewegung, TRecordClassInfo)
public:
    TKoreBewegung();
    ~TKoreBewegung() override;

    // Switches the cost-balance upkeep off for every cost movement while set.
    static bool glbKoredoNotChangeSaldo;
    // Set by a writer that keeps the cost balances of this record's update untouched.
    bool doNotChangeSaldo = false;

    // Adds (true) or takes out (false) this movement on its cost month balances.
    void ChangeSaldo(bool Dazu);

    // ---- currency views of the amount
    bool LWaehrung_Auto_Umstellung() const;
    TWaehrung* LWaehrung();
    TWaehrung* LWaehrung_Alternativ();
    TWaehrung* LWaehrung_Inland();
    TWaehrung* LWaehrung_Inland_Alternativ();
    void SWaehrung(TWaehrung* value);
    Currency LBetrag_Primaer() const;
    Currency LBetrag_Alternativ() const;
    Currency LBetrag_Inland() const;
    Currency LBetrag_Inland_Alternativ() const;
    void SchreibeBetrag(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,
                        Currency BetragZu2, double& Kurs, bool Ankaufskurs);

    int32_t GetMassnahmeId_P1() const { return fMassnahmeId; }
    void SetMassnahmeId_P1(int32_t v) { fMassnahmeId = v; }
    int32_t GetMassnahmeId_P2() const { return fTeilbudgetId; }
    void SetMassnahmeId_P2(int32_t v) { fTeilbudgetId = v; }

    // ---- relations; the writers copy the related code (none: id 0 and empty code)
    void SKostenstelle(TBaseKostenstelle* value);
    void SProfitcenter(TBaseProfitcenter* value);
    void SKostenart(TBaseKostenart* value);
    void SKostentraeger(TBaseKostentraeger* value);
    void SZusatzfeld1(TBaseKoreZusatzfeld1* value);
    void SZusatzfeld2(TBaseKoreZusatzfeld2* value);
    void SZusatzfeld3(TBaseKoreZusatzfeld3* value);
    void SZusatzfeld4(TBaseKoreZusatzfeld4* value);
    // Stores the voucher and copies its date and user.
    void SJournal_Header(TBaseJournalHeader* value);
    void SKonto_Bewegung(TBaseKontoBewegung* value) { fKontoBew_ID = value ? int32_t(value->fID) : 0; }
    TDDEnum* LBuchungsart();
    TDDEnum* LWaehrung_Auto();
    TDDEnum* LKoartTyp();
    void SetupRelations() override;

    // ---- allocation and rolling sources
    // Part 1 fills empty sources with the movement's own values; part 2 decides IstUmlage.
    bool UpdateEmptyVon(bool teil1, bool teil2);
    // The target cost type of an allocation from a cost centre that names one.
    void UpdateUmlageVonKoart();

    // ---- the source/target view of the entry forms
    TBaseKostenstelle* LAnzeigeKostenstelle();
    TBaseKostenstelle* LAnzeigeUmlNachKostenstelle();
    TBaseKostenart* LAnzeigeKostenart();
    TBaseKostenart* LAnzeigeUmlNachKostenart();
    TBaseProfitcenter* LAnzeigeProfitcenter();
    TBaseProfitcenter* LAnzeigeUmlNachProfitcenter();
    void SAnzeigeKostenstelle(TBaseKostenstelle* value);
    void SAnzeigeUmlNachKostenstelle(TBaseKostenstelle* value);
    void SAnzeigeKostenart(TBaseKostenart* value);
    void SAnzeigeUmlNachKostenart(TBaseKostenart* value);
    void SAnzeigeProfitcenter(TBaseProfitcenter* value);
    void SAnzeigeUmlNachProfitcenter(TBaseProfitcenter* value);
    bool LIstWaelzung() const;
    TBaseProfitcenter* LProfitcenterEff() { return LProfitcenter(); }
    TBaseProfitcenter* LUmlageVonProfitcenterEff() { return LUmlageVonProfitcenter(); }
    TBaseProfitcenter* LWaelzenVonProfitcenterEff() { return LWaelzenVonProfitcenter(); }

    // ---- amounts (owned by the movement)
    // The amount, negated on a cost centre.
    TbetragRec* LKoreBetrag();
    Currency LKoreMenge() const;
    // The VAT share of the account movement that falls on this cost movement.
    TbetragRec* LMwstBerechnet();

    QString LBuchungstext();
    // The first cost movement of its account movement (a financial one).
    bool LIstZeile1beiKoreSplit();

    // ---- replication: the calls of the replication trigger around a replicated row
    bool DBRepBeforeGet() { return true; }
    void DBRepAfterGet(int16_t) { }
    bool DBRepBeforeUpdate();
    void DBRepAfterUpdate(int16_t status);
    bool DBRepBeforeInsert() { return true; }
    void DBRepAfterInsert(int16_t status);
    bool DBRepBeforeRemove() { return true; }
    void DBRepAfterRemove(int16_t status);

    void Init() override;
    void ReInit() override;
    bool BeforeUpdate() override;
    void AfterUpdate(int16_t status) override;
    bool BeforeInsert() override;
    void AfterInsert(int16_t status) override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    void BeforeChange() override;
    void BeforeStateChange() override;

private:
    void quellenVervollstaendigen();
    void snapshot();

    std::unique_ptr<TKoreBewegung> fToBeChanged;
    std::unique_ptr<TbetragRec> FKoreBetrag;
    std::unique_ptr<TbetragRec> FMwstBerechnet;
    bool iscachedBT = false;
    QString cachedBT;
};

// Set while a takeover of older data runs; cost movements written then are marked.
extern bool DosUebernahmeGestartet;
