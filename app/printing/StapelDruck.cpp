/*
 * Leads a print from the user's choice to the finished run. ZeigeDruckDialog loads the form's
 * pipeline manager, shows the dialog and turns its answers into a job; DruckeListe then runs
 * manager and job together. DruckeMitDialog does this for one document, while TStapelDruckMgr is
 * prepared once and loads a fresh manager for every Ausfuehren. For overview windows
 * DruckeAusListe passes the rows collected by UebersichtsZeilen as print options, which the
 * registered pipeline factory recognises. InstalliereDruckdienste registers factories and hooks,
 * EntferneDruckdienste takes them back. The shared hooks, field lists and row counters are static
 * variables without a lock.
 */
#include "app/printing/StapelDruck.h"

#include "app/printing/FDruckenD.h"
#include "app/printing/FXMLDruckenD.h"
#include "app/printing/HBBaseDruck.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/XMLDruckMgr.h"

#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/forms/StandardForms.h"
#include "report/preview/ReportPreview.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/VeltaraUtilsMail.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrls.h"
#include "base/controls/MkMarkers.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "base/records/Filters.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/CTypInfo.h"
#include "base/values/Validators.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <utility>

namespace ListenDruck {

namespace {

// The adjustment of the batch print manager whose dialog is about to show; taken by that dialog
// only, so the dialogs it opens in turn stay as they are.
std::function<void(TfmDruckenD&)>*& dialogAnpassung()
{
    // Points at a member of the batch manager and owns nothing, so it must be empty again before
    // that manager goes; Vorbereiten sees to this with a guard.
    static std::function<void(TfmDruckenD&)>* a = nullptr;
    return a;
}

TDruckDialogAusfuehren& dialogHook()
{
    // While this is empty, ZeigeDruckDialog runs the dialog modally; a hook that is set gets the
    // finished dialog instead and decides by its result whether the print goes on.
    static TDruckDialogAusfuehren h;
    return h;
}

bool smtpEingerichtet()
{
    // The settings are read anew on each call, so a mail server entered while the dialog was open
    // counts in the check made after it.
    TSMTPMailMgr m;
    m.SetupFromSystemSettings();
    return !m.Host.trimmed().isEmpty();
}

bool mandantHatPdfPasswort()
{
    return MandantDivEinstellung2 && !MandantDivEinstellung2->LPDF_Passwort().trimmed().isEmpty();
}

// A record pipeline of an overview form gives way to a list of the marked records: it keeps its
// place as pipeline 1 and its name, so the report and its components read the list; the record
// pipeline stays behind as "_ORIG".
TObjectListPipeline* anStelleDerSatzPipeline(TPipelineMgr& m, TMkPipeline& alt)
{
    // The new pipeline takes over name, user name and class before the old one is renamed. With a
    // pipeline named "Kunde" the list is "Kunde" afterwards and the record pipeline "Kunde_ORIG".
    // The manager owns the inserted pipeline; the returned pointer is only for setting it up.
    auto neu = std::make_unique<TObjectListPipeline>();
    neu->SetName(alt.Name());
    neu->SetProp(QStringLiteral("UserName"), alt.UserName());
    neu->SetInstanceClass(alt.InstanceClass());
    alt.SetName(alt.Name() + QStringLiteral("_ORIG"));
    alt.SetProp(QStringLiteral("UserName"), alt.UserName() + QStringLiteral("_ORIG"));
    auto* p = static_cast<TObjectListPipeline*>(m.InsertChild(std::move(neu), &alt));
    // Runs last, when both pipelines carry their final names.
    FixupPMgr(m);
    return p;
}

// Builds no managers of its own but feeds window rows into overview forms loaded elsewhere. The
// type of the options object is the signal: anything but TUebersichtsDaten leaves the manager
// untouched.
class TUebersichtslistePipelineFactory : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* optionen) override
    {
        auto* daten = dynamic_cast<TUebersichtsDaten*>(optionen);
        // Pipelines are counted from 0 and the rows go to number 1, so at least two must exist.
        if (listenId != kUebersichtsliste || !daten || m->GetPipelineCount() < 2)
            return false;
        TDataPipeline* erste = m->GetPipeline(1);
        if (auto* satz = dynamic_cast<TMkPipeline*>(erste)) {
            // Only marked records of the pipeline's own class take its place.
            const QString klasse = satz->InstanceClass().trimmed();
            // As long as UebersichtsZeilen has not run, leser is null and the record pipeline
            // stays. DruckeAusListe relies on this while preparing: it can still see whether the
            // form prints single records. An empty class name in the form accepts records of any
            // class.
            if (!daten->markiert || !daten->leser
                || (!klasse.isEmpty() && klasse.compare(daten->leser->ClassName(), Qt::CaseInsensitive) != 0))
                return false;
            erste = anStelleDerSatzPipeline(*m, *satz);
        }
        auto* p = dynamic_cast<TObjectListPipeline*>(erste);
        if (!p)
            return false;
        p->SetList(daten->felder, daten->zeilen);
        // Record access is connected only when every row has a position, because one row number
        // indexes both lists. Otherwise the pipeline offers just the collected values.
        if (daten->leser && daten->positionen.size() == daten->zeilen.size()) {
            if (p->InstanceClass().trimmed().isEmpty())
                p->SetInstanceClass(daten->leser->ClassName());
            p->SetRecordClass(daten->leser->ClassType());
            // The callback keeps the plain pointer to the options, which must therefore outlive
            // the pipeline manager.
            p->SetRowInstance([daten](int zeile) -> TObject* { return daten->ZeilenRecord(zeile); });
        }
        return true;
    }
};

bool istXMLFormular(TFormular* formular) { return formular && !formular->LXMLDatenart().trimmed().isEmpty(); }

