// Following a template: the change marks against the template tree, the merge of a template
// into a client's structure, templates stored in the user's folder and zbw archives.

#include "app/structures/StdGliederungen.h"
#include "app/structures/EAFormatVerweis.h"
#include "app/services/ProtokollBroadcast.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"

#include "datamodel/posting/RecordExEAFormatierung.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/UiServices.h"
#include "base/utils/Rtl.h"
#include "base/utils/ZipUtils_DYNA.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Length of the mark string that setzeBaseChanges writes, one character for each TEABaseChange
// value; a value of 33 or above would get no mark there.
constexpr int kAnzahlWerte = 33;

// A mark string that is too short, or empty, reads as not changed, so a line without marks takes
// everything from the template.
bool markeGesetzt(const TEAGliederungEx& n, TEABaseChange w)
{
    const QString flags = n.Rec().LBase_Changes();
    return w < flags.size() && flags.at(w) == u'Y';
}

// Fills the string with N up to the wanted place first: setting mark 5 on an empty string gives
// "NNNNNY".
void markeSetzen(TEAGliederungEx& n, TEABaseChange w, bool wert)
{
    QString flags = n.Rec().LBase_Changes();
    while (flags.size() <= w)
        flags += u'N';
    flags[w] = wert ? u'Y' : u'N';
    n.Rec().SBase_Changes(flags);
}

QString janein(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }

} // namespace

// ------------------------------------------------------------------------------ change marks

QString TEAGliederungEx::GetCurrValue(TEABaseChange what) const
{
    const TEAGldZeile& r = fRec;
    switch (what) {
    case eabcMatchcode: return r.LMatchcode();
    case eabcBezeichnung: return r.LBezeichnung();
    case eabcGeloescht: return janein(r.fGeloescht);
    // The parent by identity; the root of either tree counts as the same parent.
    case eabcVorgaenger: return fParent && fParent->fParent ? fParent->fGUID : QString();
    case eabcExtEAGliederung: return fExtern ? fExtern->fGUID : QString();
    // The replacement partner and the "davon" line by identity.
    case eabcAlternativGld: {
        const TEAGliederungEx* e = Ersatzgliederung();
        return e ? e->fGUID : QString();
    }
    case eabcDavonVonGld: {
        // The stored ID is resolved within the line's own tree; an ID that is not found compares
        // like no reference at all.
        const TEAGliederungEx* d = r.fDavonVonGld_ID ? const_cast<TEAGliederungEx*>(this)->Root()->SearchByID(r.fDavonVonGld_ID) : nullptr;
        return d ? d->fGUID : QString();
    }
    case eabcE1Code: return r.LE1Code();
    case eabcBMDCode: return r.LBMDCode();
    case eabcFuerDiagramm: return janein(r.fFuerDiagramm);
    case eabcBeschrDaten: return Beschreibung;
    case eabcFormelDaten: return Formel;
    case eabcKtonr_Von: return r.LKtonr_Von();
    case eabcKtonr_Bis: return r.LKtonr_Bis();
    case eabcExtDatenLevel:
        return QStringLiteral("%1%2%3%4").arg(int(r.LExtDatenLevelArt_Nr())).arg(r.fExtDatenLevel).arg(int(r.LExtDatenLevel2Art_Nr())).arg(r.fExtDatenLevel2);
    case eabcFixeNummer: return QString::number(r.fFixeNummer);
    case eabcFormatLevel: return QString::number(r.fFormatLevel);
    case eabcKontoklasse: return r.LKontoklasse_Von() + u',' + r.LKontoklasse_Bis();
    case eabcIstZwischensumme: return janein(r.fZwischensumme) + janein(r.fZwSummeLevelBehalten);
    case eabcFormel2Daten: return Formel2;
    // The same constant on both sides, so the comparison never sets this mark.
    case eabcIstVorzeichenverkehrt: return QStringLiteral("N");
    case eabcNegativBezeichnung: return r.LNegativBezeichnung();
    case eabcNegativMatchcode: return r.LNegativMatchcode();
    // The clamp keeps the index within the four letters, whatever number the record holds.
    case eabcFristigkeit: return QString(QChar::fromLatin1("AKML"[std::clamp(int(r.LFristigkeit_Nr()), 0, 3)]));
    case eabcProzentsatz: return janein(r.fProzentsatz);
    case eabcIgnoreDavon: return janein(r.fExtDatenDavonIgnor);
    case eabcAlternativGldUseSumme: return janein(r.fAltGldNachSumme);
    case eabcInaktiv: return janein(r.fInaktiv);
    case eabcBezeichnungFormel: return Bezeichnung_Formel;
    // Values without a case compare as equal and get no mark from the comparison; eabcPosIndex is
    // one of them and is set separately in setzeBaseChanges.
    default: return QString();
    }
}

// The root owns the template tree, whichever line the call is made on; a tree held before is
// freed.
void TEAGliederungEx::SetBaseTree(std::unique_ptr<TEAGliederungEx> tree) { Root()->fBaseTree = std::move(tree); }

// Rebuilds the marks of this one line from its present values, replacing the whole string. The
// marks decide in TEAGliederungSyncMgr::Sync which values a newer template may overwrite.
void TEAGliederungEx::setzeBaseChanges()
{
    TEAGliederungEx* base = Root()->fBaseTree.get();
    if (!base) {
        // A structure without template has nothing to protect; one whose template could not be
        // read keeps its marks until the template is back.
        if (Root()->fRec.LRoot_Base_GUID().isEmpty())
            fRec.SBase_Changes(QString());
        return;
    }
    // The two roots are paired directly, because the client's root keeps a GUID of its own; all
    // other lines are found by GUID.
    const TEAGliederungEx* vorlage = fParent ? base->SearchByGUID(fGUID) : base;
    // A line the template does not know is the user's own and has nothing to be compared with.
    if (!vorlage) {
        fRec.SBase_Changes(QString());
        return;
    }
    QString flags(kAnzahlWerte, u'N');
    for (int w = 0; w < kAnzahlWerte; ++w)
        flags[w] = GetCurrValue(TEABaseChange(w)) != vorlage->GetCurrValue(TEABaseChange(w)) ? u'Y' : u'N';
    // The position has no text value to compare; it goes by the flag that records a move made by
    // the user.
    flags[eabcPosIndex] = OrigHasPosChanged ? u'Y' : u'N';
    fRec.SBase_Changes(flags);
}

