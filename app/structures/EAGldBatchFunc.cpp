/*
 * Expands short codes such as "@4@" in line formulas into calls like Saldo(...), gives their names
 * for display, and works out which data an evaluation layout leaves open. Two static lists hold
 * the functions, one for the asset and liability sides and one for expense and income. A line's
 * kind and side pick the list, and display and expansion both look codes up there, so they agree
 * on what a code means. The layout check is separate: it starts with both kinds of data allowed
 * and walks the tree, where a source can only take one away.
 */
#include "app/structures/EAGldBatchFunc.h"

#include "app/structures/EAGliederungEx.h"

#include "base/records/SSMkAccPB.h"

#include <algorithm>
#include <functional>

TEABatchFunc* TEABatchFuncList::Add(const QString& bezeichnung, const QString& func, int id)
{
    return Insert(int(fItems.size()), bezeichnung, func, id);
}

TEABatchFunc* TEABatchFuncList::Insert(int index, const QString& bezeichnung, const QString& func, int id)
{
    auto f = std::make_unique<TEABatchFunc>(TEABatchFunc {bezeichnung, func, id});
    // The raw pointer is taken before the move and stays valid as the vector grows, because the
    // entry itself stays in place on the heap.
    TEABatchFunc* r = f.get();
    // Positions out of range are pulled to the ends: in a list of three, index -1 inserts at the
    // front and 99 at the end.
    fItems.insert(fItems.begin() + std::clamp(index, 0, int(fItems.size())), std::move(f));
    return r;
}

// Erasing destroys the entry, so f must not be used afterwards. A pointer the list does not hold
// changes nothing.
void TEABatchFuncList::Remove(const TEABatchFunc* f)
{
    const int i = IndexOf(f);
    if (i >= 0)
        fItems.erase(fItems.begin() + i);
}

int TEABatchFuncList::IndexOf(const TEABatchFunc* f) const
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].get() == f)
            return int(i);
    return -1;
}

namespace {

template <class P>
const TEABatchFunc* erstes(const std::vector<std::unique_ptr<TEABatchFunc>>& items, P passt)
{
    for (const auto& f : items)
        if (passt(*f))
            return f.get();
    return nullptr;
}

} // namespace

const TEABatchFunc* TEABatchFuncList::GetItemByID(int id) const
{
    return erstes(fItems, [id](const TEABatchFunc& f) { return f.ID == id; });
}

const TEABatchFunc* TEABatchFuncList::GetItemByBezeichnung(const QString& bezeichnung) const
{
    return erstes(fItems, [&](const TEABatchFunc& f) { return f.Bezeichnung == bezeichnung; });
}

const TEABatchFunc* TEABatchFuncList::GetItemByFunc(const QString& func) const
{
    return erstes(fItems, [&](const TEABatchFunc& f) { return f.Func == func; });
}

const TEABatchFuncList& EABatchFuncListAufwandErtrag()
{
    static const TEABatchFuncList liste = [] {
        TEABatchFuncList l;
        // The function names must match those TSaldoCacheCfgWithEAGld registers, since the
        // expanded text is evaluated there.
        l.Add(QStringLiteral("Wert"), QStringLiteral("Saldo(@GUID@)"), 1);
        l.Add(QStringLiteral("Kore-Menge"), QStringLiteral("MengeGld(@GUID@, \"\")"), 2);
        return l;
    }();
    return liste;
}

const TEABatchFuncList& EABatchFuncListAktivPassiv()
{
    static const TEABatchFuncList liste = [] {
        TEABatchFuncList l;
        // An ID has meaning only within its list: 2 is the opening value here but Kore-Menge for
        // expense and income, so a code can be read only together with the line's side.
        l.Add(QStringLiteral("Anfangswert"), QStringLiteral("Anfangswert(@GUID@)"), 2);
        l.Add(QStringLiteral("Veränderung"), QStringLiteral("Veraenderung(@GUID@)"), 3);
        l.Add(QStringLiteral("(End)Wert"), QStringLiteral("Saldo(@GUID@)"), 4);
        l.Add(QStringLiteral("Kurzfristig"), QStringLiteral("Kurzfristig(@GUID@)"), 5);
        l.Add(QStringLiteral("Mittelfristig"), QStringLiteral("Mittelfristig(@GUID@)"), 6);
        l.Add(QStringLiteral("Langfristig"), QStringLiteral("Langfristig(@GUID@)"), 7);
        const char* const afa[] = {"Abgang", "AFA_GWG", "Anschaffungswert_Anfang", "Anschaffungswert_Ende",
                                   "Ausserordentliche_AfA", "Buchwert_Abgang", "Kumulierte_AfA_Abgang",
                                   "AFA_kumuliert_Anfang", "AFA_kumuliert_Ende", "Abschreibung", "Buchwert_Anfang",
                                   "Buchwert_Ende", "Umbuchung_Abgang", "Umbuchung_Zugang", "Zugang"};
        // IDs follow the array order, from 8 for Abgang to 22 for Zugang. Reordering the names or
        // inserting one in the middle would make existing codes mean another function.
        int id = 8;
        for (const char* n : afa) {
            const QString name = QString::fromLatin1(n);
            l.Add(QStringLiteral("Afa ") + name, QStringLiteral("AFA_") + name + QStringLiteral("(@GUID@)"), id++);
        }
        return l;
    }();
    return liste;
}

