#include "app/messenger/MassMessengerDruck.h"

#include "app/printing/ListenDruckLauf.h"
#include "app/printing/Printerinfo.h"
#include "app/printing/StapelDruck.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"

#include "report/ReportPipeline.h"

#include "base/values/Validators.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

// ---------------------------------------------------------------- print options

bool TMassMessengerDruckCustomPrintOptions::GetEmailTextEx(QObject*, QString&, QString&) { return false; }

void TMassMessengerDruckCustomPrintOptions::ErmittleDokumentname(TRecord*, uint16_t, QString& result, QString&)
{
    result.clear();
}

void TMassMessengerDruckCustomPrintOptions::UpdateTo(TMassMessage* mMsg, TPipelineMgr* pMgr, TDruckInfo* di)
{
    Fcm = mMsg;
    Fco = mMsg->CustomOptions();
    if (!di)
        return;
    di->Treiber = mMsg->FormularDrucker;
    di->Schacht_Erste_Seite_Bez = mMsg->Schacht_ErsteSeite;
    di->Schacht_Folgeseite_Bez = mMsg->Schacht_Folgeseite;
    TAusgabe* a = mMsg->Ausgabe();
    const TDruckmedium art = a ? a->LDruckmedium_Nr() : dmDrucker;
    di->Druckmedium = art;
    if (art == dmFax) {
        di->Adressierung = mMsg->Empfaenger_Fax;
    } else if (art == dmEMail) {
        di->Dateiformat = TDruckdateiformat(a->fDruckDateiFormat);
        di->Via_SMTP = a->fSMTP;
        di->Adressierung = mMsg->Empfaenger_EMail;
        if (pMgr) {
            pMgr->onEMailText = [this](TPipelineMgr&, QString& betreff, QString& text) {
                return GetEmailTextEx(nullptr, betreff, text);
            };
            pMgr->onDocumentName = [this](TPipelineMgr& m, QString& name, QString& datei) {
                ErmittleDokumentname(nullptr, uint16_t(Fcm ? Fcm->ListenID() : 0), name, datei);
                (void)m;
            };
        }
    } else if (art == dmDatei) {
        di->Dateiformat = TDruckdateiformat(a->fDruckDateiFormat);
    }
    di->SetEmpfaenger(mMsg->Adresse());
    di->SetAnsprechpartner(mMsg->Ansprechpartner());
    if (Fco)
        di->Dokumentname = Fco->GetDruckDokumentname();
}

// ---------------------------------------------------------------- the run

namespace {

QString loginName()
{
    const TSBenutzer* b = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    return b ? b->LAnmeldename().trimmed() : QString();
}

} // namespace

void TMassMessengerDruck::Start()
{
    TMassMessageList& liste = Fmm->Messages();
    TMassMessageDataProvider* provider = Fmm->DataProvider();
    Assert(provider != nullptr, QStringLiteral("MassMessengerDruck.cpp: kein Datenlieferant"));
    if (!liste.Validate(Preview || OnlySelected ? mmuSelected : mmuAlle) && !Preview)
        return;
    if (Preview)
        liste.UnErledigen(mmuPreview);
    else if (OnlySelected)
        liste.UnErledigen(mmuSelected);
    const TSelectedMassMessageList quelle = OnlySelected ? liste.SelectedItems() : liste.Alle();
    if (!Preview) {
        QStringList gruende;
        for (TMassMessage* m : quelle) {
            if (m->Erledigt)
                continue;
            QString grund;
            if (!provider->ValidateCanPrint(m, grund))
                gruende << grund;
        }
        if (!gruende.isEmpty())
            throw EValidationViolation(QStringLiteral("Der Druckvorgang ist nicht möglich:\r\n") + gruende.join(QStringLiteral("\r\n")));
    }
    const QString titel = QStringLiteral("Ausgabe ") + provider->GetFormCaption();
    if (OnFortschritt)
        OnFortschritt(titel, 0, liste.Count());
    bool erster = true;
    fAb = 0;
    for (;;) {
        SammleJob(quelle);
        if (FMessagesToPrint.empty())
            break;
        if (OnFortschritt) {
            TAusgabemedium* medium = FMessagesToPrint.front()->Ausgabemedium();
            OnFortschritt(medium ? medium->LBezeichnung().trimmed() : QString(), liste.CountErledigt(), liste.Count());
        }
        if (!erster && Preview && !provider->AskPrintNextPreview())
            break;
        erster = false;
        QString grund;
        if (!provider->JobDruckt(FMessagesToPrint, grund)) {
            ProtokollLogMeldung(grund, 7);
            uebergeheJob();
            continue;
        }
        if (!druckeJob())
            break;
        markiereJob();
    }
    FMessagesToPrint.clear();
    if (OnFortschritt)
        OnFortschritt(QStringLiteral("Fertig"), liste.CountErledigt(), liste.Count());
    if (!Preview && liste.CountErledigt() == liste.Count())
        provider->SaveErledigt();
}

