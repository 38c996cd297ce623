/*
 * Builds the editor for import/export configurations: a list of tables, a form for the selected
 * table and one panel for each of its fields. The controls write straight into the configuration
 * objects as they change, so there is no apply step; fUpdating and TableDetailUpdating hold these
 * writes back while a form is being filled. Selecting a row runs from lvTablesChange to
 * ShowTableConfig, which fills dictionary, table and index boxes in that order and then builds the
 * panels. The edited configuration is the global one, registered on each list refresh so that the
 * test export and import use it. Panels keep plain pointers into it and have to go before it is
 * released.
 */
#include "app/exchange/config/FImpExporterConfig.h"

#include "app/exchange/config/Beziehungen.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpConfig.h"
#include "app/exchange/engine/ImpExpConfigured.h"
#include "app/exchange/engine/ImpExpReadWrite.h"
#include "app/exchange/engine/ImpExpValues.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccAttrib.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/CTypInfo.h"
#include "base/values/PseudoProp.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Item role holding a row's position in TableConfig. The list is sorted by name, so the row number
// in the widget says nothing about that position.
constexpr int rolleIndex = Qt::UserRole + 1;

// Returns the same pointer with its own type, so a control can be created, named and assigned in
// one expression.
template <class W>
W* Benannt(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Filling an empty combo box makes Qt select its first entry. Where another entry, or none, has to
// show, the caller sets it afterwards.
QComboBox* Auswahl(const char* name, QWidget* owner, const QStringList& items = {}, bool editierbar = false)
{
    auto* c = Benannt(new QComboBox(owner), name);
    c->addItems(items);
    c->setEditable(editierbar);
    return c;
}

// Sets a combo box to the text without running its handlers; an editable one takes any text.
void Setze(QComboBox* c, const QString& text)
{
    const QSignalBlocker b(c);
    // findText compares the whole text with its case: "update" does not find "Update". A fixed
    // list then shows no selection, while an editable box takes the text as typed.
    const int i = c->findText(text);
    if (i >= 0)
        c->setCurrentIndex(i);
    else if (c->isEditable())
        c->setEditText(text);
    else
        c->setCurrentIndex(-1);
}

// The order matters: handlers compare with entries 0, 1 and 2 by position, and the filling code
// selects index 1 for dlmUpdate, 2 for dlmSearch and 0 for the rest.
const QStringList kModi3 {QStringLiteral("Create"), QStringLiteral("Update"), QStringLiteral("Search")};

// The record class of the table a table configuration names; none when either is unknown.
const TRecordClassInfo* KlasseDer(const TImpExporterTableConfig* t)
{
    return t ? t->RecordClass() : nullptr;
}

// The published properties of a record class with their decoration flags.
struct TEigenschaft {
    const TPropInfo* prop;
    TPropDecoFlags flags;
};
std::vector<TEigenschaft> Eigenschaften(const TRecordClassInfo* cls, TTypeKinds arten)
{
    std::vector<TEigenschaft> r;
    // A null class gives an empty list, so the result of KlasseDer can be passed on unchecked.
    if (!cls)
        return r;
    std::vector<const TPropInfo*> list;
    TypInfoProxy::GetPropList(cls, arten, &list);
    // The flags come from BeziehungsFlags rather than from the decorations alone; otherwise an
    // undecorated property holding records would not count as a relation.
    for (const TPropInfo* p : list)
        r.push_back({p, BeziehungsFlags(cls, p)});
    return r;
}

// The kinds of property offered in a panel's lists. tkClass has to be among them, since the
// relations that fill the two relation boxes are class-typed.
constexpr TTypeKinds kListenArten = TypeKindSet({tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkClass, tkLString, tkLWString, tkUString, tkInt64});

} // namespace

// ---------------------------------------------------------------- field panel

