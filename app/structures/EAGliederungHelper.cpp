/*
 * Derives an account kind for each general ledger account from its place in the basis structure,
 * and offers maintenance operations on the stored structures, layouts and formats. The kinds live
 * in one shared helper that loads on the first query and is emptied when a client opens or all
 * structures are deleted, so the next query reads the basis again. The code import works on its
 * own copy of the basis in three passes (codes from the file, codes passed upwards, search for
 * gaps) and saves it at the end. Installieren connects the helper and the menu commands to the
 * program, and must have run before either can be reached that way.
 */
#include "app/structures/EAGliederungHelper.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/shell/FMainShared.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/EAGliederungVorbild.h"
#include "app/structures/FEAGldSyncAuswahl.h"
#include "app/structures/StdGliederungen.h"

#include "base/forms/UiServices.h"
#include "platform/WaitIndicator.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/posting/RecordExEAFormatierung.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QSet>

#include <functional>
#include <memory>
#include <vector>

// ------------------------------------------------------------------------------ the kind map

namespace {

// The lines that make their accounts depreciation or money accounts, wherever they stand: the
// established ones, and the depreciation and cash lines of our standard bases (UGB, HGB).
const QSet<QString> kAfaZeilen {QStringLiteral("{193A4D77-2A8E-4FB8-9743-8FBD82C44969}"),
                                QStringLiteral("{1FDFDB54-6ABC-5AFE-AB97-DFEB48EF9DE2}"),
                                QStringLiteral("{129FB6EF-0B05-5C60-BE56-3C55064DE068}")};
// Load compares these sets only with lines below the top groups; a match on a top group itself has
// no effect.
const QSet<QString> kGeldZeilen {QStringLiteral("{EBD9B2E6-FDC6-48E5-8136-5C7A3513E5BC}"),
                                 QStringLiteral("{D1F20ADE-2261-4AC4-ADDD-696449791F76}"),
                                 QStringLiteral("{6D6305CA-8062-58EF-AD50-F9E0CA506AF2}"),
                                 QStringLiteral("{8C2AE902-5C75-50F1-9442-6EF7D93BBCDA}")};

// Serves as the cache key of the kind map; without an open client it is empty.
QString mandantOrdner() { return dbMandant ? dbMandant->fLocation : QString(); }

} // namespace

// Both maps are reset together, which lets sicherstellen test fArten alone to know whether
// anything is loaded.
void TEAGldSachkontoEAHlp::Clear()
{
    fArten.reset();
    fInfo.reset();
    fOrdner.clear();
}

// Walks the tree from the root and hands the kind down by value, so a change made at one line
// holds for its subtree and not for its siblings. The maps are keyed by the account ID as text and
// hold the kind as the text of its enum number.
void TEAGldSachkontoEAHlp::Load(TEAGliederungEx& basis)
{
    Clear();
    fArten.emplace();
    fInfo.emplace();
    fOrdner = mandantOrdner();
    TEAGliederungEx* root = basis.Root();
    std::function<void(TEAGliederungEx*, TSachkontoEAArt)> gehe = [&](TEAGliederungEx* l, TSachkontoEAArt k) {
        TEAGliederungEx* parent = l->Vorgaenger();
        // Account lines take the kind that arrives from above; sums, in the branches below, are
        // what can change it.
        if (l->Rec().fIstDaten && l->Rec().fKonto_ID) {
            const QString id = QString::number(l->Rec().fKonto_ID);
            if (fArten->contains(id)) {
                // Twice in the basis: no kind can be told, and the info names every place.
                fArten->insert(id, QString::number(int(sa2Undefiniert)));
                // An account under A and again under B gets the info "A, B"; a third place is
                // appended in the same way, while the kind stays undefined.
                if (parent)
                    (*fInfo)[id] += QStringLiteral(", ") + parent->BezeichnungEff();
            } else {
                // An account placed directly under a top group, without a sum in between, gets no
                // kind even though the group has one.
                const bool inGruppe = parent && parent->Vorgaenger() == root;
                fArten->insert(id, QString::number(int(inGruppe ? sa2Undefiniert : k)));
                fInfo->insert(id, parent ? parent->BezeichnungEff() : QString());
            }
        } else if (parent == root) {
            // The top group sets the starting kind by what it admits beneath it. A group of
            // another sort leaves k at the undefined value coming from the root.
            switch (l->Rec().LSubAllowed_Nr()) {
            case gaAktiv: k = sa2Aktiva; break;
            case gaPassiv: k = sa2Passiva; break;
            case gaAufwand: k = sa2Aufwaende; break;
            case gaErtrag: k = sa2Ertraege; break;
            default: break;
            }
        } else if (parent) {
            // Deeper lines can replace the kind of their top group: with a listed money line below
            // the assets group, accounts beneath that line become money accounts, while accounts
            // in neighbouring sums stay assets.
            const QString guid = l->MyGUID();
            if (kAfaZeilen.contains(guid))
                k = sa2Afakonto;
            else if (kGeldZeilen.contains(guid))
                k = sa2Geldkonto;
        }
        for (TEAGliederungEx* c : l->Lebende())
            gehe(c, k);
    };
    gehe(root, sa2Undefiniert);
}

