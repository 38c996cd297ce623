/*
 * Maps the names that formulas may use for structure lines to the identifiers stored in their
 * place, and rewrites formulas with that map. A recursive collector walks the living lines below a
 * root, enters the name forms of each line that has a matchcode and raises an error at the first
 * duplicate. A second group of functions works out which lines are computed from a given line on
 * and takes their names out of a finished map. To restrict a formula to earlier lines, that
 * removal has to run before the formula is translated with the map.
 */
#include "app/structures/EAGldNamensliste.h"

#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGliederungEx.h"
#include "base/utils/Rtl.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <algorithm>
#include <functional>

namespace {

// The line and its parents up to the root's child, as the user reads them in the tree.
QString mitVorgaengern(const TEAGliederungEx* p)
{
    QStringList teile;
    // Stops before the node without a parent, so the root does not appear in the path.
    for (const TEAGliederungEx* n = p; n && n->Vorgaenger(); n = n->Vorgaenger())
        teile.prepend(n->BezeichnungEff());
    return teile.join(QStringLiteral(" / "));
}

struct Sammler {
    TEAGldNamensliste liste;
    QHash<QString, const TEAGliederungEx*> von;

    // Derived names share one namespace with plain matchcodes: in a balance sheet a line with the
    // matchcode KASSA_A collides with the opening name of the line KASSA.
    void neu(const QString& name, const TEAGliederungEx* p, const QString& bez, const QString& id)
    {
        if (const auto it = von.constFind(name); it != von.constEnd())
            throw Exception(QStringLiteral("Der Name \"%1\" ist bereits vergeben.\nMatchcode doppelt bei: %2\n\n%3")
                                .arg(name, mitVorgaengern(p), mitVorgaengern(it.value())));
        von.insert(name, p);
        liste.insert(name, {bez, id, p->MyGUID()});
    }

    void zeile(TEAGliederungEx* p, bool bilanzGliederung)
    {
        const QString m = p->MatchcodeEff();
        // A line without a matchcode gets no names, but its children are still visited.
        if (!m.isEmpty()) {
            const QString n = p->NegativMatchcodeEff();
            const QString g = EAGldGUIDIdentifier(p->MyGUID());
            const QString b = p->BezeichnungEff().left(50);
            const QString nb = p->NegativBezeichnungEff().left(50);
            const TEAGliederungSubAllowed side = p->Rec().LSubAllowed_Nr();
            // Outside a balance sheet structure the side of the single line decides. With
            // matchcode KASSA and identifier g this adds KASSA_A as g_A and KASSA_V as g_V, so
            // such a line has eight names instead of four.
            if (bilanzGliederung || side == gaAktiv || side == gaPassiv) {
                neu(m + QStringLiteral("_A"), p, QStringLiteral("Anfangswert von ") + b, g + QStringLiteral("_A"));
                neu(m + QStringLiteral("_V"), p, QStringLiteral("Veränderung von ") + b, g + QStringLiteral("_V"));
                neu(n + QStringLiteral("_A"), p, QStringLiteral("Anfangswert von ") + nb, g + QStringLiteral("_N_A"));
                neu(n + QStringLiteral("_V"), p, QStringLiteral("Veränderung von ") + nb, g + QStringLiteral("_N_V"));
            }
            neu(m + QStringLiteral("_ID"), p, QStringLiteral("Matchcode von ") + b, g + QStringLiteral("_ID"));
            neu(n + QStringLiteral("_ID"), p, QStringLiteral("Matchcode von ") + nb, g + QStringLiteral("_N_ID"));
            neu(m, p, b, g);
            neu(n, p, nb, g + QStringLiteral("_N"));
        }
        for (TEAGliederungEx* k : p->Lebende())
            zeile(k, bilanzGliederung);
    }
};

} // namespace

TEAGldNamensliste EAGldNamensliste(TEAGliederungEx& root)
{
    Sammler s;
    const bool bilanz = root.Root()->Art() == gtBilanz;
    for (TEAGliederungEx* k : root.Lebende())
        s.zeile(k, bilanz);
    return std::move(s.liste);
}

QSet<QString> EAGldGUIDsAbGrenze(const TEAGliederungEx& grenze)
{
    // The lines are computed children first: every line after the boundary in that order.
    QSet<QString> spaeter;
    for (const TEAGliederungEx* n = &grenze; n; n = n->Vorgaenger())
        spaeter.insert(n->MyGUID());
    const TEAGliederungEx* root = &grenze;
    while (root->Vorgaenger())
        root = root->Vorgaenger();
    bool vorbei = false;
    std::function<void(const TEAGliederungEx&)> gehe = [&](const TEAGliederungEx& p) {
        for (const TEAGliederungEx* k : p.Lebende()) {
            if (vorbei)
                spaeter.insert(k->MyGUID());
            gehe(*k);
            // Set only after the descent, so the descendants of grenze stay out. With root
            // children A (a1, a2) and B and the boundary a1, the result is a1, A, the root, a2 and
            // B.
            if (k == &grenze)
                vorbei = true;
        }
    };
    gehe(*root);
    // A line without a GUID must not make every other line without one count as later.
    spaeter.remove(QString());
    return spaeter;
}

bool EAGldAbGrenze(const QSet<QString>& spaeter, const QString& guid)
{
    if (spaeter.contains(guid))
        return true;
    // A copy's GUID ends with the GUID of the line it copies.
    if (guid.size() <= 38)
        return false;
    return spaeter.contains(guid.right(38));
}

void EAGldNamenAbGrenzeEntfernen(TEAGldNamensliste& liste, const TEAGliederungEx& grenze)
{
    const QSet<QString> spaeter = EAGldGUIDsAbGrenze(grenze);
    for (auto it = liste.begin(); it != liste.end();)
        it = EAGldAbGrenze(spaeter, it->guid) ? liste.erase(it) : std::next(it);
}

QString EAGldNamenZuIdentifiern(const QString& formel, const TEAGldNamensliste& liste)
{
    QString kopie = formel;
    // Separators are blanked in a copy only; the formula keeps its operators. A quote is no
    // separator, so a quoted piece is looked up with its quotes.
    for (QChar& c : kopie)
        if (QStringView(u" /-+*^|<>()[]&%=").contains(c))
            c = u',';
    QStringList teile = kopie.split(u',', Qt::SkipEmptyParts);
    std::stable_sort(teile.begin(), teile.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString r = formel;
    for (const QString& t : teile) {
        // The pieces are sorted by falling length, so the rest is shorter still.
        if (t.size() < 4)
            break;
        if (const auto it = liste.constFind(t); it != liste.constEnd() && !it->identifier.isEmpty())
            r.replace(t, it->identifier);
    }
    return r;
}
