#include "app/masterdata/FSachkontoB.h"

#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/SachkontoOPWerkzeuge.h"
#include "app/services/QxrLib.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

TFormClass& TfmSachkontoB::DetailKlasse()
{
    static TFormClass klasse;
    return klasse;
}

std::function<QString(QWidget*)>& TfmSachkontoB::NeuQuick()
{
    static std::function<QString(QWidget*)> neu;
    return neu;
}

TfmSachkontoB::TfmSachkontoB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmSachkontoB"));
    setWindowTitle(QStringLiteral("Sachkonten"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSachkonto::StaticClass());
    lvData->AddColumn(QStringLiteral("Ktonr"), 90, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 280, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->Loaded();
    // An internal repair: only the program's internal administrator mode offers it.
    miGleicherBetrag = new QAction(QStringLiteral("Gleicher betrag löschen (intern)"), this);
    miGleicherBetrag->setObjectName(QStringLiteral("miGleicherBetrag"));
    addAction(miGleicherBetrag);
    pmCommand->addSeparator();
    pmCommand->addAction(miGleicherBetrag);
    connect(pmCommand, &QMenu::aboutToShow, this, [this] { miGleicherBetrag->setVisible(InternerAdmin); });
    connect(miGleicherBetrag, &QAction::triggered, this, [this] {
        if (InternerAdmin)
            TApplication::Instance().Guard(this, [this] { miGleicherBetragClick(); });
    });
    resize(460, 380);
}

void TfmSachkontoB::miGleicherBetragClick()
{
    if (!ValidSelection())
        return;
    TKonto* k = static_cast<TSachkonto*>(GetDataRec())->LKontoWoPB();
    if (!k || k->fID == 0)
        return;
    if (!QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Offene Posten von ") + k->LKtonr().trimmed()
                                        + QStringLiteral(" mit gleichem Betrag gegeneinander ausgleichen?")))
        return;
    WaitStart();
    try {
        WaitInit(0, 0, QStringLiteral("Gleicher Betrag"));
        GleicherBetragLoeschen(k->fID, [](int32_t nr) { WaitInfoLazy(nr, QStringLiteral("Gleicher Betrag")); });
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
}

int TfmSachkontoB::ShowDetail(TDetailMode mode)
{
    return DetailVorhanden(this, QStringLiteral("Sachkonto")) ? TFormBaseGeloeschtB::ShowDetail(mode) : int(mrCancel);
}
