/*
 * Stores, edits and lists balance-sheet rebookings: a header with a text, plus debit and credit
 * lines that must balance and share one year and period. Speichern, Laden and Loeschen hold the
 * database work, and the two that write also mark the "S+" cache row of the years they touched as
 * no longer valid. The detail form keeps its lines in fZeilen, edits the one at fAktuell through
 * the fields below the grid, and hands them to Speichern once Validate has tidied them. While
 * fZeigt is set, the handlers ignore changes the form makes to its own widgets. The list form
 * opens the detail window and is refreshed by its Save.
 */
#include "app/extendedreports/FSaldoCacheUmbuchung.h"

#include "app/balancecache/cache/SaldoCacheZeilen.h"
#include "app/extendedreports/BJNachrichten.h"
#include "app/masterdata/Kontoselector.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/records/DMandantKlSaldoCache.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace {

const QString kUmbFormat = QStringLiteral("#,##0.00");
// Tags the stored lines and also forms the cache key in umbEbeneUngueltig, so the two uses must
// stay the same value.
const QString kUmbDatenArt = QStringLiteral("S+");

// Runs f in a transaction of its own: at once without an open transaction, else once the
// caller's has ended, so that neither the caller's abort takes it back nor its end the caller's.
void umbInEigenerTransaktion(std::function<void()> f)
{
    // f is captured by copy because the call may run after the caller's stack frame is gone;
    // whatever f itself captures must outlive that frame too.
    MkDBEngine()->NachDerTransaktion([f] { RunInTransaction(f); });
}

// The year's rebookings layer is rebuilt on its next use; a year without such row stays alone.
void umbEbeneUngueltig(int32_t BJ_ID)
{
    // The lookup lets status 4 through its filter and tests status() itself, so a year without
    // this cache row is passed over without an error. A row that is already invalid is not written
    // again.
    TSaldoCache c;
    c.GetPB()->SetStatusFilter({4});
    c.SetKeyArt(kUmbDatenArt, BJ_ID);
    c.GetPB()->Curr();
    if (c.GetPB()->status() == 0 && c.fGueltig) {
        c.fGueltig = false;
        c.GetPB()->Update();
    }
}

// Inverse of Perioden for the list: 0 and 13 are the two special periods, 1 to 12 count months
// from the start of the year. With a start of 1.7.2023, monat 3 gives addMonths(2) and so
// "9.2023". A start late in a month is harmless, since addMonths shortens the day and stays in the
// target month.
QString umbPeriodeText(int monat, const QDate& bjStart)
{
    if (monat == 0)
        return QStringLiteral("EB");
    if (monat == 13)
        return QStringLiteral("Bil.");
    return bjStart.addMonths(monat - 1).toString(QStringLiteral("M.yyyy"));
}

} // namespace

