/*
 * Edits the print forms of a client: the detail holds a form's data, printers, parameters and
 * report design, and the browser lists the forms by category, language and list. The detail's data
 * source events carry the values that no bound field holds: defaults before a refresh, page
 * contents after it, unbound widgets back into the record, and printers, copied report and
 * parameters once the record is written. Handlers that work on the stored report call CheckSaved
 * and then read a copy of their own. The browser's setters change its filter and end in one common
 * reload, and the last part hooks the lists into the main menu.
 */
#include "app/printing/forms/FFormular.h"

#include "app/masterdata/FNation.h"
#include "app/masterdata/StammFensterInstallieren.h"
#include "app/shell/FMainShared.h"
#include "app/printing/FormularDatei.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/Printerinfo.h"
#include "app/printing/forms/FDruckerzuordnung.h"
#include "app/printing/forms/FFormularAuswahl.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/VeltaraUtilsFormulare.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CustomizedListView.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/dialogs/FormelEditor.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/Formula.h"
#include "base/values/Validators.h"

#include "report/ReportFormFile.h"
#include "report/ReportModel.h"
#include "report/ReportPipeline.h"
#include "report/designer/ReportDesigner.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <tuple>

namespace {

// Without system info or a logged-in user this is false, so the rights tied to it stay closed.
bool Administrator() { return systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator; }

// The position in this table is the origin's number: the combo box is filled in this order and its
// index is cast back to TFormularHerkunft in vorRestore, while the list column looks names up by
// number. Reordering it would store wrong origins.
const char* const kHerkunft[] = {"Standard", "Global", "Spezifisch"};

} // namespace

// Builds the three pages first and connects the data source events last, when the widgets those
// events fill exist. Fields made by the Stamm helpers are bound to a record field by name; the
// others, such as origin and successor data, need vorRestore and nachAnzeige.
TfmFormularD::TfmFormularD(QWidget* owner) : TFormBaseGeloeschtD(owner)
{
    setObjectName(QStringLiteral("fmFormularD"));
    setWindowTitle(QStringLiteral("Formular"));
    nbMerkmale->setText(QStringLiteral("&Merkm..."));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TFormular::StaticClass());
    auto* haupt = new QVBoxLayout(pnClient);
    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcFormular"));
    haupt->addWidget(pcSeiten);
    auto* seiteFormular = new QWidget(pcSeiten);
    seiteFormular->setObjectName(QStringLiteral("tsFormular"));
    pcSeiten->addTab(seiteFormular, QStringLiteral("Formular"));
    auto* f = new QFormLayout(seiteFormular);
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
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so showing
    // a record does not mark it as changed.
    connect(cbHerkunft, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    cbVorschlag = StammHaken(this, f, "Vorschlag", "cbVorschlag", "als Vorschlag");
    cbSortiert = StammHaken(this, f, "Sortiert", "cbSortiert", "mehrfache Exemplare sortiert");
    nachfolgerAufbauen(f);
    nbGestalten = new QPushButton(QStringLiteral("&Gestalten..."), pnClient);
    nbGestalten->setObjectName(QStringLiteral("nbGestalten"));
    f->addRow(QString(), nbGestalten);
    nbInhaltVon = new QPushButton(QStringLiteral("Inhalt von..."), pnClient);
    nbInhaltVon->setObjectName(QStringLiteral("nbInhaltVon"));
    f->addRow(QString(), nbInhaltVon);
    connect(nbInhaltVon, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbInhaltVonClick(); }); });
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

    druckerSeiteAufbauen();
    parameterSeiteAufbauen();

    // Only administrators choose where a form comes from (and the printer for all users).
    cbHerkunft->setEnabled(Administrator());
    // These events follow the record's course: vorAnzeige sets defaults and rights before the
    // fields are filled, nachAnzeige fills what is not bound, vorRestore collects it again, and
    // druckerSchreiben stores the dependent data after the write, when the form has its ID.
    dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject* s) { druckerSchreiben(s); });
    dsDataSource->onBeforeRefresh = TNotifyEvent(this, this, [this](QObject* s) { vorAnzeige(s); });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) { nachAnzeige(s); });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject* s) { vorRestore(s); });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edVariante;
    resize(620, 560);
}

// The designer may belong to the main window instead of this form, so it would otherwise stay open
// after the form is gone.
TfmFormularD::~TfmFormularD() { designerSchliessen(); }

// The cast holds because the constructor sets TFormular as the record class. The record is the one
// being edited and may differ from the stored one; Gespeichert reads the latter.
TFormular* TfmFormularD::Formular() const { return static_cast<TFormular*>(dsDataSource->GetDataRec()); }

// Prepares the record and the rights before the fields are filled. The general right
// fGestaltenErlaubt is worked out first and applied to all design widgets, then the mode and the
// preset list take single fields away again. The later handlers and the parameter page rely on the
// same flag.
void TfmFormularD::vorAnzeige(QObject* sender)
{
    TFormular* form = Formular();
    // ID, code and variant must all be blank. A form that already has content, such as one the
    // user has begun to fill in, therefore keeps its values when it is refreshed again.
    if (mode() != dmChange && form->fID == 0 && form->fCode == 0 && form->LVariante().trimmed().isEmpty()) {
        // New forms are the client's own, of the preset list and its category.
        form->SHerkunft_Nr(fhSpezifisch);
        form->fSprache_ID = fFuerSprache;
        if (fKategorieGesetzt)
            form->SKategorie_Nr(fFuerKategorie);
        if (fFuerListe != 0) {
            form->fListen_ID = fFuerListe;
            // A preset list decides the category even if a preset category was set just above,
            // because a form's category follows its list. A list without a known category leaves
            // the preset one.
            TFormularKategorie k;
            if (ListenKategorie(fFuerListe, k))
                form->SKategorie_Nr(k);
        }
    }
    dsBeforeRefresh(sender);
    fGestaltenErlaubt = form->LHerkunft_Nr() != fhStandard || InternerAdmin;
    for (QWidget* w : {static_cast<QWidget*>(edCode), static_cast<QWidget*>(edVariante), static_cast<QWidget*>(edSprache->edit), static_cast<QWidget*>(edListe), static_cast<QWidget*>(nbGestalten), static_cast<QWidget*>(nbInhaltVon), static_cast<QWidget*>(nbLaden)})
        w->setEnabled(fGestaltenErlaubt);
    cbHerkunft->setEnabled(fGestaltenErlaubt && Administrator());
    // The attributes are part of the design; shown at all only when the client describes some.
    if (acMerkmale->isVisible())
        SecuritysafeSetEnabled(acMerkmale, fGestaltenErlaubt);
    // Only takes rights away: the loop above has just enabled the fields for everyone who may
    // design. Swapping the two parts would open the list and code of stored forms again.
    if (mode() == dmChange) {
        // The list and the origin of a stored form stay; so does the code of a standard or global form.
        edListe->setEnabled(false);
        cbHerkunft->setEnabled(false);
        if (form->LHerkunft_Nr() != fhSpezifisch)
            edCode->setEnabled(false);
    } else if (fFuerListe != 0) {
        edListe->setEnabled(false);
    }
    // Forms of the template list name no template themselves.
    edVorlage->setEnabled(fFuerListe != LIDVorlage && form->fListen_ID != LIDVorlage);
    // The XML data kind is the internal administrator's; others only see a kind that is set.
    if (auto* f = qobject_cast<QFormLayout*>(edXMLDatenart->parentWidget()->layout()))
        f->setRowVisible(edXMLDatenart, InternerAdmin || !form->LXMLDatenart().trimmed().isEmpty());
    edXMLDatenart->setEnabled(InternerAdmin);
    // The report is read anew for the form shown.
    fParameterMgr.reset();
    // Parameter edits that were not saved end here together with the report they belong to;
    // parameterLaden fetches both again when the page is needed.
    fParameterGeaendert = false;
}

// Proposes a code only for a form that has none and is made for a preset list. With 17 as the
// highest code in the group it gives 18; in a group still empty it gives 1.
void TfmFormularD::CodeVorschlagen()
{
    TFormular* form = Formular();
    if (fFuerListe == 0 || form->fCode != 0)
        return;
    // The highest code of the list's forms in this category and language, plus one.
    TBaseFormular letzter;
    letzter.GetPB()->SetStatusFilter({4, 9});
    // INT32_MAX stands in the code's place of the key, so the search starts behind every possible
    // code of this category, language and list.
    letzter.SetKeyCode(form->LKategorie_Nr(), form->fSprache_ID, fFuerListe, INT32_MAX, fhSpezifisch);
    letzter.GetPB()->Get(11);
    // The read may land on a form of a neighbouring group or on none. Comparing category, language
    // and list keeps a foreign code from being counted on.
    const bool gleich = letzter.GetPB()->status() == 0 && letzter.LKategorie_Nr() == form->LKategorie_Nr()
        && letzter.fSprache_ID == form->fSprache_ID && letzter.fListen_ID == fFuerListe;
    form->fCode = gleich ? letzter.fCode + 1 : 1;
}

// Fills what the base class does not: the language text, the origin, list and category, the
// successor data and the printer rows. The base handler runs first.
void TfmFormularD::nachAnzeige(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    edSprache->Anzeigen();
    const int h = int(Formular()->LHerkunft_Nr());
    // A stored origin outside 0 to 2 is shown as entry 2, \"Spezifisch\", and vorRestore would
    // then write that back.
    cbHerkunft->setCurrentIndex(h >= 0 && h < 3 ? h : 2);
    listeAnzeigen();
    nachfolgerAnzeigen();
    druckerLesen();
    // vorAnzeige has dropped the loaded report. If the parameter page is in front there will be no
    // page change to load it, so it is loaded here; otherwise it waits until the page is opened.
    if (pcSeiten->currentWidget()->objectName() == QLatin1String("tsParameter"))
        parameterLaden();
}

// The counterpart of nachAnzeige and nachfolgerAnzeigen: it moves the widgets that have no bound
// field into the record. A new unbound widget must be added on both sides, or its value is lost on
// saving.
void TfmFormularD::vorRestore(QObject*)
{
    edSprache->Schreiben();
    TFormular* form = Formular();
    form->SHerkunft_Nr(TFormularHerkunft(cbHerkunft->currentIndex()));
    edNachfolger->Schreiben();
    // The cast loses nothing, because the spin box is limited to 1 to 127.
    form->fNachfolgerexemplare = int8_t(edNachfolgerexemplare->value());
    form->fExemplare_ist_Faktor = rbFaktor->isChecked();
    form->SBedingung_Nachfolger(edBedingung->text().trimmed());
    // A combo box without a selection has index -1; it is raised to 0, so the first medium is
    // stored.
    form->SNachf_Druckmedium_Nr(TNachfolgerMedium(std::max(0, cbNachfDruckmedium->currentIndex())));
}

