#include "app/printing/forms/FFormular.h"

#include "app/masterdata/FNation.h"
#include "app/masterdata/StammFensterInstallieren.h"
#include "app/printing/FormularDatei.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/forms/FFormularAuswahl.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/Validators.h"

#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/designer/ReportDesigner.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

bool Administrator() { return systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator; }

const char* const kHerkunft[] = {"Standard", "Global", "Spezifisch"};

} // namespace

TfmFormularD::TfmFormularD(QWidget* owner) : TFormBaseGeloeschtD(owner)
{
    setObjectName(QStringLiteral("fmFormularD"));
    setWindowTitle(QStringLiteral("Formular"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TFormular::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edCode = StammTextFeld<TMkNumericEdit>(this, f, "Code", "edCode", "Code:", 9, false);
    edCode->SetDecimalLen(0);
    edVariante = StammTextFeld<TMkEdit>(this, f, "Variante", "edVariante", "Variante:", 50, false);
    lbKategorie = new QLabel(pnClient);
    lbKategorie->setObjectName(QStringLiteral("lbKategorie"));
    f->addRow(new QLabel(QStringLiteral("Kategorie:"), pnClient), lbKategorie);
    edSprache = new TStammVerweis(this, f, "edSprache", QStringLiteral("&Sprache:"), "Sprache_ID", SpracheVerweis(), 3);
    edListe = StammTextFeld<TMkNumericEdit>(this, f, "Listen_ID", "edListe", "Liste:", 5, false);
    edListe->SetDecimalLen(0);
    lbListe = new QLabel(pnClient);
    lbListe->setObjectName(QStringLiteral("lbListe"));
    f->addRow(QString(), lbListe);
    connect(edListe, &QLineEdit::editingFinished, this, [this] { listeGeaendert(); });
    cbHerkunft = new QComboBox(pnClient);
    cbHerkunft->setObjectName(QStringLiteral("cbHerkunft"));
    for (const char* h : kHerkunft)
        cbHerkunft->addItem(QString::fromLatin1(h));
    auto* lh = new QLabel(QStringLiteral("Herkunft:"), pnClient);
    lh->setBuddy(cbHerkunft);
    f->addRow(lh, cbHerkunft);
    connect(cbHerkunft, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    cbVorschlag = StammHaken(this, f, "Vorschlag", "cbVorschlag", "als Vorschlag");
    cbSortiert = StammHaken(this, f, "Sortiert", "cbSortiert", "mehrfache Exemplare sortiert");
    nbGestalten = new QPushButton(QStringLiteral("&Gestalten..."), pnClient);
    nbGestalten->setObjectName(QStringLiteral("nbGestalten"));
    f->addRow(QString(), nbGestalten);
    nbLaden = new QPushButton(QStringLiteral("Aus Datei laden..."), pnClient);
    nbLaden->setObjectName(QStringLiteral("nbLaden"));
    f->addRow(QString(), nbLaden);
    connect(nbLaden, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbLadenClick(); }); });
    nbSpeichern = new QPushButton(QStringLiteral("In Datei speichern..."), pnClient);
    nbSpeichern->setObjectName(QStringLiteral("nbSpeichern"));
    f->addRow(QString(), nbSpeichern);
    connect(nbSpeichern, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbSpeichernClick(); }); });
    nbFilterZuruecksetzen = new QPushButton(QStringLiteral("Filter der Benutzer &zurücksetzen"), pnClient);
    nbFilterZuruecksetzen->setObjectName(QStringLiteral("nbFilterZuruecksetzen"));
    f->addRow(QString(), nbFilterZuruecksetzen);
    connect(nbFilterZuruecksetzen, &QPushButton::clicked, this,
            [this] { TApplication::Instance().Guard(this, [this] { nbFilterZuruecksetzenClick(); }); });
    connect(nbGestalten, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbGestaltenClick(); }); });

    // Only administrators choose where a form comes from.
    cbHerkunft->setEnabled(Administrator());
    dsDataSource->onBeforeRefresh = TNotifyEvent(this, this, [this](QObject* s) { vorAnzeige(s); });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) { nachAnzeige(s); });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject* s) { vorRestore(s); });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edVariante;
    resize(480, 360);
}

TfmFormularD::~TfmFormularD() { designerSchliessen(); }

TFormular* TfmFormularD::Formular() const { return static_cast<TFormular*>(dsDataSource->GetDataRec()); }

