/*
 * Holds the budget entry for G/L accounts: a list with one annual figure per account, a detail
 * dialog that spreads a year over its months, and a dialog that raises many budgets at once. The
 * list opens the detail dialog for the selected account and hands itself over, so that saving
 * there can refresh it. In the detail dialog the twelve month fields and the year field drive each
 * other, and three flags stop one update from setting off the next. Accounts with a marker in
 * their number are shown with a changed sign, which loading and saving must convert in opposite
 * directions. Bulk changes and storage go through SachkontoBudget, and the takeover from cost
 * accounting goes through a hook.
 */
#include "app/costtools/FBudget.h"
#include "app/costtools/FKoreBudget.h"
#include "app/costtools/KoreBetrag.h"
#include "app/costtools/KoreBudget.h"
#include "app/costtools/KoreFelder.h"
#include "app/costtools/SachkontoBudget.h"

#include "app/balancecache/cache/SaldoCacheMgr.h"
#include "app/balances/BilanzHilfen.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/shell/FMainShared.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/StammFensterInstallieren.h"
#include "app/services/QxrLib.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/values/SysFormat.h"

#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// First half of a message. The callers append the sentence that says what is blocked, so the
// closing line break has to stay.
const QString kSkUebernahmeAktiv = QStringLiteral(
    "Im Firmenstamm ist definiert, dass das Budget automatisch aus dem Kostenrechnungsbudget übernommen wird.\r\n");

void skInfo(const QString& text) { UiServices().MessageDlg(text, mtInformation, mbOKOnly, 0); }

// The amount without its sign, which markerRegel uses for accounts with a marker.
Currency skBetrag(Currency v) { return v < Currency() ? -v : v; }

QString skGeld(Currency v) { return FormatCurr(QStringLiteral("#,##0.00"), v); }

// Half away from zero to cents.
Currency skAufCent(double v) { return KoreBetrag::AufCent(Currency::FromDouble(v)); }

// Sets both roles because Qt draws the text of edits with Text and that of labels with WindowText;
// the function is used for both kinds of widget.
void skFaerben(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// Finds the year through the day before the first day of bj, so years that don't match the
// calendar work too: a year from 01.07.2023 looks up 30.06.2023. The result can be null, and the
// caller has to test for it.
std::unique_ptr<TBuchungsjahr> skVorjahr(const TBaseBuchungsjahr& bj)
{
    return TBuchungsjahr::CreateByDate(TDateTime::FromDate(bj.LVon_Datum().ToDate().addDays(-1)));
}

} // namespace

// Reads the marker from the fourth character of the account number: "400+1" gives -1, "400-1"
// gives 1, anything else 0. It is also 0 while the LTVB setting is off, so the same number can
// change its meaning with the settings. Pass the number trimmed, since a leading blank would shift
// the position.
int BudgetKennzeichen(const QString& ktonr)
{
    if (!MandantDivEinstellung || !MandantDivEinstellung->LTVB() || ktonr.size() < 4)
        return 0;
    // Index 3 is valid here because shorter numbers have already left with 0.
    return ktonr[3] == u'+' ? -1 : ktonr[3] == u'-' ? 1 : 0;
}

// ================================================================ list

TfmBudgetB::TfmBudgetB(QWidget* owner, bool guv) : TFormBaseGeloeschtB(owner), IstGuV(guv)
{
    setObjectName(guv ? QStringLiteral("fmBudgetB") : QStringLiteral("fmBudgetBestandB"));
    setWindowTitle(QStringLiteral("Budget Sachkonten"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSachkonto::StaticClass());
    lvData->AddColumn(QStringLiteral("Konto"), 90, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 240, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Art"), 40, taLeftJustify, QStringLiteral("Art_ID"), dsDataSource);
    // Bound to Art_ID like the column before it, but neither shows that field: onGetText replaces
    // the text from column 2 on.
    lvData->AddColumn(QStringLiteral("Budget"), 100, taRightJustify, QStringLiteral("Art_ID"), dsDataSource);
    // Supplies the texts of the marker and budget columns while the list is drawn. Columns 0 and 1
    // keep the text of their bound fields.
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void* instance, int col, QString& text) {
        if (col < 2)
            return;
        auto* s = static_cast<TSachkonto*>(static_cast<TRecord*>(instance));
        const QString nr = s->LKtonr().trimmed();
        const int k = BudgetKennzeichen(nr);
        if (col == 2) {
            text = k == -1 ? QStringLiteral("E") : k == 1 ? QStringLiteral("A") : QString();
            return;
        }
        Currency wert;
        // The budget is looked up once per account number and kept until the cache is emptied. An
        // account without a TKonto is stored as zero, so it isn't looked up again either.
        if (auto it = BudgetCache.constFind(nr); it != BudgetCache.constEnd()) {
            wert = Currency::FromDouble(it->toDouble());
        } else {
            TKonto* konto = s->LKontoWoPB();
            wert = konto ? konto->LBudget() : Currency();
            BudgetCache.insert(nr, QString::number(wert.ToDouble(), 'f', 4));
        }
        // Budgets of accounts with marker -1 are stored with the opposite sign, so a stored -1200
        // appears as 1200.
        if (k == -1)
            wert = -wert;
        text = skGeld(wert);
        // After the sign change a marked account should be positive. One that isn't gets
        // asterisks: a stored 500 under marker -1 turns into -500 and is flagged.
        if (k != 0 && wert < Currency())
            text = QStringLiteral("*** ") + text;
    });
    lvData->Loaded();
    lvData->setIndentation(0);
    // Wraps the filter that was set before. The capture copies the old handler before the
    // assignment replaces it, and a record it hides stays hidden.
    fiStandard->onFilter = [this, geloescht = fiStandard->onFilter](TObject* sender, TObject* instance, bool& displayIf) {
        geloescht(sender, instance, displayIf);
        if (!displayIf)
            return;
        auto* s = dynamic_cast<TSachkonto*>(instance);
        // An account without a type (fArt_ID -1) doesn't count as saAufwand, so it appears in the
        // balance sheet list and not in the P&L list.
        const bool aufwand = s && s->fArt_ID != -1 && s->LArt_Nr() == saAufwand;
        displayIf = s && aufwand == IstGuV;
    };
    pmCommand->addSeparator();
    // Creates a command, puts it on the window and in the menu, and runs its function through
    // Guard. The function is held by value because it outlives this constructor.
    auto befehl = [this](const char* name, const QString& text, std::function<void()> was) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        addAction(a);
        pmCommand->addAction(a);
        connect(a, &QAction::triggered, this, [this, was] { TApplication::Instance().Guard(this, [&] { was(); }); });
        return a;
    };
    // The lambda reads the member when the command is triggered, by which time the assignment has
    // taken place. vomVorjahr compares that pointer to tell its three commands apart.
    miVorjahresbudget = befehl("miVorjahresbudget", QStringLiteral("Alle vom Vorjahres&budget übernehmen"), [this] { vomVorjahr(miVorjahresbudget); });
    miVorjahresumsatz = befehl("miVorjahresumsatz", QStringLiteral("Alle vom Vorjahres&umsatz übernehmen"), [this] { vomVorjahr(miVorjahresumsatz); });
    miVorjahresumsatzMonatlich = befehl("miVorjahresumsatzMonatlich", QStringLiteral("Alle vom Vorjahres&umsatz übernehmen (monatlich)"),
                                        [this] { vomVorjahr(miVorjahresumsatzMonatlich); });
    miKostenstellenbudget = befehl("miKostenstellenbudget", QStringLiteral("Alle vom Kostenstellenbudget übernehmen (monatlich)"),
                                   [this] { vomKostenstellenbudget(); });
    miErhoehen = befehl("miErhoehen", QStringLiteral("Automatisch erhöhen und/oder runden..."), [this] { erhoehen(); });
    // Checked each time the menu opens, so a changed setting takes effect without reopening the
    // list.
    connect(pmCommand, &QMenu::aboutToShow, this, [this] {
        const bool tvb = MandantDivEinstellung && MandantDivEinstellung->LTVB();
        miKostenstellenbudget->setVisible(tvb);
        miKostenstellenbudget->setEnabled(tvb);
    });
    resize(500, 400);
}

