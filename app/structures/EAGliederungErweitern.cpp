// A form layout expanded for an evaluation: the lines that pull in other structures, account or
// cost-type ranges and basis lines give way to unsaved copies of what they pull in, each with its
// formula over balance functions, its path in the result, its format level and display state.

#include "app/structures/EAGldBatchFunc.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGliederungEx.h"

#include "datamodel/records/DMandantKlKore.h"

#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <functional>

namespace {

// Recognises a formula that begins with a number between two @ signs, such as "@12@". The reversal
// mark "@*-1" does not match and is handled on its own.
bool istBatchCode(const QString& formel)
{
    static const QRegularExpression code(QStringLiteral("^@\\d+@"));
    return code.match(formel.trimmed()).hasMatch();
}

// The level kinds under which data lines may be shown at all; gezeigt hides data lines under the
// others.
bool mitDaten(TExtDatenLevelArt a) { return a == elaAlle || a == elaNachLevel || a == elaNachFormatLevel || a == elaNurDaten; }

// Kinds where a pulling line without a chosen sub-line brings in the top lines of the structure
// instead of one copy of its root.
bool ganzeGliederung(TEAGliederungExtArt a)
{
    return a == eaaKennzahlen || a == eaaGuV || a == eaaBilanz || a == eaaKoartGld || a == eaaSaGuV || a == eaaSaBilanz;
}

QString saldoFormel(const QString& id) { return QStringLiteral("=Saldo(\"%1\")").arg(id); }

// One display rule: the kind, its limit, and the format level from which the limit counts. zweite
// marks the rule a pulling line sets for what its first rule no longer shows.
struct TStufe {
    TExtDatenLevelArt art = elaAlle;
    int level = 0;
    int basis = 0;
    bool zweite = false;
};

} // namespace

// Rewrites the layout tree in place. zeile walks the layout and hands range lines to bereich and
// pulling lines to ziehen. ziehen builds copies with kopie, kopiere and datenzeilen, puts them in
// front of the pulling line, lets regeln finish them, and removes the pulling line last because
// its position and settings are needed until then.
struct TEAGldErweiterung {
    TEAGliederungEx& layout;
    // Choose the data lines that datenzeilen makes: kore lets cost types through, sach lets
    // everything else through. ziehen switches both on for a while.
    bool kore, sach;
    // Account lines of a pulled-in copy are taken as cost types.
    bool koart = false;
    // The kind of the structure the copy being built comes from.
    TEAGliederungArt quellArt = gtBasis;

    // The group of deleted lines hangs directly below the root, so the position index alone does
    // not identify it.
    static bool geloeschtGruppe(const TEAGliederungEx* z) { return z->fRec.fPosIndex == kGeloeschtePosIndex && z->fParent && !z->fParent->fParent; }

    static TEAGliederungEx* neueZeile(TEAGliederungEx* parent)
    {
        // The callers neither insert nor delete the returned line; they rely on the constructor to
        // place it under parent.
        auto* n = new TEAGliederungEx(parent);
        n->fNurImSpeicher = true;
        return n;
    }

    static void sichtbar(TEAGliederungEx* z, TEAAuswResultVisible v)
    {
        z->AuswResultVisible = v;
        if (v != eavVisible)
            return;
        // A visible line turns its visible ancestors into expanded ones. The climb ends at an
        // expanded or info ancestor and passes over invisible ones. The line must already hang in
        // the tree, otherwise no ancestor is reached.
        for (TEAGliederungEx* a = z->fParent; a; a = a->fParent) {
            if (a->AuswResultVisible == eavExpanded || a->AuswResultVisible == eavInfo)
                break;
            if (a->AuswResultVisible == eavVisible)
                a->AuswResultVisible = eavExpanded;
        }
    }

    // Moves a copy made outside every list into parent's children, in front of vor.
    static TEAGliederungEx* einfuegen(std::unique_ptr<TEAGliederungEx> c, TEAGliederungEx* parent, TEAGliederungEx* vor)
    {
        // The copy loses its GUID here, so callers assign a new one only after the insertion. If
        // vor is not among the children, the copy goes to the end.
        c->vergissGUID();
        c->fParent = parent;
        auto& k = parent->fKinder;
        auto pos = std::find_if(k.begin(), k.end(), [vor](const auto& p) { return p.get() == vor; });
        return k.insert(pos, std::move(c))->get();
    }

