#pragma once
// The letters of a run's list in the tests: a client form of the list with the program's standard
// body, and the list's file output that writes each letter as a PDF.

#include "app/printing/ListenDruckLauf.h"

#include "datamodel/records/DMandantKlAusgabe.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "report/ReportFormFile.h"
#include "report/forms/StandardForms.h"
#include "tests/MandantTestDb.h"

#include <gtest/gtest.h>

// A client-specific form of the list with the list's standard body; answers its id.
inline int32_t BriefFormularAnlegen(int32_t liste, int32_t code, TFormularKategorie kategorie, const QString& variante, bool vorschlag)
{
    TFormular f;
    f.Init();
    f.fListen_ID = liste;
    f.fCode = code;
    f.SHerkunft_Nr(fhSpezifisch);
    f.SKategorie_Nr(kategorie);
    f.SVariante(variante);
    f.fVorschlag = vorschlag;
    f.GetPB()->Insert();
    EXPECT_EQ(f.GetPB()->status(), 0);
    ListenDruck::SpeichereFormularBody(f, ReadFormFile(FindStandardForm(liste)->file).body);
    return f.fID;
}

// The output medium "Datei" (code 4) and the list's output through it as PDF files named after
// the pattern; answers the medium's id.
inline int32_t BriefDateiAusgabeAnlegen(int32_t liste, const QString& dateiname)
{
    const int32_t medium = qktest::MandantTestDb::Insert<TBaseAusgabemedium>([](TBaseAusgabemedium& r) {
                               r.fCode = 4;
                               r.SBezeichnung(QStringLiteral("Datei"));
                           })->fID;
    qktest::MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
        r.fListen_ID = liste;
        r.fAusgabemedium_ID = medium;
        r.fAusgabemedium_Code = 4;
        r.SDruckmedium_Nr(dmDatei);
        r.SDateiname(dateiname);
        r.fDruckDateiFormat = dfPDF;
    });
    return medium;
}