namespace SaldoCacheUmbuchungen {

// Builds the choices for the month box as text and stored number. A year from 1.7.2023 to
// 30.6.2024 gives EB = 0, 7.2023 = 1 up to 6.2024 = 12, then Bil. = 13. The numbers are what
// Speichern writes, so they must agree with umbPeriodeText.
std::vector<std::pair<QString, int>> Perioden(const QDate& von, const QDate& bis)
{
    std::vector<std::pair<QString, int>> p {{QStringLiteral("EB"), 0}};
    int n = 1;
    // Counting from the first of the month keeps addMonths from shortening days and includes a
    // last month that bis covers only in part: with bis on 15.6., the 1.6. still qualifies.
    for (QDate d(von.year(), von.month(), 1); d <= bis; d = d.addMonths(1))
        p.emplace_back(d.toString(QStringLiteral("M.yyyy")), n++);
    p.emplace_back(QStringLiteral("Bil."), 13);
    return p;
}

// Throws unless there is at least one line and the signed sum is exactly zero, with debit counted
// as plus and credit as minus: 100 debit against 60 and 40 credit gives 100 - 60 - 40 = 0.
// Accounts are not looked at here; the detail form's Validate does that.
void Pruefen(const std::vector<TSaldoCacheUmbZeile>& zeilen)
{
    if (zeilen.empty())
        throw EValidationViolation(QStringLiteral("Keine Buchungszeilen vorhanden!"));
    Currency summe;
    for (const auto& z : zeilen)
        summe += z.Sollbuchung ? z.Betrag : -z.Betrag;
    if (summe != Currency())
        throw EValidationViolation(QStringLiteral("Soll- und Habensumme muss identisch sein!"));
}

namespace {

const QString kBereitsGeloescht = QStringLiteral("Bilanzumbuchung wurde bereits gelöscht.");

// Removes the lines of a rebooking; answers the fiscal years they belonged to.
QSet<int32_t> zeilenEntfernen(int32_t header_ID)
{
    // The years are collected while deleting, because afterwards nothing links the header to them.
    // The caller needs them to invalidate the right cache rows, and calls this inside its own
    // transaction.
    QSet<int32_t> jahre;
    TSaldoCacheUmbuchung u;
    u.GetPB()->SetStatusFilter({4, 9});
    for (;;) {
        // The key is set anew on each pass, since the record just read has been removed. INT32_MIN
        // is the lowest sort value, so the search begins before the header's first line; meeting
        // another header's line or a nonzero status ends the loop.
        u.SetKeyHeaderIDSortierungID(header_ID, INT32_MIN, 0);
        u.GetPB()->Get(9);
        if (u.GetPB()->status() != 0 || u.fHeader_ID != header_ID)
            break;
        jahre.insert(u.fBuchungsjahr_ID);
        u.GetPB()->Remove();
    }
    return jahre;
}

} // namespace

// Writes a new rebooking when header_ID is 0, otherwise replaces the text and all lines of the
// existing one. Changed lines are not matched with old ones: the old set is deleted and the new
// set inserted, while the header keeps its ID.
void Speichern(int32_t BJ_ID, int monat, const QString& text, const std::vector<TSaldoCacheUmbZeile>& zeilen, int32_t header_ID)
{
    // Checked before the transaction is requested, so unbalanced lines throw straight to the
    // caller even when the writing itself is put off until an open transaction ends.
    Pruefen(zeilen);
    // Captures everything by value, because the body may run after the caller's text and line
    // vector have gone.
    umbInEigenerTransaktion([=] {
        TSaldoCacheUmbHeader h;
        // Starts with the target year; for a change, the years of the removed lines are added.
        // Moving a rebooking from one year to another thus invalidates both.
        QSet<int32_t> jahre {BJ_ID};
        if (header_ID != 0) {
            h.GetPB()->SetStatusFilter({4});
            h.SetKeyID(header_ID);
            h.GetPB()->Curr();
            if (h.GetPB()->status() != 0)
                throw EValidationViolation(kBereitsGeloescht);
            h.SText(text);
            h.GetPB()->Update();
            // The old lines go; a year they left is rebuilt as well.
            jahre |= zeilenEntfernen(header_ID);
        } else {
            h.Init();
            h.SText(text);
            h.GetPB()->Insert();
        }
        // Read only after the insert or the lookup, so it holds the right ID on both paths.
        const int32_t id = h.fID;
        int sortierung = 0;
        for (const auto& z : zeilen) {
            TSaldoCacheUmbuchung u;
            u.Init();
            u.fBuchungsjahr_ID = BJ_ID;
            u.fKonto_ID = z.Konto_ID;
            u.SKtonr(z.Ktonr);
            u.fMonat = monat;
            u.fHeader_ID = id;
            // Numbering from 0 in vector order keeps the order seen on screen, because Laden reads
            // the lines back through the key of header and sort number.
            u.fSortierung = sortierung++;
            u.fBetrag = z.Betrag;
            u.fSollbuchung = z.Sollbuchung;
            u.SFristigkeit_Nr(TFristigkeit(z.Fristigkeit));
            u.SDatenArt(kUmbDatenArt);
            u.SText(z.Text);
            u.GetPB()->Insert();
        }
        // Done in the same transaction as the lines, so the cache mark and the data it depends on
        // are committed or rolled back together.
        for (int32_t bj : jahre)
            umbEbeneUngueltig(bj);
    });
}

// Answers false, with g untouched, when header_ID is 0 or the header is gone. A header without
// lines still counts as found and leaves year and month at their defaults; the detail form's Load
// then falls back to the current year if BJ_ID is 0.
bool Laden(int32_t header_ID, TGespeichert& g)
{
    TSaldoCacheUmbHeader h;
    h.GetPB()->SetStatusFilter({4});
    h.SetKeyID(header_ID);
    h.GetPB()->Curr();
    if (header_ID == 0 || h.GetPB()->status() != 0)
        return false;
    g = TGespeichert {};
    g.text = h.LText();
    TSaldoCacheUmbuchung u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyHeaderIDSortierungID(header_ID, INT32_MIN, 0);
    for (u.GetPB()->Get(9); u.GetPB()->status() == 0 && u.fHeader_ID == header_ID; u.GetPB()->Next()) {
        // Year and month are stored on the lines, not on the header. Speichern gives all lines of
        // a rebooking the same values, so the first one is enough.
        if (g.zeilen.empty()) {
            g.BJ_ID = u.fBuchungsjahr_ID;
            g.monat = int(u.fMonat);
        }
        g.zeilen.push_back({int32_t(u.fKonto_ID), u.LKtonr().trimmed(), Currency(u.fBetrag), bool(u.fSollbuchung),
                            int(u.LFristigkeit_Nr()), u.LText().trimmed()});
    }
    return true;
}

// Removes lines and header in one transaction, then invalidates the years the lines belonged to.
// Throws when the header no longer exists, for example after a deletion in another window.
void Loeschen(int32_t header_ID)
{
    umbInEigenerTransaktion([header_ID] {
        TSaldoCacheUmbHeader h;
        h.GetPB()->SetStatusFilter({4});
        h.SetKeyID(header_ID);
        h.GetPB()->Curr();
        if (h.GetPB()->status() != 0)
            throw EValidationViolation(kBereitsGeloescht);
        const QSet<int32_t> jahre = zeilenEntfernen(header_ID);
        h.GetPB()->Remove();
        for (int32_t bj : jahre)
            umbEbeneUngueltig(bj);
    });
}

} // namespace SaldoCacheUmbuchungen

