/*
 * Lets the user edit the column layout of an import or export format, and pick, create or delete
 * such formats. The editor works on fKopie, a private copy made by SetFormat before the dialog is
 * shown; the widgets write into the copy, and only OK carries it back to the caller's format. Rows
 * of lvSelected and entries of the copy's FormatFieldInfoList share their index, so changes to
 * columns end in FuelleSpalten, which rebuilds the rows. The browse opens the editor on formats
 * found by import/exporter and name, while BearbeiteVoziFormat loads the configuration, edits one
 * format and saves after OK.
 */
#include "app/exchange/forms/FImpExportFormatEditor.h"

#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpFormat.h"
#include "app/exchange/engine/ImpExpValues.h"

#include "base/utils/Rtl.h"
#include "datamodel/services/ImpExpMsg.h"

#include <QtCore/QCollator>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <QtCore/QPointer>

namespace FImpExportFormatEditor {

// Makes a full copy with column objects of its own, so later edits on one side don't reach the
// other. It serves both directions, into the editor's copy and back. von and nach must be
// different objects: clearing the columns of nach would otherwise empty the source before the loop
// reads it.
void FormatKopieren(const TBaseImpExpFormat& von, TBaseImpExpFormat& nach)
{
    nach.ImpExporterName = von.ImpExporterName;
    nach.FormatName = von.FormatName;
    nach.FieldDelimiter = von.FieldDelimiter;
    nach.DoAnsiConvert = von.DoAnsiConvert;
    nach.FixeFeldlaenge = von.FixeFeldlaenge;
    nach.FixeZeilenlaenge = von.FixeZeilenlaenge;
    nach.ColumnNames = von.ColumnNames;
    nach.BaseDir = von.BaseDir;
    nach.FieldList = von.FieldList;
    nach.FormatFieldInfoList.clear();
    for (const auto& c : von.FormatFieldInfoList) {
        auto* k = new TImpExportFormatFieldInfo;
        k->FieldName = c->FieldName;
        k->StaticField = c->StaticField;
        k->ValueClassName = c->ValueClassName;
        k->DummyField = c->DummyField;
        k->FormatString = c->FormatString;
        k->FeldLaenge = c->FeldLaenge;
        k->BaseDir = c->BaseDir;
        // The converter is carried over in its text form, the same form the editor field shows and
        // stores.
        k->SetConverterString(c->ConverterString());
        nach.FormatFieldInfoList.emplace_back(k);
    }
}

} // namespace FImpExportFormatEditor

namespace {

// Item data of the field tree: the index into FieldList. Only leaves carry it; a node without it
// is a group or the root and can't be added as a column.
constexpr int rolleFeld = Qt::UserRole + 1;

QPushButton* Knopf(const QString& text, const char* name, QWidget* owner)
{
    auto* b = new QPushButton(text, owner);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit* Edit(const char* name, QWidget* owner)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    return e;
}

QCheckBox* Haken(const QString& text, const char* name, QWidget* owner)
{
    auto* c = new QCheckBox(text, owner);
    c->setObjectName(QLatin1String(name));
    return c;
}

// The friendly type name of a value accessor of the engine, empty for none.
QString Typname(const QString& valueClass)
{
    // The accessor is created only to be asked for its name and is freed on return.
    const std::unique_ptr<TImpExpValue> v = CreateValueClass(valueClass);
    return v ? v->FriendlyTypeName() : QString();
}

} // namespace

// ---------------------------------------------------------------- editor