    static void entfernen(TEAGliederungEx* z)
    {
        // z must be in its parent's list. Erasing destroys it together with its children, so
        // nothing may read z afterwards.
        auto& k = z->fParent->fKinder;
        k.erase(std::find_if(k.begin(), k.end(), [z](const auto& p) { return p.get() == z; }));
    }

    // The master-record kind of a data line in the order its lines are sorted by.
    static int stammRang(const TBaseEAGliederungRow& r)
    {
        return r.fKonto_ID ? 0 : r.fKostenart_ID ? 1 : r.fKostenstelle_ID ? 2 : r.fKostentraeger_ID ? 3 : r.fProfitcenter_ID ? 4 : 5;
    }

    QString stammCode(const TBaseEAGliederungRow& r)
    {
        if (r.fKonto_ID) {
            const auto* info = layout.sachkontoInfo(r.fKonto_ID);
            return info ? info->ktonr : QString::number(r.fKonto_ID);
        }
        if (r.fKostenart_ID)
            return layout.kostenarten().value(r.fKostenart_ID).code;
        // Works as a choice because a data line stands for one master record: two of the three ids
        // are 0 and the sum is the third.
        return QString::number(r.fKostenstelle_ID + r.fKostentraeger_ID + r.fProfitcenter_ID);
    }

    // Data lines first, by master-record kind and number; the other lines keep their order.
    void sortiereKinder(TEAGliederungEx* t)
    {
        auto& k = t->fKinder;
        // The copies are never saved: their place stands in for the position index.
        QHash<const TEAGliederungEx*, QString> codes;
        for (const auto& z : k)
            if (z->fRec.fIstDaten)
                codes.insert(z.get(), stammCode(z->fRec));
        // Two lines that are not data compare as equal, and only a stable sort then keeps them in
        // their order. The codes are looked up once beforehand, not at each comparison.
        std::stable_sort(k.begin(), k.end(), [&codes](const auto& a, const auto& b) -> bool {
            if (bool(a->fRec.fIstDaten) != bool(b->fRec.fIstDaten))
                return bool(a->fRec.fIstDaten);
            if (!a->fRec.fIstDaten)
                return false;
            const int ra = stammRang(a->fRec), rb = stammRang(b->fRec);
            if (ra != rb)
                return ra < rb;
            return ACSCompareStr(codes.value(a.get()), codes.value(b.get())) < 0;
        });
    }