// Brings the structure up to its template. The template is looked up by the stored GUID, merged in
// if its version is newer, and then kept at the root as the tree to compare with. On the early
// returns no template tree is held.
void TEAGliederungEx::SyncIt(bool deleteIfMissing)
{
    if (fParent)
        return Root()->SyncIt(deleteIfMissing);
    const QString guid = fRec.LRoot_Base_GUID();
    fBaseTree.reset();
    if (guid.isEmpty()) {
        VorbildInfo = QStringLiteral("Kein Vorbild");
        // Without a template no line may still pass for a template's: a later template would
        // take it over by its GUID. The root keeps its own GUID, it names the structure.
        std::function<void(TEAGliederungEx*)> eigen = [&](TEAGliederungEx* n) {
            // The flag is cleared together with the change of GUID, so a second run finds nothing
            // to do and the GUIDs stay stable.
            if (n->fRec.fHatVorbild) {
                if (n->fParent)
                    n->SetMyGUID(NeueEAGldGUID());
                n->fRec.fHatVorbild = false;
            }
            for (const auto& k : n->fKinder)
                eigen(k.get());
        };
        eigen(this);
        return;
    }
    TEAGliederungSyncMgr mgr;
    TEAGliederungEx* basis = BasisGliederung();
    const TEAGldSyncItem* item = mgr.FindItemByGUID(guid, basis ? basis->fRec.LRoot_Base_GUID() : QString(), false);
    if (!item) {
        VorbildInfo = QStringLiteral("Vorbild ") + guid + QStringLiteral(" nicht gefunden!!");
        return;
    }
    VorbildInfo = QStringLiteral("Vorbild: ") + (fRec.fRoot_Base_Fix ? QStringLiteral("(FIX) ") : QString()) + item->Info;
    // With the stored version up to date and no need for a comparison tree, the template is not
    // loaded at all.
    if (DontNeedBaseTree && fRec.fBase_Version >= item->Version)
        return;
    std::unique_ptr<TEAGliederungEx> base = mgr.LoadTree(*item);
    if (!base) {
        VorbildInfo = QStringLiteral("Vorbild ") + guid + QStringLiteral(" nicht gefunden!!");
        return;
    }
    // Stored version 4 and template version 6 lead to a merge and 6 is stored, so the next call
    // merges nothing. The version is noted only after Sync returns; if Sync throws, the merge is
    // tried again next time.
    if (fRec.fBase_Version < item->Version) {
        base->fRec.fPosIndex = fRec.fPosIndex;
        mgr.Sync(*base, *this, deleteIfMissing);
        fRec.fBase_Version = item->Version;
        fRec.SBase_Info(item->Info);
    }
    // Kept also when nothing was merged, since setzeBaseChanges needs the template to tell the
    // user's changes.
    fBaseTree = std::move(base);
}

// The number is filled with zeros to three digits: structure 7 gives the kind code followed by
// "007.zbw".
QString TEAGliederungEx::ZbwDateiVorschlag() const
{
    const TEAGliederungEx* root = this;
    while (root->fParent)
        root = root->fParent;
    return EAGliederungArtCode(Art()) + QStringLiteral("%1.zbw").arg(root->fRec.fPosIndex, 3, 10, QLatin1Char('0'));
}

// Returns false only when the user cancels the file dialog; an unreadable file, or a "No" to the
// question in Sync, leaves by exception.
bool TEAGliederungEx::SyncItFromZIP(bool deleteIfMissing, QString datei)
{
    if (fParent)
        return Root()->SyncItFromZIP(deleteIfMissing, datei);
    if (datei.isEmpty()) {
        TFileDialogRequest r;
        r.title = QStringLiteral("aus Datei laden");
        r.filter = QStringLiteral("Gliederung (*.zbw)|*.zbw");
        r.fileName = ZbwDateiVorschlag();
        if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
            return false;
        datei = r.fileName;
    }
    TEAGliederungSyncMgr mgr;
    // Never null: the loader throws when the file holds no readable tree. The manager must live on
    // until Sync is done, because it holds the folder the archive was unpacked to.
    std::unique_ptr<TEAGliederungEx> inhalt = mgr.LoadTreeCreateFromZIP(datei);
    inhalt->fRec.fPosIndex = fRec.fPosIndex;
    // The file's lines replace this structure's (matched by GUID); lines it lacks retire.
    mgr.ArchivModus = true;
    mgr.Sync(*inhalt, *this, deleteIfMissing);
    inhalt.reset();
    // The archive merge leaves the reference to the template as it was. This call brings in a
    // newer version of that template and sets up the comparison tree again.
    SyncIt(true);
    // The file replaced the whole structure: the accounts are read as they are now.
    SachkontenNeuLesen();
    SucheFehlendeKonten(false);
    if (Art() == gtKennzahlen) {
        // Every key figure takes the side of the last line below it that another line provides.
        std::function<void(TEAGliederungEx*)> seiten = [&](TEAGliederungEx* n) {
            for (TEAGliederungEx* k : n->Lebende()) {
                // The children are settled before the line itself, so a side found deep down
                // travels upwards level by level, and the last child with an external line
                // decides.
                seiten(k);
                if (k->fExtern) {
                    // If the external line is itself a root there is no parent to take the side
                    // from, and the line takes that of its own parent.
                    const TEAGliederungEx* ep = k->fExtern->fParent;
                    k->fRec.fSubAllowed_ID = ep ? ep->fRec.fSubAllowed_ID : n->fRec.fSubAllowed_ID;
                    n->fRec.fSubAllowed_ID = k->fRec.fSubAllowed_ID;
                }
            }
        };
        seiten(this);
    }
    return true;
}

// --------------------------------------------------------------------------------- the merge