TfmImpExportFormatEditor::TfmImpExportFormatEditor(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmImpExportFormatEditor"));
    setWindowTitle(QStringLiteral("Imp-/Exporter Format Editor"));
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QGridLayout;
    // Adds one label and field row to the head grid. The buddy link makes the label's shortcut,
    // such as Alt+N for "&Name:", move the focus into the field.
    const auto zeile = [&](int r, const QString& text, QWidget* w) {
        auto* l = new QLabel(text, this);
        l->setBuddy(w);
        kopf->addWidget(l, r, 0);
        kopf->addWidget(w, r, 1);
        return l;
    };
    edImpExporter = Edit("edImpExporter", this);
    edImpExporter->setReadOnly(true);
    zeile(0, QStringLiteral("Imp-/Exporter:"), edImpExporter);
    edFormatName = Edit("edFormatName", this);
    zeile(1, QStringLiteral("&Name:"), edFormatName);
    edDelimiter = Edit("edDelimiter", this);
    zeile(2, QStringLiteral("&Trennzeichen:"), edDelimiter);
    layout->addLayout(kopf);
    auto* haken = new QHBoxLayout;
    cbDosWindows = Haken(QStringLiteral("DOS <-> Windows"), "cbDosWindows", this);
    cbFixeFeldlaenge = Haken(QStringLiteral("Fixe Feldlänge"), "cbFixeFeldlaenge", this);
    cbFixeZeilenlaenge = Haken(QStringLiteral("Fixe Zeilenlänge"), "cbFixeZeilenlaenge", this);
    cbColumnNames = Haken(QStringLiteral("1. Zeile mit Feldnamen"), "cbColumnNames", this);
    for (QCheckBox* c : {cbDosWindows, cbFixeFeldlaenge, cbFixeZeilenlaenge, cbColumnNames})
        haken->addWidget(c);
    layout->addLayout(haken);

    auto* mitte = new QHBoxLayout;
    tvAuswahl = new QTreeWidget(this);
    tvAuswahl->setObjectName(QStringLiteral("tvAuswahl"));
    tvAuswahl->setHeaderHidden(true);
    mitte->addWidget(tvAuswahl, 1);
    auto* knoepfe = new QVBoxLayout;
    nbAdd = Knopf(QStringLiteral("Datenfeld hinzufügen"), "nbAdd", this);
    nbPlatzhalter = Knopf(QStringLiteral("Platzhalter hinzufügen"), "nbPlatzhalter", this);
    nbUp = Knopf(QStringLiteral("nach oben schieben"), "nbUp", this);
    nbDown = Knopf(QStringLiteral("nach unten schieben"), "nbDown", this);
    nbDelete = Knopf(QStringLiteral("löschen"), "nbDelete", this);
    nbClipboard = Knopf(QStringLiteral("In die Zwischenablage"), "nbClipboard", this);
    for (QPushButton* b : {nbAdd, nbPlatzhalter, nbUp, nbDown, nbDelete, nbClipboard})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    mitte->addLayout(knoepfe);
    lvSelected = new QTreeWidget(this);
    lvSelected->setObjectName(QStringLiteral("lvSelected"));
    lvSelected->setRootIsDecorated(false);
    lvSelected->setHeaderLabels({QStringLiteral("Feld"), QStringLiteral("Format"), QStringLiteral("Länge"), QStringLiteral("Position")});
    mitte->addWidget(lvSelected, 1);
    layout->addLayout(mitte, 1);

    auto* spalte = new QGridLayout;
    lbValueType = new QLabel(this);
    lbValueType->setObjectName(QStringLiteral("lbValueType"));
    spalte->addWidget(lbValueType, 0, 0);
    edFormatString = Edit("edFormatString", this);
    spalte->addWidget(edFormatString, 0, 1);
    lbFeldLaenge = new QLabel(QStringLiteral("FeldLänge:"), this);
    edFeldLaenge = Edit("edFeldLaenge", this);
    lbFeldLaenge->setBuddy(edFeldLaenge);
    spalte->addWidget(lbFeldLaenge, 1, 0);
    spalte->addWidget(edFeldLaenge, 1, 1);
    auto* lbConverter = new QLabel(QStringLiteral("&Umsetzung:"), this);
    edConverter = Edit("edConverter", this);
    lbConverter->setBuddy(edConverter);
    spalte->addWidget(lbConverter, 2, 0);
    spalte->addWidget(edConverter, 2, 1);
    layout->addLayout(spalte);

    auto* unten = new QHBoxLayout;
    unten->addStretch();
    nbOK = Knopf(QStringLiteral("OK"), "nbOK", this);
    nbCancel = Knopf(QStringLiteral("Abbrechen"), "nbCancel", this);
    unten->addWidget(nbOK);
    unten->addWidget(nbCancel);
    layout->addLayout(unten);

    ConnectGuarded(nbAdd, &QPushButton::clicked, [this] { FeldHinzufuegen(tvAuswahl->currentItem()); });
    ConnectGuarded(tvAuswahl, &QTreeWidget::itemDoubleClicked, [this] { FeldHinzufuegen(tvAuswahl->currentItem()); });
    ConnectGuarded(nbPlatzhalter, &QPushButton::clicked, [this] { Platzhalter(); });
    ConnectGuarded(nbUp, &QPushButton::clicked, [this] { Schieben(-1); });
    ConnectGuarded(nbDown, &QPushButton::clicked, [this] { Schieben(1); });
    ConnectGuarded(nbDelete, &QPushButton::clicked, [this] { Loeschen(); });
    ConnectGuarded(nbClipboard, &QPushButton::clicked, [this] { InZwischenablage(); });
    ConnectGuarded(lvSelected, &QTreeWidget::currentItemChanged, [this] { SpalteGewaehlt(); });
    // editingFinished comes on Return or when the focus leaves, not per keystroke. That matters
    // because saving rebuilds the list and reloads the edit fields, which would disturb typing.
    ConnectGuarded(edFormatString, &QLineEdit::editingFinished, [this] { FormatUndLaengeSpeichern(); });
    ConnectGuarded(edFeldLaenge, &QLineEdit::editingFinished, [this] { FormatUndLaengeSpeichern(); });
    ConnectGuarded(edConverter, &QLineEdit::editingFinished, [this] {
        if (const int i = Gewaehlt(); i >= 0)
            fKopie->FormatFieldInfoList[size_t(i)]->SetConverterString(edConverter->text());
    });
    // textEdited reports only input by the user, so the setText in FormShow doesn't write back
    // into the copy.
    ConnectGuarded(edDelimiter, &QLineEdit::textEdited, [this] { fKopie->SetFieldDelimiterEx(edDelimiter->text()); });
    ConnectGuarded(cbDosWindows, &QCheckBox::toggled, [this] { fKopie->DoAnsiConvert = cbDosWindows->isChecked(); });
    ConnectGuarded(cbColumnNames, &QCheckBox::toggled, [this] { fKopie->ColumnNames = cbColumnNames->isChecked(); });
    ConnectGuarded(cbFixeZeilenlaenge, &QCheckBox::toggled, [this] { fKopie->FixeZeilenlaenge = cbFixeZeilenlaenge->isChecked(); });
    ConnectGuarded(cbFixeFeldlaenge, &QCheckBox::toggled, [this] {
        fKopie->FixeFeldlaenge = cbFixeFeldlaenge->isChecked();
        FeldlaengeUmschalten();
    });
    // Format string and length are fetched once more from the fields, and the name is taken over
    // only here, since its edit has no handler of its own. Only then does the whole copy replace
    // the content of the caller's format. Cancel skips all this and leaves that format as it was.
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] {
        FormatUndLaengeSpeichern();
        fKopie->FormatName = edFormatName->text();
        FImpExportFormatEditor::FormatKopieren(*fKopie, *fFormat);
        SetModalResult(mrOk);
    });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    resize(760, 520);
}

