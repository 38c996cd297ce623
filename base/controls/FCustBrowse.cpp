/*
 * Builds the window that lists the records of a table and lets the user sort, search, filter,
 * mark, copy, change and delete them. The constructor makes controls and commands in code; Create,
 * AfterCreate and FormShow then add what depends on style, record class and final size, and the
 * first rows are read last. The current sort order is fIndexMI, a position in fIndexItems, and
 * SetIndex keeps it in step with the list's key number and the search field. EvalFind turns typed
 * text into a key and positions the list on it. The record buttons and fLockedOps decide which
 * record commands run.
 */
#include "base/controls/FCustBrowse.h"

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsStyle.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/ProfileMgr.h"
#include "base/records/SSMkAccRecordSet.h"
#include "base/controls/FCustDetail.h"
#include "base/values/SysFormat.h"
#include "base/forms/FormUtils.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccKeys.h"
#include "base/utils/PelkitDateUtils.h"
#include "base/values/Validators.h"
#include "base/values/Values.h"

#include <QtGui/QActionGroup>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QVBoxLayout>

#include <QtCore/QTimer>

#include <climits>

namespace {

bool g_showIndexDiamonds = true;

// The sort menu's items carry their TIndex as an untyped pointer in the action's data;
// BuildIndexMenu puts it there.
TIndex* IndexOf(QAction* item) { return item ? static_cast<TIndex*>(item->data().value<void*>()) : nullptr; }

// Limits in 64 bits before narrowing, so a typed 300 becomes 127 for an int8_t and does not wrap
// round.
template <class T>
T Clamp(qint64 v, qint64 lo, qint64 hi)
{
    return T(std::clamp(v, lo, hi));
}

// A field type without a value class gives null here and counts as no match.
bool IsClass(TValueClass vc, const TClassInfo* base) { return vc && vc->InheritsFrom(base); }

// The two sort marks of the column headers: a filled diamond for the current order, an empty
// one for a column that has an order.
QIcon SortMark(bool filled)
{
    QPixmap pm(7, 7);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF pts[] = {{3.5, 0.5}, {6.5, 3.5}, {3.5, 6.5}, {0.5, 3.5}};
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.setBrush(filled ? QBrush(QColor(0x33, 0x33, 0x33)) : QBrush(Qt::NoBrush));
    p.drawPolygon(pts, 4);
    return QIcon(pm);
}

// A menu item standing for an action: caption, shortcut, hint and state follow the action, and
// choosing the item executes it.
void BindMenuItem(QAction* item, QAction* action)
{
    auto follow = [item, action] {
        item->setText(action->text());
        item->setShortcuts(action->shortcuts());
        item->setToolTip(action->toolTip());
        item->setVisible(action->isVisible());
        item->setEnabled(action->isEnabled());
    };
    follow();
    // The item is the context of this connection, so following ends when the item is deleted.
    // Setting the item's text signals the item's change and not the action's, which keeps this
    // from looping.
    QObject::connect(action, &QAction::changed, item, follow);
    QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
}

// The list owns the registered menu items. It is made at first use, so extensions can be
// registered from other modules' start-up code, and its destructor deletes the items still
// registered at program end.
std::vector<TBrowserMenuExtension>& MenuExtensions()
{
    static struct Owner {
        std::vector<TBrowserMenuExtension> list;
        ~Owner()
        {
            for (auto& e : list)
                delete e.menuItem;
        }
    } owner;
    return owner.list;
}

// The data-bound controls of a form over the data source take links of its current class.
void RebindControls(QWidget* form, TMkDataSource* ds)
{
    for (QWidget* w : form->findChildren<QWidget*>())
        if (TMkDataControl* c = TMkDataControl::Of(w); c && c->data() && c->data()->dataSource() == ds)
            c->data()->AdjustDataLink();
    // The source also keeps its own list of bound controls; this pass reaches the ones the walk
    // over the form's child widgets does not find.
    for (int i = 0; i < ds->boundCtrls().Count(); ++i)
        ds->boundCtrls().GetItem(i)->AdjustDataLink();
}

// FormShortCut asks this before it takes a letter as a command. A combo box counts only while it
// is editable, since otherwise nothing can be typed into it.
bool IsTextInput(const QWidget* w)
{
    if (!w)
        return false;
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

} // namespace

// Stays empty until another module sets it; DoPrint then does nothing.
TStdPrintForBrowser StdPrintForBrowser;

// The object names are more than labels: InsertMenuExtensions finds its place in the menu by them,
// and the list's name becomes part of the filter origin and the key of the customised list view.
// Renaming a control here changes these lookups.
TFormCustomBrowse::TFormCustomBrowse(QWidget* owner) : TFormBaseBrowse(owner)
{
    setObjectName(QStringLiteral("FormCustomBrowse"));
    setWindowTitle(QStringLiteral("FormCustomBrowse"));
    dsDataSource = new TMkDataSource(this);
    dsDataSource->setObjectName(QStringLiteral("dsDataSource"));
    fiStandard = new TMkFilter(this);
    fiStandard->setObjectName(QStringLiteral("fiStandard"));
    fiStandard->SetDataSource(dsDataSource);
    // Source and filter are linked in both directions; one call does not replace the other.
    dsDataSource->SetFilter(fiStandard);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    pnData = new QWidget(this);
    pnData->setObjectName(QStringLiteral("pnData"));
    auto* dataLayout = new QVBoxLayout(pnData);
    dataLayout->setContentsMargins(6, 6, 6, 6);
    lvData = new TMkCListView(pnData);
    lvData->setObjectName(QStringLiteral("lvData"));
    dataLayout->addWidget(lvData);
    root->addWidget(pnData, 1);

    pnCommand = new QWidget(this);
    pnCommand->setObjectName(QStringLiteral("pnCommand"));
    auto* cmdLayout = new QVBoxLayout(pnCommand);
    cmdLayout->setContentsMargins(6, 0, 0, 0);
    cmdLayout->setSpacing(0);
    pnEingabekontrols = new QWidget(pnCommand);
    pnEingabekontrols->setObjectName(QStringLiteral("pnEingabekontrols"));
    pnEingabekontrols->setFixedHeight(27);
    auto* inLayout = new QHBoxLayout(pnEingabekontrols);
    inLayout->setContentsMargins(0, 0, 6, 0);
    lbIndex = new QLabel(QStringLiteral("Sortieren nac&h:"), pnEingabekontrols);
    lbIndex->setObjectName(QStringLiteral("lbIndex"));
    bbIndex = new QPushButton(pnEingabekontrols);
    bbIndex->setObjectName(QStringLiteral("bbIndex"));
    bbIndex->setMinimumWidth(120);
    lbIndex->setBuddy(bbIndex);
    edFind = new TOverEdit(pnEingabekontrols);
    edFind->setObjectName(QStringLiteral("edFind"));
    QFont bold = edFind->font();
    bold.setBold(true);
    edFind->setFont(bold);
    // SetupFind replaces the search field whenever the order changes and gives the new one this
    // width, so the value is kept apart from the control.
    FDefFindWidth = 140;
    edFind->setFixedWidth(FDefFindWidth);
    cbFiltern = new QCheckBox(QStringLiteral("&Filtern"), pnEingabekontrols);
    cbFiltern->setObjectName(QStringLiteral("cbFiltern"));
    cbFiltern->setEnabled(false);
    cbFiltern->setVisible(false);
    bbFiltername = new QPushButton(pnEingabekontrols);
    bbFiltername->setObjectName(QStringLiteral("bbFiltername"));
    bbFiltername->setVisible(false);
    inLayout->addWidget(lbIndex);
    inLayout->addWidget(bbIndex);
    inLayout->addWidget(edFind);
    inLayout->addSpacing(8);
    inLayout->addWidget(cbFiltern);
    inLayout->addSpacing(8);
    inLayout->addWidget(bbFiltername);
    inLayout->addStretch(1);
    cmdLayout->addWidget(pnEingabekontrols);

    pnAktionsleiste = new QWidget(pnCommand);
    pnAktionsleiste->setObjectName(QStringLiteral("pnAktionsleiste"));
    pnAktionsleiste->setVisible(false);
    auto* barLayout = new QHBoxLayout(pnAktionsleiste);
    barLayout->setContentsMargins(0, 0, 6, 0);
    atbAktionsleiste = new QToolBar(QStringLiteral("Aktionsleiste"), pnAktionsleiste);
    atbAktionsleiste->setObjectName(QStringLiteral("atbAktionsleiste"));
    barLayout->addWidget(atbAktionsleiste);
    cmdLayout->addWidget(pnAktionsleiste);

    pnButtonContainer = new QWidget(pnCommand);
    pnButtonContainer->setObjectName(QStringLiteral("pnButtonContainer"));
    pnButtonContainer->setFixedHeight(34);
    auto* containerLayout = new QHBoxLayout(pnButtonContainer);
    // the buttons keep 6 pixels to the right edge
    containerLayout->setContentsMargins(0, 0, 6, 0);
    containerLayout->addStretch(1);
    pnButtons = new QWidget(pnButtonContainer);
    pnButtons->setObjectName(QStringLiteral("pnButtons"));
    containerLayout->addWidget(pnButtons);
    auto* btnLayout = new QHBoxLayout(pnButtons);
    btnLayout->setContentsMargins(0, 4, 0, 4);
    btnLayout->setSpacing(4);
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, pnButtons);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(80, 26);
        btnLayout->addWidget(b);
        return b;
    };
    nbAendern = button("nbAendern", QStringLiteral("&Ändern..."));
    nbNeu = button("nbNeu", QStringLiteral("&Neu..."));
    nbVorbild = button("nbVorbild", QStringLiteral("&Kopieren..."));
    nbLoeschen = button("nbLoeschen", QStringLiteral("&Löschen"));
    nbSchliessen = button("nbSchliessen", QStringLiteral("&Schließen"));
    nbDrucken = button("nbDrucken", QStringLiteral("&Drucken..."));
    nbDrucken->hide();
    nbAendern->setDefault(true);
    cmdLayout->addWidget(pnButtonContainer);
    root->addWidget(pnCommand);

    // Actions of the form's action list (offered for the action bar).
    auto action = [&](const char* name, const QString& caption, const QKeySequence& key = QKeySequence(),
                      bool evidenz = true) {
        QAction* a = NewAction(QString::fromLatin1(name), caption);
        if (evidenz)
            a->setProperty("Category", QStringLiteral("Evidenz"));
        // A shortcut fires only if its action is attached to a widget, hence addAction. The
        // context limits it to the time the focus is inside this form, so two open lists do not
        // compete for F5.
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        return a;
    };
    acAktualisieren = action("acAktualisieren", QStringLiteral("Aktualisieren"), QKeySequence(Qt::Key_F5));
    acMarkieren = action("acMarkieren", QStringLiteral("Markieren"), QKeySequence(Qt::CTRL | Qt::Key_Space));
    acMarkierungLoeschen = action("acMarkierungLoeschen", QStringLiteral("Markier&ungen aufheben"), QKeySequence(Qt::CTRL | Qt::Key_U));
    acProfilUebertragen = action("acProfilUebertragen", QStringLiteral("Profil zu Benutzer übertragen..."));
    acProfilUebertragen->setEnabled(false);
    acSortierenNach = action("acSortierenNach", QStringLiteral("Sortieren nac&h"), QKeySequence(Qt::ALT | Qt::Key_H));
    acSuchen = action("acSuchen", QStringLiteral("Suchen ab"), QKeySequence(Qt::CTRL | Qt::Key_F));
    // Replaces the single key given above, so Ctrl+F has to be named again beside F10.
    acSuchen->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F10)});
    acDSBerechtigungHinzufuegen = action("acDSBerechtigungHinzufuegen", QStringLiteral("Datensatzberechtigung hinzufügen..."),
                                         QKeySequence(), false);
    acDSBerechtigungHinzufuegen->setToolTip(QStringLiteral("Datensatzberechtigung hinzufügen"));
    acDSBerechtigungHinzufuegen->setVisible(false);
    if (!actions().contains(acFilter)) {
        acFilter->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(acFilter);
    }

    // The command menu. A shortcut is active on the form only where no action or key handling
    // of the form has it already; elsewhere the menu only shows it.
    pmIndex = new QMenu(this);
    pmIndex->setObjectName(QStringLiteral("pmIndex"));
    pmCommand = new QMenu(this);
    pmCommand->setObjectName(QStringLiteral("pmCommand"));
    pmCommand->setProperty("tag", 0);
    auto item = [&](const char* name, const QString& caption, const QKeySequence& key = QKeySequence(), bool active = false) {
        QAction* a = pmCommand->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            if (active)
                addAction(a);
        }
        return a;
    };
    // A menu item standing for an action: caption, shortcut, hint and state follow the action.
    auto bound = [&](const char* name, QAction* ac) {
        QAction* a = pmCommand->addAction(ac->text());
        a->setObjectName(QString::fromLatin1(name));
        BindMenuItem(a, ac);
        return a;
    };
    // Return is only displayed by these two items. The list's event filter and FormShortCut handle
    // the key through SelectOrChange, which is why both items can show the same key without a
    // conflict.
    miAendern = item("miAendern", QStringLiteral("Ändern..."), QKeySequence(Qt::Key_Return));
    miAuswaehlen = item("miAuswaehlen", QStringLiteral("Auswählen"), QKeySequence(Qt::Key_Return));
    miAuswaehlen->setVisible(false);
    miNeu = item("miNeu", QStringLiteral("Neu..."), QKeySequence(Qt::Key_Insert), true);
    miVorbild = item("miVorbild", QStringLiteral("Kopieren..."), QKeySequence(Qt::SHIFT | Qt::Key_Insert), true);
    miLoeschen = item("miLoeschen", QStringLiteral("Löschen"), QKeySequence(Qt::Key_Delete), true);
    miDrucken = item("miDrucken", QStringLiteral("&Drucken..."));
    miDSBerechtigung = bound("miDSBerechtigung", acDSBerechtigung);
    miDatensatzberechtigunghinzufuegen = bound("miDatensatzberechtigunghinzufuegen", acDSBerechtigungHinzufuegen);
    N2 = pmCommand->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    miAktualisieren = item("miAktualisieren", QStringLiteral("Aktualisieren"), QKeySequence(Qt::Key_F5));
    miFilter = bound("miFilter", acFilter);
    miSuchen = item("miSuchen", QStringLiteral("Suchen ab"), QKeySequence(Qt::Key_F10));
    miSuchen->setVisible(false);
    miSortierenNach = item("miSortierenNach", QStringLiteral("Sortieren nach"), QKeySequence(Qt::ALT | Qt::Key_H));
    miSortierenNach->setVisible(false);
    miMarkieren = item("miMarkieren", QStringLiteral("Markieren"), QKeySequence(Qt::CTRL | Qt::Key_Space));
    miMarkierungLoeschen = item("miMarkierungLoeschen", QStringLiteral("Markier&ungen aufheben"), QKeySequence(Qt::CTRL | Qt::Key_U));
    miProfilUebertragen = item("miProfilUebertragen", QStringLiteral("Profil zu Benutzer übertragen..."));
    miProfilUebertragen->setEnabled(false);
    miStdAktionsleisteAnpassen = bound("miStdAktionsleisteAnpassen", acStdAktionsleisteAnpassenVeltara);
    miStdAktionsleisteLoeschen = bound("miStdAktionsleisteLoeschen", acStdAktionsleisteLoeschen);
    N1 = pmCommand->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    miSchliessen = item("miSchliessen", QStringLiteral("Schließen"), QKeySequence(Qt::Key_Escape));
    lvData->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvData, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // A tag set by a handler suppresses the menu once.
        if (pmCommand->property("tag").toInt() != 0) {
            pmCommand->setProperty("tag", 0);
            return;
        }
        pmCommand->popup(lvData->viewport()->mapToGlobal(p));
    });

    ConnectGuarded(nbAendern, &QPushButton::clicked, [this] { DoChange(); });
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { DoNew(); });
    ConnectGuarded(nbVorbild, &QPushButton::clicked, [this] { DoModel(); });
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { DoDelete(); });
    ConnectGuarded(nbDrucken, &QPushButton::clicked, [this] { DoPrint(); });
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { Close(); });
    ConnectGuarded(miAendern, &QAction::triggered, [this] { DoChange(); });
    ConnectGuarded(miNeu, &QAction::triggered, [this] { DoNew(); });
    ConnectGuarded(miVorbild, &QAction::triggered, [this] { DoModel(); });
    ConnectGuarded(miLoeschen, &QAction::triggered, [this] { DoDelete(); });
    ConnectGuarded(miDrucken, &QAction::triggered, [this] { DoPrint(); });
    ConnectGuarded(miSchliessen, &QAction::triggered, [this] { Close(); });
    ConnectGuarded(miAuswaehlen, &QAction::triggered, [this] {
        if (GetFlag(bfBrowseAndSelect))
            Accept();
    });
    // Menu item and action are separate objects for the same command, so both are connected; the
    // pairs below follow the same pattern.
    for (QAction* a : {miAktualisieren, acAktualisieren})
        ConnectGuarded(a, &QAction::triggered, [this] { RefreshData(); });
    for (QAction* a : {miSuchen, acSuchen})
        ConnectGuarded(a, &QAction::triggered, [this] {
            if (edFind->isVisible() && edFind->isEnabled())
                edFind->setFocus();
        });
    for (QAction* a : {miSortierenNach, acSortierenNach})
        ConnectGuarded(a, &QAction::triggered, [this] { pmIndex->popup(IndexMenuPoint()); });
    for (QAction* a : {miMarkieren, acMarkieren})
        ConnectGuarded(a, &QAction::triggered, [this] { miMarkierenClick(); });
    for (QAction* a : {miMarkierungLoeschen, acMarkierungLoeschen})
        ConnectGuarded(a, &QAction::triggered, [this] { miMarkierungLoeschenClick(); });
    for (QAction* a : {miProfilUebertragen, acProfilUebertragen})
        ConnectGuarded(a, &QAction::triggered, [this] { miProfilUebertragenClick(); });
    ConnectGuarded(acDSBerechtigung, &QAction::triggered, [this] { acDSBerechtigungExecute(); });
    ConnectGuarded(acDSBerechtigungHinzufuegen, &QAction::triggered, [this] { acDSBerechtigungHinzufuegenExecute(); });
    ConnectGuarded(cbFiltern, &QCheckBox::clicked, [this] { cbFilternClick(); });
    // The button goes through the menu item, so the order menu opens at the same place whichever
    // way it is asked for.
    ConnectGuarded(bbIndex, &QPushButton::clicked, [this] { miSortierenNach->trigger(); });
    connect(lvData->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { Application().Guard(this, [&] { lvDataColumnClick(c); }); });
    ConnectGuarded(lvData, &QTreeWidget::itemDoubleClicked, [this] { SelectOrChange(); });
    // The row travels with the posted message. When the selection runs quickly over many rows,
    // PrivateMessage compares it with the current row and drops the outdated messages, so the
    // buttons are not worked out for rows already left.
    lvData->onSelectedRecChanged = TNotifyEvent(this, this, [this](QObject*) {
        PostPrivateMessage(this, PM_BROWSEROWCHANGED, lvData->GetRow());
    });
    // The window watches the list for its command keys, the search field for focus and Return, and
    // the panel for clicks on the disabled filter box. SetupFind has to move the filter along when
    // it exchanges the search field.
    lvData->installEventFilter(this);
    edFind->installEventFilter(this);
    pnEingabekontrols->installEventFilter(this);
    lvData->header()->setSortIndicatorShown(false);
    CreateColumnCommands();
    resize(579, 277);
}

