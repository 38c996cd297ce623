/*
 * Runs a stored batch: up to five master data imports in slot order, then an optional movement
 * data import. The menu command opens the browse form, whose button reads the selected batch again
 * and hands it to DoImport. The detail form edits the batch. The record keeps definition IDs while
 * the form shows definition codes, so the refresh handler turns IDs into codes and the write
 * handler turns codes back into IDs. The movement importer is a function held in one shared place
 * and has to be set there before a batch with movement data can finish.
 */
#include "app/exchange/definitions/FSammelimport.h"

#include "app/exchange/definitions/ImportLauf.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/FProtokollD.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/LogUtils.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtGui/QIntValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Installieren and Entfernen must use the same key, otherwise the removal would miss the
// registered command.
const char kSammelBefehl[] = "miExtrasImportSammelimport";

// The cast is unchecked; it relies on the detail form having set TSammelimport as the record class
// of this data source.
TBaseSammelimport* batchVon(TMkDataSource* ds) { return static_cast<TBaseSammelimport*>(ds->GetDataRec()); }

// Returns a reference, so the same call reads a slot on refresh and in DoImport and fills it
// before a write. n counts from 0 while the fields count from 1: n = 2 gives fStammimport_3_ID.
// Callers keep n within 0 to 4, as a value outside 0 to 3 ends at the fifth field.
int32_t& stammID(TBaseSammelimport& s, int n)
{
    switch (n) {
    case 0:
        return s.fStammimport_1_ID;
    case 1:
        return s.fStammimport_2_ID;
    case 2:
        return s.fStammimport_3_ID;
    case 3:
        return s.fStammimport_4_ID;
    default:
        return s.fStammimport_5_ID;
    }
}

// Reads the definition with this ID into d. ID 0 marks an empty slot and returns false without a
// read; a status other than 0 after the read also gives false. Callers use the fields of d only
// after true.
bool liesImport(TImport& d, int32_t id)
{
    if (id == 0)
        return false;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyID(id);
    d.GetPB()->Get(5);
    return d.GetPB()->status() == 0;
}

} // namespace

// Looks for the code first among the definitions that are not standard, then among the standard
// ones, so a code present in both groups resolves to the non-standard definition. The result 0
// means not found and is the same value that marks an empty slot, so it can be passed straight to
// liesImport.
int32_t TfmSammelimportD::ImportIDFuerCode(int32_t code)
{
    for (const bool standard : {false, true}) {
        TImport d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeyCode(standard, code);
        d.GetPB()->Get(5);
        if (d.GetPB()->status() == 0)
            return int32_t(d.fID);
    }
    return 0;
}

