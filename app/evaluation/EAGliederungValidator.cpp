/*
 * Runs the check that fits the kind of a report structure and turns each finding into a log line
 * plus a pointer in the error list. Validate leads either to basisPruefen, with ersatzPruefen
 * behind it, or to zuordnungPruefen; other kinds pass without a finding. The checks walk the tree
 * recursively and report through AddError, which has zeilenText word the place. On the way
 * ohneZeile collects account ids that KontenOhneZeile later turns into text. Log, error list and
 * ids grow over repeated Validate calls until ClearLog empties them together.
 */
#include "app/evaluation/EAGliederungValidator.h"

#include "app/services/FProtokollD.h"

#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

#include <algorithm>
#include <functional>

namespace {

bool istDaten(const TEAGliederungEx* n) { return n->Rec().fIstDaten; }

// Looks at the direct children only. A line with nothing but data lines below it, or with nothing
// at all, gives false and so counts as a lowest sum.
bool hatSummen(const TEAGliederungEx* n)
{
    for (const TEAGliederungEx* k : n->Lebende())
        if (!istDaten(k))
            return true;
    return false;
}

// Starts above n and goes on to the root, so n's own count plays no part and an assignment of a
// grandparent covers n just as one of its parent does.
bool parentIstZugeordnet(const TEAGliederungEx* n)
{
    for (const TEAGliederungEx* p = n->Vorgaenger(); p; p = p->Vorgaenger())
        if (p->IstZugeordnetCount() > 0)
            return true;
    return false;
}

// Every sum below is assigned, itself or through all of its own sums; a sum without sums below
// has none to be assigned through.
bool alleSubZugeordnet(const TEAGliederungEx* n)
{
    bool irgendeine = false;
    for (const TEAGliederungEx* k : n->Lebende()) {
        if (istDaten(k))
            continue;
        irgendeine = true;
        // Only a child with count 0 is searched further. With child A at 1 and child B at 0 whose
        // sums B1 and B2 are both at 1, the result is true; with B2 at 0 and no sums below it, B
        // fails and the whole sum with it.
        if (k->IstZugeordnetCount() == 0 && !alleSubZugeordnet(k))
            return false;
    }
    return irgendeine;
}

// The lines that are no data lines below n, children before their parent.
void summenNachKindern(TEAGliederungEx* n, const std::function<void(TEAGliederungEx*)>& f)
{
    for (TEAGliederungEx* k : n->Lebende()) {
        if (istDaten(k))
            continue;
        // Descending first puts the findings of deep sums ahead of those of the sums around them.
        // n itself is not handed to f, so a caller passing a top sum gets only the sums beneath
        // it.
        summenNachKindern(k, f);
        f(k);
    }
}

// The number of the account and the description of its ledger account; empty for a missing one.
QPair<QString, QString> kontoNummerUndName(int32_t kontoID)
{
    // Filter and key are set before Curr, and the fields are read only once the status is 0. An
    // account whose ledger record cannot be read still gives its number, with an empty name;
    // KontenOhneZeile therefore drops entries by the number alone.
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return {};
    TBaseSachkonto sk;
    sk.GetPB()->SetStatusFilter({4});
    sk.SetKeyID(k.fSachkonto_ID);
    sk.GetPB()->Curr();
    return {k.LKtonr().trimmed(), sk.GetPB()->status() == 0 ? sk.LBezeichnung().trimmed() : QString()};
}

} // namespace

QString EAGliederungArtKurzname(TEAGliederungArt art)
{
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // kind without a name. Until it has one, such a kind gets an empty text.
    switch (art) {
    case gtBasis: return QStringLiteral("Basis");
    case gtKennzahlen: return QStringLiteral("Kennz");
    case gtGuV: return QStringLiteral("G.u.V.");
    case gtBilanz: return QStringLiteral("Bilanz");
    case gtFormeln: return QStringLiteral("Formeln");
    case gtAuswertung: return QStringLiteral("Form. Layout");
    case gtKoartBasis: return QStringLiteral("Koart Basis");
    case gtKoart: return QStringLiteral("Koart Gld");
    case gtSuKst: return QStringLiteral("Kst Gld");
    case gtSuKtr: return QStringLiteral("Ktr Gld");
    case gtSuPrf: return QStringLiteral("Prf Gld");
    case gtSaGuV: return QStringLiteral("Sach. G.u.V.");
    case gtSaBilanz: return QStringLiteral("Sach. Bilanz");
    }
    return {};
}

