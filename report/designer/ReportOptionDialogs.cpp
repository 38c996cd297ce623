/*
 * Builds the modal option dialogs the designer opens for a selected component, and holds the
 * renaming they share with it. EditComponentOptions picks the dialog by the component's class and
 * reports whether the component may have changed; EditExpressionText hands back a text and leaves
 * storing it to the caller. The subtotal and cross-table dialogs write their fields into the
 * component just before they accept. The grid dialog works on copies of the grid's line segments
 * and moves them with SaveToGrid and LoadFromGrid, so its column buttons and "Anwenden" change the
 * grid while the dialog is still open.
 */
#include "report/designer/ReportOptionDialogs.h"

#include "report/designer/ReportDesigner.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Numbers are typed and shown the German way, with a decimal comma and no thousands separator,
// whatever the system locale is. Unsigned fields start at 0, signed ones at -99999; a caller can
// narrow the range afterwards, as the grid dialog does.
QDoubleSpinBox* NumberEdit(QWidget* parent, int decimals, bool signedValue)
{
    auto* e = new QDoubleSpinBox(parent);
    e->setDecimals(decimals);
    e->setRange(signedValue ? -99999.0 : 0.0, 99999.0);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setLocale(QLocale(QLocale::German, QLocale::Germany));
    e->setGroupSeparatorShown(false);
    return e;
}

QPushButton* AddButton(QDialogButtonBox* box, const QString& text, QDialogButtonBox::ButtonRole role)
{
    return box->addButton(text, role);
}

} // namespace

// Checks everything before changing anything, so a refused name leaves the component and the
// references to it untouched. The reason goes to error only when the caller passed one.
bool RenameComponent(TRComponent& root, TRComponent& comp, const QString& name, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // ASCII letters, digits and underscore, not starting with a digit: "Grid_2" passes, while
    // "2Grid", "Größe" and an empty name are refused.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(name).hasMatch())
        return fail(QStringLiteral("\"%1\" ist kein gültiger Name.").arg(name));
    // Finding the component itself under the new name is no conflict, so giving it the name it
    // already has succeeds.
    if (TRComponent* other = root.FindComponent(name); other && other != &comp)
        return fail(QStringLiteral("Der Name \"%1\" ist schon vergeben.").arg(name));
    // The old name has to be copied before SetName, because ReplaceReferences searches for it
    // afterwards.
    const QString old = comp.Name();
    comp.SetName(name);
    ReplaceReferences(root, old, name);
    return true;
}

// Compares only the part after the last dot, ignoring case, but replaces the whole value. With
// from "Grid1" and to "Kopf", both "grid1" and "Form.Grid1" become "Kopf"; the qualifier is
// dropped. Properties of other kinds, such as formula texts, are not touched.
void ReplaceReferences(TRComponent& root, const QString& from, const QString& to)
{
    root.ForEach([&](TRComponent* x) {
        const auto& props = x->ClassInfo()->Props();
        for (int i = 0; i < int(props.size()); ++i)
            if (props[size_t(i)].kind == TPropKind::Reference && x->PropAt(i).toString().section(QLatin1Char('.'), -1).compare(from, Qt::CaseInsensitive) == 0)
                x->SetPropAt(i, to);
    });
}

// The result tells the caller whether the component may have changed. It is false after a
// cancelled subtotal or cross-table dialog, and also for a class that has no options dialog.
bool EditComponentOptions(QWidget* parent, TRComponent& comp)
{
    if (comp.Is(TCppSubtotal::StaticClass())) {
        TfmSeitenwechselOptionen dlg(static_cast<TCppSubtotal&>(comp), parent);
        return dlg.exec() == QDialog::Accepted;
    }
    if (comp.Is(TCppBGGrid::StaticClass())) {
        TfmCppGridLineSelect dlg(static_cast<TCppBGGrid&>(comp), parent);
        // Unlike the other two dialogs, this one does not save on OK by itself. The save happens
        // here, while dlg and its fields still exist.
        const bool ok = dlg.exec() == QDialog::Accepted;
        if (ok)
            dlg.SaveToGrid();
        return true; // "Anwenden", "^" and "X" may have changed the grid even when cancelled
    }
    if (comp.Is(TCppRegionCT::StaticClass())) {
        TfmCTSettings dlg(static_cast<TCppRegionCT&>(comp), parent);
        return dlg.exec() == QDialog::Accepted;
    }
    return false;
}

