/*
 * Edits and lists the rules that watch a database table, and moves them to and from exchange
 * files. In the detail form the data source carries the bound fields, while the condition text and
 * the resolved FDictionary and FTable are loaded by nachLesen after a refresh; onBeforeWrite puts
 * the condition back into the record. Database, table and condition depend on each other in that
 * order, so changing one empties what follows it. Actions are records of their own, keyed by the
 * rule's id, so the rule is saved before they are opened. The list form imports files in batches
 * and has the rules reloaded after a deletion.
 */
#include "app/validations/FTabellenvalidierung.h"

#include "app/masterdata/StammFensterInstallieren.h"
#include "app/services/ListenTabelle.h"
#include "app/validations/FValidierungAktion.h"
#include "app/validations/ValidierungDatei.h"
#include "app/validations/ValidierungFormeln.h"

#include "base/controls/ListenSpalten.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/dialogs/FormelEditor.h"
#include "base/forms/Application.h"
#include "base/forms/FensterAktion.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/Formula.h"
#include "datamodel/records/DMandantKlValidierung.h"
#include "datamodel/services/QuorvelsUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <limits>
#include <memory>
#include <vector>

using namespace ValidierungFormeln;

namespace {

// Installieren registers the list under this key and Entfernen removes the command by the same
// key, so the two must keep sharing the constant.
const char* const kBefehl = "miExtrasDatenbankValidierung";
const QString kFilter = QStringLiteral("Veltara Validierung|*.zva");
// The detail's open dialog names its files without the blank.
const QString kOeffnenFilter = QStringLiteral("VeltaraValidierung|*.zva");

// Only the internal administrator changes or deletes rules that initialise fields.
bool InitialisierungGeschuetzt(TTabellenvalidierung& r) { return !InternerAdmin && r.fID != 0 && r.LHatInitialisierung(); }

} // namespace

// ---------------------------------------------------------------- detail

