/*
 * Runs the journal checker and shows its findings in a tree whose top nodes carry the journal
 * header id under a private data role. JournalPruefen finishes the check first, then Anzeigen
 * copies the texts into the tree, so the checker may go out of scope while the window lives on.
 * The key and Enter actions climb from the current node to its top node and read the header again
 * by that id, since the entry may have changed or vanished meanwhile. Hidden entries come from the
 * ignore file, which Anzeigen reads and Ignorieren rewrites.
 */
#include "FJournalKorrekturErgebnis.h"

#include "JournalKorrektur2.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/utils/Rtl.h"

#include <QtCore/QFile>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The header id sits beside the visible text on top nodes only; finding nodes have none, which is
// why the actions climb to the top node first.
constexpr int JKErgebnisKopfRolle = Qt::UserRole + 1;

// Replaces the findings below a node. The old children are taken out and deleted first, so a
// repeated check does not pile up texts; a null error leaves the node without findings.
void JKErgebnisMeldungen(QTreeWidgetItem* knoten, const TJK2Error* fehler)
{
    qDeleteAll(knoten->takeChildren());
    if (!fehler)
        return;
    for (const auto& m : fehler->Messages())
        knoten->addChild(new QTreeWidgetItem(QStringList {m->Text()}));
}

// The ids of the ignore file; a missing file is an empty list.
QStringList JKErgebnisIgnoreLesen(const QString& datei)
{
    QFile f(datei);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(datei, f.errorString()));
    QStringList ids;
    // Lines are trimmed and blank ones dropped, so the closing line break that Ignorieren writes
    // does not come back as an empty id.
    for (const QString& z : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (!z.trimmed().isEmpty())
            ids << z.trimmed();
    return ids;
}

} // namespace

std::function<void(TJournalHeader&)>& JournalEintragZeigen()
{
    // One hook for the whole process, created on first use and empty until something is assigned;
    // EintragZeigen tests for that before it calls it.
    static std::function<void(TJournalHeader&)> hook;
    return hook;
}

QString TfmJournalKorrekturErgebnis::IgnoreDatei()
{
    // Without an open client the code is 0, and the list then lives in JK2Ignore0.txt.
    const int32_t code = FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0;
    return ProgExportOrdner + QStringLiteral("JK2Ignore%1.txt").arg(code);
}

TfmJournalKorrekturErgebnis::TfmJournalKorrekturErgebnis(QWidget* owner)
    : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmJournalKorrekturErgebnis"));
    setWindowTitle(QStringLiteral("Journalüberprüfung"));
    tvFehler = new QTreeWidget(this);
    tvFehler->setObjectName(QStringLiteral("tvFehler"));
    // One column under a header the user may size and drag, with the sort glyph shown.
    tvFehler->setColumnCount(1);
    tvFehler->setHeaderLabels({QString()});
    tvFehler->header()->setSectionsMovable(true);
    tvFehler->header()->setSortIndicatorShown(true);
    // The filter lets the window see the letter keys before the tree uses them for its own search
    // by typed text.
    tvFehler->installEventFilter(this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(tvFehler);
    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    nbSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    unten->addWidget(nbSchliessen);
    l->addLayout(unten);
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { Close(); });
    SetClientSize(QSize(700, 400));
    auto* erneut = new QAction(this);
    erneut->setObjectName(QStringLiteral("acErneutPruefen"));
    // Return and the Enter key of the number pad are different keys in Qt, so both are bound.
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
    fIgnoreList = JKErgebnisIgnoreLesen(IgnoreDatei());
    tvFehler->clear();
    for (const auto& f : pruefer.Errors()) {
        // An error without a header still gets a node, with an empty caption and id 0; Ignorieren
        // does nothing for such a node.
        TJournalHeader* kopf = f->Header() ? f->Header()->Rec() : nullptr;
        auto* knoten = new QTreeWidgetItem(QStringList {kopf ? kopf->IdText() : QString()});
        knoten->setData(0, JKErgebnisKopfRolle, kopf ? int(kopf->fID) : 0);
        JKErgebnisMeldungen(knoten, f.get());
        tvFehler->addTopLevelItem(knoten);
        // Qt ignores setHidden on an item that is not in a tree yet, so this has to follow
        // addTopLevelItem.
        knoten->setHidden(kopf && fIgnoreList.contains(QString::number(kopf->fID)));
    }
    tvFehler->expandAll();
    // The first visible entry becomes the current one, so the keys have a target at once; if all
    // are hidden, no entry is chosen here.
    for (int i = 0; i < tvFehler->topLevelItemCount(); ++i)
        if (!tvFehler->topLevelItem(i)->isHidden()) {
            tvFehler->setCurrentItem(tvFehler->topLevelItem(i));
            break;
        }
}