TEAGliederungValidator::TEAGliederungValidator()
{
    fLog.setBezeichnung(QStringLiteral("Überprüfung der BWA-Stammdaten"));
    fLog.setZeitpunkt(TDateTime::Now());
}

void TEAGliederungValidator::ClearLog()
{
    // Time and title are taken out before Clear and put back after it, so the emptied log still
    // carries the heading given in the constructor, with the time of construction and not that of
    // the clearing.
    const TDateTime zeit = fLog.zeitpunkt();
    const QString titel = fLog.bezeichnung();
    fLog.Clear();
    fLog.setZeitpunkt(zeit);
    fLog.setBezeichnung(titel);
    fErrorList.clear();
    fOhneZeile.clear();
}

QString TEAGliederungValidator::LogText(int nr) const { return fLog.GetItem(nr)->text(); }

void TEAGliederungValidator::ShowLog() { FProtokollD::ProtokollAnzeigenWennNichtLeer(fLog); }

void TEAGliederungValidator::Validate()
{
    if (!EAGliederung)
        return;
    switch (EAGliederung->Art()) {
    case gtBasis:
        // A basis without its five sums gets that finding alone.
        if (basisPruefen())
            ersatzPruefen();
        break;
    case gtGuV:
    case gtBilanz: {
        // A structure read for another one counts no assignments: for its check its own are
        // counted alone, and afterwards it counts none again.
        TEAGliederungEx* basis = EAGliederung->IstOtherBasisGld() ? EAGliederung->BasisGliederung() : nullptr;
        // The flag is switched before NeuZuordnen, so that the new count is made under it. The
        // lambda uses basis unchecked and may be called only where there is one, hence the test at
        // both calls.
        const auto zaehlen = [this, basis](bool eigene) {
            EAGliederung->SetIstOtherBasisGld(!eigene);
            basis->NeuZuordnen(*EAGliederung->Root(), false);
        };
        if (basis)
            zaehlen(true);
        // Runs on every way out of this block, an exception from zuordnungPruefen included, so
        // that the tree does not keep the flag and the counts that were set for the check.
        const auto zurueck = qScopeGuard([&] {
            if (basis)
                zaehlen(false);
        });
        zuordnungPruefen();
        break;
    }
    default: break;
    }
}

bool TEAGliederungValidator::basisPruefen()
{
    const std::vector<TEAGliederungEx*> summen = EAGliederung->Lebende();
    // A basis read for a P&L or balance sheet holds the two sums of its half only.
    const TEAGliederungArt filter = EAGliederung->BasisFilter();
    if (summen.size() != (filter == gtGuV || filter == gtBilanz ? 4u : 6u)) {
        AddError(EAGliederung, QStringLiteral("Die Basisgliederung muss genau 5 Summen unterhalb des \"Root\" Eintrages haben!"));
        return false;
    }
    for (TEAGliederungEx* s : summen)
        for (TEAGliederungEx* k : s->Lebende()) {
            // A data line here hangs directly under a top sum. With IstBasisgliederungMitKoarten
            // off an account is reported and a cost type passes, with it on the reverse. Only
            // accounts are also remembered for KontenOhneZeile.
            if (istDaten(k)) {
                if (k->Rec().fKonto_ID && !IstBasisgliederungMitKoarten) {
                    AddError(k, QStringLiteral("Das Konto ist keiner Basisgliederungssumme zugeordnet!"));
                    ohneZeile(k);
                }
                else if (k->Rec().fKostenart_ID && IstBasisgliederungMitKoarten)
                    AddError(k, QStringLiteral("Die Kostenart ist keiner Basisgliederungssumme zugeordnet!"));
            }
            datenzeilenUnter(k);
        }
    return true;
}

