#pragma once
// The importer kinds of the intermediate files: "VTL_BEW" (and "VTL_BEW_OHNE", "VTL_BEW_DPW")
// through the booking-file import, "VTL_KUNDE", "VTL_LIEFERANT", "VTL_SACHKONTO" (902, 903, 904)
// and their "_SPEZ" variants (-902, -903) for the master data.
//
// A master importer runs the client's stored import definition of its code when there is one
// (a negative code prefers the client's own, then the standard one); without a stored one it
// runs the program's own definition of the code, which reads the intermediate file by its
// header line and writes customers with their addresses, vendors or G/L accounts.

#include "app/converters/framework/VtlImportConverter.h"
#include "datamodel/records/DMandantKlAdresse.h"

namespace VtlImporte {
// Registers the importer kinds with the creator registry.
void Registrieren();
// The program's own master-data import of code (902, 903, 904) over datei; the number of
// records written. Errors name the file and line, and a broken line writes nothing.
int StammdatenImportieren(int code, const QString& datei);
// The business area of a partner by its code (customers' and vendors' areas apart); raises when
// the client has none of that code.
int32_t BereichID(bool kunde, int32_t code);
// A customer or vendor record takes over its address a (already stored) and the account number.
template <class T>
void PartnerAdresse(T& p, const TAdresse& a, const QString& ktonr)
{
    p.fAdresse_ID = a.fID;
    p.SAdresse_Matchcode(a.LMatchcode());
    p.SAdresse_Name_1(a.LFirmenname_1());
    p.SAdresse_Nation_Code(a.LNation_Code());
    p.SAdresse_Plz(a.LPlz());
    p.SKtonr(ktonr);
}
} // namespace VtlImporte
