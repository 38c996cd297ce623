// Reading a structure from EAGliederung and writing it back.

#include "app/structures/EAGliederungEx.h"
#include "app/structures/EAGldBatchFunc.h"
#include "app/structures/EAGliederungHelper.h"
#include "app/structures/StdGliederungen.h"

#include "app/balancecache/cache/SaldoCacheBJ.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitDebugUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QTime>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace {

bool gleich(const TBaseEAGliederungRow& a, const TBaseEAGliederungRow& b)
{
    TBaseEAGliederungRow x = a, y = b;
    // The time stamp of the last write is no change of its own.
    x.fAenderungsdatum = y.fAenderungsdatum = {};
    x.fAenderungszeit = y.fAenderungszeit = {};
    return std::memcmp(&x, &y, sizeof x) == 0;
}

struct TFormeln {
    QString formel, formel2, bezFormel, beschreibung;
};

} // namespace

std::vector<TEAGliederungEx::TRootInfo> TEAGliederungEx::AlleRoots()
{
    std::vector<TRootInfo> r;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    // A root has no parent: only the lines without one are read, not every line of every tree.
    g.SetKeyVorgaengerIDPosIndexID(0, std::numeric_limits<int32_t>::min(), 0);
    for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fVorgaenger_ID == 0; g.GetPB()->Next())
        if (g.fIstRoot)
            r.push_back({g.LArt_Nr(), g.fPosIndex, g.fID, g.LGUID(), g.LRoot_Base_GUID()});
    // By kind and number, records of the same in the order they were stored.
    std::sort(r.begin(), r.end(), [](const TRootInfo& a, const TRootInfo& b) { return a.id < b.id; });
    std::stable_sort(r.begin(), r.end(), [](const TRootInfo& a, const TRootInfo& b) {
        return std::pair(int(a.art), a.nummer) < std::pair(int(b.art), b.nummer);
    });
    return r;
}

void TEAGliederungEx::AlleRootGUIDsNeuVergeben()
{
    // The lines of each root: they carry their root's GUID and follow it.
    std::vector<int32_t> roots;
    for (const TRootInfo& i : AlleRoots())
        roots.push_back(i.id);
    QHash<int32_t, std::vector<int32_t>> zeilenDer;
    {
        TBaseEAGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
            if (!g.fIstRoot && g.fRoot_ID != 0)
                zeilenDer[g.fRoot_ID].push_back(g.fID);
    }
    // Each record read again by its ID before it is written: a walk is no place to update.
    const auto aendern = [](auto& rec, int32_t id, const auto& setze) {
        rec.GetPB()->SetStatusFilter({4});
        rec.SetKeyID(id);
        rec.GetPB()->Curr();
        if (rec.GetPB()->status() != 0)
            return;
        setze(rec);
        rec.GetPB()->SetStatusFilter({});
        rec.GetPB()->Update();
    };
    const auto neu = [&](auto& rec, const std::vector<int32_t>& ids) {
        for (const int32_t id : ids)
            aendern(rec, id, [](auto& r) { r.SGUID(NeueEAGldGUID()); });
    };
    const auto alle = [](auto& rec) {
        std::vector<int32_t> ids;
        rec.GetPB()->SetStatusFilter({4, 9});
        for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next())
            ids.push_back(rec.fID);
        return ids;
    };
    RunInTransaction([&] {
        TBaseEAGliederung g;
        for (const int32_t root : roots) {
            const QString guid = NeueEAGldGUID();
            bool geschrieben = false;
            aendern(g, root, [&](TBaseEAGliederung& r) {
                r.SGUID(guid);
                geschrieben = true;
            });
            if (!geschrieben)
                continue;
            for (const int32_t zeile : zeilenDer.value(root))
                aendern(g, zeile, [&](TBaseEAGliederung& r) { r.SRoot_Base_GUID(guid); });
        }
        TBaseEAFormatierung f;
        neu(f, alle(f));
        TBaseEAGldAuswertung a;
        neu(a, alle(a));
    });
}

