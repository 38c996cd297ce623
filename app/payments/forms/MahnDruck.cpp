/*
 * Prints the dunning letters of a payment run. DruckenMitDialog asks for the settings,
 * TMahnDruckjobs then decides form, medium and printer per letter and runs the jobs, and the
 * pipeline factory supplies the report data while a job runs. The factory receives its run,
 * selection and job lines through static pointers, so a TDruckLauf has to exist around a print and
 * two prints cannot run side by side. Installieren must have registered the factory beforehand.
 * After a final print the dunning levels are set.
 */
#include "app/payments/forms/MahnDruck.h"

#include "app/balances/BriefZeilen.h"
#include "app/payments/ZVMahnstufen.h"
#include "app/payments/ZVZeilen.h"
#include "app/payments/forms/FZahlungsverkehrB.h"
#include "app/payments/forms/ZVBriefe.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/Printerinfo.h"
#include "app/printing/StapelDruck.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "report/ReportPipeline.h"
#include "report/forms/StandardForms.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/forms/UiServices.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <utility>

namespace MahnDruck {

namespace {

// Returns a reference so that TDruckLauf can replace the pointer. It is null while no print runs,
// which the factory takes as a sign to leave a manager alone.
TZahlungsverkehr*& aktuell()
{
    static TZahlungsverkehr* r = nullptr;
    return r;
}

// Does not own the selection; the pointer is valid as long as the TDruckLauf that set it.
const TAuswahl*& aktuelleAuswahl()
{
    static const TAuswahl* a = nullptr;
    return a;
}

// The lines of the job being printed; none while all letters of the selection print.
const std::vector<int32_t>*& aktuelleJobZeilen()
{
    static const std::vector<int32_t>* z = nullptr;
    return z;
}

// The run and selection that the pipeline factory fills from while a print runs.
struct TDruckLauf {
    // The previous values are kept so that a print started within another one gives them back at
    // its end. Run and selection are held by address and must outlive this object.
    TDruckLauf(TZahlungsverkehr& run, const TAuswahl& auswahl)
        : fVorher(std::exchange(aktuell(), &run)), fVorherAuswahl(std::exchange(aktuelleAuswahl(), &auswahl))
    {
    }
    // Restoring in the destructor also covers a print that ends with an exception.
    ~TDruckLauf()
    {
        aktuell() = fVorher;
        aktuelleAuswahl() = fVorherAuswahl;
    }
    // A copy would restore the old pointers a second time, possibly in the middle of another
    // print.
    TDruckLauf(const TDruckLauf&) = delete;
    TDruckLauf& operator=(const TDruckLauf&) = delete;
    TZahlungsverkehr* fVorher;
    const TAuswahl* fVorherAuswahl;
};

// The details of a line that print, by project first when asked.
std::vector<int32_t> briefDetails(int32_t zeileID, const TAuswahl& auswahl)
{
    struct Posten {
        int32_t id;
        QString projekt;
    };
    // The project number is read once into this list, so sorting needs no further record access.
    std::vector<Posten> posten;
    for (const int32_t did : ZVLauf::DetailIDs(zeileID)) {
        TZahlungsZeileDetail d;
        TOPHeader oh;
        // Details whose item can no longer be read are left out of the letter.
        if (!OPLiesID(d, did) || !OPLiesID(oh, d.fOP_Header_ID))
            continue;
        // With a representative chosen, an item counts if he is its first or its second one; 0
        // switches the filter off.
        if (auswahl.vertreterID != 0 && oh.fVertreter_1_ID != auswahl.vertreterID && oh.fVertreter_2_ID != auswahl.vertreterID)
            continue;
        posten.push_back({did, oh.LProjektnummer().trimmed()});
    }
    // The stable sort keeps the order of the details within a project.
    if (auswahl.nachProjekten)
        std::stable_sort(posten.begin(), posten.end(), [](const Posten& a, const Posten& b) { return a.projekt < b.projekt; });
    std::vector<int32_t> ids;
    for (const Posten& p : posten)
        ids.push_back(p.id);
    return ids;
}

// Day numbers up to 1 stand for an empty date and print as empty text.
QString datumText(TDateTime d) { return d.DatePart() <= 1 ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// The pipelines of the dunning letters' forms: "Mahnung" (one row per letter) for the program's
// own list; the run, its letters, each letter's items with the letter's head (so that a form
// groups them by "Brief") and the account's items the run does not dun, for the client's forms.
const QStringList kPipelines = {QStringLiteral("Mahnung"), QStringLiteral("Zahlungsverkehr"), QStringLiteral("ZahlungsverkehrZeile"),
                                QStringLiteral("ZahlungsZeileDetail"), QStringLiteral("OP_Header")};

// The order has to match the values put into Brief::kopf in ModifyPipelineMgr. The "Mahnung"
// pipeline also picks account, amount and level from there by the positions 1, 5 and 6.
const QStringList kKopfFelder = {QStringLiteral("Brief"), QStringLiteral("Konto"), QStringLiteral("Name"), QStringLiteral("Datum"),
                                 QStringLiteral("Waehrung"), QStringLiteral("Mahnbetrag"), QStringLiteral("Mahnstufe")};

// Creates the pipelines for a new form and fills those that an existing form has. A form may
// contain any subset of them, so each one is looked up by name and skipped if it is missing.
class TMahnDruckPipelineFactory : public IPipelineFactory {
public:
    // The manager a new form of the list starts from.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject*) override
    {
        if (listenId != kMahnungen)
            return nullptr;
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("ZVPipelinMgr"));
        for (const QString& name : kPipelines)
            m->Add<TObjectListPipeline>(name)->SetProp(QStringLiteral("UserName"), name);
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        // Without a running print there is no data to offer, and false reports that nothing was
        // filled.
        TZahlungsverkehr* run = aktuell();
        if (listenId != kMahnungen || !run)
            return false;
        const TAuswahl alle;
        // If no selection is set, a default one takes its place for this call.
        const TAuswahl& auswahl = aktuelleAuswahl() ? *aktuelleAuswahl() : alle;
        // A null pointer here means no restriction to a job, so the letters of the whole selection
        // are filled.
        const std::vector<int32_t>* job = aktuelleJobZeilen();
        // Values only: records kept for thousands of letters would each hold a cursor of the
        // record layer.
        struct Brief {
            int32_t zeileID = 0, kontoID = 0;
            QString kurztext;
            QVariantList kopf;
        };
        std::vector<Brief> briefe;
        // The rows follow the order of Briefzeilen and not that of the job's list. A line outside
        // the job is passed over before its record is read.
        for (const int32_t id : Briefzeilen(*run, auswahl)) {
            TZahlungsverkehrZeile z;
            if ((job && std::find(job->begin(), job->end(), id) == job->end()) || !OPLiesID(z, id))
                continue;
            TKonto konto;
            const bool mitKonto = OPLiesID(konto, z.fKonto_ID);
            TAdresse adresse;
            // A missing address leaves the name empty; the letter still prints.
            const bool mitAdresse = mitKonto && OPLiesID(adresse, konto.fAdresse_ID);
            TWaehrung* w = z.LWaehrung();
            briefe.push_back({id, z.fKonto_ID, mitKonto ? konto.LKurztext().trimmed() : QString(),
                              {id, mitKonto ? konto.LKtonr().trimmed() : QString(), mitAdresse ? adresse.LFirmenname_1().trimmed() : QString(),
                               datumText(run->LDatum()), w ? w->LBezeichnung().trimmed() : QString(), z.LSummeMahnbetrag().ToDouble(),
                               z.LHoechsteMahnstufe()}});
        }
        bool gefuellt = false;
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Mahnung")))) {
            std::vector<QVariantList> rows;
            for (const Brief& b : briefe) {
                QStringList nummern;
                // The numbers are gathered into one cell, for example "4711, 4712", as this list
                // has one row per letter.
                for (const int32_t did : briefDetails(b.zeileID, auswahl)) {
                    TZahlungsZeileDetail d;
                    TOPHeader oh;
                    if (OPLiesID(d, did) && OPLiesID(oh, d.fOP_Header_ID))
                        nummern << oh.LOP_Nummer().trimmed();
                }
                const QString kunde = b.kopf.value(1).toString() + u' ' + b.kurztext;
                rows.push_back({kunde.trimmed(), nummern.join(QStringLiteral(", ")), b.kopf.value(5), b.kopf.value(6)});
            }
            p->SetList({QStringLiteral("Kunde"), QStringLiteral("Rechnungen"), QStringLiteral("Mahnbetrag"), QStringLiteral("Mahnstufe")}, rows);
            gefuellt = true;
        }
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Zahlungsverkehr")))) {
            p->SetList({QStringLiteral("Bezeichnung"), QStringLiteral("Datum")}, {{run->LBezeichnung().trimmed(), datumText(run->LDatum())}});
            gefuellt = true;
        }
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("ZahlungsverkehrZeile")))) {
            std::vector<QVariantList> rows;
            for (const Brief& b : briefe)
                rows.push_back(b.kopf);
            p->SetList(kKopfFelder, rows);
            gefuellt = true;
        }
        // The letter of each item row, so that the account's other items follow the letter printing.
        auto zeilenBrief = std::make_shared<std::vector<size_t>>();
        auto* detail = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("ZahlungsZeileDetail")));
        if (detail) {
            // The item's fields follow the head fields, so each row repeats the head of its
            // letter.
            QStringList felder = kKopfFelder;
            felder << QStringLiteral("OP_Nummer") << QStringLiteral("OP_Datum") << QStringLiteral("Faellig_Am")
                   << QStringLiteral("OP_Mahnbetrag") << QStringLiteral("OP_Mahnstufe");
            std::vector<QVariantList> rows;
            for (size_t i = 0; i < briefe.size(); ++i)
                for (const int32_t did : briefDetails(briefe[i].zeileID, auswahl)) {
                    TZahlungsZeileDetail d;
                    TOPHeader oh;
                    if (!OPLiesID(d, did) || !OPLiesID(oh, d.fOP_Header_ID))
                        continue;
                    rows.push_back(briefe[i].kopf + QVariantList {oh.LOP_Nummer().trimmed(), datumText(oh.LOP_Datum()),
                                                                   datumText(d.LFaellig_Am()), Currency(d.fMahnbetrag).ToDouble(),
                                                                   int32_t(d.fMahnstufe)});
                    // Must stay in step with rows, one entry per item row: two letters with two
                    // items and one item give 0, 0, 1.
                    zeilenBrief->push_back(i);
                }
            detail->SetList(felder, rows);
            gefuellt = true;
        }
        if (auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("OP_Header")))) {
            // Per letter the items of its account that no line of the run dunns.
            auto posten = std::make_shared<std::vector<std::vector<QVariantList>>>();
            for (const Brief& b : briefe)
                posten->push_back(ZVBriefe::NichtGemahnteOP(run->fID, b.kontoID));
            // Finds the letter being printed from the current item row: with the entries 0, 0, 1 a
            // bookmark of 2 leads to letter 1. The detail pipeline is held as a plain pointer, so
            // it has to live as long as this binding.
            const auto zeilen = [posten, detail, zeilenBrief]() -> const std::vector<QVariantList>* {
                if (posten->empty())
                    return nullptr;
                size_t brief = 0;
                // The bookmark can lie outside the rows and is clamped: -1 takes the first row.
                // Without item rows the first letter's items are used.
                if (detail && !zeilenBrief->empty())
                    brief = (*zeilenBrief)[size_t(std::clamp(detail->Bookmark(), 0, int(zeilenBrief->size()) - 1))];
                return &(*posten)[brief];
            };
            BriefZeilen::Binden(*p, ZVBriefe::NichtGemahnteFelder(), zeilen);
            gefuellt = true;
        }
        return gefuellt;
    }
};

