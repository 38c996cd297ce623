/*
 * Lets the user maintain column definitions for exporting extended structures, list them and run
 * an export to text or Word with them. The detail dialog keeps the columns in one
 * TErwGliederungExportMgr and shows a single column at a time: its fields go back into the manager
 * through SpalteSpeichern before another tab, a move or a save, and SpalteZeigen fills them again.
 * The counter fWache marks the phases in which code, not the user, sets the controls. The export
 * dialog turns typed codes into record ids, reads the chosen definition into a manager of its own,
 * copies its options there and starts the export. Its single open window is held in Aktuell(),
 * which opening, closing and removal of the menu entries share.
 */
#include "app/bwa/FErwGliederungExport.h"

#include "app/extendedstructures/ErwGliederungExport.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FBuchungsjahrB.h"
#include "app/structureeditors/FGliederkopf.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlErwGliederung.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CCtrls.h"
#include "base/dialogs/FormelEditor.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// Description and pattern, separated by the bar, shared by the export and the import file dialog
// so that both look for the same ending.
const char* const kFilter = "Veltara Gliederungsexport|*.zge";

// The helpers set an object name on each control they create. In the export dialog these names
// also serve as the names under which the profile keeps the values, so they are more than labels
// there.
QPushButton* knopf(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QCheckBox* haken(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QLineEdit* zeile(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Reads the definition with that id. The caller gets a record only when the read ended with status
// 0 and the id was not 0; otherwise the pointer is empty, so callers test the pointer and not the
// status.
std::unique_ptr<TErwGliederungExport> definitionZuID(int32_t id)
{
    auto r = std::make_unique<TErwGliederungExport>();
    r->GetPB()->SetStatusFilter({4, 9});
    r->SetKeyID(id);
    r->GetPB()->Curr();
    return r->GetPB()->status() == 0 && id != 0 ? std::move(r) : nullptr;
}

// The key consists of the standard flag and the code, so standard code 5 and the user's code 5 are
// two different definitions. A caller that accepts either has to ask twice, as FormularSuchen
// does.
std::unique_ptr<TErwGliederungExport> definitionZuCode(bool standard, int32_t code)
{
    auto r = std::make_unique<TErwGliederungExport>();
    r->GetPB()->SetStatusFilter({4, 9});
    r->SetKeyCode(standard, code);
    r->GetPB()->Curr();
    return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
}

// The record chosen in a list of class B opened below the edit; none when cancelled.
template <class B>
std::unique_ptr<TRecord> ausListe(QWidget* bei)
{
    std::unique_ptr<B> b(TFormBaseBrowse::CreateAsSelect<B>(nullptr, bsSelect));
    // The rectangle starts at the lower left corner of the edit in screen coordinates and has the
    // edit's size, so the list can place itself directly underneath.
    if (b->ShowModalAndSelect(QRect(bei->mapToGlobal(QPoint(0, bei->height())), bei->size())) != mrOk)
        return nullptr;
    // The list is destroyed on return; the record created here belongs to the caller, who casts it
    // to the type expected.
    return b->CreateSelectedRec();
}

} // namespace

// ---------------------------------------------------------------- the definition's detail

TfmErwGliederungExportD::TfmErwGliederungExportD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmErwGliederungExportD"));
    setWindowTitle(QStringLiteral("Erweiterte Gliederungen Exportkonfiguration"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TErwGliederungExport::StaticClass());
    auto* vl = new QVBoxLayout(pnClient);
    auto* f = new QFormLayout;
    vl->addLayout(f);
    edCode = StammTextFeld<TMkNumericEdit>(this, f, "Code", "edCode", "Code:", 9);
    edCode->SetDecimalLen(0);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "Bezeichnung:", 50);
    cbStandard = StammHaken(this, f, "Standard", "cbStandard", "Standard");

    tcConfig = new QTabBar(pnClient);
    tcConfig->setObjectName(QStringLiteral("tcConfig"));
    tcConfig->setUsesScrollButtons(true);
    // The tabs are added before currentChanged is connected further down. Adding the first tab
    // makes it current and sends that signal, which would otherwise save and show columns while
    // the dialog is still being built.
    for (int i = 0; i < SpaltenAnzahl; ++i)
        tcConfig->addTab(QString::number(i));
    vl->addWidget(tcConfig);
    auto* spalte = new QFormLayout;
    vl->addLayout(spalte);
    cxSpalte = new QComboBox(pnClient);
    cxSpalte->setObjectName(QStringLiteral("cxSpalte"));
    for (int i = 0; i < ErwGldExpPredefinedAnzahl; ++i)
        cxSpalte->addItem(ErwGldExpPredefinedBeschreibung(i));
    spalte->addRow(QStringLiteral("Spalte:"), cxSpalte);
    // Builds one formula row: the edit, its "..." button and the signals of both. The button is
    // also put into fFormelKnoepfe, because nachAnzeige has to lock it together with the edit.
    // With ueberschrift set, the editor works on the heading formula instead of the cell formula.
    const auto formel = [&](const char* name, const char* caption, bool ueberschrift = false) {
        QLineEdit* e = zeile(pnClient, name);
        auto* h = new QHBoxLayout;
        h->addWidget(e, 1);
        auto* b = knopf(pnClient, (QByteArray("nb") + name).constData(), QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(b);
        fFormelKnoepfe.push_back(b);
        ConnectGuarded(b, &QPushButton::clicked, [this, e, ueberschrift] { formelBearbeiten(e, ueberschrift); });
        spalte->addRow(QString::fromUtf8(caption), h);
        // textEdited comes only from typing, not from setText, so filling the field from a column
        // does not count as an own definition.
        connect(e, &QLineEdit::textEdited, this, [this] { eigeneDefinition(); });
        return e;
    };
    edDetailFormel = formel("edDetailFormel", "Detail:");
    edSummenFormel = formel("edSummenFormel", "Summe:");
    edUeberschriftFormel = formel("edUeberschriftFormel", "Überschrift:");
    edTabellenUeberschrift = formel("edTabellenUeberschrift", "Tabellenüberschrift:", true);
    edFormatString = zeile(pnClient, "edFormatString");
    spalte->addRow(QStringLiteral("Format:"), edFormatString);
    connect(edFormatString, &QLineEdit::textEdited, this, [this] { eigeneDefinition(); });
    edBreite = new TCustomNumericEdit(pnClient);
    edBreite->setObjectName(QStringLiteral("edBreite"));
    edBreite->SetDecimalLen(2);
    edBreite->SetSigned(true);
    edBreite->SetShowZero(true);
    spalte->addRow(QStringLiteral("Spaltenbreite:"), edBreite);
    connect(edBreite, &QLineEdit::textEdited, this, [this] { eigeneDefinition(); });
    cbSummenUnterstreichen = haken(pnClient, "cbSummenUnterstreichen", QStringLiteral("Summen Unterstreichen"));
    cbNullDetails = haken(pnClient, "cbNullDetails", QStringLiteral("Null-Werte bei Details"));
    cbNullSummen = haken(pnClient, "cbNullSummen", QStringLiteral("Null-Werte bei Summen"));
    cbTextSpalte = haken(pnClient, "cbTextSpalte", QStringLiteral("Textspalte"));
    for (QCheckBox* c : {cbSummenUnterstreichen, cbNullDetails, cbNullSummen, cbTextSpalte}) {
        spalte->addRow(QString(), c);
        // The clicked signal is not sent by setChecked. A changed check box makes the data dirty
        // but leaves the entry in cxSpalte alone, unlike the text fields, which switch it back to
        // entry 0.
        connect(c, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });
    }
    auto* bewegen = new QHBoxLayout;
    nbVorher = knopf(pnClient, "nbVorher", QStringLiteral("Vorhergehender"));
    nbNaechster = knopf(pnClient, "nbNaechster", QStringLiteral("Nächster"));
    bewegen->addWidget(nbVorher);
    bewegen->addWidget(nbNaechster);
    bewegen->addStretch(1);
    vl->addLayout(bewegen);
    ConnectGuarded(nbVorher, &QPushButton::clicked, [this] { nbVorherClick(); });
    ConnectGuarded(nbNaechster, &QPushButton::clicked, [this] { nbNaechsterClick(); });

    nbExport = knopf(this, "nbExport", QStringLiteral("&Export..."));
    nbImport = knopf(this, "nbImport", QStringLiteral("&Import..."));
    // Both buttons go in at position 0, so the one inserted last stands first: export, then
    // import.
    Buttonleiste()->insertWidget(0, nbImport);
    Buttonleiste()->insertWidget(0, nbExport);
    ConnectGuarded(nbExport, &QPushButton::clicked, [this] { nbExportClick(); });
    ConnectGuarded(nbImport, &QPushButton::clicked, [this] { nbImportClick(); });

    // The activated signal is sent only for a choice of the user. When eigeneDefinition sets the
    // box to 0 by code, no predefined column is applied.
    connect(cxSpalte, &QComboBox::activated, this, [this](int i) {
        if (fWache == 0)
            TApplication::Instance().Guard(this, [this, i] { vordefiniertGewaehlt(i); });
    });
    // The order matters: SpalteSpeichern still writes to fAlterTab, the tab being left, and only
    // SpalteZeigen moves fAlterTab to n. The other way round, the edits of the old tab would be
    // lost. With fWache set, the tab was changed by SpalteZeigen itself, and n is negative when
    // there is no current tab.
    connect(tcConfig, &QTabBar::currentChanged, this, [this](int n) {
        if (fWache != 0 || n < 0)
            return;
        TApplication::Instance().Guard(this, [this, n] {
            SpalteSpeichern();
            SpalteZeigen(n);
        });
    });
    dsDataSource->onBeforeRefresh = TNotifyEvent(this, this, [this](QObject* s) { vorAnzeige(s); });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) { nachAnzeige(s); });
    activeControls->activeAtNew = edBezeichnung;
    activeControls->activeAtChange = edBezeichnung;
    resize(620, 560);
}