    // The ids of quelle (with mitSub those of its sum lines below as well) as data lines of t.
    void datenzeilen(const TEAGliederungEx* quelle, TEAGliederungEx* t, const TEAGliederungEx* halter, const QString& p, bool invers, bool mitSub)
    {
        bool neu = false;
        // A data line the copy took over already stands for its id; a second one would count it twice.
        QSet<QString> vorhanden;
        for (const auto& k : t->fKinder)
            if (k->fRec.fIstDaten && k->Lebt())
                vorhanden.insert(TEAGliederungEx::StammKey(k->fRec));
        for (QString e : quelle->KontoIDListeOhneSub()) {
            if (!layout.KontoIdFilterBehaelt(e))
                continue;
            // The id as the key of its master record: the account id, or "K", "S", "P", "T" and the id.
            const QString ohneVorzeichen = e.startsWith(u'-') || e.startsWith(u'+') ? e.mid(1) : e;
            // Brings the entry into the form of the keys collected above: "-@K12" becomes "K12"
            // and "+345" becomes "345". The sign does not matter for the comparison.
            if (vorhanden.contains(ohneVorzeichen.startsWith(u'@') ? ohneVorzeichen.mid(1) : ohneVorzeichen))
                continue;
            // The batch function gets the entry with its sign, while the code below needs the bare
            // id.
            const QString voll = e;
            int vz = 0;
            if (e.startsWith(u'-') || e.startsWith(u'+')) {
                vz = e.startsWith(u'-') ? -1 : 1;
                e.remove(0, 1);
            }
            const bool koart = e.startsWith(QLatin1String("@K"));
            if (koart ? !kore : !sach)
                continue;
            TEAGliederungEx* n = neueZeile(t);
            n->fRec.fArt_ID = t->fRec.fArt_ID;
            n->fRec.fIstDaten = true;
            n->fRec.fSubAllowed_ID = t->fRec.fSubAllowed_ID;
            n->IsExtCopy = true;
            n->KontoSaldoPosNeg = vz;
            QString schluessel;
            if (koart) {
                n->fRec.fKostenart_ID = e.mid(2).toInt();
                schluessel = QStringLiteral("K") + layout.kostenarten().value(n->fRec.fKostenart_ID).code;
            } else if (e.startsWith(u'@')) {
                const int32_t id = e.mid(2).toInt();
                const QChar art = e.size() > 1 ? e.at(1) : QChar();
                (art == u'S' ? n->fRec.fKostenstelle_ID : art == u'P' ? n->fRec.fProfitcenter_ID : n->fRec.fKostentraeger_ID) = id;
                schluessel = e.mid(1);
            } else {
                n->fRec.fKonto_ID = e.toInt();
                const auto* info = layout.sachkontoInfo(n->fRec.fKonto_ID);
                schluessel = info ? info->ktonr : e;
            }
            // The path uses the number the user knows, not the id: account 2700 ends in "\K2700"
            // and cost type 4000 in "\KK4000", as in bereich. With "@" the source already has a
            // finished path, which is taken over.
            n->MyResultGUID = p == QLatin1String("@") ? quelle->MyResultGUID : p + u'\\' + quelle->MyGUID() + QStringLiteral("\\K") + schluessel;
            // Under a batch function F with a source line of sign -1 the formula becomes "= ((F)
            // *-1)". Without a holder it stays empty and regeln writes the balance formula.
            if (halter) {
                n->Formel = QStringLiteral("= ((") + FillBatchFunctionToString(*halter, halter->Formel, u'"' + voll + u'"') + QStringLiteral(") *")
                    + QString::number(quelle->Vorzeichen()) + u')';
                if (invers)
                    n->Formel += QStringLiteral(" * -1");
            }
            // The root of the copy has to know the master record as assigned, as it would for a
            // loaded line.
            n->Root()->fZugeordnet.insert(TEAGliederungEx::StammKey(n->fRec));
            neu = true;
        }
        if (neu)
            sortiereKinder(t);
        // The ids of the whole branch land flat under t. Each call collects the data lines of t
        // anew, so an id already placed from an upper line is not placed again from a lower one.
        if (mitSub)
            for (const TEAGliederungEx* k : quelle->Lebende())
                if (!k->fRec.fIstDaten && !geloeschtGruppe(k))
                    datenzeilen(k, t, halter, p, invers, true);
    }

