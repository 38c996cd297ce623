/*
 * Finds the down-payment invoices that belong to a final invoice, lets the user tick them and has
 * the manager create the bookings. TeilrechnungenAnbieten leads the process: it checks the
 * document type, finds the voucher's first line, and opens one window for each suitable account
 * side. Each window owns its own manager, whose list is the shared state: Load turns it into rows,
 * and knotenGeaendert writes ticks straight back into it. The search has to run before the window
 * is shown, and bookings follow only on OK.
 */
#include "app/booking/FTeilrechnungAuswahl.h"

#include "base/controls/CCtrlsLists.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlJournal.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString teilrechnungBetragFormat = QStringLiteral("#,##0.00");

// Returns a read-only cell without an owner; the model takes ownership when the row is appended.
QStandardItem* teilrechnungZelle(const QString& text, bool rechts = false)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    if (rechts)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The open item of the movement when it has exactly one open-item movement.
bool teilrechnungEinzigerOP(int32_t kontoBewID, TOPHeader& oph)
{
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRKonto_Bewegung(kontoBewID);
    int anzahl = 0;
    int32_t opID = 0;
    // The walk stops at the second hit, since two are enough to rule the movement out. The
    // comparison of fKontoBew_ID ends it where the key moves on to another movement.
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == kontoBewID && anzahl < 2; b.GetPB()->Next()) {
        ++anzahl;
        opID = b.fOPHeader_ID;
    }
    // With one hit opID is that movement's open item; with none or two, oph isn't read at all and
    // the result is false.
    return anzahl == 1 && OPLiesID(oph, opID);
}

} // namespace

void TeilrechnungenAnbieten(TJournalHeader& jh)
{
    TBaseBelegart art;
    if (!OPLiesID(art, jh.fBelegart_ID) || (art.LOP_Bearbeitung_Nr() != opBildung && art.LOP_Bearbeitung_Nr() != opErweiterung))
        return;
    // The voucher's first line in the order it was captured.
    int32_t ersteID = 0, ersteSort = 0;
    {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDinSplittNummerID(jh.fID, 0, 0);
        // The sort value decides, and the lower ID breaks a tie. Lines given as sort/ID 3/10,
        // 1/20, 1/15 pick 10, then 20, then 15. The whole voucher is walked because the key isn't
        // built on fhauptZeileSort.
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == jh.fID; z.GetPB()->Next())
            if (ersteID == 0 || z.fhauptZeileSort < ersteSort || (z.fhauptZeileSort == ersteSort && z.fID < ersteID)) {
                ersteID = z.fID;
                ersteSort = z.fhauptZeileSort;
            }
    }
    // Read again as TJournalZeile, which gives access to the account movements on both sides. A
    // voucher without lines leaves ersteID at 0 and ends here.
    TJournalZeile zeile;
    if (ersteID == 0 || !OPLiesID(zeile, ersteID))
        return;
    // Only IDs are kept, so the loop below doesn't depend on the movement records of the line
    // while windows run and bookings are made.
    std::vector<int32_t> seiten;
    for (TBaseKontoBewegung* m : {zeile.FastHabenKontoRec(), zeile.FastSollKontoRec()})
        if (m && (m->LKontoart_Nr() == kaKundenkonto || m->LKontoart_Nr() == kaLieferantenkonto))
            seiten.push_back(int32_t(m->fID));
    for (int32_t id : seiten) {
        TOPHeader schluss;
        // The order matters: the first call fills schluss, and the later conditions read it.
        // Down-payment invoices themselves and items without a project number are passed over.
        if (!teilrechnungEinzigerOP(id, schluss) || schluss.fIstAkontoRechnung || schluss.LProjektnummer().trimmed().isEmpty())
            continue;
        // Declared after schluss, so the window and its manager are destroyed before the record
        // whose address the manager was given.
        std::unique_ptr<TfmTeilrechnungAuswahl> f(TFormBase::CreateForm<TfmTeilrechnungAuswahl>());
        f->mgr()->SSchlussrechnung(&schluss);
        f->mgr()->SSchlussrechnungJH(&jh);
        // Both the final invoice and its voucher are set before the search starts. An empty result
        // skips the window altogether.
        f->mgr()->SucheTeilrechnungen();
        if (f->mgr()->TeilrechnungListe().Count() == 0)
            continue;
        if (f->ShowData(dmChange) == mrOk)
            f->mgr()->ErstelleBuchungen();
    }
}

