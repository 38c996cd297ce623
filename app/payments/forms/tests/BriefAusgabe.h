#pragma once
// The letters of a run's list in the tests: a client form of the list with the program's standard
// body, and the list's file output that writes each letter as a PDF.

#include "app/payments/forms/ZVBriefe.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"

#include "datamodel/records/DMandantKlAusgabe.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/forms/StandardForms.h"
#include "tests/MandantTestDb.h"

#include <gtest/gtest.h>

// For the life of the object the print dialog chooses file output as PDF into the file and OK;
// dialoge, when given, counts the dialogs shown.
class TDruckInPdf {
public:
    explicit TDruckInPdf(const QString& pdf, int* dialoge = nullptr)
    {
        ListenDruck::SetDruckDialogHook([pdf, dialoge](TfmDruckenD& d) {
            if (dialoge)
                ++*dialoge;
            d.rbDatei->click();
            d.rbPDF->click();
            d.edAdressierung->setText(pdf);
            return true;
        });
    }
    ~TDruckInPdf() { ListenDruck::SetDruckDialogHook({}); }
    TDruckInPdf(const TDruckInPdf&) = delete;
    TDruckInPdf& operator=(const TDruckInPdf&) = delete;
};

// The mailing's standard dunning letter made a letter of the dunning print (list 11): the level
// from the letter's own field, the account's items not dunned always listed.
inline QByteArray MahnbriefMitNichtGemahnten()
{
    std::unique_ptr<TPipelineMgr> brief = ReadFormBody(ReadFormFile(FindStandardForm(kMahnbriefe)->file).body);
    TRComponent* stufe = brief->FindComponent(QStringLiteral("BriefStufe"));
    TRComponent* nichtGemahnt = brief->FindComponent(QStringLiteral("NichtGemahnt"));
    EXPECT_TRUE(stufe && nichtGemahnt);
    if (!stufe || !nichtGemahnt)
        return {};
    stufe->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("ZahlungsZeileDetail"));
    stufe->SetProp(QStringLiteral("DataField"), QStringLiteral("Mahnstufe"));
    nichtGemahnt->SetProp(QStringLiteral("VisibleExpr"), QString());
    return WriteFormBody(*brief);
}

// A client-specific form of the list with the list's standard body, or the body given; answers
// its id.
inline int32_t BriefFormularAnlegen(int32_t liste, int32_t code, TFormularKategorie kategorie, const QString& variante, bool vorschlag,
                                    const QByteArray& body = {})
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
    ListenDruck::SpeichereFormularBody(f, body.isEmpty() ? ReadFormFile(FindStandardForm(liste)->file).body : body);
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
