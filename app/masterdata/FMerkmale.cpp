/*
 * Maintains the attributes that tables of the client can carry, in nested dialogs: a list of
 * tables, the attribute descriptions of one table, and the values of one description. The two
 * inner browsers are told their parent before they are shown and narrow their list to it with a
 * start and an end key. Changes to descriptions pass Exklusiv first, whose consent is kept for one
 * showing of the browser. The display order lives in fOrdnung and is changed inside transactions,
 * after which the list is read again. Names of descriptions and of values go through one common
 * check.
 */
#include "app/masterdata/FMerkmale.h"

#include "app/masterdata/FDBStatistik.h"
#include "app/services/AlleProgsBeenden.h"
#include "app/services/FAlleProgsBeendenD.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlMerkmal.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/PropCollector.h"

#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/DivUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"

#include <QtCore/QMimeData>
#include <QtCore/QScopeGuard>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QCursor>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QActionGroup>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <climits>
#include <memory>

extern TDictionary* dbMandant;

namespace {

// The index is the column number, which SpalteKlick receives from the header as well as from the
// sort menu.
const char* const kSortTexte[] = {"Tabellenname", "Merkmal vorhanden"};

// Tells whether a table has at least one attribute description, by a single keyed read and without
// counting.
bool hatBeschreibungen(const QString& tabelle)
{
    TBaseMerkmalBeschreibung b;
    b.GetPB()->SetStatusFilter({4, 9});
    // INT_MIN is the lowest possible order, so the search starts ahead of the table's first
    // description.
    b.SetKeyOrdnung(tabelle, INT_MIN);
    b.GetPB()->Get(9);
    // The record found may already belong to another table, when this one has no descriptions;
    // hence the comparison of the name.
    return b.GetPB()->status() == 0 && b.LTableName().compare(tabelle, Qt::CaseInsensitive) == 0;
}

// The tables whose records carry attributes of their own, not the addresses and the attribute
// tables themselves.
bool traegtMerkmale(TTable* t)
{
    // May be null for a table without a record class, which the next test catches before the class
    // is used.
    auto cls = static_cast<TRecordClass>(t->fRecordClass);
    // The index count is tested before index 0 is touched. Tables whose first index consists of
    // several segments are left out.
    if (!cls || t->GetIndexCount() == 0 || t->GetIndex(0)->GetSegmentCount() != 1)
        return false;
    // Only the class that is its own master passes, so a master and its slave make one row in the
    // list and not two.
    if (TMandantMerkmale::MBMasterRC(cls) != cls)
        return false;
    // Derived classes are ruled out along with the class named, because the test is InheritsFrom
    // and not equality.
    for (TRecordClass aus : {TBaseAdresse::StaticClass(), TDDEnum::StaticClass(), TBaseMerkmalBeschreibung::StaticClass(),
                             TBaseMerkmalAuspraegung::StaticClass(), TBaseMerkmalWert::StaticClass(), TBaseLieferadresse::StaticClass()})
        if (cls->InheritsFrom(aus))
            return false;
    return true;
}

// A row that sorts without regard to case; the default comparison of the tree items would follow
// the case of the letters.
class TMerkmalTabelleZeile : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // Follows the column the tree is currently sorted by; an item outside a tree compares its
        // first column.
        const int spalte = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(spalte).compare(other.text(spalte), Qt::CaseInsensitive) < 0;
    }
};

// Holds the bare table name for lookups. The visible text cannot serve, since it may have the
// slave's name appended.
constexpr int kTabelleRolle = Qt::UserRole + 1;

} // namespace

// Accepts ASCII letters, digits and the underscore, with no digit in front. "Farbe_2" passes;
// "2Farbe" fails at the first test and "Größe" in the loop, because ö is outside A..Z.
bool MerkmalNameGueltig(const QString& name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (QChar c : name)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'))
            return false;
    return true;
}

// Checks the trimmed text but leaves the field as it is, so surrounding blanks do not cause an
// error. The empty name is tested first to get a message of its own, since MerkmalNameGueltig
// would refuse it too.
void MerkmalNamePruefen(QLineEdit* edit)
{
    const QString name = edit->text().trimmed();
    if (name.isEmpty())
        EValidationViolation::CreateAndRaise(QStringLiteral("'Bezeichnung' darf nicht leer sein."), 0, edit);
    if (!MerkmalNameGueltig(name))
        EValidationViolation::CreateAndRaise(
            QStringLiteral("Die '%1' kann nur aus '%2', Buchstaben(A..Z) oder Ziffern bestehen und darf auch nicht mit einer Ziffer beginnen. ")
                .arg(QStringLiteral("Bezeichnung"), QStringLiteral("_")),
            0, edit);
}

// ---------------------------------------------------------------- tables

