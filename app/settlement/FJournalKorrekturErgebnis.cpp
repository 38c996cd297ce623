#include "FJournalKorrekturErgebnis.h"

#include "JournalKorrektur2.h"

#include "datamodel/records/DMandantKlJournal.h"

#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int JKErgebnisKopfRolle = Qt::UserRole + 1;

void JKErgebnisMeldungen(QTreeWidgetItem* knoten, const TJK2Error* fehler)
{
    qDeleteAll(knoten->takeChildren());
    if (!fehler)
        return;
    for (const auto& m : fehler->Messages())
        knoten->addChild(new QTreeWidgetItem(QStringList {m->Text()}));
}

} // namespace

TfmJournalKorrekturErgebnis::TfmJournalKorrekturErgebnis(QWidget* owner)
    : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmJournalKorrekturErgebnis"));
    setWindowTitle(QStringLiteral("Journalüberprüfung"));
    tvFehler = new QTreeWidget(this);
    tvFehler->setObjectName(QStringLiteral("tvFehler"));
    tvFehler->setHeaderHidden(true);
    tvFehler->setColumnCount(1);
    auto* l = new QVBoxLayout(this);
    l->addWidget(tvFehler);
    SetClientSize(QSize(700, 400));
    auto* erneut = new QAction(this);
    erneut->setObjectName(QStringLiteral("acErneutPruefen"));
    erneut->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    erneut->setShortcutContext(Qt::WindowShortcut);
    addAction(erneut);
    ConnectGuarded(erneut, &QAction::triggered, [this] { ErneutPruefen(); });
    auto* schliessen = new QAction(this);
    schliessen->setObjectName(QStringLiteral("acSchliessen"));
    schliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    schliessen->setShortcutContext(Qt::WindowShortcut);
    addAction(schliessen);
    ConnectGuarded(schliessen, &QAction::triggered, [this] { Close(); });
}

void TfmJournalKorrekturErgebnis::Anzeigen(const TJournalKorrektur2& pruefer)
{
    tvFehler->clear();
    for (const auto& f : pruefer.Errors()) {
        TJournalHeader* kopf = f->Header() ? f->Header()->Rec() : nullptr;
        auto* knoten = new QTreeWidgetItem(QStringList {kopf ? kopf->IdText() : QString()});
        knoten->setData(0, JKErgebnisKopfRolle, kopf ? int(kopf->fID) : 0);
        JKErgebnisMeldungen(knoten, f.get());
        tvFehler->addTopLevelItem(knoten);
    }
    tvFehler->expandAll();
    if (tvFehler->topLevelItemCount() > 0)
        tvFehler->setCurrentItem(tvFehler->topLevelItem(0));
}

void TfmJournalKorrekturErgebnis::ErneutPruefen()
{
    QTreeWidgetItem* knoten = tvFehler->currentItem();
    while (knoten && knoten->parent())
        knoten = knoten->parent();
    if (!knoten)
        return;
    TJournalHeader kopf;
    kopf.GetPB()->SetStatusFilter({4});
    kopf.SetKeyID(knoten->data(0, JKErgebnisKopfRolle).toInt());
    kopf.GetPB()->Curr();
    if (kopf.GetPB()->status() != 0) {
        // The entry is gone since the check: nothing of it is left to show.
        delete knoten;
        return;
    }
    TJournalKorrektur2 pruefer;
    pruefer.SetDebug(true);
    pruefer.StartOne(kopf, false);
    JKErgebnisMeldungen(knoten, pruefer.Errors().empty() ? nullptr : pruefer.Errors().front().get());
    knoten->setExpanded(true);
}

TfmJournalKorrekturErgebnis* JournalPruefen(bool konvertieren, QWidget* owner)
{
    TJournalKorrektur2 pruefer;
    pruefer.SetRepairMode(konvertieren ? jk2From0To1 : jk2Check);
    pruefer.Start();
    auto* form = TFormBase::CreateForm<TfmJournalKorrekturErgebnis>(owner);
    form->Anzeigen(pruefer);
    form->Show();
    return form;
}
