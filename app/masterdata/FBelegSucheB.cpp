/*
 * Lists archive documents in sortable windows and lets the user choose a barcode or open a
 * document in the archive browser. A search asks the archive manager for documents under a wait
 * display, turns them into rows through Fuellen and fits the window to its columns. The rows carry
 * a document flag and the barcode as hidden item data, which double-click, icon press and menu
 * read back. SetManager has to come before BelegeSuchen, because the search runs at once and
 * yields just the placeholder row without a manager. BelegSucheFuerEdit strings these steps
 * together for an edit field.
 */
#include "app/masterdata/FBelegSucheB.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// Column 0 of a row carries these two roles. They start one above Qt::UserRole because
// Qt::UserRole itself holds the sort value of number and date columns.
constexpr int RolleBeleg = Qt::UserRole + 1;
constexpr int RolleBarcode = Qt::UserRole + 2;

// Pages and versions sort by number, the scan date by date, the texts without case.
class TBelegZeile : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    QList<int> zahlenSpalten, datumSpalten;
    bool operator<(const QTreeWidgetItem& o) const override
    {
        // The column comes from the header's sort indicator, so the indicator must already stand
        // on the column being sorted. A row outside a tree compares by column 0.
        const int c = treeWidget() ? treeWidget()->header()->sortIndicatorSection() : 0;
        // Compared as text, 10 pages would come before 9. An empty count was stored as 0 and so
        // comes first in ascending order.
        if (zahlenSpalten.contains(c))
            return data(c, Qt::UserRole).toInt() < o.data(c, Qt::UserRole).toInt();
        if (datumSpalten.contains(c))
            return data(c, Qt::UserRole).toDouble() < o.data(c, Qt::UserRole).toDouble();
        return text(c).compare(o.text(c), Qt::CaseInsensitive) < 0;
    }
};

QString zahl(int n) { return n > 0 ? QString::number(n) : QString(); }

// A value of zero or less counts as no date and gives an empty text. Fuellen parses this text
// again for sorting, so both places must use the same format.
QString datum(TDateTime d) { return d.Value() > 0 ? d.ToDate().toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// Two barcodes match over the length of the shorter one, without case.
bool barcodePasst(const QString& a, const QString& b)
{
    // Cut to the shorter length: "A12" and "a1234" are compared over three characters and match.
    // If one side is empty the length is 0 and the two match, so callers have to rule out an empty
    // search text first.
    const int n = std::min(a.size(), b.size());
    return a.left(n).compare(b.left(n), Qt::CaseInsensitive) == 0;
}

// The wait display of an archive request, closed also when the request fails.
struct TArchivWarten {
    TArchivWarten()
    {
        WaitIndicator().Start();
        WaitIndicator().Init(0, 100, QStringLiteral("Belegarchiv..."));
        WaitIndicator().Info(1, QStringLiteral("Beginne Suche"));
        WaitIndicator().SetBusyCursor();
    }
    ~TArchivWarten()
    {
        WaitIndicator().RestoreCursor();
        WaitIndicator().Stop();
    }
};

} // namespace