// Shows the list's name and its category from the number typed in the field, not from the record,
// so both labels follow an unsaved change. An unknown list leaves them empty.
void TfmFormularD::listeAnzeigen()
{
    const int id = edListe->GetAsLongint();
    QString name;
    lbListe->setText(ListenBezeichnung(id, name) ? name : QString());
    TFormularKategorie k;
    lbKategorie->setText(ListenKategorie(id, k) ? FormularKategorieCode(k) + QStringLiteral(" ") + FormularKategorieText(k) : QString());
}

// Runs when the list field is left. An empty field or a known list goes straight on to the
// category; an unknown number opens the chooser first. If the chooser is cancelled the typed
// number stays, and Validate stops it on saving.
void TfmFormularD::listeGeaendert()
{
    // A list the program does not know opens the list chooser.
    if (!edListe->text().trimmed().isEmpty() && !ListInfoPtr(edListe->GetAsLongint()) && !fListeWaehlen) {
        fListeWaehlen = true;
        // Opening the chooser takes the focus from the field, which can emit editingFinished again
        // and would open a second chooser. The flag blocks that, and this guard clears it on every
        // way out, an exception included.
        struct Frei {
            bool& sperre;
            ~Frei() { sperre = false; }
        } frei {fListeWaehlen};
        std::unique_ptr<TfmListeB> wahl(TFormBase::CreateForm<TfmListeB>());
        if (wahl->ShowModal() == mrOk) {
            // The record is set along with the field, because text set by the program does not
            // pass through the user's editing.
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

// The designer works on the form that was shown when it was opened, so it is closed before another
// record is loaded.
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

// The base checks come first, then origin and list. The focus is moved before each throw, so the
// user stands on the field the message is about. The origin test applies to new forms; stored ones
// keep their origin, since vorAnzeige locks the field.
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

// Closes the designer and refuses template forms before anything is written. The category is taken
// from the list once more right before the base class saves, so the record fits the list number in
// the field even when the field has not been left.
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
    // Closing gives the designer its chance to ask about unsaved work. With WA_DeleteOnClose Qt
    // only schedules the deletion, so the explicit delete destroys a designer that is still there
    // at once; if it is already gone, the guarded pointer is null and delete does nothing.
    if (fDesigner) {
        fDesigner->close();
        delete fDesigner.data();
    }
}

// Reads the form anew by its ID into a record the caller owns, or gives null when the read fails.
// Callers run CheckSaved first, since unsaved fields would be missing from this copy.
std::unique_ptr<TFormular> TfmFormularD::Gespeichert()
{
    auto form = std::make_unique<TFormular>();
    form->SetKeyID(Formular()->fID);
    form->GetPB()->Get(5);
    return form->GetPB()->status() == 0 ? std::move(form) : nullptr;
}

// A variant \"Lieferschein\" proposes \"Lieferschein.zfm\"; the whole name is passed through
// CleanFilename, as a variant is free text.
QString TfmFormularD::Dateivorschlag() const { return CleanFilename(edVariante->text().trimmed() + QStringLiteral(".zfm")); }

// The export is made from the stored record, so the form is saved first. A refused save, a form
// that cannot be read or a cancelled dialog ends it without a file.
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
    FormularDatei::SaveToFile(wahl.fileName, *form);
}

// Loads a form file in three stages: the header goes into scratch records, a new form takes its
// fields from them and is saved, then the body and the file's printer are stored in one
// transaction. The form must be saved in between, because body and printer assignment need its ID.
// A stored form takes just the body.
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
    // LoadHeader has moved on in the file even when it found no header. Going back to the
    // remembered position makes the whole file the body.
    if (!erkannt)
        datei.seek(anfang);
    const bool neu = erkannt && mode() != dmChange;
    if (neu) {
        // Code, variant, list and template are taken over only where the user has entered nothing;
        // language and XML data kind are replaced in any case. The category then follows from the
        // list.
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
    // The printer assignment and the body are stored together or not at all. The transaction is
    // aborted only if it is still active, and the exception goes on to the caller.
    try {
        if (neu) {
            // The file's printer and trays for all users of this form.
            TDruckerzuordnung alle;
            alle.GetPB()->SetStatusFilter({4, 9});
            alle.SetKeyFormularIDBenutzerID(form->fID, 0);
            alle.GetPB()->Get(5);
            const bool da = alle.GetPB()->status() == 0;
            // At most one assignment for all users should exist per form, so the one found is
            // updated and only a missing one is set up with its key and inserted.
            if (!da) {
                alle.Init();
                alle.fFormular_ID = form->fID;
                alle.fBenutzer_ID = 0;
            }
            alle.SFormulardrucker(drucker.LFormulardrucker());
            // The trays are copied as numbers from the file's record, unlike
            // Druckerzuordnung::Schreiben, which gets names from the edits.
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
    // The stored assignment and the report have changed behind the page, so the rows are read
    // again and the loaded parameters are dropped.
    druckerLesen();
    fParameterMgr.reset();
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

namespace {
// One name for the whole program, worked out at the first call. The reference lets SetStorageName
// replace it; a designer already open keeps the name it was given.
QString& designerSpeicher()
{
    static QString name = DefaultDesignerStorageName();
    return name;
}
} // namespace

void TfmFormularD::SetStorageName(const QString& name) { designerSpeicher() = name; }
QString TfmFormularD::StorageName() { return designerSpeicher(); }

// Opens the designer on a copy of the stored report. It first saves and reads the form, loads its
// report into the designer, lets the user name data where no factory supplies it, and installs the
// save handler; then it locks the parts of this window that use the same report and shows the
// designer, either inside the main window or as a modal one. Each early exit before showing
// deletes the designer, as nothing else would close it.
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
    // The designer's own folder; one that cannot be made only costs its settings.
    if (const QString speicher = designerSpeicher(); !speicher.isEmpty())
        QDir().mkpath(QFileInfo(speicher).absolutePath());
    TFormBase* hauptfenster = TApplication::Instance().MainForm();
    // Under a modal window (a form chosen from a picker) a window of the frame could not be reached.
    QMdiArea* mdi = hauptfenster && !QApplication::activeModalWidget() ? hauptfenster->MdiClient() : nullptr;
    // Inside the main window the designer starts without a parent, because addSubWindow takes it
    // over. Otherwise this form is its parent, and the window flag below keeps it from being drawn
    // as a child within the form.
    auto* designer = new TMkDesigner(mdi ? nullptr : this);
    if (!mdi)
        designer->setWindowFlag(Qt::Window);
    designer->setAttribute(Qt::WA_DeleteOnClose);
    designer->setWindowIcon(QApplication::windowIcon());
    designer->SetStorageName(designerSpeicher());
    QString fehler;
    // The report is passed as a written body, so the designer builds a manager of its own and mgr
    // is no longer needed after this method.
    if (!designer->OpenBody(WriteFormBody(*mgr), &fehler)) {
        delete designer;
        throw EValidationViolation(fehler);
    }
    // The filters all users share are part of what is designed.
    ListenDruck::LadeFilterProfile(*designer->Manager(), form, 0);
    // The data of a list no factory supplies is named by the user first; cancelled, nothing opens.
    const bool datenGewaehlt = !std::unique_ptr<TPipelineMgr>(TPipelineFactory::CreatePipelineMgr(nullptr, uint16_t(form.fListen_ID), nullptr));
    if (datenGewaehlt && !designer->EditData(nbGestalten)) {
        delete designer;
        return;
    }
    const QString variante = form.LVariante().trimmed();
    designer->setWindowTitle(QStringLiteral("Formular gestalten - %1").arg(variante));
    // The report shows the printer the form prints on. That printer belongs to the form's printer
    // assignments: the body keeps its own unless the designer sets another.
    const QString druckerFeld = QStringLiteral("PrinterSetup.PrinterName");
    // The standard printer's placeholder names no real printer, so it is treated as no printer and
    // the report's own entry stays in view.
    QString formDrucker = form.Formulardrucker().trimmed();
    if (formDrucker == Printerinfo::kStandarddrucker)
        formDrucker.clear();
    TMkReport* bericht = designer->Manager()->Report();
    // Remembered before it is overwritten for display, so that onSave can put it back.
    const QString eigenerDrucker = bericht ? bericht->Str(druckerFeld) : QString();
    if (bericht && !formDrucker.isEmpty())
        bericht->SetProp(druckerFeld, formDrucker);
    // The designed report goes into the form's body, in one transaction, with the references the
    // design may have broken set right and the shared filters written beside it.
    designer->onSave = [id, designer, druckerFeld, formDrucker, eigenerDrucker](const QByteArray&, QString& error) {
        // The form is read anew by its ID at every save, because it may have been changed or
        // deleted while the designer was open. The handler holds no pointer to this window;
        // failures go back as an error text and false.
        TFormular ziel;
        ziel.SetKeyID(id);
        ziel.GetPB()->Get(5);
        if (ziel.GetPB()->status() != 0) {
            error = QStringLiteral("Das Formular existiert nicht mehr.");
            return false;
        }
        FixupPMgr(*designer->Manager());
        TMkReport* r = designer->Manager()->Report();
        // Example: the body holds printer B and the form prints on A, so the report shows A. If it
        // still shows A on saving, B is put back, the body is taken and A is shown again, so B is
        // stored. If the user has chosen C, the texts differ and C is stored.
        const bool formDruckerGezeigt = r && !formDrucker.isEmpty() && r->Str(druckerFeld) == formDrucker;
        if (formDruckerGezeigt)
            r->SetProp(druckerFeld, eigenerDrucker);
        const QByteArray body = designer->Body();
        if (formDruckerGezeigt)
            r->SetProp(druckerFeld, formDrucker);
        // Body and shared filters are written together, so a stored report can't be left with the
        // filters of an older design.
        BeginTransaction();
        try {
            ListenDruck::SpeichereFormularBodyMitEreignis(ziel, body);
            ListenDruck::SpeichereFilterProfile(*designer->Manager(), ziel, 0);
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
    // The designer owns the report while it is open; the parameters are read from its result.
    fParameterMgr.reset();
    const int parameterSeite = pcSeiten->indexOf(pcSeiten->findChild<QWidget*>(QStringLiteral("tsParameter")));
    // The page is left before it is disabled; leaving the current page disabled would make the tab
    // widget move on by itself.
    if (pcSeiten->currentIndex() == parameterSeite)
        pcSeiten->setCurrentIndex(0);
    pcSeiten->setTabEnabled(parameterSeite, false);
    // Undoes the locks once the designer is gone, however it was closed. Since this form is the
    // receiver, Qt drops the connection if the form dies first. The captured page index stays
    // right because the pages are not moved or removed.
    connect(designer, &QObject::destroyed, this, [this, parameterSeite] {
        nbGestalten->setEnabled(fGestaltenErlaubt);
        fParameterMgr.reset();
        pcSeiten->setTabEnabled(parameterSeite, true);
    });
    fDesigner = designer;
    if (mdi) {
        // Inside the main window the designer is one of its windows, maximised with the frame's
        // own window buttons; elsewhere it keeps the user in it until closed.
        QMdiSubWindow* rahmen = mdi->addSubWindow(designer);
        rahmen->setAttribute(Qt::WA_DeleteOnClose);
        // The frame does not go away by itself when its content is destroyed, so it is removed
        // here. The buttons in the main window's bar are hidden only if the frame is still
        // maximised.
        connect(designer, &QObject::destroyed, rahmen, [rahmen] {
            if (rahmen->isMaximized())
                TFormBase::SetSysButtonsInvisible();
            rahmen->deleteLater();
        });
        rahmen->showMaximized();
        mdi->setActiveSubWindow(rahmen);
        SetSysButtonsVisible();
    } else {
        designer->setWindowModality(Qt::ApplicationModal);
        designer->showMaximized();
    }
    // The closed data selection leaves no window active: the designer's window takes it.
    if (datenGewaehlt) {
        // Only needed after the data selection, whose closing would leave keyboard input without a
        // target.
        designer->activateWindow();
        designer->setFocus(Qt::OtherFocusReason);
    }
}

// ---------------------------------------------------------------- chained form and template

void TfmFormularD::nachfolgerAufbauen(QFormLayout* f)
{
    // Describes the reference to another form: its record class, the browser to choose from, the
    // key for a typed text, and the two texts to show. Text that is no number becomes code 0.
    TStammVerweis::TDef nachfolger {TFormular::StaticClass(), [] { return TFormClass::Of<TfmFormularB>(); },
                                    [](const QString& t, int8_t& k, TKeyBuffer& key) {
                                        TBaseFormular::MakeKeyCodeAllg(k, key, t.toInt(), fkAN, 0, 0, fhStandard);
                                        // Only the code: the one form with it, else the list to choose from.
                                        key.len = sizeof(int32_t);
                                    },
                                    [](TRecord* r) { return QString::number(static_cast<TBaseFormular*>(r)->fCode); },
                                    [](TRecord* r) { return static_cast<TBaseFormular*>(r)->LVariante().trimmed(); }};
    edNachfolger = new TStammVerweis(this, f, "edNachfolger", QStringLiteral("verkettetes Formular:"), "Nachfolgerform_ID", nachfolger, 9);
    // A successor may be of any category and language; the list opens at the successor's category,
    // or this form's when there is none yet.
    edNachfolger->edit->onInitBrowser = [this](QObject*, TFormBaseBrowse* browser) {
        // The browser comes in as its base class; one of another kind is left as it is.
        auto* liste = dynamic_cast<TfmFormularB*>(browser);
        if (!liste)
            return;
        const auto* gewaehlt = static_cast<const TBaseFormular*>(edNachfolger->Record());
        // The order matters: Setkategorien makes the first category of the set the current one,
        // and Setkategorie ignores a category outside the set. Called the other way round, the
        // wanted category would be refused or overwritten.
        liste->SetkeineSprache(true);
        liste->Setkategorien(AlleFormularKategorien());
        liste->Setkategorie(gewaehlt ? gewaehlt->LKategorie_Nr() : Formular()->LKategorie_Nr());
    };

    auto* zeile = new QWidget(pnClient);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    edNachfolgerexemplare = new QSpinBox(zeile);
    edNachfolgerexemplare->setObjectName(QStringLiteral("edNachfolgerexemplare"));
    // The upper end is the largest value of the int8_t field that vorRestore writes to.
    edNachfolgerexemplare->setRange(1, 127);
    rbFix = new QRadioButton(QStringLiteral("Fix"), zeile);
    rbFix->setObjectName(QStringLiteral("rbFix"));
    rbFaktor = new QRadioButton(QStringLiteral("Faktor"), zeile);
    rbFaktor->setObjectName(QStringLiteral("rbFaktor"));
    hl->addWidget(edNachfolgerexemplare);
    hl->addWidget(rbFix);
    hl->addWidget(rbFaktor);
    hl->addStretch();
    auto* le = new QLabel(QStringLiteral("Exemplare:"), pnClient);
    le->setBuddy(edNachfolgerexemplare);
    f->addRow(le, zeile);
    // This signal also fires when the program sets the value, so nachfolgerAnzeigen has to block
    // it. The radio buttons use clicked, which setChecked does not emit.
    connect(edNachfolgerexemplare, &QSpinBox::valueChanged, this, [this] { SetDirtyData(true); });
    connect(rbFix, &QRadioButton::clicked, this, [this] { SetDirtyData(true); });
    connect(rbFaktor, &QRadioButton::clicked, this, [this] { SetDirtyData(true); });

    edBedingung = new TMkEdit(pnClient);
    edBedingung->setObjectName(QStringLiteral("edBedingung"));
    auto* lb = new QLabel(QStringLiteral("Bedingung:"), pnClient);
    lb->setBuddy(edBedingung);
    f->addRow(lb, edBedingung);
    // Only typing emits textEdited. Code that uses setText has to mark the change itself, as
    // bedingungBearbeiten does.
    connect(edBedingung, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    acBedingungEditor = edBedingung->addAction(QIcon(), QLineEdit::TrailingPosition);
    acBedingungEditor->setObjectName(QStringLiteral("acBedingungEditor"));
    acBedingungEditor->setText(QStringLiteral("..."));
    connect(acBedingungEditor, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { bedingungBearbeiten(); }); });
    StammAuswahlTaste(edBedingung, [this] { bedingungBearbeiten(); });

    cbNachfDruckmedium = new QComboBox(pnClient);
    cbNachfDruckmedium->setObjectName(QStringLiteral("cbNachfDruckmedium"));
    // The entries are added in the order of the enumeration, and vorRestore casts the index back
    // to a medium, so no entry may be left out. One with neither short nor long text therefore
    // shows its number: medium 2 would appear as \"2\".
    for (int m = nmVorgaenger; m <= nmDatei; ++m) {
        const QString kurz = StammEnumKurz(EIDTNachfolgerMedium + m).trimmed();
        const QString text = StammEnumText(EIDTNachfolgerMedium + m).trimmed();
        cbNachfDruckmedium->addItem(kurz.isEmpty() && text.isEmpty() ? QString::number(m) : (kurz + QStringLiteral(" ") + text).trimmed());
    }
    auto* lm = new QLabel(QStringLiteral("Druckmedium:"), pnClient);
    lm->setBuddy(cbNachfDruckmedium);
    f->addRow(lm, cbNachfDruckmedium);
    connect(cbNachfDruckmedium, &QComboBox::activated, this, [this] { SetDirtyData(true); });

    edVorlage = StammTextFeld<TMkNumericEdit>(this, f, "Vorlageform_Code", "edVorlage", "Vorlage:", 9, false);
    edVorlage->SetDecimalLen(0);
    lbVorlage = new QLabel(pnClient);
    lbVorlage->setObjectName(QStringLiteral("lbVorlage"));
    f->addRow(QString(), lbVorlage);
    // The template's name is looked up when the field is left, not at each key.
    connect(edVorlage, &QLineEdit::editingFinished, this, [this] { vorlageAnzeigen(); });
    StammAuswahlTaste(edVorlage, [this] { vorlageWaehlen(); });

    edXMLDatenart = StammTextFeld<TMkEdit>(this, f, "XMLDatenart", "edXMLDatenart", "XMLDaten:", 20, false);
}

// Fills the successor group from the record. Nothing here may count as an edit by the user, or
// merely showing a form would mark it as changed.
void TfmFormularD::nachfolgerAnzeigen()
{
    TFormular* form = Formular();
    edNachfolger->Anzeigen();
    // The blocker lasts to the end of the method and silences only the spin box, whose
    // valueChanged would otherwise set the dirty flag.
    const QSignalBlocker s(edNachfolgerexemplare);
    // A stored 0 is shown as 1, the smallest number of copies the field allows, and is stored as 1
    // at the next save.
    edNachfolgerexemplare->setValue(std::max<int>(1, form->fNachfolgerexemplare));
    (form->fExemplare_ist_Faktor ? rbFaktor : rbFix)->setChecked(true);
    edBedingung->setText(form->LBedingung_Nachfolger());
    const int m = int(form->LNachf_Druckmedium_Nr());
    // A medium the combo box does not have is shown as the first entry.
    cbNachfDruckmedium->setCurrentIndex(m >= 0 && m < cbNachfDruckmedium->count() ? m : 0);
    vorlageAnzeigen();
}

// Opens the formula editor for the successor's condition and offers the names of the form's
// report. It works on the text in the field and writes back there; the record gets it on saving.
void TfmFormularD::bedingungBearbeiten()
{
    // The button in the field and the selection key both lead here, so the test stands here
    // instead of at each of them.
    if (!edBedingung->isEnabled() || edBedingung->isReadOnly())
        return;
    TFormular* form = Formular();
    // The names come from the form's report: the one the parameter page holds, else the stored one.
    std::unique_ptr<TPipelineMgr> geladen;
    // mgr only points to the report. It belongs either to the parameter page or to geladen, which
    // must live until the editor is closed.
    TPipelineMgr* mgr = fParameterMgr.get();
    if (!mgr) {
        geladen = ListenDruck::LadePipelineMgr(form, uint16_t(form->fListen_ID), nullptr);
        mgr = geladen.get();
    }
    TFormula formel;
    if (mgr)
        ListenDruck::BedingungsSymbole(formel, *mgr);
    const QString alt = edBedingung->text().trimmed();
    // The editor takes an expression as "=" and the expression, a field name as it is.
    QString text = alt.startsWith(QLatin1Char('=')) || !TfmExprEd::IsComplex(alt) ? alt : QStringLiteral("= ") + alt;
    // The stored condition has no leading \"=\". If IsComplex takes \"A > 0\" for an expression,
    // the editor gets \"= A > 0\"; a result \"= A > 5\" is stripped to \"A > 5\". Comparing it
    // with the old text afterwards keeps an unchanged formula from marking the form as changed.
    if (!EditFormulaText(&formel, text, DefaultSelOptions, edBedingung->mapToGlobal(QPoint(0, edBedingung->height()))))
        return;
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('=')))
        text = text.mid(1).trimmed();
    if (text == alt)
        return;
    edBedingung->setText(text);
    SetDirtyData(true);
}

// Opens the browser limited to the template list and to forms without a language, and takes over
// just the code. SetAsLongint is no user input, so the change and the label are seen to here.
void TfmFormularD::vorlageWaehlen()
{
    if (!edVorlage->isEnabled() || edVorlage->isReadOnly())
        return;
    std::unique_ptr<TfmFormularB> b(TFormBaseBrowse::CreateAsSelect<TfmFormularB>(this, bsSelect));
    b->SetfuerListe(int16_t(LIDVorlage));
    b->SetkeineSprache(true);
    if (b->ShowModalAndSelect(QRect(edVorlage->mapToGlobal(QPoint(0, 0)), edVorlage->size())) != mrOk)
        return;
    std::unique_ptr<TRecord> gewaehlt = b->CreateSelectedRec();
    const auto* vorlage = dynamic_cast<const TBaseFormular*>(gewaehlt.get());
    if (!vorlage)
        return;
    edVorlage->SetAsLongint(vorlage->fCode);
    SetDirtyData(true);
    vorlageAnzeigen();
}

// The search may give a form with another code than the one asked for, so the name is shown only
// if the codes agree. Code 0 means no template and is not searched.
void TfmFormularD::vorlageAnzeigen()
{
    const int32_t code = int32_t(edVorlage->GetAsLongint());
    std::unique_ptr<TFormular> vorlage = code != 0 ? ListenDruck::SucheFormular(int16_t(LIDVorlage), 0, code) : nullptr;
    lbVorlage->setText(vorlage && vorlage->fCode == code ? QStringLiteral("%1 %2").arg(code).arg(vorlage->LVariante().trimmed()) : QString());
}

// ---------------------------------------------------------------- printers

namespace {

// The user known to the client comes first, then the one of the system. 0 means that nobody is
// logged in, and druckerLesen and druckerSchreiben treat it that way.
int32_t angemeldeterBenutzer()
{
    if (mandantInfo && mandantInfo->Benutzer())
        return mandantInfo->Benutzer()->fSBenutzer_ID;
    return systemInfo && systemInfo->Benutzer() ? systemInfo->Benutzer()->fID : 0;
}

// Uses a record that is never stored, only to turn a tray number into its name. The printer is set
// as well, since the tray is a tray of that printer.
QString trayName(const QString& drucker, int16_t schacht)
{
    TDruckerzuordnung d;
    d.SFormulardrucker(drucker);
    d.fSchacht_Erste_Seite = schacht;
    return d.LSchacht_Erste_Seite_Bez();
}


} // namespace

// Lays out the effective printer above the two rows that can be edited, one for all users and one
// for the logged-in user. Both rows get the same widgets and the same kind of manager, so they are
// built in one loop.
void TfmFormularD::druckerSeiteAufbauen()
{
    auto* seite = new QWidget(pcSeiten);
    seite->setObjectName(QStringLiteral("tsDrucker"));
    pcSeiten->addTab(seite, QStringLiteral("Drucker"));
    auto* v = new QVBoxLayout(seite);
    auto* gruppe = new QGroupBox(QStringLiteral("Effektiver Drucker"), seite);
    auto* g = new QGridLayout(gruppe);
    g->addWidget(new QLabel(QStringLiteral("Schacht 1. Seite:"), gruppe), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Schacht Folgeseite:"), gruppe), 0, 3);
    auto label = [gruppe](const char* name) {
        auto* l = new QLabel(gruppe);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lbEffHerkunft = label("lbEffHerkunft");
    lbEffDrucker = label("lbEffDrucker");
    lbEffSchacht1 = label("lbEffSchacht1");
    lbEffSchacht2 = label("lbEffSchacht2");
    g->addWidget(lbEffHerkunft, 1, 0);
    g->addWidget(lbEffDrucker, 1, 1);
    g->addWidget(lbEffSchacht1, 1, 2);
    g->addWidget(lbEffSchacht2, 1, 3);
    const QString benutzerName = systemInfo && systemInfo->Benutzer() ? systemInfo->Benutzer()->LName().trimmed() : QString();
    int zeile = 2;
    // The tuple holds pointers to the two members, so the loop fills the rows of the window and
    // not copies. The short name becomes the end of the object names, as in edDruckerAlle and
    // edDruckerBenutzer.
    for (auto [z, text, name] : {std::tuple {&druckerAlle, QStringLiteral("Drucker für alle Benutzer"), "Alle"},
                                 std::tuple {&druckerBenutzer, QStringLiteral("Drucker für Benutzer %1").arg(benutzerName), "Benutzer"}}) {
        TDruckerZeile& r = *z;
        auto feld = [gruppe, name](const char* was) {
            auto* e = new TMkSpeedEdit(gruppe);
            e->setObjectName(QStringLiteral("ed%1%2").arg(QString::fromLatin1(was), QString::fromLatin1(name)));
            return e;
        };
        r.drucker = feld("Drucker");
        r.schacht1 = feld("Schacht1");
        r.schacht2 = feld("Schacht2");
        r.entfernen = FehlenderTreiberKnopf(gruppe, QStringLiteral("nbEntfernen%1").arg(QString::fromLatin1(name)));
        g->addWidget(new QLabel(text, gruppe), zeile, 0);
        g->addWidget(r.drucker, zeile, 1);
        g->addWidget(r.schacht1, zeile, 2);
        g->addWidget(r.schacht2, zeile, 3);
        g->addWidget(r.entfernen, zeile, 4);
        ++zeile;
        r.mgr = fDdm.Add(std::make_unique<TDivDruckerMgr>());
        r.mgr->Binden(r.drucker, r.schacht1, r.schacht2, r.entfernen);
        // The assignment for all users is the administrators' to change.
        r.mgr->OnlyIfAdmin = &r == &druckerAlle;
        // The effective printer is worked out from the edits, so it follows a change before it is
        // saved.
        r.mgr->onGeaendert = [this] {
            SetDirtyData(true);
            effektivAnzeigen();
        };
    }
    v->addWidget(gruppe);
    nbWeitereBenutzer = new QPushButton(QStringLiteral("weitere Benutzer..."), seite);
    nbWeitereBenutzer->setObjectName(QStringLiteral("nbWeitereBenutzer"));
    auto* hl = new QHBoxLayout;
    hl->addWidget(nbWeitereBenutzer);
    hl->addStretch();
    v->addLayout(hl);
    v->addStretch();
    connect(nbWeitereBenutzer, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbWeitereBenutzerClick(); }); });
}

void TfmFormularD::druckerZeileZeigen(TDruckerZeile& z, const QString& drucker, const QString& schacht1, const QString& schacht2)
{
    z.drucker->setText(drucker);
    z.schacht1->setText(schacht1);
    z.schacht2->setText(schacht2);
    // Comes after the texts, so that the manager sets up the row for the printer now shown.
    z.mgr->DruckerInit();
}

// Loads both rows from the stored assignments and replaces what was in the edits. User 0 is the
// key for all users. A row without an assignment is emptied, so nothing of the form shown before
// remains.
void TfmFormularD::druckerLesen()
{
    const int32_t id = Formular()->fID;
    druckerAlle.benutzer = 0;
    druckerBenutzer.benutzer = angemeldeterBenutzer();
    for (TDruckerZeile* z : {&druckerAlle, &druckerBenutzer}) {
        if (std::unique_ptr<TDruckerzuordnung> d = Druckerzuordnung::Lesen(id, z->benutzer))
            druckerZeileZeigen(*z, d->LFormulardrucker().trimmed(), d->LSchacht_Erste_Seite_Bez(), d->LSchacht_Folgeseite_Bez());
        else
            druckerZeileZeigen(*z, QString(), QString(), QString());
    }
    // Without a logged-in user there is no row of his own.
    if (druckerBenutzer.benutzer == 0)
        for (QWidget* w : {static_cast<QWidget*>(druckerBenutzer.drucker), static_cast<QWidget*>(druckerBenutzer.schacht1),
                           static_cast<QWidget*>(druckerBenutzer.schacht2), static_cast<QWidget*>(druckerBenutzer.entfernen)})
            w->setEnabled(false);
    effektivAnzeigen();
}

// Shows which printer would be used, from the more specific to the general: the user's row, the
// row for all users, then the defaults. Reading the edits instead of the database takes unsaved
// changes into account.
void TfmFormularD::effektivAnzeigen()
{
    QString drucker, s1, s2;
    TDruckerherkunft herkunft;
    auto aus = [&](TDruckerZeile& z) {
        drucker = z.drucker->text().trimmed();
        s1 = z.schacht1->text().trimmed();
        s2 = z.schacht2->text().trimmed();
    };
    // A row counts only if it names a printer; trays without one do not. The user's row is skipped
    // when nobody is logged in.
    if (druckerBenutzer.benutzer != 0 && !druckerBenutzer.drucker->text().trimmed().isEmpty()) {
        aus(druckerBenutzer);
        herkunft = TDruckerherkunft::dhBenutzerFormular;
    } else if (!druckerAlle.drucker->text().trimmed().isEmpty()) {
        aus(druckerAlle);
        herkunft = TDruckerherkunft::dhFormular;
    } else {
        // Neither row names one: the form group's and the user's defaults, without the form's
        // stored assignments, which the rows above stand for.
        int16_t e = -1, f = -1;
        // Form ID 0 keeps the form's stored assignments out of the search. The call fills the
        // printer and both tray numbers, which trayName turns into texts.
        herkunft = ErmittleDruckerherkunft(0, druckerBenutzer.benutzer, Formular()->Formulargruppe(), drucker, e, f);
        s1 = trayName(drucker, e);
        s2 = trayName(drucker, f);
    }
    lbEffDrucker->setText(drucker);
    lbEffSchacht1->setText(s1);
    lbEffSchacht2->setText(s2);
    // The origin's value is the index into the table of names.
    lbEffHerkunft->setText(DruckerherkunftBezeichnungen[size_t(herkunft)]);
}

void TfmFormularD::druckerSchreibenZeile(TDruckerZeile& z, int32_t formularId)
{
    Druckerzuordnung::Schreiben(formularId, z.benutzer, z.drucker->text(), z.schacht1->text(), z.schacht2->text());
}

// Called for a form made as a copy, while the record still carries the model's ID. The ID is
// remembered because the report cannot be copied before the new form has an ID of its own;
// druckerSchreiben does that. The copy always becomes the client's own.
void TfmFormularD::ModelInit()
{
    fModellId = Formular()->fID;
    fInhaltKopiert = false;
    Formular()->SHerkunft_Nr(fhSpezifisch);
}

// Stores the report of one form as that of another and replaces the target's. Without a report in
// the model nothing is changed. It opens no transaction itself, so the caller has to supply one.
void TfmFormularD::InhaltKopieren(TFormular& modell, TFormular& ziel)
{
    std::unique_ptr<TPipelineMgr> mgr = ListenDruck::LadePipelineMgr(&modell, uint16_t(modell.fListen_ID), nullptr);
    if (!mgr)
        return;
    // ListeFrei tells through this flag whether the target's list is a free one. If not, the
    // report is marked to take its data from the factory; if so, the filters shared by all users
    // are copied too.
    bool frei = false;
    ListeFrei(ziel.fListen_ID, frei);
    if (!frei)
        mgr->SetProp(QStringLiteral("FromFactory"), true);
    ListenDruck::SpeicherePipelineMgr(ziel, *mgr);
    if (frei) {
        ListenDruck::LadeFilterProfile(*mgr, modell, 0);
        ListenDruck::SpeichereFilterProfile(*mgr, ziel, 0);
    }
}

// Replaces the form's report by that of another form, which may be of any category and language.
// The target must be stored first, since the report is written to its record.
void TfmFormularD::nbInhaltVonClick()
{
    if (!fGestaltenErlaubt || !CheckSaved())
        return;
    std::unique_ptr<TFormular> ziel = Gespeichert();
    if (!ziel)
        return;
    std::unique_ptr<TfmFormularB> b(TFormBaseBrowse::CreateAsSelect<TfmFormularB>(this, bsSelect));
    // The set of categories is opened before the current one is chosen, because Setkategorien
    // resets the current category.
    b->Setkategorien(AlleFormularKategorien());
    b->Setkategorie(ziel->LKategorie_Nr());
    b->SetfuerSprache(0);
    if (b->ShowModalAndSelect(QRect(nbInhaltVon->mapToGlobal(QPoint(0, 0)), nbInhaltVon->size())) != mrOk)
        return;
    std::unique_ptr<TRecord> gewaehlt = b->CreateSelectedRec();
    auto* modell = dynamic_cast<TBaseFormular*>(gewaehlt.get());
    // Choosing the form itself would copy the report onto itself, so it ends here like a selection
    // without a form.
    if (!modell || modell->fID == ziel->fID)
        return;
    TFormular m;
    m.SetKeyID(modell->fID);
    m.GetPB()->Get(5);
    // The report and its filters are written as one unit.
    RunInTransaction([&] { InhaltKopieren(m, *ziel); });
    // The parameter page shows the new report.
    fParameterMgr.reset();
}

void TfmFormularD::nbWeitereBenutzerClick()
{
    // The list shows the stored assignments: the form and its rows are saved first.
    if (!CheckSaved())
        return;
    TFormular* form = Formular();
    std::unique_ptr<TfmDruckerzuordnungB> b(TFormBase::CreateForm<TfmDruckerzuordnungB>(this));
    b->SetFuerFormular({form->fID, form->fCode, form->LVariante()});
    b->ShowModal();
    // The list may have changed the row of the logged-in user, so both rows are read again.
    druckerLesen();
}

// Runs after the form record is written, when a new form already has its ID. The model's report
// goes first and changed parameters last, so parameters edited before the first save are not
// overwritten by the copied report.
void TfmFormularD::druckerSchreiben(QObject*)
{
    TFormular* form = Formular();
    // A form made as a copy takes its model's report with its first save.
    if (fModellId != 0 && !fInhaltKopiert && form->fID != fModellId) {
        TFormular modell;
        modell.GetPB()->SetStatusFilter({4, 9});
        modell.SetKeyID(fModellId);
        modell.GetPB()->Get(5);
        if (modell.GetPB()->status() == 0)
            InhaltKopieren(modell, *form);
        // Set even when the model no longer exists, so the next save does not try again and
        // overwrite a report designed in the meantime.
        fInhaltKopiert = true;
    }
    // The assignment for all users is the administrators' to change.
    if (Administrator())
        druckerSchreibenZeile(druckerAlle, form->fID);
    // User 0 is the key for all users. Without a logged-in user this row would be stored for
    // everyone, so it is left out.
    if (druckerBenutzer.benutzer != 0)
        druckerSchreibenZeile(druckerBenutzer, form->fID);
    // Changed parameters go into the form's report, in the same transaction.
    if (fParameterMgr && fParameterGeaendert) {
        // The names and values on the page are put into the loaded report, which is then stored as
        // a whole. The flag is cleared so that the next save does not write it again.
        fParameterMgr->SetProp(QStringLiteral("ParamNames"), fParameterNamen);
        fParameterMgr->SetProp(QStringLiteral("ParamValues"), fParameterWerte);
        ListenDruck::SpeicherePipelineMgr(*form, *fParameterMgr);
        fParameterGeaendert = false;
    }
}

// ---------------------------------------------------------------- parameters

void TfmFormularD::parameterSeiteAufbauen()
{
    auto* seite = new QWidget(pcSeiten);
    seite->setObjectName(QStringLiteral("tsParameter"));
    pcSeiten->addTab(seite, QStringLiteral("Parameter"));
    auto* v = new QVBoxLayout(seite);
    auto* oben = new QHBoxLayout;
    lvParameter = new QTreeWidget(seite);
    lvParameter->setObjectName(QStringLiteral("lvParameter"));
    lvParameter->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Wert")});
    lvParameter->setRootIsDecorated(false);
    oben->addWidget(lvParameter);
    auto* knoepfe = new QVBoxLayout;
    nbParameterAuf = new QToolButton(seite);
    nbParameterAuf->setObjectName(QStringLiteral("nbParameterAuf"));
    nbParameterAuf->setArrowType(Qt::UpArrow);
    nbParameterAb = new QToolButton(seite);
    nbParameterAb->setObjectName(QStringLiteral("nbParameterAb"));
    nbParameterAb->setArrowType(Qt::DownArrow);
    knoepfe->addWidget(nbParameterAuf);
    knoepfe->addWidget(nbParameterAb);
    knoepfe->addStretch();
    oben->addLayout(knoepfe);
    v->addLayout(oben);
    auto* f = new QFormLayout;
    edParameterName = new TMkEdit(seite);
    edParameterName->setObjectName(QStringLiteral("edParameterName"));
    edParameterWert = new TMkEdit(seite);
    edParameterWert->setObjectName(QStringLiteral("edParameterWert"));
    auto* ln = new QLabel(QStringLiteral("Bezeichnung:"), seite);
    ln->setBuddy(edParameterName);
    auto* lw = new QLabel(QStringLiteral("Wert:"), seite);
    lw->setBuddy(edParameterWert);
    f->addRow(ln, edParameterName);
    f->addRow(lw, edParameterWert);
    v->addLayout(f);
    auto* unten = new QHBoxLayout;
    nbParameterNeu = new QPushButton(QStringLiteral("Hinzufügen"), seite);
    nbParameterNeu->setObjectName(QStringLiteral("nbParameterNeu"));
    nbParameterEntfernen = new QPushButton(QStringLiteral("Entfernen"), seite);
    nbParameterEntfernen->setObjectName(QStringLiteral("nbParameterEntfernen"));
    unten->addWidget(nbParameterNeu);
    unten->addWidget(nbParameterEntfernen);
    unten->addStretch();
    v->addLayout(unten);

    // The report is loaded when the page is first opened, not with every form shown. The page is
    // recognised by its object name, the same one nachAnzeige tests.
    connect(pcSeiten, &QTabWidget::currentChanged, this, [this](int i) {
        if (pcSeiten->widget(i) && pcSeiten->widget(i)->objectName() == QLatin1String("tsParameter"))
            TApplication::Instance().Guard(this, [this] { parameterLaden(); });
    });
    // Without a current row -1 is passed on, which empties and locks both fields.
    connect(lvParameter, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* i) { parameterZeigen(i ? lvParameter->indexOfTopLevelItem(i) : -1); });
    // Both fields share one handler that takes over name and value together, once a field is left
    // or Enter is pressed.
    connect(edParameterName, &QLineEdit::editingFinished, this, [this] { parameterUebernehmen(); });
    connect(edParameterWert, &QLineEdit::editingFinished, this, [this] { parameterUebernehmen(); });
    connect(nbParameterNeu, &QPushButton::clicked, this, [this] {
        // With no report loaded there is nothing the parameter could be stored in.
        if (!fParameterMgr)
            return;
        // The counter goes up with each new parameter and is not lowered on removal, so after
        // \"Unbenannt 3\" comes \"Unbenannt 4\" even if the former has been removed.
        fParameterNamen << QStringLiteral("%1 %2").arg(QStringLiteral("Unbenannt")).arg(fParameterZaehler++);
        fParameterWerte << QString();
        lvParameter->addTopLevelItem(new QTreeWidgetItem({fParameterNamen.back(), QString()}));
        lvParameter->setCurrentItem(lvParameter->topLevelItem(lvParameter->topLevelItemCount() - 1));
        fParameterGeaendert = true;
        SetDirtyData(true);
    });
    connect(nbParameterEntfernen, &QPushButton::clicked, this, [this] {
        const int i = lvParameter->currentItem() ? lvParameter->indexOfTopLevelItem(lvParameter->currentItem()) : -1;
        if (i < 0)
            return;
        // Names, values and rows share one index, so all three lose the same position.
        fParameterNamen.removeAt(i);
        fParameterWerte.removeAt(i);
        delete lvParameter->takeTopLevelItem(i);
        const int n = lvParameter->topLevelItemCount();
        // The row that moves up is selected, or the new last one. Removing index 2 of 3 rows
        // leaves n = 2 and selects 1; removing index 0 selects 0; removing the only row gives -1.
        const int naechste = n ? std::min(i, n - 1) : -1;
        lvParameter->setCurrentItem(n ? lvParameter->topLevelItem(naechste) : nullptr);
        // The removal moved the current row on its own; the fields show the one selected now.
        parameterZeigen(naechste);
        fParameterGeaendert = true;
        SetDirtyData(true);
    });
    connect(nbParameterAuf, &QToolButton::clicked, this, [this] { parameterTauschen(-1); });
    connect(nbParameterAb, &QToolButton::clicked, this, [this] { parameterTauschen(1); });
}