void TEAGliederungSyncMgr::Sync(TEAGliederungEx& base, TEAGliederungEx& toTree, bool deleteIfMissing)
{
    if (base.Art() != toTree.Art())
        throw Exception(QStringLiteral("Quelle (%1) und Ziele (%2) unterschiedlich!")
                            .arg(EAGliederungArtName(base.Art()), EAGliederungArtName(toTree.Art())));
    // Asked only when the archived structure and this one follow different templates. Both checks
    // stand before the first change to the tree, so a refusal leaves it untouched.
    if (ArchivModus && fArchivItem
        && fArchivItem->BasisGUID.trimmed().compare(toTree.Root()->Rec().LRoot_Base_GUID().trimmed(), Qt::CaseInsensitive) != 0
        && UiServices().MessageDlg(QStringLiteral("Vorgänger der aktuellen Gliederung und der Gliederung in der Datei:\r\n%1\r\n"
                                                  "unterscheiden sich!\r\nTrotzdem importieren?")
                                       .arg(fArchivItem->Info),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes)
        throw ESilentRIViolation(QStringLiteral("Abbruch bei Sync!"));
    std::function<void(TEAGliederungEx*)> loeschen = [&](TEAGliederungEx* n) {
        n->HatVorbildFuerSync = false;
        for (const auto& k : n->fKinder)
            loeschen(k.get());
    };
    // Flags left from an earlier merge would make lines that the template has since lost look as
    // if they were still there.
    loeschen(&toTree);
    const bool archiv = ArchivModus;
    // In archive mode the user's marks protect nothing and the file wins everywhere; otherwise
    // only unmarked values are taken.
    auto frei = [archiv](const TEAGliederungEx& l, TEABaseChange w) { return archiv || !markeGesetzt(l, w); };
    if (!toTree.GeloeschteGruppe())
        toTree.SucheFehlendeKonten(false);

    // Handles one template line s: l is the client's line for it, c a deleted data line with the
    // same GUID, p the parent to be used. A line is finished before its children, so that they
    // find their parent by GUID.
    std::function<void(TEAGliederungEx*)> vorlagenLauf = [&](TEAGliederungEx* s) {
        bool moved = false;
        TEAGliederungEx* c = nullptr;
        TEAGliederungEx* l = s->fParent ? toTree.SearchByGUID(s->fGUID) : &toTree;
        if (l && l->IstInGeloeschte()) {
            // A deleted data line is only remembered at first, since its account may meanwhile
            // live in another line. A deleted group line is taken back at once: its marks are
            // dropped and the place step below moves it.
            if (s->fRec.fIstDaten) {
                c = l;
                l = nullptr;
            } else {
                l->fRec.SBase_Changes(QString());
                moved = true;
            }
        }
        // A top-level line without a GUID match takes over the client's top-level line at the same
        // position, so an older structure does not get its main groups twice.
        if (!l && s->fParent && !s->fParent->fParent) {
            const int pos = s->Position();
            const auto oben = toTree.Lebende();
            // The group of deleted lines is not taken, nor a line whose GUID the template knows,
            // because that one belongs to another template line.
            if (pos >= 0 && pos < int(oben.size()) && oben[size_t(pos)]->fRec.fPosIndex != kGeloeschtePosIndex
                && !base.SearchByGUID(oben[size_t(pos)]->fGUID)) {
                l = oben[size_t(pos)];
                l->SetMyGUID(s->fGUID);
            }
        }
        if (l)
            l->HatVorbildFuerSync = true;
        TEAGliederungEx* p = nullptr;
        // Top-level lines go below the client's root directly, as the roots have different GUIDs.
        // If the parent is not found, p stays null and no line is created.
        if (s->fParent)
            p = s->fParent->fParent ? toTree.SearchByGUID(s->fParent->fGUID) : &toTree;
        if (!l && s->fParent && p) {
            // The same account may already stand in the client's tree under another GUID; that
            // line is then used instead of creating a second one for the account.
            TEAGliederungEx* d = s->fRec.fIstDaten && s->fRec.fKonto_ID ? toTree.SearchByKontoID(s->fRec.fKonto_ID) : nullptr;
            if (d && d->IstInGeloeschte())
                d = nullptr;
            // The account lives in d while the line with the template's GUID lies among the
            // deleted ones: d is retired and c comes back with the account, so that only one
            // living line holds it.
            if (d && c && c != d) {
                d->MoveToGeloeschte();
                l = c;
                l->fRec.fIstDaten = true;
                l->fRec.fKonto_ID = s->fRec.fKonto_ID;
                toTree.fZugeordnet.insert(TEAGliederungEx::StammKey(l->fRec));
                markeSetzen(*l, eabcVorgaenger, false);
                moved = true;
            } else if (d) {
                l = d;
                // True when d lies at least three levels below the root. Such a line under another
                // parent counts as placed by the user and is marked so; one nearer to the root
                // moves to the template's place.
                const bool tief = d->fParent && d->fParent->fParent && d->fParent->fParent->fParent;
                if (tief && d->fParent != p) {
                    markeSetzen(*l, eabcVorgaenger, true);
                } else {
                    markeSetzen(*l, eabcVorgaenger, false);
                    moved = true;
                }
            }
            if (l) {
                l->SetMyGUID(QString());
                l->SetMyGUID(s->fGUID);
                l->HatVorbildFuerSync = true;
            } else if (s->Art() == gtBasis && toTree.BasisFilterLaesstAus(s->fRec.LSubAllowed_Nr())) {
                // The half a basis was not read for stays as stored.
                return;
            } else {
                l = new TEAGliederungEx(p);
                l->InitAsNewSumme(s->Art());
                l->SetMyGUID(QString());
                l->SetAsString(s->AsString());
                // Everything in a new line comes from the template, so no value may count as
                // changed by the user.
                l->fRec.SBase_Changes(QString());
                l->fRec.fHatVorbild = true;
                l->HatVorbildFuerSync = !archiv;
                l->fRec.fIstEnduser = archiv;
                if (l->fRec.fIstDaten)
                    toTree.fZugeordnet.insert(TEAGliederungEx::StammKey(l->fRec));
                moved = true;
            }
        }
        // A merge with a template records whose line this structure now follows; an archive import
        // must not change that.
        if (!s->fParent) {
            if (!archiv)
                toTree.fRec.SRoot_Base_GUID(s->fGUID);
            toTree.HatVorbildFuerSync = true;
        }
        // Without a client line the template's children are skipped as well, as they would have no
        // parent.
        if (!l)
            return;
        // Place: the template's parent and order, unless the user moved the line.
        if (s->fParent && p && frei(*l, eabcVorgaenger) && !(l->fParent && l->fParent->fRec.fIstEnduser)
            && (l->fParent != p || moved)) {
            if (p->fParent == &toTree && p->fRec.fPosIndex == kGeloeschtePosIndex) {
                l->MoveToGeloeschte();
            } else {
                TEAGliederungEx* vorher = nullptr;
                const auto geschwister = s->fParent->Lebende();
                const auto it = std::find(geschwister.begin(), geschwister.end(), s);
                // The line goes behind the client's counterpart of the template's previous
                // sibling, which this pass has already handled. If that one is missing or lies
                // elsewhere, the parent's first child is the anchor.
                if (it != geschwister.begin() && it != geschwister.end())
                    vorher = toTree.SearchByGUID((*(it - 1))->fGUID);
                if (vorher && vorher->fParent == p)
                    l->TransferTo(p, vorher, false);
                else
                    l->TransferTo(p, p->fKinder.empty() ? nullptr : p->fKinder.front().get(), true);
                // This move came from the template. Left set, the flag would mark the position as
                // the user's change and keep the line out of the template's order in the second
                // pass.
                l->OrigHasPosChanged = false;
            }
        }
        TEAGldZeile& lr = l->fRec;
        const TEAGldZeile& sr = s->fRec;
        // A marked matchcode is still replaced when it differs only in its first three characters,
        // the prefix: "AG_KASSE" and "SG_KASSE" both leave "KASSE". The negative one follows the
        // same rule.
        if (frei(*l, eabcMatchcode) || lr.LMatchcode().mid(3) == sr.LMatchcode().mid(3))
            lr.SMatchcode(sr.LMatchcode());
        if (frei(*l, eabcNegativMatchcode) || lr.LNegativMatchcode().mid(3) == sr.LNegativMatchcode().mid(3))
            lr.SNegativMatchcode(sr.LNegativMatchcode());
        // In a merge with a template the client's structure keeps its own title; only an archive
        // replaces the description of the root.
        if (s->fParent || archiv) {
            if (frei(*l, eabcBezeichnung))
                lr.SBezeichnung(sr.LBezeichnung());
        }
        if (frei(*l, eabcBMDCode))
            lr.SBMDCode(sr.LBMDCode());
        if (frei(*l, eabcE1Code))
            lr.SE1Code(sr.LE1Code());
        if (frei(*l, eabcNegativBezeichnung))
            lr.SNegativBezeichnung(sr.LNegativBezeichnung());
        if (frei(*l, eabcBeschrDaten))
            l->Beschreibung = s->Beschreibung;
        if (frei(*l, eabcFixeNummer))
            lr.fFixeNummer = sr.fFixeNummer;
        if (frei(*l, eabcFormelDaten))
            l->Formel = s->Formel;
        if (frei(*l, eabcFormel2Daten))
            l->Formel2 = s->Formel2;
        if (frei(*l, eabcFormatLevel))
            lr.fFormatLevel = sr.fFormatLevel;
        if (frei(*l, eabcExtEAGliederung) && s->fParent) {
            // The template's pointer leads into the template's own surroundings, so the line is
            // looked up again by GUID among the client's structures, its basis first.
            TEAGliederungEx* ext = nullptr;
            if (s->fExtern) {
                const QString& guid = s->fExtern->fGUID;
                if (TEAGliederungEx* b = toTree.BasisGliederung())
                    ext = b->SearchByGUID(guid);
                // A key figure may stand for a line of the basis's other half or of key-figure
                // structure number 1.
                if (!ext && base.Art() == gtKennzahlen)
                    if (TEAGliederungEx* t = toTree.BasisGliederungTeil2())
                        ext = t->SearchByGUID(guid);
                if (!ext && base.Art() == gtKennzahlen)
                    if (TEAGliederungEx* k = toTree.BasisKennzahlen())
                        ext = k->SearchByGUID(guid);
            }
            // Called with null as well: a reference the template lacks, or one not found here, is
            // removed from the line.
            l->SetExterneGliederung(ext);
        }
        if (frei(*l, eabcKontoklasse)) {
            lr.SKontoklasse_Von(sr.LKontoklasse_Von());
            lr.SKontoklasse_Bis(sr.LKontoklasse_Bis());
        }
        if (frei(*l, eabcProzentsatz))
            lr.fProzentsatz = sr.fProzentsatz;
        if (frei(*l, eabcIgnoreDavon))
            lr.fExtDatenDavonIgnor = sr.fExtDatenDavonIgnor;
        // The two levels and their kinds share one mark and are copied together; GetCurrValue
        // compares them as one text too.
        if (frei(*l, eabcExtDatenLevel)) {
            lr.fExtDatenLevelArt_ID = sr.fExtDatenLevelArt_ID;
            lr.fExtDatenLevel = sr.fExtDatenLevel;
            lr.fExtDatenLevel2Art_ID = sr.fExtDatenLevel2Art_ID;
            lr.fExtDatenLevel2 = sr.fExtDatenLevel2;
        }
        if (frei(*l, eabcIstZwischensumme)) {
            lr.fZwischensumme = sr.fZwischensumme;
            lr.fZwSummeLevelBehalten = sr.fZwSummeLevelBehalten;
        }
        if (frei(*l, eabcAlternativGldUseSumme))
            lr.fAltGldNachSumme = sr.fAltGldNachSumme;
        // UpdateInaktiv is called only on a real change, not for every line of the merge.
        if (frei(*l, eabcInaktiv) && bool(lr.fInaktiv) != bool(sr.fInaktiv))
            l->UpdateInaktiv(sr.fInaktiv);
        if (frei(*l, eabcBezeichnungFormel))
            l->Bezeichnung_Formel = s->Bezeichnung_Formel;
        // Has no mark of its own and follows the template in every merge.
        lr.fDatenEinschraenkung_ID = sr.fDatenEinschraenkung_ID;
        for (TEAGliederungEx* k : s->Lebende())
            vorlagenLauf(k);
    };
    vorlagenLauf(&base);

    // Client pass: lines the template no longer has.
    std::function<bool(TEAGliederungEx*)> kundenLauf = [&](TEAGliederungEx* l) -> bool {
        // What lies among the deleted lines is not judged again; it waits there for a template
        // that needs it.
        if (l->fParent == &toTree && l->fRec.fPosIndex == kGeloeschtePosIndex)
            return false;
        bool entfernbar = true;
        // A child may leave the list while it is handled, so the index moves on only if the child
        // is still in its place. With A, B, C and A leaving at index 0, B moves up to 0 and is
        // handled next.
        for (size_t i = 0; i < l->fKinder.size();) {
            TEAGliederungEx* k = l->fKinder[i].get();
            // The call stands left of the && so that each child is visited even when an earlier
            // one has already ruled out the removal.
            entfernbar = kundenLauf(k) && entfernbar;
            if (i < l->fKinder.size() && l->fKinder[i].get() == k)
                ++i;
        }
        // A living line that the template still has, or that never came from one, holds its parent
        // in place; one no longer living does not.
        if (!l->Lebt() || !l->fRec.fHatVorbild || l->HatVorbildFuerSync) {
            if (l->Lebt())
                entfernbar = false;
        } else if (l->fParent) {
            // A line with an account is not dropped with the template: it becomes the user's own
            // under a new GUID.
            if (l->fRec.fIstDaten) {
                l->SetMyGUID(NeueEAGldGUID());
                l->fRec.fIstEnduser = true;
                // The whole group retires only if no child had to stay and the caller wants
                // missing lines removed.
                entfernbar = false;
            } else if (entfernbar && deleteIfMissing) {
                l->MoveToGeloeschte();
            } else {
                // The user's line stays under a new GUID; a copy with the old one waits in the
                // deleted-lines group for a template that brings it back.
                const QString alt = l->fGUID;
                // The living line gives up the old GUID before the copy takes it, so the two do
                // not carry it at the same time.
                l->SetMyGUID(NeueEAGldGUID());
                l->fRec.fIstEnduser = true;
                auto* kopie = new TEAGliederungEx(l->fParent);
                kopie->InitAsNewSumme(l->Art());
                kopie->SetMyGUID(QString());
                kopie->SetAsString(l->AsString());
                // Set after the text form has been read in, so that the copy ends up with the old
                // GUID whatever the text brought along.
                kopie->SetMyGUID(alt);
                kopie->fRec.fHatVorbild = true;
                kopie->MoveToGeloeschte();
                entfernbar = false;
            }
        }
        // From here on the flag says whether the present template has the line. The root keeps its
        // flag although it is not matched by GUID, and an archive import leaves the flags alone.
        if (!archiv && l->Lebt())
            l->fRec.fHatVorbild = l->HatVorbildFuerSync || (l->fRec.fHatVorbild && !l->fParent);
        // Children in the template's order, the lines the user moved where they are.
        if (l->Lebt()) {
            const TEAGliederungEx* sp = l->fParent ? base.SearchByGUID(l->fGUID) : &base;
            if (sp) {
                // Template lines get keys 1000 apart, a line of the user's the key of its
                // predecessor plus 1. With template lines at 1000 and 2000, a user line behind the
                // first gets 1001 and stays between them; one at the very front gets 0.
                std::vector<std::pair<long, TEAGliederungEx*>> keys;
                long prev = -1;
                for (const auto& k : l->fKinder) {
                    const TEAGliederungEx* sk = base.SearchByGUID(k->fGUID);
                    long key;
                    // The template's position counts only for a line that lies under the same
                    // parent there and that the user has not moved.
                    if (sk && sk->fParent == sp && !k->OrigHasPosChanged && k->fRec.fPosIndex != kGeloeschtePosIndex) {
                        const auto& list = sp->fKinder;
                        const long idx = long(std::find_if(list.begin(), list.end(), [sk](const auto& q) { return q.get() == sk; }) - list.begin());
                        key = idx * 1000 + 1000;
                    } else {
                        key = prev + 1;
                    }
                    if (k->fRec.fPosIndex == kGeloeschtePosIndex)
                        key = std::numeric_limits<long>::max();
                    keys.emplace_back(key, k.get());
                    prev = key;
                }
                // The keys are worked out beforehand and found by pointer, because the order of
                // the list changes while it is sorted.
                std::stable_sort(l->fKinder.begin(), l->fKinder.end(), [&](const auto& a, const auto& b) {
                    auto ka = std::find_if(keys.begin(), keys.end(), [&](const auto& e) { return e.second == a.get(); })->first;
                    auto kb = std::find_if(keys.begin(), keys.end(), [&](const auto& e) { return e.second == b.get(); })->first;
                    return ka < kb;
                });
            }
        }
        return entfernbar;
    };
    kundenLauf(&toTree);

    // A form layout's archive brings its evaluations in "Main"; the column definitions they take
    // their columns from and the format sets lie in "tmpGLBGLD", read for this import only.
    const QString main = archiv && toTree.Art() == gtAuswertung ? OrdnerOhneGrossKlein(ZIPDir(), QStringLiteral("Main")) : QString();
    if (!main.isEmpty()) {
        const auto& ausArchiv = LayoutAuswertungen().AusArchiv;
        // Without the import function only a message is logged; the layout itself has been merged
        // by now and stays.
        if (!ausArchiv)
            return ProtokollLogMeldung(QStringLiteral("Die Auswertungen des Formularlayouts \"%1\" sind in dieser Version noch nicht verfügbar.")
                                           .arg(toTree.BezeichnungEff()));
        // The extra folder is shared by the readers, so the guard puts the former one back even
        // when the import throws.
        const QString vorher = std::exchange(ZusatzOrdner(), OrdnerOhneGrossKlein(ZIPDir(), QStringLiteral("tmpGLBGLD")));
        const auto zurueck = qScopeGuard([&vorher] { ZusatzOrdner() = vorher; });
        ausArchiv(toTree, main);
    }
}

// --------------------------------------------------------------------------- template folders

QString EAGldMandantNummer() { return FibuInfo && FibuInfo->Mandant() ? QString::number(FibuInfo->Mandant()->fCode) : QStringLiteral("0"); }

// Gives the GUID by which other clients can recognise basis number 1: that of its template, or its
// own if it follows none. Empty when there is no such basis.
QString EAGldBasisVorlageGUID()
{
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots())
        if (r.art == gtBasis && r.nummer == 1)
            return r.baseGuid.isEmpty() ? r.guid : r.baseGuid;
    return QString();
}