// Holds the installed factory, so that Entfernen takes out the same object that Installieren
// registered.
std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

// Empty when no client is open.
QString mandantCode()
{
    DFibuKl::TMandant* mandant = FibuInfo ? FibuInfo->Mandant() : nullptr;
    return mandant ? QString::number(mandant->fCode) : QString();
}

} // namespace

// Decides which lines of the run get a letter, in the run's line order. FormularErmitteln and the
// factory both work from this result, so the jobs and the printed data agree on the selection.
std::vector<int32_t> Briefzeilen(TZahlungsverkehr& run, const TAuswahl& auswahl)
{
    const std::vector<int32_t> zeilen = ZVLauf::ZeilenSortiert(run.fID);
    // The range may be typed the wrong way round.
    QString von = auswahl.kontoVon.trimmed(), bis = auswahl.kontoBis.trimmed();
    // Exchanged only if both ends are given; a single bound stays an open range on its side.
    if (!von.isEmpty() && !bis.isEmpty() && ACSCompareStr(bis, von) < 0)
        std::swap(von, bis);
    std::vector<int32_t> r;
    for (const int32_t id : zeilen) {
        TZahlungsverkehrZeile z;
        TKonto konto;
        if (!OPLiesID(z, id) || !OPLiesID(konto, z.fKonto_ID))
            continue;
        // The range applies either to the match code or to the account number, compared as text by
        // ACSCompareStr.
        const QString schluessel = auswahl.nachMatchcode ? konto.LMatchcode().trimmed() : konto.LKtonr().trimmed();
        // Both bounds are inclusive, and an empty one does not restrict.
        if ((!von.isEmpty() && ACSCompareStr(schluessel, von) < 0) || (!bis.isEmpty() && ACSCompareStr(schluessel, bis) > 0))
            continue;
        const int32_t stufe = z.LHoechsteMahnstufe();
        if (stufe < auswahl.abMahnstufe)
            continue;
        if (konto.LKontoart_Nr() == kaKundenkonto) {
            TBaseKunde kunde;
            TBaseMahnart art;
            // A customer's dunning kind can end the letters: with 3 as the last level, a line at
            // level 4 gets none. Accounts of another type and customers without a kind are not
            // limited this way.
            if (OPLiesID(kunde, konto.fKunde_Adresse_ID) && kunde.fMahnart_ID != 0 && OPLiesID(art, kunde.fMahnart_ID)
                && stufe > art.fLetzte_Mahnstufe)
                continue;
        }
        // The representative is checked per item, so a line drops out when none of its items
        // belongs to him.
        if (auswahl.vertreterID != 0 && briefDetails(id, auswahl).empty())
            continue;
        r.push_back(id);
    }
    return r;
}