TfmImpExportFormatEditor::~TfmImpExportFormatEditor() = default;

// Must be called before the form is shown, as FormShow and the handlers use fKopie without a
// check. The pointer is kept for OK, so the format has to outlive the dialog.
void TfmImpExportFormatEditor::SetFormat(TBaseImpExpFormat* format)
{
    fFormat = format;
    fKopie = std::make_unique<TBaseImpExpFormat>(QString());
    FImpExportFormatEditor::FormatKopieren(*format, *fKopie);
}

void TfmImpExportFormatEditor::FormShow()
{
    edImpExporter->setText(fKopie->ImpExporterName);
    edFormatName->setText(fKopie->FormatName);
    edDelimiter->setText(fKopie->FieldDelimiterEx());
    {
        // Loading the boxes is not an edit: without the blockers the toggled handlers would write
        // into the copy while it is still being read.
        const QSignalBlocker b1(cbDosWindows), b2(cbFixeFeldlaenge), b3(cbFixeZeilenlaenge), b4(cbColumnNames);
        cbDosWindows->setChecked(fKopie->DoAnsiConvert);
        cbFixeFeldlaenge->setChecked(fKopie->FixeFeldlaenge);
        cbFixeZeilenlaenge->setChecked(fKopie->FixeZeilenlaenge);
        cbColumnNames->setChecked(fKopie->ColumnNames);
    }
    // Runs after the blockers have ended on purpose of effect: if the format has fixed lines but
    // no fixed fields, unchecking the line box here also clears the flag in the copy.
    FeldlaengeUmschalten();
    FuelleBaum();
    FuelleSpalten(0);
    edFormatName->setFocus();
}