TfmErwGliederungExportD::~TfmErwGliederungExportD() = default;

// The cast relies on the record class set in the constructor. The pointer can be null, which
// aenderbar takes into account.
TErwGliederungExport* TfmErwGliederungExportD::Rec() const { return static_cast<TErwGliederungExport*>(dsDataSource->GetDataRec()); }

// Created on first use and then kept as long as the dialog. The column definitions being edited
// live here, not in the record, until Save writes them.
TErwGliederungExportMgr& TfmErwGliederungExportD::ExportMgr()
{
    if (!fMgr)
        fMgr = std::make_unique<TErwGliederungExportMgr>();
    return *fMgr;
}

// Standard definitions can be changed only with InternerAdmin; the user's own ones, and the state
// without a record, are open to everybody.
bool TfmErwGliederungExportD::aenderbar() const
{
    TErwGliederungExport* r = Rec();
    return InternerAdmin || !r || !r->fStandard;
}

// Walks through all definitions and keeps the highest code of each kind, starting from 0. With 12
// as the highest standard code and 3 as the highest own code the result is 13; with 12 and 40 it
// is 41; with no definitions at all it is 1.
int32_t TfmErwGliederungExportD::CodeVorschlag()
{
    int32_t standard = 0, benutzer = 0;
    TBaseErwGliederungExport r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (r.fStandard)
            standard = std::max(standard, int32_t(r.fCode));
        else
            benutzer = std::max(benutzer, int32_t(r.fCode));
    // Above the standard definitions, raised above the user's when they go higher.
    return std::max(standard + 1, benutzer + 1);
}

// Clearing the flag also makes aenderbar() true, so somebody without InternerAdmin can copy a
// standard definition and then edit and store the copy.
void TfmErwGliederungExportD::ModelInit()
{
    TFormCustomMerkmalDetail::ModelInit();
    // A copy is always the user's own.
    Rec()->fStandard = false;
}

// During an import the code read from the file has to survive, so fImport switches the proposal
// off. Otherwise only the insert modes get a new code; a changed record keeps its own.
void TfmErwGliederungExportD::CodeVorschlagen()
{
    if (!fImport && InsertModes.Contains(fMode))
        Rec()->fCode = CodeVorschlag();
}

void TfmErwGliederungExportD::vorAnzeige(QObject* sender) { dsBeforeRefresh(sender); }