QString Zieldatei(TZahlungsverkehr& run)
{
    // For client 12 and a run dated 5 March the file ends in "Mahnung/12/MA0305_1.pdf".
    // NaechsterDateiname counts the trailing number up for further files.
    return QDir::cleanPath(QDir(ProgExportOrdner).filePath(QStringLiteral("Mahnung/") + mandantCode() + QStringLiteral("/MA")
                                                           + run.LDatum().ToDate().toString(QStringLiteral("MMdd")) + QStringLiteral("_1.pdf")));
}

bool EMailGueltig(const QString& adresse)
{
    const qsizetype n = adresse.size();
    return n >= 6 && adresse.indexOf(u'@') >= 1 && adresse.front() != u'.' && adresse.back() != u'.' && adresse.at(n - 2) != u'.';
}

// Combines the customer's wishes with the settings from the dialog for one letter. A line or
// account that cannot be read gives back an unfilled result. immerDefaultFormular switches off the
// customer's own form, but not the delivery by e-mail.
TFormularIDItm FormularErmitteln(int32_t zeileID, const TVorgaben& vorgaben, bool immerDefaultFormular)
{
    TFormularIDItm fi;
    TZahlungsverkehrZeile z;
    TKonto konto;
    if (!OPLiesID(z, zeileID) || !OPLiesID(konto, z.fKonto_ID))
        return fi;
    TBaseKunde kunde;
    TBaseMahnart art;
    TBaseAdresse adresse;
    const bool mitKunde = konto.LKontoart_Nr() == kaKundenkonto && OPLiesID(kunde, konto.fKunde_Adresse_ID);
    const bool mitArt = mitKunde && kunde.fMahnart_ID != 0 && OPLiesID(art, kunde.fMahnart_ID);
    const bool mitAdresse = OPLiesID(adresse, konto.fAdresse_ID);
    const bool mailGueltig = mitAdresse && EMailGueltig(adresse.LE_Mail().trimmed());
    // Accounts without a customer record count as printed on paper.
    const TDruckmedium ausgabe = mitKunde ? kunde.LAusgabe_Mahnung_Nr() : dmDrucker;
    // Below this level a customer's letters go out as the customer wants them.
    const bool eigeneStufe = mitArt && z.LHoechsteMahnstufe() < art.fDrucken_ab_Mahnstufe;
    // The customer's own form is used for paper, and for other media only below the level from
    // which letters are printed centrally.
    const bool eigenes = mitKunde && kunde.fMahnung_Formular_ID != 0 && !immerDefaultFormular && (ausgabe == dmDrucker || eigeneStufe);
    // With 3 as that level, a letter at level 2 goes out by e-mail if the address passes the
    // check; at level 3 it takes the medium of the dialog.
    const bool perMail = mitKunde && ausgabe == dmEMail && mailGueltig && eigeneStufe;
    int32_t code = 0;
    // The form's code comes from the customer first, then from the dialog, and last from the
    // standard form of the list.
    if (eigenes) {
        TFormular f;
        if (OPLiesID(f, kunde.fMahnung_Formular_ID))
            code = f.fCode;
    } else if (vorgaben.formular) {
        code = vorgaben.formular->fCode;
    } else if (const TStandardForm* std = FindStandardForm(kMahnungen)) {
        code = std->code;
    }
    // The form of the code in the address's language, else in none; never one of another code.
    std::unique_ptr<TFormular> form = ListenDruck::SucheFormular(kMahnungen, mitAdresse ? adresse.fSprache_ID : 0, code);
    // The search may return a form with a different code, which would print the wrong letter, so
    // it is dropped.
    if (form && form->fCode != code)
        form.reset();
    // Doing without a stored form is accepted in one case: neither customer nor dialog named one
    // and a standard form has this code. The form id then stays unset, and the job runs without a
    // form record.
    if (form)
        fi.formularID = form->fID;
    else if (eigenes || vorgaben.formular || !FindStandardForm(kMahnungen, code))
        throw Exception(QStringLiteral("Mahnformular mit Code ") + QString::number(code) + QStringLiteral(" für Kunde ") + konto.IdText()
                        + QStringLiteral(" nicht gefunden!"));
    if (eigenes) {
        // An e-mail letter without a usable address falls back to the medium of the dialog.
        fi.medium = ausgabe == dmEMail && !mailGueltig ? vorgaben.medium : ausgabe;
        const QString formdrucker = form ? form->Formulardrucker().trimmed() : QString();
        // A printer set in the form wins, unless it is empty or just the name for the standard
        // printer.
        fi.drucker = formdrucker.isEmpty() || formdrucker == Printerinfo::kStandarddrucker ? vorgaben.drucker : formdrucker;
    } else {
        fi.medium = perMail ? dmEMail : vorgaben.medium;
        fi.drucker = vorgaben.drucker;
    }
    return fi;
}