// Each of the three commands gets a menu item and an action. The items start disabled and are
// handed to the customised list view in AddCustomizedListView; the actions never decide for
// themselves but follow their item.
void TFormCustomBrowse::CreateColumnCommands()
{
    // QMenu can only insert before an item, so the successor of the wanted item is looked up.
    // Without a successor, or if the item is not in the menu, null makes the new one the last.
    auto insertAfter = [this](QAction* after, QAction* a) {
        const QList<QAction*> items = pmCommand->actions();
        const qsizetype at = items.indexOf(after);
        pmCommand->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, a);
    };
    auto menuItem = [this](const char* name, const QString& caption, const QKeySequence& key) {
        auto* a = new QAction(caption, pmCommand);
        a->setObjectName(QString::fromLatin1(name));
        // the shortcut is shown here and handled by the action of the same command
        a->setShortcut(key);
        // With a form-wide context the item and the action of the same command would both claim
        // Ctrl+T, and Qt fires neither of two ambiguous shortcuts.
        a->setShortcutContext(Qt::WidgetShortcut);
        a->setEnabled(false);
        return a;
    };
    miExportInTabelle = menuItem("miExportInTabelle", QStringLiteral("Export in &Tabelle"), QKeySequence(Qt::CTRL | Qt::Key_T));
    miExportInTabelleFormatiert = menuItem("miExportInTabelleFormatiert", QStringLiteral("Export in Tabelle &formatiert"), QKeySequence());
    miColumnEdit = menuItem("miColumnEdit", QStringLiteral("Spalteneditor..."), QKeySequence(Qt::Key_F4));
    miColumnEdit->setVisible(false);
    insertAfter(miLoeschen, miExportInTabelle);
    insertAfter(miExportInTabelle, miExportInTabelleFormatiert);
    insertAfter(miMarkierungLoeschen, miColumnEdit);

    auto action = [this](const char* name, const QString& caption, const QKeySequence& key, QAction* item) {
        QAction* a = NewAction(QString::fromLatin1(name), caption);
        a->setProperty("Category", QStringLiteral("Evidenz"));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        // Matches the item's initial state, because the connection below reacts only to later
        // changes.
        a->setEnabled(false);
        addAction(a);
        connect(a, &QAction::triggered, item, [item] {
            if (item->isEnabled())
                item->trigger();
        });
        // the command is available exactly while its menu item is
        connect(item, &QAction::changed, a, [a, item] { a->setEnabled(item->isEnabled() && item->isVisible()); });
        return a;
    };
    acExportInTabelle = action("acExportInTabelle", QStringLiteral("Export in &Tabelle"), QKeySequence(Qt::CTRL | Qt::Key_T), miExportInTabelle);
    acColumnEdit = action("acColumnEdit", QStringLiteral("Spalteneditor..."), QKeySequence(Qt::Key_F4), miColumnEdit);
    acExportInTabelleFormatiert = action("acExportInTabelleFormatiert", QStringLiteral("Export in Tablle formatiert"), QKeySequence(),
                                         miExportInTabelleFormatiert);
}

// Answers a factory and not an object; AddCustomizedListView calls it once list, source and
// commands are at hand.
TCustomizedListViewClass TFormCustomBrowse::GetCustomizedListViewClass() { return CustomizedListViewClassOf<TCustomizedListView>(); }