int32_t TEAGliederungEx::RootID(TEAGliederungArt art, int32_t nummer)
{
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyCode(art, nummer, true);
    g.GetPB()->Curr();
    return g.GetPB()->status() == 0 && g.fIstRoot ? g.fID : 0;
}

bool TEAGliederungEx::Laden(TEAGliederungArt art, int32_t nummer)
{
    const int32_t id = RootID(art, nummer);
    return id && LadenID(id);
}

bool TEAGliederungEx::LadenID(int32_t rootID)
{
    fKinder.clear();
    fGUIDs.clear();
    fZugeordnet.clear();
    fEntfernt.clear();
    fSachkontenGeladen = false;
    fOhneFormelnGefiltert = false;
    fTeilGelesen = false;
    fSachkonten.clear();
    fSachkontoIndex.clear();
    TEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyID(rootID);
    g.GetPB()->Curr();
    if (g.GetPB()->status() != 0)
        return false;
    const QString praefix = g.LLinearSort();
    // The whole tree in one pass by its path key: no limit on the number of lines.
    std::vector<TBaseEAGliederungRow> alle;
    std::vector<QString> formeln;
    std::vector<TFormeln> zeilenTexte;
    QHash<int32_t, std::vector<int>> nachParent;
    TEAGliederung z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyAlle(praefix);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.LLinearSort().startsWith(praefix); z.GetPB()->Next()) {
        if (z.fID != rootID && z.fRoot_ID != rootID && z.fVorgaenger_ID == 0)
            continue;
        alle.push_back(static_cast<const TBaseEAGliederungRow&>(z));
        formeln.push_back(z.fFormelDaten_ID ? z.LFormel() : QString());
        zeilenTexte.push_back({QString(), z.fFormel2Daten_ID ? z.LFormel2() : QString(), z.fBezeichnungDaten_ID ? z.LBezeichnung_Formel() : QString(),
                         z.fBeschrDaten_ID ? z.LBeschreibung() : QString()});
        if (z.fID != rootID)
            nachParent[z.fVorgaenger_ID].push_back(int(alle.size()) - 1);
    }
    static_cast<TBaseEAGliederungRow&>(fRec) = static_cast<const TBaseEAGliederungRow&>(g);
    fOrig = fRec;
    Formel = g.fFormelDaten_ID ? g.LFormel() : QString();
    fOrigFormel = Formel;
    Formel2 = g.fFormel2Daten_ID ? g.LFormel2() : QString();
    Bezeichnung_Formel = g.fBezeichnungDaten_ID ? g.LBezeichnung_Formel() : QString();
    Beschreibung = g.fBeschrDaten_ID ? g.LBeschreibung() : QString();
    fOrigTexte = texte();
    fZustand = zsVorhanden;
    fGUID.clear();
    SetMyGUID(fRec.LGUID());
    static_cast<TBaseEAGliederungRow&>(fRec) = static_cast<const TBaseEAGliederungRow&>(g);
    ladeKnoten(alle, nachParent, formeln);
    // The other long texts of every line, by its record.
    QHash<int32_t, size_t> stelle;
    for (size_t i = 0; i < alle.size(); ++i)
        stelle.insert(alle[i].fID, i);
    std::function<void(TEAGliederungEx*)> texteSetzen = [&](TEAGliederungEx* n) {
        for (const auto& k : n->fKinder) {
            if (const auto it = stelle.constFind(k->fRec.fID); it != stelle.constEnd()) {
                const TFormeln& t = zeilenTexte[*it];
                k->Formel2 = t.formel2;
                k->Bezeichnung_Formel = t.bezFormel;
                k->Beschreibung = t.beschreibung;
                k->fOrigTexte = k->texte();
            }
            texteSetzen(k.get());
        }
    };
    texteSetzen(this);
    externeAufloesen();
    if (Art() != gtFormeln) {
        QString filter;
        if (BasisFilterLaesstAus(gaAktiv))
            filter = QStringLiteral("Filter GUV ");
        else if (BasisFilterLaesstAus(gaAufwand))
            filter = QStringLiteral("Filter Bilanz ");
        DebugOutput().WriteLn(QStringLiteral("Load: ") + filter + fRec.LBezeichnung().trimmed());
        SucheFehlendeKonten(false);
    }
    if (!NoSyncAfterLoad)
        SyncIt(true);
    if (Art() == gtFormeln && !fServed)
        FormelgruppenBilden();
    UpdateAfterLoadAuswertungErlaubt();
    return true;
}