// The header id of the entry that the current node belongs to, also when one of its findings is
// chosen; 0 when there is no current node.
int32_t TfmJournalKorrekturErgebnis::gewaehlterKopf() const
{
    QTreeWidgetItem* knoten = tvFehler->currentItem();
    while (knoten && knoten->parent())
        knoten = knoten->parent();
    return knoten ? knoten->data(0, JKErgebnisKopfRolle).toInt() : 0;
}

bool TfmJournalKorrekturErgebnis::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvFehler && event->type() == QEvent::KeyPress) {
        // Only the lower-case letters act; "I", "J" and "D" do nothing.
        const QString t = static_cast<QKeyEvent*>(event)->text();
        void (TfmJournalKorrekturErgebnis::*aktion)() = t == u"j" ? &TfmJournalKorrekturErgebnis::EintragZeigen
            : t == u"i"                                           ? &TfmJournalKorrekturErgebnis::Ignorieren
            : t == u"d"                                           ? &TfmJournalKorrekturErgebnis::DebugPruefen
                                                                  : nullptr;
        if (aktion) {
            TApplication::Instance().Guard(this, [&] { (this->*aktion)(); });
            // Consuming the event keeps the letter from also starting the tree's item search;
            // other keys fall through to the base class.
            return true;
        }
    }
    return TFormBase::eventFilter(watched, event);
}

void TfmJournalKorrekturErgebnis::EintragZeigen()
{
    TJournalHeader kopf;
    kopf.GetPB()->SetStatusFilter({4});
    kopf.SetKeyID(gewaehlterKopf());
    kopf.GetPB()->Curr();
    if (kopf.GetPB()->status() != 0)
        return;
    if (!JournalEintragZeigen()) {
        UiServices().MessageDlg(QStringLiteral("Die Anzeige einer Buchung ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
        return;
    }
    JournalEintragZeigen()(kopf);
}

void TfmJournalKorrekturErgebnis::Ignorieren()
{
    QTreeWidgetItem* knoten = tvFehler->currentItem();
    const int32_t id = gewaehlterKopf();
    if (!knoten || id == 0)
        return;
    fIgnoreList << QString::number(id);
    // Written at once, so that a file that cannot be written is reported to the user now.
    const QString datei = IgnoreDatei();
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
    // The file was truncated on opening, so the complete list is written, one id per line, not
    // just the new one.
    f.write((fIgnoreList.join(u'\n') + u'\n').toUtf8());
    knoten->setHidden(true);
}

void TfmJournalKorrekturErgebnis::DebugPruefen()
{
    TJournalHeader kopf;
    kopf.GetPB()->SetStatusFilter({4});
    kopf.SetKeyID(gewaehlterKopf());
    kopf.GetPB()->Curr();
    if (kopf.GetPB()->status() != 0)
        return;
    // The findings of this run end with the local checker; what remains is the output it sends
    // while running.
    TJournalKorrektur2 pruefer;
    pruefer.SetDebug(true);
    pruefer.StartOne(kopf, false);
}

void TfmJournalKorrekturErgebnis::ErneutPruefen()
{
    // Climbs like gewaehlterKopf, but keeps the node itself because its children are replaced
    // below.
    QTreeWidgetItem* knoten = tvFehler->currentItem();
    while (knoten && knoten->parent())
        knoten = knoten->parent();
    if (!knoten)
        return;
    TJournalHeader kopf;
    kopf.GetPB()->SetStatusFilter({4});
    kopf.SetKeyID(knoten->data(0, JKErgebnisKopfRolle).toInt());
    kopf.GetPB()->Curr();
    // Deleting a QTreeWidgetItem also takes it out of its tree, together with its findings.
    if (kopf.GetPB()->status() != 0) {
        // The entry is gone since the check: nothing of it is left to show.
        delete knoten;
        return;
    }
    TJournalKorrektur2 pruefer;
    pruefer.SetDebug(true);
    pruefer.StartOne(kopf, false);
    // A fresh checker that ran StartOne once holds at most one error. With none, null clears the
    // old findings and the node stays as a sign that the entry now passes. The texts are copied,
    // so they outlive the checker.
    JKErgebnisMeldungen(knoten, pruefer.Errors().empty() ? nullptr : pruefer.Errors().front().get());
    knoten->setExpanded(true);
}

TfmJournalKorrekturErgebnis* JournalPruefen(bool konvertieren, QWidget* owner)
{
    TJournalKorrektur2 pruefer;
    pruefer.SetRepairMode(konvertieren ? jk2From0To1 : jk2Check);
    pruefer.Start();
    // The window is created only after the run, so a check that ends with an exception opens none.
    auto* form = TFormBase::CreateForm<TfmJournalKorrekturErgebnis>(owner);
    form->Anzeigen(pruefer);
    form->Show();
    return form;
}