TfmTabellenvalidierungD::TfmTabellenvalidierungD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmTabellenvalidierungD"));
    setWindowTitle(QStringLiteral("Validierung "));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TTabellenvalidierung::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edCode = StammTextFeld<TMkEdit>(this, f, "Code", "edCode", "Code:", 4);
    edKurzbezeichnung = StammTextFeld<TMkEdit>(this, f, "Kurzbezeichnung", "edKurzbezeichnung", "Kurzbez.:", 50);
    meBezeichnung = new TMkMemo(pnClient);
    meBezeichnung->setObjectName(QStringLiteral("meBezeichnung"));
    meBezeichnung->Data()->SetDataSource(dsDataSource);
    meBezeichnung->Data()->SetFieldName(QStringLiteral("Bezeichnung"));
    f->addRow(QStringLiteral("Bezeichnung:"), meBezeichnung);
    // Only typing marks the rule changed, not the text the record brings.
    connect(meBezeichnung, &QPlainTextEdit::textChanged, this, [this] {
        if (meBezeichnung->hasFocus())
            SetDirtyData(true);
    });
    meBezeichnung->setMaximumHeight(60);
    cbAktiv = StammHaken(this, f, "Aktiv", "cbAktiv", "Aktiv");
    edDatenbank = StammTextFeld<TMkEdit>(this, f, "Datenbankname", "edDatenbank", "Datenbank:", 20);
    edTabelle = StammTextFeld<TMkEdit>(this, f, "Tabellenname", "edTabelle", "Tabelle:", 20);
    // A plain line edit without a link to the data source: nachLesen fills it and onBeforeWrite
    // stores it. Its textEdited signal fires for typing but not for setText, so loading a record
    // does not mark the form changed.
    edAusdruck = new QLineEdit(pnClient);
    edAusdruck->setObjectName(QStringLiteral("edAusdruck"));
    f->addRow(QStringLiteral("Auslösebedingung:"), edAusdruck);
    connect(edAusdruck, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    // The objects are built from FTable when the function is called, so the editor works with the
    // table chosen at that moment and not with the one present when the form was made.
    acAusdruckEditor = FormelEllipse(
        edAusdruck, this, [this](TFormula& f) { RegelObjekte(f, FTable); }, [this] { SetDirtyData(true); });
    // editingFinished also fires when the user just leaves the field. Both handlers therefore
    // compare the resolved pointer with the remembered one and keep the dependent fields if
    // nothing changed.
    connect(edDatenbank, &QLineEdit::editingFinished, this, [this] { datenbankGeaendert(); });
    connect(edTabelle, &QLineEdit::editingFinished, this, [this] { tabelleGeaendert(); });
    // A value picked from the selection does not come through typing, so the callback marks the
    // form changed and runs the same handler as the typed path.
    DatenbankAuswahl(edDatenbank, [this] {
        SetDirtyData(true);
        datenbankGeaendert();
    });
    TabellenAuswahl(
        edTabelle, [this] { return FDictionary; },
        [this] {
            SetDirtyData(true);
            tabelleGeaendert();
        });
    lvAktionen = new QTreeWidget(pnClient);
    lvAktionen->setObjectName(QStringLiteral("lvAktionen"));
    lvAktionen->setRootIsDecorated(false);
    lvAktionen->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Art"), QStringLiteral("Empfänger"), QStringLiteral("Externes Programm"),
                                 QStringLiteral("OEM Name"), QStringLiteral("Initialisierung")});
    lvAktionen->setMinimumHeight(110);
    connect(lvAktionen, &QTreeWidget::itemDoubleClicked, this, [this] { TApplication::Instance().Guard(this, [this] { aktionOeffnen(); }); });
    pmAktionen = new QMenu(lvAktionen);
    pmAktionen->setObjectName(QStringLiteral("pmAktionen"));
    // The shortcut context limits Ctrl+T and F4 to the moments when the action list or a child of
    // it has the focus; elsewhere in the form the keys stay free.
    miExportInTabelle = FensterAktion(this, lvAktionen, pmAktionen, "miExportInTabelle", QStringLiteral("Export in Tabelle"),
                                      QKeySequence(Qt::CTRL | Qt::Key_T), Qt::WidgetWithChildrenShortcut);
    miColumnEdit = FensterAktion(this, lvAktionen, pmAktionen, "miColumnEdit", QStringLiteral("Spalteneditor..."),
                                 QKeySequence(Qt::Key_F4), Qt::WidgetWithChildrenShortcut);
    connect(miExportInTabelle, &QAction::triggered, this, [this] {
        TApplication::Instance().Guard(this, [this] { ListeInTabelleExportieren(lvAktionen, lvAktionen->objectName()); });
    });
    connect(miColumnEdit, &QAction::triggered, this,
            [this] { TApplication::Instance().Guard(this, [this] { ListenSpaltenBearbeiten(fSpalten); }); });
    lvAktionen->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvAktionen, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The list takes the focus before the menu opens, so the shortcuts shown in it apply to
        // the list.
        lvAktionen->setFocus();
        // For a scrolling widget Qt reports the click in viewport coordinates, so the viewport
        // does the mapping; the list itself would be off by its header.
        pmAktionen->popup(lvAktionen->viewport()->mapToGlobal(p));
    });
    nbAktionen = new QPushButton(QStringLiteral("Aktionen..."), pnClient);
    nbAktionen->setObjectName(QStringLiteral("nbAktionen"));
    // Without this, Enter in an edit field of a dialog could press the button.
    nbAktionen->setAutoDefault(false);
    connect(nbAktionen, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { aktionenOeffnen(); }); });
    auto* aktionen = new QHBoxLayout;
    aktionen->addWidget(lvAktionen, 1);
    aktionen->addWidget(nbAktionen, 0, Qt::AlignTop);
    f->addRow(aktionen);
    auto* knoepfe = new QHBoxLayout;
    nbAusDateiLaden = new QPushButton(QStringLiteral("Aus Datei laden..."), pnClient);
    nbAusDateiLaden->setObjectName(QStringLiteral("nbAusDateiLaden"));
    nbAusDateiLaden->setAutoDefault(false);
    knoepfe->addWidget(nbAusDateiLaden);
    connect(nbAusDateiLaden, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { ausDateiLaden(); }); });
    nbInDateiSpeichern = new QPushButton(QStringLiteral("In Datei speichern..."), pnClient);
    nbInDateiSpeichern->setObjectName(QStringLiteral("nbInDateiSpeichern"));
    nbInDateiSpeichern->setAutoDefault(false);
    knoepfe->addWidget(nbInDateiSpeichern);
    knoepfe->addStretch(1);
    f->addRow(knoepfe);
    connect(nbInDateiSpeichern, &QPushButton::clicked, this,
            [this] { TApplication::Instance().Guard(this, [this] { inDateiSpeichern(); }); });
    // A rule starts out active; this runs for new records, before the user sees the form.
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) { Regel()->fAktiv = true; });
    // Assigning the event replaces the base class's handler, so that one is called by name first.
    // The same holds for onAfterRead below.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        nachLesen();
    });
    // The condition reaches the record here and nowhere else in the form. Clearing fAufgaben keeps
    // the rule visible in this form's list, whose standard filter hides records with that flag.
    dsDataSource->onBeforeWrite = TNotifyEvent(this, this, [this](QObject*) {
        Regel()->SAusdruck(edAusdruck->text().trimmed());
        Regel()->fAufgaben = false;
    });
    // Remembers which rule was read. In model mode that is the model, and the id is still needed
    // after the new rule has got its own.
    dsDataSource->onAfterRead = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRead(s);
        FVorbildID = Regel()->fID;
    });
    // Saving from a model copies the actions exactly once. With model 7 saved as rule 12, the ids
    // differ and the actions go from 7 to 12; FVorbildID then becomes 12, so the next save finds
    // equal ids and copies nothing. Refilling the list comes last so that it shows the copies.
    dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject*) {
        if (mode() == dmModel && FVorbildID != 0 && Regel()->fID != FVorbildID)
            aktionenKopieren(FVorbildID, Regel()->fID);
        FVorbildID = Regel()->fID;
        aktionenFuellen();
    });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edKurzbezeichnung;
    setMinimumWidth(784);
    resize(784, 480);
}