// Writes gld.txt and the info keys into one folder and returns its path. A given target folder is
// used as it is. Without one, the standard folder is taken if the GUID has one, else the user's
// template folder, and the structures connected with this one are stored along with it.
QString TEAGliederungSyncMgr::SaveTree(TEAGliederungEx& tree, const QString& bezeichnung, const QString& zielOrdner)
{
    TEAGliederungEx& root = *tree.Root();
    const QString guid = root.MyGUID();
    QString ordner = zielOrdner;
    // A structure that is a standard template is stored again there, by an internal
    // administrator only, with its standard mark.
    const QString standard = ordner.isEmpty() ? StandardOrdner(guid) : QString();
    if (!standard.isEmpty()) {
        // Stands before the folder is made or anything is written.
        CheckStandardAllowed(guid);
        ordner = standard;
    } else if (ordner.isEmpty()) {
        ordner = BenutzerVorlagenOrdner(guid);
    }
    QDir().mkpath(ordner);
    // The version goes on from what the folder holds; its "Info" text stays as first written.
    TEAGldSyncItem alt;
    // A folder holding version 4 gets 5, one that cannot be read or is new gets 1. The higher
    // number is what makes SyncIt merge the template again.
    const bool vorhanden = EAGldSyncItemLesen(ordner, false, alt);
    const int version = vorhanden ? alt.Version : 0;
    TEAGliederungEx* basis = root.BasisGliederung();
    // The GUID of the basis's template is preferred to the client's own, because other clients
    // whose basis follows the same template share it.
    const QString basisGUID = basis ? basis->Rec().LRoot_Base_GUID().isEmpty() ? basis->MyGUID() : basis->Rec().LRoot_Base_GUID()
                                    : QString();
    const bool haupt = (root.Art() == gtKennzahlen || root.Art() == gtGuV || root.Art() == gtBilanz) && root.Rec().fPosIndex == 1;
    QStringList ini {QStringLiteral("Version=%1").arg(version + 1),
                     QStringLiteral("Erstellt=%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))),
                     QStringLiteral("GUID=") + guid};
    if (!basisGUID.isEmpty())
        ini << QStringLiteral("BasisgliederungGUID=") + basisGUID;
    ini << QStringLiteral("Bezeichnung=") + bezeichnung << QStringLiteral("Art=") + EAGliederungArtCode(root.Art())
        << QStringLiteral("BasisGUID=") + root.Rec().LRoot_Base_GUID() << QStringLiteral("BasisVersion=%1").arg(root.Rec().fBase_Version)
        << QStringLiteral("IstHauptGld=%1").arg(haupt ? 1 : 0);
    if (root.Art() == gtKennzahlen)
        ini << QStringLiteral("NurKore=%1").arg(root.Rec().LDatenEinschraenkung_Nr() == gdKore ? 1 : 0);
    const QString mandant = EAGldMandantNummer();
    ini << QStringLiteral("OrigRootCode=%1").arg(root.Rec().fPosIndex)
        << QStringLiteral("Aenderungsdatum=") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))
        << QStringLiteral("GeaendertVon=") + (FibuInfo && FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->LAnmeldename() : QString())
        << QStringLiteral("Mandant=") + mandant
        << QStringLiteral("Info=") + (vorhanden && !alt.Info.isEmpty() ? alt.Info : QStringLiteral("Mandant: %1, %2").arg(mandant, bezeichnung));
    if (!standard.isEmpty())
        ini << QStringLiteral("IstStandard=") + EAGldStandardMarke(guid);
    // The content is written before the info keys, so if writing it throws, the folder still
    // carries the old version number.
    EAFormatDateiSchreiben(QDir(ordner).filePath(QStringLiteral("gld.txt")), root.SaveToStrings());
    // In place: what an earlier save or another program wrote beside these keys stays.
    EAGldInfoIniSchreiben(ordner, ini, standard.isEmpty() ? QStringList {QStringLiteral("IstStandard")} : QStringList());
    // A copy into a given folder, as for an archive, is no part of the store: the list stays as it
    // is and nothing else is pulled along.
    if (!zielOrdner.isEmpty())
        return ordner;
    // Read again before anything further is stored, so that HatVorlage finds the template just
    // written and the calls below do not store it once more.
    fListe.clear();
    leseOrdner(OrdnerOhneGrossKlein(ProgImportOrdnerUSR, QStringLiteral("FBGlbGld")), false);
    leseOrdner(OrdnerOhneGrossKlein(ProgImportOrdnerSTD, QStringLiteral("FBSTDGLD")), true);
    // A form layout takes along what its lines pull in and the store lacks, once its own
    // template is there (the structures it stores would otherwise store it again).
    if (root.Art() == gtAuswertung && !ArchivModus)
        SaveReferencedTrees(root, QString());
    // The form layouts that take lines of this structure go with it as templates, unless they
    // are templates already: a client taking the structure over finds what they refer to.
    if (root.Art() != gtAuswertung && !ArchivModus) {
        // IDs of all lines of this structure, collected once so that each layout can be tested
        // against them quickly.
        QSet<int32_t> zeilen;
        const std::function<void(const TEAGliederungEx&)> sammeln = [&](const TEAGliederungEx& l) {
            zeilen.insert(l.fRec.fID);
            for (const auto& k : l.fKinder)
                sammeln(*k);
        };
        sammeln(root);
        // Compares stored IDs only and stops at the first line that refers to this structure.
        const std::function<bool(const TEAGliederungEx&)> verweist = [&](const TEAGliederungEx& l) {
            return (l.fRec.fExtEAGliederung_ID != 0 && zeilen.contains(l.fRec.fExtEAGliederung_ID))
                   || std::any_of(l.fKinder.begin(), l.fKinder.end(), [&](const auto& k) { return verweist(*k); });
        };
        for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots()) {
            // Besides saving work, this ends the recursion: storing a layout stores its
            // structures, which would otherwise come back to the same layout.
            if (r.art != gtAuswertung || IstVorbild(r.guid))
                continue;
            TEAGliederungEx layout;
            layout.NoSyncAfterLoad = true;
            if (layout.LadenID(r.id) && verweist(layout))
                SaveTree(layout, layout.BezeichnungEff());
        }
    }
    return ordner;
}

