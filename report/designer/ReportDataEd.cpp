/*
 * Lets the user edit a report's data pipelines on a copy and writes the result to the manager only
 * when OK passes the checks. The constructor copies the pipelines into fEntries, whose order
 * matches the rows of lbPipelines; code that adds or removes one must do the same to the other.
 * Selecting a row runs Show, which fills the fields, and each edit runs Take, which stores them in
 * the current entry. Pipelines taken out are only remembered in fRemoved. Save first checks the
 * whole list, then removes, renames, adds and finally sets the properties, an order its steps
 * depend on.
 */
#include "report/designer/ReportDataEd.h"

#include "report/designer/ReportOptionDialogs.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

// Stands at index 0 of the master box, where Take reads it as "no master" by its position, not by
// its text.
const QString kKeinMaster = QStringLiteral("(keiner)");

} // namespace

TfmDataEd::TfmDataEd(TPipelineMgr& mgr, const QStringList& classes, QWidget* parent) : QDialog(parent), fMgr(mgr)
{
    setWindowTitle(QStringLiteral("Datenauswahl"));
    // Pipeline 0 carries the print job and is no choice of the user.
    for (int i = 1; i < mgr.GetPipelineCount(); ++i) {
        TDataPipeline* p = mgr.GetPipeline(i);
        TEntry e;
        e.pipe = p;
        e.name = p->Name();
        e.userName = p->UserName();
        e.cls = p->Str(QStringLiteral("InstanceClass"));
        // Only the part after the last dot is kept, so "Form.Kunden" becomes "Kunden" and can be
        // compared with the entry names.
        e.master = p->Str(QStringLiteral("MasterPipeline")).section(QLatin1Char('.'), -1);
        e.filter = p->GetFilter();
        e.keyNo = p->Int(QStringLiteral("KeyNo"));
        fEntries.push_back(e);
    }

    auto* lay = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    lbPipelines = new QListWidget(this);
    lbPipelines->setObjectName(QStringLiteral("lbPipelines"));
    left->addWidget(lbPipelines);
    auto* buttons = new QHBoxLayout;
    btNeu = new QPushButton(QStringLiteral("&Neu"), this);
    btEntfernen = new QPushButton(QStringLiteral("&Entfernen"), this);
    // Keeps Return on the OK button even while one of these two has the focus.
    btNeu->setAutoDefault(false);
    btEntfernen->setAutoDefault(false);
    buttons->addWidget(btNeu);
    buttons->addWidget(btEntfernen);
    left->addLayout(buttons);
    lay->addLayout(left);

    auto* form = new QFormLayout;
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edUserName = new QLineEdit(this);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    cbKlasse = new QComboBox(this);
    cbKlasse->setObjectName(QStringLiteral("cbKlasse"));
    cbKlasse->setEditable(true);
    // A typed class name is taken for the entry but not added to the choices.
    cbKlasse->setInsertPolicy(QComboBox::NoInsert);
    // Classes already used by the report are offered too, even if the caller did not list them.
    QStringList offered = classes;
    for (const TEntry& e : fEntries)
        if (!e.cls.isEmpty() && !offered.contains(e.cls, Qt::CaseInsensitive))
            offered << e.cls;
    cbKlasse->addItems(offered);
    edSchluessel = new QSpinBox(this);
    edSchluessel->setObjectName(QStringLiteral("edSchluessel"));
    edSchluessel->setRange(0, 255);
    cbMaster = new QComboBox(this);
    cbMaster->setObjectName(QStringLiteral("cbMaster"));
    edFilter = new QLineEdit(this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    form->addRow(QStringLiteral("N&ame:"), edName);
    form->addRow(QStringLiteral("&Bezeichnung:"), edUserName);
    form->addRow(QStringLiteral("&Datenklasse:"), cbKlasse);
    form->addRow(QStringLiteral("&Schlüssel:"), edSchluessel);
    form->addRow(QStringLiteral("&Hauptdaten:"), cbMaster);
    form->addRow(QStringLiteral("&Filter:"), edFilter);
    lay->addLayout(form, 1);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(lay);
    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    outer->addWidget(box);

    for (const TEntry& e : fEntries)
        lbPipelines->addItem(e.name);
    connect(lbPipelines, &QListWidget::currentRowChanged, this, &TfmDataEd::Show);
    connect(btNeu, &QPushButton::clicked, this, &TfmDataEd::Neu);
    connect(btEntfernen, &QPushButton::clicked, this, &TfmDataEd::Entfernen);
    for (QLineEdit* e : {edName, edUserName, edFilter})
        connect(e, &QLineEdit::textChanged, this, &TfmDataEd::Take);
    connect(cbKlasse, &QComboBox::currentTextChanged, this, &TfmDataEd::Take);
    connect(cbMaster, &QComboBox::currentTextChanged, this, &TfmDataEd::Take);
    connect(edSchluessel, &QSpinBox::valueChanged, this, &TfmDataEd::Take);
    // The dialog closes only if Save succeeds; after an error it stays open with the entries as
    // typed.
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        QString error;
        if (Save(&error))
            accept();
        else
            QMessageBox::warning(this, windowTitle(), error);
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lbPipelines->setCurrentRow(fEntries.empty() ? -1 : 0);
    // With no entries the row stays at -1 and no change signal comes, so this call is what
    // disables the fields.
    Show(lbPipelines->currentRow());
}

// The pointer leads into the vector, so it must not be kept across Neu or Entfernen, which may
// move the entries. It is null when no row is selected.
TfmDataEd::TEntry* TfmDataEd::Current()
{
    const int row = lbPipelines->currentRow();
    return row >= 0 && row < int(fEntries.size()) ? &fEntries[size_t(row)] : nullptr;
}

void TfmDataEd::FillMasters()
{
    // The current entry is left out of the choices, so a pipeline cannot be picked as its own
    // master.
    const TEntry* cur = Current();
    cbMaster->clear();
    cbMaster->addItem(kKeinMaster);
    for (const TEntry& e : fEntries)
        if (&e != cur)
            cbMaster->addItem(e.name);
    const int at = cur && !cur->master.isEmpty() ? cbMaster->findText(cur->master, Qt::MatchFixedString) : 0;
    cbMaster->setCurrentIndex(at < 0 ? 0 : at);
}

void TfmDataEd::Show(int row)
{
    // Setting the fields fires the same signals as typing does. Without this flag Take would run
    // after the first field and copy the remaining ones, still showing the previous row, into the
    // new entry.
    fFilling = true;
    const TEntry* e = row >= 0 && row < int(fEntries.size()) ? &fEntries[size_t(row)] : nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{edName, edUserName, cbKlasse, edSchluessel, cbMaster, edFilter, btEntfernen})
        w->setEnabled(e != nullptr);
    edName->setText(e ? e->name : QString());
    edUserName->setText(e ? e->userName : QString());
    cbKlasse->setEditText(e ? e->cls : QString());
    edSchluessel->setValue(e ? e->keyNo : 0);
    edFilter->setText(e ? e->filter : QString());
    FillMasters();
    fFilling = false;
}

