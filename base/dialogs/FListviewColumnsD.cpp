/*
 * Shows one list column in input fields and writes the result back into the caller's column
 * vector. Execute builds the form and hands it the vector, the record class and an index; Load
 * fills the fields, Validate checks them and Save changes or inserts the column. Validate also
 * leaves the value class and property chain of the data field in FValueClass and FLastPIC, which
 * SelectFormat passes to the format dialog, so SelectFormat runs Validate first. The form works on
 * the vector itself by pointer, so the vector has to outlive the dialog.
 */
#include "base/dialogs/FListviewColumnsD.h"

#include "base/dialogs/FExportFormatD.h"
#include "base/dialogs/FListViewColorB.h"
#include "base/dialogs/ListDialogs.h"
#include "base/values/Validators.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

TfmListviewColumnsD::TfmListviewColumnsD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmListviewColumnsD"));
    setWindowTitle(QStringLiteral("Spalte"));
    edCaption = new QLineEdit(this);
    edCaption->setObjectName(QStringLiteral("edCaption"));
    edPropname = NewFormulaEdit(this, "edPropname");
    edFormatStr = new TSpeedEdit(this);
    edFormatStr->setObjectName(QStringLiteral("edFormatStr"));
    edFormatStr->SetKind(seEllipsis);
    edAlignment = new QComboBox(this);
    edAlignment->setObjectName(QStringLiteral("edAlignment"));
    // The order of the entries is the stored value: Load and Save use the combo index directly as
    // Alignment, 0 left, 1 right, 2 centred.
    edAlignment->addItems({QStringLiteral("Linksbündig"), QStringLiteral("Rechtsbündig"), QStringLiteral("Zentriert")});
    edWidth = new TNumericEdit(this);
    edWidth->setObjectName(QStringLiteral("edWidth"));
    edWidth->SetDecimalLen(0);
    cbAktiv = new QCheckBox(QStringLiteral("aktiv"), this);
    cbAktiv->setObjectName(QStringLiteral("cbAktiv"));
    // Load returns early for a new column without touching this box, so the preset here is what
    // makes new columns active.
    cbAktiv->setChecked(true);
    cbBold = new QCheckBox(QStringLiteral("Fett"), this);
    cbBold->setObjectName(QStringLiteral("cbBold"));
    btnFarbe = new QPushButton(QStringLiteral("Farbe..."), this);
    btnFarbe->setObjectName(QStringLiteral("btnFarbe"));
    commands = AddDetailCommands(this);

    auto* l = new QVBoxLayout(this);
    auto* fl = new QFormLayout;
    fl->addRow(QStringLiteral("Titel:"), edCaption);
    fl->addRow(QStringLiteral("Datenfeld:"), edPropname);
    fl->addRow(QStringLiteral("Formatierung:"), edFormatStr);
    fl->addRow(QStringLiteral("Ausrichtung:"), edAlignment);
    fl->addRow(QStringLiteral("Std.Breite:"), edWidth);
    l->addLayout(fl);
    auto* checks = new QHBoxLayout;
    checks->addWidget(cbAktiv);
    checks->addWidget(cbBold);
    checks->addStretch();
    l->addLayout(checks);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnFarbe);
    buttons->addStretch();
    buttons->addWidget(commands.ok);
    buttons->addWidget(commands.cancel);
    l->addLayout(buttons);
    activeControls->activeAtNew = edCaption;
    activeControls->activeAtChange = edCaption;

    ConnectGuarded(btnFarbe, &QPushButton::clicked, [this] { EditColors(); });
    edPropname->onSelect = TNotifyEvent(this, edPropname, [this](QObject*) { SelectPropName(); });
    edFormatStr->onSelect = TNotifyEvent(this, edFormatStr, [this](QObject*) { SelectFormat(); });
}

TfmListviewColumnsD::~TfmListviewColumnsD() = default;

// The index is checked only for the editing modes, where a bad one ends in mrCancel before a form
// exists. For a new column any index is accepted, because Save appends when it lies outside the
// vector.
int TfmListviewColumnsD::Execute(QWidget* over, std::vector<TMkCListViewColumn>& columns, TRecordClass classRef,
                                 int itemIndex, TDetailMode mode, const QRect& anchor)
{
    Q_UNUSED(over);
    const bool editing = mode == dmChange || mode == dmView || mode == dmViewDis;
    if (editing && (itemIndex < 0 || itemIndex >= int(columns.size())))
        return mrCancel;
    std::unique_ptr<TfmListviewColumnsD> form(TFormBase::CreateForm<TfmListviewColumnsD>());
    form->columns = &columns;
    form->classRef = classRef;
    form->itemIndex = itemIndex;
    if (anchor.isValid())
        form->move(anchor.topLeft());
    return form->ShowData(mode);
}