// ---------------------------------------------------------------- detail

TfmSaldoCachUmbuchungD::TfmSaldoCachUmbuchungD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmSaldoCachUmbuchungD"));
    setWindowTitle(QStringLiteral("Bilanzumbuchung"));
    resize(700, 500);
    edMonat = new QComboBox(this);
    edMonat->setObjectName(QStringLiteral("edMonat"));
    edMemo = new QPlainTextEdit(this);
    edMemo->setObjectName(QStringLiteral("edMemo"));
    // Without this, Tab would insert a tab character in the memo and break the keyboard path from
    // the month to the account.
    edMemo->setTabChangesFocus(true);
    edMemo->setMaximumHeight(60);
    vtvZeilen = new QTableWidget(0, 5, this);
    vtvZeilen->setObjectName(QStringLiteral("vtvZeilen"));
    vtvZeilen->setHorizontalHeaderLabels({QStringLiteral("Konto"), QStringLiteral("Soll"), QStringLiteral("Haben"),
                                          QStringLiteral("Fristigkeit"), QStringLiteral("Text")});
    // The grid only displays fZeilen; input goes through the fields below it, which act on the
    // selected line.
    vtvZeilen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtvZeilen->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtvZeilen->setSelectionMode(QAbstractItemView::SingleSelection);
    vtvZeilen->verticalHeader()->hide();
    edKonto = new TMkSpeedEdit(this);
    edKonto->setObjectName(QStringLiteral("edKonto"));
    edKontoBez = new QLineEdit(this);
    edKontoBez->setObjectName(QStringLiteral("edKontoBez"));
    edKontoBez->setReadOnly(true);
    edKontoBez->setFocusPolicy(Qt::NoFocus);
    // G/L accounts of the balance sheet and the P&L, typed or chosen in the account search.
    fKontoselector = new TKontoselector(this);
    fKontoselector->SetModus(kmSachkonto);
    fKontoselector->SetedKonto(edKonto);
    fKontoselector->SetedKontoBez(edKontoBez);
    edSollBetrag = new QLineEdit(this);
    edSollBetrag->setObjectName(QStringLiteral("edSollBetrag"));
    edHabenBetrag = new QLineEdit(this);
    edHabenBetrag->setObjectName(QStringLiteral("edHabenBetrag"));
    edFristigkeit = new QComboBox(this);
    edFristigkeit->setObjectName(QStringLiteral("edFristigkeit"));
    // The item index is stored directly as Fristigkeit, so the order here must match the values 0
    // to 3 used by the fristen tables.
    edFristigkeit->addItems({QStringLiteral("Stamm"), QStringLiteral("Kurz"), QStringLiteral("Mittel"), QStringLiteral("Lang")});
    edText = new QLineEdit(this);
    edText->setObjectName(QStringLiteral("edText"));
    edSummeSoll = new QLineEdit(this);
    edSummeHaben = new QLineEdit(this);
    edSumme = new QLineEdit(this);
    for (QLineEdit* e : {edSummeSoll, edSummeHaben, edSumme}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    edSummeSoll->setObjectName(QStringLiteral("edSummeSoll"));
    edSummeHaben->setObjectName(QStringLiteral("edSummeHaben"));
    edSumme->setObjectName(QStringLiteral("edSumme"));
    nbAdd = new QPushButton(QStringLiteral("Neue Zeile"), this);
    nbAdd->setObjectName(QStringLiteral("nbAdd"));
    // Return moves between the input fields through miEnter, so none of the buttons may claim it
    // as an automatic default.
    nbAdd->setAutoDefault(false);
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setAutoDefault(false);
    auto* nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QFormLayout;
    kopf->addRow(QStringLiteral("Monat"), edMonat);
    kopf->addRow(QStringLiteral("Text"), edMemo);
    layout->addLayout(kopf);
    layout->addWidget(vtvZeilen);
    auto* zeile = new QFormLayout;
    auto* konto = new QHBoxLayout;
    konto->addWidget(edKonto);
    konto->addWidget(edKontoBez, 1);
    zeile->addRow(QStringLiteral("Konto"), konto);
    zeile->addRow(QStringLiteral("Soll"), edSollBetrag);
    zeile->addRow(QStringLiteral("Haben"), edHabenBetrag);
    zeile->addRow(QStringLiteral("Fristigkeit"), edFristigkeit);
    zeile->addRow(QStringLiteral("Text"), edText);
    layout->addLayout(zeile);
    auto* summen = new QHBoxLayout;
    summen->addWidget(new QLabel(QStringLiteral("Summe:"), this));
    summen->addWidget(edSummeSoll);
    summen->addWidget(edSummeHaben);
    summen->addWidget(new QLabel(QStringLiteral("Differenz:"), this));
    summen->addWidget(edSumme);
    layout->addLayout(summen);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(nbAdd);
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);
    setTabOrder(edMonat, edMemo);
    setTabOrder(edMemo, edKonto);
    setTabOrder(edKonto, edSollBetrag);
    setTabOrder(edSollBetrag, edHabenBetrag);
    setTabOrder(edHabenBetrag, edFristigkeit);
    setTabOrder(edFristigkeit, edText);

    auto* miEnter = new QAction(QStringLiteral("EnterClick"), this);
    miEnter->setObjectName(QStringLiteral("nbEnterClick"));
    miEnter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Limits the shortcut to the time when the focus is inside this form, so other open windows
    // can use the same keys.
    miEnter->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(miEnter);
    auto* miOk = new QAction(QStringLiteral("OK"), this);
    miOk->setShortcut(QKeySequence(Qt::Key_F12));
    miOk->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(miOk);

    ConnectGuarded(miEnter, &QAction::triggered, [this] { nbEnterClickClick(); });
    ConnectGuarded(miOk, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(nbAdd, &QPushButton::clicked, [this] { nbAddClick(); });
    // Takes over the account chosen in the selector. The guard matters because feldZeigen also
    // sets the selector, and merely showing a line must not mark the form as changed. No account
    // is recorded as ID 0 with an empty number.
    fKontoselector->onKontoChanged = [this](TKontoselector* ks) {
        if (fZeigt)
            return;
        TKonto* k = ks->Konto();
        aktuelle().Konto_ID = k ? int32_t(k->fID) : 0;
        aktuelle().Ktonr = k ? k->LKtonr().trimmed() : QString();
        SetDirtyData(true);
        zeilenZeigen();
    };
    // textEdited fires for typing but not for setText, so filling the fields from code does not
    // come back here as input.
    connect(edSollBetrag, &QLineEdit::textEdited, this, [this](const QString& t) { betragGeaendert(true, t); });
    connect(edHabenBetrag, &QLineEdit::textEdited, this, [this](const QString& t) { betragGeaendert(false, t); });
    // Unlike textEdited, this signal also fires when code sets the index, hence the fZeigt test;
    // -1 means that nothing is selected and is ignored.
    connect(edFristigkeit, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!fZeigt && i >= 0) {
            aktuelle().Fristigkeit = i;
            SetDirtyData(true);
            zeilenZeigen();
        }
    });
    connect(edText, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!fZeigt) {
            aktuelle().Text = t;
            SetDirtyData(true);
            zeilenZeigen();
        }
    });
    // Selecting a row makes it the line being edited. Rebuilding the grid moves the current cell
    // too, and without the fZeigt test that would switch lines in the middle of a rebuild.
    connect(vtvZeilen, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!fZeigt && row >= 0 && row < int(fZeilen.size())) {
            fAktuell = row;
            feldZeigen();
        }
    });
}

