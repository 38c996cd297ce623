/*
 * Shows the cached balances, budget or depreciation values of the current fiscal year in a grid
 * and lets the user override single cells. Load fetches the year's cache item and builds the rows;
 * each row keeps its account ID in column 0, through which all later steps find the record again.
 * An edit goes from the grid's itemChanged signal to vtDatenNewText, which writes into a separate
 * override list, and the row is then drawn afresh with overridden cells in red. Nothing is stored
 * until Save. The flag fZeigt tells the program's own writes to the grid from the user's edits.
 */
#include "app/extendedreports/FSaldoCacheEditor.h"

#include "app/balancecache/cache/SaldoCacheMgr.h"
#include "app/structureeditors/FEAGliederungBasisD.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QBrush>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Account, opening balance and twelve months take the columns 0 to 13, so the total stands in
// column 14. It is also the upper limit for editable columns.
constexpr int kSpalteSumme = 14;
const QString kFormat = QStringLiteral("#,##0.00");

} // namespace

TfmSaldoCacheEditor::TfmSaldoCacheEditor(QWidget* owner, TSaldoCacheArt art) : TFormBaseDetail(owner), FDatenArt(art)
{
    setObjectName(art == scaBudget ? QStringLiteral("fmSaldoCacheBudgetEditor")
                  : art == scaAfA  ? QStringLiteral("fmSaldoCacheAfAEditor")
                                   : QStringLiteral("fmSaldoCacheEditor"));
    setWindowTitle(QStringLiteral("Editor"));
    resize(1000, 600);
    vtDaten = new QTableWidget(this);
    vtDaten->setObjectName(QStringLiteral("vtDaten"));
    vtDaten->setSelectionBehavior(QAbstractItemView::SelectItems);
    vtDaten->setSelectionMode(QAbstractItemView::SingleSelection);
    vtDaten->verticalHeader()->hide();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vtDaten);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);

    // The commands of the grid's popup menu; a cell editor takes its own keys first, so Del
    // while typing deletes text and resets nothing.
    miWertZurcksetzen = new QAction(QStringLiteral("Wert zurücksetzen"), this);
    miWertZurcksetzen->setObjectName(QStringLiteral("miWertZurcksetzen"));
    miWertZurcksetzen->setShortcut(QKeySequence(Qt::Key_Delete));
    miOK = new QAction(QStringLiteral("OK"), this);
    miOK->setObjectName(QStringLiteral("miOK"));
    miOK->setShortcut(QKeySequence(Qt::Key_F12));
    miAbbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    miAbbrechen->setObjectName(QStringLiteral("miAbbrechen"));
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miWertZurcksetzen, miOK, miAbbrechen}) {
        // The actions belong to the window so that their keys also work with the focus on a
        // button, and to the grid because its context menu is made up of the grid's own actions.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        vtDaten->addAction(a);
    }
    vtDaten->setContextMenuPolicy(Qt::ActionsContextMenu);

    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(miOK, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { DoCancel(); });
    ConnectGuarded(miWertZurcksetzen, &QAction::triggered, [this] { miWertZurcksetzenClick(); });
    // The signal fires for every change of an item, including text, colour and data set by the
    // program; without the fZeigt check, drawing a row would store the shown values as overrides.
    // The handler runs inside Guard because an invalid amount throws, and Qt slots must not let
    // exceptions out.
    connect(vtDaten, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!fZeigt)
            TApplication::Instance().Guard(this, [&] { vtDatenNewText(item->row(), item->column(), item->text()); });
    });
}

TfmSaldoCacheEditor::~TfmSaldoCacheEditor() = default;

