/*
 * Numbers are worked out by recursion on each call: a line asks its previous alive sibling, a
 * subtotal its last alive child, and the first line under a subtotal the line before that
 * subtotal. EAGldNummerText asks for one such number per level on its way up. A line that drops
 * out of Lebende() therefore shifts the numbers that build on it at once.
 */
#include "app/structureeditors/EAGliederungNummer.h"

namespace {

const TEAGliederungEx* vorigerLebender(const TEAGliederungEx& zeile)
{
    const TEAGliederungEx* p = zeile.Vorgaenger();
    if (!p)
        return nullptr;
    const TEAGliederungEx* vorige = nullptr;
    for (const TEAGliederungEx* k : p->Lebende()) {
        if (k == &zeile)
            return vorige;
        vorige = k;
    }
    return nullptr;
}

} // namespace

int EAGldEigeneNummer(const TEAGliederungEx& zeile)
{
    const TEAGliederungEx* p = zeile.Vorgaenger();
    if (!p)
        return 1;
    if (zeile.Rec().fFixeNummer != 0)
        return zeile.Rec().fFixeNummer;
    if (zeile.Rec().fIstDaten)
        return zeile.Position() + 1;
    if (zeile.Rec().fZwischensumme) {
        const auto kinder = zeile.Lebende();
        if (!kinder.empty())
            return EAGldEigeneNummer(*kinder.back()) + 1;
    }
    const TEAGliederungEx* vorige = vorigerLebender(zeile);
    // With alive siblings A, then subtotal S over x and y, x takes A's 1 plus 1, y gets 3 and S
    // gets 4.
    if (!vorige && p->Rec().fZwischensumme && p->Vorgaenger()) {
        // The lines a subtotal sums go on with the count of the subtotal's own level.
        const TEAGliederungEx* vorSumme = vorigerLebender(*p);
        return vorSumme ? EAGldEigeneNummer(*vorSumme) + 1 : 1;
    }
    return vorige ? EAGldEigeneNummer(*vorige) + 1 : 1;
}

QString EAGldNummerText(const TEAGliederungEx& zeile, const std::function<TEAGldNummerierung(int formatLevel)>& formatFuerLevel)
{
    if (zeile.IstRoot())
        return {};
    const int anzahl = formatFuerLevel(zeile.DesignFormatLevel()).Anzahl;
    QString text;
    const TEAGliederungEx* z = &zeile;
    for (int i = 0; i < anzahl && z; ++i) {
        // The walk climbs towards the root, so each part goes in front of the text.
        text.prepend(EAGldFormatNummer(formatFuerLevel(z->DesignFormatLevel()), EAGldEigeneNummer(*z)));
        if (z->IstRoot())
            break;
        z = z->Vorgaenger();
        while (z && !z->IstRoot() && z->Rec().fZwischensumme)
            z = z->Vorgaenger();
    }
    return text;
}