// Fills the form for a new or an existing rebooking. For a change the caller must have set
// Header_ID beforehand; for a new one it is reset to 0, which later tells Speichern to insert.
void TfmSaldoCachUmbuchungD::Load()
{
    TFormBaseDetail::Load();
    if (!AktBuchungsJahr)
        throw Exception(QStringLiteral("Kein Buchungsjahr angegeben!"));
    fZeigt = true;
    // Clears the flag on the exceptions below as well; otherwise a failed load would leave the
    // form deaf to input.
    const auto zeigt = qScopeGuard([this] { fZeigt = false; });
    const bool neu = InsertModes.Contains(mode());
    SaldoCacheUmbuchungen::TGespeichert g;
    if (neu) {
        Header_ID = 0;
        g.BJ_ID = AktBuchungsJahr->fID;
    } else if (!SaldoCacheUmbuchungen::Laden(Header_ID, g)) {
        throw EValidationViolation(QStringLiteral("Bilanzumbuchung wurde bereits gelöscht."));
    }
    // The periods are those of the rebooking's own year.
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    bj.SetKeyID(g.BJ_ID ? g.BJ_ID : AktBuchungsJahr->fID);
    bj.GetPB()->Curr();
    if (bj.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Kein Buchungsjahr angegeben!"));
    fBJ_ID = bj.fID;
    fZeilen = g.zeilen;
    // The input fields need a line to work on, so an empty list gets one blank line. Validate
    // drops it again if it stays unused.
    if (fZeilen.empty())
        fZeilen.emplace_back();
    fAktuell = 0;
    edMonat->clear();
    for (const auto& [text, nr] : SaldoCacheUmbuchungen::Perioden(bj.LVon_Datum().ToDate(), bj.LBis_Datum().ToDate()))
        edMonat->addItem(text, nr);
    // findData searches by the stored period number, not by position; if the year has no such
    // period it gives -1 and the box shows no selection.
    edMonat->setCurrentIndex(edMonat->findData(g.monat));
    edMemo->setPlainText(g.text);
    fZeigt = false;
    feldZeigen();
    SetActiveControl(neu ? static_cast<QWidget*>(edMonat) : edKonto);
}

// Gives the line being edited and appends a blank one if fAktuell points outside the list, so
// callers need no range check. The reference is valid only until fZeilen grows or is replaced.
TSaldoCacheUmbZeile& TfmSaldoCachUmbuchungD::aktuelle()
{
    if (fAktuell < 0 || fAktuell >= int(fZeilen.size())) {
        fZeilen.emplace_back();
        fAktuell = int(fZeilen.size()) - 1;
    }
    return fZeilen[size_t(fAktuell)];
}

// Rebuilds the grid and the totals from fZeilen. The difference is debit minus credit, so 100
// against 60 shows 40, and only 0 gets past Pruefen.
void TfmSaldoCachUmbuchungD::zeilenZeigen()
{
    static const char* const fristen[] = {"aus Stamm", "Kurz", "Mittel", "Lang"};
    // The old flag is restored rather than cleared, because feldZeigen calls this while it is
    // still filling fields, whereas the input handlers call it with the flag off.
    const bool vorher = fZeigt;
    fZeigt = true;
    vtvZeilen->setRowCount(int(fZeilen.size()));
    Currency soll, haben;
    for (int r = 0; r < int(fZeilen.size()); ++r) {
        const auto& z = fZeilen[size_t(r)];
        (z.Sollbuchung ? soll : haben) += z.Betrag;
        const QString betrag = FormatCurr(kUmbFormat, z.Betrag);
        // The amount goes into one of the two columns and the other stays blank. qBound keeps a
        // stored term outside 0 to 3 from reading past the table.
        const QStringList texte {z.Ktonr, z.Sollbuchung ? betrag : QString(), z.Sollbuchung ? QString() : betrag,
                                 QString::fromUtf8(fristen[qBound(0, z.Fristigkeit, 3)]), z.Text};
        for (int c = 0; c < texte.size(); ++c)
            vtvZeilen->setItem(r, c, new QTableWidgetItem(texte[c]));
    }
    edSummeSoll->setText(FormatCurr(kUmbFormat, soll));
    edSummeHaben->setText(FormatCurr(kUmbFormat, haben));
    edSumme->setText(FormatCurr(kUmbFormat, soll - haben));
    if (fAktuell >= 0)
        vtvZeilen->setCurrentCell(fAktuell, 0);
    fZeigt = vorher;
}

// Copies the current line into the input fields, then redraws the grid. An account ID that is no
// longer found is treated like no account, and the selector is given null.
void TfmSaldoCachUmbuchungD::feldZeigen()
{
    const TSaldoCacheUmbZeile& z = aktuelle();
    fZeigt = true;
    const auto zeigt = qScopeGuard([this] { fZeigt = false; });
    std::unique_ptr<TKonto> k;
    if (z.Konto_ID != 0) {
        k = std::make_unique<TKonto>();
        k->GetPB()->SetStatusFilter({4, 9});
        k->SetKeyKonto_ID(z.Konto_ID);
        k->GetPB()->Curr();
        if (k->GetPB()->status() != 0)
            k.reset();
    }
    fKontoselector->SetKonto(k.get());
    const QString betrag = FormatCurr(kUmbFormat, z.Betrag);
    const QString null = FormatCurr(kUmbFormat, Currency());
    // A line has one amount and a side, so the field of the other side shows zero.
    edSollBetrag->setText(z.Sollbuchung ? betrag : null);
    edHabenBetrag->setText(z.Sollbuchung ? null : betrag);
    edFristigkeit->setCurrentIndex(z.Fristigkeit);
    edText->setText(z.Text);
    zeilenZeigen();
}

// Typing in one amount field moves the line to that side and zeroes the other field. If a line has
// 100 in debit and the user types 25 in credit, Betrag becomes 25, Sollbuchung false, and the
// debit field shows zero. The field being typed in is not rewritten, which would disturb the
// cursor.
void TfmSaldoCachUmbuchungD::betragGeaendert(bool soll, const QString& text)
{
    if (fZeigt)
        return;
    const QString t = text.trimmed();
    TSaldoCacheUmbZeile& z = aktuelle();
    // A half-typed amount ("12,") keeps the last one; OK reads the field strictly.
    try {
        z.Betrag = t.isEmpty() ? Currency() : BetragToFloat(t);
    } catch (const Exception&) {
    }
    z.Sollbuchung = soll;
    fZeigt = true;
    (soll ? edHabenBetrag : edSollBetrag)->setText(FormatCurr(kUmbFormat, Currency()));
    fZeigt = false;
    SetDirtyData(true);
    zeilenZeigen();
}

// Adds a blank line and makes it current before feldZeigen runs, since that shows the line at
// fAktuell.
void TfmSaldoCachUmbuchungD::nbAddClick()
{
    fZeilen.emplace_back();
    fAktuell = int(fZeilen.size()) - 1;
    feldZeigen();
}

// Makes Return walk through the fields: from the text it starts the next line at the account, and
// from a nonzero debit it skips credit and term and goes to the text. A zero or empty debit leads
// to credit. Elsewhere the normal tab order applies.
void TfmSaldoCachUmbuchungD::nbEnterClickClick()
{
    QWidget* f = focusWidget();
    if (f == edText) {
        nbAddClick();
        edKonto->setFocus();
    } else if (f == edSollBetrag) {
        const QString t = edSollBetrag->text().trimmed();
        // An unreadable amount throws here, before the focus is moved.
        const bool nichtNull = !t.isEmpty() && BetragToFloat(t) != Currency();
        (nichtNull ? static_cast<QWidget*>(edText) : edHabenBetrag)->setFocus();
    } else if (f) {
        focusNextChild();
    }
}

// Brings the fields and fZeilen into line, then checks them. The account goes first, as leaving
// its field may change the current line through onKontoChanged. The cleaned list replaces fZeilen
// only after all checks have passed, so a refused OK leaves the typed lines in place.
void TfmSaldoCachUmbuchungD::Validate()
{
    TFormBaseDetail::Validate();
    // A number typed but not yet left counts as chosen.
    if (edKonto->text().trimmed() != aktuelle().Ktonr)
        fKontoselector->edKontoExit();
    if (fAktuell >= 0 && fAktuell < int(fZeilen.size())) {
        TSaldoCacheUmbZeile& z = fZeilen[size_t(fAktuell)];
        // Reads the field of the line's own side again, this time letting a conversion error
        // through, so that an amount betragGeaendert had skipped over cannot be saved as its last
        // readable value.
        const QString t = (z.Sollbuchung ? edSollBetrag : edHabenBetrag)->text().trimmed();
        z.Betrag = t.isEmpty() ? Currency() : BetragToFloat(t);
    }
    // An empty line left from typing is no part of the rebooking.
    std::vector<TSaldoCacheUmbZeile> zeilen;
    // Only lines with neither account nor amount are dropped. An account with amount zero is kept,
    // while an amount without an account reaches the next loop and is refused.
    for (const auto& z : fZeilen)
        if (z.Konto_ID != 0 || z.Betrag != Currency())
            zeilen.push_back(z);
    for (const auto& z : zeilen)
        if (z.Konto_ID == 0)
            throw EValidationViolation(QStringLiteral("Konto fehlt!"));
    SaldoCacheUmbuchungen::Pruefen(zeilen);
    fZeilen = zeilen;
}

// Relies on Validate having left the cleaned lines in fZeilen. The dirty mark is cleared after
// Speichern, so an exception from it leaves the form marked as changed.
void TfmSaldoCachUmbuchungD::Save()
{
    TFormBaseDetail::Save();
    SaldoCacheUmbuchungen::Speichern(fBJ_ID, edMonat->currentData().toInt(), edMemo->toPlainText(), fZeilen, Header_ID);
    SetDirtyData(false);
    // The cast gives null when the form was not opened from the list, and the refresh is then
    // skipped. A new rebooking still has Header_ID 0 here, so the list is reloaded without jumping
    // to it.
    if (auto* b = qobject_cast<TfmSaldoCacheUmbuchungB*>(parentForm())) {
        b->Aktualisieren();
        if (Header_ID != 0)
            b->ZeigeUmbuchung(Header_ID);
    }
}

// ---------------------------------------------------------------- browse

TfmSaldoCacheUmbuchungB::TfmSaldoCacheUmbuchungB(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmSaldoCacheUmbuchungB"));
    setWindowTitle(QStringLiteral("Bilanzumbuchungen"));
    resize(700, 400);
    lvData = new QTableWidget(0, 5, this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setHorizontalHeaderLabels({QStringLiteral("Monat"), QStringLiteral("Konto"), QStringLiteral("Soll"), QStringLiteral("Haben"),
                                       QStringLiteral("Fristigkeit")});
    lvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvData->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Shift or Ctrl with the arrows and Space marks several lines.
    lvData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvData->verticalHeader()->hide();
    (new QVBoxLayout(this))->addWidget(lvData);
    auto* acAendern = new QAction(QStringLiteral("Ändern"), this);
    acAendern->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    acAendern->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(acAendern);
    // The form needs the action for the shortcut, the table for its context menu, which is built
    // from the table's own actions.
    lvData->addAction(acAendern);
    ConnectGuarded(acAendern, &QAction::triggered, [this] { Aendern(); });
    // A plain connect lacks the exception handling of ConnectGuarded, so the call is wrapped in
    // Guard by hand.
    connect(lvData, &QTableWidget::cellDoubleClicked, this, [this] { TApplication::Instance().Guard(this, [this] { Aendern(); }); });
    auto* acNeu = new QAction(QStringLiteral("Neu"), this);
    acNeu->setShortcut(QKeySequence(Qt::Key_Insert));
    auto* acLoeschen = new QAction(QStringLiteral("Löschen"), this);
    acLoeschen->setShortcut(QKeySequence(Qt::Key_Delete));
    auto* acSchliessen = new QAction(QStringLiteral("Schließen"), this);
    acSchliessen->setObjectName(QStringLiteral("miSchliessen"));
    acSchliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {acNeu, acLoeschen, acSchliessen}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        lvData->addAction(a);
    }
    lvData->setContextMenuPolicy(Qt::ActionsContextMenu);
    ConnectGuarded(acNeu, &QAction::triggered, [this] { Neu(); });
    ConnectGuarded(acLoeschen, &QAction::triggered, [this] { Loeschen(); });
    ConnectGuarded(acSchliessen, &QAction::triggered, [this] { Close(); });
}

void TfmSaldoCacheUmbuchungB::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    // a rebooking being typed asks first, as it would on its own
    if (canClose && fDetail)
        canClose = fDetail->CloseQuery();
}