TfmDBMerkmalB::TfmDBMerkmalB(QWidget* owner) : TFormBaseSimpleB(owner)
{
    setObjectName(QStringLiteral("fmDBMerkmalB"));
    setWindowTitle(QStringLiteral("Tabellenmerkmale"));
    resize(420, 420);
    lvData->setColumnCount(2);
    lvData->setHeaderLabels({QStringLiteral("Tabellenname"), QStringLiteral("Merkmal vorhanden")});
    lvData->setColumnWidth(0, 240);
    lvData->header()->setSectionsClickable(true);
    lvData->header()->setSortIndicatorShown(true);
    // A click on the header and a choice in the sort menu both end in SpalteKlick, so both reverse
    // the order in the same way.
    connect(lvData->header(), &QHeaderView::sectionClicked, this, [this](int s) { TApplication::Instance().Guard(this, [&] { SpalteKlick(s); }); });
    connect(lvData, &QTreeWidget::itemDoubleClicked, this, [this] { TApplication::Instance().Guard(this, [&] { Verwalten(); }); });

    // Choosing a record has no meaning in this list, so the action leaves the menu and the form,
    // where its shortcut would otherwise still be active.
    pmCommand->removeAction(miAuswaehlen);
    removeAction(miAuswaehlen);
    miVerwalten = new QAction(QStringLiteral("Merkmale verwalten..."), this);
    miVerwalten->setObjectName(QStringLiteral("miVerwalten"));
    miAktualisieren = new QAction(QStringLiteral("Aktualisieren"), this);
    miAktualisieren->setObjectName(QStringLiteral("miAktualisieren"));
    miAktualisieren->setShortcut(QKeySequence(Qt::Key_F5));
    miAktualisieren->setShortcutContext(Qt::WindowShortcut);
    // Inserted before the first action, or appended if the menu is empty, as value(0) then gives
    // null. The next line puts miVerwalten before it, so the menu starts with Verwalten and then
    // Aktualisieren.
    pmCommand->insertAction(pmCommand->actions().value(0), miAktualisieren);
    pmCommand->insertAction(miAktualisieren, miVerwalten);
    // The action has to belong to the form too; a window shortcut works through the widgets its
    // action was added to.
    addAction(miAktualisieren);
    ConnectGuarded(miVerwalten, &QAction::triggered, [this] { Verwalten(); });
    ConnectGuarded(miAktualisieren, &QAction::triggered, [this] { Fuellen(); });

    QWidget* oben = SortierZeile(this, {QString::fromUtf8(kSortTexte[0]), QString::fromUtf8(kSortTexte[1])}, bbSortieren, pmSortieren,
                                 miSortieren.data(), [this](int i) { SpalteKlick(i); });

    auto* unten = new QWidget(this);
    auto* ul = new QHBoxLayout(unten);
    ul->setContentsMargins(6, 0, 6, 6);
    nbVerwalten = new QPushButton(QStringLiteral("Merkmale verwalten..."), unten);
    nbVerwalten->setObjectName(QStringLiteral("nbVerwalten"));
    ConnectGuarded(nbVerwalten, &QPushButton::clicked, [this] { Verwalten(); });
    nbSchliessen = new QPushButton(QStringLiteral("Schließen"), unten);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { miSchliessenClick(); });
    ul->addWidget(nbVerwalten);
    ul->addStretch(1);
    ul->addWidget(nbSchliessen);

    // The cast requires that the base class has set a QVBoxLayout. The sort row goes above what is
    // already there, the buttons below.
    auto* l = static_cast<QVBoxLayout*>(layout());
    l->insertWidget(0, oben);
    l->addWidget(unten);

    // The stored window place goes through fLage and not straight to the window, so FormShow can
    // judge it before using it.
    fProfil = std::make_unique<TPropCollector>(QStringLiteral("DBMerkmalB"), true);
    // Text that is no number becomes 0 through toInt. Position and size are separate entries;
    // moveLeft and moveTop keep the size of the rectangle.
    fProfil->Add(QStringLiteral("Left"), [this] { return QString::number(fLage.x()); }, [this](const QString& v) { fLage.moveLeft(v.toInt()); });
    fProfil->Add(QStringLiteral("Top"), [this] { return QString::number(fLage.y()); }, [this](const QString& v) { fLage.moveTop(v.toInt()); });
    fProfil->Add(QStringLiteral("Width"), [this] { return QString::number(fLage.width()); }, [this](const QString& v) { fLage.setWidth(v.toInt()); });
    fProfil->Add(QStringLiteral("Height"), [this] { return QString::number(fLage.height()); }, [this](const QString& v) { fLage.setHeight(v.toInt()); });
}

// The geometry is copied first, because the getters of the profile read fLage when Save asks for
// them.
TfmDBMerkmalB::~TfmDBMerkmalB()
{
    fLage = geometry();
    TApplication::Instance().Guard(this, [this] { fProfil->Save(); });
}

void TfmDBMerkmalB::FormShow()
{
    TFormBaseSimpleB::FormShow();
    // The empty rectangle has width 0. If the profile holds nothing, it fails the size test below
    // and the window keeps the size from the constructor.
    fLage = QRect();
    fProfil->Load();
    // A stored place is taken only with a usable size.
    if (fLage.width() > 50 && fLage.height() > 50)
        setGeometry(fLage);
    Fuellen();
}

// Builds the list anew and starts it sorted by table name, ascending. It runs on showing the form
// and on F5, and a sort order chosen before is dropped.
void TfmDBMerkmalB::Fuellen()
{
    FColumnToSort = 0;
    FSortLowToHigh = false;
    lvData->clear();
    TDictionary* dict = dbMandant;
    if (dict) {
        WaitStart();
        // The wait display is closed on leaving this block, also when reading a table raises an
        // error.
        auto stop = qScopeGuard([] { WaitStop(); });
        WaitInit(0, dict->GetTableCount() - 1, QString());
        for (int i = 0; i < dict->GetTableCount(); ++i) {
            TTable* t = dict->GetTableI(i);
            WaitInfo(i, QStringLiteral("%1 %2").arg(i + 1).arg(t->fName));
            if (!traegtMerkmale(t))
                continue;
            auto cls = static_cast<TRecordClass>(t->fRecordClass);
            QString text = t->fName;
            // When the attributes of a master are kept together with another table, its name is
            // shown too, as "Master / Slave". If both names are equal apart from case, the name
            // stands alone.
            const QString slave = TMandantMerkmale::MBSlaveRC(cls)->GetTableName();
            if (slave.compare(t->fName, Qt::CaseInsensitive) != 0)
                text += QStringLiteral(" / ") + slave;
            auto* z = new TMerkmalTabelleZeile(lvData);
            z->setText(0, text);
            // The check uses the name from MBTabellenname, the same one stored under
            // kTabelleRolle, so Verwalten later asks about the same table.
            z->setText(1, hatBeschreibungen(TMandantMerkmale::MBTabellenname(cls)) ? QStringLiteral("Ja") : QStringLiteral("Nein"));
            z->setData(0, kTabelleRolle, TMandantMerkmale::MBTabellenname(cls));
        }
    }
    // Sorting comes before the selection below; otherwise the row selected would be the first one
    // read and not the first one shown.
    sortieren();
    if (QTreeWidgetItem* erste = lvData->topLevelItem(0)) {
        lvData->setCurrentItem(erste);
        lvData->scrollToItem(erste);
    }
}

// A second click on the same column reverses it, a click on the other one starts ascending. After
// filling, a click on column 0 gives descending, and a click on column 1 then gives ascending.
void TfmDBMerkmalB::SpalteKlick(int spalte)
{
    if (spalte == FColumnToSort) {
        FSortLowToHigh = !FSortLowToHigh;
    } else {
        FColumnToSort = spalte;
        FSortLowToHigh = false;
    }
    sortieren();
}