namespace {

bool aktivPassiv(TEAGliederungSubAllowed s) { return s == gaAktiv || s == gaPassiv; }
bool aufwandErtrag(TEAGliederungSubAllowed s) { return s == gaAufwand || s == gaErtrag; }

} // namespace

const TEABatchFuncList* BatchFunctionList(const TEAGliederungEx& zeile)
{
    const TEAGliederungArt art = zeile.Art();
    if (art != gtKennzahlen && art != gtFormeln)
        return nullptr;
    const TEAGliederungSubAllowed seite = zeile.Rec().LSubAllowed_Nr();
    if (aktivPassiv(seite))
        return &EABatchFuncListAktivPassiv();
    if (aufwandErtrag(seite))
        return &EABatchFuncListAufwandErtrag();
    return nullptr;
}

QString BatchFunctionToString(const TEAGliederungEx& zeile, const QString& formel, bool& vorzeichen)
{
    vorzeichen = false;
    // In "@4@ * -1" the second @ is at index 2, so the ID is 4 and the rest is " * -1". "@@" and
    // "@x@" hold no number, leave ok false and come back unchanged.
    const qsizetype zweites = formel.startsWith(u'@') ? formel.indexOf(u'@', 1) : -1;
    bool ok = false;
    const int id = zweites > 1 ? formel.mid(1, zweites - 1).toInt(&ok) : 0;
    if (!ok)
        return formel;
    vorzeichen = formel.mid(zweites + 1) == QLatin1String(" * -1");
    const TEABatchFuncList* liste = BatchFunctionList(zeile);
    const TEABatchFunc* f = liste ? liste->GetItemByID(id) : nullptr;
    return f ? f->Bezeichnung : QString();
}

QString FillBatchFunctionToString(const TEAGliederungEx& zeile, const QString& formel, QString guid)
{
    QString r = formel;
    const TEAGliederungSubAllowed seite = zeile.Rec().LSubAllowed_Nr();
    if (r.isEmpty()) {
        if (aktivPassiv(seite))
            r = QStringLiteral("@4@");
        else if (aufwandErtrag(seite))
            r = QStringLiteral("@1@");
    }
    // Codes are expanded before the GUID is filled in, because the patterns themselves bring in
    // "@GUID@". A code that is not in the line's own list stays in the text.
    if (const TEABatchFuncList* liste = BatchFunctionList(zeile))
        for (const auto& f : liste->Items())
            r.replace(u'@' + QString::number(f->ID) + u'@', f->Func);
    // A quoted GUID goes in as a string literal. Other text is taken as a variable name and gets
    // "_ID", the variable in which TSaldoCacheCfgWithEAGld keeps a line's GUID: "@4@ * -1" with
    // the name g becomes "Saldo(g_ID) * -1".
    if (guid.isEmpty() || !guid.startsWith(u'"'))
        guid += QStringLiteral("_ID");
    r.replace(QLatin1String("@GUID@"), guid);
    return r;
}

namespace {

// The contents of r count only when this returns true; ID 0 means no reference and is refused
// without a query.
bool liesZeile(int32_t id, TBaseEAGliederung& r)
{
    if (id == 0)
        return false;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

} // namespace

TAuswertungErlaubt AuswertungErlaubt(const TEAGliederungEx& root)
{
    TAuswertungErlaubt e;
    if (root.Art() != gtAuswertung)
        return e;
    std::function<void(const TEAGliederungEx&)> gehe = [&](const TEAGliederungEx& l) {
        for (TEAGliederungEx* c : l.Lebende()) {
            // Flags are only ever cleared, so once both are false no further line can change the
            // result.
            if (!e.Kore && !e.Sachkonto)
                return;
            // The deleted group directly under the root is skipped with everything below it, so
            // deleted lines do not restrict the layout.
            if (c->Rec().fPosIndex == kGeloeschtePosIndex && c->Vorgaenger() && c->Vorgaenger()->IstRoot())
                continue;
            const TBaseEAGliederungRow& r = c->Rec();
            switch (c->Rec().LExtDatenArt_Nr()) {
            case eaaBilanz:
            case eaaKonto:
            case eaaExtFormel:
            case eaaSaGuV:
            case eaaSaBilanz: e.Kore = false; break;
            case eaaKennzahlen: {
                TBaseEAGliederung g;
                // The sub-line reference goes before the one to the structure. A record that
                // cannot be read leaves Kore as it is.
                if (liesZeile(r.fExtSubEAGld_ID ? r.fExtSubEAGld_ID : r.fExtEAGliederung_ID, g)
                    && g.LDatenEinschraenkung_Nr() != gdKore)
                    e.Kore = false;
                break;
            }
            case eaaBasis: {
                TBaseEAGliederung g;
                // The side of the referenced line decides: an asset or liability line rules out
                // Kore, an expense or income line does not.
                if (liesZeile(r.fExtEAGliederung_ID, g) && aktivPassiv(g.LSubAllowed_Nr()))
                    e.Kore = false;
                break;
            }
            case eaaKoart:
            case eaaKoartGld:
            case eaaKoartBasis:
            case eaaSuKst:
            case eaaSuKtr: e.Sachkonto = false; break;
            default: break;
            }
            // The descent happens for unlisted kinds too, so sources nested below such lines still
            // count.
            gehe(*c);
        }
    };
    gehe(root);
    return e;
}