void TfmTabellenvalidierungD::AddCustomizedListView()
{
    auto spalten = std::make_unique<TListenSpalten>(this, lvAktionen, TListenSpalten::EntwurfDer(lvAktionen));
    // The raw pointer is taken before the move; afterwards the form's collection owns the object
    // and fSpalten just refers to it.
    fSpalten = spalten.get();
    LCustomizedListViews().emplace_back(lvAktionen->objectName(), std::move(spalten));
}

void TfmTabellenvalidierungD::FormShow()
{
    // The base class goes first because the height fixed below must be the one the form really has
    // once it is shown, including a restored size.
    TFormCustomDetail::FormShow();
    // The form grows in width only.
    setMinimumHeight(height());
    setMaximumHeight(height());
}

// The cast is unchecked and relies on the record class set in the constructor.
TTabellenvalidierung* TfmTabellenvalidierungD::Regel() const { return static_cast<TTabellenvalidierung*>(dsDataSource->GetDataRec()); }

// Resolves the typed name and keeps table and condition if it still means the same dictionary. A
// name that resolves to nothing counts as a change, and the table field stays locked until a valid
// one is entered.
void TfmTabellenvalidierungD::datenbankGeaendert()
{
    TDictionary* d = OffenesDictionary(edDatenbank->text());
    // Another database forgets the table and its condition.
    if (!d || d != FDictionary) {
        FTable = nullptr;
        // clear() does not raise editingFinished, so tabelleGeaendert will not run by itself;
        // FTable and the condition are therefore reset here as well.
        edTabelle->clear();
        edAusdruck->clear();
        edAusdruck->setEnabled(false);
    }
    FDictionary = d;
    edTabelle->setEnabled(d != nullptr);
}

// The condition is a formula over the fields of the watched table, so it cannot outlive a change
// of table. It is locked while no table is known, because the editor would have no objects to
// offer.
void TfmTabellenvalidierungD::tabelleGeaendert()
{
    TTable* t = TabelleIn(FDictionary, edTabelle->text());
    if (!t || t != FTable)
        edAusdruck->clear();
    FTable = t;
    edAusdruck->setEnabled(t != nullptr);
}

// Brings the unbound parts of the form in line with the record after each refresh. Setting
// FDictionary and FTable from the record matters for the change handlers: they compare against
// these pointers, and stale ones would make them wipe the table and the condition as soon as the
// user leaves a field.
void TfmTabellenvalidierungD::nachLesen()
{
    TTabellenvalidierung* r = Regel();
    FDictionary = OffenesDictionary(r->LDatenbankname());
    FTable = TabelleIn(FDictionary, r->LTabellenname());
    edAusdruck->setText(r->LAusdruck().trimmed());
    edTabelle->setEnabled(FDictionary != nullptr);
    edAusdruck->setEnabled(FTable != nullptr);
    // Loading a file fills the current record and inserts it, so it is offered in the insert modes
    // alone.
    nbAusDateiLaden->setEnabled(InsertModes.Contains(mode()));
    aktionenFuellen();
    // Such a rule can be switched on and off, nothing else.
    if (InitialisierungGeschuetzt(*r))
        for (QWidget* w : std::initializer_list<QWidget*> {edCode, edKurzbezeichnung, meBezeichnung, edDatenbank, edTabelle, edAusdruck,
                                                           nbInDateiSpeichern})
            w->setEnabled(false);
}