// A form with an XML data kind asks for its XML output instead of a medium: the job goes to a
// file, never to the preview, with the chosen output.
bool zeigeXMLDialog(TFormular* formular, TObject* customPrintOptions, std::unique_ptr<TDruckInfo>& di,
                    std::unique_ptr<TPipelineMgr>& mgr)
{
    TfmXMLDruckenD dlg(QApplication::activeWindow());
    dlg.customPrintOptions = customPrintOptions;
    dlg.SetFormular(formular);
    dlg.Datenart = formular->LXMLDatenart().trimmed();
    // The suggestion is an index into the output list; VorbereitenOhneDlg treats a negative one as
    // no suggestion.
    dlg.AusgabeartVorschlag = TXMLDruckMgr::Instance().InitAll(dlg.Datenart);
    dlg.Laden();
    if (!XMLDruckDialogAusfuehren(dlg))
        return false;
    // The form chosen in the dialog is copied into the caller's record, so the caller goes on with
    // that choice. The form cannot be null here, since istXMLFormular has already accepted it.
    formular->Assign(dlg.Formular());
    di = std::make_unique<TDruckInfo>();
    di->Druckmedium = dmDatei;
    di->Bildschirm = false;
    di->SetFormular(dlg.Formular());
    di->XMLAusgabe = dlg.Ausgabeart();
    // The manager must be taken out of the dialog, which ends with this function.
    mgr = dlg.TakePMgr();
    if (!mgr)
        throw EValidationViolation(QStringLiteral("Das Druckformular \"%1\" kann nicht geladen werden.")
                                       .arg(formular->LVariante().trimmed()));
    return true;
}

// The factory is kept here as well as in the registry, because EntferneDruckdienste has to name
// the same object to remove it. An empty pointer means not registered.
std::shared_ptr<IPipelineFactory>& uebersichtsFabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

// A template form reads no data of its own: its manager has no pipelines. The designer, asking
// without options, may give the form options of the plain persistent class.
class TVorlagePipelineFactory : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject* optionen) override
    {
        // LIDVorlage is 0 until InstalliereDruckdienste sets it; without this test a request with
        // list 0 would be taken for a template.
        if (LIDVorlage == 0 || listenId != uint16_t(LIDVorlage))
            return nullptr;
        std::unique_ptr<TPipelineMgr> m = TPipelineMgr::CreateDefault(QStringLiteral("VorlageDruck"));
        if (optionen)
            m->SetCustomPrintOptions(optionen);
        else
            m->SetCustomPrintOptionsClass(QStringLiteral("TPersistent"));
        // Ownership passes to the caller through the plain pointer of the interface.
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr*, uint16_t, TObject*) override { return false; }
};

std::shared_ptr<IPipelineFactory>& vorlageFabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

bool ExtraDevPDFVerwenden = false;

void SetDruckDialogHook(TDruckDialogAusfuehren hook) { dialogHook() = std::move(hook); }

QString AdressierungFuer(TDruckmedium m, TAdresse* empfaenger, TAnsprechpartner* ansprechpartner)
{
    // The contact person's entry comes before the recipient's, and one made of blanks counts as
    // missing: a contact with "  " and an address with " 0123 " give "0123". Media without an
    // address, such as the printer, give an empty text.
    auto erstes = [](const QString& a, const QString& b) { return a.trimmed().isEmpty() ? b.trimmed() : a.trimmed(); };
    switch (m) {
    case dmFax:
        return erstes(ansprechpartner ? ansprechpartner->LFax() : QString(), empfaenger ? empfaenger->LFax() : QString());
    case dmEMail:
        return erstes(ansprechpartner ? ansprechpartner->LE_Mail() : QString(),
                      empfaenger ? empfaenger->LE_Mail() : QString());
    default: return QString();
    }
}