void TfmSaldoCacheUmbuchungB::FormClose(TCloseAction& action)
{
    TFormBase::FormClose(action);
    // a list closes for good (a child window would only be minimised), its open rebooking with it
    action = caFree;
    if (fDetail) {
        // FormCloseQuery has already asked about unsaved input; clearing the mark keeps the detail
        // form from asking a second time.
        fDetail->SetDirtyData(false);
        fDetail->Close();
    }
}

TfmSaldoCacheUmbuchungB* TfmSaldoCacheUmbuchungB::Oeffnen()
{
    // The QPointer turns null when the window is destroyed, so the next call builds a new list. An
    // open one is just brought to the front, without reloading.
    static QPointer<TfmSaldoCacheUmbuchungB> offen;
    if (!offen) {
        if (!AktBuchungsJahr)
            throw Exception(QStringLiteral("Kein Buchungsjahr angegeben!"));
        offen = TFormBase::CreateForm<TfmSaldoCacheUmbuchungB>();
        offen->MakeMDIChild();
        offen->Aktualisieren();
    }
    offen->Show();
    offen->raise();
    offen->activateWindow();
    return offen.data();
}

// If BJNachrichtBeantworten handles the event, it goes no further. The callback reloads the list
// and moves to the first row, where Aktualisieren alone would keep the old row number.
bool TfmSaldoCacheUmbuchungB::event(QEvent* e)
{
    if (BJNachrichtBeantworten(this, e, [this] {
            Aktualisieren();
            if (lvData->rowCount() > 0)
                lvData->setCurrentCell(0, 0);
        }))
        return true;
    return TFormBase::event(e);
}

