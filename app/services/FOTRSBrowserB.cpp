#include "app/services/FOTRSBrowserB.h"

#include "app/services/FOTRSBrowserFrm.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlAdresse.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

std::function<QString(const QString& ktonr)> TfmOTRSB::HaendlerKtonr;

TfmOTRSB::TfmOTRSB(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmOTRSB"));
    auto* layout = new QVBoxLayout(this);
    pnAlternativ = new QWidget(this);
    pnAlternativ->setObjectName(QStringLiteral("pnAlternativ"));
    auto* alt = new QHBoxLayout(pnAlternativ);
    for (int k = 0; k < 5; ++k) {
        nbAlt[k] = new QPushButton(pnAlternativ);
        nbAlt[k]->setObjectName(QStringLiteral("nbAlt%1").arg(k));
        nbAlt[k]->hide();
        alt->addWidget(nbAlt[k]);
        ConnectGuarded(nbAlt[k], &QPushButton::clicked, [this, k] { nbAltClick(k); });
    }
    alt->addStretch();
    pnAlternativ->hide();
    layout->addWidget(pnAlternativ);
    frmOTRSBrowser = new TfrmOTRSBrowser(this);
    layout->addWidget(frmOTRSBrowser, 1);
    auto* unten = new QHBoxLayout;
    edFileName = new QLineEdit(this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    nbDatei = new QPushButton(QStringLiteral("..."), this);
    nbDatei->setObjectName(QStringLiteral("nbDatei"));
    nbAdd = new QPushButton(QStringLiteral("Add"), this);
    nbAdd->setObjectName(QStringLiteral("nbAdd"));
    unten->addWidget(edFileName, 1);
    unten->addWidget(nbDatei);
    unten->addWidget(nbAdd);
    layout->addLayout(unten);
    miCLose = new QAction(QStringLiteral("Close"), this);
    miCLose->setObjectName(QStringLiteral("miCLose"));
    miCLose->setShortcut(QKeySequence(Qt::Key_Escape));
    miCLose->setShortcutContext(Qt::WindowShortcut);
    addAction(miCLose);

    ConnectGuarded(miCLose, &QAction::triggered, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(nbAdd, &QPushButton::clicked, [this] { nbAddClick(); });
    ConnectGuarded(frmOTRSBrowser->rbAlle, &QRadioButton::clicked, [this] { frmOTRSBrowser->rbAlleClick(); });
    ConnectGuarded(frmOTRSBrowser->vtvData, &QTreeWidget::itemDoubleClicked, [this] {
        frmOTRSBrowser->vtvDataDblClick();
        if (frmOTRSBrowser->FSelected != -1)
            nbAddClick();
    });
    ConnectGuarded(nbDatei, &QPushButton::clicked, [this] {
        TFileDialogRequest r;
        r.initialDir = QFileInfo(edFileName->text()).absolutePath();
        r.fileName = edFileName->text();
        if (UiServices().FileDialog(r) && !r.fileName.isEmpty())
            edFileName->setText(r.fileName);
    });
    resize(640, 420);
}

TfmOTRSB::~TfmOTRSB() = default;

void TfmOTRSB::Create()
{
    TFormBaseDetail::Create();
    SetCaption(QStringLiteral("PFVQ"));
}

void TfmOTRSB::AlternativeHinzufuegen(const QString& ktonr)
{
    if (ktonr.isEmpty() || ktonr == frmOTRSBrowser->Ktonr())
        return;
    if (FAltList.isEmpty()) {
        FAltList.append(frmOTRSBrowser->Ktonr());
        nbAlt[0]->setText(FAltList[0]);
        nbAlt[0]->show();
        pnAlternativ->show();
    }
    FAltList.append(ktonr);
    const int k = int(FAltList.size()) - 1;
    if (k < 5) {
        nbAlt[k]->setText(ktonr);
        nbAlt[k]->show();
    }
}

void TfmOTRSB::nbAltClick(int k)
{
    if (k >= FAltList.size())
        return;
    frmOTRSBrowser->rbNurOffene->setChecked(true);
    frmOTRSBrowser->SetKtonr(FAltList[k]);
    frmOTRSBrowser->ReLoad();
}

void TfmOTRSB::nbAddClick()
{
    frmOTRSBrowser->AddFileToSelected(FDateiBezeichnung, edFileName->text());
    SetModalResult(mrOk);
}

void TfmOTRSB::SendFileToOTRS(const QString& ktonr, const QString& subject, const QString& fileName)
{
    auto* d = TFormBase::CreateForm<TfmOTRSB>();
    struct Weg {
        TfmOTRSB* d;
        ~Weg() { delete d; }
    } weg {d};
    TBaseKunde kunde;
    kunde.SetKeyKtonr(ktonr);
    kunde.GetPB()->SetStatusFilter({4, 9});
    kunde.GetPB()->Curr();
    const bool gefunden = kunde.GetPB()->status() == 0;
    d->frmOTRSBrowser->SetKtonr(ktonr);
    if (gefunden) {
        if (TBaseKunde* re = kunde.LRechnungsadresse())
            d->AlternativeHinzufuegen(re->LKtonr());
        // The customer of the delivery address assigned to the customer's address.
        TAdresse adresse;
        adresse.fID = kunde.fAdresse_ID;
        adresse.GetPB()->SetKeyNo(0);
        adresse.GetPB()->ExtractToKeyBuffer();
        adresse.GetPB()->SetStatusFilter({4, 9});
        adresse.GetPB()->Curr();
        if (adresse.GetPB()->status() == 0)
            if (TBaseLieferadresse* l = adresse.LLieferadr_Kunde_Zugeordnete_Liefadressen())
                if (TBaseAdresse* ka = l->LKundenadresse()) {
                    TBaseKunde lk;
                    lk.fAdresse_ID = ka->fID;
                    lk.GetPB()->SetKeyNo(0);
                    lk.GetPB()->ExtractToKeyBuffer();
                    lk.GetPB()->SetStatusFilter({4, 9});
                    lk.GetPB()->Curr();
                    if (lk.GetPB()->status() == 0)
                        d->AlternativeHinzufuegen(lk.LKtonr());
                }
        if (HaendlerKtonr)
            d->AlternativeHinzufuegen(HaendlerKtonr(ktonr));
        if (TBaseVertreter* v = kunde.LVertreter1())
            d->AlternativeHinzufuegen(v->LFax());
        if (TBaseVertreter* v = kunde.LVertreter2())
            d->AlternativeHinzufuegen(v->LFax());
    }
    d->frmOTRSBrowser->ReLoad();
    d->FDateiBezeichnung = subject;
    d->edFileName->setText(fileName);
    d->SetTopLeftCenteredToMainForm();
    d->ShowModal();
}
