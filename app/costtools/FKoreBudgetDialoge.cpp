/*
 * Builds the modal dialogs that change the cost budget of the open fiscal year as a whole, and
 * hooks them into the main window's command table. A dialog is made and run by its static Zeigen;
 * its OK handler gathers the controls into an option or filter structure, passes that to a
 * KoreBudget function and then closes with mrOk. The two batch dialogs share a base that builds
 * the code ranges and buttons, while the derived constructors fill FInhalt and connect OK
 * themselves. The dialogs hold no budget data of their own. The menu commands look at the open
 * year's fKoreBudgetNeu at the moment of the click, so a change of year needs no new installation.
 */
#include "app/costtools/FKoreBudgetDialoge.h"
#include "app/costtools/FKoreBudget.h"
#include "app/costtools/KoreBudget.h"
#include "app/costtools/KoreFelder.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FensterAktion.h"
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// A missing year gives an empty text, so InfoAktualisieren can pass on a prior year that was not
// found without testing it first.
QString vonBis(const TBaseBuchungsjahr* bj)
{
    if (!bj)
        return QString();
    return bj->LVon_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
        + bj->LBis_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
}

bool frage(const QString& text) { return UiServices().MessageDlg(text, mtConfirmation, mbYesNo, 0) == mrYes; }
void info(const QString& text) { UiServices().MessageDlg(text, mtInformation, mbOKOnly, 0); }

// A missing year counts as not having twelve months, so the copy dialog treats "no prior year" and
// "short year" alike.
bool zwoelfMonate(const TBaseBuchungsjahr* bj) { return bj && KoreBudget::Monate(*bj).size() == 12; }

// Hands back the widget in its own type, so that creating, naming and storing it fit into one
// expression. The name is read as Latin-1, which suits the plain ASCII names used here.
template <class W>
W* mitName(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Creates both buttons as children of the form and returns them through the reference parameters.
// The returned layout has no parent yet: the caller must add it to one of its layouts. Nothing is
// connected here, so each dialog has to attach its own handlers.
QHBoxLayout* knoepfe(QWidget* form, QPushButton*& ok, QPushButton*& abbrechen, const QString& okText)
{
    auto* h = new QHBoxLayout;
    ok = mitName(new QPushButton(okText, form), "nbOk");
    abbrechen = mitName(new QPushButton(QStringLiteral("Abbrechen"), form), "nbCancel");
    h->addStretch();
    h->addWidget(ok);
    h->addWidget(abbrechen);
    return h;
}

// The window's pop-up menu repeating its two buttons, OK on F12 and cancel on Esc.
QMenu* befehlsMenue(QWidget* form, QPushButton* ok, QPushButton* abbrechen, const QString& okText, const QString& abbrechenText)
{
    auto* m = new QMenu(form);
    m->setObjectName(QStringLiteral("pmCommand"));
    // The entries click the buttons instead of calling the handlers directly. Menu, keyboard and
    // mouse therefore run the same code, and a disabled button blocks its shortcut too, since
    // QPushButton::click does nothing then.
    QObject::connect(FensterAktion(form, form, m, "miOk", okText, QKeySequence(Qt::Key_F12)), &QAction::triggered, ok, &QPushButton::click);
    QObject::connect(FensterAktion(form, form, m, "miCancel", abbrechenText, QKeySequence(Qt::Key_Escape)), &QAction::triggered, abbrechen,
                     &QPushButton::click);
    form->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal reports the position in the form's own coordinates, while popup expects screen
    // coordinates. With the menu as context object the connection ends when the menu is destroyed.
    QObject::connect(form, &QWidget::customContextMenuRequested, m, [form, m](const QPoint& p) { m->popup(form->mapToGlobal(p)); });
    return m;
}

} // namespace

// ================================================================ copy

