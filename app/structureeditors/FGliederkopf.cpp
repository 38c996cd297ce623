/*
 * Manages the structure keys of balance sheets, P&Ls, cost types, sum structures and key figures
 * in three windows: a list of heads, a detail form for one key, and a dialog for the numbering
 * formats of a head. The list opens the detail form for a new head and the tree editor of its kind
 * for an existing one. Copying, sorting and deleting work on the whole tree below the head, with
 * sorting and deletion inside transactions. The detail form fills in parent and root links around
 * the write, because a new key's own id exists only afterwards.
 */
#include "app/structureeditors/FGliederkopf.h"

#include "app/services/Taetigkeit.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/StdGliederungen.h"
#include "app/structureeditors/FSachTree.h"
#include "app/structureeditors/FSuTree.h"

#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/services/DMandantExMerkmale.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <climits>

// Climbs from keyID through the parents and adds one entry per key. With key 12 below head 5 and
// ersteEbene 1, the entries are "1 (...)" for 12 and "2 (...)" for 5; the parent 0 of the head
// then ends the loop. A key that cannot be read also ends it, and the limit of 1000 stops a chain
// of parents that runs in a circle.
void GliederEbenenAnfuegen(QComboBox* liste, int32_t keyID, int ersteEbene)
{
    TBaseGliederschluessel k;
    k.GetPB()->SetStatusFilter({4});
    for (int ebene = ersteEbene; keyID != 0 && ebene < 1000; ++ebene) {
        k.SetKeyID(keyID);
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0)
            break;
        liste->addItem(QStringLiteral("%1 (%2)").arg(ebene).arg(k.LKurzbezeichnung().trimmed()));
        keyID = k.fVorgaenger;
    }
}

namespace {

// This table and the two title tables are indexed by the kind's number, so the three must keep the
// same order. A new kind needs an entry in each and a higher bound in artGueltig.
const char* const kArtText[] = {"Bilanzen", "GuV", "Kostenarten", "Summenkostenstellen", "Summenkostenträger",
                                "Sachkonto Kennzahlen"};
const char* const kListenTitel[] = {"Bilanz - Gliederungen", "G.u.V. - Gliederungen", "Kostenarten - Gliederungen",
                                    "Summenkostenstellen - Gliederungen", "Summenkostenträger - Gliederungen",
                                    "Sachkontokennzahlen - Gliederungen"};
const char* const kDetailTitel[] = {"Bilanz - Gliederung", "G.u.V. - Gliederung", "Kostenarten - Gliederung",
                                    "Summenkostenstellen - Gliederung", "Summenkostenträger - Gliederung",
                                    "Sachkontokennzahlen - Gliederung"};

bool artGueltig(int art) { return art >= 0 && art < 6; }

// Removes every row of an assignment table that belongs to the key, read over its key index.
template <class R>
void zuordnungenEntfernen(int32_t keyID, void (R::*setKey)(int32_t, int32_t))
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    // The search starts afresh after each removal instead of stepping on from a row that no longer
    // exists. INT32_MIN as the second key part starts at the key's lowest position; the first row
    // of another key ends the loop.
    for (;;) {
        (r.*setKey)(keyID, INT32_MIN);
        r.GetPB()->Get(9);
        if (r.GetPB()->status() != 0 || r.fGliederschl_ID != keyID)
            return;
        r.GetPB()->Remove();
    }
}

void loescheRekursiv(int32_t keyID)
{
    // Children go first, so no key is left pointing to a parent that has been removed.
    for (int32_t kind : GliederschluesselKinder(keyID))
        loescheRekursiv(kind);
    TBaseGliederschluessel k;
    k.SetKeyID(keyID);
    k.GetPB()->Curr();
    // The kind decides which table holds the assignments; they are removed before the key they
    // refer to.
    switch (k.LArt_Nr()) {
    case gkBilanz:
    case gkGuV:
        zuordnungenEntfernen<TBaseSachkontoGliederung>(keyID, &TBaseSachkontoGliederung::SetKeyNach_Gliederung);
        break;
    case gkKoart:
        zuordnungenEntfernen<TBaseKoartGliederung>(keyID, &TBaseKoartGliederung::SetKeyNach_Gliederung);
        break;
    case gkSuKst:
        zuordnungenEntfernen<TBaseKstGliederung>(keyID, &TBaseKstGliederung::SetKeyNach_Gliederung);
        break;
    case gkSuKtr:
        zuordnungenEntfernen<TBaseKtrGliederung>(keyID, &TBaseKtrGliederung::SetKeyNach_Gliederung);
        break;
    case gkKennzahlen:
        zuordnungenEntfernen<TBaseSachkontoKennzahlen>(keyID, &TBaseSachkontoKennzahlen::SetKeyNach_Gliederung);
        break;
    default:
        // An unknown kind stops the deletion before its key is removed, rather than leaving
        // assignments behind without a key.
        throw EValidationViolation(QStringLiteral("Zuordnug Gliederschlüssel - Gliederung nicht gefunden."));
    }
    k.GetPB()->Curr();
    k.GetPB()->Remove();
}