// Columns are stored for the three styles with a window of their own, not for drop-down lists, and
// only a plain browse restores them from the form state. After the column editor the header may
// show other columns, so the sort marks are set again.
void TFormCustomBrowse::AddCustomizedListView()
{
    TFormBaseBrowse::AddCustomizedListView();
    const bool store = fStyle == bsBrowse || fStyle == bsSelect || fStyle == bsSelectOnly;
    std::unique_ptr<TCustomizedListView> clv = GetCustomizedListViewClass()(
        lvData, dsDataSource, miColumnEdit, store, fStyle == bsBrowse, miExportInTabelle, miExportInTabelleFormatiert);
    clv->FOnFinalizeColEdit = [this](TCustomizedListView*) { InitSortVisual(); };
    LCustomizedListViews().emplace_back(lvData->objectName(), std::move(clv));
}

TFormCustomBrowse::~TFormCustomBrowse() = default;

// ---------------------------------------------------------------- creation

void TFormCustomBrowse::Create()
{
    TFormBaseBrowse::Create();
    fMarkerList = false;
    SetFlag(bfModalBrowseLast, false);
    // All four edges at -2 mean that no position was given yet. ShowModalEx replaces this with the
    // caller's rectangle; if it stays, Align fits the window to the work area.
    FAlignRect = QRect(QPoint(-2, -2), QPoint(-2, -2));
    const QIcon glyph(CCtrlsResourceBitmap(bmTSpeedEdit1ID));
    bbIndex->setIcon(glyph);
    bbFiltername->setIcon(glyph);
    bbIndex->setLayoutDirection(Qt::RightToLeft);  // the arrow at the right end
    bbFiltername->setLayoutDirection(Qt::RightToLeft);
    FDefFindWidth = edFind->width();
    if (IsDropDown()) {
        // the list's height as the resource lays it out, before the command panel goes
        const int command = std::clamp(pnCommand->sizeHint().height(), pnCommand->minimumHeight(), pnCommand->maximumHeight());
        // Has to be worked out before the command panel is hidden and the margins are cleared
        // below, because both enter into the height.
        const int listHeight = height() - command - 2 * DataBorder();
        pnData->layout()->setContentsMargins(0, 0, 0, 0);
        lvData->setFrameShape(QFrame::NoFrame);
        if (lvData->Scroll())
            lvData->Scroll()->SetFocusPos(1);
        pnButtons->hide();
        pnCommand->hide();
        pnCommand->setFixedHeight(0);
        resize(width(), listHeight);
    }
    // A list that is only for selecting loses the record commands and printing; in read-only mode
    // printing stays.
    if (fStyle == bsSelectOnly || fStyle == bsSelectOnlyCombo)
        DisableIfSelectOnly(false);
    else if (glbReadOnlyMode)
        DisableIfSelectOnly(true);
    InsertMenuExtensions();
    SetFlag(bfBrowseAndSelect, false);
    FHasDataRestrictions = false;
    // The class is exchanged here because AfterCreate builds the order menu, the filter menu and
    // the permission check from it.
    if (FrecClassUpgrade)
        ApplyRecClassUpgrade();
    // The filter gets functions and not values, so it sees the record class and the primary filter
    // as they are at the time it asks.
    fUserFilter = std::make_unique<TBrowseUserFilter>(this);
    fUserFilter->FilterRecordclass = [this] { return FilterRecordclass(); };
    fUserFilter->FilterHerkunft = [this] { return FilterHerkunft(); };
    fUserFilter->GetPrimaryFilter = [this] { return GetPrimaryFilter(); };
}

// The order matters: the source takes the new class first, then the list lets go of its old record
// and links its columns anew, and at last the form's other data controls take links to fields of
// the new class.
void TFormCustomBrowse::ApplyRecClassUpgrade()
{
    if (dsDataSource->RecClass() != FrecClassUpgrade)
        dsDataSource->SetRecClass(FrecClassUpgrade);
    // the list reads its rows through a record of the new class
    lvData->AttachWindow(nullptr);
    lvData->FixupColumns();
    lvData->ReconnectDataLinks();
    RebindControls(this, dsDataSource);
}

// Takes over miNew, which is deleted by ClearBrowserMenuExtensions or at program end. A window
// copies the registered items in its Create, so one that is already open does not get the new
// entry.
void TFormCustomBrowse::AddBrowserMenuExtension(const QString& insertAfter, QAction* miNew, TBrowserMenuExtensionClick onClick)
{
    Assert(!insertAfter.isEmpty() && miNew != nullptr, QStringLiteral("FCBrowse.AddBrowserMenuExtension"));
    MenuExtensions().push_back({miNew, insertAfter, std::move(onClick)});
}

// The copies in open windows belong to those windows and stay in their menus.
void TFormCustomBrowse::ClearBrowserMenuExtensions()
{
    for (auto& e : MenuExtensions())
        delete e.menuItem;
    MenuExtensions().clear();
}

// Each extension goes directly behind its named item. Two extensions for the same place therefore
// appear in reverse order of registration: after X, first A and then B give X, B, A.
void TFormCustomBrowse::InsertMenuExtensions()
{
    for (const TBrowserMenuExtension& ext : MenuExtensions()) {
        QAction* after = nullptr;
        for (QAction* a : pmCommand->actions())
            if (a->objectName() == ext.insertAfter)
                after = a;
        // The named item must exist in the command menu of every window that inserts extensions,
        // not just in the one the extension was meant for.
        Assert(after != nullptr, QStringLiteral("FCBrowse.InsertMenuExtensions: '%1' fehlt").arg(ext.insertAfter));
        const QList<QAction*> items = pmCommand->actions();
        const qsizetype at = items.indexOf(after);
        auto* copy = new QAction(ext.menuItem->text(), this);
        copy->setObjectName(ext.menuItem->objectName());
        copy->setShortcuts(ext.menuItem->shortcuts());
        if (!copy->shortcut().isEmpty()) {
            copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(copy);
        }
        pmCommand->insertAction(at + 1 < items.size() ? items[at + 1] : nullptr, copy);
        // Without an onClick of its own the copy triggers the registered item, which then has to
        // outlive this window. With onClick the copy is passed on, so the handler can reach the
        // window through its parent.
        QAction* registered = ext.menuItem;
        TBrowserMenuExtensionClick onClick = ext.onClick;
        ConnectGuarded(copy, &QAction::triggered, [copy, registered, onClick] {
            if (onClick)
                onClick(copy);
            else
                registered->trigger();
        });
    }
}

// Orders, stored order, filter menu and permissions need a table, so they are skipped while the
// source has no record class. The customised list view is added in either case and comes last.
void TFormCustomBrowse::AfterCreate()
{
    TFormBaseBrowse::AfterCreate();
    if (!lvData->Scroll())
        lvData->Loaded();
    if (IsDropDown() && lvData->Scroll())
        lvData->Scroll()->SetFocusPos(1);
    if (dsDataSource->RecClass() && dsDataSource->RecClass()->GetTable()) {
        BuildIndexMenu();
        // Only a plain browse takes up the stored order, although FormClose stores it for the two
        // select styles as well.
        if (fStyle == bsBrowse)
            RestoreIndex();
        fUserFilter->BuildFilterMenu(IsDropDown());
        if (DataRestrictionsMgr)
            FHasDataRestrictions = DataRestrictionsMgr->TableHasRestrictions(dsDataSource->GetDictName(), dsDataSource->GetTableName());
    }
    AddCustomizedListView();
}

void TFormCustomBrowse::Init()
{
    TFormBaseBrowse::Init();
    InitLockedOps();
}

// A button that is already disabled or hidden when the window is initialised locks its operation.
// Otherwise FormAdjustButtons would enable it as soon as a row is selected.
void TFormCustomBrowse::InitLockedOps()
{
    const std::pair<QPushButton*, TBrowserOperation> ops[] = {
        {nbAendern, TBrowserOperation::opChange}, {nbNeu, TBrowserOperation::opNew}, {nbVorbild, TBrowserOperation::opModel}, {nbLoeschen, TBrowserOperation::opDelete}};
    for (auto [b, op] : ops)
        if (!ControlEnabled(b) || !ControlVisible(b))
            LockOp(op);
}

// Called with a control that has been disabled from elsewhere; locking the operation keeps the
// next selection change from enabling the button again. Other controls are ignored.
void TFormCustomBrowse::ControlIsDisabled(QWidget* control)
{
    if (control == nbAendern)
        LockOp(TBrowserOperation::opChange);
    else if (control == nbNeu)
        LockOp(TBrowserOperation::opNew);
    else if (control == nbVorbild)
        LockOp(TBrowserOperation::opModel);
    else if (control == nbLoeschen)
        LockOp(TBrowserOperation::opDelete);
}

void TFormCustomBrowse::DisableIfSelectOnly(bool printEnabled)
{
    for (QAction* a : {miAendern, miNeu, miVorbild, miLoeschen})
        a->setEnabled(false);
    for (QPushButton* b : {nbAendern, nbNeu, nbVorbild, nbLoeschen})
        b->setEnabled(false);
    miDrucken->setEnabled(printEnabled);
    nbDrucken->setEnabled(printEnabled);
    // Disabling the buttons alone would not last, because FormAdjustButtons enables them by
    // selection and lock.
    fLockedOps = 0x0F;
}

// Hiding is what makes this last: DoChange, DoNew, DoModel and DoDelete refuse to run while their
// button is not visible, so shortcuts and menu stay without effect even if a button is enabled
// again.
void TFormCustomBrowse::DatensatzBefehleVerbergen()
{
    for (QPushButton* b : {nbAendern, nbNeu, nbVorbild, nbLoeschen}) {
        b->setEnabled(false);
        b->hide();
    }
    for (QAction* a : {miAendern, miNeu, miVorbild, miLoeschen}) {
        a->setEnabled(false);
        a->setVisible(false);
    }
}

// ---------------------------------------------------------------- keys

int8_t TFormCustomBrowse::GetKeyNo()
{
    // Without a list block yet, key number 0 is answered.
    TMkPB* pb = lvData->ListPB();
    return pb ? pb->keyNo() : 0;
}

// While marked rows are deleted, fMarkerList is set and the key that DeleteOne put into the list's
// block counts, since the mark being deleted need not be the selected row. Otherwise the key is
// taken from the selected record in the current order. With neither, the buffer is empty.
TKeyBuffer TFormCustomBrowse::GetKeyBuffer()
{
    TMkPB* pb = lvData->ListPB();
    if (fMarkerList && pb)
        return pb->keyBuffer();
    if (TRecord* rec = lvData->GetSelectedRec())
        return rec->ExtractToKeyBuffer(GetKeyNo());
    return TKeyBuffer {};
}

// Changes the order only in the block; without a block it does nothing. The rows on screen stay
// until the list is read again.
void TFormCustomBrowse::SetKeyNo(int8_t keyNo)
{
    if (TMkPB* pb = lvData->ListPB())
        pb->SetKeyNo(keyNo);
}

void TFormCustomBrowse::SetKeyBuffer(const TKeyBuffer& key)
{
    if (TMkPB* pb = lvData->ListPB())
        pb->keyBuffer() = key;
}

// ---------------------------------------------------------------- sort orders

bool TFormCustomBrowse::SetShowIndexDiamonds(bool value)
{
    // Applies to all browse windows of the program. The previous value is returned so that a
    // caller can put it back, and open windows show the change at their next InitSortVisual.
    const bool previous = g_showIndexDiamonds;
    g_showIndexDiamonds = value;
    return previous;
}

