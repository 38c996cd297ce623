/*
 * Lets the user type or pick a project number and hands the project's ID back to the caller.
 * SetKonto and SetSelectedProjekt prepare the window before it is shown; typing ends in
 * ProjektNachschlagen, picking from the list in Anzeigen, and both update fProjekt and the name
 * label. Only nbOKClick copies fProjekt into the hidden open item that GetSelectedProjekt reads,
 * so cancelling leaves the earlier value in place.
 */
#include "app/booking/FProjektnummerD.h"

#include "app/masterdata/FVertreter.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlKennzahlen.h"

#include "base/controls/MkCtrlsSpeed.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"

#include <QtGui/QAction>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// The open item serves here purely as a holder for fProjekt_ID; no method of this class loads or
// saves it.
TfmProjektnummer::TfmProjektnummer(QWidget* owner) : TFormBase(owner), fOP(std::make_unique<TBaseOPHeader>())
{
    setObjectName(QStringLiteral("fmProjektnummer"));
    setWindowTitle(QStringLiteral("Projektauswahl"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    edProjektNummer = new TMkSpeedEdit(this);
    edProjektNummer->setObjectName(QStringLiteral("edProjektNummer"));
    edProjektNummer->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TProjekt::StaticClass(); };
    edProjektNummer->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmProjektB>(); };
    edProjektNummer->onGetKey = [this](QObject*, int8_t& keyNo, TKeyBuffer& key) {
        // The key must be built like the one in ProjektNachschlagen, account first and then the
        // trimmed number, or list and typed entry would search different projects.
        TBaseProjekt::MakeKeyNummer(keyNo, key, fKonto ? int32_t(fKonto->fID) : fLetzterKontoID, edProjektNummer->text().trimmed());
    };
    // The list shows the projects of the item's account only.
    edProjektNummer->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) {
        if (auto* pb = qobject_cast<TfmProjektB*>(b))
            pb->SetKonto(fKonto.get());
    };
    // The typed number is looked up when the field is finished; leaving it opens nothing.
    edProjektNummer->OnExit = TNotifyEvent(this, this, [](QObject*) { });
    edProjektNummer->onSelect = TNotifyEvent(this, this, [this](QObject*) {
        // Without a selected record the former choice stands. The cast below relies on
        // onGetRecClass having named a project class for this field.
        if (edProjektNummer->SelectRecord(srSelectCombo) && edProjektNummer->SelectedRecord()) {
            fProjekt = static_cast<TBaseProjekt*>(edProjektNummer->SelectedRecord())->fID;
            Anzeigen();
        }
    });
    auto* l = new QLabel(QStringLiteral("Projekt:"), this);
    l->setBuddy(edProjektNummer);
    lbProjektName = new QLabel(this);
    lbProjektName->setObjectName(QStringLiteral("lbProjektName"));
    grid->addWidget(l, 0, 0);
    grid->addWidget(edProjektNummer, 0, 1);
    grid->addWidget(lbProjektName, 0, 2);
    layout->addLayout(grid);
    auto* knoepfe = new QHBoxLayout;
    nbOK = new QPushButton(QStringLiteral("&OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbAbbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    nbAbbruch->setObjectName(QStringLiteral("nbAbbruch"));
    knoepfe->addStretch();
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbAbbruch);
    layout->addLayout(knoepfe);
    miOK = new QAction(QStringLiteral("&OK"), this);
    miOK->setObjectName(QStringLiteral("miOK"));
    miOK->setShortcuts({QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    miAbbruch = new QAction(QStringLiteral("Abbrechen"), this);
    miAbbruch->setObjectName(QStringLiteral("miAbbruch"));
    miAbbruch->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miOK, miAbbruch}) {
        // A shortcut works only for an action that belongs to a widget, so both are added to the
        // window although no menu shows them.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    const auto abbrechen = [this] { SetModalResult(mrCancel); };
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { nbOKClick(); });
    ConnectGuarded(miOK, &QAction::triggered, [this] { nbOKClick(); });
    ConnectGuarded(nbAbbruch, &QPushButton::clicked, abbrechen);
    ConnectGuarded(miAbbruch, &QAction::triggered, abbrechen);
    ConnectGuarded(edProjektNummer, &QLineEdit::editingFinished, [this] { ProjektNachschlagen(); });
}