    // The expanded copy of s into t (steps of the copy: result path, record, formula, ids, children).
    void kopiere(const TEAGliederungEx* s, TEAGliederungEx* t, const TEAGliederungEx* halter, const QString& p, bool invers)
    {
        // "@" in place of a path means that s is itself an expanded copy: its path, flags and
        // formula are final and are taken over, not built again.
        const bool pfad = p != QLatin1String("@");
        if (!pfad) {
            t->MyResultGUID = s->MyResultGUID;
            t->IsExtCopy = t->IsExtCopy || s->IsExtCopy;
            t->KontoSaldoPosNeg = s->KontoSaldoPosNeg;
        } else {
            t->MyResultGUID = p + u'\\' + s->MyGUID();
        }
        t->fRec = s->fRec;
        // Two lines must not share a GUID; regeln gives the copy its own.
        t->fRec.SGUID(QString());
        t->Bezeichnung_Formel = s->Bezeichnung_Formel;
        t->Beschreibung = s->Beschreibung;
        // The reference survives only if the line it names is an ancestor of s in the source
        // structure; otherwise it is cleared.
        if (const int32_t davon = s->fRec.fDavonVonGld_ID) {
            bool vorfahr = false;
            for (const TEAGliederungEx* a = s->fParent; a && !vorfahr; a = a->fParent)
                vorfahr = a->fRec.fID == davon;
            if (!vorfahr)
                t->fRec.fDavonVonGld_ID = 0;
        }
        if (!pfad) {
            t->Formel = s->Formel;
        } else {
            QString f = s->Formel.trimmed();
            // The mark is no formula to compute. It is emptied, and the reversal passes through
            // the recursion to everything below this line.
            if (f == QLatin1String("@*-1") && s->fExtern) {
                invers = true;
                f.clear();
            }
            const TEAGliederungArt art = s->Art();
            // A line with a batch code becomes the holder for its own branch and replaces one
            // inherited from above. Its copy gets no formula here; the lines below carry the
            // filled-in function instead.
            if (istBatchCode(f)) {
                halter = s;
            } else if (halter) {
                const TEAGliederungEx* ziel = s->fExtern ? s->fExtern : s;
                t->Formel = QStringLiteral("= (") + FillBatchFunctionToString(*halter, halter->Formel, EAGldGUIDIdentifier(ziel->MyGUID())) + u')';
            } else if (!s->fRec.fIstDaten) {
                if (s->fExtern)
                    t->Formel = EAGldGUIDIdentifier(s->fExtern->MyGUID());
                else if (!f.isEmpty())
                    t->Formel = f;
                else if (art != gtKennzahlen && art != gtKoart && art != gtSaGuV && art != gtSaBilanz)
                    t->Formel = EAGldGUIDIdentifier(s->MyGUID());
            } else {
                t->Formel = f;
            }
            if (!t->Formel.isEmpty() && invers)
                t->Formel += QStringLiteral(" * -1");
        }
        // The loop below skips the data children of basis lines while a path is built, so their
        // ids become data lines here. In a key-figure structure the branch for linked lines does
        // this instead.
        const bool basisZeile = s->Art() == gtBasis && s->fParent;
        if (basisZeile && quellArt != gtKennzahlen)
            datenzeilen(s, t, halter, pfad ? p : QStringLiteral("@"), invers, false);
        const bool saBilanz = !s->fParent && s->Art() == gtSaBilanz;
        for (const TEAGliederungEx* c : s->Lebende()) {
            if (geloeschtGruppe(c) || (saBilanz && c->fRec.fPosIndex == 2))
                continue;
            const TExtDatenLevelArt stufe = c->fRec.LExtDatenLevelArt_Nr();
            // Such a line gets no copy of its own. The ids of its branch go directly under t, with
            // the line's GUID added to the path, and an inactive line contributes nothing.
            if ((c->fExtern && c->Art() != gtKennzahlen) || stufe == elaNurDaten) {
                if (!c->fRec.fInaktiv)
                    datenzeilen(c->fExtern ? c->fExtern : c, t, halter, pfad ? p + u'\\' + c->MyGUID() : p, invers, true);
                continue;
            }
            // These data lines are made from the id lists by datenzeilen; copying them too would
            // count them twice.
            if (c->fRec.fIstDaten && (c->Art() == gtBasis || c->Art() == gtKennzahlen) && pfad)
                continue;
            // A key-figure line linked to another line brings that line in. Its own batch code
            // goes before the inherited holder, and the reversal mark counts only where the linked
            // line is a key figure too.
            if (quellArt == gtKennzahlen && c->fExtern) {
                const TEAGliederungEx* e = c->fExtern;
                const TEAGliederungEx* h = istBatchCode(c->Formel) ? c : halter;
                const bool inv = invers || (c->Formel.trimmed() == QLatin1String("@*-1") && e->Art() == gtKennzahlen);
                std::vector<std::pair<const TEAGliederungEx*, TEAGliederungEx*>> paare;
                // Decides what stands for the link: with elaKeine the linked line's children
                // without a line above them, with elaNachLevel the linking line, otherwise the
                // linked line.
                if (stufe == elaKeine) {
                    for (const TEAGliederungEx* ek : e->Lebende())
                        if (!ek->fRec.fIstDaten)
                            paare.emplace_back(ek, neueZeile(t));
                } else {
                    paare.emplace_back(stufe == elaNachLevel ? c : e, neueZeile(t));
                }
                for (auto& [quelle, n] : paare) {
                    n->IsExtCopy = true;
                    kopiere(quelle, n, h, p, inv);
                }
                // If nothing was copied, because the linked line has only data lines, the ids go
                // to t itself.
                datenzeilen(e, paare.empty() ? t : paare.front().second, h, p, inv, false);
                continue;
            }
            TEAGliederungEx* n = neueZeile(t);
            kopiere(c, n, halter, p, invers);
            // For a basis line outside key figures kopiere has already made the data lines, so it
            // is left out here.
            if (pfad && !(c->Art() == gtBasis && quellArt != gtKennzahlen))
                datenzeilen(c, n, halter, p, invers, false);
        }
    }

    // A copy of s outside every list.
    std::unique_ptr<TEAGliederungEx> kopie(const TEAGliederungEx* s, const QString& p)
    {
        auto t = std::make_unique<TEAGliederungEx>();
        t->fNurImSpeicher = true;
        // kopiere reads the kind from this field at every depth, so it is set for the length of
        // one copy and then put back. The cast is needed only to call Root(); s is not changed.
        const TEAGliederungArt vorher = quellArt;
        quellArt = const_cast<TEAGliederungEx*>(s)->Root()->Art();
        kopiere(s, t.get(), nullptr, p, false);
        quellArt = vorher;
        return t;
    }

