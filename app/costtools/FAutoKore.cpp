/*
 * Lets the user pick a range of months and then recalculates the cost allocations of that period
 * or only deletes them. Buttons, pop-up menu and the unattended function all end in the same two
 * click handlers, which hand the months to Umlage, refresh open cost journals and close the
 * dialog. Installieren() hooks the dialog into the main menu, installs the commands of the
 * neighbouring cost tools and registers the unattended function; Entfernen() takes all of this
 * back. The registered function lives in one static list, whose null state means "not installed".
 */
#include "app/costtools/FAutoKore.h"
#include "app/costtools/FConvertKstToProfitcenter.h"
#include "app/costtools/UmlageLauf.h"
#include "app/costtools/FKoreBudgetDialoge.h"
#include "app/costtools/FBudget.h"
#include "app/costtools/FKoreFormel.h"
#include "app/costtools/FKontoSucheStatus.h"
#include "app/costtools/FKoreSaldoUebersicht.h"
#include "app/costtools/FWaelzenUmlegenVorlage.h"
#include "app/costtools/FWaelzenUmlegen.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FKoreJournalB.h"

#include "plugins/actions/ActionMgr.h"

#include "app/costtools/KoreFelder.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDate>
#include <QtWidgets/QApplication>
#include <QtGui/QAction>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