// The field reports leaving when the window goes; by then there is nothing to look up.
TfmProjektnummer::~TfmProjektnummer()
{
    // The edit is a child widget, deleted by the QWidget base only after fKonto and fOP are gone.
    // An editingFinished raised that late would run ProjektNachschlagen on destroyed members.
    QObject::disconnect(edProjektNummer, nullptr, nullptr, nullptr);
}

void TfmProjektnummer::SetKonto(TBaseKonto* konto)
{
    if (!konto) {
        fKonto.reset();
        return;
    }
    // The account is read again by its ID into a record of this window, so the caller's record may
    // go away afterwards.
    fKonto = std::make_unique<TBaseKonto>();
    fKonto->GetPB()->SetStatusFilter({4, 9});
    fKonto->SetKeyKonto_ID(konto->fID);
    fKonto->GetPB()->Get(5);
    // An account that can't be read counts as no account, and lookups then use fLetzterKontoID.
    if (fKonto->GetPB()->status() != 0)
        fKonto.reset();
}

void TfmProjektnummer::SetSelectedProjekt(int32_t projektID)
{
    // Both places get the preset: the open item, so that cancelling still returns it, and
    // fProjekt, so that the window shows it.
    fOP->fProjekt_ID = projektID;
    fProjekt = projektID;
    Anzeigen();
}

int32_t TfmProjektnummer::GetSelectedProjekt() const
{
    return fOP->fProjekt_ID;
}

void TfmProjektnummer::Anzeigen()
{
    TBaseProjekt p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyID(fProjekt);
    // ID 0 means no project and is never read; the test of fProjekt below comes first, so the
    // status of the unread record doesn't matter.
    if (fProjekt != 0)
        p.GetPB()->Get(5);
    const bool da = fProjekt != 0 && p.GetPB()->status() == 0;
    // Remembered for typed numbers when no account is set: after showing a project of account 12,
    // typing 7 looks for number 7 within account 12. Before any project was found the account part
    // is 0.
    if (da)
        fLetzterKontoID = p.fKonto_ID;
    edProjektNummer->setText(da ? p.LNummer() : QString());
    lbProjektName->setText(da ? p.LBezeichnung() : QString());
}

void TfmProjektnummer::FormShow()
{
    TFormBase::FormShow();
    edProjektNummer->setFocus();
    edProjektNummer->selectAll();
}

bool TfmProjektnummer::ProjektNachschlagen()
{
    // An empty field is a valid answer and means project 0, so it returns true without a read.
    const QString nummer = edProjektNummer->text().trimmed();
    if (nummer.isEmpty()) {
        fProjekt = 0;
        lbProjektName->clear();
        return true;
    }
    TBaseProjekt p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyNummer(fKonto ? int32_t(fKonto->fID) : fLetzterKontoID, nummer);
    p.GetPB()->Get(5);
    // fProjekt keeps its former value here while the name is cleared. Callers must therefore check
    // the result before using fProjekt, as nbOKClick does.
    if (p.GetPB()->status() != 0) {
        lbProjektName->clear();
        return false;
    }
    fProjekt = p.fID;
    fLetzterKontoID = p.fKonto_ID;
    lbProjektName->setText(p.LBezeichnung());
    return true;
}

// Looks the number up again instead of relying on editingFinished: F12 triggers this as a shortcut
// while the cursor is still in the field, so the typed text may not have been looked up yet.
void TfmProjektnummer::nbOKClick()
{
    // A number that names no project is never taken as "no project".
    if (!ProjektNachschlagen()) {
        UiServices().Beep(mtError);
        edProjektNummer->setFocus();
        edProjektNummer->selectAll();
        return;
    }
    fOP->fProjekt_ID = fProjekt;
    SetModalResult(mrOk);
}