// The rows of one key's assignment table in position order, with the text they are sorted by.
template <class R>
void nachNummerSortieren(int32_t keyID, void (R::*setKey)(int32_t, int32_t), int32_t R::*sortFeld,
                         QString (*nummer)(R&))
{
    struct Zeile {
        int32_t id;
        QString text;
    };
    // Ids and texts are collected before anything is written: changing positions while reading in
    // position order would move rows under the loop.
    std::vector<Zeile> zeilen;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    (r.*setKey)(keyID, INT32_MIN);
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fGliederschl_ID == keyID; r.GetPB()->Next())
        zeilen.push_back({r.fID, nummer(r).trimmed()});
    // Equal numbers (the two parts of a split account) keep their order and still get distinct
    // positions, so the unique position index is never hit.
    std::stable_sort(zeilen.begin(), zeilen.end(),
                     [](const Zeile& a, const Zeile& b) { return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0; });
    // Two passes avoid clashes with rows not yet renumbered. If A stands at 1 and B at 0, writing
    // A = 0 at once would hit B; instead they become 10000 and 10001 first, then 0 and 1. The
    // first pass relies on the old positions lying below 10000.
    for (int durchgang = 0; durchgang < 2; ++durchgang)
        for (size_t i = 0; i < zeilen.size(); ++i) {
            // The row is fetched again by its id in each pass, since the same record object serves
            // all rows in turn.
            r.SetKeyID(zeilen[i].id);
            r.GetPB()->Curr();
            r.*sortFeld = int32_t(i) + (durchgang == 0 ? 10000 : 0);
            r.GetPB()->Update();
        }
}

// These two give the sort a common signature for different tables. The results are compared as
// text, so "1000" comes before "200".
QString sachkontoNummer(TBaseSachkontoGliederung& r) { return r.LSachkonto_Ktonr(); }
QString kostenartCode(TBaseKoartGliederung& r) { return r.LKostenart_Code(); }

void sortiereRekursiv(int32_t keyID)
{
    // Both assignment tables are sorted for each key without asking for its kind; a table without
    // rows for the key is simply left as it is.
    for (int32_t kind : GliederschluesselKinder(keyID))
        sortiereRekursiv(kind);
    nachNummerSortieren<TBaseSachkontoGliederung>(keyID, &TBaseSachkontoGliederung::SetKeyNach_Gliederung,
                                                 &TBaseSachkontoGliederung::fSachkGSort, &sachkontoNummer);
    nachNummerSortieren<TBaseKoartGliederung>(keyID, &TBaseKoartGliederung::SetKeyNach_Gliederung,
                                             &TBaseKoartGliederung::fSortierung, &kostenartCode);
}

} // namespace

// ------------------------------------------------------------------------------ head lists

TFormBaseGliederungB::TFormBaseGliederungB(QWidget* owner, TGliederkopfart art, TTaetigkeit taetigkeit, bool nurLesen)
    : TFormCustomBrowse(owner), fGliederkopfart(art), fTaetigkeit(taetigkeit), fNurLesen(nurLesen)
{
    // An invalid kind must not index the title table, so it gets a neutral title.
    setWindowTitle(artGueltig(art) ? QString::fromUtf8(kListenTitel[art]) : QStringLiteral("Gliederungsköpfe"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TGliederschluessel::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 60, taLeftJustify, QStringLiteral("RootCode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 360, taLeftJustify, QStringLiteral("RootBezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Art"), 141, taLeftJustify, QStringLiteral("Art_ID"), dsDataSource);
    // Replaces the stored number in the kind column by its name; the code and name columns keep
    // their bound text. A kind outside the table shows as blank.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col != 2)
            return;
        const int a = static_cast<TBaseGliederschluessel*>(static_cast<TRecord*>(instance))->LArt_Nr();
        text = artGueltig(a) ? QString::fromUtf8(kArtText[a]) : QString();
    });
    // Only the heads of the list's kind; the keys below them belong to the tree editor.
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
        // Records that are no structure keys pass the filter; a key passes only without a parent
        // and with the list's kind.
        auto* k = dynamic_cast<TBaseGliederschluessel*>(instance);
        displayIf = !k || (k->fVorgaenger == 0 && k->LArt_Nr() == fGliederkopfart);
    };
    lvData->Loaded();
    miKontenSortieren = ListenBefehl(this, QStringLiteral("Gliederung Konten sortieren"), "miGliederungKontenSortieren",
                                     QKeySequence(), [this] {
                                         const int32_t kopf = gewaehlterKopf();
                                         if (kopf == 0)
                                             return;
                                         // The scope object lasts until the command ends, also
                                         // when sorting ends with an exception.
                                         TWaitScope warten;
                                         WaitIndicator().Init(-1, -1, QStringLiteral("Bitte Warten.."));
                                         KontenSortieren(kopf);
                                     });
    miNachBWAKopieren = ListenBefehl(this, QStringLiteral("nach BWA kopieren"), "miNachBWAKopieren", QKeySequence(), [this] {
        const int32_t kopf = gewaehlterKopf();
        if (kopf == 0)
            return;
        TWaitScope warten;
        WaitIndicator().Init(-1, -1, QStringLiteral("Bitte Warten.."));
        NachBWAKopieren(kopf);
    });
    // Only balance sheets, P&Ls and cost types have a report structure of their kind.
    miNachBWAKopieren->setEnabled(art == gkBilanz || art == gkGuV || art == gkKoart);
    // DoModel and DoDelete test their button's state too, so disabling it here also blocks those
    // commands when they are called by another way.
    if (fNurLesen)
        for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
            b->setEnabled(false);
    resize(600, 380);
}

