/*
 * Decides whether an item may be paid, by following it back to the journal voucher it came from
 * and checking that voucher's external document ID against the IDs the archive has released.
 * TFreigabeliste fetches the released IDs when the first item with a document needs them and
 * remembers the answer per item, until VerwerfenWennAlt clears both. The free functions use the
 * same path from item to journal to show the document and to check the user's right to see it.
 */
#include "app/payments/ZVBelegFreigabe.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "plugins/actions/ActionMgr.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

namespace ZVLauf {

namespace {

bool freigabeNoetig(TZVModus modus)
{
    // The settings record is tested before it is read. IstBelegFreigegeben relies on this: past
    // its first return, MandantDivEinstellung2 is known to be set.
    return modus == zvZahlung && glbBelegArchivAktiv && MandantDivEinstellung2 && MandantDivEinstellung2->LBelegarchivZahlungsfreigabe();
}

} // namespace

bool UrsprungsJournal(TOPHeader& op, TBaseJournalHeader& jh)
{
    TOPBewegung* b = op.LEntstehung();
    TBaseKontoBewegung kb;
    // The reads build on one another, from movement to account movement to journal, and stop at
    // the first that fails. jh is usable only after a true result.
    return b && b->fKontoBew_ID != 0 && OPLiesID(kb, b->fKontoBew_ID) && OPLiesID(jh, kb.fJouHead_ID);
}

bool DarfBelegSehen(const TBaseJournalHeader& jh)
{
    TSBenutzer* ich = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // Without a known user there is no restriction.
    return !ich || ich->fBelegarchiv || jh.fBenutzer_ID == ich->fID;
}

void BelegAnzeigen(TOPHeader& op)
{
    TBaseJournalHeader jh;
    if (!glbBelegArchivAktiv || !UrsprungsJournal(op, jh))
        return;
    const QString uid = jh.LExterneUID().trimmed();
    if (uid.isEmpty())
        return;
    if (!DarfBelegSehen(jh))
        throw Exception(QStringLiteral("Sie sind nicht berechtigt Belege anzusehen, die von anderen Benutzern verbucht wurden."));
    TActionMgr* mgr = glbActionMgr();
    // The action is looked up before the call, so that an archive without this function leads to a
    // clear message.
    if (!mgr || !mgr->FindActionByName(QStringLiteral("PPDokumentAnzeigen")))
        throw Exception(QStringLiteral("Die Anzeige im Belegarchiv ist in dieser Version noch nicht verfügbar."));
    mgr->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {uid});
}

QString TFreigabeliste::ExterneUID(int32_t opID)
{
    TOPHeader op;
    TBaseJournalHeader kopf;
    if (!OPLiesID(op, opID) || !UrsprungsJournal(op, kopf))
        return QString();
    return kopf.LExterneUID().trimmed();
}

const QSet<QString>& TFreigabeliste::freigegeben()
{
    // An empty answer is kept as well, as the optional is then set, and the archive is not asked
    // again. If the call throws, nothing is kept and the next item tries anew.
    if (!fFreigegeben) {
        TActionMgr* mgr = glbActionMgr();
        if (!mgr || !mgr->FindActionByName(QStringLiteral("PPBelegSucheZahlungsFreigabe")))
            throw Exception(QStringLiteral("Die Zahlungsfreigabe des Belegarchivs ist in dieser Version noch nicht verfügbar."));
        QSet<QString> ids;
        for (const QString& id : mgr->CallPublicFunction(QStringLiteral("PPBelegSucheZahlungsFreigabe")).toString().split(u',', Qt::SkipEmptyParts))
            ids.insert(id.trimmed());
        fFreigegeben = std::move(ids);
        fAlter = QDateTime::currentDateTime();
    }
    return *fFreigegeben;
}

bool TFreigabeliste::IstBelegFreigegeben(TZVModus modus, int32_t opID)
{
    if (!freigabeNoetig(modus))
        return true;
    // Refusals are kept like releases, so a document released in the meantime counts only after
    // the list has been dropped.
    if (const auto it = fListe.constFind(opID); it != fListe.constEnd())
        return *it;
    bool frei = false;
    TOPHeader op;
    TOPBewegung* entstehung = OPLiesID(op, opID) ? op.LEntstehung() : nullptr;
    TKontoBewegung kb;
    TJournalHeader kopf;
    // An item whose origin was never posted has no document to be released.
    if (entstehung && entstehung->fKontoBew_ID != 0 && OPLiesID(kb, entstehung->fKontoBew_ID) && OPLiesID(kopf, kb.fJouHead_ID)) {
        const QString uid = kopf.LExterneUID().trimmed();
        // A voucher without a document passes in three cases: the item belongs to the vendor set
        // as LGKKLieferant, the voucher has the kind set as LGKKBelegart, or the client's setting
        // accepts vouchers without a document.
        if (uid.isEmpty()) {
            TKonto konto;
            TBaseLieferant* gkk = firmenStamm ? firmenStamm->LGKKLieferant() : nullptr;
            TBaseBelegart* gkkArt = firmenStamm ? firmenStamm->LGKKBelegart() : nullptr;
            frei = (gkk && OPLiesID(konto, op.fKonto_ID) && konto.fLieferant_Adresse_ID == gkk->fAdresse_ID)
                   || (gkkArt && kopf.fBelegart_ID == gkkArt->fID) || MandantDivEinstellung2->LBelegarchivZahlungsfreigabeOhneBelegOK();
        } else {
            frei = freigegeben().contains(uid);
        }
    }
    // The age starts with the first answer, even one that did not need the archive. A later fetch
    // in freigegeben sets it anew.
    if (!fAlter.isValid())
        fAlter = QDateTime::currentDateTime();
    fListe.insert(opID, frei);
    return frei;
}

void TFreigabeliste::PruefeBelegFreigabe(TZVModus modus, int32_t opID)
{
    if (IstBelegFreigegeben(modus, opID))
        return;
    TOPHeader op;
    throw Exception(QStringLiteral("Zahlungsfreigabe für ") + (OPLiesID(op, opID) ? op.IdText() : QString()) + QStringLiteral(" fehlt!"));
}

void TFreigabeliste::VerwerfenWennAlt(const QDateTime& jetzt)
{
    // An age of exactly 1800 seconds still keeps the list; 1801 drops it.
    if (fAlter.isValid() && fAlter.secsTo(jetzt) <= 30 * 60)
        return;
    fFreigegeben.reset();
    fListe.clear();
    fAlter = QDateTime();
}

} // namespace ZVLauf