TfmSammelimportD::TfmSammelimportD(QWidget* owner) : TFormBaseCode(owner)
{
    setObjectName(QStringLiteral("fmSammelimportD"));
    setWindowTitle(QStringLiteral("Sammelimport"));
    // The installation's own configuration, else the one shipped beside the program.
    const QString eigene = ImpExpProgrammordner() + QStringLiteral("ImpExp.cfg");
    const QString geliefert = QCoreApplication::applicationDirPath() + QStringLiteral("/ImpExp.cfg");
    // The form refuses to open only when both files are absent. Just their existence is tested
    // here, and the message names the first path.
    if (!QFileInfo::exists(eigene) && !QFileInfo::exists(geliefert))
        throw Exception(QStringLiteral("Konfiguration %1 nicht gefunden!").arg(eigene));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSammelimport::StaticClass());
    auto* haupt = new QVBoxLayout(pnClient);
    auto* f = new QFormLayout;
    haupt->addLayout(f);
    edCode = StammTextFeld<TMkNumericEdit>(this, f, "Code", "edCode", "&Code:", 9);
    edCode->SetDecimalLen(0);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 40);
    // These edits are not bound to record fields, because they hold codes and the record holds
    // IDs. The refresh and write handlers below carry the values across.
    for (int n = 0; n < 5; ++n) {
        auto* e = new QLineEdit(pnClient);
        e->setObjectName(QStringLiteral("edStammdatenimport%1").arg(n + 1));
        // The upper bound of nine digits keeps a typed code within int32_t when the text is
        // converted with toInt.
        e->setValidator(new QIntValidator(0, 999999999, e));
        auto* b = new QLineEdit(pnClient);
        b->setObjectName(QStringLiteral("edStammdatenBezeichnung%1").arg(n + 1));
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        auto* z = new QHBoxLayout;
        z->addWidget(e);
        z->addWidget(b, 2);
        auto* l = new QLabel(QStringLiteral("Stammdaten &%1:").arg(n + 1), pnClient);
        l->setBuddy(e);
        f->addRow(l, z);
        edStammdatenimport[size_t(n)] = e;
        edStammdatenBezeichnung[size_t(n)] = b;
        // textEdited fires for typing but not for setText, so filling the edits from the record
        // does not mark the form as changed.
        connect(e, &QLineEdit::textEdited, this, [this] {
            SetDirtyData(true);
            stammZeigen();
        });
    }
    f->addRow(new QLabel(QStringLiteral("Bewegungsdaten:"), pnClient));
    edFormatierung = new QComboBox(pnClient);
    edFormatierung->setObjectName(QStringLiteral("edFormatierung"));
    // The empty first entry is a valid choice: without a format DoImport ends after the master
    // data.
    edFormatierung->addItems({QString(), QStringLiteral("Veltara"), QStringLiteral("STD_Format"), QStringLiteral("DPW-LOHN"), QStringLiteral("VOZI_Imp")});
    f->addRow(QStringLiteral("&Formatierung:"), edFormatierung);
    connect(edFormatierung, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    edDateiname = StammTextFeld<TMkEdit>(this, f, "BewImport_Dateiname", "edDateiname", "&Dateiname:", 254);
    nbDateiname = new QToolButton(pnClient);
    nbDateiname->setObjectName(QStringLiteral("nbDateiname"));
    nbDateiname->setText(QStringLiteral("..."));
    f->addRow(QString(), nbDateiname);
    ConnectGuarded(nbDateiname, &QToolButton::clicked, [this] {
        TFileDialogRequest r;
        const QFileInfo bisher(edDateiname->text().trimmed());
        r.initialDir = bisher.absolutePath();
        r.fileName = bisher.fileName();
        if (UiServices().FileDialog(r) && !r.fileName.isEmpty()) {
            edDateiname->SetText(r.fileName);
            SetDirtyData(true);
        }
    });
    edImporter = new QLineEdit(pnClient);
    edImporter->setObjectName(QStringLiteral("edImporter"));
    edImporter->setVisible(false);
    // The inherited refresh handler is called first, because this assignment takes its place. The
    // edits not bound to the record are filled afterwards.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        TBaseSammelimport* b = batchVon(dsDataSource);
        // A new batch imports the journal lines of its movement data.
        if (b->LBewImport().trimmed().isEmpty())
            b->SBewImport(QStringLiteral("Buchungsjournal_Zeile"));
        fZeigen = true;
        for (int n = 0; n < 5; ++n) {
            TImport d;
            // An ID whose definition can no longer be read shows as an empty edit, and the next
            // save then stores 0 for that slot.
            edStammdatenimport[size_t(n)]->setText(liesImport(d, stammID(*b, n)) ? QString::number(d.fCode) : QString());
        }
        const QString format = b->LBewImport_Format().trimmed();
        // A stored format missing from the list is appended. Otherwise the index would be -1,
        // currentText would be empty and the next save would wipe the stored format.
        if (edFormatierung->findText(format) < 0)
            edFormatierung->addItem(format);
        edFormatierung->setCurrentIndex(edFormatierung->findText(format));
        edImporter->setText(b->LBewImport().trimmed());
        fZeigen = false;
        stammZeigen();
        SetDirtyData(false);
    });
    dsDataSource->onBeforeWrite = TNotifyEvent(this, this, [this](QObject*) {
        TBaseSammelimport* b = batchVon(dsDataSource);
        for (int n = 0; n < 5; ++n) {
            const QString text = edStammdatenimport[size_t(n)]->text().trimmed();
            // Validate has to reject unknown codes beforehand, since an unresolved code would be
            // stored here as 0, just like an empty slot.
            stammID(*b, n) = text.isEmpty() ? 0 : ImportIDFuerCode(text.toInt());
        }
        b->SBewImport_Format(edFormatierung->currentText());
        if (b->LBewImport().trimmed().isEmpty())
            b->SBewImport(QStringLiteral("Buchungsjournal_Zeile"));
    });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
    resize(560, 460);
}

