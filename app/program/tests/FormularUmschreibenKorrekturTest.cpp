// The numbered corrections that rewrite stored print forms, on the program's real start: the
// dunning letters' archive pages (family 2013), the old invoice list's field paths (cash-basis
// family), and the old invoice forms copied into the current invoice list with their invoice
// texts read from the options, its copy the form of the list's general output (family 2019).

#include "ProgrammStart.h"

#include "app/clientconversion/MandantKorrekturen.h"
#include "app/printing/ListenDruckLauf.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/ListenIDs.h"
#include "report/ReportFormFile.h"
#include "report/ReportModel.h"
#include "report/ReportPipeline.h"

#include <map>

using namespace programmstart;

namespace {

const QString kArchiv = QStringLiteral("= (ArchivBelege.Seiten <> 0) und (Optionen.co.MitArchivBeleg)");

// A client-specific form of a list whose report holds a region with a visibility expression, a
// data text with a data field and a label with the same visibility expression (labels are not
// rewritten).
int32_t formular(int16_t liste, int32_t code, bool vorschlag, const QString& sichtbar, const QString& feld)
{
    // The retired invoice lists 114 and 115 had the categories of the lists that took their place.
    TFormularKategorie kategorie {};
    EXPECT_TRUE(ListenKategorie(liste == 114 ? 121 : liste == 115 ? 122 : liste, kategorie)) << liste;
    TFormular f;
    gebucht([&] {
        f.ReInit();
        f.SKategorie_Nr(kategorie);
        f.fListen_ID = liste;
        f.fCode = code;
        f.fVorschlag = vorschlag;
        f.SHerkunft_Nr(fhSpezifisch);
        f.SVariante(QStringLiteral("Eigenes %1").arg(code));
        f.GetPB()->Insert();
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("Formular"));
        auto* band = m->Report()->Add<TRDetailBand>(QStringLiteral("Detail"));
        band->SetProp(QStringLiteral("Height"), 10.0);
        band->Add<TCppRegion>(QStringLiteral("Region"))->SetProp(QStringLiteral("VisibleExpr"), sichtbar);
        band->Add<TCppDBText>(QStringLiteral("Feld"))->SetProp(QStringLiteral("DataField"), feld);
        band->Add<TRLabel>(QStringLiteral("Label"))->SetProp(QStringLiteral("VisibleExpr"), sichtbar);
        ListenDruck::SpeichereFormularBody(f, WriteFormBody(*m));
    });
    return f.fID;
}

// A property of a component of a stored form's report.
QString eigenschaft(int32_t id, const QString& name, const QString& prop)
{
    TFormular f;
    f.SetKeyID(id);
    f.GetPB()->Get(5);
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(&f, uint16_t(f.fListen_ID), nullptr);
    TRComponent* c = m && m->Report() ? m->Report()->FindComponent(name) : nullptr;
    return c ? c->Str(prop) : QStringLiteral("(fehlt)");
}

void zaehlerSetzen(int32_t j2013, int32_t ea, int32_t j2019)
{
    MandantDivEinstellung->SetKey();
    MandantDivEinstellung->GetPB()->Get(5);
    MandantDivEinstellung->SKorrekturCount2013(j2013);
    MandantDivEinstellung->SKorrekturCountEA(ea);
    MandantDivEinstellung->SKorrekturCount2019(j2019);
    MandantDivEinstellung->GetPB()->Update();
}