// Reloads the current year's lines and keeps the cursor at its row number, not on its record. If
// row 7 was current and 5 rows remain, qBound(0, 7, 4) selects row 4; no earlier selection (-1)
// becomes row 0. Without a current year the list stays empty.
void TfmSaldoCacheUmbuchungB::Aktualisieren()
{
    static const char* const fristen[] = {"", "Kurzfristig", "Mittelfristig", "Langfristig"};
    // Must be read before the rows are cleared, because that also loses the current row.
    const int vorher = lvData->currentRow();
    lvData->setRowCount(0);
    if (!AktBuchungsJahr)
        return;
    const int32_t bj = AktBuchungsJahr->fID;
    const QDate start = AktBuchungsJahr->LVon_Datum().ToDate();
    TBaseSaldoCacheUmbuchung u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyMonat(bj, INT32_MIN, QString(), 0);
    for (u.GetPB()->Get(9); u.GetPB()->status() == 0 && u.fBuchungsjahr_ID == bj; u.GetPB()->Next()) {
        const int r = lvData->rowCount();
        lvData->insertRow(r);
        const QString betrag = FormatCurr(kUmbFormat, Currency(u.fBetrag));
        const QStringList texte {umbPeriodeText(int(u.fMonat), start), u.LKtonr().trimmed(), u.fSollbuchung ? betrag : QString(),
                                 u.fSollbuchung ? QString() : betrag, QString::fromUtf8(fristen[qBound(0, int(u.LFristigkeit_Nr()), 3)])};
        for (int c = 0; c < texte.size(); ++c)
            lvData->setItem(r, c, new QTableWidgetItem(texte[c]));
        // The header ID hangs on the first column's item. Aendern, ZeigeUmbuchung and Loeschen
        // read it from there to get from a line to its rebooking.
        lvData->item(r, 0)->setData(Qt::UserRole, int32_t(u.fHeader_ID));
    }
    if (lvData->rowCount() > 0)
        lvData->setCurrentCell(qBound(0, vorher, lvData->rowCount() - 1), 0);
}