// Joins letters that agree in form, medium and printer, in the order of their first appearance.
// Forms A, B, A on one printer give A with 2 and B with 1. Fax and e-mail letters are left out
// because they need a recipient and are printed singly.
std::vector<TFormularIDItm> FormularIDsErmitteln(const std::vector<TFormularIDItm>& briefe)
{
    std::vector<TFormularIDItm> gruppen;
    for (const TFormularIDItm& b : briefe) {
        if (b.medium != dmDrucker && b.medium != dmDatei)
            continue;
        const auto g = std::find_if(gruppen.begin(), gruppen.end(), [&b](const TFormularIDItm& x) {
            return x.formularID == b.formularID && x.medium == b.medium && x.drucker == b.drucker;
        });
        if (g != gruppen.end())
            ++g->anzahl;
        else
            gruppen.push_back({b.formularID, b.medium, b.drucker, 1});
    }
    return gruppen;
}

// "MA0305_1.pdf" is followed by "MA0305_2.pdf". A name without a number is treated as the first:
// "Brief.pdf" gets a 1 and is counted on to "Brief2.pdf". The extension is cut off first so that a
// digit in it is not counted up.
QString NaechsterDateiname(const QString& name)
{
    const QFileInfo fi(name);
    const QString ext = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    QString stamm = name.left(name.size() - ext.size());
    if (stamm.isEmpty() || !stamm.back().isDigit())
        stamm += u'1';
    return IncStr(stamm, 1) + ext;
}

