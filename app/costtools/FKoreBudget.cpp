/*
 * Edits the monthly budget of one combination of profit centre, cost type and either cost centre
 * or cost object, or, in the posting mode IsKoreAdd, adds entered amounts to the stored budgets.
 * UpdateBetraege is the hub: it first writes the months on screen back to the combination they
 * were loaded for (FSave, FMonate, FSaveMenge) and then loads the current selection. A change of
 * selection, year or quantity mode therefore has to go through it. The year field and the month
 * fields feed each other through JahresbudgetVerteilen and monatGeaendert, and the counter
 * antirekurs keeps one from setting off the other. Stored amounts differ from displayed ones by
 * the factor vorzeichen.
 */
#include "app/costtools/FKoreBudget.h"
#include "app/costtools/KoreBetrag.h"
#include "app/costtools/KoreFelder.h"
#include "app/costtools/UmlageLauf.h"

#include "app/kore/KoreBuchung.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FensterAktion.h"
#include "base/utils/DivUtils.h"
#include "base/values/Validators.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Each mode has its own slot, so a budget window and a posting window can be open side by side.
// The reference lets Zeigen replace the pointer, and QPointer turns null when the window is
// destroyed.
QPointer<TfmKoreBudget>& offenesFenster(bool addieren)
{
    static QPointer<TfmKoreBudget> f, buchen;
    return addieren ? buchen : f;
}

// Looks up a record by its code and returns its ID, or 0 when the code is empty or not found. The
// code of the record read is compared again, ignoring case, so that a read ending on a different
// record counts as not found. The name is cleared first, so a failed look-up also empties the
// label that shows it.
template <class R>
int32_t idPerCode(const QString& c, QString& bezeichnung)
{
    bezeichnung.clear();
    if (c.trimmed().isEmpty())
        return 0;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(c.trimmed());
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0 || r.LCode().trimmed().compare(c.trimmed(), Qt::CaseInsensitive) != 0)
        return 0;
    bezeichnung = r.LBezeichnung().trimmed();
    return r.fID;
}

// Below 0 red, above 0 green, or red when the sign marks an expense.
void einfaerben(TMkNumericEdit* e, bool ueberNullRot)
{
    const Currency v = e->GetAsCurrency();
    QPalette p = e->palette();
    // Zero takes the application's text colour, which removes a red or green left from an earlier
    // value.
    p.setColor(QPalette::Text, v < Currency() ? QColor(Qt::red)
                   : v > Currency()           ? (ueberNullRot ? QColor(Qt::red) : QColor(Qt::darkGreen))
                                              : QApplication::palette().color(QPalette::Text));
    e->setPalette(p);
}

// The month fields are tab stops only while one of them has the focus, so Tab passes them by
// until the user enters one and then runs through the months.
class MonatsTabStopps : public QObject {
public:
    MonatsTabStopps(QObject* owner, const std::array<TMkNumericEdit*, 12>& felder) : QObject(owner), fFelder(felder)
    {
        setzen(false);
        for (TMkNumericEdit* e : fFelder)
            e->installEventFilter(this);
    }
    // Tab looks for the next field while the current month still has the focus, so the months are
    // tab stops at that moment. The FocusOut that follows switches them off and the FocusIn of the
    // next month switches them on again. The event is passed on, so the fields still handle it
    // themselves.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            setzen(e->type() == QEvent::FocusIn);
        return QObject::eventFilter(o, e);
    }

private:
    // ClickFocus keeps the months reachable with the mouse even while Tab skips them.
    void setzen(bool an)
    {
        for (TMkNumericEdit* e : fFelder)
            e->setFocusPolicy(an ? Qt::StrongFocus : Qt::ClickFocus);
    }
    const std::array<TMkNumericEdit*, 12> fFelder;
};

} // namespace

TMkNumericEdit* BudgetZahlFeld(QWidget* form, const QString& name, bool nurLesen)
{
    auto* e = new TMkNumericEdit(form);
    e->setObjectName(name);
    e->SetDecimalLen(2);
    if (nurLesen) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

// Builds one grid row per month and fills the five arrays with its widgets. Index 0 becomes row 1
// with the object names lbBudget1, edBudget1 and so on; index 11 becomes row 12. The constructor
// puts the year's budget in row 13 of the same grid, so a further row here would collide with it.
QGridLayout* BudgetMonateAnlegen(QWidget* form, std::array<QLabel*, 12>& lb, std::array<TMkNumericEdit*, 12>& budget,
                                 std::array<TMkNumericEdit*, 12>& umsatz, std::array<TMkNumericEdit*, 12>& budgetV,
                                 std::array<TMkNumericEdit*, 12>& umsatzV)
{
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Budget:"), form), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Saldo:"), form), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Budget Vorjahr:"), form), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Umsatz Vorjahr:"), form), 0, 4);
    for (size_t i = 0; i < 12; ++i) {
        const QString n = QString::number(i + 1);
        lb[i] = new QLabel(form);
        lb[i]->setObjectName(QStringLiteral("lbBudget") + n);
        budget[i] = BudgetZahlFeld(form, QStringLiteral("edBudget") + n, false);
        umsatz[i] = BudgetZahlFeld(form, QStringLiteral("edUmsatz") + n, true);
        budgetV[i] = BudgetZahlFeld(form, QStringLiteral("edBudgetV") + n, true);
        umsatzV[i] = BudgetZahlFeld(form, QStringLiteral("edUmsatzV") + n, true);
        const int zeile = int(i) + 1;
        g->addWidget(lb[i], zeile, 0);
        g->addWidget(budget[i], zeile, 1);
        g->addWidget(umsatz[i], zeile, 2);
        g->addWidget(budgetV[i], zeile, 3);
        g->addWidget(umsatzV[i], zeile, 4);
    }
    return g;
}