void TfmListviewColumnsD::Load()
{
    // Both results belong to the data field checked last and would be stale for the column loaded
    // now.
    FLastPIC.reset();
    FValueClass = nullptr;
    const bool valid = columns && itemIndex >= 0 && itemIndex < int(columns->size());
    // A new column gets only its defaults: a free width of 50 and left alignment.
    if (!Editing()) {
        edWidth->setEnabled(true);
        edWidth->SetAsLongint(50);
        edAlignment->setCurrentIndex(0);
        return;
    }
    Assert(valid, QStringLiteral("Assertion fehlgeschlagen (FListviewColumnsD)"));
    const TMkCListViewColumn& c = (*columns)[size_t(itemIndex)];
    // the width of a designed column stays the designer's
    edWidth->setEnabled(c.Status == csEingefuegt);
    // without a record class there is no field, format or colour rule to choose
    edPropname->setEnabled(classRef != nullptr);
    edFormatStr->setEnabled(classRef != nullptr);
    btnFarbe->setEnabled(classRef != nullptr);
    edCaption->setText(c.Caption);
    edPropname->setText(c.PropName);
    edWidth->SetAsLongint(c.Width);
    edFormatStr->setText(c.FormatStr);
    cbBold->setChecked(c.Bold);
    cbAktiv->setChecked(c.Active);
    // A stored alignment above 2 selects no entry (-1), and Save then writes 0. A value of 3 thus
    // shows an empty box and becomes left-aligned on saving.
    edAlignment->setCurrentIndex(c.Alignment <= 2 ? int(c.Alignment) : -1);
}

std::unique_ptr<TFormula> TfmListviewColumnsD::CreateAndSetupFormula() { return CreateListFormula(classRef); }

// Checks the title, then the data field, and keeps what the field resolves to. An empty data field
// is allowed and leaves FValueClass and FLastPIC null. Errors of the property chain or the formula
// parser are turned into validation violations tied to edPropname.
void TfmListviewColumnsD::Validate()
{
    FLastPIC.reset();
    FValueClass = nullptr;
    TFormBaseDetail::Validate();
    if (edCaption->text().isEmpty())
        EValidationViolation::CreateAndRaise(QStringLiteral("'Titel' darf nicht leer sein."), 0, edCaption);
    const QString field = edPropname->text();
    if (field.isEmpty())
        return;
    // A plain property path is resolved from classRef. Only this branch fills FLastPIC; for a
    // formula the format dialog receives a value class but a null chain.
    if (TFormula::IsPropOnly(field)) {
        try {
            FLastPIC = std::make_unique<TCPropInfoChain>(classRef, field);
        } catch (const EPropInfoError& e) {
            EValidationViolation::CreateAndRaise(e.Message(), 0, edPropname);
        }
        FValueClass = FLastPIC->GetValueClass();
        return;
    }
    std::unique_ptr<TFormula> f = CreateAndSetupFormula();
    try {
        f->SetPropPathOrExpr(field);
        f->Parse();
    } catch (const EFormulaError& e) {
        EValidationViolation::CreateAndRaise(e.Message(), 0, edPropname);
    }
    // The result class is asked for only after Parse has accepted the expression.
    FValueClass = f->GetResultVC();
}