// Rebuilds the grid from the cache. The cache manager is created on the first call and kept for
// later ones, and all three kinds of data share the preparation up to the branch for depreciation.
void TfmSaldoCacheEditor::Load()
{
    TFormBaseDetail::Load();
    if (!AktBuchungsJahr)
        throw Exception(QStringLiteral("Kein Buchungsjahr angegeben!"));
    WaitStart();
    const auto warten = qScopeGuard([] { WaitStop(); });
    if (!mgr)
        mgr = std::make_unique<TSaldoCacheMgr>();
    mgr->PreLoad(false);
    // Set before the grid is touched and reset by the guard on every way out, including the early
    // return for depreciation and the exceptions below.
    fZeigt = true;
    const auto zeigt = qScopeGuard([this] { fZeigt = false; });
    vtDaten->clear();
    vtDaten->setRowCount(0);
    if (FDatenArt == scaAfA) {
        ladeAfa();
        return;
    }
    bjItm = dynamic_cast<TSaldoCacheBJKonto*>(mgr->BJList.SearchItemByBJIDArt(AktBuchungsJahr->fID, FDatenArt));
    if (!bjItm)
        throw Exception(QStringLiteral("Kein Buchungsjahr angegeben!"));
    bjItm->OverrideCode = QStringLiteral("1");
    // Must come before the headings and rows, which are built from the item's start date and
    // account list.
    bjItm->CheckData();

    QStringList titel {QStringLiteral("Konto"), QStringLiteral("EB")};
    const QDate start = bjItm->BJ_Von_Datum.ToDate();
    // The headings follow the fiscal year, not the calendar: a year that starts in July gets 07 in
    // column 2 and 06 of the next year in column 13.
    for (int m = 0; m < 12; ++m)
        titel << start.addMonths(m).toString(QStringLiteral("MM.yyyy"));
    titel << QStringLiteral("Summe");
    vtDaten->setColumnCount(int(titel.size()));
    vtDaten->setHorizontalHeaderLabels(titel);
    for (int c = 0; c < vtDaten->columnCount(); ++c)
        vtDaten->setColumnWidth(c, 80);

    // Balances have a debit and a credit row for each account, so 50 accounts give 100 rows; a
    // budget has one row, which counts as debit.
    const int proKonto = FDatenArt == scaSaldo ? 2 : 1;
    vtDaten->setRowCount(bjItm->KontoList.Count() * proKonto);
    int row = 0;
    for (const auto& k : bjItm->KontoList)
        for (int s = 0; s < proKonto; ++s, ++row) {
            for (int c = 0; c < vtDaten->columnCount(); ++c) {
                auto* item = new QTableWidgetItem;
                // Account and total cannot be edited, since neither has an override of its own.
                if (c == 0 || c == kSpalteSumme)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                if (c > 0)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                vtDaten->setItem(row, c, item);
            }
            // The row's identity is kept in the item rather than derived from its position;
            // zeileZeigen reads it, so it has to be set before that call.
            vtDaten->item(row, 0)->setData(Qt::UserRole, k->Konto_ID);
            vtDaten->item(row, 0)->setData(Qt::UserRole + 1, s == 0);
            zeileZeigen(row);
        }
    if (vtDaten->rowCount() > 0)
        vtDaten->setCurrentCell(0, 1);
}

