/*
 * Registers three asset procedures by name with the after-transaction manager and points the
 * shared lock hooks at the activity manager. Each name is looked up before it is registered, so a
 * repeated call registers nothing twice. Removal resets only the hooks; the registered procedures
 * stay.
 */
#include "app/assets/AfaInstallieren.h"

#include "app/assets/AfaManager.h"
#include "app/services/AfterTransaction.h"
#include "app/services/Taetigkeit.h"

namespace Afa {

void Installieren()
{
    TAfterTransactionMgr& m = GlbAfterTransactionMgr();
    // The name is both the search key and the registered key, so the two literals of each pair
    // have to stay identical.
    if (!m.FindRegisteredProc(QStringLiteral("AfaNeuRechnenAfa")))
        m.RegisterProc(AfaNeuRechnenAfa, QStringLiteral("AfaNeuRechnenAfa"), QStringLiteral("Afa neu berechnen"), true);
    if (!m.FindRegisteredProc(QStringLiteral("AFAKATEGANLEGEN")))
        m.RegisterProc(AfaKategorieAnlegen, QStringLiteral("AFAKATEGANLEGEN"), QStringLiteral("Afa-Kategorie anlegen"), true);
    if (!m.FindRegisteredProc(QStringLiteral("AFAKATEGLOESCHEN")))
        m.RegisterProc(AfaKategorieLoeschen, QStringLiteral("AFAKATEGLOESCHEN"), QStringLiteral("Afa-Kategorie löschen"), true);
    // One edit lock per asset, of the activity kind asset entry.
    TAfaSperrHooks& h = AfaSperrHooks();
    h.Pruefen = [](int32_t id, const QString& text) {
        GlbTaetigkeitsMgr().StdPruefen(false, taAfaEingabe, nullptr, id, text, false);
    };
    h.Sperren = [](int32_t id, const QString& text) {
        GlbTaetigkeitsMgr().StdSperren(false, taAfaEingabe, nullptr, id, text);
    };
    h.Entsperren = [](int32_t id) { GlbTaetigkeitsMgr().StdEntsperren(false, taAfaEingabe, nullptr, id); };
}

void Entfernen()
{
    AfaSperrHooks() = TAfaSperrHooks();
}

} // namespace Afa