TfmImpExporterConfigDetail::TfmImpExporterConfigDetail(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmImpExporterConfigDetail"));
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    pnDetail = Benannt(new QFrame(this), "pnDetail");
    static_cast<QFrame*>(pnDetail)->setFrameShape(QFrame::StyledPanel);
    aussen->addWidget(pnDetail);
    auto* layout = new QVBoxLayout(pnDetail);
    auto* kopf = new QHBoxLayout;
    SpeedButton1 = Benannt(new QToolButton(pnDetail), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("X"));
    SpeedButton1->setToolTip(QStringLiteral("Feld entfernen"));
    kopf->addWidget(SpeedButton1);
    // Puts a label and its control side by side in the header row; the buddy link ties the label
    // to the control for keyboard focus.
    const auto beschriftet = [&](QHBoxLayout* l, const QString& text, QWidget* w) {
        auto* lb = new QLabel(text, pnDetail);
        lb->setBuddy(w);
        l->addWidget(lb);
        l->addWidget(w);
    };
    edFieldname = Auswahl("edFieldname", pnDetail, {}, true);
    beschriftet(kopf, QStringLiteral("FeldName:"), edFieldname);
    // The position of an entry is the numeric value of TImpExpFieldTyp and also the page number in
    // nbAlle. "Tabelle" is entry 1: choosing it shows page 1 and stores TImpExpFieldTyp(1). A new
    // type has to be added in the enumeration, here, among the pages and in the heights of
    // edTypChange, at the same position in each.
    edTyp = Auswahl("edTyp", pnDetail,
                    {QStringLiteral("Datenfeld"), QStringLiteral("Tabelle"), QStringLiteral("Datei"), QStringLiteral("Statisch"), QStringLiteral("Sub-Daten")});
    beschriftet(kopf, QStringLiteral("FeldTyp:"), edTyp);
    cbIsInIndex = Benannt(new QCheckBox(QStringLiteral("Idx:"), pnDetail), "cbIsInIndex");
    cbSimple = Benannt(new QCheckBox(QStringLiteral("S:"), pnDetail), "cbSimple");
    kopf->addWidget(cbIsInIndex);
    kopf->addWidget(cbSimple);
    layout->addLayout(kopf);

    nbAlle = Benannt(new QStackedWidget(pnDetail), "nbAlle");
    layout->addWidget(nbAlle);
    // Appends a page and returns its form layout. The order of the calls sets the page numbers:
    // Daten 0, Tabelle 1, Extern 2, Static 3, SubDaten 4. Controls are created under pnDetail, but
    // adding them to the layout moves them to the page, so they show and hide with it.
    const auto seite = [&](const char* name) {
        auto* s = Benannt(new QWidget(nbAlle), name);
        nbAlle->addWidget(s);
        return new QFormLayout(s);
    };
    QFormLayout* daten = seite("Daten");
    edDefault = Benannt(new QLineEdit(pnDetail), "edDefault");
    daten->addRow(QStringLiteral("Default wenn Null:"), edDefault);
    cbValueClass = Auswahl("cbValueClass", pnDetail);
    daten->addRow(QStringLiteral("ValueClass:"), cbValueClass);
    QFormLayout* tabelle = seite("Tabelle");
    edTablePropName = Auswahl("edTablePropName", pnDetail, {}, true);
    tabelle->addRow(QStringLiteral("TablePropName"), edTablePropName);
    edImpexporter = Auswahl("edImpexporter", pnDetail, {}, true);
    tabelle->addRow(QStringLiteral("Imp-/Exporter:"), edImpexporter);
    lvOverrideable = Benannt(new QTreeWidget(pnDetail), "lvOverrideable");
    lvOverrideable->setHeaderLabels({QStringLiteral("IdxName"), QStringLiteral("Static"), QStringLiteral("Wert")});
    lvOverrideable->setRootIsDecorated(false);
    lvOverrideable->setMaximumHeight(70);
    // With this policy the widget's own actions form its context menu; adding an action to the
    // list is enough to make it appear there.
    lvOverrideable->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* aendern = new QAction(QStringLiteral("Ändern"), lvOverrideable);
    aendern->setObjectName(QStringLiteral("ndern1"));
    lvOverrideable->addAction(aendern);
    tabelle->addRow(lvOverrideable);
    cbTableExportExtended = Benannt(new QCheckBox(QStringLiteral("ExportExtended"), pnDetail), "cbTableExportExtended");
    tabelle->addRow(cbTableExportExtended);
    edTableDataMode = Auswahl("edTableDataMode", pnDetail, kModi3);
    tabelle->addRow(QStringLiteral("Import-Art:"), edTableDataMode);
    cbCreateIfSimple = Benannt(new QCheckBox(QStringLiteral("Create if Simple"), pnDetail), "cbCreateIfSimple");
    tabelle->addRow(cbCreateIfSimple);
    QFormLayout* extern_ = seite("Extern");
    edPath = Benannt(new QLineEdit(pnDetail), "edPath");
    extern_->addRow(QStringLiteral("Pfad:"), edPath);
    edExtension = Benannt(new QLineEdit(pnDetail), "edExtension");
    extern_->addRow(QStringLiteral("Erweiterung:"), edExtension);
    edFileName = Benannt(new QLineEdit(pnDetail), "edFileName");
    extern_->addRow(QStringLiteral("FileName:"), edFileName);
    QFormLayout* statisch = seite("Static");
    edStaticData = Benannt(new QLineEdit(pnDetail), "edStaticData");
    statisch->addRow(QStringLiteral("Daten:"), edStaticData);
    QFormLayout* sub = seite("SubDaten");
    edSubImpExporterName = Auswahl("edSubImpExporterName", pnDetail, {}, true);
    sub->addRow(QStringLiteral("Imp-/Exporter:"), edSubImpExporterName);
    edRevPropname = Auswahl("edRevPropname", pnDetail, {}, true);
    sub->addRow(QStringLiteral("Sub-Tabelle"), edRevPropname);
    // Only two modes exist for sub-data. The handler goes by position, so "Update" has to stay the
    // second entry.
    edSubDataMode = Auswahl("edSubDataMode", pnDetail, {QStringLiteral("Create"), QStringLiteral("Update")});
    sub->addRow(QStringLiteral("Import-Art:"), edSubDataMode);

    // Every control writes its value into the field configuration, unless the panel is filling.
    const auto schreibe = [this](auto f) {
        // The field configuration is looked up when the signal arrives, not when the handler is
        // made: it is assigned only after construction, and it is null again once the field has
        // been removed.
        return [this, f] {
            if (!fUpdating && fFieldConfig)
                f(*fFieldConfig);
        };
    };
    // Connected without schreibe, because the page has to follow the type even while the panel is
    // filling; edTypChange does its own check before it writes.
    ConnectGuarded(edTyp, &QComboBox::currentIndexChanged, [this] { edTypChange(); });
    ConnectGuarded(edFieldname, &QComboBox::editTextChanged, schreibe([this](TImpExporterFieldConfig& f) { f.Name = edFieldname->currentText(); }));
    ConnectGuarded(cbIsInIndex, &QCheckBox::toggled, schreibe([this](TImpExporterFieldConfig& f) { f.IndexField = cbIsInIndex->isChecked(); }));
    ConnectGuarded(cbSimple, &QCheckBox::toggled, schreibe([this](TImpExporterFieldConfig& f) { f.SimpleImpExpField = cbSimple->isChecked(); }));
    // edDefault and edStaticData both edit StaticData. The field's type decides which of them may
    // write: edDefault for ieftData, edStaticData for the other types. textEdited reports typing
    // only, so the setText calls in RefreshDetail do not come through here.
    ConnectGuarded(edDefault, &QLineEdit::textEdited, schreibe([this](TImpExporterFieldConfig& f) {
                       if (f.fTyp == ieftData)
                           f.StaticData = edDefault->text();
                   }));
    ConnectGuarded(edStaticData, &QLineEdit::textEdited, schreibe([this](TImpExporterFieldConfig& f) {
                       if (f.fTyp != ieftData)
                           f.StaticData = edStaticData->text();
                   }));
    ConnectGuarded(cbValueClass, &QComboBox::currentTextChanged, schreibe([this](TImpExporterFieldConfig& f) { f.ValueClassName = cbValueClass->currentText(); }));
    ConnectGuarded(edTablePropName, &QComboBox::editTextChanged, schreibe([this](TImpExporterFieldConfig& f) { f.TablePropName = edTablePropName->currentText(); }));
    // Shares ImpExporterName with edSubImpExporterName on the sub-data page. A new name that is
    // not empty also rebuilds the override list; while the box is empty, the list stays as it is.
    ConnectGuarded(edImpexporter, &QComboBox::editTextChanged, schreibe([this](TImpExporterFieldConfig& f) {
                       f.ImpExporterName = edImpexporter->currentText();
                       if (!f.ImpExporterName.isEmpty())
                           FillOverrideList();
                   }));
    ConnectGuarded(edSubImpExporterName, &QComboBox::editTextChanged,
                   schreibe([this](TImpExporterFieldConfig& f) { f.ImpExporterName = edSubImpExporterName->currentText(); }));
    ConnectGuarded(cbTableExportExtended, &QCheckBox::toggled, schreibe([this](TImpExporterFieldConfig& f) { f.ExportExtended = cbTableExportExtended->isChecked(); }));
    ConnectGuarded(cbCreateIfSimple, &QCheckBox::toggled, schreibe([this](TImpExporterFieldConfig& f) { f.CreateIfSimple = cbCreateIfSimple->isChecked(); }));
    // The mode is chosen by text. With no entry selected the text is empty, none of the branches
    // applies and ExportMode keeps its value.
    ConnectGuarded(edTableDataMode, &QComboBox::currentTextChanged, schreibe([this](TImpExporterFieldConfig& f) {
                       const QString t = edTableDataMode->currentText();
                       if (t == kModi3[0])
                           f.ExportMode = dlmCreate;
                       else if (t == kModi3[1])
                           f.ExportMode = dlmUpdate;
                       else if (t == kModi3[2])
                           f.ExportMode = dlmSearch;
                   }));
    ConnectGuarded(edSubDataMode, &QComboBox::currentIndexChanged,
                   schreibe([this](TImpExporterFieldConfig& f) { f.ExportMode = edSubDataMode->currentIndex() == 1 ? dlmSubUpdate : dlmSubCreate; }));
    ConnectGuarded(edPath, &QLineEdit::textEdited, schreibe([this](TImpExporterFieldConfig& f) { f.PathName = edPath->text(); }));
    ConnectGuarded(edExtension, &QLineEdit::textEdited, schreibe([this](TImpExporterFieldConfig& f) { f.Extension = edExtension->text(); }));
    ConnectGuarded(edFileName, &QLineEdit::textEdited, schreibe([this](TImpExporterFieldConfig& f) { f.FileName = edFileName->text(); }));
    ConnectGuarded(edRevPropname, &QComboBox::editTextChanged, schreibe([this](TImpExporterFieldConfig& f) { f.ReversePropName = edRevPropname->currentText(); }));
    ConnectGuarded(aendern, &QAction::triggered, [this] { ndern1Click(); });
    // The order protects the panel while its own click handler is running. fCanFreeMe tells
    // ClearDetails not to delete it when the window rebuilds the panels, and fFieldConfig is
    // cleared because the callback destroys the field it points to. deleteLater then releases the
    // panel once control is back in the event loop.
    ConnectGuarded(SpeedButton1, &QToolButton::clicked, [this] {
        fCanFreeMe = false;
        TImpExporterFieldConfig* f = fFieldConfig;
        fFieldConfig = nullptr;
        if (fOnKillMe)
            fOnKillMe(f);
        deleteLater();
    });
}

