/*
 * Lets the user pick stored bank statements, completes the ones that lack data and hands them to a
 * booking window. Showing the window posts a message to itself; its handler imports the statement
 * files, settles the grouping mode and fills the tree. Tree rows and the record manager's
 * SummeList share one order, so a row number doubles as a list index until the next UpdateList. On
 * OK, Save checks the marked rows, runs each through ergaenzen and opens the booking window with
 * the entries flagged Selected. Deleting works on the same flags, and the internal full deletion
 * goes directly to the stored records.
 */
#include "app/statements/FZahlungseingangPreOpen.h"

#include "app/statements/FZahlungseingangBuchen.h"
#include "app/statements/FZahlungseingangFehlendeDaten.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"
#include "app/services/ProtokollBroadcast.h"
#include "datamodel/services/EBankingOrdner.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/actions/ActionMgr.h"

#include <QtCore/QDir>
#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <set>

// The window last opened through AuswahlOeffnen; the pointer turns null when that window is
// destroyed.
QPointer<TfmZahlungseingangPreOpen> fmZahlungseingangPreOpen;

namespace Zahlungseingang {

// Hook for telling the user that something is unavailable. It may stay empty, in which case
// NichtVerfuegbarAbbrechen aborts without a message.
std::function<void(const QString&)> NichtVerfuegbar;

// Doesn't return: EAbort is thrown whether or not the hook is set, so callers need no code for the
// case after it.
void NichtVerfuegbarAbbrechen(const QString& was)
{
    if (NichtVerfuegbar)
        NichtVerfuegbar(was);
    throw EAbort(QStringLiteral("Abbruch"));
}

// Both modes must be set before Show, because the import that showing triggers reads them. A
// lastFilterMode of -1 lets the import take the mode from the house banks; 1, 2 and 3 mean date,
// number and whole file. The caller gets a pointer to a modeless window that can be closed at any
// time.
TfmZahlungseingangPreOpen* AuswahlOeffnen(int lastFilterMode, bool reOpen)
{
    auto* f = TFormBaseDetail::CreateModless<TfmZahlungseingangPreOpen>(nullptr, nullptr);
    fmZahlungseingangPreOpen = f;
    f->SLastFilterMode(lastFilterMode);
    f->SReOpenMode(reOpen);
    f->FrameWidget()->move(0, 0);
    f->Show();
    return f;
}

} // namespace Zahlungseingang

namespace {

constexpr int kImportNachricht = 36332;

// Text for the bank column. An id of 0 and an id whose record can't be read both give "FEHLT!", so
// a missing bank stands out in the list.
QString hausbankText(int32_t id)
{
    THausbank hb;
    if (id == 0 || !OPLiesID(hb, id))
        return QStringLiteral("FEHLT!");
    return hb.LBankkonto().trimmed() + u' ' + hb.ListenName();
}

} // namespace