// Loads the report's parameters into two parallel lists and the tree. A report already loaded is
// kept, so edits survive a change of page; whoever wants fresh data resets fParameterMgr first.
void TfmFormularD::parameterLaden()
{
    if (fParameterMgr)
        return;
    TFormular* form = Formular();
    fParameterMgr = ListenDruck::LadePipelineMgr(form, uint16_t(form->fListen_ID), nullptr);
    fParameterNamen = fParameterMgr ? fParameterMgr->ParamNames() : QStringList();
    fParameterWerte = fParameterMgr ? fParameterMgr->ParamValues() : QStringList();
    // Brings the values to the number of names, since the rest of the page uses one index for
    // both. With 3 names and 1 value two empty values are added; with 3 names and 5 values the
    // last two are cut off.
    while (fParameterWerte.size() < fParameterNamen.size())
        fParameterWerte << QString();
    fParameterWerte = fParameterWerte.mid(0, fParameterNamen.size());
    fParameterGeaendert = false;
    lvParameter->clear();
    for (int i = 0; i < fParameterNamen.size(); ++i)
        lvParameter->addTopLevelItem(new QTreeWidgetItem({fParameterNamen[i], fParameterWerte[i]}));
    for (QWidget* w : {static_cast<QWidget*>(nbParameterNeu), static_cast<QWidget*>(nbParameterEntfernen),
                       static_cast<QWidget*>(nbParameterAuf), static_cast<QWidget*>(nbParameterAb)})
        w->setEnabled(fParameterMgr != nullptr && fGestaltenErlaubt);
    // Selecting the first row fills the fields through currentItemChanged. An empty tree sends no
    // such signal, so the fields are emptied directly.
    if (lvParameter->topLevelItemCount())
        lvParameter->setCurrentItem(lvParameter->topLevelItem(0));
    else
        parameterZeigen(-1);
}