// Builds the depreciation grid: one row for each account and one column for each kind of amount,
// so column c holds the amount with index c - 1. It relies on Load having set fZeigt and cleared
// the grid.
void TfmSaldoCacheEditor::ladeAfa()
{
    bjItmAfa = dynamic_cast<TSaldoCacheBJAfa*>(mgr->BJList.SearchItemByBJIDArt(AktBuchungsJahr->fID, scaAfA));
    if (!bjItmAfa)
        throw Exception(QStringLiteral("Kein Buchungsjahr angegeben!"));
    bjItmAfa->OverrideCode = QStringLiteral("1");
    bjItmAfa->CheckData();
    // The cache leaves a year it cannot build empty; the user hears why instead of an empty grid.
    if (bjItmAfa->AfAList.Count() == 0 && !SaldoCacheHooks().Anlagebewegungen)
        throw ESaldoCacheNichtVerfuegbar(QStringLiteral("Die Anlagenwerte der BWA sind in dieser Version noch nicht verfügbar."));
    QStringList titel {QStringLiteral("Konto")};
    for (int a = 0; a < SaldoCacheAfABetragArten; ++a)
        titel << QString::fromLatin1(SaldoCacheAfABetragArtNamen[a]);
    vtDaten->setColumnCount(int(titel.size()));
    vtDaten->setHorizontalHeaderLabels(titel);
    for (int c = 0; c < vtDaten->columnCount(); ++c)
        vtDaten->setColumnWidth(c, 80);
    vtDaten->setRowCount(bjItmAfa->AfAList.Count());
    int row = 0;
    for (const auto& k : bjItmAfa->AfAList) {
        for (int c = 0; c < vtDaten->columnCount(); ++c) {
            auto* item = new QTableWidgetItem;
            if (c == 0)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            else
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            vtDaten->setItem(row, c, item);
        }
        vtDaten->item(row, 0)->setData(Qt::UserRole, k->Konto_ID);
        zeileZeigenAfa(row++);
    }
    if (vtDaten->rowCount() > 0)
        vtDaten->setCurrentCell(0, 1);
}

// Draws one depreciation row from the cache record, taking single values from the override record
// where there is one. It does nothing if the account is not in the list.
void TfmSaldoCacheEditor::zeileZeigenAfa(int row)
{
    const int32_t konto = zeile(row).Konto_ID;
    const TSaldoCacheAfAKonto* r = bjItmAfa ? bjItmAfa->AfAList.SearchItemByKontoID(konto) : nullptr;
    if (!r)
        return;
    const TSaldoCacheAfAKonto* o = bjItmAfa->OverrideAfa ? bjItmAfa->OverrideAfa->AfAList.SearchItemByKontoID(konto) : nullptr;
    // The previous state is restored at the end instead of simply cleared: during Load the flag
    // must stay set after each row, while after an edit it has to return to false.
    const bool vorher = fZeigt;
    fZeigt = true;
    vtDaten->item(row, 0)->setText(r->Ktonr);
    for (int c = 1; c < vtDaten->columnCount(); ++c) {
        const bool ueber = bjItmAfa->hasOverride(*r, false, c - 1);
        // An overridden value shows as typed, in red.
        vtDaten->item(row, c)->setText(FormatCurr(kFormat, ueber && o ? o->GetWert(false, c - 1) : r->GetWert(false, c - 1)));
        vtDaten->item(row, c)->setForeground(ueber ? QBrush(Qt::red) : QBrush());
    }
    fZeigt = vorher;
}

// A row without an item gives account 0 and the debit side. Depreciation rows carry no side, and
// their code does not use it.
TfmSaldoCacheEditor::Zeile TfmSaldoCacheEditor::zeile(int row) const
{
    const QTableWidgetItem* i = vtDaten->item(row, 0);
    return {i ? i->data(Qt::UserRole).toInt() : 0, i ? i->data(Qt::UserRole + 1).toBool() : true};
}

// Finds the cached record by account ID, or null; its values are for display, while edits go to
// the record from overrideZeile.
const TSaldoCacheKonto* TfmSaldoCacheEditor::echteZeile(int row) const
{
    return bjItm ? bjItm->KontoList.SearchItemByKontoID(zeile(row).Konto_ID) : nullptr;
}

// Null means that nothing has been overridden for this account yet; vtDatenNewText then creates
// the record, and the reset has nothing to do.
TSaldoCacheKonto* TfmSaldoCacheEditor::overrideZeile(int32_t kontoID) const
{
    return bjItm && bjItm->OverrideKonto ? bjItm->OverrideKonto->KontoList.SearchItemByKontoID(kontoID) : nullptr;
}