// No value means cancelled, which differs from an empty string: that is what OK returns when the
// text was cleared. The component itself is not written here; it supplies the title and is passed
// to the translation hook.
std::optional<QString> EditExpressionText(QWidget* parent, TRComponent& comp, const QString& prop, const QString& text)
{
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Ausdruck: %1.%2").arg(comp.Name(), prop));
    auto* edit = new QPlainTextEdit(&dlg);
    edit->setObjectName(QStringLiteral("edAusdruck"));
    edit->setPlainText(text);
    auto* box = new QDialogButtonBox(&dlg);
    AddButton(box, QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    AddButton(box, QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // The translation hook offers a formula of its own for the text.
    if (const TMKPrintUebersetzungSelect& hook = MKPrintUebersetzungSelect()) {
        // An action button does not close the dialog, so the hook can run several times, each time
        // on the text as it then stands. When it returns no value the text stays as it is.
        QPushButton* tr = AddButton(box, QStringLiteral("Ü&bersetzung..."), QDialogButtonBox::ActionRole);
        tr->setObjectName(QStringLiteral("btUebersetzung"));
        // Capturing by reference works because exec() below runs the dialog inside this function,
        // so edit and comp are still there at each click.
        QObject::connect(tr, &QPushButton::clicked, &dlg, [&] {
            if (const std::optional<QString> t = hook(comp, edit->toPlainText()))
                edit->setPlainText(*t);
        });
    }
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(edit);
    lay->addWidget(box);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->toPlainText();
}

// ------------------------------------------------------------------ page-break options

TfmSeitenwechselOptionen::TfmSeitenwechselOptionen(TCppSubtotal& subtotal, QWidget* parent) : QDialog(parent), fSubtotal(subtotal)
{
    setWindowTitle(QStringLiteral("Seitenwechsel Optionen"));
    edBreakAt = NumberEdit(this, 4, true);
    edBreakAt->setObjectName(QStringLiteral("edBreakAt"));
    edBreak2At = NumberEdit(this, 4, true);
    edBreak2At->setObjectName(QStringLiteral("edBreak2At"));
    // Starts disabled because setChecked(false) on a box that is already clear emits no toggled
    // signal. Without a second-page value Seite2Click would never run to disable the field.
    edBreak2At->setEnabled(false);
    cbSeite2 = new QCheckBox(this);
    cbSeite2->setObjectName(QStringLiteral("cbSeite2"));
    cbFirstLine = new QCheckBox(QStringLiteral("Übertrag"), this);
    cbFirstLine->setObjectName(QStringLiteral("cbFirstLine"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Seitenwechsel ab:"), edBreakAt);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(cbSeite2);
    row2->addWidget(edBreak2At, 1);
    form->addRow(QStringLiteral("ab 2.Seite:"), row2);
    form->addRow(QString(), cbFirstLine);
    auto* box = new QDialogButtonBox(this);
    AddButton(box, QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    AddButton(box, QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    // Saves before accepting, so the subtotal already holds the new values when exec() returns to
    // the caller.
    connect(box, &QDialogButtonBox::accepted, this, [this] { Save(); accept(); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(box);
    // Connected before the fields are filled, because the setChecked calls below rely on these
    // slots to set the enabled states.
    connect(cbSeite2, &QCheckBox::toggled, this, &TfmSeitenwechselOptionen::Seite2Click);
    connect(cbFirstLine, &QCheckBox::toggled, this, &TfmSeitenwechselOptionen::FirstLineClick);
    // Filled from the subtotal: the second-page box before the carry-over box, each running its rule.
    edBreakAt->setValue(subtotal.Real(QStringLiteral("MaxTop")));
    // With MaxTop2 = 12.5 the field gets 12.5, the box is then checked and Seite2Click enables the
    // field, keeping the value. With 0 the box stays clear and the field disabled.
    edBreak2At->setValue(subtotal.Real(QStringLiteral("MaxTop2")));
    cbSeite2->setChecked(subtotal.Real(QStringLiteral("MaxTop2")) != 0);
    cbFirstLine->setChecked(subtotal.AtFirstLine());
}

// Carry-over locks both break positions but does not clear them: the numbers stay visible and Save
// still writes them. When it is switched off, the second-page field comes back only if its own box
// is checked.
void TfmSeitenwechselOptionen::FirstLineClick()
{
    const bool carry = cbFirstLine->isChecked();
    edBreakAt->setEnabled(!carry);
    cbSeite2->setEnabled(!carry);
    edBreak2At->setEnabled(!carry && cbSeite2->isChecked());
}

// A second-page value of 0 stands for "none", since the constructor derives the box from MaxTop2
// != 0. Clearing the box therefore resets the number: 12.5 becomes 0, Save stores 0, and the next
// time the dialog opens with the box clear.
void TfmSeitenwechselOptionen::Seite2Click()
{
    edBreak2At->setEnabled(cbSeite2->isChecked() && cbSeite2->isEnabled());
    if (!cbSeite2->isChecked())
        edBreak2At->setValue(0);
}

// Writes all three properties, including those whose fields are disabled at the moment.
void TfmSeitenwechselOptionen::Save()
{
    fSubtotal.SetProp(QStringLiteral("MaxTop"), edBreakAt->value());
    fSubtotal.SetProp(QStringLiteral("MaxTop2"), edBreak2At->value());
    fSubtotal.SetProp(QStringLiteral("AtFirstLine"), cbFirstLine->isChecked());
}

// ------------------------------------------------------------------ cross-table settings

const std::array<const char*, 7>& TfmCTSettings::Props()
{
    // The order must match the captions in the constructor, as both are read with the same index:
    // entry 3, ZwischensummeXDrucken, belongs to "Zwischensumme über X drucken". Each name serves
    // as the check box's object name and as the region property that is read and written, so it
    // has to be spelled exactly like the property.
    static const std::array<const char*, 7> p{"MainCT", "SummeXDrucken", "SummeYDrucken", "ZwischensummeXDrucken",
        "ZwischensummeYDrucken", "UebertragXDrucken", "UebertragYDrucken"};
    return p;
}

TfmCTSettings::TfmCTSettings(TCppRegionCT& region, QWidget* parent) : QDialog(parent), fRegion(region)
{
    setWindowTitle(QStringLiteral("Kreuztabelle Eigenschaften"));
    static const std::array<const char*, 7> captions{"Haupt-Kreuztabelle", "Summe über X drucken", "Summe über Y drucken",
        "Zwischensumme über X drucken", "Zwischensumme über Y drucken", "Übertrag über X drucken", "Übertrag über Y drucken"};
    auto* lay = new QVBoxLayout(this);
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Captions contain umlauts and are decoded as UTF-8; the property names are plain ASCII,
        // for which Latin-1 is enough.
        boxes[i] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        boxes[i]->setObjectName(QString::fromLatin1(Props()[i]));
        boxes[i]->setChecked(region.Bool(QString::fromLatin1(Props()[i])));
        lay->addWidget(boxes[i]);
    }
    auto* box = new QDialogButtonBox(this);
    AddButton(box, QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    AddButton(box, QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, [this] { Save(); accept(); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
}

void TfmCTSettings::Save()
{
    // Stores every box, changed or not, under the name it was loaded from.
    for (size_t i = 0; i < boxes.size(); ++i)
        fRegion.SetProp(QString::fromLatin1(Props()[i]), boxes[i]->isChecked());
}

// ------------------------------------------------------------------ grid line editor

TGridSegmentShape::TGridSegmentShape(TfmCppGridLineSelect* owner, QWidget* parent) : QWidget(parent), fOwner(owner) {}

// The line style is shown by colour, not by thickness. The legend in the TfmCppGridLineSelect
// constructor repeats these colours and has to be changed together with them.
QColor TGridSegmentShape::Colour() const
{
    switch (segment.style) {
    case TCppBGGrid::ltSinge: return Qt::black;
    case TCppBGGrid::ltFat: return Qt::red;
    case TCppBGGrid::ltDouble: return QColor(0, 128, 0);
    default: return Qt::white;
    }
}

void TGridSegmentShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Colour());
    // White diagonals over the style's colour keep the style readable while marking the segment.
    if (Hatched())
        p.fillRect(rect(), QBrush(Qt::white, Qt::BDiagPattern));
    p.setPen(Qt::gray);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height. For a 6 x 44 shape
    // the reduced rectangle is 5 x 43, so the right and bottom edges stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Changes only the shape's own copy of the segment; the grid receives it with the next SaveToGrid.
void TGridSegmentShape::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        // none, single, fat, double, then the same switched by the expression, then none again.
        switch (segment.style) {
        case TCppBGGrid::ltInvisible: segment = {TCppBGGrid::ltSinge, false}; break;
        case TCppBGGrid::ltSinge: segment.style = TCppBGGrid::ltFat; break;
        case TCppBGGrid::ltFat: segment.style = TCppBGGrid::ltDouble; break;
        case TCppBGGrid::ltDouble:
            // The fat and double steps change only the style, so the flag set here survives them.
            // Starting from none, seven left clicks come back to none: three plain styles, the
            // same three with the flag, then invisible with the flag cleared.
            segment = segment.useVisibleExpr2 ? TCppBGGrid::TSegment{TCppBGGrid::ltInvisible, false}
                                              : TCppBGGrid::TSegment{TCppBGGrid::ltSinge, true};
            break;
        }
        // Shared by all shapes of the dialog, so that a right click on another segment can copy
        // the result of the latest left click.
        fOwner->lastClick = segment;
    } else if (e->button() == Qt::RightButton) {
        segment = fOwner->lastClick;
    }
    update();
}

TfmCppGridLineSelect::TfmCppGridLineSelect(TCppBGGrid& grid, QWidget* parent) : QDialog(parent), fGrid(grid)
{
    setWindowTitle(QStringLiteral("Einstellungen"));
    // The raster is placed by hand in steps of 50 pixels, with 6-pixel lines and 44-pixel segments
    // between the crossings. V2_3 (row 2, position 3) sits at x = 40 + 2 * 50 = 140 and y = 40 +
    // 50 + 6 = 96.
    constexpr int kStart = 40, kStep = 50;
    auto* raster = new QWidget(this);
    raster->setObjectName(QStringLiteral("Raster"));
    for (int row = 1; row <= 3; ++row)
        for (int pos = 1; pos <= 14; ++pos) {
            auto* s = new TGridSegmentShape(this, raster);
            s->setObjectName(QStringLiteral("V%1_%2").arg(row).arg(pos));
            s->setGeometry(kStart + (pos - 1) * kStep, kStart + (row - 1) * kStep + 6, 6, 44);
            fVert[size_t(row - 1)][size_t(pos - 1)] = s;
        }
    // 13 columns lie between the 14 vertical positions, and 4 lines enclose the 3 rows. Horizontal
    // shapes are stored by column first, vertical ones by row first.
    for (int col = 1; col <= 13; ++col)
        for (int line = 1; line <= 4; ++line) {
            auto* s = new TGridSegmentShape(this, raster);
            s->setObjectName(QStringLiteral("H%1_%2").arg(col).arg(line));
            s->setGeometry(kStart + (col - 1) * kStep + 6, kStart + (line - 1) * kStep, 44, 6);
            fHoriz[size_t(col - 1)][size_t(line - 1)] = s;
        }
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(8);
    // Only rows 1 and 2 have a height field, and only columns 1 to 12 a width field with its
    // buttons. The third row and the thirteenth column can be edited by their lines alone.
    for (int row = 1; row <= 2; ++row) {
        auto* e = NumberEdit(raster, 2, false);
        e->setObjectName(QStringLiteral("edHeight%1").arg(row));
        e->setFont(bold);
        e->setRange(0, 999.99);
        e->setGeometry(kStart + 13 * kStep + 16, kStart + (row - 1) * kStep + 14, 56, 22);
        fHeights[size_t(row - 1)] = e;
    }
    for (int col = 1; col <= 12; ++col) {
        auto* e = NumberEdit(raster, 2, false);
        e->setObjectName(QStringLiteral("edWidth%1").arg(col));
        e->setFont(bold);
        e->setRange(0, 999.99);
        e->setGeometry(kStart + (col - 1) * kStep + 2, kStart + 3 * kStep + 14, 48, 22);
        fWidths[size_t(col - 1)] = e;
        auto* ins = new QPushButton(QStringLiteral("^"), raster);
        ins->setObjectName(QStringLiteral("btInsert%1").arg(col));
        ins->setGeometry(kStart + (col - 1) * kStep + 2, kStart + 3 * kStep + 40, 22, 22);
        // col is captured by value, so each button keeps its own column number after the loop has
        // moved on.
        connect(ins, &QPushButton::clicked, this, [this, col] { InsertColumn(col); });
        auto* del = new QPushButton(QStringLiteral("X"), raster);
        del->setObjectName(QStringLiteral("btDelete%1").arg(col));
        del->setGeometry(kStart + (col - 1) * kStep + 26, kStart + 3 * kStep + 40, 22, 22);
        connect(del, &QPushButton::clicked, this, [this, col] { DeleteColumn(col); });
    }
    // The shapes and fields have no layout of their own, so this size is what reserves room for
    // them. It gives 780 x 260 pixels; the height fields end at x = 762 and the column buttons at
    // y = 252.
    raster->setMinimumSize(kStart + 13 * kStep + 90, kStart + 3 * kStep + 70);

    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    cxMaster = new QComboBox(this);
    cxMaster->setObjectName(QStringLiteral("cxMaster"));
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Name:"), edName);
    top->addRow(QStringLiteral("Vorbild:"), cxMaster);

    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Legende:"), this));
    for (const auto& [text, colour] : {std::pair{"keine Linie", QColor(Qt::white)}, std::pair{"normale Linie", QColor(Qt::black)},
             std::pair{"dicke Linie", QColor(Qt::red)}, std::pair{"doppelte Linie", QColor(0, 128, 0)}}) {
        auto* swatch = new QLabel(this);
        swatch->setFixedSize(14, 14);
        swatch->setStyleSheet(QStringLiteral("background:%1;border:1px solid gray").arg(colour.name()));
        legend->addWidget(swatch);
        legend->addWidget(new QLabel(QString::fromUtf8(text), this));
    }
    legend->addStretch(1);

    auto* box = new QDialogButtonBox(this);
    AddButton(box, QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    AddButton(box, QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QPushButton* apply = AddButton(box, QStringLiteral("Anwenden"), QDialogButtonBox::ApplyRole);
    apply->setObjectName(QStringLiteral("nbRefresh"));
    // Loading again after saving shows what the grid really holds: a name that was refused, for
    // instance, is replaced by the current one.
    connect(apply, &QPushButton::clicked, this, [this] { SaveToGrid(); LoadFromGrid(); });
    // OK only closes the dialog with the accepted result; EditComponentOptions then calls
    // SaveToGrid.
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(raster);
    lay->addLayout(legend);
    lay->addWidget(box);
    // Comes last because it writes into all the shapes and fields created above.
    LoadFromGrid();
}

// Overwrites whatever was entered and not yet saved, which is why the callers that follow a user
// action save first. The number fields round to two decimals and limit to 0 to 999.99, so a height
// of 10.126 shows as 10.13 and is written back as 10.13.
void TfmCppGridLineSelect::LoadFromGrid()
{
    for (int row = 1; row <= 3; ++row)
        for (int pos = 1; pos <= 14; ++pos) {
            VertShape(row, pos)->segment = fGrid.Vert(pos, row);
            VertShape(row, pos)->update();
        }
    for (int col = 1; col <= 13; ++col)
        for (int line = 1; line <= 4; ++line) {
            HorizShape(col, line)->segment = fGrid.Horiz(col, line);
            HorizShape(col, line)->update();
        }
    for (int row = 1; row <= 2; ++row)
        fHeights[size_t(row - 1)]->setValue(fGrid.RowHeight(row));
    for (int col = 1; col <= 12; ++col)
        fWidths[size_t(col - 1)]->setValue(fGrid.ColumnWidth(col));
    edName->setText(fGrid.Name());
    cxMaster->clear();
    // The blank first entry means "no master"; SaveToGrid reads its empty text that way.
    cxMaster->addItem(QString());
    const TRComponent* master = fGrid.RefTarget(QStringLiteral("MasterBGGrid"));
    // Offers the other grids of the form but not this one, so a grid cannot be chosen as its own
    // master.
    fGrid.Root()->ForEach([&](TRComponent* c) {
        if (c != &fGrid && c->Is(TCppBGGrid::StaticClass()))
            cxMaster->addItem(c->Name());
    });
    // findText returns -1 for a name that is not in the list; std::max turns that into 0, the
    // blank entry.
    cxMaster->setCurrentIndex(master ? std::max(0, cxMaster->findText(master->Name())) : 0);
}

// The order matters: the master is settled before the widths, the data property follows the lines
// and sizes, and the name comes last.
void TfmCppGridLineSelect::SaveToGrid()
{
    for (int row = 1; row <= 3; ++row)
        for (int pos = 1; pos <= 14; ++pos)
            fGrid.Vert(pos, row) = VertShape(row, pos)->segment;
    for (int col = 1; col <= 13; ++col)
        for (int line = 1; line <= 4; ++line)
            fGrid.Horiz(col, line) = HorizShape(col, line)->segment;
    for (int row = 1; row <= 2; ++row)
        fGrid.SetRowHeight(row, fHeights[size_t(row - 1)]->value());
    // The master is reset and set to the chosen one before the widths are written, so that the
    // widths land where they are used: with the master, or as the grid's own without one.
    fGrid.SetProp(QStringLiteral("MasterBGGrid"), QString());
    // The name is looked up again and must belong to a different component that is a grid.
    // Otherwise the master stays empty after the reset above.
    const QString master = cxMaster->currentText();
    if (!master.isEmpty())
        if (TRComponent* m = fGrid.Root()->FindComponent(master); m && m != &fGrid && m->Is(TCppBGGrid::StaticClass()))
            fGrid.SetProp(QStringLiteral("MasterBGGrid"), m->Name());
    for (int col = 1; col <= 12; ++col)
        fGrid.SetColumnWidth(col, fWidths[size_t(col - 1)]->value());
    // Taken only after the segments, heights and widths are in the grid, so that the property is
    // set from their new state.
    fGrid.SetProp(QStringLiteral("BGGridData"), fGrid.GridData());
    // An unchanged name skips the check in RenameComponent. A refused one only raises a warning;
    // everything saved above stays in the grid.
    const QString name = edName->text().trimmed();
    if (name != fGrid.Name()) {
        QString error;
        if (!RenameComponent(*fGrid.Root(), fGrid, name, &error))
            QMessageBox::warning(this, windowTitle(), error);
    }
}

// Saving first keeps pending edits, which LoadFromGrid would otherwise overwrite with the grid's
// older values. It also means that the edits and the new column are in the grid at once, and
// "Abbrechen" does not take them back.
void TfmCppGridLineSelect::InsertColumn(int col)
{
    SaveToGrid();
    fGrid.InsertColumn(col);
    LoadFromGrid();
}

// Works like InsertColumn: the pending lines, sizes, master and name are stored before the column
// is removed, and the fields are then refilled from the changed grid.
void TfmCppGridLineSelect::DeleteColumn(int col)
{
    SaveToGrid();
    fGrid.DeleteColumn(col);
    LoadFromGrid();
}