// A row outside the list empties and locks the fields. A valid row is always shown, but can be
// edited only where the form may be designed.
void TfmFormularD::parameterZeigen(int zeile)
{
    const bool da = zeile >= 0 && zeile < fParameterNamen.size();
    edParameterName->setText(da ? fParameterNamen[zeile] : QString());
    edParameterWert->setText(da ? fParameterWerte[zeile] : QString());
    edParameterName->setEnabled(da && fGestaltenErlaubt);
    edParameterWert->setEnabled(da && fGestaltenErlaubt);
}

// Takes the fields over into the current row. Leaving a field without a change ends at the
// comparison, so the form is not marked as changed. The name is trimmed, but blanks in a value are
// kept.
void TfmFormularD::parameterUebernehmen()
{
    QTreeWidgetItem* item = lvParameter->currentItem();
    const int i = item ? lvParameter->indexOfTopLevelItem(item) : -1;
    if (i < 0 || i >= fParameterNamen.size())
        return;
    const QString name = edParameterName->text().trimmed(), wert = edParameterWert->text();
    if (name == fParameterNamen[i] && wert == fParameterWerte[i])
        return;
    fParameterNamen[i] = name;
    fParameterWerte[i] = wert;
    item->setText(0, name);
    item->setText(1, wert);
    fParameterGeaendert = true;
    SetDirtyData(true);
}