void TfmDBMerkmalB::sortieren()
{
    // FSortLowToHigh false means ascending and true means descending.
    lvData->sortItems(FColumnToSort, FSortLowToHigh ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The entries of miSortieren stand in column order, so the column number picks the one to
    // mark.
    SortierKnopfZeigen(bbSortieren, miSortieren[size_t(FColumnToSort)]);
}

// Opens the attribute list of the current row and afterwards refreshes the Ja or Nein of that row
// alone, without reading or sorting the tables again.
void TfmDBMerkmalB::Verwalten()
{
    QTreeWidgetItem* z = lvData->currentItem();
    if (!z)
        return;
    const QString tabelle = z->data(0, kTabelleRolle).toString();
    {
        std::unique_ptr<TfmMerkmalbeschreibungB> b(TFormBaseBrowse::CreateAsSelect<TfmMerkmalbeschreibungB>(this, bsBrowse));
        // Must be set before the list is shown, because ShowModalEx builds the key range and the
        // title from it.
        b->FTableName = tabelle;
        b->ShowModalAndBrowse(lvData->geometry());
    }
    // Runs after the inner block has destroyed the browser, so its destructor has finished before
    // the table is queried.
    z->setText(1, hatBeschreibungen(tabelle) ? QStringLiteral("Ja") : QStringLiteral("Nein"));
}

// Closes the MDI windows and then shows the table list modally.
void DBMerkmaleZeigen()
{
    // The attribute definitions change with no window of the client open; a window that
    // refuses to close keeps the list shut.
    TFormBase* haupt = TApplication::Instance().MainForm();
    // Without a main form, or without an MDI area in it, there is nothing to close and the list
    // opens at once.
    if (QMdiArea* mdi = haupt ? haupt->MdiClient() : nullptr) {
        mdi->closeAllSubWindows();
        // Lets events left over from closing run before the remaining windows are counted.
        QApplication::processEvents();
        if (!mdi->subWindowList().isEmpty())
            return;
    }
    // A local object: its destructor runs on return and stores the window place.
    TfmDBMerkmalB f(haupt);
    f.ShowModal();
}

// ---------------------------------------------------------------- descriptions of one table

TfmMerkmalbeschreibungB::TfmMerkmalbeschreibungB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmMerkmalbeschreibungB"));
    setWindowTitle(QStringLiteral("Merkmale für "));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMerkmalBeschreibung::StaticClass());
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Typ"), 120, taLeftJustify, QStringLiteral("Typ_ID"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        // The column is bound to the ID of the type; the user sees the text for it instead. The
        // void pointer is taken back to TRecord first and then to the record class, as a direct
        // cast would skip the base adjustment.
        if (col == 1)
            text = StammEnumText(static_cast<TBaseMerkmalBeschreibung*>(static_cast<TRecord*>(instance))->fTyp_ID);
    });
    // Called once the columns and the text event are in place.
    lvData->Loaded();
    acNachOben = ListenBefehl(this, QStringLiteral("Nach oben"), "acNachOben", QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { NachOben(); });
    acNachUnten = ListenBefehl(this, QStringLiteral("Nach unten"), "acNachUnten", QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { NachUnten(); });
    for (QAction* a : {acNachOben, acNachUnten})
        a->setProperty("Category", QStringLiteral("Evidenz"));
    nbNachOben = new QPushButton(pnButtons);
    nbNachOben->setObjectName(QStringLiteral("nbNachOben"));
    nbNachOben->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowUp));
    nbNachOben->setToolTip(QStringLiteral("Nach oben"));
    nbNachUnten = new QPushButton(pnButtons);
    nbNachUnten->setObjectName(QStringLiteral("nbNachUnten"));
    nbNachUnten->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowDown));
    nbNachUnten->setToolTip(QStringLiteral("Nach unten"));
    if (pnButtons->layout()) {
        pnButtons->layout()->addWidget(nbNachOben);
        pnButtons->layout()->addWidget(nbNachUnten);
    }
    ConnectGuarded(nbNachOben, &QPushButton::clicked, [this] { NachOben(); });
    ConnectGuarded(nbNachUnten, &QPushButton::clicked, [this] { NachUnten(); });
    // Descriptions are reordered by dragging one onto another; the list scrolls near its edges.
    lvData->setDragEnabled(true);
    // Dragging is handled by this form's event filter; the tree's own move of items would change
    // the picture without changing fOrdnung.
    lvData->setDragDropMode(QAbstractItemView::DragDrop);
    lvData->setDefaultDropAction(Qt::MoveAction);
    lvData->viewport()->setAcceptDrops(true);
    // Turned off because ZiehenRollen does the scrolling during a drag; both together would scroll
    // twice.
    lvData->setAutoScroll(false);
    // Drag and drop events arrive at the viewport and not at the list itself, so the filter has to
    // sit there.
    lvData->viewport()->installEventFilter(this);
    tiTimer = new QTimer(this);
    tiTimer->setObjectName(QStringLiteral("tiTimer"));
    tiTimer->setInterval(200);
    connect(tiTimer, &QTimer::timeout, this, [this] {
        // The drag is over once no button is held any more.
        if (fGezogen == 0 || QGuiApplication::mouseButtons() == Qt::NoButton) {
            tiTimer->stop();
            return;
        }
        // The global cursor position may lie outside the viewport. Mapped into it, y is then
        // negative or beyond the height, which ZiehenRollen takes as the signal to scroll by
        // pages.
        ZiehenRollen(lvData->viewport()->mapFromGlobal(QCursor::pos()));
    });
    resize(440, 360);
}