void TEAGliederungValidator::ersatzPruefen()
{
    // Replacement lines are named by record id; the lines of the tree by their ids.
    QHash<int32_t, TEAGliederungEx*> nachID;
    // Ids that some sum names as its replacement. They are gathered over the whole tree before the
    // check starts, because a named sum may be reached earlier than the one naming it.
    QSet<int32_t> benannt;
    const std::function<void(TEAGliederungEx*)> sammle = [&](TEAGliederungEx* n) {
        for (TEAGliederungEx* k : n->Lebende()) {
            if (k->Rec().fID != 0)
                nachID.insert(k->Rec().fID, k);
            if (!istDaten(k) && k->Rec().fAlternativGld_ID != 0)
                benannt.insert(k->Rec().fAlternativGld_ID);
            sammle(k);
        }
    };
    sammle(EAGliederung);
    std::vector<TEAGliederungEx*> doppelte;
    const std::function<void(TEAGliederungEx*)> pruefe = [&](TEAGliederungEx* n) {
        for (TEAGliederungEx* k : n->Lebende()) {
            pruefe(k);
            if (istDaten(k))
                continue;
            const int32_t ersatzID = k->Rec().fAlternativGld_ID;
            // An id of 0, or one that no line of the tree has, gives none. Such a sum is left out
            // of the duplicate check and is held to the rule on sums below it only when some sum
            // names it.
            TEAGliederungEx* ersatz = ersatzID != 0 ? nachID.value(ersatzID, nullptr) : nullptr;
            if (ersatz) {
                const bool frueher = std::any_of(doppelte.begin(), doppelte.end(), [&](const TEAGliederungEx* d) { return d->Rec().fAlternativGld_ID == ersatzID; });
                if (frueher) {
                    AddError(ersatz, QStringLiteral("Summe ist mehrfach als Ersatzgliederung ausgewählt!"));
                    AddError(k, QStringLiteral("Betroffene Summe"));
                } else {
                    doppelte.push_back(k);
                }
            }
            if ((ersatz || (k->Rec().fID != 0 && benannt.contains(k->Rec().fID))) && hatSummen(k))
                AddError(k, QStringLiteral("In ersatzgegliederten Summen dürfen keine Untersummen existieren!"));
        }
    };
    const std::vector<TEAGliederungEx*> summen = EAGliederung->Lebende();
    for (size_t i = 0; i < summen.size() && i < 4; ++i)
        pruefe(summen[i]);
}

// Reports a data line only when a sum stands beside it under the same parent. An account in a sum
// without further sums passes; once that sum gets a sum below it, the account is a finding and has
// to move down.
void TEAGliederungValidator::datenzeilenUnter(TEAGliederungEx* n)
{
    for (TEAGliederungEx* k : n->Lebende()) {
        if (istDaten(k)) {
            if (!hatSummen(n))
                continue;
            if (k->Rec().fKonto_ID && !IstBasisgliederungMitKoarten)
                AddError(k, QStringLiteral("Das Konto muss in der niedrigsten Summe zugeordnet sein!"));
            else if (k->Rec().fKostenart_ID && IstBasisgliederungMitKoarten)
                AddError(k, QStringLiteral("Die Kostenart muss in der niedrigsten Summe zugeordnet sein!"));
        } else {
            datenzeilenUnter(k);
        }
    }
}

