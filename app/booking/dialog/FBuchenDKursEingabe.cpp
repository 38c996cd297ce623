#include "app/booking/dialog/FBuchenDKursEingabe.h"

#include "app/services/DialogKnoepfe.h"
#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"

#include <QtGui/QAction>
#include <QtGui/QFont>
#include <QtGui/QKeySequence>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

TfmKursEingabeD::TfmKursEingabeD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmKursEingabeD"));
    SetCaption(QStringLiteral("Kurseingabe"));
    auto* layout = new QVBoxLayout(this);
    lbInfo = new QLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    layout->addWidget(lbInfo);
    auto* zeile = new QHBoxLayout;
    lbVon = new QLabel(QStringLiteral("Kurs:"), this);
    lbVon->setObjectName(QStringLiteral("lbVon"));
    edKurs = new TNumericEdit(this);
    edKurs->setObjectName(QStringLiteral("edKurs"));
    edKurs->SetDecimalLen(4);
    edKurs->SetShowZero(false);
    QFont fett = edKurs->font();
    fett.setBold(true);
    edKurs->setFont(fett);
    lbVon->setBuddy(edKurs);
    zeile->addWidget(lbVon);
    zeile->addWidget(edKurs, 1);
    layout->addLayout(zeile);
    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, layout);
    nbOk = knoepfe.nbOk;
    nbCancel = knoepfe.nbCancel;
    miOk = knoepfe.miOk;
    miCancel = knoepfe.miCancel;
    activeControls->activeAtChange = edKurs;
}

bool KursEingabe(double& Kurs, const QString& Info)
{
    std::unique_ptr<TfmKursEingabeD> f(TFormBase::CreateForm<TfmKursEingabeD>());
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    f->edKurs->SetAsDouble(Kurs);
    f->lbInfo->setText(Info);
    if (f->ShowData(dmChange) != mrOk)
        return false;
    Kurs = f->edKurs->GetAsDouble();
    return true;
}
