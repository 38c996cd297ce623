#include "base/forms/FCustomizeActionsDlg.h"

#include "base/forms/FPopupMenuEd.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QDrag>
#include <QtGui/QDropEvent>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

const char* const ActionBarMimeType = "application/x-qk-actionbar-entry";

namespace {
const QString kSeparatorEntry = QStringLiteral("$$Separator$$");

QMimeData* EntryMime(const QString& entry)
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(ActionBarMimeType), entry.toUtf8());
    return mime;
}
} // namespace

TfmCustomizeActionsDlg::TfmCustomizeActionsDlg(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmCustomizeActionsDlg"));
    setWindowTitle(QStringLiteral("Anpassen"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFixedWidth(593);
    setMinimumHeight(200);
    resize(593, 320);
    lvActions = new QTreeWidget(this);
    lvActions->setObjectName(QStringLiteral("lvActions"));
    lvActions->setHeaderLabels({QStringLiteral("Aktion"), QStringLiteral("Kategorie"), QStringLiteral("Tastenkürzel")});
    lvActions->setRootIsDecorated(false);
    lvActions->viewport()->installEventFilter(this);
    lbHinweis = new QLabel(QStringLiteral("Zum Hinzufügen von Aktionen ziehen Sie diese aus der Liste in die  rot umrandete Aktionsleiste."), this);
    lbHinweis->setObjectName(QStringLiteral("lbHinweis"));
    lbHinweis->setWordWrap(true);
    btSeparator = new QPushButton(QStringLiteral("Ziehen zum Erstellen von Trennlinien"), this);
    btSeparator->setObjectName(QStringLiteral("btSeparator"));
    btSeparator->installEventFilter(this);
    acSchliessen = NewAction(QStringLiteral("acSchliessen"), QStringLiteral("&Schließen"));
    acSchliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(acSchliessen);
    auto* btClose = new QPushButton(acSchliessen->text(), this);
    btClose->setObjectName(QStringLiteral("btSchliessen"));
    ConnectGuarded(btClose, &QPushButton::clicked, [this] { acSchliessen->trigger(); });
    ConnectGuarded(acSchliessen, &QAction::triggered, [this] { Close(); });
    auto* l = new QVBoxLayout(this);
    l->addWidget(lvActions, 1);
    l->addWidget(lbHinweis);
    auto* row = new QHBoxLayout;
    row->addWidget(btSeparator);
    row->addStretch();
    row->addWidget(btClose);
    l->addLayout(row);
}

TfmCustomizeActionsDlg::~TfmCustomizeActionsDlg()
{
    SetDesignMode(false);
}

void TfmCustomizeActionsDlg::FormShow()
{
    TFormBase::FormShow();
    Assert(fManager && fManager->LStdAktionsListe() && fManager->LStdAktionsleiste(),
           QStringLiteral("FCustomizeActionsDlg.FormShow: kein Aktionsmanager mit genau einer Aktionsliste"));
    lvActions->clear();
    FActions.clear();
    const QList<QAction*> actions = fManager->LStdAktionsListe()->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < actions.size(); ++i) {
        const QString name = actions[i]->objectName();
        if (name == QLatin1String("acStdAktionLoeschen") || name == QLatin1String("acStdAktionsleisteAnpassen"))
            continue;
        FActions.insert(StripHotkey(actions[i]->text()), i);
    }
    for (auto it = FActions.cbegin(); it != FActions.cend(); ++it) {
        QAction* a = actions[it.value()];
        auto* item = new QTreeWidgetItem(lvActions, {it.key(), a->property("Category").toString(), a->shortcut().toString()});
        item->setData(0, Qt::UserRole, a->objectName());
    }
    SetDesignMode(true);
    lvActions->setFocus();
}

void TfmCustomizeActionsDlg::FormClose(TCloseAction& action)
{
    SetDesignMode(false);
    TFormBase::FormClose(action);
    fManager = nullptr;
    action = caFree;
}

void TfmCustomizeActionsDlg::SetDesignMode(bool on)
{
    QToolBar* bar = fManager ? fManager->LStdAktionsleiste() : nullptr;
    if (!bar)
        return;
    bar->setAcceptDrops(on);
    bar->setStyleSheet(on ? QStringLiteral("QToolBar { border: 2px solid red; }") : QString());
    if (on) {
        bar->installEventFilter(this);
    } else {
        bar->removeEventFilter(this);
        if (auto* hint = fManager->findChild<TStdAktionsleisteHint*>())
            hint->Update();
        bar->update();
    }
}

bool TfmCustomizeActionsDlg::DropOnBar(QToolBar* bar, QObject* actionList, const QString& entry, const QPoint& pos)
{
    QAction* before = bar->actionAt(pos);
    if (entry == kSeparatorEntry) {
        bar->insertSeparator(before);
        return true;
    }
    for (QAction* a : actionList->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (a->objectName() != entry)
            continue;
        if (bar->actions().contains(a))
            return false;  // an action stands once on a tool bar
        bar->insertAction(before, a);
        return true;
    }
    return false;
}

void TfmCustomizeActionsDlg::StartDrag(const QString& entry)
{
    auto* drag = new QDrag(this);
    drag->setMimeData(EntryMime(entry));
    drag->exec(Qt::CopyAction);
}

bool TfmCustomizeActionsDlg::eventFilter(QObject* watched, QEvent* event)
{
    QToolBar* bar = fManager ? fManager->LStdAktionsleiste() : nullptr;
    if (bar && watched == bar) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* e = static_cast<QDropEvent*>(event);
            if (e->mimeData()->hasFormat(QString::fromLatin1(ActionBarMimeType))) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            const QString entry = QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(ActionBarMimeType)));
            bool dropped = false;
            TApplication::Instance().Guard(this, [&] {
                dropped = DropOnBar(bar, fManager->LStdAktionsListe(), entry, e->position().toPoint());
            });
            if (dropped)
                e->acceptProposedAction();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
        if (watched == btSeparator) {
            StartDrag(kSeparatorEntry);
            return true;
        }
        if (watched == lvActions->viewport() && lvActions->currentItem()) {
            StartDrag(lvActions->currentItem()->data(0, Qt::UserRole).toString());
            return true;
        }
    }
    return TFormBase::eventFilter(watched, event);
}

// ---------------------------------------------------------------- hint of the action bar

TStdAktionsleisteHint::TStdAktionsleisteHint(TFormBase* owner, QToolBar* bar) : QObject(owner), fBar(bar)
{
    setObjectName(QStringLiteral("FStdAktionsleisteHint"));
    bar->installEventFilter(this);
    Update();
}

void TStdAktionsleisteHint::Update()
{
    if (!fBar)
        return;
    fBar->setProperty("ShowHint", fBar->actions().isEmpty());
    for (QWidget* w : fBar->findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool TStdAktionsleisteHint::HintsOn() const
{
    return fBar && fBar->property("ShowHint").toBool();
}

bool TStdAktionsleisteHint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && watched == fBar) {
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            w->installEventFilter(this);
        return false;
    }
    if (event->type() != QEvent::ToolTip || !fBar)
        return false;
    if (!HintsOn())
        return true;  // a bar with items shows no hints
    if (watched != fBar)
        return false;
    const QPoint at = static_cast<QHelpEvent*>(event)->globalPos();
    QPointer<QToolBar> bar = fBar;
    QTimer::singleShot(HintPause, this, [bar, at] {
        if (bar && bar->underMouse())
            QToolTip::showText(at, bar->toolTip(), bar);
    });
    return true;
}