void TfmFormularD::vorAnzeige(QObject* sender)
{
    TFormular* form = Formular();
    if (mode() != dmChange && form->fID == 0 && form->fCode == 0 && form->LVariante().trimmed().isEmpty()) {
        // New forms are the client's own, of the preset list and its category.
        form->SHerkunft_Nr(fhSpezifisch);
        if (fFuerListe != 0) {
            form->fListen_ID = fFuerListe;
            TFormularKategorie k;
            if (ListenKategorie(fFuerListe, k))
                form->SKategorie_Nr(k);
        }
    }
    dsBeforeRefresh(sender);
    fGestaltenErlaubt = form->LHerkunft_Nr() != fhStandard || InternerAdmin;
    for (QWidget* w : {static_cast<QWidget*>(edCode), static_cast<QWidget*>(edVariante), static_cast<QWidget*>(edSprache->edit), static_cast<QWidget*>(edListe), static_cast<QWidget*>(nbGestalten), static_cast<QWidget*>(nbLaden)})
        w->setEnabled(fGestaltenErlaubt);
    cbHerkunft->setEnabled(fGestaltenErlaubt && Administrator());
    if (mode() == dmChange) {
        // The list and the origin of a stored form stay; so does the code of a standard or global form.
        edListe->setEnabled(false);
        cbHerkunft->setEnabled(false);
        if (form->LHerkunft_Nr() != fhSpezifisch)
            edCode->setEnabled(false);
    } else if (fFuerListe != 0) {
        edListe->setEnabled(false);
    }
}

void TfmFormularD::CodeVorschlagen()
{
    TFormular* form = Formular();
    if (fFuerListe == 0 || form->fCode != 0)
        return;
    // The highest code of the list's forms in this category and language, plus one.
    TBaseFormular letzter;
    letzter.GetPB()->SetStatusFilter({4, 9});
    letzter.SetKeyCode(form->LKategorie_Nr(), form->fSprache_ID, fFuerListe, INT32_MAX, fhSpezifisch);
    letzter.GetPB()->Get(11);
    const bool gleich = letzter.GetPB()->status() == 0 && letzter.LKategorie_Nr() == form->LKategorie_Nr()
        && letzter.fSprache_ID == form->fSprache_ID && letzter.fListen_ID == fFuerListe;
    form->fCode = gleich ? letzter.fCode + 1 : 1;
}

void TfmFormularD::nachAnzeige(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    edSprache->Anzeigen();
    const int h = int(Formular()->LHerkunft_Nr());
    cbHerkunft->setCurrentIndex(h >= 0 && h < 3 ? h : 2);
    listeAnzeigen();
}

void TfmFormularD::vorRestore(QObject*)
{
    edSprache->Schreiben();
    Formular()->SHerkunft_Nr(TFormularHerkunft(cbHerkunft->currentIndex()));
}

void TfmFormularD::listeAnzeigen()
{
    const int id = edListe->GetAsLongint();
    QString name;
    lbListe->setText(ListenBezeichnung(id, name) ? name : QString());
    TFormularKategorie k;
    lbKategorie->setText(ListenKategorie(id, k) ? FormularKategorieCode(k) + QStringLiteral(" ") + FormularKategorieText(k) : QString());
}

void TfmFormularD::listeGeaendert()
{
    // A list the program does not know opens the list chooser.
    if (!edListe->text().trimmed().isEmpty() && !ListInfoPtr(edListe->GetAsLongint()) && !fListeWaehlen) {
        fListeWaehlen = true;
        struct Frei {
            bool& sperre;
            ~Frei() { sperre = false; }
        } frei {fListeWaehlen};
        std::unique_ptr<TfmListeB> wahl(TFormBase::CreateForm<TfmListeB>());
        if (wahl->ShowModal() == mrOk) {
            edListe->SetAsLongint(wahl->Listen_ID());
            Formular()->fListen_ID = wahl->Listen_ID();
            SetDirtyData(true);
        }
    }
    kategorieUebernehmen();
}

void TfmFormularD::kategorieUebernehmen()
{
    // A list carries its category.
    TFormularKategorie k;
    if (ListenKategorie(edListe->GetAsLongint(), k))
        Formular()->SKategorie_Nr(k);
    listeAnzeigen();
}

void TfmFormularD::Load()
{
    designerSchliessen();
    TFormBaseGeloeschtD::Load();
}

void TfmFormularD::DoCancel()
{
    designerSchliessen();
    TFormBaseGeloeschtD::DoCancel();
}

void TfmFormularD::Validate()
{
    TFormBaseGeloeschtD::Validate();
    if (cbHerkunft->currentIndex() == int(fhStandard) && mode() != dmChange && !InternerAdmin) {
        SetActiveControl(cbHerkunft);
        throw EValidationViolation(QStringLiteral("Formulare der Herkunft Standard können nicht geändert werden."));
    }
    const int id = edListe->GetAsLongint();
    if (!ListInfoPtr(id)) {
        SetActiveControl(edListe);
        throw EValidationViolation(QStringLiteral("Liste %1 existiert nicht.").arg(QStringLiteral("\"%1\"").arg(edListe->text().trimmed())));
    }
}