TFormClass TFormBaseGliederungB::GetDetailClass()
{
    // NewClick is set only for the duration of DoNew. A new head has no tree yet, so it gets the
    // plain detail form.
    if (NewClick)
        return TFormClass::Of<TfmGliederkopfD>();
    // The tree editor of the list's kind.
    switch (fGliederkopfart) {
    case gkBilanz:
    case gkGuV:
        return TFormClass::Of<TfmSachTree>();
    case gkKoart:
        return TFormClass::Of<TfmSuKoArtTree>();
    case gkSuKst:
        return TFormClass::Of<TfmSuKstTree>();
    case gkSuKtr:
        return TFormClass::Of<TfmSuKtrTree>();
    case gkKennzahlen:
        return TFormClass::Of<TfmKennzahlenTree>();
    }
    return TFormClass::Of<TfmGliederkopfD>();
}

TFormBaseDetail* TFormBaseGliederungB::CreateDetail()
{
    // Which cast succeeds depends on the class GetDetailClass chose. The parent id 0 makes the
    // form create a head, and the kind has to be known before the form is shown.
    TFormBaseDetail* d = TFormCustomBrowse::CreateDetail();
    if (auto* kopf = qobject_cast<TfmGliederkopfD*>(d)) {
        kopf->fvorgaenger = 0;
        kopf->fArt = fGliederkopfart;
    }
    if (auto* baum = qobject_cast<TfmBTreeSu*>(d)) {
        baum->fTaetigkeit = fTaetigkeit;
        if (artGueltig(fGliederkopfart))
            baum->SetSaveCaption(QString::fromUtf8(kDetailTitel[fGliederkopfart]));
    }
    return d;
}

QString TFormBaseGliederungB::GetPrintCaption()
{
    return fGliederkopfart == gkKoart ? QStringLiteral("Kostenartengliederung") : TFormCustomBrowse::GetPrintCaption();
}

void TFormBaseGliederungB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    // The heads by kind and code; the other orders run through every key of every structure.
    skip = keyNo != 1;
    isDefault = keyNo == 1;
}

int32_t TFormBaseGliederungB::gewaehlterKopf()
{
    // 0 stands for no selection or a record of another type; the commands do nothing then. Only
    // the id leaves this method, because the record object ends with it.
    if (!ValidSelection())
        return 0;
    auto rec = CreateSelectedRec();
    auto* k = dynamic_cast<TBaseGliederschluessel*>(rec.get());
    return k ? k->fID : 0;
}

void TFormBaseGliederungB::sperrePruefen(int32_t kopfID)
{
    // Gives no result to test: the callers go straight on to change, copy or delete, so this check
    // has to come first.
    GlbTaetigkeitsMgr().StdPruefen(false, fTaetigkeit, nullptr, kopfID,
                                   QStringLiteral("Dieser datensatz wird bereits von folgendem Benutzer bearbeitet:"), false);
}

void TFormBaseGliederungB::DoNew()
{
    // Has to be set before the base creates the form, because GetDetailClass reads it.
    NewClick = true;
    // New heads and existing ones use different form classes, while the browse holds one detail
    // form at a time. Each command therefore puts its own form in and takes it back afterwards, as
    // the base may have created it meanwhile.
    SetDetailForm(NeuForm);
    struct Zurueck {
        TFormBaseGliederungB* b;
        // Resets the flag on an exception as well; left set, the next change would open the head
        // form instead of the tree editor.
        ~Zurueck() { b->NewClick = false; }
    } zurueck {this};
    TFormCustomBrowse::DoNew();
    NeuForm = detailForm();
}

void TFormBaseGliederungB::DoChange()
{
    const int32_t kopf = gewaehlterKopf();
    if (kopf == 0)
        return;
    sperrePruefen(kopf);
    SetDetailForm(EditForm);
    TFormCustomBrowse::DoChange();
    EditForm = detailForm();
}

void TFormBaseGliederungB::DoModel()
{
    const int32_t kopf = gewaehlterKopf();
    if (kopf == 0 || !nbVorbild->isEnabled())
        return;
    sperrePruefen(kopf);
    TGliederschluessel k;
    k.SetKeyID(kopf);
    k.GetPB()->Curr();
    k.Kopieren(0);
    // The copy was written past the list, so the list must be read again to show it.
    RefreshData();
}

void TFormBaseGliederungB::DoDelete()
{
    const int32_t kopf = gewaehlterKopf();
    if (kopf == 0 || !nbLoeschen->isEnabled())
        return;
    sperrePruefen(kopf);
    TFormCustomBrowse::DoDelete();
}

void TFormBaseGliederungB::Delete()
{
    // The key number and buffer of the list position the source on the selected record.
    TMkPB* pb = dsDataSource->GetPb();
    pb->SetKeyNo(GetKeyNo());
    pb->keyBuffer() = GetKeyBuffer();
    // Status 4 is let through for this one read, so that a head somebody else has already deleted
    // leads to the message below. The filter is restored before the status is judged, so the
    // exception does not leave it changed.
    pb->InclStatusFilter({4});
    pb->Curr();
    pb->ExclStatusFilter({4});
    if (pb->status() == 4)
        throw EValidationViolation(pb->Data()->IdText() + QStringLiteral(" wurde bereits gelöscht."));
    auto* kopf = static_cast<TBaseGliederschluessel*>(pb->Data());
    const int32_t id = kopf->fID;
    // Clearing the link and deleting the tree belong to one transaction, so a failure undoes both.
    // DeleteAllGliederschluessel enters GliederungInTransaktion again, nested in this call.
    GliederungInTransaktion([&] {
        // A head that is its own first base keeps no link to itself once it is gone.
        if (kopf->fBasis_GS_1_ID == id) {
            kopf->fBasis_GS_1_ID = 0;
            pb->Update();
        }
        DeleteAllGliederschluessel(id);
    });
}