void TEAGliederungEx::UpdateAfterLoadAuswertungErlaubt()
{
    TEAGliederungEx* r = Root();
    const TAuswertungErlaubt e = AuswertungErlaubt(*r);
    r->fAfterLoadAuswertungKoreErlaubt = e.Kore;
    r->fAfterLoadAuswertungSachkontoErlaubt = e.Sachkonto;
}

void TEAGliederungEx::ladeKnoten(std::vector<TBaseEAGliederungRow>& alle, QHash<int32_t, std::vector<int>>& nachParent,
                                 const std::vector<QString>& formeln)
{
    const auto it = nachParent.find(fRec.fID);
    if (it == nachParent.end())
        return;
    // A collection read without formulas leaves its function groups and the user's lines
    // (numbers above 10) in the database.
    const bool ohneFormeln = !fParent && Art() == gtFormeln && FormelsammlungOhneFormeln;
    for (int i : it.value()) {
        if (ohneFormeln && alle[size_t(i)].fPosIndex > 10) {
            fOhneFormelnGefiltert = true;
            continue;
        }
        // A basis read for a P&L or balance sheet holds only the top lines of that half.
        if (!fParent && BasisFilterLaesstAus(TEAGliederungSubAllowed(qklayout::LEnum(alle[size_t(i)].fSubAllowed_ID, EIDTEAGliederungSubAllowed)))) {
            fTeilGelesen = true;
            continue;
        }
        auto* n = new TEAGliederungEx(this);
        static_cast<TBaseEAGliederungRow&>(n->fRec) = alle[size_t(i)];
        n->fOrig = n->fRec;
        n->Formel = formeln[size_t(i)];
        n->fOrigFormel = n->Formel;
        n->fZustand = zsVorhanden;
        const QString marken = n->fRec.LBase_Changes();
        n->OrigHasPosChanged = marken.size() > eabcPosIndex && marken.at(eabcPosIndex) == u'Y';
        const QString guid = n->fRec.LGUID();
        if (!guid.isEmpty() && !Root()->fGUIDs.contains(guid))
            n->SetMyGUID(guid);
        // In a basis or balance sheet a line takes the side of its parent.
        const TEAGliederungArt art = Root()->Art();
        if ((art == gtBasis || art == gtBilanz) && fParent && fRec.LSubAllowed_Nr() != gaAlle)
            n->fRec.fSubAllowed_ID = fRec.fSubAllowed_ID;
        n->fOrigParentFristigkeit = fRec.LFristigkeit_Nr();
        n->pruefeDatenzeile();
        n->ladeKnoten(alle, nachParent, formeln);
    }
}

void TEAGliederungEx::externeAufloesen()
{
    const TEAGliederungArt art = Root()->Art();
    // Cost-type structures link basis lines as P&L and balance-sheet structures do.
    if (fRec.fExtEAGliederung_ID && (art == gtGuV || art == gtBilanz || art == gtKennzahlen || art == gtKoart)) {
        const int32_t id = fRec.fExtEAGliederung_ID;
        TEAGliederungEx* b = BasisGliederung();
        TEAGliederungEx* ext = b ? b->SearchByID(id) : nullptr;
        // A key figure may also stand for a line of the basis's other half or of key-figure
        // structure number 1.
        if (!ext && art == gtKennzahlen)
            if (TEAGliederungEx* t = BasisGliederungTeil2())
                ext = t->SearchByID(id);
        if (!ext && art == gtKennzahlen)
            if (TEAGliederungEx* k = BasisKennzahlen())
                ext = k->SearchByID(id);
        SetExterneGliederung(ext);
        if (!ext)
            fRec.fExtEAGliederung_ID = id;
    }
    for (const auto& k : fKinder)
        k->externeAufloesen();
}