// Fills the names beside the codes on refresh and after every keystroke. A code goes through two
// lookups, code to ID and ID to record. An unknown code gives ID 0, which liesImport turns down,
// so the name stays blank while a code is half typed.
void TfmSammelimportD::stammZeigen()
{
    for (int n = 0; n < 5; ++n) {
        const QString text = edStammdatenimport[size_t(n)]->text().trimmed();
        TImport d;
        edStammdatenBezeichnung[size_t(n)]->setText(!text.isEmpty() && liesImport(d, ImportIDFuerCode(text.toInt())) ? d.LBezeichnung().trimmed()
                                                                                                                   : QString());
    }
}

// Empty slots are allowed. The first code without a definition gets the focus and stops the check
// with an exception, so later slots are not looked at until it is corrected.
void TfmSammelimportD::Validate()
{
    TFormBaseCode::Validate();
    for (int n = 0; n < 5; ++n) {
        const QString text = edStammdatenimport[size_t(n)]->text().trimmed();
        if (!text.isEmpty() && ImportIDFuerCode(text.toInt()) == 0) {
            edStammdatenimport[size_t(n)]->setFocus();
            throw EValidationViolation(QStringLiteral("Eine Importdefinition mit dem Code %1 gibt es nicht.").arg(text));
        }
    }
}

void TfmSammelimportD::DoImport(TSammelimport& batch)
{
    if (TransactionCount() > 0)
        throw Exception(QStringLiteral("Ein Import kann nicht innerhalb einer offenen Transaktion gestartet werden."));
    // Entries left from earlier work would make the first definition count as failed, because the
    // loop below treats a log that is not empty as an error.
    StdLog().Clear();
    // The definitions named, each with a file to read, before anything is imported.
    std::vector<std::unique_ptr<TImport>> definitionen;
    for (int n = 0; n < 5; ++n) {
        auto d = std::make_unique<TImport>();
        // Empty slots and IDs without a readable definition are passed over silently.
        if (!liesImport(*d, stammID(batch, n)))
            continue;
        if (d->LDateiname().trimmed().isEmpty())
            throw Exception(QStringLiteral("Dateiname für import %1 fehlt!").arg(d->LBezeichnung().trimmed()));
        definitionen.push_back(std::move(d));
    }
    TLogHeader protokoll;
    protokoll.setBezeichnung(QStringLiteral("Import..."));
    protokoll.setZeitpunkt(TDateTime::FromDateTime(UiServices().Now()));
    const auto zeigen = qScopeGuard([&protokoll] { FProtokollD::ProtokollAnzeigenWennNichtLeer(protokoll); });
    bool fehler = false;
    WaitStart();
    // Scope guards run in reverse order, so the wait state ends before the log is shown. Both also
    // run on the early returns and on exceptions, which means the log collected so far still
    // appears after a failure.
    const auto stop = qScopeGuard([] { WaitStop(); });
    for (const auto& d : definitionen) {
        TImportHelper helper;
        helper.SetImport(d.get());
        helper.NoUI = true;
        const QString datei = helper.Quelle(false);
        // A definition whose file is not there has nothing to import this time.
        if (!QFileInfo(datei).isFile())
            continue;
        const bool ok = helper.StarteImport(false);
        protokoll.AddLogData(StdLog());
        // A message in the log counts as an error even if the import reported success. The source
        // file then stays where it is and the next definition still runs.
        if (!ok || !StdLog().empty()) {
            fehler = true;
            continue;
        }
        // A file read without a message is done: it goes aside as ".bak".
        const QString bak = QFileInfo(datei).dir().filePath(QFileInfo(datei).completeBaseName() + QStringLiteral(".bak"));
        // QFile::rename does not overwrite an existing file, so the previous backup has to go
        // first.
        QFile::remove(bak);
        QFile::rename(datei, bak);
    }
    const QString format = batch.LBewImport_Format().trimmed();
    const QString datei = batch.LBewImport_Dateiname().trimmed();
    if (format.isEmpty() || datei.isEmpty())
        return;
    // The question comes up only after an error. A definition skipped for its absent file does not
    // set the flag.
    if (fehler
        && UiServices().MessageDlg(QStringLiteral("Beim Stammdatenimport sind Fehler aufgetreten!\r\nWollen sie die Bewegungsdaten trotzdem importieren?"),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes)
        return;
    if (!FSammelimport::BewegungsdatenImport())
        throw Exception(QStringLiteral("Der Import der Bewegungsdaten ist in dieser Version noch nicht verfügbar."));
    FSammelimport::BewegungsdatenImport()(format, datei);
}

TfmSammelimportB::TfmSammelimportB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmSammelimportB"));
    setWindowTitle(QStringLiteral("Sammelimport"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSammelimport::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 60, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 260, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->Loaded();
    int8_t k = 0;
    TKeyBuffer key {};
    // The key buffer itself is not used further; only k goes on to SetKeyNo.
    TBaseSammelimport::MakeKeyCode(k, key, 0);
    SetKeyNo(k);
    nbImport = new QPushButton(QStringLiteral("&Importieren..."), pnButtons);
    nbImport->setObjectName(QStringLiteral("nbImport"));
    nbImport->setFixedSize(90, 26);
    if (auto* l = qobject_cast<QBoxLayout*>(pnButtons->layout()))
        l->insertWidget(0, nbImport);
    // Importieren throws its exceptions on, and they must not escape from a Qt slot, so the call
    // runs through Guard.
    connect(nbImport, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { Importieren(); }); });
    resize(480, 360);
}