namespace {

// The print jobs of one run's letters with the settings the print dialog chose.
class TMahnDruckjobs {
public:
    // Run, selection, template and settings are kept as references and have to outlive the object.
    // The file name is copied because it moves on with the jobs.
    TMahnDruckjobs(TZahlungsverkehr& run, const TAuswahl& auswahl, const TDruckInfo& vorlage, const TVorgaben& vorgaben,
                   bool probedruck)
        : fRun(run), fAuswahl(auswahl), fVorlage(vorlage), fVorgaben(vorgaben), fProbedruck(probedruck), fDateiname(vorgaben.dateiname)
    {
    }

    // Has to run before Drucken. The forms of the whole selection are determined here, so a
    // missing one raises its exception before the first letter is printed.
    void Sammeln()
    {
        for (const int32_t id : Briefzeilen(fRun, fAuswahl))
            fBriefe.push_back({id, FormularErmitteln(id, fVorgaben, fAuswahl.immerDefaultFormular)});
        fDruckCount = int(fBriefe.size());
    }

    // Every letter as a job of its own, or (optimised) the groups first and then the fax and
    // e-mail letters; the first job that fails ends it.
    void Drucken()
    {
        if (!fAuswahl.optimiert) {
            einzeln(true);
            return;
        }
        std::vector<TFormularIDItm> settings;
        for (const Brief& b : fBriefe)
            settings.push_back(b.fi);
        for (const TFormularIDItm& g : FormularIDsErmitteln(settings)) {
            std::vector<int32_t> zeilen;
            // Compares the same three values as the grouping, so a paper or file letter lands in
            // exactly one group.
            for (const Brief& b : fBriefe)
                if (b.fi.formularID == g.formularID && b.fi.medium == g.medium && b.fi.drucker == g.drucker)
                    zeilen.push_back(b.zeileID);
            // No recipient is passed, as a group can hold letters to several customers.
            if (!job(zeilen, g, nullptr))
                return;
        }
        // The groups have covered paper and file, which leaves the fax and e-mail letters.
        einzeln(false);
    }

private:
    struct Brief {
        int32_t zeileID;
        TFormularIDItm fi;
    };