TfmKoreBudgetKopieren::TfmKoreBudgetKopieren(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmKoreBudgetKopieren"));
    SetCaption(QStringLiteral("Kore-Budget Kopieren"));
    auto* v = new QVBoxLayout(this);
    rbUseBudget = mitName(new QRadioButton(QStringLiteral("Vorjahresbudget übernehmen"), this), "rbUseBudget");
    rbUseSaldo = mitName(new QRadioButton(QStringLiteral("Vorjahressalden als Budget übernehmen"), this), "rbUseSaldo");
    // Both radio buttons have the dialog as parent, so Qt lets only one of them be checked.
    // InfoAktualisieren and nbOkClick can therefore each ask just one of the two.
    rbUseBudget->setChecked(true);
    cbJahrDiv12 = mitName(new QCheckBox(QStringLiteral("Jahreswert regelmäßig auf die Monate aufteilen"), this), "cbJahrDiv12");
    cbNurKst = mitName(new QCheckBox(QStringLiteral("Nur Kostenstellen"), this), "cbNurKst");
    cbNurKtr = mitName(new QCheckBox(QStringLiteral("Nur Kostenträger"), this), "cbNurKtr");
    cbAltAufNeu = mitName(new QCheckBox(QStringLiteral("Aktuelles Jahr auf Budget-Neu umstellen"), this), "cbAltAufNeu");
    edInfo = mitName(new QPlainTextEdit(this), "edInfo");
    edInfo->setReadOnly(true);
    for (QWidget* w : std::initializer_list<QWidget*> {rbUseBudget, rbUseSaldo, cbJahrDiv12, cbNurKst, cbNurKtr, cbAltAufNeu, edInfo})
        v->addWidget(w);
    v->addLayout(knoepfe(this, nbOk, nbCancel, QStringLiteral("&OK")));

    // The prior year is the one that contains the day before the open year begins: for a year
    // starting on 1 July it is the year in which 30 June lies. Without an open year there is no
    // prior year either.
    std::unique_ptr<TBuchungsjahr> vorjahr =
        AktBuchungsJahr ? TBuchungsjahr::CreateByDate(TDateTime::FromDate(AktBuchungsJahr->LVon_Datum().ToDate().addDays(-1))) : nullptr;
    // Only two years of twelve months can be copied month by month.
    if (!zwoelfMonate(AktBuchungsJahr) || !zwoelfMonate(vorjahr.get())) {
        // Checked first and then locked: isChecked works on a disabled box as well, so nbOkClick
        // still passes jahrDiv12 as true.
        cbJahrDiv12->setChecked(true);
        cbJahrDiv12->setEnabled(false);
    }
    // Once the open year keeps its budget in the new storage there is nothing left to switch, so
    // the box disappears. nbOkClick takes account of that.
    cbAltAufNeu->setVisible(!(AktBuchungsJahr && AktBuchungsJahr->fKoreBudgetNeu));
    InfoAktualisieren();
    connect(rbUseBudget, &QRadioButton::toggled, this, [this] { InfoAktualisieren(); });
    // With the switch on, the source is the open year itself and no longer the prior year, so the
    // titles of both choices and the information text have to change together.
    connect(cbAltAufNeu, &QCheckBox::toggled, this, [this](bool an) {
        rbUseBudget->setText(an ? QStringLiteral("Jahresbudget übernehmen") : QStringLiteral("Vorjahresbudget übernehmen"));
        rbUseSaldo->setText(an ? QStringLiteral("Jahressalden als Budget übernehmen") : QStringLiteral("Vorjahressalden als Budget übernehmen"));
        InfoAktualisieren();
    });
    // The two restrictions exclude each other, though both may be off. Unchecking the other box
    // fires its handler with false, which does nothing, so the two handlers do not call each other
    // in circles.
    connect(cbNurKst, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            cbNurKtr->setChecked(false);
    });
    connect(cbNurKtr, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            cbNurKst->setChecked(false);
    });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    connect(nbCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    pmCommand = befehlsMenue(this, nbOk, nbCancel, QStringLiteral("OK"), QStringLiteral("Abbrechen"));
}