// True when the P&L budget is taken from cost accounting and must not be edited here. This needs
// the setting, an open year and a stored starting year, and the open year must not end before the
// starting one. With a starting year ending 31.12.2023, an open year ending 31.12.2022 gives
// false, while 2023 and later years give true. The balance sheet list always gets false.
bool TfmBudgetB::UebernahmeAktiv() const
{
    if (!IstGuV || !MandantDivEinstellung || !MandantDivEinstellung->LTVB_BudgetAusKoreKopieren() || !AktBuchungsJahr)
        return false;
    const int32_t ab = MandantDivEinstellung->LTVB_BudgetAusKoreKopierenBJ_ID();
    if (ab == 0)
        return false;
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    bj.SetKeyID(ab);
    bj.GetPB()->Curr();
    // If the starting year can't be read, the takeover counts as inactive.
    return bj.GetPB()->status() == 0 && !(AktBuchungsJahr->LBis_Datum().ToDate() < bj.LBis_Datum().ToDate());
}

void TfmBudgetB::FormShow()
{
    TFormBaseGeloeschtB::FormShow();
    uebernahmeAnbieten();
}

bool TfmBudgetB::event(QEvent* e)
{
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJWECHSELANFRAGE)) {
        // The answer travels back to the sender inside the event. The list replies with 1 without
        // asking the user.
        static_cast<TShellMessageEvent*>(e)->Result = 1;
        return true;
    }
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT)) {
        // The annual budgets shown belong to the open year: the list is read again in any case.
        TApplication::Instance().Guard(this, [this] { RefreshData(); });
        // The new year may fall under the takeover where the old one did not, so the question is
        // put again after the list has been reloaded.
        uebernahmeAnbieten();
        return true;
    }
    return TFormBaseGeloeschtB::event(e);
}

void TfmBudgetB::uebernahmeAnbieten()
{
    if (!UebernahmeAktiv() || !QxrLib::FrageJaNein(QStringLiteral("Wollen Sie die aktuellen Budgetwerte aus der Kostenrechnung übernehmen?")))
        return;
    // koreBudgetUebernehmen can throw, and this point is reached from FormShow and event(), not
    // from one of the guarded menu commands.
    TApplication::Instance().Guard(this, [this] { koreBudgetUebernehmen(); });
}

// Needs an open year, because AktBuchungsJahr is dereferenced without a test. UebernahmeAktiv and
// vomKostenstellenbudget check that before they lead here. Without a registered hook it throws
// before anything is changed.
void TfmBudgetB::koreBudgetUebernehmen()
{
    if (!SaldoCacheHooks().BudgetAusKoreKopieren)
        throw Exception(QStringLiteral("not available yet"));
    CostTools::UnterWarten([] { SaldoCacheHooks().BudgetAusKoreKopieren(AktBuchungsJahr->fID); });
    // The hook has written budgets behind the list's back, so cached amounts must go as well;
    // RefreshData does both.
    RefreshData();
}

// The cache is emptied before the base class reads the records. In the reverse order, rows drawn
// during the reload could still take their old amounts from it.
void TfmBudgetB::RefreshData()
{
    BudgetCache.clear();
    TFormBaseGeloeschtB::RefreshData();
}

// Accounts are neither created nor deleted from the budget list. The base class sets the button
// states first, so the three buttons have to be disabled after it.
void TfmBudgetB::FormAdjustButtons(QObject* sender)
{
    TFormBaseGeloeschtB::FormAdjustButtons(sender);
    for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
        if (b)
            b->setEnabled(false);
}

// Opens the same dialog for changing and viewing; other modes return mrCancel. An active takeover
// blocks both, so in that case the dialog can't be opened for viewing either.
int TfmBudgetB::ShowDetail(TDetailMode mode)
{
    if (mode != dmChange && mode != dmView)
        return int(mrCancel);
    if (UebernahmeAktiv()) {
        skInfo(kSkUebernahmeAktiv + QStringLiteral("Um das Budget zu ändern muss das Kostenrechnungsbudget korrigiert werden!"));
        return int(mrCancel);
    }
    auto* s = ValidSelection() ? static_cast<TSachkonto*>(GetDataRec()) : nullptr;
    TKonto* k = s ? s->LKontoWoPB() : nullptr;
    // No valid selection, or a G/L account without its TKonto: there is nothing to edit.
    if (!k)
        return int(mrCancel);
    std::unique_ptr<TfmBudgetD> d(TFormBase::Construct(new TfmBudgetD(this)));
    // Must run before ShowModal, since it loads the account and fills the fields. It throws when
    // the account can't be read, and the unique_ptr then frees the dialog.
    d->KontoZeigen(int32_t(k->fID), this);
    return d->ShowModal();
}