void TfmImpExporterConfigDetail::edTypChange()
{
    const int k = edTyp->currentIndex();
    // Without a selection the index is -1, which would read outside the table of heights.
    if (k < 0)
        return;
    nbAlle->setCurrentIndex(k);
    // One minimum height per page, in page order: entry 1, "Tabelle", gives 135. The table needs
    // as many values as edTyp has entries.
    static const int hoehen[] = {120, 135, 105, 105, 110};
    pnDetail->setMinimumHeight(hoehen[k]);
    // During RefreshDetail this method runs only to show the right page; the type must not be
    // written back then.
    if (!fUpdating && fFieldConfig)
        fFieldConfig->fTyp = TImpExpFieldTyp(k);
    // Lets the window fit the panel area to the new height.
    if (fOnDetailResize)
        fOnDetailResize(this);
}

void TfmImpExporterConfigDetail::RefreshDetail()
{
    if (!fFieldConfig)
        return;
    // Until the guard runs, the handlers made by schreibe do nothing, so half-filled controls
    // cannot overwrite the field. The guard also resets the flag when one of the calls below
    // throws.
    fUpdating = true;
    const auto ende = qScopeGuard([this] { fUpdating = false; });
    const TImpExporterFieldConfig& f = *fFieldConfig;
    // Has to come before the texts are set: clearing an editable combo box empties its text, and
    // the first item added becomes the current one. The Setze calls further down put the
    // configured names back.
    FillPropertyLists();
    // edTyp has no entry for a value beyond ieftSubTable; the box then keeps what it shows.
    if (f.fTyp <= ieftSubTable) {
        const QSignalBlocker b(edTyp);
        edTyp->setCurrentIndex(int(f.fTyp));
    }
    // Called directly because the blocked box sends no signal, and would send none anyway if the
    // index stayed the same.
    edTypChange();
    Setze(edFieldname, f.Name);
    cbIsInIndex->setChecked(f.IndexField);
    cbSimple->setChecked(f.SimpleImpExpField);
    edDefault->setText(f.StaticData);
    Setze(edTablePropName, f.TablePropName);
    const QStringList namen = GetImpExporterNamesByBaseClass(TConfiguratedMKImpexporter::StaticClass());
    // Both boxes show the same ImpExporterName, each on its own page, so both are refilled
    // whatever the field's type is.
    for (QComboBox* c : {edImpexporter, edSubImpExporterName}) {
        const QSignalBlocker b(c);
        c->clear();
        c->addItems(namen);
        Setze(c, f.ImpExporterName);
    }
    FillOverrideList();
    cbTableExportExtended->setChecked(f.ExportExtended);
    // Any mode other than update or search shows as "Create", a sub-data mode for instance. That
    // is display only: fUpdating keeps the field's ExportMode unchanged.
    edTableDataMode->setCurrentIndex(f.ExportMode == dlmUpdate ? 1 : f.ExportMode == dlmSearch ? 2 : 0);
    edPath->setText(f.PathName);
    edExtension->setText(f.Extension);
    edFileName->setText(f.FileName);
    edStaticData->setText(f.StaticData);
    Setze(edRevPropname, f.ReversePropName);
    edSubDataMode->setCurrentIndex(f.ExportMode == dlmSubUpdate ? 1 : 0);
    cbCreateIfSimple->setChecked(f.CreateIfSimple);
    FillValueClasses();
}

void TfmImpExporterConfigDetail::FillPropertyLists()
{
    // Signals are blocked because clearing an editable box reports an empty text, which would be
    // stored as the name outside a fill.
    for (QComboBox* c : {edFieldname, edTablePropName, edRevPropname}) {
        const QSignalBlocker b(c);
        c->clear();
    }
    // Shares out the properties of the table's record class. Plain values go to edFieldname, a
    // relation to one record to edTablePropName, and a relation to many records to edRevPropname.
    // A class-typed property without a relation is offered nowhere. With an unknown table the loop
    // has nothing to do and the three lists stay empty.
    for (const TEigenschaft& e : Eigenschaften(KlasseDer(fTableConfig), kListenArten)) {
        QComboBox* ziel = nullptr;
        if (e.prop->PropType->Kind != tkClass)
            ziel = edFieldname;
        else if (e.flags & PropDecoFlag(pdRelation))
            ziel = (e.flags & PropDecoFlag(pdMultiple)) ? edRevPropname : edTablePropName;
        if (ziel) {
            const QSignalBlocker b(ziel);
            ziel->addItem(e.prop->Name);
        }
    }
}

void TfmImpExporterConfigDetail::FillOverrideList()
{
    lvOverrideable->clear();
    if (!fFieldConfig)
        return;
    // ndern1Click reads its names from the same call, so the dialog offers the entries listed
    // here.
    for (const TIndexFieldData& e : fFieldConfig->CreateEmptyIndexList(true)) {
        auto* z = new QTreeWidgetItem(lvOverrideable);
        z->setText(0, e.DataName);
        z->setText(1, e.Static ? QStringLiteral("X") : QStringLiteral(" "));
        z->setText(2, e.Data);
    }
}

void TfmImpExporterConfigDetail::FillValueClasses()
{
    // Without the blocker, clear and addItems would report an empty text and then the first class
    // name as if the user had chosen them.
    const QSignalBlocker b(cbValueClass);
    cbValueClass->clear();
    cbValueClass->addItems(GetValueClassNames());
    // The box is not editable, so an unregistered class name shows as no selection. The name
    // itself stays in the field until another one is chosen.
    Setze(cbValueClass, fFieldConfig ? fFieldConfig->ValueClassName : QString());
}

void TfmImpExporterConfigDetail::ndern1Click()
{
    if (!fFieldConfig)
        return;
    // The dialog has this panel as its owner and can be destroyed with it while the modal loop
    // runs. The QPointer turns null in that case, and the guard's delete then does nothing.
    QPointer<TfmImpExpStaticDataEdit> d(TFormBase::CreateForm<TfmImpExpStaticDataEdit>(this));
    const auto frei = qScopeGuard([&d] { delete d.data(); });
    for (const TIndexFieldData& e : fFieldConfig->CreateEmptyIndexList(true))
        d->cbOverrideable->addItem(e.DataName);
    // The order of the tests counts: ShowModal runs first, then d is checked, and only then is a
    // control of the dialog read. As the panel owns the dialog, a dialog that is still there means
    // the panel is too, so its members can be used below. An empty name adds no override.
    if (d->ShowModal() != mrOk || !d || d->cbOverrideable->currentText().isEmpty())
        return;
    auto* o = new TImpExporterStaticDataOverride;
    o->Name = d->cbOverrideable->currentText();
    o->Data = d->edStaticData->currentText();
    fFieldConfig->AddStaticOverride(o);
    // Rebuilds the rows from the field configuration instead of patching the one that was edited.
    FillOverrideList();
}

// ---------------------------------------------------------------- static override dialog

TfmImpExpStaticDataEdit::TfmImpExpStaticDataEdit(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmImpExpStaticDataEdit"));
    setWindowTitle(QStringLiteral("Statische Daten"));
    auto* layout = new QFormLayout(this);
    // A fixed list that ndern1Click fills before showing the dialog; an override can only be given
    // for one of those names.
    cbOverrideable = Auswahl("cbOverrideable", this);
    layout->addRow(QStringLiteral("Feld:"), cbOverrideable);
    // Editable, since a static value may be any text and not just one of the identifiers that
    // FormShow offers.
    edStaticData = Auswahl("edStaticData", this, {}, true);
    layout->addRow(QStringLiteral("Daten:"), edStaticData);
    auto* knoepfe = new QHBoxLayout;
    nbOK = Benannt(new QPushButton(QStringLiteral("OK"), this), "nbOK");
    nbCancel = Benannt(new QPushButton(QStringLiteral("Abbrechen"), this), "nbCancel");
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbCancel);
    layout->addRow(knoepfe);
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
}