// Column 1 asks for period 0 and the columns 2 to 13 for the periods 1 to 12, so column 5 is
// period 4, which is April in a year starting in January. The row's side goes into the first pair
// of flags for the opening balance and into the second pair for a month. The total covers periods
// 0 to 12 with both sides and appears only once for each account: in the credit row for balances,
// in the single row for a budget.
QString TfmSaldoCacheEditor::zellText(const TSaldoCacheKonto& r, bool soll, int column) const
{
    if (column == 0)
        return FDatenArt == scaSaldo ? r.Ktonr + (soll ? QStringLiteral(" (S)") : QStringLiteral(" (H)")) : r.Ktonr;
    Currency v;
    if (column == 1)
        v = bjItm->WertVonBis(r, 0, 0, false, soll, !soll, false, false, eauOhneUmNach, frAlle);
    else if (column < kSpalteSumme)
        v = bjItm->WertVonBis(r, column - 1, column - 1, false, false, false, soll, !soll, eauOhneUmNach, frAlle);
    else if (FDatenArt == scaSaldo && soll)
        return QString();
    else
        v = bjItm->WertVonBis(r, 0, 12, false, true, true, true, true, eauMitUmNach, frAlle);
    return FormatCurr(kFormat, v);
}

// Runs the same query as zellText for the cell but uses only the flag it sets, not the amount.
// Account and total are not queried and so never turn red.
bool TfmSaldoCacheEditor::zelleUeberschrieben(const TSaldoCacheKonto& r, bool soll, int column) const
{
    bool ueber = false;
    if (column == 1)
        bjItm->WertVonBis(r, 0, 0, false, soll, !soll, false, false, eauOhneUmNach, frKurzfristig, &ueber);
    else if (column > 1 && column < kSpalteSumme)
        bjItm->WertVonBis(r, column - 1, column - 1, false, false, false, soll, !soll, eauOhneUmNach, frKurzfristig, &ueber);
    return ueber;
}

void TfmSaldoCacheEditor::zeileZeigen(int row)
{
    if (FDatenArt == scaAfA) {
        zeileZeigenAfa(row);
        return;
    }
    const TSaldoCacheKonto* r = echteZeile(row);
    if (!r)
        return;
    const bool soll = zeile(row).soll;
    // Setting text or colour raises itemChanged, so the flag protects this loop too; the old value
    // returns afterwards because Load also calls this method.
    const bool vorher = fZeigt;
    fZeigt = true;
    for (int c = 0; c < vtDaten->columnCount(); ++c) {
        QTableWidgetItem* item = vtDaten->item(row, c);
        item->setText(zellText(*r, soll, c));
        item->setForeground(zelleUeberschrieben(*r, soll, c) ? QBrush(Qt::red) : QBrush());
    }
    fZeigt = vorher;
}

// Turns a typed text into an override. Columns without a value of their own are ignored; otherwise
// the amount is parsed, the account's override record is found or created, and the window is
// marked as changed.
void TfmSaldoCacheEditor::vtDatenNewText(int row, int column, const QString& text)
{
    if (FDatenArt == scaAfA) {
        if (!bjItmAfa || column < 1 || column > SaldoCacheAfABetragArten)
            return;
        // Set up before the text is parsed, so the row is drawn again after a failure as well as
        // after a success; the typed text is then replaced by the formatted amount.
        const auto wiederZeigen = qScopeGuard([&] { zeileZeigenAfa(row); });
        const Currency betrag = BetragToFloat(text.trimmed());
        const int32_t konto = zeile(row).Konto_ID;
        TSaldoCacheAfAKonto* o = bjItmAfa->OverrideAfa ? bjItmAfa->OverrideAfa->AfAList.SearchItemByKontoID(konto) : nullptr;
        if (!o)
            o = bjItmAfa->AddEmptyOverride(konto);
        for (bool prim : {true, false})
            o->SetWert(prim, column - 1, betrag);
        SetDirtyData(true);
        return;
    }
    if (!bjItm || column < 1 || column >= kSpalteSumme)
        return;
    const Zeile z = zeile(row);
    const auto wiederZeigen = qScopeGuard([&] { zeileZeigen(row); });
    // An invalid amount raises here, before an override row is made; the cell shows its value again.
    Currency betrag = BetragToFloat(text.trimmed());
    TSaldoCacheKonto* o = overrideZeile(z.Konto_ID);
    if (!o)
        o = bjItm->AddEmptyOverride(z.Konto_ID);
    // Credit amounts are stored with the opposite sign: 100 typed into an (H) row is kept as -100,
    // while in an (S) row or a budget it stays 100.
    if (!z.soll)
        betrag = -betrag;
    // Both currency halves: an evaluation in the book currency reads the override as one in euro.
    for (bool prim : {true, false})
        o->SetWert(prim, column - 1, z.soll, betrag);
    SetDirtyData(true);
}