void TFormBaseGliederungB::DeleteAllGliederschluessel(int32_t keyID)
{
    GliederungInTransaktion([&] { loescheRekursiv(keyID); });
}

int32_t TFormBaseGliederungB::NachBWAKopieren(int32_t kopfID)
{
    // The standard structures are brought up to date before the copy is made. The copy is built in
    // memory first, and its id is taken after saving.
    StdGliederungen::UpdateStdGliederungen();
    TEAGliederungEx root;
    root.CopyFromGliederschluessel(kopfID);
    root.Speichern();
    return root.Rec().fID;
}

void TFormBaseGliederungB::KontenSortieren(int32_t kopfID)
{
    // One transaction spans the whole tree, so a failure between the two numbering passes does not
    // leave positions of 10000 and above behind.
    GliederungInTransaktion([&] { sortiereRekursiv(kopfID); });
}

// The derived lists differ in the kind, which selects heads, titles and editor, and in the
// activity used for the check against other users.
TfmBilanzKopfB::TfmBilanzKopfB(QWidget* owner) : TFormBaseGliederungB(owner, gkBilanz, taBilanz)
{
    setObjectName(QStringLiteral("fmBilanzKopfB"));
}
TfmGuVKopfB::TfmGuVKopfB(QWidget* owner) : TFormBaseGliederungB(owner, gkGuV, taGuV) { setObjectName(QStringLiteral("fmGuVKopfB")); }
TfmKoartKopfB::TfmKoartKopfB(QWidget* owner) : TFormBaseGliederungB(owner, gkKoart, taKoart)
{
    setObjectName(QStringLiteral("fmKoartKopfB"));
}
TfmSuKstKopfB::TfmSuKstKopfB(QWidget* owner) : TFormBaseGliederungB(owner, gkSuKst, taSuKst)
{
    setObjectName(QStringLiteral("fmSuKstKopfB"));
}
TfmSuKtrKopfB::TfmSuKtrKopfB(QWidget* owner) : TFormBaseGliederungB(owner, gkSuKtr, taSuKtr)
{
    setObjectName(QStringLiteral("fmSuKtrKopfB"));
}
TfmKennzahlenKopfB::TfmKennzahlenKopfB(QWidget* owner) : TFormBaseGliederungB(owner, gkKennzahlen, taKennzahlen)
{
    setObjectName(QStringLiteral("fmKennzahlenKopfB"));
}
// The two ROB lists show the same heads as their counterparts but pass nurLesen, which disables
// new, copy and delete.
TfmBilanzKopfROB::TfmBilanzKopfROB(QWidget* owner) : TFormBaseGliederungB(owner, gkBilanz, taBilanz, true)
{
    setObjectName(QStringLiteral("fmBilanzKopfROB"));
}
TfmGuVKopfROB::TfmGuVKopfROB(QWidget* owner) : TFormBaseGliederungB(owner, gkGuV, taGuV, true)
{
    setObjectName(QStringLiteral("fmGuVKopfROB"));
}

// ------------------------------------------------------------------------------ key detail

