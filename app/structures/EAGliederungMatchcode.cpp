// Matchcodes of structure lines: which structures carry them, how a new one is made from a
// description and kept unique, and the repair of duplicates before a save.

#include "app/structures/EAGliederungEx.h"
#include "app/structures/StdGliederungen.h"

#include <functional>

namespace {

// The result is upper case with the listed characters turned into underscores, so "Kasse (bar)"
// becomes "KASSE_BAR_". An empty text stays empty.
QString normalisiert(QString t)
{
    t = t.toUpper();
    for (QChar c : QStringLiteral("*+-/\\|^<>() ={},#"))
        t.replace(c, u'_');
    // Each pass halves a run of underscores, so three passes bring up to eight of them down to
    // one: 8, 4, 2, 1.
    for (int i = 0; i < 3; ++i)
        t.replace(QLatin1String("__"), QLatin1String("_"));
    if (!t.isEmpty() && t.at(0).isDigit())
        t.prepend(u'_');
    // One to three characters are filled up on the right, "AB" to "AB__". This has to follow the
    // collapsing above, which would shrink the filling again.
    if (!t.isEmpty() && t.size() < 4)
        t = t.leftJustified(4, u'_');
    return t;
}

// Adds 1 to the trailing run of digits and upper-case letters, read in base 36 with carry.
QString erhoeht(QString t)
{
    auto wert = [](QChar c) { return c.isDigit() ? c.unicode() - '0' : c.unicode() - 'A' + 10; };
    auto zeichen = [](int v) { return QChar(v < 10 ? '0' + v : 'A' + v - 10); };
    qsizetype i = t.size() - 1;
    while (i >= 0) {
        const QChar c = t.at(i);
        if (!(c.isDigit() || (c >= u'A' && c <= u'Z')))
            break;
        // Z counts as 35, so adding 1 gives 36 and overflows the place: it becomes 0 and the carry
        // moves left. "_9" gives "_A" and "_1Z" gives "_20".
        const int v = wert(c) + 1;
        if (v < 36) {
            t[i] = zeichen(v);
            return t;
        }
        t[i] = u'0';
        --i;
    }
    // Here the carry has left the run, or the text had no run at its end; i stands just before it.
    // "_Z" has become "_0" and now gives "_10".
    t.insert(i + 1, u'1');
    return t;
}

} // namespace

QString NormalisiereMatchcode(const QString& matchcode) { return normalisiert(matchcode); }

// Decided by the root for the whole structure: formula collections carry matchcodes under any
// number, the five kinds below only as number 1, all others not at all.
bool TEAGliederungEx::NoMatchcode()
{
    TEAGliederungEx* r = Root();
    switch (r->Art()) {
    case gtFormeln: return false;
    case gtBasis:
    case gtKennzahlen:
    case gtGuV:
    case gtBilanz:
    case gtKoartBasis: return r->fRec.fPosIndex != 1;
    default: return true;
    }
}

// A line that stores only a negative matchcode gets its positive one derived from it by suffix;
// NegativMatchcodeEff mirrors this. With neither stored, both return an empty text.
QString TEAGliederungEx::MatchcodeEff() const
{
    const QString m = fRec.LMatchcode();
    const QString n = fRec.LNegativMatchcode();
    return m.isEmpty() && !n.isEmpty() ? n + QStringLiteral("_Positiv") : m;
}

QString TEAGliederungEx::NegativMatchcodeEff() const
{
    const QString m = fRec.LMatchcode();
    const QString n = fRec.LNegativMatchcode();
    return n.isEmpty() && !m.isEmpty() ? m + QStringLiteral("_Negativ") : n;
}

// Yields a stored name and not a derived one: the negative half is asked only when the positive is
// empty, and then no suffix is added.
QString TEAGliederungEx::MatchcodePrimaer() const { return fRec.LMatchcode().isEmpty() ? NegativMatchcodeEff() : MatchcodeEff(); }