    static bool gezeigt(const TEAGliederungEx* z, int tiefe, const TStufe& st)
    {
        bool b = false;
        // With level 2, elaNachLevel shows depths 1 and 2. The format-level kinds count from
        // basis: with basis 3 and level 2 the format levels 3 and 4 are shown. elaBisExtSummen
        // limits only lines marked as external copies.
        switch (st.art) {
        case elaAlle: b = true; break;
        case elaKeine: b = false; break;
        case elaNachLevel:
        case elaNachLevelOhneDaten: b = tiefe <= st.level; break;
        case elaNachFormatLevel:
        case elaNachFLevelOhneDaten: b = z->AuswFormatLevel < st.basis + st.level; break;
        case elaNurDaten: b = z->fRec.fIstDaten; break;
        case elaBisExtSummen: b = !z->IsExtCopy || tiefe <= st.level; break;
        }
        // A data line must pass the level and also belong to a kind that shows data, so
        // elaBisExtSummen never shows one.
        return z->fRec.fIstDaten ? b && mitDaten(st.art) : b;
    }

    static TStufe zweiteStufe(const TEAGliederungEx* l, const TEAGliederungEx* c)
    {
        // The format level of c becomes the new base, so the second limit starts counting at the
        // first line the first rule hides.
        return {l->fRec.LExtDatenLevel2Art_Nr(), l->fRec.fExtDatenLevel2, c->AuswFormatLevel, true};
    }

    // The level rules on a pulled-in line c of pulling line l.
    void regeln(TEAGliederungEx* c, const TEAGliederungEx* l, int tiefe, TStufe st)
    {
        c->SetMyGUID(NeueEAGldGUID());
        c->fRec.fExtDatenDavonIgnor = l->fRec.fExtDatenDavonIgnor;
        bool zeigt = gezeigt(c, tiefe, st);
        // The change to the second rule happens once on a path down the tree and only if the first
        // rule shows no data. With a first limit of 2, a line at depth 3 is judged again as depth
        // 1. st and tiefe are passed by value, so siblings still start with the first rule.
        if (!zeigt && !mitDaten(st.art) && !st.zweite) {
            st = zweiteStufe(l, c);
            tiefe = 1;
            zeigt = gezeigt(c, tiefe, st);
        }
        // Lines of the second rule are marked as info, which leaves the state of their ancestors
        // as it is.
        sichtbar(c, zeigt ? (st.zweite ? eavInfo : eavVisible) : eavInvisible);
        // Taken as a separate list because entfernen changes the children during the loop.
        std::vector<TEAGliederungEx*> kinder;
        for (const auto& k : c->fKinder)
            kinder.push_back(k.get());
        for (TEAGliederungEx* k : kinder) {
            // Cost types put in by kostenartenStattKonten have so far been filtered only under
            // their account id, so the filter is asked again with the cost-type id.
            const bool ausgefiltert = k->fRec.fIstDaten && k->fRec.fKostenart_ID
                && !layout.KontoIdFilterBehaelt(QStringLiteral("@K") + QString::number(k->fRec.fKostenart_ID));
            if (!k->Lebt() || k->fRec.fPosIndex == kGeloeschtePosIndex || ausgefiltert) {
                entfernen(k);
                continue;
            }
            // Below a line of level 2, a child with its own level 0 gets 3. Below a subtotal that
            // does not keep its level it gets 2, and a level above 90 counts as 0, so the child
            // gets 1.
            const int oben = c->AuswFormatLevel > 90 ? 0 : c->AuswFormatLevel;
            const bool zwischen = c->fRec.fZwischensumme && !c->fRec.fZwSummeLevelBehalten;
            // Has to be set before the descent, since the format-level rules and the
            // grandchildren's levels read it.
            k->AuswFormatLevel = oben + k->fRec.fFormatLevel + (zwischen ? 0 : 1);
            regeln(k, l, tiefe + 1, st);
        }
        // The kind is read before SArt_Nr turns the line into a formula line; the choice of
        // "Summe" depends on the source kind.
        const TEAGliederungArt art = c->Art();
        if (!c->fRec.fIstDaten && c->Formel.isEmpty()
            && (art == gtKennzahlen || art == gtKoartBasis || art == gtKoart || art == gtSaGuV || art == gtSaBilanz))
            c->Formel = QStringLiteral("Summe");
        // Children are finished before their parent, so the sign comes from a parent whose kind
        // has not been changed yet.
        const int vorzeichenOben = c->fParent ? c->fParent->Vorzeichen() : 1;
        c->fRec.SArt_Nr(gtFormeln);
        c->fRec.fEAFormatierung_ID = l->fRec.fEAFormatierung_ID;
        c->fRec.fFormatLevel = c->AuswFormatLevel;
        // Reached by data lines without a batch formula. Account id 345 with a minus sign under a
        // parent of sign -1 becomes =Saldo("-345") * -1.
        if (c->fRec.fIstDaten && c->Formel.isEmpty()) {
            const QString minus = vorzeichenOben == -1 ? QStringLiteral(" * -1") : QString();
            if (c->fRec.fKonto_ID) {
                const QString vz = c->KontoSaldoPosNeg < 0 ? QStringLiteral("-") : c->KontoSaldoPosNeg > 0 ? QStringLiteral("+") : QString();
                c->Formel = saldoFormel(vz + QString::number(c->fRec.fKonto_ID)) + minus;
                const auto* info = layout.sachkontoInfo(c->fRec.fKonto_ID);
                const QString text = info ? info->ktonr + u' ' + info->bezeichnung : QString::number(c->fRec.fKonto_ID);
                c->fRec.SBezeichnung(text);
                c->fRec.SNegativBezeichnung(text);
            } else if (c->fRec.fKostenart_ID) {
                c->Formel = saldoFormel(QStringLiteral("@K") + QString::number(c->fRec.fKostenart_ID)) + minus;
                const auto ka = layout.kostenarten().value(c->fRec.fKostenart_ID);
                // The letter tells cost types from accounts and is needed only when the result
                // holds both.
                const QString text = (kore && sach ? QStringLiteral("K") : QString()) + ka.code + u' ' + ka.bezeichnung;
                c->fRec.SBezeichnung(text);
                c->fRec.SNegativBezeichnung(text);
            }
        }
    }