    void einzeln(bool alle)
    {
        for (const Brief& b : fBriefe) {
            // Without alle the letters already printed in groups are skipped, or they would go out
            // twice.
            if (!alle && (b.fi.medium == dmDrucker || b.fi.medium == dmDatei))
                continue;
            TZahlungsverkehrZeile z;
            TKonto konto;
            TAdresse empfaenger;
            // The three reads depend on one another; if one fails, the letter is printed without a
            // recipient.
            const bool mitEmpfaenger = OPLiesID(z, b.zeileID) && OPLiesID(konto, z.fKonto_ID) && OPLiesID(empfaenger, konto.fAdresse_ID);
            if (!job({b.zeileID}, b.fi, mitEmpfaenger ? &empfaenger : nullptr))
                return;
        }
    }

    // One job; false when the printing is to end.
    bool job(const std::vector<int32_t>& zeilen, const TFormularIDItm& fi, TAdresse* empfaenger)
    {
        // Worked on as copies because a test print may redirect the letter while fi keeps the
        // letter's real settings.
        TDruckmedium medium = fi.medium;
        QString drucker = fi.drucker;
        // A test print without preview puts fax and e-mail letters on paper.
        if (fProbedruck && !fVorgaben.vorschau && (medium == dmFax || medium == dmEMail)) {
            medium = dmDrucker;
            drucker = fVorgaben.drucker;
        }
        // The form record has to stay alive until the job has run, since the print settings refer
        // to it by pointer.
        std::unique_ptr<TFormular> form;
        if (fi.formularID != 0) {
            form = std::make_unique<TFormular>();
            if (!OPLiesID(*form, fi.formularID))
                form.reset();
        }
        ListenDruck::TStapelDruckMgr sd;
        sd.VorbereitenOhneDlg(form.get(), kMahnungen, fVorgaben.vorschau, medium, 1);
        TDruckInfo& di = *sd.DI();
        // Copies the settings of the dialog over the prepared ones. What differs per job, such as
        // form, medium, printer and file, therefore has to be set after this line.
        di.Assign(const_cast<TDruckInfo*>(&fVorlage));
        di.SetFormular(form.get());
        // The recipient is handed to Ausfuehren instead, so one copied from the template must not
        // remain here.
        di.SetEmpfaenger(nullptr);
        di.SetAnsprechpartner(nullptr);
        di.Adressierung.clear();
        di.Druckmedium = medium;
        di.Bildschirm = fVorgaben.vorschau;
        di.Treiber = drucker;
        di.Exemplare = 1;
        if (fAuswahl.optimiert)
            sd.OnBeforeDruckAusfuehren = [](ListenDruck::TStapelDruckMgr& m) {
                if (m.pMgr())
                    ListenDruck::SetzeReportDuplex(*m.pMgr(), TDruckerEinrichtung::dpNone);
            };
        if (medium == dmDatei) {
            di.Dateiname = fDateiname;
            // Done once, before the first file is written; repeated later, it would delete the
            // files this print has just produced.
            if (!fAlteGeloescht) {
                alteDateienLoeschen();
                fAlteGeloescht = true;
            }
            // The folder is created on demand because it depends on the client.
            QDir().mkpath(QFileInfo(fDateiname).absolutePath());
        }
        OPLiesID(fRun, fRun.fID);
        di.Dokumentname = QStringLiteral("Mahnung ") + fRun.LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
        // Narrows the factory to the lines of this job while it runs.
        aktuelleJobZeilen() = &zeilen;
        // The pointer must be cleared on exceptions too, as the list it refers to may be a
        // temporary of the caller.
        const auto ohneJob = qScopeGuard([] { aktuelleJobZeilen() = nullptr; });
        bool ok = sd.Ausfuehren(empfaenger, nullptr, 1);
        // A mail handed over counts as sent.
        if (medium == dmEMail)
            ok = true;
        // The next file job needs a new name, or it would overwrite this one.
        if (medium == dmDatei)
            fDateiname = NaechsterDateiname(fDateiname);
        // Counts down the letters still to come; the question below appears only while some are
        // left.
        fDruckCount -= fi.anzahl;
        // Closing a preview may mean just this letter: yes ends the printing, no goes on with the
        // next job. Without a preview a failed job ends the printing unasked.
        if (!ok && fVorgaben.vorschau && fDruckCount > 0)
            return UiServices().MessageDlg(QStringLiteral("Es folgen noch Ausdrucke!\r\nWirklich abbrechen?"), mtConfirmation, mbYesNo, 0)
                   != mrYes;
        return ok;
    }