void TfmListviewColumnsD::Save()
{
    Assert(columns != nullptr, QStringLiteral("Assertion fehlgeschlagen (FListviewColumnsD)"));
    TMkCListViewColumn* c = nullptr;
    if (Editing()) {
        c = &(*columns)[size_t(itemIndex)];
        // The status must be settled before the fields are copied below, since the moved case
        // compares the old title and data field with the inputs. Editing a column marked deleted
        // takes the deletion back and makes it a changed one.
        switch (c->Status) {
        case csOriginal:
        case csGeloescht:
            c->Status = csGeaendert;
            break;
        case csVerschoben:
            // A moved column becomes a changed one only through a new title or data field; with
            // other edits it stays csVerschoben.
            if (c->PropName != edPropname->text() || c->Caption != edCaption->text())
                c->Status = csGeaendert;
            break;
        // An inserted column stays csEingefuegt however often it is edited, which also keeps its
        // width editable in Load.
        default:
            break;
        }
    } else {
        TMkCListViewColumn added;
        added.Status = csEingefuegt;
        // With three columns, index 1 puts the new one before the old second column, while -1 or 3
        // appends it. itemIndex then names the new column in either case, which EditColors relies
        // on.
        if (itemIndex >= 0 && itemIndex < int(columns->size())) {
            columns->insert(columns->begin() + itemIndex, added);
        } else {
            columns->push_back(added);
            itemIndex = int(columns->size()) - 1;
        }
        // Taken only after the insertion, because growing the vector can move its elements and
        // leave an earlier pointer dangling.
        c = &(*columns)[size_t(itemIndex)];
    }
    c->Caption = edCaption->text();
    c->PropName = edPropname->text();
    c->Width = edWidth->GetAsLongint();
    c->FormatStr = edFormatStr->text();
    c->Bold = cbBold->isChecked();
    c->Active = cbAktiv->isChecked();
    const int a = edAlignment->currentIndex();
    c->Alignment = uint8_t(a >= 0 && a <= 2 ? a : 0);
}

// Fills only an empty title, so one that was typed is kept. A data field "Kunde.Name_1" gives
// "Kunde Name 1".
void TfmListviewColumnsD::AdjustTitle()
{
    if (!edCaption->text().isEmpty())
        return;
    QString title = edPropname->text();
    title.replace(u'.', u' ').replace(u'_', u' ');
    edCaption->setText(title);
}

// Does nothing without a record class or while no ListFormulaEditor is set. The editor works on
// paths that begin with the table name, so the name is put in front before the call and taken off
// afterwards.
void TfmListviewColumnsD::SelectPropName()
{
    if (!classRef || !ListFormulaEditor)
        return;
    const QString table = classRef->GetTableName();
    QString text = edPropname->text();
    if (TFormula::IsPropOnly(text))
        text = table + u'.' + text;
    std::unique_ptr<TFormula> f = CreateAndSetupFormula();
    f->SetFormula(text);
    if (!ListFormulaEditor(edPropname, *f, text))
        return;
    if (TFormula::IsPropOnly(text)) {
        // a path from the list's own record is stored without the table's name
        const int dot = text.indexOf(u'.');
        // With table "Kunde", "Kunde.Name" is stored as "Name" and "Kunde" alone as empty. A path
        // that starts elsewhere, such as "Artikel.Nr", becomes "= Artikel.Nr", a formula instead
        // of a path from the list's record.
        const QString first = dot < 0 ? text : text.left(dot);
        if (first.compare(table, Qt::CaseInsensitive) == 0)
            text = dot < 0 ? QString() : text.mid(dot + 1);
        else
            text = QStringLiteral("= ") + text;
    }
    edPropname->setText(text);
    AdjustTitle();
}

void TfmListviewColumnsD::SelectFormat()
{
    if (edPropname->text().isEmpty())
        return;
    // Called for its results as much as for the check: it refreshes FValueClass and FLastPIC from
    // the current input. A violation leaves this method before the format dialog is created.
    Validate();
    std::unique_ptr<TfmExportFormatD> f(TFormBase::CreateForm<TfmExportFormatD>());
    f->valueClass = FValueClass;
    // Only lent to the dialog; FLastPIC keeps ownership, and the next Load or Validate replaces
    // it.
    f->pic = FLastPIC.get();
    f->format = edFormatStr->text();
    f->move(edFormatStr->mapToGlobal(QPoint(0, 0)));
    if (f->ShowData(dmChange) == mrOk)
        edFormatStr->setText(f->format);
}

void TfmListviewColumnsD::EditColors()
{
    // The colour rules are edited on the vector's element, so a new column has to be stored first.
    // Switching to dmChange makes a later Save update that element instead of inserting a second
    // one.
    if (!Editing()) {
        DoSave();
        fMode = dmChange;
    }
    if (!columns || itemIndex < 0 || itemIndex >= int(columns->size()))
        return;
    TfmListViewColorB::Execute((*columns)[size_t(itemIndex)].ColorRules, classRef, btnFarbe);
}