// Runs after each refresh of the data source: sets the locks according to aenderbar(), loads the
// columns of the record into the manager and shows the first one.
void TfmErwGliederungExportD::nachAnzeige(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    cbStandard->setEnabled(InternerAdmin);
    const bool an = aenderbar();
    for (QWidget* w : std::initializer_list<QWidget*> {edCode, edBezeichnung, cxSpalte, edDetailFormel, edSummenFormel, edUeberschriftFormel,
                                                       edTabellenUeberschrift, edFormatString, edBreite, cbSummenUnterstreichen, cbNullDetails,
                                                       cbNullSummen, cbTextSpalte, nbImport, nbVorher, nbNaechster})
        w->setEnabled(an);
    for (QPushButton* b : fFormelKnoepfe)
        b->setEnabled(an);
    // What the user may not change he cannot store either.
    nbOk->setEnabled(an);
    miSave->setEnabled(an);
    // During an import the manager already holds the columns of the file. Loading from the record
    // here would replace them with the stored ones.
    if (!fImport)
        ExportMgr().LoadFromRecord(*Rec());
    // Has to come last: it needs the loaded columns, and it narrows the state of nbVorher and
    // nbNaechster set above to InternerAdmin and to the position of the tab.
    SpalteZeigen(0);
}

// Makes sure that column n exists by appending default columns; existing ones stay untouched. With
// 2 columns and n = 4 three are added, giving 5. Growing the vector invalidates references to its
// elements, so call this before taking one.
void TfmErwGliederungExportD::spalteLeeren(int n)
{
    std::vector<TErwGliederungExportColumnConfigItem>& c = ExportMgr().ColumnConfig;
    while (int(c.size()) <= n)
        c.emplace_back();
}

// Shows column n in the fields without saving what they held before. Callers that want to keep the
// edits call SpalteSpeichern first; the refresh after an import relies on nothing being written
// back here.
void TfmErwGliederungExportD::SpalteZeigen(int n)
{
    // Values outside the tabs are pulled to the nearest one, so -1 shows column 0.
    n = std::clamp(n, 0, SpaltenAnzahl - 1);
    spalteLeeren(n);
    const TErwGliederungExportColumnConfigItem& c = ExportMgr().ColumnConfig[size_t(n)];
    // Setting the tab sends currentChanged. Without the counter the handler would save the old
    // fields into fAlterTab and call this method again.
    ++fWache;
    tcConfig->setCurrentIndex(n);
    // An index outside the predefined entries is shown as entry 0, the own definition. The next
    // SpalteSpeichern takes the index from the box, so 0 is then what the column holds.
    cxSpalte->setCurrentIndex(c.PredefinedIndex >= 0 && c.PredefinedIndex < ErwGldExpPredefinedAnzahl ? c.PredefinedIndex : 0);
    --fWache;
    felderZeigen(c);
    fAlterTab = n;
    const bool an = aenderbar() && InternerAdmin;
    // Columns can be moved only with InternerAdmin, and not beyond the first or the last tab.
    nbVorher->setEnabled(an && n > 0);
    nbNaechster->setEnabled(an && n < SpaltenAnzahl - 1);
}

// Takes the fields into the column of fAlterTab, the tab shown last, and not of the tab bar's
// current index, which is already the new one during a tab change. It only changes the manager;
// the stored record follows in Save.
void TfmErwGliederungExportD::SpalteSpeichern()
{
    spalteLeeren(fAlterTab);
    TErwGliederungExportColumnConfigItem& c = ExportMgr().ColumnConfig[size_t(fAlterTab)];
    // The box returns -1 when nothing is selected; that counts as entry 0.
    c.PredefinedIndex = std::max(0, cxSpalte->currentIndex());
    c.DetailFormel = edDetailFormel->text();
    c.SummenFormel = edSummenFormel->text();
    c.UeberschriftFormel = edUeberschriftFormel->text();
    c.TabellenueberschriftFormel = edTabellenUeberschrift->text();
    c.Formatierung = edFormatString->text();
    c.Breite = edBreite->GetAsCurrency();
    c.Unterstreichen = cbSummenUnterstreichen->isChecked();
    c.NullWerteBeiDetails = cbNullDetails->isChecked();
    c.NullWerteBeiSummen = cbNullSummen->isChecked();
    c.TextSpalte = cbTextSpalte->isChecked();
}

// Fills the fields from a predefined column. Entry 0 leaves them as they are, so the user can
// start from the formulas already there.
void TfmErwGliederungExportD::vordefiniertGewaehlt(int index)
{
    SetDirtyData(true);
    if (index <= 0)
        return;
    // A temporary item is enough: the real column takes the values from the fields with the next
    // SpalteSpeichern, together with the index chosen in the box.
    TErwGliederungExportColumnConfigItem c;
    c.ApplyPredefined(index);
    felderZeigen(c);
}

// Leaves the tab and cxSpalte alone, so vordefiniertGewaehlt can use it without losing the entry
// just chosen.
void TfmErwGliederungExportD::felderZeigen(const TErwGliederungExportColumnConfigItem& c)
{
    // While the counter is set, eigeneDefinition does not reset cxSpalte, even if a field reports
    // the new value as an edit. It is a counter and not a flag so that nested calls do not release
    // it too early.
    ++fWache;
    edDetailFormel->setText(c.DetailFormel);
    edSummenFormel->setText(c.SummenFormel);
    edUeberschriftFormel->setText(c.UeberschriftFormel);
    edTabellenUeberschrift->setText(c.TabellenueberschriftFormel);
    edFormatString->setText(c.Formatierung);
    edBreite->SetAsCurrency(c.Breite);
    cbSummenUnterstreichen->setChecked(c.Unterstreichen);
    cbNullDetails->setChecked(c.NullWerteBeiDetails);
    cbNullSummen->setChecked(c.NullWerteBeiSummen);
    cbTextSpalte->setChecked(c.TextSpalte);
    --fWache;
}

// Opens the formula editor on a formula object that belongs to the manager and is loaded anew from
// the edit each time. When the editor is cancelled, the edit and the dirty state stay unchanged.
void TfmErwGliederungExportD::formelBearbeiten(QLineEdit* e, bool ueberschrift)
{
    // The table heading knows only the fixed objects; the cells also their data.
    TFormula& f = ueberschrift ? ExportMgr().HeaderEditFormula() : ExportMgr().EditFormula();
    f.SetFormula(e->text());
    std::unique_ptr<TfmExprEd> ed(TFormBase::CreateForm<TfmExprEd>(this));
    ed->SetFormula(&f);
    if (ed->ShowData(dmChange) != mrOk)
        return;
    const QString neu = f.GetFormula().trimmed();
    // The result is compared after trimming, so confirming an unchanged formula neither makes the
    // data dirty nor turns a predefined column into an own one.
    if (neu == e->text())
        return;
    e->setText(neu);
    // setText does not send textEdited, so the step that typing would trigger has to be called
    // here.
    eigeneDefinition();
}