    // The numbered files of an earlier print of the run, up to the first that is missing.
    void alteDateienLoeschen() const
    {
        // With the numbers 1, 2 and 4 on disk, 1 and 2 are deleted and 4 stays.
        for (QString name = fDateiname; !name.isEmpty() && QFile::exists(name); name = NaechsterDateiname(name))
            QFile::remove(name);
    }

    TZahlungsverkehr& fRun;
    const TAuswahl& fAuswahl;
    const TDruckInfo& fVorlage;
    const TVorgaben& fVorgaben;
    bool fProbedruck;
    QString fDateiname;
    bool fAlteGeloescht = false;
    std::vector<Brief> fBriefe;
    // Set by Sammeln and lowered by job.
    int fDruckCount = 0;
};

} // namespace

// Returns false when the settings dialog is cancelled, and true once the jobs were started, even
// if one ended them early. A final print that the user declines to show on screen ends with an
// exception instead. mahnsperren stays 0 except after a final print.
bool DruckenMitDialog(TZahlungsverkehr& run, TFormular* formular, const TAuswahl& auswahl, bool probedruck,
                      int32_t& mahnsperren)
{
    mahnsperren = 0;
    // Created before the dialog so that the factory has its data during the preparation as well as
    // in the jobs.
    const TDruckLauf lauf(run, auswahl);
    ListenDruck::TStapelDruckMgr sd;
    sd.dateinameAutoInc = true;
    // Fax and e-mail follow the customers' settings only; a final print goes to each letter's
    // printer and proposes the run's file.
    sd.OnUpdateFDruckenD = [&](TfmDruckenD& d) {
        for (QWidget* w : {static_cast<QWidget*>(d.rbFax), static_cast<QWidget*>(d.rbEMail), static_cast<QWidget*>(d.cbSMTP),
                           static_cast<QWidget*>(d.btEinstellungen)})
            w->setEnabled(false);
        if (!probedruck) {
            d.rbDrucker->setText(QStringLiteral("laut Stamm."));
            d.setDateiname(Zieldatei(run));
        }
    };
    if (!sd.Vorbereiten(formular, kMahnungen, nullptr, probedruck, dmDrucker, 1))
        return false;
    // A reference into sd, which the jobs use as their template; sd has to stay alive until they
    // are done.
    TDruckInfo& di = *sd.DI();
    TVorgaben vorgaben;
    // A form picked in the dialog goes before the one passed in.
    vorgaben.formular = di.Formular() ? di.Formular() : formular;
    vorgaben.medium = di.Druckmedium;
    // An empty choice is replaced by the name of the standard printer, so that grouping compares
    // equal names.
    vorgaben.drucker = di.Treiber.trimmed().isEmpty() ? Printerinfo::kStandarddrucker : di.Treiber.trimmed();
    vorgaben.vorschau = di.Bildschirm;
    vorgaben.dateiname = di.Dateiname;
    if (!probedruck && vorgaben.vorschau
        && UiServices().MessageDlg(QStringLiteral("Der endgültige Mahndruck sollte nicht als Bildschirmvorschau erfolgen!\r\n"
                                                  "Verwenden Sie bitte den Probedruck oder die Mahnliste um eine Vorschau zu erhalten!\r\n\r\n"
                                                  "Wollen sie die Mahnung trotzdem am Bildschirm drucken?"),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes)
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Benutzer!"));
    TMahnDruckjobs jobs(run, auswahl, di, vorgaben, probedruck);
    // The order is fixed: Drucken works on the letters and the count that Sammeln has put
    // together.
    jobs.Sammeln();
    jobs.Drucken();
    // A test print ends here and leaves the dunning levels as they are.
    if (probedruck)
        return true;
    // The levels move after a final print also when a job ended it early.
    FZahlungsDialog::MahnstufenSetzen(run, false, mahnsperren);
    return true;
}

// Has to run before the first print, because the jobs get their data through this factory.
void Installieren()
{
    PipelineFabrikInstallieren<TMahnDruckPipelineFactory>(fabrik());
}

// Counterpart of Installieren, working on the same stored pointer.
void Entfernen()
{
    PipelineFabrikEntfernen(fabrik());
}

} // namespace MahnDruck