// One handler for three commands; quelle tells which one was chosen, and anything but the first
// two means the monthly turnover. The question defaults to No because the budgets are overwritten.
void TfmBudgetB::vomVorjahr(QAction* quelle)
{
    if (UebernahmeAktiv()) {
        skInfo(kSkUebernahmeAktiv + QStringLiteral("Die Funktion steht deshalb nicht zur verfügung!"));
        return;
    }
    if (!QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("ACHTUNG! Alle Budgetwerte werden überschrieben!\r\nWollen Sie das wirklich?")))
        return;
    const SachkontoBudget::Quelle q = quelle == miVorjahresbudget ? SachkontoBudget::Quelle::VorjahresBudget
        : quelle == miVorjahresumsatz                             ? SachkontoBudget::Quelle::VorjahresUmsatz
                                                                  : SachkontoBudget::Quelle::VorjahresUmsatzMonatlich;
    SachkontoBudget::VomVorjahrUebernehmen(IstGuV, q);
    RefreshData();
}

void TfmBudgetB::vomKostenstellenbudget()
{
    // Tests the setting itself and not UebernahmeAktiv, so the command is refused for P&L accounts
    // even when the open year ends before the starting year. For the balance sheet list it stays
    // available.
    const bool konfiguriert = MandantDivEinstellung && MandantDivEinstellung->LTVB_BudgetAusKoreKopieren();
    if (IstGuV && konfiguriert) {
        skInfo(kSkUebernahmeAktiv + QStringLiteral("Die Funktion steht deshalb nicht zur verfügung!"));
        return;
    }
    if (!AktBuchungsJahr)
        return;
    // The question names the first and last month of the open year, for example 01.2024 and
    // 12.2024.
    const QString von = AktBuchungsJahr->LVon_Datum().ToDate().toString(QStringLiteral("MM.yyyy"));
    const QString bis = AktBuchungsJahr->LBis_Datum().ToDate().toString(QStringLiteral("MM.yyyy"));
    if (!QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Achtung es werden ALLE Budgeteingaben des aktuellen Buchungsjahres (") + von + QStringLiteral(" - ")
                                + bis + QStringLiteral(")\r\ndurch die Budgetwerte aus der Kostenrechnung überschrieben!\r\n\r\nWollen Sie das wirklich?")))
        return;
    koreBudgetUebernehmen();
}

void TfmBudgetB::erhoehen()
{
    if (UebernahmeAktiv()) {
        skInfo(kSkUebernahmeAktiv + QStringLiteral("Die Funktion steht deshalb nicht zur verfügung!"));
        return;
    }
    TfmBudgetErhoehung::Zeigen(IstGuV);
    // Runs whatever the dialog returned; after a cancel the list is simply read again.
    RefreshData();
}

// ================================================================ detail