TfmGliederkopfD::TfmGliederkopfD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmGliederkopfD"));
    setWindowTitle(QStringLiteral("Gliederschlüssel"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TGliederschluessel::StaticClass());
    auto* v = new QVBoxLayout(pnClient);
    auto* f = new QFormLayout;
    v->addLayout(f);
    // The lengths 30 and 50 here, and 40 for the root name below, are the lengths textFolgt cuts
    // the heading to; they have to change together.
    edKurzbez = StammTextFeld<TMkEdit>(this, f, "Kurzbezeichnung", "edKurzbez", "&Kurzbezeichnung:", 30);
    edText = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edText", "&Überschrift:", 150);
    edSummeText = StammTextFeld<TMkEdit>(this, f, "SummenBezeichnung", "edSummeText", "S&ummentext:", 50);
    cbUeberschrift = StammHaken(this, f, "Ueberschrift", "cbUeberschrift", "&Überschrift");
    cbSummentext = StammHaken(this, f, "Summentext", "cbSummentext", "Summen&text");
    edAutoKtonr = StammTextFeld<TMkEdit>(this, f, "AutoGld_KtoNr", "edAutoKtonr", "", 15);
    edAutoKtonr->setReadOnly(true);
    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    v->addWidget(pcSeiten);
    tsNormal = new QWidget;
    auto* fn = new QFormLayout(tsNormal);
    auto hakenAuf = [this](QFormLayout* l, QWidget* seite, const char* feld, const char* name, const char* caption) {
        Q_UNUSED(seite);
        return StammHaken(this, l, feld, name, caption);
    };
    cbSumme = hakenAuf(fn, tsNormal, "Summe", "cbSumme", "&Summe");
    cbSeitenwechsel = hakenAuf(fn, tsNormal, "Seitenwechsel", "MkCheckBox1", "Seiten&wechsel erzwingen");
    cbDetails = hakenAuf(fn, tsNormal, "Details", "cbDetails", "&Details");
    grpBasisBildung = new QGroupBox(QStringLiteral("Basis für %-Rechnung"), tsNormal);
    grpBasisBildung->setObjectName(QStringLiteral("grpBasisBildung"));
    auto* gb = new QVBoxLayout(grpBasisBildung);
    rbStandard = new QRadioButton(QStringLiteral("Standard"), grpBasisBildung);
    rbBasen = new QRadioButton(QStringLiteral("Basen"), grpBasisBildung);
    rbSummen = new QRadioButton(QStringLiteral("Summen"), grpBasisBildung);
    rbStandard->setObjectName(QStringLiteral("rbStandard"));
    rbBasen->setObjectName(QStringLiteral("rbBasen"));
    rbSummen->setObjectName(QStringLiteral("rbSummen"));
    cbbBasisBildungEbene = new QComboBox(grpBasisBildung);
    cbbBasisBildungEbene->setObjectName(QStringLiteral("cbbBasisBildungEbene"));
    for (QWidget* w : std::initializer_list<QWidget*> {rbStandard, rbBasen, rbSummen, cbbBasisBildungEbene})
        gb->addWidget(w);
    fn->addRow(grpBasisBildung);
    // The order of the pages matters: seitenZeigen addresses "normal" as 0 and "Root" as 1.
    pcSeiten->addTab(tsNormal, QStringLiteral("normal"));
    tsRoot = new QWidget;
    auto* fr = new QFormLayout(tsRoot);
    edRootCode = StammTextFeld<TMkEdit>(this, fr, "RootCode", "edRootCode", "&Gliederungscode:", 3);
    // Digits only, at most three of them, so the code check in DoBeforeSave can read the text as a
    // number; codes run from 1 to 999.
    edRootCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edRootCode));
    edRootBez = StammTextFeld<TMkEdit>(this, fr, "RootBezeichnung", "edRootBez", "G&liederungsbezeichnung:", 40);
    // Not bound to a field: its state is derived from the two digit fields on each refresh.
    cbAuto = new TMkCheckBox(QStringLiteral("&Automatische Zuordnung:"), tsRoot);
    cbAuto->setObjectName(QStringLiteral("cbAuto"));
    cbAuto->setEnabled(false);
    fr->addRow(QString(), cbAuto);
    // Accepts one digit or nothing. The field starts disabled until autoFreigeben opens it, and
    // its label is handed out so that FormShow can hide both together.
    auto zifferFeld = [&](const char* feld, const char* name, const char* caption, QLabel*& label) {
        auto* e = StammTextFeld<TMkEdit>(this, fr, feld, name, caption, 1);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), e));
        e->setEnabled(false);
        label = qobject_cast<QLabel*>(fr->labelForField(e));
        return e;
    };
    edAutoAnzahl = zifferFeld("AutoGld_Anzahl", "edAutoAnzahl", "Anzahl &Stellen:", lbAutoAnzahl);
    edAutoTVB = zifferFeld("AutoGld_TVB", "edAutoTVB", "TVB-Stelle:", lbAutoTVB);
    cbJahresGV = hakenAuf(fr, tsRoot, "Jahr_GuVKto_anzeigen", "cbJahresGV", "Jahres G.u.V.-Konto anzeigen:");
    pcSeiten->addTab(tsRoot, QStringLiteral("Root"));
    nbFormatierung = new QPushButton(QStringLiteral("&Formatierung"), pnClient);
    nbFormatierung->setObjectName(QStringLiteral("nbFormatierung"));
    v->addWidget(nbFormatierung, 0, Qt::AlignLeft);
    connect(nbFormatierung, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { formatierung(); }); });

    connect(cbAuto, &QCheckBox::clicked, this, [this] {
        // Without automatic keys the digit fields say so with 0.
        if (!cbAuto->isChecked()) {
            edAutoAnzahl->setText(QStringLiteral("0"));
            edAutoTVB->setText(QStringLiteral("0"));
        }
        autoFreigeben();
        // Needed by hand, because setText does not count as typing and the box itself is bound to
        // no field.
        SetDirtyData(true);
    });
    for (QRadioButton* rb : {rbStandard, rbBasen, rbSummen})
        connect(rb, &QRadioButton::clicked, this, [this] { basisUebernehmen(); });
    connect(cbbBasisBildungEbene, &QComboBox::activated, this, [this] { basisUebernehmen(); });

    for (TMkCheckBox* c : {cbDetails, cbSumme, cbSummentext, cbSeitenwechsel})
        connect(c, &QCheckBox::clicked, this, [this, c] { haken(c); });
    // textEdited fires for typing but not for setText, so the fields filled by textFolgt do not
    // trigger it again.
    for (TMkEdit* e : {edText, edRootCode})
        connect(e, &QLineEdit::textEdited, this, [this] { textFolgt(); });
    // Leaving a derived field keeps the filling only while it still shows what was derived.
    for (TMkEdit* e : {edKurzbez, edSummeText, edRootBez})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            // Once a derived field has been given its own text, the filling stops for good. If the
            // heading is "Umsatz Inland" and the short name is changed to "Umsatz", the comparison
            // fails and later typing in the heading leaves the short name alone.
            const QString t = edText->text();
            FirstTime = FirstTime && edSummeText->text() == t.left(50) && edKurzbez->text() == t.left(30)
                        && (!istKopf() || edRootBez->text() == t.left(40));
        });

    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        // This handler takes the place of the base's, so the base's work is called explicitly, and
        // first.
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        Antirekurs = false;
        // Automatic filling starts only for a key whose short name and sum text are both empty, so
        // existing texts are not overwritten.
        FirstTime = edKurzbez->text().trimmed().isEmpty() && edSummeText->text().trimmed().isEmpty();
        auto* k = static_cast<TBaseGliederschluessel*>(dsDataSource->GetDataRec());
        {
            const QSignalBlocker sperre(cbAuto);
            cbAuto->setChecked(k && (k->fAutoGld_Anzahl > 0 || k->fAutoGld_TVB > 0));
        }
        // cbAuto must already have its state here, since autoFreigeben reads it.
        seitenZeigen();
        basisZeigen();
        autoFreigeben();
    });
    dsDataSource->onBeforeWrite = TNotifyEvent(this, this, [this](QObject*) {
        auto* k = static_cast<TBaseGliederschluessel*>(dsDataSource->GetDataRec());
        // Links a new key into the tree. Below head 10, key 11 gets root 10 and sub-root 0, which
        // nachWrite turns into 11; key 12 below 11 then takes over sub-root 11.
        if (InsertModes.Contains(mode()) && fvorgaenger != 0) {
            TBaseGliederschluessel v;
            v.SetKeyID(fvorgaenger);
            v.GetPB()->Curr();
            k->fVorgaenger = v.fID;
            k->fRoot = v.fRoot;
            k->fSubRoot = v.fVorgaenger == 0 ? 0 : v.fSubRoot;
        }
        // A disabled or hidden group leaves the stored values untouched. isHidden is used instead
        // of isVisible, because isVisible is also false when merely the surrounding page is not
        // shown.
        if (grpBasisBildung->isEnabled() && !grpBasisBildung->isHidden()) {
            k->SBasisBildung_Nr(rbSummen->isChecked() ? bbSumme : rbBasen->isChecked() ? bbBasen : bbStandard);
            // The position in the box is the level itself. With nothing selected the stored level
            // is kept.
            if (cbbBasisBildungEbene->currentIndex() >= 0)
                k->fBasisBildungEbene = int8_t(cbbBasisBildungEbene->currentIndex());
        }
    });
    dsDataSource->onAfterWrite = TNotifyEvent(this, &TfmGliederkopfD::nachWrite);
    activeControls->activeAtNew = edText;
    activeControls->activeAtChange = edText;
    resize(520, 420);
}