// Called when a text field differs from what the predefined entry supplied: the column is then no
// longer that entry, and the box goes back to 0.
void TfmErwGliederungExportD::eigeneDefinition()
{
    SetDirtyData(true);
    if (fWache == 0 && cxSpalte->currentIndex() != 0)
        cxSpalte->setCurrentIndex(0);
}

// Swaps the shown column with its left neighbour and goes along with it: from tab 3 the columns 3
// and 2 change places and tab 2 is shown, with the same contents in the fields.
void TfmErwGliederungExportD::nbVorherClick()
{
    // Saves first so that the swap moves the edits still in the fields. It also makes sure that
    // column fAlterTab exists in the vector before it is indexed.
    SpalteSpeichern();
    const int n = fAlterTab;
    if (n <= 0)
        return;
    std::vector<TErwGliederungExportColumnConfigItem>& c = ExportMgr().ColumnConfig;
    std::swap(c[size_t(n)], c[size_t(n - 1)]);
    SetDirtyData(true);
    SpalteZeigen(n - 1);
}

void TfmErwGliederungExportD::nbNaechsterClick()
{
    SpalteSpeichern();
    const int n = fAlterTab;
    if (n >= SpaltenAnzahl - 1)
        return;
    // The right neighbour may not exist yet, since the columns are created only when needed.
    // Without this step the swap would reach past the end of the vector.
    spalteLeeren(n + 1);
    std::vector<TErwGliederungExportColumnConfigItem>& c = ExportMgr().ColumnConfig;
    std::swap(c[size_t(n)], c[size_t(n + 1)]);
    SetDirtyData(true);
    SpalteZeigen(n + 1);
}

void TfmErwGliederungExportD::Validate()
{
    TFormCustomMerkmalDetail::Validate();
    dsDataSource->Restore();
    TErwGliederungExport* r = Rec();
    // Code and standard flag together must be unique, so an own definition may have the same code
    // as a standard one. Finding the record itself, recognised by its id, is no conflict;
    // otherwise an existing definition could not be stored again.
    if (auto vorhanden = definitionZuCode(r->fStandard, r->fCode); vorhanden && vorhanden->fID != r->fID) {
        SetActiveControl(edCode);
        throw EValidationViolation(QStringLiteral("%1 existiert bereits.").arg(vorhanden->IdText()));
    }
}

void TfmErwGliederungExportD::Save()
{
    // The column on show exists only in the fields until now. Without this step its last edits
    // would be missing from the stored columns.
    SpalteSpeichern();
    TFormCustomMerkmalDetail::Save();
    // The columns live in the segments of the stored record, in the same transaction.
    ExportMgr().SaveToRecord(*Rec());
}

// Builds a file name from the description by replacing characters that Windows does not allow in
// names. GuV/Bilanz: "A" becomes GuV,Bilanz; 'A'.zge, for example.
QString TfmErwGliederungExportD::DateiVorschlag(const QString& bezeichnung)
{
    QString s = bezeichnung.trimmed() + QStringLiteral(".zge");
    // Both strings are read with the same index, so they must keep the same length and order when
    // a character is added.
    const char16_t* von = u"<>:\"/\\|";
    const char16_t* nach = u"[];',,,";
    for (int i = 0; von[i]; ++i)
        s.replace(QChar(von[i]), QChar(nach[i]));
    return s;
}

// Exports the definition only after CheckSaved has agreed, as the head data in the file comes from
// the record.
void TfmErwGliederungExportD::nbExportClick()
{
    if (!CheckSaved())
        return;
    TFileDialogRequest req;
    req.save = true;
    req.title = QStringLiteral("Export Konfiguration exportieren");
    req.filter = QString::fromLatin1(kFilter);
    req.initialDir = ProgExportOrdner;
    req.fileName = DateiVorschlag(Rec()->LBezeichnung());
    if (!UiServices().FileDialog(req) || req.fileName.isEmpty())
        return;
    QString datei = req.fileName;
    // The ending is added only when the name has none: Bilanz becomes Bilanz.zge, while Bilanz.txt
    // stays as typed.
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".zge");
    // Flag, code and description are held by the record, not by the columns. They are copied into
    // the manager because the import reads them back from there.
    TErwGliederungExportMgr& m = ExportMgr();
    m.Standard = Rec()->fStandard;
    m.Code = Rec()->fCode;
    m.Bezeichnung = Rec()->LBezeichnung().trimmed();
    const QByteArray daten = m.SaveToStream();
    // QSaveFile writes to a temporary file and replaces the target only in commit. A failed or
    // short write therefore leaves an existing file as it was and ends in the exception.
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size() || !f.commit())
        throw EFCreateError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
    // The index is limited to the columns the manager holds now: with tab 5 shown and 3 columns
    // left, tab 2 appears. With no columns the value is -1, which SpalteZeigen raises to 0.
    SpalteZeigen(std::min(fAlterTab, int(m.ColumnConfig.size()) - 1));
}

// Replaces the contents of the record being edited with those of a file. Nothing is stored yet;
// the user still has to save, and the checks of Validate then apply to the imported code.
void TfmErwGliederungExportD::nbImportClick()
{
    dsDataSource->Restore();
    SpalteSpeichern();
    TFileDialogRequest req;
    req.title = QStringLiteral("Export Konfiguration importieren");
    req.filter = QString::fromLatin1(kFilter);
    req.initialDir = ProgExportOrdner;
    req.fileName = DateiVorschlag(Rec()->LBezeichnung());
    if (!UiServices().FileDialog(req) || req.fileName.isEmpty())
        return;
    QFile f(req.fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(req.fileName, f.errorString()));
    TErwGliederungExportMgr& m = ExportMgr();
    m.LoadFromStream(f.readAll());
    // Only an internal administrator brings in standard definitions; for everybody else the
    // file becomes a definition of his own.
    Rec()->fStandard = m.Standard && InternerAdmin;
    Rec()->fCode = m.Code;
    Rec()->SBezeichnung(m.Bezeichnung);
    // Set before Refresh, because the refresh runs nachAnzeige, which would otherwise load the
    // stored columns over the imported ones. The guard resets it on exceptions too, so that a
    // later refresh loads from the record again.
    fImport = true;
    const auto zurueck = qScopeGuard([this] { fImport = false; });
    dsDataSource->Refresh();
    SetDirtyData(true);
}