// Moves the current parameter one place up (-1) or down (1). At row 0 with -1 the target is -1,
// and at the last row with 1 it is the number of names; both end without a change.
void TfmFormularD::parameterTauschen(int richtung)
{
    QTreeWidgetItem* item = lvParameter->currentItem();
    const int i = item ? lvParameter->indexOfTopLevelItem(item) : -1;
    const int j = i + richtung;
    if (i < 0 || j < 0 || j >= fParameterNamen.size())
        return;
    fParameterNamen.swapItemsAt(i, j);
    fParameterWerte.swapItemsAt(i, j);
    // The items stay where they are and just exchange their texts. The selection then moves to j,
    // so the same parameter stays selected and repeated clicks carry it further.
    for (int k : {i, j}) {
        lvParameter->topLevelItem(k)->setText(0, fParameterNamen[k]);
        lvParameter->topLevelItem(k)->setText(1, fParameterWerte[k]);
    }
    lvParameter->setCurrentItem(lvParameter->topLevelItem(j));
    parameterZeigen(j);
    fParameterGeaendert = true;
    SetDirtyData(true);
}

// ---------------------------------------------------------------- list

namespace {

// The language and list columns, which a limited list hides, are stored with the width they had
// when last shown, so that the next list without that limit shows them again.
class TCustomizedListViewFormularB : public TCustomizedListView {
public:
    // Notes the widths of the columns visible at the start and follows later changes. A width of
    // 0, which a hidden column reports, is passed over, so the last visible width is kept.
    TCustomizedListViewFormularB(TMkCListView* lv, TMkDataSource* ds, QAction* edit, bool store, bool useFormState, QAction* ex,
                                 QAction* exf)
        : TCustomizedListView(lv, ds, edit, store, useFormState, ex, exf)
    {
        QHeaderView* kopf = lv->header();
        for (int c = 0; c < kSpalten; ++c)
            if (c < kopf->count() && !kopf->isSectionHidden(c))
                fBreite[c] = kopf->sectionSize(c);
        QObject::connect(kopf, &QHeaderView::sectionResized, kopf, [this](int c, int, int neu) {
            if (c < kSpalten && neu > 0)
                fBreite[c] = neu;
        });
    }
    // The base class stores the widths first, and the entries of hidden columns are then replaced.
    // Before it, the corrected widths would be overwritten. A column never seen with a width has 0
    // here and is left alone.
    void StoreColumn() override
    {
        TCustomizedListView::StoreColumn();
        if (!FStoreColumns || !FFormStateLVI || !FListView)
            return;
        QHeaderView* kopf = FListView->header();
        // Screen widths include the form's scaling, stored ones do not: 150 pixels at 125 percent
        // are stored as 120. Without a usable scale 100 is taken.
        const int prozent = FForm && FForm->ScaledPercent() > 0 ? FForm->ScaledPercent() : 100;
        for (int c = 0; c < kSpalten && c < FListView->ActualColumnCount(); ++c)
            if ((kopf->isSectionHidden(c) || kopf->sectionSize(c) == 0) && fBreite[c] > 0)
                FFormStateLVI->SetFormColWidth(c, qRound(fBreite[c] * 100.0 / prozent));
    }

private:
    // These are columns 0 and 1, so the two must stay the first columns TfmFormularB adds.
    static constexpr int kSpalten = 2; // "Sprache", "Liste"
    int fBreite[kSpalten] = {0, 0};
};

} // namespace