bool TfmGliederkopfD::istKopf() const
{
    // A stored key is judged by its own parent. During an insert the record has no parent yet, as
    // it is set just before the write, so the parent given to the form counts.
    auto* k = static_cast<TBaseGliederschluessel*>(dsDataSource->GetDataRec());
    return mode() == dmChange || mode() == dmView || mode() == dmViewDis ? k->fVorgaenger == 0 : fvorgaenger == 0;
}

void TfmGliederkopfD::CodeVorschlagen()
{
    auto* k = static_cast<TBaseGliederschluessel*>(dsDataSource->GetDataRec());
    k->SArt_Nr(fArt);
    cbAuto->setEnabled(true);
    // Only a head without a code gets a proposal: with 7 as the last code of the kind, it is 8. A
    // separate record object does the lookup, so the record being edited is not disturbed.
    if (fvorgaenger == 0 && k->fRootCode == 0) {
        TGliederschluessel art;
        art.SArt_Nr(fArt);
        k->fRootCode = art.LastCode() + 1;
    }
}

void TfmGliederkopfD::nachWrite(QObject*)
{
    // A new head is its own root and sub-root; its ID exists only after the insert.
    auto* k = static_cast<TBaseGliederschluessel*>(dsDataSource->GetDataRec());
    // Later saves find fSubRoot filled and cause no second write.
    if (k->fVorgaenger == 0 && k->fSubRoot == 0) {
        k->fSubRoot = k->fID;
        k->fRoot = k->fID;
        k->fSortierung = 0;
        k->GetPB()->Update();
    } else if (k->fVorgaenger != 0 && k->fSubRoot == 0) {
        // A key directly below a head starts a branch of its own; deeper keys arrive with their
        // parent's sub-root and skip this.
        k->fSubRoot = k->fID;
        k->GetPB()->Update();
    }
}

void TfmGliederkopfD::FormShow()
{
    if (mode() == dmNew)
        SetMode(dmNewAndGoBack);
    TFormCustomMerkmalDetail::FormShow();
    const int art = int(fArt);
    const bool sach = art == gkBilanz || art == gkGuV;
    cbJahresGV->setVisible(sach);
    // The range covers balance sheet, P&L and cost types, so it depends on these three kinds
    // following one another.
    const bool autoArt = art >= gkBilanz && art <= gkKoart;
    for (QWidget* w : std::initializer_list<QWidget*> {cbAuto, edAutoAnzahl, lbAutoAnzahl})
        if (w)
            w->setVisible(autoArt);
    const bool tvb = autoArt && MandantDivEinstellung && MandantDivEinstellung->LTVB();
    edAutoTVB->setVisible(tvb);
    if (lbAutoTVB)
        lbAutoTVB->setVisible(tvb);
    // Needs the client's settings to be loaded and the option switched on; while the group is
    // disabled, saving leaves the stored basis alone.
    grpBasisBildung->setEnabled(MandantDivEinstellung && MandantDivEinstellung->KoreBasisBildungAktiv);
    seitenZeigen();
    basisZeigen();
    autoFreigeben();
}