// Rebuilding the menu also forgets the chosen order and returns to the default one, hence the
// early return when nothing changes.
void TFormCustomBrowse::SetWithUnnamedIdcs(bool value)
{
    if (value == withUnnamedIdcs())
        return;
    SetFlag(bfWithUnnamedIdcs, value);
    BuildIndexMenu();
}

// Turns an index name such as "Name_Ort" into "Name Ort" and leaves skip and default as
// BuildIndexMenu passed them, both false.
void TFormCustomBrowse::IndexName(int, QString& name, bool&, bool&) { name.replace(QLatin1Char('_'), QLatin1Char(' ')); }

void TFormCustomBrowse::BuildIndexMenu()
{
    pmIndex->clear();
    fIndexItems.clear();
    // The value is a position in fIndexItems, not an index number of the table; skipped indexes
    // make the two differ.
    fIndexMI = -1;
    TRecordClass cls = dsDataSource->RecClass();
    TTable* table = cls ? cls->GetTable() : nullptr;
    if (!table)
        return;
    auto* group = new QActionGroup(pmIndex);
    for (int i = 0; i < table->GetIndexCount(); ++i) {
        TIndex* idx = table->GetIndex(i);
        // Orders that are not unique are left out; with unnamed indexes switched off, so are those
        // without a name.
        if (!idx->GetUnique() || (idx->fName.isEmpty() && !withUnnamedIdcs()))
            continue;
        QString name = idx->GetFriendlyName();
        bool skip = false;
        bool isDefault = false;
        IndexName(idx->fNo, name, skip, isDefault);
        if (skip)
            continue;
        QAction* a = pmIndex->addAction(name);
        a->setCheckable(true);
        a->setActionGroup(group);
        a->setData(QVariant::fromValue<void*>(idx));
        ConnectGuarded(a, &QAction::triggered, [this, a] { miIndexClick(a); });
        // Taken before the push, so the size is the position the item is about to get. If several
        // indexes call themselves default, the last one wins.
        if (isDefault)
            fIndexMI = int(fIndexItems.size());
        fIndexItems.push_back(a);
    }
    if (fIndexMI < 0 && !fIndexItems.empty())
        fIndexMI = 0;
}

// The chosen menu item counts first. A table whose indexes gave no menu item still has an order,
// which is then found by the key number of the list's block.
TIndex* TFormCustomBrowse::CurrentIndex()
{
    if (fIndexMI >= 0 && fIndexMI < int(fIndexItems.size()))
        return IndexOf(fIndexItems[size_t(fIndexMI)]);
    TTable* t = dsDataSource->RecClass() ? dsDataSource->RecClass()->GetTable() : nullptr;
    return t ? t->GetIndexByNo(GetKeyNo()) : nullptr;
}

// Unlike CurrentIndex this does not fall back on the block's key number; -1 says that no order is
// chosen in the menu.
int TFormCustomBrowse::GetSelectedIndexNo() const
{
    if (fIndexMI >= 0 && fIndexMI < int(fIndexItems.size()))
        return IndexOf(fIndexItems[size_t(fIndexMI)])->fNo;
    return -1;
}

// Also makes the item the current order, so it has to come from fIndexItems. The button shows the
// name shortened to its width, while the tooltip has it in full.
void TFormCustomBrowse::SetupIndexCaption(QAction* item)
{
    const QString text = item->text() + QLatin1Char(':');
    bbIndex->setText(bbIndex->fontMetrics().elidedText(text, Qt::ElideRight, bbIndex->width() - 4));
    bbIndex->setToolTip(item->text());
    fIndexMI = int(std::find(fIndexItems.begin(), fIndexItems.end(), item) - fIndexItems.begin());
}

// Switches the list to another order and reads it again; a number that is not in the menu changes
// nothing.
void TFormCustomBrowse::SetIndex(int indexNo)
{
    for (size_t i = 0; i < fIndexItems.size(); ++i) {
        if (IndexOf(fIndexItems[i])->fNo != indexNo)
            continue;
        // The marks are kept as keys under one key number, so they cannot be carried over into
        // another order.
        if (lvData->HasMarkers())
            lvData->LMarkers()->Clear();
        // Has to be set before SetupFind and EvalFind, which both ask CurrentIndex for the order.
        fIndexMI = int(i);
        SetKeyNo(int8_t(indexNo));
        SetupFind();
        SetupIndexCaption(fIndexItems[i]);
        lvData->MinMaxHint();
        // Forced, because the search field has just been emptied and would otherwise cause no
        // reading.
        EvalFind(nullptr, true);
        return;
    }
}

QPoint TFormCustomBrowse::IndexMenuPoint()
{
    if (bbIndex->isVisible())
        return bbIndex->mapToGlobal(QPoint(0, bbIndex->height()));
    // Where the button is hidden (drop-down lists): below the selected, else the focused row.
    QTreeWidgetItem* row = lvData->currentItem();
    // GetRow counts from 1 and Item from 0; the maximum keeps row 0, when no row is focused,
    // inside the list.
    if (!row && lvData->ItemCount() > 0)
        row = lvData->Item(std::max(0, lvData->GetRow() - 1));
    if (row) {
        const QRect r = lvData->visualItemRect(row);
        return lvData->viewport()->mapToGlobal(QPoint(r.left(), r.top() + r.height()));
    }
    return lvData->mapToGlobal(QPoint(0, 0));
}

// Common end of a menu choice, a header click and the first display. setChecked does not emit
// triggered, so miIndexClick is not called again from here.
void TFormCustomBrowse::SetIndexItem(QAction* item)
{
    SetIndex(IndexOf(item)->fNo);
    item->setChecked(true);
    InitSortVisual();
}

void TFormCustomBrowse::miIndexClick(QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    Assert(item != nullptr, QStringLiteral("FCBrowse.TFormCustomBrowse.miIndexClick"));
    SetIndexItem(item);
    if (edFind->isVisible() && edFind->isEnabled())
        edFind->setFocus();
}

// For a list opened on a key: the order is already given by the block's key number, so menu,
// caption and search field are brought in line with it without reading the list, which would lose
// the position.
void TFormCustomBrowse::InitIndexMenu()
{
    const int keyNo = GetKeyNo();
    for (QAction* a : fIndexItems) {
        if (IndexOf(a)->fNo == keyNo) {
            a->setChecked(true);
            SetupIndexCaption(a);
            break;
        }
    }
    SetupFind();
}

// The order is stored by its caption, not by its number. If the caption has changed or the index
// is gone, RestoreIndex finds no match and the default order of BuildIndexMenu remains.
void TFormCustomBrowse::StoreIndex()
{
    if (FormState() && fIndexMI >= 0 && fIndexMI < int(fIndexItems.size()))
        FormState()->SetIndexName(fIndexItems[size_t(fIndexMI)]->text());
}

void TFormCustomBrowse::RestoreIndex()
{
    if (!FormState() || FormState()->GetFormIndexName().isEmpty())
        return;
    for (size_t i = 0; i < fIndexItems.size(); ++i) {
        if (fIndexItems[i]->text() == FormState()->GetFormIndexName()) {
            fIndexMI = int(i);
            return;
        }
    }
}

// Finds the order a column stands for, or null. Columns that reach into another record, recognised
// by a dot in the property, and columns without a base field have none.
QAction* TFormCustomBrowse::ColumnToIndex(int column)
{
    if (column < 0 || column >= lvData->DataCount())
        return nullptr;
    TMkCDCListView* d = lvData->Descriptor(column);
    const QString prop = d->propName().isEmpty() ? d->fieldName() : d->propName();
    if (prop.contains(QLatin1Char('.')) || !d->DataLink() || !d->DataLink()->GetBaseField())
        return nullptr;
    TField* field = d->DataLink()->GetBaseField();
    const QString caption = lvData->headerItem()->text(column);
    // An index that starts with the field is preferred to one that has it further back.
    for (int seg = 0; seg < 5; ++seg) {
        for (QAction* a : fIndexItems) {
            TIndex* idx = IndexOf(a);
            // The outer loop runs over segment positions, so for column Ort an index (Ort, Name)
            // wins over (Name, Ort) even if that one comes first in the menu. A caption equal to
            // the order's name matches already in the first pass.
            if ((seg < idx->GetSegmentCount() && idx->GetSegment(seg)->fField == field) || caption == a->text())
                return a;
        }
    }
    return nullptr;
}

void TFormCustomBrowse::InitSortVisual()
{
    if (fStyle != bsBrowse || !g_showIndexDiamonds) {
        for (int c = 0; c < lvData->ActualColumnCount(); ++c)
            lvData->headerItem()->setIcon(c, QIcon());
        return;
    }
    bool filledGiven = false;
    for (int c = 0; c < lvData->ActualColumnCount(); ++c) {
        QAction* a = ColumnToIndex(c);
        // Two columns can lead to the same order, for example by field and by caption; only the
        // leftmost one gets the filled mark.
        const bool current = a && !filledGiven && fIndexMI >= 0 && a == fIndexItems[size_t(fIndexMI)];
        filledGiven = filledGiven || current;
        // The header keeps the state beside the icon: 1 for the current order, 0 for a column with
        // another order, -1 for none.
        lvData->headerItem()->setData(c, Qt::UserRole, a ? (current ? 1 : 0) : -1);
        lvData->headerItem()->setIcon(c, a ? SortMark(current) : QIcon());
    }
}

// A click on a column without an order leaves the list as it is.
void TFormCustomBrowse::lvDataColumnClick(int column)
{
    QAction* a = ColumnToIndex(column);
    if (!a)
        return;
    SetIndexItem(a);
}

// ---------------------------------------------------------------- find

void TFormCustomBrowse::IndexInfo(int, int&, TKeyBuffer&) { }

// INT_MAX stands for all segments from startSeg on, -1 for a search on the start segment alone.
// SetupFind replaces INT_MAX with the real count.
void TFormCustomBrowse::IndexInfoEx(int keyNo, int& startSeg, TKeyBuffer& keyBuffer, int& segCount)
{
    IndexInfo(keyNo, startSeg, keyBuffer);
    segCount = FindIsSegmented() ? INT_MAX : -1;
}

// EvalFind passes each typed piece through here with its segment number before converting it; here
// the piece stays as typed.
void TFormCustomBrowse::FindSegStrInfo(QString&, int) { }

// Supplies the key for an empty search: the lowest or highest of the order, depending on the
// browse direction. Answering found as false makes EvalFind go to the end of the list.
void TFormCustomBrowse::InitKey(int keyNo, TKeyBuffer& key, bool& found)
{
    TRecordClass cls = dsDataSource->RecClass();
    key = TRecordClassInfo::MinOrMaxKey(cls->GetTable(), uint8_t(keyNo), !BrowseFirstOnRefreshDataFirst());
    found = true;
}