void TfmTabellenvalidierungD::aktionenFuellen()
{
    lvAktionen->clear();
    // In model mode the new rule has no actions yet, so the list shows those of the model until
    // the save has copied them.
    const int32_t id = mode() == dmModel ? FVorbildID : Regel()->fID;
    if (id != 0) {
        TValidierungAktion a;
        a.GetPB()->SetStatusFilter({4, 9});
        // The scan starts at the smallest possible code of this rule and walks on in key order. It
        // ends on a non-zero status or at the first row of another rule, as the key runs on into
        // the next rule's actions.
        a.SetKeyCode(id, std::numeric_limits<int32_t>::min());
        for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fTabellenvalid_ID == id; a.GetPB()->Next()) {
            auto* it = new QTreeWidgetItem(lvAktionen, {QString::number(a.fCode), ValidierungAktionen::ArtText(a.LAktionsart_Nr()),
                                                        a.LEmpfaenger().trimmed(), a.LExternesProgramm().trimmed(), a.LOEMName().trimmed(),
                                                        a.LInitialisierungsFeld().trimmed()});
            // Code and kind are kept as data because the shown text cannot be turned back: two
            // kinds both read "E-Mail". aktionOeffnen takes both values from here.
            it->setData(0, Qt::UserRole, a.fCode);
            it->setData(1, Qt::UserRole, int(a.LAktionsart_Nr()));
        }
    }
    if (lvAktionen->topLevelItemCount() > 0)
        lvAktionen->setCurrentItem(lvAktionen->topLevelItem(0));
}

// Copies actions, their initialisation values and index parameters from one rule to another. The
// model's rows are collected completely before anything is inserted, so the inserts cannot disturb
// the running scan over the same table.
void TfmTabellenvalidierungD::aktionenKopieren(int32_t von, int32_t nach)
{
    std::vector<std::unique_ptr<TValidierungAktion>> vorbilder;
    {
        TValidierungAktion a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyCode(von, std::numeric_limits<int32_t>::min());
        for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fTabellenvalid_ID == von; a.GetPB()->Next())
            vorbilder.emplace_back(static_cast<TValidierungAktion*>(a.CreateCopy()));
    }
    for (const auto& v : vorbilder) {
        // A second copy is changed and stored while v stays as read: its old id is still needed to
        // find the initialisation value and the parameters.
        std::unique_ptr<TValidierungAktion> n(static_cast<TValidierungAktion*>(v->CreateCopy()));
        // The id is cleared so that the copy does not keep the model's. The parameters below take
        // n->fID as their owner, so they must come after Insert.
        n->fID = 0;
        n->fTabellenvalid_ID = nach;
        n->GetPB()->SetStatusFilter({});
        n->GetPB()->Insert();
        // Written after Insert, as in the action form, when the new action has its own id. An
        // empty value is left out.
        if (const QString wert = v->LInitialisierungsWert(); !wert.trimmed().isEmpty())
            n->SInitialisierungsWert(wert);
        std::vector<std::unique_ptr<TValidierungInitPar>> parameter;
        {
            TValidierungInitPar p;
            p.GetPB()->SetStatusFilter({4, 9});
            // Positions are numbered from 1 when they are written, so starting at 0 catches all
            // rows of the action. The position itself is copied unchanged and keeps the parameters
            // in the order of the index segments.
            p.SetKeyReihenfolge(v->fID, 0);
            for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.fValidierung_AktionID == v->fID; p.GetPB()->Next())
                parameter.emplace_back(static_cast<TValidierungInitPar*>(p.CreateCopy()));
        }
        for (const auto& p : parameter) {
            p->fID = 0;
            p->fValidierung_AktionID = n->fID;
            p->GetPB()->SetStatusFilter({});
            p->GetPB()->Insert();
        }
    }
}