    // A line of an account (kosten: cost-type) range gives way to one line per account in range.
    void bereich(TEAGliederungEx* z, int zaehler, bool kosten)
    {
        const QString von = z->fRec.LKtonr_Von().trimmed();
        // Numbers are compared as text, and the highest character makes the upper end include
        // everything that starts with it: up to "49" also takes "4999". An empty upper end sets no
        // limit.
        const QString bis = z->fRec.LKtonr_Bis().trimmed() + QChar(0xFFFF);
        struct TTreffer {
            QString nummer, text, id;
            int32_t konto = 0, koart = 0;
        };
        std::vector<TTreffer> treffer;
        if (kosten) {
            for (auto it = layout.kostenarten().cbegin(); it != layout.kostenarten().cend(); ++it)
                if (it->code >= von && it->code <= bis && layout.KontoIdFilterBehaelt(QStringLiteral("@K") + QString::number(it.key())))
                    treffer.push_back({it->code, it->code + u' ' + it->bezeichnung, QStringLiteral("@K") + QString::number(it.key()), 0, it.key()});
        } else {
            for (const auto& k : layout.sachkonten())
                if (k.ktonr >= von && k.ktonr <= bis && layout.KontoIdFilterBehaelt(QString::number(k.kontoID)))
                    treffer.push_back({k.ktonr, k.ktonr + u' ' + k.bezeichnung, QString::number(k.kontoID), k.kontoID, 0});
        }
        // Each line goes in front of z, so the order of insertion is the order on display.
        std::sort(treffer.begin(), treffer.end(), [](const TTreffer& a, const TTreffer& b) { return a.nummer < b.nummer; });
        for (const TTreffer& t : treffer) {
            auto n = std::make_unique<TEAGliederungEx>();
            n->fNurImSpeicher = true;
            n->fRec.SArt_Nr(gtFormeln);
            n->fRec.fKonto_ID = t.konto;
            n->fRec.fKostenart_ID = t.koart;
            n->fRec.SBezeichnung(t.text);
            n->fRec.SNegativBezeichnung(t.text);
            n->fRec.fEAFormatierung_ID = z->fRec.fEAFormatierung_ID;
            n->fRec.fFormatLevel = zaehler;
            n->AuswFormatLevel = zaehler;
            n->MyResultGUID = z->MyResultGUID + (kosten ? QStringLiteral("\\KK") : QStringLiteral("\\K")) + t.nummer;
            n->Formel = saldoFormel(t.id);
            TEAGliederungEx* e = einfuegen(std::move(n), z->fParent, z);
            // Only after the insertion, which drops the GUID; sichtbar likewise needs the parent
            // set by then.
            e->SetMyGUID(NeueEAGldGUID());
            sichtbar(e, eavVisible);
        }
        // A range without a hit therefore leaves no line at all.
        entfernen(z);
    }