// Exchanges the search field for one that suits the current order: a numeric field for a single
// ordinal segment, a text field for texts, dates and searches over several segments. Without an
// order or an order menu the old field stays.
void TFormCustomBrowse::SetupFind()
{
    TIndex* idx = CurrentIndex();
    if (!idx || fIndexItems.empty())
        return;
    int startSeg = 0;
    int segCount = -1;
    TKeyBuffer key {};
    IndexInfoEx(idx->fNo, startSeg, key, segCount);
    Assert(startSeg < idx->GetSegmentCount());
    TField* field = idx->GetSegment(startSeg)->fField;
    TValueClass vc = ValueClassOfDataType(field->GetDataType(), field->GetSize());
    QLineEdit* edit;
    QString hint;
    if (segCount >= 0 || IsClass(vc, TValueText::StaticClass()) || !IsClass(vc, TValueOrd::StaticClass())) {
        if (segCount >= 0 && !IsClass(vc, TValueDate::StaticClass())) {
            // With three segments and startSeg 1, two segments remain.
            if (segCount == INT_MAX)
                segCount = idx->GetSegmentCount() - startSeg;
            Assert(startSeg + segCount <= idx->GetSegmentCount());
            QStringList names;
            for (int s = startSeg; s < startSeg + segCount; ++s)
                names << idx->GetSegment(s)->fField->fName;
            // The field names joined by a slash tell the user how to separate the pieces. A hint
            // that is not empty also marks the field as segmented, and EvalFind splits the text
            // only then.
            hint = names.join(QLatin1Char('/'));
        }
        edit = new TOverEdit(pnEingabekontrols);
    } else {
        auto* n = new TNumericEdit(pnEingabekontrols);
        n->SetDecimalLen(0);
        edit = n;
    }
    QLineEdit* old = edFind;
    const bool hadFocus = old->hasFocus();
    edit->setFont(old->font());
    edit->setFixedWidth(FDefFindWidth);
    edit->setObjectName(old->objectName());
    edit->setToolTip(hint);
    edit->setProperty("segmented", !hint.isEmpty());
    // replaceWidget hands back the layout item of the old field, which belongs to the caller and
    // has to be deleted here.
    delete pnEingabekontrols->layout()->replaceWidget(old, edit);
    // The filter goes before the field is hidden; otherwise the loss of focus would post
    // PM_FINDEDITLEFT and start a search. The field itself is deleted later, as one of its own
    // events may still be running.
    old->removeEventFilter(this);
    old->hide();
    old->deleteLater();
    edFind = edit;
    edFind->installEventFilter(this);
    fFindClass = vc;
    edFind->clear();
    if (hadFocus)
        edFind->setFocus();
}

// Builds a key of the current order from the typed text and positions the list on it. Nothing
// typed means no search, unless force asks for a fresh reading from the starting key. If control
// is given, it gets the focus afterwards.
void TFormCustomBrowse::EvalFind(QWidget* control, bool force)
{
    TIndex* idx = CurrentIndex();
    QString text = edFind->text();
    bool given;
    // A numeric field cannot be told empty from 0, so 0 counts as nothing typed.
    if (auto* n = qobject_cast<TCustomNumericEdit*>(edFind))
        given = n->GetAsLongint() != 0;
    else
        given = !text.trimmed().isEmpty();
    if (!idx || ((!fFindClass || !given) && !force))
        return;
    WaitStart();
    // Ends the wait display on each way out, including an exception from reading.
    struct Stop {
        ~Stop() { WaitStop(); }
    } stop;
    const int keyNo = idx->fNo;
    TKeyBuffer key {};
    bool usable = true;
    if (given) {
        // The buffer is cleared first, then IndexInfo may fill the segments before startSeg, which
        // the user cannot type.
        ClearKeyBuffer(key);
        int startSeg = 0;
        IndexInfo(keyNo, startSeg, key);
        int pos = 0;
        int total = 0;
        // pos becomes the byte offset of the first typed segment and total the length of the whole
        // key. With sizes 4, 30 and 8 and startSeg 1, pos is 4 and total 42.
        for (int s = 0; s < idx->GetSegmentCount(); ++s) {
            if (s < startSeg)
                pos += idx->GetSegment(s)->fField->GetSize();
            total += idx->GetSegment(s)->fField->GetSize();
        }
        // The length field is a single byte, so longer keys are capped at 255.
        key.len = uint8_t(std::min(total, 255));
        const bool segmented = edFind->property("segmented").toBool();
        const int last = segmented ? idx->GetSegmentCount() - 1 : startSeg;
        QStringList pieces = segmented ? text.split(QLatin1Char('/')) : QStringList {text};
        // A slash inside the last value must not lose text: for two segments "Mai/Ort/Nord"
        // becomes "Mai" and "Ort/Nord".
        if (segmented && pieces.size() > last - startSeg + 1) {
            // The last piece takes the rest.
            const QStringList rest = pieces.mid(last - startSeg);
            pieces = pieces.mid(0, last - startSeg);
            pieces << rest.join(QLatin1Char('/'));
        }
        for (int s = startSeg; s <= last; ++s) {
            TSegment* seg = idx->GetSegment(s);
            TField* f = seg->fField;
            // Segments for which nothing was typed get an empty piece and are still written, so
            // the whole key is defined.
            QString piece = s - startSeg < pieces.size() ? pieces[s - startSeg] : QString();
            FindSegStrInfo(piece, s);
            TValueClass vc = ValueClassOfDataType(f->GetDataType(), f->GetSize());
            bool ok = false;
            qint64 number = piece.trimmed().toLongLong(&ok);
            // A missing or unreadable number becomes an extreme value so that the search starts
            // before all matching records: INT_MIN, or INT_MAX where the segment runs downwards.
            // Clamp then fits it to the field, which gives -128 or 127 for a Shortint.
            if (!ok)
                number = seg->GetDescending() ? INT_MAX : f->GetDataType() == 15 ? 0 : INT_MIN;
            const uint8_t off = uint8_t(pos);
            if (IsClass(vc, TValueText::StaticClass())) {
                // The text is filled with blanks to the field size, or cut to it: "Mai" in a field
                // of five becomes "Mai" and two blanks.
                SetStringKeySegment(key, off, piece.leftJustified(f->GetSize(), QLatin1Char(' '), true), uint8_t(f->GetSize()));
            } else if (IsClass(vc, TValueLongint::StaticClass()) || IsClass(vc, TValueInteger::StaticClass())) {
                SetLongintKeySegment(key, off, Clamp<int32_t>(number, INT_MIN, INT_MAX));
            } else if (IsClass(vc, TValueShortint::StaticClass())) {
                SetShortintKeySegment(key, off, Clamp<int8_t>(number, -128, 127));
            } else if (IsClass(vc, TValueByte::StaticClass()) || IsClass(vc, TValueEnum::StaticClass())) {
                SetByteKeySegment(key, off, Clamp<uint8_t>(number, 0, 255));
            } else if (IsClass(vc, TValueWord::StaticClass())) {
                SetWordKeySegment(key, off, Clamp<uint16_t>(number, 0, 65535));
            } else if (IsClass(vc, TValueCardinal::StaticClass())) {
                SetCardinalKeySegment(key, off, Clamp<uint32_t>(number, 0, 4294967295LL));
            } else if (IsClass(vc, TValueOrd::StaticClass())) {
                SetSmallintKeySegment(key, off, Clamp<int16_t>(number, -32768, 32767));
            } else if (IsClass(vc, TValueDate::StaticClass()) || IsClass(vc, TValueDateTime::StaticClass())) {
                TDateTime d;
                // A complete date is tried first, then an incomplete one is completed from today's
                // date. An empty or unreadable piece becomes the date that comes first in the
                // segment's direction: year 1, or 9999 when descending.
                if (!TryStrToDate(piece, d) && (piece.trimmed().isEmpty() || !TryExpandDate(piece, TDateTime::Now(), d)))
                    d = seg->GetDescending() ? TDateTime::FromDate(QDate(9999, 12, 31)) : TDateTime::FromDate(QDate(1, 1, 1));
                SetDateKeySegment(key, off, d);
            }
            // Advances by the field size even if no branch wrote the segment, since the next
            // segment's offset depends on it.
            pos += f->GetSize();
        }
    } else {
        InitKey(keyNo, key, usable);
    }
    if (usable)
        lvData->FindList(int8_t(keyNo), key);
    else
        lvData->BrowseLast(int8_t(keyNo));
    DoAdjustButtons();
    if (control && control->isEnabled() && control->isVisible()) {
        // Moving the focus raises FocusOut in the search field at once; without the flag that
        // would post another search for the same text.
        fSuspendFindExit = true;
        control->setFocus();
        fSuspendFindExit = false;
    }
}

// Reads from the start or the end without a key, which suits a list that has no order menu to
// build one from.
void TFormCustomBrowse::RefreshDataFirst()
{
    if (BrowseFirstOnRefreshDataFirst())
        lvData->BrowseFirst(GetKeyNo());
    else
        lvData->BrowseLast(GetKeyNo());
    DoAdjustButtons();
}

// Brings the list up in one of two ways. Normally the chosen order is applied, which also reads
// the rows; a list opened on a key is positioned there and keeps the block's order. The controls
// for sorting and searching show only if there are orders to choose from.
void TFormCustomBrowse::SetupFindAndIndizes()
{
    if (dsDataSource->RecClass() && fUserFilter)
        cbFiltern->setChecked(fUserFilter->currentProfile() && fUserFilter->filterIstAktiv());
    if (!GetFlag(bfByKey)) {
        SetupFind();
        // Without an order there is nothing SetIndexItem could apply, so the rows are read
        // directly.
        if (fIndexItems.empty() || fIndexMI < 0)
            RefreshDataFirst();
        else
            SetIndexItem(fIndexItems[size_t(fIndexMI)]);
    } else {
        // Shown on a key, a list limited to a key range (one half of a customer/vendor table)
        // still lists only that range: the range hook runs for the key number first.
        int startSeg = 0;
        TKeyBuffer bereich {};
        IndexInfo(GetKeyNo(), startSeg, bereich);
        if (GetFlag(bfModalBrowseLast))
            lvData->BrowseLast(GetKeyNo());
        else
            lvData->AlignList(GetKeyNo(), lvData->ListPB()->keyBuffer());
    }
    const bool hasOrders = !fIndexItems.empty();
    lbIndex->setVisible(hasOrders);
    bbIndex->setVisible(hasOrders);
    miSortierenNach->setVisible(hasOrders);
    const bool dropDown = fStyle == bsSelectCombo || fStyle == bsSelectOnlyCombo;
    miSuchen->setVisible(hasOrders && !dropDown);
    edFind->setVisible(hasOrders);
}

// ---------------------------------------------------------------- window

int TFormCustomBrowse::ListClientHeight() const
{
    // Measured from the list's own height, which the layout sets at once (its viewport and
    // scroll bars follow only later).
    return lvData->height() - 2 * lvData->frameWidth();
}

// Takes the window without the list's inner area and adds header, rows and 2 pixels. A window of
// 277 with an inner list height of 200, rows of 16 and a header of 20 needs 277 - 200 + 160 + 20 +
// 2 = 259 for ten rows.
int TFormCustomBrowse::GetHeightForLines(int lines)
{
    return height() - ListClientHeight() + lines * lvData->GetRowHeight() + lvData->GetHeaderHeight() + 2;
}

// 6 from the constructor, but 0 in a drop-down list once Create has cleared the margins.
int TFormCustomBrowse::DataBorder() const { return pnData->layout()->contentsMargins().left(); }