// Rebuilds the whole text from the current state of the controls, so it may be called after any
// change, but not before the radio buttons, cbAltAufNeu and edInfo exist.
void TfmKoreBudgetKopieren::InfoAktualisieren()
{
    std::unique_ptr<TBuchungsjahr> vorjahr =
        AktBuchungsJahr ? TBuchungsjahr::CreateByDate(TDateTime::FromDate(AktBuchungsJahr->LVon_Datum().ToDate().addDays(-1))) : nullptr;
    // A plain pointer into either the global open year or the local prior year; vorjahr has to
    // stay alive until the text is put together.
    const TBaseBuchungsjahr* quelle = cbAltAufNeu->isChecked() ? static_cast<const TBaseBuchungsjahr*>(AktBuchungsJahr) : vorjahr.get();
    edInfo->setPlainText((rbUseBudget->isChecked() ? QStringLiteral("Es werden alle Budget-Werte aus dem") : QStringLiteral("Es werden alle Salden aus dem"))
                         + (cbAltAufNeu->isChecked() ? QStringLiteral(" Jahr ") : QStringLiteral(" Vorjahr ")) + vonBis(quelle)
                         + QStringLiteral("\r\nin das aktuelle Buchungsjahr ") + vonBis(AktBuchungsJahr) + QStringLiteral("\r\nkopiert!\r\n\r\n")
                         + QStringLiteral("Dabei gehen alle bereits eingegebenen Budgetwerte des aktuellen Buchungsjahres verloren!\r\n"));
}

void TfmKoreBudgetKopieren::Zeigen()
{
    // The unique_ptr destroys the dialog after ShowModal has returned, so nothing may keep a
    // pointer to its controls beyond that.
    std::unique_ptr<TfmKoreBudgetKopieren> d(TFormBase::CreateForm<TfmKoreBudgetKopieren>());
    d->ShowModal();
}

void TfmKoreBudgetKopieren::nbOkClick()
{
    nbOk->setFocus();
    if (!frage(QStringLiteral("Achtung! Alle Budgetwerte des aktuellen Buchungsjahres gehen verloren!\r\nWollen Sie wirklich fortfahren?")))
        return;
    KoreBudget::KopierOptionen o;
    o.saldo = rbUseSaldo->isChecked();
    o.jahrDiv12 = cbJahrDiv12->isChecked();
    o.nurKst = cbNurKst->isChecked();
    o.nurKtr = cbNurKtr->isChecked();
    // A box hidden by the constructor counts as off. isVisible is also false while the dialog
    // itself is not shown, so the switch can be taken only from a dialog on screen.
    o.altAufNeu = cbAltAufNeu->isVisible() && cbAltAufNeu->isChecked();
    // The copy runs before the result is set: if it throws, the next line is not reached and the
    // dialog keeps its settings.
    KoreBudget::Kopieren(o);
    SetModalResult(mrOk);
}

// ================================================================ batch changes