// Turns a drag inside the list into a change of order. fGezogen carries the ID of the dragged
// description from DragEnter to Drop, and 0 means no valid drag. Drag events return true, so the
// tree does not handle them as well.
bool TfmMerkmalbeschreibungB::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvData->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto* e = static_cast<QDragEnterEvent*>(event);
            // Cleared first, so a refusal further down cannot leave the ID of an earlier drag in
            // force.
            fGezogen = 0;
            auto* sel = ValidSelection() ? static_cast<TBaseMerkmalBeschreibung*>(lvData->GetSelectedRec()) : nullptr;
            bool exklusiv = false;
            // Exklusiv may have to ask and comes last, once there is a selection and the drag
            // carries data. If it raises an error, exklusiv stays false and the drag is ignored.
            if (sel && e->mimeData() && !e->mimeData()->formats().isEmpty())
                TApplication::Instance().Guard(this, [&] { exklusiv = Exklusiv(); });
            if (sel && exklusiv) {
                // The ID is kept and not the record pointer, because the list is read again after
                // the move.
                fGezogen = sel->fID;
                fTakt = 0;
                tiTimer->start();
                e->acceptProposedAction();
            } else {
                e->ignore();
            }
            return true;
        }
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            // Only a row takes the drop.
            if (fGezogen != 0 && lvData->itemAt(e->position().toPoint()))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        // Nothing is reset here: the timer keeps running, so the list goes on scrolling while the
        // cursor is above or below it. The timer ends itself when the button is released.
        case QEvent::DragLeave:
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            QTreeWidgetItem* ziel = lvData->itemAt(e->position().toPoint());
            tiTimer->stop();
            // A drop on the empty area below the rows has no target and changes nothing.
            if (fGezogen == 0 || !ziel) {
                fGezogen = 0;
                e->ignore();
                return true;
            }
            e->acceptProposedAction();
            // indexOfTopLevelItem counts from 0, SetRow from 1: the first row gives 1.
            const int zeile = lvData->indexOfTopLevelItem(ziel) + 1;
            // fGezogen must still be set during this call, since Ablegen reads it; it is cleared
            // afterwards.
            TApplication::Instance().Guard(this, [&] { Ablegen(zeile); });
            fGezogen = 0;
            return true;
        }
        default:
            break;
        }
    }
    return TFormCustomBrowse::eventFilter(watched, event);
}

// Scrolls by how far the cursor is from the edge. With a band of 25 and a height of 300, y = 10
// goes one line up, y = 280 one line down, y = -5 a page up, and y = 150 leaves the list still.
// The outside cases are tested before the band, as a negative y is below the band height too.
void TfmMerkmalbeschreibungB::ZiehenRollen(const QPoint& bei)
{
    const int band = lvData->header()->sizeHint().height();
    const int hoehe = lvData->viewport()->height();
    // Pages move on every second tick, lines on each one. With the timer at 200 ms that is a page
    // every 400 ms.
    const bool seite = ++fTakt % 2 == 0;
    if (bei.y() < 0) {
        if (seite)
            lvData->ScrollPageUp();
    } else if (bei.y() >= hoehe) {
        if (seite)
            lvData->ScrollPageDown();
    } else if (bei.y() < band) {
        lvData->ScrollLineUp();
    } else if (bei.y() >= hoehe - band) {
        lvData->ScrollLineDown();
    }
}

// Reads the description by its ID and writes it back with the new order. Both callers run it
// inside RunInTransaction, so the shift of the other descriptions belongs to the same unit.
void TfmMerkmalbeschreibungB::ordnungSetzen(int32_t id, int32_t ordnung)
{
    TMerkmalBeschreibung s;
    s.SetKeyID(id);
    s.GetPB()->Curr();
    s.fOrdnung = ordnung;
    s.GetPB()->Update();
}

void TfmMerkmalbeschreibungB::folgen(int32_t id)
{
    // The list is read again from the description's new place.
    TBaseMerkmalBeschreibung neu;
    // Read again because the write may have left a different order from the one the caller knows.
    neu.SetKeyID(id);
    neu.GetPB()->Curr();
    int8_t k = 0;
    TKeyBuffer key {};
    // The key is built from the table and the new order, so the refreshed list is positioned on
    // the moved description.
    TBaseMerkmalBeschreibung::MakeKeyOrdnung(k, key, FTableName, neu.fOrdnung);
    SetKeyNo(k);
    SetKeyBuffer(key);
    RefreshData();
}

// Puts the dragged description in the place of the one it was dropped on. With A, B, C, D in this
// order, dropping D on B gives A, D, B, C.
void TfmMerkmalbeschreibungB::Ablegen(int zeile)
{
    // A drop is refused while records are marked, since the move concerns one description only.
    if (fGezogen == 0 || (lvData->HasMarkers() && lvData->LMarkers()->GetCount() > 0))
        return;
    // The target is read through the selection, so its row has to become the current one first.
    lvData->SetRow(zeile);
    auto* ziel = static_cast<TBaseMerkmalBeschreibung*>(lvData->GetSelectedRec());
    if (!ziel || ziel->fID == fGezogen)
        return;
    // Order and ID are copied before the write and the refresh, so nothing later depends on the
    // list's record or on fGezogen.
    const int32_t ordnung = ziel->fOrdnung;
    const int32_t id = fGezogen;
    // The record layer moves the target and every later description down by one.
    RunInTransaction([&] { ordnungSetzen(id, ordnung); });
    if (lvData->HasMarkers())
        lvData->LMarkers()->Clear();
    folgen(id);
    // The dropped description stays selected at its new place.
    for (int i = 1; i <= lvData->topLevelItemCount(); ++i) {
        lvData->SetRow(i);
        if (auto* r = static_cast<TBaseMerkmalBeschreibung*>(lvData->GetSelectedRec()); r && r->fID == id)
            break;
    }
}

// Undoes what a granted Exklusiv has set up; if it was never granted, there is nothing to take
// back.
TfmMerkmalbeschreibungB::~TfmMerkmalbeschreibungB()
{
    if (FExclusiv)
        TAlleProgsBeenden::ZeitpunktLoeschen();
}

TFormClass TfmMerkmalbeschreibungB::GetDetailClass() { return TFormClass::Of<TfmMerkmalbeschreibungD>(); }

// Hands the table on to the detail form, which knows it from nowhere else and writes it into the
// record on every refresh. OrdnungBeiInsert becomes the fOrdnung of a new description.
TFormBaseDetail* TfmMerkmalbeschreibungB::CreateDetail()
{
    TFormBaseDetail* d = TFormCustomBrowse::CreateDetail();
    if (auto* md = qobject_cast<TfmMerkmalbeschreibungD*>(d)) {
        md->TableName = FTableName;
        md->OrdnungBeiInsert = 0;
    }
    return d;
}