int TFormCustomBrowse::ButtonsWidth() const
{
    // Counted from the buttons, as the layout's own hint follows only once it is shown.
    int w = 0;
    int n = 0;
    for (QPushButton* b : pnButtons->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (ControlVisible(b)) {
            w += b->width();
            ++n;
        }
    // Five visible buttons of 80 with gaps of 4 need 5 * 80 + 4 * 4 = 416; with no button visible
    // the maximum keeps the gaps from turning negative.
    const QMargins m = pnButtons->layout()->contentsMargins();
    return w + std::max(0, n - 1) * pnButtons->layout()->spacing() + m.left() + m.right();
}

int TFormCustomBrowse::ColumnsWidth() const
{
    int sum = 0;
    for (int c = 0; c < lvData->ActualColumnCount(); ++c)
        if (!lvData->header()->isSectionHidden(c))
            sum += lvData->header()->sectionSize(c);
    return sum;
}

// The largest of three needs: the button row, the filter name button where shown, and the row of
// search controls.
int TFormCustomBrowse::GetMinWidth()
{
    int w = 2 * DataBorder() + ButtonsWidth() + 8;
    if (ControlVisible(bbFiltername)) {
        const int frame = FrameWidget()->frameGeometry().width() - width();
        w = std::max(w, bbFiltername->geometry().right() + 1 + 2 * (frame - 7 + DataBorder()));
    }
    // A box layout squeezed below its controls' sizes pushes them into each other, and the row's
    // geometry may still be that of a narrower window (a filter's name button just shown): the
    // window keeps the width the row's controls need side by side.
    if (ControlVisible(pnEingabekontrols))
        w = std::max(w, width() - pnEingabekontrols->width() + pnEingabekontrols->layout()->minimumSize().width());
    return w;
}

// Answers the width at which the columns just fit beside the scroll bar. With a window of 579, an
// inner list width of 560, columns of 400 and a scroll bar of 17 that is 579 + 400 - 560 + 17 =
// 436. The result never falls below what the buttons need, or the filter name button when a filter
// profile is set.
int TFormCustomBrowse::AdjustedClientWidth()
{
    // The list's scroll bar is a control of its own beside the columns.
    const int scrollBar = lvData->GetScWidth();
    if (IsDropDown())
        return ColumnsWidth() + scrollBar + 2;
    const int listClientWidth = lvData->width() - 2 * lvData->frameWidth();
    const int all = width() + ColumnsWidth() - listClientWidth + scrollBar;
    const int frame = FrameWidget()->frameGeometry().width() - width();
    int least = frame + DataBorder() - 4;
    TFilterMgr* profile = fUserFilter ? fUserFilter->currentProfile() : nullptr;
    if (!profile || profile->empty())
        least += ButtonsWidth();
    else
        least += bbFiltername->geometry().right() + 1;
    return std::max(all, least);
}

// Rounds a height to whole rows; changes of the left or right edge alone and minimised windows are
// left as they are.
void TFormCustomBrowse::WMSizing(TSizingEdge edge, QRect& rect)
{
    if (WindowState() == wsMinimized || edge == seLeft || edge == seRight)
        return;
    const int rowHeight = lvData->GetRowHeight();
    if (rowHeight <= 0)
        return;
    const int outside = GetHeightForLines(0);
    // Rounds up: with 120 pixels outside the rows and rows of 16, a height of 250 gives (130 + 15)
    // / 16 = 9 rows and so 264 pixels.
    const int rows = std::max(0, (rect.height() - outside + rowHeight - 1) / rowHeight);
    const int snapped = outside + rows * rowHeight;
    // With an upper edge dragged, the lower one has to stand still. QRect's bottom is the last
    // pixel inside, hence the 1: bottom 399 and height 264 give top 136.
    if (edge == seTop || edge == seTopLeft || edge == seTopRight)
        rect.setTop(rect.bottom() + 1 - snapped);
    else
        rect.setHeight(snapped);
}

// Lets the window system itself size in steps of one row, where it honours such hints. They apply
// to windows of their own only, and depend on the row height, so they are set after FormShow has
// laid out the list.
void TFormCustomBrowse::UpdateSizingHints()
{
    const int rowHeight = lvData->GetRowHeight();
    if (rowHeight <= 0 || !isWindow())
        return;
    setBaseSize(0, GetHeightForLines(0));
    setSizeIncrement(1, rowHeight);
}

void TFormCustomBrowse::resizeEvent(QResizeEvent* e)
{
    TFormBaseBrowse::resizeEvent(e);
    // Qt reports the user's sizing only once it happened: the height is corrected right after,
    // keeping the edge that was not dragged.
    if (e->spontaneous() && isWindow() && e->oldSize().isValid() && e->oldSize().height() != e->size().height()
        && !fSnapPending) {
        // Further size events before the timer runs are covered by the one correction already
        // pending. The geometry of the last settled state is passed along, since it tells which
        // edge was dragged.
        fSnapPending = true;
        const QRect before = fSettledGeometry;
        QTimer::singleShot(0, this, [this, before] {
            fSnapPending = false;
            SnapHeightToRows(before);
        });
    } else if (!e->spontaneous() && !fSnapPending) {
        fSettledGeometry = geometry();
    }
}

// Moves made by the program count as settled; a move by the user does not, as it may be part of
// dragging the upper edge.
void TFormCustomBrowse::moveEvent(QMoveEvent* e)
{
    TFormBaseBrowse::moveEvent(e);
    if (!e->spontaneous() && !fSnapPending)
        fSettledGeometry = geometry();
}

void TFormCustomBrowse::SnapHeightToRows(const QRect& before)
{
    if (!isWindow() || FormStyle() == fsMDIChild || WindowState() != wsNormal)
        return;
    QRect r = geometry();
    // If the bottom is where it was and the top is not, the upper edge was dragged and the height
    // is corrected there; in all other cases the lower edge gives way.
    const bool topDragged = before.isValid() && r.bottom() == before.bottom() && r.top() != before.top();
    WMSizing(topDragged ? seTop : seBottom, r);
    if (r != geometry())
        setGeometry(r);
    fSettledGeometry = geometry();
}

// Two rectangles are marks and not positions: all edges -1 centre the window on the main form, all
// edges -2 fit it to the work area. Any other rectangle is the place to align to, covering it if
// bfAlignCovered is set.
void TFormCustomBrowse::Align()
{
    const QRect& r = FAlignRect;
    if (r.left() == -1 && r.top() == -1 && r.right() == -1 && r.bottom() == -1)
        SetTopLeftCenteredToMainForm();
    else if (r.left() == -2 && r.top() == -2 && r.right() == -2 && r.bottom() == -2)
        FitToWorkArea();
    else if (GetFlag(bfAlignCovered))
        SetTopLeftCovered(r);
    else
        SetTopLeft(r);
}

// The order of steps carries the result: first the height for whole rows and the width for the
// columns, then the base class, the alignment and only then the reading of rows, so that the list
// knows how many rows it shows.
void TFormCustomBrowse::FormShow()
{
    // The action bar's panel first, so that the sizing below sees the list's final height.
    QToolBar* bar = LStdAktionsleiste();
    pnAktionsleiste->setEnabled(bar != nullptr);
    pnAktionsleiste->setVisible(bar != nullptr);
    if (layout())
        layout()->activate();
    // pnButtons keeps its distance to the right edge through its container's layout.
    const int rowHeight = lvData->GetRowHeight();
    if (rowHeight > 0) {
        // The division drops a partly visible row, so the window shrinks to the rows that fit
        // completely.
        const int lines = (ListClientHeight() - lvData->GetHeaderHeight()) / rowHeight;
        resize(width(), GetHeightForLines(lines));
    }
    const int adjusted = AdjustedClientWidth();
    if (adjusted != width())
        resize(adjusted, height());
    TFormBaseBrowse::FormShow();
    // The minimum is limited to the present size, otherwise setting it would enlarge the window
    // before it is aligned.
    setMinimumWidth(std::min(GetMinWidth(), width()));
    setMinimumHeight(std::min(GetHeightForLines(5), height()));
    Align();
    FDefFindWidth = edFind->width();
    const bool marking = lvData->markingActive();
    for (QAction* a : {miMarkieren, miMarkierungLoeschen}) {
        a->setVisible(marking);
        a->setEnabled(marking);
    }
    SetupFindAndIndizes();
    // The list is already positioned on its key, so only menu, caption and marks are brought in
    // line here.
    if (GetFlag(bfByKey)) {
        InitIndexMenu();
        if (fStyle == bsBrowse)
            InitSortVisual();
    }
    // A plain browse starts on its first row; a selection or a list opened on a key keeps the row
    // it has.
    if (!GetFlag(bfBrowseAndSelect) && lvData->ItemCount() > 0 && !GetFlag(bfByKey))
        lvData->SetRow(1);
    // Set a second time because SetupFindAndIndizes has shown or hidden controls that count in
    // GetMinWidth.
    setMinimumWidth(std::clamp(GetMinWidth(), 100, std::max(100, width())));
    setMinimumHeight(std::clamp(GetHeightForLines(5), 50, std::max(50, height())));
    SecuritysafeSetVisible(acDSBerechtigungHinzufuegen, EnableDataRestrictions());
    DoAdjustButtons();
    UpdateSizingHints();
    fSettledGeometry = geometry();
}

void TFormCustomBrowse::FormClose(TCloseAction& action)
{
    TFormBaseBrowse::FormClose(action);
    // Accept only closes a window that is not modal; the flag turns that into mrOk here, so the
    // opener can tell a selection from a cancel.
    if (GetFlag(bfAcceptSelection) && ModalResult() != mrOk)
        SetModalResult(mrOk);
    if (fStyle == bsBrowse || fStyle == bsSelect || fStyle == bsSelectOnly)
        StoreIndex();
}

// Needs both the record and a current row, as the commands use the one for the key and the other
// for the position.
bool TFormCustomBrowse::ValidSelection() { return lvData->GetSelectedRec() != nullptr && lvData->currentItem(); }

// Runs after changes of row, search or data. Change, copy and delete need a selected record and an
// operation that is not locked; the new button does not depend on the selection.
void TFormCustomBrowse::FormAdjustButtons(QObject*)
{
    const bool selected = ValidSelection();
    if (selected && FHasDataRestrictions && DataRestrictionsMgr) {
        bool hidden = false;
        bool readOnly = false;
        DataRestrictionsMgr->GetRecordRestriction(lvData->GetSelectedRec(), hidden, readOnly);
        if (readOnly)
            fLockedOps = 0x0F;
    }
    SecuritysafeSetEnabled(nbAendern, selected && !OpLocked(TBrowserOperation::opChange));
    SecuritysafeSetEnabled(nbVorbild, selected && !OpLocked(TBrowserOperation::opModel));
    SecuritysafeSetEnabled(nbLoeschen, selected && !OpLocked(TBrowserOperation::opDelete));
    // Read back from the buttons and not computed again, so a refusal by the security layer
    // reaches the menu items too.
    miAendern->setEnabled(nbAendern->isEnabled());
    miVorbild->setEnabled(nbVorbild->isEnabled());
    miLoeschen->setEnabled(nbLoeschen->isEnabled());
    miNeu->setEnabled(nbNeu->isEnabled());
    miAuswaehlen->setEnabled(selected);
    miProfilUebertragen->setEnabled(CurrentUserIsAdmin);
    // (the export and column editor actions follow their items by themselves)
    const std::pair<QAction*, QAction*> follow[] = {{acAktualisieren, miAktualisieren}, {acSuchen, miSuchen},
        {acSortierenNach, miSortierenNach}, {acMarkieren, miMarkieren}, {acMarkierungLoeschen, miMarkierungLoeschen},
        {acProfilUebertragen, miProfilUebertragen}};
    for (auto [ac, mi] : follow)
        ac->setEnabled(mi->isEnabled() && mi->isVisible());
}

// ---------------------------------------------------------------- filters, permissions, printing

void TFormCustomBrowse::AnzeigeFiltern()
{
    TFormBaseBrowse::AnzeigeFiltern();
    lvData->MinMaxHint();
    // Forced, since the rows have to be read under the new filter even when the search field is
    // empty. The focus then goes to the list.
    EvalFind(lvData, true);
}

const TClassInfo* TFormCustomBrowse::FilterRecordclass() { return dsDataSource->RecClass(); }

// Cuts the name at its last underscore and adds the list's name: "FormKunden_1" gives
// "FormKunden.lvData". A name without an underscore is used whole.
QString TFormCustomBrowse::FilterHerkunft()
{
    const QString name = GetName();
    const int i = name.lastIndexOf(QLatin1Char('_'));
    return (i < 0 ? name : name.left(i)) + QLatin1Char('.') + lvData->objectName();
}

TValueFilter* TFormCustomBrowse::GetPrimaryFilter()
{
    return fiStandard->GetValueFilter();
}

// The marks go first, because marked rows may no longer be visible under the other filter and a
// delete would still reach them.
void TFormCustomBrowse::cbFilternClick()
{
    if (lvData->HasMarkers())
        lvData->LMarkers()->Clear();
    if (TFilterMgr* profile = fUserFilter->currentProfile())
        profile->SetActive(cbFiltern->isChecked());
    fUserFilter->BuildFilterMenu(false);
    AnzeigeFiltern();
}

// A disabled check box does not react to clicks, so the panel looks whether the release lies on it
// and opens the choice of filters instead. Box and position both use the panel's coordinates.
void TFormCustomBrowse::pnEingabekontrolsMouseUp(const QPoint& pos)
{
    if (!cbFiltern->isEnabled() && ControlVisible(cbFiltern) && cbFiltern->geometry().contains(pos))
        bbFiltername->click();
}

// Needs restrictions on this table, an installed manager and the right to edit them. FormShow
// makes the action for adding a permission visible by this answer.
bool TFormCustomBrowse::EnableDataRestrictions()
{
    return FHasDataRestrictions && DataRestrictionsMgr
           && DataRestrictionsMgr->CanEditTableRestrictions(dsDataSource->GetDictName(), dsDataSource->GetTableName());
}

void TFormCustomBrowse::acDSBerechtigungExecute()
{
    Assert(DataRestrictionsMgr != nullptr && FHasDataRestrictions, QStringLiteral("FCBrowse.acDSBerechtigungExecute"));
    DataRestrictionsMgr->EditRestrictions(dsDataSource->GetDictName(), dsDataSource->GetTableName(), this);
}

void TFormCustomBrowse::acDSBerechtigungHinzufuegenExecute()
{
    Assert(DataRestrictionsMgr != nullptr && FHasDataRestrictions, QStringLiteral("FCBrowse.acDSBerechtigungHinzufuegenExecute"));
    DataRestrictionsMgr->AddRestrictions(dsDataSource->GetDictName(), dsDataSource->GetTableName(), this);
}

void TFormCustomBrowse::miProfilUebertragenClick()
{
    if (StdAddProfileForBrowser)
        StdAddProfileForBrowser(this, GetFamilyFormStateKey(), lvData->objectName());
}

// The variant is the first word of the caption if it has at least three characters: "Liste Kunden"
// gives "Liste", while "A4 quer" stays whole.
QString TFormCustomBrowse::PrintVariant(const QString& caption)
{
    QString text = caption;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 3)
        text.truncate(blank);
    // Replaced only after the cut, so "%20" can put a blank into the variant: "Liste%20kurz
    // Kunden" gives "Liste kurz".
    text.replace(QStringLiteral("%20"), QStringLiteral(" "));
    return text;
}