// Takes back the override of the current cell by writing the marker SaldoCacheKeinOverride into
// both currency halves. The override record itself and its other cells remain, and for balances
// the other side of the account is not touched.
void TfmSaldoCacheEditor::miWertZurcksetzenClick()
{
    const int row = vtDaten->currentRow();
    const int column = vtDaten->currentColumn();
    if (FDatenArt == scaAfA) {
        // With no current cell, row and column are both -1; the column check below then returns
        // before the row is drawn.
        const int32_t konto = row >= 0 ? zeile(row).Konto_ID : 0;
        TSaldoCacheAfAKonto* o = bjItmAfa && bjItmAfa->OverrideAfa ? bjItmAfa->OverrideAfa->AfAList.SearchItemByKontoID(konto) : nullptr;
        if (!o || column < 1 || column > SaldoCacheAfABetragArten)
            return;
        for (bool prim : {true, false})
            o->SetWert(prim, column - 1, SaldoCacheKeinOverride);
        SetDirtyData(true);
        zeileZeigenAfa(row);
        return;
    }
    if (row < 0 || column < 1 || column >= kSpalteSumme)
        return;
    const Zeile z = zeile(row);
    TSaldoCacheKonto* o = overrideZeile(z.Konto_ID);
    if (!o)
        return;
    for (bool prim : {true, false})
        o->SetWert(prim, column - 1, z.soll, SaldoCacheKeinOverride);
    SetDirtyData(true);
    zeileZeigen(row);
}

// Writes only the override list that belongs to this kind of data, and only if one exists. The
// changed mark is cleared last, so an exception while saving leaves the window marked as changed.
void TfmSaldoCacheEditor::Save()
{
    TFormBaseDetail::Save();
    if (FDatenArt == scaAfA) {
        if (bjItmAfa && bjItmAfa->OverrideAfa)
            bjItmAfa->OverrideAfa->Save();
    } else if (bjItm && bjItm->OverrideKonto) {
        bjItm->OverrideKonto->Save();
    }
    SetDirtyData(false);
}

void TfmSaldoCacheEditor::DoOk()
{
    // Focus on the button ends a running cell edit, which stores its text first.
    if (CanFocus(nbOk))
        nbOk->setFocus();
    // Keeps FormCloseQuery from asking about unsaved changes while OK is saving and closing. If
    // that fails, the counter is taken back, so a later attempt to close asks again.
    ++CloseQuerryOverride;
    try {
        TFormBaseDetail::DoOk();
    } catch (...) {
        --CloseQuerryOverride;
        throw;
    }
}

// The base class may refuse first, and a running OK skips the question. If the question returns
// false, the window stays open.
void TfmSaldoCacheEditor::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    if (!canClose || CloseQuerryOverride)
        return;
    if (!EAGldSchliessenFragen(3350, [this] { DoSave(); })) {
        canClose = false;
        return;
    }
    // Once closing has been agreed, a second close query for the same window does not ask again.
    ++CloseQuerryOverride;
}