    // The copy's account lines become lines of the cost type whose code is the account number;
    // a cost type missing in the client is created with the account's description.
    void kostenartenStattKonten(TEAGliederungEx* c)
    {
        QHash<QString, int32_t> nachCode;
        for (auto it = layout.kostenarten().cbegin(); it != layout.kostenarten().cend(); ++it)
            nachCode.insert(it->code, it.key());
        const std::function<void(TEAGliederungEx*)> walk = [&](TEAGliederungEx* z) {
            for (const auto& k : z->fKinder) {
                // Only the lines below c are converted, at every depth; c itself is not.
                walk(k.get());
                if (!k->fRec.fIstDaten || !k->fRec.fKonto_ID)
                    continue;
                const auto* info = layout.sachkontoInfo(k->fRec.fKonto_ID);
                // An account unknown to the client has no number to find a cost type by and stays
                // an account line.
                if (!info)
                    continue;
                int32_t id = nachCode.value(info->ktonr);
                if (!id) {
                    TKostenart ka;
                    ka.SCode(info->ktonr);
                    ka.SBezeichnung(info->bezeichnung);
                    ka.SArt_Nr(kaFix);
                    // Unlike the copies, this record is stored. Its id is read after the insert
                    // and remembered by code, so a second line of the same account finds it.
                    ka.GetPB()->Insert();
                    id = ka.fID;
                    nachCode.insert(info->ktonr, id);
                    // The cache is read first, so the new cost type is not lost when it is read later.
                    TEAGliederungEx* root = layout.Root();
                    root->kostenarten();
                    root->fStammInfos[int(TEAGldStamm::Kostenart)].insert(id, {info->ktonr, info->bezeichnung});
                }
                // Both ids change together, since the account id is tested first wherever the
                // master record of a line is determined.
                k->fRec.fKonto_ID = 0;
                k->fRec.fKostenart_ID = id;
            }
        };
        walk(c);
    }

    // A line that pulls in a structure or one of its lines.
    void ziehen(TEAGliederungEx* l, int zaehler)
    {
        const TEAGliederungExtArt art = l->fRec.LExtDatenArt_Nr();
        const int32_t id = l->fRec.fExtEAGliederung_ID;
        if (!id)
            throw Exception(QStringLiteral("Kennzahlenzusammenstellung: es wurde keine Gliederung ausgewählt!"));
        TEAGliederungEx* quelle = nullptr;
        // A basis line is found by id inside the client's basis structure; for the other kinds the
        // id names a structure of its own.
        if (art == eaaBasis) {
            if (TEAGliederungEx* b = layout.BasisGliederung())
                quelle = b->SearchByID(id);
        } else {
            quelle = layout.SearchOrCreateZusatzgliederung(id);
        }
        TEAGliederungEx* parent = l->fParent;
        if (!quelle) {
            // What the line names is gone: the line shows nothing rather than a wrong value.
            qWarning("Auswertungszeile \"%s\": die Gliederung %d fehlt.", qPrintable(l->BezeichnungEff()), id);
            entfernen(l);
            return;
        }
        // The pulling line disappears, so the paths of its copies continue that of its parent.
        const QString p = parent->MyResultGUID;
        std::vector<std::unique_ptr<TEAGliederungEx>> kopien;
        const int32_t sub = l->fRec.fExtSubEAGld_ID;
        if (!sub && ganzeGliederung(art)) {
            for (const TEAGliederungEx* t : quelle->Lebende())
                if (!geloeschtGruppe(t))
                    kopien.push_back(kopie(t, p));
        } else {
            kopien.push_back(kopie(quelle, p));
            // Before the sub-line is cut out, so that it already holds the cost types.
            if (koart)
                kostenartenStattKonten(kopien.front().get());
            if (sub) {
                // The copied records keep their ids, so the sub-line can be found in the expanded
                // copy. If it is missing or deleted, the copy of the whole source stays.
                const TEAGliederungEx* s = kopien.front()->SearchByID(sub);
                if (s && !s->IstInGeloeschte()) {
                    const bool k = kore, sa = sach;
                    // The first copy has already been limited to the wanted kinds; the second pass
                    // must not drop lines by kind.
                    kore = sach = true;
                    auto einzeln = kopie(s, QStringLiteral("@"));
                    kore = k;
                    sach = sa;
                    // Destroys the full copy and s with it, which is why the single line was
                    // copied out before.
                    kopien.front() = std::move(einzeln);
                }
            }
        }
        const TStufe erste {l->fRec.LExtDatenLevelArt_Nr(), l->fRec.fExtDatenLevel, 0, false};
        for (auto& c : kopien) {
            c->AuswFormatLevel = c->fRec.fFormatLevel + zaehler;
            TEAGliederungEx* e = einfuegen(std::move(c), parent, l);
            TStufe st = erste;
            // Each copy counts its format levels from its own level, so the base is set anew in
            // every round.
            st.basis = e->AuswFormatLevel;
            regeln(e, l, 1, st);
        }
        entfernen(l);
    }