// Runs before each lookup. The map is reused while the client folder is the one it was loaded for,
// so a change of client causes a reload even without a call of Clear.
void TEAGldSachkontoEAHlp::sicherstellen()
{
    if (fArten && fOrdner == mandantOrdner())
        return;
    TEAGliederungEx basis;
    basis.NoSyncAfterLoad = true;
    if (basis.Laden(gtBasis, 1)) {
        Load(basis);
    } else {
        // Without a basis, empty maps are stored together with the folder. They count as loaded,
        // so later queries do not try Laden again until Clear is called or the folder changes.
        Clear();
        fArten.emplace();
        fInfo.emplace();
        fOrdner = mandantOrdner();
    }
}

TSachkontoEAArt TEAGldSachkontoEAHlp::SachkontoEAArt(int32_t Konto_ID)
{
    sicherstellen();
    // An account that is not in the basis yields the enum value 0.
    return TSachkontoEAArt(fArten->value(QString::number(Konto_ID), QStringLiteral("0")).toInt());
}

QString TEAGldSachkontoEAHlp::SachkontoEAInfo(int32_t Konto_ID)
{
    sicherstellen();
    return fInfo->value(QString::number(Konto_ID));
}

namespace EAGliederungHelper {

// The single instance, created on the first call; queries, deletion and the client hook all work
// on it.
TEAGldSachkontoEAHlp& GetEAGldSachkontoEAHlp()
{
    static TEAGldSachkontoEAHlp hlp;
    return hlp;
}

// ------------------------------------------------------------------------------ emptying

namespace {

// Goes to Last again after each removal instead of stepping on from a deleted record; a status
// other than 0 ends the loop.
template <class Layout>
void alleEntfernen()
{
    Layout r;
    r.GetPB()->SetStatusFilter({4, 9});
    // From the last record back: lines after their parents, later structures before the basis
    // whose lines they refer to.
    for (r.GetPB()->Last(); r.GetPB()->status() == 0; r.GetPB()->Last())
        r.GetPB()->Remove();
}

} // namespace

void LoescheAlleBWADaten()
{
    // Whatever refers to a record goes before it: evaluations name their structures and column
    // definitions, structures and columns their format sets.
    RunInTransaction([] {
        // Cells and lines of evaluations go first, then the evaluations themselves, then the
        // structures, and the formats last.
        alleEntfernen<TBaseEAGldAuswSpalte>();
        alleEntfernen<TBaseEAGldAuswZeile>();
        {
            // Evaluations that are not column definitions go before the column definitions they
            // name. Their IDs are collected first, so that no record is removed while First and
            // Next are still running over the table.
            std::vector<int32_t> ids;
            TBaseEAGldAuswertung a;
            a.GetPB()->SetStatusFilter({4, 9});
            for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
                if (!a.fSpaltendefinition)
                    ids.push_back(a.fID);
            for (int32_t id : ids) {
                a.SetKeyID(id);
                a.GetPB()->Curr();
                a.GetPB()->Remove();
            }
        }
        alleEntfernen<TBaseEAGldAuswertung>();
        alleEntfernen<TBaseEAGliederung>();
        alleEntfernen<TBaseEAFormatierung>();
        alleEntfernen<TBaseEAFormatOption>();
        alleEntfernen<TBaseEAFormelDaten>();
    });
    // The cached kinds came from the structures just deleted.
    GetEAGldSachkontoEAHlp().Clear();
}

// ------------------------------------------------------------------------------ E1a codes

namespace {

// Returns 0 if no ledger account has this number; the import then skips the row.
int32_t sachkontoID(const QString& ktonr)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoart(kaSachkonto, ktonr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? k.fID : 0;
}

bool istKontoZeile(const TEAGliederungEx* l) { return l->Rec().fIstDaten && l->Rec().fKonto_ID; }

} // namespace

// Replaces the codes of the basis by those of a tab-separated file and returns a log of
// contradictions and gaps. Throws before anything is changed if there is no basis.
QString ImportiereE1aCodes(const QString& datei)
{
    TEAGliederungEx basis;
    if (!basis.Laden(gtBasis, 1))
        throw Exception(QStringLiteral("Die Basisgliederung der Sachkonten fehlt."));
    // Old codes must go first: the first code met for a sum is taken only if the sum is still
    // empty, so a leftover would show up as a contradiction.
    std::function<void(TEAGliederungEx*)> leeren = [&](TEAGliederungEx* l) {
        l->Rec().SE1Code(QString());
        for (TEAGliederungEx* c : l->Lebende())
            leeren(c);
    };
    leeren(&basis);

    const QStringList zeilen = EAFormatDateiLesen(datei);
    QString log;
    if (!zeilen.isEmpty()) {
        const QStringList kopf = zeilen.first().split(u'\t');
        // Columns are found by their heading, so their order is free. A missing heading gives -1,
        // which makes the value empty and skips the row, as does a row too short for the column.
        const qsizetype spKtonr = kopf.indexOf(QStringLiteral("Ktonr")), spE1a = kopf.indexOf(QStringLiteral("E1a"));
        for (qsizetype i = 1; i < zeilen.size(); ++i) {
            const QStringList f = zeilen[i].split(u'\t');
            const QString ktonr = spKtonr >= 0 && spKtonr < f.size() ? f[spKtonr].trimmed() : QString();
            const QString code = spE1a >= 0 && spE1a < f.size() ? f[spE1a].trimmed() : QString();
            if (ktonr.isEmpty() || code.isEmpty())
                continue;
            const int32_t id = sachkontoID(ktonr);
            TEAGliederungEx* zeile = id ? basis.SearchByKontoID(id) : nullptr;
            // The code is written to the sum above the account, not to the account line.
            TEAGliederungEx* p = zeile ? zeile->Vorgaenger() : nullptr;
            if (!p)
                continue;
            // The first code wins: if two accounts of one sum bring K1 and then K2, the sum keeps
            // K1 and K2 goes to the log.
            if (p->Rec().LE1Code().isEmpty())
                p->Rec().SE1Code(code);
            else if (p->Rec().LE1Code() != code)
                log += QStringLiteral("Konto: ") + ktonr + QStringLiteral(" ParentCode") + p->Rec().LE1Code() +
                       QStringLiteral(" NewCode ") + code + u'\n';
        }
    }

    // Upwards: a sum takes the code its coded sub-sums agree on; a disagreement below leaves it
    // without code and tells its parent.
    std::function<bool(TEAGliederungEx*)> hoch = [&](TEAGliederungEx* l) {
        bool konflikt = false;
        QString gemeinsam;
        bool gefunden = false;
        for (TEAGliederungEx* c : l->Lebende()) {
            if (istKontoZeile(c))
                continue;
            // The recursion must come before the child's code is read, because it may set or clear
            // that code.
            if (hoch(c))
                konflikt = true;
            const QString cc = c->Rec().LE1Code();
            if (cc.isEmpty())
                continue;
            // Sub-sums with K1, K1 and none give K1; K1 and K2 give a conflict. Sub-sums without
            // code do not count as disagreement.
            if (gefunden && cc != gemeinsam)
                konflikt = true;
            gemeinsam = cc;
            gefunden = true;
        }
        // A conflict also removes a code the sum got from its own accounts, and the returned true
        // clears every sum above it.
        if (konflikt) {
            l->Rec().SE1Code(QString());
            return true;
        }
        // The code of the sub-sums replaces one taken from direct accounts; without coded sub-sums
        // the sum keeps its own.
        if (gefunden)
            l->Rec().SE1Code(gemeinsam);
        return false;
    };
    hoch(&basis);

    // Gaps: a sum without code whose sub-sums are coded in part.
    std::function<bool(const TEAGliederungEx*)> codeDarunter = [&](const TEAGliederungEx* l) {
        if (!l->Rec().LE1Code().isEmpty())
            return true;
        for (TEAGliederungEx* c : l->Lebende())
            if (!istKontoZeile(c) && codeDarunter(c))
                return true;
        return false;
    };
    // Depends on hoch having run. There, a sum with one coded and one uncoded sub-sum took over
    // the code, so what remains here are sums emptied by a conflict. Example: X with sub-sums A
    // (K1), B (K2) and C (none) logs "X->C".
    std::function<void(TEAGliederungEx*)> luecken = [&](TEAGliederungEx* l) {
        std::vector<TEAGliederungEx*> summen;
        for (TEAGliederungEx* c : l->Lebende())
            if (!istKontoZeile(c))
                summen.push_back(c);
        if (l->Rec().LE1Code().isEmpty()) {
            bool mit = false, ohne = false;
            for (TEAGliederungEx* c : summen)
                (codeDarunter(c) ? mit : ohne) = true;
            if (mit && ohne)
                for (TEAGliederungEx* c : summen)
                    if (!codeDarunter(c))
                        log += l->BezeichnungEff() + QStringLiteral("->") + c->BezeichnungEff() + u'\n';
        }
        for (TEAGliederungEx* c : summen)
            luecken(c);
    };
    luecken(&basis);

    // The only save in the import; an exception before it leaves the stored basis as it was.
    basis.Speichern();
    return log;
}

// ------------------------------------------------------------------------------ installation

namespace {

TEAGldSachkontoEAHlpBase* kindMap() { return &GetEAGldSachkontoEAHlp(); }

// Keys of the menu commands; Installieren and Entfernen must use the same ones for the removal to
// find its entry.
const QString kAllesLoeschen = QStringLiteral("miBWASammTestsonstigesBWAAllesLoeschen");
const QString kE1Import = QStringLiteral("E1Import1");
const QString kRootGUIDs = QStringLiteral("miBWASammTestsonstigesRootGUIDsneuvergeben");
const QString kStdExport = QStringLiteral("miBWASammTestsonstigesExportallerSTDGliederungen");
const QString kVorlagen = QStringLiteral("miBWASammToolsUebersichtVorlagen");

} // namespace

void Installieren()
{
    SetglbEAGldSachkontoEAHlp(&kindMap);
    // Drops the map on opening even if the folder is unchanged, since the folder comparison alone
    // would keep it.
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) { GetEAGldSachkontoEAHlp().Clear(); });
    FMainFibuModulBefehle().insert(kAllesLoeschen, [](TfmMainFibu*) {
        if (UiServices().MessageDlg(QStringLiteral("Alle BWA Gliederung/Auswertungen/Formatierungen usw. löschen?"),
                                    mtConfirmation, mbYesNo, 0)
            == mrYes)
            LoescheAlleBWADaten();
    });
    FMainFibuModulBefehle().insert(kE1Import, [](TfmMainFibu*) {
        TFileDialogRequest r;
        r.title = QStringLiteral("E1 Import");
        r.filter = QStringLiteral("txt|*.txt");
        // Must return before the import starts, as the import begins by clearing all codes.
        if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
            return;
        const QString log = ImportiereE1aCodes(r.fileName);
        UiServices().MessageDlg(log, mtInformation, mbOKOnly, 0);
    });
    // For a client copied by hand: its structures are no longer taken for those of its source.
    FMainFibuModulBefehle().insert(kRootGUIDs, [](TfmMainFibu*) {
        if (UiServices().MessageDlg(QStringLiteral("Achtung! Nur in kopierten Mandanten ausführen! Vorher Mandant SICHERN! Fortfahren?"),
                                    mtConfirmation, mbYesNo, 0)
            == mrYes)
            TEAGliederungEx::AlleRootGUIDsNeuVergeben();
    });
    FMainFibuModulBefehle().insert(kStdExport, [](TfmMainFibu*) {
        // Lives until the end of the handler and so covers the whole export.
        TWaitScope warten;
        TEAGliederungSyncMgr().SaveAllSTDTree();
    });
    FMainFibuModulBefehle().insert(kVorlagen, [](TfmMainFibu*) {
        QString guid;
        // The chosen guid is not used afterwards; the dialog serves here only to look at the
        // templates.
        VorbildAuswaehlen(kAlleVorbildArten, gtBasis, QString(), guid, false, QString());
    });
}