// Stores again those structures of the client that have a standard folder and returns how many
// were saved; one that cannot be loaded is passed over and not counted.
int TEAGliederungSyncMgr::SaveAllSTDTree()
{
    int n = 0;
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots()) {
        if (StandardOrdner(r.guid).isEmpty())
            continue;
        TEAGliederungEx tree;
        tree.NoSyncAfterLoad = true;
        if (!tree.Laden(r.art, r.nummer))
            continue;
        SaveTree(tree, tree.BezeichnungEff());
        ++n;
    }
    return n;
}

// Packs all files below the folder, replacing an existing archive. On a failure the archive is
// given up without being written and an exception is thrown.
void TEAGliederungSyncMgr::SaveFolderToZIP(const QString& ordner, const QString& zipDatei)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(zipDatei).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(zipDatei));
    // Sub-folders travel with their relative path (the structure backup holds several).
    QStringList dateien;
    for (QDirIterator it(ordner, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories); it.hasNext();)
        dateien << QDir(ordner).relativeFilePath(it.next());
    // Sorted so that the order in the archive does not depend on how the file system lists the
    // files.
    dateien.sort();
    for (const QString& f : dateien) {
        // libzip only notes the source here and reads the file in zip_close, so the folder must
        // stay unchanged until then.
        zip_source_t* src = zip_source_file(za, QFile::encodeName(QDir(ordner).filePath(f)).constData(), 0, -1);
        if (!src || zip_file_add(za, f.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // libzip takes over the source only when zip_file_add succeeds; after a failure it
            // still belongs to the caller.
            if (src)
                zip_source_free(src);
            zip_discard(za);
            throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(zipDatei));
        }
    }
    if (zip_close(za) != 0) {
        // A failed zip_close leaves the archive open, so it has to be discarded to free it.
        zip_discard(za);
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(zipDatei));
    }
}

