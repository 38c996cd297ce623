/*
 * Runs a report form editor: a window that owns the loaded component tree and a surface that draws
 * the bands of one report and turns mouse and key input into property changes. Take swaps in a new
 * tree and resets what depends on it. Edits write to the component first and then go through
 * Changed, which marks the form modified and lays the surface out again. The selection, the edited
 * report and the surface's rows are plain pointers into the tree, so they have to be cleared or
 * rebuilt whenever parts of it are destroyed.
 */
#include "report/designer/ReportDesigner.h"

#include "report/designer/ReportDataEd.h"
#include "report/designer/ReportOptionDialogs.h"
#include "report/ReportModel.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// One hook for the whole process. Registering again replaces it, and because
// MKPrintUebersetzungSelect returns a reference to this very object, a reference taken earlier
// then sees the new hook.
TMKPrintUebersetzungSelect gTranslationHook;

constexpr int kCaptionHeight = 16; // the strip with the band's name above each band
constexpr int kHandle = 6;         // the resize handle at the bottom-right corner

// The tests run from top to bottom and whatever matches none of them is captioned as a group
// footer, so a new kind of band needs its own test above the last line. A group band without a
// group gets an empty name.
QString BandCaption(const TRBand* b)
{
    if (b->Is(TRTitleBand::StaticClass())) return QStringLiteral("Titel");
    if (b->Is(TRHeaderBand::StaticClass())) return QStringLiteral("Kopfzeile");
    if (b->Is(TRDetailBand::StaticClass())) return QStringLiteral("Detail");
    if (b->Is(TRFooterBand::StaticClass())) return QStringLiteral("Fußzeile");
    if (b->Is(TRSummaryBand::StaticClass())) return QStringLiteral("Zusammenfassung");
    const TRGroup* g = b->Group();
    const QString name = g ? g->Name() : QString();
    if (b->Is(TRGroupHeaderBand::StaticClass())) return QStringLiteral("Gruppenkopf: %1").arg(name);
    return QStringLiteral("Gruppenfuß: %1").arg(name);
}

// The bands in print order: title, page header, group headers outer to inner, detail, group
// footers inner to outer, page footer, summary.
std::vector<TRBand*> BandsInOrder(const TMkReport* r)
{
    std::vector<TRBand*> out;
    // Bands the report does not have are left out, so the result never holds a null pointer.
    auto add = [&](const TRClassInfo* cls) {
        if (TRBand* b = r->Band(cls))
            out.push_back(b);
    };
    add(TRTitleBand::StaticClass());
    add(TRHeaderBand::StaticClass());
    const auto groups = r->Groups();
    for (TRGroup* g : groups)
        if (TRBand* b = g->HeaderBand())
            out.push_back(b);
    add(TRDetailBand::StaticClass());
    // Reversed, so that the footers mirror the headers: groups A (outer) and B (inner) give head
    // A, head B, detail, foot B, foot A.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if (TRBand* b = (*it)->FooterBand())
            out.push_back(b);
    add(TRFooterBand::StaticClass());
    add(TRSummaryBand::StaticClass());
    return out;
}

// What passes this test has its children drawn, hit-tested and reached by Tab, and takes
// components placed on it. The surface's methods share the test so that they agree on what can be
// seen and clicked.
bool IsContainer(const TRComponent* c) { return c->Is(TCppRegion::StaticClass()); }