void TfmImpExpStaticDataEdit::FormShow()
{
    TFormBase::FormShow();
    // The identifiers of every enumeration the record layer knows, as values to choose.
    const QString vorher = edStaticData->currentText();
    // Clearing drops the typed text as well, and the first identifier added would become the
    // current text. That is why the text is saved before and set again after, even when it was
    // empty. Clearing first also keeps the identifiers from piling up when the form is shown
    // again.
    edStaticData->clear();
    GetEnumValues([this](const QString& ident) { edStaticData->addItem(ident); });
    edStaticData->setEditText(vorher);
}

// ---------------------------------------------------------------- editor window

TfmImpExporterConfig::TfmImpExporterConfig(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmImpExporterConfig"));
    setWindowTitle(QStringLiteral("Imp-/Exporter Configuration"));
    resize(980, 680);
    // The configuration being edited is the run's configuration while the editor lives.
    GibImpExpKonfigurationFrei();
    // Both globals have to point to the same object, as ConfigLoaded also arranges. No member of
    // the window owns it; it is released through GibImpExpKonfigurationFrei.
    glbImpExpKonfiguration = new TImpExporterConfig;
    glbImpExpConfigMain = glbImpExpKonfiguration;

    auto* haupt = new QHBoxLayout(this);
    auto* links = new QVBoxLayout;
    auto* leiste = new QHBoxLayout;
    SpeedButton2 = Benannt(new QToolButton(this), "SpeedButton2");
    SpeedButton2->setText(QStringLiteral("Laden"));
    SpeedButton1 = Benannt(new QToolButton(this), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("Speichern"));
    leiste->addWidget(SpeedButton2);
    leiste->addWidget(SpeedButton1);
    leiste->addStretch();
    links->addLayout(leiste);
    lvTables = Benannt(new QTreeWidget(this), "lvTables");
    lvTables->setHeaderLabels({QStringLiteral("Tabellen")});
    lvTables->setRootIsDecorated(false);
    lvTables->setSortingEnabled(true);
    lvTables->sortByColumn(0, Qt::AscendingOrder);
    lvTables->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* neu1 = new QAction(QStringLiteral("Neu"), lvTables);
    neu1->setObjectName(QStringLiteral("Neu1"));
    neu1->setShortcut(QKeySequence(Qt::Key_Insert));
    // Insert works here only while the list itself has the focus. The panel area has an action
    // with the same key, and Qt treats a key as ambiguous when the contexts of two actions
    // overlap.
    neu1->setShortcutContext(Qt::WidgetShortcut);
    lvTables->addAction(neu1);
    links->addWidget(lvTables);
    haupt->addLayout(links, 1);

    auto* rechts = new QVBoxLayout;
    auto* kopf = new QGridLayout;
    int zeile = 0;
    // Places a label and its control in two neighbouring columns of the current row. The second
    // pair of a row therefore passes 2 and takes columns 2 and 3. zeile is captured by reference,
    // so each ++zeile moves the calls after it one row down.
    const auto feld = [&](const QString& text, QWidget* w, int spalte = 0) {
        auto* l = new QLabel(text, this);
        l->setBuddy(w);
        kopf->addWidget(l, zeile, spalte);
        kopf->addWidget(w, zeile, spalte + 1);
    };
    edDataName = Benannt(new QLineEdit(this), "edDataName");
    feld(QStringLiteral("&Name:"), edDataName);
    edBaseClass = Auswahl("edBaseClass", this);
    feld(QStringLiteral("&Basisklasse"), edBaseClass, 2);
    ++zeile;
    edDict = Auswahl("edDict", this);
    feld(QStringLiteral("&Datenbank"), edDict);
    edTable = Auswahl("edTable", this);
    feld(QStringLiteral("&Tabelle"), edTable, 2);
    ++zeile;
    edIndex = Auswahl("edIndex", this);
    feld(QStringLiteral("&Index"), edIndex);
    // Shows the opposite of NoSearch: a ticked box means NoSearch is false. Both the handler and
    // ShowTableConfig negate the value.
    cbUseIndex = Benannt(new QCheckBox(QStringLiteral("doSeach"), this), "cbUseIndex");
    kopf->addWidget(cbUseIndex, zeile, 3);
    ++zeile;
    edInternal = Benannt(new QPlainTextEdit(this), "edInternal");
    edInternal->setMaximumHeight(48);
    feld(QStringLiteral("I:"), edInternal);
    edExternal = Benannt(new QPlainTextEdit(this), "edExternal");
    edExternal->setMaximumHeight(48);
    feld(QStringLiteral("E:"), edExternal, 2);
    ++zeile;
    edIdxMin = Benannt(new QSpinBox(this), "edIdxMin");
    edIdxMax = Benannt(new QSpinBox(this), "edIdxMax");
    // A spin box clamps what it is given. A configured 120 shows as 99, but stays 120 in the
    // configuration until the user changes the box, because filling does not write back.
    for (QSpinBox* s : {edIdxMin, edIdxMax})
        s->setRange(0, 99);
    feld(QStringLiteral("Min:"), edIdxMin);
    feld(QStringLiteral("Max:"), edIdxMax, 2);
    ++zeile;
    edTableDataMode = Auswahl("edTableDataMode", this, kModi3);
    feld(QStringLiteral("Import-Art:"), edTableDataMode);
    rechts->addLayout(kopf);

    auto* knoepfe = new QHBoxLayout;
    nbAddIdx = Benannt(new QPushButton(QStringLiteral("AddIdxFields"), this), "nbAddIdx");
    nbAddAll = Benannt(new QPushButton(QStringLiteral("AddAll"), this), "nbAddAll");
    nbExpTest = Benannt(new QPushButton(QStringLiteral("ExportTest"), this), "nbExpTest");
    Button1 = Benannt(new QPushButton(QStringLiteral("Import"), this), "Button1");
    Button2 = Benannt(new QPushButton(QStringLiteral("Button2"), this), "Button2");
    Button3 = Benannt(new QPushButton(QStringLiteral("Info to Clpbrd"), this), "Button3");
    for (QPushButton* b : {nbAddIdx, nbAddAll, nbExpTest, Button1, Button2, Button3})
        knoepfe->addWidget(b);
    rechts->addLayout(knoepfe);
    auto* test = new QHBoxLayout;
    edFileName = Benannt(new QLineEdit(this), "edFileName");
    edFileName->setText(QDir::homePath() + QStringLiteral("/testt/testExport.txt"));
    lbCount = Benannt(new QLabel(QStringLiteral("0"), this), "lbCount");
    test->addWidget(edFileName, 1);
    test->addWidget(lbCount);
    rechts->addLayout(test);

    sbDetails = Benannt(new QScrollArea(this), "sbDetails");
    sbDetails->setWidgetResizable(true);
    fDetailsInhalt = new QWidget(sbDetails);
    fDetailsLayout = new QVBoxLayout(fDetailsInhalt);
    // The stretch pushes the panels to the top and has to remain the last item of the layout;
    // AddFieldDetail inserts in front of it by counting from the end.
    fDetailsLayout->addStretch();
    sbDetails->setWidget(fDetailsInhalt);
    sbDetails->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* neu2 = new QAction(QStringLiteral("Neu"), sbDetails);
    neu2->setObjectName(QStringLiteral("Neu2"));
    // Insert in the panels' area adds a field, as Insert in the table list adds a table.
    neu2->setShortcut(QKeySequence(Qt::Key_Insert));
    neu2->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Lets the area take the focus by click or Tab, so that Insert also works while the table has
    // no field panels yet.
    sbDetails->setFocusPolicy(Qt::StrongFocus);
    sbDetails->addAction(neu2);
    rechts->addWidget(sbDetails, 1);
    haupt->addLayout(rechts, 3);

    // The counterpart of schreibe for the table's own values. CurrTableConfig is read at the time
    // of the signal, so one set of handlers serves whichever table is selected.
    const auto tabelle = [this](auto f) {
        return [this, f] {
            if (!TableDetailUpdating && CurrTableConfig)
                f(*CurrTableConfig);
        };
    };
    ConnectGuarded(lvTables, &QTreeWidget::itemSelectionChanged, [this] { lvTablesChange(); });
    ConnectGuarded(neu1, &QAction::triggered, [this] { Neu1Click(); });
    ConnectGuarded(neu2, &QAction::triggered, [this] { Neu2Click(); });
    ConnectGuarded(edDataName, &QLineEdit::textEdited, tabelle([this](TImpExporterTableConfig& t) { t.DataName = edDataName->text(); }));
    // Leaving the name lists and registers the table under its new name.
    ConnectGuarded(edDataName, &QLineEdit::editingFinished, [this] {
        // editingFinished also arrives when the focus leaves an unchanged box. Comparing the row's
        // text with DataName avoids rebuilding the list and all panels for nothing.
        if (CurrTableConfig && !TableDetailUpdating && lvTables->currentItem() && lvTables->currentItem()->text(0) != CurrTableConfig->DataName)
            RefreshTableList();
    });
    // These three handlers are connected without tabelle because they also fill the next box while
    // the form is loading. Each one checks TableDetailUpdating itself before it stores a value.
    ConnectGuarded(edDict, &QComboBox::currentTextChanged, [this] { edDictChange(); });
    ConnectGuarded(edTable, &QComboBox::currentTextChanged, [this] { edTableChange(); });
    ConnectGuarded(edIndex, &QComboBox::currentIndexChanged, [this] { edIndexChange(); });
    ConnectGuarded(edBaseClass, &QComboBox::currentTextChanged,
                   tabelle([this](TImpExporterTableConfig& t) { t.ImpExporterFriendlyClassName = edBaseClass->currentText(); }));
    ConnectGuarded(cbUseIndex, &QCheckBox::toggled, tabelle([this](TImpExporterTableConfig& t) { t.NoSearch = !cbUseIndex->isChecked(); }));
    ConnectGuarded(edInternal, &QPlainTextEdit::textChanged, tabelle([this](TImpExporterTableConfig& t) { t.InternalInfo = edInternal->toPlainText(); }));
    ConnectGuarded(edExternal, &QPlainTextEdit::textChanged, tabelle([this](TImpExporterTableConfig& t) { t.ExternalInfo = edExternal->toPlainText(); }));
    ConnectGuarded(edIdxMin, &QSpinBox::valueChanged, tabelle([this](TImpExporterTableConfig& t) { t.MinExactIndexSeg = edIdxMin->value(); }));
    ConnectGuarded(edIdxMax, &QSpinBox::valueChanged, tabelle([this](TImpExporterTableConfig& t) { t.MaxExactIndexSeg = edIdxMax->value(); }));
    ConnectGuarded(edTableDataMode, &QComboBox::currentTextChanged, tabelle([this](TImpExporterTableConfig& t) {
                       const QString m = edTableDataMode->currentText();
                       t.ExportMode = m == kModi3[1] ? dlmUpdate : m == kModi3[2] ? dlmSearch : dlmCreate;
                   }));
    ConnectGuarded(nbAddIdx, &QPushButton::clicked, [this] { nbAddIdxClick(); });
    ConnectGuarded(nbAddAll, &QPushButton::clicked, [this] { nbAddAllClick(); });
    ConnectGuarded(nbExpTest, &QPushButton::clicked, [this] { nbExpTestClick(); });
    ConnectGuarded(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    ConnectGuarded(Button3, &QPushButton::clicked, [this] { Button3Click(); });
    ConnectGuarded(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    ConnectGuarded(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    // With no table selected there is nothing to edit; lvTablesChange enables these boxes along
    // with a selection.
    for (QWidget* w : {static_cast<QWidget*>(edDataName), static_cast<QWidget*>(edTable), static_cast<QWidget*>(edDict)})
        w->setEnabled(false);
}

TfmImpExporterConfig::~TfmImpExporterConfig()
{
    // The panels point to fields of the configuration, and the list clearing unregisters its
    // tables, so both steps need the configuration to be still there.
    ClearDetails();
    ClearTableList();
    // The edited configuration ends with the editor; no run keeps it.
    GibImpExpKonfigurationFrei();
}

// Reads the global on each call, so a configuration exchanged by ConfigLoaded is used at once.
TImpExporterConfig* TfmImpExporterConfig::Konfiguration() const { return glbImpExpKonfiguration; }

void TfmImpExporterConfig::FormShow()
{
    TFormBase::FormShow();
    RefreshTableList();
    lvTables->setFocus();
}

void TfmImpExporterConfig::ClearTableList()
{
    // The tables are taken out of the registry before the rows go. RefreshTableList registers them
    // again with their current names; before a configuration is released, nothing of it should
    // stay registered.
    if (Konfiguration())
        Konfiguration()->UnregisterAll();
    lvTables->clear();
}

void TfmImpExporterConfig::RefreshTableList()
{
    // Keeps lvTablesChange from reacting to selection changes while rows are removed and added.
    // The guard resets the flag if the rebuild throws.
    ListViewUpdating = true;
    const auto ende = qScopeGuard([this] { ListViewUpdating = false; });
    ClearTableList();
    QTreeWidgetItem* merken = nullptr;
    TImpExporterConfig* c = Konfiguration();
    for (int i = 0; c && i < int(c->TableConfig.size()); ++i) {
        auto* z = new QTreeWidgetItem(lvTables);
        z->setText(0, c->TableConfig[size_t(i)]->DataName);
        z->setData(0, rolleIndex, i);
        // Finds the row to select again. A current table is matched by pointer, because names may
        // repeat. Without one, after loading a file for instance, the name still shown in
        // edDataName decides, so a table of the same name is selected in the new configuration.
        if (CurrTableConfig ? c->TableConfig[size_t(i)].get() == CurrTableConfig : z->text(0) == edDataName->text())
            merken = z;
    }
    // The test export and import use the state being edited.
    if (c)
        c->RegisterAll();
    lvTables->sortItems(0, Qt::AscendingOrder);
    // Reset here, ahead of the guard, because the selection made next has to reach lvTablesChange.
    ListViewUpdating = false;
    // Selecting the row makes the list report a new selection, which loads the table. With no row
    // to select, the direct call clears the current table and its panels instead.
    if (merken) {
        lvTables->setCurrentItem(merken);
        lvTables->scrollToItem(merken);
    } else
        lvTablesChange();
}

void TfmImpExporterConfig::lvTablesChange()
{
    if (ListViewUpdating)
        return;
    QTreeWidgetItem* z = lvTables->currentItem();
    TImpExporterConfig* c = Konfiguration();
    // The stored position is checked against the present number of tables before it is used as an
    // index.
    const bool gewaehlt = z && c && z->data(0, rolleIndex).toInt() < int(c->TableConfig.size());
    if (gewaehlt) {
        CurrTableConfig = c->TableConfig[size_t(z->data(0, rolleIndex).toInt())].get();
        ShowTableConfig();
    } else {
        // Cleared together with the panels, so the handlers made by tabelle have no table left to
        // write to.
        CurrTableConfig = nullptr;
        ClearDetails();
    }
    for (QWidget* w : {static_cast<QWidget*>(edDataName), static_cast<QWidget*>(edTable), static_cast<QWidget*>(edDict)})
        w->setEnabled(gewaehlt);
}

void TfmImpExporterConfig::ShowTableConfig()
{
    if (!CurrTableConfig)
        return;
    // Rebuilding many panels would flicker and take a moment. Override cursors form a stack, so
    // the one set here needs exactly one restore; the guard does that and turns painting on again
    // even after an exception.
    setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto ende = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        setUpdatesEnabled(true);
    });
    TImpExporterTableConfig& t = *CurrTableConfig;
    {
        // While this is set, the controls can be filled without writing into the table. The flag
        // ends with the inner block.
        TableDetailUpdating = true;
        const auto frei = qScopeGuard([this] { TableDetailUpdating = false; });
        edDataName->setText(t.DataName);
        {
            // The blocker keeps clear and addItems from looking like a choice; Setze then shows
            // the configured class, or nothing if its name is not in the list.
            const QSignalBlocker b(edBaseClass);
            edBaseClass->clear();
            edBaseClass->addItems(GetConfMKImpExporterNames());
            Setze(edBaseClass, t.ImpExporterFriendlyClassName);
        }
        {
            const QSignalBlocker b(edDict);
            edDict->clear();
            for (int i = 0; i < Dictionaries()->GetDictCount(); ++i)
                edDict->addItem(Dictionaries()->GetDictionary(i)->fName);
            Setze(edDict, t.DictionaryName);
        }
        // The signal of edDict was blocked, so the chain is started by hand: it fills the table
        // box, which in turn fills the index box.
        edDictChange();
        // The old panels have to go first, otherwise the new ones would be added below them. One
        // panel is then made per field, in the order of FieldConfig.
        ClearDetails();
        for (const auto& f : t.FieldConfig)
            AddFieldDetail(f.get());
        cbUseIndex->setChecked(!t.NoSearch);
        edInternal->setPlainText(t.InternalInfo);
        edExternal->setPlainText(t.ExternalInfo);
        edIdxMin->setValue(t.MinExactIndexSeg);
        edIdxMax->setValue(t.MaxExactIndexSeg);
        edTableDataMode->setCurrentIndex(t.ExportMode == dlmSearch ? 2 : t.ExportMode == dlmUpdate ? 1 : 0);
    }
}

void TfmImpExporterConfig::edDictChange()
{
    if (!CurrTableConfig)
        return;
    // Only a choice by the user is stored; while the form is filling, the box merely shows what
    // the table already says.
    if (!TableDetailUpdating)
        CurrTableConfig->DictionaryName = edDict->currentText();
    TDictionary* d = Dictionaries()->GetDictByName(edDict->currentText());
    if (edDict->currentText().isEmpty() || !d) {
        edTable->setEnabled(false);
        return;
    }
    {
        const QSignalBlocker b(edTable);
        edTable->clear();
        for (int i = 0; i < d->GetTableCount(); ++i)
            edTable->addItem(d->GetTableI(i)->fName);
        // Looks for the configured table in the chosen dictionary. If it is not there, the box
        // shows nothing. After a choice by the user, edTableChange then stores the empty name;
        // during filling, the configured name is kept.
        Setze(edTable, CurrTableConfig->TableName);
    }
    edTableChange();
    edTable->setEnabled(true);
}

void TfmImpExporterConfig::edTableChange()
{
    if (!CurrTableConfig)
        return;
    if (!TableDetailUpdating)
        CurrTableConfig->TableName = edTable->currentText();
    // Comes after the new name has been stored, since GetTable works from the configuration and
    // would otherwise give the previous table.
    TTable* t = CurrTableConfig->GetTable();
    if (edTable->currentText().isEmpty() || !t) {
        edIndex->setEnabled(false);
        return;
    }
    {
        const QSignalBlocker b(edIndex);
        edIndex->clear();
        for (int i = 0; i < t->GetIndexCount(); ++i) {
            TIndex* x = t->GetIndex(i);
            // The entry carries the index number fNo as its data, because its position in the box
            // need not be the same. An index without a name is listed under its friendly name.
            edIndex->addItem(x->fName.isEmpty() ? x->GetFriendlyName() : x->fName, int(x->fNo));
        }
        // An unknown index number gives -1 and so no selection. edIndexChange then finds an empty
        // text and leaves IndexNo as it was.
        edIndex->setCurrentIndex(edIndex->findData(CurrTableConfig->IndexNo));
    }
    edIndexChange();
    edIndex->setEnabled(true);
}

void TfmImpExporterConfig::edIndexChange()
{
    // Stores the number attached to the entry, not its position. The test for an empty text
    // matters because a box without a selection has no data, and toInt would turn that into 0.
    if (!TableDetailUpdating && CurrTableConfig && !edIndex->currentText().isEmpty())
        CurrTableConfig->IndexNo = edIndex->currentData().toInt();
}

void TfmImpExporterConfig::ClearDetails()
{
    // A panel whose fCanFreeMe is false is inside its own click handler; deleting it here would
    // pull the object away from running code. It leaves through deleteLater instead.
    for (TfmImpExporterConfigDetail* d : DetailControlList)
        if (d->fCanFreeMe)
            delete d;
    DetailControlList.clear();
}

void TfmImpExporterConfig::AddFieldDetail(TImpExporterFieldConfig* field)
{
    auto* d = TFormBase::CreateForm<TfmImpExporterConfigDetail>(fDetailsInhalt);
    DetailControlList.push_back(d);
    // Makes the form an embedded child instead of a window of its own. Qt hides a widget when its
    // window flags change, so show has to follow.
    d->setWindowFlags(Qt::Widget);
    // The callbacks and both configuration pointers have to be set before RefreshDetail. That
    // method returns at once without a field, takes its property lists from the table, and calls
    // fOnDetailResize by way of edTypChange.
    d->fOnDetailResize = [this](TfmImpExporterConfigDetail* x) { DetailResized(x); };
    d->fOnKillMe = [this](TImpExporterFieldConfig* f) { KillFieldDetail(f); };
    d->fTableConfig = CurrTableConfig;
    d->fFieldConfig = field;
    // Below the panels already there, above the closing spacer.
    fDetailsLayout->insertWidget(fDetailsLayout->count() - 1, d);
    d->show();
    d->RefreshDetail();
}

void TfmImpExporterConfig::DetailResized(TfmImpExporterConfigDetail* detail)
{
    Q_UNUSED(detail);
    fDetailsInhalt->adjustSize();
}

void TfmImpExporterConfig::KillFieldDetail(TImpExporterFieldConfig* field)
{
    if (!CurrTableConfig || !field)
        return;
    auto& felder = CurrTableConfig->FieldConfig;
    for (auto it = felder.begin(); it != felder.end(); ++it)
        if (it->get() == field) {
            // Erasing the entry destroys the field, which is why the panel gave up its pointer
            // beforehand. The iterator is invalid afterwards, so the loop has to end here.
            felder.erase(it);
            break;
        }
    // The panel that asked releases itself; the others are made anew.
    std::erase_if(DetailControlList, [](TfmImpExporterConfigDetail* d) { return !d->fCanFreeMe; });
    // ClearDetails, called from there, deletes the panels still listed. The one that asked has
    // just been taken off the list and no longer matters to the rebuild.
    ShowTableConfig();
}

void TfmImpExporterConfig::Neu1Click()
{
    auto* t = new TImpExporterTableConfig;
    t->DataName = QStringLiteral("NeueTabelle");
    t->ImpExporterFriendlyClassName = QStringLiteral("Base");
    Konfiguration()->AddTableConfig(t);
    // Set before the refresh, so that RefreshTableList selects the new table by pointer. The name
    // would not do: adding two tables in a row gives two rows called "NeueTabelle".
    CurrTableConfig = t;
    RefreshTableList();
}

void TfmImpExporterConfig::Neu2Click()
{
    if (!CurrTableConfig)
        return;
    auto* f = new TImpExporterFieldConfig;
    CurrTableConfig->AddFieldConfig(f);
    // One panel is added at the end; the existing ones stay as they are, so no full rebuild is
    // needed.
    AddFieldDetail(f);
    // The new field's name is typed next.
    TfmImpExporterConfigDetail* d = DetailControlList.back();
    // Lets the pending layout work run first. Without it the new panel has no final position yet,
    // and ensureWidgetVisible could scroll to the wrong place.
    QApplication::processEvents();
    sbDetails->ensureWidgetVisible(d);
    d->edFieldname->setFocus(Qt::OtherFocusReason);
}

void TfmImpExporterConfig::nbAddIdxClick()
{
    TTable* t = CurrTableConfig ? CurrTableConfig->GetTable() : nullptr;
    // The index is fetched by the number stored with the entry in edIndex. With no table or no
    // such index the method ends without a change.
    TIndex* x = t ? t->GetIndexByNo(edIndex->currentData().toInt()) : nullptr;
    if (!x)
        return;
    // Adds one data field per segment, in segment order, each marked as an index field. An index
    // over two columns gives two fields named after those columns.
    for (int i = 0; i < x->GetSegmentCount(); ++i) {
        auto* f = new TImpExporterFieldConfig;
        f->Name = x->GetSegment(i)->fField->fName;
        f->fTyp = ieftData;
        f->IndexField = true;
        CurrTableConfig->AddFieldConfig(f);
    }
    // The panels are rebuilt once, after all fields have been added.
    ShowTableConfig();
}

void TfmImpExporterConfig::AddPropertyField(const QString& name, const TClassInfo* cls, const TPropInfo* prop)
{
    Q_UNUSED(cls);
    // Skips names already configured, so a second "AddAll" adds nothing twice, and also key and
    // internal columns. "Kunde_ID", "Beleg_Nr", "_intern" and "ID" are left out, while "IDText" is
    // kept. The comparison is case-sensitive: "Kunde_id" would pass. CurrTableConfig is used
    // unchecked here; nbAddAllClick makes sure that it is set.
    if (CurrTableConfig->GetFieldInfoByName(name) || name.endsWith(QLatin1String("_ID")) || name.endsWith(QLatin1String("_Nr"))
        || name.startsWith(u'_') || name == QLatin1String("ID"))
        return;
    // A property that cannot be written would fail every line of an import; one holding records
    // without a relation of the table has no value a line could carry.
    if (!prop->SetProc || prop->PropType->Kind == tkClass)
        return;
    auto* f = new TImpExporterFieldConfig;
    f->Name = name;
    f->fTyp = ieftData;
    f->SimpleImpExpField = true;
    // The accessor of the property's kind of value.
    const TTypeKind k = prop->PropType->Kind;
    // A value class made for the type has priority: for a type TFoo the name TFooEx is looked up
    // among the registered ones. Only if it is missing does the kind decide: numbers, enumerations
    // and single characters get TValueExtendedEx, everything else TValueStringEx.
    const QString eigene = prop->PropType->Name + QStringLiteral("Ex");
    if (GetValueClassNames().contains(eigene))
        f->ValueClassName = eigene;
    else if (k == tkInteger || k == tkInt64 || k == tkFloat || k == tkEnumeration || k == tkChar)
        f->ValueClassName = QStringLiteral("TValueExtendedEx");
    else
        f->ValueClassName = QStringLiteral("TValueStringEx");
    CurrTableConfig->AddFieldConfig(f);
}

void TfmImpExporterConfig::AddRelationField(const QString& name, const TClassInfo* cls, const TPropInfo* prop)
{
    Q_UNUSED(cls);
    // An existing field of this name is left alone, together with any settings made by hand.
    if (CurrTableConfig->GetFieldInfoByName(name))
        return;
    auto* f = new TImpExporterFieldConfig;
    f->Name = name;
    f->TablePropName = name;
    f->fTyp = ieftTable;
    f->SimpleImpExpField = true;
    const TClassInfo* ziel = prop->PropType->ClassType;
    // The class has to be a record class before the cast to TRecordClassInfo is valid.
    if (ziel && ziel->InheritsFrom(TRecord::StaticClass())) {
        const auto* klasse = static_cast<const TRecordClassInfo*>(ziel);
        QStringList namen = GetRegisteredDataNames(klasse);
        // A relation holds records of its table's layout class; the table's configurations are
        // registered with the class the engine makes that table's records of.
        if (const TRecordClassInfo* engine = ImpExpTabellenKlasse(klasse->GetTable()); namen.isEmpty() && engine && engine != klasse)
            namen = GetRegisteredDataNames(engine);
        // Where several configurations are registered for the class, the first is proposed and
        // another can be picked in the panel. Where there is none, the name stays empty and the
        // field is added all the same.
        if (!namen.isEmpty())
            f->ImpExporterName = namen.first();
    }
    // An enumeration value is found within its enumeration: the field's enumeration identity.
    if (ziel && ziel->InheritsFrom(TDDEnum::StaticClass())) {
        TTable* t = CurrTableConfig->GetTable();
        TField* feld = t ? t->GetFieldByPropName(name) : nullptr;
        QString ident;
        // The override needs the table's field, its enumeration attribute and an identifier for
        // the number in fBase. If one of them is missing, the relation is added without an
        // override.
        if (feld && feld->GetEnumIDAttrib() && EnumIDToIdent(feld->GetEnumIDAttrib()->fBase, ident)) {
            auto* o = new TImpExporterStaticDataOverride;
            o->Name = QStringLiteral("base");
            o->Data = ident;
            f->AddStaticOverride(o);
        }
    }
    CurrTableConfig->AddFieldConfig(f);
}

void TfmImpExporterConfig::nbAddAllClick()
{
    const TRecordClassInfo* cls = KlasseDer(CurrTableConfig);
    if (!cls)
        return;
    const std::vector<TEigenschaft> alle = Eigenschaften(cls, tkProperties);
    // Two passes put the plain values ahead of the relations, whatever the order of the
    // properties. Relations to many records are passed over in both; such a field has to be added
    // by hand as sub-data.
    for (const TEigenschaft& e : alle)
        if (!(e.flags & PropDecoFlag(pdRelation)))
            AddPropertyField(e.prop->Name, cls, e.prop);
    for (const TEigenschaft& e : alle)
        if ((e.flags & PropDecoFlag(pdRelation)) && !(e.flags & PropDecoFlag(pdMultiple)))
            AddRelationField(e.prop->Name, cls, e.prop);
    ShowTableConfig();
}

void TfmImpExporterConfig::nbExpTestClick()
{
    const TRecordClassInfo* cls = KlasseDer(CurrTableConfig);
    // Also reached with no table selected; the message then shows an empty name.
    if (!cls)
        throw Exception(QStringLiteral("Die Tabelle \"%1\" ist nicht bekannt.").arg(CurrTableConfig ? CurrTableConfig->TableName : QString()));
    // Creates the target folder, including missing parents; an existing folder is no error.
    QDir().mkpath(QFileInfo(edFileName->text()).absolutePath());
    auto w = TImpExporterWriteToFile::CreateForOutput(edFileName->text(), true);
    // The export starts from a newly made record of the table's class, held here until the writing
    // is done.
    std::unique_ptr<TRecord> rec(cls->Create());
    rec->ReInit();
    w->WriteMany(CurrTableConfig->DataName, rec.get(), true);
}

void TfmImpExporterConfig::Button1Click()
{
    ImpZe = 0;
    lbCount->setText(QStringLiteral("0"));
    // Checked before the reader is created, so a refused import has not opened the file.
    if (TransactionCount() > 0)
        throw Exception(QStringLiteral("Ein Import kann nicht innerhalb einer offenen Transaktion starten."));
    auto r = TImpExporterReadFromFile::CreateForInput(edFileName->text());
    // Runs for each record reported as written. The import keeps the event loop busy, so repaint
    // draws the number at once; a normal update would show only when the import has ended.
    r->AfterWriteRecord = [this](const TImpExpObject&) {
        ++ImpZe;
        lbCount->setText(QString::number(ImpZe));
        lbCount->repaint();
    };
    r->StartReading();
}

void TfmImpExporterConfig::Button3Click()
{
    QString text;
    const QString crlf = QStringLiteral("\r\n");
    // Writes a block per table: an empty line, the data name, the table name, then one line per
    // field. A relation to the property Kunde reads "<- Kunde", sub-data from Posten "-> Posten",
    // and an index field ends in "*", as in "Nummer*" or "<- Kunde*".
    for (const auto& t : Konfiguration()->TableConfig) {
        text += crlf + t->DataName + crlf + t->TableName + crlf;
        for (const auto& f : t->FieldConfig) {
            QString z;
            if (f->fTyp == ieftTable)
                z = QStringLiteral("<- ") + f->TablePropName;
            else if (f->fTyp == ieftSubTable)
                z = QStringLiteral("-> ") + f->ReversePropName;
            else
                z = f->Name;
            if (f->IndexField)
                z += u'*';
            text += z + crlf;
        }
    }
    QGuiApplication::clipboard()->setText(text);
}

void TfmImpExporterConfig::SpeedButton1Click()
{
    TFileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Konfiguration speichern");
    r.filter = QStringLiteral("Imp-/Export Configuration|*.cfg|All Filtes|*.*");
    r.fileName = ImpExpKonfigEditor::Konfigurationsdatei();
    r.initialDir = QFileInfo(r.fileName).absolutePath();
    // The request is used in both directions: fileName holds the proposal before the call and the
    // chosen file after it.
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QString datei = r.fileName;
    // A name typed without an extension gets one: "Test" becomes "Test.txt", while "ImpExp.cfg"
    // stays as it is.
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".txt");
    ImpExpKonfigEditor::Speichern(*Konfiguration(), datei);
}