void TEAGliederungEx::Speichern()
{
    if (fParent)
        return Root()->Speichern();
    // Its lines left out would not be written in their places; the collection is saved whole.
    if (fOhneFormelnGefiltert)
        throw Exception(QStringLiteral("Die Formelsammlung wurde ohne Formeln gelesen und kann so nicht gespeichert werden."));
    if (fTeilGelesen)
        throw Exception(QStringLiteral("Die Basisgliederung wurde nur zum Teil gelesen und kann so nicht gespeichert werden."));
    fSchreibvorgaenge = 0;
    fFristigkeitGeaendert.clear();
    BeginTransaction();
    try {
        // The deleted-lines group stays last.
        if (TEAGliederungEx* g = GeloeschteGruppe()) {
            auto it = std::find_if(fKinder.begin(), fKinder.end(), [g](const auto& p) { return p.get() == g; });
            std::rotate(it, it + 1, fKinder.end());
        }
        // Matchcodes must be unique before the lines are written; duplicates are repaired once.
        if (!NoMatchcode()) {
            QSet<QString> gesehen;
            bool doppelt = false;
            std::function<void(TEAGliederungEx*)> pruefe = [&](TEAGliederungEx* n) {
                for (TEAGliederungEx* k : n->Lebende()) {
                    for (const QString& m : {k->fRec.LMatchcode(), k->fRec.LNegativMatchcode()}) {
                        if (m.isEmpty())
                            continue;
                        if (gesehen.contains(m))
                            doppelt = true;
                        else
                            gesehen.insert(m);
                    }
                    pruefe(k);
                }
            };
            pruefe(this);
            if (doppelt)
                CleanUpDuplicateMatchcodes();
        }
        QSet<int32_t> vorhanden;
        int zaehler = 0;
        // The records of deleted lines go first: a line that takes a deleted one's place (the
        // same account read again) needs its unique keys. A deleted sum goes after the writes, as
        // its former children may live on elsewhere and still name it until they are written;
        // the deepest first.
        std::vector<int32_t> toteSummen;
        std::vector<TEAGliederungEx*> toteZeilen;
        std::function<void(TEAGliederungEx*, bool)> tote = [&](TEAGliederungEx* n, bool tot) {
            tot = tot || !n->Lebt();
            if (tot && n->fRec.fID && n->fZustand != zsNeu) {
                (n->fRec.fIstDaten ? fEntfernt : toteSummen).push_back(n->fRec.fID);
                toteZeilen.push_back(n);
            }
            for (const auto& k : n->fKinder)
                tote(k.get(), tot);
        };
        tote(this, false);
        loeseInnereVerweise(toteZeilen, zaehler);
        const auto entferne = [&] {
            for (int32_t id : fEntfernt) {
                TEAGliederung r;
                // A line still named elsewhere refuses its removal and the save: a line only
                // marked deleted would come back with the next load.
                r.SetAllowSetGeloescht(false);
                r.SetKeyID(id);
                r.GetPB()->SetStatusFilter({4, 9});
                r.GetPB()->Curr();
                if (r.GetPB()->status() == 0) {
                    r.GetPB()->Remove();
                    ++zaehler;
                }
            }
            fEntfernt.clear();
        };
        entferne();
        speichereKnoten(zaehler, vorhanden);
        fEntfernt.insert(fEntfernt.end(), toteSummen.rbegin(), toteSummen.rend());
        entferne();
        fSchreibvorgaenge = zaehler;
        // Cached balances carry the terms of the basis; they go stale with it.
        if (!fFristigkeitGeaendert.isEmpty())
            TSaldoCacheBJKonto::InvalidateAlleUmbuchungen();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        fFristigkeitGeaendert.clear();
        throw;
    }
    UpdateAfterLoadAuswertungErlaubt();
    // Structures open beside it read its matchcodes again before they give out a new one.
    if (const TEAGliederungArt a = Art(); a == gtGuV || a == gtBilanz || a == gtKennzahlen || a == gtFormeln)
        ++begleiterGespeichert();
    // The accounts' kinds follow the client's basis as saved.
    if (Art() == gtBasis && fRec.fPosIndex == 1)
        EAGliederungHelper::GetEAGldSachkontoEAHlp().Load(*this);
}