TFormClass TfmSammelimportB::GetDetailClass() { return TFormClass::Of<TfmSammelimportD>(); }

void TfmSammelimportB::FormAdjustButtons(QObject* sender)
{
    TFormCustomBrowse::FormAdjustButtons(sender);
    // The test covers a call that arrives before the constructor has created the button.
    if (nbImport)
        SecuritysafeSetEnabled(nbImport, ValidSelection());
}

// Reads the batch again by ID into a record of its own, so the run works with the stored state and
// does not depend on the row held by the list. If the record is gone, nothing happens.
void TfmSammelimportB::Importieren()
{
    auto* gewaehlt = dynamic_cast<TBaseSammelimport*>(GetDataRec());
    if (!gewaehlt)
        return;
    TSammelimport batch;
    batch.GetPB()->SetStatusFilter({4, 9});
    batch.SetKeyID(int32_t(gewaehlt->fID));
    batch.GetPB()->Get(5);
    if (batch.GetPB()->status() != 0)
        return;
    try {
        TfmSammelimportD::DoImport(batch);
    } catch (...) {
        // Transactions can be nested, so aborting goes on until none is open. Only then is the
        // list read again and the exception passed on.
        while (TransactionCount() > 0)
            AbortTransaction();
        RefreshData();
        throw;
    }
    RefreshData();
}

namespace FSammelimport {

// Returns a reference to one function object created on the first call. Assigning through it
// installs the movement importer; while it is empty, DoImport throws instead of calling it.
TBewegungsdatenImport& BewegungsdatenImport()
{
    static TBewegungsdatenImport f;
    return f;
}

// Registers the command that opens the browse form or brings up the existing one, and then loads
// its data. Entfernen takes the command out again.
void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kSammelBefehl), [](TfmMainFibu* main) {
        auto* b = qobject_cast<TfmSammelimportB*>(TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmSammelimportB>(), main));
        if (b)
            b->RefreshDataFirst();
    });
}

void Entfernen() { FMainFibuModulBefehle().remove(QString::fromLatin1(kSammelBefehl)); }

} // namespace FSammelimport