// ---------------------------------------------------------------- the definition list

TfmErwGliederungExportB::TfmErwGliederungExportB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmErwGliederungExportB"));
    setWindowTitle(QStringLiteral("Erweiterte Gliederungen Exportkonfigurationen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TErwGliederungExport::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 60, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 300, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Standard"), 70, taLeftJustify, QStringLiteral("Standard"), dsDataSource);
    lvData->Loaded();
    nbStdAktualisieren = knopf(pnButtons, "nbStdAktualisieren", QStringLiteral("Std. aktualisieren"));
    if (pnButtons->layout())
        pnButtons->layout()->addWidget(nbStdAktualisieren);
    ConnectGuarded(nbStdAktualisieren, &QPushButton::clicked, [this] { nbStdAktualisierenClick(); });
    resize(480, 360);
}

// The checks of the base class come first. A standard definition can be deleted only with
// InternerAdmin, matching the rule for changing it in aenderbar.
void TfmErwGliederungExportB::ValidateDelete(TRecord* record)
{
    TFormCustomBrowse::ValidateDelete(record);
    auto* r = dynamic_cast<TBaseErwGliederungExport*>(record);
    if (r && r->fStandard && !InternerAdmin)
        throw EValidationViolation(QStringLiteral("Standard-Exporte können nicht gelöscht werde!"));
}

void TfmErwGliederungExportB::nbStdAktualisierenClick()
{
    ErwGliederungExportFenster::StandardExporteImportieren();
    // The import works on the stored definitions, not on the list, so the list has to be read
    // again to show them.
    RefreshData();
}

// ---------------------------------------------------------------- the export dialog

QPointer<TfmErwGliederungWordExport>& TfmErwGliederungWordExport::Aktuell()
{
    static QPointer<TfmErwGliederungWordExport> offen;
    return offen;
}

// Creates the window only when none is open; otherwise the existing one is brought to the front
// with its entries, and the owner passed is not used.
TfmErwGliederungWordExport* TfmErwGliederungWordExport::Oeffnen(QWidget* owner)
{
    TfmErwGliederungWordExport* f = Aktuell();
    if (!f) {
        f = TFormBase::CreateForm<TfmErwGliederungWordExport>(owner);
        Aktuell() = f;
    }
    f->Show();
    f->raise();
    f->activateWindow();
    return f;
}