TfmKoreBudget::TfmKoreBudget(QWidget* owner, bool addieren) : TFormBase(owner), IsKoreAdd(addieren)
{
    setObjectName(addieren ? QStringLiteral("fmKoreBudgetAdd") : QStringLiteral("fmKoreBudget"));
    SetCaption(addieren ? QStringLiteral("Kore Budget buchen") : QStringLiteral("Kore Budget"));
    auto* v = new QVBoxLayout(this);
    auto* kopf = new QGridLayout;
    v->addLayout(kopf);
    int zeile = 0;
    // Adds one selection row and wraps the look-up handler the field already has. The init capture
    // copies that handler before the assignment replaces it, and it runs first, so
    // auswahlGeaendert sees the chosen code. This lambda captures locals by reference and is
    // usable only within the constructor; the handlers it connects hold this and e by value.
    auto auswahlFeld = [&](TMkSpeedEdit* e, const QString& label, QLabel*& bez) {
        // A record chosen in the look-up shows at once.
        e->onSelect = TNotifyEvent(e, e, [this, e, waehlen = e->onSelect](QObject* sender) {
            waehlen(sender);
            Application().Guard(this, [&] { auswahlGeaendert(e); });
        });
        auto* l = new QLabel(label, this);
        l->setBuddy(e);
        bez = new QLabel(this);
        kopf->addWidget(l, zeile, 0);
        kopf->addWidget(e, zeile, 1);
        kopf->addWidget(bez, zeile, 2);
        ++zeile;
        connect(e, &QLineEdit::editingFinished, this, [this, e] { Application().Guard(this, [&] { auswahlGeaendert(e); }); });
        return e;
    };
    using CostTools::codeEditFuer;
    edProfit = auswahlFeld(codeEditFuer<TBaseProfitcenter>(this, "edProfit", 32, &TFormClass::Of<TfmProfitcenterB>), QStringLiteral("Profitcenter:"),
                           lbProfitBez);
    edKst = auswahlFeld(codeEditFuer<TBaseKostenstelle>(this, "edKst", 32, &TFormClass::Of<TfmKostenstelleB>), QStringLiteral("Kosten&stelle:"), lbKstBez);
    edKtr = auswahlFeld(codeEditFuer<TBaseKostentraeger>(this, "edKtr", 32, &TFormClass::Of<TfmKostentraegerB>), QStringLiteral("Kosten&träger:"),
                        lbKtrBez);
    edKoart = auswahlFeld(codeEditFuer<TBaseKostenart>(this, "edKoart", 32, &TFormClass::Of<TfmKostenartB>), QStringLiteral("Kosten&art"), lbKoartBez);
    // The window keeps to the storage of the year it opened in: the list offers only such years.
    FBudgetNeu = AktBuchungsJahr && AktBuchungsJahr->fKoreBudgetNeu;
    edBuchungsjahr = CostTools::BuchungsjahrFeld(
        this, "edBuchungsjahr", [this] { return jahr(); }, [this](const TBaseBuchungsjahr& bj) { return bool(bj.fKoreBudgetNeu) == FBudgetNeu; },
        [this](std::unique_ptr<TBuchungsjahr> bj) { JahrWaehlen(std::move(bj)); });
    auto* lbBuchungsjahr = new QLabel(QStringLiteral("&Buchungsjahr:"), this);
    lbBuchungsjahr->setBuddy(edBuchungsjahr);
    kopf->addWidget(lbBuchungsjahr, zeile, 0);
    kopf->addWidget(edBuchungsjahr, zeile, 1, 1, 2);
    ++zeile;
    cbMenge = new QCheckBox(QStringLiteral("Menge"), this);
    cbMenge->setObjectName(QStringLiteral("cbMenge"));
    kopf->addWidget(cbMenge, zeile, 1);
    edWaehrung = new TMkEdit(this);
    edWaehrung->setObjectName(QStringLiteral("edWaehrung"));
    edWaehrung->setReadOnly(true);
    edWaehrung->setFocusPolicy(Qt::NoFocus);
    kopf->addWidget(edWaehrung, zeile, 2);
    ++zeile;
    lbKeineMenge = new QLabel(QStringLiteral("Keine Mengeneinheit bei Kostenart!"), this);
    lbKeineMenge->setObjectName(QStringLiteral("lbKeineMenge"));
    lbKeineMenge->setStyleSheet(QStringLiteral("color: red;"));
    lbKeineMenge->hide();
    kopf->addWidget(lbKeineMenge, zeile, 1, 1, 2);
    // The months on screen are saved in the mode they were entered in, then the other is shown.
    connect(cbMenge, &QCheckBox::clicked, this, [this] { Application().Guard(this, [&] { UpdateBetraege(); }); });

    QGridLayout* g = BudgetMonateAnlegen(this, lbBudget, edBudget, edUmsatz, edBudgetV, edUmsatzV);
    v->addLayout(g);
    auto zahl = [this](const QString& name, bool lesen) { return BudgetZahlFeld(this, name, lesen); };
    // QLineEdit emits textEdited for input by the user but not for setText, so loading or
    // distributing amounts does not count as editing a month.
    for (TMkNumericEdit* e : edBudget)
        connect(e, &QLineEdit::textEdited, this, [this] { monatGeaendert(); });
    // The filter copies the array of pointers, so the month fields must exist before it is
    // created. The window owns it as its parent.
    new MonatsTabStopps(this, edBudget);
    edJahresBudget = zahl(QStringLiteral("edJahresBudget"), false);
    lbJahresBudget = new QLabel(QStringLiteral("&Jahresbudget:"), this);
    lbJahresBudget->setBuddy(edJahresBudget);
    g->addWidget(lbJahresBudget, 13, 0);
    g->addWidget(edJahresBudget, 13, 1);
    connect(edJahresBudget, &QLineEdit::editingFinished, this, [this] { Application().Guard(this, [&] { JahresbudgetVerteilen(); }); });

    auto* arten = new QHBoxLayout;
    v->addLayout(arten);
    arten->addWidget(new QLabel(QStringLiteral("Aufteilung:"), this));
    auto* gruppe = new QButtonGroup(this);
    // The button's id is the distribution kind itself, which lets the idClicked handler below
    // compare it with bakHaendisch directly.
    auto radio = [&](const char* name, const QString& text, int id) {
        auto* r = new QRadioButton(text, this);
        r->setObjectName(QString::fromLatin1(name));
        gruppe->addButton(r, id);
        arten->addWidget(r);
        return r;
    };
    rbAufteilungIndividuell = radio("rbAufteilungIndividuell", QStringLiteral("Individuell"), bakHaendisch);
    rbAufteilungGleichmaessig = radio("rbAufteilungGleichmaessig", QStringLiteral("Gleichmäßig"), bakZwoelftel);
    rbAufteilungSaldo = radio("rbAufteilungSaldo", QStringLiteral("laut Saldo"), bakSaldo);
    rbAufteilungBudgerVorjahr = radio("rbAufteilungBudgerVorjahr", QStringLiteral("Budget Vorjahr"), bakVorjahrBudget);
    rbAufteilungUmsatzVorjahr = radio("rbAufteilungUmsatzVorjahr", QStringLiteral("Umsatz Vorjahr"), bakVorjahrSaldo);
    rbAufteilungGleichmaessig->setChecked(true);
    // idClicked follows a click and not setChecked, so artSetzen can select a button without
    // redistributing the year. Choosing "Individuell" changes no amounts, because the months then
    // stand as they are.
    connect(gruppe, &QButtonGroup::idClicked, this, [this](int id) {
        if (antirekurs == 0 && id != bakHaendisch)
            Application().Guard(this, [&] { JahresbudgetVerteilen(); });
    });

    // The prior year's values as the months' budget.
    auto* uebernehmen = new QHBoxLayout;
    v->addLayout(uebernehmen);
    uebernehmen->addStretch();
    nbBudgetVonVorjahr = new QPushButton(QStringLiteral("über&nehmen"), this);
    nbBudgetVonVorjahr->setObjectName(QStringLiteral("nbBudgetVonVorjahr"));
    nbSaldoVonVorjahr = new QPushButton(QStringLiteral("&übernehmen"), this);
    nbSaldoVonVorjahr->setObjectName(QStringLiteral("nbSaldoVonVorjahr"));
    uebernehmen->addWidget(nbBudgetVonVorjahr);
    uebernehmen->addWidget(nbSaldoVonVorjahr);
    ConnectGuarded(nbBudgetVonVorjahr, &QPushButton::clicked, [this] { vomVorjahr(edBudgetV, rbAufteilungBudgerVorjahr); });
    ConnectGuarded(nbSaldoVonVorjahr, &QPushButton::clicked, [this] { vomVorjahr(edUmsatzV, rbAufteilungUmsatzVorjahr); });

    lbBelegdatumssperre = new QLabel(QStringLiteral("ACHTUNG! Belegdatumssperre gesetzt!"), this);
    lbBelegdatumssperre->setObjectName(QStringLiteral("lbBelegdatumssperre"));
    lbBelegdatumssperre->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lbBelegdatumssperre->hide();
    v->addWidget(lbBelegdatumssperre);
    auto* knoepfe = new QHBoxLayout;
    v->addLayout(knoepfe);
    nbOk = new QPushButton(addieren ? QStringLiteral("Buchen") : QStringLiteral("OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbCancel = new QPushButton(addieren ? QStringLiteral("Schließen") : QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    // close() itself writes no amounts. Months shown before a change of selection have already
    // been saved by UpdateBetraege and stay saved.
    connect(nbCancel, &QPushButton::clicked, this, [this] { close(); });
    pmCommand = new QMenu(this);
    pmCommand->setObjectName(QStringLiteral("pmCommand"));
    // Both menu actions go through click(), which does nothing on a disabled button. F12 therefore
    // has no effect while the selection is incomplete.
    connect(FensterAktion(this, this, pmCommand, "miSpeichern", QStringLiteral("&Speichern"), QKeySequence(Qt::Key_F12)), &QAction::triggered, nbOk,
            &QPushButton::click);
    connect(FensterAktion(this, this, pmCommand, "miBeenden", QStringLiteral("&Beenden"), QKeySequence(Qt::Key_Escape)), &QAction::triggered,
            nbCancel, &QPushButton::click);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { pmCommand->popup(mapToGlobal(p)); });

    CostTools::BuchungsjahrZeigen(edBuchungsjahr, jahr());
    // setText does not emit editingFinished, so the name is set here as well, and the load below
    // picks up the code.
    if (firmenStamm && firmenStamm->fDefProfitcenter_ID != 0) {
        TBaseProfitcenter p;
        if (Kore::LiesID(p, firmenStamm->fDefProfitcenter_ID)) {
            edProfit->setText(p.LCode().trimmed());
            lbProfitBez->setText(p.LBezeichnung().trimmed());
        }
    }
    // Nothing has been loaded yet, so this call only reads.
    UpdateBetraege(true);
    edKst->setFocus();
}

TfmKoreBudget::~TfmKoreBudget() = default;

// Gives up the year chosen in this window; jahr() then falls back to the program's current year.
void TfmKoreBudget::FormClose(TCloseAction& action)
{
    TFormBase::FormClose(action);
    fBuchungsjahr.reset();
}

// The year chosen in this window takes precedence over the program's current one. The result is
// null when there is neither, which UpdateBetraege treats as an incomplete selection.
TBuchungsjahr* TfmKoreBudget::jahr() const { return fBuchungsjahr ? fBuchungsjahr.get() : AktBuchungsJahr; }

void TfmKoreBudget::JahrWaehlen(std::unique_ptr<TBuchungsjahr> bj)
{
    // What is on screen is written to the year shown so far.
    UpdateBetraege();
    // The order matters: AufteilungSetzen takes its year from jahr(), so saving has to come before
    // the switch. The load that follows skips saving, because the screen still holds the months of
    // the previous year.
    fBuchungsjahr = std::move(bj);
    CostTools::BuchungsjahrZeigen(edBuchungsjahr, jahr());
    UpdateBetraege(true);
}

TfmKoreBudget* TfmKoreBudget::Offen(bool addieren) { return offenesFenster(addieren).data(); }

// WA_DeleteOnClose deletes the window later through the event loop, so the pointer can still be
// set although the window is already closed. Such a window is replaced instead of shown again.
TfmKoreBudget* TfmKoreBudget::Zeigen(bool addieren)
{
    QPointer<TfmKoreBudget>& f = offenesFenster(addieren);
    // A closed window is on its way out; a new one shows the data as it is now.
    if (f && !f->isVisible()) {
        f->deleteLater();
        f = nullptr;
    }
    if (!f) {
        f = new TfmKoreBudget(nullptr, addieren);
        f->setAttribute(Qt::WA_DeleteOnClose);
    }
    f->show();
    f->raise();
    f->activateWindow();
    return f.data();
}

// Reads the cost object even when a cost centre is entered, which auswahl() does not do.
// budgetBuchen needs both for its posting and counter-posting.
int32_t TfmKoreBudget::kostentraeger() const
{
    QString b;
    return idPerCode<TBaseKostentraeger>(edKtr->text(), b);
}

KoreBudget::Kombination TfmKoreBudget::auswahl() const
{
    QString b;
    KoreBudget::Kombination k;
    k.profit = idPerCode<TBaseProfitcenter>(edProfit->text(), b);
    k.kst = idPerCode<TBaseKostenstelle>(edKst->text(), b);
    // A cost centre takes precedence. With cost centre ID 5 and a cost object ID 7 both entered,
    // the combination holds kst 5 and ktr 0.
    k.ktr = k.kst != 0 ? 0 : idPerCode<TBaseKostentraeger>(edKtr->text(), b);
    k.koart = idPerCode<TBaseKostenart>(edKoart->text(), b);
    return k;
}

// Refreshes the name beside the field and, outside the posting mode, clears the opposite field
// once a valid cost centre or cost object is entered. An unknown code leaves the opposite field
// alone.
void TfmKoreBudget::auswahlGeaendert(QLineEdit* feld)
{
    QString bez;
    if (feld == edProfit)
        idPerCode<TBaseProfitcenter>(feld->text(), bez), lbProfitBez->setText(bez);
    else if (feld == edKst) {
        if (idPerCode<TBaseKostenstelle>(feld->text(), bez) != 0 && !edKtr->text().isEmpty() && !IsKoreAdd) {
            // A budget belongs either to a cost centre or to a cost object.
            edKtr->clear();
            lbKtrBez->clear();
        }
        lbKstBez->setText(bez);
    } else if (feld == edKtr) {
        if (idPerCode<TBaseKostentraeger>(feld->text(), bez) != 0 && !edKst->text().isEmpty() && !IsKoreAdd) {
            edKst->clear();
            lbKstBez->clear();
        }
        lbKtrBez->setText(bez);
    } else if (feld == edKoart)
        idPerCode<TBaseKostenart>(feld->text(), bez), lbKoartBez->setText(bez);
    // Leaving a field without changing the loaded combination neither writes nor reads again.
    // Otherwise UpdateBetraege saves the old combination before it loads the new one.
    if (!(auswahl() == FSave) || !FGespeichert)
        UpdateBetraege();
}

TKoreBudgetaufteilung TfmKoreBudget::art() const
{
    if (rbAufteilungIndividuell->isChecked())
        return bakHaendisch;
    if (rbAufteilungSaldo->isChecked())
        return bakSaldo;
    if (rbAufteilungBudgerVorjahr->isChecked())
        return bakVorjahrBudget;
    if (rbAufteilungUmsatzVorjahr->isChecked())
        return bakVorjahrSaldo;
    // The equal distribution is the fallback when none of the other four buttons is checked.
    return bakZwoelftel;
}

// The kind serves as index, so the order of the buttons must match the values of
// TKoreBudgetaufteilung. A stored value outside 0 to 4 leaves the selection unchanged.
void TfmKoreBudget::artSetzen(TKoreBudgetaufteilung a)
{
    QRadioButton* r[] = {rbAufteilungIndividuell, rbAufteilungGleichmaessig, rbAufteilungSaldo, rbAufteilungBudgerVorjahr,
                         rbAufteilungUmsatzVorjahr};
    if (int(a) >= 0 && int(a) <= 4)
        r[int(a)]->setChecked(true);
}

// Works in two steps: save what is on screen, then load the current selection. Pass true when the
// screen must not be written, because it is already saved or out of date. The posting mode skips
// the save as well, since its months hold amounts still to be posted.
void TfmKoreBudget::UpdateBetraege(bool nichtSpeichern)
{
    // What is on screen belongs to the combination that was loaded, not to the one just chosen.
    if (!nichtSpeichern && FGespeichert && jahr() && !IsKoreAdd) {
        Kore::InTransaktion([&] {
            for (int i = 0; i < AnzahlMonate; ++i) {
                if (FGesperrt[size_t(i)])
                    continue;
                // FSaveMenge holds the mode the months were loaded in. The check box cannot be
                // asked here, because a click on it has already changed its state by the time this
                // runs.
                if (FSaveMenge) {
                    KoreBudget::MengeSchreiben(FSave, FMonate[size_t(i)], edBudget[size_t(i)]->GetAsCurrency() * vorzeichen.ToDouble());
                    continue;
                }
                // Only months whose stored value differs are written. With the sign -1 of a cost
                // centre, an entry of 100 is compared and stored as -100.
                const KoreBudget::Wert wert = gespeichert(edBudget[size_t(i)]->GetAsCurrency(), vorzeichen);
                if (!(KoreBudget::Lesen(FSave, FMonate[size_t(i)]) == wert))
                    KoreBudget::Schreiben(FSave, FMonate[size_t(i)], wert);
            }
            if (!FSaveMenge)
                KoreBudget::AufteilungSetzen(FSave, *jahr(), art());
        });
    }
    // While the counter is above 0, monatGeaendert and JahresbudgetVerteilen return at once. The
    // destructor lowers it even when a read throws; otherwise the fields would stop reacting for
    // as long as the window lives.
    ++antirekurs;
    struct Runter {
        int& n;
        ~Runter() { --n; }
    } runter {antirekurs};
    lbBelegdatumssperre->hide();
    const KoreBudget::Kombination k = auswahl();
    const bool menge = cbMenge->isChecked();
    FSaveMenge = menge;
    // Quantities need the cost type's unit.
    TBaseKostenart art;
    TBaseMengeneinheit einheit;
    // Each condition guards the next: the cost type has to be read before its unit ID is known,
    // and the unit is read only when that ID is not 0.
    const bool mitEinheit = k.koart != 0 && Kore::LiesID(art, k.koart) && art.fMengeneinheit_ID != 0 && Kore::LiesID(einheit, art.fMengeneinheit_ID);
    lbKeineMenge->setVisible(menge && k.koart != 0 && !mitEinheit);
    edWaehrung->setText(menge ? (mitEinheit ? einheit.LKurzbezeichnung().trimmed() : QString()) : KoreBetrag::heimWaehrungName());
    // Without a complete selection nothing is loaded, AnzahlMonate becomes 0, and FGespeichert
    // stays false, so the next call saves nothing. Quantities also require a unit.
    const bool komplett = jahr() && k.profit != 0 && k.koart != 0 && (k.kst != 0 || k.ktr != 0) && (!menge || mitEinheit);
    FGespeichert = komplett;
    FSave = k;
    // FMonate and the displayed fields share their index, and the loops run up to AnzahlMonate
    // over arrays of twelve. The year may therefore have at most twelve months.
    FMonate = komplett ? KoreBudget::Monate(*jahr()) : std::vector<QDate> {};
    AnzahlMonate = int(FMonate.size());
    nbOk->setEnabled(komplett);
    // Cost centre amounts are stored with the opposite sign to the one shown, cost object amounts
    // with the same sign. A stored -100 of a cost centre appears as 100.
    vorzeichen = k.kst != 0 ? Currency(-1) : Currency(1);
    // Under the client option TVB a cost type marked "-" reverses the sign, "+" keeps it.
    tvbModus = tvbMinus = false;
    if (MandantDivEinstellung && MandantDivEinstellung->LTVB() && k.koart != 0) {
        // The mark is the fourth character of the code. With "400-" the -1 of a cost centre turns
        // into 1 and a stored 100 is shown as 100; with "400+" the factor stays -1. Codes shorter
        // than four characters have no mark.
        const QString code = CodeZuID<TBaseKostenart>(k.koart);
        if (code.size() >= 4 && (code.at(3) == u'-' || code.at(3) == u'+')) {
            tvbModus = true;
            tvbMinus = code.at(3) == u'-';
            if (tvbMinus)
                vorzeichen = -vorzeichen;
        }
    }
    for (int i = 0; i < 12; ++i) {
        const size_t n = size_t(i);
        const bool da = i < AnzahlMonate;
        FGesperrt[n] = da && Umlage::MonatGesperrt(TDateTime::FromDate(FMonate[n]));
        // In a short year the surplus rows disappear. While the selection is incomplete, all
        // twelve rows stay visible but empty and disabled.
        lbBudget[n]->setVisible(da || !komplett);
        edBudget[n]->setVisible(da || !komplett);
        edBudget[n]->setEnabled(da && !FGesperrt[n]);
        lbBudget[n]->setStyleSheet(FGesperrt[n] ? QStringLiteral("color: red;") : QString());
        if (FGesperrt[n])
            lbBelegdatumssperre->show();
        // Clearing the surplus months also keeps amounts of the previous selection from remaining
        // in them.
        if (!da) {
            for (TMkNumericEdit* e : {edBudget[n], edUmsatz[n], edBudgetV[n], edUmsatzV[n]})
                e->SetAsCurrency(Currency());
            continue;
        }
        const QDate m = FMonate[n];
        lbBudget[n]->setText(m.toString(i == 0 ? QStringLiteral("&M. yyyy") : QStringLiteral("M. yyyy")));
        const double s = vorzeichen.ToDouble();
        // In the posting mode the months hold the amounts to post.
        auto budget = [&](QDate d) { return menge ? KoreBudget::MengeLesen(k, d) : KoreBudget::Lesen(k, d).eins; };
        auto ist = [&](QDate d) { return menge ? KoreBudget::MengeIst(k, d) : KoreBudget::Ist(k, d); };
        // In the posting mode the entered amounts survive a change of selection; only the
        // comparison columns are reloaded.
        if (!IsKoreAdd)
            edBudget[n]->SetAsCurrency(budget(m) * s);
        edUmsatz[n]->SetAsCurrency(ist(m) * s);
        edBudgetV[n]->SetAsCurrency(budget(m.addYears(-1)) * s);
        edUmsatzV[n]->SetAsCurrency(ist(m.addYears(-1)) * s);
    }
    // Quantities keep no distribution kind.
    if (komplett && !IsKoreAdd)
        artSetzen(menge ? bakHaendisch : KoreBudget::Aufteilung(k, *jahr()));
    // The year's budget is not read from storage but summed from the months on screen, so it
    // covers locked months too.
    Currency summe;
    for (int i = 0; i < AnzahlMonate; ++i)
        summe += edBudget[size_t(i)]->GetAsCurrency();
    edJahresBudget->SetAsCurrency(summe);
    edJahresBudget->setEnabled(komplett);
    nbBudgetVonVorjahr->setEnabled(komplett && !IsKoreAdd);
    nbSaldoVonVorjahr->setEnabled(komplett && !IsKoreAdd);
    einfaerben();
}

// Colours the months and the year and names the year by its sign. Without TVB a positive year is
// "Ertrag" and a negative one "Aufwand"; under TVB a positive year is "Ausgabe" or "Einnahme"
// according to the mark of the cost type.
void TfmKoreBudget::einfaerben()
{
    const bool rot = tvbModus && tvbMinus;
    for (auto* e : edBudget)
        ::einfaerben(e, rot);
    ::einfaerben(edJahresBudget, rot);
    const Currency jahr = edJahresBudget->GetAsCurrency();
    lbJahresBudget->setText(jahr == Currency()   ? QStringLiteral("&Jahresbudget:")
                            : jahr < Currency()  ? QStringLiteral("&Jahresbudget (Aufwand):")
                            : !tvbModus          ? QStringLiteral("&Jahresbudget (Ertrag):")
                            : tvbMinus           ? QStringLiteral("&Jahresbudget (Ausgabe):")
                                                 : QStringLiteral("&Jahresbudget (Einnahme):"));
}

// Turns a displayed amount into the stored pair. The second value is rounded to two places before
// the sign is applied, so the posting and its counter-posting in budgetBuchen have the same size
// in both values.
KoreBudget::Wert TfmKoreBudget::gespeichert(Currency eingabe, Currency zeichen) const
{
    const double s = zeichen.ToDouble();
    return {eingabe * s, RoundExtC(KoreBetrag::Alternativ(eingabe), 2) * s};
}

// Copies a prior-year column into the open months; locked months keep their amount. Under
// "Gleichmäßig" only the resulting total counts: twelve open months adding up to 1200 are then
// given equal shares of 1200. With any other kind the copied months stand and the matching button
// is selected.
void TfmKoreBudget::vomVorjahr(const std::array<TMkNumericEdit*, 12>& quelle, QRadioButton* artKnopf)
{
    if (AnzahlMonate == 0)
        return;
    ++antirekurs;
    for (int i = 0; i < AnzahlMonate; ++i)
        if (!FGesperrt[size_t(i)])
            edBudget[size_t(i)]->SetAsCurrency(quelle[size_t(i)]->GetAsCurrency());
    if (!rbAufteilungGleichmaessig->isChecked())
        artKnopf->setChecked(true);
    Currency summe;
    for (int i = 0; i < AnzahlMonate; ++i)
        summe += edBudget[size_t(i)]->GetAsCurrency();
    edJahresBudget->SetAsCurrency(summe);
    // The counter has to be lowered first, because JahresbudgetVerteilen returns at once while it
    // is above 0.
    --antirekurs;
    if (rbAufteilungGleichmaessig->isChecked())
        JahresbudgetVerteilen();
    einfaerben();
}

// An edited month makes the year the sum of the months and the distribution individual. The year
// field is set under the counter so that the new total is not distributed back over the months.
void TfmKoreBudget::monatGeaendert()
{
    if (antirekurs != 0)
        return;
    Currency summe;
    for (int i = 0; i < AnzahlMonate; ++i)
        summe += edBudget[size_t(i)]->GetAsCurrency();
    ++antirekurs;
    edJahresBudget->SetAsCurrency(summe);
    rbAufteilungIndividuell->setChecked(true);
    --antirekurs;
    einfaerben();
}

// Spreads the year over the open months by weights taken from the chosen kind. The column that
// supplies the weights is read before any month is written, which matters for "Individuell", where
// the months being replaced are themselves the weights.
void TfmKoreBudget::JahresbudgetVerteilen()
{
    if (antirekurs != 0 || AnzahlMonate == 0)
        return;
    std::vector<Currency> gewichte;
    const TKoreBudgetaufteilung a = art();
    for (int i = 0; i < AnzahlMonate; ++i) {
        const size_t n = size_t(i);
        switch (a) {
        case bakHaendisch: gewichte.push_back(edBudget[n]->GetAsCurrency()); break;
        case bakSaldo: gewichte.push_back(edUmsatz[n]->GetAsCurrency()); break;
        case bakVorjahrBudget: gewichte.push_back(edBudgetV[n]->GetAsCurrency()); break;
        case bakVorjahrSaldo: gewichte.push_back(edUmsatzV[n]->GetAsCurrency()); break;
        default: gewichte.push_back(Currency(1)); break;
        }
    }
    // Under TVB the sign comes from the cost type: a negative year is meant as its amount.
    if (tvbModus && edJahresBudget->GetAsCurrency() < Currency()) {
        ++antirekurs;
        edJahresBudget->SetAsCurrency(-edJahresBudget->GetAsCurrency());
        --antirekurs;
    }
    // Locked months keep what they hold; the open months take the rest of the year.
    Currency jahr = edJahresBudget->GetAsCurrency();
    // Example: a year of 1200 with three locked months of 40 each leaves 1080 for the nine open
    // ones. The weight of a locked month is set to 0 so that it takes no share of that rest.
    bool gewicht = false;
    for (int i = 0; i < AnzahlMonate; ++i) {
        if (FGesperrt[size_t(i)]) {
            jahr -= edBudget[size_t(i)]->GetAsCurrency();
            gewichte[size_t(i)] = Currency();
        }
        gewicht = gewicht || gewichte[size_t(i)] != Currency();
    }
    // When the chosen column holds nothing but zeros for the open months, for instance without a
    // prior year, they share equally instead.
    if (!gewicht)
        for (int i = 0; i < AnzahlMonate; ++i)
            gewichte[size_t(i)] = FGesperrt[size_t(i)] ? Currency() : Currency(1);
    const auto teile = KoreBudget::Verteilen(jahr, gewichte);
    ++antirekurs;
    for (int i = 0; i < AnzahlMonate; ++i)
        if (!FGesperrt[size_t(i)])
            edBudget[size_t(i)]->SetAsCurrency(teile[size_t(i)]);
    --antirekurs;
    einfaerben();
}

void TfmKoreBudget::nbOkClick()
{
    // Taking the focus away from the field being edited triggers its editingFinished, so a code or
    // year total just typed is processed first. This matters with F12, which does not move the
    // focus by itself.
    nbOk->setFocus();
    if (IsKoreAdd) {
        budgetBuchen();
        return;
    }
    // If saving throws, close() is not reached and the window stays open with the entries.
    UpdateBetraege();
    close();
}

// Adds the entered amounts to the stored months in one transaction, so the cost centre and the
// cost object are posted together or not at all. The cost centre is required; without a cost
// object there is no counter-posting. With the sign -1, an entry of 100 adds -100 to the cost
// centre and 100 to the cost object.
void TfmKoreBudget::budgetBuchen()
{
    const KoreBudget::Kombination k = auswahl();
    if (k.kst == 0) {
        edKst->setFocus();
        throw EValidationViolation(QStringLiteral("Kostenstelle darf nicht leer sein!"));
    }
    const int32_t ktr = kostentraeger();
    Kore::InTransaktion([&] {
        // The cost centre with its sign, the cost object with the opposite one.
        for (const auto& [ziel, zeichen] : {std::pair {k, vorzeichen}, std::pair {KoreBudget::Kombination {0, ktr, k.koart, k.profit}, -vorzeichen}}) {
            if (ziel.kst == 0 && ziel.ktr == 0)
                continue;
            // Empty and locked months are left out. The others are read and increased, not
            // overwritten, so posting 100 twice adds 200.
            for (int i = 0; i < AnzahlMonate; ++i) {
                const KoreBudget::Wert betrag = gespeichert(edBudget[size_t(i)]->GetAsCurrency(), zeichen);
                if (betrag.null() || FGesperrt[size_t(i)])
                    continue;
                if (FSaveMenge) {
                    KoreBudget::MengeSchreiben(ziel, FMonate[size_t(i)], KoreBudget::MengeLesen(ziel, FMonate[size_t(i)]) + betrag.eins);
                    continue;
                }
                const KoreBudget::Wert alt = KoreBudget::Lesen(ziel, FMonate[size_t(i)]);
                KoreBudget::Schreiben(ziel, FMonate[size_t(i)], {alt.eins + betrag.eins, alt.zwei + betrag.zwei});
            }
        }
    });
    // Reached only after the transaction succeeded, so a failed posting keeps the entries for
    // another attempt. The open budget window further down is reloaded without saving, because its
    // months date from before the posting and would overwrite it.
    ++antirekurs;
    for (auto* e : edBudget)
        e->SetAsCurrency(Currency());
    edJahresBudget->SetAsCurrency(Currency());
    --antirekurs;
    // The budget window showing the same cost centre shows the new months.
    if (TfmKoreBudget* plain = Offen(false); plain && plain->auswahl() == k)
        plain->UpdateBetraege(true);
    edKst->setFocus();
}