void TEAGliederungValidator::zuordnungPruefen()
{
    // Without a basis only the last check, on the structure's own lines, is made.
    TEAGliederungEx* basis = EAGliederung->BasisGliederung();
    if (basis) {
        // The two top sums of this kind: expenses and income for a P&L, assets and liabilities
        // for a balance sheet.
        const bool guv = EAGliederung->Art() == gtGuV;
        std::vector<TEAGliederungEx*> teil;
        for (TEAGliederungEx* t : basis->Lebende()) {
            const TEAGliederungSubAllowed seite = t->Rec().LSubAllowed_Nr();
            if (guv ? seite == gaAufwand || seite == gaErtrag : seite == gaAktiv || seite == gaPassiv)
                teil.push_back(t);
        }
        for (TEAGliederungEx* t : teil)
            summenNachKindern(t, [&](TEAGliederungEx* s) {
                // The direct count and the cover from above are judged together. Count 2 is a
                // finding with or without an assigned ancestor, count 1 only with one. Count 0
                // passes when the sums below are all assigned, or when an ancestor is assigned and
                // ZuordnungsRefCount is 0.
                const int n = s->IstZugeordnetCount();
                const bool parent = parentIstZugeordnet(s);
                if (n >= 2)
                    AddError(s, parent ? QStringLiteral("Summe ist mehrfach und indirekt zugeordnet!") : QStringLiteral("Summe ist mehrfach zugeordnet!"));
                else if (n == 1 && parent)
                    AddError(s, QStringLiteral("Summe ist indirekt zugeordnet und direkt zugeordnet!"));
                else if (n == 0 && !alleSubZugeordnet(s)) {
                    if (s->ZuordnungsRefCount() > 0)
                        AddError(s, QStringLiteral("Summe ist nicht vollständig zugeordnet!"));
                    else if (!parent) {
                        AddError(s, QStringLiteral("Summe ist nicht zugeordnet!"));
                        // Its own accounts reach no line (its sums are checked each by itself).
                        for (const TEAGliederungEx* k : s->Lebende())
                            ohneZeile(k);
                    }
                }
            });
    }
    // A line that takes a basis sum must be the lowest sum.
    summenNachKindern(EAGliederung, [&](TEAGliederungEx* s) {
        if (s->Rec().fExtEAGliederung_ID != 0 && hatSummen(s))
            AddError(s, QStringLiteral("Basisgliederungssumme muss in der niedrigsten Summe zugeordnet sein!"));
    });
}

QString TEAGliederungValidator::zeilenText(TEAGliederungEx* n) const
{
    // The kind and title come from the root of the line's own tree, so a finding on a basis sum
    // names the basis even while a P&L is being checked.
    TEAGliederungEx* root = n->Root();
    QString s;
    if (root->Art() == gtBasis && IstBasisgliederungMitKoarten)
        s = QStringLiteral("Basisgliederung Kostenarten");
    else
        s = EAGliederungArtKurzname(root->Art()) + QStringLiteral(": ") + root->Rec().LBezeichnung();
    if (istDaten(n)) {
        s += QStringLiteral(" / ") + (n->Vorgaenger() ? n->Vorgaenger()->Rec().LBezeichnung() : QString());
        if (n->Rec().fKonto_ID) {
            // The account's own description: lines taken from a template have none of their own.
            const auto [nr, bez] = kontoNummerUndName(n->Rec().fKonto_ID);
            s += QStringLiteral(", Sachkonto: ") + nr + u' ' + bez.left(50);
        } else {
            TBaseKostenart k;
            k.GetPB()->SetStatusFilter({4});
            k.SetKeyID(n->Rec().fKostenart_ID);
            k.GetPB()->Curr();
            const bool da = k.GetPB()->status() == 0;
            s += QStringLiteral(", Kostenart: ") + (da ? k.LCode() : QString()) + u' ' + (da ? k.LBezeichnung().left(50) : QString());
        }
    } else {
        s += QStringLiteral(" / ") + n->Rec().LBezeichnung();
    }
    return s;
}

void TEAGliederungValidator::AddError(TEAGliederungEx* n, const QString& meldung)
{
    // Each call adds one log line and one list entry, in step. The list holds plain pointers into
    // the checked tree and can be used only as long as that tree lives.
    fLog.AddData(TDateTime::Now(), zeilenText(n) + QStringLiteral(" - ") + meldung);
    fErrorList.push_back(n);
}

void TEAGliederungValidator::ohneZeile(const TEAGliederungEx* n)
{
    if (istDaten(n) && n->Rec().fKonto_ID != 0)
        fOhneZeile.insert(n->Rec().fKonto_ID);
}

QStringList TEAGliederungValidator::KontenOhneZeile() const
{
    QList<QPair<QString, QString>> konten;
    for (const int32_t id : fOhneZeile)
        if (auto k = kontoNummerUndName(id); !k.first.isEmpty())
            konten.append(k);
    // The set has no order of its own, so the pairs are sorted here, by number and then by name.
    // Numbers are compared as text: "10000" comes before "4000".
    std::sort(konten.begin(), konten.end());
    QStringList texte;
    for (const auto& [nr, bez] : konten)
        texte << (bez.isEmpty() ? nr : nr + u' ' + bez);
    return texte;
}