// Turns the dotted field names into a tree below the import/exporter's name. A group is shared
// only between neighbouring entries, so names with a common prefix need to stand together in
// FieldList; otherwise the group appears twice.
void TfmImpExportFormatEditor::FuelleBaum()
{
    tvAuswahl->clear();
    auto* wurzel = new QTreeWidgetItem(tvAuswahl, {fKopie->ImpExporterName});
    QStringList vorige;
    std::vector<QTreeWidgetItem*> pfad;
    for (size_t i = 0; i < fKopie->FieldList.size(); ++i) {
        const TImpExportFieldInfo& f = fKopie->FieldList[i];
        // Static fields are not offered. The counter i still runs over them, so the index stored
        // in a leaf fits FieldList directly.
        if (f.StaticField)
            continue;
        const QStringList teile = f.FieldName.split(QLatin1Char('.'));
        // The path shares the leading components equal to the previous entry's.
        qsizetype gleich = 0;
        // The last component is excluded on both sides, so a leaf never becomes a parent and each
        // entry gets a leaf of its own. After "A.B.C", the name "A.B.D" gives gleich = 2: the path
        // is cut to A and B, and only D is created. After a plain "A", the name "A.B" gives 0 and
        // starts a new group A beside the leaf.
        while (gleich < teile.size() - 1 && gleich < vorige.size() - 1 && teile[gleich] == vorige[gleich])
            ++gleich;
        pfad.resize(size_t(gleich));
        for (qsizetype k = gleich; k < teile.size(); ++k) {
            auto* n = new QTreeWidgetItem(pfad.empty() ? wurzel : pfad.back(), {teile[k]});
            if (k == teile.size() - 1)
                n->setData(0, rolleFeld, int(i));
            pfad.push_back(n);
        }
        vorige = teile;
    }
    QCollator c;
    c.setCaseSensitivity(Qt::CaseSensitive);
    // Sorts level by level: the children are detached, ordered by text and attached again, then
    // each child is treated the same way. Equal texts keep their FieldList order. The field index
    // travels with the item, so sorting doesn't affect what a leaf adds.
    const std::function<void(QTreeWidgetItem*)> sortieren = [&](QTreeWidgetItem* n) {
        QList<QTreeWidgetItem*> kinder = n->takeChildren();
        std::stable_sort(kinder.begin(), kinder.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) { return c.compare(a->text(0), b->text(0)) < 0; });
        n->addChildren(kinder);
        for (QTreeWidgetItem* k : kinder)
            sortieren(k);
    };
    sortieren(wurzel);
    tvAuswahl->expandAll();
    // The root carries no field index, so the add button does nothing until a field is picked.
    tvAuswahl->setCurrentItem(wurzel);
}

// Rebuilds the rows from the copy and selects the row auswahl, limited to the existing ones. The
// position column is the running start, counted from 1: lengths 5, 3 and 4 give positions 1, 6 and
// 9. A column of length 0 shares its position with the next one.
void TfmImpExportFormatEditor::FuelleSpalten(int auswahl)
{
    // Clearing and refilling would otherwise report changes of the current row while rows and
    // columns don't match yet. The blocked signal is made up for by the one call of SpalteGewaehlt
    // at the end.
    const QSignalBlocker block(lvSelected);
    lvSelected->clear();
    int pos = 1;
    for (const auto& col : fKopie->FormatFieldInfoList) {
        new QTreeWidgetItem(lvSelected, {col->FieldName, col->FormatString, QString::number(col->FeldLaenge), QString::number(pos)});
        pos += col->FeldLaenge;
    }
    // The test for an empty list also protects std::clamp, whose upper bound would be -1, below
    // the lower one.
    if (lvSelected->topLevelItemCount() > 0)
        lvSelected->setCurrentItem(lvSelected->topLevelItem(std::clamp(auswahl, 0, lvSelected->topLevelItemCount() - 1)));
    SpalteGewaehlt();
}