// Uses the same detail window as Aendern, so at most one rebooking is open per list. Created with
// the list as parent, it can find it again in Save.
void TfmSaldoCacheUmbuchungB::Neu()
{
    if (!fDetail)
        fDetail = TFormBaseDetail::CreateModless<TfmSaldoCachUmbuchungD>(nullptr, this);
    fDetail->ShowData(dmNew);
    fDetail->Show();
    fDetail->raise();
    fDetail->activateWindow();
}

void TfmSaldoCacheUmbuchungB::Aendern()
{
    const int r = lvData->currentRow();
    if (r < 0)
        return;
    if (!fDetail)
        fDetail = TFormBaseDetail::CreateModless<TfmSaldoCachUmbuchungD>(nullptr, this);
    // Has to be set before ShowData, since the detail form's Load reads it to find the rebooking.
    fDetail->Header_ID = lvData->item(r, 0)->data(Qt::UserRole).toInt();
    fDetail->ShowData(dmChange);
    fDetail->Show();
    fDetail->raise();
    fDetail->activateWindow();
}

// Selects the first line of the rebooking and leaves the cursor alone if the list has none, for
// instance when it belongs to another year.
void TfmSaldoCacheUmbuchungB::ZeigeUmbuchung(int32_t header_ID)
{
    for (int r = 0; r < lvData->rowCount(); ++r)
        if (lvData->item(r, 0)->data(Qt::UserRole).toInt() == header_ID) {
            lvData->setCurrentCell(r, 0);
            return;
        }
}