TfmErwGliederungWordExport::TfmErwGliederungWordExport(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmErwGliederungWordExport"));
    SetCaption(QStringLiteral("Gliederung Export"));
    auto* vl = new QVBoxLayout(this);

    auto* arten = new QGroupBox(this);
    auto* al = new QHBoxLayout(arten);
    const auto radio = [&](const char* name, const QString& text) {
        auto* r = new QRadioButton(text, arten);
        r->setObjectName(QString::fromLatin1(name));
        al->addWidget(r);
        // A change of the choice sends toggled twice, once for the button switched off and once
        // for the one switched on; only the latter starts the search. fGezeigt holds it back
        // during construction, where rbGuV is checked before edGliederung exists.
        connect(r, &QRadioButton::toggled, this, [this](bool an) {
            if (an && fGezeigt)
                TApplication::Instance().Guard(this, [this] { GliederungSuchen(); });
        });
        return r;
    };
    rbGuV = radio("rbGuV", QStringLiteral("G.u.V."));
    rbBilanz = radio("rbBilanz", QStringLiteral("Bilanz"));
    rbKoart = radio("rbKoart", QStringLiteral("Kostenart"));
    rbKennzahlen = radio("rbKennzahlen", QStringLiteral("Kennzahlen"));
    rbGuV->setChecked(true);
    vl->addWidget(arten);

    auto* g = new QGridLayout;
    vl->addLayout(g);
    // The next free grid row, counted up by both lambdas below, so the order of their calls is the
    // order on screen.
    int r = 0;
    // Adds one search row with label, edit and "..." button. The label for the description is
    // optional; the fiscal year passes nullptr because its edit already shows the whole text.
    const auto suchfeld = [&](const QString& text, QLineEdit*& e, const char* name, QPushButton*& b, const char* bname, QLabel** lb,
                              const char* lname) {
        e = zeile(this, name);
        auto* l = new QLabel(text, this);
        l->setBuddy(e);
        g->addWidget(l, r, 0);
        g->addWidget(e, r, 1);
        b = knopf(this, bname, QStringLiteral("..."));
        // Without focus the button leaves the cursor in the edit, so the click does not trigger
        // editingFinished and a search for half-typed text before the list opens.
        b->setFocusPolicy(Qt::NoFocus);
        g->addWidget(b, r, 2);
        if (lb) {
            *lb = new QLabel(this);
            (*lb)->setObjectName(QString::fromLatin1(lname));
            g->addWidget(*lb, r, 3);
        }
        ++r;
    };
    suchfeld(QStringLiteral("Gliederung:"), edGliederung, "edGliederung", nbGliederung, "nbGliederung", &lbGliederung, "lbGliederung");
    suchfeld(QStringLiteral("Konfiguration:"), edFormular, "edFormular", nbFormular, "nbFormular", &lbFormular, "lbFormular");
    suchfeld(QStringLiteral("Buchungsjahr:"), edBuchungsjahr, "edBuchungsjahr", nbBuchungsjahr, "nbBuchungsjahr", nullptr, nullptr);
    // The year is chosen in its list; typing into it would change nothing.
    edBuchungsjahr->setReadOnly(true);
    connect(edGliederung, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { GliederungSuchen(); }); });
    connect(edFormular, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { FormularSuchen(); }); });
    ConnectGuarded(nbGliederung, &QPushButton::clicked, [this] { nbGliederungClick(); });
    ConnectGuarded(nbFormular, &QPushButton::clicked, [this] { nbFormularClick(); });
    ConnectGuarded(nbBuchungsjahr, &QPushButton::clicked, [this] { nbBuchungsjahrClick(); });
    const auto datum = [&](const QString& text, TDateEdit*& e, const char* name) {
        e = new TDateEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetEmptyDate(true);
        auto* l = new QLabel(text, this);
        l->setBuddy(e);
        g->addWidget(l, r, 0);
        g->addWidget(e, r++, 1);
    };
    datum(QStringLiteral("Von Datum:"), edVonDatum, "edVonDatum");
    datum(QStringLiteral("Bis Datum:"), edBisDatum, "edBisDatum");

    cbOhneUeberschriften = haken(this, "cbOhneUeberschriften", QStringLiteral("Keine Überschriften"));
    cbOhneSummentexte = haken(this, "cbOhneSummentexte", QStringLiteral("Keine Summentexte"));
    cbOhneDetails = haken(this, "cbOhneDetails", QStringLiteral("\"Keine\" Details"));
    for (QCheckBox* c : {cbOhneUeberschriften, cbOhneSummentexte, cbOhneDetails})
        vl->addWidget(c);

    pcArt = new QTabWidget(this);
    pcArt->setObjectName(QStringLiteral("pcArt"));
    // Adds a page with a file name row and returns its layout, so that the caller can append what
    // only that page needs.
    const auto dateiSeite = [&](const QString& titel, QLineEdit*& e, const char* name, QPushButton*& b, const char* bname) {
        auto* s = new QWidget(pcArt);
        auto* sl = new QVBoxLayout(s);
        auto* h = new QHBoxLayout;
        e = zeile(s, name);
        auto* l = new QLabel(QStringLiteral("Dateiname:"), s);
        l->setBuddy(e);
        b = knopf(s, bname, QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(l);
        h->addWidget(e, 1);
        h->addWidget(b);
        sl->addLayout(h);
        pcArt->addTab(s, titel);
        return sl;
    };
    dateiSeite(QStringLiteral(".TXT (Export)"), edTextFileName, "edTextFileName", nbTextFileName, "nbTextFileName")->addStretch(1);
    // Has to be the second page: widget(1) below, the test in nbExportClick and the stored page
    // index all take 1 as Word.
    QVBoxLayout* word = dateiSeite(QStringLiteral(".DOC (Word)"), edWordFileName, "edWordFileName", nbWordFileName, "nbWordFileName");
    QWidget* ws = pcArt->widget(1);
    cbWordQuer = haken(ws, "cbWordQuer", QStringLiteral("Querformat"));
    cbUseDot = haken(ws, "cbUseDot", QStringLiteral(".DOT Datei verwenden"));
    cbKillDot = haken(ws, "cbKillDot", QStringLiteral(".DOT Datei überschreiben"));
    cbUeberschriftImKopf = haken(ws, "cbUeberschriftImKopf", QStringLiteral("Tabellenüberschrift im Kopf"));
    cbUnterstreichen = haken(ws, "cbUnterstreichen", QStringLiteral("Doppelt unterstreichen"));
    cbDoppelseitig = haken(ws, "cbDoppelseitig", QStringLiteral("Doppelseitig"));
    cbIndent = haken(ws, "cbIndent", QStringLiteral("Einrücken"));
    for (QCheckBox* c : {cbWordQuer, cbUseDot, cbKillDot, cbUeberschriftImKopf, cbUnterstreichen, cbDoppelseitig, cbIndent})
        word->addWidget(c);
    cbKillDot->setEnabled(false);
    // The signal also comes when the profile sets cbUseDot, so the state of cbKillDot fits after
    // loading too.
    connect(cbUseDot, &QCheckBox::toggled, cbKillDot, &QCheckBox::setEnabled);
    ConnectGuarded(nbTextFileName, &QPushButton::clicked, [this] { DateinameWaehlen(false); });
    ConnectGuarded(nbWordFileName, &QPushButton::clicked, [this] { DateinameWaehlen(true); });
    vl->addWidget(pcArt);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbExport = knopf(this, "nbExport", QStringLiteral("Export"));
    nbSchliessen = knopf(this, "nbSchliessen", QStringLiteral("Schließen"));
    knoepfe->addWidget(nbExport);
    knoepfe->addWidget(nbSchliessen);
    vl->addLayout(knoepfe);
    ConnectGuarded(nbExport, &QPushButton::clicked, [this] { nbExportClick(); });
    connect(nbSchliessen, &QPushButton::clicked, this, &QWidget::close);

    auto* pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pmExport"));
    QAction* miExport = pm->addAction(QStringLiteral("&Export"));
    miExport->setObjectName(QStringLiteral("miExport"));
    QAction* miSchliessen = pm->addAction(QStringLiteral("&Schließen"));
    miSchliessen->setObjectName(QStringLiteral("miSchliessen"));
    ConnectGuarded(miExport, &QAction::triggered, [this] { nbExportClick(); });
    connect(miSchliessen, &QAction::triggered, this, &QWidget::close);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this, pm](const QPoint& p) { pm->popup(mapToGlobal(p)); });

    // The values the user left in the window come back next time.
    fProfil = std::make_unique<TPropCollector>(QStringLiteral("ErwGliederungWordExport"), true);
    for (QRadioButton* rb : {rbGuV, rbBilanz, rbKoart, rbKennzahlen})
        fProfil->Add(rb->objectName(), [rb] { return rb->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); },
                     [rb](const QString& v) {
                         // Only "1" is applied. The buttons exclude each other, so checking one
                         // clears the rest, and a stored "0" needs no action.
                         if (v == u'1')
                             rb->setChecked(true);
                     });
    for (QLineEdit* e : {edGliederung, edFormular, edTextFileName, edWordFileName})
        fProfil->Add(e->objectName(), [e] { return e->text(); }, [e](const QString& v) { e->setText(v); });
    for (QCheckBox* c : {cbOhneUeberschriften, cbOhneSummentexte, cbOhneDetails, cbWordQuer, cbUseDot, cbKillDot, cbUeberschriftImKopf,
                         cbUnterstreichen, cbDoppelseitig, cbIndent})
        fProfil->Add(c->objectName(), [c] { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); },
                     [c](const QString& v) { c->setChecked(v == u'1'); });
    // The stored index is limited to the two pages: 5 gives the Word page, and text that is no
    // number counts as 0.
    fProfil->Add(QStringLiteral("pcArt"), [this] { return QString::number(pcArt->currentIndex()); },
                 [this](const QString& v) { pcArt->setCurrentIndex(std::clamp(v.toInt(), 0, 1)); });
    resize(560, 520);
}

