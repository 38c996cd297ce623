/*
 * Lets the user mark which tables of the open databases are to be reorganised and stores the marks
 * through a TDBState per database. FormShow reads the states, choosing a database row builds its
 * table list, and toggles by space bar or mouse change the states in memory. Nothing is written
 * before nbOkClick. fItem, fInfo and fState describe the database whose tables are on show and
 * must change together, because fState decides whether a rebuilt list marks, unmarks or leaves the
 * tables.
 */
#include "app/services/FDBReorgD.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccSchema.h"
#include "base/schema/DBUtils.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

TfmDBReorgD::TfmDBReorgD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmDBReorgD"));
    auto* box = new QVBoxLayout(this);
    auto liste = [this, box](const char* name, const QString& titel, const QStringList& spalten) {
        auto* lb = new QLabel(titel, this);
        auto* lv = new QTreeWidget(this);
        lv->setObjectName(QString::fromLatin1(name));
        lv->setHeaderLabels(spalten);
        lv->setRootIsDecorated(false);
        // Key presses reach the tree itself but mouse presses reach its viewport, so both need the
        // filter.
        lv->installEventFilter(this);
        lv->viewport()->installEventFilter(this);
        lb->setBuddy(lv);
        box->addWidget(lb);
        box->addWidget(lv, 1);
        return lv;
    };
    lvDBs = liste("lvDBs", QStringLiteral("Datenbanken:"), {QStringLiteral("Datenbank"), QStringLiteral("Ordner")});
    lvTables = liste("lvTables", QStringLiteral("Tabellen:"), {QStringLiteral("Tabelle"), QStringLiteral("Datei")});
    nbOk = new QPushButton(QStringLiteral("OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    box->addLayout(knoepfe);
    ConnectGuarded(lvDBs, &QTreeWidget::currentItemChanged, [this] { dbGewaehlt(lvDBs->currentItem()); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    // Cancelling writes nothing; the changed marks are dropped with fInfos in FormHide.
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    resize(560, 480);
}

TfmDBReorgD::~TfmDBReorgD() = default;

void TfmDBReorgD::Create()
{
    TFormBase::Create();
    SetCaption(QStringLiteral("Daten reorganisieren"));
}

// Maps the check state to the numbers used here: 0 for none, 1 for all or marked, 2 for partly.
// MarkeSetzen is the reverse.
int TfmDBReorgD::Marke(const QTreeWidgetItem* item)
{
    switch (item->checkState(0)) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void TfmDBReorgD::MarkeSetzen(QTreeWidgetItem* item, int marke)
{
    item->setCheckState(0, marke == 1 ? Qt::Checked : marke == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

QList<QString> TfmDBReorgD::tabellen(TDictionary* d) const
{
    // Only tables with a record class of their own and not marked as internal (flag bit 0).
    QList<QString> liste;
    for (int i = 0; i < d->GetTableCount(); ++i)
        if (const TTable* t = d->GetTableI(i); t->fRecordClass && (t->fFlags & 1u) == 0)
            liste << t->fLocation;
    return liste;
}

void TfmDBReorgD::FormShow()
{
    TFormBase::FormShow();
    lvDBs->clear();
    lvTables->clear();
    fInfos.clear();
    fInfos.reserve(size_t(Dictionaries()->GetDictCount()));
    for (int i = 0; i < Dictionaries()->GetDictCount(); ++i) {
        TDictionary* d = Dictionaries()->GetDictionary(i);
        auto state = std::make_unique<TDBState>(d->fLocation);
        state->Read();
        fInfos.push_back({d, std::move(state)});
        auto* item = new QTreeWidgetItem(lvDBs, {d->fName, d->fLocation});
        // the marks change only by the rules below, never by the list's own toggling
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        // The row carries its index into fInfos, which dbGewaehlt uses to find the matching state.
        item->setData(0, Qt::UserRole, i);
        // Part-marked is the neutral start: building the table list then shows the stored marks
        // without changing them.
        MarkeSetzen(item, 2);
    }
    // Reset before a row is made current, because that selection triggers dbGewaehlt. The value -1
    // matches no mark, so the first list is sure to be built.
    fItem = nullptr;
    fInfo = nullptr;
    fState = -1;
    if (lvDBs->topLevelItemCount() > 0)
        lvDBs->setCurrentItem(lvDBs->topLevelItem(0));
    lvDBs->setFocus();
}

void TfmDBReorgD::FormHide()
{
    lvTables->clear();
    lvDBs->clear();
    // fItem and fInfo point into the rows and infos released here, so they are cleared along with
    // them.
    fInfos.clear();
    fItem = nullptr;
    fInfo = nullptr;
    TFormBase::FormHide();
}

void TfmDBReorgD::dbGewaehlt(QTreeWidgetItem* item)
{
    if (!item) {
        lvTables->clear();
        return;
    }
    // The same row with an unchanged mark needs no rebuild, which also keeps the current row of
    // the table list.
    if (item == fItem && Marke(item) == fState)
        return;
    fItem = item;
    // The pointer stays valid because fInfos is filled completely in FormShow before a row is
    // selected and does not grow afterwards.
    fInfo = &fInfos[size_t(item->data(0, Qt::UserRole).toInt())];
    fState = Marke(item);
    tabellenAufbauen();
}

// Rebuilds the list and first applies the database mark to the state: 1 adds the files, 0 removes
// them, 2 leaves them alone. Merely showing a database marked 0 or 1 therefore writes that mark to
// its listed tables again.
void TfmDBReorgD::tabellenAufbauen()
{
    lvTables->clear();
    if (!fInfo)
        return;
    for (const QString& datei : tabellen(fInfo->fDictionary)) {
        const TTable* t = nullptr;
        for (int i = 0; i < fInfo->fDictionary->GetTableCount() && !t; ++i)
            if (fInfo->fDictionary->GetTableI(i)->fLocation == datei)
                t = fInfo->fDictionary->GetTableI(i);
        if (fState == 1)
            fInfo->fDBState->AddToReorg(datei);
        else if (fState == 0)
            fInfo->fDBState->RemoveToReorg(datei);
        auto* item = new QTreeWidgetItem(lvTables, {t ? t->fName : datei, datei});
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        // The row's mark is read back from the state and not from fState, so part-marked databases
        // show the right tables.
        MarkeSetzen(item, fInfo->fDBState->IsToReorg(datei) ? 1 : 0);
    }
    if (lvTables->topLevelItemCount() > 0)
        lvTables->setCurrentItem(lvTables->topLevelItem(0));
}

void TfmDBReorgD::tabelleUmschalten(QTreeWidgetItem* item)
{
    if (!fInfo || !fItem)
        return;
    const QString datei = item->text(1);
    MarkeSetzen(item, Marke(item) == 1 ? 0 : 1);
    if (Marke(item) == 1)
        fInfo->fDBState->AddToReorg(datei);
    else
        fInfo->fDBState->RemoveToReorg(datei);
    // The database row shows none, all or part of its tables marked; the list stays as it is.
    // Tables that share a file share its mark.
    int anzahl = 0;
    // Rows with the same file are set before they are counted, so the total includes them.
    for (int i = 0; i < lvTables->topLevelItemCount(); ++i) {
        QTreeWidgetItem* t = lvTables->topLevelItem(i);
        if (t != item && t->text(1).compare(datei, Qt::CaseInsensitive) == 0)
            MarkeSetzen(t, Marke(item));
        anzahl += Marke(t) == 1 ? 1 : 0;
    }
    // With five rows, none marked gives 0, five give 1 and two give 2.
    const int marke = anzahl == 0 ? 0 : anzahl == lvTables->topLevelItemCount() ? 1 : 2;
    MarkeSetzen(fItem, marke);
    // Kept equal to the row's new mark; otherwise the next dbGewaehlt for this row would see a
    // difference and rebuild the list.
    fState = marke;
}

// Toggles a row of either list. A database goes from part-marked to marked, then to unmarked and
// back; it becomes part-marked again through its tables.
void TfmDBReorgD::Umschalten(QTreeWidgetItem* item)
{
    if (!item)
        return;
    QTreeWidget* lv = item->treeWidget();
    lv->setCurrentItem(item);
    lv->setFocus();
    if (lv == lvTables) {
        tabelleUmschalten(item);
        return;
    }
    MarkeSetzen(item, Marke(item) == 1 ? 0 : 1);
    // Changing a mark does not raise currentItemChanged, so the tables are updated by a direct
    // call.
    dbGewaehlt(item);
}

// Handles toggling itself, since the rows are not user-checkable. Returning true keeps the event
// from the tree; other events go on as usual.
bool TfmDBReorgD::eventFilter(QObject* watched, QEvent* event)
{
    for (QTreeWidget* lv : {lvDBs, lvTables}) {
        // The filter is installed while the constructor is still creating the lists, so an event
        // can arrive before both pointers are set.
        if (!lv)
            continue;
        if (watched == lv && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space
            && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            Umschalten(lv->currentItem());
            return true;
        }
        if (watched == lv->viewport() && event->type() == QEvent::MouseButtonPress) {
            // a left click on the row's box, which stands at the start of its first column
            auto* m = static_cast<QMouseEvent*>(event);
            QTreeWidgetItem* item = lv->itemAt(m->position().toPoint());
            // The first 22 pixels of the row count as its box: a press 15 pixels from the left
            // edge toggles, one at 40 just selects the row.
            if (m->button() == Qt::LeftButton && item && m->position().x() - lv->visualItemRect(item).left() < 22) {
                Umschalten(item);
                return true;
            }
        }
    }
    return TFormBase::eventFilter(watched, event);
}

// Stores the state of each listed database, changed or not, taking its lock before writing.
void TfmDBReorgD::nbOkClick()
{
    for (TDictInfo& info : fInfos) {
        info.fDBState->Lock();
        info.fDBState->Write();
    }
    SetModalResult(mrOk);
}
