#include "app/masterdata/LieferantAnlegen.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/records/SSMkAccPB.h"

std::unique_ptr<TBaseSprache> StammSpracheZuCode(const QString& code)
{
    auto r = std::make_unique<TBaseSprache>();
    r->GetPB()->SetStatusFilter({4, 9});
    for (r->GetPB()->First(); r->GetPB()->status() == 0; r->GetPB()->Next())
        if (r->LSprache().trimmed().toUpper() == code)
            return r;
    return nullptr;
}

QString LieferantMitBankAnlegen(TAdresse& a, int32_t mwstNationID, int32_t waehrungID, TAdresseBank& ab)
{
    a.fIst_Lieferant = true;
    // The number is the vendor's account number, known only after the vendor's insert; the
    // address is checked once it carries it.
    a.SNummer(QString());
    a.GetPB()->Insert();
    // A new vendor takes area, payment terms and payment group from the client's model.
    TLieferant l;
    l.ReInit();
    l.SKtonr(QString());
    l.fPreisliste = 1;
    // Without a nation of its own the vendor keeps the one of the client's model.
    if (mwstNationID != 0)
        l.fMwst_Nation_ID = mwstNationID;
    l.fWaehrung_1_ID = waehrungID;
    l.SWaehrung_Auto_Nr(TAutoEuro(0));
    l.SZahlart_Nr(zlUeberweisung);
    l.fAdresse_ID = a.fID;
    // The insert hands out the next automatic vendor number; the vendor is checked with it.
    l.GetPB()->Insert();
    l.Validate();
    const QString ktonr = l.LKtonr().trimmed();
    a.SNummer(ktonr);
    a.Validate();
    a.GetPB()->Update();
    ab.fAdresse_ID = a.fID;
    ab.Validate();
    ab.GetPB()->Insert();
    // The address update wrote the vendor too: its bank connection goes into the stored row.
    TLieferant gespeichert;
    gespeichert.GetPB()->SetStatusFilter({4});
    gespeichert.SetKeyAdresseID(a.fID);
    gespeichert.GetPB()->Get(5);
    gespeichert.fAdresse_Bank_ID = ab.fID;
    gespeichert.GetPB()->Update();
    return ktonr;
}