void TMassMessengerDruck::SammleJob(const TSelectedMassMessageList& quelle)
{
    FMessagesToPrint.clear();
    TMassMessageDataProvider* provider = Fmm->DataProvider();
    if (fAb > quelle.size())
        fAb = 0;
    for (size_t i = fAb; i < quelle.size(); ++i) {
        TMassMessage* m = quelle[i];
        if (Preview ? m->Erledigt_Preview : m->Erledigt)
            continue;
        if (!FMessagesToPrint.empty() && !m->Equals(FMessagesToPrint.front(), Preview))
            continue;
        // Every message before the first candidate is done: the next job starts looking here.
        if (FMessagesToPrint.empty())
            fAb = i;
        FMessagesToPrint.push_back(m);
        // A message with a PDF copy is a job of its own, and so is one that shares with none.
        if (provider->mitPDFCopy(m) || (FMessagesToPrint.size() == 1 && !Preview && m->ImmerEinzeln()))
            break;
    }
}

bool TMassMessengerDruck::druckeJob()
{
    TMassMessage* m = FMessagesToPrint.front();
    TMassMessageDataProvider* provider = Fmm->DataProvider();
    TFormular* form = m->Formular();
    const uint16_t listenId = uint16_t(form ? form->fListen_ID : m->ListenID());
    TAusgabe* ausgabe = m->Ausgabe();
    const TDruckmedium art = ausgabe ? ausgabe->LDruckmedium_Nr() : dmDrucker;
    auto stapel = std::make_unique<ListenDruck::TStapelDruckMgr>();
    std::unique_ptr<TMassMessengerDruckCustomPrintOptions> po = provider->CreateCustomPrintOptions(this);
    po->Fmmd = this;
    stapel->customPrintOptions = po.get();
    provider->BeforePrintJob();
    const auto aufraeumen = [&] {
        provider->AfterPrintJob(FMessagesToPrint);
        stapel.reset();
        po.reset();
    };
    try {
        const bool mitDialog = Preview && PreviewToPrinter;
        if (mitDialog) {
            if (!stapel->Vorbereiten(form, listenId, nullptr, Preview, dmDrucker, 1)) {
                aufraeumen();
                return false;
            }
        } else {
            stapel->VorbereitenOhneDlg(form, listenId, Preview, art, 1);
        }
        TDruckInfo* di = stapel->DI();
        QString drucker = m->FormularDrucker.trimmed();
        if (drucker == QLatin1String("Default") || !Printerinfo::IsPhysicalPrinter(drucker))
            drucker = Printerinfo::kStandarddrucker;
        if (!mitDialog) {
            di->Treiber = drucker;
            di->Printer().Name = drucker == Printerinfo::kStandarddrucker ? Printerinfo::DefaultPrinter() : drucker;
            di->Schacht_Erste_Seite_Bez = m->Schacht_ErsteSeite;
            di->Schacht_Folgeseite_Bez = m->Schacht_Folgeseite;
            di->Printer().SchachtErsteSeite = m->Schacht_ErsteSeite;
            di->Printer().Schacht = m->Schacht_Folgeseite;
            di->SchachtNachAbsoluterSeite = false;
            di->PDFVerschluesseln = PDFVerschluesseln;
            if (art == dmEMail) {
                di->Via_SMTP = ausgabe->fSMTP;
                di->Adressierung = m->Empfaenger_EMail;
                di->SMTP_SenderEmail = ausgabe->LSMTP_SenderEMail().trimmed();
                di->SMTP_SenderName = ausgabe->LSMTP_SenderName().trimmed();
                di->SMTP_BCCEmail = ausgabe->LSMTP_BCC().trimmed();
            } else if (art == dmFax) {
                di->Adressierung = m->Empfaenger_Fax;
            }
            if (art == dmEMail || art == dmDatei)
                di->Dateiformat = TDruckdateiformat(ausgabe->fDruckDateiFormat);
            const QString dokument = m->CustomOptions() ? m->CustomOptions()->GetDruckDokumentname() : QString();
            if (art == dmDatei) {
                di->Dateianzeigen = false;
                QString datei = m->Dateiname_Eff();
                QString name;
                po->ErmittleDokumentname(nullptr, listenId, name, datei);
                di->Dokumentname = name;
                di->Dateiname = datei;
                QDir().mkpath(QFileInfo(datei).absolutePath());
            } else if (art == dmEMail) {
                di->Dateiname = dokument + ListenDruck::Dateiendung(di->Dateiformat);
                di->Dokumentname = dokument;
            }
        }
        // The kind's options take the message into every document's manager; the batch manager
        // makes a new one for each document.
        stapel->OnBeforeDruckAusfuehren = [this, m, p = po.get(), mitDialog](ListenDruck::TStapelDruckMgr& s) {
            const QString datei = s.DI()->Dateiname, dokument = s.DI()->Dokumentname;
            const TDruckmedium medium = s.DI()->Druckmedium;
            p->UpdateTo(m, s.pMgr(), mitDialog ? nullptr : s.DI());
            // A file's name and document name were fixed for the job above.
            if (!mitDialog && medium == dmDatei) {
                s.DI()->Dateiname = datei;
                if (!dokument.isEmpty())
                    s.DI()->Dokumentname = dokument;
            }
            if (!mitDialog && medium == dmEMail)
                s.DI()->Dateiname = datei;
            (void)this;
        };
        di->KeepOriginalPDF = true;
        if (!Preview && !mitDialog) {
            QString bat;
            provider->SignPDFBat(m, bat);
            di->SignPDFBat = bat;
        } else {
            di->SignPDFBat.clear();
        }
        bool ok = stapel->Ausfuehren(m->Adresse(), m->Ansprechpartner(), 1);
        if (ok && provider->mitPDFCopy(m) && !Preview && provider->OnGetPDFCopy) {
            const QString erzeugt = di->Dateiname;
            if ((art == dmDatei || art == dmEMail) && QFileInfo::exists(erzeugt)
                && QFileInfo(erzeugt).suffix().toUpper() == QLatin1String("PDF")) {
                provider->OnGetPDFCopy(m, erzeugt);
            } else {
                // A second output to a PDF file in a folder of its own that goes afterwards.
                QTemporaryDir arch(QDir::temp().filePath(QStringLiteral("ARCH-XXXXXX")));
                const QString dokument = m->CustomOptions() ? m->CustomOptions()->GetDruckDokumentname() : QStringLiteral("Dokument");
                const int32_t medium = ausgabe->fDruckmedium_ID;
                const int8_t format = ausgabe->fDruckDateiFormat;
                ausgabe->SDruckmedium_Nr(dmDatei);
                ausgabe->fDruckDateiFormat = dfPDF;
                try {
                    di->Druckmedium = dmDatei;
                    di->Dateiformat = dfPDF;
                    di->Dateianzeigen = false;
                    di->Dateiname = arch.filePath(dokument + QStringLiteral(".pdf"));
                    di->Dokumentname = dokument;
                    if (TFormular* f = di->Formular())
                        f->fNachfolgerform_ID = 0;
                    const QString ziel = di->Dateiname;
                    stapel->OnBeforeDruckAusfuehren = [m, p = po.get(), ziel](ListenDruck::TStapelDruckMgr& s) {
                        p->UpdateTo(m, s.pMgr(), s.DI());
                        s.DI()->Druckmedium = dmDatei;
                        s.DI()->Dateiformat = dfPDF;
                        s.DI()->Dateiname = ziel;
                    };
                    ok = stapel->Ausfuehren(m->Adresse(), m->Ansprechpartner(), 1);
                    if (ok)
                        provider->OnGetPDFCopy(m, ziel);
                } catch (...) {
                    ausgabe->fDruckmedium_ID = medium;
                    ausgabe->fDruckDateiFormat = format;
                    throw;
                }
                ausgabe->fDruckmedium_ID = medium;
                ausgabe->fDruckDateiFormat = format;
            }
        }
        // A mailed letter's document goes with its private folder once it is sent and copied.
        if (art == dmEMail && !Preview && !di->Dateiname.isEmpty() && QFileInfo(di->Dateiname).isAbsolute())
            ListenDruck::EMailDateiEntfernen(di->Dateiname);
        aufraeumen();
        return ok;
    } catch (...) {
        aufraeumen();
        throw;
    }
}

void TMassMessengerDruck::uebergeheJob()
{
    for (TMassMessage* m : FMessagesToPrint)
        (Preview ? m->Erledigt_Preview : m->Erledigt) = true;
    if (!Preview)
        Fmm->SaveChanges(FMessagesToPrint, !OnlySelected);
}

void TMassMessengerDruck::markiereJob()
{
    const TDateTime jetzt = TDateTime::Now();
    if (Preview) {
        for (TMassMessage* m : FMessagesToPrint)
            m->Erledigt_Preview = true;
        return;
    }
    const QString benutzer = loginName();
    for (TMassMessage* m : FMessagesToPrint) {
        ++m->DruckAnzahl;
        m->DruckBenutzer = benutzer;
        m->DruckDatumZeit = jetzt;
        m->Erledigt = true;
    }
    Fmm->SaveChanges(FMessagesToPrint, !OnlySelected);
}