void TfmFormularD::Save()
{
    designerSchliessen();
    if (!InternerAdmin && edListe->GetAsLongint() == LIDVorlage)
        throw Exception(QStringLiteral("Vorbildformulare können nicht erstellt oder geändert werden!"));
    kategorieUebernehmen();
    TFormBaseGeloeschtD::Save();
}

void TfmFormularD::designerSchliessen()
{
    if (fDesigner) {
        fDesigner->close();
        delete fDesigner.data();
    }
}

std::unique_ptr<TFormular> TfmFormularD::Gespeichert()
{
    auto form = std::make_unique<TFormular>();
    form->SetKeyID(Formular()->fID);
    form->GetPB()->Get(5);
    return form->GetPB()->status() == 0 ? std::move(form) : nullptr;
}

QString TfmFormularD::Dateivorschlag() const { return CleanFilename(edVariante->text().trimmed() + QStringLiteral(".zfm")); }

void TfmFormularD::nbSpeichernClick()
{
    if (!CheckSaved())
        return;
    std::unique_ptr<TFormular> form = Gespeichert();
    if (!form)
        return;
    TFileDialogRequest wahl;
    wahl.save = true;
    wahl.title = QStringLiteral("Formular exportieren");
    wahl.filter = QStringLiteral("Veltara Formular|*.zfm");
    wahl.fileName = Dateivorschlag();
    if (!UiServices().FileDialog(wahl))
        return;
    QSaveFile datei(wahl.fileName);
    if (!datei.open(QIODevice::WriteOnly))
        throw EValidationViolation(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(wahl.fileName));
    FormularDatei::SaveToStream(datei, *form);
    if (!datei.commit())
        throw EValidationViolation(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(wahl.fileName));
}