// Narrows the list to FTableName before the base class shows it, so FTableName has to be set by
// then. byKey is not passed on: the list always starts by key.
int TfmMerkmalbeschreibungB::ShowModalEx(const QRect& rect, bool byKey, bool covered)
{
    // A new showing has to obtain consent again.
    FExclusiv = false;
    setWindowTitle(QStringLiteral("Merkmale für ") + FTableName);
    if (edFind) {
        edFind->setVisible(false);
        edFind->setEnabled(false);
    }
    // Makes room for the two arrow buttons beside the standard ones. This adds to the current
    // minimum width, so it grows with each call.
    setMinimumWidth(minimumWidth() + 2 * nbNachOben->sizeHint().width() + 12);
    int8_t k = 0;
    TKeyBuffer von {}, bis {};
    // The two keys span all possible orders of this one table, from INT_MIN to INT_MAX, and so
    // shut out the descriptions of other tables.
    TBaseMerkmalBeschreibung::MakeKeyOrdnung(k, von, FTableName, INT_MIN);
    TBaseMerkmalBeschreibung::MakeKeyOrdnung(k, bis, FTableName, INT_MAX);
    SetKeyNo(k);
    SetKeyBuffer(von);
    // The key buffer sets where the list starts; the filter limits how far it may go in both
    // directions.
    fiStandard->GetKeyFilter()->startKey = von;
    fiStandard->GetKeyFilter()->endKey = bis;
    return TFormCustomBrowse::ShowModalEx(rect, true, covered);
}

void TfmMerkmalbeschreibungB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    // The list keeps the display order.
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    // Set after the base call, which gets the same reference and might overwrite it. Sorting by
    // another index would make moving up and down meaningless.
    skip = true;
}

// Asks until it is granted and then remembers the answer. A refusal is not kept, so the next
// attempt asks again.
bool TfmMerkmalbeschreibungB::Exklusiv()
{
    if (!FExclusiv)
        FExclusiv = TfmAlleProgsBeendenD::DoAlleProgsBeenden();
    return FExclusiv;
}

// New, change, copy and delete all ask for Exklusiv first and do nothing when it is refused.
// Opening and reading the list needs no consent.
void TfmMerkmalbeschreibungB::DoNew()
{
    if (Exklusiv())
        TFormCustomBrowse::DoNew();
}

void TfmMerkmalbeschreibungB::DoChange()
{
    if (Exklusiv())
        TFormCustomBrowse::DoChange();
}

void TfmMerkmalbeschreibungB::DoModel()
{
    if (Exklusiv())
        TFormCustomBrowse::DoModel();
}

void TfmMerkmalbeschreibungB::DoDelete()
{
    if (Exklusiv())
        TFormCustomBrowse::DoDelete();
}

// Tells whether there is a description of the same table before (hoch) or after the given order.
// It makes the same read as verschieben, so the buttons are enabled exactly where a move finds a
// partner.
bool TfmMerkmalbeschreibungB::nachbar(bool hoch, int32_t ordnung) const
{
    TBaseMerkmalBeschreibung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyOrdnung(FTableName, ordnung);
    b.GetPB()->Get(hoch ? 10 : 8);
    // At the edge of the table the read may return a description of the neighbouring table, which
    // must not count.
    return b.GetPB()->status() == 0 && b.LTableName().compare(FTableName, Qt::CaseInsensitive) == 0;
}

void TfmMerkmalbeschreibungB::FormAdjustButtons(QObject* sender)
{
    TFormCustomBrowse::FormAdjustButtons(sender);
    // Without a valid selection both directions are off, and no neighbour is looked up.
    auto* sel = ValidSelection() ? static_cast<TBaseMerkmalBeschreibung*>(lvData->GetSelectedRec()) : nullptr;
    const bool hoch = sel && nachbar(true, sel->fOrdnung);
    const bool runter = sel && nachbar(false, sel->fOrdnung);
    // The action carries the menu entry and the shortcut, the button stands beside the list; the
    // two have to be switched together.
    acNachOben->setEnabled(hoch);
    nbNachOben->setEnabled(hoch);
    acNachUnten->setEnabled(runter);
    nbNachUnten->setEnabled(runter);
}

void TfmMerkmalbeschreibungB::NachOben() { verschieben(true); }
void TfmMerkmalbeschreibungB::NachUnten() { verschieben(false); }

void TfmMerkmalbeschreibungB::verschieben(bool hoch)
{
    auto* sel = ValidSelection() ? static_cast<TBaseMerkmalBeschreibung*>(lvData->GetSelectedRec()) : nullptr;
    // The selection is tested first, so the user is not asked for exclusive use when there is
    // nothing to move.
    if (!sel || !Exklusiv())
        return;
    // Copied now, because the refresh in folgen replaces the records of the list.
    const int32_t id = sel->fID;
    const int32_t ordnung = sel->fOrdnung;
    // The row is remembered before the refresh, to move the focus from it afterwards; -1 means
    // there was no current row.
    const int zeile = lvData->currentItem() ? lvData->indexOfTopLevelItem(lvData->currentItem()) : -1;
    // The full record class and not its base, because this record is itself written when moving
    // down.
    TMerkmalBeschreibung n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyOrdnung(FTableName, ordnung);
    n.GetPB()->Get(hoch ? 10 : 8);
    if (n.GetPB()->status() != 0 || n.LTableName().compare(FTableName, Qt::CaseInsensitive) != 0)
        return;
    RunInTransaction([&] {
        if (hoch) {
            // The selected one takes the lower place; the one there follows it.
            ordnungSetzen(id, n.fOrdnung);
        } else {
            // Moving down is done by moving the next one up: with A = 1, B = 2 and C = 3, moving B
            // down gives C the order 2, and B follows it. Both directions thus use the same kind
            // of step.
            n.fOrdnung = ordnung;
            n.GetPB()->Update();
        }
    });
    folgen(id);
    // The focus moves with the record one line; at the edge of the visible lines the list scrolls.
    if (QTreeWidgetItem* ziel = zeile < 0 ? nullptr : lvData->topLevelItem(zeile + (hoch ? -1 : 1))) {
        // Reached only if the neighbouring row exists; topLevelItem gives null for an index
        // outside the list.
        lvData->setCurrentItem(ziel);
        lvData->scrollToItem(ziel);
    }
    FormAdjustButtons(this);
}

// ---------------------------------------------------------------- one description