TCustomizedListViewClass TfmFormularB::GetCustomizedListViewClass() { return CustomizedListViewClassOf<TCustomizedListViewFormularB>(); }

// Builds the columns, the two extra commands and the filter fields, then chains the form filter
// behind that of the base class. The list and language columns must stay in places 1 and 0,
// because the setters hide them by number.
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

    miFormelErsetzen = new QAction(QStringLiteral("Formel ersetzen..."), this);
    miFormelErsetzen->setObjectName(QStringLiteral("miFormelErsetzen"));
    miImportieren = new QAction(QStringLiteral("Importieren..."), this);
    miImportieren->setObjectName(QStringLiteral("miImportieren"));
    for (QAction* a : {miFormelErsetzen, miImportieren}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        pmCommand->addAction(a);
    }
    connect(miFormelErsetzen, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { miFormelErsetzenClick(); }); });
    connect(miImportieren, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { miImportierenClick(); }); });

    // The filter fields above the list.
    auto* filter = new QWidget(pnData);
    filter->setObjectName(QStringLiteral("pnFilter"));
    auto* fl = new QGridLayout(filter);
    fl->setContentsMargins(0, 0, 0, 0);
    int zeile = 0;
    // Builds one filter row and hands the edit and label back through the references, which are
    // the window's members. The row counter is shared, so the order of the calls is the order on
    // screen.
    auto feld = [&](const char* caption, const char* name, const char* textName, TMkEdit*& ed, QLabel*& text) {
        ed = new TMkEdit(filter);
        ed->setObjectName(QString::fromLatin1(name));
        ed->setMaximumWidth(80);
        text = new QLabel(filter);
        text->setObjectName(QString::fromLatin1(textName));
        auto* l = new QLabel(QString::fromUtf8(caption), filter);
        l->setBuddy(ed);
        fl->addWidget(l, zeile, 0);
        fl->addWidget(ed, zeile, 1);
        fl->addWidget(text, zeile, 2);
        ++zeile;
    };
    feld("Kategorie:", "edKategorie", "lbKategorieText", edKategorie, lbKategorieText);
    feld("Sprache:", "edFSprache", "lbSpracheText", edFSprache, lbSpracheText);
    feld("Liste:", "edFListe", "lbListeText", edFListe, lbListeText);
    fl->setColumnStretch(2, 1);
    static_cast<QVBoxLayout*>(pnData->layout())->insertWidget(0, filter);
    connect(edKategorie, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { kategorieEingegeben(); }); });
    connect(edFSprache, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { spracheEingegeben(); }); });
    connect(edFListe, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { listeEingegeben(); }); });
    // The deleted flag's test, then the chosen category, language and list.
    auto geloescht = fiStandard->onFilter;
    // The filter set before is kept in a copy and asked first. This one can only hide more: a
    // record already refused is not shown again.
    fiStandard->onFilter = [this, geloescht](TObject* sender, TObject* instance, bool& displayIf) {
        if (geloescht)
            geloescht(sender, instance, displayIf);
        auto* form = dynamic_cast<TBaseFormular*>(instance);
        if (displayIf && form)
            displayIf = ImFilter(*form);
    };
    filterAnzeigen();
    resize(720, 400);
}

// Category, language and list must all fit, and a limit not set lets everything through. With
// fKeineSprache only forms of language 0 pass; without it, language ID 0 means no limit.
bool TfmFormularB::ImFilter(const TBaseFormular& form) const
{
    if (!fAlleKategorien && form.LKategorie_Nr() != fKategorie)
        return false;
    if (fKeineSprache ? form.fSprache_ID != 0 : fSpracheId != 0 && form.fSprache_ID != fSpracheId)
        return false;
    return fListenId == 0 || form.fListen_ID == fListenId;
}