// An empty target folder counts as a failure and nothing is unpacked; LoadTreeCreateFromZIP passes
// one when it could not create its temporary folder.
void TEAGliederungSyncMgr::UnpackZIP(const QString& zipDatei, const QString& ordner)
{
    TUnzipFile unzip;
    unzip.lpszZipFile = zipDatei;
    unzip.lpszDestination = ordner;
    if (ordner.isEmpty() || !unzip.Execute(8))
        throw Exception(QStringLiteral("Datei: \"%1\" nicht gefunden oder unbekanntes Dateiformat!").arg(zipDatei)
                        + (unzip.ErrorText.isEmpty() ? QString() : QStringLiteral("\r\n") + unzip.ErrorText));
}

// Unpacks the archive and reads its structure; it throws instead of returning null. It also leaves
// the folder and the archive's description in the manager, where Sync picks them up, so a second
// call replaces both.
std::unique_ptr<TEAGliederungEx> TEAGliederungSyncMgr::LoadTreeCreateFromZIP(const QString& zipDatei, TEAGldSyncItem* info) const
{
    // The unpacked archive stays for the merge that follows: it reads the evaluations from it.
    fZIPDir = std::make_shared<QTemporaryDir>();
    const QTemporaryDir& tmp = *fZIPDir;
    UnpackZIP(zipDatei, tmp.isValid() ? tmp.path() : QString());
    TEAGldSyncItem item;
    // A form layout's archive holds it in "Main"; the reader finds it there.
    if (!EAGldSyncItemLesen(tmp.path(), false, item))
        item.Ordner = tmp.path();
    if (info)
        *info = item;
    fArchivItem = item;
    // A form layout's archive brings in "tmpGLBGLD" what its lines pull in, for this read only.
    const QString zusatz = OrdnerOhneGrossKlein(tmp.path(), QStringLiteral("Main")).isEmpty()
                               ? QString()
                               : OrdnerOhneGrossKlein(tmp.path(), QStringLiteral("tmpGLBGLD"));
    // Exchanged for the time of the reading only; the guard restores the former folder on the
    // exception path too.
    const QString vorher = std::exchange(ZusatzOrdner(), zusatz);
    const auto zurueck = qScopeGuard([&vorher] { ZusatzOrdner() = vorher; });
    std::unique_ptr<TEAGliederungEx> tree = LoadTree(item);
    if (!tree)
        throw Exception(QStringLiteral("Datei: \"%1\" nicht gefunden oder unbekanntes Dateiformat!").arg(zipDatei));
    return tree;
}