TfmMerkmalbeschreibungD::TfmMerkmalbeschreibungD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmMerkmalbeschreibungD"));
    setWindowTitle(QStringLiteral("Merkmal"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMerkmalBeschreibung::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 50);
    // Leading blanks are removed when the field is left, trailing ones stay: "  Farbe " becomes
    // "Farbe ". The text is set only if something was removed.
    connect(edBezeichnung, &QLineEdit::editingFinished, this, [this] {
        const QString t = edBezeichnung->text();
        int i = 0;
        while (i < t.size() && t[i] == u' ')
            ++i;
        if (i)
            edBezeichnung->setText(t.mid(i));
    });
    auto* typ = new QWidget(pnClient);
    auto* tl = new QHBoxLayout(typ);
    tl->setContentsMargins(0, 0, 0, 0);
    edTyp = new TMkEdit(typ);
    edTyp->setObjectName(QStringLiteral("edTyp"));
    edTyp->setMaxLength(1);
    edTyp->setMaximumWidth(40);
    StammGross(edTyp);
    lbTypText = new QLabel(typ);
    lbTypText->setObjectName(QStringLiteral("lbTypText"));
    tl->addWidget(edTyp);
    tl->addWidget(lbTypText, 1);
    auto* lbTyp = new QLabel(QStringLiteral("Typ:"), pnClient);
    lbTyp->setBuddy(edTyp);
    f->addRow(lbTyp, typ);
    // textEdited fires for typing and not for setText, so filling the field after a refresh does
    // not mark the data as changed.
    connect(edTyp, &QLineEdit::textEdited, this, [this] {
        SetDirtyData(true);
        TApplication::Instance().Guard(this, [&] { typGeaendert(true); });
    });
    // The list of the attribute types (F4); a chosen type is taken as typed.
    StammEnumAuswahl(edTyp, EIDTMerkmalTyp, [this] {
        // Setting the field from the list does not raise textEdited, so the two steps of typing
        // are repeated here.
        SetDirtyData(true);
        typGeaendert(true);
    });
    cbWortsuche = StammHaken(this, f, "WortsucheIntern", "cbWortsuche", "Wortsuche");
    edKommastellen = StammTextFeld<TMkEdit>(this, f, "Kommastellen", "edKommastellen", "Kommast.:", 2);
    edKommastellen->setValidator(new QIntValidator(0, 99, edKommastellen));
    // Kept so that the label can be hidden together with its field.
    lbKommastellen = qobject_cast<QLabel*>(f->labelForField(edKommastellen));
    cbSchreibgeschuetzt = StammHaken(this, f, "Schreibgeschuetzt", "cbSchreibgeschuetzt", "Schreibgeschützt");
    cbVersteckt = StammHaken(this, f, "Versteckt", "cbVersteckt", "Versteckt");
    nbWerte = new QPushButton(QStringLiteral("&Werte"), pnClient);
    nbWerte->setObjectName(QStringLiteral("nbWerte"));
    f->addRow(QString(), nbWerte);
    ConnectGuarded(nbWerte, &QPushButton::clicked, [this] { werte(); });
    if (nbDelete) {
        nbDelete->setVisible(false);
        nbDelete->setEnabled(false);
    }

    // The table comes from the browser and not from the user. It is set before each refresh, so a
    // new description already has it.
    dsDataSource->onBeforeRefresh = TNotifyEvent(this, this, [this](QObject*) {
        static_cast<TBaseMerkmalBeschreibung*>(dsDataSource->GetDataRec())->STableName(TableName);
    });
    // This handler takes the event over, so it calls the base class handler itself and then fills
    // the controls that are not bound to a field.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        auto* b = static_cast<TBaseMerkmalBeschreibung*>(dsDataSource->GetDataRec());
        edTyp->setText(StammEnumKurz(b->fTyp_ID));
        // The type of a stored attribute stays: its values were written in it.
        edTyp->setEnabled(b->fID == 0);
        // No suggestion here, or the stored number of decimals would be replaced by the default
        // each time the record is shown.
        typGeaendert(false);
    });
    dsDataSource->onBeforeWrite = TNotifyEvent(this, this, [this](QObject*) {
        auto* b = static_cast<TBaseMerkmalBeschreibung*>(dsDataSource->GetDataRec());
        // Noted before the write, so that onAfterWrite can tell an insert from a change without
        // relying on the mode at that time.
        fWarNeu = InsertModes.Contains(mode());
        if (fWarNeu)
            b->fOrdnung = OrdnungBeiInsert;
    });
    // The standard values are created once, after the insert, when the description they belong to
    // is stored. The flag is cleared so that a later change does not create them again.
    dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject*) {
        if (fWarNeu)
            static_cast<TMerkmalBeschreibung*>(dsDataSource->GetDataRec())->ErzeugeStdAuspraegungen();
        fWarNeu = false;
    });
    activeControls->activeAtNew = edBezeichnung;
    activeControls->activeAtChange = edBezeichnung;
    resize(440, 300);
}

void TfmMerkmalbeschreibungD::Save()
{
    WaitStart();
    // Ends the wait display also when saving raises an error.
    auto stop = qScopeGuard([] { WaitStop(); });
    TFormCustomDetail::Save();
}

// Takes the typed letter into the record and adapts the form to it. With vorschlagen the number of
// decimals is set as well; that is for input by the user, not for showing a stored record.
void TfmMerkmalbeschreibungD::typGeaendert(bool vorschlagen)
{
    auto* b = static_cast<TMerkmalBeschreibung*>(dsDataSource->GetDataRec());
    // The field is locked for a stored description, and its type is then left untouched.
    if (edTyp->isEnabled()) {
        const int32_t id = StammEnumID(EIDTMerkmalTyp, edTyp->text());
        // An unknown or empty letter gives a negative ID. The record keeps its last type, and
        // Validate refuses the text later.
        if (id >= 0) {
            b->fTyp_ID = id;
            if (vorschlagen) {
                // LTyp_Nr already answers for the type just assigned. A number gets 2 decimals,
                // every other type 0.
                b->fKommastellen = b->LTyp_Nr() == mtZahl ? 2 : 0;
                edKommastellen->setText(QString::number(b->fKommastellen));
            }
        }
    }
    lbTypText->setText(StammEnumText(b->fTyp_ID));
    sichtbarkeit();
}

// Shows what the type has a use for: the values button for Boolean and Enum, the decimals for a
// number. The record itself decides about the word search.
void TfmMerkmalbeschreibungD::sichtbarkeit()
{
    auto* b = static_cast<TMerkmalBeschreibung*>(dsDataSource->GetDataRec());
    const TMerkmalTyp t = b->LTyp_Nr();
    const bool werte = t == mtBoolean || t == mtEnum;
    nbWerte->setVisible(werte);
    nbWerte->setEnabled(werte);
    edKommastellen->setVisible(t == mtZahl);
    if (lbKommastellen)
        lbKommastellen->setVisible(t == mtZahl);
    cbWortsuche->setVisible(b->WortsucheMoeglich());
}