namespace {

// Reads the stored line of that record; false when it is gone.
bool zeileLesen(TEAGliederung& r, int32_t id)
{
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

void zeileGeschrieben(TEAGliederung& r)
{
    if (r.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Die Gliederungszeile \"%1\" konnte nicht gespeichert werden (Status %2).")
                            .arg(r.LBezeichnung().trimmed())
                            .arg(r.GetPB()->status()));
}

} // namespace

void TEAGliederungEx::loeseInnereVerweise(const std::vector<TEAGliederungEx*>& tote, int& zaehler)
{
    // Lines that go together may name each other ("davon" of a line, a link within the
    // structure); those references are dropped first, so the order of the removals does not
    // matter. A reference from a line that stays is left for the removal to refuse.
    QSet<int32_t> ids;
    for (const TEAGliederungEx* n : tote)
        ids.insert(n->fRec.fID);
    for (const TEAGliederungEx* n : tote) {
        const int32_t id = n->fRec.fID;
        const auto innen = [&](int32_t ref) { return ref != 0 && ref != id && ids.contains(ref); };
        const TBaseEAGliederungRow& o = n->fOrig;
        if (!innen(o.fExtEAGliederung_ID) && !innen(o.fExtSubEAGld_ID) && !innen(o.fDavonVonGld_ID))
            continue;
        TEAGliederung r;
        if (!zeileLesen(r, id))
            continue;
        for (int32_t* ref : {&r.fExtEAGliederung_ID, &r.fExtSubEAGld_ID, &r.fDavonVonGld_ID})
            if (innen(*ref))
                *ref = 0;
        r.GetPB()->NCCUpdate();
        zeileGeschrieben(r);
        ++zaehler;
    }
}

QSet<int32_t> TEAGliederungEx::ZeilenIDs(int32_t rootID)
{
    QSet<int32_t> r;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
        if (g.fRoot_ID == rootID || g.fID == rootID)
            r.insert(g.fID);
    return r;
}

bool TEAGliederungEx::LoeschenID(int32_t rootID)
{
    TEAGliederungEx s;
    s.NoSyncAfterLoad = true;
    if (!s.LadenID(rootID))
        return false;
    QSet<int32_t> imBaum;
    std::function<void(const TEAGliederungEx*)> sammle = [&](const TEAGliederungEx* n) {
        imBaum.insert(n->fRec.fID);
        for (const auto& k : n->fKinder)
            sammle(k.get());
    };
    sammle(&s);
    BeginTransaction();
    try {
        // Lines of the structure that the tree could not place (their parent is gone) go too,
        // without their references, before the lines they name.
        std::vector<int32_t> verwaist;
        for (int32_t id : ZeilenIDs(rootID))
            if (!imBaum.contains(id))
                verwaist.push_back(id);
        for (const bool entfernen : {false, true})
            for (int32_t id : verwaist) {
                TEAGliederung r;
                if (!zeileLesen(r, id))
                    continue;
                if (entfernen) {
                    r.SetAllowSetGeloescht(false);
                    r.GetPB()->Remove();
                } else {
                    r.fVorgaenger_ID = r.fExtSubEAGld_ID = r.fDavonVonGld_ID = r.fAlternativGld_ID = 0;
                    if (imBaum.contains(r.fExtEAGliederung_ID) || std::find(verwaist.begin(), verwaist.end(), r.fExtEAGliederung_ID) != verwaist.end())
                        r.fExtEAGliederung_ID = 0;
                    r.GetPB()->NCCUpdate();
                }
                zeileGeschrieben(r);
            }
        // The evaluations defined on the structure go with it, their rows and columns too.
        if (const auto& auswertungen = LayoutAuswertungen().GliederungEntfernt)
            auswertungen(rootID);
        s.Delete();
        s.Speichern();
        EndTransaction();
    } catch (...) {
        // A failed save has aborted the transaction already.
        AbortAnyTransaction();
        throw;
    }
    return true;
}