void TfmFormularD::nbLadenClick()
{
    if (!fGestaltenErlaubt)
        throw EValidationViolation(QStringLiteral("Formulare der Herkunft Standard können nicht geändert werden."));
    TFileDialogRequest wahl;
    wahl.title = QStringLiteral("Formular importieren");
    wahl.filter = QStringLiteral("Veltara Formular|*.zfm");
    wahl.fileName = Dateivorschlag();
    if (!UiServices().FileDialog(wahl))
        return;
    QFile datei(wahl.fileName);
    if (!datei.open(QIODevice::ReadOnly))
        throw EValidationViolation(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(wahl.fileName));
    // The header is read into a scratch form; a file without one is all body.
    TFormular kopf;
    kopf.Init();
    TDruckerzuordnung drucker;
    drucker.Init();
    const qint64 anfang = datei.pos();
    const bool erkannt = FormularDatei::LoadHeader(kopf, drucker, datei);
    if (!erkannt)
        datei.seek(anfang);
    const bool neu = erkannt && mode() != dmChange;
    if (neu) {
        TFormular* form = Formular();
        if (edCode->GetAsLongint() == 0)
            edCode->SetAsLongint(kopf.fCode);
        if (edVariante->text().trimmed().isEmpty())
            edVariante->setText(kopf.LVariante().trimmed());
        if (edListe->GetAsLongint() == 0)
            edListe->SetAsLongint(kopf.fListen_ID);
        if (form->fVorlageform_Code == 0)
            form->fVorlageform_Code = kopf.fVorlageform_Code;
        form->fSprache_ID = kopf.fSprache_ID;
        form->SXMLDatenart(kopf.LXMLDatenart());
        kategorieUebernehmen();
        edSprache->Anzeigen();
        SetDirtyData(true);
    }
    if (!CheckSaved())
        return;
    std::unique_ptr<TFormular> form = Gespeichert();
    if (!form)
        return;
    BeginTransaction();
    try {
        if (neu) {
            // The file's printer and trays for all users of this form.
            TDruckerzuordnung alle;
            alle.GetPB()->SetStatusFilter({4, 9});
            alle.SetKeyFormularIDBenutzerID(form->fID, 0);
            alle.GetPB()->Get(5);
            const bool da = alle.GetPB()->status() == 0;
            if (!da) {
                alle.Init();
                alle.fFormular_ID = form->fID;
                alle.fBenutzer_ID = 0;
            }
            alle.SFormulardrucker(drucker.LFormulardrucker());
            alle.fSchacht_Erste_Seite = drucker.fSchacht_Erste_Seite;
            alle.fSchacht_Folgeseite = drucker.fSchacht_Folgeseite;
            if (da)
                alle.GetPB()->Update();
            else
                alle.GetPB()->Insert();
        }
        FormularDatei::LoadBody(*form, erkannt, datei);
    } catch (...) {
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    EndTransaction();
}

void TfmFormularD::nbFilterZuruecksetzenClick()
{
    if (!CheckSaved())
        return;
    std::unique_ptr<TFormular> form = Gespeichert();
    if (!form)
        return;
    if (VtlMessageDlg(QStringLiteral("Filter wirklich zurücksetzen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    std::unique_ptr<TPipelineMgr> mgr = ListenDruck::LadePipelineMgr(form.get(), uint16_t(form->fListen_ID), nullptr);
    ListenDruck::LoescheFilterProfile(*mgr, *form, -1);
}

void TfmFormularD::nbGestaltenClick()
{
    if (!fGestaltenErlaubt || fDesigner)
        return;
    if (!CheckSaved())
        return;
    std::unique_ptr<TFormular> gelesen = Gespeichert();
    if (!gelesen)
        return;
    TFormular& form = *gelesen;
    const int32_t id = form.fID;
    // The form's own report, else the standard form of its list to start from.
    std::unique_ptr<TPipelineMgr> mgr = ListenDruck::LadePipelineMgr(&form, uint16_t(form.fListen_ID), nullptr);
    if (!mgr)
        throw EValidationViolation(QStringLiteral("Für die Liste %1 gibt es keinen Bericht.").arg(form.fListen_ID));
    auto* designer = new TMkDesigner(this);
    designer->setWindowFlag(Qt::Window);
    designer->setAttribute(Qt::WA_DeleteOnClose);
    QString fehler;
    if (!designer->OpenBody(WriteFormBody(*mgr), &fehler)) {
        delete designer;
        throw EValidationViolation(fehler);
    }
    const QString variante = form.LVariante().trimmed();
    designer->setWindowTitle(QStringLiteral("Formular gestalten - %1").arg(variante));
    // The designed report goes into the form's body, in one transaction.
    designer->onSave = [id](const QByteArray& body, QString& error) {
        TFormular ziel;
        ziel.SetKeyID(id);
        ziel.GetPB()->Get(5);
        if (ziel.GetPB()->status() != 0) {
            error = QStringLiteral("Das Formular existiert nicht mehr.");
            return false;
        }
        BeginTransaction();
        try {
            ListenDruck::SpeichereFormularBody(ziel, body);
        } catch (const Exception& e) {
            if (TransactionActive())
                AbortTransaction();
            error = e.Message();
            return false;
        }
        EndTransaction();
        return true;
    };
    nbGestalten->setEnabled(false);
    connect(designer, &QObject::destroyed, this, [this] { nbGestalten->setEnabled(fGestaltenErlaubt); });
    fDesigner = designer;
    designer->showMaximized();
}

// ---------------------------------------------------------------- list

TfmFormularB::TfmFormularB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmFormularB"));
    setWindowTitle(QStringLiteral("Formulare"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TFormular::StaticClass());
    lvData->AddColumn(QStringLiteral("Sprache"), 60, taLeftJustify, QStringLiteral("Sprache_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Liste"), 150, taLeftJustify, QStringLiteral("Listen_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Code"), 50, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Variante"), 200, taLeftJustify, QStringLiteral("Variante"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Herkunft"), 70, taLeftJustify, QStringLiteral("Herkunft"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Drucker"), 120, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Druckerherkunft"), 120, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* form = static_cast<TFormular*>(static_cast<TRecord*>(instance));
        switch (col) {
        case 0: {
            TBaseSprache* s = form->fSprache_ID != 0 ? form->LSprache() : nullptr;
            text = s ? s->LSprache().trimmed() : QString();
            break;
        }
        case 1: text = form->Listenbezeichnung(); break;
        case 4: {
            const int h = int(form->LHerkunft_Nr());
            text = h >= 0 && h < 3 ? QString::fromLatin1(kHerkunft[h]) : QString();
            break;
        }
        case 5: text = form->Formulardrucker(); break;
        case 6: text = form->Druckerherkunft_Bez(); break;
        default: break;
        }
    });
    lvData->Loaded();
    resize(720, 400);
}

void TfmFormularB::FormShow()
{
    TFormBaseGeloeschtB::FormShow();
    setMinimumWidth(630);
}

void TfmFormularB::ValidateDelete(TRecord* record)
{
    TFormBaseGeloeschtB::ValidateDelete(record);
    auto* form = static_cast<TBaseFormular*>(record);
    if (form && form->LHerkunft_Nr() == fhStandard && !InternerAdmin)
        throw ERIViolation(QStringLiteral("Formulare der Herkunft Standard oder Global können nicht gelöscht werden."));
}

namespace FormularFenster {

void Installieren() { StammListeBefehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare"); }

void Entfernen() { FMainFibuModulBefehle().remove(QStringLiteral("miExtrasImportFormularverwaltungAlleFormulare")); }

} // namespace FormularFenster