void TfmDataEd::Take()
{
    TEntry* e = Current();
    if (fFilling || !e)
        return;
    const QString oldName = e->name;
    e->name = edName->text().trimmed();
    e->userName = edUserName->text();
    e->cls = cbKlasse->currentText().trimmed();
    e->keyNo = edSchluessel->value();
    e->filter = edFilter->text();
    e->master = cbMaster->currentIndex() <= 0 ? QString() : cbMaster->currentText();
    if (oldName != e->name) {
        // Other pipelines that name this one as master follow the new name.
        for (TEntry& o : fEntries)
            if (&o != e && o.master.compare(oldName, Qt::CaseInsensitive) == 0)
                o.master = e->name;
        lbPipelines->currentItem()->setText(e->name);
    }
}

void TfmDataEd::Neu()
{
    QString name;
    // Takes the lowest free number. A name counts as taken if an entry shows it or a component in
    // the manager bears it, unless that component is waiting in fRemoved, because Save removes
    // those before it adds new ones. With Pipeline1 in use the next is Pipeline2.
    for (int n = 1;; ++n) {
        name = QStringLiteral("Pipeline%1").arg(n);
        const bool inList = std::any_of(fEntries.begin(), fEntries.end(), [&](const TEntry& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
        TRComponent* other = fMgr.FindComponent(name);
        const bool removed = other && std::find(fRemoved.begin(), fRemoved.end(), other) != fRemoved.end();
        if (!inList && (!other || removed))
            break;
    }
    TEntry e;
    e.name = name;
    fEntries.push_back(e);
    lbPipelines->addItem(name);
    // The entry must already be in fEntries here, because the row change runs Show, which looks it
    // up.
    lbPipelines->setCurrentRow(int(fEntries.size()) - 1);
    edName->setFocus();
    edName->selectAll();
}

void TfmDataEd::Entfernen()
{
    const int row = lbPipelines->currentRow();
    if (row < 0 || row >= int(fEntries.size()))
        return;
    const QString name = fEntries[size_t(row)].name;
    // The manager keeps the pipeline until Save, so cancelling loses nothing. An entry made by Neu
    // has no pipeline yet and simply disappears.
    if (fEntries[size_t(row)].pipe)
        fRemoved.push_back(fEntries[size_t(row)].pipe);
    fEntries.erase(fEntries.begin() + row);
    for (TEntry& o : fEntries)
        if (o.master.compare(name, Qt::CaseInsensitive) == 0)
            o.master.clear();
    delete lbPipelines->takeItem(row);
    // While takeItem runs, the row change can be signalled with the row counted before the
    // removal: removing row 0 may announce row 1, which is row 0 afterwards. Showing the final row
    // again brings fields and entry back together.
    Show(lbPipelines->currentRow());
}

bool TfmDataEd::Save(QString* error)
{
    Take();
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Names are limited to ASCII letters, digits and underscores and do not start with a digit:
    // "Kunden1" passes, "1Kunden" and an empty name do not.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (size_t i = 0; i < fEntries.size(); ++i) {
        const TEntry& e = fEntries[i];
        if (!ident.match(e.name).hasMatch())
            return fail(QStringLiteral("\"%1\" ist kein gültiger Name.").arg(e.name));
        // Comparing with the earlier entries only still covers each pair once.
        for (size_t j = 0; j < i; ++j)
            if (fEntries[j].name.compare(e.name, Qt::CaseInsensitive) == 0)
                return fail(QStringLiteral("Der Name \"%1\" ist schon vergeben.").arg(e.name));
        // A name may be one of the pipelines of this dialog, never another component's.
        if (TRComponent* other = fMgr.FindComponent(e.name); other && other != e.pipe) {
            // The name may still belong to a pipeline that is itself renamed or removed in this
            // dialog, since the steps below free it before it is given out again.
            const bool ownPipe = std::any_of(fEntries.begin(), fEntries.end(), [&](const TEntry& o) { return o.pipe == other; })
                || std::find(fRemoved.begin(), fRemoved.end(), other) != fRemoved.end();
            if (!ownPipe)
                return fail(QStringLiteral("Der Name \"%1\" ist schon vergeben.").arg(e.name));
        }
        // Record pipelines need their class; the lists' own pipelines are bound by their list.
        if (e.cls.isEmpty() && (!e.pipe || e.pipe->Is(TMkPipeline::StaticClass())))
            return fail(QStringLiteral("Für \"%1\" ist keine Datenklasse gewählt.").arg(e.name));
    }

    // From here on the manager is changed, so a new check that can fail belongs above this point.
    // Removal comes first: it frees the names, and references to a removed pipeline are emptied
    // before a new one can take over its name.
    for (TDataPipeline* p : fRemoved) {
        const QString name = p->Name();
        fMgr.TakeChild(p);
        ReplaceReferences(fMgr, name, QString()); // nothing prints from a removed pipeline
    }
    fRemoved.clear();
    // Renames go through a free name first, so two pipelines can swap names.
    for (size_t i = 0; i < fEntries.size(); ++i)
        if (fEntries[i].pipe && fEntries[i].pipe->Name() != fEntries[i].name)
            RenameComponent(fMgr, *fEntries[i].pipe, QStringLiteral("_Umbenennen%1").arg(i));
    for (TEntry& e : fEntries) {
        if (!e.pipe)
            e.pipe = fMgr.Add<TMkPipeline>(e.name);
        else if (e.pipe->Name() != e.name)
            RenameComponent(fMgr, *e.pipe, e.name);
    }
    // A separate pass, so that a master newly added in this dialog is already in the manager under
    // its final name when another pipeline refers to it.
    for (const TEntry& e : fEntries) {
        e.pipe->SetProp(QStringLiteral("UserName"), e.userName);
        e.pipe->SetProp(QStringLiteral("InstanceClass"), e.cls);
        e.pipe->SetProp(QStringLiteral("KeyNo"), e.keyNo);
        e.pipe->SetProp(QStringLiteral("MasterPipeline"), e.master);
        e.pipe->SetFilter(e.filter);
    }
    return true;
}