TfmTeilrechnungAuswahl::TfmTeilrechnungAuswahl(QWidget* owner)
    : TFormBaseDetail(owner), fMgr(std::make_unique<TTeilrechnungsMgr>())
{
    setObjectName(QStringLiteral("fmTeilrechnungAuswahl"));
    setWindowTitle(QStringLiteral("Teilrechnungsauswahl"));
    // spAnzahl stands last in the enum and so equals the number of columns, 6. A new column goes
    // before it and also needs a header label and a cell in Load.
    fModel = new QStandardItemModel(0, spAnzahl, this);
    fModel->setHorizontalHeaderLabels({QStringLiteral("Nummer"), QStringLiteral("Art"), QStringLiteral("Datum"),
                                       QStringLiteral("Betrag"), QStringLiteral("Offen"), QStringLiteral("Text")});
    vtTeilrechnungen = new TCVirtualStringTree(this);
    vtTeilrechnungen->setObjectName(QStringLiteral("vtTeilrechnungen"));
    vtTeilrechnungen->setModel(fModel);
    vtTeilrechnungen->setRootIsDecorated(false);
    vtTeilrechnungen->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtTeilrechnungen->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(fModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) { knotenGeaendert(item); });

    btOk = new QPushButton(QStringLiteral("&OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btAbbrechen->setObjectName(QStringLiteral("btAbbrechen"));
    // An autoDefault button in a dialog can be pressed by Enter while another widget has the
    // focus; this is turned off for both buttons.
    for (QPushButton* b : {btOk, btAbbrechen})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btAbbrechen);
    auto* l = new QVBoxLayout(this);
    l->addWidget(vtTeilrechnungen, 1);
    l->addLayout(buttons);
    SetClientSize(QSize(640, 300));
    ConnectGuarded(btOk, &QPushButton::clicked, [this] { OkClick(); });
    ConnectGuarded(btAbbrechen, &QPushButton::clicked, [this] { AbbrechenClick(); });

    pmTeilrechnung = new QMenu(this);
    pmTeilrechnung->setObjectName(QStringLiteral("pmTeilrechnung"));
    auto addItem = [this](const char* name, const QString& caption, const QKeySequence& key,
                          void (TfmTeilrechnungAuswahl::*cmd)()) {
        QAction* a = pmTeilrechnung->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // Added to the window as well as to the popup menu, so that F12 and Escape work while the
        // menu is closed.
        addAction(a);
        ConnectGuarded(a, &QAction::triggered, [this, cmd] { (this->*cmd)(); });
        return a;
    };
    miOk = addItem("miOk", QStringLiteral("&OK"), QKeySequence(Qt::Key_F12), &TfmTeilrechnungAuswahl::OkClick);
    miAbbrechen = addItem("miAbbrechen", QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape),
                          &TfmTeilrechnungAuswahl::AbbrechenClick);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmTeilrechnung->popup(mapToGlobal(p)); });
    activeControls->activeAtChange = vtTeilrechnungen;
    SetMode(dmChange);
}

TfmTeilrechnungAuswahl::~TfmTeilrechnungAuswahl() = default;

void TfmTeilrechnungAuswahl::Load()
{
    // While set, knotenGeaendert ignores item changes, so filling the rows can't write back into
    // the list being read.
    fFuellt = true;
    fModel->removeRows(0, fModel->rowCount());
    TTeilrechnungListe& liste = fMgr->TeilrechnungListe();
    // Row i must stay entry i of the manager's list, since knotenGeaendert finds the entry by row
    // number. Sorting or leaving out rows would tick the wrong invoice. An entry without an open
    // item still gets its row, with number and date blank.
    for (int i = 0; i < liste.Count(); ++i) {
        TTeilrechnung* t = liste.Items(i);
        TOPHeader* op = t->LOP();
        auto* nummer = teilrechnungZelle(op ? op->LOP_Nummer() : QString());
        nummer->setCheckable(true);
        nummer->setCheckState(t->LAusgewaehlt() ? Qt::Checked : Qt::Unchecked);
        fModel->appendRow({nummer, teilrechnungZelle(t->LBelegart_Bezeichnung()),
                           teilrechnungZelle(op ? FormatDateTime(QStringLiteral("dd.mm.yyyy"), op->LOP_Datum()) : QString()),
                           teilrechnungZelle(FormatCurr(teilrechnungBetragFormat, t->LRechnungsbetrag()), true),
                           teilrechnungZelle(FormatCurr(teilrechnungBetragFormat, t->LOffen()), true),
                           teilrechnungZelle(t->LBuchungstext())});
    }
    if (fModel->rowCount() > 0)
        vtTeilrechnungen->setCurrentIndex(fModel->index(0, spNummer));
    fFuellt = false;
}

// Carries a tick over to the manager's entry at once, not at OK. Cancelling doesn't undo it, but
// TeilrechnungenAnbieten then creates no bookings and discards the manager together with the
// window.
void TfmTeilrechnungAuswahl::knotenGeaendert(QStandardItem* item)
{
    if (fFuellt || item->column() != spNummer || item->row() >= fMgr->TeilrechnungListe().Count())
        return;
    fMgr->TeilrechnungListe().Items(item->row())->SAusgewaehlt(item->checkState() == Qt::Checked);
}

void TfmTeilrechnungAuswahl::OkClick()
{
    // Leaving the list first ends any pending edit of a node.
    btOk->setFocus();
    DoOk();
}

void TfmTeilrechnungAuswahl::AbbrechenClick() { DoCancel(); }