// The first letter tells where the basis comes from: S for the standard basis itself, B for one
// that follows it, A for anything else, also when there is no basis. With a one-letter kind code
// the prefix is three characters long, the length CleanUpDuplicateMatchcodes cuts off.
QString TEAGliederungEx::GeneratePreMatchcode()
{
    TEAGliederungEx* b = BasisGliederung();
    QString herkunft = QStringLiteral("A");
    if (b && b->MyGUID() == StdGliederungen::kBasisStandard)
        herkunft = QStringLiteral("S");
    else if (b && b->fRec.LRoot_Base_GUID() == StdGliederungen::kBasisStandard)
        herkunft = QStringLiteral("B");
    const TEAGliederungArt art = Root()->Art();
    const QString kind = int(art) <= int(gtAuswertung) ? EAGliederungArtCode(art) : QString();
    return herkunft + kind + u'_';
}

// The candidate must differ from the line's own other half, from both names of living lines in
// this tree and in the basis trees, and from the names of the companion structures. The line's
// present name on the same side does not count against it.
bool TEAGliederungEx::matchcodeFrei(const QString& kandidat, bool isPositiv)
{
    if (kandidat == QLatin1String("SUMME"))
        return false;
    if (kandidat == (isPositiv ? fRec.LNegativMatchcode() : fRec.LMatchcode()))
        return false;
    std::function<bool(TEAGliederungEx*)> belegt = [&](TEAGliederungEx* n) {
        if (n != this && n->Lebt() && (n->fRec.LMatchcode() == kandidat || n->fRec.LNegativMatchcode() == kandidat))
            return true;
        // Children are searched even below a line that is no longer living.
        for (const auto& k : n->fKinder)
            if (belegt(k.get()))
                return true;
        return false;
    };
    if (belegt(Root()))
        return false;
    // The basis may be read for one half only; the names of the other half count as well.
    for (TEAGliederungEx* b : {BasisGliederung(), BasisGliederungTeil2()})
        if (b && belegt(b))
            return false;
    return !Root()->begleiterMatchcodes().contains(kandidat);
}

// One counter for the whole process; once it changes, each root's cached set of companion names
// counts as stale.
uint64_t& TEAGliederungEx::begleiterGespeichert()
{
    static uint64_t n = 0;
    return n;
}

// The set is cached at the root, and the reference returned holds only until the next rebuild.
const QSet<QString>& TEAGliederungEx::begleiterMatchcodes()
{
    if (fParent)
        return Root()->begleiterMatchcodes();
    if (fBegleiterMatchcodes && fBegleiterMatchcodesStand == begleiterGespeichert())
        return *fBegleiterMatchcodes;
    fBegleiterMatchcodes.emplace();
    fBegleiterMatchcodesStand = begleiterGespeichert();
    // A P&L does not ask the P&L, a balance sheet not the balance sheet, a formula collection
    // not the formula collection; the structure's own lines are asked in its tree.
    const TEAGliederungArt art = Art();
    for (const TEAGliederungArt b : {gtGuV, gtKennzahlen, gtBilanz, gtFormeln}) {
        if (b == art && b != gtKennzahlen)
            continue;
        // Zero means there is no such structure. The comparison with the own ID keeps key-figure
        // structure number 1 from finding its own stored names taken.
        const int32_t id = RootID(b, 1);
        if (id == 0 || (fRec.fID != 0 && id == fRec.fID))
            continue;
        TEAGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.SetKeyID(id);
        g.GetPB()->Curr();
        if (g.GetPB()->status() != 0)
            continue;
        const QString praefix = g.LLinearSort();
        TEAGliederung z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyAlle(praefix);
        // Starts at the prefix in sort order and stops at the first line that no longer begins
        // with it; lines of another root under the same prefix are passed over.
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.LLinearSort().startsWith(praefix); z.GetPB()->Next()) {
            if (z.fRoot_ID != id)
                continue;
            for (const QString& m : {z.LMatchcode(), z.LNegativMatchcode()})
                if (!m.isEmpty())
                    fBegleiterMatchcodes->insert(m);
        }
    }
    return *fBegleiterMatchcodes;
}