bool ZeigeDruckDialog(TFormular* formular, uint16_t listenId, TAdresse* empfaenger, TAnsprechpartner* ansprechpartner,
                      bool bildschirm, TDruckmedium medium, int exemplare, std::unique_ptr<TDruckInfo>& di,
                      std::unique_ptr<TPipelineMgr>& mgr, TObject* customPrintOptions, const TDruckInfo* vorherigerJob,
                      TPipelineMgr* vorhandenerMgr, int aktuelleSeite, bool formAuswahl)
{
    // An existing manager, as in a reprint from the preview, goes through the ordinary dialog even
    // when the form has an XML data kind.
    if (istXMLFormular(formular) && !vorhandenerMgr)
        return zeigeXMLDialog(formular, customPrintOptions, di, mgr);
    TfmDruckenD dlg(QApplication::activeWindow());
    // The proposal for printer and sorting comes from the previous job, else from the form, else
    // the printer is left to the form chosen later.
    if (vorherigerJob) {
        dlg.setTreiber(vorherigerJob->Treiber);
        dlg.setSortiert(vorherigerJob->Sortiert);
    } else if (formular) {
        dlg.setTreiber(formular->Formulardrucker().trimmed());
        dlg.setSortiert(formular->fSortiert);
    } else {
        dlg.setTreiber(kLautFormular);
    }
    // The fax queue is the logged-in user's own.
    if (systemInfo && systemInfo->Benutzer())
        dlg.setFax(systemInfo->Benutzer()->LFax().trimmed());
    dlg.setEnableSMTP(smtpEingerichtet());
    dlg.setEmpfaenger(empfaenger);
    dlg.setAnsprechpartner(ansprechpartner);
    // With nobody to address, the dialog starts with the marker kLautAdresse; DruckeMitDialog and
    // Ausfuehren replace it with a real address once the medium is settled.
    if (!empfaenger && !ansprechpartner)
        dlg.setAdressierung(kLautAdresse);
    dlg.InitEMail = AdressierungFuer(dmEMail, empfaenger, ansprechpartner);
    dlg.InitFax = AdressierungFuer(dmFax, empfaenger, ansprechpartner);
    dlg.setDruckmedium(medium);
    dlg.setExemplare(exemplare);
    dlg.setBildschirm(bildschirm);
    bool empfaengerPw = empfaenger && !empfaenger->LPDF_Passwort().trimmed().isEmpty();
    dlg.setPdfPasswortArt(empfaengerPw, mandantHatPdfPasswort());
    // For a repeated job every state except tsUnchecked presets encryption; otherwise it is preset
    // exactly when the client has a PDF password.
    dlg.setPdfVerschluesseln(vorherigerJob ? vorherigerJob->PDFVerschluesseln != tsUnchecked : mandantHatPdfPasswort());
    if (vorherigerJob)
        dlg.setDateiname(vorherigerJob->Dateiname);
    // The manager first: its report parameters, with the user's stored values, go on a page.
    // An existing manager (a reprint) keeps its data and form; else the form's manager, whose
    // report parameters, with the user's stored values, go on a page.
    std::unique_ptr<TPipelineMgr> formMgr;
    if (!vorhandenerMgr)
        formMgr = LadePipelineMgrMitVorlage(formular, listenId, customPrintOptions);
    // Everything below works through this plain pointer, whichever manager is behind it. With an
    // existing manager formMgr stays null, and so the caller gets no manager back.
    TPipelineMgr* dlgMgr = vorhandenerMgr ? vorhandenerMgr : formMgr.get();
    // Parameter values are read and stored under this id; -1 stands for a print without a form
    // record.
    int32_t formId = formular ? formular->fID : -1;
    // The stored values are not applied to an existing manager, which keeps the parameters it has.
    if (!vorhandenerMgr)
        UebernimmParameterwerte(*dlgMgr, formId);
    dlg.setParameter(dlgMgr->ParamNames(), dlgMgr->ParamValues());
    dlg.setTextDateiname(ReportDateiname(*dlgMgr));
    // The previous job's printer setup (tray and duplex as chosen then), else the report's duplex.
    if (vorherigerJob)
        dlg.setPrinter(const_cast<TDruckInfo*>(vorherigerJob)->Printer());
    else
        dlg.setDuplex(ReportDuplex(*dlgMgr));
    // A page number below 1, such as the -1 that DruckeMitDialog passes, means that no page is
    // being shown.
    if (aktuelleSeite > 0)
        dlg.setAktuelleSeite(aktuelleSeite);
    // The user may choose another form of the list: its manager and parameters replace these.
    dlg.setFormular(formular);
    // Another form can be chosen only when the caller allows it and there is a form to start from.
    // A reprint is tied to the manager already loaded.
    dlg.setFormAuswahl(formAuswahl && formular != nullptr && !vorhandenerMgr);
    // Assigning formMgr destroys the manager of the form chosen before, so dlgMgr must be pointed
    // at the new one at once. formId moves along, so that the parameters are later stored under
    // the form really printed.
    dlg.OnFormularGewechselt = [&](TFormular& neu) {
        formMgr = LadePipelineMgrMitVorlage(&neu, listenId, customPrintOptions);
        dlgMgr = formMgr.get();
        formId = neu.fID;
        UebernimmParameterwerte(*dlgMgr, formId);
        dlg.setParameter(dlgMgr->ParamNames(), dlgMgr->ParamValues());
        dlg.setTextDateiname(ReportDateiname(*dlgMgr));
        dlg.setDuplex(ReportDuplex(*dlgMgr));
    };
    // Over the main window, wherever the window that asked for the print lies.
    dlg.adjustSize();
    ZentriereAufHauptfenster(dlg);
    // The slot is emptied before the adjustment is called, so a dialog opened from within it finds
    // nothing to take.
    if (std::function<void(TfmDruckenD&)>* anpassen = std::exchange(dialogAnpassung(), nullptr); anpassen && *anpassen)
        (*anpassen)(dlg);
    const bool ok = dialogHook() ? dialogHook()(dlg) : dlg.exec() == QDialog::Accepted;
    // The handler refers to local variables of this function and is removed as soon as the dialog
    // is done.
    dlg.OnFormularGewechselt = nullptr;
    if (!ok)
        return false;
    // The caller's form record becomes the form chosen.
    if (TFormular* gewaehlt = dlg.formular(); gewaehlt && gewaehlt != formular) {
        if (formular)
            formular->Assign(gewaehlt);
        else
            formular = gewaehlt;
    }
    // The recipient and contact person the user settled on.
    if (dlg.empfaenger() != nullptr || empfaenger) {
        empfaenger = dlg.empfaenger();
        ansprechpartner = dlg.ansprechpartner();
        // The password flag is worked out again because the dialog may have brought another
        // recipient, and the job below is filled with it.
        empfaengerPw = empfaenger && !empfaenger->LPDF_Passwort().trimmed().isEmpty();
    }
    // The values go to two places: into the manager for this run and into the store as the
    // proposal for the next one.
    if (!dlgMgr->ParamNames().isEmpty()) {
        dlgMgr->SetProp(QStringLiteral("ParamValues"), dlg.parameterWerte());
        SpeichereParameterwerte(formId, dlgMgr->ParamNames(), dlg.parameterWerte());
    }
    auto job = std::make_unique<TDruckInfo>();
    job->VerwendeExtraDevPDFDevice = ExtraDevPDFVerwenden;
    // The previous job is the base and the dialog's answers go over it; the other way round the
    // old choices would come back.
    if (vorherigerJob)
        job->Assign(const_cast<TDruckInfo*>(vorherigerJob));
    TransferDruckInfo(*job, dlg, empfaengerPw, mandantHatPdfPasswort());
    job->SetFormular(formular);
    job->SetEmpfaenger(empfaenger);
    job->SetAnsprechpartner(ansprechpartner);
    // The mail settings are needed only when a mail really leaves by SMTP, so a job for the
    // preview passes without them. Both errors are raised before the caller's job and manager are
    // replaced.
    if (job->Druckmedium == dmEMail && !job->Bildschirm && job->Via_SMTP) {
        if (!smtpEingerichtet())
            throw EValidationViolation(QStringLiteral("SMTP - Postausgangsserver in den Systemeinstellungen fehlt."));
        if (!firmenStamm || firmenStamm->LE_Mail().trimmed().isEmpty())
            throw EValidationViolation(QStringLiteral("Eine E-Mailadresse im Firmenstamm als Absender fehlt."));
    }
    // The results are handed over as the last step, so after a cancel or an error the caller still
    // holds the job and manager it had.
    mgr = std::move(formMgr);
    di = std::move(job);
    return true;
}