void TfmTabellenvalidierungD::aktionenOeffnen()
{
    // Actions refer to the rule by id, and a new rule has none before it is stored. If the save is
    // refused, the list of actions does not open.
    if (!CheckSaved())
        return;
    std::unique_ptr<TfmAktionB> b(TFormBaseBrowse::CreateAsSelect<TfmAktionB>(nullptr, bsBrowse));
    b->SetTabellenvalid(Regel()->fID);
    b->ShowModalAndBrowse(QRect(nbAktionen->mapToGlobal(QPoint(0, 0)), nbAktionen->size()));
    b.reset();
    aktionenFuellen();
}

// Opens the selected action by rule id and code instead of by its own id. That also works in model
// mode: the save gives the new rule copies with new ids but the same codes, so the key finds the
// copy and not the model's action.
void TfmTabellenvalidierungD::aktionOeffnen()
{
    QTreeWidgetItem* it = lvAktionen->currentItem();
    if (!it)
        return;
    // Saving refills the list; the row is taken before.
    const int32_t code = it->data(0, Qt::UserRole).toInt();
    const auto art = TAktionsart(it->data(1, Qt::UserRole).toInt());
    if (!CheckSaved())
        return;
    std::unique_ptr<TfmAktionD> d(TFormBaseDetail::CreateForParent<TfmAktionD>(nullptr, this));
    d->SetTabellenvalid(Regel()->fID);
    int8_t k = 0;
    TValidierungAktion::MakeKeyCode(k, d->keyBuffer, Regel()->fID, code);
    d->keyNo = uint8_t(k);
    // Change is the wish; Oeffnungsmodus may turn it into view for an initialisation.
    d->ShowData(ValidierungAktionen::Oeffnungsmodus(art, dmChange));
    d.reset();
    aktionenFuellen();
}

// Checks run from the database down to the condition, and a failed one leaves by exception, so
// later steps can rely on the earlier ones. Names are resolved again from the text, which covers a
// field whose editingFinished has not run yet.
void TfmTabellenvalidierungD::Validate()
{
    TFormCustomDetail::Validate();
    if (!OffenesDictionary(edDatenbank->text()))
        EValidationViolation::CreateAndRaise(QStringLiteral("Der Datenbankname ist ungültig."), 0, edDatenbank);
    if (!TabelleIn(OffenesDictionary(edDatenbank->text()), edTabelle->text()))
        EValidationViolation::CreateAndRaise(QStringLiteral("Der Tabellenname ist ungültig."), 0, edTabelle);
    if (edAusdruck->text().trimmed().isEmpty())
        EValidationViolation::CreateAndRaise(QStringLiteral("Die Auslösebedingung darf nicht leer sein."), 0, edAusdruck);
    TTable* t = TabelleIn(OffenesDictionary(edDatenbank->text()), edTabelle->text());
    // The condition must parse with the objects of the chosen table and yield a truth value; a
    // formula giving a number or text is refused.
    if (!HatTyp([t](TFormula& f) { RegelObjekte(f, t); }, edAusdruck->text(), ftBoolean))
        EValidationViolation::CreateAndRaise(QStringLiteral("Die Auslösebedingung muss ein Boolscher-Ausdruck sein."), 0, edAusdruck);
}