QString TEAGliederungEx::GenerateMatchcode(const QString& bezeichnung, bool trim, bool isPositiv)
{
    QString t = bezeichnung.isEmpty() ? fRec.LBezeichnung() : bezeichnung;
    if (trim)
        t = t.left(30);
    const std::pair<const char16_t*, const char*> umlaute[] = {{u"ä", "AE"}, {u"ö", "OE"}, {u"ü", "UE"}, {u"Ä", "AE"},
                                                                 {u"Ö", "OE"}, {u"Ü", "UE"}, {u"ß", "SS"}};
    for (const auto& [u, e] : umlaute)
        t.replace(QString::fromUtf16(u), QLatin1String(e));
    t = normalisiert(t).toUpper();
    // Cut a second time because the umlauts lengthen the text: 30 times "ä" has become 60
    // characters. The prefix is added after the cut and comes on top of the 30.
    if (trim)
        t = t.left(30);
    t = GeneratePreMatchcode() + t;
    if (matchcodeFrei(t, isPositiv))
        return t;
    // A name already ending like "_10" is counted on to "_11" instead of growing to "_10_1". Each
    // further round of the loop gives a new name, so it ends once the taken ones are passed.
    const qsizetype n = t.size();
    if (n >= 3 && t.at(n - 3) == u'_' && t.at(n - 2).isDigit())
        t = erhoeht(t);
    else
        t += QStringLiteral("_1");
    while (!matchcodeFrei(t, isPositiv))
        t = erhoeht(t);
    return t;
}

void TEAGliederungEx::CleanUpDuplicateMatchcodes()
{
    // A copy in a formula collection keeps the names of its source.
    if (fNurImSpeicher)
        return;
    // Children go first, so when a parent and its child share a name the child is renamed and the
    // parent, then unique, keeps it.
    for (const auto& k : fKinder)
        k->CleanUpDuplicateMatchcodes();
    if (!Lebt() || fRec.fHatVorbild || !fParent)
        return;
    if (NoMatchcode()) {
        fRec.SMatchcode(QString());
        return;
    }
    // Looks for duplicates in this tree only; the basis and the companions are asked when
    // GenerateMatchcode picks the new name.
    auto doppelt = [&](const QString& m) {
        if (m.isEmpty())
            return false;
        std::function<bool(TEAGliederungEx*)> such = [&](TEAGliederungEx* n) {
            if (n != this && n->Lebt() && (n->fRec.LMatchcode() == m || n->fRec.LNegativMatchcode() == m))
                return true;
            for (const auto& c : n->fKinder)
                if (such(c.get()))
                    return true;
            return false;
        };
        return such(Root());
    };
    const QString m = fRec.LMatchcode();
    // The old prefix is cut off because GenerateMatchcode puts a fresh one in front. A second
    // "SG_KASSE" passes on "KASSE" and, with the prefix unchanged, comes back as "SG_KASSE_1".
    if (doppelt(m))
        fRec.SMatchcode(GenerateMatchcode(m.mid(3), true, true));
    else if (m.isEmpty() && !fRec.LBezeichnung().isEmpty())
        fRec.SMatchcode(GenerateMatchcode(fRec.LBezeichnung(), true, true));
    // The negative half follows the positive one, so that its new name is checked against the
    // positive name just stored.
    const QString nm = fRec.LNegativMatchcode();
    if (doppelt(nm))
        fRec.SNegativMatchcode(GenerateMatchcode(nm.mid(3), true, false));
    else if (nm.isEmpty() && !fRec.LNegativBezeichnung().isEmpty())
        fRec.SNegativMatchcode(GenerateMatchcode(fRec.LNegativBezeichnung(), true, false));
}