// The index of the current column, valid for the rows and for FormatFieldInfoList alike, or -1
// when none is current.
int TfmImpExportFormatEditor::Gewaehlt() const
{
    QTreeWidgetItem* i = lvSelected->currentItem();
    return i ? lvSelected->indexOfTopLevelItem(i) : -1;
}

// Appends the field of a leaf as a new last column and selects it; without a node, or on a group,
// nothing happens. There is no test for duplicates, so a field can be used in several columns.
void TfmImpExportFormatEditor::FeldHinzufuegen(QTreeWidgetItem* knoten)
{
    if (!knoten || !knoten->data(0, rolleFeld).isValid())
        return;
    const TImpExportFieldInfo& f = fKopie->FieldList[size_t(knoten->data(0, rolleFeld).toInt())];
    auto* c = new TImpExportFormatFieldInfo;
    c->Assign(f);
    // Set after Assign, so the base folder of the format being edited applies whatever Assign has
    // set.
    c->BaseDir = fKopie->BaseDir;
    fKopie->FormatFieldInfoList.emplace_back(c);
    FuelleSpalten(int(fKopie->FormatFieldInfoList.size()) - 1);
}

// Appends a column that is not taken from FieldList; DummyField marks it as such.
void TfmImpExportFormatEditor::Platzhalter()
{
    auto* c = new TImpExportFormatFieldInfo;
    c->FieldName = QStringLiteral("Platzhalter");
    c->DummyField = true;
    c->BaseDir = fKopie->BaseDir;
    fKopie->FormatFieldInfoList.emplace_back(c);
    FuelleSpalten(int(fKopie->FormatFieldInfoList.size()) - 1);
}

// Swaps the selected column with its neighbour, -1 being up and 1 down; at either end nothing
// happens. The selection follows the column, so repeated clicks keep moving the same one.
void TfmImpExportFormatEditor::Schieben(int richtung)
{
    const int i = Gewaehlt();
    const int j = i + richtung;
    auto& liste = fKopie->FormatFieldInfoList;
    // i needs its own test: with nothing selected, moving down gives j = 0, which would pass the
    // range check.
    if (i < 0 || j < 0 || j >= int(liste.size()))
        return;
    std::swap(liste[size_t(i)], liste[size_t(j)]);
    FuelleSpalten(j);
}

void TfmImpExportFormatEditor::Loeschen()
{
    const int i = Gewaehlt();
    if (i < 0)
        return;
    fKopie->FormatFieldInfoList.erase(fKopie->FormatFieldInfoList.begin() + i);
    // After the erase, i stands for the column that followed. If the last one was deleted,
    // FuelleSpalten falls back to the new last row: deleting row 2 of rows 0 to 2 selects row 1.
    FuelleSpalten(i);
}

// Loads the current column into the edit fields, or clears and disables them with the move and
// delete buttons when there is none. Setting the text in code doesn't raise editingFinished, so
// loading never stores anything.
void TfmImpExportFormatEditor::SpalteGewaehlt()
{
    const int i = Gewaehlt();
    const bool da = i >= 0;
    for (QWidget* w : std::initializer_list<QWidget*> {edFormatString, edFeldLaenge, edConverter, nbUp, nbDown, nbDelete})
        w->setEnabled(da);
    if (!da) {
        edFormatString->clear();
        edFeldLaenge->clear();
        edConverter->clear();
        lbValueType->clear();
        return;
    }
    const TImpExportFormatFieldInfo& c = *fKopie->FormatFieldInfoList[size_t(i)];
    edFormatString->setText(c.FormatString);
    edFeldLaenge->setText(QString::number(c.FeldLaenge));
    edConverter->setText(c.ConverterString());
    const QString typ = Typname(c.ValueClassName);
    lbValueType->setText(typ.isEmpty() ? QStringLiteral("Keine Formatierung möglich!") : typ + QLatin1Char(':'));
}