// The comparison matters because FormClose has already released the entry; by now Aktuell() may
// hold a newer window, which must stay registered.
TfmErwGliederungWordExport::~TfmErwGliederungWordExport()
{
    if (Aktuell() == this)
        Aktuell() = nullptr;
}

// The structure type of the checked radio button; P&L is the fallback when none of the other three
// is checked.
int TfmErwGliederungWordExport::art() const
{
    if (rbBilanz->isChecked())
        return gkBilanz;
    if (rbKoart->isChecked())
        return gkKoart;
    if (rbKennzahlen->isChecked())
        return gkKennzahlen;
    return gkGuV;
}

// The preparation runs once, on the first show; raising the window again keeps what the user has
// entered. The order is defaults, then the stored profile over them, then the searches, which
// check the resulting codes and fill in the descriptions.
void TfmErwGliederungWordExport::FormShow()
{
    TFormBase::FormShow();
    if (fGezeigt)
        return;
    fGezeigt = true;
    JahrSetzen(0);
    edFormular->setText(QStringLiteral("1"));
    {
        // The first P&L structure from root code 1 on.
        TBaseGliederschluessel k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyCode(gkGuV, 1, true);
        k.GetPB()->Get(9);
        // The record found may belong to another type or not be a root; then the field stays empty
        // unless the profile fills it.
        if (k.GetPB()->status() == 0 && k.LArt_Nr() == gkGuV && k.fIstRoot) {
            rbGuV->setChecked(true);
            edGliederung->setText(QString::number(k.fRootCode));
        }
    }
    edWordFileName->setText(ProgExportOrdner + QStringLiteral("VtlGlExp.docx"));
    edTextFileName->setText(ProgExportOrdner + QStringLiteral("VtlGlExp.txt"));
    fProfil->Load();
    GliederungSuchen();
    FormularSuchen();
}

void TfmErwGliederungWordExport::FormClose(TCloseAction& action)
{
    TFormBase::FormClose(action);
    TApplication::Instance().Guard(this, [this] { fProfil->Save(); });
    // Released here and not only in the destructor, so that an Oeffnen between closing and
    // destruction creates a new window instead of raising the closing one.
    if (Aktuell() == this)
        Aktuell() = nullptr;
    action = caFree;
}

// Turns the typed code into fGliederungID for the chosen type and returns it, or 0. A text that is
// no number, or a code without a root structure of that type, clears the edit and the description.
// On success the edit gets the code of the record, so 007 becomes 7.
int32_t TfmErwGliederungWordExport::GliederungSuchen()
{
    // Reset first, so that no failed search leaves the id of an earlier structure behind for the
    // export.
    fGliederungID = 0;
    const QString t = edGliederung->text().trimmed();
    bool zahl = false;
    const int code = t.toInt(&zahl);
    if (zahl) {
        TBaseGliederschluessel k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyCode(TGliederkopfart(art()), code, true);
        k.GetPB()->Get(5);
        if (k.GetPB()->status() == 0 && k.LArt_Nr() == art() && k.fIstRoot) {
            fGliederungID = k.fID;
            edGliederung->setText(QString::number(k.fRootCode));
            lbGliederung->setText(k.LBezeichnung().trimmed());
            return fGliederungID;
        }
    }
    edGliederung->clear();
    lbGliederung->clear();
    return 0;
}

// Turns the typed code into fFormularID and returns it, or 0 with the fields cleared. The code
// alone is not unique, as a standard and an own definition may share it.
int32_t TfmErwGliederungWordExport::FormularSuchen()
{
    const QString t = edFormular->text().trimmed();
    bool zahl = false;
    const int code = t.toInt(&zahl);
    std::unique_ptr<TErwGliederungExport> r;
    if (zahl) {
        // The definition already chosen is kept while its code still matches the text. With an own
        // and a standard definition 5, picking the standard one in the list thus stays in force.
        // If 6 is typed afterwards, the id no longer matches and the own definition is tried
        // before the standard one.
        if (auto gewaehlt = definitionZuID(fFormularID); gewaehlt && gewaehlt->fCode == code)
            r = std::move(gewaehlt);
        else if (!(r = definitionZuCode(false, code)))
            r = definitionZuCode(true, code);
    }
    if (!r) {
        fFormularID = 0;
        edFormular->clear();
        lbFormular->clear();
        return 0;
    }
    fFormularID = r->fID;
    edFormular->setText(QString::number(r->fCode));
    lbFormular->setText(r->LBezeichnung().trimmed());
    return fFormularID;
}

// Takes the given fiscal year, or the current one for 0, and presets both dates with its limits.
// If there is no such year, the year is cleared while the dates keep their values. The export uses
// the dates, not the year, so the user can narrow the period afterwards.
void TfmErwGliederungWordExport::JahrSetzen(int32_t buchungsjahrID)
{
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    bj.SetKeyID(buchungsjahrID != 0 ? buchungsjahrID : (AktBuchungsJahr ? AktBuchungsJahr->fID : 0));
    bj.GetPB()->Curr();
    if (bj.GetPB()->status() != 0 || bj.fID == 0) {
        fBuchungsjahrID = 0;
        edBuchungsjahr->clear();
        return;
    }
    fBuchungsjahrID = bj.fID;
    edBuchungsjahr->setText(bj.LBuchungsjahrVonBis());
    edVonDatum->SetAsDateTime(bj.LVon_Datum());
    edBisDatum->SetAsDateTime(bj.LBis_Datum());
}

// Opens the list that belongs to the chosen type, so that the code picked is one GliederungSuchen
// can find under the same type.
void TfmErwGliederungWordExport::nbGliederungClick()
{
    std::unique_ptr<TRecord> rec;
    switch (art()) {
    case gkBilanz:
        rec = ausListe<TfmBilanzKopfB>(edGliederung);
        break;
    case gkKoart:
        rec = ausListe<TfmKoartKopfB>(edGliederung);
        break;
    case gkKennzahlen:
        rec = ausListe<TfmKennzahlenKopfB>(edGliederung);
        break;
    default:
        rec = ausListe<TfmGuVKopfB>(edGliederung);
        break;
    }
    // After a cancel rec is null, the cast gives null as well and the edit keeps its text; the
    // search then merely checks that text again.
    if (auto* k = dynamic_cast<TBaseGliederschluessel*>(rec.get()))
        edGliederung->setText(QString::number(k->fRootCode));
    GliederungSuchen();
}