void TfmMerkmalbeschreibungD::Validate()
{
    TFormCustomDetail::Validate();
    // The text is checked and not fTyp_ID, since the record may still hold an earlier type while
    // the field shows an unknown letter.
    if (StammEnumID(EIDTMerkmalTyp, edTyp->text()) < 0)
        EValidationViolation::CreateAndRaise(QStringLiteral("'Typ' darf nicht leer sein."), 0, edTyp);
    MerkmalNamePruefen(edBezeichnung);
}

// Opens the list of values. The description is saved first if it is new or changed, because the
// values refer to it by ID.
void TfmMerkmalbeschreibungD::werte()
{
    auto* b = static_cast<TMerkmalBeschreibung*>(dsDataSource->GetDataRec());
    // The values belong to a stored description; a failed save raises and opens nothing.
    if (dirtyData() || b->fID == 0)
        CheckSaved();
    {
        std::unique_ptr<TfmMerkmalauspraegungB> w(TFormBaseBrowse::CreateAsSelect<TfmMerkmalauspraegungB>(this, bsBrowse));
        // The browser takes a copy, so it does not depend on this form's record while it is open.
        w->SetfuerMerkmalBeschreibung(b);
        w->setWindowTitle(QStringLiteral("Werte für '%1'").arg(b->LBezeichnung().trimmed()));
        w->ShowModalAndBrowse(nbWerte->geometry());
    }
    // Its default may have changed.
    ReRead();
    // Saving a new description above has given it an ID, so from now on its type is locked.
    edTyp->setEnabled(static_cast<TBaseMerkmalBeschreibung*>(dsDataSource->GetDataRec())->fID == 0);
}

// ---------------------------------------------------------------- values of one description

QString NaechsteAuspraegung(int32_t merkmalID)
{
    // Suggests the next code for a new value. Codes of exactly four characters take part: of 0001,
    // 0003 and 12 the last one is ignored, and 0003 goes to IncStr with a step of 1. Without such
    // codes the result is empty and nothing is suggested.
    QStringList codes;
    TBaseMerkmalAuspraegung a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyAuspraegung(merkmalID, QString());
    // The walk starts at the empty code of this attribute and stops at the first value of another
    // attribute or at a status other than 0.
    for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fMerkmal_ID == merkmalID; a.GetPB()->Next())
        if (const QString c = a.LAuspraegung().trimmed(); c.size() == 4)
            codes << c;
    if (codes.isEmpty())
        return {};
    // Sorting as text gives the highest code last, because the codes all have the same length.
    codes.sort();
    return IncStr(codes.last(), 1);
}

namespace {

// Gives the caller a copy it owns, and null for null. The const is cast away just to call
// CreateCopy.
std::unique_ptr<TMerkmalBeschreibung> beschreibungKopie(const TMerkmalBeschreibung* b)
{
    return std::unique_ptr<TMerkmalBeschreibung>(b ? static_cast<TMerkmalBeschreibung*>(const_cast<TMerkmalBeschreibung*>(b)->CreateCopy()) : nullptr);
}

// The description as stored now (its default changes with the values).
int32_t defaultVon(int32_t merkmalID)
{
    // Read from the table on every call; the copy the forms hold would still show the default from
    // when they were opened. 0 means there is no default or no such description.
    TBaseMerkmalBeschreibung b;
    b.GetPB()->SetStatusFilter({4});
    b.SetKeyID(merkmalID);
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0 ? int32_t(b.fDefault_ID) : 0;
}

// Counts the stored values of an attribute by walking over them; a value being entered is not
// included until it is written.
int anzahlWerte(int32_t merkmalID)
{
    int n = 0;
    TBaseMerkmalAuspraegung a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyAuspraegung(merkmalID, QString());
    for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fMerkmal_ID == merkmalID; a.GetPB()->Next())
        ++n;
    return n;
}

} // namespace

TfmMerkmalauspraegungB::TfmMerkmalauspraegungB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmMerkmalauspraegungB"));
    setWindowTitle(QStringLiteral("Wert"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMerkmalAuspraegung::StaticClass());
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Wert"), 100, taLeftJustify, QStringLiteral("Auspraegung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Standard"), 70, taLeftJustify, QStringLiteral("ID"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void* instance, int col, QString& text) {
        if (col == 2) {
            auto* a = static_cast<TBaseMerkmalAuspraegung*>(static_cast<TRecord*>(instance));
            // Compares with the default as stored at this moment, so the column is right after the
            // default has moved. It costs one read for each row drawn.
            text = fBeschreibung && a->fID == defaultVon(fBeschreibung->fID) ? QStringLiteral("Ja") : QStringLiteral("Nein");
        }
    });
    lvData->Loaded();
    resize(440, 320);
}

TfmMerkmalauspraegungB::~TfmMerkmalauspraegungB() = default;

TFormClass TfmMerkmalauspraegungB::GetDetailClass() { return TFormClass::Of<TfmMerkmalAuspraegungD>(); }

// Keeps a copy of its own. It has to be set before showing, because the key range, the title of
// the detail form and festeWerte depend on it.
void TfmMerkmalauspraegungB::SetfuerMerkmalBeschreibung(const TMerkmalBeschreibung* b) { fBeschreibung = beschreibungKopie(b); }

TFormBaseDetail* TfmMerkmalauspraegungB::CreateDetail()
{
    TFormBaseDetail* d = TFormCustomBrowse::CreateDetail();
    if (auto* w = qobject_cast<TfmMerkmalAuspraegungD*>(d)) {
        // The detail form makes another copy, so neither form depends on how long the other lives.
        w->SetfuerMerkmalBeschreibung(fBeschreibung.get());
        if (fBeschreibung)
            w->SetSaveCaption(QStringLiteral("%1 für '%2'").arg(w->windowTitle(), fBeschreibung->LBezeichnung().trimmed()));
    }
    return d;
}

// Limits the list to the values of one attribute, ordered by name. Without a description the ID is
// 0.
int TfmMerkmalauspraegungB::ShowModalEx(const QRect& rect, bool byKey, bool covered)
{
    const int32_t id = fBeschreibung ? fBeschreibung->fID : 0;
    int8_t k = 0;
    TKeyBuffer von {}, bis {};
    TBaseMerkmalAuspraegung::MakeKeyBezeichnung(k, von, id, QString());
    // Serves as the upper end of the range of names; the empty text above is the lower end.
    TBaseMerkmalAuspraegung::MakeKeyBezeichnung(k, bis, id, QStringLiteral("ÿÿÿ"));
    SetKeyNo(k);
    SetKeyBuffer(von);
    fiStandard->GetKeyFilter()->startKey = von;
    fiStandard->GetKeyFilter()->endKey = bis;
    return TFormCustomBrowse::ShowModalEx(rect, true, covered);
}