// Writes format string and length into the current column, then rebuilds the rows, because a new
// length shifts the positions of the columns behind it.
void TfmImpExportFormatEditor::FormatUndLaengeSpeichern()
{
    const int i = Gewaehlt();
    if (i < 0)
        return;
    TImpExportFormatFieldInfo& c = *fKopie->FormatFieldInfoList[size_t(i)];
    c.FormatString = edFormatString->text();
    bool ok = false;
    const int n = edFeldLaenge->text().trimmed().toInt(&ok);
    // Anything but a whole number from 0 upwards becomes 0: " 7 " is stored as 7, "abc" and "-3"
    // as 0. The rebuild then shows the stored value in the field.
    c.FeldLaenge = ok && n >= 0 ? n : 0;
    FuelleSpalten(i);
}

// Shows the length field only for fixed field lengths. Fixed line length depends on them:
// switching them off unchecks its box, and the toggled handler of that box clears the flag in the
// copy.
void TfmImpExportFormatEditor::FeldlaengeUmschalten()
{
    const bool fix = cbFixeFeldlaenge->isChecked();
    lbFeldLaenge->setVisible(fix);
    edFeldLaenge->setVisible(fix);
    cbFixeZeilenlaenge->setEnabled(fix);
    if (!fix)
        cbFixeZeilenlaenge->setChecked(false);
}

// One line per column, name and format string separated by a tab; lengths and positions are left
// out. Without columns the clipboard receives an empty text.
void TfmImpExportFormatEditor::InZwischenablage()
{
    QString text;
    for (const auto& c : fKopie->FormatFieldInfoList)
        text += c->FieldName + QLatin1Char('\t') + c->FormatString + QStringLiteral("\r\n");
    QGuiApplication::clipboard()->setText(text);
}

// ---------------------------------------------------------------- format browse

TfmImpExpFmB::TfmImpExpFmB(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmImpExpFmB"));
    setWindowTitle(QStringLiteral("Formatierungen"));
    auto* layout = new QHBoxLayout(this);
    lvData = new QListWidget(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    layout->addWidget(lvData, 1);
    auto* knoepfe = new QVBoxLayout;
    nbAuswaehlen = Knopf(QStringLiteral("Auswählen"), "nbAuswaehlen", this);
    nbNeu = Knopf(QStringLiteral("&Neu"), "nbNeu", this);
    nbAendern = Knopf(QStringLiteral("&Ändern"), "nbAendern", this);
    nbLoeschen = Knopf(QStringLiteral("&Löschen"), "nbLoeschen", this);
    nbAbbrechen = Knopf(QStringLiteral("Abbrechen"), "nbAbbrechen", this);
    for (QPushButton* b : {nbAuswaehlen, nbNeu, nbAendern, nbLoeschen})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    knoepfe->addWidget(nbAbbrechen);
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    layout->addLayout(knoepfe);
    ConnectGuarded(nbAuswaehlen, &QPushButton::clicked, [this] { Auswaehlen(); });
    ConnectGuarded(lvData, &QListWidget::itemActivated, [this] { Auswaehlen(); });
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { Neu(); });
    ConnectGuarded(nbAendern, &QPushButton::clicked, [this] { Aendern(); });
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { Loeschen(); });
    resize(420, 320);
}

void TfmImpExpFmB::FormShow()
{
    // Creating and deleting need the list that holds the formats. Without FormatList the browse
    // can still select and change formats.
    nbNeu->setEnabled(FormatList != nullptr);
    nbLoeschen->setEnabled(FormatList != nullptr);
    Liste(FormatName);
    lvData->setFocus();
}

// Reloads the names and makes the first one that begins with waehlen current, falling back to the
// first row. An empty waehlen therefore selects the first row too. The buttons follow whether a
// row was found at all.
void TfmImpExpFmB::Liste(const QString& waehlen)
{
    lvData->clear();
    lvData->addItems(GetImpExpFormatNames(ImpExporterName));
    QListWidgetItem* treffer = nullptr;
    for (int i = 0; i < lvData->count() && !treffer; ++i)
        if (lvData->item(i)->text().startsWith(waehlen))
            treffer = lvData->item(i);
    if (!treffer && lvData->count() > 0)
        treffer = lvData->item(0);
    lvData->setCurrentItem(treffer);
    nbAendern->setEnabled(treffer != nullptr);
    nbAuswaehlen->setEnabled(treffer != nullptr);
    nbLoeschen->setEnabled(treffer != nullptr && FormatList != nullptr);
}