bool NachdruckAusVorschau(TNachdruck& n, int aktuelleSeite)
{
    TDruckInfo& j = *n.di;
    std::unique_ptr<TDruckInfo> neu;
    std::unique_ptr<TPipelineMgr> keiner;
    // The old job gives the proposals and the running manager its data, so no new manager comes
    // back and keiner stays empty.
    if (!ZeigeDruckDialog(j.Formular(), j.Formular() ? uint16_t(j.Formular()->fListen_ID) : 0, j.Empfaenger(),
                          j.Ansprechpartner(), false, j.Druckmedium, j.Exemplare, neu, keiner, nullptr, &j, n.mgr,
                          aktuelleSeite))
        return false;
    neu->Bildschirm = false;
    // The recipient comes from the old job, but the medium from the new one: a job printed on
    // paper before takes the mail address when it now goes out by mail.
    if (neu->Adressierung == kLautAdresse)
        neu->Adressierung = AdressierungFuer(neu->Druckmedium, j.Empfaenger(), j.Ansprechpartner());
    // The preview goes on showing its pages with its own job.
    TPrintSytem* sys = PrintSytemVon(*n.mgr);
    // A copy of the preview's job is needed, because the run below works on the same print system
    // with the new job.
    std::unique_ptr<TDruckInfo> vorschauJob;
    if (sys) {
        vorschauJob = std::make_unique<TDruckInfo>();
        vorschauJob->Assign(sys->DruckInfo());
    }
    // Declared after vorschauJob and therefore destroyed before it: the copy still exists when it
    // is handed back, whether the run succeeds, fails or raises.
    struct Zurueck {
        ~Zurueck()
        {
            if (sys)
                sys->SetDruckInfo(job.get());
        }
        TPrintSytem* sys;
        std::unique_ptr<TDruckInfo>& job;
    } zurueck {sys, vorschauJob};
    // After a failed run erfolgt and medium keep their values, so a caller sees only reprints that
    // went through.
    if (!DruckeListe(*n.mgr, *neu, n.wurzel))
        return false;
    n.erfolgt = true;
    n.medium = neu->Druckmedium;
    return true;
}

std::unique_ptr<TAdresse> EmpfaengerAusWurzel(TRecord* wurzel, TAnsprechpartner*& ansprechpartner)
{
    if (!wurzel)
        return nullptr;
    // The casts are tried in turn and the first match supplies the address id; a root of another
    // type leaves it at 0.
    int32_t adresse = 0;
    if (auto* a = dynamic_cast<TBaseAdresse*>(wurzel))
        adresse = a->fID;
    else if (auto* i = dynamic_cast<TBaseInteressent*>(wurzel))
        adresse = i->fAdresse_ID;
    else if (auto* k = dynamic_cast<TBaseKunde*>(wurzel))
        adresse = k->fAdresse_ID;
    else if (auto* l = dynamic_cast<TBaseLieferant*>(wurzel))
        adresse = l->fAdresse_ID;
    else if (auto* p = dynamic_cast<TAnsprechpartner*>(wurzel); p && !ansprechpartner) {
        // The pointer then refers to the root itself, which stays the caller's. A contact person
        // already given by the caller is not replaced.
        ansprechpartner = p;
        adresse = p->fAdresse_ID;
    }
    return SatzZuID<TAdresse>(adresse);
}

bool DruckeMitDialog(TFormular* formular, uint16_t listenId, TAdresse* empfaenger, bool& bildschirm,
                     TDruckmedium& medium, int exemplare, TObject* customPrintOptions, TUniversalFilter* filter,
                     int8_t keyNo, TRecord* wurzel, TAnsprechpartner* ansprechpartner, bool formAuswahl)
{
    // Without a recipient the root names one: an address, the address of a prospect, customer
    // or vendor, or a contact person with its address.
    std::unique_ptr<TAdresse> wurzelAdresse;
    if (!empfaenger) {
        // The address is held in a variable declared before the job, so it lives until the job
        // that points to it is gone.
        wurzelAdresse = EmpfaengerAusWurzel(wurzel, ansprechpartner);
        empfaenger = wurzelAdresse.get();
    }
    std::unique_ptr<TDruckInfo> di;
    std::unique_ptr<TPipelineMgr> mgr;
    if (!ZeigeDruckDialog(formular, listenId, empfaenger, ansprechpartner, bildschirm, medium, exemplare, di, mgr,
                          customPrintOptions, nullptr, nullptr, -1, formAuswahl))
        return false;
    // The root prints as it is stored now (one that was never stored prints as given).
    if (wurzel) {
        // A negative key number means that the caller named none; the record is then read by key
        // 0.
        const int k = keyNo < 0 ? 0 : keyNo;
        // The reload is tried on a copy first. If it fails, the root has not been touched and
        // prints with the values it has in memory.
        std::unique_ptr<TRecord> probe(wurzel->CreateCopy());
        probe->GetPB()->SetStatusFilter({4, 9});
        probe->Reload(k);
        if (probe->GetPB()->status() == 0)
            wurzel->Reload(k);
    }
    // This has to wait until after the dialog, since only then is it known whether a fax number or
    // a mail address is wanted.
    if (di->Adressierung == kLautAdresse)
        di->Adressierung = AdressierungFuer(di->Druckmedium, empfaenger, ansprechpartner);
    // Runs after the addressing is final and before printing, so a service sees the job as it will
    // run and can still act on it.
    if (TVeltaraServices* dienste = TVeltaraServices::Instance())
        dienste->PrintInfoAfterDlg(false, wurzel, di.get());
    const bool ok = DruckeListe(*mgr, *di, wurzel, filter, keyNo);
    if (ok) {
        // Screen and medium are both proposal and result: they take the user's choice after a
        // successful print and keep the caller's values otherwise.
        bildschirm = di->Bildschirm;
        medium = di->Druckmedium;
    }
    return ok;
}

namespace {

uint16_t listeDes(TFormular* formular, uint16_t sonst = 0)
{
    return formular ? uint16_t(formular->fListen_ID) : sonst;
}

// One copy to the printer as the proposal; the options go to the pipeline factories.
bool druckeFormular(TFormular* formular, uint16_t listenId, bool formAuswahl, bool bildschirm, TRecord* wurzel,
                    TUniversalFilter* filter, int8_t keyNo, TObject* customPrintOptions)
{
    // The medium and the screen flag are local here, so the user's choice in the dialog does not
    // get back to the caller.
    TDruckmedium medium = dmDrucker;
    return DruckeMitDialog(formular, listenId, nullptr, bildschirm, medium, 1, customPrintOptions, filter, keyNo, wurzel,
                           nullptr, formAuswahl);
}

} // namespace

bool DruckeFormular(TFormular* formular, bool formAuswahl, bool bildschirm, TRecord* wurzel, TUniversalFilter* filter,
                    int8_t keyNo)
{
    return druckeFormular(formular, listeDes(formular), formAuswahl, bildschirm, wurzel, filter, keyNo, nullptr);
}

