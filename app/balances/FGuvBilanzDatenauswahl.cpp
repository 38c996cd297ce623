/*
 * Keeps a print selection as check box states in a text property of a pipeline manager. The dialog
 * is also the parser: the GuvBilanzDatenauswahlLesen functions create it without showing it, load
 * the text and return Auswahl. The source has to be set with SetFormular or SetPManager before
 * LoadPropcoll, and a form takes precedence over a manager. Editing runs through load, ShowModal
 * and SavePropcoll.
 */
#include "app/balances/FGuvBilanzDatenauswahl.h"

#include "app/printing/ListenDruckLauf.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"

#include "base/forms/Application.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Loading and saving share this property name; with another name, selections already stored would
// no longer be found.
const QString kCustomData = QStringLiteral("CustomData");

// The object name is also the box's key in the stored text. After a renaming, stored states no
// longer match and the box keeps its default.
QCheckBox* kaestchen(QWidget* owner, const char* name, const QString& text, bool an)
{
    auto* c = new QCheckBox(text, owner);
    c->setObjectName(QLatin1String(name));
    c->setChecked(an);
    return c;
}

} // namespace

TfmGuvBilanzDatenauswahl::TfmGuvBilanzDatenauswahl(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmGuvBilanzDatenauswahl"));
    SetCaption(QStringLiteral("Gliederungen - Datenauswahl"));
    auto* layout = new QVBoxLayout(this);
    auto* raster = new QGridLayout;
    raster->addWidget(new QLabel(QStringLiteral("Vorjahr"), this), 0, 1);
    raster->addWidget(new QLabel(QStringLiteral("aktuelles Jahr"), this), 0, 2);
    raster->addWidget(new QLabel(QStringLiteral("nächstes Jahr"), this), 0, 3);
    raster->addWidget(new QLabel(QStringLiteral("Salden:"), this), 1, 0);
    raster->addWidget(new QLabel(QStringLiteral("Budget:"), this), 2, 0);
    // These initial states are the defaults for a form without a stored selection. They agree with
    // the initial values in TGuvBilanzDatenauswahl, and the two have to be changed together.
    cbSaldoVJ = kaestchen(this, "cbSaldoVJ", QString(), true);
    cbSaldoLJ = kaestchen(this, "cbSaldoLJ", QString(), true);
    cbSaldoNJ = kaestchen(this, "cbSaldoNJ", QString(), true);
    cbBudgetVJ = kaestchen(this, "cbBudgetVJ", QString(), true);
    cbBudgetLJ = kaestchen(this, "cbBudgetLJ", QString(), true);
    cbBudgetNJ = kaestchen(this, "cbBudgetNJ", QString(), true);
    // Column 0 holds the row labels, so the boxes start at 1. Their order in the lists puts them
    // under the headings for the previous, current and next year.
    int spalte = 1;
    for (QCheckBox* c : {cbSaldoVJ, cbSaldoLJ, cbSaldoNJ})
        raster->addWidget(c, 1, spalte++);
    spalte = 1;
    for (QCheckBox* c : {cbBudgetVJ, cbBudgetLJ, cbBudgetNJ})
        raster->addWidget(c, 2, spalte++);
    layout->addLayout(raster);
    cbMonatswerte = kaestchen(this, "cbMonatswerte", QStringLiteral("Monatswerte"), false);
    cbAnfangswerte = kaestchen(this, "cbAnfangswerte", QStringLiteral("Anfangswerte"), false);
    layout->addWidget(cbMonatswerte);
    layout->addWidget(cbAnfangswerte);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);
    // Enter takes the default button and Escape the cancel button, wherever the focus is.
    auto* ok = new QAction(this);
    ok->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    auto* abbrechen = new QAction(this);
    abbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {ok, abbrechen}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // The buttons only set the result; storing is left to the caller once ShowModal has returned.
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(ok, &QAction::triggered, [this] { SetModalResult(mrOk); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(abbrechen, &QAction::triggered, [this] { SetModalResult(mrCancel); });
}

TfmGuvBilanzDatenauswahl::~TfmGuvBilanzDatenauswahl() = default;

std::vector<QCheckBox*> TfmGuvBilanzDatenauswahl::Kaestchen() const
{
    // Writing, reading and disabling all go through this list. A new box left out of it would be
    // neither stored nor locked, and Auswahl needs its own line for it as well.
    return {cbSaldoVJ, cbSaldoLJ, cbSaldoNJ, cbBudgetVJ, cbBudgetLJ, cbBudgetNJ, cbMonatswerte, cbAnfangswerte};
}

void TfmGuvBilanzDatenauswahl::SetFormular(TFormular* form)
{
    // The old copy goes first, so passing null really leaves the dialog without a form, and
    // loading and saving turn to the manager, if one is set.
    fFormular.reset();
    if (!form)
        return;
    // The dialog works on its own copy; SavePropcoll hands this copy, not the caller's object, to
    // SpeicherePipelineMgr.
    fFormular = std::make_unique<TFormular>();
    form->AssignTo(fFormular.get());
}

QString TfmGuvBilanzDatenauswahl::ZustaendeSchreiben() const
{
    // The text starts with the line "[GuvBilanzDatenauswahl]", followed by lines such as
    // "cbSaldoVJ.Checked=1", each ended by CR LF.
    QString text = u'[' + QLatin1String(ProfilName) + QStringLiteral("]\r\n");
    for (QCheckBox* c : Kaestchen())
        text += c->objectName() + QStringLiteral(".Checked=") + (c->isChecked() ? u'1' : u'0') + QStringLiteral("\r\n");
    return text;
}

void TfmGuvBilanzDatenauswahl::ZustaendeLesen(const QString& text)
{
    // Lines outside the profile's section and names it does not know are left alone; a box
    // the text does not name keeps its state.
    bool imProfil = false;
    for (QString zeile : text.split(u'\n')) {
        // Splitting at LF leaves the CR at the end of each line. Trimming removes it; otherwise
        // the section line would not compare equal.
        zeile = zeile.trimmed();
        if (zeile.startsWith(u'[')) {
            // A different section line switches reading off again, so an entry of the same name
            // further down in another section has no effect.
            imProfil = zeile.compare(u'[' + QLatin1String(ProfilName) + u']', Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype gleich = zeile.indexOf(u'=');
        if (!imProfil || gleich < 0)
            continue;
        const QString name = zeile.left(gleich).trimmed();
        const QString wert = zeile.mid(gleich + 1).trimmed();
        // "cbSaldoVJ.Checked=0" clears that box. Case does not matter in the name, but the value
        // has to be exactly "1" to check the box; anything else clears it.
        for (QCheckBox* c : Kaestchen())
            if (name.compare(c->objectName() + QStringLiteral(".Checked"), Qt::CaseInsensitive) == 0)
                c->setChecked(wert == QLatin1String("1"));
    }
}

void TfmGuvBilanzDatenauswahl::LoadPropcoll()
{
    // Reading changes nothing in the form, so its body is not written back here.
    if (fFormular) {
        const std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(fFormular.get(), 0, nullptr);
        ZustaendeLesen(m->Prop(kCustomData).toString());
    } else if (fPManager) {
        // With neither a form nor a manager nothing is read and the boxes keep their states. The
        // same holds for an empty text, as it has no section line.
        ZustaendeLesen(fPManager->Prop(kCustomData).toString());
    }
}

void TfmGuvBilanzDatenauswahl::SavePropcoll()
{
    const QString text = ZustaendeSchreiben();
    if (fFormular) {
        // The manager is loaded again from the form and only this one property is replaced before
        // the whole manager is stored, so the form's other contents go back along with it.
        const std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(fFormular.get(), 0, nullptr);
        m->SetProp(kCustomData, text);
        ListenDruck::SpeicherePipelineMgr(*fFormular, *m);
    } else if (fPManager) {
        // This changes only the manager in memory; storing it is up to its owner.
        fPManager->SetProp(kCustomData, text);
    }
}

void TfmGuvBilanzDatenauswahl::DisableAll()
{
    // Only the boxes are locked. OK stays available, so a dialog opened for viewing can still
    // return mrOk.
    for (QCheckBox* c : Kaestchen())
        c->setEnabled(false);
}

TGuvBilanzDatenauswahl TfmGuvBilanzDatenauswahl::Auswahl() const
{
    TGuvBilanzDatenauswahl a;
    a.DruckenBudgetVJ = cbBudgetVJ->isChecked();
    a.DruckenBudgetLJ = cbBudgetLJ->isChecked();
    a.DruckenBudgetNJ = cbBudgetNJ->isChecked();
    a.DruckenSaldoVJ = cbSaldoVJ->isChecked();
    a.DruckenSaldoLJ = cbSaldoLJ->isChecked();
    a.DruckenSaldoNJ = cbSaldoNJ->isChecked();
    a.DruckenMonatswerte = cbMonatswerte->isChecked();
    a.DruckenAnfangswerte = cbAnfangswerte->isChecked();
    return a;
}

TGuvBilanzDatenauswahl GuvBilanzDatenauswahlLesen(TFormular* form)
{
    std::unique_ptr<TfmGuvBilanzDatenauswahl> f(TFormBase::CreateForm<TfmGuvBilanzDatenauswahl>());
    f->SetFormular(form);
    f->LoadPropcoll();
    return f->Auswahl();
}

TGuvBilanzDatenauswahl GuvBilanzDatenauswahlLesen(TPipelineMgr& mgr)
{
    // The manager is used only during this call, since the dialog holding the pointer is destroyed
    // on return.
    std::unique_ptr<TfmGuvBilanzDatenauswahl> f(TFormBase::CreateForm<TfmGuvBilanzDatenauswahl>());
    f->SetPManager(&mgr);
    f->LoadPropcoll();
    return f->Auswahl();
}

bool GuvBilanzDatenauswahlBearbeiten(TFormular& form, bool standardAendern)
{
    std::unique_ptr<TfmGuvBilanzDatenauswahl> f(TFormBase::CreateForm<TfmGuvBilanzDatenauswahl>());
    f->SetFormular(&form);
    f->LoadPropcoll();
    // Only a standard form opened without standardAendern is locked; the program's other forms can
    // always be edited.
    const bool nurAnsehen = form.LHerkunft_Nr() == fhStandard && !standardAendern;
    if (nurAnsehen)
        f->DisableAll();
    if (f->ShowModal() != mrOk)
        return false;
    // A locked dialog closed with OK also returns true, although nothing is stored. True therefore
    // means confirmed, not written.
    if (!nurAnsehen)
        f->SavePropcoll();
    return true;
}
