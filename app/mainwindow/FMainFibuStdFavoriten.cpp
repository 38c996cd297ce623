/*
 * Turns a fixed list of menu commands into favourites of the open client. A pair of callbacks,
 * held in one function-local static, tells whether this was done and records it.
 * SetToolbarInitFlag has to install the pair first; StandardFavoritenEinrichten then checks it,
 * walks the list and records the run last.
 */
#include "app/mainwindow/FMainFibuStdFavoriten.h"

#include "app/shell/ProgProfiles.h"
#include "app/shell/ProgUtilsUI.h"

namespace {
FMainFibuStdFavoriten::TToolbarInitFlag& FMainFibuStdFavoritenFlag()
{
    static FMainFibuStdFavoriten::TToolbarInitFlag flag;
    return flag;
}
} // namespace

namespace FMainFibuStdFavoriten {

const QStringList& StandardEintraege()
{
    static const QStringList names {
        QStringLiteral("acBJWechselJuengstes"),
        QStringLiteral("acBJWechselVorjahr"),
        QStringLiteral("miBuchungserfassung"),
        QStringLiteral("miBuchenBuchungenverarbeiten"),
        QStringLiteral("miBuchenBankautomatik"),
        QStringLiteral("miFakturierungKundenRechnungen"),
        QStringLiteral("miFakturierungArtikel"),
        QStringLiteral("miStammdatenSachkontenSachkontenstamm"),
        QStringLiteral("miStammdatenKundenKundenstamm"),
        QStringLiteral("miStammdatenLieferantenLieferantenstamm"),
        QStringLiteral("miAuswertungenJournaleKontoblatt"),
        QStringLiteral("miAuswertungenSachkontenSaldenliste"),
        QStringLiteral("miAuswertungenKundenKontoblaetter"),
        QStringLiteral("miAuswertungenLieferantenKontoblaetter"),
        QStringLiteral("miAuswertungenKundenMahnwesen"),
        QStringLiteral("miAuswertungenLieferantenZahlungsvorschlaege"),
        QStringLiteral("miSteuernundMeldungenSteuerprotokolleVerprobung"),
        QStringLiteral("miSteuernundMeldungenSteuerprotokolleZMProtokoll"),
        QStringLiteral("miSteuernundMeldungenSteuermeldungenUVA"),
        QStringLiteral("miSteuernundMeldungenSteuermeldungenZM"),
        QStringLiteral("miExtrasDatenbankSchnellSichern"),
        QStringLiteral("miEnde"),
    };
    return names;
}

void SetToolbarInitFlag(TToolbarInitFlag flag)
{
    FMainFibuStdFavoritenFlag() = std::move(flag);
}

bool StandardFavoritenEinrichten()
{
    const TToolbarInitFlag& flag = FMainFibuStdFavoritenFlag();
    // Both callbacks are tested before Gesetzt is called, because calling an empty std::function
    // throws.
    if (!flag.Gesetzt || !flag.Markieren || flag.Gesetzt())
        return false;
    TMenuFavoritenProxy* proxy = ProgProfiles::MenuFavoritenProxy();
    for (const QString& name : StandardEintraege()) {
        const QString kennung = ProgUtilsUI::MenuPunktKennung(name, faMenu, 0);
        // The command toggles, so running it for an entry already checked would take that
        // favourite away; with 3 of the 22 entries checked, 19 are run.
        if (!proxy->IsChecked(kennung, false))
            ProgUtilsUI::MenuPunktAusfuehren(name, faMenu, 0, false);
    }
    // Comes after the loop, so a run cut short by an exception leaves the flag unset and the next
    // call adds the missing entries.
    flag.Markieren();
    return true;
}

} // namespace FMainFibuStdFavoriten