void TfmTabellenvalidierungD::inDateiSpeichern()
{
    // The export goes on whatever the save answers: it writes the stored rule.
    CheckSaved();
    TFileDialogRequest wahl;
    wahl.save = true;
    wahl.title = QStringLiteral("Validierung speichern");
    wahl.filter = kFilter;
    wahl.fileName = dateiVorschlag();
    if (!UiServices().FileDialog(wahl))
        return;
    // The rule is read again by its id into a separate record, so unsaved input in the form does
    // not get into the file. A rule that was never stored is not found and ends with the message
    // below.
    TTabellenvalidierung gespeichert;
    gespeichert.GetPB()->SetStatusFilter({4, 9});
    gespeichert.SetKeyID(Regel()->fID);
    gespeichert.GetPB()->Get(5);
    if (gespeichert.GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Die Validierung ist nicht gespeichert."));
    ValidierungDatei::SaveToFile(wahl.fileName, gespeichert);
}

QString TfmTabellenvalidierungD::dateiVorschlag() const
{
    // Short name "Skonto" with code "12" gives "Skonto (12).zva". Both values go into one arg
    // call, so a "%2" inside the short name is not taken for a placeholder.
    return CleanFilename(QStringLiteral("%1 (%2).zva").arg(edKurzbezeichnung->text().trimmed(), edCode->text().trimmed()));
}

// Loads a rule in two steps inside one transaction: the header goes through the form and is saved
// like typed input, then LoadBody continues from the same open file with the version found by
// LoadHeader. The file must therefore stay open and unmoved between the two calls.
void TfmTabellenvalidierungD::ausDateiLaden()
{
    TFileDialogRequest wahl;
    wahl.title = QStringLiteral("Validierung öffnen");
    wahl.filter = kOeffnenFilter;
    wahl.fileName = dateiVorschlag();
    if (!UiServices().FileDialog(wahl))
        return;
    WaitStart();
    // The guard ends the wait display on each way out, including the exceptions thrown below.
    const auto ende = qScopeGuard([] { WaitStop(); });
    WaitInit(0, 0, QStringLiteral("Importiere Validierung..."));
    WaitInfo(0, wahl.fileName);
    QFile f(wahl.fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EValidationViolation(QStringLiteral("Die Datei '%1' kann nicht gelesen werden.").arg(wahl.fileName));
    // Mode and code are noted before LoadHeader overwrites the record and before saving can change
    // the mode; both are needed to restore the form.
    const TDetailMode vorher = mode();
    const QString codeImFeld = edCode->text().trimmed();
    BeginTransaction();
    try {
        TTabellenvalidierung* r = Regel();
        int version = ValidierungDatei::vUnbekannt;
        if (!ValidierungDatei::LoadHeader(*r, f, version, false))
            throw EValidationViolation(QStringLiteral("Lesefehler!"));
        // The file's code stands unless another rule of that code (and another short name) has it.
        TTabellenvalidierung vorhanden;
        vorhanden.GetPB()->SetStatusFilter({4, 9});
        vorhanden.SetKeyCode(false, r->LCode());
        vorhanden.GetPB()->Get(5);
        // If the file brings code 12 "Skonto" and a stored rule 12 is called "Rabatt", the code
        // that stood in the field is put back. With equal short names the file's code is kept.
        if (vorhanden.GetPB()->status() == 0 && vorhanden.LKurzbezeichnung() != r->LKurzbezeichnung())
            r->SCode(codeImFeld);
        // The refresh must come before the save. It runs nachLesen, which moves the loaded
        // condition into edAusdruck; otherwise onBeforeWrite would overwrite it with the old text
        // of the field.
        dsDataSource->Refresh();
        CheckSaved();
        try {
            ValidierungDatei::LoadBody(*Regel(), f, version);
        } catch (const EValidationViolation&) {
            // The abort takes the rule just saved along; the form enters a new rule again.
            AbortTransaction();
            // The stored rule is gone after the abort, yet the form has already moved past
            // entering it. Mode, insert flag and a freshly initialised record are set back
            // together, so that another save inserts again instead of updating a missing row.
            SetMode(vorher);
            dsDataSource->SetInsertAtSave(true);
            Regel()->ReInit();
            dsDataSource->Refresh();
            if (auto* browse = qobject_cast<TFormCustomBrowse*>(parentForm()))
                browse->RefreshData();
            SetUnsaved();
            throw;
        }
        EndTransaction();
    } catch (...) {
        // The inner handler has already aborted in its case; the check prevents a second abort.
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    // Runs nachLesen once more, so the action list is read again after LoadBody.
    dsDataSource->Refresh();
}

// ---------------------------------------------------------------- list

TfmTabellenvalidierungB::TfmTabellenvalidierungB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmTabellenvalidierungB"));
    setWindowTitle(QStringLiteral("Validierungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TTabellenvalidierung::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 50, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Kurzbezeichnung"), 200, taLeftJustify, QStringLiteral("Kurzbezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Datenbank"), 100, taLeftJustify, QStringLiteral("Datenbankname"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Tabelle"), 120, taLeftJustify, QStringLiteral("Tabellenname"), dsDataSource);
    // This column and the next are bound to Code merely to have a field; their text comes from
    // onGetText below.
    lvData->AddColumn(QStringLiteral("Aktiv"), 50, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Aufgaben"), 60, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* r = static_cast<TTabellenvalidierung*>(static_cast<TRecord*>(instance));
        // Columns count from 0, so 4 is "Aktiv" and 5 is "Aufgaben". Adding or moving a column
        // before them means changing these numbers too.
        if (col == 4 || col == 5)
            text = (col == 4 ? bool(r->fAktiv) : bool(r->fAufgaben)) ? QStringLiteral("Ja") : QStringLiteral("Nein");
    });
    lvData->Loaded();
    // Workflow definitions have a list of their own.
    const auto standard = fiStandard->onFilter;
    fiStandard->onFilter = [standard](TObject* s, TObject* instance, bool& displayIf) {
        if (standard)
            standard(s, instance, displayIf);
        if (auto* r = dynamic_cast<TTabellenvalidierung*>(instance); displayIf && r)
            displayIf = !r->fAufgaben;
    };
    nbImportieren = new QPushButton(QStringLiteral("Importieren..."), pnButtons);
    nbImportieren->setObjectName(QStringLiteral("nbImportieren"));
    nbImportieren->setAutoDefault(false);
    if (pnButtons->layout())
        pnButtons->layout()->addWidget(nbImportieren);
    connect(nbImportieren, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { importieren(); }); });
    resize(640, 360);
}

void TfmTabellenvalidierungB::FormAdjustButtons(QObject* sender)
{
    // The base class sets the button states first; called later, it could enable again what is
    // locked here.
    TFormCustomBrowse::FormAdjustButtons(sender);
    auto* r = ValidSelection() ? dynamic_cast<TTabellenvalidierung*>(GetDataRec()) : nullptr;
    if (r && InitialisierungGeschuetzt(*r)) {
        if (nbLoeschen)
            nbLoeschen->setEnabled(false);
        if (miLoeschen)
            miLoeschen->setEnabled(false);
    }
}

// Repeats the lock of FormAdjustButtons at the deletion itself, so it also holds for a call that
// does not come from the button or the menu.
void TfmTabellenvalidierungB::ValidateDelete(TRecord* record)
{
    TFormCustomBrowse::ValidateDelete(record);
    auto* r = static_cast<TTabellenvalidierung*>(record);
    if (r && InitialisierungGeschuetzt(*r))
        throw ERIViolation(QStringLiteral("'%1' kann nicht gelöscht werden.").arg(r->IdText()));
}

// The base class does not report whether something was deleted, so the record count is compared. A
// drop from 12 to 11 reloads the rules; a cancelled question leaves 12 and changes nothing.
void TfmTabellenvalidierungB::DoDelete()
{
    TTabellenvalidierung zaehler;
    const int32_t vorher = zaehler.GetPB()->GetRecCount();
    TFormCustomBrowse::DoDelete();
    if (zaehler.GetPB()->GetRecCount() < vorher)
        ValidierungDatei::RegelnNeuLaden();
}

void TfmTabellenvalidierungB::importieren()
{
    TFileDialogRequest wahl;
    wahl.title = QStringLiteral("Validierungen importieren");
    wahl.filter = kFilter;
    wahl.multiple = true;
    if (!UiServices().FileDialog(wahl))
        return;
    // Its destructor refreshes the list however the method ends. Being declared first, it is
    // destroyed last: the wait display closes, then the collecting object ends, and after that the
    // list reads the rules.
    struct Neu {
        TfmTabellenvalidierungB* b;
        ~Neu() { b->RefreshData(); }
    } neu {this};
    // The service hears of the whole batch once, also when a file stops it.
    ValidierungDatei::TRegelnSammeln sammeln;
    WaitStart();
    const auto ende = qScopeGuard([] { WaitStop(); });
    WaitInit(0, int32_t(wahl.fileNames.size()), QStringLiteral("Importiere Validierung..."));
    // The first file that cannot be opened or loaded ends the batch by exception, and the files
    // after it are not read.
    for (int i = 0; i < wahl.fileNames.size(); ++i) {
        const QString& datei = wahl.fileNames[i];
        WaitInfo(i + 1, QFileInfo(datei).fileName());
        QFile f(datei);
        if (!f.open(QIODevice::ReadOnly))
            throw EValidationViolation(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(datei));
        // A fresh record for each file, so no field of the previous rule carries over.
        TTabellenvalidierung regel;
        ValidierungDatei::LoadFromStream(regel, f, false);
    }
}

namespace Tabellenvalidierungen {

void Installieren() { StammListeBefehl<TfmTabellenvalidierungB>(kBefehl); }

void Entfernen() { FMainFibuModulBefehle().remove(QString::fromLatin1(kBefehl)); }

} // namespace Tabellenvalidierungen
