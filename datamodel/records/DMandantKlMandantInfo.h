#pragma once
// The client-info object of the open client (the logged-in user's client user record, kept in
// step with the program-global and system users), the check whether the open-item management
// of an area or account may change, and the combined profit-centre/cost-centre code.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <memory>

namespace DFibuKl {
class TPBenutzer;
}
namespace DSystemBase {
class TBaseSBenutzer;
}
class TBereich;
class TDDEnum;
class TSBenutzer;

// The client user record: one row per system user who worked in the client.
class TMBenutzer : public TBaseMBenutzer {
    QK_OBJECT(TMBenutzer, TBaseMBenutzer, TRecordClassInfo)
public:
    // Stores the program user's system user ID (0 for none).
    void SPBenutzer(const DFibuKl::TPBenutzer* value);
    // Printers 1 to 5 empty, both trays 0.
    void InitDruckerSchaechte();

    TMBenutzer();
    ~TMBenutzer() override;

    // The program-global user with the same system user id; none for 0 or a missing one.
    DFibuKl::TPBenutzer* LPBenutzer();
    // The system user with this id; none when it is missing.
    TSBenutzer* LSBenutzer();
    void SSBenutzer(const DSystemBase::TBaseSBenutzer* value);

    // The stored location, or else the location with the lowest code (0 without any).
    int32_t LStandort_ID();
    void SStandort_ID(int32_t value) { fStandortIntern_ID = value; }
    TBaseStandort* LStandort();
    void SStandort(TBaseStandort* value) { fStandortIntern_ID = value ? value->fID : 0; }
    void SStandortIntern(TBaseStandort* value) { fStandortIntern_ID = value ? value->fID : 0; }

    // The name of tray i on its printer: 1 to 5 the first-page tray of printer i, 6 to 10 the
    // following-page tray of printer i - 5. Writing a name stores that tray's number.
    QString LSchachtBez(int i);
    void SSchachtBez(int i, const QString& name);

    TDDEnum* LBildDarstellungsArt();
    void SBildDarstellungsArt(TDDEnum* value);
    void SBuchungsjahr(TBaseBuchungsjahr* value) { fAktbuchungsjahr_ID = value ? value->fID : 0; }

    // Ordered views of the user's rows over the named indexes.
    TBaseNotiz* LNotizen_Benutzer();
    TBaseBenutzereinst* LBenutzereinst_Bezeichnung();
    TBaseBFilter* LBFilter_Name();
    TBaseBFilter* LBFilter_Aktuell();
    TBaseAufgabe* LAufgabe_BenutzerFaelligkeit();
    TBaseAufgabe* LAufgabe_BenutzerPrioritaet();

    void CleanUp() override;

private:
    std::unique_ptr<DFibuKl::TPBenutzer> FPBenutzer;
    std::unique_ptr<TSBenutzer> FSBenutzer;
    std::unique_ptr<TBaseStandort> FStandort;
};

class TMandantInfo {
public:
    // Installs the user-insert cascade of the program-global database and loads the users.
    TMandantInfo();
    ~TMandantInfo();
    TMandantInfo(const TMandantInfo&) = delete;
    TMandantInfo& operator=(const TMandantInfo&) = delete;

    // The client user record of the logged-in user; none until NeuLaden found one.
    TMBenutzer* Benutzer() const { return FBenutzer.get(); }
    // Copies the given record into the held one.
    void SBenutzer(TBaseMBenutzer* value);

    // Brings the client users up to the program users, gives every client user up to number
    // 1000 a system user (a placeholder where missing), and reloads Benutzer.
    void NeuLaden();
    // After a program user was inserted: its client user is inserted, or updated when present.
    void BenutzerInsertCascade(DFibuKl::TPBenutzer& record, int16_t status);

private:
    std::unique_ptr<TMBenutzer> FBenutzer;
};

// The client info of the open client; created at the open, freed at the close.
extern TMandantInfo* mandantInfo;
void CreateMandantInfo();
void FreeMandantInfo();
// Registers the client info with the client database unit, which builds it at every open.
void InstallMandantInfo();

// Raises EValidationViolation "Saldo von <customer or vendor> nicht 0!" for the first
// customer (vendor) of the area whose account has a balance in the newest fiscal year.
void BereichaenderungErlaubt(TBaseBereich& bereich);
void BereichaenderungErlaubtKonto(TBaseKonto& konto);

// The combined code "<profit centre>\<cost centre>" and its parts.
QString KstFromProfitKst(const QString& s);
QString ProfitFromProfitKst(const QString& s);
QString KstAndProfitToProfitKst(TBaseProfitcenter* profitcenter, TBaseKostenstelle* kostenstelle);