TfmVirtualTreeB::TfmVirtualTreeB(QWidget* owner) : TFormBase(owner)
{
    auto* vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    Fvst = new QTreeWidget(this);
    Fvst->setObjectName(QStringLiteral("Fvst"));
    Fvst->setRootIsDecorated(false);
    Fvst->setFrameShape(QFrame::NoFrame);
    // Qt's own sorting stays off so that rows do not move while Fuellen is still setting their
    // texts; Sortieren does the sorting instead.
    Fvst->setSortingEnabled(false);
    Fvst->header()->setSectionsMovable(true);
    Fvst->header()->setSectionsClickable(true);
    vl->addWidget(Fvst);
    connect(Fvst->header(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        // The same column turns the order, another becomes the sort column.
        Sortieren(spalte, fSortSpalte == spalte && fSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    ConnectGuarded(Fvst, &QTreeWidget::itemDoubleClicked, [this] { Doppelklick(); });
    // Enter in the list acts as a double-click, Esc cancels.
    auto* auswaehlen = new QAction(this);
    auswaehlen->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    auswaehlen->setShortcutContext(Qt::WidgetShortcut);
    Fvst->addAction(auswaehlen);
    ConnectGuarded(auswaehlen, &QAction::triggered, [this] { Doppelklick(); });
    auto* abbrechen = new QAction(this);
    abbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    abbrechen->setShortcutContext(Qt::WindowShortcut);
    addAction(abbrechen);
    ConnectGuarded(abbrechen, &QAction::triggered, [this] { SetModalResult(mrCancel); });
    // The placeholder row and a list without a manager ignore the press. The second argument of
    // ShowBeleg is true for the account list and false for the search list, as in the other
    // ShowBeleg calls of the two classes.
    connect(Fvst, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int spalte) {
        // The icon of a document shows it in the archive browser.
        if (spalte == 0 && IstBeleg(item) && FArchMgr)
            TApplication::Instance().Guard(this, [this, item] {
                FArchMgr->ShowBeleg(Barcode(item), dynamic_cast<TfmBADokumentenB*>(this) != nullptr, false);
            });
    });
}

void TfmVirtualTreeB::Sortieren(int spalte, Qt::SortOrder o)
{
    fSortSpalte = spalte;
    fSortOrder = o;
    // The rows compare by the indicator's column, so it is set first.
    Fvst->header()->setSortIndicator(spalte, o);
    Fvst->sortItems(spalte, o);
}

bool TfmVirtualTreeB::IstBeleg(const QTreeWidgetItem* item) { return item && item->data(0, RolleBeleg).toBool(); }

QString TfmVirtualTreeB::Barcode(const QTreeWidgetItem* item) { return item ? item->data(0, RolleBarcode).toString() : QString(); }

// Expects the header captions to be set already, since they decide how a column sorts, and a row
// function that returns its texts in column order. Pointers to earlier rows are invalid
// afterwards.
void TfmVirtualTreeB::Fuellen(const TArchivistaBelege& belege, const std::function<QStringList(const TArchivistaBeleg&)>& zeile,
                              int platzhalterSpalte)
{
    Fvst->clear();
    const int spalten = Fvst->columnCount();
    const auto neu = [&](const QStringList& texte) {
        auto* item = new TBelegZeile(Fvst);
        for (int i = 0; i < spalten && i < texte.size(); ++i)
            item->setText(i, texte[i]);
        for (int i = 0; i < spalten; ++i) {
            const QString kopf = Fvst->headerItem()->text(i);
            if (kopf == u"S" || kopf == u"V") {
                item->zahlenSpalten << i;
                item->setData(i, Qt::UserRole, texte.value(i).toInt());
            } else if (kopf == u"Scan Datum") {
                item->datumSpalten << i;
                // The Julian day orders dates across months, where the text "01.02.2024" would
                // come before "31.01.2024". An empty text gives an invalid date, whose Julian day
                // is the lowest number there is, so undated rows come first in ascending order.
                item->setData(i, Qt::UserRole, QDate::fromString(texte.value(i), QStringLiteral("dd.MM.yyyy")).toJulianDay());
            }
        }
        return item;
    };
    for (const TArchivistaBelegPtr& b : belege) {
        QTreeWidgetItem* item = neu(zeile(*b));
        item->setData(0, RolleBeleg, true);
        // Stored in column 0 whatever the columns show; the account list has no barcode column and
        // still opens its documents through this value.
        item->setData(0, RolleBarcode, b->Barcode());
    }
    if (belege.empty()) {
        QStringList t;
        for (int i = 0; i < spalten; ++i)
            t << QString();
        // The index is used directly, so platzhalterSpalte has to lie between 0 and the column
        // count minus one; both searches pass 1.
        t[platzhalterSpalte] = QStringLiteral("Keine Belege vorhanden");
        neu(t)->setData(0, RolleBeleg, false);
    }
}

void TfmVirtualTreeB::Breite()
{
    int w = 20 + 1;
    for (int i = 0; i < Fvst->columnCount(); ++i)
        if (!Fvst->isColumnHidden(i))
            w += Fvst->columnWidth(i);
    resize(w, height());
}

// ---------------------------------------------------------------- document search

TfmBelegSucheB::TfmBelegSucheB(QWidget* owner) : TfmVirtualTreeB(owner)
{
    setObjectName(QStringLiteral("fmBelegSucheB"));
    setWindowTitle(QStringLiteral("Belege"));
    Fvst->setHeaderLabels({QString(), QStringLiteral("Barcode"), QStringLiteral("S"), QStringLiteral("V"), QStringLiteral("Scan Datum")});
    auto* unten = new QHBoxLayout;
    lbAnzahl = new QLabel(this);
    lbAnzahl->setObjectName(QStringLiteral("lbAnzahl"));
    cbFilter = new QCheckBox(this);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    cbMultiUse = new QCheckBox(QStringLiteral("mehrfach verb. Belege anzeigen"), this);
    cbMultiUse->setObjectName(QStringLiteral("cbMultiUse"));
    unten->addWidget(lbAnzahl);
    unten->addWidget(cbFilter);
    unten->addWidget(cbMultiUse);
    static_cast<QVBoxLayout*>(layout())->addLayout(unten);
    for (QCheckBox* c : {cbFilter, cbMultiUse})
        ConnectGuarded(c, &QCheckBox::clicked, [this] {
            if (!ignore_FilterClick)
                Laden();
        });
    auto* anzeigen = new QAction(QStringLiteral("im Belegarchiv anzeigen..."), this);
    anzeigen->setObjectName(QStringLiteral("miImBelegarchivAnzeigen"));
    anzeigen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    anzeigen->setShortcutContext(Qt::WindowShortcut);
    addAction(anzeigen);
    Fvst->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Fvst, &QWidget::customContextMenuRequested, this, [this, anzeigen](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(anzeigen);
        menu.exec(Fvst->viewport()->mapToGlobal(p));
    });
    ConnectGuarded(anzeigen, &QAction::triggered, [this] { miImBelegarchivAnzeigen(); });
    // Typing searches the barcodes from the start of each.
    Fvst->setSelectionMode(QAbstractItemView::SingleSelection);
}

TZuordenbarStatus TfmBelegSucheB::Status(bool alle, bool mehrfach, bool zuordenbar, bool nurStammdaten)
{
    // Starts at zbsJa and lets each later test overwrite the result. With alle and mehrfach set,
    // zuordenbar true and nurStammdaten false, the result is zbsMehrfach; with zuordenbar false
    // instead it is zbsNein, and nurStammdaten beats them all.
    TZuordenbarStatus s = zbsJa;
    if (alle)
        s = zbsAlle;
    if (mehrfach)
        s = zbsMehrfach;
    if (!zuordenbar)
        s = zbsNein;
    if (nurStammdaten)
        s = zbsStammdatenBelege;
    return s;
}

void TfmBelegSucheB::BelegeSuchen(const QString& selected_barcode, const QString& documententyp, bool nurStammdatenBelegarten,
                                  bool alleAnzeigen, bool nurFIBUBelegarten, bool zuordenbar, bool multiuse)
{
    // Holds back reloads from the two boxes while they are preset. The scope guard clears the flag
    // even if Laden throws; otherwise the boxes would stay without effect.
    ignore_FilterClick = true;
    const auto ende = qScopeGuard([this] { ignore_FilterClick = false; });
    filter_dokumententyp = documententyp.trimmed();
    aktueller_beleg = selected_barcode.trimmed();
    cbFilter->setText(QStringLiteral("Filter: ") + filter_dokumententyp);
    cbFilter->setChecked(!filter_dokumententyp.isEmpty());
    cbFilter->setEnabled(!filter_dokumententyp.isEmpty());
    cbMultiUse->setEnabled(multiuse);
    FnurStammdatenBelegarten = nurStammdatenBelegarten;
    FAlle = alleAnzeigen;
    FnurFIBUBelegarten = nurFIBUBelegarten;
    Fzuordenbar = zuordenbar;
    Laden();
}

void TfmBelegSucheB::Laden()
{
    // Lives until the end of the method, so the wait display also covers building and sorting the
    // rows.
    TArchivWarten warten;
    const QString typ = cbFilter->isChecked() ? filter_dokumententyp : QString();
    TArchivistaBelege belege;
    if (FArchMgr)
        belege = FArchMgr->BelegSuche(Status(FAlle, cbMultiUse->isChecked(), Fzuordenbar, FnurStammdatenBelegarten), typ,
                                      FnurFIBUBelegarten, false);
    WaitIndicator().Info(90, QStringLiteral("Daten aufbereiten..."));
    Fuellen(
        belege,
        [](const TArchivistaBeleg& b) {
            return QStringList {QString(), b.Barcode(), zahl(b.SeitenAnzahl()), zahl(b.VersionenAnzahl()), datum(b.ScanDatum())};
        },
        1);
    lbAnzahl->setText(belege.empty() ? QString() : QString::number(int(belege.size())));
    QTreeWidgetItem* gewaehlt = nullptr;
    // Runs before the sort, so among several matches the first in the archive's order wins: the
    // text "100" picks the first barcode beginning with 100. The item pointer stays valid while
    // the rows are sorted.
    if (!aktueller_beleg.isEmpty())
        for (int i = 0; i < Fvst->topLevelItemCount() && !gewaehlt; ++i)
            if (IstBeleg(Fvst->topLevelItem(i)) && barcodePasst(Barcode(Fvst->topLevelItem(i)), aktueller_beleg))
                gewaehlt = Fvst->topLevelItem(i);
    Fvst->resizeColumnToContents(1);
    // Breite sums the column widths, so column 1 needs its final width, content plus 15 pixels,
    // before that call.
    Fvst->setColumnWidth(1, Fvst->columnWidth(1) + 15);
    Breite();
    // A reload keeps the order if the list was sorted by barcode; after sorting by another column
    // it returns to barcode, ascending.
    Sortieren(1, fSortSpalte == 1 ? fSortOrder : Qt::AscendingOrder);
    if (gewaehlt) {
        // Selected after sorting, so that scrolling goes to the row's final position.
        Fvst->setCurrentItem(gewaehlt);
        Fvst->scrollToItem(gewaehlt);
    }
}

void TfmBelegSucheB::Doppelklick()
{
    QTreeWidgetItem* item = Fvst->currentItem();
    // No current row ends the search as cancelled, whereas the placeholder row leaves the window
    // open.
    if (!item) {
        SetModalResult(mrCancel);
        return;
    }
    if (!IstBeleg(item))
        return;
    // Stored before the window closes, as BelegSucheFuerEdit reads it through ResultString after
    // ShowModal.
    FResultString = Barcode(item);
    SetModalResult(mrOk);
}

void TfmBelegSucheB::miImBelegarchivAnzeigen()
{
    QTreeWidgetItem* item = Fvst->currentItem();
    if (!IstBeleg(item)) {
        UiServices().MessageDlg(QStringLiteral("Es wurde kein Beleg ausgewählt."), mtInformation, mbOKOnly, 0);
        return;
    }
    if (FArchMgr)
        FArchMgr->ShowBeleg(Barcode(item), false, false);
}

// ---------------------------------------------------------------- documents of an account

TfmBADokumentenB::TfmBADokumentenB(QWidget* owner) : TfmVirtualTreeB(owner)
{
    setObjectName(QStringLiteral("fmBADokumentenB"));
    setWindowTitle(QStringLiteral("Dokumente"));
    Fvst->setHeaderLabels({QString(), QStringLiteral("Art"), QStringLiteral("Programm"), QStringLiteral("S"), QStringLiteral("V"),
                           QStringLiteral("Scan Datum")});
    auto* unten = new QHBoxLayout;
    lbFilter = new QLabel(this);
    lbFilter->setObjectName(QStringLiteral("lbFilter"));
    nbSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    unten->addWidget(lbFilter);
    unten->addStretch();
    unten->addWidget(nbSchliessen);
    static_cast<QVBoxLayout*>(layout())->addLayout(unten);
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
}

void TfmBADokumentenB::BelegeSuchen(const QString& knr, int Kat, int Lizenzart)
{
    setWindowTitle(QStringLiteral("Dokumente zu Konto: ") + knr);
    TArchivWarten warten;
    TArchivistaBelege belege;
    if (FArchMgr)
        belege = FArchMgr->BelegSucheEV(knr, QString(), TArchivistaMgr::TKategorieToDokSubTyp2(Kat, Lizenzart, QString()));
    WaitIndicator().Info(90, QStringLiteral("Daten aufbereiten..."));
    Fuellen(
        belege,
        [](const TArchivistaBeleg& b) {
            return QStringList {QString(), b.EVDokSubTyp1(), b.EVDokSubTyp2(), zahl(b.SeitenAnzahl()), zahl(b.VersionenAnzahl()),
                                datum(b.ScanDatum())};
        },
        1);
    // No sort follows the filling here: the rows stay in the archive's order until a header is
    // clicked.
    Breite();
}

void TfmBADokumentenB::Doppelklick()
{
    const QList<QTreeWidgetItem*> sel = Fvst->selectedItems();
    QTreeWidgetItem* item = sel.isEmpty() ? Fvst->currentItem() : sel.first();
    if (IstBeleg(item) && FArchMgr)
        FArchMgr->ShowBeleg(Barcode(item), true, false);
}

bool BelegSucheFuerEdit(QLineEdit* edit, TArchivistaMgr* mgr, const QString& dokumententyp, bool multiuse, bool zuordenbar,
                        bool nurFIBUBelegarten, bool alleAnzeigen, bool nurStammdatenBelegarten)
{
    std::unique_ptr<TfmBelegSucheB> d(TFormBase::CreateForm<TfmBelegSucheB>());
    if (edit) {
        const QPoint unten = edit->mapToGlobal(QPoint(0, edit->height()));
        d->move(unten);
    }
    // The manager goes in before the search, which loads at once; ShowModal then opens an already
    // filled list.
    d->SetManager(mgr);
    d->BelegeSuchen(edit ? edit->text() : QString(), dokumententyp, nurStammdatenBelegarten, alleAnzeigen, nurFIBUBelegarten,
                    zuordenbar, multiuse);
    if (d->ShowModal() != mrOk)
        return false;
    // After a cancel the field keeps its text. Without a field the call still returns true on OK,
    // and the barcode is discarded with the dialog.
    if (edit)
        edit->setText(d->ResultString());
    return true;
}