// An empty GUID has no template. Otherwise the list read from the folders is asked first, then the
// standard folders, and letter case does not matter.
bool TEAGliederungSyncMgr::HatVorlage(const QString& guid) const
{
    return !guid.isEmpty()
           && (std::any_of(fListe.begin(), fListe.end(), [&](const TEAGldSyncItem& i) { return i.GUID.compare(guid, Qt::CaseInsensitive) == 0; })
               || !StandardOrdner(guid).isEmpty());
}

// The counterpart of SaveTree for a format set: key is the GUID the set is known by in the store,
// and the version goes up by one with each save into the same folder.
void TEAGliederungSyncMgr::SaveFormat(TEAFormatierungEx& fmt, const QString& key, const QString& ordner)
{
    TEAFormatierung* r = fmt.Rec();
    QDir().mkpath(ordner);
    // The version goes on from what the folder holds; its "Info" text stays as first written.
    TEAGldSyncItem vorher;
    const bool vorhanden = EAGldSyncItemLesen(ordner, false, vorher);
    const QString mandant = EAGldMandantNummer();
    const QString bezeichnung = r->LBezeichnung().trimmed();
    const TEAFormatgruppe gruppe = r->LFormatGruppe_Nr();
    QStringList ini {QStringLiteral("Version=%1").arg((vorhanden ? vorher.Version : 0) + 1),
                     QStringLiteral("Erstellt=%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))),
                     QStringLiteral("GUID=") + key};
    // Left out when the client has no basis number 1.
    if (const QString basis = EAGldBasisVorlageGUID(); !basis.isEmpty())
        ini << QStringLiteral("BasisgliederungGUID=") + basis;
    ini << QStringLiteral("Bezeichnung=") + bezeichnung
        // A set of no group is stored as a column set: the list reads "FMTK" as a structure.
        << QStringLiteral("Art=") + (gruppe == eafReihe ? QStringLiteral("FMTR") : QStringLiteral("FMTS"))
        << QStringLiteral("OrigRootCode=%1").arg(r->fCode)
        << QStringLiteral("Aenderungsdatum=") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))
        << QStringLiteral("GeaendertVon=") + (FibuInfo && FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->LAnmeldename() : QString())
        << QStringLiteral("Mandant=") + mandant
        << QStringLiteral("Info=")
               + (vorhanden && !vorher.Info.isEmpty() ? vorher.Info : QStringLiteral("Mandant: %1, Code: %2 %3").arg(mandant).arg(r->fCode).arg(bezeichnung));
    // The content goes first here as well, so a failure while writing it does not raise the stored
    // version.
    fmt.SaveToFile(QDir(ordner).filePath(QStringLiteral("fmt.txt")));
    EAGldInfoIniSchreiben(ordner, ini, {QStringLiteral("IstStandard")});
}

