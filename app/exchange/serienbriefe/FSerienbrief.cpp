/*
 * Lists the letters in a modeless window and starts the one that is double-clicked. Oeffnen
 * creates the window or brings the open one forward, and FormShow loads the ini file into FMgr and
 * fills the tree from it. Rows and FMgr.Liste share one order, so a row's number is the index
 * StartAktuell uses. Closing frees the window, which empties the pointer behind Offen.
 */
#include "app/exchange/serienbriefe/FSerienbrief.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Holds the open window without owning it: a QPointer turns null when its object is destroyed, so
// Oeffnen then creates a new one.
QPointer<TfmSerienbrief>& instanz()
{
    static QPointer<TfmSerienbrief> f;
    return f;
}

} // namespace

TfmSerienbrief::TfmSerienbrief(QWidget* owner) : TFormBaseDetail(owner)
{
    fIsModless = true;
    setObjectName(QStringLiteral("fmSerienbrief"));
    auto* box = new QVBoxLayout(this);
    tvData = new QTreeWidget(this);
    tvData->setObjectName(QStringLiteral("tvData"));
    tvData->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("File"), QStringLiteral("Beschreibung")});
    tvData->setRootIsDecorated(false);
    tvData->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvData->setColumnWidth(0, 80);
    tvData->setColumnWidth(2, 400);
    nbCancel = new QPushButton(QStringLiteral("&Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    box->addWidget(tvData);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbCancel);
    box->addLayout(knoepfe);
    resize(720, 360);
    ConnectGuarded(tvData, &QTreeWidget::itemDoubleClicked, [this] { StartAktuell(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    // Esc closes as "Schließen" does.
    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(esc);
    ConnectGuarded(esc, &QAction::triggered, [this] { DoCancel(); });
}

void TfmSerienbrief::FormShow()
{
    TFormBaseDetail::FormShow();
    SetCaption(QStringLiteral("Serienbrief"));
    FMgr.LoadFromIni();
    tvData->clear();
    // One row per entry, none skipped and the tree left unsorted; otherwise row 2 would no longer
    // stand for Liste[2].
    for (const TSerienbriefCfg& c : FMgr.Liste)
        tvData->addTopLevelItem(new QTreeWidgetItem({QString::number(c.ExportCode), c.WordFile, c.Beschreibung}));
    if (tvData->topLevelItemCount() > 0)
        tvData->setCurrentItem(tvData->topLevelItem(0));
}

void TfmSerienbrief::FormClose(TCloseAction& action)
{
    TFormBaseDetail::FormClose(action);
    // Set after the base call, so that the base class cannot replace it.
    action = caFree;
}

void TfmSerienbrief::StartAktuell()
{
    // Without a current item the index is -1 and nothing starts.
    const int i = tvData->indexOfTopLevelItem(tvData->currentItem());
    if (i >= 0 && i < int(FMgr.Liste.size()))
        FMgr.Liste[size_t(i)].Start();
}

TfmSerienbrief* TfmSerienbrief::Offen() { return instanz().data(); }

TfmSerienbrief* TfmSerienbrief::Oeffnen()
{
    if (!instanz()) {
        instanz() = TFormBase::CreateForm<TfmSerienbrief>();
        instanz()->ShowData(dmView);
    } else {
        instanz()->Show();
    }
    instanz()->raise();
    instanz()->activateWindow();
    return instanz().data();
}