void TfmImpExpFmB::Neu()
{
    // The new format belongs to this function until OK; on cancel, or without a FormatList, it is
    // freed on return.
    auto neu = std::make_unique<TBaseImpExpFormat>(ImpExporterName);
    neu->FormatName = QStringLiteral("Neues Format");
    neu->FieldDelimiter = QStringLiteral("\t");
    // The editor is a child of this form; the QPointer turns null if it has already been
    // destroyed, which makes the later delete harmless.
    QPointer<TfmImpExportFormatEditor> e(TFormBase::CreateForm<TfmImpExportFormatEditor>(this));
    e->SetFormat(neu.get());
    const int r = e->ShowModal();
    delete e.data();
    if (r != mrOk || !FormatList)
        return;
    // From here on neu no longer frees the format. The list holds it, and the registration passes
    // on the same pointer so that the format can be found by name.
    TBaseImpExpFormat* f = neu.release();
    FormatList->AddFormat(f);
    RegisterFormat(f);
    Liste(f->FormatName);
}

// Edits the found format in place. The editor writes into it only on OK, so the result of
// ShowModal needs no check. The list is reloaded afterwards because the name may have changed.
void TfmImpExpFmB::Aendern()
{
    QListWidgetItem* i = lvData->currentItem();
    TBaseImpExpFormat* f = i ? FindImpExpFormat(ImpExporterName, i->text()) : nullptr;
    if (!f)
        return;
    QPointer<TfmImpExportFormatEditor> e(TFormBase::CreateForm<TfmImpExportFormatEditor>(this));
    e->SetFormat(f);
    e->nbCancel->hide();
    e->ShowModal();
    delete e.data();
    Liste(f->FormatName);
}

void TfmImpExpFmB::Loeschen()
{
    QListWidgetItem* i = lvData->currentItem();
    if (!i || !FormatList)
        return;
    // Only this import/exporter's format of that name: another one may have the same name.
    TBaseImpExpFormat* f = FindImpExpFormat(ImpExporterName, i->text());
    // Unregistered before the list drops it: erasing destroys the object, and the registration
    // must not be left pointing to it.
    UnregisterImpExpFormat(ImpExporterName, i->text());
    std::erase_if(FormatList->FormatList, [f](const auto& p) { return p.get() == f; });
    Liste(QString());
}

void TfmImpExpFmB::Auswaehlen()
{
    QListWidgetItem* i = lvData->currentItem();
    if (!i)
        return;
    // FormatName serves both ways: it preselects a row when the form is shown and carries the
    // chosen name after mrOk.
    FormatName = i->text();
    SetModalResult(mrOk);
}

// Loads the configuration, edits one fixed format in it and saves the whole configuration after
// OK; otherwise a message reports the cancellation. The configuration is handed back through
// GibImpExpKonfigurationFrei on every path.
void FImpExportFormatEditor::BearbeiteVoziFormat()
{
    std::unique_ptr<TImpExporterFormatList> formate = LadeImpExpFormatierung();
    try {
        TBaseImpExpFormat* f = FindImpExpFormat(QStringLiteral("Buchungsjournal_Zeile"), QStringLiteral("VOZI_Imp"));
        if (!f)
            throw Exception(QStringLiteral("Format Buchungsjournal_Zeile (VOZI_Imp) nicht gefunden!"));
        QPointer<TfmImpExportFormatEditor> e(TFormBase::CreateForm<TfmImpExportFormatEditor>());
        e->SetFormat(f);
        const int r = e->ShowModal();
        // The editor still points to f, so it is destroyed before the configuration holding the
        // formats is released.
        delete e.data();
        if (r == mrOk)
            SpeichereImpExpFormatierung(*formate);
        else
            SendIEMsg(TIEMsg(5, QStringLiteral("Konfiguration Abgebrochen!")));
    } catch (...) {
        // Reached for a format that isn't found as well as for errors while editing or saving; the
        // error goes on to the caller after the release.
        GibImpExpKonfigurationFrei(std::move(formate));
        throw;
    }
    GibImpExpKonfigurationFrei(std::move(formate));
}