void TfmImpExporterConfig::SpeedButton2Click()
{
    TFileDialogRequest r;
    r.title = QStringLiteral("Konfiguration laden");
    r.filter = QStringLiteral("Imp-/Export Configuration|*.cfg|Text-File|*.txt|All Filtes|*.*");
    r.fileName = ImpExpKonfigEditor::Konfigurationsdatei();
    // Without one of the installation's own, the one shipped beside the program.
    if (!QFileInfo::exists(r.fileName))
        r.fileName = QCoreApplication::applicationDirPath() + QStringLiteral("/ImpExp.cfg");
    r.initialDir = QFileInfo(r.fileName).absolutePath();
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    // The dialog's field may hold a typed name, so the file's existence is checked again.
    if (!QFileInfo::exists(r.fileName))
        throw Exception(QStringLiteral("File %1 nicht gefunden!").arg(QDir::toNativeSeparators(r.fileName)));
    // The new configuration is read completely before anything of the old one is touched. If the
    // file is missing, unreadable or holds no configuration, the editor goes on with its present
    // state.
    std::unique_ptr<TImpExporterConfig> c = LoadImpExpObject<TImpExporterConfig>(r.fileName);
    if (!c)
        throw Exception(QStringLiteral("File %1 enthält keine Konfiguration!").arg(QDir::toNativeSeparators(r.fileName)));
    // Hands over ownership; from here on the globals hold the object.
    ConfigLoaded(c.release());
}