namespace {

QString fristText(TFristigkeit f)
{
    static const char* const texte[] = {"laut. Stamm (Kurzfr.)", "Kurzfristig", "Mittelfristig", "Langfristig"};
    return u'"' + QString::fromUtf8(texte[std::clamp(int(f), 0, 3)]) + u'"';
}

} // namespace

void TEAGliederungEx::protokolliereFristigkeit()
{
    TEAGliederungEx* root = Root();
    if (!fParent || root->Art() != gtBasis)
        return;
    QString eintrag;
    const TFristigkeit alt = fOrig.LFristigkeit_Nr(), neu = fRec.LFristigkeit_Nr();
    if (fZustand == zsVorhanden && alt != neu)
        eintrag = BezeichnungEff() + u' ' + fristText(alt) + QStringLiteral(" -> ") + fristText(neu);
    const TFristigkeit parentNeu = fParent->fRec.LFristigkeit_Nr();
    if (fRec.fIstDaten && fRec.fKonto_ID && parentNeu != fOrigParentFristigkeit) {
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(fRec.fKonto_ID);
        k.GetPB()->Curr();
        const bool da = k.GetPB()->status() == 0;
        eintrag = (da ? k.LKtonr().trimmed() : QString()) + u' ' + (da ? k.LKurztext().trimmed() : QString()) + u' '
                  + fristText(fOrigParentFristigkeit) + QStringLiteral(" -> ") + fristText(parentNeu);
    }
    fOrigParentFristigkeit = parentNeu;
    if (eintrag.isEmpty())
        return;
    if (!root->fFristigkeitGeaendert.isEmpty())
        root->fFristigkeitGeaendert += QStringLiteral("\r\n");
    root->fFristigkeitGeaendert += eintrag;
}

