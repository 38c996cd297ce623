/*
 * Lists the donor records in a browse window and opens their detail through a form class that is
 * installed from outside.
 */
#include "app/masterdata/FSpenderB.h"

#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/services/SharedMandantKl.h"

// Handing out a reference lets the installer assign the class once for all instances; until then
// it is default-constructed.
TFormClass& TfmSpenderB::DetailKlasse()
{
    static TFormClass klasse;
    return klasse;
}

TfmSpenderB::TfmSpenderB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmSpenderB"));
    setWindowTitle(QStringLiteral("Spender"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSpender::StaticClass());
    lvData->AddColumn(QStringLiteral("RefNr"), 110, taLeftJustify, QStringLiteral("RefNr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Vorname"), 150, taLeftJustify, QStringLiteral("Vorname"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Nachname"), 150, taLeftJustify, QStringLiteral("Nachname"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Geburtsdatum"), 100, taLeftJustify, QStringLiteral("Geburtsdatum"), dsDataSource);
    lvData->Loaded();
    resize(560, 380);
}

// If DetailVorhanden says no, nothing opens and the caller sees mrCancel, as after a cancelled
// dialog.
int TfmSpenderB::ShowDetail(TDetailMode mode)
{
    return DetailVorhanden(this, QStringLiteral("Spender")) ? TFormCustomBrowse::ShowDetail(mode) : int(mrCancel);
}