void Entfernen()
{
    SetglbEAGldSachkontoEAHlp(nullptr);
    GetEAGldSachkontoEAHlp().Clear();
    FMainFibuModulBefehle().remove(kAllesLoeschen);
    FMainFibuModulBefehle().remove(kE1Import);
    FMainFibuModulBefehle().remove(kRootGUIDs);
    FMainFibuModulBefehle().remove(kStdExport);
    FMainFibuModulBefehle().remove(kVorlagen);
}

// Creates and saves a layout whose first top line shows the given structure, and returns the
// number of the layout as it stands after saving. The structure is linked by its ID, so it must
// already have one.
int32_t ErstelleAuswertungZuGliederung(const TEAGliederungEx& gliederung)
{
    // The next code below the range kept for the shipped layouts; none free there: the next one.
    int32_t hoechste = 0;
    QSet<int32_t> belegt;
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots())
        if (r.art == gtAuswertung) {
            belegt.insert(r.nummer);
            if (r.nummer <= 44)
                hoechste = std::max(hoechste, r.nummer);
        }
    TEAGliederungEx layout;
    layout.Rec().SArt_Nr(gtAuswertung);
    layout.InitAsNewSumme(gtAuswertung);
    layout.Rec().fIstRoot = true;
    // Without the template in the store the layout follows none.
    const bool vorlage = TEAGliederungSyncMgr().FindItemByGUID(kStdFormularlayout, QString(), false) != nullptr;
    EAGliederungVorbild::InitNewRoot(layout, vorlage ? kStdFormularlayout : QString());
    layout.Rec().SBezeichnung(gliederung.Rec().LBezeichnung());
    // Numbers 3, 7 and 50 in use give 8. Since hoechste is the highest number up to 44, its
    // successor can be taken only when it is 44 itself and 45 is in use; then, or with no number
    // in the range, 0 is passed to Speichern.
    layout.Rec().fPosIndex = hoechste > 0 && !belegt.contains(hoechste + 1) ? hoechste + 1 : 0;
    // The first top line names the structure whose lines the layout shows.
    std::vector<TEAGliederungEx*> oben = layout.Lebende();
    TEAGliederungEx* erste = oben.empty() ? nullptr : oben.front();
    // Covers a layout that comes without top lines, for instance when no template was found, so
    // that there is a line to carry the link.
    if (!erste) {
        erste = new TEAGliederungEx(&layout);
        erste->InitAsNewSumme(gtAuswertung);
        erste->Rec().SBezeichnung(gliederung.Rec().LBezeichnung());
    }
    const TEAGliederungArt art = gliederung.Art();
    // A structure of a kind not named here is treated as eaaGuV.
    erste->Rec().SExtDatenArt_Nr(art == gtSaGuV      ? eaaSaGuV
                                 : art == gtSaBilanz ? eaaSaBilanz
                                 : art == gtBilanz   ? eaaBilanz
                                 : art == gtKennzahlen ? eaaKennzahlen
                                                       : eaaGuV);
    erste->Rec().fExtEAGliederung_ID = gliederung.Rec().fID;
    layout.Speichern();
    return layout.Rec().fPosIndex;
}

} // namespace EAGliederungHelper