// The client's specific forms of a list: variant → id.
std::map<QString, int32_t> formeDerListe(int16_t liste)
{
    std::map<QString, int32_t> r;
    TFormular f;
    f.GetPB()->SetStatusFilter({9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
        if (f.fListen_ID == liste && f.LHerkunft_Nr() == fhSpezifisch)
            r[f.LVariante().trimmed()] = f.fID;
    return r;
}

} // namespace

// The steps run through the driver's step function on the started program, which installed the
// print module's services they call.
TEST_F(ErsterTag, TheCorrectionsRewriteTheClientsOwnPrintFormsAndCopyTheOldInvoiceForms)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu&) {
        const int32_t mahnung = formular(111, 100, false, kArchiv, QStringLiteral("(ArchivBelege.Seiten <> 0)"));
        const int32_t rechnungAlt = formular(114, 100, true, QStringLiteral("Optionen.Vorschau"),
                                             QStringLiteral("Kunde.UID_Nummer + OPBewegung.Rec.Artikel.Bezeichnung_2 + Rechnungstext('D', 1, 1)"));
        const int32_t rechnung2 = formular(114, 101, false, QString(), QStringLiteral("'Übergang der Steuerschuld für Bauleistungen' + OP.Text"));
        const int32_t lieferschein = formular(115, 100, false, QString(), QStringLiteral("Rechnungstext('D', 2, 2)"));
        const int32_t kontoblatt = formular(17, 100, false, QString(), QStringLiteral("KontoBewegung.KontoBewegung.GegenkontoKtonr"));

        // Family 2013, step 57: the dunning letters' archive pages.
        gebucht([] { zaehlerSetzen(56, 16, 41); });
        DMandantConvert2::KorrekturSchritt(DMandantConvert2::fm2013, 57, false);
        EXPECT_EQ(DMandantConvert2::Zaehler().j2013, 57);
        EXPECT_EQ(eigenschaft(mahnung, QStringLiteral("Region"), QStringLiteral("VisibleExpr")), QStringLiteral("ZahlungsverkehrZeile.HatArchivBelege"));
        EXPECT_EQ(eigenschaft(mahnung, QStringLiteral("Label"), QStringLiteral("VisibleExpr")), kArchiv) << "labels keep theirs";
        EXPECT_EQ(eigenschaft(mahnung, QStringLiteral("Feld"), QStringLiteral("DataField")), QStringLiteral("(ArchivBelege.Seiten <> 0)"))
            << "the archive-pages rule touches only visibility expressions";

        // Cash-basis family, step 15: the old invoice list's field paths.
        gebucht([] { zaehlerSetzen(64, 14, 41); });
        DMandantConvert2::KorrekturSchritt(DMandantConvert2::fmEA, 15, false);
        EXPECT_EQ(DMandantConvert2::Zaehler().ea, 15);
        EXPECT_EQ(eigenschaft(rechnungAlt, QStringLiteral("Feld"), QStringLiteral("DataField")),
                  QStringLiteral("Kunde.UIDNR.UID_Nummer + OPBewegung.Rec.Artikel_Bez_2 + Rechnungstext('D', 1, 1)"));
        EXPECT_EQ(eigenschaft(rechnung2, QStringLiteral("Feld"), QStringLiteral("DataField")), QStringLiteral("OP.UebergangSteuerschuld_Text"));

        // Family 2019, step 13: the copies into lists 121 and 122 with their invoice texts.
        gebucht([] { zaehlerSetzen(64, 16, 12); });
        DMandantConvert2::KorrekturSchritt(DMandantConvert2::fm2019, 13, false);
        EXPECT_EQ(DMandantConvert2::Zaehler().j2019, 13);
        const std::map<QString, int32_t> rechnungen = formeDerListe(121), lieferscheine = formeDerListe(122);
        ASSERT_EQ(rechnungen.size(), 2u);
        ASSERT_EQ(lieferscheine.size(), 1u);
        ASSERT_EQ(rechnungen.count(QStringLiteral("Spez. 100 - Eigenes 100")), 1u);
        ASSERT_EQ(rechnungen.count(QStringLiteral("Spez. 101 - Eigenes 101")), 1u);
        const int32_t kopie = rechnungen.at(QStringLiteral("Spez. 100 - Eigenes 100"));
        EXPECT_EQ(eigenschaft(kopie, QStringLiteral("Feld"), QStringLiteral("DataField")),
                  QStringLiteral("Kunde.UIDNR.UID_Nummer + OPBewegung.Rec.Artikel_Bez_2 + Optionen.co.Rechnung_Kopftext"));
        EXPECT_EQ(eigenschaft(kopie, QStringLiteral("Region"), QStringLiteral("VisibleExpr")), QStringLiteral("Optionen.Probedruck"));
        EXPECT_EQ(eigenschaft(lieferscheine.begin()->second, QStringLiteral("Feld"), QStringLiteral("DataField")),
                  QStringLiteral("Optionen.co.Honorarnote_Fusstext"));
        EXPECT_EQ(eigenschaft(rechnungAlt, QStringLiteral("Feld"), QStringLiteral("DataField")),
                  QStringLiteral("Kunde.UIDNR.UID_Nummer + OPBewegung.Rec.Artikel_Bez_2 + Rechnungstext('D', 1, 1)"))
            << "the source stays as it was";
        // The copy of the form list 114 proposed is the form of list 121's general output.
        const auto allgemeine = [] {
            std::vector<int32_t> formen;
            TBaseAusgabe a;
            a.GetPB()->SetStatusFilter({9});
            for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
                if (a.fListen_ID == 121 && a.fAdresse_ID == 0 && a.fAnsprechpartner_ID == 0 && a.fAusgabemedium_ID == 0)
                    formen.push_back(a.fFormular_ID);
            return formen;
        };
        EXPECT_EQ(allgemeine(), std::vector<int32_t> {kopie});
        // A second run finds the copies made and makes none.
        gebucht([] { zaehlerSetzen(64, 16, 12); });
        DMandantConvert2::KorrekturSchritt(DMandantConvert2::fm2019, 13, false);
        EXPECT_EQ(formeDerListe(121).size(), 2u);
        EXPECT_EQ(allgemeine(), std::vector<int32_t> {kopie});

        // Family 2019, step 20: the discount text of the invoices' own forms, and their total
        // region and text widened where they are narrower than the second line needs.
        const QString skonto = QStringLiteral("FormatZahl('#,##0.00', OP.Rechnungssumme_Brutto / 100 * OP.Rec.SkontoProzent))");
        TFormular rechnung;
        rechnung.SetKeyID(kopie);
        rechnung.GetPB()->Get(5);
        gebucht([&] {
            std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(&rechnung, 121, nullptr);
            TRComponent* band = m->Report()->FindComponent(QStringLiteral("Detail"));
            ASSERT_NE(band, nullptr);
            auto* region = static_cast<TRBand*>(band)->Add<TCppRegion>(QStringLiteral("rpRechnungpRegion14"));
            region->SetProp(QStringLiteral("Width"), 149.0);
            auto* text = static_cast<TRBand*>(band)->Add<TCppDBText>(QStringLiteral("rpRechnungpDBText65"));
            text->SetProp(QStringLiteral("Width"), 145.0);
            text->SetProp(QStringLiteral("DataField"), QStringLiteral("'Skonto ' + ") + skonto);
            ListenDruck::SpeicherePipelineMgr(rechnung, *m);
            zaehlerSetzen(64, 16, 19);
        });
        DMandantConvert2::KorrekturSchritt(DMandantConvert2::fm2019, 20, false);
        EXPECT_EQ(DMandantConvert2::Zaehler().j2019, 20);
        EXPECT_EQ(eigenschaft(kopie, QStringLiteral("rpRechnungpRegion14"), QStringLiteral("Width")), QStringLiteral("160"));
        EXPECT_EQ(eigenschaft(kopie, QStringLiteral("rpRechnungpDBText65"), QStringLiteral("Width")), QStringLiteral("145")) << "wide enough already";
        EXPECT_EQ(eigenschaft(kopie, QStringLiteral("rpRechnungpDBText65"), QStringLiteral("DataField")),
                  QStringLiteral("'Skonto ' + FormatZahl('#,##0.00', OP.Rechnungssumme_Skontierbar / 100 * OP.Rec.SkontoProzent)) +\r\n"
                                 "WennText(OP.Rechnungssumme_Skontierbar<>OP.Rechnungssumme_Brutto,  \" \" + U(Nein, \"Skontierbar\", "
                                 "Optionen.cm.Sprache_Sprache)+\": \" + FormatZahl(\"#,##0.00\", OP.Rechnungssumme_Skontierbar),\"\")"));

        // Family 2019, step 22: the account sheets' contra account.
        gebucht([] { zaehlerSetzen(64, 16, 21); });
        DMandantConvert2::KorrekturSchritt(DMandantConvert2::fm2019, 22, false);
        EXPECT_EQ(DMandantConvert2::Zaehler().j2019, 22);
        EXPECT_EQ(eigenschaft(kontoblatt, QStringLiteral("Feld"), QStringLiteral("DataField")), QStringLiteral("KontoBewegung.GegenKontoKtonr"));
        gebucht([] { zaehlerSetzen(64, 16, 41); });
    });
    EXPECT_EQ(rc, 0);
}