// The values of a Boolean attribute are a fixed set: none can be added, copied or deleted, while
// changing one is not blocked here.
bool TfmMerkmalauspraegungB::festeWerte() const { return fBeschreibung && fBeschreibung->LTyp_Nr() == mtBoolean; }

void TfmMerkmalauspraegungB::FormAdjustButtons(QObject* sender)
{
    TFormCustomBrowse::FormAdjustButtons(sender);
    // Comes after the base class, which sets these buttons by its own rules and would otherwise
    // enable them again.
    if (festeWerte())
        for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
            SecuritysafeSetEnabled(b, false);
}

void TfmMerkmalauspraegungB::DoNew()
{
    // Tested again apart from the buttons, so that the command is refused however it is called.
    if (!festeWerte())
        TFormCustomBrowse::DoNew();
}

void TfmMerkmalauspraegungB::DoModel()
{
    if (!festeWerte())
        TFormCustomBrowse::DoModel();
}

void TfmMerkmalauspraegungB::DoDelete()
{
    if (!festeWerte())
        TFormCustomBrowse::DoDelete();
}

TfmMerkmalAuspraegungD::TfmMerkmalAuspraegungD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmMerkmalAuspraegungD"));
    setWindowTitle(QStringLiteral("Wert"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMerkmalAuspraegung::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 50);
    edAuspraegung = StammTextFeld<TMkEdit>(this, f, "Auspraegung", "edAuspraegung", "&Wert:", 20);
    cbStandard = new QCheckBox(QStringLiteral("Standard"), pnClient);
    cbStandard->setObjectName(QStringLiteral("cbStandard"));
    f->addRow(QString(), cbStandard);
    // clicked fires for the user only; the setChecked after a refresh does not mark the data as
    // changed.
    connect(cbStandard, &QCheckBox::clicked, this, [this] {
        SetDirtyData(true);
        standardFreigeben();
    });
    // A fresh record is tied to its attribute at once; without this the value would belong to
    // none.
    dsDataSource->onAfterInit = TNotifyEvent(this, this, [this](QObject*) {
        if (fBeschreibung)
            static_cast<TBaseMerkmalAuspraegung*>(dsDataSource->GetDataRec())->fMerkmal_ID = fBeschreibung->fID;
    });
    dsDataSource->onBeforeRefresh = TNotifyEvent(this, this, [this](QObject*) {
        auto* a = static_cast<TMerkmalAuspraegung*>(dsDataSource->GetDataRec());
        // A copy is reset before the code is suggested, so that InitAfterCopy cannot undo the
        // suggestion.
        if (mode() == dmModel)
            a->InitAfterCopy();
        // Only for inserts, so an existing value keeps its code. An empty suggestion leaves the
        // field as it is.
        if (InsertModes.Contains(mode()) && fBeschreibung)
            if (const QString c = NaechsteAuspraegung(fBeschreibung->fID); !c.isEmpty())
                a->SAuspraegung(c);
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        auto* a = static_cast<TBaseMerkmalAuspraegung*>(dsDataSource->GetDataRec());
        // The test for ID 0 is needed because defaultVon also returns 0 when there is no default;
        // a new value would otherwise appear as the default.
        cbStandard->setChecked(fBeschreibung && a->fID != 0 && a->fID == defaultVon(fBeschreibung->fID));
        standardFreigeben();
    });
    // The default can be set only now, as a new value has no ID to refer to before the write. Then
    // the shared attribute data is reloaded, if there is any, so it reflects the change.
    dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject*) {
        static_cast<TMerkmalAuspraegung*>(dsDataSource->GetDataRec())->SistStandard(cbStandard->isChecked());
        RunInTransaction([] {
            if (TMandantMerkmale* m = MandantMerkmale())
                m->NeuLaden();
        });
    });
    activeControls->activeAtNew = edBezeichnung;
    activeControls->activeAtChange = edBezeichnung;
    resize(420, 200);
}

TfmMerkmalAuspraegungD::~TfmMerkmalAuspraegungD() = default;

// Called after the form is created and before it is shown: the events of the data source read
// fBeschreibung to link the value and to find its code.
void TfmMerkmalAuspraegungD::SetfuerMerkmalBeschreibung(const TMerkmalBeschreibung* b)
{
    fBeschreibung = beschreibungKopie(b);
    // 0: the value's code has no limit.
    const int laenge = fBeschreibung ? int(fBeschreibung->fLaenge) : 0;
    // A length of 4 in the description allows 4 characters; 0 leaves the general width of 20 from
    // the constructor.
    edAuspraegung->setMaxLength(laenge > 0 ? laenge : 20);
}

// Decides again once the form is shown, after the base class has done its own setup.
void TfmMerkmalAuspraegungD::FormShow()
{
    TFormCustomDetail::FormShow();
    standardFreigeben();
}

void TfmMerkmalAuspraegungD::standardFreigeben()
{
    // The default moves by making another value the default, so a checked one stays checked.
    bool frei = !cbStandard->isChecked();
    if (frei && fBeschreibung && fBeschreibung->LTyp_Nr() == mtEnum) {
        auto* a = static_cast<TBaseMerkmalAuspraegung*>(dsDataSource->GetDataRec());
        // An Enum value can become the default only if there is another one beside it. A new value
        // (ID 0) is not counted yet, so one stored value is enough; a stored one counts itself, so
        // it takes two. With a single stored value, a new one may be checked and the stored one
        // may not.
        frei = anzahlWerte(fBeschreibung->fID) >= (a->fID == 0 ? 1 : 2);
    }
    cbStandard->setEnabled(frei);
}

// The base class checks first, then the name by the same rules as for descriptions. The code may
// hold any characters but must not be blank.
void TfmMerkmalAuspraegungD::Validate()
{
    TFormCustomDetail::Validate();
    MerkmalNamePruefen(edBezeichnung);
    if (edAuspraegung->text().trimmed().isEmpty())
        EValidationViolation::CreateAndRaise(QStringLiteral("'Wert' darf nicht leer sein."), 0, edAuspraegung);
}