void TfmImpExporterConfig::ConfigLoaded(TImpExporterConfig* config)
{
    // Panels, registrations and CurrTableConfig all refer to the old configuration. They have to
    // be gone before it is released, and the new one has to be in place before the list is
    // refreshed.
    ClearDetails();
    ClearTableList();
    CurrTableConfig = nullptr;
    GibImpExpKonfigurationFrei();
    glbImpExpKonfiguration = config;
    glbImpExpConfigMain = config;
    RefreshTableList();
    // If no table has the name shown before, the first row in sorted order is selected, so the
    // form is filled right after loading.
    if (!lvTables->currentItem() && lvTables->topLevelItemCount() > 0)
        lvTables->setCurrentItem(lvTables->topLevelItem(0));
}

// ---------------------------------------------------------------- saving and the menu

namespace ImpExpKonfigEditor {

// The file name is appended directly, so the folder text has to end with its own separator. Both
// file dialogs use the result as their proposal.
QString Konfigurationsdatei() { return ImpExpProgrammordner() + QStringLiteral("ImpExp.cfg"); }

void Speichern(TImpExporterConfig& config, const QString& file)
{
    const QFileInfo info(file);
    const QString ordner = info.absolutePath();
    // Comes before the test for writing, since a folder that does not exist yet would not count as
    // writable.
    QDir().mkpath(ordner);
    if (!QFileInfo(ordner).isWritable() || (info.exists() && !info.isWritable()))
        throw Exception(QStringLiteral("File %1 schreibgeschützt !?").arg(QDir::toNativeSeparators(file)));
    // The previous file stays as ".bak" (an older one goes first).
    if (info.exists()) {
        // completeBaseName removes only the last extension: "ImpExp.cfg" is kept as "ImpExp.bak",
        // "a.b.cfg" as "a.b.bak".
        const QString bak = ordner + u'/' + info.completeBaseName() + QStringLiteral(".bak");
        // QFile::copy does not overwrite, so an older copy has to be removed first. If either step
        // fails, the method stops before the configuration file itself is changed.
        if ((QFile::exists(bak) && !QFile::remove(bak)) || !QFile::copy(file, bak))
            throw Exception(QStringLiteral("Die Sicherung %1 konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(bak)));
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit. An exception
    // while writing therefore leaves the previous configuration intact.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("File %1 kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(file), out.errorString()));
    {
        // The block ends the writer's life before commit, so it is finished with the device by the
        // time the file is put in place.
        TImpExporterWriteToStream w(&out);
        w.WriteOne(QStringLiteral("ImpExporterConfig"), {nullptr, &config}, true);
    }
    // Errors from earlier writes come to light here too: commit fails after one and leaves the
    // target unchanged.
    if (!out.commit())
        throw Exception(QStringLiteral("File %1 kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(file), out.errorString()));
}

void Installieren()
{
    // Enters the command under its menu name; the editor is created only when the command runs.
    // Every start therefore begins with a new, empty configuration in place of the one loaded
    // before, and closing the window deletes the form and releases what was edited.
    FMainFibuModulBefehle().insert(QStringLiteral("ImpExporterConfigTool1"), [](TfmMainFibu* main) {
        QPointer<TfmImpExporterConfig> f(TFormBase::CreateForm<TfmImpExporterConfig>(main));
        const auto frei = qScopeGuard([&f] { delete f.data(); });
        f->ShowModal();
    });
}

} // namespace ImpExpKonfigEditor