void TFormCustomBrowse::DoPrint()
{
    const QString variant = PrintVariant(GetPrintCaption());
    if (StdPrintForBrowser)
        StdPrintForBrowser(this, false, variant);
}

bool TFormCustomBrowse::ScaleMe(int percent)
{
    // Has to be read before the base class scales, which may change it.
    const int old = FScaledPercent;
    const bool scaled = TFormBaseBrowse::ScaleMe(percent);
    if (old > 0 && percent != old) {
        // From 100 to 125 percent, 140 becomes 175. The multiplication runs in 64 bits, so a large
        // value cannot overflow before the division.
        FDefFindWidth = int(qint64(FDefFindWidth) * percent / old);
        edFind->setFixedWidth(FDefFindWidth);
    }
    return scaled;
}

bool TFormCustomBrowse::FormShortCut(QKeyEvent* key)
{
    // An open pop-up menu of the form takes its keys itself.
    if (QApplication::activePopupWidget())
        return TFormBaseBrowse::FormShortCut(key);
    // Qt adds the keypad modifier to the Enter key of the number block; without removing it that
    // key would not count as unmodified.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    QWidget* focus = focusWidget();
    // With no focused widget the list counts as active. In the search field Return is not taken
    // here, so it reaches the field and starts the search.
    const bool listActive = !focus || focus == lvData || lvData->isAncestorOf(focus);
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        Close();
        return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier && listActive) {
        SelectOrChange();
        return true;
    }
    // The key that types "ä" stands for "&Ändern" where it types nothing.
    const QString text = key->text();
    if ((text == QStringLiteral("ä") || text == QStringLiteral("Ä")) && !(mods & (Qt::ControlModifier | Qt::AltModifier))
        && !IsTextInput(focus)) {
        if (nbAendern->isEnabled() && ControlVisible(nbAendern))
            nbAendern->click();
        // The key is used up even if the button is disabled or hidden, so nothing else reacts to
        // it.
        return true;
    }
    return TFormBaseBrowse::FormShortCut(key);
}

bool TFormCustomBrowse::PrivateMessage(TPrivateMessage* msg)
{
    if (msg->Msg() == PM_BROWSEROWCHANGED) {
        // Only the message of the row that is still current has an effect; older ones are answered
        // without work.
        if (int(msg->WParam) == lvData->GetRow())
            DoAdjustButtons();
        return true;
    }
    if (msg->Msg() == PM_FINDEDITLEFT) {
        // Not forced: leaving an empty search field does not move the list.
        EvalFind(lvData, false);
        return true;
    }
    return TFormBaseBrowse::PrivateMessage(msg);
}

// Return and double-click both end here: in a selection window they accept the row, otherwise they
// press the change button, which ignores the click while it is disabled.
void TFormCustomBrowse::SelectOrChange()
{
    if (!GetFlag(bfBrowseAndSelect))
        nbAendern->click();
    else if (miAuswaehlen->isEnabled())
        Accept();
}

// The flag is set first, because a window that is not modal has no result to set and FormClose
// reads the flag instead.
void TFormCustomBrowse::Accept()
{
    SetFlag(bfAcceptSelection, true);
    if (IsModal())
        SetModalResult(mrOk);
    else
        Close();
}

// In the list a plain letter stands for the button with that letter. Ctrl and Alt combinations are
// left to the shortcuts.
void TFormCustomBrowse::lvDataKeyPress(QKeyEvent* e, bool& handled)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return;
    const QString t = e->text().toLower();
    QPushButton* target = nullptr;
    if (t == QLatin1String("d"))
        target = nbDrucken;
    else if (t == QLatin1String("k"))
        target = nbVorbild;
    else if (t == QLatin1String("l"))
        target = nbLoeschen;
    else if (t == QLatin1String("n"))
        target = nbNeu;
    else if (t == QLatin1String("s"))
        target = nbSchliessen;
    else if (t == QStringLiteral("ä"))
        target = nbAendern;
    if (target) {
        if (target->isEnabled() && ControlVisible(target))
            target->click();
        // Set even if the button cannot be clicked, so the letter does not reach the list as typed
        // input.
        handled = true;
    }
}

// Sees the events of list, search field and panel before these do. Return and Escape are taken
// from the list completely. Leaving the search field only posts a message, so the search starts
// after the change of focus is finished and not in the middle of it.
bool TFormCustomBrowse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvData && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        const bool enter = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier;
        if (enter) {
            SelectOrChange();
            return true;
        }
        if (e->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
        bool handled = false;
        lvDataKeyPress(e, handled);
        return handled;
    }
    if (watched == pnEingabekontrols && event->type() == QEvent::MouseButtonRelease) {
        pnEingabekontrolsMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The panel still gets the event; the click is only watched.
        return false;
    }
    if (watched == edFind) {
        if (event->type() == QEvent::FocusIn)
            edFind->selectAll();
        else if (event->type() == QEvent::FocusOut && !fSuspendFindExit)
            PostPrivateMessage(this, PM_FINDEDITLEFT);
        else if (event->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(event);
            if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
                EvalFind(lvData, false);
                return true;
            }
        }
    }
    return TFormBaseBrowse::eventFilter(watched, event);
}

// ---------------------------------------------------------------- detail protocol

void TFormCustomBrowse::SetupDetailForm()
{
    // The detail gets the order and the key of the selected row and finds its record with them. A
    // detail of another class is left as it is.
    if (auto* d = qobject_cast<TFormCustomDetail*>(detailForm())) {
        d->keyNo = uint8_t(GetKeyNo());
        d->keyBuffer = GetKeyBuffer();
    }
}

// Without an upgraded record class the detail of the base class is returned unchanged. Otherwise
// its source takes the same class as the list, and its controls are linked again at the end, when
// record and block are in place.
TFormBaseDetail* TFormCustomBrowse::CreateDetail()
{
    TFormBaseDetail* detail = TFormBaseBrowse::CreateDetail();
    auto* d = qobject_cast<TFormCustomDetail*>(detail);
    if (!FrecClassUpgrade || !d)
        return detail;
    d->dsDataSource->SetRecClass(FrecClassUpgrade);
    if (auto* source = dynamic_cast<TRecordSetPB*>(lvData->ListPB())) {
        // The detail steps through the same set. The block goes with the detail form, before
        // the form's record does.
        TRecord* rec = d->dsDataSource->GetDataRec();
        auto* pb = new TRecordSetPB(rec, source);
        rec->SetPB(pb);
        // The source may be gone before the handler runs, so it is held by a guarded pointer. The
        // record lets go of the block first if it still uses it; otherwise it would keep a pointer
        // to a deleted block.
        QPointer<TMkDataSource> ds = d->dsDataSource;
        d->OnDestroy = AddNotifyHandler(d->OnDestroy, TNotifyHandler(pb, pb, [ds, pb](QObject*, bool&) {
            if (ds && ds->GetDataRec() && ds->GetDataRec()->OwnerPB() == pb)
                ds->GetDataRec()->SetPB(nullptr);
            delete pb;
        }));
    }
    RebindControls(d, d->dsDataSource);
    return detail;
}

// Places the detail two thirds across the window and 16 pixels above the lower edge of the
// selected row, so the row's beginning stays visible: left 100 and width 600 give x 500.
QPoint TFormCustomBrowse::GetDetailPosition()
{
    QTreeWidgetItem* item = lvData->currentItem();
    if (!ValidSelection() || !item)
        return TFormBaseBrowse::GetDetailPosition();
    const QRect bounds = BoundsRect();
    const QRect row = lvData->visualItemRect(item);
    const int lower = lvData->viewport()->mapTo(this, QPoint(0, row.top() + row.height())).y();
    return QPoint(bounds.left() + 2 * (bounds.width() / 3), bounds.top() + lower - 16);
}

TRecord* TFormCustomBrowse::GetAlignDataRec()
{
    auto* d = qobject_cast<TFormCustomDetail*>(detailForm());
    return d ? d->dsDataSource->GetDataRec() : nullptr;
}

int TFormCustomBrowse::ShowDetail(TDetailMode mode)
{
    if (lvData->isVisible() && lvData->isEnabled())
        lvData->setFocus();
    return TFormBaseBrowse::ShowDetail(mode);
}