bool DruckeFormularMitDialog(TFormular* formular, bool bildschirm, TRecord* wurzel, TUniversalFilter* filter, int8_t keyNo)
{
    return DruckeFormular(formular, true, bildschirm, wurzel, filter, keyNo);
}

bool DruckeFormularFuerEmpfaenger(TFormular* formular, TRecord* wurzel, TAdresse* empfaenger,
                                  TAnsprechpartner* ansprechpartner, bool& bildschirm, TDruckmedium& medium, int exemplare)
{
    return DruckeMitDialog(formular, listeDes(formular), empfaenger, bildschirm, medium, exemplare, nullptr, nullptr, -1,
                           wurzel, ansprechpartner, true);
}

TStapelDruckMgr::TStapelDruckMgr() = default;
TStapelDruckMgr::~TStapelDruckMgr() = default;

bool TStapelDruckMgr::Vorbereiten(TFormular* formular, uint16_t listenId, TAdresse* empfaenger, bool bildschirm,
                                  TDruckmedium medium, int exemplare, TAnsprechpartner* ansprechpartner)
{
    std::unique_ptr<TDruckInfo> di;
    std::unique_ptr<TPipelineMgr> mgr;
    dialogAnpassung() = &OnUpdateFDruckenD;
    // The print dialog takes the adjustment itself, but the XML dialog does not, and an error can
    // come before either is shown. The guard keeps the pointer from reaching an unrelated later
    // dialog.
    const auto ohneAnpassung = qScopeGuard([] { dialogAnpassung() = nullptr; });
    if (!ZeigeDruckDialog(formular, listenId, empfaenger, ansprechpartner, bildschirm, medium, exemplare, di, mgr,
                          customPrintOptions))
        return false;
    // The members change only after the dialog was accepted; a cancelled second preparation leaves
    // the earlier one usable.
    fListenId = listenId;
    // Kept apart from the job, because Ausfuehren changes the job's copies per document and has to
    // know what was chosen here.
    fExemplare = di->Exemplare;
    fDI = std::move(di);
    fPMgr = std::move(mgr);
    // Called after job and manager are in place, since the handler receives this object and may
    // look at both.
    if (istXMLFormular(formular) && OnUpdateXMLAusgabe)
        OnUpdateXMLAusgabe(*this);
    return true;
}

void TStapelDruckMgr::VorbereitenOhneDlg(TFormular* formular, uint16_t listenId, bool bildschirm, TDruckmedium medium,
                                         int exemplare, TAnsprechpartner* ansprechpartner)
{
    fDI = std::make_unique<TDruckInfo>();
    fDI->Druckmedium = medium;
    fDI->Bildschirm = bildschirm;
    fDI->SetFormular(formular);
    fDI->Treiber = formular ? formular->Formulardrucker().trimmed() : QString();
    fDI->Exemplare = exemplare;
    fDI->SetAnsprechpartner(ansprechpartner);
    fExemplare = exemplare;
    fListenId = listenId;
    fPMgr = LadePipelineMgrMitVorlage(formular, listenId, customPrintOptions);
    if (istXMLFormular(formular)) {
        const int vorschlag = TXMLDruckMgr::Instance().InitAll(formular->LXMLDatenart().trimmed());
        // A negative suggestion means there is no output for this data kind; XMLAusgabe then keeps
        // its default and the handler is not called.
        if (vorschlag >= 0) {
            fDI->XMLAusgabe = TXMLDruckMgr::Instance().Ausgaben()[size_t(vorschlag)]->GetName();
            if (OnUpdateXMLAusgabe)
                OnUpdateXMLAusgabe(*this);
        }
    }
}

bool TStapelDruckMgr::Ausfuehren(TAdresse* empfaenger, TAnsprechpartner* ansprechpartner, int exemplare,
                                 TRecord* wurzel, TFormular* formular)
{
    // Either of the two preparing methods must have run, as both create the job that is used here.
    if (!fDI)
        throw EValidationViolation(QStringLiteral("Der Stapeldruck ist nicht vorbereitet."));
    // A document may print with a form of its own (the settings chosen when preparing stay).
    if (formular)
        fDI->SetFormular(formular);
    // A new manager per document, so no state of the previous document prints along; its report
    // keeps the printer setup of the one before (the choice made when preparing).
    std::unique_ptr<TPipelineMgr> neu = LadePipelineMgrMitVorlage(fDI->Formular(), fListenId, customPrintOptions);
    // The previous report is read for its printer settings, so the old manager must live until
    // they are copied. Each document takes them from the one before it, and so the choice made
    // when preparing reaches the last one.
    TMkReport* vorher = fPMgr ? fPMgr->Report() : nullptr;
    if (TMkReport* r = neu->Report(); r && vorher)
        for (const char* p : {"PrinterSetup.PrinterName", "PrinterSetup.BinName", "PrinterSetup.BinNameFollowing",
                              "PrinterSetup.Duplex"})
            r->SetProp(QString::fromLatin1(p), vorher->Prop(QString::fromLatin1(p)));
    fPMgr = std::move(neu);
    TDruckInfo& di = *fDI;
    // Recipient and contact chosen when preparing win over those of the document. The flags
    // remember which of the two were filled in here, so that only those are removed afterwards.
    const bool eigenerEmpfaenger = !di.Empfaenger() && empfaenger;
    const bool eigenerAnsprechpartner = !di.Ansprechpartner() && ansprechpartner;
    if (eigenerEmpfaenger)
        di.SetEmpfaenger(empfaenger);
    if (eigenerAnsprechpartner)
        di.SetAnsprechpartner(ansprechpartner);
    const int vorherExemplare = di.Exemplare;
    // The document's own number counts only if one copy was chosen. Prepared with 1, a document
    // asking for 3 prints 3 times; prepared with 2, it prints twice. Files, mails, faxes and the
    // preview keep the chosen number.
    if (fExemplare == 1 && di.Druckmedium == dmDrucker && !di.Bildschirm)
        di.Exemplare = exemplare;
    const QString vorherAdressierung = di.Adressierung;
    // An address typed in when preparing holds for the whole batch. An empty one or the marker is
    // worked out per document, and must be noted before the line below overwrites it.
    const bool ableiten = di.Adressierung.trimmed().isEmpty() || di.Adressierung == kLautAdresse;
    if (ableiten)
        di.Adressierung = AdressierungFuer(di.Druckmedium, di.Empfaenger(), di.Ansprechpartner());
    // Only the part before the last dot is counted up: "lauf.v1.pdf" splits into "lauf.v1" and
    // ".pdf". The new name stays in the job and is the start for the next document; the first
    // document already gets a counted name.
    if (dateinameAutoInc && !di.Dateiname.isEmpty()) {
        const QFileInfo fi(di.Dateiname);
        const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
        const QString stamm = di.Dateiname.left(di.Dateiname.size() - ext.size());
        di.Dateiname = IncStr(stamm, 1) + ext;
    }
    // Each document of the batch: the plug-ins hear of its job, no filter dialog shows.
    if (TVeltaraServices* dienste = TVeltaraServices::Instance())
        dienste->PrintInfoAfterDlg(true, wurzel, &di);
    fPMgr->SetProp(QStringLiteral("FromFactory"), true);
    // The last chance to change the job: form, addressing, copies and file name are settled, and
    // printing has not begun.
    if (OnBeforeDruckAusfuehren)
        OnBeforeDruckAusfuehren(*this);
    // The document's own addressing, copies, recipient and contact go again, also after an error.
    const auto zurueck = qScopeGuard([&] {
        // The marker or empty text comes back, so that the next document derives its address from
        // its own recipient instead of inheriting this one.
        if (ableiten)
            di.Adressierung = vorherAdressierung;
        di.Exemplare = vorherExemplare;
        if (eigenerEmpfaenger)
            di.SetEmpfaenger(nullptr);
        if (eigenerAnsprechpartner)
            di.SetAnsprechpartner(nullptr);
    });
    const bool ok = DruckeListe(*fPMgr, di, wurzel, nullptr, 0);
    // Only a successful output to a file is passed on; a preview has no finished file to hand
    // over.
    if (ok && di.Druckmedium == dmDatei && !di.Bildschirm)
        TVirtualUIHlp::PrintFile(di.Dateiname);
    return ok;
}