void TfmGliederkopfD::formatierung()
{
    // The dialog edits the same record through its own data source, so open changes in this form
    // must be settled first.
    CheckSaved();
    auto* k = static_cast<TBaseGliederschluessel*>(dsDataSource->GetDataRec());
    // A key that has not been stored has no id by which the dialog could find it.
    if (k->fID == 0)
        return;
    std::unique_ptr<TfmGliederungsNumFormat> d(TFormBaseDetail::CreateForParent<TfmGliederungsNumFormat>(nullptr, this));
    int8_t keyNo = 0;
    TBaseGliederschluessel::MakeKeyID(keyNo, d->keyBuffer, k->fID);
    d->keyNo = uint8_t(keyNo);
    d->ShowData(dmChange);
    d.reset();
    // Without reading again, this form would go on holding the old formats and could write them
    // back.
    ReRead();
}

void TfmGliederkopfD::autoFreigeben()
{
    // Both conditions are needed: the box starts disabled and CodeVorschlagen enables it, so a
    // checked but locked box keeps the digit fields locked.
    const bool an = cbAuto->isEnabled() && cbAuto->isChecked();
    edAutoAnzahl->setEnabled(an);
    edAutoTVB->setEnabled(an);
}

void TfmGliederkopfD::basisZeigen()
{
    auto* k = static_cast<TBaseGliederschluessel*>(dsDataSource->GetDataRec());
    // While inserting, the kind handed to the form counts; otherwise the record's own.
    const int art = k && !InsertModes.Contains(mode()) ? k->LArt_Nr() : int(fArt);
    grpBasisBildung->setVisible(art == gkKoart);
    if (!k)
        return;
    const TBasisBildungsTyp b = k->LBasisBildung_Nr();
    for (QRadioButton* rb : {rbStandard, rbBasen, rbSummen}) {
        // Blocked so that showing the stored choice is not mistaken for a change. Values other
        // than sum or bases show as standard.
        const QSignalBlocker s(rb);
        rb->setChecked(rb == (b == bbSumme ? rbSummen : b == bbBasen ? rbBasen : rbStandard));
    }
    // Level i names the key i steps up: 0 this key, then its parent, up to the head.
    const QSignalBlocker sperre(cbbBasisBildungEbene);
    cbbBasisBildungEbene->clear();
    cbbBasisBildungEbene->addItem(QStringLiteral("0 (%1)").arg(k->LKurzbezeichnung().trimmed()));
    GliederEbenenAnfuegen(cbbBasisBildungEbene, InsertModes.Contains(mode()) ? fvorgaenger : k->fVorgaenger, 1);
    // A level beyond the list shows as no selection. A key with two ancestors has the entries 0 to
    // 2, so a stored 5 gives -1, and saving then keeps the 5.
    cbbBasisBildungEbene->setCurrentIndex(k->fBasisBildungEbene < cbbBasisBildungEbene->count() ? k->fBasisBildungEbene : -1);
    cbbBasisBildungEbene->setEnabled(rbSummen->isChecked() || rbBasen->isChecked());
}

void TfmGliederkopfD::basisUebernehmen()
{
    // The standard basis needs no level, so the box opens only for bases or sums.
    cbbBasisBildungEbene->setEnabled(rbSummen->isChecked() || rbBasen->isChecked());
    SetDirtyData(true);
}

void TfmGliederkopfD::seitenZeigen()
{
    // Head and subordinate key share this form but see different pages; the formats button belongs
    // to heads.
    const bool kopf = istKopf();
    pcSeiten->setTabVisible(0, !kopf);
    pcSeiten->setTabVisible(1, kopf);
    pcSeiten->setCurrentIndex(kopf ? 1 : 0);
    nbFormatierung->setVisible(kopf);
    const int art = int(fArt);
    edAutoKtonr->setVisible(!kopf && (art == gkBilanz || art == gkGuV));
}

void TfmGliederkopfD::haken(TMkCheckBox* geklickt)
{
    // A key shows its details, its sum or both; a sum text needs the sum.
    if (geklickt == cbDetails && !cbDetails->isChecked())
        cbSumme->setChecked(true);
    else if (geklickt == cbSumme && !cbSumme->isChecked()) {
        if (!cbDetails->isChecked())
            cbDetails->setChecked(true);
        // The sum text goes with the sum. setChecked does not raise clicked, so these corrections
        // do not call this method again.
        cbSummentext->setChecked(false);
    } else if ((geklickt == cbSummentext && cbSummentext->isChecked()) || geklickt == cbSeitenwechsel) {
        // A click on the page break sets the sum whichever way the box was switched.
        if (!cbSumme->isChecked())
            cbSumme->setChecked(true);
    }
}

void TfmGliederkopfD::textFolgt()
{
    // DoBeforeSave sets Antirekurs and the next refresh clears it, so nothing is refilled while a
    // save is running.
    if (!isVisible() || Antirekurs || !FirstTime)
        return;
    const QString t = edText->text();
    edKurzbez->setText(t.left(30));
    edSummeText->setText(t.left(50));
    if (istKopf())
        edRootBez->setText(t.left(40));
    SetDirtyData(true);
}