TfmBudgetD::TfmBudgetD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmBudgetD"));
    SetCaption(QStringLiteral("Budget"));
    auto* v = new QVBoxLayout(this);
    auto* kopf = new QGridLayout;
    v->addLayout(kopf);
    // Header fields are for display: they are read-only and can't take the focus, so tabbing goes
    // straight to the amounts.
    auto text = [&](const char* name, const QString& label, int zeile, int spalte, int laenge) {
        auto* e = new TMkEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(laenge);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        auto* l = new QLabel(label, this);
        l->setBuddy(e);
        kopf->addWidget(l, zeile, spalte);
        kopf->addWidget(e, zeile, spalte + 1);
        return e;
    };
    edKtonr = text("edKtonr", QStringLiteral("Kto-Nr.:"), 0, 0, 12);
    edBezeichnung = text("edBezeichnung", QStringLiteral("Bez:"), 0, 2, 50);
    edMatchcode = text("edMatchcode", QStringLiteral("Matchcode:"), 1, 0, 20);
    // The field asks jahr() for the year in use and passes a newly picked one to JahrWaehlen,
    // which takes ownership of it.
    edBuchungsjahr = CostTools::BuchungsjahrFeld(
        this, "edBuchungsjahr", [this] { return jahr(); }, nullptr, [this](std::unique_ptr<TBuchungsjahr> bj) { JahrWaehlen(std::move(bj)); });
    auto* lbBuchungsjahr = new QLabel(QStringLiteral("Buchungsjahr:"), this);
    lbBuchungsjahr->setBuddy(edBuchungsjahr);
    kopf->addWidget(lbBuchungsjahr, 1, 2);
    kopf->addWidget(edBuchungsjahr, 1, 3);
    edWaehrung = text("edWaehrung", QStringLiteral("Alle Beträge in:"), 2, 0, 30);
    lbBelegdatumssperre = new QLabel(QStringLiteral("ACHTUNG! Belegdatumssperre gesetzt!"), this);
    lbBelegdatumssperre->setObjectName(QStringLiteral("lbBelegdatumssperre"));
    skFaerben(lbBelegdatumssperre, Qt::red);
    lbBelegdatumssperre->hide();
    kopf->addWidget(lbBelegdatumssperre, 2, 2, 1, 2);

    // Creates the month rows and fills the five arrays of widgets. The totals and the takeover
    // buttons are then added to the same grid in rows 13 and 14.
    QGridLayout* g = BudgetMonateAnlegen(this, lbBudget, edBudget, edUmsatz, edBudgetV, edUmsatzV);
    v->addLayout(g);
    auto zahl = [this](const QString& name, bool lesen) { return BudgetZahlFeld(this, name, lesen); };
    for (int i = 0; i < 12; ++i) {
        // Qt emits textEdited for typing but not for text set by the program, so the year total
        // follows each keystroke.
        connect(edBudget[size_t(i)], &QLineEdit::textEdited, this, [this, i] { monatGeaendert(i); });
        // The rule for accounts with a marker is applied once the month is left.
        connect(edBudget[size_t(i)], &QLineEdit::editingFinished, this, [this, i] { monatGeaendert(i); });
    }
    edUmsatzSumme = zahl(QStringLiteral("edUmsatzSumme"), true);
    edBudgetVSumme = zahl(QStringLiteral("edBudgetVSumme"), true);
    edUmsatzVSumme = zahl(QStringLiteral("edUmsatzVSumme"), true);
    edJahresBudget = zahl(QStringLiteral("edJahresBudget"), false);
    lbJahresBudget = new QLabel(QStringLiteral("&Jahresbudget:"), this);
    lbJahresBudget->setObjectName(QStringLiteral("lbJahresBudget"));
    lbJahresBudget->setBuddy(edJahresBudget);
    g->addWidget(lbJahresBudget, 13, 0);
    g->addWidget(edJahresBudget, 13, 1);
    g->addWidget(edUmsatzSumme, 13, 2);
    g->addWidget(edBudgetVSumme, 13, 3);
    g->addWidget(edUmsatzVSumme, 13, 4);
    connect(edJahresBudget, &QLineEdit::textEdited, this, [this] { jahrGeaendert(); });
    // On leaving the field the handler runs once more, now without the focus, and can replace a
    // negative year amount on a marked account.
    connect(edJahresBudget, &QLineEdit::editingFinished, this, [this] { jahrGeaendert(); });

    nbBudgetVonVorjahr = new QPushButton(QStringLiteral("über&nehmen"), this);
    nbBudgetVonVorjahr->setObjectName(QStringLiteral("nbBudgetVonVorjahr"));
    nbSaldoVonVorjahr = new QPushButton(QStringLiteral("&übernehmen"), this);
    nbSaldoVonVorjahr->setObjectName(QStringLiteral("nbSaldoVonVorjahr"));
    g->addWidget(nbBudgetVonVorjahr, 14, 3);
    g->addWidget(nbSaldoVonVorjahr, 14, 4);

    auto* unten = new QHBoxLayout;
    v->addLayout(unten);
    auto* gruppe = new QGroupBox(QStringLiteral("Budget aufteilen:"), this);
    auto* gl = new QVBoxLayout(gruppe);
    rbVorjahr = new QRadioButton(QStringLiteral("Vorjahresumsatz"), gruppe);
    rbVorjahr->setObjectName(QStringLiteral("rbVorjahr"));
    rbZwoelftel = new QRadioButton(QStringLiteral("Gleichmäßig"), gruppe);
    rbZwoelftel->setObjectName(QStringLiteral("rbZwoelftel"));
    rbHaendisch = new QRadioButton(QStringLiteral("Händisch"), gruppe);
    rbHaendisch->setObjectName(QStringLiteral("rbHaendisch"));
    for (QRadioButton* rb : {rbVorjahr, rbZwoelftel, rbHaendisch}) {
        gl->addWidget(rb);
        // toggled also fires for the button being switched off, so only the one switched on is
        // handled. It fires for setChecked in code as well, which is why aufteilungGeklickt tests
        // AntirekursAufteilung.
        connect(rb, &QRadioButton::toggled, this, [this](bool an) {
            if (an)
                aufteilungGeklickt();
        });
    }
    unten->addWidget(gruppe);
    nbRunden = new QPushButton(QStringLiteral("Runden:"), this);
    nbRunden->setObjectName(QStringLiteral("nbRunden"));
    edRunden = zahl(QStringLiteral("edRunden"), false);
    edRunden->SetAsCurrency(Currency(100));
    unten->addWidget(nbRunden);
    unten->addWidget(edRunden);
    unten->addStretch();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    unten->addWidget(nbOk);
    unten->addWidget(nbCancel);

    ConnectGuarded(nbRunden, &QPushButton::clicked, [this] { runden(); });
    ConnectGuarded(nbBudgetVonVorjahr, &QPushButton::clicked, [this] { budgetVonVorjahr(); });
    ConnectGuarded(nbSaldoVonVorjahr, &QPushButton::clicked, [this] { saldoVonVorjahr(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] {
        // Takes the focus from the field being edited, so that its editingFinished handler runs
        // before the save. With F12 or the Enter key the focus would otherwise stay in that field.
        nbOk->setFocus();
        Speichern();
        // Not reached when saving throws, so the dialog stays open with the input intact.
        SetModalResult(mrOk);
    });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    auto* f12 = new QAction(this);
    f12->setShortcut(QKeySequence(Qt::Key_F12));
    f12->setShortcutContext(Qt::WindowShortcut);
    addAction(f12);
    // Goes through the button, so the shortcut uses the same guarded handler as a mouse click.
    connect(f12, &QAction::triggered, nbOk, &QPushButton::click);
    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WindowShortcut);
    addAction(esc);
    connect(esc, &QAction::triggered, nbCancel, &QPushButton::click);
}

TfmBudgetD::~TfmBudgetD() = default;

// Marked accounts are entered as plain amounts, so their sign is dropped. For other accounts the
// sign carries meaning and is kept.
Currency TfmBudgetD::markerRegel(Currency v) const { return kennzeichen != 0 ? skBetrag(v) : v; }

// Prepares the dialog for one account and has to be called before it is shown. The marker and guv
// must be known before laden and einfaerben run, because signs, colours and labels depend on them.
// liste may be null; Speichern then skips the refresh.
void TfmBudgetD::KontoZeigen(int32_t id, TfmBudgetB* liste)
{
    kontoID = id;
    FListe = liste;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(id);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Das Konto existiert nicht!"));
    edKtonr->setText(k.LKtonr().trimmed());
    edMatchcode->setText(k.LMatchcode().trimmed());
    TBaseSachkonto sk;
    sk.GetPB()->SetStatusFilter({4, 9});
    sk.SetKeyID(k.fSachkonto_ID);
    sk.GetPB()->Curr();
    if (sk.GetPB()->status() == 0) {
        edBezeichnung->setText(sk.LBezeichnung().trimmed());
        guv = sk.fArt_ID != -1 && sk.LArt_Nr() == saAufwand;
    }
    kennzeichen = BudgetKennzeichen(k.LKtonr().trimmed());
    const TWaehrungDaten* heim = Bilanzlisten::HeimWaehrung();
    edWaehrung->setText(heim ? heim->Bezeichnung : QString());
    // Nothing may be written until laden has filled the fields for this account.
    mustSave = false;
    laden();
    einfaerben();
    edJahresBudget->setFocus();
}