TRecord* TUebersichtsDaten::ZeilenRecord(int zeile)
{
    if (!leser || zeile < 0 || size_t(zeile) >= positionen.size())
        return nullptr;
    // One reader serves all rows: the record returned is overwritten by the next call, so a caller
    // must not keep it. A row number out of range or a record that can no longer be read gives
    // null.
    leser->GetPB()->GetDirect(positionen[size_t(zeile)]);
    return leser->GetPB()->status() == 0 ? leser.get() : nullptr;
}

namespace {

// One entry per record class, in the order of registration, with the computed fields by name. The
// order matters when a name is registered for several classes.
std::vector<std::pair<const TClassInfo*, std::vector<std::pair<QString, TUebersichtsFeld>>>>& uebersichtsFelder()
{
    static std::vector<std::pair<const TClassInfo*, std::vector<std::pair<QString, TUebersichtsFeld>>>> f;
    return f;
}

// The first counter only goes up, the second is 0 outside a row. Two runs of three rows each get
// the numbers 1 to 3 and 4 to 6, so a field function can tell whether values it has kept still
// belong to the current row.
uint64_t g_letzteZeile = 0;
uint64_t g_aktiveZeile = 0;

} // namespace

uint64_t UebersichtsZeilenNummer() { return g_aktiveZeile; }

void SetUebersichtsFelder(const TClassInfo* klasse, std::vector<std::pair<QString, TUebersichtsFeld>> felder)
{
    auto& alle = uebersichtsFelder();
    // An entry for exactly this class is replaced, not extended, and an empty list just removes
    // it. Entries of base or derived classes stay.
    std::erase_if(alle, [klasse](const auto& e) { return e.first == klasse; });
    if (!felder.empty())
        alle.emplace_back(klasse, std::move(felder));
}