// Stores the structures and format sets that the lines of a layout refer to. With a folder given
// they go below its "tmpGLBGLD", where Sync and LoadTreeCreateFromZIP look for them; without one
// they go into the template store.
void TEAGliederungSyncMgr::SaveReferencedTrees(const TEAGliederungEx& layout, const QString& ordner)
{
    // In an archive everything goes beside the layout; into the store only what has no template
    // yet, each into its own folder.
    const auto ziel = [&](const QString& guid) {
        // The folder is named after the GUID without its braces. An empty result means that there
        // is nothing to store.
        if (!ordner.isEmpty())
            return QDir(ordner).filePath(QStringLiteral("tmpGLBGLD/") + QString(guid).remove(u'{').remove(u'}'));
        return HatVorlage(guid) ? QString() : BenutzerVorlagenOrdner(guid);
    };
    // Many lines may refer to the same structure or format set; these IDs make sure that each is
    // handled once.
    QSet<int32_t> gespeichert, formate;
    const std::function<void(const TEAGliederungEx&)> lauf = [&](const TEAGliederungEx& l) {
        for (const auto& k : l.fKinder) {
            if (!k->Lebt())
                continue;
            if (const int32_t ext = k->fRec.fExtEAGliederung_ID) {
                TEAGliederung z;
                z.GetPB()->SetStatusFilter({4, 9});
                z.SetKeyID(ext);
                z.GetPB()->Curr();
                // The reference names a line, but whole structures are stored, so it is traced to
                // its root; a root stands for itself. Zero means the line could not be read.
                const int32_t rootID = z.GetPB()->status() != 0 ? 0 : z.fIstRoot ? z.fID : z.fRoot_ID;
                if (rootID && !gespeichert.contains(rootID)) {
                    gespeichert.insert(rootID);
                    TEAGliederungEx g;
                    g.NoSyncAfterLoad = true;
                    // A basis line is read in the client's own basis, never from the archive.
                    // Into the store, one that follows a template travels by it already.
                    if (g.LadenID(rootID) && g.Art() != gtBasis && g.Art() != gtAuswertung
                        && (!ordner.isEmpty() || !HatVorlage(g.Rec().LRoot_Base_GUID()))) {
                        // For the store no folder is passed on, so SaveTree chooses it and also
                        // takes along what belongs to the structure.
                        if (const QString o = ziel(g.MyGUID()); !o.isEmpty())
                            SaveTree(g, g.BezeichnungEff(), ordner.isEmpty() ? QString() : o);
                    }
                }
            }
            // The line's format set travels by the GUID its text form names it by.
            if (const int32_t fmt = k->fRec.fEAFormatierung_ID; fmt != 0 && !formate.contains(fmt)) {
                formate.insert(fmt);
                // A format set without a GUID could not be named by the lines that use it and is
                // left out.
                const QString key = EAFormatVerweisGUID(fmt);
                if (const QString o = key.isEmpty() ? QString() : ziel(key); !o.isEmpty()) {
                    TEAFormatierungEx f;
                    f.Load(fmt);
                    SaveFormat(f, key, o);
                }
            }
            // Only living lines get this far, so whatever hangs below a deleted one is not stored.
            lauf(*k);
        }
    };
    lauf(layout);
    // The store has grown, so the list is read again for later calls of HatVorlage; an archive
    // leaves it unchanged.
    if (ordner.isEmpty()) {
        fListe.clear();
        leseOrdner(OrdnerOhneGrossKlein(ProgImportOrdnerUSR, QStringLiteral("FBGlbGld")), false);
        leseOrdner(OrdnerOhneGrossKlein(ProgImportOrdnerSTD, QStringLiteral("FBSTDGLD")), true);
    }
}
