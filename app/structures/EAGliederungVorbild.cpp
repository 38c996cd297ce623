/*
 * Switches a structure root to another template, or takes its current one again, by rewriting the
 * template GUID and version in the root's record and then calling SyncIt, which works from those
 * fields. Choosing another template and going back to the predecessor both end in neuesVorbild;
 * they differ only in where the new GUID comes from. The record must therefore be set before the
 * sync, and accounts are completed after it. A false result means nothing was changed.
 */
#include "app/structures/EAGliederungVorbild.h"

#include "app/structures/EAGliederungEx.h"
#include "app/structures/FEAGldSyncAuswahl.h"
#include "app/structures/StdGliederungen.h"

#include "base/utils/Rtl.h"

namespace EAGliederungVorbild {

namespace {

// The template changed: merge it in from its first version on and complete the accounts.
void neuesVorbild(TEAGliederungEx& root, const QString& guid)
{
    // The removal hook may be unset; a form layout is then refused here, before its record is
    // touched.
    const auto& alteAuswertungen = LayoutAuswertungen().AlteEntfernen;
    const bool layout = root.Art() == gtAuswertung;
    if (layout && !alteAuswertungen)
        throw Exception(QStringLiteral("Das Vorbild eines Formularlayouts zu wechseln ist in dieser Version noch nicht verfügbar."));
    TEAGldZeile& r = root.Rec();
    // Kept so that a throwing hook leaves the root on its old template; the hook runs with the new
    // GUID already set.
    const QString alteGUID = r.LRoot_Base_GUID();
    const int32_t alteVersion = r.fBase_Version;
    const auto alteFix = r.fRoot_Base_Fix;
    r.SRoot_Base_GUID(guid);
    r.fBase_Version = 0;
    r.fRoot_Base_Fix = true;
    // A form layout's evaluations taken from the old template go before the merge.
    if (layout) {
        try {
            alteAuswertungen(root);
        } catch (...) {
            r.SRoot_Base_GUID(alteGUID);
            r.fBase_Version = alteVersion;
            r.fRoot_Base_Fix = alteFix;
            throw;
        }
    }
    root.SyncIt(true);
    root.SucheFehlendeKonten();
}

} // namespace

bool AnderesVorbildAuswaehlen(TEAGliederungEx& root, const std::function<void()>& beforeChange)
{
    const QString aktuell = root.Rec().LRoot_Base_GUID();
    if (aktuell.isEmpty())
        return false;
    QString guid;
    VorbildAuswaehlen(egsGliederung, root.Art(), aktuell, guid, false, root.MyGUID());
    // An empty GUID and "-" both count as no choice, so beforeChange runs only when a change
    // really follows.
    if (guid.isEmpty() || guid == QLatin1String("-"))
        return false;
    if (beforeChange)
        beforeChange();
    neuesVorbild(root, guid);
    return true;
}

bool VorbildZuruecksetzen(TEAGliederungEx& root)
{
    const QString aktuell = root.Rec().LRoot_Base_GUID();
    if (aktuell.isEmpty())
        return false;
    const TEAGliederungSyncMgr mgr;
    const TEAGldSyncItem* item = nullptr;
    for (const TEAGldSyncItem& it : mgr.Liste())
        if (it.Art == egsGliederung && it.GldArt == root.Art() && it.GUID == aktuell && !item)
            item = &it;
    if (!item)
        throw Exception(QStringLiteral("Vorgänger nicht gefunden!"));
    const TEAGliederungArt art = root.Art();
    // A P&L with fPosIndex 1 and no predecessor raises below, while one with fPosIndex 2 goes on
    // with an empty GUID.
    const bool haupt = (art == gtKennzahlen || art == gtGuV || art == gtBilanz) && root.Rec().fPosIndex == 1;
    if (item->BasisGUID.isEmpty() && (art == gtBasis || art == gtFormeln || haupt))
        throw Exception(QStringLiteral("Kein Vorgänger vorhanden!"));
    neuesVorbild(root, item->BasisGUID);
    return true;
}

bool AlleAenderungenAufVorbild(TEAGliederungEx& root)
{
    if (!root.Rec().fHatVorbild)
        return false;
    // A std::function because the lambda calls itself for the successors at every depth.
    std::function<void(TEAGliederungEx*)> zuruecksetzen = [&](TEAGliederungEx* l) {
        l->OrigHasPosChanged = false;
        l->Rec().SBase_Changes(QString());
        l->Rec().fHatVorbild = true;
        for (const auto& k : l->Nachfolger())
            zuruecksetzen(k.get());
    };
    zuruecksetzen(&root);
    // A root at version 7 enters the sync as 6.
    root.Rec().fBase_Version -= 1;
    root.SyncIt(true);
    if (root.Art() == gtBasis)
        root.SucheFehlendeKonten(true);
    return true;
}

void InitNewRoot(TEAGliederungEx& root, const QString& guid)
{
    if (!guid.isEmpty()) {
        root.Rec().SRoot_Base_GUID(guid);
        root.Rec().fBase_Version = 0;
        root.SyncIt(true);
    }
    // This runs even without a template.
    if (root.Art() == gtFormeln)
        root.FormelgruppenBilden();
    else if (root.Art() != gtAuswertung)
        root.SucheFehlendeKonten();
}

} // namespace EAGliederungVorbild