// Writes the filter in force into the fields. It is also called after a cancelled choice or an
// input without effect, to replace the typed text by what really applies.
void TfmFormularB::filterAnzeigen()
{
    const bool kategorie = !fAlleKategorien && fKategorien.test(size_t(fKategorie));
    edKategorie->setText(kategorie ? FormularKategorieCode(fKategorie) : QString());
    lbKategorieText->setText(kategorie ? FormularKategorieText(fKategorie) : QString());
    QString sprache, spracheName;
    if (fSpracheId != 0) {
        std::unique_ptr<TRecord> r = StammRecordZuID(TSprache::StaticClass(), fSpracheId);
        if (auto* s = dynamic_cast<TBaseSprache*>(r.get())) {
            sprache = s->LSprache().trimmed();
            spracheName = s->LBezeichnung().trimmed();
        }
    }
    edFSprache->setText(sprache);
    lbSpracheText->setText(spracheName);
    QString name;
    edFListe->setText(fListenId != 0 ? QString::number(fListenId) : QString());
    lbListeText->setText(fListenId != 0 && ListenBezeichnung(fListenId, name) ? name : QString());
}

// Gives the two indexes, by code and by variant, that suit the limits in force: one pair for a
// list or language, another for a category alone, a third for all forms.
std::pair<QString, QString> TfmFormularB::Sortierungen() const
{
    if (fListenId != 0 || fSpracheId != 0)
        return {QStringLiteral("Code"), QStringLiteral("Variante")};
    if (!fAlleKategorien)
        return {QStringLiteral("KategorieCode"), QStringLiteral("KategorieVariante")};
    return {QStringLiteral("CodeAllg"), QStringLiteral("VarianteAllg")};
}

// Called for the indexes while the sort menu is built. Of all indexes just the current pair stays,
// and both pairs appear under the same two names, so the user sees no difference when the limits
// change.
void TfmFormularB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TTable* t = TFormular::StaticClass()->GetTable();
    TIndex* idx = t ? t->GetIndexByNo(uint8_t(keyNo)) : nullptr;
    const auto [code, variante] = Sortierungen();
    const QString n = idx ? idx->fName : QString();
    skip = n != code && n != variante;
    if (skip)
        return;
    // The order chosen before stays chosen among the new pair.
    const bool nachVariante = IndexMenu() && IndexMenu()->property("nachVariante").toBool();
    name = n == code ? QStringLiteral("Code") : QStringLiteral("Variante");
    // Before anything was chosen nachVariante is false: for the code index the comparison is false
    // == false, so it is the default, and for the variant index true == false, so it is not. With
    // nachVariante set it is the other way round.
    isDefault = (n == variante) == nachVariante;
}

// Every change of the filter ends here. The fields are shown, the sort menu is built anew for the
// index pair that fits now, and the list is read from the start.
void TfmFormularB::neuLesen()
{
    filterAnzeigen();
    if (IndexMenu()) {
        QAction* gewaehlt = nullptr;
        for (QAction* a : IndexMenu()->actions())
            if (a->isChecked())
                gewaehlt = a;
        // The choice is noted before the menu is rebuilt, because the actions holding the check
        // mark are replaced. IndexName reads the property during the rebuild.
        IndexMenu()->setProperty("nachVariante", gewaehlt && gewaehlt->text() == QLatin1String("Variante"));
        BuildIndexMenu();
        for (QAction* a : IndexMenu()->actions())
            if (a->text() == (IndexMenu()->property("nachVariante").toBool() ? QLatin1String("Variante") : QLatin1String("Code"))) {
                SetIndexItem(a);
                break;
            }
    }
    RefreshDataFirst();
}

// An empty field means all categories, but only where all are allowed. A known and allowed code is
// taken over; anything else opens the chooser. An unchanged choice returns early, so merely
// passing through the field does not reload the list.
void TfmFormularB::kategorieEingegeben()
{
    const QString code = edKategorie->text().trimmed();
    TFormularKategorie k;
    const bool alleErlaubt = fKategorien.count() >= AlleFormularKategorien().count();
    if (code.isEmpty() && alleErlaubt) {
        if (fAlleKategorien)
            return;
        fAlleKategorien = true;
    } else if (!code.isEmpty() && FormularKategorieFuerCode(code, k) && fKategorien.test(size_t(k))) {
        if (!fAlleKategorien && k == fKategorie)
            return;
        fKategorie = k;
        fAlleKategorien = false;
    } else {
        // A code no allowed category has: chosen among the allowed ones.
        std::unique_ptr<TfmFormularkategorieB> wahl(TFormBase::CreateForm<TfmFormularkategorieB>());
        wahl->SetKategorien(fKategorien);
        wahl->SetKategorie(fKategorie);
        if (wahl->ShowModal() != mrOk) {
            // After a cancelled choice the field goes back to the category in force.
            filterAnzeigen();
            return;
        }
        fKategorie = wahl->Kategorie();
        fAlleKategorien = false;
    }
    // Another category leaves the list behind.
    if (edFListe->isEnabled())
        fListenId = 0;
    neuLesen();
}

// Looks the typed language up by its key. An empty or unknown code gives ID 0, which lifts the
// limit, and the field is emptied when it is shown again.
void TfmFormularB::spracheEingegeben()
{
    const QString code = edFSprache->text().trimmed().toUpper();
    int32_t id = 0;
    if (!code.isEmpty()) {
        TSprache s;
        int8_t k = 0;
        TKeyBuffer key {};
        SpracheVerweis().key(code, k, key);
        if (ReadSelectRecord(&s, k, ShortenSelectKey(s.GetTable(), k, key)) == 0)
            id = s.fID;
    }
    if (id == fSpracheId) {
        filterAnzeigen();
        return;
    }
    fSpracheId = id;
    neuLesen();
}

// An empty field lifts the list limit and a known list of an allowed category is taken over. Any
// other input opens the chooser. Text that is no number becomes 0 and so counts as unknown.
void TfmFormularB::listeEingegeben()
{
    const QString text = edFListe->text().trimmed();
    int16_t id = int16_t(text.toInt());
    TFormularKategorie k = fkAN;
    const bool bekannt = id != 0 && ListenKategorie(id, k) && fKategorien.test(size_t(k));
    if (text.isEmpty()) {
        id = 0;
    } else if (!bekannt) {
        // A list the program does not have, or of a category not offered: chosen in the chooser.
        std::unique_ptr<TfmListeB> wahl(TFormBase::CreateForm<TfmListeB>());
        wahl->SetKategorien(fKategorien);
        wahl->SetListen_ID(fListenId);
        // The call also puts the chosen list's category into k, which is needed below; k may still
        // hold that of the rejected input.
        if (wahl->ShowModal() != mrOk || !ListenKategorie(wahl->Listen_ID(), k)) {
            filterAnzeigen();
            return;
        }
        id = wahl->Listen_ID();
    }
    if (id == fListenId) {
        filterAnzeigen();
        return;
    }
    fListenId = id;
    // A list carries its category.
    if (id != 0) {
        fKategorie = k;
        fAlleKategorien = false;
    }
    neuLesen();
}

// Sets the categories the user may choose from. With the full set no category is preset as a
// limit; with a smaller one its first category limits the list. A set with a single member leaves
// nothing to choose, so the field is locked.
void TfmFormularB::Setkategorien(const TFormularKategorien& kategorien)
{
    if (kategorien == fKategorien)
        return;
    fKategorien = kategorien;
    fAlleKategorien = kategorien.count() >= AlleFormularKategorien().count();
    // The first category of the set becomes the current one.
    for (size_t i = 0; i < kategorien.size(); ++i)
        if (kategorien.test(i)) {
            fKategorie = TFormularKategorie(i);
            break;
        }
    edKategorie->setEnabled(kategorien.count() != 1);
    neuLesen();
}

// A category outside the allowed set is ignored without a message, so Setkategorien has to come
// first.
void TfmFormularB::Setkategorie(TFormularKategorie kategorie)
{
    if (!fKategorien.test(size_t(kategorie)))
        return;
    fKategorie = kategorie;
    fAlleKategorien = false;
    neuLesen();
}

// ID 0 lifts the language limit. If the list is already restricted to forms without a language,
// its field and column stay out of use.
void TfmFormularB::SetfuerSprache(int32_t spracheId)
{
    fSpracheId = spracheId;
    if (spracheId != 0) {
        edFSprache->setEnabled(true);
    } else if (fKeineSprache) {
        edFSprache->setEnabled(false);
        lvData->setColumnHidden(0, true);
    }
    neuLesen();
}

// Limits the list to forms without a language, or lifts that limit. The language chosen before is
// cleared, since the two limits exclude each other.
void TfmFormularB::SetkeineSprache(bool keine)
{
    fKeineSprache = keine;
    if (keine)
        fSpracheId = 0;
    edFSprache->setEnabled(!keine);
    lvData->setColumnHidden(0, keine);
    neuLesen();
}

// Ties the browser to one list for good: field and column are switched off and not enabled again
// here. A known list also narrows the allowed categories to its own, so a later Setkategorie with
// another one has no effect.
void TfmFormularB::SetfuerListe(int16_t listenId)
{
    fListenId = listenId;
    edFListe->setEnabled(false);
    lvData->setColumnHidden(1, true);
    TFormularKategorie k;
    if (ListenKategorie(listenId, k)) {
        TFormularKategorien nur;
        nur.set(size_t(k));
        fKategorien = nur;
        fKategorie = k;
        fAlleKategorien = false;
        edKategorie->setEnabled(false);
    }
    neuLesen();
}

// Lets the user pick a form of one list and returns it freshly read, owned by the caller, or null
// after a cancel. The limits are set first, then the position, and vorbereiten comes last, so the
// caller can still change both.
std::unique_ptr<TFormular> TfmFormularB::Waehlen(int16_t listenId, const TBaseFormular* aktuell, const QRect& bei, bool keineSprache,
                                                  const std::function<void(TfmFormularB&)>& vorbereiten)
{
    std::unique_ptr<TfmFormularB> b(TFormBaseBrowse::CreateAsSelect<TfmFormularB>(nullptr, bsSelectCombo));
    b->SetfuerListe(listenId);
    if (keineSprache)
        b->SetkeineSprache(true);
    else
        b->SetfuerSprache(0);
    if (aktuell) {
        int8_t k = 0;
        TKeyBuffer key {};
        // The full key of the current form makes the browser open at that form.
        TBaseFormular::MakeKeyCode(k, key, aktuell->LKategorie_Nr(), aktuell->fSprache_ID, aktuell->fListen_ID, aktuell->fCode,
                                   aktuell->LHerkunft_Nr());
        b->SetKeyNo(k);
        b->SetKeyBuffer(key);
    }
    if (vorbereiten)
        vorbereiten(*b);
    if (b->ShowModalByKeySelect(bei) != mrOk)
        return nullptr;
    const std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    auto* gewaehlt = dynamic_cast<TBaseFormular*>(rec.get());
    return gewaehlt ? Lies(gewaehlt->fID) : nullptr;
}