TfmZahlungseingangPreOpen::TfmZahlungseingangPreOpen(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZahlungseingangPreOpen"));
    SetCaption(QStringLiteral("Automatische Bankbuchung - Auswahl"));
    SetBorderStyle(bsSizeable);
    auto* layout = new QVBoxLayout(this);
    auto* optionen = new QHBoxLayout;
    lbAuswahl = new QLabel(QStringLiteral("Umsätze auswählen nach:"), this);
    rbZENachDatum = new QRadioButton(QStringLiteral("Buchungsdatum"), this);
    rbZENachDatum->setObjectName(QStringLiteral("rbZENachDatum"));
    rbZENachNummer = new QRadioButton(QStringLiteral("Belegnummer"), this);
    rbZENachNummer->setObjectName(QStringLiteral("rbZENachNummer"));
    rbZEGesamt = new QRadioButton(QStringLiteral("Gesamte Datei"), this);
    rbZEGesamt->setObjectName(QStringLiteral("rbZEGesamt"));
    // Checked before the toggled handlers are connected, so building the window does not already
    // start a list update.
    rbZENachDatum->setChecked(true);
    optionen->addWidget(lbAuswahl);
    for (QRadioButton* rb : {rbZENachDatum, rbZENachNummer, rbZEGesamt}) {
        optionen->addWidget(rb);
        // Switching the mode toggles two buttons, the one going off and the one going on. The
        // isChecked test lets just the second rebuild the list, and Antirekurs above 0 mutes both
        // while the code itself sets the buttons.
        ConnectGuarded(rb, &QRadioButton::toggled, [this, rb] {
            if (rb->isChecked() && Antirekurs <= 0)
                UpdateList(false);
        });
    }
    optionen->addStretch();
    layout->addLayout(optionen);
    vtFiles = new QTreeWidget(this);
    vtFiles->setObjectName(QStringLiteral("vtFiles"));
    vtFiles->setRootIsDecorated(false);
    vtFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtFiles->setHeaderLabels({QString(), QStringLiteral("Datei"), QStringLiteral("Bank"), QStringLiteral("Belegnummern"),
                              QStringLiteral("Buchungsdatum"), QStringLiteral("Anzahl"), QStringLiteral("Betrag")});
    vtFiles->header()->setSectionsMovable(true);
    vtFiles->setColumnWidth(0, 24);
    vtFiles->setColumnWidth(1, 220);
    vtFiles->setColumnWidth(2, 200);
    // Context menu events of the tree arrive at its viewport, so the filter has to sit there and
    // not on the tree itself.
    vtFiles->viewport()->installEventFilter(this);
    layout->addWidget(vtFiles);
    auto* knoepfe = new QHBoxLayout;
    nbSummenUndAnzahl = new QPushButton(QStringLiteral("Summen und Anzahl berechnen"), this);
    nbSummenUndAnzahl->setObjectName(QStringLiteral("nbSummenUndAnzahl"));
    nbSummenUndAnzahl->setVisible(false);
    knoepfe->addWidget(nbSummenUndAnzahl);
    knoepfe->addStretch();
    nbOK = new QPushButton(QStringLiteral("&OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);

    pmFiles = new QMenu(this);
    const auto aktion = [this](const char* name, const QString& text, const QKeySequence& taste) {
        return FensterMenueAktion(this, pmFiles, name, text, taste);
    };
    miAendern = aktion("miAendern", QStringLiteral("Ändern..."), {});
    Lschen1 = aktion("Lschen1", QStringLiteral("&Löschen"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    mialleLschenintern = aktion("mialleLschenintern", QStringLiteral("alle Löschen (intern)"), {});
    pmFiles->addSeparator();
    miOK = aktion("miOK", QStringLiteral("&OK"), QKeySequence(Qt::Key_F12));
    miCancel = aktion("miCancel", QStringLiteral("&Abbrechen"), QKeySequence(Qt::Key_Escape));

    ConnectGuarded(nbSummenUndAnzahl, &QPushButton::clicked, [this] { UpdateList(true); });
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(miOK, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(miCancel, &QAction::triggered, [this] { DoCancel(); });
    ConnectGuarded(vtFiles, &QTreeWidget::itemDoubleClicked, [this] { DoOk(); });
    // A click counts as a wish to see the document only in the first column and only if
    // zeilenFuellen put an icon there. The row's position is passed on as the index into
    // SummeList.
    connect(vtFiles, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* z, int spalte) {
        if (spalte == 0 && z && !z->icon(0).isNull())
            TApplication::Instance().Guard(this, [this, z] { belegZeigen(vtFiles->indexOfTopLevelItem(z)); });
    });
    // Edits the first marked row only. Passing true opens the dialog even for a complete
    // statement; the returned key is not needed, as nothing is selected again afterwards.
    ConnectGuarded(miAendern, &QAction::triggered, [this] {
        const std::vector<int> z = markierteZeilen();
        if (z.empty())
            return;
        QString key;
        if (ergaenzen(z.front(), true, key))
            UpdateList(false);
    });
    ConnectGuarded(Lschen1, &QAction::triggered, [this] { loeschen(); });
    ConnectGuarded(mialleLschenintern, &QAction::triggered, [this] { alleLoeschen(); });
    resize(900, 400);
    activeControls->activeAtChange = vtFiles;
}

// The global pointer is cleared only if it still means this window, since a later AuswahlOeffnen
// may have put another one there.
TfmZahlungseingangPreOpen::~TfmZahlungseingangPreOpen()
{
    vtFiles->clear();
    FRecMgr.reset();
    if (fmZahlungseingangPreOpen == this)
        fmZahlungseingangPreOpen = nullptr;
}

// Adds an entry to a popup menu and, if it has a shortcut, to the window as well. A popup menu
// that belongs to no menu bar does not make its shortcuts work in the window, so without the
// second addAction the keys would do nothing.
QAction* FensterMenueAktion(QWidget* fenster, QMenu* menue, const char* name, const QString& text, const QKeySequence& taste)
{
    auto* a = menue->addAction(text);
    a->setObjectName(QLatin1String(name));
    if (!taste.isEmpty()) {
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WindowShortcut);
        fenster->addAction(a);
    }
    return a;
}

// Creates the record manager on first use and keeps it for the life of the window, so the list,
// its Selected flags and QuickMode are shared by all methods here.
TZahlungseingangRecMgr& TfmZahlungseingangPreOpen::RecMgr()
{
    if (!FRecMgr)
        FRecMgr = std::make_unique<TZahlungseingangRecMgr>();
    return *FRecMgr;
}

// Grouping mode as a number: 1 by date, 2 by document number, 3 by whole file. FLastFilterMode
// uses the same numbers, and the keys built in ergaenzen depend on them.
int TfmZahlungseingangPreOpen::FilterMode() const
{
    return rbZENachDatum->isChecked() ? 1 : rbZENachNummer->isChecked() ? 2 : 3;
}

void TfmZahlungseingangPreOpen::FormShow()
{
    TFormBaseDetail::FormShow();
    mialleLschenintern->setVisible(InternerAdmin);
    mialleLschenintern->setEnabled(InternerAdmin);
    QDir().mkpath(TZahlungseingangRecMgr::EBankingOrdner());
    QDir().mkpath(TZahlungseingangRecMgr::MandantOrdner());
    // Each house bank's statement folder is there to put the bank's files into.
    THausbank hb;
    hb.GetPB()->SetStatusFilter({4, 9});
    for (hb.GetPB()->First(); hb.GetPB()->status() == 0; hb.GetPB()->Next()) {
        // A path containing ? or * is a file pattern and names no folder that could be created, so
        // it is skipped, as is an empty one.
        const QString pfad = hb.LZahlungseingPfad().trimmed();
        if (!pfad.isEmpty() && !pfad.contains(u'?') && !pfad.contains(u'*'))
            QDir().mkpath(EBankingOrdner::VollerPfad(pfad));
    }
    fMode = dmChange;
    // The import runs once the window is on screen.
    PostPrivateMessage(this, kImportNachricht);
}

// Runs the import when the message posted by FormShow arrives and reports it as handled; other
// messages go to the base class. Guard surrounds the import because it runs from the message loop,
// with no caller to deal with its exceptions.
bool TfmZahlungseingangPreOpen::PrivateMessage(TPrivateMessage* msg)
{
    if (msg->Msg() != kImportNachricht)
        return TFormBaseDetail::PrivateMessage(msg);
    TApplication::Instance().Guard(this, [this] { importieren(); });
    return true;
}

// Imports the files, logs the messages this produced, then settles the grouping mode and fills the
// list. The list is built last so that it already contains the imported statements and is grouped
// correctly the first time.
void TfmZahlungseingangPreOpen::importieren()
{
    WaitStart();
    // Ends the wait display in a destructor, so that it also goes away when the import throws.
    struct Ende {
        ~Ende() { WaitStop(); }
    } ende;
    RecMgr().NoKonverter = FReOpenMode;
    const QStringList meldungen = RecMgr().ImportAll();
    for (const QString& m : meldungen)
        ProtokollLogMeldung(m, ProtokollStufeHoeher);
    bool archiv = false;
    // -1 means the caller gave no mode. The house banks then decide; a mode passed in is kept as
    // it is.
    if (FLastFilterMode == -1) {
        std::vector<std::pair<int32_t, int32_t>> banken;
        THausbank hb;
        hb.GetPB()->SetStatusFilter({4, 9});
        for (hb.GetPB()->First(); hb.GetPB()->status() == 0; hb.GetPB()->Next())
            banken.emplace_back(hb.fCode, hb.fID);
        // Sorting by code, then id, makes "the first bank" the one with the lowest code,
        // independent of the order in which the records were read.
        std::sort(banken.begin(), banken.end());
        bool erste = true;
        for (const auto& [code, id] : banken) {
            THausbank b;
            if (!OPLiesID(b, id))
                continue;
            // The first readable bank sets the mode and each later one with fVorschlag overrides
            // it, so the last such bank wins. The stored filter counts from 0, hence the + 1.
            // Example: code 10 with filter 0 gives mode 1; code 20 with fVorschlag and filter 1
            // then makes it 2. The archive flag is not overridden: one of these banks having it is
            // enough.
            if (erste || b.fVorschlag) {
                FLastFilterMode = b.fZahlungseingFilter + 1;
                archiv = archiv || b.fMitBelegarchiv;
            }
            erste = false;
        }
    }
    // Setting the buttons would trigger their handlers and rebuild the list for each change; while
    // the counter is raised they do nothing, and the single UpdateList below does the work. A mode
    // other than 2 or 3 falls back to the date.
    ++Antirekurs;
    (FLastFilterMode == 2 ? rbZENachNummer : FLastFilterMode == 3 ? rbZEGesamt : rbZENachDatum)->setChecked(true);
    if (archiv) {
        // With the document archive the statements go by their document numbers only.
        rbZENachNummer->setChecked(true);
        rbZENachDatum->setEnabled(false);
        rbZEGesamt->setEnabled(false);
    }
    --Antirekurs;
    UpdateList(false);
}

// Builds the list first in quick mode, without counts and amounts, and computes these only for a
// short list or when forced. Calling it replaces the entries, so row numbers and references taken
// from SummeList before must not be used afterwards.
void TfmZahlungseingangPreOpen::UpdateList(bool forced)
{
    vtFiles->clear();
    WaitStart();
    struct Ende {
        ~Ende() { WaitStop(); }
    } ende;
    WaitInit(0, 0, QStringLiteral("Berechne..."));
    fQuick = false;
    if (!forced) {
        RecMgr().QuickMode = true;
        RecMgr().UpdateSummenList(FilterMode());
        fQuick = true;
    }
    // Up to 10 entries are cheap enough to compute at once. With 10 the list is built a second
    // time in full and the button stays hidden; with 11 the columns show "?" and the button offers
    // the forced run.
    if (forced || RecMgr().SummeList().size() <= 10) {
        RecMgr().QuickMode = false;
        RecMgr().UpdateSummenList(FilterMode());
        fQuick = false;
    }
    nbSummenUndAnzahl->setVisible(fQuick);
    zeilenFuellen();
}

// Adds one row per SummeList entry in the same order. The other methods use the row number as list
// index, so the tree must not be sorted or filtered on its own.
void TfmZahlungseingangPreOpen::zeilenFuellen()
{
    for (const auto& s : RecMgr().SummeList()) {
        auto* z = new QTreeWidgetItem(vtFiles);
        // The statement's documents are in the archive: their picture shows the first.
        if (glbBelegArchivAktiv && !s->ExtUIDNummern.value(0).isEmpty())
            z->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        z->setText(1, s->Dateinamen.join(QStringLiteral(", ")));
        z->setText(2, hausbankText(s->Hausbank_ID));
        z->setText(3, s->FriendlyBelegnummern());
        z->setText(4, s->Belegdatums.join(QStringLiteral(", ")));
        if (fQuick) {
            z->setText(5, QStringLiteral("?"));
            z->setText(6, QStringLiteral("?"));
        } else {
            // "(B)" marks a statement of which at least one turnover has been processed: 12
            // turnovers with 3 processed show as "12 (B)".
            z->setText(5, QString::number(s->Anzahl) + (s->AnzahlBearbeitet > 0 ? QStringLiteral(" (B)") : QString()));
            const QString betrag = FormatFloat(QStringLiteral("#,##0.00"), s->Betrag.ToDouble());
            z->setText(6, s->Waehrung.isEmpty() ? betrag : betrag + u' ' + s->Waehrung);
        }
        z->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        z->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Shows the first archived document of the row through a named action. If the action manager or
// that action is absent, the user gets a message and nothing is called.
void TfmZahlungseingangPreOpen::belegZeigen(int zeile)
{
    if (zeile < 0 || zeile >= int(RecMgr().SummeList().size()))
        return;
    const TZERecSumme& s = *RecMgr().SummeList()[size_t(zeile)];
    if (!glbActionMgr() || !glbActionMgr()->FindActionByName(QStringLiteral("PPDokumentAnzeigen"))) {
        UiServices().MessageDlg(QStringLiteral("Die Belegansicht ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
        return;
    }
    // A user without the archive right sees only documents not yet posted.
    TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // The second argument is true for a user without the archive right, and also when no user is
    // known, so the restriction is the default.
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"),
                                       {s.ExtUIDNummern.value(0), !(benutzer && bool(benutzer->fBelegarchiv))});
}

// Marked rows in ascending order. Save relies on this when it compares neighbours, and "Ändern"
// takes the topmost one.
std::vector<int> TfmZahlungseingangPreOpen::markierteZeilen() const
{
    std::vector<int> z;
    for (int i = 0; i < vtFiles->topLevelItemCount(); ++i)
        if (vtFiles->topLevelItem(i)->isSelected())
            z.push_back(i);
    return z;
}

bool TfmZahlungseingangPreOpen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == vtFiles->viewport() && event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        // A right click on a row outside the selection makes it the only one selected.
        if (QTreeWidgetItem* z = vtFiles->itemAt(e->pos()); z && !z->isSelected()) {
            vtFiles->clearSelection();
            z->setSelected(true);
            vtFiles->setCurrentItem(z);
        }
        pmFiles->popup(e->globalPos());
        return true;
    }
    return TFormBaseDetail::eventFilter(watched, event);
}

// Throws if no row is marked. loeschen calls it directly too, as its menu entry does not go
// through OK.
void TfmZahlungseingangPreOpen::Validate()
{
    if (markierteZeilen().empty())
        throw EValidationViolation(QStringLiteral("Bitte eine Zeile auswählen!"));
}

// Completes one statement, asking the user if data is missing or forced is set. False means the
// dialog was cancelled or no house bank was chosen, and nothing was saved. True with an untouched
// key means nothing had to be asked; true with a key means the turnovers were saved and the
// statement can be found in a rebuilt list by that key.
bool TfmZahlungseingangPreOpen::ergaenzen(int zeile, bool forced, QString& key)
{
    TZERecSumme& s = *RecMgr().SummeList()[size_t(zeile)];
    bool archivNoetig = false;
    THausbank hb;
    // The fields of hb may be used only if this is true; with id 0 or an unreadable record hb
    // holds no bank.
    const bool mitHausbank = s.Hausbank_ID != 0 && OPLiesID(hb, s.Hausbank_ID);
    // A missing archive document forces the dialog only if the bank has a document type and uses
    // the archive, and the client does not keep single documents in the light archive.
    if (!forced && mitHausbank && hb.fZE_Belegart_ID != 0 && hb.fMitBelegarchiv && s.ExtUIDNummern.value(0).isEmpty()
        && !(MandantDivEinstellung2 && MandantDivEinstellung2->LBelegarchivLiteBankEinzelbelege()))
        archivNoetig = true;
    // "0" and "00000000" count as no number, just like an empty text; such a statement is not
    // complete.
    const QString nummer = s.Belegnummern.value(0).trimmed();
    if (!forced && s.Belegdatum.Value() != 0 && mitHausbank && !nummer.isEmpty() && nummer != QStringLiteral("0")
        && nummer != QStringLiteral("00000000") && !archivNoetig)
        return true;
    key.clear();
    std::unique_ptr<TfmZahlungseingangFehlendeDaten> f(TFormBase::CreateForm<TfmZahlungseingangFehlendeDaten>());
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    f->Data = &s;
    if (f->ShowModal() != mrOk || !f->Hausbank())
        return false;
    // Refers to the bank owned by the dialog, so f must live until the loop below is done.
    const THausbank& gewaehlt = *f->Hausbank();
    // A separate manager takes just this statement's turnovers, so saving it does not touch the
    // other marked statements.
    TZahlungseingangMgr mgr;
    RecMgr().FillMgrWith(mgr, s);
    for (auto& u : mgr.ResultList().items) {
        // A statement of several numbers or dates keeps them; one of one number or date takes the entered one.
        if (s.Belegnummern.size() <= 1) {
            u->Belegnummer = f->Belegnummer();
            u->ExterneUID = f->ExtBelegnummer();
        }
        // The bank's split setting is taken over only when a turnover gets its first bank. The
        // test must stay ahead of the assignment to Hausbank_ID, which would otherwise make it
        // false every time.
        if (u->Hausbank_ID == 0)
            u->SplitEinzelnBuchen = gewaehlt.fZESplitEinzelnBuchen;
        u->Hausbank_ID = gewaehlt.fID;
        if (s.Belegdatums.size() <= 1)
            u->LIN_Datum = f->Belegdatum();
        // The first turnover supplies the key, which must have the same form as GetCompareKey for
        // the current mode, or Save won't find the statement again. Bank 7 with number 123 gives
        // "7,123" in mode 2.
        if (key.isEmpty()) {
            const QString hb = QString::number(gewaehlt.fID) + u',';
            switch (FilterMode()) {
            case 1: key = hb + f->Belegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")); break;
            case 2: key = hb + QString::number(f->Belegnummer()); break;
            default: key = hb + QString::number(u->UniqueFileIdent); break;
            }
        }
    }
    mgr.SaveToDB(false);
    return true;
}

// Checks that the marked rows belong together, completes them and opens the booking window. EAbort
// ends it silently where the user has to look at the list again first.
void TfmZahlungseingangPreOpen::Save()
{
    const std::vector<int> zeilen = markierteZeilen();
    const auto& liste = RecMgr().SummeList();
    // Comparing neighbours is enough to prove that all rows have the same bank: 3, 3, 5 fails at
    // the third row. A single row without a bank passes, since the loop starts at 1, and ergaenzen
    // then asks for the bank.
    for (size_t i = 1; i < zeilen.size(); ++i) {
        const int32_t vorher = liste[size_t(zeilen[i - 1])]->Hausbank_ID, hb = liste[size_t(zeilen[i])]->Hausbank_ID;
        if (vorher == 0 || hb == 0)
            throw EValidationViolation(QStringLiteral("Es darf nur ein Datensätze ohne Hausbank markiert sein!"));
        if (hb != vorher)
            throw EValidationViolation(QStringLiteral("Es dürfen nur Datensätze mit der selben Hausbank markiert sein!"));
    }
    for (const auto& s : liste)
        s->Selected = false;
    QString key;
    bool geaendert = false;
    for (int z : zeilen) {
        liste[size_t(z)]->Selected = true;
        QString k;
        // Rows before the cancelled one may already have been completed and saved, so the list is
        // rebuilt before aborting.
        if (!ergaenzen(z, false, k)) {
            UpdateList(false);
            throw EAbort(QStringLiteral("Abbruch"));
        }
        geaendert = geaendert || !k.isEmpty();
        key = k;
    }
    // After a change among several rows the list has to be rebuilt, and key holds only the last
    // row's value, so the selection can't be restored. The user marks the rows again and finds
    // them complete.
    if (geaendert && zeilen.size() > 1) {
        UpdateList(false);
        throw EAbort(QStringLiteral("Abbruch"));
    }
    if (geaendert) {
        // The completed statement, found again by its key in the list built anew.
        UpdateList(false);
        bool gefunden = false;
        vtFiles->clearSelection();
        for (int i = 0; i < int(RecMgr().SummeList().size()); ++i) {
            TZERecSumme& s = *RecMgr().SummeList()[size_t(i)];
            // Assigned for each entry, not just the match, so that the rebuilt list carries no
            // other selection into the booking window.
            s.Selected = s.GetCompareKey(FilterMode()) == key;
            if (s.Selected && i < vtFiles->topLevelItemCount()) {
                vtFiles->topLevelItem(i)->setSelected(true);
                gefunden = true;
            }
        }
        // The completed statement may no longer appear under the key; the booking window is then
        // not opened, as it would have nothing to post.
        if (!gefunden)
            throw EAbort(QStringLiteral("Abbruch"));
    }
    auto* buchen = TFormBaseDetail::CreateModless<TfmZahlungseingangBuchen>(nullptr, nullptr);
    fmZahlungseingangBuchen = buchen;
    try {
        buchen->FrameWidget()->move(0, 0);
        buchen->SLastFilterMode(FilterMode());
        // Copies the entries flagged Selected into the booking window's own manager. This comes
        // before Show, so the window has its turnovers when it appears.
        RecMgr().FillMgrWithSelected(buchen->mgr());
        buchen->Show();
    } catch (std::exception& e) {
        // The selection closes all the same; the booking window goes.
        delete buchen;
        fmZahlungseingangBuchen = nullptr;
        TApplication::Instance().HandleException(this, e);
    }
}

// F12 and a double click get here with the focus still elsewhere; moving it to the button first
// gives the base class the same starting point as a click on OK.
void TfmZahlungseingangPreOpen::DoOk()
{
    if (CanFocus(nbOK))
        SetActiveControl(nbOK);
    TFormBaseDetail::DoOk();
}

void TfmZahlungseingangPreOpen::loeschen()
{
    Validate();
    // The statements' files are in bak already: what is deleted here is not read again by itself.
    if (UiServices().MessageDlg(QStringLiteral("Sollen die markierten Auszüge mit allen Umsätzen gelöscht werden?"), mtConfirmation,
                                mbYesNo, 0)
        != mrYes)
        return;
    // Flags left over from an earlier Save would be deleted along with the marked rows, so all are
    // cleared first.
    for (const auto& s : RecMgr().SummeList())
        s->Selected = false;
    for (int z : markierteZeilen())
        RecMgr().SummeList()[size_t(z)]->Selected = true;
    TZahlungseingangMgr mgr;
    RecMgr().FillMgrWithSelected(mgr);
    // True makes this call delete the turnovers, where ergaenzen passes false to store them.
    mgr.SaveToDB(true);
    UpdateList(false);
}

void TfmZahlungseingangPreOpen::alleLoeschen()
{
    if (UiServices().MessageDlg(QStringLiteral("Sollen alle gespeicherten Auszüge mit allen Umsätzen gelöscht werden?"), mtConfirmation,
                                mbYesNo, 0)
        != mrYes)
        return;
    // Statement turnovers only: the booking templates share the table and stay. All or nothing.
    std::vector<int32_t> ids;
    {
        // The ids are collected first and the records removed afterwards, so that removing does
        // not disturb the walk through the table.
        TBaseZahlungseingang z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (!z.fIstVorlage)
                ids.push_back(z.fID);
    }
    // Each turnover's dependent rows are removed before the turnover itself. An exception inside
    // rolls back the whole run, so no half-deleted statement remains.
    RunInTransaction([&] {
        for (int32_t id : ids) {
            std::vector<int32_t> zeilen;
            TBaseZahlungseingangOP op;
            op.GetPB()->SetStatusFilter({4, 9});
            // Starts at the lowest possible sort value for this id, so negative ones are included.
            // The key order keeps the rows of one id together, which is why the loop can stop at
            // the first row of another id.
            op.SetKeyZahlungseingangIDSortierungID(id, INT32_MIN, 0);
            for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && int32_t(op.fZahlungseingang_ID) == id; op.GetPB()->Next())
                zeilen.push_back(op.fID);
            for (int32_t zid : zeilen) {
                TBaseZahlungseingangOP r;
                if (OPLiesID(r, zid))
                    r.GetPB()->Remove();
            }
            TBaseZahlungseingang z;
            if (OPLiesID(z, id))
                z.GetPB()->Remove();
        }
    });
    UpdateList(false);
}
