/*
 * Ties an exchange manager to the standard log and to two handlers. ApplyTo connects them and
 * starts an empty log; during the run the manager calls back here, either with an error, which is
 * repaired or logged, or with a record just inserted, whose address is then marked for its role.
 */
#include "app/exchange/engine/SharedExImHelper.h"

#include "app/exchange/engine/ExImDescr.h"
#include "app/exchange/engine/ExImMgr.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/LogUtils.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlMandantInfo.h"

TSharedExImHelper::TSharedExImHelper() : fLog(&TLogHeader::GlobalLog()) { }

void TSharedExImHelper::ApplyTo(TBaseMgr* mgr)
{
    fMgr = mgr;
    // Both lambdas hold the bare this pointer, so the helper must live as long as the manager may
    // call them. ErrorHandler is virtual, so an override in a subclass is reached as well.
    mgr->fOnAfterInsert = [this](TBaseMgr* m, TRecord* rec) { ImportAfterInsert(m, rec); };
    mgr->fOnError = [this](TBaseExImError* e, bool& recover, bool& abort) { ErrorHandler(e, recover, abort); };
    fLog->Clear();
    fLog->setZeitpunkt(TDateTime::Now());
}

void TSharedExImHelper::ErrorHandler(TBaseExImError* error, bool& recover, bool& abort)
{
    if (auto* rel = dynamic_cast<TRelError*>(error)) {
        const TTable* fehlt = rel->fRelation ? rel->fRelation->fPTable : nullptr;
        const TRecordClassInfo* benutzer = TMBenutzer::StaticClass();
        const bool istBenutzer = fehlt && benutzer->TableInfo() && fehlt->fName.compare(benutzer->TableInfo()->name, Qt::CaseInsensitive) == 0;
        TMBenutzer* jetzt = mandantInfo ? mandantInfo->Benutzer() : nullptr;
        // Repair needs a caller that offers recovery, a user at work and a record to set; then
        // recover stays true and nothing is logged. Otherwise a missing user is refused like any
        // other missing record.
        if (recover && istBenutzer && jetzt && rel->fRecord) {
            // The record keeps a user who worked with it; on this side that is the one at work.
            ExImSetRelation(rel->fRecord, rel->fRelation, jetzt);
            return;
        }
        recover = false;
        ErrorMsg(error->Explanation(), abort);
        return;
    }
    recover = dynamic_cast<TExImTextError*>(error) != nullptr;
    ErrorMsg(error->Explanation(), abort);
}

void TSharedExImHelper::ErrorMsg(const QString& msg, bool abort)
{
    Q_UNUSED(abort);
    fLog->AddData(TDateTime::Now(), msg);
}

void TSharedExImHelper::ImportAfterInsert(TBaseMgr* mgr, TRecord* rec)
{
    Q_UNUSED(mgr);
    if (!rec || rec->GetPB()->status() != 0)
        return;
    int32_t adresse = 0;
    bool geloescht = false;
    // Stays null for records of other classes, which then leave without touching an address.
    TLogical TBaseAdresseRow::*flag = nullptr;
    if (auto* k = dynamic_cast<TBaseKunde*>(rec)) {
        adresse = k->fAdresse_ID;
        geloescht = k->fGeloescht;
        flag = &TBaseAdresseRow::fIst_Kunde;
    } else if (auto* l = dynamic_cast<TBaseLieferant*>(rec)) {
        adresse = l->fAdresse_ID;
        geloescht = l->fGeloescht;
        flag = &TBaseAdresseRow::fIst_Lieferant;
    } else if (auto* i = dynamic_cast<TBaseInteressent*>(rec)) {
        adresse = i->fAdresse_ID;
        geloescht = i->fGeloescht;
        flag = &TBaseAdresseRow::fIst_Interessent;
    }
    if (!flag || adresse == 0)
        return;
    TBaseAdresse a;
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyID(adresse);
    a.GetPB()->Get(5);
    if (a.GetPB()->status() != 0)
        return;
    // A customer with fGeloescht true thus clears fIst_Kunde; the other role flags keep their
    // values.
    a.*flag = !geloescht;
    a.GetPB()->Update();
}