void TEAGliederungEx::speichereKnoten(int& zaehler, QSet<int32_t>& vorhanden)
{
    TEAGliederungEx* root = Root();
    if (fNurImSpeicher)
        return;
    if (!Lebt()) {
        // Deleted lines: their children were handed on or go with them.
        std::function<void(TEAGliederungEx*)> weg = [&](TEAGliederungEx* n) {
            for (const auto& k : n->fKinder)
                weg(k.get());
            if (n->fRec.fID && n->fZustand != zsNeu)
                root->fEntfernt.push_back(n->fRec.fID);
        };
        weg(this);
        return;
    }
    if (fGUID.isEmpty()) {
        QString text = QStringLiteral("Eindeutige GUID fehlt bei ");
        if (fParent)
            text += fParent->BezeichnungEff() + QStringLiteral(" / ");
        throw Exception(text + BezeichnungEff());
    }
    fRec.SGUID(fGUID);
    if (NoMatchcode()) {
        fRec.SMatchcode(QString());
        fRec.SNegativMatchcode(QString());
    }
    if (fParent) {
        fRec.SRoot_Base_GUID(root->fGUID);
        fRec.fArt_ID = fParent->fRec.fArt_ID;
        fRec.fVorgaenger_ID = fParent->fRec.fID;
        fRec.fRoot_ID = root->fRec.fID;
        fRec.fIstRoot = false;
        if (fRec.fPosIndex != kGeloeschtePosIndex && !(root->Art() == gtFormeln && fParent == root))
            fRec.fPosIndex = Position() + 1;
        fRec.SLinearSort(fParent->fRec.LLinearSort() + EAGldSortCode(fRec.fPosIndex));
        // A link whose line was not found keeps its reference; unlinking has cleared it already.
        if (fExtern)
            fRec.fExtEAGliederung_ID = fExtern->fRec.fID;
    } else {
        fRec.fIstRoot = true;
        if (fZustand == zsNeu && fRec.fPosIndex <= 0) {
            int32_t hoechste = 0;
            for (const TRootInfo& i : AlleRoots())
                if (i.art == Art())
                    hoechste = std::max(hoechste, i.nummer);
            fRec.fPosIndex = hoechste + 1;
        }
        fRec.fVorgaenger_ID = 0;
        fRec.fExtEAGliederung_ID = 0;
        fRec.SLinearSort(EAGliederungArtCode(Art()) + EAGldSortCode(fRec.fPosIndex));
    }
    protokolliereFristigkeit();
    setzeBaseChanges();
    const bool neu = fZustand == zsNeu || fRec.fID == 0;
    const bool geaendert = neu || !gleich(fRec, fOrig) || Formel != fOrigFormel || texte() != fOrigTexte;
    if (geaendert) {
        // Another record holding the path key gives it up until its own turn comes; a line that
        // keeps its path key needs no look.
        TBaseEAGliederung andere;
        andere.GetPB()->SetStatusFilter({4, 9});
        const bool pfadNeu = neu || fRec.LLinearSort() != fOrig.LLinearSort();
        if (pfadNeu) {
            andere.SetKeyAlle(fRec.LLinearSort());
            andere.GetPB()->Curr();
        }
        if (pfadNeu && andere.GetPB()->status() == 0 && andere.fID != fRec.fID) {
            andere.SLinearSort(root->fRec.LLinearSort() + QStringLiteral("DUP") + QString::number(++root->fLastOldCode));
            andere.GetPB()->NCCUpdate();
            ++zaehler;
        }
        fRec.SAenderungsdatum(TDateTime::EncodeDate(QDate::currentDate().year(), QDate::currentDate().month(),
                                                    QDate::currentDate().day()));
        TEAGliederung r;
        r.GetPB()->SetStatusFilter({4, 9});
        if (neu) {
            r.Init();
            const int32_t formelID = 0;
            static_cast<TBaseEAGliederungRow&>(r) = fRec;
            r.fID = 0;
            r.fFormelDaten_ID = formelID;
            r.fFormel2Daten_ID = r.fBezeichnungDaten_ID = r.fBeschrDaten_ID = 0;
            r.SFormel(Formel);
            r.SFormel2(Formel2);
            r.SBezeichnung_Formel(Bezeichnung_Formel);
            r.SBeschreibung(Beschreibung);
            r.GetPB()->Insert();
            if (r.GetPB()->status() != 0)
                throw Exception(QStringLiteral("Die Gliederungszeile \"%1\" konnte nicht gespeichert werden (Status %2).")
                                    .arg(BezeichnungEff())
                                    .arg(r.GetPB()->status()));
        } else {
            r.SetKeyID(fRec.fID);
            r.GetPB()->Curr();
            if (r.GetPB()->status() != 0)
                throw Exception(QStringLiteral("Die Gliederungszeile \"%1\" ist nicht mehr vorhanden.").arg(BezeichnungEff()));
            const int32_t formelID = r.fFormelDaten_ID;
            static_cast<TBaseEAGliederungRow&>(r) = fRec;
            r.fFormelDaten_ID = formelID;
            if (Formel != fOrigFormel)
                r.SFormel(Formel);
            if (texte() != fOrigTexte) {
                r.SFormel2(Formel2);
                r.SBezeichnung_Formel(Bezeichnung_Formel);
                r.SBeschreibung(Beschreibung);
            }
            r.GetPB()->NCCUpdate();
            if (r.GetPB()->status() != 0)
                throw Exception(QStringLiteral("Die Gliederungszeile \"%1\" konnte nicht gespeichert werden (Status %2).")
                                    .arg(BezeichnungEff())
                                    .arg(r.GetPB()->status()));
        }
        ++zaehler;
        static_cast<TBaseEAGliederungRow&>(fRec) = static_cast<const TBaseEAGliederungRow&>(r);
        if (!fParent && fRec.fRoot_ID != fRec.fID) {
            // A root names itself as its root once its id is known.
            fRec.fRoot_ID = fRec.fID;
            static_cast<TBaseEAGliederungRow&>(r).fRoot_ID = fRec.fID;
            r.GetPB()->NCCUpdate();
            static_cast<TBaseEAGliederungRow&>(fRec) = static_cast<const TBaseEAGliederungRow&>(r);
        }
        fOrig = fRec;
        fOrigFormel = Formel;
        fOrigTexte = texte();
        fZustand = zsVorhanden;
    }
    vorhanden.insert(fRec.fID);
    for (const auto& k : fKinder)
        k->speichereKnoten(zaehler, vorhanden);
}