// A year picked in the dialog takes precedence over the open fiscal year. The result is null when
// there is neither, and callers have to allow for that.
TBuchungsjahr* TfmBudgetD::jahr() const { return fBuchungsjahr ? fBuchungsjahr.get() : AktBuchungsJahr; }

// Switching the year stores the old year's budget at once, so a later cancel doesn't take it back.
// The save must precede the move, which frees the year that jahr() has been returning. If saving
// throws, the old year stays selected.
void TfmBudgetD::JahrWaehlen(std::unique_ptr<TBuchungsjahr> bj)
{
    // The budget on screen belongs to the year shown so far.
    Speichern();
    fBuchungsjahr = std::move(bj);
    laden();
    einfaerben();
}

// Fills the dialog for jahr(): budget and turnover of each month, the same for the year before,
// the totals and the kind of split. The flags keep the change handlers quiet meanwhile, since they
// would recalculate from half-filled fields.
void TfmBudgetD::laden()
{
    lbBelegdatumssperre->hide();
    AntirekursAufteilung = true;
    const TBuchungsjahr* bj = jahr();
    CostTools::BuchungsjahrZeigen(edBuchungsjahr, jahr());
    if (!bj) {
        for (int i = 0; i < 12; ++i)
            for (QWidget* w : std::initializer_list<QWidget*> {lbBudget[size_t(i)], edBudget[size_t(i)], edUmsatz[size_t(i)],
                                                               edBudgetV[size_t(i)], edUmsatzV[size_t(i)]})
                w->hide();
        // Without a year there is nothing to show or to store.
        mustSave = false;
        AntirekursAufteilung = false;
        return;
    }
    aufteilung = SachkontoBudget::Aufteilung(kontoID, *bj);
    // Factor for stored values on accounts with marker -1; it turns their budgets and balances to
    // the sign shown on screen.
    const Currency vz(kennzeichen == -1 ? -1 : 1);
    AntiRekursMonat = true;
    AnzahlMonate = 12;
    Currency summe, summeSaldo, summeBudgetV;
    SummeVorjahr = Currency();
    const QDate von = bj->LVon_Datum().ToDate(), bis = bj->LBis_Datum().ToDate();
    const QDate sperre = bj->LBelegdatum_Sperre().ToDate();
    for (int i = 0; i < 12; ++i) {
        const size_t s = size_t(i);
        // Counts from the first of the month even if the year starts later in it, so each step
        // lands on a first day and can be compared with the year's end.
        const QDate m = QDate(von.year(), von.month(), 1).addMonths(i);
        monate[s] = m;
        const bool da = m <= bis;
        for (QWidget* w : std::initializer_list<QWidget*> {lbBudget[s], edBudget[s], edUmsatz[s], edBudgetV[s], edUmsatzV[s]})
            w->setVisible(da);
        if (!da) {
            // A short year ends the count at its first missing month. From 01.07. to 31.12. the
            // month at index 6 is already past the end, so AnzahlMonate becomes 6, and min keeps
            // it there for the rest.
            AnzahlMonate = std::min(AnzahlMonate, i);
            continue;
        }
        lbBudget[s]->setText(m.toString(QStringLiteral("MM. yyyy")));
        // A month is marked when the lock date reaches its first day: a lock on 15.03. colours
        // January to March red and leaves April alone.
        const bool gesperrt = sperre.isValid() && !(sperre < m);
        skFaerben(lbBudget[s], gesperrt ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
        if (gesperrt)
            lbBelegdatumssperre->show();
        Currency b = SachkontoBudget::Lesen(kontoID, m);
        if (kennzeichen == -1)
            b = -b;
        // After the sign change marked accounts still lose any minus: under marker -1, a stored
        // -100 and a stored 100 both appear as 100.
        b = markerRegel(b);
        edBudget[s]->SetAsCurrency(b);
        summe += b;
        const QDate vm = m.addYears(-1);
        // Kept as well as displayed: jahrGeaendert uses these balances as weights and
        // saldoVonVorjahr copies them into the budget.
        vorjahresSalden[s] = TSaldoMonat::MonatsSaldo(kontoID, vm.year(), vm.month()) * vz.ToDouble();
        edUmsatzV[s]->SetAsCurrency(vorjahresSalden[s]);
        SummeVorjahr += vorjahresSalden[s];
        const Currency saldo = TSaldoMonat::MonatsSaldo(kontoID, m.year(), m.month()) * vz.ToDouble();
        edUmsatz[s]->SetAsCurrency(saldo);
        summeSaldo += saldo;
        vorjahresBudgets[s] = SachkontoBudget::Lesen(kontoID, vm) * vz.ToDouble();
        edBudgetV[s]->SetAsCurrency(vorjahresBudgets[s]);
        summeBudgetV += vorjahresBudgets[s];
    }
    edUmsatzSumme->SetAsCurrency(summeSaldo);
    edBudgetVSumme->SetAsCurrency(summeBudgetV);
    edUmsatzVSumme->SetAsCurrency(SummeVorjahr);
    AntiRekursJahr = true;
    edJahresBudget->SetAsCurrency(summe);
    AntiRekursJahr = false;
    // Comes after the loop because it reads the month fields and AnzahlMonate.
    prozenteBerechnen();
    aufteilungZeigen(aufteilung);
    // Set at the very end, so an error while reading can't lead to half-loaded months being
    // stored. From here on Speichern writes, even if nothing was edited.
    mustSave = true;
    AntiRekursMonat = false;
    AntirekursAufteilung = false;
}

// Keeps each month's share of the year for the manual split, so that a new year amount retains the
// pattern. With two months of 300 and 100 the shares are 0.75 and 0.25. If the sum is zero there
// is no pattern, and the months of the year get equal shares.
void TfmBudgetD::prozenteBerechnen()
{
    Currency summe;
    for (int i = 0; i < AnzahlMonate; ++i)
        summe += edBudget[size_t(i)]->GetAsCurrency();
    for (int i = 0; i < 12; ++i)
        BudgetProzent[size_t(i)] = summe != Currency() ? edBudget[size_t(i)]->GetAsCurrency().ToDouble() / summe.ToDouble()
            : i < AnzahlMonate                        ? 1.0 / AnzahlMonate
                                                      : 0.0;
}

// Selects the radio button without starting a new split. The flag is put back to its former value
// and not just cleared, because laden calls this while it still needs the flag set. Values other
// than baVorjahr and baHaendisch show as an even split.
void TfmBudgetD::aufteilungZeigen(TBudgetaufteilung a)
{
    const bool vorher = AntirekursAufteilung;
    AntirekursAufteilung = true;
    aufteilung = a;
    (a == baVorjahr ? rbVorjahr : a == baHaendisch ? rbHaendisch : rbZwoelftel)->setChecked(true);
    AntirekursAufteilung = vorher;
    einfaerben();
}

// Carries a month change up to the year: total, shares, kind of split and colours. It works on all
// months, so callers that have changed several of them call it once with index 0; the index
// matters just for the sign correction.
void TfmBudgetD::monatGeaendert(int i)
{
    if (AntiRekursMonat || AnzahlMonate == 0)
        return;
    TMkNumericEdit* e = edBudget[size_t(i)];
    // The minus is removed once the field has lost the focus, so the text isn't rewritten while
    // the user is typing.
    if (kennzeichen != 0 && e->GetAsCurrency() < Currency() && !e->hasFocus()) {
        AntiRekursMonat = true;
        e->SetAsCurrency(markerRegel(e->GetAsCurrency()));
        AntiRekursMonat = false;
    }
    Currency summe;
    // Uses the amounts without sign for marked accounts, so the total is right even during typing:
    // -50 in a month already counts as 50.
    for (int m = 0; m < AnzahlMonate; ++m)
        summe += markerRegel(edBudget[size_t(m)]->GetAsCurrency());
    AntiRekursJahr = true;
    edJahresBudget->SetAsCurrency(summe);
    AntiRekursJahr = false;
    prozenteBerechnen();
    // Even when every month equals the first, the last within half a percent of it or two cents
    // (the rounding rest of an even spread).
    const Currency erster = edBudget[0]->GetAsCurrency();
    bool gleich = true;
    // Stops before the last month, which carries the rounding rest and is compared separately with
    // a tolerance.
    for (int m = 1; m + 1 < AnzahlMonate && gleich; ++m)
        gleich = edBudget[size_t(m)]->GetAsCurrency() == erster;
    if (gleich && AnzahlMonate > 1) {
        const Currency letzter = edBudget[size_t(AnzahlMonate - 1)]->GetAsCurrency();
        const double d = std::abs((letzter - erster).ToDouble());
        // For 1000 over twelve months the first is 83.33 and the last 83.37. The difference of
        // 0.04 is below half a percent of 83.33, about 0.42, so the split counts as even. If the
        // first month is zero, the last must be exactly zero too.
        gleich = letzter == erster || (erster != Currency() && (d < std::abs(erster.ToDouble()) * 0.005 || d < 0.02));
    }
    aufteilungZeigen(gleich ? baZwoelftel : baHaendisch);
    einfaerben();
}

// The opposite direction: spreads the year amount over the months by the selected split. All
// months but the last get a calculated amount and the last gets what is left, so the months add up
// to the year exactly.
void TfmBudgetD::jahrGeaendert()
{
    if (AntiRekursJahr || AnzahlMonate == 0)
        return;
    Currency jahr = edJahresBudget->GetAsCurrency();
    if (kennzeichen != 0 && jahr < Currency() && !edJahresBudget->hasFocus()) {
        AntiRekursJahr = true;
        edJahresBudget->SetAsCurrency(markerRegel(jahr));
        AntiRekursJahr = false;
    }
    jahr = markerRegel(jahr);
    const Currency anteil = KoreBetrag::Anteil(jahr, Currency(1), Currency(int64_t(AnzahlMonate)));
    AntiRekursMonat = true;
    Currency rest = jahr;
    for (int i = 0; i + 1 < AnzahlMonate; ++i) {
        const size_t s = size_t(i);
        Currency m = anteil;
        // Without any turnover in the previous year there are no weights and the sum would be a
        // zero divisor, so the even share set above stays.
        if (rbVorjahr->isChecked() && SummeVorjahr != Currency())
            m = KoreBetrag::Anteil(jahr, vorjahresSalden[s], SummeVorjahr);
        else if (rbHaendisch->isChecked())
            m = skAufCent(jahr.ToDouble() * BudgetProzent[s]);
        edBudget[s]->SetAsCurrency(m);
        rest -= m;
    }
    // With 1000 and twelve equal shares, eleven months get 83.33, together 916.63, and the last
    // one gets 83.37. AnzahlMonate is at least 1 here because of the check at the top.
    edBudget[size_t(AnzahlMonate - 1)]->SetAsCurrency(rest);
    AntiRekursMonat = false;
    einfaerben();
}

// Reacts to a click by the user and spreads the year amount again at once, overwriting the months.
// Changes made through aufteilungZeigen are filtered out by the flag.
void TfmBudgetD::aufteilungGeklickt()
{
    if (AntirekursAufteilung)
        return;
    aufteilung = rbVorjahr->isChecked() ? baVorjahr : rbHaendisch->isChecked() ? baHaendisch : baZwoelftel;
    // The manual split starts from equal shares, not from the amounts on screen. The shares change
    // as soon as a month is edited.
    if (rbHaendisch->isChecked())
        for (int i = 0; i < 12; ++i)
            BudgetProzent[size_t(i)] = i < AnzahlMonate ? 1.0 / AnzahlMonate : 0.0;
    jahrGeaendert();
    einfaerben();
}

// Colours the amounts by their meaning: for P&L accounts a positive amount is red and a negative
// one green, for balance sheet accounts the other way round. Zero is gray, or in the normal text
// colour with the manual split. Call it after changes to the amounts, the split or the marker,
// since nothing updates the colours by itself.
void TfmBudgetD::einfaerben()
{
    const QColor text = QApplication::palette().color(QPalette::Text);
    // P&L accounts count as expense-like; marker -1 reverses this.
    const bool aufwandArtig = kennzeichen == -1 ? !guv : guv;
    const bool haendisch = rbHaendisch->isChecked();
    for (int i = 0; i < 12; ++i) {
        const Currency v = edBudget[size_t(i)]->GetAsCurrency();
        const QColor c = v < Currency() ? (aufwandArtig ? QColor(Qt::darkGreen) : QColor(Qt::red))
            : v > Currency()            ? (aufwandArtig ? QColor(Qt::red) : QColor(Qt::darkGreen))
            : haendisch                 ? text
                                        : QColor(Qt::gray);
        skFaerben(edBudget[size_t(i)], c);
    }
    skFaerben(edJahresBudget, haendisch ? QColor(Qt::gray) : text);
    const Currency jahr = edJahresBudget->GetAsCurrency();
    QString label = QStringLiteral("&Jahresbudget:");
    QColor farbe = Qt::black;
    const QColor gruen = Qt::darkGreen, rot = Qt::red;
    // With a marker the label depends on the marker and guv, whatever the amount is. Without one
    // the sign decides, and a zero keeps the neutral text in black.
    if (kennzeichen == -1) {
        label = guv ? QStringLiteral("&Jahresbudget (Einnahme):") : QStringLiteral("&Jahresbudget (Ausgabe):");
        farbe = guv ? gruen : rot;
    } else if (kennzeichen == 1) {
        label = guv ? QStringLiteral("&Jahresbudget (Ausgabe):") : QStringLiteral("&Jahresbudget (Einnahme):");
        farbe = guv ? rot : gruen;
    } else if (jahr < Currency()) {
        label = guv ? QStringLiteral("&Jahresbudget: (Ertrag)") : QStringLiteral("&Jahresbudget (Passiva):");
        farbe = guv ? gruen : rot;
    } else if (jahr > Currency()) {
        label = guv ? QStringLiteral("&Jahresbudget: (Aufwand)") : QStringLiteral("&Jahresbudget (Aktiva):");
        farbe = guv ? rot : gruen;
    }
    lbJahresBudget->setText(label);
    skFaerben(lbJahresBudget, farbe);
}

// Rounds each month to a multiple of the amount entered; zero or a negative amount does nothing.
// The year becomes the sum of the rounded months, so it can differ from the figure entered before.
void TfmBudgetD::runden()
{
    const Currency r = edRunden->GetAsCurrency();
    if (!(r > Currency()))
        return;
    AntiRekursMonat = true;
    for (int i = 0; i < AnzahlMonate; ++i)
        edBudget[size_t(i)]->SetAsCurrency(SachkontoBudget::AufVielfaches(edBudget[size_t(i)]->GetAsCurrency(), r));
    AntiRekursMonat = false;
    // One call after the loop updates total, shares and split; with the flag still set it would
    // return at once.
    monatGeaendert(0);
}

// Adds up the year itself instead of calling monatGeaendert, because that would replace the
// previous-year split with even or manual.
void TfmBudgetD::saldoVonVorjahr()
{
    aufteilungZeigen(baVorjahr);
    AntiRekursMonat = true;
    for (int i = 0; i < AnzahlMonate; ++i)
        edBudget[size_t(i)]->SetAsCurrency(vorjahresSalden[size_t(i)]);
    AntiRekursMonat = false;
    Currency summe;
    for (int i = 0; i < AnzahlMonate; ++i)
        summe += edBudget[size_t(i)]->GetAsCurrency();
    AntiRekursJahr = true;
    edJahresBudget->SetAsCurrency(summe);
    AntiRekursJahr = false;
    prozenteBerechnen();
    einfaerben();
}

// Copies last year's months and then settles the kind of split in steps: monatGeaendert picks one
// from the amounts, the former choice is put back, and last year's stored choice replaces it if a
// record for that year exists.
void TfmBudgetD::budgetVonVorjahr()
{
    AntiRekursMonat = true;
    for (int i = 0; i < AnzahlMonate; ++i)
        edBudget[size_t(i)]->SetAsCurrency(vorjahresBudgets[size_t(i)]);
    AntiRekursMonat = false;
    const TBudgetaufteilung vorher = aufteilung;
    monatGeaendert(0);
    aufteilungZeigen(vorher);
    if (jahr())
        if (std::unique_ptr<TBuchungsjahr> vj = skVorjahr(*jahr())) {
            TSaldoJahr j;
            j.GetPB()->SetStatusFilter({4, 9});
            j.SetKeyNach_Jahr(int32_t(vj->fID), kontoID, 0);
            j.GetPB()->Curr();
            if (j.GetPB()->status() == 0) {
                const TBudgetaufteilung a = j.fBudgetaufteilung_ID != 0 ? j.LBudgetaufteilung_Nr() : baZwoelftel;
                // Last year's amounts were weighted with the turnover of the year before that,
                // which doesn't match the weights held here, so they are shown as a manual split.
                aufteilungZeigen(a == baVorjahr ? baHaendisch : a);
            }
        }
}

// Stores the months shown and the kind of split for jahr(). It does nothing before loading is
// complete, without a year or right after a successful save.
void TfmBudgetD::Speichern()
{
    if (!mustSave || !jahr())
        return;
    const TBuchungsjahr& bj = *jahr();
    // The year record and the months together: a failure leaves the stored budget as it was.
    RunInTransaction([&] {
        SachkontoBudget::AufteilungSetzen(kontoID, bj, aufteilung);
        for (int i = 0; i < AnzahlMonate; ++i) {
            Currency b = markerRegel(edBudget[size_t(i)]->GetAsCurrency());
            // Reverses the conversion made in laden: 100 on screen is stored as -100 for marker
            // -1.
            if (kennzeichen == -1)
                b = -b;
            SachkontoBudget::Schreiben(kontoID, monate[size_t(i)], b);
        }
    });
    // Cleared after the transaction, so a failed save can be repeated.
    mustSave = false;
    if (FListe) {
        FListe->CacheEntfernen(edKtonr->text().trimmed());
        FListe->RefreshData();
    }
}

// ================================================================ increase

TfmBudgetErhoehung::TfmBudgetErhoehung(QWidget* owner, bool guv) : TFormBase(owner), FSachkontoart(guv ? 1 : 0)
{
    setObjectName(QStringLiteral("fmBudgetErhoehung"));
    SetCaption(guv ? QStringLiteral("Budgeterhöhung") : QStringLiteral("Budgeterhöhung - Bestandskonten"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QGridLayout;
    v->addLayout(f);
    edProzent = new TMkNumericEdit(this);
    edProzent->setObjectName(QStringLiteral("edProzent"));
    edProzent->SetDecimalLen(2);
    auto* lbProzent = new QLabel(QStringLiteral("&Prozentsatz:"), this);
    lbProzent->setBuddy(edProzent);
    f->addWidget(lbProzent, 0, 0);
    f->addWidget(edProzent, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("%"), this), 0, 2);
    // Both radio buttons have the dialog as their parent, so Qt lets just one of them be selected;
    // nbOkClick therefore needs to read only one.
    rbProMonat = new QRadioButton(QStringLiteral("Monatsbetrag erhöhen"), this);
    rbProMonat->setObjectName(QStringLiteral("rbProMonat"));
    rbProJahr = new QRadioButton(QStringLiteral("Jahresbetrag erhöhen und auf die Monate gleichmäßig aufteilen"), this);
    rbProJahr->setObjectName(QStringLiteral("rbProJahr"));
    rbProMonat->setChecked(true);
    f->addWidget(rbProMonat, 1, 0, 1, 4);
    f->addWidget(rbProJahr, 2, 0, 1, 4);
    f->addWidget(new QLabel(QStringLiteral("Sachkonto:"), this), 3, 0);
    // Builds one line of the account range. Despite its name, spalte shifts the row: 0 goes to row
    // 4 and 1 to row 5. The label for the description is returned through bez.
    auto bereich = [&](const char* name, const QString& label, int spalte, QLabel*& bez) {
        // A look-up over the G/L accounts by number.
        TMkSpeedEdit* e = CostTools::codeEdit(
            this, name, 12, TSachkonto::StaticClass(), [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseSachkonto::MakeKeyKontonummer(k, key, t); },
            [](TRecord* r) { return static_cast<TBaseSachkonto*>(r)->LKtonr().trimmed(); }, [] { return TFormClass::Of<TfmSachkontoB>(); });
        auto* l = new QLabel(label, this);
        l->setBuddy(e);
        bez = new QLabel(this);
        f->addWidget(l, 4 + spalte, 0);
        f->addWidget(e, 4 + spalte, 1);
        f->addWidget(bez, 4 + spalte, 2, 1, 2);
        return e;
    };
    edKtoVon = bereich("edKtoVon", QStringLiteral("von:"), 0, lbKtoVon);
    edKtoBis = bereich("edKtoBis", QStringLiteral("bis:"), 1, lbKtoBis);
    edRunden = new TMkNumericEdit(this);
    edRunden->setObjectName(QStringLiteral("edRunden"));
    edRunden->SetDecimalLen(2);
    auto* lbRunden = new QLabel(QStringLiteral("&Runden:"), this);
    lbRunden->setBuddy(edRunden);
    f->addWidget(lbRunden, 6, 0);
    f->addWidget(edRunden, 6, 1);
    cbMonateRunden = new QCheckBox(QStringLiteral("Monate einzeln runden"), this);
    cbMonateRunden->setObjectName(QStringLiteral("cbMonateRunden"));
    cbMonateRunden->setChecked(true);
    f->addWidget(cbMonateRunden, 7, 0, 1, 4);
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    h->addStretch();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    h->addWidget(nbOk);
    h->addWidget(nbCancel);
    // The description of a typed account number, or nothing when there is none.
    auto beschreiben = [](QLineEdit* e, QLabel* bez) {
        // Cleared first, so that each early exit leaves no description of an earlier number
        // behind.
        bez->clear();
        const QString nr = e->text().trimmed();
        if (nr.isEmpty())
            return;
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(nr);
        k.GetPB()->Curr();
        // The number has to match exactly and belong to a G/L account; otherwise the label stays
        // empty.
        if (k.GetPB()->status() == 0 && k.LKtonr().trimmed() == nr && k.LKontoart_Nr() == kaSachkonto) {
            TBaseSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyID(k.fSachkonto_ID);
            s.GetPB()->Curr();
            if (s.GetPB()->status() == 0)
                bez->setText(s.LBezeichnung().trimmed());
        }
    };
    // Both descriptions are renewed together, whichever end of the range caused the call.
    CostTools::BereichVerbinden(this, edKtoVon, edKtoBis, [this, beschreiben] {
        beschreiben(edKtoVon, lbKtoVon);
        beschreiben(edKtoBis, lbKtoBis);
    });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WindowShortcut);
    addAction(esc);
    connect(esc, &QAction::triggered, nbCancel, &QPushButton::click);
    edProzent->setFocus();
}

// Advises a backup first, then shows the dialog and returns its modal result. The amounts are
// changed in nbOkClick, while the dialog is still open.
int TfmBudgetErhoehung::Zeigen(bool guv)
{
    skInfo(QStringLiteral("Erstellen Sie bitte unbedingt eine Sicherung bevor Sie das Budget automatisch erhöhen!"));
    std::unique_ptr<TfmBudgetErhoehung> d(TFormBase::Construct(new TfmBudgetErhoehung(nullptr, guv)));
    return d->ShowModal();
}

void TfmBudgetErhoehung::nbOkClick()
{
    // Moves the focus off the last field so that its pending input is completed before the values
    // are read.
    nbOk->setFocus();
    SachkontoBudget::Erhoehung e;
    e.prozent = edProzent->GetAsCurrency();
    e.proJahr = rbProJahr->isChecked();
    e.kontoVon = edKtoVon->text().trimmed();
    e.kontoBis = edKtoBis->text().trimmed();
    e.runden = edRunden->GetAsCurrency();
    e.monateRunden = cbMonateRunden->isChecked();
    // FSachkontoart is turned back into the P&L flag the constructor received. If the increase
    // throws, the dialog isn't closed and the entries remain.
    CostTools::UnterWarten([&] { SachkontoBudget::Erhoehen(FSachkontoart == 1, e); });
    SetModalResult(mrOk);
}

// ================================================================ menu

namespace CostTools {

// Ties the two menu commands to the P&L list and the balance sheet list.
// SachkontoBudgetBefehleEntfernen removes them by the same names, so a renamed command has to be
// changed in both places.
void SachkontoBudgetBefehleInstallieren()
{
    StammListeBefehl<TfmBudgetB>("miBuchenBudgeterfassenGuV");
    StammListeBefehl<TfmBudgetBestandB>("miBuchenBudgeterfassenBilanz");
}

void SachkontoBudgetBefehleEntfernen()
{
    FMainFibuModulBefehle().remove(QStringLiteral("miBuchenBudgeterfassenGuV"));
    FMainFibuModulBefehle().remove(QStringLiteral("miBuchenBudgeterfassenBilanz"));
}

} // namespace CostTools