void UebersichtsZeilen(TRecord& vorlage, int8_t keyNo, TMarkers* markierte, TUebersichtsDaten& daten)
{
    // The rows and what they read of other tables come from one snapshot.
    const TEngineReadScope einSchnappschuss;
    std::vector<const TPropInfo*> props;
    TypInfoProxy::GetPropList(vorlage.ClassType(),
                              TypeKindSet({tkInteger, tkFloat, tkString, tkLString, tkUString, tkInt64, tkEnumeration}),
                              &props);
    daten.felder.clear();
    daten.zeilen.clear();
    daten.positionen.clear();
    daten.markiert = markierte && markierte->GetCount() > 0;
    // The reader is a copy of its own, so fetching rows later does not move the window's record or
    // the scan below.
    daten.leser.reset(vorlage.CreateCopy());
    daten.leser->GetPB()->SetKeyNo(keyNo);
    daten.leser->GetPB()->SetStatusFilter({4, 9, 43});
    // The fields the overview forms of the class name beyond its own properties.
    std::vector<const TUebersichtsFeld*> berechnet;
    QStringList berechneteNamen;
    // Fields of all classes the record derives from are gathered. For a name that occurs twice, in
    // whatever letter case, the class registered first wins, not the one closer to the record.
    for (const auto& [klasse, felder] : uebersichtsFelder())
        if (vorlage.ClassType()->InheritsFrom(klasse))
            for (const auto& [name, feld] : felder)
                if (!berechneteNamen.contains(name, Qt::CaseInsensitive)) {
                    berechneteNamen << name;
                    berechnet.push_back(&feld);
                }
    // A computed field displaces the property of the same name, so that no column occurs twice.
    for (const TPropInfo* p : props)
        if (!berechneteNamen.contains(p->Name, Qt::CaseInsensitive))
            daten.felder << p->Name;
    // Marks where the columns change source. With 12 properties, 2 of them displaced, and 3
    // computed fields, eigene is 10: columns 0 to 9 come from properties, 10 to 12 from functions.
    // Each row must be filled in this same order.
    const qsizetype eigene = daten.felder.size();
    daten.felder << berechneteNamen;
    // The properties are looked up by name once per record class, not once per row and field.
    const TClassInfo* gebundeneKlasse = nullptr;
    std::vector<std::unique_ptr<TCPropInfo>> gebunden;
    auto zeile = [&](TRecord& rec) {
        // Position and values are added in the same call, so both lists have equal length and
        // share the row number.
        daten.positionen.push_back(rec.GetPB()->GetPosition());
        // Bound again only when the class changes, as each entry belongs to the class it was
        // looked up in.
        if (rec.ClassType() != gebundeneKlasse) {
            gebundeneKlasse = rec.ClassType();
            gebunden.clear();
            for (qsizetype i = 0; i < eigene; ++i)
                gebunden.push_back(TCTypeInfo(gebundeneKlasse).CreatePropInfo(daten.felder[i]));
        }
        QVariantList z;
        z.reserve(daten.felder.size());
        for (const std::unique_ptr<TCPropInfo>& pi : gebunden) {
            // A property that cannot be found or read still adds an empty value; leaving it out
            // would shift all later columns of the row.
            std::unique_ptr<TValue> v = pi ? pi->CreateValue(TInstance(&rec)) : nullptr;
            z << (v ? QVariant(v->GetAsString().trimmed()) : QVariant());
        }
        // The number is valid only while the computed fields run, and the guard sets it back to 0
        // even if one of them raises.
        g_aktiveZeile = ++g_letzteZeile;
        const auto zeileFertig = qScopeGuard([] { g_aktiveZeile = 0; });
        for (const TUebersichtsFeld* f : berechnet)
            z << (*f)(rec);
        daten.zeilen.push_back(std::move(z));
    };
    if (markierte && markierte->GetCount() > 0) {
        // Marked rows: those alone, in the order they were marked; one gone meanwhile is left out.
        for (int i = 0; i < markierte->GetCount(); ++i) {
            if (std::unique_ptr<TRecord> rec = markierte->CreateRecord(i))
                zeile(*rec);
        }
        return;
    }
    std::unique_ptr<TRecord> rec(vorlage.CreateCopy());
    rec->GetPB()->SetKeyNo(keyNo);
    rec->GetPB()->SetStatusFilter({4, 9});
    rec->GetPB()->First();
    // The list is for paper: a bound keeps a huge table from filling the memory. A table past it
    // is refused, never printed cut off as if it were whole.
    for (int n = 0; rec->GetPB()->status() == 0; ++n, rec->GetPB()->Next()) {
        // n is the number of rows already taken. A table of exactly kMaxUebersichtsZeilen rows
        // passes, because the loop ends first; one more row raises the error.
        if (n == kMaxUebersichtsZeilen)
            throw EValidationViolation(QStringLiteral("Die Übersicht umfasst mehr als %1 Datensätze und wird nicht gedruckt. "
                                                      "Bitte die gewünschten Datensätze markieren.")
                                           .arg(kMaxUebersichtsZeilen));
        zeile(*rec);
    }
}

std::vector<std::unique_ptr<TFormular>> SucheUebersichtsformulare(const QString& text)
{
    std::vector<std::unique_ptr<TFormular>> passende;
    // Every variant starts with an empty text, so without this test all overview forms would
    // match.
    if (text.isEmpty())
        return passende;
    auto f = std::make_unique<TFormular>();
    f->GetPB()->SetStatusFilter({4, 9});
    f->SetKeyVariante(fkUEL, 0, int16_t(kUebersichtsliste), text, fhStandard);
    for (f->GetPB()->Get(9); f->GetPB()->status() == 0; f->GetPB()->Next()) {
        // The key sorts by variant, so the matches lie together and the first row that fails ends
        // the search.
        if (f->LKategorie_Nr() != fkUEL || f->fSprache_ID != 0 || f->fListen_ID != kUebersichtsliste
            || !f->LVariante().startsWith(text, Qt::CaseInsensitive))
            break;
        // f moves on with the scan, so each match is kept as a copy.
        auto kopie = std::make_unique<TFormular>();
        kopie->Assign(f.get());
        passende.push_back(std::move(kopie));
    }
    // The scan delivers the forms by variant; callers get them by code, and equal codes keep their
    // variant order.
    std::stable_sort(passende.begin(), passende.end(),
                     [](const auto& a, const auto& b) { return int32_t(a->fCode) < int32_t(b->fCode); });
    return passende;
}

namespace {

TUebersichtsWahl& uebersichtsWahl()
{
    static TUebersichtsWahl w;
    return w;
}

bool mandantOffen() { return dbMandant != nullptr; }

} // namespace

void SetUebersichtsWahl(TUebersichtsWahl wahl) { uebersichtsWahl() = std::move(wahl); }
const TUebersichtsWahl& UebersichtsWahl() { return uebersichtsWahl(); }

bool DruckeAusListe(TFormCustomBrowse* browse, bool bildschirm, TFormular* formular)
{
    if (!browse || !mandantOffen())
        return false;
    TRecord* auswahl = browse->GetDataRec();
    TMarkers* markierte = browse->lvData && browse->lvData->HasMarkers() ? browse->lvData->LMarkers() : nullptr;
    const int8_t keyNo = int8_t(browse->GetKeyNo());
    const uint16_t listenId = listeDes(formular, kUebersichtsliste);
    // The rows of the window go with the print, for the forms that list them.
    TUebersichtsDaten daten;
    if (!markierte || markierte->GetCount() == 0) {
        // Without marks the selected record prints, with what the window's filter shows.
        if (!auswahl)
            return false;
        UebersichtsZeilen(*auswahl, keyNo, nullptr, daten);
        TUniversalFilter* filter = browse->fiStandard ? browse->fiStandard->Filter() : nullptr;
        // An empty filter is passed on as none at all.
        if (filter && filter->GetIsEmpty())
            filter = nullptr;
        return druckeFormular(formular, listenId, false, bildschirm, auswahl, filter, keyNo, &daten);
    }
    // The marks are cleared and the list shown again whatever came of the print.
    const auto markenWeg = qScopeGuard([&] {
        markierte->Clear();
        browse->lvData->UpdateList();
    });
    TStapelDruckMgr stapel;
    stapel.customPrintOptions = &daten;
    // The rows are still empty here; they are collected below, and only for a form that lists
    // them.
    if (!stapel.Vorbereiten(formular, listenId, nullptr, bildschirm, dmDrucker, 1))
        return false;
    TPipelineMgr* m = stapel.pMgr();
    // The prepared manager shows what kind of form this is, by the same pipeline that the factory
    // would feed with rows.
    TDataPipeline* erste = m && m->GetPipelineCount() > 1 ? m->GetPipeline(1) : nullptr;
    if (erste && IstEinzelsatzPipeline(*erste)) {
        // A form of single records: each marked record its own document, up to the first failure.
        for (int i = 0; i < markierte->GetCount(); ++i) {
            std::unique_ptr<TRecord> rec = markierte->CreateRecord(i);
            if (rec && !stapel.Ausfuehren(nullptr, nullptr, 1, rec.get()))
                return false;
        }
        return true;
    }
    // One document for the first marked record, listing all marked ones.
    std::unique_ptr<TRecord> erster = markierte->CreateRecord(0);
    if (!erster)
        return false;
    // Must come before Ausfuehren: that call loads a new manager with these options, and only
    // filled rows make the factory put the list in place of the record pipeline.
    UebersichtsZeilen(*erster, keyNo, markierte, daten);
    return stapel.Ausfuehren(nullptr, nullptr, 1, erster.get());
}