// Reads a form by ID for further use. ID 0 gives null without a database access, and so does any
// status other than 0.
std::unique_ptr<TFormular> TfmFormularB::Lies(int32_t id)
{
    if (id == 0)
        return nullptr;
    auto form = std::make_unique<TFormular>();
    form->GetPB()->SetStatusFilter({4});
    form->SetKeyID(id);
    form->GetPB()->Curr();
    return form->GetPB()->status() == 0 ? std::move(form) : nullptr;
}

// Passes the browser's limits on, so that a new form starts in the list, language and category the
// user is looking at. The category counts as preset only while one limits the list.
TFormBaseDetail* TfmFormularB::CreateDetail()
{
    TFormBaseDetail* d = TFormBaseGeloeschtB::CreateDetail();
    if (auto* f = qobject_cast<TfmFormularD*>(d)) {
        f->SetfuerListe(fListenId);
        f->SetfuerSprache(fKeineSprache ? 0 : fSpracheId);
        f->SetfuerKategorie(fKategorie, !fAlleKategorien);
    }
    return d;
}

void TfmFormularB::FormShow()
{
    TFormBaseGeloeschtB::FormShow();
    setMinimumWidth(630);
}

// The base checks come first. Standard forms can be deleted only in internal administration;
// throwing is what stops the deletion.
void TfmFormularB::ValidateDelete(TRecord* record)
{
    TFormBaseGeloeschtB::ValidateDelete(record);
    auto* form = static_cast<TBaseFormular*>(record);
    if (form && form->LHerkunft_Nr() == fhStandard && !InternerAdmin)
        throw ERIViolation(QStringLiteral("Formulare der Herkunft Standard oder Global können nicht gelöscht werden."));
}

// ---------------------------------------------------------------- form files and formulas

TfmFormelErsetzen::TfmFormelErsetzen(QWidget* owner) : TFormBase(owner)
{
    // The dialog only collects the two texts. The caller reads edVon and edAuf after mrOk, so the
    // dialog must still exist then.
    setObjectName(QStringLiteral("fmFormelErsetzen"));
    setWindowTitle(QStringLiteral("Formel ersetzen"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edVon = new TMkEdit(this);
    edVon->setObjectName(QStringLiteral("edVon"));
    edAuf = new TMkEdit(this);
    edAuf->setObjectName(QStringLiteral("edAuf"));
    auto* lVon = new QLabel(QStringLiteral("Von:"), this);
    lVon->setBuddy(edVon);
    auto* lAuf = new QLabel(QStringLiteral("Auf"), this);
    lAuf->setBuddy(edAuf);
    f->addRow(lVon, edVon);
    f->addRow(lAuf, edAuf);
    v->addLayout(f);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbAbbrechen);
    v->addLayout(knoepfe);
    connect(nbOk, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(nbAbbrechen, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WindowShortcut);
    addAction(esc);
    connect(esc, &QAction::triggered, this, [this] { SetModalResult(mrCancel); });
    resize(380, 130);
}

void TfmFormularB::FormAdjustButtons(QObject* sender)
{
    TFormBaseGeloeschtB::FormAdjustButtons(sender);
    if (!miFormelErsetzen)
        return;
    // Standard forms are corrected only in internal administration.
    auto* form = ValidSelection() ? dynamic_cast<TBaseFormular*>(GetDataRec()) : nullptr;
    // Without a valid selection there is no form and the command is off. Importing is open only in
    // the normal browser, not where it serves to pick a form.
    miFormelErsetzen->setEnabled(form && (InternerAdmin || form->LHerkunft_Nr() != fhStandard));
    miImportieren->setEnabled(style() == bsBrowse);
}

void TfmFormularB::SaveToFile(const QString& dateiname, TFormular& form) { FormularDatei::SaveToFile(dateiname, form); }

bool TfmFormularB::LoadFromFile(const QString& dateiname, TFormularHerkunft herkunft)
{
    return FormularDatei::LoadFromFile(dateiname, herkunft);
}

// Passes the work on; the shell's hook for an opened client comes in through here. uebersprungen
// takes the forms left out, so that the caller can report them.
int TfmFormularB::StdFormulareImportieren(const QString& ordner, QStringList* uebersprungen)
{
    return FormularDatei::StdFormulareImportieren(ordner, uebersprungen);
}

// Replaces a formula text throughout the stored report of the selected form. An empty search text
// ends without a change, while an empty replacement is accepted. The work is done on a record read
// by ID, not on the browser's own.
void TfmFormularB::miFormelErsetzenClick()
{
    if (!miFormelErsetzen->isEnabled())
        return;
    auto* gewaehlt = dynamic_cast<TBaseFormular*>(GetDataRec());
    if (!gewaehlt)
        return;
    std::unique_ptr<TfmFormelErsetzen> dlg(TFormBase::CreateForm<TfmFormelErsetzen>(this));
    if (dlg->ShowModal() != mrOk)
        return;
    const QString von = dlg->edVon->text(), auf = dlg->edAuf->text();
    if (von.isEmpty())
        return;
    TFormular form;
    form.SetKeyID(gewaehlt->fID);
    form.GetPB()->Get(5);
    std::unique_ptr<TPipelineMgr> mgr = ListenDruck::LadePipelineMgr(&form, uint16_t(form.fListen_ID), nullptr);
    if (!mgr)
        return;
    FixupReportReplace(*mgr, von, auf);
    ListenDruck::SpeicherePipelineMgr(form, *mgr);
}

void TfmFormularB::miImportierenClick()
{
    if (!miImportieren->isEnabled())
        return;
    TFileDialogRequest wahl;
    wahl.title = QStringLiteral("Formulare importieren");
    wahl.filter = QStringLiteral("Veltara Formular|*.zfm");
    wahl.multiple = true;
    if (!UiServices().FileDialog(wahl))
        return;
    QStringList uebersprungen;
    try {
        FormularDatei::LoadFromFiles(wahl.fileNames, fhSpezifisch, QStringLiteral("Importiere Formular:"), uebersprungen);
    } catch (...) {
        // Files before the failing one may already be stored, so the list is read again before the
        // exception goes on.
        neuLesen();
        throw;
    }
    neuLesen();
    // Skipped files are no failure: the others are already in, and the user gets a single message
    // after the list is refreshed.
    if (!uebersprungen.isEmpty())
        VtlMessageDlg(FormularDatei::UebersprungenMeldung(uebersprungen), mtWarning, mbOKOnly, 0);
}

namespace FormularFenster {

namespace {

// Installieren picks the entries by index and Entfernen goes through them all, so a command added
// here needs its own insert there.
const char* const kBefehle[] = {"miExtrasImportFormularverwaltungAlleFormulare", "miExtrasImportFormularverwaltungUebersichtslstFrm",
                                "miExtrasImportFormularverwaltungFreieListenFrm"};

// One form list per limit: an open one with the same limits comes to the front, else a new one
// is opened with them.
void liste(TfmMainFibu* main, const TFormularKategorien& kategorien, int16_t listenId)
{
    // Open windows can be found only where the main window manages child windows; otherwise a new
    // list is opened. Both limits must agree, so lists with different limits can stand side by
    // side.
    if (TFormBase* h = TApplication::Instance().MainForm(); h && h->MdiClient())
        for (QMdiSubWindow* s : h->MdiClient()->subWindowList())
            if (auto* b = qobject_cast<TfmFormularB*>(s->widget()); b && b->Kategorien() == kategorien && b->ListenId() == listenId) {
                b->Show();
                h->MdiClient()->setActiveSubWindow(s);
                return;
            }
    // Created invisible, so the limits are in place before the list is shown. SetfuerListe sets
    // the list's category itself, which is why the set is passed on only without a list.
    auto* b = static_cast<TfmFormularB*>(TFormBaseBrowse::CreateAsMDIChildInvisible(TFormClass::Of<TfmFormularB>(), main));
    if (listenId != 0)
        b->SetfuerListe(listenId);
    else
        b->Setkategorien(kategorien);
    b->SetfuerSprache(0);
    b->Show();
}

} // namespace

// Registers the menu commands and the import that runs whenever a client is opened. The commands
// just keep functions; windows are made when one is called.
void Installieren()
{
    auto& befehle = FMainFibuModulBefehle();
    befehle.insert(QString::fromLatin1(kBefehle[0]), [](TfmMainFibu* main) { liste(main, AlleFormularKategorien(), 0); });
    // The overview lists are list 9.
    befehle.insert(QString::fromLatin1(kBefehle[1]), [](TfmMainFibu* main) {
        // The set must equal the one SetfuerListe makes from the list's own category. If it
        // differed, liste would not recognise the window already open and would open another.
        TFormularKategorien k;
        TFormularKategorie uel;
        k.set(size_t(ListenKategorie(9, uel) ? uel : fkUEL));
        liste(main, k, 9);
    });
    befehle.insert(QString::fromLatin1(kBefehle[2]), [](TfmMainFibu* main) {
        TFormularKategorien k;
        k.set(size_t(fkDVL));
        liste(main, k, 0);
    });
    // Updates put new standard forms into the standard import folder; each client opened takes them.
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared& shell) {
        // Without an import folder there is nothing to take over.
        if (ProgImportOrdnerSTD.isEmpty())
            return;
        TApplication::Instance().Guard(&shell, [] {
            QStringList uebersprungen;
            TfmFormularB::StdFormulareImportieren(QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBStdZFM")), &uebersprungen);
            if (!uebersprungen.isEmpty())
                VtlMessageDlg(FormularDatei::UebersprungenMeldung(uebersprungen), mtWarning, mbOKOnly, 0);
        });
    });
}

// Goes through the same name table as Installieren, so the menu commands added there are taken out
// again.
void Entfernen()
{
    for (const char* b : kBefehle)
        FMainFibuModulBefehle().remove(QString::fromLatin1(b));
}

} // namespace FormularFenster
