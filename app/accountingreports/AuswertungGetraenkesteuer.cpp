/*
 * Turns the current beverage-tax computation into the four columns of its form. The print places
 * the computation in AktGetraenkesteuer first; the factory's row function then walks its items and
 * takes each caption from GetraenkesteuerZeilentext. Without a current computation no rows are
 * made.
 */
#include "app/accountingreports/AuswertungGetraenkesteuer.h"

#include "app/balancecache/lists/Getraenkesteuer.h"
#include "app/accountingreports/AuswertungZeilenFabrik.h"

namespace Auswertung {

namespace {

QString getraenkeart(TGetraenkeart art)
{
    switch (art) {
    case gaLimo: return QStringLiteral("Limonaden");
    case gaWarmgetraenke: return QStringLiteral("Warmgetränke");
    case gaFruehstGetraenke: return QStringLiteral("Frühstücksgetränke");
    case gaAlkohGetraenke: return QStringLiteral("Alkoholische Getränke");
    case gaEis: return QStringLiteral("Speiseeis");
    }
    // Reached by a kind that has no case above; its caption stays empty.
    return QString();
}

} // namespace

// Returns a reference to the pointer, so that the print can set and clear it. The computation is
// not owned here.
TGetraenkesteuerStatic*& AktGetraenkesteuer()
{
    static TGetraenkesteuerStatic* g = nullptr;
    return g;
}

QString GetraenkesteuerZeilentext(TGetraenkesteuerStatic& g, int zeile)
{
    // The index is not checked: zeile must lie between 0 and the number of items less one.
    const TGetraenkesteuerItem& z = g.Items[size_t(zeile)];
    // A category that cannot be found falls through to the name of the beverage kind, so the line
    // keeps a caption.
    if (g.MitDetails)
        if (const TBaseGSSparte* s = g.Sparte(z.Sparte_ID))
            return s->LBezeichnung().trimmed();
    return getraenkeart(z.Getraenkeart);
}

std::shared_ptr<IPipelineFactory> GetraenkesteuerFabrik()
{
    static std::shared_ptr<IPipelineFactory> fabrik =
        ZeilenFabrik({uint16_t(kGetraenkesteuer)}, QStringLiteral("Getraenkesteuer"), [](TObject*, QStringList& felder, std::vector<QVariantList>& zeilen) {
            TGetraenkesteuerStatic* g = AktGetraenkesteuer();
            if (!g)
                return false;
            for (int i = 0; i < int(g->Items.size()); ++i) {
                const TGetraenkesteuerItem& z = g->Items[size_t(i)];
                // The tax stands on the last line of its rate only.
                const QVariant steuer = z.Steuer_Summe == Currency() ? QVariant() : QVariant(z.Steuer_Summe.ToDouble());
                // A zero tax is passed as an empty value, so the form receives no number for it
                // instead of 0.
                zeilen.push_back({GetraenkesteuerZeilentext(*g, i), z.Satz.ToDouble(), z.Basis_Betrag.ToDouble(), steuer});
            }
            felder = {QStringLiteral("Bezeichnung"), QStringLiteral("Satz"), QStringLiteral("Basis"), QStringLiteral("Steuer")};
            return true;
        });
    return fabrik;
}

} // namespace Auswertung