void TfmErwGliederungWordExport::nbFormularClick()
{
    std::unique_ptr<TRecord> rec = ausListe<TfmErwGliederungExportB>(edFormular);
    if (auto* r = dynamic_cast<TBaseErwGliederungExport*>(rec.get())) {
        // The id has to be set before the search, since FormularSuchen uses it to tell a standard
        // definition from an own one with the same code.
        fFormularID = r->fID;
        edFormular->setText(QString::number(r->fCode));
    }
    FormularSuchen();
}

void TfmErwGliederungWordExport::nbBuchungsjahrClick()
{
    int32_t id = 0;
    if (std::unique_ptr<TRecord> rec = ausListe<TfmBuchungsjahrB>(edBuchungsjahr))
        if (auto* bj = dynamic_cast<TBaseBuchungsjahr*>(rec.get()))
            id = bj->fID;
    // Without a selection the id is still 0, which JahrSetzen takes as the current fiscal year.
    JahrSetzen(id);
}

// Lets the user pick the target for one of the two pages; the edit changes only when the dialog is
// confirmed with a name. It starts in the folder of the present entry, or in the export folder
// when the edit is empty.
void TfmErwGliederungWordExport::DateinameWaehlen(bool word)
{
    QLineEdit* e = word ? edWordFileName : edTextFileName;
    const QString endung = word ? QStringLiteral(".docx") : QStringLiteral(".txt");
    TFileDialogRequest req;
    req.save = true;
    req.filter = word ? QStringLiteral("Word-Dokument|*.docx") : QStringLiteral("Text-Datei|*.txt");
    const QString jetzt = e->text().trimmed();
    req.initialDir = jetzt.isEmpty() ? ProgExportOrdner : QFileInfo(jetzt).absolutePath();
    req.fileName = jetzt.isEmpty() ? QStringLiteral("*") + endung : QFileInfo(jetzt).fileName();
    if (!UiServices().FileDialog(req) || req.fileName.isEmpty())
        return;
    // A relative name is taken from the folder the dialog started in. Choosing just bericht for
    // Word gives that folder plus bericht.docx, the ending being added because the name has none.
    QString datei = QFileInfo(req.fileName).isAbsolute() ? req.fileName : QDir(req.initialDir).filePath(req.fileName);
    if (QFileInfo(datei).suffix().isEmpty())
        datei += endung;
    e->setText(datei);
}

// Runs the export with the current entries. Each missing entry ends it with an exception that
// names what to choose; true is returned only after the export has run through.
bool TfmErwGliederungWordExport::nbExportClick()
{
    // Both searches run again, so that the ids belong to the texts now in the edits. Each also
    // clears its field when the code is not found.
    if (FormularSuchen() == 0)
        throw Exception(QStringLiteral("Bitte Konfiguration auswählen!"));
    if (GliederungSuchen() == 0)
        throw Exception(QStringLiteral("Bitte Gliederung auswählen!"));
    const bool word = pcArt->currentIndex() == 1;
    // Read anew by its id, since the search keeps only the id and not the record.
    std::unique_ptr<TErwGliederungExport> r = definitionZuID(fFormularID);
    if (!r)
        throw Exception(QStringLiteral("Bitte Konfiguration auswählen!"));
    // A manager of its own for this run: the options set below apply to this export only and do
    // not reach the stored definition.
    TErwGliederungExportMgr m;
    m.LoadFromRecord(*r);
    m.OhneDetails = cbOhneDetails->isChecked();
    m.OhneSummentext = cbOhneSummentexte->isChecked();
    m.OhneUeberschriften = cbOhneUeberschriften->isChecked();
    m.Querformat = cbWordQuer->isChecked();
    m.DoppelseitigDrucken = cbDoppelseitig->isChecked();
    m.UseDotFile = cbUseDot->isChecked();
    m.RenewDotFile = cbKillDot->isChecked();
    m.UeberschriftenEinruecken = cbIndent->isChecked();
    m.UeberschriftImKopf = cbUeberschriftImKopf->isChecked();
    m.VonDatum = edVonDatum->GetAsDateTime();
    m.BisDatum = edBisDatum->GetAsDateTime();
    m.ErweitertesUnterstreichen = cbUnterstreichen->isChecked();
    m.SGliederschluessel(fGliederungID);
    m.ExportArt = word ? egeaWord : egeaText;
    m.ExportFileName = (word ? edWordFileName : edTextFileName)->text().trimmed();
    if (m.ExportFileName.isEmpty())
        throw Exception(QStringLiteral("Bitte Dateiname angeben!"));
    WaitStart();
    // Ends the wait state also when the export throws, otherwise it would remain after the error
    // message.
    const auto ende = qScopeGuard([] { WaitStop(); });
    m.StarteExportVonKonfig();
    return true;
}

// ---------------------------------------------------------------- the menu entries

namespace ErwGliederungExportFenster {

// Registers the commands of the two menu entries. The names are the keys, and Entfernen must use
// the same ones to take them out again.
void Installieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miStammdatenSachkontenGliederungsexport"), [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmErwGliederungExportB>(), main);
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miAuswertungenGuVBilanzGliederungsexport"),
                                   [](TfmMainFibu* main) { TfmErwGliederungWordExport::Oeffnen(main); });
}

// Counterpart of Installieren. An open export window is destroyed as well, and its destructor
// empties Aktuell().
void Entfernen()
{
    if (TfmErwGliederungWordExport* offen = TfmErwGliederungWordExport::Aktuell())
        delete offen;
    FMainFibuModulBefehle().remove(QStringLiteral("miStammdatenSachkontenGliederungsexport"));
    FMainFibuModulBefehle().remove(QStringLiteral("miAuswertungenGuVBilanzGliederungsexport"));
}

void StandardExporteImportieren()
{
    // filePath joins folder and name without a slash at the end, so it is appended here and the
    // import receives the path as a folder.
    TErwGliederungExportMgr::ImportiereStandardExporte(QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBStdZGE")) + u'/');
}

} // namespace ErwGliederungExportFenster