std::unique_ptr<TFormular> StandardFormular(uint16_t listenId, int32_t code)
{
    const TStandardForm* std = FindStandardForm(listenId, code);
    if (!std)
        return nullptr;
    // Not stored: its body is the program's own, found again by its list and code.
    auto form = std::make_unique<TFormular>();
    form->Init();
    // The record stores the list number signed: 40000 becomes -25536 here, and listeDes turns it
    // back into 40000.
    form->fListen_ID = int16_t(listenId);
    form->fCode = std->code;
    form->SHerkunft_Nr(fhStandard);
    form->SVariante(ReadFormFile(std->file).variante);
    return form;
}

std::unique_ptr<TFormular> StandardUebersichtsformular(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    // The lowest code among the matches wins. The list and code are compared first, so a form file
    // is read only when it could still improve the result.
    const TStandardForm* gefunden = nullptr;
    for (const TStandardForm& f : StandardForms())
        if (f.listenId == kUebersichtsliste && (!gefunden || f.code < gefunden->code)
            && ReadFormFile(f.file).variante.startsWith(text, Qt::CaseInsensitive))
            gefunden = &f;
    std::unique_ptr<TFormular> form = gefunden ? StandardFormular(kUebersichtsliste, gefunden->code) : nullptr;
    // StandardFormular sets no category, so the overview category is added here.
    if (form)
        form->SKategorie_Nr(fkUEL);
    return form;
}

void DruckeUebersichtsliste(TFormCustomBrowse* browse, bool bildschirm, const QString& text)
{
    if (!browse || !mandantOffen())
        return;
    // The vector owns the forms found, and they last until the print below has returned.
    std::vector<std::unique_ptr<TFormular>> passende = SucheUebersichtsformulare(text);
    if (passende.empty()) {
        // Without a form of the client the program's own overview form of the window's list.
        std::unique_ptr<TFormular> standard = StandardUebersichtsformular(text);
        if (!standard) {
            UiServices().MessageDlg(QStringLiteral("Für die Liste \"%1\" gibt es kein Übersichtsformular.").arg(text),
                                    mtInformation, mbOKOnly, 0);
            return;
        }
        DruckeAusListe(browse, bildschirm, standard.get());
        return;
    }
    if (passende.size() == 1) {
        DruckeAusListe(browse, bildschirm, passende.front().get());
        return;
    }
    if (!uebersichtsWahl()) {
        UiServices().MessageDlg(QStringLiteral("Die Auswahl unter mehreren Übersichtslisten ist in dieser Version noch nicht verfügbar."),
                                mtInformation, mbOKOnly, 0);
        return;
    }
    // The chooser receives the window and the text, not the forms found here, which end with this
    // function.
    uebersichtsWahl()(browse, text);
}

void InstalliereDruckdienste()
{
    InitDrucksystem();
    // Print-form templates are filed under list 86.
    LIDVorlage = 86;
    // The XML output managers registered so far learn the program's folder.
    TXMLDruckMgr::Instance().InitAllMgr(QCoreApplication::applicationDirPath());
    // The test makes a repeated call harmless: a factory is registered once, until
    // EntferneDruckdienste empties the pointer.
    if (!uebersichtsFabrik()) {
        uebersichtsFabrik() = std::make_shared<TUebersichtslistePipelineFactory>();
        TPipelineFactory::AddFactory(uebersichtsFabrik());
    }
    if (!vorlageFabrik()) {
        vorlageFabrik() = std::make_shared<TVorlagePipelineFactory>();
        TPipelineFactory::AddFactory(vorlageFabrik());
    }
    // "Drucken..." in the preview of a print run reprints it on the medium the user chooses.
    TfmPreview::SetPrintHook([](TfmPreview& vorschau) {
        TNachdruck* n = NachdruckFuer(vorschau.Engine());
        if (!n) {
            UiServices().MessageDlg(QStringLiteral("Das Drucken aus dieser Vorschau ist nicht möglich."), mtError, mbOKOnly, 0);
            return;
        }
        // Errors of a reprint end here as a message and do not reach the code of the preview; the
        // same holds for the browser hook below.
        try {
            NachdruckAusVorschau(*n, vorschau.CurrentPage());
        } catch (const Exception& e) {
            UiServices().MessageDlg(e.Message(), mtError, mbOKOnly, 0);
        }
    });
    StdPrintForBrowser = [](TFormCustomBrowse* browse, bool preview, const QString& variant) {
        try {
            DruckeUebersichtsliste(browse, preview, variant);
        } catch (const Exception& e) {
            UiServices().MessageDlg(e.Message(), mtError, mbOKOnly, 0);
        }
    };
}

void EntferneDruckdienste()
{
    // The hooks are withdrawn first, so that no window starts a print while the rest is taken
    // down. The print system, set up first when installing, goes last.
    StdPrintForBrowser = nullptr;
    uebersichtsFelder().clear();
    SetAktualisierungsCallback({});
    TfmPreview::SetPrintHook({});
    if (uebersichtsFabrik())
        TPipelineFactory::RemoveFactory(uebersichtsFabrik());
    // Emptying the pointers lets a later InstalliereDruckdienste register new factories.
    uebersichtsFabrik().reset();
    if (vorlageFabrik())
        TPipelineFactory::RemoveFactory(vorlageFabrik());
    vorlageFabrik().reset();
    DoneDrucksystem();
}

} // namespace ListenDruck