TfmKoreBudgetBatchBase::TfmKoreBudgetBatchBase(QWidget* owner) : TFormBase(owner)
{
    // Name and title of the base serve as defaults. The increase dialog replaces both, the
    // distribution dialog only the object name.
    setObjectName(QStringLiteral("fmKoreBudgetBatchBase"));
    SetCaption(QStringLiteral("Kore-Budget Batch"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    v->addLayout(g);
    cbKostenstellen = mitName(new QCheckBox(QStringLiteral("Kostenstellen"), this), "cbKostenstellen");
    cbKostentraeger = mitName(new QCheckBox(QStringLiteral("Kostenträger:"), this), "cbKostentraeger");
    // Both boxes start checked, which matches the range fields being enabled from the start, so
    // boxGeklickt does not need to run once here.
    cbKostenstellen->setChecked(true);
    cbKostentraeger->setChecked(true);
    // Each bound is a look-up by code.
    using CostTools::codeEditFuer;
    edKstVon = codeEditFuer<TBaseKostenstelle>(this, "edKstVon", 32, &TFormClass::Of<TfmKostenstelleB>);
    edKstBis = codeEditFuer<TBaseKostenstelle>(this, "edKstBis", 32, &TFormClass::Of<TfmKostenstelleB>);
    edKtrVon = codeEditFuer<TBaseKostentraeger>(this, "edKtrVon", 32, &TFormClass::Of<TfmKostentraegerB>);
    edKtrBis = codeEditFuer<TBaseKostentraeger>(this, "edKtrBis", 32, &TFormClass::Of<TfmKostentraegerB>);
    edPrfVon = codeEditFuer<TBaseProfitcenter>(this, "edPrfVon", 32, &TFormClass::Of<TfmProfitcenterB>);
    edPrfBis = codeEditFuer<TBaseProfitcenter>(this, "edPrfBis", 32, &TFormClass::Of<TfmProfitcenterB>);
    edKoartVon = codeEditFuer<TBaseKostenart>(this, "edKoartVon", 32, &TFormClass::Of<TfmKostenartB>);
    edKoartBis = codeEditFuer<TBaseKostenart>(this, "edKoartBis", 32, &TFormClass::Of<TfmKostenartB>);
    int zeile = 0;
    // Each field with the name of the record its code names beside it.
    auto bereich = [&](QWidget* titel, TMkSpeedEdit* von, TMkSpeedEdit* bis, std::function<QString(const QString&)> name) {
        // Each call fills the next grid row, because zeile is captured by reference and counted up
        // at the end: the four calls below take rows 0 to 3.
        g->addWidget(titel, zeile, 0);
        g->addWidget(new QLabel(QStringLiteral("von:"), this), zeile, 1);
        g->addWidget(von, zeile, 2);
        auto* vonName = new QLabel(this);
        g->addWidget(vonName, zeile, 3);
        g->addWidget(new QLabel(QStringLiteral("bis:"), this), zeile, 4);
        g->addWidget(bis, zeile, 5);
        auto* bisName = new QLabel(this);
        g->addWidget(bisName, zeile, 6);
        // Both bounds are registered with the same look-up function, so the four ranges give eight
        // entries. The entries hold plain pointers to children of this dialog and stay valid as
        // long as it exists.
        FNamen.push_back({von, vonName, name});
        FNamen.push_back({bis, bisName, name});
        // The callback rewrites all names, not just that of the changed field, so it does not need
        // to know which bound was edited.
        CostTools::BereichVerbinden(this, von, bis, [this] { NamenZeigen(); });
        ++zeile;
    };
    bereich(cbKostenstellen, edKstVon, edKstBis, [](const QString& c) { return CostTools::nameVon<TBaseKostenstelle>(c); });
    bereich(cbKostentraeger, edKtrVon, edKtrBis, [](const QString& c) { return CostTools::nameVon<TBaseKostentraeger>(c); });
    lbProfitcenter = mitName(new QLabel(QStringLiteral("Profitcenter:"), this), "lbProfitcenter");
    lbKostenart = mitName(new QLabel(QStringLiteral("Kostenart:"), this), "lbKostenart");
    bereich(lbProfitcenter, edPrfVon, edPrfBis, [](const QString& c) { return CostTools::nameVon<TBaseProfitcenter>(c); });
    bereich(lbKostenart, edKoartVon, edKoartBis, [](const QString& c) { return CostTools::nameVon<TBaseKostenart>(c); });
    // Stays empty here. It is placed before the buttons are added, so whatever a derived
    // constructor puts in later still appears above them.
    FInhalt = new QVBoxLayout;
    v->addLayout(FInhalt);
    v->addLayout(knoepfe(this, nbOk, nbCancel, QStringLiteral("&OK")));
    // Connected to clicked and not to toggled: setChecked inside boxGeklickt emits toggled but not
    // clicked, so the handler does not start itself again.
    connect(cbKostenstellen, &QCheckBox::clicked, this, [this] { boxGeklickt(cbKostenstellen, cbKostentraeger); });
    connect(cbKostentraeger, &QCheckBox::clicked, this, [this] { boxGeklickt(cbKostentraeger, cbKostenstellen); });
    // A QLabel has no clicked signal, so the mouse release is caught in eventFilter.
    lbProfitcenter->installEventFilter(this);
    lbKostenart->installEventFilter(this);
    // Only cancel is connected in the base. A further derived dialog has to connect nbOk to its
    // own handler, or OK and F12 do nothing.
    connect(nbCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    pmCommand = befehlsMenue(this, nbOk, nbCancel, QStringLiteral("&OK"), QStringLiteral("&Abbrechen"));
}

// Example: with both boxes checked, unchecking cost centres leaves cost objects on and disables
// the cost-centre range. Unchecking cost objects as well then checks cost centres again, so their
// range opens and the cost-object range closes.
void TfmKoreBudgetBatchBase::boxGeklickt(QCheckBox* geklickt, QCheckBox* anderer)
{
    // At least one of cost centres and cost objects stays chosen.
    if (!geklickt->isChecked() && !anderer->isChecked())
        anderer->setChecked(true);
    // Both ranges are set from the final state of the boxes, because the step above may have
    // changed the box that was not clicked.
    for (auto [box, von, bis] : {std::tuple {cbKostenstellen, edKstVon, edKstBis}, std::tuple {cbKostentraeger, edKtrVon, edKtrBis}}) {
        von->setEnabled(box->isChecked());
        bis->setEnabled(box->isChecked());
    }
}

bool TfmKoreBudgetBatchBase::eventFilter(QObject* o, QEvent* e)
{
    // The event type is tested before the cast, since only a mouse event may be read as
    // QMouseEvent. The event goes on to the base class either way, so the label still gets it.
    if ((o == lbProfitcenter || o == lbKostenart) && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        boxGeklickt(cbKostentraeger, cbKostenstellen);
    return TFormBase::eventFilter(o, e);
}

void TfmKoreBudgetBatchBase::NamenZeigen()
{
    for (const Name& n : FNamen)
        n.label->setText(n.name(n.feld->text().trimmed()));
}

// Compares pointers, so only the eight range fields are found. For any other field the result is
// nullptr, which the caller has to expect.
QLabel* TfmKoreBudgetBatchBase::NameBei(const QLineEdit* feld) const
{
    for (const Name& n : FNamen)
        if (n.feld == feld)
            return n.label;
    return nullptr;
}

// The codes are passed on even when their range is disabled. Whether cost centres or cost objects
// count at all is told by the two flags, so the receiver must look at those first.
KoreBudget::Filter TfmKoreBudgetBatchBase::Filter() const
{
    KoreBudget::Filter f;
    f.kostenstellen = cbKostenstellen->isChecked();
    f.kostentraeger = cbKostentraeger->isChecked();
    f.kstVon = edKstVon->text().trimmed();
    f.kstBis = edKstBis->text().trimmed();
    f.ktrVon = edKtrVon->text().trimmed();
    f.ktrBis = edKtrBis->text().trimmed();
    f.prfVon = edPrfVon->text().trimmed();
    f.prfBis = edPrfBis->text().trimmed();
    f.koartVon = edKoartVon->text().trimmed();
    f.koartBis = edKoartBis->text().trimmed();
    return f;
}

namespace {

// A mere reminder with a single button: it cannot stop the command, and both batch dialogs open
// right after it.
void sicherungErinnern()
{
    info(QStringLiteral("Erstellen Sie bitte unbedingt eine Sicherung bevor Sie das Budget automatisiert ändern!"));
}

} // namespace

// The base constructor has already built the ranges, the buttons and FInhalt, so only the
// percentage and the way of applying it are added here.
TfmKoreBudgetErhoehung::TfmKoreBudgetErhoehung(QWidget* owner) : TfmKoreBudgetBatchBase(owner)
{
    setObjectName(QStringLiteral("fmKoreBudgetErhoehung"));
    SetCaption(QStringLiteral("Kore-Budgeterhöhung"));
    auto* f = new QFormLayout;
    FInhalt->addLayout(f);
    edProzent = mitName(new TMkNumericEdit(this), "edProzent");
    edProzent->SetDecimalLen(2);
    auto* prozent = new QHBoxLayout;
    prozent->addWidget(edProzent);
    prozent->addWidget(new QLabel(QStringLiteral("%"), this));
    auto* lbProzent = new QLabel(QStringLiteral("&Prozentsatz:"), this);
    // As buddy of the label the percentage field gets the focus on the label's access key, Alt+P.
    lbProzent->setBuddy(edProzent);
    f->addRow(lbProzent, prozent);
    rbProMonat = mitName(new QRadioButton(QStringLiteral("Monatsbetrag erhöhen"), this), "rbProMonat");
    rbProJahr = mitName(new QRadioButton(QStringLiteral("Jahresbetrag erhöhen und auf die Monate gleichmäßig aufteilen"), this), "rbProJahr");
    rbProMonat->setChecked(true);
    FInhalt->addWidget(rbProMonat);
    FInhalt->addWidget(rbProJahr);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    edProzent->setFocus();
}

void TfmKoreBudgetErhoehung::Zeigen()
{
    sicherungErinnern();
    std::unique_ptr<TfmKoreBudgetErhoehung> d(TFormBase::CreateForm<TfmKoreBudgetErhoehung>());
    d->ShowModal();
}

void TfmKoreBudgetErhoehung::nbOkClick()
{
    // F12 clicks the button without moving the focus. Taking the focus here first makes the field
    // being edited finish its input before the percentage and the ranges are read.
    nbOk->setFocus();
    CostTools::UnterWarten([&] { KoreBudget::Erhoehen(edProzent->GetAsCurrency(), rbProJahr->isChecked(), Filter()); });
    SetModalResult(mrOk);
}

TfmKoreBudgetAufteilungsart::TfmKoreBudgetAufteilungsart(QWidget* owner) : TfmKoreBudgetBatchBase(owner)
{
    setObjectName(QStringLiteral("fmKoreBudgetAufteilungsart"));
    auto* arten = new QHBoxLayout;
    FInhalt->addLayout(arten);
    arten->addWidget(new QLabel(QStringLiteral("Aufteilung:"), this));
    // The position in both lists must equal the numeric value of the kind in
    // TKoreBudgetaufteilung, because nbOkClick turns the index straight into the enumeration. A
    // further kind needs an entry in both lists and a larger rbArt.
    const char* namen[] = {"rbAufteilungIndividuell", "rbAufteilungGleichmaessig", "rbAufteilungSaldo", "rbAufteilungBudgerVorjahr",
                           "rbAufteilungUmsatzVorjahr"};
    const QString texte[] = {QStringLiteral("Individuell"), QStringLiteral("Gleichmäßig"), QStringLiteral("laut Saldo"), QStringLiteral("Budget Vorjahr"),
                             QStringLiteral("Umsatz Vorjahr")};
    for (size_t i = 0; i < rbArt.size(); ++i) {
        rbArt[i] = mitName(new QRadioButton(texte[i], this), namen[i]);
        arten->addWidget(rbArt[i]);
    }
    rbArt[bakZwoelftel]->setChecked(true);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
}

void TfmKoreBudgetAufteilungsart::Zeigen()
{
    sicherungErinnern();
    std::unique_ptr<TfmKoreBudgetAufteilungsart> d(TFormBase::CreateForm<TfmKoreBudgetAufteilungsart>());
    d->ShowModal();
}

void TfmKoreBudgetAufteilungsart::nbOkClick()
{
    nbOk->setFocus();
    TKoreBudgetaufteilung art = bakZwoelftel;
    // One button is checked from the constructor on and Qt keeps exactly one checked, so the loop
    // finds the chosen index; index 1, for instance, becomes the kind with the value 1.
    for (size_t i = 0; i < rbArt.size(); ++i)
        if (rbArt[i]->isChecked())
            art = TKoreBudgetaufteilung(i);
    CostTools::UnterWarten([&] { KoreBudget::AufteilungsartAendern(art, Filter()); });
    SetModalResult(mrOk);
}

// ================================================================ menu

namespace CostTools {

void BudgetBefehleInstallieren()
{
    // One window serves both storages; each menu entry opens it for the years of its storage.
    FMainFibuModulBefehle().insert(QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgeterfassen"), [](TfmMainFibu*) {
        // Without an open year the condition is false and the window opens. Only a year kept as
        // budget bookings is turned away here.
        if (AktBuchungsJahr && AktBuchungsJahr->fKoreBudgetNeu) {
            info(QStringLiteral("Das aktuelle Buchungsjahr führt das Kore-Budget als Budgetbuchungen: bitte \"Budget Neu...\" verwenden."));
            return;
        }
        TfmKoreBudget::Zeigen();
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgetbuchen"), [](TfmMainFibu*) {
        if (AktBuchungsJahr && AktBuchungsJahr->fKoreBudgetNeu) {
            info(QStringLiteral("Das aktuelle Buchungsjahr führt das Kore-Budget als Budgetbuchungen: bitte \"Budget Neu...\" verwenden."));
            return;
        }
        // The argument selects the posting mode, in which the entered months are added to the
        // stored budget.
        TfmKoreBudget::Zeigen(true);
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgetNeu"), [](TfmMainFibu*) {
        // The reverse of the test in the two commands above, except that a missing open year is
        // refused here as well.
        if (!AktBuchungsJahr || !AktBuchungsJahr->fKoreBudgetNeu) {
            info(QStringLiteral("Das aktuelle Buchungsjahr führt das Kore-Budget in den Monatssalden: bitte \"Budget erfassen...\" verwenden."));
            return;
        }
        TfmKoreBudget::Zeigen();
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgetkopieren"), [](TfmMainFibu*) {
        std::unique_ptr<TBuchungsjahr> vorjahr =
            AktBuchungsJahr ? TBuchungsjahr::CreateByDate(TDateTime::FromDate(AktBuchungsJahr->LVon_Datum().ToDate().addDays(-1))) : nullptr;
        // This prior year serves only as a test that one exists; the dialog looks it up again for
        // itself. No open year and no prior year end in the same message.
        if (!vorjahr) {
            info(QStringLiteral("Kein Vorjahr vorhanden!"));
            return;
        }
        // A first question before the dialog opens. nbOkClick asks a second time before the budget
        // is replaced.
        if (!frage(QStringLiteral("Sind Sie im richtigen Buchungsjahr und haben Sie eine aktuelle Sicherung?")))
            return;
        TfmKoreBudgetKopieren::Zeigen();
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgetErhoehen"), [](TfmMainFibu*) {
        if (AktBuchungsJahr && AktBuchungsJahr->fKoreBudgetNeu) {
            info(QStringLiteral("Das aktuelle Buchungsjahr führt das Budget als Budgetbuchungen; die Budgeterhöhung ist hier nicht möglich."));
            return;
        }
        TfmKoreBudgetErhoehung::Zeigen();
    });
    FMainFibuModulBefehle().insert(QStringLiteral("acKoreBudgetAufteilungsartAendern"), [](TfmMainFibu*) { TfmKoreBudgetAufteilungsart::Zeigen(); });
    // The key is written with a capital V in "Verwalten", unlike the neighbouring keys. Installing
    // and removing must use exactly the same spelling.
    FMainFibuModulBefehle().insert(QStringLiteral("miKostenrechnungKoreBudgetVerwaltenBudgetneuAufteilen"), [](TfmMainFibu*) {
        if (!frage(QStringLiteral("Alle Budgets, die nach Saldo, Budget Vorjahr oder Umsatz Vorjahr aufgeteilt sind, neu aufteilen?")))
            return;
        const int n = KoreBudget::AlleBudgetNeuAufteilen();
        info(QStringLiteral("%1 Budgets neu aufgeteilt.").arg(n));
    });
}

void BudgetBefehleEntfernen()
{
    // Has to list each key inserted by BudgetBefehleInstallieren, currently seven; a command added
    // there needs its key here too.
    for (const char* b : {"miKostenrechnungKoreBudgetverwaltenBudgeterfassen", "miKostenrechnungKoreBudgetverwaltenBudgetNeu",
                          "miKostenrechnungKoreBudgetverwaltenBudgetbuchen",
                          "miKostenrechnungKoreBudgetverwaltenBudgetkopieren", "miKostenrechnungKoreBudgetverwaltenBudgetErhoehen",
                          "miKostenrechnungKoreBudgetVerwaltenBudgetneuAufteilen", "acKoreBudgetAufteilungsartAendern"})
        FMainFibuModulBefehle().remove(QString::fromLatin1(b));
}

} // namespace CostTools
