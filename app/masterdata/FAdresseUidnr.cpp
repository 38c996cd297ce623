/*
 * Lists the UID numbers stored for one address and hands that address on to the detail windows it
 * creates. The address has to be set before the list is shown, because the key range and the title
 * are worked out from it at that moment; a detail reads it when it is created.
 */
#include "app/masterdata/FAdresseUidnr.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"

#include "base/controls/MkCtrls.h"
#include "base/records/SSMkAccPB.h"

TFormClass& TfmAdresseUidnrB::DetailKlasse()
{
    // Built on the first call and returned by reference, so a detail class assigned through it
    // holds for every window of this type.
    static TFormClass k;
    return k;
}

TfmAdresseUidnrB::TfmAdresseUidnrB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmAdresseUidnrB"));
    fCaption = QStringLiteral("UID-Nummern dieser Adresse");
    setWindowTitle(fCaption);
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAdresseUIDNR::StaticClass());
    lvData->AddColumn(QStringLiteral("UID-Nummer"), 140, taLeftJustify, QStringLiteral("UID_Nummer"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Lieferart Kunde"), 160, taLeftJustify, QStringLiteral("Kunde_Lieferart"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Lieferart  Lieferant"), 160, taLeftJustify, QStringLiteral("Lieferant_Lieferart"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Letzte Überprüfung"), 110, taLeftJustify, QStringLiteral("Letze_Pruefung"), dsDataSource,
                      QStringLiteral("dd.mm.yyyy"));
    lvData->Loaded();
    resize(620, 300);
}

void TfmAdresseUidnrB::SetFuerAdresse(const TBaseAdresse* adresse)
{
    // Keeps its own copy, so the caller's record may change or go away afterwards; null clears the
    // address. The const_cast is there to call CreateCopy on a const record.
    fFuerAdresse.reset(adresse ? static_cast<TBaseAdresse*>(const_cast<TBaseAdresse*>(adresse)->CreateCopy()) : nullptr);
}

TFormBaseDetail* TfmAdresseUidnrB::CreateDetail()
{
    TFormBaseDetail* d = TFormCustomBrowse::CreateDetail();
    // The detail learns for whom it runs through its properties, when it has them.
    if (d) {
        // Qt resolves these names at run time: a misspelt one compiles and merely leaves an unused
        // dynamic property. Without an address the ID is 0.
        d->setProperty("fuerAdresseID", fFuerAdresse ? fFuerAdresse->fID : 0);
        d->setProperty("fuerKunde", FfuerKunde);
        d->setProperty("fuerLieferant", FfuerLieferant);
    }
    return d;
}

int TfmAdresseUidnrB::ShowModalEx(const QRect& rect, bool byKey, bool covered)
{
    // Only the numbers of this address: from its empty number to the highest one.
    const int32_t id = fFuerAdresse ? fFuerAdresse->fID : 0;
    int8_t k = 0;
    TKeyBuffer von {}, bis {};
    // Both keys carry the same id, which keeps other addresses out: address 42 runs from (42, "")
    // to (42, "ÿÿÿ").
    TBaseAdresseUIDNR::MakeKeyUID_Nummer(k, von, id, QString());
    TBaseAdresseUIDNR::MakeKeyUID_Nummer(k, bis, id, QStringLiteral("ÿÿÿ"));
    SetKeyNo(k);
    SetKeyBuffer(von);
    fiStandard->GetKeyFilter()->startKey = von;
    fiStandard->GetKeyFilter()->endKey = bis;
    // Built from fCaption, not the current title, so showing the window again doesn't append a
    // second name.
    setWindowTitle(fCaption + QStringLiteral(" für ") + (fFuerAdresse ? fFuerAdresse->LMatchcode().trimmed() : QString()));
    // The caller's byKey is not passed on; the base gets true.
    return TFormCustomBrowse::ShowModalEx(rect, true, covered);
}