TfmAutoKore::TfmAutoKore(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmAutoKore"));
    SetCaption(QStringLiteral("Umlegen / Wälzen berechnen"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    edVon = CostTools::MonatsFeld(this, f, "edVon", QStringLiteral("&Von Monat:"));
    edBis = CostTools::MonatsFeld(this, f, "edBis", QStringLiteral("&Bis Monat:"));
    auto* knoepfe = new QHBoxLayout;
    v->addLayout(knoepfe);
    nbNeuRechnen = new QPushButton(QStringLiteral("&Neu berechnen"), this);
    nbNeuRechnen->setObjectName(QStringLiteral("nbNeuRechnen"));
    nbNeuRechnen->setDefault(true);
    nbLoeschen = new QPushButton(QStringLiteral("Nur &löschen"), this);
    nbLoeschen->setObjectName(QStringLiteral("nbLoeschen"));
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbNeuRechnen);
    knoepfe->addWidget(nbLoeschen);
    knoepfe->addWidget(nbCancel);
    setTabOrder(edVon, edBis);
    setTabOrder(edBis, nbNeuRechnen);
    setTabOrder(nbNeuRechnen, nbLoeschen);
    setTabOrder(nbLoeschen, nbCancel);
    ConnectGuarded(nbNeuRechnen, &QPushButton::clicked, [this] { nbNeuRechnenClick(); });
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { nbLoeschenClick(); });
    connect(nbCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // The pop-up menu repeats the two buttons.
    miOK = new QAction(QStringLiteral("Neu Berechnen"), this);
    miOK->setObjectName(QStringLiteral("miOK"));
    miCancel = new QAction(QStringLiteral("Abbrechen"), this);
    miCancel->setObjectName(QStringLiteral("miCancel"));
    // With this policy Qt builds the pop-up menu from the widget's own actions, so both must be
    // added to the dialog itself.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(miOK);
    addAction(miCancel);
    // The actions click the buttons instead of calling the handlers, so menu and button take the
    // same path, and a disabled button would also block its menu entry.
    connect(miOK, &QAction::triggered, nbNeuRechnen, &QPushButton::click);
    connect(miCancel, &QAction::triggered, nbCancel, &QPushButton::click);
    TDateTime von, bis;
    Umlage::VorschlagZeitraum(von, bis);
    // A start date of 0 means there is no suggested period; both fields then stay as they were
    // created.
    if (double(von) != 0) {
        edVon->SetAsDateTime(von);
        edBis->SetAsDateTime(bis);
    }
    edVon->setFocus();
}

// The modal result is not needed: the work is done in the click handlers before the dialog closes.
void TfmAutoKore::Zeigen()
{
    std::unique_ptr<TfmAutoKore> d(TFormBase::CreateForm<TfmAutoKore>());
    d->ShowModal();
}

// If the calculation throws, fertig() is not reached, so the dialog does not close with mrOk and
// the journals are not refreshed.
void TfmAutoKore::nbNeuRechnenClick()
{
    Umlage::NeuBerechnen(edVon->GetAsDateTime(), edBis->GetAsDateTime());
    fertig();
}

void TfmAutoKore::nbLoeschenClick()
{
    Umlage::NurLoeschen(edVon->GetAsDateTime(), edBis->GetAsDateTime());
    fertig();
}

// Searches all widgets and not just top-level windows, so a journal embedded in another window is
// refreshed too.
void TfmAutoKore::fertig()
{
    // An open cost journal shows the new bookings.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* b = qobject_cast<TfmKoreJournalB*>(w))
            b->RefreshData();
    SetModalResult(mrOk);
}

namespace CostTools {

namespace {

// Returns a reference so that Installieren() can fill the pointer and Entfernen() can clear it.
// The static is created on the first call and does not depend on the start-up order of other
// files.
std::unique_ptr<TActionListEx>& funktionen()
{
    static std::unique_ptr<TActionListEx> f;
    return f;
}

// Accepts a date value or text. A missing parameter arrives as an invalid variant, becomes empty
// text and ends in the exception.
TDateTime datumAus(const QVariant& v)
{
    if (v.canConvert<QDate>() && v.toDate().isValid())
        return TDateTime::FromDate(v.toDate());
    const QString t = v.toString().trimmed();
    // A month without a day gives its first day: "03.2027" becomes 1 March 2027. The text must
    // match a format completely, so the shorter one cannot take part of a full date.
    for (const char* format : {"dd.MM.yyyy", "MM.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return TDateTime::FromDate(d);
    }
    throw Exception(QStringLiteral("Ungültiges Datum: ") + t);
}

} // namespace

void Installieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miKostenrechnungKostenerfassungBerechnen"), [](TfmMainFibu*) { TfmAutoKore::Zeigen(); });
    BudgetBefehleInstallieren();
    SachkontoBudgetBefehleInstallieren();
    FormelBefehleInstallieren();
    BewegungenLoeschenInstallieren();
    VorlageBefehleInstallieren();
    SchluesselBefehleInstallieren();
    ProfitcenterUmwandlungInstallieren();
    SaldenUebersichtInstallieren();
    // The function is registered only once. Without this check a second call would replace the
    // list that is already installed.
    if (funktionen())
        return;
    funktionen() = std::make_unique<TActionListEx>();
    TCustomActionExItm* item = funktionen()->AddAction();
    item->SetName(QStringLiteral("KOREUmlegenWaelzenBerechnen"));
    // It deletes and posts the period's allocations, as the menu command "Berechnen..." does.
    item->SetMenueRechte(QStringLiteral("miKostenrechnungKostenerfassungBerechnen"),
                         TfmMainFibu::MenueRechte(QStringLiteral("miKostenrechnungKostenerfassungBerechnen")));
    // Unattended: the dialog's own commands on the months given, without showing it.
    item->SetPublicFunction([](const QVariantList& p, QVariant& ergebnis) {
        // A missing first parameter gives empty text and is refused like any other wrong letter,
        // before a dialog is created. Blanks and lower case are accepted, so " b " counts as "B".
        const QString was = p.value(0).toString().trimmed().toUpper();
        if (was != QLatin1String("B") && was != QLatin1String("L"))
            throw Exception(QStringLiteral("KOREUmlegenWaelzenBerechnen: \"B\" (neu berechnen) oder \"L\" (nur löschen) erwartet."));
        // The constructor may already have filled in the suggested months; both fields are
        // overwritten so that only the period passed in counts.
        std::unique_ptr<TfmAutoKore> d(TFormBase::CreateForm<TfmAutoKore>());
        d->edVon->SetAsDateTime(datumAus(p.value(1)));
        d->edBis->SetAsDateTime(datumAus(p.value(2)));
        if (was == QLatin1String("B"))
            d->nbNeuRechnenClick();
        else
            d->nbLoeschenClick();
        // Reached only when the run has returned normally; an exception goes to the caller and
        // leaves the result untouched.
        ergebnis = true;
    });
}

// Counterpart of Installieren(): a command added there needs its removal here.
void Entfernen()
{
    FMainFibuModulBefehle().remove(QStringLiteral("miKostenrechnungKostenerfassungBerechnen"));
    BudgetBefehleEntfernen();
    SachkontoBudgetBefehleEntfernen();
    FormelBefehleEntfernen();
    BewegungenLoeschenEntfernen();
    VorlageBefehleEntfernen();
    SchluesselBefehleEntfernen();
    ProfitcenterUmwandlungEntfernen();
    SaldenUebersichtEntfernen();
    // Destroys the action together with its function and makes the pointer null again, so a later
    // Installieren() registers it anew.
    funktionen().reset();
}

} // namespace CostTools