// Numbers in the inspector: a decimal comma or point, no thousands separators.
std::optional<double> ParseNumber(QString t)
{
    t = t.trimmed();
    // After this both signs are points: "12,5" gives 12.5, while "1.234,5" becomes "1.234.5" and
    // is refused. "1.234" is read as a little over one, not as a thousand.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString NumberText(double v)
{
    QString s = QString::number(v, 'f', 4);
    // Zeros are cut only while a point is left in the text. 100 goes from "100.0000" to "100." to
    // "100" and stops there; without the first test it would end as "1".
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Properties the expression editor edits (besides every other string property of the
// program's own components).
bool IsExpressionProp(const QString& name)
{
    static const QStringList names{QStringLiteral("VisibleExpr"), QStringLiteral("VisibleExpr2"), QStringLiteral("PrintData"),
        QStringLiteral("AnchorName"), QStringLiteral("NewPageExpr"), QStringLiteral("DataField")};
    return names.contains(name, Qt::CaseInsensitive);
}

// The program's own components, whose every text property the expression editor edits.
bool IsOwnComponent(const TRComponent& c)
{
    for (const TRClassInfo* cls : {TCppSubtotal::StaticClass(), TCppBGGrid::StaticClass(), TCppDBEditableRichText::StaticClass(),
             TCppDBURLLabel::StaticClass(), TCppDBURLImage::StaticClass(), TCppBorderXChange::StaticClass(),
             TCppCustomNewPageAfterGroup::StaticClass(), TCppDBAnchorLabel::StaticClass(), TppQxrMemo::StaticClass()})
        if (c.ClassInfo() == cls)
            return true;
    return false;
}

// Decides which properties are edited in a dialog. FillInspector shows them as a locked "(...)"
// row and InspectorActivated sends them to EditOptions, so both have to ask here. Property names
// are compared without regard to case.
bool HasOptionsDialog(const TRComponent& c, const QString& prop)
{
    if (prop.compare(QLatin1String("Optionen"), Qt::CaseInsensitive) == 0)
        return c.Is(TCppSubtotal::StaticClass()) || c.Is(TCppBGGrid::StaticClass()) || c.Is(TCppRegionCT::StaticClass());
    return prop.compare(QLatin1String("BGGridData"), Qt::CaseInsensitive) == 0 && c.Is(TCppBGGrid::StaticClass());
}

} // namespace

void RegisterMKPrintUebersetzungSelect(TMKPrintUebersetzungSelect hook) { gTranslationHook = std::move(hook); }
const TMKPrintUebersetzungSelect& MKPrintUebersetzungSelect() { return gTranslationHook; }

// The order of the list is the order of the buttons on the toolbar. The class name of an entry
// becomes the object name of its button, by which ArmPalette finds it again, so a class listed
// twice would light two buttons. The list is built at the first call and the reference stays valid
// afterwards.
const std::vector<TPaletteEntry>& DesignerPalette()
{
    RegisterReportClasses();
    static const std::vector<TPaletteEntry> palette{
        {TRLabel::StaticClass(), QStringLiteral("Text")},
        {TCppDBText::StaticClass(), QStringLiteral("Datenfeld")},
        {TCppDBMemo::StaticClass(), QStringLiteral("Memo")},
        {TCppDBCalc::StaticClass(), QStringLiteral("Berechnung")},
        {TCppDBRichText::StaticClass(), QStringLiteral("RichText")},
        {TRSystemVariable::StaticClass(), QStringLiteral("Systemvariable")},
        {TRLine::StaticClass(), QStringLiteral("Linie")},
        {TRShape::StaticClass(), QStringLiteral("Rechteck")},
        {TRImage::StaticClass(), QStringLiteral("Bild")},
        {TCppDBImage::StaticClass(), QStringLiteral("Datenbild")},
        {TCppRegion::StaticClass(), QStringLiteral("Bereich")},
        {TRSubReport::StaticClass(), QStringLiteral("Unterbericht")},
        // The program's own components, in their palette positions.
        {TCppBorderXChange::StaticClass(), QStringLiteral("BorderXChange")},
        {TCppCustomNewPageAfterGroup::StaticClass(), QStringLiteral("Gruppenwechseloptionen")},
        {TppQxrMemo::StaticClass(), QStringLiteral("Qxr Memo")},
        {TCppSubtotal::StaticClass(), QStringLiteral("Zwischensumme")},
        {TCppBGGrid::StaticClass(), QStringLiteral("Gitter")},
        {TCppDBEditableRichText::StaticClass(), QStringLiteral("Änderbarer DBRichText")},
        {TCppDBURLLabel::StaticClass(), QStringLiteral("URL Label")},
        {TCppDBAnchorLabel::StaticClass(), QStringLiteral("Anker Element")},
        {TCppDBURLImage::StaticClass(), QStringLiteral("URL Iamge")},
    };
    return palette;
}

// ------------------------------------------------------------------ window

QString DefaultDesignerStorageName()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt returns an empty path when it knows no writable location; the usual folder below the home
    // directory stands in then.
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Veltara/RBuilder/RBuilder.ini");
}

namespace {
// Shared by SetStorageName and StoreSettings. With different groups the stored layout would never
// be found again.
const QString kSettingsGroup = QStringLiteral("Designer");
} // namespace

// Remembers where the window layout is kept and applies what is stored there at once. If the file
// does not exist yet, the present layout stays and the name is kept for StoreSettings. An empty
// name switches storing off as well.
void TMkDesigner::SetStorageName(const QString& fileName)
{
    fStorageName = fileName;
    if (fStorageName.isEmpty() || !QFile::exists(fStorageName))
        return;
    QSettings ini(fStorageName, QSettings::IniFormat);
    ini.beginGroup(kSettingsGroup);
    if (const QByteArray g = ini.value(QStringLiteral("Fenster")).toByteArray(); !g.isEmpty())
        restoreGeometry(g);
    // restoreState finds the dock and the toolbar by their object names, so the constructor must
    // have created and named them before this runs. Renaming them makes layouts stored earlier
    // useless for them.
    if (const QByteArray z = ini.value(QStringLiteral("Anordnung")).toByteArray(); !z.isEmpty())
        restoreState(z);
    // The default of 0 stands for a missing entry, and a column of width 0 would be invisible, so
    // in both cases the width stays as it is.
    if (const int w = ini.value(QStringLiteral("Eigenschaftsspalte"), 0).toInt(); w > 0)
        fInspector->setColumnWidth(0, w);
}

// The counterpart of SetStorageName, with the same three keys. closeEvent calls it once it is
// settled that the window may close.
void TMkDesigner::StoreSettings() const
{
    if (fStorageName.isEmpty())
        return;
    // A folder that cannot be made only costs the settings, never the form.
    QDir().mkpath(QFileInfo(fStorageName).absolutePath());
    QSettings ini(fStorageName, QSettings::IniFormat);
    ini.beginGroup(kSettingsGroup);
    ini.setValue(QStringLiteral("Fenster"), saveGeometry());
    ini.setValue(QStringLiteral("Anordnung"), saveState());
    ini.setValue(QStringLiteral("Eigenschaftsspalte"), fInspector->columnWidth(0));
}

// Builds the widgets, then the menus and the palette, and last takes an empty default form. The
// child widgets belong to the window through their Qt parents.
TMkDesigner::TMkDesigner(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Formular gestalten"));
    fSurface = new TDesignSurface(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(fSurface);
    // The surface gives itself a fixed size in Rebuild. The scroll area must leave that size alone
    // and show scroll bars instead.
    scroll->setWidgetResizable(false);
    scroll->setBackgroundRole(QPalette::Dark);
    // Below the bands a tab per report: the form's own and each sub-report's.
    auto* mitte = new QWidget(this);
    auto* spalte = new QVBoxLayout(mitte);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);
    spalte->addWidget(scroll, 1);
    fReportTabs = new QTabBar(mitte);
    fReportTabs->setObjectName(QStringLiteral("ReportTabs"));
    fReportTabs->setShape(QTabBar::RoundedSouth);
    fReportTabs->setFocusPolicy(Qt::StrongFocus);
    spalte->addWidget(fReportTabs);
    // The signal also fires while FillReportTabs removes and adds tabs, which must not switch the
    // report. Tab i stands for entry i of Reports(), so both have to keep the same order.
    connect(fReportTabs, &QTabBar::currentChanged, this, [this](int i) {
        if (fFillingTabs)
            return;
        const std::vector<TMkReport*> all = Reports();
        if (i >= 0 && size_t(i) < all.size())
            EditReport(all[size_t(i)]);
    });
    setCentralWidget(mitte);

    fInspector = new QTableWidget(0, 2, this);
    fInspector->setObjectName(QStringLiteral("Inspector"));
    fInspector->setHorizontalHeaderLabels({QStringLiteral("Eigenschaft"), QStringLiteral("Wert")});
    fInspector->verticalHeader()->hide();
    fInspector->horizontalHeader()->setStretchLastSection(true);
    fInspector->setSelectionBehavior(QAbstractItemView::SelectRows);
    fInspector->setSelectionMode(QAbstractItemView::SingleSelection);
    fInspector->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // itemChanged is also emitted when the program itself fills or corrects a cell;
    // InspectorEdited tells the two apart by fFilling.
    connect(fInspector, &QTableWidget::itemChanged, this, &TMkDesigner::InspectorEdited);
    connect(fInspector, &QTableWidget::cellActivated, this, [this](int row, int) { InspectorActivated(row); });
    auto* dock = new QDockWidget(QStringLiteral("Objektinspektor"), this);
    // saveState and restoreState identify the dock by this name, as they do the toolbar further
    // down.
    dock->setObjectName(QStringLiteral("InspectorDock"));
    dock->setWidget(fInspector);
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    addDockWidget(Qt::RightDockWidgetArea, dock);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
    QAction* save = file->addAction(QStringLiteral("&Speichern"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, [this] {
        QString error;
        if (!Save(&error))
            QMessageBox::warning(this, windowTitle(), error);
    });
    QAction* close = file->addAction(QStringLiteral("&Beenden"));
    // Takes the same way as the window's own close button, so closeEvent can still save or refuse.
    connect(close, &QAction::triggered, this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
    QAction* del = edit->addAction(QStringLiteral("&Löschen"));
    // Plain Delete is handled in the surface's keyPressEvent and needs the focus there. This
    // shortcut also works while the inspector has the focus.
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    connect(del, &QAction::triggered, this, &TMkDesigner::DeleteSelected);
    QAction* opts = edit->addAction(QStringLiteral("&Optionen..."));
    opts->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(opts, &QAction::triggered, this, &TMkDesigner::EditOptions);
    QAction* collapse = edit->addAction(QStringLiteral("&Gitter ein-/ausklappen"));
    collapse->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(collapse, &QAction::triggered, this, &TMkDesigner::ToggleCollapsed);

    QMenu* report = menuBar()->addMenu(QStringLiteral("Be&richt"));
    for (const auto& [text, cls] : {std::pair{"&Titel", TRTitleBand::StaticClass()}, std::pair{"&Kopfzeile", TRHeaderBand::StaticClass()},
             std::pair{"&Detail", TRDetailBand::StaticClass()}, std::pair{"&Fußzeile", TRFooterBand::StaticClass()},
             std::pair{"&Zusammenfassung", TRSummaryBand::StaticClass()}}) {
        QAction* a = report->addAction(QString::fromUtf8(text));
        a->setObjectName(QStringLiteral("band") + cls->Name());
        // The class pointer is copied into the lambda, because the list of pairs is gone once the
        // loop ends.
        connect(a, &QAction::triggered, this, [this, cls = cls] { AddBand(cls); });
    }
    report->addSeparator();
    QAction* data = report->addAction(QStringLiteral("D&aten..."));
    data->setObjectName(QStringLiteral("dataEd"));
    connect(data, &QAction::triggered, this, [this] { EditData(); });
    QAction* group = report->addAction(QStringLiteral("&Gruppe hinzufügen..."));
    group->setObjectName(QStringLiteral("addGroup"));
    connect(group, &QAction::triggered, this, [this] {
        bool ok = false;
        const QString field = QInputDialog::getText(this, QStringLiteral("Gruppe hinzufügen"), QStringLiteral("Gruppenwechsel bei Feld:"),
            QLineEdit::Normal, QString(), &ok);
        // Cancelling leaves ok false, and a field name of blanks alone adds no group either.
        if (ok && !field.trimmed().isEmpty())
            AddGroup(field.trimmed());
    });

    QToolBar* bar = addToolBar(QStringLiteral("Komponenten"));
    bar->setObjectName(QStringLiteral("Palette"));
    for (const TPaletteEntry& e : DesignerPalette()) {
        QAction* a = bar->addAction(e.hint);
        a->setObjectName(e.cls->Name());
        a->setToolTip(e.hint);
        a->setCheckable(true);
        // The flag is the button's new state: a click on the button already armed unchecks it and
        // so disarms the palette. ArmPalette sets the check marks by setChecked, which does not
        // emit triggered, so the two do not call each other in a circle.
        connect(a, &QAction::triggered, this, [this, cls = e.cls](bool on) { ArmPalette(on ? cls : nullptr); });
        fPaletteActions.push_back(a);
    }
    fStatus = new QLabel(this);
    statusBar()->addWidget(fStatus, 1);
    // Has to come after the surface, the tabs and the inspector exist, since Take fills all three.
    Take(TPipelineMgr::CreateDefault());
    resize(1100, 750);
}

TMkDesigner::~TMkDesigner()
{
    // The inspector's signals must not reach this window while its children go.
    disconnect(fInspector, nullptr, this, nullptr);
    // fMgr is a member and dies before the base class deletes the child widgets, so the pointer
    // into its tree is dropped first.
    fSelected = nullptr;
}

// Becomes the owner of the new tree. The caller's unique_ptr is empty afterwards and the previous
// tree is destroyed on the way.
void TMkDesigner::Take(std::unique_ptr<TPipelineMgr> mgr)
{
    // Both pointers lead into the old tree, which the assignment below destroys. The surface's
    // rows do so too until Rebuild, so nothing in between may paint or look up a band.
    fSelected = nullptr;
    fEdited = nullptr;
    fMgr = std::move(mgr);
    FillReportTabs();
    fModified = false;
    fSurface->Rebuild();
    FillInspector();
    emit SelectionChanged();
}

// Reads the body into a manager of its own and hands that to Take only when it holds a report. On
// a form error the method returns false and the form open so far stays untouched, along with its
// selection and file name.
bool TMkDesigner::OpenBody(const QByteArray& body, QString* error)
{
    try {
        QStringList errors;
        auto mgr = ReadFormBody(body, &errors);
        // Thrown so that a form without a report leaves by the same handler as an unreadable one.
        if (!mgr->Report())
            throw EFormFileError(QStringLiteral("Das Formular enthält keinen Bericht."));
        // A body alone has no file. Without onSave, Save then refuses until OpenFile or SaveFile
        // has set one.
        fHasFile = false;
        fFileName.clear();
        Take(std::move(mgr));
        // Parts that could not be read do not stop the form from opening; they are listed in the
        // status line until its next text.
        if (!errors.isEmpty())
            fStatus->setText(QStringLiteral("Übergangen: %1").arg(errors.join(QStringLiteral(", "))));
        return true;
    } catch (const EFormFileError& e) {
        if (error)
            *error = e.Message();
        return false;
    }
}

// Loads the file and opens its body. Failure of either step returns false with the current form
// and its file still in place.
bool TMkDesigner::OpenFile(const QString& fileName, QString* error)
{
    TFormFile f;
    QString why;
    if (!LoadFormFile(fileName, f, why)) {
        if (error)
            *error = why;
        return false;
    }
    if (!OpenBody(f.body, error))
        return false;
    // Must follow OpenBody, which clears the file name and fHasFile. The whole file is kept, not
    // just its body, so that SaveFile can write the other fields back.
    fFile = std::move(f);
    fFileName = fileName;
    fHasFile = true;
    setWindowTitle(QStringLiteral("Formular gestalten - %1").arg(fFile.variante));
    return true;
}

QByteArray TMkDesigner::Body() const { return WriteFormBody(*fMgr); }

bool TMkDesigner::SaveFile(const QString& fileName, QString* error)
{
    // Works on a copy in which only the body is replaced. The members take the new state after the
    // write has succeeded, so a failed save leaves the file name and the modified mark as they
    // were.
    TFormFile f = fFile;
    f.body = Body();
    QString why;
    if (!SaveFormFile(fileName, f, why)) {
        if (error)
            *error = why;
        return false;
    }
    fFile = std::move(f);
    fFileName = fileName;
    fHasFile = true;
    fModified = false;
    return true;
}

// An onSave callback goes before the file: if one is set, the file is not written even when the
// form came from one. The form counts as unmodified only after a successful save.
bool TMkDesigner::Save(QString* error)
{
    if (onSave) {
        QString why;
        if (!onSave(Body(), why)) {
            // The callback may refuse without a reason; the user then still gets a text to read.
            if (error)
                *error = why.isEmpty() ? QStringLiteral("Das Formular wurde nicht gespeichert.") : why;
            return false;
        }
        fModified = false;
        return true;
    }
    if (!fHasFile) {
        if (error)
            *error = QStringLiteral("Das Formular hat keine Datei, in die es gespeichert werden kann.");
        return false;
    }
    return SaveFile(fFileName, error);
}

// A modified form with somewhere to go is saved without a question. One with neither callback nor
// file asks whether to discard it, and any answer but Yes keeps the window open. An unmodified
// form closes straight away.
void TMkDesigner::closeEvent(QCloseEvent* e)
{
    // Closing writes the form back; a failed save keeps the window open.
    if (fModified) {
        QString error;
        if ((onSave || fHasFile) && !Save(&error)) {
            QMessageBox::warning(this, windowTitle(), error);
            e->ignore();
            return;
        }
        if (!onSave && !fHasFile
            && QMessageBox::question(this, windowTitle(),
                   QStringLiteral("Das Formular wurde geändert und kann nirgends gespeichert werden. Die Änderungen verwerfen?"))
                != QMessageBox::Yes) {
            e->ignore();
            return;
        }
    }
    // Reached only when the window really closes, so a refused close does not store the layout.
    StoreSettings();
    e->accept();
}

// Has to follow a change to the tree or to a property. Rebuild reads the bands and their heights
// again, and the tabs may have gained, lost or renamed a sub-report. The inspector is left alone
// on purpose: InspectorEdited still holds one of its items while this runs, and refilling would
// delete that item. Callers that need new values there call FillInspector.
void TMkDesigner::Changed()
{
    fModified = true;
    fSurface->Rebuild();
    FillReportTabs();
    fStatus->setText(StatusText());
}

QString TMkDesigner::StatusText() const
{
    if (!fSelected)
        return {};
    if (!fSelected->Is(TRPrintable::StaticClass()))
        return QStringLiteral("%1: %2").arg(fSelected->Name(), fSelected->ClassInfo()->Name());
    // All six texts go in with one call to arg, so a "%3" inside a component's name is not taken
    // for a placeholder.
    return QStringLiteral("%1: %2  Links %3  Oben %4  Breite %5  Höhe %6")
        .arg(fSelected->Name(), fSelected->ClassInfo()->Name(), NumberText(fSelected->Real(QStringLiteral("Left"))),
            NumberText(fSelected->Real(QStringLiteral("Top"))), NumberText(fSelected->Real(QStringLiteral("Width"))),
            NumberText(fSelected->Real(QStringLiteral("Height"))));
}

// Accepts null to clear the selection. Selecting the same component again returns early without
// refreshing anything, so code that has changed the selected component must call FillInspector
// itself.
void TMkDesigner::Select(TRComponent* comp)
{
    if (comp == fSelected)
        return;
    fSelected = comp;
    FillInspector();
    fSurface->update();
    fStatus->setText(StatusText());
    emit SelectionChanged();
}

// Arms a class for the next click on the surface, or disarms with null. At most one class is
// armed; the button that carries its name is checked and the others are released.
void TMkDesigner::ArmPalette(const TRClassInfo* cls)
{
    fArmed = cls;
    for (QAction* a : fPaletteActions)
        a->setChecked(cls && a->objectName() == cls->Name());
    fSurface->setCursor(cls ? Qt::CrossCursor : Qt::ArrowCursor);
}

// Drops a leading T and counts up from 1: a class named TRLabel gives RLabel1, or RLabel2 if the
// first is taken. The search covers the whole form and not just the edited report. A component has
// to be in the tree before the next name is asked for, or both would get the same one.
QString TMkDesigner::UniqueName(const TRClassInfo* cls) const
{
    QString base = cls->Name();
    if (base.startsWith(QLatin1Char('T')))
        base.remove(0, 1);
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!fMgr->FindComponent(name))
            return name;
    }
}

// Takes left and top in the report's units, measured from the parent's corner. Returns null for a
// missing class or parent and for a class that is not printable, in which case the tree is
// unchanged. The parent owns the result.
TRComponent* TMkDesigner::AddComponent(const TRClassInfo* cls, TRComponent* parent, double left, double top)
{
    if (!cls || !parent)
        return nullptr;
    std::unique_ptr<TRComponent> c = cls->Create();
    if (!c || !c->Is(TRPrintable::StaticClass()))
        return nullptr;
    c->SetName(UniqueName(cls));
    c->SetProp(QStringLiteral("Left"), left);
    c->SetProp(QStringLiteral("Top"), top);
    // Sizes of a new component: its class's defaults, which are millimetres.
    const TMicron w = MmToMicron(c->Real(QStringLiteral("Width"))), h = MmToMicron(c->Real(QStringLiteral("Height")));
    TRComponent* added = parent->AddChild(std::move(c));
    added->SetProp(QStringLiteral("Width"), MicronToUnit(added, w));
    added->SetProp(QStringLiteral("Height"), MicronToUnit(added, h));
    if (added->ClassInfo()->Find(QStringLiteral("Caption")))
        added->SetProp(QStringLiteral("Caption"), added->Name());
    // A sub-report brings its own report with a detail band over the data of the report it
    // stands in, ready to take components.
    if (added->Is(TRSubReport::StaticClass())) {
        const TMkReport* aussen = nullptr;
        // Climbs from the parent and stops at the first report, so inside a nested sub-report its
        // own report supplies the data and not the form's main one.
        for (const TRComponent* r = parent; r && !aussen; r = r->Parent())
            if (r->Is(TMkReport::StaticClass()))
                aussen = static_cast<const TMkReport*>(r);
        auto* kind = added->Add<TMkReport>(UniqueName(TMkReport::StaticClass()));
        if (aussen)
            kind->SetProp(QStringLiteral("DataPipeline"), aussen->Prop(QStringLiteral("DataPipeline")));
        kind->Add<TRDetailBand>(UniqueName(TRDetailBand::StaticClass()));
    }
    // A new subtotal counts its sub-pages within the innermost group of its report.
    if (added->Is(TCppSubtotal::StaticClass()))
        for (const TRComponent* r = parent; r; r = r->Parent())
            if (r->Is(TMkReport::StaticClass())) {
                const auto groups = static_cast<const TMkReport*>(r)->Groups();
                // Groups run from outer to inner, so the last is the innermost. In a report
                // without groups the property keeps its default.
                if (!groups.empty())
                    added->SetProp(QStringLiteral("ResetGroup"), groups.back()->Name());
                break;
            }
    // Subtotal pairs and grid definitions are set up as after loading.
    FixupPMgr(*fMgr);
    Changed();
    Select(added);
    return added;
}

// A report has at most one band of such a class here. If it exists, it is just selected and the
// form does not become modified; otherwise a new one is made, 10000 microns or 10 mm high.
TRBand* TMkDesigner::AddBand(const TRClassInfo* cls)
{
    TMkReport* r = EditedReport();
    if (!r)
        return nullptr;
    TRBand* b = r->Band(cls);
    if (!b) {
        std::unique_ptr<TRComponent> c = cls->Create();
        c->SetName(UniqueName(cls));
        b = static_cast<TRBand*>(r->AddChild(std::move(c)));
        b->SetProp(QStringLiteral("Height"), MicronToUnit(b, 10000));
        Changed();
    }
    Select(b);
    return b;
}

// Adds a group that breaks on the given name, together with a header and a footer band, and
// selects the header. The name is stored as it comes and is not checked against the data.
TRGroup* TMkDesigner::AddGroup(const QString& breakName)
{
    TMkReport* r = EditedReport();
    if (!r)
        return nullptr;
    // A new group is the innermost: its bands lie next to the detail band.
    std::unique_ptr<TRComponent> gc = TRGroup::StaticClass()->Create();
    gc->SetName(UniqueName(TRGroup::StaticClass()));
    // The group joins the report before its bands are made, so that UniqueName sees it and the
    // height of 5000 microns, or 5 mm, can be converted through it.
    auto* g = static_cast<TRGroup*>(r->AddChild(std::move(gc)));
    g->SetProp(QStringLiteral("BreakName"), breakName);
    for (const TRClassInfo* cls : {TRGroupHeaderBand::StaticClass(), TRGroupFooterBand::StaticClass()}) {
        std::unique_ptr<TRComponent> bc = cls->Create();
        bc->SetName(UniqueName(cls));
        g->AddChild(std::move(bc))->SetProp(QStringLiteral("Height"), MicronToUnit(g, 5000));
    }
    FixupPMgr(*fMgr);
    Changed();
    Select(g->HeaderBand());
    return g;
}

// Moves a component to another band and keeps its left position. Does nothing if it already lies
// directly on that band. A negative top becomes 0.
void TMkDesigner::MoveToBand(TRComponent* c, TRBand* band, double top)
{
    if (!c || !band || c->Parent() == band || !c->Parent())
        return;
    // Ownership passes through this pointer from the old parent to the new one. The object itself
    // stays the same, so the selection and other pointers to it remain valid.
    std::unique_ptr<TRComponent> moved = c->Parent()->TakeChild(c);
    moved->SetProp(QStringLiteral("Top"), std::max(0.0, top));
    band->AddChild(std::move(moved));
    FixupPMgr(*fMgr);
    Changed();
    // The component is usually still selected, and Select would return early for it, so its new
    // values are filled in directly.
    FillInspector();
}

// Removes the selected printable or band with all that lies in it; other kinds of components and
// those without a parent are ignored. The names have to be collected while the part is whole, and
// references to them are cleared before it is destroyed.
void TMkDesigner::DeleteSelected()
{
    TRComponent* c = fSelected;
    if (!c || !c->Parent() || !(c->Is(TRPrintable::StaticClass()) || c->Is(TRBand::StaticClass())))
        return;
    // A band goes with everything on it: only when the user says so.
    if (c->Is(TRBand::StaticClass()) && !c->Children().empty()
        && QMessageBox::question(this, windowTitle(),
               QStringLiteral("Das Band \"%1\" mit allen seinen Komponenten löschen?").arg(BandCaption(static_cast<TRBand*>(c))))
            != QMessageBox::Yes)
        return;
    // References to the component (or to one inside it) are cleared: a grid without its master
    // takes its own widths again.
    QStringList names;
    c->ForEach([&](TRComponent* x) { names << x->Name(); });
    // Clears the inspector and the status line while the component still exists. Afterwards
    // nothing in the window may reach it through fSelected.
    Select(nullptr);
    std::unique_ptr<TRComponent> gone = c->Parent()->TakeChild(c);
    for (const QString& name : names)
        ReplaceReferences(*fMgr, name, QString());
    // Destroyed before FixupPMgr and Changed, which then work on the remaining tree. The surface's
    // rows may still name a deleted band until Changed rebuilds them.
    gone.reset();
    FixupPMgr(*fMgr);
    Changed();
}

// Turns the value at an index of the class's property list into the text of the inspector.
// SetSelectedProp reads the editable kinds back, so a change of format here needs the matching
// change there.
QString TMkDesigner::PropText(const TRComponent& c, int index)
{
    const TPropDef& d = c.ClassInfo()->Props()[size_t(index)];
    const QVariant v = c.PropAt(index);
    switch (d.kind) {
    case TPropKind::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TPropKind::Integer: case TPropKind::Int64: return QString::number(v.toLongLong());
    case TPropKind::Single: case TPropKind::Double: case TPropKind::Extended: case TPropKind::Date:
        return NumberText(v.toDouble());
    // Currency values are whole numbers of ten-thousandths: 123400 is shown as "12,34".
    case TPropKind::Currency: return NumberText(double(v.toLongLong()) / 10000.0);
    case TPropKind::Set: return QLatin1Char('[') + v.toStringList().join(QStringLiteral(", ")) + QLatin1Char(']');
    case TPropKind::Strings: return v.toStringList().join(QLatin1Char('|'));
    case TPropKind::Binary: return v.toByteArray().isEmpty() ? QString() : QStringLiteral("(%1 Bytes)").arg(v.toByteArray().size());
    case TPropKind::Collection: return QStringLiteral("(%1 Einträge)").arg(v.toList().size());
    default: return v.toString();
    }
}

// Reads the text by the kind of the property and writes it only when it is valid. On failure it
// returns false, the component is unchanged and the reason goes to error if that is given. The
// inspector is not refreshed here.
bool TMkDesigner::SetSelectedProp(const QString& prop, const QString& text, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    TRComponent* c = fSelected;
    if (!c)
        return fail(QStringLiteral("Keine Komponente gewählt."));
    // The name is not looked up among the class's properties. RenameComponent gets the whole form
    // with the component and may refuse, for which it supplies the reason.
    if (prop == QLatin1String("Name")) {
        QString why;
        if (!RenameComponent(*fMgr, *c, text.trimmed(), &why))
            return fail(why);
        Changed();
        return true;
    }
    const int i = c->ClassInfo()->IndexOf(prop);
    if (i < 0)
        return fail(QStringLiteral("Unbekannte Eigenschaft %1.").arg(prop));
    const TPropDef& d = c->ClassInfo()->Props()[size_t(i)];
    if (d.readOnly)
        return fail(QStringLiteral("%1 kann nicht geändert werden.").arg(d.name));
    QVariant v;
    switch (d.kind) {
    case TPropKind::Integer: case TPropKind::Int64: {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        // toLongLong already refuses what does not fit 64 bits; the second test narrows Integer to
        // 32. 3000000000 is thus accepted for Int64 and refused for Integer.
        if (!ok || (d.kind == TPropKind::Integer && (n < INT32_MIN || n > INT32_MAX)))
            return fail(QStringLiteral("\"%1\" ist keine ganze Zahl.").arg(text));
        v = n;
        break;
    }
    case TPropKind::Boolean: {
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            v = true;
        else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            v = false;
        else
            return fail(QStringLiteral("\"%1\" ist weder True noch False.").arg(text));
        break;
    }
    case TPropKind::Single: case TPropKind::Double: case TPropKind::Extended: case TPropKind::Date: case TPropKind::Currency: {
        const auto n = ParseNumber(text);
        if (!n)
            return fail(QStringLiteral("\"%1\" ist keine Zahl.").arg(text));
        // Scaled to ten-thousandths and rounded, because 12.34 has no exact binary form and
        // cutting off could lose the last unit: 12,34 becomes 123400.
        v = d.kind == TPropKind::Currency ? QVariant(qlonglong(std::llround(*n * 10000.0))) : QVariant(*n);
        break;
    }
    case TPropKind::Set: {
        // The brackets PropText writes are optional on input: "[a, b]" and "a, b" give the same
        // two items, and "[]" an empty set.
        QString t = text.trimmed();
        if (t.startsWith(QLatin1Char('[')))
            t.remove(0, 1);
        if (t.endsWith(QLatin1Char(']')))
            t.chop(1);
        QStringList items;
        for (const QString& s : t.split(QLatin1Char(','), Qt::SkipEmptyParts))
            items << s.trimmed();
        v = items;
        break;
    }
    // Splitting an empty text would give a list with one empty line, so it is turned into an empty
    // list here.
    case TPropKind::Strings: v = text.isEmpty() ? QStringList() : text.split(QLatin1Char('|')); break;
    case TPropKind::Binary: case TPropKind::Collection:
        return fail(QStringLiteral("%1 wird hier nicht bearbeitet.").arg(d.name));
    case TPropKind::Reference: {
        const QString t = text.trimmed();
        // For a dotted name the last part is looked up, for "A.B" that is B, but the full text is
        // stored. An empty text clears the reference.
        if (!t.isEmpty() && !fMgr->FindComponent(t.section(QLatin1Char('.'), -1)))
            return fail(QStringLiteral("Es gibt keine Komponente \"%1\".").arg(t));
        v = t;
        break;
    }
    default: v = text; break;
    }
    c->SetPropAt(i, v);
    if (d.kind == TPropKind::Reference)
        FixupPMgr(*fMgr);
    Changed();
    return true;
}

// Rebuilds the table for the selection: first the name, then the writable properties in the order
// of the class. With no selection it stays empty. The text in the first column is more than a
// label, since edits and activations look the property up by it.
void TMkDesigner::FillInspector()
{
    // Setting the items below emits itemChanged, which InspectorEdited would otherwise take for
    // input by the user.
    fFilling = true;
    fInspector->setRowCount(0);
    if (TRComponent* c = fSelected) {
        auto addRow = [&](const QString& name, const QString& value, bool editable) {
            const int r = fInspector->rowCount();
            fInspector->insertRow(r);
            auto* n = new QTableWidgetItem(name);
            n->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            auto* v = new QTableWidgetItem(value);
            v->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            fInspector->setItem(r, 0, n);
            fInspector->setItem(r, 1, v);
        };
        addRow(QStringLiteral("Name"), c->Name(), true);
        const auto& props = c->ClassInfo()->Props();
        for (int i = 0; i < int(props.size()); ++i) {
            const TPropDef& d = props[size_t(i)];
            if (d.readOnly)
                continue;
            // A dialog property shows its button text instead of a value.
            if (HasOptionsDialog(*c, d.name)) {
                addRow(d.name, QStringLiteral("(...)"), false);
                continue;
            }
            addRow(d.name, PropText(*c, i), d.kind != TPropKind::Binary && d.kind != TPropKind::Collection);
        }
    }
    fFilling = false;
}

// Passes a value typed by the user to SetSelectedProp and corrects that one cell afterwards. The
// other rows keep their text, even if the change has affected them.
void TMkDesigner::InspectorEdited(QTableWidgetItem* item)
{
    if (fFilling || !item || item->column() != 1 || !fSelected)
        return;
    const QString prop = fInspector->item(item->row(), 0)->text();
    QString error;
    const bool ok = SetSelectedProp(prop, item->text(), &error);
    if (!ok)
        QMessageBox::warning(this, windowTitle(), error);
    // Show the value as it stands (normalised, or the old one after an error).
    fFilling = true;
    if (prop == QLatin1String("Name"))
        item->setText(fSelected->Name());
    else if (const int i = fSelected->ClassInfo()->IndexOf(prop); i >= 0)
        item->setText(PropText(*fSelected, i));
    fFilling = false;
}

// Activation of a row opens the dialog for "(...)" rows and the expression editor for suitable
// text properties. For other rows nothing further happens.
void TMkDesigner::InspectorActivated(int row)
{
    if (!fSelected || row < 0 || row >= fInspector->rowCount())
        return;
    const QString prop = fInspector->item(row, 0)->text();
    if (HasOptionsDialog(*fSelected, prop))
        EditOptions();
    else if (const TPropDef* d = fSelected->ClassInfo()->Find(prop);
             d && d->kind == TPropKind::String && (IsExpressionProp(prop) || IsOwnComponent(*fSelected)))
        EditExpression(prop);
}

// Also serves double click and Enter on the surface. For a sub-report there is no dialog: its own
// report is opened for editing, which clears the selection. For other components the form is
// marked modified only if EditComponentOptions returns true.
void TMkDesigner::EditOptions()
{
    if (fSelected && fSelected->Is(TRSubReport::StaticClass())) {
        if (TMkReport* kind = static_cast<TRSubReport*>(fSelected)->ChildReport())
            EditReport(kind);
        return;
    }
    if (fSelected && EditComponentOptions(this, *fSelected)) {
        FixupPMgr(*fMgr);
        FillInspector();
        Changed();
    }
}

// The form's own report always comes first, followed by those of the sub-reports that have one.
// The tabs rely on this order. Without a manager or a report the list is empty.
std::vector<TMkReport*> TMkDesigner::Reports() const
{
    std::vector<TMkReport*> all;
    TMkReport* own = fMgr ? fMgr->Report() : nullptr;
    if (!own)
        return all;
    all.push_back(own);
    own->ForEach([&](TRComponent* c) {
        if (c->Is(TRSubReport::StaticClass()))
            if (TMkReport* kind = static_cast<TRSubReport*>(c)->ChildReport())
                all.push_back(kind);
    });
    return all;
}

TMkReport* TMkDesigner::EditedReport() const
{
    // A report that went with its sub-report gives the form's own back.
    if (fEdited) {
        // fEdited may point to a report that was deleted along with its sub-report. It is
        // therefore only compared with the reports that exist and is not followed before it has
        // been found among them.
        const std::vector<TMkReport*> all = Reports();
        if (std::find(all.begin(), all.end(), fEdited) != all.end())
            return fEdited;
    }
    return fMgr ? fMgr->Report() : nullptr;
}

// Switches the surface to another report. One that is not part of the form, null included, leads
// back to the form's own. The armed class and the selection are dropped, as they belonged to the
// view just left.
void TMkDesigner::EditReport(TMkReport* r)
{
    const std::vector<TMkReport*> all = Reports();
    fEdited = std::find(all.begin(), all.end(), r) != all.end() ? r : nullptr;
    ArmPalette(nullptr);
    Select(nullptr);
    fSurface->Rebuild();
    FillReportTabs();
    fStatus->setText(StatusText());
}

void TMkDesigner::FillReportTabs()
{
    // Removing, adding and selecting tabs moves the current index and emits currentChanged; the
    // flag keeps that from switching the report halfway through.
    fFillingTabs = true;
    while (fReportTabs->count() > 0)
        fReportTabs->removeTab(0);
    const std::vector<TMkReport*> all = Reports();
    TMkReport* edited = EditedReport();
    for (size_t i = 0; i < all.size(); ++i) {
        // The first entry is the form's own report. The others are titled after the component that
        // holds them, so renaming a sub-report renames its tab with the next Changed.
        const TRComponent* sub = i == 0 ? nullptr : all[i]->Parent();
        fReportTabs->addTab(sub ? sub->Name() : QStringLiteral("Hauptbericht"));
        if (all[i] == edited)
            fReportTabs->setCurrentIndex(int(i));
    }
    fFillingTabs = false;
}

// Works on a selected grid and ignores anything else. Collapsed is a property of the component, so
// switching the view also marks the form modified.
void TMkDesigner::ToggleCollapsed()
{
    if (!fSelected || !fSelected->Is(TCppBGGrid::StaticClass()))
        return;
    fSelected->SetProp(QStringLiteral("Collapsed"), !fSelected->Bool(QStringLiteral("Collapsed")));
    FillInspector();
    Changed();
}

// Opens the data dialog, below the given widget if there is one. Returns false if the dialog was
// not accepted, and then neither the surface nor the modified mark is touched.
bool TMkDesigner::EditData(QWidget* at)
{
    // The dialog may remove pipelines: none stays selected.
    if (fSelected && fSelected->Is(TDataPipeline::StaticClass()))
        Select(nullptr);
    TfmDataEd dlg(*fMgr, {}, this);
    if (at)
        dlg.move(at->mapToGlobal(QPoint(0, at->height())));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    FixupPMgr(*fMgr);
    fSurface->Rebuild();
    FillInspector();
    Changed();
    return true;
}

void TMkDesigner::EditExpression(const QString& prop)
{
    if (!fSelected)
        return;
    const QString before = fSelected->Str(prop);
    const std::optional<QString> text = EditExpressionText(this, *fSelected, prop, before);
    // Cancelled or unchanged: returning here keeps the form from being marked modified.
    if (!text || *text == before)
        return;
    QString error;
    if (!SetSelectedProp(prop, *text, &error))
        QMessageBox::warning(this, windowTitle(), error);
    // SetSelectedProp leaves the inspector as it was. Refilling shows the new text, or the old one
    // again after an error.
    FillInspector();
}

// ------------------------------------------------------------------ surface

TDesignSurface::TDesignSurface(TMkDesigner* owner) : QWidget(owner), fOwner(owner)
{
    setObjectName(QStringLiteral("DesignSurface"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

// Lays the bands out from top to bottom, each below its caption strip. Bands 40 and 60 pixels high
// get tops of 16 and 72 and need 132 pixels in all. Has to run after any change to the bands,
// since the rows hold pointers to them.
void TDesignSurface::Rebuild()
{
    fRows.clear();
    const TMkReport* r = fOwner->Manager() ? fOwner->EditedReport() : nullptr;
    int y = 0;
    fWidth = 600;
    if (r) {
        // The width is what the margins leave of the paper, but at least 200 pixels, so that
        // captions have room even with extreme margins.
        fWidth = std::max(200, int(double(r->PaperWidth() - r->Margin("Left") - r->Margin("Right")) * kZoom));
        for (TRBand* b : BandsInOrder(r)) {
            // At least 4 pixels, so that a band of height 0 still shows and can take a component.
            const int h = std::max(4, int(std::lround(double(b->Height()) * kZoom)));
            fRows.push_back({b, y + kCaptionHeight, h, BandCaption(b)});
            y += kCaptionHeight + h;
        }
    }
    setFixedSize(fWidth + 1, std::max(y, 100) + 1);
    update();
}

QSize TDesignSurface::sizeHint() const { return size(); }

// A band that is not laid out, such as one of another report, gives a null rectangle. RectOf
// relies on that.
QRect TDesignSurface::BandRect(const TRBand* b) const
{
    for (const TBandRow& r : fRows)
        if (r.band == b)
            return QRect(0, r.top, fWidth, r.height);
    return {};
}

// Finds the band whose area holds the point; the caption strips belong to none and give null. The
// offset is the point's place inside the band in microns and is written only on a hit.
TRBand* TDesignSurface::BandAt(QPoint p, QPoint* offset) const
{
    for (const TBandRow& r : fRows)
        if (p.y() >= r.top && p.y() < r.top + r.height && p.x() >= 0 && p.x() <= fWidth) {
            if (offset)
                *offset = QPoint(int(std::lround(p.x() / kZoom)), int(std::lround((p.y() - r.top) / kZoom)));
            return r.band;
        }
    return nullptr;
}

// Each region's corner is rounded to pixels on its own, as RectOf does for the region itself, so
// children keep an exact distance to the frame that is drawn.
QPoint TDesignSurface::OriginOf(const TRComponent* c) const
{
    // The band's top-left corner, plus the corners of the regions the component lies in.
    QPoint o;
    for (const TRComponent* p = c->Parent(); p; p = p->Parent()) {
        if (p->Is(TRBand::StaticClass())) {
            const QRect r = BandRect(static_cast<const TRBand*>(p));
            return o + r.topLeft();
        }
        if (p->Is(TRPrintable::StaticClass())) {
            const auto* pr = static_cast<const TRPrintable*>(p);
            o += QPoint(int(std::lround(double(pr->Left()) * kZoom)), int(std::lround(double(pr->Top()) * kZoom)));
        }
    }
    return o;
}

// The component's rectangle in pixels of the surface, or nothing if it is not printable or its
// band is not among the rows. Painting, hit-testing and dragging all go by it.
std::optional<QRect> TDesignSurface::RectOf(const TRComponent* c) const
{
    if (!c || !c->Is(TRPrintable::StaticClass()))
        return std::nullopt;
    const auto* p = static_cast<const TRPrintable*>(c);
    const TRBand* band = p->Band();
    if (!band || BandRect(band).isNull())
        return std::nullopt;
    const QPoint o = OriginOf(c);
    // At least 3 pixels each way, so that a line of height 0 can still be seen and grabbed.
    return QRect(o.x() + int(std::lround(double(p->Left()) * kZoom)), o.y() + int(std::lround(double(p->Top()) * kZoom)),
        std::max(3, int(std::lround(double(p->Width()) * kZoom))), std::max(3, int(std::lround(double(p->Height()) * kZoom))));
}

TRComponent* TDesignSurface::ComponentAt(QPoint pt) const
{
    // The topmost hit: later children lie above earlier ones, children of a region above it.
    TRComponent* hit = nullptr;
    // Follows the order of painting and overwrites the hit each time, so the last one found is the
    // one on top. The one pixel of tolerance helps with thin components. Regions are entered even
    // if the point lies outside them, because children may reach beyond the frame.
    std::function<void(TRComponent*)> walk = [&](TRComponent* parent) {
        for (const auto& ch : parent->Children()) {
            if (!ch->Is(TRPrintable::StaticClass()))
                continue;
            if (const auto r = RectOf(ch.get()); r && r->adjusted(-1, -1, 1, 1).contains(pt))
                hit = ch.get();
            if (IsContainer(ch.get()))
                walk(ch.get());
        }
    };
    for (const TBandRow& r : fRows)
        walk(r.band);
    return hit;
}

// The text shown in place of real data: a fixed word for the page break component, name and
// caption for a subtotal, otherwise the first that is not empty of caption, data field and name.
QString TDesignSurface::DesignText(const TRComponent& c)
{
    const QString caption = c.Str(QStringLiteral("Caption"));
    if (c.Is(TCppCustomNewPageAfterGroup::StaticClass()))
        return QStringLiteral("Seitenwechsel");
    // The subtotal describes itself by its name and its caption.
    if (c.Is(TCppSubtotal::StaticClass()))
        return caption.isEmpty() ? c.Name() : c.Name() + QStringLiteral(": ") + caption;
    if (!caption.isEmpty())
        return caption;
    if (!c.Str(QStringLiteral("DataField")).isEmpty())
        return c.Str(QStringLiteral("DataField"));
    return c.Name();
}

// Draws one component by its kind, then the mark of the selection, then the children of a region.
// Children come last and so lie on top, which is the order ComponentAt expects.
void TDesignSurface::PaintComponent(QPainter& p, const TRPrintable* c, QPoint) const
{
    const auto rect = RectOf(c);
    if (!rect)
        return;
    const QRect r = *rect;
    p.save();
    if (c->Is(TCppBGGrid::StaticClass())) {
        // The grid's outline in silver, fuchsia while collapsed; its segments unless collapsed.
        const bool collapsed = c->Bool(QStringLiteral("Collapsed"));
        p.setPen(QPen(collapsed ? QColor(255, 0, 255) : QColor(192, 192, 192), 1, Qt::DotLine));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (!collapsed) {
            auto* g = const_cast<TCppBGGrid*>(static_cast<const TCppBGGrid*>(c));
            // The vertical grid lines in pixels: entry 0 is the left edge, entry n the end of
            // column n. Widths are summed in millimetres before scaling, so rounding errors do not
            // add up: columns of 10 and 15 put entry 2 at 25 mm. Column 13 gets whatever is left,
            // and min keeps columns that are too wide inside the frame.
            std::array<int, 14> xs{};
            double acc = 0;
            for (int col = 1; col <= 12; ++col) {
                acc += g->ColumnWidth(col);
                xs[size_t(col)] = std::min(r.width(), int(std::lround(acc * 1000 * kZoom)));
            }
            xs[13] = r.width();
            // The four horizontal lines in the same way: the first two rows have their own heights
            // and the third takes the rest.
            const std::array<int, 4> ys{0, std::min(r.height(), int(std::lround(g->RowHeight(1) * 1000 * kZoom))),
                std::min(r.height(), int(std::lround((g->RowHeight(1) + g->RowHeight(2)) * 1000 * kZoom))), r.height()};
            auto pen = [](const TCppBGGrid::TSegment& s) {
                QPen q(Qt::black, s.style == TCppBGGrid::ltFat ? 2 : 1, s.useVisibleExpr2 ? Qt::DashLine : Qt::SolidLine);
                if (s.style == TCppBGGrid::ltDouble)
                    q.setColor(QColor(0, 128, 0));
                return q;
            };
            for (int line = 1; line <= 4; ++line)
                for (int col = 1; col <= 13; ++col)
                    if (const auto& s = g->Horiz(col, line); s.style != TCppBGGrid::ltInvisible) {
                        p.setPen(pen(s));
                        p.drawLine(r.x() + xs[size_t(col - 1)], r.y() + ys[size_t(line - 1)], r.x() + xs[size_t(col)], r.y() + ys[size_t(line - 1)]);
                    }
            // Here the position picks the x and the row its two ends: position 14 in row 3 runs
            // down the right edge from ys[2] to ys[3].
            for (int pos = 1; pos <= 14; ++pos)
                for (int row = 1; row <= 3; ++row)
                    if (const auto& s = g->Vert(pos, row); s.style != TCppBGGrid::ltInvisible) {
                        p.setPen(pen(s));
                        p.drawLine(r.x() + xs[size_t(pos - 1)], r.y() + ys[size_t(row - 1)], r.x() + xs[size_t(pos - 1)], r.y() + ys[size_t(row)]);
                    }
        }
    } else if (c->Is(TRLine::StaticClass())) {
        p.setPen(QPen(Qt::black, 1));
        // Any other value, an empty one included, draws the line along the top.
        const QString pos = c->Str(QStringLiteral("Position"));
        if (pos == QLatin1String("lpBottom"))
            p.drawLine(r.bottomLeft(), r.bottomRight());
        else if (pos == QLatin1String("lpLeft"))
            p.drawLine(r.topLeft(), r.bottomLeft());
        else if (pos == QLatin1String("lpRight"))
            p.drawLine(r.topRight(), r.bottomRight());
        else
            p.drawLine(r.topLeft(), r.topRight());
    } else {
        if (IsContainer(c))
            p.setPen(QPen(QColor(0, 0, 160), 1, Qt::DashLine));
        else
            p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        const QString text = DesignText(*c);
        QFont f(c->Str(QStringLiteral("Font.Name")));
        // A point size must be above zero, so a missing font size counts as 1. A size of 12 is
        // drawn as 9.
        f.setPointSizeF(std::max(1, c->Int(QStringLiteral("Font.Size"))) * 0.75);
        f.setBold(c->Prop(QStringLiteral("Font.Style")).toStringList().contains(QStringLiteral("fsBold")));
        p.setFont(f);
        p.setPen(Qt::black);
        const QString a = c->Str(QStringLiteral("Alignment"));
        const int align = (a == QLatin1String("taRightJustify") ? Qt::AlignRight : a == QLatin1String("taCenter") ? Qt::AlignHCenter : Qt::AlignLeft)
            | Qt::AlignTop;
        p.drawText(r.adjusted(1, 0, -1, 0), align, text);
    }
    if (c == fOwner->Selected()) {
        p.setPen(QPen(QColor(0, 0, 255), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(-1, -1, 0, 0));
        p.fillRect(QRect(r.right() - kHandle / 2, r.bottom() - kHandle / 2, kHandle, kHandle), QColor(0, 0, 255));
    }
    // Comes before the children, so that pen, brush and font of this component do not carry over
    // to them.
    p.restore();
    if (IsContainer(c))
        for (const auto& ch : c->Children())
            if (ch->Is(TRPrintable::StaticClass()))
                PaintComponent(p, static_cast<const TRPrintable*>(ch.get()), {});
}

void TDesignSurface::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    // Bands are painted downwards. A component that hangs over the lower edge of its band is
    // covered by the next band, while one dragged upwards stays visible above the band before it.
    for (const TBandRow& r : fRows) {
        const QRect cap(0, r.top - kCaptionHeight, fWidth, kCaptionHeight);
        p.fillRect(cap, QColor(212, 208, 200));
        p.setPen(Qt::black);
        p.drawText(cap.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, r.caption);
        p.fillRect(QRect(0, r.top, fWidth, r.height), Qt::white);
        for (const auto& ch : r.band->Children())
            if (ch->Is(TRPrintable::StaticClass()))
                PaintComponent(p, static_cast<const TRPrintable*>(ch.get()), {});
    }
}

// With a class armed, the click places a component. Otherwise it picks, in this order, the handle
// of the selection, the topmost component or a caption strip, and a click on anything else clears
// the selection.
void TDesignSurface::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pt = e->position().toPoint();
    if (const TRClassInfo* cls = fOwner->ArmedClass()) {
        // Placing: on the region under the point, else on the band.
        QPoint off;
        TRBand* band = BandAt(pt, &off);
        // A click beside the bands does nothing and leaves the class armed for another try.
        if (!band)
            return;
        TRComponent* parent = band;
        TRComponent* under = ComponentAt(pt);
        // Positions count from the corner of the direct parent: the band's at first, replaced by
        // the region's below if the point lies on one.
        QPoint origin = BandRect(band).topLeft();
        if (under && IsContainer(under)) {
            parent = under;
            origin = RectOf(under)->topLeft();
        }
        const double left = MicronToUnit(band, TMicron(std::lround((pt.x() - origin.x()) / kZoom)));
        const double top = MicronToUnit(band, TMicron(std::lround((pt.y() - origin.y()) / kZoom)));
        fOwner->AddComponent(cls, parent, left, top);
        // One click places one component; for another the palette has to be armed again.
        fOwner->ArmPalette(nullptr);
        return;
    }
    TRComponent* c = nullptr;
    // The selected component's handle comes before anything above it.
    if (TRComponent* s = fOwner->Selected(); s && RectOf(s)) {
        const QRect r = *RectOf(s);
        // The area that reacts is 12 pixels wide and high, twice the handle as drawn, to make it
        // easier to hit.
        if (QRect(r.right() - kHandle, r.bottom() - kHandle, 2 * kHandle, 2 * kHandle).contains(pt)) {
            c = s;
            fDrag = TDrag::Resize;
        }
    }
    if (!c) {
        c = ComponentAt(pt);
        fDrag = c ? TDrag::Move : TDrag::None;
    }
    // The caption strip selects its band (its height is then edited in the inspector).
    if (!c)
        for (const TBandRow& r : fRows)
            if (pt.y() >= r.top - kCaptionHeight && pt.y() < r.top)
                c = r.band;
    fOwner->Select(c);
    // A band picked by its strip gets no drag, so it cannot be moved or resized with the mouse.
    if (c && fDrag != TDrag::None) {
        fDragStart = pt;
        fStartLeft = c->Real(QStringLiteral("Left"));
        fStartTop = c->Real(QStringLiteral("Top"));
        fStartWidth = c->Real(QStringLiteral("Width"));
        fStartHeight = c->Real(QStringLiteral("Height"));
    }
}

// Computes from the values at the time of the press and the whole distance since then, not from
// step to step. Rounding therefore does not add up, and returning to the starting point restores
// the old values.
void TDesignSurface::mouseMoveEvent(QMouseEvent* e)
{
    TRComponent* c = fOwner->Selected();
    if (fDrag == TDrag::None || !c || !(e->buttons() & Qt::LeftButton))
        return;
    const QPoint d = e->position().toPoint() - fDragStart;
    // Whole tenths of millimetres, in the report's units.
    auto units = [&](int px) { return MicronToUnit(c, TMicron(std::lround(px / kZoom / 100.0) * 100)); };
    if (fDrag == TDrag::Move) {
        c->SetProp(QStringLiteral("Left"), std::max(0.0, fStartLeft + units(d.x())));
        // Above or below its band while dragged: let go there, it moves onto that band.
        c->SetProp(QStringLiteral("Top"), fStartTop + units(d.y()));
    } else {
        // The size stops at 0 when the handle is dragged past the opposite edge.
        c->SetProp(QStringLiteral("Width"), std::max(0.0, fStartWidth + units(d.x())));
        c->SetProp(QStringLiteral("Height"), std::max(0.0, fStartHeight + units(d.y())));
    }
    fOwner->Changed();
}

void TDesignSurface::mouseReleaseEvent(QMouseEvent*)
{
    if (fDrag == TDrag::None)
        return;
    const TDrag drag = fDrag;
    // Reset before anything else, as the paths below return early; a drag left active would go on
    // with the next move.
    fDrag = TDrag::None;
    // A component of a band let go over another band moves onto it.
    TRComponent* c = fOwner->Selected();
    // Components inside a region stay there wherever they are let go; only those lying directly on
    // a band can change it.
    if (drag == TDrag::Move && c && c->Parent() && c->Parent()->Is(TRBand::StaticClass()))
        if (const auto r = RectOf(c)) {
            // The centre decides. If it is above a caption strip or outside the bands, there is no
            // target and the component stays on its own band.
            TRBand* to = BandAt(r->center());
            if (to && to != c->Parent()) {
                // The distance from the new band's upper edge, again in whole tenths of a
                // millimetre. It is negative when the component sticks out at the top; MoveToBand
                // turns that into 0.
                const double top = MicronToUnit(to, TMicron(std::lround((r->top() - BandRect(to).top()) / kZoom / 100.0) * 100));
                fOwner->MoveToBand(c, to, top);
                return;
            }
        }
    // A drag upwards may leave a negative top if no other band took the component; it is put back
    // to the upper edge.
    if (c && c->Real(QStringLiteral("Top")) < 0) {
        c->SetProp(QStringLiteral("Top"), 0.0);
        fOwner->Changed();
    }
    // The inspector is not updated during the drag, so it catches up here. The branch above needs
    // no such call because MoveToBand makes it.
    fOwner->FillInspector();
}

void TDesignSurface::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (TRComponent* c = ComponentAt(e->position().toPoint())) {
        fOwner->Select(c);
        fOwner->EditOptions();
    }
}

// Escape disarms the palette, and plain Delete removes the selection, bands included. Arrows and
// Enter need a printable selected; other keys go on to the base class.
void TDesignSurface::keyPressEvent(QKeyEvent* e)
{
    TRComponent* c = fOwner->Selected();
    if (e->key() == Qt::Key_Escape && fOwner->ArmedClass()) {
        fOwner->ArmPalette(nullptr);
        return;
    }
    if (c && e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        fOwner->DeleteSelected();
        return;
    }
    if (!c || !c->Is(TRPrintable::StaticClass())) {
        QWidget::keyPressEvent(e);
        return;
    }
    // Arrows move by a tenth of a millimetre, with Shift they resize, with Ctrl by a millimetre.
    const double step = MicronToUnit(c, (e->modifiers() & Qt::ControlModifier) ? 1000 : 100);
    // Combines with Ctrl: both keys together resize by a whole millimetre.
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    auto bump = [&](const char* prop, double by) {
        const QString name = QString::fromLatin1(prop);
        // Values stop at 0: in millimetres, a left of 0.05 moved by -0.1 ends at 0. Unlike a drag,
        // the keys cannot take a component above its band.
        c->SetProp(name, std::max(0.0, c->Real(name) + by));
        fOwner->Changed();
        fOwner->FillInspector();
    };
    switch (e->key()) {
    case Qt::Key_Left: bump(resize ? "Width" : "Left", -step); return;
    case Qt::Key_Right: bump(resize ? "Width" : "Left", step); return;
    case Qt::Key_Up: bump(resize ? "Height" : "Top", -step); return;
    case Qt::Key_Down: bump(resize ? "Height" : "Top", step); return;
    case Qt::Key_Return: case Qt::Key_Enter: fOwner->EditOptions(); return;
    default: QWidget::keyPressEvent(e);
    }
}

// Replaces Qt's step to the next widget by a step to the next component; true tells Qt that the
// key is used up. With no components the selection is left alone.
bool TDesignSurface::focusNextPrevChild(bool next)
{
    // Tab walks the components of the report in the order of the bands.
    std::vector<TRComponent*> all;
    std::function<void(TRComponent*)> walk = [&](TRComponent* parent) {
        for (const auto& ch : parent->Children())
            if (ch->Is(TRPrintable::StaticClass())) {
                all.push_back(ch.get());
                if (IsContainer(ch.get()))
                    walk(ch.get());
            }
    };
    for (const TBandRow& r : fRows)
        walk(r.band);
    if (all.empty())
        return false;
    auto it = std::find(all.begin(), all.end(), fOwner->Selected());
    // If nothing on the bands is selected, Tab starts at the first component and Shift+Tab at the
    // last. Otherwise the index wraps: among five, forward from 4 gives 0 and back from 0 gives (0
    // + 5 - 1) % 5 = 4. Adding the size first keeps the unsigned value from running below zero.
    size_t i = it == all.end() ? (next ? 0 : all.size() - 1)
                               : next ? (size_t(it - all.begin()) + 1) % all.size() : (size_t(it - all.begin()) + all.size() - 1) % all.size();
    fOwner->Select(all[i]);
    return true;
}