// The key is taken from the detail's record in the list's own order. The list therefore lands on
// the record even if the save changed its key or made it new.
void TFormCustomBrowse::SyncWithDetail()
{
    auto* d = detailForm();
    if (!d)
        return;
    if (TRecord* rec = GetAlignDataRec()) {
        const int8_t keyNo = GetKeyNo();
        lvData->AlignList(keyNo, rec->ExtractToKeyBuffer(keyNo));
    }
    DoAdjustButtons();
}

void TFormCustomBrowse::NotifyDetailClose()
{
    if (detailForm() && detailForm()->ModalResult() == mrOk) {
        SyncWithDetail();
    } else if (auto* d = qobject_cast<TFormCustomDetail*>(detailForm());
               d && d->isModless() && d->SavedStatus() == ssSaved) {
        // A detail beside its list closes after its save without a modal result: the rows it
        // changed are read again in place, the list keeps its row.
        RefreshData();
    }
    TFormBaseBrowse::NotifyDetailClose();
}

// Reads the rows again and keeps the row number, not the record. If fewer rows remain, the last
// one is taken: row 12 of a list that now has 10 becomes row 10. An empty list is read from its
// starting end.
void TFormCustomBrowse::RefreshData()
{
    if (lvData->Scroll() && lvData->Scroll()->GetRecordCount() > 0) {
        const int row = lvData->GetRow();
        lvData->UpdateList();
        if (lvData->ItemCount() > 0)
            lvData->SetRow(std::min(row, lvData->ItemCount()));
        DoAdjustButtons();
    } else {
        RefreshDataFirst();
    }
}

// The button's state decides here as well, since menu items, shortcuts and other code arrive
// without going through the button. DoModel and DoNew do the same.
void TFormCustomBrowse::DoChange()
{
    if (nbAendern->isEnabled() && ControlVisible(nbAendern))
        TFormBaseBrowse::DoChange();
}

void TFormCustomBrowse::DoModel()
{
    if (nbVorbild->isEnabled() && ControlVisible(nbVorbild))
        TFormBaseBrowse::DoModel();
}

void TFormCustomBrowse::DoNew()
{
    // A list that shows no table yet (the inspector before its choice) has nothing to make anew.
    if (dsDataSource->RecClass() && nbNeu->isEnabled() && ControlVisible(nbNeu))
        TFormBaseBrowse::DoNew();
}

// Reads the selected record again into an object of its own, which belongs to the caller and stays
// valid when the list moves on. Null is the answer without a selection or if the record cannot be
// read.
std::unique_ptr<TRecord> TFormCustomBrowse::CreateSelectedRec()
{
    if (!ValidSelection())
        return nullptr;
    std::unique_ptr<TRecord> rec(dsDataSource->RecClass()->Create());
    rec->SetDictionary(dsDataSource->Dictionary());
    TMkPB* pb = rec->GetPB();
    pb->SetKeyNo(GetKeyNo());
    pb->keyBuffer() = GetKeyBuffer();
    // Status 4, the record is gone, is let through as a status, so the check below answers null
    // for it.
    pb->InclStatusFilter({4});
    pb->Curr();
    if (pb->status() != 0)
        return nullptr;
    return rec;
}

// Opens the window as a browse or for selecting. For selecting, Return is no longer shown on the
// change item but on the select item, the filter command is withdrawn, and the change button stops
// being the default.
int TFormCustomBrowse::ShowModalGen(const QRect& rect, bool byKey, bool asSelect, bool covered)
{
    SetFlag(bfAcceptSelection, false);
    SetFlag(bfBrowseAndSelect, asSelect);
    if (asSelect) {
        miAendern->setShortcut(QKeySequence());
        miAuswaehlen->setVisible(true);
        miAuswaehlen->setEnabled(true);
        acFilter->setVisible(false);
        acFilter->setEnabled(false);
        nbAendern->setDefault(false);
    }
    miSuchen->setVisible(!IsDropDown());
    miSuchen->setEnabled(!IsDropDown());
    if (!lvData->markingActive()) {
        for (QAction* a : {miMarkieren, miMarkierungLoeschen}) {
            a->setVisible(false);
            a->setEnabled(false);
        }
    }
    return ShowModalEx(rect, byKey, covered);
}

// Takes the rectangle only while the position is still the mark set in Create, so a position given
// earlier stays. Without a key from the caller the block starts at the first key of its order.
int TFormCustomBrowse::ShowModalEx(const QRect& rect, bool byKey, bool covered)
{
    SetFlag(bfByKey, byKey);
    SetFlag(bfAlignCovered, covered);
    if (FAlignRect.top() == -2 && FAlignRect.left() == -2)
        FAlignRect = rect;
    if (!byKey && dsDataSource->RecClass()) {
        bool found = false;
        TKeyBuffer key {};
        InitKey(GetKeyNo(), key, found);
        SetKeyBuffer(key);
    }
    return ShowModal();
}

// ---------------------------------------------------------------- marks and deleting

void TFormCustomBrowse::miMarkierenClick()
{
    if (!lvData->markingActive())
        return;
    // The viewport is repainted because a mark changes no data that would refresh the row.
    lvData->LMarkers()->Mark(lvData->GetSelectedRec());
    lvData->viewport()->update();
}

void TFormCustomBrowse::miMarkierungLoeschenClick()
{
    if (lvData->HasMarkers())
        lvData->LMarkers()->Clear();
    lvData->viewport()->update();
}

QString TFormCustomBrowse::DeleteMessage()
{
    TRecord* rec = lvData->GetSelectedRec();
    return rec ? rec->IdText() : QString();
}

// Raises an exception for a record the user may only read, which stops the deletion before its
// transaction begins. Without restrictions on the table there is nothing to ask.
void TFormCustomBrowse::ValidateDelete(TRecord* record)
{
    if (!FHasDataRestrictions || !DataRestrictionsMgr || !record)
        return;
    bool hidden = false;
    bool readOnly = false;
    DataRestrictionsMgr->GetRecordRestriction(record, hidden, readOnly);
    if (readOnly)
        throw EValidationViolation(
            QStringLiteral("Datensatz '%1' kann nicht gelöscht werden, da er schreibgeschützt ist!").arg(record->IdText()));
}
// The counterpart by key, called by DeleteOne right after the check by record; it refuses nothing
// here.
void TFormCustomBrowse::ValidateDelete(int, const TKeyBuffer&) { }

// Removes the record that GetKeyNo and GetKeyBuffer name, which is the marked one while
// fMarkerList is set and the selected one otherwise. It is read again first, as it may have been
// deleted since the list was filled.
void TFormCustomBrowse::Delete()
{
    TMkPB* pb = dsDataSource->GetPb();
    pb->SetKeyNo(GetKeyNo());
    pb->keyBuffer() = GetKeyBuffer();
    pb->InclStatusFilter({4});
    pb->Curr();
    // Status 4 is tolerated for this one read only; later calls on the same block report it as
    // before.
    pb->ExclStatusFilter({4});
    if (pb->status() == 4) {
        if (fDeleteGoneTolerated)
            return;
        throw EValidationViolation(pb->Data()->IdText() + QStringLiteral(" wurde bereits gelöscht."));
    }
    pb->Remove();
}

// Deletes one record in a transaction of its own, so a failure among several marks leaves the
// earlier deletions in place. The record is read and checked before the transaction starts, and
// Delete reads it once more inside.
void TFormCustomBrowse::DeleteOne(int keyNo, const TKeyBuffer& key, bool asMark, int step)
{
    TMkPB* pb = dsDataSource->GetPb();
    pb->SetKeyNo(int8_t(keyNo));
    pb->keyBuffer() = key;
    pb->InclStatusFilter({4});
    pb->Curr();
    pb->ExclStatusFilter({4});
    if (pb->status() == 4) {
        // Where a missing record is tolerated, the aim is already reached and no transaction is
        // needed.
        if (fDeleteGoneTolerated)
            return;
        throw EValidationViolation(pb->Data()->IdText() + QStringLiteral(" wurde bereits gelöscht."));
    }
    ValidateDelete(pb->Data());
    ValidateDelete(keyNo, key);
    if (asMark)
        WaitInfo(step, pb->Data()->IdText());
    BeginTransaction();
    try {
        // From here on GetKeyBuffer answers the key set two lines below. Each way out, also the
        // two catch branches, has to reset the flag, or later commands would use that key in place
        // of the selected row.
        fMarkerList = asMark;
        SetKeyNo(int8_t(keyNo));
        SetKeyBuffer(key);
        Delete();
        fMarkerList = false;
        EndTransaction();
    } catch (const ESilentRIViolation&) {
        // This violation ends quietly: the transaction is undone and a run over marks goes on.
        // Other exceptions are undone the same way but passed on.
        fMarkerList = false;
        AbortTransaction();
    } catch (...) {
        fMarkerList = false;
        AbortTransaction();
        throw;
    }
}

// Deletes the marked rows if there are any, otherwise the selected one, after a single question
// for the whole job.
void TFormCustomBrowse::DoDelete()
{
    // Remembered before the button takes the focus, so that the list can get it back at the end.
    const bool listHadFocus = lvData->hasFocus();
    if (CanFocus(nbLoeschen))
        nbLoeschen->setFocus();
    const bool marks = lvData->HasMarkers() && lvData->LMarkers()->GetCount() > 0;
    if (!nbLoeschen->isEnabled() || !ControlVisible(nbLoeschen) || (!marks && !ValidSelection()))
        return;
    const QString question = marks ? QStringLiteral("Alle markierten Zeilen wirklich löschen?")
                                   : DeleteMessage() + QStringLiteral(" wirklich löschen?");
    if (TFormBase::VtlMessageDlg(question, mtConfirmation, mbYesNo, 0) != mrYes)
        AbortWithTransaction(QString());
    const int focus = lvData->GetRow();
    // Decides where the cursor goes afterwards, so it has to be worked out before rows disappear.
    const bool wasLast = focus == lvData->ItemCount();
    if (marks) {
        TMarkersListView* m = lvData->LMarkers();
        const int8_t keyNo = GetKeyNo();
        // DeleteOne overwrites key number and key in the list's block. The first visible row's key
        // is kept to put the list back to its page after the loop.
        const TKeyBuffer firstKey = lvData->Scroll()->GetRecordCount() > 0
                                        ? lvData->Scroll()->GetRecord(0)->ExtractToKeyBuffer(keyNo)
                                        : TKeyBuffer {};
        WaitStart();
        WaitInit(0, m->GetCount(), QString());
        for (int i = 0; i < m->GetCount(); ++i) {
            // A copy, so the key does not depend on the mark while the record is being deleted.
            const TKeyBuffer key = m->GetItem(i)->LKeyBuffer();
            // An error of one mark is reported and the next mark follows.
            Application().Guard(this, [&] { DeleteOne(m->KeyNo(), key, true, i + 1); });
        }
        WaitStop();
        // Clears the marks that could not be deleted as well; their errors have been reported.
        m->Clear();
        SetKeyNo(keyNo);
        SetKeyBuffer(firstKey);
        lvData->Scroll()->Reset();
    } else {
        DeleteOne(GetKeyNo(), GetKeyBuffer(), false, 0);
    }
    lvData->UpdateList();
    // The cursor keeps its row number and so lands on the following record: after deleting row 4
    // of 10 it stays on row 4. If the last row was deleted, it goes to the new last one.
    if (lvData->ItemCount() > 0)
        lvData->SetRow(wasLast ? lvData->ItemCount() : std::min(focus, lvData->ItemCount()));
    DoAdjustButtons();
    if (listHadFocus)
        lvData->setFocus();
}