    void zeile(TEAGliederungEx* z, int zaehler)
    {
        // Parents are handled before their children, so a format is handed down through any number
        // of levels.
        if (z->fParent && !z->fRec.fEAFormatierung_ID)
            z->fRec.fEAFormatierung_ID = z->fParent->fRec.fEAFormatierung_ID;
        const TEAGliederungExtArt art = z->fRec.LExtDatenArt_Nr();
        switch (art) {
        case eaaKonto:
        // z no longer exists after bereich or ziehen, hence the direct return.
        case eaaKoart: return bereich(z, zaehler, art == eaaKoart);
        case eaaKennzahlen:
        case eaaGuV:
        case eaaBilanz:
        case eaaBasis:
        case eaaKoartGld:
        case eaaKoartBasis:
        case eaaExtFormel:
        case eaaSaGuV:
        case eaaSaBilanz:
            // The root has no parent to take copies and is treated as an ordinary line.
            if (z->fParent)
                return ziehen(z, zaehler);
            break;
        default: break;
        }
        sichtbar(z, eavVisible);
        z->AuswFormatLevel = zaehler;
        z->fRec.fFormatLevel = zaehler;
        // Collected first, because children are replaced during the loop. The inserted copies are
        // not visited, as regeln has already finished them.
        std::vector<TEAGliederungEx*> kinder;
        for (TEAGliederungEx* k : z->Lebende())
            if (!geloeschtGruppe(k))
                kinder.push_back(k);
        for (TEAGliederungEx* k : kinder) {
            // Set before the call, because the paths of pulled-in lines below k begin with it.
            k->MyResultGUID = k->MyGUID();
            zeile(k, zaehler + 1);
        }
    }
};

void TEAGliederungEx::ExpandExtData(bool kostenartenzeilen, bool sachkontozeilen, bool translateToKoartMode)
{
    // The expansion concerns the whole tree, so a call on any line is passed to the root. It
    // changes the tree itself: afterwards the pulling lines are gone.
    if (fParent)
        return Root()->ExpandExtData(kostenartenzeilen, sachkontozeilen, translateToKoartMode);
    if (Art() != gtAuswertung)
        return;
    // The format of the last line formatted on its own goes to every line without one above it.
    int32_t format = 0;
    // Runs twice, first to find the format and then to set it. eigen is read before the change, so
    // a line filled in the second run does not count as formatted for its children. With lines of
    // format none, 7 and 9, the first one gets 9.
    std::function<void(TEAGliederungEx*, bool, bool)> formate = [&](TEAGliederungEx* z, bool oben, bool setzen) {
        const bool eigen = z->fRec.fEAFormatierung_ID != 0;
        if (!oben && eigen && !setzen)
            format = z->fRec.fEAFormatierung_ID;
        if (!oben && !eigen && setzen)
            z->fRec.fEAFormatierung_ID = format;
        for (TEAGliederungEx* k : z->Lebende())
            formate(k, oben || eigen, setzen);
    };
    formate(this, false, false);
    if (format)
        formate(this, false, true);
    // The root gets its path here, since zeile sets only those of children and lines pulled in
    // directly below the root build on it.
    MyResultGUID = MyGUID();
    TEAGldErweiterung e {*this, kostenartenzeilen, sachkontozeilen, translateToKoartMode};
    e.zeile(this, 0);
}