void TfmSaldoCacheUmbuchungB::Loeschen()
{
    const int r = lvData->currentRow();
    if (r < 0)
        return;
    // A line never goes alone: each marked line takes its whole rebooking with it.
    QList<int32_t> umbuchungen;
    const QModelIndexList markiert = lvData->selectionModel()->selectedRows();
    // Several marked lines may share a rebooking, so its ID is taken once: lines with headers 12,
    // 12 and 15 give 12 and 15. A second delete of 12 would fail because its header is already
    // gone.
    for (const QModelIndex& i : markiert)
        if (const int32_t id = lvData->item(i.row(), 0)->data(Qt::UserRole).toInt(); !umbuchungen.contains(id))
            umbuchungen << id;
    // With at most one marked line, the current row decides and the question speaks of a single
    // rebooking.
    const bool mehrere = markiert.size() > 1;
    if (!mehrere)
        umbuchungen = {lvData->item(r, 0)->data(Qt::UserRole).toInt()};
    const QString frage = mehrere ? QStringLiteral("Alle markierten Zeilen wirklich löschen?") : QStringLiteral("Bilanzumbuchung wirklich löschen?");
    if (UiServices().MessageDlg(frage, mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // Refreshes the list on leaving, also when the single deletion throws because the rebooking
    // was already gone.
    const auto danach = qScopeGuard([this] { Aktualisieren(); });
    if (!mehrere) {
        SaldoCacheUmbuchungen::Loeschen(umbuchungen.front());
        return;
    }
    // A failed rebooking is reported and the others are still deleted.
    for (int32_t id : umbuchungen)
        TApplication::Instance().Guard(this, [id] { SaldoCacheUmbuchungen::Loeschen(id); });
}