void TfmGliederkopfD::DoBeforeSave()
{
    TFormCustomMerkmalDetail::DoBeforeSave();
    // Empty text reads as 0 and is refused just like an entered 0. Keys below a head have no code
    // and skip the test.
    if (istKopf() && edRootCode->text().trimmed().toInt() == 0)
        EValidationViolation::CreateAndRaise(QStringLiteral("Code darf nicht leer sein!"), 0, edRootCode);
    // Comes after the checks, so a refused save leaves the automatic filling working.
    Antirekurs = true;
}

// ------------------------------------------------------------------------------ numbering formats

namespace {

// Makes the ten separate format fields accessible by level, so that refresh and write can loop
// over them; the entry's position is the level.
int32_t TBaseGliederschluessel::* const kFormatFeld[TfmGliederungsNumFormat::kEbenen] = {
    &TBaseGliederschluessel::fFormat00_ID, &TBaseGliederschluessel::fFormat01_ID, &TBaseGliederschluessel::fFormat02_ID,
    &TBaseGliederschluessel::fFormat03_ID, &TBaseGliederschluessel::fFormat04_ID, &TBaseGliederschluessel::fFormat05_ID,
    &TBaseGliederschluessel::fFormat06_ID, &TBaseGliederschluessel::fFormat07_ID, &TBaseGliederschluessel::fFormat08_ID,
    &TBaseGliederschluessel::fFormat09_ID};

// The format a level's code names; an empty code is the domain's default, none.
int32_t formatID(const QString& code)
{
    // A code the domain does not know gives a negative id, which DoBeforeSave refuses.
    return code.trimmed().isEmpty() ? qklayout::SEnum(int32_t(gfKeine), EIDTGliederungsNumFormat)
                                    : StammEnumID(EIDTGliederungsNumFormat, code);
}

} // namespace

TfmGliederungsNumFormat::TfmGliederungsNumFormat(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmGliederungsNumFormat"));
    setWindowTitle(QStringLiteral("Nummerierungsformat"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TGliederschluessel::StaticClass());
    auto* f = new QFormLayout(pnClient);
    for (int i = 0; i < kEbenen; ++i) {
        // Two digits as in the field names: i = 3 gives "03", hence edFormat03, FormatAnz03 and
        // FormatDel03, while the caption shows 4.
        const QString nr = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        edFormat[i] = StammEnumFeld(this, f, qPrintable(QStringLiteral("edFormat") + nr), QString::number(i + 1),
                                    EIDTGliederungsNumFormat, lbFormat[i]);
        auto* zeile = static_cast<QHBoxLayout*>(edFormat[i]->parentWidget()->layout());
        auto gebunden = [&](const QString& feld, int laenge) {
            auto* e = new TMkEdit(edFormat[i]->parentWidget());
            e->setObjectName(QStringLiteral("ed") + feld);
            e->setMaxLength(laenge);
            e->setMaximumWidth(40);
            // Count and separator are bound to their fields and travel with the data source. The
            // format shows a code for a stored id, so it is translated by hand on refresh and
            // before writing.
            e->Data()->SetDataSource(dsDataSource);
            e->Data()->SetFieldName(feld);
            connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
            zeile->insertWidget(1, e);
            return e;
        };
        edAnzahl[i] = gebunden(QStringLiteral("FormatAnz") + nr, 1);
        edAnzahl[i]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), edAnzahl[i]));
        // Also inserted at position 1, so the separator ends up in front of the count.
        edDelimiter[i] = gebunden(QStringLiteral("FormatDel") + nr, 1);
    }
    // One head's formats: no stepping to other records, nothing to delete here.
    for (QWidget* w : std::initializer_list<QWidget*> {sbPrev, sbNext, nbDelete})
        if (w)
            w->hide();
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        auto* k = static_cast<TBaseGliederschluessel*>(dsDataSource->GetDataRec());
        for (int i = 0; i < kEbenen; ++i) {
            // The field takes the short code and the label beside it the full text of the same id.
            edFormat[i]->setText(StammEnumKurz(k->*kFormatFeld[i]));
            lbFormat[i]->setText(StammEnumText(k->*kFormatFeld[i]));
        }
    });
    dsDataSource->onBeforeWrite = TNotifyEvent(this, this, [this](QObject*) {
        auto* k = static_cast<TBaseGliederschluessel*>(dsDataSource->GetDataRec());
        // Unknown codes have been refused in DoBeforeSave by now, so no negative id is stored
        // here.
        for (int i = 0; i < kEbenen; ++i)
            k->*kFormatFeld[i] = formatID(edFormat[i]->text());
    });
    activeControls->activeAtChange = edFormat[0];
    resize(420, 420);
}

void TfmGliederungsNumFormat::DoBeforeSave()
{
    // The check covers the ten levels before anything is written and passes the offending field
    // along with the message.
    TFormCustomMerkmalDetail::DoBeforeSave();
    for (TMkEdit* e : edFormat)
        if (formatID(e->text()) < 0)
            EValidationViolation::CreateAndRaise(QStringLiteral("Unbekanntes Nummerierungsformat!"), 0, e);
}
